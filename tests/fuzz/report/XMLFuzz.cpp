// The XML reader on arbitrary bytes: it loads or fails with its error, never crashes or
// hangs; whatever loads writes back, and after one round of writing and reading the text
// stays the same.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "report/vqxXML.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vqx;
  MemoryStream source(std::string(reinterpret_cast<const char*>(data), size));
  TvqxXMLDocument doc;
  const bool partial = size % 2 == 1;
  try {
    doc.LoadFromStream(source, partial);
  } catch (const EVqxError&) {
    return 0;
  }
  try {
    for (TvqxXMLItem* item : doc.Root()->Children()) {
      doc.LoadItem(item);
      item->GetProp("Name");
    }
  } catch (const EConvertError&) {
    // a bad character reference in an attribute value
  }
  // One round of writing and reading settles odd input; from then on the text must stay the same.
  const auto cycle = [](const std::string& text) {
    MemoryStream in(text), out;
    TvqxXMLDocument next;
    next.LoadFromStream(in);
    next.SaveToStream(out);
    return out.TakeData();
  };
  MemoryStream first;
  doc.SaveToStream(first);
  const std::string settled = cycle(first.Data());
  if (cycle(settled) != settled) std::abort();
  return 0;
}
