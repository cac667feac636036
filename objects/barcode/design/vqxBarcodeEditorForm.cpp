/*
 * Shows the barcode settings as widgets and keeps them in step with an editor model. A change of
 * type, code or checksum runs Update, which copies the widgets into the model, checks it and
 * passes the message to the label and the OK button. Accepting copies once more, and only then
 * does the model write to the object.
 */
#include "objects/barcode/design/vqxBarcodeEditorForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/vqxObjectDialogs.h"
#include "objects/barcode/design/vqxBarcodeDesign.h"
#include "objects/barcode/vqxBarcode.h"

namespace vqx {

TvqxBarcodeEditorForm::TvqxBarcodeEditorForm(TvqxDesignSession& session, TvqxBarCodeView& view, QWidget* parent)
    : QDialog(parent), FSession(session), FView(view), FModel(view) {
  setWindowTitle(tr("Barcode editor"));
  setObjectName("BarcodeEditor");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  FTypes = new QComboBox(this);
  for (int t = 0; t < kBarcodeTypeCount; ++t) {
    const std::string_view name = BCdata(static_cast<TvqxBarcodeType>(t)).Name;
    FTypes->addItem(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
  }
  // The types were added in enum order, so the list index is the type number; Update casts it
  // back.
  FTypes->setCurrentIndex(FModel.BarType);
  form->addRow(tr("Type:"), FTypes);
  FCode = new QLineEdit(QString::fromStdString(FModel.Text), this);
  FCode->setPlaceholderText(tr("the code, or [an expression]"));
  form->addRow(tr("Code:"), FCode);
  FCheckSum = new QCheckBox(tr("Calc checksum"), this);
  FCheckSum->setChecked(FModel.CalcCheckSum);
  FShowText = new QCheckBox(tr("Text"), this);
  FShowText->setChecked(FModel.ShowText);
  form->addRow(QString(), FCheckSum);
  form->addRow(QString(), FShowText);
  FRotation = new QComboBox(this);
  for (const char* r : {"0", "90", "180", "270"}) FRotation->addItem(r);
  // A rotation outside the four listed leaves the first item, 0, selected.
  FRotation->setCurrentText(QString::number(FModel.Rotation));
  form->addRow(tr("Rotation:"), FRotation);
  FZoom = new QDoubleSpinBox(this);
  FZoom->setRange(0.1, 100);
  FZoom->setSingleStep(0.5);
  FZoom->setValue(FModel.Zoom);
  form->addRow(tr("Zoom:"), FZoom);
  layout->addLayout(form);
  FMessage = vqxRefusalLabel(this);
  layout->addWidget(FMessage);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FOk = box->button(QDialogButtonBox::Ok);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
  // Only the inputs that Check reads are connected. Text, rotation and zoom cannot make the code
  // invalid, and accept fetches them through its own Update.
  connect(FTypes, &QComboBox::currentIndexChanged, this, [this] { Update(); });
  connect(FCode, &QLineEdit::textChanged, this, [this] { Update(); });
  connect(FCheckSum, &QCheckBox::toggled, this, [this] { Update(); });
  // This first check dereferences the label and the OK button, so it has to come after both are
  // created.
  Update();
  resize(420, sizeHint().height());
}

void TvqxBarcodeEditorForm::Update() {
  FModel.BarType = static_cast<TvqxBarcodeType>(FTypes->currentIndex());
  FModel.Text = FCode->text().toStdString();
  FModel.CalcCheckSum = FCheckSum->isChecked();
  FModel.ShowText = FShowText->isChecked();
  FModel.Rotation = FRotation->currentText().toInt();
  FModel.Zoom = FZoom->value();
  const std::string message = FModel.Check();
  vqxShowRefusal(*FMessage, *FOk, message);
}

void TvqxBarcodeEditorForm::accept() {
  Update();
  // When the model refuses, nothing was written and the dialog stays open.
  if (!FModel.Apply(FSession, FView)) return;
  QDialog::accept();
}

void vqxRegisterBarcodeForms() { vqxRegisterObjectDialogOf<TvqxBarCodeView, TvqxBarcodeEditorForm>(); }

}  // namespace vqx
