#pragma once
// Values of text objects that are known only later than the objects were printed (totals at
// a group's end, merged duplicates): per object name, one stored value per printed copy.
// Pages store the value's number; the value itself lives here and in the file's
// "postprocessing" section.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "report/vqxTypes.h"

namespace vqx {

class TvqxBand;
class TvqxReport;
class TvqxView;
class TvqxXMLItem;

class TvqxPostProcessor {
public:
  // Appends a value for `name`; answers its index.
  int Add(const std::string& name, std::string value);
  // The value `index` of `name`; null when there is none.
  const std::string* Value(std::string_view name, int index) const;
  void SetValue(const std::string& name, int index, std::string value);
  size_t Count() const noexcept { return FItems.size(); }
  void Clear() noexcept { FItems.clear(); }

  // ---- the moments of a report run (the engine) ----
  // Data and group nesting around a data band's rows and before each group header.
  void EnterData();
  void LeaveData();
  void EnterGroup();
  // Lets the waiting objects whose moment `mode` has come recompute their stored values.
  void ProcessExpressions(TvqxReport& report, TvqxBand* band, TvqxProcessAtMode mode);
  // Recomputes at once the waiting values of one object whose moment is custom.
  void ProcessObject(TvqxReport& report, TvqxView& view);
  // The repeated-value memory of the objects of one band starts over.
  void ResetDuplicates(const std::string& bandName);

  void Save(TvqxXMLItem& item) const;
  // At most `maxValues` values in all are read.
  void Load(const TvqxXMLItem& item, size_t maxValues);

private:
  std::map<std::string, std::vector<std::string>, std::less<>> FItems;
};

}  // namespace vqx
