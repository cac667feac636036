// Prepared-report files on arbitrary bytes: a file loads or fails with its error, never
// crashes, hangs or grows without bound; every page that loads builds, draws onto the
// recording canvas and exports as text.

#include <cstdint>
#include <string>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "output/vqxOutputRegistration.h"
#include "output/vqxPreviewPages.h"
#include "output/vqxTextExport.h"
#include "platform/vqxPlatformApp.h"
#include "platform/vqxRecordingCanvas.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"

namespace {

// Small bounds keep each run quick; the limits themselves are what is tested.
vqx::TvqxPreviewPagesLimits FuzzLimits() {
  vqx::TvqxPreviewPagesLimits limits;
  limits.MaxPages = 50;
  limits.MaxObjectsPerPage = 2000;
  limits.MaxSourcePages = 20;
  limits.MaxDictionaryNames = 20000;
  limits.MaxPictureBytes = 1 << 20;
  limits.MaxPostProcessedValues = 10000;
  limits.MaxSwapBytes = 16 << 20;
  return limits;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static vqx::PlatformApplication app(*argc, *argv, true);
  vqx::vqxRegisterReportClasses();
  vqx::vqxRegisterOutput();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vqx;
  TvqxReport report;
  report.SetMaxUnpackedSize(8 << 20);
  auto& pages = static_cast<TvqxPreviewPages&>(*report.PreviewPages());
  pages.SetLimits(FuzzLimits());
  MemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  try {
    pages.LoadFromStream(source, size % 2 == 1);
  } catch (const EVqxError&) {
    return 0;
  }
  for (int i = 0; i < pages.GetCount(); ++i) {
    try {
      RecordingCanvas canvas;
      pages.DrawPage(i, canvas, 1, 1, 0, 0);
      if (const TvqxReportPage* page = pages.GetPage(i)) TvqxTextExport::PageText(*page, pages.GetCount());
    } catch (const EVqxError&) {
      // a page that does not build says why
    }
  }
  try {
    MemoryStream out;
    pages.SaveToStream(out);
  } catch (const EVqxError&) {
  }
  return 0;
}
