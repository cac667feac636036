/*
 * Shows the prepared pages of a report in a scrollable workspace, with outline, thumbnails, search
 * bar and tabs, and carries out the user's commands on them. FReport and FPreviewPages point at
 * what the current tab shows, and ShowTab is where they are switched. A change of pages or zoom
 * runs through UpdatePages, which lays the pages out again, and then usually through SetPageNo,
 * which scrolls and announces the page. While a report is prepared, PreparingStarted,
 * PreparingProgress and PreparingStopped keep the layout up with the growing pages. Page numbers
 * are 1-based in FPageNo and the navigation methods, but 0-based in the page store and the
 * workspaces.
 */
#include "preview/vqxPreview.h"

#include <QAction>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "db/vqxDataPathPolicy.h"
#include "output/vqxExportFilter.h"
#include "output/vqxInPlaceEditors.h"
#include "output/vqxPreviewPages.h"
#include "platform/vqxClipboard.h"
#include "platform/vqxUiService.h"
#include "preview/vqxIcons.h"
#include "preview/vqxInPlaceHostWidget.h"
#include "preview/vqxPageSettingsForm.h"
#include "preview/vqxPreviewCursor.h"
#include "platform/vqxQtPrivate.h"
#include "preview/vqxPreviewTexts.h"
#include "preview/vqxPreviewWorkspace.h"
#include "report/vqxBand.h"
#include "report/vqxPage.h"
#include "report/res/vqxRes.h"
#include "report/vqxReport.h"
#include "report/vqxReportSlots.h"
#include "report/vqxTypes.h"
#include "report/vqxVariables.h"
#include "report/vqxView.h"
#include "report/vqxXML.h"

namespace vqx {

namespace {
// SetZoom raises a smaller zoom to the first limit, while WheelZoom ignores a turn that would pass
// the second.
constexpr double kMinZoom = 0.25, kMinWheelZoom = 0.3;
constexpr double kZoomStep = 0.25;  // the zoom buttons and Ctrl with plus or minus
constexpr int kLayoutAtOnce = 50;  // while preparing, the first pages join the layout one by one
constexpr int kHitMargin = 20;     // pixels kept around a search hit scrolled into view
constexpr int kThumbnailZoomTenths = 1;
constexpr int kMessageWidth = 260, kMessageHeight = 75;

// The schemes a click on a link may hand to the desktop's opener: pages and mail. Local
// files and other schemes could start programs, and a prepared report comes from outside.
QString PreparedReportFilter() { return PreviewText("pvPrepared") + " (*.vp3)"; }

bool OpenableUrl(const QUrl& url) {
  static const QStringList kSchemes{"http", "https", "mailto", "ftp"};
  return url.isValid() && kSchemes.contains(url.scheme().toLower());
}
}  // namespace

TvqxPreview::TvqxPreview(QWidget* parent) : QWidget(parent), FOutlineColor(clWhite) {
  BuildLayout();
}

// The report is released only while it still names this preview; it may have been given another
// one since, which must stay.
TvqxPreview::~TvqxPreview() {
  if (FReport && FReport->Preview() == this) FReport->SetPreview(nullptr);
  // An open edit belongs to pages that are going; nothing of it is kept.
  if (FInPlaceHost) FInPlaceHost->FinishText(false);
  // Detail reports go before the widgets that show them.
  FTabItems.clear();
}

void TvqxPreview::BuildLayout() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FTabs = new QTabBar(this);
  FTabs->setObjectName("PreviewTabs");
  FTabs->setFixedHeight(22);
  FTabs->setTabsClosable(true);
  FTabs->hide();
  connect(FTabs, &QTabBar::currentChanged, this, [this](int index) {
    // ShowTab sets FCurrentTab before it moves the tab bar, so the signal it causes arrives with
    // an equal index and ends here. An emptied bar reports -1.
    if (index >= 0 && index != FCurrentTab) ShowTab(index);
  });
  connect(FTabs, &QTabBar::tabCloseRequested, this, [this](int index) { RemoveTab(index); });
  layout->addWidget(FTabs);

  FSplitter = new QSplitter(Qt::Horizontal, this);
  FSidePanel = new QWidget(FSplitter);
  auto* side = new QVBoxLayout(FSidePanel);
  side->setContentsMargins(0, 0, 0, 0);
  FOutline = new QTreeWidget(FSidePanel);
  FOutline->setObjectName("PreviewOutline");
  FOutline->setHeaderHidden(true);
  FOutline->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* collapse = new QAction(PreviewText("pvCollapseAll"), FOutline);
  auto* expand = new QAction(PreviewText("pvExpandAll"), FOutline);
  connect(collapse, &QAction::triggered, FOutline, &QTreeWidget::collapseAll);
  connect(expand, &QAction::triggered, FOutline, &QTreeWidget::expandAll);
  FOutline->addAction(collapse);
  FOutline->addAction(expand);
  connect(FOutline, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { OutlineItemClicked(item); });
  FThumbnail = new TvqxPreviewWorkspace(*this, true, FSidePanel);
  FThumbnail->setObjectName("PreviewThumbnail");
  side->addWidget(FOutline);
  side->addWidget(FThumbnail);
  FWorkspace = new TvqxPreviewWorkspace(*this, false, FSplitter);
  FWorkspace->setObjectName("PreviewWorkspace");
  vqxRegisterStandardInPlaceEditors();
  FInPlaceEditors = std::make_unique<TvqxInPlaceEditors>(evPreview);
  // The viewport is the surface, so the rectangles of in-place edits are in viewport pixels, with
  // the scrolling already taken off.
  FInPlaceHost = std::make_unique<TvqxInPlaceHostWidget>(*FWorkspace->viewport(),
                                                         [this](TvqxComponent& object) { InPlaceChanged(object); });
  FSplitter->addWidget(FSidePanel);
  FSplitter->addWidget(FWorkspace);
  FSplitter->setStretchFactor(1, 1);
  layout->addWidget(FSplitter, 1);
  BuildFindBar();
  layout->addWidget(FFindBar);

  FMessagePanel = new QFrame(this);
  FMessagePanel->setObjectName("PreviewMessage");
  static_cast<QFrame*>(FMessagePanel)->setFrameShape(QFrame::StyledPanel);
  FMessagePanel->setAutoFillBackground(true);
  FMessagePanel->setFixedSize(kMessageWidth, kMessageHeight);
  auto* message = new QVBoxLayout(FMessagePanel);
  FMessageLabel = new QLabel(FMessagePanel);
  FMessageLabel->setAlignment(Qt::AlignCenter);
  FCancelButton = new QPushButton(ToQString(vqxGet(2)), FMessagePanel);
  connect(FCancelButton, &QPushButton::clicked, this, [this] { Cancel(); });
  message->addWidget(FMessageLabel);
  message->addWidget(FCancelButton, 0, Qt::AlignCenter);
  FMessagePanel->hide();
  // Needs the splitter, the outline and the thumbnails, so it runs after they are built.
  UpdateSidePanels();
}

// ---- the report shown ---------------------------------------------------------------------------

bool TvqxPreview::InitPreview(TvqxReport* report, TvqxCustomPreviewPages* pages) {
  // Replaces whatever was shown by one tab that cannot be closed. Its caption is the report's file
  // name, else its name, else its description. The panel options are read before ShowTab, because
  // the layout done there depends on them.
  if (!report || !pages) return false;
  ClearAllTabs();
  auto tab = std::make_unique<TvqxPreviewTab>();
  tab->Report = report;
  tab->Pages = pages;
  tab->Name = report->Name();
  const std::string file = report->FileName();
  tab->Caption = !file.empty() ? FromQString(QFileInfo(ToQString(file)).fileName())
                 : !report->Name().empty() ? report->Name()
                                           : report->GetDescription();
  InsertTab(std::move(tab), false);
  const TvqxPreviewOptions& options = report->PreviewOptions();
  FOutlineVisible = options.OutlineVisible;
  // The two side panels exclude each other; when the options ask for both, the outline wins.
  FThumbnailVisible = options.ThumbnailVisible && !FOutlineVisible;
  FOutlineWidth = options.OutlineWidth;
  FWorkspace->SetRightToLeft(options.RTLPreview);
  FThumbnail->SetRightToLeft(options.RTLPreview);
  ShowTab(0);
  return true;
}

// The same report with the same pages in a lone tab is only laid out again, which keeps the page,
// the zoom and the panels as the user left them. Anything else starts over through InitPreview.
void TvqxPreview::Init(TvqxReport& report, TvqxCustomPreviewPages& pages) {
  if (FReport == &report && FTabItems.size() == 1 && FPreviewPages == &pages) {
    UpdatePages();
    UpdateOutline();
    AnnouncePage();
    return;
  }
  InitPreview(&report, &pages);
}

void TvqxPreview::ShowTab(int index) {
  if (index < 0 || index >= TabCount()) return;
  FCurrentTab = index;
  const TvqxPreviewTab& tab = *FTabItems[static_cast<size_t>(index)];
  FReport = tab.Report;
  FPreviewPages = tab.Pages;
  FWorkspace->SetPreviewPages(FPreviewPages);
  FThumbnail->SetPreviewPages(FPreviewPages);
  // Called once FPreviewPages is switched, so the mouse state that gets forgotten is that of the
  // pages now shown.
  StoreChanged();
  FSearch = TvqxPreviewSearch();
  FWorkspace->SetHit(-1, {});
  if (FTabs->currentIndex() != index) FTabs->setCurrentIndex(index);
  // Set before UpdatePages, because FitZoom measures the page FPageNo names and the number may
  // come from a longer tab.
  FPageNo = 1;
  UpdateSidePanels();
  UpdatePages();
  UpdateOutline();
  SetPageNo(1);
}

void TvqxPreview::Detach() noexcept {
  // The report dies: nothing of it may be touched any more. Its tabs go, with the detail
  // pages prepared from it and the detail reports it opened.
  ClearAllTabs();
  // ClearAllTabs leaves these pointers alone. Once they are null, PageCount answers 0 and the
  // command checks answer false.
  FReport = nullptr;
  FPreviewPages = nullptr;
  FWorkspace->SetPreviewPages(nullptr);
  FThumbnail->SetPreviewPages(nullptr);
  FWorkspace->PageList().Clear();
  FThumbnail->PageList().Clear();
  FRunning = false;
  FWorkspace->viewport()->update();
  emit ReportGone();
}

void TvqxPreview::Clear() {
  if (FRunning) return;
  if (FPreviewPages) FPreviewPages->Clear();
  FWorkspace->PageList().Clear();
  FThumbnail->PageList().Clear();
  FWorkspace->CalcBounds();
  FThumbnail->CalcBounds();
  FOutline->clear();
  StoreChanged();
  FPageNo = 1;
  AnnouncePage();
}

bool TvqxPreview::CommandsEnabled() const { return FReport && FPreviewPages && !FRunning && PageCount() > 0; }

bool TvqxPreview::BrowseEnabled() const { return FReport && FPreviewPages && FinishedPageCount() > 0; }

// The last page is still being filled while the report runs: with 5 pages the first 4 count as
// finished. The max keeps the answer at 0 before the first page exists.
int TvqxPreview::FinishedPageCount() const { return FRunning ? std::max(0, PageCount() - 1) : PageCount(); }

TvqxPreviewButtons TvqxPreview::Buttons() const {
  // Without a report no options limit the buttons, so the set has each bit on.
  return FReport ? FReport->PreviewOptions().Buttons : TvqxPreviewButtons::FromBits(~0u);
}

// Null without pages and also for pages of another class, so callers have to test the result
// before using it.
TvqxPreviewPages* TvqxPreview::Store() const { return dynamic_cast<TvqxPreviewPages*>(FPreviewPages); }

// ---- preparing into the preview ---------------------------------------------------------------

void TvqxPreview::PreparingStarted() {
  // A refresh keeps the layout, the outline and the page. It must also keep the drill state: a
  // group toggled by the user is recorded there just before RefreshReport, and clearing the list
  // would undo the click.
  if (!FRefreshing) {
    FWorkspace->PageList().Clear();
    FThumbnail->PageList().Clear();
    FOutline->clear();
    FPageNo = 1;
    StoreChanged();
    if (FReport) FReport->DrillState().Clear();
  }
  FRunning = true;
  FIncomplete = false;
  FSavedPageNo = -1;
  // A first guess, used until the time of the first page is known.
  FTick = 5;
  FMessageLabel->setText({});
  FCancelButton->setText(ToQString(vqxGet(2)));
  ShowMessagePanel(!FRefreshing);
  emit ProgressText({});
  emit RunningChanged(true);
}

// Called with the 0-based index of the page just begun. During a refresh it does nothing, so the
// old layout stays until RefreshReport replaces it.
void TvqxPreview::PreparingProgress(int pageIndex) {
  if (!FPreviewPages || FRefreshing) return;
  const int n = pageIndex + 1;
  if (n <= 1) FStartTime = QDateTime::currentMSecsSinceEpoch();
  if (n == 2) {
    // How long the first page took decides how often the page count is refreshed.
    const qint64 took = QDateTime::currentMSecsSinceEpoch() - FStartTime;
    // A first page done in 3 ms refreshes the layout at every 50th page, one of 7 ms at every 20th
    // and a slower one at every 5th. This matters after the first kLayoutAtOnce pages, which are
    // laid out one by one.
    FTick = took < 5 ? 50 : took < 10 ? 20 : 5;
  }
  // The page before the new one is complete: what was drawn of it while it was filled goes.
  if (pageIndex > 0) {
    if (TvqxPreviewPages* store = Store()) store->ForgetPage(pageIndex - 1);
    RepaintPage(pageIndex - 1);
  }
  // Say the user is on page 7 when a second pass begins. At n = 1 the 7 goes into FSavedPageNo and
  // page 1 is shown; at n = 7 GoToPage(7) brings the page back. The test is "at most n" because
  // later updates skip numbers. GoToPage is used rather than SetPageNo, which would forget the
  // saved page.
  if (n <= kLayoutAtOnce || n % FTick == 0) {
    // A second pass starts the pages over: the user's page is shown again once it exists.
    if (FPageNo > n && FSavedPageNo < 0) FSavedPageNo = FPageNo;
    UpdatePages();
    if (FSavedPageNo > 0 && FSavedPageNo <= n) {
      GoToPage(FSavedPageNo);
      FSavedPageNo = -1;
    } else if (FPageNo > n || n == 1) {
      GoToPage(std::min(FPageNo, n));
    } else {
      AnnouncePage();
    }
  }
  // A report with more than one pass shows another text until its final pass.
  const bool firstPass = FReport && FReport->Engine() && !FReport->Engine()->IsFinalPass();
  const QString text = ToQString(vqxGetFormatted(firstPass ? "prRunningFirst" : "prRunning", std::to_string(n)));
  FMessageLabel->setText(text);
  emit ProgressText(text);
}

// Repaints one page in both workspaces and leaves the rest of the viewport alone. A workspace that
// is hidden, or has not laid the page out yet, is skipped.
void TvqxPreview::RepaintPage(int index) {
  for (TvqxPreviewWorkspace* w : {FWorkspace, FThumbnail}) {
    if (!w->isVisible() || index >= w->PageList().Count()) continue;
    const TvqxPageRect b = w->PageBounds(index);
    const QPoint o = w->Offset();
    // Page bounds are in the scrollable area and the viewport starts at the offset: a page at 1143
    // with the view scrolled to 1000 is painted from 143.
    w->viewport()->update(QRect(b.Left - o.x(), b.Top - o.y(), b.Width(), b.Height()));
  }
}

void TvqxPreview::PreparingStopped() {
  // Cleared first, so that from here on the last page counts as finished and GoToPage works with
  // the final layout.
  FRunning = false;
  FIncomplete = FReport && FReport->Terminated();
  ShowMessagePanel(false);
  FCancelButton->setText(PreviewText("pvClose"));
  if (!FRefreshing) {
    UpdatePages();
    UpdateOutline();
    // The page the user is on stays, unless the pages now end before it.
    if (FSavedPageNo > 0 || FPageNo > PageCount()) GoToPage(FSavedPageNo > 0 ? FSavedPageNo : FPageNo);
    else AnnouncePage();
    FSavedPageNo = -1;
    FWorkspace->viewport()->update();
    FThumbnail->viewport()->update();
  }
  emit ProgressText(FIncomplete ? PreviewText("pvIncomplete", PageCount()) : QString());
  emit RunningChanged(false);
}

// This just flags the report. FRunning stays true, and commands stay off, until PreparingStopped
// is called.
void TvqxPreview::Cancel() {
  if (FRunning && FReport) FReport->SetTerminated(true);
}

void TvqxPreview::ShowMessagePanel(bool visible) {
  FMessagePanel->setVisible(visible);
  if (visible) {
    LayoutMessagePanel();
    FMessagePanel->raise();
  }
}

void TvqxPreview::LayoutMessagePanel() {
  // The workspace lies inside the splitter, so its geometry is in the splitter's coordinates and
  // has to be mapped to this widget. In an area 800 wide the panel then starts (800 - 260) / 2 =
  // 270 pixels from its left edge.
  const QRect area = FWorkspace->geometry();
  const QPoint topLeft = FWorkspace->parentWidget()->mapTo(this, area.topLeft());
  FMessagePanel->move(topLeft.x() + (area.width() - kMessageWidth) / 2, topLeft.y() + (area.height() - kMessageHeight) / 2);
}

// ---- pages ------------------------------------------------------------------------------------

int TvqxPreview::PageCount() const { return FPreviewPages ? FPreviewPages->GetCount() : 0; }

// Needs pages and at least one of them, because the clamp would otherwise get an upper bound of
// -1; UpdatePages checks both. A page without a size keeps the current zoom.
double TvqxPreview::FitZoom() const {
  const TvqxPageSize size = FPreviewPages->GetPageSize(std::clamp(FPageNo - 1, 0, PageCount() - 1));
  if (size.Width <= 0 || size.Height <= 0) return FZoom;
  const double w = FWorkspace->AvailableWidth(PageCount());
  switch (FZoomMode) {
    case zmWholePage: {
      const double h = FWorkspace->WorkspaceHeight();
      // The side that is tighter decides. A page of 794 x 1123 in a room of 1000 x 700 gives the
      // ratios 0.79 and 1.60, so the height wins and the zoom is 700 / 1123 = 0.62.
      return size.Width / w > size.Height / h ? w / size.Width : h / size.Height;
    }
    case zmPageWidth:
      return w / size.Width;
    default:
      return FZoom;
  }
}

double TvqxPreview::ThumbnailZoom() const {
  // A tenth, or less for a page too wide for the panel at a tenth (landscape).
  constexpr double kZoom = kThumbnailZoomTenths / 10.0;
  // The widest page sets one zoom for all thumbnails. At a tenth, a page 1123 wide takes 112
  // pixels; with 100 available the zoom becomes 100 / 1123 = 0.089. The floor of 0.02 also covers
  // a panel so narrow that the available width is negative.
  int widest = 0;
  for (int i = 0; i < PageCount(); ++i) widest = std::max(widest, FPreviewPages->GetPageSize(i).Width);
  const int available =
      FThumbnail->width() - 2 * FThumbnail->frameWidth() - FThumbnail->ScrollBarWidth() - 2 * TvqxPageList::kGap;
  return widest * kZoom > available && widest > 0 ? std::max(0.02, double(available) / widest) : kZoom;
}

// The list stores sizes already multiplied by the zoom, so a new zoom needs the whole list filled
// again. CalcBounds comes last because it places the sizes added before it.
void TvqxPreview::FillPageList(TvqxPreviewWorkspace& workspace, double zoom) {
  TvqxPageList& list = workspace.PageList();
  list.Clear();
  const int count = PageCount();
  for (int i = 0; i < count; ++i) {
    const TvqxPageSize size = FPreviewPages->GetPageSize(i);
    list.AddPage(size.Width, size.Height, zoom);
  }
  workspace.SetZoom(zoom);
  workspace.CalcBounds();
}

// Does nothing while locked, so code that holds the lock has to call this again after Unlock.
// Without pages it empties the workspace's layout.
void TvqxPreview::UpdatePages() {
  if (FLocked || !FPreviewPages || PageCount() == 0) {
    if (!FLocked && FPreviewPages) {
      FWorkspace->PageList().Clear();
      FWorkspace->CalcBounds();
    }
    return;
  }
  // The fitted zoom is stored too, so ZoomIn and ZoomOut step on from what is on the screen.
  FZoom = FitZoom();
  FillPageList(*FWorkspace, FZoom);
  if (FThumbnailVisible) FillPageList(*FThumbnail, ThumbnailZoom());
  // Scrolling done by the preview itself must not reach WorkspaceScrolled as the user's: that
  // would take the page found at the top for the current one. The same flag surrounds the other
  // scrolls the preview makes.
  FNavigating = true;
  if (FZoomMode == zmWholePage) FWorkspace->ScrollToPage(FPageNo - 1);
  FNavigating = false;
  emit ZoomChanged(FZoom);
}

// The way for a deliberate change of page: it drops the page remembered for a second pass, so
// PreparingProgress does not pull the user back. Code that only follows the layout calls GoToPage.
void TvqxPreview::SetPageNo(int pageNo) {
  FSavedPageNo = -1;
  GoToPage(pageNo);
}

void TvqxPreview::GoToPage(int pageNo) {
  const int count = PageCount();
  // While the report is built the layout catches up with the pages between its updates.
  if (FRunning && std::min(pageNo, count) > FWorkspace->PageList().Count()) UpdatePages();
  // Numbers outside the report are pulled in: 0 becomes 1, and 9 of 5 pages becomes 5. Without
  // pages the result is 1, so FPageNo - 1 stays a valid lower bound for FitZoom.
  pageNo = std::clamp(pageNo, 1, std::max(1, count));
  FPageNo = pageNo;
  FWorkspace->SetPageNo(pageNo);
  FThumbnail->SetPageNo(pageNo);
  FNavigating = true;
  FWorkspace->ScrollToPage(pageNo - 1);
  if (FThumbnailVisible) FThumbnail->ScrollToPage(pageNo - 1);
  FNavigating = false;
  AnnouncePage();
}

void TvqxPreview::AnnouncePage() {
  if (OnPageChanged) OnPageChanged(*this, FPageNo);
  emit PageChanged(FPageNo, PageCount());
}

// These four rely on the clamp in GoToPage: Prior on page 1 asks for 0 and stays there, and Last
// without pages ends at 1.
void TvqxPreview::First() { SetPageNo(1); }
void TvqxPreview::Prior() { SetPageNo(FPageNo - 1); }
void TvqxPreview::Next() { SetPageNo(FPageNo + 1); }
void TvqxPreview::Last() { SetPageNo(PageCount()); }

void TvqxPreview::SetPosition(int pageNo, int top) {
  SetPageNo(pageNo);
  // FPageNo rather than the argument, since SetPageNo may have clamped it. One gap is taken off so
  // that the space above the page shows as well. A top other than 0 counts from below the top
  // margin, in report units, so margin and top are added before the zoom is applied.
  int y = FWorkspace->PageBounds(FPageNo - 1).Top - TvqxPageList::kGap;
  if (top != 0 && FPreviewPages)
    if (TvqxReportPage* page = FPreviewPages->GetPage(FPageNo - 1))
      y += Pixels((page->TopMargin() * vq01cm + top) * FZoom);
  FNavigating = true;
  FWorkspace->verticalScrollBar()->setValue(y);
  FNavigating = false;
}

// The flag is not a counter: a single Unlock ends it, however many calls to Lock came before.
void TvqxPreview::Lock() {
  FLocked = true;
  FWorkspace->Lock();
}

void TvqxPreview::Unlock() {
  FLocked = false;
  FWorkspace->Unlock();
}

// ---- zoom -------------------------------------------------------------------------------------

void TvqxPreview::SetZoom(double zoom) {
  // ZoomOut at 0.25 asks for 0 and gets 0.25 again.
  FZoom = std::max(zoom, kMinZoom);
  // Has to leave the fitting modes, or FitZoom would replace the chosen zoom in the UpdatePages
  // below.
  FZoomMode = zmDefault;
  const int page = FPageNo;
  UpdatePages();
  SetPageNo(page);
}

void TvqxPreview::SetZoomMode(TvqxZoomMode mode) {
  FZoomMode = mode;
  const int page = FPageNo;
  UpdatePages();
  SetPageNo(page);
}

void TvqxPreview::ZoomIn() { SetZoom(FZoom + kZoomStep); }
void TvqxPreview::ZoomOut() { SetZoom(FZoom - kZoomStep); }

// Notches may be negative. A turn that would fall below the limit is ignored rather than clamped:
// from 0.35 one notch back would give 0.25, so the zoom stays at 0.35.
void TvqxPreview::WheelZoom(double notches) {
  const double zoom = FZoom + 0.1 * notches;
  if (zoom < kMinWheelZoom) return;
  SetZoom(zoom);
}

// ---- side panels and colours ------------------------------------------------------------------

bool TvqxPreview::HasOutline() const {
  TvqxPreviewPages* store = Store();
  return store && !store->OutlineTree().Root().Children().empty();
}

void TvqxPreview::UpdateSidePanels() {
  // An empty outline stays hidden, but FOutlineVisible keeps the wish, and the panel appears once
  // UpdateOutline has filled the tree.
  const bool outline = FOutlineVisible && HasOutline();
  FOutline->setVisible(outline);
  FThumbnail->setVisible(FThumbnailVisible);
  FSidePanel->setVisible(outline || FThumbnailVisible);
  QPalette palette = FOutline->palette();
  palette.setColor(QPalette::Base, ToQColor(FOutlineColor));
  FOutline->setPalette(palette);
  // Splitter sizes are set only when the panel is really on screen. The max keeps the workspace
  // from getting a size of zero or less when the panel is wider than the window.
  if (FSidePanel->isVisible()) FSplitter->setSizes({FOutlineWidth, std::max(1, width() - FOutlineWidth)});
}

void TvqxPreview::SetOutlineVisible(bool value) {
  FOutlineVisible = value;
  if (value) FThumbnailVisible = false;
  UpdateSidePanels();
}

void TvqxPreview::SetThumbnailVisible(bool value) {
  FThumbnailVisible = value;
  if (value) FOutlineVisible = false;
  UpdateSidePanels();
  if (value) {
    // UpdatePages skips the thumbnails while they are hidden, so their list has to be filled when
    // they are shown.
    UpdatePages();
    FThumbnail->ScrollToPage(FPageNo - 1);
  }
}

void TvqxPreview::SetOutlineWidth(int value) {
  FOutlineWidth = value;
  UpdateSidePanels();
}

void TvqxPreview::SetOutlineColor(TColor value) {
  FOutlineColor = value;
  UpdateSidePanels();
}

TColor TvqxPreview::BackColor() const { return FWorkspace->BackColor(); }
void TvqxPreview::SetBackColor(TColor value) { FWorkspace->SetBackColor(value); }
TColor TvqxPreview::FrameColor() const { return FWorkspace->FrameColor(); }
void TvqxPreview::SetFrameColor(TColor value) { FWorkspace->SetFrameColor(value); }
TColor TvqxPreview::ActiveFrameColor() const { return FWorkspace->ActiveFrameColor(); }
void TvqxPreview::SetActiveFrameColor(TColor value) { FWorkspace->SetActiveFrameColor(value); }
bool TvqxPreview::HighlightEditable() const { return FWorkspace->HighlightEditable(); }
void TvqxPreview::SetHighlightEditable(bool value) { FWorkspace->SetHighlightEditable(value); }

// ---- outline ----------------------------------------------------------------------------------

void TvqxPreview::UpdateOutline() {
  FOutline->clear();
  TvqxPreviewPages* store = Store();
  if (!store) return;
  // The lambda gets itself as its first argument so that it can recurse. An entry without a parent
  // becomes a top-level node. Each node carries its 0-based page and its top in two data roles,
  // which OutlineItemClicked reads back.
  const auto add = [&](auto& self, const TvqxXMLItem& item, QTreeWidgetItem* parent) -> void {
    for (const TvqxXMLItem* child : item.Children()) {
      std::int32_t page = 0, top = 0;
      TryStrToInt(child->GetProp("page"), page);
      TryStrToInt(child->GetProp("top"), top);
      auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FOutline);
      node->setText(0, ToQString(child->GetProp("text")));
      node->setData(0, Qt::UserRole, page);
      node->setData(0, Qt::UserRole + 1, top);
      self(self, *child, node);
    }
  };
  add(add, store->OutlineTree().Root(), nullptr);
  if (FReport && FReport->PreviewOptions().OutlineExpand) FOutline->expandAll();
  UpdateSidePanels();
}

void TvqxPreview::OutlineItemClicked(QTreeWidgetItem* item) {
  if (!item) return;
  // The outline counts pages from 0, SetPosition from 1.
  SetPosition(item->data(0, Qt::UserRole).toInt() + 1, item->data(0, Qt::UserRole + 1).toInt());
}

// ---- search -----------------------------------------------------------------------------------

void TvqxPreview::BuildFindBar() {
  FFindBar = new QFrame(this);
  FFindBar->setObjectName("PreviewFindBar");
  auto* row = new QHBoxLayout(FFindBar);
  row->setContentsMargins(6, 3, 6, 3);
  FFindText = new QLineEdit(FFindBar);
  FFindText->setPlaceholderText(PreviewText("pvFind"));
  FFindText->setClearButtonEnabled(true);
  FFindText->setMinimumWidth(220);
  FFindCase = new QCheckBox(PreviewText("pvCaseSensitive"), FFindBar);
  const auto button = [this](const char* icon, const char* hint) {
    auto* b = new QToolButton(FFindBar);
    b->setIcon(vqxIcon(icon));
    b->setToolTip(PreviewText(hint));
    b->setAutoRaise(true);
    return b;
  };
  QToolButton* previous = button("prior", "pvFindPrevious");
  QToolButton* next = button("next", "pvFindNext");
  QToolButton* stop = button("close", "pvStopFind");
  FStopButton = stop;
  FFindStatus = new QLabel(FFindBar);
  row->addWidget(FFindText);
  row->addWidget(previous);
  row->addWidget(next);
  row->addWidget(FFindCase);
  row->addWidget(FFindStatus, 1);
  row->addWidget(stop);
  connect(FFindText, &QLineEdit::returnPressed, this, [this] { FindFromBar(true); });
  connect(next, &QToolButton::clicked, this, [this] { FindFromBar(true); });
  connect(previous, &QToolButton::clicked, this, [this] { FindFromBar(false); });
  // Stops a search in progress; else closes the bar.
  connect(stop, &QToolButton::clicked, this, [this] {
    if (FSearching) StopFind();
    else FFindBar->hide();
  });
  FFindBar->hide();
}

void TvqxPreview::Find() {
  // Browsing is enough here, so finished pages can be searched while the report is still being
  // prepared.
  if (!BrowseEnabled()) return;
  FFindBar->show();
  if (FFindText->text().isEmpty()) FFindText->setText(ToQString(FSearch.Text()));
  FFindText->setFocus();
  FFindText->selectAll();
}

bool TvqxPreview::FindFromBar(bool forward) {
  const std::string text = FromQString(FFindText->text());
  if (FSearching || text.empty() || !FPreviewPages) return false;
  // The same text and case go on from the last hit; a change of either, or a search reset by
  // ShowTab or LoadFromFile, starts anew at the current page.
  if (!FSearch.Active() || text != FSearch.Text() || FFindCase->isChecked() != FSearch.CaseSensitive()) {
    FSearch.Start(text, FFindCase->isChecked(), FPageNo - 1);
    FAllowF3 = true;
  }
  return forward ? FindNext() : FindPrevious();
}

bool TvqxPreview::FindText(const std::string& text, bool caseSensitive, bool fromBeginning) {
  if (!FPreviewPages || text.empty()) return false;
  FSearch.Start(text, caseSensitive, fromBeginning ? 0 : FPageNo - 1);
  FAllowF3 = true;
  return FindNext();
}

bool TvqxPreview::FindNext() {
  if (!FPreviewPages || !FSearch.Active()) return false;
  return RunSearch([this] { return FSearch.FindNext(*FPreviewPages, FinishedPageCount()); });
}

bool TvqxPreview::FindPrevious() {
  if (!FPreviewPages || !FSearch.Active()) return false;
  return RunSearch([this] { return FSearch.FindPrevious(*FPreviewPages, FinishedPageCount()); });
}

bool TvqxPreview::RunSearch(const std::function<TvqxSearchHit()>& search) {
  // ProcessMessages below lets the user press the find buttons while a search runs. A second
  // search inside the first would overwrite its state, so it is refused.
  if (FSearching) return false;
  FSearching = true;
  FStopFind = false;
  const int count = FinishedPageCount();
  // The window stays live while a long search goes on: it shows where it is and can stop it.
  FSearch.OnPage = [this, count](int page) {
    if (OnSearchPage) OnSearchPage(page);
    // The status is refreshed and waiting events are handled at the page indexes 0, 10, 20 and so
    // on, with the bar open. Between them the search runs without pause, so a stop request takes
    // effect after at most ten pages.
    if (FFindBar->isVisible() && page % 10 == 0) {
      FFindStatus->setText(PreviewText("pvSearching", page + 1, count));
      GetUiService().ProcessMessages();
    }
    return !FStopFind;
  };
  TvqxSearchHit hit;
  try {
    hit = search();
  } catch (const std::exception& e) {
    // After an error the hit stays as it was built by default, and the code below treats it like
    // any other result.
    GetUiService().MessageDlg(e.what(), mtError, {mbOK});
  }
  // The callback belongs to this run and its page count, so it is taken off again.
  FSearch.OnPage = nullptr;
  FSearching = false;
  FFindStatus->clear();
  // A stopped search returns before ShowHit, so the mark of an earlier hit stays where it is.
  if (FSearch.Cancelled()) {
    FFindStatus->setText(PreviewText("pvFindStopped"));
    return false;
  }
  ShowHit(hit);
  if (!hit.Found()) ShowNotFound();
  return hit.Found();
}

void TvqxPreview::ShowNotFound() {
  // With the bar open it says so there; no box stops the user.
  if (FFindBar->isVisible()) FFindStatus->setText(PreviewText("pvNotFound"));
  else GetUiService().MessageDlg(vqxPreviewText("pvNotFound"), mtInformation, {mbOK});
}

void TvqxPreview::keyPressEvent(QKeyEvent* event) {
  // Esc in the find bar stops the search or closes the bar, not the window.
  if (event->key() == Qt::Key_Escape && FFindBar->isVisible()) {
    if (FSearching) StopFind();
    else FFindBar->hide();
    FWorkspace->setFocus();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TvqxPreview::ShowHit(const TvqxSearchHit& hit) {
  // Set before the test, so a search without a result also replaces the old mark.
  FWorkspace->SetHit(hit.Page, hit.Rect);
  if (!hit.Found()) return;
  if (hit.Page + 1 != FPageNo) SetPageNo(hit.Page + 1);
  // Scroll only as far as needed to show the hit with a margin around it.
  const TvqxPageRect page = FWorkspace->PageBounds(hit.Page);
  // The hit's rectangle is in report units relative to its page; with the zoom and the page's
  // place it becomes pixels of the scrollable area.
  const QRect r(page.Left + Pixels(hit.Rect.Left * FZoom), page.Top + Pixels(hit.Rect.Top * FZoom),
                Pixels(hit.Rect.Width() * FZoom), Pixels(hit.Rect.Height() * FZoom));
  const QPoint o = FWorkspace->Offset();
  const QSize view = FWorkspace->viewport()->size();
  // Starts from the present offset, so a hit already in view moves nothing. With the view at 800
  // and 600 high, a hit from 1500 to 1519 passes the lower edge at 1400, and y becomes 1519 + 20 -
  // 600 = 939.
  int x = o.x(), y = o.y();
  if (r.left() - kHitMargin < x) x = r.left() - kHitMargin;
  else if (r.right() + kHitMargin > x + view.width()) x = r.right() + kHitMargin - view.width();
  if (r.top() - kHitMargin < y) y = r.top() - kHitMargin;
  else if (r.bottom() + kHitMargin > y + view.height()) y = r.bottom() + kHitMargin - view.height();
  FNavigating = true;
  FWorkspace->ScrollTo(x, y);
  FNavigating = false;
}

// ---- printing, exporting, files ---------------------------------------------------------------

bool TvqxPreview::Print() {
  TvqxPreviewPages* store = Store();
  if (!CommandsEnabled() || !store) return false;
  store->SetCurPreviewPage(FPageNo);
  // While the store prints, the lock keeps UpdatePages from laying the pages out again.
  Lock();
  const bool printed = store->Print();
  Unlock();
  return printed;
}

bool TvqxPreview::Export(TvqxExportFilter& filter, const std::string& fileName) {
  TvqxPreviewPages* store = Store();
  // Allowed while the report runs, unlike printing. With the fifth page being filled the range is
  // "1-4"; for a complete report it is empty.
  if (!BrowseEnabled() || !store) return false;
  store->SetCurPreviewPage(FPageNo);
  filter.SetFileName(fileName);
  // While the report is built, the pages finished so far.
  const std::string pages = FRunning ? "1-" + std::to_string(FinishedPageCount()) : std::string();
  Lock();
  const bool done = store->Export(filter, pages);
  Unlock();
  return done;
}

void TvqxPreview::SaveToFile() {
  if (!CommandsEnabled()) return;
  const QString name = QFileDialog::getSaveFileName(this, {}, {}, PreparedReportFilter());
  if (name.isEmpty()) return;
  QString file = name;
  // A name typed without an extension gets one: "sales" becomes "sales.vp3", while "sales.old"
  // stays as typed.
  if (QFileInfo(file).suffix().isEmpty()) file += ".vp3";
  SaveToFile(FromQString(file));
}

bool TvqxPreview::SaveToFile(const std::string& fileName) {
  if (!CommandsEnabled()) return false;
  try {
    FPreviewPages->SaveToFile(fileName);
    return true;
  } catch (const std::exception& e) {
    GetUiService().MessageDlg(e.what(), mtError, {mbOK});
    return false;
  }
}

void TvqxPreview::LoadFromFile() {
  if (FRunning || !FPreviewPages) return;
  const QString name = QFileDialog::getOpenFileName(this, {}, {}, PreparedReportFilter());
  if (!name.isEmpty()) LoadFromFile(FromQString(name));
}

bool TvqxPreview::LoadFromFile(const std::string& fileName) {
  if (FRunning || !FPreviewPages) return false;
  emit ProgressText(PreviewText("pvLoading"));
  bool loaded = false;
  // Before loading, while the open edit and the selection still belong to the pages about to be
  // replaced.
  StoreChanged();
  try {
    loaded = FPreviewPages->LoadFromFile(fileName, true);
  } catch (const std::exception& e) {
    // A failed load may have left part of the file behind. After Clear the steps below show an
    // empty preview instead of half a report.
    FPreviewPages->Clear();
    GetUiService().MessageDlg(e.what(), mtError, {mbOK});
  }
  emit ProgressText({});
  FSearch = TvqxPreviewSearch();
  FWorkspace->SetHit(-1, {});
  FPageNo = 1;
  UpdatePages();
  UpdateOutline();
  SetPageNo(1);
  return loaded;
}

// ---- editing ----------------------------------------------------------------------------------

void TvqxPreview::Edit() {
  if (!CommandsEnabled() || !FReport->PreviewOptions().AllowEdit) return;
  Store()->SetCurPreviewPage(FPageNo);
  if (FReport->DesignPreviewPage()) {
    StoreChanged();
    UpdatePages();
  }
}

void TvqxPreview::EditTemplate() {
  if (!CommandsEnabled() || !FReport->PreviewOptions().AllowEdit) return;
  FReport->DesignReport(true, false);
}

void TvqxPreview::AddPage() {
  if (!CommandsEnabled() || !FReport->PreviewOptions().AllowEdit) return;
  FPreviewPages->AddEmptyPage(FPageNo - 1);
  StoreChanged();
  UpdatePages();
  SetPageNo(FPageNo);
}

void TvqxPreview::DeletePage() {
  // The last remaining page cannot be deleted.
  if (!CommandsEnabled() || !FReport->PreviewOptions().AllowEdit || PageCount() < 2) return;
  FPreviewPages->DeletePage(FPageNo - 1);
  StoreChanged();
  UpdatePages();
  // Deleting the fifth of 5 pages moves to page 4; otherwise the number stays and shows the page
  // that followed.
  SetPageNo(std::min(FPageNo, PageCount()));
}

void TvqxPreview::PageSetupDlg() {
  if (!CommandsEnabled()) return;
  TvqxReportPage* page = FPreviewPages->GetPage(FPageNo - 1);
  if (!page) return;
  TvqxPageSettingsForm form(*page, this);
  if (form.exec() != QDialog::Accepted) return;
  // For all pages the settings go into the report's own pages and the report is prepared again, so
  // the content flows to the new size. For one page only the prepared page changes, below.
  if (form.ApplyToAll()) {
    for (size_t i = 0; i < FReport->PagesCount(); ++i)
      if (auto* reportPage = dynamic_cast<TvqxReportPage*>(FReport->Pages(i))) form.ApplyTo(*reportPage);
    FReport->PrepareReport(true);
    UpdatePages();
    UpdateOutline();
    SetPageNo(std::min(FPageNo, PageCount()));
    return;
  }
  // The dialog's values go into a full copy, which is then handed to the store in place of editing
  // its page directly.
  TvqxReportPage copy(nullptr);
  copy.AssignAll(*page);
  form.ApplyTo(copy);
  FPreviewPages->ModifyPage(FPageNo - 1, &copy);
  StoreChanged();
  UpdatePages();
  SetPageNo(FPageNo);
}

// Prepares the shown report or detail page again while the user keeps the place. Page, zoom and
// scroll offset are noted first and restored at the end. FRefreshing tells the preparing callbacks
// to leave layout, outline and drill state alone.
void TvqxPreview::RefreshReport() {
  if (!FReport || FRunning) return;
  const QPoint offset = FWorkspace->Offset();
  const int page = FPageNo;
  const double zoom = FZoom;
  const TvqxZoomMode mode = FZoomMode;
  const std::string detailPage = FCurrentTab >= 0 ? Tab(FCurrentTab).DetailPage : std::string();
  Lock();
  FRefreshing = true;
  StoreChanged();
  if (!detailPage.empty()) {
    TvqxPreviewTab& tab = *FTabItems[static_cast<size_t>(FCurrentTab)];
    PrepareDetailPage(tab);
    // PrepareDetailPage sets the tab's pages anew, so the preview and both workspaces have to take
    // the pointer again.
    FPreviewPages = tab.Pages;
    FWorkspace->SetPreviewPages(FPreviewPages);
    FThumbnail->SetPreviewPages(FPreviewPages);
  } else {
    FReport->PrepareReport(true);
  }
  FRefreshing = false;
  // Has to come before UpdatePages, which returns at once while locked.
  Unlock();
  FZoom = zoom;
  FZoomMode = mode;
  UpdatePages();
  UpdateOutline();
  SetPageNo(std::min(page, PageCount()));
  // The old offset makes sense only if the page still exists; with fewer pages the view stays at
  // the last page, where SetPageNo put it.
  if (page <= PageCount()) FWorkspace->ScrollTo(offset.x(), offset.y());
}

bool TvqxPreview::HasDrillDown() const {
  if (!FReport) return false;
  for (TvqxComponent* c : FReport->AllObjects())
    if (auto* header = dynamic_cast<TvqxGroupHeader*>(c); header && header->DrillDown()) return true;
  return false;
}

void TvqxPreview::SetAllDrillDown(bool expanded) {
  if (!CommandsEnabled()) return;
  // Opening a group prints the groups inside it, so this goes on round by round; the depth of
  // nested groups bounds the rounds.
  constexpr int kMaxRounds = 64;
  for (int round = 0; round < kMaxRounds; ++round) {
    bool changed = false;
    StringList& state = FReport->DrillState();
    for (int i = 0; i < PageCount(); ++i) {
      TvqxReportPage* page = FPreviewPages->GetPage(i);
      if (!page) continue;
      for (TvqxComponent* c : page->AllObjects()) {
        auto* header = dynamic_cast<TvqxGroupHeader*>(c);
        if (!header || !header->DrillDown() || header->DrillName().empty()) continue;
        const std::ptrdiff_t at = state.IndexOf(header->DrillName());
        // The state lists the groups toggled away from their default, so a group is open when
        // "listed" and ExpandDrillDown differ. A group closed by default and not listed is closed;
        // to open it, its name is added. One open by default and listed is closed too, and there
        // the name is removed.
        if (((at >= 0) != header->ExpandDrillDown()) == expanded) continue;
        if (at >= 0) state.Delete(static_cast<size_t>(at));
        else state.Add(header->DrillName());
        changed = true;
      }
    }
    // A round that toggles nothing means the wanted state is reached at each level, and the report
    // is not prepared again.
    if (!changed) return;
    RefreshReport();
  }
}

// ---- hyperlinks and the mouse -----------------------------------------------------------------

void TvqxPreview::WorkspaceMouse(TvqxPreviewWorkspace& workspace, int pageIndex, int x, int y, int pageLeft,
                                 int pageTop, int button, int shift, TvqxMouseEventKind kind,
                                 const QPoint& globalPos) {
  // The thumbnails do not react to objects, and neither does a report still being prepared.
  if (&workspace != FWorkspace || FRunning || !FReport || !FPreviewPages) return;
  TvqxPreviewPages* store = Store();
  if (!store) return;
  const TvqxMouseAnswer answer =
      store->ObjectOver(pageIndex, x, y, button, shift, FZoom, pageLeft, pageTop, kind, FUseReportHints);
  // An Alt click tries the in-place editors first. If one takes it, the rest of the answer is
  // dropped, so editing an object does not follow its link as well.
  if (kind == meUp && button == kMouseLeft && (shift & kShiftAlt) && answer.View &&
      EditInPlace(pageIndex, *answer.View, pageLeft, pageTop))
    return;
  FWorkspace->viewport()->setCursor(vqxCursorShape(answer.Cursor));
  if (kind == meMove) {
    emit StatusText(ToQString(answer.Status));
    // The hint moves down by the fixed height of the tab bar when that is shown.
    const QPoint at = globalPos + QPoint(0, FTabs->isVisible() ? 22 : 0);
    if (answer.Hint.empty()) QToolTip::hideText();
    else QToolTip::showText(at, ToQString(answer.Hint), FWorkspace);
  }
  if (answer.Refresh || answer.Modified) FWorkspace->viewport()->update();
  if (kind == meDown && (shift & kShiftShift) && answer.View && Buttons().Contains(pbSelection))
    ToggleSelected(pageIndex, *answer.View);
  // RefreshReport builds the pages again, after which the view in the answer may be gone, so
  // nothing more is done with it.
  if (answer.DrillToggled) {
    RefreshReport();
    return;
  }
  if (answer.Follow) FollowLink(answer.Link);
}

void TvqxPreview::MouseOutsidePages(TvqxPreviewWorkspace& workspace) {
  if (&workspace != FWorkspace) return;
  FWorkspace->viewport()->unsetCursor();
  emit StatusText({});
  if (TvqxPreviewPages* store = Store(); !FRunning && store && store->Mouse().Leave(*store, store->Report()))
    FWorkspace->viewport()->update();
}

// ---- selection --------------------------------------------------------------------------------

namespace {
// The views of a page in the order of its objects, with their place in that order.
template <class F>
void ForEachView(TvqxReportPage& page, F&& f) {
  // Counts objects that are not views too, so the ordinal is an index into AllObjects().
  // SelectedRects, SelectedOn and CopySelection use it that way.
  int ordinal = 0;
  for (TvqxComponent* c : page.AllObjects()) {
    if (auto* view = dynamic_cast<TvqxView*>(c)) f(*view, ordinal);
    ++ordinal;
  }
}

// The object's place on the paper in report units, without zoom: its position counts from inside
// the margins, so the left and top margins are added.
RectD PaperRect(const TvqxReportPage& page, const TvqxComponent& c) {
  const double x = page.LeftMargin() * vq01cm + c.AbsLeft(), y = page.TopMargin() * vq01cm + c.AbsTop();
  return {x, y, x + c.Width(), y + c.Height()};
}
}  // namespace

bool TvqxPreview::EditInPlace(int pageIndex, TvqxView& view, int pageLeft, int pageTop) {
  if (!CommandsEnabled() || !FReport->PreviewOptions().AllowEdit) return false;
  const TvqxReportPage* page = dynamic_cast<const TvqxReportPage*>(view.Page());
  if (!page) return false;
  TvqxInPlaceContext k;
  k.Host = FInPlaceHost.get();
  // The margin is scaled by the zoom, but the page's corner is already in pixels and is not.
  k.OffsetX = pageLeft + page->LeftMargin() * vq01cm * FZoom;
  k.OffsetY = pageTop + page->TopMargin() * vq01cm * FZoom;
  k.Scale = FZoom;
  k.DevicePPI = FWorkspace->logicalDpiX();
  k.Alt = true;
  k.Mode = evPreview;
  // The earlier edit is committed before FInPlacePage changes, since its commit can reach
  // InPlaceChanged, which repaints the page named there. In the other order the wrong page would
  // be repainted.
  FInPlaceHost->FinishText(true);
  FInPlacePage = pageIndex;
  return FInPlaceEditors->MouseUp(view, 0, 0, k);
}

// Tells the store that the object changed, then repaints the page EditInPlace noted.
void TvqxPreview::InPlaceChanged(TvqxComponent& object) {
  if (TvqxPreviewPages* store = Store()) store->ModifyObject(&object);
  RepaintPage(FInPlacePage);
}

// To be called whenever pages are exchanged, added, removed or prepared again. A selection entry
// is a page index and an ordinal: after the third page is deleted, an entry {2, 5} would point at
// an object of the page that moved up.
void TvqxPreview::StoreChanged() {
  // An edit open on a page of the old store has nothing left to write to.
  if (FInPlaceHost) FInPlaceHost->FinishText(false);
  // Both remember objects by their place on a page, which means nothing in other pages.
  if (TvqxPreviewPages* store = Store()) store->Mouse().Forget();
  FSelection.clear();
}

void TvqxPreview::ClearSelection() {
  FSelection.clear();
  FWorkspace->viewport()->update();
}

void TvqxPreview::ToggleSelected(int pageIndex, const TvqxView& view) {
  TvqxReportPage* page = FPreviewPages ? FPreviewPages->GetPage(pageIndex) : nullptr;
  if (!page) return;
  ForEachView(*page, [&](TvqxView& v, int ordinal) {
    // The view is recognised by its address, but what is stored is its ordinal, which needs no
    // pointer into the page.
    if (&v != &view) return;
    const TvqxSelected item{pageIndex, ordinal};
    const auto at = std::find(FSelection.begin(), FSelection.end(), item);
    if (at == FSelection.end()) FSelection.push_back(item);
    else FSelection.erase(at);
  });
  FWorkspace->viewport()->update();
}

// Adds to the selection and takes nothing out. A view has to lie wholly inside the band: with a
// band from 0 to 100, one from 90 to 110 is left out.
void TvqxPreview::SelectInRect(int pageIndex, const RectD& band) {
  TvqxReportPage* page = FPreviewPages ? FPreviewPages->GetPage(pageIndex) : nullptr;
  if (!page) return;
  ForEachView(*page, [&](TvqxView& v, int ordinal) {
    // Bands hold the views; they are not picked themselves.
    if (dynamic_cast<TvqxBand*>(&v)) return;
    const RectD r = PaperRect(*page, v);
    const TvqxSelected item{pageIndex, ordinal};
    if (r.Left >= band.Left && r.Top >= band.Top && r.Right <= band.Right && r.Bottom <= band.Bottom &&
        std::find(FSelection.begin(), FSelection.end(), item) == FSelection.end())
      FSelection.push_back(item);
  });
  FWorkspace->viewport()->update();
}

std::vector<RectD> TvqxPreview::SelectedRects(int pageIndex) const {
  std::vector<RectD> rects;
  // Pages without a selected object are answered before GetPage is called, so they need not be
  // fetched.
  if (!FPreviewPages || std::none_of(FSelection.begin(), FSelection.end(), [&](const TvqxSelected& s) { return s.Page == pageIndex; }))
    return rects;
  TvqxReportPage* page = FPreviewPages->GetPage(pageIndex);
  if (!page) return rects;
  const std::vector<TvqxComponent*> all = page->AllObjects();
  // The ordinal is checked against the page's present objects, since the selection holds no
  // pointer that would tell whether the object still exists.
  for (const TvqxSelected& s : FSelection)
    if (s.Page == pageIndex && s.Ordinal < static_cast<int>(all.size()))
      rects.push_back(PaperRect(*page, *all[static_cast<size_t>(s.Ordinal)]));
  return rects;
}

namespace {
// The objects of `page` the selection names there, in selection order.
std::vector<TvqxComponent*> SelectedOn(TvqxReportPage& page, int index,
                                       const std::vector<TvqxPreview::TvqxSelected>& selection) {
  std::vector<TvqxComponent*> objects;
  const std::vector<TvqxComponent*> all = page.AllObjects();
  for (const TvqxPreview::TvqxSelected& s : selection)
    if (s.Page == index && s.Ordinal < static_cast<int>(all.size())) objects.push_back(all[static_cast<size_t>(s.Ordinal)]);
  return objects;
}
}  // namespace

void TvqxPreview::PasteSelection() {
  TvqxPreviewPages* store = Store();
  if (FSelection.empty() || !store || !CommandsEnabled() || !FReport->PreviewOptions().AllowEdit) return;
  const std::string text = GetClipboardText();
  std::vector<int> pages;
  // Each page once, in the order it first appears in the selection: pages 2, 0, 2 give 2, 0.
  for (const TvqxSelected& s : FSelection)
    if (std::find(pages.begin(), pages.end(), s.Page) == pages.end()) pages.push_back(s.Page);
  // Page by page, so that each page is in memory while its objects change.
  for (int index : pages) {
    TvqxReportPage* page = store->GetPage(index);
    if (!page) continue;
    const std::vector<TvqxComponent*> objects = SelectedOn(*page, index, FSelection);
    // A picture is tried only for a single object on the page, and the text is used when the
    // editor does not take it. The text starts from its beginning again on each page.
    const bool picture = objects.size() == 1 && ClipboardHasPicture() &&
                         FInPlaceEditors->PastePicture(*objects[0], GetClipboardPicture());
    if (!picture && !FInPlaceEditors->PasteContent(vqxReadingOrder(objects), text)) continue;
    // ModifyObject is called for the page's objects only after a paste succeeded; otherwise the
    // continue above leaves the page alone.
    for (TvqxComponent* c : objects) store->ModifyObject(c);
    RepaintPage(index);
  }
}

void TvqxPreview::CopySelection() {
  if (FSelection.empty() || !FPreviewPages) return;
  // A single object is offered as a picture first. If it has none, or the clipboard does not take
  // it, the text below is copied instead.
  if (FSelection.size() == 1)
    if (TvqxReportPage* page = FPreviewPages->GetPage(FSelection[0].Page)) {
      const std::vector<TvqxComponent*> one = SelectedOn(*page, FSelection[0].Page, FSelection);
      std::string bytes;
      if (!one.empty() && FInPlaceEditors->CopyPicture(*one[0], bytes) && SetClipboardPicture(bytes)) return;
    }
  std::string text;
  for (const TvqxSelected& s : FSelection) {
    TvqxReportPage* page = FPreviewPages->GetPage(s.Page);
    if (!page) continue;
    const std::vector<TvqxComponent*> all = page->AllObjects();
    if (s.Ordinal >= static_cast<int>(all.size())) continue;
    if (auto* view = dynamic_cast<TvqxView*>(all[static_cast<size_t>(s.Ordinal)])) {
      // Trailing line ends are cut and one is added, so each view ends in exactly one: "A\r\n" and
      // "B" become "A\nB\n". The lines follow the order of selection, not the place on the page.
      std::string line = view->GetComponentText();
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      text += line + "\n";
    }
  }
  SetClipboardText(text);
}

void TvqxPreview::FollowLink(const TvqxHyperlink& link) {
  switch (link.Kind) {
    case hkURL: {
      // fromUserInput completes what a report may hold as loose text. An absolute local path
      // becomes a file address, which OpenableUrl then turns down.
      const QUrl url = QUrl::fromUserInput(ToQString(link.Value));
      if (OpenableUrl(url)) QDesktopServices::openUrl(url);
      break;
    }
    case hkAnchor: {
      const TvqxPreviewPages* store = Store();
      const TvqxXMLItem* anchor = store ? store->FindAnchor(link.Value) : nullptr;
      if (!anchor) break;
      std::int32_t page = 0, top = 0;
      TryStrToInt(anchor->GetProp("page"), page);
      TryStrToInt(anchor->GetProp("top"), top);
      // Anchors store a 0-based page, hence the plus 1; a page number link below is already
      // 1-based and is used as it stands.
      SetPosition(page + 1, top);
      break;
    }
    case hkPageNumber: {
      std::int32_t page = 0;
      if (TryStrToInt(link.Value, page)) SetPageNo(page);
      break;
    }
    case hkDetailReport:
      OpenDetailReport(link);
      break;
    case hkDetailPage:
      OpenDetailPage(link);
      break;
    case hkCustom:
      break;
  }
}

namespace {

// `name` as a file inside `folder` once links and ".." are followed (an absolute name too, when
// it lies there), or empty when it leads anywhere else.
std::string FileInFolder(const std::string& folder, const std::string& name) {
  namespace fs = std::filesystem;
  fs::path given(name);
  std::error_code ec;
  if (given.is_absolute()) {
    // An absolute name is rewritten relative to the folder: with the folder /reports,
    // /reports/sub/a becomes sub/a. Both sides are made canonical first, so a folder reached
    // through a link still compares equal. An empty result means the two have no common root.
    given = fs::weakly_canonical(given, ec).lexically_relative(fs::weakly_canonical(fs::absolute(folder, ec), ec));
    if (ec || given.empty()) return {};
  }
  try {
    return TDataPathPolicy(folder).Resolve(given.string());
  } catch (const EVqxError&) {
    // A name the policy refuses arrives as an exception and turns into the empty answer, which the
    // caller reports as a file not found.
    return {};
  }
}

}  // namespace

std::string TvqxPreview::LinkFolder() const {
  const TvqxPreviewPages* store = Store();
  // A prepared report loaded from disk looks beside its own file; otherwise the template's folder
  // counts. FReport must be set, which OpenDetailReport checks before.
  const std::string& file = store && !store->FileName().empty() ? store->FileName() : FReport->FileName();
  return std::filesystem::path(file).parent_path().string();
}

void TvqxPreview::OpenDetailReport(const TvqxHyperlink& link) {
  // Tabs are found by the link's value, so following the same link again shows the tab already
  // open instead of preparing the report twice.
  if (SwitchToTab(link.Value) || !FReport) return;
  auto report = std::make_unique<TvqxReport>();
  // The detail report takes over the options and the loading handlers, so links inside it open
  // their own detail reports in the same way.
  report->SetPreviewOptions(FReport->PreviewOptions());
  report->SetEngineOptions(FReport->EngineOptions());
  report->Handlers().OnLoadTemplate = FReport->Handlers().OnLoadTemplate;
  report->Handlers().OnLoadDetailTemplate = FReport->Handlers().OnLoadDetailTemplate;
  if (const auto& load = FReport->Handlers().OnLoadDetailTemplate) {
    load(*report, link.DetailReport);
  } else {
    // The name comes from the file: only a template in the linking report's folder opens.
    const std::string file = FileInFolder(LinkFolder(), link.DetailReport);
    if (file.empty() || !report->LoadFromFile(file)) {
      GetUiService().MessageDlg(vqxPreviewText("pvFileNotFound", {link.DetailReport}), mtError, {mbOK});
      return;
    }
  }
  // Variables go in after the template is loaded and before the report is prepared, which uses
  // them.
  link.AssignVariables(report->Variables());
  if (!report->PrepareReport(true)) {
    GetUiService().MessageDlg(report->Errors().Text(), mtError, {mbOK});
    return;
  }
  // std::move is just a cast here: the pointer changes hands in the assignment, after NewTab has
  // read report.get(). From then on the tab owns the report; on the early returns above it is
  // destroyed with the local pointer.
  InsertTab(NewTab(report.get(), link.Value, link.TabCaption, {}), true).OwnedReport = std::move(report);
  ShowTab(TabCount() - 1);
}

bool TvqxPreview::PrepareDetailPage(TvqxPreviewTab& tab) {
  auto* page = dynamic_cast<TvqxPage*>(tab.Report->FindObject(tab.DetailPage));
  // The two exchanges belong together. After the first the report writes into the tab's store
  // while "own" holds the report's pages; the second puts them back and returns the filled store
  // to the tab. A return between them would leave the report with the wrong pages.
  if (!page) return false;
  // The page is prepared into the tab's own store; the report's pages stay as they are.
  std::unique_ptr<TvqxCustomPreviewPages> own = tab.Report->ExchangePreviewPages(std::move(tab.OwnedPages));
  // RefreshReport calls this with the flag already on and OpenDetailPage with it off, so the old
  // value is restored rather than simply cleared. While it is on, the preparing callbacks leave
  // the shown layout alone.
  const bool refreshing = FRefreshing;
  FRefreshing = true;
  const bool prepared = tab.Report->PreparePage(*page);
  FRefreshing = refreshing;
  tab.OwnedPages = tab.Report->ExchangePreviewPages(std::move(own));
  tab.Pages = tab.OwnedPages.get();
  return prepared;
}

void TvqxPreview::OpenDetailPage(const TvqxHyperlink& link) {
  if (SwitchToTab(link.Value) || !FReport) return;
  TvqxPreviewPagesFactory factory = vqxPreviewPagesFactory();
  // Checked before the tab and its store are made, so a link to an unknown page changes nothing.
  if (!factory || !dynamic_cast<TvqxPage*>(FReport->FindObject(link.DetailPage))) return;
  std::unique_ptr<TvqxPreviewTab> tab = NewTab(FReport, link.Value, link.TabCaption, link.DetailPage);
  tab->OwnedPages = factory(*FReport);
  // A detail page belongs to the same report, so its variables are set on FReport itself, unlike
  // those of a detail report.
  link.AssignVariables(FReport->Variables());
  // On failure the local tab goes, together with the store it owns, and the bar never shows it.
  if (!PrepareDetailPage(*tab)) return;
  InsertTab(std::move(tab), true);
  ShowTab(TabCount() - 1);
}

void TvqxPreview::ThumbnailClicked(int pageIndex) { SetPageNo(pageIndex + 1); }

void TvqxPreview::WorkspaceScrolled(TvqxPreviewWorkspace& workspace) {
  // Scrolls made by the preview itself are skipped, as their page is already set.
  if (&workspace != FWorkspace || FNavigating || PageCount() == 0) return;
  // The edit is kept before other pages are built and the edited one may leave the cache.
  FInPlaceHost->FinishText(true);
  const int page = workspace.PageAt(0) + 1;
  if (page == FPageNo) return;
  FPageNo = page;
  // The number is passed on directly: SetPageNo would scroll to the top of the page and fight the
  // user's own scrolling.
  FWorkspace->SetPageNo(page);
  FThumbnail->SetPageNo(page);
  AnnouncePage();
}

void TvqxPreview::WorkspaceResized(TvqxPreviewWorkspace& workspace) {
  // The message panel is built after the workspaces, so a resize can arrive before it exists.
  if (FMessagePanel && FMessagePanel->isVisible()) LayoutMessagePanel();
  if (&workspace != FWorkspace) {
    workspace.CalcBounds();
    return;
  }
  // In these two modes the zoom depends on the size of the window, so the pages are measured
  // again.
  if (FZoomMode == zmWholePage || FZoomMode == zmPageWidth) {
    const int page = FPageNo;
    UpdatePages();
    SetPageNo(page);
  } else {
    // Narrower or wider rows move the pages: the page in view stays in view.
    const int page = FPageNo;
    workspace.CalcBounds();
    if (PageCount() > 0 && workspace.PageAt(0) + 1 != page) GoToPage(page);
  }
}

// ---- keys -------------------------------------------------------------------------------------

bool TvqxPreview::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
  // True means the key was used here. A command the report does not offer still answers true, so
  // the key is not passed on to anything else.
  const bool ctrl = modifiers & Qt::ControlModifier;
  const TvqxPreviewButtons buttons = Buttons();
  QScrollBar* v = FWorkspace->verticalScrollBar();
  QScrollBar* h = FWorkspace->horizontalScrollBar();
  switch (key) {
    case Qt::Key_Up:
      v->setValue(v->value() - 8);
      return true;
    case Qt::Key_Down:
      v->setValue(v->value() + 8);
      return true;
    case Qt::Key_Left:
      h->setValue(h->value() - 8);
      return true;
    case Qt::Key_Right:
      h->setValue(h->value() + 8);
      return true;
    // A screen at a time; a page when a whole page fills the screen.
    case Qt::Key_PageUp:
      if (ctrl || FZoomMode == zmWholePage) Prior();
      else v->setValue(v->value() - v->pageStep());
      return true;
    case Qt::Key_PageDown:
      if (ctrl || FZoomMode == zmWholePage) Next();
      else v->setValue(v->value() + v->pageStep());
      return true;
    case Qt::Key_Home:
      First();
      return true;
    case Qt::Key_End:
      Last();
      return true;
    case Qt::Key_F3:
      if (buttons.Contains(pbFind) && FAllowF3) FindNext();
      return true;
    default:
      break;
  }
  if (!ctrl) return false;
  // Ctrl with a letter: the command, when the report's buttons offer it.
  struct CtrlKey {
    int Key;
    TvqxPreviewButton Button;
    // A lambda without captures converts to a plain function pointer, which lets the table below
    // be constexpr.
    void (*Run)(TvqxPreview&);
  };
  // Plus needs Shift on many keyboards, so the equal sign on the same key zooms in as well.
  static constexpr CtrlKey kCtrlKeys[] = {
      {Qt::Key_P, pbPrint, [](TvqxPreview& p) { p.Print(); }},
      {Qt::Key_S, pbSave, [](TvqxPreview& p) { p.SaveToFile(); }},
      {Qt::Key_F, pbFind, [](TvqxPreview& p) { p.Find(); }},
      {Qt::Key_O, pbLoad, [](TvqxPreview& p) { p.LoadFromFile(); }},
      {Qt::Key_C, pbCopy, [](TvqxPreview& p) { p.CopySelection(); }},
      {Qt::Key_V, pbPaste, [](TvqxPreview& p) { p.PasteSelection(); }},
      {Qt::Key_Plus, pbZoom, [](TvqxPreview& p) { p.ZoomIn(); }},
      {Qt::Key_Equal, pbZoom, [](TvqxPreview& p) { p.ZoomIn(); }},
      {Qt::Key_Minus, pbZoom, [](TvqxPreview& p) { p.ZoomOut(); }},
      {Qt::Key_0, pbZoom, [](TvqxPreview& p) { p.SetZoom(1); }},
  };
  for (const CtrlKey& k : kCtrlKeys) {
    if (k.Key != key) continue;
    if (buttons.Contains(k.Button)) k.Run(*this);
    return true;
  }
  return false;
}

// ---- tabs -------------------------------------------------------------------------------------

std::unique_ptr<TvqxPreviewTab> TvqxPreview::NewTab(TvqxReport* report, const std::string& name,
                                                   const std::string& caption, const std::string& detailPage) {
  auto tab = std::make_unique<TvqxPreviewTab>();
  tab->Report = report;
  // For a detail page this is a placeholder until PrepareDetailPage puts the tab's own store in.
  tab->Pages = report ? report->PreviewPages() : nullptr;
  tab->Name = name;
  tab->Caption = caption.empty() ? name : caption;
  tab->DetailPage = detailPage;
  return tab;
}

// Items and bar both grow at the end, so an index means the same tab in each. The returned
// reference stays valid when more tabs are added, because the vector holds pointers.
TvqxPreviewTab& TvqxPreview::InsertTab(std::unique_ptr<TvqxPreviewTab> tab, bool closable) {
  FTabItems.push_back(std::move(tab));
  // The first tab added makes QTabBar emit currentChanged. It is held back, since the caller
  // decides when ShowTab runs.
  const QSignalBlocker block(FTabs);
  const int index = FTabs->addTab(ToQString(FTabItems.back()->Caption));
  if (!closable) FTabs->setTabButton(index, QTabBar::RightSide, nullptr);
  FTabs->setVisible(TabCount() > 1);
  return *FTabItems.back();
}

void TvqxPreview::AddPreviewTab(TvqxReport* report, const std::string& name, const std::string& caption, bool closable,
                                const std::string& detailPage) {
  InsertTab(NewTab(report, name, caption, detailPage), closable);
}

template <class Match>
bool TvqxPreview::SwitchToTabWhere(Match match) {
  for (int i = 0; i < TabCount(); ++i)
    if (match(*FTabItems[static_cast<size_t>(i)])) {
      ShowTab(i);
      return true;
    }
  return false;
}

bool TvqxPreview::HasTab(const std::string& name) const {
  return std::any_of(FTabItems.begin(), FTabItems.end(), [&](const auto& t) { return t->Name == name; });
}

bool TvqxPreview::SwitchToTab(const std::string& name) {
  return SwitchToTabWhere([&](const TvqxPreviewTab& t) { return t.Name == name; });
}

bool TvqxPreview::SwitchToTab(const TvqxReport* report) {
  return SwitchToTabWhere([&](const TvqxPreviewTab& t) { return t.Report == report; });
}

void TvqxPreview::RemoveTab(int index) {
  if (index <= 0 || index >= TabCount()) return;  // the first tab is the report itself
  const bool current = index == FCurrentTab;
  {
    // Removing a tab can change the current one and signal it while FTabItems still holds the old
    // entry, when the indexes of bar and items disagree.
    const QSignalBlocker block(FTabs);
    FTabs->removeTab(index);
  }
  FTabItems.erase(FTabItems.begin() + index);
  // With tab 3 current, closing tab 1 makes it tab 2.
  if (FCurrentTab > index) --FCurrentTab;
  FTabs->setVisible(TabCount() > 1);
  // When the closed tab was the current one, FReport and FPreviewPages may point at what it owned,
  // so another tab has to be shown at once. Closing tab 2 of the tabs 0 to 2 shows tab 1;
  // otherwise the tab that moved into its place is shown.
  if (current) ShowTab(std::min(index, TabCount() - 1));
}

// Destroys the reports and stores the tabs own but leaves FReport and FPreviewPages as they were.
// Callers have to set them afterwards, as InitPreview does through ShowTab and Detach by hand.
void TvqxPreview::ClearAllTabs() {
  {
    const QSignalBlocker block(FTabs);
    while (FTabs->count() > 0) FTabs->removeTab(0);
  }
  FTabItems.clear();
  FCurrentTab = -1;
  FTabs->hide();
}

}  // namespace vqx
