/*
 * Hooks tables into the designer by registering palette entries, text editors and hidden
 * properties for cells, and context-menu editors for cells, rows and columns. A component editor
 * is made for one component, reads the session's selection and returns menu items. The editor may
 * be gone when an item runs, so the items carry the session and the objects they act on. An item
 * changes the table, brings the selection or the objects list into line where needed, and marks
 * the session modified. vqxRegisterTableDesign is the entry point, and what follows its flag runs
 * once per process.
 */
#include "objects/table/design/vqxTableDesign.h"

#include <algorithm>
#include <memory>

#include "designer/core/vqxDesignRegistry.h"
#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxPropertyEditors.h"
#include "objects/table/design/vqxTableDesigner.h"
#include "objects/table/vqxTable.h"
#include "objects/table/vqxTableRegistration.h"
#include "output/vqxInPlaceEditors.h"
#include "report/res/vqxRes.h"

namespace vqx {
namespace {

// A cell has the editors of a text object: the field button, the text in place, the content
// on the clipboard.
void RegisterCellEditors() {
  // The standard editors come first, because the loop below can only copy memo entries that are
  // already registered.
  vqxRegisterStandardInPlaceEditors();
  std::vector<TvqxInPlaceRegistration> memo;
  // Matches are copied out before anything is added, since registering could change the list while
  // the loop walks it. The class is compared exactly, so entries of classes derived from the memo
  // are not taken.
  for (const TvqxInPlaceRegistration& r : vqxInPlaceRegistrations())
    if (r.Class == &TvqxMemoView::StaticClass()) memo.push_back(r);
  for (const TvqxInPlaceRegistration& r : memo)
    vqxRegisterInPlaceEditor(TvqxTableCell::StaticClass(), r.Editor, r.Factory, r.Visibility);
}

// "Join cell" over several selected cells, "Split cell" for one spanning cell.
class TvqxTableCellEditor final : public TvqxComponentEditor {
public:
  using TvqxComponentEditor::TvqxComponentEditor;
  bool ForSelection() const override { return true; }
  std::vector<TvqxComponentMenuItem> MenuItems() override {
    TvqxSelectedObjectsList& selection = Session().SelectedObjects();
    auto* cell = dynamic_cast<TvqxTableCell*>(&Component());
    TvqxTableObject* table = cell ? cell->ParentTable() : nullptr;
    if (!table || table->Restrictions().Contains(rfDontModify)) return {};
    // Joining works on the grid of one table, so a single row, text object or cell of another
    // table in the selection removes the item.
    const bool allCells = std::all_of(selection.begin(), selection.end(), [table](TvqxComponent* c) {
      auto* other = dynamic_cast<TvqxTableCell*>(c);
      return other && other->ParentTable() == table;
    });
    // The items outlive this editor: they hold the session, not the editor.
    TvqxDesignSession& session = Session();
    std::vector<TvqxComponentMenuItem> items;
    if (selection.Count() > 1 && allCells)
      items.push_back({"Join cell", false, [&session, table] {
                         // The table is captured as a plain pointer, as is the cell below, so an
                         // item must run while those objects still exist.
                         Join(session, *table);
                         session.SetModifiedBy(true, TvqxModifier::Window);
                       }, false});
    if (selection.Count() == 1 && (cell->ColSpan() > 1 || cell->RowSpan() > 1))
      items.push_back({"Split cell", false, [&session, table, cell] {
                         table->SplitCell(cell);
                         session.SetModifiedBy(true, TvqxModifier::Window);
                       }, false});
    return items;
  }

private:
  // The selected cells' bounds become one cell, whose top left keeps its place.
  static void Join(TvqxDesignSession& session, TvqxTableObject& table) {
    // The start values lie outside the grid on the far side, so the first selected cell replaces
    // all four, and right stays -1 when none is found.
    std::int32_t left = table.ColumnCount(), top = table.RowCount(), right = -1, bottom = -1;
    for (std::int32_t y = 0; y < table.RowCount(); ++y)
      for (std::int32_t x = 0; x < table.ColumnCount(); ++x)
        if (TvqxTableCell* c = table.GetCell(x, y); c && !c->Hidden() && session.SelectedObjects().Contains(c)) {
          left = std::min(left, x);
          top = std::min(top, y);
          // Spans count towards the bounds: a cell at column 1, row 0 with ColSpan 2 and a cell at
          // column 0, row 1 give columns 0 to 2 and rows 0 to 1.
          right = std::max(right, x + c->ColSpan() - 1);
          bottom = std::max(bottom, y + c->RowSpan() - 1);
        }
    if (right < 0) return;
    table.JoinSelection(left, top, right, bottom);
    // The selection still lists the cells that went into the joined one, so it is reduced to the
    // cell now at the top left.
    if (TvqxTableCell* joined = table.GetCell(left, top)) session.SelectedObjects().SelectOnly(joined);
  }
};

// "Auto Size", and adding a row (column) before or after, for every selected row (column).
class TvqxRowColumnEditor final : public TvqxComponentEditor {
public:
  using TvqxComponentEditor::TvqxComponentEditor;
  bool ForSelection() const override { return true; }
  std::vector<TvqxComponentMenuItem> MenuItems() override {
    auto* part = dynamic_cast<TvqxTableRowColumnBase*>(&Component());
    if (!part || !part->ParentTable()) return {};
    // The component the menu was opened for decides the kind: in a mixed selection a row's menu
    // acts on the rows and leaves the columns alone.
    const bool row = dynamic_cast<TvqxTableRow*>(part) != nullptr;
    const bool on = part->AutoSize();
    TvqxDesignSession& session = Session();
    std::vector<TvqxTableRowColumnBase*> parts = SelectedParts(session, row);
    std::vector<TvqxComponentMenuItem> items;
    // Every part gets the opposite of this one component's state rather than its own opposite, so
    // a mixed selection ends up uniform.
    items.push_back({vqxResources().Get("pvAutoSize"), on, [&session, parts, on] {
                       for (TvqxTableRowColumnBase* p : parts) {
                         p->SetAutoSize(!on);
                         if (TvqxTableObject* t = p->ParentTable()) t->UpdateBounds();
                       }
                       session.SetModifiedBy(true, TvqxModifier::Window);
                     }});
    for (const int after : {0, 1})
      items.push_back({row ? (after ? "Add row after" : "Add row before") : (after ? "Add column after" : "Add column before"),
                       false, [&session, parts, row, after] {
                         // Later places first, so the indexes of the others stay as they were.
                         std::vector<std::pair<TvqxTableObject*, std::int32_t>> at;
                         // Objects() holds the columns before the rows, hence the subtraction.
                         // With 3 columns the second row is object 4, so "before" inserts at 4 - 3
                         // + 0 = 1 and "after" at 2.
                         for (TvqxTableRowColumnBase* p : parts)
                           if (TvqxTableObject* t = p->ParentTable())
                             at.emplace_back(t, static_cast<std::int32_t>(t->Objects().IndexOf(p)) -
                                                    (row ? t->ColumnCount() : 0) + after);
                         // For rows 1 and 3, inserting at 3 and then at 1 hits both places. The
                         // other way round, the first insertion would push old row 3 to 4 and the
                         // second would land one row too early.
                         std::sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
                         for (auto& [t, index] : at) {
                           if (row) t->CreateNewRow(index);
                           else t->CreateNewColumn(index);
                         }
                         // The new rows or columns are not in the designer's objects list until it
                         // is reloaded.
                         session.ReloadObjects(false);
                         session.SetModifiedBy(true, TvqxModifier::Window);
                       }, false});
    return items;
  }

private:
  // The selected rows (columns) that may change.
  static std::vector<TvqxTableRowColumnBase*> SelectedParts(TvqxDesignSession& session, bool rows) {
    std::vector<TvqxTableRowColumnBase*> parts;
    for (TvqxComponent* c : session.SelectedObjects()) {
      auto* p = dynamic_cast<TvqxTableRowColumnBase*>(c);
      // The first cast drops cells, tables and other objects, and comparing the row test with the
      // flag keeps just one of the two kinds.
      if (p && p->ParentTable() && (dynamic_cast<TvqxTableRow*>(p) != nullptr) == rows &&
          !p->Restrictions().Contains(rfDontModify))
        parts.push_back(p);
    }
    return parts;
  }
};

// Gives each editor class a plain function with the same signature, whose address can be handed to
// the registry.
template <class E>
std::unique_ptr<TvqxComponentEditor> MakeEditor(TvqxComponent& c, TvqxDesignSession& s) {
  return std::make_unique<E>(c, s);
}

}  // namespace

void vqxRegisterTableDesign() {
  static bool done = false;
  vqxRegisterTableObjects();
  // The table's own entry is removed and added anew on every call, so repeated calls do not pile
  // up entries. This stands before the flag test, unlike the registrations that follow it.
  vqxUnregisterPaletteObject(TvqxTableObject::StaticClass());
  vqxRegisterPaletteObject(TvqxTableObject::StaticClass(), "table", "Table");
  if (done) return;
  // A table's parts are known to the designer but never on the palette: no page takes them.
  vqxRegisterPaletteObject(TvqxTableRow::StaticClass(), "table", "Table row", {}, 0, {ctNone});
  vqxRegisterPaletteObject(TvqxTableColumn::StaticClass(), "table", "Table column", {}, 0, {ctNone});
  vqxRegisterPaletteObject(TvqxTableCell::StaticClass(), "memo", "Table cell", {}, 0, {ctNone});
  done = true;
  vqxRegisterTableDesigner();
  RegisterCellEditors();
  vqxRegisterComponentEditor(TvqxTableCell::StaticClass(), &MakeEditor<TvqxTableCellEditor>);
  vqxRegisterComponentEditor(TvqxTableRow::StaticClass(), &MakeEditor<TvqxRowColumnEditor>);
  vqxRegisterComponentEditor(TvqxTableColumn::StaticClass(), &MakeEditor<TvqxRowColumnEditor>);
  // A cell is always shown, never shifts and takes its size from the table.
  vqxHideProperties(TvqxTableCell::StaticClass(), "Visible;ShiftMode;StretchMode");
}

}  // namespace vqx
