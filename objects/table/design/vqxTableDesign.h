#pragma once
// The table in the designer: its palette entry, its handles in the workspace, the text editing
// of its cells in place, the context-menu items of cells, rows and columns, and the properties
// the inspector leaves out for cells.

namespace vqx {

// Everything above; calling it again changes nothing.
void vqxRegisterTableDesign();

}  // namespace vqx
