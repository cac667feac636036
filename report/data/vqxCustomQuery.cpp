/*
 * Keeps a parameter collection in step with the SQL text and runs UpdateParams ahead of the
 * query's own before-open and before-refresh handlers. SetIgnoreDupParams and OnChangeSQL bring
 * the list in line with the text, while loading a template replaces it with the stored one. A
 * descendant supplies the database query, the SQL access and the UpdateParams that does the work.
 */
#include "report/data/vqxCustomQuery.h"

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "report/vqxXML.h"

namespace vqx {

const ClassInfo& TvqxCustomQuery::StaticClass() {
  static const ClassInfo info =
      ClassDef<TvqxCustomQuery, TvqxCustomDataset>("TvqxCustomQuery")
          .Prop<&TvqxCustomQuery::IgnoreDupParams, &TvqxCustomQuery::SetIgnoreDupParams>("IgnoreDupParams")
              .Default(false)
          .Prop<&TvqxCustomQuery::GetSQL, &TvqxCustomQuery::SetSQL>("SQL")
          .Prop<&TvqxCustomQuery::FSQLSchema>("SQLSchema")
          .Build();
  return info;
}

TvqxCustomQuery::TvqxCustomQuery(TComponent* owner) : TvqxCustomDataset(owner) {
  FComponentStyle.Include(cstNestedProps);
}

TvqxCustomQuery::~TvqxCustomQuery() { RestoreQueryHandlers(); }

TvqxParamItem& TvqxCustomQuery::ParamByName(const std::string& name) {
  if (TvqxParamItem* item = FParams.Find(name)) return *item;
  throw EVqxError("Parameter \"" + name + "\" not found");
}

void TvqxCustomQuery::SetIgnoreDupParams(bool on) {
  // The flag is set first so that the update of the list works with the new value.
  FParams.FIgnoreDuplicates = on;
  FParams.UpdateParams(GetSQL());
}

void TvqxCustomQuery::InstallQueryHandlers() {
  TDataSet* ds = GetDataSet();
  if (!ds) return;
  // A second call on the same data set would save these handlers as the originals, and each would
  // then call itself without end.
  FHooked = ds;
  FSaveOnBeforeOpen = ds->BeforeOpen();
  FSaveOnBeforeRefresh = ds->BeforeRefresh();
  ds->SetBeforeOpen([this](TDataSet& d) {
    UpdateParams();
    if (FSaveOnBeforeOpen) FSaveOnBeforeOpen(d);
  });
  ds->SetBeforeRefresh([this](TDataSet& d) {
    UpdateParams();
    if (FSaveOnBeforeRefresh) FSaveOnBeforeRefresh(d);
  });
}

void TvqxCustomQuery::RestoreQueryHandlers() noexcept {
  // When the query was freed first, GetDataSet no longer returns it, so the stale FHooked is
  // compared but not followed.
  if (!FHooked || GetDataSet() != FHooked) return;
  FHooked->SetBeforeOpen(std::move(FSaveOnBeforeOpen));
  FHooked->SetBeforeRefresh(std::move(FSaveOnBeforeRefresh));
  FHooked = nullptr;
}

void TvqxCustomQuery::OnChangeSQL() { FParams.UpdateParams(GetSQL()); }

void TvqxCustomQuery::WriteNestedProperties(TvqxXMLItem& item, const TvqxComponent* ancestor) {
  TvqxCustomDataset::WriteNestedProperties(item, ancestor);
  vqxWriteCollection(FParams, "Parameters", item, this);
}

bool TvqxCustomQuery::ReadNestedProperty(TvqxXMLItem& item) {
  if (item.Name() != "Parameters") return TvqxCustomDataset::ReadNestedProperty(item);
  // The SQL text read before has already made a list; the stored one replaces it.
  FParams.Clear();
  vqxReadCollection(FParams, item, this);
  UpdateParams();
  return true;
}

}  // namespace vqx
