// velquin print and velquin printers: a prepared report (or a template, prepared first)
// printed through the system's print service, and the printers that service offers.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/velquin/Arguments.h"
#include "apps/velquin/Commands.h"
#include "apps/velquin/ReportRun.h"
#include "apps/velquin/TemplateInput.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "base/vqxUtf8.h"
#include "objects/barcode/vqxBarcodeRegistration.h"
#include "objects/crosstab/vqxCrossRegistration.h"
#include "objects/table/vqxTableRegistration.h"
#include "output/vqxOutputRegistration.h"
#include "output/vqxPageNumbers.h"
#include "output/vqxPreviewPages.h"
#include "output/vqxPrintJob.h"
#include "output/vqxPrinters.h"
#include "platform/vqxPlatformApp.h"
#include "platform/vqxUiService.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/res/vqxRes.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace velquin {
namespace {

// Extensions of formats a print file is not.
constexpr std::string_view kNotPdf[] = {".ps", ".eps", ".pcl", ".txt", ".png", ".svg", ".xps"};

// The names an option accepts, each with its value. The first entry is the default, so the order
// matters and a list must not be empty.
template <class T>
using Choices = std::vector<std::pair<std::string_view, T>>;

const Choices<vqx::TvqxPrintMode> kModes = {
    {"asis", vqx::pmDefault}, {"scale", vqx::pmScale}, {"split", vqx::pmSplit}, {"join", vqx::pmJoin}};
const Choices<vqx::TvqxDuplexMode> kDuplex = {
    {"default", vqx::dmNone}, {"vertical", vqx::dmVertical}, {"horizontal", vqx::dmHorizontal}, {"simplex", vqx::dmSimplex}};
const Choices<vqx::TvqxPrintPages> kWhich = {{"all", vqx::ppAll}, {"odd", vqx::ppOdd}, {"even", vqx::ppEven}};

// Matches the option's value exactly, case included. The names gathered on the way are complete
// once the loop has run out, so "--mode tile" ends in "--mode is one of asis, scale, split, join,
// not "tile"".
template <class T>
T Choose(const Arguments& a, std::string_view option, const Choices<T>& choices) {
  const std::string value = a.Option(option, std::string(choices.front().first));
  std::string names;
  for (const auto& [name, v] : choices) {
    if (name == value) return v;
    names += (names.empty() ? "" : ", ") + std::string(name);
  }
  throw vqx::EVqxError(std::string(option) + " is one of " + names + ", not \"" + value + "\"");
}

void Start() {
  // Static, so that the application object and the arguments it was given outlast this call and
  // stay until the program ends; as plain locals they would be gone before the caller used a
  // printer.
  static int argc = 1;
  static char name[] = "velquin";
  static char* argv[] = {name, nullptr};
  static vqx::PlatformApplication app(argc, argv, true);
  RegisterTemplateClasses();
  vqx::vqxRegisterOutput();
}

// False after saying so when the system has no printer.
bool HavePrinters() {
  if (vqx::vqxPrinters().HasPhysicalPrinters()) return true;
  std::fprintf(stderr, "velquin: %s\n", vqx::vqxResources().Get("clNoPrinters").c_str());
  return false;
}

// The sheet of the modes other than as-is: the number or the name of one of the printer's
// papers.
int SheetOf(const Arguments& a, const vqx::TvqxCustomPrinter& printer) {
  const std::string sheet = a.Option("--sheet", "9");
  std::int32_t number = 0;
  // A value that reads as a number is compared with paper numbers only, never with names.
  const bool isNumber = vqx::TryStrToInt(sheet, number);
  for (const auto& [name, n] : printer.Papers())
    if (isNumber ? n == number : vqx::SameText(name, sheet)) return n;
  throw vqx::EVqxError("--sheet " + sheet + ": the printer has no such paper (velquin printers lists its papers)");
}

// Turns the command line into print options and throws EVqxError at the first value that does not
// fit. Print runs it twice with the same printer: through OptionsFit before the report is
// prepared, then on the report's own options. Every field here is assigned even when its option is
// absent, so a template's copies, for example, become 1 without --copies.
void ReadOptions(const Arguments& a, bool collate, bool reverse, vqx::TvqxPrintOptions& o,
                 const vqx::TvqxCustomPrinter& printer) {
  const std::string copies = a.Option("--copies", "1");
  // The parse comes first, so the range is tested on a number that was read: 1 and 1000 pass, 0
  // and 1001 do not.
  if (!vqx::TryStrToInt(copies, o.Copies) || o.Copies < 1 || o.Copies > 1000)
    throw vqx::EVqxError("--copies needs a whole number from 1 to 1000, not \"" + copies + "\"");
  o.Collate = collate;
  o.Reverse = reverse;
  o.PageNumbers = a.Option("--pages");
  o.PrintMode = Choose(a, "--mode", kModes);
  o.Duplex = Choose(a, "--duplex", kDuplex);
  o.PrintPages = Choose(a, "--which", kWhich);
  o.PrintOnSheet = SheetOf(a, printer);
  o.PrnOutFileName = a.Option("--to-file");
  o.ShowDialog = false;
}

// Whether the options fit the printer; says why not (wrong usage) when they do not.
bool OptionsFit(const Arguments& a, bool collate, bool reverse, const vqx::TvqxCustomPrinter& printer) {
  // Filled only to see whether ReadOptions throws, then dropped. Catching the error here makes it
  // a usage error with status 2, before any time goes into preparing the report.
  vqx::TvqxPrintOptions scratch;
  try {
    ReadOptions(a, collate, reverse, scratch, printer);
  } catch (const vqx::EVqxError& e) {
    std::fprintf(stderr, "velquin: %s\n", e.what());
    return false;
  }
  return true;
}

// While it lives, what the print job would show in a message box goes to standard error;
// everything else answers as with no display.
class MessagesToStderr final : public vqx::UiService {
public:
  // SetUiService hands back the service it replaces, which the destructor puts back. FHeadless is
  // declared before FPrevious, so it is already built when this object becomes the service, and it
  // is destroyed only after the old one is back.
  MessagesToStderr() : FPrevious(vqx::SetUiService(this)) {}
  ~MessagesToStderr() override { vqx::SetUiService(FPrevious); }
  MessagesToStderr(const MessagesToStderr&) = delete;
  MessagesToStderr& operator=(const MessagesToStderr&) = delete;

  bool Interactive() const override { return false; }
  int MessageDlg(std::string_view text, vqx::TMsgDlgType type, vqx::TMsgDlgButtons buttons,
                 std::string_view caption) override {
    // A string_view need not end in a null character, so the length is passed along with the
    // pointer.
    std::fprintf(stderr, "velquin: %.*s\n", static_cast<int>(text.size()), text.data());
    return FHeadless.MessageDlg(text, type, buttons, caption);
  }
  bool InputQuery(std::string_view caption, std::string_view prompt, std::string& value) override {
    return FHeadless.InputQuery(caption, prompt, value);
  }
  std::string PasswordQuery(std::string_view caption, std::string_view prompt) override {
    return FHeadless.PasswordQuery(caption, prompt);
  }
  std::unique_ptr<vqx::ProgressWindow> ShowProgress(std::string_view caption, bool canCancel) override {
    return FHeadless.ShowProgress(caption, canCancel);
  }
  void ProcessMessages() override {}

private:
  vqx::HeadlessUiService FHeadless;
  vqx::UiService* FPrevious;
};

}  // namespace

int ListPrinters(std::span<char*> args) {
  Arguments a;
  if (!ParseArguments(args, "printers", {}, 0, 0, a)) return 2;
  Start();
  vqx::TvqxPrinters& printers = vqx::vqxPrinters();
  // For a listing, having no printer is an answer: it goes to standard output with status 0. Print
  // treats the same state as a failure through HavePrinters.
  if (!printers.HasPhysicalPrinters()) {
    std::printf("%s\n", vqx::vqxResources().Get("clNoPrinters").c_str());
    return 0;
  }
  const int current = printers.PrinterIndex();
  for (int i = 0; i < printers.Count(); ++i) {
    vqx::TvqxCustomPrinter& p = *printers.Items(i);
    p.Init();
    std::printf("%s%s\t%s\n", p.Name().c_str(), i == current ? " (default)" : "", p.Port().c_str());
    // A printer that did not initialize gets its name and this message, and the listing goes on
    // with the next one.
    if (!p.Initialized()) {
      std::printf("  %s\n", vqx::vqxResources().Get("Printer selected is not valid").c_str());
      continue;
    }
    std::string papers;
    // Paper number 256 is left out of the list; SheetOf has no such exception.
    for (const auto& [name, number] : p.Papers())
      if (number != 256) papers += (papers.empty() ? "" : ", ") + name;
    std::string bins;
    for (const auto& [name, number] : p.Bins()) bins += (bins.empty() ? "" : ", ") + name + " (" + vqx::IntToStr(number) + ")";
    std::printf("  %d x %d dpi; papers: %s\n  bins: %s\n", p.DpiX(), p.DpiY(), papers.c_str(), bins.c_str());
  }
  return 0;
}

int Print(std::span<char*> args) {
  // ParseArguments takes options that have a value, so the two flags without one are picked out
  // first, wherever they stand, and the other arguments keep their order.
  std::vector<char*> rest;
  bool collate = false, reverse = false;
  for (char* a : args) {
    if (std::string_view(a) == "--collate") collate = true;
    else if (std::string_view(a) == "--reverse") reverse = true;
    else rest.push_back(a);
  }
  Arguments a;
  if (!ParseArguments(rest, "print",
                      RunOptions({"--printer", "--pages", "--copies", "--duplex", "--mode", "--sheet", "--which", "--to-file"}),
                      1, 1, a, "a prepared report or a template"))
    return 2;
  // The file is what a printer would be sent: PDF, whatever its name; a name that promises
  // another format is refused rather than filled with PDF.
  const std::string file = a.Option("--to-file");
  // The extension comes with its dot, as in kNotPdf, and is lowered so that OUT.PS is refused like
  // out.ps. Without --to-file, or with a name that has no extension, it is empty and matches
  // nothing.
  std::string extension = std::filesystem::path(file).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (std::find(std::begin(kNotPdf), std::end(kNotPdf), extension) != std::end(kNotPdf)) {
    std::fprintf(stderr, "velquin: --to-file writes a PDF file; name it FILE.pdf, not %s\n", file.c_str());
    return 2;
  }
  if (!CheckRunInput(a, a.Files[0])) return 2;
  CatchInterrupts();
  Start();
  vqx::TvqxPrinters& printers = vqx::vqxPrinters();
  // A file needs no printer: where there is none, the papers are the standard ones.
  const bool toFile = !a.Option("--to-file").empty();
  if (!toFile && !HavePrinters()) return 1;
  vqx::TvqxFilePrinter filePrinter;
  // Points either at the local file printer or at one owned by the printer list. The options are
  // checked against this printer's papers, and its name goes into the report's options, so it must
  // be settled before both.
  vqx::TvqxCustomPrinter* printer = &filePrinter;
  const std::string wanted = a.Option("--printer");
  // A named printer is looked up even when the output is a file, and an unknown name ends the
  // command. With --to-file and no --printer, the current printer is used if the system has one;
  // the file printer serves only when there is neither.
  if (printers.HasPhysicalPrinters() || !wanted.empty()) {
    if (!wanted.empty()) {
      const int index = printers.IndexOf(wanted);
      if (index < 0) throw vqx::EVqxError("no printer named \"" + wanted + "\" (velquin printers lists them)");
      printers.SetPrinterIndex(index);
    }
    printer = printers.GetCurrentPrinter();
  } else {
    filePrinter.Init();
  }
  // The null test comes first because GetCurrentPrinter's result is used unchecked until here.
  if (!printer || !printer->Initialized()) throw vqx::EVqxError(vqx::vqxResources().Get("Printer selected is not valid"));

  // Before the run, so that a long one is not wasted on a file that cannot be written or on
  // options the printer cannot take.
  if (toFile) vqx::CheckCanCreate(a.Option("--to-file"));
  if (!OptionsFit(a, collate, reverse, *printer)) return 2;
  vqx::TvqxReport report;
  auto* pages = static_cast<vqx::TvqxPreviewPages*>(report.PreviewPages());
  const std::string& in = a.Files[0];
  if (!IsPreparedReport(in)) {
    // A status other than 0 is passed on as the exit status, and nothing is printed.
    if (const int status = PrepareTemplate(a, in, report)) return status;
  } else {
    LoadPreparedReport(in, *pages);
  }
  // The template's own print options give way to the command line's, checked above.
  vqx::TvqxPrintOptions& options = report.PrintOptions();
  // This has to follow the loading above, which could otherwise overwrite these values. The
  // options are a reference into the report, so they take effect there directly.
  ReadOptions(a, collate, reverse, options, *printer);
  options.Printer = printer->Name();
  // How many pages there are is known only once the report is prepared or loaded, so --pages is
  // held against the count here and not with the other options.
  if (!CheckPagesFound(a, pages->GetCount())) return 2;
  RunMonitor monitor(report);
  // Installed just for the job and in place until Print returns, so a message raised while
  // printing reaches standard error.
  MessagesToStderr messages;
  const bool printed = vqx::vqxPrintPreparedPages(*pages);
  monitor.End();
  // Tested before the job's own result, so a stopped run is reported as stopped whatever the print
  // call answered. With a printer, pages may already be on paper, hence the two texts.
  if (RunMonitor::Interrupted()) {
    std::fprintf(stderr, toFile ? "velquin: stopped; nothing written\n"
                                : "velquin: stopped; the pages sent so far stay printed\n");
    return 1;
  }
  if (!printed) {
    if (toFile) std::fprintf(stderr, "velquin: the job was not written to %s\n", options.PrnOutFileName.c_str());
    else std::fprintf(stderr, "velquin: the print service did not take the job\n");
    return 1;
  }
  return 0;
}

}  // namespace velquin
