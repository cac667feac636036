#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "base/vqxError.h"
#include "base/vqxStream.h"

using namespace vqx;

TEST(MemoryStream, WritesReadsAndSeeksPastTheEnd) {
  MemoryStream m;
  m.Write("hello");
  m.Seek(8, SeekOrigin::Begin);
  m.Write("!");
  EXPECT_EQ(m.Size(), 9);
  EXPECT_EQ(m.View().substr(5, 3), std::string(3, '\0'));
  m.SetPosition(1);
  char buf[4];
  m.ReadBuffer(buf, 4);
  EXPECT_EQ(std::string(buf, 4), "ello");
  EXPECT_THROW(m.ReadBuffer(buf, 10), EStreamError);
  EXPECT_THROW(m.Seek(-1, SeekOrigin::Begin), EStreamError);
}

TEST(FileStream, RoundTripAndClearErrors) {
  const auto path = (std::filesystem::temp_directory_path() / "vqx_stream_test.bin").string();
  const std::string bytes(100000, 'z');
  WriteFileBytes(path, bytes);
  EXPECT_EQ(ReadFileBytes(path), bytes);
  {
    FileStream f(path, FileStream::Mode::ReadWrite);
    EXPECT_EQ(f.Size(), 100000);
    f.Seek(-1, SeekOrigin::End);
    f.Write("a");
    MemoryStream copy;
    f.SetPosition(99990);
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
