/*
 * Puts the page store and the export filters in place through one call.
 */
#include "output/vqxOutputRegistration.h"

#include "output/vqxExportFilter.h"
#include "output/vqxPdfExport.h"
#include "output/vqxPngExport.h"
#include "output/vqxPreviewPages.h"
#include "output/vqxTextExport.h"

namespace vqx {
namespace {

// Gives each filter class a plain function of the factory type, so its address can be registered.
template <class T>
std::unique_ptr<TvqxExportFilter> Make() {
  return std::make_unique<T>();
}

}  // namespace

void vqxRegisterOutput() {
  vqxRegisterPreviewPages();
  vqxRegisterExportFilter("pdf", &Make<TvqxPdfExport>);
  vqxRegisterExportFilter("png", &Make<TvqxPngExport>);
  vqxRegisterExportFilter("text", &Make<TvqxTextExport>);
}

}  // namespace vqx
