/*
 * Checks that C++ objects can serve as report rows through TvqxUserRows. One group of checks reads
 * the data set directly and compares field types and values; the others bind it to a report and
 * compare the printed page. All of them share the same two orders and the same column setup, so
 * the expected numbers agree throughout. For a report, the data set needs its user name, rows and
 * columns and must be bound before the report is prepared, because the template's expressions look
 * it up as Orders.
 */
#include <chrono>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "base/vqxDateTime.h"
#include "report/data/vqxUserRows.h"
#include "tests/engine/EngineFixture.h"

namespace vqx::test {
namespace {

using namespace std::chrono;

// The values are explicit because the "via" column is numeric and the test expects 2 for Web and 1
// for Shop.
enum class Channel { Shop = 1, Web = 2 };

struct Order {
  std::string Customer;
  double Amount = 0;
  int Qty = 0;
  bool Paid = false;
  year_month_day Due;
  // An empty optional becomes a Null value, while the column stays numeric.
  std::optional<int> Discount;
  Channel Via = Channel::Shop;
  std::string Label() const { return Customer + " #" + std::to_string(Qty); }
};

// Ann has a discount and Bob has none, so both the filled and the Null case are covered. The
// amounts add up to 92.75, and Ann's gross is 12.5 * 3 = 37.5.
std::vector<Order> Orders() {
  return {{"Ann", 12.5, 3, true, 2026y / 1 / 31, 5, Channel::Web},
          {"Bob", 80.25, 1, false, 2026y / 2 / 1, std::nullopt, Channel::Shop}};
}

// Columns from data members, a member function and a lambda.
void OrderColumns(TvqxUserRows<Order>& data) {
  // The order of these calls is the order of the field names in Fields().
  data.Column("customer", &Order::Customer)
      .Column("amount", &Order::Amount)
      .Column("qty", &Order::Qty)
      .Column("paid", &Order::Paid)
      .Column("due", &Order::Due)
      .Column("discount", &Order::Discount)
      .Column("via", &Order::Via)
      .Column("label", &Order::Label)
      .Column("gross", [](const Order& o) { return o.Amount * o.Qty; });
}

TEST(UserRows, ColumnsAreTypedFromTheirCppTypes) {
  const std::vector<Order> orders = Orders();
  TvqxUserRows<Order> data(nullptr);
  data.SetRows(orders);
  OrderColumns(data);
  // Date-times count in days, so 18 hours become the fraction 18 / 24 = 0.75. In the next column a
  // null char pointer gives Null in a string field.
  data.Column("at", [](const Order&) { return sys_days(2026y / 1 / 31) + 18h; })
      .Column("note", [](const Order& o) { return o.Paid ? "settled" : nullptr; });
  EXPECT_EQ(data.Fields().Text(), "customer\r\namount\r\nqty\r\npaid\r\ndue\r\ndiscount\r\nvia\r\nlabel\r\ngross\r\nat\r\nnote\r\n");
  data.First();
  EXPECT_EQ(data.RecordCount(), 2);
  const struct {
    const char* Field;
    TvqxFieldType Type;
    Variant First, Second;  // the two rows' values
  } columns[] = {
      {"customer", fftString, Variant("Ann"), Variant("Bob")},
      {"amount", fftNumeric, Variant(12.5), Variant(80.25)},
      {"qty", fftNumeric, Variant(3), Variant(1)},
      {"paid", fftBoolean, Variant(true), Variant(false)},
      {"due", fftDateTime, Variant::FromDateTime(EncodeDate(2026, 1, 31)), Variant::FromDateTime(EncodeDate(2026, 2, 1))},
      {"discount", fftNumeric, Variant(5), Variant::Null()},
      {"via", fftNumeric, Variant(2), Variant(1)},
      {"label", fftString, Variant("Ann #3"), Variant("Bob #1")},
      {"gross", fftNumeric, Variant(37.5), Variant(80.25)},
      {"at", fftDateTime, Variant::FromDateTime(EncodeDate(2026, 1, 31) + 0.75),
       Variant::FromDateTime(EncodeDate(2026, 1, 31) + 0.75)},
      {"note", fftString, Variant("settled"), Variant::Null()},
  };
  for (int row = 0; row < 2; ++row) {
    for (const auto& c : columns) {
      SCOPED_TRACE(std::string(c.Field) + " of row " + std::to_string(row));
      // The type is checked on both rows, so it must hold even on Bob's, where discount and note
      // are Null.
      EXPECT_EQ(data.GetFieldType(c.Field), c.Type);
      const Variant& expected = row == 0 ? c.First : c.Second;
      const Variant value = data.GetValue(c.Field);
      // The kind is compared as well as the text, since the number 3 and the string "3" read the
      // same as text.
      EXPECT_EQ(value.Kind(), expected.Kind());
      EXPECT_EQ(value.ToString(), expected.ToString());
    }
    data.Next();
  }
  EXPECT_TRUE(data.Eof());
}

class UserRowsReport : public EngineReport {
protected:
  // One line per row and the total of the amounts. A null number prints as 0 (the report's
  // ConvertNulls).
  void Layout(TvqxDataSet* data) {
    Memo(Band<TvqxMasterData>("Rows", 0, 20, data), "Line",
         "[Orders.\"label\"] [Orders.\"amount\"] [IIF(<Orders.\"paid\">, 'paid', 'open')] "
         "[FormatDateTime('yyyy-mm-dd', <Orders.\"due\">)] [Orders.\"discount\"]",
         0, 600);
    // The second argument of SUM is the name of the data band whose rows are added up, so it must
    // match the "Rows" given to that band.
    Memo(Band<TvqxReportSummary>("Summary", 40, 20), "Total", "total [SUM(<Orders.\"amount\">, Rows)]");
  }
};

TEST_F(UserRowsReport, AVectorOfStructsFeedsADataBand) {
  std::vector<Order> orders = Orders();
  TvqxUserRows<Order> data(nullptr);
  data.SetUserName("Orders");
  // The vector must outlive the data set's use, since the second run below sees an order added
  // after this call.
  data.SetRows(orders);
  OrderColumns(data);
  report.BindDataSet(data);
  Layout(&data);
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Pages(), std::vector<std::string>{"Ann #3 12.5 paid 2026-01-31 5\nBob #1 80.25 open 2026-02-01 0\ntotal 92.75"});

  // The rows are read again as the next run starts.
  orders.push_back({"Cid", 7.25, 2, true, 2026y / 3 / 1, 0, Channel::Web});
  ASSERT_TRUE(Prepare()) << Errors();
  // Three orders and the total make four lines, which puts the new order at index 2.
  EXPECT_EQ(Lines(Pages().at(0)).size(), 4u);
  EXPECT_EQ(Lines(Pages().at(0))[2], "Cid #2 7.25 paid 2026-03-01 0");
}

TEST_F(UserRowsReport, AnyRangeOrACallbackGivesTheRows) {
  const std::vector<Order> source = Orders();
  const std::list<Order> list(source.begin(), source.end());
  TvqxUserRows<Order> fromList(nullptr);
  fromList.SetUserName("Orders");
  fromList.SetRows(list);
  OrderColumns(fromList);

  // Each row is made once, when the report reaches it.
  std::vector<std::int32_t> made;
  TvqxUserRows<Order> fromCallback(nullptr);
  fromCallback.SetUserName("Orders");
  // The first callback gives the row count and the second makes the row for a zero-based index.
  fromCallback.SetRows([&] { return static_cast<std::int32_t>(source.size()); },
                       [&](std::int32_t n) {
                         made.push_back(n);
                         return source.at(static_cast<size_t>(n));
                       });
  OrderColumns(fromCallback);

  for (TvqxUserRows<Order>* data : {&fromList, &fromCallback}) {
    report.BindDataSet(*data);
    // The page is rebuilt for each source because Layout adds bands and memos with the same names
    // again.
    delete page;
    page = new TvqxReportPage(&report);
    page->SetName("Page1");
    page->SetDefaults();
    Layout(data);
    ASSERT_TRUE(Prepare()) << Errors();
    EXPECT_EQ(Pages(), std::vector<std::string>{"Ann #3 12.5 paid 2026-01-31 5\nBob #1 80.25 open 2026-02-01 0\ntotal 92.75"});
  }
  // Several columns and the total use each row, yet each index appears once. The list also shows
  // that the second run really read from the callback, as both sources print the same text.
  EXPECT_EQ(made, (std::vector<std::int32_t>{0, 1}));
}

}  // namespace
}  // namespace vqx::test
