/*
 * Turns tagged source text into wrapped lines and draws them, in two stages joined by shared
 * buffers. SetText passes each paragraph to WrapTextLine, which measures its characters and has
 * EmitLine append finished lines to FLineText, FTags, FAdvances and FLines. A TextLine holds
 * offsets into the first three, so all four must be cleared and cut together. DrawText then works
 * out scale, direction and origin and places the lines through DrawTextLine. The settings must
 * precede SetText, which wraps by them, and GetOutBoundsText shortens the stored layout for
 * whatever is called after it.
 */
#include "text/vqxDrawText.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <utility>

#include "base/vqxUtf8.h"
#include "platform/vqxFontMetrics.h"
#include "text/vqxAdvanceCache.h"
#include "text/vqxHyphenation.h"

namespace vqx {
namespace {

using LayoutGuard = std::lock_guard<std::recursive_mutex>;

// Follows the floating-point rounding mode, which by default sends halves to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double v) noexcept { return std::nearbyint(v); }

// Used for justifying, where a no-break space widens like a plain one. Wrapping tests for U' '
// alone, so a line does not break at 0xA0.
bool IsSpace(char32_t c) noexcept { return c == U' ' || c == 0xA0; }
// Where a word ends for hyphenation.
bool EndsWord(char32_t c) noexcept { return c == U' ' || c == U'.' || c == U',' || c == U'-' || c == U';'; }

// A subscript or superscript character is measured in the full-size font and shrunk.
constexpr double kSmallRatio = 1.5;

}  // namespace

// Drawing parameters of one DrawText call.
struct TvqxDrawText::Geometry {
  bool Printer = false;
  double PpiY = 96;
  double Kx = 1;  // device pixels per measuring unit along the line
  // Spacing already included in each device advance, kept apart so that the part after a line's
  // last character can be taken off again.
  double DeviceSpacing = 0;
  PointD Dir{1, 0};     // along the line
  PointD Down{0, 1};    // to the next line
  TextOutOptions Options;
  std::int32_t Orientation = 0;

  // Converts points to device pixels, negated because a negative font height means character
  // height without internal leading. Size 10 at scale 1 on screen is 10 * 96 / 72 = 13.33, so -13;
  // on a 600 dpi printer at print scale 1 it is 83.33, so -83.
  std::int32_t FontHeight(const TvqxDrawText& d, std::int32_t size) const {
    return -static_cast<std::int32_t>(Printer ? RoundHalfEven(size * PpiY * d.FPrintScale / 72)
                                              : RoundHalfEven(size * d.FScaleY * 96 / 72));
  }
  // Moves `p` by `x` along the line and `y` towards the next line. Going through this for every
  // offset keeps the layout code the same for all rotations.
  PointD Along(PointD p, double x, double y) const { return {p.X + x * Dir.X + y * Down.X, p.Y + x * Dir.Y + y * Down.Y}; }
};

TvqxDrawText::TvqxDrawText() : FAdvanceCache(std::make_unique<TvqxAdvanceCache>()) {
  FFont.SetPixelsPerInch(FDefPPI);
}

TvqxDrawText::~TvqxDrawText() = default;

// The lock is recursive, so a caller holding it can still call SetFont, SetText or DrawText, which
// take it again. Each Lock needs its own Unlock on the same thread.
void TvqxDrawText::Lock() { TextLayoutLock().lock(); }
void TvqxDrawText::Unlock() { TextLayoutLock().unlock(); }

void TvqxDrawText::SetFont(const TFont& font) {
  LayoutGuard guard(TextLayoutLock());
  FFontSize = font.Size();
  FFont.SetName(font.Name());
  FFont.SetStyle(font.Style());
  FFont.SetCharSet(font.CharSet());
  FFont.SetPitch(font.Pitch());
  // The measuring font has a fixed height in 600 dpi units whatever the output device: 10 points
  // become 83.33, so -83.
  FFont.SetHeight(-static_cast<std::int32_t>(RoundHalfEven(FFontSize * double(FDefPPI) / 72)));
  FFont.SetColor(FMonoFont ? clBlack : font.Color());
  FAdvanceCache->SetFont(FFont);
  // Forces MeasuringLineHeight to ask again, since the old height belonged to the previous font.
  FLineHeight = -1;
}

void TvqxDrawText::SetOptions(bool wordWrap, bool htmlTags, bool rtlReading, bool wordBreak, bool clipped,
                              bool wysiwyg, int rotation) {
  FWordWrap = wordWrap;
  FHTMLTags.SetAllowTags(htmlTags);
  FRTLReading = rtlReading;
  FWordBreak = wordBreak;
  // Bit 4 is what DrawText tests to switch on clipping to the scaled rectangle.
  FOptions = clipped ? 4 : 0;
  FWysiwyg = wysiwyg;
  // Brings any angle into 0..359, negative ones included: -90 becomes 270 and 450 becomes 90.
  // Turned relies on this range.
  FRotation = ((rotation % 360) + 360) % 360;
}

void TvqxDrawText::SetGaps(double paragraphGap, double charSpacing, double lineSpacing) {
  FParagraphGap = paragraphGap;
  FCharSpacing = charSpacing;
  FLineSpacing = lineSpacing;
}

void TvqxDrawText::SetDimensions(double scaleX, double scaleY, double printScale, const RectD& originalRect,
                                 const RectD& scaledRect) {
  FScaleX = scaleX;
  FScaleY = scaleY;
  FPrintScale = printScale;
  FOriginalRect = originalRect;
  FScaledRect = scaledRect;
}

bool TvqxDrawText::Turned() const noexcept {
  // True for 90..179 and 270..359 degrees, where the rectangle's height, not its width, serves as
  // the line length.
  return (FRotation >= 90 && FRotation < 180) || FRotation >= 270;
}

double TvqxDrawText::MeasuringLineHeight() {
  LayoutGuard guard(TextLayoutLock());
  // Measured on first need and kept until SetFont resets it. The value is in measuring units and
  // holds no line spacing.
  if (FLineHeight < 0) FLineHeight = GetFontMetrics().Measures(FFont).Height;
  return FLineHeight;
}

// The view points into FLineText, so it is good only until SetText or GetOutBoundsText changes
// that buffer. An index out of range throws.
std::string_view TvqxDrawText::Line(size_t i) const {
  const TextLine& l = FLines.at(i);
  return std::string_view(FLineText).substr(l.TextStart, l.TextLength);
}

std::span<const TvqxHTMLTag> TvqxDrawText::LineTags(size_t i) const {
  const TextLine& l = FLines.at(i);
  return std::span<const TvqxHTMLTag>(FTags).subspan(l.First, l.Count);
}

// ---- layout ----------------------------------------------------------------------------

void TvqxDrawText::SetText(std::span<const std::string> lines, bool firstParaBreak) {
  LayoutGuard guard(TextLayoutLock());
  FPlainText.clear();
  FLines.clear();
  FLineText.clear();
  FTags.clear();
  FAdvances.clear();
  // The parser starts from the look of the current font, so SetFont has to come before SetText.
  FHTMLTags.Reset(FFont.Color(), FFontSize, FFont.Style());
  FAdvanceCache->SetFont(FFont);
  const double wrapWidth = Turned() ? FOriginalRect.Height() : FOriginalRect.Width();
  // Widths are rounded to whole measuring units: 100 report units become 100 * 6.25 = 625.
  // Advances are compared with these without any device scale, which keeps line breaks independent
  // of the output.
  const double width = RoundHalfEven(wrapWidth * kToMeasure);
  const double indented = RoundHalfEven((wrapWidth - FParagraphGap) * kToMeasure);
  const double spacing = RoundHalfEven(FCharSpacing * kToMeasure);
  for (size_t i = 0; i < lines.size(); ++i) {
    // An empty paragraph is laid out as a single space, so it still takes up a line.
    const std::string_view s = lines[i].empty() ? std::string_view(" ") : std::string_view(lines[i]);
    FPlainText.append(s);
    FPlainText.append("\r\n");
    const size_t first = FLines.size();
    // A continued first paragraph gets the full width for its first line. Its first-line flag is
    // still set below, and only SetParaBreaks removes it, so the indent in drawing depends on that
    // call.
    WrapTextLine(s, width, i == 0 && firstParaBreak ? width : indented, spacing);
    if (FLines.size() == first) continue;
    // A paragraph that fits on one line carries both flags.
    FLines[first].Flags |= kParaFirstLine;
    FLines.back().Flags |= kParaLastLine;
  }
}

void TvqxDrawText::SetParaBreaks(bool first, bool last) {
  if (FLines.empty()) return;
  if (first) FLines.front().Flags &= ~kParaFirstLine;
  // Without the last-line flag DrawText justifies this line like the others, as fits a paragraph
  // that goes on elsewhere.
  if (last) FLines.back().Flags &= ~kParaLastLine;
}

// Fills parallel arrays with one entry per code point. FParaSums[i] includes character i, so the
// width of any range is a difference of two sums.
void TvqxDrawText::MeasureParagraph(double charSpacing) {
  FParaChars.clear();
  FParaOffsets.clear();
  FParaAdvances.clear();
  FParaSums.clear();
  size_t at = 0;
  double sum = 0;
  const std::string_view text(FParaText);
  while (at < text.size()) {
    FParaOffsets.push_back(static_cast<std::uint32_t>(at));
    const char32_t cp = utf8::Next(text, at);
    // The parser gives one tag per code point; guard against a mismatch all the same.
    const size_t index = FParaChars.size();
    const TvqxHTMLTag& tag = FParaTags[std::min(index, FParaTags.size() - 1)];
    double a = FAdvanceCache->Advance(tag.Style, cp);
    if (tag.Small) a /= kSmallRatio;
    // Spacing is added after a small character is shrunk, so the gap between characters stays the
    // same at any size.
    a += charSpacing;
    FParaChars.push_back(cp);
    FParaAdvances.push_back(a);
    sum += a;
    FParaSums.push_back(sum);
  }
  // The extra end offset lets EmitLine read FParaOffsets[begin + count] for a line that reaches
  // the end of the text.
  FParaOffsets.push_back(static_cast<std::uint32_t>(text.size()));
}

void TvqxDrawText::EmitLine(size_t begin, size_t count, bool hyphen, double charSpacing) {
  TextLine line;
  // The starts are taken before anything is appended; the lengths are worked out at the end, so
  // they include an added hyphen.
  line.TextStart = static_cast<std::uint32_t>(FLineText.size());
  line.First = static_cast<std::uint32_t>(FTags.size());
  const size_t byteBegin = FParaOffsets[begin], byteEnd = FParaOffsets[begin + count];
  FLineText.append(FParaText, byteBegin, byteEnd - byteBegin);
  FTags.insert(FTags.end(), FParaTags.begin() + begin, FParaTags.begin() + begin + count);
  FAdvances.insert(FAdvances.end(), FParaAdvances.begin() + begin, FParaAdvances.begin() + begin + count);
  line.Width = FParaSums[begin + count - 1] - (begin > 0 ? FParaSums[begin - 1] : 0);
  if (hyphen) {
    // The hyphen takes the look of the character before it and gets its own tag and advance, so
    // the line keeps one of each per character. It has no counterpart in the source text.
    TvqxHTMLTag tag = FParaTags[begin + count - 1];
    tag.Default = true;
    double a = FAdvanceCache->Advance(tag.Style, U'-');
    if (tag.Small) a /= kSmallRatio;
    a += charSpacing;
    FLineText.push_back('-');
    FTags.push_back(tag);
    FAdvances.push_back(a);
    line.Width += a;
    line.Hyphen = true;
  }
  line.TextLength = static_cast<std::uint32_t>(FLineText.size() - line.TextStart);
  line.Count = static_cast<std::uint32_t>(FTags.size() - line.First);
  FLines.push_back(line);
}

// The number of characters of the word at `start` that go before a hyphen, when fewer
// than `fitted` of them fit; 0 when the word cannot be broken there.
size_t TvqxDrawText::BreakWord(size_t start, std::ptrdiff_t fitted) {
  // A hyphen needs room too, so with one fitting character or none there is nothing to split.
  if (fitted <= 1) return 0;
  FWord.clear();
  for (size_t i = start; i < FParaChars.size() && !EndsWord(FParaChars[i]); ++i)
    FWord.push_back(utf8::ToUpper(FParaChars[i]));
  BreakRussianWord(FWord, FBreaks);
  size_t best = 0;
  // The break must lie before the last fitting character, which frees that character's room for
  // the hyphen. For МОЛОКО, with breaks at 2 and 4, five fitting characters give 4, four give 2
  // and two give 0.
  for (int p : FBreaks)
    if (p < fitted) best = static_cast<size_t>(p);
  return best;
}

void TvqxDrawText::WrapTextLine(std::string_view s, double width, double firstLineWidth, double charSpacing) {
  FParaText.clear();
  FParaTags.clear();
  FHTMLTags.ExpandHTMLTags(s, FParaText, FParaTags);
  MeasureParagraph(charSpacing);
  const size_t n = FParaChars.size();
  // A total below the first line's width needs no search for breaks. With wrapping off, the
  // paragraph stays one line however wide it is.
  if (n < 2 || !FWordWrap || FParaSums.back() < firstLineWidth) {
    EmitLine(0, n, false, charSpacing);
    return;
  }
  // `lastSpace` equal to `lineBegin` means no usable space has been seen on this line. A space
  // standing right at the line's start therefore does not count as a break.
  size_t lineBegin = 0, lastSpace = 0;
  double offset = 0, limit = firstLineWidth;
  for (size_t i = 0; i < n; ++i) {
    if (FParaChars[i] == U' ' && !FParaTags[i].DontWrap) lastSpace = i;
    // FParaSums runs over the whole paragraph; subtracting `offset` gives the width from the start
    // of this line up to and including character i.
    if (FParaSums[i] - offset <= limit) continue;
    size_t count, next;
    bool hyphen = false;
    if (lastSpace != lineBegin) {
      // Break at the last space, which is dropped, or inside the word after it.
      count = lastSpace - lineBegin;
      next = lastSpace + 1;
      if (FWordBreak) {
        // The count is signed because the overflowing character may itself be the space: then
        // `lastSpace` is i, the result is -1 and BreakWord refuses.
        if (const size_t k = BreakWord(lastSpace + 1, std::ptrdiff_t(i) - std::ptrdiff_t(lastSpace + 1))) {
          // The space now stays inside the line, followed by k characters of the word. With the
          // line at 0, the space at 2 and k = 2, five characters are emitted and the next line
          // starts at 5.
          count = lastSpace - lineBegin + 1 + k;
          next = lastSpace + 1 + k;
          hyphen = true;
        }
      }
    } else if (i == lineBegin) {
      // One character wider than the line stands alone.
      count = 1;
      // Taking at least one character makes sure the loop moves on even when the line is narrower
      // than a single glyph.
      next = i + 1;
    } else {
      // With no space to break at, the line is cut just before the character that overflowed,
      // unless a syllable break is found below.
      count = i - lineBegin;
      next = i;
      if (FWordBreak) {
        if (const size_t k = BreakWord(lineBegin, std::ptrdiff_t(i - lineBegin))) {
          count = k;
          next = lineBegin + k;
          hyphen = true;
        }
      }
    }
    EmitLine(lineBegin, count, hyphen, charSpacing);
    // The sum up to `next` covers a dropped space as well, so that space does not count towards
    // the new line's width.
    offset = FParaSums[next - 1];
    lineBegin = lastSpace = next;
    // The narrower first-line width applies once; later lines of the paragraph use the full width.
    limit = width;
    i = next - 1;  // the loop steps to `next`
  }
  // When the text ended with the dropped space, `lineBegin` equals n and no empty line is added.
  if (lineBegin < n) EmitLine(lineBegin, n - lineBegin, false, charSpacing);
}

// ---- queries ---------------------------------------------------------------------------

double TvqxDrawText::CalcHeight() {
  if (FLines.empty()) return 0;
  const double n = static_cast<double>(FLines.size());
  double h = n * (MeasuringLineHeight() / kToMeasure + FLineSpacing);
  // Negative spacing pulls lines together, but nothing follows the last one, so its share is given
  // back. Three lines of height 20 with spacing -2 give 3 * 18 + 2 = 56.
  if (FLineSpacing < 0) h -= FLineSpacing;
  return h;
}

double TvqxDrawText::CalcWidth() const {
  const double indent = RoundHalfEven(FParagraphGap * kToMeasure);
  double widest = 0;
  // The indent counts only for first lines of paragraphs; both values are in measuring units until
  // the division below.
  for (const TextLine& l : FLines) widest = std::max(widest, l.Width + ((l.Flags & kParaFirstLine) ? indent : 0));
  return widest / kToMeasure;
}

// Whole lines of pitch `l` in `h`; a line that fits but for rounding noise counts.
static double WholeLines(double h, double l) { return std::trunc(h / l + 1e-9); }

int TvqxDrawText::VisibleLines() {
  // One report unit of tolerance is added to the height. A rectangle of 59 with a pitch of 20
  // gives 60 / 20, so three lines fit. UnusedSpace must use the same height and pitch to agree
  // with this count.
  const double h = FOriginalRect.Height() + 1;
  const double l = MeasuringLineHeight() / kToMeasure + FLineSpacing;
  // A pitch of zero or less cannot be divided by; all lines then count as visible.
  if (l <= 0) return static_cast<int>(FLines.size());
  return static_cast<int>(std::min<double>(static_cast<double>(FLines.size()), std::max(0.0, WholeLines(h, l))));
}

double TvqxDrawText::UnusedSpace() {
  const double h = FOriginalRect.Height() + 1;
  const double l = MeasuringLineHeight() / kToMeasure + FLineSpacing;
  if (l <= 0) return 0;
  const double n = WholeLines(h, l);
  if (n <= 0) return 0;
  // With a rectangle of 49 and a pitch of 20, h is 50, two lines fit and 10 is left.
  const double rest = h - n * l;
  // The caller reads 0 as "no line fits"; an exact fit must not look like that.
  return std::abs(rest) < 1e-9 ? 0.0001 : rest;
}

std::string TvqxDrawText::GetOutBoundsText(bool& paraBreak) {
  LayoutGuard guard(TextLayoutLock());
  paraBreak = false;
  const size_t visible = static_cast<size_t>(VisibleLines());
  if (visible >= FLines.size()) return {};
  if (visible == 0) {
    // Nothing fits: the whole source moves on, tags and all.
    FLines.clear();
    FLineText.clear();
    FTags.clear();
    FAdvances.clear();
    return std::exchange(FPlainText, std::string());
  }
  const TextLine& last = FLines[visible - 1];
  // The cut is inside a paragraph unless the last line that stays also ends one.
  paraBreak = !(last.Flags & kParaLastLine);
  const bool hyphen = last.Hyphen;
  // Copied, not referenced, because FTags is cut below while the tag is still needed to restore
  // the look.
  const TvqxHTMLTag first = FTags[FLines[visible].First];
  // Position is used as a 1-based code point index into the tagged source and turned into a byte
  // offset. This lets the source be cut where the layout broke, though the laid-out text has no
  // tags.
  const size_t cut = utf8::ByteOffset(FPlainText, static_cast<size_t>(std::max(first.Position, 1) - 1));
  std::string rest = FPlainText.substr(cut);
  if (paraBreak && !rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  FPlainText.resize(cut);
  // The added hyphen is not in the source, so it is written to the part that stays, which then
  // reads as it was drawn.
  if (hyphen && FWordBreak) FPlainText.push_back('-');

  // The buffers are cut to the starts recorded in the first hidden line, so FLines has to shrink
  // last, while this reference is still valid.
  const TextLine& firstHidden = FLines[visible];
  FTags.resize(firstHidden.First);
  FAdvances.resize(firstHidden.First);
  FLineText.resize(firstHidden.TextStart);
  FLines.resize(visible);
  if (FHTMLTags.AllowTags()) rest.insert(0, vqxRestoreTags(first, FHTMLTags.DefColor()));
  return rest;
}

// Font heights may be negative, so the sign is dropped.
int TvqxDrawText::GetFontHeight(const Canvas& canvas) const { return std::abs(canvas.Font().Height()); }

// ---- drawing ---------------------------------------------------------------------------

void TvqxDrawText::ApplyRunFont(Canvas& c, const Geometry& g, const TvqxHTMLTag& tag) {
  // Sets everything that can differ between runs, so a run does not depend on what the previous
  // one left in the canvas font.
  TFont& f = c.Font();
  f.SetHeight(g.FontHeight(*this, tag.Size));
  f.SetStyle(tag.Style);
  f.SetColor(FMonoFont ? clBlack : tag.Color);
  f.SetOrientation(g.Orientation);
}

// The device advances of a line into FDeviceAdvances: the measured ones scaled, or, when
// not drawing WYSIWYG, the device font's own plus the spacing.
void TvqxDrawText::DeviceAdvances(Canvas& c, const Geometry& g, const TextLine& line) {
  FDeviceAdvances.resize(line.Count);
  // Stored advances already include character spacing, so scaling by Kx is all they need.
  if (FWysiwyg) {
    for (size_t i = 0; i < line.Count; ++i) FDeviceAdvances[i] = FAdvances[line.First + i] * g.Kx;
    return;
  }
  // Walks the line in runs of equal look, with `at` and `stop` counting bytes while `i` and `end`
  // count characters. The run's font must be on the canvas before its advances are asked for.
  const std::string_view text = std::string_view(FLineText).substr(line.TextStart, line.TextLength);
  size_t at = 0, i = 0;
  while (i < line.Count) {
    const TvqxHTMLTag& tag = FTags[line.First + i];
    size_t end = i + 1;
    while (end < line.Count && FTags[line.First + end].SameLook(tag)) ++end;
    size_t stop = at;
    for (size_t k = i; k < end; ++k) utf8::Next(text, stop);
    ApplyRunFont(c, g, tag);
    c.TextAdvances(text.substr(at, stop - at), FRunAdvances);
    for (size_t k = i; k < end; ++k)
      FDeviceAdvances[k] = (k - i < FRunAdvances.size() ? FRunAdvances[k - i] : 0) + g.DeviceSpacing;
    at = stop;
    i = end;
  }
}

void TvqxDrawText::DrawTextLine(Canvas& c, const Geometry& g, size_t index, PointD origin, double length,
                                TvqxHAlign align) {
  const TextLine& line = FLines[index];
  if (line.Count == 0) return;
  DeviceAdvances(c, g, line);
  // With advances 10, 10, 10 that include a spacing of 2, the visible width is 28.
  double width = -g.DeviceSpacing;  // no spacing after the last character
  for (double a : FDeviceAdvances) width += a;
  const std::string_view text = std::string_view(FLineText).substr(line.TextStart, line.TextLength);

  double x = 0;
  switch (align) {
    case haRight:
      // `x` may be negative when the line is wider than the space it has; the text then starts
      // before the line's origin.
      x = length - width;
      if (FRotation == 0 && (FTags[line.First].Style.Contains(fsBold) || FTags[line.First].Style.Contains(fsItalic)))
        x -= 1;  // the overhang of a slanted or heavy last glyph
      break;
    case haCenter:
      x = (length - width) / 2;
      break;
    case haBlock: {
      size_t spaces = 0, at = 0;
      while (at < text.size()) spaces += IsSpace(utf8::Next(text, at)) ? 1 : 0;
      // A line without spaces cannot be stretched and stays at the left.
      if (spaces == 0) break;
      // The extra room goes to the spaces, so the line ends exactly at the far edge.
      const double share = (length - width) / static_cast<double>(spaces);
      at = 0;
      // The share is added to the advances themselves, so the runs below need no special case.
      // With 30 pixels to spare and three spaces, each grows by 10.
      for (size_t i = 0; i < line.Count; ++i)
        if (IsSpace(utf8::Next(text, at))) FDeviceAdvances[i] += share;
      break;
    }
    case haLeft:
      break;
  }

  size_t at = 0, i = 0;
  TextOutOptions options = g.Options;
  while (i < line.Count) {
    const TvqxHTMLTag& tag = FTags[line.First + i];
    size_t end = i + 1;
    while (end < line.Count && FTags[line.First + end].SameLook(tag)) ++end;
    size_t stop = at;
    double runWidth = 0;
    for (size_t k = i; k < end; ++k) {
      utf8::Next(text, stop);
      runWidth += FDeviceAdvances[k];
    }
    ApplyRunFont(c, g, tag);
    // The shift of a raised or lowered run goes through Along, so it stays at right angles to the
    // line when the text is turned.
    const double down = tag.AddY ? RoundHalfEven(tag.AddY * tag.Size * FScaleY) : 0;
    const PointD p = g.Along(origin, x, down);
    // Passing this run's slice of the advances makes the drawn glyphs match the positions used to
    // move `x` on.
    options.Advances = std::span<const double>(FDeviceAdvances).subspan(i, end - i);
    c.TextOut(p.X, p.Y, text.substr(at, stop - at), options);
    x += runWidth;
    at = stop;
    i = end;
  }
}

// Unturned text only: rules across the scaled rectangle at the line pitch.
void TvqxDrawText::DrawUnderlines(Canvas& c, PointD start, double pitch, TvqxVAlign vAlign,
                                  TvqxUnderlinesTextMode mode) {
  const RectD& r = FScaledRect;
  // Rules on the top edge or outside the rectangle are left out, while one on the bottom edge is
  // drawn. The loops below can therefore offer positions freely.
  auto rule = [&](double y) {
    if (y > r.Top && y <= r.Bottom) c.Line({r.Left, y}, {r.Right, y});
  };
  for (size_t i = 0; i < FLines.size(); ++i) {
    // In this mode a line of nothing but spaces gets no rule.
    if (mode == ulmUnderlinesText && Line(i).find_first_not_of(' ') == std::string_view::npos) continue;
    rule(start.Y + static_cast<double>(i + 1) * pitch);
  }
  // The loops below step by the pitch and would not end if it were zero or negative.
  if (mode != ulmUnderlinesAll || pitch <= 0) return;
  if (FLines.empty()) {
    for (double y = r.Top + pitch; y <= r.Bottom; y += pitch) rule(y);
    return;
  }
  // Fills the room above the text, starting with the rule at the top of its first line; text
  // aligned to the top has no such room.
  if (vAlign != vaTop)
    for (double y = start.Y; y > r.Top; y -= pitch) rule(y);
  // Starts one pitch beyond the last text line, since the first loop has already drawn the rules 1
  // to n.
  if (vAlign != vaBottom)
    for (double y = start.Y + static_cast<double>(FLines.size() + 1) * pitch; y <= r.Bottom; y += pitch) rule(y);
}

void TvqxDrawText::DrawText(Canvas& canvas, TvqxHAlign hAlign, TvqxVAlign vAlign,
                            TvqxUnderlinesTextMode underlines) {
  LayoutGuard guard(TextLayoutLock());
  Geometry g;
  g.Printer = canvas.IsPrinter();
  // A canvas that reports no resolution is treated as 96 dpi, which also avoids a zero scale.
  const double ppiX = canvas.PixelsPerInchX() > 0 ? canvas.PixelsPerInchX() : 96;
  g.PpiY = canvas.PixelsPerInchY() > 0 ? canvas.PixelsPerInchY() : 96;
  // On screen at scale 1 this is 1 / 6.25 = 0.16, so 625 measuring units become 100 pixels. On a
  // 300 dpi printer at print scale 1 it is 0.5.
  g.Kx = g.Printer ? FPrintScale * ppiX / FDefPPI : FScaleX / kToMeasure;
  const double ky = g.Printer ? FPrintScale * g.PpiY / FDefPPI : FScaleY / kToMeasure;
  // WYSIWYG spacing repeats the rounding done in SetText before scaling, so it equals what each
  // stored advance contains.
  g.DeviceSpacing = FWysiwyg ? RoundHalfEven(FCharSpacing * kToMeasure) * g.Kx : RoundHalfEven(FCharSpacing * FScaleX);
  g.Orientation = FRotation * 10;
  g.Options.ClipToRect = (FOptions & 4) != 0;
  g.Options.Clip = FScaledRect;

  // The canvas keeps its own font whatever happens here.
  struct SavedState {
    // The destructor restores the canvas on an exception as well. Being declared after the guard,
    // it runs while the layout lock is still held.
    Canvas& C;
    explicit SavedState(Canvas& c) : C(c) { C.Save(); }
    ~SavedState() { C.Restore(); }
  } saved(canvas);
  TFont font = FFont;
  font.SetPixelsPerInch(static_cast<std::int32_t>(g.PpiY));
  font.SetHeight(g.FontHeight(*this, FFontSize));
  font.SetOrientation(g.Orientation);
  if (FMonoFont) font.SetColor(clBlack);
  canvas.Font() = font;

  // The line pitch: WYSIWYG lines stand where the measured layout puts them.
  const double lineSpacing = FLineSpacing * FScaleY;
  // The WYSIWYG pitch scales the measured line height: 125 units at 0.16 make 20 pixels before
  // spacing. Otherwise the device font's own height is used with whole-pixel spacing.
  const double pitch = FWysiwyg ? MeasuringLineHeight() * ky + lineSpacing
                                : GetFontMetrics().TextHeight(font) + RoundHalfEven(lineSpacing);

  const double angle = FRotation * std::numbers::pi / 180;
  // The cosine of 90 degrees comes out as a tiny nonzero number; setting it to 0 keeps turned
  // lines exactly on the axes.
  const double cs = std::abs(std::cos(angle)) < 1e-12 ? 0 : std::cos(angle);
  const double sn = std::abs(std::sin(angle)) < 1e-12 ? 0 : std::sin(angle);
  // Device y grows downwards, so positive angles turn counterclockwise. At 90 degrees Dir is (0,
  // -1) and Down is (1, 0): lines run upwards and follow each other to the right.
  g.Dir = {cs, -sn};
  g.Down = {sn, cs};

  double textHeight = static_cast<double>(FLines.size()) * pitch;
  if (FLineSpacing < 0 && vAlign != vaTop) textHeight += std::abs(RoundHalfEven(2 * lineSpacing));
  const double indent = RoundHalfEven(FParagraphGap * kToMeasure) * g.Kx;

  // The box the lines stand in, turned, with its bounds centred in the scaled rectangle.
  // At right angles the box is the rectangle; at other angles it is the text block itself,
  // so the turned lines sit in the middle of the rectangle.
  const RectD& r = FScaledRect;
  const bool rightAngle = FRotation % 90 == 0;
  double length = Turned() ? r.Height() : r.Width();
  double depth = Turned() ? r.Width() : r.Height();
  if (!rightAngle) {
    length = 0;
    for (const TextLine& l : FLines)
      length = std::max(length, l.Width * g.Kx - g.DeviceSpacing + ((l.Flags & kParaFirstLine) ? indent : 0));
    depth = textHeight;
  }
  // The corners are found relative to a box starting at (0, 0), and their bounds then tell where
  // that start must lie. At 90 degrees in a rectangle of width w and height h, y runs from -h to
  // 0, so the origin is the rectangle's bottom left corner.
  const PointD corners[4] = {{0, 0}, g.Along({0, 0}, length, 0), g.Along({0, 0}, 0, depth),
                             g.Along({0, 0}, length, depth)};
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (const PointD& p : corners) {
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  const PointD origin{r.Left + (r.Width() - (maxX - minX)) / 2 - minX, r.Top + (r.Height() - (maxY - minY)) / 2 - minY};

  // Negative when the text is taller than the box; bottom and centre alignment then move its start
  // out past the box's near edge.
  const double free = depth - textHeight;
  const double shift = !rightAngle ? 0 : vAlign == vaBottom ? free : vAlign == vaCenter ? free / 2 : 0;
  const PointD start = g.Along(origin, 0, shift);

  for (size_t i = 0; i < FLines.size(); ++i) {
    const int flags = FLines[i].Flags;
    TvqxHAlign align = hAlign;
    // The last line of a paragraph is not stretched; it goes to the side where reading starts.
    if (align == haBlock && (flags & kParaLastLine)) align = FRTLReading ? haRight : haLeft;
    // Tests `hAlign`, not the adjusted `align`, so a justified paragraph of one line keeps its
    // indent in right-to-left reading too. The length shrinks by the same gap, which leaves the
    // far edge in place.
    const double gap = (flags & kParaFirstLine) && (hAlign == haLeft || hAlign == haBlock) ? indent : 0;
    const PointD lineOrigin = g.Along(start, gap, static_cast<double>(i) * pitch);
    DrawTextLine(canvas, g, i, lineOrigin, length - gap, align);
  }

  if (underlines != ulmNone && FRotation == 0) DrawUnderlines(canvas, start, pitch, vAlign, underlines);
}

TvqxDrawText& vqxDrawText() {
  // Created on the first call, and the language makes that initialisation thread-safe. Later use
  // is shared, so callers hold Lock across a whole sequence of calls.
  static TvqxDrawText instance;
  return instance;
}

}  // namespace vqx
