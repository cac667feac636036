// Printing through a real print service: a CUPS daemon of the test's own whose queue keeps
// each job as a file, read back with poppler's tools. velquin prints, as a user would.

#include <gtest/gtest.h>

#include <cmath>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/output/PreparedPagesFixture.h"
#include "tests/support/PrivatePrintService.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

class PrintService : public PreparedPages {
protected:
  void SetUp() override {
    PreparedPages::SetUp();
    if (!service.Running()) GTEST_SKIP() << "no print service of our own here: " << service.Reason();
  }
  // A prepared report of `count` pages of one row each (page n holds "r<n-1>c0").
  std::string Pages(int count, int paperSize = 9) {
    pages->Clear();
    page->SetPaperSize(paperSize);
    Build(count, 1);
    const std::string vp3 = folder.File("in" + std::to_string(++saved) + ".vp3");
    pages->SaveToFile(vp3);
    return vp3;
  }
  // Prints and answers the file of the job it made.
  std::string Print(const std::vector<std::string>& args) {
    std::vector<std::string> all{"print"};
    all.insert(all.end(), args.begin(), args.end());
    const ToolResult r = RunTool(VELQUIN, all);
    EXPECT_EQ(r.Status, 0) << r.Output;
    const std::vector<std::string> jobs = service.Jobs(++printed);
    return jobs.size() == printed ? jobs.back() : std::string();
  }
  // The rows found on the sheets, in order ("0 2 0 2").
  static std::string Rows(const std::string& job) {
    const std::string text = RunTool("pdftotext", {job, "-"}).Output;
    std::string rows;
    for (size_t at = text.find('r'); at != std::string::npos; at = text.find('r', at + 1)) {
      size_t end = at + 1;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      if (end > at + 1 && text.compare(end, 2, "c0") == 0) rows += (rows.empty() ? "" : " ") + text.substr(at + 1, end - at - 1);
    }
    return rows;
  }
  // Each sheet's size in points, "595x842", in order.
  static std::vector<std::string> Sheets(const std::string& job) {
    const std::string info = RunTool("pdfinfo", {"-f", "1", "-l", "1000", job}).Output;
    std::vector<std::string> sizes;
    for (size_t at = info.find(" size:"); at != std::string::npos; at = info.find(" size:", at + 1)) {
      double w = 0, h = 0;
      if (info.compare(info.rfind('\n', at) + 1, 4, "Page") != 0) continue;
      if (std::sscanf(info.c_str() + at, " size: %lf x %lf", &w, &h) == 2)
        sizes.push_back(std::to_string(std::lround(w)) + "x" + std::to_string(std::lround(h)));
    }
    return sizes;
  }

  PrivatePrintService service;
  TempFolder folder;
  int saved = 0;
  size_t printed = 0;
};

const std::string kA4 = "595x842", kA4Landscape = "842x595";

TEST_F(PrintService, PagesCopiesAndCollationArriveAsAsked) {
  const ToolResult list = RunTool(VELQUIN, {"printers"});
  EXPECT_NE(list.Output.find("fileq (default)"), std::string::npos) << list.Output;

  const std::string vp3 = Pages(5);
  std::string job = Print({vp3, "--pages", "2,4-5", "--copies", "2", "--collate"});
  EXPECT_EQ(Rows(job), "1 3 4 1 3 4");
  EXPECT_EQ(Sheets(job), std::vector<std::string>(6, kA4));
  // Without collating, the service makes the copies of each sheet.
  job = Print({vp3, "--pages", "3", "--copies", "2"});
  EXPECT_EQ(Rows(job), "2");
  job = Print({vp3, "--which", "even", "--reverse"});
  EXPECT_EQ(Rows(job), "3 1");

  const ToolResult none = RunTool(VELQUIN, {"print", vp3, "--printer", "nowhere"});
  EXPECT_NE(none.Status, 0);
  EXPECT_NE(none.Output.find("no printer named \"nowhere\""), std::string::npos) << none.Output;
}

TEST_F(PrintService, ModesPutPagesOnTheSheetsAsked) {
  // One A3 page over landscape A4 sheets: the content starts on the first.
  std::string job = Print({Pages(1, 8), "--mode", "split"});
  const std::vector<std::string> split = Sheets(job);
  ASSERT_GE(split.size(), 2u);
  EXPECT_EQ(split, std::vector<std::string>(split.size(), kA4Landscape));
  EXPECT_EQ(Rows(job), "0");
  // Two A5 pages side by side on one landscape A4 sheet.
  job = Print({Pages(2, 11), "--mode", "join"});
  EXPECT_EQ(Sheets(job), std::vector<std::string>{kA4Landscape});
  EXPECT_EQ(Rows(job), "0 1");
  // An A5 page scaled to a portrait A4 sheet.
  job = Print({Pages(1, 11), "--mode", "scale"});
  EXPECT_EQ(Sheets(job), std::vector<std::string>{kA4});
  EXPECT_EQ(Rows(job), "0");
}

}  // namespace
}  // namespace vqx::test
