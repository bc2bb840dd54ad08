// The Unicode script of SQL Server and Oracle databases.
#include "dbdef/unicode_script.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "core/db_kind.h"
#include "core/exception_log.h"
#include "core/text_utils.h"
#include "dbdef/catalog_answer.h"
#include "db/db_dialect.h"
#include "db/ddl_mssql.h"
#include "db/sql_dialect.h"
#include "db/table_create.h"
#include "dbdef/generated_columns.h"
#include "dbdef/meta_fields.h"
#include "dbdef/script_conversions.h"
#include "dbdef/update_script.h"
#include "platform/dac/connection.h"
#include "platform/dac/mem_table.h"
#include "platform/dac/query.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"

namespace lorvik {

namespace {

using meta_fields::Join;
using meta_fields::NumberOf;
using meta_fields::HasLine;
using meta_fields::TextOf;

[[nodiscard]] std::unique_ptr<dac::MemTable> Meta(dac::Connection& c, dac::TFDPhysMetaInfoKind kind, const std::string& schema,
                                    const std::string& table, const std::string& object = {}) {
  dac::MetaInfoRequest req;
  req.kind = kind;
  req.schema = schema;
  req.base_object = table;
  req.object = object;
  req.table_kinds = 1u << dac::tkTable;
  auto r = c.GetMetaInfo(req);
  r->First();
  return r;
}

struct ColumnRow {
  std::string name, type;
  int length;
  bool notNull;
};

[[nodiscard]] std::vector<ColumnRow> Columns(dac::Connection& c, const std::string& T, const std::string& schema) {
  std::vector<ColumnRow> cols;
  auto q = Meta(c, dac::mkTableFields, schema, T);
  for (; !q->Eof(); q->Next())
    cols.push_back({TextOf(*q, "COLUMN_NAME"), TextOf(*q, "COLUMN_TYPENAME"),
                    static_cast<int>(NumberOf(*q, "COLUMN_LENGTH")),
                    (static_cast<uint32_t>(NumberOf(*q, "COLUMN_ATTRIBUTES")) & dac::caAllowNull) == 0});
  return cols;
}

// A name as the server reads it: quoted where it is no plain name, a reserved word, or (Oracle)
// held in another case than its unquoted form.
[[nodiscard]] ScriptNamer NamerOf(const dac::Connection& c) {
  std::shared_ptr<const TFDPhysConnectionMetadata> meta = ConnectionMetadataOf(c);
  return [meta](const std::string& n) { return meta->QuoteBareNamePartIfNeeded(n, npObject); };
}

[[nodiscard]] std::vector<std::pair<std::string, int>> Indexes(dac::Connection& c, const std::string& T, const std::string& schema) {
  std::vector<std::pair<std::string, int>> idx;
  auto q = Meta(c, dac::mkIndexes, schema, T);
  for (; !q->Eof(); q->Next()) idx.emplace_back(TextOf(*q, "INDEX_NAME"), static_cast<int>(NumberOf(*q, "INDEX_TYPE")));
  return idx;
}

// The foreign key Name of table T (named Written in the statement) made again: its columns and
// those it references in their order, and its rules.
[[nodiscard]] std::string ForeignKeyStatement(dac::Connection& c, const std::string& T, const std::string& schema,
                                              const std::string& Name, const ScriptNamer& quote,
                                              const std::string& Written) {
  std::string referenced, rules;
  for (auto q = Meta(c, dac::mkForeignKeys, schema, T); !q->Eof(); q->Next()) {
    if (TextOf(*q, "FKEY_NAME") != Name) continue;
    referenced = TextOf(*q, "PKEY_TABLE_NAME");
    rules = ForeignKeyRuleClauses(static_cast<int>(NumberOf(*q, "DELETE_RULE")),
                                  static_cast<int>(NumberOf(*q, "UPDATE_RULE")));
  }
  std::vector<std::string> cols, refCols;
  for (auto f = Meta(c, dac::mkForeignKeyFields, schema, T, Name); !f->Eof(); f->Next()) {
    cols.push_back(quote(TextOf(*f, "COLUMN_NAME")));
    refCols.push_back(quote(TextOf(*f, "PKEY_COLUMN_NAME")));
  }
  return "ALTER TABLE " + Written + " WITH CHECK ADD CONSTRAINT " + quote(Name) + " FOREIGN KEY (" + Join(cols, ", ") +
         ") REFERENCES " + quote(referenced) + " (" + Join(refCols, ", ") + ")" + rules;
}

// NVARCHAR2 holds at most 4000 bytes, 2000 characters of the national character set AL16UTF16
// (ORA-00910 beyond).
constexpr int kOraWideTextMax = 2000;

// Statement lines as the Oracle Unicode script writes them: the terminator on the statement's line.
void AppendStatements(std::vector<std::string>& List, const std::vector<std::string>& Lines) {
  for (const std::string& line : Lines) {
    if (line == ";" && !List.empty()) List.back() += ";";
    else if (!line.empty()) List.push_back(line);
  }
}

// A VARCHAR2 longer than NVARCHAR2 holds moves its values into an NCLOB (MODIFY makes no LOB of a
// VARCHAR2, ORA-22858). DROP COLUMN takes the column's indexes with it; none is made again, as no
// index takes a LOB (ORA-02327). A column of a key, unique index or foreign key stays as it is,
// its key kept.
// Marks the indexes dropped; true when statements were written.
[[nodiscard]] bool MoveOraTextIntoNClob(std::vector<std::string>& List, const std::string& T, const ColumnRow& c,
                                        dac::Connection& Connection, const std::string& Schema,
                                        const std::vector<std::pair<std::string, int>>& indexes,
                                        const std::vector<std::vector<std::string>>& indexColumns, std::vector<bool>& dropped,
                                        ObjectsOverChangedColumns& checks) {
  const std::string where = T + "." + c.name;
  const TDBDialect& ora = DialectOf(TDBSystem::kOracle);
  const std::string text = std::string(ora.text_type) + "(" + std::to_string(c.length) + ")";
  const std::string wide(ora.wide_text_type);
  std::vector<size_t> over;
  for (size_t i = 0; i < indexes.size(); ++i)
    if (HasLine(indexColumns[i], c.name)) over.push_back(i);
  // A key or foreign key would go with the column and not come back on an NCLOB.
  std::string key;
  for (size_t i : over)
    if (indexes[i].second != dac::ikNonUnique) key = indexes[i].first;
  for (auto q = Meta(Connection, dac::mkForeignKeys, Schema, T); key.empty() && !q->Eof(); q->Next())
    for (auto f = Meta(Connection, dac::mkForeignKeyFields, Schema, T, TextOf(*q, "FKEY_NAME")); !f->Eof(); f->Next())
      if (TextOf(*f, "COLUMN_NAME") == c.name) key = TextOf(*q, "FKEY_NAME");
  if (!key.empty()) {
    List.push_back("-- " + where + " stays " + text + ": " + wide + " holds at most " +
                   std::to_string(kOraWideTextMax) + " characters, and the key " + key + " cannot be on an NCLOB");
    return false;
  }
  std::string def;
  {
    dac::Query q(&Connection);
    q.SetSQL(DialectOf(TDBSystem::kOracle).column_default_sql(T, c.name));
    q.Open();
    if (!q.Eof() && !q.Fields(0).IsNull()) def = std::string(os::Trim(q.Fields(0).AsString()));
  }
  List.push_back("-- " + where + ": " + wide + " holds at most " + std::to_string(kOraWideTextMax) + " characters, " +
                 text + " becomes NCLOB");
  if (!def.empty()) {
    const std::optional<std::string> fitted = DefaultForType(TDBSystem::kOracle, def, "NCLOB");
    if (!fitted) List.push_back("-- The default " + def + " of " + where + " does not fit NCLOB and is dropped");
    def = fitted.value_or("");
  }
  for (size_t i : over) {
    dropped[i] = true;
    List.push_back("-- The index " + indexes[i].first + " goes with " + where + " and is not made again: no index takes an NCLOB");
  }
  const ScriptNamer quote = NamerOf(Connection);
  // No column goes that a CHECK over more columns names (ORA-12991): the CHECKs over it go first
  // and come again after the table's columns, where they can over an NCLOB.
  std::vector<std::string> before;
  const ObjectsOverChangedColumns::Change change{c.name, c.name, text, "NCLOB"};
  checks.Changed(change);
  // The types of other columns are not read: a CHECK over one is made again unchecked.
  ChecksOnChangedColumn(Connection, TDBSystem::kOracle, T, quote(T), change, [](const std::string&) { return std::string(); },
                        checks, before);
  AppendStatements(List, before);
  for (const std::string& stmt : OraColumnMoveStatements(T, c.name, "NCLOB", "TO_NCLOB(" + quote(c.name) + ")", c.notNull, def, quote))
    List.push_back(stmt + ";");
  return true;
}

bool IsGenerated(const std::vector<GeneratedColumn>& Generated, const std::string& Name) {
  return std::any_of(Generated.begin(), Generated.end(), [&](const GeneratedColumn& g) { return g.name == Name; });
}

// The generated columns whose expressions name one of Changed.
std::vector<GeneratedColumn> GeneratedOver(const std::vector<GeneratedColumn>& Generated,
                                           const std::vector<std::string>& Changed, bool Oracle) {
  std::vector<GeneratedColumn> over;
  for (const GeneratedColumn& g : Generated)
    if (std::any_of(Changed.begin(), Changed.end(), [&](const std::string& c) { return ExpressionNamesColumn(g.expression, c, Oracle); }))
      over.push_back(g);
  return over;
}

}  // namespace

std::string UnicodeScriptFileName(int KindCode) {
  switch (KindCode) {
    case kDBUsageText: return "Text_UpdateToUnicode.sql";
    case kDBUsageConfig: return "Config_UpdateToUnicode.sql";
    case kDBUsageData: return "Values_UpdateToUnicode.sql";
    case kDBUsageMonitoring: return "Moni_UpdateToUnicode.sql";
    case kDBUsageCache: return "Cache_UpdateToUnicode.sql";
    default: return "UpdateToUnicode.sql";
  }
}

void WriteMSSQLUnicodeTable(std::vector<std::string>& List, std::vector<std::string>& ForeignKeys, const std::string& T,
                            dac::Connection& Connection, const std::string& Schema) {
  const std::vector<ColumnRow> cols = Columns(Connection, T, Schema);
  const auto indexes = Indexes(Connection, T, Schema);
  std::vector<std::string> fkDrops, drops, alters, creates;
  const ScriptNamer quote = NamerOf(Connection);
  // SQL Server alters no column under a foreign key and drops no key one references: such a
  // foreign key goes first and comes back after every table's columns changed.
  // schema: another schema's table, named by it; its foreign key is read there.
  auto dropForeignKey = [&](const std::string& table, const std::string& name, const std::string& schema = {}) {
    const std::string written = schema.empty() ? quote(table) : quote(schema) + "." + quote(table);
    const std::string drop = "ALTER TABLE " + written + " DROP CONSTRAINT " + quote(name);
    if (HasLine(List, drop) || HasLine(fkDrops, drop)) return;
    fkDrops.insert(fkDrops.end(), {drop, "GO"});
    ForeignKeys.insert(ForeignKeys.end(),
                       {ForeignKeyStatement(Connection, table, schema.empty() ? Schema : schema, name, quote, written), "GO"});
  };
  std::vector<std::pair<std::string, std::vector<std::string>>> foreignKeys;  // T's own: name, columns
  for (auto q = Meta(Connection, dac::mkForeignKeys, Schema, T); !q->Eof(); q->Next())
    foreignKeys.push_back({TextOf(*q, "FKEY_NAME"), {}});
  for (auto& [name, fkCols] : foreignKeys)
    for (auto f = Meta(Connection, dac::mkForeignKeyFields, Schema, T, name); !f->Eof(); f->Next())
      fkCols.push_back(TextOf(*f, "COLUMN_NAME"));
  // A column's type as the catalog gives it, for the conditions over it.
  auto typeOf = [](const ColumnRow& c) {
    return c.type + (c.type.find("char") != std::string::npos || c.type.find("binary") != std::string::npos
                         ? "(" + (c.length <= 0 ? std::string("max") : std::to_string(c.length)) + ")"
                         : std::string());
  };
  // The type a column keeps that the script does not change.
  auto kept = [&](const std::string& n) {
    const auto at = std::find_if(cols.begin(), cols.end(), [&](const ColumnRow& c) { return Connection.SameCatalogName(c.name, n); });
    return at == cols.end() ? std::string() : typeOf(*at);
  };
  // No column changes its type under a default or a CHECK (5074): they go before and come after,
  // a CHECK over more columns once.
  ObjectsOverChangedColumns checks;
  std::string bracketed;
  BracketIdentifier(T, true, bracketed);
  auto underIt = [&](const ColumnRow& c, const std::string& type) {
    MSSQLChangedTypeDefaults(Connection, T, c.name, c.name, type, drops, creates);
    const ObjectsOverChangedColumns::Change change{c.name, c.name, typeOf(c), type};
    checks.Changed(change);
    ChecksOnChangedColumn(Connection, TDBSystem::kMSSQL, T, bracketed, change, kept, checks, drops);
  };
  // A NOT NULL column stays NOT NULL: ALTER COLUMN without it would allow nulls.
  std::vector<std::string> changed;
  auto alter = [&](const ColumnRow& c, const std::string& type, bool notNull) {
    changed.push_back(c.name);
    underIt(c, type);
    alters.push_back("ALTER TABLE " + quote(T) + " ALTER COLUMN " + quote(c.name) + " " + type + (notNull ? " NOT NULL" : ""));
    alters.push_back("GO");
  };
  // The large types are those creation gives this server (NTEXT and IMAGE before version 9).
  const std::string wideMemo = os::AsciiLower(MSSQLVersionTypeText(dac::dtWideMemo, Connection.ServerVersion()));
  const std::string blob = os::AsciiLower(MSSQLVersionTypeText(dac::dtBlob, Connection.ServerVersion()));
  const bool oldServer = IsMSSQLLegacyLargeType(blob);  // version 8, without the (MAX) types
  std::vector<std::pair<std::string, std::string>> movedTo;  // a column moved into NTEXT or IMAGE, its type
  auto convert = [&](const ColumnRow& c, const std::string& type) {
    if (c.type == type) return;
    if (!IsMSSQLLegacyLargeType(type)) {
      alter(c, type, c.notNull);
      return;
    }
    // ALTER COLUMN cannot turn a text column into ntext: the values move to a new column.
    changed.push_back(c.name);
    underIt(c, type);
    movedTo.emplace_back(c.name, os::AsciiUpper(type));
    for (const std::string& stmt : MSSQLColumnMoveStatements(T, c.name, type, c.notNull, quote))
      alters.insert(alters.end(), {stmt, "GO"});
  };
  // A computed column takes its type from its expression: it is no column to alter.
  const std::vector<GeneratedColumn> generated = GeneratedColumns(Connection, false, T, Connection.ServerVersion());
  for (const ColumnRow& c : cols) {
    if (IsGenerated(generated, c.name)) continue;
    if (c.type == "text" || c.type == "ntext") {
      convert(c, wideMemo);
    } else if (c.type == "image") {
      convert(c, blob);
    } else if (c.type == "varchar" && (c.length <= 0 || c.length > 8000)) {
      // VARCHAR(MAX), which the catalog gives as a length of -1 (or 0): no length of 0 is a type.
      convert(c, "nvarchar(max)");
    } else if (c.type == "varchar" && c.length > 4000) {
      // NVARCHAR holds at most 4000 characters (error 131 beyond): a longer VARCHAR becomes the
      // large type, which no index key takes (1919); under an index or foreign key it stays.
      std::string holder;
      for (const auto& [I, B] : indexes)
        for (auto f = Meta(Connection, dac::mkIndexFields, Schema, T, I); !f->Eof(); f->Next())
          if (TextOf(*f, "COLUMN_NAME") == c.name) holder = I;
      for (const auto& [name, fkCols] : foreignKeys)
        if (HasLine(fkCols, c.name)) holder = name;
      if (holder.empty()) convert(c, wideMemo);
      else
        alters.push_back("-- " + T + "." + c.name + " stays varchar(" + std::to_string(c.length) +
                         "): nvarchar holds at most 4000 characters, and " + holder + " cannot be on " + wideMemo);
    } else if (c.type == "varchar" && c.length <= 4000) {
      // Only a primary key's columns are NOT NULL by rule; a unique index takes NULL (one row's).
      bool primaryKey = false;
      for (const auto& [I, B] : indexes) {
        std::string colText;
        bool holds = false;
        auto f = Meta(Connection, dac::mkIndexFields, Schema, T, I);
        for (; !f->Eof(); f->Next()) {
          const std::string name = TextOf(*f, "COLUMN_NAME");
          holds = holds || name == c.name;
          colText += (colText.empty() ? "" : ", ") + quote(name);
          if (B != dac::ikPrimaryKey) colText += TextOf(*f, "SORT_ORDER") == "D" ? " DESC" : " ASC";
        }
        if (!holds) continue;
        dac::Query constraints(&Connection);
        // Ours only: the view lists every table and schema of the database.
        constraints.SetSQL(DialectOf(TDBSystem::kMSSQL).table_constraint_sql(I, T, Connection.ServerVersion()));
        constraints.Open();
        const bool constraint = !constraints.Eof();
        const std::string drop = constraint ? "ALTER TABLE " + quote(T) + " DROP CONSTRAINT " + quote(I)
                                 : B == dac::ikPrimaryKey ? "ALTER TABLE " + quote(T) + " DROP " + quote(I)
                                 // A mend: SQL Server 2000 knows only the form table.index.
                                 : oldServer ? "DROP INDEX " + quote(T) + "." + quote(I)
                                             : "DROP INDEX " + quote(I) + " ON " + quote(T);
        if (B == dac::ikPrimaryKey) primaryKey = true;
        if (HasLine(drops, drop)) continue;
        if (B == dac::ikUnique || B == dac::ikPrimaryKey)
          for (const ReferencingForeignKey& r : ReferencingForeignKeys(Connection, TDBSystem::kMSSQL, I, T))
            dropForeignKey(r.table, r.name, r.schema);
        drops.insert(drops.end(), {drop, "GO"});
        if (B == dac::ikNonUnique)
          creates.push_back("CREATE INDEX " + quote(I) + " ON " + quote(T) + "(" + colText + ")");
        else if (B == dac::ikPrimaryKey)
          // Without a word the key is clustered where the table has no clustered index: as it was.
          creates.push_back("ALTER TABLE " + quote(T) + " WITH CHECK ADD CONSTRAINT " + quote(I) + " PRIMARY KEY (" + colText + ")");
        else if (constraint)
          // A UNIQUE constraint comes back as the constraint it was, which foreign keys may reference.
          creates.push_back("ALTER TABLE " + quote(T) + " WITH CHECK ADD CONSTRAINT " + quote(I) + " UNIQUE (" + colText + ")");
        else
          creates.push_back("CREATE UNIQUE INDEX " + quote(I) + " ON " + quote(T) + "(" + colText + ")");
        creates.push_back("GO");
      }
      for (const auto& [name, fkCols] : foreignKeys)
        if (HasLine(fkCols, c.name)) dropForeignKey(T, name);
      alter(c, "nvarchar(" + std::to_string(c.length) + ")", primaryKey || c.notNull);
    }
  }
  checks.MadeAgain(creates);
  // One over a changed column goes before it and comes again after it (5074).
  for (const GeneratedColumn& g : GeneratedOver(generated, changed, false)) {
    drops.insert(drops.end(), {"ALTER TABLE " + quote(T) + " DROP COLUMN " + quote(g.name), "GO"});
    // NTEXT and IMAGE enter no operator and few functions (402, 8116).
    const auto large = std::find_if(movedTo.begin(), movedTo.end(), [&](const auto& m) {
      return ExpressionNamesColumn(g.expression, m.first, false) && ComputesOverLargeType(g.expression, m.first, false, m.second);
    });
    if (large != movedTo.end()) {
      creates.push_back("-- " + T + "." + g.name + " is not made again: its expression " + g.expression + " over " +
                        large->first + " cannot be computed once " + large->first + " is " + large->second);
      continue;
    }
    creates.insert(creates.end(), {"ALTER TABLE " + quote(T) + " ADD " + quote(g.name) + " AS " + g.expression, "GO"});
  }
  List.insert(List.end(), fkDrops.begin(), fkDrops.end());
  List.insert(List.end(), drops.begin(), drops.end());
  List.insert(List.end(), alters.begin(), alters.end());
  List.insert(List.end(), creates.begin(), creates.end());
}

void WriteOraUnicodeTable(std::vector<std::string>& List, const std::string& T, dac::Connection& Connection,
                          const std::string& Schema) {
  const auto indexes = Indexes(Connection, T, Schema);
  std::vector<std::vector<std::string>> indexColumns;
  for (const auto& idx : indexes) {
    indexColumns.emplace_back();
    for (auto f = Meta(Connection, dac::mkIndexFields, Schema, T, idx.first); !f->Eof(); f->Next())
      indexColumns.back().push_back(TextOf(*f, "COLUMN_NAME"));
  }
  std::vector<bool> dropped(indexes.size(), false);  // gone with a column moved into an NCLOB
  bool any = false;
  // A virtual column takes its type from its expression; one over a changed column goes before
  // it and comes again after the table's changes (ORA-54031).
  const std::vector<GeneratedColumn> generated = GeneratedColumns(Connection, true, T, Connection.ServerVersion());
  std::vector<std::string> changed, intoNClob;
  const size_t first = List.size();
  const TDBDialect& ora = DialectOf(TDBSystem::kOracle);
  const ScriptNamer quote = NamerOf(Connection);
  ObjectsOverChangedColumns checks;
  for (const ColumnRow& c : Columns(Connection, T, Schema)) {
    if (IsGenerated(generated, c.name)) continue;
    if (c.type == ora.text_type || c.type == "LONG" || c.type == "LONG RAW") changed.push_back(c.name);
    std::string type;
    const bool text = c.type == ora.text_type;
    if (text && c.length > 0 && c.length <= kOraWideTextMax)
      type = std::string(ora.wide_text_type) + "(" + std::to_string(c.length) + ")";
    else if (c.type == "LONG") type = "NCLOB";
    else if (c.type == "LONG RAW") type = "BLOB";
    if (text && c.length > kOraWideTextMax) {
      const bool moved = MoveOraTextIntoNClob(List, T, c, Connection, Schema, indexes, indexColumns, dropped, checks);
      if (moved) intoNClob.push_back(c.name);
      any = moved || any;
      continue;
    }
    if (type.empty()) continue;
    List.push_back("ALTER TABLE " + quote(T) + " MODIFY " + quote(c.name) + " " + type + ";");
    any = true;
  }
  std::vector<std::string> again;
  checks.MadeAgain(again);
  AppendStatements(List, again);
  std::vector<std::string> before;
  for (const GeneratedColumn& g : GeneratedOver(generated, changed, true)) {
    before.push_back("ALTER TABLE " + quote(T) + " DROP COLUMN " + quote(g.name) + ";");
    // A virtual column gives no LOB (ORA-54004).
    const auto lob = std::find_if(intoNClob.begin(), intoNClob.end(), [&](const std::string& c) {
      return ExpressionNamesColumn(g.expression, c, true) && ComputesOverLargeType(g.expression, c, true);
    });
    if (lob != intoNClob.end()) {
      List.push_back("-- " + T + "." + g.name + " is not made again: its expression " + g.expression + " over " + *lob +
                     " cannot be computed once " + *lob + " is NCLOB");
      continue;
    }
    List.push_back("ALTER TABLE " + quote(T) + " ADD " + quote(g.name) + " AS (" + g.expression + ");");
  }
  List.insert(List.begin() + static_cast<std::ptrdiff_t>(first), before.begin(), before.end());
  if (any)
    for (size_t i = 0; i < indexes.size(); ++i)
      if (!dropped[i]) List.push_back("ALTER INDEX " + quote(indexes[i].first) + " REBUILD;");
}

int WriteUnicodeScript(int KindCode, const std::function<std::string(const std::string&)>& ChooseFile,
                       const std::string& ConnString, TDBSystem DBSystem, const std::string& Schema, std::string& FileName,
                       std::string* Error) {
  dac::Connection conn(ConnString);
  conn.Open();  // a failure to connect passes to the caller
  if (FileName.empty() && ChooseFile) FileName = ChooseFile(UnicodeScriptFileName(KindCode));
  if (FileName.empty()) return 0;
  try {
    std::vector<std::string> list;
    std::vector<std::string> tables;
    {
      auto q = Meta(conn, dac::mkTables, Schema, {});
      for (; !q->Eof(); q->Next()) tables.push_back(TextOf(*q, "TABLE_NAME"));
    }
    // Another kind's or a foreign list is no database of this kind.
    if (const DBKindInfo* kind = DBKindOfCode(KindCode))
      if (const std::string problem = CatalogAnswerProblem(tables, kind->name, BuiltinKindTables(conn));
          !problem.empty())
        throw std::runtime_error(problem);
    std::vector<std::string> foreignKeys;
    // Each family turns texts into national texts by its own types and conversions.
    const TTypeFamily family = DialectOf(DBSystem).type_family;
    for (const auto& T : tables) {
      if (family == TTypeFamily::kTransactSql) WriteMSSQLUnicodeTable(list, foreignKeys, T, conn, Schema);
      else if (family == TTypeFamily::kOracle) WriteOraUnicodeTable(list, T, conn, Schema);
    }
    list.insert(list.end(), foreignKeys.begin(), foreignKeys.end());
    SaveScriptLines(list, FileName);
    return list.empty() ? 1 : 0;
  } catch (const std::exception& e) {
    NotifyHandledException();
    if (Error) *Error = e.what();
    return -1;
  }
}

}  // namespace lorvik
