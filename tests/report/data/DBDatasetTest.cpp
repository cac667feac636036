// Report data sets over the database layer: aliases, ranges over bookmarks, field errors,
// handler chaining, master-detail, and a real DBF table.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "base/vqxStringList.h"
#include "db/vqxDBFTable.h"
#include "db/vqxMemTable.h"
#include "report/data/vqxDBDataset.h"

namespace vqx {
namespace {

// The rows cover the special values the tests need: 5000000000 does not fit 32 bits, the second
// row has a null number and a null memo, and the first memo has two lines. The table is returned
// closed, and CustNo runs from 7301 to 7304.
std::unique_ptr<TMemTable> Customers() {
  auto t = std::make_unique<TMemTable>();
  t->AddField("CustNo", ftInteger);
  t->AddField("Company", ftString, 30);
  t->AddField("Addr2", ftString, 20);
  t->AddField("Big", ftLargeint);
  t->AddField("Notes", ftMemo);
  t->AppendRecord({7301, "Marlow Lampworks", "", std::int64_t{5000000000}, "one\ntwo"});
  t->AppendRecord({7302, "Tolvane", "PO Box 1", Variant::Null(), Variant::Null()});
  t->AppendRecord({7303, "Quayside Weavers", "", std::int64_t{7}, "x"});
  t->AppendRecord({7304, "Harrowgate Kilns", "", std::int64_t{8}, "y"});
  return t;
}

// A report data set over `table`, named like the table's report alias.
std::unique_ptr<TvqxDBDataset> Wrap(TDataSet* table, const char* name = "Customers") {
  // The wrapper only refers to the table and does not own it. The caller keeps both, and may free
  // either one first.
  auto ds = std::make_unique<TvqxDBDataset>(nullptr);
  ds->SetName(name);
  ds->SetDataSet(table);
  return ds;
}

std::vector<std::string> Walk(TvqxDataSet& ds, const std::string& field) {
  std::vector<std::string> out;
  ds.First();
  // The limit of 20 rows ends the walk even if Eof never turns true, so a faulty range fails a
  // comparison instead of hanging the test.
  while (!ds.Eof() && out.size() < 20) {
    out.push_back(ds.GetDisplayText(field));
    ds.Next();
  }
  return out;
}

TEST(DBDataset, AliasesRenameAndHideFields) {
  auto table = Customers();
  auto ds = Wrap(table.get());
  // Each line reads real name, "=", shown name, and a leading "-" hides the field. Once there are
  // aliases, only fields with a visible one are listed: here 1 of the table's 5.
  ds->FieldAliases().SetText("CustNo=Customer No\n-Addr2=Addr2");
  StringList list;
  ds->GetFieldList(list);
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"Customer No"}));
  EXPECT_EQ(ds->FieldsCount(), 1);
  // ConvertAlias goes from the shown name to the real one and GetAlias the other way. Both ignore
  // letter case and return a name without an alias unchanged.
  EXPECT_EQ(ds->ConvertAlias("customer no"), "CustNo");
  EXPECT_EQ(ds->ConvertAlias("Company"), "Company");
  EXPECT_EQ(ds->GetAlias("CUSTNO"), "Customer No");
  EXPECT_EQ(ds->GetAlias("Big"), "Big");
  ds->Initialize();
  ds->First();
  EXPECT_EQ(ds->GetValue("Customer No"), Variant(7301));
  // Hidden and unaliased names are not in the field map.
  EXPECT_TRUE(ds->GetValue("CustNo").IsNull());
  ds->Finalize();
}

// Names are found in any letter case, row after row, and a reopened data set reads through its
// new aliases, not through the fields the names found before.
TEST(DBDataset, FieldNamesFollowTheAliasesOfEachOpening) {
  auto table = Customers();
  auto ds = Wrap(table.get());
  ds->Initialize();
  ds->First();
  // The first spelling comes back at the end, after the others, so a name that was already looked
  // up is asked for again.
  for (const char* name : {"Company", "COMPANY", "company", "Company"})
    EXPECT_EQ(ds->GetValue(name), Variant("Marlow Lampworks")) << name;
  ds->Next();
  EXPECT_EQ(ds->GetValue("company"), Variant("Tolvane"));
  ds->Close();
  // Company now means CustNo, and the old Company field is shown as Firm. A field remembered from
  // the first opening would still give "Marlow Lampworks" for Company instead of 7301. The data
  // set is closed before the change, and First opens it again.
  ds->FieldAliases().SetText("Company=Firm\nCustNo=Company");
  ds->First();
  EXPECT_EQ(ds->GetValue("Firm"), Variant("Marlow Lampworks"));
  EXPECT_EQ(ds->GetValue("Company"), Variant(7301));
  EXPECT_EQ(ds->GetValue("COMPANY"), Variant(7301));
  ds->Finalize();
}

TEST(DBDataset, NoAliasesShowEveryFieldEvenWhileClosed) {
  auto table = Customers();
  auto ds = Wrap(table.get());
  StringList list;
  ds->GetFieldList(list);
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"CustNo", "Company", "Addr2", "Big", "Notes"}));
  // The names came from the field definitions, so listing them must not have opened the table.
  EXPECT_FALSE(table->Active());
  EXPECT_EQ(ds->TempTag(), 0);
  // Before Initialize there is no data set of the run to ask.
  EXPECT_EQ(ds->GetFieldType("Company"), fftNumeric);
  // Also a default: before Initialize the width is 10 whatever the field, and afterwards the same
  // field answers 15.
  EXPECT_EQ(ds->GetDisplayWidth("Big"), 10);
  ds->Initialize();
  EXPECT_EQ(ds->GetFieldType("Company"), fftString);
  EXPECT_EQ(ds->GetDisplayWidth("Company"), 30);  // from the definitions, still closed
  EXPECT_EQ(ds->GetDisplayWidth("Big"), 15);
  EXPECT_EQ(ds->GetFieldType("Notes"), fftString);
  EXPECT_EQ(ds->GetFieldType("CustNo"), fftNumeric);
  // A field that does not exist gets the same numeric answer as one asked about before the run, so
  // this result does not prove that a field is there.
  EXPECT_EQ(ds->GetFieldType("Nothing"), fftNumeric);
  ds->Finalize();
}

TEST(DBDataset, ReferenceTextUntilActiveThenData) {
  auto table = Customers();
  auto ds = Wrap(table.get());
  EXPECT_EQ(ds->GetDisplayText("Company"), "Customers.\"Company\"");
  ds->Initialize();
  // Initialize alone does not open the data, so the text is still the reference made of the data
  // set's name and the quoted field. The first call of First brings real values.
  EXPECT_EQ(ds->GetDisplayText("Company"), "Customers.\"Company\"");
  ds->First();
  EXPECT_EQ(ds->GetDisplayText("Company"), "Marlow Lampworks");
  EXPECT_EQ(ds->GetValue("Big"), Variant(std::int64_t{5000000000}));
  ds->Next();
  EXPECT_TRUE(ds->GetValue("Big").IsNull());
  ds->Finalize();
}

TEST(DBDataset, UnknownFieldsAnswerNullAndAddOneErrorLine) {
  auto table = Customers();
  auto ds = Wrap(table.get());
  ds->SetUserName("Clients");
  TvqxDataSet report(nullptr);  // any component stands for the report here
  report.SetName("Report1");
  StringList errors;
  ds->SetReportRef(&report, &errors);
  ds->Initialize();
  ds->First();
  EXPECT_TRUE(ds->GetValue("Nope").IsNull());
  EXPECT_EQ(ds->GetDisplayText("Nope"), "Field not found: Clients.\"Nope\"");
  // Two failed reads give two lines, as repeats are not merged. The prefix is the name of the
  // report component, and the data set appears under its user name Clients, not under its name
  // Customers.
  EXPECT_EQ(errors.Lines(), (std::vector<std::string>{"Report1: Field not found: Clients.\"Nope\"",
                                                       "Report1: Field not found: Clients.\"Nope\""}));
  // An alias whose field is missing reports the converted name.
  ds->Close();
  ds->FieldAliases().SetText("Missing=Shown");
  ds->First();
  // Cleared after the reopening, so the list compared below holds only what the read of Shown
  // adds.
  errors.Clear();
  EXPECT_TRUE(ds->GetValue("Shown").IsNull());
  EXPECT_EQ(errors.Lines(), (std::vector<std::string>{"Report1: Field not found: Clients.\"Missing\""}));
  ds->Finalize();
}

TEST(DBDataset, NotConnectedIsRefusedAtInitialize) {
  TvqxDBDataset ds(nullptr);
  ds.SetName("Orphan");
  // Caught by hand instead of with EXPECT_THROW, because the whole message is compared.
  // ADD_FAILURE covers the case that nothing is thrown.
  try {
    ds.Initialize();
    ADD_FAILURE() << "no error";
  } catch (const EVqxError& e) {
    EXPECT_STREQ(e.what(), "DataSet Orphan is not connected to data");
  }
}

// One range setting and the CustNo values it must yield, in order. Count matters only where End is
// reCount.
struct RangeCase {
  const char* Label;
  TvqxRangeBegin Begin;
  TvqxRangeEnd End;
  int Count;
  std::vector<std::string> Rows;
};

TEST(DBDataset, RangesOverTheTable) {
  // The table stands on 7302 when each run starts, so "current only" gives that one row and "up to
  // current" gives 7301 and 7302. A count above the 4 rows stops at the last row, and a count of 0
  // gives no rows at all.
  const RangeCase cases[] = {
      {"all", rbFirst, reLast, 0, {"7301", "7302", "7303", "7304"}},
      {"count 2", rbFirst, reCount, 2, {"7301", "7302"}},
      {"count 9", rbFirst, reCount, 9, {"7301", "7302", "7303", "7304"}},
      {"count 0", rbFirst, reCount, 0, {}},
      {"current only", rbCurrent, reCurrent, 0, {"7302"}},
      {"from current", rbCurrent, reLast, 0, {"7302", "7303", "7304"}},
      {"up to current", rbFirst, reCurrent, 0, {"7301", "7302"}},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.Label);
    auto table = Customers();
    table->Open();
    table->Next();  // the application's current row: 7302
    auto ds = Wrap(table.get());
    ds->SetRangeBegin(c.Begin);
    ds->SetRangeEnd(c.End);
    ds->SetRangeEndCount(c.Count);
    ds->Initialize();
    EXPECT_EQ(Walk(*ds, "CustNo"), c.Rows);
    ds->Finalize();
    // Only ranges tied to the current row promise to return the table to it. For the others the
    // final position is left unchecked.
    if (c.Begin == rbCurrent || c.End == reCurrent) {
      EXPECT_EQ(table->FieldByName("CustNo").AsInteger(), 7302);  // back where it was
    }
    EXPECT_TRUE(table->Active());  // CloseDataSource is off
  }
}

TEST(DBDataset, HandlersAreChainedDuringTheRunAndRestoredAfter) {
  auto table = Customers();
  std::vector<std::string> calls;
  table->SetAfterOpen([&](TDataSet&) { calls.push_back("open"); });
  table->SetBeforeClose([&](TDataSet&) { calls.push_back("close"); });
  auto ds = Wrap(table.get());
  // With this on, Finalize closes the table. The second run then has to open it again, which is
  // what makes each event fire once per run.
  ds->SetCloseDataSource(true);
  int reportOpens = 0, reportCloses = 0;
  ds->Handlers().OnOpen = [&](TvqxDataSet&) { ++reportOpens; };
  ds->Handlers().OnClose = [&](TvqxDataSet&) { ++reportCloses; };
  // Two runs, because handlers that were not taken out after the first would be chained a second
  // time, and the counts would go past 2.
  for (int run = 0; run < 2; ++run) {
    ds->Initialize();
    EXPECT_EQ(Walk(*ds, "CustNo").size(), 4u);
    ds->Finalize();
    EXPECT_FALSE(table->Active());
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"open", "close", "open", "close"}));
  EXPECT_EQ(reportOpens, 2);
  EXPECT_EQ(reportCloses, 2);
  // After Finalize the table's own handlers are back in place, alone.
  calls.clear();
  table->Open();
  table->Close();
  EXPECT_EQ(calls, (std::vector<std::string>{"open", "close"}));
}

TEST(DBDataset, FreedComponentsLeaveNoDanglingLinks) {
  auto table = Customers();
  auto ds = Wrap(table.get());
  ds->Initialize();
  ds->First();
  // The table goes away in the middle of a run. The wrapper must drop both of its links, fall back
  // to the reference text as if closed, and still accept Finalize.
  table.reset();
  EXPECT_EQ(ds->DataSet(), nullptr);
  EXPECT_EQ(ds->DS(), nullptr);
  EXPECT_EQ(ds->GetDisplayText("Company"), "Customers.\"Company\"");
  EXPECT_FALSE(ds->IsHasMaster());
  ds->Finalize();

  auto other = Customers();
  {
    TDataSource source;
    source.SetDataSet(other.get());
    // A data set is reached either directly or through a data source, and setting one link clears
    // the other. GetDataSet resolves whichever is set. The source is set last, so that its end at
    // the close of this block must clear the link as well.
    ds->SetDataSource(&source);
    EXPECT_EQ(ds->GetDataSet(), other.get());
    ds->SetDataSet(other.get());
    EXPECT_EQ(ds->DataSource(), nullptr);
    ds->SetDataSource(&source);
    EXPECT_EQ(ds->DataSet(), nullptr);
  }
  EXPECT_EQ(ds->DataSource(), nullptr);
  // A wrapper freed mid-run hands the table its own handlers back.
  auto table2 = Customers();
  bool opened = false;
  table2->SetAfterOpen([&](TDataSet&) { opened = true; });
  {
    // The wrapper is destroyed without Finalize, while its handlers are still chained into the
    // open table.
    auto wrapper = Wrap(table2.get());
    wrapper->Initialize();
    wrapper->First();
  }
  table2->Close();
  // The wrapper's First already opened the table and set the flag through the chained handler.
  // Only the Open below may count, and the table had to be closed for it to fire.
  opened = false;
  table2->Open();
  EXPECT_TRUE(opened);
}

TEST(DBDataset, BlobsGoToStringsOrStreams) {
  auto table = Customers();
  auto ds = Wrap(table.get());
  ds->Initialize();
  ds->First();
  EXPECT_TRUE(ds->IsBlobField("Notes"));
  EXPECT_FALSE(ds->IsBlobField("Company"));
  EXPECT_FALSE(ds->IsWideMemoBlobField("Notes"));
  StringList lines;
  // The target is a pair of a string list and a stream, with the unused one null. The list gets
  // the memo split into lines, while the stream gets its bytes unchanged.
  ds->AssignBlobTo("Notes", {&lines, nullptr});
  EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"one", "two"}));
  MemoryStream data;
  ds->AssignBlobTo("Notes", {nullptr, &data});
  EXPECT_EQ(data.Data(), "one\ntwo");
  // The stream is left at its start, so the caller can read it straight away.
  EXPECT_EQ(data.Position(), 0);
  StringList untouched{"keep"};
  // A field that is not a blob writes nothing and does not clear the target either.
  ds->AssignBlobTo("Company", {&untouched, nullptr});
  EXPECT_EQ(untouched.Lines(), (std::vector<std::string>{"keep"}));
  ds->Finalize();
}

TEST(DBDataset, MasterDetailFollowsTheMasterReportDataSet) {
  auto customers = Customers();
  TMemTable orders;
  orders.AddField("OrderNo", ftInteger);
  orders.AddField("CustNo", ftInteger);
  // Added out of order on purpose: customer 7301 has two orders and 7302 has none, so both the
  // index and an empty detail are exercised.
  for (auto [o, c] : {std::pair{8803, 7303}, {8801, 7301}, {8804, 7304}, {8802, 7301}}) orders.AppendRecord({o, c});
  orders.SetIndexFieldNames("CustNo");
  TDataSource source;
  source.SetDataSet(customers.get());
  orders.SetMasterSource(&source);
  // The link pairs the master's CustNo with the field the orders are indexed on, so the orders
  // table shows only the rows of the customer its master stands on.
  orders.SetMasterFields("CustNo");

  auto master = Wrap(customers.get());
  auto detail = Wrap(&orders, "Orders");
  EXPECT_TRUE(detail->IsHasMaster() == false);  // no run yet
  master->Initialize();
  detail->Initialize();
  EXPECT_TRUE(detail->IsHasMaster());
  std::vector<std::string> printed;
  master->First();
  while (!master->Eof()) {
    std::string line = master->GetDisplayText("CustNo") + ":";
    // The detail restarts for each master row. On 7301 it gives 8801 and 8802; on 7302 it is at
    // its end at once, and the line stays "7302:".
    detail->First();
    while (!detail->Eof()) {
      line += " " + detail->GetDisplayText("OrderNo");
      detail->Next();
    }
    printed.push_back(line);
    master->Next();
  }
  // The detail is finished before the master it depends on, the reverse of the order in which they
  // were started.
  detail->Finalize();
  master->Finalize();
  EXPECT_EQ(printed, (std::vector<std::string>{"7301: 8801 8802", "7302:", "7303: 8803", "7304: 8804"}));
}

TEST(DBDataset, ReadsADBFTable) {
  TDBFTable table;
  table.SetFilePath(VQX_DB_FIXTURES);
  table.SetTableName("cust3.dbf");
  auto ds = Wrap(&table);
  ds->FieldAliases().SetText("COMPANY=Company\nLASTINDATE=Last order\nACTIVE=Active");
  ds->Initialize();
  // The type is known after Initialize, before any record has been read, and is asked for by the
  // alias and not by the name in the file.
  EXPECT_EQ(ds->GetFieldType("Last order"), fftDateTime);
  EXPECT_EQ(ds->GetFieldType("active"), fftBoolean);
  ds->First();
  EXPECT_EQ(ds->GetValue("Company"), Variant("Marlow Lampworks"));
  EXPECT_EQ(ds->GetValue("Active"), Variant(true));
  EXPECT_GT(ds->RecordCount(), 2);
  const auto names = Walk(*ds, "Company");
  // Holds only while the file has at most 20 records, since Walk stops there.
  EXPECT_EQ(static_cast<std::int32_t>(names.size()), ds->RecordCount());
  EXPECT_EQ(names[2], "Café Zürich");
  ds->Finalize();
}

}  // namespace
}  // namespace vqx
