#pragma once
// Page sizes an export or a print can take: a page from a file could claim any paper size.

#include <string_view>

#include "report/vqxCustomPreviewPages.h"

namespace vqx {

class TvqxPreviewPages;

// The largest side of a page an export or a print accepts, in report units (about 5 m).
inline constexpr int kMaxExportPageSide = 20000;

// Raises EVqxError "WHAT has a paper size of W by H units, which cannot be PURPOSE" when a
// side of `size` (report units) is not between 1 and kMaxExportPageSide.
void vqxCheckPaperSize(TvqxPageSize size, std::string_view what, std::string_view purpose);

// The page's size in report units, checked by vqxCheckPaperSize naming the page.
TvqxPageSize vqxCheckedPageSize(TvqxPreviewPages& pages, int index, std::string_view purpose = "exported");

}  // namespace vqx
