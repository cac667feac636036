#pragma once
// The text measuring service: widths, heights and per-character advances of UTF-8 text in
// a font, in pixels of the font's Height (so a font of height -13 measures as at 96 pixels
// per inch whatever the screen). The process-wide service is backed by the platform's
// font engine and may be replaced, for example by a fake with fixed widths in tests.
//
// Any thread may measure while holding TextLayoutLock(), the one lock that all text
// layout shares. The platform's service needs the application object (see
// vqxPlatformApp.h) and raises EVqxError without it.

#include <mutex>
#include <string_view>
#include <vector>

namespace vqx {

class TFont;

struct FontMeasures {
  double Ascent = 0;
  double Descent = 0;
  double Height = 0;           // ascent + descent: the line height
  double InternalLeading = 0;  // Height - character height
  double AverageCharWidth = 0;
};

class FontMetrics {
public:
  virtual ~FontMetrics();
  virtual FontMeasures Measures(const TFont& font) = 0;
  virtual double TextWidth(const TFont& font, std::string_view text) = 0;
  // One advance per code point; their sum is TextWidth (no kerning between characters).
  virtual void Advances(const TFont& font, std::string_view text, std::vector<double>& advances) = 0;
  double TextHeight(const TFont& font) { return Measures(font).Height; }
};

// The current service: the one installed by SetFontMetrics, else the platform's.
FontMetrics& GetFontMetrics();
// Installs `metrics` (not owned; nullptr restores the platform's service).
void SetFontMetrics(FontMetrics* metrics) noexcept;

// The family the platform draws for a font name: the metric-compatible free families for
// "Arial", "Times New Roman" and "Courier New" (any case), the name itself otherwise.
std::string_view MapFontFamily(std::string_view name) noexcept;

// The process-wide text-layout lock.
std::recursive_mutex& TextLayoutLock() noexcept;

}  // namespace vqx
