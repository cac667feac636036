#pragma once
// The data sets a report uses. Items remember their data set by serial, so a freed data set
// simply drops out (DataSet answers null). Initialize and Finalize bracket a report run.

#include <cstdint>
#include <string>
#include <string_view>

#include "report/vqxCollection.h"

namespace vqx {

class StringList;
class TvqxComponent;
class TComponent;
class TvqxDataSet;
class TvqxReport;

class TvqxDataSetItem : public TvqxCollectionItem {
  VQX_CLASS(TvqxDataSetItem)
  TvqxDataSetItem() = default;
  bool StoresUniqueIndex() const override { return false; }

  TvqxDataSet* DataSet() const noexcept;
  void SetDataSet(TvqxDataSet* dataSet);
  bool Holds(const TComponent* component) const noexcept;
  // The data set's UserName, or the stored name while there is none.
  std::string DataSetName() const;
  // Stores the name and looks the data set up through the report (none for an empty name).
  void SetDataSetName(const std::string& name);
private:
  // The stored name; reading a template resolves it to the data set later.
  std::string FDataSetName;

private:
  std::uint64_t FSerial = 0;
};

class TvqxReportDataSets : public TvqxCollection {
public:
  // A list that belongs to `report` resolves names through it and tells it when a listed
  // data set dies.
  explicit TvqxReportDataSets(TvqxReport* report = nullptr);
  TvqxReport* Report() const noexcept { return FReport; }
  TvqxDataSetItem& operator[](size_t index) const { return static_cast<TvqxDataSetItem&>(*Items(index)); }
  TvqxDataSetItem& AddDataSet(TvqxDataSet* dataSet);
  TvqxDataSetItem* Find(const TvqxDataSet* dataSet) const noexcept;
  // The first item whose data set's UserName or Name equals `name` ignoring ASCII case.
  TvqxDataSetItem* Find(std::string_view name) const noexcept;
  // Points every listed data set at the report (and its error list) and initializes it.
  void Initialize(TvqxComponent* report, StringList* errors);
  void Finalize();

private:
  TvqxReport* FReport;
};

}  // namespace vqx
