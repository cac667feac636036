// The command-line tool as users run it: output and exit status of whole runs.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/vqxStream.h"

namespace {

struct Outcome {
  int Status;
  std::string Out;  // stdout and stderr together
};

Outcome Velquin(const std::string& args) {
  const std::string command = std::string(VELQUIN) + " " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {-1, {}};
  Outcome r{0, {}};
  std::array<char, 4096> buffer;
  for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) r.Out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Data(const char* name) { return std::string(VQX_REPORT_FIXTURES) + "/" + name; }

class VelquinTemplates : public ::testing::Test {
protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("velquin_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Path(const char* name) const { return (dir / name).string(); }
  std::filesystem::path dir;
};

TEST_F(VelquinTemplates, InfoPrintsTheTreeWithTheDataPageInFront) {
  const Outcome r = Velquin("info " + Data("simple.vq3"));
  EXPECT_EQ(r.Status, 0) << r.Out;
  EXPECT_NE(r.Out.find("author: Velquin tests"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("data sets: Customers"), std::string::npos) << r.Out;
  const size_t dataPage = r.Out.find("  TvqxDataPage Data (0, 0, 1000 x 1000)");
  const size_t dataSet = r.Out.find("    TvqxUserDataSet Customers (60, 20, ");
  const size_t band = r.Out.find("    TvqxMasterData MasterData1 (0, 80, 718 x 20) DataSet=Customers");
  EXPECT_NE(dataPage, std::string::npos) << r.Out;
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
    const Outcome r = Velquin(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args << "\n" << r.Out;
    EXPECT_NE(r.Out.find(c.Message), std::string::npos) << c.Args << "\n" << r.Out;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("out.vq3")));
}

TEST_F(VelquinTemplates, ConvertNormalisesAndIsStable) {
  ASSERT_EQ(Velquin("convert " + Data("simple.vq3") + " " + Path("a.vq3")).Status, 0);
  ASSERT_EQ(Velquin("convert " + Path("a.vq3") + " " + Path("b.vq3")).Status, 0);
  const std::string a = vqx::ReadFileBytes(Path("a.vq3"));
  EXPECT_EQ(a, vqx::ReadFileBytes(Path("b.vq3")));
  EXPECT_NE(a.find("<TvqxDataPage Name=\"Data\""), std::string::npos) << a;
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
    const Outcome r = Velquin(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args << "\n" << r.Out;
    EXPECT_NE(r.Out.find(c.Message), std::string::npos) << c.Args << "\n" << r.Out;
  }
  EXPECT_EQ(vqx::ReadFileBytes(Path("q.vq3")).substr(0, 3), "rij");
}

}  // namespace
