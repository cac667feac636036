// Layouts beside the plain flow: data bands in columns, child bands filling rows below a
// list, and subreports printed side by side after their band.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "tests/engine/EngineFixture.h"

namespace vqx::test {
namespace {

// Page counts from zero, and -1 marks a place that was not found. Looking up an unprinted text
// with operator[] on the map yields this default, so a Page check exposes it, while a Top or Left
// check against 0 would still pass.
struct Place {
  double Left = 0, Top = 0;
  int Page = -1;
};

class Layouts : public EngineReport {
protected:
  // Where each text of the prepared pages landed (the last one of a repeated text).
  std::map<std::string, Place> Places() {
    // Keyed by a memo's first line alone, so a memo of several lines has one entry and its later
    // lines cannot be looked up. Pages are walked in order, so a text repeated on a later page
    // replaces the earlier place.
    std::map<std::string, Place> places;
    TvqxPreviewPages& store = Store();
    for (int i = 0; i < store.GetCount(); ++i)
      for (TvqxComponent* c : store.GetPage(i)->AllObjects())
        if (auto* memo = dynamic_cast<TvqxCustomMemoView*>(c); memo && memo->GetMemo().Count() > 0)
          places[memo->GetMemo()[0]] = {c->AbsLeft(), c->AbsTop(), i};
    return places;
  }
};

TEST_F(Layouts, ColumnsPutRowsSideBySideAndContinueBelowTheTallest) {
  auto* data = Band<TvqxMasterData>("Data", 0, 20, Csv("Rows", Numbers(7)));
  data->SetColumns(3);
  data->SetColumnWidth(200);
  Memo(data, "Id", "r[Rows.\"id\"]", 0, 150);
  Memo(Band<TvqxReportSummary>("Summary", 60, 20), "End", "end");
  ASSERT_TRUE(Prepare()) << Errors();
  std::map<std::string, Place> at = Places();
  const double top = at["r1"].Top;
  for (int i = 1; i <= 7; ++i) {
    const Place& p = at["r" + std::to_string(i)];
    // Rows fill across before they go down. For i = 5 the column is 4 % 3 = 1, so 200 to the
    // right, and the row of columns is 4 / 3 = 1, so 20 down.
    EXPECT_DOUBLE_EQ(p.Left - at["r1"].Left, 200.0 * ((i - 1) % 3)) << i;
    EXPECT_DOUBLE_EQ(p.Top - top, 20.0 * ((i - 1) / 3)) << i;
  }
  // Seven rows in three columns take three rows of 20, the last one holding r7 alone, so the
  // summary starts 60 below r1.
  EXPECT_DOUBLE_EQ(at["end"].Top - top, 60) << "the report goes on below the last row of columns";
}

TEST_F(Layouts, AColumnRowThatDoesNotFitMovesToTheNextPageWhole) {
  // 2 columns of 100-unit rows: ten rows of columns fill a page of 1046.9.
  auto* data = Band<TvqxMasterData>("Data", 0, 100, Csv("Rows", Numbers(24)));
  data->SetColumns(2);
  data->SetColumnWidth(300);
  Memo(data, "Id", "r[Rows.\"id\"]");
  ASSERT_TRUE(Prepare()) << Errors();
  std::map<std::string, Place> at = Places();
  EXPECT_EQ(at["r20"].Page, 0);
  // Ten pairs end at 1000, and an eleventh would end at 1100, past the 1046.9 of the page. r21 and
  // r22 are that pair and must move together, sharing one top on page 1.
  EXPECT_EQ(at["r21"].Page, 1);
  EXPECT_EQ(at["r22"].Page, 1);
  EXPECT_DOUBLE_EQ(at["r21"].Top, at["r22"].Top);
  EXPECT_EQ(Store().GetCount(), 2);
}

TEST_F(Layouts, ChildBandsFillRowsBelowTheList) {
  auto* data = Band<TvqxMasterData>("Data", 0, 20, Csv("Rows", Numbers(3)));
  Memo(data, "Id", "row [Rows.\"id\"]");
  auto* filler = Band<TvqxChild>("Filler", 30, 20);
  Memo(filler, "F", "filler [Line]");
  data->SetChild(filler);
  Memo(Band<TvqxFooter>("Footer", 60, 20), "Total", "count [COUNT(Data)]");
  struct Case {
    TvqxToNRowsMode Mode;
    int Rows;
    int Fillers;
  };
  // rmCount fills up to a total, so 10 less the 3 data rows gives 7 fillers. rmAddToCount adds its
  // number whatever the data printed, so 4 gives 4.
  for (const Case& c : {Case{rmCount, 10, 7}, Case{rmAddToCount, 4, 4}}) {
    filler->SetToNRowsMode(c.Mode);
    filler->SetToNRows(c.Rows);
    ASSERT_TRUE(Prepare()) << Errors();
    const std::vector<std::string> lines = Lines(Pages().at(0));
    ASSERT_EQ(lines.size(), 3u + c.Fillers + 1) << Pages()[0];
    EXPECT_EQ(lines[3], "filler 4");
    EXPECT_EQ(lines.back(), "count 3") << "the footer follows the filler rows and counts only data rows";
  }
  filler->SetToNRowsMode(rmTillPageEnds);
  // Clears the 4 left by the last case, so the page end alone decides how many fillers print.
  filler->SetToNRows(0);
  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(Pages().size(), 1u);
  // 1046.9 units hold 52 rows of 20 with the footer: 3 data rows, 48 fillers.
  EXPECT_EQ(Lines(Pages()[0]).size(), 52u) << Pages()[0];
}

TEST_F(Layouts, SubreportsPrintSideBySideAndTheReportContinuesBelowTheLonger) {
  auto* host = Band<TvqxMasterData>("Host", 0, 40, Csv("One", Numbers(1)));
  Memo(host, "HostText", "host", 0, 100);
  // Builds a page with one data band of `rows` rows and puts a subreport showing it on the host.
  // `name` also names the data set, so the memo's expression is built from it and finds its own
  // rows.
  auto addSub = [&](const std::string& name, double left, int rows) {
    auto* page = new TvqxReportPage(&report);
    page->SetName(name + "Page");
    page->SetDefaults();
    auto* band = new TvqxMasterData(page);
    band->SetName(name + "Data");
    band->SetBounds(0, 0, 300, 20);
    band->SetDataSet(Csv(name, Numbers(rows)));
    Memo(band, name + "Id", name + " [" + name + ".\"id\"]", 0, 200);
    auto* sub = new TvqxSubreport(host);
    sub->SetName(name + "Sub");
    // Both subreports start 20 down in the host and are 300 wide. Lefts of 0 and 360 keep them
    // from overlapping.
    sub->SetBounds(left, 20, 300, 20);
    sub->SetPage(page);
  };
  addSub("Short", 0, 3);
  // 70 rows of 20 need 1400 units, more than a page holds, so this one runs on to the second page
  // while the short one ends on the first. The summary has to wait for the longer.
  addSub("Long", 360, 70);
  Memo(Band<TvqxReportSummary>("Summary", 80, 20), "End", "end");
  ASSERT_TRUE(Prepare()) << Errors();
  std::map<std::string, Place> at = Places();
  EXPECT_EQ(at["Short 1"].Page, 0);
  EXPECT_DOUBLE_EQ(at["Short 1"].Top, at["Long 1"].Top) << "both start at their place in the band";
  EXPECT_DOUBLE_EQ(at["Long 1"].Left - at["Short 1"].Left, 360);
  EXPECT_EQ(at["Long 70"].Page, 1);
  EXPECT_EQ(at["end"].Page, 1);
  EXPECT_DOUBLE_EQ(at["end"].Top, at["Long 70"].Top + 20) << "the report goes on below the longer subreport";
}

TEST_F(Layouts, ASubreportPrintedOnItsBandGrowsTheBand) {
  auto* host = Band<TvqxMasterData>("Host", 0, 40, Csv("One", Numbers(1)));
  host->SetStretched(true);
  // The text ends at 20, just where the subreport starts, so the inner rows print directly below
  // it.
  Memo(host, "HostText", "host", 0, 100)->SetHeight(20);
  auto* page2 = new TvqxReportPage(&report);
  page2->SetName("InnerPage");
  page2->SetDefaults();
  auto* inner = new TvqxMasterData(page2);
  inner->SetName("InnerData");
  inner->SetBounds(0, 0, 300, 20);
  inner->SetDataSet(Csv("Inner", Numbers(3)));
  Memo(inner, "InnerId", "inner [Inner.\"id\"]", 0, 200);
  auto* sub = new TvqxSubreport(host);
  sub->SetName("Sub");
  sub->SetBounds(100, 20, 300, 20);
  sub->SetPrintOnParent(true);
  sub->SetPage(page2);
  Memo(Band<TvqxReportSummary>("Summary", 80, 20), "End", "end");
  ASSERT_TRUE(Prepare()) << Errors();
  std::map<std::string, Place> at = Places();
  const double top = at["host"].Top;
  for (int i = 1; i <= 3; ++i) {
    const Place& p = at["inner " + std::to_string(i)];
    EXPECT_DOUBLE_EQ(p.Top - top, 20.0 * i) << i;
    EXPECT_DOUBLE_EQ(p.Left - at["host"].Left, 100) << i;
  }
  // 20 above the subreport plus three rows of 20 make 80, twice the band's designed height of 40.
  EXPECT_DOUBLE_EQ(at["end"].Top - top, 80) << "the band grew by the subreport's rows";
}

// Subreports printed on their band, each level's page holding the next: every level prints,
// each row of a level followed by the rows of the level inside it.
TEST_F(Layouts, SubreportsPrintedOnTheirBandNestEveryLevel) {
  for (const int depth : {2, 3}) {
    SCOPED_TRACE(depth);
    // Each depth starts from an empty report, which lets the same names be used again. The
    // fixture's `page` then has to be set to a new page before Band is called.
    report.Clear();
    page = new TvqxReportPage(&report);
    page->SetName("Page1");
    page->SetDefaults();
    auto* host = Band<TvqxMasterData>("Host", 0, 40, Csv("One", Numbers(1)));
    host->SetStretched(true);
    Memo(host, "HostText", "host", 0, 100)->SetHeight(20);
    // The band that receives the next subreport: the host first, then the data band of the level
    // just built.
    TvqxBand* parent = host;
    for (int level = 1; level <= depth; ++level) {
      const std::string n = std::to_string(level);
      auto* levelPage = new TvqxReportPage(&report);
      levelPage->SetName("Level" + n + "Page");
      levelPage->SetDefaults();
      auto* data = new TvqxMasterData(levelPage);
      data->SetName("Level" + n + "Data");
      data->SetBounds(0, 0, 300, 40);
      data->SetStretched(true);
      data->SetDataSet(Csv("L" + n, Numbers(2)));
      Memo(data, "Level" + n + "Id", "L" + n + " [L" + n + ".\"id\"]", 0, 200)->SetHeight(20);
      auto* sub = new TvqxSubreport(parent);
      sub->SetName("Sub" + n);
      sub->SetBounds(10, 20, 300, 20);
      sub->SetPrintOnParent(true);
      sub->SetPage(levelPage);
      parent = data;
    }
    ASSERT_TRUE(Prepare()) << Errors();
    // Each row of a level, then (depth first) the two rows of the level inside it.
    std::function<void(int, std::string&)> rows = [&](int level, std::string& out) {
      for (int row = 1; row <= 2; ++row) {
        out += "\nL" + std::to_string(level) + " " + std::to_string(row);
        if (level < depth) rows(level + 1, out);
      }
    };
    std::string expected = "host";
    rows(1, expected);
    ASSERT_EQ(Pages(), std::vector<std::string>{expected});
    std::map<std::string, Place> at = Places();
    const std::string deepest = "L" + std::to_string(depth) + " 2";
    // The deepest text prints several times and Places keeps the last, but its left is the same
    // each time: 10 for each level, so 30 at depth 3.
    EXPECT_DOUBLE_EQ(at[deepest].Left - at["host"].Left, 10.0 * depth) << "each level starts at its subreport";
  }
}

TEST_F(Layouts, ASubreportThatContainsItselfFailsClearly) {
  auto* host = Band<TvqxMasterData>("Host", 0, 40, Csv("One", Numbers(1)));
  // This local hides the fixture's member of the same name, which is left unchanged.
  auto* page = new TvqxReportPage(&report);
  page->SetName("Inner");
  auto* inner = new TvqxMasterData(page);
  inner->SetName("InnerData");
  inner->SetBounds(0, 0, 300, 40);
  inner->SetDataSet(Csv("Two", Numbers(1)));
  auto* outer = new TvqxSubreport(host);
  outer->SetName("Outer");
  outer->SetPage(page);
  // Closes the circle: the loop subreport sits on a band of the very page it prints. Preparing
  // must end with an error instead of descending forever.
  auto* loop = new TvqxSubreport(inner);
  loop->SetName("Loop");
  loop->SetPage(page);
  // Both ways of printing a subreport are tried, since each must stop at the nesting limit.
  for (const bool onParent : {false, true}) {
    SCOPED_TRACE(onParent);
    outer->SetPrintOnParent(onParent);
    loop->SetPrintOnParent(onParent);
    EXPECT_FALSE(Prepare());
    EXPECT_NE(Errors().find("nest deeper than"), std::string::npos) << Errors();
  }
}

TEST_F(Layouts, VerticalBandsPrintTheirRowsAcrossTheHost) {
  auto* rows = Band<TvqxMasterData>("Rows", 0, 20, Csv("R", Numbers(2)));
  Memo(rows, "RowId", "row [R.\"id\"]", 0, 100);
  // The cell's left of 210 and width of 80 lie within the vertical data band's span of 200 to 300,
  // as the row caption lies within the header's 0 to 200. The text reads both data sets, so it
  // changes with the row and the column.
  Memo(rows, "Cell", "[R.\"id\"]x[C.\"id\"]", 210, 80);
  // Row captions in a vertical header at the left, then one column per row of C.
  auto* captions = Band<TvqxHeader>("Captions", 0, 1000);
  captions->SetVertical(true);
  // Matters in the second run below. In the first, the captions and three columns take 500 units
  // and stay on one page.
  captions->SetReprintOnNewPage(true);
  captions->SetBounds(0, 0, 200, 1000);
  auto* columns = Band<TvqxMasterData>("Columns", 0, 1000, Csv("C", Numbers(3)));
  columns->SetVertical(true);
  columns->SetBounds(200, 0, 100, 1000);
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Pages(), std::vector<std::string>{"row 1\t1x1\t1x2\t1x3\nrow 2\t2x1\t2x2\t2x3"});
  std::map<std::string, Place> at = Places();
  EXPECT_DOUBLE_EQ(at["1x1"].Left - at["row 1"].Left, 210);
  EXPECT_DOUBLE_EQ(at["1x2"].Left - at["1x1"].Left, 100);
  EXPECT_EQ(rows->Objects().Count(), 2u) << "after the run the cells are back on their band";

  // Columns of 300 on a printable width of 718: one column a page beside the repeated captions.
  columns->SetBounds(200, 0, 300, 1000);
  // The captions and one column end at 500, and a second column would end at 800, past 718. Three
  // rows of C therefore give three pages, each with both rows of R.
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Pages(), (std::vector<std::string>{"row 1\t1x1\nrow 2\t2x1", "row 1\t1x2\nrow 2\t2x2",
                                                "row 1\t1x3\nrow 2\t2x3"}));
}

TEST_F(Layouts, TextThatDoesNotFitFlowsIntoTheNextObject) {
  auto* data = Band<TvqxMasterData>("Data", 0, 200, Csv("Rows", Numbers(1)));
  TvqxMemoView* first = Memo(data, "First", "one\ntwo\nthree\nfour\nfive", 0, 300);
  TvqxMemoView* second = Memo(data, "Second", "", 0, 300);
  TvqxMemoView* third = Memo(data, "Third", "", 0, 300);
  // The height of one line, measured from the five-line text, so the boxes below do not depend on
  // the font. The extra 1 leaves room for two full lines but not a third.
  const double line = first->CalcHeight() / 5;
  first->SetHeight(line * 2 + 1);
  second->SetBounds(0, 60, 300, line * 2 + 1);
  third->SetBounds(0, 120, 300, line * 3);
  first->SetFlowTo(second);
  second->SetFlowTo(third);
  third->SetFlowTo(first);  // a chain that loops is cut before its first object
  ASSERT_TRUE(Prepare()) << Errors();
  std::map<std::string, Place> at = Places();
  // Checked before the lookups because operator[] would add a missing "one" with a Top of 0, which
  // the next check would accept.
  ASSERT_EQ(at.count("one"), 1u) << Pages()[0];
  EXPECT_EQ(at["one"].Top, 0);
  // Places keeps first lines, so "three" and "five" being found at these tops shows where each
  // box's share of the text begins.
  EXPECT_EQ(at["three"].Top, 60);
  EXPECT_EQ(at["five"].Top, 120);
  // Five lines in all means that nothing was lost between the boxes and that the loop back to the
  // first printed nothing twice.
  EXPECT_EQ(Lines(Pages().at(0)).size(), 5u) << Pages()[0];
}

}  // namespace
}  // namespace vqx::test
