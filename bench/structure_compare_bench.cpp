// Creating a DATA database into a new embedded file and comparing its structure with the DATA
// definition, in one run and in-process: both times, the ratio of comparison to creation, and
// the comparison against its goal of 0.2 s. Beside the comparison, a reference from outside the
// project doing the same work: the packed DATA definition decoded by nettle, inflated by zlib and
// parsed by pugixml, the file's catalog read through SQLite's C API, and the two compared with the
// standard library (every table the creation made: its columns by name, order, type and not
// null, its primary key and its unique indexes by name and columns; as the comparison does, no
// other index, and no foreign key, which this kind of file does not keep). The two alternate over
// six rounds; prints the median of each, of the rounds' ratios and the worst round.
//
// Usage: bench_structure_compare [WORKDIR]   (default: a new folder under $TMPDIR or /tmp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <map>
#include <vector>

#include <nettle/base64.h>
#include <pugixml.hpp>
#include <sqlite3.h>
#include <zlib.h>

#include "bench/alternate.h"
#include "dbdef/builtin_definitions.h"

#include "db/db_connection.h"
#include "db/table_names.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "system/system_start.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// ---- the reference: the same comparison from the definition's packed text and SQLite's C API ----

// Base64 (nettle, which skips the line breaks) then zlib; false on a broken text.
bool UnpackWithLibraries(std::string_view packed, std::string& xml) {
  std::string raw(BASE64_DECODE_LENGTH(packed.size()), '\0');
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  size_t raw_size = raw.size();
  if (!base64_decode_update(&ctx, &raw_size, reinterpret_cast<uint8_t*>(raw.data()), packed.size(), packed.data()) ||
      !base64_decode_final(&ctx))
    return false;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(raw.data());
  z.avail_in = static_cast<uInt>(raw_size);
  xml.clear();
  char chunk[1 << 16];
  int r = Z_OK;
  while (r == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    r = inflate(&z, Z_NO_FLUSH);
    xml.append(chunk, sizeof chunk - z.avail_out);
  }
  inflateEnd(&z);
  return r == Z_STREAM_END;
}

// The declared SQLite type of a definition's field type number; empty for one the file does not
// make.
std::string_view DeclaredType(int data_type) {
  switch (data_type) {
    case 2: case 3: case 14: case 44: return "INT";
    case 6: return "REAL";
    case 11: case 36: return "DATETIME";
    case 15: return "BLOB";
    case 24: case 39: return "TEXT";
    case 35: return "GUID";
    default: return {};
  }
}

std::vector<std::string> SplitFields(std::string_view list) {
  std::vector<std::string> out;
  while (!list.empty()) {
    const size_t cut = list.find(';');
    std::string_view one = list.substr(0, cut);
    while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
    out.emplace_back(one);
    list = cut == std::string_view::npos ? std::string_view{} : list.substr(cut + 1);
  }
  return out;
}

struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr); }
  ~Statement() { sqlite3_finalize(s); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Step() { return s != nullptr && sqlite3_step(s) == SQLITE_ROW; }
  std::string Text(int i) {
    const auto* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
  int Int(int i) { return sqlite3_column_int(s, i); }
};

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

struct LiveIndex {
  std::vector<std::string> columns;
  bool unique = false;
};

// The differences between the definition and the file, or -1 when a side cannot be read.
int CompareWithLibraries(const std::string& file, const std::vector<std::string>& tables) {
  std::string xml;
  pugi::xml_document doc;
  if (!UnpackWithLibraries(lorvik::BuiltinDefinition("DATA"), xml) ||
      !doc.load_buffer_inplace(xml.data(), xml.size()))
    return -1;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return -1;
  }
  std::map<std::string, std::string> keys;  // table -> primary key's name
  std::vector<std::string> triggers;
  {
    Statement k(db, "SELECT table_name, pk_name FROM lorvik_keys");
    while (k.Step()) keys[k.Text(0)] = k.Text(1);
    Statement t(db, "SELECT name FROM sqlite_master WHERE type = 'trigger'");
    while (t.Step()) triggers.push_back(t.Text(0));
  }
  int differences = 0;
  const pugi::xml_node defined = doc.child("DB").child("TABLES");
  for (const std::string& table : tables) {
    const pugi::xml_node def = defined.child(table.c_str());
    struct Column {
      std::string name, type;
      bool not_null = false;
      int key = 0;
    };
    std::vector<Column> columns;
    {
      Statement info(db, "PRAGMA table_info(" + Quoted(table) + ")");
      while (info.Step()) columns.push_back({info.Text(1), info.Text(2), info.Int(3) != 0, info.Int(5)});
    }
    if (!def || columns.empty()) {
      ++differences;
      continue;
    }
    size_t i = 0;
    for (const pugi::xml_node field : def.child("FIELDS").children()) {
      if (i >= columns.size() || columns[i].name != field.name()) {
        ++differences;
        ++i;
        continue;
      }
      const int data_type = field.attribute("dataType").as_int();
      bool not_null = columns[i].not_null;
      // an auto-increment column is never null, whatever the definition says: the file keeps that
      // by a trigger of its own
      const bool want_not_null = data_type == 14 || field.attribute("notnull").as_bool();
      if (data_type == 14)
        not_null = std::any_of(triggers.begin(), triggers.end(), [&](const std::string& t) {
          const std::string tail = "_" + table + "_" + columns[i].name;
          return t.rfind("lorvik_counter_nn_", 0) == 0 && t.size() > tail.size() &&
                 t.compare(t.size() - tail.size(), tail.size(), tail) == 0;
        });
      if (columns[i].type != DeclaredType(data_type) || not_null != want_not_null)
        ++differences;
      ++i;
    }
    if (i != columns.size()) ++differences;
    std::map<std::string, LiveIndex> indexes;
    std::vector<std::string> primary;
    for (const Column& c : columns)
      if (c.key > 0) {
        if (primary.size() < static_cast<size_t>(c.key)) primary.resize(static_cast<size_t>(c.key));
        primary[static_cast<size_t>(c.key) - 1] = c.name;
      }
    {
      Statement list(db, "PRAGMA index_list(" + Quoted(table) + ")");
      while (list.Step()) {
        if (list.Text(3) == "pk" || list.Int(2) == 0) continue;
        LiveIndex& live = indexes[list.Text(1)];
        live.unique = list.Int(2) != 0;
        Statement cols(db, "PRAGMA index_info(" + Quoted(list.Text(1)) + ")");
        while (cols.Step()) live.columns.push_back(cols.Text(2));
      }
    }
    // the key and the unique indexes, as the comparison looks for them (it passes over the others)
    for (const pugi::xml_node index : def.child("INDEXES").children()) {
      const std::vector<std::string> fields = SplitFields(index.attribute("fields").as_string());
      if (index.attribute("primary").as_bool()) {
        const auto key = keys.find(table);
        if (key == keys.end() || key->second != index.name() || fields != primary) ++differences;
        continue;
      }
      if (!index.attribute("unique").as_bool()) continue;
      const auto live = indexes.find(index.name());
      if (live == indexes.end() || !live->second.unique || live->second.columns != fields) ++differences;
    }
  }
  sqlite3_close(db);
  return differences;
}

}  // namespace

int main(int argc, char** argv) {
  const lorvik::TLorvikSystemScope system;
  namespace fs = std::filesystem;
  std::string dir;
  if (argc > 1) {
    dir = argv[1];
    fs::create_directories(dir);
  } else {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/lorvik_cmp_bench_XXXXXX";
    dir = ::mkdtemp(tmpl.data());
  }
  const std::string file = dir + "/data.mdb";
  fs::remove(file);

  auto t0 = Clock::now();
  int tables = 0;
  // the tables the creation made (the definition's, less those it leaves out of this kind of file):
  // the reference compares these
  std::vector<std::string> created;
  {
    lorvik::TDB_Create create(nullptr, {}, lorvik::DBUsageOfKindName("DATA"), lorvik::TOperationType::otCopy, nullptr,
                              nullptr, false, {}, false, "DATA", nullptr);
    if (create.CreateAccessDatabase(file) != 0) {
      std::cerr << "creation failed to open " << file << "\n";
      return 1;
    }
    lorvik::TTableName names;
    create.Definition()->TableNames(&names);
    if (create.CreateTables(&names) != 0) {
      std::cerr << "creation failed\n";
      return 1;
    }
    created = create.DestConnection()->GetTableNames({}, 1u << lorvik::dac::tkTable);
    tables = static_cast<int>(created.size());
    if (create.FinishAccessDatabase(true) != 0) {
      std::cerr << "the new database was not given its name\n";
      return 1;
    }
  }
  const double createSeconds = Seconds(t0);

  // The comparison and the reference in alternating rounds: on a shared machine one run says
  // little; the medians count.
  constexpr int kRuns = 6;
  constexpr double kGoalSeconds = 0.2;
  int r = 0, differences = 0, referenceDifferences = 0;
  const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(
      kRuns,
      [&] {
        lorvik::TDiffTree tree = lorvik::TDiffTree::WithStandardRoots();
        bool srcUnicode = false, dstUnicode = false;
        auto t1 = Clock::now();
        r = lorvik::CompareDBStructure(nullptr, "DATA", true, "DriverID=MSAcc;Database=" + file, true, tree, nullptr,
                                       nullptr, nullptr, srcUnicode, dstUnicode, {}, true, true);
        const double seconds = Seconds(t1);
        differences = tree.DifferenceCount();
        return r == 0 ? seconds : -1.0;
      },
      [&] {
        auto t1 = Clock::now();
        referenceDifferences = CompareWithLibraries(file, created);
        return referenceDifferences < 0 ? -1.0 : Seconds(t1);
      });
  const double compareSeconds = t.ours;

  // The two parts of the comparison: opening both sides (with unpacking the definition), and
  // comparing the tables.
  bool textOrConfig = false;
  auto t2 = Clock::now();
  lorvik::TDB_Copy copy(nullptr, nullptr, "DATA", true, "DriverID=MSAcc;Database=" + file, true,
                        lorvik::TOperationType::otActivateOnly, false, false, textOrConfig, nullptr, nullptr, nullptr,
                        nullptr, nullptr, false);
  const double openSeconds = Seconds(t2);
  lorvik::TDiffTree tree2 = lorvik::TDiffTree::WithStandardRoots();
  auto t3 = Clock::now();
  const int tablesResult = copy.CompareTables(tree2);
  const double tablesSeconds = Seconds(t3);

  std::printf("tables created:        %d\n", tables);
  std::printf("creation (DATA):       %.3f s\n", createSeconds);
  std::printf("both sides: the DATA definition unpacked and read, the new file's catalog read, and the %zu tables "
              "compared; ours CompareDBStructure, reference nettle + zlib + pugixml + SQLite's C API + the standard "
              "library\n",
              created.size());
  std::printf("comparison (DATA):     %.3f s median of %d  (result %d, %d differences)\n", compareSeconds, t.rounds, r,
              differences);
  std::printf("reference (DATA):      %.3f s median of %d  (%d differences)\n", t.reference, t.rounds,
              referenceDifferences);
  lorvik::bench::PrintRatio("comparison / reference: ", t);
  std::printf("  opening both sides:  %.3f s\n", openSeconds);
  std::printf("  comparing tables:    %.3f s  (result %d)\n", tablesSeconds, tablesResult);
  std::printf("comparison / creation: %.3f\n", compareSeconds / createSeconds);
  std::printf("goal:                  %.3f s\n", kGoalSeconds);
  std::printf("comparison / goal:     %.3f  (%s)\n", compareSeconds / kGoalSeconds,
              compareSeconds < kGoalSeconds ? "met" : "not met");
  if (argc <= 1) fs::remove_all(dir);
  return r == 0 && tablesResult == 0 && !t.failed && referenceDifferences == differences ? 0 : 2;
}
