/*
 * Turns away paper too small or too large for output, with an exception that gives the size in
 * report units.
 */
#include "output/vqxPageSize.h"

#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "output/vqxPreviewPages.h"

namespace vqx {

void vqxCheckPaperSize(TvqxPageSize size, std::string_view what, std::string_view purpose) {
  // Both ends pass: sides of 1 and 20000 fit, 0 and 20001 throw.
  const auto fits = [](int side) { return side >= 1 && side <= kMaxExportPageSide; };
  if (!fits(size.Width) || !fits(size.Height))
    throw EVqxError(std::string(what) + " has a paper size of " + IntToStr(size.Width) + " by " +
                    IntToStr(size.Height) + " units, which cannot be " + std::string(purpose));
}

TvqxPageSize vqxCheckedPageSize(TvqxPreviewPages& pages, int index, std::string_view purpose) {
  const TvqxPageSize size = pages.GetPageSize(index);
  // Indexes count from 0 but the message counts from 1, so index 0 is named Page 1.
  vqxCheckPaperSize(size, "Page " + IntToStr(index + 1), purpose);
  return size;
}

}  // namespace vqx
