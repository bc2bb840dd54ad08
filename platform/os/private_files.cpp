#include "platform/os/private_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lorvik::os {

namespace {

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

std::string ErrnoText(const std::string& what, const std::string& path, int err) {
  return what + " \"" + path + "\": " + std::strerror(err);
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

  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ELOOP || err == ENOTDIR) return Fail(error, "\"" + path + "\" is not a folder of its own");
    return Fail(error, ErrnoText("cannot open folder", path, err));
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  // The umask may have taken bits away; a folder made here gets exactly 0700.
  if (ok && created && (st.st_mode & 07777) != 0700) ok = ::fchmod(fd, 0700) == 0 && ::fstat(fd, &st) == 0;
  const int err = errno;
  ::close(fd);
  if (!ok) return Fail(error, ErrnoText("cannot read folder", path, err));
  if (!S_ISDIR(st.st_mode)) return Fail(error, "\"" + path + "\" is not a folder");
  if (st.st_uid != ::geteuid()) return Fail(error, "folder \"" + path + "\" belongs to another user");
  if ((st.st_mode & 077) != 0) return Fail(error, "folder \"" + path + "\" is open to other users");
  return true;
}

int CreatePrivateFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  // The umask can only have taken bits away, but the mode is exactly 0600 on every machine.
  if (::fchmod(fd, 0600) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(path.c_str());
    errno = err;
    return -1;
  }
  return fd;
}

int CreateUniquePrivateFile(const std::string& folder, const std::string& prefix,
                            const std::string& suffix, std::string& path) {
  static const char kHex[] = "0123456789abcdef";
  // A clash of 64 random bits means someone else made the name; a few tries settle it.
  for (int attempt = 0; attempt < 16; ++attempt) {
    unsigned char bytes[8];
    if (!StrongRandom(bytes, sizeof bytes)) return -1;
    std::string name = prefix;
    for (unsigned char b : bytes) {
      name += kHex[b >> 4];
      name += kHex[b & 15];
    }
    name += suffix;
    const std::string candidate = JoinPath(folder, name);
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

int OpenAppendNoFollow(const std::string& path) {
  // O_NONBLOCK keeps a FIFO without a reader from blocking the open; it is refused below anyway.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    // A FIFO without a reader (ENXIO) and a folder (EISDIR) are no regular files either.
    if (errno == ENXIO || errno == EISDIR) errno = EINVAL;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool AppendNoFollow(const std::string& path, std::string_view text) {
  const int fd = OpenAppendNoFollow(path);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

bool AppendLineNoFollow(const std::string& path, std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text).push_back('\n');
  return AppendNoFollow(path, line);
}

std::string EscapeControlChars(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F) {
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
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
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
