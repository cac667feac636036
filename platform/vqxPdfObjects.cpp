/*
 * Collects PDF objects in a buffer, passes them to a stream in blocks and ends the file with the
 * table of their positions. An object's number comes from Reserve, its body from Write or
 * WriteStream, and both go through Begin, which notes the offset. The sum of FWritten and
 * FBuffer.size() is the current file position, so whatever sends bytes out has to keep the two in
 * step. Finish comes last, once every object is written. The pdf functions format the values that
 * go into bodies and dictionaries.
 */
#include "platform/vqxPdfObjects.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "base/vqxUtf8.h"

namespace vqx {
namespace {

constexpr size_t kBlock = 1 << 16;

}  // namespace

PdfObjects::PdfObjects(Stream& out) : FOut(out) {
  FBuffer.reserve(2 * kBlock);
  // The binary marker tells file transfers the file is not plain text.
  FBuffer.append("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
}

PdfObjects::~PdfObjects() = default;

// Numbers start at 1 because object 0 is the head of the free list in the cross-reference table;
// the first call pushes one slot and returns 1.
int PdfObjects::Reserve() {
  FOffsets.push_back(0);
  return static_cast<int>(FOffsets.size());
}

void PdfObjects::Begin(int id) {
  if (id < 1 || static_cast<size_t>(id) > FOffsets.size()) throw EVqxError("PDF object " + std::to_string(id) + " was not reserved");
  // The offset is taken before the "n 0 obj" line is appended, as the table has to point at the
  // object number itself.
  FOffsets[static_cast<size_t>(id) - 1] = FWritten + FBuffer.size();
  FBuffer.append(std::to_string(id)).append(" 0 obj\n");
}

void PdfObjects::Write(int id, std::string_view body) {
  Begin(id);
  FBuffer.append(body).append("\nendobj\n");
  if (FBuffer.size() >= kBlock) Flush();
}

void PdfObjects::WriteStream(int id, std::string_view dictionary, std::string_view data, bool deflate) {
  std::string_view bytes = data;
  // Compression comes before Begin, so a failure throws without leaving a half-written object in
  // the buffer.
  if (deflate) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    FDeflated.resize(size);
    // A quick level: the content streams are long runs of similar operators, which the
    // quickest levels already shrink well, and the time goes into every page.
    if (compress2(reinterpret_cast<Bytef*>(FDeflated.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), 1) != Z_OK)
      throw EVqxError("Cannot compress PDF stream");
    bytes = std::string_view(FDeflated.data(), size);
  }
  Begin(id);
  FBuffer.append("<<");
  FBuffer.append(dictionary);
  if (deflate) FBuffer.append("/Filter/FlateDecode");
  FBuffer.append("/Length ").append(std::to_string(bytes.size())).append(">>\nstream\n");
  // Large data skips the buffer to save a copy. The flush has to come first, or the data would
  // land ahead of its own dictionary.
  if (bytes.size() >= kBlock) {
    Flush();
    FOut.Write(bytes.data(), bytes.size());
    FWritten += bytes.size();
  } else {
    FBuffer.append(bytes);
  }
  FBuffer.append("\nendstream\nendobj\n");
  if (FBuffer.size() >= kBlock) Flush();
}

void PdfObjects::Flush() {
  if (FBuffer.empty()) return;
  FOut.Write(FBuffer.data(), FBuffer.size());
  FWritten += FBuffer.size();
  FBuffer.clear();
}

void PdfObjects::Finish(int root, int info) {
  // The table's position is read before "xref" is appended, since startxref has to point at that
  // word. The counts include entry 0: three objects give "0 4" and /Size 4.
  const std::uint64_t xref = FWritten + FBuffer.size();
  FBuffer.append("xref\n0 ").append(std::to_string(FOffsets.size() + 1)).append("\n0000000000 65535 f \n");
  char entry[40];
  // Readers find entries by position, so each is exactly 20 bytes, including the space before the
  // newline.
  for (const std::uint64_t offset : FOffsets) {
    // An object reserved and never written is a free entry.
    if (offset == 0) std::snprintf(entry, sizeof entry, "0000000000 65535 f \n");
    else std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
    FBuffer.append(entry);
  }
  FBuffer.append("trailer\n<</Size ").append(std::to_string(FOffsets.size() + 1)).append("/Root ").append(pdf::Ref(root));
  if (info > 0) FBuffer.append("/Info ").append(pdf::Ref(info));
  FBuffer.append(">>\nstartxref\n").append(std::to_string(xref)).append("\n%%EOF\n");
  Flush();
}

namespace pdf {

std::string TextString(std::string_view utf8) {
  bool ascii = true;
  for (const char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  std::string out = "(";
  if (ascii) {
    for (const char c : utf8) {
      if (c == '(' || c == ')' || c == '\\') out += '\\';
      if (c == '\r') out += "\\r";
      else if (c == '\n') out += "\\n";
      else out += c;
    }
    return out + ")";
  }
  std::string bytes = "\xFE\xFF";
  const auto unit = [&](unsigned u) {
    bytes += static_cast<char>(u >> 8);
    bytes += static_cast<char>(u & 0xff);
  };
  for (size_t at = 0; at < utf8.size();) {
    const char32_t c = utf8::Next(utf8, at);
    // Characters beyond 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600, which
    // gives D83D and DE00.
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3ff));
    } else {
      unit(static_cast<unsigned>(c));
    }
  }
  for (const char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

// "A B" becomes "A#20B"; '#' is escaped as well, or it would read as the start of an escape.
std::string Name(std::string_view name) {
  std::string out;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f || std::string_view("#()<>[]{}/%").find(c) != std::string_view::npos) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "#%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// Digits are made by hand because PDF numbers allow no exponent. With two decimals, 12.5 scales to
// 1250, splits into 12 and 50, and the stripped zero leaves "12.5"; 1.05 keeps its inner zero
// through the division by kScale.
void AppendNumber(std::string& out, double value, int decimals) {
  static constexpr std::int64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  decimals = decimals < 0 ? 0 : decimals > 6 ? 6 : decimals;
  if (!std::isfinite(value)) value = 0;
  std::int64_t scaled = std::llround(value * static_cast<double>(kScale[decimals]));
  // The sign is tested after rounding, so -0.004 with two decimals gives "0" and not "-0".
  if (scaled < 0) {
    out += '-';
    scaled = -scaled;
  }
  std::int64_t whole = scaled / kScale[decimals], fraction = scaled % kScale[decimals];
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole > 0);
  while (n > 0) out += digits[--n];
  if (fraction == 0) return;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --decimals;
  }
  out += '.';
  for (int i = decimals - 1; i >= 0; --i) out += static_cast<char>('0' + (fraction / kScale[i]) % 10);
}

std::string Number(double value, int decimals) {
  std::string out;
  AppendNumber(out, value, decimals);
  return out;
}

std::string Ref(int id) { return std::to_string(id) + " 0 R"; }

}  // namespace pdf
}  // namespace vqx
