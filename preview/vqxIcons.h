#pragma once
// The tool button icons of the preview and the designer, drawn by code as small vector pictures so they stay
// sharp at every size; looked up by name ("save", "alignleft", "band").

#include <QIcon>
#include <string_view>

namespace vqx {

// The icon of `name`; a neutral object icon for a name without one.
QIcon vqxIcon(std::string_view name);
bool vqxHasIcon(std::string_view name);

}  // namespace vqx
