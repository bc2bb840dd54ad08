// The methods of the binding expressions.
#include "datamodel/binding_methods.h"

#include <cmath>

#include "core/format.h"
#include "platform/os/text_case.h"

namespace lorvik {
namespace {

// The answer of FindItemIndexByString when no item fits; being a text, it keeps that result a
// String in both cases.
const char* const kNullGuidText = "{00000000-0000-0000-0000-000000000000}";

void CheckArgs(const std::vector<TBindValue>& args, size_t expected) {
  if (args.size() != expected)
    throw TBindingError("Expected " + std::to_string(expected) + " arguments, but received " +
                        std::to_string(args.size()));
}

// The methods call this after CheckArgs, so a wrong count throws even when an argument is Empty.
bool AnyEmpty(const std::vector<TBindValue>& args) {
  for (const TBindValue& a : args)
    if (a.IsEmpty()) return true;
  return false;
}

// Bytes of multi-byte UTF-8 characters are not blanks whether char is signed or not: they are
// either negative or above the space. Tabs and line breaks do count as blanks.
bool IsBlank(char c) { return c > 0 && c <= ' '; }

// Position of `text` among the items without regard to letter case ("ärger" finds "Ärger"), -1
// when absent.
int64_t PositionInList(const std::string& text, const TBindValue& list) {
  // The list may be of any kind: an Integer 5 reads as a list with the one item "5".
  const std::vector<std::string> items = SplitCommaList(list.ToText());
  // The sought text is folded once, ahead of the loop. The first match wins and positions count
  // from 0.
  const std::string folded = os::FoldCase(text);
  for (size_t k = 0; k < items.size(); ++k)
    if (os::EqualsFolded(items[k], folded)) return static_cast<int64_t>(k);
  return -1;
}

}  // namespace

// Each round of the main loop starts on the first character of an item, with the blanks before it
// skipped. It reads a quoted or a plain item, then skips blanks and at most one comma. So "a b,c"
// gives a, b and c, since a blank alone separates items just as a comma does.
std::vector<std::string> SplitCommaList(std::string_view text) {
  std::vector<std::string> items;
  size_t p = 0;
  const size_t n = text.size();
  while (p < n && IsBlank(text[p])) ++p;
  while (p < n) {
    std::string item;
    if (text[p] == '"') {
      ++p;
      // A missing closing quote ends the item at the end of the text, without an error.
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      // Standing directly on a comma yields an empty item, which is how "a,,b" gets its middle
      // one.
      const size_t start = p;
      while (p < n && !IsBlank(text[p]) && text[p] != ',' && text[p] != '\0') ++p;
      item.assign(text.substr(start, p - start));
    }
    items.push_back(std::move(item));
    while (p < n && IsBlank(text[p])) ++p;
    if (p < n && text[p] == ',') {
      // A comma as the very last character leaves nothing for another round, so its empty item is
      // added here: "a," gives two items.
      if (p + 1 == n) items.emplace_back();
      do {
        ++p;
      } while (p < n && IsBlank(text[p]));
    }
  }
  return items;
}

TBindValue IfThenElseInt(const std::vector<TBindValue>& args) {
  CheckArgs(args, 3);
  if (AnyEmpty(args)) return TBindValue::Empty();
  bool condition = false;
  int64_t thenValue = 0, elseValue = 0;
  // Both values must convert, even the one not chosen: a condition of true with an unconvertible
  // third argument still gives no value.
  if (!args[0].ToBool(condition) || !args[1].ToInt64(thenValue) || !args[2].ToInt64(elseValue))
    return TBindValue::Empty();
  return TBindValue::Int64(condition ? thenValue : elseValue);
}

TBindValue BoolOr(const std::vector<TBindValue>& args) {
  CheckArgs(args, 2);
  if (AnyEmpty(args)) return TBindValue::Empty();
  bool a = false, b = false;
  if (!args[0].ToBool(a) || !args[1].ToBool(b)) return TBindValue::Empty();
  return TBindValue::Bool(a || b);
}

TBindValue EnumToInt(const std::vector<TBindValue>& args) {
  CheckArgs(args, 1);
  if (AnyEmpty(args)) return TBindValue::Empty();
  int64_t ordinal = 0;
  // An ordinal beyond a byte answers no value: an exception inside a binding reaches no one.
  if (!args[0].ToInt64(ordinal) || ordinal < 0 || ordinal > 255) return TBindValue::Empty();
  return TBindValue::Int(ordinal);
}

TBindValue FindPosInList(const std::vector<TBindValue>& args) {
  CheckArgs(args, 2);
  if (AnyEmpty(args)) return TBindValue::Empty();
  const TBindValue& value = args[0];
  // Only Integer and String are sought. The number is compared as text, so 3 finds "3" but not
  // "03"; an Int64, Boolean or Enumeration answers -1.
  if (value.kind == TBindKind::Integer) return TBindValue::Int(PositionInList(std::to_string(value.i), args[1]));
  if (value.kind == TBindKind::String) return TBindValue::Int(PositionInList(value.s, args[1]));
  return TBindValue::Int(-1);
}

TBindValue FindEntryInList(const std::vector<TBindValue>& args) {
  CheckArgs(args, 2);
  if (AnyEmpty(args)) return TBindValue::Empty();
  int64_t index = 0;
  // An index that does not convert and one outside the list both answer -1, while an item that is
  // no integer answers Empty.
  if (!args[0].ToInt64(index)) return TBindValue::Int(-1);
  const std::vector<std::string> items = SplitCommaList(args[1].ToText());
  // Both bounds are tested while the index is signed, before the cast to size_t would turn -1 into
  // a huge number.
  if (index < 0 || index >= static_cast<int64_t>(items.size())) return TBindValue::Int(-1);
  int32_t entry = 0;
  // An item that is no integer answers no value instead of raising inside the binding.
  if (!TryStrToInt(items[static_cast<size_t>(index)], entry)) return TBindValue::Empty();
  return TBindValue::Int(entry);
}

TBindValue FindStringEntryInList(const std::vector<TBindValue>& args) {
  CheckArgs(args, 2);
  if (AnyEmpty(args)) return TBindValue::Empty();
  // Another kind than text answers 0; -1 is the answer for a text that is absent.
  if (args[0].kind != TBindKind::String) return TBindValue::Int(0);
  return TBindValue::Int(PositionInList(args[0].s, args[1]));
}

TBindValue FindItemIndexByString(const std::vector<TBindValue>& args) {
  CheckArgs(args, 2);
  if (AnyEmpty(args)) return TBindValue::Empty();
  // The index must be of kind Integer: a text "1" or an Int64 gets the null GUID, like an index
  // beyond the list.
  if (args[0].kind == TBindKind::Integer) {
    const std::vector<std::string> items = SplitCommaList(args[1].ToText());
    if (args[0].i >= 0 && args[0].i < static_cast<int64_t>(items.size()))
      return TBindValue::Str(items[static_cast<size_t>(args[0].i)]);
  }
  return TBindValue::Str(kNullGuidText);
}

TBindValue Round(const std::vector<TBindValue>& args) {
  CheckArgs(args, 1);
  if (AnyEmpty(args)) return TBindValue::Empty();
  double x = 0;
  // Keeps the rounded result within int64_t, with the same bound as TBindValue::ToInt64. Halves go
  // to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  if (!args[0].ToFloat(x) || !std::isfinite(x) || std::fabs(x) > 9.2e18) return TBindValue::Empty();
  return TBindValue::Int64(RoundHalfEven(x));
}

}  // namespace lorvik
