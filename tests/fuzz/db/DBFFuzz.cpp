// The DBF and memo readers on arbitrary bytes: the table opens or fails with EDatabaseError,
// and every field of every row, in both directions, reads without a crash or a hang.
// Input: the first two bytes (little-endian) give the length of the table part; the rest
// is the memo file.

#include <cstdint>
#include <string>

#include "db/vqxDBFTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vqx;
  if (size < 2) return 0;
  const size_t split = std::min<size_t>(size - 2, static_cast<size_t>(data[0] | (data[1] << 8)));
  const auto* bytes = reinterpret_cast<const char*>(data + 2);
  TDBFTable table;
  table.SetTableData(std::string(bytes, split), std::string(bytes + split, size - 2 - split));
  try {
    table.Open();
    table.SetIndexFieldNames(table.FieldCount() ? table.Fields(0).FieldName() : std::string());
    for (table.First(); !table.Eof(); table.Next())
      for (size_t i = 0; i < table.FieldCount(); ++i) (void)table.Fields(i).DisplayText();
    for (table.Last(); !table.Bof(); table.Prior())
      for (size_t i = 0; i < table.FieldCount(); ++i) (void)table.Fields(i).AsString();
  } catch (const EDatabaseError&) {
  }
  return 0;
}
