#include "platform/vqxFontMetrics.h"

#include <QFontMetricsF>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include "base/vqxError.h"
#include "base/vqxUtf8.h"
#include "platform/vqxFont.h"
#include "platform/vqxPlatformApp.h"
#include "platform/vqxQtPrivate.h"

namespace vqx {
namespace {

// Explicit, so that text width (and with it wrapping and page breaks) does not depend on
// how the machine's font configuration resolves the names.
struct FamilyMapping {
  std::string_view Name;
  std::string_view Family;
};
constexpr FamilyMapping kFamilies[] = {
    {"Arial", "Liberation Sans"},  {"Helvetica", "Liberation Sans"},   {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"}, {"Courier New", "Liberation Mono"}, {"Courier", "Liberation Mono"},
};

struct FontKey {
  std::string Name;
  std::int32_t Height = 0;
  std::uint32_t Style = 0;
  std::uint8_t Pitch = 0;
  std::uint8_t Quality = 0;
  bool operator==(const FontKey&) const noexcept = default;
};

struct FontKeyHash {
  size_t operator()(const FontKey& k) const noexcept {
    size_t h = std::hash<std::string>()(k.Name);
    h = h * 31 + static_cast<size_t>(k.Height);
    h = h * 31 + k.Style;
    return h * 31 + k.Pitch * 8u + k.Quality;
  }
};

// A font's measures, asked for every text drawn or measured: worked out once.
FontMeasures MeasuresOf(const QFont& font, const QFontMetricsF& metrics) {
  FontMeasures r;
  r.Ascent = metrics.ascent();
  r.Descent = metrics.descent();
  r.Height = r.Ascent + r.Descent;
  r.InternalLeading = r.Height - font.pixelSize();
  r.AverageCharWidth = metrics.averageCharWidth();
  return r;
}

struct FontEntry {
  explicit FontEntry(const QFont& font) : Font(font), Metrics(font), Measures(MeasuresOf(Font, Metrics)) {}
  QFont Font;
  QFontMetricsF Metrics;
  FontMeasures Measures;
};

QFont BuildFont(const FontKey& key) {
  QFont f;
  f.setFamilies({ToQString(MapFontFamily(key.Name))});
  const auto style = TFontStyles::FromBits(key.Style);
  f.setBold(style.Contains(fsBold));
  f.setItalic(style.Contains(fsItalic));
  f.setUnderline(style.Contains(fsUnderline));
  f.setStrikeOut(style.Contains(fsStrikeOut));
  if (key.Pitch == fpFixed) {
    f.setFixedPitch(true);
    f.setStyleHint(QFont::TypeWriter);
  }
  f.setKerning(false);                             // advances add up to the width
  f.setHintingPreference(QFont::PreferNoHinting);  // widths scale with the height
  QFont::StyleStrategy strategy = QFont::PreferDefault;
  if (key.Quality == fqNonAntialiased)
    strategy = QFont::NoAntialias;
  else if (key.Quality == fqAntialiased)
    strategy = QFont::PreferAntialias;
  f.setStyleStrategy(strategy);
  // A negative height is the em size; a positive one the cell (ascent + descent).
  int pixels = key.Height < 0 ? -key.Height : key.Height;
  if (key.Height > 0) {
    f.setPixelSize(1000);
    const double cell = QFontMetricsF(f).height();
    if (cell > 0) pixels = static_cast<int>(std::lround(key.Height * 1000.0 / cell));
  }
  f.setPixelSize(pixels > 0 ? pixels : 13);  // height 0: the default size
  return f;
}

std::once_flag gSubstitutions;

// One cache per thread: Qt's font engines belong to the thread that made them, so fonts
// measured by the layout on a worker thread never share state with the GUI's painting.
class FontCache {
public:
  // Valid until the next call on the same thread.
  const FontEntry& Get(const TFont& font) {
    // Without the application object the font database is not there; fail clearly.
    if (!PlatformApplication::Running()) throw EVqxError("Fonts need the platform application object");
    // Widgets that name these fonts themselves (dialog pages, the designer) get the same
    // families as the canvas.
    std::call_once(gSubstitutions, [] {
      for (const FamilyMapping& m : kFamilies) QFont::insertSubstitution(ToQString(m.Name), ToQString(m.Family));
    });
    FKey.Name = font.Name();
    FKey.Height = font.Height();
    FKey.Style = font.Style().Bits();
    FKey.Pitch = font.Pitch();
    FKey.Quality = font.Quality();
    auto it = FEntries.find(FKey);
    if (it == FEntries.end()) {
      if (FEntries.size() >= kMaxEntries) FEntries.clear();
      QFont f = BuildFont(FKey);
      it = FEntries.emplace(FKey, FontEntry(f)).first;
    }
    return it->second;
  }

private:
  static constexpr size_t kMaxEntries = 512;
  FontKey FKey;  // reused, so a lookup allocates nothing once the name fits
  std::unordered_map<FontKey, FontEntry, FontKeyHash> FEntries;
};

FontCache& Cache() {
  thread_local FontCache cache;
  return cache;
}

void AddAdvances(const QFontMetricsF& m, std::string_view text, std::vector<double>* out, double& total) {
  size_t pos = 0;
  char16_t units[2];
  while (pos < text.size()) {
    const char32_t cp = utf8::Next(text, pos);
    qsizetype n = 1;
    if (cp >= 0x10000) {
      units[0] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      units[1] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      n = 2;
    } else {
      units[0] = static_cast<char16_t>(cp);
    }
    const double a = n == 1 ? m.horizontalAdvance(QChar(units[0]))
                            : m.horizontalAdvance(QString(reinterpret_cast<const QChar*>(units), n));
    total += a;
    if (out) out->push_back(a);
  }
}

class QtFontMetrics final : public FontMetrics {
public:
  FontMeasures Measures(const TFont& font) override { return Cache().Get(font).Measures; }

  double TextWidth(const TFont& font, std::string_view text) override {
    const FontEntry& e = Cache().Get(font);
    double total = 0;
    AddAdvances(e.Metrics, text, nullptr, total);
    return total;
  }

  void Advances(const TFont& font, std::string_view text, std::vector<double>& advances) override {
    const FontEntry& e = Cache().Get(font);
    advances.clear();
    double total = 0;
    AddAdvances(e.Metrics, text, &advances, total);
  }
};

std::atomic<FontMetrics*> gInstalled{nullptr};

}  // namespace

FontMetrics::~FontMetrics() = default;

FontMetrics& GetFontMetrics() {
  if (FontMetrics* m = gInstalled.load(std::memory_order_acquire)) return *m;
  static QtFontMetrics platform;
  return platform;
}

void SetFontMetrics(FontMetrics* metrics) noexcept { gInstalled.store(metrics, std::memory_order_release); }

std::string_view MapFontFamily(std::string_view name) noexcept {
  for (const FamilyMapping& m : kFamilies)
    if (SameText(m.Name, name)) return m.Family;
  return name;
}

std::recursive_mutex& TextLayoutLock() noexcept {
  static std::recursive_mutex lock;
  return lock;
}

QFont ToQFont(const TFont& font) { return Cache().Get(font).Font; }

}  // namespace vqx
