/*
 * Keeps column definitions and rows in vectors and serves them to the base data set through
 * overrides that answer by row index. Changing the rows of an open table refreshes it.
 */
#include "db/vqxMemTable.h"

#include "base/vqxClassDef.h"
#include "base/vqxUtf8.h"

namespace vqx {

const ClassInfo& TMemTable::StaticClass() {
  static const ClassInfo info = ClassDef<TMemTable, TDataSet>("TMemTable").Build();
  return info;
}

TMemTable::TMemTable(TComponent* owner) : TDataSet(owner) {}

TMemTable::~TMemTable() {
  // Done here because in the base destructor this class's overrides can no longer be reached.
  CloseOnDestroy();
}

void TMemTable::AddField(std::string name, TFieldType type, int size) {
  CheckInactive();
  for (const TFieldDef& d : FDefs)
    if (SameText(d.Name, name)) throw EDatabaseError("Duplicate field name '" + name + "'");
  FDefs.push_back(TFieldDef{std::move(name), type, size, 0, false});
  FieldDefs().SetUpdated(false);
}

void TMemTable::AppendRecord(std::vector<Variant> values) {
  // Surplus values are dropped: with two columns, three values keep the first two.
  values.resize(FDefs.size(), Variant::Null());
  for (Variant& v : values)
    if (v.IsEmpty()) v = Variant::Null();
  FRows.push_back(std::move(values));
  if (Active()) Refresh();
}

void TMemTable::ClearRows() {
  FRows.clear();
  if (Active()) Refresh();
}

void TMemTable::InternalOpen() {
  InternalInitFieldDefs();
}

void TMemTable::InternalInitFieldDefs() {
  // Clearing first lets this run again without doubling the columns.
  FieldDefs().Clear();
  for (const TFieldDef& d : FDefs) FieldDefs().Add(d.Name, d.DataType, d.Size, d.Required);
}

bool TMemTable::ReadRow(std::int64_t row, std::vector<Variant>& values) {
  if (row < 0 || static_cast<size_t>(row) >= FRows.size()) return false;
  values = FRows[static_cast<size_t>(row)];
  return true;
}

}  // namespace vqx
