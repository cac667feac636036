#pragma once
// The text layout of text objects: measures, wraps, justifies, splits and draws text with
// the simple formatting tags (see vqxHTMLTags.h).
//
// Layout happens once in a measuring space of 600 units per inch that belongs to no
// device, so lines break at the same places on screen, printer and PDF. Drawing then puts
// each character at its measured advance scaled to the device ("WYSIWYG" drawing).
//
// A caller brackets one use with Lock and Unlock (all instances share the process-wide
// text-layout lock) and calls, in this order: SetFont, SetOptions, SetGaps,
// SetDimensions, SetText, optionally SetParaBreaks, then any of the queries and DrawText.
// Measuring only, it passes scale 1 and print scale 1. Report units are pixels at 96 per
// inch; positions and counts in text are code points.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vqxCanvas.h"
#include "platform/vqxFont.h"
#include "text/vqxHTMLTags.h"
#include "text/vqxTextAlign.h"

namespace vqx {

class TvqxAdvanceCache;

// Paragraph flags of a wrapped line.
inline constexpr int kParaFirstLine = 1;
inline constexpr int kParaLastLine = 2;

class TvqxDrawText {
public:
  static constexpr int FDefPPI = 600;  // the measuring space
  static constexpr int FScrPPI = 96;   // report units
  static constexpr double kToMeasure = double(FDefPPI) / FScrPPI;

  TvqxDrawText();
  ~TvqxDrawText();
  TvqxDrawText(const TvqxDrawText&) = delete;
  TvqxDrawText& operator=(const TvqxDrawText&) = delete;

  // The process-wide text-layout lock, shared by every instance.
  void Lock();
  void Unlock();

  // The font's size in points, name, style and colour.
  void SetFont(const TFont& font);
  void SetOptions(bool wordWrap, bool htmlTags, bool rtlReading, bool wordBreak, bool clipped, bool wysiwyg,
                  int rotation);
  // Report units: the first-line indent of paragraphs, extra space after every character
  // and between lines.
  void SetGaps(double paragraphGap, double charSpacing, double lineSpacing);
  // `originalRect` is the text area at scale 1 in report units (it decides wrapping);
  // `scaledRect` the area in device pixels (where DrawText draws).
  void SetDimensions(double scaleX, double scaleY, double printScale, const RectD& originalRect,
                     const RectD& scaledRect);
  // Lays the paragraphs out. With `firstParaBreak` the first paragraph continues one
  // begun elsewhere: its first line has no indent.
  void SetText(std::span<const std::string> lines, bool firstParaBreak = false);
  // A text continued from before does not start a paragraph (`first`); a text continued
  // after does not end one (`last`).
  void SetParaBreaks(bool first, bool last);

  void DrawText(Canvas& canvas, TvqxHAlign hAlign, TvqxVAlign vAlign,
                TvqxUnderlinesTextMode underlines = ulmNone);
  // Report units at scale 1.
  double CalcHeight();
  double CalcWidth() const;
  // The height left below the last whole line that fits in the original rectangle; 0 when
  // no line fits, and never exactly 0 when one does.
  double UnusedSpace();
  // The source text (tags included) that fits, after GetOutBoundsText.
  std::string GetInBoundsText() const { return FPlainText; }
  // Cuts off the lines that do not fit in the original rectangle and answers their source
  // text, prefixed with the tags that keep the look of its first character. `paraBreak`
  // tells whether the cut falls inside a paragraph. Call it last.
  std::string GetOutBoundsText(bool& paraBreak);
  int GetFontHeight(const Canvas& canvas) const;
  int GetFontHeightMetric(const Canvas& canvas) const { return GetFontHeight(canvas); }
  static bool IsPrinter(const Canvas& canvas) noexcept { return canvas.IsPrinter(); }

  // Draw every glyph in black.
  bool UseMonoFont() const noexcept { return FMonoFont; }
  void SetUseMonoFont(bool value) noexcept { FMonoFont = value; }

  // The wrapped lines.
  size_t LineCount() const noexcept { return FLines.size(); }
  std::string_view Line(size_t i) const;
  int LineFlags(size_t i) const { return FLines.at(i).Flags; }
  std::span<const TvqxHTMLTag> LineTags(size_t i) const;
  // The width of a line in measuring units, character spacing included.
  double LineWidth(size_t i) const { return FLines.at(i).Width; }
  // The height of one line in measuring units.
  double MeasuringLineHeight();

private:
  struct TextLine {
    std::uint32_t TextStart = 0, TextLength = 0;  // bytes in FLineText
    std::uint32_t First = 0, Count = 0;           // characters in FTags and FAdvances
    int Flags = 0;
    bool Hyphen = false;  // ends with a hyphen the layout added
    double Width = 0;
  };
  struct Geometry;

  void WrapTextLine(std::string_view s, double width, double firstLineWidth, double charSpacing);
  void MeasureParagraph(double charSpacing);
  void EmitLine(size_t begin, size_t count, bool hyphen, double charSpacing);
  size_t BreakWord(size_t start, std::ptrdiff_t fitted);
  bool Turned() const noexcept;
  int VisibleLines();

  void DeviceAdvances(Canvas& c, const Geometry& g, const TextLine& line);
  void ApplyRunFont(Canvas& c, const Geometry& g, const TvqxHTMLTag& tag);
  void DrawTextLine(Canvas& c, const Geometry& g, size_t index, PointD origin, double length, TvqxHAlign align);
  void DrawUnderlines(Canvas& c, PointD start, double pitch, TvqxVAlign vAlign, TvqxUnderlinesTextMode mode);

  std::unique_ptr<TvqxAdvanceCache> FAdvanceCache;
  TFont FFont;  // the measuring font, at 600 units per inch
  std::int32_t FFontSize = 10;
  double FLineHeight = -1;  // measuring units; < 0 until measured
  TvqxHTMLTagsList FHTMLTags;
  double FCharSpacing = 0, FLineSpacing = 0, FParagraphGap = 0;
  int FOptions = 0;
  RectD FOriginalRect, FScaledRect;
  double FPrintScale = 1, FScaleX = 1, FScaleY = 1;
  int FRotation = 0;
  bool FRTLReading = false, FWordBreak = false, FWordWrap = true, FWysiwyg = true, FMonoFont = false;

  std::string FPlainText;
  std::vector<TextLine> FLines;
  std::string FLineText;
  std::vector<TvqxHTMLTag> FTags;
  std::vector<double> FAdvances;  // measuring units, character spacing included

  // Scratch of one paragraph, reused.
  std::string FParaText;
  std::vector<TvqxHTMLTag> FParaTags;
  std::vector<char32_t> FParaChars;
  std::vector<std::uint32_t> FParaOffsets;  // byte offset of each character, and the end
  std::vector<double> FParaAdvances, FParaSums;
  std::u32string FWord;
  std::vector<int> FBreaks;
  std::vector<double> FDeviceAdvances, FRunAdvances;
};

// The process-wide instance, for text objects that belong to no report.
TvqxDrawText& vqxDrawText();

}  // namespace vqx
