#pragma once
// The preview control: shows the prepared pages of a report in a scrollable workspace with an
// outline or thumbnail panel beside it and tabs for detail reports above it. It pages, zooms,
// searches, follows hyperlinks, toggles drill-down groups, edits pages where the report
// allows it, and prints, exports, saves and loads. It can sit on any window; the preview
// window puts a tool bar and a status bar around it.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/vqxPreviewMouse.h"
#include "platform/vqxColor.h"
#include "preview/vqxPreviewSearch.h"
#include "report/vqxReportOptions.h"
#include "report/vqxReportSlots.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace vqx {

class TvqxExportFilter;
class TvqxInPlaceEditors;
class TvqxInPlaceHostWidget;
class TvqxPreviewForm;
class TvqxPreviewPages;
class TvqxPreviewWorkspace;
class TvqxReport;

// One report shown in the preview: the first tab holds the report the preview was given,
// further tabs detail reports and detail pages it opened (and owns).
struct TvqxPreviewTab {
  TvqxReport* Report = nullptr;
  TvqxCustomPreviewPages* Pages = nullptr;
  std::string Name, Caption, DetailPage;
  std::unique_ptr<TvqxReport> OwnedReport;
  std::unique_ptr<TvqxCustomPreviewPages> OwnedPages;
};

class TvqxPreview : public QWidget, public TvqxPreviewLink {
  Q_OBJECT
public:
  explicit TvqxPreview(QWidget* parent = nullptr);
  ~TvqxPreview() override;

  // ---- the report shown ----
  // Attaches a report and its store (the first tab); false when either is missing.
  bool InitPreview(TvqxReport* report, TvqxCustomPreviewPages* pages);
  TvqxReport* Report() const noexcept { return FReport; }
  TvqxCustomPreviewPages* PreviewPages() const noexcept { return FPreviewPages; }
  void Clear();
  bool Running() const noexcept { return FRunning; }
  // Commands that need pages: a report attached, not being prepared, at least one page.
  bool CommandsEnabled() const;
  // Looking at pages (paging, zoom, find, export) needs only a page, even while the report is
  // built; it then works on the pages finished so far.
  bool BrowseEnabled() const;
  // The pages complete: all but the one being filled while the report is built.
  int FinishedPageCount() const;
  // The last build was stopped before the end (cancelled, the window closed).
  bool Incomplete() const noexcept { return FIncomplete; }

  // ---- TvqxPreviewLink: the report tells its preview ----
  void Init(TvqxReport& report, TvqxCustomPreviewPages& pages) override;
  void PreparingStarted() override;
  void PreparingProgress(int pageIndex) override;
  void PreparingStopped() override;
  void Detach() noexcept override;

  // ---- pages ----
  int PageNo() const noexcept { return FPageNo; }
  // The user's choice of page: kept while the report is built, also when a second pass
  // starts the pages over.
  void SetPageNo(int pageNo);
  int PageCount() const;
  void First();
  void Prior();
  void Next();
  void Last();
  // Scrolls so that `top` (report units below the top margin; 0: the page's top) of page
  // `pageNo` (1-based) is at the top of the view.
  void SetPosition(int pageNo, int top);
  void UpdatePages();
  void UpdateOutline();
  void Lock();
  void Unlock();

  // ---- zoom ----
  double Zoom() const noexcept { return FZoom; }
  void SetZoom(double zoom);
  // The zoom buttons and Ctrl with plus or minus: a quarter more or less.
  void ZoomIn();
  void ZoomOut();
  TvqxZoomMode ZoomMode() const noexcept { return FZoomMode; }
  void SetZoomMode(TvqxZoomMode mode);
  // Ctrl with the wheel: 0.1 per notch, not below 30 %.
  void WheelZoom(double notches);

  // ---- side panels and colours ----
  bool OutlineVisible() const noexcept { return FOutlineVisible; }
  // Whether the report shown has outline entries; the outline panel shows only then.
  bool HasOutline() const;
  void SetOutlineVisible(bool value);
  bool ThumbnailVisible() const noexcept { return FThumbnailVisible; }
  void SetThumbnailVisible(bool value);
  int OutlineWidth() const noexcept { return FOutlineWidth; }
  void SetOutlineWidth(int value);
  TColor OutlineColor() const noexcept { return FOutlineColor; }
  void SetOutlineColor(TColor value);
  TColor BackColor() const;
  void SetBackColor(TColor value);
  TColor FrameColor() const;
  void SetFrameColor(TColor value);
  TColor ActiveFrameColor() const;
  void SetActiveFrameColor(TColor value);
  bool HighlightEditable() const;
  void SetHighlightEditable(bool value);
  bool UseReportHints() const noexcept { return FUseReportHints; }
  void SetUseReportHints(bool value) noexcept { FUseReportHints = value; }

  // ---- search ----
  // Opens the find bar under the pages: the text, "Case sensitive", next and previous, and
  // the search's progress with a button that stops it.
  void Find();
  QWidget& FindBar() const noexcept { return *FFindBar; }
  QLineEdit& FindBox() const noexcept { return *FFindText; }
  QLabel& FindStatus() const noexcept { return *FFindStatus; }
  // What the bar's buttons do: the next or previous hit of the bar's text; a changed text or
  // case starts a new search from the current page.
  bool FindFromBar(bool forward);
  // Stops a search in progress (the bar's stop button, Esc).
  void StopFind() noexcept { FStopFind = true; }
  bool Searching() const noexcept { return FSearching; }
  // Called for each page a search examines; the test's seam for a search that takes long.
  std::function<void(int page)> OnSearchPage;
  // Searches for `text` from page 1 or from the current page; false after the last page
  // ("Text not found" is shown).
  bool FindText(const std::string& text, bool caseSensitive, bool fromBeginning);
  // F3: the next hit of the last search.
  bool FindNext();
  bool FindPrevious();
  const TvqxPreviewSearch& Search() const noexcept { return FSearch; }

  // ---- printing, exporting, files ----
  bool Print();
  bool Export(TvqxExportFilter& filter, const std::string& fileName);
  // With a dialog asking for the file, or straight to `fileName`.
  void SaveToFile();
  bool SaveToFile(const std::string& fileName);
  void LoadFromFile();
  bool LoadFromFile(const std::string& fileName);

  // ---- editing, where the report allows it ----
  void Edit();
  void EditTemplate();
  void AddPage();
  void DeletePage();
  void PageSetupDlg();
  void RefreshReport();
  // Drill-down groups: whether the report has any, and opening or closing all of them (the
  // report is prepared again until every group printed is as asked).
  bool HasDrillDown() const;
  void SetAllDrillDown(bool expanded);
  // Stops the report being prepared.
  void Cancel();

  // ---- selection, with pbSelection: Shift and a click or a rubber band ----
  // Selected views by page (0-based) and place among the page's objects.
  struct TvqxSelected {
    int Page = 0, Ordinal = 0;
    bool operator==(const TvqxSelected&) const = default;
  };
  const std::vector<TvqxSelected>& Selection() const noexcept { return FSelection; }
  void ClearSelection();
  // Adds the views of page `pageIndex` that lie inside `band` (page pixels at 100 %, from the
  // paper's corner).
  void SelectInRect(int pageIndex, const RectD& band);
  // The selected views' rectangles on page `pageIndex` (page pixels at 100 %).
  std::vector<RectD> SelectedRects(int pageIndex) const;
  // With pbCopy: the selected views' texts, one per line, to the clipboard.
  void CopySelection();
  // The clipboard's text (values by TAB and line) or image into the selected objects, where
  // the report allows editing.
  void PasteSelection();

  // ---- tabs ----
  void AddPreviewTab(TvqxReport* report, const std::string& name, const std::string& caption, bool closable,
                     const std::string& detailPage = {});
  bool HasTab(const std::string& name) const;
  bool SwitchToTab(const std::string& name);
  bool SwitchToTab(const TvqxReport* report);
  void RemoveTab(int index);
  void ClearAllTabs();
  int TabCount() const noexcept { return static_cast<int>(FTabItems.size()); }
  int CurrentTab() const noexcept { return FCurrentTab; }
  const TvqxPreviewTab& Tab(int index) const { return *FTabItems.at(static_cast<size_t>(index)); }

  // ---- what the workspaces pass on ----
  bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
  void WorkspaceScrolled(TvqxPreviewWorkspace& workspace);
  void WorkspaceResized(TvqxPreviewWorkspace& workspace);
  void WorkspaceMouse(TvqxPreviewWorkspace& workspace, int pageIndex, int x, int y, int pageLeft, int pageTop,
                      int button, int shift, TvqxMouseEventKind kind, const QPoint& globalPos);
  void MouseOutsidePages(TvqxPreviewWorkspace& workspace);
  void ThumbnailClicked(int pageIndex);

  TvqxPreviewWorkspace& Workspace() const noexcept { return *FWorkspace; }
  // The window side of the editors that change prepared pages in place (Alt+click a text).
  TvqxInPlaceHostWidget& InPlaceHost() const noexcept { return *FInPlaceHost; }
  TvqxPreviewWorkspace& Thumbnail() const noexcept { return *FThumbnail; }
  QTreeWidget& OutlineTree() const noexcept { return *FOutline; }
  QTabBar& Tabs() const noexcept { return *FTabs; }
  QWidget& MessagePanel() const noexcept { return *FMessagePanel; }
  // The report's preview buttons (all when no report is attached).
  TvqxPreviewButtons Buttons() const;

  // Host callback: the page shown changed.
  std::function<void(TvqxPreview& preview, int pageNo)> OnPageChanged;

protected:
  void keyPressEvent(QKeyEvent* event) override;

signals:
  void PageChanged(int pageNo, int pageCount);
  void ZoomChanged(double zoom);
  // Hyperlink or hint text under the mouse (empty when none).
  void StatusText(const QString& text);
  // Preparation progress, "Page %d of %d" and the like.
  void ProgressText(const QString& text);
  void RunningChanged(bool running);
  // The report shown first died; nothing of it may be touched any more.
  void ReportGone();

private:
  void BuildLayout();
  void ShowMessagePanel(bool visible);
  void LayoutMessagePanel();
  void UpdateSidePanels();
  double FitZoom() const;
  double ThumbnailZoom() const;
  void FillPageList(TvqxPreviewWorkspace& workspace, double zoom);
  void AnnouncePage();
  void GoToPage(int pageNo);
  // Repaints both workspaces where they show page `index` (0-based).
  void RepaintPage(int index);
  void ShowHit(const TvqxSearchHit& hit);
  void FollowLink(const TvqxHyperlink& link);
  // The folder a detail report named by a link must lie in: that of the prepared report's
  // file, else that of the template, else the current one.
  std::string LinkFolder() const;
  void OpenDetailReport(const TvqxHyperlink& link);
  void OpenDetailPage(const TvqxHyperlink& link);
  bool PrepareDetailPage(TvqxPreviewTab& tab);
  static std::unique_ptr<TvqxPreviewTab> NewTab(TvqxReport* report, const std::string& name, const std::string& caption,
                                                const std::string& detailPage);
  TvqxPreviewTab& InsertTab(std::unique_ptr<TvqxPreviewTab> tab, bool closable);
  template <class Match>
  bool SwitchToTabWhere(Match match);
  void ShowTab(int index);
  void OutlineItemClicked(QTreeWidgetItem* item);
  TvqxPreviewPages* Store() const;
  void ShowNotFound();
  void BuildFindBar();
  // Runs `search` with the bar's progress and stop button; the hit is shown.
  bool RunSearch(const std::function<TvqxSearchHit()>& search);
  void ToggleSelected(int pageIndex, const TvqxView& view);
  void StoreChanged();
  // Alt+click on an object of page `pageIndex`: its in-place editor starts where the report
  // allows editing. Answers whether one did.
  bool EditInPlace(int pageIndex, TvqxView& view, int pageLeft, int pageTop);
  // The edited object goes back into the prepared pages.
  void InPlaceChanged(TvqxComponent& object);

  TvqxReport* FReport = nullptr;
  TvqxCustomPreviewPages* FPreviewPages = nullptr;
  TvqxPreviewWorkspace* FWorkspace = nullptr;
  TvqxPreviewWorkspace* FThumbnail = nullptr;
  QTreeWidget* FOutline = nullptr;
  QSplitter* FSplitter = nullptr;
  QWidget* FSidePanel = nullptr;
  QTabBar* FTabs = nullptr;
  QWidget* FMessagePanel = nullptr;
  QLabel* FMessageLabel = nullptr;
  QPushButton* FCancelButton = nullptr;
  QWidget* FFindBar = nullptr;
  QLineEdit* FFindText = nullptr;
  QCheckBox* FFindCase = nullptr;
  QLabel* FFindStatus = nullptr;
  QWidget* FStopButton = nullptr;
  bool FSearching = false, FStopFind = false;

  std::vector<std::unique_ptr<TvqxPreviewTab>> FTabItems;
  std::unique_ptr<TvqxInPlaceEditors> FInPlaceEditors;
  std::unique_ptr<TvqxInPlaceHostWidget> FInPlaceHost;
  int FInPlacePage = -1;  // the page whose object is being edited
  int FCurrentTab = -1;
  int FPageNo = 1;
  int FSavedPageNo = -1;
  double FZoom = 1.0;
  TvqxZoomMode FZoomMode = zmDefault;
  bool FOutlineVisible = false, FThumbnailVisible = false;
  int FOutlineWidth = 120;
  TColor FOutlineColor;
  bool FUseReportHints = true;
  bool FRunning = false, FRefreshing = false, FLocked = false, FNavigating = false;
  bool FAllowF3 = false;
  bool FIncomplete = false;
  int FTick = 5;          // while preparing: refresh the page count every FTick pages
  qint64 FStartTime = 0;  // when the first page was started
  TvqxPreviewSearch FSearch;
  std::vector<TvqxSelected> FSelection;
};

}  // namespace vqx
