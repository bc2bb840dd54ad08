#include "platform/os/unicode_case.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace lorvik::os {
namespace {

TEST(UnicodeCase, EqualityByFullCaseFolding) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"MÜLLER", "müller", true}, {"Straße", "STRASSE", true}, {"ΣΊΣΥΦΟΣ", "σίσυφος", true},
      {"abc", "ABC", true},       {"Müller", "Muller", false}, {"abc", "abcd", false},
      {"", "", true},             {"İ", "i", false},
  };
  for (const auto& c : cases) EXPECT_EQ(EqualsFoldCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(UnicodeCase, OrderOfTheUserLocaleIgnoresCase) {
  const char* old = std::getenv("LC_ALL");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  {
    LocaleNoCaseOrder order;
    EXPECT_EQ(order.Compare("müller", "MÜLLER"), 0);
    std::vector<std::string> names = {"Zeta", "öl", "Apfel", "ober", "Ähre", "apfel2"};
    std::stable_sort(names.begin(), names.end(),
                     [&](const std::string& a, const std::string& b) { return order.Compare(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"Ähre", "Apfel", "apfel2", "ober", "öl", "Zeta"}));
  }
  ::setenv("LC_ALL", "sv_SE.UTF-8", 1);
  {
    LocaleNoCaseOrder order;  // Swedish sorts Ö after Z
    EXPECT_LT(order.Compare("Zeta", "öl"), 0);
  }
  if (old != nullptr)
    ::setenv("LC_ALL", saved.c_str(), 1);
  else
    ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace lorvik::os
