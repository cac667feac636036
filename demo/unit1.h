#pragma once
// The demo's main window (TForm1): the tree of sample reports, the selected sample's file and
// description, and "Design" and "Preview" acting on the window's report. What it decides is
// in TvqxDemoModel; the window forwards the clicks and shows the results.

#include <QDialog>
#include <memory>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vqx {

class TvqxDemoModel;

class TForm1 : public QDialog {
  Q_OBJECT
public:
  // Samples and data lie in `folder`.
  explicit TForm1(const std::string& folder, QWidget* parent = nullptr);
  ~TForm1() override;

  TvqxDemoModel& Model() const noexcept { return *FModel; }
  QTreeWidget* Tree() const noexcept { return FTree; }
  QLabel* FileNameL() const noexcept { return FFileNameL; }
  QPlainTextEdit* DescriptionM() const noexcept { return FDescriptionM; }
  QPushButton* DesignB() const noexcept { return FDesignB; }
  QPushButton* PreviewB() const noexcept { return FPreviewB; }
  QLabel* VersionL() const noexcept { return FVersionL; }
  static constexpr const char* kWebAddress = "https://velquin.example.org";

  void FormShow();
  void TreeChange(QTreeWidgetItem* node);
  void PreviewBClick();
  void DesignBClick();
  void Label5Click();

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildHeader();
  void BuildTree();
  void BuildDetails();

  std::unique_ptr<TvqxDemoModel> FModel;
  QTreeWidget* FTree = nullptr;
  QLabel* FFileNameL = nullptr;
  QPlainTextEdit* FDescriptionM = nullptr;
  QPushButton* FDesignB = nullptr;
  QPushButton* FPreviewB = nullptr;
  QLabel* FVersionL = nullptr;
  QLabel* FLabel5 = nullptr;
  bool FShown = false;
};

}  // namespace vqx
