#pragma once
// Text for the cairo PDF canvas, shared by the platform's own sources only (it includes
// cairo). A document draws thousands of short runs in a handful of fonts, so the fonts are
// resolved once per document, each scaled font keeps the glyph index and metrics of every
// character it has drawn, and consecutive runs of one font and colour under one clip are
// gathered into a single glyph show: the page then holds a few drawing commands instead of
// one per run, which is what the file writer spends its time on.

#include <cairo/cairo.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/vqxColor.h"

namespace vqx {

class TFont;

// What a glyph needs for placing and for testing it against a clip: its index in the font,
// its advance and its ink box relative to its origin on the baseline, in user units.
struct CairoGlyphMetrics {
  unsigned long Index = 0;
  double Advance = 0;
  double InkLeft = 0, InkTop = 0, InkRight = 0, InkBottom = 0;
};

// A scaled font (for one device transform) with the metrics of the glyphs it has served.
class CairoFont {
public:
  explicit CairoFont(cairo_scaled_font_t* font);  // takes a reference of its own
  ~CairoFont();
  CairoFont(const CairoFont&) = delete;
  CairoFont& operator=(const CairoFont&) = delete;

  cairo_scaled_font_t* Handle() const noexcept { return FFont; }
  const cairo_font_extents_t& Extents() const noexcept { return FExtents; }
  double Size() const noexcept { return FSize; }
  void SetSize(double size) noexcept { FSize = size; }
  // The glyph of one character; a character the font cannot map gets its missing glyph.
  const CairoGlyphMetrics& Glyph(char32_t c);

private:
  CairoGlyphMetrics Lookup(char32_t c) const;

  cairo_scaled_font_t* FFont;
  cairo_font_extents_t FExtents{};
  double FSize = 0;
  std::array<CairoGlyphMetrics, 128> FAscii{};
  std::array<bool, 128> FAsciiKnown{};
  std::unordered_map<char32_t, CairoGlyphMetrics> FOther;
};

// The fonts of one document, by the font's attributes and the linear part of the transform
// (a scaled font does not depend on the translation).
class CairoFontCache {
public:
  // The font for `font` under the transform `m` (user space to device space); `resolution`
  // sizes a font that has no pixel size.
  CairoFont& Get(cairo_t* cr, const cairo_matrix_t& m, const TFont& font, double resolution);

private:
  using Key = std::tuple<std::string, int, unsigned, int, int, double, double, double, double>;
  std::map<Key, std::unique_ptr<CairoFont>> FFonts;
};

// Runs of glyphs waiting to be shown together; positions are kept in device space so runs
// drawn under different translations still join.
class CairoGlyphBatch {
public:
  bool Empty() const noexcept { return FGlyphs.empty(); }
  // Shown once this many glyphs wait: larger shows make the writer copy and fault in big
  // scratch buffers, which costs more than the commands saved (measured: 512 is best).
  bool Full() const noexcept { return FGlyphs.size() >= 512; }
  // Whether a run of this font and colour under the matrix `m` can join the waiting ones.
  bool Accepts(const CairoFont& font, TColor color, const cairo_matrix_t& m) const noexcept;
  // Starts a new batch; the caller shows the waiting one first.
  void Begin(CairoFont& font, TColor color, const cairo_matrix_t& m);
  // Adds one character (valid UTF-8) drawn as glyph `index` at a point in device space.
  void Add(std::string_view utf8, unsigned long index, double deviceX, double deviceY);
  // Shows the waiting glyphs on `cr` and empties the batch; the context's state is kept.
  void Show(cairo_t* cr);

private:
  CairoFont* FFont = nullptr;
  TColor FColor = 0;
  cairo_matrix_t FLinear{};
  std::vector<cairo_glyph_t> FGlyphs;
  std::string FUtf8;
  std::vector<cairo_text_cluster_t> FClusters;
};

}  // namespace vqx
