/*
 * Checks that a RecordingCanvas keeps drawing calls as records and gives them back faithfully. A
 * scene is drawn once into a recording and once straight onto a QtCanvas image, and pixels picked
 * from the known coordinates show whether replaying gives the same picture. The later tests send
 * recordings through bytes and through Picture, including cut, altered and deeply nested ones.
 * DrawScene and DrawRich supply the shared content, so changing a coordinate or colour there also
 * changes the probe points and colours expected in several tests.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/vqxQtCanvas.h"
#include "platform/vqxRecordingCanvas.h"

using namespace vqx;

namespace {

// Some shapes in a 50 x 50 area, drawn with factor `k`.
void DrawScene(Canvas& c, double k) {
  // Each coordinate and the pen width carry the factor k, so a recording made with 1 and replayed
  // at double size has to match a direct drawing made with 2.
  c.Pen().Color = clBlue;
  c.Pen().Width = 2 * k;
  c.Brush().Color = clYellow;
  c.Rectangle({5 * k, 5 * k, 25 * k, 25 * k});
  c.Brush().Color = clRed;
  c.Ellipse({25 * k, 25 * k, 45 * k, 45 * k});
  // With the pen cleared the triangle gets no blue outline, and neither does anything drawn after
  // it.
  c.Pen().Style = psClear;
  c.Brush().Color = clGreen;
  const PointD tri[] = {{30 * k, 5 * k}, {45 * k, 5 * k}, {45 * k, 20 * k}};
  c.Polygon(tri);
  // Save and Restore bracket the clip. The navy band is 50 wide but the clip lets only x from 5 to
  // 15 through, which lets a probe beside the clip tell whether it was recorded.
  c.Save();
  c.IntersectClipRect({5 * k, 30 * k, 15 * k, 45 * k});
  c.Brush().Color = clNavy;
  c.FillRect({0, 30 * k, 50 * k, 45 * k});
  c.Restore();
}

}  // namespace

TEST(RecordingCanvas, RecordsCallsWithTheirArgumentsAndState) {
  RecordingCanvas rec(100, 50);
  rec.Pen().Color = clRed;
  rec.Line({1, 2}, {3, 4});
  rec.Brush() = TBrush{clBlue, bsCross};
  rec.Rectangle({10, 10, 20, 20});
  rec.Font().SetName("Courier New");
  rec.Font().SetStyle({fsBold});
  const double adv[] = {7, 8};
  TextOutOptions o;
  o.Advances = adv;
  o.ClipToRect = true;
  o.Clip = {0, 0, 50, 50};
  rec.TextOut(5, 6, "Hi", o);
  rec.Translate(3, 4);

  // Four drawing or transform calls make four records: Line, Rectangle, TextOut and Translate.
  // Setting the pen, brush or font adds none; those values show up as the state of the records
  // that follow.
  ASSERT_EQ(rec.Count(), 4u);
  const auto line = rec.At(0);
  EXPECT_EQ(line.Kind(), RecordKind::Line);
  EXPECT_EQ(line.Points(), (std::vector<PointD>{{1, 2}, {3, 4}}));
  EXPECT_EQ(line.Pen().Color, clRed);

  const auto rect = rec.At(1);
  EXPECT_EQ(rect.Kind(), RecordKind::Rectangle);
  EXPECT_EQ(rect.Rect(), (RectD{10, 10, 20, 20}));
  EXPECT_EQ(rect.Brush().Style, bsCross);
  // The pen was set before the line and not touched again, so the second record still carries red
  // although only the brush changed in between.
  EXPECT_EQ(rect.Pen().Color, clRed);

  const auto text = rec.At(2);
  EXPECT_EQ(text.Kind(), RecordKind::TextOut);
  EXPECT_EQ(text.Text(), "Hi");
  EXPECT_EQ(text.Values()[0], 5);
  EXPECT_EQ(text.Values()[1], 6);
  EXPECT_EQ(std::vector<double>(text.Advances().begin(), text.Advances().end()), (std::vector<double>{7, 8}));
  EXPECT_TRUE(text.ClipToRect());
  EXPECT_FALSE(text.Opaque());
  EXPECT_EQ(text.Font().Name(), "Courier New");
  EXPECT_TRUE(text.Font().Style().Contains(fsBold));
  EXPECT_EQ(rec.At(0).Font().Name(), "Arial");  // earlier records keep their state

  EXPECT_EQ(rec.At(3).Kind(), RecordKind::Translate);
  // Asking a record for text it does not have gives an empty string, not an error.
  EXPECT_EQ(rec.At(3).Text(), "");
  // Indexes run from 0 to Count() - 1, so 4 is the first one out of range.
  EXPECT_THROW(rec.At(4), EVqxError);
  // A size given to the constructor decides the bounds, whatever was drawn.
  EXPECT_EQ(rec.Bounds(), (RectD{0, 0, 100, 50}));
  rec.Clear();
  EXPECT_EQ(rec.Count(), 0u);
}

TEST(RecordingCanvas, WithoutASizeTheBoundsAreWhatWasDrawn) {
  RecordingCanvas rec;
  rec.Rectangle({10, 20, 30, 40});
  const PointD pts[] = {{5, 25}, {35, 25}};
  rec.Polyline(pts);
  // The union of both shapes: the line widens x from 10..30 to 5..35, while its y of 25 already
  // lies within 20..40. The pen's width is not added.
  EXPECT_EQ(rec.Bounds(), (RectD{5, 20, 35, 40}));
  rec.TextOut(10, 50, "Hello");  // the text's cell counts
  EXPECT_EQ(rec.Bounds().Left, 5);
  // The text starts at y 50, so this asks for a cell more than 10 high; the next line asks for one
  // more than 25 wide. Exact sizes would depend on the fonts installed.
  EXPECT_GT(rec.Bounds().Bottom, 60);
  EXPECT_GT(rec.Bounds().Right, 35);
}

TEST(RecordingCanvas, ReplayAtTwiceTheSizeMatchesDirectDrawing) {
  RecordingCanvas rec(50, 50);
  DrawScene(rec, 1);

  auto replayed = QtCanvas::CreateImage(120, 120, clWhite);
  // 50 units go into 100 pixels, so the factor is 2, with a margin of 10 around the picture.
  rec.Replay(*replayed, {10, 10, 110, 110});
  auto direct = QtCanvas::CreateImage(120, 120, clWhite);
  // This shift stands in for the replay's target corner, and it has to come before the scene is
  // drawn.
  direct->Translate(10, 10);
  DrawScene(*direct, 2);

  // A probe at pixel p looks at scene point (p - 10) / 2. So (40, 40) is (15, 15) inside the
  // rectangle, (20, 40) is x = 5 on its blue edge, (30, 85) is (10, 37.5) inside the clip, and
  // (45, 85) is x = 17.5, just outside the clip, where the band must not show.
  const struct {
    int X, Y;
    TColor Expected;
  } probes[] = {
      {40, 40, clYellow}, {20, 40, clBlue},  {80, 80, clRed},     {95, 25, clGreen}, {70, 40, clWhite},
      {30, 85, clNavy},   {45, 85, clWhite}, {115, 115, clWhite}, {5, 5, clWhite},
  };
  for (const auto& p : probes) {
    EXPECT_EQ(replayed->PixelAt(p.X, p.Y), p.Expected) << p.X << "," << p.Y;
    EXPECT_EQ(direct->PixelAt(p.X, p.Y), p.Expected) << p.X << "," << p.Y;
  }
}

TEST(RecordingCanvas, ReplayKeepsTheTargetsStateAndClip) {
  RecordingCanvas rec(10, 10);
  // The surplus Restore must not pop a state that the target had saved itself, and the open Save
  // at the end must not leave an extra one behind.
  rec.Restore();  // unbalanced in the recording
  rec.Save();
  rec.Brush().Color = clRed;
  rec.FillRect({0, 0, 10, 10});
  rec.Save();  // never restored in the recording

  auto target = QtCanvas::CreateImage(40, 40, clWhite);
  target->Brush().Color = clLime;
  target->SetClipRect({0, 0, 15, 40});
  // The replay enlarges by 4 and would fill the whole image red, but the target's clip ends at x =
  // 15.
  rec.Replay(*target, {0, 0, 40, 40});
  EXPECT_EQ(target->PixelAt(10, 10), clRed);
  EXPECT_EQ(target->PixelAt(20, 10), clWhite);  // the target's clip held
  EXPECT_EQ(target->Brush().Color, clLime);
  // The brush is lime again and the coordinates are plain pixels. If the factor 4 were still in
  // force, this rectangle would start at y = 120, outside the image, and the probe would find red.
  target->FillRect({0, 30, 5, 35});  // no transform left behind
  EXPECT_EQ(target->PixelAt(4, 34), clLime);
}

TEST(RecordingCanvas, RecordingsNestIntoRecordings) {
  RecordingCanvas inner(10, 10);
  inner.Brush().Color = clRed;
  inner.FillRect({0, 0, 10, 10});
  RecordingCanvas outer(100, 100);
  // Replaying into another recording keeps the mapping: 10 units become 20, starting at 50, so red
  // covers 50..70. The probes at 45 and 71 lie just outside it.
  inner.Replay(outer, {50, 50, 70, 70});

  auto target = QtCanvas::CreateImage(100, 100, clWhite);
  outer.Replay(*target, {0, 0, 100, 100});
  EXPECT_EQ(target->PixelAt(60, 60), clRed);
  EXPECT_EQ(target->PixelAt(45, 45), clWhite);
  EXPECT_EQ(target->PixelAt(71, 71), clWhite);
}

namespace {

// Every kind of state a record holds: text with its options, a nested picture, turns.
void DrawRich(RecordingCanvas& rec) {
  DrawScene(rec, 1);
  rec.Font().SetName("Courier New");
  rec.Font().SetOrientation(900);
  const double adv[] = {6, 6};
  TextOutOptions o;
  o.Advances = adv;
  o.Opaque = true;
  rec.TextOut(50, 58, "Hi", o);
  RecordingCanvas inner(10, 10);
  inner.Brush().Color = clPurple;
  inner.FillRect({0, 0, 10, 10});
  rec.StretchDraw({0, 48, 12, 60}, Picture::FromRecording(inner), PictureDrawOptions{true, clWhite});
  // The turn is recorded after the scene, text and picture, so it affects the arc alone.
  rec.Rotate(15);
  rec.Arc({1, 1, 9, 9}, 10, 200);
}

}  // namespace

TEST(RecordingCanvas, SavedBytesLoadIntoTheSameRecording) {
  RecordingCanvas rec(60, 60);
  DrawRich(rec);
  const std::string bytes = rec.SaveToBytes();
  EXPECT_EQ(bytes.substr(0, kRecordingSignature.size()), kRecordingSignature);

  RecordingCanvas loaded;
  loaded.LoadFromBytes(bytes);
  // The sizes must agree before the loop, since At throws for an index past the end.
  ASSERT_EQ(loaded.Count(), rec.Count());
  EXPECT_EQ(loaded.Bounds(), rec.Bounds());
  for (size_t i = 0; i < rec.Count(); ++i) {
    const auto a = rec.At(i), b = loaded.At(i);
    EXPECT_EQ(a.Kind(), b.Kind()) << i;
    // This form of std::equal takes both ends, so lists of different lengths count as unequal
    // instead of being read past the end.
    EXPECT_TRUE(std::equal(a.Values().begin(), a.Values().end(), b.Values().begin(), b.Values().end())) << i;
    EXPECT_EQ(a.Text(), b.Text()) << i;
    EXPECT_EQ(a.Pen(), b.Pen()) << i;
    EXPECT_EQ(a.Brush(), b.Brush()) << i;
    EXPECT_TRUE(a.Font() == b.Font()) << i;
    EXPECT_EQ(a.Opaque(), b.Opaque()) << i;
    EXPECT_EQ(a.TransparentColor(), b.TransparentColor()) << i;
  }
  // Saving again has to give the very same bytes, which also covers whatever the field by field
  // comparison leaves out.
  EXPECT_EQ(loaded.SaveToBytes(), bytes);

  auto one = QtCanvas::CreateImage(120, 120, clWhite);
  auto two = QtCanvas::CreateImage(120, 120, clWhite);
  rec.Replay(*one, {0, 0, 120, 120});
  loaded.Replay(*two, {0, 0, 120, 120});
  for (int y = 0; y < 120; y += 3)
    for (int x = 0; x < 120; x += 3) ASSERT_EQ(one->PixelAt(x, y), two->PixelAt(x, y)) << x << "," << y;
  // The picture was placed at 0..12 by 48..60 and the replay doubles it, so pixel (5, 110) is
  // point (2.5, 55) inside it.
  EXPECT_EQ(one->PixelAt(5, 110), clPurple);  // the nested picture was drawn
}

TEST(RecordingCanvas, APictureOfDrawingCommandsDrawsByReplaying) {
  RecordingCanvas rec(50, 50);
  DrawScene(rec, 1);
  const Picture p = Picture::FromRecording(rec);
  EXPECT_EQ(p.Format(), PictureFormat::Recording);
  EXPECT_EQ(DetectPictureFormat(p.Bytes()), PictureFormat::Recording);
  EXPECT_EQ(p.Width(), 50);
  EXPECT_EQ(p.Height(), 50);
  ASSERT_NE(p.Recording(), nullptr);
  EXPECT_EQ(p.Recording()->Count(), rec.Count());

  auto c = QtCanvas::CreateImage(120, 120, clWhite);
  c->StretchDraw({10, 10, 110, 110}, p);
  EXPECT_EQ(c->PixelAt(40, 40), clYellow);
  EXPECT_EQ(c->PixelAt(80, 80), clRed);
  EXPECT_EQ(c->PixelAt(30, 85), clNavy);

  Picture empty;
  // A picture without drawing commands answers with a null pointer, so callers must test it before
  // use.
  EXPECT_EQ(empty.Recording(), nullptr);
}

TEST(RecordingCanvas, DamagedBytesFailWithAnErrorAndKeepTheRecording) {
  RecordingCanvas rich(60, 60);
  DrawRich(rich);
  const std::string bytes = rich.SaveToBytes();
  RecordingCanvas target(5, 5);
  target.FillRect({0, 0, 5, 5});
  // Tries each shorter length from 0 bytes to one byte too few. The same target is used
  // throughout, so a load that changed it before failing would show in the checks at the end.
  for (size_t cut = 0; cut < bytes.size(); ++cut)
    ASSERT_THROW(target.LoadFromBytes(std::string_view(bytes).substr(0, cut)), EPictureError) << cut;
  // Bytes left over after a complete recording are an error too.
  EXPECT_THROW(target.LoadFromBytes(bytes + "x"), EPictureError);
  // Every single damaged byte either loads into something drawable or fails cleanly.
  auto canvas = QtCanvas::CreateImage(30, 30, clWhite);
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::string damaged = bytes;
    damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    RecordingCanvas r;
    try {
      r.LoadFromBytes(damaged);
      // Loading without an error is not enough; the result must also replay. Only EPictureError is
      // caught, so another type of exception fails the test.
      r.Replay(*canvas, {0, 0, 30, 30});
    } catch (const EPictureError&) {
    }
  }
  // The one record made before the failed loads is still there, so a load replaces the content
  // only once it has succeeded.
  EXPECT_EQ(target.Count(), 1u);
  EXPECT_EQ(target.At(0).Kind(), RecordKind::FillRect);
}

TEST(RecordingCanvas, RecordingsNestOnlySoDeep) {
  RecordingCanvas level(10, 10);
  level.FillRect({0, 0, 10, 10});
  int loaded = 0;
  try {
    // Each round wraps the previous recording in one more picture and loads the result, so loaded
    // counts the rounds that got through.
    for (; loaded < 20; ++loaded) {
      const Picture p = Picture::FromRecording(level);
      RecordingCanvas outer(10, 10);
      outer.StretchDraw({0, 0, 10, 10}, p);
      level.Clear();
      level.LoadFromBytes(outer.SaveToBytes());
    }
  } catch (const EPictureError&) {
  }
  EXPECT_GE(loaded, 4);
  // Without a limit the loop would end by itself with loaded at 20 and fail here. The exact limit
  // is left open between the two bounds.
  EXPECT_LT(loaded, 20);
}
