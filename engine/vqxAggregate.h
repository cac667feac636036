#pragma once
// Totals over the rows of data bands: SUM, AVG, MIN, MAX and COUNT written in the text objects
// of footers and summaries. Before a run the list finds every such call and makes an
// accumulator for it; the engine feeds each printed row to the accumulators of its data band
// and resets them after the band that shows them; the text object's expression then reads the
// accumulator's value instead of computing anything.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/vqxVariant.h"

namespace vqx {

class TvqxBand;
class TvqxComponent;
class TvqxCustomMemoView;
class TvqxReport;
class TvqxReportPage;

enum TvqxAggregateFunction : std::uint8_t { agSum, agAvg, agMin, agMax, agCount };

// One accumulator: one call as written in one text object.
class TvqxAggregateItem {
public:
  // Reads the call text ("SUM(<DS."Amount">, MasterData1, 2)"); `dataBand` is the band whose
  // rows count when the call names none; `memo` is the text object holding it.
  TvqxAggregateItem(TvqxReport& report, std::string_view callText, TvqxBand* dataBand, TvqxCustomMemoView& memo);

  // A row of the data band was printed.
  void Calc();
  // Takes back the last row.
  void DeleteValue();
  void Reset();
  void ClearValues();
  void StartKeep();
  void EndKeep();
  Variant Value() const;

  TvqxAggregateFunction Function() const noexcept { return FFunction; }
  TvqxBand* Band() const noexcept { return FBand; }
  TvqxBand* ParentBand() const noexcept { return FParentBand; }
  const std::string& Expression() const noexcept { return FExpression; }
  const std::string& OriginalName() const noexcept { return FOriginalName; }
  bool CountInvisibleBands() const noexcept { return FCountInvisibleBands; }
  bool DontReset() const noexcept { return FDontReset; }
  bool IsPageFooter() const noexcept { return FIsPageFooter; }
  void SetVColumn(std::int32_t column) noexcept { FVColumn = column; }

private:
  // Per-column values of vertical bands (index 0 to kMaxColumns).
  static constexpr std::int32_t kMaxColumns = 1000;
  struct Totals {
    std::int32_t Count = 0;
    Variant Value = Variant::Null();
  };
  void Merge(Totals& into, const Variant& value) const;
  Totals& Current();
  const Totals* CurrentConst() const;

  TvqxReport& FReport;
  TvqxAggregateFunction FFunction = agCount;
  TvqxBand* FBand = nullptr;
  TvqxBand* FParentBand = nullptr;
  bool FCountInvisibleBands = false;
  bool FDontReset = false;
  bool FIsPageFooter = false;
  bool FKeeping = false;
  std::string FExpression;
  std::string FMemoName;
  std::string FOriginalName;
  Totals FItems;
  Totals FLast;
  Totals FTemp;
  std::vector<Totals> FColumns;  // empty until a vertical column is fed
  std::int32_t FVColumn = 0;
};

class TvqxAggregateList {
public:
  explicit TvqxAggregateList(TvqxReport& report) noexcept : FReport(report) {}

  void Clear() noexcept { FList.clear(); }
  size_t Count() const noexcept { return FList.size(); }
  TvqxAggregateItem& Items(size_t index) const { return *FList.at(index); }
  // Finds the calls of one report page (its band tree must be built).
  void AddItems(TvqxReportPage& page);
  void AddValue(TvqxBand* band, std::int32_t vColumn);
  void DeleteValue(TvqxBand* band);
  void Reset(TvqxBand* parentBand);
  void ClearValues();
  void StartKeep();
  void EndKeep();
  // The value of the call printed by `parentBand`; Null when no accumulator matches.
  Variant GetValue(TvqxBand* parentBand, std::int32_t vColumn, std::string_view name, std::string_view expression,
                   TvqxComponent* band, std::int32_t flags);

private:
  class Finder;
  TvqxReport& FReport;
  std::vector<std::unique_ptr<TvqxAggregateItem>> FList;
};

}  // namespace vqx
