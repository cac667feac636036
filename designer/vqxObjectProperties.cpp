/*
 * Shows the properties or events of the selected objects as a grid and writes edits back through
 * property editors. Inspect builds the editors from the session's selection, and Fill makes rows
 * from those that belong to the current tab. Typed text travels from the cell delegate to Apply,
 * while a double click on a value goes through EditRow, which may open a dialog. When either has
 * changed a property, Modified tells the session and rereads the values shown. Rows hold plain
 * pointers to their editors, so the rows and the editor lists have to be renewed together.
 */
#include "designer/vqxObjectProperties.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/vqxError.h"
#include "base/vqxReflection.h"
#include "base/vqxStringList.h"
#include "designer/core/vqxDesignSession.h"
#include "designer/dialogs/vqxDataSetDialogs.h"
#include "designer/dialogs/vqxEditorDialogs.h"
#include "designer/dialogs/vqxPictureEditorForm.h"
#include "report/vqxFrame.h"
#include "report/vqxHyperlink.h"
#include "report/data/vqxCustomDataset.h"
#include "report/vqxMemoView.h"
#include "report/vqxPictureView.h"
#include "report/vqxView.h"
#include "platform/vqxColor.h"
#include "platform/vqxFont.h"
#include "platform/vqxPicture.h"
#include "platform/vqxUiService.h"
#include "report/res/vqxRes.h"
#include "report/vqxPage.h"
#include "report/vqxReport.h"

namespace vqx {
namespace {

constexpr int kEditorRole = Qt::UserRole;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The pointer is stored in column 0 alone, so an index from the value column is moved there first.
// A row without one, such as a placeholder, gives null.
TvqxPropertyEditor* EditorAt(const QModelIndex& index) {
  return reinterpret_cast<TvqxPropertyEditor*>(index.siblingAtColumn(0).data(kEditorRole).value<quintptr>());
}

// The value column's editors: a list box for value lists, a line for the rest.
class ValueDelegate final : public QStyledItemDelegate {
public:
  ValueDelegate(TvqxObjectInspector& inspector, QObject* parent) : QStyledItemDelegate(parent), FInspector(inspector) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    TvqxPropertyEditor* e = EditorAt(index);
    // Returning null keeps the cell closed for editing.
    if (!e || e->GetAttributes().Contains(paReadOnly)) return nullptr;
    if (e->GetAttributes().Contains(paValueList)) {
      auto* box = new QComboBox(parent);
      // The listed values are suggestions; other text can be typed too and is judged when it is
      // set.
      box->setEditable(true);
      for (const std::string& v : e->GetValues()) box->addItem(Q(v));
      return box;
    }
    return new QLineEdit(parent);
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) box->setCurrentText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setText(text);
  }
  // Nothing is written to the item here. Apply sets the property, and the row then shows what its
  // editor reports, which may differ from the text typed.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    QString text;
    if (auto* box = qobject_cast<QComboBox*>(editor)) text = box->currentText();
    else if (auto* line = qobject_cast<QLineEdit*>(editor)) text = line->text();
    // Leaving a cell without changing it must not mark the report as modified.
    if (text == index.data(Qt::DisplayRole).toString()) return;
    FInspector.Apply(FInspector.Grid().itemFromIndex(index), text);
  }

private:
  TvqxObjectInspector& FInspector;
};

}  // namespace

TvqxObjectInspector::TvqxObjectInspector(TvqxDesignSession& session, QWidget* parent)
    : QWidget(parent),
      FSession(session),
      FObjects(new QComboBox(this)),
      FTabs(new QTabBar(this)),
      FGrid(new QTreeWidget(this)),
      FHint(new QLabel(this)) {
  setObjectName("ObjectInspector");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(FObjects);
  layout->addWidget(FTabs);
  layout->addWidget(FGrid, 1);
  layout->addWidget(FHint);
  FObjects->setObjectName("InspectorObjects");
  FTabs->addTab(Q(vqxResources().Get("oiProp")));
  FTabs->addTab(Q(vqxResources().Get("oiEvent")));
  FTabs->setExpanding(false);
  FGrid->setColumnCount(2);
  FGrid->setHeaderHidden(true);
  FGrid->setAlternatingRowColors(true);
  FGrid->setIndentation(12);
  FGrid->setUniformRowHeights(true);
  // Double click is left out of the triggers because it is handled below, where it runs the row's
  // own edit action or dialog.
  FGrid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  FGrid->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  FGrid->header()->resizeSection(0, 120);
  FGrid->header()->setStretchLastSection(true);
  FGrid->setItemDelegateForColumn(1, new ValueDelegate(*this, FGrid));
  FHint->setWordWrap(true);
  FHint->setMinimumHeight(40);
  FHint->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  FHint->setContentsMargins(4, 2, 4, 2);
  // Connected after the tabs are added, since adding the first one makes it current and would
  // already call Fill.
  connect(FTabs, &QTabBar::currentChanged, this, [this] { Fill(); });
  connect(FGrid, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // Remembers the row the user went to, so that Fill can select the same property for the next
    // object. Changes made by Fill itself are not recorded.
    if (!FUpdating && item) FLastRow = item->text(0).toStdString();
    ShowHint(item);
  });
  connect(FGrid, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
    if (column == 1) EditRow(item);
  });
  connect(FGrid, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    // Nested rows are made when first shown.
    if (item->childCount() != 1 || !item->child(0)->text(0).isEmpty()) return;
    delete item->takeChild(0);
    if (TvqxPropertyEditor* e = EditorOf(item))
      for (auto& sub : e->SubProperties()) {
        // The row takes the editor's address before its owner is moved into FSubEditors; the move
        // leaves the editor itself where it is. FSubEditors then keeps it alive for as long as the
        // row may use it.
        AddRow(item, *sub);
        FSubEditors.push_back(std::move(sub));
      }
  });
  // The activated signal comes from a choice by the user, so refilling the box in UpdateObjects
  // does not report a chosen object.
  connect(FObjects, &QComboBox::activated, this, [this](int index) {
    emit ObjectChosen(FObjects->itemData(index).toString());
  });
}

TvqxObjectInspector::~TvqxObjectInspector() = default;

// Null for a row without an editor, which is how callers pass over placeholders.
TvqxPropertyEditor* TvqxObjectInspector::EditorOf(const QTreeWidgetItem* item) const {
  const auto it = FEditors.find(item);
  return it == FEditors.end() ? nullptr : it->second;
}

// To be called when the selection changes; it replaces the editors and rebuilds the rows.
// UpdateProperties is the lighter way when the objects are the same and just their values changed.
void TvqxObjectInspector::Inspect() {
  std::vector<Persistent*> objects;
  for (TvqxComponent* c : FSession.SelectedObjects()) objects.push_back(c);
  FRows = vqxCreatePropertyList(objects, &FSession);
  Fill();
  UpdateObjects();
}

void TvqxObjectInspector::Clear() {
  // The rows go before the editors they point to.
  FGrid->clear();
  FEditors.clear();
  FSubEditors.clear();
  FRows.clear();
  FObjects->clear();
}

// Adds a top-level row when `parent` is null. The editor is not owned here and must outlive the
// row.
void TvqxObjectInspector::AddRow(QTreeWidgetItem* parent, TvqxPropertyEditor& editor) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FGrid);
  item->setText(0, Q(editor.GetName()));
  item->setData(0, kEditorRole, QVariant::fromValue(reinterpret_cast<quintptr>(&editor)));
  // The map serves lookups by item, and the data role set above serves the delegate, which has a
  // model index.
  FEditors[item] = &editor;
  static const std::string bold[] = {"Name", "Width", "Height", "Left", "Top"};
  if (!parent && std::find(std::begin(bold), std::end(bold), editor.GetName()) != std::end(bold)) {
    QFont f = item->font(0);
    f.setBold(true);
    item->setFont(0, f);
  }
  Refresh(item);
  if (!editor.GetAttributes().Contains(paReadOnly)) item->setFlags(item->flags() | Qt::ItemIsEditable);
  // A placeholder child makes the row expandable; the real ones come when it opens.
  if (editor.GetAttributes().Contains(paSubProperties)) new QTreeWidgetItem(item);
}

// Rebuilds the grid for the current tab from FRows without asking the session again. Nested rows
// and their editors are dropped and made anew when a row is opened.
void TvqxObjectInspector::Fill() {
  FUpdating = true;
  FGrid->clear();
  FEditors.clear();
  FSubEditors.clear();
  const bool events = FTabs->currentIndex() == 1;
  QTreeWidgetItem* current = nullptr;
  for (TvqxPropertyRow& row : FRows) {
    if (row.IsEvent != events) continue;
    AddRow(nullptr, *row.Editor);
    // AddRow appends, so the row just made is the last one.
    QTreeWidgetItem* item = FGrid->topLevelItem(FGrid->topLevelItemCount() - 1);
    if (row.Editor->GetName() == FLastRow) current = item;
  }
  // When these objects lack the remembered property, no row is chosen and FLastRow stays, so a
  // later object that has it gets the row back.
  if (current) FGrid->setCurrentItem(current);
  FUpdating = false;
  // The hint is set once more for the case where no row became current and the old text has to go.
  ShowHint(FGrid->currentItem());
}

void TvqxObjectInspector::Refresh(QTreeWidgetItem* item) {
  TvqxPropertyEditor* e = EditorOf(item);
  if (!e) return;
  std::string value;
  try {
    // A value that cannot be read shows as empty, so that one failing property does not stop the
    // rest of the grid from being refreshed.
    value = e->GetValue();
  } catch (const std::exception&) {
    value.clear();
  }
  item->setText(1, Q(value));
  // Covers the nested rows made so far; a placeholder has no editor and returns at once.
  for (int i = 0; i < item->childCount(); ++i) Refresh(item->child(i));
}

// Rereads the values in place, which keeps the open rows and the current row as they are.
void TvqxObjectInspector::UpdateProperties() {
  FUpdating = true;
  for (int i = 0; i < FGrid->topLevelItemCount(); ++i) Refresh(FGrid->topLevelItem(i));
  FUpdating = false;
}

void TvqxObjectInspector::UpdateObjects() {
  FObjects->clear();
  TvqxPage* page = FSession.Page();
  if (!page) return;
  const auto add = [this](TvqxComponent& c) {
    // The name is kept as the item's data, apart from the text with the class, because it is what
    // ObjectChosen sends and what the selection is found by.
    FObjects->addItem(Q(c.Name() + ": " + std::string(c.ClassName())), Q(c.Name()));
  };
  add(*page);
  for (TvqxComponent* c : page->AllObjects())
    if (!c->Name().empty()) add(*c);
  const TvqxComponent* first = FSession.SelectedObjects().First();
  // The box can name one object, so it stays blank for an empty or multiple selection.
  if (first && FSession.SelectedObjects().Count() == 1) FObjects->setCurrentIndex(FObjects->findData(Q(first->Name())));
  else FObjects->setCurrentIndex(-1);
}

// Searches the top level of the tab shown; nested rows are not found. The match is exact.
QTreeWidgetItem* TvqxObjectInspector::Row(const QString& name) const {
  for (int i = 0; i < FGrid->topLevelItemCount(); ++i)
    if (FGrid->topLevelItem(i)->text(0) == name) return FGrid->topLevelItem(i);
  return nullptr;
}

void TvqxObjectInspector::ShowHint(QTreeWidgetItem* item) {
  TvqxPropertyEditor* e = item ? EditorOf(item) : nullptr;
  if (!e) {
    FHint->clear();
    return;
  }
  const std::string name = e->GetName();
  // A text for the property of this very class wins over the general one: for Width the key
  // "propWidth." plus the class name is tried, then "propWidth". With neither, the name stands
  // alone.
  const std::string specific = "prop" + name + "." + std::string(e->Object().ClassName());
  const std::string key = vqxResources().Contains(specific) ? specific : "prop" + name;
  const std::string description = vqxResources().Contains(key) ? vqxResources().Get(key) : std::string();
  FHint->setText("<b>" + Q(name).toHtmlEscaped() + "</b><br>" + Q(description).toHtmlEscaped());
}

void TvqxObjectInspector::Modified() {
  // Names the inspector as the source of the change, then rereads every row, since setting one
  // property can alter the value of another.
  FSession.SetModifiedBy(true, TvqxModifier::Inspector);
  UpdateProperties();
  // A renamed single object shows its new name in the objects box.
  if (FSession.SelectedObjects().Count() == 1) UpdateObjects();
}

// Returns true when the value was taken. A refused value is reported, and the row goes back to
// what the property holds.
bool TvqxObjectInspector::Apply(QTreeWidgetItem* row, const QString& text) {
  TvqxPropertyEditor* e = row ? EditorOf(row) : nullptr;
  if (!e) return false;
  try {
    e->SetValue(text.toStdString());
  } catch (const std::exception& error) {
    GetUiService().MessageDlg(error.what(), mtError, {mbOK});
    Refresh(row);
    return false;
  }
  Modified();
  return true;
}

// Returns true when something was changed, and leaves the call of Modified to EditRow. The cases
// run from the particular to the general, so a property matched by name does not reach the tests
// by type and kind below. Errors thrown while setting a value are caught in EditRow.
bool TvqxObjectInspector::RunDialog(TvqxPropertyEditor& e) {
  const PropInfo& p = e.Prop();
  const std::string type(p.TypeName());
  // These dialogs work on one memo; with several selected, the property falls through to the later
  // cases.
  if (auto* memo = dynamic_cast<TvqxCustomMemoView*>(&e.Object()); memo && e.TargetCount() == 1) {
    if (p.Name == "DisplayFormat") return TvqxDisplayFormatForm(*memo, this).exec() == QDialog::Accepted;
    if (p.Name == "Highlight") return TvqxHighlightForm(FSession, *memo, this).exec() == QDialog::Accepted;
    if (p.Name == "Memo") return TvqxMemoEditorForm(FSession, *memo, this).exec() == QDialog::Accepted;
  }
  if (type == "TvqxFrame" || type == "TvqxCustomFill" || type == "TvqxHyperlink") {
    // One object's dialog, then the same value for every object edited.
    Persistent* value = p.GetObject(e.Object());
    bool ok = false;
    if (auto* frame = dynamic_cast<TvqxFrame*>(value)) ok = TvqxFrameEditorForm(*frame, this).exec() == QDialog::Accepted;
    else if (auto* link = dynamic_cast<TvqxHyperlink*>(value)) ok = TvqxHyperlinkEditorForm(*link, this).exec() == QDialog::Accepted;
    else if (auto* view = dynamic_cast<TvqxView*>(&e.Object())) ok = TvqxFillEditorForm(*view, this).exec() == QDialog::Accepted;
    // The first object was edited in the dialog, so the copying starts at 1. Its value is read
    // again for each target, in case the dialog put another object in place of `value`.
    if (ok && value)
      for (size_t i = 1; i < e.TargetCount(); ++i) e.Prop(i).SetObject(e.Object(i), p.GetObject(e.Object()));
    return ok;
  }
  // Both dialogs are tied to a single dataset, so several selected ones fall through.
  if (e.TargetCount() == 1) {
    if (auto* table = dynamic_cast<TvqxCustomDBDataSet*>(&e.Object()); table && p.Name == "FieldAliases")
      return TvqxAliasesEditorForm(*table, this).exec() == QDialog::Accepted;
    if (auto* detail = dynamic_cast<TvqxCustomDataset*>(&e.Object()); detail && p.Name == "MasterFields")
      return TvqxMasterDetailForm(*detail, this).exec() == QDialog::Accepted;
  }
  // The list is edited as one text, with line ends turned into plain newlines for the dialog, and
  // goes back through the editor's SetValue.
  if (p.Kind == PropKind::StringList) {
    // A query's SQL is edited as such; every other list as lines.
    const QString title = e.GetName().find("SQL") != std::string::npos ? tr("SQL") : tr("Lines");
    TvqxLinesEditorForm dialog(title, Q(p.Get(e.Object()).ToString()).replace("\r\n", "\n"), this);
    if (dialog.exec() != QDialog::Accepted) return false;
    e.SetValue(dialog.Text().toStdString());
    return true;
  }
  if (type == "TPicture") {
    auto* picture = dynamic_cast<TPicture*>(p.GetObject(e.Object()));
    if (!picture) return false;
    TvqxPictureEditorForm dialog(*picture, dynamic_cast<TvqxPictureView*>(&e.Object()), this);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The dialog worked on the first object's picture; the others receive its resulting value.
    for (size_t i = 1; i < e.TargetCount(); ++i)
      if (auto* target = dynamic_cast<TPicture*>(e.Prop(i).GetObject(e.Object(i)))) target->SetValue(picture->Value());
    return true;
  }
  if (type == "TFont") {
    auto* font = dynamic_cast<TFont*>(p.GetObject(e.Object()));
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font ? QFont(Q(font->Name()), font->Size()) : QFont(), this);
    if (!ok) return false;
    // Starts at 0, unlike the cases above, because the font dialog returns a new font and has
    // changed no object yet.
    for (size_t i = 0; i < e.TargetCount(); ++i)
      if (auto* target = dynamic_cast<TFont*>(e.Prop(i).GetObject(e.Object(i)))) {
        target->SetName(chosen.family().toStdString());
        target->SetSize(chosen.pointSize());
        // Built from an empty set, so a style switched off in the dialog is also removed from the
        // font.
        TFontStyles styles;
        if (chosen.bold()) styles.Include(fsBold);
        if (chosen.italic()) styles.Include(fsItalic);
        if (chosen.underline()) styles.Include(fsUnderline);
        if (chosen.strikeOut()) styles.Include(fsStrikeOut);
        target->SetStyle(styles);
      }
    return true;
  }
  if (type == "TColor") {
    const auto c = static_cast<TColor>(p.Get(e.Object()).ToInt64());
    // A colour number holds red in the lowest byte, then green, then blue. 33023 is 255 + 128 *
    // 256, so it opens as red 255, green 128, blue 0, and the line that sets the value packs the
    // choice the same way.
    const QColor chosen = QColorDialog::getColor(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), this);
    if (!chosen.isValid()) return false;
    e.SetValue(std::to_string(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16)));
    return true;
  }
  // Whatever has no dialog here is left to the property editor's own action.
  return e.Edit();
}

// Acts on a double click in the value column.
void TvqxObjectInspector::EditRow(QTreeWidgetItem* row) {
  TvqxPropertyEditor* e = row ? EditorOf(row) : nullptr;
  if (!e) return;
  try {
    // An event's handler is written (and the change taken) by the session itself.
    if (e->Prop().Kind == PropKind::Event) {
      e->Edit();
      UpdateProperties();
      return;
    }
    const bool dialog = e->GetAttributes().Contains(paDialog);
    // Cancelling a dialog gives false, so the report is not marked as modified.
    if (dialog ? RunDialog(*e) : e->Edit()) Modified();
  } catch (const std::exception& error) {
    GetUiService().MessageDlg(error.what(), mtError, {mbOK});
  }
}

}  // namespace vqx
