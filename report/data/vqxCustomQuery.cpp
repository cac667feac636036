#include "report/data/vqxCustomQuery.h"

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxPropStream.h"
#include "base/vqxUtf8.h"
#include "report/vqxXML.h"

namespace vqx {
namespace {

constexpr std::string_view kParameters = "Parameters";

}  // namespace

const ClassInfo& TvqxCustomQuery::StaticClass() {
  static const ClassInfo info =
      ClassDef<TvqxCustomQuery, TvqxCustomDataset>("TvqxCustomQuery")
          .Prop<&TvqxCustomQuery::IgnoreDupParams, &TvqxCustomQuery::SetIgnoreDupParams>("IgnoreDupParams")
              .Default(false)
          .Prop<&TvqxCustomQuery::SQL, &TvqxCustomQuery::SetSQLLines>("SQL")
          .Prop<&TvqxCustomQuery::FSQLSchema>("SQLSchema")
          .Build();
  return info;
}

TvqxCustomQuery::TvqxCustomQuery(TComponent* owner) : TvqxCustomDataset(owner) {}

TvqxCustomQuery::~TvqxCustomQuery() { RestoreQueryHandlers(); }

const StringList& TvqxCustomQuery::SQL() const {
  static const StringList none;
  return none;
}

TvqxParamItem& TvqxCustomQuery::ParamByName(const std::string& name) {
  if (TvqxParamItem* item = FParams.Find(name)) return *item;
  throw EVqxError("Parameter \"" + name + "\" not found");
}

void TvqxCustomQuery::SetIgnoreDupParams(bool on) {
  FParams.FIgnoreDuplicates = on;
  FParams.UpdateParams(GetSQL());
}

void TvqxCustomQuery::InstallQueryHandlers() {
  TDataSet* ds = GetDataSet();
  if (!ds) return;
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
  if (!FHooked || GetDataSet() != FHooked) return;
  FHooked->SetBeforeOpen(std::move(FSaveOnBeforeOpen));
  FHooked->SetBeforeRefresh(std::move(FSaveOnBeforeRefresh));
  FHooked = nullptr;
}

void TvqxCustomQuery::OnChangeSQL() { FParams.UpdateParams(GetSQL()); }

void TvqxCustomQuery::WriteDefinedProperties(PropWriter& writer) const {
  TvqxCustomDataset::WriteDefinedProperties(writer);
  if (FParams.Count() == 0) return;
  writer.WritePropName(kParameters);
  vqxWriteCollection(FParams, writer, const_cast<TvqxCustomQuery*>(this));
}

// The SQL text read before has already made a list; the stored one replaces it.
bool TvqxCustomQuery::ReadDefinedProperty(std::string_view name, PropReader& reader) {
  if (!SameText(name, kParameters)) return TvqxCustomDataset::ReadDefinedProperty(name, reader);
  vqxReadCollection(FParams, reader, this);
  UpdateParams();
  return true;
}

bool TvqxCustomQuery::ReadNestedProperty(TvqxXMLItem& item) {
  if (!SameText(item.Name(), kParameters)) return TvqxCustomDataset::ReadNestedProperty(item);
  FParams.Clear();
  vqxReadCollection(FParams, item, this);
  UpdateParams();
  return true;
}

}  // namespace vqx
