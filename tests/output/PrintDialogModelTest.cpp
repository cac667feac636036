// The print dialog's model on the virtual printer (no print service): what it shows for the
// report's options, and what it writes back on OK.

#include <gtest/gtest.h>

#include <cstdlib>

#include "output/vqxPrintDialogModel.h"
#include "output/vqxPrinters.h"
#include "report/vqxPaper.h"

namespace vqx::test {
namespace {

class PrintDialog : public ::testing::Test {
protected:
  static TvqxPrinters& Printers() {
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    static TvqxPrinters printers;
    return printers;
  }
  TvqxPrinters& printers = Printers();
};

TEST_F(PrintDialog, ShowsTheOptionsWithTheSheetsOfThePrinter) {
  TvqxPrintOptions options;
  options.PageNumbers = "2-3";
  options.Copies = 3;
  options.Collate = false;
  options.PrintMode = pmJoin;
  options.PrintOnSheet = 11;
  TvqxPrintDialogModel model(printers, options, dmHorizontal);
  EXPECT_EQ(model.Range, TvqxPageRange::Pages);
  EXPECT_EQ(model.Pages, "2-3");
  EXPECT_EQ(model.Copies, "3");
  EXPECT_FALSE(model.Collate);
  EXPECT_EQ(model.Duplex, dmHorizontal);
  // "Default" first, the table's papers after it, "Custom" left out.
  ASSERT_EQ(model.Sheets().size(), 67u);
  EXPECT_EQ(model.Sheets()[0], "Default");
  EXPECT_TRUE(model.SheetsEnabled());
  EXPECT_EQ(model.Sheets()[static_cast<size_t>(model.SheetIndex)], "A5");

  model.ChooseMode(pmDefault);
  EXPECT_EQ(model.SheetIndex, 0);
  EXPECT_FALSE(model.SheetsEnabled());
  model.ChooseMode(pmScale);
  EXPECT_EQ(model.Sheets()[static_cast<size_t>(model.SheetIndex)], "A4");
}

TEST_F(PrintDialog, OkWritesTheChoicesBack) {
  TvqxPrintOptions options;
  TvqxPrintDialogModel model(printers, options, dmNone);
  model.Range = TvqxPageRange::Current;
  model.Copies = "";
  model.Reverse = true;
  model.Which = ppEven;
  model.Duplex = dmVertical;
  model.PrintToFile = true;
  TvqxDuplexMode duplex = dmNone;
  ASSERT_TRUE(model.Accept(options, duplex, 4, "/tmp/out.txt"));
  EXPECT_EQ(options.PageNumbers, "4");
  EXPECT_EQ(options.Copies, 1);
  EXPECT_TRUE(options.Reverse);
  EXPECT_EQ(options.PrintPages, ppEven);
  EXPECT_EQ(duplex, dmVertical);
  EXPECT_EQ(options.PrintOnSheet, kUserPaperSize);  // "Default": the printer's own paper
  // A printer's file is ".prn"; with none installed the job writes a PDF under that name.
  const std::string file = printers.HasPhysicalPrinters() ? "/tmp/out.prn" : "/tmp/out.pdf";
  EXPECT_EQ(printers.GetCurrentPrinter()->FileName(), file);
  EXPECT_EQ(options.PrnOutFileName, printers.HasPhysicalPrinters() ? "" : file);

  model.TypePages("1,3");
  EXPECT_EQ(model.Range, TvqxPageRange::Pages);
  // Cancelling the file dialog cancels the print and leaves the options alone.
  TvqxPrintOptions untouched;
  EXPECT_FALSE(model.Accept(untouched, duplex, 1, ""));
  EXPECT_EQ(untouched.PageNumbers, "");
}

}  // namespace
}  // namespace vqx::test
