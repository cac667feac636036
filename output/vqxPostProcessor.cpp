/*
 * Stores the text of printed copies under their object's name and has the copies whose value was
 * not final recomputed later. Add files the value and, for a copy that must wait, a record with
 * the nesting levels of that moment. ProcessExpressions and ProcessObject pick the records that
 * are due and call their objects back. The levels decide what is due, so the calls that enter and
 * leave data and groups must keep in step with the run.
 */
#include "output/vqxPostProcessor.h"

#include <algorithm>

#include "base/vqxError.h"
#include "report/vqxView.h"
#include "report/vqxXML.h"

namespace vqx {

int TvqxMacrosItem::Add(std::string value, bool mayRepeat) {
  // Only the value added last is compared: A, A, B, A get the numbers 0, 0, 1, 2. After a reset
  // even an equal value gets a new number.
  if (mayRepeat && !FNeedReset) {
    const std::string* last = Value(FSuppressedIndex);
    if (last && *last == value) return FSuppressedIndex;
  }
  Values().push_back(std::move(value));
  FSuppressedIndex = Count() - 1;
  FNeedReset = false;
  return FSuppressedIndex;
}

TvqxPostProcessor::TvqxPostProcessor() = default;
TvqxPostProcessor::~TvqxPostProcessor() = default;

void TvqxPostProcessor::Clear() {
  FProcessList.clear();
  FBands.clear();
  FMacroses.clear();
  FGroupLevel = 0;
  FDataLevel = 0;
  FProcessing = false;
}

int TvqxPostProcessor::Add(const std::string& bandName, const std::string& name, std::string content,
                           TvqxProcessAtMode processAt, TvqxView* obj, bool postProcess) {
  if (!postProcess) return -1;
  auto [at, added] = FMacroses.try_emplace(name);
  if (added) {
    at->second = std::make_unique<TvqxMacrosItem>(bandName);
    // The band's list holds bare pointers to items that FMacroses owns on the heap, so they stay
    // valid while the map grows. Clear empties both together.
    FBands[bandName].push_back(at->second.get());
  }
  TvqxMacrosItem& item = *at->second;
  // A value computed later is its own even when it starts out equal to the one before.
  const int index = item.Add(std::move(content), processAt == paDefault);
  if (processAt != paDefault && obj)
    FProcessList.push_back({&item, obj, index, processAt, obj->Processing().GroupLevel, FGroupLevel, FDataLevel});
  return index;
}

TvqxMacrosItem* TvqxPostProcessor::Find(std::string_view name) const {
  const auto it = FMacroses.find(name);
  return it == FMacroses.end() ? nullptr : it->second.get();
}

const std::string* TvqxPostProcessor::Value(std::string_view name, int index) const {
  const TvqxMacrosItem* item = Find(name);
  return item ? item->Value(index) : nullptr;
}

// ---- the moments of a run ----------------------------------------------------------------

void TvqxPostProcessor::EnterData() { ++FDataLevel; }

void TvqxPostProcessor::LeaveData() { FDataLevel = std::max(0, FDataLevel - 1); }

void TvqxPostProcessor::EnterGroup() { ++FGroupLevel; }

bool TvqxPostProcessor::IsDue(const Waiting& w, TvqxProcessAtMode mode) const noexcept {
  if (w.ProcessAt != mode) return false;
  switch (mode) {
    case paDataFinished:
      return w.DataLevel == FDataLevel;
    // A copy stored at group level 2 without a level of its own is due when level 2 finishes; with
    // its own level 1 it waits until level 1 does.
    case paGroupFinished:
      // A level of its own, or the group the copy was printed in.
      return w.ObjectGroupLevel == FGroupLevel || (w.ObjectGroupLevel == 0 && w.GroupLevel == FGroupLevel);
    default:
      return true;
  }
}

template <typename Due>
void TvqxPostProcessor::ProcessDue(TvqxReport& report, Due due) {
  // A script run while recomputing may announce moments of its own; they wait for the next.
  if (FProcessing) return;
  std::vector<Waiting> now;
  // The due records leave the list before any of them runs, because recomputing may add new
  // records to that same list.
  std::erase_if(FProcessList, [&](const Waiting& w) {
    if (!due(w)) return false;
    now.push_back(w);
    return true;
  });
  FProcessing = true;
  size_t done = 0;
  try {
    for (; done < now.size(); ++done) {
      const Waiting& w = now[done];
      w.Item->SetLastIndex(w.Index);
      w.Object->ProcessDictionary(*w.Item, report, *this);
    }
  } catch (...) {
    // The copies after the failing one still wait.
    FProcessList.insert(FProcessList.begin(), now.begin() + static_cast<std::ptrdiff_t>(done + 1), now.end());
    // Left set, the flag would make every later call return at once.
    FProcessing = false;
    throw;
  }
  FProcessing = false;
}

void TvqxPostProcessor::ProcessExpressions(TvqxReport& report, TvqxBand*, TvqxProcessAtMode mode) {
  if (mode == paDefault) return;
  // The due test runs before the step out, so it compares with the level of the group that is
  // finishing.
  ProcessDue(report, [&](const Waiting& w) { return IsDue(w, mode); });
  // A finished group steps one level out.
  if (mode == paGroupFinished) FGroupLevel = std::max(0, FGroupLevel - 1);
}

void TvqxPostProcessor::ProcessObject(TvqxReport& report, TvqxView& view) {
  ProcessDue(report, [&](const Waiting& w) { return w.Object == &view && w.ProcessAt == paCustom; });
}

void TvqxPostProcessor::ResetDuplicates(const std::string& bandName) {
  const auto it = FBands.find(bandName);
  if (it == FBands.end()) return;
  for (TvqxMacrosItem* item : it->second) item->ResetDuplicates();
}

void TvqxPostProcessor::ForgetObjects() noexcept {
  // Waiting records hold bare pointers to template objects, which must not be followed once the
  // run is over.
  FProcessList.clear();
  FGroupLevel = 0;
  FDataLevel = 0;
}

void TvqxPostProcessor::ResetSuppressedValues() noexcept {
  for (auto& [name, item] : FMacroses) item->ResetLastCopy();
}

// ---- files --------------------------------------------------------------------------------

void TvqxPostProcessor::Save(TvqxXMLItem& item) const {
  item.Clear();
  for (const auto& [name, macros] : FMacroses) {
    TvqxXMLItem* object = item.Add();
    object->SetName(name);
    for (const std::string& v : macros->Items()) {
      TvqxXMLItem* i = object->Add();
      i->SetName("i");
      i->SetProp("cnt", v);
    }
  }
}

void TvqxPostProcessor::Load(const TvqxXMLItem& item, size_t maxValues) {
  Clear();
  size_t total = 0;
  for (const TvqxXMLItem* object : item.Children()) {
    auto [at, added] = FMacroses.try_emplace(object->Name());
    // Loaded items have no band name and are not entered in FBands, so ResetDuplicates does not
    // reach them.
    if (added) at->second = std::make_unique<TvqxMacrosItem>();
    for (const TvqxXMLItem* i : object->Children()) {
      // The limit counts the values of all objects together and is checked before the value is
      // stored.
      if (++total > maxValues)
        throw EVqxError("The prepared report holds more than " + std::to_string(maxValues) + " post-processed values");
      at->second->AddLoaded(i->GetProp("cnt"));
    }
  }
}

}  // namespace vqx
