#pragma once
// Edit-mask text: a value shown through an edit mask such as "!(999) 000-0000;0;_".
//
// Mask characters: "L" "l" letters, "A" "a" letters or digits, "C" "c" any character,
// "0" "9" "#" digits (each is one position the value fills); ":" and "/" the settings' time
// and date separators; "_" a blank; "\" makes the next character literal; "!" fills from the
// end (leading positions stay blank); ">" "<" "<>" are case directives for editing and show
// nothing. Any other character is literal. Trailing fields, in the last four characters:
// ";0" when the value holds only the characters to fill in (literals are not saved), ";1"
// (the default) when it holds the full text with its literals; a third field names the
// editor's blank character.
//
// Positions the value does not fill show a space, whatever the blank character; characters
// are neither checked against their positions nor re-cased, and characters of the value
// beyond the mask are kept at the end (or, after "!", at the start). With literals saved,
// a field shorter than the mask's is padded up to the literal that follows it.

#include <string>
#include <string_view>

#include "base/vqxFormatSettings.h"

namespace vqx {

std::string vqxFormatMaskText(std::string_view editMask, std::string_view value,
                              const FormatSettings& fs = vqxFormatSettings());

}  // namespace vqx
