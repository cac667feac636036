#pragma once
// The cross-tabs in the designer: the plain one filled from script and the one over a data set.

namespace vqx {

// The object classes and their palette entries; calling it again changes nothing.
void vqxRegisterCrossTabDesign();

}  // namespace vqx
