#include "designer/vqxDesignerRegistration.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <memory>

#include "designer/vqxDesignerForm.h"
#include "report/vqxReport.h"
#include "report/vqxReportSlots.h"

namespace vqx {
namespace {

// Designs reports; hands everything else to the windows installed before it.
class DesignerWindows final : public TvqxReportWindows {
public:
  explicit DesignerWindows(TvqxReportWindows* previous) noexcept : FPrevious(previous) {}

  void ShowPreparedReport(TvqxReport& report) override {
    if (FPrevious) FPrevious->ShowPreparedReport(report);
  }
  void PrepareSoon(TvqxReport& report) override {
    if (FPrevious) FPrevious->PrepareSoon(report);
  }
  bool DesignReport(TvqxReport& report, bool modal, bool) override {
    QPointer<TvqxDesignerForm> form = new TvqxDesignerForm(report, false, QApplication::activeWindow());
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowFlag(Qt::Window);
    if (!modal) {
      form->show();
      return true;
    }
    form->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form->show();
    loop.exec();
    return true;
  }
  bool DesignPreviewPage(TvqxReport& report) override {
    return FPrevious && FPrevious->DesignPreviewPage(report);
  }
  bool PrintDialog(TvqxReport& report, int currentPage) override {
    return !FPrevious || FPrevious->PrintDialog(report, currentPage);
  }

  TvqxReportWindows* Previous() const noexcept { return FPrevious; }

private:
  TvqxReportWindows* FPrevious;
};

std::unique_ptr<DesignerWindows> gInstalled;

}  // namespace

void vqxRegisterDesigner() {
  if (gInstalled) return;
  gInstalled = std::make_unique<DesignerWindows>(vqxReportWindowsSlot());
  vqxSetReportWindows(gInstalled.get());
}

void vqxUnregisterDesigner() {
  if (!gInstalled) return;
  vqxSetReportWindows(gInstalled->Previous());
  gInstalled.reset();
}

}  // namespace vqx
