#pragma once
// The bands printed again at the top of every new page or column while their run lasts:
// headers with ReprintOnNewPage, group headers, the page header and the report title.

#include <algorithm>
#include <vector>

namespace vqx {

class TvqxBand;

struct TvqxHeaderListItem {
  TvqxBand* Band = nullptr;
  double Left = 0;  // the subreport offset when the band was added
  bool IsInKeepList = false;
};

class TvqxHeaderList {
public:
  void AddItem(TvqxBand* band, double left, bool isInKeepList) { FItems.push_back({band, left, isInKeepList}); }
  void RemoveItem(const TvqxBand* band) {
    const auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& i) { return i.Band == band; });
    if (it != FItems.end()) FItems.erase(it);
  }
  void Clear() noexcept { FItems.clear(); }
  size_t Count() const noexcept { return FItems.size(); }
  TvqxHeaderListItem& Items(size_t index) { return FItems.at(index); }

private:
  std::vector<TvqxHeaderListItem> FItems;
};

}  // namespace vqx
