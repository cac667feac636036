// The cross-tab's sample table in the designer, driven headless through the workspace model:
// what the sample shows, the lines between its columns and rows dragged to resize the memos on
// them (one undo step each, kept in the saved template), the move handle, captions edited in
// place, and fields dropped into the four zones of a DB cross-tab.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "base/vqxReflection.h"
#include "base/vqxStream.h"
#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxWorkspaceModel.h"
#include "objects/crosstab/design/vqxCrossDesign.h"
#include "objects/crosstab/design/vqxCrossDesigner.h"
#include "objects/crosstab/vqxCross.h"
#include "output/vqxInPlaceEditors.h"
#include "platform/vqxColor.h"
#include "platform/vqxRecordingCanvas.h"
#include "platform/vqxUiService.h"
#include "report/vqxMemoView.h"
#include "report/vqxShapeView.h"
#include "tests/engine/EngineFixture.h"

namespace vqx {
namespace {

// Keeps what message boxes said.
class MessageLog final : public UiService {
public:
  // Message texts in the order they came up, so a test can check both how many appeared and their
  // wording.
  std::vector<std::string> Shown;
  bool Interactive() const override { return true; }
  // Answers at once, so code that asks a question carries on as if OK had been pressed and the
  // test does not wait for a user.
  int MessageDlg(std::string_view text, TMsgDlgType, TMsgDlgButtons, std::string_view) override {
    Shown.emplace_back(text);
    return mrOk;
  }
  bool InputQuery(std::string_view, std::string_view, std::string&) override { return false; }
  std::string PasswordQuery(std::string_view, std::string_view) override { return {}; }
  std::unique_ptr<ProgressWindow> ShowProgress(std::string_view, bool) override { return nullptr; }
  void ProcessMessages() override {}
};

// Fixture that gives each test a freshly loaded report with one DB cross-tab, a design session on
// that report and a workspace model on that session. Tests drive the mouse through `ws`, or ask
// the cross-tab designer directly, and then compare saved templates and undo counts. After a drag,
// drop or undo they assign `cross = Cross()` again before reading the sample.
class CrossSample : public test::EngineReport {
protected:
  static void SetUpTestSuite() {
    EngineReport::SetUpTestSuite();
    vqxRegisterCrossTabDesign();
    vqxRegisterCrossTabDesign();  // a second registration must not double anything
  }
  void SetUp() override {
    EngineReport::SetUp();
    // `ui` is a member and dies with the test, so the earlier service is kept here and put back in
    // TearDown; otherwise the global service would point at a destroyed object.
    previousUi = SetUiService(&ui);
    Csv("Sales", "region,month,amount\nEast,Jan,10\nWest,Feb,5\n");
    auto* title = Band<TvqxReportTitle>("ReportTitle1", 0, 300);
    cross = new TvqxDBCrossView(title);
    cross->SetName("DBCross1");
    cross->SetBounds(40, 60, 100, 50);
    cross->SetDataSet(report.GetDataset("Sales"));
    cross->RowFields().SetText("region");
    cross->ColumnFields().SetText("month");
    cross->CellFields().SetText("amount");
    // With AutoSize on, a dragged line is refused with a message, so the resizing tests need it
    // off. The test that wants the refusal switches it on itself.
    cross->SetAutoSize(false);
    // Laid out before saving, so the file already holds the size that the sample gives the object
    // rather than the 100 by 50 set above.
    cross->LayoutSample();
    // The report as a designer opens it: read from its file.
    MemoryStream file(Saved());
    report.LoadFromStream(file);
    // The session follows the loaded objects from here on; `cross` still holds the pointer from
    // before the load and must not be used until it is looked up again below.
    session.ReloadReport();
    // Without grid alignment the mouse coordinates count exactly, so a drag of 30 units can be
    // checked as 30.
    ws.SetGridAlign(false);
    // The cross-tab must start out unselected, because the move handle test expects no handle
    // until the mouse is over the object.
    session.SelectedObjects().SelectOnly(session.Page());
    session.SetModified(true);
    cross = Cross();
  }
  void TearDown() override { SetUiService(previousUi); }

  // Finds the cross-tab by name in the report as it now stands and lays out its sample, so
  // `SampleMemos()` is current. It throws instead of asserting because a gtest ASSERT needs a
  // function that returns void.
  TvqxDBCrossView* Cross() {
    auto* c = dynamic_cast<TvqxDBCrossView*>(report.FindObject("DBCross1"));
    if (!c) throw std::logic_error("no cross-tab");
    c->LayoutSample();
    return c;
  }
  // The report as a string. Tests compare two of these for equality to show that a refused action
  // or an undo left no trace in the template.
  std::string Saved() {
    MemoryStream m;
    report.SaveSnapshot(m);
    return std::string(m.View());
  }
  // The sample memo showing `text` (the last drawn one when several do).
  const TvqxCrossSampleMemo& Shown(const std::string& text) {
    // The result refers into this list, so it is good only until the sample is laid out again.
    // Tests that change the cross-tab afterwards copy the memo first.
    const auto& memos = cross->SampleMemos();
    const auto it = std::find_if(memos.rbegin(), memos.rend(), [&](const auto& m) { return m.Text == text; });
    if (it == memos.rend()) throw std::logic_error("the sample shows no " + text);
    return *it;
  }
  static TvqxMouse At(double x, double y) {
    TvqxMouse m;
    m.X = x, m.Y = y;
    return m;
  }
  // Moves through the midpoint before the end point, so the drag sees an unfinished position as
  // well: a drag by 30 units reports 15 and then 30. The button is released exactly where the last
  // move ended.
  void Drag(double x1, double y1, double x2, double y2) {
    ws.MouseDown(At(x1, y1));
    ws.MouseMove(At((x1 + x2) / 2, (y1 + y2) / 2));
    ws.MouseMove(At(x2, y2));
    ws.MouseUp(At(x2, y2));
  }
  // Searches the session's containers for the one that is a cross-tab designer. The reference is
  // to an object held by the session, so callers must not keep it beyond the session.
  TvqxCrossDesigner& Designer() {
    for (const auto& c : session.Containers())
      if (auto* d = dynamic_cast<TvqxCrossDesigner*>(c.get())) return *d;
    throw std::logic_error("no cross-tab designer");
  }
  std::vector<TvqxDesignMark> Marks() {
    std::vector<TvqxDesignMark> marks;
    Designer().Marks(marks);
    return marks;
  }

  MessageLog ui;
  UiService* previousUi = nullptr;
  // The order of these members matters: the session is built on the fixture's report and the
  // workspace on the session, and they are destroyed in the reverse order.
  TvqxDesignSession session{report};
  TvqxWorkspaceModel ws{session};
  // Not owned: it points to an object in the report and goes stale when the report's objects are
  // replaced.
  TvqxDBCrossView* cross = nullptr;
};

TEST_F(CrossSample, TheSampleShowsEveryPartFromTheSettingsAndSizesTheObject) {
  std::vector<std::string> texts;
  for (const TvqxCrossSampleMemo& m : cross->SampleMemos()) texts.push_back(m.Text);
  for (const char* part : {"[region]", "[month]", "Grand Total", "0"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), part), texts.end()) << part;
  // The row captions stand left of the cells, the column captions above them, all inside.
  const TvqxCrossSampleMemo &row = Shown("[region]"), &column = Shown("[month]");
  // The captions may touch the cells; 0.01 only absorbs rounding.
  EXPECT_LE(row.Rect.Right(), column.Rect.Left + 0.01);
  EXPECT_LE(column.Rect.Bottom(), row.Rect.Top + 0.01);
  for (const TvqxCrossSampleMemo& m : cross->SampleMemos()) {
    EXPECT_GE(m.Rect.Left, cross->AbsLeft() - 0.01) << m.Text;
    EXPECT_LE(m.Rect.Right(), cross->AbsLeft() + cross->Width() + 0.01) << m.Text;
    EXPECT_LE(m.Rect.Bottom(), cross->AbsTop() + cross->Height() + 0.01) << m.Text;
  }
  // A second cell level shows its own cell caption; hiding the row total drops it.
  cross->SetCellLevels(2);
  cross->CellFields().Add("amount");
  cross->SetShowRowTotal(false);
  // The settings were changed straight on the object, so the sample has to be laid out again
  // before its memos are read.
  cross->LayoutSample();
  texts.clear();
  for (const TvqxCrossSampleMemo& m : cross->SampleMemos()) texts.push_back(m.Text);
  // Exactly one is left because the row total has the same caption: finding two here would mean
  // that hiding it had no effect on the sample.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Grand Total"), 1) << "only the column grand total";
  EXPECT_GE(std::count(texts.begin(), texts.end(), "0"), 4);
}

// A memo with script behind it shows four red strokes in its top-left corner; others none.
TEST_F(CrossSample, AMemoWithAScriptHandlerIsMarkedInTheSample) {
  const auto redStrokes = [this](const TvqxCrossSampleMemo& memo) {
    RecordingCanvas canvas;
    // Drawn with factors of 1 and offsets of 0, so the recorded points can be compared directly
    // with `memo.Rect`.
    cross->Draw(canvas, 1, 1, 0, 0);
    int strokes = 0;
    for (size_t i = 0; i < canvas.Count(); ++i) {
      const RecordingCanvas::Command c = canvas.At(i);
      if (c.Kind() != RecordKind::Line || c.Pen().Color != clRed) continue;
      const std::vector<PointD> p = c.Points();
      // A stroke counts if it starts less than 10 units right of the memo's left edge and ends at
      // most 8 below its top. For a memo at 100, 60 that means a start x from 100 to below 110 and
      // an end y of 68 or less.
      if (p.at(0).X >= memo.Rect.Left && p.at(0).X < memo.Rect.Left + 10 && p.at(0).Y >= memo.Rect.Top &&
          p.at(1).Y <= memo.Rect.Top + 8)
        ++strokes;
    }
    return strokes;
  };
  const TvqxCrossSampleMemo total = Shown("Grand Total");
  EXPECT_EQ(redStrokes(total), 0);
  // Set on the template memo behind the sample entry; the next Draw has to show it without the
  // test laying out the sample again.
  total.Memo->SetOnBeforePrint("TotalBeforePrint");
  EXPECT_EQ(redStrokes(total), 4);
}

TEST_F(CrossSample, EdgesWithinOneUnitShareALine) {
  // One memo serves all four entries, since grouping the edges depends on the rectangles.
  TvqxCustomMemoView* m = cross->CellMemos()[0];
  const auto memo = [m](double l, double t, double w, double h) { return TvqxCrossSampleMemo{m, {l, t, w, h}, ""}; };
  const std::vector<TvqxCrossSampleMemo> memos = {memo(0, 0, 50, 20), memo(0, 20, 50.6, 20), memo(50, 0, 30, 20.9),
                                                  memo(0, 40, 52, 20)};
  // The right edges are 50, 50.6, 80 and 52. The first opens a line at 50, the second is 0.6 away
  // and joins it, moving it to 50.6, and the other two open lines of their own. Lines come in the
  // order their first memo was met, so 80 stands before 52.
  const std::vector<TvqxCrossGridLine> vertical = vqxCrossGridLines(memos, true);
  ASSERT_EQ(vertical.size(), 3u);
  EXPECT_EQ(vertical[0].Memos, (std::vector<size_t>{0, 1}));
  EXPECT_DOUBLE_EQ(vertical[0].Coord, 50.6) << "the line moves to the edge that joined it";
  EXPECT_EQ(vertical[1].Memos, (std::vector<size_t>{2}));
  EXPECT_EQ(vertical[2].Memos, (std::vector<size_t>{3})) << "1.4 away is another line";
  // The bottom edges are 20, 40, 20.9 and 60: the third is 0.9 from the first and shares its line,
  // which leaves three lines.
  const std::vector<TvqxCrossGridLine> horizontal = vqxCrossGridLines(memos, false);
  ASSERT_EQ(horizontal.size(), 3u);
  EXPECT_EQ(horizontal[0].Memos, (std::vector<size_t>{0, 2}));
}

TEST_F(CrossSample, DraggingALineResizesTheMemosOnItAsOneUndoStep) {
  const std::string opened = Saved();
  const size_t steps = session.UndoBuffer().UndoCount();
  // A copy, because the sizes before the drag are compared with those after several new layouts.
  const TvqxCrossSampleMemo month = Shown("[month]");
  const double crossWidth = cross->Width();
  EXPECT_EQ(cross->ColumnMemos()[0]->Width(), 0) << "measured until it is given a size";
  EXPECT_EQ(ws.CursorAt(month.Rect.Right(), month.Rect.Top + 5), crColumnSplit);
  // A click on the line, and a drag of a cross-tab that may not change, change nothing.
  ws.MouseDown(At(month.Rect.Right(), month.Rect.Top + 5));
  ws.MouseUp(At(month.Rect.Right(), month.Rect.Top + 5));
  cross->SetRestrictions(TvqxRestrictions{rfDontModify});
  // Pressed on the designer itself rather than through the workspace, so that its answer can be
  // read.
  EXPECT_EQ(Designer().MouseDown(At(month.Rect.Right(), month.Rect.Top + 5)), TvqxContainerAnswer::Ignored);
  // Lifted again because the drag below needs a cross-tab that may be changed.
  cross->SetRestrictions({});
  EXPECT_EQ(Saved(), opened);
  EXPECT_EQ(session.UndoBuffer().UndoCount(), steps);

  // The pointer also drifts 4 units down. A column line takes just the horizontal part, which is
  // why the height checked below stays as drawn.
  Drag(month.Rect.Right(), month.Rect.Top + 5, month.Rect.Right() + 30, month.Rect.Top + 9);
  cross = Cross();
  EXPECT_EQ(session.UndoBuffer().UndoCount(), steps + 1);
  EXPECT_NEAR(cross->ColumnMemos()[0]->Width(), month.Rect.Width + 30, 0.01) << "the column's template memo";
  EXPECT_NEAR(cross->ColumnMemos()[0]->Height(), month.Rect.Height, 0.01);
  EXPECT_NEAR(Shown("[month]").Rect.Width, month.Rect.Width + 30, 0.01);
  EXPECT_NEAR(cross->Width(), crossWidth + 30, 0.01) << "the object follows its sample";
  EXPECT_EQ(session.SelectedObjects().First(), cross);

  // A row's bottom line, dragged down.
  const TvqxCrossSampleMemo region = Shown("[region]");
  EXPECT_EQ(ws.CursorAt(region.Rect.Left + 5, region.Rect.Bottom()), crRowSplit);
  // A row line works the other way round: x stays put and the 12 units of y go into the height of
  // the row's template memo.
  Drag(region.Rect.Left + 5, region.Rect.Bottom(), region.Rect.Left + 5, region.Rect.Bottom() + 12);
  cross = Cross();
  EXPECT_NEAR(cross->RowMemos()[0]->Height(), region.Rect.Height + 12, 0.01);
  EXPECT_NEAR(Shown("[region]").Rect.Height, region.Rect.Height + 12, 0.01);
  EXPECT_EQ(session.UndoBuffer().UndoCount(), steps + 2);

  // The saved template keeps the sizes.
  const std::string resized = Saved();
  // Loaded into a separate report, so the width found there can only come from the saved text and
  // not from the live objects.
  TvqxReport loaded;
  MemoryStream in(resized);
  loaded.LoadFromStream(in);
  auto* again = dynamic_cast<TvqxDBCrossView*>(loaded.FindObject("DBCross1"));
  ASSERT_NE(again, nullptr);
  EXPECT_NEAR(again->ColumnMemos()[0]->Width(), month.Rect.Width + 30, 0.01);

  // Two drags made two steps, so two undos must lead back to the text saved at the start.
  session.Undo();
  session.Undo();
  cross = Cross();
  EXPECT_EQ(Saved(), opened);
  EXPECT_TRUE(ui.Shown.empty());
}

TEST_F(CrossSample, WithAutoSizeADragIsTakenBackAndExplained) {
  cross->SetAutoSize(true);
  cross->LayoutSample();
  // The AutoSize change is made behind the session's back, so it is marked as modified before the
  // text and the undo count are taken. What follows then measures the drag alone.
  session.SetModified(true);
  const std::string before = Saved();
  const size_t steps = session.UndoBuffer().UndoCount();
  const TvqxCrossSampleMemo month = Shown("[month]");
  // While the line is dragged the drawn sample follows it.
  ws.MouseDown(At(month.Rect.Right(), month.Rect.Top + 5));
  ws.MouseMove(At(month.Rect.Right() + 20, month.Rect.Top + 5));
  // The sample is frozen while the drag is open and released on mouse up. Until then the new width
  // shows in the sample memos, not in a committed change.
  EXPECT_TRUE(cross->SampleFrozen());
  EXPECT_NEAR(Shown("[month]").Rect.Width, month.Rect.Width + 20, 0.01);
  const std::vector<TvqxDesignMark> marks = Marks();
  // The grid line mark has to move along too, to 20 units right of the column's old right edge.
  EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [&](const TvqxDesignMark& m) {
    return m.Kind == TvqxMarkKind::GridLine && std::abs(m.Rect.Left - (month.Rect.Right() + 20)) < 0.01;
  }));
  ws.MouseUp(At(month.Rect.Right() + 20, month.Rect.Top + 5));
  EXPECT_FALSE(cross->SampleFrozen());
  ASSERT_EQ(ui.Shown.size(), 1u);
  EXPECT_EQ(ui.Shown[0], "To resize a cross-tab, set its \"AutoSize\" property to False.");
  // The refusal leaves neither a changed width nor an undo step behind, although the sample had
  // been drawn wider during the drag.
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(session.UndoBuffer().UndoCount(), steps);

  // A click on a line without moving says nothing.
  Drag(month.Rect.Right(), month.Rect.Top + 5, month.Rect.Right() + 2, month.Rect.Top + 5);
  // Still the one message from before: a release 2 units from the press counts as a click, so
  // there is no resize to refuse.
  EXPECT_EQ(ui.Shown.size(), 1u);
}

TEST_F(CrossSample, TheMoveHandleAboveAHoveredCrossTabMovesIt) {
  const double l = cross->AbsLeft(), t = cross->AbsTop();
  const auto handles = [this] {
    const std::vector<TvqxDesignMark> marks = Marks();
    return std::count_if(marks.begin(), marks.end(), [](const auto& m) { return m.Kind == TvqxMarkKind::MoveHandle; });
  };
  EXPECT_EQ(handles(), 0) << "neither hovered nor selected";
  // The point is 10 units above the object's top edge. Nothing answers there until the handle is
  // showing.
  EXPECT_EQ(ws.CursorAt(l + 8, t - 10), crNone);
  // Hover returns whether the hover state changed: true on entering the cross-tab, false when the
  // mouse goes on to its handle, which counts as part of it.
  EXPECT_TRUE(ws.Hover(l + 20, t + 20));
  EXPECT_EQ(handles(), 1);
  EXPECT_FALSE(ws.Hover(l + 8, t - 10)) << "the handle keeps the cross-tab hovered";
  EXPECT_EQ(ws.CursorAt(l + 8, t - 10), crMoveAll);
  const std::string before = Saved();
  // From 8, -10 to 48, 10 relative to the object's corner, which makes a move of 40 across and 20
  // down.
  Drag(l + 8, t - 10, l + 48, t + 10);
  cross = Cross();
  EXPECT_EQ(session.SelectedObjects().First(), cross);
  EXPECT_NEAR(cross->AbsLeft(), l + 40, 0.01);
  EXPECT_NEAR(cross->AbsTop(), t + 20, 0.01);
  session.Undo();
  cross = Cross();
  EXPECT_EQ(Saved(), before);
}

TEST_F(CrossSample, CaptionsAreEditedInPlaceAndDataCaptionsAndCellsAreNot) {
  TvqxCrossDesigner& d = Designer();
  TvqxContainerText text;
  const TvqxCrossSampleMemo total = Shown("Grand Total");
  ASSERT_TRUE(d.TextAt(total.Rect.Left + 3, total.Rect.Top + 3, text));
  EXPECT_EQ(text.Text, "Grand Total");
  EXPECT_DOUBLE_EQ(text.Rect.Left, total.Rect.Left);
  EXPECT_DOUBLE_EQ(text.Rect.Bottom, total.Rect.Bottom());
  // Taken before the edit and read after it: the template memo is changed in place and not
  // replaced, so the pointer stays good.
  TvqxCustomMemoView* memo = total.Memo;
  EXPECT_FALSE(text.Keep("Grand Total")) << "the same text changes nothing";
  // Keep is the callback that TextAt filled in. It writes the new text to the memo and returns
  // whether anything changed.
  EXPECT_TRUE(text.Keep("All"));
  cross = Cross();
  // The memo stores its text as lines, so "All" reads back with a line end.
  EXPECT_EQ(memo->Text(), "All\r\n");
  EXPECT_NO_THROW(Shown("All"));
  for (const char* shown : {"[month]", "[region]", "0"}) {
    const TvqxCrossSampleMemo& m = Shown(shown);
    TvqxContainerText none;
    EXPECT_FALSE(d.TextAt(m.Rect.Left + 2, m.Rect.Top + 2, none)) << shown;
  }
}

TEST_F(CrossSample, FieldsDroppedFallIntoTheZoneUnderThePoint) {
  // These values are used again at the end of the test, after the undos have brought the object
  // back to this place and size.
  const double l = cross->AbsLeft(), t = cross->AbsTop(), w = cross->Width(), h = cross->Height();
  struct Case {
    double X, Y;
    TvqxCrossDropZone Zone;
  };
  // Points are given as fractions of the object's width and height, so the cases do not depend on
  // the sample's size. At 1.2 the point is a fifth of the width beyond the right edge and hits no
  // zone.
  for (const Case& c : {Case{0.1, 0.1, TvqxCrossDropZone::NewTable}, Case{0.9, 0.2, TvqxCrossDropZone::Column},
                        Case{0.2, 0.9, TvqxCrossDropZone::Row}, Case{0.7, 0.6, TvqxCrossDropZone::Cell},
                        Case{1.2, 0.5, TvqxCrossDropZone::None}})
    EXPECT_EQ(vqxCrossDropZoneAt(*cross, l + c.X * w, t + c.Y * h), c.Zone) << c.X << "," << c.Y;

  // While a drag is over the object its four zones show, the one under the mouse named.
  TvqxCrossDesigner& d = Designer();
  // DragOver returns whether the marks have to be redrawn: true on entering a zone, false while
  // moving inside the same one, true again when the drag leaves.
  EXPECT_TRUE(d.DragOver(l + 0.9 * w, t + 0.9 * h, true));
  std::vector<TvqxDesignMark> marks = Marks();
  // Three plain zones and the active one make up the four, so the active zone must not be listed a
  // second time as a plain one.
  ASSERT_EQ(std::count_if(marks.begin(), marks.end(), [](const auto& m) { return m.Kind == TvqxMarkKind::DropZone; }), 3);
  const auto active = std::find_if(marks.begin(), marks.end(), [](const auto& m) { return m.Kind == TvqxMarkKind::DropZoneActive; });
  ASSERT_NE(active, marks.end());
  EXPECT_EQ(active->Text, "Drop cell");
  EXPECT_FALSE(d.DragOver(l + 0.8 * w, t + 0.8 * h, true)) << "the same zone";
  EXPECT_TRUE(d.DragOver(0, 0, false));

  const std::string opened = Saved();
  const std::vector<TvqxDroppedField> fields = {{"Sales", "region", ""}, {"Sales", "month", ""}, {"Sales", "amount", ""}};
  // The last selected field first: it starts the new table's rows, the next its columns.
  ASSERT_TRUE(d.DropFields(fields, l + 5, t + 5));
  cross = Cross();
  // Fields are taken from the end of the list: amount becomes the row, month the column, and
  // region, the one left over, the cell.
  EXPECT_EQ(cross->GetRowFields().Text(), "amount\r\n");
  EXPECT_EQ(cross->GetColumnFields().Text(), "month\r\n");
  EXPECT_EQ(cross->GetCellFields().Text(), "region\r\n");
  EXPECT_EQ(cross->RowLevels(), 1);
  EXPECT_EQ(cross->CellLevels(), 1);
  EXPECT_TRUE(cross->IsCrossValid());

  // A further column and two cells added to what is there.
  ASSERT_TRUE(d.DropFields({{"Sales", "region", ""}}, cross->AbsLeft() + cross->Width() - 2, cross->AbsTop() + 2));
  cross = Cross();
  // The position is worked out from the cross-tab as it is now, since the column added before has
  // changed its size. The list is again read backwards, so month is added before amount.
  ASSERT_TRUE(d.DropFields({{"Sales", "amount", ""}, {"Sales", "month", ""}}, cross->AbsLeft() + cross->Width() - 2,
                           cross->AbsTop() + cross->Height() - 2));
  // A drop that takes nothing must not add an undo step either: the three undos below match the
  // three drops that succeeded.
  EXPECT_FALSE(d.DropFields({{"Sales", "amount", ""}}, cross->AbsLeft() + cross->Width() + 30, cross->AbsTop()))
      << "beside the object";
  cross = Cross();
  EXPECT_EQ(cross->GetColumnFields().Text(), "month\r\nregion\r\n");
  EXPECT_EQ(cross->ColumnLevels(), 2);
  EXPECT_EQ(cross->GetCellFields().Text(), "region\r\nmonth\r\namount\r\n");
  EXPECT_EQ(cross->CellLevels(), 3);
  EXPECT_TRUE(cross->IsCrossValid());
  session.Undo();
  session.Undo();
  session.Undo();
  cross = Cross();
  EXPECT_EQ(Saved(), opened);

  // The zones are the DB cross-tab's in-place editor: switched off for the designer, they
  // take nothing and show nothing.
  auto& registrations = vqxInPlaceRegistrations();
  const auto editor = std::find_if(registrations.begin(), registrations.end(), [](const TvqxInPlaceRegistration& r) {
    return r.Class == &TvqxDBCrossView::StaticClass() && r.Editor == "TvqxInPlaceCrossEditor";
  });
  ASSERT_NE(editor, registrations.end());
  EXPECT_EQ(editor->Visibility, (TvqxEditorVisibility{evPreview, evDesigner}));
  // The test suite registers the cross-tab design twice; a doubled entry would show up here.
  EXPECT_EQ(std::count_if(registrations.begin(), registrations.end(),
                          [](const TvqxInPlaceRegistration& r) { return r.Editor == "TvqxInPlaceCrossEditor"; }),
            1);
  // This changes state shared with other tests. The two checks that follow are EXPECTs, which let
  // the test run on to the line that restores it even when they fail.
  editor->Visibility = {evPreview};
  EXPECT_FALSE(d.DragOver(l + 5, t + 5, true));
  EXPECT_FALSE(d.DropFields(fields, l + 5, t + 5));
  editor->Visibility = {evPreview, evDesigner};
  EXPECT_EQ(Saved(), opened);
}

// A handler the designer writes for a cross-tab event takes that event's parameters, which
// the printing cross-tab passes.
TEST_F(CrossSample, HandlersWrittenForItsEventsTakeTheirParameters) {
  struct Case {
    const char* Event;
    const char* Params;
  } cases[] = {
      {"OnPrintCell", "(Memo: TvqxMemoView; RowIndex, ColumnIndex, CellIndex: Integer; RowValues, ColumnValues, Value: Variant);"},
      {"OnPrintColumnHeader", "(Memo: TvqxMemoView; HeaderIndexes, HeaderValues, Value: Variant);"},
      {"OnPrintRowHeader", "(Memo: TvqxMemoView; HeaderIndexes, HeaderValues, Value: Variant);"},
      {"OnCalcHeight", "(RowIndex: Integer; RowValues: Variant; var Height: Extended);"},
      {"OnCalcWidth", "(ColumnIndex: Integer; ColumnValues: Variant; var Width: Extended);"},
  };
  for (const Case& c : cases) {
    // Looked up by name because the session takes the event's property description, not its name.
    const PropInfo* prop = cross->ClassType().FindProperty(c.Event);
    ASSERT_NE(prop, nullptr) << c.Event;
    ASSERT_TRUE(session.EditEventHandler(*cross, *prop)) << c.Event;
    const std::string code = report.ScriptText().Text();
    // The procedure is named after the object and the event, as in DBCross1OnCalcWidth, and the
    // parameter list must follow directly, spelled exactly as in the table. The whole script is
    // searched, since it already holds the handlers written in earlier rounds.
    EXPECT_NE(code.find("procedure DBCross1" + std::string(c.Event) + c.Params), std::string::npos) << code;
  }
}

// An object inserted or moved onto the sample goes into the memo drawn under its top-left
// corner, leaves the page's objects, and comes back with its template.
TEST_F(CrossSample, AnObjectPutOnTheSampleJoinsTheMemoUnderIt) {
  const std::string opened = Saved();
  const size_t steps = session.UndoBuffer().UndoCount();
  // Copied for its rectangle and for its template memo, which has to be the shape's parent after
  // the insertion.
  const TvqxCrossSampleMemo cell = Shown("0");
  TvqxComponent* shape = session.InsertObject(TvqxShapeView::StaticClass(), cell.Rect.Left + 2, cell.Rect.Top + 2, 8, 8);
  ASSERT_NE(shape, nullptr);
  cross = Cross();
  ASSERT_EQ(shape->Parent(), cell.Memo);
  EXPECT_EQ(shape->Name(), "DBCross1Object1");
  // The position is now relative to the memo: it was inserted at the cell's left edge plus 2, so 2
  // is left.
  EXPECT_DOUBLE_EQ(shape->Left(), 2);
  EXPECT_EQ(session.SelectedObjects().First(), cross) << "the part is not selectable on its own";
  EXPECT_EQ(std::count(session.Objects().begin(), session.Objects().end(), shape), 0);

  // A text moved with the mouse onto the grand total's caption joins it.
  auto* text = dynamic_cast<TvqxMemoView*>(session.InsertObject(TvqxMemoView::StaticClass(), 400, 80, 60, 20));
  ASSERT_NE(text, nullptr);
  // Inserted clear of the sample, the text has an ordinary parent first; the mouse move below is
  // what brings it into the cross-tab.
  ASSERT_NE(text->Parent(), nullptr);
  const TvqxCrossSampleMemo total = Shown("Grand Total");
  // Grips the text 10 units in from its corner at 400, 80.
  ws.MouseDown(At(410, 90));
  ws.MouseMove(At(405, 85));
  // The press point plus the distance from the text's corner to a spot one unit inside the
  // caption. With the text at 400 and a caption at 150, x is 410 + 151 - 400 = 161, which puts the
  // corner at 151.
  ws.MouseMove(At(410 + total.Rect.Left + 1 - text->AbsLeft(), 90 + total.Rect.Top + 1 - text->AbsTop()));
  ws.MouseUp(At(410 + total.Rect.Left + 1 - text->AbsLeft(), 90 + total.Rect.Top + 1 - text->AbsTop()));
  cross = Cross();
  // The text keeps its identity when it changes parent, so the pointer from the insertion is still
  // valid.
  EXPECT_EQ(text->Parent(), total.Memo);
  EXPECT_EQ(text->Name(), "DBCross1Object2");

  // Both are written with the template and read back.
  TvqxReport loaded;
  MemoryStream in(Saved());
  loaded.LoadFromStream(in);
  auto* again = dynamic_cast<TvqxDBCrossView*>(loaded.FindObject("DBCross1"));
  ASSERT_NE(again, nullptr);
  size_t nested = 0;
  // The shape sits in a cell memo and the text in a total's caption, so the lists for cells and
  // both kinds of totals are added up instead of relying on one of them.
  for (const TvqxCrossMemos* list : {&again->CellMemos(), &again->ColumnTotalMemos(), &again->RowTotalMemos()})
    for (TvqxCustomMemoView* m : *list) nested += m->Objects().Count();
  EXPECT_EQ(nested, 2u);

  // Inserting the shape, inserting the text and moving it make three steps. This is an ASSERT
  // because the loop below undoes exactly that many.
  ASSERT_EQ(session.UndoBuffer().UndoCount(), steps + 3);
  for (int i = 0; i < 3; ++i) session.Undo();
  cross = Cross();
  EXPECT_EQ(Saved(), opened);
}

}  // namespace
}  // namespace vqx
