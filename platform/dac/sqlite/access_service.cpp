// Creating and compacting embedded database files.
#include "platform/dac/sqlite/access_service.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/dac/error.h"
#include "platform/dac/sqlite/sqlite_catalog.h"
#include "platform/dac/sqlite/sqlite_session.h"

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

}  // namespace lorvik::dac
