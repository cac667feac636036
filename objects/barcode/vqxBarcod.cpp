/*
 * Turns a barcode's type and text into a string of element characters and paints it. MakeData
 * checks and completes the text and hands it to the encoder of its symbology; text that does not
 * fit raises EVqxError. In the result '0' to '3' are spaces, '5' to '8' full bars, and the letters
 * bars of partial height. MakeData also fills FModules, the widths those characters stand for, so
 * ElementWidth is meaningful only after it. DrawBarcode fits the total width to the rectangle,
 * with Placement turning the coordinates.
 */
#include "objects/barcode/vqxBarcod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "objects/barcode/vqxBarcodOneCode.h"
#include "objects/barcode/vqxBarcodeDrawing.h"
#include "objects/barcode/vqxBarcodeGS1.h"

namespace vqx {
namespace {

// Indexed by TvqxBarcodeType, as is kTypes below; a new type needs an entry at the same position
// in both.
constexpr std::string_view kTypeNames[] = {
    "bcCode_2_5_interleaved", "bcCode_2_5_industrial", "bcCode_2_5_matrix", "bcCode39", "bcCode39Extended",
    "bcCode128", "bcCode128A", "bcCode128B", "bcCode128C", "bcCode93", "bcCode93Extended", "bcCodeMSI",
    "bcCodePostNet", "bcCodeCodabar", "bcCodeEAN8", "bcCodeEAN13", "bcCodeUPC_A", "bcCodeUPC_E0", "bcCodeUPC_E1",
    "bcCodeUPC_Supp2", "bcCodeUPC_Supp5", "bcCodeEAN128", "bcCodeEAN128A", "bcCodeEAN128B", "bcCodeEAN128C",
    "bcCodeUSPSIntelligentMail", "bcGS1Code128"};
constexpr std::string_view kCheckSumMethods[] = {"csmNone", "csmModulo10"};

// The flag marks symbologies whose text MakeData accepts only as digits. Their encoders index
// tables with the digit and do no check of their own.
constexpr TvqxBarcodeTypeData kTypes[] = {
    {"2_5_interleaved", true}, {"2_5_industrial", true}, {"2_5_matrix", true},  {"Code39", false},
    {"Code39 Extended", false}, {"Code128", false},      {"Code128A", false},   {"Code128B", false},
    {"Code128C", true},        {"Code93", false},        {"Code93 Extended", false}, {"MSI", true},
    {"PostNet", true},         {"Codebar", false},       {"EAN8", true},        {"EAN13", true},
    {"UPC_A", true},           {"UPC_E0", true},         {"UPC_E1", true},      {"UPC Supp2", true},
    {"UPC Supp5", true},       {"EAN128", false},        {"EAN128A", false},    {"EAN128B", false},
    {"EAN128C", true},         {"USPS Intelligent Mail", true}, {"GS1 Code128", false}};
static_assert(std::size(kTypes) == kBarcodeTypeCount && std::size(kTypeNames) == kBarcodeTypeCount);

// ---- element writers --------------------------------------------------------------------

// Widths in modules (1..4), alternating bar and space.
void AddWidths(std::string& out, std::string_view widths, bool barFirst) {
  // Width 1 becomes '0' or '5', width 4 '3' or '8'. Pattern "212222", bar first, gives "606161".
  bool bar = barFirst;
  for (char w : widths) {
    out += static_cast<char>((bar ? '5' : '0') + (w - '1'));
    bar = !bar;
  }
}

// Narrow ("0") and wide ("1") elements, alternating bar and space.
void AddWideNarrow(std::string& out, std::string_view pattern, bool barFirst) {
  // Narrow uses width index 0 and wide index 1, so "100", bar first, gives "605". The real wide
  // width comes from the ratio in MakeModules.
  bool bar = barFirst;
  for (char w : pattern) {
    out += static_cast<char>((bar ? '5' : '0') + (w - '0'));
    bar = !bar;
  }
}

// ---- Code 128 ---------------------------------------------------------------------------

constexpr std::string_view kCode128[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
constexpr std::string_view kCode128Stop = "2331112";
// Values 0 to 105, the last three being the start symbols; the stop pattern has seven elements and
// stands apart.
static_assert(std::size(kCode128) == 106);

// Code128Values computes start symbols from the order A, B, C.
enum CodeSet { csNone, csA, csB, csC };

// Set A holds the control characters and no lower case; set B is the reverse. Characters 32 to 95
// are in both.
bool InA(unsigned char c) { return c < 96; }
bool InB(unsigned char c) { return c >= 32 && c < 128; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// "&X;" escapes: the letter or digit, or 0 when none starts at `pos`.
char EscapeAt(std::string_view t, size_t pos) {
  // An escape is exactly three characters long, which is why callers skip three. Anything else
  // starting with "&" is ordinary data.
  if (pos + 2 < t.size() && t[pos] == '&' && t[pos + 2] == ';') {
    const char c = t[pos + 1];
    if (c == 'A' || c == 'B' || c == 'C' || c == 'D' || c == 'S' || (c >= '1' && c <= '4')) return c;
  }
  return 0;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted text, so a replacement that contains `from` is not
  // replaced again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

size_t DigitRun(std::string_view t, size_t pos) {
  size_t n = 0;
  while (pos + n < t.size() && IsDigit(static_cast<unsigned char>(t[pos + n]))) ++n;
  return n;
}

// The Code 128 symbol values of a marked text, start symbol first.
std::vector<int> Code128Values(std::string_view t) {
  // The text must open with "&A;", "&B;" or "&C;". From there `set` tracks the active code set,
  // since the same character or value means different things in each.
  std::vector<int> values;
  CodeSet set = csNone;
  const auto fail = [] { throw EVqxError("Invalid Barcode"); };
  const auto valueIn = [&](CodeSet s, unsigned char c) {
    if (s == csA) {
      if (!InA(c)) fail();
      // In set A the control characters follow the printable ones: a tab, 9, becomes 73, while
      // "A", 65, becomes 33.
      return c < 32 ? c + 64 : c - 32;
    }
    if (!InB(c)) fail();
    return c - 32;
  };
  size_t i = 0;
  while (i < t.size()) {
    const char esc = EscapeAt(t, i);
    if (set == csNone) {
      if (esc != 'A' && esc != 'B' && esc != 'C') fail();
      set = esc == 'A' ? csA : esc == 'B' ? csB : csC;
      // Start symbols are 103 for A, 104 for B and 105 for C.
      values.push_back(103 + (set - csA));
      i += 3;
      continue;
    }
    if (esc) {
      i += 3;
      switch (esc) {
        case 'A': values.push_back(101), set = csA; break;
        case 'B': values.push_back(100), set = csB; break;
        case 'C': values.push_back(99), set = csC; break;
        case 'S': {
          // A shift borrows one character from the other of A and B and leaves `set` unchanged.
          // Set C has no shift, and a shift at the end of the text has nothing to apply to.
          if (set == csC || i >= t.size()) fail();
          values.push_back(98);
          values.push_back(valueIn(set == csA ? csB : csA, static_cast<unsigned char>(t[i])));
          ++i;
          break;
        }
        // FNC1 has the same value, 102, in each code set.
        case '1': values.push_back(102); break;
        case '2': values.push_back(97); break;
        case '3': values.push_back(96); break;
        case '4':
          // FNC4 is 101 in set A and 100 in set B, and does not exist in set C.
          if (set == csC) fail();
          values.push_back(set == csA ? 101 : 100);
          break;
        default: fail();
      }
      continue;
    }
    if (set == csC) {
      // Set C packs two digits into one symbol, "42" becoming 42, so a single digit left before
      // another character or the end is an error.
      if (i + 1 >= t.size() || !IsDigit(static_cast<unsigned char>(t[i])) ||
          !IsDigit(static_cast<unsigned char>(t[i + 1])))
        fail();
      values.push_back((t[i] - '0') * 10 + (t[i + 1] - '0'));
      i += 2;
    } else {
      values.push_back(valueIn(set, static_cast<unsigned char>(t[i])));
      ++i;
    }
  }
  if (values.empty()) fail();
  return values;
}

std::string Code128Modules(std::string_view marked) {
  const std::vector<int> values = Code128Values(marked);
  std::string out;
  // The start symbol counts once, and each later symbol is multiplied by its position. "&B;A"
  // gives 104 and 33, so the sum is 137 and the check symbol 137 % 103 = 34.
  int sum = values[0];
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) sum += values[i] * static_cast<int>(i);
    AddWidths(out, kCode128[values[i]], true);
  }
  AddWidths(out, kCode128[sum % 103], true);
  AddWidths(out, kCode128Stop, true);
  return out;
}

// ---- Code 39 and Code 93 -------------------------------------------------------------------

constexpr std::string_view kCode39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
// Nine elements for each character, five bars and four spaces, three of them wide.
constexpr std::string_view kCode39[] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101",
    "100100100", "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000",
    "000001101", "100001100", "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
    "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001", "011000001",
    "111000000", "010010001", "110010000", "011010000", "010000101", "110000100", "011000100", "010101000",
    "010100010", "010001010", "000101010"};
// The start and stop character has no value and stays out of the check sum, so it is kept outside
// the table.
constexpr std::string_view kCode39Star = "010010100";

// Full ASCII: each of the 128 characters as one or two characters of the basic set; "$", "%",
// "/" and "+" stand for Code 93's four shift characters.
std::string_view FullAsciiPair(unsigned char c) {
  // The table is built on first use and kept, so the returned views stay valid. Examples: "a"
  // gives "+A", "!" gives "/A", "$" gives "/D", and a digit or capital gives itself. Characters
  // from 128 up give an empty view.
  static const std::array<std::string, 128> table = [] {
    std::array<std::string, 128> t;
    const auto two = [](char a, char b) { return std::string{a, b}; };
    t[0] = "%U";
    for (int i = 1; i <= 26; ++i) t[i] = two('$', static_cast<char>('A' + i - 1));
    for (int i = 27; i <= 31; ++i) t[i] = two('%', static_cast<char>('A' + i - 27));
    t[32] = " ";
    for (int i = 33; i <= 44; ++i) t[i] = two('/', static_cast<char>('A' + i - 33));
    t['-'] = "-", t['.'] = ".", t['/'] = "/O";
    for (int i = '0'; i <= '9'; ++i) t[i] = std::string(1, static_cast<char>(i));
    t[':'] = "/Z";
    for (int i = ';'; i <= '?'; ++i) t[i] = two('%', static_cast<char>('F' + i - ';'));
    t['@'] = "%V";
    for (int i = 'A'; i <= 'Z'; ++i) t[i] = std::string(1, static_cast<char>(i));
    for (int i = '['; i <= '_'; ++i) t[i] = two('%', static_cast<char>('K' + i - '['));
    t['`'] = "%W";
    for (int i = 'a'; i <= 'z'; ++i) t[i] = two('+', static_cast<char>('A' + i - 'a'));
    for (int i = '{'; i <= 127; ++i) t[i] = two('%', static_cast<char>('P' + i - '{'));
    return t;
  }();
  return c < 128 ? std::string_view(table[c]) : std::string_view();
}

std::string Code39Modules(std::string_view text, bool extended, bool checkSum) {
  std::string data;
  // Characters without a Code 39 form are left out, not rejected: in basic mode "ab1" encodes as
  // "1". Because of this filter the lookup below always finds its character.
  for (unsigned char c : text) {
    if (extended) data += FullAsciiPair(c);
    else if (kCode39Chars.find(static_cast<char>(c)) != std::string_view::npos) data += static_cast<char>(c);
  }
  std::string out;
  const auto add = [&](std::string_view pattern) {
    AddWideNarrow(out, pattern, true);
    out += '0';  // the narrow gap between characters
  };
  add(kCode39Star);
  size_t sum = 0;
  for (char c : data) {
    const size_t v = kCode39Chars.find(c);
    sum += v;
    add(kCode39[v]);
  }
  // The sum of the values modulo 43 picks the check character: "A1" is 10 + 1 = 11, which is "B".
  if (checkSum) add(kCode39[sum % 43]);
  // The stop character is written without `add`, so no gap follows the last bar.
  AddWideNarrow(out, kCode39Star, true);
  return out;
}

// Values 0 to 42 are the characters of kCode39Chars; 43 to 46 are the four shift characters.
constexpr std::string_view kCode93[] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111", "211113",
    "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112", "132111", "111123",
    "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221", "221121", "222111", "112122",
    "112221", "122121", "123111", "121131", "311112", "311211", "321111", "112131", "113121", "211131", "121221",
    "312111", "311121", "122211"};
static_assert(std::size(kCode93) == 47);

std::string Code93Modules(std::string_view text, bool extended) {
  std::vector<int> values;
  for (unsigned char c : text) {
    // In extended mode a character becomes one or two values. Only the first of a pair is a shift,
    // so "a", which is "+A", gives 46 and 10.
    if (extended) {
      const std::string_view pair = FullAsciiPair(c);
      // Unlike Code 39, a character that cannot be encoded stops the symbol with an error.
      if (pair.empty()) throw EVqxError("TvqxBarcode:Code93 bad Data <" + std::string(text) + ">");
      // The shift characters of the pairs are Code 93's own ($), (%), (/) and (+).
      for (size_t k = 0; k < pair.size(); ++k) {
        const char p = pair[k];
        if (pair.size() == 2 && k == 0)
          values.push_back(p == '$' ? 43 : p == '%' ? 44 : p == '/' ? 45 : 46);
        else values.push_back(static_cast<int>(kCode39Chars.find(p)));
      }
    } else {
      const size_t v = kCode39Chars.find(static_cast<char>(c));
      if (v == std::string_view::npos) throw EVqxError("TvqxBarcode:Code93 bad Data <" + std::string(text) + ">");
      values.push_back(static_cast<int>(v));
    }
  }
  // Check characters C (weights 1..20) and K (weights 1..15), counted from the right.
  for (int weightMax : {20, 15}) {
    // C is appended before the second pass, so K covers it as well. For "A", value 10, C is 10 and
    // K is 10 * 1 + 10 * 2 = 30, the letter "U".
    int sum = 0, w = 1;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
      sum += *it * w;
      w = w == weightMax ? 1 : w + 1;
    }
    values.push_back(sum % 47);
  }
  std::string out;
  AddWidths(out, "111141", true);
  for (int v : values) AddWidths(out, kCode93[v], true);
  // The closing pattern is the start pattern plus one more narrow bar.
  AddWidths(out, "1111411", true);
  return out;
}

// ---- 2 of 5, MSI, PostNet, Codabar -------------------------------------------------------------

constexpr std::string_view k25[] = {"00110", "10001", "01001", "11000", "00101",
                                    "10100", "01100", "00011", "10010", "01010"};

std::string Interleaved25Modules(std::string_view digits) {
  std::string out;
  AddWideNarrow(out, "0000", true);
  // The first digit of a pair is drawn in the bars, the second in the spaces between them: "12"
  // gives "6051505061". An unpaired last digit would be skipped, so MakeData makes the count even
  // first.
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    const std::string_view bars = k25[digits[i] - '0'], spaces = k25[digits[i + 1] - '0'];
    for (int k = 0; k < 5; ++k) {
      out += static_cast<char>('5' + (bars[k] - '0'));
      out += static_cast<char>('0' + (spaces[k] - '0'));
    }
  }
  AddWideNarrow(out, "100", true);
  return out;
}

std::string Industrial25Modules(std::string_view digits) {
  std::string out;
  // Only the bars carry data; every space is narrow.
  const auto bars = [&](std::string_view pattern) {
    for (char w : pattern) out += static_cast<char>('5' + (w - '0')), out += '0';
  };
  bars("110");
  for (char d : digits) bars(k25[d - '0']);
  bars("101");
  // Drops the space after the last bar, so the symbol ends on a bar.
  out.pop_back();
  return out;
}

std::string Matrix25Modules(std::string_view digits) {
  std::string out;
  // Here bars and spaces both carry data: bar, space, bar, space, bar for each digit, then a
  // narrow gap.
  const auto add = [&](std::string_view pattern) {
    AddWideNarrow(out, pattern, true);
    out += '0';
  };
  add("10000");
  for (char d : digits) add(k25[d - '0']);
  AddWideNarrow(out, "10000", true);
  return out;
}

std::string MSIModules(std::string_view digits) {
  // Start: wide bar, narrow space; a one bit: wide bar, narrow space; a zero bit: narrow
  // bar, wide space; stop: narrow bar, wide space, narrow bar.
  std::string out = "60";
  // Four bits for each digit, highest first: 5 is 0101 and gives "51605160".
  for (char d : digits)
    for (int bit = 3; bit >= 0; --bit) out += ((d - '0') >> bit) & 1 ? "60" : "51";
  out += "515";
  return out;
}

char MSICheckDigit(std::string_view digits) {
  // Luhn: from the rightmost digit, every second digit is doubled.
  int sum = 0;
  // For "1234" the digits count 8, 3, 4 and 1 from the right. The sum of 16 gives the check digit
  // 4.
  bool doubled = true;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, doubled = !doubled) {
    int d = *it - '0';
    if (doubled) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Five bars for each digit, two of them tall, written as 1.
constexpr std::string_view kPostNet[] = {"11000", "00011", "00101", "00110", "01001",
                                         "01010", "01100", "10001", "10010", "10100"};

std::string PostNetModules(std::string_view digits) {
  // A tall frame bar opens and closes the symbol. 'A' is a bar of the same width as '5' that
  // ElementOf draws only at the bottom, and every bar but the last is followed by a space.
  std::string out = "51";
  for (char d : digits)
    for (char b : kPostNet[d - '0']) out += b == '1' ? "51" : "A1";
  out += "5";
  return out;
}

constexpr std::string_view kCodabarChars = "0123456789-$:/.+ABCD";
constexpr std::string_view kCodabar[] = {"0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001",
                                         "0100100", "0110000", "1001000", "0001100", "0011000", "1000101", "1010001",
                                         "1010100", "0010101", "0011010", "0101001", "0001011", "0001110"};

// The start and stop letters of a Codabar text and the data between them.
struct CodabarParts {
  // Used when the text names no start or stop letter of its own.
  char Start = 'A', Stop = 'B';
  std::string Data;
};
CodabarParts SplitCodabar(std::string_view text) {
  CodabarParts p;
  const auto letter = [&](size_t pos) -> char {
    const char e = EscapeAt(text, pos);
    return e >= 'A' && e <= 'D' ? e : 0;
  };
  // The letters are given as escapes: "&C;123&D;" has start C, stop D and data "123". The start is
  // cut off first, so a lone escape is not read as both.
  if (const char s = letter(0)) p.Start = s, text.remove_prefix(3);
  if (text.size() >= 3)
    if (const char s = letter(text.size() - 3)) p.Stop = s, text.remove_suffix(3);
  p.Data = std::string(text);
  return p;
}

std::string CodabarModules(std::string_view text) {
  const CodabarParts p = SplitCodabar(text);
  std::string out;
  const auto add = [&](char c) {
    const size_t v = kCodabarChars.find(c);
    // Positions 16 to 19 are the letters A to D, which are accepted only as this symbol's own
    // start or stop.
    if (v == std::string_view::npos || (v >= 16 && c != p.Start && c != p.Stop)) throw EVqxError("Invalid Barcode");
    AddWideNarrow(out, kCodabar[v], true);
  };
  add(p.Start);
  for (char c : p.Data) {
    // The test in `add` would let a letter equal to the start or stop pass, so letters inside the
    // data are refused here.
    if (c >= 'A' && c <= 'D') throw EVqxError("Invalid Barcode");
    // Each character begins and ends with a bar, so a narrow space has to separate it from the one
    // before.
    out += '0';
    add(c);
  }
  out += '0';
  add(p.Stop);
  return out;
}

// ---- EAN and UPC -------------------------------------------------------------------------------

constexpr std::string_view kEanL[] = {"3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112"};
constexpr std::string_view kEan13Parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                             "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
constexpr std::string_view kUpcEParity[] = {"GGGLLL", "GGLGLL", "GGLLGL", "GGLLLG", "GLGGLL",
                                            "GLLGGL", "GLLLGG", "GLGLGL", "GLGLLG", "GLLGLG"};
constexpr std::string_view kAddOn5Parity[] = {"GGLLL", "GLGLL", "GLLGL", "GLLLG", "LGGLL",
                                              "LLGGL", "LLLGG", "LGLGL", "LGLLG", "LLGLG"};

// One digit: L (odd parity, space first), G (even parity: L reversed) or R (bar first).
void AddEanDigit(std::string& out, char digit, char set) {
  // Digit 0, "3211", gives "2605" as L, "0517" as G and "7150" as R.
  std::string w(kEanL[digit - '0']);
  if (set == 'G') std::reverse(w.begin(), w.end());
  AddWidths(out, w, set == 'R');
}

std::string Ean13Modules(std::string_view d) {
  std::string out = "505";
  // The first digit gets no bars. It is carried by the choice of L and G among the next six: a
  // leading 4 gives LGLLGG, and a leading 0 gives six L, which is how UPC-A is drawn here.
  for (int i = 1; i <= 6; ++i) AddEanDigit(out, d[i], kEan13Parity[d[0] - '0'][i - 1]);
  out += "05050";
  for (int i = 7; i <= 12; ++i) AddEanDigit(out, d[i], 'R');
  out += "505";
  return out;
}

std::string Ean8Modules(std::string_view d) {
  std::string out = "505";
  for (int i = 0; i < 4; ++i) AddEanDigit(out, d[i], 'L');
  out += "05050";
  for (int i = 4; i < 8; ++i) AddEanDigit(out, d[i], 'R');
  out += "505";
  return out;
}

// The UPC-A digits (without check digit) a UPC-E symbol stands for.
std::string ExpandUpcE(char numberSystem, std::string_view d) {
  std::string m(1, numberSystem);
  // The sixth digit says where the zeros were taken out. With number system 0, "123456" expands to
  // "01234500006" and "123450" to "01200000345". The result has eleven digits in each case.
  switch (d[5]) {
    case '0': case '1': case '2': m += std::string{d[0], d[1], d[5]} + "0000" + std::string{d[2], d[3], d[4]}; break;
    case '3': m += std::string{d[0], d[1], d[2]} + "00000" + std::string{d[3], d[4]}; break;
    case '4': m += std::string{d[0], d[1], d[2], d[3]} + "00000" + d[4]; break;
    default: m += std::string{d[0], d[1], d[2], d[3], d[4]} + "0000" + d[5]; break;
  }
  return m;
}

std::string UpcEModules(std::string_view d, bool system1) {
  const std::string expanded = ExpandUpcE(system1 ? '1' : '0', d.substr(0, 6));
  // The check digit belongs to the expanded number and gets no bars; it only selects the parity
  // pattern. For "123456" in system 0 it is 5, so the pattern is GLLGGL.
  const char check = CheckSumModulo10(expanded).back();
  std::string parity(kUpcEParity[check - '0']);
  // Number system 1 uses the same patterns with L and G exchanged.
  if (system1)
    for (char& c : parity) c = c == 'G' ? 'L' : 'G';
  std::string out = "505";
  for (int i = 0; i < 6; ++i) AddEanDigit(out, d[i], parity[i]);
  out += "050505";
  return out;
}

std::string AddOnModules(std::string_view d) {
  std::string parity;
  // With two digits the remainder by 4 selects LL, LG, GL or GG: "53" leaves 1 and gives LG.
  if (d.size() == 2) {
    const int v = (d[0] - '0') * 10 + (d[1] - '0');
    parity = std::string{v % 4 < 2 ? 'L' : 'G', v % 2 ? 'G' : 'L'};
  } else {
    // With five digits a weighted sum selects the pattern: "52495" gives 3 * 14 + 9 * 11 = 141, so
    // entry 1, GLGLL.
    const int v = 3 * ((d[0] - '0') + (d[2] - '0') + (d[4] - '0')) + 9 * ((d[1] - '0') + (d[3] - '0'));
    parity = kAddOn5Parity[v % 10];
  }
  std::string out = "506";
  for (size_t i = 0; i < d.size(); ++i) {
    if (i) out += "05";
    AddEanDigit(out, d[i], parity[i]);
  }
  return out;
}

std::string PadLeft(std::string_view t, size_t n) {
  // A text that is already longer comes back unchanged, so callers still have to test the length.
  return t.size() >= n ? std::string(t) : std::string(n - t.size(), '0') + std::string(t);
}

bool IsCode128Family(TvqxBarcodeType t) {
  // These range tests depend on the order of the enumerators, as do the ones below.
  return (t >= bcCode128 && t <= bcCode128C) || (t >= bcCodeEAN128 && t <= bcCodeEAN128C) || t == bcGS1Code128;
}
bool IsGS1_128(TvqxBarcodeType t) { return t >= bcCodeEAN128 && t <= bcCodeEAN128C; }

// Symbologies whose elements are one to four modules wide: their widths follow the module,
// never the wide-to-narrow ratio.
bool HasModuleWidths(TvqxBarcodeType t) {
  return IsCode128Family(t) || t == bcCode93 || t == bcCode93Extended || (t >= bcCodeEAN8 && t <= bcCodeUPC_Supp5);
}

}  // namespace

const EnumInfo kBarcodeTypeInfo{"TvqxBarcodeType", kTypeNames};
const EnumInfo kCheckSumMethodInfo{"TvqxCheckSumMethod", kCheckSumMethods};

// A number beyond the last type gets the last entry instead of reading past the table.
const TvqxBarcodeTypeData& BCdata(TvqxBarcodeType type) { return kTypes[std::min<int>(type, kBarcodeTypeCount - 1)]; }

std::string vqxBarcodeSampleText(TvqxBarcodeType type) {
  if (type == bcCodeUSPSIntelligentMail) return "12345678901234567890";
  if (type == bcGS1Code128) return "(01)12345678901234";
  return "12345678";
}

// The two supplements lie outside the range: their digits are printed below the bars, not over
// them.
bool vqxIsEanUpc(TvqxBarcodeType t) { return t >= bcCodeEAN8 && t <= bcCodeUPC_E1; }

std::string CheckSumModulo10(std::string_view text) {
  // The rightmost digit weighs 3, the next 1, and so on. "400638133393" sums to 89, so a 1 is
  // appended. The last modulo turns a 10 into 0. The whole text is returned, so callers that need
  // only the digit take back().
  int sum = 0, weight = 3;
  for (auto it = text.rbegin(); it != text.rend(); ++it, weight = 4 - weight)
    if (IsDigit(static_cast<unsigned char>(*it))) sum += (*it - '0') * weight;
  return std::string(text) + static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string StripControlCodes(std::string_view text, bool stripFNCodes) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const char e = EscapeAt(text, i);
    // With stripFNCodes false the escapes "&1;" to "&4;" stay in the text, and only the letter
    // escapes go.
    if (e && (stripFNCodes || !(e >= '1' && e <= '4'))) {
      i += 3;
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::string Encode(std::string_view input) {
  // Code-set marks of the caller are replaced by the ones the portions need.
  std::string t;
  for (size_t i = 0; i < input.size();) {
    const char e = EscapeAt(input, i);
    if (e == 'A' || e == 'B' || e == 'C' || e == 'S') i += 3;
    else t += input[i++];
  }
  std::string out, pendingFNC;
  CodeSet cur = csNone;
  // Writes a code-set escape only when the set changes, so neighbouring portions in one set run on
  // without a switch symbol.
  const auto mark = [&](CodeSet s) {
    if (cur != s) out += s == csA ? "&A;" : s == csB ? "&B;" : "&C;";
    cur = s;
    out += pendingFNC;  // FNC escapes before the first character follow the start symbol
    pendingFNC.clear();
  };
  // Only control characters force set A and only characters from 96 up force set B; the rest fit
  // either.
  const auto classOf = [](unsigned char c) { return c < 32 ? csA : (c >= 96 ? csB : csNone); };
  size_t i = 0;
  while (i < t.size()) {
    const char e = EscapeAt(t, i);
    // Before a set is chosen there is no start symbol for a function code to follow, so it waits
    // in pendingFNC.
    if (e >= '1' && e <= '4') {
      (cur == csNone ? pendingFNC : out) += t.substr(i, 3);
      i += 3;
      continue;
    }
    const size_t digits = DigitRun(t, i);
    // Four digits or more are worth a switch to set C, which takes them in pairs. An odd last
    // digit falls to the next portion: "12345" becomes "&C;1234&B;5", and "ABC123456" becomes
    // "&B;ABC&C;123456".
    if (digits >= 4) {
      mark(csC);
      const size_t even = digits - digits % 2;
      out += t.substr(i, even);
      i += even;
      continue;
    }
    // An A or B portion: its set is that of its first character only one set has.
    size_t end = i;
    CodeSet set = csNone;
    std::string body;
    while (end < t.size()) {
      if (EscapeAt(t, end) || DigitRun(t, end) >= 4) break;
      const unsigned char c = static_cast<unsigned char>(t[end]);
      const CodeSet k = classOf(c);
      if (k != csNone && set == csNone) set = k;
      if (k != csNone && k != set) {
        // One character of the other set between characters of this one: shift.
        const bool lastOne = end + 1 >= t.size();
        const CodeSet after = lastOne ? k : classOf(static_cast<unsigned char>(t[end + 1]));
        // A shift pays only for a single odd character. If the text ends there, an escape follows,
        // or the next character also belongs to the other set, the portion ends and the next one
        // switches sets. A tab between "a" and "b" is shifted.
        if (lastOne || after == k || EscapeAt(t, end + 1)) break;
        body += "&S;";
      }
      body += static_cast<char>(c);
      ++end;
    }
    // A portion that fits both sets stays in A if A is active, which saves a switch; otherwise it
    // uses B.
    if (set == csNone) set = cur == csA ? csA : csB;
    mark(set);
    out += body;
    i = end;
  }
  // Nothing but function codes, or nothing at all: the text still needs a start symbol, so B is
  // used.
  if (cur == csNone) out = "&B;" + pendingFNC;
  return out;
}

std::string ParseGS1(std::string_view text) {
  std::vector<TvqxGS1Element> elements;
  // A message from the parser means the text is not valid GS1, and the result is then empty.
  if (!vqxParseGS1Elements(text, elements).empty()) return {};
  std::string out = "&1;";
  for (size_t i = 0; i < elements.size(); ++i) {
    out += elements[i].AI + elements[i].Data;
    // The separator tells a reader where an element's data ends; the last element is ended by the
    // symbol itself.
    if (elements[i].NeedsSeparator && i + 1 < elements.size()) out += "&1;";
  }
  return out;
}

// ---- the engine -----------------------------------------------------------------------------

TvqxBarcode::TvqxBarcode() {
  FFont.SetName("Arial");
  FFont.SetSize(9);
}

void TvqxBarcode::Assign(const TvqxBarcode& s) {
  // The type is copied as a field, because SetTyp would reset the module width that was just
  // copied.
  FHeight = s.FHeight, FText = s.FText, FTop = s.FTop, FLeft = s.FLeft, FModul = s.FModul, FRatio = s.FRatio;
  FTyp = s.FTyp, FCheckSum = s.FCheckSum, FCheckSumMethod = s.FCheckSumMethod, FAngle = s.FAngle;
  FColor = s.FColor, FColorBar = s.FColorBar;
}

void TvqxBarcode::SetTyp(TvqxBarcodeType type) noexcept {
  FTyp = type;
  // Setting the type always overwrites the module width.
  FModul = type == bcCodeUSPSIntelligentMail ? 3 : 1;
}

void TvqxBarcode::MakeModules() {
  double r = FRatio;
  // These symbologies need widths of exactly one to four modules, and a ratio of 2 gives that:
  // module 1 yields 1, 2, 3, 4 and module 3 yields 3, 6, 9, 12. Others use only the first two
  // widths, with the ratio held within limits except for MSI, PostNet and Intelligent Mail.
  if (HasModuleWidths(FTyp)) r = 2;
  else if (FTyp == bcCode_2_5_matrix) r = std::clamp(r, 2.25, 3.0);
  else if (FTyp != bcCodeMSI && FTyp != bcCodePostNet && FTyp != bcCodeUSPSIntelligentMail) r = std::clamp(r, 2.0, 3.0);
  FModules[0] = FModul;
  FModules[1] = static_cast<int>(Round(FModul * r));
  FModules[2] = FModules[1] * 3 / 2;
  FModules[3] = FModules[1] * 2;
}

std::string TvqxBarcode::DoCheckSumming(std::string_view text) const {
  return FCheckSumMethod == csmModulo10 ? CheckSumModulo10(text) : std::string(text);
}

std::string TvqxBarcode::FixedDigits() {
  std::string t(TrimView(FText));
  switch (FTyp) {
    case bcCodeEAN8:
      // With a check digit the text is brought to its last seven digits first: "12345" becomes
      // "0012345" and then "00123457". With csmNone nothing is appended, and the length test below
      // fails.
      t = FCheckSum ? DoCheckSumming(PadLeft(t, 7).substr(std::max<size_t>(PadLeft(t, 7).size(), 7) - 7)) : PadLeft(t, 8);
      if (t.size() != 8) throw EVqxError("Invalid Text len (EAN8)");
      return t;
    case bcCodeEAN13:
      // Only the first twelve digits are kept, so a thirteenth that was typed is dropped and
      // computed anew.
      if (FCheckSum) t = DoCheckSumming(PadLeft(t.substr(0, 12), 13).substr(1));
      else t = PadLeft(t, 13);
      if (t.size() != 13) throw EVqxError("Invalid Text len (EAN13)");
      return t;
    case bcCodeUPC_A:
      t = PadLeft(t, 12);
      if (t.size() != 12) throw EVqxError("Invalid Barcode");
      if (FCheckSum) t = DoCheckSumming(t.substr(0, 11));
      return t;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
      t = PadLeft(t, 7);
      if (t.size() != 7) throw EVqxError("Invalid Barcode");
      // The check digit is that of the expanded UPC-A number and replaces the seventh digit:
      // "1234560" becomes "1234565" in system 0.
      if (FCheckSum) t = t.substr(0, 6) + CheckSumModulo10(ExpandUpcE(FTyp == bcCodeUPC_E1 ? '1' : '0', t)).back();
      return t;
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5: {
      const size_t n = FTyp == bcCodeUPC_Supp2 ? 2 : 5;
      t = PadLeft(t, n);
      if (t.size() != n) throw EVqxError("Invalid Barcode");
      return t;
    }
    default: return t;
  }
}

std::string TvqxBarcode::MakeData() {
  // Done on every call, so that the widths match the current type, ratio and module when the
  // result is measured.
  MakeModules();
  std::string text = FText;
  if (BCdata(FTyp).Numeric) {
    text = std::string(TrimView(text));
    // The set C types may also contain function-code escapes and parentheses, so those are set
    // aside for the digit test but stay in the text.
    const bool setC = FTyp == bcCode128C || FTyp == bcCodeEAN128C;
    std::string check = text;
    if (setC) check = StripControlCodes(ReplaceAll(check, "&FNC1;", "&1;"), true);
    for (char c : check)
      if (!IsDigit(static_cast<unsigned char>(c)) && !(setC && (c == '(' || c == ')')))
        throw EVqxError("Barcode must be numeric");
    text = setC ? ReplaceAll(text, "&FNC1;", "&1;") : check;
  }
  switch (FTyp) {
    case bcCode_2_5_interleaved:
      // The symbol needs an even number of digits. An odd count is completed by the check digit
      // when it is on, "123" becoming "1236", or else by a leading zero, giving "0123".
      if (FCheckSum && text.size() % 2) text = DoCheckSumming(text);
      if (text.size() % 2) text = "0" + text;
      return Interleaved25Modules(text);
    case bcCode_2_5_industrial: return Industrial25Modules(text);
    case bcCode_2_5_matrix: return Matrix25Modules(text);
    case bcCode39: return Code39Modules(text, false, FCheckSum);
    case bcCode39Extended: return Code39Modules(text, true, FCheckSum);
    case bcCode93: return Code93Modules(text, false);
    case bcCode93Extended: return Code93Modules(text, true);
    case bcCodeMSI: return MSIModules(FCheckSum ? text + MSICheckDigit(text) : text);
    case bcCodePostNet:
      // A ZIP, ZIP+4 or delivery point code carries its correction digit.
      if (text.size() == 5 || text.size() == 9 || text.size() == 11) {
        int sum = 0;
        for (char c : text) sum += c - '0';
        text += static_cast<char>('0' + (10 - sum % 10) % 10);
      }
      return PostNetModules(text);
    case bcCodeCodabar: return CodabarModules(text);
    case bcCodeEAN8: return Ean8Modules(FixedDigits());
    case bcCodeEAN13: return Ean13Modules(FixedDigits());
    case bcCodeUPC_A: return Ean13Modules("0" + FixedDigits());
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: return UpcEModules(FixedDigits(), FTyp == bcCodeUPC_E1);
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5: return AddOnModules(FixedDigits());
    case bcCodeUSPSIntelligentMail: {
      std::string out = "0";
      // Each of the four bar states is followed by a narrow space. 'F' is the short middle bar,
      // 'H' reaches down, 'G' reaches up, and '5' has the full height.
      for (char b : TOneCode::Bars(text)) out += b == 'T' ? "F0" : b == 'D' ? "H0" : b == 'A' ? "G0" : "50";
      return out;
    }
    default: break;
  }
  // The Code 128 family.
  text = ReplaceAll(text, "&FNC1;", "&1;");
  // The digit is computed and appended on a text from which the escapes have been removed.
  if (IsGS1_128(FTyp) && FCheckSum) text = CheckSumModulo10(StripControlCodes(text, true));
  std::string marked;
  switch (FTyp) {
    case bcCode128A:
    case bcCodeEAN128A: marked = "&A;" + text; break;
    case bcCode128B:
    case bcCodeEAN128B: marked = "&B;" + text; break;
    case bcCode128C:
    // In set C an opening parenthesis stands for FNC1 and a closing one is dropped: "(01)12"
    // becomes "&1;0112".
    case bcCodeEAN128C: marked = "&C;" + ReplaceAll(ReplaceAll(text, "(", "&1;"), ")", ""); break;
    case bcGS1Code128: marked = Encode(ParseGS1(text)); break;
    default: marked = Encode(text); break;
  }
  // FNC1 directly after the start symbol is what marks the symbol as GS1-128. The start escape
  // fills positions 0 to 2, so it belongs at 3, and it is not doubled if already there. The
  // bcGS1Code128 type gets its own from ParseGS1.
  if (IsGS1_128(FTyp) && marked.compare(3, 3, "&1;") != 0) marked.insert(3, "&1;");
  return Code128Modules(marked);
}

std::string TvqxBarcode::DisplayText() {
  // The EAN and UPC types show the padded digits with their check digit, the same ones MakeData
  // encodes. Codabar leaves out its start and stop letters, and check digits added for other types
  // such as MSI are not shown.
  switch (FTyp) {
    case bcCodeEAN8:
    case bcCodeEAN13:
    case bcCodeUPC_A:
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5: return FixedDigits();
    case bcCodeCodabar: return SplitCodabar(FText).Data;
    case bcGS1Code128: return FText;
    default:
      if (IsCode128Family(FTyp)) return StripControlCodes(ReplaceAll(FText, "&FNC1;", "&1;"), true);
      return FText;
  }
}

int TvqxBarcode::ElementWidth(char c) const {
  // Space, full bar and short bar share one width table; the three-state letters are always one
  // narrow module wide. A character outside these ranges means an encoder wrote something wrong.
  if (c >= '0' && c <= '3') return FModules[c - '0'];
  if (c >= '5' && c <= '8') return FModules[c - '5'];
  if (c >= 'A' && c <= 'D') return FModules[c - 'A'];
  if (c == 'F' || c == 'G' || c == 'H') return FModules[0];
  throw EVqxError("TvqxBarcode: internal Error");
}

int TvqxBarcode::GetWidth() {
  int w = 0;
  // The sum is in units of FModules, not device pixels, and throws whenever MakeData does.
  for (char c : MakeData()) w += ElementWidth(c);
  return w;
}

TvqxBarcode::Element TvqxBarcode::ElementOf(char c, int h) const {
  // Keeps the divisions below defined when no height is left for the bars.
  const double H = std::max(h, 1);
  const auto frac = [&](double from, double to) { return std::pair{from / H, to / H}; };
  Element e{ElementWidth(c), !(c >= '0' && c <= '3'), 0, 1};
  std::pair<double, double> span{0, 1};
  // Short bars keep the bottom two fifths: at height 50 they run from 30 to 50, or 0.6 to 1. At
  // height 30 'H' runs from 10 to 30, 'G' from 0 to 20 and 'F' from 10 to 20.
  if ((c >= 'A' && c <= 'D')) span = frac(h - 2 * h / 5, h);
  else if (c == 'H') span = frac(h - Round(2.0 * h / 3), h);
  else if (c == 'G') span = frac(0, Round(2.0 * h / 3));
  else if (c == 'F') span = frac(h - 2 * Round(h / 3.0), h - Round(h / 3.0));
  e.From = span.first, e.To = span.second;
  return e;
}

// Symbol coordinates (u along the symbol, v across it, both from the top left of the
// unturned symbol) to device coordinates inside `r`, turned counter-clockwise by `angle`.
struct TvqxBarcode::Placement {
  RectD R;
  int Angle;
  PointD Map(double u, double v) const {
    // At 90 degrees the symbol starts at the bottom edge and runs upwards; at 270 it starts at the
    // top right and runs down.
    switch (Angle) {
      case 90: return {R.Left + v, R.Bottom - u};
      case 180: return {R.Right - u, R.Bottom - v};
      case 270: return {R.Right - v, R.Top + u};
      default: return {R.Left + u, R.Top + v};
    }
  }
  RectD MapRect(double u0, double v0, double u1, double v1) const {
    // Turning swaps which corner is left or top, so the edges are sorted again.
    const PointD a = Map(u0, v0), b = Map(u1, v1);
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  }
  // The side of the rectangle along which the bars follow each other; for the quarter turns that
  // is its height.
  double Length() const { return Angle == 90 || Angle == 270 ? R.Height() : R.Width(); }
  double Breadth() const { return Angle == 90 || Angle == 270 ? R.Width() : R.Height(); }
};


// Where the human-readable pieces of the EAN and UPC symbols stand, in modules from the
// symbol's first bar: digits [First, Last) over [From, To).
namespace {
struct TextPiece {
  int First, Last;
  int From, To;
};
// The left half starts behind the 3-module guard and is 6 * 7 wide, 3 to 45; the 5-module centre
// guard puts the right half at 50 to 92. Negative positions lie left of the first bar.
constexpr TextPiece kEan13Pieces[] = {{0, 1, -8, -1}, {1, 7, 3, 45}, {7, 13, 50, 92}};
constexpr TextPiece kEan8Pieces[] = {{0, 4, 3, 31}, {4, 8, 36, 64}};
// The first and last digits stand outside the bars, so the pieces below begin at 10, after the
// guard and the first digit, and end at 85.
constexpr TextPiece kUpcAPieces[] = {{0, 1, -8, -1}, {1, 6, 10, 45}, {6, 11, 50, 85}, {11, 12, 96, 103}};
constexpr TextPiece kUpcEPieces[] = {{0, 6, 3, 45}, {6, 7, 52, 59}};
}  // namespace

void TvqxBarcode::DrawHumanText(Canvas& canvas, const Placement& place, double unit, int total, double barsH,
                                double textH) {
  const std::string text = DisplayText();
  std::span<const TextPiece> pieces;
  switch (FTyp) {
    case bcCodeEAN13: pieces = kEan13Pieces; break;
    case bcCodeEAN8: pieces = kEan8Pieces; break;
    case bcCodeUPC_A: pieces = kUpcAPieces; break;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: pieces = kUpcEPieces; break;
    default: break;
  }
  TBrush brush;
  brush.Color = FColor;
  const auto piece = [&](std::string_view s, double u0, double u1, double v) {
    if (FColor != clNone) {
      canvas.SetBrush(brush);
      canvas.FillRect(place.MapRect(u0, v, u1, v + textH));
    }
    // Centres the piece in its span; a text wider than the span overhangs equally on both sides.
    const double u = u0 + (u1 - u0 - canvas.TextWidth(s)) / 2;
    const PointD at = place.Map(u, v);
    canvas.TextOut(at.X, at.Y, s);
  };
  // Without fixed positions the whole text is centred under the symbol, two units below the bars.
  if (pieces.empty()) {
    piece(text, 0, total * unit, barsH + 2);
    return;
  }
  const double v = place.Breadth() - textH;
  // A piece that would reach beyond the end of the text is skipped.
  for (const TextPiece& p : pieces)
    if (static_cast<size_t>(p.Last) <= text.size())
      piece(std::string_view(text).substr(p.First, p.Last - p.First), p.From * unit * FModules[0],
            p.To * unit * FModules[0], v);
}

void TvqxBarcode::DrawBarcode(Canvas& canvas, const RectD& rect, bool showText, double /*scaledPIX*/,
                              double scaledPIY) {
  // Comes first for two reasons: it sets the widths measured below, and a refused text throws
  // before the canvas is touched.
  const std::string modules = MakeData();
  const int angle = static_cast<int>(Round(FAngle)) % 360;
  // Only quarter turns are mapped; for any other angle the symbol is drawn unturned.
  const Placement place{rect, angle == 90 || angle == 180 || angle == 270 ? angle : 0};
  int total = 0;
  for (char c : modules) total += ElementWidth(c);
  // Protects the division in the next step.
  if (total <= 0) return;

  const double unit = vqxModulePitch(canvas, place.Length() / total);

  TFont font = FFont;
  font.SetPixelsPerInch(static_cast<std::int32_t>(canvas.PixelsPerInchY() > 0 ? canvas.PixelsPerInchY() : 96));
  font.SetHeight(static_cast<std::int32_t>(Round(FFont.Height() * scaledPIY)));
  // Orientation counts tenths of a degree, so 90 becomes 900 and the text turns with the bars.
  font.SetOrientation(place.Angle * 10);
  canvas.Save();
  canvas.Font() = font;
  const double textH = showText ? canvas.TextHeight("0") : 0;
  const bool ean = vqxIsEanUpc(FTyp);
  const double breadth = place.Breadth();
  // The bars stand above the text; EAN and UPC digits overlap the bars' bottoms.
  const double barsH = !showText ? breadth : ean ? breadth - textH / 2 : std::max(0.0, breadth - textH - 2);
  // With a breadth of 100 and a text height of 12 the bars are 94 high for EAN and UPC and 86 for
  // other types.
  int barsHInt = static_cast<int>(barsH);
  // A multiple of three lets the thirds of the postal bars fall on whole units: 50 becomes 48.
  if (FTyp == bcCodeUSPSIntelligentMail) barsHInt -= barsHInt % 3;

  TPen none;
  // Without an outline the filled rectangles keep their exact width; a pen would thicken the bars.
  none.Style = psClear;
  canvas.SetPen(none);
  TBrush brush;
  if (FColor != clNone) {
    brush.Color = FColor;
    canvas.SetBrush(brush);
    canvas.FillRect(place.MapRect(0, 0, total * unit, breadth));
  }
  brush.Color = FColorBar;
  canvas.SetBrush(brush);
  // The running position stays unrounded and only the painted edges are rounded, so rounding
  // errors do not add up along the symbol.
  double u = 0;
  for (char c : modules) {
    const Element e = ElementOf(c, barsHInt);
    const double w = e.Width * unit;
    // Spaces are not painted; they show the background filled above, or whatever lies beneath when
    // FColor is clNone.
    if (e.Bar && FColorBar != clNone) {
      // Edges on whole device pixels: bars of one width stay equally wide.
      const RectD r = place.MapRect(u, e.From * barsHInt, u + w, e.To * barsHInt);
      const auto px = [](double v) { return static_cast<double>(Round(v)); };
      canvas.FillRect({px(r.Left), px(r.Top), px(r.Right), px(r.Bottom)});
    }
    u += w;
  }

  // Drawn after the bars, because EAN and UPC digits clear their own background over the bars'
  // lower ends.
  if (showText) DrawHumanText(canvas, place, unit, total, barsH, textH);
  canvas.Restore();
}

}  // namespace vqx
