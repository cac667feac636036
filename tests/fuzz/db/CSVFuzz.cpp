// The CSV reader on arbitrary bytes: the table opens or fails with EDatabaseError, and every
// field of every row, in both directions and sorted, reads without a crash or a hang.
// Input: a types text, a zero byte, then the CSV text; without a zero byte all of it is text.
// Small limits let the fuzzer reach them.

#include <cstdint>
#include <string>
#include <string_view>

#include "db/vqxCSVTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vqx;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t zero = input.find('\0');
  const std::string_view types = zero == std::string_view::npos ? std::string_view() : input.substr(0, zero);
  const std::string_view text = zero == std::string_view::npos ? input : input.substr(zero + 1);
  TCSVTable table;
  TCSVLimits limits;
  limits.MaxFields = 64;
  limits.MaxLineBytes = 4096;
  table.SetLimits(limits);
  table.SetText(std::string(text));
  try {
    table.SetTypes(std::string(types));
  } catch (const EDatabaseError&) {
  }
  try {
    table.Open();
    for (table.First(); !table.Eof(); table.Next())
      for (size_t i = 0; i < table.FieldCount(); ++i) (void)table.Fields(i).DisplayText();
    for (table.Last(); !table.Bof(); table.Prior())
      for (size_t i = 0; i < table.FieldCount(); ++i) (void)table.Fields(i).AsString();
    table.SetIndexFieldNames(table.FieldCount() ? table.Fields(table.FieldCount() - 1).FieldName() : std::string());
    for (table.First(); !table.Eof(); table.Next()) (void)table.Fields(0).Value();
  } catch (const EDatabaseError&) {
  }
  return 0;
}
