// The case module: ASCII folding inline in the header, Unicode folding and mapping through ICU
// with the root locale (never ICU's default locale, which ICU takes from LANG), and the
// display collator of the user's locale.
#include "platform/os/text_case.h"

#include "platform/os/late_library.h"

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/unistr.h>
#include <unicode/uvernum.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace lorvik::os {
namespace {

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

constexpr char32_t kNotUtf8 = 0xFFFFFFFFu;

// The code point of the UTF-8 sequence at text[i] and its length in len; kNotUtf8 (len 1) for a
// byte that does not start a valid sequence (overlong, surrogate, beyond U+10FFFF, cut short).
char32_t DecodeAt(std::string_view text, size_t i, size_t& len) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  len = 1;
  if (b0 < 0x80) return b0;
  size_t n;
  char32_t c, min;
  if (b0 >= 0xC2 && b0 <= 0xDF) n = 1, c = b0 & 0x1Fu, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF) n = 2, c = b0 & 0x0Fu, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4) n = 3, c = b0 & 0x07u, min = 0x10000;
  else return kNotUtf8;
  if (i + n >= text.size()) return kNotUtf8;
  for (size_t k = 1; k <= n; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0u) != 0x80u) return kNotUtf8;
    c = (c << 6) | (b & 0x3Fu);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kNotUtf8;
  len = n + 1;
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

icu::UnicodeString FromUtf8(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

// The user's collation locale from the environment, as the C library would take it.
icu::Locale UserLocale() {
  for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') continue;
    std::string id(v);
    const size_t dot = id.find_first_of(".@");
    if (dot != std::string::npos) id.resize(dot);
    if (id == "C" || id == "POSIX") return icu::Locale::getRoot();
    return icu::Locale(id.c_str());
  }
  return icu::Locale::getRoot();
}

// Maps each code point with `map`; a byte that is not UTF-8 stays as it is.
template <class Map>
std::string MapEachChar(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t len = 0;
    const char32_t c = DecodeAt(text, i, len);
    if (c == kNotUtf8) out.push_back(text[i]);
    else AppendUtf8(out, map(c));
    i += len;
  }
  return out;
}

}  // namespace

std::string FoldCase(std::string_view text) {
  if (IsAscii(text)) return AsciiLower(text);  // the common case, without decoding
  return MapEachChar(text, FoldCaseChar);
}

char32_t FoldCaseChar(char32_t c) {
  if (c < 0x80) return AsciiLowerChar32(c);
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

namespace {

// Maps each run of valid UTF-8 with `map`; a byte that is not UTF-8 stays as it is, so two
// names that differ there stay different.
template <class Map>
std::string MapUtf8Runs(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  size_t run = 0;
  const auto flush = [&](size_t end) {
    if (end == run) return;
    icu::UnicodeString u = FromUtf8(text.substr(run, end - run));
    map(u);
    u.toUTF8String(out);
  };
  for (size_t i = 0; i < text.size();) {
    size_t len = 0;
    if (DecodeAt(text, i, len) == kNotUtf8) {
      flush(i);
      out.push_back(text[i]);
      run = i + 1;
    }
    i += len;
  }
  flush(text.size());
  return out;
}

}  // namespace

std::string UpperCase(std::string_view text) {
  if (IsAscii(text)) return AsciiUpper(text);
  return MapUtf8Runs(text, [](icu::UnicodeString& u) { u.toUpper(icu::Locale::getRoot()); });
}

std::string LowerCase(std::string_view text) {
  if (IsAscii(text)) return AsciiLower(text);
  return MapUtf8Runs(text, [](icu::UnicodeString& u) { u.toLower(icu::Locale::getRoot()); });
}

char32_t UpperCaseChar(char32_t c) {
  if (c < 0x80) return AsciiUpperChar32(c);
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

std::string SimpleUpperCase(std::string_view text) {
  if (IsAscii(text)) return AsciiUpper(text);
  return MapEachChar(text, UpperCaseChar);
}

size_t LetterLengthAt(std::string_view text, size_t i) {
  if (i >= text.size()) return 0;
  size_t len = 0;
  const char32_t c = DecodeAt(text, i, len);
  return c != kNotUtf8 && u_isalpha(static_cast<UChar32>(c)) ? len : 0;
}

bool EqualsFolded(std::string_view text, std::string_view folded) {
  size_t j = 0;
  std::string one;
  for (size_t i = 0; i < text.size();) {
    size_t len = 0;
    const char32_t c = DecodeAt(text, i, len);
    if (c < 0x80) {
      if (j >= folded.size() || folded[j] != AsciiLowerChar(text[i])) return false;
      ++j;
    } else {
      one.clear();
      if (c == kNotUtf8) one.push_back(text[i]);
      else AppendUtf8(one, FoldCaseChar(c));
      if (folded.substr(j, one.size()) != one) return false;
      j += one.size();
    }
    i += len;
  }
  return j == folded.size();
}

bool EqualsFoldCase(std::string_view a, std::string_view b) { return CompareFoldCase(a, b) == 0; }

std::string FoldCaseExpandingLigatures(std::string_view text) {
  const std::string folded = FoldCase(text);
  if (IsAscii(folded)) return folded;
  std::string out;
  out.reserve(folded.size() + 4);
  // Lead bytes 0xC3 and 0xC5 never continue a sequence, so a match is always a whole letter.
  for (size_t i = 0; i < folded.size(); ++i) {
    const std::string_view two = std::string_view(folded).substr(i, 2);
    if (two == "\xC3\x9F") out += "ss";
    else if (two == "\xC3\xA6") out += "ae";
    else if (two == "\xC5\x93") out += "oe";
    else {
      out.push_back(folded[i]);
      continue;
    }
    ++i;
  }
  return out;
}

bool EqualsFoldCaseExpandingLigatures(std::string_view a, std::string_view b) {
  return EqualsFoldCase(a, b) || FoldCaseExpandingLigatures(a) == FoldCaseExpandingLigatures(b);
}

int CompareFoldCase(std::string_view a, std::string_view b) {
  // The common ASCII start byte by byte, in one pass (names are ASCII nearly always, and differ
  // early): an ASCII letter folds to its lower case, as CompareNoCase orders.
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  size_t start = 0;
  for (; start < common; ++start) {
    const auto x = static_cast<unsigned char>(a[start]), y = static_cast<unsigned char>(b[start]);
    if ((x | y) >= 0x80) break;
    if (x == y) continue;
    const auto lx = static_cast<unsigned char>(AsciiLowerChar(a[start]));
    const auto ly = static_cast<unsigned char>(AsciiLowerChar(b[start]));
    if (lx != ly) return lx < ly ? -1 : 1;
  }
  // From there code point by code point, without building the folded texts; a byte that is not
  // UTF-8 counts as itself, after every code point (it never equals one).
  size_t i = start, j = start;
  while (i < a.size() && j < b.size()) {
    size_t la = 0, lb = 0;
    const char32_t x = DecodeAt(a, i, la), y = DecodeAt(b, j, lb);
    const uint64_t kx = x == kNotUtf8 ? 0x110000u + static_cast<unsigned char>(a[i]) : FoldCaseChar(x);
    const uint64_t ky = y == kNotUtf8 ? 0x110000u + static_cast<unsigned char>(b[j]) : FoldCaseChar(y);
    if (kx != ky) return kx < ky ? -1 : 1;
    i += la;
    j += lb;
  }
  return i < a.size() ? 1 : (j < b.size() ? -1 : 0);
}

namespace {

// ICU's collation library is loaded by the first display order, not at every start. Its C
// functions carry the version in their names (ucol_open is ucol_open_72): the names are spelled
// through the same renaming the headers apply.
#define LORVIK_ICU_NAME_TEXT(name) #name
#define LORVIK_ICU_NAME(name) LORVIK_ICU_NAME_TEXT(name)
constexpr const char* kCollationLibrary = "libicui18n.so." U_ICU_VERSION_SHORT;

struct Collation {
  decltype(&ucol_open) open = nullptr;
  decltype(&ucol_close) close = nullptr;
  decltype(&ucol_setStrength) set_strength = nullptr;
  decltype(&ucol_strcollUTF8) compare = nullptr;
};

const Collation& CollationFunctions() {
  static const Collation c = [] {
    Collation f;
    f.open = LateFunction<decltype(&ucol_open)>(kCollationLibrary, LORVIK_ICU_NAME(ucol_open));
    f.close = LateFunction<decltype(&ucol_close)>(kCollationLibrary, LORVIK_ICU_NAME(ucol_close));
    f.set_strength = LateFunction<decltype(&ucol_setStrength)>(kCollationLibrary, LORVIK_ICU_NAME(ucol_setStrength));
    f.compare = LateFunction<decltype(&ucol_strcollUTF8)>(kCollationLibrary, LORVIK_ICU_NAME(ucol_strcollUTF8));
    if (!f.open || !f.close || !f.set_strength || !f.compare) f = Collation();
    return f;
  }();
  return c;
}
#undef LORVIK_ICU_NAME
#undef LORVIK_ICU_NAME_TEXT

}  // namespace

struct LocaleNoCaseOrder::Impl {
  UCollator* collator = nullptr;
  ~Impl() {
    if (collator) CollationFunctions().close(collator);
  }
};

LocaleNoCaseOrder::LocaleNoCaseOrder() : impl_(std::make_unique<Impl>()) {
  const Collation& ucol = CollationFunctions();
  if (!ucol.open) return;  // no collation library: the case-blind order of CompareFoldCase
  UErrorCode status = U_ZERO_ERROR;
  impl_->collator = ucol.open(UserLocale().getName(), &status);
  if (U_FAILURE(status) && impl_->collator) {
    ucol.close(impl_->collator);
    impl_->collator = nullptr;
  }
  if (impl_->collator) ucol.set_strength(impl_->collator, UCOL_SECONDARY);  // accents count, case does not
}

LocaleNoCaseOrder::~LocaleNoCaseOrder() = default;

namespace {

bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t len = 0;
    if (DecodeAt(text, i, len) == kNotUtf8) return false;
    i += len;
  }
  return true;
}

}  // namespace

int LocaleNoCaseOrder::Compare(std::string_view a, std::string_view b) const {
  if (!impl_->collator) return CompareFoldCase(a, b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r =
      CollationFunctions().compare(impl_->collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                   static_cast<int32_t>(b.size()), &status);
  if (U_FAILURE(status)) return CompareFoldCase(a, b);
  if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
  if (a == b) return 0;
  // The collation reads every byte that is not UTF-8 as one replacement character, so names that
  // differ only there would be one. Among the names it calls equal, the valid ones stay one class,
  // ahead of the others, which the case rule orders: a key of each name alone, so the order stays
  // strict and weak.
  const bool valid_a = IsUtf8(a), valid_b = IsUtf8(b);
  if (valid_a && valid_b) return 0;
  if (valid_a != valid_b) return valid_a ? -1 : 1;
  return CompareFoldCase(a, b);
}

}  // namespace lorvik::os
