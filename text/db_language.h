// Language entries of the text database and the number formats of the current language.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace lorvik {

// One language of TXTAVAIL.
struct DB_Language_t {
  int32_t result = 0;
  int32_t languagekey = 0;
  std::string tablename;
  std::string languagename;
  int32_t languagefree = 0;  // the FREE column
  bool languageavail = false;
  int32_t _index = 0;  // position in the module's list
  int32_t codepage = 0;
  int32_t charset = 0;
  int32_t iso3166 = 0;
};

// Separators and formats of a language (or of the process when the language is the system's).
// An empty field is one the language has no text for: whoever formats with the record keeps
// the process's own setting for it (a code text such as "F,3,1060,1,0" is never a separator,
// and an English text would carry its fallback mark).
struct lang_format_rec_t {
  std::string decimalseparator;
  std::string dateseparator;
  std::string shortdateformat;
  std::string timeseparator;
  std::string longtimeformat;
  std::string malpunkt;  // the multiplication sign
};

// An object holding one Integer.
struct TIntObj {
  int32_t fi = 0;
};

// A new copy of the language record with all fields; the caller owns it. nullptr for nullptr.
std::unique_ptr<DB_Language_t> CopyLanguageRec(const DB_Language_t* source);

}  // namespace lorvik
