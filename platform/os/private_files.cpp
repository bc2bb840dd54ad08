#include "platform/os/private_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/os/file_internals.h"
#include "platform/os/error_text.h"
#include "platform/os/file_identity.h"
#include "platform/os/file_writes.h"
#include "platform/os/unique_fd.h"

namespace lorvik::os {

using internal::ErrnoText;
using internal::FolderOf;
using internal::SyncFd;

namespace {

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// Fills `bytes` from the kernel's random source; false when it cannot.
bool StrongRandom(unsigned char* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::getrandom(bytes + done, size - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// folder/prefix + 16 random hex digits + suffix; false when the random source fails.
bool RandomName(const std::string& folder, const std::string& prefix, const std::string& suffix, std::string& path) {
  static const char kHex[] = "0123456789abcdef";
  unsigned char bytes[8];
  if (!StrongRandom(bytes, sizeof bytes)) return false;
  std::string name = prefix;
  for (unsigned char b : bytes) {
    name += kHex[b >> 4];
    name += kHex[b & 15];
  }
  path = JoinPath(folder, name + suffix);
  return true;
}

}  // namespace

bool EnsurePrivateFolder(const std::string& folder, std::string* error) {
  // A trailing "/" would make the kernel follow a link where the folder should be.
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return Fail(error, "no folder name given");
  // Missing parents first; they follow links as any path does, only the folder itself may not be one.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string parent = path.substr(0, slash);
    if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)
      return Fail(error, ErrnoText("cannot create folder", parent, errno));
  }
  bool created = ::mkdir(path.c_str(), 0700) == 0;
  if (!created && errno != EEXIST) return Fail(error, ErrnoText("cannot create folder", path, errno));

  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) {
    const int err = errno;
    if (err == ELOOP || err == ENOTDIR) return Fail(error, "\"" + path + "\" is not a folder of its own");
    return Fail(error, ErrnoText("cannot open folder", path, err));
  }
  struct stat st {};
  bool ok = ::fstat(fd.Get(), &st) == 0;
  // The umask may have taken bits away; a folder made here gets exactly 0700.
  if (ok && created && (st.st_mode & 07777) != 0700)
    ok = ::fchmod(fd.Get(), 0700) == 0 && ::fstat(fd.Get(), &st) == 0;
  const int err = errno;
  if (!ok) return Fail(error, ErrnoText("cannot read folder", path, err));
  if (!S_ISDIR(st.st_mode)) return Fail(error, "\"" + path + "\" is not a folder");
  if (st.st_uid != ::geteuid()) return Fail(error, "folder \"" + path + "\" belongs to another user");
  if ((st.st_mode & 077) != 0) return Fail(error, "folder \"" + path + "\" is open to other users");
  return true;
}

int CreatePrivateFile(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) return -1;
  // The umask can only have taken bits away, but the mode is exactly 0600 on every machine.
  if (::fchmod(fd.Get(), 0600) != 0) {
    const int err = errno;
    fd.Reset();
    ::unlink(path.c_str());
    errno = err;
    return -1;
  }
  return fd.Release();
}

int CreateUniquePrivateFile(const std::string& folder, const std::string& prefix,
                            const std::string& suffix, std::string& path) {
  // A clash of 64 random bits means someone else made the name; a few tries settle it.
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string candidate;
    if (!RandomName(folder, prefix, suffix, candidate)) return -1;
    const int fd = CreatePrivateFile(candidate);
    if (fd >= 0) {
      path = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when `path` still names the file open at `fd`.
bool StillNamed(int fd, const std::string& path) {
  struct stat open_st {}, named {};
  return ::fstat(fd, &open_st) == 0 && open_st.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
         SameFile(open_st, named);
}

bool IsHex16(std::string_view text) {
  return text.size() == 16 &&
         text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

int CreateLockedUniquePrivateFile(const std::string& folder, const std::string& prefix,
                                  const std::string& suffix, std::string& path) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    UniqueFd fd(CreateUniquePrivateFile(folder, prefix, suffix, path));
    if (!fd) return -1;
    // Between the creation and the lock another run may have found the file unlocked and
    // removed it; such a file is given up and another one made.
    int rc;
    while ((rc = ::flock(fd.Get(), LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (rc == 0 && StillNamed(fd.Get(), path)) return fd.Release();
    const int err = errno;
    fd.Reset();
    if (rc != 0) {
      ::unlink(path.c_str());
      errno = err;
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

int RemoveAbandonedFiles(const std::string& folder, const std::string& prefix, const std::string& suffix,
                         std::initializer_list<const char*> sides) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + 16 + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix) ||
        !IsHex16(name.substr(prefix.size(), 16)))
      continue;
    const std::string path = JoinPath(folder, std::string(name));
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) continue;
    struct stat st {};
    // A free lock on a file of ours that still has the name: its run is gone.
    if (::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 && StillNamed(fd.Get(), path)) {
      for (const char* side : sides) ::unlink((path + side).c_str());
      if (::unlink(path.c_str()) == 0) ++removed;
    }
  }
  ::closedir(dir);
  return removed;
}

bool NamesInHeldFolder(int folder_fd, std::vector<std::string>& names) {
  names.clear();
  // A descriptor of its own: reading moves its offset, and closedir closes it.
  const int fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return false;
  }
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int err = errno;
  ::closedir(dir);
  errno = err;
  return err == 0;
}

namespace {

// Removes all in the folder open at `folder_fd`, through it; false when something stays.
bool EmptyHeldFolder(int folder_fd) {
  std::vector<std::string> names;
  if (!NamesInHeldFolder(folder_fd, names)) return false;
  bool ok = true;
  for (const std::string& name : names) {
    if (::unlinkat(folder_fd, name.c_str(), 0) == 0) continue;
    if (errno != EISDIR) {
      ok = ok && errno == ENOENT;
      continue;
    }
    const UniqueFd sub(::openat(folder_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    ok = sub && EmptyHeldFolder(sub.Get()) && ::unlinkat(folder_fd, name.c_str(), AT_REMOVEDIR) == 0 && ok;
  }
  return ok;
}

}  // namespace

bool RemoveHeldFolder(const std::string& path, int folder_fd) {
  if (!EmptyHeldFolder(folder_fd)) return false;
  // rmdir takes an empty folder only; the check keeps it from taking another one put at the name.
  return NamesOpenFile(path, folder_fd) && ::rmdir(path.c_str()) == 0;
}

int OpenFileInHeldFolder(int folder_fd, const std::string& name) {
  UniqueFd fd(::openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return -1;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  return fd.Release();
}

int OpenFolder(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

bool MoveNameBetweenFolders(int from_folder, const std::string& from_name, int to_folder, const std::string& to_name) {
  const char* from = from_name.c_str();
  const char* to = to_name.c_str();
  if (::renameat2(from_folder, from, to_folder, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link never replaces either.
  if (::linkat(from_folder, from, to_folder, to, 0) != 0) return false;
  if (::unlinkat(from_folder, from, 0) != 0) {
    const int err = errno;
    ::unlinkat(to_folder, to, 0);
    errno = err;
    return false;
  }
  return true;
}

bool RemoveNameOfOpenFile(int folder_fd, const std::string& name, int fd) {
  return NamesOpenFileAt(folder_fd, name, fd) && ::unlinkat(folder_fd, name.c_str(), 0) == 0;
}

bool SyncOpenFile(int fd, const std::string& path, std::string* error, SyncFaults* faults) {
  return SyncFd(fd, faults) || Fail(error, ErrnoText("cannot sync", path, errno));
}

bool SyncOpenFolder(int fd, const std::string& path, std::string* error, SyncFaults* faults) {
  return SyncFd(fd, faults) || Fail(error, ErrnoText("cannot sync folder", path, errno));
}

namespace {

// Opens the folder at `path` when it is a real folder of the current user and locks it: `wait`
// for the lock, or fails at once when another holds it. -1 else.
int OpenLockedOwnFolder(const std::string& path, bool wait) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return -1;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    errno = EEXIST;
    return -1;
  }
  int rc;
  while ((rc = ::flock(fd.Get(), wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0 || !StillNamed(fd.Get(), path)) {
    errno = EEXIST;
    return -1;
  }
  return fd.Release();
}

// Makes `path` a new private folder and locks it; -1 with errno (EEXIST when anything has the name
// or another run took the folder before the lock).
int MakeLockedFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0) return -1;
  UniqueFd fd(OpenLockedOwnFolder(path, false));
  // Exactly 0700 whatever the umask left; a folder another run removed meanwhile is given up.
  if (!fd || ::fchmod(fd.Get(), 0700) != 0) {
    if (fd) ::rmdir(path.c_str());
    errno = EEXIST;
    return -1;
  }
  return fd.Release();
}

}  // namespace

int CreateLockedBuildFolder(const std::string& folder, const std::string& prefix, const std::string& suffix,
                            std::string& path) {
  for (const char slot : {'0', '1', '2', '3'}) {
    const std::string candidate = JoinPath(folder, prefix + slot + suffix);
    // A folder of ours whose lock is free: a run that was killed.
    if (const UniqueFd left(OpenLockedOwnFolder(candidate, false)); left) RemoveHeldFolder(candidate, left.Get());
    if (const int fd = MakeLockedFolder(candidate); fd >= 0) {
      path = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string candidate;
    if (!RandomName(folder, prefix, suffix, candidate)) return -1;
    if (const int fd = MakeLockedFolder(candidate); fd >= 0) {
      path = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

namespace {

std::string LastPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ReplaceableFileProblem(const std::string& path) {
  const std::string name = LastPart(path);
  if (name.empty() || name == "." || name == "..") return "\"" + path + "\" names no file";
  struct stat st {};
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  const uid_t owner = st.st_uid;
  if (exists) {
    if (S_ISDIR(st.st_mode)) return "\"" + path + "\" is a folder";
    // A device or FIFO under the name may be one the system needs (/dev/null): it stays.
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "\"" + path + "\" is a device, not a regular file";
    if (S_ISFIFO(st.st_mode)) return "\"" + path + "\" is a FIFO, not a regular file";
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return "\"" + path + "\" is not a regular file";
  }
  const std::string folder = FolderOf(path);
  if (::stat(folder.c_str(), &st) != 0) return ErrnoText("cannot use folder", folder, errno);
  if (!S_ISDIR(st.st_mode)) return "\"" + folder + "\" is not a folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return ErrnoText("cannot write into folder", folder, errno);
  // In a folder with the sticky bit only the owner of a file (or of the folder) may replace it.
  const uid_t me = ::geteuid();
  if (exists && (st.st_mode & S_ISVTX) != 0 && me != 0 && owner != me && st.st_uid != me)
    return "\"" + path + "\" belongs to another user in a folder with the sticky bit";
  return {};
}

bool ReplaceFileContents(const std::string& path, std::string_view text, std::string* error, SyncFaults* faults) {
  FileReplacement file(path, FileAccess::Private, faults);
  if (!file.Open(error) || !file.Write(text, error)) return false;
  if (file.Commit(error)) return true;
  // Not known to be on disk under its name: a caller reporting the failure finds no file.
  if (file.Replaced()) ::unlink(path.c_str());
  return false;
}

namespace {

bool SyncOpened(const std::string& path, int flags, const char* what, std::string* error, SyncFaults* faults) {
  const UniqueFd fd(::open(path.c_str(), flags | O_RDONLY | O_CLOEXEC));
  const bool ok = fd && SyncFd(fd.Get(), faults);
  const int err = errno;
  return ok || Fail(error, ErrnoText(what, path, err));
}

}  // namespace

bool SyncFile(const std::string& path, std::string* error, SyncFaults* faults) {
  return SyncOpened(path, O_NOFOLLOW, "cannot sync", error, faults);
}

bool SyncFolder(const std::string& folder, std::string* error, SyncFaults* faults) {
  // The folder may be reached through a link; only its names are written.
  return SyncOpened(folder, O_DIRECTORY, "cannot sync folder", error, faults);
}

int OpenOwnLogFile(const char* path, int flags, const char** reason) {
  if (reason) *reason = nullptr;
  // O_NONBLOCK keeps a FIFO without a peer from blocking the open; it is refused below anyway.
  UniqueFd fd(::open(path, flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
  if (!fd) {
    const int err = errno;
    const char* why = err == ELOOP ? "is a symbolic link"
                      : err == ENXIO || err == EISDIR || err == ENODEV ? "is not a regular file"
                                                                       : nullptr;
    if (reason) *reason = why;
    errno = why && err != ELOOP ? EINVAL : err;
    return -1;
  }
  struct stat st {};
  const char* why = nullptr;
  int err = EPERM;
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) why = "is not a regular file", err = EINVAL;
  else if (st.st_uid != ::geteuid()) why = "belongs to another user";
  else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) why = "is writable by other users";
  // A second name may be a link planted to another file of the user (where hard links to files of
  // others are allowed): what is written would land there.
  else if (st.st_nlink > 1) why = "has more than one name (a hard link)";
  if (why) {
    fd.Reset();
    if (reason) *reason = why;
    errno = err;
    return -1;
  }
  const int fl = ::fcntl(fd.Get(), F_GETFL);
  if (fl >= 0) ::fcntl(fd.Get(), F_SETFL, fl & ~O_NONBLOCK);
  return fd.Release();
}

std::string OwnLogFileProblem(const char* reason, int err) { return reason ? reason : os::ErrorText(err); }

int OpenAppendNoFollow(const std::string& path, std::string* error) {
  const char* reason = nullptr;
  const int fd = OpenOwnLogFile(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, &reason);
  if (fd < 0 && error) {
    const int err = errno;
    *error = OwnLogFileProblem(reason, err);
    errno = err;
  }
  return fd;
}

void TakeBackPartialAppend(int fd, size_t written) {
  if (written == 0) return;
  const int err = errno;
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  struct stat st {};
  // Only when nothing was appended after it: another writer's line stays.
  if (end >= static_cast<off_t>(written) && ::fstat(fd, &st) == 0 && st.st_size == end)
    (void)::ftruncate(fd, end - static_cast<off_t>(written));
  errno = err;
}

bool WriteAllToFd(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if ((::fcntl(fd, F_GETFL) & O_APPEND) != 0) TakeBackPartialAppend(fd, done);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool AppendNoFollow(const std::string& path, std::string_view text, std::string* error) {
  UniqueFd fd(OpenAppendNoFollow(path, error));
  if (!fd) return false;
  bool ok = WriteAllToFd(fd.Get(), text);
  int err = errno;
  if (!fd.Close() && ok) {
    ok = false;
    err = errno;
  }
  if (!ok && error) *error = OwnLogFileProblem(nullptr, err);
  return ok;
}

bool AppendLineNoFollow(const std::string& path, std::string_view text, std::string* error) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text).push_back('\n');
  return AppendNoFollow(path, line, error);
}

void UnloggedLineToStderr(const std::string& log, const std::string& reason, const std::string& line) {
  std::fprintf(stderr, "%s: cannot write the log %s (%s): %s\n", program_invocation_short_name,
               EscapeControlChars(log).c_str(), EscapeControlChars(reason).c_str(), EscapeControlChars(line).c_str());
}

size_t Utf8SequenceAt(std::string_view text, size_t i) {
  const auto b = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
  const unsigned lead = b(i);
  size_t len = 0;
  unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) len = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) len = 3, lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
  else if (lead >= 0xF0 && lead <= 0xF4) len = 4, lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < len; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return len;
}

std::string EscapeControlChars(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      if (const size_t len = Utf8SequenceAt(text, i)) {
        out.append(text, i, len);
        i += len - 1;
        continue;
      }
    }
    if (c == '\\') {
      out += "\\\\";
    } else if (u >= 0x20 && u < 0x7F) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

bool IsOwnRegularFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

bool IsPrivateFolder(const std::string& folder, std::string* error) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat st {};
  if (path.empty()) return Fail(error, "no folder name given");
  if (::lstat(path.c_str(), &st) != 0) return Fail(error, ErrnoText("cannot read folder", path, errno));
  if (S_ISLNK(st.st_mode)) return Fail(error, "\"" + path + "\" is a link, not a folder of its own");
  if (!S_ISDIR(st.st_mode)) return Fail(error, "\"" + path + "\" is not a folder");
  if (st.st_uid != ::geteuid()) return Fail(error, "folder \"" + path + "\" belongs to another user");
  if ((st.st_mode & 07777) != 0700) return Fail(error, "folder \"" + path + "\" does not have mode 0700");
  return true;
}

}  // namespace lorvik::os
