// One record per database system: what its SQL, names, types and dictionary look like. Code that
// differs by system reads the record instead of comparing systems. Constant data; safe from
// several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/sql_dialect.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/sql_text.h"

namespace lorvik {

// How a system stores a GUID, and so how a GUID text becomes a value.
enum class TGuidStorage {
  kText,              // the braced text as it is (Access)
  kUniqueIdentifier,  // UNIQUEIDENTIFIER, from a quoted braced text (SQL Server)
  kRaw16,             // RAW(16) of the 32 digits: HEXTORAW (Oracle)
  kUuid,              // uuid, from the text without braces (PostgreSQL)
};

// The language of the tool's stored procedures.
enum class TProcLanguage {
  kNone,         // no procedures
  kJetSql,       // CREATE PROCEDURE name(@p type, ...) AS statement (Access)
  kTransactSql,  // the same in BEGIN ... END (SQL Server)
  kPlSql,        // CREATE OR REPLACE PROCEDURE name(p IN type, ...) AS ... BEGIN ... END; (Oracle)
  kSqlBody,      // CREATE PROCEDURE name(p type, ...) language sql AS $$ ... $$ (PostgreSQL)
};

// The form of the index and key statements the tool writes.
enum class TIndexDdl {
  kNone,         // none are written
  kJet,          // CREATE INDEX ... ON T, DROP INDEX name ON T; no foreign keys (Access)
  kTransactSql,  // DROP INDEX T.name, constraints in INFORMATION_SCHEMA (SQL Server)
  kOracle,       // DROP INDEX name, constraints in USER_CONSTRAINTS (Oracle)
};

// How a system's column types are named and read, which values each takes, and the functions
// that convert values between them.
enum class TTypeFamily {
  kNone,         // no conversions of its own; a type text is read by SQL Server's names
  kTransactSql,  // VARCHAR(MAX), TEXT, IMAGE, DECIMAL, DATETIME; CONVERT with styles (SQL Server)
  kOracle,       // VARCHAR2, CLOB, RAW, NUMBER, DATE; TO_CHAR, TO_DATE, DBMS_LOB (Oracle)
};

// How a column's type changes where ALTER cannot change it with its values whole, and how a table
// or column the server holds in another case is renamed.
enum class TColumnChange {
  kAlterOnly,    // ALTER changes the type; nothing is moved or renamed
  kTransactSql,  // ALTER COLUMN where the pair converts implicitly, else a new column; sp_rename (SQL Server)
  kOracle,       // MODIFY where Oracle allows it, else a new column; RENAME COLUMN back (Oracle)
};

// What a connection's Database item names, and so which field of the connection dialog holds it.
enum class TDatabaseItem {
  kNone,      // the tool composes no connection of the system
  kFile,      // the database file (Access)
  kDatabase,  // a database of the server that Server names (SQL Server)
  kService,   // an instance or service of the client's setup (Oracle)
};

// The items a connection of the system takes besides DriverID, Database, User_Name and Password.
struct TConnectionItems {
  TDatabaseItem database;
  bool server;                 // Server names the server
  bool os_login;               // OSAuthent logs in as the operating system's user
  bool driver_options;         // Encrypt, MultiSubnetFailover and ColumnEncryption, in ODBCAdvanced
  std::string_view auth_mode;  // the AuthMode written; "" none
};

// The parts of a column's type request (see GetSQLFieldTypeName).
struct TColumnTypeRequest {
  int data_type = 0;  // a dac::TFDDataType
  int size = 0, precision = 0, scale = 0;
  bool unicode = false, long_text_mode = false, identity = false;
  int long_text_length = 0;
  bool sql_types = false;  // the DDL type, else the display text comparisons use
  uint64_t server_version = UINT64_MAX;
  bool fixed_length = false;  // a text or binary of fixed length (CHAR, NCHAR, BINARY)
};

struct TDBDialect {
  TDBSystem system;
  std::string_view display_name;  // in messages and script comments
  std::string_view driver_id;     // the DriverID of its connection strings; "" none
  TConnectionItems connection;    // what its connection strings hold
  bool is_server;                 // a database server (not the file database)
  bool file_database;             // the embedded file database

  // Names.
  dac::NameQuote name_quote;  // how a name is quoted
  bool lower_case_names;      // the names the tool makes are kept in lower case
  size_t name_bytes;          // the byte limit the tool keeps for names it makes; 0 none kept
  size_t name_units;          // the limit in UTF-16 units of names it makes; 0 none kept
  // The byte limit of names from server version `long_names_from` on; 0 none.
  size_t long_name_bytes;
  uint64_t long_names_from;
  std::string_view schema_parameter;  // the connection parameter naming the schema; "" none
  // The connection parameter naming the user the tool's table names are qualified with; "" none.
  std::string_view name_user_parameter;
  std::string_view forbidden_name_chars;  // not taken in the name of a database or service

  // Types.
  std::string_view text_type, wide_text_type;  // bounded texts
  std::string_view fixed_text_type, wide_fixed_text_type;  // texts of a fixed length
  std::string_view proc_int_type, proc_date_type;        // in procedure parameter lists
  // The column type text of a request; null where the tool writes no column types.
  std::string (*column_type)(const TColumnTypeRequest&);
  TGuidStorage guid_storage;
  TTypeFamily type_family;
  bool empty_text_is_null;         // an empty text is stored and read as NULL
  bool counters_by_sequence;       // a counter column is fed by a sequence (and a trigger)
  std::string_view counter_type;   // the type a script declares a counter column with; "" the integer's
  bool counter_rebuilds_table;     // a counter column's type changes only in a new table the rows move to
  uint64_t sequence_default_from;  // server version from which the sequence is the column default; 0 never
  bool identity_insert_switch;     // inserting a counter's value needs SET IDENTITY_INSERT
  bool has_tablespaces;
  bool has_express_edition;        // a free edition with a size limit
  // The server's version text: the columns of this query, each followed by a blank when there
  // are several; "" where it is not asked.
  std::string_view server_version_sql;
  int server_version_columns;
  bool identity_columns;           // a counter is an IDENTITY column the catalog marks
  bool has_synonyms;               // a table name may be a synonym of another owner's table
  bool names_case_sensitive;       // a collation may tell names apart by case
  bool folds_bare_names_upper;     // a bare name is read in upper case; a quoted one keeps its case
  // The name the dictionary holds for a name a statement writes so: where bare names fold upper, a
  // quoted one ("t") as it stands, a bare one upper-cased letter by letter (teil and Teil are TEIL,
  // länge is LÄNGE). A held name no bare name reaches is written quoted and matched exactly. Null
  // where names compare by the database's collation (dac::Connection::SameCatalogName).
  std::string (*held_name)(std::string_view written);
  // Whether a bare name reaches the name held as `held` (the rule above; always without one).
  [[nodiscard]] bool BareNameReaches(std::string_view held) const { return !held_name || held_name(held) == held; }
  // The name held as `held`, written so that held_name gives it back: quoted where no bare name reaches it.
  [[nodiscard]] std::string HeldNameWritten(std::string_view held) const {
    return BareNameReaches(held) ? std::string(held) : "\"" + std::string(held) + "\"";
  }
  bool names_expand_ligatures;  // the collation takes ß, æ, œ for ss, ae, oe in names ("CŒUR" is COEUR)
  // Locks `tables` (a comma list) for the rest of the transaction; null where the file is
  // opened exclusively instead (the file database) or nothing is locked.
  std::string (*lock_tables_sql)(std::string_view tables);

  // Statements and joins.
  std::string_view constant_select;  // a SELECT of a constant without a table
  std::string_view text_concat;      // the operator that joins two texts
  bool plus_outer_joins;             // joins go in WHERE, an outer one marked (+) on the optional side
  bool derived_table_named;          // a subquery in FROM needs a name
  // Run on each new session so dates read ymd and week days count from Sunday; empty none.
  std::span<const std::string_view> session_settings;
  bool keep_alive_timer;             // an idle session is kept open by a statement on a timer
  // Read once a session is open. Whether the database compares texts by case before it is asked;
  // the query (given the database's name) that asks it and how its first value answers; null
  // where it is not asked.
  bool case_sensitive_unasked;
  std::string (*case_rule_sql)(std::string_view database);
  bool (*case_sensitive_by_rule)(std::string_view first_value);
  // A statement run once a session is open, from server version `open_statement_from` on ("" every
  // version); "" none.
  std::string_view open_statement, open_statement_from;
  std::string_view charset_sql;       // its first value names the database's character set; "" not asked
  std::string_view open_log_name;     // the system as the log line after these names it; "" no line

  // Literals and functions of neutral SQL.
  std::string_view unicode_literal_open, unicode_literal_close;  // "" where none is written
  bool unicode_literal_escaped;  // characters beyond ASCII, and "\", as \XXXX UTF-16 units
  bool like_char_sets;  // "[" opens a character set in a LIKE pattern
  bool ucase_as_upper;  // UCASE is spelled UPPER
  // The time of day of column `f` as the number hhmmss, and the condition that `f` falls on the
  // neutral week day `day`; null where there is no form.
  std::string (*time_of_day)(std::string_view f);
  std::string (*day_of_week_is)(std::string_view f, long long day);
  // A date literal, yyyy-mm-dd hh:mm:ss, as a server value; null on the file database.
  std::string (*date_time_value)(std::string_view literal);
  // Rewrites NVLFUNCTION and VALUEREMAINDERFUNCTION in `text`; null keeps them.
  void (*translate_functions)(std::string& text);

  // ALTER TABLE: the words before a column whose type or nullability changes, and the type a
  // text column is widened to; null where the tool widens none.
  std::string_view alter_column;
  std::string (*widened_text_type)(int length, bool unicode);
  TColumnChange column_change;
  bool refuses_not_null_again;           // a NOT NULL column made NOT NULL again is an error
  bool type_change_refused_under_default;  // a column's type changes only with its default dropped

  // Scripts.
  std::string_view script_terminator;  // the line after each statement
  bool commits_explicitly;             // data changes stay open until a COMMIT, which ends a script
  bool ddl_commits_itself;             // each DDL statement commits: no transaction takes it back

  // Indexes and keys.
  TIndexDdl index_ddl;
  int index_statements_from;     // the first major server version given index statements
  bool takes_constraints;        // foreign keys, checks and triggers
  bool own_primary_key_name;     // names a primary key's index PrimaryKey itself
  bool one_index_per_columns;    // refuses a second index over the same column list
  bool key_columns_not_null;     // refuses a primary key over a nullable column
  // The statement that deletes all but one row of each group of `cols` in `table`; null where
  // the rows are left to the user.
  std::string (*delete_duplicates_sql)(std::string_view table, const std::vector<std::string>& cols);
  int delete_duplicates_from;    // the first major server version that runs delete_duplicates_sql
  // The server version from which DROP INDEX follows DROP CONSTRAINT name (the key's index goes
  // with it); 0 never.
  uint64_t constraint_drop_index_from;

  // Stored procedures.
  TProcLanguage proc_language;
  std::string_view proc_param_prefix;     // in the declaration and the body
  std::string_view proc_param_mode;       // before a parameter's type ("IN ")
  bool proc_text_params_sized;            // a text parameter carries its width
  std::string_view catalog_param_prefix;  // as the procedure catalog lists a parameter
  bool unicode_script;  // the tool writes a script turning texts into national texts
  bool objects_in_schema;  // the tool's tables and procedures are named with the database's schema
  bool procs_in_dictionary;               // looked up in the data dictionary's views, not the catalog

  // Dictionary queries: the constraint named `name` on the table the unqualified name `table`
  // reaches (`server_version`: the connection's), and the text of the procedure `name` (no rows
  // when there is none); null where not asked.
  std::string (*table_constraint_sql)(std::string_view name, std::string_view table, uint64_t server_version);
  // The tables (TABLE_NAME) holding a constraint (on SQL Server any object of a table), or with
  // `index` an index, named `name` in the schema a new one on table `table` goes into (SQL Server:
  // that of the table its bare name reaches, else the default schema; elsewhere the login's);
  // empty where such names are per table. Null where no name is schema-wide. `server_version`: the
  // connection's.
  std::string (*name_holders_sql)(std::string_view name, bool index, std::string_view table, uint64_t server_version);
  // That schema's objects of no table (OBJECT_NAME) whose name a constraint, or with `index` an
  // index, named `name` would clash with; empty where none shares that name space. Null where no
  // such object shares either.
  std::string (*name_objects_sql)(std::string_view name, bool index, std::string_view table, uint64_t server_version);
  // The default (DATA_DEFAULT) of column `column` of table `table`, both as the dictionary holds
  // them; no row where it has none. Null where not asked.
  std::string (*column_default_sql)(std::string_view table, std::string_view column);
  // The CHECK constraints (CONSTRAINT_NAME) of the table the unqualified name `table` reaches, and
  // the condition (CHECK_CLAUSE) of the CHECK named `name` of that table's schema; null where not
  // asked so (`check_clause_sql` on Oracle: USER_CONSTRAINTS gives it with the name).
  std::string (*check_names_sql)(std::string_view table, uint64_t server_version);
  std::string (*check_clause_sql)(std::string_view name, std::string_view table, uint64_t server_version);
  // The text of the routine `name`, given as the catalog holds it, of the kind `kind`
  // ("PROCEDURE", "FUNCTION"; empty for a procedure) where the catalog lists kinds apart.
  std::string (*procedure_text_sql)(std::string_view name, std::string_view kind);
  bool procedure_text_refuses_missing;  // the query fails, not empty, for a missing procedure
  // The scalar functions whose names start with `prefix`, their names in `function_name_column`.
  std::string (*scalar_functions_sql)(std::string_view prefix);
  std::string_view function_name_column;
};

// The record of a system; kUnknown gives a record that writes nothing system-specific.
[[nodiscard]] const TDBDialect& DialectOf(TDBSystem system);

// The schema and the name-qualifying user a connection of `system` names ("" where it names none);
// the schema as the catalog holds it (on Oracle a bare login upper-cased, a quoted one unquoted).
struct TConnectionOwner {
  std::string schema, user;
};
[[nodiscard]] TConnectionOwner ConnectionOwnerOf(const dac::ConnectionDefinition& def);
// The same as a server of `system` reads them, on an open connection the system it reports.
[[nodiscard]] TConnectionOwner ConnectionOwnerOf(const dac::ConnectionDefinition& def, TDBSystem system);

// The ODBC options that the driver of `system` takes in place of the connection parameter
// `parameter` ("Server", "Database", "User_Name", "Password", "OSAuthent"), the one that wins
// first: SQL Server's Address and its synonym Addr over SERVER; DATABASE (SQL Server) or DBQ;
// UID; PWD; Trusted_Connection. None where none does.
[[nodiscard]] std::span<const std::string_view> DriverOptionsOf(TDBSystem system, std::string_view parameter);
// What the driver gets for `parameter`: where the connection goes through an ODBC driver, the
// value of the first ODBCAdvanced item of the option of DriverOptionsOf that wins (an option
// overrides the parameter; an empty Address or Addr leaves it to the server's), else the
// parameter's value. For OSAuthent the option's own value ("Yes").
[[nodiscard]] std::string DriverValueOf(const dac::ConnectionDefinition& def, std::string_view parameter);

// The tool names tables unqualified, and SQL Server takes such a name for the session's default
// schema's table (2000: the one the user owns), else dbo's. " AND <column> IN (...)" keeps a read
// to the schema of the table `table` reaches, as OBJECT_ID() resolves it: by name where `column`
// holds a schema's name (INFORMATION_SCHEMA's TABLE_SCHEMA, CONSTRAINT_SCHEMA, ...), else by id
// (sysobjects.uid, sys.objects.schema_id). Where no table of the name is reached, the read finds
// nothing.
[[nodiscard]] std::string MSSQLInTableSchema(std::string_view column, std::string_view table, uint64_t server_version);
// OBJECT_ID() of the table `table` names, bracketed: the object its bare name reaches.
[[nodiscard]] std::string MSSQLObjectIdOf(std::string_view table);
// The literal of a name for SQL Server: one without N passes the database's code page, where a
// letter it lacks becomes "?", so a name beyond ASCII goes N'..'; an ASCII one plain, which reads
// alike on every server.
[[nodiscard]] std::string MSSQLNameLiteral(std::string_view name);

// True when the embedded engine serves the connection: the file database's system, with no ODBC
// driver or data source named (either sends it through ODBC).
[[nodiscard]] bool EmbeddedEngineServes(const dac::ConnectionDefinition& def);

}  // namespace lorvik
