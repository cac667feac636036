#pragma once
// The classic Format: a format string with directives, filled from an array of values.
// Format strings come from templates and scripts, so they are parsed here and never reach
// printf; a bad directive, a missing argument or an argument the directive cannot take
// raises EConvertError "Format '<format>' invalid or incompatible with argument".
//
// Directive: "%" [index ":"] ["-"] [width] ["." precision] type, where index, width and
// precision may be "*" (taken from the next argument) and "%%" writes a percent sign. An
// index sets the argument pointer; later directives go on from there. Types, in either case:
//   d  decimal integer; the precision pads with zeros ("%.3d" of 7 is "007")
//   u  unsigned decimal (a negative 32-bit integer as its 32-bit pattern)
//   x  hexadecimal in capitals; the precision pads with zeros
//   p  an integer as at least 8 hexadecimal digits
//   e  scientific, precision significant digits (default 15): "1.00000000000000E+003"
//   f  fixed, precision decimals (default 2); values of 1E18 and more as by g
//   g  the shorter of fixed and scientific with precision digits (default 15), as FloatToStr
//   n  as f with thousand separators
//   m  currency: CurrencyString, CurrencyFormat, NegCurrFormat and CurrencyDecimals
//   s  text; the precision cuts it to that many characters
// Width and precision count characters (code points); the text is right-aligned in the
// width, or left-aligned after "-" or with a negative "*" width. Floats show at most 18
// significant digits or decimals, of which the first 15 come from the value.
//
// Arguments convert when nothing is lost: integer types take integers, whole floats,
// whole currency amounts and integer text; float types take any number and number text;
// s takes every value but an array. Number text follows the given settings.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/vqxFormatSettings.h"
#include "base/vqxVariant.h"

namespace vqx {

// Largest width, precision or argument index a directive may name: a larger one is a bad
// format.
inline constexpr int kMaxFormatWidth = 4096;
// Largest result in bytes, so that many wide directives cannot allocate without bound.
inline constexpr std::size_t kMaxFormatResult = std::size_t(64) << 20;

std::string vqxFormat(std::string_view format, std::span<const Variant> args,
                      const FormatSettings& fs = vqxFormatSettings());

}  // namespace vqx
