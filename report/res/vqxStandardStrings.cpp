#include <string_view>

#include "report/res/vqxRes.h"

namespace vqx {
namespace {

struct TvqxStringEntry {
  std::string_view Name;
  std::string_view Text;
};

// Regenerate with tools/extract_ui_strings.py when texts are added.
constexpr TvqxStringEntry kStandardStrings[] = {
#include "report/res/vqxStandardStrings.inc"
};

}  // namespace

void vqxAddStandardStrings(TvqxResources& resources) {
  // The built-in texts were written for the Western European code page.
  resources.SetCodePage(1252);
  for (const TvqxStringEntry& e : kStandardStrings) resources.AddW(e.Name, std::string(e.Text));
}

}  // namespace vqx
