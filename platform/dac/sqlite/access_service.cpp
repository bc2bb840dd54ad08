// Creating and compacting embedded database files.
#include "platform/dac/sqlite/access_service.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/dac/connection.h"
#include "platform/dac/error.h"
#include "platform/dac/sqlite/sqlite_catalog.h"
#include "platform/dac/sqlite/sqlite_session.h"
#include "platform/os/error_text.h"
#include "platform/os/file_identity.h"
#include "platform/os/file_writes.h"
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

// The last part of `path` (all of it without a "/").
std::string LastPart(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

void CheckTargetFolder(const std::string& path) {
  std::string folder = FolderOf(path);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw DacError(ErrorKind::kObjectMissing, "The folder does not exist: " + folder);
  if (::access(folder.c_str(), W_OK) != 0)
    throw DacError(ErrorKind::kOther, "The folder cannot be written: " + folder);
}

// `path` with every link resolved (as given when it cannot be).
std::string Resolved(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  return ec ? path : real.string();
}

// `path` with the links of its folder resolved, its last part as given.
std::string FolderResolved(const std::string& path) {
  return Resolved(FolderOf(path)) + "/" + LastPart(path);
}

struct Handle {
  sqlite3* db = nullptr;
  ~Handle() {
    if (db) sqlite3_close_v2(db);
  }
};

// The settings for a hidden file that is synced when it is published.
constexpr const char* kUnsynced = "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY";

void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  sqlite3_free(err);
  if (rc != SQLITE_OK) throw SqliteError(db, rc, sql);
}

// Creates the empty file `path`, which nothing may have yet; its descriptor, owned by the caller.
int CreateNewDatabaseFile(const std::string& path) {
  const int fd = os::CreateNewFile(path);
  if (fd >= 0) return fd;
  const int err = errno;
  if (err == EEXIST) throw DacError(ErrorKind::kObjectExists, "The file exists already: " + path);
  throw DacError(ErrorKind::kOther, "Cannot create " + path + ": " + os::ErrorText(err));
}

// Removes `path` only while it is still the file `made` this run created: never a file that has
// taken the name since.
void RemoveMadeFile(const std::string& path, int made) {
  if (os::NamesOpenFile(path, made)) os::RemoveFile(path);
}

// Opens the file `made` that this run just created at `path` (never creating one), and checks
// that the engine opened that very file.
void OpenCreatedFile(const std::string& path, int made, Handle& h) {
  const int rc = sqlite3_open_v2(path.c_str(), &h.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK) throw SqliteError(h.db, rc, path);
  if (!os::NamesOpenFile(path, made))
    throw DacError(ErrorKind::kObjectExists, "Another file took the name of the new database: " + path);
}

}  // namespace

void CreateAccessDatabase(const std::string& path, AccessStorageFaults* faults) {
  if (path.empty()) throw DacError(ErrorKind::kOther, "No database file name given");
  if (Exists(path)) throw DacError(ErrorKind::kObjectExists, "The file exists already: " + path);
  CheckTargetFolder(path);
  if (faults && faults->before_create) faults->before_create();
  // The engine's own create flag opens a file that exists: the name is taken here, exclusively.
  const os::UniqueFd made(CreateNewDatabaseFile(path));
  try {
    if (faults && faults->after_create) faults->after_create();
    Handle h;
    OpenCreatedFile(path, made.Get(), h);
    EnsureSideCatalog(h.db);
  } catch (...) {
    RemoveMadeFile(path, made.Get());
    throw;
  }
}

namespace {

// True, once, when `faults` asks for a failing compaction.
bool CompactionFailsNow(AccessStorageFaults* faults) {
  if (!faults || !faults->fail_next_compaction) return false;
  faults->fail_next_compaction = false;
  return true;
}

}  // namespace

bool IsStorageError(const DacError& e) {
  const int primary = e.native_code() & 0xFF;
  return primary == SQLITE_IOERR || primary == SQLITE_FULL;
}

void CompactAccessDatabase(const std::string& source, const std::string& dest, bool unsynced,
                           AccessStorageFaults* faults) {
  if (CompactionFailsNow(faults)) {
    throw SqliteError(nullptr, SQLITE_FULL, "VACUUM " + source);
  }
  if (!Exists(source))
    throw DacError(ErrorKind::kObjectMissing, "The database file does not exist: " + source);
  const bool into = !dest.empty() && dest != source;
  // The engine opens a compaction's new file with the flags of the source's connection: without
  // following a link there, so that it never writes through one put at the new file's name. It
  // then refuses a link anywhere in either path, so the folders' links are resolved here.
  Handle h;
  int rc = into ? sqlite3_open_v2(Resolved(source).c_str(), &h.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr)
                : sqlite3_open_v2(source.c_str(), &h.db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) throw SqliteError(h.db, rc, source);
  sqlite3_busy_timeout(h.db, 5000);
  if (!into) {
    if (unsynced) Exec(h.db, kUnsynced);
    Exec(h.db, "VACUUM");
    return;
  }
  if (Exists(dest)) throw DacError(ErrorKind::kObjectExists, "The file exists already: " + dest);
  CheckTargetFolder(dest);
  if (faults && faults->before_create) faults->before_create();
  // The engine writes into an empty file it finds: the name is taken here, exclusively.
  const os::UniqueFd made(CreateNewDatabaseFile(dest));
  try {
    if (faults && faults->after_create) faults->after_create();
    {
      const std::string out = FolderResolved(dest);
      StmtPtr st = PrepareStmt(h.db, "VACUUM INTO ?");
      sqlite3_bind_text(st.get(), 1, out.c_str(), -1, SQLITE_TRANSIENT);
      rc = sqlite3_step(st.get());
    }
    // The engine opens the file by its name: what it wrote (or refused) must be the file made.
    if (!os::NamesOpenFile(dest, made.Get()))
      throw DacError(ErrorKind::kObjectExists, "Another file took the name of the compacted database: " + dest);
    if (rc != SQLITE_DONE) throw SqliteError(h.db, rc, "VACUUM INTO " + dest);
  } catch (...) {
    RemoveMadeFile(dest, made.Get());
    throw;
  }
}

bool AccessCompactionChangesFile(Connection& connection, AccessStorageFaults* faults) {
  if (CompactionFailsNow(faults)) {
    throw SqliteError(nullptr, SQLITE_FULL, "PRAGMA freelist_count");
  }
  // A compaction writes the tables with storage first, then the indexes, then the triggers,
  // views and virtual tables, each group in its order before.
  static const char* const kSql =
      "SELECT (SELECT freelist_count FROM pragma_freelist_count) > 0"
      " OR (SELECT coalesce(max(rowid), 0) FROM sqlite_schema WHERE type = 'table' AND coalesce(rootpage, 1) > 0)"
      "  > (SELECT coalesce(min(rowid), 1 << 62) FROM sqlite_schema WHERE type = 'table' AND rootpage = 0)"
      " OR (SELECT coalesce(max(rowid), 0) FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL)"
      "  > (SELECT coalesce(min(rowid), 1 << 62) FROM sqlite_schema WHERE type IN ('view', 'trigger')"
      "     OR (type = 'table' AND rootpage = 0))";
  return connection.ExecSQLScalar(kSql).AsInteger() != 0;
}

namespace {

constexpr std::initializer_list<const char*> kSideFiles = {"-journal", "-wal", "-shm"};

// The stem as the build folder's name takes it: cut (at a character boundary) so that
// "." + stem + "." + 16 hex digits + ".tmp" fits the folder's name limit.
std::string HiddenStem(const std::string& folder, const std::string& stem) {
  long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = 255;
  const long room = limit - static_cast<long>(std::strlen(".") + std::strlen(".") + 16 + std::strlen(".tmp"));
  if (room <= 0 || static_cast<long>(stem.size()) <= room) return stem;
  size_t cut = static_cast<size_t>(room);
  while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
  return stem.substr(0, cut);
}

// The database's name inside its build folder.
constexpr const char* kBuildFile = "new.mdb";

// The first name in the build folder of `build` other than the database itself.
std::string ForeignBuildFile(const TemporaryAccessDatabase& build) {
  std::vector<std::string> names;
  if (!os::NamesInHeldFolder(build.lock.Get(), names))
    throw DacError(ErrorKind::kOther, "Cannot read the build folder " + build.folder + ": " + os::ErrorText(errno));
  for (const std::string& name : names)
    if (name != kBuildFile) return build.folder + "/" + name;
  return {};
}

// Throws unless the build folder's name still names the folder `build` holds.
void CheckBuildFolder(const TemporaryAccessDatabase& build) {
  if (!os::NamesOpenFile(build.folder, build.lock.Get()))
    throw DacError(ErrorKind::kOther, "The build folder was moved or replaced while the database was built: " +
                                          build.folder);
}

}  // namespace

std::string ExistingSideFile(const std::string& path) {
  struct stat st {};
  for (const char* side : kSideFiles)
    if (const std::string name = path + side; ::lstat(name.c_str(), &st) == 0) return name;
  return {};
}

TemporaryAccessDatabase CreateTemporaryAccessDatabase(const std::string& folder, const std::string& stem) {
  const std::string dir = folder.empty() ? std::string(".") : folder;
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw DacError(ErrorKind::kObjectMissing, "The folder does not exist: " + dir);
  TemporaryAccessDatabase made;
  // Appended in place: GCC 12 warns (-Wrestrict, falsely) on "." + a temporary string.
  std::string prefix(".");
  prefix.append(HiddenStem(dir, stem)).append(".");
  made.lock.Reset(os::CreateLockedBuildFolder(dir, prefix, ".tmp", made.folder));
  if (!made.lock)
    throw DacError(ErrorKind::kOther, "Cannot create a folder in " + dir + ": " + os::ErrorText(errno));
  made.path = made.folder + "/" + kBuildFile;
  try {
    const os::UniqueFd file(CreateNewDatabaseFile(made.path));
    Handle h;
    OpenCreatedFile(made.path, file.Get(), h);
    // Hidden until published, and publishing syncs it: no sync or journal file before.
    Exec(h.db, kUnsynced);
    EnsureSideCatalog(h.db);
  } catch (...) {
    RemoveBuildFolder(made);
    throw;
  }
  return made;
}

void PublishAccessDatabase(const TemporaryAccessDatabase& build, const std::string& to,
                           AccessStorageFaults* faults) {
  const int folder = build.lock.Get();
  CheckBuildFolder(build);
  // Only this run can write there; a file beside the database may have been read into it.
  if (const std::string foreign = ForeignBuildFile(build); !foreign.empty())
    throw DacError(ErrorKind::kOther, "A file appeared beside the new database in its build folder: " + foreign);
  const os::UniqueFd file(os::OpenFileInHeldFolder(folder, kBuildFile));
  if (!file) throw DacError(ErrorKind::kOther, "Cannot open " + build.path + ": " + os::ErrorText(errno));
  // The mode any new file of this process gets.
  if (!os::GiveSharedFileMode(file.Get()))
    throw DacError(ErrorKind::kOther, "Cannot set the mode of " + build.path + ": " + os::ErrorText(errno));
  std::string error;
  os::SyncFaults* sync = faults ? &faults->sync : nullptr;
  if (!os::SyncOpenFile(file.Get(), build.path, &error, sync)) throw DacError(ErrorKind::kOther, error);
  // One that appeared since the run began would be read with the database at its first open.
  if (const std::string side = ExistingSideFile(to); !side.empty())
    throw DacError(ErrorKind::kObjectExists, "A file the database engine would read with the database exists: " + side);
  const std::string dest_folder = FolderOf(to), name = LastPart(to);
  const os::UniqueFd dest(os::OpenFolder(dest_folder));
  if (!dest) throw DacError(ErrorKind::kOther, "Cannot open the folder " + dest_folder + ": " + os::ErrorText(errno));
  CheckBuildFolder(build);
  if (!os::MoveNameBetweenFolders(folder, kBuildFile, dest.Get(), name)) {
    const int err = errno;
    if (err == EEXIST) throw DacError(ErrorKind::kObjectExists, "The file exists already: " + to);
    throw DacError(ErrorKind::kOther, "Cannot name the new database " + to + ": " + os::ErrorText(err));
  }
  if (faults && faults->after_rename) faults->after_rename();
  if (!os::SyncOpenFolder(dest.Get(), dest_folder, &error, sync)) {
    // Not known to be on disk under its name: it goes back to where the caller removes it, and a
    // file put at the name since stays where it is.
    if (!os::NamesOpenFileAt(dest.Get(), name, file.Get()) ||
        !os::MoveNameBetweenFolders(dest.Get(), name, folder, kBuildFile))
      os::RemoveNameOfOpenFile(dest.Get(), name, file.Get());
    throw DacError(ErrorKind::kOther, error);
  }
}

void CheckBuildFileOpen(const TemporaryAccessDatabase& build) {
  if (!os::ProcessHasFileOpen(build.lock.Get(), kBuildFile))
    throw DacError(ErrorKind::kOther, "The database opened is not the file of its build folder (the folder was moved or "
                                      "replaced while it was opened): " + build.path);
}

bool RemoveBuildFolder(const TemporaryAccessDatabase& build) {
  return build.lock && os::RemoveHeldFolder(build.folder, build.lock.Get());
}

bool RemoveAccessDatabase(const std::string& path) {
  for (const char* side : kSideFiles) os::RemoveFile(path + side);
  return os::RemoveFile(path);
}

}  // namespace lorvik::dac
