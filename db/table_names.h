// Table-name lists passed between the database layer and the definitions, and the shared
// date-time column names that the dialect translation of neutral SQL looks for.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lorvik {

// One table of a database or definition: its name and "TABLE", "VIEW" or "LINK" (a synonym).
class TStrObj {
 public:
  TStrObj() = default;
  explicit TStrObj(std::string entry, std::string table_type = {})
      : fEntry(std::move(entry)), fTableType(std::move(table_type)) {}

  [[nodiscard]] const std::string& Entry() const { return fEntry; }
  void SetEntry(std::string v) { fEntry = std::move(v); }
  [[nodiscard]] const std::string& TableType() const { return fTableType; }
  void SetTableType(std::string v) { fTableType = std::move(v); }

 private:
  std::string fEntry;
  std::string fTableType;
};

// Ordered list that owns its entries; removing or clearing an entry frees it. Not thread-safe.
class TTableName {
 public:
  [[nodiscard]] int Count() const { return static_cast<int>(items_.size()); }
  [[nodiscard]] bool Empty() const { return items_.empty(); }
  // Entry at a position; the list keeps ownership. Out-of-range throws std::out_of_range.
  TStrObj& operator[](int index) { return *items_.at(static_cast<size_t>(index)); }
  const TStrObj& operator[](int index) const { return *items_.at(static_cast<size_t>(index)); }
  // Takes ownership; returns the new entry's position.
  int Add(std::unique_ptr<TStrObj> item);
  int Add(std::string entry, std::string table_type = {});
  void Delete(int index);
  void Clear() { items_.clear(); }

  // Position of the first entry equal to `entry` ignoring ASCII case, or -1.
  [[nodiscard]] int IndexOf(std::string_view entry) const;
  // Position of the first entry `same` takes for `entry` (called as same(held entry, entry)), or -1:
  // a server's name rule.
  [[nodiscard]] int IndexOf(std::string_view entry,
                            const std::function<bool(std::string_view, std::string_view)>& same) const;
  // Appends a copy of every entry's name of `source`, in order, with an empty table type.
  void AddStrings(const TTableName& source);

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<TStrObj>> items_;
};

// The columns whose values the dialect translation rewrites, in the order it searches them.
inline constexpr std::array<std::string_view, 26> kDateTimeColumnNames = {
    "WVDATZEIT",       "MV_MEASSTARTDATETIME", "MV_MEASENDDATETIME", "ESTARTDAT",
    "EENDDAT",         "RFIRSTDATE",           "RLASTDATE",          "NRFIRSTDATE",
    "NRLASTDATE",      "NRF_FIRSTDATE",        "NRF_LASTDATE",       "IN_TIME",
    "DAY_OF_WEEK",     "CHANGEDATETIME",       "ALARM_DATETIME",     "SIGNATUR_DATE",
    "SIGNATUR_USERDATE", "K0004",              "ENTSTEHDAT",         "VE_TransferDatum",
    "USLOGOUT",        "USLOGIN",              "Q_LAST_ACCESS",      "TS_CREATIONDATE",
    "TS_CHANGEDATE",   "TS_OWNERKEY"};

}  // namespace lorvik
