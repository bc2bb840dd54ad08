// Loading every structure cache of a data-database session (the column caches of TEIL, EMPB_3000,
// MERKMAL and the two value tables; the result, node-result and auxiliary caches; the user-lock
// lengths) for a new DATA database on the embedded driver, beside SQLite's C API asking the engine
// for the same tables' columns. Our side drops the meta-information cache before every round (it
// outlives Close, so a warm side against a cold one would measure nothing); the reference prepares
// its requests anew each round. Alternating rounds; prints both medians, the ratio and the goal.
//
// Usage: bench_session_caches [WORKDIR]   (default: a new folder under $TMPDIR or /tmp)
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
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

// The reference, by SQLite's C API: the same tables' columns asked of the engine (name, declared
// type, whether NULL is allowed, position in the key), every row's values copied out. The
// statement is prepared anew each time, as the loaders ask anew after the cache is dropped.
int EngineColumns(sqlite3* db) {
  int rows = 0;
  std::string name, type;
  for (const char* t : kTables) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)", -1, &q, nullptr) !=
        SQLITE_OK)
      return -1;
    sqlite3_bind_text(q, 1, t, -1, SQLITE_STATIC);
    while (sqlite3_step(q) == SQLITE_ROW) {
      name.assign(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
      const unsigned char* declared = sqlite3_column_text(q, 1);
      type.assign(declared ? reinterpret_cast<const char*>(declared) : "");
      rows += !name.empty() + 0 * (sqlite3_column_int(q, 2) + sqlite3_column_int(q, 3) + static_cast<int>(type.size()));
    }
    sqlite3_finalize(q);
  }
  return rows;
}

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
        rows = EngineColumns(engine);
        return rows > 0 ? Seconds(t1) : -1;
      });
  sqlite3_close(engine);
  std::printf("cache entries:                    %d\n", cached);
  std::printf("engine column rows:               %d\n", rows);
  std::printf("loading every cache:              %.2f ms median of %d\n", t.ours * 1000, t.rounds);
  std::printf("reference (SQLite C API columns): %.2f ms median of %d\n", t.reference * 1000, t.rounds);
  std::printf("  of which part map walk: %.2f ms (TEIL loader with its columns cached)\n",
              lorvik::bench::Median(teil) * 1000);
  lorvik::bench::PrintRatio("ratio caches / reference:         ", t);
  std::printf("goal:                             within %.1fx (%s)\n", kGoalRatio,
              lorvik::bench::Meets(t, kGoalRatio) ? "met" : "not met");
  rec.pDBLORVIKConnection->Close();
  if (argc <= 1) fs::remove_all(dir);
  return cached > 0 ? 0 : 2;
}
