/*
 * Guards exports against page sizes too small or too large to accept, by checking both sides
 * before handing the size on.
 */
#include "output/vqxPageSize.h"

#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "output/vqxPreviewPages.h"

namespace vqx {

TvqxPageSize vqxCheckedPageSize(TvqxPreviewPages& pages, int index) {
  const TvqxPageSize size = pages.GetPageSize(index);
  const auto fits = [](int side) { return side >= 1 && side <= kMaxExportPageSide; };
  // Indexes are 0-based, so index 4 is reported as page 5.
  if (!fits(size.Width) || !fits(size.Height))
    throw EVqxError("Page " + IntToStr(index + 1) + " has a paper size of " + IntToStr(size.Width) + " by " +
                    IntToStr(size.Height) + " units, which cannot be exported");
  return size;
}

}  // namespace vqx
