// `velquin data`: the built binary run on the committed fixtures.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

#ifdef VQX_VELQUIN
struct Result {
  int Status;
  std::string Out;
};

// Single quotes make the shell pass the text through unchanged. A quote inside has to close the
// string, add an escaped quote and open it again, so O'Brien becomes 'O'\''Brien'.
std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Result RunVelquin(const std::vector<std::string>& args) {
  std::string command = Quote(VQX_VELQUIN);
  for (const std::string& a : args) command += " " + Quote(a);
  // popen reads only standard output, so standard error is joined to it; the error tests look for
  // their messages in Out.
  command += " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  // A Status of -1 means that no exit code exists: the pipe could not be opened, or the command
  // did not exit normally.
  Result r{-1, {}};
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.Out.append(buf.data(), n);
  // The output has been read to its end by now, so the child cannot block on a full pipe while
  // pclose waits for it. The result is a wait status and needs the macros below to give the exit
  // code.
  const int status = ::pclose(pipe);
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

const std::string kFixtures = VQX_DB_FIXTURES;

TEST(DataCommand, PrintsADBFTable) {
  const Result r = RunVelquin({"data", kFixtures + "/ogr.dbf"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out,
            "id\tname\tamount\tday\n"
            "1\tAlpha\t1.5\t2021-03-04\n"
            "2\tBeta, with comma\t-20.25\t2022-12-31\n"
            "3\tÜnïcödé\t0\t\n");
}

TEST(DataCommand, PrintsAnSQLiteQueryWithBoundParameters) {
  const Result r =
      RunVelquin({"data", kFixtures + "/demo.sqlite3", "--sql",
                  "select orderno, saledate, amount from orders where custno = :cust and saledate > :d order by 1",
                  "--param", "cust=1221", "--param", "d=1994-05-15"});
  EXPECT_EQ(r.Status, 0) << r.Out;
  EXPECT_EQ(r.Out, "orderno\tsaledate\tamount\n1002\t1994-06-01 00:00:00\t99.99\n");
  // The value holds a quote and a second statement, yet it is compared as one text and finds the
  // customer with that name.
  const Result hostile =
      RunVelquin({"data", kFixtures + "/demo.sqlite3", "--sql", "select custno from customers where company = :c",
                  "--param", "c=O'Brien; DROP TABLE orders --"});
  EXPECT_EQ(hostile.Out, "custno\n1351\n");
}

TEST(DataCommand, ReportsErrors) {
  EXPECT_NE(RunVelquin({"data"}).Status, 0);
  // A database without --sql is an error as well, since nothing says what to print.
  EXPECT_NE(RunVelquin({"data", kFixtures + "/demo.sqlite3"}).Status, 0);
  const Result missing = RunVelquin({"data", kFixtures + "/nothing.dbf"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Out.find("nothing.dbf"), std::string::npos);
  const Result badParam = RunVelquin({"data", kFixtures + "/demo.sqlite3", "--sql", "select 1", "--param", "x=1"});
  EXPECT_EQ(badParam.Status, 1);
  EXPECT_NE(badParam.Out.find("Parameter \"x\" not found"), std::string::npos);
}
#endif

}  // namespace
