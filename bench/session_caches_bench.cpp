// Loading every structure cache of a data-database session (the column caches of TEIL, EMPB_3000,
// MERKMAL and the two value tables; the result, node-result and auxiliary caches; the user-lock
// lengths) for a new DATA database on the embedded driver, beside the same column requests
// through the layer's meta-information alone. Both sides drop the meta-information cache before
// every iteration (it outlives Close, so a warm side against a cold one would measure nothing).
// Prints both medians, the ratio and the goal.
//
// Usage: bench_session_caches [WORKDIR]   (default: a new folder under $TMPDIR or /tmp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "db/database_rec.h"
#include "db/result_caches.h"
#include "db/structure_caches.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "kfields/kfeld_operation.h"
#include "system/system_start.h"
#include "platform/dac/mem_table.h"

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

// The same column requests through the meta-information alone, every row's fields read.
int MetaOnly(lorvik::dac::Connection& conn) {
  int rows = 0;
  for (const char* t : kTables) {
    lorvik::dac::MetaInfoRequest req;
    req.kind = lorvik::dac::mkTableFields;
    req.base_object = t;
    auto m = conn.GetCachedMetaInfo(req);
    for (m->First(); !m->Eof(); m->Next()) {
      rows += !m->ValueOf("COLUMN_NAME").AsString().empty();
      rows += m->ValueOf("COLUMN_DATATYPE").IsNull() ? 0 : 0 * m->ValueOf("COLUMN_DATATYPE").AsInteger();
      rows += m->ValueOf("COLUMN_LENGTH").IsNull() ? 0 : 0 * m->ValueOf("COLUMN_LENGTH").AsInteger();
      rows += m->ValueOf("COLUMN_POSITION").IsNull() ? 0 : 0 * m->ValueOf("COLUMN_POSITION").AsInteger();
    }
  }
  return rows;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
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

  constexpr int kRuns = 101;
  constexpr double kGoalRatio = 1.5;
  std::vector<double> caches, meta, teil;
  int cached = 0, rows = 0;
  // The two sides take turns in which goes first: on a shared machine neither gets the quieter
  // moments throughout.
  auto load_side = [&] {
    rec.pDBLORVIKConnection->RefreshMetaInfoCache();
    auto t0 = Clock::now();
    cached = LoadAll(rec);
    caches.push_back(Seconds(t0));
  };
  auto meta_side = [&] {
    rec.pDBLORVIKConnection->RefreshMetaInfoCache();
    auto t1 = Clock::now();
    rows = MetaOnly(*rec.pDBLORVIKConnection);
    meta.push_back(Seconds(t1));
  };
  for (int run = 0; run < kRuns; ++run) {
    if (run % 2) {
      load_side();
      meta_side();
    } else {
      meta_side();
      load_side();
    }
    // The part loader alone (its meta-information cached): the K-number map's share.
    auto t2 = Clock::now();
    (void)lorvik::LoadDBTeileStruct_IntoCache(&rec, nullptr, nullptr);
    teil.push_back(Seconds(t2));
  }
  const double c = Median(caches), m = Median(meta);
  std::vector<double> ratios;
  for (std::size_t i = 0; i < caches.size() && i < meta.size(); ++i) ratios.push_back(caches[i] / meta[i]);
  const double ratio = Median(ratios);
  std::printf("cache entries:                    %d\n", cached);
  std::printf("meta-information rows:            %d\n", rows);
  std::printf("loading every cache:              %.2f ms median of %d\n", c * 1000, kRuns);
  std::printf("reference (meta-information only): %.2f ms median of %d\n", m * 1000, kRuns);
  std::printf("  of which part map walk: %.2f ms (TEIL loader with its columns cached)\n", Median(teil) * 1000);
  std::printf("ratio caches / reference:         %.3f (median of the rounds' ratios)\n", ratio);
  std::printf("goal:                             within %.1fx (%s)\n", kGoalRatio, ratio <= kGoalRatio ? "met" : "not met");
  rec.pDBLORVIKConnection->Close();
  if (argc <= 1) fs::remove_all(dir);
  return cached > 0 ? 0 : 2;
}
