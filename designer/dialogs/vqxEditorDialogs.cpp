/*
 * Builds modal dialogs that edit parts of a report or the designer's settings: the constructor
 * fills widgets from the target object, and accept() writes them back before calling
 * QDialog::accept(). Styles, formats, highlights, frames and variables are edited in a private
 * copy, which accept() assigns to the target, so Cancel drops the changes. The text line,
 * expression and system text dialogs change no report object themselves; the caller reads their
 * result after exec(). Two places write before OK: the memo editor's Format action and the
 * in-place editor configurator's visibility menu. Row and combo box numbers are often cast
 * straight to enum values, so the order in which items are added matters.
 */
#include "designer/dialogs/vqxEditorDialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QTimer>
#include <QSignalBlocker>
#include <QFileInfo>
#include <QVBoxLayout>
#include <optional>
#include <algorithm>

#include "base/vqxNumbers.h"
#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxDesignerPreferences.h"
#include "designer/core/vqxDesignerStatus.h"
#include "designer/core/vqxEditorForms.h"
#include "designer/vqxDesignTreeForms.h"
#include "preview/vqxIcons.h"
#include "report/data/vqxDBSet.h"
#include "report/data/vqxReportDataSets.h"
#include "platform/vqxFont.h"
#include "report/vqxBand.h"
#include "report/vqxFill.h"
#include "report/vqxFrame.h"
#include "report/vqxHyperlink.h"
#include "report/vqxView.h"
#include "report/vqxDisplayFormat.h"
#include "designer/core/vqxDesignerCommands.h"
#include "designer/vqxCodeEditor.h"
#include "designer/vqxObjectDialogs.h"
#include "output/vqxInPlaceEditors.h"
#include "report/vqxHighlight.h"
#include "report/vqxMemoView.h"
#include "report/vqxReport.h"
#include "report/vqxStyles.h"
#include "report/res/vqxRes.h"
#include "report/vqxReportOptions.h"
#include "report/vqxVariables.h"

namespace vqx {
namespace {

// fromStdString() reads the bytes as UTF-8 and toStdString() writes UTF-8, so report text passes
// through the widgets and back unchanged, whatever the system's code page.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// OK and Cancel at the bottom of a dialog.
QDialogButtonBox* Buttons(QDialog& dialog) { return vqxOkCancelButtons(dialog); }

// Entries whose data set pointer is null are skipped, so the combo boxes filled from here offer no
// name without a data set behind it.
std::vector<std::string> DataSetAliases(const TvqxReport& report) {
  std::vector<std::string> names;
  for (size_t i = 0; i < report.DataSets().Count(); ++i)
    if (report.DataSets()[i].DataSet()) names.push_back(report.DataSets()[i].DataSetName());
  // The order is by byte value, not by the user's language: "Orders" sorts before "customers",
  // because capitals have smaller codes.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// ---- style editor -------------------------------------------------------------------------------

TvqxStyleEditorForm::TvqxStyleEditorForm(TvqxReport& report, QWidget* parent)
    : QDialog(parent),
      FReport(report),
      FWorking(std::make_unique<TvqxStyles>()),
      FList(new QListWidget(this)),
      FName(new QLineEdit(this)),
      FSample(new QLabel(tr("AaBbYyZz 123"), this)),
      FMessage(vqxRefusalLabel(this)) {
  setWindowTitle(tr("Style Editor"));
  setObjectName("StyleEditor");
  // From here on the buttons and fields change FWorking; the report's own styles stay as they are
  // until accept() assigns the copy back.
  FWorking->Assign(report.Styles());
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Puts an action on the toolbar and connects it. The lambdas passed in take no parameters, and
  // Qt then drops the checked argument of triggered().
  const auto button = [&](const char* icon, const QString& caption, auto slot) {
    connect(bar->addAction(vqxIcon(icon), caption), &QAction::triggered, this, slot);
  };
  button("new", tr("Add"), [this] { AddStyle(); });
  button("deletepage", tr("Delete"), [this] { DeleteStyle(); });
  button("open", tr("Load..."), [this] {
    const QString file = QFileDialog::getOpenFileName(this, tr("Load style sheet"), {}, tr("Styles (*.vss)"));
    // An empty name means that the file dialog was cancelled.
    if (!file.isEmpty()) LoadSheet(file);
  });
  button("save", tr("Save..."), [this] {
    const QString file = QFileDialog::getSaveFileName(this, tr("Save style sheet"), {}, tr("Styles (*.vss)"));
    if (!file.isEmpty()) SaveSheet(file);
  });
  layout->addWidget(bar);
  auto* body = new QHBoxLayout;
  body->addWidget(FList, 1);
  auto* right = new QFormLayout;
  right->addRow(tr("Name:"), FName);
  auto* color = new QPushButton(tr("Color..."), this);
  auto* font = new QPushButton(tr("Font..."), this);
  auto* frame = new QPushButton(tr("Frame..."), this);
  right->addRow(QString(), color);
  right->addRow(QString(), font);
  right->addRow(QString(), frame);
  FSample->setMinimumHeight(48);
  FSample->setAlignment(Qt::AlignCenter);
  // A label normally leaves its background to the parent. With this flag it paints the palette's
  // Window colour, which is how ShowCurrent() shows the style's colour.
  FSample->setAutoFillBackground(true);
  right->addRow(tr("Sample:"), FSample);
  body->addLayout(right, 1);
  layout->addLayout(body, 1);
  layout->addWidget(FMessage);
  layout->addWidget(Buttons(*this));
  connect(FList, &QListWidget::currentRowChanged, this, [this] { ShowCurrent(); });
  // editingFinished comes on Enter or when the field loses focus, not at each key press, so
  // SetName() is not tried with half-typed names.
  connect(FName, &QLineEdit::editingFinished, this, [this] { Rename(FName->text()); });
  connect(color, &QPushButton::clicked, this, [this] {
    TvqxStyleItem* item = Current();
    if (!item) return;
    const TColor c = item->Color();
    // TColor keeps red in the lowest byte, then green, then blue, so 0x0000FF is pure red. A style
    // without a colour (clNone) starts the picker at white.
    const QColor chosen = QColorDialog::getColor(c == clNone ? Qt::white : QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), this);
    if (!chosen.isValid()) return;
    // The reverse packing: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023, which is
    // 0x0080FF.
    item->SetColor(static_cast<TColor>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16)));
    ShowCurrent();
  });
  connect(font, &QPushButton::clicked, this, [this] {
    TvqxStyleItem* item = Current();
    if (!item) return;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, QFont(Q(item->Font().Name()), item->Font().Size()), this);
    if (!ok) return;
    item->Font().SetName(chosen.family().toStdString());
    item->Font().SetSize(chosen.pointSize());
    ShowCurrent();
  });
  connect(frame, &QPushButton::clicked, this, [this] {
    // The nested dialog edits the frame of the working style, so its OK still leaves the report
    // alone. The sample shows colour and font but no frame, so it needs no refresh.
    if (TvqxStyleItem* item = Current()) TvqxFrameEditorForm(item->Frame(), this).exec();
  });
  ShowList(0);
  resize(520, 360);
}

// Defined here because deleting the working copy needs TvqxStyles as a complete type, which this
// file's includes provide.
TvqxStyleEditorForm::~TvqxStyleEditorForm() = default;

// Gives null when no row is selected. The pointer leads into FWorking, whose items DeleteStyle()
// and LoadSheet() can remove, so the slots ask for it anew at each action instead of keeping it.
TvqxStyleItem* TvqxStyleEditorForm::Current() const {
  const int row = FList->currentRow();
  return row >= 0 && static_cast<size_t>(row) < FWorking->Count() ? &(*FWorking)[static_cast<size_t>(row)] : nullptr;
}

// Rebuilds the list from FWorking; row i of the list must stay item i of the collection, since
// Current() relies on it. The wanted row is cut to the last one: after deleting row 2 of three
// styles, min(2, 1) selects row 1. An empty list gives -1, no selection. ShowCurrent() is called
// directly as well, because currentRowChanged does not come when the row number stays the same.
void TvqxStyleEditorForm::ShowList(int select) {
  FList->clear();
  for (size_t i = 0; i < FWorking->Count(); ++i) FList->addItem(Q((*FWorking)[i].Name()));
  FList->setCurrentRow(std::min(select, FList->count() - 1));
  ShowCurrent();
}

// Copies the selected style into the widgets. setText() does not raise editingFinished, so showing
// a name does not start Rename(). With nothing selected the name field is emptied and disabled,
// and the sample keeps its last font.
void TvqxStyleEditorForm::ShowCurrent() {
  TvqxStyleItem* item = Current();
  FName->setEnabled(item);
  FName->setText(item ? Q(item->Name()) : QString());
  QPalette palette = FSample->palette();
  const TColor c = item ? item->Color() : clNone;
  // clNone is not a colour to unpack into bytes, so the sample then takes the palette's ordinary
  // Base colour.
  palette.setColor(QPalette::Window, c == clNone ? palette.color(QPalette::Base) : QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  FSample->setPalette(palette);
  if (item) FSample->setFont(QFont(Q(item->Font().Name()), item->Font().Size()));
}

void TvqxStyleEditorForm::AddStyle() {
  TvqxStyleItem& item = FWorking->AddStyle();
  // The name is set before ShowList(), which reads the names to build the rows; the new style is
  // then selected as the last row.
  item.CreateUniqueName();
  ShowList(static_cast<int>(FWorking->Count()) - 1);
}

void TvqxStyleEditorForm::DeleteStyle() {
  const int row = FList->currentRow();
  if (row < 0 || static_cast<size_t>(row) >= FWorking->Count()) return;
  FWorking->Delete(static_cast<size_t>(row));
  // The same row number now holds the style that followed the deleted one; ShowList() steps back
  // if the deleted style was the last.
  ShowList(row);
}

// Returns false if the style refuses the name, which SetName() reports by throwing. The reason
// then goes to the message label and the field shows the name the style still has. No selection or
// an unchanged name counts as success. After a good rename only the text of the current row is
// replaced, so the selection stays where it is.
bool TvqxStyleEditorForm::Rename(const QString& name) {
  TvqxStyleItem* item = Current();
  if (!item || name.toStdString() == item->Name()) return true;
  try {
    item->SetName(name.toStdString());
  } catch (const std::exception& e) {
    FMessage->setText(Q(e.what()));
    FName->setText(Q(item->Name()));
    return false;
  }
  FMessage->clear();
  FList->currentItem()->setText(name);
  return true;
}

void TvqxStyleEditorForm::LoadSheet(const QString& file) {
  try {
    FWorking->LoadFromFile(file.toStdString());
    FMessage->clear();
  } catch (const std::exception& e) {
    FMessage->setText(Q(e.what()));
  }
  // Runs after a failed load too, so the list shows whatever FWorking holds by then, not rows of
  // styles that may be gone.
  ShowList(0);
}

void TvqxStyleEditorForm::SaveSheet(const QString& file) {
  try {
    // Saves the working copy, including edits that have not yet been confirmed with OK.
    FWorking->SaveToFile(file.toStdString());
    FMessage->clear();
  } catch (const std::exception& e) {
    FMessage->setText(Q(e.what()));
  }
}

void TvqxStyleEditorForm::accept() {
  FReport.Styles().Assign(*FWorking);
  // Has to follow Assign(), so that it applies the edited styles and not the former ones.
  FReport.Styles().Apply();
  QDialog::accept();
}

// ---- lines --------------------------------------------------------------------------------------

TvqxLinesEditorForm::TvqxLinesEditorForm(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent), FEditor(new TvqxCodeEditor(this)), FPosition(new QLabel(this)) {
  setWindowTitle(title.isEmpty() ? tr("Lines") : title);
  setObjectName("LinesEditor");
  auto* layout = new QVBoxLayout(this);
  FEditor->setPlainText(text);
  // Without wrapping, a row on the screen is one line of the text, which matches the line number
  // shown below the editor.
  FEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(FEditor, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(FPosition, 1);
  bottom->addWidget(Buttons(*this));
  layout->addLayout(bottom);
  const auto showPosition = [this] {
    const QTextCursor c = FEditor->textCursor();
    FPosition->setText(tr("Line %1, column %2").arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1));
  };
  connect(FEditor, &QPlainTextEdit::cursorPositionChanged, this, showPosition);
  // The signal comes only when the cursor moves, so the first position has to be shown by hand.
  showPosition();
  resize(560, 380);
}

// Gives the editor's present text whether OK or Cancel closed the dialog, so the caller has to
// check the result of exec() before using it.
QString TvqxLinesEditorForm::Text() const { return FEditor->toPlainText(); }

// ---- help contents -------------------------------------------------------------------------------

namespace {

// Fixed rich text, passed to tr() as one string. Nothing links the keys named here to the command
// table listed below it, so a change to the designer's mouse or key handling has to be repeated
// here by hand.
constexpr const char* kWorkspaceHelp =
    "<p><b>On the page</b>: click an object to select it, Shift+click to add to the selection, drag "
    "on an empty place to select what the rectangle touches. Drag a selection to move it (Alt "
    "moves off the grid), drag a handle to size it, drag a band's lower edge to size the band.</p>"
    "<p><b>Keys</b>: the arrows select the next object; Ctrl+arrow moves by a pixel, Ctrl+Shift+arrow "
    "by a grid step, Shift+arrow sizes; Delete deletes, Escape ends what the mouse is doing; Enter "
    "opens the object's editor.</p>"
    "<p><b>Tools</b>: the palette on the left inserts objects by drawing a rectangle; the text "
    "tool edits a text where it stands (Ctrl+Enter keeps, Escape drops); fields dragged from the "
    "data tree become bound texts.</p>";

// The switch has no default, so a compiler can warn when a category is added without a name. The
// empty string after it is for values outside the enum. The names are English; the caller passes
// them to tr().
const char* CategoryName(TvqxCommandCategory c) {
  switch (c) {
    case TvqxCommandCategory::File: return "File";
    case TvqxCommandCategory::Edit: return "Edit";
    case TvqxCommandCategory::Report: return "Report";
    case TvqxCommandCategory::View: return "View";
    case TvqxCommandCategory::Help: return "Help";
    case TvqxCommandCategory::Toolbars: return "Toolbars";
  }
  return "";
}

}  // namespace

TvqxHelpForm::TvqxHelpForm(QWidget* parent) : QDialog(parent), FCommands(new QTreeWidget(this)) {
  setWindowTitle(tr("Help Contents"));
  setObjectName("HelpContents");
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(tr(kWorkspaceHelp), this);
  text->setWordWrap(true);
  text->setTextFormat(Qt::RichText);
  layout->addWidget(text);
  FCommands->setColumnCount(2);
  FCommands->setHeaderLabels({tr("Command"), tr("Shortcut")});
  FCommands->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  QTreeWidgetItem* group = nullptr;
  std::optional<TvqxCommandCategory> current;
  for (const TvqxDesignerCommandInfo& c : vqxDesignerCommands()) {
    // Toolbar commands are left out of the help list altogether, so they get no heading either.
    if (c.Category == TvqxCommandCategory::Toolbars) continue;
    // A new heading starts whenever the category differs from that of the last command shown. The
    // optional starts empty and an empty one differs from any value, so the first command creates
    // a group before it is used as a parent. A category whose commands were not next to each other
    // in the table would get several headings.
    if (current != c.Category) {
      current = c.Category;
      group = new QTreeWidgetItem(FCommands, {tr(CategoryName(c.Category))});
      group->setFirstColumnSpanned(true);
    }
    QString caption = QString::fromUtf8(c.Caption.data(), static_cast<int>(c.Caption.size()));
    // remove() drops the ampersands that mark menu access keys, so "&Open" is shown as "Open". The
    // new item belongs to its group and is deleted with it.
    new QTreeWidgetItem(group, {caption.remove('&'), QString::fromUtf8(c.Shortcut.data(), static_cast<int>(c.Shortcut.size()))});
  }
  FCommands->expandAll();
  layout->addWidget(FCommands, 1);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // The Close button has the reject role, so its click arrives as rejected, not as accepted.
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
  resize(520, 600);
}

// ---- editors configurator ----------------------------------------------------------------------

TvqxEditorsConfiguratorForm::TvqxEditorsConfiguratorForm(QWidget* parent)
    : QDialog(parent), FClasses(new QListWidget(this)), FEditors(new QTreeWidget(this)) {
  setWindowTitle(tr("Editors configurator"));
  setObjectName("EditorsConfigurator");
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  // A class can have several editors registered. Its name goes into the list once, in the order of
  // first registration.
  std::vector<std::string> classes;
  for (const TvqxInPlaceRegistration& r : vqxInPlaceRegistrations())
    if (std::find(classes.begin(), classes.end(), r.Class->Name()) == classes.end()) classes.emplace_back(r.Class->Name());
  for (const std::string& c : classes) FClasses->addItem(Q(c));
  FEditors->setColumnCount(2);
  FEditors->setHeaderLabels({tr("Editor"), tr("Visibility")});
  FEditors->setRootIsDecorated(false);
  FEditors->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  lists->addWidget(FClasses, 1);
  lists->addWidget(FEditors, 2);
  layout->addLayout(lists);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setText(tr("Ok"));
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
  connect(FClasses, &QListWidget::currentRowChanged, this, [this] { ShowClass(); });
  connect(FEditors, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
    // Only a click in the Visibility column opens the menu; a click on the editor's name just
    // selects the row.
    if (column == 1) ChooseStates(FEditors->indexOfTopLevelItem(item));
  });
  // The signal is connected by now, so selecting the first row also fills the editor list through
  // ShowClass().
  if (FClasses->count()) FClasses->setCurrentRow(0);
  resize(560, 320);
}

// Fills the editor list for the selected class and, in step with it, FRows, which turns a row of
// the tree into an index in the registration table. If the registrations belong to classes A, B, A
// and A is selected, FRows becomes {0, 2}, so row 1 stands for registration 2. Both have to be
// cleared and filled together.
void TvqxEditorsConfiguratorForm::ShowClass() {
  FEditors->clear();
  FRows.clear();
  const std::string cls = FClasses->currentItem() ? FClasses->currentItem()->text().toStdString() : "";
  const auto& regs = vqxInPlaceRegistrations();
  for (size_t i = 0; i < regs.size(); ++i) {
    if (regs[i].Class->Name() != cls) continue;
    FEditors->addTopLevelItem(new QTreeWidgetItem({Q(regs[i].Editor), Q(vqxVisibilityText(regs[i].Visibility))}));
    FRows.push_back(i);
  }
}

// Flips one visibility state of one editor. The reference leads into the shared registration
// table, so the change counts at once and does not wait for OK. A row outside FRows, or a state
// other than 0 and 1, is ignored.
void TvqxEditorsConfiguratorForm::Toggle(int row, int state) {
  if (row < 0 || static_cast<size_t>(row) >= FRows.size() || state < 0 || state > 1) return;
  TvqxEditorVisibility& v = vqxInPlaceRegistrations()[FRows[static_cast<size_t>(row)]].Visibility;
  const auto s = static_cast<TvqxEditorVisibilityState>(state);
  if (v.Contains(s)) v.Exclude(s);
  else v.Include(s);
  FEditors->topLevelItem(row)->setText(1, Q(vqxVisibilityText(v)));
}

void TvqxEditorsConfiguratorForm::ChooseStates(int row) {
  if (row < 0 || static_cast<size_t>(row) >= FRows.size()) return;
  // A copy is enough here, as it only sets the check marks; Toggle() looks the registration up
  // again when it changes it.
  const TvqxEditorVisibility v = vqxInPlaceRegistrations()[FRows[static_cast<size_t>(row)]].Visibility;
  QMenu menu(this);
  for (int state : {0, 1}) {
    // The captions have to match the numeric values of TvqxEditorVisibilityState, because the same
    // number is cast to the enum for the check mark and in Toggle().
    QAction* a = menu.addAction(state == 0 ? "evPreview" : "evDesigner");
    a->setCheckable(true);
    a->setChecked(v.Contains(static_cast<TvqxEditorVisibilityState>(state)));
    connect(a, &QAction::triggered, this, [this, row, state] { Toggle(row, state); });
  }
  const QRect cell = FEditors->visualItemRect(FEditors->topLevelItem(row));
  // The item's rectangle covers the whole row, so the left edge is taken from column 1 and only
  // the bottom from the row. This drops the menu right under the Visibility cell. exec() blocks
  // until the menu closes, so the menu can live on the stack.
  menu.exec(FEditors->viewport()->mapToGlobal(QPoint(FEditors->columnViewportPosition(1), cell.bottom())));
}

// ---- expression editor --------------------------------------------------------------------------

TvqxExpressionEditor::TvqxExpressionEditor(const TvqxReport& report, const QString& expression, QWidget* parent)
    : QDialog(parent), FTree(new TvqxDataTreeForm(this)), FEdit(new QLineEdit(expression, this)) {
  setWindowTitle(tr("Expression Editor"));
  setObjectName("ExpressionEditor");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FTree, 1);
  layout->addWidget(new QLabel(tr("Expression:"), this));
  layout->addWidget(FEdit);
  layout->addWidget(Buttons(*this));
  FTree->Reload(report);
  connect(FTree, &TvqxDataTreeForm::InsertRequested, this, [this](const QString& text) {
    // insert() puts the text at the cursor and replaces a selection. The focus then returns to the
    // line, so that typing can go on after a pick from the tree.
    FEdit->insert(text);
    FEdit->setFocus();
  });
  resize(460, 420);
}

QString TvqxExpressionEditor::Expression() const { return FEdit->text(); }

// An empty string comes back both on Cancel and on OK with an empty line, so a caller cannot tell
// the two apart and should take it as "no expression".
std::string TvqxExpressionEditor::Ask(const TvqxReport& report, const std::string& start, QWidget* parent) {
  TvqxExpressionEditor editor(report, Q(start), parent);
  return editor.exec() == QDialog::Accepted ? editor.Expression().toStdString() : std::string();
}

// ---- text editor --------------------------------------------------------------------------------

TvqxMemoEditorForm::TvqxMemoEditorForm(TvqxDesignSession& session, TvqxCustomMemoView& memo, QWidget* parent)
    : QDialog(parent), FSession(session), FMemo(memo), FText(new QPlainTextEdit(this)) {
  setWindowTitle(tr("Memo"));
  setObjectName("MemoEditor");
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QToolBar(this);
  QAction* insert = tools->addAction(vqxIcon("function"), tr("Insert Expression"));
  connect(insert, &QAction::triggered, this, [this] {
    // An empty answer means there is nothing to insert, and the text stays as it is.
    const std::string e = FSession.InsertExpression({});
    if (!e.empty()) InsertExpression(e);
  });
  QAction* aggregate = tools->addAction(vqxIcon("data"), tr("Insert Aggregate"));
  connect(aggregate, &QAction::triggered, this, [this] {
    // The true asks for the aggregate-only form, whose Result() comes without brackets;
    // InsertExpression() below then passes it on with the memo's own delimiters.
    TvqxSystemMemoForm dialog(FSession, {}, true, this);
    if (dialog.exec() == QDialog::Accepted) InsertExpression(dialog.Result());
  });
  QAction* wrap = tools->addAction(vqxIcon("alignblock"), tr("Word Wrap"));
  wrap->setCheckable(true);
  // Set before the connection is made. Wrapping at the widget's width is what QPlainTextEdit
  // starts with, so button and editor agree without a first call of the slot.
  wrap->setChecked(true);
  connect(wrap, &QAction::toggled, this, [this](bool on) {
    FText->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  });
  QAction* format = tools->addAction(vqxIcon("field"), tr("Format..."));
  connect(format, &QAction::triggered, this, [this] {
    // The format dialog reads the expressions from the memo and not from this editor, so the text
    // is written to the memo here, ahead of accept(). Without it, expressions just typed would be
    // absent from that dialog.
    FMemo.SetText(FText->toPlainText().toStdString());  // the format follows the text's expressions
    TvqxDisplayFormatForm(FMemo, this).exec();
  });
  QAction* highlight = tools->addAction(vqxIcon("highlight"), tr("Highlight..."));
  connect(highlight, &QAction::triggered, this, [this] { TvqxHighlightForm(FSession, FMemo, this).exec(); });
  layout->addWidget(tools);
  layout->addWidget(FText, 1);
  layout->addWidget(Buttons(*this));
  FText->setPlainText(Q(memo.GetMemo().JoinedText()));
  resize(520, 360);
}

// Takes a bare expression and inserts it at the cursor, in place of a selection. The delimiters
// come from the memo, since they are a setting of the object and not fixed.
void TvqxMemoEditorForm::InsertExpression(const std::string& expression) {
  FText->insertPlainText(Q(vqxExpressionInsertText(expression, FMemo.ExpressionDelimiters())));
}

void TvqxMemoEditorForm::accept() {
  FMemo.SetText(FText->toPlainText().toStdString());
  QDialog::accept();
}

// ---- display format -----------------------------------------------------------------------------

TvqxDisplayFormatForm::TvqxDisplayFormatForm(TvqxCustomMemoView& memo, QWidget* parent)
    : QDialog(parent), FMemo(memo), FFormats(std::make_unique<TvqxFormatCollection>()) {
  setWindowTitle(tr("Display Format"));
  setObjectName("DisplayFormat");
  // One format per expression of the text (one at least), copied from the object's.
  const std::vector<std::string> expressions = vqxTextExpressions(memo.GetMemo().JoinedText(), memo.ExpressionDelimiters());
  // At least one format is made even for a text without expressions, so index 0 exists for Show()
  // and Store(). With three expressions and one stored format, the first is copied and the other
  // two start with the defaults of a new format. If the memo has no stored formats, the first
  // takes its DisplayFormat().
  const size_t count = std::max<size_t>(1, expressions.size());
  for (size_t i = 0; i < count; ++i) {
    TvqxFormat& f = FFormats->AddFormat();
    if (i < memo.Formats().Count()) f.Assign(memo.Formats()[i]);
    else if (i == 0) f.Assign(memo.DisplayFormat());
  }
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  FExpressions = new QComboBox(this);
  for (const std::string& e : expressions) FExpressions->addItem(Q(e));
  // With no expression or a single one there is nothing to choose between, so the box is disabled.
  FExpressions->setEnabled(expressions.size() > 1);
  top->addRow(tr("Expression:"), FExpressions);
  layout->addLayout(top);
  auto* lists = new QHBoxLayout;
  FCategories = new QListWidget(this);
  // The row number doubles as the TvqxFormatKind value: Show() selects the row by f.Kind and
  // Store() casts the row back. The keys therefore have to stay in the order of that enum.
  for (const char* key : {"fkText", "fkNumber", "fkDateTime", "fkBoolean"}) FCategories->addItem(Q(vqxResources().Get(key)));
  FPresets = new QListWidget(this);
  lists->addWidget(FCategories);
  lists->addWidget(FPresets, 1);
  layout->addLayout(lists, 1);
  auto* bottom = new QFormLayout;
  FFormat = new QLineEdit(this);
  FSeparator = new QLineEdit(this);
  FSeparator->setMaxLength(1);
  bottom->addRow(tr("Format string:"), FFormat);
  bottom->addRow(tr("Decimal separator:"), FSeparator);
  layout->addLayout(bottom);
  layout->addWidget(Buttons(*this));
  connect(FCategories, &QListWidget::currentRowChanged, this, [this] { FillPresets(); });
  connect(FPresets, &QListWidget::currentRowChanged, this, [this](int row) {
    // The presets are fetched again for the current category, so a row number means the same
    // preset as in the list. The check on the row also covers the -1 that can come when
    // FillPresets() empties the list.
    const std::vector<TvqxFormatPreset> presets = vqxFormatPresets(FCategories->currentRow());
    if (row >= 0 && static_cast<size_t>(row) < presets.size()) FFormat->setText(Q(presets[static_cast<size_t>(row)].Format));
  });
  connect(FExpressions, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Store() has to come first: FCurrent still names the former expression, and the fields still
    // hold its format. Show() then moves FCurrent and overwrites the fields.
    Store();
    Show(index);
  });
  Show(0);
  resize(440, 360);
}

TvqxDisplayFormatForm::~TvqxDisplayFormatForm() = default;

// Shows the samples that belong to the selected category. It selects none of them, so the format
// string stays as it is until the user picks one. The decimal separator can be edited for numbers
// only.
void TvqxDisplayFormatForm::FillPresets() {
  FPresets->clear();
  for (const TvqxFormatPreset& p : vqxFormatPresets(FCategories->currentRow())) FPresets->addItem(Q(p.Sample));
  const bool number = FCategories->currentRow() == fkNumeric;
  FSeparator->setEnabled(number);
}

void TvqxDisplayFormatForm::Show(int index) {
  // The index is -1 when the text has no expressions and the box is empty; it then stands for the
  // one default format at 0.
  FCurrent = std::max(0, index);
  const TvqxFormat& f = (*FFormats)[static_cast<size_t>(FCurrent)];
  FCategories->setCurrentRow(f.Kind);
  // Selecting the category refreshes the presets only if the row really changes, so they are
  // filled here in either case. The format string is set afterwards and is thus the last word over
  // the presets.
  FillPresets();
  FFormat->setText(Q(f.FormatStr));
  // An empty separator is shown as a comma, which Store() then keeps for kinds other than fkText.
  FSeparator->setText(f.DecimalSeparator.empty() ? QString(",") : Q(f.DecimalSeparator));
}

// Puts the fields into the format at FCurrent. The text kind uses neither format string nor
// separators, so they are emptied. For other kinds the thousand separator stays as copied, since
// there is no field for it.
void TvqxDisplayFormatForm::Store() {
  TvqxFormat& f = (*FFormats)[static_cast<size_t>(FCurrent)];
  f.Kind = static_cast<TvqxFormatKind>(std::max(0, FCategories->currentRow()));
  f.FormatStr = f.Kind == fkText ? std::string() : FFormat->text().toStdString();
  f.DecimalSeparator = f.Kind == fkText ? std::string() : FSeparator->text().left(1).toStdString();
  if (f.Kind == fkText) f.ThousandSeparator.clear();
}

void TvqxDisplayFormatForm::accept() {
  // Changing the expression saves the one being left, but the expression on display has not been
  // saved yet; without this call its last edits would be lost.
  Store();
  FMemo.Formats().Assign(*FFormats);
  QDialog::accept();
}

// ---- highlight ----------------------------------------------------------------------------------

TvqxHighlightForm::TvqxHighlightForm(TvqxDesignSession& session, TvqxCustomMemoView& memo, QWidget* parent)
    : QDialog(parent), FSession(session), FMemo(memo), FCopy(std::make_unique<TvqxHighlightCollection>()) {
  setWindowTitle(tr("Highlight"));
  setObjectName("Highlight");
  FCopy->Assign(memo.Highlights());
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(tr("Conditions"), this));
  FList = new QListWidget(this);
  left->addWidget(FList, 1);
  auto* buttons = new QHBoxLayout;
  auto* add = new QPushButton(tr("Add"), this);
  auto* edit = new QPushButton(tr("Edit"), this);
  auto* remove = new QPushButton(tr("Delete"), this);
  auto* up = new QPushButton(QString::fromUtf8("\u25B2"), this);
  auto* down = new QPushButton(QString::fromUtf8("\u25BC"), this);
  for (QPushButton* b : {add, edit, remove, up, down}) buttons->addWidget(b);
  left->addLayout(buttons);
  layout->addLayout(left, 1);
  auto* style = new QGroupBox(tr("Style"), this);
  auto* styleLayout = new QVBoxLayout(style);
  FFrame = new QCheckBox(tr("Frame"), style);
  FFill = new QCheckBox(tr("Fill"), style);
  FFont = new QCheckBox(tr("Font"), style);
  FVisible = new QCheckBox(tr("Visible"), style);
  auto* fontButton = new QPushButton(tr("Font..."), style);
  auto* fillButton = new QPushButton(tr("Fill colour..."), style);
  for (QWidget* w : {static_cast<QWidget*>(FFrame), static_cast<QWidget*>(FFill), static_cast<QWidget*>(fillButton),
                     static_cast<QWidget*>(FFont), static_cast<QWidget*>(fontButton), static_cast<QWidget*>(FVisible)})
    styleLayout->addWidget(w);
  styleLayout->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(style, 1);
  right->addWidget(Buttons(*this));
  layout->addLayout(right);
  // Looks up the selected condition in the copy, or gives null. The lambda holds just the dialog's
  // pointer, so the slots can keep copies of it after the constructor has returned.
  const auto current = [this]() -> TvqxHighlight* {
    const int row = FList->currentRow();
    return row >= 0 && static_cast<size_t>(row) < FCopy->Count() ? &(*FCopy)[static_cast<size_t>(row)] : nullptr;
  };
  connect(add, &QPushButton::clicked, this, [this] {
    const std::string c = FSession.InsertExpression("Value = 0");
    if (!c.empty()) AddCondition(c);
  });
  connect(edit, &QPushButton::clicked, this, [this, current] {
    if (TvqxHighlight* h = current()) {
      const std::string c = FSession.InsertExpression(h->Condition);
      // An empty answer keeps the former condition, so leaving the expression dialog without a
      // choice does not blank it.
      if (!c.empty()) h->Condition = c;
      Fill();
    }
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    if (FList->currentRow() >= 0) FCopy->Delete(static_cast<size_t>(FList->currentRow()));
    Fill();
  });
  const auto move = [this](int by) {
    const int row = FList->currentRow(), to = row + by;
    // Moving the top row up gives -1 and moving the last row down gives the count; both are
    // ignored, as is a click with nothing selected.
    if (row < 0 || to < 0 || to >= FList->count()) return;
    // The two conditions change places (first holding wins, so order matters).
    TvqxHighlight swap;
    TvqxHighlight& a = (*FCopy)[static_cast<size_t>(row)];
    TvqxHighlight& b = (*FCopy)[static_cast<size_t>(to)];
    // The items keep their places and trade contents through a third one. With A in row 0 and B in
    // row 1, swap takes A, row 0 becomes B and row 1 becomes A.
    swap.Assign(a);
    a.Assign(b);
    b.Assign(swap);
    Fill();
    // Fill() restores the former row number, which now holds the other condition. Selecting the
    // new row keeps the moved one current, so repeated clicks carry it further.
    FList->setCurrentRow(to);
  };
  connect(up, &QPushButton::clicked, this, [move] { move(-1); });
  connect(down, &QPushButton::clicked, this, [move] { move(1); });
  connect(FList, &QListWidget::currentRowChanged, this, [this] { Show(); });
  // Ties a check box to one bool member of the selected highlight. The member pointer names the
  // flag and current() finds the object at the time of the click, so one connection serves
  // whichever row is selected.
  const auto bind = [this, current](QCheckBox* box, bool TvqxHighlight::*flag) {
    connect(box, &QCheckBox::toggled, this, [current, flag](bool on) {
      if (TvqxHighlight* h = current()) h->*flag = on;
    });
  };
  bind(FFrame, &TvqxHighlight::ApplyFrame);
  bind(FFill, &TvqxHighlight::ApplyFill);
  bind(FFont, &TvqxHighlight::ApplyFont);
  bind(FVisible, &TvqxHighlight::Visible);
  connect(fontButton, &QPushButton::clicked, this, [this, current] {
    TvqxHighlight* h = current();
    if (!h) return;
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, QFont(Q(h->Font().Name()), h->Font().Size()), this);
    if (!ok) return;
    h->Font().SetName(f.family().toStdString());
    h->Font().SetSize(f.pointSize());
  });
  connect(fillButton, &QPushButton::clicked, this, [this, current] {
    TvqxHighlight* h = current();
    if (!h) return;
    const QColor c = QColorDialog::getColor(Qt::white, this);
    if (c.isValid()) h->SetColor(static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16)));
  });
  Fill();
  resize(480, 320);
}

TvqxHighlightForm::~TvqxHighlightForm() = default;

// The new condition goes to the end, so the ones above it have precedence until it is moved up. It
// gets its text before Fill(), which reads the texts for the rows.
void TvqxHighlightForm::AddCondition(const std::string& condition) {
  TvqxHighlight& h = FCopy->AddHighlight();
  h.Condition = condition;
  Fill();
  FList->setCurrentRow(FList->count() - 1);
}

// Rebuilds the rows and keeps the selected row number, cut to the new count. The number has to be
// read before clear(), which drops the selection. At the first call it is -1 and stays so, and
// Show() then disables the boxes.
void TvqxHighlightForm::Fill() {
  const int row = FList->currentRow();
  FList->clear();
  for (size_t i = 0; i < FCopy->Count(); ++i) FList->addItem(Q((*FCopy)[i].Condition));
  FList->setCurrentRow(std::min(row, FList->count() - 1));
  Show();
}

void TvqxHighlightForm::Show() {
  const int row = FList->currentRow();
  const TvqxHighlight* h = row >= 0 && static_cast<size_t>(row) < FCopy->Count() ? &(*FCopy)[static_cast<size_t>(row)] : nullptr;
  for (QCheckBox* box : {FFrame, FFill, FFont, FVisible}) {
    box->setEnabled(h != nullptr);
    // Setting the boxes here only displays the stored flags. With their signals blocked, the slots
    // made by bind() do not take it for a change by the user.
    const QSignalBlocker quiet(box);
    if (h) box->setChecked(box == FFrame ? h->ApplyFrame : box == FFill ? h->ApplyFill : box == FFont ? h->ApplyFont : h->Visible);
  }
}

void TvqxHighlightForm::accept() {
  FMemo.Highlights().Assign(*FCopy);
  QDialog::accept();
}

// ---- system text --------------------------------------------------------------------------------

TvqxSystemMemoForm::TvqxSystemMemoForm(TvqxDesignSession& session, const std::string& text, bool aggregateOnly,
                                       QWidget* parent)
    : QDialog(parent), FSession(session), FAggregateOnly(aggregateOnly) {
  setWindowTitle(aggregateOnly ? tr("Insert Aggregate") : tr("System Memo"));
  setObjectName("SystemMemo");
  auto* layout = new QVBoxLayout(this);
  // The three mode buttons have the dialog itself as parent, and Qt makes radio buttons with the
  // same parent exclusive, so checking one clears the others. Result() depends on this.
  FVariableMode = new QRadioButton(tr("System variable"), this);
  FVariables = new QComboBox(this);
  for (const std::string& v : vqxSystemTextVariables()) FVariables->addItem(Q(v));
  FAggregateMode = new QRadioButton(tr("Aggregate value"), this);
  auto* aggregate = new QWidget(this);
  auto* form = new QFormLayout(aggregate);
  FFunction = new QComboBox(aggregate);
  for (const char* f : {"SUM", "MIN", "MAX", "AVG", "COUNT"}) FFunction->addItem(f);
  FBand = new QComboBox(aggregate);
  // The cast keeps data bands and classes derived from them, and skips the other objects of the
  // report.
  for (TvqxComponent* c : session.Report().AllObjects())
    if (dynamic_cast<TvqxDataBand*>(c)) FBand->addItem(Q(c->Name()));
  FDataSet = new QComboBox(aggregate);
  for (const std::string& alias : DataSetAliases(session.Report())) FDataSet->addItem(Q(alias));
  FField = new QComboBox(aggregate);
  FExpression = new QLineEdit(aggregate);
  FInvisible = new QCheckBox(tr("Count invisible bands"), aggregate);
  FRunning = new QCheckBox(tr("Running total"), aggregate);
  FSample = new QLabel(aggregate);
  form->addRow(tr("Function:"), FFunction);
  form->addRow(tr("Data band:"), FBand);
  form->addRow(tr("DataSet:"), FDataSet);
  form->addRow(tr("DataField:"), FField);
  form->addRow(tr("Expression:"), FExpression);
  form->addRow(FInvisible);
  form->addRow(FRunning);
  form->addRow(FSample);
  FTextMode = new QRadioButton(tr("Text"), this);
  FText = new QLineEdit(this);
  // For aggregates only, the variable and text widgets stay out of the layout and are hidden. They
  // are created all the same, because the mode switch further down sets them in either case.
  if (!aggregateOnly) {
    layout->addWidget(FVariableMode);
    layout->addWidget(FVariables);
    layout->addWidget(FAggregateMode);
  }
  layout->addWidget(aggregate);
  if (!aggregateOnly) {
    layout->addWidget(FTextMode);
    layout->addWidget(FText);
  } else {
    FVariableMode->hide();
    FVariables->hide();
    FTextMode->hide();
    FText->hide();
  }
  layout->addWidget(Buttons(*this));
  switch (vqxSystemTextModeOf(text)) {
    case TvqxSystemTextMode::Variable:
      FVariableMode->setChecked(true);
      // On a list that cannot be edited, setCurrentText() selects a matching entry and otherwise
      // changes nothing. An empty text leaves the first variable selected.
      if (!text.empty()) FVariables->setCurrentText(Q(text));
      break;
    case TvqxSystemTextMode::Text:
      FTextMode->setChecked(true);
      FText->setText(Q(text));
      break;
    case TvqxSystemTextMode::Aggregate:
      FAggregateMode->setChecked(true);
      break;
  }
  // Overrides the mode read from the text, since this form of the dialog has nothing else to
  // offer.
  if (aggregateOnly) FAggregateMode->setChecked(true);
  FillFields();
  // Result() takes the aggregate from the sample label, so each input that goes into it has to
  // refresh the label. A new input left unconnected would make the result stale.
  for (QComboBox* box : {FFunction, FBand, FField})
    connect(box, &QComboBox::currentTextChanged, this, [this] { UpdateSample(); });
  // The data set needs no connection to UpdateSample() of its own, because FillFields() ends with
  // that call.
  connect(FDataSet, &QComboBox::currentTextChanged, this, [this] { FillFields(); });
  for (QCheckBox* box : {FInvisible, FRunning}) connect(box, &QCheckBox::toggled, this, [this] { UpdateSample(); });
  connect(FExpression, &QLineEdit::textChanged, this, [this] { UpdateSample(); });
  UpdateSample();
}

// Lists the fields of the chosen data set. An alias that the report does not know leaves the list
// empty. If reading the fields throws, the error is dropped and the fields gathered so far are
// shown, so a data set that cannot be read does not close the dialog.
void TvqxSystemMemoForm::FillFields() {
  FField->clear();
  if (TvqxDataSet* ds = FSession.Report().GetDataset(FDataSet->currentText().toStdString())) {
    StringList fields;
    try {
      ds->GetFieldList(fields);
    } catch (const std::exception&) {
    }
    for (const std::string& f : fields) FField->addItem(Q(f));
  }
  UpdateSample();
}

void TvqxSystemMemoForm::UpdateSample() {
  TvqxAggregateChoice c;
  c.Function = FFunction->currentText().toStdString();
  c.Expression = FExpression->text().toStdString();
  c.DataSet = FDataSet->currentText().toStdString();
  c.Field = FField->currentText().toStdString();
  c.Band = FBand->currentText().toStdString();
  c.CountInvisible = FInvisible->isChecked();
  c.RunningTotal = FRunning->isChecked();
  // The label is more than a preview: Result() reads the aggregate text back from it, brackets
  // included.
  FSample->setText(Q("[" + vqxAggregateText(c) + "]"));
}

std::string TvqxSystemMemoForm::Result() const {
  const std::string aggregate = FSample->text().toStdString();
  // Cuts the brackets that UpdateSample() adds: "[ABC]" has five characters, and substr(1, 3)
  // leaves "ABC". The constructor fills the label before it ends, so the size is at least 2 and
  // the subtraction cannot wrap below zero.
  if (FAggregateOnly) return aggregate.substr(1, aggregate.size() - 2);
  if (FVariableMode->isChecked()) return FVariables->currentText().toStdString();
  if (FAggregateMode->isChecked()) return aggregate;
  return FText->text().toStdString();
}

// ---- report settings ----------------------------------------------------------------------------

TvqxReportOptionsForm::TvqxReportOptionsForm(TvqxReport& report, QWidget* parent) : QDialog(parent), FReport(report) {
  setWindowTitle(tr("Report settings"));
  setObjectName("ReportOptions");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  FName = new QLineEdit(Q(report.ReportOptions().Name), this);
  FAuthor = new QLineEdit(Q(report.ReportOptions().Author), this);
  FDescription = new QPlainTextEdit(Q(report.ReportOptions().Description.JoinedText()), this);
  FDoublePass = new QCheckBox(tr("Double pass"), this);
  FDoublePass->setChecked(report.EngineOptions().DoublePass);
  FPrintIfEmpty = new QCheckBox(tr("Print if empty"), this);
  FPrintIfEmpty->setChecked(report.EngineOptions().PrintIfEmpty);
  form->addRow(tr("Name:"), FName);
  form->addRow(tr("Author:"), FAuthor);
  form->addRow(tr("Description:"), FDescription);
  layout->addLayout(form);
  layout->addWidget(FDoublePass);
  layout->addWidget(FPrintIfEmpty);
  layout->addWidget(Buttons(*this));
  resize(420, 320);
}

// Writes the fields one by one into the live options, so options that have no widget here keep
// their values. Name, author and description belong to the report options, the two check boxes to
// the engine options.
void TvqxReportOptionsForm::accept() {
  TvqxReportOptions& o = FReport.ReportOptions();
  o.Name = FName->text().toStdString();
  o.Author = FAuthor->text().toStdString();
  o.Description.SetText(FDescription->toPlainText().toStdString());
  FReport.EngineOptions().DoublePass = FDoublePass->isChecked();
  FReport.EngineOptions().PrintIfEmpty = FPrintIfEmpty->isChecked();
  QDialog::accept();
}

// ---- frame, fill and hyperlink ------------------------------------------------------------------

namespace {

// Red is the lowest byte: 0xFF8000 has bytes 0x00, 0x80 and 0xFF from the low end, so it becomes
// red 0, green 128, blue 255.
QColor ToQ(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// The inverse of ToQ(); the alpha part of the QColor is dropped.
std::uint32_t FromQ(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// A button that shows a colour and asks for another.
QPushButton* ColorButton(QWidget* parent, const QString& caption, std::uint32_t& color) {
  auto* button = new QPushButton(caption, parent);
  // Both lambdas hold a reference to the caller's variable and run long after this function has
  // returned. The variable therefore has to live as long as the button, as the dialogs' members
  // FColor, FFirst and FSecond do.
  const auto paint = [button, &color] {
    QPixmap swatch(14, 14);
    swatch.fill(ToQ(color));
    button->setIcon(QIcon(swatch));
  };
  paint();
  // With the parent as context, the connection ends when the dialog is destroyed.
  QObject::connect(button, &QPushButton::clicked, parent, [parent, &color, paint] {
    const QColor c = QColorDialog::getColor(ToQ(color), parent);
    if (!c.isValid()) return;
    color = FromQ(c);
    paint();
  });
  return button;
}

}  // namespace

TvqxFrameEditorForm::TvqxFrameEditorForm(TvqxFrame& frame, QWidget* parent)
    : QDialog(parent), FFrame(frame), FCopy(std::make_unique<TvqxFrame>()) {
  setWindowTitle(tr("Edit Frame"));
  setObjectName("FrameEditor");
  // Starting from a full copy keeps the frame properties that have no widget here when accept()
  // assigns the copy back.
  FCopy->Assign(frame);
  auto* layout = new QVBoxLayout(this);
  auto* lines = new QGroupBox(tr("Lines"), this);
  auto* linesLayout = new QHBoxLayout(lines);
  // Index i is cast to TvqxFrameType here and in accept(), so the captions have to stay in the
  // order of that enum.
  const char* captions[] = {"Left", "Right", "Top", "Bottom"};
  for (int i = 0; i < 4; ++i) {
    FLines[i] = new QCheckBox(tr(captions[i]), lines);
    FLines[i]->setChecked(frame.Typ().Contains(static_cast<TvqxFrameType>(i)));
    linesLayout->addWidget(FLines[i]);
  }
  layout->addWidget(lines);
  auto* form = new QFormLayout;
  FStyle = new QComboBox(this);
  // The names are passed with their length, so they need no closing zero. The entry's index is
  // used as the frame style, both for the selection below and in accept().
  for (int i = 0; i < kFrameStyleInfo.Count(); ++i) FStyle->addItem(QString::fromUtf8(kFrameStyleInfo.NameOf(i).data(), static_cast<int>(kFrameStyleInfo.NameOf(i).size())));
  FStyle->setCurrentIndex(frame.Style());
  FWidth = new QLineEdit(Q(FloatToStr(frame.Width())), this);
  FColor = frame.Color();
  form->addRow(tr("Style:"), FStyle);
  form->addRow(tr("Width:"), FWidth);
  form->addRow(tr("Colour:"), ColorButton(this, tr("Choose..."), FColor));
  FShadow = new QCheckBox(tr("Shadow"), this);
  FShadow->setChecked(frame.DropShadow());
  form->addRow(FShadow);
  layout->addLayout(form);
  layout->addWidget(Buttons(*this));
}

TvqxFrameEditorForm::~TvqxFrameEditorForm() = default;

// Sets the colour that accept() will write, as the button's picker does, but without asking.
void TvqxFrameEditorForm::SetColor(std::uint32_t color) { FColor = color; }

void TvqxFrameEditorForm::accept() {
  // The set is built from nothing, so an unchecked line is removed and not merely left out of an
  // addition.
  TvqxFrameTypes typ;
  for (int i = 0; i < 4; ++i)
    if (FLines[i]->isChecked()) typ.Include(static_cast<TvqxFrameType>(i));
  FCopy->SetTyp(typ);
  FCopy->SetStyle(static_cast<TvqxFrameStyle>(std::max(0, FStyle->currentIndex())));
  std::string width = FWidth->text().toStdString();
  // Both decimal signs are taken: "0,5" becomes "0.5". A width that is not a number, or is zero or
  // negative, is ignored, and the copy keeps the frame's former width.
  std::replace(width.begin(), width.end(), ',', '.');
  if (double w = 0; TryStrToFloat(width, w) && w > 0) FCopy->SetWidth(w);
  FCopy->SetDropShadow(FShadow->isChecked());
  // SetColor() is called only for a colour that differs from the frame's, so an untouched one
  // stays as Assign() copied it. The comparison has to come before the copy goes back into FFrame.
  if (FColor != static_cast<std::uint32_t>(FFrame.Color())) FCopy->SetColor(static_cast<TColor>(FColor));
  FFrame.Assign(*FCopy);
  QDialog::accept();
}

TvqxFillEditorForm::TvqxFillEditorForm(TvqxView& view, QWidget* parent)
    : QDialog(parent), FView(view), FKind(new QComboBox(this)) {
  setWindowTitle(tr("Fill"));
  setObjectName("FillEditor");
  for (const char* k : {"Brush", "Gradient", "Glass"}) FKind->addItem(tr(k));
  // The entries stand in the order of TvqxFillType, since the index is taken as that value here
  // and in accept().
  FKind->setCurrentIndex(view.FillType());
  FFirst = view.Color();
  // Black is the starting end colour for a view without a gradient. A view that has one replaces
  // both colours with its own.
  FSecond = clBlack;
  if (const auto* g = dynamic_cast<const TvqxGradientFill*>(&view.Fill())) {
    FFirst = g->StartColor();
    FSecond = g->EndColor();
  }
  auto* layout = new QFormLayout(this);
  layout->addRow(tr("Kind:"), FKind);
  layout->addRow(tr("Colour:"), ColorButton(this, tr("Choose..."), FFirst));
  layout->addRow(tr("End colour (gradient):"), ColorButton(this, tr("Choose..."), FSecond));
  layout->addRow(Buttons(*this));
}

void TvqxFillEditorForm::SetColors(std::uint32_t first, std::uint32_t second) {
  FFirst = first;
  FSecond = second;
}

void TvqxFillEditorForm::accept() {
  // The type is set first, so that Fill() returns the newly chosen kind of fill; the casts below
  // then find the one whose colours are to be set. The end colour is used by the gradient alone.
  FView.SetFillType(static_cast<TvqxFillType>(std::max(0, FKind->currentIndex())));
  if (auto* g = dynamic_cast<TvqxGradientFill*>(&FView.Fill())) {
    g->SetStartColor(static_cast<TColor>(FFirst));
    g->SetEndColor(static_cast<TColor>(FSecond));
  } else if (auto* glass = dynamic_cast<TvqxGlassFill*>(&FView.Fill())) {
    glass->SetColor(static_cast<TColor>(FFirst));
  } else {
    // The brush is made solid, whatever style it had before, so that the chosen colour fills the
    // view.
    if (auto* brush = dynamic_cast<TvqxBrushFill*>(&FView.Fill())) brush->SetStyle(bsSolid);
    FView.SetColor(static_cast<TColor>(FFirst));
  }
  QDialog::accept();
}

TvqxHyperlinkEditorForm::TvqxHyperlinkEditorForm(TvqxHyperlink& link, QWidget* parent)
    : QDialog(parent), FLink(link) {
  setWindowTitle(tr("Hyperlink Editor"));
  setObjectName("HyperlinkEditor");
  auto* layout = new QFormLayout(this);
  FKind = new QComboBox(this);
  for (const char* k : {"URL", "Anchor", "Page number", "Detail report", "Detail page", "Custom"}) FKind->addItem(tr(k));
  // The entries follow the order of TvqxHyperlinkKind; accept() casts the index back to it.
  FKind->setCurrentIndex(link.Kind);
  FValue = new QLineEdit(Q(link.Value), this);
  FExpression = new QLineEdit(Q(link.Expression), this);
  FDetailReport = new QLineEdit(Q(link.DetailReport), this);
  FDetailPage = new QLineEdit(Q(link.DetailPage), this);
  FVariable = new QLineEdit(Q(link.ReportVariable), this);
  FTabCaption = new QLineEdit(Q(link.TabCaption), this);
  layout->addRow(tr("Kind:"), FKind);
  layout->addRow(tr("Value:"), FValue);
  layout->addRow(tr("Expression:"), FExpression);
  layout->addRow(tr("Detail report:"), FDetailReport);
  layout->addRow(tr("Detail page:"), FDetailPage);
  layout->addRow(tr("Report variable:"), FVariable);
  layout->addRow(tr("Tab caption:"), FTabCaption);
  layout->addRow(Buttons(*this));
  resize(420, 280);
}

// Writes the values for all kinds and not just the selected one, so text entered for another kind
// is still there if the user switches back later.
void TvqxHyperlinkEditorForm::accept() {
  FLink.Kind = static_cast<TvqxHyperlinkKind>(std::max(0, FKind->currentIndex()));
  FLink.Value = FValue->text().toStdString();
  FLink.Expression = FExpression->text().toStdString();
  FLink.DetailReport = FDetailReport->text().toStdString();
  FLink.DetailPage = FDetailPage->text().toStdString();
  FLink.ReportVariable = FVariable->text().toStdString();
  FLink.TabCaption = FTabCaption->text().toStdString();
  QDialog::accept();
}

// ---- group editor -------------------------------------------------------------------------------

TvqxGroupEditorForm::TvqxGroupEditorForm(TvqxDesignSession& session, TvqxGroupHeader& group, QWidget* parent)
    : QDialog(parent), FSession(session), FGroup(group) {
  setWindowTitle(tr("Group"));
  setObjectName("GroupEditor");
  setMinimumWidth(340);
  auto* layout = new QVBoxLayout(this);
  auto* breakOn = new QGroupBox(tr("Break On"), this);
  auto* form = new QFormLayout(breakOn);
  FFieldMode = new QRadioButton(tr("Data field"), breakOn);
  FDataSets = new QComboBox(breakOn);
  FFields = new QComboBox(breakOn);
  FExpressionMode = new QRadioButton(tr("Expression"), breakOn);
  FExpression = new QLineEdit(breakOn);
  auto* pick = new QPushButton("...", breakOn);
  pick->setFixedWidth(28);
  auto* expressionRow = new QHBoxLayout;
  expressionRow->addWidget(FExpression);
  expressionRow->addWidget(pick);
  form->addRow(FFieldMode);
  form->addRow(tr("Data set:"), FDataSets);
  form->addRow(tr("Field:"), FFields);
  form->addRow(FExpressionMode);
  form->addRow(expressionRow);
  layout->addWidget(breakOn);
  auto* options = new QGroupBox(tr("Options"), this);
  auto* optionsLayout = new QVBoxLayout(options);
  FKeep = new QCheckBox(tr("Keep group together"), options);
  FNewPage = new QCheckBox(tr("Start new page"), options);
  FOutline = new QCheckBox(tr("Show in outline"), options);
  FDrill = new QCheckBox(tr("Drill-down"), options);
  FResetPages = new QCheckBox(tr("Reset page numbers"), options);
  for (QCheckBox* c : {FKeep, FNewPage, FOutline, FDrill, FResetPages}) optionsLayout->addWidget(c);
  layout->addWidget(options);
  layout->addWidget(Buttons(*this));

  const TvqxReport& report = session.Report();
  for (const std::string& alias : DataSetAliases(report)) FDataSets->addItem(Q(alias));
  std::string set, field;
  // Decides how the condition is shown. One that can be split into a data set and a field goes to
  // the two boxes, another one to the expression line. A new group has an empty condition; it
  // starts in field mode with empty names, which select nothing, so the first data set stays
  // chosen.
  if (group.Condition().empty() || vqxSplitFieldCondition(report, group.Condition(), set, field)) {
    FFieldMode->setChecked(true);
    FDataSets->setCurrentText(Q(set));
    // The change signal is connected further down, so the fields have to be filled by hand. This
    // comes after the data set is chosen and before the field is, because the field is looked up
    // in this list.
    FillFields();
    FFields->setCurrentText(Q(field));
  } else {
    FExpressionMode->setChecked(true);
    FExpression->setText(Q(group.Condition()));
  }
  connect(FDataSets, &QComboBox::currentTextChanged, this, [this] { FillFields(); });
  connect(pick, &QPushButton::clicked, this, [this] {
    const std::string e = FSession.InsertExpression(FExpression->text().toStdString());
    if (!e.empty()) {
      FExpression->setText(Q(e));
      // Picking an expression also switches the mode, as accept() would otherwise take the field
      // and ignore it.
      FExpressionMode->setChecked(true);
    }
  });
  FKeep->setChecked(group.KeepTogether());
  FNewPage->setChecked(group.StartNewPage());
  FOutline->setChecked(!group.OutlineText().empty());
  FDrill->setChecked(group.DrillDown());
  FResetPages->setChecked(group.ResetPageNumbers());
}

// The list is emptied first and stays empty if the alias is unknown or the data set throws while
// listing its fields. Here an error drops the partial list too.
void TvqxGroupEditorForm::FillFields() {
  FFields->clear();
  TvqxDataSet* ds = FSession.Report().GetDataset(FDataSets->currentText().toStdString());
  if (!ds) return;
  StringList fields;
  try {
    ds->GetFieldList(fields);
  } catch (const std::exception&) {
    return;
  }
  for (const std::string& f : fields) FFields->addItem(Q(f));
}

void TvqxGroupEditorForm::accept() {
  // The checked mode decides; what stands in the other input is dropped.
  FGroup.SetCondition(FFieldMode->isChecked()
                          ? vqxFieldCondition(FDataSets->currentText().toStdString(), FFields->currentText().toStdString())
                          : FExpression->text().toStdString());
  FGroup.SetKeepTogether(FKeep->isChecked());
  FGroup.SetStartNewPage(FNewPage->isChecked());
  // The outline shows the group's condition. It is read back from the group, so SetCondition() has
  // to run before this line.
  FGroup.SetOutlineText(FOutline->isChecked() ? FGroup.Condition() : std::string());
  FGroup.SetDrillDown(FDrill->isChecked());
  FGroup.SetResetPageNumbers(FResetPages->isChecked());
  QDialog::accept();
}

// ---- data band editor ---------------------------------------------------------------------------

TvqxDataBandEditorForm::TvqxDataBandEditorForm(TvqxDesignSession& session, TvqxDataBand& band, QWidget* parent)
    : QDialog(parent), FSession(session), FBand(band) {
  setWindowTitle(tr("Select DataSet"));
  setObjectName("DataBandEditor");
  auto* layout = new QVBoxLayout(this);
  FList = new QListWidget(this);
  // Row 0 stands for "no data set" and the aliases start at row 1; accept() relies on this.
  FList->addItem(tr("[not assigned]"));
  const TvqxReport& report = session.Report();
  for (const std::string& alias : DataSetAliases(report)) FList->addItem(Q(alias));
  const std::string current = band.DataSet() ? report.GetAlias(band.DataSet()) : std::string();
  const QList<QListWidgetItem*> found = FList->findItems(Q(current), Qt::MatchExactly);
  // A band without a data set, or with one whose alias is not listed, starts at row 0. With
  // "Customers" and "Orders" in the list, a band on "Orders" starts at row 2.
  FList->setCurrentRow(current.empty() || found.isEmpty() ? 0 : FList->row(found.front()));
  layout->addWidget(FList, 1);
  auto* form = new QFormLayout;
  FCount = new QSpinBox(this);
  FCount->setRange(0, 32767);
  // The spin box cuts values to its range, so a row count of 40000 would be shown, and written
  // back on OK, as 32767.
  FCount->setValue(band.RowCount());
  FFilter = new QLineEdit(Q(band.Filter()), this);
  form->addRow(tr("Number of records:"), FCount);
  form->addRow(tr("Filter:"), FFilter);
  layout->addLayout(form);
  layout->addWidget(Buttons(*this));
  // accept() is virtual, so a double click runs the override below and writes the choice, just as
  // OK does.
  connect(FList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  resize(320, 360);
}

void TvqxDataBandEditorForm::accept() {
  const int row = FList->currentRow();
  // Row 0, or no selection at all (-1), detaches the band from its data set.
  FBand.SetDataSet(row <= 0 ? nullptr : FSession.Report().GetDataset(FList->item(row)->text().toStdString()));
  FBand.SetRowCount(FCount->value());
  FBand.SetFilter(FFilter->text().toStdString());
  QDialog::accept();
}

// ---- variables editor ---------------------------------------------------------------------------

TvqxVariablesEditorForm::TvqxVariablesEditorForm(TvqxDesignSession& session, QWidget* parent)
    : QDialog(parent), FSession(session), FCopy(std::make_unique<TvqxVariables>()), FTree(new QTreeWidget(this)),
      FValue(new QLineEdit(this)) {
  setWindowTitle(tr("Edit Variables"));
  setObjectName("VariablesEditor");
  // The copy is a flat list: a name that starts with a blank is a category, and the names after
  // it, up to the next such name, are its variables. Fill() turns this into a tree.
  FCopy->Assign(session.Report().Variables());
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QHBoxLayout;
  auto* category = new QPushButton(tr("Category"), this);
  auto* variable = new QPushButton(tr("Variable"), this);
  auto* list = new QPushButton(tr("List"), this);
  auto* load = new QPushButton(vqxIcon("open"), tr("Load..."), this);
  auto* save = new QPushButton(vqxIcon("save"), tr("Save..."), this);
  for (QPushButton* b : {category, variable, list}) tools->addWidget(b);
  tools->addStretch();
  tools->addWidget(load);
  tools->addWidget(save);
  layout->addLayout(tools);
  FTree->setHeaderHidden(true);
  layout->addWidget(FTree, 1);
  layout->addWidget(new QLabel(tr("Value (an expression):"), this));
  layout->addWidget(FValue);
  FMessage = vqxRefusalLabel(this);
  FMessage->hide();
  layout->addWidget(FMessage);
  layout->addWidget(Buttons(*this));
  const QString filter = tr("Variables (*.vd3)");
  connect(load, &QPushButton::clicked, this, [this, filter] {
    const QString file = QFileDialog::getOpenFileName(this, tr("Load variables"), {}, filter);
    if (!file.isEmpty()) LoadFile(file);
  });
  connect(save, &QPushButton::clicked, this, [this, filter] {
    QString file = QFileDialog::getSaveFileName(this, tr("Save variables"), {}, filter);
    if (file.isEmpty()) return;
    // A name without an extension gets the default one, so "totals" becomes "totals.vd3", while
    // "totals.txt" stays as typed.
    if (QFileInfo(file).suffix().isEmpty()) file += ".vd3";
    SaveFile(file);
  });
  connect(FTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { Renamed(item); });
  connect(category, &QPushButton::clicked, this, &TvqxVariablesEditorForm::AddCategory);
  connect(variable, &QPushButton::clicked, this, &TvqxVariablesEditorForm::AddVariable);
  connect(list, &QPushButton::clicked, this, [this] {
    bool ok = false;
    // In this text the blank has the opposite meaning from the stored names: here the indented
    // lines are variables, while in the collection a leading blank marks a category. The two list
    // functions translate between the forms.
    const QString lines = QInputDialog::getMultiLineText(this, tr("List"), tr("Categories, and variables after a blank:"),
                                                         Q(vqxVariablesToList(*FCopy).JoinedText()), &ok);
    if (ok) SetList(lines);
  });
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // UserRole holds the stored name with its leading blank, which the visible text lacks, so the
    // lookup goes by the role and not by the text.
    const std::ptrdiff_t at = item ? FCopy->IndexOf(item->data(0, Qt::UserRole).toString().toStdString()) : -1;
    // Categories are entries of the same list but take no value, so the line is enabled for
    // variables only.
    FValue->setEnabled(at >= 0 && !(*FCopy)[static_cast<size_t>(at)].Name.starts_with(' '));
    FValue->setText(at >= 0 ? Q((*FCopy)[static_cast<size_t>(at)].Value.ToString()) : QString());
  });
  // textEdited reports typing by the user and not setText(), so showing the value of a newly
  // selected item does not write it back. The value is stored as a string: typing 5 stores the
  // text "5", as an expression.
  connect(FValue, &QLineEdit::textEdited, this, [this](const QString& text) {
    QTreeWidgetItem* item = FTree->currentItem();
    const std::ptrdiff_t at = item ? FCopy->IndexOf(item->data(0, Qt::UserRole).toString().toStdString()) : -1;
    if (at >= 0) (*FCopy)[static_cast<size_t>(at)].Value = Variant(text.toStdString());
  });
  Fill();
  resize(420, 440);
}

TvqxVariablesEditorForm::~TvqxVariablesEditorForm() = default;

// Reads into a fresh collection and swaps it in after success, so a file that fails halfway leaves
// the present variables untouched. The result tells whether the file was taken; the reason for a
// failure goes to the message label.
bool TvqxVariablesEditorForm::LoadFile(const QString& file) {
  auto loaded = std::make_unique<TvqxVariables>();
  try {
    loaded->LoadFromFile(file.toStdString());
  } catch (const std::exception& e) {
    FMessage->setText(Q(e.what()));
    FMessage->show();
    return false;
  }
  FCopy = std::move(loaded);
  FMessage->hide();
  Fill();
  return true;
}

bool TvqxVariablesEditorForm::SaveFile(const QString& file) {
  try {
    // Writes the copy, so edits not yet confirmed with OK are in the file.
    FCopy->SaveToFile(file.toStdString());
  } catch (const std::exception& e) {
    FMessage->setText(Q(e.what()));
    FMessage->show();
    return false;
  }
  FMessage->hide();
  return true;
}

// Handles an edit of an item's text. The root has no parent and is no variable, so it is passed
// over, as are changes made by Fill(). An empty answer from vqxRenameVariable() means success;
// otherwise it is the reason to show. Fill() is put off to the event loop because it deletes the
// item whose change signal is still being delivered.
void TvqxVariablesEditorForm::Renamed(QTreeWidgetItem* item) {
  if (FFilling || !item || !item->parent()) return;
  const std::string old = item->data(0, Qt::UserRole).toString().toStdString();
  const std::string why = vqxRenameVariable(*FCopy, old, item->text(0).toStdString());
  FMessage->setText(Q(why));
  FMessage->setVisible(!why.empty());
  // Refused or not, the tree shows the list as it now is.
  QTimer::singleShot(0, this, [this] { Fill(); });
}

// Builds the tree from the flat list in one pass, remembering the last category met. The names "
// Sales", "Total", " Misc", "Rate" give Sales with Total and Misc with Rate. Variables ahead of
// the first category hang directly from the root.
void TvqxVariablesEditorForm::Fill() {
  // Filling changes items and the current item, which would otherwise call Renamed() and the value
  // slot in the middle of the rebuild.
  const QSignalBlocker quiet(FTree);
  FFilling = true;
  FTree->clear();
  auto* root = new QTreeWidgetItem(FTree, {FCopy->Count() ? tr("Variables") : tr("(no variables defined)")});
  QTreeWidgetItem* category = root;
  for (size_t i = 0; i < FCopy->Count(); ++i) {
    const std::string& name = (*FCopy)[i].Name;
    const bool isCategory = name.starts_with(' ');
    auto* item = new QTreeWidgetItem(isCategory ? root : category, {Q(isCategory ? name.substr(1) : name)});
    // The full name is kept as the key to the collection, since the text shown for a category has
    // lost its blank.
    item->setData(0, Qt::UserRole, Q(name));
    item->setIcon(0, vqxIcon(isCategory ? "open" : "variable"));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (isCategory) category = item;
  }
  FTree->expandAll();
  FFilling = false;
}

void TvqxVariablesEditorForm::AddCategory() {
  TvqxVariable& v = FCopy->AddVariable();
  // The leading blank is what makes the entry a category. It is added at the end, so no existing
  // variable falls under it.
  v.Name = vqxUniqueVariableName(*FCopy, " New Category");
  v.Value = Variant("");
  Fill();
}

// A variable belongs to a category by position alone, so the place of insertion decides. An item
// directly under the root gives an empty category name, and the new entry then goes to the end.
void TvqxVariablesEditorForm::AddVariable() {
  // Into the selected category, the category of the selected variable, or the last one.
  QTreeWidgetItem* item = FTree->currentItem();
  std::string category;
  if (item) {
    const std::string name = item->data(0, Qt::UserRole).toString().toStdString();
    if (name.starts_with(' ')) category = name;
    else if (item->parent()) category = item->parent()->data(0, Qt::UserRole).toString().toStdString();
  }
  size_t at = FCopy->Count();
  if (!category.empty()) {
    // Starts just behind the category and walks to the next category or the end. With " Sales",
    // "Total", " Misc" and Sales selected, it goes from 1 past "Total" and stops at 2, so the new
    // variable becomes the last one of Sales.
    at = static_cast<size_t>(FCopy->IndexOf(category)) + 1;
    while (at < FCopy->Count() && !(*FCopy)[at].Name.starts_with(' ')) ++at;
  }
  TvqxVariable& v = FCopy->Insert(at);
  v.Name = vqxUniqueVariableName(*FCopy, "New Variable");
  v.Value = Variant("");
  Fill();
}

void TvqxVariablesEditorForm::SetList(const QString& lines) {
  StringList list;
  list.SetText(lines.toStdString());
  vqxVariablesFromList(*FCopy, list);
  Fill();
}

void TvqxVariablesEditorForm::accept() {
  FSession.Report().Variables().Assign(*FCopy);
  QDialog::accept();
}

// ---- designer options ---------------------------------------------------------------------------

TvqxDesignerOptionsForm::TvqxDesignerOptionsForm(TvqxDesignerPreferences& prefs, QWidget* parent)
    : QDialog(parent), FPrefs(prefs) {
  setWindowTitle(tr("Designer Options"));
  setObjectName("DesignerOptions");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGroupBox(tr("Grid"), this);
  auto* gridForm = new QFormLayout(grid);
  FUnits = new QComboBox(grid);
  for (TvqxDesignerUnits u : {duCM, duInches, duPixels, duChars}) FUnits->addItem(Q(vqxUnitsName(u)));
  // The units are stored as the index in this box, so the list above has to keep the order of the
  // enum.
  FUnits->setCurrentIndex(prefs.Units);
  gridForm->addRow(tr("Units:"), FUnits);
  // There is one grid step per unit, and the labels below have to stand in the same order as Grid1
  // to Grid4 here and in accept().
  const double grids[] = {prefs.Grid1, prefs.Grid2, prefs.Grid3, prefs.Grid4};
  const char* labels[] = {"Centimeters:", "Inches:", "Pixels:", "Dialog form:"};
  for (int i = 0; i < 4; ++i) {
    FGrids[i] = new QLineEdit(Q(FloatToStr(grids[i])), grid);
    gridForm->addRow(tr(labels[i]), FGrids[i]);
  }
  layout->addWidget(grid);
  auto* options = new QGroupBox(tr("Options"), this);
  auto* optionsLayout = new QVBoxLayout(options);
  // Makes a checked or unchecked box, adds it below the former ones and returns it; the calls
  // below thus also fix the order on the screen.
  const auto check = [&](const char* caption, bool on) {
    auto* c = new QCheckBox(tr(caption), options);
    c->setChecked(on);
    optionsLayout->addWidget(c);
    return c;
  };
  FShowGrid = check("Show grid", prefs.ShowGrid);
  FGridAlign = check("Align to grid", prefs.GridAlign);
  FStick = check("Stick to guides", prefs.StickToGuides);
  FAnchor = check("Use guides as anchor", prefs.GuidesAsAnchor);
  FEditAfterInsert = check("Show editor after insert", prefs.EditAfterInsert);
  FCaptions = check("Show band's captions", prefs.ShowBandCaptions);
  FFreeBands = check("Free bands placement", prefs.FreeBands);
  FDropFields = check("Drop fields with their captions", prefs.DropFields);
  FGap = new QSpinBox(options);
  FGap->setRange(0, 100);
  FGap->setValue(prefs.BandsGap);
  auto* gapRow = new QFormLayout;
  gapRow->addRow(tr("Gap between bands:"), FGap);
  optionsLayout->addLayout(gapRow);
  layout->addWidget(options);
  auto* buttons = Buttons(*this);
  // A button with the reset role raises neither accepted nor rejected, so it needs a slot of its
  // own.
  QPushButton* defaults = buttons->addButton(tr("Restore defaults"), QDialogButtonBox::ResetRole);
  connect(defaults, &QPushButton::clicked, this, [this] {
    FPrefs = TvqxDesignerPreferences{};
    // Calls the base class directly and so passes by the override below, which would write the old
    // values still in the widgets over the restored defaults.
    QDialog::accept();
  });
  layout->addWidget(buttons);
}

void TvqxDesignerOptionsForm::accept() {
  double* grids[] = {&FPrefs.Grid1, &FPrefs.Grid2, &FPrefs.Grid3, &FPrefs.Grid4};
  for (int i = 0; i < 4; ++i) {
    double v = 0;
    std::string text = FGrids[i]->text().toStdString();
    std::replace(text.begin(), text.end(), ',', '.');
    // The text has its comma turned into a dot, so "0,25" is read as 0.25. Zero, a negative number
    // or unreadable text leaves that grid step as it was, while the other settings are still
    // saved.
    if (TryStrToFloat(text, v) && v > 0) *grids[i] = v;
  }
  FPrefs.Units = FUnits->currentIndex();
  FPrefs.ShowGrid = FShowGrid->isChecked();
  FPrefs.GridAlign = FGridAlign->isChecked();
  FPrefs.StickToGuides = FStick->isChecked();
  FPrefs.GuidesAsAnchor = FAnchor->isChecked();
  FPrefs.EditAfterInsert = FEditAfterInsert->isChecked();
  FPrefs.ShowBandCaptions = FCaptions->isChecked();
  FPrefs.FreeBands = FFreeBands->isChecked();
  FPrefs.DropFields = FDropFields->isChecked();
  FPrefs.BandsGap = FGap->value();
  QDialog::accept();
}

// ---- report data --------------------------------------------------------------------------------

TvqxReportDataForm::TvqxReportDataForm(TvqxReport& report, QWidget* parent)
    : QDialog(parent), FReport(report), FList(new QListWidget(this)) {
  setWindowTitle(tr("Select Report Datasets"));
  setObjectName("ReportData");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FList, 1);
  layout->addWidget(Buttons(*this));
  std::vector<TvqxDataSetEntry> all;
  vqxGetDataSetList(all);
  std::vector<std::string> seen;
  for (const TvqxDataSetEntry& e : all) {
    TvqxDataSet* ds = e.second;
    // The global list can hold null entries and several data sets with one user name. Only the
    // first with a given name is offered, as the user could not tell the rows apart.
    if (!ds || std::find(seen.begin(), seen.end(), ds->UserName()) != seen.end()) continue;
    seen.push_back(ds->UserName());
    auto* item = new QListWidgetItem(Q(ds->UserName()), FList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(report.DataSets().Find(ds) ? Qt::Checked : Qt::Unchecked);
    // The pointer is stored as an integer, which QVariant can hold without a registered type. It
    // is a bare address with no ownership, so the data sets have to outlive the dialog.
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(ds)));
  }
  resize(320, 360);
}

// Compares each check mark with the report's list and changes only what differs, so data sets that
// stay checked keep their entries. Data sets of the report that the dialog does not show are left
// in place.
void TvqxReportDataForm::accept() {
  TvqxReportDataSets& list = FReport.DataSets();
  for (int i = 0; i < FList->count(); ++i) {
    QListWidgetItem* item = FList->item(i);
    auto* ds = reinterpret_cast<TvqxDataSet*>(item->data(Qt::UserRole).value<quintptr>());
    const bool listed = list.Find(ds) != nullptr;
    if (item->checkState() == Qt::Checked && !listed) list.AddDataSet(ds);
    if (item->checkState() != Qt::Checked && listed)
      for (size_t k = 0; k < list.Count(); ++k)
        if (list[k].DataSet() == ds) {
          // Deleting shifts the entries behind it, so the loop ends here instead of going on with
          // a stale index.
          list.Delete(k);
          break;
        }
  }
  QDialog::accept();
}

}  // namespace vqx
