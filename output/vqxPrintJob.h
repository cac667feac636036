#pragma once
// Printing the store's pages on a printer: the page selection ("1,3,5-12"), copies with or
// without collation, odd or even pages, reverse order, bin and duplex per page, and four
// modes: each page as it is, scaled to one sheet, one big page split over several sheets,
// several small pages joined on one sheet. Progress and cancelling go through the report.

#include <vector>

#include "report/vqxPage.h"
#include "report/vqxReportOptions.h"

namespace vqx {

class TvqxCustomPrinter;
class TvqxPreviewPages;

// How many sheets of `sheetWidth` x `sheetHeight` a page of `pageWidth` x `pageHeight` needs
// across and down (a leftover under 11 mm is tolerated), and whether the sheet is better
// turned.
struct TvqxSheetSplit {
  int X = 1, Y = 1;
  bool NeedRotate = false;
};
TvqxSheetSplit vqxSplitPage(double pageWidth, double pageHeight, double sheetWidth, double sheetHeight);

class TvqxPrintJob {
public:
  // `options` are the report's print options as the job is to use them; `duplex` the duplex
  // chosen for the whole job (dmNone: each page's own).
  TvqxPrintJob(TvqxPreviewPages& pages, TvqxCustomPrinter& printer, const TvqxPrintOptions& options,
               TvqxDuplexMode duplex);

  // Prints the selected pages; the sheet of the modes other than the default one is the
  // printer's current paper. Raises EConvertError for a malformed page list, and EVqxError
  // before anything is printed when a selected page or the sheet has a side that no printer
  // takes (vqxCheckPaperSize): a page a kilometre tall is no job of thousands of sheets.
  void Run();
  // The size checks of Run, on their own (Run then does not repeat them).
  void CheckSizes();
  int PagesPrinted() const noexcept { return FPagesPrinted; }
  bool PagePrinted() const noexcept { return FPagePrinted; }

private:
  void Select();
  int PageAt(int position) const;
  bool PassedOver(int index) const;
  bool Cancelled();
  int Copies() const noexcept;
  void PrintAll();
  void Walk(bool (TvqxPrintJob::*step)(int position));
  bool PrintPage(int position);
  bool PrintSplit(int position);
  void PrintJoined();
  TvqxDuplexMode DuplexOf(const TvqxReportPage& page);
  void Draw(int index, double zoomX, double zoomY, double offsetX, double offsetY);
  void Progress(int value);
  // The copy number of the page about to be printed; the report hears of the page.
  void SetCopyNo(TvqxReportPage& page);

  TvqxPreviewPages& FPages;
  TvqxCustomPrinter& FPrinter;
  TvqxPrintOptions FOptions;
  TvqxDuplexMode FDuplexMode;
  std::vector<int> FPgList;
  std::vector<int> FPrintedBins;
  int FMaxCount = 0, FPagesPrinted = 0, FCopyNo = 1;
  bool FPagePrinted = false, FNeedFinishDuplex = false, FSizesChecked = false;
  int FLastPaperSize = -1, FLastPaperWidth = 0, FLastPaperHeight = 0, FLastBin = -1;
  TPrinterOrientation FLastOrientation = poPortrait;
  TvqxDuplexMode FLastDuplexMode = dmNone;
  double FSheetWidth = 0, FSheetHeight = 0;
};

// Prints the report's prepared pages with its print options on the current printer of
// vqxPrinters (or the one PrintOptions.Printer names): false with a message when there is no
// printer, the printer is not valid, a page or the sheet is too large to print, or the file
// printed to could not be written. The options are restored afterwards.
bool vqxPrintPreparedPages(TvqxPreviewPages& pages);

}  // namespace vqx
