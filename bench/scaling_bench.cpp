// How the cost of the operations that once grew with the square of their work grows now: each
// is run at sizes at least 100x apart and its fitted exponent printed beside its goal. Exits 1
// when an exponent is over its goal.
#include <cstdio>
#include <memory>
#include <string>

#include "bench/scaling.h"
#include "db/db_caches.h"
#include "platform/dac/mem_table.h"
#include "text/text_cache.h"

namespace {

using lorvik::bench::ReportScaling;
namespace dac = lorvik::dac;

// Rows appended one by one to a data set that is filtered (every second row passes) or not.
void AppendRows(int n, bool filtered) {
  dac::MemTable t;
  t.AddField("ID", dac::dtInt32);
  t.AddField("GRP", dac::dtInt32);
  t.CreateDataSet();
  if (filtered) {
    t.SetFilter("GRP = 1");
    t.SetFiltered(true);
  }
  for (int i = 0; i < n; ++i) t.AppendRecord({dac::Value(i), dac::Value(i % 2)});
}

// A data set emptied row by row from the front, as catalog writes delete.
void DeleteRows(int n) {
  dac::MemTable t;
  t.AddField("ID", dac::dtInt32);
  t.CreateDataSet();
  for (int i = 0; i < n; ++i) t.AppendRecord({dac::Value(i)});
  t.First();
  while (!t.Eof()) t.Delete();
}

// One key with n subkeys filled in numeric order, then enumerated in the text order.
void FillSubKeys(int n) {
  lorvik::TDBTextCache c(49, "DEU");
  for (int i = 1; i <= n; ++i) c.AddText(1, 7, i, 0, "t");
  int32_t key = 0, sub = 0;
  std::string si, pl;
  int count = 0;
  for (int r = c.GetFirstTextOfGroup(1, key, sub, si, pl); r == 0; r = c.GetNextTextOfGroup(key, sub, si, pl))
    ++count;
  if (count != n) std::printf("text cache: %d of %d subkeys listed\n", count, n);
}

// A sorted owned-name list (a result table's column cache) filled with names out of order.
void FillSortedList(int n) {
  lorvik::TOwnedStringList<int> list(true);
  for (int i = 0; i < n; ++i) list.AddObject("COL_" + std::to_string((i * 7919) % n), std::make_unique<int>(i));
  for (int i = 0; i < n; i += 97) (void)list.IndexOf("col_" + std::to_string(i));
}

}  // namespace

int main() {
  bool ok = true;
  ok &= ReportScaling("data set: append, unfiltered", {1000, 10000, 100000}, [](int n) { AppendRows(n, false); }, 1.0);
  ok &= ReportScaling("data set: append, filtered", {1000, 10000, 100000}, [](int n) { AppendRows(n, true); }, 1.0);
  ok &= ReportScaling("data set: delete row by row", {1000, 10000, 100000}, DeleteRows, 1.0);
  ok &= ReportScaling("text cache: one key, n subkeys", {4000, 40000, 400000}, FillSubKeys, 1.1);
  ok &= ReportScaling("sorted name list: fill and find", {1000, 10000, 100000}, FillSortedList, 1.1);
  return ok ? 0 : 1;
}
