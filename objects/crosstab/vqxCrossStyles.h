#pragma once
// The looks a cross-tab can take at once: the style sheet "crossstyles.xml" of the
// application's folder when there is one, else ten built-in styles. Each style holds the nine
// items ApplyStyle reads.

#include <string>

namespace vqx {

class TvqxStyleSheet;

inline constexpr const char* kCrossStylesFile = "crossstyles.xml";

// The built-in styles: "White", "Gray", "Orange", "Green", "Green and Orange", "Blue",
// "Blue and White", "Gray and Orange", "Blue and Orange", "Orange and White".
void vqxBuiltInCrossStyles(TvqxStyleSheet& sheet);
// `sheet` from `folder`/crossstyles.xml, or the built-in styles when the file is missing. A
// file that is there but malformed raises its error naming the file.
void vqxLoadCrossStyles(TvqxStyleSheet& sheet, const std::string& folder);

}  // namespace vqx
