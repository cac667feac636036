// `velquin run-script`: the built binary run on the script fixtures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace {

vqx::test::ToolResult RunVelquin(const std::vector<std::string>& args) { return vqx::test::RunTool(VELQUIN, args); }

const std::string kFixtures = VQX_SCRIPT_FIXTURES;

TEST(ScriptCommand, PrintsEmittedValuesUsingUnitsBesideTheFile) {
  const vqx::test::ToolResult r = RunVelquin({"run-script", kFixtures + "/main.pas"});
  EXPECT_EQ(r.Status, 0) << r.Output;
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
  EXPECT_EQ(r.Output, "error: ')' expected at 3:10\n");
  r = RunVelquin({"run-script", kFixtures + "/broken_unit.pas"});
  EXPECT_NE(r.Status, 0);
  EXPECT_EQ(r.Output, "error: Expression expected at 3:8 in bad.pas\n");
}

TEST(ScriptCommand, RuntimeErrorsEndTheOutput) {
  const vqx::test::ToolResult r = RunVelquin({"run-script", kFixtures + "/raises.pas"});
  EXPECT_NE(r.Status, 0);
  EXPECT_EQ(r.Output, "before\nruntime-error: '12x' is not a valid integer value\n");
}

TEST(ScriptCommand, WrongUsage) {
  EXPECT_EQ(RunVelquin({"run-script"}).Status, 2);
  EXPECT_EQ(RunVelquin({"run-script", kFixtures + "/main.pas", "--language", "Cobol"}).Status, 2);
  EXPECT_EQ(RunVelquin({"run-script", kFixtures + "/main.pas", "--language"}).Status, 2);
  EXPECT_NE(RunVelquin({"run-script", kFixtures + "/missing.pas"}).Status, 0);
}

}  // namespace
