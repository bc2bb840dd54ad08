#include "platform/os/host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace lorvik::os {
namespace {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

TEST(Host, NamesComeFromTheHost) {
  char buf[256] = {};
  ASSERT_EQ(gethostname(buf, sizeof buf - 1), 0);
  EXPECT_EQ(LocalHostName(), buf);
  EXPECT_EQ(SessionClientName(), buf);
}

TEST(Host, TempFolderFollowsTmpdir) {
  {
    ScopedEnv env("TMPDIR", "/var/tmp/x/");
    EXPECT_EQ(TempFolder(), "/var/tmp/x");
  }
  {
    ScopedEnv env("TMPDIR", "");
    EXPECT_EQ(TempFolder(), "/tmp");
  }
  {
    ScopedEnv env("TMPDIR", nullptr);
    EXPECT_EQ(TempFolder(), "/tmp");
  }
}

TEST(Host, ExpandsPercentVariables) {
  ScopedEnv a("LORVIK_A", "alpha");
  ScopedEnv none("LORVIK_NONE", nullptr);
  ScopedEnv tmp("TMPDIR", "/scratch");
  ScopedEnv temp("TEMP", nullptr);
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"%LORVIK_A%/x", "alpha/x"},
      {"%lorvik_a%", "alpha"},
      {"a%LORVIK_A%%LORVIK_A%b", "aalphaalphab"},
      {"%LORVIK_NONE%", "%LORVIK_NONE%"},
      {"%LORVIK_NONE%LORVIK_A%", "%LORVIK_NONEalpha"},  // the unknown name's closing mark opens the next
      {"100%", "100%"},
      {"%%", "%%"},
      {"%TEMP%\\VANDREL.TXT", "/scratch\\VANDREL.TXT"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandEnvironmentVariables(c.in), c.out) << c.in;
}

TEST(Host, TimeZoneBiasFollowsTz) {
  ScopedEnv tz("TZ", "CET-1");
  tzset();
  EXPECT_EQ(TimeZoneBiasMinutes(), -60);
  ScopedEnv tz2("TZ", "EST5");
  tzset();
  EXPECT_EQ(TimeZoneBiasMinutes(), 300);
}

}  // namespace
}  // namespace lorvik::os
