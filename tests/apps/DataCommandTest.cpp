// `velquin data`: the built binary run on the committed fixtures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

// Checks the text velquin data prints: a header line of field names, then a line per row, with
// tabs between the cells. Each test passes an argument list through RunVelquin and gets back the
// exit status and the output. Successful dumps are compared whole, so a change in number format,
// escaping or row order fails, while the error cases look only at the status and a piece of the
// message.
vqx::test::ToolResult RunVelquin(const std::vector<std::string>& args) { return vqx::test::RunTool(VELQUIN, args); }

const std::string kFixtures = VQX_DB_FIXTURES;

TEST(DataCommand, PrintsADBFTable) {
  const vqx::test::ToolResult r = RunVelquin({"data", kFixtures + "/ogr.dbf"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Output,
            "id\tname\tamount\tday\n"
            "1\tAlpha\t1.5\t2021-03-04\n"
            "2\tBeta, with comma\t-20.25\t2022-12-31\n"
            "3\tÜnïcödé\t0\t\n");
}

TEST(DataCommand, PrintsAnSQLiteQueryWithBoundParameters) {
  const vqx::test::ToolResult r =
      RunVelquin({"data", kFixtures + "/demo.sqlite3", "--sql",
                  "select orderno, saledate, amount from orders where custno = :cust and saledate > :d order by 1",
                  "--param", "cust=7301", "--param", "d=2011-05-15"});
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(r.Output, "orderno\tsaledate\tamount\n8802\t2011-06-01 00:00:00\t99.99\n");
  // The value is bound and not pasted into the SQL, so its quote, semicolon and dashes are plain
  // characters of one company name, and the row of customer 7303 matches it.
  const vqx::test::ToolResult hostile =
      RunVelquin({"data", kFixtures + "/demo.sqlite3", "--sql", "select custno from customers where company = :c",
                  "--param", "c=O'Brien; DROP TABLE orders --"});
  EXPECT_EQ(hostile.Output, "custno\n7303\n");
}

// Every kind of cell as the dump writes it: integers, 64-bit integers, reals (an integral one
// without its fraction), text with the escaped characters, nulls, a blob by its size.
TEST(DataCommand, PrintsEachKindOfSQLiteValue) {
  const vqx::test::ToolResult r = RunVelquin(
      {"data", kFixtures + "/demo.sqlite3", "--sql",
       "select 1 as i, 123456789012 as big, 2.5 as r, 'a' || char(9) || 'b' || char(10) || 'c' || char(13) || "
       "'\\d' as t, null as n, x'010203' as b "
       "union all select -7, -5, 10.0, 'plain text longer than sixteen bytes', 'x', x'' "
       "union all select 0, 0, -0.125, '', null, null "
       "union all select 2147483647, -9223372036854775808, 1e20, 'Ünïcödé', 3, x'00'"});
  EXPECT_EQ(r.Status, 0) << r.Output;
  // A null and an empty text both print as an empty cell, but an empty blob still prints its size,
  // so x'' and null differ in the last column.
  EXPECT_EQ(r.Output,
            "i\tbig\tr\tt\tn\tb\n"
            "1\t123456789012\t2.5\ta\\tb\\nc\\r\\\\d\t\t(BLOB 3 bytes)\n"
            "-7\t-5\t10\tplain text longer than sixteen bytes\tx\t(BLOB 0 bytes)\n"
            "0\t0\t-0.125\t\t\t\n"
            "2147483647\t-9223372036854775808\t1E20\tÜnïcödé\t3\t(BLOB 1 bytes)\n");
}

// Many rows come out whole and in order, however the output is written in pieces.
TEST(DataCommand, PrintsManyRowsInOrder) {
  const vqx::test::ToolResult r = RunVelquin(
      {"data", kFixtures + "/demo.sqlite3", "--sql",
       "with recursive c(x) as (select 1 union all select x + 1 from c where x < 30000) "
       "select x, x * 0.5 as half, 'row ' || x as label from c"});
  EXPECT_EQ(r.Status, 0);
  std::string expected = "x\thalf\tlabel\n";
  // Integer division gives the whole part and odd numbers add the half: 3 becomes "1.5", 4 becomes
  // "2" with no fraction.
  for (int x = 1; x <= 30000; ++x)
    expected += std::to_string(x) + "\t" + std::to_string(x / 2) + (x % 2 ? ".5" : "") + "\trow " +
                std::to_string(x) + "\n";
  EXPECT_EQ(r.Output.size(), expected.size());
  // EXPECT_TRUE on the comparison keeps a failure from printing both texts, which run to hundreds
  // of kilobytes; the size check above gives the first hint.
  EXPECT_TRUE(r.Output == expected);
}

TEST(DataCommand, ReportsErrors) {
  EXPECT_NE(RunVelquin({"data"}).Status, 0);
  EXPECT_NE(RunVelquin({"data", kFixtures + "/demo.sqlite3"}).Status, 0);
  const vqx::test::ToolResult missing = RunVelquin({"data", kFixtures + "/nothing.dbf"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Output.find("nothing.dbf"), std::string::npos);
  // The query has no :x, so a parameter that matches nothing is an error and is not ignored.
  const vqx::test::ToolResult badParam = RunVelquin({"data", kFixtures + "/demo.sqlite3", "--sql", "select 1", "--param", "x=1"});
  EXPECT_EQ(badParam.Status, 1);
  EXPECT_NE(badParam.Output.find("Parameter \"x\" not found"), std::string::npos);
}
}  // namespace
