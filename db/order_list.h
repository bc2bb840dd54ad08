// Encrypted columns of a SQL Server database and the ORDER BY filter that keeps the server from
// sorting on them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lorvik {

struct TOrder {
  std::string FTab;
  std::string FFld;
};

// For every encrypted column three entries: "col ASC", "col DESC" and "col". Exact,
// case-sensitive matching. Not thread-safe.
class TOrderList {
 public:
  void add(const std::string& tab, const std::string& fld);
  // True when an entry has exactly this table and column text.
  [[nodiscard]] bool CheckTabFld(std::string_view tab, std::string_view fld) const;
  void Clear() { items_.clear(); }
  [[nodiscard]] int Count() const { return static_cast<int>(items_.size()); }
  [[nodiscard]] const std::vector<TOrder>& items() const { return items_; }

 private:
  std::vector<TOrder> items_;
};

// `sql` without the ORDER BY items that sort on a column of `order_list`; the clause goes when
// none is left. Texts without SELECT or ORDER BY come back unchanged.
[[nodiscard]] std::string FilterOrderByEncrypted(const std::string& sql, const TOrderList& order_list);

// An ORDER BY list as a client-side sort order: " ASC" -> ":A", " DESC" -> ":D",
// "," -> ";".
[[nodiscard]] std::string OrderByToIndexFieldNames(std::string_view order_by);

}  // namespace lorvik
