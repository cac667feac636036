/*
 * Publishes an owned CSV table as a report data set: path, name, index and type setters go
 * straight to the table, so the component keeps no copy of them. The constructor hands the table
 * to the inherited wrapper, which opens, walks and closes it during a run. Types is the one setter
 * that behaves differently while a template loads. The report's path rules reach the table through
 * ApplyDataAccess, as long as it is still closed.
 */
#include "report/data/vqxCSVTableComponent.h"

#include "base/vqxClassDef.h"
#include "db/vqxCSVTable.h"
#include "report/data/vqxDataAccess.h"

namespace vqx {

const ClassInfo& TvqxCSVTable::StaticClass() {
  static const ClassInfo info =
      ClassDef<TvqxCSVTable, TvqxCustomTable>("TvqxCSVTable")
          .Prop<&TvqxCustomDataset::ActiveStored, &TvqxCustomDataset::SetActive>("Active").Default(false)
          .Prop<&TvqxCSVTable::FilePath, &TvqxCSVTable::SetFilePath>("FilePath")
          .Prop<&TvqxCSVTable::Types, &TvqxCSVTable::SetTypes>("Types")
          .Build();
  return info;
}

TvqxCSVTable::TvqxCSVTable(TComponent* owner) : TvqxCustomTable(owner), FCSV(std::make_unique<TCSVTable>()) {
  SetDataSet(FCSV.get());
}

// The table tells the wrapper when it goes, so nothing of a run outlives it.
TvqxCSVTable::~TvqxCSVTable() = default;

std::string TvqxCSVTable::FilePath() const { return FCSV->FilePath(); }
void TvqxCSVTable::SetFilePath(const std::string& path) { FCSV->SetFilePath(path); }
std::string TvqxCSVTable::GetTableName() const { return FCSV->TableName(); }
void TvqxCSVTable::SetTableName(const std::string& name) { FCSV->SetTableName(name); }
std::string TvqxCSVTable::GetIndexName() const { return FCSV->IndexName(); }
void TvqxCSVTable::SetIndexName(const std::string& name) { FCSV->SetIndexName(name); }
std::string TvqxCSVTable::GetIndexFieldNames() const { return FCSV->IndexFieldNames(); }
// Also reached through the inherited SetDetailFields, so setting MasterFields replaces the index
// fields with the detail-side names.
void TvqxCSVTable::SetIndexFieldNames(const std::string& fields) { FCSV->SetIndexFieldNames(fields); }
std::string TvqxCSVTable::Types() const { return FCSV->Types(); }

void TvqxCSVTable::SetTypes(const std::string& text) {
  try {
    FCSV->SetTypes(text);
  } catch (const EDatabaseError&) {
    // Exceptions of other kinds pass through even during a load; outside a load the caller gets
    // the database error at once.
    if (!IsLoading()) throw;
  }
}

void TvqxCSVTable::AddIndex(const std::string& name, const std::string& fields) { FCSV->AddIndex(name, fields); }

void TvqxCSVTable::AddIndexDescending(const std::string& name, const std::string& fields) {
  FCSV->AddIndex(name, fields, true);
}

// A table the host opened itself keeps its place; the others open through the report's rules.
void TvqxCSVTable::ApplyDataAccess(const TvqxDataAccess& access) {
  if (!FCSV->Active()) FCSV->SetPathPolicy(access.Paths);
}

}  // namespace vqx
