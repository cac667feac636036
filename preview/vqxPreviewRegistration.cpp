/*
 * Connects reports to the Qt preview windows and builds them from a timer. PrepareSoon may come
 * before or after ShowPreparedReport: without a preview the report waits in FPending, and
 * ShowPreparedReport takes it out once the window exists. Registering puts both services in place
 * and keeps the former ones; unregistering has to restore those before the installed objects are
 * destroyed.
 */
#include "preview/vqxPreviewRegistration.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/vqxUiService.h"
#include "preview/vqxPreview.h"
#include "preview/vqxPreviewForm.h"
#include "preview/vqxPrintDialog.h"
#include "report/vqxReport.h"
#include "report/vqxReportOptions.h"
#include "report/vqxReportSlots.h"

namespace vqx {

namespace {

// How long after the window opens the report starts to be built, and how often a report whose
// own script is running is asked again.
constexpr int kPrepareDelayMs = 50;

class PreviewWindows final : public TvqxReportWindows {
public:
  void ShowPreparedReport(TvqxReport& report) override {
    auto* form = new TvqxPreviewForm();
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Init(report);
    report.SetPreview(&form->Preview());
    if (report.Handlers().OnPreview) report.Handlers().OnPreview(report);
    const auto pending = std::find(FPending.begin(), FPending.end(), &report);
    if (pending != FPending.end()) {
      FPending.erase(pending);
      StartTimer(form->Preview(), report);
    }
    if (!report.PreviewOptions().Modal) {
      form->show();
      return;
    }
    form->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // WA_DeleteOnClose destroys the form on closing, which ends this nested loop, so a modal call
    // returns once the window is gone. The form must not be used after exec().
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form->show();
    loop.exec();
  }

  void PrepareSoon(TvqxReport& report) override {
    if (auto* preview = dynamic_cast<TvqxPreview*>(report.Preview())) StartTimer(*preview, report);
    else FPending.push_back(&report);
  }

  bool DesignReport(TvqxReport&, bool, bool) override { return false; }
  bool DesignPreviewPage(TvqxReport&) override { return false; }
  bool PrintDialog(TvqxReport& report, int currentPage) override {
    return TvqxPrintDialog::Execute(report, currentPage, QApplication::activeWindow());
  }

private:
  // The timer lives with the preview control, which knows when its report is gone.
  static void StartTimer(TvqxPreview& preview, TvqxReport& report) {
    auto* timer = new QTimer(&preview);
    timer->setInterval(kPrepareDelayMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &preview, r = &report] {
      // Compares addresses without touching the report, so one that was closed or replaced in the
      // first tab ends the timer instead of being called.
      if (preview.TabCount() == 0 || preview.Tab(0).Report != r) {
        timer->deleteLater();
        return;
      }
      // Stopped during OnTimer so that events handled in a long build cannot start a second one
      // inside it. A false result asks again after another interval.
      timer->stop();
      if (r->OnTimer()) timer->deleteLater();
      else timer->start();
    });
    timer->start();
  }

  std::vector<TvqxReport*> FPending;
};

struct Installed {
  PreviewWindows Windows;
  std::unique_ptr<UiService> Ui;
  TvqxReportWindows* PreviousWindows = nullptr;
  UiService* PreviousUi = nullptr;
};
std::unique_ptr<Installed> gInstalled;

}  // namespace

void vqxRegisterPreview() {
  // A second call must change nothing, or the installed objects would be recorded as their own
  // predecessors.
  if (gInstalled) return;
  gInstalled = std::make_unique<Installed>();
  gInstalled->Ui = CreateQtUiService();
  gInstalled->PreviousWindows = vqxSetReportWindows(&gInstalled->Windows);
  gInstalled->PreviousUi = SetUiService(gInstalled->Ui.get());
}

void vqxUnregisterPreview() {
  if (!gInstalled) return;
  vqxSetReportWindows(gInstalled->PreviousWindows);
  SetUiService(gInstalled->PreviousUi);
  gInstalled.reset();
}

}  // namespace vqx
