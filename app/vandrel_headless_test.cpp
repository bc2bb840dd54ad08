#include "app/vandrel_headless.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/testing/start_environment.h"
#include "system/system_start.h"

namespace lorvik {

// The tool's start-up sequence, for every test of this program.
LORVIK_START_TESTS_WITH(StartLorvikSystem, ShutdownLorvikSystem);
namespace {

// Sets or (nullptr) removes one variable for the scope and puts the old value back.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old, had_ = true;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~EnvVar() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(VandrelHeadless, RunsWithoutWindowOnlyWhenNoDisplayCanShowOne) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* platform;
    std::vector<std::string> argv;
    bool headless;
  } cases[] = {
      {nullptr, nullptr, nullptr, {"vandrel"}, true},
      {":0", nullptr, nullptr, {"vandrel"}, false},
      {nullptr, "wayland-0", nullptr, {"vandrel"}, false},
      {nullptr, nullptr, "", {"vandrel"}, true},
      {":0", nullptr, "offscreen", {"vandrel"}, true},
      {":0", nullptr, "minimal", {"vandrel"}, true},
      {":0", nullptr, "offscreen:fontengine=freetype", {"vandrel"}, true},
      {nullptr, nullptr, "xcb", {"vandrel"}, false},
      {nullptr, nullptr, "offscreenx", {"vandrel"}, false},
      // A platform on the command line is the window system's to pick.
      {nullptr, nullptr, nullptr, {"vandrel", "-platform", "xcb"}, false},
  };
  for (const Case& c : cases) {
    EnvVar d("DISPLAY", c.display), w("WAYLAND_DISPLAY", c.wayland), p("QT_QPA_PLATFORM", c.platform);
    EXPECT_EQ(VandrelRunsHeadless(c.argv), c.headless)
        << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
        << (c.platform ? c.platform : "-") << " " << c.argv.size();
  }
}

TEST(VandrelHeadless, WindowProgramStandsBesideThisProgram) {
  const std::string w = VandrelWindowProgram();
  EXPECT_EQ(std::filesystem::path(w).filename(), "vandrel-window");
  EXPECT_EQ(std::filesystem::path(w).parent_path(), std::filesystem::read_symlink("/proc/self/exe").parent_path());
}

// Every library the unattended program needs is loaded at each start, before any work: the
// window system and the HTTP stack (with its TLS and directory clients) would double that cost,
// and the libraries of rare features (the ODBC driver manager, XML schema validation, logon
// checks, locale collation) are loaded by their first call, not by a start that never needs them.
TEST(VandrelHeadless, ProgramLoadsNoWindowNorHttpLibraries) {
  std::string loaded;
  // The loader lists what it would load and stops before the program runs.
  FILE* p = ::popen(("LD_TRACE_LOADED_OBJECTS=1 '" + std::string(VANDREL_BINARY) + "'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) loaded.append(buf, n);
  ASSERT_EQ(::pclose(p), 0) << loaded;
  ASSERT_NE(loaded.find("libsqlite3"), std::string::npos) << loaded;
  for (const char* lib : {"libQt6", "libX11", "libEGL", "libcurl", "libgnutls", "libcrypto", "libodbc", "libxml2",
                          "libpam", "libicui18n"})
    EXPECT_EQ(loaded.find(lib), std::string::npos) << lib << " in\n" << loaded;
}

}  // namespace
}  // namespace lorvik
