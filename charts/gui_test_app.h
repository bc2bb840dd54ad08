// The one QGuiApplication of the charts tests (offscreen), with the charts' Qt start-up run and
// the test face "Lorvik Ascii Sans" (printable ASCII only) registered.
#pragma once

#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

#include "charts/qt_fonts.h"
#include "lorvik_test_paths.h"

namespace lorvik {

inline QGuiApplication& GuiTestApp() {
  static int argc = 1;
  static char name[] = "lorvik_charts_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit Qt's thread storage is gone before static objects are.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  static const bool ready = [] {
    QFontDatabase::addApplicationFont(QStringLiteral(LORVIK_TESTDATA_DIR "/ascii_sans.ttf"));
    StartChartsQtServices();
    return true;
  }();
  (void)ready;
  return *app;
}

}  // namespace lorvik
