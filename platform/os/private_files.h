// Private folders and files: a 0700 folder of the current user, and files created exclusively
// with mode 0600 without following symbolic links. Every store, log or save file that must not
// be read, replaced or redirected by another local user goes through these.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace lorvik::os {

// A test's failure seam for the syncs of platform/os: handed to a function or object that syncs,
// it makes one of that caller's syncs fail with EIO, the next one or the one after `skip` more
// have succeeded. Programs hand none (null): every sync is real. Not thread-safe.
class SyncFaults {
 public:
  void FailNext(int skip = 0) {
    armed_ = true;
    skip_ = skip;
  }
  // Asked before each sync: true, once, for the one that is to fail.
  bool FailsNow() {
    if (!armed_ || skip_-- > 0) return false;
    armed_ = false;
    return true;
  }

 private:
  bool armed_ = false;
  int skip_ = 0;
};

// Makes `path` (and missing parents) a folder with mode 0700. Returns true when it exists
// afterwards as a real folder (not a symbolic link) owned by the current user with no group or
// other access; otherwise false with the reason in `error` (when given). Never changes the mode of
// a folder it did not create.
bool EnsurePrivateFolder(const std::string& path, std::string* error = nullptr);

// Creates `path` exclusively (O_CREAT|O_EXCL|O_NOFOLLOW|O_CLOEXEC), mode 0600. Returns the open
// file descriptor (owned by the caller), or -1 with errno set: EEXIST when anything, a dangling
// symbolic link included, already has that name.
int CreatePrivateFile(const std::string& path);

// Creates a new file in `folder` under a name nobody can predict: prefix + 16 random hex digits
// + suffix, exclusively, mode 0600. Returns the descriptor and sets `path`, or -1 with errno set.
int CreateUniquePrivateFile(const std::string& folder, const std::string& prefix,
                            const std::string& suffix, std::string& path);

// As CreateUniquePrivateFile, and the returned descriptor holds an exclusive advisory lock
// (flock) on the file until it is closed: the lock tells a file of a live run from one a killed
// run left. A file that RemoveAbandonedFiles took before the lock was set is not returned.
int CreateLockedUniquePrivateFile(const std::string& folder, const std::string& prefix,
                                  const std::string& suffix, std::string& path);

// Removes the files in `folder` named prefix + 16 hex digits + suffix (as the two functions above
// make them) that belong to the current user and whose advisory lock is free, each with its side
// files (name + each of `sides`). Files of live runs and every other name stay. Returns how many
// went.
int RemoveAbandonedFiles(const std::string& folder, const std::string& prefix, const std::string& suffix,
                         std::initializer_list<const char*> sides = {});

// Makes a private folder (mode 0700, exclusively, never through a link) in `folder` where only
// this run can create files, and returns a descriptor of it that holds an exclusive advisory lock
// (flock) until it is closed; sets `path`. The names tried are prefix + "0" .. "3" + suffix, so
// that the next run finds a killed run's folder by name, without reading the folder: before each
// is tried, one of the current user whose lock is free (its run is gone) is removed with all in
// it; when all four are taken (live runs, or another user's), prefix + 16 random hex digits +
// suffix. Returns -1 with errno set on failure.
int CreateLockedBuildFolder(const std::string& folder, const std::string& prefix, const std::string& suffix,
                            std::string& path);

// ---- A folder held open ----
// The calls below reach a folder through the descriptor held open since it was made (`folder_fd`),
// so that they act on that very folder whatever is renamed meanwhile: another folder, or a link to
// one, put at its name by whoever may rename in the folder above is never read, written or emptied.

// Removes all in the folder open at `folder_fd` through that descriptor (a link or folder inside
// is removed, never followed), then the name `path` while it still names that folder. False when
// something stays, also the folder itself when another has taken its name.
bool RemoveHeldFolder(const std::string& path, int folder_fd);

// The names in the folder open at `folder_fd` ("." and ".." left out). False with errno set when
// it cannot be read.
bool NamesInHeldFolder(int folder_fd, std::vector<std::string>& names);

// Opens the regular file `name` of the folder open at `folder_fd` for reading, without following
// a link. The descriptor, owned by the caller, or -1 with errno set (EINVAL for anything but a
// regular file).
int OpenFileInHeldFolder(int folder_fd, const std::string& name);

// Opens the folder `path` (a link to a folder is followed: the folder a user named). The
// descriptor, owned by the caller, or -1 with errno set.
int OpenFolder(const std::string& path);

// Moves the name `from_name` of the folder open at `from_folder` to `to_name` of the folder open
// at `to_folder`, never replacing anything (a dangling link included) that has that name: EEXIST
// then. False with errno set on failure, the name then untouched.
bool MoveNameBetweenFolders(int from_folder, const std::string& from_name, int to_folder, const std::string& to_name);

// Removes the name `name` of the folder open at `folder_fd` while it names the file open at `fd`
// (NamesOpenFileAt), never a file put in its place. False when the name stays.
bool RemoveNameOfOpenFile(int folder_fd, const std::string& name, int fd);

// Writes what the file (or the names of the folder) open at `fd` holds to the disk; `path` names
// it in the reason put in `error` (when given) on failure.
bool SyncOpenFile(int fd, const std::string& path, std::string* error = nullptr, SyncFaults* faults = nullptr);
bool SyncOpenFolder(int fd, const std::string& path, std::string* error = nullptr, SyncFaults* faults = nullptr);

// Why `path` cannot take a file written by ReplaceFileContents: its last part is empty, "." or
// "..", it is a folder, a device, a FIFO or a socket (anything but a regular file or a symbolic
// link, which is replaced and never followed), its folder is missing, no folder or not
// writable, or it is another user's in a folder with the sticky bit that is not ours either (the
// rename would be refused). Empty when it can.
std::string ReplaceableFileProblem(const std::string& path);

// Writes `text` to `path` whole or not at all: into a new private file (see
// CreateUniquePrivateFile) in the folder of `path`, synced, then renamed onto `path` and the
// folder synced. A symbolic link at `path` is replaced, never followed; a file there is replaced
// whole. False with the reason in `error` (when given) and nothing left behind on failure: after
// a failed folder sync the new file goes too. While a StopCleanup is installed, a stop signal
// removes the hidden file as well.
// `faults`: see SyncFaults.
bool ReplaceFileContents(const std::string& path, std::string_view text, std::string* error = nullptr,
                         SyncFaults* faults = nullptr);

// Writes what the file at `path` holds (SyncFile) or the names in `folder` (SyncFolder) to the
// disk. False with the reason in `error` (when given) when that fails.
bool SyncFile(const std::string& path, std::string* error = nullptr, SyncFaults* faults = nullptr);
bool SyncFolder(const std::string& folder, std::string* error = nullptr, SyncFaults* faults = nullptr);


// Opens the log file `path` with `flags` (O_RDONLY, or O_WRONLY with O_APPEND and/or O_CREAT;
// a created file gets mode 0600) without following a symbolic link and without blocking on a FIFO
// or device. Returns the descriptor (owned by the caller, blocking again) only for a regular file
// of the current user that neither its group nor others may write; otherwise -1 with errno set
// and `reason` (when given) pointing at a fixed text: "is a symbolic link", "is not a regular
// file", "belongs to another user", "is writable by other users", "has more than one name (a hard
// link)", or null after a failed open (errno tells). A log another user can take over, forge or
// block is never written.
// Async-signal-safe.
int OpenOwnLogFile(const char* path, int flags, const char** reason = nullptr);

// Why OpenOwnLogFile failed: its `reason`, or the text of `err` when it gave none.
std::string OwnLogFileProblem(const char* reason, int err);

// Opens `path` for appending as OpenOwnLogFile does (O_WRONLY|O_APPEND|O_CREAT). -1 with errno
// set and the reason (as OwnLogFileProblem gives it) in `error` (when given) when refused.
int OpenAppendNoFollow(const std::string& path, std::string* error = nullptr);

// Writes all of `text` to the descriptor (an append one keeps every call's text together at the
// end). False on a write error; on an append descriptor the part written is taken back then
// (TakeBackPartialAppend), so that a full disk leaves no torn line.
bool WriteAllToFd(int fd, std::string_view text);

// After an append of which only `written` bytes got to the file at `fd` (its offset at their end),
// cuts the file back to where they began, unless something was appended after them. errno stays.
// Async-signal-safe.
void TakeBackPartialAppend(int fd, size_t written);

// Appends `text` to `path` in one write, opened as OpenAppendNoFollow opens it. False (nothing
// written, the reason in `error` when given) when the file cannot be opened or written. Every log
// append goes through here.
bool AppendNoFollow(const std::string& path, std::string_view text, std::string* error = nullptr);

// The same with a line break ("\n") after the text.
bool AppendLineNoFollow(const std::string& path, std::string_view text, std::string* error = nullptr);

// A log line that could not be written goes to stderr, the one place left: "<program>: cannot
// write the log <log> (<reason>): <line>", the name and line escaped as EscapeControlChars does.
void UnloggedLineToStderr(const std::string& log, const std::string& reason, const std::string& line);

// The length of the well-formed UTF-8 sequence at `i` of a byte 0x80 or above, 0 when none starts
// there (a stray continuation, an overlong form, a surrogate, a code above U+10FFFF, a cut end).
size_t Utf8SequenceAt(std::string_view text, size_t i);

// The text with every control character (codes 0-31 and 127) written as an escape: "\n", "\r",
// "\t" or "\xHH", and so is every byte that is not part of well-formed UTF-8; a backslash is
// doubled, so that a literal "\n" in a name never reads as an escaped line break. A logged value
// so escaped stays on its line, cannot forge another and keeps the log valid UTF-8.
std::string EscapeControlChars(const std::string& text);

// True when `path` is a regular file (not a link, no second name) owned by the current user.
bool IsOwnRegularFile(const std::string& path);

// True when `path` is a real folder (not a link) owned by the current user with mode 0700;
// otherwise false with the reason in `error` (when given). Creates and changes nothing.
bool IsPrivateFolder(const std::string& path, std::string* error = nullptr);

}  // namespace lorvik::os
