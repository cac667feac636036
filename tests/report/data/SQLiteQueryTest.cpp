// The SQLite report query: parameters from the template reach the database query, with the
// SQL markers deciding the list; the connection component; a run over a real file.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "db/vqxParams.h"
#include "db/vqxSQLite.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/data/vqxSQLiteDatabase.h"
#include "report/data/vqxSQLiteQuery.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace vqx {
namespace {

// Follows query parameters from the SQL text to the rows they select. Setting the SQL builds the
// parameter list from its markers, after which types, values and expressions can be set on the
// items by name. At run time the expressions are evaluated and passed to the database query before
// it opens, and a saved template carries both the SQL and the parameters. This helper reduces a
// list to its names in order, repeats included, so the tests can compare it whole.
std::vector<std::string> Names(const TvqxParams& params) {
  std::vector<std::string> out;
  for (size_t i = 0; i < params.Count(); ++i) out.push_back(params[i].Name());
  return out;
}

TEST(QueryParams, MarkersDecideTheListAndKeepWhatWasSet) {
  TvqxSQLiteQuery q(nullptr);
  q.SetSQL("select * from t where a = :from or b = :from and c < :to");
  EXPECT_EQ(Names(q.Params()), (std::vector<std::string>{"from", "from", "to"}));
  // Switching this on rebuilds the list at once, without the SQL being set again.
  q.SetIgnoreDupParams(true);
  EXPECT_EQ(Names(q.Params()), (std::vector<std::string>{"from", "to"}));
  // Lookup ignores case, so this line and the next work on the same item.
  q.ParamByName("TO").SetExpression("Date");
  q.ParamByName("to").SetDataType(ftDate);
  // The list is matched by name against the new markers: "to" keeps its expression and type,
  // "from" is dropped and "other" starts fresh.
  q.SetSQL("select * from t where c < :to and d = :other");
  EXPECT_EQ(Names(q.Params()), (std::vector<std::string>{"to", "other"}));
  EXPECT_EQ(q.ParamByName("to").Expression(), "Date");
  EXPECT_EQ(q.ParamByName("to").DataType(), ftDate);
  try {
    // An unknown name raises an error rather than giving back an empty item.
    q.ParamByName("from");
    ADD_FAILURE() << "no error";
  } catch (const EVqxError& e) {
    EXPECT_STREQ(e.what(), "Parameter \"from\" not found");
  }
}

// Each case moves one report parameter into a database parameter. An integer arrives as text, so
// 42 becomes "42", while a date stays a date variant. With neither value nor expression the
// parameter ends up Null and unbound. While designing, the expression's result is not used: the
// value is 0 instead of "value of Name".
TEST(QueryParams, TransferTypesValuesAndExpressions) {
  struct Case {
    const char* Label;
    TFieldType Type;
    Variant Value;
    const char* Expression;
    bool Designing;
    Variant Expected;  // the database parameter's value
    bool Bound;
  };
  const double day = 45000;
  const Case cases[] = {
      {"date as variant", ftDate, Variant::FromDateTime(day), "", false, Variant::FromDateTime(day), true},
      {"number as text", ftInteger, Variant(42), "", false, Variant("42"), true},
      {"expression evaluated", ftString, Variant(), "Name", false, Variant("value of Name"), true},
      {"no value stays unbound", ftString, Variant(), "", false, Variant::Null(), false},
      {"designing counts expressions as 0", ftInteger, Variant(), "Name", true, Variant(0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    TvqxParams items;
    TvqxParamItem& item = items.AddParam("p");
    item.SetDataType(c.Type);
    item.SetValue(c.Value);
    item.SetExpression(c.Expression);
    TParams params;
    // The names differ in case to show that matching ignores it, and the old value shows that even
    // the unbound case overwrites what was there. The second parameter has no item of its own and
    // must keep its 1.
    params.Add("P").SetValue(Variant("stale"));
    params.Add("untouched").SetValue(Variant(1));
    vqxParamsToTParams(items, params, c.Designing,
                       [](const std::string& e) { return Variant("value of " + e); });
    EXPECT_EQ(params[0].Value(), c.Expected);
    EXPECT_EQ(params[0].Bound(), c.Bound);
    EXPECT_EQ(params[0].DataType(), c.Type);
    EXPECT_EQ(params[1].Value(), Variant(1));
  }
}

TEST(QueryParams, TravelThroughTemplates) {
  vqxRegisterReportClasses();
  vqxRegisterDataSetClasses();
  TvqxComponent page(nullptr);
  auto* q = new TvqxSQLiteQuery(&page);
  q->SetName("Query1");
  q->SetUserName("Orders");
  q->SetRangeEnd(reCount);
  q->SetRangeEndCount(7);
  q->FieldAliases().SetText("CUSTNO=Customer");
  // The SQL is set before the parameters are touched, because ParamByName can only find items the
  // markers have created. The marker :a occurs twice and repeats are not ignored, so the list is
  // a, b, a.
  q->SetSQL("select * from t\nwhere a = :a and b = :b and c = :a");
  q->ParamByName("b").SetDataType(ftDate);
  q->ParamByName("b").SetExpression("Date - 1");
  MemoryStream m;
  page.SaveToStream(m);
  // Writing leaves the position at the end of the stream, so it has to go back to the start before
  // loading.
  m.SetPosition(0);
  TvqxComponent back(nullptr);
  back.LoadFromStream(m);
  auto* q2 = dynamic_cast<TvqxSQLiteQuery*>(back.Objects()[0]);
  ASSERT_NE(q2, nullptr);
  EXPECT_EQ(q2->UserName(), "Orders");
  EXPECT_EQ(q2->RangeEnd(), reCount);
  EXPECT_EQ(q2->RangeEndCount(), 7);
  EXPECT_TRUE(q2->CloseDataSource());
  EXPECT_EQ(q2->FieldAliases().Lines(), (std::vector<std::string>{"CUSTNO=Customer"}));
  EXPECT_EQ(q2->GetSQL(), q->GetSQL());
  EXPECT_EQ(Names(q2->Params()), (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(q2->ParamByName("b").DataType(), ftDate);
  EXPECT_EQ(q2->ParamByName("b").Expression(), "Date - 1");
}

// The defined property "Parameters" as a property stream, in hexadecimal: the record's name,
// then a list of items, each a list holding one string, the item's attribute text.
std::string ParametersPropData(const std::vector<std::string>& items) {
  // A string is written as one length byte followed by its text, which limits an item to 255
  // bytes. An item "ab" comes out as 01 06 02 61 62 00, and one more zero byte closes the list of
  // items.
  std::string bytes;
  const auto shortString = [&](const std::string& text) {
    bytes += static_cast<char>(text.size());
    bytes += text;
  };
  shortString("Parameters");
  bytes += '\x01';
  for (const std::string& item : items) {
    bytes += "\x01\x06";
    shortString(item);
    // The zero is added as a char; as a string literal it would count as empty and add nothing.
    bytes += '\x00';
  }
  bytes += '\x00';
  std::string hex;
  // The high half of each byte comes first, so the length 10 of "Parameters" gives "0A". The byte
  // must be unsigned here, or values above 127 could turn into negative indexes.
  for (unsigned char c : bytes) hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
  return hex;
}

// Builds a whole report around one query. The attributes and children go in as they are, so the
// caller has to escape them; with no children the element closes itself.
std::string QueryTemplate(const std::string& queryAttributes, const std::string& queryChildren = "") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TvqxReport Version=\"6.4.6\">\r\n"
         "<TvqxDataPage Name=\"Data\" Width=\"1000\" Height=\"1000\">\r\n<TvqxSQLiteQuery Name=\"Query1\" "
         "UserName=\"Orders\" " +
         queryAttributes + (queryChildren.empty() ? "/>" : ">" + queryChildren + "</TvqxSQLiteQuery>") +
         "\r\n</TvqxDataPage>\r\n</TvqxReport>\r\n";
}

std::string Saved(TvqxReport& report) {
  MemoryStream out;
  report.SaveToStream(out);
  return out.Data();
}

// A query's SQL is a string list (SQL.Text) and its parameters a defined property (PropData);
// the forms of earlier builds (a plain SQL attribute, a Parameters element) still read.
TEST(QueryParams, TemplatesHoldTheSQLAsLinesAndTheParametersAsDefinedProperties) {
  vqxRegisterReportClasses();
  vqxRegisterDataSetClasses();
  // Escaped as our writer escapes, so that the saved text can be looked for.
  const std::string sql = "select * from orders&#13;&#10;where amount &#62; :min and custno = :cust";
  // The leading space lets this text follow "<item" directly in the element form, while the same
  // text serves unchanged as the item's string in the property data.
  const std::string item1 = " DataType=\"ftInteger\" Expression=\"&#60;Min&#62;\" Name=\"min\"";
  const std::string item2 = " DataType=\"ftString\" Name=\"cust\"";
  const struct {
    const char* Label;
    std::string Text;
  } forms[] = {
      {"lines and defined properties", QueryTemplate("SQL.Text=\"" + sql + "\" PropData=\"" +
                                                     ParametersPropData({item1, item2}) + "\"")},
      {"earlier builds' form", QueryTemplate("SQL=\"" + sql + "\"", "<Parameters><item" + item1 + "/><item" + item2 +
                                                                        "/></Parameters>")},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.Label);
    TvqxReport report;
    report.EngineOptions().NewSilentMode = simSilent;
    MemoryStream in(form.Text);
    report.LoadFromStream(in);
    EXPECT_EQ(report.Errors().Text(), "");
    auto* q = dynamic_cast<TvqxSQLiteQuery*>(report.FindObject("Query1"));
    ASSERT_NE(q, nullptr);
    // The escaped carriage return and line feed split the SQL into two lines, and the escaped sign
    // is read back as ">".
    EXPECT_EQ(q->Query().SQL().Lines(),
              (std::vector<std::string>{"select * from orders", "where amount > :min and custno = :cust"}));
    EXPECT_EQ(Names(q->Params()), (std::vector<std::string>{"min", "cust"}));
    EXPECT_EQ(q->ParamByName("min").DataType(), ftInteger);
    EXPECT_EQ(q->ParamByName("min").Expression(), "<Min>");
    EXPECT_EQ(q->ParamByName("cust").DataType(), ftString);

    // Whichever form was read, saving writes the lines and the property data only, so a template
    // in the earlier form is converted by loading and saving it.
    const std::string saved = Saved(report);
    EXPECT_NE(saved.find(" SQL.Text=\"" + sql + "\""), std::string::npos) << saved;
    // After the records of the data component's place.
    EXPECT_NE(saved.find(ParametersPropData({item1, item2}) + "\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find(" SQL=\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("<Parameters"), std::string::npos) << saved;
  }
}

// Gives each test its own database file with three customers, two in NO and one in IS. The test's
// name is part of the file name, so the tests in this fixture do not share a file.
class SQLiteQueryRun : public ::testing::Test {
protected:
  void SetUp() override {
    FPath = std::filesystem::temp_directory_path() /
            ("vqx_engine_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite3");
    // A file left by an interrupted run would already hold the table and make the create statement
    // fail.
    std::filesystem::remove(FPath);
    TSQLiteConnection c;
    c.SetDatabaseName(FPath.string());
    // Needed because the file was removed just above and opening has to create it.
    c.SetCreateIfMissing(true);
    c.Open();
    c.ExecuteDirect("create table cust(custno integer, company text, country text);"
                    "insert into cust values(1, 'Marlow', 'NO'), (2, 'Tolvane', 'IS'), (3, 'Harrowgate', 'NO');");
  }
  void TearDown() override { std::filesystem::remove(FPath); }
  std::filesystem::path FPath;
};

TEST_F(SQLiteQueryRun, ParametersReachTheQueryBeforeItOpens) {
  TvqxReport report;
  // The report owns the database component, which is how its OnBeforeConnect handler comes to be
  // asked about this connection.
  auto& db = *new TvqxSQLiteDatabase(&report);
  db.SetDatabaseName(FPath.string());
  bool asked = false;
  // The handler only copies the flag, which shows that it arrives as true and that leaving it
  // alone lets the connection go ahead.
  report.Handlers().OnBeforeConnect = [&](TvqxCustomDatabase&, bool& on) { asked = on; };
  db.SetConnected(true);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(db.GetConnected());

  TvqxSQLiteQuery q(nullptr);
  q.SetName("Customers");
  q.SetDatabase(&db);
  q.SetSQL("select custno, company from cust where country = :country order by custno");
  q.ParamByName("country").SetDataType(ftString);
  // Stands in for the report's expression evaluation: "Home" gives NO and anything else gives IS.
  q.SetParamCalc([](const std::string& e) { return Variant(e == "Home" ? "NO" : "IS"); });
  q.ParamByName("country").SetExpression("Home");
  std::vector<std::string> rows;
  // The first run evaluates "Home" and reads Marlow and Harrowgate. The expression changes after
  // Finalize, so the second run reads Tolvane, which proves that parameters are evaluated afresh
  // for each run and not once.
  for (int run = 0; run < 2; ++run) {
    q.Initialize();
    for (q.First(); !q.Eof(); q.Next()) rows.push_back(q.GetDisplayText("company"));
    q.Finalize();
    q.ParamByName("country").SetExpression("Away");
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"Marlow", "Harrowgate", "Tolvane"}));
  EXPECT_FALSE(q.Query().Active());  // CloseDataSource is on for queries

  // The before-connect handler may refuse the connection.
  db.SetConnected(false);
  // Clearing the flag makes SetConnected(true) leave the database disconnected, quietly and
  // without an exception.
  report.Handlers().OnBeforeConnect = [](TvqxCustomDatabase&, bool& on) { on = false; };
  db.SetConnected(true);
  EXPECT_FALSE(db.GetConnected());
}

// A query created through DesignCreate links itself to the database already on the same page,
// without a SetDatabase call.
TEST(SQLiteQuery, DesignerInsertionTakesTheFirstDatabase) {
  TvqxComponent page(nullptr);
  auto* db = new TvqxSQLiteDatabase(&page);
  db->SetName("Db1");
  auto* q = dynamic_cast<TvqxSQLiteQuery*>(TvqxComponent::DesignCreate(TvqxSQLiteQuery::StaticClass(), &page, 0));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->Database(), db);
}

TEST_F(SQLiteQueryRun, AFreedDatabaseDetachesTheQuery) {
  TvqxSQLiteQuery q(nullptr);
  {
    // The database lives in an inner scope so that it is destroyed while the query still exists.
    // Both links must be cleared then: the query's reference to the component, and the inner
    // database query's pointer to the connection inside it, which would otherwise dangle.
    TvqxSQLiteDatabase db(nullptr);
    q.SetDatabase(&db);
    EXPECT_EQ(q.Query().Database(), &db.Connection());
  }
  EXPECT_EQ(q.Database(), nullptr);
  EXPECT_EQ(q.Query().Database(), nullptr);
}

}  // namespace
}  // namespace vqx
