// `velquin run-script`: the built binary run on the script fixtures.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

vqx::test::ToolResult RunVelquin(const std::vector<std::string>& args) { return vqx::test::RunTool(VELQUIN, args); }

const std::string kFixtures = VQX_SCRIPT_FIXTURES;

TEST(ScriptCommand, PrintsEmittedValuesUsingUnitsBesideTheFile) {
  const vqx::test::ToolResult r = RunVelquin({"run-script", kFixtures + "/main.pas"});
  EXPECT_EQ(r.Status, 0) << r.Output;
  // Each emitted value takes a line of its own, and the capital Ö shows that text beyond ASCII
  // gets through.
  EXPECT_EQ(r.Output, "Hello, WÖRLD\n12\n3 items at 2.50\n0.25\nTrue\n");
}

TEST(ScriptCommand, RunsOtherLanguages) {
  const vqx::test::ToolResult r = RunVelquin({"run-script", kFixtures + "/main.js", "--language", "JScript"});
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(r.Output, "10\nb\n");
}

TEST(ScriptCommand, CompileErrorsAreOneLine) {
  vqx::test::ToolResult r = RunVelquin({"run-script", kFixtures + "/syntax.pas"});
  EXPECT_NE(r.Status, 0);
  // The position is line and column. An error in a used unit also names that unit's file, as in
  // the second half, since the position alone would point into the wrong text.
  EXPECT_EQ(r.Output, "error: ')' expected at 3:10\n");
  r = RunVelquin({"run-script", kFixtures + "/broken_unit.pas"});
  EXPECT_NE(r.Status, 0);
  EXPECT_EQ(r.Output, "error: Expression expected at 3:8 in bad.pas\n");
}

TEST(ScriptCommand, RuntimeErrorsEndTheOutput) {
  const vqx::test::ToolResult r = RunVelquin({"run-script", kFixtures + "/raises.pas"});
  EXPECT_NE(r.Status, 0);
  // What was emitted before the failure stays in the output, and the prefix tells a failure while
  // running from one while compiling.
  EXPECT_EQ(r.Output, "before\nruntime-error: '12x' is not a valid integer value\n");
}

// Scripts from strangers: a runaway loop, a script filling the memory and an include out of
// the script's folder each end with a clear message and status 1; a try block does not help.
TEST(ScriptCommand, HostileScriptsEndCleanly) {
  struct Case {
    const char* What;
    const char* Text;
    std::vector<std::string> Options;
    const char* Output;
  };
  // In the first script "caught" is missing from the expected output, so the time limit must pass
  // through the except block. P(100) goes about a hundred calls deep and returns, so the second
  // runs out of time and not of stack. In the third, twenty doublings make s 1,048,576 characters
  // long, and ten thousand separate copies would need some 10 GB. The last script shows that
  // limits leave an ordinary run alone.
  const Case cases[] = {
      {"a loop that never ends", "begin Emit('start'); try while True do ; except Emit('caught') end end.",
       {"--timeout", "0.5"}, "start\nruntime-error: Time limit exceeded (--timeout 0.5)\n"},
      {"a recursion that never ends",
       "procedure P(n: Integer); begin if n > 0 then P(n - 1) end;\nbegin while True do P(100) end.",
       {"--timeout", "0.5"}, "runtime-error: Time limit exceeded (--timeout 0.5)\n"},
      {"a script filling the memory",
       "var a: Variant; s: String; i: Integer;\n"
       "begin s := 'x'; for i := 1 to 20 do s := s + s; a := VarArrayCreate([0, 9999], varVariant);\n"
       "  for i := 0 to 9999 do a[i] := s + 'y'; Emit('done') end.",
       {"--memory", "256"}, "runtime-error: Out of memory (--memory 256)\n"},
      {"an include out of the folder", "uses '../../../../../../../etc/passwd'; begin end.", {},
       "error: Cannot open file at 1:1\n"},
      {"an absolute include", "uses '/dev/zero'; begin end.", {}, "error: Cannot open file at 1:1\n"},
      {"a script within its limits", "var i: Integer; begin for i := 1 to 100000 do ; Emit(i) end.",
       {"--timeout", "60", "--memory", "512"}, "100000\n"},
  };
  const vqx::test::TempFolder folder;
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the tool starts. Truncating removes the rest of a longer script from the case before.
    std::ofstream(folder.File("script.pas"), std::ios::binary | std::ios::trunc) << c.Text;
    std::vector<std::string> args{"run-script", folder.File("script.pas")};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const vqx::test::ToolResult r = RunVelquin(args);
    EXPECT_EQ(r.Output, c.Output) << c.What;
    // Only the script within its limits prints 100000, so its output also tells which case should
    // succeed.
    EXPECT_EQ(r.Status, std::string_view(c.Output).starts_with("100000") ? 0 : 1) << c.What;
  }
}

TEST(ScriptCommand, WrongUsage) {
  EXPECT_EQ(RunVelquin({"run-script"}).Status, 2);
  EXPECT_EQ(RunVelquin({"run-script", kFixtures + "/main.pas", "--language", "Cobol"}).Status, 2);
  EXPECT_EQ(RunVelquin({"run-script", kFixtures + "/main.pas", "--language"}).Status, 2);
  // A missing script is not a usage error of a fixed status, so any failure will do here.
  EXPECT_NE(RunVelquin({"run-script", kFixtures + "/missing.pas"}).Status, 0);
  // Both options are tried with all six values. "1e9" and "nan" can be read as floating-point
  // numbers, so accepting whatever parses as a number is not enough.
  for (const char* limit : {"--timeout", "--memory"})
    for (const char* value : {"0", "-1", "abc", "1e9", "nan", ""})
      EXPECT_EQ(RunVelquin({"run-script", kFixtures + "/main.pas", limit, value}).Status, 2) << limit << " " << value;
}

}  // namespace
