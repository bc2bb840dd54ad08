#include "platform/os/logon.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/os/testing/test_folder.h"

namespace lorvik::os {
namespace {

namespace fs = std::filesystem;

// A PAM configuration of our own: one service that accepts only the password "s3cret"
// (checked by a script that reads the password PAM hands it) and one that refuses everything.
class LogonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::path script = dir_ / "check.sh";
    std::ofstream(script) << "#!/bin/sh\nread -r pw\n[ \"$pw\" = \"s3cret\" ]\n";
    fs::permissions(script, fs::perms::owner_all);
    std::ofstream(dir_ / "lorvik-check") << "auth required pam_exec.so expose_authtok quiet " << script.string()
                                         << "\naccount required pam_permit.so\n";
    std::ofstream(dir_ / "lorvik-deny") << "auth required pam_deny.so\naccount required pam_deny.so\n";
  }
  PamSettings Service(const char* name) { return PamSettings{name, dir_.string()}; }

  lorvik::testing::TestFolder folder_;
  const fs::path dir_{folder_.path()};
};

TEST_F(LogonTest, PasswordReachesPam) {
  EXPECT_TRUE(CheckSystemLogon("root", "s3cret", Service("lorvik-check")));
  EXPECT_FALSE(CheckSystemLogon("root", "wrong", Service("lorvik-check")));
  EXPECT_FALSE(CheckSystemLogon("root", "s3cret", Service("lorvik-deny")));
}

TEST_F(LogonTest, EmptyInputIsRefused) {
  EXPECT_FALSE(CheckSystemLogon("root", "", Service("lorvik-check")));
  EXPECT_FALSE(CheckSystemLogon("", "s3cret", Service("lorvik-check")));
}

TEST(Logon, LocalAccounts) {
  EXPECT_TRUE(LocalAccountExists("root"));
  EXPECT_FALSE(LocalAccountExists("no-such-user-lorvik"));
  EXPECT_FALSE(LocalAccountExists(""));
}

}  // namespace
}  // namespace lorvik::os
