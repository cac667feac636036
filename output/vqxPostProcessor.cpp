#include "output/vqxPostProcessor.h"

#include "base/vqxError.h"
#include "report/vqxXML.h"

namespace vqx {

int TvqxPostProcessor::Add(const std::string& name, std::string value) {
  std::vector<std::string>& values = FItems[name];
  values.push_back(std::move(value));
  return static_cast<int>(values.size()) - 1;
}

const std::string* TvqxPostProcessor::Value(std::string_view name, int index) const {
  const auto it = FItems.find(name);
  if (it == FItems.end() || index < 0 || static_cast<size_t>(index) >= it->second.size()) return nullptr;
  return &it->second[static_cast<size_t>(index)];
}

void TvqxPostProcessor::SetValue(const std::string& name, int index, std::string value) {
  auto it = FItems.find(name);
  if (it != FItems.end() && index >= 0 && static_cast<size_t>(index) < it->second.size())
    it->second[static_cast<size_t>(index)] = std::move(value);
}

// The engine announces its moments already; objects waiting for them arrive with the
// text object's post-processing hooks.
void TvqxPostProcessor::EnterData() {}
void TvqxPostProcessor::LeaveData() {}
void TvqxPostProcessor::EnterGroup() {}
void TvqxPostProcessor::ProcessExpressions(TvqxReport&, TvqxBand*, TvqxProcessAtMode) {}
void TvqxPostProcessor::ProcessObject(TvqxReport&, TvqxView&) {}
void TvqxPostProcessor::ResetDuplicates(const std::string&) {}

void TvqxPostProcessor::Save(TvqxXMLItem& item) const {
  item.Clear();
  for (const auto& [name, values] : FItems) {
    TvqxXMLItem* object = item.Add();
    object->SetName(name);
    for (const std::string& v : values) {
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
    std::vector<std::string>& values = FItems[object->Name()];
    for (const TvqxXMLItem* i : object->Children()) {
      if (++total > maxValues)
        throw EVqxError("The prepared report holds more than " + std::to_string(maxValues) + " post-processed values");
      values.push_back(i->GetProp("cnt"));
    }
  }
}

}  // namespace vqx
