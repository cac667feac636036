#pragma once
// The system clipboard's text (the designer copies objects as text) and image. Without a GUI
// application, or off the GUI thread, a clipboard private to the process stands in.

#include <string>
#include <string_view>

namespace vqx {

std::string GetClipboardText();
void SetClipboardText(std::string_view text);
// The clipboard's image as PNG file bytes (empty when it holds none); the image of picture
// file bytes in any format the platform reads (false when they hold none).
std::string GetClipboardPicture();
bool ClipboardHasPicture();
bool SetClipboardPicture(std::string_view bytes);

}  // namespace vqx
