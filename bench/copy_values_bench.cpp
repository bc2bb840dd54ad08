// Copying the measured values of a date range (200,000 WERTEVAR rows) between two embedded DATA
// files with the table copy object's value copy, through the destination's value-insert
// procedure, beside SQLite's C API reading the same rows from the source by the same date range
// in the same order and writing them by one prepared INSERT in one transaction, the two in six
// alternating rounds. Prints the median times and the median ratio.
//
// Usage: bench_copy_values [WORKDIR]   (default: a new folder under $TMPDIR or /tmp)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "bench/alternate.h"
#include "core/date_time.h"
#include "db/table_names.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "kfields/kfeld_operation.h"
#include "system/system_start.h"
#include "platform/dac/command.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "bench/wertevar_rows.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace dac = lorvik::dac;

constexpr int kParts = 20, kCharacteristics = 50, kValues = 200;  // 200,000 rows

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

std::string Conn(const std::string& file) { return "DriverID=MSAcc;Database=" + file; }

bool MakeDataDb(const std::string& file) {
  lorvik::TDB_Create create(nullptr, {}, lorvik::DBUsageOfKindName("DATA"), lorvik::TOperationType::otCopy, nullptr,
                            nullptr, false, {}, false, "DATA", nullptr);
  if (create.CreateAccessDatabase(file) != 0) return false;
  lorvik::TTableName tables;
  create.Definition()->TableNames(&tables);
  return create.CreateTables(&tables) == 0 && create.FinishAccessDatabase(true) == 0;
}


// The reference, by SQLite's C API: every source row of the date range read in the order of the
// key and inserted by one prepared statement, in one transaction. Throws on an engine error.
void Check(int rc, sqlite3* db, int want = SQLITE_OK) {
  if (rc != want) throw std::runtime_error(sqlite3_errmsg(db));
}

void PlainCopy(const std::string& from, const std::string& to) {
  static const char* const kColumns[] = {"WVTEIL",   "WVMERKMAL", "WVUNTERS",  "WVWERTNR",   "WVWERT",
                                         "WVATTRIBUT", "WVPRUEFER", "WVPRUEFMIT", "WVMASCHINE", "WVNEST",
                                         "WVDATZEIT", "WVSTIANF",  "WVCHARGE",  "WVAUFTRAG",  "WV0005"};
  std::string cols, params;
  for (const char* c : kColumns) {
    cols += std::string(cols.empty() ? "" : ", ") + c;
    params += std::string(params.empty() ? "?" : ", ?");
  }
  sqlite3* src = nullptr;
  sqlite3* dst = nullptr;
  sqlite3_stmt* sel = nullptr;
  sqlite3_stmt* ins = nullptr;
  const auto close = [&] {
    sqlite3_finalize(sel);
    sqlite3_finalize(ins);
    sqlite3_close(src);
    sqlite3_close(dst);
  };
  try {
    Check(sqlite3_open_v2(from.c_str(), &src, SQLITE_OPEN_READONLY, nullptr), src);
    Check(sqlite3_open_v2(to.c_str(), &dst, SQLITE_OPEN_READWRITE, nullptr), dst);
    // The program's condition on the date range, so that the engine plans both reads alike.
    const std::string select = "SELECT " + cols +
                               " FROM WERTEVAR WHERE (WVDATZEIT >= '2000-01-01 00:00:00' AND WVDATZEIT < "
                               "'2100-01-01 00:00:00') ORDER BY WVTEIL,WVMERKMAL,WVUNTERS,WVWERTNR";
    const std::string insert = "INSERT INTO WERTEVAR (" + cols + ") VALUES (" + params + ")";
    Check(sqlite3_prepare_v2(src, select.c_str(), -1, &sel, nullptr), src);
    Check(sqlite3_prepare_v2(dst, insert.c_str(), -1, &ins, nullptr), dst);
    Check(sqlite3_exec(dst, "BEGIN", nullptr, nullptr, nullptr), dst);
    const int n = sqlite3_column_count(sel);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(sel)) == SQLITE_ROW) {
      for (int i = 0; i < n; ++i) Check(sqlite3_bind_value(ins, i + 1, sqlite3_column_value(sel, i)), dst);
      Check(sqlite3_step(ins), dst, SQLITE_DONE);
      Check(sqlite3_reset(ins), dst);
    }
    Check(rc, src, SQLITE_DONE);
    Check(sqlite3_exec(dst, "COMMIT", nullptr, nullptr, nullptr), dst);
  } catch (...) {
    close();
    throw;
  }
  close();
}

long long Count(const std::string& file) {
  dac::Connection c(Conn(file));
  c.Open();
  return c.ExecSQLScalar("SELECT COUNT(*) FROM WERTEVAR").AsInt64();
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const std::string dir = lorvik::bench::WorkDir(argc, argv, "lorvik_values_bench");
  lorvik::StartLorvikSystem();
  const std::string src = dir + "/source.mdb", ours = dir + "/values.mdb", ref = dir + "/reference.mdb";
  for (const auto& f : {src, ours, ref}) fs::remove(f);
  try {
    if (!MakeDataDb(src)) {
      std::cerr << "creating the DATA files failed\n";
      return 1;
    }
    lorvik::bench::FillWertevar(src, kParts, kCharacteristics, kValues);
  } catch (const std::exception& e) {
    std::cerr << "preparing the files failed: " << e.what() << "\n";
    return 1;
  }

  // The procedure and the prepared INSERT in alternating rounds, each into a new DATA file.
  int result = 0;
  bool failed = false;
  const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(
      6,
      [&] {
        fs::remove(ours);
        if (!MakeDataDb(ours)) return -1.0;
        bool textOrConfig = false;
        lorvik::TDB_Copy copy(nullptr, nullptr, Conn(src), true, Conn(ours), true, lorvik::TOperationType::otCopy,
                              false, false, textOrConfig, nullptr, nullptr, nullptr, nullptr, nullptr, false);
        copy.WaitMs = [](int) {};
        const auto t0 = Clock::now();
        result |= copy.CopyValues(lorvik::EncodeDate(2000, 1, 1), lorvik::EncodeDate(2100, 1, 1));
        return Seconds(t0);
      },
      [&] {
        fs::remove(ref);
        if (!MakeDataDb(ref)) return -1.0;
        try {
          const auto t1 = Clock::now();
          PlainCopy(src, ref);
          return Seconds(t1);
        } catch (const std::exception& e) {
          std::cerr << "the reference copy failed: " << e.what() << "\n";
          failed = true;
          return -1.0;
        }
      });
  if (failed || t.ratio < 0) return 1;
  const long long n = Count(src), copied = Count(ours), referenced = Count(ref);
  std::printf("rows:                          %lld (copied %lld, reference %lld)\n", n, copied, referenced);
  std::printf("CopyValues (procedure):        %.3f s (median; result %d)\n", t.ours, result);
  std::printf("SQLite C API prepared INSERT:  %.3f s (median)\n", t.reference);
  lorvik::bench::PrintRatio("ratio:                         ", t, " (goal: at most 1.5)");
  fs::remove_all(dir);
  return result == 0 && copied == n && referenced == n ? 0 : 1;
}
