// The cross-tab's matrix on its own: tuples added, ordered, merged and totalled, and the
// template memos stored with the object.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/vqxError.h"
#include "base/vqxPropStream.h"
#include "base/vqxStream.h"
#include "objects/crosstab/vqxCross.h"
#include "objects/crosstab/vqxCrossRegistration.h"
#include "objects/crosstab/vqxCrossStyles.h"
#include "platform/vqxRecordingCanvas.h"
#include "report/vqxMemoView.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxShapeView.h"
#include "report/vqxStyles.h"
#include "report/vqxXMLSerializer.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

// Each test starts with an ownerless cross-tab whose matrix has been begun. A test that changes
// levels, sorts or functions calls BeginMatrix again afterwards, so that its values enter an empty
// matrix under the new settings.
class CrossMatrix : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    vqxRegisterReportClasses();
    vqxRegisterCrossTabObjects();
  }
  void SetUp() override {
    cross = std::make_unique<TvqxCrossView>(nullptr);
    cross->BeginMatrix();
  }
  // Wraps one value per dimension, which fits a cross-tab with a single row, column and cell
  // level. Tests with longer tuples call AddValue directly.
  void Add(Variant row, Variant column, Variant cell) { cross->AddValue({row}, {column}, {cell}); }
  // The column values in matrix order (totals included, as their tuples' text).
  std::vector<std::string> ColumnOrder() {
    std::vector<std::string> out;
    for (int i = 0; i < cross->ColCount(); ++i) out.push_back(cross->GetColumnIndexes(i)[0].ToString());
    return out;
  }
  std::unique_ptr<TvqxCrossView> cross;
};

TEST_F(CrossMatrix, SortOrdersPlaceColumnsAndNullsSortFirstAscending) {
  struct Case {
    TvqxCrossSortOrder Sort;
    std::vector<Variant> Values;
    std::vector<std::string> Order;
  };
  // The numbers 9, 10 and 100 tell numeric order from text order: sorted as text, ascending would
  // give 10, 100, 9. Null appears in the expected lists as an empty string.
  const Case cases[] = {
      {soAscending, {Variant(10), Variant(9), Variant(100)}, {"9", "10", "100"}},
      {soDescending, {Variant(10), Variant(9), Variant(100)}, {"100", "10", "9"}},
      {soNone, {Variant(10), Variant(9), Variant(100)}, {"10", "9", "100"}},
      {soAscending, {Variant("b"), Variant::Null(), Variant("a")}, {"", "a", "b"}},
      {soDescending, {Variant("b"), Variant::Null(), Variant("a")}, {"b", "a", ""}},
  };
  for (const Case& c : cases) {
    // The sort is set before the values go in, because tuples find their place while they are
    // added: ColumnOrder reads the order without an EndMatrix.
    cross->SetColumnSort(0, c.Sort);
    cross->BeginMatrix();
    for (const Variant& v : c.Values) Add("r", v, 1);
    EXPECT_EQ(ColumnOrder(), c.Order) << c.Sort;
  }
}

TEST_F(CrossMatrix, GroupingKeepsTuplesWithTheSameLeadingValueTogether) {
  cross->SetRowLevels(2);
  cross->SetRowSort(0, soGrouping);
  cross->BeginMatrix();
  cross->AddValue({"A", 1}, {"c"}, {1});
  cross->AddValue({"B", 1}, {"c"}, {1});
  // A second A arrives after B. Grouping puts it behind A1, giving A1, A2, B1, where plain order
  // of arrival would give A1, B1, A2.
  cross->AddValue({"A", 2}, {"c"}, {1});
  std::vector<std::string> order;
  for (int i = 0; i < cross->RowCount(); ++i) {
    const Variant t = cross->GetRowIndexes(i);
    order.push_back(t[0].ToString() + t[1].ToString());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"A1", "A2", "B1"}));
}

TEST_F(CrossMatrix, ValuesMeetingInOneCell) {
  struct Case {
    const char* Name;
    TvqxCrossFunction Function;
    bool AllowDuplicates;
    std::vector<Variant> Values;
    Variant Expected;
  };
  // The values of a case go into the same cell one after another. With cfNone, A, B, A becomes
  // three lines, or two when duplicates are off. A number that meets text under cfSum turns into
  // lines too: 5 and n/a give "5\r\nn/a" instead of an error.
  const Case cases[] = {
      {"numbers add", cfSum, true, {Variant(2), Variant(3.5)}, Variant(5.5)},
      {"a null changes nothing", cfSum, true, {Variant::Null(), Variant(4), Variant::Null()}, Variant(4)},
      {"count of non-null values", cfCount, true, {Variant(7), Variant::Null(), Variant("x")}, Variant(2)},
      {"text gathers lines", cfNone, true, {Variant("A"), Variant("B"), Variant("A")}, Variant("A\r\nB\r\nA")},
      {"text lines once", cfNone, false, {Variant("A"), Variant("B"), Variant("A")}, Variant("A\r\nB")},
      {"a number meeting text", cfSum, true, {Variant(5), Variant("n/a")}, Variant("5\r\nn/a")},
  };
  for (const Case& c : cases) {
    cross->SetCellFunctions(0, c.Function);
    cross->SetAllowDuplicates(c.AllowDuplicates);
    // Empties the cell left by the previous case; without it the values of all cases would pile up
    // at row 0, column 0.
    cross->BeginMatrix();
    for (const Variant& v : c.Values) Add("r", "c", v);
    EXPECT_EQ(cross->GetValue(0, 0, 0), c.Expected) << c.Name;
  }
}

TEST_F(CrossMatrix, AllNullTuplesAreDroppedOnlyWhenAsked) {
  Add(Variant::Null(), Variant::Null(), Variant::Null());
  EXPECT_EQ(cross->RowCount(), 0);
  // Dropping all-null tuples is the default, as the first half shows with a row count of 0. Once
  // it is off, the null tuple forms a row of its own.
  cross->SetSuppressNullRecords(false);
  cross->BeginMatrix();
  Add("b", "x", 1);
  Add(Variant::Null(), Variant::Null(), Variant::Null());
  ASSERT_EQ(cross->RowCount(), 2);
  EXPECT_TRUE(cross->GetRowIndexes(0)[0].IsNull()) << "Null sorts first ascending";
}

TEST_F(CrossMatrix, AnInvalidCrossTabRefusesValues) {
  // A data-bound cross-tab without a data set counts as invalid, unlike the plain TvqxCrossView of
  // the fixture, which takes values straight from AddValue.
  TvqxDBCrossView db(nullptr);
  db.BeginMatrix();
  try {
    db.AddValue({"r"}, {"c"}, {1});
    // FAIL records the failure and returns from the test, so reaching it does not pass through the
    // catch below.
    FAIL() << "no data set, yet the value was taken";
  } catch (const EVqxError& e) {
    EXPECT_STREQ(e.what(), "Cross-tab is not valid");
  }
}

TEST_F(CrossMatrix, TotalsFollowTheFunctionOfEachLevel) {
  // Two columns per row, one row per region; totals across and down.
  cross->SetCellLevels(2);
  cross->SetCellFunctions(0, cfAvg);
  cross->SetCellFunctions(1, cfMax);
  cross->BeginMatrix();
  // A/X receives 2, A/Y receives 4 and 2, B/X receives 6, and B/Y nothing. The missing cell
  // matters for the averages below.
  const int values[][3] = {{0, 0, 2}, {0, 1, 4}, {0, 1, 2}, {1, 0, 6}};  // row, column, value
  for (const auto& v : values)
    cross->AddValue({v[0] == 0 ? "A" : "B"}, {v[1] == 0 ? "X" : "Y"}, {Variant(v[2]), Variant(v[2])});
  // Totals come into being here. Before this call the matrix has only the data rows and columns,
  // and index 2 would not exist.
  cross->EndMatrix();
  // Rows A, B, Grand Total; columns X, Y, Grand Total.
  ASSERT_EQ(cross->RowCount(), 3);
  ASSERT_EQ(cross->ColCount(), 3);
  EXPECT_TRUE(cross->IsGrandTotalRow(2));
  EXPECT_TRUE(cross->IsTotalColumn(2));
  EXPECT_FALSE(cross->IsTotalColumn(1));
  const auto avg = [&](int r, int c) { return cross->GetValue(r, c, 0).ToDouble(); };
  const auto max = [&](int r, int c) { return cross->GetValue(r, c, 1).ToDouble(); };
  // The function applies to totals only: 4 and 2 meeting in A/Y give 6, not their average 3.
  EXPECT_DOUBLE_EQ(avg(0, 1), 6) << "a data cell holds the sum of its values";
  EXPECT_DOUBLE_EQ(avg(0, 2), (2 + 6) / 2.0) << "a row total averages its member cells";
  EXPECT_DOUBLE_EQ(avg(2, 0), (2 + 6) / 2.0);
  // The grand total averages the three filled cells: (2 + 6 + 6) / 3 = 4.67. Averaging the row
  // totals 4 and 6 would give 5, and counting the empty B/Y as 0 would give 3.5.
  EXPECT_DOUBLE_EQ(avg(2, 2), (2 + 6 + 6) / 3.0);
  // The maximum is taken over the cells 2 and 6. The 6 is the sum in A/Y; no single value of row A
  // is above 4.
  EXPECT_DOUBLE_EQ(max(0, 2), 6);
  EXPECT_DOUBLE_EQ(max(2, 1), 6);
  EXPECT_DOUBLE_EQ(max(2, 2), 6);
}

TEST_F(CrossMatrix, SubtotalsCloseEachGroupAndCanBeHidden) {
  cross->SetColumnLevels(2);
  // Fills the matrix anew on each call, so that a changed memo or flag takes effect, then reads
  // the captions of the lowest header items from left to right.
  const auto captions = [&] {
    cross->BeginMatrix();
    for (const char* q : {"Q1", "Q2"}) cross->AddValue({"r"}, {2023, q}, {1});
    cross->AddValue({"r"}, {2024, "Q1"}, {1});
    cross->EndMatrix();
    std::vector<std::string> out;
    for (TvqxCrossHeader* t : cross->ColumnHeader()->TerminalItems()) out.push_back(t->FValue.ToString());
    return out;
  };
  // Memo 1 belongs to the subtotal that closes a year, memo 0 to the grand total. [VALUE] is
  // replaced by the value of the group being closed, which gives "Total 2023" and "Total 2024".
  const_cast<TvqxCustomMemoView*>(cross->ColumnTotalMemos()[1])->SetText("Total [VALUE]");
  EXPECT_EQ(captions(), (std::vector<std::string>{"Q1", "Q2", "Total 2023", "Q1", "Total 2024", "Grand Total"}));
  // Hiding the memo takes the subtotal columns out of the header altogether, not just their
  // captions. The grand total stays until ShowColumnTotal is switched off.
  cross->ColumnTotalMemos()[1]->SetVisible(false);
  EXPECT_EQ(captions(), (std::vector<std::string>{"Q1", "Q2", "Q1", "Grand Total"}));
  cross->SetShowColumnTotal(false);
  EXPECT_EQ(captions(), (std::vector<std::string>{"Q1", "Q2", "Q1"}));
}

TEST_F(CrossMatrix, LevelCountsAboveTheLimitAreIgnored) {
  cross->SetCellLevels(3);
  // A count above the limit leaves the old one in place; it is not cut down to the limit, or the
  // result would be larger than 3.
  cross->SetCellLevels(65);
  EXPECT_EQ(cross->CellLevels(), 3);
  EXPECT_EQ(cross->GetCellFields().Text(), "Cell1\r\nCell2\r\nCell3\r\n");
  // Four memos per cell level, so 12 for three levels. Going back to one level keeps all 12.
  EXPECT_EQ(cross->CellMemos().size(), 3u * 2 * 2);
  cross->SetCellLevels(1);
  EXPECT_EQ(cross->CellMemos().size(), 12u) << "lists never shrink";
}

TEST_F(CrossMatrix, TheMemosValueKeepsFunctionsSortsAndTheLookOfEachMemo) {
  cross->SetRowLevels(2);
  cross->SetCellFunctions(0, cfCount);
  cross->SetRowSort(1, soDescending);
  auto* cell = const_cast<TvqxCustomMemoView*>(cross->CellMemos()[0]);
  // A writer that skips properties standing at their class default would lose this one, and the
  // copy would fall back to what the cross-tab gives its memos.
  cell->SetAllowExpressions(true);
  cell->SetHAlign(haLeft);
  cell->DisplayFormat().Kind = fkNumeric;
  cell->DisplayFormat().FormatStr = "%2.2f";
  const std::string text = cross->MemosText();

  TvqxCrossView copy(nullptr);
  // The level is added before reading, so that the stored sort of row level 1 has a level to land
  // on.
  copy.SetRowLevels(2);
  copy.ReadMemos(text);
  EXPECT_EQ(copy.CellFunctions(0), cfCount);
  EXPECT_EQ(copy.RowSort(1), soDescending);
  EXPECT_EQ(copy.RowSort(0), soAscending);
  const TvqxCustomMemoView& read = *copy.CellMemos()[0];
  EXPECT_TRUE(read.AllowExpressions()) << "a property at its class default survives the round trip";
  EXPECT_EQ(read.HAlign(), haLeft);
  EXPECT_EQ(read.DisplayFormat().FormatStr, "%2.2f");
  EXPECT_EQ(copy.ColumnTotalMemos()[0]->Text(), "Grand Total\r\n");
  // Writing the copy again must give the same text, which also covers the stored settings not
  // checked one by one above.
  EXPECT_EQ(copy.MemosText(), text);
}

TEST_F(CrossMatrix, AMemosValueWithoutFunctionsReadsThemAsNone) {
  cross->ReadMemos("<?xml version=\"1.0\"?><cross><cellfunctions/></cross>");
  EXPECT_EQ(cross->CellFunctions(0), cfNone);
  // Empty text, a function number out of range, and broken markup. Each may be refused with an
  // exception or read without effect; what counts is that no number above cfCount, such as 99,
  // ends up as a cell function.
  for (std::string_view hostile : {"", "<cross><cellfunctions><item>99</item></cellfunctions></cross>", "<<<"}) {
    TvqxCrossView other(nullptr);
    try {
      other.ReadMemos(hostile);
    } catch (const EVqxError&) {
      // a malformed value is refused; nothing else happens
    }
    EXPECT_LE(other.CellFunctions(0), cfCount);
  }
}

TEST_F(CrossMatrix, ATemplateWhoseStoredMemosAreDamagedLoadsTheRestAndSaysWhichCrossTab) {
  // Builds property data with one entry, Memos, whose value is not well-formed XML. The entry
  // itself is intact, so the failure comes from reading the memos and not from unpacking the data.
  PropWriter w;
  w.WritePropName("Memos");
  w.WriteString("<<<");
  const std::string templ =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TvqxReport Version=\"6.4.6\">\n"
      "<TvqxReportPage Name=\"Page1\">\n<TvqxReportTitle Name=\"Title\" Height=\"100\">\n"
      "<TvqxCrossView Name=\"Cross1\" Left=\"7\" PropData=\"" + vqxStreamToString(w.Data()) + "\"/>\n"
      "</TvqxReportTitle>\n</TvqxReportPage>\n</TvqxReport>\n";
  TvqxReport report;
  MemoryStream in(templ);
  // The damaged property does not stop the load with an exception. It becomes one entry in
  // report.Errors(), prefixed with the object's name, while plain attributes such as Left are
  // still applied.
  report.LoadFromStream(in);
  auto* loaded = dynamic_cast<TvqxCrossView*>(report.FindObject("Cross1"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_DOUBLE_EQ(loaded->Left(), 7) << "the rest of the object loads";
  ASSERT_EQ(report.Errors().Count(), 1u) << report.Errors().Text();
  EXPECT_TRUE(report.Errors()[0].starts_with("Cross1: damaged PropData left out")) << report.Errors()[0];
}

TEST_F(CrossMatrix, TheDesignViewDrawsASampleTableNamedAfterTheFieldsAndTakesItsSize) {
  TvqxDBCrossView db(nullptr);
  db.RowFields().SetText("Name");
  db.ColumnFields().SetText("Year");
  db.CellFields().SetText("Salary");
  db.SetBounds(10, 20, 30, 30);
  RecordingCanvas canvas;
  // Drawing is what builds the sample table, so the size and header checks below depend on this
  // call.
  db.Draw(canvas, 1, 1, 0, 0);
  std::vector<std::string> texts;
  for (size_t i = 0; i < canvas.Count(); ++i)
    if (canvas.At(i).Kind() == RecordKind::TextOut) texts.emplace_back(canvas.At(i).Text());
  for (const char* want : {"[Name]", "[Year]", "Grand Total", "0"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
  // The sample replaces the 30 by 30 bounds set above with its own extent: the row header's width
  // plus the column header's.
  EXPECT_DOUBLE_EQ(db.Width(), db.RowHeaderWidth() + db.ColumnHeader()->GetWidth());
  EXPECT_GT(db.Width(), 30);
  EXPECT_DOUBLE_EQ(db.Left(), 10) << "the sample grows from the object's corner";
}

TEST_F(CrossMatrix, ADroppedObjectJoinsTheMemoUnderIt) {
  cross->SetName("Cross1");
  cross->SetBounds(0, 0, 10, 10);
  RecordingCanvas canvas;
  // Lays out the sample first; the header sizes and memo positions used below come from it.
  cross->Draw(canvas, 1, 1, 0, 0);
  // The cell sits right of the row header and below the column header.
  const double x = cross->RowHeaderWidth() + 2, y = cross->ColumnHeaderHeight() + 2;
  auto* shape = new TvqxShapeView(nullptr);
  shape->SetBounds(x, y, 5, 5);
  // On success the shape belongs to the memo beneath it, and its position changes from the
  // cross-tab's coordinates to the memo's: RowHeaderWidth + 2 becomes 2.
  ASSERT_TRUE(cross->ContainerAdd(shape));
  TvqxCustomMemoView& cell = *cross->CellMemos()[0];
  ASSERT_EQ(shape->Parent(), &cell);
  EXPECT_EQ(shape->Tag(), 1);
  // The name joins the cross-tab's name and the running number also kept in Tag, so the second
  // shape gets Tag 2.
  EXPECT_EQ(shape->Name(), "Cross1Object1");
  EXPECT_DOUBLE_EQ(shape->Left(), 2) << "placed relative to the memo";
  auto* second = new TvqxShapeView(nullptr);
  second->SetBounds(x + 1, y + 1, 5, 5);
  ASSERT_TRUE(cross->ContainerAdd(second));
  EXPECT_EQ(second->Tag(), 2);
  TvqxCrossView nested(nullptr);
  // The same spot that took the first shape, so the refusal must come from the object's type and
  // not from its position.
  nested.SetBounds(x, y, 5, 5);
  EXPECT_FALSE(cross->ContainerAdd(&nested)) << "a cross-tab never goes into a memo";
  auto* outside = new TvqxShapeView(nullptr);
  outside->SetBounds(5000, 5000, 5, 5);
  EXPECT_FALSE(cross->ContainerAdd(outside));
  // A refused object stays with the caller, who has to delete it.
  delete outside;
}

TEST_F(CrossMatrix, StylesGoToTheirMemoGroupsAndComeBack) {
  TvqxStyles styles;
  TvqxStyleItem& cell = styles.AddStyle();
  cell.SetName("cell");
  cell.SetColor(0x00FF00);
  TvqxStyleItem& grand = styles.AddStyle();
  grand.SetName("colgrand");
  grand.SetColor(0x0000FF);
  cross->ApplyStyle(styles);
  // The last of the four cell memos is checked to show that the style reaches the whole group and
  // not only its first memo.
  EXPECT_EQ(cross->CellMemos()[3]->Color(), 0x00FF00);
  EXPECT_EQ(cross->ColumnTotalMemos()[0]->Color(), 0x0000FF);
  EXPECT_NE(cross->ColumnMemos()[0]->Color(), 0x0000FF);
  TvqxStyles back;
  cross->GetStyle(back);
  ASSERT_NE(back.Find("cell"), nullptr);
  EXPECT_EQ(back.Find("cell")->Color(), 0x00FF00);
  for (const char* name : {"cellheader", "column", "colgrand", "row", "rowgrand", "corner"})
    EXPECT_NE(back.Find(name), nullptr) << name;
}

TEST_F(CrossMatrix, StyleSheetsComeFromTheApplicationFolderOrAreBuiltIn) {
  TempFolder folder;
  TvqxStyleSheet sheet;
  // The folder is empty at this point, so the ten built-in styles are loaded.
  vqxLoadCrossStyles(sheet, folder.Path().string());
  ASSERT_EQ(sheet.Count(), 10u);
  TvqxStyles* gray = sheet.Find("Gray");
  ASSERT_NE(gray, nullptr);
  cross->ApplyStyle(*gray);
  EXPECT_EQ(cross->ColumnMemos()[0]->Color(), gray->Find("column")->Color());
  EXPECT_TRUE(cross->ColumnTotalMemos()[0]->Font().Style().Contains(fsBold));
  // The color is copied now because gray points into sheet, and the next load replaces the sheet's
  // contents.
  const TColor grayCell = gray->Find("cell")->Color();

  // A style saved from a cross-tab's look is what the next load offers.
  TvqxStyleSheet saved;
  TvqxStyles& mine = saved.Add();
  mine.Name = "Mine";
  cross->GetStyle(mine);
  saved.SaveToFile(folder.File(kCrossStylesFile));
  vqxLoadCrossStyles(sheet, folder.Path().string());
  // The file takes the place of the built-in styles instead of adding to them: one saved style
  // gives a count of 1, not 11.
  ASSERT_EQ(sheet.Count(), 1u);
  ASSERT_NE(sheet.Find("Mine"), nullptr);
  EXPECT_EQ(sheet.Find("Mine")->Find("cell")->Color(), grayCell);

  WriteFileBytes(folder.File(kCrossStylesFile), "<styles><<<");
  try {
    // A file that exists but cannot be parsed raises an error naming it. The loader does not fall
    // back to the built-in styles as it does when the file is absent.
    vqxLoadCrossStyles(sheet, folder.Path().string());
    FAIL() << "a malformed sheet loaded";
  } catch (const EVqxError& e) {
    EXPECT_NE(std::string(e.what()).find(kCrossStylesFile), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vqx::test
