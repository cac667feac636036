#pragma once
// Values of text objects that are known only later than the objects were printed (totals at
// a group's end) or that depend on their neighbours (repeated values hidden, cleared or
// merged): per object name, one stored value per printed copy. Pages store the value's
// number; the value itself lives here and in the file's "postprocessing" section.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/vqxCustomPreviewPages.h"
#include "report/vqxTypes.h"

namespace vqx {

class TvqxBand;
class TvqxReport;
class TvqxView;
class TvqxXMLItem;

// The stored values of one object.
class TvqxMacrosItem : public TvqxCustomMacrosItem {
public:
  explicit TvqxMacrosItem(std::string bandName = {}) : FBandName(std::move(bandName)) {}
  const std::string& BandName() const noexcept { return FBandName; }
  // Appends `value` and answers its number; with `mayRepeat`, a value equal to the one added
  // before (since the last reset) answers that one's number instead.
  int Add(std::string value, bool mayRepeat);
  // The next value starts a new number even when it repeats the one before.
  void ResetDuplicates() noexcept { FNeedReset = true; }
  void AddLoaded(std::string value) { Values().push_back(std::move(value)); }
  const std::vector<std::string>& Items() const noexcept { return Values(); }

private:
  std::string FBandName;
  int FSuppressedIndex = -1;
  bool FNeedReset = true;
};

class TvqxPostProcessor : public TvqxCustomPostProcessor {
public:
  TvqxPostProcessor();
  ~TvqxPostProcessor() override;
  TvqxPostProcessor(const TvqxPostProcessor&) = delete;
  TvqxPostProcessor& operator=(const TvqxPostProcessor&) = delete;

  // A printed copy's content (see TvqxCustomPostProcessor); a copy whose moment is not the
  // default one waits for it with the nesting levels of now.
  int Add(const std::string& bandName, const std::string& name, std::string content, TvqxProcessAtMode processAt,
          TvqxView* obj, bool postProcess) override;
  // The values of the object `name`; null when it has none.
  TvqxMacrosItem* Find(std::string_view name) const;
  // The value `index` of `name`; null when there is none.
  const std::string* Value(std::string_view name, int index) const;
  // Objects with stored values.
  size_t Count() const noexcept { return FMacroses.size(); }
  // Copies waiting for their moment.
  size_t WaitingCount() const noexcept { return FProcessList.size(); }
  int GroupLevel() const noexcept { return FGroupLevel; }
  int DataLevel() const noexcept { return FDataLevel; }
  void Clear();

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
  // The template objects of the run may go: copies still waiting keep the values they have.
  void ForgetObjects() noexcept;

  // ---- building pages ----
  // A page starts with no copy before it, for each object.
  void ResetSuppressedValues() noexcept;

  void Save(TvqxXMLItem& item) const;
  // At most `maxValues` values in all are read.
  void Load(const TvqxXMLItem& item, size_t maxValues);

private:
  // A copy waiting for its moment: the value number it stored and the levels it was stored at.
  struct Waiting {
    TvqxMacrosItem* Item;
    TvqxView* Object;
    int Index;
    TvqxProcessAtMode ProcessAt;
    int ObjectGroupLevel;
    int GroupLevel;
    int DataLevel;
  };
  bool IsDue(const Waiting& w, TvqxProcessAtMode mode) const noexcept;
  // Takes the waiting copies `due` answers for out of the list and recomputes them in order.
  template <typename Due>
  void ProcessDue(TvqxReport& report, Due due);

  std::map<std::string, std::unique_ptr<TvqxMacrosItem>, std::less<>> FMacroses;
  std::vector<Waiting> FProcessList;
  // Band name -> the items of its objects.
  std::map<std::string, std::vector<TvqxMacrosItem*>, std::less<>> FBands;
  int FGroupLevel = 0;
  int FDataLevel = 0;
  bool FProcessing = false;
};

}  // namespace vqx
