/*
 * Maps a band menu number to its band class and its once-per-page flag through one table indexed
 * by that number.
 */
#include "designer/core/vqxBandClasses.h"

#include "report/vqxBand.h"

namespace vqx {
namespace {

struct BandEntry {
  const ClassInfo& (*Class)();
  bool Unique;
};

// The row position is the menu number: row 15 is the column header, which is unique. If
// kvqxBandClassCount grows without a new row here, the last row holds a null Class, which
// vqxBandClass would call.
constexpr BandEntry kBands[kvqxBandClassCount] = {
    {&TvqxReportTitle::StaticClass, true},   {&TvqxReportSummary::StaticClass, true},
    {&TvqxPageHeader::StaticClass, true},    {&TvqxPageFooter::StaticClass, true},
    {&TvqxHeader::StaticClass, false},       {&TvqxFooter::StaticClass, false},
    {&TvqxMasterData::StaticClass, false},   {&TvqxDetailData::StaticClass, false},
    {&TvqxSubdetailData::StaticClass, false}, {&TvqxDataBand4::StaticClass, false},
    {&TvqxDataBand5::StaticClass, false},    {&TvqxDataBand6::StaticClass, false},
    {&TvqxGroupHeader::StaticClass, false},  {&TvqxGroupFooter::StaticClass, false},
    {&TvqxChild::StaticClass, false},        {&TvqxColumnHeader::StaticClass, true},
    {&TvqxColumnFooter::StaticClass, true},  {&TvqxOverlay::StaticClass, false},
};

}  // namespace

// The range test runs before the table is touched, so an outside number gives null.
const ClassInfo* vqxBandClass(int number) noexcept {
  return number >= 0 && number < kvqxBandClassCount ? &kBands[number].Class() : nullptr;
}

bool vqxBandIsUnique(int number) noexcept { return number >= 0 && number < kvqxBandClassCount && kBands[number].Unique; }

}  // namespace vqx
