/*
 * Supplies the fonts, glyph measurements and batches behind the PDF canvas's text. The cache makes
 * one CairoFont per font and transform, the font looks up a character's glyph once and remembers
 * it, and the batch gathers glyphs until they are shown in one cairo call. A batch has to be shown
 * before Begin starts it anew, and its font must outlive it.
 */
#include "platform/vqxCairoText.h"

#include <QFontInfo>

#include "base/vqxUtf8.h"
#include "platform/vqxFont.h"
#include "platform/vqxQtPrivate.h"

namespace vqx {

// Takes a reference of its own, which the destructor gives back, because the caller's handle is
// only borrowed from the context.
CairoFont::CairoFont(cairo_scaled_font_t* font) : FFont(cairo_scaled_font_reference(font)) {
  cairo_scaled_font_extents(FFont, &FExtents);
}

CairoFont::~CairoFont() { cairo_scaled_font_destroy(FFont); }

const CairoGlyphMetrics& CairoFont::Glyph(char32_t c) {
  if (c < FAscii.size()) {
    // A separate flag is needed, since the metrics of a character without ink or glyph could pass
    // for an unfilled entry.
    if (!FAsciiKnown[c]) {
      FAscii[c] = Lookup(c);
      FAsciiKnown[c] = true;
    }
    return FAscii[c];
  }
  auto it = FOther.find(c);
  if (it == FOther.end()) it = FOther.emplace(c, Lookup(c)).first;
  return it->second;
}

CairoGlyphMetrics CairoFont::Lookup(char32_t c) const {
  const std::string utf8 = utf8::Encode(c);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  CairoGlyphMetrics m;
  if (cairo_scaled_font_text_to_glyphs(FFont, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count, nullptr,
                                       nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
      count > 0) {
    // Measured at the origin, so the bearings are offsets from the pen: bearing 1 and width 8 give
    // ink from 1 to 9. Only the first glyph is used, one per character.
    cairo_glyph_t g{glyphs[0].index, 0, 0};
    cairo_text_extents_t e{};
    cairo_scaled_font_glyph_extents(FFont, &g, 1, &e);
    m.Index = g.index;
    m.Advance = e.x_advance;
    if (e.width > 0 && e.height > 0) {
      m.InkLeft = e.x_bearing;
      m.InkTop = e.y_bearing;
      m.InkRight = e.x_bearing + e.width;
      m.InkBottom = e.y_bearing + e.height;
    }
  }
  cairo_glyph_free(glyphs);
  return m;
}

CairoFont& CairoFontCache::Get(cairo_t* cr, const cairo_matrix_t& m, const TFont& font, double resolution) {
  // The key holds the matrix without its translation, so moving text reuses the font while scaling
  // or turning it makes a new one. The resolution is left out: one cache has to serve a single
  // resolution.
  Key key{font.Name(), font.Height(), font.Style().Bits(), font.Pitch(), font.Quality(), m.xx, m.yx, m.xy, m.yy};
  auto it = FFonts.find(key);
  if (it != FFonts.end()) return *it->second;
  // The family and size the toolkit resolves for the font, so glyphs match the measuring.
  const QFont qf = ToQFont(font);
  const std::string family = FromQString(QFontInfo(qf).family());
  // Qt reports no pixel size for a font set in points, so it is worked out: 12 points at 1200 per
  // inch are 200 pixels.
  const double size = qf.pixelSize() > 0 ? qf.pixelSize() : qf.pointSizeF() * resolution / 72;
  const TFontStyles style = font.Style();
  cairo_save(cr);
  // cairo builds the scaled font for the matrix in force, so m has to be set first.
  cairo_set_matrix(cr, &m);
  cairo_select_font_face(cr, family.c_str(), style.Contains(fsItalic) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         style.Contains(fsBold) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  auto entry = std::make_unique<CairoFont>(cairo_get_scaled_font(cr));
  cairo_restore(cr);
  entry->SetSize(size);
  // Held by pointer, so the font stays at its address when the map grows; batches keep that
  // address and compare it.
  return *FFonts.emplace(std::move(key), std::move(entry)).first->second;
}

bool CairoGlyphBatch::Accepts(const CairoFont& font, TColor color, const cairo_matrix_t& m) const noexcept {
  return FFont == &font && FColor == color && FLinear.xx == m.xx && FLinear.yx == m.yx && FLinear.xy == m.xy &&
         FLinear.yy == m.yy;
}

// Throws away glyphs still waiting. The translation is cleared because the glyphs bring their own
// device positions.
void CairoGlyphBatch::Begin(CairoFont& font, TColor color, const cairo_matrix_t& m) {
  FFont = &font;
  FColor = color;
  FLinear = m;
  FLinear.x0 = 0;
  FLinear.y0 = 0;
  FGlyphs.clear();
  FUtf8.clear();
  FClusters.clear();
}

void CairoGlyphBatch::Add(std::string_view utf8, unsigned long index, double deviceX, double deviceY) {
  FGlyphs.push_back(cairo_glyph_t{index, deviceX, deviceY});
  FUtf8.append(utf8);
  // Ties the character's bytes to its one glyph, so "é" adds {2, 1}. The clusters must add up to
  // the whole text and all the glyphs, or cairo refuses them.
  FClusters.push_back(cairo_text_cluster_t{static_cast<int>(utf8.size()), 1});
}

// Works under the matrix the font was scaled for, as cairo expects of a scaled font. The positions
// are converted in place, which is fine because the lists are emptied at the end.
void CairoGlyphBatch::Show(cairo_t* cr) {
  if (FGlyphs.empty()) return;
  cairo_save(cr);
  cairo_set_matrix(cr, &FLinear);
  // Back from device space into the batch's own space, where the font was scaled.
  for (cairo_glyph_t& g : FGlyphs) cairo_device_to_user(cr, &g.x, &g.y);
  cairo_set_scaled_font(cr, FFont->Handle());
  const TColor rgb = ColorToRGB(FColor);
  cairo_set_source_rgb(cr, (rgb & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, ((rgb >> 16) & 0xff) / 255.0);
  // With the clusters, the text itself goes into the file too, so it can be found and copied.
  cairo_show_text_glyphs(cr, FUtf8.data(), static_cast<int>(FUtf8.size()), FGlyphs.data(), static_cast<int>(FGlyphs.size()),
                         FClusters.data(), static_cast<int>(FClusters.size()), static_cast<cairo_text_cluster_flags_t>(0));
  cairo_restore(cr);
  // Font, colour and matrix stay set, so matching text can be added next without another Begin.
  FGlyphs.clear();
  FUtf8.clear();
  FClusters.clear();
}

}  // namespace vqx
