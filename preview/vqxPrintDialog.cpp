/*
 * Lays out the print window and carries its state between the widgets and a print dialog model.
 * The constructor creates the widgets and fills them from the model; after that, a new printer or
 * mode first saves the widgets to the model, then lets the model react, then shows the model
 * again. Execute is the whole run: it shows the window, asks for a file name when printing to a
 * file, and hands over to AcceptChoices, the one place here that writes the report's options.
 */
#include "preview/vqxPrintDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/vqxNumbers.h"
#include "output/vqxPrintDialogModel.h"
#include "output/vqxPrinters.h"
#include "preview/vqxPreviewTexts.h"
#include "platform/vqxQtPrivate.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace vqx {
namespace {
QString T(std::string_view key) { return PreviewText(key); }
}  // namespace

// A print file holds PDF: a name the user gave without an extension gets ".pdf".
std::string PdfFileName(const QString& chosen) {
  // A cancelled file dialog gives an empty string; adding ".pdf" to it would make the cancel look
  // like a chosen file.
  if (chosen.isEmpty()) return {};
  const QFileInfo info(chosen);
  // The suffix is the text after the last dot: "report" becomes "report.pdf", while "report.v2"
  // already has one and stays as it is.
  return FromQString(info.suffix().isEmpty() ? chosen + ".pdf" : chosen);
}

TvqxPrintDialog::TvqxPrintDialog(TvqxReport& report, int currentPage, QWidget* parent)
    : QDialog(parent), FReport(report), FCurrentPage(currentPage) {
  setWindowTitle(T("200"));
  const TvqxPrintOptions& options = report.PrintOptions();
  FModel = std::make_unique<TvqxPrintDialogModel>(vqxPrinters(), options, options.Duplex);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  FPrinter = new QComboBox(this);
  // ChoosePrinter receives the position in this list and PrinterIndex answers one, so the names
  // keep the order of Printers().
  for (const std::string& name : vqxPrinters().Printers()) FPrinter->addItem(ToQString(name));
  FToFile = new QCheckBox(T("210"), this);
  form->addRow(T("201"), FPrinter);
  form->addRow(FToFile);
  FAll = new QRadioButton(T("3"), this);
  FCurrent = new QRadioButton(T("4"), this);
  FPages = new QRadioButton(T("5"), this);
  FPageNumbers = new QLineEdit(this);
  form->addRow(FAll);
  form->addRow(FCurrent);
  form->addRow(FPages, FPageNumbers);
  FCopies = new QSpinBox(this);
  FCopies->setRange(1, 9999);
  FCollate = new QCheckBox(T("204"), this);
  form->addRow(T("205"), FCopies);
  form->addRow(FCollate);
  FWhich = new QComboBox(this);
  // The entries must stand in the order of the TvqxPrintPages values, because ToModel casts the
  // index straight to that type; the duplex and mode lists below follow the same rule.
  FWhich->addItems({T("ppAll"), T("ppOdd"), T("ppEven")});
  FReverse = new QCheckBox(T("pvReverse"), this);
  form->addRow(T("206"), FWhich);
  form->addRow(FReverse);
  FDuplex = new QComboBox(this);
  FDuplex->addItems({T("dupDefault"), T("dupVert"), T("dupHorz"), T("dupSimpl")});
  form->addRow(T("216"), FDuplex);
  FMode = new QComboBox(this);
  FMode->addItems({T("pmDefault"), T("pmSplit"), T("pmJoin"), T("pmScale")});
  FSheet = new QComboBox(this);
  form->addRow(T("213"), FMode);
  form->addRow(T("214"), FSheet);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // With no printer installed the job can only go to a PDF file.
  FNoPrinter = !vqxPrinters().HasPhysicalPrinters();
  if (FNoPrinter) FModel->PrintToFile = true;
  FromModel();
  // activated and textEdited fire only on user action, so FromModel can set these widgets without
  // starting the handlers again.
  connect(FPrinter, &QComboBox::activated, this, [this](int index) {
    // Saves first, or FromModel would overwrite edits the model has not seen yet, such as a new
    // number of copies.
    ToModel();
    FModel->ChoosePrinter(index);
    FromModel();
  });
  connect(FMode, &QComboBox::activated, this, [this](int index) {
    ToModel();
    FModel->ChooseMode(static_cast<TvqxPrintMode>(index));
    FromModel();
  });
  connect(FPageNumbers, &QLineEdit::textEdited, this, [this](const QString& text) {
    FModel->TypePages(FromQString(text));
    FPages->setChecked(true);
  });
}

TvqxPrintDialog::~TvqxPrintDialog() = default;

void TvqxPrintDialog::FromModel() {
  const TvqxPrintDialogModel& m = *FModel;
  FPrinter->setCurrentIndex(m.PrinterIndex());
  FToFile->setChecked(m.PrintToFile || FNoPrinter);
  FToFile->setEnabled(!FNoPrinter);
  (m.Range == TvqxPageRange::All ? FAll : m.Range == TvqxPageRange::Current ? FCurrent : FPages)->setChecked(true);
  FPageNumbers->setText(ToQString(m.Pages));
  std::int32_t copies = 1;
  TryStrToInt(m.Copies, copies);
  FCopies->setValue(copies);
  FCollate->setChecked(m.Collate);
  FWhich->setCurrentIndex(m.Which);
  FReverse->setChecked(m.Reverse);
  FDuplex->setCurrentIndex(m.Duplex);
  FMode->setCurrentIndex(m.Mode());
  // Rebuilt on each pass, as the printer or mode may have changed the sheets; the index is set
  // after the items, since an empty box cannot select one.
  FSheet->clear();
  for (const std::string& sheet : m.Sheets()) FSheet->addItem(ToQString(sheet));
  FSheet->setCurrentIndex(m.SheetIndex);
  FSheet->setEnabled(m.SheetsEnabled());
}

// Leaves out the printer and the mode: the model learned those through ChoosePrinter and
// ChooseMode when the user picked them.
void TvqxPrintDialog::ToModel() {
  TvqxPrintDialogModel& m = *FModel;
  m.PrintToFile = FToFile->isChecked();
  m.Range = FAll->isChecked() ? TvqxPageRange::All : FCurrent->isChecked() ? TvqxPageRange::Current : TvqxPageRange::Pages;
  m.Pages = FromQString(FPageNumbers->text());
  m.Copies = IntToStr(FCopies->value());
  m.Collate = FCollate->isChecked();
  m.Which = static_cast<TvqxPrintPages>(FWhich->currentIndex());
  m.Reverse = FReverse->isChecked();
  m.Duplex = static_cast<TvqxDuplexMode>(FDuplex->currentIndex());
  m.SheetIndex = FSheet->currentIndex();
}

bool TvqxPrintDialog::AcceptChoices(const std::string& fileName) {
  ToModel();
  TvqxPrintOptions& options = FReport.PrintOptions();
  // Accept fills this copy, and options.Duplex takes it over only after Accept has succeeded.
  TvqxDuplexMode duplex = options.Duplex;
  if (!FModel->Accept(options, duplex, FCurrentPage, fileName)) return false;
  options.Duplex = duplex;
  if (const TvqxCustomPrinter* printer = vqxPrinters().GetCurrentPrinter()) options.Printer = printer->Name();
  return true;
}

bool TvqxPrintDialog::Execute(TvqxReport& report, int currentPage, QWidget* parent) {
  TvqxPrintDialog dialog(report, currentPage, parent);
  if (dialog.exec() != QDialog::Accepted) {
    dialog.Model().Cancel();
    return false;
  }
  std::string file;
  if (dialog.FToFile->isChecked()) {
    const QString chosen = QFileDialog::getSaveFileName(&dialog, T("210"), {}, dialog.FNoPrinter ? "PDF (*.pdf)" : "*.prn");
    // Only the PDF case completes the name; a name for a printer's own output is taken as typed.
    file = dialog.FNoPrinter ? PdfFileName(chosen) : FromQString(chosen);
  }
  return dialog.AcceptChoices(file);
}

}  // namespace vqx
