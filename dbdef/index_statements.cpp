// The key, index and foreign key statements of the update script, and the drops, NOT NULL
// changes and re-creations that keep the destination consistent around a column change.
#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "core/dialog_box.h"
#include "core/exception_log.h"
#include "core/text_utils.h"
#include "db/db_connection.h"
#include "db/db_dialect.h"
#include "db/sql_dialect.h"
#include "db/table_names.h"
#include "dbdef/db_copy.h"
#include "dbdef/meta_fields.h"
#include "dbdef/script_conversions.h"
#include "dbdef/update_script.h"
#include "platform/dac/connection.h"
#include "platform/dac/mem_table.h"
#include "platform/dac/query.h"
#include "platform/os/ascii.h"
#include "platform/os/guid.h"
#include "platform/os/text_case.h"
#include "platform/dac/sql_text.h"
#include "text/db_text.h"
#include "text/text_module.h"

namespace lorvik {

namespace {

using meta_fields::Join;
using meta_fields::NumberOf;
using meta_fields::HasLine;
using meta_fields::IsNumeric;
using meta_fields::TextOf;

[[nodiscard]] std::vector<std::string> Upper(std::vector<std::string> v) {
  // A name written quoted is a column held so (Oracle's "a_col" beside A_COL): kept as it is.
  for (auto& s : v)
    if (s.empty() || s.front() != '"') s = os::AsciiUpper(s);
  return v;
}


// Why a key, index or foreign key cannot be written: the server listed none of its columns (or
// none of the referenced ones). Empty when the statement can be written; "()" runs nowhere.
[[nodiscard]] std::string EmptyColumnListReason(const std::string& T, const std::string& I,
                                                const std::vector<std::string>& cols, bool FK,
                                                const std::string& FKTab, const std::string& FKFld) {
  const std::string what = (FK ? "foreign key " : "index or key ") + I + " of table " + T;
  if (cols.empty()) return "The database lists no columns for the " + what;
  if (FK && FKFld.empty()) return "The database lists no referenced columns (of " + FKTab + ") for the " + what;
  return {};
}

// An index or key of a table as the meta-information lists it.
struct IndexRow {
  std::string name;
  int type = 0;         // 0 plain, 1 unique, 2 primary key
  std::string pkTable;  // foreign keys: the referenced table
  std::string rules;    // foreign keys: their ON DELETE and ON UPDATE clauses
  int deleteRule = 0, updateRule = 0;  // foreign keys: their rules (dac::ForeignKeyRule)
};

}  // namespace

namespace {

// Index (or foreign key) rows of a table, read whole before any further request (the
// definition hands out one shared data set per kind).
[[nodiscard]] std::vector<IndexRow> ReadIndexRows(TDB_Copy& c, dac::Connection* conn, const std::string& T, const std::string& schema,
                                    bool fk, const std::string& filter, bool source) {
  std::vector<IndexRow> rows;
  TMetaResult q = c.GetMetaInfoQuery(conn, fk ? dac::mkForeignKeys : dac::mkIndexes, T, schema, filter, {}, source,
                                     false);
  if (!q) return rows;
  for (q.ds->First(); !q.ds->Eof(); q.ds->Next()) {
    IndexRow r;
    r.name = TextOf(*q.ds, fk ? "FKEY_NAME" : "INDEX_NAME");
    r.type = fk ? 0 : static_cast<int>(NumberOf(*q.ds, "INDEX_TYPE"));
    r.pkTable = fk ? TextOf(*q.ds, "PKEY_TABLE_NAME") : std::string();
    if (fk) {
      r.deleteRule = static_cast<int>(NumberOf(*q.ds, "DELETE_RULE"));
      r.updateRule = static_cast<int>(NumberOf(*q.ds, "UPDATE_RULE"));
      r.rules = ForeignKeyRuleClauses(r.deleteRule, r.updateRule);
    }
    if (std::none_of(rows.begin(), rows.end(), [&](const IndexRow& x) { return x.name == r.name; })) rows.push_back(r);
  }
  return rows;
}

// Columns (upper case) of an index or foreign key; for a foreign key also the referenced columns.
[[nodiscard]] std::vector<std::string> ReadIndexColumns(TDB_Copy& c, dac::Connection* conn, const std::string& T,
                                          const std::string& schema, bool fk, const std::string& name, bool source,
                                          std::vector<std::string>* referenced = nullptr, bool asHeld = false) {
  std::vector<std::string> cols;
  const std::string filter = std::string(fk ? "FKEY_NAME" : "INDEX_NAME") + " = " + dac::SqlStringLiteral(name);
  // A foreign key no bare name reaches (Oracle's "fk_t_a": asked bare, FK_T_A, another table's) is
  // read with the table's others and found by the filter, exactly.
  const bool unreached = fk && conn && !(source && c.XML) && !DialectOf(conn->System()).BareNameReaches(name);
  const std::string object = unreached ? std::string() : name;
  TMetaResult q =
      c.GetMetaInfoQuery(conn, fk ? dac::mkForeignKeyFields : dac::mkIndexFields, T, schema, filter, object, source, false);
  if (!q) return cols;
  for (q.ds->First(); !q.ds->Eof(); q.ds->Next()) {
    cols.push_back(asHeld ? TextOf(*q.ds, "COLUMN_NAME") : os::AsciiUpper(TextOf(*q.ds, "COLUMN_NAME")));
    if (referenced) referenced->push_back(TextOf(*q.ds, "PKEY_COLUMN_NAME"));
  }
  return cols;
}

// Oracle: a quoted column in another case beside the bare one of its name is another column; a
// quoted one alone is the definition's, renamed back.
[[nodiscard]] bool QuotedBesideBare(TDB_Copy& c, dac::Connection* conn, const std::string& T, const std::string& schema,
                                    const std::string& held) {
  const TDBDialect& d = DialectOf(c.Dest_DB_Type);
  if (d.BareNameReaches(held)) return false;
  const std::string bare = d.held_name(held);
  TMetaResult f = c.GetMetaInfoQuery(conn, dac::mkTableFields, T, schema, {}, {}, false, false);
  if (f)
    for (f.ds->First(); !f.ds->Eof(); f.ds->Next())
      if (TextOf(*f.ds, "COLUMN_NAME") == bare) return true;
  return false;
}

}  // namespace

// Oracle: over the column itself, not only over a quoted one of its name beside it (another column).
bool TDB_Copy::OverColumnItself(const std::string& T, const std::string& Index, const std::string& C, bool FK) {
  if (!DialectOf(Dest_DB_Type).folds_bare_names_upper) return true;
  const std::vector<std::string> held =
      ReadIndexColumns(*this, DestConnection, T, DestSchema, FK, Index, false, nullptr, true);
  return std::any_of(held.begin(), held.end(), [&](const std::string& h) {
    return NameKey(h) == NameKey(C) && !QuotedBesideBare(*this, DestConnection, T, DestSchema, h);
  });
}

void TDB_Copy::QuoteColumnsBesideBare(const std::string& T, const std::string& Index, bool FK,
                                      std::vector<std::string>& Cols) {
  if (!DialectOf(Dest_DB_Type).folds_bare_names_upper) return;
  const std::vector<std::string> held = ReadIndexColumns(*this, DestConnection, T, DestSchema, FK, Index, false, nullptr, true);
  for (size_t k = 0; k < Cols.size() && k < held.size(); ++k)
    if (QuotedBesideBare(*this, DestConnection, T, DestSchema, held[k])) Cols[k] = DialectOf(Dest_DB_Type).HeldNameWritten(held[k]);
}

namespace {

// The same columns, in whatever order (as a key serves a foreign key).
[[nodiscard]] bool SameColumnSet(std::vector<std::string> A, std::vector<std::string> B) {
  A = Upper(A);
  B = Upper(B);
  std::sort(A.begin(), A.end());
  std::sort(B.begin(), B.end());
  return A == B;
}

}  // namespace

int TDB_Copy::CreateIndexes(const std::string& T, std::vector<std::string>& Script, bool FK, bool NewTab,
                            const std::string& Filter) {
  try {
    const std::vector<IndexRow> rows = ReadIndexRows(*this, SourceConnection, T, SourceSchema, FK, Filter, true);
    // Oracle takes one index per column list (ORA-01408): a second plain index over the columns
    // of another is named in a comment, as creation leaves it out.
    std::map<std::string, std::string> madeOver;
    for (const IndexRow& r : rows) {
      bool uniq = false, prim = false;
      if (!FK) {
        uniq = r.type == dac::ikUnique || r.type == dac::ikPrimaryKey;
        prim = r.type == dac::ikPrimaryKey;
        if (!prim) prim = IsPrimaryKeyIndex(r.name, T, true);
      }
      // A table the script makes.
      auto made_here = [&](const std::string& t) {
        return written_script_ != nullptr && HasLine(*written_script_, "CREATE TABLE " + ScriptName(t));
      };
      std::vector<std::string> referenced;
      const std::vector<std::string> cols = ColumnsAsMade(
          T, ReadIndexColumns(*this, SourceConnection, T, SourceSchema, FK, r.name, true, FK ? &referenced : nullptr));
      if (FK) referenced = ColumnsAsMade(r.pkTable, referenced);
      if (!FK && DialectOf(Dest_DB_Type).one_index_per_columns && !cols.empty()) {
        const auto [at, added] = madeOver.emplace(Join(Upper(cols), ","), r.name);
        if (!added && !uniq && !prim) {
          const std::string note = "-- Index " + r.name + " on " + T + " is not made: Oracle keeps one index over " +
                                   at->first + ", " + at->second;
          if (!HasLine(Script, note)) Script.push_back(note);
          continue;
        }
      }
      // The source's rules, as far as the destination's server has words for them.
      std::string left;
      const std::string rules = FK ? ForeignKeyRuleClausesFor(Dest_DB_Type, DestServerVersion(), r.deleteRule,
                                                              r.updateRule, &left)
                                   : std::string();
      const size_t mark = Script.size();
      // A table the script makes gets its foreign keys and those to it on SQL Server 2000 as
      // well: they went with the table, and no other statement brings them back.
      const bool was = force_index_statements_;
      if (FK && (made_here(T) || made_here(r.pkTable))) force_index_statements_ = true;
      // A new table's unique index on SQL Server 2000: the comparison after the script names it
      // missing, as on a table held, and duplicates would pass until the next script.
      if (!FK && uniq && NewTab && GetMajorVersionNo(Dest_DB_Version) >= 8) force_index_statements_ = true;
      const int made = CreateIndex(T, r.name, cols, uniq, prim, nullptr, Script, FK, r.pkTable, Join(referenced, ","),
                                   NewTab, Script, Script, false, false, rules);
      force_index_statements_ = was;
      if (made < 0) return -1;
      if (!left.empty() && Script.size() > mark)
        Script.insert(Script.begin() + static_cast<std::ptrdiff_t>(mark),
                      "-- Foreign key " + r.name + " on " + T + " is made without" + left + ", which " +
                          std::string(DialectOf(Dest_DB_Type).display_name) +
                          (DialectOf(Dest_DB_Type).index_ddl == TIndexDdl::kOracle ? "" : " 2000") +
                          " does not take");
    }
    return 0;
  } catch (const std::exception& e) {
    LastErrorText = e.what();
    return CodeForException(-1);
  }
}

int TDB_Copy::CreateUniqueIndex(const std::string& T, const std::string& I, std::vector<std::string>& Script,
                                bool NewTab) {
  try {
    const std::vector<IndexRow> rows =
        ReadIndexRows(*this, SourceConnection, T, SourceSchema, false, "INDEX_NAME = " + dac::SqlStringLiteral(I), true);
    bool uniq = true, prim = false;
    if (!rows.empty()) {
      uniq = rows[0].type == dac::ikUnique || rows[0].type == dac::ikPrimaryKey;
      prim = rows[0].type == dac::ikPrimaryKey;
    }
    const std::vector<std::string> cols =
        ColumnsAsMade(T, ReadIndexColumns(*this, SourceConnection, T, SourceSchema, false, I, true));
    // A name the definition gives to no index (the server's key under a foreign key's name) has
    // nothing to make here: the definition's own object is made under it.
    if (rows.empty() && cols.empty()) return 0;
    if (!prim) prim = IsPrimaryKeyIndex(I, T, true);
    return CreateIndex(T, I, cols, uniq, prim, nullptr, Script, false, {}, {}, NewTab, Script, Script, true, false);
  } catch (const std::exception& e) {
    LastErrorText = e.what();
    return CodeForException(-1);
  }
}

int TDB_Copy::CreateIndex(const std::string& T, const std::string& IndexName, const std::vector<std::string>& IndexCols,
                          bool Uniqueness, bool Primary, std::vector<std::string>* DropScript,
                          std::vector<std::string>& CreateScript, bool FK, const std::string& FKTab,
                          const std::string& FKFld, bool NewTab, std::vector<std::string>& DCheckScript,
                          std::vector<std::string>& CCheckScript, bool CreateUnique, bool insert0,
                          const std::string& FKRules) {
  if (index_depth_ > 8) return 0;  // a key that refers back to itself ends here
  ++index_depth_;
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{index_depth_};
  // Only what would be written needs its columns (no foreign keys on Access, nothing on SQL Server
  // 2000); what would not be written is passed over as before.
  const TDBDialect& d = DialectOf(Dest_DB_Type);
  const bool writes = d.index_ddl != TIndexDdl::kNone && WritesIndexStatements() && (!FK || d.takes_constraints);
  if (std::string reason = EmptyColumnListReason(T, IndexName, IndexCols, FK, FKTab, FKFld); !reason.empty()) {
    if (!writes) return 0;
    LastErrorText = std::move(reason);
    return -1;
  }
  try {
    std::string name = IndexName;
    if (!d.own_primary_key_name && os::AsciiUpper(IndexName) == "PRIMARYKEY")
      // The limit every version of the server takes, as for the other names the copy makes.
      name = ServerObjectName(Dest_DB_Type, 0, Primary ? "PK_" : Uniqueness ? "U_" : "K_", T);
    const std::vector<std::string> cols = Upper(IndexCols);
    std::vector<std::string> tmpDrops, tmpCreates;
    std::vector<std::string>& dropList = DropScript ? *DropScript : tmpDrops;
    std::vector<std::string>& createList = DropScript ? CreateScript : tmpCreates;
    if (!FK && Primary && !NewTab) {
      if (const std::string why = KeyNullsLeft(T, cols); !why.empty()) {
        CreateScript.push_back("-- Key " + name + " on " + T + " is not made: " + why);
        NoteKeyLeft(T, cols);
        return 0;
      }
    }
    if (!FK) {
      const size_t mark = CreateScript.size();
      std::vector<std::string> changed;
      if (Primary)
        for (const auto& c : cols) {
          const bool autoInc = HasLine(AutoIncList, NameKey(T, c));
          if ((!autoInc || Uniqueness) && MakeKeyColumnNotNull(T, c, dropList, CreateScript, CCheckScript))
            changed.push_back(c);
        }
      for (const auto& c : changed)
        if (CheckCreateIndexes(T, &dropList, createList, c, false, DCheckScript, CCheckScript) < 0) return -1;
      if (!DropScript) {
        CreateScript.insert(CreateScript.begin() + static_cast<std::ptrdiff_t>(std::min(mark, CreateScript.size())),
                            tmpDrops.begin(), tmpDrops.end());
        CreateScript.insert(CreateScript.end(), tmpCreates.begin(), tmpCreates.end());
        tmpDrops.clear();
      }
    }
    const std::string colText = Join(cols, ",");
    // Another table's object under the name is no part of this table's drift: it stays, and this one
    // is left unmade.
    if (writes)
      if (const std::string holder = NameHeldElsewhere(T, name, FK, Primary, Uniqueness); !holder.empty()) {
        CreateScript.push_back(std::string("-- ") + (FK ? "Foreign key " : Primary ? "Key " : "Index ") + name + " on " +
                               T + " is not made: " + holder + " holds the name");
        if (!FK && (Primary || Uniqueness)) NoteKeyLeft(T, cols);
        return 0;
      }
    if (bool unmade = false; DropSameColumnIndexes(T, name, colText, FK, CreateUnique, cols, CreateScript, dropList,
                                                   DCheckScript, unmade)) {
      if (unmade && !FK && (Primary || Uniqueness)) NoteKeyLeft(T, cols);
      return 0;
    }
    if (!writes) return 0;  // no key is made: its rows are no question
    // A key over rows that hold one value twice would stop the script: it is left unmade.
    if (!FK && !NewTab && (Primary || Uniqueness) && CheckDuplicate(T, cols, CreateScript)) {
      CreateScript.push_back(std::string("-- ") + (Primary ? "Key " : "Index ") + name + " on " + T +
                             " is not made: rows hold one value of (" + colText + ") more than once");
      NoteKeyLeft(T, cols);
      return 0;
    }
    if (!FK && !Primary && Uniqueness && OracleKeepsAsPrimaryKey(T, name, cols)) {
      CreateScript.push_back("-- Index " + name + " on " + T + " is not made: " +
                             std::string(DialectOf(Dest_DB_Type).display_name) +
                             " takes no unique key over the primary key's columns (" + colText + ")");
      return 0;
    }
    // Kept where the name is the schema's: Oracle's every one, SQL Server's constraints.
    if (d.name_holders_sql &&
        (FK || Primary || !d.name_holders_sql(name, true, DestHeldName(T), DestServerVersion()).empty() ||
         (Uniqueness && IsTableConstraint(name, T))))
      names_made_.emplace(MadeNameKey(T, name), T);
    switch (d.index_ddl) {
      case TIndexDdl::kOracle:
        return CreateOraIndex(T, name, cols, Primary, Uniqueness, CreateScript, FK, FKTab, FKFld, insert0, FKRules);
      case TIndexDdl::kTransactSql:
        return CreateMSSQLIndex(T, name, cols, Primary, Uniqueness, CreateScript, FK, FKTab, FKFld, false, insert0,
                                FKRules);
      case TIndexDdl::kJet:
        return CreateMSSQLIndex(T, name, cols, Primary, Uniqueness, CreateScript, FK, FKTab, FKFld, true, insert0);
      case TIndexDdl::kNone: break;
    }
    return 0;
  } catch (const std::exception& e) {
    LastErrorText = e.what();
    return CodeForException(-1);
  }
}

namespace {

void PlaceStatement(std::vector<std::string>& Script, const std::string& stmt, bool go, bool insert0) {
  // A statement reached from two places is written once.
  if (HasLine(Script, stmt)) return;
  std::vector<std::string> lines{stmt};
  if (go) lines.push_back("GO");
  lines.push_back("");
  Script.insert(insert0 ? Script.begin() : Script.end(), lines.begin(), lines.end());
}

}  // namespace

std::string TDB_Copy::NoIndexComment(const std::string& T, const std::string& I, const std::vector<std::string>& Columns,
                                     bool FK, bool Primary) const {
  for (const std::string& c : Columns) {
    const auto it = no_index_columns_.find(NameKey(T, c));
    if (it == no_index_columns_.end()) continue;
    return std::string("-- ") + (FK ? "Foreign key " : Primary ? "Key " : "Index ") + I + " on " + T + "." +
           os::SimpleUpperCase(c) + " is not made again: " + std::string(DialectOf(Dest_DB_Type).display_name) +
           " keeps no index or key on a column of type " + it->second;
  }
  return {};
}

namespace {

// A key's placement: Oracle takes TABLESPACE only inside USING INDEX (ORA-01735 else).
[[nodiscard]] std::string UsingIndex(const std::string& tablespace) {
  return tablespace.empty() ? std::string() : " USING INDEX" + tablespace;
}

// The columns of a foreign key's REFERENCES list ("A,B" or "A, B").
[[nodiscard]] std::vector<std::string> ReferencedColumns(const std::string& list) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= list.size()) {
    const size_t comma = list.find(',', at);
    const std::string part(os::Trim(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
    if (!part.empty()) out.push_back(part);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return out;
}

}  // namespace

std::string TDB_Copy::KeyLeftEntry(const std::string& T, const std::vector<std::string>& Columns) const {
  std::vector<std::string> keys;
  for (const std::string& c : Columns) keys.push_back(NameKey(c));
  std::sort(keys.begin(), keys.end());
  return NameKey(T) + " (" + Join(keys, ",") + ")";
}

void TDB_Copy::NoteKeyLeft(const std::string& T, const std::vector<std::string>& Columns) {
  const std::string entry = KeyLeftEntry(T, Columns);
  try {
    // A key the server holds over the columns (under another name) still serves a foreign key.
    for (const IndexRow& I : ReadIndexRows(*this, DestConnection, T, DestSchema, false, {}, false))
      if ((I.type >= dac::ikUnique || IsPrimaryKeyIndex(I.name, T, false)) &&
          KeyLeftEntry(T, ReadIndexColumns(*this, DestConnection, T, DestSchema, false, I.name, false)) == entry)
        return;
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();  // a table the script makes holds no key yet
  }
  if (!HasLine(keys_left_, entry)) keys_left_.push_back(entry);
}

std::string TDB_Copy::LeftEndForeignKeyComment(const std::string& T, const std::string& I,
                                               const std::vector<std::string>& Columns, const std::string& RefTable,
                                               const std::string& RefColumns) const {
  const std::vector<std::string> refs = ReferencedColumns(RefColumns);
  if (HasLine(keys_left_, KeyLeftEntry(RefTable, refs)))
    return "-- Foreign key " + I + " on " + T + " is not made: the script leaves " + RefTable + " without a key over (" +
           Join(Upper(refs), ",") + ")";
  // Oracle joins texts or numbers of any length; SQL Server wants the same length too (1753).
  const bool ora = DialectOf(Dest_DB_Type).column_change == TColumnChange::kOracle;
  auto joined = [&](std::string type) {
    std::erase(type, ' ');
    type = os::AsciiUpper(type);
    return ora ? type.substr(0, type.find('(')) : type;
  };
  for (size_t k = 0; k < Columns.size() && k < refs.size(); ++k) {
    const std::string from = T + "." + os::SimpleUpperCase(Columns[k]), to = RefTable + "." + os::SimpleUpperCase(refs[k]);
    // An end the script does not touch keeps its type: the one the key joined before, or the held
    // end of a key whose other end the script makes.
    bool made = false;  // the key is new: the script makes one end
    auto after = [&](const std::string& Table, const std::string& Column) -> std::optional<ColumnAfterScript> {
      if (const auto at = columns_after_script_.find(NameKey(Table, Column)); at != columns_after_script_.end())
        return at->second;
      if (const auto at = held_fk_ends_.find(NameKey(Table, Column)); at != held_fk_ends_.end()) {
        made = true;
        return ColumnAfterScript{at->second, true};
      }
      return std::nullopt;
    };
    const std::optional<ColumnAfterScript> a = after(T, Columns[k]), b = after(RefTable, refs[k]);
    if (!a || !b) continue;
    if ((!a->left && !b->left) || joined(a->type) == joined(b->type)) continue;
    auto end = [](const std::string& column, const ColumnAfterScript& c) {
      return column + (c.left ? " is left as " : " becomes ") + c.type;
    };
    return "-- Foreign key " + I + " on " + from + " is not made" + (made ? "" : " again") + ": " +
           end(from, *a) + " where " + end(to, *b);
  }
  return {};
}

void TDB_Copy::NoteIndexDrop(const std::string& Statement, const std::string& T, const std::string& Name, bool FK) {
  index_drops_[Statement] = {NameKey(T, Name), FK};
}

std::vector<std::string> TDB_Copy::ForeignKeysOverLeftColumnsNamed(const std::vector<std::string>& Lines) const {
  std::vector<std::string> out, made_keys;
  for (size_t i = 0; i < Lines.size(); ++i) {
    const auto made = foreign_keys_made_.find(Lines[i]);
    std::string note = made == foreign_keys_made_.end()
                           ? std::string()
                           : LeftEndForeignKeyComment(made->second.table, made->second.name, made->second.columns,
                                                      made->second.refTable, made->second.refColumns);
    // A foreign key both of whose tables were dropped for it (a rebuild, a key) is made once.
    const bool again = made != foreign_keys_made_.end() && note.empty() &&
                       HasLine(made_keys, NameKey(made->second.table, made->second.name));
    if (note.empty() && !again) {
      if (made != foreign_keys_made_.end()) made_keys.push_back(NameKey(made->second.table, made->second.name));
      out.push_back(Lines[i]);
      continue;
    }
    if (!note.empty() && !HasLine(out, note)) out.push_back(note);
    while (i + 1 < Lines.size() && (Lines[i + 1] == "GO" || Lines[i + 1] == ";")) ++i;
  }
  return out;
}

std::string TDB_Copy::OracleIndexTablespace(const std::string& T, const std::string& Name, bool Key) {
  if (!DestConnection) return {};
  try {
    auto first = [&](const std::string& sql, const char* field) {
      dac::Query q(DestConnection);
      q.SetSQL(sql);
      q.Open();
      return q.Eof() ? std::string() : TextOf(q, field);
    };
    if (!ora_default_tablespace_)
      ora_default_tablespace_ = first("SELECT DEFAULT_TABLESPACE FROM USER_USERS", "DEFAULT_TABLESPACE");
    const std::string table = dac::SqlStringLiteral(DestHeldName(T));
    // The dictionary holds a bare name in upper case; a twin's keeps its own.
    const std::string held = TwinTable(T) ? Name : os::SimpleUpperCase(Name);
    std::string index = held;
    // A key may be enforced by an index of another name.
    if (Key)
      if (std::string used = first("SELECT INDEX_NAME FROM USER_CONSTRAINTS WHERE CONSTRAINT_NAME = " +
                                        dac::SqlStringLiteral(held) + " AND TABLE_NAME = " + table,
                                    "INDEX_NAME");
          !used.empty())
        index = std::move(used);
    const std::string tablespace =
        first("SELECT TABLESPACE_NAME FROM USER_INDEXES WHERE INDEX_NAME = " + dac::SqlStringLiteral(index) +
                  " AND TABLE_NAME = " + table,
              "TABLESPACE_NAME");
    if (tablespace.empty() || tablespace == *ora_default_tablespace_) return {};
    return " TABLESPACE " + ScriptHeldName(tablespace);
  } catch (const dac::DacError& e) {
    // A server that answers neither places the object as before: in the user's default.
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();
  }
  return {};
}

int TDB_Copy::CreateOraIndex(const std::string& T, const std::string& I, const std::vector<std::string>& IndexCols,
                             bool Primary, bool Uniqueness, std::vector<std::string>& Script, bool FK,
                             const std::string& FKTab, const std::string& FKFld, bool insert0,
                             const std::string& FKRules) {
  if (std::string reason = EmptyColumnListReason(T, I, IndexCols, FK, FKTab, FKFld); !reason.empty()) {
    LastErrorText = std::move(reason);
    return -1;
  }
  if (const std::string note = NoIndexComment(T, I, IndexCols, FK, Primary); !note.empty()) {
    if (!HasLine(Script, note)) Script.push_back(note);
    return 0;
  }
  if (FK) {
    std::string note = NoIndexComment(FKTab, I, ReferencedColumns(FKFld), true, false);
    if (note.empty()) note = LeftEndForeignKeyComment(T, I, IndexCols, FKTab, FKFld);
    if (!note.empty()) {
      if (!HasLine(Script, note)) Script.push_back(note);
      return 0;
    }
  }
  const std::string cols = ScriptNames(Upper(IndexCols), ", "), t = ScriptName(T);
  const std::string name = ScriptObjectName(T, I);
  std::string stmt;
  if (FK)
    stmt = "ALTER TABLE " + t + " ADD ( CONSTRAINT " + name + " FOREIGN KEY (" + cols + ") REFERENCES " +
           ScriptName(FKTab) + " (" + ScriptNames(ReferencedColumns(FKFld), ",") + ")" + FKRules + " ENABLE VALIDATE);";
  else if (Primary)
    stmt = "ALTER TABLE " + t + " ADD ( CONSTRAINT " + name + " PRIMARY KEY (" + cols + ")" +
           UsingIndex(OracleIndexTablespace(T, I, true)) + ");";
  else if (Uniqueness)
    stmt = "ALTER TABLE " + t + " ADD CONSTRAINT " + name + " UNIQUE (" + cols + ")" +
           UsingIndex(OracleIndexTablespace(T, I, true)) + ";";
  else
    stmt = "CREATE INDEX " + name + " ON " + t + "(" + cols + ")" + OracleIndexTablespace(T, I, false) + ";";
  if (FK) foreign_keys_made_[stmt] = {T, I, IndexCols, FKTab, FKFld};
  indexes_made_[stmt] = NameKey(T, I);
  PlaceStatement(Script, stmt, false, insert0);
  return 0;
}

int TDB_Copy::CreateMSSQLIndex(const std::string& T, const std::string& I, const std::vector<std::string>& IndexCols,
                               bool Primary, bool Uniqueness, std::vector<std::string>& Script, bool FK,
                               const std::string& FKTab, const std::string& FKFld, bool ACC, bool insert0,
                               const std::string& FKRules) {
  if (ACC && FK) return 0;
  if (std::string reason = EmptyColumnListReason(T, I, IndexCols, FK, FKTab, FKFld); !reason.empty()) {
    LastErrorText = std::move(reason);
    return -1;
  }
  if (!ACC) {
    std::string note = NoIndexComment(T, I, IndexCols, FK, Primary);
    if (note.empty() && FK) note = NoIndexComment(FKTab, I, ReferencedColumns(FKFld), true, false);
    if (note.empty() && FK) note = LeftEndForeignKeyComment(T, I, IndexCols, FKTab, FKFld);
    if (!note.empty()) {
      if (!HasLine(Script, note)) Script.push_back(note);
      return 0;
    }
  }
  const std::string cols = ScriptNames(Upper(IndexCols), ", "), name = ScriptName(I);
  const std::string t = ScriptName(T);
  std::string stmt;
  if (ACC) {
    if (FK) return 0;
    if (Primary)
      stmt = "ALTER TABLE " + t + " ADD CONSTRAINT " + name + " PRIMARY KEY (" + cols + ");";
    else if (Uniqueness)
      stmt = "ALTER TABLE " + t + " ADD CONSTRAINT " + name + " UNIQUE (" + cols + ");";
    else
      stmt = "CREATE INDEX " + name + " ON " + t + "(" + cols + ");";
  } else if (FK) {
    stmt = "ALTER TABLE " + t + " WITH CHECK ADD CONSTRAINT " + name + " FOREIGN KEY (" + cols + ") REFERENCES " +
           ScriptName(FKTab) + " (" + ScriptNames(ReferencedColumns(FKFld), ",") + ")" + FKRules;
    foreign_keys_made_[stmt] = {T, I, IndexCols, FKTab, FKFld};
  } else if (Primary) {
    stmt = "ALTER TABLE " + t + " WITH CHECK ADD CONSTRAINT " + name + " PRIMARY KEY (" + cols + ")";
  } else if (Uniqueness && IsTableConstraint(I, T)) {
    // A unique constraint the server has comes back as one, not as a unique index of its name.
    stmt = "ALTER TABLE " + t + " WITH CHECK ADD CONSTRAINT " + name + " UNIQUE (" + cols + ")";
  } else if (Uniqueness) {
    stmt = "CREATE UNIQUE INDEX " + name + " ON " + t + "(" + cols + ")";
  } else {
    stmt = "CREATE INDEX " + name + " ON " + t + "(" + cols + ")";
  }
  indexes_made_[stmt] = NameKey(T, I);
  PlaceStatement(Script, stmt, !ACC, insert0);
  return 0;
}

bool TDB_Copy::MakeKeyColumnNotNull(const std::string& T, const std::string& C, std::vector<std::string>& DropList,
                                    std::vector<std::string>& CreateScript, std::vector<std::string>& CCheckScript) {
  struct ColInfo {
    int type = 0, len = 0, prec = 0, scale = 0;
    uint32_t attrs = 0;
  };
  auto read = [&](dac::Connection* conn, const std::string& schema, bool source, ColInfo& out) {
    TMetaResult q = GetMetaInfoQuery(conn, dac::mkTableFields, T, schema, "COLUMN_NAME = " + dac::SqlStringLiteral(C),
                                     {}, source, true);
    if (!q || q.ds->Eof()) return false;
    out = {static_cast<int>(NumberOf(*q.ds, "COLUMN_DATATYPE")), static_cast<int>(NumberOf(*q.ds, "COLUMN_LENGTH")),
           static_cast<int>(NumberOf(*q.ds, "COLUMN_PRECISION")), static_cast<int>(NumberOf(*q.ds, "COLUMN_SCALE")),
           static_cast<uint32_t>(NumberOf(*q.ds, "COLUMN_ATTRIBUTES"))};
    return true;
  };
  try {
    ColInfo dst, src;
    if (!read(DestConnection, DestSchema, false, dst)) return false;
    // A column the script changes is as nullable as its statement writes it, whatever it is now.
    const auto after = columns_after_script_.find(NameKey(T, C));
    const bool written = after != columns_after_script_.end() && !after->second.left;
    if (written ? after->second.not_null : (dst.attrs & dac::caAllowNull) == 0) return false;
    if (!read(SourceConnection, SourceSchema, true, src)) src = dst;
    bool srcAuto = (src.attrs & dac::caAutoInc) != 0;
    if (!srcAuto && IsNumeric(src.type) && !XML) srcAuto = ColumnAutoInc(SourceConnection, Source_DB_Type, T, C);
    bool dstAuto = (dst.attrs & dac::caAutoInc) != 0;
    if (!dstAuto && IsNumeric(dst.type)) dstAuto = ColumnAutoInc(DestConnection, Dest_DB_Type, T, C);
    if (srcAuto) return false;
    const std::string col = ScriptName(C);
    const bool national = UnicodeUpdate || meta_fields::IsNationalText(dst.type);
    // The type the column has after the script's change, or left: a column left as it is keeps its type.
    const std::string type = after != columns_after_script_.end()
                                 ? after->second.type
                                 : GetSQLFieldTypeName(Dest_DB_Type, src.type, src.len, src.prec, src.scale, national,
                                                       IsLongTextColumn(os::AsciiUpper(C)), srcAuto,
                                                       CommonTextLength(false, src.len, dst.len, national), true,
                                                       DestServerVersion(), (src.attrs & dac::caFixedLen) != 0);
    const std::string notNull = "ALTER TABLE " + ScriptName(T) +
                                std::string(DialectOf(Dest_DB_Type).alter_column) + "\t" + col +
                                std::string(C.size() < 30 ? 30 - C.size() : 0, ' ') + "\t" + type + " NOT NULL";
    const std::string fill = "UPDATE " + ScriptName(T) + " SET " + col + " = 0 WHERE " + col + " IS NULL";
    const bool left = after != columns_after_script_.end() && after->second.left;
    if (IsNumeric(src.type) && !dstAuto && !left && !HasLine(DropList, fill) && !HasLine(CreateScript, fill))
      DropList.insert(DropList.end(), {fill, ScriptTerminator(), ""});
    if (!HasLine(DropList, notNull) && !HasLine(CreateScript, notNull) && !HasLine(CCheckScript, notNull))
      DropList.insert(DropList.end(), {notNull, ScriptTerminator(), ""});
    return true;
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    return CodeForException(false);
  }
}

std::string TDB_Copy::KeyNullsLeft(const std::string& T, const std::vector<std::string>& Cols) {
  // A column the script adds holds NULL in every row there (an empty condition: all rows).
  std::vector<std::string> isNull;
  bool added = false;
  for (const auto& c : Cols) {
    const bool there = DestHasColumn(T, c);
    added = added || !there;
    isNull.push_back(there ? DestReadName(T, c) + " IS NULL" : std::string());
  }
  const size_t rows = DestRowsWhere(T, added ? std::string() : Join(isNull, " OR "));
  if (rows == 0) return {};
  const std::string in = " in " + Join(Cols, ", ");
  const std::string held = rows > 1 ? std::to_string(rows) + " rows hold NULL" + in : "a row holds NULL" + in;
  if (added) return rows > 1 ? held + ", which no value fills without duplicates" : held;  // nothing fills it
  // MakeKeyColumnNotNull gives a number column 0; the whole key is judged after that fill.
  std::vector<std::string> filled;
  for (size_t i = 0; i < Cols.size(); ++i) {
    if (DestRowsWhere(T, isNull[i]) == 0) continue;
    // A column left as it is keeps its NULLs: the fill is for the column the script converts.
    if (const auto at = columns_after_script_.find(NameKey(T, Cols[i])); at != columns_after_script_.end() && at->second.left)
      return held;
    TMetaResult q = GetMetaInfoQuery(SourceConnection, dac::mkTableFields, T, SourceSchema,
                                     "COLUMN_NAME = " + dac::SqlStringLiteral(Cols[i]), {}, true, true);
    if (!q || q.ds->Eof() || !IsNumeric(static_cast<int>(NumberOf(*q.ds, "COLUMN_DATATYPE")))) return held;
    filled.push_back(NameKey(Cols[i]));
  }
  std::map<std::string, std::string> types;
  for (const std::string& c : Cols)
    if (const auto at = columns_after_script_.find(NameKey(T, c)); at != columns_after_script_.end() && !at->second.left)
      types[NameKey(c)] = at->second.type;
  if (ConvertedKeyRows(T, Cols, types, {}, filled) == 0) return {};
  if (Cols.size() > 1) return held + ", which 0 fills into one key twice";
  return rows > 1 ? held + ", which no value fills without duplicates" : held + " and another 0";
}

bool TDB_Copy::WritesIndexStatements() const {
  // SQL Server 2000 and older get no index or key statements but those that drop and make again
  // the ones over a column whose type changes.
  const int from = DialectOf(Dest_DB_Type).index_statements_from;
  return from == 0 || GetMajorVersionNo(Dest_DB_Version) >= from || force_index_statements_;
}

std::string TDB_Copy::DropIndexStatement(const std::string& T, const std::string& D) {
  const std::string name = HeldObjectName(D), t = ScriptName(T);
  const TIndexDdl ddl = DialectOf(Dest_DB_Type).index_ddl;
  if (ddl == TIndexDdl::kJet) return "DROP INDEX " + name + " ON " + t;
  if (ddl == TIndexDdl::kTransactSql)
    return IsTableConstraint(D, T) ? "ALTER TABLE " + t + " DROP CONSTRAINT " + name : "DROP INDEX " + t + "." + name;
  if (!IsTableConstraint(D, T)) {
    // An index that enforces a key goes with the key only (ORA-02429).
    const std::string key = OracleKeyOfIndex(D, T);
    return key.empty() ? "DROP INDEX " + name : DropIndexStatement(T, key);
  }
  // A key enforced by an index made before it keeps that index when dropped alone, and the key
  // made again meets it (ORA-00955). DROP INDEX follows CONSTRAINT name from 18c on (before,
  // ORA-00933); every version takes it after PRIMARY KEY or UNIQUE (columns). A foreign key has
  // no index.
  const uint64_t dropIndexFrom = DialectOf(Dest_DB_Type).constraint_drop_index_from;
  if (dropIndexFrom > 0 && DestConnection->ServerVersion() >= dropIndexFrom)
    return "ALTER TABLE " + t + " DROP CONSTRAINT " + name + (IsTableConstraint(D, T, true) ? " DROP INDEX" : "");
  const std::string key = OracleKeyByKind(D, T);
  return "ALTER TABLE " + t + " DROP " + (key.empty() ? "CONSTRAINT " + name : key + " DROP INDEX");
}

std::string TDB_Copy::OracleIndexHolder(const std::string& Name) {
  dac::Query q(DestConnection);
  // Indexes have a name space of their own: a table or sequence of that name takes none of it.
  q.SetSQL(DialectOf(Dest_DB_Type).name_holders_sql(Name, true, {}, DestServerVersion()));
  q.Open();
  return q.Eof() ? std::string() : TextOf(q, "TABLE_NAME");
}

std::string TDB_Copy::OracleKeyOfIndex(const std::string& D, const std::string& T) {
  try {
    dac::Query q(DestConnection);
    q.SetSQL("SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE FROM USER_CONSTRAINTS WHERE INDEX_NAME = " +
             dac::SqlStringLiteral(D) + " AND TABLE_NAME = " + dac::SqlStringLiteral(DestHeldName(T)));
    q.Open();
    for (; !q.Eof(); q.Next()) {
      const std::string type = TextOf(q, "CONSTRAINT_TYPE");
      if (type == "P" || type == "U") return TextOf(q, "CONSTRAINT_NAME");
    }
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();
  }
  return {};
}

std::string TDB_Copy::OracleKeyByKind(const std::string& D, const std::string& T) {
  try {
    const std::string table = DestHeldName(T);
    dac::Query q(DestConnection);
    q.SetSQL(DialectOf(Dest_DB_Type).table_constraint_sql(D, table, DestServerVersion()));
    q.Open();
    if (q.Eof()) return {};
    const std::string type = os::AsciiUpper(TextOf(q, "CONSTRAINT_TYPE"));
    if (type == "P") return "PRIMARY KEY";
    if (type != "U") return {};
    dac::Query c(DestConnection);
    c.SetSQL("SELECT COLUMN_NAME, POSITION FROM USER_CONS_COLUMNS WHERE CONSTRAINT_NAME = " + dac::SqlStringLiteral(D) +
             " AND TABLE_NAME = " + dac::SqlStringLiteral(table) + " ORDER BY POSITION");
    c.Open();
    std::vector<std::string> columns;
    for (; !c.Eof(); c.Next()) columns.push_back(ScriptHeldName(TextOf(c, "COLUMN_NAME")));  // as held, before a rename
    return columns.empty() ? std::string() : "UNIQUE (" + Join(columns, ", ") + ")";
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    return CodeForException(std::string());
  }
}

void TDB_Copy::MSSQLMovedColumnObjects(const std::string& T, const std::string& C, const std::string& Type,
                                       std::vector<std::string>& Before, std::vector<std::string>& After) {
  std::string t;
  BracketIdentifier(T, true, t);
  auto name = [](const std::string& n) {
    std::string r;
    BracketIdentifier(n, true, r);
    return r;
  };
  // Foreign keys and indexes over the column: a TEXT, NTEXT or IMAGE column can be in none, and
  // the column moves into such a type whenever it had one.
  for (const bool fk : {true, false})
    for (const IndexRow& I : ReadIndexRows(*this, DestConnection, T, DestSchema, fk, {}, false)) {
      if (!HoldsName(ReadIndexColumns(*this, DestConnection, T, DestSchema, fk, I.name, false), C))
        continue;
      const std::string drop = fk ? "ALTER TABLE " + t + " DROP CONSTRAINT " + name(I.name) : DropIndexStatement(T, I.name);
      if (HoldsDrop(Before, drop)) continue;
      NoteIndexDrop(drop, T, I.name, fk);
      Before.insert(Before.end(), {drop, ScriptTerminator(), ""});
      After.push_back(std::string("-- ") + (fk ? "Foreign key " : "Index ") + I.name + " on " + T + "." + os::SimpleUpperCase(C) +
                      " is not made again: SQL Server keeps no index or key on a column of type " + Type);
    }
  MSSQLChangedTypeDefault(T, C, Type, Before, After);
}

namespace {

// The default of T.C on SQL Server: its name, its data type now and its value text; an empty
// name when the column has none.
struct ColumnDefault {
  std::string name, type, value;
};

[[nodiscard]] ColumnDefault ColumnDefaultOf(dac::Connection& Connection, const std::string& T, const std::string& C) {
  auto first = [&](const std::string& sql) {
    dac::Query q(&Connection);
    q.SetSQL(sql);
    q.Open();
    return q.Eof() || q.Fields(0).IsNull() ? std::string() : q.Fields(0).AsString();
  };
  // The column's own default, found by syscolumns.cdefault as SQL Server 2000 keeps it.
  const uint64_t version = Connection.ServerVersion();
  const std::string table = first("SELECT id FROM sysobjects WHERE name = " + MSSQLNameLiteral(T) + " AND xtype = 'U'" +
                                  MSSQLInTableSchema("uid", T, version));
  if (table.empty()) return {};
  const std::string id =
      first("SELECT cdefault FROM syscolumns WHERE id = " + table + " AND name = " + MSSQLNameLiteral(C));
  if (id.empty() || id == "0") return {};
  const std::string df = first("SELECT name FROM sysobjects WHERE id = " + id);
  if (df.empty()) return {};
  dac::Query q(&Connection);
  q.SetSQL("SELECT DATA_TYPE, COLUMN_DEFAULT FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = " +
           MSSQLNameLiteral(T) + MSSQLInTableSchema("TABLE_SCHEMA", T, version) +
           " AND COLUMN_NAME = " + MSSQLNameLiteral(C));
  q.Open();
  if (q.Eof()) return {};
  return {df, q.Fields(0).IsNull() ? std::string() : q.Fields(0).AsString(),
          q.Fields(1).IsNull() ? std::string() : q.Fields(1).AsString()};
}

// Shown: the column as the script's comments name it.
[[nodiscard]] std::string DefaultAgainOf(const std::string& T, const std::string& C, const std::string& Shown,
                                         const std::string& Type, const ColumnDefault& Default) {
  std::string t, c, name;
  BracketIdentifier(T, true, t);
  BracketIdentifier(C, true, c);
  BracketIdentifier(Default.name, true, name);
  // The default comes back as a literal of the new type, or, where its value does not fit that
  // type, not at all.
  if (const std::optional<std::string> fitted = DefaultForType(TDBSystem::kMSSQL, Default.value, Type))
    return "ALTER TABLE " + t + " ADD CONSTRAINT " + name + " DEFAULT (" + *fitted + ") FOR " + c;
  return "-- The default " + Default.value + " of " + T + "." + Shown + " does not fit " + Type + " and is dropped";
}

}  // namespace

TDB_Copy::MSSQLDefault TDB_Copy::MSSQLColumnDefault(const std::string& T, const std::string& C) {
  const ColumnDefault d = ColumnDefaultOf(*DestConnection, T, C);
  return {d.name, d.type, d.value};
}

std::string TDB_Copy::MSSQLDefaultAgain(const std::string& T, const std::string& C, const std::string& Type,
                                        const MSSQLDefault& Default) const {
  return DefaultAgainOf(T, C, os::SimpleUpperCase(C), Type, {Default.name, Default.type, Default.value});
}

void MSSQLChangedTypeDefaults(dac::Connection& Connection, const std::string& T, const std::string& C,
                              const std::string& Shown, const std::string& Type, std::vector<std::string>& Before,
                              std::vector<std::string>& After) {
  const ColumnDefault df = ColumnDefaultOf(Connection, T, C);
  if (df.name.empty()) return;
  // A new length, precision or scale of the same data type is allowed under the default.
  if (os::EqualsNoCase(df.type, std::string(os::Trim(Type.substr(0, Type.find('(')))))) return;
  std::string t, name;
  BracketIdentifier(T, true, t);
  BracketIdentifier(df.name, true, name);
  Before.insert(Before.end(), {"ALTER TABLE " + t + " DROP CONSTRAINT " + name, "GO", ""});
  if (df.value.empty()) return;
  const std::string again = DefaultAgainOf(T, C, Shown, Type, df);
  if (again.rfind("--", 0) == 0)
    After.push_back(again);
  else
    After.insert(After.end(), {again, "GO", ""});
}

void TDB_Copy::MSSQLChangedTypeDefault(const std::string& T, const std::string& C, const std::string& Type,
                                       std::vector<std::string>& Before, std::vector<std::string>& After) {
  MSSQLChangedTypeDefaults(*DestConnection, T, C, os::SimpleUpperCase(C), Type, Before, After);
}

bool TDB_Copy::DefinitionKeysForeignKey(const std::string& Table, const std::string& Name, const std::string& T) {
  for (const IndexRow& f :
       ReadIndexRows(*this, SourceConnection, Table, SourceSchema, true, "FKEY_NAME = " + dac::SqlStringLiteral(Name), true)) {
    if (NameKey(f.name) != NameKey(Name) || NameKey(f.pkTable) != NameKey(T)) continue;
    std::vector<std::string> referenced;
    (void)ReadIndexColumns(*this, SourceConnection, Table, SourceSchema, true, f.name, true, &referenced);
    for (const IndexRow& k : ReadIndexRows(*this, SourceConnection, T, SourceSchema, false, {}, true))
      if ((k.type >= dac::ikUnique || IsPrimaryKeyIndex(k.name, T, true)) &&
          SameColumnSet(ReadIndexColumns(*this, SourceConnection, T, SourceSchema, false, k.name, true), referenced))
        return true;
  }
  return false;
}

std::vector<TDB_Copy::KeyReference> TDB_Copy::ForeignKeysOnKeyOver(const std::string& T, const std::string& C) {
  std::vector<KeyReference> found;
  std::optional<TTableName> source;
  for (const IndexRow& k : ReadIndexRows(*this, DestConnection, T, DestSchema, false, {}, false)) {
    if (k.type < dac::ikUnique && !IsPrimaryKeyIndex(k.name, T, false)) continue;
    const std::vector<std::string> keyCols = ReadIndexColumns(*this, DestConnection, T, DestSchema, false, k.name, false, nullptr, true);
    if (std::none_of(keyCols.begin(), keyCols.end(), [&](const std::string& h) { return IsHeldColumn(T, h, C); })) continue;
    for (ReferencingForeignKey& r : ReferencingForeignKeys(*DestConnection, Dest_DB_Type, k.name, DestHeldName(T))) {
      if (!source) ReadSourceTableNames(source.emplace());
      const bool inside = r.schema.empty() && std::any_of(source->begin(), source->end(), [&](const auto& s) {
                            return IsHeldTable(r.table, s->Entry());
                          });
      found.push_back({std::move(r), inside});
    }
  }
  return found;
}

std::string TDB_Copy::ForeignKeyOfOtherTable(const std::string& T, const std::string& C) {
  for (const KeyReference& k : ForeignKeysOnKeyOver(T, C))
    if (!k.inside) return k.key.name + " of " + (k.key.schema.empty() ? k.key.table : k.key.schema + "." + k.key.table);
  return {};
}

const std::vector<TDB_Copy::ForeignKeyColumn>& TDB_Copy::ForeignKeyColumnsOf(const std::string& T) {
  const auto [at, fresh] = fk_columns_.try_emplace(NameKey(T));
  if (!fresh) return at->second;
  for (const IndexRow& f : ReadIndexRows(*this, DestConnection, T, DestSchema, true, {}, false)) {
    std::vector<std::string> referenced;
    // As held: on Oracle a quoted "pid" is not PID, and "änderung" upper-cased by ASCII is no name.
    const std::vector<std::string> cols =
        ReadIndexColumns(*this, DestConnection, T, DestSchema, true, f.name, false, &referenced, true);
    for (size_t i = 0; i < cols.size() && i < referenced.size(); ++i)
      at->second.push_back({f.name, f.pkTable, cols[i], referenced[i]});
  }
  return at->second;
}

bool TDB_Copy::IsHeldColumn(const std::string& T, const std::string& Held, const std::string& Name) const {
  if (DialectOf(Dest_DB_Type).folds_bare_names_upper) return Held == DestHeldName(T, Name);
  return NameKey(Held) == NameKey(Name);
}

std::vector<TDB_Copy::ReferencedKeyColumn> TDB_Copy::KeyColumnsReferencedFrom(const std::string& T, const std::string& C) {
  std::vector<ReferencedKeyColumn> found;
  for (const ForeignKeyColumn& f : ForeignKeyColumnsOf(T))
    if (IsHeldColumn(T, f.column, C)) found.push_back({f.foreignKey, f.table, f.referenced});
  return found;
}

std::vector<TDB_Copy::ReferencedKeyColumn> TDB_Copy::ColumnsReferencing(const std::string& T, const std::string& C) {
  std::vector<ReferencedKeyColumn> found;
  for (const KeyReference& k : ForeignKeysOnKeyOver(T, C)) {
    if (!k.inside) continue;
    for (const ForeignKeyColumn& f : ForeignKeyColumnsOf(k.key.table))
      if (f.foreignKey == k.key.name && IsHeldColumn(T, f.referenced, C)) found.push_back({k.key.name, k.key.table, f.column});
  }
  return found;
}

std::vector<TDB_Copy::SourceForeignKeyColumn> TDB_Copy::SourceForeignKeyColumns(const std::string& T) {
  std::vector<SourceForeignKeyColumn> found;
  for (const IndexRow& f : ReadIndexRows(*this, SourceConnection, T, SourceSchema, true, {}, true)) {
    std::vector<std::string> referenced;
    const std::vector<std::string> cols = ReadIndexColumns(*this, SourceConnection, T, SourceSchema, true, f.name, true, &referenced, true);
    for (size_t i = 0; i < cols.size() && i < referenced.size(); ++i)
      found.push_back({cols[i], f.pkTable, referenced[i]});
  }
  return found;
}

bool TDB_Copy::DropSameColumnIndexes(const std::string& T, const std::string& Name, const std::string& N, bool FK,
                                     bool CreateUnique,
                                     const std::vector<std::string>& NewCols, std::vector<std::string>& CreateList,
                                     std::vector<std::string>& DropList, std::vector<std::string>& DCheckScript,
                                     bool& Unmade) {
  if (!WritesIndexStatements()) return false;
  std::vector<std::string> pending, pendingNames;
  if (TDiffNode* root = FK ? MissingFKNode : MissingUniqueIndexNode)
    if (TDiffNode* table = root->FindChild(T))
      for (const auto& child : table->Children) {
        if (child->Text.rfind(kKeyCaseDiffers, 0) == 0 || child->Text.rfind(kIndexCaseDiffers, 0) == 0) continue;
        std::vector<std::string> referenced;
        std::vector<std::string> cols = ReadIndexColumns(*this, SourceConnection, T, SourceSchema, FK, child->Text,
                                                         true, FK ? &referenced : nullptr);
        pending.push_back(Join(FK ? Upper(referenced) : cols, ","));
        pendingNames.push_back(child->Text);
      }
  bool answer = false;
  bool fkWritten = false;
  std::string pkName;
  std::vector<std::string> pkCols;
  const bool destPK =
      !FK && GetCreateConstraintIndexes(T, SourceSchema, SourceConnection, DestSchema, DestConnection, pkName, pkCols,
                                        false);
  int keysDiffer = -1;  // asked once, when a destination key is met
  // Written: the table as the statement names it, where not by its bare name.
  auto dropConstraint = [&](const std::string& Table, const std::string& Object, bool ObjectFK,
                            const std::string& Written = {}) {
    const std::string stmt = ObjectFK ? "ALTER TABLE " + (Written.empty() ? ScriptName(Table) : Written) +
                                            " DROP CONSTRAINT " + HeldObjectName(Object)
                                      : DropIndexStatement(Table, Object);
    const std::string key = NameKey(Written.empty() ? Table : Written, Object);
    if (HasLine(DropDupKeyList, key)) return;
    DropDupKeyList.push_back(key);
    if (HoldsDrop(DCheckScript, stmt) || HoldsDrop(CreateList, stmt) || HoldsDrop(DropList, stmt) ||
        (written_script_ && HoldsDrop(*written_script_, stmt)))
      return;
    NoteIndexDrop(stmt, Table, Object, ObjectFK);
    CreateList.insert(CreateList.end(), {stmt, ScriptTerminator()});
  };
  for (const IndexRow& d : ReadIndexRows(*this, DestConnection, T, DestSchema, FK, {}, false)) {
    const std::vector<std::string> destCols = ReadIndexColumns(*this, DestConnection, T, DestSchema, FK, d.name, false);
    const std::string colText = Join(destCols, ",");
    bool drop = NameKey(colText) == NameKey(N);
    // The name is taken until the one over other columns goes (1913, 2714, ORA-00955, ORA-02264).
    const bool sameName = !drop && NameKey(d.name) == NameKey(Name);
    drop = drop || sameName;
    // A primary key of other columns than the source's gives way; the table's other indexes
    // stay (nothing would write them again).
    if (!drop && destPK && NameKey(d.name) == NameKey(pkName)) {
      if (keysDiffer < 0)
        keysDiffer = PKSameFields(T, SourceSchema, SourceConnection, DestSchema, DestConnection) ? 0 : 1;
      drop = keysDiffer == 1;
    }
    if (!drop) continue;
    const std::string key = NameKey(T, d.name);
    // Oracle: the index of a key of another name only holds the name, and dropping it would take
    // the key along; it takes its key's name instead, where no other index has that.
    if (sameName && !FK && DialectOf(Dest_DB_Type).index_ddl == TIndexDdl::kOracle && !HasLine(DropDupKeyList, key)) {
      const std::string owner = OracleKeyOfIndex(d.name, T);
      if (!owner.empty() && owner != d.name) {
        DropDupKeyList.push_back(key);
        if (const std::string holder = OracleIndexHolder(owner); holder.empty()) {
          CreateList.insert(CreateList.end(),
                            {"ALTER INDEX " + HeldObjectName(d.name) + " RENAME TO " + HeldObjectName(owner), ScriptTerminator()});
        } else {
          // Dropping the index would take the key along: the key stays, and this one is not made.
          CreateList.push_back("-- Index " + Name + " on " + T + " is not made: the index of " + T + "'s key " + owner +
                               " holds its name, and the index " + owner + " of " + holder + " holds the key's");
          Unmade = true;
        }
        continue;
      }
    }
    // A unique one under the name over other columns only holds the name; over the same columns
    // in another order it is the definition's, made again in its order.
    const bool unique = sameName && !FK && d.type != dac::ikPrimaryKey && !(destPK && NameKey(d.name) == NameKey(pkName));
    const bool reordered = unique && SameColumnSet(destCols, NewCols);
    const bool otherColumns = unique && !reordered;
    // The foreign keys to it go first (3725, ORA-02273); those of the definition are made again
    // from it once a key is over their columns, the others of a key that only held the name have
    // nothing left to reference (1776, ORA-02270).
    if (unique && !HasLine(DropDupKeyList, key))
      for (const ReferencingForeignKey& r : ReferencingForeignKeys(*DestConnection, Dest_DB_Type, d.name, DestHeldName(T))) {
        // Another schema's table is none of the definition's.
        const bool again = r.schema.empty() && DefinitionKeysForeignKey(r.table, r.name, T);
        if (!again && reordered) continue;  // made again below as the server holds it
        dropConstraint(r.table, r.name, true, r.schema.empty() ? std::string() : ReferencingTableName(r));
        if (again) {
          fks_again_.emplace_back(r.table, r.name);
          continue;
        }
        const std::string on = r.schema.empty() ? r.table : r.schema + "." + r.table;
        const std::string note = "-- Foreign key " + r.name + " on " + on + " is not made again: " + T + "." +
                                 d.name + " over (" + colText + ") gives its name to the definition's";
        if (!HasLine(CreateList, note)) CreateList.push_back(note);
      }
    if (!HasLine(DropDupKeyList, key)) {
      const std::string stmt = FK ? "ALTER TABLE " + ScriptName(T) + " DROP CONSTRAINT " + HeldObjectName(d.name)
                                  : DropIndexStatement(T, d.name);
      if (!HoldsDrop(DCheckScript, stmt) && !HoldsDrop(CreateList, stmt) && !HoldsDrop(DropList, stmt)) {
        NoteIndexDrop(stmt, T, d.name, FK);
        CreateList.insert(CreateList.end(), {stmt, ScriptTerminator()});
        DropDupKeyList.push_back(key);
        if (!fkWritten && !otherColumns) {
          const int fk = CheckCreateFK(T, d.name, &CreateList, CreateList, NewCols);
          if (fk < 0) throw std::runtime_error(LastErrorText);
          fkWritten = fk == 1;
        }
      } else {
        DropDupKeyList.push_back(key);
      }
    }
    if (!sameName && HasLine(pending, N) && !CreateUnique) {
      answer = true;
      // The definition's one over these columns is made in its place, on every version.
      for (size_t i = 0; i < pending.size(); ++i)
        if (NameKey(pending[i]) == NameKey(N)) owed_indexes_.insert(NameKey(T, pendingNames[i]));
    }
  }
  // The name held by an object of the other kind (a foreign key where a unique one is made, or the
  // reverse) is taken as well (2714, ORA-02264); a key goes after the foreign keys to it.
  for (const IndexRow& d : ReadIndexRows(*this, DestConnection, T, DestSchema, !FK, {}, false)) {
    if (NameKey(d.name) != NameKey(Name)) continue;
    if (FK)
      for (const ReferencingForeignKey& r : ReferencingForeignKeys(*DestConnection, Dest_DB_Type, d.name, DestHeldName(T))) {
        if (r.schema.empty()) {
          dropConstraint(r.table, r.name, true);
          fks_again_.emplace_back(r.table, r.name);
          continue;
        }
        // Another schema's foreign key has no key left to reference: said, not made again.
        dropConstraint(r.table, r.name, true, ReferencingTableName(r));
        const std::string note = "-- Foreign key " + r.name + " on " + r.schema + "." + r.table +
                                 " is not made again: " + T + "." + d.name + " gives its name to the definition's";
        if (!HasLine(CreateList, note)) CreateList.push_back(note);
      }
    dropConstraint(T, d.name, !FK);
  }
  return answer || Unmade;
}

int TDB_Copy::CheckCreateIndexes(const std::string& T, std::vector<std::string>* DropScript,
                                 std::vector<std::string>& CreateScript, const std::string& SField, bool FK,
                                 std::vector<std::string>& DCheckScript, std::vector<std::string>& CCheckScript) {
  // What could not be written again is not dropped either.
  if (!WritesIndexStatements()) return 0;
  try {
    std::vector<IndexRow> rows = ReadIndexRows(*this, DestConnection, T, DestSchema, FK, {}, false);
    // Oracle: an index under another name goes with the key it enforces and is made again before
    // it, so the key takes it over again (made after, it would be a second index over the key's
    // columns, ORA-01408).
    if (!FK && DialectOf(Dest_DB_Type).index_ddl == TIndexDdl::kOracle)
      std::stable_partition(rows.begin(), rows.end(), [&](const IndexRow& I) {
        const std::string key = OracleKeyOfIndex(I.name, T);
        return !key.empty() && NameKey(key) != NameKey(I.name);
      });
    std::vector<std::string> droppedHere;  // a drop that takes two of these with it is written once
    for (const IndexRow& I : rows) {
      std::vector<std::string> referenced;
      std::vector<std::string> cols =
          ReadIndexColumns(*this, DestConnection, T, DestSchema, FK, I.name, false, FK ? &referenced : nullptr);
      if (!HoldsName(cols, SField) || !OverColumnItself(T, I.name, SField, FK)) continue;
      // Made again over each column as held: a quoted one beside the bare one of its name stays quoted.
      QuoteColumnsBesideBare(T, I.name, FK, cols);
      const std::string stmt = DropIndexStatement(T, I.name);
      std::vector<std::string>& dropList = DropScript ? *DropScript : CreateScript;
      if (!HasLine(droppedHere, stmt)) {
        if (HoldsDrop(dropList, stmt) || HoldsDrop(DCheckScript, stmt)) continue;
        droppedHere.push_back(stmt);
        NoteIndexDrop(stmt, T, I.name, FK);
        dropList.insert(dropList.begin(), {stmt, ScriptTerminator()});
      }
      const bool prim = I.type == dac::ikPrimaryKey || (!FK && IsPrimaryKeyIndex(I.name, T, false));
      if (CreateIndex(T, I.name, cols, I.type >= dac::ikUnique || prim, prim, &dropList, CreateScript, FK, I.pkTable,
                      Join(referenced, ","), false, DCheckScript, CCheckScript, false, false, I.rules) < 0 ||
          CheckCreateFK(T, I.name, &dropList, CreateScript, cols) < 0)
        return -1;
      // An Oracle key enforced by this index went with it: made again after the index, which
      // enforces it again where it still leads with the key's columns.
      const std::string key =
          FK || DialectOf(Dest_DB_Type).index_ddl != TIndexDdl::kOracle ? std::string() : OracleKeyOfIndex(I.name, T);
      if (key.empty() || NameKey(key) == NameKey(I.name)) continue;
      const auto keyRow = std::find_if(rows.begin(), rows.end(), [&](const IndexRow& r) { return NameKey(r.name) == NameKey(key); });
      const bool keyPrim = keyRow != rows.end() ? keyRow->type == dac::ikPrimaryKey : IsPrimaryKeyIndex(key, T, false);
      const std::vector<std::string> keyCols = ReadIndexColumns(*this, DestConnection, T, DestSchema, false, key, false);
      if (keyCols.empty()) continue;
      if (CreateIndex(T, key, keyCols, true, keyPrim, &dropList, CreateScript, false, {}, {}, false, DCheckScript,
                      CCheckScript, false, false, {}) < 0 ||
          CheckCreateFK(T, key, &dropList, CreateScript, keyCols) < 0)
        return -1;
    }
    return 0;
  } catch (const std::exception& e) {
    LastErrorText = e.what();
    return CodeForException(-1);
  }
}

std::string TDB_Copy::ReferencingTableName(const ReferencingForeignKey& R) const {
  return R.schema.empty() ? ScriptName(R.table) : ScriptName(R.schema) + "." + ScriptName(R.table);
}

std::vector<std::string> TDB_Copy::PairedWithKey(const ReferencingForeignKey& R, const std::vector<std::string>& KeyCols) {
  // Each column stays with the one it referenced, whatever order the key is made again in.
  std::vector<std::string> referenced;
  const std::vector<std::string> cols =
      ReadIndexColumns(*this, DestConnection, R.table, DestSchema, true, R.name, false, &referenced);
  if (cols.size() != referenced.size() || cols.size() != KeyCols.size() || cols.size() != R.columns.size())
    return R.columns;
  std::vector<std::string> paired;
  for (const std::string& k : KeyCols) {
    const auto at = std::find_if(referenced.begin(), referenced.end(),
                                 [&](const std::string& x) { return NameKey(x) == NameKey(k); });
    if (at == referenced.end()) return R.columns;
    const std::string& c = cols[static_cast<size_t>(at - referenced.begin())];
    // The column as the catalog spells it (the read above gives upper case).
    const auto held = std::find_if(R.columns.begin(), R.columns.end(),
                                   [&](const std::string& x) { return NameKey(x) == NameKey(c); });
    paired.push_back(held != R.columns.end() ? *held : c);
  }
  return paired;
}

int TDB_Copy::CheckCreateFK(const std::string& T, const std::string& PK, std::vector<std::string>* DropScript,
                            std::vector<std::string>& CreateScript, const std::vector<std::string>& IndexCols) {
  if (!DropScript || !WritesIndexStatements()) return 0;
  int result = 0;
  try {
    const std::string referencedCols = Join(IndexCols, ", ");
    auto placeDrop = [&](const std::string& stmt) {
      std::vector<std::string>& d = *DropScript;
      const std::vector<std::string> lines{stmt, ScriptTerminator()};
      if (d.size() < 2)
        d.insert(d.end(), lines.begin(), lines.end());
      else
        d.insert(d.end() - 2, lines.begin(), lines.end());
    };
    const bool mssql = DialectOf(Dest_DB_Type).index_ddl == TIndexDdl::kTransactSql;
    for (const ReferencingForeignKey& r : ReferencingForeignKeys(*DestConnection, Dest_DB_Type, PK, DestHeldName(T))) {
      const std::string table = ReferencingTableName(r);
      const std::string drop = "ALTER TABLE " + table + " DROP CONSTRAINT " + HeldObjectName(r.name);
      if (HoldsDrop(*DropScript, drop) || (written_script_ && HoldsDrop(*written_script_, drop))) continue;
      NoteIndexDrop(drop, r.schema.empty() ? r.table : table, r.name, true);
      placeDrop(drop);
      if (!r.schema.empty()) {
        // Another schema's table, named by its schema; the bare name of ours reaches ours there too.
        const std::string stmt = "ALTER TABLE " + table + " WITH CHECK ADD CONSTRAINT " + ScriptName(r.name) +
                                 " FOREIGN KEY (" + ScriptNames(Upper(r.columns), ", ") + ") REFERENCES " +
                                 ScriptName(T) + " (" + ScriptNames(Upper(IndexCols), ",") + ")" + r.rules;
        indexes_made_[stmt] = NameKey(table, r.name);
        PlaceStatement(CreateScript, stmt, true, false);
        result = 1;
        continue;
      }
      const std::vector<std::string> columns = PairedWithKey(r, IndexCols);
      const int written =
          mssql
              ? CreateMSSQLIndex(r.table, r.name, columns, false, false, CreateScript, true, T, referencedCols, false,
                                 false, r.rules)
              : CreateOraIndex(r.table, r.name, columns, false, false, CreateScript, true, T, referencedCols, false,
                               r.rules);
      if (written < 0) return -1;
      result = 1;
    }
  } catch (const std::exception& e) {
    // A referencing key left out would make the drop of PK fail where the script runs.
    LastErrorText = e.what();
    return CodeForException(-1);
  }
  return result;
}

size_t TDB_Copy::ConvertedKeyRows(const std::string& T, const std::vector<std::string>& Cols,
                                  const std::map<std::string, std::string>& Types, const std::string& Where,
                                  const std::vector<std::string>& Filled) {
  const TDBDialect& d = DialectOf(Dest_DB_Type);
  // Oracle keeps no row whose key columns are all NULL in a unique index; SQL Server one such row.
  const bool nullsApart = d.index_ddl == TIndexDdl::kOracle;
  // SQL Server compares texts by its collation: without case unless it is a _CS or _BIN one
  // (what the server reports; creation writes none of its own). Oracle compares with case.
  const std::string collation = os::AsciiUpper(DestConnection->DriverInfo().collation);
  const bool caseBlind = d.type_family == TTypeFamily::kTransactSql && collation.find("_CS") == std::string::npos &&
                         collation.find("_BIN") == std::string::npos;
  std::vector<std::string> held;
  for (const std::string& c : Cols) held.push_back(DestReadName(T, c));
  dac::Query q(DestConnection);
  q.SetSQL("SELECT " + Join(held, ", ") + " FROM " + DestReadName(T) + (Where.empty() ? "" : " WHERE " + Where));
  q.Open();
  std::map<std::vector<std::optional<std::string>>, size_t> rows;
  for (; !q.Eof(); q.Next()) {
    std::vector<std::optional<std::string>> key;
    bool allNull = true;
    for (size_t k = 0; k < Cols.size(); ++k) {
      std::optional<std::string> v;
      const dac::Field& f = q.Fields(static_cast<int>(k));
      // A filled NULL is the 0 its column holds elsewhere. A text keeps its own form here: its
      // conversion below makes '0.0' 0, and leaves one that does not convert as it is.
      const bool zero = HasLine(Filled, NameKey(Cols[k])) &&
                        (f.IsNull() || (IsNumeric(static_cast<int>(f.data_type())) && f.AsFloat() == 0));
      if (zero || !f.IsNull()) {
        std::string text = zero ? std::string("0") : f.AsString();
        if (const auto to = Types.find(NameKey(Cols[k])); to != Types.end()) {
          v = ConvertedValueForm(Dest_DB_Type, text, to->second, caseBlind);
        } else {
          // SQL Server compares texts without their trailing blanks.
          const bool kept = f.data_type() == dac::dtAnsiString || f.data_type() == dac::dtWideString;
          if (d.type_family == TTypeFamily::kTransactSql && kept) text.erase(text.find_last_not_of(' ') + 1);
          v = caseBlind && kept ? os::FoldCase(text) : std::move(text);
        }
      }
      allNull = allNull && !v;
      key.push_back(std::move(v));
    }
    if (!allNull || !nullsApart) ++rows[key];
  }
  size_t clashing = 0;
  for (const auto& [key, n] : rows)
    if (n > 1) clashing += n;
  return clashing;
}

std::string TDB_Copy::ConvertedKeyClash(const std::string& T, const std::string& C, const std::string& Type) {
  try {
    for (const IndexRow& I : ReadIndexRows(*this, DestConnection, T, DestSchema, false, {}, false)) {
      if (I.type != dac::ikUnique && I.type != dac::ikPrimaryKey) continue;
      std::vector<std::string> cols = ReadIndexColumns(*this, DestConnection, T, DestSchema, false, I.name, false);
      if (!HoldsName(cols, C) || !OverColumnItself(T, I.name, C)) continue;
      // A quoted column beside the bare one is read as itself, not as a second bare one.
      QuoteColumnsBesideBare(T, I.name, false, cols);
      if (const size_t clashing = ConvertedKeyRows(T, cols, {{NameKey(C), Type}}); clashing > 0)
        return std::to_string(clashing) + " rows hold one value of " + Type + " under " + I.name;
    }
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();  // a table or column not there yet holds no rows
  }
  return {};
}

bool TDB_Copy::IsFieldInIndex(const std::string& T, std::vector<std::string>& ConstraintFields,
                              const std::string& SField, bool& prim) {
  ConstraintFields.clear();
  prim = false;
  bool found = false;
  try {
    for (const IndexRow& I : ReadIndexRows(*this, DestConnection, T, DestSchema, false, {}, false)) {
      if (I.type != dac::ikUnique && I.type != dac::ikPrimaryKey) continue;
      TMetaResult q = GetMetaInfoQuery(DestConnection, dac::mkIndexFields, T, DestSchema, {}, I.name, false, false);
      std::vector<std::string> cols;
      bool has = false;
      for (q.ds->First(); !q.ds->Eof(); q.ds->Next()) {
        const std::string c = TextOf(*q.ds, "COLUMN_NAME");
        has = has || NameKey(c) == NameKey(SField);
        cols.push_back(os::AsciiUpper(c));
      }
      if (!has) continue;
      // The primary key wins over a unique index listed before it: its columns are NOT NULL.
      prim = I.type == dac::ikPrimaryKey || IsPrimaryKeyIndex(I.name, T, false);
      if (found && !prim) continue;
      ConstraintFields = cols;
      found = true;
      if (prim) return true;
    }
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();  // no constraint found
  }
  return found;
}

std::vector<std::string> TDB_Copy::ColumnsAsMade(const std::string& T, std::vector<std::string> Columns) {
  // Every source column of the table: an earlier name another of them claims is not this one's.
  const auto namesOf = [&](dac::Connection* conn, const std::string& schema, bool source) {
    std::vector<std::string> names;
    try {
      TMetaResult r = GetMetaInfoQuery(conn, dac::mkTableFields, T, schema, {}, {}, source, false);
      if (r)
        for (dac::DataSet& d = *r.ds; !d.Eof(); d.Next()) names.push_back(TextOf(d, "COLUMN_NAME"));
    } catch (const dac::DacError& e) {
      meta_fields::ExpectMissingObject(e);
      NotifyHandledException();  // a table the script makes holds no column yet
    }
    return names;
  };
  std::vector<std::string> source = namesOf(SourceConnection, SourceSchema, true);
  const std::vector<std::string> held = namesOf(DestConnection, DestSchema, false);
  std::unordered_map<std::string, size_t> sourceAt;  // folded source name -> its place
  for (const std::string& c : Columns)
    if (std::none_of(source.begin(), source.end(), [&](const std::string& s) { return os::EqualsFoldCase(s, c); }))
      source.push_back(c);  // a key column the table's list does not name still gets a name
  for (size_t i = 0; i < source.size(); ++i) sourceAt.emplace(os::FoldCase(source[i]), i);
  const std::vector<std::string> names = ColumnNamesInHeldTable(source, held, Dest_DB_Type, DestServerVersion());
  for (std::string& c : Columns) c = names[sourceAt.at(os::FoldCase(c))];
  return Columns;
}

std::vector<std::string> TDB_Copy::KeyColumnSet(dac::Connection* Conn, const std::string& T, const std::string& Schema,
                                               bool FK, const std::string& Name, bool Source) {
  std::vector<std::string> referenced;
  // Oracle: a quoted column beside the bare one of its name is another column, kept apart by its
  // spelling; a quoted one alone is the definition's, renamed back.
  const bool asHeld = !Source && DialectOf(Dest_DB_Type).folds_bare_names_upper;
  std::vector<std::string> cols =
      ReadIndexColumns(*this, Conn, T, Schema, FK, Name, Source, FK ? &referenced : nullptr, asHeld);
  if (Source) {
    cols = ColumnsAsMade(T, cols);
    if (FK) {
      const std::vector<IndexRow> rows =
          ReadIndexRows(*this, Conn, T, Schema, true, "FKEY_NAME = " + dac::SqlStringLiteral(Name), true);
      referenced = ColumnsAsMade(rows.empty() ? T : rows.front().pkTable, referenced);
    }
  }
  const auto key = [&](const std::string& c) {
    return asHeld && QuotedBesideBare(*this, Conn, T, Schema, c) ? "\"" + c + "\"" : NameKey(c);
  };
  std::vector<std::string> out;
  for (size_t k = 0; k < cols.size(); ++k)
    out.push_back(key(cols[k]) + (k < referenced.size() ? " > " + NameKey(referenced[k]) : std::string()));
  // An index's order is what it serves (the order of a unique constraint is its index's); a
  // foreign key's pairs are one key in any order.
  if (FK) std::sort(out.begin(), out.end());
  return out;
}

bool TDB_Copy::InDefinitionKey(const std::string& T, const std::string& C) {
  try {
    std::string pk;
    std::vector<std::string> cols;
    return GetCreateConstraintIndexes(T, SourceSchema, SourceConnection, DestSchema, DestConnection, pk, cols, true) &&
           HoldsName(cols, C);
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    return CodeForException(false);
  }
}

bool TDB_Copy::IsPrimaryKeyIndex(const std::string& I, const std::string& T, bool source) {
  try {
    std::string pk;
    std::vector<std::string> pkCols;
    if (!GetCreateConstraintIndexes(T, SourceSchema, SourceConnection, DestSchema, DestConnection, pk, pkCols, source))
      return false;
    if (pk == I) return true;
    dac::Connection* conn = source ? SourceConnection : DestConnection;
    // Where the catalog lists the key under its own name, an index of another name over its columns
    // is a unique one of its own (a table takes one primary key: 1779, ORA-02260).
    if (!ReadIndexRows(*this, conn, T, source ? SourceSchema : DestSchema, false, "INDEX_NAME = " + dac::SqlStringLiteral(pk),
                       source)
             .empty())
      return false;
    const std::vector<std::string> cols =
        ReadIndexColumns(*this, conn, T, source ? SourceSchema : DestSchema, false, I, source);
    if (cols.empty()) return false;
    // Some catalogs list a key's columns last to first: either order is the key.
    std::vector<std::string> reversed(pkCols.rbegin(), pkCols.rend());
    return cols == pkCols || cols == reversed;
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    return CodeForException(false);
  }
}

bool TDB_Copy::OracleKeepsAsPrimaryKey(const std::string& T, const std::string& I, const std::vector<std::string>& Cols) {
  if (DialectOf(Dest_DB_Type).index_ddl != TIndexDdl::kOracle) return false;
  std::string pk;
  std::vector<std::string> pkCols;
  if (!GetCreateConstraintIndexes(T, SourceSchema, SourceConnection, DestSchema, DestConnection, pk, pkCols, true) ||
      NameKey(pk) == NameKey(I))
    return false;
  std::vector<std::string> a, b;
  for (const auto& c : Cols) a.push_back(NameKey(c));
  for (const auto& c : pkCols) b.push_back(NameKey(c));
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

std::string TDB_Copy::NameAsHeld(const std::string& T, const std::string& I) const {
  // The name as the script's statement leaves it held: a bare one folded as the server folds it
  // (a quoted name in another case is another name there, as a twin's objects are written); the
  // dictionary compares it as stored.
  const std::string written = ScriptObjectName(T, I);
  const char open = written.size() > 1 ? written.front() : '\0';
  const char close = open == '[' ? ']' : open == '"' ? '"' : '\0';
  std::string n;
  if (close != 0 && written.back() == close) {
    for (size_t i = 1; i + 1 < written.size(); ++i) {
      n += written[i];
      if (written[i] == close) ++i;  // a doubled closing character
    }
  } else {
    n = DialectOf(Dest_DB_Type).folds_bare_names_upper ? os::AsciiUpper(written) : written;
  }
  return n;
}

std::string TDB_Copy::MadeNameKey(const std::string& T, const std::string& I) const {
  // Oracle keeps held names as stored; elsewhere the collation takes case for one.
  const std::string held = NameAsHeld(T, I);
  return DialectOf(Dest_DB_Type).folds_bare_names_upper ? held : os::FoldCase(held);
}

std::string TDB_Copy::NameHeldElsewhere(const std::string& T, const std::string& I, bool FK, bool Primary,
                                        bool Uniqueness) {
  const TDBDialect& d = DialectOf(Dest_DB_Type);
  if (!d.name_holders_sql) return {};
  // The schema a new object on T goes into: that of the table the bare name reaches.
  const std::string own = DestHeldName(T);
  const bool indexesWide = !d.name_holders_sql(I, true, own, DestServerVersion()).empty();
  // Where index names are per table, a unique index counts only when it is a constraint.
  const bool constraint = FK || Primary || (Uniqueness && (indexesWide || IsTableConstraint(I, T)));
  std::vector<bool> kinds;  // whether each read is of indexes
  if (constraint) kinds.push_back(false);
  if (indexesWide && !FK) kinds.push_back(true);
  const std::string n = NameAsHeld(T, I);
  // Where index names are the table's, another index of T may hold the name by the server's rule
  // alone (its collation takes ß for ss), which the comparison keeps apart.
  if (!indexesWide && !FK) {
    try {
      for (const IndexRow& h : ReadIndexRows(*this, DestConnection, T, DestSchema, false, {}, false))
        if (NameKey(h.name) != NameKey(I) && !HasLine(DropDupKeyList, NameKey(T, h.name)) &&
            DestConnection->SameCatalogName(DestConnection->CatalogNameOf(h.name), DestConnection->CatalogNameOf(n)))
          return "index " + h.name + " of table " + T;
    } catch (const dac::DacError& e) {
      meta_fields::ExpectMissingObject(e);
      NotifyHandledException();  // a table the script makes holds no index yet
    }
  }
  // A name of the schema's the script already makes on another table (two of the definition's
  // tables whose keys or indexes share a name).
  if (!kinds.empty())
    if (const auto made = names_made_.find(MadeNameKey(T, I)); made != names_made_.end() && NameKey(made->second) != NameKey(T))
      return "table " + made->second;
  for (const bool index : kinds) {
    dac::Query q(DestConnection);
    q.SetSQL(d.name_holders_sql(n, index, own, DestServerVersion()));
    q.Open();
    for (; !q.Eof(); q.Next()) {
      const std::string holder = TextOf(q, "TABLE_NAME");
      if (NameKey(holder) != NameKey(T) && !HasLine(DropDupKeyList, NameKey(holder, n))) return "table " + holder;
      // T's own key or foreign key of the name is T's drift, which the script mends; its default,
      // CHECK or trigger holds the name as another table's would (2714, ORA-02264).
      if (NameKey(holder) == NameKey(T) && !index && d.table_constraint_sql) {
        dac::Query k(DestConnection);
        k.SetSQL(d.table_constraint_sql(n, DestHeldName(T), DestServerVersion()));
        k.Open();
        const std::string type = k.Eof() ? std::string() : os::AsciiUpper(TextOf(k, "CONSTRAINT_TYPE"));
        if (type.empty() || type == "C" || type == "CHECK") return "table " + holder;
      }
    }
    const std::string objects = d.name_objects_sql ? d.name_objects_sql(n, index, own, DestServerVersion()) : std::string();
    if (objects.empty()) continue;
    dac::Query o(DestConnection);
    o.SetSQL(objects);
    o.Open();
    if (!o.Eof()) return "object " + TextOf(o, "OBJECT_NAME");
  }
  return {};
}

bool TDB_Copy::IsTableConstraint(const std::string& I, const std::string& T, bool Key) {
  try {
    const TDBDialect& d = DialectOf(Dest_DB_Type);
    if (!d.table_constraint_sql) return false;
    dac::Query q(DestConnection);
    q.SetSQL(d.table_constraint_sql(I, DestHeldName(T), DestServerVersion()));  // the dictionary keys the name as held
    q.Open();
    if (!Key || q.Eof()) return !q.Eof();
    const std::string type = os::AsciiUpper(TextOf(q, "CONSTRAINT_TYPE"));
    return type == "P" || type == "U" || type == "PRIMARY KEY" || type == "UNIQUE";
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    return CodeForException(false);
  }
}

bool TDB_Copy::DestHasColumn(const std::string& T, const std::string& C) const {
  try {
    dac::Query q(DestConnection);
    q.SetSQL("SELECT " + DestReadName(T, C) + " FROM " + DestReadName(T) + " WHERE 1 = 0");
    q.Open();
    return true;
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    return CodeForException(false);  // the script adds it (or its table)
  }
}

bool TDB_Copy::CheckDuplicate(const std::string& T, const std::vector<std::string>& IndexCols,
                              std::vector<std::string>& Script) {
  try {
    const std::string cols = Join(IndexCols, ", ");
    std::vector<std::string> where;
    // Users without a GUID are no duplicates of each other: each gets its own GUID in the script,
    // ahead of the unique index, and only users sharing a real GUID are left for the question.
    if (os::EqualsNoCase(T, "LORVIK_USER") && IndexCols.size() == 1 && os::EqualsNoCase(IndexCols[0], "USERGUID")) {
      FillMissingUserGUIDs(Script);
      if (!DestHasColumn(T, IndexCols[0])) return false;
      where.push_back("USERGUID IS NOT NULL AND USERGUID <> ''");
    }
    // The values the key will hold when it is made: a column there as the server holds it (read
    // before the script's renames), a column the script adds NULL in every row there (its ADD
    // writes no value), a counter it adds a number of each row's own.
    const TIndexDdl ddl = DialectOf(Dest_DB_Type).index_ddl;
    std::vector<std::string> held;
    bool added = false;
    for (const std::string& c : IndexCols) {
      if (DestHasColumn(T, c)) {
        held.push_back(DestReadName(T, c));
        continue;
      }
      if (HasLine(AutoIncList, NameKey(T, c))) return false;
      added = true;
    }
    // Only SQL Server and Oracle are known to compare NULLs in a unique index (equal; Oracle
    // leaves out a key that is NULL in every column): elsewhere an added column is no question.
    if (added && ddl != TIndexDdl::kTransactSql && ddl != TIndexDdl::kOracle) return false;
    if (ddl == TIndexDdl::kOracle) {
      if (held.empty()) return false;
      std::vector<std::string> valued;
      for (const std::string& h : held) valued.push_back(h + " IS NOT NULL");
      where.push_back(held.size() == 1 ? valued[0] : "(" + Join(valued, " OR ") + ")");
    }
    const std::string whereText = where.empty() ? std::string() : " WHERE " + Join(where, " AND ");
    bool duplicates = false;
    if (held.empty()) {
      duplicates = DestRowsWhere(T, Join(where, " AND ")) > 1;
    } else {
      const std::string heldCols = Join(held, ", ");
      dac::Query q(DestConnection);
      q.SetSQL("SELECT  " + heldCols + ", COUNT(*) AS TEST FROM " + DestReadName(T) + whereText + " GROUP BY " +
               heldCols + " HAVING (COUNT(*)>1)");
      q.Open();
      duplicates = !q.Eof();
    }
    // Rows apart now that the script's changes of their columns' types make one key ('1' and
    // '01' as numbers): no duplicates to clean up either, a Yes would delete rows of their own.
    if (!duplicates && !added) {
      std::map<std::string, std::string> types;
      for (const std::string& c : IndexCols)
        if (const auto at = columns_after_script_.find(NameKey(T, c)); at != columns_after_script_.end() && !at->second.left)
          types[NameKey(c)] = at->second.type;
      if (!types.empty() && ConvertedKeyRows(T, IndexCols, types, Join(where, " AND ")) > 0) {
        if (LogMemo) LogMemo->push_back("Rows in " + T + " (" + cols + ") hold one value once the script changes their types: the key is not made");
        return true;
      }
    }
    if (!duplicates) return false;
    // Rows that collide only once the script adds a column are no duplicates to clean up: a Yes
    // would keep one row of the table.
    if (added) {
      if (LogMemo) LogMemo->push_back("Rows in " + T + " (" + cols + ") hold one value once the script adds its columns: the key is not made");
      return true;
    }
    // The clean-up runs with the script, inside its transaction, and keeps one row of each group;
    // a server that cannot run it gets no question whose Yes would do nothing.
    const TDBDialect& d = DialectOf(Dest_DB_Type);
    std::vector<std::string> names;
    for (const std::string& c : IndexCols) names.push_back(ScriptName(c));
    const std::string stmt = d.delete_duplicates_sql && GetMajorVersionNo(Dest_DB_Version) >= d.delete_duplicates_from
                                 ? d.delete_duplicates_sql(ScriptName(T), names)
                                 : std::string();
    if (stmt.empty()) {
      if (LogMemo) LogMemo->push_back("Duplicate rows in " + T + " (" + cols + ") must be removed by hand");
      return true;
    }
    // The question in the user's language when a text module is open.
    std::string question = "In table " + T + " with new unique/primary index was duplicate data rows fond, clear table?";
    if (DB_text_t* texts = p_system_rec ? p_system_rec->p_DB_text : nullptr) {
      std::string probe;
      if (DBTextGetText(texts, 1, 7095, 0, 0, probe, false) != kTextOffline)
        GetDBTextFmt(texts, 1, 7095, 0, 0, T, false, question);
    }
    // Unattended the box answers No: the rows stay and the key is not made.
    const int32_t answer = ShowDialogBox({.owner = Owner,
                                          .message = question,
                                          .type = DialogType::Confirmation,
                                          .buttons = dlg_buttons::Yes | dlg_buttons::No,
                                          .systemRec = p_system_rec});
    if (answer != modal_result::Yes) {
      if (LogMemo) LogMemo->push_back("Duplicate rows in " + T + " (" + cols + ") kept: the key is not made");
      return true;
    }
    if (!HasLine(Script, stmt)) Script.insert(Script.end(), {stmt, ScriptTerminator(), ""});
    return false;
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();  // the table or column is still to be made: no rows to check
    return false;
  }
}

void TDB_Copy::FillMissingUserGUIDs(std::vector<std::string>& Script) {
  dac::Query q(DestConnection);
  q.SetSQL("SELECT USERNO FROM LORVIK_USER WHERE USERGUID IS NULL OR USERGUID = '' ORDER BY USERNO");
  try {
    q.Open();
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();
    // The script adds the column: every user is still without a GUID.
    q.SetSQL("SELECT USERNO FROM LORVIK_USER ORDER BY USERNO");
    q.Open();
  }
  for (; !q.Eof(); q.Next()) {
    const std::string stmt = "UPDATE LORVIK_USER SET USERGUID = " + dac::SqlStringLiteral(os::NewGuidString()) +
                             " WHERE USERNO = " + std::to_string(q.FieldByName("USERNO").AsInt64());
    Script.insert(Script.end(), {stmt, ScriptTerminator(), ""});
  }
}

}  // namespace lorvik
