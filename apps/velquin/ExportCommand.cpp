// velquin export: a prepared report (.vp3) written as PDF, PNG images or plain text, with no
// display.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/velquin/Arguments.h"
#include "apps/velquin/Commands.h"
#include "apps/velquin/ReportRun.h"
#include "apps/velquin/TemplateInput.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "base/vqxStream.h"
#include "objects/barcode/vqxBarcodeRegistration.h"
#include "objects/crosstab/vqxCrossRegistration.h"
#include "objects/table/vqxTableRegistration.h"
#include "output/vqxOutputRegistration.h"
#include "output/vqxPageNumbers.h"
#include "output/vqxPdfExport.h"
#include "output/vqxPngExport.h"
#include "output/vqxPreviewPages.h"
#include "output/vqxTextExport.h"
#include "platform/vqxPlatformApp.h"
#include "report/crypt/vqxCompressor.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/vqxRegistration.h"
#include "report/vqxReport.h"

namespace velquin {
namespace {

// The output name that means standard output.
constexpr std::string_view kStandardOutput = "-";

// The one output a run writes: which filter, and where.
struct Target {
  // Filter is the option's name without dashes, the key the filter is created by; Path is first
  // the user's target, later the temporary path.
  std::string Filter, Path;
};

// Exactly one of --pdf, --png and --text, with the options that go with it; false after
// saying why.
bool PickTarget(const Arguments& a, bool pdfDate, Target& t) {
  int given = 0;
  for (const char* name : {"--pdf", "--png", "--text"}) {
    const std::vector<std::string> values = a.All(name);
    given += static_cast<int>(values.size());
    if (!values.empty()) t = {std::string(name + 2), values.back()};
  }
  const char* wrong = nullptr;
  if (given != 1) wrong = "export needs exactly one of --pdf OUT.pdf, --png DIR and --text OUT.txt";
  else if (t.Filter != "png" && !a.All("--dpi").empty()) wrong = "--dpi goes with --png only";
  else if (t.Filter != "pdf" && pdfDate) wrong = "--pdf-date goes with --pdf only";
  else if (t.Filter == "png" && t.Path == kStandardOutput) wrong = "--png writes a folder of images, not to standard output";
  if (wrong) {
    std::fprintf(stderr, "velquin: %s\n", wrong);
    return false;
  }
  return true;
}

std::unique_ptr<vqx::TvqxExportFilter> MakeFilter(const Target& t, const Arguments& a, bool pdfDate) {
  std::unique_ptr<vqx::TvqxExportFilter> filter = vqx::vqxCreateExportFilter(t.Filter);
  if (!filter) throw vqx::EVqxError("no export filter \"" + t.Filter + "\" is registered");
  if (auto* png = dynamic_cast<vqx::TvqxPngExport*>(filter.get())) {
    std::int32_t dpi = 96;
    const std::string text = a.Option("--dpi", "96");
    if (!vqx::TryStrToInt(text, dpi)) throw vqx::EVqxError("--dpi needs a whole number, not \"" + text + "\"");
    png->SetDpi(dpi);
  }
  if (auto* pdf = dynamic_cast<vqx::TvqxPdfExport*>(filter.get())) pdf->SetKeepDate(pdfDate);
  filter->SetFileName(t.Path);
  return filter;
}

// Where "-" sends the output: a private folder holds the file until it is copied out.
class StandardOutput {
public:
  StandardOutput() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velquin-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw vqx::EVqxError("cannot make a temporary folder");
    FFolder = pattern;
  }
  ~StandardOutput() {
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
  }
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;
  std::string File() const { return (FFolder / "out").string(); }
  void CopyOut() const {
    const std::string bytes = vqx::ReadFileBytes(File());
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
  }

private:
  std::filesystem::path FFolder;
};

}  // namespace

int Export(std::span<char*> args) {
  // --pdf-date is the one option without a value.
  std::vector<char*> rest;
  bool pdfDate = false;
  for (char* a : args) {
    if (std::string_view(a) == "--pdf-date") pdfDate = true;
    else rest.push_back(a);
  }
  Arguments a;
  if (!ParseArguments(rest, "export", RunOptions({"--pdf", "--png", "--text", "--dpi", "--pages"}), 1, 1, a,
                      "a prepared report or a template"))
    return 2;
  Target target;
  if (!PickTarget(a, pdfDate, target) || !CheckRunInput(a, a.Files[0])) return 2;
  std::optional<StandardOutput> toStdout;
  if (target.Path == kStandardOutput) {
    toStdout.emplace();
    target.Path = toStdout->File();
  }

  CatchInterrupts();
  int argc = 1;
  char name[] = "velquin";
  char* argv[] = {name, nullptr};
  vqx::PlatformApplication app(argc, argv, true);
  RegisterTemplateClasses();
  vqx::vqxRegisterOutput();

  // Before the run, so that a long one is not wasted on a result with nowhere to go.
  vqx::CheckCanCreate(target.Path, target.Filter == "png");
  vqx::TvqxReport report;
  auto* pages = static_cast<vqx::TvqxPreviewPages*>(report.PreviewPages());
  const std::string& in = a.Files[0];
  if (!IsPreparedReport(in)) {
    if (const int status = PrepareTemplate(a, in, report)) return status;
  } else {
    LoadPreparedReport(in, *pages);
  }
  const std::string pageNumbers = a.Option("--pages");
  if (!CheckPagesFound(a, pages->GetCount())) return 2;
  std::unique_ptr<vqx::TvqxExportFilter> filter = MakeFilter(target, a, pdfDate);
  // An interrupted or failed export leaves nothing behind.
  filter->SetKeepPartial(false);
  RunMonitor monitor(report);
  const bool exported = pages->Export(*filter, pageNumbers);
  monitor.End();
  if (!exported) {
    if (RunMonitor::Interrupted()) std::fprintf(stderr, "velquin: stopped; nothing written\n");
    return 1;
  }
  if (toStdout) toStdout->CopyOut();
  return 0;
}

}  // namespace velquin
