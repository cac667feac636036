#include "apps/velquin/ReportRun.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "apps/velquin/Arguments.h"
#include "apps/velquin/TemplateInput.h"
#include "base/vqxError.h"
#include "base/vqxStringList.h"
#include "engine/vqxEngine.h"
#include "output/vqxPreviewPages.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "script/zq_imemory.h"

namespace velquin {
namespace {

std::atomic<bool> gInterrupted{false};

extern "C" void OnInterrupt(int) { gInterrupted.store(true); }

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::vector<std::string_view> RunOptions(std::vector<std::string_view> own) {
  for (std::string_view o : {"--data", "--var", "--csv-types", "--data-dir", "--timeout", "--memory", "--password",
                             "--password-file"})
    own.push_back(o);
  return own;
}

bool IsPreparedReport(const std::string& file) { return Lower(std::filesystem::path(file).extension().string()) == ".vp3"; }

// ---- the monitor --------------------------------------------------------------------------------

// Once caught, Ctrl-C stays caught for the rest of the command, so that no moment between two
// stages ends the program with a half-written file left behind.
void CatchInterrupts() { std::signal(SIGINT, OnInterrupt); }

RunMonitor::RunMonitor(vqx::TvqxReport& report) : FReport(report), FTerminal(isatty(STDERR_FILENO) != 0) {
  CatchInterrupts();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  auto shown = std::make_shared<Clock::time_point>(start);
  const bool terminal = FTerminal;
  report.Handlers().OnProgress = [start, shown, terminal](vqx::TvqxReport& r, vqx::TvqxProgressType kind, int page) {
    if (gInterrupted.load()) {
      r.SetTerminated(true);
      return;
    }
    if (!terminal) return;
    const Clock::time_point now = Clock::now();
    if (now - *shown < std::chrono::milliseconds(100)) return;
    *shown = now;
    const double elapsed = std::chrono::duration<double>(now - start).count();
    if (kind == vqx::ptRunning) {
      auto* engine = dynamic_cast<vqx::TvqxEngine*>(r.Engine());
      std::fprintf(stderr, "\r  preparing: page %d, row %d, %.1f s   ", page, engine ? engine->CurLineThrough() : 0,
                   elapsed);
    } else {
      std::fprintf(stderr, "\r  writing: page %d, %.1f s   ", page, elapsed);
    }
    std::fflush(stderr);
  };
}

RunMonitor::~RunMonitor() {
  FReport.Handlers().OnProgress = nullptr;
  if (FTerminal) std::fprintf(stderr, "\r%60s\r", "");
}

bool RunMonitor::Interrupted() noexcept { return gInterrupted.load(); }

// ---- the run ------------------------------------------------------------------------------------

void LoadPreparedReport(const std::string& file, vqx::TvqxPreviewPages& pages) {
  try {
    if (!pages.LoadFromFile(file)) throw vqx::EVqxError("no such file");
  } catch (const std::exception& e) {
    throw vqx::EVqxError(file + ": " + e.what());
  }
}

int LoadForRun(const Arguments& args, const std::string& templ, vqx::TvqxReport& report) {
  std::string password;
  if (!ReadPassword(args, password)) return 2;
  // A template's script is a stranger's program: limits apply when asked for.
  if (!args.All("--timeout").empty() || !args.All("--memory").empty()) {
    Limit timeout("--timeout"), memory("--memory");
    if (!timeout.Read(args, "1000000", 1e6) || !memory.Read(args, "1024", 1 << 24)) return 2;
    vqx::zqSetMemoryLimit(static_cast<std::size_t>(memory.Value() * 1048576));
    report.SetScriptTimeLimit(timeout.Value());
  }
  LoadTemplate(report, templ, password);
  if (report.Errors().Count()) {
    PrintErrors(templ, report.Errors());
    return 1;
  }
  if (const std::string dir = args.Option("--data-dir"); !dir.empty())
    report.DataAccess().Paths.SetBaseFolder(std::filesystem::absolute(dir).string());
  for (const std::string& spec : args.All("--data")) FeedData(report, spec, args.Option("--csv-types"));
  for (const std::string& spec : args.All("--var")) SetVariable(report, spec);
  vqx::vqxRegisterEngine();
  report.EngineOptions().DestroyForms = false;
  return 0;
}

int PrepareTemplate(const Arguments& args, const std::string& templ, vqx::TvqxReport& report) {
  CatchInterrupts();
  if (const int status = LoadForRun(args, templ, report)) return status;
  RunMonitor monitor(report);
  const bool done = report.PrepareReport();
  if (RunMonitor::Interrupted()) {
    std::fprintf(stderr, "velquin: stopped; nothing written\n");
    return 1;
  }
  if (!done) {
    PrintErrors(templ, report.Errors());
    return 1;
  }
  return 0;
}

}  // namespace velquin
