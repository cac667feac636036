/*
 * Builds the designer's main window around one session and serves as that session's view. The
 * constructor creates the widgets, then reads the preferences, then lets the session load the
 * report into them. Menu and shortcut commands go through RunCommand, which tries the window's own
 * commands before the core's; formatting buttons fill FToolState and go through ApplyToolButton by
 * number. The session answers through callbacks such as PagesReloaded, PageShown and
 * SelectionChanged, which bring tabs, trees, inspector and bars up to date. FUpdatingControls is
 * set while code changes the controls, so that their signals are not taken for the user's edits.
 */
#include "designer/vqxDesignerForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "base/vqxStream.h"
#include "designer/core/vqxBandClasses.h"
#include "designer/core/vqxDesignRegistry.h"
#include "designer/core/vqxDesignerStatus.h"
#include "designer/core/vqxDesignerTexts.h"
#include "designer/core/vqxEventCode.h"
#include "designer/vqxCodeEditor.h"
#include "designer/core/vqxWorkspaceModel.h"
#include "designer/vqxDesignPageView.h"
#include "designer/vqxDesignRuler.h"
#include "designer/vqxDesignTreeForms.h"
#include "preview/vqxIcons.h"
#include "designer/dialogs/vqxConnectionsForm.h"
#include "designer/dialogs/vqxDataSetDialogs.h"
#include "designer/dialogs/vqxEditorDialogs.h"
#include "designer/dialogs/vqxEvaluateForm.h"
#include "designer/dialogs/vqxNewItemsForm.h"
#include "designer/dialogs/vqxTabOrderForm.h"
#include "designer/vqxObjectDialogs.h"
#include "designer/vqxObjectProperties.h"
#include "designer/core/vqxPropertyEditors.h"
#include "platform/vqxFont.h"
#include "platform/vqxSettings.h"
#include "platform/vqxUiService.h"
#include "preview/vqxPageSettingsForm.h"
#include "report/data/vqxCustomQuery.h"
#include "report/vqxBand.h"
#include "report/vqxLineView.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxPictureView.h"
#include "report/vqxReport.h"
#include "output/vqxInPlaceEditors.h"
#include "report/vqxReportOptions.h"
#include "report/vqxShapeView.h"
#include "report/vqxStyles.h"

namespace vqx {
namespace {

using C = TvqxDesignerCommand;

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Text(std::string_view key) { return Q(vqxDesignerText(key)); }

// The icon of each command that has a tool button.
const char* CommandIcon(C c) {
  // Commands without an icon return null, and CreateActions then leaves the action as plain text.
  switch (c) {
    case C::NewItem:
    case C::NewReport:
      return "new";
    case C::NewPage:
      return "newpage";
    case C::NewDialog:
      return "newdialog";
    case C::Open:
      return "open";
    case C::Save:
    case C::SaveAs:
      return "save";
    case C::Preview:
      return "preview";
    case C::PageSettings:
      return "pagesettings";
    case C::DeletePage:
      return "deletepage";
    case C::Cut:
      return "cut";
    case C::Copy:
    case C::CopyContent:
      return "copy";
    case C::Paste:
      return "paste";
    case C::Undo:
      return "undo";
    case C::Redo:
      return "redo";
    case C::Group:
      return "group";
    case C::Ungroup:
      return "ungroup";
    case C::Find:
    case C::FindNext:
      return "zoom";
    case C::ReportData:
      return "data";
    case C::Variables:
      return "variable";
    case C::InspectorTB:
      return "class";
    case C::DataTreeTB:
      return "data";
    case C::ReportTreeTB:
      return "report";
    default:
      return nullptr;
  }
}

// The band menu: its captions in band-number order.
const char* const kBandCaptions[kvqxBandClassCount] = {
    "Report Title", "Report Summary", "Page Header", "Page Footer", "Header",        "Footer",
    "Master Data",  "Detail Data",    "Subdetail Data", "Data 4th level", "Data 5th level", "Data 6th level",
    "Group Header", "Group Footer",   "Child",       "Column Header", "Column Footer", "Overlay"};
// The vertical bands the submenu offers.
const int kVerticalBands[] = {4, 5, 6, 7, 8, 12, 13, 14};

// The scale box's handler compares with entries 6 and 7, the two fitted scales, by position; an
// entry inserted before them shifts that.
const char* const kScaleItems[] = {"25%", "50%", "75%", "100%", "150%", "200%", "Page width", "Whole page"};
const char* const kFontSizes[] = {"5",  "6",  "7",  "8",  "9",  "10", "11", "12", "14", "16",
                                  "18", "20", "22", "24", "26", "28", "36", "48", "72"};
// The widths are passed on as text, decimal comma included, just as if the user had typed them.
const char* const kFrameWidths[] = {"0,1", "0,5", "1", "1,5", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
const char* const kLanguages[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};

// Red goes into the lowest byte and blue into the third: red 255, green 128, blue 0 gives 255 +
// 128 * 256 = 33023.
TColor ToColor(const QColor& c) { return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16)); }

// The find and replace dialog: text, replacement, case.
bool AskSearch(QWidget* parent, TvqxSearchState& search, bool replace) {
  // Returns false on Cancel and leaves the search as it was. On OK the caller starts the search
  // itself.
  QDialog dialog(parent);
  dialog.setWindowTitle(replace ? Text("ReplaceCmd") : Text("FindCmd"));
  auto* form = new QFormLayout(&dialog);
  auto* text = new QLineEdit(Q(search.Text));
  auto* with = new QLineEdit(Q(search.Replacement));
  auto* matchCase = new QCheckBox(QObject::tr("Case sensitive"));
  matchCase->setChecked(search.CaseSensitive);
  form->addRow(QObject::tr("Text to find:"), text);
  if (replace) form->addRow(QObject::tr("Replace with:"), with);
  form->addRow(matchCase);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  dialog.resize(360, dialog.sizeHint().height());
  if (dialog.exec() != QDialog::Accepted) return false;
  // Starting from a fresh state drops whatever the previous search had left in the members not set
  // below.
  search = {};
  search.Text = text->text().toStdString();
  search.Replacement = with->text().toStdString();
  search.CaseSensitive = matchCase->isChecked();
  search.Replace = replace;
  return true;
}

}  // namespace

// The session is made before the body runs because the page view, the rulers and the inspector are
// each built with a reference to it.
TvqxDesignerForm::TvqxDesignerForm(TvqxReport& report, bool isPreviewDesigner, QWidget* parent)
    : QMainWindow(parent), FSession(std::make_unique<TvqxDesignSession>(report, isPreviewDesigner)) {
  setObjectName("TvqxDesignerForm");
  setWindowIcon(vqxIcon("report"));
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
  // From here on the session can call back into this window; the destructor takes the pointer away
  // again.
  FSession->SetView(this);
  FSession->SetExpressionEditor(
      [this](const std::string& start) { return TvqxExpressionEditor::Ask(FSession->Report(), start, this); });

  auto* centre = new QWidget(this);
  auto* layout = new QVBoxLayout(centre);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FTabs = new QTabBar(centre);
  FTabs->setObjectName("PageTabs");
  FTabs->setDocumentMode(true);
  FTabs->setDrawBase(true);
  FTabs->setExpanding(false);
  FCentral = new QStackedWidget(centre);
  auto* pageArea = new QWidget(FCentral);
  auto* pageGrid = new QGridLayout(pageArea);
  pageGrid->setContentsMargins(0, 0, 0, 0);
  pageGrid->setSpacing(0);
  FPageView = new TvqxDesignPageView(*FSession, pageArea);
  FPageView->setObjectName("Workspace");
  FRulers[0] = new TvqxDesignRuler(*FSession, *FPageView, false, pageArea);
  FRulers[1] = new TvqxDesignRuler(*FSession, *FPageView, true, pageArea);
  FRulerCorner = new QWidget(pageArea);
  // The corner fills the cell where the rulers' row and column meet, so it takes the width of the
  // vertical ruler and the height of the horizontal one.
  FRulerCorner->setFixedSize(FRulers[1]->sizeHint().width(), FRulers[0]->sizeHint().height());
  pageGrid->addWidget(FRulerCorner, 0, 0);
  pageGrid->addWidget(FRulers[0], 0, 1);
  pageGrid->addWidget(FRulers[1], 1, 0);
  pageGrid->addWidget(FPageView, 1, 1);
  auto* codePage = new QWidget(FCentral);
  auto* codeLayout = new QVBoxLayout(codePage);
  codeLayout->setContentsMargins(4, 4, 4, 0);
  FLanguageBox = new QComboBox(codePage);
  FLanguageBox->setObjectName("LanguageBox");
  for (const char* l : kLanguages) FLanguageBox->addItem(l);
  auto* languageRow = new QHBoxLayout;
  languageRow->addWidget(new QLabel(tr("Script language:"), codePage));
  languageRow->addWidget(FLanguageBox);
  languageRow->addStretch();
  codeLayout->addLayout(languageRow);
  FCode = new TvqxCodeEditor(codePage);
  FCode->setObjectName("CodeEditor");
  codeLayout->addWidget(FCode);
  // Evaluate the selected text (or an expression typed in the dialog) in the report.
  auto* evaluate = new QAction(tr("Evaluate..."), FCode);
  evaluate->setObjectName("EvaluateAction");
  evaluate->setShortcut(QKeySequence("Ctrl+F7"));
  // Limits Ctrl+F7 to the time the code editor has the focus.
  evaluate->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(evaluate, &QAction::triggered, this, [this] {
    // The report gets the text now in the editor first, so the dialog works with what is on the
    // screen and not with the script last handed over.
    FSession->Report().SetScriptText(CodeText());
    TvqxEvaluateForm(FSession->Report(), FCode->textCursor().selectedText(), this).exec();
  });
  FCode->addAction(evaluate);
  FCode->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FCode, &QWidget::customContextMenuRequested, this, [this, evaluate](const QPoint& at) {
    // Qt leaves the standard menu to its caller to delete. The evaluate action belongs to the
    // editor, so it outlives this menu and can be added to the next one.
    std::unique_ptr<QMenu> menu(FCode->createStandardContextMenu());
    menu->addSeparator();
    menu->addAction(evaluate);
    menu->exec(FCode->mapToGlobal(at));
  });
  // The order counts: PageShown switches to index 0 for a page and to index 1 for the code.
  FCentral->addWidget(pageArea);
  FCentral->addWidget(codePage);
  layout->addWidget(FTabs);
  layout->addWidget(FCentral, 1);
  setCentralWidget(centre);

  // The actions come first, since the menus, tool bars and docks after them look commands up
  // through Action().
  CreateActions();
  CreateMenus();
  CreateToolBars();
  CreatePalette();
  CreateDocks();
  CreateStatusBar();
  CreateContextMenus();

  // Rebuilding the tabs from code also emits this signal; without the flag the session would be
  // told to switch tabs in the middle of its own update. Qt sends -1 when no tab is left.
  connect(FTabs, &QTabBar::currentChanged, this, [this](int tab) {
    if (!FUpdatingControls && tab >= 0) FSession->ShowTab(tab);
  });
  // Once the view has no class left to insert, the Select button goes down again; while one is
  // still set, the palette button stays as it is.
  connect(FPageView, &TvqxDesignPageView::Inserted, this, [this] {
    if (FSelectTool && !FPageView->Insertion()) FSelectTool->setChecked(true);
  });
  connect(FPageView, &TvqxDesignPageView::ScaleRequested, this, &TvqxDesignerForm::SetScale);
  connect(FPageView, &TvqxDesignPageView::EditRequested, this, [this] { RunCommand(C::Edit); });
  connect(FPageView, &TvqxDesignPageView::PointerMoved, this, [this](double x, double y) {
    FRulers[0]->SetPointer(x);
    FRulers[1]->SetPointer(y);
    // The second status panel is shared. It follows the pointer while nothing but the page is
    // selected; with an object selected it keeps the position and size that UpdateStatus wrote.
    if (FSession->SelectedObjects().Count() <= 1 && FSession->SelectedObjects().Contains(FSession->Page()))
      FStatus[1]->setText(Q(vqxPairText(x, y, FSession->Units())));
  });
  // The rulers follow the page as it scrolls.
  for (QScrollBar* bar : {FPageView->horizontalScrollBar(), FPageView->verticalScrollBar()})
    connect(bar, &QScrollBar::valueChanged, this, [this] {
      FRulers[0]->update();
      FRulers[1]->update();
    });
  connect(FLanguageBox, &QComboBox::activated, this, &TvqxDesignerForm::LanguageChosen);
  // Qt emits this when the flag flips, not at each keystroke. The flag is therefore put back to
  // false at once, so that the next edit is reported too. Text set through SetCodeText is not
  // counted as a change, thanks to FUpdatingControls.
  connect(FCode, &QPlainTextEdit::modificationChanged, this, [this](bool changed) {
    if (changed && !FUpdatingControls) {
      FSession->SetModifiedBy(true, TvqxModifier::Window);
      FCode->document()->setModified(false);
    }
  });
  auto* toCode = new QShortcut(QKeySequence("Ctrl+E"), this);
  connect(toCode, &QShortcut::activated, this, [this] { FSession->ShowTab(0); });
  // Bound to the page view, so that the Delete key in the code editor or the inspector does not
  // reach this shortcut and remove objects.
  auto* del = new QShortcut(QKeySequence::Delete, FPageView);
  del->setContext(Qt::WidgetWithChildrenShortcut);
  connect(del, &QShortcut::activated, this, [this] { RunCommand(C::Delete); });

  // Preferences come before the report, so units, scale and grid are in place when pages first
  // appear. Loading comes last because the session's callbacks touch the tabs, trees, inspector
  // and style box, which must all exist.
  ReadPreferences();
  FSession->ReloadReport();

  // A sensible size: most of the screen, at most what a page at 100 % needs with the tools.
  const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                     : QRect(0, 0, 1440, 900);
  // On a 1440 by 900 area this gives 1296 by 810; on 1920 by 1080 the caps apply and give 1360 by
  // 900.
  resize(std::min(1360, screen.width() * 9 / 10), std::min(900, screen.height() * 9 / 10));
}

// The preferences are written while the docks, bars and page view are still there to be asked. The
// session then loses its view, so that it makes no calls into a window that is going away.
TvqxDesignerForm::~TvqxDesignerForm() {
  WritePreferences();
  FSession->SetView(nullptr);
}

// Indexes by the command's enum value. CreateActions appends in the order of
// vqxDesignerCommands(), so that table has to list the commands in enum order.
QAction* TvqxDesignerForm::Action(C command) const { return FActions.at(static_cast<size_t>(command)); }

// Looks the name up without adding it; an unknown name gives null.
QToolBar* TvqxDesignerForm::ToolBar(const QString& name) const {
  const auto it = FToolBars.find(name);
  return it == FToolBars.end() ? nullptr : it->second;
}

// ---- building the window ------------------------------------------------------------------------

void TvqxDesignerForm::CreateActions() {
  for (const TvqxDesignerCommandInfo& info : vqxDesignerCommands()) {
    auto* action = new QAction(Text(info.Name), this);
    // Name and shortcut are passed with their lengths, as a string view need not end in a zero
    // byte. The object name lets an action be found by its command's name.
    action->setObjectName(QString::fromUtf8(info.Name.data(), static_cast<int>(info.Name.size())));
    if (!info.Shortcut.empty())
      action->setShortcut(QKeySequence(QString::fromUtf8(info.Shortcut.data(), static_cast<int>(info.Shortcut.size()))));
    if (const char* icon = CommandIcon(info.Command)) action->setIcon(vqxIcon(icon));
    const C command = info.Command;
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    FActions.push_back(action);
  }
  // The classic second keys of the clipboard commands.
  Action(C::Paste)->setShortcuts({QKeySequence("Ctrl+V"), QKeySequence("Shift+Insert")});
  Action(C::Copy)->setShortcuts({QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Insert")});
  Action(C::Cut)->setShortcuts({QKeySequence("Ctrl+X"), QKeySequence("Shift+Delete")});
  for (C toggle : {C::ShowRulers, C::ShowGuides, C::StandardTB, C::TextTB, C::FrameTB, C::AlignTB, C::ExtraTB,
                   C::InspectorTB, C::DataTreeTB, C::ReportTreeTB}) {
    // Setting the check from code does not emit triggered, so no command runs here.
    // ReadPreferences later corrects rulers and guides, while bars and docks report their own
    // visibility.
    Action(toggle)->setCheckable(true);
    Action(toggle)->setChecked(true);
  }
}

// Menus, tool bars and context menus share one action per command, so enabling, checking or
// renaming it in one place shows everywhere it appears.
void TvqxDesignerForm::CreateMenus() {
  const auto add = [this](QMenu* menu, std::initializer_list<C> commands) {
    for (C c : commands) menu->addAction(Action(c));
  };
  QMenu* file = menuBar()->addMenu(tr("&File"));
  add(file, {C::NewItem, C::NewReport, C::NewPage, C::NewDialog});
  file->addSeparator();
  add(file, {C::Open, C::Save, C::SaveAs});
  file->addSeparator();
  add(file, {C::Preview, C::PageSettings});
  // CaptionChanged puts the recent files right behind this separator. The next separator, added
  // below, has to follow it directly, as it marks the place to insert before.
  FRecentSeparator = file->addSeparator();
  FRecentMenu = file;
  file->addSeparator();
  add(file, {C::Exit});

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  add(edit, {C::Undo, C::Redo});
  edit->addSeparator();
  add(edit, {C::Cut, C::Copy, C::CopyContent, C::Paste, C::Delete, C::DeletePage, C::SelectAll});
  edit->addSeparator();
  add(edit, {C::Group, C::Ungroup, C::Edit});
  edit->addSeparator();
  add(edit, {C::Find, C::Replace, C::FindNext});
  edit->addSeparator();
  add(edit, {C::BringToFront, C::SendToBack});

  QMenu* report = menuBar()->addMenu(tr("&Report"));
  add(report, {C::ReportData, C::Variables, C::ReportStyles, C::ReportOptions});

  QMenu* view = menuBar()->addMenu(tr("&View"));
  QMenu* toolbars = view->addMenu(Text("ToolbarsCmd"));
  add(toolbars, {C::StandardTB, C::TextTB, C::FrameTB, C::AlignTB, C::ExtraTB});
  toolbars->addSeparator();
  add(toolbars, {C::InspectorTB, C::DataTreeTB, C::ReportTreeTB});
  view->addSeparator();
  add(view, {C::ShowRulers, C::ShowGuides, C::DeleteGuides});
  view->addSeparator();
  add(view, {C::Options, C::EdConfig});
  // This entry is not in the command table, so UpdateControls does not touch it. It starts hidden,
  // and showEvent decides whether it is seen.
  FConnectionsAction = view->addAction(vqxIcon("data"), tr("Connections..."), this, [this] { EditConnections(); });
  FConnectionsAction->setObjectName("ConnectionsAction");
  FConnectionsAction->setVisible(false);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  add(help, {C::HelpContents, C::About});

  // The band menu: each item's number selects the band class; vertical ones add 100.
  FBandMenu = new QMenu(this);
  FBandMenu->setObjectName("BandMenu");
  for (int n = 0; n < kvqxBandClassCount; ++n) {
    QAction* item = FBandMenu->addAction(vqxIcon("band"), tr(kBandCaptions[n]));
    item->setData(n);
    connect(item, &QAction::triggered, this, [this, n] { InsertBand(n); });
  }
  QMenu* vertical = FBandMenu->addMenu(Text("dsVerticalBands"));
  for (int n : kVerticalBands) {
    QAction* item = vertical->addAction(tr(kBandCaptions[n]));
    // The number both picks the caption and names the band: vertical "Master Data" is entry 6 and
    // is sent as 106, the horizontal one as 6.
    item->setData(n + 100);
    connect(item, &QAction::triggered, this, [this, n] { InsertBand(n + 100); });
  }
  // Asks the session just before the menu opens, as what may be inserted depends on the page at
  // that moment. Separators and the submenu's own entry carry no number and are passed over.
  connect(FBandMenu, &QMenu::aboutToShow, this, [this] {
    for (QAction* item : FBandMenu->actions())
      if (item->data().isValid()) item->setEnabled(FSession->BandItemEnabled(item->data().toInt()));
  });
}

// The name serves three uses: title, key in FToolBars for the toggle commands, and object name.
// Qt's saved window state finds bars by object name, so a renamed bar loses its stored place.
QToolBar* TvqxDesignerForm::NewToolBar(const QString& name, Qt::ToolBarArea area) {
  auto* bar = new QToolBar(name, this);
  bar->setObjectName(name);
  bar->setIconSize(QSize(20, 20));
  addToolBar(area, bar);
  FToolBars[name] = bar;
  return bar;
}

// The number is the button's identity: the key in FButtons, the value given to the core, and what
// UpdateToolBarsFromSelection uses to press it. It must be unique, or the later button replaces
// the earlier one in the map.
QAction* TvqxDesignerForm::Button(QToolBar* bar, const char* icon, const QString& hint, int number, bool checkable) {
  QAction* action = bar->addAction(vqxIcon(icon), hint);
  action->setCheckable(checkable);
  action->setObjectName(QString("Button%1").arg(number));
  FButtons[number] = action;
  connect(action, &QAction::triggered, this, [this, number] {
    if (!FUpdatingControls) ApplyToolButton(number);
  });
  return action;
}

void TvqxDesignerForm::CreateToolBars() {
  QToolBar* standard = NewToolBar("Standard", Qt::TopToolBarArea);
  for (C c : {C::NewReport, C::Open, C::Save, C::Preview}) standard->addAction(Action(c));
  standard->addSeparator();
  for (C c : {C::NewPage, C::NewDialog, C::DeletePage, C::PageSettings}) standard->addAction(Action(c));
  standard->addSeparator();
  for (C c : {C::Cut, C::Copy, C::Paste}) standard->addAction(Action(c));
  standard->addSeparator();
  for (C c : {C::Undo, C::Redo}) standard->addAction(Action(c));
  standard->addSeparator();
  for (C c : {C::Group, C::Ungroup}) standard->addAction(Action(c));
  FScaleBox = new QComboBox(standard);
  FScaleBox->setObjectName("ScaleBox");
  FScaleBox->setEditable(true);
  for (const char* s : kScaleItems) FScaleBox->addItem(s);
  FScaleBox->setMinimumContentsLength(9);
  standard->addSeparator();
  standard->addWidget(FScaleBox);
  // Called at this point so that the alignment bar lands on the first row, before the break that
  // starts the second.
  CreateAlignBar();
  connect(FScaleBox, &QComboBox::textActivated, this, [this](const QString& text) {
    const std::string t = text.toStdString();
    const QSize room = FPageView->viewport()->size();
    auto* page = dynamic_cast<TvqxReportPage*>(FSession->Page());
    // Fits the page with 40 pixels to spare: a viewport 840 wide and a page 800 wide give 1.0. The
    // whole page takes the smaller of both ratios, so with 640 high and a page 1200 high the
    // result is 0.5.
    if (t == kScaleItems[6] && page) SetScale((room.width() - 40) / page->Width());
    else if (t == kScaleItems[7] && page)
      SetScale(std::min((room.width() - 40) / page->Width(), (room.height() - 40) / page->Height()));
    else SetScale(vqxParseScale(t));
  });
  addToolBarBreak();

  QToolBar* text = NewToolBar("Text", Qt::TopToolBarArea);
  FStyleBox = new QComboBox(text);
  FStyleBox->setObjectName("StyleBox");
  FStyleBox->setMinimumContentsLength(10);
  text->addWidget(FStyleBox);
  connect(FStyleBox, &QComboBox::activated, this, [this](int index) {
    // Entry 0 is the "no style" line that PageShown adds first; it is sent as an empty name, not
    // as its caption.
    FToolState.StyleName = index <= 0 ? std::string() : FStyleBox->itemText(index).toStdString();
    ApplyToolButton(33);
  });
  FFontBox = new QComboBox(text);
  FFontBox->setObjectName("FontBox");
  FFontBox->setEditable(true);
  FFontBox->addItems(QFontDatabase::families());
  FFontBox->setEditText("Arial");
  FFontBox->setMinimumContentsLength(14);
  text->addWidget(FFontBox);
  connect(FFontBox, &QComboBox::textActivated, this, [this](const QString& name) {
    // The value goes into FToolState first, and the number then tells the core which part of that
    // state to apply. The other boxes and colour buttons follow the same two steps.
    FToolState.FontName = name.toStdString();
    ApplyToolButton(0);
  });
  FSizeBox = new QComboBox(text);
  FSizeBox->setObjectName("SizeBox");
  FSizeBox->setEditable(true);
  for (const char* s : kFontSizes) FSizeBox->addItem(s);
  FSizeBox->setEditText("10");
  FSizeBox->setMinimumContentsLength(3);
  text->addWidget(FSizeBox);
  connect(FSizeBox, &QComboBox::textActivated, this, [this](const QString& size) {
    FToolState.FontSize = size.toStdString();
    ApplyToolButton(1);
  });
  Button(text, "bold", tr("Bold"), 2, true);
  Button(text, "italic", tr("Italic"), 3, true);
  Button(text, "underline", tr("Underline"), 4, true);
  QAction* fontDialog = text->addAction(vqxIcon("font"), tr("Font..."));
  connect(fontDialog, &QAction::triggered, this, [this] {
    TvqxComponent* first = FSession->SelectedObjects().First();
    bool ok = false;
    // The dialog starts from the first selected object's font, or from the window's own when
    // nothing is selected.
    const QFont chosen = QFontDialog::getFont(&ok, first ? QFont(Q(first->Font().Name()), first->Font().Size()) : font(), this);
    if (!ok) return;
    TFont f;
    f.SetName(chosen.family().toStdString());
    f.SetSize(chosen.pointSize());
    TFontStyles styles;
    if (chosen.bold()) styles.Include(fsBold);
    if (chosen.italic()) styles.Include(fsItalic);
    if (chosen.underline()) styles.Include(fsUnderline);
    if (chosen.strikeOut()) styles.Include(fsStrikeOut);
    f.SetStyle(styles);
    // The state points at a local font, which is valid for this one call. It is reset right after,
    // so no later button finds a dangling pointer; ApplyToolButton catches standard exceptions, so
    // the reset is reached after those too.
    FToolState.FontResult = &f;
    ApplyToolButton(43);
    FToolState.FontResult = nullptr;
  });
  QAction* fontColor = text->addAction(vqxIcon("fontcolor"), tr("Font color"));
  connect(fontColor, &QAction::triggered, this, [this] {
    const QColor c = QColorDialog::getColor(Qt::black, this);
    // An invalid colour means that the dialog was cancelled.
    if (!c.isValid()) return;
    FToolState.Color = ToColor(c);
    ApplyToolButton(5);
  });
  QAction* rotation = text->addAction(vqxIcon("rotation"), tr("Rotation"));
  auto* rotations = new QMenu(this);
  for (int angle : {0, 45, 90, 180, 270}) {
    connect(rotations->addAction(QString("%1°").arg(angle)), &QAction::triggered, this, [this, angle] {
      FToolState.Rotation = angle;
      ApplyToolButton(30);
    });
  }
  rotation->setMenu(rotations);
  text->addSeparator();
  // The group is exclusive: pressing one alignment raises the others. Buttons 7 to 10 are
  // horizontal and 11 to 13 vertical, and UpdateToolBarsFromSelection relies on these numbers.
  auto* hAlign = new QActionGroup(this);
  const char* hIcons[] = {"alignleft", "aligncenter", "alignright", "alignblock"};
  const char* hHints[] = {"Align left", "Center", "Align right", "Justify"};
  for (int i = 0; i < 4; ++i) hAlign->addAction(Button(text, hIcons[i], tr(hHints[i]), 7 + i, true));
  text->addSeparator();
  auto* vAlign = new QActionGroup(this);
  const char* vIcons[] = {"aligntop", "alignmiddle", "alignbottom"};
  const char* vHints[] = {"Align top", "Align middle", "Align bottom"};
  for (int i = 0; i < 3; ++i) vAlign->addAction(Button(text, vIcons[i], tr(vHints[i]), 11 + i, true));

  QToolBar* frame = NewToolBar("Frame", Qt::TopToolBarArea);
  Button(frame, "frametop", tr("Top line"), 20, true);
  Button(frame, "framebottom", tr("Bottom line"), 21, true);
  Button(frame, "frameleft", tr("Left line"), 22, true);
  Button(frame, "frameright", tr("Right line"), 23, true);
  frame->addSeparator();
  // These two act once and hold no state, so they are not checkable, unlike the four side buttons
  // before them.
  Button(frame, "frameall", tr("All frame lines"), 24);
  Button(frame, "framenone", tr("No frame"), 25);
  frame->addSeparator();
  QAction* fill = frame->addAction(vqxIcon("fillcolor"), tr("Background color"));
  connect(fill, &QAction::triggered, this, [this] {
    const QColor c = QColorDialog::getColor(Qt::white, this);
    if (!c.isValid()) return;
    FToolState.Color = ToColor(c);
    ApplyToolButton(26);
  });
  QAction* frameColor = frame->addAction(vqxIcon("framecolor"), tr("Frame color"));
  connect(frameColor, &QAction::triggered, this, [this] {
    const QColor c = QColorDialog::getColor(Qt::black, this);
    if (!c.isValid()) return;
    FToolState.Color = ToColor(c);
    ApplyToolButton(27);
  });
  QAction* style = frame->addAction(vqxIcon("framestyle"), tr("Frame style"));
  auto* styles = new QMenu(this);
  // The position in this list is cast to TvqxFrameStyle, so the captions must keep the order of
  // that enum.
  const char* styleNames[] = {"Solid", "Dash", "Dot", "Dash dot", "Dash dot dot", "Double"};
  for (int i = 0; i < 6; ++i) {
    connect(styles->addAction(tr(styleNames[i])), &QAction::triggered, this, [this, i] {
      FToolState.LineStyle = static_cast<TvqxFrameStyle>(i);
      ApplyToolButton(28);
    });
  }
  style->setMenu(styles);
  FWidthBox = new QComboBox(frame);
  FWidthBox->setObjectName("FrameWidthBox");
  FWidthBox->setEditable(true);
  for (const char* w : kFrameWidths) FWidthBox->addItem(w);
  FWidthBox->setCurrentText("1");
  FWidthBox->setMinimumContentsLength(3);
  frame->addWidget(FWidthBox);
  connect(FWidthBox, &QComboBox::textActivated, this, [this](const QString& width) {
    FToolState.FrameWidth = width.toStdString();
    ApplyToolButton(29);
  });

  // No extra tools are registered: their bar stays hidden, as does its menu item.
  QToolBar* extra = NewToolBar("Extra Tools", Qt::TopToolBarArea);
  extra->hide();
  Action(C::ExtraTB)->setVisible(false);
  Action(C::ExtraTB)->setChecked(false);

  const std::pair<C, QString> toggles[] = {{C::StandardTB, "Standard"},
                                           {C::TextTB, "Text"},
                                           {C::FrameTB, "Frame"},
                                           {C::AlignTB, "Alignment Palette"}};
  for (const auto& [command, name] : toggles) {
    QToolBar* bar = FToolBars[name];
    // The check mark follows the bar itself, so it is also right when the bar is hidden by other
    // means than the menu. As setChecked does not emit triggered, the mark cannot toggle the bar
    // back.
    connect(bar, &QToolBar::visibilityChanged, Action(command), &QAction::setChecked);
  }
}

void TvqxDesignerForm::CreateAlignBar() {
  QToolBar* align = NewToolBar("Alignment Palette", Qt::TopToolBarArea);
  QAction* grid = align->addAction(vqxIcon("showgrid"), tr("Show grid"));
  grid->setObjectName("ShowGrid");
  grid->setCheckable(true);
  grid->setChecked(true);
  // Listens to toggled, not triggered, so that setChecked in ReadPreferences passes through here
  // as well.
  connect(grid, &QAction::toggled, this, [this](bool on) {
    FPrefs.ShowGrid = on;
    FPageView->SetShowGrid(on);
  });
  QAction* gridAlign = align->addAction(vqxIcon("gridalign"), tr("Align to grid"));
  gridAlign->setObjectName("GridAlign");
  gridAlign->setCheckable(true);
  gridAlign->setChecked(true);
  connect(gridAlign, &QAction::toggled, this, [this](bool on) {
    FPrefs.GridAlign = on;
    FPageView->Model().SetGridAlign(on);
  });
  Button(align, "settogrid", tr("Set to grid"), 31);
  align->addSeparator();
  struct AlignButton {
    const char* Icon;
    const char* Hint;
    TvqxAlignCommand Command;
  };
  const AlignButton buttons[] = {
      {"alignlefts", "Align left edges", TvqxAlignCommand::AlignLefts},
      {"alignhcenters", "Align horizontal centers", TvqxAlignCommand::AlignHorzCenters},
      {"alignrights", "Align right edges", TvqxAlignCommand::AlignRights},
      {"aligntops", "Align tops", TvqxAlignCommand::AlignTops},
      {"alignvcenters", "Align vertical centers", TvqxAlignCommand::AlignVertCenters},
      {"alignbottoms", "Align bottoms", TvqxAlignCommand::AlignBottoms},
      {"spaceh", "Space equally horizontally", TvqxAlignCommand::SpaceHorizontally},
      {"spacev", "Space equally vertically", TvqxAlignCommand::SpaceVertically},
      {"centerh", "Center horizontally in band", TvqxAlignCommand::CenterHorizontally},
      {"centerv", "Center vertically in band", TvqxAlignCommand::CenterVertically},
      {"samewidth", "Same width", TvqxAlignCommand::SameWidth},
      {"sameheight", "Same height", TvqxAlignCommand::SameHeight},
  };
  for (const AlignButton& b : buttons) {
    QAction* a = align->addAction(vqxIcon(b.Icon), tr(b.Hint));
    // Copied because the table is local, while the handler runs long after it is gone.
    const TvqxAlignCommand command = b.Command;
    connect(a, &QAction::triggered, this, [this, command] { Align(command); });
  }

}

void TvqxDesignerForm::CreatePalette() {
  QToolBar* palette = NewToolBar("Objects", Qt::LeftToolBarArea);
  palette->setOrientation(Qt::Vertical);
  palette->setIconSize(QSize(22, 22));
  FPaletteGroup = new QActionGroup(this);
  // Makes a checkable button in the exclusive palette group, so one tool is down at a time. A null
  // class means a plain tool and also cancels an insertion that was waiting.
  const auto tool = [&](const char* icon, const QString& hint, TvqxDesignTool mode, const ClassInfo* cls) {
    QAction* a = palette->addAction(vqxIcon(icon), hint);
    a->setCheckable(true);
    a->setObjectName(QString("Tool_") + icon);
    FPaletteGroup->addAction(a);
    connect(a, &QAction::triggered, this, [this, mode, cls] {
      FPageView->SetTool(mode);
      FPageView->SetInsertion(cls);
    });
    return a;
  };
  FSelectTool = tool("select", tr("Select"), TvqxDesignTool::Select, nullptr);
  FSelectTool->setChecked(true);
  tool("hand", tr("Hand"), TvqxDesignTool::Hand, nullptr);
  tool("zoom", tr("Zoom"), TvqxDesignTool::Zoom, nullptr);
  tool("texttool", tr("Text"), TvqxDesignTool::Text, nullptr);
  tool("format", tr("Format painter"), TvqxDesignTool::Format, nullptr);
  palette->addSeparator();
  // Kept out of the palette group: it opens a menu and does not stay down as a tool.
  QAction* band = palette->addAction(vqxIcon("band"), tr("Insert band"));
  band->setObjectName("Tool_band");
  FBandTool = band;
  connect(band, &QAction::triggered, this, [this, palette, band] {
    QWidget* button = palette->widgetForAction(band);
    // Opens at the button's right edge, beside the bar on the left of the window. When the action
    // has no widget of its own there, the mouse position is used.
    FBandMenu->popup(button ? button->mapToGlobal(QPoint(button->width(), 0)) : QCursor::pos());
  });
  palette->addSeparator();
  // The registered objects: a button each, and a button with a menu per category.
  vqxRegisterStandardDesignObjects();
  const std::vector<TvqxObjectItem>& items = vqxPaletteObjects();
  for (const TvqxObjectItem& item : items) {
    if (!item.Category.empty() && item.Class) continue;  // in its category's menu
    if (item.Class) {
      QAction* a = tool(item.Icon.c_str(), Q(vqxDesignerText(item.Hint)), TvqxDesignTool::Select, item.Class);
      a->setObjectName(QString::fromStdString("Insert_" + std::string(item.Class->Name())));
      const std::uint16_t flags = item.Flags;
      const ClassInfo* cls = item.Class;
      // A second handler on the same action. Qt calls handlers in the order they were connected,
      // so this one runs after the one from tool() and replaces its insertion with one that
      // carries the item's flags.
      connect(a, &QAction::triggered, this, [this, cls, flags] { FPageView->SetInsertion(cls, flags); });
      FPaletteEntries.emplace_back(a, item.Categories);
      continue;
    }
    // An item without a class heads a category. Its members are the items with the same category
    // and a class, which the outer loop skips and the inner loop collects into the menu.
    QAction* category = tool(item.Icon.c_str(), Q(vqxDesignerText(item.Hint)), TvqxDesignTool::Select, nullptr);
    category->setObjectName(QString::fromStdString("Category_" + item.Category));
    auto* menu = new QMenu(this);
    TvqxObjectCategories categories;
    for (const TvqxObjectItem& member : items) {
      if (member.Category != item.Category || !member.Class) continue;
      // The category's button gets the union of its members' page kinds, so it is shown where at
      // least one of them can be used.
      categories = categories | member.Categories;
      QAction* entry = menu->addAction(vqxIcon(member.Icon), Q(vqxDesignerText(member.Hint)));
      const ClassInfo* cls = member.Class;
      const std::uint16_t flags = member.Flags;
      connect(entry, &QAction::triggered, this, [this, category, cls, flags] {
        // Menu entries are not in the palette group, so their category's button is pressed for
        // them. setChecked does not emit triggered, hence tool and insertion are set here by hand.
        category->setChecked(true);
        FPageView->SetTool(TvqxDesignTool::Select);
        FPageView->SetInsertion(cls, flags);
      });
    }
    connect(category, &QAction::triggered, this, [this, palette, category, menu] {
      QWidget* button = palette->widgetForAction(category);
      menu->popup(button ? button->mapToGlobal(QPoint(button->width(), 0)) : QCursor::pos());
    });
    FPaletteEntries.emplace_back(category, categories);
  }
}

void TvqxDesignerForm::UpdatePalette() {
  // Report objects go on report pages, data sets and connections on the data page.
  const TvqxPage* page = FSession->Page();
  // On the code tab there is no page. Both casts of a null pointer give null, so the report
  // objects are the ones shown.
  const TvqxObjectCategory shown = dynamic_cast<const TvqxDataPage*>(page)     ? ctData
                                   : dynamic_cast<const TvqxDialogPage*>(page) ? ctDialog
                                                                                : ctReport;
  for (auto& [action, categories] : FPaletteEntries) action->setVisible(categories.Contains(shown));
  FBandTool->setVisible(shown == ctReport);
}

void TvqxDesignerForm::CreateDocks() {
  const auto dock = [this](const QString& name, QWidget* content, Qt::DockWidgetArea area, int width) {
    auto* d = new QDockWidget(name, this);
    // Needed by Qt's saved window state, which finds docks by object name.
    d->setObjectName(name);
    d->setWidget(content);
    d->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                   QDockWidget::DockWidgetClosable);
    addDockWidget(area, d);
    resizeDocks({d}, {width}, Qt::Horizontal);
    return d;
  };
  // Registered before the inspector is built, so that the editors are there when it starts to list
  // properties.
  vqxRegisterStandardPropertyEditors();
  FInspector = new TvqxObjectInspector(*FSession, this);
  connect(FInspector, &TvqxObjectInspector::ObjectChosen, this, &TvqxDesignerForm::ChooseObject);
  FInspectorDock = dock(Text("InspectorTBCmd"), FInspector, Qt::LeftDockWidgetArea, 250);
  FReportTree = new TvqxReportTreeForm(this);
  FReportTreeDock = dock(Text("ReportTreeTBCmd"), FReportTree, Qt::LeftDockWidgetArea, 250);
  // Places the report tree below the inspector instead of beside it.
  splitDockWidget(FInspectorDock, FReportTreeDock, Qt::Vertical);
  FDataTree = new TvqxDataTreeForm(this);
  FDataTreeDock = dock(Text("DataTreeTBCmd"), FDataTree, Qt::RightDockWidgetArea, 230);
  connect(FDataTree, &TvqxDataTreeForm::InsertRequested, this, &TvqxDesignerForm::InsertIntoCode);
  connect(FReportTree, &TvqxReportTreeForm::ObjectChosen, this, &TvqxDesignerForm::ChooseObject);
  const std::pair<C, QDockWidget*> toggles[] = {
      {C::InspectorTB, FInspectorDock}, {C::DataTreeTB, FDataTreeDock}, {C::ReportTreeTB, FReportTreeDock}};
  for (const auto& [command, d] : toggles) connect(d, &QDockWidget::visibilityChanged, Action(command), &QAction::setChecked);
}

void TvqxDesignerForm::CreateStatusBar() {
  // Zero marks the panel without a fixed width: it gets stretch 1 and takes the room that is left.
  // UpdateStatus fills them with units, position and size, and a text for the selection.
  const int widths[] = {90, 260, 0};
  for (int i = 0; i < 3; ++i) {
    FStatus[i] = new QLabel(this);
    FStatus[i]->setObjectName(QString("StatusPanel%1").arg(i));
    if (widths[i]) FStatus[i]->setFixedWidth(widths[i]);
    statusBar()->addWidget(FStatus[i], widths[i] ? 0 : 1);
  }
}

void TvqxDesignerForm::CreateContextMenus() {
  // The page's menu: what applies to the selection.
  FPageView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FPageView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QPointF p = FPageView->ToReport(at);
    // A right click outside the selection first selects what lies under it; inside the selection
    // nothing changes, so a menu for several objects keeps them all.
    if (!FSession->SelectedObjects().Contains(FSession->ObjectAt(p.x(), p.y()))) FSession->ClickAt(p.x(), p.y(), false);
    // The actions are shared and may be stale after that click, so they are refreshed before the
    // menu shows them.
    UpdateControls();
    QMenu menu(this);
    menu.addAction(Action(C::Edit));
    const bool band = FSession->SelectedObjects().Count() == 1 && FSession->SelectedObjects().First()->IsBand();
    QAction* child = menu.addAction(vqxIcon("band"), Text("dsAddChildBand"));
    child->setEnabled(band);
    connect(child, &QAction::triggered, this, [this] {
      FSession->AddChildBand();
      FPageView->PageChanged();
    });
    menu.addSeparator();
    for (C c : {C::Cut, C::Copy, C::CopyContent, C::Paste, C::Delete, C::SelectAll}) menu.addAction(Action(c));
    menu.addSeparator();
    for (C c : {C::SelectAllOfType, C::SelectAllOfTypeOnPage}) menu.addAction(Action(c));
    menu.addSeparator();
    for (C c : {C::BringToFront, C::SendToBack}) menu.addAction(Action(c));
    // The tab order entry is offered on dialog pages alone. After OK the handler marks the session
    // modified and repaints.
    if (auto* dialogPage = dynamic_cast<TvqxDialogPage*>(FSession->Page())) {
      QAction* order = menu.addAction(tr("Tab Order..."));
      connect(order, &QAction::triggered, this, [this, dialogPage] {
        if (TvqxTabOrderForm(*dialogPage, this).exec() != QDialog::Accepted) return;
        FSession->SetModified(true);
        FPageView->PageChanged();
      });
    }
    // The object's own switches, while one object is selected.
    std::vector<TvqxComponentMenuItem> switches;
    const size_t count = FSession->SelectedObjects().Count();
    // With several objects selected, the first one's editor still supplies the switches if it says
    // that it handles a selection; pages have none. The editor is destroyed before the menu opens,
    // so the toggles it returns must not refer to it.
    if (TvqxComponent* first = count >= 1 ? FSession->SelectedObjects().First() : nullptr; first && !first->AsPage())
      if (std::unique_ptr<TvqxComponentEditor> editor = vqxCreateComponentEditor(*first, *FSession);
          editor && (count == 1 || editor->ForSelection()))
        switches = editor->MenuItems();
    if (!switches.empty()) menu.addSeparator();
    for (TvqxComponentMenuItem& item : switches) {
      QAction* a = menu.addAction(Q(item.Caption));
      a->setCheckable(item.Checkable);
      a->setChecked(item.Checked);
      connect(a, &QAction::triggered, this, [toggle = item.Toggle] { toggle(); });
    }
    // The position arrives in viewport coordinates, as the view is a scroll area. The menu is
    // local, which works because exec returns only once it has closed.
    menu.exec(FPageView->viewport()->mapToGlobal(at));
  });
  // The tab strip's menu: the page commands.
  FTabs->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTabs, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    UpdateControls();
    QMenu menu(this);
    for (C c : {C::NewPage, C::NewDialog, C::DeletePage, C::PageSettings}) menu.addAction(Action(c));
    menu.exec(FTabs->mapToGlobal(at));
  });
}

// ---- preferences --------------------------------------------------------------------------------

void TvqxDesignerForm::EditConnections() {
  TvqxConnectionsForm dialog(*FSession, FConnections, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Without a settings store nothing is written and the dialog's result is not kept beyond this
  // run.
  std::unique_ptr<SettingsStore> store = FSession->Report().GetIniFile();
  if (!store) return;
  FConnections.Save(*store);
  try {
    store->Flush();
  } catch (const std::exception&) {
    // They hold for this run.
  }
}

// Without a store the window stays as the constructor built it. With one, each setting is given
// both to the object that uses it and to the control that shows it.
void TvqxDesignerForm::ReadPreferences() {
  std::unique_ptr<SettingsStore> store = FSession->Report().GetIniFile();
  if (!store) return;
  FPrefs.Read(*store);
  FPrefs.ApplyTo(*FSession);
  FConnections.Load(*store);
  vqxLoadInPlaceVisibility(*store);
  FPageView->ReloadInPlaceEditors();
  FPageView->SetScale(vqxClampScale(FPrefs.Scale));
  FScaleBox->setEditText(Q(vqxScaleText(FPageView->Scale())));
  FPageView->SetShowGrid(FPrefs.ShowGrid);
  // setChecked reaches the toggled handlers only when the value differs from the button's, so the
  // page view and its model are also set directly here.
  if (QAction* grid = findChild<QAction*>("ShowGrid")) grid->setChecked(FPrefs.ShowGrid);
  if (QAction* align = findChild<QAction*>("GridAlign")) align->setChecked(FPrefs.GridAlign);
  FPageView->Model().SetGridAlign(FPrefs.GridAlign);
  FPageView->Model().SetStickToGuides(FPrefs.StickToGuides);
  FPageView->SetShowGuides(FPrefs.ShowGuides);
  // This updates the check mark but does not run the command, so the rulers and their corner are
  // shown or hidden by hand below.
  Action(C::ShowRulers)->setChecked(FPrefs.ShowRulers);
  Action(C::ShowGuides)->setChecked(FPrefs.ShowGuides);
  for (QWidget* w : {static_cast<QWidget*>(FRulers[0]), static_cast<QWidget*>(FRulers[1]), FRulerCorner})
    w->setVisible(FPrefs.ShowRulers);
  // "Courier New" is replaced by "DejaVu Sans Mono" and other names are used as stored. The style
  // hint asks Qt for a monospaced substitute if the font is not installed.
  QFont mono(Q(FPrefs.ScriptFontName == "Courier New" ? "DejaVu Sans Mono" : FPrefs.ScriptFontName));
  mono.setPointSize(FPrefs.ScriptFontSize);
  mono.setStyleHint(QFont::Monospace);
  FCode->setFont(mono);
  const std::string state = store->ReadString(TvqxDesignerPreferences::kSection, "WindowState", "");
  // The state is kept as hex text because it is binary and the store takes strings. Restoring
  // needs the bars and docks to exist already with their object names.
  if (!state.empty()) restoreState(QByteArray::fromHex(QByteArray::fromStdString(state)));
}

void TvqxDesignerForm::WritePreferences() {
  std::unique_ptr<SettingsStore> store = FSession->Report().GetIniFile();
  if (!store) return;
  // Units and the like come from the session and the scale from the page view; grid, rulers and
  // guides were kept in FPrefs by their handlers as they changed.
  FPrefs.TakeFrom(*FSession);
  FPrefs.Scale = FPageView->Scale();
  FPrefs.Write(*store);
  store->WriteString(TvqxDesignerPreferences::kSection, "WindowState", saveState().toHex().toStdString());
  try {
    store->Flush();
  } catch (const std::exception&) {
    // Preferences that cannot be written are lost; the report is not.
  }
}

// ---- commands -----------------------------------------------------------------------------------

bool TvqxDesignerForm::HasWindowCommand(C command) const {
  // Must list the same commands as RunWindowCommand. UpdateControls enables a command if the core
  // can run it or if it is named here, so one handled below but absent from this list could stay
  // grey.
  switch (command) {
    case C::NewItem:
    case C::Open:
    case C::Save:
    case C::SaveAs:
    case C::Preview:
    case C::PageSettings:
    case C::Exit:
    case C::Find:
    case C::Replace:
    case C::Paste:
    case C::Edit:
    case C::ReportOptions:
    case C::Variables:
    case C::ReportData:
    case C::Options:
    case C::EdConfig:
    case C::CopyContent:
    case C::HelpContents:
    case C::ReportStyles:
    case C::Group:
    case C::Ungroup:
    case C::ShowRulers:
    case C::ShowGuides:
    case C::DeleteGuides:
    case C::About:
    case C::StandardTB:
    case C::TextTB:
    case C::FrameTB:
    case C::AlignTB:
    case C::ExtraTB:
    case C::InspectorTB:
    case C::DataTreeTB:
    case C::ReportTreeTB:
    case C::Toolbars:
      return true;
    default:
      return false;
  }
}

// True means that the command belongs to the window, even if the user cancelled its dialog; false
// makes RunCommand pass it to the core. A command must therefore not return false after doing part
// of its work.
bool TvqxDesignerForm::RunWindowCommand(C command) {
  const auto toggleBar = [this](const QString& name) {
    // Goes by the bar's real visibility and not by the action's check mark, which Qt has already
    // flipped when the command arrives.
    if (QToolBar* bar = ToolBar(name)) bar->setVisible(!bar->isVisible());
  };
  const auto toggleDock = [](QDockWidget* d) { d->setVisible(!d->isVisible()); };
  switch (command) {
    case C::NewItem:
      if (vqxRunNewItems(*FSession, this)) FPageView->PageChanged();
      return true;
    case C::Open:
      Open();
      return true;
    case C::Save:
      // A report without a file name cannot be saved in place, so Save turns into Save As.
      if (FSession->Report().FileName().empty()) SaveAs();
      else FSession->SaveFile();
      return true;
    case C::SaveAs:
      SaveAs();
      return true;
    case C::Preview:
      Preview();
      return true;
    case C::PageSettings:
      PageSettings();
      return true;
    case C::Exit:
      close();
      return true;
    case C::Find:
    case C::Replace:
      // The dialog edits the session's own search state, which a later Find Next then reuses; OK
      // also jumps to the first match.
      if (AskSearch(this, FSession->Search(), command == C::Replace)) FSession->FindNext();
      return true;
    case C::Edit:
      EditObject();
      return true;
    case C::ReportOptions: {
      TvqxReportOptionsForm dialog(FSession->Report(), this);
      if (dialog.exec() == QDialog::Accepted) FSession->SetModifiedBy(true, TvqxModifier::Window);
      return true;
    }
    case C::Variables: {
      TvqxVariablesEditorForm dialog(*FSession, this);
      if (dialog.exec() == QDialog::Accepted) FSession->SetModifiedBy(true, TvqxModifier::Window);
      // The data tree is filled again after Cancel as well as after OK.
      UpdateDataTree();
      return true;
    }
    case C::ReportData: {
      TvqxReportDataForm dialog(FSession->Report(), this);
      if (dialog.exec() == QDialog::Accepted) FSession->SetModifiedBy(true, TvqxModifier::Window);
      UpdateDataTree();
      return true;
    }
    case C::CopyContent:
      FPageView->CopyContent();
      return true;
    case C::ReportStyles: {
      TvqxStyleEditorForm dialog(FSession->Report(), this);
      if (dialog.exec() != QDialog::Accepted) return true;
      FSession->SetModifiedBy(true, TvqxModifier::Window);
      FPageView->PageChanged();
      return true;
    }
    case C::HelpContents: {
      auto* help = new TvqxHelpForm(this);  // not modal: it stays beside the work
      help->setAttribute(Qt::WA_DeleteOnClose);
      help->show();
      return true;
    }
    case C::EdConfig: {
      TvqxEditorsConfiguratorForm dialog(this);
      dialog.exec();  // its toggles are in the registry already, whichever button closed it
      FPageView->ReloadInPlaceEditors();
      if (std::unique_ptr<SettingsStore> store = FSession->Report().GetIniFile()) {
        vqxSaveInPlaceVisibility(*store);
        try {
          store->Flush();
        } catch (const std::exception&) {
          // The choice holds for this run.
        }
      }
      return true;
    }
    case C::Options: {
      // Takes the session's present values first, so the dialog does not open with older ones and
      // write them back on OK.
      FPrefs.TakeFrom(*FSession);
      TvqxDesignerOptionsForm dialog(FPrefs, this);
      if (dialog.exec() != QDialog::Accepted) return true;
      FPrefs.ApplyTo(*FSession);
      FPageView->SetShowGrid(FPrefs.ShowGrid);
      FPageView->Model().SetGridAlign(FPrefs.GridAlign);
      FPageView->Model().SetStickToGuides(FPrefs.StickToGuides);
      FPageView->Model().SetGuidesAsAnchor(FPrefs.GuidesAsAnchor);
      FSession->ReloadObjects(false);
      UpdateStatus();
      FPageView->PageChanged();
      return true;
    }
    case C::Paste:
      FSession->Paste();
      FPageView->FollowMouse();
      return true;
    case C::Group:
      FPageView->Model().GroupSelection();
      return true;
    case C::Ungroup:
      FPageView->Model().UngroupSelection();
      return true;
    case C::ShowRulers:
      // The action is checkable and Qt flips it before the handler runs, so isChecked is already
      // the wanted state.
      FPrefs.ShowRulers = Action(command)->isChecked();
      for (QWidget* w : {static_cast<QWidget*>(FRulers[0]), static_cast<QWidget*>(FRulers[1]), FRulerCorner})
        w->setVisible(FPrefs.ShowRulers);
      return true;
    case C::ShowGuides:
      FPrefs.ShowGuides = Action(command)->isChecked();
      FPageView->SetShowGuides(FPrefs.ShowGuides);
      return true;
    case C::DeleteGuides:
      // Guides belong to report pages; on other pages and on the code tab the command does
      // nothing.
      if (auto* page = dynamic_cast<TvqxReportPage*>(FSession->Page())) {
        page->ClearGuides();
        FSession->SetModifiedBy(true, TvqxModifier::Window);
      }
      return true;
    case C::About:
      ShowAbout();
      return true;
    case C::StandardTB:
      toggleBar("Standard");
      return true;
    case C::TextTB:
      toggleBar("Text");
      return true;
    case C::FrameTB:
      toggleBar("Frame");
      return true;
    case C::AlignTB:
      toggleBar("Alignment Palette");
      return true;
    case C::ExtraTB:
      toggleBar("Extra Tools");
      return true;
    case C::InspectorTB:
      toggleDock(FInspectorDock);
      return true;
    case C::DataTreeTB:
      toggleDock(FDataTreeDock);
      return true;
    case C::ReportTreeTB:
      toggleDock(FReportTreeDock);
      return true;
    // This command has nothing to run; it is claimed here so that it is not passed on to the core.
    case C::Toolbars:
      return true;
    default:
      return false;
  }
}

void TvqxDesignerForm::RunCommand(C command) {
  // Asked again although greyed actions cannot be clicked: the page's Delete shortcut and its edit
  // request call this directly.
  if (!vqxDesignerCommandEnabled(*FSession, command)) return;
  // No exception may leave a handler that Qt's event loop called, so errors end in a message. The
  // controls are refreshed afterwards in either case, as a failed command may have done part of
  // its work.
  try {
    if (!RunWindowCommand(command)) vqxRunDesignerCommand(*FSession, command);
  } catch (const std::exception& e) {
    GetUiService().MessageDlg(e.what(), mtError, {mbOK});
  }
  UpdateControls();
  FPageView->viewport()->update();
}

void TvqxDesignerForm::ApplyToolButton(int number) {
  // The buttons that are down tell the state of what they switch.
  const auto down = [this](int n) { return FButtons.contains(n) && FButtons[n]->isChecked(); };
  // Callers set the value they changed, such as font or colour, before they call; the toggles are
  // read here from the buttons. The core thus gets the whole state, and the number tells which
  // part was meant.
  FToolState.Bold = down(2);
  FToolState.Italic = down(3);
  FToolState.Underline = down(4);
  // Justify, button 10, has no member in this list: when it is down, the exclusive group leaves
  // all three of these false.
  FToolState.AlignLeft = down(7);
  FToolState.AlignCenter = down(8);
  FToolState.AlignRight = down(9);
  FToolState.FrameTop = down(20);
  FToolState.FrameBottom = down(21);
  FToolState.FrameLeft = down(22);
  FToolState.FrameRight = down(23);
  try {
    vqxApplyToolButton(*FSession, number, FToolState);
  } catch (const std::exception& e) {
    GetUiService().MessageDlg(e.what(), mtError, {mbOK});
  }
  // Some buttons change what others should show, so the bars are then read back from the
  // selection.
  if (vqxToolButtonRefreshesToolBars(number)) UpdateToolBarsFromSelection();
  FPageView->viewport()->update();
}

void TvqxDesignerForm::Align(TvqxAlignCommand command) {
  const QSize room = FPageView->viewport()->size();
  // Pixels divided by the scale give report units: 900 pixels at scale 1.5 are 600.
  vqxAlignSelection(*FSession, command, room.width() / FPageView->Scale(), room.height() / FPageView->Scale());
  FPageView->viewport()->update();
}

void TvqxDesignerForm::InsertBand(int number) {
  FSession->InsertBand(number);
  // Ends any insertion that was waiting. Pressing the button from code does not run its handler,
  // so the insertion is cleared separately on the next line.
  if (FSelectTool) FSelectTool->setChecked(true);
  FPageView->SetInsertion(nullptr);
  FPageView->PageChanged();
}

double TvqxDesignerForm::Scale() const noexcept { return FPageView->Scale(); }

void TvqxDesignerForm::SetScale(double scale) {
  FPageView->SetScale(vqxClampScale(scale));
  // The text comes from the view after clamping, so the box shows the scale in use and not the one
  // asked for.
  FScaleBox->setEditText(Q(vqxScaleText(FPageView->Scale())));
}

bool TvqxDesignerForm::OpenFile(const std::string& fileName) {
  // The controls are refreshed even if loading fails; the result tells the caller which it was.
  const bool loaded = FSession->LoadFile(fileName);
  UpdateControls();
  return loaded;
}

bool TvqxDesignerForm::Open() {
  const TvqxDesigner* designer = TvqxDesigner::Current();
  const QString folder = designer ? Q(designer->OpenDir()) : QString();
  const QString file = QFileDialog::getOpenFileName(this, Text("OpenCmd"), folder, tr("Report (*.vq3);;All files (*)"));
  // An empty name means that the dialog was cancelled and counts as not opened.
  return !file.isEmpty() && OpenFile(file.toStdString());
}

bool TvqxDesignerForm::SaveAs() {
  std::string target;
  // FSaveAsName, when set, supplies the file name in place of the dialog.
  if (FSaveAsName) {
    target = FSaveAsName();
  } else {
    const TvqxDesigner* designer = TvqxDesigner::Current();
    const std::string& current = FSession->Report().FileName();
    // The dialog starts at the present file or, for a new report, at the untitled name in the
    // designer's save folder if there is a designer.
    const QString start = current.empty() ? (designer ? Q(designer->SaveDir()) + "/" : QString()) + Q(vqxUntitledName())
                                          : Q(current);
    target = QFileDialog::getSaveFileName(this, Text("SaveAsCmd"), start, tr("Report (*.vq3)")).toStdString();
    // "sales" becomes "sales.vq3", while "sales.old" keeps its own extension. Names from
    // FSaveAsName are used unchanged.
    if (!target.empty() && std::filesystem::path(target).extension().empty()) target += ".vq3";
  }
  // Returns false on Cancel as well as on a failed save; closeEvent depends on this to keep the
  // window open.
  return !target.empty() && FSession->SaveFile(target);
}

void TvqxDesignerForm::Preview() {
  if (!vqxDesignerAllows(drDontPreviewReport)) return;
  TvqxReport& report = FSession->Report();
  report.SetScriptText(CodeText());
  // Remembered so that the reload at the end returns to the page the user was on.
  const int page = FSession->PageIndex();
  TvqxUndoBuffer& undo = FSession->UndoBuffer();
  // Taken before the run and after the script text is set, so the state to come back to includes
  // the latest code. The undo calls at the end build on this entry and have to be changed together
  // with it.
  undo.AddUndo(report);
  const bool modal = report.PreviewOptions().Modal;
  // Forced so that ShowReport does not return while the preview is open; otherwise the restoring
  // below would happen under a running preview. The user's own choice is put back afterwards.
  report.PreviewOptions().Modal = true;
  // The run shows data, not the bindings the designer shows.
  report.SetIsDesigning(false);
  try {
    report.ShowReport();
  } catch (const std::exception& e) {
    GetUiService().MessageDlg(e.what(), mtError, {mbOK});
  }
  // Placed after the try block so that design mode and the modal option also return after a run
  // that failed.
  report.SetIsDesigning(true);
  report.PreviewOptions().Modal = modal;
  // The run may have changed the template: it comes back as it was.
  FSession->Lock();
  undo.AddUndo(report);
  undo.GetUndo(report);
  undo.RemoveLastUndo();
  FSession->ReloadPages(page);
}

void TvqxDesignerForm::EditObject() {
  TvqxComponent* object = FSession->SelectedObjects().First();
  // Nothing selected, or an object that forbids editing, ends the command silently.
  if (!object || object->Restrictions().Contains(rfDontEdit)) return;
  // A registered dialog wins over the built-in ones below.
  if (const TvqxObjectDialog* dialog = vqxFindObjectDialog(*object)) {
    // A family's dialog commits its own change.
    if ((*dialog)(*FSession, *object, this)) FPageView->PageChanged();
    return;
  }
  bool changed = false;
  // The first cast that fits decides, so a narrower class has to stand before a wider one: a
  // system memo that is also a custom memo would otherwise open the general memo editor.
  if (auto* sys = dynamic_cast<TvqxSysMemoView*>(object)) {
    TvqxSystemMemoForm dialog(*FSession, sys->GetMemo().JoinedText(), false, this);
    changed = dialog.exec() == QDialog::Accepted;
    if (changed) sys->SetText(dialog.Result());
  } else if (auto* memo = dynamic_cast<TvqxCustomMemoView*>(object)) {
    TvqxMemoEditorForm dialog(*FSession, *memo, this);
    changed = dialog.exec() == QDialog::Accepted;
  } else if (auto* group = dynamic_cast<TvqxGroupHeader*>(object)) {
    TvqxGroupEditorForm dialog(*FSession, *group, this);
    changed = dialog.exec() == QDialog::Accepted;
  } else if (auto* band = dynamic_cast<TvqxDataBand*>(object)) {
    TvqxDataBandEditorForm dialog(*FSession, *band, this);
    changed = dialog.exec() == QDialog::Accepted;
  } else if (auto* query = dynamic_cast<TvqxCustomQuery*>(object)) {
    changed = TvqxParamsEditorForm(*query, this).exec() == QDialog::Accepted;
  } else if (auto* table = dynamic_cast<TvqxCustomDBDataSet*>(object)) {
    changed = TvqxAliasesEditorForm(*table, this).exec() == QDialog::Accepted;
  } else if (dynamic_cast<TvqxReportPage*>(object)) {
    // PageSettings marks the change itself, so the common ending is skipped.
    PageSettings();
    return;
  }
  if (!changed) return;
  FSession->SetModifiedBy(true, TvqxModifier::Window);
  FPageView->PageChanged();
}

void TvqxDesignerForm::PageSettings() {
  auto* page = dynamic_cast<TvqxReportPage*>(FSession->Page());
  if (!page) return;
  TvqxPageSettingsForm dialog(*page, this, FSession->Units() == duInches);
  // The choice to apply to all pages is hidden because the result is applied to the current page
  // alone.
  dialog.AllPages().setVisible(false);
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.ApplyTo(*page);
  FSession->SetModifiedBy(true, TvqxModifier::Window);
  FPageView->PageChanged();
}

void TvqxDesignerForm::ShowAbout() {
  QMessageBox::about(this, Text("AboutCmd"),
                     tr("<b>Velquin</b> %1<br>A banded report generator for desktop applications.")
                         .arg(TvqxReport::kVersion));
}

void TvqxDesignerForm::LanguageChosen(int index) {
  TvqxReport& report = FSession->Report();
  const std::string language = FLanguageBox->itemText(index).toStdString();
  // Choosing the language already in use asks nothing and keeps the code.
  if (language == report.ScriptLanguage()) return;
  if (GetUiService().MessageDlg(vqxDesignerText("dsClearCode"), mtConfirmation, {mbYes, mbNo}) != mrYes) {
    // A refusal puts the box back to the report's language. This does not come back here, since
    // activated is emitted for the user's choices only.
    FLanguageBox->setCurrentText(Q(report.ScriptLanguage()));
    return;
  }
  // The language is set before the code because SetCodeText reads it back from the report to set
  // the box.
  report.SetScriptLanguage(language);
  SetCodeText(vqxEmptyCode(language));
  FSession->SetModifiedBy(true, TvqxModifier::Window);
}

void TvqxDesignerForm::InsertIntoCode(const QString& text) {
  // No page means that the code tab is showing, the one place where this text can go.
  if (FSession->Page()) return;  // fields dropped on a page arrive with the workspace
  FCode->insertPlainText(text);
  FCode->setFocus();
}

void TvqxDesignerForm::ChooseObject(const QString& name) {
  TvqxReport& report = FSession->Report();
  // An empty name is the report itself, as the report tree's root sends it. A name that is no
  // longer found is ignored.
  TvqxComponent* object = name.isEmpty() ? static_cast<TvqxComponent*>(&report) : report.FindObject(name.toStdString());
  if (!object) return;
  // A page is its own page, other objects name the one they lie on. An object without a page
  // leaves the shown page as it is.
  TvqxPage* page = object->AsPage() ? object->AsPage() : object->Page();
  if (page && page != FSession->Page()) FSession->ReloadPages(static_cast<int>(report.Objects().IndexOf(page)));
  FSession->SelectedObjects().SelectOnly(object);
  // Called by hand so that inspector, bars, status and tree all follow the new selection.
  SelectionChanged();
}

// ---- the session's view -------------------------------------------------------------------------

void TvqxDesignerForm::PagesReloaded(const std::vector<std::string>& tabs, int current) {
  // Adding, removing and selecting tabs emits currentChanged; the flag keeps those signals from
  // reaching the session.
  FUpdatingControls = true;
  while (FTabs->count() > static_cast<int>(tabs.size())) FTabs->removeTab(FTabs->count() - 1);
  // Existing tabs are renamed rather than rebuilt: with five shown and three wanted, the last two
  // go and the first three get new captions. Tab 0 is the code, so it has its own icon.
  for (size_t i = 0; i < tabs.size(); ++i) {
    const int at = static_cast<int>(i);
    if (at < FTabs->count()) FTabs->setTabText(at, Q(tabs[i]));
    else FTabs->addTab(Q(tabs[i]));
    FTabs->setTabIcon(at, vqxIcon(i == 0 ? "code" : "newpage"));
  }
  FTabs->setCurrentIndex(current);
  FUpdatingControls = false;
  FReportTree->Reload(FSession->Report());
  UpdateControls();
}

void TvqxDesignerForm::PageShown(TvqxPage* page) {
  // A null page means the code tab. Any insertion begun on the former page is dropped with the
  // switch.
  FCentral->setCurrentIndex(page ? 0 : 1);
  FPageView->SetInsertion(nullptr);
  UpdatePalette();
  FPageView->PageChanged();
  FUpdatingControls = true;
  // The code holds tab 0, so page 0 is tab 1.
  FTabs->setCurrentIndex(FSession->PageIndex() + 1);
  FUpdatingControls = false;
  // Styles of the report for the style box.
  FStyleBox->clear();
  FStyleBox->addItem(Text("dsNoStyle"));
  const TvqxStyles& styles = FSession->Report().Styles();
  for (size_t i = 0; i < styles.Count(); ++i) FStyleBox->addItem(Q(styles[i].Name()));
}

// The one place that brings the windows in line with a new selection, whether it came from the
// page, the inspector or the report tree.
void TvqxDesignerForm::SelectionChanged() {
  UpdateInspector();
  UpdateToolBarsFromSelection();
  UpdateStatus();
  FReportTree->ShowSelection({FSession->SelectedObjects().begin(), FSession->SelectedObjects().end()});
  UpdateControls();
  FPageView->viewport()->update();
}

void TvqxDesignerForm::Modified(TvqxModifier who) { RefreshWindows(who); }

void TvqxDesignerForm::Locked() {
  // The session may lock before the inspector has been built. Clearing makes it let go of objects
  // that are about to be replaced, as when Preview brings the template back.
  if (FInspector) FInspector->Clear();
}

void TvqxDesignerForm::RefreshWindows(TvqxModifier who) {
  // The window that made the change already shows it and is left out: a change from the inspector
  // refreshes the bars and the page but does not reload the property being edited. The report
  // tree, status and controls are refreshed whoever made it.
  if (who != TvqxModifier::Window) UpdateToolBarsFromSelection();
  if (who != TvqxModifier::Workspace) FPageView->PageChanged();
  if (who != TvqxModifier::Inspector) FInspector->UpdateProperties();
  FReportTree->Reload(FSession->Report());
  UpdateStatus();
  UpdateControls();
}

void TvqxDesignerForm::CaptionChanged(const std::string& caption) {
  setWindowTitle(Q(caption));
  // The recent files above "Exit", newest last, unless they may not be shown.
  QMenu* file = FRecentMenu;
  if (!file) return;
  // actions() returns a copy of the list, so removing entries does not disturb the loop. The
  // "recent" property tells these entries from the fixed commands.
  for (QAction* a : file->actions())
    if (a->property("recent").toBool()) {
      file->removeAction(a);
      // Deleted later and not at once, since the action may be the very one whose click opened the
      // file and led here.
      a->deleteLater();
    }
  const bool show = vqxDesignerAllows(drDontShowRecentFiles) && !FSession->RecentFiles().Files().empty();
  FRecentSeparator->setVisible(show);
  if (!show) return;
  const QList<QAction*> actions = file->actions();
  // With the old entries gone, the item behind the recent separator is the separator above Exit.
  // Inserting each file before it keeps the order of the list.
  QAction* before = actions.at(actions.indexOf(FRecentSeparator) + 1);
  for (const std::string& f : FSession->RecentFiles().Files()) {
    auto* a = new QAction(Q(std::filesystem::path(f).filename().string()), file);
    a->setToolTip(Q(f));
    a->setProperty("recent", true);
    // The name is copied into the handler, as opening a file can change the list it came from.
    connect(a, &QAction::triggered, this, [this, f] { OpenFile(f); });
    file->insertAction(before, a);
  }
}

StringList TvqxDesignerForm::CodeText() const { return FCode->Lines(); }

void TvqxDesignerForm::SetCodeText(const StringList& text) {
  // Keeps the editor's modification signal from marking a freshly loaded script as the user's
  // change.
  FUpdatingControls = true;
  FCode->SetLines(text);
  FLanguageBox->setCurrentText(Q(FSession->Report().ScriptLanguage()));
  FUpdatingControls = false;
}

void TvqxDesignerForm::UpdateDataTree() { FDataTree->Reload(FSession->Report()); }

void TvqxDesignerForm::UpdatePage() { FPageView->PageChanged(); }

void TvqxDesignerForm::UpdateInspector() {
  // While the session has the inspector locked the call is dropped; nothing here repeats it later.
  if (!FSession->InspectorLocked()) FInspector->Inspect();
}

void TvqxDesignerForm::ShowCodeAt(int line, int column) {
  FSession->ShowTab(0);
  const QTextBlock block = FCode->document()->findBlockByLineNumber(std::max(0, line - 1));
  QTextCursor cursor(block);
  // Within the line: an empty body line keeps the caret on it.
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::clamp(column - 1, 0, block.length() - 1));
  FCode->setTextCursor(cursor);
  FCode->setFocus();
}

void TvqxDesignerForm::UpdateControls() {
  UpdatePalette();
  for (const TvqxDesignerCommandInfo& info : vqxDesignerCommands()) {
    // A command needs someone to run it, the core or this window, and the session's consent as
    // well. RunCommand applies its own check again.
    const bool handled = info.Run || HasWindowCommand(info.Command);
    Action(info.Command)->setEnabled(handled && info.Enabled(*FSession));
  }
  Action(C::Undo)->setText(Q(FSession->UndoCaption()));
  Action(C::Redo)->setText(Q(FSession->RedoCaption()));
}

void TvqxDesignerForm::UpdateStatus() {
  FStatus[0]->setText(Q(vqxUnitsName(FSession->Units())));
  const TvqxSelectedObjectsList& selection = FSession->SelectedObjects();
  TvqxComponent* first = selection.First();
  // A page or the report has no position to show, so the panel is cleared and left to the
  // pointer's coordinates.
  if (first && !first->AsPage() && !first->AsReport()) {
    FStatus[1]->setText(Q(vqxPairText(first->AbsLeft(), first->AbsTop(), FSession->Units()) + "   " +
                          vqxPairText(first->Width(), first->Height(), FSession->Units())));
  } else {
    FStatus[1]->clear();
  }
  // With several objects selected the panel stays empty, though position and size still show the
  // first one's.
  FStatus[2]->setText(selection.Count() == 1 && first ? Q(vqxSelectionText(FSession->Report(), *first)) : QString());
}

void TvqxDesignerForm::UpdateToolBarsFromSelection() {
  FUpdatingControls = true;
  // The first selected object speaks for all. If it is not a memo, or nothing is selected, the
  // bars keep what they showed.
  auto* memo = dynamic_cast<TvqxCustomMemoView*>(FSession->SelectedObjects().First());
  if (memo) {
    const TFont& f = memo->Font();
    FFontBox->setEditText(Q(f.Name()));
    FSizeBox->setEditText(QString::number(f.Size()));
    FButtons[2]->setChecked(f.Style().Contains(fsBold));
    FButtons[3]->setChecked(f.Style().Contains(fsItalic));
    FButtons[4]->setChecked(f.Style().Contains(fsUnderline));
    // Left, centre and right are 7, 8 and 9; whatever remains is 10, justify. Pressing one is
    // enough, as the exclusive group raises the others.
    const int h = memo->HAlign() == haLeft ? 7 : memo->HAlign() == haCenter ? 8 : memo->HAlign() == haRight ? 9 : 10;
    FButtons[h]->setChecked(true);
    FButtons[memo->VAlign() == vaTop ? 11 : memo->VAlign() == vaCenter ? 12 : 13]->setChecked(true);
    const TvqxFrameTypes t = memo->Frame().Typ();
    FButtons[20]->setChecked(t.Contains(ftTop));
    FButtons[21]->setChecked(t.Contains(ftBottom));
    FButtons[22]->setChecked(t.Contains(ftLeft));
    FButtons[23]->setChecked(t.Contains(ftRight));
    FStyleBox->setCurrentText(memo->Style().empty() ? Text("dsNoStyle") : Q(memo->Style()));
  }
  FUpdatingControls = false;
}

void TvqxDesignerForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  const TvqxDesigner* standalone = TvqxDesigner::Current();
  // Connections are offered when the designer runs standalone. This is asked on each showing, not
  // in the constructor.
  FConnectionsAction->setVisible(standalone && standalone->Standalone());
  if (TvqxDesigner* designer = TvqxDesigner::Current(); designer && designer->Handlers().OnShow)
    designer->Handlers().OnShow();
}

void TvqxDesignerForm::closeEvent(QCloseEvent* event) {
  TvqxReport& report = FSession->Report();
  // The report gets the editor's text first, so that a save below writes the code as it stands on
  // the screen.
  report.SetScriptText(CodeText());
  const TvqxDesigner* designer = TvqxDesigner::Current();
  // Asks if there are changes, unless the designer has its close query switched off or the save
  // restriction is set. Without a current designer the question is asked.
  const bool ask = FSession->Modified() && !(designer && !designer->CloseQuery()) &&
                   vqxDesignerAllows(drDontSaveReport);
  if (ask) {
    const std::string& file = report.FileName();
    const std::string question = FSession->IsPreviewDesigner()
                                     ? vqxDesignerText("dsSavePreviewPage")
                                     : vqxFormatDesignerText("dsSaveChanges", file.empty() ? vqxUntitledName() : file);
    const int answer = GetUiService().MessageDlg(question, mtConfirmation, {mbYes, mbNo, mbCancel});
    // Closing the message box without a button counts as Cancel; ignoring the event keeps the
    // window open.
    if (answer == mrCancel || answer == mrNone) {
      event->ignore();
      return;
    }
    if (answer == mrYes && FSession->IsPreviewDesigner()) {
      // The page's changes go back to the preview, which keeps them.
      report.SetModified(true);
      // This path writes no file and returns early, so the report's modified flag set above is not
      // overwritten by the session's flag at the end.
      FSession->Lock();
      event->accept();
      return;
    }
    if (answer == mrYes) {
      // A failed save, or Cancel in the file dialog, keeps the window open so that the changes are
      // not lost.
      const bool saved = file.empty() ? SaveAs() : FSession->SaveFile();
      if (!saved) {
        event->ignore();
        return;
      }
    } else {
      // The answer was No: clearing the flag makes the report count as unchanged when the
      // session's state is copied to it below.
      FSession->SetModifiedBy(false, TvqxModifier::Window);
    }
  }
  // When no question was asked, the report still learns here whether it was changed.
  report.SetModified(FSession->Modified());
  FSession->Lock();
  event->accept();
}

}  // namespace vqx
