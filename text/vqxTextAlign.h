#pragma once
// How a block of text sits in its box and how it is underlined: the text layout's own terms,
// which text objects store under the same names.

#include <cstdint>

namespace vqx {

enum TvqxHAlign : std::uint8_t { haLeft, haRight, haCenter, haBlock };
enum TvqxVAlign : std::uint8_t { vaTop, vaBottom, vaCenter };
enum TvqxUnderlinesTextMode : std::uint8_t {
  ulmNone,
  ulmUnderlinesAll,
  ulmUnderlinesText,
  ulmUnderlinesTextAndEmptyLines
};

}  // namespace vqx
