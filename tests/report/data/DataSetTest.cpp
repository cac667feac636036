// The report data set's own behaviour (ranges, naming, events, the global list) and the
// application-fed data set.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/vqxError.h"
#include "base/vqxStringList.h"
#include "report/data/vqxDBSet.h"
#include "report/data/vqxUserDataSet.h"

namespace vqx {
namespace {

// The RecNo of every row a band would print, capped so a fault cannot loop forever.
std::vector<int> Walk(TvqxDataSet& ds) {
  // RecNo is taken before Next, so the step that runs into the end adds nothing: a count of three
  // gives 0, 1, 2.
  std::vector<int> rows;
  ds.First();
  while (!ds.Eof() && rows.size() < 20) {
    rows.push_back(ds.RecNo());
    ds.Next();
  }
  return rows;
}

// One range count with the rows it should yield. RecNoAfter is the RecNo once the walk is over: it
// stays on the last row instead of moving one past it, and is 0 when there were no rows.
struct CountCase {
  int Count;
  std::vector<int> Rows;
  int RecNoAfter;
};

// With a count of 3 the walk calls Next three times: from 0 to 1, from 1 to 2, and a third time
// that only sets Eof and leaves RecNo at 2. OnNext therefore fires twice. Counts of 0 and -2 are
// at the end right after First, so no Next is made and the expected number is held at 0.
TEST(ReportDataSet, CountRangeIsARowCounter) {
  const CountCase cases[] = {
      {3, {0, 1, 2}, 2},
      {1, {0}, 0},
      {0, {}, 0},
      {-2, {}, 0},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.Count);
    TvqxDataSet ds(nullptr);
    ds.SetRangeEnd(reCount);
    ds.SetRangeEndCount(c.Count);
    int nexts = 0;
    ds.Handlers().OnNext = [&](TvqxDataSet&) { ++nexts; };
    EXPECT_EQ(Walk(ds), c.Rows);
    EXPECT_EQ(ds.RecNo(), c.RecNoAfter);
    // The step past the end does not reach the application.
    EXPECT_EQ(nexts, std::max(0, c.Count - 1));
    EXPECT_TRUE(ds.Eof());
  }
}

TEST(ReportDataSet, RecordCountOnlyForACountFromTheFirstRow) {
  struct Case {
    TvqxRangeBegin Begin;
    TvqxRangeEnd End;
    int Expected;
  };
  // RangeEndCount is 5 in every case, so the zeros come from the kind of range and not from a
  // missing count.
  for (const Case& c : {Case{rbFirst, reCount, 5}, Case{rbCurrent, reCount, 0}, Case{rbFirst, reLast, 0},
                        Case{rbFirst, reCurrent, 0}}) {
    TvqxDataSet ds(nullptr);
    ds.SetRangeBegin(c.Begin);
    ds.SetRangeEnd(c.End);
    ds.SetRangeEndCount(5);
    EXPECT_EQ(ds.RecordCount(), c.Expected);
  }
}

// RecNo goes 0, 1, 0 through First, Next and Prior. No OnNext handler is set, so the log holds
// just the other two calls.
TEST(ReportDataSet, PriorStepsBackAndCheckEofDecides) {
  TvqxDataSet ds(nullptr);
  ds.SetRangeEnd(reCount);
  ds.SetRangeEndCount(3);
  std::vector<std::string> calls;
  ds.Handlers().OnFirst = [&](TvqxDataSet&) { calls.push_back("first"); };
  ds.Handlers().OnPrior = [&](TvqxDataSet&) { calls.push_back("prior"); };
  ds.First();
  ds.Next();
  ds.Prior();
  EXPECT_EQ(ds.RecNo(), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "prior"}));
  // The handler receives the end state worked out so far and may change it. Or-ing keeps the count
  // of three in force while adding an earlier end: RecNo 1 already counts as the end, which leaves
  // row 0 alone.
  ds.Handlers().OnCheckEOF = [](TvqxDataSet& d, bool& eof) { eof = eof || d.RecNo() >= 1; };
  EXPECT_EQ(Walk(ds), (std::vector<int>{0}));
  // Without a count, only the handler ends the rows.
  ds.SetRangeEnd(reLast);
  EXPECT_EQ(Walk(ds), (std::vector<int>{0}));
}

// The first SetName also fills the user name; later renames leave it as it is, whether it came
// from the name or was set by hand.
TEST(ReportDataSet, UserNameTakesTheFirstNameAndRefusesBlanks) {
  TvqxDataSet ds(nullptr);
  ds.SetName("Customers");
  EXPECT_EQ(ds.UserName(), "Customers");
  ds.SetName("Clients");  // expressions still say Customers
  EXPECT_EQ(ds.UserName(), "Customers");
  ds.SetUserName("Our customers");
  ds.SetName("Other");
  EXPECT_EQ(ds.UserName(), "Our customers");
  for (const char* blank : {"", "   "}) {
    try {
      // The refusal has to come before anything is stored, as the check after the loop expects the
      // earlier user name to have survived both attempts.
      ds.SetUserName(blank);
      ADD_FAILURE() << "accepted a blank user name";
    } catch (const EVqxError& e) {
      EXPECT_STREQ(e.what(), "Invalid property value");
    }
  }
  EXPECT_EQ(ds.UserName(), "Our customers");
}

// A data set with no source behind it answers each question with a fixed default instead of
// failing, even for a field that does not exist.
TEST(ReportDataSet, BaseAnswersNoData) {
  TvqxDataSet ds(nullptr);
  EXPECT_TRUE(ds.GetValue("x").IsNull());
  EXPECT_EQ(ds.GetDisplayText("x"), "");
  EXPECT_EQ(ds.GetDisplayWidth("x"), 10);
  EXPECT_EQ(ds.GetFieldType("x"), fftNumeric);
  // The list starts with an entry so that the check proves GetFieldList clears it, and does not
  // merely add nothing.
  StringList list{"stale"};
  ds.GetFieldList(list);
  EXPECT_TRUE(list.Empty());
  EXPECT_FALSE(ds.HasField("x"));
}

TEST(ReportDataSet, GlobalListHoldsEnabledNamedDataSetsWhileTheyLive) {
  // Looks for an entry that carries both this pointer and its user name. The pointer is compared
  // first, so the name is read only on a match.
  auto has = [](TvqxDataSet* ds) {
    std::vector<TvqxDataSetEntry> list;
    vqxGetDataSetList(list);
    return std::any_of(list.begin(), list.end(), [&](const TvqxDataSetEntry& e) {
      return e.second == ds && e.first == ds->UserName();
    });
  };
  auto named = std::make_unique<TvqxDataSet>(nullptr);
  named->SetName("GlobalNamed");
  TvqxDataSet unnamed(nullptr);
  EXPECT_TRUE(has(named.get()));
  EXPECT_FALSE(has(&unnamed));
  named->SetEnabled(false);
  EXPECT_FALSE(has(named.get()));
  // Items holds the living data sets without the filter on name and Enabled, so the unnamed one is
  // found here although vqxGetDataSetList left it out.
  const auto all = TvqxGlobalDataSetList::Instance().Items();
  EXPECT_NE(std::find(all.begin(), all.end(), &unnamed), all.end());
  // The raw pointer is kept for comparison only; after the reset it must not be dereferenced.
  TvqxDataSet* gone = named.get();
  named.reset();
  const auto after = TvqxGlobalDataSetList::Instance().Items();
  EXPECT_EQ(std::find(after.begin(), after.end(), gone), after.end());
}

TEST(ReportDataSet, PublishedDefaults) {
  const ClassInfo& cls = TvqxUserDataSet::StaticClass();
  for (const char* name : {"Enabled", "RangeBegin", "RangeEnd", "RangeEndCount", "UserName", "OnCheckEOF", "OnFirst",
                           "OnNext", "OnPrior", "Fields", "OnGetValue", "OnNewGetValue", "OnGetBlobValue",
                           "OnIsBlobField"})
    EXPECT_NE(cls.FindProperty(name), nullptr) << name;
  // Only database-bound data sets publish these.
  for (const char* name : {"CloseDataSource", "FieldAliases", "OpenDataSource", "OnOpen", "OnClose"})
    EXPECT_EQ(cls.FindProperty(name), nullptr) << name;
  EXPECT_EQ(cls.FindProperty("Enabled")->Default, Variant(true));
  // An enum property keeps its default as a 32-bit integer, hence the cast before the comparison.
  EXPECT_EQ(cls.FindProperty("RangeEnd")->Default, Variant(static_cast<std::int32_t>(reLast)));
}

// Without handlers even a listed field is Null. OnGetValue then fills the value from the field
// name, and OnNewGetValue receives that result and may change it: Name becomes "Name!" and then
// "Name!?".
TEST(UserDataSet, ValuesComeFromBothEventsInOrder) {
  TvqxUserDataSet ds(nullptr);
  ds.Fields().SetText("Name\nAmount");
  EXPECT_EQ(ds.FieldsCount(), 2);
  EXPECT_TRUE(ds.HasField("Amount"));
  EXPECT_FALSE(ds.HasField("amount"));  // exact search
  EXPECT_TRUE(ds.GetValue("Name").IsNull());
  ds.UserHandlers().OnGetValue = [](const std::string& field, Variant& v) { v = Variant(field + "!"); };
  EXPECT_EQ(ds.GetDisplayText("Name"), "Name!");
  ds.UserHandlers().OnNewGetValue = [](TvqxUserDataSet&, const std::string&, Variant& v) {
    v = Variant(v.ToString() + "?");
  };
  EXPECT_EQ(ds.GetValue("Name"), Variant("Name!?"));
  EXPECT_FALSE(ds.IsBlobField("Name"));
  ds.UserHandlers().OnIsBlobField = [](TvqxUserDataSet&, const std::string& f) { return f == "Amount"; };
  EXPECT_TRUE(ds.IsBlobField("Amount"));
}

// The application keeps the cursor in `at`, and the data set only passes on the moves. The end
// check must come before each read, because OnGetValue indexes `rows` without a check of its own.
TEST(UserDataSet, RowsComeFromTheApplication) {
  const std::vector<std::string> rows{"a", "b", "c"};
  size_t at = 0;
  TvqxUserDataSet ds(nullptr);
  ds.Fields().Add("Letter");
  ds.Handlers().OnFirst = [&](TvqxDataSet&) { at = 0; };
  ds.Handlers().OnNext = [&](TvqxDataSet&) { ++at; };
  ds.Handlers().OnCheckEOF = [&](TvqxDataSet&, bool& eof) { eof = at >= rows.size(); };
  ds.UserHandlers().OnGetValue = [&](const std::string&, Variant& v) { v = Variant(rows[at]); };
  std::string seen;
  ds.First();
  while (!ds.Eof()) {
    seen += ds.GetDisplayText("Letter");
    ds.Next();
  }
  EXPECT_EQ(seen, "abc");
  // No count limits this range, so the third Next does reach the application and is counted: RecNo
  // ends at 3, one past the last row, where a counted range would have stayed at 2.
  EXPECT_EQ(ds.RecNo(), 3);
}

}  // namespace
}  // namespace vqx
