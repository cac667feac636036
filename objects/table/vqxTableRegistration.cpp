/*
 * Registers the table's classes and tells the script engine which of their members a script can
 * use. The module's constructor first registers the table, column, row and cell classes, each
 * after its ancestors, and then attaches the members through small adapters. An adapter unpacks
 * the script's arguments, calls the C++ method and wraps the result in a Variant; procedures
 * return an empty one. The adapters hold no state of their own, so what a script does acts
 * directly on the live table.
 */
#include "objects/table/vqxTableRegistration.h"

#include <span>

#include "base/vqxClassRegistry.h"
#include "objects/table/vqxTable.h"
#include "script/zq_iclasses.h"
#include "script/zq_ihandles.h"
#include "script/zq_irtti.h"

namespace vqx {
namespace {

// Registers `cls` after its ancestors, so scripts reach the members of the whole chain.
TzqClassVariable* RegisterChain(TzqScript& script, const ClassInfo& cls) {
  // This lookup ends the recursion early and keeps shared ancestors from being added twice: the
  // column's chain adds TvqxTableRowColumnBase, and the row's chain then finds it here and stops
  // climbing.
  if (TzqClassVariable* known = script.FindClass(cls.Name())) return known;
  const ClassInfo* parent = cls.Parent();
  // The parent goes first because AddClass below refers to it by name.
  if (parent) RegisterChain(script, *parent);
  return script.AddClass(cls, parent ? parent->Name() : std::string_view());
}

using Args = std::span<Variant>;

// Gives null when the value's object is not a T; the adapters pass that null on to the table's
// method as it is.
template <class T>
T* ArgAs(const Variant& v) {
  return dynamic_cast<T*>(zqValueObject(v, T::StaticClass()));
}

// Adds `declaration` to `cls`, calling `body` with the instance as a `T`.
template <class T, class F>
void Method(TzqClassVariable* cls, std::string_view declaration, F body) {
  // The cast is unchecked, so T must be the class that `cls` stands for or one of its ancestors.
  // `body` is captured by value because the handler is called long after this function has
  // returned.
  cls->AddMethod(declaration, [body](Persistent* instance, const ClassInfo*, const std::string&, Args args) {
    return body(static_cast<T&>(*instance), args);
  });
}

// Passes a getter and no setter. The unchecked cast asks the same of T as in Method.
template <class T, class F>
void ReadOnly(TzqClassVariable* cls, std::string_view name, std::string_view type, F get) {
  cls->AddProperty(name, type, TzqGetValueEvent([get](Persistent* i, const ClassInfo*, const std::string&) {
    return get(static_cast<T&>(*i));
  }));
}

// The table's members in scripts: building it row by row and column by column.
class TvqxTableRTTI : public TzqRTTIModule {
public:
  explicit TvqxTableRTTI(TzqScript& script) : TzqRTTIModule(script) {
    TzqClassVariable* table = RegisterChain(script, TvqxTableObject::StaticClass());
    TzqClassVariable* column = RegisterChain(script, TvqxTableColumn::StaticClass());
    TzqClassVariable* row = RegisterChain(script, TvqxTableRow::StaticClass());
    TzqClassVariable* cell = RegisterChain(script, TvqxTableCell::StaticClass());
    // Without all four classes no member is added at all, since the declarations below use them as
    // argument and result types.
    if (!table || !column || !row || !cell) return;
    using T = TvqxTableObject;
    Method<T>(table, "function CreateNewColumn(Index: Integer): TvqxTableColumn",
              [](T& t, Args a) { return zqObjectValue(t.CreateNewColumn(a[0].ToInt())); });
    Method<T>(table, "function CreateNewRow(Index: Integer): TvqxTableRow",
              [](T& t, Args a) { return zqObjectValue(t.CreateNewRow(a[0].ToInt())); });
    Method<T>(table, "procedure AddColumn(Value: TvqxTableColumn)", [](T& t, Args a) {
      t.AddColumn(ArgAs<TvqxTableColumn>(a[0]));
      return Variant();
    });
    Method<T>(table, "procedure InsertColumn(Index: Integer; Value: TvqxTableColumn)", [](T& t, Args a) {
      t.InsertColumn(a[0].ToInt(), ArgAs<TvqxTableColumn>(a[1]));
      return Variant();
    });
    Method<T>(table, "procedure MoveColumn(Index, NewIndex: Integer)", [](T& t, Args a) {
      t.MoveColumn(a[0].ToInt(), a[1].ToInt());
      return Variant();
    });
    Method<T>(table, "procedure DeleteColumn(Index: Integer)", [](T& t, Args a) {
      t.DeleteColumn(a[0].ToInt());
      return Variant();
    });
    Method<T>(table, "procedure AddRow(Value: TvqxTableRow)", [](T& t, Args a) {
      t.AddRow(ArgAs<TvqxTableRow>(a[0]));
      return Variant();
    });
    Method<T>(table, "procedure InsertRow(Index: Integer; Value: TvqxTableRow)", [](T& t, Args a) {
      t.InsertRow(a[0].ToInt(), ArgAs<TvqxTableRow>(a[1]));
      return Variant();
    });
    // Accepted for scripts written for it; rows are not exchanged.
    Method<T>(table, "procedure SwapRows(Row1, Row2: Integer)", [](T&, Args) { return Variant(); });
    Method<T>(table, "procedure DeleteRow(Index: Integer)", [](T& t, Args a) {
      t.DeleteRow(a[0].ToInt());
      return Variant();
    });
    Method<T>(table, "procedure UpdateBounds;", [](T& t, Args) {
      t.UpdateBounds();
      return Variant();
    });
    // Corners are given column first, then row: (0, 0, 1, 2) names columns 0 to 1 and rows 0 to 2.
    Method<T>(table, "procedure JoinSelection(TopX: Integer; TopY: Integer; BottomX: Integer; BottomY: Integer)",
              [](T& t, Args a) {
                t.JoinSelection(a[0].ToInt(), a[1].ToInt(), a[2].ToInt(), a[3].ToInt());
                return Variant();
              });
    Method<T>(table, "procedure SplitCell(aCell: TvqxTableCell)", [](T& t, Args a) {
      t.SplitCell(ArgAs<TvqxTableCell>(a[0]));
      return Variant();
    });
    // X is the column and Y the row, both counted from zero.
    Method<T>(table, "function Cells(X, Y: Integer): TvqxTableCell",
              [](T& t, Args a) { return zqObjectValue(t.GetCell(a[0].ToInt(), a[1].ToInt())); });
    table->AddIndexProperty("Columns", "Integer", "TvqxTableColumn",
                            [](Persistent* i, const ClassInfo*, const std::string&, Args a) {
                              return zqObjectValue(static_cast<T&>(*i).GetColumn(a[0].ToInt()));
                            });
    table->AddIndexProperty("Rows", "Integer", "TvqxTableRow",
                            [](Persistent* i, const ClassInfo*, const std::string&, Args a) {
                              return zqObjectValue(static_cast<T&>(*i).GetRow(a[0].ToInt()));
                            });
    ReadOnly<T>(table, "TableWidth", "Extended", [](T& t) { return Variant(t.TableWidth()); });
    ReadOnly<T>(table, "TableHeight", "Extended", [](T& t) { return Variant(t.TableHeight()); });

    ReadOnly<TvqxTableRow>(row, "CellCount", "Integer", [](TvqxTableRow& r) { return Variant(r.CellCount()); });
    row->AddIndexProperty("Cells", "Integer", "TvqxTableCell",
                          [](Persistent* i, const ClassInfo*, const std::string&, Args a) {
                            return zqObjectValue(static_cast<TvqxTableRow&>(*i).GetCell(a[0].ToInt()));
                          });
    // Row and column share one getter, written against their common base class.
    for (TzqClassVariable* part : {row, column})
      ReadOnly<TvqxTableRowColumnBase>(part, "Index", "Integer", [](TvqxTableRowColumnBase& p) {
        TvqxTableObject* t = p.ParentTable();
        // Worked out from the child list on each read, because the stored index is refreshed only
        // when the table hands the part out and may be stale after an insertion. Columns precede
        // rows in that list, so a row subtracts the column count: with 3 columns, the second row
        // is child 4 and gives 4 - 3 = 1. A part outside a table falls back to its stored index.
        return Variant(t ? static_cast<std::int32_t>(t->Objects().IndexOf(&p)) -
                               (dynamic_cast<TvqxTableRow*>(&p) ? t->ColumnCount() : 0)
                         : p.Index());
      });
    Method<TvqxTableCell>(cell, "function ParentTable: TvqxTableObject",
                          [](TvqxTableCell& c, Args) { return zqObjectValue(c.ParentTable()); });
    Method<TvqxTableCell>(cell, "function ParentRow: TvqxTableRow",
                          [](TvqxTableCell& c, Args) { return zqObjectValue(c.ParentRow()); });
  }
};

}  // namespace

// Must run before scripts or report files use the table. The module is handed over as a factory
// function, so its constructor runs later, for a given script. The common base of rows and columns
// is not in the class list; scripts get it through RegisterChain.
void vqxRegisterTableObjects() {
  RegisterClasses<TvqxTableObject, TvqxTableColumn, TvqxTableRow, TvqxTableCell, TvqxContainerPadding>();
  zqRegisterRTTIModule(&zqCreateModule<TvqxTableRTTI>);
}

}  // namespace vqx
