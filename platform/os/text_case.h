// The one rule for letter case. Nothing here reads the process locale or ICU's default locale,
// so a name folds alike for every user (a Turkish "i" stays the "I" of every other language).
//
// - ASCII folding (AsciiUpper, EqualsNoCase, ...) for values ASCII by nature: SQL words and
//   keywords, keys of settings and connection strings, face, button and mark names. Bytes above
//   127 pass unchanged, so such a value never equals a text in other letters.
// - Unicode simple case folding (FoldCase, EqualsFoldCase, ...) for values that may hold any
//   letter: user and login names, catalog and text keys, units, binding items, and every
//   case-blind comparison of the data-access layer (a filter's "=" and LIKE, Locate, field and
//   parameter names). One character to one by the language-neutral rules, so different words
//   stay different: "Maße" is not "Masse", "ẞ" equals "ß", "µ" equals "μ", "İ" equals only
//   itself. Bytes that are not UTF-8 compare as bytes.
// - Upper and lower case by the root rules (UpperCase, LowerCase) where a name is stored or sent
//   in one case (SQL names).
// - Display order by the user's collation (LocaleNoCaseOrder), for lists a person reads only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace lorvik::os {

// ---------------------------------------------------------------- ASCII

constexpr char AsciiUpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// The same for a code point (a letter of a UTF-32 text); others pass unchanged.
constexpr char32_t AsciiUpperChar32(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }
constexpr char32_t AsciiLowerChar32(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

inline std::string AsciiUpper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = AsciiUpperChar(c);
  return u;
}

inline std::string AsciiLower(std::string_view s) {
  std::string l(s);
  for (char& c : l) c = AsciiLowerChar(c);
  return l;
}

// Equal when upper-casing the ASCII letters makes them equal.
constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpperChar(a[i]) != AsciiUpperChar(b[i])) return false;
  return true;
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && EqualsNoCase(text.substr(0, start.size()), start);
}

constexpr bool ContainsNoCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (size_t i = 0; i + part.size() <= text.size(); ++i)
    if (EqualsNoCase(text.substr(i, part.size()), part)) return true;
  return false;
}

// Orders as strcasecmp does in the C locale, whatever the process locale is: bytes compared
// unsigned with the ASCII letters folded to lower case. Negative, 0 or positive.
constexpr int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(AsciiLowerChar(a[i]));
    const auto y = static_cast<unsigned char>(AsciiLowerChar(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Case-blind "less" for ordered containers and sorting.
struct LessNoCase {
  using is_transparent = void;
  constexpr bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};

// ---------------------------------------------------------------- Unicode, root rules

// The text after Unicode simple case folding ("MAẞE" -> "maße", "ΜM" -> "μm"); bytes that are
// not part of a valid UTF-8 sequence are kept as they are. Safe from several threads, as are all
// functions of this section.
std::string FoldCase(std::string_view text);
// Simple case folding of one code point ("ẞ" -> "ß", "ſ" -> "s").
char32_t FoldCaseChar(char32_t c);
// The text in upper or lower case by the root (language-neutral) rules: "i" -> "I", "ß" -> "SS";
// bytes that are not part of a valid UTF-8 sequence are kept as they are.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Simple (one to one) upper case of one code point by the root rules.
char32_t UpperCaseChar(char32_t c);
// The text upper-cased letter by letter (UpperCaseChar): a letter without a one-letter capital
// stays as it is ("maße" -> "MAßE"), as servers that fold names so store them; bytes that are not
// part of a valid UTF-8 sequence are kept as they are.
std::string SimpleUpperCase(std::string_view text);

// The bytes of the letter (Unicode general category L, such as "Ä" or "Д") whose UTF-8 sequence
// starts at text[i]; 0 where none does (a digit, a sign such as "€" or "×", a byte that is not
// UTF-8, the end).
size_t LetterLengthAt(std::string_view text, size_t i);

// True when the texts are equal after simple case folding ("MÜLLER" and "müller", "MAẞE" and
// "Maße"; never "STRASSE" and "straße").
bool EqualsFoldCase(std::string_view a, std::string_view b);
// The same, with "ß" taken for "ss", "æ" for "ae" and "œ" for "oe" (in either case), as SQL
// Server's case-blind collations compare names ("STRAßE" and "strasse" are one, so are "CŒUR" and
// "coeur"; "STRASSEN" stays apart).
bool EqualsFoldCaseExpandingLigatures(std::string_view a, std::string_view b);
// FoldCase(text) with those letters spelled out: equal keys are names such a collation takes for one.
std::string FoldCaseExpandingLigatures(std::string_view text);
// True when FoldCase(text) equals `folded`, without building it: a search folds the wanted text
// once and compares every candidate so.
bool EqualsFolded(std::string_view text, std::string_view folded);
// Orders by the code points of the folded texts (ASCII texts as CompareNoCase): a stable order
// for keys, not for display. Negative, 0 or positive.
int CompareFoldCase(std::string_view a, std::string_view b);

// ---------------------------------------------------------------- display order

// Orders UTF-8 texts as the user's locale (LC_ALL, LC_COLLATE, LANG) sorts them, ignoring case.
// For lists shown to a person only, never for keys. Without ICU's collation library, the order
// of CompareFoldCase. Texts the collation calls equal stay apart when a byte that is not UTF-8
// makes them differ. One object per sort; not safe to share between threads.
class LocaleNoCaseOrder {
 public:
  LocaleNoCaseOrder();
  ~LocaleNoCaseOrder();
  LocaleNoCaseOrder(const LocaleNoCaseOrder&) = delete;
  LocaleNoCaseOrder& operator=(const LocaleNoCaseOrder&) = delete;
  // Negative, 0 or positive as a sorts before, with or after b.
  int Compare(std::string_view a, std::string_view b) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lorvik::os
