#pragma once
// What the preview library contributes, installed once at start-up by a GUI host: the windows
// a report opens on itself (the preview window; no designer yet) and the Qt UI service.

namespace vqx {

void vqxRegisterPreview();
// Removes what vqxRegisterPreview installed (before the application object goes).
void vqxUnregisterPreview();

}  // namespace vqx
