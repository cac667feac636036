/*
 * Keeps the list of printers and drives each one through a common interface. TvqxPrinters fills
 * the list from the print service, or with one virtual printer when there are none, and
 * initialises a printer when it is made current. A TvqxPrinter passes paper, orientation, bin and
 * duplex to its PrintDevice and reads the resulting size and margins back. Its document runs from
 * BeginDoc through BeginPage and EndPage to EndDoc or Abort; FCanvas is null whenever there is
 * nothing to draw on, and FLastDocOk keeps the outcome. The file printer differs only in the
 * device it opens.
 */
#include "output/vqxPrinters.h"

#include <algorithm>
#include <cmath>

#include "base/vqxNumbers.h"
#include "base/vqxUtf8.h"
#include "platform/vqxPrintDevice.h"
#include "report/res/vqxRes.h"
#include "report/vqxPaper.h"

namespace vqx {
namespace {

constexpr double kVirtualMargin = 5;
constexpr int kVirtualDpi = 600;

// Names of the papers people look for; the others show their number and size.
std::string TablePaperName(int number, double width, double height) {
  static constexpr std::pair<int, const char*> kNames[] = {{1, "Letter"}, {5, "Legal"}, {8, "A3"}, {9, "A4"},
                                                           {11, "A5"},    {13, "B5"},   {66, "A2"}};
  for (const auto& [n, name] : kNames)
    if (n == number) return name;
  return "Paper " + IntToStr(number) + ", " + FloatToStr(width) + " x " + FloatToStr(height) + " mm";
}

// Gives the first match, or -1 when the number is not listed.
int IndexOfNumber(const TvqxNamedNumbers& list, int number) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].second == number) return static_cast<int>(i);
  return -1;
}

// An unknown name falls back to the first entry, which the constructor makes the custom paper or
// the default bin. The comparison is exact, case included.
int NumberOfName(const TvqxNamedNumbers& list, const std::string& name) {
  for (const auto& [n, number] : list)
    if (n == name) return number;
  return list.empty() ? 0 : list.front().second;
}

bool Portrait(TPrinterOrientation o) noexcept { return o == poPortrait; }

}  // namespace

// ---- any printer ------------------------------------------------------------------------

TvqxCustomPrinter::TvqxCustomPrinter(std::string name, std::string port) : FName(std::move(name)), FPort(std::move(port)) {
  // These two entries come first and Init adds the others behind them. NumberOfName relies on that
  // order, and the substitute paper in SetViewParams on the list not being empty.
  FPapers.emplace_back(vqxResources().Get("prCustom"), kUserPaperSize);
  FBins.emplace_back(vqxResources().Get("prDefault"), kDefaultBin);
}

TvqxCustomPrinter::~TvqxCustomPrinter() = default;

int TvqxCustomPrinter::BinIndex(int bin) const { return IndexOfNumber(FBins, bin); }
int TvqxCustomPrinter::PaperIndex(int paper) const { return IndexOfNumber(FPapers, paper); }
int TvqxCustomPrinter::BinNameToNumber(const std::string& name) const { return NumberOfName(FBins, name); }
int TvqxCustomPrinter::PaperNameToNumber(const std::string& name) const { return NumberOfName(FPapers, name); }

// ---- the virtual printer ----------------------------------------------------------------

void TvqxVirtualPrinter::Init() {
  // A second run would add the papers to the list again.
  if (FInitialized) return;
  FDpiX = FDpiY = kVirtualDpi;
  FDefPaper = FPaper = kDefaultPaperSize;
  FDefOrientation = FOrientation = poPortrait;
  FDefPaperWidth = FPaperWidth = 210;
  FDefPaperHeight = FPaperHeight = 297;
  for (int number = 1; number < kUserPaperSize; ++number) {
    // Numbers without known dimensions are left out of the list.
    double w = 0, h = 0;
    if (vqxGetPaperDimensions(number, w, h)) FPapers.emplace_back(TablePaperName(number, w, h), number);
  }
  // -1 means that no bin or duplex has been set.
  FBin = FDuplex = -1;
  FInitialized = true;
}

void TvqxVirtualPrinter::SetViewParams(int paperSize, double paperWidth, double paperHeight,
                                       TPrinterOrientation orientation) {
  double w = paperWidth, h = paperHeight;
  if (vqxGetPaperDimensions(paperSize, w, h)) {
    FPaper = paperSize;
    // Listed sizes are upright and are swapped for landscape. A custom size in the other branch is
    // taken as given, whatever the orientation.
    if (!Portrait(orientation)) std::swap(w, h);
  } else {
    FPaper = kUserPaperSize;
    w = paperWidth;
    h = paperHeight;
  }
  FPaperWidth = w;
  FPaperHeight = h;
  FLeftMargin = FTopMargin = FRightMargin = FBottomMargin = kVirtualMargin;
  FOrientation = orientation;
}

void TvqxVirtualPrinter::SetPrintParams(int paperSize, double paperWidth, double paperHeight,
                                        TPrinterOrientation orientation, int bin, TvqxDuplexMode, int) {
  // Duplex and copies have no effect here, so their parameters are unnamed.
  SetViewParams(paperSize, paperWidth, paperHeight, orientation);
  FBin = bin;
}

// ---- a printer of the print service -----------------------------------------------------

TvqxPrinter::TvqxPrinter(std::string name, std::string port) : TvqxCustomPrinter(std::move(name), std::move(port)) {}

// A document still open is dropped rather than left with the device.
TvqxPrinter::~TvqxPrinter() {
  if (FPrinting) Abort();
}

// Takes over what the device reports after a change of paper or orientation, in whole millimetres.
// Without a usable resolution it returns false before touching any field, so the former values
// stay. The right and bottom margins are what remains: 210 wide with 200 printable and 5 on the
// left leaves 5.
bool TvqxPrinter::ReadCaps() {
  const PrintDeviceCaps caps = FDevice->Caps();
  if (caps.DpiX <= 0 || caps.DpiY <= 0) return false;
  FDpiX = caps.DpiX;
  FDpiY = caps.DpiY;
  FPaperWidth = std::nearbyint(caps.PaperWidth);
  FPaperHeight = std::nearbyint(caps.PaperHeight);
  FLeftMargin = std::nearbyint(caps.PrintableLeft);
  FTopMargin = std::nearbyint(caps.PrintableTop);
  FRightMargin = FPaperWidth - std::nearbyint(caps.PrintableWidth) - FLeftMargin;
  FBottomMargin = FPaperHeight - std::nearbyint(caps.PrintableHeight) - FTopMargin;
  return true;
}

// Called from Init rather than the constructor, so that the override in TvqxFilePrinter is the one
// that runs.
std::unique_ptr<PrintDevice> TvqxPrinter::OpenDevice() const { return std::make_unique<PrintDevice>(FName); }

void TvqxPrinter::Init() {
  if (FInitialized) return;
  FDevice = OpenDevice();
  if (!FDevice->Valid() || !ReadCaps()) {
    // Without a device the other methods return early and FInitialized stays false, which callers
    // test before printing. A later Init tries again.
    FDevice.reset();
    return;
  }
  FDefPaper = FPaper = FDevice->DefaultPaper();
  FDefBin = FDevice->DefaultBin();
  FDefDuplex = FDevice->DefaultDuplex();
  // The default size is the one ReadCaps has just read, before another paper is chosen.
  FDefPaperWidth = FPaperWidth;
  FDefPaperHeight = FPaperHeight;
  FDefOrientation = FOrientation = FDevice->DefaultPortrait() ? poPortrait : poLandscape;
  // The constructor has already added the custom paper and the default bin, so the device's own
  // entries for them are skipped.
  for (const auto& paper : FDevice->Papers())
    if (paper.second != kUserPaperSize) FPapers.push_back(paper);
  for (const auto& bin : FDevice->Bins())
    if (bin.second != kDefaultBin) FBins.push_back(bin);
  FBin = FDuplex = -1;
  FInitialized = true;
}

// A paper the printer does not list is treated as a custom one, whose size the caller must supply.
int TvqxPrinter::Listed(int paperSize) const {
  return paperSize != kUserPaperSize && PaperIndex(paperSize) < 0 ? kUserPaperSize : paperSize;
}

void TvqxPrinter::SetViewParams(int paperSize, double paperWidth, double paperHeight, TPrinterOrientation orientation) {
  if (!FDevice) return;
  const int paper = Listed(paperSize);
  if (paper != kUserPaperSize) {
    FDevice->SetPaper(paper, 0, 0);
    FDevice->SetLandscape(!Portrait(orientation));
    ReadCaps();
  } else {
    // A size of its own shows on A4 when the printer has it, else on its last paper; the
    // margins are that paper's.
    int substitute = PaperIndex(kDefaultPaperSize) >= 0 ? kDefaultPaperSize : FPapers.back().second;
    // When the list holds nothing but the custom entry, the device keeps the paper it has.
    if (substitute != kUserPaperSize) FDevice->SetPaper(substitute, 0, 0);
    FDevice->SetLandscape(!Portrait(orientation));
    ReadCaps();
    // Must follow ReadCaps, which has just stored the substitute's size in these fields.
    FPaperWidth = paperWidth;
    FPaperHeight = paperHeight;
  }
  FPaper = paper;
  FOrientation = orientation;
}

void TvqxPrinter::SetPrintParams(int paperSize, double paperWidth, double paperHeight, TPrinterOrientation orientation,
                                 int bin, TvqxDuplexMode duplex, int copies) {
  if (!FDevice) return;
  const int paper = Listed(paperSize);
  const bool landscape = !Portrait(orientation);
  if (paper == kUserPaperSize) {
    // The device takes the size upright and turns it by the orientation; pages give their
    // size as they lie, sheets upright, so the shorter side is the width either way.
    FDevice->SetPaper(kUserPaperSize, std::min(paperWidth, paperHeight), std::max(paperWidth, paperHeight));
  } else {
    FDevice->SetPaper(paper, 0, 0);
  }
  FDevice->SetLandscape(landscape);
  FDevice->SetCopies(copies);
  // The page's bin comes first, then one set in FBin, then the device's default.
  FDevice->SetBin(bin != kDefaultBin ? bin : FBin >= 0 ? FBin : FDefBin);
  // The code is the enum value plus one, or the device's default when no duplex is asked for. A
  // value in FDuplex overrides both and is sent unchanged, while a 4 from the other sources is
  // sent as 1.
  int code = duplex != dmNone ? static_cast<int>(duplex) + 1 : FDefDuplex;
  if (FDuplex >= 0) code = FDuplex;
  else if (code == 4) code = 1;
  FDevice->SetDuplex(code);
  // If the device reports nothing usable, the paper and orientation stay as they were, in step
  // with the size fields.
  if (!ReadCaps()) return;
  FPaper = paper;
  FOrientation = orientation;
}

// Title and output file must reach the device before its document begins. If it gives no canvas,
// FLastDocOk is false at once and the page calls that follow do nothing.
void TvqxPrinter::BeginDoc() {
  if (!FDevice) return;
  FPrinting = true;
  FDevice->SetTitle(FTitle.empty() ? "Velquin Document" : FTitle);
  FDevice->SetOutputFile(FFileName);
  FCanvas = FDevice->BeginDoc();
  FFirstPage = true;
  FLastDocOk = FCanvas != nullptr;
}

void TvqxPrinter::BeginPage() {
  // After a refused document or a failed page the remaining pages pass through here without
  // drawing.
  if (!FCanvas) return;
  // The device opens the first page with the document; a later page may come on a canvas of
  // its own (a new job).
  if (!FFirstPage) {
    FCanvas = FDevice->NewPage();
    if (!FCanvas) {
      // What was drawn so far goes nowhere: a document with a sheet missing is no print.
      FDevice->Abort();
      FLastDocOk = false;
    }
  }
  FFirstPage = false;
  FPageOpen = true;
}

// The device moves to a new page only in the next BeginPage, so no empty page follows the last
// one.
void TvqxPrinter::EndPage() { FPageOpen = false; }

void TvqxPrinter::EndDoc() {
  // The device's EndDoc stands first so that it runs even if the document has already failed; the
  // earlier failure is then kept. Without a canvas the outcome is left alone.
  if (FDevice && FCanvas) FLastDocOk = FDevice->EndDoc() && FLastDocOk;
  FCanvas = nullptr;
  FPrinting = false;
  // A bin or duplex set on the printer holds for one document; the device then returns to its
  // defaults.
  FBin = FDuplex = -1;
  if (FDevice) {
    FDevice->SetBin(FDefBin);
    FDevice->SetDuplex(FDefDuplex);
  }
}

// Empty after a good document, so that an older error text is not reported.
std::string TvqxPrinter::LastDocError() const { return FDevice && !FLastDocOk ? FDevice->LastError() : std::string(); }

void TvqxPrinter::Abort() {
  if (FDevice && FCanvas) FDevice->Abort();
  // Cleared before EndDoc, which then only resets the state and does not finish the document just
  // dropped.
  FCanvas = nullptr;
  FLastDocOk = false;
  EndDoc();
}

// ---- a printer for files ----------------------------------------------------------------

TvqxFilePrinter::TvqxFilePrinter() : TvqxPrinter(vqxResources().Get("210"), std::string()) {}

std::unique_ptr<PrintDevice> TvqxFilePrinter::OpenDevice() const { return PrintDevice::ForFiles(); }

// ---- the list ---------------------------------------------------------------------------

TvqxPrinters::TvqxPrinters() { FillPrinters(); }
TvqxPrinters::~TvqxPrinters() = default;

// Destroys the printers, so pointers obtained from Items or GetCurrentPrinter must not be used
// afterwards.
void TvqxPrinters::Clear() {
  FPrinterList.clear();
  FPrinters.clear();
  FPrinterIndex = -1;
}

void TvqxPrinters::FillPrinters() {
  Clear();
  std::vector<PrintServicePrinter> found = PrintServicePrinters();
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return CompareText(a.Name, b.Name) < 0; });
  // FPrinters and FPrinterList are filled in step: one index gives both the name and the printer.
  for (const PrintServicePrinter& p : found) {
    FPrinters.push_back(p.Name);
    FPrinterList.push_back(std::make_unique<TvqxPrinter>(p.Name, p.Port));
  }
  // Must be set before SetPrinterIndex(-1) below, since GetDefaultPrinter asks the service only
  // when it is true.
  FHasPhysicalPrinters = !FPrinterList.empty();
  if (!FHasPhysicalPrinters) {
    const std::string name = vqxResources().Get("prVirtual");
    FPrinters.push_back(name);
    FPrinterList.push_back(std::make_unique<TvqxVirtualPrinter>(name, std::string()));
    SetPrinterIndex(0);
    return;
  }
  SetPrinterIndex(-1);
}

int TvqxPrinters::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < FPrinters.size(); ++i)
    if (SameText(FPrinters[i], name)) return static_cast<int>(i);
  return -1;
}

std::string TvqxPrinters::GetDefaultPrinter() const { return FHasPhysicalPrinters ? PrintServiceDefaultPrinter() : std::string(); }

// -1 asks for the service's default printer, or the first one when that is not listed. The
// printer's device is opened here and not while the list is filled. Any other index out of range
// is stored as it is, and GetCurrentPrinter then returns null.
void TvqxPrinters::SetPrinterIndex(int index) {
  if (index == -1) {
    index = IndexOf(std::string(TrimView(GetDefaultPrinter())));
    if (index < 0) index = 0;
  }
  FPrinterIndex = index;
  if (TvqxCustomPrinter* p = Items(index)) p->Init();
}

// The list keeps ownership; an index out of range gives null.
TvqxCustomPrinter* TvqxPrinters::Items(int index) const {
  return index >= 0 && index < Count() ? FPrinterList[static_cast<size_t>(index)].get() : nullptr;
}

TvqxCustomPrinter* TvqxPrinters::GetCurrentPrinter() const { return Items(FPrinterIndex); }

TvqxPrinters& vqxPrinters() {
  // Built on the first call, which is when the print service is first asked for its printers, and
  // shared by all callers.
  static TvqxPrinters printers;
  return printers;
}

}  // namespace vqx
