#include "core/system_info.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/host.h"
#include "platform/os/version.h"

namespace lorvik {
namespace {

TEST(SystemInfo, VersionTexts) {
  const std::string v = os::ProgramFileVersionText();
  std::string r;
  AddProductVersion("CREATE/UPDATE DB", r);
  EXPECT_EQ(r, "CREATE/UPDATE DB ( " + v + " )");
  AddProductVersion("", r);
  EXPECT_EQ(r, "( " + v + " )");
  GetVersionInfoString("", "", r);
  EXPECT_EQ(r, v);
  GetVersionInfoString("vandrel", "ProductVersion", r);
  EXPECT_EQ(r, v);
  GetVersionInfoString("vandrel", "Unknown", r);
  EXPECT_EQ(r, "");
}

TEST(SystemInfo, ExpandEnvPath) {
  setenv("LORVIK_EXPAND", "/data", 1);
  std::string r = "stale";
  ExpandEnvPath("", r);
  EXPECT_EQ(r, "");
  ExpandEnvPath("%LORVIK_EXPAND%/x.ini", r);
  EXPECT_EQ(r, "/data/x.ini");
  // An expansion too long for a path comes back unexpanded.
  setenv("LORVIK_EXPAND", std::string(kMaxExpandedPath, 'a').c_str(), 1);
  ExpandEnvPath("%LORVIK_EXPAND%/x", r);
  EXPECT_EQ(r, "%LORVIK_EXPAND%/x");
  unsetenv("LORVIK_EXPAND");
}

TEST(SystemInfo, AccountsBelongToTheHost) {
  std::string domain;
  GetAccountDomain("root", domain);
  EXPECT_EQ(domain, os::LocalHostName());
  GetAccountDomain("no-such-user-lorvik", domain);
  EXPECT_EQ(domain, "");
  EXPECT_TRUE(AccountInDomain("root", os::LocalHostName()));
  EXPECT_FALSE(AccountInDomain("root", "OTHERDOMAIN"));
}

TEST(SystemInfo, LogonNeedsPasswordAndMatchingUser) {
  const std::string host = os::LocalHostName();
  EXPECT_FALSE(CheckWindowsLogon("root", "root", "", "", host));
  // Another login than the session user needs ForeignLDAPCheck; PAM is not reached.
  EXPECT_FALSE(CheckWindowsLogon("someone", "root", "pw", "ForeignLDAPCheck=0", host));
  EXPECT_FALSE(CheckWindowsLogon("root", "root", "pw", "", "OTHERDOMAIN"));
}

TEST(SystemInfo, FitRectToMonitor) {
  const std::vector<MonitorRect> monitors = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    int left, top, width, height;
    int result, new_left, new_top;
  } cases[] = {
      {100, 100, 400, 300, 0, 100, 100},      // fits
      {1800, 900, 400, 300, 0, 1520, 780},    // moved back inside the first monitor
      {2000, 50, 2000, 300, 0, 1920, 50},     // wider than the monitor: its left edge
      {0, 0, 400, 300, -1, 0, 0},             // on the edge is not strictly inside
      {4000, 2000, 10, 10, -1, 1920, 0},      // nearest is the second monitor
  };
  for (const auto& c : cases) {
    int l = -9, t = -9;
    EXPECT_EQ(FitRectToMonitor(monitors, c.left, c.top, c.width, c.height, l, t), c.result) << c.left;
    EXPECT_EQ(l, c.new_left) << c.left;
    EXPECT_EQ(t, c.new_top) << c.left;
  }
}

TEST(SystemInfo, TimeZoneBiasInDays) {
  setenv("TZ", "EST5", 1);
  tzset();
  EXPECT_DOUBLE_EQ(GetTimeZoneBiasDays(), 300.0 / 1440.0);
  unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace lorvik
