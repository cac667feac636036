/*
 * Holds the state behind a print dialog: the constructor fills it from the print options, the
 * Choose and Type methods keep printer, sheets, mode and page range consistent, and Accept writes
 * the result back. Choosing a printer switches the printer list at once, so Cancel has to put the
 * initial one back.
 */
#include "output/vqxPrintDialogModel.h"

#include "base/vqxNumbers.h"
#include "output/vqxPrinters.h"
#include "report/res/vqxRes.h"
#include "report/vqxPaper.h"

namespace vqx {
namespace {

// Only a dot after the last slash starts an extension: "out/a.txt" with ".pdf" gives "out/a.pdf",
// while "v1.2/a" gives "v1.2/a.pdf".
std::string WithExtension(const std::string& file, const std::string& extension) {
  const size_t slash = file.find_last_of('/');
  const size_t dot = file.find_last_of('.');
  const bool has = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has ? file.substr(0, dot) : file) + extension;
}

}  // namespace

TvqxPrintDialogModel::TvqxPrintDialogModel(TvqxPrinters& printers, const TvqxPrintOptions& options, TvqxDuplexMode duplex)
    : FPrinters(printers) {
  // Kept unchanged from here on, as the printer Cancel returns to.
  FInitialPrinter = FPrinterIndex = printers.PrinterIndex();
  if (const TvqxCustomPrinter* p = printers.GetCurrentPrinter()) FPort = p->Port();
  FillSheets();
  Copies = IntToStr(options.Copies);
  Collate = options.Collate;
  Pages = options.PageNumbers;
  Range = Pages.empty() ? TvqxPageRange::All : TvqxPageRange::Pages;
  Which = options.PrintPages;
  Reverse = options.Reverse;
  Duplex = duplex;
  FMode = options.PrintMode;
  SheetIndex = FMode == pmDefault ? 0 : SheetIndexOf(options.PrintOnSheet);
}

void TvqxPrintDialogModel::FillSheets() {
  FSheets.assign(1, vqxResources().Get("pgDefault"));
  if (const TvqxCustomPrinter* p = FPrinters.GetCurrentPrinter())
    for (const auto& [name, number] : p->Papers())
      if (number != kUserPaperSize) FSheets.push_back(name);
}

int TvqxPrintDialogModel::SheetIndexOf(int paper) const {
  const TvqxCustomPrinter* p = FPrinters.GetCurrentPrinter();
  if (!p) return 0;
  // The box leaves "Custom" out and puts "Default" first.
  const int at = p->PaperIndex(paper);
  if (at < 0 || paper == kUserPaperSize) return 0;
  const int custom = p->PaperIndex(kUserPaperSize);
  // With papers A4, Custom, A5, A4 at 0 moves to 1 behind "Default", while A5 stays at 2 because
  // the missing "Custom" makes up for the shift.
  return at < custom ? at + 1 : at;
}

void TvqxPrintDialogModel::ChoosePrinter(int index) {
  // Remembered by name before FillSheets replaces the list, since the same paper may have another
  // index on the new printer; if it is not there, the sheet falls back to "Default".
  const std::string chosen = SheetIndex > 0 && SheetIndex < static_cast<int>(FSheets.size()) ? FSheets[SheetIndex] : "";
  FPrinters.SetPrinterIndex(index);
  FPrinterIndex = FPrinters.PrinterIndex();
  const TvqxCustomPrinter* p = FPrinters.GetCurrentPrinter();
  FPort = p ? p->Port() : std::string();
  FillSheets();
  SheetIndex = 0;
  for (size_t i = 1; i < FSheets.size(); ++i)
    if (FSheets[i] == chosen) SheetIndex = static_cast<int>(i);
}

void TvqxPrintDialogModel::ChooseMode(TvqxPrintMode mode) {
  FMode = mode;
  if (mode == pmDefault) SheetIndex = 0;
  else if (SheetIndex == 0) SheetIndex = SheetIndexOf(kDefaultPaperSize);
}

void TvqxPrintDialogModel::TypePages(const std::string& pages) {
  Pages = pages;
  Range = TvqxPageRange::Pages;
}

bool TvqxPrintDialogModel::Accept(TvqxPrintOptions& options, TvqxDuplexMode& duplex, int currentPage,
                                  const std::string& fileName) {
  TvqxCustomPrinter* p = FPrinters.GetCurrentPrinter();
  // Clears a file name left by an earlier Accept, so that printing to paper does not go to that
  // file.
  if (p) p->SetFileName({});
  if (PrintToFile) {
    if (fileName.empty()) {
      // Nothing has been written to the options yet, so refusing leaves them as they were.
      Cancel();
      return false;
    }
    // A printer's file holds its own data; with none installed the file is a PDF, written by
    // the job's own file printer, which takes the name from the options.
    const bool physical = FPrinters.HasPhysicalPrinters();
    const std::string file = WithExtension(fileName, physical ? ".prn" : ".pdf");
    if (p) p->SetFileName(file);
    if (!physical) options.PrnOutFileName = file;
  }
  std::int32_t copies = 1;
  // Text that is no number, zero or a negative count prints one copy.
  options.Copies = TryStrToInt(Copies, copies) && copies > 0 ? copies : 1;
  options.Collate = Collate;
  options.PageNumbers = Range == TvqxPageRange::All ? std::string()
                        : Range == TvqxPageRange::Current ? IntToStr(currentPage)
                                                          : Pages;
  options.PrintPages = Which;
  options.Reverse = Reverse;
  options.PrintMode = FMode;
  const std::string sheet = SheetIndex > 0 && SheetIndex < static_cast<int>(FSheets.size()) ? FSheets[SheetIndex] : "";
  // The "Default" entry, index 0, is stored as kUserPaperSize.
  options.PrintOnSheet = p && !sheet.empty() ? p->PaperNameToNumber(sheet) : kUserPaperSize;
  if (p) options.Printer = p->Name();
  duplex = Duplex;
  options.Duplex = Duplex;
  return true;
}

void TvqxPrintDialogModel::Cancel() {
  if (FPrinters.PrinterIndex() != FInitialPrinter) FPrinters.SetPrinterIndex(FInitialPrinter);
}

}  // namespace vqx
