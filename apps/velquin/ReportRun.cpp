/*
 * Carries a command from its arguments to a prepared report, under limits, with a progress line
 * and stop signals. PrepareTemplate is the main path: it catches signals, has LoadForRun set the
 * limits, load the template and feed it data and variables, then prepares the report under a
 * RunMonitor. The signal handler shares two atomics with that path, the first signal caught and
 * the report now running. CheckRunInput and CheckPagesFound guard the two ends of a run.
 */
#include "apps/velquin/ReportRun.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "apps/velquin/Arguments.h"
#include "apps/velquin/TemplateInput.h"
#include "base/vqxError.h"
#include "base/vqxNumbers.h"
#include "output/vqxPageNumbers.h"
#include "base/vqxStringList.h"
#include "engine/vqxEngine.h"
#include "output/vqxPreviewPages.h"
#include "report/data/vqxDBSet.h"
#include "report/data/vqxReportDataSets.h"
#include "report/vqxCustomPreviewPages.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "script/zq_iconst.h"
#include "script/zq_imemory.h"

namespace velquin {
namespace {

// Touched by the signal handler: lock-free atomics only.
std::atomic<int> gSignal{0};
// Null while no StopOnSignal lives. It holds one report, and the destructor stores null rather
// than an earlier pointer, so these objects must not be nested.
std::atomic<vqx::TvqxReport*> gReport{nullptr};
// An atomic built on a lock could deadlock here: the handler may interrupt the very thread that
// holds it.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<vqx::TvqxReport*>::is_always_lock_free);

// The exchange succeeds only from 0, so the first signal is kept: SIGINT and then SIGTERM leave 2.
// Each signal still asks the current report to stop.
extern "C" void OnStopSignal(int signal) {
  int none = 0;
  gSignal.compare_exchange_strong(none, signal);
  if (vqx::TvqxReport* report = gReport.load()) report->RequestStop();
}

// The defaults of the run's limits: seconds of one call, megabytes of the process.
constexpr std::string_view kDefaultTimeout = "30", kDefaultMemory = "1024";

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

// The extension includes its dot and is the last one: "Sales.VP3" passes, "sales.vp3.gz" does not.
bool IsPreparedReport(const std::string& file) { return Lower(std::filesystem::path(file).extension().string()) == ".vp3"; }

bool CheckRunInput(const Arguments& args, const std::string& in) {
  if (IsPreparedReport(in)) {
    for (std::string_view o : {"--data", "--var", "--csv-types", "--data-dir"}) {
      if (args.All(o).empty()) continue;
      std::fprintf(stderr, "velquin: %.*s feeds a template; %s is a prepared report, built already\n",
                   static_cast<int>(o.size()), o.data(), in.c_str());
      return false;
    }
  }
  const std::string pages = args.Option("--pages");
  if (pages.empty()) return true;
  // Every piece is N, N-M or N- with whole numbers from 1.
  bool fits = true;
  size_t start = 0;
  // A trailing comma leaves one empty piece, which the <= still visits and `number` refuses: "1,"
  // has size 2, and start reaches 2.
  while (fits && start <= pages.size()) {
    const size_t comma = std::min(pages.find(',', start), pages.size());
    const std::string piece = pages.substr(start, comma - start);
    const size_t dash = piece.find('-');
    const auto number = [](const std::string& text, bool mayBeEmpty) {
      std::int32_t n = 0;
      return (mayBeEmpty && text.empty()) || (vqx::TryStrToInt(text, n) && n >= 1);
    };
    // "7-" fits because only the part after the dash may be empty; "-5" has an empty first number
    // and fails, and "1-2-3" fails on "2-3".
    fits = dash == std::string::npos ? number(piece, false)
                                     : number(piece.substr(0, dash), false) && number(piece.substr(dash + 1), true);
    start = comma + 1;
  }
  if (fits) return true;
  std::fprintf(stderr, "velquin: --pages %s is not a valid page number list: give numbers from 1 and ranges, as in 1,3,5-12 "
               "or 7-\n",
               pages.c_str());
  return false;
}

bool CheckPagesFound(const Arguments& args, int count) {
  const std::string pages = args.Option("--pages");
  if (pages.empty() || !vqx::vqxParsePageNumbers(pages, count).empty()) return true;
  std::fprintf(stderr, "velquin: --pages %s names none of the %d pages\n", pages.c_str(), count);
  return false;
}

// ---- the monitor --------------------------------------------------------------------------------

// Once caught, the signals stay caught for the rest of the command, so that no moment between
// two stages ends the program with a half-written file left behind.
void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // System calls that a signal interrupts are resumed where the system allows it, instead of
  // failing with EINTR; the run ends through RequestStop.
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int StopSignal() noexcept { return gSignal.load(); }

StopOnSignal::StopOnSignal(vqx::TvqxReport& report) {
  // Stored before the check below, so a signal in between is seen by the handler, the check or
  // both. The other way round it could fall between them and leave this report running.
  gReport.store(&report);
  // A signal caught before holds for this report too.
  if (StopSignal()) report.RequestStop();
}

// The report has to live until here, since the handler may use it up to this store.
StopOnSignal::~StopOnSignal() { gReport.store(nullptr); }

RunMonitor::RunMonitor(vqx::TvqxReport& report)
    : FReport(report), FStop(report), FTerminal(isatty(STDERR_FILENO) != 0) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // Beginning at the run's start keeps the line hidden for the first 100 ms. The lambda is not
  // mutable, so what it changes sits behind pointers.
  auto shown = std::make_shared<Clock::time_point>(start);
  const bool terminal = FTerminal;
  bool* drawn = &FDrawn;
  // The rows to come: the most of any data set that knows its count (0: not known).
  auto rows = std::make_shared<std::int32_t>(-1);
  // The callback writes through a plain pointer to FDrawn, so it must not outlast the monitor; End
  // removes it.
  report.Handlers().OnProgress = [start, shown, terminal, drawn, rows](vqx::TvqxReport& r, vqx::TvqxProgressType kind,
                                                                       int page) {
    if (!terminal) return;
    const Clock::time_point now = Clock::now();
    if (now - *shown < std::chrono::milliseconds(100)) return;
    *shown = now;
    *drawn = true;
    const double elapsed = std::chrono::duration<double>(now - start).count();
    if (kind == vqx::ptRunning) {
      // Counted once, at the first preparing line drawn: sets of 40 and 1200 rows give 1200, and 0
      // leaves the total out.
      if (*rows < 0) {
        *rows = 0;
        for (size_t i = 0; i < r.DataSets().Count(); ++i)
          if (vqx::TvqxDataSet* ds = r.DataSets()[i].DataSet()) *rows = std::max(*rows, ds->RecordCount());
      }
      auto* engine = dynamic_cast<vqx::TvqxEngine*>(r.Engine());
      // The first pass of a double-pass report counted the pages.
      const int pages = engine && engine->FinalPass() ? engine->TotalPages() : 0;
      // The carriage return redraws over the line before; the spaces at the end cover what a
      // slightly longer one left.
      std::string text = "\r  preparing: page " + std::to_string(page);
      if (pages > 0) text += " of " + std::to_string(pages);
      text += ", row " + std::to_string(engine ? engine->CurLineThrough() : 0);
      if (*rows > 0) text += " of " + std::to_string(*rows);
      std::fprintf(stderr, "%s, %.1f s   ", text.c_str(), elapsed);
    } else {
      const int pages = r.PreviewPages() ? r.PreviewPages()->GetCount() : 0;
      std::fprintf(stderr, "\r  writing: page %d of %d, %.1f s   ", page, pages, elapsed);
    }
    std::fflush(stderr);
  };
}

// May run twice, by hand and from the destructor: clearing FDrawn keeps the second call from
// printing another line end.
void RunMonitor::End() {
  FReport.Handlers().OnProgress = nullptr;
  // What is said next begins on a line of its own.
  if (FDrawn) std::fputc('\n', stderr);
  FDrawn = false;
}

RunMonitor::~RunMonitor() { End(); }


// ---- the run ------------------------------------------------------------------------------------

void LoadPreparedReport(const std::string& file, vqx::TvqxPreviewPages& pages) {
  try {
    // Failure comes as false or as an exception; raising here, inside the try, puts the file name
    // in front of both.
    if (!pages.LoadFromFile(file)) throw vqx::EVqxError("no such file");
  } catch (const std::exception& e) {
    throw vqx::EVqxError(file + ": " + e.what());
  }
}

int LoadForRun(const Arguments& args, const std::string& templ, vqx::TvqxReport& report) {
  std::string password;
  if (!ReadPassword(args, password)) return 2;
  // A template's script and queries are a stranger's program: they run within limits, sized
  // for a whole report by limiting each call rather than the run.
  Limit timeout("--timeout"), memory("--memory");
  if (!timeout.Read(args, kDefaultTimeout, 1e6) || !memory.Read(args, kDefaultMemory, 1 << 24)) return 2;
  vqx::zqSetMemoryLimit(static_cast<std::size_t>(memory.Value() * 1048576));
  report.SetCallTimeLimit(timeout.Value());
  LoadTemplate(report, templ, password);
  if (report.Errors().Count()) {
    PrintErrors(templ, report.Errors());
    return 1;
  }
  if (const std::string dir = args.Option("--data-dir"); !dir.empty())
    report.DataAccess().Paths.SetBaseFolder(std::filesystem::absolute(dir).string());
  if (const int status = FeedRunData(args, report, templ)) return status;
  for (const std::string& spec : args.All("--var")) SetVariable(report, spec);
  vqx::vqxRegisterEngine();
  report.EngineOptions().DestroyForms = false;
  return 0;
}

int PrepareTemplate(const Arguments& args, const std::string& templ, vqx::TvqxReport& report) {
  // Comes before loading, so that a signal during it is remembered and handed to the report by the
  // monitor's StopOnSignal.
  CatchInterrupts();
  if (const int status = LoadForRun(args, templ, report)) return status;
  RunMonitor monitor(report);
  const bool done = report.PrepareReport();
  monitor.End();
  // Asked before `done`, so that a stop is reported as such whatever PrepareReport returned.
  if (RunMonitor::Interrupted()) {
    std::fprintf(stderr, "velquin: stopped; nothing written\n");
    return 1;
  }
  if (!done) {
    PrintRunErrors(args, templ, report.Errors());
    return 1;
  }
  return 0;
}

void PrintRunErrors(const Arguments& args, const std::string& templ, const vqx::StringList& errors) {
  PrintErrors(templ, errors);
  const auto met = [&errors](std::string_view message) {
    for (size_t i = 0; i < errors.Count(); ++i)
      if (errors[i].find(message) != std::string::npos) return true;
    return false;
  };
  // LoadForRun's limits were local to it, so they are read again from the same arguments and
  // defaults, each only when an error shows that it was met.
  Limit timeout("--timeout"), memory("--memory");
  if (met(vqx::STimeLimit) && timeout.Read(args, kDefaultTimeout, 1e6))
    std::fprintf(stderr, "velquin: a script call or query step ran out of time%s\n", timeout.Hint().c_str());
  if (met(vqx::SOutOfMemory) && memory.Read(args, kDefaultMemory, 1 << 24))
    std::fprintf(stderr, "velquin: the script ran out of memory%s\n", memory.Hint().c_str());
}

}  // namespace velquin
