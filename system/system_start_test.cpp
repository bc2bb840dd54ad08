// The headless start-up sequence: what it installs, counted starts, and the shutdown.
#include "system/system_start.h"

#include <gtest/gtest.h>

#include "core/kfield_types.h"
#include "core/testing/start_environment.h"
#include "kfields/kfeld_operation.h"
#include "kfields/system_fields.h"

namespace lorvik {
namespace {

LORVIK_START_TESTS_WITH(StartLorvikSystem, ShutdownLorvikSystem);

struct Installed {
  int32_t k2001, k9400, column;
  bool errorLogText;
  bool operator==(const Installed&) const = default;
};
Installed Probe() {
  KeyInfo_t info;
  KFeldArgs a;
  a.KFeldNr = 2001;
  a.Flags = kKFDefinition;
  a.KeyInfo = &info;
  Installed r{};
  r.k2001 = CallKFeldOperation(a);
  a.KFeldNr = 9400;
  r.k9400 = CallKFeldOperation(a);
  r.column = CallGetFieldInfoOfKFeld(2001, info);
  r.errorLogText = static_cast<bool>(GetSystemFieldHooks().ErrorLogText);
  return r;
}

TEST(SystemStart, NestedStartsInstallOnceAndTheLastShutdownRemoves) {
  const Installed on{0, 0, 0, true}, off{kKFMissing, kKFMissing, kKFMissing, false};
  EXPECT_EQ(Probe(), on);  // the program's start
  StartLorvikSystem();
  ShutdownLorvikSystem();
  EXPECT_EQ(Probe(), on);
  ShutdownLorvikSystem();
  EXPECT_EQ(Probe(), off);
  ShutdownLorvikSystem();  // one too many: nothing happens
  StartLorvikSystem();
  EXPECT_EQ(Probe(), on);
}

}  // namespace
}  // namespace lorvik
