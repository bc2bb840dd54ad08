#include "graphics/ausgabe_rec.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(AusgabeRec, OnlyOwnedSubRecordsAreReleased) {
  auto sharedBar = std::make_shared<ausgabe_bar_rec_t>();
  auto sharedFilter = std::make_shared<list_search_rec_t>();
  auto list = std::make_shared<TAusgabeRecList>();
  for (int i = 0; i < 2; ++i) {
    auto e = std::make_unique<ausgabe_rec_t>();
    e->p_ausgabe_bar = sharedBar;  // not owned by the element
    e->p_list_search_rec = sharedFilter;
    list->push_back(std::move(e));
  }
  auto owning = std::make_unique<ausgabe_rec_t>();
  std::weak_ptr<list_search_rec_t> ownedFilter;
  owning->p_list_search_rec = std::make_shared<list_search_rec_t>();
  owning->dispose_list_search_rec = true;
  ownedFilter = owning->p_list_search_rec;
  FreeAusgabeSubRecs(*owning);
  EXPECT_TRUE(ownedFilter.expired());
  EXPECT_FALSE(owning->dispose_list_search_rec);
  DisposeAusgabeRec(owning);
  EXPECT_EQ(owning, nullptr);
  DisposeAusgabeRec(owning);  // nothing for nil

  (*list)[0]->p_ausgabe_bar->Caption = "bar";
  FreeAusgabeRecList(list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(sharedBar->Caption, "bar");  // still alive with its owner
  EXPECT_EQ(sharedFilter.use_count(), 1);
  FreeAusgabeRecList(list);
}

}  // namespace
}  // namespace lorvik
