#include "configdb/user_names.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(UserNames, ExactWinsThenTheOneAlikeAndSeveralAlikeNameNobody) {
  const std::vector<std::string> stored = {"Strasse", "Straße", "MÜLLER", "Müller", "ADMIN", "ſys", "İlker"};
  const struct {
    const char* typed;
    int index;
    std::vector<std::string> clash;
  } cases[] = {
      {"Strasse", 0, {}},  {"Straße", 1, {}},  {"STRAẞE", 1, {}},   {"strasse", 0, {}},
      {"MÜLLER", 2, {}},   {"Müller", 3, {}},  {"müller", -1, {"MÜLLER", "Müller"}},
      {"Admin", 4, {}},    {"sys", 5, {}},     {"ILKER", -1, {}},   {"İlker", 6, {}},
      {"M\xFCller", -1, {}}, {"", -1, {}},
  };
  for (const auto& c : cases) {
    const UserNameMatch m = MatchUserName(stored, c.typed);
    EXPECT_EQ(m.index, c.index) << c.typed;
    EXPECT_EQ(m.clash, c.clash) << c.typed;
  }
  EXPECT_EQ(UserNameClashText("müller", {"MÜLLER", "Müller"}),
            "The user name \"müller\" matches the users \"MÜLLER\" and \"Müller\" alike in letter case and none "
            "exactly; log in with the exact name.");
}

TEST(UserNames, GroupsOfNamesThatFoldAlike) {
  EXPECT_EQ(FoldAlikeUserNames({"ADMIN", "MÜLLER", "Strasse", "Admin", "Straße", "Müller", "admin"}),
            (std::vector<std::vector<std::string>>{{"ADMIN", "Admin", "admin"}, {"MÜLLER", "Müller"}}));
  EXPECT_TRUE(FoldAlikeUserNames({"Maße", "Masse", "M\xFCller", "M\xE4ller"}).empty());
  EXPECT_EQ(FoldAlikeUserNamesLine({"MÜLLER", "Müller"}),
            "The users \"MÜLLER\" and \"Müller\" differ in letter case only: each logs in by its exact name, any "
            "other spelling logs in nobody.");
}

// The account name comes from the system: an ASCII account takes ASCII names only.
TEST(UserNames, SystemLogonTakesOnlyNamesThatFitTheAccount) {
  const struct {
    const char* account;
    const char* stored;
    bool fits;
  } cases[] = {
      {"sys", "sys", true},       {"sys", "SYS", true},         {"sys", "ſys", false},
      {"ſys", "ſys", true},       {"ſys", "SYS", true},         {"kelvin", "\u212Aelvin", false},
      {"müller", "MÜLLER", true}, {"müller", "Mueller", false}, {"ilker", "İlker", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemLogonFits(c.account, c.stored), c.fits) << c.account << "/" << c.stored;
}

}  // namespace
}  // namespace lorvik
