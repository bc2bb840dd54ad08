#include "core/owned.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lorvik {
namespace {

TEST(Owned, FreeOwnedObject) {
  Owned<void> empty;
  EXPECT_EQ(FreeOwnedObject(empty), 32);
  static int freed = 0;
  Owned<int> obj(new int(4), HookDeleter<int>{[](int* p) {
                   ++freed;
                   delete p;
                 }});
  EXPECT_EQ(FreeOwnedObject(obj), 0);
  EXPECT_FALSE(obj);
  EXPECT_EQ(freed, 1);
  Owned<int> bad(new int(5), HookDeleter<int>{[](int* p) {
                   delete p;
                   throw std::runtime_error("destructor failed");
                 }});
  EXPECT_EQ(FreeOwnedObject(bad), 1);
  EXPECT_FALSE(bad);
}

}  // namespace
}  // namespace lorvik
