// The command-line tool as users run it: output and exit status of whole runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/vqxStream.h"
#include "tests/support/ToolRunner.h"

namespace {

// velquin with `args` split at blanks (no argument here holds one).
vqx::test::ToolResult Velquin(const std::string& args) {
  std::vector<std::string> list;
  for (size_t start = 0; start < args.size();) {
    // For the last word find gives npos, which min turns into the length, so start then passes the
    // end and the loop stops: "info a.vq3" is cut at 4 and at 10, and start goes 0, 5, 11.
    const size_t blank = std::min(args.find(' ', start), args.size());
    // Two blanks in a row add no word, so an empty argument cannot be passed this way.
    if (blank > start) list.push_back(args.substr(start, blank - start));
    start = blank + 1;
  }
  return vqx::test::RunTool(VELQUIN, list);
}

// The path ends up in the string that Velquin splits, so the fixture folder's own path must hold
// no blank either.
std::string Data(const char* name) { return std::string(VQX_REPORT_FIXTURES) + "/" + name; }

// gtest builds a new object of this class for each test, so each has a TempFolder of its own, and
// p.vq3, which two of the tests write, is not shared between them.
class VelquinTemplates : public ::testing::Test {
protected:
  std::string Path(const char* name) const { return folder.File(name); }
  vqx::test::TempFolder folder;
};

TEST_F(VelquinTemplates, InfoPrintsTheTreeWithTheDataPageInFront) {
  const vqx::test::ToolResult r = Velquin("info " + Data("simple.vq3"));
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(r.Output.find("author: Velquin tests"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("data sets: Customers"), std::string::npos) << r.Output;
  // The leading blanks belong to the text looked for, since the indent shows the depth: two for
  // the page, two more for what lies on a page. The data set's line is matched only up to its
  // position, which leaves its size open.
  const size_t dataPage = r.Output.find("  TvqxDataPage Data (0, 0, 1000 x 1000)");
  const size_t dataSet = r.Output.find("    TvqxUserDataSet Customers (60, 20, ");
  const size_t band = r.Output.find("    TvqxMasterData MasterData1 (0, 80, 718 x 20) DataSet=Customers");
  EXPECT_NE(dataPage, std::string::npos) << r.Output;
  EXPECT_LT(dataPage, dataSet);
  EXPECT_LT(dataSet, band);
}

TEST_F(VelquinTemplates, BadInputFailsWithAClearMessage) {
  struct Case {
    std::string Args;
    int Status;
    const char* Message;
  };
  // Status 2 goes with a command line that lacks something, status 1 with a run that started and
  // failed on its file.
  const Case cases[] = {
      {"info " + Data("unknown-class.vq3"), 1, "unknown-class.vq3: Cannot find class TvqxNoSuchBand"},
      {"info " + Data("truncated.vq3"), 1, "Invalid file format"},
      {"info " + Data("missing.vq3"), 1, "missing.vq3"},
      {"info", 2, "info needs a file"},
      {"convert " + Data("simple.vq3"), 2, "convert needs IN and OUT"},
      {"info " + Data("simple.vq3") + " --password", 2, "--password needs a value"},
      {"convert " + Data("unknown-class.vq3") + " " + Path("out.vq3"), 1, "not written"},
  };
  // EXPECT lets the loop go on after a failed row, and the arguments in the message tell which row
  // it was.
  for (const Case& c : cases) {
    const vqx::test::ToolResult r = Velquin(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args << "\n" << r.Output;
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << c.Args << "\n" << r.Output;
  }
  // Only the last row names out.vq3. Its input cannot be loaded, and convert must then leave
  // nothing at OUT, not even an empty file.
  EXPECT_FALSE(std::filesystem::exists(Path("out.vq3")));
}

TEST_F(VelquinTemplates, ConvertNormalisesAndIsStable) {
  // These two are ASSERTs because the checks below read the files that the runs write.
  ASSERT_EQ(Velquin("convert " + Data("simple.vq3") + " " + Path("a.vq3")).Status, 0);
  ASSERT_EQ(Velquin("convert " + Path("a.vq3") + " " + Path("b.vq3")).Status, 0);
  const std::string a = vqx::ReadFileBytes(Path("a.vq3"));
  // The second run gets a file the tool itself wrote, so it has nothing left to normalise and must
  // give the same bytes. The first output is not compared with simple.vq3, from which it may
  // differ.
  EXPECT_EQ(a, vqx::ReadFileBytes(Path("b.vq3")));
  EXPECT_NE(a.find("<TvqxDataPage Name=\"Data\""), std::string::npos) << a;
  EXPECT_EQ(a.find("SilentMode"), std::string::npos) << "the tool's own quiet is not saved: " << a;
  EXPECT_EQ(Velquin("info " + Path("b.vq3")).Status, 0);
}

TEST_F(VelquinTemplates, PasswordsProtectAndOpenTemplates) {
  // The hex escape ends at V, which is no hex digit, so this is four bytes, as many as the substr
  // calls below take from the files.
  const std::string sealed = "\x89VQS";
  ASSERT_EQ(Velquin("convert " + Data("simple.vq3") + " " + Path("p.vq3") + " --password pw").Status, 0);
  EXPECT_EQ(vqx::ReadFileBytes(Path("p.vq3")).substr(0, 4), sealed);
  // Only the first line counts, without its CR LF: if the line end or the second line were taken
  // as part of the password, the row that opens p.vq3 with pw.txt would fail.
  vqx::WriteFileBytes(Path("pw.txt"), "pw\r\nnot this line\n");
  vqx::WriteFileBytes(Path("nope.txt"), "nope\n");
  struct Case {
    std::string Args;
    int Status;
    const char* Message;
  };
  // A wrong password is a failed run (1), but a password file that does not exist, or two sources
  // given at once, is a wrong command line (2). The last row also writes q.vq3, which is checked
  // after the loop.
  const Case cases[] = {
      {"info " + Path("p.vq3"), 1, "the template is encrypted; give a password"},
      {"info " + Path("p.vq3") + " --password nope", 1, "wrong password"},
      {"info " + Path("p.vq3") + " --password-file " + Path("nope.txt"), 1, "wrong password"},
      {"info " + Path("p.vq3") + " --password pw", 0, "TvqxMasterData MasterData1"},
      {"info " + Path("p.vq3") + " --password-file " + Path("pw.txt"), 0, "TvqxMasterData MasterData1"},
      {"info " + Path("p.vq3") + " --password-file " + Path("none.txt"), 2, "none.txt"},
      {"info " + Path("p.vq3") + " --password pw --password-file " + Path("pw.txt"), 2, "give one password"},
      {"convert " + Path("p.vq3") + " " + Path("q.vq3") + " --password pw", 0, ""},
  };
  for (const Case& c : cases) {
    const vqx::test::ToolResult r = Velquin(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args << "\n" << r.Output;
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << c.Args << "\n" << r.Output;
  }
  // The password given to convert both opens the input and protects the output, so converting a
  // protected template does not leave a plain copy.
  EXPECT_EQ(vqx::ReadFileBytes(Path("q.vq3")).substr(0, 4), sealed);

  // The password from the environment, where no option gives one.
  vqx::test::ToolResult r = vqx::test::RunTool("env", {"VELQUIN_PASSWORD=pw", VELQUIN, "info", Path("p.vq3")});
  EXPECT_EQ(r.Status, 0) << r.Output;
  // The environment holds the right password and the option a wrong one, so the failure shows that
  // the option wins.
  r = vqx::test::RunTool("env", {"VELQUIN_PASSWORD=pw", VELQUIN, "info", Path("p.vq3"), "--password", "nope"});
  EXPECT_EQ(r.Status, 1) << r.Output;
  // The help says where passwords can come from and which way others can see (read as one
  // line, for the help is wrapped).
  r = Velquin("--help");
  std::string help;
  // A newline becomes a blank unless the text is empty or already ends in one: "users\nof" turns
  // into "users of", and an empty line between two paragraphs adds no second blank.
  for (const char c : r.Output)
    if (c != '\n' || (!help.empty() && help.back() != ' ')) help += c == '\n' ? ' ' : c;
  EXPECT_NE(help.find("--password-file FILE"), std::string::npos) << r.Output;
  EXPECT_NE(help.find("VELQUIN_PASSWORD"), std::string::npos) << r.Output;
  EXPECT_NE(help.find("other users of the machine can see it"), std::string::npos) << r.Output;
}

// A compressed template is unpacked once, and no further than the limit: a small file that
// would unpack to more fails at once instead of taking all memory.
TEST_F(VelquinTemplates, CompressedTemplatesUnpackWithinTheLimit) {
  // The shell runs in the test's folder, so the bare name p.vq3 is the file that Path("p.vq3")
  // names. The quotes keep the fixture's path one word for the shell.
  ASSERT_EQ(vqx::test::RunTool("sh", {"-c", "gzip -c < '" + Data("simple.vq3") + "' > p.vq3"}, folder.Path()).Status, 0);
  vqx::test::ToolResult r = Velquin("info " + Path("p.vq3"));
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(r.Output.find("TvqxMasterData MasterData1"), std::string::npos) << r.Output;
  ASSERT_EQ(vqx::test::RunTool("sh", {"-c", "head -c 300000000 /dev/zero | gzip -1 > bomb.vq3"}, folder.Path()).Status,
            0);
  // 2u << 20 is 2,097,152 bytes, less than a hundredth of the 300,000,000 packed into it, so the
  // error below cannot come from the size of the file itself.
  EXPECT_LT(std::filesystem::file_size(Path("bomb.vq3")), 2u << 20);
  r = Velquin("info " + Path("bomb.vq3"));
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find("bomb.vq3: Stream decompress error"), std::string::npos) << r.Output;
}

TEST_F(VelquinTemplates, EvalPrintsAValueInTheTemplatesContext) {
  const std::string dbf = std::string(VQX_DB_FIXTURES) + "/cust3.dbf";
  const std::string csv = std::string(VQX_DB_FIXTURES) + "/orders.csv";
  struct Case {
    std::string Args;
    int Status;
    const char* Output;
  };
  // --type puts the value's type in front. OrderNo is 4101 and is read from the CSV as a number,
  // hence 8202 when doubled, until --csv-types makes it a string. The expressions are written
  // without blanks because Velquin would split them.
  const Case cases[] = {
      {"eval " + Data("simple.vq3") + " 1+2 --type", 0, "Integer: 3\n"},
      {"eval " + Data("simple.vq3") + " <Customers.\"COMPANY\"> --data Customers=" + dbf, 0, "Marlow Lampworks\n"},
      {"eval " + Data("simple.vq3") + " <Customers.\"TAXRATE\">*2 --data Customers=" + dbf, 0, "17\n"},
      {"eval " + Data("simple.vq3") + " 2*(3+", 1, "Error in expression '2*(3+': ')' expected at column"},
      {"eval " + Data("simple.vq3") + " <NoSuchName>", 1, "Unknown variable or datafield: NoSuchName"},
      {"eval " + Data("simple.vq3") + " <Orders.\"OrderNo\">*2 --type --data Orders=" + csv, 0, "Integer: 8202\n"},
      {"eval " + Data("simple.vq3") + " <Orders.\"OrderNo\"> --csv-types OrderNo:string --type --data Orders=" + csv, 0,
       "String: 4101\n"},
      {"eval " + Data("simple.vq3") + " 1 --data Customers=orders.txt", 1, "a .dbf or .csv file, or FILE.sqlite3:SELECT ..., is needed"},
      {"eval " + Data("simple.vq3") + " 1 --data Orders=" + csv + " --csv-types OrderNo:money", 1, "unknown type \"money\""},
      {"eval " + Data("simple.vq3"), 2, "eval needs"},
  };
  for (const Case& c : cases) {
    const vqx::test::ToolResult r = Velquin(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args << "\n" << r.Output;
    // A successful run must print the value and its line end and nothing else, so the whole output
    // is compared. For a failure it is enough that the message occurs somewhere.
    if (c.Status == 0) EXPECT_EQ(r.Output, c.Output) << c.Args;
    else EXPECT_NE(r.Output.find(c.Output), std::string::npos) << c.Args << "\n" << r.Output;
  }
}

// A template's own data files lie in its folder, or in the folder --data-dir names; ".." out
// of it is refused.
TEST_F(VelquinTemplates, EvalReadsTemplateDataFromItsFolderOrTheDataDir) {
  namespace fs = std::filesystem;
  fs::create_directories(folder.Path() / "reports");
  fs::create_directories(folder.Path() / "data");
  // A .dbt file holds the memo fields of the .dbf beside it, so the two are copied together, here
  // and below.
  for (const char* f : {"cust3.dbf", "cust3.dbt"}) fs::copy_file(std::string(VQX_DB_FIXTURES) + "/" + f, folder.Path() / "data" / f);
  // Each call overwrites the same t.vq3, changing only the table's file name, so the runs below
  // differ just in that name, in --data-dir and in which files are present.
  auto write = [&](const std::string& table) {
    vqx::WriteFileBytes(Path("reports/t.vq3"),
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TvqxReport Version=\"6.4.6\">\n"
                        "<Datasets><item DataSet=\"Cust\" DataSetName=\"Cust\"/></Datasets>\n"
                        "<TvqxReportPage Name=\"Page1\"/>\n"
                        "<TvqxDBFTable Name=\"Cust\" UserName=\"Cust\" TableName=\"" + table + "\"/>\n</TvqxReport>\n");
  };
  write("cust3.dbf");
  vqx::test::ToolResult r = Velquin("eval " + Path("reports/t.vq3") + " <Cust.\"COMPANY\">");
  EXPECT_EQ(r.Status, 1) << r.Output;  // not in the template's folder
  r = Velquin("eval " + Path("reports/t.vq3") + " <Cust.\"COMPANY\"> --data-dir " + Path("data"));
  EXPECT_EQ(r.Output, "Marlow Lampworks\n");
  // This copy has to come after the first run, which relies on the reports folder having no table.
  for (const char* f : {"cust3.dbf", "cust3.dbt"}) fs::copy_file(folder.Path() / "data" / f, folder.Path() / "reports" / f);
  r = Velquin("eval " + Path("reports/t.vq3") + " <Cust.\"COMPANY\">");
  EXPECT_EQ(r.Output, "Marlow Lampworks\n");
  // The file this path leads to does exist, so the run fails because of the ".." and not for want
  // of a table.
  write("../data/cust3.dbf");
  r = Velquin("eval " + Path("reports/t.vq3") + " <Cust.\"COMPANY\">");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Output.find("leads out of the data folder"), std::string::npos) << r.Output;
}

TEST_F(VelquinTemplates, EvalEndsARunawayScript) {
  // The endless loop is the template's main script block, while the expression is a plain 1. The
  // time limit can only be hit because eval runs the script too, and --timeout has to cover that
  // part of the run.
  vqx::WriteFileBytes(Path("loop.vq3"),
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TvqxReport Version=\"6.4.6\" "
                      "ScriptText.Text=\"begin while True do ; end.\">\n<TvqxReportPage Name=\"Page1\"/>\n</TvqxReport>\n");
  const vqx::test::ToolResult r = Velquin("eval " + Path("loop.vq3") + " 1 --timeout 0.5");
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find("Time limit exceeded"), std::string::npos) << r.Output;
}

}  // namespace
