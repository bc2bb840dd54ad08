// 10,000 ReadSystemString calls on the embedded configuration database: values still pending in
// the save list and values stored in the database, beside SQLite's C API reading the same values
// by a prepared SELECT (both checked to give the same values), stored reads and the SELECT in
// alternating rounds. Prints the rates
// and the median ratio.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/alternate.h"
#include "configdb/db_lorvik_config.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "platform/dac/connection.h"
#include "system/system_start.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kReads = 10000;
constexpr int kSettings = 200;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }
std::string Entry(int i) { return "ENTRY_" + std::to_string(i); }

}  // namespace

int main() {
  using namespace lorvik;
  const TLorvikSystemScope system;
  const fs::path dir = fs::temp_directory_path() / ("lorvik_config_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "config.mdb").string();
  const std::string conn = "DriverID=MSAcc;Database=" + file;
  {
    TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, "CONFIG", nullptr);
    TTableName tables;
    bool ok = create.CreateAccessDatabase(file) == 0;
    if (ok) create.Definition()->TableNames(&tables);
    ok = ok && create.CreateTables(&tables) == 0 && create.FinishAccessDatabase(true) == 0;
    if (!ok) {
      std::fprintf(stderr, "cannot create the database\n");
      return 1;
    }
  }
  {
    dac::Connection c(conn);
    c.Open();
    c.StartTransaction();
    for (int i = 0; i < kSettings; ++i)
      c.ExecSQL("INSERT INTO LORVIK_SYSTEM (Q_USERKEY, Q_GROUPKEY, Q_MODUL, Q_KEY, Q_SUBKEY, Q_CONTEXT, Q_SUBCONTEXT, "
                "Q_HISTORYKEY, Q_ENTRY, Q_VALUE) VALUES (5, 0, 20, 60, 0, 0, 0, 0, :E, :V)",
                {dac::Value(Entry(i)), dac::Value("value " + std::to_string(i))});
    c.Commit();
  }
  const std::string ini = (dir / "lorvik.ini").string();
  std::ofstream(ini) << "[path]\r\ntmp=" << (dir / "tmp").string() << "\r\n";

  int rc = -1;
  TDBLORVIKConfig cfg(ini, conn, 0, false, nullptr, rc);
  if (rc != 0 || cfg.OpenDB(5, 0, 1, 20, true, "") != 0) {
    std::fprintf(stderr, "cannot open the configuration class\n");
    return 1;
  }
  size_t sink = 0;

  // Reference, by SQLite's C API: one prepared SELECT of the setting's row by its whole key per
  // read, its value copied out as ReadSystemString hands it over.
  sqlite3* db = nullptr;
  sqlite3_stmt* q = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db,
                         "SELECT Q_VALUE FROM LORVIK_SYSTEM WHERE Q_USERKEY = ? AND Q_GROUPKEY = 0 AND Q_MODUL = ? "
                         "AND Q_KEY = ? AND Q_SUBKEY = 0 AND Q_CONTEXT = 0 AND Q_SUBCONTEXT = 0 AND Q_HISTORYKEY = 0 "
                         "AND Q_ENTRY = ?",
                         -1, &q, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "cannot prepare the reference: %s\n", sqlite3_errmsg(db));
    return 1;
  }
  const auto select = [&](const std::string& entry) {
    sqlite3_bind_int(q, 1, 5);
    sqlite3_bind_int(q, 2, 20);
    sqlite3_bind_int(q, 3, 60);
    sqlite3_bind_text(q, 4, entry.data(), static_cast<int>(entry.size()), SQLITE_TRANSIENT);
    std::string value;
    if (sqlite3_step(q) == SQLITE_ROW)
      value.assign(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)),
                   static_cast<std::size_t>(sqlite3_column_bytes(q, 0)));
    sqlite3_reset(q);
    return value;
  };
  // Both give the same values before either is timed.
  for (int i = 0; i < kSettings; ++i)
    if (select(Entry(i)) != cfg.ReadSystemString(60, Entry(i), "", 20, 0, 0, 0) || select(Entry(i)).empty()) {
      std::fprintf(stderr, "the reference reads another value of %s\n", Entry(i).c_str());
      return 1;
    }
  // Stored (each read goes to the database level by level) against the reference, in turns.
  const bench::Alternated stored = bench::AlternateRounds(
      6,
      [&] {
        const auto t = Clock::now();
        for (int i = 0; i < kReads; ++i)
          sink += cfg.ReadSystemString(60, Entry(i % kSettings), "", 20, 0, 0, 0).size();
        return Seconds(t);
      },
      [&] {
        const auto t = Clock::now();
        for (int i = 0; i < kReads; ++i) sink += select(Entry(i % kSettings)).size();
        return Seconds(t);
      });
  sqlite3_finalize(q);
  sqlite3_close(db);

  // Pending in the save list: answered without the database.
  cfg.SetKoKoSystemSaveNow(false);
  for (int i = 0; i < kSettings; ++i)
    cfg.WriteSystemString(60, Entry(i), "pending " + std::to_string(i), "", 20, 0, 0, 0);
  auto t = Clock::now();
  for (int i = 0; i < kReads; ++i) sink += cfg.ReadSystemString(60, Entry(i % kSettings), "", 20, 0, 0, 0).size();
  const double pending = Seconds(t);
  cfg.KoKoClearList();

  std::printf("%d reads over %d settings (checksum %zu)\n", kReads, kSettings, sink);
  std::printf("pending in the save list: %.3f us per read (goal: under 1)\n", pending / kReads * 1e6);
  std::printf("stored: %.1f us per read; prepared SELECT: %.1f us per read (medians); ", stored.ours / kReads * 1e6,
              stored.reference / kReads * 1e6);
  bench::PrintRatio("ratio ", stored, " (goal: within 2)");
  fs::remove_all(dir);
  return 0;
}
