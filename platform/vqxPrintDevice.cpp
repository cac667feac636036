#include "platform/vqxPrintDevice.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/vqxQtCanvas.h"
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

struct PrintDevice::Impl {
  QPrinterInfo Info;
  std::unique_ptr<QPrinter> Printer;
  std::unique_ptr<QPainter> Painter;
  std::unique_ptr<QtCanvas> Canvas;
};

PrintDevice::PrintDevice(const std::string& printerName) : FImpl(std::make_unique<Impl>()) {
  FImpl->Info = QPrinterInfo::printerInfo(ToQString(printerName));
  FImpl->Printer = std::make_unique<QPrinter>(FImpl->Info, QPrinter::HighResolution);
  // Drawing starts at the printable area; the caller moves the page onto the paper.
  FImpl->Printer->setFullPage(false);
  FImpl->Printer->setCollateCopies(false);
}

PrintDevice::~PrintDevice() {
  if (FImpl->Painter && FImpl->Painter->isActive()) Abort();
}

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

void PrintDevice::SetCopies(int copies) { FImpl->Printer->setCopyCount(copies > 0 ? copies : 1); }

void PrintDevice::SetBin(int bin) {
  if (const Source* s = SourceOfBin(bin)) FImpl->Printer->setPaperSource(s->Qt);
}

void PrintDevice::SetDuplex(int code) {
  FImpl->Printer->setDuplex(code == 2 ? QPrinter::DuplexLongSide : code == 3 ? QPrinter::DuplexShortSide : QPrinter::DuplexNone);
}

void PrintDevice::SetOutputFile(const std::string& path) { FImpl->Printer->setOutputFileName(ToQString(path)); }

void PrintDevice::SetTitle(const std::string& title) { FImpl->Printer->setDocName(ToQString(title)); }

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
  FImpl->Painter = std::make_unique<QPainter>();
  if (!FImpl->Painter->begin(FImpl->Printer.get())) {
    FImpl->Painter.reset();
    return nullptr;
  }
  FImpl->Canvas = std::make_unique<QtCanvas>(*FImpl->Painter, CanvasKind::Printer);
  return FImpl->Canvas.get();
}

bool PrintDevice::NewPage() { return FImpl->Painter && FImpl->Printer->newPage(); }

bool PrintDevice::EndDoc() {
  if (!FImpl->Painter) return false;
  FImpl->Canvas.reset();
  const bool ended = FImpl->Painter->end();
  FImpl->Painter.reset();
  return ended && FImpl->Printer->printerState() != QPrinter::Error;
}

void PrintDevice::Abort() {
  if (!FImpl->Painter) return;
  FImpl->Printer->abort();
  FImpl->Canvas.reset();
  if (FImpl->Painter->isActive()) FImpl->Painter->end();
  FImpl->Painter.reset();
}

}  // namespace vqx
