// Tables built in code and read from templates, printed by the engine and read back through the
// prepared pages' text: the child list and its counts, spans and their corrections, sizes that
// follow the content, rows split across pages, and files that ask for too much.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/vqxStream.h"
#include "objects/table/vqxTable.h"
#include "objects/table/vqxTableRegistration.h"
#include "tests/engine/EngineFixture.h"

namespace vqx::test {
namespace {

// A cell's text without the line end its memo adds.
std::string TextOf(const TvqxTableCell* cell) { return cell ? cell->GetMemo().Text().substr(0, cell->GetMemo().Text().find('\r')) : "(none)"; }

// Fixture shared by the tests below. It offers two ways to get a table: Table builds one in code
// on a title band of the fixture's own report, while Wrap and Load read one from template text
// into a report the test supplies.
class TableReport : public EngineReport {
protected:
  // This static method hides the base's one, and the test framework calls only the most derived,
  // so the base setup has to be called by hand. It runs once before the suite's first test, so the
  // table classes are registered before a template or script names them.
  static void SetUpTestSuite() {
    EngineReport::SetUpTestSuite();
    vqxRegisterTableObjects();
  }

  // A table of `columns` by `rows` on the report title, cell (x, y) holding "x,y".
  TvqxTableObject* Table(int columns, int rows, double rowHeight = kDefaultCellHeight) {
    auto* title = Band<TvqxReportTitle>("Title", 0, 20);
    auto* table = new TvqxTableObject(title);
    table->SetName("Table1");
    // Both counts must be set before the loop fills the cells, because GetRow and GetCell give
    // null outside the table and the results are used here without a check.
    table->SetColumnCount(columns);
    table->SetRowCount(rows);
    for (int y = 0; y < rows; ++y) {
      table->GetRow(y)->SetHeight(rowHeight);
      for (int x = 0; x < columns; ++x) table->GetCell(x, y)->SetText(std::to_string(x) + "," + std::to_string(y));
    }
    // The row heights were set one at a time on the rows, so the table's own bounds are brought in
    // line with them last.
    table->UpdateBounds();
    return table;
  }

  // A report whose title band holds `table`, read from its template text.
  static std::string Wrap(const std::string& table) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><TvqxReport><TvqxReportPage Name=\"Page1\">"
           "<TvqxReportTitle Name=\"Title\">" + table + "</TvqxReportTitle></TvqxReportPage></TvqxReport>";
  }
  // Errors raised while reading pass straight to the caller; the test of refused templates relies
  // on catching them.
  static void Load(TvqxReport& into, const std::string& xml) {
    MemoryStream in(xml);
    into.LoadFromStream(in);
  }
};

TEST_F(TableReport, ChildListHoldsColumnsThenRowsAndCountsFollowIt) {
  TvqxTableObject* t = Table(3, 2);
  // Three columns and two rows make five. The six cells are not in this list, since they belong to
  // their rows.
  ASSERT_EQ(t->Objects().Count(), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_NE(dynamic_cast<TvqxTableColumn*>(t->Objects()[i]), nullptr) << i;
  // A column added to a table with rows lands before the rows, and every row gets its cell.
  t->AddColumn(new TvqxTableColumn(nullptr));
  EXPECT_EQ(t->ColumnCount(), 4);
  // Index 3 held the first row until now; the new column moved both rows one place on.
  EXPECT_NE(dynamic_cast<TvqxTableColumn*>(t->Objects()[3]), nullptr);
  for (int y = 0; y < 2; ++y) EXPECT_EQ(t->GetRow(y)->CellCount(), 4);
  t->DeleteRow(0);
  EXPECT_EQ(t->RowCount(), 1);
  // The row that was second has moved up with its cells, so (0, 0) now shows the text written for
  // row 1.
  EXPECT_EQ(TextOf(t->GetCell(0, 0)), "0,1");
  // Valid columns are 0 to 3, so 4 is the first index past the end. A bad index gives null, not an
  // exception, for cells, rows and columns alike.
  EXPECT_EQ(t->GetCell(4, 0), nullptr);
  EXPECT_EQ(t->GetRow(-1), nullptr);
  EXPECT_EQ(t->GetColumn(7), nullptr);
  t->InsertColumn(-1, nullptr);  // ignored
  EXPECT_EQ(t->ColumnCount(), 4);
}

TEST_F(TableReport, SpansHideCoveredCellsAndFollowStructureChanges) {
  TvqxTableObject* t = Table(3, 3);
  // The arguments are the left, top, right and bottom cell, both ends included, so 0, 0, 1, 1
  // joins two columns by two rows.
  t->JoinSelection(0, 0, 1, 1);
  TvqxTableCell* top = t->GetCell(0, 0);
  EXPECT_TRUE(t->GetCell(1, 0)->Hidden() && t->GetCell(0, 1)->Hidden() && t->GetCell(1, 1)->Hidden());
  EXPECT_FALSE(t->GetCell(2, 0)->Hidden());
  EXPECT_EQ(t->GetCell(1, 1)->Width(), 0);
  EXPECT_DOUBLE_EQ(top->Width(), 2 * kDefaultCellWidth);
  EXPECT_DOUBLE_EQ(top->Height(), 2 * kDefaultCellHeight);

  // Inserting left of the span leaves it; inserting inside widens it; deleting narrows it.
  t->InsertColumn(0, new TvqxTableColumn(nullptr));
  // The spanning cell moved from column 0 to column 1, so it is looked up again. Its span now
  // covers columns 1 and 2, which puts the next insertion, at 2, inside it.
  top = t->GetCell(1, 0);
  EXPECT_EQ(top->ColSpan(), 2);
  t->InsertColumn(2, new TvqxTableColumn(nullptr));
  EXPECT_EQ(top->ColSpan(), 3);
  // Each deletion at 2 takes one covered column away, so the span goes from 3 to 2 to 1. The row
  // span is not touched by changes to columns.
  t->DeleteColumn(2);
  t->DeleteColumn(2);
  EXPECT_EQ(top->ColSpan(), 1);
  EXPECT_EQ(top->RowSpan(), 2);

  // A span is cut at the table's edge.
  TvqxTableCell* last = t->GetCell(t->ColumnCount() - 2, 2);
  // Three columns are left, so this cell stands in column 1 of row 2 and has room for two columns:
  // 5 becomes 2. At the other end a span is never less than 1, so the 0 set below becomes 1.
  last->SetColSpan(5);
  EXPECT_EQ(last->ColSpan(), 2);
  last->SetRowSpan(0);
  EXPECT_EQ(last->RowSpan(), 1);
  t->SplitCell(top);
  EXPECT_EQ(top->RowSpan(), 1);
  // Cell (1, 1) lies directly under the split cell and was covered by its row span of 2.
  EXPECT_FALSE(t->GetCell(1, 1)->Hidden());
}

TEST_F(TableReport, APrintedCellsDifferenceCarriesItsSpansAndPadding) {
  TvqxTableObject* t = Table(3, 3);
  TvqxTableCell* printed = t->GetCell(0, 0);
  // This cell comes to lie under the span set below, but its own spans and padding stay as they
  // were, so the two cells still differ in them.
  const TvqxTableCell* source = t->GetCell(0, 1);
  printed->SetRowSpan(2);
  printed->SetColSpan(3);
  printed->ContainerPadding().TopPading = 4;
  const std::string diff = printed->Diff(*source);
  EXPECT_NE(diff.find(" RowSpan=\"2\""), std::string::npos) << diff;
  EXPECT_NE(diff.find(" ColSpan=\"3\""), std::string::npos) << diff;
  EXPECT_NE(diff.find(" ContainerPadding.TopPading=\"4\""), std::string::npos) << diff;
  // Only the side of the padding that differs is written, not the padding as a whole.
  EXPECT_EQ(diff.find("LeftPading"), std::string::npos) << diff;
}

TEST_F(TableReport, PrintsItsCellsInRowsAndSpansShowOnce) {
  TvqxTableObject* t = Table(3, 2);
  // Both values count from 1, so the cell at (0, 0) prints 1-1, although GetCell counts from 0.
  t->GetCell(0, 0)->SetText("[TableRow]-[TableColumn]");
  t->JoinSelection(1, 0, 2, 0);
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  // The hidden cell keeps its text but takes no room, so it is not in the output.
  EXPECT_EQ(pages[0], "1-1\t1,0\n0,1\t1,1\t2,1");
}

TEST_F(TableReport, ObjectsInACellTakeTheirDataAndPrintInsideIt) {
  TvqxTableObject* t = Table(2, 1);
  TvqxTableCell* cell = t->GetCell(1, 0);
  cell->SetText("");
  auto* inner = new TvqxMemoView(cell);
  inner->SetName("Inner");
  inner->SetBounds(2, 2, 60, 14);
  inner->SetText("[TableColumn]+[1+1]");
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  // The cell is in column index 1, so TableColumn gives 2, and the expression 1+1 gives the other
  // 2. The cell's own text was emptied, so only the inner object's text follows the tab.
  EXPECT_EQ(pages[0], "0,0\t2+2");
  EXPECT_EQ(TextOf(cell), "");  // the template cell is as it was
  // The expected text is 19 characters long; cutting there drops the line end the memo adds.
  EXPECT_EQ(inner->Text().substr(0, 19), "[TableColumn]+[1+1]");
}

TEST_F(TableReport, AutoSizedRowsGrowWithTheirTextAndColumnsKeepTheirLimits) {
  TvqxTableObject* t = Table(2, 2);
  TvqxTableRow* row = t->GetRow(0);
  row->SetAutoSize(true);
  t->GetCell(0, 0)->SetText("one\ntwo\nthree\nfour");
  TvqxTableColumn* column = t->GetColumn(1);
  column->SetAutoSize(true);
  column->SetMinWidth(40);
  column->SetMaxWidth(300);
  t->GetCell(1, 1)->SetText("a considerably longer line of text");
  // CalcHeight does more than return the sum of the row heights: it also sets the sizes of
  // auto-sized rows and columns, so it has to run before any of them is read.
  const double h = t->CalcHeight();
  EXPECT_GT(row->Height(), 3 * kDefaultCellHeight);
  EXPECT_DOUBLE_EQ(h, row->Height() + t->GetRow(1)->Height());
  EXPECT_GT(column->Width(), kDefaultCellWidth);
  EXPECT_LE(column->Width(), 300);
  EXPECT_DOUBLE_EQ(t->GetCell(0, 0)->Height(), row->Height());

  // Objects a cell holds raise its row as far as they reach.
  TvqxTableRow* second = t->GetRow(1);
  second->SetAutoSize(true);
  auto* inner = new TvqxMemoView(t->GetCell(0, 1));
  // The object starts at 30 and is 50 high, so it ends at 80, the least height its row may have.
  inner->SetBounds(0, 30, 20, 50);
  t->CalcHeight();
  EXPECT_GE(second->Height(), 80);

  // Widths are worked out anew on each call, so the column shrinks once its long text is gone;
  // what is left needs less than the minimum of 40.
  t->GetCell(1, 1)->SetText("x");
  t->CalcHeight();
  EXPECT_DOUBLE_EQ(column->Width(), 40);  // at print time never below MinWidth
  // The limits now contradict each other, with a minimum of 40 and a maximum of 10, and the
  // maximum wins.
  column->SetMaxWidth(10);
  t->GetCell(1, 1)->SetText("a considerably longer line of text");
  t->CalcHeight();
  EXPECT_DOUBLE_EQ(column->Width(), 10);
}

TEST_F(TableReport, PrintingLeavesTheTemplatesSizesAsTheyWere) {
  TvqxTableObject* t = Table(2, 2);
  t->SetStretchMode(smActualHeight);
  t->GetRow(0)->SetAutoSize(true);
  t->GetColumn(1)->SetAutoSize(true);
  t->GetColumn(1)->SetMaxWidth(400);
  t->GetCell(0, 0)->SetText("a\nb\nc\nd");
  t->GetCell(1, 1)->SetText("a line wider than the column it starts in");
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Pages().size(), 1u);
  // These are the template's own objects, read after the run. Had the grown sizes stayed on them,
  // a second printing would start from the sizes of the first.
  EXPECT_DOUBLE_EQ(t->GetRow(0)->Height(), kDefaultCellHeight);
  EXPECT_DOUBLE_EQ(t->GetColumn(1)->Width(), kDefaultCellWidth);
  EXPECT_DOUBLE_EQ(t->Height(), 2 * kDefaultCellHeight);
  EXPECT_DOUBLE_EQ(t->GetCell(1, 1)->Width(), kDefaultCellWidth);
}

TEST_F(TableReport, ATurnedCellWidensItsColumnUpToTheColumnsLimit) {
  TvqxTableObject* t = Table(2, 1);
  TvqxTableCell* turned = t->GetCell(0, 0);
  turned->SetRotation(90);
  // Turned by 90 degrees, the ten lines stack across the cell's width, so they ask for a wider
  // column and not a higher row. The column is widened without SetAutoSize being called on it, and
  // its maximum of 100 stops the growth.
  turned->SetText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
  t->GetColumn(0)->SetMaxWidth(100);
  const double height = t->GetRow(0)->Height();
  t->CalcHeight();
  EXPECT_DOUBLE_EQ(t->GetColumn(0)->Width(), 100);
  EXPECT_DOUBLE_EQ(turned->Height(), height);
  EXPECT_DOUBLE_EQ(t->GetColumn(1)->Width(), kDefaultCellWidth);
}

TEST_F(TableReport, TallTableSplitsBetweenRowsAndContinuesSpansOnTheNextPage) {
  // Rows of 20 units; the title band stretches with the table and is split over pages.
  page->SetPaperHeight(100);  // free space set below through the band
  // The table is 60 times 20, or 1200 units high. Paper 100 mm high holds about 378 units at 96 to
  // the inch, so several pages are needed.
  TvqxTableObject* t = Table(2, 60, 20);
  t->SetStretchMode(smActualHeight);
  static_cast<TvqxBand*>(t->Parent())->SetStretched(true);
  static_cast<TvqxBand*>(t->Parent())->SetAllowSplit(true);
  // The joined cell covers rows 1 to 40 of the second column, 800 units in all, more than a page
  // holds, so a page break must fall inside it.
  t->JoinSelection(1, 1, 1, 40);  // spans across the page break
  t->GetColumn(0)->SetWidth(40);
  t->UpdateBounds();
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> pages = Pages();
  ASSERT_GT(pages.size(), 1u);
  // Each part keeps the table's column widths.
  int checked = 0;
  for (int i = 0; i < Store().GetCount(); ++i)
    for (TvqxComponent* c : Store().GetPage(i)->AllObjects())
      if (auto* cell = dynamic_cast<TvqxTableCell*>(c); cell && cell->Index() == 1) {
        // The second column starts where the first one ends, at 40. The distance is taken from the
        // printed part's own table, so it holds on each page.
        EXPECT_DOUBLE_EQ(cell->AbsLeft() - cell->ParentTable()->AbsLeft(), 40) << i;
        ++checked;
      }
  // The span leaves row 0 and rows 41 to 59 uncovered, which makes 20 cells. The count also guards
  // against the loop above finding nothing to check.
  EXPECT_GT(checked, 15);  // the cells the span does not cover
  // Every row is printed exactly once, in order, each page starting where the last one ended.
  std::vector<std::string> firsts;
  // The counter runs on across the pages, so a row that is lost, repeated or out of order breaks
  // the comparison at once.
  int next = 0;
  for (const std::string& p : pages)
    for (const std::string& line : Lines(p)) {
      // Rows covered by the span print a single cell and no tab; find then gives npos and substr
      // takes the whole line.
      const std::string first = line.substr(0, line.find('\t'));
      EXPECT_EQ(first, "0," + std::to_string(next)) << line;
      ++next;
    }
  EXPECT_EQ(next, 60);
  // The span goes on at the top of the second page with the spanning cell's contents.
  EXPECT_EQ(Lines(pages[1]).front().substr(Lines(pages[1]).front().find('\t') + 1), "1,1");
}

TEST_F(TableReport, ADesignerTableStartsFiveByFiveAndSpreadsANewSizeOverItsColumns) {
  auto* title = Band<TvqxReportTitle>("Title", 0, 20);
  // A table made with new starts without columns and rows, as the script test below shows, so the
  // five by five come from DesignCreate.
  auto* t = static_cast<TvqxTableObject*>(TvqxComponent::DesignCreate(TvqxTableObject::StaticClass(), title, 0));
  ASSERT_EQ(t->ColumnCount(), 5);
  ASSERT_EQ(t->RowCount(), 5);
  // The extra 50 units are shared by five columns, 10 each. Heights work the same way: 5 units
  // less take 1 from each of the five rows.
  t->SetWidth(5 * kDefaultCellWidth + 50);
  for (int x = 0; x < 5; ++x) EXPECT_DOUBLE_EQ(t->GetColumn(x)->Width(), kDefaultCellWidth + 10) << x;
  t->SetHeight(t->Height() - 5);
  EXPECT_DOUBLE_EQ(t->GetRow(4)->Height(), kDefaultCellHeight - 1);
  EXPECT_DOUBLE_EQ(t->Height(), 5 * kDefaultCellHeight - 5);
}

// The printed copy of the object named `name` on the first page.
TvqxComponent* Printed(TvqxPreviewPages& store, const std::string& name) {
  // A printed object keeps its template's name, so that name finds the copy. The first match is
  // returned, and null when the page has none, so callers assert before using the result.
  for (TvqxComponent* c : store.GetPage(0)->AllObjects())
    if (c->Name() == name) return c;
  return nullptr;
}

TEST_F(TableReport, AnUnprintableCellTakesNoRoomWhilePrinted) {
  TvqxTableObject* t = Table(3, 1);
  TvqxTableCell* hidden = t->GetCell(1, 0);
  hidden->SetPrintable(false);
  const double width = hidden->Width();
  ASSERT_TRUE(Prepare()) << Errors();
  auto* copy = dynamic_cast<TvqxTableCell*>(Printed(Store(), hidden->Name()));
  ASSERT_NE(copy, nullptr);
  EXPECT_DOUBLE_EQ(copy->Width(), 0);
  EXPECT_DOUBLE_EQ(copy->Height(), 0);
  auto* next = dynamic_cast<TvqxTableCell*>(Printed(Store(), t->GetCell(2, 0)->Name()));
  ASSERT_NE(next, nullptr);
  EXPECT_DOUBLE_EQ(next->Width(), kDefaultCellWidth) << "the other cells keep their places";
  // The second column keeps its full width though its cell has none, so the third cell still
  // starts two columns in.
  EXPECT_DOUBLE_EQ(next->Left(), 2 * kDefaultCellWidth);
  EXPECT_DOUBLE_EQ(hidden->Width(), width) << "the template's cell keeps its size";
}

TEST_F(TableReport, ObjectsInAnAutoSizedRowAreStretchedAndShiftedAsInABand) {
  TvqxTableObject* t = Table(2, 2);
  t->SetStretchMode(smActualHeight);
  t->GetRow(0)->SetAutoSize(true);
  TvqxTableCell* cell = t->GetCell(1, 0);
  // With the cell's own text gone, the height of this cell comes from the two objects put into it.
  cell->SetText("");
  auto* inner = new TvqxMemoView(cell);
  inner->SetName("Inner");
  inner->SetBounds(2, 2, 60, 14);
  inner->SetStretchMode(smActualHeight);
  inner->SetText("one\ntwo\nthree\nfour\n[TableColumn]");
  auto* below = new TvqxMemoView(cell);
  below->SetName("Below");
  below->SetBounds(2, 18, 60, 14);
  below->SetText("below");
  ASSERT_TRUE(Prepare()) << Errors();
  TvqxComponent* grown = Printed(Store(), "Inner");
  TvqxComponent* moved = Printed(Store(), "Below");
  ASSERT_NE(grown, nullptr);
  ASSERT_NE(moved, nullptr);
  EXPECT_GT(grown->Height(), 4 * 14) << "five lines";
  EXPECT_GE(moved->Top(), grown->Top() + grown->Height()) << "what lies below moves down";
  // The variable holds the printed cell, whose height is that of its row. The tops of the objects
  // are measured inside the cell, so they compare directly with it.
  auto* printedRow = dynamic_cast<TvqxTableCell*>(Printed(Store(), cell->Name()));
  ASSERT_NE(printedRow, nullptr);
  EXPECT_GE(printedRow->Height(), moved->Top() + moved->Height()) << "the row reaches as far as its objects";
  EXPECT_NE(Pages()[0].find("four"), std::string::npos);
  // No other text in the table holds a 2, so it can only come from TableColumn in the inner
  // object.
  EXPECT_NE(Pages()[0].find("2"), std::string::npos) << "the objects know their cell's column";
  // The template's objects are as they were.
  EXPECT_DOUBLE_EQ(inner->Height(), 14);
  EXPECT_DOUBLE_EQ(below->Top(), 18);
  EXPECT_DOUBLE_EQ(t->GetRow(0)->Height(), kDefaultCellHeight);
}

TEST_F(TableReport, ScriptBuildsATableBeforeItPrints) {
  auto* title = Band<TvqxReportTitle>("Title", 0, 20);
  auto* t = new TvqxTableObject(title);
  t->SetName("Table1");
  // The handler runs before the title prints, so the table it fills is complete when its turn
  // comes.
  title->SetOnBeforePrint("Build");
  report.ScriptText().SetText(
      "procedure Build(Sender: TvqxComponent);\n"
      "var i: Integer;\n"
      "begin\n"
      "  Table1.CreateNewColumn(0); Table1.CreateNewColumn(1); Table1.CreateNewColumn(-1);\n"
      "  for i := 0 to 2 do Table1.CreateNewRow(i);\n"
      "  for i := 0 to 2 do Table1.Cells(0, i).Text := 'r' + IntToStr(Table1.Rows[i].Index);\n"
      "  Table1.Cells(1, 0).Text := IntToStr(Table1.ColumnCount) + 'x' + IntToStr(Table1.Rows[0].CellCount);\n"
      "  Table1.Cells(1, 1).Text := 'joined'; Table1.Cells(1, 2).Text := 'covered';\n"
      "  Table1.JoinSelection(1, 1, 1, 2);\n"
      "  if Table1.Cells(5, 5) = nil then Table1.Cells(0, 0).Text := 'r0 ok';\n"
      "end;\n"
      "begin end.");
  report.SetScriptLanguage("PascalScript");
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  // The column at -1 was ignored, which leaves 2x2 for the columns and the cells in a row. Row
  // indexes count from 0 in the script. The last line has no second cell because the joined cell
  // above covers it.
  EXPECT_EQ(pages[0], "r0 ok\t2x2\nr1\tjoined\nr2");
}

TEST_F(TableReport, TemplateStoresChildrenNotCountsAndReadsThemBack) {
  TvqxTableObject* t = Table(3, 2);
  t->JoinSelection(0, 1, 2, 1);
  MemoryStream out;
  report.SaveToStream(out);
  const std::string xml = out.TakeData();
  // The counts follow from the stored columns and rows, so the text has no second value that could
  // disagree with them.
  EXPECT_EQ(xml.find("ColumnCount"), std::string::npos);
  EXPECT_EQ(xml.find("RowCount"), std::string::npos);

  TvqxReport other;
  Load(other, xml);
  auto* back = dynamic_cast<TvqxTableObject*>(other.FindObject("Table1"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ColumnCount(), 3);
  EXPECT_EQ(back->RowCount(), 2);
  EXPECT_EQ(TextOf(back->GetCell(2, 0)), "2,0");
  EXPECT_EQ(back->GetCell(0, 1)->ColSpan(), 3);
  EXPECT_TRUE(back->GetCell(2, 1)->Hidden());
  EXPECT_DOUBLE_EQ(back->Width(), 3 * kDefaultCellWidth);
}

// Hostile templates: each ends with a usable table or a clear error naming the table.
TEST_F(TableReport, HostileTemplatesAreCutOrRefused) {
  struct Case {
    const char* Name;
    std::string Xml;
    int Columns, Rows;  // what is left; -1: refused
    const char* Error;
  };
  // This makes 3000 times 100, or 300000 cells, six times the limit. The errors expected below
  // spell out the limits, so changing a limit means changing those texts too.
  std::string wide = "<TvqxTableObject Name=\"Table1\">";
  for (int i = 0; i < 3000; ++i) wide += "<TvqxTableColumn/>";
  for (int i = 0; i < 100; ++i) wide += "<TvqxTableRow/>";
  wide += "</TvqxTableObject>";
  std::string nested = "<TvqxTableObject Name=\"Table1\"><TvqxTableColumn/><TvqxTableRow><TvqxTableCell>";
  // With the outer table this opens kMaxTableNesting + 3 tables, the number the next loop closes,
  // so the text is well formed and only its depth is at fault.
  for (int i = 0; i < kMaxTableNesting + 2; ++i) nested += "<TvqxTableObject><TvqxTableColumn/><TvqxTableRow><TvqxTableCell>";
  for (int i = 0; i < kMaxTableNesting + 3; ++i) nested += "</TvqxTableCell></TvqxTableRow></TvqxTableObject>";
  // In the second case the first row loses its third cell, the empty row gains two, and the memos
  // are dropped, which leaves two by two whatever the order of the children.
  const std::vector<Case> cases = {
      {"span beyond the table",
       "<TvqxTableObject Name=\"Table1\"><TvqxTableColumn/><TvqxTableColumn/><TvqxTableRow><TvqxTableCell "
       "ColSpan=\"99999\" RowSpan=\"2147483647\"/><TvqxTableCell/></TvqxTableRow></TvqxTableObject>",
       2, 1, nullptr},
      {"rows before columns, short and long rows, foreign children",
       "<TvqxTableObject Name=\"Table1\"><TvqxTableRow><TvqxTableCell/><TvqxTableCell/><TvqxTableCell/>"
       "<TvqxMemoView/></TvqxTableRow><TvqxMemoView/><TvqxTableColumn/><TvqxTableColumn/><TvqxTableRow/>"
       "</TvqxTableObject>",
       2, 2, nullptr},
      {"thousands of columns by many rows", wide, -1, -1, "Table1: 3000 columns by 100 rows exceed the limit of 50000 cells"},
      {"tables nested in cells without end", nested, -1, -1, "tables nest deeper than 8 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TvqxReport r;
    r.EngineOptions().NewSilentMode = simSilent;
    if (c.Columns < 0) {
      try {
        Load(r, Wrap(c.Xml));
        // Reached only when loading did not throw. An exception of another type is not caught here
        // and fails the test as well.
        ADD_FAILURE() << "loaded";
      } catch (const EVqxError& e) {
        EXPECT_NE(std::string(e.what()).find(c.Error), std::string::npos) << e.what();
      }
      continue;
    }
    Load(r, Wrap(c.Xml));
    auto* t = dynamic_cast<TvqxTableObject*>(r.FindObject("Table1"));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->ColumnCount(), c.Columns);
    ASSERT_EQ(t->RowCount(), c.Rows);
    for (int y = 0; y < c.Rows; ++y) {
      ASSERT_EQ(t->GetRow(y)->CellCount(), c.Columns);
      for (int x = 0; x < c.Columns; ++x) {
        // For the cell at 0, 0 of the first case this means that 99999 columns were cut to at most
        // 2, and the row span to 1.
        EXPECT_LE(x + t->GetCell(x, y)->ColSpan(), c.Columns);
        EXPECT_LE(y + t->GetCell(x, y)->RowSpan(), c.Rows);
      }
    }
    // The memo placed directly in the table must be gone, as the child list may hold only columns
    // and rows.
    for (size_t i = 0; i < t->Objects().Count(); ++i)
      EXPECT_NE(dynamic_cast<TvqxTableRowColumnBase*>(t->Objects()[i]), nullptr);
  }
}

}  // namespace
}  // namespace vqx::test
