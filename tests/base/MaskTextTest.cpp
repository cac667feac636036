/*
 * Checks laying a value out in an edit mask such as "(999) 000-0000;0;_". The field after the
 * mask's first semicolon decides how the value is read: 0 means it holds just the characters to
 * fill in, 1 or no field means it holds the literals too. The tests take these two readings in
 * turn, then the separators that come from the settings.
 */
#include <gtest/gtest.h>

#include "base/vqxFormatSettings.h"
#include "base/vqxMaskText.h"

using namespace vqx;

namespace {

struct Case {
  const char* mask;
  const char* value;
  const char* text;
};

void ExpectAll(std::initializer_list<Case> cases, const FormatSettings& fs = {}) {
  for (const Case& c : cases) EXPECT_EQ(vqxFormatMaskText(c.mask, c.value, fs), c.text) << c.mask << " " << c.value;
}

}  // namespace

// A leading "!" fills from the right, so a seven-digit number leaves the area code blank instead
// of the tail. Positions are counted in characters, and a byte that is not valid UTF-8 counts as
// one character.
TEST(FormatMaskText, ValueHoldsOnlyTheCharactersToFillIn) {
  ExpectAll({
      {"!(999) 000-0000;0;_", "5551234567", "(555) 123-4567"},
      {"(999) 000-0000;0;_", "5551234567", "(555) 123-4567"},
      {"(999) 000-0000;0;_", "1234567", "(123) 456-7   "},
      {"!(999) 000-0000;0;_", "1234567", "(   ) 123-4567"},
      {"00:00;0", "1230", "12:30"},
      {"\\(000\\);0", "123", "(123)"},
      {"\\\\000;0", "123", "\\123"},
      {">LL<ll;0", "AbCd", "AbCd"},  // case directives are for editing only
      {"000_000;0", "123456", "123 456"},
      {"00;0", "12345", "12345"},    // characters beyond the mask are kept
      {"!00;0", "12345", "12345"},
      {"LL-LL;0", "äöüß", "äö-üß"},
      {"00-00;0", "\xff\xfe" "12", "\xff\xfe-12"},
      {"", "abc", "abc"},
      {"0;0", "12", "1;2"},           // too short for fields: ";" is a literal
      {"a;a;a;0;_", "123", "1;2;3"},  // only the last four characters hold fields
  });
}

// Literals found in the value keep the groups aligned: in "(55) 12-4567" each short group is
// padded on its own, behind the digits or, with "!", in front of them.
TEST(FormatMaskText, ValueHoldsTheFullTextWhenLiteralsAreSaved) {
  ExpectAll({
      {"(999) 000-0000;1;_", "(555) 123-4567", "(555) 123-4567"},
      {"(999) 000-0000", "(555) 123-4567", "(555) 123-4567"},
      {"(999) 000-0000;1;_", "(55) 12-4567", "(55 ) 12 -4567"},
      {"!(999) 000-0000;1;_", "(55) 12-4567", "( 55)  12-4567"},
      {"(999) 000-0000", "5551234567", "(555) 123-4567"},
      {"00/00/0000;1;_", "12/05/2024", "12-05-2024"},  // the mask's own separator is accepted
  });
}

TEST(FormatMaskText, SeparatorsComeFromTheSettings) {
  FormatSettings fs;
  ExpectAll({{"00/00/0000;0;_", "12052024", "12-05-2024"}}, fs);
  fs.DateSeparator = ".";
  fs.TimeSeparator = "h";
  ExpectAll({{"00/00/0000;0;_", "12052024", "12.05.2024"},
             {"00:00;0", "1230", "12h30"},
             {"00/00/0000;1;_", "12.05.2024", "12.05.2024"}},
            fs);
}
