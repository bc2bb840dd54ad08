// Case-insensitive equality and order of UTF-8 texts through ICU.
#include "platform/os/unicode_case.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <string>

#include "platform/os/ascii.h"

namespace lorvik::os {
namespace {

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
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

bool EqualsFoldCase(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) return EqualsNoCase(a, b);  // the common case, without conversions
  icu::UnicodeString x = icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())));
  icu::UnicodeString y = icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), static_cast<int32_t>(b.size())));
  return x.foldCase(U_FOLD_CASE_DEFAULT) == y.foldCase(U_FOLD_CASE_DEFAULT);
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
