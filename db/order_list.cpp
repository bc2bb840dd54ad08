// ORDER BY filter for encrypted SQL Server columns.
#include "db/order_list.h"
#include "platform/os/ascii.h"

#include <algorithm>
#include <utility>

namespace lorvik {

namespace {

// Cuts the next item off `list` at `sep`; both come back trimmed.
[[nodiscard]] std::string CutListItem(std::string& list, char sep) {
  list = std::string(os::Trim(list));
  size_t p = list.find(sep);
  if (p == std::string::npos) {
    std::string item = list;
    list.clear();
    return item;
  }
  std::string item(os::Trim(std::string_view(list).substr(0, p)));
  list = std::string(os::Trim(std::string_view(list).substr(p + 1)));
  return item;
}

enum class ListMode { kTable, kOrder };

// Rebuilds a separated list without blanks around its commas. A table list ends at the first
// word after its last table name.
[[nodiscard]] std::string NormalizeItemList(std::string text, ListMode mode) {
  std::string out;
  auto append = [&](const std::string& item) { out += (out.empty() ? "" : ",") + item; };
  for (;;) {
    size_t comma = text.find(',');
    if (comma == std::string::npos) break;
    size_t blank = text.find(' ');
    bool directions = mode == ListMode::kOrder && (text.find(" ASC") != std::string::npos ||
                                                   text.find(" DESC") != std::string::npos);
    if (!(comma < blank || directions)) break;
    append(CutListItem(text, ','));
  }
  if (mode == ListMode::kOrder) {
    append(std::string(os::Trim(text)));
  } else {
    std::string rest(os::Trim(text));
    append(rest.substr(0, rest.find(' ')));
  }
  return out;
}

// Head before the first `keyword` and the normalised list after it; false when it is absent.
[[nodiscard]] bool SplitAtKeyword(const std::string& sql, const std::string& upper, std::string_view keyword,
                    ListMode mode, std::string& head, std::string& list) {
  size_t p = upper.find(keyword);
  if (p == std::string::npos) return false;
  head = sql.substr(0, p);
  size_t after = std::min(sql.size(), p + keyword.size() + 1);
  list = NormalizeItemList(std::string(os::Trim(std::string_view(sql).substr(after))), mode);
  return true;
}

}  // namespace

void TOrderList::add(const std::string& tab, const std::string& fld) {
  items_.push_back({tab, fld + " ASC"});
  items_.push_back({tab, fld + " DESC"});
  items_.push_back({tab, fld});
}

bool TOrderList::CheckTabFld(std::string_view tab, std::string_view fld) const {
  return std::any_of(items_.begin(), items_.end(),
                     [&](const TOrder& o) { return o.FTab == tab && o.FFld == fld; });
}

std::string FilterOrderByEncrypted(const std::string& sql, const TOrderList& order_list) {
  const std::string upper = os::AsciiUpper(sql);
  if (upper.find("ORDER BY") == std::string::npos || upper.find("SELECT") == std::string::npos)
    return sql;
  std::string from_head, from_list, head, items;
  // Without FROM the table list stays empty; ORDER BY was found above.
  (void)SplitAtKeyword(sql, upper, "FROM", ListMode::kTable, from_head, from_list);
  (void)SplitAtKeyword(sql, upper, "ORDER BY", ListMode::kOrder, head, items);
  const bool several_tables = from_list.find(',') != std::string::npos;

  std::string kept;
  while (!items.empty()) {
    std::string item = CutListItem(items, ',');
    bool drop = false;
    if (item.find('.') != std::string::npos) {
      std::string column = item, table;
      while (column.find('.') != std::string::npos) table = CutListItem(column, '.');
      drop = order_list.CheckTabFld(table, column);
    } else if (several_tables) {
      std::string tables = from_list;
      while (!tables.empty() && !drop)
        drop = order_list.CheckTabFld(CutListItem(tables, ','), item);
    } else {
      drop = order_list.CheckTabFld(from_list, item);
    }
    if (!drop) kept += (kept.empty() ? "" : ",") + item;
  }
  return kept.empty() ? head : head + "ORDER BY " + kept;
}

std::string OrderByToIndexFieldNames(std::string_view order_by) {
  // One pass: the three patterns cannot overlap, so this is the same as replacing each in turn.
  static constexpr std::pair<std::string_view, std::string_view> kReplace[] = {
      {" ASC", ":A"}, {" DESC", ":D"}, {",", ";"}};
  std::string s;
  s.reserve(order_by.size());
  for (size_t i = 0; i < order_by.size();) {
    bool replaced = false;
    for (const auto& [from, to] : kReplace) {
      if (order_by.substr(i).starts_with(from)) {
        s += to;
        i += from.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) s += order_by[i++];
  }
  return s;
}

}  // namespace lorvik
