#pragma once
// Page-number lists as printing and export take them: "1,3,5-12", a trailing "-" meaning up
// to the last page.

#include <string_view>
#include <vector>

namespace vqx {

// The 1-based page numbers `text` names, in the order written, duplicates kept; empty for an
// empty text (all pages). Numbers outside 1..total are left out, so a range cannot grow past
// the document. A piece that is not a whole number raises EConvertError.
std::vector<int> vqxParsePageNumbers(std::string_view text, int total);

// The 0-based page indexes an export of `count` pages covers: every page for an empty list.
std::vector<int> vqxPageIndexes(std::string_view text, int count);

}  // namespace vqx
