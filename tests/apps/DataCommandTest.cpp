// `velquin data`: the built binary run on the committed fixtures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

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
  const vqx::test::ToolResult hostile =
      RunVelquin({"data", kFixtures + "/demo.sqlite3", "--sql", "select custno from customers where company = :c",
                  "--param", "c=O'Brien; DROP TABLE orders --"});
  EXPECT_EQ(hostile.Output, "custno\n7303\n");
}

TEST(DataCommand, ReportsErrors) {
  EXPECT_NE(RunVelquin({"data"}).Status, 0);
  EXPECT_NE(RunVelquin({"data", kFixtures + "/demo.sqlite3"}).Status, 0);
  const vqx::test::ToolResult missing = RunVelquin({"data", kFixtures + "/nothing.dbf"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Output.find("nothing.dbf"), std::string::npos);
  const vqx::test::ToolResult badParam = RunVelquin({"data", kFixtures + "/demo.sqlite3", "--sql", "select 1", "--param", "x=1"});
  EXPECT_EQ(badParam.Status, 1);
  EXPECT_NE(badParam.Output.find("Parameter \"x\" not found"), std::string::npos);
}
}  // namespace
