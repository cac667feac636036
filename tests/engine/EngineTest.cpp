// The engine over real CSV data: lists over pages, groups with totals, master and detail,
// keeping together, breaks, two passes, and the ways a run fails.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "db/vqxSQLite.h"
#include "report/data/vqxSQLiteDatabase.h"
#include "report/data/vqxSQLiteQuery.h"
#include "report/data/vqxUserDataSet.h"
#include "report/vqxPage.h"
#include "report/vqxVariables.h"
#include "tests/engine/EngineFixture.h"

namespace vqx::test {
namespace {

// The number of lines of `page` that start with `prefix`.
int Count(const std::string& page, const std::string& prefix) {
  int n = 0;
  // rfind from position 0 can match at the very start of a line and nowhere else, so this is a
  // prefix test that never scans the line. An empty prefix would count every line.
  for (const std::string& line : Lines(page))
    if (line.rfind(prefix, 0) == 0) ++n;
  return n;
}

TEST_F(EngineReport, ListFillsPagesBetweenRepeatedHeadersAndFooters) {
  TvqxCSVTable* rows = Csv("Rows", Numbers(120));
  Memo(Band<TvqxReportTitle>("Title", 0, 40), "TitleText", "Numbers");
  Memo(Band<TvqxPageHeader>("Header", 50, 30), "Caption", "Id");
  Memo(Band<TvqxMasterData>("Data", 90, 20, rows), "Id", "row [Rows.\"id\"] of line [Line#]");
  Memo(Band<TvqxPageFooter>("Footer", 200, 30), "PageNo", "Page [Page#] of [TotalPages#]");
  // "of [TotalPages#]" is printed on page 1, before the number of pages is known; the first pass
  // finds it and the second prints it.
  report.EngineOptions().DoublePass = true;
  ASSERT_TRUE(Prepare()) << Errors();

  const std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 3u);
  // A4 less 10 mm margins is 1046.9 units: 70 for title and header and 30 for the footer leave
  // 47 rows of 20 on the first page, 49 on the next.
  const int expected[] = {47, 49, 24};
  int first = 1;
  // The three counts add up to the 120 rows. Row ids and Line# both run on over page ends, so the
  // pages begin with rows 1, 48 and 97.
  for (size_t p = 0; p < pages.size(); ++p) {
    const std::vector<std::string> lines = Lines(pages[p]);
    EXPECT_EQ(Count(pages[p], "row "), expected[p]) << pages[p];
    EXPECT_EQ(lines.front(), p == 0 ? "Numbers" : "Id");
    EXPECT_EQ(Count(pages[p], "Id"), 1);
    EXPECT_EQ(lines.back(), "Page " + std::to_string(p + 1) + " of 3");
    const std::string firstRow = "row " + std::to_string(first) + " of line " + std::to_string(first);
    // On the first page the title and the caption stand above the first row; on later pages the
    // caption alone does.
    EXPECT_EQ(lines[p == 0 ? 2 : 1], firstRow);
    first += expected[p];
  }
}

TEST_F(EngineReport, GroupsPrintHeadersFootersAndTheirTotals) {
  TvqxCSVTable* sales = Csv("Sales",
                            "city,amount\n"
                            "Berlin,10\nBerlin,20\nBerlin,\n"
                            "Paris,5\n"
                            "Rome,1\nRome,2\n");
  auto* header = Band<TvqxGroupHeader>("CityHeader", 0, 20);
  // A new group starts when this value changes from one row to the next, and the data already has
  // its cities side by side.
  header->SetCondition("Sales.\"city\"");
  Memo(header, "City", "[Sales.\"city\"]");
  auto* data = Band<TvqxMasterData>("Data", 30, 20, sales);
  Memo(data, "Amount", "amount [Sales.\"amount\"] sum here [SUM(<Sales.\"amount\">)]");
  auto* footer = Band<TvqxGroupFooter>("CityFooter", 60, 20);
  // Without a third argument the totals start again with each group. The 2 in the last SUM carries
  // it on across groups: 30, then 35, then 38.
  Memo(footer, "Totals",
       "sum [SUM(<Sales.\"amount\">)] avg [AVG(<Sales.\"amount\">)] count [COUNT(Data)] min "
       "[MIN(<Sales.\"amount\">)] max [MAX(<Sales.\"amount\">)] running [SUM(<Sales.\"amount\">,Data,2)]");
  Memo(Band<TvqxReportSummary>("Summary", 100, 20), "Grand", "total [SUM(<Sales.\"amount\">)] rows [COUNT(Data)]");
  // Keeps Berlin's empty amount null instead of turning it into 0. AVG then divides 30 by two
  // values, giving 15, and MIN is 10, while COUNT(Data) still counts all 3 printed rows.
  report.EngineOptions().ConvertNulls = false;
  ASSERT_TRUE(Prepare()) << Errors();

  const std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<std::string> expected = {
      "Berlin",
      "amount 10 sum here ",  // a total outside a footer or summary has no accumulator
      "amount 20 sum here ",
      "amount  sum here ",
      "sum 30 avg 15 count 3 min 10 max 20 running 30",
      "Paris",
      "amount 5 sum here ",
      "sum 5 avg 5 count 1 min 5 max 5 running 35",
      "Rome",
      "amount 1 sum here ",
      "amount 2 sum here ",
      "sum 3 avg 1.5 count 2 min 1 max 2 running 38",
      "total 38 rows 6",
  };
  EXPECT_EQ(Lines(pages[0]), expected);
}

TEST_F(EngineReport, GroupOptionsStartPagesAndHideSingleRowFooters) {
  TvqxCSVTable* sales = Csv("Sales", "city,amount\nBerlin,1\nBerlin,2\nParis,3\nRome,4\nRome,5\n");
  auto* header = Band<TvqxGroupHeader>("CityHeader", 0, 20);
  header->SetCondition("Sales.\"city\"");
  // Breaks before every group but the first, so three cities give three pages and no empty one in
  // front.
  header->SetStartNewPage(true);
  Memo(header, "City", "[Sales.\"city\"] page [Page#]");
  Memo(Band<TvqxMasterData>("Data", 30, 20, sales), "Amount", "[Sales.\"amount\"]");
  auto* footer = Band<TvqxGroupFooter>("CityFooter", 60, 20);
  // Paris has a single row, whose total would only repeat it; "total 3" must therefore be absent
  // from the second page.
  footer->SetHideIfSingleDataRecord(true);
  Memo(footer, "Total", "total [SUM(<Sales.\"amount\">)]");
  ASSERT_TRUE(Prepare()) << Errors();

  const std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 3u) << "the first group does not break before itself";
  EXPECT_EQ(pages[0], "Berlin page 1\n1\n2\ntotal 3");
  EXPECT_EQ(pages[1], "Paris page 2\n3") << "a group of one row has no footer";
  EXPECT_EQ(pages[2], "Rome page 3\n4\n5\ntotal 9");
}

TEST_F(EngineReport, MasterAndDetailSkipMastersWithoutDetailRows) {
  TvqxCSVTable* customers = Csv("Customers", "id,name\n1,Ann\n2,Bob\n3,Cid\n");
  TvqxCSVTable* orders = Csv("Orders", "cust,item\n1,apple\n1,pear\n3,plum\n");
  auto* master = Band<TvqxMasterData>("Master", 0, 20, customers);
  Memo(master, "Name", "[Customers.\"name\"]");
  orders->SetMasterDataSet(customers);
  // Written as detail field, equals sign, master field: orders whose cust equals the current
  // customer's id.
  orders->SetMasterFieldsText("cust=id");
  auto* detail = Band<TvqxDetailData>("Detail", 30, 20, orders);
  Memo(detail, "Item", "- [Orders.\"item\"]");
  Memo(Band<TvqxFooter>("DetailFooter", 60, 20), "Count", "items [COUNT(Detail)]");
  ASSERT_TRUE(Prepare()) << Errors();
  // Bob has no orders, so neither his row nor a footer appears. The footer's count starts again
  // for each master: 2 for Ann, 1 for Cid.
  EXPECT_EQ(Pages(), std::vector<std::string>{"Ann\n- apple\n- pear\nitems 2\nCid\n- plum\nitems 1"});

  // The same objects are prepared a second time with one setting changed. Bob's row now prints,
  // but still without a detail footer.
  master->SetPrintIfDetailEmpty(true);
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Pages(), std::vector<std::string>{"Ann\n- apple\n- pear\nitems 2\nBob\nCid\n- plum\nitems 1"});
}

// Query parameters whose value is an expression: evaluated when the query opens, again for
// every master row when they name the master's field, and again when the query is refreshed.
TEST_F(EngineReport, QueryParametersTakeTheValuesOfTheirExpressions) {
  const std::string file = folder.File("shop.sqlite3");
  {
    // The connection has its own block, so it is gone before the report's database opens the same
    // file.
    TSQLiteConnection c;
    c.SetDatabaseName(file);
    c.SetCreateIfMissing(true);
    c.Open();
    c.ExecuteDirect("create table orders(cust integer, item text, amount integer);"
                    "insert into orders values(1, 'apple', 5), (1, 'pear', 40), (3, 'plum', 70);");
  }
  auto* db = new TvqxSQLiteDatabase(&report);
  db->SetName("Shop");
  db->SetDatabaseName(file);
  db->SetLoginPrompt(false);
  db->SetConnected(true);
  // SetSQL has to come before Params()[0]: the parameter list is made from the names marked with a
  // colon in the SQL. Each query used here has exactly one.
  const auto query = [&](const std::string& name, const std::string& sql, const std::string& expression) {
    auto* q = new TvqxSQLiteQuery(&report);
    q->SetName(name);
    q->SetDatabase(db);
    q->SetSQL(sql);
    q->Params()[0].SetDataType(ftInteger);
    q->Params()[0].SetExpression(expression);
    report.DataSets().AddDataSet(q);
    return q;
  };

  // A report variable.
  TvqxSQLiteQuery* big = query("Big", "select item from orders where amount >= :min order by item", "MinAmount");
  // The value is a text, while the parameter's type is integer. At 10 the apple with its 5 drops
  // out; at 50, further down, the plum with 70 is all that is left.
  report.Variables().Set("MinAmount", Variant("10"));
  Memo(Band<TvqxMasterData>("Rows", 0, 20, big), "Item", "[Big.\"item\"]");
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Pages(), std::vector<std::string>{"pear\nplum"});
  report.Variables().Set("MinAmount", Variant("50"));
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Pages(), std::vector<std::string>{"plum"});
  // A refresh of the open query takes the variable's new value.
  big->Initialize();
  // The query is open with the limit of 50 and so holds one row. Changing the variable alone does
  // not touch it; Refresh evaluates the expression again with 1 and finds all three.
  big->First();
  report.Variables().Set("MinAmount", Variant("1"));
  big->Query().Refresh();
  EXPECT_EQ(big->Query().RecordCount(), 3);
  big->Finalize();

  // A master's field.
  delete page->Objects()[0];
  // The first part's band has just been deleted, so the master and detail below are the page's
  // sole bands. No master data set is set on the query: the link lies entirely in its expression.
  TvqxCSVTable* customers = Csv("Customers", "id,name\n1,Ann\n2,Bob\n3,Cid\n");
  TvqxSQLiteQuery* orders =
      query("Orders", "select item from orders where cust = :cust order by item", "Customers.\"id\"");
  Memo(Band<TvqxMasterData>("Master", 0, 20, customers), "Name", "[Customers.\"name\"]");
  Memo(Band<TvqxDetailData>("Detail", 30, 20, orders), "Ordered", "- [Orders.\"item\"]");
  ASSERT_TRUE(Prepare()) << Errors();
  // Order of events for each customer: the master row becomes current, the parameter takes its id,
  // and the query runs. Bob's id 2 finds no orders, and his row is skipped as in an ordinary
  // master and detail.
  EXPECT_EQ(Pages(), std::vector<std::string>{"Ann\n- apple\n- pear\nCid\n- plum"});
}

TEST_F(EngineReport, KeepTogetherMovesAMasterRowWithItsDetails) {
  // Master rows of 20 and three detail rows of 100 each: blocks of 320, three to a page of
  // 1046.9 would leave the fourth cut at the page end.
  TvqxCSVTable* masters = Csv("M", Numbers(4));
  // Not linked to the masters, so its three rows repeat under each of them.
  TvqxCSVTable* details = Csv("D", "n\na\nb\nc\n");
  auto* master = Band<TvqxMasterData>("Master", 0, 20, masters);
  Memo(master, "Id", "master [M.\"id\"]");
  Memo(Band<TvqxDetailData>("Detail", 30, 100, details), "N", "detail [M.\"id\"][D.\"n\"]");
  // Three blocks take 960 of the 1046.9 and leave 86.9. The fourth master row would fit there, but
  // not with its details, so the whole block moves on.
  master->SetKeepTogether(true);
  ASSERT_TRUE(Prepare()) << Errors();
  std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(Count(pages[0], "master"), 3);
  EXPECT_EQ(Lines(pages[1]), (std::vector<std::string>{"master 4", "detail 4a", "detail 4b", "detail 4c"}));

  master->SetKeepTogether(false);
  ASSERT_TRUE(Prepare()) << Errors();
  pages = Pages();
  ASSERT_EQ(pages.size(), 2u);
  // The row of 20 fits into the remaining 86.9, but the first detail of 100 after it does not, so
  // the master row stays behind alone and its details follow on the second page.
  EXPECT_EQ(Count(pages[0], "master"), 4) << "without keeping, the fourth block starts on the first page";
}

// A data set the application supplies under a name: found by every reference of the template
// that names it, whether it is supplied before the template loads or after, and in place of
// the template's own data set of that name.
TEST_F(EngineReport, AnApplicationsDataSetIsFoundByEveryReferenceThatNamesIt) {
  // The page element shared by both templates, left open so that each can add its own bands and
  // close it.
  const std::string page1 = "<TvqxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\">";
  // Bands, a view, a page and the Datasets item name the data set only by DataSetName.
  const std::string namesOnly =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><TvqxReport Version=\"6.4.6\"><Datasets><item DataSetName=\"Customers\"/></Datasets>"
      "<TvqxDataPage Name=\"Data\" Width=\"1000\" Height=\"1000\"/>" + page1 +
      "<TvqxMasterData Name=\"Rows\" Left=\"0\" Top=\"0\" Width=\"700\" Height=\"20\" DataSetName=\"Customers\" "
      "RowCount=\"0\"><TvqxMemoView Name=\"Name\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" "
      "DataSetName=\"Customers\" DataField=\"name\"/></TvqxMasterData></TvqxReportPage>"
      "<TvqxReportPage Name=\"Hidden\" Visible=\"0\" DataSetName=\"Customers\"/></TvqxReport>";
  // The template's own Customers, a band bound to it and a detail table whose master it is.
  const std::string ownData =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><TvqxReport Version=\"6.4.6\"><Datasets><item DataSet=\"Customers\" DataSetName=\"Customers\"/>"
      "<item DataSet=\"Orders\" DataSetName=\"Orders\"/></Datasets>"
      "<TvqxDataPage Name=\"Data\" Width=\"1000\" Height=\"1000\">"
      "<TvqxCSVTable Name=\"Customers\" UserName=\"Customers\" TableName=\"template.csv\"/>"
      "<TvqxCSVTable Name=\"Orders\" UserName=\"Orders\" TableName=\"orders.csv\" Master=\"Customers\" "
      "MasterFields=\"cust=id\"/></TvqxDataPage>" + page1 +
      "<TvqxMasterData Name=\"Rows\" Left=\"0\" Top=\"0\" Width=\"700\" Height=\"20\" DataSet=\"Customers\" "
      "RowCount=\"0\"><TvqxMemoView Name=\"Name\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" "
      "Text=\"[Customers.&#34;name&#34;]\"/></TvqxMasterData>"
      "<TvqxDetailData Name=\"Detail\" Left=\"0\" Top=\"30\" Width=\"700\" Height=\"20\" DataSet=\"Orders\" "
      "RowCount=\"0\"><TvqxMemoView Name=\"Item\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" "
      "Text=\"- [Orders.&#34;item&#34;]\"/></TvqxDetailData></TvqxReportPage></TvqxReport>";
  WriteFileBytes(folder.File("names.vq3"), namesOnly);
  WriteFileBytes(folder.File("own.vq3"), ownData);
  // The template's own table holds Zed, and the orders hold a matching "fig". If the template's
  // data were used in place of the supplied table, the output would read "Zed" and "- fig".
  WriteFileBytes(folder.File("template.csv"), "id,name\n9,Zed\n");
  WriteFileBytes(folder.File("orders.csv"), "cust,item\n1,apple\n2,pear\n9,fig\n");
  WriteFileBytes(folder.File("supplied.csv"), "id,name\n1,Ann\n2,Bob\n");
  // The third way creates the table without binding it to the report, so its user name alone has
  // to lead to it.
  enum When { BeforeLoad, AfterLoad, AfterLoadUnbound };
  const struct {
    const char* Label;
    const char* Template;
    When Supplied;
    const char* Expected;
  } cases[] = {
      {"names only, supplied before the load", "names.vq3", BeforeLoad, "Ann\nBob"},
      {"names only, supplied after the load", "names.vq3", AfterLoad, "Ann\nBob"},
      {"names only, created after the load and found by its name", "names.vq3", AfterLoadUnbound, "Ann\nBob"},
      {"own data set replaced, supplied before the load", "own.vq3", BeforeLoad, "Ann\n- apple\nBob\n- pear"},
      {"own data set replaced, supplied after the load", "own.vq3", AfterLoad, "Ann\n- apple\nBob\n- pear"},
  };
  // Each case gets a report of its own, so neither a loaded template nor a bound data set carries
  // over to the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    TvqxReport r;
    r.EngineOptions().NewSilentMode = simSilent;
    r.EngineOptions().DestroyForms = false;
    // Declared after the report, so the table is destroyed first. It has no owner and belongs to
    // this pointer, as a data set belongs to its application.
    std::unique_ptr<TvqxCSVTable> supplied;
    const auto supply = [&] {
      supplied = std::make_unique<TvqxCSVTable>(nullptr);
      supplied->SetFilePath(folder.Path().string());
      supplied->SetTableName("supplied.csv");
      supplied->SetUserName("Customers");
      supplied->SetCloseDataSource(false);
      // Open before it is handed over; with CloseDataSource off, the run does not close what the
      // application opened.
      supplied->Open();
      if (c.Supplied != AfterLoadUnbound) r.BindDataSet(*supplied);
    };
    // The same step runs on one side of the load or the other, depending on the case. Before it
    // there are no references to resolve yet; after it they already exist and have to be
    // redirected.
    if (c.Supplied == BeforeLoad) supply();
    ASSERT_TRUE(r.LoadFromFile(folder.File(c.Template)));
    if (c.Supplied != BeforeLoad) supply();
    ASSERT_TRUE(r.PrepareReport()) << r.Errors().Text();
    auto& store = static_cast<TvqxPreviewPages&>(*r.PreviewPages());
    ASSERT_EQ(store.GetCount(), 1);
    EXPECT_EQ(TvqxTextExport::PageText(*store.GetPage(0), 1), c.Expected);
    // The output alone could match by chance of equal rows, so the identity is checked too: the
    // report's entry refers to the very object supplied.
    EXPECT_EQ(r.DataSets().Find("Customers")->DataSet(), supplied.get());
    // This page exists only in the template that uses names alone, so the check is skipped for the
    // other. Being invisible, the page adds nothing to the page count above.
    if (auto* hidden = dynamic_cast<TvqxReportPage*>(r.FindObject("Hidden"))) {
      EXPECT_EQ(hidden->DataSet(), supplied.get());
    }
  }
}

TEST_F(EngineReport, RowCountFilterAndEmptyPages) {
  auto* counted = Band<TvqxMasterData>("Counted", 0, 20);
  // With no data set, RowCount itself makes the rows, and the band prints three times.
  counted->SetRowCount(3);
  Memo(counted, "Line", "line [Line]");
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Pages(), std::vector<std::string>{"line 1\nline 2\nline 3"});

  // Rejected rows do not count as lines; RowCount bounds a real data set too.
  TvqxCSVTable* rows = Csv("Rows", Numbers(9));
  counted->SetDataSet(rows);
  // Lets ids 1, 3, 5, 7 and 9 through. The RowCount of 3 set above still holds, and it counts
  // accepted rows, so printing ends at id 5 with lines numbered 1 to 3.
  counted->SetFilter("<Rows.\"id\"> mod 2 = 1");
  // Placed beside the first text. Texts at the same height come out on one line with a tab between
  // them.
  Memo(counted, "Id", "id [Rows.\"id\"]", 300);
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Pages(), std::vector<std::string>{"line 1\tid 1\nline 2\tid 3\nline 3\tid 5"});

  // No rows: a page with its title, unless the page is not to be printed empty.
  counted->SetFilter("False");
  Memo(Band<TvqxReportTitle>("Title", 0, 20), "T", "title");
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Pages(), std::vector<std::string>{"title"});
  page->SetPrintIfEmpty(false);
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Pages(), std::vector<std::string>{"title"}) << "filters are not seen by the emptiness test";
  // 0 lifts the bound of three rows. Together with a table that has a heading and no rows, the
  // page is now really empty, and PrintIfEmpty keeps even the title from printing.
  counted->SetRowCount(0);
  counted->SetDataSet(Csv("None", "id\n"));
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_TRUE(Pages().empty());
}

TEST_F(EngineReport, LayoutFaultsAreCollectedAndNothingIsPrinted) {
  TvqxCSVTable* rows = Csv("Rows", Numbers(2));
  // Four misplaced bands in one layout: a footer without a data band, a detail without a master, a
  // group footer without a header and a group without data. All four messages are expected from a
  // single run, so checking must not stop at the first.
  Band<TvqxFooter>("LonelyFooter", 0, 20);
  Band<TvqxDetailData>("Orphan", 30, 20, rows);
  Band<TvqxGroupFooter>("LonelyGroupFooter", 60, 20);
  Band<TvqxGroupHeader>("LonelyGroup", 90, 20)->SetCondition("1");
  EXPECT_FALSE(Prepare());
  EXPECT_NE(Errors().find("No data band for the group LonelyGroup"), std::string::npos) << Errors();
  EXPECT_NE(Errors().find("Unconnected header/footer LonelyFooter"), std::string::npos) << Errors();
  EXPECT_NE(Errors().find("Incorrect band position: Orphan"), std::string::npos) << Errors();
  EXPECT_NE(Errors().find("No group header for LonelyGroupFooter"), std::string::npos) << Errors();
  EXPECT_TRUE(Pages().empty());
}

TEST_F(EngineReport, ExpressionErrorsNameObjectAndExpression) {
  TvqxCSVTable* rows = Csv("Rows", Numbers(3));
  // The first row gives 1 div -1 and passes; the second has id 2 and divides by zero.
  Memo(Band<TvqxMasterData>("Data", 0, 20, rows), "Broken", "[1 div (<Rows.\"id\"> - 2)]");
  EXPECT_FALSE(Prepare());
  // The message carries the object's name and the expression without its square brackets, so a
  // user can find the text to correct.
  EXPECT_NE(Errors().find("Broken: Error in expression '1 div (<Rows.\"id\"> - 2)'"), std::string::npos) << Errors();
}

TEST_F(EngineReport, StoppingKeepsWhatWasPrepared) {
  Memo(Band<TvqxMasterData>("Data", 0, 20, Csv("Rows", Numbers(500))), "Id", "[Rows.\"id\"]");
  // Stops from inside the run, as soon as the third page is reported.
  report.Handlers().OnProgress = [](TvqxReport& r, TvqxProgressType, int page) {
    if (page == 3) r.Engine()->StopReport();
  };
  // A stopped run returns false, yet its pages stay in the store and can be read.
  EXPECT_FALSE(Prepare());
  const std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 3u);
  // 52 rows of 20 fit into the 1046.9 of a page, so two full pages hold rows 1 to 104 and the
  // third begins with 105.
  EXPECT_EQ(Lines(pages[2]).front(), "105");
}

TEST_F(EngineReport, ScriptEventsRunInOrder) {
  TvqxCSVTable* rows = Csv("Rows", Numbers(2));
  auto* data = Band<TvqxMasterData>("Data", 0, 20, rows);
  TvqxMemoView* memo = Memo(data, "Id", "[Rows.\"id\"]");
  report.SetOnStartReport("Start");
  report.SetOnStopReport("Stop");
  data->SetOnBeforePrint("BandBefore");
  memo->SetOnAfterData("AfterData");
  // Start assigns Log while the other procedures append to it, so a Start that ran late would wipe
  // out the entries before it.
  report.ScriptText().SetText(
      "var Log: String;\n"
      "procedure Start(Sender: TvqxComponent); begin Log := 'start'; end;\n"
      "procedure BandBefore(Sender: TvqxComponent); begin Log := Log + ' band'; end;\n"
      "procedure AfterData(Sender: TvqxComponent); begin Log := Log + ' data'; end;\n"
      "procedure Stop(Sender: TvqxComponent); begin Log := Log + ' stop'; end;\n"
      "begin end.");
  report.SetScriptLanguage("PascalScript");
  ASSERT_TRUE(Prepare()) << Errors();
  // Read after the run: the script's variables keep their values. The band's event comes before
  // its text's data for each of the two rows, with the report's own events around them.
  EXPECT_EQ(report.Calc("Log").ToString(), "start band data band data stop");
}

TEST_F(EngineReport, AScriptFailingAfterABandEndsTheRunWithItsError) {
  TvqxCSVTable* rows = Csv("Rows", Numbers(3));
  auto* data = Band<TvqxMasterData>("Data", 0, 20, rows);
  Memo(data, "Id", "[Rows.\"id\"]");
  // The page footer shares the failing procedure, so it would raise as well if it were printed
  // while row two is current. The run must still end and report the error.
  Memo(Band<TvqxPageFooter>("Footer", 100, 20), "Foot", "foot")->SetOnAfterPrint("Fail");
  data->SetOnAfterPrint("Fail");
  report.ScriptText().SetText(
      "procedure Fail(Sender: TvqxComponent); begin if <Rows.\"id\"> = 2 then RaiseException('row two'); end;\n"
      "begin end.");
  report.SetScriptLanguage("PascalScript");
  EXPECT_FALSE(Prepare());
  EXPECT_NE(Errors().find("row two"), std::string::npos) << Errors();
}

// A data set with no end runs to the page cap, and the prepared pages it leaves in memory stay
// within the store's bound all the way: the earlier pages wait in the swap file.
TEST_F(EngineReport, ADataSetWithNoEndStopsAtThePageCapWithItsPagesSwapped) {
  auto* endless = new TvqxUserDataSet(&report);
  endless->SetName("Endless");  // RangeEnd reLast and no OnCheckEOF: Eof never comes
  report.DataSets().AddDataSet(endless);
  Memo(Band<TvqxMasterData>("Data", 0, 20, endless), "Line", "[Line#]");
  TvqxPreviewPagesLimits limits;
  // At 52 rows to a page, the run goes through about 5200 rows before the cap ends it.
  limits.MaxPages = 100;
  limits.MaxHeldBytes = 40000;  // two pages or so
  Store().SetLimits(limits);
  // Reaching the cap counts as a failure, but the 100 finished pages remain, as the count below
  // shows.
  EXPECT_FALSE(Prepare());
  EXPECT_NE(Errors().find("more than 100 pages"), std::string::npos) << Errors();
  ASSERT_EQ(Store().GetCount(), 100);
  const TvqxXMLItem& root = *Store().Document().Root();
  const TvqxXMLItem& items = *root.Items(static_cast<size_t>(root.Find("previewpages")));
  int held = 0;
  // An entry counts as held when it is loaded and has content; a page moved to the swap file is
  // not. The comparison adds 0 or 1.
  for (const TvqxXMLItem* item : items.Children()) held += item->Loaded() && item->Count() > 0;
  // Looser than the two pages or so that the byte limit allows, so a change in page size does not
  // break the test, yet far below 100.
  EXPECT_LE(held, 10);
  EXPECT_GT(Store().Document().TempFileSize(), 0);
}

// A run with a limit on each call: a script event or a data query that runs away ends the
// run with "Time limit exceeded"; a long report of quick events is never cut, where a limit
// on the whole run would cut it.
TEST_F(EngineReport, ACallLimitEndsRunawayEventsAndQueriesAlone) {
  TvqxCSVTable* rows = Csv("Rows", Numbers(12));
  auto* data = Band<TvqxMasterData>("Data", 0, 20, rows);
  Memo(data, "Id", "[Rows.\"id\"]");
  data->SetOnBeforePrint("Wait");
  auto* db = new TvqxSQLiteDatabase(&report);
  db->SetName("Db");
  db->SetDatabaseName(":memory:");
  auto* query = new TvqxSQLiteQuery(&report);
  query->SetName("Endless");
  query->SetDatabase(db);
  // The recursion has no end condition and the count has to see every row, so the query never
  // delivers its first one. The limit has to interrupt it while it is still running.
  query->SetSQL("with recursive r(n) as (select 1 union all select n + 1 from r) select count(*) as n from r");
  report.DataSets().AddDataSet(query);
  report.SetScriptLanguage("PascalScript");
  // A limit of 0 means none. The first two cases run the same script and differ only in which
  // limit is set: 12 rows of 15 ms take 180 ms, more than 0.1 s in total, while each single call
  // stays well below it.
  struct Case {
    const char* What;
    const char* Script;  // Wait takes 15 ms, for each row
    bool Query;          // the band reads the endless query
    double CallLimit, RunLimit;
    const char* Error;   // empty: the run completes
  };
  const Case cases[] = {
      {"quick events, longer than a call may take", "", false, 0.1, 0, ""},
      {"the same under a limit on the whole run", "", false, 0, 0.1, "Time limit exceeded"},
      {"an endless event", "while True do ;", false, 0.1, 0, "Time limit exceeded"},
      {"an endless main program", "", false, 0.1, 0, "Time limit exceeded"},
      {"an endless query", "", true, 0.1, 0, "Endless: Time limit exceeded"},
  };
  for (const Case& c : cases) {
    const bool endlessMain = std::string_view(c.What) == "an endless main program";
    // Now counts in days, so 0.015 / 86400 is 15 ms. The case's own script goes after that wait,
    // inside the same event.
    report.ScriptText().SetText(std::string("procedure Wait(Sender: TvqxComponent); var t: TDateTime;\n"
                                            "begin t := Now; while Now - t < 0.015 / 86400 do ; ") +
                                c.Script + " end;\nbegin " + (endlessMain ? "while True do ;" : "") + " end.");
    // The cast gives both branches one pointer type, which the conditional expression needs.
    data->SetDataSet(c.Query ? static_cast<TvqxDataSet*>(query) : rows);
    // Both limits are set on every pass, including the zeros, because the report is shared and
    // would keep those of the case before.
    report.SetCallTimeLimit(c.CallLimit);
    report.SetScriptTimeLimit(c.RunLimit);
    const bool done = Prepare();
    if (!*c.Error) {
      EXPECT_TRUE(done) << c.What << ": " << Errors();
      EXPECT_EQ(Lines(Pages().front()).back(), "12") << c.What;
    } else {
      EXPECT_FALSE(done) << c.What;
      // For the query, the expected text starts with the data set's name, so the message says
      // which one ran out of time.
      EXPECT_NE(Errors().find(c.Error), std::string::npos) << c.What << ": " << Errors();
    }
  }
}

// A stop request from another thread ends a run whose script or query never ends, and holds
// for later runs until the host clears it.
TEST_F(EngineReport, AStopRequestEndsEndlessScriptsAndQueries) {
  auto* db = new TvqxSQLiteDatabase(&report);
  db->SetName("Db");
  db->SetDatabaseName(":memory:");
  auto* query = new TvqxSQLiteQuery(&report);
  query->SetName("Endless");
  query->SetDatabase(db);
  query->SetSQL("with recursive r(n) as (select 1 union all select n + 1 from r) select count(*) as n from r");
  report.DataSets().AddDataSet(query);
  TvqxCSVTable* rows = Csv("Rows", Numbers(3));
  auto* data = Band<TvqxMasterData>("Data", 0, 20, rows);
  Memo(data, "Id", "[Rows.\"id\"]");
  report.SetScriptLanguage("PascalScript");
  // The first pass never leaves the script's main program. The second has a harmless script and
  // never leaves the query.
  for (const bool endlessQuery : {false, true}) {
    report.ScriptText().SetText(endlessQuery ? "begin end." : "begin while True do ; end.");
    if (endlessQuery) data->SetDataSet(query);
    // Started before Prepare, which blocks this thread. The delay lets the run get into its
    // endless part, so that the request arrives in the middle of it.
    std::thread stopper([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      report.RequestStop();
    });
    // EXPECT and not ASSERT: a fatal failure would return before join, and destroying a thread
    // that is still joinable terminates the program.
    EXPECT_FALSE(Prepare()) << endlessQuery;
    stopper.join();
    EXPECT_TRUE(report.Terminated());
    // No other thread asks for a stop this time. If the first request did not hold, this call
    // would never return.
    EXPECT_FALSE(Prepare()) << "the request holds";
    report.ClearStopRequest();
  }
  // With an ordinary script and table the same report runs to its end, so clearing the request
  // leaves nothing of it behind.
  report.ScriptText().SetText("begin end.");
  data->SetDataSet(rows);
  EXPECT_TRUE(Prepare()) << Errors();
}

}  // namespace
}  // namespace vqx::test
