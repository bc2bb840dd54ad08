// Inserts 600,000 rows (three key columns, six texts) into an embedded database through one
// prepared, parameterised insert of the data-access layer in one transaction, beside the SQLite C
// API's own prepared insert of the same rows into the same kind of file and table in one
// transaction; the sqlite3 tool's CSV import of the rows is shown as well.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/alternate.h"
#include "platform/dac/sqlite/access_service.h"
#include "platform/dac/command.h"
#include "platform/dac/connection.h"

namespace {

using namespace lorvik::dac;

constexpr int kRows = 600000;
constexpr int kTexts = 6;

// The six texts of a row ("text <col> of row <row>"), written into fixed buffers: the row data
// costs both inserts the same and allocates nothing.
struct RowTexts {
  explicit RowTexts(int row) {
    for (int c = 0; c < kTexts; ++c) {
      char* p = buf[c];
      p = Append(p, "text ");
      p = std::to_chars(p, buf[c] + sizeof buf[c], c).ptr;
      p = Append(p, " of row ");
      p = std::to_chars(p, buf[c] + sizeof buf[c], row).ptr;
      len[c] = static_cast<size_t>(p - buf[c]);
    }
  }
  std::string_view operator[](int c) const { return {buf[c], len[c]}; }
  static char* Append(char* p, std::string_view s) { return std::copy(s.begin(), s.end(), p); }
  char buf[kTexts][40];
  size_t len[kTexts];
};

struct Folder {
  Folder() {
    char tmpl[] = "/tmp/lorvik_bench_XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string path;
};

const char kInsert[] =
    "INSERT INTO TEXTS (K1, K2, K3, T1, T2, T3, T4, T5, T6) VALUES (:K1, :K2, :K3, :T1, :T2, :T3, :T4, :T5, :T6)";

// The database file with the empty table, made through the layer.
std::string MakeDatabase(const Folder& dir) {
  std::string file = dir.path + "/bench.mdb";
  CreateAccessDatabase(file);
  Connection conn("DriverID=MSAcc;Database=" + file);
  conn.Open();
  conn.ExecSQL(
      "CREATE TABLE TEXTS (K1 INTEGER NOT NULL, K2 INTEGER NOT NULL, K3 INTEGER NOT NULL, "
      "T1 TEXT(80), T2 TEXT(80), T3 TEXT(80), T4 TEXT(80), T5 TEXT(80), T6 TEXT(80))");
  conn.ExecSQL("ALTER TABLE TEXTS ADD CONSTRAINT [PK_TEXTS] PRIMARY KEY (K1, K2, K3)");
  return file;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The rates of the rounds: the machine is shared, so the median of the rounds' ratios counts.
std::vector<double> g_dac_rate, g_capi_rate, g_cli_rate;

void Record(benchmark::State& state, std::vector<double>& rates, double rate) {
  rates.push_back(rate);
  state.counters["rows_per_s"] = rate;
}

void BM_PreparedInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Folder dir;
    Connection conn("DriverID=MSAcc;Database=" + MakeDatabase(dir));
    conn.Open();
    state.ResumeTiming();

    auto start = std::chrono::steady_clock::now();
    Command ins(&conn);
    ins.SetCommandText(kInsert);
    ins.Prepare();
    conn.StartTransaction();
    auto& p = ins.Params();
    for (int i = 0; i < kRows; ++i) {
      const RowTexts texts(i);
      p[0].value.SetInt(i / 10000);
      p[1].value.SetInt(i / 100 % 100);
      p[2].value.SetInt(i % 100);
      for (int c = 0; c < kTexts; ++c) p[3 + static_cast<size_t>(c)].value.SetText(texts[c]);
      ins.Execute();
    }
    conn.Commit();
    Record(state, g_dac_rate, kRows / Seconds(start));
  }
}

void BM_CApiInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Folder dir;
    const std::string file = MakeDatabase(dir);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      state.SkipWithError("cannot open the database file");
      return;
    }
    state.ResumeTiming();

    auto start = std::chrono::steady_clock::now();
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v3(db, kInsert, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < kRows; ++i) {
      const RowTexts texts(i);
      sqlite3_bind_int(st, 1, i / 10000);
      sqlite3_bind_int(st, 2, i / 100 % 100);
      sqlite3_bind_int(st, 3, i % 100);
      for (int c = 0; c < kTexts; ++c)
        sqlite3_bind_text(st, 4 + c, texts[c].data(), static_cast<int>(texts[c].size()), SQLITE_STATIC);
      ok = sqlite3_step(st) == SQLITE_DONE;
      sqlite3_reset(st);
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const double secs = Seconds(start);
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (!ok) {
      state.SkipWithError("the C API insert failed");
      return;
    }
    Record(state, g_capi_rate, kRows / secs);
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
        const RowTexts texts(i);
        out << i / 10000 << ',' << i / 100 % 100 << ',' << i % 100;
        for (int c = 0; c < kTexts; ++c) out << ',' << texts[c];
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
    const double secs = Seconds(start);
    if (rc != 0) {
      state.SkipWithError("the sqlite3 tool failed (is it installed?)");
      return;
    }
    Record(state, g_cli_rate, kRows / secs);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The layer and the C API take turns, the one first alternating, so that both meet the same
  // load of the machine.
  for (int round = 0; round < 6; ++round) {  // even: a steady drift cancels
    const auto dac = [] {
      benchmark::RegisterBenchmark("BM_PreparedInsert", BM_PreparedInsert)
          ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    const auto capi = [] {
      benchmark::RegisterBenchmark("BM_CApiInsert", BM_CApiInsert)
          ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    if (round % 2 == 0) {
      dac();
      capi();
    } else {
      capi();
      dac();
    }
  }
  benchmark::RegisterBenchmark("BM_Sqlite3CsvImport", BM_Sqlite3CsvImport)
      ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  using lorvik::bench::Median;
  std::vector<double> ratios;
  for (std::size_t i = 0; i < g_dac_rate.size() && i < g_capi_rate.size(); ++i)
    ratios.push_back(g_dac_rate[i] / g_capi_rate[i]);
  if (!ratios.empty())
    std::printf("prepared insert %.0f rows/s, SQLite C API prepared insert %.0f rows/s (medians): %.2f of the C API's "
                "rate (median of %zu alternating rounds, worst %.2f; goal: at least 0.90)\n",
                Median(g_dac_rate), Median(g_capi_rate), Median(ratios), ratios.size(),
                *std::min_element(ratios.begin(), ratios.end()));
  if (!g_dac_rate.empty() && !g_cli_rate.empty())
    std::printf("prepared insert %.0f rows/s, sqlite3 CSV import %.0f rows/s: %.2f of the tool's rate\n",
                Median(g_dac_rate), g_cli_rate.front(), Median(g_dac_rate) / g_cli_rate.front());
  return 0;
}
