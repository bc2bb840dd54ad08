// The records of the database systems.
#include "db/db_dialect.h"

#include <algorithm>

#include "db/ddl_access.h"
#include "db/ddl_mssql.h"
#include "db/ddl_oracle.h"
#include "platform/dac/data_types.h"
#include "platform/os/ascii.h"
#include "platform/dac/odbc/odbc_connection_string.h"
#include "platform/os/text_case.h"

namespace lorvik {

namespace {

// --- column types ------------------------------------------------------------------------

constexpr int kMaxLongText = 2147483647;

// The longest bounded texts the servers take (ORA-00910 and SQL Server's error 131 beyond):
// bytes, and characters of a national text (two bytes each).
constexpr int kMSSQLTextMax = 8000, kMSSQLWideTextMax = 4000;
constexpr int kOracleTextMax = 4000, kOracleWideTextMax = 2000;
constexpr int kOracleFixedTextMax = 2000;

[[nodiscard]] bool UsableSize(int size) { return size > 0 && size < 0x3FFFFFFF; }

[[nodiscard]] std::string Paren(std::string_view type, long long n) {
  return std::string(type) + "(" + std::to_string(n) + ")";
}

[[nodiscard]] std::string OraNumber(int precision, int fixed, int scale) {
  int p = precision > 0 ? precision : fixed;
  return "NUMBER(" + std::to_string(p) + ", " + std::to_string(scale) + ")";
}

[[nodiscard]] std::string BcdDisplayName(int precision) {
  return precision == 3 ? "Byte" : precision == 5 ? "Int16" : "Int32";
}

// A long text of at least `length` characters: the bounded type at its longest, or the unlimited
// one when that is too short (the server refuses a longer bounded type).
// A text of `size` characters: the bounded type of that length, or the unlimited one beyond the
// longest the server takes (SQL Server's error 2717 or 131, ORA-00910).
[[nodiscard]] std::string SizedText(std::string_view bounded, int most, int size, const std::string& unlimited) {
  return size > most ? unlimited : Paren(bounded, size);
}

[[nodiscard]] std::string LongText(std::string_view bounded, int most, int length, const std::string& unlimited) {
  return SizedText(bounded, most, std::max(length, most), unlimited);
}

[[nodiscard]] std::string AccessSqlServerText(bool mssql, const TColumnTypeRequest& r) {
  // SQL Server's unlimited texts are those creation gives that version.
  const std::string memo = mssql ? MSSQLVersionTypeText(dac::dtMemo, r.server_version) : "VARCHAR(MAX)";
  const std::string wideMemo = mssql ? MSSQLVersionTypeText(dac::dtWideMemo, r.server_version) : "NVARCHAR(MAX)";
  if (r.long_text_mode) {
    if (r.sql_types && !mssql) return "TEXT";
    if (r.long_text_length == kMaxLongText) return r.unicode ? wideMemo : memo;
    if (r.long_text_length < 0) return r.unicode ? "NVARCHAR(2000)" : "VARCHAR(1000)";
    // The file database's display text keeps the length asked for.
    if (!mssql)
      return r.unicode ? Paren("NVARCHAR", std::max(r.long_text_length, kMSSQLWideTextMax))
                       : Paren("VARCHAR", std::max(r.long_text_length, kMSSQLTextMax));
    return r.unicode ? LongText("NVARCHAR", kMSSQLWideTextMax, r.long_text_length, wideMemo)
                     : LongText("VARCHAR", kMSSQLTextMax, r.long_text_length, memo);
  }
  // A fixed length as creation writes it, within the longest fixed text the server takes.
  if (mssql && r.sql_types && r.fixed_length && UsableSize(r.size) &&
      r.size <= (r.unicode ? kMSSQLWideTextMax : kMSSQLTextMax))
    return Paren(r.unicode ? "NCHAR" : "CHAR", r.size);
  if (r.unicode && mssql) return UsableSize(r.size) ? SizedText("NVARCHAR", kMSSQLWideTextMax, r.size, wideMemo) : wideMemo;
  if (UsableSize(r.size)) return mssql ? SizedText("VARCHAR", kMSSQLTextMax, r.size, memo) : Paren("VARCHAR", r.size);
  return mssql ? memo : "TEXT";
}

// Access and SQL Server share their type names; the file database has no DECIMAL, VARBINARY
// or national text column.
[[nodiscard]] std::string AccessSqlServerType(bool mssql, const TColumnTypeRequest& r) {
  const bool exact = r.sql_types;
  const char* ident = r.identity ? " IDENTITY(1,1) NOT NULL" : "";
  // SQL Server's truth values, numbers and dates are written as creation writes them for the
  // version: a narrower type would refuse the values creation's type takes (BIGINT's, a negative
  // SByte), and a script would change a column creation made back and forth.
  if (mssql && exact && ((r.data_type >= dac::dtBoolean && r.data_type <= dac::dtDouble) ||
                         (r.data_type >= dac::dtDateTime && r.data_type <= dac::dtDateTimeStamp))) {
    const bool integer = r.data_type >= dac::dtSByte && r.data_type <= dac::dtUInt64;
    return MSSQLVersionTypeText(static_cast<dac::TFDDataType>(r.data_type), r.server_version) + (integer ? ident : "");
  }
  switch (r.data_type) {
    case 1: case 2: case 6:
      return exact ? "TINYINT" : "Byte";
    case 3: case 7:
      return exact ? "SMALLINT" : "Int16";
    case 4: case 5: case 8: case 9:
      return exact ? std::string("INT") + ident : "Int32";
    case 10: case 11:
      return "FLOAT";
    case 14: case 15:
      if (!exact) return BcdDisplayName(r.precision);
      if (!mssql) return "FLOAT";
      return "DECIMAL(" + std::to_string(r.precision) + ", " + std::to_string(r.scale) + ")" + ident;
    case 16: case 17: case 18: case 19:
      return "DATETIME";
    case 23: case 24: case 27: case 28: case 29: case 31: case 32:
      return AccessSqlServerText(mssql, r);
    case 25: case 26: case 30: case 33:
      if (UsableSize(r.size)) {
        if (r.size == 16) return "UNIQUEIDENTIFIER";
        if (mssql && exact && r.fixed_length && r.size <= kMSSQLTextMax) return Paren("BINARY", r.size);
        return mssql ? Paren("VARBINARY", r.size) : "IMAGE";
      }
      return mssql ? MSSQLVersionTypeText(dac::dtBlob, r.server_version) : "IMAGE";
    case 39:
      return "UNIQUEIDENTIFIER";
    default:  // the type creation gives it (CURRENCY, EXTENDED)
      return mssql ? MSSQLVersionTypeText(static_cast<dac::TFDDataType>(r.data_type), r.server_version)
                   : AccessTypeText(static_cast<dac::TFDDataType>(r.data_type));
  }
}

std::string AccessColumnType(const TColumnTypeRequest& r) { return AccessSqlServerType(false, r); }
std::string MSSQLColumnType(const TColumnTypeRequest& r) { return AccessSqlServerType(true, r); }

std::string OracleColumnType(const TColumnTypeRequest& r) {
  const bool exact = r.sql_types;
  switch (r.data_type) {
    case 1:
      return exact ? OracleVersionTypeText(dac::dtBoolean, r.server_version, 0, 0) : "Byte";
    case 2: case 6:
      return exact ? OraNumber(r.precision, 3, r.scale) : "Byte";
    case 3: case 7:
      return exact ? OraNumber(r.precision, 5, r.scale) : "Int16";
    case 4: case 8:
      return exact ? OraNumber(r.precision, 10, r.scale) : "Int32";
    // The places creation gives a 64-bit integer: 19 signed, 20 unsigned.
    case 5:
      return exact ? OraNumber(r.precision, 19, r.scale) : "Int32";
    case 9:
      return exact ? OraNumber(r.precision, 20, r.scale) : "Int32";
    case 10:
      return exact ? OracleVersionTypeText(dac::dtSingle, r.server_version, 0, 0) : "FLOAT";
    case 11:
      return "FLOAT";
    case 14: case 15:
      return exact ? OraNumber(r.precision, r.precision, r.scale) : BcdDisplayName(r.precision);
    case 16: case 17: case 18: case 19:
      return "DATE";
    case 23: case 24: case 27: case 28: case 31: case 32:
      if (r.long_text_mode) {
        if (r.long_text_length == kMaxLongText) return r.unicode ? "NCLOB" : "CLOB";
        if (r.long_text_length < 0) return r.unicode ? "NVARCHAR2(2000)" : "VARCHAR2(1000)";
        return r.unicode ? LongText("NVARCHAR2", kOracleWideTextMax, r.long_text_length, "NCLOB")
                         : LongText("VARCHAR2", kOracleTextMax, r.long_text_length, "CLOB");
      }
      // A fixed length as creation writes it, up to the 2000 of Oracle's CHAR and NCHAR.
      if (exact && r.fixed_length && UsableSize(r.size) && r.size <= kOracleFixedTextMax)
        return Paren(r.unicode ? "NCHAR" : "CHAR", r.size);
      if (r.unicode) return UsableSize(r.size) ? SizedText("NVARCHAR2", kOracleWideTextMax, r.size, "NCLOB") : "NCLOB";
      return UsableSize(r.size) ? SizedText("VARCHAR2", kOracleTextMax, r.size, "CLOB") : "CLOB";
    case 25: case 26: case 30:
      return UsableSize(r.size) ? Paren("RAW", r.size) : "BLOB";
    case 39:
      return "RAW(16)";
    default:  // the type creation gives it (CURRENCY, EXTENDED, intervals)
      return OracleVersionTypeText(static_cast<dac::TFDDataType>(r.data_type), r.server_version, r.precision, r.scale);
  }
}

// --- neutral SQL -------------------------------------------------------------------------

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

// Sunday 1: the neutral numbering counts Monday 0 and takes the weekend as Sunday.
std::string SundayBased(long long monday_based) { return std::to_string(monday_based > 5 ? 1 : monday_based + 2); }

std::string AccessTimeOfDay(std::string_view f) {
  const std::string c(f);
  return "((10000 * DATEPART('H'," + c + ")) + (100 * DATEPART('N'," + c + ")) + DATEPART('S'," + c + "))";
}
std::string MSSQLTimeOfDay(std::string_view f) {
  const std::string c(f);
  return "((10000 * DATEPART(hh," + c + ")) + (100 * DATEPART(mi," + c + ")) + DATEPART(ss," + c + "))";
}
std::string OracleTimeOfDay(std::string_view f) { return "TO_NUMBER(TO_CHAR(" + std::string(f) + ", 'HH24MISS'))"; }

std::string AccessDayOfWeek(std::string_view f, long long n) {
  return "(DATEPART('w'," + std::string(f) + ") = " + SundayBased(n) + ")";
}
std::string MSSQLDayOfWeek(std::string_view f, long long n) {
  return "(DATEPART(\"dw\"," + std::string(f) + ") = " + SundayBased(n) + ")";
}
std::string OracleDayOfWeek(std::string_view f, long long n) {
  const std::string c(f);
  return "TRUNC(" + c + ", 'DDD') - TRUNC(" + c + ", 'DAY') = " + std::to_string(n);
}

std::string MSSQLDateTime(std::string_view literal) {
  std::string l(literal);
  if (const size_t blank = l.find(' '); blank != std::string::npos) l[blank] = 'T';
  return "'" + l + "'";
}
std::string OracleDateTime(std::string_view literal) {
  return "TO_DATE('" + std::string(literal) + "', 'YYYY-MM-DD HH24:MI:SS')";
}
std::string QuotedDateTime(std::string_view literal) { return "'" + std::string(literal) + "'"; }

// The limit columns the neutral SQL wraps in NVLFUNCTION(col, +-1E125).
constexpr std::string_view kNvlColumns[] = {"MEOGW",       "MEUGW",    "MENORMISTOB", "MENORMISTUN", "MEOGSCHROTT",
                                            "MEUGSCHROTT", "EGLAGOEG", "EGLAGUEG",    "EGLAGOWG",    "EGLAGUWG"};

// The file database has no NVL: its limit columns are read as they are.
void AccessFunctions(std::string& text) {
  for (std::string_view col : kNvlColumns) {
    const std::string c(col);
    ReplaceAll(text, "NVLFUNCTION(" + c + ", 1E125)", c);
    ReplaceAll(text, "NVLFUNCTION(" + c + ", -1E125)", c);
  }
  ReplaceAll(text, "VALUEREMAINDERFUNCTION", "WVWERT - INT(WVWERT)");
}
void MSSQLFunctions(std::string& text) {
  ReplaceAll(text, "NVLFUNCTION", "ISNULL");
  ReplaceAll(text, "VALUEREMAINDERFUNCTION", "WVWERT - FLOOR(WVWERT)");
}
void OracleFunctions(std::string& text) {
  ReplaceAll(text, "NVLFUNCTION", "NVL");
  ReplaceAll(text, "VALUEREMAINDERFUNCTION", "MOD(WVWERT, 1)");
}

// The file database's texts beyond 255 characters are memos.
std::string AccessWidenedText(int length, bool) { return length < 256 ? Paren("TEXT", length) : "MEMO"; }
std::string MSSQLWidenedText(int length, bool unicode) { return Paren(unicode ? "NVARCHAR" : "VARCHAR", length); }
std::string OracleWidenedText(int length, bool unicode) { return Paren(unicode ? "NVARCHAR2" : "VARCHAR2", length); }

// --- dictionary --------------------------------------------------------------------------

// The view lists every schema's tables: ours is the one the unqualified name reaches.
std::string MSSQLTableConstraint(std::string_view name, std::string_view table, uint64_t server_version) {
  return "SELECT CONSTRAINT_NAME,CONSTRAINT_TYPE FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE CONSTRAINT_NAME = " +
         MSSQLNameLiteral(name) + " AND TABLE_NAME =" + MSSQLNameLiteral(table) +
         MSSQLInTableSchema("TABLE_SCHEMA", table, server_version);
}
// USER_CONSTRAINTS holds the login's own schema only.
std::string OracleTableConstraint(std::string_view name, std::string_view table, uint64_t) {
  return "select CONSTRAINT_NAME, CONSTRAINT_TYPE from USER_CONSTRAINTS where CONSTRAINT_NAME = " +
         dac::SqlStringLiteral(name) + " AND TABLE_NAME = " + dac::SqlStringLiteral(table) + " order by CONSTRAINT_TYPE";
}
// Read unqualified: a database-qualified catalog read fails where the database is a file.
// A constraint is an object of the schema as a default, a trigger or a table is (sysobjects, in
// every version): the tables whose object holds the name.
// Names are unique per schema: another schema's object of the name holds none of ours. A
// constraint is an object of its table's schema: the one the bare name reaches, else (a table
// still to be made) the default schema CREATE TABLE puts it in (before 2005: the user's).
std::string MSSQLInNewObjectSchema(std::string_view table, uint64_t server_version) {
  constexpr uint64_t kSqlServer2005 = 900000000;
  const std::string id = MSSQLObjectIdOf(table);
  return " AND (uid IN (SELECT uid FROM sysobjects WHERE id = " + id + ") OR (" + id + " IS NULL AND uid = " +
         (server_version >= kSqlServer2005 ? "SCHEMA_ID()" : "USER_ID()") + "))";
}
std::string MSSQLNameHolders(std::string_view name, bool index, std::string_view table, uint64_t server_version) {
  if (index) return {};  // index names are per table
  return "SELECT name AS TABLE_NAME FROM sysobjects WHERE id IN (SELECT parent_obj FROM sysobjects WHERE name = " +
         MSSQLNameLiteral(name) + MSSQLInNewObjectSchema(table, server_version) + ")";
}
std::string MSSQLNameObjects(std::string_view name, bool index, std::string_view table, uint64_t server_version) {
  if (index) return {};
  return "SELECT name AS OBJECT_NAME FROM sysobjects WHERE parent_obj = 0 AND name = " + MSSQLNameLiteral(name) +
         MSSQLInNewObjectSchema(table, server_version);
}
std::string OracleNameHolders(std::string_view name, bool index, std::string_view, uint64_t) {
  return (index ? "SELECT TABLE_NAME FROM USER_INDEXES WHERE INDEX_NAME = "
                : "SELECT TABLE_NAME FROM USER_CONSTRAINTS WHERE CONSTRAINT_NAME = ") +
         dac::SqlStringLiteral(name);
}
std::string OracleHeldName(std::string_view written) {
  if (written.size() >= 2 && written.front() == '"' && written.back() == '"') return std::string(written.substr(1, written.size() - 2));
  return os::SimpleUpperCase(written);
}
std::string OracleColumnDefault(std::string_view table, std::string_view column) {
  return "SELECT DATA_DEFAULT FROM USER_TAB_COLUMNS WHERE TABLE_NAME = " + dac::SqlStringLiteral(table) +
         " AND COLUMN_NAME = " + dac::SqlStringLiteral(column) + " AND DATA_DEFAULT IS NOT NULL";
}
// The views list every schema's tables and constraints: ours are those of the table the
// unqualified name reaches.
std::string MSSQLCheckNames(std::string_view table, uint64_t server_version) {
  return "SELECT CONSTRAINT_NAME FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'CHECK' AND "
         "TABLE_NAME = " + MSSQLNameLiteral(table) + MSSQLInTableSchema("TABLE_SCHEMA", table, server_version);
}
std::string MSSQLCheckClause(std::string_view name, std::string_view table, uint64_t server_version) {
  return "SELECT CHECK_CLAUSE FROM INFORMATION_SCHEMA.CHECK_CONSTRAINTS WHERE CONSTRAINT_NAME = " +
         MSSQLNameLiteral(name) + MSSQLInTableSchema("CONSTRAINT_SCHEMA", table, server_version);
}
std::string OracleCheckNames(std::string_view table, uint64_t) {
  return "SELECT CONSTRAINT_NAME FROM USER_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'C' AND TABLE_NAME = " +
         dac::SqlStringLiteral(table);
}

// The names joined by `sep`, each followed by `suffix`.
std::string JoinedNames(const std::vector<std::string>& names, std::string_view sep, std::string_view suffix) {
  std::string out;
  for (const std::string& n : names) {
    if (!out.empty()) out += sep;
    out += n;
    out += suffix;
  }
  return out;
}

// Keeps one row of each group, inside the script's transaction.
std::string MSSQLDeleteDuplicates(std::string_view table, const std::vector<std::string>& cols) {
  const std::string t(table), c = JoinedNames(cols, ", ", "");
  return "WITH D AS (SELECT ROW_NUMBER() OVER (PARTITION BY " + c + " ORDER BY (SELECT 0)) AS RN FROM " + t +
         ") DELETE FROM D WHERE RN > 1";
}
// A key that is NULL in every column is no duplicate to Oracle (its unique index leaves it out):
// those rows stay.
std::string OracleDeleteDuplicates(std::string_view table, const std::vector<std::string>& cols) {
  const std::string t(table), c = JoinedNames(cols, ", ", ""), valued = JoinedNames(cols, " OR ", " IS NOT NULL");
  return "DELETE FROM " + t + " WHERE " + (cols.size() > 1 ? "(" + valued + ")" : valued) +
         " AND ROWID NOT IN (SELECT MIN(ROWID) FROM " + t + " GROUP BY " + c + ");";
}

// sp_helptext fails for a missing object.
std::string MSSQLProcedureText(std::string_view name, std::string_view /*kind*/) {
  return "EXEC sp_helptext N" + dac::SqlStringLiteral(name);
}
// The session user's own routine: all_source would also list other users' of the name.
std::string OracleProcedureText(std::string_view name, std::string_view kind) {
  const std::string type = kind.empty() ? std::string("PROCEDURE") : os::AsciiUpper(kind);
  return "SELECT TEXT FROM user_source WHERE NAME = " + dac::SqlStringLiteral(name) +
         " AND TYPE = " + dac::SqlStringLiteral(type);
}

std::string OracleLockTables(std::string_view tables) {
  return "LOCK TABLE " + std::string(tables) + " IN EXCLUSIVE MODE";
}

std::string MSSQLScalarFunctions(std::string_view prefix) {
  return "SELECT name FROM sys.all_objects WHERE type_desc = 'SQL_SCALAR_FUNCTION' AND name LIKE " +
         dac::SqlStringLiteral(std::string(prefix) + "%");
}
std::string OracleScalarFunctions(std::string_view prefix) {
  return "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OBJECT_TYPE = 'FUNCTION' AND OBJECT_NAME LIKE " +
         dac::SqlStringLiteral(std::string(prefix) + "%");
}

// The collation of the database named; one holding "_CS_" tells texts apart by case.
std::string MSSQLCollationSql(std::string_view database) {
  return "SELECT DATABASEPROPERTYEX(" + MSSQLNameLiteral(database) + ", 'COLLATION')";
}
bool CollationIsCaseSensitive(std::string_view collation) { return collation.find("_CS_") != std::string_view::npos; }

// Oracle compares by case unless NLS_COMP names a linguistic comparison.
std::string OracleCaseRuleSql(std::string_view) {
  return "SELECT VALUE FROM NLS_DATABASE_PARAMETERS WHERE PARAMETER = 'NLS_COMP'";
}
bool ComparisonIsBinary(std::string_view comp) { return comp.empty() || comp == "BINARY"; }

constexpr std::string_view kMSSQLSessionSettings[] = {"SET DATEFORMAT ymd", "SET DATEFIRST 7"};

// --- the records -------------------------------------------------------------------------

constexpr TDBDialect kAccess{
    .system = TDBSystem::kAccess,
    .display_name = "Access",
    .driver_id = "MSAcc",
    .connection = {.database = TDatabaseItem::kFile, .server = false, .os_login = false, .driver_options = false,
                   .auth_mode = ""},
    .is_server = false,
    .file_database = true,
    .name_quote = dac::NameQuote::kBrackets,
    .lower_case_names = false,
    .name_bytes = 0,
    .name_units = 0,
    .long_name_bytes = 0,
    .long_names_from = 0,
    .schema_parameter = "",
    .name_user_parameter = "User_Name",
    .forbidden_name_chars = "",
    .text_type = "VARCHAR",
    .wide_text_type = "NVARCHAR",
    .fixed_text_type = "CHAR",
    .wide_fixed_text_type = "NCHAR",
    .proc_int_type = "int",
    .proc_date_type = "DATEtime",
    .column_type = AccessColumnType,
    .guid_storage = TGuidStorage::kText,
    .type_family = TTypeFamily::kNone,
    .empty_text_is_null = false,
    .counters_by_sequence = false,
    .counter_type = "COUNTER",
    .counter_rebuilds_table = true,
    .sequence_default_from = 0,
    .identity_insert_switch = false,
    .has_tablespaces = false,
    .has_express_edition = false,
    .server_version_sql = "",
    .server_version_columns = 0,
    .identity_columns = false,
    .has_synonyms = false,
    .names_case_sensitive = false,
    .folds_bare_names_upper = false,
    .held_name = nullptr,
    .names_expand_ligatures = false,
    .lock_tables_sql = nullptr,
    .constant_select = "SELECT 1",
    .text_concat = "+",
    .plus_outer_joins = false,
    .derived_table_named = false,
    .session_settings = {},
    .keep_alive_timer = false,
    .case_sensitive_unasked = false,
    .case_rule_sql = nullptr,
    .case_sensitive_by_rule = nullptr,
    .open_statement = "",
    .open_statement_from = "",
    .charset_sql = "",
    .open_log_name = "",
    .unicode_literal_open = "",
    .unicode_literal_close = "",
    .unicode_literal_escaped = false,
    .like_char_sets = true,
    .ucase_as_upper = false,
    .time_of_day = AccessTimeOfDay,
    .day_of_week_is = AccessDayOfWeek,
    .date_time_value = nullptr,
    .translate_functions = AccessFunctions,
    .alter_column = " ALTER COLUMN ",
    .widened_text_type = AccessWidenedText,
    .column_change = TColumnChange::kAlterOnly,
    .refuses_not_null_again = false,
    .type_change_refused_under_default = false,
    .script_terminator = ";",
    .commits_explicitly = false,
    .ddl_commits_itself = false,
    .index_ddl = TIndexDdl::kJet,
    .index_statements_from = 0,
    .takes_constraints = false,
    .own_primary_key_name = true,
    .one_index_per_columns = false,
    .key_columns_not_null = false,
    .delete_duplicates_sql = nullptr,
    .delete_duplicates_from = 0,
    .constraint_drop_index_from = 0,
    .proc_language = TProcLanguage::kJetSql,
    .proc_param_prefix = "@PARA_",
    .proc_param_mode = "",
    .proc_text_params_sized = true,
    .catalog_param_prefix = "PARA_",
    .unicode_script = false,
    .objects_in_schema = false,
    .procs_in_dictionary = false,
    .table_constraint_sql = nullptr,
    .name_holders_sql = nullptr,
    .name_objects_sql = nullptr,
    .column_default_sql = nullptr,
    .check_names_sql = nullptr,
    .check_clause_sql = nullptr,
    .procedure_text_sql = nullptr,
    .procedure_text_refuses_missing = false,
    .scalar_functions_sql = nullptr,
    .function_name_column = "",
};

constexpr TDBDialect kMSSQL{
    .system = TDBSystem::kMSSQL,
    .display_name = "SQL Server",
    .driver_id = "MSSQL",
    .connection = {.database = TDatabaseItem::kDatabase, .server = true, .os_login = true, .driver_options = true,
                   .auth_mode = ""},
    .is_server = true,
    .file_database = false,
    .name_quote = dac::NameQuote::kBrackets,
    .lower_case_names = false,
    .name_bytes = 0,
    .name_units = kMSSQLNameChars,
    .long_name_bytes = 0,
    .long_names_from = 0,
    .schema_parameter = "Schema",
    .name_user_parameter = "",
    .forbidden_name_chars = "'.;}{[\"",
    .text_type = "VARCHAR",
    .wide_text_type = "NVARCHAR",
    .fixed_text_type = "CHAR",
    .wide_fixed_text_type = "NCHAR",
    .proc_int_type = "int",
    .proc_date_type = "DATEtime",
    .column_type = MSSQLColumnType,
    .guid_storage = TGuidStorage::kUniqueIdentifier,
    .type_family = TTypeFamily::kTransactSql,
    .empty_text_is_null = false,
    .counters_by_sequence = false,
    .counter_type = "",
    .counter_rebuilds_table = true,
    .sequence_default_from = 0,
    .identity_insert_switch = true,
    .has_tablespaces = false,
    .has_express_edition = true,
    .server_version_sql = "select serverproperty('productversion'), serverproperty('productlevel'), serverproperty('edition')",
    .server_version_columns = 3,
    .identity_columns = true,
    .has_synonyms = false,
    .names_case_sensitive = true,
    .folds_bare_names_upper = false,
    .held_name = nullptr,
    .names_expand_ligatures = true,
    .lock_tables_sql = nullptr,
    .constant_select = "SELECT 1",
    .text_concat = "+",
    .plus_outer_joins = false,
    .derived_table_named = true,
    .session_settings = kMSSQLSessionSettings,
    .keep_alive_timer = false,
    .case_sensitive_unasked = false,
    .case_rule_sql = MSSQLCollationSql,
    .case_sensitive_by_rule = CollationIsCaseSensitive,
    .open_statement = "SET DATEFORMAT ymd",
    .open_statement_from = "",
    .charset_sql = "",
    .open_log_name = "MS SQL Server",
    .unicode_literal_open = "N'",
    .unicode_literal_close = "'",
    .unicode_literal_escaped = false,
    .like_char_sets = true,
    .ucase_as_upper = true,
    .time_of_day = MSSQLTimeOfDay,
    .day_of_week_is = MSSQLDayOfWeek,
    .date_time_value = MSSQLDateTime,
    .translate_functions = MSSQLFunctions,
    .alter_column = " ALTER COLUMN ",
    .widened_text_type = MSSQLWidenedText,
    .column_change = TColumnChange::kTransactSql,
    .refuses_not_null_again = false,
    .type_change_refused_under_default = true,
    .script_terminator = "GO",
    .commits_explicitly = false,
    .ddl_commits_itself = false,
    .index_ddl = TIndexDdl::kTransactSql,
    .index_statements_from = 9,
    .takes_constraints = true,
    .own_primary_key_name = false,
    .one_index_per_columns = false,
    .key_columns_not_null = true,
    .delete_duplicates_sql = MSSQLDeleteDuplicates,
    .delete_duplicates_from = 9,  // common table expressions and ROW_NUMBER came with 2005
    .constraint_drop_index_from = 0,
    .proc_language = TProcLanguage::kTransactSql,
    .proc_param_prefix = "@PARA_",
    .proc_param_mode = "",
    .proc_text_params_sized = true,
    .catalog_param_prefix = "@PARA_",
    .unicode_script = true,
    .objects_in_schema = true,
    .procs_in_dictionary = false,
    .table_constraint_sql = MSSQLTableConstraint,
    .name_holders_sql = MSSQLNameHolders,
    .name_objects_sql = MSSQLNameObjects,
    .column_default_sql = nullptr,
    .check_names_sql = MSSQLCheckNames,
    .check_clause_sql = MSSQLCheckClause,
    .procedure_text_sql = MSSQLProcedureText,
    .procedure_text_refuses_missing = true,
    .scalar_functions_sql = MSSQLScalarFunctions,
    .function_name_column = "name",
};

constexpr TDBDialect kOracle{
    .system = TDBSystem::kOracle,
    .display_name = "Oracle",
    .driver_id = "Ora",
    .connection = {.database = TDatabaseItem::kService, .server = false, .os_login = false, .driver_options = false,
                   .auth_mode = "Normal"},
    .is_server = true,
    .file_database = false,
    .name_quote = dac::NameQuote::kDoubleQuotes,
    .lower_case_names = false,
    .name_bytes = kOracleNameBytes,
    .name_units = 0,
    .long_name_bytes = kOracleLongNameBytes,
    .long_names_from = kOracleLongNamesVersion,
    .schema_parameter = "User_Name",
    .name_user_parameter = "",
    .forbidden_name_chars = "#$",
    .text_type = "VARCHAR2",
    .wide_text_type = "NVARCHAR2",
    .fixed_text_type = "CHAR",
    .wide_fixed_text_type = "NCHAR",
    .proc_int_type = "NUMBER",
    .proc_date_type = "DATE",
    .column_type = OracleColumnType,
    .guid_storage = TGuidStorage::kRaw16,
    .type_family = TTypeFamily::kOracle,
    .empty_text_is_null = true,
    .counters_by_sequence = true,
    .counter_type = "",
    .counter_rebuilds_table = false,
    .sequence_default_from = 1200000000,
    .identity_insert_switch = false,
    .has_tablespaces = true,
    .has_express_edition = true,
    .server_version_sql = "SELECT BANNER FROM V$VERSION WHERE BANNER LIKE 'Oracle%'",
    .server_version_columns = 1,
    .identity_columns = false,
    .has_synonyms = true,
    .names_case_sensitive = false,
    .folds_bare_names_upper = true,
    .held_name = OracleHeldName,
    .names_expand_ligatures = false,
    .lock_tables_sql = OracleLockTables,
    .constant_select = "SELECT 1 FROM DUAL",
    .text_concat = "||",
    .plus_outer_joins = true,
    .derived_table_named = false,
    .session_settings = {},
    .keep_alive_timer = true,
    .case_sensitive_unasked = true,
    .case_rule_sql = OracleCaseRuleSql,
    .case_sensitive_by_rule = ComparisonIsBinary,
    .open_statement = "ALTER SESSION SET OPTIMIZER_DYNAMIC_SAMPLING=0",
    .open_statement_from = "9.2",
    .charset_sql = "SELECT VALUE FROM NLS_DATABASE_PARAMETERS WHERE PARAMETER = 'NLS_CHARACTERSET'",
    .open_log_name = "Oracle DB",
    .unicode_literal_open = "UNISTR('",
    .unicode_literal_close = "')",
    .unicode_literal_escaped = true,
    .like_char_sets = false,
    .ucase_as_upper = true,
    .time_of_day = OracleTimeOfDay,
    .day_of_week_is = OracleDayOfWeek,
    .date_time_value = OracleDateTime,
    .translate_functions = OracleFunctions,
    .alter_column = " MODIFY ",
    .widened_text_type = OracleWidenedText,
    .column_change = TColumnChange::kOracle,
    .refuses_not_null_again = true,
    .type_change_refused_under_default = false,
    .script_terminator = ";",
    .commits_explicitly = true,
    .ddl_commits_itself = true,
    .index_ddl = TIndexDdl::kOracle,
    .index_statements_from = 0,
    .takes_constraints = true,
    .own_primary_key_name = false,
    .one_index_per_columns = true,
    .key_columns_not_null = false,
    .delete_duplicates_sql = OracleDeleteDuplicates,
    .delete_duplicates_from = 0,
    .constraint_drop_index_from = 1800000000,
    .proc_language = TProcLanguage::kPlSql,
    .proc_param_prefix = "PARA_",
    .proc_param_mode = "IN ",
    .proc_text_params_sized = false,
    .catalog_param_prefix = "PARA_",
    .unicode_script = true,
    .objects_in_schema = false,
    .procs_in_dictionary = true,
    .table_constraint_sql = OracleTableConstraint,
    .name_holders_sql = OracleNameHolders,
    .name_objects_sql = nullptr,  // indexes and constraints have name spaces of their own
    .column_default_sql = OracleColumnDefault,
    .check_names_sql = OracleCheckNames,
    .check_clause_sql = nullptr,
    .procedure_text_sql = OracleProcedureText,
    .procedure_text_refuses_missing = false,
    .scalar_functions_sql = OracleScalarFunctions,
    .function_name_column = "OBJECT_NAME",
};

constexpr TDBDialect kPostgres{
    .system = TDBSystem::kPostgres,
    .display_name = "PostgreSQL",
    .driver_id = "PG",
    .connection = {.database = TDatabaseItem::kNone, .server = false, .os_login = false, .driver_options = false,
                   .auth_mode = ""},
    .is_server = true,
    .file_database = false,
    .name_quote = dac::NameQuote::kDoubleQuotes,
    .lower_case_names = true,
    .name_bytes = 0,
    .name_units = 0,
    .long_name_bytes = 0,
    .long_names_from = 0,
    .schema_parameter = "MetaCurSchema",
    .name_user_parameter = "",
    .forbidden_name_chars = "",
    .text_type = "varchar",
    .wide_text_type = "varchar",
    .fixed_text_type = "char",
    .wide_fixed_text_type = "char",
    .proc_int_type = "integer",
    .proc_date_type = "timestamp",
    .column_type = nullptr,
    .guid_storage = TGuidStorage::kUuid,
    .type_family = TTypeFamily::kNone,
    .empty_text_is_null = false,
    .counters_by_sequence = false,
    .counter_type = "",
    .counter_rebuilds_table = false,
    .sequence_default_from = 0,
    .identity_insert_switch = false,
    .has_tablespaces = false,
    .has_express_edition = false,
    .server_version_sql = "",
    .server_version_columns = 0,
    .identity_columns = false,
    .has_synonyms = false,
    .names_case_sensitive = false,
    .folds_bare_names_upper = false,
    .held_name = nullptr,
    .names_expand_ligatures = false,
    .lock_tables_sql = nullptr,
    .constant_select = "SELECT 1",
    .text_concat = "||",
    .plus_outer_joins = false,
    .derived_table_named = true,
    .session_settings = {},
    .keep_alive_timer = false,
    .case_sensitive_unasked = false,
    .case_rule_sql = nullptr,
    .case_sensitive_by_rule = nullptr,
    .open_statement = "",
    .open_statement_from = "",
    .charset_sql = "",
    .open_log_name = "",
    .unicode_literal_open = "",
    .unicode_literal_close = "",
    .unicode_literal_escaped = false,
    .like_char_sets = false,
    .ucase_as_upper = false,
    .time_of_day = nullptr,
    .day_of_week_is = nullptr,
    .date_time_value = QuotedDateTime,
    .translate_functions = nullptr,
    .alter_column = " ALTER COLUMN ",
    .widened_text_type = nullptr,
    .column_change = TColumnChange::kAlterOnly,
    .refuses_not_null_again = false,
    .type_change_refused_under_default = false,
    .script_terminator = ";",
    .commits_explicitly = false,
    .ddl_commits_itself = false,
    .index_ddl = TIndexDdl::kNone,
    .index_statements_from = 0,
    .takes_constraints = true,
    .own_primary_key_name = false,
    .one_index_per_columns = false,
    .key_columns_not_null = false,
    .delete_duplicates_sql = nullptr,
    .delete_duplicates_from = 0,
    .constraint_drop_index_from = 0,
    .proc_language = TProcLanguage::kSqlBody,
    .proc_param_prefix = "para_",
    .proc_param_mode = "",
    .proc_text_params_sized = true,
    // As the catalog of the PostgreSQL driver lists them.
    .catalog_param_prefix = "@para_",
    .unicode_script = false,
    .objects_in_schema = false,
    .procs_in_dictionary = false,
    .table_constraint_sql = nullptr,
    .name_holders_sql = nullptr,
    .name_objects_sql = nullptr,
    .column_default_sql = nullptr,
    .check_names_sql = nullptr,
    .check_clause_sql = nullptr,
    .procedure_text_sql = nullptr,
    .procedure_text_refuses_missing = false,
    .scalar_functions_sql = nullptr,
    .function_name_column = "",
};

constexpr TDBDialect kUnknown{
    .system = TDBSystem::kUnknown,
    .display_name = "",
    .driver_id = "",
    .connection = {.database = TDatabaseItem::kNone, .server = false, .os_login = false, .driver_options = false,
                   .auth_mode = ""},
    .is_server = false,
    .file_database = false,
    .name_quote = dac::NameQuote::kBrackets,
    .lower_case_names = false,
    .name_bytes = 0,
    .name_units = 0,
    .long_name_bytes = 0,
    .long_names_from = 0,
    .schema_parameter = "",
    .name_user_parameter = "",
    .forbidden_name_chars = "",
    .text_type = "VARCHAR",
    .wide_text_type = "NVARCHAR",
    .fixed_text_type = "CHAR",
    .wide_fixed_text_type = "NCHAR",
    .proc_int_type = "int",
    .proc_date_type = "DATEtime",
    .column_type = nullptr,
    .guid_storage = TGuidStorage::kText,
    .type_family = TTypeFamily::kNone,
    .empty_text_is_null = false,
    .counters_by_sequence = false,
    .counter_type = "",
    .counter_rebuilds_table = false,
    .sequence_default_from = 0,
    .identity_insert_switch = false,
    .has_tablespaces = false,
    .has_express_edition = false,
    .server_version_sql = "",
    .server_version_columns = 0,
    .identity_columns = false,
    .has_synonyms = false,
    .names_case_sensitive = false,
    .folds_bare_names_upper = false,
    .held_name = nullptr,
    .names_expand_ligatures = false,
    .lock_tables_sql = nullptr,
    .constant_select = "SELECT 1",
    .text_concat = "+",
    .plus_outer_joins = false,
    .derived_table_named = false,
    .session_settings = {},
    .keep_alive_timer = false,
    .case_sensitive_unasked = false,
    .case_rule_sql = nullptr,
    .case_sensitive_by_rule = nullptr,
    .open_statement = "",
    .open_statement_from = "",
    .charset_sql = "",
    .open_log_name = "",
    .unicode_literal_open = "",
    .unicode_literal_close = "",
    .unicode_literal_escaped = false,
    .like_char_sets = false,
    .ucase_as_upper = false,
    .time_of_day = nullptr,
    .day_of_week_is = nullptr,
    .date_time_value = nullptr,
    .translate_functions = nullptr,
    .alter_column = " ALTER COLUMN ",
    .widened_text_type = nullptr,
    .column_change = TColumnChange::kAlterOnly,
    .refuses_not_null_again = false,
    .type_change_refused_under_default = false,
    .script_terminator = ";",
    .commits_explicitly = false,
    .ddl_commits_itself = false,
    .index_ddl = TIndexDdl::kNone,
    .index_statements_from = 0,
    .takes_constraints = true,
    .own_primary_key_name = false,
    .one_index_per_columns = false,
    .key_columns_not_null = false,
    .delete_duplicates_sql = nullptr,
    .delete_duplicates_from = 0,
    .constraint_drop_index_from = 0,
    .proc_language = TProcLanguage::kNone,
    .proc_param_prefix = "@PARA_",
    .proc_param_mode = "",
    .proc_text_params_sized = true,
    .catalog_param_prefix = "PARA_",
    .unicode_script = false,
    .objects_in_schema = false,
    .procs_in_dictionary = false,
    .table_constraint_sql = nullptr,
    .name_holders_sql = nullptr,
    .name_objects_sql = nullptr,
    .column_default_sql = nullptr,
    .check_names_sql = nullptr,
    .check_clause_sql = nullptr,
    .procedure_text_sql = nullptr,
    .procedure_text_refuses_missing = false,
    .scalar_functions_sql = nullptr,
    .function_name_column = "",
};

}  // namespace

const TDBDialect& DialectOf(TDBSystem system) {
  switch (system) {
    case TDBSystem::kAccess: return kAccess;
    case TDBSystem::kMSSQL: return kMSSQL;
    case TDBSystem::kOracle: return kOracle;
    case TDBSystem::kPostgres: return kPostgres;
    case TDBSystem::kUnknown: break;
  }
  return kUnknown;
}

std::span<const std::string_view> DriverOptionsOf(TDBSystem system, std::string_view parameter) {
  // The keywords the ODBC connection is built with (dac::odbc::PlanOdbcConnection), which an
  // option of the same keyword replaces; SQL Server's driver goes to the Address over the
  // server it is given.
  static constexpr std::string_view kUser[] = {"UID"}, kPassword[] = {"PWD"}, kFile[] = {"DBQ"},
                                    kDatabase[] = {"DATABASE"}, kServer[] = {"Address", "Addr", "SERVER"},
                                    kTrusted[] = {"Trusted_Connection"};
  const bool sql_server = IsSystem(system, TDBSystem::kMSSQL);
  if (os::EqualsNoCase(parameter, "User_Name")) return kUser;
  if (os::EqualsNoCase(parameter, "Password")) return kPassword;
  if (os::EqualsNoCase(parameter, "Database")) return sql_server ? kDatabase : kFile;
  if (sql_server && os::EqualsNoCase(parameter, "Server")) return kServer;
  if (sql_server && os::EqualsNoCase(parameter, "OSAuthent")) return kTrusted;
  return {};
}

std::string DriverValueOf(const dac::ConnectionDefinition& def, std::string_view parameter) {
  const std::span<const std::string_view> options =
      EmbeddedEngineServes(def) ? std::span<const std::string_view>() : DriverOptionsOf(def.System(), parameter);
  if (!options.empty()) {
    const std::vector<dac::ConnectionItem> given = dac::odbc::ReadOdbcAttributes(def.Get("ODBCAdvanced"));
    for (const std::string_view option : options) {
      // "Address=" takes the driver to the server it is given.
      const bool address = os::EqualsNoCase(option, "Address") || os::EqualsNoCase(option, "Addr");
      for (const dac::ConnectionItem& o : given)
        if (os::EqualsNoCase(o.key, option) && !(address && o.value.empty())) return o.value;
    }
  }
  return def.Get(std::string(parameter));
}

TConnectionOwner ConnectionOwnerOf(const dac::ConnectionDefinition& def) { return ConnectionOwnerOf(def, def.System()); }

TConnectionOwner ConnectionOwnerOf(const dac::ConnectionDefinition& def, TDBSystem system) {
  const TDBDialect& d = DialectOf(system);
  // The login the driver makes: a UID among the ODBC options is the schema's owner.
  const auto get = [&def](std::string_view key) { return key.empty() ? std::string() : DriverValueOf(def, key); };
  TConnectionOwner owner{get(d.schema_parameter), get(d.name_user_parameter)};
  // The schema as the catalog holds it, which its questions compare exactly: where bare names
  // are read in upper case the login qs owns the schema QS; a quoted name keeps its case.
  std::string& schema = owner.schema;
  if (d.folds_bare_names_upper && schema.size() >= 2 && schema.front() == '"' && schema.back() == '"')
    schema = schema.substr(1, schema.size() - 2);
  else if (d.folds_bare_names_upper)
    schema = os::SimpleUpperCase(schema);
  return owner;
}

bool EmbeddedEngineServes(const dac::ConnectionDefinition& def) {
  return DialectOf(def.System()).file_database && def.Get("ODBCDriver").empty() && def.Get("DataSource").empty();
}

std::string MSSQLObjectIdOf(std::string_view table) {
  std::string bracketed = "[";
  for (const char ch : table) bracketed += ch == ']' ? std::string("]]") : std::string(1, ch);
  bracketed += "]";
  return "OBJECT_ID(" + MSSQLNameLiteral(bracketed) + ")";
}

std::string MSSQLNameLiteral(std::string_view name) {
  const bool ascii = std::all_of(name.begin(), name.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
  return (ascii ? "" : "N") + dac::SqlStringLiteral(name);
}

std::string MSSQLInTableSchema(std::string_view column, std::string_view table, uint64_t server_version) {
  if (table.empty()) return {};
  const bool by_name = column.size() >= 7 && os::EqualsNoCase(column.substr(column.size() - 7), "_SCHEMA");
  constexpr uint64_t kSqlServer2005 = 900000000;
  // sysobjects.uid: the schema's id from 2005, before it the owner's (a user's).
  std::string uid = "SELECT uid FROM sysobjects WHERE id = " + MSSQLObjectIdOf(table);
  if (by_name)
    uid = server_version >= kSqlServer2005 ? "SELECT name FROM sys.schemas WHERE schema_id IN (" + uid + ")"
                                           : "SELECT name FROM sysusers WHERE uid IN (" + uid + ")";
  return " AND " + std::string(column) + " IN (" + uid + ")";
}

}  // namespace lorvik
