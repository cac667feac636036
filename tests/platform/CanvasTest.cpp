/*
 * Draws through QtCanvas onto small in-memory images and reads single pixels back to pin down
 * where fills, outlines, lines, text and pictures land. Each test makes its own canvas; pen,
 * brush, font and clip settings carry over between the statements of a test, so their order
 * matters. The helpers build a white canvas, encode a four-colour picture and scan rectangles for
 * a colour or for dark ink. The last test writes a PDF into the temporary directory and looks at
 * the file's bytes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>

#include "base/vqxStream.h"
#include "platform/vqxPicture.h"
#include "platform/vqxQtCanvas.h"

using namespace vqx;

namespace {

std::unique_ptr<QtCanvas> White(int w = 100, int h = 100) { return QtCanvas::CreateImage(w, h, clWhite); }

// A 2 x 2 picture: red, green / blue, white.
Picture Quadrants() {
  QImage img(2, 2, QImage::Format_RGB32);
  img.setPixelColor(0, 0, Qt::red);
  // Qt::green has full intensity, so it reads back as clLime and not as the darker clGreen.
  img.setPixelColor(1, 0, Qt::green);
  img.setPixelColor(0, 1, Qt::blue);
  img.setPixelColor(1, 1, Qt::white);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  // PNG is lossless, so the four colours survive the encoding exactly.
  img.save(&buf, "PNG");
  Picture p;
  p.LoadFromBytes(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  return p;
}

// The right and bottom edges are excluded: y0 = 50 with y1 = 51 scans the single row 50.
bool AnyPixel(const QtCanvas& c, int x0, int y0, int x1, int y1, TColor color) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (c.PixelAt(x, y) == color) return true;
  return false;
}

bool AnyDark(const QtCanvas& c, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const TColor p = c.PixelAt(x, y);
      // Pixels outside the image read as clNone and are skipped before their channels are taken
      // apart. Blue is not looked at, so pure blue counts as dark too.
      if (p != clNone && GetRValue(p) < 128 && GetGValue(p) < 128) return true;
    }
  return false;
}

}  // namespace

TEST(QtCanvas, ImageHasItsSizeResolutionAndBackground) {
  auto c = QtCanvas::CreateImage(40, 30, clYellow, 300);
  EXPECT_EQ(c->Kind(), CanvasKind::Image);
  EXPECT_EQ(c->ImageWidth(), 40);
  EXPECT_NEAR(c->PixelsPerInchX(), 300, 0.5);
  EXPECT_EQ(c->PixelAt(39, 29), clYellow);
  EXPECT_EQ(c->PixelAt(40, 0), clNone);
  EXPECT_THROW(QtCanvas::CreateImage(0, 10), EVqxError);

  // Fonts on the canvas are meant for its resolution: the default is still 10 points, and
  // a report object's font keeps its size.
  EXPECT_EQ(c->Font().Size(), 10);
  // 10 points at 300 pixels per inch are 10 * 300 / 72 = 41.67 pixels, rounded to 42. The minus
  // sign marks a character height, a positive value a cell height.
  EXPECT_EQ(c->Font().Height(), -42);
  TFont report;
  report.SetSize(12);
  c->SetFont(report);
  // The report font held -16 at 96 pixels per inch. SetFont keeps the 12 points and not that
  // height: 12 * 300 / 72 = 50.
  EXPECT_EQ(c->Font().Height(), -50);
}

TEST(QtCanvas, RectanglesCoverLeftToRightMinusOne) {
  auto c = White();
  c->Pen().Color = clBlue;
  c->Brush().Color = clYellow;
  c->Rectangle({10, 10, 30, 30});
  // The one-pixel outline lies inside the rectangle: columns 10 and 29 are border, and column 30
  // is already outside.
  EXPECT_EQ(c->PixelAt(10, 10), clBlue);
  EXPECT_EQ(c->PixelAt(29, 20), clBlue);
  EXPECT_EQ(c->PixelAt(20, 29), clBlue);
  EXPECT_EQ(c->PixelAt(30, 20), clWhite);
  EXPECT_EQ(c->PixelAt(20, 20), clYellow);

  c->Pen().Style = psClear;  // without outline the fill reaches the same border
  c->Brush().Color = clRed;
  c->Rectangle({40, 10, 60, 30});
  EXPECT_EQ(c->PixelAt(40, 10), clRed);
  EXPECT_EQ(c->PixelAt(59, 29), clRed);
  EXPECT_EQ(c->PixelAt(60, 29), clWhite);

  c->Brush().Color = clLime;
  c->FillRect({70, 10, 80, 20});
  EXPECT_EQ(c->PixelAt(79, 19), clLime);
  EXPECT_EQ(c->PixelAt(80, 19), clWhite);
}

TEST(QtCanvas, FiguresFillInsideAndLeaveOutside) {
  auto c = White();
  c->Pen().Color = clBlack;
  c->Brush().Color = clRed;
  c->Ellipse({0, 0, 40, 40});
  EXPECT_EQ(c->PixelAt(20, 20), clRed);
  EXPECT_EQ(c->PixelAt(2, 2), clWhite);  // the corner lies outside the ellipse

  const PointD triangle[] = {{50, 40}, {90, 40}, {70, 0}};
  c->Brush().Color = clBlue;
  c->Polygon(triangle);
  EXPECT_EQ(c->PixelAt(70, 30), clBlue);
  // This point is inside the triangle's bounding box but left of its slanted edge, which has
  // reached x = 67.5 at y = 5.
  EXPECT_EQ(c->PixelAt(52, 5), clWhite);

  c->Brush().Color = clGreen;
  c->RoundRect({0, 50, 40, 90}, 20, 20);
  EXPECT_EQ(c->PixelAt(20, 70), clGreen);
  EXPECT_EQ(c->PixelAt(1, 51), clWhite);

  c->Brush().Color = clFuchsia;
  c->Pie({50, 50, 90, 90}, 0, 90);  // the upper right quarter
  // The centre is (70, 70), so this point lies up and to the right of it and the next one in the
  // opposite quarter.
  EXPECT_EQ(c->PixelAt(78, 60), clFuchsia);
  EXPECT_EQ(c->PixelAt(60, 80), clWhite);
}

TEST(QtCanvas, PenWidthStyleAndLines) {
  auto c = White();
  c->Pen().Color = clRed;
  c->Pen().Width = 5;
  c->Pen().Cap = pcFlat;
  c->MoveTo(10, 20);
  c->LineTo(90, 20);
  EXPECT_EQ(c->PenPos(), (PointD{90, 20}));
  // A width of 5 centred on row 20 covers rows 18 to 22.
  EXPECT_EQ(c->PixelAt(50, 18), clRed);
  EXPECT_EQ(c->PixelAt(50, 22), clRed);
  EXPECT_EQ(c->PixelAt(50, 24), clWhite);
  EXPECT_EQ(c->PixelAt(5, 20), clWhite);

  // Broken styles leave gaps along the line.
  c->Pen() = TPen{};
  c->Pen().Style = psDash;
  c->Line({0, 50}, {100, 50});
  EXPECT_TRUE(AnyPixel(*c, 0, 50, 100, 51, clBlack));
  EXPECT_TRUE(AnyPixel(*c, 0, 50, 100, 51, clWhite));

  c->Pen().Style = psAltDot;  // one pixel on, one off
  c->Line({0, 60}, {20, 60});
  // Only the difference between neighbours is checked, so the pattern may start with either
  // colour.
  EXPECT_NE(c->PixelAt(4, 60), c->PixelAt(5, 60));

  // Wide: round dots of the pen's width, two widths apart.
  c->Pen() = TPen{clBlack, 4, psAltDot};
  c->Line({60, 60}, {100, 60});
  // With a width of 4 the dots repeat every 8 pixels: centres at 60 and 68, each reaching about 2
  // pixels to either side, with 64 midway in the gap.
  EXPECT_EQ(c->PixelAt(60, 60), clBlack);
  EXPECT_EQ(c->PixelAt(64, 60), clWhite);
  EXPECT_EQ(c->PixelAt(68, 60), clBlack);
  EXPECT_EQ(c->PixelAt(68, 61), clBlack);

  const PointD zigzag[] = {{0, 70}, {50, 70}, {50, 90}};
  c->Pen() = TPen{};
  c->Pen().Color = clBlue;
  c->Polyline(zigzag);
  EXPECT_EQ(c->PixelAt(25, 70), clBlue);
  EXPECT_EQ(c->PixelAt(50, 80), clBlue);
}

TEST(QtCanvas, HatchBrushesLeaveTheGapsTransparent) {
  auto c = White();
  c->Pen().Style = psClear;
  c->Brush() = TBrush{clRed, bsHorizontal};
  c->FillRect({0, 0, 40, 40});
  EXPECT_TRUE(AnyPixel(*c, 20, 0, 21, 40, clRed));
  EXPECT_TRUE(AnyPixel(*c, 20, 0, 21, 40, clWhite));
  // Along one hatch line everything is painted.
  int redRow = -1;
  // Where the hatch starts is not assumed: column 20 is searched for the first painted row, and
  // that row is then checked from end to end.
  for (int y = 0; y < 40 && redRow < 0; ++y)
    if (c->PixelAt(20, y) == clRed) redRow = y;
  // With redRow still at -1 the scan below would look at a row outside the image and prove
  // nothing, so the test stops here.
  ASSERT_GE(redRow, 0);
  EXPECT_FALSE(AnyPixel(*c, 0, redRow, 40, redRow + 1, clWhite));

  // The brush colour is still red, so anything a clear brush painted would be found.
  c->Brush().Style = bsClear;
  c->FillRect({50, 0, 90, 40});
  EXPECT_FALSE(AnyPixel(*c, 50, 0, 90, 40, clRed));
}

TEST(QtCanvas, ClipAndTransformAreSavedAndRestored) {
  auto c = White();
  c->Pen().Style = psClear;
  c->Brush().Color = clRed;
  c->Save();
  // Both the clip and the brush colour change after Save, so that Restore has to bring both back.
  c->SetClipRect({10, 10, 20, 20});
  c->Brush().Color = clBlue;
  c->FillRect({0, 0, 100, 100});
  c->Restore();
  EXPECT_EQ(c->PixelAt(15, 15), clBlue);
  EXPECT_EQ(c->PixelAt(25, 15), clWhite);
  EXPECT_EQ(c->Brush().Color, clRed);  // the tools came back too

  c->Save();
  c->Translate(50, 50);
  c->Scale(2, 2);
  // The scale applies inside the translation: x lands at 50 + 2x, so the square covers 50 to 70 on
  // both axes.
  c->FillRect({0, 0, 10, 10});
  c->Restore();
  EXPECT_EQ(c->PixelAt(69, 69), clRed);
  EXPECT_EQ(c->PixelAt(71, 71), clWhite);

  c->Save();
  c->SetClipRect({0, 80, 100, 100});
  // The new rectangle narrows the clip to x 0 to 10 and y 80 to 100. If it replaced the clip
  // instead, (5, 70) would turn red.
  c->IntersectClipRect({0, 0, 10, 100});
  c->FillRect({0, 0, 100, 100});
  c->Restore();
  EXPECT_EQ(c->PixelAt(5, 90), clRed);
  EXPECT_EQ(c->PixelAt(15, 90), clWhite);
  EXPECT_EQ(c->PixelAt(5, 70), clWhite);
  c->Restore();  // unbalanced: nothing happens
}

TEST(QtCanvas, TheVisibleAreaIsTheClipWithinTheImageInCurrentCoordinates) {
  auto c = White(100, 80);
  RectD area;
  ASSERT_TRUE(c->VisibleArea(area));
  EXPECT_EQ(area, (RectD{0, 0, 100, 80}));
  c->Save();
  c->IntersectClipRect({10, 20, 200, 30});
  c->Translate(5, 5);
  c->Scale(2, 2);
  ASSERT_TRUE(c->VisibleArea(area));
  // The clip's right edge of 200 is first cut to the image's 100. Going back through the transform
  // is (v - 5) / 2: 10 becomes 2.5, 20 becomes 7.5, 100 becomes 47.5 and 30 becomes 12.5.
  EXPECT_EQ(area, (RectD{2.5, 7.5, 47.5, 12.5}));
  c->Restore();
  ASSERT_TRUE(c->VisibleArea(area));
  EXPECT_EQ(area, (RectD{0, 0, 100, 80}));
}

TEST(QtCanvas, TextStandsRightOfAndBelowItsPointOrTurnsWithTheFont) {
  auto c = QtCanvas::CreateImage(200, 200, clWhite);
  c->Font().SetHeight(-20);
  c->TextOut(100, 100, "Hello");
  const double w = c->TextWidth("Hello");
  EXPECT_GT(w, 30);
  EXPECT_TRUE(AnyDark(*c, 100, 100, 100 + int(w), 125));
  EXPECT_FALSE(AnyDark(*c, 0, 0, 200, 99));
  EXPECT_FALSE(AnyDark(*c, 0, 0, 99, 200));

  auto turned = QtCanvas::CreateImage(200, 200, clWhite);
  turned->Font().SetHeight(-20);
  // The orientation counts tenths of a degree counterclockwise, so 900 is a quarter turn. What was
  // below the text's point is now to the right of it, hence the ink between x 100 and 125.
  turned->Font().SetOrientation(900);  // upwards
  turned->TextOut(100, 100, "Hello");
  // The width measured on the first canvas holds here too, as both fonts have the same height; it
  // now runs along y.
  EXPECT_TRUE(AnyDark(*turned, 100, 100 - int(w), 125, 100));
  EXPECT_FALSE(AnyDark(*turned, 0, 101, 200, 200));
  EXPECT_FALSE(AnyDark(*turned, 126, 0, 200, 200));
}

TEST(QtCanvas, TextKeepsGivenAdvancesClipAndColour) {
  auto c = QtCanvas::CreateImage(300, 60, clWhite);
  c->Font().SetHeight(-20);
  c->Font().SetColor(clRed);
  const double advances[] = {100, 100};
  TextOutOptions o;
  o.Advances = advances;
  c->TextOut(0, 0, "II", o);
  EXPECT_TRUE(AnyPixel(*c, 100, 0, 110, 30, clRed));  // the second I stands at 100
  EXPECT_FALSE(AnyPixel(*c, 20, 0, 95, 30, clRed));

  auto clipped = QtCanvas::CreateImage(300, 60, clWhite);
  clipped->Font().SetHeight(-20);
  TextOutOptions clip;
  clip.ClipToRect = true;
  clip.Clip = {0, 0, 10, 60};
  clipped->TextOut(0, 0, "WWWWW", clip);
  EXPECT_TRUE(AnyDark(*clipped, 0, 0, 10, 30));
  EXPECT_FALSE(AnyDark(*clipped, 10, 0, 300, 60));

  auto opaque = QtCanvas::CreateImage(300, 60, clWhite);
  opaque->Brush().Color = clYellow;
  TextOutOptions o2;
  o2.Opaque = true;
  opaque->TextOut(0, 0, "Hi", o2);
  // The pixel sits in the corner of the text's cell, where the brush colour fills the background.
  EXPECT_EQ(opaque->PixelAt(1, 1), clYellow);
}

TEST(QtCanvas, PicturesStretchIntoTheRectangle) {
  const Picture p = Quadrants();
  auto c = White();
  c->StretchDraw({0, 0, 40, 40}, p);
  // The samples lie 5 pixels from the outer corners, well away from the seams at 20.
  EXPECT_EQ(c->PixelAt(5, 5), clRed);
  EXPECT_EQ(c->PixelAt(35, 5), clLime);
  EXPECT_EQ(c->PixelAt(5, 35), clBlue);
  EXPECT_EQ(c->PixelAt(35, 35), clWhite);
  EXPECT_EQ(c->PixelAt(45, 45), clWhite);

  auto black = QtCanvas::CreateImage(40, 40, clBlack);
  PictureDrawOptions o;
  o.TransparentColor = clWhite;
  o.Smooth = true;
  black->StretchDraw({0, 0, 40, 40}, p, o);
  EXPECT_EQ(black->PixelAt(35, 35), clBlack);  // the white quarter was left out
  // Smoothing may blend colours near the seams, so the sample is taken close to the corner.
  EXPECT_EQ(black->PixelAt(2, 2), clRed);
}

TEST(QtCanvas, PdfFilesGetTheirPages) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vqx_canvas_test_" + std::to_string(::getpid()) + ".pdf")).string();
  {
    // The page is A4 in millimetres, while drawing coordinates are pixels at 300 per inch. The
    // enclosing block destroys the canvas before the file is read.
    auto pdf = QtCanvas::CreatePdf(path, 210, 297, 300);
    EXPECT_EQ(pdf->Kind(), CanvasKind::Pdf);
    EXPECT_NEAR(pdf->PixelsPerInchX(), 300, 0.5);
    pdf->Rectangle({100, 100, 500, 500});
    pdf->TextOut(100, 600, "Page one");
    EXPECT_TRUE(pdf->NewPage());
    pdf->TextOut(100, 100, "Page two");
    pdf->End();
    pdf->TextOut(0, 0, "ignored after the end");
  }
  const std::string bytes = ReadFileBytes(path);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  // The page tree counts two pages, so the text drawn after End added none.
  EXPECT_NE(bytes.find("/Count 2"), std::string::npos);
  std::filesystem::remove(path);
  // An image has no second page to go to, so NewPage answers false.
  EXPECT_FALSE(White()->NewPage());
}
