#pragma once
// The band menu's numbers: 0 report title to 17 overlay, in the order of the band classes.

namespace vqx {

class ClassInfo;

// The band class of `number` (0 to 17), or null.
const ClassInfo* vqxBandClass(int number) noexcept;
// Bands a page holds at most once: title, summary, page header and footer, column header
// and footer.
bool vqxBandIsUnique(int number) noexcept;
constexpr int kvqxBandClassCount = 18;

}  // namespace vqx
