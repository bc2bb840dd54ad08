// Copying the rows of WERTEVAR (1,000,000 values) into the same, already created table of a
// second embedded file with the table copy object, beside the sqlite3 tool running
// INSERT INTO d.WERTEVAR SELECT * FROM WERTEVAR with the second file attached; each in one
// transaction, the two in six alternating rounds. Prints the median times and the median ratio.
//
// Usage: bench_copy_table [WORKDIR]   (default: a new folder under $TMPDIR or /tmp)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "bench/alternate.h"
#include "db/db_connection.h"
#include "dbdef/db_copy.h"
#include "platform/dac/command.h"
#include "platform/dac/connection.h"
#include "platform/dac/sqlite/access_service.h"
#include "bench/wertevar_rows.h"
#include "system/system_start.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace dac = lorvik::dac;

constexpr int kParts = 100, kCharacteristics = 50, kValues = 200;  // 1,000,000 rows

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

void MakeWertevar(const std::string& file) {
  dac::CreateAccessDatabase(file);
  dac::Connection c("DriverID=MSAcc;Database=" + file);
  c.Open();
  c.ExecSQL(
      "CREATE TABLE WERTEVAR (WVTEIL INTEGER NOT NULL, WVMERKMAL SMALLINT NOT NULL, WVUNTERS SMALLINT NOT NULL, "
      "WVWERTNR INTEGER NOT NULL, WVWERT DOUBLE, WVATTRIBUT SMALLINT, WVPRUEFER INTEGER, WVPRUEFMIT INTEGER, "
      "WVMASCHINE INTEGER, WVNEST INTEGER, WVDATZEIT DATETIME, WVSTIANF BYTE, WVCHARGE VARCHAR(21), "
      "WVAUFTRAG VARCHAR(32), WV0005 VARCHAR(35), WV0034 INTEGER, WV0014 VARCHAR(100), WV0015 INTEGER, "
      "WV0016 VARCHAR(32), WV0017 VARCHAR(32), WV0060 VARCHAR(32))");
  c.ExecSQL("ALTER TABLE WERTEVAR ADD CONSTRAINT PK_WERTEVAR PRIMARY KEY (WVTEIL, WVMERKMAL, WVUNTERS, WVWERTNR)");
  c.ExecSQL("CREATE UNIQUE INDEX WVTMW ON WERTEVAR (WVTEIL, WVMERKMAL, WVWERTNR)");
}


long long Count(const std::string& file) {
  dac::Connection c("DriverID=MSAcc;Database=" + file);
  c.Open();
  return c.ExecSQLScalar("SELECT COUNT(*) FROM WERTEVAR").AsInt64();
}

}  // namespace

int main(int argc, char** argv) {
  const lorvik::TLorvikSystemScope system;
  namespace fs = std::filesystem;
  const std::string dir = lorvik::bench::WorkDir(argc, argv, "lorvik_copy_bench");
  const std::string src = dir + "/source.mdb", ours = dir + "/copy.mdb", ref = dir + "/reference.mdb";
  for (const auto& f : {src, ours, ref}) fs::remove(f);
  try {
    MakeWertevar(src);
    lorvik::bench::FillWertevar(src, kParts, kCharacteristics, kValues);
  } catch (const std::exception& e) {
    std::cerr << "preparing the files failed: " << e.what() << "\n";
    return 1;
  }

  // The copy as the program runs it, and (for comparison) with every row going through the
  // layer's prepared insert.
  auto runCopy = [&](const std::string& dest, bool insideEngine, double& seconds) {
    bool textOrConfig = false;
    lorvik::TDB_Copy copy(nullptr, nullptr, "DriverID=MSAcc;Database=" + src, true, "DriverID=MSAcc;Database=" + dest,
                          true, lorvik::TOperationType::otCopy, false, false, textOrConfig, nullptr, nullptr, nullptr,
                          nullptr, nullptr, false);
    if (!copy.DestConnection || !copy.SourceConnection) {
      std::cerr << "the copy object did not open both files\n";
      return -1;
    }
    copy.MoveRowsInsideEngine = insideEngine;
    auto t0 = Clock::now();
    copy.DestConnection->StartTransaction();
    const int result = copy.CopyTable("WERTEVAR", {}, false, false, true);
    copy.DestConnection->Commit();
    seconds = Seconds(t0);
    if (result != 0) std::cerr << "CopyTable: " << result << " " << copy.LastErrorText << "\n";
    return result;
  };
  const std::string rows = dir + "/rows.mdb";
  fs::remove(rows);
  MakeWertevar(rows);
  double rowSeconds = 0;
  int r = runCopy(rows, false, rowSeconds);

  // The copy and sqlite3 in alternating rounds, each into a new empty table.
  const std::string cmd = "sqlite3 '" + src + "' \"ATTACH '" + ref +
                          "' AS d; BEGIN; INSERT INTO d.WERTEVAR SELECT * FROM WERTEVAR; COMMIT;\"";
  int rc = 0;
  const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(
      6,
      [&] {
        fs::remove(ours);
        MakeWertevar(ours);
        double seconds = 0;
        r |= runCopy(ours, true, seconds);
        return seconds;
      },
      [&] {
        fs::remove(ref);
        MakeWertevar(ref);
        auto t1 = Clock::now();
        rc |= std::system(cmd.c_str());
        return Seconds(t1);
      });
  const double copySeconds = t.ours, refSeconds = t.reference;

  const long long n = Count(src), copied = Count(ours), referenced = Count(ref), byRow = Count(rows);
  std::printf("rows:                       %lld (copied %lld, row by row %lld, sqlite3 %lld)\n", n, copied, byRow,
              referenced);
  std::printf("CopyTable (WERTEVAR):       %.3f s (median)\n", copySeconds);
  std::printf("  row by row (for comparison): %.3f s, ratio %.2f\n", rowSeconds, rowSeconds / refSeconds);
  std::printf("sqlite3 INSERT ... SELECT:  %.3f s (median)\n", refSeconds);
  lorvik::bench::PrintRatio("ratio copy / sqlite3:       ", t, " (goal: within 2)");
  if (argc <= 1) fs::remove_all(dir);
  return r == 0 && rc == 0 && copied == n && byRow == n && referenced == n ? 0 : 2;
}
