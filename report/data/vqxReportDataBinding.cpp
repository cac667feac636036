// How the references of a report find their data sets by name: a data band, page or view
// names its data set by DataSetName (the data set's UserName), a Datasets item by its stored
// name, a master link and every bound reference by the UserName of the data set it holds. The
// data sets the application binds win over the template's own of the same name; a reference
// still without a data set takes the one its name finds.

#include <map>
#include <set>

#include "base/vqxUtf8.h"
#include "report/data/vqxCustomDataset.h"
#include "report/data/vqxDBSet.h"
#include "report/data/vqxReportDataSets.h"
#include "report/vqxReport.h"

namespace vqx {
namespace {

bool IsDataSetReference(const PropInfo& p) {
  return p.Kind == PropKind::Component && !p.ReadOnly && p.ObjectClass &&
         p.ObjectClass().InheritsFrom(TvqxDataSet::StaticClass());
}

// The name a reference gives while it holds no data set: the DataSetName beside a DataSet.
std::string StoredName(const Persistent& obj, const PropInfo& p) {
  if (p.Name != "DataSet") return {};
  const PropInfo* name = obj.ClassType().FindProperty("DataSetName");
  return name && name->Kind == PropKind::String ? name->Get(obj).ToString() : std::string();
}

// Calls `visit(object, property, data set held, name)` for every data-set reference of the
// report's tree, the report's own included.
template <class Visit>
void ForEachReference(const TvqxReport& report, Visit&& visit) {
  std::vector<TvqxComponent*> objects = report.AllObjects();
  objects.insert(objects.begin(), const_cast<TvqxReport*>(&report));
  for (TvqxComponent* obj : objects)
    for (const PropInfo& p : obj->ClassType().Properties()) {
      if (!IsDataSetReference(p)) continue;
      auto* held = dynamic_cast<TvqxDataSet*>(p.GetObject(*obj));
      visit(*obj, p, held, held ? held->UserName() : StoredName(*obj, p));
    }
}

}  // namespace

void TvqxReport::BindDataSet(TvqxDataSet& dataSet) {
  for (size_t i = FBoundDataSets->Count(); i-- > 0;) {
    const TvqxDataSet* ds = (*FBoundDataSets)[i].DataSet();
    if (!ds || ds == &dataSet || SameText(ds->UserName(), dataSet.UserName())) FBoundDataSets->Delete(i);
  }
  FBoundDataSets->AddDataSet(&dataSet);
  BindDataSetReferences();
}

void TvqxReport::BindDataSetReferences() {
  // The data set a reference of `name` holding `held` is to hold.
  const auto wanted = [this](const std::string& name, TvqxDataSet* held) -> TvqxDataSet* {
    if (name.empty()) return held;
    if (const TvqxDataSetItem* supplied = FBoundDataSets->Find(name)) return supplied->DataSet();
    return held ? held : FindDataSet(nullptr, name);
  };
  // Every data set bound, and what the references take, is listed.
  std::vector<TvqxDataSet*> bound;
  for (size_t i = 0; i < FBoundDataSets->Count(); ++i)
    if (TvqxDataSet* ds = (*FBoundDataSets)[i].DataSet()) bound.push_back(ds);
  ForEachReference(*this, [&](TvqxComponent& obj, const PropInfo& p, TvqxDataSet* held, const std::string& name) {
    TvqxDataSet* want = wanted(name, held);
    if (!want || want == held || want == &obj || !want->InheritsFrom(p.ObjectClass())) return;
    auto* detail = p.Name == "Master" ? dynamic_cast<TvqxCustomDataset*>(&obj) : nullptr;
    const std::string masterFields = detail ? detail->MasterFields() : std::string();
    p.SetObject(obj, want);
    // The master side of the fields goes through the new master's aliases.
    if (detail) detail->SetMasterFieldsText(masterFields);
    bound.push_back(want);
  });
  TvqxReportDataSets& list = *FDataSets;
  for (size_t i = 0; i < list.Count(); ++i) {
    TvqxDataSetItem& item = list[i];
    TvqxDataSet* held = item.DataSet();
    if (TvqxDataSet* want = wanted(held ? held->UserName() : item.DataSetName(), held); want && want != held)
      item.SetDataSet(want);
  }
  // A data set listed twice now, and one of the above that the list lacks, are listed once.
  std::set<const TvqxDataSet*> listed;
  for (size_t i = 0; i < list.Count();) {
    const TvqxDataSet* ds = list[i].DataSet();
    if (ds && !listed.insert(ds).second) list.Delete(i);
    else ++i;
  }
  for (TvqxDataSet* ds : bound)
    if (listed.insert(ds).second) list.AddDataSet(ds);
}

std::vector<std::string> TvqxReport::DataSetNames() const {
  std::map<std::string, std::string> byKey;  // the first spelling of each name, by its lower case
  const auto add = [&byKey](const std::string& name) {
    if (!name.empty()) byKey.emplace(AsciiLower(name), name);
  };
  for (TvqxComponent* c : AllObjects())
    if (auto* ds = dynamic_cast<TvqxDataSet*>(c)) add(ds->UserName());
  ForEachReference(*this, [&](TvqxComponent&, const PropInfo&, TvqxDataSet*, const std::string& name) { add(name); });
  for (size_t i = 0; i < FDataSets->Count(); ++i) add((*FDataSets)[i].DataSetName());
  std::vector<std::string> names;
  names.reserve(byKey.size());
  for (auto& entry : byKey) names.push_back(std::move(entry.second));
  return names;
}

}  // namespace vqx
