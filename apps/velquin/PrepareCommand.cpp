// velquin prepare: a template over its data becomes a prepared report (.vp3), with no display.

#include <cstdio>
#include <span>
#include <string>

#include "apps/velquin/Arguments.h"
#include "apps/velquin/Commands.h"
#include "apps/velquin/ReportRun.h"
#include "base/vqxStream.h"
#include "output/vqxOutputRegistration.h"
#include "output/vqxPreviewPages.h"
#include "platform/vqxPlatformApp.h"
#include "report/vqxReport.h"

namespace velquin {

int Prepare(std::span<char*> args) {
  Arguments a;
  if (!ParseArguments(args, "prepare", RunOptions({"-o"}), 1, 1, a, "a template")) return 2;
  const std::string out = a.Option("-o");
  if (out.empty()) {
    std::fprintf(stderr, "velquin: prepare needs -o OUT.vp3\n");
    return 2;
  }
  CatchInterrupts();
  int argc = 1;
  char name[] = "velquin";
  char* argv[] = {name, nullptr};
  vqx::PlatformApplication app(argc, argv, true);
  vqx::vqxRegisterOutput();
  // Before the run, so that a long one is not wasted on a result with nowhere to go.
  vqx::CheckCanCreate(out);
  vqx::TvqxReport report;
  if (const int status = PrepareTemplate(a, a.Files[0], report)) return status;
  if (RunMonitor::Interrupted()) {
    std::fprintf(stderr, "velquin: stopped; nothing written\n");
    return 1;
  }
  report.PreviewPages()->SaveToFile(out);
  return 0;
}

}  // namespace velquin
