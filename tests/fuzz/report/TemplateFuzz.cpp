// Reading arbitrary bytes as a template into report objects: it loads or fails with its
// error, never crashes or hangs, and whatever loads writes back.

#include <cstdint>
#include <memory>
#include <string>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "report/vqxComponent.h"
#include "report/vqxRegistration.h"
#include "report/vqxXMLSerializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vqx;
  static const bool registered = (vqxRegisterReportClasses(), true);
  (void)registered;
  auto root = std::make_unique<TvqxComponent>(nullptr);
  MemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    TvqxXMLSerializer reader(&in);
    reader.ReadRootComponent(root.get());
  } catch (const EVqxError&) {
    return 0;
  }
  MemoryStream out;
  TvqxXMLSerializer writer(&out);
  writer.WriteRootComponent(root.get());
  return 0;
}
