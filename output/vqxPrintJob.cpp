/*
 * Turns a selection of prepared pages into calls on a printer. vqxPrintPreparedPages picks the
 * printer, lets the dialog change the options, builds a TvqxPrintJob and reports failures. The job
 * resolves the page list and checks sizes first, then walks the positions, once per copy when
 * collating, and hands each to the step of its print mode. The steps share the FLast fields, which
 * hold what the printer was last told, and FPagePrinted, which tells Run that a document was begun
 * and needs EndDoc. Paper sizes and margins are in millimetres, the offsets given to Draw in
 * device dots.
 */
#include "output/vqxPrintJob.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "output/vqxPageNumbers.h"
#include "output/vqxPageSize.h"
#include "output/vqxPreviewPages.h"
#include "output/vqxPrinters.h"
#include "platform/vqxCanvas.h"
#include "platform/vqxUiService.h"
#include "report/res/vqxRes.h"
#include "report/vqxPaper.h"
#include "report/vqxReport.h"
#include "report/vqxReportSlots.h"
#include "report/vqxTypes.h"

namespace vqx {
namespace {

// Pieces of length `piece` that cover `length`, tolerating a leftover under 11 mm.
int PieceCount(double length, double piece) {
  if (piece <= 0) return 1;
  const double whole = std::trunc(length / piece);
  // 420 on pieces of 297 leaves 123, so two pieces; 300 on 297 leaves 3, so one. A length below 11
  // gives a whole of 0 and is raised to one piece by the max below.
  if (std::fabs(whole * piece - length) >= 11) return static_cast<int>(whole) + 1;
  return std::max(1, static_cast<int>(std::nearbyint(length / piece)));
}

int Rounded(double mm) { return static_cast<int>(std::nearbyint(mm)); }

bool Sided(TvqxDuplexMode d) { return d == dmVertical || d == dmHorizontal; }

}  // namespace

// Counts the sheets both ways and turns the sheet only when that saves some; a tie stays upright.
// A 297 x 420 page on 210 x 297 sheets needs 2 x 2 upright but 1 x 2 turned, so the result is {1,
// 2, true}. X and Y count along the page, not along the sheet.
TvqxSheetSplit vqxSplitPage(double pageWidth, double pageHeight, double sheetWidth, double sheetHeight) {
  const int x = PieceCount(pageWidth, sheetWidth), y = PieceCount(pageHeight, sheetHeight);
  const int rx = PieceCount(pageWidth, sheetHeight), ry = PieceCount(pageHeight, sheetWidth);
  if (rx * ry < x * y) return {rx, ry, true};
  return {x, y, false};
}

// The options are copied, so later changes to the report's options do not reach the job. The sheet
// modes put the printer on their sheet, upright, and read its size back; a custom sheet has no
// listed size, so the printer's present one is passed in. A paper that a TvqxPrinter does not list
// comes back with size 0 and falls to the default size.
TvqxPrintJob::TvqxPrintJob(TvqxPreviewPages& pages, TvqxCustomPrinter& printer, const TvqxPrintOptions& options,
                           TvqxDuplexMode duplex)
    : FPages(pages), FPrinter(printer), FDuplexMode(duplex) {
  FOptions.Assign(options);
  if (FOptions.PrintMode != pmDefault) {
    const bool own = FOptions.PrintOnSheet == kUserPaperSize;
    FPrinter.SetViewParams(FOptions.PrintOnSheet, own ? FPrinter.PaperWidth() : 0, own ? FPrinter.PaperHeight() : 0,
                           poPortrait);
    FSheetWidth = FPrinter.PaperWidth() > 0 ? FPrinter.PaperWidth() : FPrinter.DefPaperWidth();
    FSheetHeight = FPrinter.PaperHeight() > 0 ? FPrinter.PaperHeight() : FPrinter.DefPaperHeight();
  }
}

int TvqxPrintJob::Copies() const noexcept { return std::max(1, FOptions.Copies); }

// Maps a 0-based position in the selection to a 0-based page index. The list holds 1-based
// numbers: with {3, 5}, position 1 gives index 4. A number outside the document gives -1, which
// callers must skip.
int TvqxPrintJob::PageAt(int position) const {
  if (FPgList.empty()) return position;
  const int index = FPgList[static_cast<size_t>(position)] - 1;
  return index >= 0 && index < FPages.GetCount() ? index : -1;
}

// Odd and even go by the page's number in the document, not by its place in the selection: index 0
// is page 1 and so odd.
bool TvqxPrintJob::PassedOver(int index) const {
  if (index < 0) return true;
  const bool even = (index + 1) % 2 == 0;
  return (FOptions.PrintPages == ppOdd && even) || (FOptions.PrintPages == ppEven && !even);
}

// Asked between pages, or between sheets when joining, so a page that has begun is finished first.
// Abort drops the open document; the EndDoc that Run may still call then finds no canvas on a
// TvqxPrinter and keeps the failed result.
bool TvqxPrintJob::Cancelled() {
  if (!FPages.Report().Terminated()) return false;
  FPrinter.Abort();
  return true;
}

// Without collation the device makes the copies from one drawing, so the number stays 1. The
// handler runs before the steps read bin, duplex and size, so what it changes on the page still
// counts.
void TvqxPrintJob::SetCopyNo(TvqxReportPage& page) {
  FPages.SetPrintCopyNo(FOptions.Collate ? FCopyNo : 1);
  const TvqxReportHandlers& handlers = FPages.Report().Handlers();
  if (handlers.OnPrintPage) handlers.OnPrintPage(page, FPages.PrintCopyNo());
}

void TvqxPrintJob::Progress(int value) {
  TvqxReport& report = FPages.Report();
  report.InternalOnProgress(ptPrinting, value);
  // Lets the user interface handle its events between pages; with EnableThreadSafe set the message
  // loop is left alone.
  if (!report.EngineOptions().EnableThreadSafe) GetUiService().ProcessMessages();
}

void TvqxPrintJob::Draw(int index, double zoomX, double zoomY, double offsetX, double offsetY) {
  // Page drawing is laid out at 96 units per inch, so a 600 dpi printer gets a scale of 6.25.
  // Without a canvas nothing is drawn and the walk goes on.
  if (Canvas* canvas = FPrinter.PrinterCanvas())
    FPages.DrawPage(index, *canvas, FPrinter.DpiX() / 96.0 * zoomX, FPrinter.DpiY() / 96.0 * zoomY, offsetX, offsetY);
}

TvqxDuplexMode TvqxPrintJob::DuplexOf(const TvqxReportPage& page) {
  return FDuplexMode != dmNone ? FDuplexMode : page.Duplex();
}

void TvqxPrintJob::Select() {
  FPgList = vqxParsePageNumbers(FOptions.PageNumbers, FPages.GetCount());
  // A list that names no page of the document selects nothing, not everything.
  const bool none = FPgList.empty() && !TrimView(FOptions.PageNumbers).empty();
  // FMaxCount counts positions before the odd or even filter, so fewer pages may be printed than
  // it says.
  FMaxCount = none ? 0 : FPgList.empty() ? FPages.GetCount() : static_cast<int>(FPgList.size());
}

void TvqxPrintJob::CheckSizes() {
  Select();
  // The sheet is converted from millimetres to the 96 dpi units the check takes. The clamp comes
  // before the cast because converting a double that does not fit into an int is undefined.
  if (FOptions.PrintMode != pmDefault)
    vqxCheckPaperSize({static_cast<int>(std::nearbyint(std::clamp(FSheetWidth * vq01cm, 0.0, 1e9))),
                       static_cast<int>(std::nearbyint(std::clamp(FSheetHeight * vq01cm, 0.0, 1e9)))},
                      "The sheet", "printed on");
  // Looks at each selected page, including those the odd or even filter will pass over.
  for (int position = 0; position < FMaxCount; ++position)
    if (const int index = PageAt(position); index >= 0) vqxCheckedPageSize(FPages, index, "printed");
  // Set only when nothing was thrown. Run then relies on the selection made here, so the page list
  // must not be needed anew in between.
  FSizesChecked = true;
}

void TvqxPrintJob::Run() {
  if (!FSizesChecked) CheckSizes();
  TvqxReport& report = FPages.Report();
  report.SetTerminated(false);
  report.InternalOnProgressStart(ptPrinting);
  const std::string& name = report.ReportOptions().Name;
  FPrinter.SetTitle(name.empty() ? report.FileName() : name);
  FPagePrinted = false;
  FLastDuplexMode = dmNone;
  FNeedFinishDuplex = false;
  // Joined pages take their copies cell by cell, so they are walked once.
  if (FOptions.Collate && FOptions.PrintMode != pmJoin) {
    // Each collated copy is a full walk with its own number; a cancel ends the loop as well as the
    // walk.
    for (int copy = 1; copy <= Copies() && !report.Terminated(); ++copy) {
      FCopyNo = copy;
      PrintAll();
      if (FNeedFinishDuplex) {
        // An odd number of sides: an empty one finishes the sheet before the next copy.
        FNeedFinishDuplex = false;
        FPrinter.BeginPage();
        FPrinter.EndPage();
      }
    }
  } else {
    PrintAll();
  }
  // A document is begun only with the first page, so when nothing was printed there is none to
  // end.
  if (FPagePrinted) FPrinter.EndDoc();
  report.InternalOnProgressStop(ptPrinting);
}

void TvqxPrintJob::PrintAll() {
  switch (FOptions.PrintMode) {
    case pmSplit: Walk(&TvqxPrintJob::PrintSplit); break;
    case pmJoin: PrintJoined(); break;
    default: Walk(&TvqxPrintJob::PrintPage); break;
  }
}

// Runs one pass over the selection. A step returns true for a page it skips and false only to stop
// the pass. The count restarts here, so after collated copies it holds the pages of the last pass.
void TvqxPrintJob::Walk(bool (TvqxPrintJob::*step)(int position)) {
  FPagesPrinted = 0;
  for (int i = 0; i < FMaxCount; ++i) {
    // With five positions in reverse, i = 0 gives position 4 and i = 4 gives position 0.
    const int position = FOptions.Reverse ? FMaxCount - 1 - i : i;
    if (!(this->*step)(position)) return;
  }
}

bool TvqxPrintJob::PrintPage(int position) {
  const int index = PageAt(position);
  if (PassedOver(index)) return true;
  if (Cancelled()) return false;
  TvqxReportPage* page = FPages.GetPage(index);
  if (!page) return true;
  SetCopyNo(*page);
  const int copies = FOptions.Collate ? 1 : Copies();
  int bin = page->Bin();
  // The first page with a given Bin() is fed from it, and later pages with the same Bin() come
  // from BinOtherPages(). Three pages with bin 1 and other bin 2 use 1, 2, 2.
  if (std::find(FPrintedBins.begin(), FPrintedBins.end(), bin) == FPrintedBins.end()) FPrintedBins.push_back(bin);
  else bin = page->BinOtherPages();
  const TvqxDuplexMode duplex = DuplexOf(*page);
  if (duplex != FLastDuplexMode) FNeedFinishDuplex = false;
  // Flips with each side printed, so true means the current sheet has an empty back. Three duplex
  // pages give true, false, true, and Run adds an empty side. A change of duplex starts the count
  // anew.
  if (Sided(duplex)) FNeedFinishDuplex = !FNeedFinishDuplex;
  const TPrinterOrientation orientation = page->Orientation();
  // Settings go out again only when something differs from the last page. FPagePrinted forces them
  // for the first page, when the FLast fields say nothing yet.
  const bool changed = !FPagePrinted || bin != FLastBin || orientation != FLastOrientation || duplex != FLastDuplexMode;
  if (FOptions.PrintMode == pmScale) {
    if (changed) {
      FPrinter.SetPrintParams(FOptions.PrintOnSheet, FSheetWidth, FSheetHeight, orientation, bin, duplex, copies);
      // Turning the sheet can swap its sides, so the size is read back before the zooms are worked
      // out: on the virtual printer A4 in landscape becomes 297 x 210.
      FSheetWidth = FPrinter.PaperWidth();
      FSheetHeight = FPrinter.PaperHeight();
    }
  } else if (changed || page->PaperSize() != FLastPaperSize || Rounded(page->PaperWidth()) != FLastPaperWidth ||
             Rounded(page->PaperHeight()) != FLastPaperHeight) {
    FPrinter.SetPrintParams(page->PaperSize(), page->PaperWidth(), page->PaperHeight(), orientation, bin, duplex, copies);
  }
  // Must follow SetPrintParams, so that the document opens with the first page's paper, bin and
  // duplex.
  if (!FPagePrinted) FPrinter.BeginDoc();
  FPrinter.BeginPage();
  double zoomX = 1, zoomY = 1;
  if (FOptions.PrintMode == pmScale && page->PaperWidth() > 0 && page->PaperHeight() > 0) {
    // Stretched to the sheet in each direction; the text layout takes the smaller zoom.
    zoomX = FSheetWidth / page->PaperWidth();
    // An A4 page on a 148 x 210 sheet gets 148 / 210 = 0.705 across and 210 / 297 = 0.707 down;
    // the print scale is then 0.705.
    zoomY = FSheetHeight / page->PaperHeight();
    FPages.SetPrintScale(std::min(zoomX, zoomY));
  }
  // The negative margins move the page's corner to the paper's corner instead of the printable
  // area's. A 5 mm margin at 600 dpi is about 118 dots.
  Draw(index, zoomX, zoomY, -FPrinter.DpiX() * FPrinter.LeftMargin() / 25.4, -FPrinter.DpiY() * FPrinter.TopMargin() / 25.4);
  Progress(index + 1);
  FPrinter.EndPage();
  FPagePrinted = true;
  ++FPagesPrinted;
  // Kept for the comparison on the next page; sizes are rounded to whole millimetres, so tiny
  // differences do not send the settings again.
  FLastPaperSize = page->PaperSize();
  FLastPaperWidth = Rounded(page->PaperWidth());
  FLastPaperHeight = Rounded(page->PaperHeight());
  FLastBin = bin;
  FLastOrientation = orientation;
  FLastDuplexMode = duplex;
  return true;
}

bool TvqxPrintJob::PrintSplit(int position) {
  const int index = PageAt(position);
  if (PassedOver(index)) return true;
  if (Cancelled()) return false;
  TvqxReportPage* page = FPages.GetPage(index);
  if (!page) return true;
  SetCopyNo(*page);
  const int copies = FOptions.Collate ? 1 : Copies();
  const int bin = index == 0 ? page->Bin() : page->BinOtherPages();
  const double pw = page->PaperWidth(), ph = page->PaperHeight();
  const double splice = FOptions.SplicingLine;
  TvqxSheetSplit split = vqxSplitPage(pw, ph, FSheetWidth, FSheetHeight);
  // Only a direction that needs several sheets loses room to the margins and the splice, hence the
  // second count on the reduced size. A 420 x 297 page on 210 x 297 sheets first needs 2 x 1; with
  // 5 mm margins and no splice the usable width is 200, and it becomes 3 x 1.
  double addX = split.X > 1 ? splice + FPrinter.LeftMargin() + FPrinter.RightMargin() : 0;
  double addY = split.Y > 1 ? splice + FPrinter.TopMargin() + FPrinter.BottomMargin() : 0;
  // On a turned sheet the page's width runs along the sheet's height, so the two allowances change
  // places before they are subtracted.
  if (split.NeedRotate) std::swap(addX, addY);
  split = vqxSplitPage(pw, ph, FSheetWidth - addX, FSheetHeight - addY);
  const TPrinterOrientation orientation = split.NeedRotate ? poLandscape : poPortrait;
  const TvqxDuplexMode duplex = DuplexOf(*page);
  if (!FPagePrinted || orientation != FLastOrientation)
    FPrinter.SetPrintParams(FOptions.PrintOnSheet, FSheetWidth, FSheetHeight, orientation, bin, duplex, copies);
  if (!FPagePrinted) FPrinter.BeginDoc();
  const double dx = FPrinter.DpiX() / 25.4, dy = FPrinter.DpiY() / 25.4;
  // The sheet's extent as it lies, in dots; a turned sheet is as wide as its upright height.
  const double pieceX = dx * (split.NeedRotate ? FSheetHeight : FSheetWidth);
  const double pieceY = dy * (split.NeedRotate ? FSheetWidth : FSheetHeight);
  const double ml = dx * FPrinter.LeftMargin(), mt = dy * FPrinter.TopMargin();
  const double mr = dx * FPrinter.RightMargin(), mb = dy * FPrinter.BottomMargin();
  double offsY = -mt, printedY = 0, sy = 0;
  for (int row = 0; row < split.Y; ++row) {
    double offsX = -ml, printedX = 0, sx = 0;
    for (int column = 0; column < split.X; ++column) {
      FPrinter.BeginPage();
      if (Canvas* canvas = FPrinter.PrinterCanvas()) {
        canvas->Save();
        // The splice repeats at the start of the next sheet, outside its clip.
        canvas->IntersectClipRect({std::nearbyint(ml + sx), std::nearbyint(mt + sy),
                                   std::nearbyint(FPrinter.DpiX() * pw * vq01cm / 96 - mr) - 1,
                                   std::nearbyint(FPrinter.DpiY() * ph * vq01cm / 96 - mb) - 1});
        Draw(index, 1, 1, offsX, offsY);
        canvas->Restore();
      }
      FPrinter.EndPage();
      sx = dx * splice;
      // Each step is the printable width less the splice. With a 210 mm sheet, 5 mm margins and a
      // 10 mm splice, the second sheet is shifted by 190 mm and the third by 380 mm. Rows advance
      // the same way below.
      printedX += pieceX - ml - mr - sx;
      offsX = -printedX;
    }
    sy = dy * splice;
    printedY += pieceY - mt - mb - sy;
    offsY = -printedY;
  }
  Progress(index + 1);
  FPagePrinted = true;
  ++FPagesPrinted;
  FLastOrientation = orientation;
  return true;
}

void TvqxPrintJob::PrintJoined() {
  FPagesPrinted = 0;
  if (FPages.GetCount() == 0 || FMaxCount == 0) return;
  const int first = PageAt(0);
  // The first selected page sets the cell size, the bin and the duplex for the whole job.
  TvqxReportPage* page = first >= 0 ? FPages.GetPage(first) : nullptr;
  if (!page) return;
  const double pw = page->PaperWidth(), ph = page->PaperHeight();
  // Here the sheet is split into page-sized cells, so the arguments are the other way round. For
  // 148 x 210 pages on a 210 x 297 sheet the result is {1, 2, true}; the swap makes it two columns
  // and one row on a landscape sheet.
  TvqxSheetSplit split = vqxSplitPage(FSheetWidth, FSheetHeight, pw, ph);
  if (split.NeedRotate) std::swap(split.X, split.Y);
  const TPrinterOrientation orientation = split.NeedRotate ? poLandscape : poPortrait;
  FPrinter.SetPrintParams(FOptions.PrintOnSheet, FSheetWidth, FSheetHeight, orientation, page->Bin(), DuplexOf(*page), 1);
  FPrinter.BeginDoc();
  // Set before the first sheet is drawn, so that Run ends the document however the loop is left.
  FPagePrinted = true;
  const double pieceX = FPrinter.DpiX() / 25.4 * pw, pieceY = FPrinter.DpiY() / 25.4 * ph;
  // Starts before the first position because a cell advances it before reading. One turn of the
  // loop below prints one sheet.
  int position = -1;
  while (position < FMaxCount - 1) {
    int cp = 1, index = -1;
    bool more = true;
    double offsY = -FPrinter.DpiY() * FPrinter.TopMargin() / 25.4;
    FPrinter.BeginPage();
    for (int row = 0; row < split.Y && more; ++row) {
      double offsX = -FPrinter.DpiX() * FPrinter.LeftMargin() / 25.4;
      for (int column = 0; column < split.X; ++column) {
        FPages.SetPrintCopyNo(cp);
        // Each page fills `Copies` cells before the next one follows.
        if (cp == 1) index = ++position < FMaxCount ? PageAt(position) : -1;
        if (++cp > Copies()) cp = 1;
        // At the end of the selection the rest of the sheet stays empty, and clearing `more` stops
        // the remaining rows too.
        if (index < 0 || !FPages.GetPage(index)) {
          more = false;
          break;
        }
        Draw(index, 1, 1, offsX, offsY);
        offsX += pieceX;
      }
      offsY += pieceY;
    }
    FPrinter.EndPage();
    Progress(position);
    if (Cancelled()) return;
    // Counts sheets in this mode, not pages.
    ++FPagesPrinted;
  }
}

bool vqxPrintPreparedPages(TvqxPreviewPages& pages) {
  TvqxPrinters& printers = vqxPrinters();
  TvqxReport& report = pages.Report();
  // A job for a file needs no installed printer.
  std::unique_ptr<TvqxFilePrinter> filePrinter;
  if (!printers.HasPhysicalPrinters()) {
    // A window's print dialog can still ask for the file; without one there is nowhere to go.
    const bool dialogAsks = report.PrintOptions().ShowDialog && vqxReportWindowsSlot();
    if (report.PrintOptions().PrnOutFileName.empty() && !dialogAsks) {
      GetUiService().MessageDlg(vqxResources().Get("clNoPrinters"), mtError, {mbOK});
      return false;
    }
    filePrinter = std::make_unique<TvqxFilePrinter>();
    filePrinter->Init();
  }
  // A scaled job leaves its zoom in the store, so each job starts again from 1.
  pages.SetPrintScale(1);
  TvqxPrintOptions saved;
  saved.Assign(report.PrintOptions());
  // Runs on each return or exception from here on, a cancelled dialog included. The handler is
  // called before the options are put back and so still sees those of the job. `saved` must be
  // declared first, as the guard refers to it.
  struct Restore {
    TvqxReport& Report;
    TvqxPreviewPages& Pages;
    const TvqxPrintOptions& Saved;
    ~Restore() {
      if (Report.Handlers().OnAfterPrintReport) Report.Handlers().OnAfterPrintReport(Report);
      Pages.SetPrintCopyNo(0);
      Report.PrintOptions().Assign(Saved);
    }
  } restore{report, pages, saved};
  // The user chooses first where a GUI offers the dialog; the choices hold for this job only.
  if (report.PrintOptions().ShowDialog)
    if (TvqxReportWindows* windows = vqxReportWindowsSlot(); windows && !windows->PrintDialog(report, pages.CurPreviewPage()))
      return false;
  const TvqxPrintOptions& options = report.PrintOptions();
  // An unknown or empty name gives -1 and leaves the current printer in use.
  const int named = filePrinter ? -1 : printers.IndexOf(options.Printer);
  if (named >= 0 && named != printers.PrinterIndex()) printers.SetPrinterIndex(named);
  TvqxCustomPrinter* printer = filePrinter ? filePrinter.get() : printers.GetCurrentPrinter();
  if (!printer || !printer->Initialized()) {
    GetUiService().MessageDlg(vqxResources().Get("Printer selected is not valid"), mtError, {mbOK});
    return false;
  }
  if (!options.PrnOutFileName.empty()) printer->SetFileName(options.PrnOutFileName);
  // Copies the options, so it must come after the dialog; what the two events below change in them
  // no longer affects this job.
  TvqxPrintJob job(pages, *printer, options, options.Duplex);
  if (report.Handlers().OnPrintReport) report.Handlers().OnPrintReport(report);
  report.DoNotifyEvent(&report, report.OnReportPrint(), !report.EngineOptions().DestroyForms);
  try {
    // Called apart from Run so that a size error becomes a message before a document is begun.
    // Errors thrown by Run itself go on to the caller.
    job.CheckSizes();
  } catch (const EConvertError&) {
    throw;  // a page list that does not parse is the caller's error
  } catch (const EVqxError& e) {
    GetUiService().MessageDlg(e.Message(), mtError, {mbOK});
    return false;
  }
  job.Run();
  // A document the service refused, or a file that was not written, is no print; the user
  // learns why when the device could tell.
  const auto* device = dynamic_cast<const TvqxPrinter*>(printer);
  // Only a TvqxPrinter can report on its document; with another printer, or when no page was
  // printed, the result is true.
  if (!job.PagePrinted() || !device || device->LastDocOk()) return true;
  if (const std::string why = device->LastDocError(); !why.empty() && !report.Terminated())
    GetUiService().MessageDlg(why, mtError, {mbOK});
  return false;
}

}  // namespace vqx
