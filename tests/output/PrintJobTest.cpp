// The print job on a printer that keeps every sheet as a recording: which pages land on which
// sheet in which order, with which copy number, and what the printer was asked for.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/vqxError.h"
#include "output/vqxPrintJob.h"
#include "output/vqxPrinters.h"
#include "platform/vqxRecordingCanvas.h"
#include "report/vqxPaper.h"
#include "report/vqxReportOptions.h"
#include "report/vqxReportSlots.h"
#include "tests/output/PreparedPagesFixture.h"
#include "tests/support/ToolRunner.h"

namespace vqx::test {
namespace {

// A printer without a device that records each sheet: the pages drawn on it (by number, from
// the row each page holds) and the copy number it ended with.
class SheetPrinter : public TvqxVirtualPrinter {
public:
  explicit SheetPrinter(TvqxPreviewPages& pages) : TvqxVirtualPrinter("Sheets", ""), FPages(pages) { Init(); }
  struct Sheet {
    std::string Pages;  // page numbers drawn, "1 2"; empty for an empty side
    int CopyNo = 0;     // the store's copy number when the sheet ended
  };
  void SetPrintParams(int paperSize, double w, double h, TPrinterOrientation o, int bin, TvqxDuplexMode duplex,
                      int copies) override {
    TvqxVirtualPrinter::SetPrintParams(paperSize, w, h, o, bin, duplex, copies);
    Copies.push_back(copies);
    Orientations.push_back(o);
  }
  void BeginDoc() override { ++Documents; }
  void BeginPage() override { FCanvas = std::make_unique<RecordingCanvas>(0, 0, 600); }
  void EndPage() override {
    Sheet sheet;
    for (size_t i = 0; FCanvas && i < FCanvas->Count(); ++i) {
      const std::string text(FCanvas->At(i).Text());
      if (FCanvas->At(i).Kind() != RecordKind::TextOut || text.size() < 4 || text[0] != 'r' || !text.ends_with("c0"))
        continue;
      sheet.Pages += (sheet.Pages.empty() ? "" : " ") + std::to_string(std::stoi(text.substr(1)) + 1);
    }
    sheet.CopyNo = FPages.PrintCopyNo();
    Sheets.push_back(sheet);
    FCanvas.reset();
  }
  void EndDoc() override { ++Ended; }
  Canvas* PrinterCanvas() override { return FCanvas.get(); }

  std::vector<Sheet> Sheets;
  std::vector<int> Copies;
  std::vector<TPrinterOrientation> Orientations;
  int Documents = 0, Ended = 0;

private:
  TvqxPreviewPages& FPages;
  std::unique_ptr<RecordingCanvas> FCanvas;
};

class PrintJob : public PreparedPages {
protected:
  // One row per page, so page n holds row n - 1.
  void BuildPages(int count, int paperSize = kDefaultPaperSize) {
    pages->Clear();
    page->SetPaperSize(paperSize);
    Build(count, 1);
  }
  SheetPrinter& Print(const TvqxPrintOptions& options, TvqxDuplexMode duplex = dmNone) {
    printer = std::make_unique<SheetPrinter>(*pages);
    TvqxPrintJob job(*pages, *printer, options, duplex);
    job.Run();
    return *printer;
  }
  static std::vector<std::string> PagesOf(const SheetPrinter& p) {
    std::vector<std::string> out;
    for (const auto& s : p.Sheets) out.push_back(s.Pages);
    return out;
  }
  std::unique_ptr<SheetPrinter> printer;
};

TEST_F(PrintJob, SelectionOrderAndOddEvenPickPagesByTheirNumbers) {
  BuildPages(4);
  struct Case {
    const char* PageNumbers;
    TvqxPrintPages Which;
    bool Reverse;
    std::vector<std::string> Sheets;
  } cases[] = {
      {"", ppAll, false, {"1", "2", "3", "4"}},
      {"1,3", ppAll, true, {"3", "1"}},
      {"1-4", ppEven, false, {"2", "4"}},
      {"4-", ppOdd, false, {}},
      {"2,2", ppAll, false, {"2", "2"}},
      {"3-1", ppAll, false, {}},
      {"7", ppAll, false, {}},
  };
  for (const Case& c : cases) {
    TvqxPrintOptions options;
    options.PageNumbers = c.PageNumbers;
    options.PrintPages = c.Which;
    options.Reverse = c.Reverse;
    const SheetPrinter& p = Print(options);
    EXPECT_EQ(PagesOf(p), c.Sheets) << c.PageNumbers;
    // A selection of nothing starts no document.
    EXPECT_EQ(p.Documents, c.Sheets.empty() ? 0 : 1) << c.PageNumbers;
    EXPECT_EQ(p.Ended, p.Documents) << c.PageNumbers;
  }
  TvqxPrintOptions bad;
  bad.PageNumbers = "1,,2";
  EXPECT_ANY_THROW(Print(bad));
}

TEST_F(PrintJob, CollatedCopiesRepeatTheRunUncollatedOnesAskThePrinter) {
  BuildPages(3);
  TvqxPrintOptions options;
  options.Copies = 3;
  options.Collate = true;
  const SheetPrinter& collated = Print(options);
  EXPECT_EQ(PagesOf(collated), (std::vector<std::string>{"1", "2", "3", "1", "2", "3", "1", "2", "3"}));
  std::string copyNos;
  for (const auto& s : collated.Sheets) copyNos += std::to_string(s.CopyNo);
  EXPECT_EQ(copyNos, "111222333");
  for (int c : collated.Copies) EXPECT_EQ(c, 1);

  options.Collate = false;
  const SheetPrinter& uncollated = Print(options);
  EXPECT_EQ(PagesOf(uncollated), (std::vector<std::string>{"1", "2", "3"}));
  ASSERT_EQ(uncollated.Copies.size(), 1u);  // the same paper throughout: set once
  EXPECT_EQ(uncollated.Copies[0], 3);
  EXPECT_EQ(uncollated.Sheets[0].CopyNo, 1);
}

TEST_F(PrintJob, TheReportHearsOfEachPageWithTheCopyItIsPrintedFor) {
  BuildPages(2);
  std::string heard;
  report.Handlers().OnPrintPage = [&](TvqxReportPage& p, int copy) {
    const std::string text = dynamic_cast<TvqxMemoView&>(*p.Objects()[1]->Objects()[0]).Text();
    heard += std::to_string(std::stoi(text.substr(1)) + 1) + "/" + std::to_string(copy) + " ";
  };
  struct Case {
    bool Collate;
    TvqxPrintMode Mode;
    const char* Heard;
  } cases[] = {
      {true, pmDefault, "1/1 2/1 1/2 2/2 "},
      {false, pmDefault, "1/1 2/1 "},
      {true, pmSplit, "1/1 2/1 1/2 2/2 "},
  };
  for (const Case& c : cases) {
    heard.clear();
    TvqxPrintOptions options;
    options.Copies = 2;
    options.Collate = c.Collate;
    options.PrintMode = c.Mode;
    options.PrintOnSheet = kDefaultPaperSize;
    Print(options);
    EXPECT_EQ(heard, c.Heard) << c.Collate << " " << c.Mode;
  }
}

TEST_F(PrintJob, CollatedDuplexFinishesEachCopyOnAFreshSheet) {
  for (int count : {3, 4}) {
    BuildPages(count);
    TvqxPrintOptions options;
    options.Copies = 2;
    const SheetPrinter& p = Print(options, dmVertical);
    std::vector<std::string> expected;
    for (int copy = 0; copy < 2; ++copy) {
      for (int i = 1; i <= count; ++i) expected.push_back(std::to_string(i));
      if (count % 2) expected.push_back("");
    }
    EXPECT_EQ(PagesOf(p), expected) << count;
  }
}

TEST_F(PrintJob, SheetsFitPagesAcrossAndDownTurningWhenThatNeedsFewer) {
  struct Case {
    double PageW, PageH, SheetW, SheetH;
    int X, Y;
    bool Rotate;
  } cases[] = {
      {297, 420, 210, 297, 1, 2, true},    // A3 over A4: two landscape sheets
      {210, 297, 210, 297, 1, 1, false},   // A4 on A4
      {210, 297, 148, 210, 1, 2, true},    // A4 sheet holding A5 pages: two, turned
      {215, 297, 210, 297, 1, 1, false},   // 5 mm over is tolerated
      {225, 297, 210, 297, 2, 1, false},   // 15 mm over is not
  };
  for (const Case& c : cases) {
    const TvqxSheetSplit s = vqxSplitPage(c.PageW, c.PageH, c.SheetW, c.SheetH);
    EXPECT_EQ(s.X, c.X) << c.PageW << "x" << c.PageH;
    EXPECT_EQ(s.Y, c.Y) << c.PageW << "x" << c.PageH;
    EXPECT_EQ(s.NeedRotate, c.Rotate) << c.PageW << "x" << c.PageH;
  }
}

TEST_F(PrintJob, ModesScaleSplitAndJoinPagesOnTheChosenSheet) {
  TvqxPrintOptions options;
  options.PrintOnSheet = kDefaultPaperSize;  // A4 sheets

  BuildPages(1, 11);  // A5 scaled up
  options.PrintMode = pmScale;
  EXPECT_EQ(PagesOf(Print(options)), std::vector<std::string>{"1"});
  EXPECT_NEAR(pages->PrintScale(), 297.0 / 210, 1e-9);

  // A3 split over landscape A4 sheets: 200 mm of each is printable (5 mm margins), so the
  // 420 mm take three.
  BuildPages(1, 8);
  options.PrintMode = pmSplit;
  const SheetPrinter& split = Print(options);
  EXPECT_EQ(PagesOf(split), (std::vector<std::string>{"1", "1", "1"}));
  ASSERT_FALSE(split.Orientations.empty());
  EXPECT_EQ(split.Orientations[0], poLandscape);

  BuildPages(3, 11);  // A5 pages, two to a landscape A4 sheet
  options.PrintMode = pmJoin;
  EXPECT_EQ(PagesOf(Print(options)), (std::vector<std::string>{"1 2", "3"}));
  // Copies fill the cells; collating does not print the sheets again.
  options.Copies = 2;
  const SheetPrinter& twice = Print(options);
  EXPECT_EQ(PagesOf(twice), (std::vector<std::string>{"1 1", "2 2", "3 3"}));
  EXPECT_EQ(twice.Sheets[0].CopyNo, 2);  // the second cell is the second copy
  EXPECT_EQ(twice.Orientations[0], poLandscape);
}

// A page a kilometre tall is no job of thousands of sheets: every mode refuses it before
// anything is printed, naming the page, as the exports do.
TEST_F(PrintJob, APagePastAnyPaperPrintsNothing) {
  page->SetPaperSize(kUserPaperSize);
  page->SetPaperHeight(1000000);
  pages->Clear();
  Build(1, 1);
  for (const TvqxPrintMode mode : {pmDefault, pmScale, pmSplit, pmJoin}) {
    TvqxPrintOptions options;
    options.PrintOnSheet = kDefaultPaperSize;
    options.PrintMode = mode;
    try {
      Print(options);
      ADD_FAILURE() << "printed in mode " << static_cast<int>(mode);
    } catch (const EVqxError& e) {
      EXPECT_NE(std::string(e.what()).find("Page 1 has a paper size of"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("which cannot be printed"), std::string::npos) << e.what();
    }
    EXPECT_EQ(printer->Documents, 0);
    EXPECT_TRUE(printer->Sheets.empty());
  }
}

TEST_F(PrintJob, WithoutAPrintServiceOneVirtualPrinterStandsInAndPrintingSaysSo) {
  // A print service that is not there.
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
  BuildPages(2);
  EXPECT_FALSE(vqxPrintPreparedPages(*pages));
  TvqxPrinters printers;
  ASSERT_FALSE(printers.HasPhysicalPrinters());
  ASSERT_EQ(printers.Printers(), std::vector<std::string>{"Virtual"});
  TvqxCustomPrinter& p = *printers.GetCurrentPrinter();
  EXPECT_EQ(p.DpiX(), 600);
  EXPECT_EQ(p.Papers().size(), 67u);
  EXPECT_EQ(p.Papers().front(), (std::pair<std::string, int>{"Custom", 256}));
  EXPECT_EQ(p.PaperNameToNumber("A5"), 11);
  EXPECT_EQ(p.PaperNameToNumber("no such paper"), 256);
  EXPECT_EQ(p.BinNameToNumber("Default"), 7);
  p.SetViewParams(11, 0, 0, poLandscape);
  EXPECT_EQ(p.PaperWidth(), 210);
  EXPECT_EQ(p.PaperHeight(), 148);
  EXPECT_EQ(p.LeftMargin(), 5);
  p.SetViewParams(256, 100, 50, poPortrait);
  EXPECT_EQ(p.Paper(), 256);
  EXPECT_EQ(p.PaperWidth(), 100);
}

}  // namespace
}  // namespace vqx::test

namespace vqx::test {
namespace {

// The print dialog a GUI installs: asked once per print, it may cancel or change the options.
class DialogWindows : public TvqxReportWindows {
public:
  void ShowPreparedReport(TvqxReport&) override {}
  void PrepareSoon(TvqxReport&) override {}
  bool DesignReport(TvqxReport&, bool, bool) override { return false; }
  bool DesignPreviewPage(TvqxReport&) override { return false; }
  bool PrintDialog(TvqxReport& report, int currentPage) override {
    ++Asked;
    Current = currentPage;
    if (Ok) report.PrintOptions().PageNumbers = "2";
    return Ok;
  }
  bool Ok = true;
  int Asked = 0, Current = 0;
};

TEST_F(PrintJob, TheDialogChoosesFirstAndItsChoicesHoldForThatJobOnly) {
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
  BuildPages(3);
  TempFolder folder;
  TvqxPrintOptions& options = pages->Report().PrintOptions();
  options.ShowDialog = true;
  options.PrnOutFileName = folder.File("out.pdf");
  pages->SetCurPreviewPage(3);
  DialogWindows dialog;
  TvqxReportWindows* previous = vqxSetReportWindows(&dialog);
  dialog.Ok = false;
  EXPECT_FALSE(pages->Print()) << "cancelled";
  EXPECT_FALSE(std::filesystem::exists(options.PrnOutFileName));
  dialog.Ok = true;
  EXPECT_TRUE(pages->Print());
  vqxSetReportWindows(previous);
  EXPECT_EQ(dialog.Asked, 2);
  EXPECT_EQ(dialog.Current, 3);
  const std::string info = RunTool("pdfinfo", {options.PrnOutFileName}).Output;
  const size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  EXPECT_EQ(std::stoi(info.substr(at + 6)), 1) << "only the page the dialog chose";
  EXPECT_EQ(options.PageNumbers, "") << "the report's own options are back";
}

}  // namespace
}  // namespace vqx::test
