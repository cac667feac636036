#pragma once
// Counts the modal windows that appear while it lives and closes each, so that a test of code
// which must show none fails instead of waiting forever for a user.

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace vqx::test {

class ModalBoxes {
public:
  ModalBoxes() {
    QObject::connect(&FCloser, &QTimer::timeout, [this] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        ++FShown;
        box->close();
      }
    });
    FCloser.start(1000);
  }
  int Shown() const noexcept { return FShown; }

private:
  QTimer FCloser;
  int FShown = 0;
};

}  // namespace vqx::test
