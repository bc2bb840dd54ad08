// The one QGuiApplication of the charts tests (offscreen), with the test face "Lorvik Ascii Sans"
// (printable ASCII only) registered, and the charts' Qt start-up run before the first test of the
// program as a Qt program runs it.
#pragma once

#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

#include "charts/qt_fonts.h"
#include "core/testing/start_environment.h"
#include "lorvik_test_paths.h"

namespace lorvik {

inline QGuiApplication& GuiTestApp() {
  static int argc = 1;
  static char name[] = "lorvik_charts_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit Qt's thread storage is gone before static objects are.
  static QGuiApplication* app = [] {
    auto* made = new QGuiApplication(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral(LORVIK_TESTDATA_DIR "/ascii_sans.ttf"));
    return made;
  }();
  return *app;
}

// The application first, then the charts' part of the Qt start-up step.
inline void StartChartsTests() {
  GuiTestApp();
  StartChartsQtServices();
}
LORVIK_START_TESTS_WITH(StartChartsTests, ShutdownChartsQtServices);

}  // namespace lorvik
