/*
 * Keeps the ordered row and column lists of a cross-tab, the cells that hang on each row, and the
 * value rules beneath them: equality, comparison and merging. Tuples come in through FindOrInsert,
 * which returns the item already held or has InsertItem place a new one where Find says. A first
 * level of soAscending or soDescending means binary search through Compare; the other orders look
 * tuples up in FByKey, which has to stay in step with FItems.
 */
#include "objects/crosstab/vqxCrossMatrix.h"

#include <algorithm>

#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "script/zq_ioperators.h"

namespace vqx {
namespace {

constexpr std::string_view kFunctions[] = {"cfNone", "cfSum", "cfMin", "cfMax", "cfAvg", "cfCount"};
constexpr std::string_view kSortOrders[] = {"soAscending", "soDescending", "soNone", "soGrouping"};

std::string TextOf(const Variant& v) {
  try {
    return v.ToString();
  } catch (const std::exception&) {
    return {};
  }
}

// Equal keys for tuples the matrix takes as equal: numbers by value, text by its exact bytes.
void AppendKey(std::string& key, const Variant& v) {
  if (v.IsEmpty()) key += 'e';
  else if (v.IsNull()) key += 'z';
  else if (v.Kind() == VarKind::Boolean) key += v.ToBool() ? "b1" : "b0";
  else if (v.IsNumeric()) key += 'n' + FloatToStr(v.ToDouble());
  else if (v.IsString()) key += 's' + v.ToString();
  else key += 'o' + TextOf(v);
  // Ends each value, so ("ab", "c") and ("a", "bc") get different keys.
  key += '\x1f';
}

std::string KeyOf(const TvqxCrossTuple& tuple) {
  std::string key;
  for (const Variant& v : tuple) AppendKey(key, v);
  return key;
}

}  // namespace

const EnumInfo kCrossFunctionInfo{"TvqxCrossFunction", kFunctions};
const EnumInfo kCrossSortOrderInfo{"TvqxCrossSortOrder", kSortOrders};

bool vqxCrossCompare(const Variant& a, const Variant& b, int& result) noexcept {
  try {
    result = zqCompareValues(a, b);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool vqxCrossEqual(const Variant& a, const Variant& b) noexcept {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  int c = 0;
  return vqxCrossCompare(a, b, c) && c == 0;
}

Variant vqxCrossMerge(const Variant& value, const Variant& add, bool allowDuplicates) {
  if (value.IsNull()) return add;
  if (add.IsNull()) return value;  // a missing value changes no cell
  const auto lines = [&] {
    const std::string old = TextOf(value), line = TextOf(add);
    // The line breaks put around both texts make only whole lines match: "2" is still added to a
    // cell holding "12", a second "12" is not.
    if (!allowDuplicates && ("\r\n" + old + "\r\n").find("\r\n" + line + "\r\n") != std::string::npos) return value;
    return Variant(old + "\r\n" + line);
  };
  if (value.IsString()) return lines();
  try {
    Variant sum;
    zqBinaryOp(TzqOp::Plus, value, add, sum);
    return sum;
  } catch (const std::exception&) {
    // A number meeting text that is no number: both stay readable as lines of the cell.
    return lines();
  }
}

Variant vqxCrossArray(const std::vector<Variant>& items) {
  const ArrayBound bound{0, static_cast<std::int32_t>(items.size()) - 1};
  Variant out = Variant::CreateArray({&bound, 1});
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(items.size()); ++i) out.ArraySet({&i, 1}, items[static_cast<size_t>(i)]);
  return out;
}

TvqxCrossCell* TvqxCrossRow::GetCell(int cellIndex, bool create) {
  if (cellIndex < 0) return nullptr;
  const auto at = static_cast<size_t>(cellIndex);
  if (at >= FCells.size()) {
    if (!create) return nullptr;
    // Slots before the new one stay empty and read as absent: making cell 3 in a fresh row gives
    // four slots, one of them filled.
    FCells.resize(at + 1);
  }
  std::vector<TvqxCrossCell>& cell = FCells[at];
  if (cell.empty()) {
    if (!create) return nullptr;
    cell.resize(static_cast<size_t>(std::max(FCellLevels, 1)));
  }
  return cell.data();
}

TvqxIndexCollection::TvqxIndexCollection(int indexesCount, const TvqxCrossSortOrders& sortOrder)
    : FIndexesCount(indexesCount), FSortOrder(sortOrder) {}

TvqxIndexCollection::~TvqxIndexCollection() = default;

int TvqxIndexCollection::Compare(const TvqxCrossTuple& item, const TvqxCrossTuple& tuple) const {
  bool anyEqual = false;
  const size_t n = std::min({item.size(), tuple.size(), static_cast<size_t>(FIndexesCount)});
  for (size_t i = 0; i < n; ++i) {
    const Variant& a = item[i];
    const Variant& b = tuple[i];
    if (vqxCrossEqual(a, b)) {
      if ((a.IsString() || b.IsString()) && TextOf(a) != TextOf(b)) return -1;
      anyEqual = true;
      continue;
    }
    // Level i is at least 1 here, so depths start at 3 and cannot be mistaken for the plain
    // results 1 and -1.
    if (FSortOrder[0] == soGrouping && anyEqual) return static_cast<int>(i) + 2;
    const int sign = FSortOrder[i] == soAscending ? 1 : -1;
    // Null ranks below other values: first when ascending, last otherwise.
    if (b.IsNull()) return sign;
    if (a.IsNull()) return -sign;
    int c = 0;
    if (vqxCrossCompare(a, b, c) && c != 0) return c > 0 ? sign : -sign;
  }
  return 0;
}

size_t TvqxIndexCollection::SearchUnsorted(const TvqxCrossTuple& tuple, bool& found) const {
  if (const auto it = FByKey.find(KeyOf(tuple)); it != FByKey.end()) {
    found = true;
    for (size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i].get() == it->second) return i;
  }
  found = false;
  size_t position = FItems.size();
  if (FSortOrder[0] != soGrouping) return position;
  int best = 0;
  for (size_t i = 0; i < FItems.size(); ++i) {
    const int depth = Compare(FItems[i]->Indexes(), tuple);
    // A tie goes to the later item, so the tuple lands behind the last member of its deepest
    // group: with (A,x), (A,y), (B,x) held, (A,z) gets position 2.
    if (depth > 2 && depth >= best) {
      best = depth;
      position = i + 1;
    }
  }
  return position;
}

size_t TvqxIndexCollection::Find(const TvqxCrossTuple& tuple, bool& found) const {
  if (!Sorted()) return SearchUnsorted(tuple, found);
  found = false;
  size_t lo = 0, hi = FItems.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    const int c = Compare(FItems[mid]->Indexes(), tuple);
    if (c < 0) {
      lo = mid + 1;
    } else {
      if (c == 0) found = true;
      // An equal item narrows the range too instead of ending the search, so the result is the
      // first position not before `tuple`.
      hi = mid;
    }
  }
  return lo;
}

TvqxIndexItem& TvqxIndexCollection::FindOrInsert(const TvqxCrossTuple& tuple) {
  if (!Sorted()) {
    // A known key returns at once, sparing the walk over FItems that SearchUnsorted needs to learn
    // a position.
    if (const auto it = FByKey.find(KeyOf(tuple)); it != FByKey.end()) return *it->second;
  }
  bool found = false;
  const size_t at = Find(tuple, found);
  if (found && at < FItems.size()) return *FItems[at];
  return InsertItem(at, tuple);
}

TvqxIndexItem& TvqxIndexCollection::InsertItem(size_t position, const TvqxCrossTuple& tuple) {
  std::unique_ptr<TvqxIndexItem> item = NewItem(tuple);
  TvqxIndexItem& made = *item;
  FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(std::min(position, FItems.size())), std::move(item));
  // The raw pointer stays good while FItems grows or shifts, since the items live on the heap and
  // only their unique_ptr moves.
  if (!Sorted()) FByKey.emplace(KeyOf(tuple), &made);
  return made;
}

}  // namespace vqx
