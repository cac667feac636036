#pragma once
// What the designer library contributes, installed once at start-up by a GUI host after the
// preview's: the designer window that a report's DesignReport opens. The windows installed
// before (the preview) keep serving everything else.

namespace vqx {

void vqxRegisterDesigner();
// Puts back what was installed before vqxRegisterDesigner.
void vqxUnregisterDesigner();

}  // namespace vqx
