// Helpers shared by the file functions of platform/os, kept in one place so that every file
// error reads alike and every sync retries alike. Internal to platform/os: other folders use
// private_files.h and file_writes.h.
#pragma once

#include <string>

namespace lorvik::os {
class SyncFaults;
}

namespace lorvik::os::internal {

// `what` "`path`": the text of `err` ("cannot write "/tmp/x": No space left on device").
std::string ErrnoText(const std::string& what, const std::string& path, int err);

// The folder part of `path`: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);

// fsync, retried when a signal interrupts it; false with errno set otherwise. Fails with EIO
// when `faults` (private_files.h; may be null) says so.
bool SyncFd(int fd, SyncFaults* faults = nullptr);

}  // namespace lorvik::os::internal
