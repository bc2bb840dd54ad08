// Comparing texts without regard to case over all of Unicode: equality by full case folding,
// order by a collator of the user's locale.
#pragma once

#include <memory>
#include <string_view>

namespace lorvik::os {

// True when the UTF-8 texts are equal after full Unicode case folding ("MÜLLER" and "müller",
// "STRASSE" and "straße"). Safe from several threads.
bool EqualsFoldCase(std::string_view a, std::string_view b);

// Orders UTF-8 texts as the user's locale (LC_ALL, LC_COLLATE, LANG) sorts them, ignoring case.
// One object per sort; not safe to share between threads.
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
