#pragma once
// What the commands that open a window share: whether there is a display, and the
// application object with the GUI libraries registered for the length of the command.

#include <memory>

class QApplication;

namespace velquin {

// A display to open windows on (X, Wayland or a platform named by QT_QPA_PLATFORM).
bool HaveDisplay();

class GuiApp {
public:
  GuiApp();
  ~GuiApp();
  GuiApp(const GuiApp&) = delete;
  GuiApp& operator=(const GuiApp&) = delete;
  int Exec();

private:
  std::unique_ptr<QApplication> FApp;
};

}  // namespace velquin
