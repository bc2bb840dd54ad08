// The one QApplication of a test program that shows windows (offscreen in tests).
#pragma once

#include <QApplication>
#include <QInputDevice>

namespace lorvik {

// Creates the application on first use; every test file of a program shares it.
inline QApplication& QtTestApp() {
  // The toolkit's list of input devices must outlive the application: made first, it is
  // destroyed after it at exit (window activation registers devices in it).
  static const bool devicesFirst = !QInputDevice::devices().isEmpty();
  (void)devicesFirst;
  static int argc = 1;
  static char name[] = "lorvik_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

}  // namespace lorvik
