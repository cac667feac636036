// The formatting-tag parser on arbitrary text: every character that stays gets its tag, and
// parsing stays linear and never reads outside the text.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/vqxUtf8.h"
#include "text/vqxHTMLTags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace vqx;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TvqxHTMLTagsList list;
  list.Reset(clBlack, 10, {});
  std::string plain;
  std::vector<TvqxHTMLTag> tags;
  list.ExpandHTMLTags(text, plain, tags);
  if (tags.size() < utf8::Length(plain)) std::abort();
  for (const TvqxHTMLTag& tag : tags) vqxRestoreTags(tag, clBlack);
  return 0;
}
