#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <string>
#include <vector>

#include "base/vqxDateTime.h"
#include "base/vqxStream.h"
#include "db/vqxMemTable.h"
#include "qtdata/vqxQtDataRegistration.h"
#include "qtdata/vqxQtSql.h"
#include "qtdata/vqxQtSqlDatabase.h"
#include "qtdata/vqxQtSqlQuery.h"
#include "report/data/vqxDBDataset.h"
#include "report/vqxVariables.h"
#include "tests/engine/EngineFixture.h"

namespace vqx::test {
namespace {

// Where the orders lie: a Qt SQL driver and what it connects to.
struct SqlServer {
  std::string Driver;
  std::string Database;
  std::string Host;
  int Port = -1;
  std::string User;
};

SqlServer SQLiteFile(const std::string& file) { return {"QSQLITE", file, "", -1, ""}; }

// A PostgreSQL server of the test's own (private-postgres.sh), stopped when it goes.
class PrivatePostgres {
public:
  PrivatePostgres() {
    const ToolResult started = RunTool(VQX_PRIVATE_POSTGRES, {"start", FFolder.Path().string()});
    FRunning = started.Status == 0;
    FReason = started.Output;
  }
  ~PrivatePostgres() { RunTool(VQX_PRIVATE_POSTGRES, {"stop", FFolder.Path().string()}); }
  PrivatePostgres(const PrivatePostgres&) = delete;
  PrivatePostgres& operator=(const PrivatePostgres&) = delete;

  bool Running() const noexcept { return FRunning; }
  const std::string& Reason() const noexcept { return FReason; }
  // Through the server's socket folder; the superuser needs no password there.
  SqlServer Server() const { return {"QPSQL", "postgres", FFolder.File("pg"), 5432, "vqx"}; }

private:
  TempFolder FFolder;
  bool FRunning = false;
  std::string FReason;
};

// The program's own connection: it may write, unlike a template's.
void Connect(TQtSqlConnection& connection, const SqlServer& server) {
  connection.SetDriverName(server.Driver);
  connection.SetDatabaseName(server.Database);
  connection.SetHostName(server.Host);
  connection.SetPort(server.Port);
  connection.SetUserName(server.User);
  connection.SetAllowWrites(true);
  connection.Open();
}

// The table "orders", filled through bound parameters; `date` is the column type of dates.
void FillOrders(TQtSqlConnection& connection, const std::string& date) {
  connection.ExecuteDirect("create table orders (item varchar(20), amount numeric(10,2), qty integer, due " + date +
                           ", note varchar(40))");
  TQtSqlQuery insert;
  insert.SetDatabase(&connection);
  insert.SetSQL("insert into orders (item, amount, qty, due, note) values (:item, :amount, :qty, :due, :note)");
  const struct {
    const char* Item;
    double Amount;
    int Qty;
    int Day;
    const char* Note;  // null when absent
  } rows[] = {{"apple", 2.5, 3, 1, "it's fresh"}, {"pear", 10, 1, 2, nullptr}, {"plum", 99.5, 7, 3, "ripe"}};
  for (const auto& r : rows) {
    insert.ParamByName("item").SetValue(Variant(r.Item));
    insert.ParamByName("amount").SetAsFloat(r.Amount);
    insert.ParamByName("qty").SetAsInteger(r.Qty);
    insert.ParamByName("due").SetAsDate(EncodeDate(2026, 1, r.Day));
    if (r.Note) insert.ParamByName("note").SetValue(Variant(r.Note));
    else insert.ParamByName("note").Clear();
    EXPECT_EQ(insert.ExecSQL(), 1);
  }
}

std::int64_t CountOrders(TQtSqlConnection& connection) {
  TQtSqlQuery count;
  count.SetDatabase(&connection);
  count.SetSQL("select count(*) as n from orders");
  count.Open();
  return count.FieldByName("n").Value().ToInt64();
}

// A template as the designer writes one: the database and the query on the data page, a data
// band over the query. The query's parameters come from the report's variables.
std::string OrdersTemplate(const SqlServer& server) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TvqxReport Version=\"6.4.6\" ScriptLanguage=\"PascalScript\">\n"
         "<Datasets><item DataSetName=\"Orders\"/></Datasets>\n"
         "<TvqxDataPage Name=\"Data\" Width=\"1000\" Height=\"1000\">\n"
         "<TvqxQtSqlDatabase Name=\"Shop\" DriverName=\"" +
         server.Driver + "\" DatabaseName=\"" + server.Database + "\" HostName=\"" + server.Host + "\" Port=\"" +
         std::to_string(server.Port) + "\" UserName=\"" + server.User +
         "\" LoginPrompt=\"False\"/>\n"
         "<TvqxQtSqlQuery Name=\"OrdersQuery\" UserName=\"Orders\" Database=\"Shop\" SQL.Text=\"select item, amount "
         "from orders&#10;where amount &gt;= :min and item &lt;&gt; :skip order by item\"/>\n"
         "</TvqxDataPage>\n"
         "<TvqxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\">\n"
         "<TvqxMasterData Name=\"Rows\" Left=\"0\" Top=\"0\" Width=\"700\" Height=\"20\" DataSetName=\"Orders\">\n"
         "<TvqxMemoView Name=\"Line\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"20\" "
         "Text=\"[Orders.&quot;item&quot;] [Orders.&quot;amount&quot;]\"/>\n"
         "</TvqxMasterData>\n</TvqxReportPage>\n</TvqxReport>\n";
}

std::vector<std::string> PageTexts(TvqxReport& report) {
  auto& store = static_cast<TvqxPreviewPages&>(*report.PreviewPages());
  std::vector<std::string> pages;
  for (int i = 0; i < store.GetCount(); ++i) pages.push_back(TvqxTextExport::PageText(*store.GetPage(i), store.GetCount()));
  return pages;
}

class QtSql : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    vqxRegisterReportClasses();
    vqxRegisterDataSetClasses();
    vqxRegisterOutput();
    vqxRegisterEngine();
    vqxRegisterQtSqlComponents();
  }

  // Loads the template into `report`, gives the query's parameters their expressions as the
  // designer would, and reloads what it saves: the components keep what they store.
  void LoadTemplate(const SqlServer& server) {
    report.EngineOptions().NewSilentMode = simSilent;
    // The objects found here stay valid across runs: no reload of the template after a run.
    report.EngineOptions().DestroyForms = false;
    MemoryStream in(OrdersTemplate(server));
    report.LoadFromStream(in);
    ASSERT_EQ(report.Errors().Text(), "");
    auto* query = dynamic_cast<TvqxQtSqlQuery*>(report.FindObject("OrdersQuery"));
    ASSERT_NE(query, nullptr);
    Query = query;
    BindVariables();
    MemoryStream saved;
    report.SaveToStream(saved);
    saved.SetPosition(0);
    report.LoadFromStream(saved);
    ASSERT_EQ(report.Errors().Text(), "");
    Query = dynamic_cast<TvqxQtSqlQuery*>(report.FindObject("OrdersQuery"));
    Database = dynamic_cast<TvqxQtSqlDatabase*>(report.FindObject("Shop"));
    ASSERT_NE(Query, nullptr);
    ASSERT_NE(Database, nullptr);
    EXPECT_EQ(Query->Database(), Database);
    EXPECT_EQ(Query->ParamByName("min").Expression(), "MinAmount");
    EXPECT_EQ(Database->DriverName(), server.Driver);
    EXPECT_EQ(Database->GetDatabaseName(), server.Database);
    EXPECT_EQ(Database->HostName(), server.Host);
    EXPECT_EQ(Database->Port(), server.Port);
    EXPECT_EQ(Database->UserName(), server.User);
  }

  void BindVariables() {
    Query->ParamByName("min").SetDataType(ftFloat);
    Query->ParamByName("min").SetExpression("MinAmount");
    Query->ParamByName("skip").SetDataType(ftString);
    Query->ParamByName("skip").SetExpression("Skip");
  }

  // What every driver must do with the template: rows through the data band, parameters bound
  // from the report's variables (a quote in a value is a quote, not SQL), and no writes.
  void CheckTemplateRuns(TQtSqlConnection& host) {
    report.Variables().Set("MinAmount", Variant("10"));
    report.Variables().Set("Skip", Variant("'none'"));
    ASSERT_TRUE(report.PrepareReport()) << report.Errors().Text();
    EXPECT_EQ(PageTexts(report), std::vector<std::string>{"pear 10\nplum 99.5"});
    // A value that would end the text and add a condition if it were pasted into the SQL.
    report.Variables().Set("Skip", Variant("'x'' or ''1''=''1'"));
    ASSERT_TRUE(report.PrepareReport()) << report.Errors().Text();
    EXPECT_EQ(PageTexts(report), std::vector<std::string>{"pear 10\nplum 99.5"});
    report.Variables().Set("MinAmount", Variant("1"));
    report.Variables().Set("Skip", Variant("'pear'"));
    ASSERT_TRUE(report.PrepareReport()) << report.Errors().Text();
    EXPECT_EQ(PageTexts(report), std::vector<std::string>{"apple 2.5\nplum 99.5"});

    // The template's SQL only reads, even as a statement that returns rows, and cannot end its
    // reading transaction or change its mode first.
    const std::string sql = Query->GetSQL();
    for (const char* statement : {"commit", "set default_transaction_read_only = off", "set transaction read write",
                                  "delete from orders returning item"}) {
      SCOPED_TRACE(statement);
      Query->SetSQL(statement);
      EXPECT_FALSE(report.PrepareReport());
      EXPECT_NE(report.Errors().Text().find("OrdersQuery"), std::string::npos) << report.Errors().Text();
    }
    Query->SetSQL("delete from orders returning item");
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_EQ(CountOrders(host), 3);
    // The failed statement leaves the connection usable for the next run.
    Query->SetSQL(sql);
    BindVariables();
    ASSERT_TRUE(report.PrepareReport()) << report.Errors().Text();
    EXPECT_EQ(PageTexts(report), std::vector<std::string>{"apple 2.5\nplum 99.5"});
  }

  TvqxReport report;
  TvqxQtSqlQuery* Query = nullptr;
  TvqxQtSqlDatabase* Database = nullptr;
};

TEST_F(QtSql, TemplateQueryOverSQLiteFeedsADataBandWithBoundParameters) {
  TempFolder folder;
  TQtSqlConnection host;
  Connect(host, SQLiteFile(folder.File("shop.sqlite3")));
  FillOrders(host, "date");
  host.Close();

  // The template names its database relative to the template's folder.
  LoadTemplate(SQLiteFile("shop.sqlite3"));
  report.DataAccess().Paths.SetBaseFolder(folder.Path().string());
  Connect(host, SQLiteFile(folder.File("shop.sqlite3")));
  CheckTemplateRuns(host);

  // Nor may the template name a file outside its folder.
  Query->SetSQL("select item from orders");
  Database->SetConnected(false);
  Database->SetDatabaseName("../shop.sqlite3");
  EXPECT_FALSE(report.PrepareReport());
  EXPECT_NE(report.Errors().Text().find("Cannot open"), std::string::npos) << report.Errors().Text();

  // The program's own query over its own connection takes the template's data set's place.
  TQtSqlQuery own;
  own.SetDatabase(&host);
  own.SetSQL("select item, amount * 2 as amount from orders where qty >= :qty order by item");
  own.ParamByName("qty").SetAsInteger(3);
  TvqxDBDataset bound(nullptr);
  bound.SetDataSet(&own);
  bound.SetUserName("Orders");
  report.BindDataSet(bound);
  ASSERT_TRUE(report.PrepareReport()) << report.Errors().Text();
  EXPECT_EQ(PageTexts(report), std::vector<std::string>{"apple 5\nplum 199"});
}

TEST(QtSqlTool, TheCommandLineRunsATemplateOverAQtSqlDatabase) {
  vqxRegisterQtSqlComponents();
  TempFolder folder;
  TQtSqlConnection host;
  Connect(host, SQLiteFile(folder.File("shop.sqlite3")));
  FillOrders(host, "date");
  host.Close();
  std::string templ = OrdersTemplate(SQLiteFile("shop.sqlite3"));
  const std::string where = "where amount &gt;= :min and item &lt;&gt; :skip ";
  templ.replace(templ.find(where), where.size(), "");
  WriteFileBytes(folder.File("orders.vq3"), templ);
  const ToolResult r = RunTool(VELQUIN, {"export", folder.File("orders.vq3"), "--text", "-"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(r.Output.find("apple 2.5\npear 10\nplum 99.5"), std::string::npos) << r.Output;
}

TEST_F(QtSql, TemplateQueryOverPostgreSQLFeedsADataBandWithBoundParameters) {
  PrivatePostgres postgres;
  if (!postgres.Running()) GTEST_SKIP() << "no private PostgreSQL server here: " << postgres.Reason();
  if (!QSqlDatabase::isDriverAvailable("QPSQL")) GTEST_SKIP() << "the Qt SQL driver QPSQL is not installed";
  TQtSqlConnection host;
  Connect(host, postgres.Server());
  FillOrders(host, "date");

  // The program's own query: values typed from the columns, parameters bound by the driver.
  TQtSqlQuery query;
  query.SetDatabase(&host);
  query.SetSQL("select item, amount, qty, due, note, amount > 5 as big from orders where item = :item");
  query.ParamByName("item").SetValue(Variant("pear"));
  query.Open();
  ASSERT_EQ(query.RecordCount(), 1);
  const struct {
    const char* Field;
    TFieldType Type;
    Variant Value;
  } columns[] = {{"item", ftString, Variant("pear")},
                 {"amount", ftFloat, Variant(10.0)},
                 {"qty", ftInteger, Variant(1)},
                 {"due", ftDate, Variant::FromDateTime(EncodeDate(2026, 1, 2))},
                 {"note", ftString, Variant::Null()},
                 {"big", ftBoolean, Variant(true)}};
  for (const auto& c : columns) {
    SCOPED_TRACE(c.Field);
    EXPECT_EQ(query.FieldByName(c.Field).DataType(), c.Type);
    const Variant value = query.FieldByName(c.Field).Value();
    EXPECT_EQ(value.Kind(), c.Value.Kind());
    EXPECT_EQ(value.ToString(), c.Value.ToString());
  }
  query.ParamByName("item").SetValue(Variant("pear' or '1'='1"));
  query.Close();
  query.Open();
  EXPECT_TRUE(query.IsEmpty());
  query.Close();

  LoadTemplate(postgres.Server());
  CheckTemplateRuns(host);
  Database->SetConnected(false);  // before the server stops
}

TEST_F(QtSql, AMissingDriverOrServerIsAnErrorNamingTheConnection) {
  TQtSqlConnection connection;
  connection.SetName("Shop");
  connection.SetDriverName("QNOSUCH");
  try {
    connection.Open();
    FAIL() << "opened";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Shop: The Qt SQL driver \"QNOSUCH\" is not available"), std::string::npos)
        << e.what();
  }
  TempFolder folder;
  connection.SetDriverName("QSQLITE");
  // Only reading: a missing file is not created.
  connection.SetDatabaseName(folder.File("missing.sqlite3"));
  EXPECT_THROW(connection.Open(), EDatabaseError);
  EXPECT_FALSE(connection.Connected());
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing.sqlite3")));
}

}  // namespace
}  // namespace vqx::test

namespace vqx::test {
namespace {

class QtSqlDetail : public EngineReport {};

// A detail query whose parameter is the master's field runs again for each master row: in a
// report through the parameter's expression, in a program through the master data source.
TEST_F(QtSqlDetail, ADetailQueryTakesEachMasterRowsValue) {
  vqxRegisterQtSqlComponents();
  TQtSqlConnection host;
  Connect(host, SQLiteFile(folder.File("lines.sqlite3")));
  host.ExecuteDirect("create table lines (cust integer, item text)");
  host.ExecuteDirect("insert into lines values (1, 'apple'), (1, 'pear'), (3, 'plum')");
  host.Close();

  auto* db = new TvqxQtSqlDatabase(&report);
  db->SetName("Shop");
  db->SetDriverName("QSQLITE");
  db->SetDatabaseName("lines.sqlite3");
  report.DataAccess().Paths.SetBaseFolder(folder.Path().string());
  auto* lines = new TvqxQtSqlQuery(&report);
  lines->SetName("Lines");
  lines->SetDatabase(db);
  lines->SetSQL("select item from lines where cust = :cust order by item");
  lines->Params()[0].SetDataType(ftInteger);
  lines->Params()[0].SetExpression("Customers.\"id\"");
  report.DataSets().AddDataSet(lines);
  TvqxCSVTable* customers = Csv("Customers", "id,name\n1,Ann\n2,Bob\n3,Cid\n");
  Memo(Band<TvqxMasterData>("Master", 0, 20, customers), "Name", "[Customers.\"name\"]");
  Memo(Band<TvqxDetailData>("Detail", 30, 20, lines), "Item", "- [Lines.\"item\"]");
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Pages(), std::vector<std::string>{"Ann\n- apple\n- pear\nCid\n- plum"});

  TMemTable masters;
  masters.AddField("cust", ftInteger);
  for (int cust : {3, 1}) masters.AppendRecord({Variant(cust)});
  masters.Open();
  TDataSource source;
  source.SetDataSet(&masters);
  TQtSqlQuery detail;
  detail.SetDatabase(&host);
  detail.SetSQL("select item from lines where cust = :cust order by item");
  detail.SetMasterSource(&source);
  detail.Open();
  std::vector<std::string> seen;
  for (masters.First(); !masters.Eof(); masters.Next()) {
    std::string items;
    for (detail.First(); !detail.Eof(); detail.Next()) items += detail.FieldByName("item").Value().ToString() + " ";
    seen.push_back(items);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"plum ", "apple pear "}));
}

}  // namespace
}  // namespace vqx::test
