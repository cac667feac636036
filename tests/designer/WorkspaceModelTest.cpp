// The design workspace's decisions headless: handles, moving on the grid, sizing, band
// edges, rubber bands, insertion, the keyboard, grouping, deleting and field drops.

#include <gtest/gtest.h>

#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxWorkspaceModel.h"
#include "platform/vqxFont.h"
#include "report/vqxFrame.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxUserDataSet.h"
#include "report/vqxBand.h"
#include "report/vqxLineView.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"

namespace vqx::test {
namespace {

// Feeds mouse and key events straight to the workspace model, with no window, and checks the
// report's objects afterwards. Each test starts with one band holding two texts, A and B. The
// selection lives in the session, which the model and the tests share, so Select can prepare a
// gesture without a click. Mouse positions are absolute page coordinates, while Left and Top count
// from the parent; hence the AbsLeft and AbsTop in the calls.
class WorkspaceModel : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
  }
  void SetUp() override {
    auto* page = new TvqxReportPage(&report);
    page->SetName("Page1");
    page->SetDefaults();
    band = new TvqxMasterData(&report);
    band->SetParent(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 40, 718, 60);
    // Inside the band A spans 20 to 120 and B 200 to 300, both from 10 to 30 downwards. The
    // numbers expected in the tests below are derived from these.
    a = Memo("A", 20, 10, 100, 20);
    b = Memo("B", 200, 10, 100, 20);
    session.SetUnits(duPixels);  // grid step 4
    session.ReloadReport();
  }
  // The new text joins the band at once. Tests that add views and then aim the mouse at them call
  // ReloadObjects first, so that the session knows them.
  TvqxMemoView* Memo(const char* name, double l, double t, double w, double h) {
    auto* m = new TvqxMemoView(&report);
    m->SetParent(band);
    m->SetName(name);
    m->SetBounds(l, t, w, h);
    return m;
  }
  // One whole gesture: press, a single move, release, with the modifiers of `keys` held
  // throughout. Equal start and end points make it a click.
  void Drag(double x1, double y1, double x2, double y2, TvqxMouse keys = {}) {
    TvqxMouse m = keys;
    m.X = x1, m.Y = y1;
    ws.MouseDown(m);
    m.X = x2, m.Y = y2;
    ws.MouseMove(m);
    ws.MouseUp(m);
  }
  TvqxPage* Page() { return session.Page(); }
  void Select(std::initializer_list<TvqxComponent*> objects) {
    session.SelectedObjects().Clear();
    for (TvqxComponent* o : objects) session.SelectedObjects().Add(o);
  }

  TvqxReport report;
  TvqxDesignSession session{report};
  // Declared after the session it works on, so it is constructed later and destroyed sooner.
  TvqxWorkspaceModel ws{session};
  TvqxBand* band = nullptr;
  TvqxMemoView *a = nullptr, *b = nullptr;
};

TEST_F(WorkspaceModel, HandlesAreFoundInTheirOrderAndLinesOfferTheirEnds) {
  Select({a});
  const double l = a->AbsLeft(), t = a->AbsTop(), r = l + a->Width(), bt = t + a->Height();
  struct Case {
    double X, Y;
    TvqxCursorType Cursor;
  };
  // The points probe the edge of a handle's reach: two pixels before a corner still hit it, three
  // before miss it, and three beyond hit it. The last point is the exact centre of the text, which
  // has no handle.
  for (const Case& c : {Case{l - 2, t - 2, crTopLeft}, Case{r + 3, bt + 3, crBottomRight}, Case{r, t, crTopRight},
                        Case{l, bt, crBottomLeft}, Case{r, (t + bt) / 2, crRightMiddle},
                        Case{(l + r) / 2, bt, crBottomMiddle}, Case{l - 3, t, crNone}, Case{l + 50, t + 10, crNone}}) {
    EXPECT_EQ(ws.CursorAt(c.X, c.Y), c.Cursor) << c.X << "," << c.Y;
  }
  auto* line = new TvqxLineView(&report);
  line->SetParent(band);
  line->SetName("Line1");
  line->SetDiagonal(true);
  line->SetBounds(400, 5, 50, 40);
  Select({line});
  EXPECT_EQ(ws.CursorAt(line->AbsLeft(), line->AbsTop()), crLineStart);
  EXPECT_EQ(ws.CursorAt(line->AbsLeft() + 50, line->AbsTop() + 40), crLineEnd);
  EXPECT_EQ(ws.CursorAt(line->AbsLeft() + 50, line->AbsTop()), crNone) << "a diagonal has no corners";
  // With the page selected, the bottom edge of a band answers to the mouse; the next test drags
  // bands that way.
  Select({Page()});
  EXPECT_EQ(ws.CursorAt(300, band->AbsTop() + band->Height()), crBandEdge);
}

TEST_F(WorkspaceModel, MovesSnapToWholeGridStepsUnlessAltIsHeld) {
  const double x = a->AbsLeft() + 10, y = a->AbsTop() + 5;
  // The press both selects A and starts the move. With a grid step of 4, offsets of 3 and 2 are
  // less than one step. The undo count of 1 is the starting level after the report was loaded.
  Drag(x, y, x + 3, y + 2);
  EXPECT_EQ(session.SelectedObjects().First(), a);
  EXPECT_DOUBLE_EQ(a->Left(), 20) << "less than a step moves nothing";
  EXPECT_EQ(session.UndoBuffer().UndoCount(), 1u) << "and changes nothing";
  // 9 pixels hold two whole steps, so Left goes from 20 to 28; 5 pixels hold one, so Top goes from
  // 10 to 14.
  Drag(x, y, x + 9, y + 5);
  EXPECT_DOUBLE_EQ(a->Left(), 28) << "two whole steps";
  EXPECT_DOUBLE_EQ(a->Top(), 14);
  EXPECT_EQ(session.UndoBuffer().UndoCount(), 2u) << "one undo step for the gesture";
  TvqxMouse alt;
  alt.Alt = true;
  // Alt turns the grid off: 3 pixels give 28 + 3 = 31, which is no multiple of the step.
  Drag(a->AbsLeft() + 5, a->AbsTop() + 5, a->AbsLeft() + 8, a->AbsTop() + 6, alt);
  EXPECT_DOUBLE_EQ(a->Left(), 31);
}

TEST_F(WorkspaceModel, AMovedObjectJoinsTheBandUnderIt) {
  auto* other = new TvqxHeader(&report);
  other->SetParent(Page());
  other->SetName("Header1");
  other->SetBounds(0, 200, 718, 40);
  session.AdjustBands();
  // Measured after AdjustBands, which may have placed the header elsewhere than its bounds say.
  // The distance brings A's top 8 below the header's top, and Top is 8 once the header is the
  // parent.
  const double dy = other->AbsTop() + 8 - a->AbsTop();
  Drag(a->AbsLeft() + 5, a->AbsTop() + 5, a->AbsLeft() + 5, a->AbsTop() + 5 + dy);
  EXPECT_EQ(a->Parent(), other);
  EXPECT_DOUBLE_EQ(a->Top(), 8);
}

TEST_F(WorkspaceModel, SizingFlipsPastTheOppositeEdgeAndBandsGrowByTheirEdge) {
  Select({a});
  const double r = a->AbsLeft() + a->Width(), bt = a->AbsTop() + a->Height();
  Drag(r, bt, r + 20, bt + 8);
  EXPECT_DOUBLE_EQ(a->Width(), 120);
  EXPECT_DOUBLE_EQ(a->Height(), 28);
  Select({a});
  const double l = a->AbsLeft();
  // After the first drag A spans 20 to 140. Its left edge travels 160 to 180 and passes the right
  // edge at 140, so the two swap roles: Left 140, Width 40. The y of 14 is the middle of the new
  // height of 28.
  Drag(l, a->AbsTop() + 14, l + 160, a->AbsTop() + 14);  // left middle past the right edge
  EXPECT_DOUBLE_EQ(a->Left(), 140);
  EXPECT_DOUBLE_EQ(a->Width(), 40);

  Select({Page()});
  const double edge = band->AbsTop() + band->Height();
  Drag(300, edge, 300, edge + 20);
  EXPECT_DOUBLE_EQ(band->Height(), 80);
  // The drag asks for a height of 10, but the band cannot close over its texts. A reaches lowest,
  // from 10 with a height of 28, which leaves 38.
  Drag(300, band->AbsTop() + band->Height(), 300, band->AbsTop() + 10);
  EXPECT_DOUBLE_EQ(band->Height(), 38) << "fitted to its objects";
}

TEST_F(WorkspaceModel, SeveralObjectsScaleFromTheBottomRightCorner) {
  Select({a, b});
  const double r = b->AbsLeft() + b->Width(), bt = b->AbsTop() + b->Height();
  ASSERT_EQ(ws.CursorAt(r, bt), crBottomRight);
  // The common box runs from 20 to 300, so doubling it doubles widths and the distances from its
  // left edge: A stays at 20 and B, 180 further on, lands at 380. The heights are untouched
  // because the mouse does not move vertically.
  Drag(r, bt, r + 280, bt);  // 280 wide becomes 560
  EXPECT_DOUBLE_EQ(a->Left(), 20);
  EXPECT_DOUBLE_EQ(a->Width(), 200);
  EXPECT_DOUBLE_EQ(b->Left(), 20 + 180 * 2);
  EXPECT_DOUBLE_EQ(b->Width(), 200);
}

TEST_F(WorkspaceModel, RubberBandsSelectWhatTheyTouchAndADiagonalOnlyWhenCrossed) {
  auto* line = new TvqxLineView(&report);
  line->SetParent(band);
  line->SetName("Line1");
  line->SetDiagonal(true);
  line->SetBounds(400, 0, 100, 50);
  session.ReloadObjects();
  TvqxMouse ctrl;
  // Ctrl makes a drag draw a rubber band even when it begins on an object, where a plain drag
  // would move that object.
  ctrl.Ctrl = true;
  const double top = band->AbsTop();
  // The rectangle cuts 10 pixels into B and 2 into the height of both texts. Touching is enough;
  // nothing needs to lie wholly inside.
  Drag(0, top + 5, 210, top + 12, ctrl);
  EXPECT_EQ(session.SelectedObjects().Count(), 2u);
  EXPECT_TRUE(session.SelectedObjects().Contains(a) && session.SelectedObjects().Contains(b));
  // The line falls 50 over 100, so between x 480 and 499 it runs from 40 to about 50 down, well
  // below this rectangle.
  Drag(480, top + 1, 499, top + 8, ctrl);  // inside the line's box, above the line
  EXPECT_TRUE(session.SelectedObjects().Contains(session.Page())) << "nothing crossed: the page";
  // Between x 440 and 460 the line runs from 20 to 30 down, which takes it through this rectangle.
  Drag(440, top + 10, 460, top + 30, ctrl);
  EXPECT_TRUE(session.SelectedObjects().Contains(line));
}

TEST_F(WorkspaceModel, InsertingTakesTheDrawnRectangleOrTheDefaultSize) {
  ws.SetInsertion(&TvqxMemoView::StaticClass());
  const double top = band->AbsTop();
  Drag(300, top + 20, 380, top + 40);
  auto* made = dynamic_cast<TvqxMemoView*>(session.SelectedObjects().First());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Parent(), band);
  EXPECT_DOUBLE_EQ(made->Width(), 80);
  EXPECT_EQ(ws.Insertion(), nullptr) << "back to selecting";
  ws.SetInsertion(&TvqxMemoView::StaticClass());
  // One pixel of movement still counts as a click. The default width is also 80, so it is the
  // height of 16, not the drawn 20, that tells the two cases apart.
  Drag(500, top + 20, 501, top + 20);
  made = dynamic_cast<TvqxMemoView*>(session.SelectedObjects().First());
  ASSERT_NE(made, nullptr);
  EXPECT_DOUBLE_EQ(made->Width(), 80) << "a click inserts the default size";
  EXPECT_DOUBLE_EQ(made->Height(), 16);
  // Lines are the exception to the reset checked above: the class stays set, so several can be
  // drawn one after the other.
  ws.SetInsertion(&TvqxLineView::StaticClass());
  Drag(100, top + 50, 160, top + 50);
  EXPECT_NE(ws.Insertion(), nullptr) << "lines stay armed";
}

TEST_F(WorkspaceModel, TheKeyboardTable) {
  Select({a});
  // The three flags are Shift, Ctrl and Alt, in that order. Without any of them an arrow key moves
  // the selection, not the object.
  ws.KeyDown(TvqxKey::Right, false, false, false);
  EXPECT_EQ(session.SelectedObjects().First(), b) << "the nearest object to the right";
  ws.KeyDown(TvqxKey::Right, false, true, false);
  EXPECT_DOUBLE_EQ(b->Left(), 201);
  ws.KeyDown(TvqxKey::Right, true, true, false);
  EXPECT_DOUBLE_EQ(b->Left(), 205) << "Ctrl+Shift: one grid step";
  ws.KeyDown(TvqxKey::Down, true, false, false);
  EXPECT_DOUBLE_EQ(b->Height(), 24) << "Shift resizes";
  // B stands at 205 and A's right edge is at 120, so B jumps 85 pixels in one key press.
  ws.KeyDown(TvqxKey::Left, false, false, true);
  EXPECT_DOUBLE_EQ(b->Left(), 120) << "Alt moves until it touches A";
  ws.KeyDown(TvqxKey::Tab, false, false, false);
  EXPECT_EQ(session.SelectedObjects().First(), a) << "Tab passes to the next sibling, wrapping";
  // A refuses deletion, so Delete removes B alone and leaves A selected. B is then looked up by
  // name, because its pointer may no longer be used.
  a->SetRestrictions(TvqxRestrictions{rfDontDelete});
  Select({a, b});
  ws.KeyDown(TvqxKey::Delete, false, false, false);
  EXPECT_EQ(report.FindObject("B"), nullptr);
  EXPECT_TRUE(session.SelectedObjects().Contains(a));
}

TEST_F(WorkspaceModel, GuidesCarryWhatSticksToThemAndGoAtThePageEdge) {
  auto* page = dynamic_cast<TvqxReportPage*>(Page());
  ws.AddGuide(true, a->AbsLeft());                // 20: A's left edge
  ws.AddGuide(true, a->AbsLeft() + a->Width());   // 120: A's right edge
  ASSERT_EQ(page->VGuides().Count(), 2u);
  // The drags run at y 300, below the band that ends at 100, so the press finds the guide and no
  // object.
  Drag(20, 300, 40, 300);  // the first guide, 20 to the right
  EXPECT_DOUBLE_EQ(a->Left(), 40) << "its left edge stuck to the dragged guide";
  EXPECT_DOUBLE_EQ(a->Width(), 80) << "its right edge is held by the other guide: it stretches";
  ws.SetGuidesAsAnchor(false);
  // The guide at A's right edge moves by 4. With anchoring off, A follows as a whole from 40 to
  // 44, although the other guide still stands at its left edge.
  Drag(120, 300, 124, 300);
  EXPECT_DOUBLE_EQ(a->Left(), 44) << "without anchoring it moves whole";
  Drag(124, 300, 1, 300);
  EXPECT_EQ(page->VGuides().Count(), 1u) << "dropped at the page's edge";
}

TEST_F(WorkspaceModel, AVerticalBandTakesItsViewsAlongAndAltShowsTheEditCursor) {
  auto* vertical = new TvqxMasterData(&report);
  vertical->SetParent(Page());
  vertical->SetName("Vertical1");
  vertical->SetVertical(true);
  vertical->SetBounds(300, 0, 100, 500);
  auto* inside = Memo("Inside", 310, 40, 60, 20);
  // Memo puts the text into the band first. Its bounds are set again after the change of parent
  // because they count from the parent.
  inside->SetParent(Page());
  inside->SetBounds(310, 200, 60, 20);
  session.ReloadObjects();
  Select({vertical});
  // The press lands on the vertical band but below the text, which ends at 220, so it is the band
  // that is dragged.
  Drag(350, 300, 358, 300);
  EXPECT_DOUBLE_EQ(vertical->Left(), 308);
  EXPECT_DOUBLE_EQ(inside->AbsLeft(), 318) << "moved with the band (and now in it)";
  EXPECT_EQ(ws.CursorAt(a->AbsLeft() + 5, a->AbsTop() + 5, true), crInPlaceEdit);
  EXPECT_EQ(ws.CursorAt(a->AbsLeft() + 5, a->AbsTop() + 5, false), crNone);
}

TEST_F(WorkspaceModel, PastedObjectsFollowTheMouseUntilAClickAndEscapeTakesThemAway) {
  Select({a});
  session.Copy();
  session.Paste();
  TvqxComponent* pasted = session.SelectedObjects().First();
  ASSERT_NE(pasted, a);
  // The pasted object is put at the given point and then moves with the mouse, with no button
  // held.
  ws.StartSimulatedMove(300, 300);
  EXPECT_TRUE(ws.Simulating());
  EXPECT_DOUBLE_EQ(pasted->AbsLeft(), 300);
  TvqxMouse m;
  m.X = 340, m.Y = 320;
  ws.MouseMove(m);
  EXPECT_DOUBLE_EQ(pasted->AbsLeft(), 340) << "follows on the grid";
  ws.MouseDown(m);
  EXPECT_FALSE(ws.Simulating());
  EXPECT_NE(report.FindObject(pasted->Name()), nullptr);

  session.Paste();
  TvqxComponent* again = session.SelectedObjects().First();
  // Copied before Escape, which deletes the object and leaves `again` unusable.
  const std::string name = again->Name();
  ws.StartSimulatedMove(100, 100);
  EXPECT_TRUE(ws.KeyDown(TvqxKey::Escape, false, false, false));
  EXPECT_EQ(report.FindObject(name), nullptr) << "Escape ends the move as a Delete";
}

TEST_F(WorkspaceModel, TheFormatPainterCopiesTheSourcesLook) {
  a->Font().SetName("Courier New");
  a->SetHAlign(haRight);
  a->Frame().SetTyp({ftLeft, ftTop});
  Select({a});
  ws.SetTool(TvqxDesignTool::Format);
  // Equal points make this a click on B while A is the selected source. The undo count goes from
  // its starting 1 to 2, so all the copied settings form one step.
  Drag(b->AbsLeft() + 5, b->AbsTop() + 5, b->AbsLeft() + 5, b->AbsTop() + 5);
  EXPECT_EQ(b->Font().Name(), "Courier New");
  EXPECT_EQ(b->HAlign(), haRight);
  EXPECT_EQ(b->Frame().Typ(), (TvqxFrameTypes{ftLeft, ftTop}));
  EXPECT_EQ(session.UndoBuffer().UndoCount(), 2u);
}

TEST_F(WorkspaceModel, GroupsGetFreeNumbersAndAClickSelectsTheWholeGroup) {
  auto* c = Memo("C", 400, 10, 50, 20);
  auto* d = Memo("D", 500, 10, 50, 20);
  session.ReloadObjects();
  Select({a, b});
  // A group index of 0 means no group. Each call takes a number not yet in use, hence 1 for the
  // first pair and 2 for the second.
  ws.GroupSelection();
  Select({c, d});
  ws.GroupSelection();
  EXPECT_EQ(a->GroupIndex(), 1);
  EXPECT_EQ(c->GroupIndex(), 2);
  Drag(a->AbsLeft() + 5, a->AbsTop() + 5, a->AbsLeft() + 5, a->AbsTop() + 5);
  EXPECT_EQ(session.SelectedObjects().Count(), 2u);
  EXPECT_TRUE(session.SelectedObjects().Contains(b));
  ws.UngroupSelection();
  EXPECT_EQ(a->GroupIndex(), 0);
}

TEST_F(WorkspaceModel, DroppedFieldsBecomeBoundTextsWithCaptionsAndBands) {
  auto* ds = new TvqxUserDataSet(&report);
  ds->SetName("Orders");
  ds->Fields().Add("customer");
  ds->Fields().Add("total");
  report.DataSets().AddDataSet(ds);
  const std::vector<TvqxDroppedField> fields = {{"Orders", "customer", "Customer"}, {"Orders", "total", "Total"},
                                                {"", "Page#", ""}};
  // Dropped on free page space below the band, with captions asked for by the last argument. The
  // entry without a data set becomes a text holding the bracketed expression "[Page#]".
  const std::vector<TvqxComponent*> made = ws.DropFields(fields, 10, 300, true);
  auto* customer = dynamic_cast<TvqxMemoView*>(report.FindObject("customer"));
  ASSERT_NE(customer, nullptr);
  EXPECT_EQ(customer->DataSet(), ds);
  EXPECT_EQ(customer->DataField(), "customer");
  auto* total = dynamic_cast<TvqxMemoView*>(report.FindObject("total"));
  ASSERT_NE(total, nullptr);
  EXPECT_DOUBLE_EQ(total->AbsLeft(), customer->AbsLeft() + customer->Width()) << "left to right";
  bool caption = false, variable = false;
  for (TvqxComponent* c : made)
    if (auto* m = dynamic_cast<TvqxMemoView*>(c)) {
      caption = caption || m->Text() == "Customer\r\n";
      variable = variable || m->Text() == "[Page#]\r\n";
    }
  EXPECT_TRUE(caption);
  EXPECT_TRUE(variable);
  EXPECT_EQ(session.SelectedObjects().Count(), made.size());

  // An entry without a field stands for the data set itself and makes a band for it. The field
  // after it goes into that band and, with captions off, is its sole object.
  const std::vector<TvqxComponent*> withBand = ws.DropFields({{"Orders", "", ""}, {"Orders", "total", ""}}, 10, 500, false);
  TvqxDataBand* newBand = nullptr;
  for (TvqxComponent* c : withBand)
    if (auto* db = dynamic_cast<TvqxDataBand*>(c)) newBand = db;
  ASSERT_NE(newBand, nullptr);
  EXPECT_EQ(newBand->DataSet(), ds);
  ASSERT_EQ(newBand->Objects().Count(), 1u) << "the field lands in its data set's band";
  // An A4 page less two margins of 10 mm is 19 cm wide, and 19 * 37.7953 is about 718.1.
  EXPECT_NEAR(newBand->Width(), 718, 1) << "across the page";
}

}  // namespace
}  // namespace vqx::test
