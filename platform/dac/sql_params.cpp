// The :NAME parameter scanner.
#include "platform/dac/sql_params.h"

#include "platform/dac/sql_scanner.h"
#include "platform/os/ascii.h"

namespace lorvik::dac {
namespace {

// First words of the text, upper-cased and each followed by a blank, comments skipped.
std::string LeadingWords(const std::string& sql, int count, SqlQuoting quoting) {
  std::string out;
  SqlScanner scanner(sql, {}, quoting);
  SqlToken t;
  int words = 0;
  while (words < count && scanner.Next(t)) {
    if (t.Is(SqlTokenKind::kSpace) || t.Is(SqlTokenKind::kComment)) continue;
    if (!t.Is(SqlTokenKind::kWord)) break;
    out += os::AsciiUpper(std::string(t.text)) + ' ';
    ++words;
  }
  return out;
}

bool IsServerCodeBlock(const std::string& sql, SqlQuoting quoting) {
  std::string w = LeadingWords(sql, 5, quoting);
  if (w.rfind("BEGIN ", 0) == 0 || w.rfind("DECLARE ", 0) == 0) return true;
  if (w.rfind("CREATE ", 0) != 0) return false;
  for (const char* kind : {" TRIGGER ", " PROCEDURE ", " FUNCTION ", " PACKAGE ", " TYPE "})
    if (w.find(kind) != std::string::npos) return true;
  return false;
}

}  // namespace

SqlQuoting SqlQuotingOf(DatabaseSystem system) {
  // system: the data-access layer lies below the dialect records (db/db_dialect.h), so it asks the server
  return IsSystem(system, DatabaseSystem::kOracle) ? SqlQuoting::kAlternative : SqlQuoting::kStandard;
}

SqlQuoting SqlQuotingOf(const std::string& driver_id) { return SqlQuotingOf(DatabaseSystemOf(driver_id)); }

DriverSql ParseSqlParams(const std::string& sql, SqlQuoting quoting) {
  DriverSql out;
  out.text = sql;
  if (sql.find(':') == std::string::npos || IsServerCodeBlock(sql, quoting)) {
    out.native = sql;
    return out;
  }
  out.native.reserve(sql.size());
  SqlScanner scanner(sql, {}, quoting);
  SqlToken t;
  while (scanner.Next(t)) {
    if (t.Is(SqlTokenKind::kParam) && t.text != "?") {
      out.param_names.push_back(t.Unquoted());
      out.native += '?';
    } else {
      out.native += t.text;
    }
  }
  return out;
}

}  // namespace lorvik::dac
