// The case module: ASCII folding inline in the header, Unicode folding and mapping through ICU
// with the root locale (never ICU's default locale, which ICU takes from LANG), and the
// display collator of the user's locale.
#include "platform/os/text_case.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <string>

namespace lorvik::os {
namespace {

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

icu::UnicodeString FromUtf8(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string ToUtf8(const icu::UnicodeString& u) {
  std::string out;
  u.toUTF8String(out);
  return out;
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

}  // namespace

std::string FoldCase(std::string_view text) {
  if (IsAscii(text)) return AsciiLower(text);  // the common case, without conversions
  icu::UnicodeString u = FromUtf8(text);
  u.foldCase(U_FOLD_CASE_DEFAULT);  // not the Turkic option: the root rules
  return ToUtf8(u);
}

std::string UpperCase(std::string_view text) {
  if (IsAscii(text)) return AsciiUpper(text);
  icu::UnicodeString u = FromUtf8(text);
  u.toUpper(icu::Locale::getRoot());
  return ToUtf8(u);
}

std::string LowerCase(std::string_view text) {
  if (IsAscii(text)) return AsciiLower(text);
  icu::UnicodeString u = FromUtf8(text);
  u.toLower(icu::Locale::getRoot());
  return ToUtf8(u);
}

char32_t UpperCaseChar(char32_t c) {
  if (c < 0x80) return AsciiUpperChar32(c);
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

bool EqualsFoldCase(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) return EqualsNoCase(a, b);
  return FoldCase(a) == FoldCase(b);
}

int CompareFoldCase(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) return CompareNoCase(a, b);
  // UTF-8 bytes compared unsigned order as the code points do.
  const int c = FoldCase(a).compare(FoldCase(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

struct LocaleNoCaseOrder::Impl {
  std::unique_ptr<icu::Collator> collator;
};

LocaleNoCaseOrder::LocaleNoCaseOrder() : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->collator.reset(icu::Collator::createInstance(UserLocale(), status));
  if (U_FAILURE(status)) impl_->collator.reset();
  if (impl_->collator) impl_->collator->setStrength(icu::Collator::SECONDARY);  // accents count, case does not
}

LocaleNoCaseOrder::~LocaleNoCaseOrder() = default;

int LocaleNoCaseOrder::Compare(std::string_view a, std::string_view b) const {
  if (!impl_->collator) return CompareNoCase(a, b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r =
      impl_->collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                   icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return CompareNoCase(a, b);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace lorvik::os
