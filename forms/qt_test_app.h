// The one QApplication of a test program that shows windows (offscreen in tests).
#pragma once

#include <QApplication>

namespace lorvik {

// Creates the application on first use; every test file of a program shares it.
inline QApplication& QtTestApp() {
  static int argc = 1;
  static char name[] = "lorvik_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

}  // namespace lorvik
