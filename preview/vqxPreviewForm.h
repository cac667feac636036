#pragma once
// The preview window: a tool bar, a status bar and one preview control. The report's preview
// buttons decide which tools it shows; the tools work only while a report with pages is
// shown and is not being prepared.

#include <QMainWindow>
#include <QString>
#include <array>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace vqx {

class TvqxPreview;
class TvqxReport;

// The extension of the files an export filter writes ("pdf", "txt"), and the name the export
// dialog suggests: the report's file name with it.
QString vqxExportExtension(const QString& filterName);
QString vqxExportFileName(const TvqxReport& report, const QString& filterName);

// The window's commands, in tool bar order.
enum class TvqxPreviewCommand {
  Print,
  Open,
  Save,
  Pdf,
  Find,
  ZoomIn,
  ZoomOut,
  FullScreen,
  Outline,
  Thumbnails,
  PageSettings,
  EditPage,
  First,
  Prior,
  Next,
  Last,
  HighlightEditable,
  ExpandAll,
  CollapseAll,
  Close,
};
inline constexpr int kPreviewCommandCount = static_cast<int>(TvqxPreviewCommand::Close) + 1;

class TvqxPreviewForm : public QMainWindow {
  Q_OBJECT
public:
  explicit TvqxPreviewForm(QWidget* parent = nullptr);
  ~TvqxPreviewForm() override;

  // Attaches the report and its prepared pages and takes the report's preview options.
  void Init(TvqxReport& report);
  TvqxPreview& Preview() const noexcept { return *FPreview; }
  TvqxReport* Report() const noexcept { return FReport; }

  QAction& Action(TvqxPreviewCommand command) const { return *FActions[static_cast<size_t>(command)]; }
  QComboBox& ZoomBox() const noexcept { return *FZoomBox; }
  QLineEdit& PageBox() const noexcept { return *FPageBox; }
  QLabel& PageCountLabel() const noexcept { return *FPageCount; }
  QLabel& StatusPage() const noexcept { return *FStatusPage; }
  QLabel& StatusText() const noexcept { return *FStatusText; }
  QLabel& StatusProgress() const noexcept { return *FStatusProgress; }

  // The zoom box's text applied: "Page width", "Whole page" or a percentage.
  void ApplyZoomText(const QString& text);
  // The page box's text applied: a page number, or the current page when it is none.
  void ApplyPageText(const QString& text);
  void ToggleFullScreen();
  bool FullScreen() const noexcept { return FFullScreen; }
  // Enables the commands for the state of the preview.
  void UpdateCommands();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildTools();
  void ShowButtons();
  void PageChanged(int pageNo, int pageCount);
  void ZoomChanged(double zoom);
  void Export(const QString& filterName);

  TvqxPreview* FPreview;
  TvqxReport* FReport = nullptr;
  std::array<QAction*, kPreviewCommandCount> FActions{};
  QAction* FZoomBoxAction = nullptr;
  QAction* FPageBoxAction = nullptr;
  QAction* FPageCountAction = nullptr;
  QToolButton* FSaveButton = nullptr;
  QComboBox* FZoomBox;
  QLineEdit* FPageBox;
  QLabel* FPageCount;
  QLabel* FStatusPage;
  QLabel* FStatusText;
  QLabel* FStatusProgress;
  bool FFullScreen = false;
  bool FCloseWhenStopped = false;  // closed while the report was built
  bool FWasMaximized = false;
};

}  // namespace vqx
