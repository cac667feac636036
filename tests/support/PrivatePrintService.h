#pragma once
// Test support: a print service of the test's own (tools/private-cups.sh) with one queue,
// "fileq", that keeps every job as a file with the options it came with. While it lives, CUPS_SERVER points this process
// and the programs it starts at it; it is stopped when it goes.

#include <string>
#include <vector>

#include "tests/support/ToolRunner.h"

namespace vqx::test {

class PrivatePrintService {
public:
  PrivatePrintService();
  ~PrivatePrintService();
  PrivatePrintService(const PrivatePrintService&) = delete;
  PrivatePrintService& operator=(const PrivatePrintService&) = delete;

  // False, with the reason, when the daemon cannot run on this machine.
  bool Running() const noexcept { return FRunning; }
  const std::string& Reason() const noexcept { return FReason; }
  // The jobs the queue has kept so far, oldest first; waits up to `seconds` for `count`.
  std::vector<std::string> Jobs(size_t count, double seconds = 20) const;
  // The options the job `job` (a file Jobs answered) was sent with, as the queue got them.
  static std::string JobOptions(const std::string& job);

private:
  TempFolder FFolder;
  std::string FDir;
  bool FRunning = false;
  std::string FReason;
};

}  // namespace vqx::test
