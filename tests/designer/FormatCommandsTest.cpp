// The text and frame tool buttons and the alignment commands over a selection.

#include <gtest/gtest.h>

#include "designer/core/vqxDesignSession.h"
#include "designer/core/vqxFormatCommands.h"
#include "platform/vqxFont.h"
#include "report/vqxBand.h"
#include "report/vqxFill.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"

namespace vqx::test {
namespace {

// Each test starts with a fresh report holding one page, a master data band and the memos A, B and
// C at known bounds. Select fills the session's selection, a tool button or alignment command is
// run on the session, and the memos are then read directly. Tool buttons are chosen by number and
// take their values from a TvqxToolBarState. The order given to Select matters, because alignment
// takes the first object as its reference.
class FormatCommands : public ::testing::Test {
protected:
  static void SetUpTestSuite() { vqxRegisterReportClasses(); }
  void SetUp() override {
    auto* page = new TvqxReportPage(&report);
    page->SetName("Page1");
    page->SetDefaults();
    band = new TvqxMasterData(&report);
    band->SetParent(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 100, 700, 60);
    a = Memo("A", 10, 5, 100, 20);
    b = Memo("B", 40, 20, 60, 10);
    c = Memo("C", 300, 30, 50, 16);
    // The session was constructed while the report was still empty, so it is reloaded once the
    // objects exist.
    session.ReloadReport();
  }
  TvqxMemoView* Memo(const char* name, double l, double t, double w, double h) {
    auto* m = new TvqxMemoView(&report);
    m->SetParent(band);
    m->SetName(name);
    m->SetBounds(l, t, w, h);
    return m;
  }
  void Select(std::initializer_list<TvqxComponent*> objects) {
    session.SelectedObjects().Clear();
    for (TvqxComponent* o : objects) session.SelectedObjects().Add(o);
  }

  TvqxReport report;
  // The session refers to the report, so it must be declared after it: it is then constructed
  // later and destroyed earlier.
  TvqxDesignSession session{report};
  TvqxBand* band = nullptr;
  TvqxMemoView *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(FormatCommands, TextButtonsChangeEverySelectedObjectThatMayBeModified) {
  // C is selected as well but may not be modified. The button still succeeds for the other two.
  c->SetRestrictions(TvqxRestrictions{rfDontModify});
  a->SetStyle("Heading");
  Select({a, b, c});
  TvqxToolBarState s;
  s.FontName = "Courier New";
  ASSERT_TRUE(vqxApplyToolButton(session, 0, s));
  EXPECT_EQ(a->Font().Name(), "Courier New");
  EXPECT_EQ(b->Font().Name(), "Courier New");
  EXPECT_NE(c->Font().Name(), "Courier New") << "rfDontModify";
  EXPECT_EQ(a->Style(), "") << "a direct change drops the named style";
  EXPECT_EQ(session.SampleFormat().Memo().Font().Name(), "Courier New") << "the changed text is the sample";
  EXPECT_TRUE(session.Modified());
  EXPECT_EQ(session.UndoBuffer().UndoCount(), 2u) << "one undo step for the whole button";

  s.FontSize = "abc";
  EXPECT_FALSE(vqxApplyToolButton(session, 1, s)) << "a size that is no number changes nothing";
  s.FontSize = "14";
  vqxApplyToolButton(session, 1, s);
  EXPECT_EQ(a->Font().Size(), 14);

  s.Bold = true;
  vqxApplyToolButton(session, 2, s);
  EXPECT_TRUE(a->Font().Style().Contains(fsBold));
  // The three flags are read together and not just the one of the pressed button. Right alone
  // gives haRight; with none of left, right and centre set, the next button gives haBlock.
  s.AlignLeft = false;
  s.AlignRight = true;
  vqxApplyToolButton(session, 9, s);
  EXPECT_EQ(b->HAlign(), haRight);
  s.AlignRight = false;
  vqxApplyToolButton(session, 10, s);
  EXPECT_EQ(b->HAlign(), haBlock) << "none of the first three down";
  vqxApplyToolButton(session, 12, s);
  EXPECT_EQ(b->VAlign(), vaCenter);
  // The font change above removed the style, so it is set again to show that rotation leaves it in
  // place.
  a->SetStyle("Heading");
  s.Rotation = 90;
  vqxApplyToolButton(session, 30, s);
  EXPECT_EQ(a->Rotation(), 90);
  EXPECT_EQ(a->Style(), "Heading") << "rotation keeps the style";
}

TEST_F(FormatCommands, FrameAndFillButtons) {
  Select({a, b});
  TvqxToolBarState s;
  vqxApplyToolButton(session, 24, s);
  EXPECT_EQ(a->Frame().Typ(), (TvqxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
  // Button 20 applies only the top line from the state, so the other lines set by button 24 stay.
  s.FrameTop = false;
  vqxApplyToolButton(session, 20, s);
  EXPECT_FALSE(b->Frame().Typ().Contains(ftTop));
  EXPECT_TRUE(b->Frame().Typ().Contains(ftBottom));
  // A decimal comma is accepted and read as 1.5.
  s.FrameWidth = "1,5";
  vqxApplyToolButton(session, 29, s);
  EXPECT_DOUBLE_EQ(a->Frame().Width(), 1.5);
  // Fill and frame buttons share this one colour: 26 puts it in the fill and makes that a brush,
  // 27 puts it on the frame.
  s.Color = clRed;
  vqxApplyToolButton(session, 26, s);
  EXPECT_EQ(a->FillType(), ftBrush);
  EXPECT_EQ(a->Color(), clRed);
  vqxApplyToolButton(session, 27, s);
  EXPECT_EQ(b->Frame().Color(), clRed);
  EXPECT_TRUE(vqxToolButtonRefreshesToolBars(24));
  EXPECT_FALSE(vqxToolButtonRefreshesToolBars(20));
}

TEST_F(FormatCommands, SetToGridSnapsEdgesAndKeepsSizes) {
  session.SetUnits(duPixels);
  session.SetGrid(2, 8);
  // With a step of 8, each value goes to the nearest multiple: 13 to 16, 3 to 0 and 21 to 24. The
  // width of 3 would also become 0 and is raised to one step.
  a->SetBounds(13, 3, 3, 21);
  Select({a});
  vqxApplyToolButton(session, 31, TvqxToolBarState{});
  EXPECT_DOUBLE_EQ(a->Left(), 16);
  EXPECT_DOUBLE_EQ(a->Top(), 0);
  EXPECT_DOUBLE_EQ(a->Width(), 8) << "a width snapped to 0 becomes one step";
  EXPECT_DOUBLE_EQ(a->Height(), 24);
}

TEST_F(FormatCommands, AlignmentFollowsTheFirstSelectedObject) {
  struct Case {
    TvqxAlignCommand Command;
    double BLeft, BTop, BWidth, BHeight;
  };
  // A spans 10 to 110 across and 5 to 25 down. Aligning right edges therefore puts B at 110 - 60 =
  // 50, and aligning centres at 60 - 30 = 30. Down the page the bottoms give 25 - 10 = 15 and the
  // centres 15 - 5 = 10.
  const Case cases[] = {
      {TvqxAlignCommand::AlignLefts, 10, 20, 60, 10},
      {TvqxAlignCommand::AlignRights, 50, 20, 60, 10},
      {TvqxAlignCommand::AlignHorzCenters, 30, 20, 60, 10},
      {TvqxAlignCommand::AlignTops, 40, 5, 60, 10},
      {TvqxAlignCommand::AlignBottoms, 40, 15, 60, 10},
      {TvqxAlignCommand::AlignVertCenters, 40, 10, 60, 10},
      {TvqxAlignCommand::SameWidth, 40, 20, 100, 10},
      {TvqxAlignCommand::SameHeight, 40, 20, 60, 20},
  };
  for (const Case& k : cases) {
    // The bounds are set again for each case, since the previous command has moved or resized B.
    a->SetBounds(10, 5, 100, 20);
    b->SetBounds(40, 20, 60, 10);
    Select({a, b});
    ASSERT_TRUE(vqxAlignSelection(session, k.Command)) << int(k.Command);
    EXPECT_DOUBLE_EQ(b->Left(), k.BLeft) << int(k.Command);
    EXPECT_DOUBLE_EQ(b->Top(), k.BTop) << int(k.Command);
    EXPECT_DOUBLE_EQ(b->Width(), k.BWidth) << int(k.Command);
    EXPECT_DOUBLE_EQ(b->Height(), k.BHeight) << int(k.Command);
    EXPECT_DOUBLE_EQ(a->Left(), 10) << "the reference stays";
  }
  Select({a});
  EXPECT_FALSE(vqxAlignSelection(session, TvqxAlignCommand::AlignLefts)) << "needs two objects";
}

TEST_F(FormatCommands, RestrictedObjectsStayAndSpacingNeedsThree) {
  a->SetBounds(0, 0, 10, 10);
  b->SetBounds(100, 0, 10, 10);
  c->SetBounds(20, 0, 10, 10);
  Select({a, b, c});
  // The objects are ordered by Left and not by selection, so C at 20 lies between A at 0 and B at
  // 100. The outer two stay, and C moves to 50, which leaves a gap of 40 on both sides.
  ASSERT_TRUE(vqxAlignSelection(session, TvqxAlignCommand::SpaceHorizontally));
  EXPECT_DOUBLE_EQ(c->Left(), 50) << "between the first and the last by Left";
  EXPECT_DOUBLE_EQ(b->Left(), 100);

  c->SetRestrictions(TvqxRestrictions{rfDontMove});
  Select({a, c});
  vqxAlignSelection(session, TvqxAlignCommand::AlignTops);
  // Without the restriction this would move C to A's left edge at 0.
  vqxAlignSelection(session, TvqxAlignCommand::AlignLefts);
  EXPECT_DOUBLE_EQ(c->Left(), 50);

  Select({b});
  // Centring works on a single object, unlike aligning to a reference.
  ASSERT_TRUE(vqxAlignSelection(session, TvqxAlignCommand::CenterHorizontally));
  EXPECT_DOUBLE_EQ(b->Left(), (700 - 10) / 2.0) << "centred in its band";
}

}  // namespace
}  // namespace vqx::test
