#pragma once
// The table in the designer: its palette entry.

namespace vqx {

// The object classes and the palette entry; calling it again changes nothing.
void vqxRegisterTableDesign();

}  // namespace vqx
