/*
 * Checks streams over memory and files, then two helpers for careful file handling:
 * SaveFileSafely, which replaces a file only after its writer has finished, and RegularFile, which
 * opens nothing but regular files. The files live under the system's temporary folder. The last
 * two tests use folders named after the process and the test, and clear them before and after use.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ios>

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
