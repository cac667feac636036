// Arbitrary bytes read as a template and, when small, prepared by the engine with a budget of
// pages: a template loads or fails with its error, and a loaded one prepares, stops at the
// budget or fails with its error; it never crashes, hangs or grows without bound.

#include <cstdint>
#include <exception>
#include <string>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "engine/vqxEngine.h"
#include "output/vqxOutputRegistration.h"
#include "output/vqxPreviewPages.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace {

// Larger inputs are only loaded: preparing is where the time goes.
constexpr size_t kMaxPreparedInput = 16 * 1024;
constexpr int kMaxPages = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vqx;
  static const bool registered = [] {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    vqxRegisterOutput();
    vqxRegisterEngine();
    return true;
  }();
  (void)registered;
  TvqxReport report;
  report.EngineOptions().NewSilentMode = simSilent;
  report.EngineOptions().EnableThreadSafe = true;  // no GUI turns
  MemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    report.LoadFromStream(in);
  } catch (const EVqxError&) {
    return 0;
  }
  if (size > kMaxPreparedInput) return 0;
  if (auto* store = dynamic_cast<TvqxPreviewPages*>(report.PreviewPages())) {
    TvqxPreviewPagesLimits limits = store->Limits();
    limits.MaxPages = kMaxPages;
    store->SetLimits(limits);
  }
  try {
    report.PrepareReport();
  } catch (const EVqxError&) {
    // a template the engine refuses, or the page budget reached
  }
  return 0;
}
