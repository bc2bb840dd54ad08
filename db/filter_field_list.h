// The fields a database filter uses: K-fields (by K-number and sub-key) and additional fields
// (by column name) of the part, characteristic and inspection-report ranges, with the content
// text in which a filter's field selection is stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lorvik {

class TFilterFieldList {
 public:
  // A K-field: X is the K-number, Y the sub-key.
  struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
  };

  // Reads Content_in (see SetContentStr) into empty lists.
  TFilterFieldList(const std::string& Name_in, const std::string& Content_in, bool ChangeMode_in);

  [[nodiscard]] const std::string& Name() const { return FName; }
  void SetName(const std::string& name) { FName = name; }
  // In change mode an empty list means that no field is used; otherwise that all are.
  [[nodiscard]] bool ChangeMode() const { return FChangeMode; }
  bool Changed = false;           // kept by the owner
  bool DefaultInFilters = false;  // kept by the owner

  // "(name,),((1000,(points),(strings),),(2000,...),(3000,...),)," with the name %XX-masked
  // and the column names as they are.
  [[nodiscard]] std::string ContentStr() const;
  // Adds what the text names to the lists (a non-empty name replaces Name). Text the format
  // does not expect is skipped, column names with a parenthesis too; reading always ends, and
  // reading what ContentStr writes gives the same lists.
  void SetContentStr(const std::string& Content);

  // Whether the filter uses a K-field; true for a K-number outside the three ranges.
  [[nodiscard]] bool KFieldIsUsed(int32_t Key, int32_t SubKey) const;
  // Whether the filter uses an additional field of range 1000, 2000 or 3000 (true for another
  // range); the name compares without regard to ASCII case.
  [[nodiscard]] bool AFieldIsUsed(int32_t Range, const std::string& ColName) const;
  // Adds (Used) or removes the K-field; nothing for a K-number outside the ranges.
  void SetKFieldUsed(int32_t Key, int32_t SubKey, bool Used);
  // Adds (Used) or removes the additional field; nothing for another range. A name holding ",",
  // "(" or ")" is refused with std::invalid_argument (the content text splits on them).
  void SetAFieldUsed(int32_t Range, const std::string& ColName, bool Used);

  // The lists of a range (1000, 2000 or 3000); empty for another.
  [[nodiscard]] const std::vector<TPoint>& Points(int32_t Range) const;
  [[nodiscard]] const std::vector<std::string>& Strings(int32_t Range) const;

 private:
  struct RangeLists {
    std::vector<TPoint>* points;
    std::vector<std::string>* strings;
    bool Empty() const { return points->empty() && strings->empty(); }
  };
  // The lists of range 1000, 2000 or 3000; null pointers for another range.
  [[nodiscard]] RangeLists ListsOf(int32_t Range);
  [[nodiscard]] RangeLists ListsOf(int32_t Range) const { return const_cast<TFilterFieldList*>(this)->ListsOf(Range); }
  // The range a K-number belongs to: 1000, 2000 (also 8000 to 8999), 3000, or 0.
  [[nodiscard]] static int32_t RangeOfKey(int32_t Key);

  std::string FName;
  bool FChangeMode = false;
  std::vector<TPoint> FFieldList_1000, FFieldList_2000, FFieldList_3000;
  std::vector<std::string> FStrList_1000, FStrList_2000, FStrList_3000;
};

}  // namespace lorvik
