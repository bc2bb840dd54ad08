// Runs the built vandrel program in temporary folders and looks at what it made.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "core/passwords.h"
#include "db/table_names.h"
#include "db/table_names_of_db.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/dac/sqlite/access_service.h"
#include "platform/os/private_files.h"
#include "platform/os/testing/test_folder.h"
#include "platform/os/unique_fd.h"

namespace lorvik {
namespace {

// vandrel without a window never calls setlocale: its system error texts are the C locale's,
// in whatever language the tests run.
std::string CLocaleErrnoText(int error) {
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return ::strerror_l(error, c_locale);
}

namespace fs = std::filesystem;
using lorvik::testing::ReadFileBytes;

// SQL Server's stand-in on the whole update road: an SQLite file through the SQLite ODBC driver,
// which loads the test extension giving the file the server's dictionary views.
std::string StandInServer(const std::string& options, const std::filesystem::path& db) {
  return "-CONN=DriverID=MSSQL;ODBCDriver=SQLite3;" + options + "ODBCAdvanced={LoadExt=" SERVER_DICTIONARY_EXTENSION
         "};Database=" + db.string();
}

// A folder of its own for a socket, removed at the end: a socket path holds at most 107 bytes,
// and one under TMPDIR may be longer. Path() is empty where it could not be made (errno says why).
class SocketFolder {
 public:
  SocketFolder() {
    char name[] = "/tmp/vw_XXXXXX";
    if (::mkdtemp(name) != nullptr) path_ = name;
  }
  ~SocketFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  SocketFolder(const SocketFolder&) = delete;
  SocketFolder& operator=(const SocketFolder&) = delete;
  [[nodiscard]] const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// A local stream socket that listens at `path`; invalid where it cannot (errno says why).
os::UniqueFd ListeningSocket(const fs::path& path) {
  os::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (!fd) return fd;
  if (text.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return {};
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd.Get(), 8) != 0)
    return {};
  return fd;
}

struct RunResult {
  int status = -1;  // the process status (exit code modulo 256)
  std::string log;
};

class VandrelE2E : public ::testing::Test {
 protected:
  static std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  }

  RunResult Vandrel(const std::vector<std::string>& args) {
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LORVIK_DEFAULT_USER_PASSWORD TMPDIR=" +
                      Quote(dir.string()) + " " + extraEnv + " " + Quote(binary);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " >" + Quote((dir / "stdout.txt").string()) + " 2>&1";
    RunResult r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (!fs::is_regular_file(dir / "VANDREL.TXT")) return r;  // a FIFO there would block the reader
    r.log = ReadFileBytes(dir / "VANDREL.TXT");
    return r;
  }

  // What the last run wrote to stdout and stderr.
  std::string Output() const { return ReadFileBytes(dir / "stdout.txt"); }

  // The test's environment for a spawned run: no display, the log in `tmpdir`.
  static std::vector<std::string> SpawnEnvironment(const fs::path& tmpdir) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" && name != "TMPDIR")
        env.push_back(entry);
    }
    env.push_back("TMPDIR=" + tmpdir.string());
    return env;
  }

  // Starts vandrel with `args` beside the test, its output dropped, in the environment of
  // SpawnEnvironment(tmpdir). The process id, or -1 when it could not be started.
  static pid_t Spawn(std::vector<std::string> args, const fs::path& tmpdir) {
    std::vector<std::string> env = SpawnEnvironment(tmpdir);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = VANDREL_BINARY;
    std::vector<char*> argv{program.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
  }

  // Starts `program` with `args`, the environment `env`, stdout and stderr on `out` (/dev/null
  // when -1) and, with `held`, the stop signals blocked as a parent that holds them passes them on.
  static pid_t SpawnProgram(std::string program, std::vector<std::string> args, std::vector<std::string> env, int out,
                            bool held) {
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv{program.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out < 0) {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    } else {
      posix_spawn_file_actions_adddup2(&actions, out, 1);
    }
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t mask;
    sigemptyset(&mask);
    if (held)
      for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&mask, sig);
    posix_spawnattr_setsigmask(&attr, &mask);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
  }

  // The X server program, empty when it is not installed.
  static std::string XvfbProgram() {
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"})
      if (::access((std::string(folder) + "/Xvfb").c_str(), X_OK) == 0) return std::string(folder) + "/Xvfb";
    return {};
  }

  // Waits for the X server `pid` started on display `n`: true once it listens there, false when it
  // ended. The lock file names the server that holds the number, so a server another run started
  // on the same number at the same moment is never taken for this one.
  static bool XServerListens(int n, pid_t pid) {
    const std::string number = std::to_string(n);
    for (int status = 0; ::waitpid(pid, &status, WNOHANG) == 0;) {
      std::string lock = ReadFileBytes("/tmp/.X" + number + "-lock");
      lock.erase(0, lock.find_first_not_of(" "));
      if (const size_t end = lock.find_first_of(" \n"); end != std::string::npos) lock.erase(end);
      if (lock == std::to_string(pid) && fs::exists("/tmp/.X11-unix/X" + number)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Starts an X server on a free display that refuses the runs as clients: its authority file
  // holds a cookie, which it asks every client for, and the runs' XAUTHORITY has none. The server's
  // process id and its display number, or -1.
  pid_t StartRefusingXServer(int& display) {
    const fs::path authority = dir / "server.auth";
    const auto field = [](const std::string& bytes) {
      return std::string{static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size() & 0xFF)} + bytes;
    };
    for (int n = 50; n < 200; ++n) {
      const std::string x = ":" + std::to_string(n);
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      // One entry for any address ("FamilyWild"): display number, protocol name, 16 cookie bytes.
      std::ofstream(authority, std::ios::binary)
          << "\xFF\xFF" << field("") << field(std::to_string(n)) << field("MIT-MAGIC-COOKIE-1")
          << field("0123456789abcdef");
      const pid_t pid = SpawnProgram(XvfbProgram(), {x, "-auth", authority.string(), "-nolisten", "tcp"},
                                     SpawnEnvironment(dir), -1, false);
      if (pid <= 0) return -1;
      // Gone again when another server took the number meanwhile.
      if (!XServerListens(n, pid)) continue;
      display = n;
      return pid;
    }
    return -1;
  }

  // The names in `folder`, hidden ones included.
  static std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string l; std::getline(s, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    return lines;
  }

  // Makes each kind's fresh database by CREATE DB as made/<kind>.mdb in the test's folder. Empty,
  // or what failed.
  std::string MakeDatabases(std::span<const char* const> kinds);

  // Makes made/TEXT.mdb and made/DATA.mdb in the test's folder, the TEXT one lacking a table so
  // that the update script has something to write. Empty, or what failed.
  std::string MakeScriptDatabases();

  lorvik::testing::TestFolder folder_;
  const fs::path dir{folder_.path()};
  std::string extraEnv;  // NAME=value pairs for the next runs
  std::string binary = VANDREL_BINARY;
};

// Runs SQL through a connection that knows nothing of the tool, as the sqlite3 program does.
std::string RawExec(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return "cannot open";
  }
  char* err = nullptr;
  std::string result;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) result = err ? err : "error";
  sqlite3_free(err);
  sqlite3_close_v2(db);
  return result;
}

std::string VandrelE2E::MakeDatabases(std::span<const char* const> kinds) {
  fs::create_directories(dir / "made");
  for (const char* kind : kinds)
    if (Vandrel({"-BUTTON=B_CREATE_DB", std::string("-TYPE=") + kind,
                 "-CONN=DriverID=MSAcc;Database=" + (dir / "made" / kind).string() + ".mdb"})
            .status != 0)
      return std::string("CREATE DB of ") + kind;
  return "";
}

std::string VandrelE2E::MakeScriptDatabases() {
  static const char* const kinds[] = {"TEXT", "DATA"};
  if (std::string failed = MakeDatabases(kinds); !failed.empty()) return failed;
  return RawExec((dir / "made" / "TEXT.mdb").string(), "DROP TABLE CZE");
}

// Makes file a SQLite database holding one table of a kind's definition, as a server database
// the update script is to complete (one without any is no database of the kind). Answers "" or
// the error.
std::string ServerHoldingATable(const fs::path& file, const std::string& createTable) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).flush();  // an empty file is an empty SQLite database
  return RawExec(file.string(), createTable);
}

// The first column of the first row of a query, read as the sqlite3 program reads it.
std::string RawScalar(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result = "(none)";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_text(st, 0))
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return result;
}

// The first column of the first row as a number (-1 when there is none).
int64_t RawNumber(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  int64_t result = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      result = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return result;
}

TEST_F(VandrelE2E, CreatesEveryKindOnTheEmbeddedDriver) {
  struct Case { const char* kind; int tables; const char* sampleTable; };
  const Case cases[] = {
      {"TEXT", 26, "TXTAVAIL"}, {"CONFIG", 32, "LORVIK_USER"}, {"DATA", 223, "TEIL"},
      {"MONITORING", 12, "TEIL"}, {"CACHE", 1, "CACHE_RAWDATA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string db = (dir / (std::string(c.kind) + ".mdb")).string();
    fs::remove(dir / "VANDREL.TXT");
    const RunResult r = Vandrel({"-BUTTON=B_CREATE_DB", std::string("-TYPE=") + c.kind,
                           "-CONN=DriverID=MSAcc;Database=" + db});
    EXPECT_EQ(r.status, 0) << r.log;
    const auto lines = Lines(r.log);
    ASSERT_GE(lines.size(), 4u) << r.log;
    EXPECT_EQ(lines[0], "Access DB erfolgreich angelegt.");
    EXPECT_EQ(lines[1].rfind("Creating Table : ", 0), 0u);
    EXPECT_NE(r.log.find("Tabellen wurden erfolgreich angelegt.\nDie Daten wurden erfolgreich kopiert\nsuccessfully\n"),
              std::string::npos)
        << r.log;
    EXPECT_NE(lines.back().find("-BUTTON=B_CREATE_DB"), std::string::npos);

    dac::Connection conn("DriverID=MSAcc;Database=" + db);
    conn.Open();
    // Built in the order a compaction writes and without free pages: the compaction was skipped.
    EXPECT_FALSE(dac::AccessCompactionChangesFile(conn));
    EXPECT_EQ(RawScalar(db, "PRAGMA integrity_check"), "ok");
    TTableName names;
    GetTableNamesOfConnection(conn, "", names);
    EXPECT_EQ(names.Count(), c.tables);
    EXPECT_GE(names.IndexOf(c.sampleTable), 0);
    if (std::string(c.kind) == "CONFIG") {
      // The starting users get the default password of the README, hashed.
      dac::Query q(&conn);
      q.SetSQL("SELECT PASSWORD FROM LORVIK_USER");
      q.Open();
      int users = 0;
      for (; !q.Eof(); q.Next(), ++users) {
        EXPECT_TRUE(IsHashedPassword(q.Fields(0).AsString()));
        EXPECT_TRUE(SamePassword(q.Fields(0).AsString(), kDefaultStartingUserPassword));
      }
      EXPECT_GT(users, 0);
    }
    EXPECT_FALSE(fs::exists(fs::path(db).replace_extension(".CDB")));
    EXPECT_FALSE(fs::exists(fs::path(db).replace_extension(".BDM")));
  }
}

TEST_F(VandrelE2E, StartingRowsKeysAndIndexes) {
  const std::string db = (dir / "text.mdb").string();
  ASSERT_EQ(Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=TEXT", "-CONN=DriverID=MSAcc;Database=" + db}).status, 0);
  dac::Connection conn("DriverID=MSAcc;Database=" + db);
  conn.Open();
  EXPECT_EQ(conn.ExecSQLScalar("SELECT COUNT(*) FROM TXTAVAIL").AsInteger(), 28);
  EXPECT_FALSE(conn.GetKeyFieldNames("TXTAVAIL").empty());
  EXPECT_FALSE(conn.GetKeyFieldNames("GER").empty());

  const std::string data = (dir / "data.mdb").string();
  ASSERT_EQ(Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=DATA", "-CONN=DriverID=MSAcc;Database=" + data}).status, 0);
  dac::Connection d("DriverID=MSAcc;Database=" + data);
  d.Open();
  EXPECT_GE(d.ExecSQLScalar("SELECT COUNT(*) FROM DB_VERSION").AsInteger(), 1);
  EXPECT_FALSE(d.GetKeyFieldNames("TEIL").empty());
  EXPECT_FALSE(d.GetIndexNames("MERKMAL").empty());
  d.Close();
  // The sqlite3 program can insert into a table with a counter, which numbers the row.
  EXPECT_EQ(RawExec(data, "INSERT INTO LAST_UPLOAD_KEYS DEFAULT VALUES"), "");
  d.Open();
  EXPECT_EQ(d.ExecSQLScalar("SELECT NEXTVAL FROM LAST_UPLOAD_KEYS").AsInteger(), 1);
  d.Close();
  // Each counter has one insert trigger, under a name no other table's or column's can take.
  EXPECT_EQ(RawNumber(data, "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' AND name GLOB 'lorvik_counter_[0-9]*'"),
            RawNumber(data, "SELECT COUNT(*) FROM lorvik_counters"));
  EXPECT_EQ(RawNumber(data, "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' AND name NOT GLOB 'lorvik_counter_*'"), 0);
  EXPECT_EQ(RawExec(data, "INSERT INTO LAST_UPLOAD_KEYS DEFAULT VALUES"), "");
  EXPECT_EQ(RawScalar(data, "SELECT group_concat(NEXTVAL, ' ') FROM LAST_UPLOAD_KEYS"), "1 2");
  // The counter is the key: it cannot be emptied afterwards either.
  EXPECT_NE(RawExec(data, "UPDATE LAST_UPLOAD_KEYS SET NEXTVAL = NULL").find("NOT NULL"), std::string::npos);
}

TEST_F(VandrelE2E, KeysRefuseNull) {
  for (const char* kind : {"TEXT", "MONITORING"}) {
    SCOPED_TRACE(kind);
    const std::string db = (dir / (std::string(kind) + ".mdb")).string();
    ASSERT_EQ(Vandrel({"-BUTTON=B_CREATE_DB", std::string("-TYPE=") + kind, "-CONN=DriverID=MSAcc;Database=" + db})
                  .status,
              0);
    dac::Connection conn("DriverID=MSAcc;Database=" + db);
    conn.Open();
    TTableName tables;
    GetTableNamesOfConnection(conn, "", tables);
    int keyed = 0;
    for (const auto& t : tables) {
      const auto keys = conn.GetKeyFieldNames(t->Entry());
      if (keys.empty()) continue;
      ++keyed;
      for (const auto& k : keys)
        EXPECT_EQ(RawScalar(db, "SELECT \"notnull\" FROM pragma_table_info('" + t->Entry() + "') WHERE name = '" +
                                    k + "' COLLATE NOCASE"),
                  "1")
            << t->Entry() << "." << k;
    }
    EXPECT_GT(keyed, 0);
  }
  // And the database holds to it: a key left NULL is refused, the first row already.
  const std::string text = (dir / "TEXT.mdb").string();
  EXPECT_NE(RawExec(text, "INSERT INTO GER (TXTSINGULAR) VALUES ('x')").find("NOT NULL"), std::string::npos);
}

// Makes a one-table database in WAL mode at `file` and answers the bytes of its WAL, taken while
// the WAL still holds the table (a WAL another database left behind).
std::string PlantedWal(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string wal;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE PLANTED (A INTEGER); INSERT INTO PLANTED VALUES (1)",
                   nullptr, nullptr, nullptr) == SQLITE_OK)
    wal = ReadFileBytes(file.string() + "-wal");
  sqlite3_close_v2(db);
  return wal;
}

// Makes a four-table database at `file` and answers the bytes of a hot journal of it: taken while
// a transaction that drops its tables is open, so that it holds the file's first pages as they
// were (another database's journal left by a crash). Unsynced, so that its header counts the
// pages by the journal's size.
std::string PlantedJournal(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string journal;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
      sqlite3_exec(db,
                   "PRAGMA journal_mode = DELETE; PRAGMA synchronous = OFF; CREATE TABLE PLANTED1 (A); CREATE TABLE "
                   "PLANTED2 (A); CREATE TABLE PLANTED3 (A); CREATE TABLE PLANTED4 (A); BEGIN; DROP TABLE PLANTED1; "
                   "DROP TABLE PLANTED2; DROP TABLE PLANTED3; DROP TABLE PLANTED4",
                   nullptr, nullptr, nullptr) == SQLITE_OK)
    journal = ReadFileBytes(file.string() + "-journal");
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
  return journal;
}

TEST_F(VandrelE2E, ExistingNameInAnyFormIsRefusedAndLeftUntouched) {
  const fs::path file = dir / "file.mdb";
  { std::ofstream(file) << "not a database"; }
  fs::create_directory(dir / "folder.mdb");
  ASSERT_EQ(::mkfifo((dir / "fifo.mdb").c_str(), 0600), 0);
  fs::create_symlink(file, dir / "link.mdb");
  fs::create_symlink(dir / "nowhere.mdb", dir / "dangling.mdb");
  struct Case { std::string name; const char* reason; };
  const Case cases[] = {
      {file.string(), "The destination exists already: "},
      {(dir / "folder.mdb").string(), "The destination exists already: "},
      {(dir / "fifo.mdb").string(), "The destination exists already: "},
      {(dir / "link.mdb").string(), "The destination exists already: "},
      {(dir / "dangling.mdb").string(), "The destination exists already: "},
      {(dir / ".").string(), "The destination exists already: "},
      {(dir / "..").string(), "The destination exists already: "},
      {dir.string() + "/", "The destination names a folder, not a file (it ends in \"/\"): "},
      {(dir / "newdir").string() + "/", "The destination names a folder, not a file (it ends in \"/\"): "},
      {"", "No database file given: the connection's Database is empty or missing"},
      {(dir / ".mdb").string(), "The database file has no name, only the extension: "},
      {(dir / ".Mdb").string(), "The database file has no name, only the extension: "},
      {(dir / ".accdb").string(), "The database file has no name, only the extension: "},
      {(dir / ".sqlite").string(), "The database file has no name, only the extension: "},
      {(dir / ".MDB").string(), "The database file has no name, only the extension: "},
      {(dir / "..mdb").string(), "The database file has no name, only the extension: "},
      {(dir / " .mdb").string(), "The database file has no name, only the extension: "},
      {(dir / ". .mdb").string(), "The database file has no name, only the extension: "},
      {(dir / "missing" / "x.mdb").string(), "The destination folder does not exist: "},
      {(dir / "file.mdb" / "x.mdb").string(), "The destination folder does not exist: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "VANDREL.TXT");
    const std::string conn = c.name.empty() ? "-CONN=DriverID=MSAcc" : "-CONN=DriverID=MSAcc;Database=" + c.name;
    const RunResult r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", conn});
    EXPECT_EQ(r.status, 250) << r.log;  // -6
    const auto lines = Lines(r.log);
    ASSERT_EQ(lines.size(), 4u) << r.log;
    EXPECT_EQ(lines[0].rfind(c.reason, 0), 0u) << r.log;
    EXPECT_EQ(lines[1], "Access DB konnte nicht angelegt werden.");
    EXPECT_EQ(lines[2], "failed : -33");
  }
  // The controls: a name with dots and blanks around a real one is made.
  for (const char* made : {"a..mdb", " a.mdb", "a .mdb"}) {
    SCOPED_TRACE(made);
    const RunResult r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + (dir / made).string()});
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_TRUE(fs::is_regular_file(dir / made));
  }
  std::ifstream in(file);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "not a database");
  EXPECT_TRUE(fs::is_directory(dir / "folder.mdb"));
  EXPECT_TRUE(fs::is_empty(dir / "folder.mdb"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.mdb"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.mdb"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "nowhere.mdb")));
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_FALSE(fs::exists(dir / "newdir"));
  // Nothing else was left in the folder: no temporary file, no side file.
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    EXPECT_TRUE(n == "VANDREL.TXT" || n == "stdout.txt" || n.rfind("runtime-", 0) == 0 ||
                (n.size() > 4 && n.substr(n.size() - 4) == ".mdb" && n.front() != '.'))
        << "left behind: " << n;
  }
}

// A file the engine reads with a database, left at the new name (another database's WAL or
// journal), would be read into the new database at its first open: CREATE DB refuses it before its
// first statement and leaves it alone. The engine opens them by their exact names, so on this
// (case-sensitive) file system another spelling is no such file: the controls are made, show their
// own tables, and leave that file alone too.
TEST_F(VandrelE2E, EngineSideFilesAtTheNameAreRefused) {
  const fs::path db = dir / "side.mdb";
  const std::string wal = PlantedWal(dir / "planted.db");
  ASSERT_FALSE(wal.empty());
  const std::vector<std::string> args = {"-BUTTON=B_CREATE_DB", "-TYPE=CONFIG",
                                         "-CONN=DriverID=MSAcc;Database=" + db.string()};
  const struct {
    const char* side;
    bool refused;
  } cases[] = {{"-wal", true}, {"-journal", true}, {"-shm", true}, {"-WAL", false}, {"-Journal", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    const fs::path file = db.string() + c.side;
    { std::ofstream(file, std::ios::binary) << wal; }
    fs::remove(dir / "VANDREL.TXT");
    const RunResult r = Vandrel(args);
    EXPECT_EQ(ReadFileBytes(file), wal);
    if (c.refused) {
      EXPECT_EQ(r.status, 250) << r.log;
      const auto lines = Lines(r.log);
      ASSERT_EQ(lines.size(), 4u) << r.log;
      EXPECT_EQ(lines[0], "A file the database engine would read with the new database exists: " + file.string());
      EXPECT_EQ(lines[2], "failed : -33");
      EXPECT_FALSE(fs::exists(fs::symlink_status(db)));
    } else {
      ASSERT_EQ(r.status, 0) << r.log;
      dac::Connection c("DriverID=MSAcc;Database=" + db.string());
      c.Open();
      TTableName names;
      GetTableNamesOfConnection(c, "", names);
      EXPECT_EQ(names.IndexOf("PLANTED"), -1);
      EXPECT_GE(names.IndexOf("LORVIK_USER"), 0);
      c.Close();
      fs::remove(db);
    }
    fs::remove(file);
  }
}

TEST_F(VandrelE2E, CompactionLeavesTheUsersSideFilesAlone) {
  const fs::path db = dir / "side.mdb";
  { std::ofstream(dir / "side.CDB") << "mine"; }
  { std::ofstream(dir / "side.BDM") << "mine too"; }
  const RunResult r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=TEXT", "-CONN=DriverID=MSAcc;Database=" + db.string()});
  EXPECT_EQ(r.status, 0) << r.log;
  std::string a, b;
  std::getline(std::ifstream(dir / "side.CDB"), a);
  std::getline(std::ifstream(dir / "side.BDM"), b);
  EXPECT_EQ(a, "mine");
  EXPECT_EQ(b, "mine too");
  dac::Connection conn("DriverID=MSAcc;Database=" + db.string());
  conn.Open();
  EXPECT_EQ(conn.ExecSQLScalar("SELECT COUNT(*) FROM TXTAVAIL").AsInteger(), 28);
}

TEST_F(VandrelE2E, TwoRunsOnOneNameNeverDestroyEachOther) {
  const fs::path db = dir / "race.mdb";
  const std::string conn = "-CONN=DriverID=MSAcc;Database=" + db.string();
  // Both start before either has finished; the log of each goes to its own folder.
  auto command = [&](const std::string& tmp) {
    fs::create_directories(dir / tmp);
    return "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TMPDIR=" + Quote((dir / tmp).string()) + " " +
           Quote(VANDREL_BINARY) + " -BUTTON=B_CREATE_DB -TYPE=DATA " + Quote(conn) + " >/dev/null 2>&1";
  };
  const std::string both = "(" + command("one") + "; echo $? >" + Quote((dir / "one.rc").string()) + ") & (" +
                           command("two") + "; echo $? >" + Quote((dir / "two.rc").string()) + ") & wait";
  ASSERT_EQ(std::system(both.c_str()), 0);
  auto rc = [&](const char* f) {
    int v = -1;
    std::ifstream(dir / f) >> v;
    return v;
  };
  const int one = rc("one.rc"), two = rc("two.rc");
  EXPECT_TRUE((one == 0 && two == 250) || (one == 250 && two == 0)) << one << " " << two;
  dac::Connection c("DriverID=MSAcc;Database=" + db.string());
  c.Open();
  TTableName names;
  GetTableNamesOfConnection(c, "", names);
  EXPECT_EQ(names.Count(), 223);
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_NE(e.path().extension(), ".tmp") << "left behind: " << e.path();
}

// The run is killed at a fixed point of CREATE DB: once its hidden temporary database exists in
// the destination folder. It is stopped first, so that what it left is judged in the state it
// was killed in; a run that got as far as its final name before the stop is run again.
TEST_F(VandrelE2E, KilledRunLeavesNoDatabaseUnderTheName) {
  const fs::path db = dir / "killed.mdb";
  const std::string conn = "-CONN=DriverID=MSAcc;Database=" + db.string();
  auto temporary = [&] {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(".killed.", 0) == 0 && e.path().extension() == ".tmp") return e.path();
    }
    return fs::path();
  };

  bool killed_while_building = false;
  for (int attempt = 0; attempt < 5 && !killed_while_building; ++attempt) {
    std::error_code ec;
    fs::remove(db, ec);
    for (fs::path left = temporary(); !left.empty(); left = temporary()) fs::remove_all(left);  // of a run before
    const pid_t pid = Spawn({"-BUTTON=B_CREATE_DB", "-TYPE=DATA", conn}, dir);
    ASSERT_GT(pid, 0);
    int status = 0;
    fs::path tmp;
    // Polls for the temporary file until it appears or the run ends.
    while ((tmp = temporary()).empty() && ::waitpid(pid, &status, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (tmp.empty()) continue;  // the run ended before its file was seen: run again
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    killed_while_building = WIFSTOPPED(status) && fs::exists(tmp) && !fs::exists(fs::symlink_status(db));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
  }
  ASSERT_TRUE(killed_while_building) << "no run could be stopped while it built its database";
  EXPECT_FALSE(fs::exists(fs::symlink_status(db)));
  // A second run on the name is not hindered by what the killed one left.
  const RunResult r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + db.string()});
  EXPECT_EQ(r.status, 0) << r.log;
  // ... and removes the file the killed run left: no live run held its lock.
  EXPECT_EQ(temporary(), fs::path());
}

// A run on a name removes the build folders of earlier runs on that name whose lock is free
// (killed runs) with all in them, found by their names; a folder a live run holds, another user's
// folder at such a name, and every other name stay.
TEST_F(VandrelE2E, BuildFoldersOfKilledRunsGoThoseOfLiveRunsStay) {
  const fs::path dead = dir / ".held.mdb.0.tmp", live = dir / ".held.mdb.1.tmp", foreign = dir / ".held.mdb.2.tmp";
  for (const fs::path& f : {dead, live, foreign}) {
    fs::create_directory(f);
    fs::permissions(f, fs::perms::owner_all);
    std::ofstream(f / "new.mdb") << "x";
    std::ofstream(f / "new.mdb-journal") << "x";
  }
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  }
  const std::string others[] = {".other.mdb.0.tmp", ".held.mdb.00112233445566ff.tmp", "held.mdb.bak"};
  for (const std::string& n : others) std::ofstream(dir / n) << "x";
  const int lock = ::open(live.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  const fs::path db = dir / "held.mdb";
  const RunResult r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + db.string()});
  ::close(lock);
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(RawScalar(db.string(), "SELECT COUNT(*) FROM CACHE_RAWDATA"), "0");
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live / "new.mdb-journal"));
  if (root) {
    EXPECT_TRUE(fs::exists(foreign / "new.mdb-journal"));
  }
  for (const std::string& n : others) EXPECT_TRUE(fs::exists(dir / n)) << n;
}

// A name is created up to the length whose journal name still fits the folder's limit of 255
// bytes; the hidden name of the build is cut to fit, never the user's name. A longer one is
// refused with the reason.
TEST_F(VandrelE2E, LongNamesUpToTheJournalLimitAreCreated) {
  std::string umlauts;
  for (int i = 0; i < 121; ++i) umlauts += "\xC3\xA4";
  struct Case { std::string name; int status; };
  const Case cases[] = {
      {std::string(222, 'n') + ".mdb", 0},  // 226 bytes
      {std::string(243, 'n') + ".mdb", 0},  // 247: its journal has 255
      {umlauts + ".mdb", 0},                // 246 bytes; the hidden name is cut between characters
      {std::string(244, 'n') + ".mdb", 250},
      {std::string(251, 'n') + ".mdb", 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    fs::remove(dir / "VANDREL.TXT");
    const std::string db = (dir / c.name).string();
    const RunResult r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + db});
    EXPECT_EQ(r.status, c.status) << r.log;
    if (c.status == 0) {
      EXPECT_EQ(RawScalar(db, "SELECT COUNT(*) FROM CACHE_RAWDATA"), "0");
    } else {
      EXPECT_EQ(Lines(r.log).at(0), "The destination name is too long (its journal must fit 255 bytes): " + db);
      EXPECT_EQ(Lines(r.log).at(2), "failed : -33");
    }
  }
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_NE(e.path().extension(), ".tmp") << "left behind: " << e.path();
}

// A stop signal during CREATE DB ends the run with one of two outcomes, and the log says which:
// before the database took its name, the hidden file and its journal go, the run ends with -6 and
// "failed : stopped by <signal>"; after it, the complete database stays and the run ends as a
// success ("successfully", 0). Either way the command line follows and nothing else is left in the
// folder. The signals come at points the test sees happen, never after a delay: at once (held from
// the start), once the hidden file exists, once it holds some tables, once the publication syncs
// it (opened for reading), once the database has its name.
TEST_F(VandrelE2E, StopSignalsLeaveNothingBehind) {
  const fs::path db = dir / "stopped.mdb", log = dir / "log" / "VANDREL.TXT";
  fs::create_directories(dir / "log");
  const auto hidden_file = [&]() -> fs::path {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.path().filename().string().rfind(".stopped.", 0) == 0) return e.path() / "new.mdb";
    return {};
  };
  const auto hidden = [&] { return !hidden_file().empty(); };
  // The descriptors of the process that name the hidden file, read-only ones alone if asked.
  const auto holds_hidden = [&](pid_t pid, bool read_only) {
    std::error_code ec;
    const fs::path file = fs::canonical(hidden_file(), ec);  // as the descriptor links name it
    if (ec) return false;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& e : fs::directory_iterator(fds, ec)) {
      if (fs::read_symlink(e.path(), ec) != file) continue;
      if (!read_only) return true;
      std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + e.path().filename().string());
      std::string key, flags;
      while (info >> key >> flags)
        if (key == "flags:" && (std::stoul(flags, nullptr, 8) & O_ACCMODE) == O_RDONLY) return true;
    }
    return false;
  };
  const auto spawn = [&](const std::string& kind) {
    // Held from the start, as a stop that comes while the system still loads the program waits
    // for it (one before any of its code runs would end it unseen, with nothing begun).
    const pid_t pid = SpawnProgram(VANDREL_BINARY, {"-BUTTON=B_CREATE_DB", "-TYPE=" + kind, "-CONN=DriverID=MSAcc;Database=" + db.string()},
                                   SpawnEnvironment(dir / "log"), -1, true);
    EXPECT_GT(pid, 0);
    return pid;
  };
  const auto clean = [&] {
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "log") fs::remove_all(e.path());
    fs::remove(log);
  };

  int stopped_while_building = 0, finished = 0, signalled_at_their_point = 0;
  const auto check = [&](int sig, int wait_status) {
    // A stop while the program starts is handled too: the signal's own status is no outcome.
    ASSERT_FALSE(WIFSIGNALED(wait_status)) << "ended by signal " << WTERMSIG(wait_status);
    const auto lines = Lines(ReadFileBytes(log));
    ASSERT_TRUE(WIFEXITED(wait_status)) << wait_status;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back().rfind(std::string(VANDREL_BINARY) + " -BUTTON=B_CREATE_DB", 0), 0u) << lines.back();
    if (fs::exists(db)) {
      ++finished;
      EXPECT_EQ(WEXITSTATUS(wait_status), 0);
      EXPECT_EQ(lines[lines.size() - 2], "successfully");
      EXPECT_EQ(RawScalar(db.string(), "PRAGMA integrity_check"), "ok");
    } else {
      ++stopped_while_building;
      EXPECT_EQ(WEXITSTATUS(wait_status), 250);
      const char* name = sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGHUP";
      EXPECT_EQ(lines[lines.size() - 2], std::string("failed : stopped by ") + name);
      EXPECT_EQ(std::count(lines.begin(), lines.end(), "successfully"), 0);
    }
    EXPECT_FALSE(hidden());
    std::error_code ec;
    fs::remove(db, ec);
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string n = e.path().filename().string();
      EXPECT_TRUE(n == "log") << "left behind: " << n;
    }
  };
  struct Point {
    const char* name;
    const char* kind;
    std::function<bool(pid_t)> reached;
    bool named;  // the database has its name at this point: the run must end as a success
  };
  const Point points[] = {
      {"at once", "DATA", [](pid_t) { return true; }, false},
      {"hidden file made", "DATA", [&](pid_t) { return hidden(); }, false},
      {"some tables made", "DATA",
       [&](pid_t) {
         std::error_code ec;
         const fs::path file = hidden_file();
         return !file.empty() && fs::file_size(file, ec) >= 64 * 1024 && !ec;
       },
       false},
      {"publication syncs the hidden file", "CACHE", [&](pid_t pid) { return holds_hidden(pid, true); }, false},
      {"database named", "CACHE", [&](pid_t) { return fs::exists(db); }, true},
  };
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  for (const Point& point : points) {
    for (const int sig : signals) {
      SCOPED_TRACE(std::string(point.name) + ", signal " + std::to_string(sig));
      clean();
      const pid_t pid = spawn(point.kind);
      // Waits for the point or the end of the run; the limit only keeps a hanging run from
      // hanging the test, it judges no speed.
      int status = 0;
      pid_t ended = 0;
      const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
      while (!point.reached(pid) && (ended = ::waitpid(pid, &status, WNOHANG)) == 0 &&
             std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
      if (ended == 0) {
        ::kill(pid, sig);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ++signalled_at_their_point;
      }
      // Once named, the database stays whatever comes (check() then wants the success).
      if (point.named) {
        EXPECT_TRUE(fs::exists(db)) << "a named database was given up";
      }
      check(sig, status);
    }
  }
  EXPECT_GT(stopped_while_building, 0) << "no run was stopped while it built";
  RecordProperty("stopped_while_building", stopped_while_building);
  RecordProperty("finished", finished);
  RecordProperty("signalled_at_their_point", signalled_at_their_point);
}

// A stop signal the caller ignored (nohup, a background job of a script) stays ignored: the run
// it reaches goes on to its database, in vandrel and in the window program alike (the ignore
// survives the hand-over); a stop signal not ignored still ends the run with -6.
TEST_F(VandrelE2E, IgnoredStopSignalsStayIgnored) {
  const fs::path db = dir / "shielded.mdb", log = dir / "log" / "VANDREL.TXT";
  fs::create_directories(dir / "log");
  const std::string window = (fs::path(VANDREL_BINARY).parent_path() / "vandrel-window").string();
  const auto building = [&] {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.path().filename().string().rfind(".shielded.", 0) == 0 &&
          fs::file_size(e.path() / "new.mdb", ec) >= 64 * 1024 && !ec)
        return true;
    return false;
  };
  struct Case {
    std::string program;
    int ignored;  // 0: none
    int sent;
    const char* stopped_by;  // nullptr: the run goes on
  };
  const Case cases[] = {
      {VANDREL_BINARY, SIGHUP, SIGHUP, nullptr},
      {VANDREL_BINARY, SIGINT, SIGINT, nullptr},
      {VANDREL_BINARY, SIGTERM, SIGTERM, nullptr},
      {window, SIGHUP, SIGHUP, nullptr},
      {VANDREL_BINARY, SIGHUP, SIGTERM, "SIGTERM"},
      {VANDREL_BINARY, 0, SIGHUP, "SIGHUP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " ignoring " + std::to_string(c.ignored) + ", sent " + std::to_string(c.sent));
    fs::remove(db);
    fs::remove(log);
    std::vector<std::string> env = SpawnEnvironment(dir / "log");
    env.push_back("QT_QPA_PLATFORM=offscreen");
    const std::vector<std::string> args = {"-BUTTON=B_CREATE_DB", "-TYPE=DATA", "-CONN=DriverID=MSAcc;Database=" + db.string()};
    // Ignored here, so ignored in the started program, as nohup and a script's background job do.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    if (c.ignored) ::sigaction(c.ignored, &ignore, &previous);
    const pid_t pid = SpawnProgram(c.program, args, env, -1, true);
    if (c.ignored) ::sigaction(c.ignored, &previous, nullptr);
    ASSERT_GT(pid, 0);
    // The limit only keeps a hanging run from hanging the test, it judges no speed.
    int status = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!building() && ::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < limit)
      std::this_thread::yield();
    ASSERT_TRUE(building()) << "the run never built its tables";
    ::kill(pid, c.sent);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    const std::vector<std::string> lines = Lines(ReadFileBytes(log));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), c.program + " " + args[0] + " " + args[1] + " " + args[2]);
    if (c.stopped_by) {
      EXPECT_EQ(WEXITSTATUS(status), 250);  // -6
      EXPECT_EQ(lines[lines.size() - 2], std::string("failed : stopped by ") + c.stopped_by);
      EXPECT_FALSE(fs::exists(db));
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(lines[lines.size() - 2], "successfully");
      EXPECT_EQ(RawScalar(db.string(), "PRAGMA integrity_check"), "ok");
    }
    fs::remove(db);
    EXPECT_EQ(Names(dir), (std::set<std::string>{"log"})) << "a hidden file was left";
  }
}

// One failure, one log: the window program writes the operating system's error texts as vandrel
// does, in the C locale's words, under a Turkish locale of UTF-8 and one of an 8-bit character set.
TEST_F(VandrelE2E, ErrorTextsAreTheSameWithAndWithoutAWindowUnderEveryLocale) {
  const fs::path program = dir / "bin" / "vandrel";  // one name for both, as the log names the program
  fs::create_directories(program.parent_path());
  const std::vector<std::string> args = {"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=/proc/x.mdb"};
  for (const char* locale : {"tr_TR.UTF-8", "tr_TR.ISO-8859-9"}) {
    SCOPED_TRACE(locale);
    if (const locale_t l = ::newlocale(LC_ALL_MASK, locale, static_cast<locale_t>(nullptr)); l) {
      ::freelocale(l);
    } else {
      ADD_FAILURE() << locale << " is not installed (scripts/setup generates it)";
      continue;
    }
    extraEnv = std::string("LC_ALL=") + locale + " LANG=" + locale + " QT_QPA_PLATFORM=offscreen";
    std::string logs[2];
    for (int window = 0; window < 2; ++window) {
      fs::remove(program);
      fs::create_symlink(window ? fs::path(VANDREL_BINARY).parent_path() / "vandrel-window" : fs::path(VANDREL_BINARY),
                         program);
      binary = program.string();
      fs::remove(dir / "VANDREL.TXT");
      const RunResult r = Vandrel(args);
      EXPECT_EQ(r.status, 250) << r.log;  // -6
      logs[window] = r.log;
    }
    EXPECT_EQ(logs[1], logs[0]);
    // The folder refuses a new build folder, for the C locale's reason; no byte of another
    // character set had to be escaped.
    const std::string reason = "Cannot create a folder in /proc: ";
    const size_t at = logs[0].find(reason);
    ASSERT_NE(at, std::string::npos) << logs[0];
    const std::string text = logs[0].substr(at + reason.size(), logs[0].find('\n', at) - at - reason.size());
    EXPECT_TRUE(text == CLocaleErrnoText(ENOENT) || text == CLocaleErrnoText(EACCES)) << text;
    EXPECT_EQ(logs[1].find("\\x"), std::string::npos) << logs[1];
  }
  extraEnv.clear();
}

TEST_F(VandrelE2E, CommandLineCases) {
  struct Case { std::vector<std::string> args; int status; const char* first; };
  const Case cases[] = {
      {{"-BUTTON=B_CREATE_DB", "-CONN=DriverID=MSAcc;Database=x.mdb"}, 252, "Select DB-Type"},
      {{"-BUTTON=B_CREATE_DB", "-TYPE=NOKIND", "-CONN=DriverID=MSAcc;Database=x.mdb"}, 252, "Select DB-Type"},
      {{"-BUTTON=B_CREATE_DB", "-TYPE=DATA"}, 251, "Choose Connection"},
      {{"/button=B_CREATE_UPDATE_SCRIPT", "/type=data", "/conn=DriverID=MSAcc;Database=x.mdb"}, 249,
       "not available for access"},
      {{"-BUTTON=B_CREATE_UNICODE_SCRIPT", "-TYPE=CONFIG", "-CONN=DriverID=MSSQL;Server=s"}, 247,
       "parameter error: B_CREATE_UNICODE_SCRIPT is not available for TYPE CONFIG"},
      {{"-BUTTON=PB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + (dir / "pb.mdb").string()}, 247,
       "parameter error: BUTTON \"PB\" names no button"},
      {{"-button=b_create_db", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + (dir / "lower.mdb").string()}, 0,
       "Access DB erfolgreich angelegt."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    fs::remove(dir / "VANDREL.TXT");
    const RunResult r = Vandrel(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    const auto lines = Lines(r.log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.first);
  }
}

// A person at a terminal who asks for help, a version or nothing gets the run's result on stderr
// too, with what was read and what was not; the exit code and the log stay as for any run.
TEST_F(VandrelE2E, TerminalRunsSayWhatWasReadOnStderr) {
  const std::string kinds = "one of TEXT, CONFIG, DATA, MONITORING, CACHE";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{}, "vandrel: Select DB-Type (no TYPE given; " + kinds + ") (exit code -4)\n"},
      {{"--help"}, "vandrel: Select DB-Type (no TYPE given; " + kinds + "; not read: --help) (exit code -4)\n"},
      {{"-h"}, "vandrel: Select DB-Type (no TYPE given; " + kinds + "; not read: -h) (exit code -4)\n"},
      {{"--version"}, "vandrel: Select DB-Type (no TYPE given; " + kinds + "; not read: --version) (exit code -4)\n"},
      {{"-TYPE=FOO", "-X=1"},
       "vandrel: Select DB-Type (TYPE \"FOO\" is none of TEXT, CONFIG, DATA, MONITORING, CACHE; not read: -X=1) (exit code "
       "-4)\n"},
      {{"-TYPE=DATA", "--conn=DriverID=MSSQL;Pwd=geheim"},
       "vandrel: Choose Connection (no CONN given; not read: --conn=DriverID=MSSQL;Pwd=XXXXXX) (exit code -5)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    fs::remove(dir / "VANDREL.TXT");
    const RunResult r = Vandrel(c.args);
    EXPECT_EQ(r.status, c.err.find("-5)") != std::string::npos ? 251 : 252);
    EXPECT_EQ(Output(), c.err);
    const auto lines = Lines(r.log);
    ASSERT_EQ(lines.size(), 2u) << r.log;
    EXPECT_EQ(lines[0], c.err.find("-5)") != std::string::npos ? "Choose Connection" : "Select DB-Type");
  }
}

// A mistyped connection option is shown on stderr and in the log as not read: no secret of it
// stands there in the clear, whichever spelling of a secret key it holds. The control: "Pwd=".
TEST_F(VandrelE2E, AMistypedConnectionShowsNoSecret) {
  const char* const options[] = {
      "--conn=DriverID=MSSQL;Pwd=geheim",  // control
      "--conn=DriverID=MSSQL;QEncrypted Password Base64=geheim",
      "--conn=DriverID=MSSQL;{Pwd}=geheim",
      "--conn=DriverID=MSSQL;\"Password\"=geheim",
  };
  for (const char* option : options) {
    SCOPED_TRACE(option);
    fs::remove(dir / "VANDREL.TXT");
    const RunResult r = Vandrel({"-TYPE=DATA", option});
    EXPECT_EQ(r.status, 251);
    EXPECT_NE(Output().find("not read: --conn=DriverID=MSSQL;"), std::string::npos) << Output();
    EXPECT_EQ(Output().find("geheim"), std::string::npos) << Output();
    EXPECT_EQ(r.log.find("geheim"), std::string::npos) << r.log;
  }
}

// An option's value that carries a connection (a caller's quoted "-TYPE=... -CONN=..." read as
// one argument) is named on stderr and in the log with no secret of it in the clear: TYPE, BUTTON
// and EXEC alike. The control: the same text as an option not read.
TEST_F(VandrelE2E, AnOptionsValueNamedShowsNoSecret) {
  const fs::path db = dir / "server.sqlite", script = dir / "u.sql";
  const std::string conn = "-CONN=DriverID=MSAcc;Database=" + (dir / "x.mdb").string();
  struct Case {
    std::vector<std::string> args;
    const char* named;  // the value's start, as stderr or the log name it
  };
  const Case cases[] = {
      {{"-TYPE=DATA", "--conn=DriverID=MSSQL;Pwd=geheim"}, "not read: --conn=DriverID=MSSQL;Pwd="},  // control
      {{"-TYPE=DATA -CONN=DriverID=MSSQL;Pwd=geheim"}, "TYPE \"DATA -CONN=DriverID=MSSQL;Pwd="},
      {{"-TYPE=DATA", conn, "-BUTTON=B_CREATE_DB -Pwd=geheim"}, "BUTTON \"B_CREATE_DB -Pwd="},
      {{"-BUTTON=B_CREATE_UPDATE_SCRIPT", "-TYPE=CACHE", StandInServer("", db), "-SCRIPTFILENAME=" + script.string(),
        "-EXEC=2 -Pwd=geheim"},
       "EXEC=2 -Pwd="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    fs::remove(dir / "VANDREL.TXT");
    fs::remove(db);
    ASSERT_EQ(ServerHoldingATable(db, "CREATE TABLE CACHE_RAWDATA (CA_KEY VARCHAR(100) NOT NULL)"), "");
    const RunResult r = Vandrel(c.args);
    EXPECT_NE((Output() + r.log).find(c.named), std::string::npos) << Output() << r.log;
    EXPECT_EQ(Output().find("geheim"), std::string::npos) << Output();
    EXPECT_EQ(r.log.find("geheim"), std::string::npos) << r.log;
  }
}

// A display that cannot be opened (a stale DISPLAY) leads to the run without a window, as if there
// were none; a display with no window program beside vandrel ends with -12 and the reason.
TEST_F(VandrelE2E, DisplayThatCannotBeOpenedOrAMissingWindowProgram) {
  ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X99")) << "a display :99 runs here";
  extraEnv = "DISPLAY=:99";
  RunResult r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + (dir / "c.mdb").string()});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(Output(), "vandrel: no display can be opened at DISPLAY=:99: running without a window\n");
  EXPECT_EQ(RawScalar((dir / "c.mdb").string(), "SELECT COUNT(*) FROM CACHE_RAWDATA"), "0");

  // A Wayland socket that accepts where the toolkit has a plugin for it (one in QT_PLUGIN_PATH
  // stands for it: only its presence is asked), and vandrel alone in its folder.
  const SocketFolder sockets;
  ASSERT_FALSE(sockets.Path().empty()) << CLocaleErrnoText(errno);
  const fs::path socket_path = sockets.Path() / "wayland-test", alone = dir / "bin" / "vandrel";
  os::UniqueFd listener = ListeningSocket(socket_path);
  ASSERT_TRUE(listener) << CLocaleErrnoText(errno);
  fs::create_directories(alone.parent_path());
  fs::copy_file(VANDREL_BINARY, alone);
  binary = alone.string();
  fs::create_directories(dir / "plugins" / "platforms");
  std::ofstream(dir / "plugins" / "platforms" / "libqwayland-generic.so").flush();
  extraEnv = "WAYLAND_DISPLAY=" + socket_path.string() + " QT_PLUGIN_PATH=" + (dir / "plugins").string();
  fs::remove(dir / "VANDREL.TXT");
  r = Vandrel({"-TYPE=CACHE"});
  listener.Reset();
  EXPECT_EQ(r.status, 244) << r.log;  // -12
  const std::string line =
      "failed : cannot start the window program " + (alone.parent_path() / "vandrel-window").string() +
      ": " + CLocaleErrnoText(ENOENT);
  EXPECT_EQ(Output(), "vandrel: " + line + "\n");
  EXPECT_EQ(Lines(r.log), (std::vector<std::string>{line, alone.string() + " -TYPE=CACHE"}));
  extraEnv.clear();
}

// An X server that accepts the socket but refuses the client (no cookie, as with a DISPLAY
// inherited through sudo, su or cron) counts as no display: vandrel runs without a window, and
// vandrel-window started by hand says so and ends with -12 instead of aborting.
TEST_F(VandrelE2E, DisplayThatRefusesTheClientCountsAsNone) {
  if (XvfbProgram().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it): no X server to refuse a client";
  int display = 0;
  const pid_t server = StartRefusingXServer(display);
  ASSERT_GT(server, 0) << "no X server could be started";
  const std::shared_ptr<void> server_ends(nullptr, [server](void*) {
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
  });
  const std::string named = "DISPLAY=:" + std::to_string(display);
  // The same whether the environment alone names the display or QT_QPA_PLATFORM names the X
  // plugin (on which the window system would abort).
  for (const std::string platform : {"", "QT_QPA_PLATFORM=xcb"}) {
    SCOPED_TRACE(platform);
    const std::string shown = (platform.empty() ? "" : platform + ", ") + named;
    extraEnv = platform + " " + named + " XAUTHORITY=/nonexistent";
    const std::string db = (dir / "c.mdb").string();
    fs::remove(db);
    fs::remove(dir / "VANDREL.TXT");
    binary = VANDREL_BINARY;
    RunResult r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + db});
    EXPECT_EQ(r.status, 0) << r.log << Output();
    EXPECT_EQ(Output(), "vandrel: no display can be opened at " + shown + ": running without a window\n");
    EXPECT_EQ(RawScalar(db, "SELECT COUNT(*) FROM CACHE_RAWDATA"), "0");

    fs::remove(dir / "VANDREL.TXT");
    binary = (fs::path(VANDREL_BINARY).parent_path() / "vandrel-window").string();
    const std::vector<std::string> args = {"-BUTTON=B_CREATE_DB", "-TYPE=CACHE",
                                           "-CONN=DriverID=MSAcc;Database=" + (dir / "w.mdb").string()};
    r = Vandrel(args);
    EXPECT_EQ(r.status, 244) << r.log << Output();  // -12
    const std::string line = "failed : no display can be opened at " + shown;
    EXPECT_EQ(Output(), "vandrel-window: " + line + "\n");
    ASSERT_EQ(Lines(r.log).size(), 2u) << r.log;
    EXPECT_EQ(Lines(r.log)[0], line);
    EXPECT_FALSE(fs::exists(dir / "w.mdb"));
  }
  extraEnv.clear();
}

// A window system named without a display to open, or one that cannot start at all, never ends
// the run in an abort: vandrel runs without a window where it can tell, and the window program
// ends a failed start with -12, its reason in the log.
TEST_F(VandrelE2E, WindowSystemThatCannotStartNeverAborts) {
  const std::string db = (dir / "c.mdb").string();
  const std::vector<std::string> args = {"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + db};
  const std::string window = (fs::path(VANDREL_BINARY).parent_path() / "vandrel-window").string();
  // The Wayland display: a socket that accepts, in the runtime folder the cases name.
  const SocketFolder sockets;
  ASSERT_FALSE(sockets.Path().empty()) << CLocaleErrnoText(errno);
  const std::string runtime = sockets.Path().string();
  const os::UniqueFd wayland = ListeningSocket(sockets.Path() / "wayland-9");
  ASSERT_TRUE(wayland) << CLocaleErrnoText(errno);
  struct Case {
    std::string env, program;
    int status;
    std::string line;  // the result line's start (the toolkit's own words follow a failed start)
  };
  const Case cases[] = {
      {"QT_QPA_PLATFORM=xcb", VANDREL_BINARY, 0, "successfully"},
      {"QT_QPA_PLATFORM=xcb", window, 244, "failed : no display can be opened at QT_QPA_PLATFORM=xcb"},
      {"QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR=" + runtime, window, 244,
       "failed : no display can be opened at QT_QPA_PLATFORM=wayland"},
      {"QT_QPA_PLATFORM=nosuchplugin", VANDREL_BINARY, 244,
       "failed : the window system cannot start at QT_QPA_PLATFORM=nosuchplugin: "},
      {"QT_QPA_PLATFORM=nosuchplugin", window, 244,
       "failed : the window system cannot start at QT_QPA_PLATFORM=nosuchplugin: "},
      // The toolkit reads the name in any case.
      {"QT_QPA_PLATFORM=XCB", VANDREL_BINARY, 0, "successfully"},
      {"QT_QPA_PLATFORM=XCB", window, 244, "failed : no display can be opened at QT_QPA_PLATFORM=XCB"},
      // A plugin that starts without a screen and fails at the first window.
      {"QT_QPA_PLATFORM=linuxfb", VANDREL_BINARY, 244, "failed : the window system cannot start at QT_QPA_PLATFORM=linuxfb: "},
      {"QT_QPA_PLATFORM=linuxfb", window, 244, "failed : the window system cannot start at QT_QPA_PLATFORM=linuxfb: "},
      // A Wayland display that answers, but no plugin of the toolkit for it: no display.
      {"WAYLAND_DISPLAY=wayland-9 XDG_RUNTIME_DIR=" + runtime, VANDREL_BINARY, 0, "successfully"},
      {"WAYLAND_DISPLAY=wayland-9 XDG_RUNTIME_DIR=" + runtime, window, 244,
       "failed : no display can be opened at WAYLAND_DISPLAY=wayland-9 (no window-system plugin for Wayland)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env + " " + c.program);
    if (c.env == "QT_QPA_PLATFORM=linuxfb" && fs::exists("/dev/fb0")) continue;  // a frame buffer shows the window
    fs::remove(db);
    fs::remove(dir / "VANDREL.TXT");
    extraEnv = c.env;
    binary = c.program;
    const RunResult r = Vandrel(args);
    EXPECT_EQ(r.status, c.status) << r.log << Output();
    // The result line, then the command line.
    const std::vector<std::string> lines = Lines(r.log);
    ASSERT_GE(lines.size(), 2u) << r.log;
    EXPECT_EQ(lines[lines.size() - 2].substr(0, c.line.size()), c.line);
    EXPECT_EQ(lines.back(), c.program + " " + args[0] + " " + args[1] + " " + args[2]);
    EXPECT_EQ(fs::exists(db), c.status == 0);
  }
  extraEnv.clear();
}

// A stop while the X display is asked (a server that takes the connection but never answers)
// ends the checking child with the run: nothing of the run is left alive.
TEST_F(VandrelE2E, StopDuringTheDisplayCheckEndsTheCheckingChild) {
  if (::access("/usr/lib/x86_64-linux-gnu/libxcb.so.1", R_OK) != 0 && ::access("/usr/lib/libxcb.so.1", R_OK) != 0)
    GTEST_SKIP() << "libxcb is not installed: no X client asks";
  // The server: a socket in the abstract name space that X clients try first.
  os::UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_TRUE(listener);
  int display = 0;
  for (int n = 600; n < 700 && display == 0; ++n) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    if (fs::exists(path)) continue;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), size) == 0) display = n;
  }
  ASSERT_GT(display, 0);
  ASSERT_EQ(::listen(listener.Get(), 8), 0);
  // Orphans of the run come to this process, which so sees how they ended.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::shared_ptr<void> reaper_ends(nullptr, [](void*) { ::prctl(PR_SET_CHILD_SUBREAPER, 0); });
  std::vector<std::string> env = SpawnEnvironment(dir);
  env.push_back("DISPLAY=:" + std::to_string(display));
  env.push_back("XAUTHORITY=/nonexistent");
  const pid_t pid = SpawnProgram(VANDREL_BINARY, {"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + (dir / "c.mdb").string()},
                                 env, -1, false);
  ASSERT_GT(pid, 0);
  // The probe of the socket, then the client's connection: the child now waits for an answer.
  std::vector<os::UniqueFd> connections;
  int status = 0;
  while (connections.size() < 2 && ::waitpid(pid, &status, WNOHANG) == 0) {
    pollfd p{listener.Get(), POLLIN, 0};
    if (::poll(&p, 1, 50) == 1) connections.emplace_back(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
  }
  ASSERT_EQ(connections.size(), 2u) << "the run ended before it asked the display";
  ::kill(pid, SIGTERM);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 250) << status;  // -6: stopped before the action
  // The checking child, handed to this process when the run ended.
  int orphans = 0;
  for (int orphan_status = 0; ::waitpid(-1, &orphan_status, 0) > 0; ++orphans)
    EXPECT_TRUE(WIFSIGNALED(orphan_status) && WTERMSIG(orphan_status) == SIGKILL)
        << "the checking child outlived the run: " << orphan_status;
  EXPECT_EQ(orphans, 1);
}

// A stop signal that is already there when the program starts (held by the parent, as when it
// comes during the load) ends the run as a stop before its action: the button's failure code,
// the result line and the command line in the log, nothing on disk; never the signal's status,
// however late the program's stop thread gets its turn on a busy machine. One sent later stops
// the run wherever it is, or finds the database finished: either nothing and "stopped", or the
// finished database and "successfully", never a file beside a stop.
TEST_F(VandrelE2E, StopSignalAtStartEndsWithItsLogLine) {
  const fs::path db = dir / "early.mdb", log = dir / "log" / "VANDREL.TXT";
  fs::create_directories(dir / "log");
  const fs::path window = fs::path(VANDREL_BINARY).parent_path() / "vandrel-window";
  struct Case {
    fs::path program;
    int sig;
    const char* name;
    int delay_ms;  // after the start; 0: held from before it
  };
  const Case cases[] = {{VANDREL_BINARY, SIGTERM, "SIGTERM", 0}, {VANDREL_BINARY, SIGINT, "SIGINT", 0},
                        {VANDREL_BINARY, SIGHUP, "SIGHUP", 0},   {window, SIGTERM, "SIGTERM", 0},
                        {VANDREL_BINARY, SIGTERM, "SIGTERM", 30}, {VANDREL_BINARY, SIGTERM, "SIGTERM", 90},
                        {VANDREL_BINARY, SIGINT, "SIGINT", 150},  {window, SIGTERM, "SIGTERM", 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.filename().string() + " " + c.name + " after " + std::to_string(c.delay_ms) + " ms");
    fs::remove(db);
    fs::remove(log);
    std::vector<std::string> env = SpawnEnvironment(dir / "log");
    env.push_back("QT_QPA_PLATFORM=offscreen");
    const std::vector<std::string> args = {"-BUTTON=B_CREATE_DB", "-TYPE=CACHE",
                                           "-CONN=DriverID=MSAcc;Database=" + db.string()};
    const pid_t pid = SpawnProgram(c.program.string(), args, env, -1, true);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(c.delay_ms));
    ::kill(pid, c.sig);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    const std::string command = c.program.string() + " " + args[0] + " " + args[1] + " " + args[2];
    const std::vector<std::string> lines = Lines(ReadFileBytes(log));
    if (c.delay_ms == 0) {
      EXPECT_EQ(WEXITSTATUS(status), 250);  // -6
      EXPECT_EQ(lines, (std::vector<std::string>{std::string("failed : stopped by ") + c.name, command}));
      EXPECT_EQ(Names(dir), (std::set<std::string>{"log"}));
      continue;
    }
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), command);
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(lines[lines.size() - 2], "successfully");
      EXPECT_EQ(RawScalar(db.string(), "PRAGMA integrity_check"), "ok");
      EXPECT_EQ(Names(dir), (std::set<std::string>{"log", "early.mdb"}));
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 250);
      EXPECT_EQ(lines[lines.size() - 2], std::string("failed : stopped by ") + c.name);
      EXPECT_EQ(Names(dir), (std::set<std::string>{"log"}));
    }
  }
}

// With the log unwritable every line goes to stderr; a stderr whose reader went away (a closed
// pipe) ends nothing: the run finishes with its result and code and leaves no hidden file.
TEST_F(VandrelE2E, ClosedStderrPipeEndsNothing) {
  const fs::path log = dir / "log" / "VANDREL.TXT";
  fs::create_directories(dir / "log");
  std::ofstream(log) << "planted\n";
  ASSERT_EQ(::chmod(log.c_str(), 0666), 0);
  struct Case {
    std::string name;
    int status;
  };
  std::ofstream(dir / "taken.mdb") << "not a database";
  const Case cases[] = {{"new.mdb", 0}, {"taken.mdb", 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[0]);
    const pid_t pid = SpawnProgram(
        VANDREL_BINARY, {"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + (dir / c.name).string()},
        SpawnEnvironment(dir / "log"), fds[1], false);
    ::close(fds[1]);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), c.status);
  }
  EXPECT_EQ(RawScalar((dir / "new.mdb").string(), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(ReadFileBytes(dir / "taken.mdb"), "not a database");
  EXPECT_EQ(ReadFileBytes(log), "planted\n");
  EXPECT_EQ(Names(dir), (std::set<std::string>{"log", "new.mdb", "taken.mdb"}));
}

// With every exception logged (-DH=1) and the log unwritable, the failed log write is reported
// once, not before every line that goes to stderr instead.
TEST_F(VandrelE2E, UnwritableLogIsReportedOnceWithEveryExceptionLogged) {
  std::ofstream(dir / "VANDREL.TXT") << "planted\n";
  ASSERT_EQ(::chmod((dir / "VANDREL.TXT").c_str(), 0666), 0);
  const RunResult r =
      Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + (dir / "c.mdb").string(), "-DH=1"});
  EXPECT_EQ(r.status, 0);
  const auto lines = Lines(Output());
  const std::string unlogged = "vandrel: cannot write the log " + (dir / "VANDREL.TXT").string() +
                               " (is writable by other users): ";
  EXPECT_GT(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(unlogged, 0) == 0; }),
            3);
  EXPECT_NE(std::find(lines.begin(), lines.end(), unlogged + "successfully"), lines.end()) << Output();
  EXPECT_LE(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("LogWriteError") != std::string::npos; }),
            1)
      << Output();
}

// Without a display vandrel runs the form itself; the window program, drawn offscreen, must
// come to the same results and log.
TEST_F(VandrelE2E, WindowProgramOffscreenEndsAsTheHeadlessRun) {
  const std::vector<std::vector<std::string>> runs = {
      {"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + (dir / "c.mdb").string()},
      {"-BUTTON=B_CREATE_DB", "-CONN=DriverID=MSAcc;Database=x.mdb"},
      {"-BUTTON=PB", "-TYPE=TEXT", "-CONN=DriverID=MSAcc;Database=x.mdb"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args[1]);
    std::vector<RunResult> results;
    for (const bool window : {false, true}) {
      fs::remove(dir / "VANDREL.TXT");
      if (args == runs[0]) fs::remove(dir / "c.mdb");
      binary = window ? (fs::path(VANDREL_BINARY).parent_path() / "vandrel-window").string() : VANDREL_BINARY;
      extraEnv = window ? "QT_QPA_PLATFORM=offscreen" : "";
      results.push_back(Vandrel(args));
    }
    EXPECT_EQ(results[0].status, results[1].status);
    auto headless = Lines(results[0].log), windowed = Lines(results[1].log);
    ASSERT_FALSE(headless.empty());
    ASSERT_EQ(headless.size(), windowed.size());
    // The last line is the command line, program name first.
    headless.pop_back(), windowed.pop_back();
    EXPECT_EQ(headless, windowed);
  }
  // The window program's database of the first run.
  EXPECT_EQ(RawScalar((dir / "c.mdb").string(), "SELECT COUNT(*) FROM CACHE_RAWDATA"), "0");
}

TEST_F(VandrelE2E, ConnectionStringIsReadOnceAndAsWritten) {
  // A password holding "}}": the logged command line shows none of it.
  const std::string secretDb = (dir / "pw.mdb").string();
  RunResult r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE",
                         "-CONN=DriverID=MSAcc;Database=" + secretDb + ";Password={se}}cret}"});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(r.log.find("cret"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find(";Password=XXXXXX\n"), std::string::npos) << r.log;

  // An Access file name holding ";", braced: that very file is made.
  fs::remove(dir / "VANDREL.TXT");
  const fs::path semi = dir / "a;b.mdb";
  r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database={" + semi.string() + "}"});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_FALSE(fs::exists(dir / "a")) << "the name was cut at ';'";
  {
    dac::Connection conn;
    conn.Params().Set("DriverID", "MSAcc");
    conn.Params().Set("Database", semi.string());
    conn.Open();
    EXPECT_EQ(conn.ExecSQLScalar("SELECT COUNT(*) FROM CACHE_RAWDATA").AsInteger(), 0);
  }

  // The driver identifier in any case: the same creation as "MSAcc", and the same refusal of
  // an existing file.
  fs::remove(dir / "VANDREL.TXT");
  const std::string lower = (dir / "lower.mdb").string();
  r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=DATA", "-CONN=DriverID=msacc;Database=" + lower});
  EXPECT_EQ(r.status, 0) << r.log;
  EXPECT_NE(r.log.find("Access DB erfolgreich angelegt."), std::string::npos) << r.log;
  {
    dac::Connection conn("DriverID=MSAcc;Database=" + lower);
    conn.Open();
    TTableName tables;
    GetTableNamesOfConnection(conn, "", tables);
    EXPECT_EQ(tables.Count(), 223);
  }
  fs::remove(dir / "VANDREL.TXT");
  r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=DATA", "-CONN=DriverID=MSACC;Database=" + lower});
  EXPECT_EQ(r.status, 250) << r.log;
  EXPECT_EQ(Lines(r.log).at(2), "failed : -33") << r.log;
}

TEST_F(VandrelE2E, UnreadableConnectionStringIsAParameterErrorAndKeepsThePassword) {
  const std::string db = (dir / "a.mdb").string();
  const std::string cases[] = {
      "DriverID=MSAcc;Database=" + db + ";Password=se;cret",      // no "=" after a ";" in the password
      "DriverID=MSAcc;Database=" + db + ";Password={se;cret",     // unclosed brace
      "DriverID=MSAcc;Database=" + db + ";Password=\"se;cret",    // unclosed quote
      "DriverID=MSAcc;Database=" + db + ";=x;Password=se;cret",   // an empty key
      "DriverID=MSAcc;Database=" + db + "; \tpWd\t =se;cret",     // the key as the parser reads it
      "DriverID=MSAcc;Database=" + db + ";ODBCAdvanced={PWD=se;cret",
  };
  for (const auto& conn : cases) {
    SCOPED_TRACE(conn);
    fs::remove(dir / "VANDREL.TXT");
    fs::remove(dir / "VANDREL.LOG");
    const RunResult r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=" + conn, "-DH=1"});
    EXPECT_EQ(r.status, 247) << r.log;  // -9
    const auto lines = Lines(r.log);
    ASSERT_EQ(lines.size(), 2u) << r.log;
    EXPECT_EQ(lines[0].rfind("parameter error: Connection string ", 0), 0u) << r.log;
    // No value of a string that does not read can be told from a password: names only.
    EXPECT_NE(lines[1].find("-CONN=DriverID=XXXXXX;Database=XXXXXX;"), std::string::npos) << r.log;
    EXPECT_EQ(lines[1].find(db), std::string::npos) << r.log;
    const std::string exceptions = ReadFileBytes(dir / "VANDREL.LOG");
    // The handled exception is in the exception log.
    EXPECT_NE(exceptions.find("Connection string"), std::string::npos) << exceptions;
    for (const std::string& text : {r.log, Output(), exceptions}) EXPECT_EQ(text.find("cret"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(db));
  }
}

TEST_F(VandrelE2E, LogLinesCannotBeForgedOrRedirected) {
  // A value with a line break stays on its line.
  const std::string name = (dir / "no\nsuccessfully").string() + "/x.mdb";
  RunResult r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + name});
  EXPECT_EQ(r.status, 250) << r.log;
  const auto lines = Lines(r.log);
  ASSERT_EQ(lines.size(), 4u) << r.log;
  EXPECT_EQ(lines[0], "The destination folder does not exist: " + (dir / "no\\nsuccessfully").string());
  for (const auto& l : lines) EXPECT_NE(l, "successfully");
  EXPECT_NE(lines[3].find("no\\nsuccessfully/x.mdb"), std::string::npos) << lines[3];

  // A literal backslash is doubled: "a\nb" in a name cannot read as an escaped line break.
  fs::remove(dir / "VANDREL.TXT");
  r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + (dir / "a\\nb").string() + "/x.mdb"});
  EXPECT_EQ(Lines(r.log).at(0), "The destination folder does not exist: " + (dir / "a\\\\nb").string());

  // A link where the log should be is not followed; the exit code still tells the result.
  fs::remove(dir / "VANDREL.TXT");
  const fs::path target = dir / "elsewhere.txt";
  fs::create_symlink(target, dir / "VANDREL.TXT");
  r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + (dir / "c.mdb").string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::is_symlink(dir / "VANDREL.TXT"));
  EXPECT_TRUE(fs::exists(dir / "c.mdb"));
  // That run's lines went to stderr with the reason instead.
  const std::string err = Output();
  EXPECT_NE(err.find("cannot write the log " + (dir / "VANDREL.TXT").string()), std::string::npos) << err;
  EXPECT_NE(err.find("): successfully\n"), std::string::npos) << err;

  // Every line of a run reaches stderr then, those of the creation too.
  r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + (dir / "c.mdb").string()});
  EXPECT_EQ(r.status, 250);
  const std::string prefix = "vandrel: cannot write the log " + (dir / "VANDREL.TXT").string() + " (is a symbolic link): ";
  const auto unlogged = Lines(Output());
  ASSERT_EQ(unlogged.size(), 4u) << Output();
  EXPECT_EQ(unlogged[0], prefix + "The destination exists already: " + (dir / "c.mdb").string());
  EXPECT_EQ(unlogged[1], prefix + "Access DB konnte nicht angelegt werden.");
  EXPECT_EQ(unlogged[2], prefix + "failed : -33");
  EXPECT_EQ(unlogged[3].rfind(prefix + VANDREL_BINARY + " -BUTTON=B_CREATE_DB", 0), 0u) << unlogged[3];
}

// The result log and the exception log are written only into a regular file of the running
// user that nobody else may write: another user's file, one open to others and a FIFO are left as
// they are (a FIFO does not hang the run), and the lines go to stderr with the reason.
TEST_F(VandrelE2E, LogsAreWrittenOnlyIntoFilesOfTheRunningUser) {
  const bool root = ::geteuid() == 0;
  struct Case {
    std::string_view name;
    const char* reason;
  };
  std::vector<Case> cases = {{"open", "is writable by other users"}, {"fifo", "is not a regular file"}};
  if (root) cases.push_back({"foreign", "belongs to another user"});
  for (const Case& c : cases) {
    for (const char* log : {"VANDREL.TXT", "VANDREL.LOG"}) {
      SCOPED_TRACE(::testing::Message() << c.name << ' ' << log);
      fs::remove(dir / "VANDREL.TXT");
      fs::remove(dir / "VANDREL.LOG");
      const fs::path path = dir / log;
      if (c.name == "fifo") {
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
      } else {
        std::ofstream(path) << "planted\n";
        ASSERT_EQ(::chmod(path.c_str(), c.name == "open" ? 0666 : 0600), 0);
        if (c.name == "foreign") {
          ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
      }
      // An unreadable connection string is a handled exception: with -DH=1 it is logged.
      extraEnv = "timeout 120";
      const RunResult r = Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database={x", "-DH=1"});
      EXPECT_EQ(r.status, 247);
      const std::string out = Output();
      if (std::string(log) == "VANDREL.TXT") {
        EXPECT_NE(out.find("cannot write the log " + path.string() + " (" + c.reason +
                           "): parameter error: Connection string value of 'Database' has an unclosed brace\n"),
                  std::string::npos)
            << out;
      } else {
        EXPECT_NE(out.find("exception log: writing an entry failed: cannot read " + path.string() + ": " + c.reason),
                  std::string::npos)
            << out;
        EXPECT_EQ(Lines(r.log).at(0), "parameter error: Connection string value of 'Database' has an unclosed brace");
      }
      if (c.name == "fifo") {
        EXPECT_TRUE(fs::is_fifo(path));
      } else {
        EXPECT_EQ(ReadFileBytes(path), "planted\n");
      }
    }
  }
  extraEnv.clear();
}

// A script name that can take no file ends with the button's code and the reason; nothing is
// connected or written.
TEST_F(VandrelE2E, ScriptNameThatTakesNoFileIsRefusedWithItsReason) {
  fs::create_directory(dir / "folder.sql");
  struct Case {
    const char* button;
    std::string file;
    int status;
    std::string line;
  };
  std::vector<Case> cases = {
      {"B_CREATE_UPDATE_SCRIPT", (dir / "folder.sql").string(), 248,
       "failed : \"" + (dir / "folder.sql").string() + "\" is a folder, no script written"},
      {"B_CREATE_UPDATE_SCRIPT", (dir / "missing" / "u.sql").string(), 248,
       "failed : cannot use folder \"" + (dir / "missing").string() +
           "\": " + CLocaleErrnoText(ENOENT) + ", no script written"},
      {"B_CREATE_UNICODE_SCRIPT", (dir / ".").string(), 245,
       "failed : \"" + (dir / ".").string() + "\" names no file, no script written"},
      {"B_CREATE_UNICODE_SCRIPT", (dir / "missing" / "u.sql").string(), 245,
       "failed : cannot use folder \"" + (dir / "missing").string() +
           "\": " + CLocaleErrnoText(ENOENT) + ", no script written"},
  };
  // A FIFO and a device node are never replaced by a script (as root, "/dev/null" would be the
  // machine's); without root a FIFO stands in for the device.
  const fs::path fifo = dir / "fifo.sql", null = dir / "null";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const bool device = ::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  if (!device) {
    ASSERT_EQ(::mkfifo(null.c_str(), 0600), 0);
  }
  const std::string null_reason = device ? "\" is a device, not a regular file" : "\" is a FIFO, not a regular file";
  for (const char* button : {"B_CREATE_UPDATE_SCRIPT", "B_CREATE_UNICODE_SCRIPT"}) {
    const int status = std::string(button) == "B_CREATE_UPDATE_SCRIPT" ? 248 : 245;
    cases.push_back({button, fifo.string(), status,
                     "failed : \"" + fifo.string() + "\" is a FIFO, not a regular file, no script written"});
    cases.push_back({button, null.string(), status, "failed : \"" + null.string() + null_reason + ", no script written"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove(dir / "VANDREL.TXT");
    const RunResult r = Vandrel({std::string("-BUTTON=") + c.button, "-TYPE=DATA",
                                 "-CONN=DriverID=MSSQL;Server=127.0.0.1,1;Password=pw", "-SCRIPTFILENAME=" + c.file,
                                 "-EXEC=1"});
    EXPECT_EQ(r.status, c.status) << r.log;
    const auto lines = Lines(r.log);
    ASSERT_EQ(lines.size(), 2u) << r.log;
    EXPECT_EQ(lines[0], c.line);
  }
  EXPECT_TRUE(fs::is_empty(dir / "folder.sql"));
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(device ? fs::is_character_file(null) : fs::is_fifo(null));
}

// A script file named as a file the run reads or writes is refused before anything is written:
// the database by its name, through a hard link and through a path with ".." and "./", its
// engine side files, the log. A symbolic link to the database at the script's name is the
// control: it is replaced by the script, and the database stays whole. The database is reached
// through ODBC; the TEXT one lacks a table, so that the update script has something to write.
TEST_F(VandrelE2E, ScriptFileThatIsAnInputOfTheRunIsRefused) {
  fs::create_directories(dir / "sub");
  ASSERT_EQ(MakeScriptDatabases(), "");
  const std::string log = (dir / "VANDREL.TXT").string();
  struct Button {
    const char* name;
    const char* kind;
    int status;
  };
  const Button buttons[] = {{"B_CREATE_UPDATE_SCRIPT", "TEXT", 248}, {"B_CREATE_UNICODE_SCRIPT", "DATA", 245}};
  struct Output {
    const char* name;
    std::function<std::string(const fs::path& db)> make;  // the script file's name
    std::string role;  // what it is to the run; empty for the control
    std::function<std::string(const fs::path& db)> named;  // the input the reason names
    bool linked = false;  // the connection names the database through a symbolic link to it
  };
  const auto database = [](const fs::path& db) { return db.string(); };
  const fs::path alias = dir / "alias.mdb";
  const Output outputs[] = {
      {"the database", database, "database", database},
      {"a hard link", [&](const fs::path& db) {
         fs::create_hard_link(db, dir / "hard.mdb");
         return (dir / "hard.mdb").string();
       }, "database", database},
      {"another spelling", [&](const fs::path& db) { return (dir / "sub" / ".." / "." / db.filename()).string(); },
       "database", database},
      {"its WAL file", [](const fs::path& db) { return db.string() + "-wal"; }, "database's WAL file",
       [](const fs::path& db) { return db.string() + "-wal"; }},
      {"its journal", [](const fs::path& db) { return db.string() + "-journal"; }, "database's journal",
       [](const fs::path& db) { return db.string() + "-journal"; }},
      {"the log", [&](const fs::path&) { return log; }, "log", [&](const fs::path&) { return log; }},
      {"a symbolic link", [&](const fs::path& db) {
         fs::create_symlink(db, dir / "link.sql");
         return (dir / "link.sql").string();
       }, "", nullptr},
      // The engine opens the side files beside the file a linked name leads to.
      {"the linked database's journal", [](const fs::path& db) { return db.string() + "-journal"; },
       "database's journal", [](const fs::path& db) { return db.string() + "-journal"; }, true},
      {"the linked database's WAL file", [](const fs::path& db) { return db.string() + "-wal"; },
       "database's WAL file", [](const fs::path& db) { return db.string() + "-wal"; }, true},
      {"another file, the database linked", [&](const fs::path&) { return (dir / "other.sql").string(); }, "",
       nullptr, true},
  };
  for (const Button& b : buttons) {
    for (const Output& o : outputs) {
      SCOPED_TRACE(std::string(b.name) + ", " + o.name);
      const fs::path db = dir / "db.mdb";
      for (const char* gone : {"db.mdb", "hard.mdb", "link.sql", "alias.mdb", "other.sql", "VANDREL.TXT"})
        fs::remove(dir / gone);
      fs::copy_file(dir / "made" / (std::string(b.kind) + ".mdb"), db);
      if (o.linked) fs::create_symlink(db.filename(), alias);
      const std::string before = ReadFileBytes(db);
      const std::string script = o.make(db);
      const RunResult r = Vandrel({std::string("-BUTTON=") + b.name, std::string("-TYPE=") + b.kind,
                                   StandInServer("", (o.linked ? alias : db)),
                                   "-SCRIPTFILENAME=" + script, "-EXEC=0"});
      const auto lines = Lines(r.log);
      EXPECT_EQ(ReadFileBytes(db), before);
      if (o.role.empty()) {
        EXPECT_EQ(r.status, 0) << r.log;
        ASSERT_FALSE(lines.empty()) << r.log;
        EXPECT_EQ(lines[0], std::string(b.name) == "B_CREATE_UPDATE_SCRIPT" ? "successfully" : "db is up to date");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(script))) << "the link is replaced by the script";
        continue;
      }
      EXPECT_EQ(r.status, b.status) << r.log;
      ASSERT_EQ(lines.size(), 3u) << r.log;
      EXPECT_EQ(lines[0], "Error: the script file \"" + script + "\" is the " + o.role + " \"" + o.named(db) +
                              "\", nothing written");
      EXPECT_EQ(lines[1], "failed : " + std::to_string(b.status - 256));
      for (const char* side : {"-wal", "-journal"}) EXPECT_FALSE(fs::exists(db.string() + side)) << side;
    }
  }
}

// A database at the log's name (the log folder holding it) is an input of the run: the run is
// refused and writes none of its lines into that file, whose bytes stay as they were; the reason
// goes to stderr. The control is the same database under another name beside it.
TEST_F(VandrelE2E, DatabaseThatIsTheLogIsLeftAsItWas) {
  ASSERT_EQ(MakeScriptDatabases(), "");
  struct Row {
    const char* button;
    const char* kind;
    const char* name;  // the database's name in the log folder
    int status;
  };
  const Row rows[] = {
      {"B_CREATE_UPDATE_SCRIPT", "TEXT", "VANDREL.TXT", 248}, {"B_CREATE_UPDATE_SCRIPT", "TEXT", "db.mdb", 0},
      {"B_CREATE_UNICODE_SCRIPT", "DATA", "VANDREL.TXT", 245}, {"B_CREATE_UNICODE_SCRIPT", "DATA", "db.mdb", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.button) + ", " + row.name);
    for (const char* gone : {"VANDREL.TXT", "db.mdb", "out.sql"}) fs::remove(dir / gone);
    const fs::path db = dir / row.name;
    fs::copy_file(dir / "made" / (std::string(row.kind) + ".mdb"), db);
    const std::string before = ReadFileBytes(db);
    const RunResult r = Vandrel({std::string("-BUTTON=") + row.button, std::string("-TYPE=") + row.kind,
                                 StandInServer("", db),
                                 "-SCRIPTFILENAME=" + (dir / "out.sql").string()});
    EXPECT_EQ(r.status, row.status) << Output();
    EXPECT_TRUE(ReadFileBytes(db) == before) << "the database's bytes changed";
    if (row.status != 0) {
      EXPECT_NE(Output().find("is the database \"" + db.string() + "\""), std::string::npos) << Output();
    }
  }
}

// A script button that cannot reach its database ends with its code and the reason in the log;
// with -DH=1 the handled exception is in the exception log too.
TEST_F(VandrelE2E, ScriptButtonsThatFailSayWhy) {
  struct Case { const char* button; int status; };
  const Case cases[] = {{"B_CREATE_UPDATE_SCRIPT", 248}, {"B_CREATE_UNICODE_SCRIPT", 245}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    fs::remove(dir / "VANDREL.TXT");
    fs::remove(dir / "VANDREL.LOG");
    const RunResult r = Vandrel({std::string("-BUTTON=") + c.button, "-TYPE=DATA",
                                 "-CONN=DriverID=MSSQL;Server=127.0.0.1,1;User_Name=u;Password=geheim",
                                 "-SCRIPTFILENAME=" + (dir / "u.sql").string(), "-DH=1"});
    EXPECT_EQ(r.status, c.status) << r.log;
    const auto lines = Lines(r.log);
    ASSERT_EQ(lines.size(), 3u) << r.log;
    EXPECT_EQ(lines[0].rfind("Error: ", 0), 0u) << r.log;
    EXPECT_GT(lines[0].size(), std::string("Error: ").size() + 10) << r.log;
    EXPECT_EQ(lines[1].rfind("failed : ", 0), 0u) << r.log;
    const std::string exceptions = ReadFileBytes(dir / "VANDREL.LOG");
    EXPECT_NE(exceptions.find(lines[0].substr(7, 20)), std::string::npos) << exceptions;
    EXPECT_EQ((r.log + exceptions).find("geheim"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "u.sql"));
  }
}

// A script name planted as a symbolic link in a shared sticky folder (mode 1777, as /tmp) is never
// followed. The run's own link is replaced by the private script file; a link of another user
// cannot be replaced there, and the run says so and fails. The file the link points at, or a
// missing one, is never touched. The script is made through an ODBC connection to a SQLite file,
// the one server kind reachable here.
TEST_F(VandrelE2E, ScriptNameLinkedInAStickyFolderLeavesTheTargetAlone) {
  const fs::path shared = dir / "shared", own = dir / "own", link = shared / "u.sql";
  fs::create_directories(shared);
  fs::create_directories(own);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const fs::path target = own / "keep.txt", absent = own / "absent.sql", db = dir / "server.sqlite";
  std::ofstream(target, std::ios::binary) << "keep me\n";
  ASSERT_EQ(ServerHoldingATable(db, "CREATE TABLE CACHE_RAWDATA (CA_KEY VARCHAR(100) NOT NULL)"), "");
  const std::string conn = StandInServer("", db);
  const auto target_kept = [&] {
    EXPECT_EQ(ReadFileBytes(target), "keep me\n");
    EXPECT_FALSE(fs::exists(absent));
  };
  for (const fs::path& points_at : {target, absent}) {
    SCOPED_TRACE(points_at.string());
    fs::remove(link);
    fs::create_symlink(points_at, link);
    fs::remove(dir / "VANDREL.TXT");
    const RunResult r = Vandrel({"-BUTTON=B_CREATE_UPDATE_SCRIPT", "-TYPE=CACHE", conn, "-SCRIPTFILENAME=" + link.string()});
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(Lines(r.log).at(0), "successfully");
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    EXPECT_EQ(fs::status(link).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_GT(fs::file_size(link), 0u);
    target_kept();
  }

  if (::geteuid() != 0) GTEST_SKIP() << "another user's link needs root to plant";
  const std::string as_other = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  if (std::system((as_other + "test -x " + Quote(binary) + " -a -r " + Quote(db.string())).c_str()) != 0)
    GTEST_SKIP() << "the program or the database is out of another user's reach here";
  // The link belongs to one user and the run is another's, as on a shared machine.
  fs::remove(link);
  fs::create_symlink(target, link);
  ASSERT_EQ(::lchown(link.c_str(), 65533, 65533), 0);
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TMPDIR=" + Quote(shared.string()) +
                          " " + as_other + Quote(binary) +
                          " -BUTTON=B_CREATE_UPDATE_SCRIPT -TYPE=CACHE " + Quote(conn) + " " +
                          Quote("-SCRIPTFILENAME=" + link.string()) + " >/dev/null 2>&1";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 248);
  const std::string log = ReadFileBytes(shared / "VANDREL.TXT");
  const auto lines = Lines(log);
  ASSERT_GE(lines.size(), 2u) << log;
  EXPECT_EQ(lines[0], "Error: cannot replace \"" + link.string() + "\": " + CLocaleErrnoText(EPERM));
  EXPECT_EQ(lines[1], "failed : -1");
  ASSERT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), target);
  target_kept();
  // nothing but the link and the log is left in the shared folder
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(shared)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"VANDREL.TXT", "u.sql"}));
}

// A written script runs only with EXEC=1; every other EXEC value leaves it unexecuted and the log
// names the value read. The server is a SQLite file reached through ODBC.
TEST_F(VandrelE2E, ExecValueIsNamedWhenTheScriptIsNotExecuted) {
  const fs::path db = dir / "server.sqlite", script = dir / "u.sql";
  struct Case {
    std::string exec;  // empty: not given
    std::string line;
  };
  const Case cases[] = {
      {"", "EXEC not given: the script was not executed"},
      {"yes", "EXEC=yes is no number: the script was not executed"},
      {"true", "EXEC=true is no number: the script was not executed"},
      {"2", "EXEC=2 is not 1: the script was not executed"},
      {"0", "EXEC=0 is not 1: the script was not executed"},
      {"99999999999", "EXEC=99999999999 is not 1: the script was not executed"},
      {"-99999999999", "EXEC=-99999999999 is not 1: the script was not executed"},
      {"-1", "EXEC=-1 asks, and nobody can answer: the script was not executed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    fs::remove(dir / "VANDREL.TXT");
    const std::string table = "CREATE TABLE CACHE_RAWDATA (CA_KEY VARCHAR(100) NOT NULL)";
    ASSERT_EQ(ServerHoldingATable(db, table), "");
    std::vector<std::string> args = {"-BUTTON=B_CREATE_UPDATE_SCRIPT", "-TYPE=CACHE",
                                     StandInServer("", db),
                                     "-SCRIPTFILENAME=" + script.string()};
    if (!c.exec.empty()) args.push_back("-EXEC=" + c.exec);
    const RunResult r = Vandrel(args);
    EXPECT_EQ(r.status, 0) << r.log;
    const auto lines = Lines(r.log);
    ASSERT_EQ(lines.size(), 3u) << r.log;
    EXPECT_EQ(lines[0], "successfully");
    EXPECT_EQ(lines[1], c.line);
    EXPECT_EQ(RawScalar(db.string(), "SELECT group_concat(sql, ';') FROM sqlite_master"), table);  // nothing ran
  }
}

// A stop signal while the update script is made or written leaves no hidden file in the script's
// folder; the run ends with -8 and says so, or has finished. The signal comes at points the test
// sees happen, never after a delay: at once (held from the start, as a parent that holds the stop
// signals passes them on), once the program has the server's database open, and once its hidden
// script file exists. The signal's own exit status is no outcome at any of them.
TEST_F(VandrelE2E, StopSignalDuringTheUpdateScriptLeavesNoHiddenFile) {
  const fs::path db = dir / "server.sqlite", out = dir / "out", script = out / "u.sql";
  fs::create_directories(out);
  ASSERT_EQ(ServerHoldingATable(db, "CREATE TABLE TEIL (TETEIL INTEGER NOT NULL)"), "");
  const std::vector<std::string> args = {"-BUTTON=B_CREATE_UPDATE_SCRIPT", "-TYPE=DATA",
                                         StandInServer("", db),
                                         "-SCRIPTFILENAME=" + script.string()};
  const fs::path opened = fs::canonical(db);  // as the process's descriptor links name it
  const auto has_open = [&](pid_t pid) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
      if (fs::read_symlink(e.path(), ec) == opened) return true;
    return false;
  };
  const auto hidden_script = [&](pid_t) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(out, ec))
      if (e.path().filename().string().rfind('.', 0) == 0) return true;
    return false;
  };
  struct Point {
    const char* name;
    std::function<bool(pid_t)> reached;
  };
  const Point points[] = {{"at once", [](pid_t) { return true; }},
                          {"database open", has_open},
                          {"hidden script", hidden_script}};
  int stopped_in_action = 0;
  for (const Point& point : points) {
    const bool at_once = &point == &points[0];
    SCOPED_TRACE(point.name);
    fs::remove(dir / "VANDREL.TXT");
    fs::remove(script);
    const pid_t pid = SpawnProgram(VANDREL_BINARY, args, SpawnEnvironment(dir), -1, true);
    ASSERT_GT(pid, 0);
    // Waits for the point or the end of the run; the limit only keeps a hanging run from hanging
    // the test, it judges no speed.
    int status = 0;
    pid_t ended = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!point.reached(pid) && (ended = ::waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (ended == 0) {
      ::kill(pid, SIGTERM);
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    }
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const std::string log = ReadFileBytes(dir / "VANDREL.TXT");
    const auto logged = Lines(log);
    ASSERT_GE(logged.size(), 2u) << log;
    if (WEXITSTATUS(status) == 248) {
      EXPECT_EQ(logged[logged.size() - 2], "failed : stopped by SIGTERM");
      EXPECT_EQ(std::count(logged.begin(), logged.end(), "successfully"), 0) << log;
      EXPECT_EQ(Names(out), std::set<std::string>{}) << log;
      if (!at_once) ++stopped_in_action;
    } else {
      // The run finished before its signal, or the signal met it after the script took its name.
      EXPECT_EQ(WEXITSTATUS(status), 0) << log;
      EXPECT_EQ(logged[0], "successfully");
      EXPECT_EQ(Names(out), (std::set<std::string>{"u.sql"}));
    }
    // A signal held from the start is there before the action: it ends the run before anything is written.
    if (at_once) {
      EXPECT_EQ(WEXITSTATUS(status), 248) << log;
    }
  }
  RecordProperty("stopped_in_action", stopped_in_action);
}

// A database that cannot be read is no database to write a script for: a DATA database made by
// CREATE DB whose NODELOCK lost its key (so the script checks its rows for duplicates) and whose
// rows lie on a page overwritten with junk ends the update script run with the reader's error
// and the failure code, and leaves no script. The server is the SQLite file reached through ODBC.
TEST_F(VandrelE2E, DamagedDatabaseFailsTheUpdateScript) {
  const fs::path db = dir / "data.mdb", script = dir / "u.sql";
  ASSERT_EQ(Vandrel({"-BUTTON=B_CREATE_DB", "-TYPE=DATA", "-CONN=DriverID=MSAcc;Database=" + db.string()}).status, 0);
  ASSERT_EQ(RawExec(db.string(), "CREATE TABLE NL_NEW (NLNODEGUID GUID NOT NULL, NLBEZ TEXT, NLBEMERK TEXT); "
                                 "DROP TABLE NODELOCK; ALTER TABLE NL_NEW RENAME TO NODELOCK"),
            "");
  const int64_t page = RawNumber(db.string(), "SELECT rootpage FROM sqlite_master WHERE name = 'NODELOCK'");
  const int64_t pageSize = RawNumber(db.string(), "PRAGMA page_size");
  ASSERT_GT(page, 1);
  ASSERT_GT(pageSize, 0);
  {
    std::fstream file(db, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((page - 1) * pageSize);
    const std::string junk(static_cast<size_t>(pageSize), '\x5A');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    ASSERT_TRUE(file.good());
  }
  ASSERT_NE(RawScalar(db.string(), "PRAGMA integrity_check"), "ok");
  fs::remove(dir / "VANDREL.TXT");
  const RunResult r = Vandrel({"-BUTTON=B_CREATE_UPDATE_SCRIPT", "-TYPE=DATA",
                               StandInServer("", db),
                               "-SCRIPTFILENAME=" + script.string()});
  EXPECT_EQ(r.status, 248) << r.log;
  const auto lines = Lines(r.log);
  ASSERT_EQ(lines.size(), 3u) << r.log;
  // The engine's check of the file finds the damaged page before the catalog is read.
  EXPECT_EQ(lines[0], "Error: The database file \"" + db.string() +
                          "\" cannot be checked: [SQLite]database disk image is malformed (11)");
  EXPECT_EQ(lines[1], "failed : -1");
  EXPECT_FALSE(fs::exists(script));
}

// Every button on a database that cannot be the one its definition describes, for every kind:
// CREATE DB refuses the name and leaves the file as it is; the two script buttons end with
// "Error: " and the exact reason, "failed : " and the code, leave an existing script file as it
// was, and with -DH=1 log the handled exception. The engine checks a database file before its
// catalog is read, so each damage ends with its own reason, never with one the road gives an
// intact database. The controls on the same roads: the intact database, and an empty file, which
// is an empty database and gets the whole creation script. A database another writer holds locked
// fails after the connection's BusyTimeout, never after a silent wait. The servers are SQLite files
// reached through ODBC, given SQL Server's dictionary views by a test extension the driver loads,
// so every kind's update road runs whole on the intact database.
TEST_F(VandrelE2E, DamagedDatabasesFailEveryButton) {
  const char* const kinds[] = {"TEXT", "CONFIG", "DATA", "MONITORING", "CACHE"};
  ASSERT_EQ(MakeDatabases(kinds), "");
  const std::string wal = PlantedWal(dir / "planted.db");
  ASSERT_FALSE(wal.empty());
  const auto copy = [&](const std::string& kind, const fs::path& at) {
    fs::copy_file(dir / "made" / (kind + ".mdb"), at);
  };
  const auto overwrite = [](const fs::path& at, int64_t offset, size_t size) {
    std::fstream file(at, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    const std::string junk(size, '\x5A');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  };
  // What a run ends with: the first log line, whole, or its start and end where a count or a
  // list of names lies between.
  struct Ending {
    std::string start, end;
  };
  const auto checked = [](const std::string& reason) {
    return [reason](const std::string&, const fs::path& db) {
      return Ending{"Error: The database file \"" + db.string() + "\" cannot be checked: " + reason, ""};
    };
  };
  const auto success = [](const std::string& kind, const fs::path&) {
    (void)kind;
    return Ending{"", ""};  // the button's own success line
  };
  struct Fixture {
    const char* name;
    std::function<void(const std::string& kind, const fs::path& at)> make;
    std::function<Ending(const std::string& kind, const fs::path& db)> ending;
  };
  const Fixture fixtures[] = {
      {"intact", copy, success},
      {"empty file", [](const std::string&, const fs::path& at) { std::ofstream(at, std::ios::binary).flush(); },
       success},
      {"truncated", [&](const std::string& kind, const fs::path& at) {
         copy(kind, at);
         fs::resize_file(at, 3 * 4096);
       }, checked("[SQLite]database disk image is malformed (11)")},
      {"page 1 overwritten", [&](const std::string& kind, const fs::path& at) {
         copy(kind, at);
         overwrite(at, 0, 4096);
       }, checked("[SQLite]file is not a database (26)")},
      {"a table's root page overwritten", [&](const std::string& kind, const fs::path& at) {
         copy(kind, at);
         const int64_t page = RawNumber(at.string(), "SELECT max(rootpage) FROM sqlite_master WHERE type = 'table'");
         overwrite(at, (page - 1) * 4096, 4096);
       }, checked("[SQLite]database disk image is malformed (11)")},
      {"random bytes", [](const std::string&, const fs::path& at) {
         std::string bytes(64 * 1024, '\0');
         uint32_t x = 2463534242u;
         for (char& b : bytes) {
           x ^= x << 13, x ^= x >> 17, x ^= x << 5;
           b = static_cast<char>(x);
         }
         std::ofstream(at, std::ios::binary) << bytes;
       }, checked("[SQLite]file is not a database (26)")},
      {"folder", [](const std::string&, const fs::path& at) { fs::create_directory(at); },
       [](const std::string&, const fs::path& db) {
         return Ending{"Error: The database path is a folder: " + db.string(), ""};
       }},
      {"another kind", [&](const std::string& kind, const fs::path& at) {
         copy(kind == "CACHE" ? "TEXT" : "CACHE", at);  // kinds without a table in common
       }, [](const std::string& kind, const fs::path&) {
         const std::string other = kind == "CACHE" ? "TEXT" : "CACHE";
         return Ending{"Error: The database holds ", ": it is a " + other + " database, not a " + kind + " database"};
       }},
      // The engine takes a WAL beside a file as the file's own and brings it in: the database is
      // then the planted one, no database of the kind.
      {"WAL beside it", [&](const std::string& kind, const fs::path& at) {
         copy(kind, at);
         std::ofstream(at.string() + "-wal", std::ios::binary) << wal;
       }, [](const std::string& kind, const fs::path&) {
         return Ending{"Error: The database lists 1 table (PLANTED), but none of the ",
                       ": it is not a " + kind + " database"};
       }},
      {"locked by a writer", [&](const std::string& kind, const fs::path& at) { copy(kind, at); },
       checked("[SQLite]database is locked (5)")},
  };
  const fs::path script = dir / "u.sql";
  int number = 0;
  for (const char* kind : kinds) {
    for (const Fixture& f : fixtures) {
      SCOPED_TRACE(std::string(kind) + ", " + f.name);
      const fs::path db = dir / ("f" + std::to_string(++number) + ".mdb");
      f.make(kind, db);
      const std::string before = fs::is_regular_file(db) ? ReadFileBytes(db) : std::string();
      // The writer holds its write transaction through every run on the file. The file is not
      // read here meanwhile: closing any descriptor of it would drop this process's lock.
      sqlite3* writer = nullptr;
      if (std::string(f.name) == "locked by a writer") {
        ASSERT_EQ(sqlite3_open_v2(db.c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE; CREATE TABLE HELD (A INTEGER)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
      }
      fs::remove(dir / "VANDREL.TXT");
      const RunResult created =
          Vandrel({"-BUTTON=B_CREATE_DB", std::string("-TYPE=") + kind, "-CONN=DriverID=MSAcc;Database=" + db.string()});
      EXPECT_EQ(created.status, 250) << created.log;
      EXPECT_NE(created.log.find("\nfailed : -33\n"), std::string::npos) << created.log;
      if (!writer && fs::is_regular_file(db)) {
        EXPECT_EQ(ReadFileBytes(db), before);
      }
      struct Button {
        const char* name;
        int status;
        const char* done;  // the first line of a run that succeeds
      };
      std::vector<Button> buttons = {{"B_CREATE_UPDATE_SCRIPT", 248, "successfully"}};
      if (std::string(kind) == "DATA") buttons.push_back({"B_CREATE_UNICODE_SCRIPT", 245, "db is up to date"});
      const Ending ending = f.ending(kind, db);
      for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        { std::ofstream(script, std::ios::binary) << "-- the script before\n"; }
        fs::remove(dir / "VANDREL.TXT");
        fs::remove(dir / "VANDREL.LOG");
        const RunResult r = Vandrel({std::string("-BUTTON=") + b.name, std::string("-TYPE=") + kind,
                                     StandInServer("BusyTimeout=200;", db),
                                     "-SCRIPTFILENAME=" + script.string(), "-DH=1"});
        const auto lines = Lines(r.log);
        ASSERT_FALSE(lines.empty()) << r.log;
        // The intact database and the empty file: the update script written, and the intact DATA
        // database has nothing to convert.
        if (ending.start.empty()) {
          EXPECT_EQ(r.status, 0) << r.log;
          EXPECT_EQ(lines[0], b.done);
          EXPECT_NE(ReadFileBytes(script), "-- the script before\n");
          continue;
        }
        EXPECT_EQ(r.status, b.status) << r.log;
        ASSERT_EQ(lines.size(), 3u) << r.log;
        if (ending.end.empty()) {
          EXPECT_EQ(lines[0], ending.start);
        } else {
          EXPECT_EQ(lines[0].rfind(ending.start, 0), 0u) << lines[0];
          EXPECT_TRUE(lines[0].size() > ending.end.size() &&
                      lines[0].compare(lines[0].size() - ending.end.size(), ending.end.size(), ending.end) == 0)
              << lines[0];
        }
        EXPECT_EQ(lines[1], "failed : -1");
        EXPECT_EQ(ReadFileBytes(script), "-- the script before\n");
        // The handled exception carries the engine's or the check's own words, the reason's end.
        const std::string exceptions = ReadFileBytes(dir / "VANDREL.LOG");
        EXPECT_NE(exceptions.find(lines[0].substr(lines[0].rfind(": ") + 2)), std::string::npos) << exceptions;
      }
      const bool engineWrites = std::string(f.name) == "WAL beside it" || std::string(f.name) == "empty file";
      if (!writer && fs::is_regular_file(db) && !engineWrites) {
        EXPECT_EQ(ReadFileBytes(db), before) << "nothing is written into the database";
      }
      sqlite3_close_v2(writer);
    }
  }
}

// Another kind's fresh database is refused by both script buttons, also where the kinds share
// tables (DATA and CONFIG, CONFIG and MONITORING): the reason names the kind it is, and nothing is
// written into it, with EXEC=1 too. The controls, each kind's own database on the same road, are
// the "intact" rows of DamagedDatabasesFailEveryButton.
TEST_F(VandrelE2E, AnotherKindsDatabaseIsRefusedByBothScriptButtons) {
  const char* const kinds[] = {"TEXT", "CONFIG", "DATA", "MONITORING", "CACHE"};
  ASSERT_EQ(MakeDatabases(kinds), "");
  const fs::path db = dir / "db.mdb", script = dir / "u.sql";
  for (const std::string type : kinds) {
    for (const std::string kind : kinds) {
      if (kind == type) continue;
      std::vector<std::pair<std::string, int>> buttons = {{"B_CREATE_UPDATE_SCRIPT", 248}};
      if (type == "DATA") buttons.push_back({"B_CREATE_UNICODE_SCRIPT", 245});
      for (const auto& [button, status] : buttons) {
        SCOPED_TRACE(type + " on " + kind + ", " + button);
        fs::remove(db);
        fs::remove(dir / "VANDREL.TXT");
        fs::copy_file(dir / "made" / (kind + ".mdb"), db);
        { std::ofstream(script, std::ios::binary) << "-- the script before\n"; }
        const RunResult r = Vandrel({"-BUTTON=" + button, "-TYPE=" + type, StandInServer("", db),
                                     "-SCRIPTFILENAME=" + script.string(), "-EXEC=1"});
        EXPECT_EQ(r.status, status) << r.log;
        const auto lines = Lines(r.log);
        ASSERT_EQ(lines.size(), 3u) << r.log;
        const std::string end = ": it is a " + kind + " database, not a " + type + " database";
        EXPECT_EQ(lines[0].rfind("Error: The database holds ", 0), 0u) << lines[0];
        EXPECT_TRUE(lines[0].size() > end.size() && lines[0].substr(lines[0].size() - end.size()) == end) << lines[0];
        EXPECT_EQ(lines[1], "failed : -1");
        EXPECT_EQ(ReadFileBytes(db), ReadFileBytes(dir / "made" / (kind + ".mdb")));
        EXPECT_EQ(ReadFileBytes(script), "-- the script before\n");
      }
    }
  }
}

// The log folder is $TMPDIR given as a full path, else /tmp; TEMP and TMP play no part.
TEST_F(VandrelE2E, LogFolderIsTmpdirElseTmp) {
  fs::create_directories(dir / "tmpdir");
  fs::create_directories(dir / "temp");
  fs::create_directories(dir / "rel");
  struct Case {
    std::string env;     // "-u NAME" and NAME=value words for env
    std::string folder;  // where the log must be; empty: in none of the test's folders
  };
  const std::string t = Quote((dir / "tmpdir").string()), temp = Quote((dir / "temp").string());
  const Case cases[] = {
      {"TMPDIR=" + t + " TEMP=" + temp + " TMP=" + temp, "tmpdir"},
      {"TMPDIR=" + t + "/ TEMP=", "tmpdir"},
      {"-u TMPDIR TEMP=" + temp + " TMP=" + temp, ""},
      {"TMPDIR= TEMP=" + temp, ""},
      {"TMPDIR=rel TEMP=" + temp, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    for (const char* f : {"tmpdir", "temp", "rel"}) fs::remove(dir / f / "VANDREL.TXT");
    const std::string cmd = "cd " + Quote(dir.string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                            c.env + " " + Quote(binary) + " -BUTTON=B_CREATE_DB -CONN=DriverID=MSAcc >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 252);
    for (const char* f : {"tmpdir", "temp", "rel"})
      EXPECT_EQ(fs::exists(dir / f / "VANDREL.TXT"), c.folder == f) << f;
  }
}

// The two script buttons on the SQLite-through-ODBC road: the update button on CACHE, the Unicode
// button (DATA only) on DATA; each database holds one table of its kind, so a run that read
// another, empty file would say it lists no tables.
struct OdbcRoadButton {
  const char* name;
  const char* kind;
  const char* table;
  const char* done;
  int failure;
};
constexpr OdbcRoadButton kOdbcRoadButtons[] = {
    {"B_CREATE_UPDATE_SCRIPT", "CACHE", "CREATE TABLE CACHE_RAWDATA (CA_KEY VARCHAR(100) NOT NULL)", "successfully", 248},
    {"B_CREATE_UNICODE_SCRIPT", "DATA", "CREATE TABLE TEIL (TETEIL INTEGER NOT NULL)", "db is up to date", 245},
};

// The script buttons on the SQLite-through-ODBC road take the database path they are given, byte
// for byte, under a UTF-8 and a single-byte locale alike: an existing file of every path form is
// read (its table found), and a missing one fails with its name and leaves its folder empty, with
// nothing made at the name or at another spelling of it. The -CONN text comes from the connection
// writer, as a user writes a path holding ";" (in braces). The driver's reading of each special
// character on its own is tested with the ODBC driver.
TEST_F(VandrelE2E, OdbcRoadTakesThePathItIsGiven) {
  struct Form {
    const char* what;
    const char* folder;
    const char* name;
  };
  const Form forms[] = {
      {"ASCII", "ascii", "plain.mdb"},
      {"UTF-8", "utf8", "\xC3\xBC.mdb"},
      {"not UTF-8", "latin1", "\xFC.mdb"},
      {"blank ; } { = ' \" in folder and name", "a b;c}d=e", "f g;h}i{j=k'l\"m.mdb"},
  };
  const auto& buttons = kOdbcRoadButtons;
  const fs::path script = dir / "u.sql";
  int number = 0;
  for (const Form& form : forms) {
    for (const bool exists : {true, false}) {
      for (const OdbcRoadButton& b : buttons) {
        ++number;
        extraEnv = number % 2 ? "LC_ALL=C.UTF-8" : "LC_ALL=tr_TR.ISO-8859-9";
        SCOPED_TRACE(std::string(form.what) + (exists ? ", exists, " : ", missing, ") + b.name + ", " + extraEnv);
        const fs::path in = dir / std::to_string(number) / form.folder, db = in / form.name;
        fs::create_directories(in);
        if (exists) {
          ASSERT_EQ(ServerHoldingATable(db, b.table), "");
        }
        dac::ConnectionDefinition conn;
        conn.Set("DriverID", "MSSQL");
        conn.Set("ODBCDriver", "SQLite3");
        conn.Set("ODBCAdvanced", "LoadExt=" SERVER_DICTIONARY_EXTENSION);
        conn.Set("Database", db.string());
        fs::remove(dir / "VANDREL.TXT");
        fs::remove(script);
        const RunResult r = Vandrel({std::string("-BUTTON=") + b.name, std::string("-TYPE=") + b.kind,
                                     "-CONN=" + conn.ToString(), "-SCRIPTFILENAME=" + script.string()});
        const auto lines = Lines(r.log);
        ASSERT_GE(lines.size(), 2u) << r.log;
        if (exists) {
          EXPECT_EQ(r.status, 0) << r.log;
          EXPECT_EQ(lines[0], b.done);
          EXPECT_EQ(Names(in), std::set<std::string>{form.name});
        } else {
          EXPECT_EQ(r.status, b.failure) << r.log;
          // The log writes a byte that is no UTF-8 as an escape.
          EXPECT_EQ(lines[0], "Error: The database file does not exist: " + os::EscapeControlChars(db.string()));
          EXPECT_EQ(Names(in), std::set<std::string>{});
          EXPECT_FALSE(fs::exists(script));
        }
      }
    }
  }
  extraEnv.clear();
}

// A key that a foreign key references, on the SQL Server stand-in whose database is a file: the
// update script reads the foreign keys to the key from the connection's own catalog (a
// database-qualified read names the file: no such database). The foreign key's table is none of
// the definition's, so the key column stays as it is, and the script names that foreign key. The
// control: no foreign key, and the key, held under a name the file gave it and dropped for the
// wider column, comes back under the definition's name.
TEST_F(VandrelE2E, UpdateScriptOfAReferencedKeyReadsTheConnectionsOwnCatalog) {
  const std::string key =
      "CREATE TABLE CACHE_RAWDATA (CA_KEY NVARCHAR(50) NOT NULL PRIMARY KEY, CA_EXPIRES DATETIME, "
      "CA_VALUE VARBINARY(8000));";
  struct Row {
    std::string tables;
    bool referenced;
  };
  const Row rows[] = {
      {key + "CREATE TABLE REF (R NVARCHAR(50) REFERENCES CACHE_RAWDATA (CA_KEY));", true},
      {key, false},  // control
  };
  const fs::path script = dir / "u.sql";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tables);
    const fs::path db = dir / "keyed.db";
    fs::remove(db);
    fs::remove(script);
    ASSERT_EQ(ServerHoldingATable(db, row.tables), "");
    const RunResult r = Vandrel({"-BUTTON=B_CREATE_UPDATE_SCRIPT", "-TYPE=CACHE", StandInServer("", db),
                                 "-SCRIPTFILENAME=" + script.string(), "-EXEC=0"});
    EXPECT_EQ(r.status, 0) << r.log;
    const std::string text = ReadFileBytes(script);
    const size_t left = text.find("\n-- CACHE_RAWDATA.CA_KEY is left as it is: the foreign key FK_REF_0 of REF, a table "
                                  "the definition does not hold, references it\n"),
                 key_dropped = text.find("ALTER TABLE [CACHE_RAWDATA] DROP CONSTRAINT "),
                 remade = text.find("ALTER TABLE [CACHE_RAWDATA] WITH CHECK ADD CONSTRAINT [PK_CACHE_RAWDATA] PRIMARY "
                                    "KEY ([CA_KEY])\nGO\n");
    EXPECT_EQ(left != std::string::npos, row.referenced) << text;
    EXPECT_EQ(key_dropped != std::string::npos, !row.referenced) << text;
    EXPECT_EQ(remade != std::string::npos, !row.referenced) << text;
    EXPECT_EQ(text.find("[REF]"), std::string::npos) << text;
    if (!row.referenced) {
      EXPECT_LT(key_dropped, remade) << text;
    }
  }
}

// BusyTimeout on the SQLite-through-ODBC road: a whole number from 0 waits that long for a file
// another writer holds and then names the lock (0 not at all), on both script buttons; any other
// value fails the run before it connects, naming the value (these waited over 100 s without a
// line). The good values on the file without the writer are the control: they read it.
TEST_F(VandrelE2E, OdbcRoadBusyTimeoutIsChecked) {
  const fs::path script = dir / "u.sql";
  const auto& buttons = kOdbcRoadButtons;
  const char* const values[] = {"0", "200", "-1", "abc", "99999999999"};
  for (const OdbcRoadButton& b : buttons) {
    const fs::path db = dir / (std::string(b.kind) + ".mdb");
    ASSERT_EQ(ServerHoldingATable(db, b.table), "");
    for (const bool held : {false, true}) {
      sqlite3* writer = nullptr;
      if (held) {
        ASSERT_EQ(sqlite3_open_v2(db.c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE; CREATE TABLE HELD (A INTEGER)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
      }
      for (const char* value : values) {
        const bool good = std::string(value) == "0" || std::string(value) == "200";
        if (!good && !held) continue;  // refused before the file is looked at: once is enough
        SCOPED_TRACE(std::string(held ? "held, " : "free, ") + value + ", " + b.name);
        fs::remove(dir / "VANDREL.TXT");
        fs::remove(script);
        const RunResult r = Vandrel({std::string("-BUTTON=") + b.name, std::string("-TYPE=") + b.kind,
                                     StandInServer(std::string("BusyTimeout=") + value + ";", db),
                                     "-SCRIPTFILENAME=" + script.string()});
        const auto lines = Lines(r.log);
        ASSERT_GE(lines.size(), 2u) << r.log;
        if (!good) {
          EXPECT_EQ(r.status, b.failure) << r.log;
          EXPECT_EQ(lines[0], std::string("Error: BusyTimeout \"") + value +
                                  "\" is no number of milliseconds from 0 to 2147483647");
        } else if (held) {
          EXPECT_EQ(r.status, b.failure) << r.log;
          // The engine's check of the file is the first to meet the lock.
          EXPECT_EQ(lines[0], "Error: The database file \"" + db.string() +
                                  "\" cannot be checked: [SQLite]database is locked (5)");
        } else {
          EXPECT_EQ(r.status, 0) << r.log;
          EXPECT_EQ(lines[0], b.done);
        }
      }
      sqlite3_close_v2(writer);
    }
  }
}

// A file planted where CREATE DB builds, in a shared folder with the sticky bit, by another user
// or by the run's own user, before the run, once the build folder exists, or just before the
// database takes its name: the run builds in a private folder nobody else can write to, so the
// database made has exactly the tables of a run without a plant, or the run fails (-33 for a file
// the engine would read at the name, -6 for one in the build folder) with nothing under the name
// and no build folder left. The plant is a hot journal of another database, a committed WAL, an
// empty -shm, or a link to that WAL, at the name's side files or beside the file in the build
// folder; each moment's control row runs the same road with no plant. The run stops itself at
// its moment (a test seam), the plant is made, and the run goes on.
TEST_F(VandrelE2E, FilesPlantedDuringCreateDbAreNeverReadIntoIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting as another user needs root (setuid to nobody)";
  // Under /tmp, where the other user reaches it whatever TMPDIR the tests run with.
  char root_template[] = "/tmp/vandrel_plant_XXXXXX";
  ASSERT_NE(::mkdtemp(root_template), nullptr);
  const fs::path root = root_template, shared = root / "shared", sources = root / "sources";
  struct Cleanup {
    fs::path path;
    ~Cleanup() { fs::remove_all(path); }
  } cleanup{root};
  ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
  fs::create_directories(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  fs::create_directories(sources);
  ASSERT_EQ(::chmod(sources.c_str(), 0755), 0);
  const fs::path logs = dir / "log";
  fs::create_directories(logs);
  const std::string journal = PlantedJournal(sources / "journal.db");
  const std::string wal = PlantedWal(sources / "wal.db");
  ASSERT_FALSE(journal.empty());
  ASSERT_FALSE(wal.empty());
  const fs::path wal_source = sources / "planted.wal";
  { std::ofstream(wal_source, std::ios::binary) << wal; }
  ASSERT_EQ(::chmod(wal_source.c_str(), 0644), 0);
  const fs::path db = shared / "x.mdb";
  const auto build_folder = [&]() -> fs::path {
    for (const auto& e : fs::directory_iterator(shared))
      if (e.path().filename().string().rfind(".x.mdb.", 0) == 0) return e.path();
    return {};
  };

  enum class Plant { kNone, kJournal, kWal, kShm, kLink };
  enum class Where { kName, kBuildFolder };
  // Makes the plant as `uid` in a child: the file at `target` (in the build folder: a 0700 folder of
  // that user's is made first when none is there). True when it could be made.
  const auto plant = [&](Plant what, const fs::path& target, uid_t uid) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (uid != 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(2);
      ::mkdir(target.parent_path().c_str(), 0700);
      if (what == Plant::kLink) ::_exit(::symlink(wal_source.c_str(), target.c_str()) == 0 ? 0 : 1);
      const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
      if (fd < 0) ::_exit(1);
      const std::string& bytes = what == Plant::kJournal ? journal : what == Plant::kWal ? wal : std::string();
      const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
      ::close(fd);
      ::_exit(written ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2) << "the planting child could not take the user";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  const auto side_of = [](Plant what) {
    return what == Plant::kJournal ? "-journal" : what == Plant::kShm ? "-shm" : "-wal";
  };
  // Runs CREATE DB of CACHE, stopping at `moment` (empty: plants before the run) to plant.
  const auto run = [&](const std::string& moment, Plant what, Where where, uid_t uid, bool& planted) {
    fs::remove(logs / "VANDREL.TXT");
    planted = false;
    const auto target = [&] {
      const fs::path folder = build_folder();
      return where == Where::kName ? fs::path(db.string() + side_of(what))
                                   : (folder.empty() ? shared / ".x.mdb.0.tmp" : folder) / (std::string("new.mdb") + side_of(what));
    };
    if (moment.empty() && what != Plant::kNone) planted = plant(what, target(), uid);
    std::vector<std::string> env = SpawnEnvironment(logs);
    if (!moment.empty()) env.push_back("LORVIK_TEST_PAUSE_AT=" + moment);
    const pid_t pid = SpawnProgram(VANDREL_BINARY, {"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + db.string()},
                                   env, -1, false);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    if (WIFSTOPPED(status)) {
      if (what != Plant::kNone) planted = plant(what, target(), uid);
      ::kill(pid, SIGCONT);
      EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    } else {
      EXPECT_TRUE(moment.empty()) << "the run never reached " << moment;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // The tables of a run with no plant; the tables of the database made.
  std::set<std::string> definition;
  const auto tables = [&] {
    std::set<std::string> names;
    sqlite3* c = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(c, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW) names.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close_v2(c);
    return names;
  };

  struct Row {
    const char* moment;
    Plant what;
    Where where;
    bool other_user;
    int status;  // the outcome: 0 (made, with exactly the definition's tables), 250 (nothing made)
  };
  std::vector<Row> rows;
  for (const char* moment : {"", "create-build-folder", "create-before-rename"}) {
    rows.push_back({moment, Plant::kNone, Where::kName, false, 0});  // the control of the moment
    for (const Plant what : {Plant::kJournal, Plant::kWal, Plant::kShm, Plant::kLink}) {
      for (const bool other : {true, false}) {
        // A file the engine would read at the name is refused, at the start or before the rename.
        rows.push_back({moment, what, Where::kName, other, 250});
        // Another user cannot write into the build folder; before the run, a folder of theirs at
        // its name is passed over. The run's own user: a folder of a run gone is removed before
        // the run, a file beside the database before the rename fails it. (Between the two the
        // user could as well write into the file itself.)
        if (other) rows.push_back({moment, what, Where::kBuildFolder, true, 0});
        else if (std::string(moment) != "create-build-folder")
          rows.push_back({moment, what, Where::kBuildFolder, false, std::string(moment).empty() ? 0 : 250});
      }
    }
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("moment '") + row.moment + "', plant " + std::to_string(static_cast<int>(row.what)) +
                 (row.where == Where::kName ? " at the name" : " in the build folder") +
                 (row.other_user ? ", another user" : ", the same user"));
    bool planted = false;
    const int status = run(row.moment, row.what, row.where, row.other_user ? 65534 : 0, planted);
    const bool foreign_folder = row.other_user && row.where == Where::kBuildFolder && std::string(row.moment).empty();
    // Another user reaches the build folder only before it exists (a folder of their own).
    EXPECT_EQ(planted, row.what != Plant::kNone && (!row.other_user || row.where == Where::kName || foreign_folder));
    EXPECT_EQ(status, row.status) << ReadFileBytes(logs / "VANDREL.TXT");
    if (row.status == 0) {
      ASSERT_TRUE(fs::exists(db));
      if (definition.empty()) definition = tables();
      EXPECT_EQ(tables(), definition);
      EXPECT_EQ(definition.count("CACHE_RAWDATA"), 1u);
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(db)));
    }
    // No build folder of the run is left; a plant at the name or another user's folder stays.
    for (const auto& e : fs::directory_iterator(shared)) {
      const fs::path folder = e.path();
      if (folder.filename().string().rfind(".x.mdb.", 0) != 0) continue;
      struct stat st {};
      ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
      EXPECT_TRUE(foreign_folder && st.st_uid == 65534) << "left: " << folder;
    }
    if (row.where == Where::kName && row.what != Plant::kNone) {
      const fs::path at = db.string() + side_of(row.what);
      EXPECT_TRUE(fs::exists(fs::symlink_status(at)));
      if (row.what == Plant::kJournal) {
        EXPECT_EQ(ReadFileBytes(at), journal);
      }
    }
    for (const auto& e : fs::directory_iterator(shared)) fs::remove_all(e.path());
  }
}

// A stop signal at each step of each button, in each program (vandrel without a window, the
// window program offscreen, the window program under an X server): the run stops itself at the
// step (a test seam), gets SIGTERM and goes on. Before the button's commit point (the database or
// the script at its name) the run ends with the button's failure code, "failed : stopped by
// SIGTERM" and nothing on disk (no database, no build folder, the old script as it was); after it
// with 0, "successfully" and the new file. Either way each line is in the log once and the
// command line is the last.
TEST_F(VandrelE2E, StopAtEveryStepOfEveryButtonInEveryProgram) {
  const std::string window = (fs::path(VANDREL_BINARY).parent_path() / "vandrel-window").string();
  const fs::path out = dir / "out", logs = dir / "log", server = dir / "server.sqlite";
  fs::create_directories(out);
  fs::create_directories(logs);
  ASSERT_EQ(ServerHoldingATable(server, "CREATE TABLE TEIL (TETEIL INTEGER NOT NULL)"), "");
  const fs::path db = out / "made.mdb", script = out / "u.sql";
  const std::string server_conn = StandInServer("", server);
  struct Button {
    std::vector<std::string> args;
    int failure;
    fs::path result;
    std::vector<const char*> before_commit, after_commit;
  };
  // EXEC=0: under X nobody is asked whether to run the script. The Unicode button meets no column
  // to change on the one server kind reachable here and ends "db is up to date", a line a stop
  // between its commit and its result line cannot know: that row is left out.
  const Button buttons[] = {
      {{"-BUTTON=B_CREATE_DB", "-TYPE=CACHE", "-CONN=DriverID=MSAcc;Database=" + db.string()}, 250, db,
       {"action", "create-build-folder", "create-before-rename"}, {"result-line", "end"}},
      {{"-BUTTON=B_CREATE_UPDATE_SCRIPT", "-TYPE=DATA", server_conn, "-SCRIPTFILENAME=" + script.string(), "-EXEC=0"},
       248, script, {"action", "result-before-rename"}, {"result-line", "end"}},
      {{"-BUTTON=B_CREATE_UNICODE_SCRIPT", "-TYPE=DATA", server_conn, "-SCRIPTFILENAME=" + script.string(), "-EXEC=0"},
       245, script, {"action", "result-before-rename"}, {"end"}},
  };
  // The X server: one that takes every local client.
  int display = -1;
  pid_t xserver = -1;
  if (const std::string xvfb = XvfbProgram(); !xvfb.empty()) {
    for (int n = 200; n < 300 && xserver < 0; ++n) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      const pid_t pid = SpawnProgram(xvfb, {":" + std::to_string(n), "-ac", "-nolisten", "tcp"}, SpawnEnvironment(dir), -1, false);
      if (pid > 0 && XServerListens(n, pid)) xserver = pid, display = n;
    }
  }
  struct Program {
    const char* name;
    std::string binary;
    std::string env;  // more NAME=value entries, one a line
  };
  std::vector<Program> programs = {{"vandrel without a window", VANDREL_BINARY, ""},
                                   {"vandrel-window offscreen", window, "QT_QPA_PLATFORM=offscreen"}};
  // The system's bus library leaks a block under X in the sanitizer build: that one is no fault
  // of the run's.
  const fs::path suppressions = dir / "lsan.supp";
  std::ofstream(suppressions) << "leak:libdbus-1.so\n";
  if (xserver > 0)
    programs.push_back({"vandrel-window under X", window,
                        "DISPLAY=:" + std::to_string(display) + "\nLSAN_OPTIONS=suppressions=" + suppressions.string()});
  else
    std::cout << "[ SKIPPED ] the rows under X: no X server (Xvfb) could be started\n";
  const std::string old_script = "-- the old script\n";
  for (const Program& program : programs) {
    for (const Button& button : buttons) {
      // The control: the same run with no stop, whose code, log and files the stopped runs that
      // passed the commit point must show.
      const auto run = [&](const char* step, int& status) {
        for (const auto& e : fs::directory_iterator(out)) fs::remove_all(e.path());
        fs::remove(logs / "VANDREL.TXT");
        std::ofstream(script) << old_script;
        std::vector<std::string> env = SpawnEnvironment(logs);
        if (step) env.push_back(std::string("LORVIK_TEST_PAUSE_AT=") + step);
        for (size_t start = 0; start < program.env.size();) {
          const size_t end = std::min(program.env.find('\n', start), program.env.size());
          env.push_back(program.env.substr(start, end - start));
          start = end + 1;
        }
        const pid_t pid = SpawnProgram(program.binary, button.args, env, -1, false);
        EXPECT_GT(pid, 0);
        EXPECT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
        if (step) {
          EXPECT_TRUE(WIFSTOPPED(status)) << "the run never reached the step: " << ReadFileBytes(logs / "VANDREL.TXT");
        }
        if (WIFSTOPPED(status)) {
          ::kill(pid, SIGTERM);
          ::kill(pid, SIGCONT);
          EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        }
        return ReadFileBytes(logs / "VANDREL.TXT");
      };
      int control_status = 0;
      const std::string control_log = run(nullptr, control_status);
      const std::string control_result = ReadFileBytes(button.result);
      ASSERT_TRUE(WIFEXITED(control_status) && WEXITSTATUS(control_status) == 0) << program.name << control_log;
      std::vector<std::pair<const char*, bool>> steps;  // the step, and whether it is past the commit point
      for (const char* step : button.before_commit) steps.emplace_back(step, false);
      for (const char* step : button.after_commit) steps.emplace_back(step, true);
      for (const auto& [step, committed] : steps) {
        SCOPED_TRACE(std::string(program.name) + ", " + button.args[0] + ", stopped at " + step);
        int status = 0;
        const std::string log = run(step, status);
        const std::vector<std::string> lines = Lines(log);
        ASSERT_TRUE(WIFEXITED(status)) << status << log;
        ASSERT_GE(lines.size(), 2u) << log;
        std::string command_line = program.binary;
        for (const std::string& a : button.args) command_line += " " + a;
        EXPECT_EQ(lines.back(), command_line);
        EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size()) << "a line twice:\n" << log;
        std::set<std::string> left;
        for (const auto& e : fs::directory_iterator(out)) left.insert(e.path().filename().string());
        if (committed) {
          EXPECT_EQ(WEXITSTATUS(status), 0) << log;
          // The control's lines up to where the stop came (a line after the result, as "EXEC=0 is
          // not 1", may be left out), the result once, the command line last.
          const std::vector<std::string> control = Lines(control_log);
          ASSERT_LE(lines.size(), control.size()) << log;
          EXPECT_TRUE(std::equal(lines.begin(), lines.end() - 1, control.begin())) << log << "\ncontrol:\n" << control_log;
          EXPECT_EQ(std::count(lines.begin(), lines.end(), "successfully") +
                        std::count(lines.begin(), lines.end(), "db is up to date"),
                    1)
              << log;
          EXPECT_EQ(left, (std::set<std::string>{button.result.filename().string(), "u.sql"}));
          if (button.result == db) {
            EXPECT_EQ(RawScalar(db.string(), "PRAGMA integrity_check"), "ok");
            EXPECT_EQ(ReadFileBytes(script), old_script);
          } else {
            EXPECT_EQ(ReadFileBytes(script), control_result);
          }
        } else {
          EXPECT_EQ(WEXITSTATUS(status), button.failure) << log;
          EXPECT_EQ(std::count(lines.begin(), lines.end(), "successfully"), 0) << log;
          EXPECT_EQ(lines[lines.size() - 2], "failed : stopped by SIGTERM");
          EXPECT_EQ(left, std::set<std::string>{"u.sql"});
          EXPECT_EQ(ReadFileBytes(script), old_script);
        }
      }
    }
  }
  if (xserver > 0) {
    ::kill(xserver, SIGTERM);
    ::waitpid(xserver, nullptr, 0);
  }
}

}  // namespace
}  // namespace lorvik
