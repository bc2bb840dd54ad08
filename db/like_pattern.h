// LIKE patterns that match a text literally.
#pragma once

#include <string>

#include "db/db_dialect.h"
#include "platform/dac/conn_def.h"

namespace lorvik {

// A LIKE pattern matching every text that begins with Prefix, with "!" as the escape character
// (use it with ESCAPE '!'): "%", "_" and "!" in the prefix match only themselves, and so does "["
// on SQL Server and Access, where it opens a character set (Oracle refuses an escape before any
// other character, so it is escaped there only).
inline std::string LikePrefixPattern(const std::string& Prefix, dac::DatabaseSystem System) {
  const bool sets = DialectOf(System).like_char_sets;
  std::string out;
  for (char c : Prefix) {
    if (c == '%' || c == '_' || c == '!' || (sets && c == '[')) out += '!';
    out += c;
  }
  return out + "%";
}

}  // namespace lorvik
