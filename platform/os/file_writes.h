// Writing ordinary files safely: whole files written beside their name and renamed onto it, files
// opened for writing without following a link, and the new files of one export in one folder.
// Every file the system writes goes through these or through private_files.h.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/os/unique_fd.h"

namespace lorvik::os {

class SyncFaults;  // private_files.h

// Who may read a file written here. Shared: the mode a replaced regular file had, else 0666 less
// the umask (exchange files, settings, exports). Private: 0600 (files that hold secrets).
enum class FileAccess { Shared, Private };

// 0666 less the process's umask: the mode a new shared file gets.
mode_t SharedFileMode();

// Gives the file open at `fd` the mode a new shared file gets (SharedFileMode): for a file made
// private and published when done. False with errno set when it cannot.
bool GiveSharedFileMode(int fd);

// Opens `path` for writing without following a symbolic link: appending (`append`) or emptied,
// created with `mode` (less the umask) when missing. -1 with errno ELOOP for a link and EINVAL for
// anything but a regular file (a FIFO, a device, a folder), which is then neither emptied nor
// written. The descriptor is owned by the caller.
int OpenWriteNoFollow(const std::string& path, bool append, mode_t mode = 0666);

// Opens the existing regular file `path` for reading and writing without following a link: -1
// with errno ELOOP for a link, EINVAL for anything but a regular file, ENOENT when missing. The
// descriptor is owned by the caller.
int OpenExistingNoFollow(const std::string& path);

// Opens `path` for reading only (never created, changed or emptied). The descriptor, owned by the
// caller, or -1 with errno set.
int OpenForReading(const std::string& path);

// Creates `path` new (O_CREAT|O_EXCL|O_NOFOLLOW) with `mode` less the umask. The descriptor, owned by
// the caller, or -1 with errno set: EEXIST when anything, a dangling link included, has the name.
int CreateNewFile(const std::string& path, mode_t mode = 0666);

// Removes the name `path`: a file, or a symbolic link itself (never what it points to). True when
// nothing has the name afterwards, also when nothing had it. A folder is refused (EISDIR); false
// with errno set and the reason in `error` (when given) on failure.
bool RemoveFile(const std::string& path, std::string* error = nullptr);

// Renames the file `from` onto `to`: what had the name `to` (a file, or a link, which is replaced,
// never followed) is replaced; a folder at `to` is refused. `no_replace`: fails with EEXIST when
// anything, a dangling link included, has the name `to`, and never replaces it. False with errno
// set and the reason in `error` (when given) on failure, `from` then untouched.
bool RenameFile(const std::string& from, const std::string& to, bool no_replace = false,
                std::string* error = nullptr);

// Makes the folder `path` and its missing parents, each with mode 0777 less the umask: the folder
// a user named for a program's file. A folder already there, or a link to one, is taken as it is.
// False with the reason in `error` (when given) when a part cannot be made or `path` is no folder.
bool MakeFolders(const std::string& path, std::string* error = nullptr);

// One file written whole: the bytes go into a hidden new file beside `path`, which Commit syncs
// and renames onto `path` (a link there is replaced, never followed) before syncing the folder.
// Destroyed without a successful Commit, it removes the hidden file and leaves `path` as it was;
// while a StopCleanup is installed, a stop signal removes the hidden file as well. `faults`
// (private_files.h; not owned, may be null) is a test's seam for its syncs. Not thread-safe.
class FileReplacement {
 public:
  explicit FileReplacement(std::string path, FileAccess access = FileAccess::Shared, SyncFaults* faults = nullptr);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Each returns false with the reason in `error` (when given) and makes the later calls fail.
  bool Open(std::string* error = nullptr);
  bool Write(std::string_view bytes, std::string* error = nullptr);
  bool Commit(std::string* error = nullptr);
  // The new file has taken the name (a later folder sync may still have failed).
  bool Replaced() const { return replaced_; }

 private:
  bool Fail(std::string* error, const std::string& text);
  void Discard();

  std::string path_, tmp_;
  dev_t tmp_dev_ = 0;  // the hidden file made: only that file is renamed or removed by its name
  ino_t tmp_ino_ = 0;
  FileAccess access_;
  SyncFaults* faults_;
  UniqueFd fd_;
  bool failed_ = false;
  bool replaced_ = false;
};

// Writes `bytes` to `path` as FileReplacement does. False with the reason in `error` (when given),
// and `path` untouched, on failure.
bool WriteWholeFile(const std::string& path, std::string_view bytes, FileAccess access = FileAccess::Shared,
                    std::string* error = nullptr, SyncFaults* faults = nullptr);

// The new files of one export in one folder. Open makes the folder (or takes it when it is a real
// folder of the current user, not a link) and holds it open, so that every file lands in that very
// folder whatever is renamed meanwhile. `faults` (private_files.h; not owned, may be null) is a
// test's seam for its syncs. Not thread-safe.
class NewFileFolder {
 public:
  explicit NewFileFolder(SyncFaults* faults = nullptr) : faults_(faults) {}
  ~NewFileFolder();
  NewFileFolder(const NewFileFolder&) = delete;
  NewFileFolder& operator=(const NewFileFolder&) = delete;

  // False with the reason in `error` (when given): the folder cannot be made or opened, or it is a
  // link, no folder or another user's.
  bool Open(const std::string& folder, std::string* error = nullptr);
  bool IsOpen() const { return dir_fd_.Valid(); }
  // Writes `bytes` for the file `name` (no "/" in it) of the folder under a hidden name
  // (".<name>.<n>.tmp", created with O_EXCL|O_NOFOLLOW, mode 0666 less the umask); the name itself
  // is untouched until Publish. A folder at the name is refused. False with the reason on failure.
  bool WriteNew(const std::string& name, std::string_view bytes, std::string* error = nullptr);
  // Syncs every file written since Open, renames each onto its name (what had the name before, an
  // older export's file or a link, is replaced, never followed) and syncs the folder. False with the
  // reason on failure; the files not yet renamed are removed then.
  bool Publish(std::string* error = nullptr);
  // Removes the hidden files not published: the names keep what they held.
  void Discard();

 private:
  struct Written {
    std::string hidden, name;
    dev_t dev;  // the file written: only that file is renamed or removed by its hidden name
    ino_t ino;
  };
  std::string folder_;
  SyncFaults* faults_;
  UniqueFd dir_fd_;
  std::vector<Written> written_;
};

}  // namespace lorvik::os
