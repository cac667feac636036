/*
 * Brings up the Qt side of the commands that open a window and takes it down again. Preview and
 * Design ask HaveDisplay before they construct GuiApp, whose constructor creates the QApplication
 * and registers the report, data, preview and designer classes; a report is loaded only after
 * that. A timer ties stop signals to the event loop that Exec runs. The destructor takes back the
 * preview and designer registrations while the application object still exists, since its member
 * goes only after the destructor's body.
 */
#include "apps/velquin/GuiApp.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "apps/velquin/ReportRun.h"
#include "designer/core/vqxDesignRegistry.h"
#include "designer/vqxDesignerRegistration.h"
#include "objects/barcode/design/vqxBarcodeDesign.h"
#include "objects/barcode/design/vqxBarcodeEditorForm.h"
#include "objects/crosstab/design/vqxCrossDesign.h"
#include "objects/crosstab/design/vqxDBCrossEditorForm.h"
#include "objects/table/design/vqxTableDesign.h"
#include "output/vqxOutputRegistration.h"
#include "preview/vqxPreviewRegistration.h"
#include "report/data/vqxDataSetRegistration.h"
#include "qtdata/vqxQtDataRegistration.h"
#include "qtdata/vqxQtSqlDatabase.h"
#include "qtdata/vqxQtSqlQuery.h"
#include "report/vqxRegistration.h"

namespace velquin {
namespace {

// QApplication keeps a reference to argc and uses argv for as long as it lives, so these cannot be
// locals of the constructor.
int gArgc = 1;
char gName[] = "velquin";
char* gArgv[] = {gName, nullptr};

}  // namespace

bool HaveDisplay() {
  const auto set = [](const char* name) {
    // A variable set to the empty string counts as not set. QT_QPA_PLATFORM is enough alone, so
    // QT_QPA_PLATFORM=offscreen passes with neither X nor Wayland.
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

GuiApp::GuiApp() {
  CatchInterrupts();
  FApp = std::make_unique<QApplication>(gArgc, gArgv);
  // A stop signal closes the windows once the run it stops has returned to the event loop.
  auto* timer = new QTimer(FApp.get());
  QObject::connect(timer, &QTimer::timeout, [] {
    if (!StopSignal()) return;
    QApplication::closeAllWindows();
    QApplication::quit();
  });
  timer->start(100);
  vqx::vqxRegisterReportClasses();
  vqx::vqxRegisterCrossTabDesign();
  vqx::vqxRegisterDataSetClasses();
  vqx::vqxRegisterQtSqlComponents();
  // Qt SQL's connections and queries go on the data page's palette beside SQLite's.
  vqx::vqxRegisterPaletteObject(vqx::TvqxQtSqlDatabase::StaticClass(), "data", "Qt SQL database", {}, 0, {vqx::ctData});
  vqx::vqxRegisterPaletteObject(vqx::TvqxQtSqlQuery::StaticClass(), "field", "Qt SQL query", {}, 0, {vqx::ctData});
  vqx::vqxRegisterBarcodeDesign();
  vqx::vqxRegisterTableDesign();
  vqx::vqxRegisterOutput();
  vqx::vqxRegisterPreview();
  vqx::vqxRegisterDesigner();
  vqx::vqxRegisterBarcodeForms();
  vqx::vqxRegisterCrossTabForms();
}

GuiApp::~GuiApp() {
  vqx::vqxUnregisterDesigner();
  vqx::vqxUnregisterPreview();
}

int GuiApp::Exec() { return FApp->exec(); }

}  // namespace velquin
