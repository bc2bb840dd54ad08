// The filter field list and its content text.
#include "db/filter_field_list.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "core/format.h"
#include "core/masking.h"
#include "platform/os/ascii.h"

namespace lorvik {
namespace {

constexpr int32_t kRanges[] = {1000, 2000, 3000};

// Takes the next parenthesised group off text: the text between the first "(" and its matching
// ")" (to the end when unmatched); text keeps what follows, without a leading ",". Text
// without "(" is dropped whole, so that every reading loop ends.
[[nodiscard]] std::string NextGroup(std::string& text) {
  const size_t open = text.find('(');
  if (open == std::string::npos) {
    text.clear();
    return std::string();
  }
  int depth = 0;
  size_t close = std::string::npos;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) {
      close = i;
      break;
    }
  }
  std::string group;
  if (close == std::string::npos) {
    group = text.substr(open + 1);
    text.clear();
  } else {
    group = text.substr(open + 1, close - open - 1);
    text.erase(0, close + 1);
    if (!text.empty() && text.front() == ',') text.erase(0, 1);
  }
  return group;
}

// Takes the text up to the first "," off text (the whole text when it has none).
[[nodiscard]] std::string NextToken(std::string& text) {
  const size_t comma = text.find(',');
  std::string token = text.substr(0, comma);
  text.erase(0, comma == std::string::npos ? text.size() : comma + 1);
  return token;
}

// A decimal number rounded half to even; 0 for anything else, also beyond the Integer range.
[[nodiscard]] int32_t NumberOf(const std::string& token) {
  double value = 0;
  if (!TryStrToFloat(token, value, FormatSettings::Invariant())) return 0;
  if (!(value >= std::numeric_limits<int32_t>::min() - 0.5 && value <= std::numeric_limits<int32_t>::max() + 0.5))
    return 0;
  const int64_t rounded = RoundHalfEven(value);
  if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(rounded);
}

// The characters the content text splits on; a column name cannot hold them.
[[nodiscard]] bool HoldsSeparator(const std::string& name) {
  return name.find_first_of(",()") != std::string::npos;
}

}  // namespace

TFilterFieldList::TFilterFieldList(const std::string& Name_in, const std::string& Content_in, bool ChangeMode_in)
    : FName(Name_in), FChangeMode(ChangeMode_in) {
  SetContentStr(Content_in);
}

TFilterFieldList::RangeLists TFilterFieldList::ListsOf(int32_t Range) {
  switch (Range) {
    case 1000: return {&FFieldList_1000, &FStrList_1000};
    case 2000: return {&FFieldList_2000, &FStrList_2000};
    case 3000: return {&FFieldList_3000, &FStrList_3000};
    default: return {nullptr, nullptr};
  }
}

int32_t TFilterFieldList::RangeOfKey(int32_t Key) {
  if (Key >= 1000 && Key <= 1999) return 1000;
  if ((Key >= 2000 && Key <= 2999) || (Key >= 8000 && Key <= 8999)) return 2000;
  if (Key >= 3000 && Key <= 3999) return 3000;
  return 0;
}

const std::vector<TFilterFieldList::TPoint>& TFilterFieldList::Points(int32_t Range) const {
  static const std::vector<TPoint> none;
  const RangeLists lists = ListsOf(Range);
  return lists.points != nullptr ? *lists.points : none;
}

const std::vector<std::string>& TFilterFieldList::Strings(int32_t Range) const {
  static const std::vector<std::string> none;
  const RangeLists lists = ListsOf(Range);
  return lists.strings != nullptr ? *lists.strings : none;
}

std::string TFilterFieldList::ContentStr() const {
  std::string text = "(";
  text += MaskSpecialChars(FName) + ",),(";
  for (int32_t range : kRanges) {
    const RangeLists lists = ListsOf(range);
    text += '(';
    text += std::to_string(range) + ",(";
    for (const TPoint& p : *lists.points) {
      text += '(';
      text += std::to_string(p.X) + "," + std::to_string(p.Y) + ",),";
    }
    text += "),(";
    for (const std::string& s : *lists.strings) text += s + ",";
    text += "),),";
  }
  return text + "),";
}

void TFilterFieldList::SetContentStr(const std::string& Content) {
  std::string rest = Content;
  std::string name_part = NextGroup(rest);
  const std::string name = NextToken(name_part);
  if (!name.empty()) FName = UnmaskSpecialChars(name);

  std::string range_part = NextGroup(rest);
  while (!range_part.empty()) {
    std::string group = NextGroup(range_part);
    const std::string key = NextToken(group);
    const RangeLists lists = ListsOf(key == "1000" ? 1000 : key == "2000" ? 2000 : key == "3000" ? 3000 : 0);
    if (lists.points == nullptr) continue;
    std::string point_part = NextGroup(group);
    while (!point_part.empty()) {
      std::string point = NextGroup(point_part);
      const int32_t x = NumberOf(NextToken(point));
      const int32_t y = NumberOf(NextToken(point));
      if (x > 0) lists.points->push_back({x, y});
    }
    std::string string_part = NextGroup(group);
    while (!string_part.empty()) {
      const std::string s = NextToken(string_part);
      // A name with a parenthesis cannot be set and would not read back as itself.
      if (!s.empty() && !HoldsSeparator(s)) lists.strings->push_back(s);
    }
  }
}

bool TFilterFieldList::KFieldIsUsed(int32_t Key, int32_t SubKey) const {
  const RangeLists lists = ListsOf(RangeOfKey(Key));
  if (lists.points == nullptr) return true;
  if (lists.Empty() && !FChangeMode) return true;
  return std::find(lists.points->begin(), lists.points->end(), TPoint{Key, SubKey}) != lists.points->end();
}

bool TFilterFieldList::AFieldIsUsed(int32_t Range, const std::string& ColName) const {
  const RangeLists lists = ListsOf(Range);
  if (lists.points == nullptr) return true;
  if (lists.Empty() && !FChangeMode) return true;
  return std::any_of(lists.strings->begin(), lists.strings->end(),
                     [&](const std::string& s) { return os::EqualsNoCase(s, ColName); });
}

void TFilterFieldList::SetKFieldUsed(int32_t Key, int32_t SubKey, bool Used) {
  const RangeLists lists = ListsOf(RangeOfKey(Key));
  if (lists.points == nullptr) return;
  auto it = std::find(lists.points->begin(), lists.points->end(), TPoint{Key, SubKey});
  if (Used && it == lists.points->end()) lists.points->push_back({Key, SubKey});
  if (!Used && it != lists.points->end()) lists.points->erase(it);
}

void TFilterFieldList::SetAFieldUsed(int32_t Range, const std::string& ColName, bool Used) {
  const RangeLists lists = ListsOf(Range);
  if (lists.strings == nullptr) return;
  if (Used && HoldsSeparator(ColName))
    throw std::invalid_argument("The field name \"" + ColName +
                                "\" holds \",\", \"(\" or \")\", which a filter's field list cannot store");
  auto it = std::find_if(lists.strings->begin(), lists.strings->end(),
                         [&](const std::string& s) { return os::EqualsNoCase(s, ColName); });
  if (Used && it == lists.strings->end()) lists.strings->push_back(ColName);
  if (!Used && it != lists.strings->end()) lists.strings->erase(it);
}

}  // namespace lorvik
