#pragma once
// The system clipboard's text (the designer copies objects as text). Without a GUI
// application, or off the GUI thread, a clipboard private to the process stands in.

#include <string>
#include <string_view>

namespace vqx {

std::string GetClipboardText();
void SetClipboardText(std::string_view text);

}  // namespace vqx
