/*
 * Creates the process's QApplication, settling Qt's platform from the environment before Qt
 * starts.
 */
#include "platform/vqxPlatformApp.h"

#include <QApplication>
#include <cstdlib>

#include "base/vqxError.h"

namespace vqx {

struct PlatformApplication::Impl {
  std::unique_ptr<QApplication> App;
};

PlatformApplication::PlatformApplication(int& argc, char** argv, bool headless) : FImpl(std::make_unique<Impl>()) {
  if (QCoreApplication::instance()) throw EVqxError("An application object exists already");
  const bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
  // Qt reads this variable while QApplication is constructed; a value already set wins over
  // `headless`.
  if ((headless || noDisplay) && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  FImpl->App = std::make_unique<QApplication>(argc, argv);
}

PlatformApplication::~PlatformApplication() = default;

bool PlatformApplication::Running() noexcept {
  // A plain QCoreApplication cannot draw, so it counts as not running.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace vqx
