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

// A paper source (input bin) of a printer: the service's keyword for it ("tray-3"), the name
// shown and the bin number: the standard code where there is one (7 the automatic source,
// 1 upper, 2 lower, 3 middle, 4 manual, 5 envelope, 11 large capacity), else 256 and up in
// the printer's order.
struct PrintSource {
  std::string Keyword;
  std::string Name;
  int Bin = 0;
};
std::vector<PrintSource> PrintSourcesOf(const std::vector<std::string>& keywords);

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
  // A device of no print service that only writes documents to files (SetOutputFile): the
  // standard papers, no unprintable margins, 600 dpi.
  static std::unique_ptr<PrintDevice> ForFiles();
  ~PrintDevice();
  PrintDevice(const PrintDevice&) = delete;
  PrintDevice& operator=(const PrintDevice&) = delete;

  // False when the service does not know the printer.
  bool Valid() const;
  PrintDeviceList Papers() const;
  // The paper sources, the automatic one included.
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
  // The next page, with the paper, orientation and bin set since the last one, and the canvas
  // to draw it on: the service takes one bin for a whole job, so a sheet from another bin
  // starts the next job on a canvas of its own. Null when the page cannot be started.
  Canvas* NewPage();
  // Ends the document; false when the service reported a failure or the file could not be
  // written.
  bool EndDoc();
  // Gives the document up; a file it was to write stays as it was.
  void Abort();
  // Why the last document could not start or end (the file and the system's reason), or
  // empty.
  const std::string& LastError() const noexcept;

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace vqx
