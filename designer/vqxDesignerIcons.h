#pragma once
// The designer's tool button icons, drawn by code as small vector pictures so they stay
// sharp at every size; looked up by name ("save", "alignleft", "band").

#include <QIcon>
#include <string_view>

namespace vqx {

// The icon of `name`; a neutral object icon for a name without one.
QIcon vqxDesignerIcon(std::string_view name);
bool vqxHasDesignerIcon(std::string_view name);

}  // namespace vqx
