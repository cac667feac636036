#include "apps/velquin/GuiApp.h"

#include <QApplication>
#include <cstdlib>

#include "designer/vqxDesignerRegistration.h"
#include "output/vqxOutputRegistration.h"
#include "preview/vqxPreviewRegistration.h"
#include "report/data/vqxDataSetRegistration.h"
#include "report/vqxRegistration.h"

namespace velquin {
namespace {

int gArgc = 1;
char gName[] = "velquin";
char* gArgv[] = {gName, nullptr};

}  // namespace

bool HaveDisplay() {
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

GuiApp::GuiApp() : FApp(std::make_unique<QApplication>(gArgc, gArgv)) {
  vqx::vqxRegisterReportClasses();
  vqx::vqxRegisterDataSetClasses();
  vqx::vqxRegisterOutput();
  vqx::vqxRegisterPreview();
  vqx::vqxRegisterDesigner();
}

GuiApp::~GuiApp() {
  vqx::vqxUnregisterDesigner();
  vqx::vqxUnregisterPreview();
}

int GuiApp::Exec() { return FApp->exec(); }

}  // namespace velquin
