// The main of GUI test binaries: widgets, fonts and pictures need the application object
// before the first test touches them. Tests draw off-screen unless told otherwise, also
// when CTest lists the tests of a binary.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
