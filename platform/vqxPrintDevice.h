#pragma once
// The platform's print service: the installed printers and, for one printer, a device with
// its papers, bins, duplex, resolution and printable area, on which a document of pages is
// drawn through a canvas. Paper numbers are the standard paper numbers (256 for a size of
// the caller's own), bin numbers the service's source codes (7 the automatic one), duplex
// codes 1 one-sided, 2 long edge, 3 short edge. No platform type shows here.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vqx {

class Canvas;

struct PrintServicePrinter {
  std::string Name;
  std::string Port;  // where it prints: the device address the service reports
};

// The printers the service knows, and the name of its default one (empty when none).
std::vector<PrintServicePrinter> PrintServicePrinters();
std::string PrintServiceDefaultPrinter();

// What the device reports for the current settings, in dots per inch and millimetres.
struct PrintDeviceCaps {
  int DpiX = 0, DpiY = 0;
  double PaperWidth = 0, PaperHeight = 0;          // the sheet in its orientation
  double PrintableLeft = 0, PrintableTop = 0;      // offset of the printable area
  double PrintableWidth = 0, PrintableHeight = 0;  // its size
};

using PrintDeviceList = std::vector<std::pair<std::string, int>>;  // name -> number

class PrintDevice {
public:
  explicit PrintDevice(const std::string& printerName);
  ~PrintDevice();
  PrintDevice(const PrintDevice&) = delete;
  PrintDevice& operator=(const PrintDevice&) = delete;

  // False when the service does not know the printer.
  bool Valid() const;
  PrintDeviceList Papers() const;
  PrintDeviceList Bins() const;
  int DefaultPaper() const;
  bool DefaultPortrait() const;
  int DefaultBin() const;
  int DefaultDuplex() const;

  // A standard paper number, or 256 with the size in millimetres (portrait).
  void SetPaper(int number, double widthMm, double heightMm);
  void SetLandscape(bool landscape);
  void SetCopies(int copies);
  void SetBin(int bin);
  void SetDuplex(int code);
  // When not empty the job is written to this file instead of going to the printer.
  void SetOutputFile(const std::string& path);
  void SetTitle(const std::string& title);
  PrintDeviceCaps Caps() const;

  // Starts the document; the canvas draws on the current page in device pixels from the
  // top-left corner of the printable area. Null when the document cannot start.
  Canvas* BeginDoc();
  // The next page, with the paper and orientation set since the last one.
  bool NewPage();
  // Ends the document; false when the service reported a failure.
  bool EndDoc();
  void Abort();

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace vqx
