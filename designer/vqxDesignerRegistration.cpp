/*
 * Puts a designer window behind the report windows slot while passing the other requests to the
 * windows that held the slot before. Registering saves the previous windows and takes their place;
 * unregistering puts them back. A modeless designer is left to run on its own, while a modal one
 * and a preview page edit block in a nested event loop until their window is destroyed.
 */
#include "designer/vqxDesignerRegistration.h"

#include <QApplication>
#include <QEventLoop>
#include <memory>

#include "designer/vqxDesignerForm.h"
#include "report/vqxCustomPreviewPages.h"
#include "report/vqxPage.h"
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
    auto* form = new TvqxDesignerForm(report, false, QApplication::activeWindow());
    if (modal) {
      ShowModal(*form);
      return true;
    }
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowFlag(Qt::Window);
    form->show();
    return true;
  }
  // The current prepared page, edited in a designer of its own: a copy of it in a report of
  // its own, put in its place when the designer closes with the changes kept.
  bool DesignPreviewPage(TvqxReport& report) override {
    TvqxCustomPreviewPages* store = report.PreviewPages();
    if (!store) return false;
    // The store counts its current page from 1 but GetPage from 0, so page 3 is fetched as index
    // 2.
    const int index = store->CurPreviewPage() - 1;
    TvqxReportPage* shown = store->GetPage(index);
    if (!shown) return false;
    TvqxReport edited;
    edited.SetIniFile(report.IniFile());
    auto* page = new TvqxReportPage(&edited);
    page->AssignAll(*shown);
    ShowModal(*new TvqxDesignerForm(edited, true, QApplication::activeWindow()));
    if (!edited.Modified()) return false;
    // Has to run while `edited` is alive, since the page was built on that local report.
    store->ModifyPage(index, page);
    return true;
  }
  bool PrintDialog(TvqxReport& report, int currentPage) override {
    return !FPrevious || FPrevious->PrintDialog(report, currentPage);
  }

  TvqxReportWindows* Previous() const noexcept { return FPrevious; }

private:
  // Takes a form made with new, because closing deletes it; the reference is dead once this
  // returns. Waiting for destruction rather than hiding lets DesignPreviewPage's local report
  // outlive its form.
  static void ShowModal(TvqxDesignerForm& form) {
    form.setAttribute(Qt::WA_DeleteOnClose);
    form.setWindowFlag(Qt::Window);
    form.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form.show();
    loop.exec();
  }

  TvqxReportWindows* FPrevious;
};

std::unique_ptr<DesignerWindows> gInstalled;

}  // namespace

// A second call does nothing; otherwise it would save our own windows as the previous ones and
// then destroy them.
void vqxRegisterDesigner() {
  if (gInstalled) return;
  gInstalled = std::make_unique<DesignerWindows>(vqxReportWindowsSlot());
  vqxSetReportWindows(gInstalled.get());
}

void vqxUnregisterDesigner() {
  if (!gInstalled) return;
  // The slot is changed first, so it does not point at a destroyed object.
  vqxSetReportWindows(gInstalled->Previous());
  gInstalled.reset();
}

}  // namespace vqx
