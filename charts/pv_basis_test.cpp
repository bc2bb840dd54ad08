/*
 * Exercises the visualisation bases on stack objects: the walk up the owner chain, the start state
 * of a screen and the taking over of the system's pointers. Owners are declared before what they
 * own, so each outlives the raw Owner pointers to it.
 */
#include "charts/pv_basis.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "core/sys_record.h"

namespace lorvik {
namespace {

// ZeichneGrafiken is the one pure virtual of the screen base, so an empty body is enough to create
// one.
class TScreen : public TPVScreenBasis {
 public:
  using TPVScreenBasis::TPVScreenBasis;
  void ZeichneGrafiken(void*) override {}
};

TEST(PVBasis, IsAParentFollowsTheOwners) {
  TPVBasis list(nullptr, nullptr, nullptr);
  TScreen screen(&list, nullptr, nullptr);
  TPVLayerBasis layer(&screen, nullptr, nullptr);
  TPVLayerBasis sibling(&screen, nullptr, nullptr);
  // The chain runs layer, screen, list: an object counts as its own parent, while siblings, null
  // and the downward direction give false.
  struct Case {
    const TPVBasis* self;
    const TPVBasis* data;
    bool expected;
  } cases[] = {{&layer, &layer, true}, {&layer, &screen, true}, {&layer, &list, true},
               {&layer, &sibling, false}, {&layer, nullptr, false}, {&screen, &layer, false}};
  for (const auto& c : cases) EXPECT_EQ(c.self->IsAParent(c.data), c.expected);
}

TEST(PVBasis, NewScreenAndSystemParts) {
  system_rec_t sys;
  // The GUI record belongs to the forms above: the screen only takes the system's pointer.
  alignas(std::max_align_t) unsigned char gui[8] = {};
  sys.p_system_GUI_rec = reinterpret_cast<system_GUI_rec_t*>(gui);
  TScreen screen(nullptr, nullptr, &sys);
  EXPECT_EQ(screen.LayerList(), nullptr);
  EXPECT_EQ(screen.GetGraphicsAsString(), "");
  EXPECT_EQ(screen.Kennung(), 0);
  EXPECT_FALSE(screen.GetModified());
  EXPECT_FALSE(screen.DesignMode());
  EXPECT_FALSE(screen.RasterRec().raster_b);
  screen.SetKennung(4);
  screen.SetModified(true);
  EXPECT_EQ(screen.Kennung(), 4);
  EXPECT_TRUE(screen.GetModified());
  TPVLayerBasis layer(&screen, nullptr, &sys);
  EXPECT_EQ(layer.ErrorCode, 0);
}

}  // namespace
}  // namespace lorvik
