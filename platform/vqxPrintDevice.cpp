#include "platform/vqxPrintDevice.h"

#include <cups/cups.h>
#include <unistd.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>

#include "base/vqxError.h"
#include "platform/vqxCairoPdfCanvas.h"
#include "platform/vqxQtPrivate.h"

namespace vqx {
namespace {

constexpr int kUserPaper = 256;
constexpr int kAutoBin = 7;
constexpr int kFileDpi = 600;

// Paper sources the service names by keyword, with the bin numbers of the standard codes and
// the names shown for them; any other source gets a number from kFirstUserBin on.
struct KnownSource {
  std::string_view Keyword;
  int Bin;
  const char* Name;
};
constexpr KnownSource kKnownSources[] = {
    {"auto", kAutoBin, "Automatic"},   {"top", 1, "Upper"},       {"bottom", 2, "Lower"},
    {"middle", 3, "Middle"},           {"manual", 4, "Manual"},   {"envelope", 5, "Envelope"},
    {"large-capacity", 11, "Large capacity"},
};
constexpr int kFirstUserBin = 256;

// "tray-3" shows as "Tray 3".
std::string SourceName(std::string_view keyword) {
  std::string name(keyword);
  for (char& c : name)
    if (c == '-') c = ' ';
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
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

std::vector<PrintSource> PrintSourcesOf(const std::vector<std::string>& keywords) {
  std::vector<PrintSource> sources;
  int user = kFirstUserBin;
  for (const std::string& keyword : keywords) {
    const auto known = std::find_if(std::begin(kKnownSources), std::end(kKnownSources),
                                    [&](const KnownSource& k) { return k.Keyword == keyword; });
    const bool taken = known != std::end(kKnownSources) &&
                       std::any_of(sources.begin(), sources.end(), [&](const PrintSource& s) { return s.Bin == known->Bin; });
    if (known != std::end(kKnownSources) && !taken) sources.push_back({keyword, known->Name, known->Bin});
    else sources.push_back({keyword, SourceName(keyword), user++});
  }
  return sources;
}

namespace {

// The paper sources the service offers for `printer` and the one it takes by default.
std::vector<PrintSource> ServiceSources(const std::string& printer, std::string& defaultKeyword) {
  std::vector<std::string> keywords;
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
  if (!dest) return {};
  if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
    if (ipp_attribute_t* a = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source"))
      for (int i = 0; i < ippGetCount(a); ++i)
        if (const char* k = ippGetString(a, i, nullptr)) keywords.emplace_back(k);
    if (ipp_attribute_t* d = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media-source"))
      if (const char* k = ippGetString(d, 0, nullptr)) defaultKeyword = k;
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return PrintSourcesOf(keywords);
}

}  // namespace

// The document is drawn into a PDF file by the platform's own PDF canvas (far quicker than
// the toolkit's printing path) and handed to the service, which takes PDF, when it ends; the
// toolkit's printer object only holds and reports the settings.
struct PrintDevice::Impl {
  QPrinterInfo Info;
  std::unique_ptr<QPrinter> Printer;
  std::string Name, OutputFile, Title;
  std::string Error;  // why the last document failed
  bool FilesOnly = false;
  int Copies = 1, Duplex = 1;
  std::vector<PrintSource> Sources;
  std::string DefaultSource;  // keyword; empty: the service's choice
  std::string Source;         // keyword of the source the next page is to come from
  std::unique_ptr<CairoPdfCanvas> Canvas;
  // The part of the document being drawn, with what the service is to be asked for it.
  struct Part {
    std::string File, Source;
    int Copies = 1, Duplex = 1;
  };
  Part Drawing;
  // Parts drawn before it: the service takes one paper source for a whole job, so a change of
  // source between sheets starts a new job.
  std::vector<Part> Done;
  double OffsetX = 0, OffsetY = 0;

  // Drawing starts at the printable area of the current sheet.
  void MoveToPrintableArea(const PrintDeviceCaps& caps) {
    const double x = caps.PrintableLeft / 25.4 * caps.DpiX, y = caps.PrintableTop / 25.4 * caps.DpiY;
    Canvas->Translate(x - OffsetX, y - OffsetY);
    OffsetX = x;
    OffsetY = y;
  }
  // Gives the document up: the service's parts are removed, and a file the job was to write
  // stays as it was (its canvas never put the new one in place).
  void Discard() {
    Canvas.reset();
    Done.push_back(std::move(Drawing));
    Drawing = {};
    for (const Part& part : Done)
      if (!part.File.empty() && part.File != OutputFile) std::remove(part.File.c_str());
    Done.clear();
  }
  // Starts a part of the document on a sheet of `caps`.
  void StartPart(const PrintDeviceCaps& caps) {
    Drawing = {NewFile(), Source, Copies, Duplex};
    Canvas = std::make_unique<CairoPdfCanvas>(Drawing.File, caps.PaperWidth, caps.PaperHeight, caps.DpiX,
                                              CanvasKind::Printer);
    Canvas->SetInfo(Title, "Velquin", {});
    OffsetX = OffsetY = 0;
    MoveToPrintableArea(caps);
  }
  // Ends the part being drawn; false, with the reason in Error, when its file could not be
  // completed.
  bool EndPart() {
    bool ok = true;
    try {
      Canvas->End();
    } catch (const EVqxError& e) {
      Error = e.Message();
      ok = false;
    }
    Done.push_back(std::move(Drawing));
    Drawing = {};
    return ok;
  }
  // A private file for the service's document, or the output file (which the canvas writes
  // beside it and puts in place when complete).
  std::string NewFile() {
    if (!OutputFile.empty()) return OutputFile;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vqx-print-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw EVqxError("Cannot create a file for the print job");
    close(fd);
    return pattern;
  }
  static bool Submit(const std::string& printer, const std::string& title, const Part& part) {
    cups_option_t* options = nullptr;
    int count = cupsAddOption("copies", std::to_string(part.Copies).c_str(), 0, &options);
    const char* sides =
        part.Duplex == 2 ? "two-sided-long-edge" : part.Duplex == 3 ? "two-sided-short-edge" : "one-sided";
    count = cupsAddOption("sides", sides, count, &options);
    if (!part.Source.empty()) count = cupsAddOption("media-source", part.Source.c_str(), count, &options);
    const int job = cupsPrintFile(printer.c_str(), part.File.c_str(), title.c_str(), count, options);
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
  if (!printerName.empty() && !FImpl->Info.isNull()) {
    FImpl->Sources = ServiceSources(printerName, FImpl->DefaultSource);
    FImpl->Source = FImpl->DefaultSource;
  }
}

std::unique_ptr<PrintDevice> PrintDevice::ForFiles() {
  auto device = std::make_unique<PrintDevice>(std::string());
  Impl& d = *device->FImpl;
  d.FilesOnly = true;
  // The toolkit's printer object only measures here: the document is drawn by our canvas.
  d.Printer->setOutputFormat(QPrinter::PdfFormat);
  d.Printer->setResolution(kFileDpi);
  d.Printer->setPageSize(QPageSize(QPageSize::A4));
  d.Printer->setPageOrientation(QPageLayout::Portrait);
  d.Printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  return device;
}

PrintDevice::~PrintDevice() { Abort(); }

bool PrintDevice::Valid() const { return FImpl->FilesOnly || !FImpl->Info.isNull(); }

PrintDeviceList PrintDevice::Papers() const {
  PrintDeviceList list;
  if (FImpl->FilesOnly) {
    // Every standard paper, once per paper number.
    std::set<int> seen;
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
      const auto sizeId = static_cast<QPageSize::PageSizeId>(id);
      const int number = QPageSize::windowsId(sizeId);
      if (number > 0 && number != kUserPaper && seen.insert(number).second)
        list.emplace_back(FromQString(QPageSize::name(sizeId)), number);
    }
    return list;
  }
  for (const QPageSize& size : FImpl->Info.supportedPageSizes()) {
    const int number = size.windowsId();
    if (number > 0 && number != kUserPaper) list.emplace_back(FromQString(size.name()), number);
  }
  return list;
}

PrintDeviceList PrintDevice::Bins() const {
  PrintDeviceList list;
  for (const PrintSource& s : FImpl->Sources) list.emplace_back(s.Name, s.Bin);
  return list;
}

int PrintDevice::DefaultPaper() const {
  if (FImpl->FilesOnly) return QPageSize::windowsId(QPageSize::A4);
  const int number = FImpl->Info.defaultPageSize().windowsId();
  return number > 0 ? number : kUserPaper;
}

bool PrintDevice::DefaultPortrait() const { return FImpl->Printer->pageLayout().orientation() == QPageLayout::Portrait; }

int PrintDevice::DefaultBin() const {
  for (const PrintSource& s : FImpl->Sources)
    if (s.Keyword == FImpl->DefaultSource) return s.Bin;
  return kAutoBin;
}

int PrintDevice::DefaultDuplex() const {
  return FImpl->FilesOnly ? 1 : DuplexCode(FImpl->Info.defaultDuplexMode());
}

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
  // A bin the printer does not list leaves the choice to the service.
  FImpl->Source.clear();
  for (const PrintSource& s : FImpl->Sources)
    if (s.Bin == bin) FImpl->Source = s.Keyword;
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
  FImpl->Error.clear();
  const PrintDeviceCaps caps = Caps();
  if (caps.DpiX <= 0 || caps.PaperWidth <= 0 || caps.PaperHeight <= 0) return nullptr;
  // A device of no service has nowhere to send a document but a file.
  if (FImpl->FilesOnly && FImpl->OutputFile.empty()) return nullptr;
  try {
    FImpl->StartPart(caps);
  } catch (const EVqxError& e) {
    FImpl->Error = e.Message();
    FImpl->Discard();
    return nullptr;
  }
  return FImpl->Canvas.get();
}

Canvas* PrintDevice::NewPage() {
  if (!FImpl->Canvas) return nullptr;
  const PrintDeviceCaps caps = Caps();
  // A file keeps every sheet; the service takes a sheet from another source as a new job.
  if (FImpl->OutputFile.empty() && FImpl->Source != FImpl->Drawing.Source) {
    const bool ended = FImpl->EndPart();
    FImpl->Canvas.reset();
    if (!ended) return nullptr;
    try {
      FImpl->StartPart(caps);
    } catch (const EVqxError&) {
      FImpl->Canvas.reset();
    }
    return FImpl->Canvas.get();
  }
  FImpl->Canvas->NewPage(caps.PaperWidth, caps.PaperHeight);
  FImpl->MoveToPrintableArea(caps);
  return FImpl->Canvas.get();
}

bool PrintDevice::EndDoc() {
  if (!FImpl->Canvas) {
    FImpl->Discard();
    return false;
  }
  // A file is one part, put in place whole by its canvas when it ends.
  bool ok = FImpl->EndPart();
  FImpl->Canvas.reset();
  if (ok && FImpl->OutputFile.empty())
    for (const Impl::Part& part : FImpl->Done) ok = ok && Impl::Submit(FImpl->Name, FImpl->Title, part);
  FImpl->Discard();
  return ok;
}

void PrintDevice::Abort() { FImpl->Discard(); }

const std::string& PrintDevice::LastError() const noexcept { return FImpl->Error; }

}  // namespace vqx
