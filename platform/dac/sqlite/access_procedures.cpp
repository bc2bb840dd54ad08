// Access-style stored procedures on the embedded database.
#include "platform/dac/sqlite/access_procedures.h"

#include <sqlite3.h>


#include "platform/dac/error.h"
#include "platform/dac/sql_text.h"
#include "platform/dac/sqlite/sqlite_session.h"
#include "platform/os/ascii.h"

namespace lorvik::dac {

namespace {

// Parses Access-style CREATE PROCEDURE and DROP PROCEDURE text and keeps the procedures as rows of
// a side table in the SQLite database itself. The parsers walk the statement with one index that
// the small scanners advance, and answer false for a different statement but throw for a malformed
// one. Storing and dropping both look the name up first, and every lookup goes through the full
// catalog listing. Before a stored body can run, its named parameters are rewritten to positional
// marks, with the names returned in binding order.
constexpr const char* kProcTable =
    "CREATE TABLE IF NOT EXISTS lorvik_procedures (name TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, "
    "params TEXT NOT NULL, body TEXT NOT NULL)";

bool IsSpace(char c) { return os::IsAsciiSpace(c); }
// A bare name takes ASCII letters, digits, "_", "$" and every character beyond ASCII ("Größe"),
// as the database's own names do; all bytes of a UTF-8 sequence are above 127.
bool IsNameChar(char c) { return os::IsAsciiAlnum(c) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80; }

void SkipSpace(const std::string& s, size_t& i) {
  while (i < s.size() && IsSpace(s[i])) ++i;
}

// A keyword at i (any case, followed by no name character).
bool Keyword(const std::string& s, size_t& i, std::string_view word) {
  // Works on a copy of the index, so a failed match leaves i where it was and the caller can try
  // something else from the same place.
  size_t j = i;
  SkipSpace(s, j);
  if (s.size() - j < word.size() || !os::EqualsNoCase(std::string_view(s).substr(j, word.size()), word)) return false;
  // Rejects a longer word that merely starts with the keyword: "ASSET" does not match "AS", while
  // "AS(" does.
  if (j + word.size() < s.size() && IsNameChar(s[j + word.size()])) return false;
  i = j + word.size();
  return true;
}

[[noreturn]] void Malformed(const std::string& sql) {
  throw DacError(ErrorKind::kOther, "Malformed procedure statement [" + sql + "]", 0, "42000");
}

// A name: bare, [bracketed] or "quoted".
std::string Name(const std::string& s, size_t& i, const std::string& sql) {
  SkipSpace(s, i);
  if (i >= s.size()) Malformed(sql);
  if (s[i] == '[' || s[i] == '"') {
    const char close = s[i] == '[' ? ']' : '"';
    const size_t end = s.find(close, i + 1);
    // An unclosed quote and an empty name such as [] are both malformed.
    if (end == std::string::npos || end == i + 1) Malformed(sql);
    std::string n = s.substr(i + 1, end - i - 1);
    i = end + 1;
    return n;
  }
  const size_t start = i;
  while (i < s.size() && IsNameChar(s[i])) ++i;
  if (i == start) Malformed(sql);
  return s.substr(start, i - start);
}

std::string Trim(std::string_view s) { return std::string(os::Trim(s)); }

// Packs the parameters into one text column, a line for each: name, one blank, type. SplitParams
// reads this format back, so the two must change together.
std::string JoinParams(const AccessProcedure& p) {
  std::string out;
  for (const auto& [name, type] : p.params) out += name + " " + type + "\n";
  return out;
}

std::vector<std::pair<std::string, std::string>> SplitParams(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // Only the first blank separates, since a type may contain blanks itself: "Amount DECIMAL(10,
    // 2)" gives "Amount" and "DECIMAL(10, 2)".
    const size_t blank = line.find(' ');
    if (!line.empty()) out.emplace_back(line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1));
    start = end + 1;
  }
  return out;
}

}  // namespace

// Returns false when the text does not begin with CREATE PROCEDURE, and throws once it does but
// the rest cannot be read. The result is built in a local and moved to out at the end, so out is
// untouched in both cases.
bool ParseCreateProcedure(const std::string& sql, AccessProcedure& out) {
  size_t i = 0;
  if (!Keyword(sql, i, "CREATE") || !Keyword(sql, i, "PROCEDURE")) return false;
  AccessProcedure p;
  p.name = Name(sql, i, sql);
  SkipSpace(sql, i);
  if (i < sql.size() && sql[i] == '(') {
    // Parameters up to the matching parenthesis; types may hold "(n, m)".
    std::vector<std::string> parts;
    const size_t j = SplitParenthesisedList(sql, i, parts);
    if (j == std::string::npos) Malformed(sql);
    for (const std::string& part : parts) {
      std::string t = Trim(part);
      // An empty list "()" is allowed, but an empty entry among several, as in "(@a INT, )", is
      // malformed.
      if (t.empty() && parts.size() == 1) break;
      if (t.size() < 2 || t[0] != '@') Malformed(sql);
      size_t k = 1;
      while (k < t.size() && IsNameChar(t[k])) ++k;
      if (k == 1) Malformed(sql);
      // The name is stored without its "@", matching what ProcedureBodyToNative collects. For "@Id
      // INT", k stops at 3, giving "Id" and "INT".
      p.params.emplace_back(t.substr(1, k - 1), Trim(std::string_view(t).substr(k)));
    }
    i = j + 1;
  }
  if (!Keyword(sql, i, "AS")) Malformed(sql);
  std::string body = Trim(std::string_view(sql).substr(i));
  while (!body.empty() && (body.back() == ';' || IsSpace(body.back()))) body.pop_back();
  if (body.empty()) Malformed(sql);
  p.body = std::move(body);
  out = std::move(p);
  return true;
}

bool ParseDropProcedure(const std::string& sql, std::string& name) {
  size_t i = 0;
  if (!Keyword(sql, i, "DROP") || !Keyword(sql, i, "PROCEDURE")) return false;
  name = Name(sql, i, sql);
  SkipSpace(sql, i);
  while (i < sql.size() && (sql[i] == ';' || IsSpace(sql[i]))) ++i;
  if (i != sql.size()) Malformed(sql);
  return true;
}

void StoreProcedure(sqlite3* db, const AccessProcedure& proc) {
  char* err = nullptr;
  const int made = sqlite3_exec(db, kProcTable, nullptr, nullptr, &err);
  sqlite3_free(err);
  if (made != SQLITE_OK) throw SqliteError(db, made, "side catalog");
  AccessProcedure existing;
  // Checked before the insert so that a duplicate is reported as an existing object rather than as
  // a bare key violation.
  if (FindProcedure(db, proc.name, existing))
    throw DacError(ErrorKind::kObjectExists, "Procedure '" + proc.name + "' already exists", 0, "42S01");
  StmtPtr st = PrepareStmt(db, "INSERT INTO lorvik_procedures (name, params, body) VALUES (?, ?, ?)");
  const std::string params = JoinParams(proc);
  sqlite3_bind_text(st.get(), 1, proc.name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st.get(), 2, params.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st.get(), 3, proc.body.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st.get());
  if (rc != SQLITE_DONE) throw SqliteError(db, rc, "CREATE PROCEDURE " + proc.name);
}

void DropProcedure(sqlite3* db, const std::string& name) {
  AccessProcedure existing;
  // This also covers a database with no side table yet: the lookup then finds nothing, and the
  // DELETE is never prepared against a missing table.
  if (!FindProcedure(db, name, existing))
    throw DacError(ErrorKind::kObjectMissing, "Procedure '" + name + "' does not exist", 0, "42S02");
  // The column's NOCASE collation applies to this comparison, so the row is found whatever the
  // ASCII case of the given name.
  StmtPtr st = PrepareStmt(db, "DELETE FROM lorvik_procedures WHERE name = ?");
  sqlite3_bind_text(st.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st.get());
  if (rc != SQLITE_DONE) throw SqliteError(db, rc, "DROP PROCEDURE " + name);
}

bool FindProcedure(sqlite3* db, const std::string& name, AccessProcedure& out) {
  for (AccessProcedure& p : ListProcedures(db))
    if (os::EqualsNoCase(p.name, name)) {
      out = std::move(p);
      return true;
    }
  return false;
}

std::vector<AccessProcedure> ListProcedures(sqlite3* db) {
  std::vector<AccessProcedure> out;
  {
    // Reading must not create the side table, so its absence simply means an empty list.
    StmtPtr probe = PrepareStmt(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'lorvik_procedures'");
    if (sqlite3_step(probe.get()) != SQLITE_ROW) return out;
  }
  StmtPtr st = PrepareStmt(db, "SELECT name, params, body FROM lorvik_procedures ORDER BY name");
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    auto text = [&](int c) {
      // SQLite's pointer is valid only until the next step or conversion, hence the copy; a NULL
      // column becomes an empty string.
      const unsigned char* t = sqlite3_column_text(st.get(), c);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    AccessProcedure p;
    p.name = text(0);
    p.params = SplitParams(text(1));
    p.body = text(2);
    out.push_back(std::move(p));
  }
  // The loop also ends on an error, and a partly read catalog must not pass for a complete one.
  if (rc != SQLITE_DONE) throw SqliteError(db, rc, "procedure catalog");
  return out;
}

// Replaces each @name outside quotes with "?" and records the names in order of appearance,
// repeats included. "a = @x OR b = @x AND c = '@y'" becomes "a = ? OR b = ? AND c = '@y'" with
// order x, x, so values are bound by walking order, not the declared parameters.
std::string ProcedureBodyToNative(const AccessProcedure& proc, std::vector<std::string>& order) {
  const std::string& s = proc.body;
  std::string out;
  order.clear();
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
      const size_t end = s.find(c, i + 1);
      // Quoted text is copied unchanged, to the end of the body if unclosed. A doubled quote as in
      // 'it''s' reads as two adjacent literals, which yields the same text.
      const size_t stop = end == std::string::npos ? s.size() : end + 1;
      out.append(s, i, stop - i);
      i = stop;
      continue;
    }
    if (c == '@' && i + 1 < s.size() && IsNameChar(s[i + 1]) && s[i + 1] != '@') {
      size_t k = i + 1;
      while (k < s.size() && IsNameChar(s[k])) ++k;
      order.push_back(s.substr(i + 1, k - i - 1));
      out += '?';
      i = k;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

std::string UnquoteProcedureName(const std::string& name) {
  std::string n = Trim(name);
  // The length check keeps a lone quote character from counting as both the opening and closing
  // one. Only one outer pair is removed.
  if (n.size() >= 2 && ((n.front() == '"' && n.back() == '"') || (n.front() == '[' && n.back() == ']')))
    n = n.substr(1, n.size() - 2);
  return n;
}

}  // namespace lorvik::dac
