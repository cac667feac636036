/*
 * Checks what views, frames and fills draw and which properties they publish. Drawing goes to a
 * recording canvas instead of a screen, and Commands then picks out one kind of command so that
 * points, pens and brushes can be compared exactly. Other tests work through class information,
 * reading and setting properties by name, or send a picture through a saved template. Expected
 * coordinates follow from the bounds, the scale and the pen width, so a change in any of these
 * moves the numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/vqxClassRegistry.h"
#include "base/vqxStream.h"
#include "platform/vqxRecordingCanvas.h"
#include "report/vqxLineView.h"
#include "report/vqxPictureView.h"
#include "report/vqxRegistration.h"
#include "report/vqxShapeView.h"
#include "tests/support/TestPictures.h"

using namespace vqx;

namespace {

// Returns copies in drawing order, so the index of a command tells when it was drawn among those
// of its kind.
std::vector<RecordingCanvas::Command> Commands(const RecordingCanvas& rec, RecordKind kind) {
  std::vector<RecordingCanvas::Command> out;
  for (size_t i = 0; i < rec.Count(); ++i)
    if (rec.At(i).Kind() == kind) out.push_back(rec.At(i));
  return out;
}

std::vector<PointD> Segment(const RecordingCanvas::Command& c) { return c.Points(); }

using test::Bmp;

}  // namespace

TEST(Frame, LinesInOrderWithCornersJoined) {
  TvqxFrame f;
  f.SetTyp({ftLeft, ftRight, ftTop, ftBottom});
  f.SetWidth(2);
  RecordingCanvas rec;
  // The four numbers are the left, top, right and bottom edges, followed by the horizontal and
  // vertical scale.
  f.Draw(rec, 10, 20, 110, 70, 1, 1);
  const auto lines = Commands(rec, RecordKind::Line);
  ASSERT_EQ(lines.size(), 4u);
  // Left, right, top, bottom; every end meets a perpendicular line, so none is shortened.
  EXPECT_EQ(Segment(lines[0]), (std::vector<PointD>{{10, 20}, {10, 70}}));
  EXPECT_EQ(Segment(lines[1]), (std::vector<PointD>{{110, 20}, {110, 70}}));
  EXPECT_EQ(Segment(lines[2]), (std::vector<PointD>{{10, 20}, {110, 20}}));
  EXPECT_EQ(Segment(lines[3]), (std::vector<PointD>{{10, 70}, {110, 70}}));
  EXPECT_EQ(lines[0].Pen().Width, 2);
  // Square caps extend each line by half its width, which closes the corners and explains why a
  // free end has to be shortened.
  EXPECT_EQ(lines[0].Pen().Cap, pcSquare);

  // A lone line of width 4 is shortened by half its width at both ends.
  f.SetTyp({ftTop});
  f.SetWidth(4);
  RecordingCanvas lone;
  f.Draw(lone, 10, 20, 110, 70, 1, 1);
  EXPECT_EQ(Segment(Commands(lone, RecordKind::Line)[0]), (std::vector<PointD>{{12, 20}, {108, 20}}));
}

TEST(Frame, StylesShadowsAndNothingToDraw) {
  TvqxFrame f;
  f.SetTyp({ftLeft});
  f.SetStyle(fsDash);
  f.SetWidth(3);
  RecordingCanvas dashed;
  f.Draw(dashed, 0, 0, 50, 50, 1, 1);
  const auto lines = Commands(dashed, RecordKind::Line);
  // Their middle lies on the edge: for width 3 at x = 0 they run at -1, 0 and 1.
  ASSERT_EQ(lines.size(), 3u);  // three one-pixel lines across the width
  EXPECT_DOUBLE_EQ(lines[0].Points()[0].X, -1);
  EXPECT_DOUBLE_EQ(lines[2].Points()[0].X, 1);
  EXPECT_EQ(lines[0].Pen().Style, psDash);

  f.SetStyle(fsDouble);
  f.SetTyp({ftLeft, ftTop});
  f.SetWidth(2);
  RecordingCanvas dbl;
  f.Draw(dbl, 10, 10, 60, 60, 1, 1);
  const auto pairs = Commands(dbl, RecordKind::Line);
  // Two lines for each of the two sides, those of the left side first.
  ASSERT_EQ(pairs.size(), 4u);
  // Left side: the outer line reaches 2 further at the top where the top line meets it.
  EXPECT_EQ(Segment(pairs[0]), (std::vector<PointD>{{8, 8}, {8, 59}}));
  // The pair lies 2 to either side of x = 10, at 8 and 12. The inner line starts at 12, where the
  // inner top line runs. The lower end meets no other line and is pulled back by half the width,
  // from 60 to 59.
  EXPECT_EQ(Segment(pairs[1]), (std::vector<PointD>{{12, 12}, {12, 59}}));

  // No colour or no width: no lines, but the shadow still falls.
  f.SetColor(clNone);
  f.SetDropShadow(true);
  RecordingCanvas shadow;
  f.Draw(shadow, 0, 0, 100, 40, 1, 1);
  const auto s = Commands(shadow, RecordKind::Line);
  // The shadow is a strip 4 wide along the right and the bottom edge, centred 2 outside it and
  // starting 4 in from the corner. The right strip stops at 40, and the bottom one runs on to 104
  // and fills the corner.
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(Segment(s[0]), (std::vector<PointD>{{102, 4}, {102, 40}}));
  EXPECT_EQ(Segment(s[1]), (std::vector<PointD>{{4, 42}, {104, 42}}));
}

TEST(Frame, StoresLinesOnlyWhereTheyDifferFromTheFrame) {
  TvqxFrame f;
  f.SetColor(clRed);
  const PropInfo* color = TvqxFrameLine::StaticClass().FindProperty("Color");
  // Setting the frame's colour also reaches its lines, so the line is red too and has nothing of
  // its own to store. What counts is the difference from the frame, not from a default.
  EXPECT_FALSE(color->IsStored(f.LeftLine()));
  f.LeftLine().SetColor(clBlue);
  EXPECT_TRUE(color->IsStored(f.LeftLine()));
  TvqxFrame other;
  other.Assign(f);
  // The line's own blue has to be copied as well for the two to be equal.
  EXPECT_TRUE(other == f);
  EXPECT_EQ(other.Diff(f), "");
  other.SetTyp({ftLeft, ftRight, ftTop, ftBottom});
  other.SetWidth(2.5);
  EXPECT_EQ(other.Diff(f), " Frame.Typ=\"15\" Frame.Width=\"2.5\"");
}

TEST(Fill, GradientAndGlassColours) {
  TvqxGradientFill flat;
  flat.SetStartColor(RGBColor(10, 200, 30));
  flat.SetEndColor(RGBColor(10, 200, 30));
  EXPECT_EQ(flat.GetColor(), RGBColor(10, 200, 30));
  TvqxGradientFill g;  // white to black
  // Halfway between 0 and 255 is 127.5, rounded up to 128 in each channel.
  EXPECT_EQ(g.GetColor(), RGBColor(128, 128, 128));

  TvqxGlassFill glass;
  glass.SetColor(clBlack);
  EXPECT_EQ(glass.BlendColor(), RGBColor(128, 128, 128));
  glass.SetColor(RGBColor(0, 255, 3));
  glass.SetBlend(0);
  // Darker by six per channel without borrowing: 0 and 3 stay at 0.
  EXPECT_EQ(glass.HatchColor(), RGBColor(0, 249, 0));
}

TEST(Fill, NarrowCentredGradientsPaintWithoutDividingByZero) {
  for (TvqxGradientStyle style : {gsHorizCenter, gsVertCenter}) {
    TvqxGradientFill g;
    g.SetGradientStyle(style);
    RecordingCanvas rec;
    // Centred gradients run from the middle to both sides, and one pixel leaves no room for two
    // halves. Something must still be painted, beginning with the start colour.
    g.Draw(rec, 5, 5, 6, 6, 1, 1);  // one pixel square
    const auto fills = Commands(rec, RecordKind::FillRect);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].Brush().Color, clWhite);
  }
}

TEST(Hyperlink, NamesBeyondTheValuesTakeTheLastValue) {
  TvqxHyperlink h;
  h.ReportVariable = "A;B;C";
  h.Value = "1;2";
  // Names and values are paired by position: A gets 1, B gets 2, and C, which has no partner,
  // repeats 2.
  const auto v = h.VariableAssignments();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[2], (std::pair<std::string, std::string>{"C", "2"}));
  h.ReportVariable = "Single";
  // A single name takes the whole value, semicolon included, instead of its first part.
  EXPECT_EQ(h.VariableAssignments()[0].second, "1;2");
}

TEST(Views, PublishedPropertiesRunThroughTheHierarchy) {
  const ClassInfo& shape = TvqxShapeView::StaticClass();
  std::vector<std::string_view> names;
  for (const PropInfo& p : shape.Properties()) names.push_back(p.Name);
  const std::vector<std::string_view> expected{
      "Name",      "Tag",        "Description",  "IndexTag",     "Anchors",     "AllowMirrorMode", "Align",
      "AllowVectorExport", "Printable", "ShiftMode", "Left",    "Top",          "Width",       "Height",
      "GroupIndex", "Restrictions", "Visible",   "OnAfterData",  "OnAfterPrint", "OnBeforePrint", "OnContentChanged",
      "OnMouseEnter", "OnMouseLeave", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnPreviewClick",
      "OnPreviewDblClick", "Hyperlink", "Hint", "ShowHint", "Visibility", "Color", "Cursor", "Curve", "FillType",
      "Fill", "Frame", "Shape", "TagStr", "URL"};
  // The order is part of the check. Inherited properties come first, and FillType stands before
  // Fill so that the right kind of fill exists when its own properties are set.
  EXPECT_EQ(names, expected);
  TvqxShapeView s(nullptr);
  EXPECT_FALSE(shape.FindProperty("Printable")->IsStored(s));
  EXPECT_FALSE(shape.FindProperty("URL")->IsStored(s));
  EXPECT_TRUE(shape.FindProperty("Visibility")->IsDefault(s));
  // Setting the type by property replaces the fill object. The view's colour is read from the
  // fill, so it changes to that of the new glass fill.
  shape.FindProperty("FillType")->Set(s, Variant(ftGlass));
  EXPECT_EQ(s.Fill().ClassName(), "TvqxGlassFill");
  EXPECT_EQ(s.Color(), clGray);
  // URL is another way into the hyperlink: the leading @ selects a page number and the rest
  // becomes the value.
  shape.FindProperty("URL")->Set(s, Variant("@12"));
  EXPECT_EQ(s.Hyperlink().Kind, hkPageNumber);
  EXPECT_EQ(s.Hyperlink().Value, "12");
}

TEST(Views, ShapeFillsThenPatternsAndRegistersByName) {
  vqxRegisterReportClasses();
  TvqxComponent page(nullptr);
  auto* shape = dynamic_cast<TvqxShapeView*>(CreateObject("TvqxShapeView", &page));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Parent(), &page);
  shape->SetBounds(10, 10, 40, 20);
  shape->SetColor(clYellow);
  shape->SetBrushStyle(bsCross);
  shape->SetShape(skEllipse);
  RecordingCanvas rec;
  // The arguments are the two scales, then the two offsets.
  shape->Draw(rec, 2, 2, 0, 0);
  const auto ellipses = Commands(rec, RecordKind::Ellipse);
  ASSERT_EQ(ellipses.size(), 2u);  // the colour, then the hatch over it
  EXPECT_EQ(ellipses[0].Brush().Color, clYellow);
  EXPECT_EQ(ellipses[1].Brush().Style, bsCross);
  // Scaled by 2, the bounds 10, 10, 50, 30 become 20, 20, 100, 60. The right and bottom edges then
  // go one pixel further.
  EXPECT_EQ(ellipses[0].Rect(), (RectD{20, 20, 101, 61}));
}

TEST(Views, StraightLinesNormaliseAndArrowsPointAtTheirEnds) {
  TvqxLineView line(nullptr);
  line.SetBounds(0, 0, 100, 7);  // wider than high: horizontal
  line.SetArrowEnd(true);
  line.SetArrowSolid(true);
  RecordingCanvas rec;
  line.Draw(rec, 1, 1, 0, 0);
  // The height of 7 is dropped by the time Draw returns, which makes the line exactly horizontal;
  // the frame side follows from that direction.
  EXPECT_EQ(line.Height(), 0);
  EXPECT_EQ(line.Frame().Typ(), TvqxFrameTypes{ftTop});
  const auto arrows = Commands(rec, RecordKind::Polygon);
  ASSERT_EQ(arrows.size(), 1u);
  // The tip sits on the end of the line at x = 100. The base lies 20 behind it and reaches 5 to
  // each side.
  EXPECT_EQ(arrows[0].Points(), (std::vector<PointD>{{100, 0}, {80, -5}, {80, 5}}));
}

TEST(Views, PictureKeepsItsAspectRatioAndCentres) {
  TvqxPictureView view(nullptr);
  Picture p;
  p.LoadFromBytes(Bmp(4, 2));
  view.SetPicture(p);
  view.SetBounds(0, 0, 80, 20);  // twice as wide as the picture's proportion
  view.SetCenter(true);
  RecordingCanvas rec;
  view.Draw(rec, 1, 1, 0, 0);
  const auto draws = Commands(rec, RecordKind::StretchDraw);
  ASSERT_EQ(draws.size(), 1u);
  // The scale is the smaller of 80 / 4 = 20 and 20 / 2 = 10, so the picture becomes 40 x 20. The
  // remaining 40 pixels are split evenly, which puts its left edge at 20.
  EXPECT_EQ(draws[0].Rect(), (RectD{20, 0, 60, 20}));  // full height, centred

  view.SetAutoSize(true);
  EXPECT_EQ(view.Width(), 4);
  std::string junk = "not a picture";
  MemoryStream bad(junk);
  // Unreadable data is reported by the return value, not by an exception, and the picture already
  // shown must stay.
  EXPECT_EQ(view.LoadPictureFromStream(bad, true), 0x80070057u);
  EXPECT_EQ(view.GetPicture().Width(), 4);  // unchanged
}

TEST(Views, PicturesTravelThroughTemplatesByteForByte) {
  vqxRegisterReportClasses();
  TvqxComponent page(nullptr);
  auto* view = new TvqxPictureView(&page);
  view->SetName("Picture1");
  Picture p;
  p.LoadFromBytes(Bmp(3, 5));
  view->SetPicture(p);
  MemoryStream m;
  page.SaveToStream(m);
  EXPECT_NE(m.Data().find(" Picture.PropData=\"0444617461"), std::string::npos);
  m.SetPosition(0);
  TvqxComponent back(nullptr);
  back.LoadFromStream(m);
  auto* view2 = dynamic_cast<TvqxPictureView*>(back.Objects()[0]);
  ASSERT_NE(view2, nullptr);
  // The original bytes are stored rather than a newly encoded image, so they can be compared
  // exactly.
  EXPECT_EQ(view2->GetPicture().Bytes(), Bmp(3, 5));
  EXPECT_EQ(view2->GetPicture().Height(), 5);
}

TEST(Views, DesignerInsertionFlags) {
  TvqxComponent page(nullptr);
  // The last argument is read by the class being created: 2 makes a shape an ellipse, while 4
  // gives a line that is diagonal with arrows at both ends.
  auto* shape = dynamic_cast<TvqxShapeView*>(TvqxComponent::DesignCreate(TvqxShapeView::StaticClass(), &page, 2));
  EXPECT_EQ(shape->Shape(), skEllipse);
  EXPECT_TRUE(shape->IsDesigning());
  auto* line = dynamic_cast<TvqxLineView*>(TvqxComponent::DesignCreate(TvqxLineView::StaticClass(), &page, 4));
  EXPECT_TRUE(line->Diagonal());
  EXPECT_TRUE(line->ArrowEnd());
  EXPECT_TRUE(line->ArrowStart());
}
