// The main of every test program: the user's locale as a Qt program has it (Qt's application
// object calls setlocale on Linux), so that tests meet the decimal comma the users meet.
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
