// velquin preview: a prepared report, or a template prepared while its window shows the pages
// that are ready, in the preview window.

#include <QApplication>
#include <QBuffer>
#include <QTimer>
#include <cstdio>
#include <string>

#include "apps/velquin/Arguments.h"
#include "apps/velquin/Commands.h"
#include "apps/velquin/GuiApp.h"
#include "apps/velquin/ReportRun.h"
#include "apps/velquin/TemplateInput.h"
#include "base/vqxError.h"
#include "base/vqxStream.h"
#include "output/vqxPreviewPages.h"
#include "preview/vqxPreview.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"

namespace velquin {
namespace {

// --screenshot: once the report is built (or has failed), the window's picture goes to the
// file and the program ends (for documentation, and to check the window with no one at the
// screen).
void TakeScreenshotWhenBuilt(const std::string& file, vqx::TvqxReport& report, int& status) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [timer, file, &report, &status] {
    auto* preview = dynamic_cast<vqx::TvqxPreview*>(report.Preview());
    if (!preview || preview->Running() || report.EngineRunning()) return;
    if (preview->PageCount() == 0 && report.Errors().Count() == 0) return;
    timer->stop();
    QWidget* window = preview->window();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    try {
      if (!window->grab().save(&buffer, "PNG")) throw vqx::EVqxError("Cannot save the image " + file);
      vqx::WriteFileBytes(file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    } catch (const vqx::EVqxError& e) {
      std::fprintf(stderr, "velquin: %s\n", e.what());
      status = 1;
    }
    window->close();
    QApplication::quit();
  });
  timer->start(100);
}

}  // namespace

int Preview(std::span<char*> args) {
  Arguments a;
  if (!ParseArguments(args, "preview", RunOptions({"--screenshot"}), 1, 1, a,
                      "a prepared report or a template"))
    return 2;
  if (!HaveDisplay()) {
    std::fprintf(stderr, "velquin: preview needs a display (DISPLAY or WAYLAND_DISPLAY is not set)\n");
    return 1;
  }
  GuiApp app;

  vqx::TvqxReport report;
  const StopOnSignal stop(report);
  int status = 0;
  const std::string screenshot = a.Option("--screenshot");
  if (!screenshot.empty()) vqx::CheckCanCreate(screenshot);
  if (!screenshot.empty()) TakeScreenshotWhenBuilt(screenshot, report, status);
  const std::string& in = a.Files[0];
  if (IsPreparedReport(in)) {
    LoadPreparedReport(in, *static_cast<vqx::TvqxPreviewPages*>(report.PreviewPages()));
    // The window lives in the application's own loop below.
    report.PreviewOptions().Modal = false;
    report.ShowPreparedReport();
  } else {
    if (const int loaded = LoadForRun(a, in, report)) return loaded;
    report.PreviewOptions().Modal = false;
    // Unattended, errors are printed at the end rather than shown in a box nobody closes.
    if (!screenshot.empty()) report.EngineOptions().NewSilentMode = vqx::simSilent;
    report.ShowReport();
  }
  app.Exec();
  if (status == 0 && report.Errors().Count()) {
    PrintErrors(in, report.Errors());
    return 1;
  }
  return status;
}

}  // namespace velquin
