// The text object: its template form, styles and highlights, text geometry and measuring,
// the difference record, and the band's fill memo.

#include <gtest/gtest.h>

#include <string>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "platform/vqxFont.h"
#include "report/vqxBand.h"
#include "report/vqxMemoView.h"
#include "report/vqxPage.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxStyles.h"

namespace vqx {
namespace {

// Every test gets a fresh report with one page, one band and one memo. The tree owns the three
// objects, so the pointers stay good until report is destroyed and nothing here deletes them.
class MemoTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { vqxRegisterReportClasses(); }
  void SetUp() override {
    page = new TvqxReportPage(&report);
    page->SetName("Page1");
    band = new TvqxMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 0, 700, 40);
    memo = new TvqxMemoView(band);
    memo->SetName("Memo1");
    memo->SetBounds(10, 5, 200, 20);
  }
  std::string Save() {
    MemoryStream m;
    report.SaveToStream(m);
    return m.TakeData();
  }
  TvqxReport report;
  TvqxReportPage* page = nullptr;
  TvqxMasterData* band = nullptr;
  TvqxMemoView* memo = nullptr;
};

TEST_F(MemoTest, TemplateFormKeepsTextFormatsAndHighlights) {
  memo->SetText("first line\r\nsecond & <last>");
  memo->SetGapX(4);
  memo->DisplayFormat().Kind = fkNumeric;
  memo->DisplayFormat().FormatStr = "%2.2n";
  TvqxHighlight& h = memo->Highlight();
  h.Condition = "Value > 10";
  h.SetColor(clYellow);
  std::string text = Save();
  EXPECT_NE(text.find(" GapX=\"4\""), std::string::npos) << text;
  // GapY still has its default and is left out; GapX was changed and is written.
  EXPECT_EQ(text.find(" GapY="), std::string::npos);
  EXPECT_NE(text.find(" DisplayFormat.FormatStr=\"%2.2n\" DisplayFormat.Kind=\"fkNumeric\""), std::string::npos)
      << text;
  // Markup characters and line breaks are stored as numeric character references, so a line break
  // inside an attribute survives XML parsing, which would turn a raw one into a space.
  EXPECT_NE(text.find(" Highlight.Condition=\"Value &#62; 10\""), std::string::npos) << text;
  EXPECT_NE(text.find(" Text=\"first line&#13;&#10;second &#38; &#60;last&#62;\""), std::string::npos) << text;
  EXPECT_EQ(text.find("<Formats>"), std::string::npos);

  // More than one of each: child elements instead of dotted attributes.
  memo->Formats().Add();
  memo->Highlights().Add();
  text = Save();
  EXPECT_NE(text.find("<Formats>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Highlights>"), std::string::npos);
  EXPECT_EQ(text.find("DisplayFormat."), std::string::npos);

  TvqxReport back;
  MemoryStream m;
  m.Write(text);
  // Writing leaves the position at the end of the stream; without the rewind the load would find
  // nothing to read.
  m.SetPosition(0);
  back.LoadFromStream(m);
  auto* memo2 = dynamic_cast<TvqxMemoView*>(back.FindObject("Memo1"));
  ASSERT_NE(memo2, nullptr);
  EXPECT_EQ(memo2->Memo().Count(), 2u);
  EXPECT_EQ(memo2->Memo()[1], "second & <last>");
  EXPECT_EQ(memo2->Formats().Count(), 2u);
  EXPECT_EQ(memo2->Highlights().Count(), 2u);
  EXPECT_EQ(memo2->Highlight().Color(), clYellow);
  EXPECT_EQ(memo2->GapX(), 4);
  MemoryStream again;
  back.SaveToStream(again);
  EXPECT_EQ(again.Data().find("<Formats>") != std::string::npos, true);
}

TEST_F(MemoTest, StylesAndHighlightsChangeTheLookAndPrintingPutsItBack) {
  TvqxStyleItem& s = report.Styles().AddStyle();
  s.SetName("Warn");
  s.Font().SetColor(clRed);
  s.SetColor(clYellow);
  // With this off the style's left frame line does not reach the memo, whose frame stays empty
  // while font and colour change.
  s.ApplyFrame = false;
  s.Frame().SetTyp({ftLeft});
  // Setting the name applies the style at once; no separate Apply call is needed.
  memo->SetStyle("Warn");
  EXPECT_EQ(memo->Font().Color(), clRed);
  EXPECT_EQ(memo->Color(), clYellow);
  EXPECT_TRUE(memo->Frame().Typ().Empty());
  report.Styles().Clear();
  // Applying after the styles are gone clears the name of the missing style but keeps the look it
  // gave: the memo is still yellow further down.
  report.Styles().Apply();
  EXPECT_EQ(memo->Style(), "");

  TvqxHighlight& h = memo->Highlight();
  h.SetColor(clGreen);
  h.Visible = false;
  memo->SetText("template");
  // Remembers the template state. What is set from here on, the row's text and the highlight,
  // lasts until AfterPrint.
  memo->BeforePrint();
  memo->SetText("row 1");
  // Has to come before ApplyHighlight, while the memo still has its own colour and visibility.
  memo->SavePreHighlightState();
  memo->ApplyHighlight(&h);
  EXPECT_EQ(memo->Color(), clGreen);
  EXPECT_FALSE(memo->Visible());
  memo->AfterPrint();
  EXPECT_EQ(memo->Color(), clYellow);
  EXPECT_TRUE(memo->Visible());
  // Text() ends each line with a line break, so the restored text comes back with one that SetText
  // was not given.
  EXPECT_EQ(memo->Text(), "template\r\n");
}

TEST_F(MemoTest, TextRectangleAndMeasuring) {
  memo->Frame().SetTyp({ftLeft, ftTop, ftRight, ftBottom});
  EXPECT_DOUBLE_EQ(memo->AdjustCalcHeight(), 2.5);
  // Left and top are 10 + 2 = 12 and 5 + 1 = 6. Right and bottom agree with 10 + 200 - 2 + 1 = 209
  // and 5 + 20 - 1 + 1 = 25.
  const TvqxTextRect r = memo->CalcTextRect(0, 0, 1, 1);
  // The band sits at the page's origin: the object at (10, 5) with gaps 2 and 1.
  EXPECT_EQ(r, (TvqxTextRect{12, 6, 209, 25}));

  memo->SetText("one");
  const double one = memo->CalcHeight();
  memo->SetText("one\r\ntwo\r\nthree");
  const double three = memo->CalcHeight();
  EXPECT_GT(one, 10);
  // Heights depend on the font in use, so the test gives bounds instead of exact numbers. Three
  // lines come to less than three times one line, because the fixed part of the height is counted
  // once.
  EXPECT_GT(three, 2.5 * one - 5) << one << " " << three;
  memo->SetText("short");
  const double narrow = memo->CalcWidth();
  memo->SetText("a much longer line of text");
  EXPECT_GT(memo->CalcWidth(), narrow * 3);

  // Angles are brought into the range of a full turn: -90 + 360 = 270.
  memo->SetRotation(-90);
  EXPECT_EQ(memo->Rotation(), 270);
  memo->SetUnderlines(true);
  EXPECT_EQ(memo->UnderlinesTextMode(), ulmUnderlinesAll);
}

TEST_F(MemoTest, ValuesAreFormattedByKind) {
  struct Case {
    TvqxFormatKind Kind;
    const char* FormatStr;
    const char* Decimal;
    const char* Thousand;
    Variant Value;
    const char* Text;
  };
  // Empty separators fall back to defaults, hence the point in 3.14. "%d" rounds 41.6 to 42
  // instead of cutting it off, numeric text such as "2.5" is converted first, and a boolean format
  // lists the text for false before the one for true. A null value gives empty text under a
  // numeric format.
  const Case cases[] = {
      {fkText, "", "", "", Variant(12.5), "12.5"},
      {fkNumeric, "%2.2f", "", "", Variant(3.14159), "3.14"},
      {fkNumeric, "%2.2n", ",", ".", Variant(1234567.891), "1.234.567,89"},
      {fkNumeric, "#,##0.00", ",", " ", Variant(1234.5), "1 234,50"},
      {fkNumeric, "%d", "", "", Variant(41.6), "42"},
      {fkNumeric, "%g", "", "", Variant("2.5"), "2.5"},
      {fkDateTime, "dd.mm.yyyy", "", "", Variant::FromDateTime(45000), "15.03.2023"},
      {fkBoolean, "No,Yes", "", "", Variant(true), "Yes"},
      {fkBoolean, "No,Yes", "", "", Variant(false), "No"},
      {fkNumeric, "%2.2f", "", "", Variant::Null(), ""},
  };
  for (const Case& c : cases) {
    TvqxFormat f;
    f.Kind = c.Kind;
    f.FormatStr = c.FormatStr;
    f.DecimalSeparator = c.Decimal;
    f.ThousandSeparator = c.Thousand;
    EXPECT_EQ(memo->FormatData(c.Value, &f), c.Text) << c.FormatStr;
  }
  TvqxFormat bad;
  bad.Kind = fkNumeric;
  bad.FormatStr = "%2.2f";
  // Text that is no number raises an error under a numeric format; it is not passed through
  // unformatted.
  EXPECT_THROW(memo->FormatData(Variant("abc"), &bad), EConvertError);
}

TEST_F(MemoTest, DifferenceRecordCarriesTheTextAndParagraphState) {
  // A new memo without a parent serves as the baseline, so the record holds what was changed on
  // memo.
  TvqxMemoView original(nullptr);
  memo->SetText("a\r\nb");
  memo->SetHAlign(haRight);
  memo->SetLastParaBreak(true);
  // Diff changes the memo as well as describing it: once LastParaBreak is written it is cleared,
  // and the next call reports FirstParaBreak instead. The order and number of calls therefore
  // matter.
  const std::string first = memo->Diff(original);
  EXPECT_NE(first.find(" HAlign=\"1\""), std::string::npos) << first;
  EXPECT_NE(first.find(" u=\"a&#13;&#10;b\""), std::string::npos) << first;
  EXPECT_NE(first.find(" LastParaBreak=\"1\""), std::string::npos);
  EXPECT_EQ(first.find("FirstParaBreak"), std::string::npos);
  // The next part of a split object continues that paragraph.
  const std::string second = memo->Diff(original);
  EXPECT_NE(second.find(" FirstParaBreak=\"1\""), std::string::npos) << second;
  EXPECT_EQ(second.find("LastParaBreak"), std::string::npos);
  memo->SetText("");
  // Empty text still produces the attribute, with nothing in it.
  EXPECT_NE(memo->Diff(original).find(" u=\"\""), std::string::npos);
}

TEST_F(MemoTest, BandFillMemoPaintsUnderEverything) {
  band->CreateFillMemo();
  EXPECT_EQ(band->FillMemo(), nullptr) << "a band without fill or frame paints nothing";

  band->SetFillType(ftGradient);
  band->FillGap().Left = 3;
  band->FillGap().Top = 2;
  band->FillGap().Right = 5;
  band->FillGap().Bottom = 4;
  band->CreateFillMemo();
  TvqxMemoView* fill = band->FillMemo();
  ASSERT_NE(fill, nullptr);
  // The first place in the list means it is painted first and the band's other objects lie on top
  // of it.
  EXPECT_EQ(band->Objects()[0], fill);
  EXPECT_EQ(band->Objects()[1], memo);
  // Hidden from alignment, so aligning the band's children neither moves it nor lets it push
  // others.
  EXPECT_EQ(fill->Align(), baHidden);
  EXPECT_EQ(fill->FillType(), ftGradient);
  EXPECT_EQ(fill->Left(), 3);
  EXPECT_EQ(fill->Top(), 2);
  // Only the right and bottom gaps are taken off the size: 700 - 5 = 695 and 40 - 4 = 36. The left
  // and top gaps set the position.
  EXPECT_EQ(fill->Width(), 695);
  EXPECT_EQ(fill->Height(), 36);
  band->CreateFillMemo();
  EXPECT_EQ(band->FillMemo(), fill) << "kept for later calls";
  EXPECT_EQ(band->Objects().Count(), 2u);
  // Takes the memo out of the band's objects as well, leaving the original memo alone in the list.
  band->DisposeFillMemo();
  EXPECT_EQ(band->FillMemo(), nullptr);
  EXPECT_EQ(band->Objects().Count(), 1u);
  band->CreateFillMemo();  // freed with the band
}

}  // namespace
}  // namespace vqx
