// 10,000 ReadSystemString calls on the embedded configuration database: values still pending in
// the save list and values stored in the database, beside a prepared SELECT of the same rows
// through the data-access layer, stored reads and the SELECT in alternating rounds. Prints the rates
// and the median ratio.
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
#include "platform/dac/query.h"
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

  // Reference: one prepared SELECT per read through the layer.
  dac::Connection c(conn);
  c.Open();
  dac::Query q(&c);
  q.SetSQL("SELECT Q_VALUE FROM LORVIK_SYSTEM WHERE Q_USERKEY = :U AND Q_GROUPKEY = 0 AND Q_MODUL = :M AND Q_KEY = :K "
           "AND Q_SUBKEY = 0 AND Q_ENTRY = :E");
  // Stored (each read goes to the database level by level) against the reference, in turns.
  const bench::Alternated stored = bench::AlternateRounds(
      5,
      [&] {
        const auto t = Clock::now();
        for (int i = 0; i < kReads; ++i)
          sink += cfg.ReadSystemString(60, Entry(i % kSettings), "", 20, 0, 0, 0).size();
        return Seconds(t);
      },
      [&] {
        const auto t = Clock::now();
        for (int i = 0; i < kReads; ++i) {
          q.Close();
          q.Params()[0].value = dac::Value(5);
          q.Params()[1].value = dac::Value(20);
          q.Params()[2].value = dac::Value(60);
          q.Params()[3].value = dac::Value(Entry(i % kSettings));
          q.Open();
          sink += q.Fields(0).AsString().size();
        }
        return Seconds(t);
      });
  q.Close();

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
