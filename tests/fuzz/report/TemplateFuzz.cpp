// Reading arbitrary bytes as a template through the report container (compressed and
// encrypted forms included): it loads or fails with its error, never crashes or hangs, and
// whatever loads writes back.

#include <cstdint>
#include <string>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "report/crypt/vqxCompressor.h"
#include "report/crypt/vqxCrypt.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vqx;
  static const bool registered = [] {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    vqxSetCrypterClass(&TvqxCrypt::StaticClass());
    vqxRegisterGZipCompressor();
    return true;
  }();
  (void)registered;
  TvqxReport report;
  report.EngineOptions().NewSilentMode = simSilent;
  report.ReportOptions().HiddenPassword = "fuzz";
  MemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    report.LoadFromStream(in);
  } catch (const EVqxError&) {
    return 0;
  }
  MemoryStream out;
  report.SaveToStream(out);
  return 0;
}
