// The test server's system views and meta-information: its catalog in the layouts of the
// server's dictionary views and of the ODBC catalog functions.
#include "platform/dac/oracle_types.h"
#include "platform/dac/odbc/odbc_types.h"
#include "platform/dac/sql_text.h"
#include "platform/dac/testing/test_server_state.h"

namespace lorvik::dac {
namespace {

// ---- column types

struct SqlServerType {
  std::string_view name;
  SQLSMALLINT sql_type;
};

// The ODBC type numbers the SQL Server driver reports for its type names.
constexpr SqlServerType kSqlServerTypes[] = {
    {"BIT", SQL_BIT},           {"TINYINT", SQL_TINYINT},     {"SMALLINT", SQL_SMALLINT},
    {"INT", SQL_INTEGER},       {"INTEGER", SQL_INTEGER},     {"BIGINT", SQL_BIGINT},
    {"REAL", SQL_REAL},         {"FLOAT", SQL_FLOAT},         {"DECIMAL", SQL_DECIMAL},
    {"NUMERIC", SQL_NUMERIC},   {"MONEY", SQL_DECIMAL},       {"SMALLMONEY", SQL_DECIMAL},
    {"DATETIME", SQL_TYPE_TIMESTAMP}, {"DATETIME2", SQL_TYPE_TIMESTAMP},
    {"SMALLDATETIME", SQL_TYPE_TIMESTAMP}, {"DATE", SQL_TYPE_DATE}, {"TIME", -154},
    {"CHAR", SQL_CHAR},         {"VARCHAR", SQL_VARCHAR},     {"TEXT", SQL_LONGVARCHAR},
    {"NCHAR", SQL_WCHAR},       {"NVARCHAR", SQL_WVARCHAR},   {"NTEXT", SQL_WLONGVARCHAR},
    {"BINARY", SQL_BINARY},     {"VARBINARY", SQL_VARBINARY}, {"IMAGE", SQL_LONGVARBINARY},
    {"UNIQUEIDENTIFIER", SQL_GUID}, {"XML", -152},            {"TIMESTAMP", SQL_BINARY},
    {"ROWVERSION", SQL_BINARY},
};

// Sizes SQL Server reports for types written without one.
struct ImpliedSize {
  std::string_view name;
  int size;
  int scale;
};
constexpr ImpliedSize kSqlServerSizes[] = {
    {"BIT", 1, 0},   {"TINYINT", 3, 0},  {"SMALLINT", 5, 0},  {"INT", 10, 0},
    {"INTEGER", 10, 0}, {"BIGINT", 19, 0}, {"REAL", 24, 0},   {"FLOAT", 53, 0},
    {"MONEY", 19, 4}, {"SMALLMONEY", 10, 4}, {"DATETIME", 23, 3}, {"DATE", 10, 0},
    {"UNIQUEIDENTIFIER", 36, 0}, {"TIMESTAMP", 8, 0}, {"DECIMAL", 18, 0}, {"NUMERIC", 18, 0},
    {"CHAR", 1, 0}, {"NCHAR", 1, 0}, {"BINARY", 1, 0},
};

bool IsOracleCharType(const std::string& type) {
  return type == "CHAR" || type == "VARCHAR2" || type == "VARCHAR" || type == "NCHAR" || type == "NVARCHAR2" ||
         type == "NCHAR VARYING";
}

}  // namespace

// Oracle's ALL_TAB_COLUMNS keeps a column's type by its name and DATA_LENGTH in bytes (22 for
// every NUMBER and FLOAT, 7 for DATE, 16 for RAW(16), two bytes a character for the national
// types); DATA_PRECISION and DATA_SCALE only where the type has them (INTEGER is NUMBER of scale
// 0 without precision); NULLABLE 'N' for a NOT NULL or key column; DATA_DEFAULT the text as
// written, DEFAULT_LENGTH its length; CHAR_LENGTH the characters of a character column, else 0.
OracleColumnRow TestServerState::OracleDictionary(const Column& col) const {
  OracleColumnRow r;
  const std::string& type = col.type;
  auto number = [](int64_t n) { return Value(n); };
  // Oracle keeps the ANSI names as its own types: VARCHAR is VARCHAR2, REAL a FLOAT(63).
  r.data_type = type == "VARCHAR" ? "VARCHAR2" : type == "NCHAR VARYING" ? "NVARCHAR2" : type;
  if (type == "INTEGER" || type == "INT" || type == "SMALLINT") {
    r.data_type = "NUMBER";
    r.data_length = number(22);
    r.data_scale = number(0);
  } else if (type == "NUMBER" || type == "DECIMAL" || type == "NUMERIC") {
    r.data_type = "NUMBER";
    r.data_length = number(22);
    if (col.has_size && col.size > 0) r.data_precision = number(col.size);
    if (col.has_scale) r.data_scale = number(col.scale);
    else if (col.has_size && col.size > 0) r.data_scale = number(0);
  } else if (type == "FLOAT" || type == "REAL" || type == "DOUBLE PRECISION") {
    r.data_type = "FLOAT";
    r.data_length = number(22);
    r.data_precision = number(col.has_size && col.size > 0 ? col.size : type == "REAL" ? 63 : 126);
  } else if (type == "BINARY_FLOAT" || type == "BINARY_DOUBLE") {
    r.data_length = number(type == "BINARY_FLOAT" ? 4 : 8);
  } else if (IsOracleCharType(type)) {
    const int chars = col.has_size ? col.size : 1;
    r.data_length = number(type[0] == 'N' ? 2 * chars : chars);
    r.char_length = number(chars);
  } else if (type == "RAW") {
    r.data_length = number(col.size);
  } else if (type == "DATE") {
    r.data_length = number(7);
  } else if (type.rfind("TIMESTAMP", 0) == 0) {
    r.data_type = "TIMESTAMP(" + std::to_string(col.has_size ? col.size : 6) + ")";
    r.data_length = number(11);
    r.data_scale = number(col.has_size ? col.size : 6);
  } else if (type == "CLOB" || type == "NCLOB" || type == "BLOB") {
    r.data_length = number(4000);
  } else {
    r.data_length = number(0);  // LONG, LONG RAW
  }
  r.nullable = col.not_null ? "N" : "Y";
  // A virtual column keeps its expression where a default is kept.
  if (!col.computed.empty()) {
    r.data_default = Value(OracleDefinition(col.computed));
    r.default_length = number(static_cast<int64_t>(r.data_default.AsString().size()));
  } else if (col.has_default) {
    r.data_default = Value(col.default_text);
    r.default_length = number(static_cast<int64_t>(col.default_text.size()));
  }
  return r;
}

// ---- system views and queries

std::optional<ResultSet> TestServerState::SystemView(const std::string& view_name, const std::string& only_table) {
  std::string view = os::AsciiUpper(view_name);
  if (view.rfind("SYS.", 0) == 0 && oracle) view = view.substr(4);
  ResultSet r;
  auto row = [&](std::vector<Value> values) { r.rows.push_back(std::move(values)); };
  // A table's rows of a view keyed by TABLE_NAME, when the query asks for one table only.
  auto skip = [&](const Table& t) { return !only_table.empty() && !os::EqualsNoCase(t.name, only_table); };
  if (oracle) {
    if (view == "USER_TABLES" || view == "ALL_TABLES") {
      r.columns = {"TABLE_NAME", "OWNER", "TABLESPACE_NAME"};
      for (const Table& t : tables)
        if (t.kind == tkTable && !skip(t)) row({t.name, schema, t.tablespace.empty() ? DefaultTablespace() : t.tablespace});
    } else if (view == "USER_USERS") {
      r.columns = {"USERNAME", "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE"};
      row({schema, DefaultTablespace(), "TEMP"});
    } else if (view == "USER_SEQUENCES" || view == "ALL_SEQUENCES") {
      r.columns = {"SEQUENCE_NAME", "SEQUENCE_OWNER", "MIN_VALUE", "MAX_VALUE", "INCREMENT_BY",
                   "CYCLE_FLAG", "ORDER_FLAG", "CACHE_SIZE", "LAST_NUMBER"};
      for (const auto& s : sequences)
        row({s, schema, int64_t{1}, Decimal{"9999999999999999999999999999"}, int64_t{1}, "N", "N",
             int64_t{20}, int64_t{1}});
    } else if (view == "USER_TRIGGERS" || view == "ALL_TRIGGERS") {
      r.columns = {"TRIGGER_NAME", "TRIGGER_TYPE", "TRIGGERING_EVENT", "TABLE_NAME", "REFERENCING_NAMES",
                   "WHEN_CLAUSE", "STATUS", "DESCRIPTION", "TRIGGER_BODY"};
      for (const Trigger& t : triggers) {
        // DESCRIPTION holds the header as written from the name up to WHEN; WHEN_CLAUSE the
        // condition within its parentheses; TRIGGER_BODY the rest from DECLARE or BEGIN.
        const OracleTriggerParts p = ReadOracleTrigger(t.text);
        const auto part = [&](size_t from, size_t to) -> Value {
          if (from == std::string::npos) return Value::Null();
          return t.text.substr(from, to == std::string::npos ? std::string::npos : to - from);
        };
        std::string events;
        for (const std::string& e : p.events) events += (events.empty() ? "" : " OR ") + e;
        const std::string type = p.timing == "FOR"          ? "COMPOUND"
                                 : p.timing == "INSTEAD OF" ? "INSTEAD OF"
                                                            : p.timing + (p.row ? " EACH ROW" : " STATEMENT");
        row({t.name, type, events, t.table, "REFERENCING NEW AS " + p.new_name + " OLD AS " + p.old_name,
             part(p.when, p.when_end), t.enabled ? "ENABLED" : "DISABLED", part(p.name, p.header_end), part(p.body, std::string::npos)});
      }
    } else if (view == "USER_TAB_COLUMNS" || view == "ALL_TAB_COLUMNS" || view == "DBA_TAB_COLUMNS" ||
               view == "USER_TAB_COLS" || view == "ALL_TAB_COLS" || view == "DBA_TAB_COLS") {
      r.columns = {"TABLE_NAME", "COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH", "DATA_PRECISION",
                   "DATA_SCALE", "NULLABLE", "COLUMN_ID", "DATA_DEFAULT", "CHAR_LENGTH",
                   "DEFAULT_LENGTH", "OWNER"};
      // The _TAB_COLS views add the hidden columns (none here) and, from 11g, which are virtual.
      constexpr uint64_t kOracle11 = 1100000000;
      const bool cols = view.find("_TAB_COLS") != std::string::npos;
      if (cols) r.columns.push_back("HIDDEN_COLUMN");
      if (cols && version >= kOracle11) r.columns.push_back("VIRTUAL_COLUMN");
      for (const Table& t : tables) {
        if (t.kind != tkTable || skip(t)) continue;
        int64_t id = 0;
        for (const Column& col : t.columns) {
          const OracleColumnRow d = OracleDictionary(col);
          row({t.name, col.name, d.data_type, d.data_length, d.data_precision, d.data_scale, d.nullable, ++id,
               d.data_default, d.char_length, d.default_length, schema});
          if (cols) r.rows.back().push_back("NO");
          if (cols && version >= kOracle11) r.rows.back().push_back(col.computed.empty() ? "NO" : "YES");
        }
      }
    } else if (view == "ALL_SOURCE" || view == "USER_SOURCE" || view == "DBA_SOURCE") {
      // USER_SOURCE has no OWNER: its columns are NAME, TYPE, LINE, TEXT.
      const bool owner = view != "USER_SOURCE";
      r.columns = {"NAME", "TYPE", "LINE", "TEXT"};
      if (owner) r.columns.insert(r.columns.begin(), "OWNER");
      auto add = [&](const std::string& name, const std::string& type, const std::string& text) {
        int64_t line = 0;
        size_t begin = 0;
        while (begin < text.size()) {
          size_t end = text.find('\n', begin);
          end = end == std::string::npos ? text.size() : end + 1;
          std::vector<Value> values{name, type, ++line, text.substr(begin, end - begin)};
          if (owner) values.insert(values.begin(), Value(schema));
          row(std::move(values));
          begin = end;
        }
      };
      // A routine's source starts at its kind's word, a trigger's at TRIGGER: CREATE [OR REPLACE]
      // is no part of either.
      for (const Routine& routine : routines) {
        const std::vector<Token> t = Tokenize(routine.text, SqlQuoting::kAlternative);
        const auto kind = std::find_if(t.begin(), t.end(), [&](const Token& k) {
          return k.kind == Token::kWord && (os::EqualsNoCase(k.text, "PROCEDURE") || os::EqualsNoCase(k.text, "FUNCTION"));
        });
        add(routine.name, routine.type, kind == t.end() ? routine.text : routine.text.substr(kind->begin));
      }
      for (const Trigger& t : triggers) {
        const size_t from = ReadOracleTrigger(t.text).trigger;
        add(t.name, "TRIGGER", from == std::string::npos ? t.text : t.text.substr(from));
      }
    } else if (view == "USER_CONSTRAINTS" || view == "ALL_CONSTRAINTS") {
      r.columns = {"CONSTRAINT_NAME", "CONSTRAINT_TYPE", "TABLE_NAME", "R_CONSTRAINT_NAME",
                   "INDEX_NAME", "DELETE_RULE", "SEARCH_CONDITION", "GENERATED", "STATUS", "OWNER"};
      for (const Table& t : tables) {
        if (skip(t)) continue;
        if (!t.pk_name.empty())
          row({t.pk_name, "P", t.name, Value::Null(), t.pk_using_index.empty() ? t.pk_name : t.pk_using_index,
               Value::Null(), Value::Null(),
               "USER NAME", "ENABLED", schema});
        for (const ForeignKey& fk : t.fks) {
          row({fk.name, "R", t.name, TextOrNull(ReferencedKeyName(fk)),
               Value::Null(), fk.delete_rule == frCascade ? "CASCADE"
                              : fk.delete_rule == frSetNull ? "SET NULL" : "NO ACTION",
               Value::Null(), "USER NAME", "ENABLED", schema});
        }
        for (const Index& i : t.indexes) {
          if (i.constraint)
            row({i.name, "U", t.name, Value::Null(), i.using_index.empty() ? i.name : i.using_index, Value::Null(),
                 Value::Null(),
                 "USER NAME", "ENABLED", schema});
        }
        for (const CheckConstraint& k : t.checks)
          row({k.name, "C", t.name, Value::Null(), Value::Null(), Value::Null(), k.text,
               k.name.rfind("SYS_C", 0) == 0 ? "GENERATED NAME" : "USER NAME", "ENABLED", schema});
      }
    } else if (view == "USER_CONS_COLUMNS" || view == "ALL_CONS_COLUMNS" || view == "DBA_CONS_COLUMNS") {
      // The columns of each key, unique and foreign-key constraint, by position.
      r.columns = {"OWNER", "CONSTRAINT_NAME", "TABLE_NAME", "COLUMN_NAME", "POSITION"};
      for (const Table& t : tables) {
        if (skip(t)) continue;
        int64_t pos = 0;
        for (const auto& col : t.pk_columns) row({schema, t.pk_name, t.name, col, ++pos});
        for (const Index& i : t.indexes) {
          if (!i.constraint) continue;
          pos = 0;
          for (const auto& [col, desc] : i.columns) row({schema, i.name, t.name, col, ++pos});
        }
        for (const ForeignKey& fk : t.fks) {
          pos = 0;
          for (const auto& col : fk.columns) row({schema, fk.name, t.name, col, ++pos});
        }
        // A CHECK constraint's columns have no position.
        for (const CheckConstraint& k : t.checks)
          for (const auto& col : k.columns) row({schema, k.name, t.name, col, Value::Null()});
      }
    } else if (view == "USER_INDEXES" || view == "ALL_INDEXES") {
      r.columns = {"INDEX_NAME", "TABLE_NAME", "UNIQUENESS", "INDEX_TYPE", "TABLESPACE_NAME"};
      auto placed = [&](const std::string& tablespace) { return tablespace.empty() ? DefaultTablespace() : tablespace; };
      for (const Table& t : tables) {
        if (skip(t)) continue;
        if (!t.pk_name.empty() && t.pk_using_index.empty())
          row({t.pk_name, t.name, "UNIQUE", "NORMAL", placed(t.pk_tablespace)});
        for (const Index& i : t.indexes)
          if (i.using_index.empty())
            row({i.name, t.name, i.unique ? "UNIQUE" : "NONUNIQUE", "NORMAL", placed(i.tablespace)});
      }
    } else if (view == "USER_IND_COLUMNS" || view == "ALL_IND_COLUMNS") {
      r.columns = {"INDEX_NAME", "TABLE_NAME", "COLUMN_NAME", "COLUMN_POSITION", "DESCEND"};
      for (const Table& t : tables) {
        if (skip(t)) continue;
        int64_t pos = 0;
        if (t.pk_using_index.empty())
          for (const auto& col : t.pk_columns) row({t.pk_name, t.name, col, ++pos, "ASC"});
        for (const Index& i : t.indexes) {
          if (!i.using_index.empty()) continue;
          pos = 0;
          for (const auto& [col, desc] : i.columns)
            row({i.name, t.name, col, ++pos, desc ? "DESC" : "ASC"});
        }
      }
    } else if (view == "USER_OBJECTS" || view == "ALL_OBJECTS") {
      r.columns = {"OBJECT_NAME", "OBJECT_TYPE", "STATUS", "OWNER"};
      for (const Table& t : tables)
        row({t.name, t.kind == tkView ? "VIEW" : t.kind == tkSynonym ? "SYNONYM" : "TABLE",
             "VALID", schema});
      // Every index is an object of the schema, a key's own index too; a key that uses another index has none.
      for (const Table& t : tables) {
        if (t.kind != tkTable) continue;
        if (!t.pk_name.empty() && t.pk_using_index.empty()) row({t.pk_name, "INDEX", "VALID", schema});
        for (const Index& i : t.indexes)
          if (i.using_index.empty()) row({i.name, "INDEX", "VALID", schema});
      }
      for (const auto& s : sequences) row({s, "SEQUENCE", "VALID", schema});
      for (const Routine& routine : routines) row({routine.name, routine.type, "VALID", schema});
      for (const Trigger& t : triggers) row({t.name, "TRIGGER", t.error.empty() ? "VALID" : "INVALID", schema});
    } else if (view == "USER_VIEWS" || view == "ALL_VIEWS") {
      r.columns = {"VIEW_NAME", "TEXT", "OWNER"};
      for (const Table& t : tables)
        if (t.kind == tkView && !skip(t)) row({t.name, t.text, schema});
    } else if (view == "USER_SYNONYMS" || view == "ALL_SYNONYMS") {
      // A synonym's target from its statement: CREATE [PUBLIC] SYNONYM S FOR [owner.]T.
      r.columns = {"SYNONYM_NAME", "TABLE_OWNER", "TABLE_NAME", "OWNER"};
      for (const Table& t : tables) {
        if (t.kind != tkSynonym) continue;
        const std::vector<Token> words = Tokenize(t.text);
        std::string owner = schema, target;
        for (size_t k = 0; k + 1 < words.size(); ++k) {
          if (!os::EqualsNoCase(words[k].text, "FOR") || words[k].kind != Token::kWord) continue;
          target = words[k + 1].kind == Token::kWord ? test_server::OracleBareName(words[k + 1].text) : words[k + 1].text;
          if (k + 3 < words.size() && words[k + 2].text == ".") {
            owner = target;
            target = words[k + 3].kind == Token::kWord ? test_server::OracleBareName(words[k + 3].text) : words[k + 3].text;
          }
        }
        row({t.name, owner, target, schema});
      }
    } else {
      return std::nullopt;
    }
    // The USER_ views are those of the session's schema: without the owner columns their ALL_
    // views have (USER_CONSTRAINTS and USER_CONS_COLUMNS keep OWNER).
    if (view.rfind("USER_", 0) == 0 && view != "USER_CONSTRAINTS" && view != "USER_CONS_COLUMNS") {
      for (size_t i = r.columns.size(); i-- > 0;) {
        if (r.columns[i] != "OWNER" && r.columns[i] != "SEQUENCE_OWNER") continue;
        r.columns.erase(r.columns.begin() + static_cast<std::ptrdiff_t>(i));
        for (auto& values : r.rows) values.erase(values.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    return r;
  }
  // "[db].INFORMATION_SCHEMA.X" and "db.sys.x": this server holds one database.
  for (const char* part : {".INFORMATION_SCHEMA.", ".SYS."}) {
    const size_t at = view.find(part);
    if (at != std::string::npos && at > 0 && view.find('.') == at) view = view.substr(at + 1);
  }
  // The sys catalog views came with SQL Server 2005 (version 9), sys.sequences with 2012 (11);
  // SQL Server 2000 has sysobjects and its neighbours only.
  constexpr uint64_t kSqlServer2005 = 900000000, kSqlServer2012 = 1100000000;
  if ((view.rfind("SYS.", 0) == 0 && view != "SYS.SYSOBJECTS" &&
       view != "SYS.SYSUSERS" && version < kSqlServer2005) ||
      (view == "SYS.SEQUENCES" && version < kSqlServer2012))
    throw InvalidObject(view_name);
  if (view == "SYSOBJECTS" || view == "DBO.SYSOBJECTS" || view == "SYS.SYSOBJECTS") {
    // Every schema's (owner's) objects, each with its uid.
    r.columns = {"name", "id", "xtype", "type", "parent_obj", "uid"};
    int64_t id_hint = 1000000;
    const Value own = SchemaId(schema);
    for (const auto& [sch, table] : SchemaTables()) {
      const Table& t = *table;
      const Value uid = SchemaId(sch);
      // A synonym holds its name as a table does; it has no columns or keys of its own.
      if (t.kind == tkSynonym) {
        row({t.name, t.id, "SN", "SN", int64_t{0}, uid});
        continue;
      }
      const char* type = t.kind == tkView ? "V" : "U";
      row({t.name, t.id, type, type, int64_t{0}, uid});
      if (!t.pk_name.empty()) row({t.pk_name, ++id_hint, "PK", "K", t.id, uid});
      for (const Index& i : t.indexes)
        if (i.constraint) row({i.name, ++id_hint, "UQ", "K", t.id, uid});
      for (const ForeignKey& fk : t.fks) row({fk.name, ++id_hint, "F", "F", t.id, uid});
      for (const Column& col : t.columns)
        if (!col.default_name.empty()) row({col.default_name, col.default_id, "D", "D", t.id, uid});
      for (const CheckConstraint& k : t.checks) row({k.name, k.id, "C", "C", t.id, uid});
    }
    for (const Routine& routine : routines) {
      const char* type = routine.type == "FUNCTION" ? "FN" : "P";
      row({routine.name, ++id_hint, type, type, int64_t{0}, own});
    }
    for (const Trigger& t : triggers) {
      const Table* on = TriggerTable(t);
      row({t.name, ++id_hint, "TR", "TR", on != nullptr ? on->id : int64_t{0}, t.schema.empty() ? own : SchemaId(t.schema)});
    }
    for (const auto& seq : sequences) row({seq, ++id_hint, "SO", "SO", int64_t{0}, own});
    return r;
  }
  if (view == "SYSCOLUMNS" || view == "DBO.SYSCOLUMNS" || view == "SYS.SYSCOLUMNS" || view == "SYS.COLUMNS") {
    // A column's default by its object id: cdefault (every version), default_object_id (sys.columns).
    const bool catalog_view = view == "SYS.COLUMNS";
    r.columns = catalog_view
                    ? std::vector<std::string>{"object_id", "name", "column_id", "default_object_id", "is_computed"}
                    : std::vector<std::string>{"id", "name", "colid", "cdefault", "iscomputed"};
    for (const auto& [sch, table] : SchemaTables()) {
      const Table& t = *table;
      if (t.kind == tkSynonym) continue;
      int64_t position = 0;
      for (const Column& col : t.columns)
        row({t.id, col.name, ++position, col.default_id, int64_t{col.computed.empty() ? 0 : 1}});
    }
    return r;
  }
  if (view == "SYSCOMMENTS" || view == "DBO.SYSCOMMENTS" || view == "SYS.SYSCOMMENTS") {
    // The texts of a table's defaults, CHECK constraints and computed columns; a computed
    // column's row has the table's id and the column's colid as its number.
    r.columns = {"id", "number", "colid", "text"};
    for (const auto& [sch, table] : SchemaTables()) {
      const Table& t = *table;
      int64_t position = 0;
      for (const Column& col : t.columns) {
        ++position;
        if (!col.computed.empty()) row({t.id, position, int64_t{1}, SqlServerDefinition(col.computed)});
        if (col.has_default && col.default_id != 0)
          row({col.default_id, int64_t{0}, int64_t{1}, "(" + std::string(os::Trim(col.default_text)) + ")"});
      }
      for (const CheckConstraint& k : t.checks) row({k.id, int64_t{0}, int64_t{1}, SqlServerDefinition(k.text)});
    }
    return r;
  }
  if (view == "SYS.CHECK_CONSTRAINTS") {
    // parent_column_id is a column's own constraint's; one of the table's is 0.
    r.columns = {"name", "object_id", "parent_object_id", "parent_column_id", "definition"};
    for (const auto& [sch, t] : SchemaTables())
      for (const CheckConstraint& k : t->checks) row({k.name, k.id, t->id, int64_t{0}, SqlServerDefinition(k.text)});
    return r;
  }
  if (view == "SYS.COMPUTED_COLUMNS") {
    r.columns = {"object_id", "name", "column_id", "definition"};
    for (const auto& [sch, table] : SchemaTables()) {
      const Table& t = *table;
      int64_t position = 0;
      for (const Column& col : t.columns) {
        ++position;
        if (!col.computed.empty()) row({t.id, col.name, position, SqlServerDefinition(col.computed)});
      }
    }
    return r;
  }
  if (view == "SYS.DEFAULT_CONSTRAINTS") {
    r.columns = {"name", "object_id", "parent_object_id", "parent_column_id", "definition"};
    for (const auto& [sch, table] : SchemaTables()) {
      const Table& t = *table;
      int64_t position = 0;
      for (const Column& col : t.columns) {
        ++position;
        if (col.has_default)
          row({col.default_name, col.default_id, t.id, position, "(" + std::string(os::Trim(col.default_text)) + ")"});
      }
    }
    return r;
  }
  // The views list every schema of the database: the session's and those a fixture's "in" lines made.
  // Only the table asked for, by the rule its TABLE_NAME = 'x' compares (blanks after a text
  // ignored); the views without TABLE_NAME keep every table.
  const bool by_table = !only_table.empty() && view.rfind("INFORMATION_SCHEMA.", 0) == 0 &&
                        view != "INFORMATION_SCHEMA.CHECK_CONSTRAINTS" &&
                        view != "INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS" && view != "INFORMATION_SCHEMA.ROUTINES";
  const auto unpadded = [](std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  const std::string wanted = unpadded(only_table);
  std::vector<std::pair<std::string, const Table&>> schema_tables;
  for (const auto& [sch, t] : SchemaTables())
    if (!by_table || SameName(unpadded(t->name), wanted)) schema_tables.emplace_back(sch, *t);
  if (view == "INFORMATION_SCHEMA.TABLES") {
    r.columns = {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"};
    for (const auto& [sch, t] : schema_tables)
      if (t.kind != tkSynonym)
        row({catalog, sch, t.name, t.kind == tkView ? "VIEW" : "BASE TABLE"});
  } else if (view == "INFORMATION_SCHEMA.COLUMNS") {
    r.columns = {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "ORDINAL_POSITION",
                 "COLUMN_DEFAULT", "IS_NULLABLE", "DATA_TYPE", "CHARACTER_MAXIMUM_LENGTH",
                 "NUMERIC_PRECISION", "NUMERIC_SCALE"};
    for (const auto& [sch, t] : schema_tables) {
      int64_t pos = 0;
      for (const Column& col : t.columns) {
        bool text = col.type.find("CHAR") != std::string::npos ||
                    col.type.find("BINARY") != std::string::npos;
        // The large types' lengths as the view gives them: -1 for XML and the (MAX) types.
        const int64_t large = col.type == "NTEXT" ? 1073741823 : col.type == "TEXT" || col.type == "IMAGE" ? 2147483647
                            : col.type == "XML"   ? -1 : 0;
        bool numeric = col.type == "DECIMAL" || col.type == "NUMERIC";
        row({catalog, sch, t.name, col.name, ++pos,
             col.has_default ? Value("(" + std::string(os::Trim(col.default_text)) + ")") : Value::Null(),
             col.not_null ? "NO" : "YES", os::AsciiUpper(col.type) == col.type ? os::AsciiLower(col.type) : col.type,
             text ? Value(int64_t{col.size == 0 ? -1 : col.size}) : large != 0 ? Value(large) : Value::Null(),
             numeric ? Value(int64_t{col.has_size ? col.size : 18}) : Value::Null(),
             numeric ? Value(int64_t{col.scale}) : Value::Null()});
      }
    }
  } else if (view == "INFORMATION_SCHEMA.TABLE_CONSTRAINTS") {
    r.columns = {"CONSTRAINT_CATALOG", "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME", "TABLE_CATALOG", "TABLE_SCHEMA",
                 "TABLE_NAME", "CONSTRAINT_TYPE", "IS_DEFERRABLE", "INITIALLY_DEFERRED"};
    const auto constraint = [&](const std::string& name, const std::string& sch, const Table& t, const char* type) {
      row({catalog, sch, name, catalog, sch, t.name, type, "NO", "NO"});
    };
    for (const auto& [sch, t] : schema_tables) {
      if (!t.pk_name.empty()) constraint(t.pk_name, sch, t, "PRIMARY KEY");
      for (const Index& i : t.indexes)
        if (i.constraint) constraint(i.name, sch, t, "UNIQUE");
      for (const ForeignKey& fk : t.fks) constraint(fk.name, sch, t, "FOREIGN KEY");
      for (const CheckConstraint& k : t.checks) constraint(k.name, sch, t, "CHECK");
    }
  } else if (view == "INFORMATION_SCHEMA.CONSTRAINT_COLUMN_USAGE" ||
             view == "INFORMATION_SCHEMA.KEY_COLUMN_USAGE") {
    // The columns of keys, unique constraints and foreign keys; only KEY_COLUMN_USAGE has an
    // ORDINAL_POSITION.
    const bool key_usage = view == "INFORMATION_SCHEMA.KEY_COLUMN_USAGE";
    r.columns = {"TABLE_CATALOG",      "TABLE_SCHEMA",      "TABLE_NAME",     "COLUMN_NAME",
                 "CONSTRAINT_CATALOG", "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME"};
    if (key_usage) r.columns.push_back("ORDINAL_POSITION");
    auto add = [&](const std::string& sch, const Table& t, const std::string& name, const std::vector<std::string>& cols) {
      int64_t pos = 0;
      for (const auto& col : cols) {
        // Each row made whole at once: a value appended to it trips GCC 12's -Wmaybe-uninitialized
        // over the variant's move at -O3.
        ++pos;
        row(key_usage ? std::vector<Value>{catalog, sch, t.name, col, catalog, sch, name, Value(pos)}
                      : std::vector<Value>{catalog, sch, t.name, col, catalog, sch, name});
      }
    };
    for (const auto& [sch, t] : schema_tables) {
      if (!t.pk_name.empty()) add(sch, t, t.pk_name, t.pk_columns);
      for (const Index& i : t.indexes) {
        if (!i.constraint) continue;
        std::vector<std::string> cols;
        for (const auto& [col, desc] : i.columns) cols.push_back(col);
        add(sch, t, i.name, cols);
      }
      for (const ForeignKey& fk : t.fks) add(sch, t, fk.name, fk.columns);
      // CHECK constraints use columns without being keys.
      if (!key_usage)
        for (const CheckConstraint& k : t.checks) add(sch, t, k.name, k.columns);
    }
  } else if (view == "INFORMATION_SCHEMA.CHECK_CONSTRAINTS") {
    r.columns = {"CONSTRAINT_CATALOG", "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME", "CHECK_CLAUSE"};
    for (const auto& [sch, t] : schema_tables)
      for (const CheckConstraint& k : t.checks) row({catalog, sch, k.name, SqlServerDefinition(k.text)});
  } else if (view == "INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS") {
    r.columns = {"CONSTRAINT_CATALOG",        "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME",
                 "UNIQUE_CONSTRAINT_CATALOG", "UNIQUE_CONSTRAINT_SCHEMA", "UNIQUE_CONSTRAINT_NAME",
                 "MATCH_OPTION",              "UPDATE_RULE",       "DELETE_RULE"};
    for (const auto& [sch, t] : schema_tables) {
      for (const ForeignKey& fk : t.fks) {
        auto rule = [](int r) {
          return r == frCascade ? "CASCADE" : r == frSetNull ? "SET NULL" : r == frSetDefault ? "SET DEFAULT" : "NO ACTION";
        };
        const Table* ref = ReferencedTable(fk);
        row({catalog, sch, fk.name, catalog, ref != nullptr ? SchemaOf(*ref) : sch, TextOrNull(ReferencedKeyName(fk)),
             "SIMPLE", rule(fk.update_rule), rule(fk.delete_rule)});
      }
    }
  } else if (view == "INFORMATION_SCHEMA.ROUTINES") {
    r.columns = {"ROUTINE_NAME", "ROUTINE_TYPE", "ROUTINE_DEFINITION"};
    for (const Routine& routine : routines) row({routine.name, routine.type, routine.text});
  } else if (view == "SYS.OBJECTS" || view == "SYS.ALL_OBJECTS") {
    // Every schema's objects, each with its schema_id.
    r.columns = {"name", "object_id", "type", "type_desc", "schema_id"};
    int64_t id = 1000;
    const Value own = SchemaId(schema);
    for (const auto& [sch, table] : SchemaTables()) {
      const Table& t = *table;
      if (t.kind == tkSynonym) row({t.name, ++id, "SN", "SYNONYM", SchemaId(sch)});
      else row({t.name, ++id, t.kind == tkView ? "V" : "U", t.kind == tkView ? "VIEW" : "USER_TABLE", SchemaId(sch)});
    }
    for (const Routine& routine : routines) {
      bool function = routine.type == "FUNCTION";
      row({routine.name, ++id, function ? "FN" : "P",
           function ? "SQL_SCALAR_FUNCTION" : "SQL_STORED_PROCEDURE", own});
    }
    for (const Trigger& t : triggers) row({t.name, ++id, "TR", "SQL_TRIGGER", t.schema.empty() ? own : SchemaId(t.schema)});
    for (const auto& seq : sequences) row({seq, ++id, "SO", "SEQUENCE_OBJECT", own});
  } else if (view == "SYS.TRIGGERS") {
    // A DML trigger's parent is its table (object_id), a database's trigger's none (0).
    r.columns = {"name", "object_id", "parent_id", "is_disabled"};
    int64_t id = 5000;
    for (const Trigger& t : triggers) {
      const Table* on = TriggerTable(t);
      row({t.name, ++id, on != nullptr ? on->id : int64_t{0}, Value(!t.enabled)});
    }
  } else if (view == "SYS.SCHEMAS") {
    r.columns = {"name", "schema_id"};
    for (const std::string& n : SchemaNames()) row({n, SchemaId(n)});
  } else if (view == "SYSUSERS" || view == "DBO.SYSUSERS" || view == "SYS.SYSUSERS") {
    // The database's users; before 2005 each owns the objects of its uid.
    r.columns = {"name", "uid"};
    for (const std::string& n : SchemaNames()) row({n, SchemaId(n)});
  } else if (view == "SYS.SEQUENCES") {
    r.columns = {"name"};
    for (const auto& s : sequences) row({s});
  } else {
    return std::nullopt;
  }
  return r;
}

// ---- meta-information

ColumnFacts TestServerState::Facts(const Column& col) const {
  ColumnFacts f;
  int64_t data_type = 0, attributes = 0;
  if (oracle) {
    // What the layer's dictionary query makes of the column's ALL_TAB_COLUMNS row.
    const OracleColumnRow d = OracleDictionary(col);
    f.type_name = d.data_type;
    for (auto part : {OracleTypesBeforeTimestamps(), OracleTypesAfterTimestamps()}) {
      for (const OracleTypeRow& t : part) {
        if (d.data_type == t.name) {
          data_type = t.data_type;
          attributes = t.attributes;
        }
      }
    }
    if (data_type == 0 && d.data_type.rfind("TIMESTAMP(", 0) == 0) {
      data_type = 19;
      attributes = 16385;
    }
    if (data_type == 0) attributes = kOracleBaseAttributes;
    if (d.nullable == "Y") attributes += caAllowNull;
    if (!d.default_length.IsNull()) attributes += caDefault;
    if (col.identity && version >= 1200000000) attributes += caAutoInc;
    f.precision = d.data_precision.IsNull()    ? Value::Null()
                  : d.data_type == "FLOAT"         ? d.data_precision
                                                   : Value(std::min<int64_t>(d.data_precision.AsInt64(), 38));
    f.scale = d.data_scale.IsNull() ? Value::Null() : Value(std::max<int64_t>(d.data_scale.AsInt64(), 0));
    f.length = IsOracleCharType(d.data_type) ? (version > 900010100 ? d.char_length : d.data_length)
               : d.data_type == "RAW"        ? d.data_length
                                             : Value::Null();
  } else {
    const std::string lower = os::AsciiLower(col.type);
    f.type_name = col.identity ? lower + " identity" : lower;
    SQLSMALLINT sql_type = SQL_UNKNOWN_TYPE;
    for (const SqlServerType& t : kSqlServerTypes) if (col.type == t.name) sql_type = t.sql_type;
    int size = col.size, digits = col.scale;
    if (!col.has_size) {
      for (const ImpliedSize& s : kSqlServerSizes) {
        if (col.type == s.name) {
          size = s.size;
          digits = s.scale;
        }
      }
    }
    // The later date types take their digits of a second as their one number (7 without):
    // DECIMAL_DIGITS, and COLUMN_SIZE the characters of the whole text.
    if (col.type == "DATETIME2" || col.type == "TIME" || col.type == "DATETIMEOFFSET") {
      digits = col.has_size ? col.size : 7;
      const int base = col.type == "TIME" ? 8 : col.type == "DATETIME2" ? 19 : 26;
      size = base + (digits > 0 ? digits + 1 : 0);
    } else if (col.type == "SMALLDATETIME") {
      size = 16;
      digits = 0;
    }
    odbc::SqlTypeInfo info{sql_type, static_cast<SQLULEN>(size), static_cast<SQLSMALLINT>(digits),
                           f.type_name, col.type == "TINYINT"};
    TFDDataType dt = odbc::DataTypeOf(info);
    data_type = dt;
    attributes = odbc::TypeAttributesOf(info);
    if (!col.not_null) attributes |= caAllowNull;
    if (col.has_default) attributes |= caDefault;
    if (dt == dtBCD || dt == dtFmtBCD || dt == dtCurrency || dt == dtSingle || dt == dtDouble) {
      f.precision = int64_t{size};
      f.scale = int64_t{dt == dtSingle || dt == dtDouble ? 0 : digits};
    } else if (dt == dtDateTime || dt == dtDateTimeStamp || dt == dtTime) {
      f.scale = int64_t{digits};
    } else if (odbc::HasLength(dt)) {
      f.length = int64_t{size};
    }
  }
  f.data_type = static_cast<TFDDataType>(data_type);
  f.attributes = attributes;
  return f;
}

void TestServerState::MetaInfo(const MetaInfoRequest& req,
                               std::vector<std::vector<Value>>& rows) {
  // The table of column, index and key questions comes as the base object, or as the object
  // where the kind has no further object (the way the Oracle dictionary queries bind it).
  const bool object_is_table = req.kind == mkTableFields || req.kind == mkIndexes ||
                               req.kind == mkPrimaryKey || req.kind == mkForeignKeys;
  const std::string table_name =
      !req.base_object.empty() ? req.base_object : object_is_table ? req.object : std::string();
  // An index or key asked by name: Oracle's dictionary compares it exactly (INDEX_NAME = :OBJ).
  const std::string object = object_is_table && req.base_object.empty() ? std::string() : req.object;
  // Oracle's dictionary queries compare "name LIKE :WIL", letters exactly; SQL Server's catalog
  // by its collation.
  auto wild = [&](const std::string& name) {
    if (req.wildcard.empty()) return true;
    return oracle ? test_server::ServerLike(name, req.wildcard, true) : LikeNoCase(name, req.wildcard);
  };
  // Oracle's dictionary queries compare the owner exactly ("OWNER = 'qs'" finds nothing of QS).
  if (oracle && !req.schema.empty() && req.schema != schema) return;
  Value cat = oracle ? Value::Null() : TextOrNull(catalog);
  // SQL Server's catalog functions list the schema asked, the session's own where none is: no
  // other schema's table, dbo's neither (an unqualified name's reach is the statements' rule).
  const std::string& asked = oracle || req.schema.empty() ? schema : req.schema;
  static const std::vector<Table> kNone;
  const std::vector<Table>* held = oracle ? &tables : SchemaList(asked);
  const std::vector<Table>& listed = held != nullptr ? *held : kNone;
  Value sch = TextOrNull(held != nullptr ? asked : schema);
  const Table* only = nullptr;
  if (!table_name.empty() && req.kind != mkTables && req.kind != mkProcs &&
      req.kind != mkProcArgs && req.kind != mkGenerators) {
    for (const Table& t : listed)
      if (only == nullptr && SameName(t.name, table_name)) only = &t;
    if (only == nullptr) return;  // servers answer an empty set for an unknown table
  }

  switch (req.kind) {
    case mkTables:
      for (const Table& t : listed) {
        if (!(req.table_kinds & (1u << t.kind)) || !(req.scopes & (1u << osMy)) || !wild(t.name))
          continue;
        rows.push_back({Value::Null(), cat, sch, t.name, int64_t{t.kind}, int64_t{osMy}});
      }
      break;
    case mkTableFields: {
      int64_t position = 0;
      for (const Column& col : only->columns) {
        ++position;
        if (!wild(col.name)) continue;
        ColumnFacts f = Facts(col);
        rows.push_back({Value::Null(), cat, sch, only->name, col.name, position,
                        int64_t{f.data_type}, f.type_name, f.attributes, f.precision, f.scale,
                        f.length});
      }
      break;
    }
    case mkIndexes: {
      std::vector<std::vector<Value>> found;
      // Oracle lists indexes, a key's by its constraint's name: a key over an index made before
      // it is that index, its constraint found only where the names match.
      const bool pk_own = only->pk_using_index.empty();
      if (!only->pk_name.empty() && wild(only->pk_name) && (pk_own || SameName(only->pk_using_index, only->pk_name)))
        found.push_back({Value::Null(), cat, sch, only->name, only->pk_name, only->pk_name,
                         int64_t{ikPrimaryKey}});
      for (const Index& i : only->indexes) {
        if (!wild(i.name) || !i.using_index.empty()) continue;
        if (!pk_own && SameName(i.name, only->pk_name)) continue;
        const bool constraint = i.constraint || std::any_of(only->indexes.begin(), only->indexes.end(), [&](const Index& k) {
                                  return SameName(k.using_index, i.name) && SameName(k.name, i.name);
                                });
        found.push_back({Value::Null(), cat, sch, only->name, i.name,
                         constraint ? Value(i.name) : Value::Null(),
                         int64_t{i.unique ? ikUnique : ikNonUnique}});
      }
      // Primary key first, then unique, then the rest, each by name.
      std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a[6].AsInt64() != b[6].AsInt64()) return a[6].AsInt64() > b[6].AsInt64();
        return a[4].AsString() < b[4].AsString();
      });
      for (auto& r : found) {
        if (!object.empty() && !SameName(r[4].AsString(), object)) continue;
        rows.push_back(std::move(r));
      }
      break;
    }
    case mkIndexFields:
    case mkPrimaryKeyFields: {
      auto emit = [&](const std::string& name, const std::vector<std::pair<std::string, bool>>& cols) {
        if (!object.empty() && !SameName(name, object)) return;
        int64_t pos = 0;
        for (const auto& [col, desc] : cols) {
          ++pos;
          if (!wild(col)) continue;
          rows.push_back({Value::Null(), cat, sch, only->name, name, col, pos,
                          desc ? "D" : "A", Value::Null()});
        }
      };
      std::vector<std::pair<std::string, bool>> pk;
      for (const auto& col : only->pk_columns) pk.emplace_back(col, false);
      // A key over an index made before it: that index's name and columns.
      const std::string& pk_index = only->pk_using_index;
      for (const Index& i : only->indexes)
        if (!pk_index.empty() && SameName(i.name, pk_index) && i.using_index.empty()) pk = i.columns;
      if (!only->pk_name.empty() && (pk_index.empty() || req.kind == mkPrimaryKeyFields))
        emit(pk_index.empty() ? only->pk_name : pk_index, pk);
      if (req.kind == mkIndexFields)
        for (const Index& i : only->indexes)
          if (i.using_index.empty()) emit(i.name, i.columns);
      break;
    }
    case mkPrimaryKey:
      if (!only->pk_name.empty() && wild(only->pk_name))
        rows.push_back({Value::Null(), cat, sch, only->name, only->pk_name, only->pk_name,
                        int64_t{ikPrimaryKey}});
      break;
    case mkForeignKeys:
    case mkForeignKeyFields:
      for (const ForeignKey& fk : only->fks) {
        if (!object.empty() && !SameName(fk.name, object)) continue;
        if (req.kind == mkForeignKeys) {
          if (!wild(fk.name)) continue;
          rows.push_back({Value::Null(), cat, sch, only->name, fk.name, cat, sch, fk.ref_table,
                          int64_t{fk.delete_rule}, int64_t{fk.update_rule}});
          continue;
        }
        const Table* ref = ReferencedTable(fk);
        for (size_t i = 0; i < fk.columns.size(); ++i) {
          if (!wild(fk.columns[i])) continue;
          std::string ref_col = i < fk.ref_columns.size() ? fk.ref_columns[i]
                                : ref != nullptr && i < ref->pk_columns.size() ? ref->pk_columns[i]
                                                                               : std::string();
          rows.push_back({Value::Null(), cat, sch, only->name, fk.name, fk.columns[i],
                          TextOrNull(ref_col), static_cast<int64_t>(i + 1)});
        }
      }
      break;
    case mkProcs:
      for (const Routine& r : routines) {
        if (!wild(r.name) || !req.base_object.empty()) continue;
        rows.push_back({Value::Null(), cat, sch, Value::Null(), r.name,
                        oracle ? Value::Null() : Value(int64_t{1}),
                        int64_t{r.type == "FUNCTION" ? 1 : 0}, int64_t{osMy}, Value::Null(),
                        Value::Null()});
      }
      break;
    case mkProcArgs:
      // Read from the kept text: the first word of each item of the parenthesised list after the
      // name ("@P" on SQL Server, as the server reports it), the rest its type.
      for (const Routine& r : routines) {
        // Asked by name: compared as the server compares a routine's name, as for tables.
        if (!req.object.empty() && !SameName(r.name, req.object)) continue;
        const size_t open = r.text.find('(');
        if (open == std::string::npos) continue;
        std::vector<std::string> items;
        if (SplitParenthesisedList(r.text, open, items) == std::string::npos) continue;
        int64_t pos = 0;
        for (const std::string& item : items) {
          const std::string t(os::Trim(item));
          if (t.empty()) continue;
          const size_t blank = t.find_first_of(" \t\r\n");
          const std::string name = t.substr(0, blank);
          if (!wild(name)) continue;
          const std::string type = blank == std::string::npos ? std::string() : std::string(os::Trim(t.substr(blank)));
          rows.push_back({Value::Null(), cat, sch, Value::Null(), r.name, oracle ? Value::Null() : Value(int64_t{1}),
                          name, ++pos, int64_t{1}, Value::Null(), type, Value::Null(), Value::Null(), Value::Null(),
                          Value::Null()});
        }
      }
      break;
    case mkGenerators:
      if (!oracle) break;  // SQL Server reports no generators
      for (const auto& s : sequences) {
        if (!wild(s)) continue;
        rows.push_back({Value::Null(), Value::Null(), sch, s, int64_t{osMy}});
      }
      break;
    default:
      break;
  }
}

}  // namespace lorvik::dac
