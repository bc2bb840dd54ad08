#include "platform/os/error_text.h"

#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>

#include "platform/os/numeric_locale_for_tests.h"

namespace lorvik::os {
namespace {

// The texts stay the C locale's under a process locale whose messages are translated, in UTF-8
// and in an 8-bit character set alike.
TEST(ErrorText, TheCLocalesWordsUnderEveryLocale) {
  for (const char* name : {"C", "tr_TR.UTF-8", "tr_TR.ISO-8859-9"}) {
    SCOPED_TRACE(name);
    const ScopedLocale locale(name);
    if (!locale.Active()) {
      ADD_FAILURE() << name << " is not installed (scripts/setup generates it)";
      continue;
    }
    EXPECT_EQ(ErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(ErrorText(EACCES), "Permission denied");
    EXPECT_EQ(ErrorText(99999), "Unknown error 99999");
    EXPECT_EQ(AddressErrorText(EAI_NONAME), "Name or service not known");
  }
}

}  // namespace
}  // namespace lorvik::os
