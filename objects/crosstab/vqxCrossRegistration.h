#pragma once
// Makes the cross-tab known: its report object classes, and its members for scripts.

namespace vqx {

void vqxRegisterCrossTabObjects();

}  // namespace vqx
