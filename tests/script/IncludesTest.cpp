// Included units come with scripts from strangers: only a regular file inside the folders the
// host lists is read, and every other name fails alike with "Cannot open file". Units the host
// supplies itself (as source or as IL) are not files and pass.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ScriptHost.h"
#include "script/zq_iincludes.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// root/secret.pas            a valid unit outside the include folder
// root/scripts/              the include folder:
//   ok.pas                   a unit
//   sub/escape.pas           a unit that includes ../../secret.pas
//   out.pas -> ../secret.pas a symlink out of the folder
//   zero.pas -> /dev/zero
//   fifo.pas                 a FIFO
//   dir.pas/                 a folder
//   big.pas                  one byte over the limit
class Includes : public ::testing::Test {
protected:
  void SetUp() override {
    zqRegisterStandardLanguages();
    Write(Root() / "secret.pas", "const Greeting = 'leaked'; begin end.");
    Write(Folder() / "ok.pas", "const Greeting = 'inside'; begin end.");
    Write(Folder() / "sub" / "escape.pas", "uses '../../secret.pas'; begin end.");
    fs::create_symlink("../secret.pas", Folder() / "out.pas");
    fs::create_symlink("/dev/zero", Folder() / "zero.pas");
    ASSERT_EQ(::mkfifo((Folder() / "fifo.pas").c_str(), 0600), 0);
    fs::create_directories(Folder() / "dir.pas");
    Write(Folder() / "big.pas", "");
    fs::resize_file(Folder() / "big.pas", kZqMaxUnitFileSize + 1);  // sparse: costs no disk
  }

  fs::path Root() const { return Temp.Path(); }
  fs::path Folder() const { return Temp.Path() / "scripts"; }

  // What a program that includes `unit` and emits its Greeting prints, or its compile error
  // with the unit it is in.
  std::string Include(ScriptHost& host, const std::string& unit) {
    host.Script.IncludePath = {Folder().string()};
    std::string r = host.Run("uses '" + unit + "';\nbegin Emit(Greeting) end.");
    if (!host.Script.ErrorUnit.empty()) r += " in " + host.Script.ErrorUnit;
    return r;
  }

  TempFolder Temp;
};

enum class Supplier { None, Source, IL };

struct Row {
  const char* What;
  std::string Unit;
  Supplier Host;
  std::string Expected;
};

TEST_F(Includes, OnlyRegularFilesInsideTheFolderAreRead) {
  const std::string refused = "error: Cannot open file at 1:1";
  const Row rows[] = {
      {"a unit in the folder", "ok.pas", Supplier::None, "inside"},
      {"a way through a subfolder and back", "sub/../ok.pas", Supplier::None, "inside"},
      {"an absolute name", (Root() / "secret.pas").string(), Supplier::None, refused},
      {"an absolute name of a unit in the folder", (Folder() / "ok.pas").string(), Supplier::None, refused},
      {"a way out by ..", "../secret.pas", Supplier::None, refused},
      {"a symlink out of the folder", "out.pas", Supplier::None, refused},
      {"a FIFO", "fifo.pas", Supplier::None, refused},
      {"a folder", "dir.pas", Supplier::None, refused},
      {"a device", "/dev/zero", Supplier::None, refused},
      {"a symlink to a device", "zero.pas", Supplier::None, refused},
      {"a file over the size limit", "big.pas", Supplier::None, refused},
      {"a missing file", "missing.pas", Supplier::None, refused},
      // The same answer whether or not something exists out there.
      {"a missing file out of the folder", "../missing.pas", Supplier::None, refused},
      {"a way out from an included unit", "sub/escape.pas", Supplier::None, refused + " in sub/escape.pas"},
      // What the host supplies is not a file: it passes, whatever the name.
      {"a unit the host supplies as source", "../secret.pas", Supplier::Source, "from the host"},
      {"a unit the host supplies as IL", "/dev/zero", Supplier::IL, "from the host as IL"},
      {"a unit the IL supplier does not have", "missing.pas", Supplier::IL, "error: Cannot open file at 1:1"},
      {"a file the IL supplier leaves to the folder", "ok.pas", Supplier::IL, "inside"},
  };
  TzqScript compiler;
  compiler.Lines.SetText("const Greeting = 'from the host as IL'; begin end.");
  std::string il;
  ASSERT_TRUE(compiler.GetILCode(il));
  for (const Row& row : rows) {
    ScriptHost host;
    if (row.Host == Supplier::Source)
      host.Script.OnGetUnit = [](const std::string&, std::string& text) {
        text = "const Greeting = 'from the host'; begin end.";
      };
    if (row.Host == Supplier::IL)
      host.Script.OnGetILUnit = [&](TzqScript&, const std::string& unit, std::string& text) {
        if (unit == row.Unit && unit != "ok.pas" && unit != "missing.pas") text = il;
      };
    EXPECT_EQ(Include(host, row.Unit), row.Expected) << row.What;
  }
}

TEST_F(Includes, EveryLanguageKeepsToTheFolder) {
  const std::pair<const char*, const char*> programs[] = {
      {"PascalScript", "uses '../secret.pas'; begin end."},
      {"C++Script", "#include \"../secret.pas\"\n{ }"},
      {"BasicScript", "Imports \"../secret.pas\"\r\n"},
      {"JScript", "import \"../secret.pas\";"},
  };
  for (const auto& [language, text] : programs) {
    ScriptHost host(language);
    host.Script.IncludePath = {Folder().string()};
    EXPECT_EQ(host.Run(text), "error: Cannot open file at 1:1") << language;
  }
}

// The file is looked at again when it is read, so one swapped after it was found is refused
// too, and reading never blocks or runs on.
TEST_F(Includes, ReadingTakesOnlyRegularFilesWithinTheLimit) {
  Write(Folder() / "limit.pas", "");
  fs::resize_file(Folder() / "limit.pas", kZqMaxUnitFileSize);
  const std::pair<fs::path, bool> files[] = {
      {Folder() / "ok.pas", true},    {Folder() / "limit.pas", true}, {Folder() / "big.pas", false},
      {Folder() / "fifo.pas", false}, {Folder() / "dir.pas", false},  {Folder() / "out.pas", false},
      {"/dev/zero", false},           {Folder() / "missing.pas", false},
  };
  for (const auto& [path, readable] : files) {
    std::string text = "stale";
    EXPECT_EQ(zqReadUnitFile(path.string(), text), readable) << path;
    if (!readable) {
      EXPECT_EQ(text, "") << path;
    }
  }
  std::string text;
  ASSERT_TRUE(zqReadUnitFile((Folder() / "ok.pas").string(), text));
  EXPECT_EQ(text, "const Greeting = 'inside'; begin end.");
  EXPECT_EQ(zqFindUnitFile({"/nonexistent", Folder().string()}, "sub/../ok.pas"), fs::canonical(Folder() / "ok.pas").string());
  EXPECT_EQ(zqFindUnitFile({Folder().string()}, "../scripts/ok.pas"), fs::canonical(Folder() / "ok.pas").string());
  // A sibling folder whose name starts like the include folder's is outside it.
  Write(Root() / "scripts2" / "x.pas", "begin end.");
  EXPECT_EQ(zqFindUnitFile({Folder().string()}, "../scripts2/x.pas"), "");
}

}  // namespace
}  // namespace vqx::test
