/*
 * Keeps a query's parameter list in step with its SQL text and has the values handed over just
 * before the database query runs. A changed text goes through OnChangeSQL into the list; the
 * hooked before-open and before-refresh handlers call the virtual UpdateParams, where a descendant
 * passes the values on. First compares the expressions with the values held and refreshes on a
 * difference, so it relies on those handlers being installed.
 */
#include "report/data/vqxCustomQuery.h"

#include "base/vqxClassDef.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxPropStream.h"
#include "base/vqxUtf8.h"
#include "db/vqxDataSet.h"
#include "report/vqxReport.h"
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

// The reference must stay valid after the call, hence one shared static list rather than a local
// one.
const StringList& TvqxCustomQuery::SQL() const {
  static const StringList none;
  return none;
}

TvqxParamItem& TvqxCustomQuery::ParamByName(const std::string& name) {
  if (TvqxParamItem* item = FParams.Find(name)) return *item;
  throw EVqxError("Parameter \"" + name + "\" not found");
}

// The flag bears on how the markers become list entries, so the list is brought in line with the
// current text at once.
void TvqxCustomQuery::SetIgnoreDupParams(bool on) {
  FParams.SetIgnoreDuplicates(on);
  FParams.UpdateParams(GetSQL());
}

// Call once per data set: a second call would save the wrapper's own handlers as the query's, and
// they would then call themselves without end.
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
  // A query that was freed or replaced is no longer what GetDataSet answers; comparing pointers
  // first keeps a stale FHooked from being dereferenced.
  if (!FHooked || GetDataSet() != FHooked) return;
  FHooked->SetBeforeOpen(std::move(FSaveOnBeforeOpen));
  FHooked->SetBeforeRefresh(std::move(FSaveOnBeforeRefresh));
  FHooked = nullptr;
}

TvqxParamCalc TvqxCustomQuery::ParamCalc() {
  if (FCalc) return FCalc;
  TvqxComponent* owner = ReportRef() ? ReportRef() : ReportNode();
  TvqxReport* report = owner ? owner->AsReport() : nullptr;
  if (!report) return {};
  // The answered function holds `this` and the report, so it must not outlive either. Restore puts
  // the previous current object back even when Calc throws.
  return [this, report](const std::string& expression) {
    struct Restore {
      TvqxReport& R;
      std::string Saved;
      ~Restore() { R.SetCurObject(std::move(Saved)); }
    } restore{*report, report->CurObject()};
    report->SetCurObject(Name());
    return report->Calc(expression);
  };
}

void TvqxCustomQuery::First() {
  TDataSet* ds = GetDataSet();
  if (FInitialized && ds && ds->Active() && !IsLoading() && !IsDesigning()) {
    bool changed = false;
    if (const TvqxParamCalc calc = ParamCalc())
      for (size_t i = 0; i < FParams.Count() && !changed; ++i) {
        const TvqxParamItem& item = FParams[i];
        // A blank expression is skipped, leaving its parameter's value alone. The first difference
        // ends the loop, since one refresh is enough.
        changed = !TrimView(item.Expression()).empty() && !(calc(item.Expression()) == item.Value());
      }
    // The refresh hands the new values over.
    if (changed) ds->Refresh();
  }
  TvqxCustomDataset::First();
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
