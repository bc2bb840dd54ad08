// For tests only: runs a block under a process number locale with a decimal comma, as a Qt
// program of a German user has it, and restores the one before.
#pragma once

#include <clocale>
#include <string>

namespace lorvik::os {

class ScopedNumericLocale {
 public:
  // Switches LC_NUMERIC to `name`; Active() tells whether the system has that locale.
  explicit ScopedNumericLocale(const char* name = "de_DE.UTF-8") : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
    active_ = std::setlocale(LC_NUMERIC, name) != nullptr;
  }
  ~ScopedNumericLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  ScopedNumericLocale(const ScopedNumericLocale&) = delete;
  ScopedNumericLocale& operator=(const ScopedNumericLocale&) = delete;

  bool Active() const { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};

}  // namespace lorvik::os
