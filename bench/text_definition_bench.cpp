// Creating a TEXT database from a full-size text definition (26 tables, 625,678 rows) on the
// embedded driver: unpack, parse and load, timed and with the peak memory of that step, beside
// the sqlite3 command-line tool importing the same rows from CSV files. Five runs of each,
// alternating; the median of the rounds' ratios is printed.
//
// Usage: bench_text_definition [WORKDIR]   (default: a new folder under $TMPDIR or /tmp)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "core/base64.h"
#include "db/table_names.h"
#include "dbdef/db_xml.h"
#include "dbdef/packed_definition.h"
#include "platform/dac/sqlite/access_service.h"
#include "platform/dac/connection.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Language {
  const char* table;
  int rows;
};
// Row counts of a delivered text database.
constexpr Language kLanguages[] = {
    {"BPR", 25355}, {"BUL", 25355}, {"CZE", 25373}, {"DEN", 25373}, {"ENG", 25377}, {"ESP", 25373}, {"FRA", 25373},
    {"GER", 25377}, {"ITA", 25355}, {"JPN", 25355}, {"KOR", 25355}, {"NDL", 25355}, {"POL", 25355}, {"POR", 25355},
    {"PRC", 25373}, {"ROM", 25373}, {"RUS", 25355}, {"SLO", 25355}, {"SVK", 25355}, {"SWE", 25373}, {"THA", 17427},
    {"TRK", 25373}, {"TWN", 24830}, {"TXTAVAIL", 28}, {"UNG", 25373}, {"USA", 25377}};

const char* const kColumns[] = {"TXTGROUP", "TXTKEY", "TXTSUBKEY", "TXTSINGULAR", "TXTPLURAL", "TXTLEN", "TXTATTR"};

// The text of row i of a table: deterministic, of the length of typical texts.
std::vector<std::string> RowValues(const std::string& table, int i) {
  std::string word = table + " text " + std::to_string(i * 7919 % 100003) + " value";
  return {std::to_string(i % 7 + 1), std::to_string(10000 + i / 5), std::to_string(i % 5), word,
          word + "s",               std::to_string(word.size()),    i % 3 == 0 ? "" : "B"};
}

std::string GenerateDefinition() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DB dbType=\"TEXT\">\n\t<TABLES>\n";
  for (const auto& lang : kLanguages) {
    std::string t = lang.table;
    xml += "\t\t<" + t + ">\n\t\t\t<FIELDS>\n";
    xml +=
        "\t\t\t\t<TXTGROUP dataType=\"2\" fieldType=\"SmallInt\"/>\n"
        "\t\t\t\t<TXTKEY dataType=\"3\" fieldType=\"Integer\"/>\n"
        "\t\t\t\t<TXTSUBKEY dataType=\"3\" fieldType=\"Integer\"/>\n"
        "\t\t\t\t<TXTSINGULAR dataType=\"24\" fieldType=\"WideString\" size=\"255\"/>\n"
        "\t\t\t\t<TXTPLURAL dataType=\"24\" fieldType=\"WideString\" size=\"255\"/>\n"
        "\t\t\t\t<TXTLEN dataType=\"2\" fieldType=\"SmallInt\"/>\n"
        "\t\t\t\t<TXTATTR dataType=\"24\" fieldType=\"WideString\" size=\"50\"/>\n";
    xml += "\t\t\t</FIELDS>\n\t\t\t<INDEXES>\n\t\t\t\t<PK_" + t +
           " fields=\"TXTGROUP; TXTKEY; TXTSUBKEY\" unique=\"1\" primary=\"1\"/>\n\t\t\t</INDEXES>\n\t\t\t<ROWS>\n";
    for (int i = 0; i < lang.rows; ++i) {
      auto v = RowValues(t, i);
      xml += "\t\t\t\t<ROW";
      for (std::size_t c = 0; c < v.size(); ++c)
        if (!v[c].empty()) xml += " c" + std::to_string(c) + "=\"" + lorvik::Base64Encode(v[c]) + "\"";
      xml += "/>\n";
    }
    xml += "\t\t\t</ROWS>\n\t\t</" + t + ">\n";
  }
  xml += "\t</TABLES>\n</DB>\n";
  return xml;
}

// Child process: unpack, parse and load the definition into a new database file.
int LoadStep(const std::string& packed_file, const std::string& db_file) {
  std::ifstream in(packed_file, std::ios::binary | std::ios::ate);
  std::string packed(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(packed.data(), static_cast<std::streamsize>(packed.size()))) return 2;
  lorvik::dac::CreateAccessDatabase(db_file);
  lorvik::dac::Connection conn("DriverID=MSAcc;Database=" + db_file);
  conn.Open();
  auto start = Clock::now();
  lorvik::TDB_XML x(&conn, {}, "TEXT");
  std::vector<std::string> log;
  x.LogMemo = &log;
  if (x.LoadPacked(packed, true) != 0) return 3;
  packed.clear();
  packed.shrink_to_fit();
  auto parsed = Clock::now();
  lorvik::TTableName names;
  x.TableNames(&names);
  int rc = 0;
  for (const auto& e : names) {
    lorvik::TFKMemTab* tab = nullptr;
    rc |= x.LoadTable(e->Entry(), tab, true, false, true);
  }
  auto end = Clock::now();
  for (const auto& l : log) std::cerr << l << "\n";
  // VmHWM belongs to this process image alone (the parent's memory is not counted).
  std::ifstream status("/proc/self/status");
  std::string line, peak = "?";
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) peak = line.substr(6);
  std::cout << "  peak memory:   " << peak << "\n";
  std::cout << "  unpack + parse: " << std::chrono::duration<double>(parsed - start).count() << " s\n"
            << "  load tables:    " << std::chrono::duration<double>(end - parsed).count() << " s\n";
  return rc == 0 ? 0 : 4;
}

// Writes the CSV files and the import script of the reference; returns the script.
std::filesystem::path WriteSqliteImport(const std::filesystem::path& dir) {
  std::filesystem::path script = dir / "import.sql";
  std::ofstream sql(script);
  for (const auto& lang : kLanguages) {
    std::string t = lang.table;
    std::ofstream csv(dir / (t + ".csv"));
    for (int i = 0; i < lang.rows; ++i) {
      auto v = RowValues(t, i);
      for (std::size_t c = 0; c < v.size(); ++c) csv << (c ? "," : "") << "\"" << v[c] << "\"";
      csv << "\n";
    }
    sql << "CREATE TABLE " << t
        << " (TXTGROUP SMALLINT, TXTKEY INTEGER, TXTSUBKEY INTEGER, TXTSINGULAR VARCHAR(255), TXTPLURAL "
           "VARCHAR(255), TXTLEN SMALLINT, TXTATTR VARCHAR(50), PRIMARY KEY (TXTGROUP, TXTKEY, TXTSUBKEY));\n"
        << ".import --csv " << (dir / (t + ".csv")).string() << " " << t << "\n";
  }
  return script;
}

// One import into a new database file; seconds, or -1 when sqlite3 fails.
double RunSqliteImport(const std::filesystem::path& dir, const std::filesystem::path& script) {
  std::filesystem::path db = dir / "cli.db";
  std::filesystem::remove(db);
  std::string cmd = "sqlite3 " + db.string() + " < " + script.string();
  auto start = Clock::now();
  int rc = std::system(cmd.c_str());
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return rc == 0 ? seconds : -1;
}

// One load in a child process into a new database file; seconds, or -1 when it fails. peak_kb
// gets the child's peak resident memory.
double RunLoad(const char* self, const std::filesystem::path& packed_file, const std::filesystem::path& db_file,
               long& peak_kb) {
  std::filesystem::remove(db_file);
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    execl("/proc/self/exe", self, "--load", packed_file.c_str(), db_file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  peak_kb = usage.ru_maxrss;  // kB on Linux
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "load step failed (status " << status << ")\n";
    return -1;
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--load") return LoadStep(argv[2], argv[3]);
  std::filesystem::path dir;
  if (argc > 1) {
    dir = argv[1];
    std::filesystem::create_directories(dir);
  } else {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/lorvik_bench_XXXXXX";
    dir = ::mkdtemp(tmpl.data());
  }
  std::string xml = GenerateDefinition();
  std::cout << "text definition: 26 tables, 625678 rows, " << xml.size() / (1024.0 * 1024.0) << " MB of XML\n";
  std::filesystem::path packed_file = dir / "TEXT.def", db_file = dir / "text.mdb";
  {
    std::ofstream out(packed_file, std::ios::binary);
    out << lorvik::PackDefinition(xml);
  }
  xml.clear();
  xml.shrink_to_fit();

  const std::filesystem::path script = WriteSqliteImport(dir);

  // The machine's disk and neighbours make single runs noisy: the runs alternate with the
  // reference, and the median of the rounds' ratios is compared.
  constexpr int kRuns = 5;
  long peak_kb = 0;
  int run = 0;
  bool cli_available = true;
  const auto ours = [&] {
    std::cout << "create TEXT database (embedded driver), run " << ++run << ":\n" << std::flush;
    long run_peak = 0;
    const double t = RunLoad(argv[0], packed_file, db_file, run_peak);
    if (t >= 0) std::cout << "  total:          " << t << " s\n";
    peak_kb = std::max(peak_kb, run_peak);
    return t;
  };
  const auto reference = [&] {
    const double c = RunSqliteImport(dir, script);
    if (c >= 0) std::cout << "sqlite3 CSV import of the same rows: " << c << " s\n";
    cli_available = c >= 0;
    // Without sqlite3 the rounds time the load alone.
    return c >= 0 ? c : 1.0;
  };
  const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(kRuns, ours, reference);
  if (t.ratio < 0) return 1;
  std::cout << "median of " << t.rounds << ": load " << t.ours << " s";
  if (!cli_available) {
    std::cout << "; sqlite3 import: not available\n";
  } else {
    std::cout << ", sqlite3 CSV import " << t.reference << " s\n" << std::flush;
    lorvik::bench::PrintRatio("ratio: ", t, " (goal: at most 1.2)");
  }
  std::cout << "peak memory of the load: " << static_cast<double>(peak_kb) / 1024.0 << " MB (goal: under 120 MB)\n";
  if (argc <= 1) std::filesystem::remove_all(dir);
  return 0;
}
