/*
 * Checks how TvqxDrawText wraps, measures, splits and draws text. The fixture holds the layout
 * lock for the whole test; Layout sets font, options, gaps and box before the text, and DrawText
 * then puts the resulting lines on a canvas that records them. Breaks are measured at 600 pixels
 * per inch while boxes are in units of 1/96 inch, so the factor 600 / 96 = 6.25 turns one into the
 * other throughout. Expected positions come from the measured widths and line heights, not from
 * fixed font numbers.
 */
#include "text/vqxDrawText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>

#include "base/vqxUtf8.h"
#include "platform/vqxFontMetrics.h"
#include "platform/vqxRecordingCanvas.h"

using namespace vqx;

namespace {

constexpr const char* kParagraph =
    "Every text object measures, wraps and draws its text through one layout, so that lines break at "
    "the same words on the screen, on the printer and in a file.";

// Settings that a test varies; the defaults wrap at spaces, read tags and add no gaps or spacing.
struct Options {
  bool WordWrap = true;
  bool Tags = true;
  bool WordBreak = false;
  int Rotation = 0;
  double Gap = 0, CharSpacing = 0, LineSpacing = 0;
};

// A printer's canvas at 600 pixels per inch that keeps what TextOut was given.
class PrinterCanvas final : public Canvas {
public:
  struct Text {
    double X, Y;
    std::string Text;
    std::vector<double> Advances;
    std::int32_t FontHeight;
  };
  std::vector<Text> Texts;

  // Fonts on this canvas take their pixel height from this resolution: 10 points are 10 * 600 / 72
  // = 83 pixels.
  PrinterCanvas() { SetFontResolution(600); }
  CanvasKind Kind() const noexcept override { return CanvasKind::Printer; }
  double PixelsPerInchX() const noexcept override { return 600; }
  double PixelsPerInchY() const noexcept override { return 600; }
  void TextOut(double x, double y, std::string_view text, const TextOutOptions& o) override {
    // Text and advances are copied, because both arrive as views that need not outlive the call.
    Texts.push_back({x, y, std::string(text), {o.Advances.begin(), o.Advances.end()}, Font().Height()});
  }
  void SetClipRect(const RectD&) override {}
  void IntersectClipRect(const RectD&) override {}
  void ResetClip() override {}
  void Translate(double, double) override {}
  void Scale(double, double) override {}
  void Rotate(double) override {}
  void Line(const PointD&, const PointD&) override {}
  void Polyline(std::span<const PointD>) override {}
  void Polygon(std::span<const PointD>) override {}
  void Rectangle(const RectD&) override {}
  void RoundRect(const RectD&, double, double) override {}
  void Ellipse(const RectD&) override {}
  void Arc(const RectD&, double, double) override {}
  void Pie(const RectD&, double, double) override {}
  void FillRect(const RectD&) override {}
  void StretchDraw(const RectD&, const Picture&, const PictureDrawOptions&) override {}

protected:
  void SaveDevice() override {}
  void RestoreDevice() override {}
};

class DrawTextTest : public ::testing::Test {
protected:
  // The lock is shared by all instances, so every SetUp needs its TearDown.
  void SetUp() override { FDraw.Lock(); }
  void TearDown() override { FDraw.Unlock(); }

  // Lays `lines` out in a box of `width` by `height` report units at scale `scale`.
  void Layout(std::vector<std::string> lines, double width, double height = 1000, const Options& o = {},
              double scale = 1) {
    FDraw.SetFont(FFont);
    FDraw.SetOptions(o.WordWrap, o.Tags, false, o.WordBreak, false, true, o.Rotation);
    FDraw.SetGaps(o.Gap, o.CharSpacing, o.LineSpacing);
    // The first rectangle is the box in report units, the second the same box on the device, moved
    // by (10, 20). With a width of 150 at scale 1 it runs from 10 to 160, the right edge that the
    // alignment tests expect.
    FDraw.SetDimensions(scale, scale, 1, RectD{0, 0, width, height},
                        RectD{10 * scale, 20 * scale, (10 + width) * scale, (20 + height) * scale});
    // The text goes in last, when everything that decides its breaks is set. A later SetText alone
    // lays out new text with the same settings.
    FDraw.SetText(lines);
  }

  // Copies the lines, so that they can be compared after the next layout has replaced them.
  std::vector<std::string> Lines() const {
    std::vector<std::string> r;
    for (size_t i = 0; i < FDraw.LineCount(); ++i) r.emplace_back(FDraw.Line(i));
    return r;
  }

  // The TextOut records of a drawing.
  static std::vector<RecordingCanvas::Command> Texts(const RecordingCanvas& c) {
    std::vector<RecordingCanvas::Command> r;
    for (size_t i = 0; i < c.Count(); ++i)
      if (c.At(i).Kind() == RecordKind::TextOut) r.push_back(c.At(i));
    return r;
  }
  static double Sum(std::span<const double> values) {
    double s = 0;
    for (double v : values) s += v;
    return s;
  }

  TFont FFont;  // Arial 10
  TvqxDrawText FDraw;
};

TEST_F(DrawTextTest, WrapsAtSpacesWithinTheWidth) {
  Layout({kParagraph}, 150);
  const auto lines = Lines();
  ASSERT_GT(lines.size(), 3u);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Line widths are in measuring pixels: 150 units allow 937.5.
    EXPECT_LE(FDraw.LineWidth(i), 150 * 6.25) << lines[i];
    EXPECT_NE(lines[i].front(), ' ');
    joined += (i ? " " : "") + lines[i];
  }
  // A break removes exactly one space.
  EXPECT_EQ(joined, kParagraph);
  // The next word would not have fitted.
  const std::string next = lines[1].substr(0, lines[1].find(' '));
  // The first line plus the next line's first word must break again, which shows that the first
  // line was filled as far as it could be.
  FDraw.SetText(std::vector<std::string>{lines[0] + " " + next});
  EXPECT_EQ(FDraw.LineCount(), 2u);
  EXPECT_EQ(FDraw.LineFlags(0), kParaFirstLine);
  EXPECT_EQ(FDraw.LineFlags(1), kParaLastLine);
}

TEST_F(DrawTextTest, ParagraphsEmptyLinesAndFlags) {
  // The narrow box makes the third paragraph wrap, so its first and last lines are different ones.
  Layout({"one", "", "two three four five six seven"}, 80);
  ASSERT_GE(FDraw.LineCount(), 4u);
  EXPECT_EQ(FDraw.Line(1), " ");  // an empty line counts as a space
  EXPECT_EQ(FDraw.LineFlags(0), kParaFirstLine | kParaLastLine);
  EXPECT_EQ(FDraw.LineFlags(2), kParaFirstLine);
  EXPECT_EQ(FDraw.LineFlags(FDraw.LineCount() - 1), kParaLastLine);
  FDraw.SetParaBreaks(true, true);
  EXPECT_EQ(FDraw.LineFlags(0), kParaLastLine);
  EXPECT_EQ(FDraw.LineFlags(FDraw.LineCount() - 1), 0);
  // Wrapped lines are joined again by their spaces, and each paragraph ends with CR LF. The empty
  // one comes back as the space that stands for it.
  EXPECT_EQ(FDraw.GetInBoundsText(), "one\r\n \r\ntwo three four five six seven\r\n");
}

TEST_F(DrawTextTest, LinesWithoutBreakOpportunity) {
  const std::string word = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // With no space to break at, the word is cut between characters, and no hyphen is added, as the
  // joined lines show.
  Layout({word}, 60);
  std::string joined;
  for (size_t i = 0; i < FDraw.LineCount(); ++i) {
    joined += FDraw.Line(i);
    EXPECT_LE(FDraw.LineWidth(i), 60 * 6.25);
  }
  EXPECT_GT(FDraw.LineCount(), 4u);
  EXPECT_EQ(joined, word);
  // A character wider than the line stands alone on its line.
  Layout({"WWW"}, 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"W", "W", "W"}));
  // Spaces inside <nowrap> are no break points.
  Layout({"aa <nowrap>bb cc dd ee</nowrap>"}, 45);
  // The break falls on the last space before the protected run, although the run itself is too
  // wide for the line.
  EXPECT_EQ(FDraw.Line(0), "aa");
  // Without wrapping a paragraph is one line.
  Layout({kParagraph}, 50, 1000, Options{.WordWrap = false});
  EXPECT_EQ(FDraw.LineCount(), 1u);
}

TEST_F(DrawTextTest, WordBreakHyphenatesRussianWords) {
  Options o;
  o.WordBreak = true;
  // A line is over 10 units high, so a box of 14 cannot hold two, and the text is cut inside a
  // word.
  Layout({"Молоко молоко молоко"}, 90, 14, o);
  ASSERT_GE(FDraw.LineCount(), 2u);
  const std::string first(FDraw.Line(0));
  EXPECT_EQ(first.back(), '-') << first;
  bool paraBreak = false;
  // Takes the lines that do not fit out of the layout and returns their source text. It has to run
  // before GetInBoundsText, which returns whatever is still there.
  const std::string rest = FDraw.GetOutBoundsText(paraBreak);
  EXPECT_TRUE(paraBreak);
  // The part that stays ends with the hyphen; the two parts hold the whole word.
  const std::string stays = FDraw.GetInBoundsText();
  EXPECT_EQ(stays.back(), '-');
  // The hyphen belongs to the drawn line only, so it is removed before the parts are joined.
  EXPECT_EQ(stays.substr(0, stays.size() - 1) + rest, "Молоко молоко молоко\r\n");
  // Latin words never break inside.
  Layout({"Extraordinary extraordinary"}, 120, 1000, o);
  EXPECT_EQ(FDraw.Line(0), "Extraordinary");
}

TEST_F(DrawTextTest, HeightsWidthsAndUnusedSpace) {
  Layout({"one", "two", "three"}, 200);
  // Height of one line in report units, the measure for the boxes below.
  const double line = FDraw.MeasuringLineHeight() / 6.25;
  EXPECT_GT(line, 10);
  EXPECT_NEAR(FDraw.CalcHeight(), 3 * line, 1e-9);
  // "three" is the widest of the lines and decides the width.
  EXPECT_NEAR(FDraw.CalcWidth(), FDraw.LineWidth(2) / 6.25, 1e-9);
  EXPECT_NEAR(FDraw.LineWidth(2) / 6.25,
              GetFontMetrics().TextWidth([] {
                TFont f;
                // 10 points at the measuring resolution, as a negative height.
                f.SetHeight(-83);
                return f;
              }(), "three") / 6.25,
              1e-9);

  // An exact fit leaves "almost nothing", never 0, which means that no line fits.
  Layout({"one"}, 200, 3 * line - 1);
  EXPECT_DOUBLE_EQ(FDraw.UnusedSpace(), 0.0001);
  Layout({"one"}, 200, 3.5 * line - 1);
  EXPECT_NEAR(FDraw.UnusedSpace(), 0.5 * line, 1e-9);
  Layout({"one"}, 200, 0.5 * line);
  EXPECT_EQ(FDraw.UnusedSpace(), 0);

  // Line spacing and paragraph gap.
  Options o;
  o.LineSpacing = 2;
  o.Gap = 20;
  Layout({"one two"}, 200, 1000, o);
  // The spacing is added for a single line too, and the gap widens the text by its full 20 units.
  EXPECT_NEAR(FDraw.CalcHeight(), line + 2, 1e-9);
  EXPECT_NEAR(FDraw.CalcWidth(), FDraw.LineWidth(0) / 6.25 + 20, 1e-9);
}

TEST_F(DrawTextTest, SplitInsideABoldRedRunRestartsItsTags) {
  // A throwaway layout gives the line height, so that the boxes below can be sized in lines.
  const double line = [&] {
    Layout({"x"}, 100);
    return FDraw.MeasuringLineHeight() / 6.25;
  }();
  // One and a half lines of height keep just the first line, and the cut falls inside the coloured
  // bold run.
  Layout({"Start <font color=red><b>bold red words that go on and on</b></font> end", "next"}, 100, line * 1.5);
  ASSERT_GT(FDraw.LineCount(), 2u);
  const std::string firstLine(FDraw.Line(0));
  bool paraBreak = false;
  const std::string rest = FDraw.GetOutBoundsText(paraBreak);
  EXPECT_TRUE(paraBreak);
  // The lines handed out have left the layout.
  EXPECT_EQ(FDraw.LineCount(), 1u);
  // The open tags are written anew from the look of the first character moved on, hence the colour
  // as a number instead of the source's "red". The closing tags after it are the source's own.
  EXPECT_EQ(rest.rfind("<font color=\"#FF0000\"><b>", 0), 0u) << rest;
  EXPECT_NE(rest.find("</b></font> end\r\nnext\r\n"), std::string::npos);
  // What stays is the source of the first line.
  EXPECT_EQ(FDraw.GetInBoundsText().rfind("Start <font color=red><b>bold", 0), 0u);

  // The continued text lays out with the same look at its start.
  Layout({rest.substr(0, rest.find("\r\n"))}, 100);
  EXPECT_TRUE(FDraw.LineTags(0)[0].Style.Contains(fsBold));
  EXPECT_EQ(FDraw.LineTags(0)[0].Color, clRed);

  // A cut between paragraphs is no paragraph break; nothing is cut when all fits.
  Layout({"a", "b", "c"}, 100, line * 2);
  EXPECT_EQ(FDraw.GetOutBoundsText(paraBreak), "c\r\n");
  EXPECT_FALSE(paraBreak);
  EXPECT_EQ(FDraw.GetInBoundsText(), "a\r\nb\r\n");
  // A second call finds nothing more to move, since the first removed "c".
  EXPECT_EQ(FDraw.GetOutBoundsText(paraBreak), "");
  // No line fits: everything moves on.
  Layout({"<i>a</i> b"}, 100, line * 0.3);
  EXPECT_EQ(FDraw.GetOutBoundsText(paraBreak), "<i>a</i> b\r\n");
  EXPECT_FALSE(paraBreak);
  EXPECT_EQ(FDraw.GetInBoundsText(), "");
  EXPECT_EQ(FDraw.LineCount(), 0u);
}

TEST_F(DrawTextTest, CountsCodePointsOutsideTheBasicPlane) {
  const double line = [&] {
    Layout({"x"}, 100);
    return FDraw.MeasuringLineHeight() / 6.25;
  }();
  const std::string smile = "\xF0\x9F\x98\x80";
  // In a box 1 unit wide each character gets a line of its own, and the height holds one of them.
  // The character takes four bytes, or two UTF-16 units, so a cut counted in either would land
  // inside it or at the wrong place.
  Layout({smile + smile + " <b>ab</b> " + smile + " cd", "é"}, 1, line);
  bool paraBreak = false;
  const std::string rest = FDraw.GetOutBoundsText(paraBreak);
  // The first line is the first character; the rest starts cleanly at the second.
  EXPECT_EQ(FDraw.GetInBoundsText(), smile);
  EXPECT_EQ(rest, smile + " <b>ab</b> " + smile + " cd\r\né\r\n");
}

TEST_F(DrawTextTest, SameBreaksAndProportionalAdvancesAtAnyScale) {
  // The second canvas has 600 pixels per inch, which is 6.25 times the screen's 96 and matches the
  // scale of the second layout.
  RecordingCanvas screen, printer(0, 0, 600);
  Layout({kParagraph}, 150, 1000, {}, 1);
  const auto lines = Lines();
  FDraw.DrawText(screen, haLeft, vaTop);
  Layout({kParagraph}, 150, 1000, {}, 6.25);
  EXPECT_EQ(Lines(), lines);
  FDraw.DrawText(printer, haLeft, vaTop);
  const auto a = Texts(screen), b = Texts(printer);
  ASSERT_EQ(a.size(), lines.size());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Text(), lines[i]);
    EXPECT_EQ(a[i].Text(), b[i].Text());
    // One advance for each code point, not for each byte.
    ASSERT_EQ(a[i].Advances().size(), utf8::Length(lines[i]));
    ASSERT_EQ(a[i].Advances().size(), b[i].Advances().size());
    for (size_t k = 0; k < a[i].Advances().size(); ++k)
      EXPECT_NEAR(b[i].Advances()[k], a[i].Advances()[k] * 6.25, 1e-9);
    // The first two values are the x and y of the text; both include the box's offset, so they
    // scale by the same factor.
    EXPECT_NEAR(b[i].Values()[0], a[i].Values()[0] * 6.25, 1e-9);
    EXPECT_NEAR(b[i].Values()[1], a[i].Values()[1] * 6.25, 1e-9);
    // The font follows the device: 10 points at 96 and at 600 pixels per inch.
    EXPECT_EQ(a[i].Font().Height(), -13);
    EXPECT_EQ(b[i].Font().Height(), -83);
  }
  // Lines stand one measured line apart.
  EXPECT_NEAR(a[1].Values()[1] - a[0].Values()[1], FDraw.MeasuringLineHeight() / 6.25, 1e-9);
}

TEST_F(DrawTextTest, PrinterDrawsTheMeasuredLayoutAtItsResolution) {
  RecordingCanvas screen;
  Layout({kParagraph}, 150);
  FDraw.DrawText(screen, haBlock, vaTop);
  // The printer gets its scale from its resolution and the print scale.
  PrinterCanvas printer;
  // Only the dimensions change; the breaks of the layout above stay. The print scale halves the
  // output: 150 * 6.25 * 0.5 = 468.75 pixels of width.
  FDraw.SetDimensions(6.25, 6.25, 0.5, RectD{0, 0, 150, 1000}, RectD{0, 0, 468.75, 6250});
  FDraw.DrawText(printer, haBlock, vaTop);
  const auto a = Texts(screen);
  ASSERT_EQ(a.size(), printer.Texts.size());
  for (size_t i = 0; i < a.size(); ++i) {
    const auto& p = printer.Texts[i];
    EXPECT_EQ(p.Text, a[i].Text());
    EXPECT_EQ(p.FontHeight, -42);  // 10 points at 600 pixels per inch, halved
    ASSERT_EQ(p.Advances.size(), a[i].Advances().size());
    // Justified across the printer's rectangle, with the characters in the measured places.
    if (!(FDraw.LineFlags(i) & kParaLastLine)) {
      EXPECT_NEAR(Sum(p.Advances), 468.75, 1e-9);
    }
    // Printer pixels for each measuring pixel: the printer's resolution times the print scale,
    // over the measuring resolution, here 0.5. A screen advance times 6.25 is back in measuring
    // pixels, and k takes it to the printer.
    const double k = 600 * 0.5 / 600;
    EXPECT_NEAR(p.Advances[0], a[i].Advances()[0] * 6.25 * k, 1e-9);
    EXPECT_NEAR(p.Y, i * FDraw.MeasuringLineHeight() * k, 1e-9);
  }
}

TEST_F(DrawTextTest, AlignmentsAndJustifiedLinesEndAtTheRightEdge) {
  RecordingCanvas c;
  Layout({kParagraph, "short line"}, 150);
  FDraw.DrawText(c, haBlock, vaTop);
  const auto t = Texts(c);
  ASSERT_EQ(t.size(), FDraw.LineCount());
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_DOUBLE_EQ(t[i].Values()[0], 10) << i;
    // Advances include the stretching, so their sum is the drawn width. Only lines that do not end
    // a paragraph reach the right edge at 10 + 150.
    const double end = t[i].Values()[0] + Sum(t[i].Advances());
    if (FDraw.LineFlags(i) & kParaLastLine)  // not stretched
      EXPECT_NEAR(Sum(t[i].Advances()), FDraw.LineWidth(i) / 6.25, 1e-9);
    else
      EXPECT_NEAR(end, 160, 1e-9) << t[i].Text();
  }

  // A paragraph continued on the next page justifies its last visible line.
  c.Clear();
  Layout({"short line"}, 150);
  // The second argument says that the paragraph goes on elsewhere, which takes the last-line flag
  // from this line and lets it stretch.
  FDraw.SetParaBreaks(false, true);
  FDraw.DrawText(c, haBlock, vaTop);
  ASSERT_EQ(Texts(c).size(), 1u);
  EXPECT_NEAR(10 + Sum(Texts(c)[0].Advances()), 160, 1e-9);

  // Right and centre; bottom and centre.
  c.Clear();
  // Without this the line would still count as continued.
  FDraw.SetParaBreaks(false, false);
  FDraw.DrawText(c, haRight, vaBottom);
  auto r = Texts(c)[0];
  const double width = Sum(r.Advances());
  EXPECT_NEAR(r.Values()[0] + width, 160, 1e-9);
  const double pitch = FDraw.MeasuringLineHeight() / 6.25;
  // The single line ends at the bottom of the box, 1020, so its top is one line height above.
  EXPECT_NEAR(r.Values()[1], 20 + 1000 - pitch, 1e-9);
  c.Clear();
  FDraw.DrawText(c, haCenter, vaCenter);
  r = Texts(c)[0];
  // The space left of the text equals the space right of it.
  EXPECT_NEAR(r.Values()[0] - 10, 160 - (r.Values()[0] + width), 1e-9);
  EXPECT_NEAR(r.Values()[1], 20 + (1000 - pitch) / 2, 1e-9);
}

TEST_F(DrawTextTest, DrawsRunsWithTheirAttributes) {
  RecordingCanvas c;
  // A font unlike the drawn one shows both that the text uses its own and that the canvas gets
  // this one back.
  c.Font().SetName("Courier New");
  Layout({"a<b>b</b><font color=\"#00FF00\">c</font>H<sub>2</sub><X>"}, 300);
  // Doubles the scale after the layout and puts the box at the origin.
  FDraw.SetDimensions(2, 2, 1, RectD{0, 0, 300, 100}, RectD{0, 0, 600, 200});
  FDraw.DrawText(c, haLeft, vaTop);
  const auto t = Texts(c);
  EXPECT_EQ(c.Font().Name(), "Courier New");  // the canvas keeps its font
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0].Text(), "a");
  EXPECT_EQ(t[0].Font().Name(), "Arial");
  EXPECT_EQ(t[1].Text(), "b");
  EXPECT_TRUE(t[1].Font().Style().Contains(fsBold));
  EXPECT_FALSE(t[2].Font().Style().Contains(fsBold));
  EXPECT_EQ(t[2].Font().Color(), clLime);
  EXPECT_EQ(t[3].Text(), "H");
  EXPECT_EQ(t[4].Text(), "2");
  // 10 / 1.5 gives 7 points, and 7 * 96 / 72 * 2 = 18.67 pixels, rounded to 19. The shift below is
  // 7 * 2 = 14.
  EXPECT_EQ(t[4].Font().Height(), -19);  // 7 points at scale 2
  EXPECT_DOUBLE_EQ(t[4].Values()[1], t[3].Values()[1] + 14);  // subscript: down by its size
  EXPECT_EQ(t[5].Text(), "<X>");
  // Each run starts where the one before ends.
  for (size_t i = 1; i < t.size(); ++i)
    EXPECT_NEAR(t[i].Values()[0], t[i - 1].Values()[0] + Sum(t[i - 1].Advances()), 1e-9);

  // Not WYSIWYG: the device font's own advances.
  c.Clear();
  // The sixth option is now off, so advances no longer come from the 600 pixel measurement but
  // from the font that the canvas was given.
  FDraw.SetOptions(true, true, false, false, false, false, 0);
  FDraw.DrawText(c, haLeft, vaTop);
  const auto own = Texts(c);
  ASSERT_EQ(own.size(), 6u);
  std::vector<double> expected;
  GetFontMetrics().Advances(own[0].Font(), own[0].Text(), expected);
  ASSERT_EQ(own[0].Advances().size(), 1u);
  EXPECT_DOUBLE_EQ(own[0].Advances()[0], expected[0]);

  // Mono drawing and clipping.
  c.Clear();
  FDraw.SetUseMonoFont(true);
  FDraw.SetOptions(true, true, false, false, true, true, 0);
  FDraw.DrawText(c, haLeft, vaTop);
  FDraw.SetUseMonoFont(false);
  // The third run was lime before; mono drawing overrides the colour from its tag.
  EXPECT_EQ(Texts(c)[2].Font().Color(), clBlack);
  EXPECT_TRUE(Texts(c)[0].ClipToRect());
}

TEST_F(DrawTextTest, RotatedTextStaysInItsRectangle) {
  struct Case {
    int Rotation;
    // Angles turn anticlockwise. At 90 degrees text starts bottom left and runs up, with later
    // lines to the right; at 180 it starts bottom right and runs left, with later lines above; at
    // 270 it starts top right and runs down, with later lines to the left.
    PointD Start;  // of the first line, in the scaled rectangle (10, 20)-(110, 320)
  };
  const Case cases[] = {{90, {10, 320}}, {180, {110, 320}}, {270, {110, 20}}};
  for (const Case& k : cases) {
    Options o;
    o.Rotation = k.Rotation;
    // Turned by 90 or 270 degrees the lines run along the height.
    Layout({kParagraph}, 100, 300, o);
    // The side of the box that the lines run along limits their width.
    const double length = k.Rotation == 180 ? 100 : 300;
    for (size_t i = 0; i < FDraw.LineCount(); ++i) EXPECT_LE(FDraw.LineWidth(i), length * 6.25);
    RecordingCanvas c;
    FDraw.DrawText(c, haLeft, vaTop);
    const auto t = Texts(c);
    ASSERT_EQ(t.size(), FDraw.LineCount());
    EXPECT_NEAR(t[0].Values()[0], k.Start.X, 1e-9) << k.Rotation;
    EXPECT_NEAR(t[0].Values()[1], k.Start.Y, 1e-9) << k.Rotation;
    const double a = k.Rotation * 3.14159265358979323846 / 180;
    const double line = FDraw.MeasuringLineHeight() / 6.25;
    for (const auto& cmd : t) {
      // The font's orientation counts tenths of a degree.
      EXPECT_EQ(cmd.Font().Orientation(), k.Rotation * 10);
      // The corners of the turned text cell.
      const double w = Sum(cmd.Advances()), x = cmd.Values()[0], y = cmd.Values()[1];
      // With y growing downwards, a step of w along the line is (w cos a, -w sin a) and a step of
      // one line height across it is (line sin a, line cos a). At 90 degrees these are straight up
      // and straight right.
      const PointD corners[] = {{x, y},
                                {x + w * std::cos(a), y - w * std::sin(a)},
                                {x + line * std::sin(a), y + line * std::cos(a)},
                                {x + w * std::cos(a) + line * std::sin(a), y - w * std::sin(a) + line * std::cos(a)}};
      for (const PointD& p : corners) {
        EXPECT_GE(p.X, 10 - 1e-6) << k.Rotation << " " << cmd.Text();
        EXPECT_LE(p.X, 110 + 1e-6) << k.Rotation << " " << cmd.Text();
        EXPECT_GE(p.Y, 20 - 1e-6) << k.Rotation << " " << cmd.Text();
        EXPECT_LE(p.Y, 320 + 1e-6) << k.Rotation << " " << cmd.Text();
      }
    }
  }
}

TEST_F(DrawTextTest, TextAtOtherAnglesIsCentredInItsRectangle) {
  Options o;
  o.Rotation = 45;
  // The box covers (10, 20) to (210, 220), whose centre is (110, 120).
  Layout({"turned", "text"}, 200, 200, o);
  RecordingCanvas c;
  FDraw.DrawText(c, haLeft, vaTop);
  const auto t = Texts(c);
  ASSERT_EQ(t.size(), 2u);
  const double a = 3.14159265358979323846 / 4, line = FDraw.MeasuringLineHeight() / 6.25;
  // The bounds of both turned cells: centred on the rectangle's centre (110, 120).
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const auto& cmd : t) {
    EXPECT_EQ(cmd.Font().Orientation(), 450);
    const double x = cmd.Values()[0], y = cmd.Values()[1];
    // Both lines start at the same edge of the text block, so the wider one gives the width of the
    // block that is centred.
    const double w = std::max(FDraw.LineWidth(0), FDraw.LineWidth(1)) / 6.25;
    for (const PointD& p : {PointD{x, y}, PointD{x + w * std::cos(a), y - w * std::sin(a)},
                            PointD{x + line * std::sin(a), y + line * std::cos(a)},
                            PointD{x + w * std::cos(a) + line * std::sin(a), y - w * std::sin(a) + line * std::cos(a)}}) {
      minX = std::min(minX, p.X);
      maxX = std::max(maxX, p.X);
      minY = std::min(minY, p.Y);
      maxY = std::max(maxY, p.Y);
    }
  }
  EXPECT_NEAR((minX + maxX) / 2, 110, 1e-6);
  EXPECT_NEAR((minY + maxY) / 2, 120, 1e-6);
  // The second line stands one line further along the turned vertical.
  EXPECT_NEAR(t[1].Values()[0] - t[0].Values()[0], line * std::sin(a), 1e-9);
  EXPECT_NEAR(t[1].Values()[1] - t[0].Values()[1], line * std::cos(a), 1e-9);
}

TEST_F(DrawTextTest, Underlines) {
  RecordingCanvas c;
  Layout({"one", "", "two"}, 100, 100);
  const double pitch = FDraw.MeasuringLineHeight() / 6.25;
  // Draws afresh in the given mode and returns the height of each rule, checking that it spans the
  // box from 10 to 110.
  auto rules = [&](TvqxUnderlinesTextMode mode, TvqxVAlign v) {
    c.Clear();
    FDraw.DrawText(c, haLeft, v, mode);
    std::vector<double> ys;
    for (size_t i = 0; i < c.Count(); ++i)
      if (c.At(i).Kind() == RecordKind::Line) {
        const auto p = c.At(i).Points();
        EXPECT_EQ(p[0].X, 10);
        EXPECT_EQ(p[1].X, 110);
        ys.push_back(p[0].Y);
      }
    return ys;
  };
  EXPECT_TRUE(rules(ulmNone, vaTop).empty());
  const auto text = rules(ulmUnderlinesText, vaTop);
  ASSERT_EQ(text.size(), 2u);
  // A rule lies at the bottom of its line. The empty second line gets none, so the next is three
  // line heights down.
  EXPECT_NEAR(text[0], 20 + pitch, 1e-9);
  EXPECT_NEAR(text[1], 20 + 3 * pitch, 1e-9);
  EXPECT_EQ(rules(ulmUnderlinesTextAndEmptyLines, vaTop).size(), 3u);
  // Filled with rules at the line pitch below the text, inside the rectangle.
  const auto all = rules(ulmUnderlinesAll, vaTop);
  // Whole line pitches in the height of 100: with a pitch of 16 there would be 6 rules, the last
  // at 20 + 96 = 116, still above the bottom at 120.
  EXPECT_EQ(all.size(), static_cast<size_t>(std::floor(100 / pitch)));
  for (double y : all) EXPECT_LE(y, 120);
}

TEST_F(DrawTextTest, TheLockIsSharedByAllInstances) {
  // The fixture holds the lock through its own instance.
  TvqxDrawText other;
  EXPECT_EQ(&vqxDrawText(), &vqxDrawText());
  // The attempt is made on another thread, because trying a lock that the same thread already
  // holds would prove nothing. If it does succeed, it is released before that thread ends.
  auto tried = std::async(std::launch::async, [] {
    const bool got = TextLayoutLock().try_lock();
    if (got) TextLayoutLock().unlock();
    return got;
  });
  EXPECT_FALSE(tried.get());
}

}  // namespace
