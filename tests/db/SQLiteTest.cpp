// SQLite: a database made with the sqlite3 tool, parameters always bound, types from the
// declared column types, master-detail by parameters.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "base/vqxDateTime.h"
#include "base/vqxStream.h"
#include "base/vqxStringList.h"
#include "db/vqxSQLite.h"

namespace vqx {
namespace {

namespace fs = std::filesystem;

// Gives each test its own copy of the demo database, with a connection and one query tied to it.
// The connection isn't opened here: opening a query on it does that. FQuery is declared after
// FConnection, so it is destroyed first.
class SQLite : public ::testing::Test {
protected:
  void SetUp() override {
    // a private copy: some tests write
    FPath = (fs::temp_directory_path() / ("vqx_sqlite_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite3"))
                .string();
    // The path holds the process id and the test's name, so tests running side by side don't share
    // a file. Overwriting deals with a copy left behind under the same name.
    fs::copy_file(std::string(VQX_DB_FIXTURES) + "/demo.sqlite3", FPath, fs::copy_options::overwrite_existing);
    FConnection.SetDatabaseName(FPath);
    FQuery.SetDatabase(&FConnection);
  }
  // The query is closed before its connection, and the file is removed only when both have let go
  // of it.
  void TearDown() override {
    FQuery.Close();
    FConnection.Close();
    fs::remove(FPath);
  }
  // Moves the data set: on return it stands on its last row with Eof set.
  std::vector<std::string> Column(TDataSet& ds, std::string_view field) {
    std::vector<std::string> out;
    for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName(field).AsString());
    return out;
  }
  // Uses a query of its own, so the state of FQuery isn't touched, and opens the connection if it
  // is closed. The table name is pasted into the text because a parameter can't stand for a name
  // in SQL; only fixed names from the tests are passed.
  std::int64_t Count(std::string_view table) {
    TSQLQuery q;
    q.SetDatabase(&FConnection);
    q.SetSQL("select count(*) as n from " + std::string(table));
    q.Open();
    return q.FieldByName("n").AsLargeInt();
  }

  std::string FPath;
  TSQLiteConnection FConnection;
  TSQLQuery FQuery;
};

// SQLite stores values by their own type, so the field types have to come from the column
// declarations. The three rows then show each type's value and its null.
TEST_F(SQLite, FieldTypesFollowTheDeclaredColumnTypes) {
  FQuery.SetSQL("select * from customers order by custno");
  FQuery.Open();
  const std::pair<const char*, TFieldType> expected[] = {
      {"custno", ftLargeint}, {"company", ftString}, {"taxrate", ftFloat}, {"lastindate", ftDate},
      {"active", ftBoolean},  {"notes", ftMemo},     {"photo", ftBlob},    {"credit", ftBCD},
  };
  for (const auto& [name, type] : expected) EXPECT_EQ(FQuery.FieldByName(name).DataType(), type) << name;
  EXPECT_EQ(FQuery.FieldByName("company").Size(), 30);
  EXPECT_EQ(FQuery.RecordCount(), 3);
  EXPECT_EQ(FQuery.FieldByName("custno").Value(), Variant(std::int64_t{7301}));
  EXPECT_EQ(FQuery.FieldByName("lastindate").Value(), Variant::FromDateTime(EncodeDate(2011, 3, 14)));
  EXPECT_EQ(FQuery.FieldByName("active").Value(), Variant(true));
  // The length is given because the first byte is zero; without it the view would end there and be
  // empty.
  EXPECT_EQ(FQuery.FieldByName("photo").Value(), Variant(std::string_view("\x00\x01", 2)));
  // Currency is scaled by 10000, so 1002500 is 100.25.
  EXPECT_EQ(FQuery.FieldByName("credit").Value(), Variant::FromCurrency(1002500));
  FQuery.Next();
  EXPECT_TRUE(FQuery.FieldByName("notes").IsNull());
  EXPECT_TRUE(FQuery.FieldByName("photo").IsNull());
  EXPECT_EQ(FQuery.FieldByName("active").Value(), Variant(false));
  FQuery.Next();
  EXPECT_EQ(FQuery.FieldByName("notes").AsString(), "Grüße");
  EXPECT_TRUE(FQuery.FieldByName("lastindate").IsNull());
  FQuery.Next();
  EXPECT_TRUE(FQuery.Eof());
  EXPECT_EQ(FQuery.FieldByName("custno").AsInteger(), 7303);  // the last row stays
  // The third row was still current at the end, so Prior leads to the second.
  FQuery.Prior();
  EXPECT_EQ(FQuery.FieldByName("custno").AsInteger(), 7302);
}

// The smallest 64-bit integer has no positive counterpart, so abs of it makes SQLite raise an
// overflow error once the statement runs. It is written as -9223372036854775807 - 1 because the
// number can't be written as one integer literal.
TEST_F(SQLite, FieldsAreListedWithoutRunningTheQuery) {
  // a query that would fail when run lists its fields all the same
  FQuery.SetSQL(
      "select orderno, saledate, amount / (select 0) as share from orders where abs(-9223372036854775807 - 1) > 0");
  StringList names;
  FQuery.GetFieldNames(names);
  EXPECT_FALSE(FQuery.Active());
  EXPECT_EQ(names.Lines(), (std::vector<std::string>{"orderno", "saledate", "share"}));
  EXPECT_EQ(FQuery.FieldDefs().Find("SALEDATE")->DataType, ftDateTime);
  // Proves that the statement does fail when run, so the list above can't have come from running
  // it.
  EXPECT_THROW(FQuery.Open(), EDatabaseError);
}

// The name occurs twice in the text but is one parameter, so a single assignment serves both
// places. The first value is the text of a real row, quote and semicolon included, and has to be
// found as it stands.
TEST_F(SQLite, HostileParameterValuesAreBoundNotPasted) {
  FQuery.SetSQL("select custno from customers where company = :name or notes = :name");
  ASSERT_EQ(FQuery.Params().Count(), 1u);
  FQuery.ParamByName("name").SetAsString("O'Brien; DROP TABLE orders --");
  FQuery.Open();
  EXPECT_EQ(Column(FQuery, "custno"), (std::vector<std::string>{"7303"}));
  FQuery.Close();
  // Pasted into the text this value would turn the condition into one that is true for each row.
  // Bound, it is just a company nobody has, so no row comes back.
  FQuery.ParamByName("name").SetAsString("x' or '1'='1");
  FQuery.Open();
  EXPECT_EQ(FQuery.RecordCount(), 0);
  FQuery.Close();
  // a null binds as SQL NULL: "= NULL" matches nothing, "is :p" matches nulls
  FQuery.ParamByName("name").Clear();
  FQuery.Open();
  EXPECT_EQ(FQuery.RecordCount(), 0);
  // The query is still open here. Setting another text replaces its statement and its parameters,
  // so n exists right away and the next Open runs the new text.
  FQuery.SetSQL("select custno from customers where notes is :n");
  FQuery.ParamByName("n").SetValue(Variant::Null());
  FQuery.Open();
  EXPECT_EQ(Column(FQuery, "custno"), (std::vector<std::string>{"7302"}));
  // Both tables still have their three rows, so no part of a value was run as SQL.
  EXPECT_EQ(Count("orders"), 3);
  EXPECT_EQ(Count("customers"), 3);
}

// The date keeps 8802 and leaves out the same customer's earlier order 8801. The customer number
// arrives as text with an integer type, as it would from an input field, and is converted when it
// is bound.
TEST_F(SQLite, ParameterTypesAndDates) {
  FQuery.SetSQL("select orderno from orders where saledate >= :since and custno = :cust order by orderno");
  FQuery.ParamByName("since").SetAsDateTime(EncodeDate(2011, 5, 15));
  FQuery.ParamByName("cust").SetDataType(ftInteger);
  FQuery.ParamByName("cust").SetText("7301");
  FQuery.Open();
  EXPECT_EQ(Column(FQuery, "orderno"), (std::vector<std::string>{"8802"}));
  EXPECT_EQ(FQuery.FieldByName("orderno").DataType(), ftLargeint);
}

// No master fields are set: the parameter :custno takes its value from the master's field of the
// same name. Each move of the master runs the detail statement again.
TEST_F(SQLite, DetailQueryRunsAgainWithTheMastersValues) {
  FQuery.SetSQL("select custno, company from customers order by custno");
  TDataSource source;
  source.SetDataSet(&FQuery);
  TSQLQuery orders;
  orders.SetDatabase(&FConnection);
  orders.SetSQL("select orderno from orders where custno = :custno order by orderno");
  orders.SetMasterSource(&source);
  FQuery.Open();
  orders.Open();
  std::vector<std::string> seen;
  for (FQuery.First(); !FQuery.Eof(); FQuery.Next()) {
    std::string line = FQuery.FieldByName("custno").AsString() + ":";
    // The inner loop moves only the detail, so the master's row stays put while its orders are
    // collected. 7302 has no orders, and its line ends after the colon.
    for (orders.First(); !orders.Eof(); orders.Next()) line += " " + orders.FieldByName("orderno").AsString();
    seen.push_back(line);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"7301: 8801 8802", "7302:", "7303: 8803"}));
}

// Writing has to be allowed first, since a connection refuses changes by default.
TEST_F(SQLite, TransactionsCommitAndRollBack) {
  FConnection.SetAllowWrites(true);
  TSQLTransaction tr;
  tr.SetDatabase(&FConnection);
  tr.StartTransaction();
  TSQLQuery insert;
  insert.SetDatabase(&FConnection);
  insert.SetSQL("insert into orders (orderno, custno, amount) values (:no, 7301, :amount)");
  insert.ParamByName("no").SetAsInteger(2000);
  insert.ParamByName("amount").SetAsFloat(1.25);
  // ExecSQL returns the number of rows changed.
  EXPECT_EQ(insert.ExecSQL(), 1);
  tr.Rollback();
  // Back to the three orders of the fixture, so the insert is gone. The second run needs no new
  // values, because the parameters keep theirs between calls.
  EXPECT_EQ(Count("orders"), 3);
  tr.StartTransaction();
  insert.ExecSQL();
  tr.Commit();
  EXPECT_EQ(Count("orders"), 4);
  EXPECT_FALSE(tr.Active());
}

// Each failure has to throw and leave the object closed, and the message has to carry SQLite's own
// reason.
TEST_F(SQLite, ErrorsAreClear) {
  FQuery.SetSQL("select * from nowhere");
  try {
    FQuery.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("no such table"), std::string::npos);
  }
  EXPECT_FALSE(FQuery.Active());
  TSQLiteConnection missing;
  missing.SetDatabaseName(FPath + ".missing");
  EXPECT_THROW(missing.Open(), EDatabaseError);
  // Opening mustn't create the file: SQLite's plain open call would make an empty database under a
  // missing name, and a misspelt path would then look like a database without tables.
  EXPECT_FALSE(fs::exists(FPath + ".missing"));
  // A query with no connection set throws on Open, even for a statement that needs no table.
  TSQLQuery lonely;
  lonely.SetSQL("select 1");
  EXPECT_THROW(lonely.Open(), EDatabaseError);
}

// A statement that never ends (a recursive query) ends by the connection's guard: a stop
// request, or a step that passes its time. The time is each step's: rows read slowly one
// after the other are never cut.
TEST_F(SQLite, TheGuardEndsEndlessStatements) {
  // The recursion has no end condition, and count(*) gives its row only after the last one, so the
  // very first step doesn't return and Open hangs until the guard steps in.
  const std::string endless = "with recursive r(n) as (select 1 union all select n + 1 from r) select count(*) from r";
  // Guard is a function rather than a value, so each pass builds a new guard. Its two parts are a
  // callback that returns true to stop and a time in seconds for one step; 0.05 is 50 ms.
  struct Case {
    const char* What;
    std::function<TStatementGuard()> Guard;
    const char* Error;
  };
  // Counts over both passes of the outer loop. In the first pass the fourth question is the first
  // to answer true (4 > 3); in the second the count is already past 3, so the first question stops
  // the statement.
  int asked = 0;
  const Case cases[] = {
      {"a stop request", [&] { return TStatementGuard{[&] { return ++asked > 3; }, 0}; }, "Q: Stopped"},
      {"a step out of time", [] { return TStatementGuard{nullptr, 0.05}; }, "Q: Time limit exceeded"},
  };
  // A connection used by one thread only (no lock around each call) is guarded alike.
  for (const bool single : {false, true}) {
    // The threading mode can be changed only while the connection is closed, so it is closed
    // before the setter is called.
    FConnection.Close();
    FConnection.SetSingleThreaded(single);
    for (const Case& c : cases) {
      FConnection.SetGuard(c.Guard());
      TSQLQuery q;
      q.SetName("Q");
      q.SetDatabase(&FConnection);
      q.SetSQL(endless);
      try {
        q.Open();
        ADD_FAILURE() << c.What << ": the statement ended by itself";
      } catch (const EDatabaseError& e) {
        // The message starts with the query's name, "Q", set above.
        EXPECT_EQ(std::string(e.what()), c.Error) << c.What;
      }
      // The connection serves the next statement.
      FConnection.SetGuard({});
      EXPECT_EQ(Count("customers"), 3) << c.What;
      EXPECT_TRUE(FConnection.Connected());
      // Count has opened the connection again, and on an open connection the mode can't be
      // changed.
      EXPECT_THROW(FConnection.SetSingleThreaded(!single), EDatabaseError);
    }
  }
  EXPECT_GT(asked, 3);

  // The limit is 50 ms a step while the reader spends 60 ms on each row. Three rows take at least
  // 180 ms, so a limit on the whole reading would cut it short, and so would a clock that runs on
  // between steps.
  FConnection.SetGuard(TStatementGuard{nullptr, 0.05});
  FQuery.SetSQL("select custno from customers order by custno");
  FQuery.Open();
  int rows = 0;
  for (; !FQuery.Eof(); FQuery.Next(), ++rows) {
    // Waits by looping on the steady clock, so a change of the system time doesn't shorten or
    // lengthen the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
    while (std::chrono::steady_clock::now() < until) {
    }
  }
  EXPECT_EQ(rows, 3);
  FConnection.SetGuard({});
}

// SQL from a template runs on a connection that only reads: whatever the text tries, the
// database file and every other file stay as they were, and the refusal is a clean error.
TEST_F(SQLite, TemplateSQLOnlyReadsUnlessWritesAreAllowed) {
  // The attach and "vacuum into" cases name this file; it must not exist afterwards.
  const std::string other = FPath + ".other";
  // Starts with a colon because the full message has something in front of it; the test looks for
  // this part only.
  const std::string refused = ": the statement would change the database, which is not allowed";
  struct Case {
    std::string Sql;
    bool Query;          // run with Open, else with ExecSQL
    std::string Expect;  // "" runs; otherwise a part of the error
  };
  const Case cases[] = {
      {"select count(*) from customers", true, ""},
      {"with recursive n(i) as (select 1 union all select i + 1 from n where i < 5) select sum(i) from n", true, ""},
      {"pragma table_info(customers)", true, ""},
      {"pragma user_version", true, ""},
      {"select * from pragma_table_info('orders')", true, ""},
      {"insert into orders (orderno, custno, amount) values (9000, 7301, 1)", false, refused},
      {"update customers set company = 'x'", false, refused},
      {"delete from orders", false, refused},
      {"drop table orders", false, refused},
      {"create table t(a)", false, refused},
      {"create temp table t(a)", false, refused},
      {"create index i on orders(amount)", false, refused},
      {"attach database '" + other + "' as o", false, refused},
      {"detach database main", false, refused},
      {"vacuum", false, refused},
      {"vacuum into '" + other + "'", false, refused},
      {"pragma user_version = 7", false, refused},
      {"pragma writable_schema = 1", false, refused},
      {"pragma journal_mode = off", false, refused},
      {"pragma wal_checkpoint", false, refused},
      {"pragma optimize", false, refused},
      {"analyze", false, refused},
      {"update sqlite_schema set sql = ''", false, "may not be modified"},
      {"select 1; delete from orders", false, refused},  // the second statement is checked too
      {"insert into orders (orderno, custno, amount) values (9000, 7301, 1) returning orderno", true, refused},
  };
  // Read before the first statement opens the connection, so it is the untouched file that the
  // later bytes are compared with.
  const std::string before = ReadFileBytes(FPath);
  // A new query for each case on the same connection: a refused statement mustn't keep the
  // following ones from running.
  for (const Case& c : cases) {
    TSQLQuery q;
    q.SetDatabase(&FConnection);
    q.SetSQL(c.Sql);
    std::string error;
    try {
      if (c.Query) q.Open();
      else q.ExecSQL();
    } catch (const EDatabaseError& e) {
      error = e.what();
    }
    if (c.Expect.empty()) EXPECT_EQ(error, "") << c.Sql;
    else EXPECT_NE(error.find(c.Expect), std::string::npos) << c.Sql << ": " << error;
  }
  EXPECT_FALSE(fs::exists(other));
  // Closed first, so that whatever the connection might still write is in the file when its bytes
  // are compared. Count then opens it again.
  FConnection.Close();
  EXPECT_EQ(ReadFileBytes(FPath), before);
  EXPECT_EQ(Count("orders"), 3);

  // The host may allow writes.
  FConnection.SetAllowWrites(true);
  // The connection was opened by Count while writes were still refused, so allowing them takes
  // effect on an open connection too.
  TSQLQuery insert;
  insert.SetDatabase(&FConnection);
  insert.SetSQL("insert into orders (orderno, custno, amount) values (9000, 7301, 1)");
  EXPECT_EQ(insert.ExecSQL(), 1);
  EXPECT_EQ(Count("orders"), 4);
  // Defensive mode holds even then: the schema cannot be written to corrupt the file.
  FConnection.ExecuteDirect("pragma writable_schema = 1");
  EXPECT_THROW(FConnection.ExecuteDirect("update sqlite_schema set sql = 'garbage'"), EDatabaseError);
}

// A database name from a template that reaches something other than a database.
TEST_F(SQLite, OpeningRefusesWhatIsNotADatabaseAlike) {
  // Neither file is known to TearDown, so the test removes both itself at the end.
  const std::string text = FPath + ".txt", fifo = FPath + ".fifo";
  WriteFileBytes(text, "not a database, but it has things in it");
  // Opening a pipe for reading normally waits until somebody opens it for writing, which nobody
  // does here. The connection has to turn it down without waiting, or the test would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A missing file, a text file, a pipe, a device that gives zero bytes without end, and a
  // directory.
  for (const std::string& name : {FPath + ".missing", text, fifo, std::string("/dev/zero"), fs::path(FPath).parent_path().string()}) {
    TSQLiteConnection c;
    c.SetDatabaseName(name);
    try {
      c.Open();
      ADD_FAILURE() << name << " opened";
    } catch (const EDatabaseError& e) {
      // The whole text is compared: the message is the same for all five and doesn't tell whether
      // the path exists or what it is.
      EXPECT_EQ(std::string(e.what()), "Cannot open database \"" + name + "\"");
    }
    EXPECT_FALSE(c.Connected());
  }
  EXPECT_FALSE(fs::exists(FPath + ".missing"));
  fs::remove(text);
  fs::remove(fifo);
}

// An expression has no declared type, so the type of the value in the first row is taken: an
// integer for count, a float for avg, text for the joined letters. A null has no type to offer, so
// only its being null is checked for empty_col.
TEST_F(SQLite, ExpressionColumnsTakeTheirTypeFromTheFirstRow) {
  FQuery.SetSQL("select count(*) as n, avg(amount) as mean, 'x' || 'y' as t, null as empty_col from orders");
  FQuery.Open();
  EXPECT_EQ(FQuery.FieldByName("n").DataType(), ftLargeint);
  EXPECT_EQ(FQuery.FieldByName("mean").DataType(), ftFloat);
  EXPECT_EQ(FQuery.FieldByName("t").DataType(), ftString);
  EXPECT_EQ(FQuery.FieldByName("t").AsString(), "xy");
  EXPECT_TRUE(FQuery.FieldByName("empty_col").IsNull());
}

// --- results larger than the window of rows kept ---

// 60 rows in nums: id 1..60, grp A, B or C by id, and a name that sorts in another order.
class SQLiteRows : public SQLite {
protected:
  // Writes are allowed just while the tables are made. The tests that follow start read-only, and
  // one that changes data has to allow it again.
  void SetUp() override {
    SQLite::SetUp();
    FConnection.SetAllowWrites(true);
    // One call runs several statements. In SQL substr counts from 1, so i % 3 of 0, 1, 2 gives A,
    // B, C with 20 rows each. Since 7 and 60 have no common factor, i * 7 % 60 takes each value
    // from 0 to 59 once: row 1 is n07, row 60 is n00. So names are unique and sort differently
    // from the ids.
    FConnection.ExecuteDirect(
        "create table nums (id integer, grp varchar(1), name varchar(8));"
        "insert into nums with recursive n(i) as (select 1 union all select i + 1 from n where i < 60) "
        "select i, substr('ABC', i % 3 + 1, 1), printf('n%02d', i * 7 % 60) from n;"
        "create table grps (grp varchar(1)); insert into grps values ('A'), ('B'), ('C');");
    FConnection.SetAllowWrites(false);
  }
  // Both ends are included; keep picks among the numbers between them.
  static std::vector<int> Range(int from, int to, const std::function<bool(int)>& keep = [](int) { return true; }) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
      if (keep(i)) out.push_back(i);
    return out;
  }
  // Starts from First, so calling it twice on a result larger than the window forces the rows to
  // be fetched again.
  static std::vector<int> Ids(TDataSet& ds) {
    std::vector<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(ds.FieldByName("id").AsInteger());
    return ids;
  }
};

// Forward, back over the window's edge, First again, bookmarks and the row count with a
// window of four rows.
TEST_F(SQLiteRows, WalksAResultLargerThanTheWindow) {
  // The semicolon and the comment at the end are part of the case: the row count has to work even
  // though the text can't simply be put inside another statement as it stands.
  FQuery.SetSQL("select id, name from nums where id > :low order by id;  -- the rows above low");
  FQuery.SetWindowRows(4);
  FQuery.ParamByName("low").SetAsInteger(10);
  FQuery.Open();
  // The first id is 11, so ten moves lead to 21. Counting the 50 rows mustn't disturb that row or
  // the one that Next gives after it.
  for (int i = 0; i < 10; ++i) FQuery.Next();
  EXPECT_EQ(FQuery.RecordCount(), 50);  // counted without moving
  EXPECT_EQ(FQuery.FieldByName("id").AsInteger(), 21);
  FQuery.Next();
  EXPECT_EQ(FQuery.FieldByName("id").AsInteger(), 22);
  EXPECT_EQ(Ids(FQuery), Range(11, 60));
  std::vector<int> back;
  // Bof becomes true only when Prior is called on the first row, so the loop still records 11.
  // Nearly all of these rows left the window long before.
  for (FQuery.Last(); !FQuery.Bof(); FQuery.Prior()) back.push_back(FQuery.FieldByName("id").AsInteger());
  std::vector<int> down = Range(11, 60);
  std::reverse(down.begin(), down.end());
  EXPECT_EQ(back, down);
  FQuery.First();
  EXPECT_EQ(FQuery.FieldByName("id").AsInteger(), 11);
  // 11 + 30 = 41. First and Last then push that row out of the window, so the bookmark has to
  // bring it back from the database.
  for (int i = 0; i < 30; ++i) FQuery.Next();
  const TBookmark mark = FQuery.GetBookmark();
  FQuery.First();
  FQuery.Last();
  FQuery.GotoBookmark(mark);
  EXPECT_EQ(FQuery.FieldByName("id").AsInteger(), 41);
  EXPECT_EQ(FQuery.FieldByName("name").AsString(), "n47");  // 41 * 7 % 60
  // 43 * 7 = 301, and 301 % 60 = 1, so n01 belongs to id 43.
  EXPECT_TRUE(FQuery.Locate("name", "n01"));
  EXPECT_EQ(FQuery.FieldByName("id").AsInteger(), 43);
  EXPECT_EQ(FQuery.RecordCount(), 50);
}

// A filter and an in-memory order over a result larger than the window, and a detail query
// read again for each master row and again from its start.
TEST_F(SQLiteRows, FilterOrderAndDetailOverAResultLargerThanTheWindow) {
  FQuery.SetSQL("select id, grp, name from nums");
  FQuery.SetWindowRows(3);
  FQuery.SetFilter("grp = 'B'");
  FQuery.SetFiltered(true);
  FQuery.Open();
  // Group B holds the ids with i % 3 == 1: 1, 4, up to 58, which makes 20 rows.
  EXPECT_EQ(Ids(FQuery), Range(1, 60, [](int i) { return i % 3 == 1; }));
  EXPECT_EQ(FQuery.RecordCount(), 20);
  FQuery.SetFiltered(false);
  // Sorting needs all 60 rows, far more than the window of three, so the order can't be made from
  // the window alone.
  FQuery.SetIndexFieldNames("name");
  std::vector<std::string> names;
  for (FQuery.First(); !FQuery.Eof(); FQuery.Next()) names.push_back(FQuery.FieldByName("name").AsString());
  ASSERT_EQ(names.size(), 60u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(names.front(), "n00");
  FQuery.Close();

  TSQLQuery groups;
  groups.SetDatabase(&FConnection);
  groups.SetSQL("select grp from grps order by grp");
  TDataSource source;
  source.SetDataSet(&groups);
  // The order by name has to go first, because the next statement returns no name column. The
  // filter text still mentions grp, which is missing there too, but with filtering off it is only
  // kept.
  FQuery.SetIndexFieldNames("");
  FQuery.SetSQL("select id from nums where grp = :grp order by id");
  FQuery.SetMasterSource(&source);
  groups.Open();
  FQuery.Open();
  // The second pass takes the master from its end back to the first group, so the detail also has
  // to follow a jump backwards.
  for (int pass = 0; pass < 2; ++pass) {
    for (groups.First(); !groups.Eof(); groups.Next()) {
      const std::string grp = groups.FieldByName("grp").AsString();
      SCOPED_TRACE(grp);
      // The same rule as in the SQL of SetUp, but the index counts from 0 here, so the + 1 is
      // gone.
      const std::vector<int> expected = Range(1, 60, [&](int i) { return std::string(1, "ABC"[i % 3]) == grp; });
      // Asked right after the master moved and before any row is read, so the count has to belong
      // to the new group already.
      EXPECT_EQ(FQuery.RecordCount(), 20);
      EXPECT_EQ(Ids(FQuery), expected);
      EXPECT_EQ(Ids(FQuery), expected);  // First after the end runs the statement again
    }
  }
}

// The window shrinks, grows and gives way to an in-memory order while rows are read: every
// row read afterwards, forward or back, is still the row of its position with its own values.
TEST_F(SQLiteRows, TheWindowChangesWhileRowsAreRead) {
  // Compares the name as well as the id, so a row put together from two different rows would show.
  // ASSERT_EQ leaves only this lambda; the walk around it goes on.
  const auto expectRow = [this](int id) {
    ASSERT_EQ(FQuery.FieldByName("id").AsInteger(), id);
    char name[8];
    std::snprintf(name, sizeof name, "n%02d", id * 7 % 60);
    EXPECT_EQ(FQuery.FieldByName("name").AsString(), name) << id;
  };
  // Goes from one id to the other in either direction and checks both ends. It makes no move after
  // the last row, so the next walk can start on the row where this one stopped.
  const auto walk = [&](int from, int to) {
    for (int id = from; from <= to ? id <= to : id >= to; from <= to ? ++id : --id) {
      expectRow(id);
      if (id != to) from <= to ? FQuery.Next() : FQuery.Prior();
    }
  };
  FQuery.SetSQL("select id, name from nums order by id");
  FQuery.SetWindowRows(8);
  FQuery.Open();
  walk(1, 21);
  // The window shrinks while row 21 is current. That row has to survive, and the way back to 1
  // needs rows the smaller window doesn't hold.
  FQuery.SetWindowRows(3);
  walk(21, 1);
  walk(1, 30);
  FQuery.SetWindowRows(16);
  walk(30, 60);
  walk(60, 40);
  FQuery.SetIndexFieldNames("name");  // every row kept
  std::vector<std::string> names;
  for (FQuery.First(); !FQuery.Eof(); FQuery.Next()) names.push_back(FQuery.FieldByName("name").AsString());
  EXPECT_EQ(names.size(), 60u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // Without the order the result returns to the sequence of its statement and to a window, now of
  // five rows.
  FQuery.SetIndexFieldNames("");
  FQuery.SetWindowRows(5);
  // The loop over the names ended on its last row, so the walk needs First to begin at id 1.
  FQuery.First();
  walk(1, 60);
  walk(60, 50);
  EXPECT_EQ(FQuery.RecordCount(), 60);
}

// Counting a statement the database cannot wrap (a pragma) steps through it; a statement that
// changes the database keeps all its rows, so reading it again never runs it again.
TEST_F(SQLiteRows, CountsAnyStatementAndNeverRunsAChangeTwice) {
  FQuery.SetSQL("pragma table_info(nums)");
  FQuery.SetWindowRows(1);
  FQuery.Open();
  FQuery.Next();
  EXPECT_EQ(FQuery.RecordCount(), 3);
  EXPECT_EQ(FQuery.FieldByName("name").AsString(), "grp");
  FQuery.Next();
  EXPECT_EQ(FQuery.FieldByName("name").AsString(), "name");
  FQuery.Close();

  FConnection.SetAllowWrites(true);
  // Copies ids 1 to 6 as 101 to 106 and returns them, so it is both a change and a result that can
  // be read.
  FQuery.SetSQL("insert into nums (id, grp, name) select id + 100, grp, name from nums where id <= 6 returning id");
  FQuery.Open();
  const std::vector<int> added = Ids(FQuery);
  EXPECT_EQ(added.size(), 6u);
  // Going back to First is where a plain select would run again. Here that would insert another
  // six rows; the final count of 66, 60 + 6, shows that the insert ran once.
  EXPECT_EQ(Ids(FQuery), added);
  FQuery.Last();
  FQuery.First();
  EXPECT_EQ(FQuery.RecordCount(), 6);
  FQuery.Close();
  EXPECT_EQ(Count("nums"), 66);
}

TEST_F(SQLite, ConnectionLossClosesTheLinkNotTheProcess) {
  // Held by a pointer so that the connection can be destroyed while the query that refers to it
  // lives on.
  auto connection = std::make_unique<TSQLiteConnection>();
  connection->SetDatabaseName(FPath);
  TSQLQuery q;
  q.SetDatabase(connection.get());
  q.SetSQL("select 1 as one");
  q.Open();
  q.Close();
  connection.reset();
  // The connection's end clears the query's link to it. The later Open then finds no database and
  // throws, instead of using a pointer to a destroyed object.
  EXPECT_EQ(q.Database(), nullptr);
  EXPECT_THROW(q.Open(), EDatabaseError);
}

}  // namespace
}  // namespace vqx
