/*
 * Shows a page's paper and margins in a dialog and writes the edited values back to a page on
 * request. The constructor fills the boxes from the page through ToUnits, PaperChosen replaces
 * width and height when another paper is picked, and ApplyTo converts back with ToMm. The page
 * given to the constructor is only read, so the caller decides after accept which page or pages
 * ApplyTo changes.
 */
#include "preview/vqxPageSettingsForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "output/vqxPrinters.h"
#include "platform/vqxQtPrivate.h"
#include "preview/vqxPreviewTexts.h"
#include "report/vqxPage.h"
#include "report/vqxPaper.h"

namespace vqx {

namespace {
constexpr double kMmPerInch = 25.4, kMmPerCm = 10;
}

TvqxPageSettingsForm::TvqxPageSettingsForm(const TvqxReportPage& page, QWidget* parent, bool inches)
    : QDialog(parent), FInches(inches) {
  setWindowTitle(PreviewText("pvPageSettingsTitle"));
  auto* layout = new QVBoxLayout(this);
  auto* paper = new QGroupBox(PreviewText("pvPaper"), this);
  auto* form = new QFormLayout(paper);
  FPaper = new QComboBox(paper);
  // Without a current printer the list holds just the user size added below.
  if (TvqxCustomPrinter* printer = vqxPrinters().GetCurrentPrinter())
    for (const auto& [name, number] : printer->Papers())
      if (number != kUserPaperSize) FPaper->addItem(ToQString(name), number);
  FPaper->addItem(PreviewText("207"), kUserPaperSize);
  const int at = FPaper->findData(page.PaperSize());
  // A paper number the printer does not list falls back to the last entry, the user size, so that
  // entry has to be added last.
  FPaper->setCurrentIndex(at >= 0 ? at : FPaper->count() - 1);
  FWidth = NewBox(page.PaperWidth());
  FHeight = NewBox(page.PaperHeight());
  const QString unit = inches ? " in" : " cm";
  form->addRow(PreviewText("pvSize"), FPaper);
  form->addRow(PreviewText("pvWidth") + unit, FWidth);
  form->addRow(PreviewText("pvHeight") + unit, FHeight);
  // Radio buttons under one parent exclude each other. These two belong to the paper group and the
  // apply choices to the dialog, which keeps the two pairs independent.
  FPortrait = new QRadioButton(PreviewText("pvPortrait"), paper);
  FLandscape = new QRadioButton(PreviewText("pvLandscape"), paper);
  (page.Orientation() == poPortrait ? FPortrait : FLandscape)->setChecked(true);
  form->addRow(FPortrait);
  form->addRow(FLandscape);
  layout->addWidget(paper);

  auto* margins = new QGroupBox(PreviewText("pvMargins"), this);
  auto* marginForm = new QFormLayout(margins);
  // Left, top, right, bottom: ApplyTo reads FMargins by the same positions.
  const double values[4] = {page.LeftMargin(), page.TopMargin(), page.RightMargin(), page.BottomMargin()};
  const char* names[4] = {"pvLeft", "pvTop", "pvRight", "pvBottom"};
  for (int i = 0; i < 4; ++i) {
    FMargins[i] = NewBox(values[i]);
    marginForm->addRow(PreviewText(names[i]) + unit, FMargins[i]);
  }
  layout->addWidget(margins);

  FCurrent = new QRadioButton(PreviewText("pvApplyCurrent"), this);
  FAll = new QRadioButton(PreviewText("pvApplyAll"), this);
  FCurrent->setChecked(true);
  layout->addWidget(FCurrent);
  layout->addWidget(FAll);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Connected after the boxes are filled. Earlier, setCurrentIndex above could run PaperChosen and
  // replace the page's own width and height with the paper's.
  connect(FPaper, &QComboBox::currentIndexChanged, this, [this] { PaperChosen(); });
}

double TvqxPageSettingsForm::ToUnits(double mm) const noexcept { return mm / (FInches ? kMmPerInch : kMmPerCm); }
double TvqxPageSettingsForm::ToMm(double units) const noexcept { return units * (FInches ? kMmPerInch : kMmPerCm); }

// Two decimals round the value: 210 mm is exactly 21.00 cm, but shows as 8.27 inches and comes
// back as 210.058 mm.
QDoubleSpinBox* TvqxPageSettingsForm::NewBox(double mm) {
  auto* box = new QDoubleSpinBox(this);
  box->setDecimals(2);
  box->setRange(0, ToUnits(5000));
  box->setValue(ToUnits(mm));
  return box;
}

void TvqxPageSettingsForm::PaperChosen() {
  double w = 0, h = 0;
  // A paper without known dimensions leaves the width and height as they are.
  if (!vqxGetPaperDimensions(FPaper->currentData().toInt(), w, h)) return;
  // The sides are exchanged for landscape: a paper of 210 x 297 mm then fills in 29.70 by 21.00
  // cm.
  if (FLandscape->isChecked()) std::swap(w, h);
  FWidth->setValue(ToUnits(w));
  FHeight->setValue(ToUnits(h));
}

void TvqxPageSettingsForm::ApplyTo(TvqxReportPage& page) const {
  // Turning the page first: it swaps the sides and margins, which the values below replace.
  const TPrinterOrientation orientation = FLandscape->isChecked() ? poLandscape : poPortrait;
  if (page.Orientation() != orientation) page.SetOrientation(orientation);
  page.SetSizeAndDimensions(FPaper->currentData().toInt(), ToMm(FWidth->value()), ToMm(FHeight->value()));
  page.SetLeftMargin(ToMm(FMargins[0]->value()));
  page.SetTopMargin(ToMm(FMargins[1]->value()));
  page.SetRightMargin(ToMm(FMargins[2]->value()));
  page.SetBottomMargin(ToMm(FMargins[3]->value()));
}

bool TvqxPageSettingsForm::ApplyToAll() const { return FAll->isChecked(); }

}  // namespace vqx
