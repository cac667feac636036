#pragma once
// Fonts for the PDF writer: each font file the document draws with is embedded once, as a
// subset of the glyphs it drew (the glyph numbers kept, so text is written as the font's
// own glyph numbers while the pages are drawn), with its advances and a ToUnicode map, so
// the text reads back and can be copied. Glyph metrics come from the font file itself, as
// the platform's PDF output measures them; the family the toolkit resolves for a font
// decides the file, so the glyphs match the measuring.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace vqx {

class PdfObjects;
class TFont;

// A glyph's number and metrics in fractions of the font size: the advance and the ink box
// relative to the origin on the baseline, y down.
struct PdfGlyph {
  unsigned Index = 0;
  double Advance = 0;
  double InkLeft = 0, InkTop = 0, InkRight = 0, InkBottom = 0;
};

// One font file as the document uses it.
class PdfFontFace {
public:
  // Opens the file through `library` (a FreeType library); raises EVqxError naming the file
  // when it is no font that can be embedded.
  PdfFontFace(FT_LibraryRec_* library, const std::string& path, int index, std::string resource);
  ~PdfFontFace();
  PdfFontFace(const PdfFontFace&) = delete;
  PdfFontFace& operator=(const PdfFontFace&) = delete;

  // The resource name pages use ("F1", ...).
  const std::string& Resource() const noexcept { return FResource; }
  // The height above and the depth below the baseline, in fractions of the size.
  double Ascent() const noexcept { return FAscent; }
  double Descent() const noexcept { return FDescent; }
  // The glyph of a character, marked as used with that character as its text; a character
  // the font cannot map gets the missing glyph.
  const PdfGlyph& Glyph(char32_t c) {
    if (c < 128 && FAsciiKnown[c]) return FAscii[c];
    return Lookup(c);
  }
  // Writes the font as object `id` with its subset, descriptor, widths and ToUnicode map.
  void Write(PdfObjects& objects, int id) const;

private:
  const PdfGlyph& Lookup(char32_t c);
  PdfGlyph Measure(char32_t c);
  std::string SubsetTag() const;
  std::string Subset() const;

  FT_FaceRec_* FFace = nullptr;
  std::string FPath;
  int FIndex = 0;
  std::string FResource;
  double FUnits = 1000;
  double FAscent = 0, FDescent = 0;
  bool FCff = false;
  std::array<PdfGlyph, 128> FAscii{};
  std::array<bool, 128> FAsciiKnown{};
  std::unordered_map<char32_t, PdfGlyph> FOther;
  // The text of each glyph used (its first character), by glyph number; 0 when unused.
  std::vector<char32_t> FText;
  std::vector<bool> FUsed;
};

// The fonts of one document.
class PdfFonts {
public:
  // The fonts' objects are numbered and written through `objects`.
  explicit PdfFonts(PdfObjects& objects);
  ~PdfFonts();
  PdfFonts(const PdfFonts&) = delete;
  PdfFonts& operator=(const PdfFonts&) = delete;

  // The face for `font` and its size in pixels of `resolution`. Raises EVqxError when no
  // font file that can be embedded is found.
  PdfFontFace& Get(const TFont& font, double resolution, double& size);
  // The font entries of the resource dictionary ("/F1 5 0 R/F2 ...").
  std::string Resources() const;
  // Writes every face used: its subset, descriptor, widths and ToUnicode map.
  void Write();

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace vqx
