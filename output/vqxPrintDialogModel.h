#pragma once
// What the print dialog shows and what it writes back, without the window: the printer and
// its port, print to file, the page range, copies and collation, which pages and their order,
// the duplex, the print mode and the sheet of the modes that need one. The dialog window binds
// its controls to this model.

#include <string>
#include <vector>

#include "report/vqxReportOptions.h"
#include "report/vqxTypes.h"

namespace vqx {

class TvqxPrinters;

enum class TvqxPageRange { All, Current, Pages };

class TvqxPrintDialogModel {
public:
  // Fills the controls from the options, the duplex handed in and the current printer.
  TvqxPrintDialogModel(TvqxPrinters& printers, const TvqxPrintOptions& options, TvqxDuplexMode duplex);

  // Choosing a printer makes it current and refills the sheets, keeping the chosen one when
  // the new printer lists it (else "Default").
  void ChoosePrinter(int index);
  // The default mode shows "Default" and disables the sheets; another mode enables them and
  // turns "Default" into A4.
  void ChooseMode(TvqxPrintMode mode);
  // Typing page numbers selects the "Pages:" range.
  void TypePages(const std::string& pages);

  // OK: writes the choices into `options` and `duplex`; `currentPage` (1-based) is the
  // preview's page, `fileName` the file chosen when printing to a file (its extension becomes
  // ".prn"; empty: the file dialog was cancelled, and so is the print).
  bool Accept(TvqxPrintOptions& options, TvqxDuplexMode& duplex, int currentPage, const std::string& fileName = {});
  // Cancel: the printer current when the dialog opened is current again.
  void Cancel();

  // The controls.
  int PrinterIndex() const noexcept { return FPrinterIndex; }
  const std::string& Port() const noexcept { return FPort; }
  bool PrintToFile = false;
  TvqxPageRange Range = TvqxPageRange::All;
  std::string Pages;
  std::string Copies = "1";
  bool Collate = true;
  TvqxPrintPages Which = ppAll;
  bool Reverse = false;
  TvqxDuplexMode Duplex = dmNone;
  TvqxPrintMode Mode() const noexcept { return FMode; }
  // The sheet box: "Default", then the printer's papers without "Custom".
  const std::vector<std::string>& Sheets() const noexcept { return FSheets; }
  int SheetIndex = 0;
  bool SheetsEnabled() const noexcept { return FMode != pmDefault; }

private:
  void FillSheets();
  int SheetIndexOf(int paper) const;

  TvqxPrinters& FPrinters;
  int FInitialPrinter = 0, FPrinterIndex = 0;
  std::string FPort;
  TvqxPrintMode FMode = pmDefault;
  std::vector<std::string> FSheets;
};

}  // namespace vqx
