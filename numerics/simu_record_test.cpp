/*
 * Runs InitSimuRec on a null pointer, which must do nothing, and on a record dirtied beforehand,
 * which must come back with its defaults.
 */
#include "numerics/simu_record.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(SimuRec, Defaults) {
  InitSimuRec(nullptr);
  simu_rec_t r;
  // These fields have no default of their own, so only the reset can clear them.
  r.Formel_str = "a+b";
  r.verknuepfung = "x";
  r.ugw = 3;
  r.gen_ver_rec_end.nst = 9;
  InitSimuRec(&r);
  // The integers involved convert to double exactly, so one table and one loop can compare them
  // all, with the name telling which row failed.
  struct Row { const char* name; double got, expected; };
  const Row rows[] = {
      {"simu_anz_teile", double(r.simu_anz_teile), 1}, {"simu_anz_mm", double(r.simu_anz_mm), 1},
      {"simu_n", double(r.simu_n), -999},              {"nst", double(r.nst), 5},
      {"nkst", double(r.nkst), 3},                     {"ugw", r.ugw, 0},
      {"anf.verteilung", double(r.gen_ver_rec_anf.verteilung), 1},
      {"anf.prozess_typ", double(r.gen_ver_rec_anf.prozess_typ), 0},
      {"anf.nst", double(r.gen_ver_rec_anf.nst), 5},
      {"anf.params[0].wert", r.gen_ver_rec_anf.params[0].wert, 0.0},
      {"anf.params[1].wert", r.gen_ver_rec_anf.params[1].wert, 1.0},
      {"end.nst", double(r.gen_ver_rec_end.nst), 0},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.expected) << row.name;
  EXPECT_EQ(r.Formel_str, "");
  EXPECT_EQ(r.verknuepfung, "");
}

}  // namespace
}  // namespace lorvik
