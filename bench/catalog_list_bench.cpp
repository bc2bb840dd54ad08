// Listing 100,000 customers of a DATA database through the catalog access object (first and next
// entry, each row into a catalog entry), beside SQLite's C API reading the same rows and columns
// by a prepared SELECT and copying each row's values out, the two in alternating rounds. Prints the medians and the
// median ratio.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/alternate.h"
#include "catalogs/catalog_access.h"
#include "core/sys_record.h"
#include "db/database_rec.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "platform/dac/connection.h"
#include "system/system_start.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kCustomers = 100000;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

}  // namespace

int main() {
  using namespace lorvik;
  const TLorvikSystemScope system;
  const fs::path dir = fs::temp_directory_path() / ("lorvik_catalog_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "data.mdb").string();
  const std::string conn = "DriverID=MSAcc;Database=" + file;
  {
    TDB_Create create(nullptr, "", DBUsageOfKindName("DATA"), TOperationType::otCopy, nullptr, nullptr, false, "",
                      false, "DATA", nullptr);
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
    for (int i = 1; i <= kCustomers; ++i)
      c.ExecSQL("INSERT INTO KUNDE (KULFDNR, KUNR, KUNAME1, KUNAME2, KULAND, KUORT, KUSTRASSE, KUWERK, KUWERKSSCHL, "
                "KUMEMO, KUSTATE) VALUES (:K, :N, :A, 'Ltd.', 'DE', 'Town', 'Street 1', 'Plant', 'P1', 'memo', 0)",
                {dac::Value(i), dac::Value(std::string("C").append(std::to_string(i))),
                 dac::Value(std::string("Customer ").append(std::to_string(i)))});
    c.Commit();
  }

  sys_B_rec_t sys;
  sys.KatalogRec.From_DB = 2;
  DataBase_Rec_t db;
  db.DatabaseType = TDBSystem::kAccess;
  db.SessionState = TSessionState::Open;
  db.pDBLORVIKConnection = std::make_unique<DADIREZOZAdavizerov>();
  db.pDBLORVIKConnection->SetConnectionString(conn);
  db.pDBLORVIKConnection->Open();
  for (const std::string& t : db.pDBLORVIKConnection->GetTableNames()) db.TableNames.Add(t, "TABLE");
  TCatalogInterfaceArgs args;
  args.p_sys_rec = &sys;
  args.P_DataBase_Rec = &db;
  TCatalogInterface cat(args);

  size_t sink = 0;
  int listed = 0;
  eg_file_rec_t e;
  // Reference first: whichever reads the file first pays for bringing it in. By SQLite's C API:
  // the same rows in the same order, each row's numbers and texts copied out into a row of strings
  // as the catalog object copies them into its entry.
  sqlite3* plain = nullptr;
  sqlite3_stmt* q = nullptr;
  if (sqlite3_open_v2(file.c_str(), &plain, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(plain, "SELECT * FROM KUNDE WHERE KULFDNR >= ? ORDER BY KULFDNR", -1, &q, nullptr) !=
          SQLITE_OK) {
    std::fprintf(stderr, "cannot prepare the reference: %s\n", sqlite3_errmsg(plain));
    return 1;
  }
  std::string row[13];
  const auto reference = [&](double& opened) {
    int rows = 0;
    const auto t0 = Clock::now();
    sqlite3_reset(q);
    sqlite3_bind_int(q, 1, 1);
    int rc = sqlite3_step(q);
    opened = Seconds(t0);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(q)) {
      sink += static_cast<size_t>(sqlite3_column_int(q, 0));
      for (int i : {1, 2, 3, 4, 6, 7, 9, 10, 11}) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q, i));
        row[i].assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(q, i)));
        sink += row[i].size();
      }
      sink += static_cast<size_t>(sqlite3_column_int(q, 12));
      ++rows;
    }
    return rc == SQLITE_DONE ? rows : -1;
  };
  double plain_first = 0;
  int plain_rows = reference(plain_first);  // untimed: brings the file in

  // Each side reads the list once untimed, then in alternating timed rounds.
  double first = 0;
  const auto object_list = [&] {
    int rows = 0;
    const auto t0 = Clock::now();
    int32_t rc = cat.GetFirstEntry(4000, 0, &e, socNone, 0, nullptr);
    first = Seconds(t0);
    for (; rc == 0; rc = cat.GetNextEntry(&e, socNone)) {
      sink += static_cast<size_t>(e.Key2) + e.NrText[0];
      ++rows;
    }
    return rows;
  };
  object_list();
  const bench::Alternated t = bench::AlternateRounds(
      6,
      [&] {
        const auto t0 = Clock::now();
        listed = object_list();
        return Seconds(t0);
      },
      [&] {
        const auto t0 = Clock::now();
        plain_rows = reference(plain_first);
        return Seconds(t0);
      });

  sqlite3_finalize(q);
  sqlite3_close(plain);
  std::printf("%d customers listed (%d by the SELECT, checksum %zu)\n", listed, plain_rows, sink);
  std::printf("opening the list: catalog object %.3f s, prepared SELECT %.3f s (last round)\n", first, plain_first);
  std::printf("catalog object: %.3f s; prepared SELECT: %.3f s (medians); ", t.ours, t.reference);
  bench::PrintRatio("ratio ", t, " (goal: within 1.5)");
  fs::remove_all(dir);
  return listed == kCustomers && plain_rows == kCustomers ? 0 : 1;
}
