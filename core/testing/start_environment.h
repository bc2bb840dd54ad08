// Starts a test program the way its program starts: a global test environment that runs a
// library's start-up call before the first test and its shutdown after the last, also when a
// single test is run alone. Including files of one program may register it more than once: the
// start-up calls count their starts.
#pragma once

#include <gtest/gtest.h>

namespace lorvik::start_testing {

template <void (*Start)(), void (*Shutdown)()>
class TStartEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Start(); }
  void TearDown() override { Shutdown(); }
};

template <void (*Start)(), void (*Shutdown)()>
inline ::testing::Environment* const kStartEnvironment =
    ::testing::AddGlobalTestEnvironment(new TStartEnvironment<Start, Shutdown>);

}  // namespace lorvik::start_testing

// Registers the environment of Start and Shutdown for the test program that holds this line.
// (The same pair registers one environment per program, however many files name it.)
#define LORVIK_START_TESTS_WITH(Start, Shutdown) \
  LORVIK_START_TESTS_WITH_NAMED(Start, Shutdown, LORVIK_START_CAT(lorvik_start_environment_, __COUNTER__))
#define LORVIK_START_CAT2(a, b) a##b
#define LORVIK_START_CAT(a, b) LORVIK_START_CAT2(a, b)
#define LORVIK_START_TESTS_WITH_NAMED(Start, Shutdown, name) \
  [[maybe_unused]] static ::testing::Environment* const name = ::lorvik::start_testing::kStartEnvironment<&Start, &Shutdown>
