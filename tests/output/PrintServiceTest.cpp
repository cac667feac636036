// Printing as a user would, with velquin, to two sinks: a file written with no print service
// at all, and a queue of a CUPS daemon of the test's own that keeps each job as a file (where
// such a daemon can run). The same table of checks runs against both; the PDF each produced is
// read back with poppler's tools.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "output/vqxPrinters.h"
#include "tests/output/PreparedPagesFixture.h"
#include "tests/support/PrivatePrintService.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

enum class Sink { File, Queue };

class PrintSinks : public PreparedPages, public ::testing::WithParamInterface<Sink> {
protected:
  void SetUp() override {
    PreparedPages::SetUp();
    if (GetParam() == Sink::Queue) {
      service = std::make_unique<PrivatePrintService>();
      if (!service->Running()) GTEST_SKIP() << "no print service of our own here: " << service->Reason();
    }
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
  // Prints to the sink and answers the PDF that came out.
  std::string Print(const std::vector<std::string>& args) {
    std::vector<std::string> all{"print"};
    all.insert(all.end(), args.begin(), args.end());
    if (GetParam() == Sink::File) {
      const std::string out = folder.File("out" + std::to_string(++printed) + ".pdf");
      all.insert(all.end(), {"--to-file", out});
      // No print service is reachable: the file is all there is.
      all.insert(all.begin(), {"CUPS_SERVER=" + folder.File("nothing-here.sock"), VELQUIN});
      const ToolResult r = RunTool("env", all);
      EXPECT_EQ(r.Status, 0) << r.Output;
      return out;
    }
    const ToolResult r = RunTool(VELQUIN, all);
    EXPECT_EQ(r.Status, 0) << r.Output;
    const std::vector<std::string> jobs = service->Jobs(++printed);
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
  // Where the first row's first cell starts on the first sheet, in points.
  static std::pair<double, double> FirstCell(const std::string& job) {
    const std::string boxes = RunTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", job, "-"}).Output;
    const size_t word = boxes.find(">r0c0<");
    if (word == std::string::npos) return {-1, -1};
    const size_t start = boxes.rfind("<word", word);
    double x = -1, y = -1;
    std::sscanf(boxes.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\"", &x, &y);
    return {x, y};
  }

  std::unique_ptr<PrivatePrintService> service;
  TempFolder folder;
  int saved = 0;
  size_t printed = 0;
};

std::vector<std::string> Times(int n, const std::string& sheet) { return std::vector<std::string>(n, sheet); }
const std::string kA4 = "595x842", kA4Landscape = "842x595";

TEST_P(PrintSinks, PagesCopiesCollationAndModesArriveAsAsked) {
  const std::string twelve = Pages(12), five = Pages(5), a3 = Pages(1, 8), twoA5 = Pages(2, 11), a5 = Pages(1, 11);
  struct Case {
    const std::string& File;
    std::vector<std::string> Args;
    std::string Rows;
    std::vector<std::string> Sheets;
    std::vector<std::string> QueueSheets = {};  // when the queue's differ
  } cases[] = {
      {twelve, {"--pages", "1,3,5-12"}, "0 2 4 5 6 7 8 9 10 11", Times(10, kA4)},
      {five, {"--pages", "2,4-5", "--copies", "2", "--collate"}, "1 3 4 1 3 4", Times(6, kA4)},
      // Without collating the copies are the printer's to make: each sheet is sent once.
      {five, {"--pages", "3", "--copies", "2"}, "2", Times(1, kA4)},
      {five, {"--which", "even", "--reverse"}, "3 1", Times(2, kA4)},
      // An A3 page over two landscape A4 sheets, its content starting on the first; the
      // queue's device keeps 3.5 mm of each sheet unprinted, so there it takes three.
      {a3, {"--mode", "split"}, "0", Times(2, kA4Landscape), Times(3, kA4Landscape)},
      // Two A5 pages side by side on one landscape A4 sheet.
      {twoA5, {"--mode", "join"}, "0 1", Times(1, kA4Landscape)},
      // An A5 page stretched to a portrait A4 sheet.
      {a5, {"--mode", "scale"}, "0", Times(1, kA4)},
  };
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& a : c.Args) args += a + " ";
    std::vector<std::string> with{c.File};
    with.insert(with.end(), c.Args.begin(), c.Args.end());
    const std::string job = Print(with);
    EXPECT_EQ(Rows(job), c.Rows) << args;
    const bool queue = GetParam() == Sink::Queue && !c.QueueSheets.empty();
    EXPECT_EQ(Sheets(job), queue ? c.QueueSheets : c.Sheets) << args;
  }

  // Scaling stretches the page across and down by the sheet's over the page's sides.
  const auto asIs = FirstCell(Print({a5}));
  const auto scaled = FirstCell(Print({a5, "--mode", "scale"}));
  ASSERT_GT(asIs.first, 0);
  EXPECT_NEAR(scaled.first, asIs.first * 210 / 148, 1.5);
  EXPECT_NEAR(scaled.second, asIs.second * 297 / 210, 3);
}

TEST_P(PrintSinks, AskingForAPrinterThatIsNotThereFails) {
  if (GetParam() == Sink::Queue) {
    const ToolResult list = RunTool(VELQUIN, {"printers"});
    EXPECT_NE(list.Output.find("fileq (default)"), std::string::npos) << list.Output;
    EXPECT_NE(list.Output.find("bins: Default (7), Upper (1), Lower (2), Manual (4), Tray 3 (256)"), std::string::npos)
        << list.Output;
  }
  const ToolResult none = RunTool(VELQUIN, {"print", Pages(1), "--printer", "nowhere", "--to-file", folder.File("x.pdf")});
  EXPECT_NE(none.Status, 0);
  EXPECT_NE(none.Output.find("no printer named \"nowhere\""), std::string::npos) << none.Output;
}

TEST_P(PrintSinks, APagesBinsChooseThePaperSourceOfItsSheets) {
  if (GetParam() == Sink::File) GTEST_SKIP() << "a file has no paper sources";
  // The queue's paper sources become the printer's bins, the automatic one as "Default".
  TvqxPrinter queue("fileq", "");
  queue.Init();
  ASSERT_TRUE(queue.Initialized());
  EXPECT_EQ(queue.Bins(), (TvqxNamedNumbers{{"Default", 7}, {"Upper", 1}, {"Lower", 2}, {"Manual", 4}, {"Tray 3", 256}}));
  EXPECT_EQ(queue.BinNameToNumber("Tray 3"), 256);

  // The first page from the upper tray, the others from tray 3: the service takes one source
  // a job, so the sheets go as two jobs, in order.
  page->SetBin(1);
  page->SetBinOtherPages(256);
  const ToolResult r = RunTool(VELQUIN, {"print", Pages(3)});
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::vector<std::string> jobs = service->Jobs(2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(Rows(jobs[0]), "0");
  EXPECT_EQ(Rows(jobs[1]), "1 2");
  EXPECT_NE(PrivatePrintService::JobOptions(jobs[0]).find("media-source=top"), std::string::npos)
      << PrivatePrintService::JobOptions(jobs[0]);
  EXPECT_NE(PrivatePrintService::JobOptions(jobs[1]).find("media-source=tray-3"), std::string::npos)
      << PrivatePrintService::JobOptions(jobs[1]);

  // Written to a file, the same pages stay one document.
  const std::string file = folder.File("bins.pdf");
  ASSERT_EQ(RunTool(VELQUIN, {"print", Pages(3), "--to-file", file}).Status, 0);
  EXPECT_EQ(Rows(file), "0 1 2");
}

INSTANTIATE_TEST_SUITE_P(, PrintSinks, ::testing::Values(Sink::File, Sink::Queue),
                         [](const auto& info) { return info.param == Sink::File ? "ToAFile" : "ToAQueue"; });

}  // namespace
}  // namespace vqx::test
