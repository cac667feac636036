// Values kept apart from the prepared page: totals computed at a group's end and shown in its
// header, repeated values hidden, cleared or merged when a page is built, and both surviving a
// .vp3 round trip. The post-processor is driven as the engine drives it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/vqxStream.h"
#include "report/vqxVariables.h"
#include "tests/output/PreparedPagesFixture.h"

namespace vqx::test {
namespace {

std::string Save(TvqxPreviewPages& pages) {
  MemoryStream m;
  pages.SaveToStream(m);
  return m.TakeData();
}

std::string Shown(const TvqxComponent& c) {
  std::string text = dynamic_cast<const TvqxMemoView&>(c).Text();
  if (text.ends_with("\r\n")) text.resize(text.size() - 2);
  return text;
}

// The same pages read back from their file by another report.
struct Reloaded {
  explicit Reloaded(TvqxPreviewPages& from) : bytes(Save(from)) {
    MemoryStream in(bytes);
    pages.LoadFromStream(in);
  }
  std::string bytes;
  TvqxReport report;
  TvqxPreviewPages& pages = static_cast<TvqxPreviewPages&>(*report.PreviewPages());
};

// ---- values computed later ----------------------------------------------------------------

class LaterValues : public PreparedPages {
protected:
  void SetUp() override {
    PreparedPages::SetUp();
    report.EngineOptions().NewSilentMode = simSilent;
    report.ScriptText().SetText("begin end.");
    outer = AddHeader("Outer", "[Sum]");
    inner = AddHeader("Inner", "[Sum]");
    ASSERT_TRUE(report.PrepareScript()) << report.Errors().Text();
    pages->Initialize();
    pages->AddSourcePage(page);
    pages->AddPage(page);
  }
  TvqxMemoView* AddHeader(const std::string& name, const std::string& text) {
    auto* header = new TvqxGroupHeader(page);
    header->SetName(name + "Header");
    header->SetBounds(0, 0, 700, kRowHeight);
    auto* m = new TvqxMemoView(header);
    m->SetName(name + "Total");
    m->SetBounds(0, 0, 200, 18);
    m->SetText(text);
    m->Processing().ProcessAt = paGroupFinished;
    return m;
  }
  // Prints one band as the engine does: the text is evaluated, copied to the page and the
  // template text put back.
  void Print(TvqxBand& b, double& y) {
    b.SetTop(y);
    y += kRowHeight;
    for (TvqxComponent* c : b.Objects()) {
      auto* m = dynamic_cast<TvqxMemoView*>(c);
      m->BeforePrint();
      m->GetData();
    }
    pages->AddObject(&b);
    for (TvqxComponent* c : b.Objects()) dynamic_cast<TvqxMemoView*>(c)->AfterPrint();
  }
  void Group(TvqxMemoView& total, double& y) {
    pp().EnterGroup();
    report.Variables().Set("Sum", Variant(0));
    Print(dynamic_cast<TvqxBand&>(*total.Parent()), y);
  }
  void Rows(std::vector<int> amounts, double& y) {
    for (int amount : amounts) {
      outerSum += amount;
      innerSum += amount;
      for (TvqxMemoView* m : memos) m->SetText(IntToStr(amount));
      Print(*band, y);
    }
  }
  // A group ends: its total is known.
  void Finish(int sum) {
    report.Variables().Set("Sum", Variant(sum));
    pp().ProcessExpressions(report, nullptr, paGroupFinished);
  }
  TvqxPostProcessor& pp() { return pages->PostProcessor(); }
  // The header texts of a built page, top to bottom.
  static std::vector<std::string> Totals(const TvqxReportPage& p) {
    std::vector<std::string> out;
    for (const TvqxComponent* c : p.Objects())
      if (c->Name().ends_with("Header")) out.push_back(c->Name().substr(0, 1) + "=" + Shown(*c->Objects()[0]));
    return out;
  }

  TvqxMemoView* outer = nullptr;
  TvqxMemoView* inner = nullptr;
  int outerSum = 0, innerSum = 0;
};

TEST_F(LaterValues, AGroupTotalPrintedInTheHeaderShowsTheSumKnownAtTheGroupsEnd) {
  double y = 0;
  Group(*outer, y);
  Group(*inner, y);
  Rows({1, 2, 3}, y);
  Finish(innerSum);
  EXPECT_EQ(pp().GroupLevel(), 1);
  innerSum = 0;
  Group(*inner, y);
  Rows({10, 20}, y);
  Finish(innerSum);
  // The outer group ends last; its own copy waited through both inner groups.
  EXPECT_EQ(pp().WaitingCount(), 1u);
  Finish(outerSum);
  EXPECT_EQ(pp().GroupLevel(), 0);
  EXPECT_EQ(pp().WaitingCount(), 0u);
  pages->Finish();

  // The template keeps its text; the page shows the totals.
  EXPECT_EQ(Shown(*inner), "[Sum]");
  const std::vector<std::string> expected{"O=36", "I=6", "I=30"};
  EXPECT_EQ(Totals(*pages->GetPage(0)), expected);
  // The row cells were never post-processed.
  EXPECT_EQ(Shown(*pages->GetPage(0)->Objects()[2]->Objects()[0]), "1");

  Reloaded loaded(*pages);
  EXPECT_EQ(Save(loaded.pages), loaded.bytes);
  EXPECT_EQ(Totals(*loaded.pages.GetPage(0)), expected);
}

TEST_F(LaterValues, CopiesWaitForTheirOwnMomentOnly) {
  double y = 0;
  inner->Processing().ProcessAt = paCustom;
  outer->Processing().ProcessAt = paDataFinished;
  pp().EnterData();
  Group(*outer, y);  // stored at data level 1
  pp().EnterData();
  Group(*inner, y);
  report.Variables().Set("Sum", Variant(7));
  // A nested data band finishing, a group finishing and another object's moment leave both alone.
  pp().ProcessExpressions(report, nullptr, paDataFinished);
  pp().ProcessExpressions(report, nullptr, paGroupFinished);
  pp().ProcessObject(report, *outer);
  EXPECT_EQ(pp().WaitingCount(), 2u);
  pp().ProcessObject(report, *inner);
  pp().LeaveData();
  report.Variables().Set("Sum", Variant(8));
  pp().ProcessExpressions(report, nullptr, paDataFinished);
  EXPECT_EQ(pp().WaitingCount(), 0u);
  pp().LeaveData();
  pp().LeaveData();
  EXPECT_EQ(pp().DataLevel(), 0);
  pages->Finish();
  EXPECT_EQ(Totals(*pages->GetPage(0)), (std::vector<std::string>{"O=8", "I=7"}));
}

TEST_F(LaterValues, ACopyStillWaitingWhenTheRunEndsKeepsItsFirstValue) {
  double y = 0;
  Group(*outer, y);
  pages->Finish();  // the template objects may go now
  EXPECT_EQ(pp().WaitingCount(), 0u);
  EXPECT_EQ(Totals(*pages->GetPage(0)), (std::vector<std::string>{"O=0"}));
}

// ---- repeated values ------------------------------------------------------------------------

struct DuplicatesCase {
  TvqxDuplicateMerge Mode;
  // Per row on the first page: the text shown, or "-" when the copy is dropped.
  std::vector<std::string> FirstPage;
  // Heights of the copies kept on the first page.
  std::vector<double> Heights;
};

class RepeatedValues : public PreparedPages, public ::testing::WithParamInterface<DuplicatesCase> {
protected:
  // One column of values, four rows to a page: "A A B B" and "B C".
  void BuildColumn(const std::vector<std::string>& column, int perPage) {
    pages->Initialize();
    pages->AddSourcePage(page);
    for (size_t row = 0; row < column.size(); ++row) {
      if (row % perPage == 0) pages->AddPage(page);
      band->SetTop(40 + static_cast<double>(row % perPage) * kRowHeight);
      memos[0]->SetText(column[row]);
      memos[1]->SetText(Cell(static_cast<int>(row), 1));
      memos[2]->SetText(Cell(static_cast<int>(row), 2));
      pages->AddObject(band);
    }
    pages->Finish();
  }
  // The first column of a built page: its text per row, "-" where the copy was dropped.
  static std::vector<std::string> Column(const TvqxReportPage& p, std::vector<double>* heights = nullptr) {
    std::vector<std::string> out;
    for (const TvqxComponent* row : p.Objects()) {
      const TvqxComponent* cell = row->Objects()[0];
      if (cell->Name() != "Memo1") {
        out.push_back("-");
        continue;
      }
      out.push_back(Shown(*cell));
      if (heights) heights->push_back(cell->Height());
    }
    return out;
  }
};

TEST_P(RepeatedValues, AreHiddenClearedOrMergedWithinAPage) {
  const DuplicatesCase& c = GetParam();
  memos[0]->SetDuplicates(c.Mode);
  BuildColumn({"A", "A", "B", "B", "B", "C"}, 4);
  // Each page stands alone: the last page starts with a B although B ended the page before.
  // Built out of order, a page is still the same.
  const std::vector<std::string> second = Column(*pages->GetPage(1));
  EXPECT_EQ(second, (std::vector<std::string>{"B", "C"}));
  std::vector<double> heights;
  EXPECT_EQ(Column(*pages->GetPage(0), &heights), c.FirstPage);
  EXPECT_EQ(heights, c.Heights);
  // The other cells stay where they were.
  const TvqxComponent& secondRow = *pages->GetPage(0)->Objects()[1];
  EXPECT_EQ(Shown(*secondRow.Objects()[secondRow.Objects().Count() - 1]), Cell(1, 2));

  Reloaded loaded(*pages);
  heights.clear();
  EXPECT_EQ(Column(*loaded.pages.GetPage(0), &heights), c.FirstPage);
  EXPECT_EQ(heights, c.Heights);
  EXPECT_EQ(Column(*loaded.pages.GetPage(1)), second);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RepeatedValues,
    ::testing::Values(DuplicatesCase{dmHide, {"A", "-", "B", "-"}, {18, 18}},
                      DuplicatesCase{dmClear, {"A", "", "B", ""}, {18, 18, 18, 18}},
                      // The first copy grows over the ones it stands for.
                      DuplicatesCase{dmMerge, {"A", "-", "B", "-"}, {38, 38}}),
    [](const ::testing::TestParamInfo<DuplicatesCase>& info) {
      return std::string(kDuplicateMergeInfo.NameOf(info.param.Mode));
    });

TEST_F(RepeatedValues, ANewGroupShowsARepeatedValueAgainAndShownValuesAreNotKeptApart) {
  memos[0]->SetDuplicates(dmHide);
  pages->Initialize();
  pages->AddSourcePage(page);
  pages->AddPage(page);
  for (int row = 0; row < 3; ++row) {
    // The second row starts a new group of the band's rows.
    if (row == 1) pages->PostProcessor().ResetDuplicates("MasterData1");
    band->SetTop(40 + row * kRowHeight);
    memos[0]->SetText("A");
    pages->AddObject(band);
  }
  pages->Finish();
  EXPECT_EQ(Column(*pages->GetPage(0)), (std::vector<std::string>{"A", "A", "-"}));
  // Only the column that merges went to the post-processor.
  EXPECT_EQ(pages->PostProcessor().Count(), 1u);
  EXPECT_NE(pages->PostProcessor().Find("Memo1"), nullptr);
}

}  // namespace
}  // namespace vqx::test
