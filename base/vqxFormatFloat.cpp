/*
 * Writes a number by a picture such as "#,##0.00;(#,##0.00)". The picture is split into sections,
 * one is picked by the sign of the value, Layout measures its placeholders, the value is rounded
 * to what they can show, and PictureWriter walks the section again to write it. Both walks use
 * ForEachToken, so their placeholder counts agree. Rounding must come before writing, and a value
 * that rounds to zero moves to the zero section, which is measured anew.
 */
#include "base/vqxFormatFloat.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/vqxFormatDecimal.h"

namespace vqx {
namespace {

constexpr int kGeneralDigits = 15;
// Without E, values from 10^18 on are written in general format.
constexpr int kMaxFixedExponent = 18;

// One piece of a picture section.
struct Token {
  enum Kind { Digit, Point, Comma, Exponent, Literal };
  Kind K;
  char C;             // Digit: '0' or '#'; Exponent: 'E' or 'e'
  bool PlusSign;      // Exponent
  long long Zeros;    // Exponent: least digits
  // A view into the picture, without the quotes.
  std::string_view Text;  // Literal

  Token(Kind k, char c = 0, bool plusSign = false, long long zeros = 0, std::string_view text = {})
      : K(k), C(c), PlusSign(plusSign), Zeros(zeros), Text(text) {}
};

// Calls visit for each piece in picture order. "0.0E+00" gives a digit, a point, a digit and an
// exponent with two zeros.
template <class Visit>
void ForEachToken(std::string_view s, Visit&& visit) {
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '0' || c == '#') {
      visit(Token{Token::Digit, c});
      ++i;
    } else if (c == '.') {
      visit(Token{Token::Point});
      ++i;
    } else if (c == ',') {
      visit(Token{Token::Comma});
      // An "E" with no sign after it is plain text.
      ++i;
    } else if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
      size_t j = i + 2;
      while (j < s.size() && s[j] == '0') ++j;
      visit(Token{Token::Exponent, c, s[i + 1] == '+', static_cast<long long>(j - i - 2)});
      i = j;
    } else if (c == '\'' || c == '"') {
      const size_t end = s.find(c, i + 1);
      // An unclosed quote runs to the end of the section.
      const size_t stop = end == std::string_view::npos ? s.size() : end;
      visit(Token{Token::Literal, 0, false, 0, s.substr(i + 1, stop - i - 1)});
      i = end == std::string_view::npos ? s.size() : end + 1;
    } else {
      // One byte at a time; a multi-byte character passes as several pieces that come out in the
      // same order and so stays whole.
      visit(Token{Token::Literal, 0, false, 0, s.substr(i, 1)});
      ++i;
    }
  }
}

// The positive, negative and zero sections of a picture; ";" inside quotes is literal.
struct Sections {
  std::array<std::string_view, 3> Part;
  size_t Count = 0;

  explicit Sections(std::string_view picture) {
    size_t start = 0;
    char quote = 0;
    // Stops after two separators; what follows is the zero section, cut below at a further ";".
    for (size_t i = 0; i < picture.size() && Count < 2; ++i) {
      const char c = picture[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == ';') {
        Part[Count++] = picture.substr(start, i - start);
        start = i + 1;
      }
    }
    std::string_view last = picture.substr(start);
    // A fourth section is ignored.
    if (Count == 2) last = Sections::UpToSeparator(last);
    // Runs for an empty rest too, so Part[0] exists for any picture and Pick can fall back on it.
    Part[Count++] = last;
  }

  // The section to use: the one asked for when it is there and not empty, else the first.
  size_t Pick(size_t index) const { return index < Count && !Part[index].empty() ? index : 0; }

private:
  static std::string_view UpToSeparator(std::string_view s) {
    char quote = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      if (quote) {
        if (s[i] == quote) quote = 0;
      } else if (s[i] == '\'' || s[i] == '"') {
        quote = s[i];
      } else if (s[i] == ';') {
        return s.substr(0, i);
      }
    }
    return s;
  }
};

// Where the digits of a section go.
struct Layout {
  long long DigitCount = 0;     // '0' and '#' placeholders
  long long DecimalIndex = -1;  // placeholders before the decimal point
  long long FirstZero = -1;     // first and last '0' placeholder
  long long LastZero = -1;
  bool Thousands = false;
  bool Scientific = false;

  // For "#,##0.00" this gives six placeholders, a DecimalIndex of 4 and zeros at 3 and 5, hence at
  // least one integer digit and exactly two decimals.
  explicit Layout(std::string_view section) {
    ForEachToken(section, [this](const Token& t) {
      switch (t.K) {
        case Token::Digit:
          if (t.C == '0') {
            if (FirstZero < 0) FirstZero = DigitCount;
            LastZero = DigitCount;
          }
          ++DigitCount;
          break;
        case Token::Point:
          // Only the first point counts; Put follows the same rule through SeenPoint.
          if (DecimalIndex < 0) DecimalIndex = DigitCount;
          break;
        case Token::Comma:
          if (DecimalIndex < 0) Thousands = true;
          break;
        case Token::Exponent: Scientific = true; break;
        case Token::Literal: break;
      }
    });
    if (DecimalIndex < 0) DecimalIndex = DigitCount;
  }

  long long Decimals() const { return DigitCount - DecimalIndex; }
  // Every place from the first '0' to the point is filled, even a '#': "0##" shows at least three
  // digits.
  long long MinIntDigits() const { return FirstZero >= 0 && FirstZero < DecimalIndex ? DecimalIndex - FirstZero : 0; }
  long long MinDecimals() const { return LastZero >= DecimalIndex ? LastZero - DecimalIndex + 1 : 0; }
};

// For a section without placeholders: points, commas and exponents are dropped and no sign is
// written.
std::string LiteralsOnly(std::string_view section) {
  std::string out;
  ForEachToken(section, [&out](const Token& t) {
    if (t.K == Token::Literal) out.append(t.Text);
  });
  return out;
}

// Needs a value already rounded for the same layout. It keeps a reference to the layout and moves
// its text out, so it serves one Write while the layout lives.
class PictureWriter {
public:
  PictureWriter(const Layout& layout, FormatDecimal d, const FormatSettings& fs) : L(layout), FS(fs) {
    // For 12345 in "0.00E+00", rounded to 123 with the exponent 5, the shown exponent is 5 - 1 = 4
    // and the mantissa gets the exponent 1: "1.23E+04".
    if (L.Scientific) {
      // The mantissa gets DecimalIndex integer digits; the exponent takes up the rest.
      ExpValue = d.IsZero() ? 0 : d.Exponent - static_cast<int>(L.DecimalIndex);
      if (!d.IsZero()) d.Exponent = static_cast<int>(L.DecimalIndex);
    }
    D = std::move(d);
    IntCount = D.IsZero() ? 0 : std::max(D.Exponent, 0);
    IntShown = std::max(IntCount, L.MinIntDigits());
    const long long significant = D.IsZero() ? 0 : static_cast<long long>(D.Digits.size()) - D.Exponent;
    // Shows the decimals the value has, at most one per placeholder and at least up to the last
    // '0': 12.5 is "12.5" in "0.0##" and "12.50" in "0.00".
    DecShown = std::max(L.MinDecimals(), std::min(L.Decimals(), std::max(significant, 0LL)));
  }

  std::string Write(std::string_view section, bool minus) {
    // Goes before any literal text: -5 in "$0.00" is "-$5.00".
    if (minus) Out += '-';
    ForEachToken(section, [this](const Token& t) { Put(t); });
    return std::move(Out);
  }

private:
  void Put(const Token& t) {
    switch (t.K) {
      case Token::Digit: {
        const long long k = Placeholder++;
        if (k < L.DecimalIndex) {
          const long long position = L.DecimalIndex - k;  // 1 for the units
          // The first placeholder also writes the digits that have none of their own: 1234 in
          // "0.00" writes 1, 2 and 3 here and then 4 in its own place.
          if (k == 0)
            for (long long p = IntShown; p > L.DecimalIndex; --p) IntDigit(p);
          if (position <= IntShown) IntDigit(position);
        } else if (const long long j = k - L.DecimalIndex; j < DecShown) {
          Out += D.DigitAt(D.Exponent + j);
        }
        break;
      }
      case Token::Point:
        if (SeenPoint) break;
        SeenPoint = true;
        // Integer digits with no placeholder of their own go before the point.
        if (L.DecimalIndex == 0)
          for (long long p = IntShown; p > 0; --p) IntDigit(p);
        // Left out when no decimals follow: 3 in "0.##" is "3".
        if (DecShown > 0) Out += FS.DecimalSeparator;
        break;
      case Token::Comma: break;
      case Token::Exponent:
        Out += t.C;
        AppendExponent(Out, ExpValue, t.Zeros, t.PlusSign);
        break;
      case Token::Literal: Out.append(t.Text); break;
    }
  }

  void IntDigit(long long position) {
    // Positions count from the units as 1. Those beyond the value's own digits give a negative
    // index, which reads as '0': 12 in "0000" is "0012".
    Out += D.DigitAt(IntCount - position);
    if (L.Thousands && position > 1 && (position - 1) % 3 == 0) Out += FS.ThousandSeparator;
  }

  const Layout& L;
  const FormatSettings& FS;
  FormatDecimal D;
  int ExpValue = 0;
  long long IntCount = 0;
  long long IntShown = 0;
  long long DecShown = 0;
  long long Placeholder = 0;
  bool SeenPoint = false;
  std::string Out;
};

// A scientific picture limits all digits, a fixed one only the decimals.
void RoundFor(const Layout& layout, FormatDecimal& d) {
  if (layout.Scientific) d.RoundToDigits(layout.DigitCount);
  else d.RoundToDecimals(layout.Decimals());
}

}  // namespace

std::string vqxFormatFloat(std::string_view picture, double value, const FormatSettings& fs) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  FormatDecimal d = FormatDecimal::FromDouble(value);
  if (picture.empty()) return d.General(kGeneralDigits, fs.DecimalSeparator);

  const Sections sections(picture);
  const bool zero = d.IsZero();
  // Zero is tested first, so -0.0 takes the zero section and not the negative one.
  size_t index = sections.Pick(zero ? 2 : d.Negative ? 1 : 0);
  Layout layout(sections.Part[index]);
  if (layout.DigitCount == 0) return LiteralsOnly(sections.Part[index]);
  // General writes its own sign, and the rest of the picture is not used.
  if (!layout.Scientific && !zero && d.Exponent > kMaxFixedExponent) return d.General(kGeneralDigits, fs.DecimalSeparator);

  RoundFor(layout, d);
  if (d.IsZero() && !zero) {
    // Rounded away: the value shows as zero, with no sign.
    index = sections.Pick(2);
    // The new section has its own placeholders; the value is zero by now and needs no second
    // rounding.
    layout = Layout(sections.Part[index]);
    if (layout.DigitCount == 0) return LiteralsOnly(sections.Part[index]);
  }
  // A negative section of its own has to show the sign itself, as "(0.00)" does. When it is absent
  // or empty, Pick gives section 0 and the minus is added here.
  const bool minus = d.ShowsMinus() && index == 0;
  return PictureWriter(layout, std::move(d), fs).Write(sections.Part[index], minus);
}

}  // namespace vqx
