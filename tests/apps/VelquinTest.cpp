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
    const size_t blank = std::min(args.find(' ', start), args.size());
    if (blank > start) list.push_back(args.substr(start, blank - start));
    start = blank + 1;
  }
  return vqx::test::RunTool(VELQUIN, list);
}

std::string Data(const char* name) { return std::string(VQX_REPORT_FIXTURES) + "/" + name; }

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
  const Case cases[] = {
      {"info " + Data("unknown-class.vq3"), 1, "unknown-class.vq3: Cannot find class TvqxNoSuchBand"},
      {"info " + Data("truncated.vq3"), 1, "Invalid file format"},
      {"info " + Data("missing.vq3"), 1, "missing.vq3"},
      {"info", 2, "info needs a file"},
      {"convert " + Data("simple.vq3"), 2, "convert needs IN and OUT"},
      {"info " + Data("simple.vq3") + " --password", 2, "--password needs a value"},
      {"convert " + Data("unknown-class.vq3") + " " + Path("out.vq3"), 1, "not written"},
  };
  for (const Case& c : cases) {
    const vqx::test::ToolResult r = Velquin(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args << "\n" << r.Output;
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << c.Args << "\n" << r.Output;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("out.vq3")));
}

TEST_F(VelquinTemplates, ConvertNormalisesAndIsStable) {
  ASSERT_EQ(Velquin("convert " + Data("simple.vq3") + " " + Path("a.vq3")).Status, 0);
  ASSERT_EQ(Velquin("convert " + Path("a.vq3") + " " + Path("b.vq3")).Status, 0);
  const std::string a = vqx::ReadFileBytes(Path("a.vq3"));
  EXPECT_EQ(a, vqx::ReadFileBytes(Path("b.vq3")));
  EXPECT_NE(a.find("<TvqxDataPage Name=\"Data\""), std::string::npos) << a;
  EXPECT_EQ(a.find("SilentMode"), std::string::npos) << "the tool's own quiet is not saved: " << a;
  EXPECT_EQ(Velquin("info " + Path("b.vq3")).Status, 0);
}

TEST_F(VelquinTemplates, PasswordsProtectAndOpenTemplates) {
  ASSERT_EQ(Velquin("convert " + Data("simple.vq3") + " " + Path("p.vq3") + " --password pw").Status, 0);
  EXPECT_EQ(vqx::ReadFileBytes(Path("p.vq3")).substr(0, 3), "rij");
  struct Case {
    std::string Args;
    int Status;
    const char* Message;
  };
  const Case cases[] = {
      {"info " + Path("p.vq3"), 1, "the template is encrypted; give --password"},
      {"info " + Path("p.vq3") + " --password nope", 1, "wrong password"},
      {"info " + Path("p.vq3") + " --password pw", 0, "TvqxMasterData MasterData1"},
      {"convert " + Path("p.vq3") + " " + Path("q.vq3") + " --password pw", 0, ""},
  };
  for (const Case& c : cases) {
    const vqx::test::ToolResult r = Velquin(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args << "\n" << r.Output;
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << c.Args << "\n" << r.Output;
  }
  EXPECT_EQ(vqx::ReadFileBytes(Path("q.vq3")).substr(0, 3), "rij");
}

}  // namespace
