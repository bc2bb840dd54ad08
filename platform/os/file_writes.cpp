// Whole-file replacement, no-follow opens for writing and the new files of one export.
#include "platform/os/file_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/os/file_internals.h"
#include "platform/os/private_files.h"
#include "platform/os/stop_cleanup.h"
#include "platform/os/unique_fd.h"

namespace lorvik::os {

using internal::ErrnoText;
using internal::FolderOf;
using internal::SyncFd;

namespace {

// A regular file that is open for writing: anything else is closed and refused with EINVAL.
bool KeepRegular(UniqueFd& fd) {
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    fd.Reset();
    errno = EINVAL;
    return false;
  }
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
  return true;
}

}  // namespace

mode_t SharedFileMode() {
  // Reading the umask through umask() would change it for a moment under every other thread.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) != 0) continue;
    mode_t mask = 0;
    for (char c : line.substr(6))
      if (c >= '0' && c <= '7') mask = static_cast<mode_t>(mask * 8 + static_cast<mode_t>(c - '0'));
    return 0666 & ~mask;
  }
  return 0644;
}

int OpenWriteNoFollow(const std::string& path, bool append, mode_t mode) {
  // No O_TRUNC here: a FIFO or device is refused below before anything is emptied. O_NONBLOCK keeps
  // a FIFO without a reader from blocking the open.
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : 0);
  UniqueFd fd(::open(path.c_str(), flags, mode));
  if (!fd) {
    if (errno == ENXIO || errno == EISDIR) errno = EINVAL;
    return -1;
  }
  if (!KeepRegular(fd)) return -1;
  if (!append && ::ftruncate(fd.Get(), 0) != 0) return -1;
  return fd.Release();
}

int OpenExistingNoFollow(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    if (errno == ENXIO || errno == EISDIR) errno = EINVAL;
    return -1;
  }
  return KeepRegular(fd) ? fd.Release() : -1;
}

bool GiveSharedFileMode(int fd) { return ::fchmod(fd, SharedFileMode()) == 0; }

int OpenForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int CreateNewFile(const std::string& path, mode_t mode) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool RemoveFile(const std::string& path, std::string* error) {
  if (path.empty()) {
    errno = ENOENT;
    if (error) *error = "no file name given";
    return false;
  }
  // unlink removes a link itself and refuses a folder (EISDIR).
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  const int err = errno;
  if (error) *error = ErrnoText("cannot remove", path, err);
  errno = err;
  return false;
}

bool RenameFile(const std::string& from, const std::string& to, bool no_replace, std::string* error) {
  const auto fail = [&](int err) {
    if (error) *error = ErrnoText("cannot rename \"" + from + "\" to", to, err);
    errno = err;
    return false;
  };
  struct stat st {};
  // A folder never moves onto a file's name, nor a file onto a folder.
  if (::lstat(from.c_str(), &st) != 0) return fail(errno);
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  if (!no_replace) return ::rename(from.c_str(), to.c_str()) == 0 ? true : fail(errno);
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return fail(errno);
  // A file system without the no-replace rename: a hard link never replaces either.
  if (::link(from.c_str(), to.c_str()) != 0) return fail(errno);
  if (::unlink(from.c_str()) != 0) {
    const int err = errno;
    ::unlink(to.c_str());
    return fail(err);
  }
  return true;
}

// ---- FileReplacement ----

FileReplacement::FileReplacement(std::string path, FileAccess access, SyncFaults* faults)
    : path_(std::move(path)), access_(access), faults_(faults) {}

namespace {

// True when the name `name` of the folder open at `folder` (AT_FDCWD: a path) is the file with
// device `dev` and inode `ino`; a link there is not followed. Whoever may rename in the folder can
// put another file at a hidden name.
bool NamesFile(int folder, const std::string& name, dev_t dev, ino_t ino) {
  struct stat st {};
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == dev && st.st_ino == ino;
}

}  // namespace

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Discard() {
  fd_.Reset();
  if (!tmp_.empty()) {
    if (NamesFile(AT_FDCWD, tmp_, tmp_dev_, tmp_ino_)) ::unlink(tmp_.c_str());
    KeepOnStop(tmp_);
  }
  tmp_.clear();
}

bool FileReplacement::Fail(std::string* error, const std::string& text) {
  failed_ = true;
  Discard();
  if (error) *error = text;
  return false;
}

bool FileReplacement::Open(std::string* error) {
  if (failed_ || fd_.Valid()) return Fail(error, "\"" + path_ + "\" is already open or has failed");
  if (std::string problem = ReplaceableFileProblem(path_); !problem.empty()) return Fail(error, problem);
  const std::string folder = FolderOf(path_);
  // Created and registered as one step: a stop signal never leaves the hidden file behind.
  const StopSignalsHeld held;
  // The hidden file is private while it is written; it gets its final mode just before the rename.
  // Its name stays short: a legal target name must never push it over the name limit.
  fd_.Reset(CreateUniquePrivateFile(folder, ".lvk", ".tmp", tmp_));
  if (!fd_) return Fail(error, ErrnoText("cannot create a file in folder", folder, errno));
  struct stat st {};
  if (::fstat(fd_.Get(), &st) != 0) {
    const int err = errno;
    ::unlink(tmp_.c_str());
    tmp_.clear();
    return Fail(error, ErrnoText("cannot create a file in folder", folder, err));
  }
  tmp_dev_ = st.st_dev;
  tmp_ino_ = st.st_ino;
  RemoveOnStop(tmp_);
  return true;
}

bool FileReplacement::Write(std::string_view bytes, std::string* error) {
  if (!fd_) return Fail(error, "\"" + path_ + "\" is not open");
  if (!WriteAllToFd(fd_.Get(), bytes)) return Fail(error, ErrnoText("cannot write", path_, errno));
  return true;
}

bool FileReplacement::Commit(std::string* error) {
  if (!fd_) return Fail(error, "\"" + path_ + "\" is not open");
  mode_t mode = 0600;
  if (access_ == FileAccess::Shared) {
    struct stat st {};
    mode = ::lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 0777) : SharedFileMode();
  }
  if (::fchmod(fd_.Get(), mode) != 0) return Fail(error, ErrnoText("cannot set the mode of", path_, errno));
  if (!SyncFd(fd_.Get(), faults_)) {
    const int err = errno;
    return Fail(error, ErrnoText("cannot write", path_, err) + " (" + ErrnoText("cannot sync", tmp_, err) + ")");
  }
  if (!fd_.Close()) return Fail(error, ErrnoText("cannot write", path_, errno));
  const bool run_result = ReplacementOfRunResult(path_);
  if (run_result) PauseForTest("result-before-rename");
  // The rename, the folder sync and, for the run's result, the stop decision are one step: a stop
  // signal before it finds the old file in place, one after it the new one on disk.
  const StopSignalsHeld held;
  if (!NamesFile(AT_FDCWD, tmp_, tmp_dev_, tmp_ino_))
    return Fail(error, "cannot replace \"" + path_ + "\": the file written under \"" + tmp_ + "\" was replaced");
  // rename replaces a link or file at the name itself; it never writes through a link.
  if (::rename(tmp_.c_str(), path_.c_str()) != 0) return Fail(error, ErrnoText("cannot replace", path_, errno));
  KeepOnStop(tmp_);
  tmp_.clear();
  replaced_ = true;
  if (!SyncFolder(FolderOf(path_), error, faults_)) {
    failed_ = true;
    return false;
  }
  if (run_result) StopFindsWorkDone();
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, FileAccess access, std::string* error,
                    SyncFaults* faults) {
  FileReplacement file(path, access, faults);
  return file.Open(error) && file.Write(bytes, error) && file.Commit(error);
}

// ---- NewFileFolder ----

NewFileFolder::~NewFileFolder() {
  Discard();
}

bool MakeFolders(const std::string& folder, std::string* error) {
  const auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return false;
  };
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return fail("no folder name given");
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string parent = path.substr(0, slash);
    if (::mkdir(parent.c_str(), 0777) != 0 && errno != EEXIST) return fail(ErrnoText("cannot create folder", parent, errno));
  }
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  if (errno != EEXIST) return fail(ErrnoText("cannot create folder", path, errno));
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(ErrnoText("cannot read folder", path, errno));
  if (!S_ISDIR(st.st_mode)) return fail("\"" + path + "\" is not a folder");
  return true;
}

void NewFileFolder::Discard() {
  if (dir_fd_.Valid())
    for (const Written& w : written_)
      if (NamesFile(dir_fd_.Get(), w.hidden, w.dev, w.ino)) ::unlinkat(dir_fd_.Get(), w.hidden.c_str(), 0);
  written_.clear();
}

bool NewFileFolder::Open(const std::string& folder, std::string* error) {
  const auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return false;
  };
  Discard();
  dir_fd_.Reset();
  folder_ = folder;
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  if (folder_.empty()) return fail("no folder name given");
  // Missing parents first; only the folder itself may not be a link.
  if (!MakeFolders(FolderOf(folder_), error)) return false;
  if (::mkdir(folder_.c_str(), 0777) != 0 && errno != EEXIST) return fail(ErrnoText("cannot create folder", folder_, errno));
  UniqueFd fd(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) {
    if (errno == ELOOP || errno == ENOTDIR) return fail("\"" + folder_ + "\" is not a folder of its own");
    return fail(ErrnoText("cannot open folder", folder_, errno));
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || st.st_uid != ::geteuid()) return fail("folder \"" + folder_ + "\" belongs to another user");
  dir_fd_ = std::move(fd);
  return true;
}

bool NewFileFolder::WriteNew(const std::string& name, std::string_view bytes, std::string* error) {
  const std::string shown = folder_ + "/" + name;
  const auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return false;
  };
  if (!dir_fd_) return fail("the folder of \"" + shown + "\" is not open");
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    return fail("\"" + name + "\" is no file name");
  // A folder at the name would refuse the rename at the end: it stays and is refused now.
  struct stat st {};
  if (::fstatat(dir_fd_.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
    return fail(ErrnoText("cannot replace", shown, EISDIR));
  // The same name written twice in one export: the later bytes count.
  for (auto it = written_.begin(); it != written_.end(); ++it)
    if (it->name == name) {
      if (NamesFile(dir_fd_.Get(), it->hidden, it->dev, it->ino)) ::unlinkat(dir_fd_.Get(), it->hidden.c_str(), 0);
      written_.erase(it);
      break;
    }
  std::string hidden;
  UniqueFd fd;
  for (unsigned n = 0; !fd && n < 1000; ++n) {
    hidden = "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp";
    fd.Reset(::openat(dir_fd_.Get(), hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd && errno != EEXIST) break;
  }
  if (!fd) return fail(ErrnoText("cannot create", shown, errno));
  struct stat made {};
  const bool ok = ::fstat(fd.Get(), &made) == 0 && WriteAllToFd(fd.Get(), bytes) && SyncFd(fd.Get(), faults_);
  const int err = errno;
  if (!fd.Close() || !ok) {
    const int why = ok ? errno : err;
    if (made.st_ino == 0 || NamesFile(dir_fd_.Get(), hidden, made.st_dev, made.st_ino)) ::unlinkat(dir_fd_.Get(), hidden.c_str(), 0);
    return fail(ErrnoText("cannot write", shown, why));
  }
  written_.push_back({hidden, name, made.st_dev, made.st_ino});
  return true;
}

bool NewFileFolder::Publish(std::string* error) {
  if (!dir_fd_) return true;
  // Every name must take its file before any does: a folder that appeared at one since it was
  // written fails the export with every old file in place.
  for (const Written& w : written_) {
    struct stat st {};
    if (::fstatat(dir_fd_.Get(), w.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
      if (error) *error = ErrnoText("cannot replace", folder_ + "/" + w.name, EISDIR);
      Discard();
      return false;
    }
  }
  // Each file was synced as it was written: a rename never puts an empty file under a name.
  while (!written_.empty()) {
    const Written& w = written_.front();
    if (!NamesFile(dir_fd_.Get(), w.hidden, w.dev, w.ino)) {
      if (error) *error = "cannot replace \"" + folder_ + "/" + w.name + "\": the file written under \"" + w.hidden + "\" was replaced";
      Discard();
      return false;
    }
    if (::renameat(dir_fd_.Get(), w.hidden.c_str(), dir_fd_.Get(), w.name.c_str()) != 0) {
      if (error) *error = ErrnoText("cannot replace", folder_ + "/" + w.name, errno);
      Discard();
      return false;
    }
    written_.erase(written_.begin());
  }
  if (!SyncFd(dir_fd_.Get(), faults_)) {
    if (error) *error = ErrnoText("cannot sync folder", folder_, errno);
    return false;
  }
  return true;
}

}  // namespace lorvik::os
