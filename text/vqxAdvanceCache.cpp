/*
 * Looks up a character's advance in two steps: a table for the font and style, then an entry for
 * the character, measured on first use. Advance goes through TableFor, which runs CheckService
 * first, so FService is set before Measure uses it. The pointers in FStyleTables borrow from
 * FTables and must be reset whenever that map is cleared.
 */
#include "text/vqxAdvanceCache.h"

#include "base/vqxUtf8.h"
#include "platform/vqxFontMetrics.h"

namespace vqx {
namespace {
// Latin, Greek and Cyrillic fit a flat table; other characters go to a map.
constexpr char32_t kFlatCount = 0x800;
constexpr size_t kMaxFonts = 256;
}  // namespace

struct TvqxAdvanceCache::Table {
  TFont Font;
  // -1 marks a character not measured yet; 0 is a valid advance and is kept.
  std::vector<double> Flat = std::vector<double>(kFlatCount, -1.0);
  std::unordered_map<char32_t, double> Other;
};

size_t TvqxAdvanceCache::KeyHash::operator()(const Key& k) const noexcept {
  size_t h = std::hash<std::string>()(k.Name);
  h = h * 31 + static_cast<size_t>(k.Height);
  h = h * 31 + k.Style;
  return h * 31 + k.Pitch;
}

TvqxAdvanceCache::TvqxAdvanceCache() = default;
TvqxAdvanceCache::~TvqxAdvanceCache() = default;

void TvqxAdvanceCache::CheckService() {
  // A replaced measuring service answers other widths: forget everything.
  FontMetrics* service = &GetFontMetrics();
  if (service == FService) return;
  FService = service;
  FTables.clear();
  for (Table*& t : FStyleTables) t = nullptr;
}

void TvqxAdvanceCache::SetFont(const TFont& font) {
  // An unchanged font keeps its slots. After a change only the slots are reset, and tables of
  // earlier fonts stay in FTables for reuse.
  if (FFont.Name() == font.Name() && FFont.Height() == font.Height() && FFont.Style() == font.Style() &&
      FFont.Pitch() == font.Pitch())
    return;
  FFont = font;
  for (Table*& t : FStyleTables) t = nullptr;
}

TvqxAdvanceCache::Table& TvqxAdvanceCache::TableFor(TFontStyles style) {
  CheckService();
  Table*& slot = FStyleTables[style.Bits() & 15];
  if (slot) return *slot;
  Key key{FFont.Name(), FFont.Height(), style.Bits(), FFont.Pitch()};
  auto it = FTables.find(key);
  if (it == FTables.end()) {
    if (FTables.size() >= kMaxFonts) {
      // Clearing destroys the tables the slots point to, so the slots are reset with it. `slot`
      // refers to an array element and stays valid.
      FTables.clear();
      for (Table*& t : FStyleTables) t = nullptr;
    }
    auto table = std::make_unique<Table>();
    table->Font = FFont;
    table->Font.SetStyle(style);
    it = FTables.emplace(std::move(key), std::move(table)).first;
  }
  slot = it->second.get();
  return *slot;
}

double TvqxAdvanceCache::Measure(Table& t, char32_t cp) {
  FChar.clear();
  utf8::Append(FChar, cp);
  return FService->TextWidth(t.Font, FChar);
}

double TvqxAdvanceCache::Advance(TFontStyles style, char32_t cp) {
  Table& t = TableFor(style);
  if (cp < kFlatCount) {
    double& a = t.Flat[cp];
    if (a < 0) a = Measure(t, cp);
    return a;
  }
  auto it = t.Other.find(cp);
  if (it != t.Other.end()) return it->second;
  const double a = Measure(t, cp);
  t.Other.emplace(cp, a);
  return a;
}

}  // namespace vqx

