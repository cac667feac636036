#pragma once
// "Barcode editor": the symbology, the code (or an expression in brackets), check digit,
// human-readable text, rotation and zoom of a linear barcode, refused while the code does not
// fit the symbology. What it decides is the editor model's; the dialog shows and forwards.

#include <QDialog>

#include "objects/barcode/design/vqxBarcodeEditor.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vqx {

class TvqxBarCodeView;
class TvqxDesignSession;

class TvqxBarcodeEditorForm : public QDialog {
  Q_OBJECT
public:
  TvqxBarcodeEditorForm(TvqxDesignSession& session, TvqxBarCodeView& view, QWidget* parent = nullptr);
  QComboBox& Types() const noexcept { return *FTypes; }
  QLineEdit& Code() const noexcept { return *FCode; }
  QLabel& Message() const noexcept { return *FMessage; }
  QPushButton& Ok() const noexcept { return *FOk; }
  void accept() override;

private:
  void Update();

  TvqxDesignSession& FSession;
  TvqxBarCodeView& FView;
  TvqxBarcodeEditor FModel;
  QComboBox* FTypes;
  QLineEdit* FCode;
  QCheckBox *FCheckSum, *FShowText;
  QComboBox* FRotation;
  QDoubleSpinBox* FZoom;
  QLabel* FMessage;
  QPushButton* FOk;
};

// The dialog as the barcode objects' "Edit..."; once per process.
void vqxRegisterBarcodeForms();

}  // namespace vqx
