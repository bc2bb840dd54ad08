// Creating a DATA database into a new embedded file and comparing its structure with the DATA
// definition, in one run and in-process: both times, the ratio of comparison to creation, and
// the comparison against its goal of 0.2 s.
//
// Usage: bench_structure_compare [WORKDIR]   (default: a new folder under $TMPDIR or /tmp)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "db/db_connection.h"
#include "db/table_names.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "system/system_start.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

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
    tables = static_cast<int>(create.DestConnection()->GetTableNames({}, 1u << lorvik::dac::tkTable).size());
    if (create.FinishAccessDatabase(true) != 0) {
      std::cerr << "the new database was not given its name\n";
      return 1;
    }
  }
  const double createSeconds = Seconds(t0);

  // The comparison several times: on a shared machine one run says little; the median counts.
  constexpr int kRuns = 5;
  constexpr double kGoalSeconds = 0.2;
  std::vector<double> compareTimes;
  int r = 0, differences = 0;
  for (int run = 0; run < kRuns; ++run) {
    lorvik::TDiffTree tree = lorvik::TDiffTree::WithStandardRoots();
    bool srcUnicode = false, dstUnicode = false;
    auto t1 = Clock::now();
    r = lorvik::CompareDBStructure(nullptr, "DATA", true, "DriverID=MSAcc;Database=" + file, true, tree, nullptr,
                                   nullptr, nullptr, srcUnicode, dstUnicode, {}, true, true);
    compareTimes.push_back(Seconds(t1));
    differences = tree.DifferenceCount();
  }
  std::sort(compareTimes.begin(), compareTimes.end());
  const double compareSeconds = compareTimes[kRuns / 2];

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
  std::printf("comparison (DATA):     %.3f s median of %d, fastest %.3f s  (result %d, %d differences)\n",
              compareSeconds, kRuns, compareTimes.front(), r, differences);
  std::printf("  opening both sides:  %.3f s\n", openSeconds);
  std::printf("  comparing tables:    %.3f s  (result %d)\n", tablesSeconds, tablesResult);
  std::printf("comparison / creation: %.3f\n", compareSeconds / createSeconds);
  std::printf("goal:                  %.3f s\n", kGoalSeconds);
  std::printf("comparison / goal:     %.3f  (%s)\n", compareSeconds / kGoalSeconds,
              compareSeconds < kGoalSeconds ? "met" : "not met");
  if (argc <= 1) fs::remove_all(dir);
  return r == 0 && tablesResult == 0 ? 0 : 2;
}
