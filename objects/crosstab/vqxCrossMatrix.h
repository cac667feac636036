#pragma once
// The cross-tab's matrix: the row and column tuples kept in the order their sort orders give,
// and per row the cell records of every column, one record per cell level. Memory grows with
// the distinct rows, columns and cells, never with the tuples added.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/vqxReflection.h"
#include "base/vqxVariant.h"

namespace vqx {

enum TvqxCrossFunction : std::uint8_t { cfNone, cfSum, cfMin, cfMax, cfAvg, cfCount };
enum TvqxCrossSortOrder : std::uint8_t { soAscending, soDescending, soNone, soGrouping };
extern const EnumInfo kCrossFunctionInfo;   // "TvqxCrossFunction"
extern const EnumInfo kCrossSortOrderInfo;  // "TvqxCrossSortOrder"

// Level counts and the per-level arrays stop here.
inline constexpr int kMaxCrossLevels = 64;
using TvqxCrossSortOrders = std::array<TvqxCrossSortOrder, kMaxCrossLevels>;
using TvqxCrossFunctions = std::array<TvqxCrossFunction, kMaxCrossLevels>;
using TvqxCrossTuple = std::vector<Variant>;

// Variant equality as the matrix sees it: Null equals Null, values the operators cannot
// compare are unequal.
bool vqxCrossEqual(const Variant& a, const Variant& b) noexcept;
// -1, 0 or 1; false when the values cannot be compared.
bool vqxCrossCompare(const Variant& a, const Variant& b, int& result) noexcept;
// The cell value `value` with `add` merged in: numbers add, text gains a line (only a line not
// yet there when `allowDuplicates` is off), a Null cell takes the value. Values that cannot be
// added join as text lines.
Variant vqxCrossMerge(const Variant& value, const Variant& add, bool allowDuplicates);

// A one-dimensional variant array 0..n-1 of `items`.
Variant vqxCrossArray(const std::vector<Variant>& items);

// One cell level of one row and column. A data cell's count stays 1; totals count members.
struct TvqxCrossCell {
  Variant Value = Variant::Null();
  std::int32_t Count = 1;
};

class TvqxIndexItem {
public:
  explicit TvqxIndexItem(TvqxCrossTuple indexes) : FIndexes(std::move(indexes)) {}
  virtual ~TvqxIndexItem() = default;
  const TvqxCrossTuple& Indexes() const noexcept { return FIndexes; }

private:
  TvqxCrossTuple FIndexes;
};

class TvqxCrossRow : public TvqxIndexItem {
public:
  TvqxCrossRow(TvqxCrossTuple indexes, int cellLevels) : TvqxIndexItem(std::move(indexes)), FCellLevels(cellLevels) {}
  // The cell levels of column cell index `cellIndex`, created on first use.
  TvqxCrossCell* GetCell(int cellIndex, bool create);

private:
  int FCellLevels;
  std::vector<std::vector<TvqxCrossCell>> FCells;
};

class TvqxCrossColumn : public TvqxIndexItem {
public:
  TvqxCrossColumn(TvqxCrossTuple indexes, int cellIndex) : TvqxIndexItem(std::move(indexes)), FCellIndex(cellIndex) {}
  // The column's place in every row's cells: how many columns were made before it.
  int CellIndex() const noexcept { return FCellIndex; }

private:
  int FCellIndex;
};

// Tuples in the order Find defines: binary search under an ascending or descending first
// level; arrival order (soNone) or grouped by leading values (soGrouping) otherwise.
class TvqxIndexCollection {
public:
  TvqxIndexCollection(int indexesCount, const TvqxCrossSortOrders& sortOrder);
  virtual ~TvqxIndexCollection();
  TvqxIndexCollection(const TvqxIndexCollection&) = delete;
  TvqxIndexCollection& operator=(const TvqxIndexCollection&) = delete;

  int IndexesCount() const noexcept { return FIndexesCount; }
  TvqxCrossSortOrder SortOrder(int level) const noexcept { return FSortOrder[static_cast<size_t>(level)]; }
  size_t Count() const noexcept { return FItems.size(); }
  TvqxIndexItem& Item(size_t index) const { return *FItems.at(index); }

  // Where `tuple` is or would go; `found` tells whether an equal tuple is at that position.
  size_t Find(const TvqxCrossTuple& tuple, bool& found) const;
  // > 0 when `item` goes after `tuple`, < 0 before, 0 equal; under soGrouping a group depth
  // (the unequal level + 2) once a leading level was equal.
  int Compare(const TvqxCrossTuple& item, const TvqxCrossTuple& tuple) const;
  // The item of `tuple`, inserted where Find puts it when there is none.
  TvqxIndexItem& FindOrInsert(const TvqxCrossTuple& tuple);
  TvqxIndexItem& InsertItem(size_t position, const TvqxCrossTuple& tuple);

protected:
  virtual std::unique_ptr<TvqxIndexItem> NewItem(const TvqxCrossTuple& tuple) = 0;

private:
  bool Sorted() const noexcept { return FSortOrder[0] == soAscending || FSortOrder[0] == soDescending; }
  size_t SearchUnsorted(const TvqxCrossTuple& tuple, bool& found) const;

  int FIndexesCount;
  TvqxCrossSortOrders FSortOrder;
  std::vector<std::unique_ptr<TvqxIndexItem>> FItems;
  // Unsorted collections find an equal tuple by its key instead of walking every item.
  std::unordered_map<std::string, TvqxIndexItem*> FByKey;
};

class TvqxCrossRows : public TvqxIndexCollection {
public:
  TvqxCrossRows(int indexesCount, const TvqxCrossSortOrders& sortOrder, int cellLevels)
      : TvqxIndexCollection(indexesCount, sortOrder), FCellLevels(cellLevels) {}
  TvqxCrossRow& Row(size_t index) const { return static_cast<TvqxCrossRow&>(Item(index)); }

protected:
  std::unique_ptr<TvqxIndexItem> NewItem(const TvqxCrossTuple& tuple) override {
    return std::make_unique<TvqxCrossRow>(tuple, FCellLevels);
  }

private:
  int FCellLevels;
};

class TvqxCrossColumns : public TvqxIndexCollection {
public:
  using TvqxIndexCollection::TvqxIndexCollection;
  TvqxCrossColumn& Column(size_t index) const { return static_cast<TvqxCrossColumn&>(Item(index)); }

protected:
  std::unique_ptr<TvqxIndexItem> NewItem(const TvqxCrossTuple& tuple) override {
    return std::make_unique<TvqxCrossColumn>(tuple, FMade++);
  }

private:
  int FMade = 0;
};

}  // namespace vqx
