#pragma once
// A data set over rows held in memory: for tests and for applications that hand over their
// own rows. Define the fields, append rows (open or closed), open.

#include <vector>

#include "db/vqxDataSet.h"

namespace vqx {

class TMemTable : public TDataSet {
  VQX_CLASS(TMemTable)
  explicit TMemTable(TComponent* owner = nullptr);
  ~TMemTable() override;

  // Adds a column; only while closed.
  void AddField(std::string name, TFieldType type, int size = 0);
  // One value per column, in column order; missing values are null. An open table shows the
  // new row at once.
  void AppendRecord(std::vector<Variant> values);
  void ClearRows();
  size_t RowCount() const noexcept { return FRows.size(); }

protected:
  void InternalOpen() override;
  void InternalClose() override {}
  void InternalInitFieldDefs() override;
  bool ReadRow(std::int64_t row, std::vector<Variant>& values) override;
  std::int64_t SourceRowCount() override { return static_cast<std::int64_t>(FRows.size()); }

private:
  std::vector<TFieldDef> FDefs;
  std::vector<std::vector<Variant>> FRows;
};

}  // namespace vqx
