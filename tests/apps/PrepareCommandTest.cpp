// velquin prepare and export run templates over real data files: the shipped sample, data
// fed from CSV, DBF and SQLite files, report variables, and runs that fail.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/vqxStream.h"
#include "tests/support/ToolRunner.h"

namespace {

using vqx::test::RunTool;
using vqx::test::ToolResult;

// Runs velquin as a separate process on templates written into a temporary folder and judges it by
// exit status, messages and the files it leaves. The first tests feed data in different ways and
// read the exported text back; the later ones check that a failed or interrupted run leaves no
// output behind. For the stop signals, StartVelquin launches a run in the background,
// CatchesStopSignals tells when it is ready for a signal, and WaitFor collects its exit status, in
// that order.
std::string Sample(const char* name) { return std::string(VQX_SOURCE_DIR) + "/samples/" + name; }

// A list of the data set Customers, its COMPANY field per row, with a count and the report
// variable Title in the summary.
constexpr const char* kCustomerList = R"(<?xml version="1.0" encoding="utf-8"?>
<TvqxReport Version="6.4.6" ScriptLanguage="PascalScript">
  <Datasets>
    <item DataSet="Customers" DataSetName="Customers"/>
  </Datasets>
  <TvqxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TvqxMasterData Name="Rows" Height="20" Left="0" Top="20" Width="718" DataSet="Customers" RowCount="0">
      <TvqxMemoView Name="Company" Left="0" Top="0" Width="400" Height="20" Text="[Customers.&#34;COMPANY&#34;]"/>
    </TvqxMasterData>
    <TvqxReportSummary Name="Summary" Height="20" Left="0" Top="60" Width="718">
      <TvqxMemoView Name="Count" Left="0" Top="0" Width="400" Height="20" Text="[Title]: [COUNT(Rows)]"/>
    </TvqxReportSummary>
  </TvqxReportPage>
  <TvqxUserDataSet Name="Customers" UserName="Customers" Fields.Text="COMPANY"/>
</TvqxReport>
)";

// Each test gets a new fixture and so a folder of its own. Several tests list that folder to find
// leftovers, so whatever they put there themselves must be allowed for in those checks.
class VelquinRuns : public ::testing::Test {
protected:
  std::string Path(const char* name) const { return folder.File(name); }
  std::string Read(const char* name) const { return vqx::ReadFileBytes(Path(name)); }
  vqx::test::TempFolder folder;
};

TEST_F(VelquinRuns, TheSampleIsWhatItsGeneratorWritesAndBecomesAReport) {
  const std::string script = std::string(VQX_SOURCE_DIR) + "/tools/make_sample.py";
  ASSERT_EQ(std::system(("python3 '" + script + "' '" + folder.Path().string() + "'").c_str()), 0);
  // The committed samples must match the generator byte for byte, so a change to either has to be
  // made to both.
  for (const char* file : {"sales.vq3", "sales.csv"})
    EXPECT_EQ(vqx::ReadFileBytes(Sample(file)), Read(file)) << file << " differs from what tools/make_sample.py writes";

  ToolResult r = RunTool(VELQUIN, {"export", Sample("sales.vq3"), "--text", Path("sales.txt")});
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string text = Read("sales.txt");
  // Each piece spans line ends, so it checks the order of neighbouring lines as well as their
  // text. The seven pages named in the last one are the count the PDF must show below.
  for (const char* line : {"Sales by region\nDate\tCustomer\tAmount\nEast\n", "Total East\t45,132.20\nNorth\n",
                           "Total West\t44,750.90\nGrand total\t178,766.20\nPage 7 of 7"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;

  r = RunTool(VELQUIN, {"export", Sample("sales.vq3"), "--pdf", Path("sales.pdf")});
  ASSERT_EQ(r.Status, 0) << r.Output;
  r = RunTool("pdfinfo", {Path("sales.pdf")});
  EXPECT_NE(r.Output.find("Pages:           7"), std::string::npos) << r.Output;
  // Only the last page is extracted, so the grand total must be on page 7 and not merely somewhere
  // in the report.
  r = RunTool("pdftotext", {"-f", "7", "-l", "7", Path("sales.pdf"), "-"});
  EXPECT_NE(r.Output.find("Grand total"), std::string::npos) << r.Output;

  // Prepared once and exported later, the same report.
  ASSERT_EQ(RunTool(VELQUIN, {"prepare", Sample("sales.vq3"), "-o", Path("sales.vp3")}).Status, 0);
  ASSERT_EQ(RunTool(VELQUIN, {"export", Path("sales.vp3"), "--text", Path("again.txt")}).Status, 0);
  // The text read earlier came straight from the template, so equality shows that going through
  // the prepared file loses nothing that the text export shows.
  EXPECT_EQ(Read("again.txt"), text);
}

TEST_F(VelquinRuns, DataFilesReplaceTheTemplatesDataSet) {
  vqx::WriteFileBytes(Path("list.vq3"), kCustomerList);
  // The quoted field contains a comma and must stay one value, and the CRLF line ends must not
  // reach the output.
  vqx::WriteFileBytes(Path("few.csv"), "COMPANY\r\n\"Smith, Jones & Co\"\r\nBrown\r\n");
  const std::string db = std::string(VQX_DB_FIXTURES);
  struct Case {
    std::string Data;
    std::string Expected;
  };
  // The three sources are a CSV file, a DBF table, and an SQLite file followed by a colon and a
  // query. The query renames its column to COMPANY because the template asks for that field. "Fed:
  // 2" joins the variable Title with the row count of the band, which shows that the rows were
  // really counted and not just printed.
  const Case cases[] = {
      {"Customers=" + Path("few.csv"), "Smith, Jones & Co\nBrown\nFed: 2"},
      {"Customers=" + db + "/cust3.dbf", "Marlow Lampworks\nTolvane\nCafé Zürich\nBrindlewood Joinery\n"},
      {"Customers=" + db + "/demo.sqlite3:SELECT company AS COMPANY FROM customers WHERE custno < 7303",
       "Marlow Lampworks\nTolvane\nFed: 2"},
  };
  for (const Case& c : cases) {
    // The quotes inside the variable make it a string value, and they are gone in the expected
    // "Fed".
    const ToolResult r = RunTool(
        VELQUIN, {"export", Path("list.vq3"), "--text", Path("out.txt"), "--data", c.Data, "--var", "Title='Fed'"});
    // All the cases write the same out.txt, so a failed run has to end the test here, or the text
    // of the case before it could be read as the result.
    ASSERT_EQ(r.Status, 0) << c.Data << "\n" << r.Output;
    EXPECT_NE(Read("out.txt").find(c.Expected), std::string::npos) << c.Data << "\n" << Read("out.txt");
  }
}

// Bands and the Datasets item name the data set only by DataSetName, as when the application
// supplies it; one band names a data set that exists nowhere.
constexpr const char* kNamedList = R"(<?xml version="1.0" encoding="utf-8"?>
<TvqxReport Version="6.4.6" ScriptLanguage="PascalScript">
  <Datasets>
    <item DataSetName="Customers"/>
  </Datasets>
  <TvqxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TvqxMasterData Name="Rows" Height="20" Left="0" Top="20" Width="718" DataSetName="Customers" RowCount="0">
      <TvqxMemoView Name="Company" Left="0" Top="0" Width="400" Height="20" Text="[Customers.&#34;COMPANY&#34;]"/>
    </TvqxMasterData>
    <TvqxMasterData Name="Orphan" Height="20" Left="0" Top="60" Width="718" DataSetName="Nowhere" RowCount="0"/>
  </TvqxReportPage>
</TvqxReport>
)";

TEST_F(VelquinRuns, DataGivenByNameReachEveryBandThatNamesIt) {
  vqx::WriteFileBytes(Path("named.vq3"), kNamedList);
  vqx::WriteFileBytes(Path("few.csv"), "COMPANY\nSmith\nBrown\n");
  ToolResult r = RunTool(VELQUIN, {"export", Path("named.vq3"), "--text", Path("out.txt"), "--data",
                                   "Customers=" + Path("few.csv")});
  // The band without data brings a warning only; the run still succeeds and prints the other band.
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_TRUE(Read("out.txt").starts_with("Smith\nBrown\n")) << Read("out.txt");
  EXPECT_NE(r.Output.find("named.vq3: warning: band \"Orphan\" names the data set \"Nowhere\", which does not exist"),
            std::string::npos)
      << r.Output;

  // A name the template does not use is an error of usage, and says which names it uses.
  std::filesystem::remove(Path("out.txt"));
  r = RunTool(VELQUIN, {"export", Path("named.vq3"), "--text", Path("out.txt"), "--data", "Clients=" + Path("few.csv")});
  EXPECT_EQ(r.Status, 2) << r.Output;
  // The list holds the names the bands ask for, so Nowhere appears in it although no such data set
  // exists.
  EXPECT_NE(r.Output.find("--data Clients: " + Path("named.vq3") +
                          " uses no data set of that name (it uses: Customers, Nowhere)"),
            std::string::npos)
      << r.Output;
  // The file of the first run was removed before the second, so its absence shows that the refused
  // run wrote nothing.
  EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
}

// A query written as templates store it (its SQL as lines) runs, and convert keeps it.
TEST_F(VelquinRuns, AQueryStoredAsLinesRunsAndConvertKeepsIt) {
  std::string templ = kCustomerList;
  // The replacement runs from the user data set to the end of the text, which is why the new piece
  // has to close TvqxReport again. In the attribute, &#13;&#10; is the line break inside the SQL
  // and &#60; is the less-than sign.
  templ.replace(templ.find("  <TvqxUserDataSet"), std::string::npos,
                "  <TvqxDataPage Name=\"Data\" Width=\"1000\" Height=\"1000\">\n"
                "    <TvqxSQLiteDatabase Name=\"Db\" DatabaseName=\"demo.sqlite3\" LoginPrompt=\"0\" Connected=\"1\"/>\n"
                "    <TvqxSQLiteQuery Name=\"Customers\" UserName=\"Customers\" Database=\"Db\" SQL.Text=\"select "
                "company as COMPANY&#13;&#10;from customers where custno &#60; 7303\"/>\n"
                "  </TvqxDataPage>\n</TvqxReport>\n");
  vqx::WriteFileBytes(Path("query.vq3"), templ);
  ASSERT_EQ(RunTool(VELQUIN, {"convert", Path("query.vq3"), Path("converted.vq3")}).Status, 0);
  // The line break must still be stored as character references: an XML reader may turn a bare
  // line end in an attribute into a space.
  EXPECT_NE(Read("converted.vq3").find("SQL.Text=\"select company as COMPANY&#13;&#10;from customers"),
            std::string::npos)
      << Read("converted.vq3");
  for (const char* file : {"query.vq3", "converted.vq3"}) {
    // The template names demo.sqlite3 without a folder, and the file is not in the test's own
    // folder, so it is found through --data-dir. The converted file is run as well, to show that
    // the query still works and was not only copied as text.
    const ToolResult r = RunTool(VELQUIN, {"export", Path(file), "--text", Path("out.txt"), "--data-dir",
                                           std::string(VQX_DB_FIXTURES), "--var", "Title='Rows'"});
    ASSERT_EQ(r.Status, 0) << file << "\n" << r.Output;
    EXPECT_TRUE(Read("out.txt").starts_with("Marlow Lampworks\nTolvane\nRows: 2")) << file << "\n" << Read("out.txt");
  }
}

TEST_F(VelquinRuns, FailuresNameTheirCauseAndWriteNothing) {
  std::string broken = kCustomerList;
  // The 7 is the length of "[Title]". The division by zero then sits in the memo Count, which is
  // the object the message must name.
  broken.replace(broken.find("[Title]"), 7, "[1 div 0]");
  vqx::WriteFileBytes(Path("broken.vq3"), broken);
  vqx::WriteFileBytes(Path("few.csv"), "COMPANY\nA\n");
  ToolResult r = RunTool(VELQUIN, {"export", Path("broken.vq3"), "--pdf", Path("out.pdf"), "--data",
                                   "Customers=" + Path("few.csv")});
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find("broken.vq3: Count: Error in expression '1 div 0'"), std::string::npos) << r.Output;
  // Makes sure the folder is not empty, since the loop below would check nothing in an empty one.
  EXPECT_TRUE(std::filesystem::directory_iterator(folder.Path()) != std::filesystem::directory_iterator());
  // Any file other than broken.vq3 must be a .csv, so out.pdf or a temporary file with another
  // ending fails the test.
  for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_EQ(e.path().extension(), e.path().filename() == "broken.vq3" ? ".vq3" : ".csv") << e.path();

  struct Case {
    std::vector<std::string> Args;
    int Status;
    const char* Message;
  };
  // Leaving out a required argument is wrong usage and gives 2, while a --data value that cannot
  // be used gives 1, whether it lacks its equals sign, names a missing file or has an unsupported
  // ending.
  const Case cases[] = {
      {{"prepare", Sample("sales.vq3")}, 2, "prepare needs -o OUT.vp3"},
      {{"prepare"}, 2, "prepare needs a template"},
      {{"export", Sample("sales.vq3"), "--text", Path("x.txt"), "--data", "Sales"}, 1, "--data needs NAME=FILE"},
      {{"export", Sample("sales.vq3"), "--text", Path("x.txt"), "--data", "Sales=" + Path("none.csv")}, 1,
       "--data Sales:"},
      {{"export", Sample("sales.vq3"), "--text", Path("x.txt"), "--data", "Sales=" + Path("x.xls")}, 1,
       "a .dbf or .csv file"},
  };
  for (const Case& c : cases) {
    r = RunTool(VELQUIN, c.Args);
    EXPECT_EQ(r.Status, c.Status) << r.Output;
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << r.Output;
  }
  // Three of the cases name x.txt as their target, and none of them may have created it.
  EXPECT_FALSE(std::filesystem::exists(Path("x.txt")));
}

TEST_F(VelquinRuns, InterruptedRunsStopCleanlyAndWriteNothing) {
  std::string rows = "region,date,customer,amount\n";
  // The many rows are there to make the export outlast the four seconds that timeout waits before
  // it sends SIGINT. A run that finished sooner would not print the message looked for below.
  for (int i = 0; i < 300000; ++i) rows += "East,2026-01-01,C" + std::to_string(i) + ",1.5\n";
  vqx::WriteFileBytes(Path("many.csv"), rows);
  const std::string command = "timeout -s INT 4 '" + std::string(VELQUIN) + "' export '" + Sample("sales.vq3") +
                              "' --pdf '" + Path("out.pdf") + "' --data 'Sales=" + Path("many.csv") + "' 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    // The pipe is read until its end before it is closed, so the program can never block on a full
    // pipe. The command joins standard error to standard output because popen reads only the
    // latter.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
  }
  EXPECT_NE(output.find("velquin: stopped; nothing written"), std::string::npos) << output;
  // The input file alone may remain: neither out.pdf nor any partly written file.
  for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_EQ(e.path().filename(), "many.csv") << "left behind: " << e.path();
}

// A template whose script never ends, and one whose query never ends.
constexpr const char* kEndlessScript = R"(<?xml version="1.0" encoding="utf-8"?>
<TvqxReport Version="6.4.6" ScriptLanguage="PascalScript" ScriptText.Text="begin while True do ; end.">
  <TvqxReportPage Name="Page1"/>
</TvqxReport>
)";
// The recursion has no limit, and count(*) needs every row before it can give one, so the query
// never delivers its first record and the run stays inside the database call.
constexpr const char* kEndlessQuery = R"(<?xml version="1.0" encoding="utf-8"?>
<TvqxReport Version="6.4.6" ScriptLanguage="PascalScript">
  <Datasets>
    <item DataSet="Endless" DataSetName="Endless"/>
  </Datasets>
  <TvqxDataPage Name="Data">
    <TvqxSQLiteDatabase Name="Db" DatabaseName=":memory:"/>
    <TvqxSQLiteQuery Name="Endless" UserName="Endless" Database="Db"
      SQL="with recursive r(n) as (select 1 union all select n + 1 from r) select count(*) as n from r"/>
  </TvqxDataPage>
  <TvqxReportPage Name="Page1">
    <TvqxMasterData Name="Rows" Height="20" Left="0" Top="20" Width="718" DataSet="Endless" RowCount="0">
      <TvqxMemoView Name="N" Left="0" Top="0" Width="400" Height="20" Text="[Endless.&#34;n&#34;]"/>
    </TvqxMasterData>
  </TvqxReportPage>
</TvqxReport>
)";

// velquin started in the background in `folder`, which is also its temporary folder (the
// platform's runtime files go to `runtime`); its output goes nowhere.
pid_t StartVelquin(const std::string& folder, const std::string& runtime, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  // The parent returns at once; everything below runs in the child, which ends in execv or _exit
  // and never returns into the test program.
  if (pid != 0) return pid;
  // With the temporary folder set to the run's own folder, leftover temporary files show up when
  // the test lists it.
  setenv("TMPDIR", folder.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  if (chdir(folder.c_str()) != 0) _exit(127);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  // The pointers refer to the strings in args, which live until execv replaces the process. The
  // list must end with a null pointer.
  std::vector<char*> argv{const_cast<char*>(VELQUIN)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(VELQUIN, argv.data());
  // Reached only when execv fails. Unlike exit, _exit runs no exit handlers and flushes no
  // buffers, which here are copies of the test program's. 127 is the shell's status for a command
  // that cannot be run.
  _exit(127);
}

// Whether `pid` catches SIGINT, SIGTERM and SIGHUP yet (its start-up is over).
bool CatchesStopSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  // In the mask, signal n is bit n - 1: SIGHUP (1), SIGINT (2) and SIGTERM (15) give hexadecimal
  // 4003. All three bits must be set, but other caught signals do not matter.
  const unsigned long wanted = (1ul << (SIGINT - 1)) | (1ul << (SIGTERM - 1)) | (1ul << (SIGHUP - 1));
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoul(line.substr(7), nullptr, 16) & wanted) == wanted;
  return false;
}

// The exit status of `pid`, or -1 when it is still running after `seconds` (it is killed).
int WaitFor(pid_t pid, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  // With WNOHANG, waitpid returns 0 as long as the child is running, so the loop can watch the
  // time limit between its short sleeps.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      // The killed child still has to be collected, or it would stay behind as a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Death by an uncaught signal is moved past 1000, out of the range of exit statuses. A SIGINT
  // that was handled gives 130, and one that simply killed the process gives 1002.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Each stop signal ends a run that is stuck in its script or its query: the program exits with
// 128 + the signal and leaves nothing in its folder.
TEST_F(VelquinRuns, StopSignalsEndEndlessScriptsAndQueries) {
  struct Run {
    std::string Name;
    int Signal;
    pid_t Pid;
  };
  std::vector<Run> runs;
  // The runtime folder stands beside the folders of the runs, so what the platform puts there does
  // not count as left behind by a run. Only its owner may use it, as is required of
  // XDG_RUNTIME_DIR.
  const std::filesystem::path runtime = folder.Path() / "runtime";
  std::filesystem::create_directory(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  // Two endless templates times three signals make six runs, each in a folder named after both,
  // such as script-2 for SIGINT.
  for (const auto& [kind, text] : {std::pair{"script", kEndlessScript}, std::pair{"query", kEndlessQuery}})
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      const std::string name = std::string(kind) + "-" + std::to_string(signal);
      const std::filesystem::path dir = folder.Path() / name;
      std::filesystem::create_directory(dir);
      vqx::WriteFileBytes((dir / "t.vq3").string(), text);
      // The limit of one call is not what ends it here.
      const std::vector<std::string> args = {"prepare", "t.vq3", "-o", "out.vp3", "--timeout", "600"};
      runs.push_back({name, signal, StartVelquin(dir.string(), runtime.string(), args)});
    }
  // All at once: each is told to stop once it is running.
  for (const Run& r : runs) {
    // A signal sent before its handler is in place would kill the process by default and give a
    // status above 1000. The time limit keeps a run that never gets ready from holding up the
    // test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!CatchesStopSignals(r.Pid) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Caught signals only show that start-up is over; the pause gives the runs time to get into
  // their script or query.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // All the signals go out before the first wait, so the runs stop side by side and the test takes
  // about as long as the slowest.
  for (const Run& r : runs) kill(r.Pid, r.Signal);
  for (const Run& r : runs) {
    // SIGTERM, for example, must give 143. EXPECT and not ASSERT, so that the remaining runs are
    // still waited for after one has failed.
    EXPECT_EQ(WaitFor(r.Pid, 60), 128 + r.Signal) << r.Name;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path() / r.Name))
      EXPECT_EQ(e.path().filename(), "t.vq3") << r.Name << " left behind " << e.path();
  }
}

}  // namespace
