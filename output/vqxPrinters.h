#pragma once
// The printers a report prints on: one process-wide list (vqxPrinters) of the printers the
// print service knows, or one virtual printer when it knows none, so page setup and the
// preview still have papers and margins. Each printer knows its papers (name -> paper
// number, "Custom" 256 first), bins (name -> bin number, "Default" 7 first), resolution and
// unprintable margins, and offers document and page calls on its canvas. Printers are
// initialised on first selection.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "report/vqxPage.h"

namespace vqx {

class Canvas;
class PrintDevice;

inline constexpr int kDefaultBin = 7;
// Entries of a printer's paper or bin list: the name shown and the number.
using TvqxNamedNumbers = std::vector<std::pair<std::string, int>>;

class TvqxCustomPrinter {
public:
  TvqxCustomPrinter(std::string name, std::string port);
  virtual ~TvqxCustomPrinter();
  TvqxCustomPrinter(const TvqxCustomPrinter&) = delete;
  TvqxCustomPrinter& operator=(const TvqxCustomPrinter&) = delete;

  virtual void Init() = 0;
  virtual void Abort() {}
  virtual void BeginDoc() {}
  virtual void BeginPage() {}
  virtual void EndDoc() {}
  virtual void EndPage() {}
  // Sizes in millimetres, portrait; a paper number the printer does not list is a size of
  // the caller's own (256).
  virtual void SetViewParams(int paperSize, double paperWidth, double paperHeight, TPrinterOrientation orientation) = 0;
  virtual void SetPrintParams(int paperSize, double paperWidth, double paperHeight, TPrinterOrientation orientation,
                              int bin, TvqxDuplexMode duplex, int copies) = 0;
  // Where pages are drawn between BeginPage and EndPage: device pixels from the top-left
  // corner of the printable area. Null when nothing can be drawn.
  virtual Canvas* PrinterCanvas() = 0;

  // Positions in the lists (-1 when absent) and numbers by name (the first entry's number
  // when the name is not listed).
  int BinIndex(int bin) const;
  int PaperIndex(int paper) const;
  int BinNameToNumber(const std::string& name) const;
  int PaperNameToNumber(const std::string& name) const;

  const std::string& Name() const noexcept { return FName; }
  const std::string& Port() const noexcept { return FPort; }
  bool Initialized() const noexcept { return FInitialized; }
  const TvqxNamedNumbers& Papers() const noexcept { return FPapers; }
  const TvqxNamedNumbers& Bins() const noexcept { return FBins; }
  int Paper() const noexcept { return FPaper; }
  double PaperWidth() const noexcept { return FPaperWidth; }
  double PaperHeight() const noexcept { return FPaperHeight; }
  double LeftMargin() const noexcept { return FLeftMargin; }
  double TopMargin() const noexcept { return FTopMargin; }
  double RightMargin() const noexcept { return FRightMargin; }
  double BottomMargin() const noexcept { return FBottomMargin; }
  TPrinterOrientation Orientation() const noexcept { return FOrientation; }
  int DpiX() const noexcept { return FDpiX; }
  int DpiY() const noexcept { return FDpiY; }
  int DefPaper() const noexcept { return FDefPaper; }
  double DefPaperWidth() const noexcept { return FDefPaperWidth; }
  double DefPaperHeight() const noexcept { return FDefPaperHeight; }
  int Bin() const noexcept { return FBin; }
  int Duplex() const noexcept { return FDuplex; }
  bool Printing() const noexcept { return FPrinting; }
  // When not empty the job goes to this file instead of the device.
  const std::string& FileName() const noexcept { return FFileName; }
  void SetFileName(std::string value) { FFileName = std::move(value); }
  const std::string& Title() const noexcept { return FTitle; }
  void SetTitle(std::string value) { FTitle = std::move(value); }

protected:
  std::string FName, FPort, FFileName, FTitle;
  TvqxNamedNumbers FPapers, FBins;
  bool FInitialized = false, FPrinting = false;
  int FPaper = 9, FDefPaper = 9, FDefBin = kDefaultBin, FDefDuplex = 1;
  int FBin = -1, FDuplex = -1;
  int FDpiX = 0, FDpiY = 0;
  double FPaperWidth = 210, FPaperHeight = 297, FDefPaperWidth = 210, FDefPaperHeight = 297;
  double FLeftMargin = 0, FTopMargin = 0, FRightMargin = 0, FBottomMargin = 0;
  TPrinterOrientation FOrientation = poPortrait, FDefOrientation = poPortrait;
};

// Stands in when the system has no printer: papers of the paper table, 600 dpi, 5 mm margins,
// and document calls that do nothing.
class TvqxVirtualPrinter : public TvqxCustomPrinter {
public:
  using TvqxCustomPrinter::TvqxCustomPrinter;
  void Init() override;
  void SetViewParams(int paperSize, double paperWidth, double paperHeight, TPrinterOrientation orientation) override;
  void SetPrintParams(int paperSize, double paperWidth, double paperHeight, TPrinterOrientation orientation, int bin,
                      TvqxDuplexMode duplex, int copies) override;
  Canvas* PrinterCanvas() override { return nullptr; }
};

// A printer of the print service.
class TvqxPrinter : public TvqxCustomPrinter {
public:
  TvqxPrinter(std::string name, std::string port);
  ~TvqxPrinter() override;
  void Init() override;
  void Abort() override;
  void BeginDoc() override;
  void BeginPage() override;
  void EndDoc() override;
  void EndPage() override;
  void SetViewParams(int paperSize, double paperWidth, double paperHeight, TPrinterOrientation orientation) override;
  void SetPrintParams(int paperSize, double paperWidth, double paperHeight, TPrinterOrientation orientation, int bin,
                      TvqxDuplexMode duplex, int copies) override;
  Canvas* PrinterCanvas() override { return FCanvas; }
  // False when the last document failed at the service (or its file was not written).
  bool LastDocOk() const noexcept { return FLastDocOk; }
  // Why it failed, when the device could tell (the file and the system's reason), or empty.
  std::string LastDocError() const;

protected:
  // The device behind the printer, opened on initialisation.
  virtual std::unique_ptr<PrintDevice> OpenDevice() const;

private:
  bool ReadCaps();
  int Listed(int paperSize) const;

  std::unique_ptr<PrintDevice> FDevice;
  Canvas* FCanvas = nullptr;
  bool FPageOpen = false, FFirstPage = true, FLastDocOk = true;
};

// Writes documents to files only (FileName), with no print service: the standard papers, no
// unprintable margins. Printing to a file needs no installed printer.
class TvqxFilePrinter : public TvqxPrinter {
public:
  TvqxFilePrinter();

protected:
  std::unique_ptr<PrintDevice> OpenDevice() const override;
};

class TvqxPrinters {
public:
  TvqxPrinters();
  ~TvqxPrinters();
  TvqxPrinters(const TvqxPrinters&) = delete;
  TvqxPrinters& operator=(const TvqxPrinters&) = delete;

  void Clear();
  void FillPrinters();
  // Case-insensitive, first match; -1 when absent.
  int IndexOf(const std::string& name) const;
  int PrinterIndex() const noexcept { return FPrinterIndex; }
  // -1 selects the default printer; a valid index initialises that printer.
  void SetPrinterIndex(int index);
  TvqxCustomPrinter* GetCurrentPrinter() const;
  std::string GetDefaultPrinter() const;
  TvqxCustomPrinter* Items(int index) const;
  int Count() const noexcept { return static_cast<int>(FPrinterList.size()); }
  const std::vector<std::string>& Printers() const noexcept { return FPrinters; }
  bool HasPhysicalPrinters() const noexcept { return FHasPhysicalPrinters; }

private:
  bool FHasPhysicalPrinters = false;
  std::vector<std::string> FPrinters;
  int FPrinterIndex = -1;
  std::vector<std::unique_ptr<TvqxCustomPrinter>> FPrinterList;
};

// The process-wide list, filled on first use.
TvqxPrinters& vqxPrinters();

}  // namespace vqx
