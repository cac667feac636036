/*
 * Builds the preview window around the preview control: tool bar, zoom and page boxes, status bar
 * and export dialogs. One table of commands drives it: BuildTools turns its rows into actions,
 * ShowButtons decides which are visible from the report's options, and UpdateCommands decides
 * which are enabled from the preview's current state. User input goes down to the preview through
 * the actions and boxes, and its signals come back to refresh the boxes, labels and commands. Init
 * must attach a report before the visible buttons can follow its options. While a report is being
 * built, closing is put off until the build has stopped.
 */
#include "preview/vqxPreviewForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <vector>

#include "output/vqxExportFilter.h"
#include "preview/vqxIcons.h"
#include "preview/vqxPreview.h"
#include "platform/vqxQtPrivate.h"
#include "preview/vqxPreviewTexts.h"
#include "preview/vqxPreviewWorkspace.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace vqx {

namespace {

using C = TvqxPreviewCommand;

// A command: its caption's key, shortcut, tool bar group, what it does, and whether it works
// on the finished pages while the report is built.
struct CommandInfo {
  C Command;
  // Key handed to PreviewText for the caption.
  const char* Text;
  const char* Icon;
  // An empty string, not null, means no shortcut, since BuildTools reads the first character.
  const char* Shortcut;
  // Must stay below kGroups, as it indexes the array of shown groups in ShowButtons.
  int Group;
  // Null where one call on the form is not enough; BuildTools then has to connect the action
  // itself, as it does for Pdf.
  void (*Run)(TvqxPreviewForm& form);
  bool WhileBuilt = false;
};

TvqxPreview& P(TvqxPreviewForm& f) { return f.Preview(); }

// The order of the rows is the order on the tool bar, and a separator is put wherever the group
// differs from the row before. Groups 3 and 4 come up twice, so their rows are not all side by
// side. The lambdas capture nothing, which lets them be stored as plain function pointers.
constexpr CommandInfo kCommands[] = {
    {C::Print, "pvPrint", "print", "Ctrl+P", 0, [](TvqxPreviewForm& f) { P(f).Print(); }},
    {C::Open, "pvOpen", "open", "Ctrl+O", 0, [](TvqxPreviewForm& f) { P(f).LoadFromFile(); }},
    {C::Save, "pvSave", "save", "Ctrl+S", 0, [](TvqxPreviewForm& f) { P(f).SaveToFile(); }},
    {C::Pdf, "pvPdf", "pdf", "", 0, nullptr, true},
    {C::Find, "pvFind", "find", "Ctrl+F", 1, [](TvqxPreviewForm& f) { P(f).Find(); }, true},
    {C::ZoomIn, "pvZoomIn", "zoomin", "", 2, [](TvqxPreviewForm& f) { P(f).ZoomIn(); }, true},
    {C::ZoomOut, "pvZoomOut", "zoomout", "", 2, [](TvqxPreviewForm& f) { P(f).ZoomOut(); }, true},
    {C::FullScreen, "pvFullScreen", "fullscreen", "F11", 2, [](TvqxPreviewForm& f) { f.ToggleFullScreen(); }, true},
    {C::Outline, "pvOutline", "outline", "", 3, [](TvqxPreviewForm& f) { P(f).SetOutlineVisible(!P(f).OutlineVisible()); }, true},
    {C::Thumbnails, "pvThumbnails", "thumbnails", "", 3,
     [](TvqxPreviewForm& f) { P(f).SetThumbnailVisible(!P(f).ThumbnailVisible()); }, true},
    {C::PageSettings, "pvPageSettings", "pagesettings", "", 4, [](TvqxPreviewForm& f) { P(f).PageSetupDlg(); }},
    {C::EditPage, "pvEditPage", "editpage", "", 4, [](TvqxPreviewForm& f) { P(f).Edit(); }},
    {C::First, "pvFirst", "first", "", 5, [](TvqxPreviewForm& f) { P(f).First(); }, true},
    {C::Prior, "pvPrior", "prior", "", 5, [](TvqxPreviewForm& f) { P(f).Prior(); }, true},
    {C::Next, "pvNext", "next", "", 5, [](TvqxPreviewForm& f) { P(f).Next(); }, true},
    {C::Last, "pvLast", "last", "", 5, [](TvqxPreviewForm& f) { P(f).Last(); }, true},
    {C::HighlightEditable, "pvHighlight", "highlight", "", 4,
     [](TvqxPreviewForm& f) { P(f).SetHighlightEditable(!P(f).HighlightEditable()); }},
    {C::ExpandAll, "pvExpandAll", "expandall", "", 3, [](TvqxPreviewForm& f) { P(f).SetAllDrillDown(true); }},
    {C::CollapseAll, "pvCollapseAll", "collapseall", "", 3, [](TvqxPreviewForm& f) { P(f).SetAllDrillDown(false); }},
    {C::Close, "pvClose", "close", "", 6, [](TvqxPreviewForm& f) { f.close(); }},
};
// One more than the highest group number in the table; a new group needs this raised with it.
constexpr int kGroups = 7;

// The zoom box's fixed entries; the last two are the fitting modes.
const char* const kZoomItems[] = {"25%", "50%", "75%", "100%", "150%", "200%", "pvPageWidth", "pvWholePage"};
// Indexes into kZoomItems, which must move along when entries are added before the fitting modes.
constexpr int kPageWidthItem = 6, kWholePageItem = 7;

// Whether the report's buttons show the command (`filters`: the registered export filters).
bool Shown(C command, TvqxPreviewButtons b, const TvqxPreviewOptions& o, const std::vector<std::string>& filters) {
  switch (command) {
    case C::Print:
      return b.Contains(pbPrint);
    case C::Open:
      return b.Contains(pbLoad);
    case C::Save:
      // Either right shows the button, because its drop-down menu also holds the export filters.
      return b.Contains(pbSave) || b.Contains(pbExport);
    case C::Pdf:
      // Depends on the registered filters alone; the report's button set is not asked.
      for (const std::string& f : filters)
        if (f == "pdf") return true;
      return false;
    case C::Find:
      return b.Contains(pbFind);
    case C::ZoomIn:
    case C::ZoomOut:
      return b.Contains(pbZoom);
    case C::FullScreen:
      return b.Contains(pbZoom) && !b.Contains(pbNoFullScreen);
    case C::Outline:
    case C::Thumbnails:
      return b.Contains(pbOutline);
    case C::PageSettings:
      return b.Contains(pbPageSetup);
    case C::EditPage:
      return b.Contains(pbEdit);
    case C::First:
    case C::Prior:
    case C::Next:
    case C::Last:
      return b.Contains(pbNavigator);
    case C::HighlightEditable:
      // Needs both the button and the option that allows editing in the preview.
      return b.Contains(pbInplaceEdit) && o.AllowPreviewEdit;
    case C::ExpandAll:
    case C::CollapseAll:
      return false;  // shown by ShowButtons when the report has drill-down groups
    case C::Close:
      return !b.Contains(pbNoClose);
  }
  return true;
}

}  // namespace

// Lower-cases the filter name and uses it as the extension, except for text: "PDF" gives "pdf",
// "Text" gives "txt".
QString vqxExportExtension(const QString& filterName) {
  const QString name = filterName.toLower();
  return name == "text" ? "txt" : name;
}

// Suggests a file name from the report's file, else its name, else "report". Only the last suffix
// is dropped: "sales.q3.abc" with the filter "pdf" gives "sales.q3.pdf".
QString vqxExportFileName(const TvqxReport& report, const QString& filterName) {
  const QString file = ToQString(report.FileName());
  const QString base = file.isEmpty() ? ToQString(report.Name().empty() ? "report" : report.Name()) : QFileInfo(file).completeBaseName();
  return base + "." + vqxExportExtension(filterName);
}

// Creates the widgets first, then the tools, then the connections. The order matters: BuildTools
// places the zoom box, page box and page count on the tool bar, and the signal handlers use the
// actions it makes.
TvqxPreviewForm::TvqxPreviewForm(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(PreviewText("pvCaption"));
  FPreview = new TvqxPreview(this);
  FPreview->setObjectName("Preview");
  setCentralWidget(FPreview);
  FZoomBox = new QComboBox(this);
  FZoomBox->setObjectName("ZoomBox");
  FZoomBox->setEditable(true);
  for (const char* item : kZoomItems) FZoomBox->addItem(PreviewText(item));
  FPageBox = new QLineEdit(this);
  FPageBox->setObjectName("PageBox");
  FPageBox->setFixedWidth(48);
  FPageCount = new QLabel(this);
  FStatusPage = new QLabel(this);
  // Room for the longest page place, so that a growing count is never cut.
  FStatusPage->setMinimumWidth(FStatusPage->fontMetrics().horizontalAdvance(PreviewText("pvPageOf", 888888, 888888)));
  FStatusText = new QLabel(this);
  FStatusProgress = new QLabel(this);
  statusBar()->addWidget(FStatusPage);
  statusBar()->addWidget(FStatusText, 1);
  statusBar()->addPermanentWidget(FStatusProgress);
  BuildTools();
  // Fires only when the user picks an entry, so texts set by ZoomChanged do not come back here as
  // a new zoom. Typed values arrive through returnPressed below.
  connect(FZoomBox, &QComboBox::activated, this, [this](int index) { ApplyZoomText(FZoomBox->itemText(index)); });
  connect(FZoomBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { ApplyZoomText(FZoomBox->currentText()); });
  connect(FPageBox, &QLineEdit::returnPressed, this, [this] { ApplyPageText(FPageBox->text()); });
  connect(FPreview, &TvqxPreview::PageChanged, this, &TvqxPreviewForm::PageChanged);
  connect(FPreview, &TvqxPreview::ZoomChanged, this, &TvqxPreviewForm::ZoomChanged);
  connect(FPreview, &TvqxPreview::StatusText, FStatusText, &QLabel::setText);
  connect(FPreview, &TvqxPreview::ProgressText, FStatusProgress, &QLabel::setText);
  connect(FPreview, &TvqxPreview::RunningChanged, this, [this](bool running) {
    UpdateCommands();
    // Completes a close that closeEvent put off. The call is queued so that the window closes from
    // the event loop and not inside the preview's signal.
    if (!running && FCloseWhenStopped) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  });
  // The window a report opened goes with the report.
  connect(FPreview, &TvqxPreview::ReportGone, this, [this] {
    // Cleared before the queued close, so that neither UpdateCommands nor closeEvent touches the
    // dead report.
    FReport = nullptr;
    UpdateCommands();
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  });
  // No report is attached yet, so this leaves little more than Close enabled until Init runs.
  UpdateCommands();
  // A sensible size of its own: with no window manager nobody else chooses one.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Three quarters of the free width and seven eighths of its height, but at least 640 by 480:
    // an area of 1920 by 1040 gives 1440 by 910.
    resize(std::max(640, area.width() * 3 / 4), std::max(480, area.height() * 7 / 8));
    // Centres the window, and so must follow resize, since rect() has to hold the new size.
    move(area.center() - rect().center());
  }
}

TvqxPreviewForm::~TvqxPreviewForm() = default;

// Makes one action per table row and files it in FActions under its command's value, which is how
// Action finds it later. Runs once, from the constructor.
void TvqxPreviewForm::BuildTools() {
  QToolBar* tools = addToolBar(PreviewText("pvCaption"));
  tools->setObjectName("PreviewTools");
  tools->setMovable(false);
  int group = 0;
  for (const CommandInfo& info : kCommands) {
    if (info.Group != group) {
      // The name carries the group number so that ShowButtons can find the separator again. A
      // group that comes up twice has two separators of the same name.
      tools->addSeparator()->setObjectName(QString("Separator%1").arg(info.Group));
      group = info.Group;
    }
    auto* action = new QAction(vqxIcon(info.Icon), PreviewText(info.Text), this);
    action->setObjectName(QString("Command%1").arg(static_cast<int>(info.Command)));
    if (*info.Shortcut) {
      action->setShortcut(QKeySequence(info.Shortcut));
      action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // The function pointer is copied into the lambda, so the connection does not depend on the
    // loop variable.
    if (info.Run) connect(action, &QAction::triggered, this, [this, run = info.Run] { run(*this); });
    FActions[static_cast<size_t>(info.Command)] = action;
    tools->addAction(action);
    // The boxes follow the button just added. The returned actions are kept because a widget on a
    // tool bar is shown and hidden through its action, not by itself.
    if (info.Command == C::ZoomOut) FZoomBoxAction = tools->addWidget(FZoomBox);
    if (info.Command == C::Prior) {
      FPageBoxAction = tools->addWidget(FPageBox);
      FPageCountAction = tools->addWidget(FPageCount);
    }
  }
  Action(C::Pdf).setData("pdf");
  // Pdf has no Run in the table, as its work is the form's own Export with its file dialog.
  connect(&Action(C::Pdf), &QAction::triggered, this, [this] { Export("pdf"); });
  // The save button's menu offers the export filters.
  FSaveButton = qobject_cast<QToolButton*>(tools->widgetForAction(&Action(C::Save)));
  auto* menu = new QMenu(this);
  for (const std::string& name : vqxExportFilterNames()) {
    const QString filter = ToQString(name);
    menu->addAction(filter.toUpper(), this, [this, filter] { Export(filter); });
  }
  if (FSaveButton && !menu->isEmpty()) {
    FSaveButton->setMenu(menu);
    // A click on the button itself still saves; only the arrow beside it opens the menu.
    FSaveButton->setPopupMode(QToolButton::MenuButtonPopup);
  }
  // The shortcuts work wherever the focus is in the window.
  for (QAction* action : FActions) addAction(action);
}

// Attaches the report and takes over its zoom, title and window state. FReport and the preview
// must be set first, because ShowButtons and UpdateCommands read both.
void TvqxPreviewForm::Init(TvqxReport& report) {
  FReport = &report;
  FPreview->InitPreview(&report, report.PreviewPages());
  const TvqxPreviewOptions& options = report.PreviewOptions();
  // A fitting mode takes precedence over the fixed zoom, which counts only with zmDefault.
  if (options.ZoomMode != zmDefault) FPreview->SetZoomMode(options.ZoomMode);
  else FPreview->SetZoom(options.Zoom);
  const std::string& name = report.ReportOptions().Name;
  setWindowTitle(name.empty() ? PreviewText("pvCaption") : ToQString(name));
  if (options.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
  ShowButtons();
  UpdateCommands();
  FPreview->Workspace().setFocus();
}

// Sets visibility only; whether a visible command can be used is up to UpdateCommands. Along the
// way it notes which groups have something to show, for the separators at the end.
void TvqxPreviewForm::ShowButtons() {
  const TvqxPreviewButtons buttons = FPreview->Buttons();
  const TvqxPreviewOptions* options = FReport ? &FReport->PreviewOptions() : nullptr;
  static const TvqxPreviewOptions kDefaults;
  const std::vector<std::string> filters = vqxExportFilterNames();
  bool groupShown[kGroups] = {};
  for (const CommandInfo& info : kCommands) {
    // With no report attached, default options stand in.
    const bool shown = Shown(info.Command, buttons, options ? *options : kDefaults, filters);
    Action(info.Command).setVisible(shown);
    groupShown[info.Group] = groupShown[info.Group] || shown;
  }
  // Shown answers false for these two commands, so they are set here, after the loop, by what the
  // report contains.
  const bool drill = FPreview->HasDrillDown();
  Action(C::ExpandAll).setVisible(drill);
  Action(C::CollapseAll).setVisible(drill);
  groupShown[3] = groupShown[3] || drill;
  FZoomBoxAction->setVisible(buttons.Contains(pbZoom));
  groupShown[2] = groupShown[2] || buttons.Contains(pbZoom);
  FPageBoxAction->setVisible(buttons.Contains(pbNavigator));
  FPageCountAction->setVisible(buttons.Contains(pbNavigator));
  // A separator shows only between two groups that are shown.
  QToolBar* tools = findChild<QToolBar*>("PreviewTools");
  // Holds whether an earlier group is shown. With groups 0 and 2 shown and 1 hidden, separator 1
  // is hidden and separator 2 shown; with group 0 hidden too, neither is, so the bar never starts
  // with a separator.
  bool before = groupShown[0];
  for (int g = 1; g < kGroups; ++g) {
    for (QAction* a : tools->actions())
      if (a->isSeparator() && a->objectName() == QString("Separator%1").arg(g)) a->setVisible(before && groupShown[g]);
    before = before || groupShown[g];
  }
}

// Applies the table's general rule to every command, then corrects single ones. The corrections
// must come after the loop, which would overwrite them.
void TvqxPreviewForm::UpdateCommands() {
  const bool enabled = FPreview->CommandsEnabled();
  const bool browse = FPreview->BrowseEnabled();
  for (const CommandInfo& info : kCommands) Action(info.Command).setEnabled(enabled || (browse && info.WhileBuilt));
  Action(C::Close).setEnabled(true);
  // Needs a report but no pages, so a file can be loaded into an empty preview, though not during
  // a build.
  Action(C::Open).setEnabled(!FPreview->Running() && FReport);
  Action(C::EditPage).setEnabled(enabled && FReport && FReport->PreviewOptions().AllowEdit);
  Action(C::Outline).setEnabled(browse && FPreview->HasOutline());
  FZoomBox->setEnabled(browse);
  FPageBox->setEnabled(browse);
}

void TvqxPreviewForm::PageChanged(int pageNo, int pageCount) {
  // Page box and status bar say the same: the page and the pages laid out so far.
  FPageBox->setText(QString::number(pageNo));
  FPageCount->setText(PreviewText("pvOf", pageCount));
  FStatusPage->setText(PreviewText("pvPageOf", pageNo, pageCount));
  // The first page to arrive can turn browsing on, so the commands are worked out again with each
  // page change.
  UpdateCommands();
}

void TvqxPreviewForm::ZoomChanged(double zoom) {
  // A fitting mode shows its name; its zoom changes with the window.
  switch (FPreview->ZoomMode()) {
    case zmPageWidth:
      return FZoomBox->setEditText(PreviewText(kZoomItems[kPageWidthItem]));
    case zmWholePage:
      return FZoomBox->setEditText(PreviewText(kZoomItems[kWholePageItem]));
    default:
      // Rounded to whole percent for display only: a zoom of 1.256 shows as "126%" while the
      // preview keeps the exact value.
      FZoomBox->setEditText(QString::number(static_cast<int>(std::nearbyint(zoom * 100))) + "%");
  }
}

// Takes a picked entry or typed text. The fitting modes are recognised by their displayed caption,
// the same text the box was filled with. Anything else must be a number, with or without a percent
// sign and spaces: "150 %" becomes 150 and sets the zoom to 1.5.
void TvqxPreviewForm::ApplyZoomText(const QString& text) {
  if (text == PreviewText(kZoomItems[kPageWidthItem])) return FPreview->SetZoomMode(zmPageWidth);
  if (text == PreviewText(kZoomItems[kWholePageItem])) return FPreview->SetZoomMode(zmWholePage);
  QString number = text;
  number.remove('%').remove(' ');
  bool ok = false;
  const double percent = number.toDouble(&ok);
  if (ok) FPreview->SetZoom(percent / 100);
  // Writes the zoom in force back into the box, which also replaces text that was not a number.
  ZoomChanged(FPreview->Zoom());
}

void TvqxPreviewForm::ApplyPageText(const QString& text) {
  bool ok = false;
  const int page = text.trimmed().toInt(&ok);
  // Text that is no number asks for the current page again. The range is not checked here; the
  // number goes to the preview as typed.
  FPreview->SetPageNo(ok ? page : FPreview->PageNo());
}

// Full screen here is a maximized window without a frame, tool bar or status bar.
void TvqxPreviewForm::ToggleFullScreen() {
  FFullScreen = !FFullScreen;
  if (FFullScreen) {
    // Has to be read before showMaximized, or leaving full screen could not tell which state to go
    // back to.
    FWasMaximized = isMaximized();
    // Changing a window flag hides the window in Qt, so each branch must show it again afterwards.
    setWindowFlag(Qt::FramelessWindowHint, true);
    showMaximized();
  } else {
    setWindowFlag(Qt::FramelessWindowHint, false);
    if (FWasMaximized) showMaximized();
    else showNormal();
  }
  findChild<QToolBar*>("PreviewTools")->setVisible(!FFullScreen);
  statusBar()->setVisible(!FFullScreen);
}

void TvqxPreviewForm::Export(const QString& filterName) {
  std::unique_ptr<TvqxExportFilter> filter = vqxCreateExportFilter(FromQString(filterName));
  // Checked before any dialog opens. BrowseEnabled rather than CommandsEnabled lets the pages
  // finished so far be exported during a build.
  if (!filter || !FReport || !FPreview->BrowseEnabled()) return;
  // For this filter the user picks a folder, and its path is passed on in place of a file name.
  const bool folder = filterName == "png";
  if (folder) {
    const QString dir = QFileDialog::getExistingDirectory(this, PreviewText("pvExport"));
    if (!dir.isEmpty()) FPreview->Export(*filter, FromQString(dir));
    return;
  }
  const QString extension = vqxExportExtension(filterName);
  QString file = QFileDialog::getSaveFileName(this, PreviewText("pvExport"), vqxExportFileName(*FReport, filterName),
                                              filterName.toUpper() + " (*." + extension + ")");
  if (file.isEmpty()) return;
  // Adds the extension only when the name has none: "sales" becomes "sales.pdf", while "sales.v2"
  // stays as it is.
  if (QFileInfo(file).suffix().isEmpty()) file += "." + extension;
  FPreview->Export(*filter, FromQString(file));
}

void TvqxPreviewForm::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      // Escape undoes one thing at a time: it stops a running build, else leaves full screen, else
      // closes the window.
      if (FPreview->Running()) FPreview->Cancel();
      else if (FFullScreen) ToggleFullScreen();
      else close();
      return;
    case Qt::Key_F11:
      // A report that hides the full screen command also turns off this key, which is then
      // swallowed rather than passed on.
      if (Action(C::FullScreen).isVisible()) ToggleFullScreen();
      return;
    default:
      QMainWindow::keyPressEvent(event);
  }
}

void TvqxPreviewForm::closeEvent(QCloseEvent* event) {
  if (FPreview->Running()) {
    // Closing while the report is built stops it first; the window goes once it has stopped.
    FCloseWhenStopped = true;
    // The event is refused because the build still uses the preview. When RunningChanged reports
    // the end, the flag set above closes the window again, and that second call gets past this
    // branch.
    FPreview->Cancel();
    event->ignore();
    return;
  }
  // Called only when the close goes ahead, not for one put off above, and skipped when the report
  // has already gone.
  if (FReport && FReport->Handlers().OnClosePreview) FReport->Handlers().OnClosePreview(*FReport);
  QMainWindow::closeEvent(event);
}

}  // namespace vqx
