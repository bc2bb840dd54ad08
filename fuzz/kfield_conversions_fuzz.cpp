// The K-field text-to-value conversions and back: a number text that reads is written in the
// storage form (mode 2) and that text reads again to a value of the same kind and text. The same for date-time texts in modes 2 and 0, and for GUID texts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "core/sys_record.h"
#include "kfields/kfeld_conversions.h"

namespace {

using namespace lorvik;

// Built on the first call and never freed, so every input and both date modes share one record. It
// gets its lock before any conversion sees it.
global_rec_t& Global() {
  static global_rec_t* g = [] {
    auto* rec = new global_rec_t;
    rec->CS_formatLock = std::make_unique<std::recursive_mutex>();
    return rec;
  }();
  return *g;
}

std::string Text(const KFeldValue& v) {
  std::string t;
  VariantToKFeldText(v, 2, &Global(), nullptr, -1, "", t);
  return t;
}

void NumberRoundTrip(const std::string& text, uint8_t type) {
  KFeldValue first;
  // A refused text ends the check quietly. Once a value has been read, though, its written form
  // must be accepted by the same type, so a later refusal aborts.
  if (KFeldTextToVariant(text, first, type) != kKFOk) return;
  const std::string written = Text(first);
  KFeldValue second;
  if (KFeldTextToVariant(written, second, type) != kKFOk) std::abort();
  // Equal text alone is not enough: index() tells which alternative the variant holds, so an
  // integer that came back as a floating-point value would abort even if both print as 5.
  if (Text(second) != written || second.index() != first.index()) {
    fprintf(stderr, "type %d: '%s' -> '%s' -> '%s'\n", type, text.c_str(), written.c_str(), Text(second).c_str());
    std::abort();
  }
}

void DateRoundTrip(const std::string& text, uint8_t mode) {
  double first = 0;
  // A text that reads to 0 is skipped like a refused one, so the zero date is never written back
  // here.
  if (KFeldTextToDateTime(text, first, &Global(), nullptr, mode) != kKFOk || first == 0) return;
  std::string written;
  KFeldDateTimeToText(3, mode, &Global(), first, nullptr, "", written);
  double second = 0;
  if (KFeldTextToDateTime(written, second, &Global(), nullptr, mode) != kKFOk) std::abort();
  std::string again;
  KFeldDateTimeToText(3, mode, &Global(), second, nullptr, "", again);
  // The two written texts are compared, not the doubles, so precision lost in the first writing is
  // accepted as long as the second writing repeats it.
  if (again != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (uint8_t type : {kKFTypeShortInt, kKFTypeInteger3, kKFTypeInteger, kKFTypeWord, kKFTypeInteger8, kKFTypeByte,
                       kKFTypeSingle, kKFTypeDouble, kKFTypeExtended}) {
    NumberRoundTrip(text, type);
  }
  DateRoundTrip(text, 2);
  DateRoundTrip(text, 0);
  TGUID guid;
  if (KFeldTextToGUID(text, guid) == kKFOk) {
    std::string written, again;
    GUIDToKFeldText(guid, written);
    TGUID back;
    if (KFeldTextToGUID(written, back) != kKFOk) std::abort();
    GUIDToKFeldText(back, again);
    if (again != written) std::abort();
  }
  return 0;
}
