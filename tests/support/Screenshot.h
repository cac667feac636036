#pragma once
// Window tests keep a picture of what they drove under the build folder's screenshots, for a
// person to look at (the target defines VQX_SCREENSHOTS).

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace vqx::test {

inline void SaveScreenshot(QWidget& w, const char* name) {
  QDir().mkpath(VQX_SCREENSHOTS);
  w.grab().save(QString(VQX_SCREENSHOTS) + "/" + name + ".png");
}

}  // namespace vqx::test
