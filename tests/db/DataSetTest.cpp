// The data set machinery over the in-memory table: moving, bookmarks, filters, orders,
// master-detail links and handlers.

#include <gtest/gtest.h>

#include <memory>

#include "base/vqxStream.h"
#include "base/vqxStringList.h"
#include "db/vqxFilter.h"
#include "db/vqxMemTable.h"

namespace vqx {
namespace {

// Four rows that most tests here share, added before the table is opened. The values are chosen
// for the cases below: two rows from Norway make filters and sorts keep more than one row per
// country, 7302 has a tax rate of 0.0 and 7303 a null one, so zero and null can be told apart.
// Changing a row changes the expected lists in many tests.
std::unique_ptr<TMemTable> Customers() {
  auto t = std::make_unique<TMemTable>();
  t->SetName("Customers");
  t->AddField("CustNo", ftInteger);
  t->AddField("Company", ftString, 30);
  t->AddField("Country", ftString, 20);
  t->AddField("TaxRate", ftFloat);
  t->AppendRecord({7301, "Marlow Lampworks", "Norway", 8.5});
  t->AppendRecord({7302, "Tolvane", "Iceland", 0.0});
  t->AppendRecord({7303, "Quayside Weavers", "Malta", Variant::Null()});
  t->AppendRecord({7304, "Harrowgate Kilns", "Norway", 5.0});
  return t;
}

// Reads one field of the rows the data set currently shows, in its current order, so it reflects
// filter, index and master link. It starts with First and runs to the end, which means the
// caller's position is lost: afterwards Eof is true and the last row is current.
std::vector<std::string> Column(TDataSet& ds, std::string_view field) {
  std::vector<std::string> out;
  for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName(field).AsString());
  return out;
}

// Eof is a flag beside the position, not a position after the last row. Reading past the end sets
// the flag and leaves row 4 current, so the fields stay readable.
TEST(DataSet, IteratesAndKeepsTheLastRowAfterEof) {
  auto t = Customers();
  t->Open();
  EXPECT_TRUE(t->Bof());
  EXPECT_EQ(t->RecordCount(), 4);
  EXPECT_EQ(Column(*t, "company"),
            (std::vector<std::string>{"Marlow Lampworks", "Tolvane", "Quayside Weavers", "Harrowgate Kilns"}));
  EXPECT_TRUE(t->Eof());
  // footers read the last row after the loop
  EXPECT_EQ(t->FieldByName("CUSTNO").AsInteger(), 7304);
  // A further Next at the end changes nothing. The Prior after it goes from row 4 to row 3 (7303)
  // and clears Eof; it doesn't stop at 7304 first.
  t->Next();
  EXPECT_EQ(t->FieldByName("CustNo").AsInteger(), 7304);
  t->Prior();
  EXPECT_FALSE(t->Eof());
  EXPECT_EQ(t->FieldByName("CustNo").AsInteger(), 7303);
  // Last sets Eof at once, with no Next needed, and RecNo counts from 1, so the fourth row is 4.
  t->Last();
  EXPECT_TRUE(t->Eof());
  EXPECT_EQ(t->RecNo(), 4);
  // The mirror case at the start: Prior on the first row sets Bof and stays on 7301.
  t->First();
  t->Prior();
  EXPECT_TRUE(t->Bof());
  EXPECT_EQ(t->FieldByName("CustNo").AsInteger(), 7301);
}

// With no rows both Eof and Bof are true right after opening, so a loop in either direction ends
// before its first pass. Reading a field or taking a bookmark gives null instead of an error.
TEST(DataSet, EmptyAndClosedDataSetsReadNull) {
  TMemTable t;
  t.AddField("A", ftString, 5);
  EXPECT_EQ(t.FindField("A"), nullptr);  // no fields before opening
  t.Open();
  EXPECT_TRUE(t.Eof());
  EXPECT_TRUE(t.Bof());
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(t.FieldByName("A").IsNull());
  EXPECT_TRUE(t.GetBookmark().IsNull());
  t.Next();
  EXPECT_TRUE(t.Eof());
  t.Close();
  // The field objects outlive Close, so Fields(0) can still be asked and reads null. Moving is
  // different: First on a closed data set throws.
  EXPECT_TRUE(t.Fields(0).IsNull());
  EXPECT_THROW(t.First(), EDatabaseError);
}

// One row with a column of each kind, read through names in lower case: field lookup ignores case.
TEST(DataSet, FieldsTextWidthAndBlobs) {
  TMemTable t;
  t.AddField("Name", ftString, 12);
  t.AddField("Paid", ftCurrency);
  t.AddField("Day", ftDate);
  t.AddField("Ok", ftBoolean);
  t.AddField("Notes", ftMemo);
  t.AddField("Pic", ftGraphic);
  t.AddField("Big", ftLargeint);
  // Values go to the columns in the order they were added. Currency is held as an integer scaled
  // by 10000, so 12345 means 1.2345. The picture's bytes are given with an explicit length, and 1
  // << 40 needs more than 32 bits, which shows that the Largeint path doesn't narrow.
  t.AppendRecord({"x", Variant::FromCurrency(12345), Variant::FromDateTime(36526), true, "memo text",
                  std::string("\x01\x02", 2), std::int64_t{1} << 40});
  t.Open();
  // A text field is as wide as its declared size, 12; a Largeint has no declared size here and
  // gets 15.
  EXPECT_EQ(t.FieldByName("name").DisplayWidth(), 12);
  EXPECT_EQ(t.FieldByName("big").DisplayWidth(), 15);
  EXPECT_EQ(t.FieldByName("paid").AsCurrency(), 12345);
  EXPECT_DOUBLE_EQ(t.FieldByName("paid").AsFloat(), 1.2345);
  EXPECT_EQ(t.FieldByName("big").AsLargeInt(), std::int64_t{1} << 40);
  EXPECT_EQ(t.FieldByName("ok").DisplayText(), "True");
  EXPECT_FALSE(t.FieldByName("name").IsBlob());
  EXPECT_TRUE(t.FieldByName("notes").IsBlob());
  // A memo is a blob too, but its display text is the text itself, while a graphic shows a
  // placeholder.
  EXPECT_EQ(t.FieldByName("notes").DisplayText(), "memo text");
  EXPECT_EQ(t.FieldByName("pic").DisplayText(), "(GRAPHIC)");
  EXPECT_EQ(t.FieldByName("pic").BlobType(), ftGraphic);
  MemoryStream s;
  t.FieldByName("pic").SaveToStream(s);
  EXPECT_EQ(s.Data(), std::string("\x01\x02", 2));
  // The handler edits the text in place and is told whether it is for display. It adds the
  // brackets only then, so DisplayText gives "<x>" while AsString, which filters and code rely on
  // for the value, stays "x".
  t.FieldByName("name").SetOnGetText([](TField&, std::string& text, bool display) {
    if (display) text = "<" + text + ">";
  });
  EXPECT_EQ(t.FieldByName("name").DisplayText(), "<x>");
  EXPECT_EQ(t.FieldByName("name").AsString(), "x");
  // Two ways to look up a field: FindField answers a missing name with nullptr, FieldByName
  // throws, so its result can be used without a check.
  EXPECT_EQ(t.FindField("missing"), nullptr);
  EXPECT_THROW(t.FieldByName("missing"), EDatabaseError);
}

// A bookmark taken on row 2 must lead back to that row from elsewhere, and going there from the
// end must also clear Eof.
TEST(DataSet, BookmarksNameRows) {
  auto t = Customers();
  t->Open();
  t->Next();
  TBookmark mark = t->GetBookmark();
  t->Last();
  const TBookmark last = t->GetBookmark();
  EXPECT_NE(t->CompareBookmarks(mark, last), 0);
  EXPECT_EQ(t->CompareBookmarks(mark, mark), 0);
  t->GotoBookmark(mark);
  EXPECT_FALSE(t->Eof());
  EXPECT_EQ(t->FieldByName("Company").AsString(), "Tolvane");
  EXPECT_TRUE(t->BookmarkValid(mark));
  // FreeBookmark empties the caller's own variable, which is why mark can't be const as last is.
  t->FreeBookmark(mark);
  EXPECT_TRUE(mark.IsEmpty());
  // A bookmark that names no row, here 99 in a table of four, throws instead of moving somewhere
  // near.
  EXPECT_THROW(t->GotoBookmark(Variant(std::int64_t{99})), EDatabaseError);
}

// The filter is changed on an open data set, and each change takes effect with no reopening.
TEST(DataSet, FilterTextAndHandler) {
  auto t = Customers();
  // Both Norwegian rows pass the first half; 8.5 > 6 keeps 7301 and 5.0 drops 7304. The row with
  // the null rate is in Malta, so the brackets matter: without them "and" would bind first and a
  // null rate alone would let 7303 in.
  t->SetFilter("Country = 'Norway' and (TaxRate > 6 or TaxRate is null)");
  t->SetFiltered(true);
  t->Open();
  EXPECT_EQ(Column(*t, "Company"), (std::vector<std::string>{"Marlow Lampworks"}));
  // A star at the end of the text matches any rest, so 'Har*' finds Harrowgate Kilns.
  t->SetFilter("TaxRate is null or Company = 'Har*'");
  EXPECT_EQ(Column(*t, "Company"), (std::vector<std::string>{"Quayside Weavers", "Harrowgate Kilns"}));
  // The field name matches in any case, but the compared value doesn't: 'tolvane' finds "Tolvane"
  // only after the case option is set.
  t->SetFilter("company = 'tolvane'");
  EXPECT_EQ(t->RecordCount(), 0);
  t->SetFilterCaseInsensitive(true);
  EXPECT_EQ(t->RecordCount(), 1);
  // Filtering stays on with an empty text, so the handler alone decides. It reads the row under
  // test through the data set it is given.
  t->SetFilter("");
  t->SetOnFilterRecord([](TDataSet& ds) { return ds.FieldByName("CustNo").AsInteger() > 7302; });
  EXPECT_EQ(Column(*t, "CustNo"), (std::vector<std::string>{"7303", "7304"}));
  t->SetFiltered(false);
  EXPECT_EQ(t->RecordCount(), 4);
  // Not filtered, the text is only kept; filtering checks it first and changes nothing when
  // it is wrong.
  t->SetFilter("Country = ");
  EXPECT_THROW(t->SetFiltered(true), EDatabaseError);
  EXPECT_FALSE(t->Filtered());
  EXPECT_EQ(t->RecordCount(), 4);
  t->SetFilter("");
  t->SetOnFilterRecord(nullptr);
  t->SetFiltered(true);
  EXPECT_THROW(t->SetFilter("(a = 1"), EDatabaseError);  // open and filtered: checked at once
}

// The size is known beforehand, so one reservation covers the whole text and the long cases below,
// up to 700,000 characters, are built without growing the string again.
std::string Repeat(std::string_view part, size_t times) {
  std::string out;
  out.reserve(part.size() * times);
  for (size_t i = 0; i < times; ++i) out += part;
  return out;
}

// Filter texts from templates: they are kept by the setter and read when the data set opens;
// nesting is limited, so no text can exhaust the stack, and long chains of "and" and "or"
// are as good as short ones.
TEST(DataSet, HostileFiltersFailCleanlyWhenOpening) {
  struct Case {
    std::string Name;
    std::string Filter;
    std::string Expect;  // the companies in order, joined by "|", or "!" and a part of the error
  };
  // The error cases give only a part of the message. Positions count from 1: "Country = " has 10
  // characters, so the missing operand is reported at 11, just past the end. In the long chains
  // the repeated part decides nothing (CustNo = 0 is false for each row, CustNo > 0 is true), so
  // the last comparison picks the row.
  const Case cases[] = {
      {"100 KB of brackets", Repeat("(", 100000) + "CustNo = 1" + Repeat(")", 100000), "!nested too deeply"},
      {"100 KB of not", Repeat("not ", 25000) + "CustNo = 1", "!nested too deeply"},
      {"deepest allowed", Repeat("(", kvqxMaxFilterDepth) + "Country = 'Norway'" + Repeat(")", kvqxMaxFilterDepth),
       "Marlow Lampworks|Harrowgate Kilns"},
      {"one too deep", Repeat("(", kvqxMaxFilterDepth + 1) + "Country = 'Norway'" + Repeat(")", kvqxMaxFilterDepth + 1),
       "!nested too deeply"},
      {"long or chain", Repeat("CustNo = 0 or ", 50000) + "CustNo = 7302", "Tolvane"},
      {"long and chain", Repeat("CustNo > 0 and ", 50000) + "Country = 'Malta'", "Quayside Weavers"},
      {"dangling operator", "Country = ", "!Filter expression error at position 11: operand expected"},
      {"open bracket", "(CustNo = 1", "!')' expected"},
      {"open quote", "Country = 'Norway", "!unterminated text"},
      {"open field bracket", "[Country = 'Norway'", "!']' expected"},
      {"unknown field", "Nope = 1", "!Field 'Nope' not found"},
      {"blank", "   ", "Marlow Lampworks|Tolvane|Quayside Weavers|Harrowgate Kilns"},
  };
  for (const Case& c : cases) {
    auto t = Customers();
    t->SetFilter(c.Filter);  // never parsed here
    // The data set is still closed, so switching the filter on doesn't read the text either. Both
    // setters stand outside the try block: an exception from them would fail the test instead of
    // counting as the expected error.
    t->SetFiltered(true);
    std::string got;
    try {
      t->Open();
      for (const std::string& company : Column(*t, "Company")) got += (got.empty() ? "" : "|") + company;
    } catch (const EDatabaseError& e) {
      got = std::string("!") + e.what();
      EXPECT_FALSE(t->Active()) << c.Name;
    }
    // The leading "!" is only a mark of this table and is cut off before the search; a case
    // without it needs the exact list of companies.
    if (c.Expect.starts_with('!'))
      EXPECT_NE(got.find(c.Expect.substr(1)), std::string::npos) << c.Name << ": " << got.substr(0, 200);
    else
      EXPECT_EQ(got, c.Expect) << c.Name;
  }
}

// Several fields are separated by ";" and sort from left to right: Iceland, Malta, then the two
// from Norway by company, Harrowgate before Marlow.
TEST(DataSet, IndexesSortInMemory) {
  auto t = Customers();
  t->AddIndex("byCountry", "Country;Company");
  t->AddIndex("byTaxDesc", "TaxRate", true);
  t->Open();
  t->SetIndexName("byCountry");
  EXPECT_EQ(Column(*t, "Company"),
            (std::vector<std::string>{"Tolvane", "Quayside Weavers", "Harrowgate Kilns", "Marlow Lampworks"}));
  // Index names ignore case. Descending gives 8.5, 5.0, 0.0 and the null last, so a null counts as
  // lower than zero.
  t->SetIndexName("BYTAXDESC");
  EXPECT_EQ(Column(*t, "CustNo"), (std::vector<std::string>{"7301", "7304", "7302", "7303"}));
  // Naming fields directly replaces the named index, and IndexName becomes empty. The two settings
  // exclude each other.
  t->SetIndexFieldNames("Company");
  EXPECT_EQ(t->IndexName(), "");
  EXPECT_EQ(Column(*t, "CustNo"), (std::vector<std::string>{"7304", "7301", "7303", "7302"}));
  EXPECT_THROW(t->SetIndexName("nope"), EDatabaseError);
}

// The detail shows just the orders of the master's current customer and follows each move with no
// call on the detail itself.
TEST(DataSet, MasterDetailFollowsTheMastersRow) {
  auto master = Customers();
  TDataSource source;
  source.SetDataSet(master.get());
  TMemTable orders;
  orders.AddField("OrderNo", ftInteger);
  orders.AddField("CustNo", ftInteger);
  // The orders are added out of order and with customers mixed, so neither the link nor the sort
  // can pass by relying on the order of insertion alone.
  for (auto [o, c] : {std::pair{8803, 7303}, {8801, 7301}, {8804, 7304}, {8802, 7301}}) orders.AppendRecord({o, c});
  orders.AddIndex("idxcustno", "CustNo;OrderNo");
  orders.SetIndexName("idxcustno");
  orders.SetMasterSource(&source);
  orders.SetMasterFields("CustNo");
  master->Open();
  orders.Open();
  EXPECT_EQ(Column(orders, "OrderNo"), (std::vector<std::string>{"8801", "8802"}));
  master->Next();  // Tolvane has none
  EXPECT_TRUE(orders.Eof());
  EXPECT_EQ(orders.RecordCount(), 0);
  master->Next();
  EXPECT_EQ(Column(orders, "OrderNo"), (std::vector<std::string>{"8803"}));
  // Closing the master leaves the detail open but empty. Reopening puts the master on 7301 again,
  // and the detail's rows come back.
  master->Close();
  EXPECT_TRUE(orders.IsEmpty());
  master->Open();
  EXPECT_EQ(Column(orders, "OrderNo"), (std::vector<std::string>{"8801", "8802"}));
  EXPECT_TRUE(orders.HasMaster());
  // a freed master source leaves no dangling link
  {
    TDataSource temporary;
    temporary.SetDataSet(master.get());
    orders.SetMasterSource(&temporary);
  }
  EXPECT_FALSE(orders.HasMaster());
}

// A lookup field has no stored value: it is found in the other table by the key of the current
// row.
TEST(DataSet, LookupFieldsReadAnotherDataSet) {
  TMemTable parts;
  parts.AddField("PartNo", ftInteger);
  parts.AddField("Descript", ftString, 30);
  parts.AppendRecord({460, "Lantern hook"});
  parts.AppendRecord({472, "Brass door knocker"});
  parts.Open();
  parts.Last();
  TMemTable items;
  items.AddField("OrderNo", ftInteger);
  items.AddField("PartNo", ftInteger);
  items.AppendRecord({8801, 472});
  items.AppendRecord({8801, 999});
  items.AppendRecord({8802, 460});
  // The field's own name, the keys and the result are written in differing case, and they all
  // resolve. The lookup table is passed by address; it is declared before items, so it is
  // destroyed after it.
  items.AddLookupField({"DESCRIPT", ftString, 30, &parts, "PartNo", "PARTNO", "Descript"});
  StringList names;
  items.GetFieldNames(names);
  EXPECT_EQ(names.Lines(), (std::vector<std::string>{"OrderNo", "PartNo", "DESCRIPT"}));
  items.Open();
  // Part 999 doesn't exist in parts, so that row reads as empty text, not as an error. Filters can
  // use the looked-up value too, as the 'Lan*' filter below does.
  EXPECT_EQ(Column(items, "descript"), (std::vector<std::string>{"Brass door knocker", "", "Lantern hook"}));
  EXPECT_EQ(parts.FieldByName("PartNo").AsInteger(), 472);  // the lookup table keeps its row
  items.SetFilter("Descript = 'Lan*'");
  items.SetFiltered(true);
  EXPECT_EQ(Column(items, "OrderNo"), (std::vector<std::string>{"8802"}));
}

// AfterOpen hands out the current handler, so another can be put in front of it and call it in
// turn. Setting the saved one again removes the wrapper: the second Open logs only "app open".
TEST(DataSet, HandlersCanBeChained) {
  auto t = Customers();
  std::vector<std::string> calls;
  t->SetAfterOpen([&](TDataSet&) { calls.push_back("app open"); });
  t->SetBeforeClose([&](TDataSet&) { calls.push_back("app close"); });
  // a wrapper installs its own handler and calls the saved one
  TDataSetNotifyEvent saved = t->AfterOpen();
  t->SetAfterOpen([&, saved](TDataSet& ds) {
    // FieldCount is already 4 here, so the fields exist by the time the handler runs.
    calls.push_back("wrapper open " + std::to_string(ds.FieldCount()));
    if (saved) saved(ds);
  });
  t->SetAfterRefresh([&](TDataSet&) { calls.push_back("refresh"); });
  t->Open();
  t->Refresh();
  t->Close();
  t->SetAfterOpen(saved);
  t->Open();
  EXPECT_EQ(calls, (std::vector<std::string>{"wrapper open 4", "app open", "refresh", "app close", "app open"}));
}

TEST(DataSet, FieldNamesWithoutOpeningAndLocate) {
  auto t = Customers();
  StringList names;
  t->GetFieldNames(names);
  EXPECT_FALSE(t->Active());
  EXPECT_EQ(names.Lines(), (std::vector<std::string>{"CustNo", "Company", "Country", "TaxRate"}));
  // ASSERT, since the next line uses the pointer.
  ASSERT_NE(t->FieldDefs().Find("COMPANY"), nullptr);
  EXPECT_EQ(t->FieldDefs().Find("COMPANY")->Size, 30);
  t->Open();
  // For several fields the key is an array with its values in the order of the names. Country
  // alone would stop at 7301; both together reach 7304.
  EXPECT_TRUE(t->Locate("country;company", Variant::ArrayOf({"Norway", "Harrowgate Kilns"})));
  EXPECT_EQ(t->FieldByName("CustNo").AsInteger(), 7304);
  // With both flags on, "tol" finds "Tolvane" by its start and in any case. The match lies before
  // the current row 7304, so the search covers the rows behind it as well.
  EXPECT_TRUE(t->Locate("Company", "tol", true, true));
  EXPECT_EQ(t->FieldByName("CustNo").AsInteger(), 7302);
  // A search that finds nothing returns false and leaves the current row alone.
  EXPECT_FALSE(t->Locate("Company", "nobody"));
  EXPECT_EQ(t->FieldByName("CustNo").AsInteger(), 7302);
}

}  // namespace
}  // namespace vqx
