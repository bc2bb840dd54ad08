#include "platform/os/private_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "platform/os/error_text.h"
#include "platform/os/stop_cleanup.h"
#include "platform/os/testing/test_folder.h"
#include "platform/os/unique_fd.h"

namespace lorvik::os {
namespace {

namespace fs = std::filesystem;
using lorvik::testing::FileMode;
using lorvik::testing::ReadFileBytes;

class PrivateFiles : public ::testing::Test {
 protected:
  static void Write(int fd, const std::string& text) {
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  lorvik::testing::TestFolder folder_;
  const fs::path dir{folder_.path()};
};

TEST_F(PrivateFiles, FolderIsMadeWithItsParentsAsOwnerOnly) {
  const mode_t old = ::umask(0);  // even a permissive umask yields 0700
  const fs::path f = dir / "a" / "b" / "c";
  std::string error;
  EXPECT_TRUE(EnsurePrivateFolder(f.string() + "/", &error)) << error;
  ::umask(old);
  EXPECT_TRUE(fs::is_directory(f));
  EXPECT_EQ(FileMode(f), 0700u);
  EXPECT_EQ(FileMode(dir / "a"), 0700u);
  EXPECT_TRUE(EnsurePrivateFolder(f.string(), &error)) << "again: " << error;
}

TEST_F(PrivateFiles, FolderRefusalsLeaveWhatIsThere) {
  const fs::path open_folder = dir / "open";
  ASSERT_EQ(::mkdir(open_folder.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(open_folder.c_str(), 0755), 0);
  const fs::path target = dir / "target";
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
  fs::create_directory_symlink(target, dir / "link");
  std::ofstream(dir / "file") << "x";

  struct Case {
    fs::path path;
    const char* reason;
  };
  const Case cases[] = {
      {open_folder, "open to other users"},
      {dir / "link", "not a folder"},
      {dir / "link" / "", "not a folder"},
      {dir / "file", ""},
      {"", "no folder"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(EnsurePrivateFolder(c.path.string(), &error)) << c.path;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
  }
  EXPECT_EQ(FileMode(open_folder), 0755u);  // a folder made by someone else keeps its mode
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_FALSE(EnsurePrivateFolder(open_folder.string()));  // the reason is optional
}

TEST_F(PrivateFiles, PrivateFolderCheckChangesNothing) {
  const fs::path own = dir / "own", open = dir / "open", group = dir / "group", link = dir / "link";
  for (const fs::path& p : {own, open, group}) fs::create_directory(p);
  fs::permissions(own, fs::perms::owner_all);
  fs::permissions(open, fs::perms::all);
  fs::permissions(group, fs::perms::owner_all | fs::perms::group_read);
  fs::create_directory_symlink(own, link);
  std::ofstream(dir / "file") << "x";
  struct Case {
    fs::path path;
    bool ok;
    const char* why;
  } cases[] = {
      {own, true, ""},
      {own / "", true, ""},
      {open, false, "does not have mode 0700"},
      {group, false, "does not have mode 0700"},
      {link, false, "is a link"},
      {dir / "file", false, "is not a folder"},
      {dir / "missing", false, "cannot read folder"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(IsPrivateFolder(c.path.string(), &why), c.ok) << c.path;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
  }
  EXPECT_EQ(fs::status(open).permissions(), fs::perms::all);
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(PrivateFiles, FileIsCreatedExclusivelyWithMode0600) {
  const mode_t old = ::umask(0);
  const fs::path p = dir / "store.dat";
  const int fd = CreatePrivateFile(p.string());
  ::umask(old);
  ASSERT_GE(fd, 0) << os::ErrorText(errno);
  Write(fd, "secret");
  ::close(fd);
  EXPECT_EQ(FileMode(p), 0600u);
  EXPECT_EQ(ReadFileBytes(p), "secret");
  EXPECT_TRUE(IsOwnRegularFile(p.string()));
}

TEST_F(PrivateFiles, CreateRefusesEveryExistingName) {
  std::ofstream(dir / "existing") << "keep";
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  fs::create_symlink(dir / "existing", dir / "to_file");
  fs::create_directory(dir / "folder");
  fs::create_directory_symlink(dir / "folder", dir / "to_folder");
  for (const char* name : {"existing", "dangling", "to_file", "folder", "to_folder"}) {
    errno = 0;
    EXPECT_EQ(CreatePrivateFile((dir / name).string()), -1) << name;
    EXPECT_EQ(errno, EEXIST) << name;
  }
  EXPECT_FALSE(fs::exists(dir / "nowhere"));  // the link was not followed
  EXPECT_EQ(ReadFileBytes(dir / "existing"), "keep");
}

TEST_F(PrivateFiles, UniqueNamesAreNewRandomAndPrivate) {
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    std::string path;
    const int fd = CreateUniquePrivateFile(dir.string(), "save_", ".tmp", path);
    ASSERT_GE(fd, 0) << os::ErrorText(errno);
    ::close(fd);
    const std::string name = fs::path(path).filename().string();
    ASSERT_EQ(name.size(), 5u + 16u + 4u) << name;
    EXPECT_EQ(name.substr(0, 5), "save_");
    EXPECT_EQ(name.substr(21), ".tmp");
    EXPECT_EQ(name.substr(5, 16).find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    EXPECT_EQ(fs::path(path).parent_path(), dir);
    EXPECT_EQ(FileMode(path), 0600u);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 20u);
  std::string path = "unchanged";
  errno = 0;
  EXPECT_EQ(CreateUniquePrivateFile((dir / "missing").string(), "x", "", path), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(path, "unchanged");
}

TEST_F(PrivateFiles, AppendCreatesOrExtendsARegularFile) {
  const fs::path p = dir / "run.log";
  int fd = OpenAppendNoFollow(p.string());
  ASSERT_GE(fd, 0) << os::ErrorText(errno);
  Write(fd, "one\n");
  ::close(fd);
  EXPECT_EQ(FileMode(p), 0600u);
  fd = OpenAppendNoFollow(p.string());
  ASSERT_GE(fd, 0);
  Write(fd, "two\n");
  ::close(fd);
  EXPECT_EQ(ReadFileBytes(p), "one\ntwo\n");
}

TEST_F(PrivateFiles, AppendRefusesLinksAndOtherKinds) {
  std::ofstream(dir / "victim") << "keep";
  fs::create_symlink(dir / "victim", dir / "to_file");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  fs::create_directory(dir / "folder");
  fs::create_directory_symlink(dir / "folder", dir / "to_folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    int err;
  };
  const Case cases[] = {
      {"to_file", ELOOP}, {"dangling", ELOOP}, {"to_folder", ELOOP}, {"folder", EINVAL}, {"fifo", EINVAL},
  };
  for (const Case& c : cases) {
    errno = 0;
    const int fd = OpenAppendNoFollow((dir / c.name).string());
    EXPECT_EQ(fd, -1) << c.name;
    if (fd >= 0) ::close(fd);
    EXPECT_EQ(errno, c.err) << c.name << ": " << os::ErrorText(errno);
  }
  EXPECT_EQ(ReadFileBytes(dir / "victim"), "keep");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_FALSE(IsOwnRegularFile((dir / "to_file").string()));
  EXPECT_FALSE(IsOwnRegularFile((dir / "folder").string()));
  EXPECT_FALSE(IsOwnRegularFile((dir / "fifo").string()));
  EXPECT_FALSE(IsOwnRegularFile((dir / "missing").string()));
  EXPECT_TRUE(IsOwnRegularFile((dir / "victim").string()));
}

// A log is written only into a regular file of the running user that nobody else may write: a
// file planted by another user, or one open to others, could be read, forged above or swapped.
// The open never blocks on a FIFO, and the refused file keeps what it holds.
TEST_F(PrivateFiles, LogOpensRefuseWhatAnotherUserCouldTakeOver) {
  struct Case {
    const char* name;
    mode_t mode;       // a regular file with this mode; 0: made below
    const char* reason;
  };
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink(dir / "own", dir / "link");
  // A second name of another file of the user, as one planted where hard links are allowed.
  std::ofstream(dir / "target") << "kept\n";
  ASSERT_EQ(::chmod((dir / "target").c_str(), 0600), 0);
  fs::create_hard_link(dir / "target", dir / "hardlink");
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  const Case cases[] = {
      {"own", 0600, nullptr},
      {"readable", 0644, nullptr},
      {"everyone", 0666, "is writable by other users"},
      {"group", 0620, "is writable by other users"},
      {"others", 0602, "is writable by other users"},
      {"fifo", 0, "is not a regular file"},
      {"link", 0, "is a symbolic link"},
      {"hardlink", 0, "has more than one name (a hard link)"},
      {"null", 0, root ? "is not a regular file" : nullptr},
      {"foreign", 0600, root ? "belongs to another user" : nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = dir / c.name;
    if (c.mode != 0) {
      std::ofstream(p) << "before\n";
      ASSERT_EQ(::chmod(p.c_str(), c.mode), 0);
    }
    if (std::string(c.name) == "foreign" && root) {
      ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
    }
    if (std::string(c.name) == "null" && !root) continue;
    const char* reason = "unset";
    const int fd = OpenOwnLogFile(p.c_str(), O_WRONLY | O_APPEND | O_CREAT, &reason);
    if (fd >= 0) ::close(fd);
    std::string error;
    const bool appended = AppendLineNoFollow(p.string(), "line", &error);
    if (!c.reason) {
      EXPECT_GE(fd, 0) << (reason ? reason : os::ErrorText(errno));
      EXPECT_TRUE(appended) << error;
      if (c.mode != 0) {
        EXPECT_EQ(ReadFileBytes(p), "before\nline\n");
      }
      continue;
    }
    EXPECT_EQ(fd, -1);
    EXPECT_STREQ(reason, c.reason);
    EXPECT_FALSE(appended);
    EXPECT_EQ(error, c.reason);
    if (c.mode != 0) {
      EXPECT_EQ(ReadFileBytes(p), "before\n");
    }
    // Read as the exception log reads it, too.
    EXPECT_EQ(OpenOwnLogFile(p.c_str(), O_RDONLY, &reason), -1);
    EXPECT_STREQ(reason, c.reason);
  }
  EXPECT_FALSE(fs::exists(dir / "own") && fs::is_symlink(dir / "own"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_EQ(ReadFileBytes(dir / "target"), "kept\n");
  EXPECT_FALSE(IsOwnRegularFile((dir / "target").string()));
}

// A disk that fills while a log line is written (a file size limit stands in for it: the write
// takes what fits and fails after) leaves the log as it was, never a torn line; with room for the
// line the same write appends it whole. Both writers of a log: a line of the run, and the report
// a stop signal writes.
TEST_F(PrivateFiles, FullDiskLeavesNoTornLogLine) {
  const std::string before = "before\n", line = "Creating table CACHE_RAWDATA with its keys";
  struct Case {
    const char* writer;
    rlim_t room;  // bytes the file may grow to
    bool whole;
  };
  const Case cases[] = {
      {"line", 4096, true}, {"line", before.size() + 10, false},
      {"stop report", 4096, true}, {"stop report", before.size() + 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.writer) + " " + std::to_string(c.room));
    const fs::path log = dir / "log.txt";
    { std::ofstream(log) << before; }
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{c.room, c.room};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
      if (std::string(c.writer) == "line") ::_exit(AppendLineNoFollow(log.string(), line) ? 0 : 1);
      StopReport report;
      report.log = log.string();
      report.stopped = line;
      static StopCleanup* cleanup = new StopCleanup(5, report);
      (void)cleanup;
      ReleaseStopSignals();
      ::kill(::getpid(), SIGTERM);
      for (;;) ::pause();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), std::string(c.writer) == "line" ? (c.whole ? 0 : 1) : 5);
    const std::string whole = std::string(c.writer) == "line" ? line + "\n" : line + " SIGTERM\n";
    EXPECT_EQ(ReadFileBytes(log), c.whole ? before + whole : before);
  }
}

TEST(LogEscape, ControlCharsAndBytesOutsideUtf8AreEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\nb\r\tc\x7F", "a\\nb\\r\\tc\\x7F"},
      {"Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80", "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"latin1 \xFC!", "latin1 \\xFC!"},
      {"stray \x80\xBF", "stray \\x80\\xBF"},
      {"overlong \xC0\xAF \xE0\x80\xAF", "overlong \\xC0\\xAF \\xE0\\x80\\xAF"},
      {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
      {"too high \xF4\x90\x80\x80", "too high \\xF4\\x90\\x80\\x80"},
      {"cut \xE2\x82", "cut \\xE2\\x82"},
      // A literal backslash cannot pass for an escape.
      {"a\\nb", "a\\\\nb"},
      {"C:\\dir\\x.mdb", "C:\\\\dir\\\\x.mdb"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(EscapeControlChars(in), out) << in;
}

// A failed or finished write leaves no hidden file behind.
class ReplaceFile : public PrivateFiles {
 protected:
  size_t EntryCount() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
};

TEST_F(ReplaceFile, ReplacesLinkAndFileWithoutFollowing) {
  const fs::path target = dir / "victim";
  std::ofstream(target) << "precious";
  const fs::path link = dir / "script.sql";
  fs::create_symlink(target, link);
  std::string error;
  ASSERT_TRUE(ReplaceFileContents(link.string(), "new text\n", &error)) << error;
  EXPECT_EQ(ReadFileBytes(target), "precious");
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(link), "new text\n");
  // An existing file is replaced whole, shorter text included.
  ASSERT_TRUE(ReplaceFileContents(link.string(), "x", &error)) << error;
  EXPECT_EQ(ReadFileBytes(link), "x");
  EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(ReplaceFile, RefusesNamesThatTakeNoFileWithReason) {
  fs::create_directories(dir / "sub");
  struct Case {
    std::string path;
    std::string reason;
  };
  // The C locale's texts of the operating system, whatever the run's language.
  const Case cases[] = {{(dir / "sub").string(), "is a folder"},
                        {(dir / "missing" / "x.sql").string(), os::ErrorText(ENOENT)},
                        {(dir / ".").string(), "names no file"},
                        {(dir / "..").string(), "names no file"},
                        {dir.string() + "/", "names no file"},
                        {(dir / "fifo").string(), "is a FIFO, not a regular file"},
                        {(dir / "null").string(), "is a device, not a regular file"}};
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // A device node needs root; without it the name is a FIFO's case once more.
  if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    ASSERT_EQ(::mkfifo((dir / "null").c_str(), 0600), 0);
  }
  const bool device = fs::is_character_file(dir / "null");
  for (const Case& c : cases) {
    if (!device && c.path == (dir / "null").string()) continue;
    std::string error;
    EXPECT_FALSE(ReplaceFileContents(c.path, "text", &error)) << c.path;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    EXPECT_EQ(ReplaceableFileProblem(c.path), error) << c.path;
  }
  // Nothing was replaced: the FIFO and the device are still what they were.
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_EQ(fs::is_character_file(dir / "null"), device);
  EXPECT_EQ(EntryCount(), 3u);
  if (::geteuid() != 0) {
    fs::permissions(dir / "sub", fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(ReplaceFileContents((dir / "sub" / "x.sql").string(), "text", &error));
    EXPECT_NE(error.find(os::ErrorText(EACCES)), std::string::npos) << error;
    fs::permissions(dir / "sub", fs::perms::owner_all);
  }
}

TEST_F(ReplaceFile, FailedSyncKeepsOldFileAndLeavesNothing) {
  const fs::path file = dir / "script.sql";
  std::ofstream(file) << "old";
  SyncFaults faults;
  faults.FailNext();
  std::string error;
  EXPECT_FALSE(ReplaceFileContents(file.string(), "new", &error, &faults));
  EXPECT_NE(error.find(os::ErrorText(EIO)), std::string::npos) << error;
  EXPECT_EQ(ReadFileBytes(file), "old");
  EXPECT_EQ(EntryCount(), 1u);
}

// After the rename, a folder that cannot be synced leaves no file under the name: the caller
// reports a failure, and a file left there would look like a result.
TEST_F(ReplaceFile, FailedFolderSyncLeavesNoFileUnderTheName) {
  const fs::path file = dir / "script.sql";
  SyncFaults faults;
  faults.FailNext(1);  // the file's sync succeeds, the folder's fails
  std::string error;
  EXPECT_FALSE(ReplaceFileContents(file.string(), "new", &error, &faults));
  EXPECT_EQ(error, "cannot sync folder \"" + dir.string() + "\": " + os::ErrorText(EIO));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(EntryCount(), 0u);
}

// A stop signal while the hidden file is written removes it; the process ends with the stop's
// code and leaves either the complete file under its name or nothing.
TEST_F(ReplaceFile, StopSignalWhileWritingLeavesNoHiddenFile) {
  const std::string big(16 << 20, 'x');
  const fs::path file = dir / "script.sql";
  int hidden_seen = 0;
  for (int attempt = 0; attempt < 6; ++attempt) {
    fs::remove(file);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const StopCleanup stop(-8);
      for (;;) ReplaceFileContents(file.string(), big);
    }
    // Waits for the hidden file, then stops the run, a little later each attempt.
    bool seen = false;
    for (int i = 0; i < 20000 && !seen; ++i) {
      for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(".lvk", 0) == 0) seen = true;
      if (!seen) ::usleep(100);
    }
    ::usleep(attempt * 2000);
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 248);
    hidden_seen += seen;
    for (const auto& e : fs::directory_iterator(dir)) {
      EXPECT_EQ(e.path(), file) << "left behind";
      EXPECT_EQ(fs::file_size(e.path()), big.size());
    }
  }
  EXPECT_GT(hidden_seen, 0);
}

// A build folder is removed through the descriptor held open of it, directly or by a stop signal:
// when someone moved it away and put a link to another folder, or another folder, at its name,
// what is at the name is neither emptied nor removed, and a link inside the folder is removed,
// never followed. With nothing swapped the folder goes.
TEST_F(PrivateFiles, HeldFolderIsRemovedThroughItsDescriptor) {
  enum class Swap { kNone, kLink, kOtherFolder };
  const fs::path outside = dir / "outside";
  fs::create_directory(outside);
  std::ofstream(outside / "kept") << "kept";
  int n = 0;
  for (const bool on_stop : {false, true}) {
    for (const Swap swap : {Swap::kNone, Swap::kLink, Swap::kOtherFolder}) {
      SCOPED_TRACE(std::string(on_stop ? "on stop" : "directly") + ", swap " + std::to_string(static_cast<int>(swap)));
      const std::string id = std::to_string(n++);
      const fs::path other = dir / ("other" + id), away = dir / ("away" + id);
      std::string path;
      const UniqueFd held(CreateLockedBuildFolder(dir.string(), ".b" + id + ".", ".tmp", path));
      ASSERT_TRUE(held);
      std::ofstream(fs::path(path) / "new.mdb") << "db";
      fs::create_directory_symlink(outside, fs::path(path) / "out");
      if (!on_stop) {
        fs::create_directory(fs::path(path) / "sub");
        fs::create_directory_symlink(outside, fs::path(path) / "sub" / "out");
      }
      const auto swap_now = [&] {
        if (swap == Swap::kNone) return;
        fs::rename(path, away);
        fs::create_directory(other);
        std::ofstream(other / "new.mdb") << "theirs";
        if (swap == Swap::kLink) fs::create_directory_symlink(other, path);
        if (swap == Swap::kOtherFolder) fs::rename(other, path);
      };
      if (on_stop) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
          const StopCleanup stop(-8);
          RemoveFolderOnStop(path, held.Get());
          swap_now();
          ::kill(::getpid(), SIGTERM);
          for (;;) ::pause();
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 248);
      } else {
        swap_now();
        EXPECT_EQ(RemoveHeldFolder(path, held.Get()), swap == Swap::kNone);
      }
      EXPECT_EQ(ReadFileBytes(outside / "kept"), "kept") << "nothing removed through a link inside";
      if (swap == Swap::kNone) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        continue;
      }
      EXPECT_EQ(ReadFileBytes(fs::path(path) / "new.mdb"), "theirs") << "what is at the name is kept";
      EXPECT_TRUE(fs::is_empty(away)) << "the folder itself is emptied";
    }
  }
}

// A stop signal writes the run's result line and the trailer to the log in one append: "stopped"
// with the signal's name while the work is unfinished, "done" (and the done code) after it.
TEST_F(PrivateFiles, StopSignalWritesTheResultLine) {
  const fs::path log = dir / "VANDREL.TXT";
  struct Case {
    bool done;
    int sig;
    int status;
    std::string lines;
  };
  const Case cases[] = {
      {false, SIGTERM, 250, "failed : stopped by SIGTERM\nvandrel -X\n"},
      {false, SIGINT, 250, "failed : stopped by SIGINT\nvandrel -X\n"},
      {true, SIGHUP, 0, "successfully\nvandrel -X\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    fs::remove(log);
    const fs::path unfinished = dir / "unfinished";
    std::ofstream(unfinished) << "x";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const StopCleanup stop(-6, StopReport{log.string(), "failed : stopped by", "successfully", 0, "vandrel -X"});
      RemoveOnStop(unfinished.string());
      if (c.done) {
        KeepOnStop(unfinished.string());
        StopFindsWorkDone();
      }
      // The stop thread takes it and ends the process; this one waits.
      ::raise(c.sig);
      for (;;) ::pause();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_EQ(ReadFileBytes(log), c.lines);
    EXPECT_EQ(fs::exists(unfinished), c.done);
  }
}

// A stop that came while a program started, its signals held, acts when they are let in: the
// process ends there, with its result line, however late its stop thread would get its turn. An
// ignored signal and no signal let the program go on.
TEST_F(PrivateFiles, StopPendingWhenSignalsAreLetInEndsTheRunThere) {
  const fs::path log = dir / "VANDREL.TXT", unfinished = dir / "unfinished";
  constexpr int kWentOn = 7;
  struct Case {
    int sig;  // sent before the signals are let in; 0 none
    bool ignored;
    int status;
    std::string lines;
  };
  const Case cases[] = {
      {SIGTERM, false, 250, "failed : stopped by SIGTERM\nvandrel -X\n"},
      {SIGINT, false, 250, "failed : stopped by SIGINT\nvandrel -X\n"},
      {SIGHUP, false, 250, "failed : stopped by SIGHUP\nvandrel -X\n"},
      {SIGHUP, true, kWentOn, ""},
      {0, false, kWentOn, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sig) + (c.ignored ? " ignored" : ""));
    fs::remove(log);
    std::ofstream(unfinished) << "x";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      HoldStopSignalsForGood();
      if (c.ignored) ::signal(c.sig, SIG_IGN);
      if (c.sig) ::kill(::getpid(), c.sig);
      const StopCleanup stop(-6, StopReport{log.string(), "failed : stopped by", "successfully", 0, "vandrel -X"});
      RemoveOnStop(unfinished.string());
      ReleaseStopSignals();
      ::_exit(kWentOn);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_EQ(fs::exists(log) ? ReadFileBytes(log) : "", c.lines);
    EXPECT_EQ(fs::exists(unfinished), c.status == kWentOn);
  }
}

// A guard around the whole run (from the program's start) and one around its action: a result the
// inner one saw reported stays the run's result once it goes, and its trailer is not written again.
TEST_F(PrivateFiles, ReportedRunStaysReportedUnderTheOuterGuard) {
  const fs::path log = dir / "VANDREL.TXT";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const StopCleanup outer(-6, StopReport{log.string(), "failed : stopped by", "successfully", 0, "vandrel -X"});
    {
      const StopCleanup inner(-8, StopReport{log.string(), "failed : stopped by", "successfully", 0, "vandrel -X"});
      StopFindsRunReported(-2);
    }
    ::raise(SIGTERM);
    for (;;) ::pause();
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 254);  // -2, the reported code
  EXPECT_FALSE(fs::exists(log));
}

// A run's hidden file is locked while the run lives; what a killed run left (its lock free)
// goes, with its side files, and nothing else in the folder is touched.
TEST_F(PrivateFiles, AbandonedFilesGoLockedOnesAndOtherNamesStay) {
  std::string live;
  const int live_fd = CreateLockedUniquePrivateFile(dir.string(), ".db.mdb.", ".tmp", live);
  ASSERT_GE(live_fd, 0);
  // Another open of the file cannot take the lock while its run holds it.
  const int probe = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
  ::close(probe);

  const fs::path dead = dir / ".db.mdb.0123456789abcdef.tmp";
  const std::string kept[] = {".db.mdb.0123456789ABCDEF.tmp", ".db.mdb.0123456789abcde.tmp",
                              ".other.mdb.0123456789abcdef.tmp", "db.mdb", ".db.mdb.0123456789abcdef.tmp.x"};
  for (const fs::path& p : {dead, fs::path(dead.string() + "-journal"), fs::path(dead.string() + "-wal")})
    std::ofstream(p) << "left";
  for (const std::string& n : kept) std::ofstream(dir / n) << "mine";
  fs::create_symlink(dir / "db.mdb", dir / ".db.mdb.fedcba9876543210.tmp");

  EXPECT_EQ(RemoveAbandonedFiles(dir.string(), ".db.mdb.", ".tmp", {"-journal", "-wal"}), 1);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(dead.string() + "-journal"));
  EXPECT_FALSE(fs::exists(dead.string() + "-wal"));
  EXPECT_TRUE(fs::exists(live));
  for (const std::string& n : kept) EXPECT_EQ(ReadFileBytes(dir / n), "mine") << n;
  EXPECT_TRUE(fs::is_symlink(dir / ".db.mdb.fedcba9876543210.tmp"));

  // Once its run ends without removing it, the file is abandoned too.
  ::close(live_fd);
  EXPECT_EQ(RemoveAbandonedFiles(dir.string(), ".db.mdb.", ".tmp"), 1);
  EXPECT_FALSE(fs::exists(live));
}

TEST_F(PrivateFiles, SyncFailuresAreReportedWithTheirReason) {
  const fs::path file = dir / "f";
  std::ofstream(file) << "x";
  std::string error;
  EXPECT_TRUE(SyncFile(file.string(), &error)) << error;
  EXPECT_TRUE(SyncFolder(dir.string(), &error)) << error;
  SyncFaults faults;
  faults.FailNext(1);
  EXPECT_TRUE(SyncFile(file.string(), &error, &faults)) << error;
  EXPECT_FALSE(SyncFolder(dir.string(), &error, &faults));
  EXPECT_EQ(error, "cannot sync folder \"" + dir.string() + "\": " + os::ErrorText(EIO));
  EXPECT_TRUE(SyncFolder(dir.string(), &error, &faults));  // only the one
  faults.FailNext();
  EXPECT_TRUE(SyncFolder(dir.string(), &error)) << error;  // another caller's sync is not hit
  EXPECT_FALSE(SyncFile((dir / "missing").string(), &error));
  EXPECT_NE(error.find(os::ErrorText(ENOENT)), std::string::npos) << error;
}

}  // namespace
}  // namespace lorvik::os
