#pragma once
// Page sizes an export can take: a page from a file could claim any paper size.

#include "report/vqxCustomPreviewPages.h"

namespace vqx {

class TvqxPreviewPages;

// The largest side of a page an export accepts, in report units (about 5 m).
inline constexpr int kMaxExportPageSide = 20000;

// The page's size in report units; raises EVqxError naming the page when a side is not
// between 1 and kMaxExportPageSide.
TvqxPageSize vqxCheckedPageSize(TvqxPreviewPages& pages, int index);

}  // namespace vqx
