#pragma once
// The print dialog: the window over the print dialog model, which holds what it shows and
// writes back into the report's print options.

#include <QDialog>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace vqx {

class TvqxPrintDialogModel;
class TvqxReport;

// The name a print to file is written under, from what the file dialog gave.
std::string PdfFileName(const QString& chosen);

class TvqxPrintDialog : public QDialog {
  Q_OBJECT
public:
  TvqxPrintDialog(TvqxReport& report, int currentPage, QWidget* parent = nullptr);
  ~TvqxPrintDialog() override;

  // Shows the dialog for the report's print options; true when the user chose to print (the
  // options then hold the choices, the chosen printer is current).
  static bool Execute(TvqxReport& report, int currentPage, QWidget* parent = nullptr);

  TvqxPrintDialogModel& Model() const noexcept { return *FModel; }
  // Writes the controls into the model and the model into the options; false when printing
  // to a file and no file was chosen.
  bool AcceptChoices(const std::string& fileName = {});

private:
  void FromModel();
  void ToModel();

  TvqxReport& FReport;
  int FCurrentPage;
  bool FNoPrinter = false;
  std::unique_ptr<TvqxPrintDialogModel> FModel;
  QComboBox* FPrinter;
  QCheckBox* FToFile;
  QRadioButton* FAll;
  QRadioButton* FCurrent;
  QRadioButton* FPages;
  QLineEdit* FPageNumbers;
  QSpinBox* FCopies;
  QCheckBox* FCollate;
  QComboBox* FWhich;
  QCheckBox* FReverse;
  QComboBox* FDuplex;
  QComboBox* FMode;
  QComboBox* FSheet;
};

}  // namespace vqx
