/*
 * Checks the state a TFont keeps and the text measuring built on it. A font stores a pixel height
 * for its own resolution, and its point size is worked out from that, so the expected heights
 * follow from points * pixels per inch / 72 with a minus sign. Measuring goes through one service
 * shared by the whole process, which a test may replace but has to put back. Off the GUI thread it
 * is used while holding TextLayoutLock.
 */
#include <gtest/gtest.h>

#include <thread>

#include "base/vqxClassDef.h"
#include "platform/vqxFont.h"
#include "platform/vqxFontMetrics.h"
#include "platform/vqxQtCanvas.h"

using namespace vqx;

TEST(Font, NewFontIsArialSizeTenBlack) {
  TFont f;
  EXPECT_EQ(f.Name(), "Arial");
  // 10 * 96 / 72 = 13.33 is stored as 13; going back, 13 * 72 / 96 = 9.75 rounds to 10 again.
  EXPECT_EQ(f.Height(), -13);
  EXPECT_EQ(f.Size(), 10);
  EXPECT_EQ(f.Color(), clBlack);
  EXPECT_EQ(f.CharSet(), 1);
  EXPECT_TRUE(f.Style().Empty());
}

TEST(Font, ReflectedPropertiesInFileOrderWithTheirDefaults) {
  const ClassInfo& info = TFont::StaticClass();
  EXPECT_EQ(info.Name(), "TFont");
  const char* names[] = {"CharSet", "Color", "Height", "Name", "Orientation", "Pitch", "Quality", "Style", "Size"};
  ASSERT_EQ(info.Properties().size(), std::size(names));
  for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(info.Properties()[i].Name, names[i]);

  TFont f;
  const PropInfo* color = info.FindProperty("Color");
  EXPECT_EQ(color->TypeName(), "TColor");
  EXPECT_FALSE(color->IsDefault(f));  // black differs from the default colour, so it is written
  EXPECT_EQ(color->Default.ToInt(), 536870912);
  EXPECT_FALSE(info.FindProperty("Height")->HasDefault);
  EXPECT_TRUE(info.FindProperty("CharSet")->IsDefault(f));
  EXPECT_TRUE(info.FindProperty("Pitch")->IsDefault(f));
  // Size is derived from Height, so it is reflected but not written as a value of its own.
  EXPECT_FALSE(info.FindProperty("Size")->IsStored(f));

  // The set travels as a bit mask: 3 is the two lowest bits, bold and italic. 16 would be a fifth
  // bit, which stands for no style, and is refused.
  info.FindProperty("Style")->Set(f, Variant(3));
  EXPECT_TRUE(f.Style().Contains(fsBold));
  EXPECT_TRUE(f.Style().Contains(fsItalic));
  EXPECT_THROW(info.FindProperty("Style")->Set(f, Variant(16)), EConvertError);
  info.FindProperty("Pitch")->Set(f, Variant(2));
  EXPECT_EQ(f.Pitch(), fpFixed);
}

TEST(Font, SizeLivesInHeightAtNinetySixPixelsPerInch) {
  struct Case {
    int Size, Height;
  } cases[] = {{8, -11}, {9, -12}, {10, -13}, {11, -15}, {12, -16}, {14, -19}, {72, -96}};
  for (const Case& c : cases) {
    TFont f;
    f.SetSize(c.Size);
    EXPECT_EQ(f.Height(), c.Height) << c.Size;
    // The size has to survive the rounding of the height: 11 points are 14.67 pixels, stored as
    // 15, and 15 * 72 / 96 = 11.25 reads back as 11.
    EXPECT_EQ(f.Size(), c.Size) << c.Size;
  }
  TFont f;
  f.SetHeight(-14);  // 10.5 points: halves round away from zero
  EXPECT_EQ(f.Size(), 11);
  EXPECT_EQ(FontSizeToHeight(10, 600), -83);
}

TEST(Font, ChangesNotifyOnceAndOnlyOnRealChange) {
  TFont f;
  int calls = 0;
  f.SetOnChange([&] { ++calls; });
  // This is the name the font already has, so the handler must stay silent.
  f.SetName("Arial");
  EXPECT_EQ(calls, 0);
  f.SetName("Courier New");
  EXPECT_EQ(calls, 1);
  TFont other;
  other.SetSize(20);
  other.SetStyle({fsBold, fsUnderline});
  // Size and style both change here, yet the handler runs once for the whole assignment.
  f.Assign(other);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(f == other);
  TFont copy(f);  // the handler stays with its font
  copy.SetSize(30);
  EXPECT_EQ(calls, 2);
}

TEST(Font, AssignFromAnotherResolutionKeepsThePointSize) {
  TFont printer;
  printer.SetPixelsPerInch(600);
  printer.SetOnChange([] {});
  TFont report;
  report.SetSize(12);
  report.SetName("Times New Roman");
  printer.Assign(report);
  EXPECT_EQ(printer.PixelsPerInch(), 600);
  EXPECT_EQ(printer.Size(), 12);
  // The report font's height is -16 at 96 pixels per inch. Assign keeps the target's resolution
  // and works the height out anew: 12 * 600 / 72 = 100.
  EXPECT_EQ(printer.Height(), -100);
  EXPECT_EQ(printer.Name(), "Times New Roman");

  TFont copy = printer;  // a copy is complete
  EXPECT_EQ(copy.PixelsPerInch(), 600);
  EXPECT_EQ(copy.Height(), -100);
  TFont same;
  same.Assign(report);
  EXPECT_EQ(same.Height(), report.Height());
}

TEST(FontMetrics, ArialMapsExplicitlyToItsMetricTwin) {
  EXPECT_EQ(MapFontFamily("Arial"), "Liberation Sans");
  EXPECT_EQ(MapFontFamily("times new roman"), "Liberation Serif");
  EXPECT_EQ(MapFontFamily("Courier New"), "Liberation Mono");
  // A family without a twin comes back under its own name.
  EXPECT_EQ(MapFontFamily("DejaVu Sans"), "DejaVu Sans");
}

TEST(FontMetrics, HelloInArialTenHasTheMetricTwinsWidth) {
  TFont f;
  // Advance widths of H, e, l, l, o in the metric-compatible design: 1479 + 1139 + 455 +
  // 455 + 1139 units of 2048 per em, at 13 pixels per em.
  const double expected = (1479 + 1139 + 455 + 455 + 1139) * 13.0 / 2048;
  // The units add up to 4667, which makes about 29.6 pixels; the tolerance leaves room for
  // rounding in the font engine.
  EXPECT_NEAR(GetFontMetrics().TextWidth(f, "Hello"), expected, 1.0);
}

TEST(FontMetrics, AdvancesCountCodePointsAndAddUpToTheWidth) {
  TFont f;
  std::vector<double> adv;
  GetFontMetrics().Advances(f, "Grüße €1", adv);
  // The text has 8 characters but 12 bytes in UTF-8: two each for ü and ß and three for the euro
  // sign.
  ASSERT_EQ(adv.size(), 8u);
  double sum = 0;
  for (double a : adv) sum += a;
  EXPECT_NEAR(sum, GetFontMetrics().TextWidth(f, "Grüße €1"), 1e-9);
  // The vector still holds the eight earlier values, so an empty text has to clear it.
  GetFontMetrics().Advances(f, "", adv);
  EXPECT_TRUE(adv.empty());
}

TEST(FontMetrics, MeasuresScaleWithHeightAndStyle) {
  TFont f;
  FontMetrics& m = GetFontMetrics();
  const FontMeasures small = m.Measures(f);
  EXPECT_NEAR(small.Height, small.Ascent + small.Descent, 1e-9);
  EXPECT_GT(small.Height, 13);  // the cell is taller than the character height
  f.SetHeight(-83);             // the layout's 600 pixels per inch
  EXPECT_NEAR(m.TextWidth(f, "Hello"), (1479 + 1139 + 455 + 455 + 1139) * 83.0 / 2048, 1.0);

  // A positive height is the cell height.
  TFont cell;
  // The measured cell height, rounded to whole pixels, goes back in as a positive height and must
  // give the same cell to within a pixel.
  cell.SetHeight(static_cast<int>(small.Height + 0.5));
  EXPECT_NEAR(m.Measures(cell).Height, small.Height, 1.0);

  TFont bold;
  bold.SetStyle({fsBold});
  EXPECT_GT(m.TextWidth(bold, "Hello"), m.TextWidth(TFont(), "Hello"));

  TFont mono;
  mono.SetName("Courier New");
  EXPECT_NEAR(m.TextWidth(mono, "iiii"), m.TextWidth(mono, "WWWW"), 1e-9);
}

TEST(FontMetrics, MeasuresOffTheGuiThreadUnderTheLock) {
  const double onGui = GetFontMetrics().TextWidth(TFont(), "Hello world");
  double widths[2] = {0, 0};
  std::vector<std::thread> threads;
  for (double& w : widths)
    threads.emplace_back([&w] {
      for (int i = 0; i < 50; ++i) {
        // The lock is released after each round, so the two workers can alternate while they
        // measure at heights from -13 to -17.
        std::lock_guard lock(TextLayoutLock());
        TFont f;
        f.SetHeight(-13 - i % 5);
        w = GetFontMetrics().TextWidth(f, "Hello world");
      }
      std::lock_guard lock(TextLayoutLock());
      // The last measurement uses the default font again, which makes it comparable with onGui.
      // Each worker writes only its own slot, and the slots are read after the joins.
      w = GetFontMetrics().TextWidth(TFont(), "Hello world");
    });
  // Meanwhile the GUI thread paints with the same fonts without the layout lock.
  auto canvas = QtCanvas::CreateImage(200, 50);
  for (int i = 0; i < 50; ++i) canvas->TextOut(0, 0, "Hello world");
  for (auto& t : threads) t.join();
  EXPECT_DOUBLE_EQ(widths[0], onGui);
  EXPECT_DOUBLE_EQ(widths[1], onGui);
}

namespace {
// Counts five pixels for each byte without touching a font, so "abc" measures exactly 15.
class FixedMetrics final : public FontMetrics {
public:
  FontMeasures Measures(const TFont&) override { return {8, 2, 10, 0, 5}; }
  double TextWidth(const TFont&, std::string_view text) override { return 5.0 * text.size(); }
  void Advances(const TFont&, std::string_view text, std::vector<double>& a) override { a.assign(text.size(), 5); }
};
}  // namespace

TEST(FontMetrics, AFakeServiceCanStandIn) {
  FixedMetrics fake;
  SetFontMetrics(&fake);
  EXPECT_EQ(GetFontMetrics().TextWidth(TFont(), "abc"), 15);
  // Passing null brings the built-in service back. It has to happen before fake goes out of scope,
  // since later tests measure through the same service.
  SetFontMetrics(nullptr);
  EXPECT_NE(GetFontMetrics().TextWidth(TFont(), "abc"), 15);
}
