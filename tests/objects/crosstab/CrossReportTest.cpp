// Cross-tabs printed by the engine, read back through the prepared pages' text: the values of
// every cell and total against values worked out here from the data, the order of rows and
// columns, tables cut across and down pages, and the script events.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/vqxNumbers.h"
#include "objects/crosstab/vqxCross.h"
#include "objects/crosstab/vqxCrossRegistration.h"
#include "tests/engine/EngineFixture.h"

namespace vqx::test {
namespace {

// Splits at tabs and keeps empty cells, so "A\t\t4" gives three. Even an empty line gives one
// empty cell, which is why Parse may call front() without a check.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    // Without a further tab, the piece just added was the rest of the line, so the loop ends here.
    if (tab == std::string::npos) return cells;
    start = tab + 1;
  }
}

// A table read from page text: the first line holds the column captions, every further line a
// row caption and its cells.
struct Table {
  std::vector<std::string> Columns;
  std::map<std::string, std::vector<std::string>> Rows;
  // Holds the captions as printed, since the map sorts its keys. A caption that appears twice is
  // listed twice here but keeps only its last cells in Rows.
  std::vector<std::string> RowOrder;
};

// Relies on the column captions being on the first line. "A\t7\t8" further down becomes row A with
// the cells 7 and 8. A page without captions would have its first data row taken for them; such
// pages are read with Lines instead.
Table Parse(const std::string& page) {
  Table t;
  const std::vector<std::string> lines = Lines(page);
  if (lines.empty()) return t;
  t.Columns = Cells(lines[0]);
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> cells = Cells(lines[i]);
    const std::string name = cells.front();
    cells.erase(cells.begin());
    t.RowOrder.push_back(name);
    t.Rows[name] = cells;
  }
  return t;
}

struct Sale {
  std::string Region;
  int Year;
  // No value means a missing amount, which SalesTable writes as an empty CSV field.
  std::optional<int> Amount;
};

class CrossReport : public EngineReport {
protected:
  static void SetUpTestSuite() {
    EngineReport::SetUpTestSuite();
    vqxRegisterCrossTabObjects();
  }

  // Deterministic sales: every region and year meets at least once, some several times, and
  // one amount is missing.
  static std::vector<Sale> Sales() {
    std::vector<Sale> sales;
    const char* regions[] = {"North", "East", "South"};
    // A fixed seed keeps the amounts equal from run to run. The arithmetic is unsigned because its
    // overflow wraps by definition, where a signed one would be undefined.
    unsigned seed = 7;
    for (int i = 0; i < 40; ++i) {
      seed = seed * 1103515245u + 12345u;
      // The region changes with each sale and the year after every three, so the nine pairs recur
      // every nine sales: sale 4 is East (4 % 3 = 1) in 2022 (4 / 3 = 1). Amounts run from 1 to
      // 90.
      sales.push_back({regions[i % 3], 2021 + (i / 3) % 3, static_cast<int>((seed >> 16) % 90) + 1});
    }
    // Sale 5 is South in 2022. Sales 14, 23 and 32 fall on the same pair, so the cell still has
    // values and only its count shows the gap.
    sales[5].Amount.reset();
    return sales;
  }

  // The missing amount leaves its line ending in a comma, as in "South,2022,".
  TvqxCSVTable* SalesTable(const std::vector<Sale>& sales) {
    std::string text = "region,year,amount\n";
    for (const Sale& s : sales)
      text += s.Region + "," + std::to_string(s.Year) + "," + (s.Amount ? std::to_string(*s.Amount) : "") + "\n";
    return Csv("Sales", text);
  }

  // A cross-tab over `data` on the report title, one field per level.
  TvqxDBCrossView* DBCross(TvqxDataSet* data, const std::string& row, const std::string& column,
                           const std::string& cell) {
    // The bounds set below are only a starting size. A caller that passes several fields in one
    // string, separated by line breaks, also has to raise the level count itself.
    auto* title = Band<TvqxReportTitle>("Title", 0, 20);
    auto* cross = new TvqxDBCrossView(title);
    cross->SetName("Cross1");
    cross->SetBounds(0, 0, 100, 20);
    cross->SetDataSet(data);
    cross->RowFields().SetText(row);
    cross->ColumnFields().SetText(column);
    cross->CellFields().SetText(cell);
    return cross;
  }
};

// std::stod throws on text that does not start with a number, so an empty or wrong cell fails the
// test instead of reading as 0.
double Number(const std::string& text) { return std::stod(text); }

TEST_F(CrossReport, CellsAndTotalsMatchTheDataForEveryFunction) {
  const std::vector<Sale> sales = Sales();
  TvqxDBCrossView* cross = DBCross(SalesTable(sales), "region", "year", "amount");
  const std::vector<std::string> regions = {"East", "North", "South"};
  const std::vector<int> years = {2021, 2022, 2023};
  // One cross-tab serves all five functions; each Prepare has to fill the matrix afresh, or values
  // of the round before would show up in the sums.
  for (TvqxCrossFunction f : {cfSum, cfCount, cfAvg, cfMin, cfMax}) {
    SCOPED_TRACE(f);
    cross->SetCellFunctions(0, f);
    ASSERT_TRUE(Prepare()) << Errors();
    const std::vector<std::string> pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    const Table t = Parse(pages[0]);
    EXPECT_EQ(t.Columns, (std::vector<std::string>{"2021", "2022", "2023", "Grand Total"}));
    EXPECT_EQ(t.RowOrder, (std::vector<std::string>{"East", "North", "South", "Grand Total"}));

    // A data cell holds the sum of its values (the count of them for a count); a total is the
    // function over the data cells it spans.
    std::map<std::pair<std::string, int>, double> cell;
    for (const Sale& s : sales) {
      // For a count, a missing amount adds 0; for the other functions it is skipped. Both leave an
      // entry for each of the nine pairs, which the at() calls below need.
      if (f == cfCount) cell[{s.Region, s.Year}] += s.Amount ? 1 : 0;
      else if (s.Amount) cell[{s.Region, s.Year}] += *s.Amount;
    }
    // Takes data cells, not single sales. For an average, cells of 10, 20 and 60 give 30, however
    // many sales went into each of them.
    const auto total = [&](const std::vector<double>& members) {
      switch (f) {
        case cfAvg: {
          double sum = 0;
          for (double m : members) sum += m;
          return sum / static_cast<double>(members.size());
        }
        case cfMin: return *std::min_element(members.begin(), members.end());
        case cfMax: return *std::max_element(members.begin(), members.end());
        default: {
          double sum = 0;
          for (double m : members) sum += m;
          return sum;
        }
      }
    };
    std::vector<double> all;
    for (const std::string& r : regions) {
      std::vector<double> members;
      for (size_t y = 0; y < years.size(); ++y) {
        const double v = cell.at({r, years[y]});
        members.push_back(v);
        all.push_back(v);
        EXPECT_DOUBLE_EQ(Number(t.Rows.at(r)[y]), v) << r << " " << years[y];
      }
      // Index 3 is the Grand Total column, after the three years. Totals are compared with a
      // tolerance because an average can have digits that the printed text rounds.
      EXPECT_NEAR(Number(t.Rows.at(r)[3]), total(members), 1e-9) << r;
    }
    for (size_t y = 0; y < years.size(); ++y) {
      std::vector<double> members;
      for (const std::string& r : regions) members.push_back(cell.at({r, years[y]}));
      EXPECT_NEAR(Number(t.Rows.at("Grand Total")[y]), total(members), 1e-9) << years[y];
    }
    // The corner total is worked out from all nine data cells gathered above.
    EXPECT_NEAR(Number(t.Rows.at("Grand Total")[3]), total(all), 1e-9);
  }
}

TEST_F(CrossReport, SortOrdersOfRowsAndColumns) {
  TvqxDBCrossView* cross = DBCross(SalesTable(Sales()), "region", "year", "amount");
  // Without totals the captions are just the field values, so the order lists need no Grand Total
  // entry.
  cross->SetShowRowTotal(false);
  cross->SetShowColumnTotal(false);
  struct Case {
    TvqxCrossSortOrder Rows, Columns;
    std::vector<std::string> RowOrder, ColumnOrder;
  };
  // soNone keeps the order of first appearance: the data starts with North, East, South. The years
  // first appear in rising order, so their soNone list equals the ascending one.
  const Case cases[] = {
      {soAscending, soAscending, {"East", "North", "South"}, {"2021", "2022", "2023"}},
      {soDescending, soDescending, {"South", "North", "East"}, {"2023", "2022", "2021"}},
      {soNone, soNone, {"North", "East", "South"}, {"2021", "2022", "2023"}},
  };
  for (const Case& c : cases) {
    cross->SetRowSort(0, c.Rows);
    cross->SetColumnSort(0, c.Columns);
    ASSERT_TRUE(Prepare()) << Errors();
    const Table t = Parse(Pages().at(0));
    EXPECT_EQ(t.RowOrder, c.RowOrder) << c.Rows;
    EXPECT_EQ(t.Columns, c.ColumnOrder) << c.Columns;
  }
}

TEST_F(CrossReport, AWideTableContinuesOnTheNextPagesWithTheRowHeadersRepeated) {
  std::string text = "row,column,value\n";
  std::map<std::string, int> expected;
  for (int r = 0; r < 3; ++r)
    for (int c = 1; c <= 40; ++c) {
      // Column names are padded to two digits, because they sort as text and col10 would otherwise
      // come before col2.
      const std::string column = "col" + std::string(c < 10 ? "0" : "") + std::to_string(c);
      // The value tells where it belongs: row r2 and col07 hold 207. A cell printed under the
      // wrong caption therefore shows up in the comparison.
      text += "r" + std::to_string(r) + "," + column + "," + std::to_string(r * 100 + c) + "\n";
      expected[column + "/r" + std::to_string(r)] = r * 100 + c;
    }
  TvqxDBCrossView* cross = DBCross(Csv("Wide", text), "row", "column", "value");
  cross->SetShowRowTotal(false);
  cross->SetShowColumnTotal(false);
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> pages = Pages();
  ASSERT_GE(pages.size(), 2u) << "40 columns do not fit one page width";
  std::map<std::string, int> seen;
  for (const std::string& page : pages) {
    const Table t = Parse(page);
    ASSERT_EQ(t.RowOrder, (std::vector<std::string>{"r0", "r1", "r2"})) << "every piece repeats the row header";
    for (const auto& [row, cells] : t.Rows) {
      // A piece must have as many cells in each row as it has captions, or the lookup by index
      // below would pair them wrongly.
      ASSERT_EQ(cells.size(), t.Columns.size());
      for (size_t i = 0; i < cells.size(); ++i) seen[t.Columns[i] + "/" + row] = static_cast<int>(Number(cells[i]));
    }
  }
  // Comparing whole maps catches a cell that is missing, one that is extra and one with another
  // value.
  EXPECT_EQ(seen, expected) << "each cell once, under its own column";
  // The pieces follow each other: the first page holds the first columns.
  EXPECT_EQ(Parse(pages[0]).Columns.front(), "col01");
  EXPECT_NE(Parse(pages[1]).Columns.front(), "col01");
}

TEST_F(CrossReport, OnAnEndlessWidthPageTheWholeTableIsOnePieceAndThePageGrows) {
  std::string text = "row,column,value\n";
  // Starting at 10 keeps all 40 names at two digits, so no padding is needed for the sort.
  for (int c = 10; c < 50; ++c) text += "r,col" + std::to_string(c) + ",1\n";
  DBCross(Csv("Wide", text), "row", "column", "value");
  // On a page of fixed width a table of 40 columns is cut into pieces, as the test before this one
  // shows. Here the page has to widen instead.
  page->SetEndlessWidth(true);
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Parse(pages[0]).Columns.size(), 41u) << "40 columns and the grand total";
  EXPECT_GT(Store().GetPageSize(0).Width, 1000);
}

TEST_F(CrossReport, ATallTableContinuesBelowWithTheColumnHeaderRepeated) {
  std::string text = "row,column,value\n";
  std::vector<std::string> rows;
  for (int r = 0; r < 120; ++r) {
    // Three digits for 120 rows: row007, row045, row119. Sorted as text they keep the order in
    // which rows collects them.
    const std::string name = "row" + std::string(r < 10 ? "00" : r < 100 ? "0" : "") + std::to_string(r);
    rows.push_back(name);
    for (const char* c : {"A", "B"}) text += name + "," + c + "," + std::to_string(r) + "\n";
  }
  DBCross(Csv("Tall", text), "row", "column", "value");
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> pages = Pages();
  ASSERT_GE(pages.size(), 2u);
  std::vector<std::string> order;
  for (const std::string& page : pages) {
    const Table t = Parse(page);
    EXPECT_EQ(t.Columns, (std::vector<std::string>{"A", "B", "Grand Total"})) << "the header on every page";
    for (const std::string& r : t.RowOrder) {
      // The total's caption has no number for stoi to read, and it is not part of the expected row
      // list.
      if (r == "Grand Total") continue;
      order.push_back(r);
      // Columns A and B both hold the row's number, so the row total is twice that: "row045" gives
      // 45 and a total of 90. The leading zeros do no harm, as std::stoi reads base 10 by default.
      EXPECT_EQ(t.Rows.at(r)[2], IntToStr(2 * (std::stoi(r.substr(3)))));
    }
  }
  EXPECT_EQ(order, rows) << "every row once, in order";
  // The total row closes the table, so it must be the last row of the last page.
  EXPECT_EQ(Parse(pages.back()).RowOrder.back(), "Grand Total");
}

TEST_F(CrossReport, WithoutRepeatedHeadersOnlyTheFirstPieceHasThem) {
  std::string text = "row,column,value\n";
  // Numbering from 1000 gives four digits throughout, which keeps text order equal to number
  // order.
  for (int r = 0; r < 120; ++r) text += "row" + std::to_string(1000 + r) + ",A," + std::to_string(r) + "\n";
  TvqxDBCrossView* cross = DBCross(Csv("Tall", text), "row", "column", "value");
  cross->SetRepeatHeaders(false);
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> pages = Pages();
  ASSERT_GE(pages.size(), 2u);
  // The raw lines are compared because the second page has no captions, and Parse would take its
  // first data row for them.
  EXPECT_EQ(Lines(pages[0]).front(), "A\tGrand Total");
  EXPECT_NE(Lines(pages[1]).front().find("row"), std::string::npos) << "the second piece starts with a row";
}

TEST_F(CrossReport, AnEmptyMatrixPrintsNoCells) {
  TvqxDBCrossView* cross = DBCross(Csv("None", "row,column,value\n"), "row", "column", "value");
  // A memo of its own on the summary gives the page some text. The page then reading exactly "end"
  // proves that the cross-tab left no caption and no total behind.
  Memo(Band<TvqxReportSummary>("Summary", 60, 20), "End", "end");
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0], "end");
  EXPECT_EQ(cross->RowCount(), 0);
}

TEST_F(CrossReport, ScriptEventsChangeACellsTextAndColour) {
  auto* title = Band<TvqxReportTitle>("Title", 0, 20);
  auto* cross = new TvqxCrossView(title);
  cross->SetName("Cross1");
  cross->SetBounds(0, 0, 100, 20);
  cross->SetOnBeforePrint("Fill");
  cross->SetOnPrintCell("Cell");
  cross->SetOnPrintColumnHeader("Header");
  // Fill supplies the values from OnBeforePrint, as a plain cross-tab has no data set. The test on
  // ColumnIndex = 0 in Cell matters: row A's total is 7 too and would otherwise be changed as
  // well.
  report.ScriptText().SetText(
      "var Log: String;\n"
      "procedure Fill(Sender: TvqxComponent);\n"
      "begin Cross1.AddValue(['A'], ['X'], [7]); Cross1.AddValue(['B'], ['X'], [3]); end;\n"
      "procedure Cell(Memo: TvqxMemoView; RowIndex, ColumnIndex, CellIndex: Integer;"
      " RowValues, ColumnValues, Value: Variant);\n"
      "begin if (Value = 7) and (ColumnIndex = 0) then begin Memo.Text := 'seven'; Memo.Color := 255; end;\n"
      " Log := Log + IntToStr(RowIndex) + ':' + IntToStr(ColumnIndex) + ' '; end;\n"
      "procedure Header(Memo: TvqxMemoView; HeaderIndexes, HeaderValues, Value: Variant);\n"
      "begin if Value = 'X' then Memo.Text := 'ex'; end;\n"
      "begin end.");
  report.SetScriptLanguage("PascalScript");
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  // The event changes what is printed, not the matrix: A's cell reads "seven", while its row total
  // is still 7 and the column total 10.
  EXPECT_EQ(pages[0], "ex\tGrand Total\nA\tseven\t7\nB\t3\t3\nGrand Total\t10\t10");
  // Three rows by two columns, row by row. Total rows and columns fire the cell event like the
  // data cells.
  EXPECT_EQ(report.Calc("Log").ToString(), "0:0 0:1 1:0 1:1 2:0 2:1 ");
  bool red = false;
  // Text() ends each line with CR LF, so the lookup has to include it. If no memo matches, red
  // stays false and the check below fails.
  for (TvqxComponent* c : Store().GetPage(0)->AllObjects())
    if (auto* memo = dynamic_cast<TvqxCustomMemoView*>(c); memo && memo->Text() == "seven\r\n") red = memo->Color() == 255;
  EXPECT_TRUE(red) << "the colour the event gave is in the prepared page";
}

// Every event of the cross-tab, in the order the layout and the output fire them: the widths
// of the columns and the height of each row while measuring (row by row), then the column
// captions, the row captions and the cells row by row; each host event right after its
// script event. Handlers that hide a column or a row, or change a caption, show in the output.
TEST_F(CrossReport, EveryScriptEventFiresInItsOrderAndItsChangesShow) {
  auto* title = Band<TvqxReportTitle>("Title", 0, 20);
  auto* cross = new TvqxCrossView(title);
  cross->SetName("Cross1");
  cross->SetBounds(0, 0, 100, 20);
  cross->SetOnBeforePrint("Fill");
  cross->SetOnCalcWidth("Width");
  cross->SetOnCalcHeight("Height");
  cross->SetOnPrintCell("Cell");
  cross->SetOnPrintColumnHeader("ColumnHeader");
  cross->SetOnPrintRowHeader("RowHeader");
  // Each handler adds a letter and its index or value to Log: W for a width, H for a height, C for
  // a cell, c and r for the captions. Width hides column Y and Height hides row B by setting the
  // variable parameter to 0.
  report.ScriptText().SetText(
      "var Log: String;\n"
      "procedure Fill(Sender: TvqxComponent);\n"
      "begin Cross1.AddValue(['A'], ['X'], [7]); Cross1.AddValue(['B'], ['X'], [3]);"
      " Cross1.AddValue(['A'], ['Y'], [1]); Cross1.AddValue(['C'], ['Y'], [2]); end;\n"
      "procedure Width(ColumnIndex: Integer; ColumnValues: Variant; var Width: Extended);\n"
      "begin Log := Log + 'W' + IntToStr(ColumnIndex) + ' ';\n"
      " if ColumnValues[0] = 'Y' then Width := 0; end;\n"
      "procedure Height(RowIndex: Integer; RowValues: Variant; var Height: Extended);\n"
      "begin Log := Log + 'H' + IntToStr(RowIndex) + ' ';\n"
      " if RowValues[0] = 'B' then Height := 0; end;\n"
      "procedure Cell(Memo: TvqxMemoView; RowIndex, ColumnIndex, CellIndex: Integer;"
      " RowValues, ColumnValues, Value: Variant);\n"
      "begin Log := Log + 'C' + IntToStr(RowIndex) + ':' + IntToStr(ColumnIndex) + ' '; end;\n"
      "procedure ColumnHeader(Memo: TvqxMemoView; HeaderIndexes, HeaderValues, Value: Variant);\n"
      "begin Log := Log + 'c' + VarToStr(Value) + ' '; end;\n"
      "procedure RowHeader(Memo: TvqxMemoView; HeaderIndexes, HeaderValues, Value: Variant);\n"
      "begin Log := Log + 'r' + VarToStr(Value) + ' ';\n"
      " if Value = 'C' then begin Memo.Text := 'Charlie'; Memo.Color := 255; end; end;\n"
      "begin end.");
  report.SetScriptLanguage("PascalScript");
  // Each host event sees the log its script event has just written.
  std::vector<std::string> host;
  // Tells whether the script's latest entry is the given one. The length is compared first,
  // because the unsigned subtraction would wrap when the log is shorter than the tail.
  const auto logEnds = [this](const std::string& tail) {
    const std::string log = report.Calc("Log").ToString();
    return log.size() >= tail.size() && log.compare(log.size() - tail.size(), tail.size(), tail) == 0;
  };
  TvqxCrossHostEvents& events = cross->HostEvents();
  // The entry gets a "!" when the script event has not just logged the same column, and "=0" when
  // the width arrives as zero. Column Y, with index 1, should give "W1=0".
  events.OnBeforeCalcWidth = [&](int column, const Variant&, double& width) {
    host.push_back("W" + std::to_string(column) + (logEnds("W" + std::to_string(column) + " ") ? "" : "!") +
                   (width == 0 ? "=0" : ""));
  };
  events.OnBeforeCalcHeight = [&](int row, const Variant&, double&) {
    host.push_back("H" + std::to_string(row) + (logEnds("H" + std::to_string(row) + " ") ? "" : "!"));
  };
  // The memo's text is added to the entry, so a caption changed by the script is visible here: C
  // should give "rC=Charlie" and a line end.
  events.OnBeforePrintRowHeader = [&](TvqxMemoView& memo, const Variant&, const Variant&, const Variant& value) {
    host.push_back("r" + value.ToString() + (logEnds("r" + value.ToString() + " ") ? "" : "!") + "=" + memo.Text());
  };
  events.OnBeforePrintCell = [&](TvqxMemoView&, int row, int column, int, const Variant&, const Variant&, const Variant&) {
    host.push_back("C" + std::to_string(row) + ":" + std::to_string(column));
  };
  ASSERT_TRUE(Prepare()) << Errors();

  // Rows A, B, C, Grand Total; columns X, Y, Grand Total.
  std::string measuring;
  // The widths of all columns are asked for again with each row, so the log reads W0 W1 W2 H0 W0
  // W1 W2 H1 and so on through H3.
  for (int row = 0; row < 4; ++row) measuring += "W0 W1 W2 H" + std::to_string(row) + " ";
  std::string cells;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column) cells += "C" + std::to_string(row) + ":" + std::to_string(column) + " ";
  // The column header event first fires once with a value that prints as empty text, which leaves
  // the lone "c " before cX. Hidden row B and column Y still get their caption and cell events:
  // all twelve cells are in the log.
  EXPECT_EQ(report.Calc("Log").ToString(), measuring + "c cX cY cGrand Total rA rB rC rGrand Total " + cells);
  // Guards the fixed indexes below, which go up to 3.
  ASSERT_GE(host.size(), 4u);
  EXPECT_EQ(host[0], "W0");
  EXPECT_EQ(host[1], "W1=0") << "the host sees the width the script gave";
  EXPECT_EQ(host[3], "H0");
  EXPECT_EQ(std::count_if(host.begin(), host.end(), [](const std::string& h) { return h.find('!') != std::string::npos; }), 0)
      << "a host event came before its script event";
  EXPECT_NE(std::find(host.begin(), host.end(), "rC=Charlie\r\n"), host.end()) << "the host sees the script's text";

  // Column Y and row B are hidden; C's caption is the handler's, in its colour.
  const Table t = Parse(Pages().at(0));
  EXPECT_EQ(t.RowOrder, (std::vector<std::string>{"A", "Charlie", "Grand Total"}));
  EXPECT_EQ(t.Columns, (std::vector<std::string>{"X", "Grand Total"}));
  // Hiding column Y does not take its value out of the total: A prints 7 and still 8 = 7 + 1.
  EXPECT_EQ(t.Rows.at("A"), (std::vector<std::string>{"7", "8"}));
  bool red = false;
  for (TvqxComponent* c : Store().GetPage(0)->AllObjects())
    if (auto* memo = dynamic_cast<TvqxCustomMemoView*>(c); memo && memo->Text() == "Charlie\r\n") red = memo->Color() == 255;
  EXPECT_TRUE(red);
}

// The height handed by reference comes back from a handler written in any of the languages,
// with the parameter list the designer writes for it.
TEST_F(CrossReport, AHeightGivenBackByReferenceHidesTheRowInEveryLanguage) {
  // Each region has a single sale, so the rows are A, B, C and the total, and RowIndex 1 is B.
  TvqxDBCrossView* cross = DBCross(Csv("Sales", "region,year,amount\nA,1,5\nB,1,6\nC,1,7\n"), "region", "year", "amount");
  cross->SetOnCalcHeight("Height");
  const struct {
    const char* Language;
    const char* Script;
  } cases[] = {
      {"PascalScript",
       "procedure Height(RowIndex: Integer; RowValues: Variant; var Height: Extended);\n"
       "begin if RowIndex = 1 then Height := 0; end;\nbegin end."},
      {"C++Script", "void Height(int RowIndex, variant RowValues, float &Height) { if (RowIndex == 1) Height = 0; } {}"},
      {"BasicScript", "sub Height(RowIndex, RowValues, byref Height)\r\nif RowIndex = 1 then Height = 0\r\nend sub"},
      {"JScript", "function Height(RowIndex, RowValues, &Height) { if (RowIndex == 1) Height = 0; }"},
  };
  // The handler keeps the name Height in each language, so OnCalcHeight is set once and only the
  // language and the script are exchanged before each run.
  for (const auto& c : cases) {
    report.SetScriptLanguage(c.Language);
    report.ScriptText().SetText(c.Script);
    ASSERT_TRUE(Prepare()) << c.Language << ": " << Errors();
    EXPECT_EQ(Parse(Pages().at(0)).RowOrder, (std::vector<std::string>{"A", "C", "Grand Total"})) << c.Language;
  }
}

TEST_F(CrossReport, NullAndMixedValuesPrintAsTheyMeet) {
  auto* title = Band<TvqxReportTitle>("Title", 0, 20);
  auto* cross = new TvqxCrossView(title);
  cross->SetName("Cross1");
  cross->SetBounds(0, 0, 100, 20);
  cross->SetOnBeforePrint("Fill");
  cross->SetShowRowTotal(false);
  cross->SetShowColumnTotal(false);
  report.ScriptText().SetText(
      "procedure Fill(Sender: TvqxComponent);\n"
      "begin Cross1.AddValue(['A'], ['X'], [Null]); Cross1.AddValue(['A'], ['Y'], [4]);\n"
      " Cross1.AddValue(['A'], ['Y'], [Null]); Cross1.AddValue(['B'], ['X'], ['n/a']); end;\n"
      "begin end.");
  report.SetScriptLanguage("PascalScript");
  ASSERT_TRUE(Prepare()) << Errors();
  // A/X received only a Null and B/Y nothing at all; both print 0. In A/Y the Null added after the
  // 4 leaves it at 4.
  EXPECT_EQ(Pages().at(0), "X\tY\nA\t0\t4\nB\tn/a\t0") << "a cell without a value prints as 0";
  report.ScriptText().Insert(2, " Cross1.AddValue(['B'], ['Y'], [0]);");
  const_cast<TvqxCustomMemoView*>(cross->CellMemos()[0])->SetHideZeros(true);
  ASSERT_TRUE(Prepare()) << Errors();
  // Only the real zero in B/Y disappears, and row B ends after "n/a". A/X is Null rather than
  // zero, so HideZeros does not affect it.
  EXPECT_EQ(Pages().at(0), "X\tY\nA\t0\t4\nB\tn/a") << "hidden zeros print empty; Null cells still print 0";
}

TEST_F(CrossReport, ATemplateSavedAndLoadedPrintsTheSameTable) {
  // The year serves both as the second row level and as the column, so each region has its years
  // below one another, closed by a subtotal.
  TvqxDBCrossView* cross = DBCross(SalesTable(Sales()), "region\nyear", "year", "amount");
  cross->SetRowLevels(2);
  cross->SetCellFunctions(0, cfMax);
  cross->SetRowSort(0, soDescending);
  auto* cell = const_cast<TvqxCustomMemoView*>(cross->CellMemos()[0]);
  cell->DisplayFormat().Kind = fkNumeric;
  cell->DisplayFormat().FormatStr = "%2.1f";
  // Memo 1 is the subtotal that closes a region, so [VALUE] becomes the region's name, as in "All
  // of South".
  const_cast<TvqxCustomMemoView*>(cross->RowTotalMemos()[1])->SetText("All of [VALUE]");
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> before = Pages();
  ASSERT_NE(before.at(0).find("All of South"), std::string::npos) << before.at(0);
  ASSERT_NE(before.at(0).find(".0"), std::string::npos) << "cells in their display format";

  // Saved beside its data, which it then names by the bare file name.
  for (size_t i = 0; i < report.DataSets().Count(); ++i)
    if (auto* table = dynamic_cast<TvqxCSVTable*>(report.DataSets()[i].DataSet())) {
      // The table is closed before its path is emptied. The loaded report opens the data again by
      // itself, so the comparison also covers finding the file.
      table->Close();
      table->SetFilePath("");
    }
  const std::string file = folder.File("cross.vq3");
  report.SaveToFile(file);
  TvqxReport loaded;
  loaded.EngineOptions().NewSilentMode = simSilent;
  ASSERT_TRUE(loaded.LoadFromFile(file, true));
  auto* copy = dynamic_cast<TvqxDBCrossView*>(loaded.FindObject("Cross1"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->CellFunctions(0), cfMax);
  EXPECT_EQ(copy->RowSort(0), soDescending);
  ASSERT_TRUE(loaded.PrepareReport()) << loaded.Errors().Text();
  auto& store = static_cast<TvqxPreviewPages&>(*loaded.PreviewPages());
  ASSERT_EQ(store.GetCount(), static_cast<int>(before.size()));
  // Page by page the text must equal that of the original report, which covers the sort, function,
  // format and subtotal caption together.
  for (int i = 0; i < store.GetCount(); ++i)
    EXPECT_EQ(TvqxTextExport::PageText(*store.GetPage(i), store.GetCount()), before[static_cast<size_t>(i)]);
}

TEST_F(CrossReport, DownThenAcrossOrdersThePiecesColumnByColumn) {
  std::string text = "row,column,value\n";
  // Numbers from 100 on give captions of equal length, such as r100 and c100, so text order is
  // number order and four characters hold a whole caption.
  for (int r = 0; r < 60; ++r)
    for (int c = 0; c < 30; ++c) text += "r" + std::to_string(100 + r) + ",c" + std::to_string(100 + c) + ",1\n";
  TvqxDBCrossView* cross = DBCross(Csv("Grid", text), "row", "column", "value");
  cross->SetShowRowTotal(false);
  cross->SetShowColumnTotal(false);
  // Which column and row each page begins with.
  const auto starts = [&] {
    std::vector<std::string> out;
    for (const std::string& page : Pages()) {
      const Table t = Parse(page);
      // A page is identified by its first captions: the first one reads "c100/r100".
      out.push_back(t.Columns.front() + "/" + t.RowOrder.front());
    }
    return out;
  };
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> across = starts();
  ASSERT_EQ(across.size(), 4u) << "two pieces across, two down";
  cross->SetDownThenAcross(true);
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> down = starts();
  ASSERT_EQ(down.size(), 4u);
  EXPECT_EQ(across[0], down[0]);
  // With two pieces each way, across gives top left, top right, bottom left, bottom right. Down
  // swaps the middle two, so page 1 of one order is page 2 of the other, while the first and last
  // stay the same.
  EXPECT_EQ(across[1], down[2]) << "across: the second page is the second column piece";
  EXPECT_EQ(across[2], down[1]) << "down: the second page is the second row piece";
  EXPECT_EQ(across[3], down[3]);
  // The first four characters are the column caption. They must differ, or the second page would
  // not be a further column piece.
  EXPECT_NE(across[0].substr(0, 4), across[1].substr(0, 4));
}

TEST_F(CrossReport, SideBySideCellLevelsAndJoinedEqualCells) {
  std::string text = "row,column,a,b\n";
  // Field a is 5 everywhere; b is 1 in row P and 2 in row Q. Neighbours in a row are thus equal
  // within each level, which the joining below needs.
  for (const char* r : {"P", "Q"})
    for (const char* c : {"X", "Y", "Z"}) text += std::string(r) + "," + c + ",5," + (std::string(r) == "P" ? "1" : "2") + "\n";
  TvqxDBCrossView* cross = DBCross(Csv("Two", text), "row", "column", "a\nb");
  cross->SetCellLevels(2);
  cross->SetShowRowTotal(false);
  cross->SetShowColumnTotal(false);
  cross->SetPlainCells(true);
  ASSERT_TRUE(Prepare()) << Errors();
  // Row P shows the pair 5 and 1 once for each of X, Y and Z, on a single line.
  EXPECT_EQ(Lines(Pages().at(0)).at(1), "P\t5\t1\t5\t1\t5\t1") << "a column per cell level";
  cross->SetPlainCells(false);
  cross->SetJoinEqualCells(true);
  ASSERT_TRUE(Prepare()) << Errors();
  const std::vector<std::string> lines = Lines(Pages().at(0));
  // With plain cells off, the two levels stand below one another and a row takes two lines. The
  // three 5s join into one cell, and the three 1s below them into another; that second line has no
  // caption, since P was already printed on the first.
  EXPECT_EQ(lines.at(1), "P\t5") << "equal neighbours become one cell";
  EXPECT_EQ(lines.at(2), "1");
}

TEST_F(CrossReport, ChainedCrossTabsPrintSideBySide) {
  auto* title = Band<TvqxReportTitle>("Title", 0, 20);
  TvqxCrossView* crosses[2];
  for (int i = 0; i < 2; ++i) {
    crosses[i] = new TvqxCrossView(title);
    crosses[i]->SetName("Cross" + std::to_string(i + 1));
    crosses[i]->SetBounds(0, 0, 100, 20);
    crosses[i]->SetOnBeforePrint("Fill" + std::to_string(i + 1));
  }
  // Linking the second cross-tab makes it start beside the first. Both have the same bounds, so
  // without the link nothing in their positions would set them side by side.
  crosses[0]->SetNextCross(crosses[1]);
  crosses[0]->SetNextCrossGap(20);
  report.ScriptText().SetText(
      "procedure Fill1(Sender: TvqxComponent); begin Cross1.AddValue(['A'], ['first'], [1]); end;\n"
      "procedure Fill2(Sender: TvqxComponent); begin Cross2.AddValue(['B'], ['second'], [2]); end;\n"
      "begin end.");
  report.SetScriptLanguage("PascalScript");
  ASSERT_TRUE(Prepare()) << Errors();
  std::map<std::string, TvqxComponent*> at;
  for (TvqxComponent* c : Store().GetPage(0)->AllObjects())
    if (auto* memo = dynamic_cast<TvqxCustomMemoView*>(c); memo && memo->GetMemo().Count() > 0) at[memo->GetMemo()[0]] = c;
  ASSERT_TRUE(at.count("first") && at.count("second"));
  EXPECT_DOUBLE_EQ(at["first"]->AbsTop(), at["second"]->AbsTop()) << "both start at the same height";
  // The first table is everything left of the second one's row header.
  double right = 0;
  for (TvqxComponent* c : Store().GetPage(0)->AllObjects())
    if (dynamic_cast<TvqxCustomMemoView*>(c) && c->AbsLeft() < at["B"]->AbsLeft())
      right = std::max(right, c->AbsLeft() + c->Width());
  // B is the row header of the second table and so its left edge. The distance from the first
  // table's right edge must be the 20 set as NextCrossGap.
  EXPECT_NEAR(at["B"]->AbsLeft(), right + 20, 0.5) << "the second begins the gap after the first one's right edge";
}

TEST_F(CrossReport, RowGroupsKeptTogetherMoveWholeToTheNextPage) {
  std::string text = "group,item,column,value\n";
  // Twelve groups of seven rows make 84 data rows, enough to pass a page end. Numbers from 10 to
  // 21 keep each group name at seven characters.
  for (int g = 0; g < 12; ++g)
    for (int i = 0; i < 7; ++i) text += "group" + std::to_string(10 + g) + ",i" + std::to_string(i) + ",A,1\n";
  TvqxDBCrossView* cross = DBCross(Csv("Groups", text), "group\nitem", "column", "value");
  cross->SetRowLevels(2);
  const auto pagesOfEachGroup = [&] {
    std::map<std::string, std::set<size_t>> pagesOf;
    const std::vector<std::string> pages = Pages();
    // Collects the pages on which a line begins with a group's caption; the first seven
    // characters, such as "group10", are the key. A group cut at a page end is listed with two
    // pages.
    for (size_t p = 0; p < pages.size(); ++p)
      for (const std::string& line : Lines(pages[p]))
        if (line.starts_with("group")) pagesOf[line.substr(0, 7)].insert(p);
    return pagesOf;
  };
  ASSERT_TRUE(Prepare()) << Errors();
  bool split = false;
  for (const auto& [group, pages] : pagesOfEachGroup()) split = split || pages.size() > 1;
  // Without a split group in this first run, the check after SetKeepRowsTogether would pass even
  // if the setting did nothing.
  ASSERT_TRUE(split) << "without keeping, a group is cut at the page end";
  cross->SetKeepRowsTogether(true);
  ASSERT_TRUE(Prepare()) << Errors();
  for (const auto& [group, pages] : pagesOfEachGroup()) EXPECT_EQ(pages.size(), 1u) << group;
}

}  // namespace
}  // namespace vqx::test
