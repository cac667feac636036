#pragma once
// Picture-based float text, as templates and scripts write it: "#,##0.00", "0.00;(0.00);zero",
// "0.###E+00".
//
// Up to three sections separated by ";": positive, negative (written without a minus sign)
// and zero; an empty or missing section falls back to the first, and a value that rounds to
// zero at the section's decimals takes the zero section. In a section:
//   0      a digit, shown always          #   a digit, shown when significant
//   .      the decimal point (the settings' separator); shown when a decimal is
//   ,      in the integer part: group the integer digits with the settings' separator
//   E+ E- e+ e-   scientific notation; the zeros that follow give the exponent's least
//          digits; "+" shows the exponent's sign always, "-" only when negative
//   '...' "..."   literal text; any other character is copied
// Integer digits beyond the placeholders all show at the first one. A negative value shown
// by the first section gets a leading "-"; a section without placeholders is shown as its
// literal text alone. Without E, values of 1E18 and more are written in general format.
// Rounding is half away from zero on the value's 15 significant digits, so 0.125 with
// "0.00" gives "0.13" and 1.005 gives "1.01".
// An empty picture gives the general format of FloatToStr; NaN and infinities give "NAN",
// "INF" and "-INF".

#include <string>
#include <string_view>

#include "base/vqxFormatSettings.h"

namespace vqx {

std::string vqxFormatFloat(std::string_view picture, double value, const FormatSettings& fs = vqxFormatSettings());

}  // namespace vqx
