/*
 * Splits a bracketed element string into identifier and data pairs and checks each pair against a
 * table of identifiers. The parser first looks at the whole text for forbidden characters and
 * bracket faults, and only then cuts it up, so the cutting loop can rely on well-formed brackets.
 * For each pair, FindAI supplies the length and character rules, and IsPredefined decides whether
 * a separator is needed.
 */
#include "objects/barcode/vqxBarcodeGS1.h"

#include <algorithm>
#include <cstdint>

namespace vqx {
namespace {

// One row per identifier range: identifiers `From`..`To` (same digit count) carry
// `Min`..`Max` data characters, numeric only when `Numeric`.
struct AIRange {
  // Both ends are inclusive, and the digit count is kept apart because leading zeros are lost in
  // the number: "01" is stored as 1 with two digits.
  std::uint16_t From, To;
  std::uint8_t Digits;
  std::uint8_t Min, Max;
  bool Numeric;
};

// The GS1 General Specifications' identifiers, by ascending identifier.
constexpr AIRange kAIs[] = {
    {0, 0, 2, 18, 18, true},       {1, 2, 2, 14, 14, true},       {10, 10, 2, 1, 20, false},
    {11, 13, 2, 6, 6, true},       {15, 17, 2, 6, 6, true},       {20, 20, 2, 2, 2, true},
    {21, 22, 2, 1, 20, false},     {235, 235, 3, 1, 28, false},   {240, 241, 3, 1, 30, false},
    {242, 242, 3, 1, 6, true},     {243, 243, 3, 1, 20, false},   {250, 251, 3, 1, 30, false},
    {253, 253, 3, 13, 30, false},  {254, 254, 3, 1, 20, false},   {255, 255, 3, 13, 25, true},
    {30, 30, 2, 1, 8, true},       {3100, 3169, 4, 6, 6, true},   {3200, 3379, 4, 6, 6, true},
    {3400, 3579, 4, 6, 6, true},   {3600, 3699, 4, 6, 6, true},   {37, 37, 2, 1, 8, true},
    {3900, 3909, 4, 1, 15, true},  {3910, 3919, 4, 4, 18, true},  {3920, 3929, 4, 1, 15, true},
    {3930, 3939, 4, 4, 18, true},  {3940, 3943, 4, 4, 4, true},   {3950, 3955, 4, 6, 6, true},
    {400, 400, 3, 1, 30, false},   {401, 401, 3, 1, 30, false},   {402, 402, 3, 17, 17, true},
    {403, 403, 3, 1, 30, false},   {410, 417, 3, 13, 13, true},   {420, 420, 3, 1, 20, false},
    {421, 421, 3, 4, 12, false},   {422, 422, 3, 3, 3, true},     {423, 423, 3, 4, 15, true},
    {424, 424, 3, 3, 3, true},     {425, 425, 3, 3, 15, true},    {426, 426, 3, 3, 3, true},
    {427, 427, 3, 1, 3, false},    {7001, 7001, 4, 13, 13, true}, {7002, 7002, 4, 1, 30, false},
    {7003, 7003, 4, 10, 10, true}, {7004, 7004, 4, 1, 4, true},   {7005, 7005, 4, 1, 12, false},
    {7006, 7006, 4, 6, 6, true},   {7007, 7007, 4, 6, 12, true},  {7008, 7008, 4, 1, 3, false},
    {7009, 7009, 4, 1, 10, false}, {7010, 7010, 4, 1, 2, false},  {7020, 7022, 4, 1, 20, false},
    {7023, 7023, 4, 1, 30, false}, {7030, 7039, 4, 4, 30, false}, {7040, 7040, 4, 4, 4, false},
    {710, 715, 3, 1, 20, false},   {7240, 7240, 4, 1, 20, false}, {8001, 8001, 4, 14, 14, true},
    {8002, 8002, 4, 1, 20, false}, {8003, 8003, 4, 14, 30, false}, {8004, 8004, 4, 1, 30, false},
    {8005, 8005, 4, 6, 6, true},   {8006, 8006, 4, 18, 18, true}, {8007, 8007, 4, 1, 34, false},
    {8008, 8008, 4, 8, 12, true},  {8009, 8009, 4, 1, 50, false}, {8010, 8010, 4, 1, 30, false},
    {8011, 8011, 4, 1, 12, true},  {8012, 8012, 4, 1, 20, false}, {8013, 8013, 4, 1, 25, false},
    {8017, 8018, 4, 18, 18, true}, {8019, 8019, 4, 1, 10, true},  {8020, 8020, 4, 1, 25, false},
    {8026, 8026, 4, 18, 18, true}, {8110, 8110, 4, 1, 70, false}, {8111, 8111, 4, 4, 4, true},
    {8112, 8112, 4, 1, 70, false}, {8200, 8200, 4, 1, 70, false}, {90, 90, 2, 1, 30, false},
    {91, 99, 2, 1, 90, false},
};

// Identifiers whose first two digits fix the data length: no separator follows them.
constexpr std::uint8_t kPredefined[] = {0,  1,  2,  3,  4,  11, 12, 13, 14, 15, 16,
                                        17, 18, 19, 20, 31, 32, 33, 34, 35, 36, 41};

// Expects digits only, at most four, which the parser checks beforehand. Both length and value
// must match: "3102" falls in 3100 to 3169 and takes six digits, while "001" finds no row although
// "01" does. Null means an unknown identifier.
const AIRange* FindAI(std::string_view ai) {
  int value = 0;
  for (char c : ai) value = value * 10 + (c - '0');
  for (const AIRange& r : kAIs)
    if (r.Digits == ai.size() && value >= r.From && value <= r.To) return &r;
  return nullptr;
}

// Looks at the first two digits only, so the identifier needs at least two. "3102" gives 31 and
// "410" gives 41, both listed; "10" is not, so its data needs a separator.
bool IsPredefined(std::string_view ai) {
  const int two = (ai[0] - '0') * 10 + (ai[1] - '0');
  return std::find(std::begin(kPredefined), std::end(kPredefined), two) != std::end(kPredefined);
}

}  // namespace

// The first fault ends the parse, and pairs accepted before it stay in the vector, so callers
// should use the elements only when the answer is empty.
std::string vqxParseGS1Elements(std::string_view text, std::vector<TvqxGS1Element>& elements) {
  elements.clear();
  // Read as unsigned, because a signed char would make bytes above 127 negative and report them as
  // control characters.
  for (unsigned char c : text) {
    if (c > 127) return "Extended ASCII characters are not supported by GS1";
    if (c < 32) return "Control characters are not supported by GS1";
  }
  if (text.empty() || text[0] != '(') return "Data does not start with an AI";
  // Brackets first: balanced, never nested.
  int depth = 0;
  for (char c : text) {
    if (c == '(') {
      if (depth) return "Found nested brackets in input data";
      depth = 1;
    } else if (c == ')') {
      if (!depth) return "Malformed AI in input data (brackets don\\'t match)";
      depth = 0;
    }
  }
  if (depth) return "Malformed AI in input data (brackets don\\'t match)";

  size_t pos = 0;
  while (pos < text.size()) {
    // At the top of each round pos is at an opening bracket, and the bracket check guarantees a
    // closing one. In "(10)ABC" close is 3, the identifier is "10" and the data starts at 4.
    const size_t close = text.find(')', pos);
    const std::string_view ai = text.substr(pos + 1, close - pos - 1);
    if (ai.size() > 4) return "Invalid AI in input data (AI too long)";
    if (ai.size() < 2) return "Invalid AI in input data (AI too short)";
    if (!std::all_of(ai.begin(), ai.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return "Invalid AI in input data (non-numeric characters in AI)";
    // The last element has no following bracket, so its data runs to the end of the text.
    const size_t next = std::min(text.find('(', close), text.size());
    const std::string_view data = text.substr(close + 1, next - close - 1);
    if (data.empty()) return "Empty data field in input data";
    const AIRange* r = FindAI(ai);
    if (!r) return "Invalid AI value";
    if (data.size() < r->Min || data.size() > r->Max) return "Invalid data _length for AI";
    if (r->Numeric && !std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return "Invalid data _length for AI";
    elements.push_back({std::string(ai), std::string(data), !IsPredefined(ai)});
    pos = next;
  }
  return {};
}

}  // namespace vqx
