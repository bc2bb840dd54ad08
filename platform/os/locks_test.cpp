#include "platform/os/locks.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace lorvik::os {
namespace {

TEST(Locks, CriticalSectionIsReentrantAndExclusive) {
  CriticalSection cs;
  int counter = 0;
  auto work = [&] {
    for (int i = 0; i < 1000; ++i) {
      std::lock_guard<CriticalSection> outer(cs);
      std::lock_guard<CriticalSection> inner(cs);
      ++counter;
    }
  };
  std::thread t1(work), t2(work);
  t1.join();
  t2.join();
  EXPECT_EQ(counter, 2000);
}

TEST(Locks, ManualAndAutoResetEvents) {
  Event manual(true, false);
  EXPECT_EQ(manual.WaitFor(0), WaitResult::Timeout);
  manual.Set();
  EXPECT_EQ(manual.WaitFor(0), WaitResult::Signaled);
  EXPECT_EQ(manual.WaitFor(0), WaitResult::Signaled);
  manual.Reset();
  EXPECT_EQ(manual.WaitFor(10), WaitResult::Timeout);

  Event automatic(false, false);
  std::thread setter([&] { automatic.Set(); });
  EXPECT_EQ(automatic.WaitFor(Event::kInfinite), WaitResult::Signaled);
  setter.join();
  EXPECT_EQ(automatic.WaitFor(0), WaitResult::Timeout);  // it reset itself
}

}  // namespace
}  // namespace lorvik::os
