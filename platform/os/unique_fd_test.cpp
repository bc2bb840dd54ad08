#include "platform/os/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace lorvik::os {
namespace {

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFd, ClosesWhatItOwnsOnceAndOnlyThat) {
  int raw = -1;
  {
    UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    raw = fd.Get();
    UniqueFd moved(std::move(fd));
    EXPECT_FALSE(fd);
    EXPECT_EQ(moved.Get(), raw);
    EXPECT_TRUE(IsOpen(raw));
  }
  EXPECT_FALSE(IsOpen(raw));

  // Released, it stays open for the new owner.
  UniqueFd kept(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int released = kept.Release();
  EXPECT_FALSE(kept);
  EXPECT_TRUE(IsOpen(released));
  UniqueFd again(released);

  // A reset keeps the errno of the failure it cleans up after; Close reports its own outcome.
  errno = ENOSPC;
  again.Reset();
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_FALSE(IsOpen(released));
  UniqueFd last(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  EXPECT_TRUE(last.Close());
  EXPECT_TRUE(last.Close());  // nothing left to close
}

}  // namespace
}  // namespace lorvik::os
