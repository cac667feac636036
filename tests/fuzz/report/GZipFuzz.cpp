// Arbitrary bytes as a gzip stream: they inflate or fail with "Stream decompress error",
// never crash, hang or run away with memory.

#include <cstdint>
#include <string>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "report/crypt/vqxZLib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vqx;
  MemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
  MemoryStream out;
  try {
    vqxDecompressStream(in, out, 64u << 20);
  } catch (const EVqxError&) {
  }
  return 0;
}
