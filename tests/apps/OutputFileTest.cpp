// The files velquin writes, as users run it: each appears whole under its own name, keeps the
// mode and group of the file it replaces, follows no other user's link in a shared folder,
// and a failure names the file and the system's reason before any work is done.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/vqxStream.h"
#include "tests/support/ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using vqx::test::RunTool;
using vqx::test::ToolResult;

constexpr const char* kHello = R"(<?xml version="1.0" encoding="utf-8"?>
<TvqxReport Version="6.4.6">
  <TvqxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9">
    <TvqxReportTitle Name="Title" Height="20" Left="0" Top="0" Width="718">
      <TvqxMemoView Name="Hello" Left="0" Top="0" Width="400" Height="20" Text="Hello"/>
    </TvqxReportTitle>
  </TvqxReportPage>
</TvqxReport>
)";

// Every command that writes a file: its arguments for a template and a target.
struct Writer {
  const char* Target;  // the usual name of its file
  std::function<std::vector<std::string>(const std::string& in, const std::string& out)> Args;
};
const Writer kWriters[] = {
    {"out.vp3", [](const std::string& in, const std::string& out) { return std::vector<std::string>{"prepare", in, "-o", out}; }},
    {"out.pdf", [](const std::string& in, const std::string& out) { return std::vector<std::string>{"export", in, "--pdf", out}; }},
    {"out.txt", [](const std::string& in, const std::string& out) { return std::vector<std::string>{"export", in, "--text", out}; }},
    {"out.prn", [](const std::string& in, const std::string& out) { return std::vector<std::string>{"print", in, "--to-file", out}; }},
    {"out.vq3", [](const std::string& in, const std::string& out) { return std::vector<std::string>{"convert", in, out}; }},
};

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

class OutputFiles : public ::testing::Test {
protected:
  void SetUp() override { vqx::WriteFileBytes(Path("hello.vq3"), kHello); }
  std::string Path(const std::string& name) const { return folder.File(name); }
  ToolResult Velquin(const std::vector<std::string>& args) const { return RunTool(VELQUIN, args); }
  // The names in the folder (and below it), sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder.Path()))
      names.push_back(e.path().lexically_relative(folder.Path()).string());
    std::sort(names.begin(), names.end());
    return names;
  }
  vqx::test::TempFolder folder;
};

// A private file stays private and keeps its group (root can set any; others keep theirs).
TEST_F(OutputFiles, AReplacedFileKeepsItsModeAndGroup) {
  const bool root = ::geteuid() == 0;
  const gid_t group = 65534;
  for (const Writer& w : kWriters) {
    const std::string out = Path(w.Target);
    vqx::WriteFileBytes(out, "old");
    ASSERT_EQ(::chmod(out.c_str(), 0600), 0);
    if (root) {
      ASSERT_EQ(::chown(out.c_str(), static_cast<uid_t>(-1), group), 0);
    }
    const ToolResult r = Velquin(w.Args(Path("hello.vq3"), out));
    ASSERT_EQ(r.Status, 0) << w.Target << "\n" << r.Output;
    EXPECT_NE(vqx::ReadFileBytes(out), "old") << w.Target;
    const struct stat st = StatOf(out);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << w.Target;
    if (root) {
      EXPECT_EQ(st.st_gid, group) << w.Target;
    }
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"hello.vq3", "out.pdf", "out.prn", "out.txt", "out.vp3", "out.vq3"}));
}

// A target that cannot be written is found before the template is even read, and named with
// the reason; a write that fails says why.
TEST_F(OutputFiles, FailuresNameTheTargetAndTheSystemsReason) {
  for (const Writer& w : kWriters) {
    const std::string out = Path(std::string("none/") + w.Target);
    const ToolResult r = Velquin(w.Args(Path("missing.vq3"), out));
    EXPECT_EQ(r.Status, 1) << w.Target;
    EXPECT_NE(r.Output.find("Cannot create file \"" + out + "\". No such file or directory"), std::string::npos)
        << r.Output;
    EXPECT_EQ(r.Output.find("missing.vq3"), std::string::npos) << "the template came first:\n" << r.Output;
  }
  ToolResult r = Velquin({"export", Path("missing.vq3"), "--png", Path("none/pages")});
  EXPECT_NE(r.Output.find("Cannot create folder \"" + Path("none/pages") + "\". No such file or directory"),
            std::string::npos)
      << r.Output;

  fs::create_symlink("/dev/full", Path("full"));
  for (const Writer& w : kWriters) {
    r = Velquin(w.Args(Path("hello.vq3"), Path("full")));
    EXPECT_EQ(r.Status, 1) << w.Target;
    EXPECT_NE(r.Output.find("Cannot write file \"" + Path("full") + "\". No space left on device"), std::string::npos)
        << w.Target << "\n" << r.Output;
  }
  EXPECT_TRUE(fs::is_symlink(Path("full")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"full", "hello.vq3"}));
}

TEST_F(OutputFiles, ConvertWritesIntoTheFolderItIsGiven) {
  fs::create_directory(Path("sub"));
  const ToolResult r = RunTool(VELQUIN, {"convert", Path("hello.vq3"), "sub/out.vq3"}, folder.Path());
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(Names(), (std::vector<std::string>{"hello.vq3", "sub", "sub/out.vq3"}));
}

// A page a kilometre tall is refused, not split over thousands of sheets.
TEST_F(OutputFiles, PrintingRefusesAPagePastAnyPaper) {
  std::string huge = kHello;
  huge.replace(huge.find("PaperHeight=\"297\" PaperSize=\"9\""), 31, "PaperHeight=\"1000000\" PaperSize=\"256\"");
  vqx::WriteFileBytes(Path("huge.vq3"), huge);
  const ToolResult r = Velquin({"print", Path("huge.vq3"), "--mode", "split", "--to-file", Path("out.prn")});
  EXPECT_EQ(r.Status, 1) << r.Output;
  EXPECT_NE(r.Output.find("Page 1 has a paper size of"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("which cannot be printed"), std::string::npos) << r.Output;
  EXPECT_FALSE(fs::exists(Path("out.prn")));
}

// In a folder shared with others (sticky and world-writable, as /tmp), another user plants
// links and folders at the names a writer might predict (the target with a suffix, with the
// process id); the victim's own file must survive and the output must still be written. The
// attacker learns the process id by planting from the shell that then becomes velquin.
TEST_F(OutputFiles, AnotherUsersLinksInASharedFolderAreNeverFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play a second user";
  const std::string shared = Path("shared");
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string victim = Path("victim.txt");
  vqx::WriteFileBytes(victim, "precious");
  struct Case {
    std::vector<std::string> Args;
    std::string Plant;  // run by the other user, $0 being velquin's process id
    std::string Written;
  };
  const Case cases[] = {
      {{"export", Path("hello.vq3"), "--pdf", shared + "/out.pdf"},
       "ln -s " + victim + " " + shared + "/out.pdf.partial-$0.part", shared + "/out.pdf"},
      {{"print", Path("hello.vq3"), "--to-file", shared + "/out.prn"}, "ln -s " + victim + " " + shared + "/out.prn.part",
       shared + "/out.prn"},
      {{"export", Path("hello.vq3"), "--png", shared + "/pages"},
       "mkdir -m 777 " + shared + "/pages.partial-$0 && ln -s " + victim + " " + shared + "/pages.partial-$0/page0001.png",
       shared + "/pages/page0001.png"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {
        "-c", "setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c \"$0\" $$ && exec \"$@\"", c.Plant, VELQUIN};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const ToolResult r = RunTool("sh", args);
    EXPECT_EQ(r.Status, 0) << c.Plant << "\n" << r.Output;
    EXPECT_TRUE(vqx::ReadFileBytes(victim) == "precious") << "the victim's file was written through " << c.Plant;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.Written))) << c.Written;
    EXPECT_EQ(StatOf(c.Written).st_uid, 0u) << c.Written;
  }
}

}  // namespace
