// The print device's paper sources and the device that writes files where there is no print
// service. (Printing through a service is tested in the output tests, with a daemon of their
// own.)

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <filesystem>

#include "base/vqxStream.h"
#include "platform/vqxPrintDevice.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

TEST(PrintDevice, PaperSourcesTakeTheStandardBinNumbersOrNumbersFrom256) {
  const std::vector<PrintSource> sources =
      PrintSourcesOf({"auto", "top", "bottom", "tray-3", "manual", "envelope", "large-capacity", "top", "main"});
  struct Expected {
    const char* Name;
    int Bin;
  } expected[] = {{"Automatic", 7}, {"Upper", 1},    {"Lower", 2},          {"Tray 3", 256}, {"Manual", 4},
                  {"Envelope", 5},  {"Large capacity", 11}, {"Top", 257}, {"Main", 258}};
  ASSERT_EQ(sources.size(), std::size(expected));
  for (size_t i = 0; i < sources.size(); ++i) {
    EXPECT_EQ(sources[i].Name, expected[i].Name) << sources[i].Keyword;
    EXPECT_EQ(sources[i].Bin, expected[i].Bin) << sources[i].Keyword;
  }
  EXPECT_EQ(sources[3].Keyword, "tray-3");
}

TEST(PrintDevice, AFileDeviceHasTheStandardPapersNoMarginsAndNeedsAFile) {
  const std::unique_ptr<PrintDevice> d = PrintDevice::ForFiles();
  ASSERT_TRUE(d->Valid());
  EXPECT_EQ(d->DefaultPaper(), 9);
  EXPECT_TRUE(d->DefaultPortrait());
  EXPECT_EQ(d->DefaultBin(), 7);
  EXPECT_TRUE(d->Bins().empty());
  std::vector<int> numbers;
  for (const auto& [name, number] : d->Papers()) numbers.push_back(number);
  for (int paper : {1, 5, 8, 9, 11, 13})
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), paper), numbers.end()) << paper;
  PrintDeviceCaps caps = d->Caps();
  EXPECT_EQ(caps.DpiX, 600);
  EXPECT_NEAR(caps.PaperWidth, 210, 0.5);
  EXPECT_NEAR(caps.PrintableLeft, 0, 0.01);
  EXPECT_NEAR(caps.PrintableWidth, 210, 0.5);
  d->SetPaper(8, 0, 0);
  d->SetLandscape(true);
  caps = d->Caps();
  EXPECT_NEAR(caps.PaperWidth, 420, 0.5);
  EXPECT_NEAR(caps.PaperHeight, 297, 0.5);
  // Nowhere to send a document but a file.
  EXPECT_EQ(d->BeginDoc(), nullptr);
}

// A document printed to a file replaces the file only when it ends, keeping its mode; given up,
// it leaves the file as it was and nothing beside it; and a failure says why.
TEST(PrintDevice, AFileIsReplacedWholeOrLeftAsItWas) {
  TempFolder folder;
  const std::string file = folder.File("out.prn");
  WriteFileBytes(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  const auto onlyTheFile = [&] {
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
      EXPECT_EQ(e.path().filename(), "out.prn") << "left beside it: " << e.path();
  };
  const std::unique_ptr<PrintDevice> d = PrintDevice::ForFiles();
  d->SetOutputFile(file);
  ASSERT_NE(d->BeginDoc(), nullptr);
  ASSERT_NE(d->NewPage(), nullptr);
  d->Abort();
  EXPECT_EQ(ReadFileBytes(file), "old");
  onlyTheFile();

  ASSERT_NE(d->BeginDoc(), nullptr);
  EXPECT_TRUE(d->EndDoc()) << d->LastError();
  EXPECT_EQ(ReadFileBytes(file).substr(0, 5), "%PDF-");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  onlyTheFile();

  const std::string full = folder.File("full");
  std::filesystem::create_symlink("/dev/full", full);
  d->SetOutputFile(full);
  ASSERT_NE(d->BeginDoc(), nullptr);
  EXPECT_FALSE(d->EndDoc());
  EXPECT_EQ(d->LastError(), "Cannot write file \"" + full + "\". No space left on device");
  EXPECT_TRUE(std::filesystem::is_symlink(full));
}

}  // namespace
}  // namespace vqx::test
