/*
 * Turns the ways a DBF table states its code page, a driver byte or a written name, into a number,
 * and uses that number to convert 8-bit text to UTF-8. The lookups return 0 when they find
 * nothing, so a caller can try the next source or its default. Conversion takes the cheapest path
 * that fits: plain ASCII is copied, UTF-8 is repaired, and the rest is mapped byte by byte through
 * a table of the upper 128 bytes.
 */
#include "db/vqxCodePage.h"

#include <algorithm>
#include <cctype>

#include "base/vqxUtf8.h"

namespace vqx {
namespace {

struct CodePageTable {
  int Number;
  const char16_t* High;  // code points of bytes 0x80..0xFF
};

#include "db/vqxCodePageTables.inc"

const CodePageTable* FindTable(int codePage) noexcept {
  for (const CodePageTable& t : kCodePageTables)
    if (t.Number == codePage) return &t;
  return nullptr;
}

struct DriverEntry {
  std::uint8_t Driver;
  std::uint16_t CodePage;
};

// Language-driver bytes of dBASE and FoxPro tables.
constexpr DriverEntry kDrivers[] = {
    {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x04, 10000}, {0x08, 865},  {0x09, 437},  {0x0A, 850},
    {0x0B, 437},  {0x0D, 437},  {0x0E, 850},  {0x0F, 437},   {0x10, 850},  {0x11, 437},  {0x12, 850},
    {0x14, 850},  {0x15, 437},  {0x16, 850},  {0x17, 865},   {0x18, 437},  {0x19, 437},  {0x1A, 850},
    {0x1B, 437},  {0x1C, 863},  {0x1D, 850},  {0x1F, 852},   {0x22, 852},  {0x23, 852},  {0x24, 860},
    {0x25, 850},  {0x26, 866},  {0x37, 850},  {0x40, 852},   {0x50, 874},  {0x57, 1252}, {0x58, 1252},
    {0x59, 1252}, {0x64, 852},  {0x65, 866},  {0x66, 865},   {0x67, 861},  {0x6A, 737},  {0x6B, 857},
    {0x6C, 863},  {0x7C, 874},  {0x7D, 1255}, {0x7E, 1256},  {0x86, 737},  {0x87, 852},  {0x88, 857},
    {0x96, 10000}, {0x98, 10000}, {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253}, {0xCC, 1257},
};

// Dropping line breaks as well as separators lets the raw start of a .cpg file be matched:
// "Windows-1251\r\n" becomes "windows1251".
std::string NormalizedName(std::string_view name) {
  std::string s;
  for (char c : name) {
    if (c == '-' || c == '_' || c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
    s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

// The limit of six digits keeps n far below int overflow. Zero means failure, as for "1251a" or an
// empty string.
int ParseNumber(std::string_view s) noexcept {
  if (s.empty() || s.size() > 6) return 0;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

bool IsKnownCodePage(int codePage) noexcept {
  return codePage == kCodePageUtf8 || codePage == kCodePageLatin1 || FindTable(codePage) != nullptr;
}

int CodePageFromLanguageDriver(std::uint8_t driver) noexcept {
  for (const DriverEntry& d : kDrivers)
    if (d.Driver == driver) return d.CodePage;
  return 0;
}

int CodePageFromName(std::string_view name) noexcept {
  const std::string s = NormalizedName(name);
  if (s == "utf8") return kCodePageUtf8;
  if (s == "iso88591" || s == "latin1" || s == "88591") return kCodePageLatin1;
  if (s == "macroman" || s == "macintosh") return 10000;
  std::string_view digits = s;
  // At most one prefix is removed, so "cp1251" leaves "1251", while "cpibm850" leaves "ibm850" and
  // ends as 0.
  for (std::string_view prefix : {"windows", "cp", "ibm", "ansi", "oem", "dos"}) {
    if (digits.starts_with(prefix)) {
      digits.remove_prefix(prefix.size());
      break;
    }
  }
  const int n = ParseNumber(digits);
  return IsKnownCodePage(n) ? n : 0;
}

void AppendCodePageText(std::string& out, std::string_view raw, int codePage) {
  // Bytes below 0x80 are copied unchanged whatever the code page, so an unknown number does no
  // harm to ASCII text. Empty input also ends here.
  const bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    out.append(raw);
    return;
  }
  if (codePage == kCodePageUtf8) {
    // Broken sequences become U+FFFD, so what leaves here is always valid UTF-8.
    for (size_t pos = 0; pos < raw.size();) utf8::Append(out, utf8::Next(raw, pos));
    return;
  }
  // A null table after this block means Latin-1, whose byte values are the code points themselves:
  // 0xE9 becomes U+00E9, written as C3 A9.
  const CodePageTable* table = FindTable(codePage);
  if (!table && codePage != kCodePageLatin1) {
    if (utf8::IsValid(raw)) {
      out.append(raw);
      return;
    }
    table = FindTable(1252);
  }
  // Two bytes per input byte is only an estimate; code points from U+0800 take three, and the
  // string then grows by itself.
  out.reserve(out.size() + raw.size() * 2);
  for (char c : raw) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) out += c;
    else utf8::Append(out, table ? table->High[b - 0x80] : b);
  }
}

std::string CodePageToUtf8(std::string_view raw, int codePage) {
  std::string out;
  AppendCodePageText(out, raw, codePage);
  return out;
}

}  // namespace vqx
