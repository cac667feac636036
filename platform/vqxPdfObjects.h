#pragma once
// The object layer of a PDF file: numbered objects written one after another into a stream,
// their offsets kept for the cross-reference table that ends the file. Objects are written
// whole and in any order; a number can be taken before its object is written, so that
// objects can point at ones written later (pages at their parent, a font at its subset).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vqx {

class Stream;

class PdfObjects {
public:
  // Writes to `out`, which must outlive the writer; bytes go out in large blocks.
  explicit PdfObjects(Stream& out);
  ~PdfObjects();
  PdfObjects(const PdfObjects&) = delete;
  PdfObjects& operator=(const PdfObjects&) = delete;

  // A new object number, its object still to be written.
  int Reserve();
  // Writes object `id` with `body` (a dictionary, array or other value).
  void Write(int id, std::string_view body);
  // Writes object `id` as a stream: `dictionary` holds the entries besides /Length and
  // /Filter (without the enclosing << >>); the data is deflated when `deflate` is set.
  void WriteStream(int id, std::string_view dictionary, std::string_view data, bool deflate = true);
  // Writes the cross-reference table and the trailer pointing at the catalogue `root` and
  // the document information `info`, and flushes everything to the stream.
  void Finish(int root, int info);

private:
  void Begin(int id);
  void Flush();

  Stream& FOut;
  std::string FBuffer;
  std::string FDeflated;
  std::uint64_t FWritten = 0;  // bytes already handed to the stream
  std::vector<std::uint64_t> FOffsets;  // by object number - 1; 0 while unwritten
};

// PDF value text.
namespace pdf {

// A text string: literal with escapes when ASCII, UTF-16BE with its byte-order mark
// otherwise; invalid UTF-8 shows as replacement characters.
std::string TextString(std::string_view utf8);
// A name's characters after the slash, with #xx escapes where the syntax asks for them.
std::string Name(std::string_view name);
// Appends `value` with up to `decimals` (at most 6) digits after the point, trailing zeros
// and a lone point left out.
void AppendNumber(std::string& out, double value, int decimals = 2);
std::string Number(double value, int decimals = 2);
// "n 0 R".
std::string Ref(int id);

}  // namespace pdf

}  // namespace vqx
