// What a user meets first: each mistake answered with a message that says what and where,
// and the exit status of its kind (1 failed, 2 wrong usage); the help of every command.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/vqxStream.h"
#include "tests/support/ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using vqx::test::RunTool;
using vqx::test::ToolResult;

// Runs velquin on good and deliberately spoiled input and checks what the user reads back. The
// fixture gives each test its own folder with the sample report, and Variant and Title derive
// spoiled templates from that copy. Velquin runs the binary inside the folder, so the cases can
// use bare file names and the messages repeat them. Most checks are tables of cases walked by one
// loop, which look for a piece of the output. The last test takes its cases from the
// documentation, so the examples there are tests too.
const std::string kSamples = std::string(VQX_SOURCE_DIR) + "/samples";

// The sample report and its data in a private folder, with variants of it made by replacing
// one piece of its text.
class Messages : public ::testing::Test {
protected:
  // The copies keep the template and its CSV file side by side, and the tests write their variants
  // next to them without touching the samples.
  void SetUp() override {
    fs::copy_file(kSamples + "/sales.csv", folder.File("sales.csv"));
    fs::copy_file(kSamples + "/sales.vq3", folder.File("sales.vq3"));
  }
  std::string Path(const std::string& name) const { return folder.File(name); }
  // sales.vq3 with `from` replaced by `to`, saved as `name`.
  std::string Variant(const std::string& name, const std::string& from, const std::string& to) const {
    std::string text = vqx::ReadFileBytes(Path("sales.vq3"));
    // Only the first occurrence is replaced. When the text is not found the check fails, but an
    // unchanged copy is still written and its path returned, so the test goes on to its other
    // cases.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    vqx::WriteFileBytes(Path(name), text);
    return Path(name);
  }
  // The title showing `text` (written as the template file escapes it).
  std::string Title(const std::string& name, const std::string& text) const {
    // The text goes into an XML attribute as it stands, so the caller writes quotes and angle
    // brackets as entities; a bare quote would end the attribute early.
    return Variant(name, "Text=\"Sales by region\"", "Text=\"" + text + "\"");
  }
  // The folder is the working directory of the run, which is what lets arguments such as sales.vq3
  // and out.txt go without a path.
  ToolResult Velquin(const std::vector<std::string>& args) const { return RunTool(VELQUIN, args, folder.Path()); }

  vqx::test::TempFolder folder;
};

TEST_F(Messages, SayWhatAndWhere) {
  vqx::WriteFileBytes(Path("short.csv"), "region,date,customer,amount\nEast,2026-01-01,Brightwater,1\nWest\n");
  vqx::WriteFileBytes(Path("badnumber.csv"), "region,date,customer,amount\nEast,2026-01-01,Brightwater,12x\n");
  // Several cases below read sales.vp3, so the test stops here if it cannot be made.
  ASSERT_EQ(Velquin({"prepare", "sales.vq3", "-o", "sales.vp3"}).Status, 0);
  struct Case {
    const char* What;
    std::vector<std::string> Args;
    int Status;
    std::string Message;
    // Text that must not appear in the output; left empty, nothing is checked for absence.
    std::string Absent = {};
  };
  // Title and Variant write their files while this array is being built, so all the variants exist
  // before the first run, and each needs a file name of its own or a later one would overwrite it.
  // Columns count from 1: in Sales."amount" the six characters of "Sales." put the unexpected
  // quote at column 7.
  const Case cases[] = {
      {"a data field written bare inside an expression",
       {"export", Title("bare.vq3", "[Sales.&quot;amount&quot; * 2]"), "--text", "out.txt"}, 1,
       "TitleText: Error in expression 'Sales.\"amount\" * 2': Identifier expected at column 7; a data field inside "
       "an expression is written <Sales.\"amount\">"},
      {"the same, the field coming second",
       {"export", Title("bare2.vq3", "[2 * Sales.&quot;amount&quot;]"), "--text", "out.txt"}, 1,
       "a data field inside an expression is written <Sales.\"amount\">"},
      {"a missing field, and no second error for what it made of the rest",
       {"export", Title("missing.vq3", "[&lt;Sales.&quot;nope&quot;&gt; + 'x']"), "--text", "out.txt"}, 1,
       "missing.vq3: TitleText: Field not found: Sales.\"nope\"\n", "Error in expression"},
      {"malformed XML, at its line and column",
       {"info", Variant("xml.vq3", "</TvqxReportTitle>", "</TvqxReportTitl>")}, 1,
       "xml.vq3: Invalid file format at line 12, column 5: the end tag </TvqxReportTitl> does not close "
       "<TvqxReportTitle>"},
      {"a bad number, with its object, property and line",
       {"info", Variant("number.vq3", "Width=\"718\" Height=\"32\"", "Width=\"7l8\" Height=\"32\"")}, 1,
       "number.vq3: line 11: TitleText.Width: '7l8' is not a valid floating point value"},
      {"attributes no class publishes are listed, and the load goes on",
       {"info", Variant("unknown.vq3", "<TvqxReportTitle Name=\"Title\" Left=\"0\"",
                        "<TvqxReportTitle Name=\"Title\" Lef=\"0\" Colour=\"1\"")},
       0, "  ignored: Title: Lef (no such property)\n  ignored: Title: Colour (no such property)\n"},
      {"a CSV value not of its given type names the file, line and column",
       {"export", "sales.vq3", "--data", "Sales=badnumber.csv", "--csv-types", "amount:float", "--text", "out.txt"}, 1,
       "table \"badnumber.csv\", line 2, column 4: \"12x\" in field \"amount\" is not a valid float"},
      {"a short CSV row is filled with empty values, with a warning",
       {"export", "sales.vq3", "--data", "Sales=short.csv", "--text", "out.txt"}, 0,
       "--data Sales: warning: table \"short.csv\", line 3: 1 field, but the header names 4; the missing fields are "
       "empty"},
      {"velquin data prints a CSV file", {"data", "short.csv"}, 0, "East\t2026-01-01\tBrightwater\t1\nWest\t\t\t\n"},
      {"velquin data names what it reads", {"data", "sales.vq3"}, 2,
       "sales.vq3: a .dbf or .csv file, or an SQLite database with --sql QUERY, is needed"},
      {"--dpi with --pdf is wrong usage", {"export", "sales.vp3", "--pdf", "out.pdf", "--dpi", "300"}, 2,
       "--dpi goes with --png only"},
      {"a prepared report takes no data", {"export", "sales.vp3", "--data", "Sales=sales.csv", "--text", "out.txt"}, 2,
       "--data feeds a template; sales.vp3 is a prepared report"},
      {"--pages takes page numbers from 1", {"export", "sales.vp3", "--text", "out.txt", "--pages", "-5"}, 2,
       "--pages -5 is not a valid page number list"},
      {"--pages naming no page", {"export", "sales.vp3", "--text", "out.txt", "--pages", "900"}, 2,
       "--pages 900 names none of the 7 pages"},
      {"print --to-file writes PDF only", {"print", "sales.vp3", "--to-file", "out.ps"}, 2,
       "--to-file writes a PDF file; name it FILE.pdf, not out.ps"},
      {"a sheet the printer does not have",
       {"print", "sales.vp3", "--to-file", "out.pdf", "--mode", "join", "--sheet", "99999"}, 2,
       "--sheet 99999: the printer has no such paper"},
      {"print options are checked before the template runs (its failing run is never reached)",
       {"print", Title("printfails.vq3", "[&lt;Sales.&quot;nope&quot;&gt;]"), "--to-file", "out.pdf", "--copies", "0"}, 2,
       "--copies needs a whole number from 1 to 1000", "Field not found"},
      {"eval takes --var", {"eval", "sales.vq3", "<Rate> * 2", "--var", "Rate=21"}, 0, "42\n"},
      {"data takes --timeout", {"data", "sales.csv", "--timeout", "0"}, 2, "--timeout needs a positive number"},
      {"no command is wrong usage", {}, 2, "usage: velquin COMMAND"},
  };
  for (const Case& c : cases) {
    const ToolResult r = Velquin(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.What << "\n" << r.Output;
    // The message may stand anywhere in the output, so a case need not repeat the full path or the
    // lines around it.
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << c.What << "\n" << r.Output;
    if (!c.Absent.empty()) {
      EXPECT_EQ(r.Output.find(c.Absent), std::string::npos) << c.What << "\n" << r.Output;
    }
    // Holds for each case, failing or not: a complaint about this environment variable would be
    // noise to the user.
    EXPECT_EQ(r.Output.find("XDG_RUNTIME_DIR"), std::string::npos) << c.What << "\n" << r.Output;
  }
  // The case that asks for out.ps must be refused before a file of that name is created.
  EXPECT_FALSE(fs::exists(Path("out.ps")));
}

// What goes where: results to standard output, errors and warnings to standard error.
TEST_F(Messages, ResultsAndErrorsKeepToTheirStreams) {
  // The first Emit succeeds and the second raises, since 12x is no integer. The run thus has both
  // a result and an error, and the two can be told apart by stream.
  vqx::WriteFileBytes(Path("fails.pas"), "begin Emit('before'); Emit(StrToInt('12x')) end.");
  struct Case {
    const char* What;
    std::string Command;
    std::string Stdout;  // what standard output begins with
  };
  const std::string velquin = VELQUIN;
  const Case cases[] = {
      {"--text - writes the text to standard output", velquin + " export sales.vq3 --text - --pages 1 2>/dev/null",
       "Sales by region\n"},
      {"run-script errors go to standard error", velquin + " run-script fails.pas 2>/dev/null", "before\n"},
      {"the help of a usage error goes to standard error", velquin + " 2>/dev/null", ""},
  };
  for (const Case& c : cases) {
    // The redirections in the commands need a shell. With standard error thrown away, the output
    // holds only what went to standard output.
    const ToolResult r = RunTool("sh", {"-c", c.Command}, folder.Path());
    EXPECT_TRUE(r.Output.starts_with(c.Stdout)) << c.What << "\n" << r.Output;
    // Every text starts with the empty string, so a case that expects nothing needs this exact
    // comparison to check anything.
    if (c.Stdout.empty()) {
      EXPECT_EQ(r.Output, "") << c.What;
    }
  }
  // The dash means standard output and must not be taken as a file name.
  EXPECT_FALSE(fs::exists(Path("-")));
}

TEST_F(Messages, EveryCommandHasHelpWithUsageOptionsAndAnExample) {
  const ToolResult general = Velquin({"--help"});
  ASSERT_EQ(general.Status, 0);
  size_t start = 0;
  // The length leaves out the line end, so a line may fill 80 columns exactly. It is counted in
  // bytes, so a character outside ASCII counts more than once.
  for (size_t end; (end = general.Output.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << general.Output.substr(start, end - start);
  // The list is kept by hand: a new command is checked only once it is added here.
  for (const char* command : {"data", "info", "convert", "eval", "prepare", "export", "print", "preview", "design",
                              "printers", "run-script"}) {
    const ToolResult r = Velquin({command, "--help"});
    EXPECT_EQ(r.Status, 0) << command;
    EXPECT_TRUE(r.Output.starts_with(std::string("usage: velquin ") + command)) << r.Output;
    EXPECT_NE(r.Output.find("\nexample:\n  velquin " + std::string(command)), std::string::npos) << r.Output;
    // The general help has to list the command at the start of a line, indented by two spaces.
    EXPECT_NE(general.Output.find("\n  " + std::string(command)), std::string::npos) << command;
    // Both ways of asking must give the same text, so one cannot drift from the other.
    EXPECT_EQ(Velquin({"help", command}).Output, r.Output) << command;
  }
  EXPECT_NE(Velquin({"export", "--help"}).Output.find("--text OUT.txt          plain text (- writes it to standard"),
            std::string::npos);
}

}  // namespace

namespace {

// The expression reference (docs/expressions.md, which the README points to): each example
// gives the value it says, in the script language its block names ("```expressions C++Script";
// without one the sample's own, PascalScript).
TEST_F(Messages, EveryExampleOfTheExpressionReferenceGivesItsValue) {
  const std::string doc = vqx::ReadFileBytes(std::string(VQX_SOURCE_DIR) + "/docs/expressions.md");
  // The empty main program of each language.
  const std::map<std::string, std::string> mainPrograms = {{"C++Script", "{}"}, {"BasicScript", ""}, {"JScript", ""}};
  const std::string open = "```expressions";
  int examples = 0;
  // The search resumes just past the opening mark. A closing fence is the three backquotes alone,
  // so it is not taken for the start of another block.
  for (size_t begin = doc.find(open); begin != std::string::npos; begin = doc.find(open, begin + open.size())) {
    const size_t first = doc.find('\n', begin);
    ASSERT_NE(first, std::string::npos);
    // The rest of the fence line, with its leading space: " C++Script", or empty for the sample's
    // own language. The space is cut off below.
    const std::string language = doc.substr(begin + open.size(), first - begin - open.size());
    std::string templateFile = Path("sales.vq3");
    if (!language.empty()) {
      const std::string name = language.substr(1);
      // An unknown language stops the test here, before the lookup with at() would throw.
      ASSERT_TRUE(mainPrograms.contains(name)) << language;
      templateFile = Variant(name + ".vq3", "ScriptLanguage=\"PascalScript\"",
                             "ScriptLanguage=\"" + name + "\" ScriptText.Text=\"" + mainPrograms.at(name) + "\"");
    }
    const size_t end = doc.find("```", first);
    ASSERT_NE(end, std::string::npos);
    const std::string block = doc.substr(first + 1, end - first - 1);
    // Each line of a block has to be an example; a blank line or a remark has no arrow and fails
    // the test.
    for (size_t start = 0, stop; (stop = block.find('\n', start)) != std::string::npos; start = stop + 1) {
      const std::string line = block.substr(start, stop - start);
      // The last arrow divides the line, so an expression may contain one itself but a value may
      // not. In "1 + 1 => 2" the arrow is at 5: the expression is the first five characters, and
      // the value starts at 9, past the arrow's four.
      const size_t arrow = line.rfind(" => ");
      ASSERT_NE(arrow, std::string::npos) << line;
      const ToolResult r = RunTool(VELQUIN, {"eval", templateFile, line.substr(0, arrow), "--var", "Rate=0.5"});
      EXPECT_EQ(r.Status, 0) << language << ": " << line << "\n" << r.Output;
      EXPECT_EQ(r.Output, line.substr(arrow + 4) + "\n") << language << ": " << line;
      ++examples;
    }
  }
  // Without this, a changed fence mark in the document would leave the loop with nothing to do and
  // the test would pass.
  EXPECT_GT(examples, 0);
}

}  // namespace
