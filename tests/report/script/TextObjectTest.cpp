// The text object over a prepared script: expressions in its text with their formats, the bound
// field, zeros hidden, repeated values suppressed, highlights, page-time macros, and the
// view's own expressions in its tag and hyperlink.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxReportDataSets.h"
#include "report/data/vqxUserDataSet.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxVariables.h"

namespace vqx {
namespace {

// One text object on a band, with a data set of two fields and an empty program already prepared,
// so that a test can go straight to showing text.
class TextObject : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
  }
  void SetUp() override {
    report.EngineOptions().NewSilentMode = simSilent;
    auto* page = new TvqxReportPage(&report);
    auto* band = new TvqxMasterData(page);
    band->SetName("MasterData1");
    memo = new TvqxMemoView(band);
    memo->SetName("Memo1");
    memo->SetBounds(0, 0, 200, 20);
    items = new TvqxUserDataSet(&report);
    items->SetUserName("Items");
    items->Fields().SetText("Price\r\nName");
    // Captures the fixture, so a test can assign Price and the next read of the field gets the new
    // value.
    items->UserHandlers().OnGetValue = [this](const std::string& f, Variant& v) {
      v = f == "Price" ? Price : Variant("Pen");
    };
    report.DataSets().AddDataSet(items);
    report.ScriptText().SetText("begin end.");
    ASSERT_TRUE(report.PrepareScript()) << report.Errors().Text();
  }
  // The text the object shows for `text` with the given formats (kind letter and picture).
  std::string Show(const std::string& text) {
    // Follows the order of a print run: BeforePrint keeps the template, GetData replaces it with
    // the result, and AfterPrint puts the template back. The result must be read before
    // AfterPrint, or the template would be returned.
    memo->SetText(text);
    memo->BeforePrint();
    memo->GetData();
    std::string shown = memo->Text();
    memo->AfterPrint();
    // The object's text ends in a line break even when it was set without one; it is dropped to
    // keep the expected texts short.
    if (shown.ends_with("\r\n")) shown.resize(shown.size() - 2);
    return shown;
  }
  // Formats are matched to expressions by position, so the order of these calls counts. The
  // reference lets a caller adjust further settings.
  TvqxFormat& AddFormat(TvqxFormatKind kind, const std::string& picture) {
    auto& f = static_cast<TvqxFormat&>(*memo->Formats().Add());
    f.Kind = kind;
    f.FormatStr = picture;
    return f;
  }

  TvqxReport report;
  TvqxMemoView* memo = nullptr;
  TvqxUserDataSet* items = nullptr;
  Variant Price = Variant(2.5);
};

TEST_F(TextObject, EachExpressionTakesItsFormat) {
  EXPECT_EQ(Show("[1 + 1] and [<Items.\"Name\">]"), "2 and Pen");
  EXPECT_EQ(report.Calc("Memo1.Value").ToString(), "Pen");  // the last value computed
  report.Calc("Set('Was', Memo1.Text)");
  // Outside a print run the script sees the template, while Value keeps the last result.
  EXPECT_EQ(report.Variables().Get("Was").ToString(), "[1 + 1] and [<Items.\"Name\">]\r\n");
  memo->Formats().Clear();  // the first run added the default format
  AddFormat(fkNumeric, "%2.2f");
  EXPECT_EQ(Show("[1] [2]"), "1.00 2.00");  // one format serves all
  AddFormat(fkText, "");
  AddFormat(fkNumeric, "%d");
  EXPECT_EQ(Show("[1] [2]"), "1.00 2");  // the third is never reached
  const struct {
    std::string Text, Shown;
  } rows[] = {
      {"[<Items.\"Price\"> #n%2.2f]", "2.50"},
      {"[<Items.\"Price\"> #n%2,2f]", "2,50"},
      {"[EncodeDate(2024, 3, 9) #dyyyy-mm-dd]", "2024-03-09"},
      {"[1 = 1 #bNo,Yes] [1 = 2 #bNo,Yes]", "Yes No"},
      {"['a #b' + Copy('xy', 1, 1)]", "a #bx"},  // a ")" after " #": one expression
      {"Page [TotalPages#] of [totalpages#]", "Page [TotalPages#] of [TotalPages#]"},
      {"[unclosed", "[unclosed"},
      {"['[' + ']']", "[]"},
  };
  // Without listed formats, the part after " #" decides: a kind letter, then the picture. For "b"
  // the picture holds the false text before the true one, so 1 = 1 with "No,Yes" shows "Yes". An
  // unclosed bracket stays as plain text, and page totals wait for the page to be drawn.
  memo->Formats().Clear();
  for (const auto& r : rows) EXPECT_EQ(Show(r.Text), r.Shown) << r.Text;
}

TEST_F(TextObject, OtherDelimitersAndNoExpressions) {
  // The opening and closing marks are given in one string, parted by a comma. Square brackets then
  // lose their meaning.
  memo->SetExpressionDelimiters("<%,%>");
  EXPECT_EQ(Show("[x] <%2 * 3%>"), "[x] 6");
  memo->SetAllowExpressions(false);
  EXPECT_EQ(Show("<%2 * 3%>"), "<%2 * 3%>");
}

// The text is split into its expressions once; each row still computes every value, and a new
// text, new delimiters or a text set by the script while the row is filled take effect.
TEST_F(TextObject, TheSameTextOnEveryRowFollowsItsValuesAndChanges) {
  const std::string text = "<%1%> [<Items.\"Price\"> #n%2.2f] [<Items.\"Name\">]";
  for (const double price : {2.5, 3.0, 4.75}) {
    Price = Variant(price);
    char expected[64];
    std::snprintf(expected, sizeof expected, "<%%1%%> %.2f Pen", price);
    EXPECT_EQ(Show(text), expected);
  }
  memo->SetExpressionDelimiters("<%,%>");
  EXPECT_EQ(Show(text), "1 [<Items.\"Price\"> #n%2.2f] [<Items.\"Name\">]");
  memo->SetExpressionDelimiters("[,]");
  EXPECT_EQ(Show(text), "<%1%> 4.75 Pen");
  EXPECT_EQ(Show("[<Items.\"Name\">] [2 * 2]"), "Pen 4");

  // A routine that gives the object another text while its expressions are computed: this row
  // shows the text it began with, the next row the new one.
  report.ScriptText().SetText(
      "function Change: String; begin Memo1.Text := '[7] [8]'; Result := 'x'; end; begin end.");
  ASSERT_TRUE(report.PrepareScript()) << report.Errors().Text();
  memo->SetText("[Change] [1]");
  memo->GetData();
  EXPECT_EQ(memo->Text(), "x 1\r\n");
  memo->SetText("[7] [8]");
  memo->GetData();
  EXPECT_EQ(memo->Text(), "7 8\r\n");
}

// Hiding looks at the value and not at the shown text: the number 0 vanishes, the string '0'
// stays. Suppression compares with the previous value, and ResetSuppress forgets it, so the same 1
// is shown again.
TEST_F(TextObject, ZerosHideAndRepeatsAreSuppressed) {
  memo->SetHideZeros(true);
  EXPECT_EQ(Show("[0]"), "");
  EXPECT_EQ(Show("['0']"), "0");
  memo->SetHideZeros(false);
  memo->SetSuppressRepeated(true);
  EXPECT_EQ(Show("[1]"), "1");
  EXPECT_EQ(Show("[1]"), "");
  memo->ResetSuppress();
  EXPECT_EQ(Show("[1]"), "1");
}

TEST_F(TextObject, BoundFieldUsesTheDisplayFormatAndSetsValue) {
  memo->SetDataSet(items);
  memo->SetDataField("Price");
  AddFormat(fkNumeric, "%2.1f");
  EXPECT_EQ(Show("ignored"), "2.5");
  EXPECT_EQ(report.Calc("Value").ToDouble(), 2.5);
  memo->SetHideZeros(true);
  Price = Variant(0);
  EXPECT_EQ(Show("ignored"), "");
}

TEST_F(TextObject, FirstHighlightWhoseConditionHoldsIsApplied) {
  // For 50 the first condition, below 0, fails and the second, above 10, holds. The steps are
  // written out instead of using Show, because the highlight has to be examined before AfterPrint
  // restores the object.
  TvqxHighlight& low = memo->Highlight();
  low.Condition = "Value < 0";
  low.Visible = false;
  TvqxHighlight& high = memo->Highlights().AddHighlight();
  high.Condition = "Value > 10";
  high.Visible = false;
  memo->SetText("[50]");
  memo->BeforePrint();
  memo->GetData();
  EXPECT_TRUE(memo->HighlightActivated());
  EXPECT_FALSE(memo->Visible());
  memo->AfterPrint();
  EXPECT_TRUE(memo->Visible());
  EXPECT_EQ(memo->Text(), "[50]\r\n");
}

TEST_F(TextObject, PageMacrosAreFilledInWhenThePageIsDrawn) {
  // The name is made of CopyName and the copy number, so copy 1 reads CopyName1. The variable is
  // global and is removed at the end to keep other tests unaffected.
  vqxGlobalVariables().Set("CopyName1", Variant("Copy"));
  memo->SetText("[TotalPages#] pages, [CopyName#]");
  memo->SetTotalPages(7);
  memo->SetCopyNo(1);
  memo->ExtractMacros();
  EXPECT_EQ(memo->Text(), "7 pages, Copy\r\n");
  // The form without "#" is filled in as well.
  memo->SetText("of [TotalPages]");
  EXPECT_EQ(memo->GetComponentText(), "of 7\r\n");
  vqxGlobalVariables().DeleteVariable("CopyName1");
}

TEST_F(TextObject, ViewExpandsItsTagAndHyperlink) {
  memo->SetTagStr("row [1 + 2]");
  memo->Hyperlink().Value = "page[2 * 2]";
  memo->BeforePrint();
  memo->GetData();
  EXPECT_EQ(memo->TagStr(), "row 3");
  EXPECT_EQ(memo->Hyperlink().Value, "page4");
  EXPECT_EQ(report.CurObject(), "Memo1");
  memo->AfterPrint();
  EXPECT_EQ(memo->TagStr(), "row [1 + 2]");
  memo->Hyperlink().Expression = "'x' + 'y'";
  memo->GetData();
  EXPECT_EQ(memo->Hyperlink().Value, "xy");
}

}  // namespace
}  // namespace vqx
