#pragma once
// Running a template from the command line: the options every run takes (data, variables,
// passwords, limits), the progress line on a terminal and Ctrl-C. The files a run writes
// appear only when complete (vqx::SafeFileStream, vqx::SafeFolder).

#include <string>
#include <string_view>
#include <vector>

namespace vqx {
class TvqxPreviewPages;
class TvqxReport;
}

namespace velquin {

struct Arguments;

// The options of a template run, to add to a command's own.
std::vector<std::string_view> RunOptions(std::vector<std::string_view> own);

// Whether `file` is a prepared report rather than a template (by its name: .vp3).
bool IsPreparedReport(const std::string& file);

// Loads the prepared report `file` into `pages`; raises naming the file when it cannot.
void LoadPreparedReport(const std::string& file, vqx::TvqxPreviewPages& pages);

// Loads `templ` and feeds it the run's data and variables: 0 done, 1 failed (after printing
// why), 2 wrong usage.
int LoadForRun(const Arguments& args, const std::string& templ, vqx::TvqxReport& report);
// LoadForRun, then prepares the report. Ctrl-C stops the run, which then fails.
int PrepareTemplate(const Arguments& args, const std::string& templ, vqx::TvqxReport& report);

// From now on Ctrl-C asks the run to stop (at its next page) instead of killing the program.
void CatchInterrupts();

// While it lives: Ctrl-C asks the report to stop instead of killing the program, and on a
// terminal a progress line shows pages, rows and time on standard error.
class RunMonitor {
public:
  explicit RunMonitor(vqx::TvqxReport& report);
  ~RunMonitor();
  RunMonitor(const RunMonitor&) = delete;
  RunMonitor& operator=(const RunMonitor&) = delete;
  static bool Interrupted() noexcept;

private:
  vqx::TvqxReport& FReport;
  bool FTerminal;
};

}  // namespace velquin
