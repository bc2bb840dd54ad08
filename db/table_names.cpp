// Table-name list.
#include "db/table_names.h"

#include <stdexcept>

#include "platform/os/ascii.h"

namespace lorvik {

int TTableName::Add(std::unique_ptr<TStrObj> item) {
  if (!item) throw std::invalid_argument("TTableName::Add: null entry");
  items_.push_back(std::move(item));
  return Count() - 1;
}

int TTableName::Add(std::string entry, std::string table_type) {
  return Add(std::make_unique<TStrObj>(std::move(entry), std::move(table_type)));
}

void TTableName::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("TTableName::Delete");
  items_.erase(items_.begin() + index);
}

int TTableName::IndexOf(std::string_view entry) const {
  for (int i = 0; i < Count(); ++i)
    if (os::EqualsNoCase(items_[static_cast<size_t>(i)]->Entry(), entry)) return i;
  return -1;
}

int TTableName::IndexOf(std::string_view entry,
                        const std::function<bool(std::string_view, std::string_view)>& same) const {
  for (int i = 0; i < Count(); ++i)
    if (same(items_[static_cast<size_t>(i)]->Entry(), entry)) return i;
  return -1;
}

void TTableName::AddStrings(const TTableName& source) {
  // Copy first so that adding a list to itself terminates.
  std::vector<std::string> names;
  for (const auto& item : source.items_) names.push_back(item->Entry());
  for (auto& n : names) Add(std::move(n));
}

}  // namespace lorvik
