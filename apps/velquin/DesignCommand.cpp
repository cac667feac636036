// velquin design: the designer window on a template, or on a new report.

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>

#include "apps/velquin/Arguments.h"
#include "apps/velquin/Commands.h"
#include "apps/velquin/GuiApp.h"
#include "apps/velquin/ReportRun.h"
#include "designer/vqxDesignerForm.h"
#include "report/vqxReport.h"

namespace velquin {
namespace {

// --screenshot: once the window has painted, its picture goes to the file and the program
// ends.
void TakeScreenshotWhenShown(const std::string& file, QWidget& window, int& status) {
  QTimer::singleShot(300, &window, [&window, file, &status] {
    if (!window.grab().save(QString::fromStdString(file))) {
      std::fprintf(stderr, "velquin: cannot write %s\n", file.c_str());
      status = 1;
    }
    window.close();
    QApplication::quit();
  });
}

}  // namespace

int Design(std::span<char*> args) {
  Arguments a;
  if (!ParseArguments(args, "design", RunOptions({"--screenshot"}), 0, 1, a, "a template")) return 2;
  if (!HaveDisplay()) {
    std::fprintf(stderr, "velquin: design needs a display (DISPLAY or WAYLAND_DISPLAY is not set)\n");
    return 1;
  }
  GuiApp app;
  vqx::TvqxReport report;
  const StopOnSignal stop(report);
  if (!a.Files.empty()) {
    if (const int loaded = LoadForRun(a, a.Files[0], report)) return loaded;
  }
  // The window lives in the application's loop below and goes with it.
  vqx::TvqxDesignerForm form(report);
  if (a.Files.empty()) form.Session().NewReport();
  int status = 0;
  const std::string screenshot = a.Option("--screenshot");
  if (!screenshot.empty()) TakeScreenshotWhenShown(screenshot, form, status);
  form.show();
  app.Exec();
  return status;
}

}  // namespace velquin
