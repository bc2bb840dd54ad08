// For tests only: runs a block under another process locale, as a Qt program of a user with that
// locale has it, and restores the one before.
#pragma once

#include <unicode/locid.h>

#include <clocale>
#include <string>

namespace lorvik::os {

class ScopedLocale {
 public:
  // Switches `category` to `name`; Active() tells whether the system has that locale. LC_ALL
  // switches ICU's default locale as well (ICU takes it from LANG in a program started so).
  explicit ScopedLocale(const char* name, int category = LC_ALL)
      : category_(category), saved_(std::setlocale(category, nullptr)), saved_icu_(icu::Locale::getDefault()) {
    active_ = std::setlocale(category, name) != nullptr;
    if (active_ && category == LC_ALL) {
      std::string id(name);
      id.resize(id.find_first_of(".@") == std::string::npos ? id.size() : id.find_first_of(".@"));
      UErrorCode status = U_ZERO_ERROR;
      icu::Locale::setDefault(icu::Locale(id.c_str()), status);
    }
  }
  ~ScopedLocale() {
    std::setlocale(category_, saved_.c_str());
    if (category_ == LC_ALL) {
      UErrorCode status = U_ZERO_ERROR;
      icu::Locale::setDefault(saved_icu_, status);
    }
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  bool Active() const { return active_; }

 private:
  int category_;
  std::string saved_;
  icu::Locale saved_icu_;
  bool active_ = false;
};

// The number category alone, with a decimal comma by default.
class ScopedNumericLocale : public ScopedLocale {
 public:
  explicit ScopedNumericLocale(const char* name = "de_DE.UTF-8") : ScopedLocale(name, LC_NUMERIC) {}
};

// The Turkish locale of every category: decimal comma, and "i" and "I" that are no pair.
inline constexpr const char* kTurkishLocale = "tr_TR.UTF-8";

}  // namespace lorvik::os
