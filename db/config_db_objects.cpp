// Look-ups of the configuration database's entry lists.
#include "db/config_db_objects.h"

#include "platform/os/ascii.h"

namespace lorvik {

int TSysIdentList::IndexOf(const std::string& Entry) const {
  for (int i = 0; i < Count(); ++i)
    if (os::EqualsNoCase(Items(i)->Ident, Entry)) return i;
  return -1;
}

bool TEntryObjList::contains(const TEntryObj* Entry) const {
  if (Entry == nullptr) return false;
  for (const auto& item : *this)
    if (item->Key == Entry->Key && item->Entry == Entry->Entry) return true;
  return false;
}

int TEntryObjList::add(std::unique_ptr<TEntryObj>& Entry) {
  if (Entry && !contains(Entry.get())) Add(std::move(Entry));
  return -1;
}

TUserObj::TUserObj() : p_user_rec(std::make_unique<calvex_user_rec_t>()) {}

// The caller's two Integer values are not touched.
TUserObj::~TUserObj() = default;

}  // namespace lorvik
