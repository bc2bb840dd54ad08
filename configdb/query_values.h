// Column values of the current row of a query with NULL read as a given value, and the
// configuration's queries.
#pragma once

#include <memory>
#include <string>

#include "platform/dac/query.h"

namespace lorvik {

// A name holding a NUL character names nothing: such a name is never found, written or deleted
// (the database and the filters would otherwise compare only the text before it).
[[nodiscard]] inline bool HoldsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

// Throw when the column is missing.
[[nodiscard]] inline int FieldInt(dac::Query& q, const char* name, int null_value = 0) {
  dac::Field f = q.FieldByName(name);
  return f.IsNull() ? null_value : f.AsInteger();
}
[[nodiscard]] inline double FieldDate(dac::Query& q, const char* name) {
  dac::Field f = q.FieldByName(name);
  return f.IsNull() ? 0.0 : f.AsDateTime().days;
}
// Posts the edit; a failed post is cancelled before the error goes on.
inline void PostOrCancel(dac::Query& q) {
  try {
    q.Post();
  } catch (...) {
    q.Cancel();
    throw;
  }
}
// A query of `sql`, bound to no connection yet, that fetches all its rows at once.
[[nodiscard]] inline std::unique_ptr<dac::Query> MakeFetchAllQuery(const std::string& sql) {
  auto q = std::make_unique<dac::Query>(nullptr);
  q->SetSQL(sql);
  q->SetFetchMode(dac::FetchMode::kAll);
  return q;
}
// A text as a column value: NULL when empty.
[[nodiscard]] inline dac::Value TextOrNull(const std::string& text) {
  return text.empty() ? dac::Value() : dac::Value(text);
}

}  // namespace lorvik
