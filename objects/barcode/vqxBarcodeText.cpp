/*
 * Converts UTF-8 text to a code page, tests whether it fits one, and turns text into hex digits
 * and back. The code page functions share Converter, which handles one code point at a time, so
 * both judge a character the same way. The hex functions work on UTF-16 units and do not use
 * iconv.
 */
#include "objects/barcode/vqxBarcodeText.h"

#include <iconv.h>

#include <cstdint>
#include <vector>

#include "base/vqxUtf8.h"

namespace vqx {
namespace {

// Gives iconv's name for a Windows code page number: 28605 becomes "ISO-8859-15" and 437 becomes
// "CP437".
std::string CodePageName(int codePage) {
  if (codePage >= 28591 && codePage <= 28599) return "ISO-8859-" + std::to_string(codePage - 28590);
  if (codePage >= 28600 && codePage <= 28606) return "ISO-8859-" + std::to_string(codePage - 28590);
  if (codePage >= 1250 && codePage <= 1258) return "CP" + std::to_string(codePage);
  switch (codePage) {
    case 932: return "SHIFT_JIS";
    case 936: return "GBK";
    case 949: return "CP949";
    case 950: return "BIG5";
    case 1200: return "UTF-16LE";
    case 20127: return "ASCII";
    case 0: return "ISO-8859-1";
    default: return "CP" + std::to_string(codePage);
  }
}

// One code point in the code page; false when it has none.
class Converter {
public:
  explicit Converter(int codePage) : FCd(iconv_open(CodePageName(codePage).c_str(), "UTF-8")) {
    // A page iconv does not know falls back to Latin-1.
    if (FCd == reinterpret_cast<iconv_t>(-1)) FCd = iconv_open("ISO-8859-1", "UTF-8");
  }
  ~Converter() {
    if (FCd != reinterpret_cast<iconv_t>(-1)) iconv_close(FCd);
  }
  // A copy would close the same descriptor twice.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Convert(char32_t cp, std::string& out) {
    if (FCd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = utf8::Encode(cp);
    char buf[16];
    char* ip = in.data();
    size_t il = in.size();
    char* op = buf;
    size_t ol = sizeof buf;
    // Resets the shift state, so an earlier or failed conversion cannot affect this one.
    iconv(FCd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(FCd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return false;
    // Appended only on success, so a failure leaves the output unchanged.
    out.append(buf, static_cast<size_t>(op - buf));
    return true;
  }

private:
  iconv_t FCd;
};

}  // namespace

// Each code point without a counterpart becomes one '?': the euro sign does in 28591, but is byte
// 0x80 in 1252.
std::string vqxTextToCodePage(std::string_view text, int codePage) {
  if (codePage == 65001) return std::string(text);
  Converter conv(codePage);
  std::string out;
  for (size_t pos = 0; pos < text.size();)
    if (!conv.Convert(utf8::Next(text, pos), out)) out += '?';
  return out;
}

// Stops at the first misfit; empty text fits.
bool vqxFitsCodePage(std::string_view text, int codePage) {
  if (codePage == 65001) return true;
  Converter conv(codePage);
  std::string out;
  for (size_t pos = 0; pos < text.size();)
    if (!conv.Convert(utf8::Next(text, pos), out)) return false;
  return true;
}

std::string vqxStringToHex(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Low byte first, so "A" gives "4100".
  const auto unit = [&](std::uint16_t u) {
    for (const std::uint8_t b : {static_cast<std::uint8_t>(u & 0xFF), static_cast<std::uint8_t>(u >> 8)}) {
      out += kDigits[b >> 4];
      out += kDigits[b & 15];
    }
  };
  for (size_t pos = 0; pos < text.size();) {
    const char32_t cp = utf8::Next(text, pos);
    if (cp >= 0x10000) {
      // U+1F600 splits into D83D and DE00, written "3DD800DE".
      unit(static_cast<std::uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      unit(static_cast<std::uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      unit(static_cast<std::uint16_t>(cp));
    }
  }
  return out;
}

std::string vqxHexToString(std::string_view hex) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<std::uint16_t> units;
  // Stops at the first group with a non-hex character and ignores an incomplete last group.
  for (size_t i = 0; i + 4 <= hex.size(); i += 4) {
    int d[4];
    for (int k = 0; k < 4; ++k) d[k] = digit(hex[i + static_cast<size_t>(k)]);
    if (d[0] < 0 || d[1] < 0 || d[2] < 0 || d[3] < 0) break;
    units.push_back(static_cast<std::uint16_t>((d[0] << 4 | d[1]) | (d[2] << 4 | d[3]) << 8));
  }
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    // Joins a valid surrogate pair and skips its second half; a lone surrogate becomes the
    // replacement character.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
    else if (cp >= 0xD800 && cp < 0xE000) cp = utf8::kReplacement;
    utf8::Append(out, cp);
  }
  return out;
}

}  // namespace vqx
