#pragma once
// The designer's own texts: captions, questions and messages by key, in English unless the
// UI string table holds a translation of the key.

#include <string>
#include <string_view>

#include "base/vqxStringList.h"

namespace vqx {

std::string vqxDesignerText(std::string_view key);
// The text of `key` with its "%s" replaced by `argument`.
std::string vqxFormatDesignerText(std::string_view key, std::string_view argument);
// "Untitled." and the designer component's template extension.
std::string vqxUntitledName();

}  // namespace vqx
