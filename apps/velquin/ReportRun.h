#pragma once
// Running a template from the command line: the options every run takes (data, variables,
// passwords, limits), the progress line on a terminal and Ctrl-C. The files a run writes
// appear only when complete (vqx::SafeFileStream, vqx::SafeFolder).

#include <string>
#include <string_view>
#include <vector>

namespace vqx {
class StringList;
class TvqxPreviewPages;
class TvqxReport;
}

namespace velquin {

struct Arguments;

// The options of a template run, to add to a command's own.
std::vector<std::string_view> RunOptions(std::vector<std::string_view> own);

// Whether `file` is a prepared report rather than a template (by its name: .vp3).
bool IsPreparedReport(const std::string& file);

// The checks of a command's input before anything runs: a prepared report takes none of the
// options that feed a template (--data, --var, ...), and --pages must read as a page list.
// False after saying why (a usage error).
bool CheckRunInput(const Arguments& args, const std::string& in);
// After the run: false, after saying so, when --pages names none of the `count` pages.
bool CheckPagesFound(const Arguments& args, int count);

// Loads the prepared report `file` into `pages`; raises naming the file when it cannot.
void LoadPreparedReport(const std::string& file, vqx::TvqxPreviewPages& pages);

// Loads `templ` and feeds it the run's data and variables, within the run's limits: each
// call of the template's script and each step of its queries may take --timeout seconds (30
// by default), and its script may make the process hold --memory megabytes (1024). 0 done,
// 1 failed (after printing why), 2 wrong usage.
int LoadForRun(const Arguments& args, const std::string& templ, vqx::TvqxReport& report);
// LoadForRun, then prepares the report. A stop signal ends the run, which then fails.
int PrepareTemplate(const Arguments& args, const std::string& templ, vqx::TvqxReport& report);
// Prints the errors of a run of `templ`, with the option to change a limit one of them met.
void PrintRunErrors(const Arguments& args, const std::string& templ, const vqx::StringList& errors);

// From now on SIGINT, SIGTERM and SIGHUP ask the run to stop instead of killing the program,
// so that nothing half-written stays behind; the program then exits with 128 + the signal.
void CatchInterrupts();
// The first stop signal caught, or 0.
int StopSignal() noexcept;

// While it lives, a stop signal stops `report`'s run: its script at the next statement, its
// query at once, its engine, export or print job at the next row or page.
class StopOnSignal {
public:
  explicit StopOnSignal(vqx::TvqxReport& report);
  ~StopOnSignal();
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;
};

// While it lives: a stop signal stops the report (StopOnSignal), and on a terminal a progress
// line shows pages and rows (with their totals where known) and time on standard error.
class RunMonitor {
public:
  explicit RunMonitor(vqx::TvqxReport& report);
  ~RunMonitor();
  RunMonitor(const RunMonitor&) = delete;
  RunMonitor& operator=(const RunMonitor&) = delete;
  static bool Interrupted() noexcept { return StopSignal() != 0; }
  // The progress line ends (with a line end, when one was shown); what is printed next
  // starts on a line of its own.
  void End();

private:
  vqx::TvqxReport& FReport;
  StopOnSignal FStop;
  bool FTerminal;
  bool FDrawn = false;
};

}  // namespace velquin
