#include "platform/os/file_internals.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os/private_files.h"
#include "platform/os/error_text.h"

namespace lorvik::os {

namespace internal {

std::string ErrnoText(const std::string& what, const std::string& path, int err) {
  return what + " \"" + path + "\": " + os::ErrorText(err);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncFd(int fd, SyncFaults* faults) {
  if (faults && faults->FailsNow()) {
    errno = EIO;
    return false;
  }
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace internal
}  // namespace lorvik::os
