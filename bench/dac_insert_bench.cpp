// Inserts 600,000 rows (three key columns, six texts) into an embedded database through one
// prepared, parameterised insert in one transaction, and has the sqlite3 tool import the same
// rows from CSV in one transaction, so the two rates can be compared on this machine.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dac/sqlite/access_service.h"
#include "platform/dac/command.h"
#include "platform/dac/connection.h"

namespace {

using namespace lorvik::dac;

constexpr int kRows = 600000;

std::string Text(int row, int col) {
  return "text " + std::to_string(col) + " of row " + std::to_string(row);
}

struct Folder {
  Folder() {
    char tmpl[] = "/tmp/lorvik_bench_XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string path;
};

double g_dac_rate = 0;
double g_cli_rate = 0;

void BM_PreparedInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Folder dir;
    std::string file = dir.path + "/bench.mdb";
    CreateAccessDatabase(file);
    Connection conn("DriverID=MSAcc;Database=" + file);
    conn.Open();
    conn.ExecSQL(
        "CREATE TABLE TEXTS (K1 INTEGER NOT NULL, K2 INTEGER NOT NULL, K3 INTEGER NOT NULL, "
        "T1 TEXT(80), T2 TEXT(80), T3 TEXT(80), T4 TEXT(80), T5 TEXT(80), T6 TEXT(80))");
    conn.ExecSQL("ALTER TABLE TEXTS ADD CONSTRAINT [PK_TEXTS] PRIMARY KEY (K1, K2, K3)");
    state.ResumeTiming();

    auto start = std::chrono::steady_clock::now();
    Command ins(&conn);
    ins.SetCommandText(
        "INSERT INTO TEXTS (K1, K2, K3, T1, T2, T3, T4, T5, T6) "
        "VALUES (:K1, :K2, :K3, :T1, :T2, :T3, :T4, :T5, :T6)");
    ins.Prepare();
    conn.StartTransaction();
    auto& p = ins.Params();
    for (int i = 0; i < kRows; ++i) {
      p[0].value = Value(i / 10000);
      p[1].value = Value(i / 100 % 100);
      p[2].value = Value(i % 100);
      for (int c = 0; c < 6; ++c) p[3 + static_cast<size_t>(c)].value = Value(Text(i, c));
      ins.Execute();
    }
    conn.Commit();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_dac_rate = kRows / secs;
    state.counters["rows_per_s"] = g_dac_rate;
  }
}

void BM_Sqlite3CsvImport(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Folder dir;
    std::string csv = dir.path + "/rows.csv";
    {
      std::ofstream out(csv);
      for (int i = 0; i < kRows; ++i) {
        out << i / 10000 << ',' << i / 100 % 100 << ',' << i % 100;
        for (int c = 0; c < 6; ++c) out << ',' << Text(i, c);
        out << '\n';
      }
    }
    std::string db = dir.path + "/cli.db";
    std::string script = dir.path + "/import.sql";
    std::ofstream(script) << "CREATE TABLE TEXTS (K1 INT NOT NULL, K2 INT NOT NULL, K3 INT NOT "
                             "NULL, T1 TEXT, T2 TEXT, T3 TEXT, T4 TEXT, T5 TEXT, T6 TEXT, "
                             "PRIMARY KEY (K1, K2, K3));\n"
                             ".mode csv\nBEGIN;\n.import "
                          << csv << " TEXTS\nCOMMIT;\n";
    std::string cmd = "sqlite3 " + db + " < " + script;
    state.ResumeTiming();

    auto start = std::chrono::steady_clock::now();
    int rc = std::system(cmd.c_str());
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (rc != 0) {
      state.SkipWithError("the sqlite3 tool failed (is it installed?)");
      return;
    }
    g_cli_rate = kRows / secs;
    state.counters["rows_per_s"] = g_cli_rate;
  }
}

BENCHMARK(BM_PreparedInsert)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3CsvImport)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_dac_rate > 0 && g_cli_rate > 0)
    std::printf("prepared insert %.0f rows/s, sqlite3 CSV import %.0f rows/s: %.2f of the tool's "
                "rate (goal: at least 0.50)\n",
                g_dac_rate, g_cli_rate, g_dac_rate / g_cli_rate);
  return 0;
}
