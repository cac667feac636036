#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <filesystem>
#include <ios>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/vqxError.h"
#include "base/vqxStream.h"

using namespace vqx;

TEST(MemoryStream, WritesReadsAndSeeksPastTheEnd) {
  MemoryStream m;
  m.Write("hello");
  m.Seek(8, SeekOrigin::Begin);
  m.Write("!");
  EXPECT_EQ(m.Size(), 9);
  // Writing at 8 after five bytes leaves a gap at 5 to 7, which is filled with zeros; the size is
  // 8 + 1.
  EXPECT_EQ(m.View().substr(5, 3), std::string(3, '\0'));
  m.SetPosition(1);
  char buf[4];
  m.ReadBuffer(buf, 4);
  EXPECT_EQ(std::string(buf, 4), "ello");
  // The position is 5 and the size 9, so only 4 bytes are left; ReadBuffer raises instead of
  // returning less than asked.
  EXPECT_THROW(m.ReadBuffer(buf, 10), EStreamError);
  EXPECT_THROW(m.Seek(-1, SeekOrigin::Begin), EStreamError);
}

TEST(FileStream, RoundTripAndClearErrors) {
  const auto path = (std::filesystem::temp_directory_path() / "vqx_stream_test.bin").string();
  const std::string bytes(100000, 'z');
  WriteFileBytes(path, bytes);
  EXPECT_EQ(ReadFileBytes(path), bytes);
  {
    // The inner scope closes the file before it is removed.
    FileStream f(path, FileStream::Mode::ReadWrite);
    EXPECT_EQ(f.Size(), 100000);
    f.Seek(-1, SeekOrigin::End);
    f.Write("a");
    MemoryStream copy;
    f.SetPosition(99990);
    // Copies from the current position to the end: 100000 - 99990 = 10 bytes, ending in the byte
    // just overwritten.
    EXPECT_EQ(copy.CopyFrom(f), 10);
    EXPECT_EQ(copy.View().back(), 'a');
  }
  std::remove(path.c_str());
  try {
    ReadFileBytes(path);
    FAIL() << "a missing file must raise";
  } catch (const EStreamError& e) {
    EXPECT_NE(std::string(e.what()).find("vqx_stream_test.bin"), std::string::npos);
  }
}

namespace {

std::filesystem::path TestFolder(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("vqx_stream_" + std::to_string(::getpid()) + "_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

unsigned ModeOf(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  // Drops the file type bits and keeps the permission bits with setuid, setgid and sticky.
  return st.st_mode & 07777;
}

}  // namespace

// A save replaces the file only when complete, and the new file has the old one's access
// mode: a private file stays private, whatever the process's umask.
TEST(SafeFileStream, KeepsTheModeAndReplacesOnlyWhenComplete) {
  const auto dir = TestFolder("safe");
  const auto path = (dir / "report.vq3").string();
  // The umask is process-wide, so it is put back below. With 022 a file created with 0666 would
  // get 0644, so the 0666 case shows that the mode is taken from the old file.
  const mode_t oldMask = ::umask(022);
  for (const unsigned mode : {0600u, 0640u, 0666u}) {
    WriteFileBytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    SaveFileSafely(path, [](Stream& s) { s.Write("new"); });
    EXPECT_EQ(ReadFileBytes(path), "new");
    EXPECT_EQ(ModeOf(path), mode) << std::oct << mode;
  }
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_THROW(SaveFileSafely(path,
                              [](Stream& s) {
                                s.Write("half");
                                throw EStreamError("disk full");
                              }),
               EStreamError);
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(ModeOf(path), 0600u);
  // A new file gets the usual mode of new files.
  const auto fresh = (dir / "fresh.vq3").string();
  WriteFileBytes(fresh, "x");
  EXPECT_EQ(ModeOf(fresh), 0644u);
  ::umask(oldMask);
  // Nothing is left beside the files.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u);
  std::filesystem::remove_all(dir);
}

// While it is written the new file is private, whatever the mode it will have; it then takes
// the group of the file it replaces too (root can give any group; others keep their own).
TEST(SafeFileStream, IsPrivateUntilCommittedAndKeepsTheGroup) {
  const auto dir = TestFolder("private");
  const auto path = (dir / "out.pdf").string();
  WriteFileBytes(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  const bool root = ::geteuid() == 0;
  const gid_t group = 65534;
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), group), 0);
  }
  SaveFileSafely(path, [&](Stream& s) {
    s.Write("new");
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path() != path) {
        EXPECT_EQ(ModeOf(entry.path()), 0600u) << entry.path();
      }
  });
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(ModeOf(path), 0644u);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  if (root) {
    EXPECT_EQ(st.st_gid, group);
    // Another user's file lends no more than a new file would have.
    const mode_t oldMask = ::umask(022);
    ASSERT_EQ(::chown(path.c_str(), 65534, group), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    WriteFileBytes(path, "mine");
    EXPECT_EQ(ModeOf(path), 0644u);
    ::umask(oldMask);
  }
  std::filesystem::remove_all(dir);
}

// A pipe or a device is no file to replace: it is written in place (through a link of the
// user's own too), and its failure names the file and the system's reason.
TEST(SafeFileStream, WritesPipesAndDevicesInPlace) {
  const auto dir = TestFolder("devices");
  const auto fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  SaveFileSafely(fifo.string(), [](Stream& s) { s.Write("through"); });
  char buffer[16] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
  EXPECT_EQ(std::string(buffer), "through");
  ::close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  const auto full = dir / "full";
  std::filesystem::create_symlink("/dev/full", full);
  try {
    SaveFileSafely(full.string(), [](Stream& s) { s.Write(std::string(100000, 'x')); });
    ADD_FAILURE() << "a full device took the data";
  } catch (const EStreamError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + full.string() + "\". No space left on device");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(full));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
  std::filesystem::remove_all(dir);
}

// A folder of files appears whole: written in a private folder beside it, which becomes the
// folder or moves its files into one that is there, each taking the mode of the file it
// replaces; without a commit nothing is left.
TEST(SafeFolder, AppearsWholeOrNotAtAll) {
  const auto dir = TestFolder("folder");
  const auto target = dir / "pages";
  const mode_t oldMask = ::umask(022);
  const auto count = [&] { return std::distance(std::filesystem::directory_iterator(dir), {}); };
  {
    SafeFolder folder(target.string());
    EXPECT_EQ(ModeOf(folder.Path()), 0700u);
    folder.Write("page1.png", "a");
    EXPECT_FALSE(std::filesystem::exists(target));
    // Failures name the file as it will be called.
    try {
      folder.Write("none/page2.png", "b");
      ADD_FAILURE() << "written into a folder that is not there";
    } catch (const EStreamError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Cannot create file \"" + (target / "none/page2.png").string() + "\". No such file or directory");
    }
  }
  EXPECT_EQ(count(), 0);
  {
    SafeFolder folder(target.string() + "/");
    folder.Write("page1.png", "a");
    folder.Commit();
  }
  EXPECT_EQ(ModeOf(target), 0755u);
  EXPECT_EQ(ReadFileBytes((target / "page1.png").string()), "a");
  ASSERT_EQ(::chmod((target / "page1.png").c_str(), 0600), 0);
  WriteFileBytes((target / "mine.txt").string(), "kept");
  {
    SafeFolder folder(target.string());
    folder.Write("page1.png", "x");
    folder.Write("page1.png", "b");  // again: the last one counts
    folder.Write("page2.png", "c");
    folder.Commit();
  }
  EXPECT_EQ(ReadFileBytes((target / "page1.png").string()), "b");
  EXPECT_EQ(ModeOf(target / "page1.png"), 0600u);
  EXPECT_EQ(ModeOf(target / "page2.png"), 0644u);
  EXPECT_EQ(ReadFileBytes((target / "mine.txt").string()), "kept");
  EXPECT_EQ(count(), 1);
  ::umask(oldMask);

  const auto file = dir / "file";
  WriteFileBytes(file.string(), "x");
  SafeFolder onFile(file.string());
  try {
    onFile.Commit();
    ADD_FAILURE() << "a file became a folder";
  } catch (const EStreamError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create folder \"" + file.string() + "\". Not a directory");
  }
  std::filesystem::remove_all(dir);
}

TEST(CheckCanCreate, NamesTheFileAndTheReason) {
  const auto dir = TestFolder("check");
  WriteFileBytes((dir / "file").string(), "x");
  std::filesystem::create_directory(dir / "sub");
  struct Case {
    std::filesystem::path Path;
    bool Folder;
    const char* Reason;  // null: fine
  };
  const Case cases[] = {
      {dir / "new.pdf", false, nullptr},       {dir / "file", false, nullptr},
      {dir / "sub", true, nullptr},            {dir / "sub/", true, nullptr},
      {dir / "none/new.pdf", false, "No such file or directory"},
      {dir / "file/new.pdf", false, "Not a directory"},
      {dir / "sub", false, "Is a directory"},  {dir / "file", true, "Not a directory"},
  };
  for (const Case& c : cases) {
    try {
      CheckCanCreate(c.Path.string(), c.Folder);
      EXPECT_EQ(c.Reason, nullptr) << c.Path;
    } catch (const EStreamError& e) {
      ASSERT_NE(c.Reason, nullptr) << c.Path << ": " << e.what();
      EXPECT_EQ(std::string(e.what()), std::string("Cannot create ") + (c.Folder ? "folder" : "file") + " \"" +
                                           c.Path.string() + "\". " + c.Reason);
    }
  }
  std::filesystem::remove_all(dir);
}

// Names taken from files must not hang or exhaust the reader: only regular files open, and
// every refusal reads the same.
TEST(RegularFile, OpensOnlyRegularFilesWithoutBlocking) {
  const auto dir = TestFolder("regular");
  const auto fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: a blocking open would hang here
  for (const std::filesystem::path& p : {fifo, std::filesystem::path("/dev/zero"), dir, dir / "missing"}) {
    try {
      RegularFile f(p.string());
      ADD_FAILURE() << p << " opened";
    } catch (const EStreamError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + p.string() + "\"");
    }
  }
  const auto path = (dir / "data.bin").string();
  WriteFileBytes(path, "0123456789");
  const RegularFile f(path);
  EXPECT_EQ(f.Size(), 10u);
  EXPECT_EQ(f.Read(2, 3), "234");
  EXPECT_EQ(f.ReadUpTo(8, 100), "89");
  EXPECT_EQ(f.ReadUpTo(20, 5), "");
  // Read wants the full count, and 8 + 3 passes the end at 10; ReadUpTo returns what there is.
  EXPECT_THROW(f.Read(8, 3), EStreamError);
  std::filesystem::remove_all(dir);
}
