/*
 * Starts a private CUPS daemon through a shell script and reads back the jobs its queue has
 * written as files. The constructor points CUPS_SERVER at the daemon's socket, and the destructor
 * stops the daemon and clears the variable, so the object must outlive the printing under test.
 */
#include "tests/support/PrivatePrintService.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vqx::test {

PrivatePrintService::PrivatePrintService() : FDir(FFolder.File("cups")) {
  const ToolResult r = RunTool("bash", {VQX_PRIVATE_CUPS, "start", FDir});
  FRunning = r.Status == 0;
  FReason = r.Output;
  setenv("CUPS_SERVER", (FDir + "/cups.sock").c_str(), 1);
  // The print client keeps the server it first found; it is to ask again.
  cupsSetServer(nullptr);
}

PrivatePrintService::~PrivatePrintService() {
  RunTool("bash", {VQX_PRIVATE_CUPS, "stop", FDir});
  unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
}

std::string PrivatePrintService::JobOptions(const std::string& job) {
  // A missing file leaves the stream failed and the result empty; only the first line is read.
  std::ifstream in(job + ".options");
  std::string options;
  std::getline(in, options);
  return options;
}

std::vector<std::string> PrivatePrintService::Jobs(size_t count, double seconds) const {
  namespace fs = std::filesystem;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::vector<std::string> jobs;
  for (;;) {
    jobs.clear();
    std::error_code ec;
    // With the error code, a folder that does not exist yet counts as empty. Names with an
    // extension, such as the .options files, are no jobs.
    for (const auto& e : fs::directory_iterator(FDir + "/out", ec))
      if (!e.path().has_extension()) jobs.push_back(e.path().string());
    // job-N by N.
    std::sort(jobs.begin(), jobs.end(), [](const std::string& a, const std::string& b) {
      // Shorter names go first, so job-9 precedes job-10.
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    if (jobs.size() >= count || std::chrono::steady_clock::now() > until) return jobs;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace vqx::test
