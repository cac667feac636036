#pragma once
// Values known only once all pages exist: a text object's "[TotalPages#]" (in any letter
// case) stays in the prepared page and is replaced when the page is drawn or exported.

#include <string>

namespace vqx {

// `text` with every "[TOTALPAGES#]" (ignoring case) replaced by `totalPages` in decimal.
std::string vqxExpandPageMacros(std::string text, int totalPages);

}  // namespace vqx
