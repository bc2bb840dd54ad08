/*
 * Resets an inspection-order record through InitPruefauftragCfg, with null accepted too, then
 * copies and clears it; the reset leaves PruefauftragArt at 1, while Init_0 leaves it at 0.
 */
#include "datamodel/pruefauftrag_cfg.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(PruefauftragCfg, ConstructAndInit) {
  EXPECT_EQ(InitPruefauftragCfg(nullptr), 1);
  PruefauftragCfg_rec_t r{7, 1, 2, 3, 4};
  EXPECT_EQ(InitPruefauftragCfg(&r), 1);
  EXPECT_EQ(r.PruefauftragArt, 1);
  EXPECT_EQ(r.Werkstatt + r.Maschine + r.Teil + r.Werkzeug, 0);
  PruefauftragCfg_rec_t copy{0, 9, 9, 9, 9};
  r.Werkzeug = 5;
  r.Copy(&copy);
  EXPECT_EQ(copy.Werkzeug, 5);
  r.Init_0();
  EXPECT_EQ(r.PruefauftragArt, 0);
}

}  // namespace
}  // namespace lorvik
