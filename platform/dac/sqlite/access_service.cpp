// Creating and compacting embedded database files.
#include "platform/dac/sqlite/access_service.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dac/error.h"
#include "platform/dac/sqlite/sqlite_catalog.h"
#include "platform/dac/sqlite/sqlite_session.h"
#include "platform/os/private_files.h"

namespace lorvik::dac {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string FolderOf(const std::string& path) {
  size_t p = path.find_last_of('/');
  if (p == std::string::npos) return ".";
  return p == 0 ? "/" : path.substr(0, p);
}

void CheckTargetFolder(const std::string& path) {
  std::string folder = FolderOf(path);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw DacError(ErrorKind::kObjectMissing, "The folder does not exist: " + folder);
  if (::access(folder.c_str(), W_OK) != 0)
    throw DacError(ErrorKind::kOther, "The folder cannot be written: " + folder);
}

struct Handle {
  sqlite3* db = nullptr;
  ~Handle() {
    if (db) sqlite3_close_v2(db);
  }
};

void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  sqlite3_free(err);
  if (rc != SQLITE_OK) throw SqliteError(db, rc, sql);
}

}  // namespace

void CreateAccessDatabase(const std::string& path) {
  if (path.empty()) throw DacError(ErrorKind::kOther, "No database file name given");
  if (Exists(path)) throw DacError(ErrorKind::kObjectExists, "The file exists already: " + path);
  CheckTargetFolder(path);
  try {
    Handle h;
    int rc = sqlite3_open_v2(path.c_str(), &h.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                             nullptr);
    if (rc != SQLITE_OK) throw SqliteError(h.db, rc, path);
    EnsureSideCatalog(h.db);
  } catch (...) {
    std::remove(path.c_str());
    throw;
  }
}

void CompactAccessDatabase(const std::string& source, const std::string& dest) {
  if (!Exists(source))
    throw DacError(ErrorKind::kObjectMissing, "The database file does not exist: " + source);
  Handle h;
  int rc = sqlite3_open_v2(source.c_str(), &h.db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) throw SqliteError(h.db, rc, source);
  sqlite3_busy_timeout(h.db, 5000);
  if (dest.empty() || dest == source) {
    Exec(h.db, "VACUUM");
    return;
  }
  if (Exists(dest)) throw DacError(ErrorKind::kObjectExists, "The file exists already: " + dest);
  CheckTargetFolder(dest);
  {
    StmtPtr st = PrepareStmt(h.db, "VACUUM INTO ?");
    sqlite3_bind_text(st.get(), 1, dest.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(st.get());
  }
  if (rc != SQLITE_DONE) {
    DacError e = SqliteError(h.db, rc, "VACUUM INTO " + dest);
    std::remove(dest.c_str());
    throw e;
  }
}

std::string CreateTemporaryAccessDatabase(const std::string& folder, const std::string& stem) {
  const std::string dir = folder.empty() ? std::string(".") : folder;
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw DacError(ErrorKind::kObjectMissing, "The folder does not exist: " + dir);
  std::string path;
  const int fd = os::CreateUniquePrivateFile(dir, "." + stem + ".", ".tmp", path);
  if (fd < 0)
    throw DacError(ErrorKind::kOther, "Cannot create a file in " + dir + ": " + std::strerror(errno));
  ::close(fd);
  try {
    Handle h;
    // The file is ours and empty: SQLite makes a new database of it.
    int rc = sqlite3_open_v2(path.c_str(), &h.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) throw SqliteError(h.db, rc, path);
    EnsureSideCatalog(h.db);
  } catch (...) {
    RemoveAccessDatabase(path);
    throw;
  }
  return path;
}

void PublishAccessDatabase(const std::string& from, const std::string& to) {
  // The mode any new file of this process gets; the umask can only be read by setting it.
  const mode_t mask = ::umask(077);
  ::umask(mask);
  if (::chmod(from.c_str(), 0666 & ~mask) != 0)
    throw DacError(ErrorKind::kOther, "Cannot set the mode of " + from + ": " + std::strerror(errno));
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {
    // A file system without the no-replace rename: a hard link never replaces either.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return;
    }
    err = errno;
  }
  if (err == EEXIST)
    throw DacError(ErrorKind::kObjectExists, "The file exists already: " + to);
  throw DacError(ErrorKind::kOther, "Cannot name the new database " + to + ": " + std::strerror(err));
}

bool RemoveAccessDatabase(const std::string& path) {
  for (const char* side : {"-journal", "-wal", "-shm"}) ::unlink((path + side).c_str());
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace lorvik::dac
