#pragma once
// The standard paper sizes: paper numbers with portrait sizes. 256 is a user-defined size
// and never in the table.

#include <cstdint>

namespace vqx {

inline constexpr int kUserPaperSize = 256;
inline constexpr int kDefaultPaperSize = 9;  // A4

// Width and height in millimetres, portrait, for a standard paper number; false (and the
// values unchanged) for any other number.
bool vqxGetPaperDimensions(int paperSize, double& width, double& height) noexcept;

}  // namespace vqx
