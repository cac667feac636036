// Objects that grow with their content, the objects that move with them, bands printed in parts
// across pages, suppressed values on a new page, and templates built to never end.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/vqxShiftEngine.h"
#include "platform/vqxFont.h"
#include "report/vqxLineView.h"
#include "tests/engine/EngineFixture.h"

namespace vqx::test {
namespace {

// A printed text object as the prepared pages hold it.
struct Printed {
  // Page is the zero-based index in the prepared pages. Top and Left come from AbsTop and AbsLeft,
  // so they compare across bands on one page but not between pages.
  int Page = 0;
  double Top = 0, Height = 0, Left = 0;
  std::string Text;
};

std::string NumberedLines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + (i < to ? "\n" : "");
  return text;
}

// Tests lay out a template through Text and Row, run Prepare, then measure the prepared pages
// through One or Printed_. Expected positions are computed from other printed objects, not from
// fixed numbers, because the height of a text line depends on the font.
class StretchReport : public EngineReport {
protected:
  // Every printed text object with a name of the template, in page order.
  std::multimap<std::string, Printed> Printed_() {
    std::multimap<std::string, Printed> out;
    TvqxPreviewPages& store = Store();
    for (int i = 0; i < store.GetCount(); ++i)
      for (TvqxComponent* c : store.GetPage(i)->AllObjects()) {
        // Objects that are not memos, such as lines, have no text to compare and are left out.
        auto* memo = dynamic_cast<TvqxCustomMemoView*>(c);
        if (!memo) continue;
        // The template object's name is preferred, so all printed copies and parts of one memo
        // share one key.
        const std::string name = memo->OriginalComponent() ? memo->OriginalComponent()->Name() : memo->Name();
        std::string text = memo->Text();
        // Carriage returns and trailing line breaks are dropped so that printed text compares
        // equal to what NumberedLines builds.
        std::erase(text, '\r');
        while (!text.empty() && text.back() == '\n') text.pop_back();
        // A multimap keeps equal keys in insertion order, so equal_range walks the copies of one
        // object page by page. Several tests depend on that order.
        out.emplace(name, Printed{i, c->AbsTop(), c->Height(), c->AbsLeft(), text});
      }
    return out;
  }
  // For a name that is not printed this records a failure and returns a zeroed Printed, so the
  // test runs on and later checks may fail too. The standard does not say which of several equal
  // keys find returns, so use equal_range for objects printed more than once.
  Printed One(const std::string& name) {
    const auto all = Printed_();
    const auto it = all.find(name);
    EXPECT_NE(it, all.end()) << name << " not printed";
    return it == all.end() ? Printed{} : it->second;
  }

  // The default mode lets the object grow to its text. Pass smDontStretch for an object whose own
  // height must stay fixed, so that a change in its Top can only come from shifting.
  TvqxMemoView* Text(TvqxBand* band, const std::string& name, const std::string& text, double left, double top,
                     double width, double height, TvqxStretchMode mode = smActualHeight) {
    auto* memo = Memo(band, name, text, left, width);
    memo->SetTop(top);
    memo->SetHeight(height);
    memo->SetStretchMode(mode);
    return memo;
  }

  // A one-row data band at the top of the page.
  TvqxMasterData* Row(double height, bool stretched = true) {
    auto* band = Band<TvqxMasterData>("Data", 20, height, Csv("One", Numbers(1)));
    band->SetStretched(stretched);
    return band;
  }
};

// ---- stretching and shifting --------------------------------------------------------------------

class ShiftModes : public StretchReport, public ::testing::WithParamInterface<TvqxShiftEngineMode> {};

// Lower starts at 20, exactly where Upper ends in the template, so it must land on Upper's new
// bottom with no gap. Beside starts at left 400, clear of Upper's 0 to 300, and so has nothing
// above it.
TEST_P(ShiftModes, AnObjectBelowAGrownObjectMovesDownByTheGrowth) {
  TvqxMasterData* band = Row(40);
  band->SetShiftEngine(GetParam());
  Text(band, "Upper", NumberedLines(1, 4), 0, 0, 300, 20);
  Text(band, "Lower", "below", 0, 20, 300, 20, smDontStretch);
  Text(band, "Beside", "beside", 400, 20, 200, 20, smDontStretch)->SetShiftMode(smWhenOverlapped);
  ASSERT_TRUE(Prepare()) << Errors();
  const Printed upper = One("Upper"), lower = One("Lower"), beside = One("Beside");
  // Four lines must more than double the template height of 20. Without real growth the position
  // check below would prove nothing.
  EXPECT_GT(upper.Height, 40);
  EXPECT_NEAR(lower.Top, upper.Top + upper.Height, 0.001);
  // Nothing above it grew, so an object that moves only when overlapped stays.
  EXPECT_NEAR(beside.Top, upper.Top + 20, 0.001);
}

// Both shift engines run the same test and must give the same layout.
INSTANTIATE_TEST_SUITE_P(Stretch, ShiftModes, ::testing::Values(seTree, seLinear),
                         [](const auto& info) { return info.param == seTree ? "Tree" : "Linear"; });

class StretchedBands : public StretchReport, public ::testing::WithParamInterface<bool> {};

// The summary prints right after the data band, so its Top shows where that band ended. The 200 it
// has in the template only places it below the data band.
TEST_P(StretchedBands, BandHeightFollowsItsObjectsOnlyWhenStretched) {
  const bool stretched = GetParam();
  TvqxMasterData* band = Row(60, stretched);
  Text(band, "Grows", NumberedLines(1, 5), 0, 0, 300, 20);
  Text(band, "Next", "after", 0, 30, 300, 20, smDontStretch);
  Memo(Band<TvqxReportSummary>("Summary", 200, 20), "After", "summary");
  ASSERT_TRUE(Prepare()) << Errors();
  const Printed grows = One("Grows"), next = One("Next"), summary = One("After");
  // The objects must reach past the template height of 60, otherwise the stretched and the fixed
  // band could end at the same place.
  ASSERT_GT(next.Top + next.Height, grows.Top + 60);
  if (stretched) EXPECT_NEAR(summary.Top, next.Top + next.Height, 0.001);
  else EXPECT_NEAR(summary.Top, grows.Top + 60, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Stretch, StretchedBands, ::testing::Bool());

// Under spans 100 to 400 across, which overlaps both Short (0 to 200) and Long (300 to 500). It
// starts 10 below their template bottom of 20, and that gap must remain below the longer one.
TEST_F(StretchReport, AnObjectUnderTwoGrownObjectsFollowsTheOneThatEndsLower) {
  TvqxMasterData* band = Row(60);
  Text(band, "Short", NumberedLines(1, 2), 0, 0, 200, 20);
  Text(band, "Long", NumberedLines(1, 6), 300, 0, 200, 20);
  Text(band, "Under", "under both", 100, 30, 300, 20, smDontStretch);
  ASSERT_TRUE(Prepare()) << Errors();
  const Printed shortOne = One("Short"), longOne = One("Long"), under = One("Under");
  ASSERT_GT(longOne.Height, shortOne.Height);
  EXPECT_NEAR(under.Top, longOne.Top + longOne.Height + 10, 0.001);
}

// Shrinks loses part of its 100 units, and Pulled, which starts 10 below it at 110, must move up
// by the same amount. smDontShift on Pulled does not hold it in place.
TEST_F(StretchReport, ShrinkingPullsUpWhateverTheShiftMode) {
  TvqxMasterData* band = Row(140);
  auto* shrinking = Text(band, "Shrinks", "one line", 0, 0, 300, 100, smDontStretch);
  shrinking->SetCanShrink(true);
  Text(band, "Pulled", "pulled", 0, 110, 300, 20, smDontStretch)->SetShiftMode(smDontShift);
  ASSERT_TRUE(Prepare()) << Errors();
  const Printed s = One("Shrinks"), pulled = One("Pulled");
  EXPECT_LT(s.Height, 100);
  EXPECT_NEAR(pulled.Top, s.Top + s.Height + 10, 0.001);
}

// The line has no height and shares its top of 30 with Lower, so it lies between Upper and Lower
// without taking any space. Lower must still keep its gap of 10 to Upper.
TEST_F(StretchReport, AFlatLineLevelWithAnObjectDoesNotStopItFollowing) {
  TvqxMasterData* band = Row(60);
  Text(band, "Upper", NumberedLines(1, 4), 0, 0, 300, 20);
  auto* line = new TvqxLineView(band);
  line->SetName("Rule");
  line->SetBounds(0, 30, 300, 0);
  Text(band, "Lower", "lower", 0, 30, 300, 20, smDontStretch);
  ASSERT_TRUE(Prepare()) << Errors();
  const Printed upper = One("Upper"), lower = One("Lower");
  EXPECT_NEAR(lower.Top, upper.Top + upper.Height + 10, 0.001);
}

// Tall grows past the band's 40 units and so sets the new band bottom. Side has one short line of
// its own, so it can only reach that bottom by being extended after the band height is known.
TEST_F(StretchReport, MaxHeightObjectReachesTheBandBottom) {
  TvqxMasterData* band = Row(40);
  Text(band, "Tall", NumberedLines(1, 6), 0, 0, 300, 20);
  Text(band, "Side", "side", 320, 0, 200, 20, smMaxHeight);
  ASSERT_TRUE(Prepare()) << Errors();
  const Printed tall = One("Tall"), side = One("Side");
  EXPECT_NEAR(side.Top + side.Height, tall.Top + tall.Height, 0.001);
}

TEST_F(StretchReport, ShiftStructuresAreBuiltOncePerBandAndFreedAtTheEnd) {
  TvqxCSVTable* rows = Csv("Rows", Numbers(30));
  auto* band = Band<TvqxMasterData>("Data", 20, 20, rows);
  band->SetStretched(true);
  Text(band, "Grows", "[Rows.\"id\"]\nsecond", 0, 0, 300, 20);
  Text(band, "Next", "next", 0, 20, 300, 20, smDontStretch);
  ASSERT_TRUE(Prepare()) << Errors();
  // The container count is asked of the concrete engine, so the engine the report returns is cast
  // down first.
  auto* engine = dynamic_cast<TvqxEngine*>(report.Engine());
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->ShiftEngine().ContainerCount(), 0u);
  EXPECT_EQ(band->ShiftObject(), nullptr);
  for (TvqxComponent* c : band->Objects()) EXPECT_EQ(static_cast<TvqxReportComponent*>(c)->ShiftObject(), nullptr);
  // Every row got the same layout from the one structure.
  const auto all = Printed_();
  const auto [from, to] = all.equal_range("Next");
  const auto grows = all.equal_range("Grows");
  ASSERT_EQ(std::distance(from, to), 30);
  auto g = grows.first;
  // The two ranges are walked in step, which pairs the Grows and Next of one row because both were
  // stored in print order.
  for (auto it = from; it != to; ++it, ++g) EXPECT_NEAR(it->second.Top, g->second.Top + g->second.Height, 0.001);
}

// The shift engine is driven by hand here, without preparing a report, so that objects can be
// deleted between building the structure and using it.
TEST_F(StretchReport, AFreedObjectLeavesNoDanglingShiftItem) {
  TvqxMasterData* band = Row(40);
  band->SetBounds(0, 0, 700, 40);
  Text(band, "A", "a", 0, 0, 300, 20);
  auto* b = Text(band, "B", "b", 0, 20, 300, 20);
  TvqxShiftEngine engine;
  engine.PrepareShiftTree(*band);
  ASSERT_NE(b->ShiftObject(), nullptr);
  delete b;
  // With B deleted, the first object is A. Giving it a shift amount of 10 makes ShiftObjects work
  // through a structure that was built with B in it.
  TvqxShiftEngine::InitShiftAmount(*static_cast<TvqxReportComponent*>(band->Objects()[0]), 10);
  engine.ShiftObjects(*band);  // must not touch the freed object
  delete band;                 // the structure waits in the queue, then goes
  engine.PrepareShiftTree(*Band<TvqxChild>("Other", 100, 10));
  // The one container left belongs to Other. If the deleted band's structure were still held, the
  // count would be 2.
  EXPECT_EQ(engine.ContainerCount(), 1u);
}

// ---- printing a band in parts -------------------------------------------------------------------

TEST_F(StretchReport, ALongTextIsSplitOverPagesWithNothingLostOrRepeated) {
  auto* band = Band<TvqxReportTitle>("Title", 0, 20);
  band->SetAllowSplit(true);
  band->SetStretched(true);
  Text(band, "Long", NumberedLines(1, 150), 0, 0, 300, 20);
  Text(band, "Beside", "beside", 400, 0, 200, 20, smDontStretch);
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> pages = Pages();
  ASSERT_GE(pages.size(), 2u);
  std::string all;
  const auto printed = Printed_();
  const auto [from, to] = printed.equal_range("Long");
  int lastPage = -1;
  Printed last;
  for (auto it = from; it != to; ++it) {
    EXPECT_GT(it->second.Page, lastPage) << "one part per page";
    lastPage = it->second.Page;
    // The parts are joined with a line break because Printed_ trimmed the one at the cut. A line
    // lost or printed twice at a page end then makes the joined text differ from the original.
    all += (all.empty() ? "" : "\n") + it->second.Text;
    last = it->second;
  }
  EXPECT_EQ(all, NumberedLines(1, 150));
  // Objects beside it that fit stay in the first part.
  EXPECT_EQ(One("Beside").Page, 0);
  // The last part is only as high as what is left of the text.
  EXPECT_LT(last.Height, 1046.9 / 2);
}

// Top covers 0 to 20 and fits in the roughly 47 free units. Bottom starts at 50, below the cut, so
// it moves as a whole instead of being divided.
TEST_F(StretchReport, ObjectsBelowTheCutMoveWholeToTheNextPage) {
  Band<TvqxPageHeader>("Header", 0, 1000);  // leaves about 47 units on every page
  auto* band = Band<TvqxReportSummary>("Summary", 1010, 80);
  band->SetAllowSplit(true);
  Text(band, "Top", "top", 0, 0, 300, 20, smDontStretch);
  Text(band, "Bottom", "bottom", 0, 50, 300, 20, smDontStretch);
  ASSERT_TRUE(Prepare()) << Errors();
  const Printed top = One("Top"), bottom = One("Bottom");
  EXPECT_EQ(top.Page, 0);
  EXPECT_EQ(bottom.Page, 1);
  // Below the repeated header, as far down as it reached beyond the first page's free space.
  const double free = 277 * vq01cm - 1000;
  // With about 47 units free, Bottom began about 3 units past the cut, so it prints near 1003: the
  // header's 1000 plus those 3.
  EXPECT_NEAR(bottom.Top, 1000 + 50 - free, 0.01);
}

// Stretching selects a growing three-line text in a huge font; otherwise the body is a fixed
// object as high as the band.
struct SplitCase {
  const char* Name;
  bool AllowSplit;
  double Height;  // of the band and its one object
  bool Stretching;
};

class SplitTable : public StretchReport, public ::testing::WithParamInterface<SplitCase> {};

// Every band ends: a tall band without splitting, an object taller than a page, a text whose
// first line is taller than any page.
TEST_P(SplitTable, EndsWithEverythingPrintedOrCut) {
  const SplitCase& c = GetParam();
  auto* band = Band<TvqxReportSummary>("Summary", 0, c.Height);
  band->SetAllowSplit(c.AllowSplit);
  band->SetStretched(true);
  auto* memo = Text(band, "Body", c.Stretching ? NumberedLines(1, 3) : "fixed", 0, 0, 300, c.Height,
                    c.Stretching ? smActualHeight : smDontStretch);
  if (c.Stretching) {
    // The memo leaves its parent's font so that the huge size applies to this object.
    memo->SetParentFont(false);
    memo->Font().SetSize(1200);
  }
  Memo(Band<TvqxMasterData>("RowBand", 10, 20, Csv("Rows", Numbers(3))), "Row", "row [Rows.\"id\"]");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  // A band of 2500 units needs about three pages of 1047, so 12 leaves room for the rows and for
  // page breaks, yet still catches a band that keeps starting new pages.
  EXPECT_LE(Store().GetCount(), 12) << c.Name;
  EXPECT_FALSE(Printed_().count("Body") == 0) << c.Name;
}

// Test names are made from the index because googletest does not accept the spaces and commas of
// the Name texts, which appear in failure messages instead.
INSTANTIATE_TEST_SUITE_P(Stretch, SplitTable,
                         ::testing::Values(SplitCase{"taller than a page, no split", false, 2500, false},
                                           SplitCase{"taller than a page, split", true, 2500, false},
                                           SplitCase{"a line taller than a page", true, 40, true},
                                           SplitCase{"a line taller than a page, no split", false, 40, true}),
                         [](const auto& info) { return std::to_string(info.index); });

// The constant condition puts both rows in one group. The heading is longer than a page, so its
// own page break falls while it is still being printed, which is when a reprint on the new page
// could start it over.
TEST_F(StretchReport, AGroupHeaderRepeatedOnEveryPageThatMustBeSplitPrintsOnce) {
  TvqxCSVTable* rows = Csv("Rows", Numbers(2));
  auto* header = Band<TvqxGroupHeader>("Group", 0, 20);
  header->SetCondition("1");
  header->SetReprintOnNewPage(true);
  header->SetAllowSplit(true);
  header->SetStretched(true);
  Text(header, "Heading", NumberedLines(1, 120), 0, 0, 300, 20);
  Memo(Band<TvqxMasterData>("Data", 30, 20, rows), "Row", "row [Rows.\"id\"]");
  ASSERT_TRUE(Prepare()) << Errors();
  std::string all;
  const auto printed = Printed_();
  for (auto [it, end] = printed.equal_range("Heading"); it != end; ++it) all += (all.empty() ? "" : "\n") + it->second.Text;
  EXPECT_EQ(all.substr(0, NumberedLines(1, 120).size()), NumberedLines(1, 120));
}

// ---- hostile templates -------------------------------------------------------------------------

class HostileTemplates : public EngineReport, public ::testing::WithParamInterface<const char*> {};

// The fuzz target's seeds: each loads and prepares within a budget of pages, or fails with its
// error; none crashes or runs on.
TEST_P(HostileTemplates, EndWithPagesOrAnError) {
  // Two steps up from the test data path lead to the tests directory, under which the fuzz seeds
  // are kept.
  const std::filesystem::path tests = std::filesystem::path(VQX_TEST_DATA).parent_path().parent_path();
  const std::string file = (tests / "fuzz/engine/seeds/prepare" / (std::string(GetParam()) + ".vq3")).string();
  const std::string bytes = ReadFileBytes(file);
  ASSERT_FALSE(bytes.empty()) << file;
  TvqxReport hostile;
  hostile.EngineOptions().NewSilentMode = simSilent;
  MemoryStream in(bytes);
  try {
    hostile.LoadFromStream(in);
  } catch (const EVqxError& e) {
    SUCCEED() << "refused: " << e.what();
    // A template refused on loading has nothing to prepare, so the test ends here. An error while
    // preparing does not return, and the page count is still checked.
    return;
  }
  auto& store = static_cast<TvqxPreviewPages&>(*hostile.PreviewPages());
  // The limits are copied and only MaxPages is changed, so the other limits keep their values.
  TvqxPreviewPagesLimits limits = store.Limits();
  limits.MaxPages = 40;
  store.SetLimits(limits);
  try {
    hostile.PrepareReport();
  } catch (const EVqxError& e) {
    SUCCEED() << "stopped: " << e.what();
  }
  EXPECT_LE(store.GetCount(), 40);
}

INSTANTIATE_TEST_SUITE_P(Stretch, HostileTemplates,
                         ::testing::Values("text_never_fits", "taller_than_page_no_split", "subreport_contains_itself",
                                           "child_of_itself", "split_repeated_header"));

// ---- suppressed values --------------------------------------------------------------------------

TEST_F(StretchReport, ASuppressedValueShowsAgainAtTheTopOfANewPage) {
  std::string csv = "city\n";
  for (int i = 0; i < 80; ++i) csv += "Paris\n";
  TvqxCSVTable* rows = Csv("Rows", csv);
  auto* band = Band<TvqxMasterData>("Data", 0, 20, rows);
  Memo(band, "City", "[Rows.\"city\"]")->SetSuppressRepeated(true);
  Memo(band, "Line", "[Line#]", 400, 100);
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> pages = Pages();
  ASSERT_GE(pages.size(), 2u);
  for (const std::string& page : pages) {
    const std::vector<std::string> lines = Lines(page);
    // rfind with position 0 tests whether the line starts with "Paris". The count below then shows
    // that the value is not printed again further down the page.
    EXPECT_EQ(lines.front().rfind("Paris", 0), 0u) << page;
    int paris = 0;
    for (const std::string& l : lines) paris += l.find("Paris") != std::string::npos;
    EXPECT_EQ(paris, 1) << page;
  }
}

}  // namespace
}  // namespace vqx::test
