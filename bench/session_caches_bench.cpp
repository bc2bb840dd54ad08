// Loading every structure cache of a data-database session (the column caches of TEIL, EMPB_3000,
// MERKMAL and the two value tables; the result, node-result and auxiliary caches; the user-lock
// lengths) for a new DATA database on the embedded driver, beside SQLite's C API reading what the
// loaders need of the same tables. Both sides, per table and inside one read transaction
// (BEGIN ... COMMIT: the answer comes from one state of the file), look up the table's stored name
// (pragma_table_list: an answer gives the name as stored, not as asked), then read the side
// catalog's declared Access types (type, NULL allowed, default) and the key's name, and the
// engine's column list (name, declared type, NULL allowed, key position), every value copied out,
// by statements prepared once per connection. Our side drops the meta-information cache before
// every round (it outlives Close, so a warm side against a cold one would measure nothing).
// Alternating rounds; prints both medians, the ratio and the goal.
//
// Usage: bench_session_caches [WORKDIR]   (default: a new folder under $TMPDIR or /tmp)
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "db/database_rec.h"
#include "db/result_caches.h"
#include "db/structure_caches.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "kfields/kfeld_operation.h"
#include "system/system_start.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The tables whose columns the loaders ask for.
const char* const kTables[] = {"TEIL",          "EMPB_3000",      "EMPB_3000_ZUS",   "MERKMAL",
                               "MERKMAL_ZUS",   "EG_AEND",        "NENNMASS",        "WERTEVAR",
                               "TRANSMIT_WERTEVAR", "RESULTS",    "RESULTS_FILES",   "NODERESULTS",
                               "SIGNATUR",      "SIGNATUR_MASTER", "SIGNATUR_FILES", "ALARMS",
                               "ALARM_VALUES",  "SERIAL_NUMBERS", "SERIAL_KEYS",     "SERIAL_EQUIPMENT",
                               "EQUIPMENT",     "USERLOCK"};

// The loaders; the number of cached columns (so nothing is optimised away).
int LoadAll(lorvik::DataBase_Rec_t& rec) {
  using namespace lorvik;
  rec.WVInsertName = "WVINSERT";
  rec.WVInsertTransmitName = "WVINSERTTR";
  rec.Merkmal_ZusAvail = TMerkmalZusAvail::mzaFieldsInMerkmalZus;
  int failures = 0;
  failures += LoadDBTeileStruct_IntoCache(&rec, nullptr, nullptr) != 0;
  failures += LoadDBEmpbStruct_IntoCache(&rec, nullptr) != 0;
  failures += LoadDBMerkmalStruct_IntoCache(&rec, nullptr, nullptr) != 0;
  failures += LoadDBWerteVarStruct_IntoCache(&rec, rec.pDbWertevarCache, "WERTEVAR", nullptr) != 0;
  failures += LoadDBWerteVarStruct_IntoCache(&rec, rec.pDbWerteVarTransmitCache, "TRANSMIT_WERTEVAR", nullptr) != 0;
  failures += LoadDBResultsStruct_IntoCache(&rec) != 0;
  failures += LoadDBNodeResultsStruct_IntoCache(&rec) != 0;
  LoadDBSignaturStruct_IntoCache(&rec);
  LoadDBAlarmsStruct_IntoCache(&rec);
  LoadDBSerialStruct_IntoCache(&rec);
  ReadUserLockLengths(&rec);
  if (failures) return -1;
  return rec.pDbTeileCache->Count() + rec.pDbEmpbCache->Count() + rec.pDbMerkmalCache->Count() +
         rec.pDbWertevarCache->Count() + rec.pDbWerteVarTransmitCache->Count() +
         rec.pDBResultsCache->ResultFields.Count() + rec.pDBAlarmsCache->Count();
}

// The reference, by SQLite's C API: per table, in one read transaction, the table's stored name,
// then the side catalog's declared types of its columns (type, whether NULL is allowed, default),
// the key's name and the engine's columns (name, declared type, whether NULL is allowed, position
// in the key), every row's values copied out. The statements are prepared once, as the session
// keeps its catalog statements.
class EngineColumns {
 public:
  explicit EngineColumns(sqlite3* db) {
    ok_ = Prepare(db, "BEGIN", &begin_) && Prepare(db, "COMMIT", &commit_) &&
          Prepare(db, "SELECT name, type FROM pragma_table_list(?) WHERE schema = 'main'", &name_) &&
          Prepare(db,
                  "SELECT column_name, type_name, not_null, default_text FROM lorvik_columns WHERE table_name = ? "
                  "ORDER BY column_name",
                  &declared_) &&
          Prepare(db, "SELECT pk_name FROM lorvik_keys WHERE table_name = ?", &key_) &&
          Prepare(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)", &columns_);
  }
  ~EngineColumns() {
    for (sqlite3_stmt* q : {begin_, commit_, name_, declared_, key_, columns_}) sqlite3_finalize(q);
  }
  EngineColumns(const EngineColumns&) = delete;
  EngineColumns& operator=(const EngineColumns&) = delete;

  // The rows read (engine and side catalog), or -1.
  int Read() {
    if (!ok_) return -1;
    int rows = 0;
    for (const char* t : kTables) {
      if (!Done(begin_)) return -1;
      sqlite3_bind_text(name_, 1, t, -1, SQLITE_STATIC);
      std::string real;
      if (sqlite3_step(name_) == SQLITE_ROW) {
        const unsigned char* v = sqlite3_column_text(name_, 0);
        real.assign(v ? reinterpret_cast<const char*>(v) : "");
        text_.assign(reinterpret_cast<const char*>(sqlite3_column_text(name_, 1)));
      }
      sqlite3_reset(name_);
      if (real.empty()) return -1;
      for (sqlite3_stmt* q : {declared_, key_, columns_}) {
        sqlite3_bind_text(q, 1, real.c_str(), static_cast<int>(real.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(q) == SQLITE_ROW) {
          for (int c = 0; c < sqlite3_column_count(q); ++c) {
            if (sqlite3_column_type(q, c) == SQLITE_INTEGER) {
              number_ = sqlite3_column_int64(q, c);
            } else {
              const unsigned char* v = sqlite3_column_text(q, c);
              text_.assign(v ? reinterpret_cast<const char*>(v) : "");
            }
          }
          ++rows;
        }
        sqlite3_reset(q);
      }
      if (!Done(commit_)) return -1;
    }
    return rows;
  }

 private:
  static bool Prepare(sqlite3* db, const char* sql, sqlite3_stmt** q) {
    return sqlite3_prepare_v2(db, sql, -1, q, nullptr) == SQLITE_OK;
  }
  static bool Done(sqlite3_stmt* q) {
    const int rc = sqlite3_step(q);
    sqlite3_reset(q);
    return rc == SQLITE_DONE;
  }
  bool ok_ = false;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* name_ = nullptr;
  sqlite3_stmt* declared_ = nullptr;
  sqlite3_stmt* key_ = nullptr;
  sqlite3_stmt* columns_ = nullptr;
  std::string text_;
  int64_t number_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::string dir;
  if (argc > 1) {
    dir = argv[1];
    fs::create_directories(dir);
  } else {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/lorvik_caches_bench_XXXXXX";
    dir = ::mkdtemp(tmpl.data());
  }
  const std::string file = dir + "/data.mdb";
  fs::remove(file);
  {
    lorvik::TDB_Create create(nullptr, {}, lorvik::DBUsageOfKindName("DATA"), lorvik::TOperationType::otCopy, nullptr,
                              nullptr, false, {}, false, "DATA", nullptr);
    lorvik::TTableName names;
    if (create.CreateAccessDatabase(file) != 0 || (create.Definition()->TableNames(&names), false) ||
        create.CreateTables(&names) != 0 || create.FinishAccessDatabase(true) != 0) {
      std::cerr << "creating the DATA database failed\n";
      return 1;
    }
  }
  lorvik::StartLorvikSystem();
  lorvik::DataBase_Rec_t rec;
  rec.DatabaseType = lorvik::TDBSystem::kAccess;
  rec.SessionState = lorvik::TSessionState::Open;
  rec.pDBLORVIKConnection = std::make_unique<lorvik::DADIREZOZAdavizerov>();
  rec.pDBLORVIKConnection->SetConnectionString("DriverID=MSAcc;Database=" + file);
  rec.pDBLORVIKConnection->Open();
  for (const std::string& t : rec.pDBLORVIKConnection->GetTableNames()) rec.TableNames.Add(t, "TABLE");

  sqlite3* engine = nullptr;
  if (sqlite3_open_v2(file.c_str(), &engine, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::cerr << "opening the reference connection failed\n";
    return 1;
  }
  auto reference = std::make_unique<EngineColumns>(engine);
  constexpr int kRuns = 100;
  constexpr double kGoalRatio = 1.5;
  std::vector<double> teil;
  int cached = 0, rows = 0;
  const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(
      kRuns,
      [&] {
        rec.pDBLORVIKConnection->RefreshMetaInfoCache();
        const auto t0 = Clock::now();
        cached = LoadAll(rec);
        const double s = Seconds(t0);
        // The part loader alone (its columns cached), untimed for the ratio: the K-number map's share.
        const auto t2 = Clock::now();
        (void)lorvik::LoadDBTeileStruct_IntoCache(&rec, nullptr, nullptr);
        teil.push_back(Seconds(t2));
        return cached > 0 ? s : -1;
      },
      [&] {
        const auto t1 = Clock::now();
        rows = reference->Read();
        return rows > 0 ? Seconds(t1) : -1;
      });
  reference.reset();
  sqlite3_close(engine);
  std::printf("cache entries:                    %d\n", cached);
  std::printf("reference rows (columns, types, keys): %d\n", rows);
  std::printf("loading every cache:              %.2f ms median of %d\n", t.ours * 1000, t.rounds);
  std::printf("reference (SQLite C API reads):   %.2f ms median of %d\n", t.reference * 1000, t.rounds);
  std::printf("  of which part map walk: %.2f ms (TEIL loader with its columns cached)\n",
              lorvik::bench::Median(teil) * 1000);
  lorvik::bench::PrintRatio("ratio caches / reference:         ", t);
  std::printf("goal:                             within %.1fx (%s)\n", kGoalRatio,
              lorvik::bench::Meets(t, kGoalRatio) ? "met" : "not met");
  rec.pDBLORVIKConnection->Close();
  if (argc <= 1) fs::remove_all(dir);
  return cached > 0 ? 0 : 2;
}
