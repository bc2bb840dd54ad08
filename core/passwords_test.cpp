#include "core/passwords.h"
#include "platform/os/ascii.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <vector>

namespace lorvik {
namespace {

std::string Scrambled(std::string_view plain) {
  std::string body;
  ScramblePassword(plain, 1, body);
  return "\x04" + body + "\x04";
}

std::string Hashed(std::string_view plain) {
  std::string h;
  HashPassword(plain, h);
  return h;
}

TEST(Passwords, FormsAreRecognisedByTheirMarks) {
  struct Case {
    std::string text;
    bool scrambled, hashed;
  } cases[] = {
      {"plain", false, false},     {"\x04", false, false},        {"\x04\x04", true, false},
      {"\x04x\x05", false, false}, {"\x05" "abc\x05", false, true}, {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsScrambledPassword(c.text), c.scrambled) << c.text;
    EXPECT_EQ(IsHashedPassword(c.text), c.hashed) << c.text;
    EXPECT_EQ(IsProtectedPassword(c.text, false), c.scrambled);
    EXPECT_EQ(IsProtectedPassword(c.text, true), c.scrambled || c.hashed);
  }
}

// Stored files hold these exact texts: the forms must never change.
TEST(Passwords, StoredFormsAreStable) {
  EXPECT_EQ(Hashed("abc"),
            "\x05"
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
            "454d4423643ce80e2a9ac94fa54ca49f"
            "\x05");
  std::string body;
  ScramblePassword("Secret1", 1, body);
  EXPECT_EQ(body, "143B11336BBABA");
}

TEST(Passwords, ScrambleRoundTrips) {
  for (const std::string& plain : std::vector<std::string>{"", "a", "Secret1", "pässwörd with spaces;=", std::string("\x01\xFF", 2)}) {
    std::string body, back;
    ScramblePassword(plain, 1, body);
    for (char c : body) EXPECT_TRUE(os::IsAsciiHexDigit(c));
    UnscramblePassword("\x04" + body + "\x04", back);
    EXPECT_EQ(back, plain);
  }
  std::string out;
  UnscramblePassword("plain", out);
  EXPECT_EQ(out, "plain");
  UnscramblePassword("\x04not hex\x04", out);
  EXPECT_EQ(out, "\x04not hex\x04");
}

TEST(Passwords, SamePasswordAcrossForms) {
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {"Secret", Hashed("Secret"), true},
      {Hashed("Secret"), "Secret", true},
      {"Secret", "secret", false},
      {"Secret", Scrambled("Secret"), true},
      {Scrambled("Secret"), Hashed("Secret"), true},
      {Hashed("Secret"), Scrambled("Secret"), true},
      {Hashed("Secret"), Scrambled("Other"), false},
      {Hashed("Secret"), Hashed("Secret"), true},
      {"", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(SamePassword(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(Passwords, StartingUserPasswordComesFromTheSettingOrItsDefault) {
  const char* saved = std::getenv("LORVIK_DEFAULT_USER_PASSWORD");
  const std::string keep = saved ? saved : "";
  ::unsetenv("LORVIK_DEFAULT_USER_PASSWORD");
  EXPECT_EQ(StartingUserPassword(), kDefaultStartingUserPassword);
  ::setenv("LORVIK_DEFAULT_USER_PASSWORD", "", 1);  // an empty setting gives no empty password
  EXPECT_EQ(StartingUserPassword(), kDefaultStartingUserPassword);
  ::setenv("LORVIK_DEFAULT_USER_PASSWORD", "Mine#2", 1);
  EXPECT_EQ(StartingUserPassword(), "Mine#2");
  if (saved)
    ::setenv("LORVIK_DEFAULT_USER_PASSWORD", keep.c_str(), 1);
  else
    ::unsetenv("LORVIK_DEFAULT_USER_PASSWORD");
}

}  // namespace
}  // namespace lorvik
