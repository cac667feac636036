#pragma once
// The page settings dialog: paper size from the current printer's list ("Other" for a size of
// one's own), width, height, orientation and margins of a prepared page, shown in centimetres
// or inches and kept in millimetres, applied to the current page or to all pages.

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace vqx {

class TvqxReportPage;

class TvqxPageSettingsForm : public QDialog {
  Q_OBJECT
public:
  // `inches`: show inches ("in") instead of centimetres ("cm").
  TvqxPageSettingsForm(const TvqxReportPage& page, QWidget* parent = nullptr, bool inches = false);

  // Writes the dialog's values into `page`.
  void ApplyTo(TvqxReportPage& page) const;
  bool ApplyToAll() const;

  // The controls, for keyboard-free use by the host and by tests.
  QComboBox& PaperBox() const noexcept { return *FPaper; }
  QDoubleSpinBox& WidthBox() const noexcept { return *FWidth; }
  QDoubleSpinBox& HeightBox() const noexcept { return *FHeight; }
  QRadioButton& Landscape() const noexcept { return *FLandscape; }
  QDoubleSpinBox& MarginBox(int side) const noexcept { return *FMargins[side]; }
  QRadioButton& AllPages() const noexcept { return *FAll; }

private:
  double ToUnits(double mm) const noexcept;
  double ToMm(double units) const noexcept;
  QDoubleSpinBox* NewBox(double mm);
  void PaperChosen();

  bool FInches;
  QComboBox* FPaper;
  QDoubleSpinBox* FWidth;
  QDoubleSpinBox* FHeight;
  QRadioButton* FPortrait;
  QRadioButton* FLandscape;
  QDoubleSpinBox* FMargins[4];  // left, top, right, bottom
  QRadioButton* FCurrent;
  QRadioButton* FAll;
};

}  // namespace vqx
