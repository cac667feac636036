#include "platform/vqxPrintDevice.h"

#include <cups/cups.h>
#include <unistd.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>
#include <cstdlib>

#include "base/vqxError.h"
#include "platform/vqxCairoPdfCanvas.h"
#include "platform/vqxQtPrivate.h"

namespace vqx {
namespace {

constexpr int kUserPaper = 256;
constexpr int kAutoBin = 7;

// The service's paper sources and their bin numbers and names.
struct Source {
  QPrinter::PaperSource Qt;
  int Bin;
  const char* Name;
};
constexpr Source kSources[] = {
    {QPrinter::OnlyOne, 1, "Upper"},          {QPrinter::Lower, 2, "Lower"},
    {QPrinter::Middle, 3, "Middle"},          {QPrinter::Manual, 4, "Manual"},
    {QPrinter::Envelope, 5, "Envelope"},      {QPrinter::EnvelopeManual, 6, "Envelope manual"},
    {QPrinter::Auto, kAutoBin, "Automatic"},  {QPrinter::Tractor, 8, "Tractor"},
    {QPrinter::SmallFormat, 9, "Small format"}, {QPrinter::LargeFormat, 10, "Large format"},
    {QPrinter::LargeCapacity, 11, "Large capacity"}, {QPrinter::Cassette, 14, "Cassette"},
    {QPrinter::FormSource, 15, "Form source"},
};

const Source* SourceOfBin(int bin) {
  for (const Source& s : kSources)
    if (s.Bin == bin) return &s;
  return nullptr;
}

int DuplexCode(QPrinter::DuplexMode mode) {
  switch (mode) {
    case QPrinter::DuplexLongSide: return 2;
    case QPrinter::DuplexShortSide: return 3;
    default: return 1;
  }
}

}  // namespace

std::vector<PrintServicePrinter> PrintServicePrinters() {
  std::vector<PrintServicePrinter> list;
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
    list.push_back({FromQString(info.printerName()), FromQString(info.location())});
  return list;
}

std::string PrintServiceDefaultPrinter() { return FromQString(QPrinterInfo::defaultPrinterName()); }

// The document is drawn into a PDF file by the platform's own PDF canvas (far quicker than
// the toolkit's printing path) and handed to the service, which takes PDF, when it ends; the
// toolkit's printer object only holds and reports the settings.
struct PrintDevice::Impl {
  QPrinterInfo Info;
  std::unique_ptr<QPrinter> Printer;
  std::string Name, OutputFile, Title;
  int Copies = 1, Duplex = 1;
  std::unique_ptr<CairoPdfCanvas> Canvas;
  std::string File;  // the document being drawn
  double OffsetX = 0, OffsetY = 0;

  // Drawing starts at the printable area of the current sheet.
  void MoveToPrintableArea(const PrintDeviceCaps& caps) {
    const double x = caps.PrintableLeft / 25.4 * caps.DpiX, y = caps.PrintableTop / 25.4 * caps.DpiY;
    Canvas->Translate(x - OffsetX, y - OffsetY);
    OffsetX = x;
    OffsetY = y;
  }
  void Discard() {
    Canvas.reset();
    if (!File.empty()) std::remove(File.c_str());
    File.clear();
  }
  // A private file for the document (or the output file's neighbour, renamed when complete).
  std::string NewFile() {
    if (!OutputFile.empty()) return OutputFile + ".part";
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vqx-print-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw EVqxError("Cannot create a file for the print job");
    close(fd);
    return pattern;
  }
  bool Submit() {
    cups_option_t* options = nullptr;
    int count = cupsAddOption("copies", std::to_string(Copies).c_str(), 0, &options);
    const char* sides = Duplex == 2 ? "two-sided-long-edge" : Duplex == 3 ? "two-sided-short-edge" : "one-sided";
    count = cupsAddOption("sides", sides, count, &options);
    const int job = cupsPrintFile(Name.c_str(), File.c_str(), Title.c_str(), count, options);
    cupsFreeOptions(count, options);
    return job > 0;
  }
};

PrintDevice::PrintDevice(const std::string& printerName) : FImpl(std::make_unique<Impl>()) {
  FImpl->Name = printerName;
  FImpl->Info = QPrinterInfo::printerInfo(ToQString(printerName));
  FImpl->Printer = std::make_unique<QPrinter>(FImpl->Info, QPrinter::HighResolution);
  // Drawing starts at the printable area; the caller moves the page onto the paper.
  FImpl->Printer->setFullPage(false);
  FImpl->Printer->setCollateCopies(false);
}

PrintDevice::~PrintDevice() { Abort(); }

bool PrintDevice::Valid() const { return !FImpl->Info.isNull(); }

PrintDeviceList PrintDevice::Papers() const {
  PrintDeviceList list;
  for (const QPageSize& size : FImpl->Info.supportedPageSizes()) {
    const int number = size.windowsId();
    if (number > 0 && number != kUserPaper) list.emplace_back(FromQString(size.name()), number);
  }
  return list;
}

PrintDeviceList PrintDevice::Bins() const {
  PrintDeviceList list;
  // The toolkit lists a printer's sources on one desktop system only; elsewhere the
  // automatic source is all a printer offers.
#if defined(Q_OS_WIN)
  for (QPrinter::PaperSource s : FImpl->Printer->supportedPaperSources())
    for (const Source& known : kSources)
      if (known.Qt == s && known.Bin != kAutoBin) list.emplace_back(known.Name, known.Bin);
#endif
  return list;
}

int PrintDevice::DefaultPaper() const {
  const int number = FImpl->Info.defaultPageSize().windowsId();
  return number > 0 ? number : kUserPaper;
}

bool PrintDevice::DefaultPortrait() const { return FImpl->Printer->pageLayout().orientation() == QPageLayout::Portrait; }

int PrintDevice::DefaultBin() const {
  for (const Source& s : kSources)
    if (s.Qt == FImpl->Printer->paperSource()) return s.Bin;
  return kAutoBin;
}

int PrintDevice::DefaultDuplex() const { return DuplexCode(FImpl->Info.defaultDuplexMode()); }

void PrintDevice::SetPaper(int number, double widthMm, double heightMm) {
  const QPageSize::PageSizeId id = number == kUserPaper ? QPageSize::Custom : QPageSize::id(number);
  const QPageSize size = id != QPageSize::Custom ? QPageSize(id)
                                                 : QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(),
                                                             QPageSize::ExactMatch);
  FImpl->Printer->setPageSize(size);
}

void PrintDevice::SetLandscape(bool landscape) {
  FImpl->Printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void PrintDevice::SetCopies(int copies) { FImpl->Copies = copies > 0 ? copies : 1; }

void PrintDevice::SetBin(int bin) {
  if (const Source* s = SourceOfBin(bin)) FImpl->Printer->setPaperSource(s->Qt);
}

void PrintDevice::SetDuplex(int code) { FImpl->Duplex = code; }

void PrintDevice::SetOutputFile(const std::string& path) { FImpl->OutputFile = path; }

void PrintDevice::SetTitle(const std::string& title) { FImpl->Title = title; }

PrintDeviceCaps PrintDevice::Caps() const {
  PrintDeviceCaps caps;
  QPrinter& p = *FImpl->Printer;
  caps.DpiX = caps.DpiY = p.resolution();
  const QRectF paper = p.paperRect(QPrinter::Millimeter);
  const QRectF page = p.pageRect(QPrinter::Millimeter);
  caps.PaperWidth = paper.width();
  caps.PaperHeight = paper.height();
  caps.PrintableLeft = page.left();
  caps.PrintableTop = page.top();
  caps.PrintableWidth = page.width();
  caps.PrintableHeight = page.height();
  return caps;
}

Canvas* PrintDevice::BeginDoc() {
  Abort();
  const PrintDeviceCaps caps = Caps();
  if (caps.DpiX <= 0 || caps.PaperWidth <= 0 || caps.PaperHeight <= 0) return nullptr;
  try {
    FImpl->File = FImpl->NewFile();
    FImpl->Canvas = std::make_unique<CairoPdfCanvas>(FImpl->File, caps.PaperWidth, caps.PaperHeight, caps.DpiX,
                                                     CanvasKind::Printer);
  } catch (const EVqxError&) {
    FImpl->Discard();
    return nullptr;
  }
  FImpl->Canvas->SetInfo(FImpl->Title, "Velquin", {});
  FImpl->OffsetX = FImpl->OffsetY = 0;
  FImpl->MoveToPrintableArea(caps);
  return FImpl->Canvas.get();
}

bool PrintDevice::NewPage() {
  if (!FImpl->Canvas) return false;
  const PrintDeviceCaps caps = Caps();
  FImpl->Canvas->NewPage(caps.PaperWidth, caps.PaperHeight);
  FImpl->MoveToPrintableArea(caps);
  return true;
}

bool PrintDevice::EndDoc() {
  if (!FImpl->Canvas) return false;
  bool ok = true;
  try {
    FImpl->Canvas->End();
  } catch (const EVqxError&) {
    ok = false;
  }
  FImpl->Canvas.reset();
  if (ok && !FImpl->OutputFile.empty()) {
    ok = std::rename(FImpl->File.c_str(), FImpl->OutputFile.c_str()) == 0;
    if (ok) FImpl->File.clear();
  } else if (ok) {
    ok = FImpl->Submit();
  }
  FImpl->Discard();
  return ok;
}

void PrintDevice::Abort() { FImpl->Discard(); }

}  // namespace vqx
