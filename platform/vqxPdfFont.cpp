/*
 * Finds font files, measures characters in them and writes the glyphs used into the PDF as
 * composite fonts. PdfFonts::Get resolves a toolkit font to a family and size, MatchFile finds the
 * file, and one PdfFontFace serves a file and index at whatever sizes are asked for. Measuring
 * also records: Lookup marks the glyph as used and notes its character, and the subset, its name,
 * the widths and the ToUnicode map are later built from those marks. PdfFonts::Write therefore has
 * to come after the last Lookup.
 */
#include "platform/vqxPdfFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include <harfbuzz/hb-subset.h>
#include <harfbuzz/hb.h>

#include <QFontInfo>
#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "base/vqxError.h"
#include "base/vqxUtf8.h"
#include "platform/vqxFont.h"
#include "platform/vqxPdfObjects.h"
#include "platform/vqxQtPrivate.h"

namespace vqx {
namespace {

// The file fontconfig chooses for a family in a weight and slant, as the platform's other
// PDF output asks for it; with `embeddable`, the nearest TrueType or OpenType one (for a
// family that resolves to a bitmap or Type 1 font). Empty when there is none.
std::string MatchFile(const std::string& family, bool bold, bool italic, bool embeddable, int& index) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  std::string file;
  // Accepts a candidate or leaves `file` and `index` alone. The path belongs to the pattern, so it
  // is copied before the pattern is destroyed.
  const auto take = [&](FcPattern* font) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch || !path) return false;
    if (embeddable) {
      FcChar8* format = nullptr;
      FcBool scalable = FcFalse;
      if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch || !format ||
          (std::string_view(reinterpret_cast<const char*>(format)) != "TrueType" &&
           std::string_view(reinterpret_cast<const char*>(format)) != "CFF") ||
          FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
        return false;
    }
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    return true;
  };
  // The plain request takes the single best match; the embeddable one walks the list sorted by
  // nearness and stops at the first font `take` accepts.
  if (!embeddable) {
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      take(match);
      FcPatternDestroy(match);
    }
  } else if (FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
    for (int i = 0; i < fonts->nfont && !take(fonts->fonts[i]); ++i) {
    }
    FcFontSetDestroy(fonts);
  }
  FcPatternDestroy(pattern);
  return file;
}

void AppendHex4(std::string& out, unsigned value) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", value & 0xffff);
  out += hex;
}

// A character as UTF-16BE hex digits.
void AppendUtf16(std::string& out, char32_t c) {
  // Beyond 16 bits a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, whose top bits 0x3D
  // give D83D and low ten bits 0x200 give DE00.
  if (c >= 0x10000) {
    AppendHex4(out, 0xD800 + ((c - 0x10000) >> 10));
    AppendHex4(out, 0xDC00 + ((c - 0x10000) & 0x3ff));
  } else {
    AppendHex4(out, static_cast<unsigned>(c));
  }
}

std::string ToUnicode(const std::vector<char32_t>& text, const std::vector<bool>& used) {
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // Used glyphs with no noted character are left out, as glyph 0 is: it stands for whatever the
  // font lacks.
  std::vector<unsigned> glyphs;
  for (size_t g = 0; g < used.size(); ++g)
    if (used[g] && text[g] != 0) glyphs.push_back(static_cast<unsigned>(g));
  // At most 100 entries a block, as the format asks.
  for (size_t start = 0; start < glyphs.size(); start += 100) {
    const size_t end = std::min(glyphs.size(), start + 100);
    map += std::to_string(end - start) + " beginbfchar\n";
    for (size_t i = start; i < end; ++i) {
      map += '<';
      AppendHex4(map, glyphs[i]);
      map += "> <";
      AppendUtf16(map, text[glyphs[i]]);
      map += ">\n";
    }
    map += "endbfchar\n";
  }
  return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

}  // namespace

PdfFontFace::PdfFontFace(FT_LibraryRec_* library, const std::string& path, int index, std::string resource)
    : FPath(path), FIndex(index), FResource(std::move(resource)) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), index, &face) != 0)
    throw EVqxError("Cannot embed font \"" + path + "\": the file cannot be read as a font");
  FFace = face;
  if (!FT_IS_SFNT(face) || !FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    // The destructor does not run for a constructor that throws, so the face is released here.
    FT_Done_Face(face);
    FFace = nullptr;
    throw EVqxError("Cannot embed font \"" + path + "\": only TrueType and OpenType fonts can be embedded");
  }
  FUnits = face->units_per_EM;
  // Both are fractions of the em. Font files count the descender negative below the baseline, so
  // the sign is turned: -400 in an em of 2000 gives 0.2.
  FAscent = face->ascender / FUnits;
  FDescent = -face->descender / FUnits;
  FT_ULong length = 0;
  // With no buffer the call only reports the table's length. Its presence decides how Write labels
  // the font file and the descendant font.
  FCff = FT_Load_Sfnt_Table(face, FT_MAKE_TAG('C', 'F', 'F', ' '), 0, nullptr, &length) == 0 && length > 0;
  FText.assign(static_cast<size_t>(face->num_glyphs), 0);
  FUsed.assign(static_cast<size_t>(face->num_glyphs), false);
  // Glyph 0 is what Measure gets for a character the font lacks, so it is kept in the subset from
  // the start.
  if (!FUsed.empty()) FUsed[0] = true;
}

PdfFontFace::~PdfFontFace() {
  if (FFace) FT_Done_Face(FFace);
}

// Loads the glyph unscaled, so metrics come in font units and are divided into fractions of the
// em, good for any size. Ink edges are measured from the baseline with y growing downwards: in an
// em of 1000, a bearing of 700 and a height of 900 give InkTop -0.7 and InkBottom 0.2. A glyph
// without ink, such as a space, leaves the ink edges at their defaults.
PdfGlyph PdfFontFace::Measure(char32_t c) {
  PdfGlyph g;
  g.Index = FT_Get_Char_Index(FFace, c);
  if (FT_Load_Glyph(FFace, g.Index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM) == 0) {
    const FT_Glyph_Metrics& m = FFace->glyph->metrics;
    g.Advance = m.horiAdvance / FUnits;
    if (m.width > 0 && m.height > 0) {
      g.InkLeft = m.horiBearingX / FUnits;
      g.InkTop = -m.horiBearingY / FUnits;
      g.InkRight = (m.horiBearingX + m.width) / FUnits;
      g.InkBottom = (m.height - m.horiBearingY) / FUnits;
    }
  }
  if (g.Index < FUsed.size()) {
    FUsed[g.Index] = true;
    // Several characters may share a glyph, but the map holds one character for each; the first
    // one measured stays.
    if (FText[g.Index] == 0 && g.Index != 0) FText[g.Index] = c;
  }
  return g;
}

const PdfGlyph& PdfFontFace::Lookup(char32_t c) {
  if (c < 128) {
    FAscii[c] = Measure(c);
    FAsciiKnown[c] = true;
    return FAscii[c];
  }
  auto it = FOther.find(c);
  // Characters from 128 up are measured once and answered from FOther afterwards.
  if (it == FOther.end()) it = FOther.emplace(c, Measure(c)).first;
  return it->second;
}

std::string PdfFontFace::SubsetTag() const {
  // Six capitals from the glyphs kept, so the same glyphs give the same name.
  std::uint32_t hash = 2166136261u;
  for (size_t g = 0; g < FUsed.size(); ++g)
    if (FUsed[g]) hash = (hash ^ static_cast<std::uint32_t>(g)) * 16777619u;
  std::string tag;
  // Takes base-26 digits of the hash, lowest first: a hash of 27 gives B, B and then four A's.
  for (int i = 0; i < 6; ++i) {
    tag += static_cast<char>('A' + hash % 26);
    hash /= 26;
  }
  return tag;
}

std::string PdfFontFace::Subset() const {
  // The file is read anew from FPath, so it must still be in place when the fonts are written.
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(FPath.c_str());
  if (!blob) throw EVqxError("Cannot embed font \"" + FPath + "\": the file cannot be read");
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(FIndex));
  // The face holds its own reference to the blob, so this one can go at once.
  hb_blob_destroy(blob);
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  hb_set_t* glyphs = hb_subset_input_glyph_set(input);
  for (size_t g = 0; g < FUsed.size(); ++g)
    if (FUsed[g]) hb_set_add(glyphs, static_cast<hb_codepoint_t>(g));
  // The pages name glyphs by their numbers in the whole font; the layout tables are of no
  // use to a reader of drawn glyphs and would only pull more glyphs in.
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
  hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "morx", "kerx"})
    hb_set_add(drop, hb_tag_from_string(tag, 4));
  hb_face_t* subset = hb_subset_or_fail(face, input);
  hb_subset_input_destroy(input);
  hb_face_destroy(face);
  if (!subset) throw EVqxError("Cannot embed font \"" + FPath + "\": its glyphs cannot be extracted");
  hb_blob_t* bytes = hb_face_reference_blob(subset);
  unsigned length = 0;
  const char* data = hb_blob_get_data(bytes, &length);
  // The bytes belong to the blob, so they are copied before it is released.
  std::string out(data ? data : "", data ? length : 0);
  hb_blob_destroy(bytes);
  hb_face_destroy(subset);
  return out;
}

// Writes five objects: the composite font under `id`, which points to the descendant font and the
// ToUnicode map, then the descriptor and the font file behind the descendant. The other four ids
// are reserved first so that objects can refer to each other in whatever order they are written.
void PdfFontFace::Write(PdfObjects& objects, int id) const {
  const int descendant = objects.Reserve(), descriptor = objects.Reserve(), file = objects.Reserve(),
            unicode = objects.Reserve();
  // PDF font measures are in thousandths of the em: 1024 units in an em of 2048 become 500.
  const auto units = [&](double v) { return pdf::Number(v * 1000 / FUnits, 0); };
  const char* ps = FT_Get_Postscript_Name(FFace);
  std::string name = ps ? ps : FFace->family_name ? FFace->family_name : "Font";
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  const std::string base = "/" + pdf::Name(SubsetTag() + "+" + name);

  const std::string subset = Subset();
  // A CFF font goes in as a whole OpenType file under FontFile3; a TrueType one goes under
  // FontFile2, which requires the unpacked length as Length1.
  objects.WriteStream(file, FCff ? "/Subtype/OpenType" : "/Length1 " + std::to_string(subset.size()), subset);

  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_OS2));
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_POST));
  int flags = 32;  // the standard Latin set
  if (FT_IS_FIXED_WIDTH(FFace)) flags |= 1;
  if (FFace->style_flags & FT_STYLE_FLAG_ITALIC) flags |= 64;
  // The angle is stored as 16.16 fixed point: -786432 / 65536 is -12 degrees.
  const double italicAngle = post ? post->italicAngle / 65536.0 : 0;
  // The OS/2 table has a capital height only from version 2 on; without a usable one the ascender
  // stands in.
  const double capHeight = os2 && os2->version >= 2 && os2->sCapHeight > 0 ? os2->sCapHeight : FFace->ascender;
  objects.Write(descriptor, "<</Type/FontDescriptor/FontName" + base + "/Flags " + std::to_string(flags) + "/FontBBox[" +
                                units(FFace->bbox.xMin) + " " + units(FFace->bbox.yMin) + " " + units(FFace->bbox.xMax) +
                                " " + units(FFace->bbox.yMax) + "]/ItalicAngle " + pdf::Number(italicAngle) +
                                "/Ascent " + units(FFace->ascender) + "/Descent " + units(FFace->descender) +
                                "/CapHeight " + units(capHeight) + "/StemV 80" + (FCff ? "/FontFile3 " : "/FontFile2 ") +
                                pdf::Ref(file) + ">>");

  // The widths of the glyphs used, in runs of consecutive numbers.
  std::string widths = "[";
  // The inner loop moves `g` on to the end of a run, so the outer one has no step of its own. Used
  // glyphs 0, 3, 4 and 7 give three entries, starting at 0, 3 and 7, with one, two and one widths.
  for (size_t g = 0; g < FUsed.size();) {
    if (!FUsed[g]) {
      ++g;
      continue;
    }
    widths += std::to_string(g) + "[";
    for (; g < FUsed.size() && FUsed[g]; ++g) {
      FT_Fixed advance = 0;
      FT_Get_Advance(FFace, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE, &advance);
      widths += pdf::Number(static_cast<double>(advance) * 1000 / FUnits, 1) + " ";
    }
    widths += "]";
  }
  widths += "]";
  // The codes in the pages are glyph numbers of the whole font, which Identity-H passes through
  // unchanged; a TrueType descendant needs the identity map to carry them on to glyphs. This
  // relies on Subset keeping the numbers.
  objects.Write(descendant, std::string("<</Type/Font/Subtype/") + (FCff ? "CIDFontType0" : "CIDFontType2") +
                                "/BaseFont" + base +
                                "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor " +
                                pdf::Ref(descriptor) + "/W" + widths + (FCff ? "" : "/CIDToGIDMap/Identity") + ">>");
  objects.WriteStream(unicode, "", ToUnicode(FText, FUsed));
  objects.Write(id, "<</Type/Font/Subtype/Type0/BaseFont" + base + "/Encoding/Identity-H/DescendantFonts[" +
                        pdf::Ref(descendant) + "]/ToUnicode " + pdf::Ref(unicode) + ">>");
}

// ---- the document's fonts ---------------------------------------------------------------

struct PdfFonts::Impl {
  FT_Library Library = nullptr;
  PdfObjects* Objects = nullptr;
  struct Face {
    std::unique_ptr<PdfFontFace> Font;
    int Id = 0;
  };
  // By file and index, in the order first used.
  std::map<std::pair<std::string, int>, size_t> ByFile;
  // Fonts are held by pointer, so the addresses kept in ByFont stay valid when this vector grows.
  std::vector<Face> Faces;
  struct Sized {
    PdfFontFace* Face;
    double Size;
  };
  using Key = std::tuple<std::string, int, unsigned, int, int>;
  std::map<Key, Sized> ByFont;

  // The first choice may fail to open, also when no file was found and the path is empty. The
  // second search sets `index` again for its own file; if it finds nothing or the same file, the
  // first error goes on to the caller.
  PdfFontFace& Open(const std::string& family, bool bold, bool italic) {
    int index = 0;
    const std::string path = MatchFile(family, bold, italic, false, index);
    try {
      return Open(path, index);
    } catch (const EVqxError&) {
      // A face that cannot be embedded gives way to the nearest one that can.
      const std::string other = MatchFile(family, bold, italic, true, index);
      if (other.empty() || other == path) throw;
      return Open(other, index);
    }
  }
  PdfFontFace& Open(const std::string& path, int index) {
    const auto it = ByFile.find({path, index});
    if (it != ByFile.end()) return *Faces[it->second].Font;
    // The face is built before anything is recorded, so a file that fails leaves no entry and uses
    // up no resource name. The third face is F3 and sits at position 2. Its object id is reserved
    // now because pages refer to the font before it is written.
    auto face = std::make_unique<PdfFontFace>(Library, path, index, "F" + std::to_string(Faces.size() + 1));
    ByFile.emplace(std::make_pair(path, index), Faces.size());
    Faces.push_back({std::move(face), Objects->Reserve()});
    return *Faces.back().Font;
  }
};

PdfFonts::PdfFonts(PdfObjects& objects) : FImpl(std::make_unique<Impl>()) {
  FImpl->Objects = &objects;
  if (FT_Init_FreeType(&FImpl->Library) != 0) throw EVqxError("Cannot start the font engine");
}

PdfFonts::~PdfFonts() {
  // Closing the library frees the faces still open in it, so they must be released first; the
  // other order would release them twice.
  FImpl->Faces.clear();
  FT_Done_FreeType(FImpl->Library);
}

// Answers the face and, through `size`, the size in pixels. Both are remembered by the font's
// attributes alone, so one PdfFonts is meant for a single resolution.
PdfFontFace& PdfFonts::Get(const TFont& font, double resolution, double& size) {
  Impl::Key key{font.Name(), font.Height(), font.Style().Bits(), font.Pitch(), font.Quality()};
  const auto it = FImpl->ByFont.find(key);
  if (it != FImpl->ByFont.end()) {
    size = it->second.Size;
    return *it->second.Face;
  }
  // The family and size the toolkit resolves for the font, so glyphs match the measuring.
  const QFont qf = ToQFont(font);
  const std::string family = FromQString(QFontInfo(qf).family());
  // A font set in points has no pixel size and is converted: 12 points at 1200 per inch are 12 *
  // 1200 / 72 = 200 pixels.
  size = qf.pixelSize() > 0 ? qf.pixelSize() : qf.pointSizeF() * resolution / 72;
  const TFontStyles style = font.Style();
  PdfFontFace& face = FImpl->Open(family, style.Contains(fsBold), style.Contains(fsItalic));
  FImpl->ByFont.emplace(std::move(key), Impl::Sized{&face, size});
  return face;
}

// Lists the faces opened so far, so a dictionary that serves all pages has to be made after the
// last Get.
std::string PdfFonts::Resources() const {
  std::string out;
  for (const Impl::Face& f : FImpl->Faces) out += "/" + f.Font->Resource() + " " + pdf::Ref(f.Id);
  return out;
}

void PdfFonts::Write() {
  // Each font goes under the id reserved when it was opened, the one Resources gives out.
  for (const Impl::Face& f : FImpl->Faces) f.Font->Write(*FImpl->Objects, f.Id);
}

}  // namespace vqx
