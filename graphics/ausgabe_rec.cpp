// Release of output elements and their lists.
#include "graphics/ausgabe_rec.h"
#include "core/exception_log.h"

namespace lorvik {

void FreeAusgabeSubRecs(ausgabe_rec_t& rec) {
  if (rec.p_ausgabe_tests && rec.dispose_ausgabe_tests) rec.p_ausgabe_tests.reset();
  if (rec.p_ausgabe_bar && rec.dispose_ausgabe_bar) rec.p_ausgabe_bar.reset();
  if (rec.p_ausgabe_Smiley_arrow && rec.dispose_ausgabe_Smiley_arrow) rec.p_ausgabe_Smiley_arrow.reset();
  if (rec.p_list_search_rec && rec.dispose_list_search_rec) rec.p_list_search_rec.reset();
  rec.dispose_list_search_rec = false;
  rec.dispose_ausgabe_tests = false;
  rec.dispose_ausgabe_bar = false;
  rec.dispose_ausgabe_Smiley_arrow = false;
}

void DisposeAusgabeRec(std::unique_ptr<ausgabe_rec_t>& rec) {
  if (!rec) return;
  try {
    FreeAusgabeSubRecs(*rec);
    rec.reset();
  } catch (...) {
    NotifyHandledException();
    // the next element is released all the same
  }
}

void FreeAusgabeRecList(std::shared_ptr<TAusgabeRecList>& list) {
  if (!list) return;
  for (auto& rec : *list) DisposeAusgabeRec(rec);
  list->clear();
  list.reset();
}

}  // namespace lorvik
