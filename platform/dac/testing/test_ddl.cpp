// The test server's DDL: CREATE, ALTER and DROP statements change its catalog.
#include <algorithm>
#include <iterator>

#include "platform/dac/testing/test_server_state.h"

namespace lorvik::dac {
namespace {

// Words that end a type and start a column option.
constexpr std::string_view kTypeSuffixWords[] = {"RAW", "PRECISION", "VARYING"};

}  // namespace

// Words that start a column option rather than a type.
constexpr std::string_view kOptionWords[] = {"DEFAULT", "NOT", "NULL", "CONSTRAINT", "PRIMARY", "GENERATED"};

Column TestServerState::ParseColumn(Cursor& c, bool type_optional) {
  Column col;
  col.name = c.Name();
  const Token* t = c.Peek();
  const bool option_first =
      t != nullptr && t->kind == Token::kWord &&
      std::any_of(std::begin(kOptionWords), std::end(kOptionWords),
                  [&](std::string_view w) { return os::EqualsNoCase(t->text, w); });
  // Oracle's MODIFY may change only a column's default or its nullability.
  if (type_optional && (t == nullptr || t->kind == Token::kPunct || option_first)) {
    col.has_type = false;
  } else {
    if (t == nullptr || t->kind != Token::kWord) throw DacError(ErrorKind::kOther, "type missing");
    col.type = os::AsciiUpper(t->text);
    c.Skip();
  }
  if (const Token* next = c.Peek(); col.has_type && next != nullptr && next->kind == Token::kWord) {
    for (std::string_view w : kTypeSuffixWords) {
      if (os::EqualsNoCase(next->text, w)) {
        col.type += " " + os::AsciiUpper(next->text);
        c.Skip();
      }
    }
  }
  std::vector<std::string> args = col.has_type ? c.Parenthesised() : std::vector<std::string>();
  if (!args.empty() && !args[0].empty()) {
    // The (MAX) types came with SQL Server 2005 (version 9); SQL Server 2000 reads MAX as an error.
    constexpr uint64_t kSqlServer2005 = 900000000;
    if (!oracle && version < kSqlServer2005 && os::EqualsNoCase(args[0], "MAX"))
      throw DacError(ErrorKind::kOther, "Line 1: Incorrect syntax near 'MAX'.", 170, "42000");
    if (os::EqualsNoCase(args[0], "MAX") || args[0] == "*") {
      col.has_size = true;
      col.size = 0;  // unbounded
    } else {
      col.has_size = true;
      col.size = std::atoi(args[0].c_str());
    }
    if (args.size() > 1) {
      col.has_scale = true;
      col.scale = std::atoi(args[1].c_str());
    }
  }
  // Options up to the next top-level comma or closing parenthesis.
  while (const Token* o = c.Peek()) {
    if (o->kind == Token::kPunct && (o->text == "," || o->text == ")")) break;
    if (c.TakeAll({"NOT", "NULL"})) {
      col.not_null = true;
      col.null_given = true;
    } else if (c.Take("NULL")) {
      col.not_null = false;
      col.null_given = true;
    } else if (c.Take("IDENTITY")) {
      col.identity = true;
      col.not_null = true;  // SQL Server: an identity column is never nullable
      c.Parenthesised();
    } else if (c.TakeAll({"PRIMARY", "KEY"})) {
      col.primary_key = true;
    } else if (c.TakeAll({"GENERATED", "BY", "DEFAULT", "AS", "IDENTITY"}) ||
               c.TakeAll({"GENERATED", "ALWAYS", "AS", "IDENTITY"})) {
      col.identity = true;
    } else if (c.Take("DEFAULT")) {
      col.has_default = true;
      // The default runs to the next option or the end of the column.
      const size_t first = c.pos();
      std::string text;
      while (const Token* d = c.Peek()) {
        if (d->kind == Token::kPunct && (d->text == "," || d->text == ")")) break;
        if (d->kind == Token::kWord && (os::EqualsNoCase(d->text, "NOT") || os::EqualsNoCase(d->text, "NULL") ||
                                        os::EqualsNoCase(d->text, "CONSTRAINT") ||
                                        os::EqualsNoCase(d->text, "PRIMARY")))
          break;
        if (d->kind == Token::kPunct && d->text == "(") {
          for (auto& part : c.Parenthesised()) text += part;
          continue;
        }
        text += d->kind == Token::kString ? "'" + d->text + "'" : d->text;
        c.Skip();
      }
      col.default_text = text;
      // The server keeps the default's text as written (Oracle's DATA_DEFAULT).
      if (!ddl_text.empty() && c.pos() > first) {
        const size_t from = c.BeginOf(first, ddl_text.size());
        const size_t to = c.BeginOf(c.pos(), ddl_text.size());
        if (from < to && to <= ddl_text.size()) col.default_text = std::string(ddl_text.substr(from, to - from));
      }
    } else {
      c.Skip();  // COLLATE, CONSTRAINT names of column checks, ROWGUIDCOL ...
    }
  }
  return col;
}

// Both servers make the columns of a primary key NOT NULL (the dictionary says NULLABLE 'N',
// IS_NULLABLE 'NO'); Oracle gives the nullability back when the key is dropped.
void TestServerState::MakeKeyColumnsNotNull(Table& table) {
  for (Column& col : table.columns) {
    const bool in_key = std::any_of(table.pk_columns.begin(), table.pk_columns.end(),
                                    [&](const std::string& k) { return os::EqualsNoCase(k, col.name); });
    if (in_key && !col.not_null) col.not_null = col.key_not_null = true;
  }
}

// Oracle takes a storage clause in a key constraint only inside USING INDEX.
void TestServerState::RefuseBareStorageClause(Cursor& c) const {
  if (oracle && c.Peek() != nullptr && c.Peek()->kind == Token::kWord && os::EqualsNoCase(c.Peek()->text, "TABLESPACE"))
    throw DacError(ErrorKind::kOther, "ORA-01735: invalid ALTER TABLE option", 1735, "42000");
}

std::vector<std::pair<std::string, bool>> TestServerState::KeyColumns(Cursor& c) const {
  auto names = c.NameList();
  if (names.empty())
    throw oracle ? DacError(ErrorKind::kOther, "ORA-00904: : invalid identifier", 904, "42000")
                 : DacError(ErrorKind::kOther, "Incorrect syntax near ')'.", 102, "42000");
  return names;
}

void TestServerState::AddTableItem(Table& table, Cursor& c, bool in_create) {
  std::string constraint;
  if (c.Take("CONSTRAINT")) constraint = c.Name();
  auto check_free = [&](const std::string& name) {
    if (!name.empty() && NameInUse(name)) throw Exists(name);
  };
  if (c.TakeAll({"PRIMARY", "KEY"})) {
    c.Take("CLUSTERED");
    c.Take("NONCLUSTERED");
    if (!table.pk_columns.empty()) {
      throw oracle ? DacError(ErrorKind::kObjectExists,
                              "ORA-02260: table can have only one primary key", 2260, "42000")
                   : DacError(ErrorKind::kObjectExists,
                              "Table '" + table.name + "' already has a primary key defined on it.",
                              1779, "42000");
    }
    check_free(constraint);
    std::vector<std::string> columns;
    for (auto& [name, desc] : KeyColumns(c)) columns.push_back(name);
    RefuseBareStorageClause(c);
    // SQL Server makes key columns NOT NULL only inside CREATE TABLE; ALTER TABLE refuses a
    // nullable one.
    if (!oracle && !in_create) {
      for (const Column& col : table.columns) {
        const bool in_key = std::any_of(columns.begin(), columns.end(),
                                        [&](const std::string& k) { return os::EqualsNoCase(k, col.name); });
        if (in_key && !col.not_null)
          throw DacError(ErrorKind::kOther,
                         "Cannot define PRIMARY KEY constraint on nullable column in table '" + table.name + "'.",
                         8111, "42000");
      }
    }
    table.pk_name = constraint.empty() ? "PK_" + table.name : constraint;
    table.pk_columns = std::move(columns);
    MakeKeyColumnsNotNull(table);
  } else if (c.Take("UNIQUE")) {
    c.Take("CLUSTERED");
    c.Take("NONCLUSTERED");
    check_free(constraint);
    Index index;
    index.name = constraint.empty() ? "UQ_" + table.name : constraint;
    index.unique = true;
    index.constraint = true;
    index.columns = KeyColumns(c);
    RefuseBareStorageClause(c);
    table.indexes.push_back(std::move(index));
  } else if (c.TakeAll({"FOREIGN", "KEY"})) {
    check_free(constraint);
    ForeignKey fk;
    fk.name = constraint.empty() ? "FK_" + table.name : constraint;
    for (auto& [name, desc] : KeyColumns(c)) fk.columns.push_back(name);
    if (!c.Take("REFERENCES")) throw DacError(ErrorKind::kOther, "REFERENCES missing");
    fk.ref_table = c.Name();
    if (c.Peek() != nullptr && c.Peek()->text == "(") {
      for (auto& [name, desc] : KeyColumns(c)) fk.ref_columns.push_back(name);
    }
    while (c.Take("ON")) {
      bool on_delete = c.Take("DELETE");
      if (!on_delete) c.Take("UPDATE");
      int rule = frRestrict;
      if (c.Take("CASCADE")) rule = frCascade;
      else if (c.TakeAll({"SET", "NULL"})) rule = frSetNull;
      else if (c.TakeAll({"NO", "ACTION"}) || c.TakeAll({"SET", "DEFAULT"})) rule = frRestrict;
      (on_delete ? fk.delete_rule : fk.update_rule) = rule;
    }
    table.fks.push_back(std::move(fk));
  } else if (c.Take("CHECK")) {
    c.Parenthesised();
  } else {
    if (!in_create) c.Take("COLUMN");
    Column col = ParseColumn(c);
    for (const Column& existing : table.columns) {
      if (os::EqualsNoCase(existing.name, col.name)) throw Exists(col.name);
    }
    const bool key = col.primary_key;
    if (key) {
      table.pk_name = constraint.empty() ? "PK_" + table.name : constraint;
      table.pk_columns = {col.name};
    }
    table.columns.push_back(std::move(col));
    if (key) MakeKeyColumnsNotNull(table);
  }
  // Column-level or trailing options the server takes but this catalog does not keep.
  while (const Token* t = c.Peek()) {
    if (t->kind == Token::kPunct && (t->text == "," || t->text == ")")) break;
    c.Skip();
  }
}

void TestServerState::CreateTable(Cursor& c) {
  Table table;
  table.name = c.Name();
  if (NameInUse(table.name)) throw Exists(table.name);
  if (!c.Take("(")) throw DacError(ErrorKind::kOther, "column list missing");
  while (!c.Take(")")) {
    if (c.AtEnd()) throw DacError(ErrorKind::kOther, "\")\" is missing");
    if (c.Take(",")) continue;
    // A column named PRIMARY or CONSTRAINT would need quotes anyway.
    AddTableItem(table, c, /*in_create=*/true);
  }
  tables.push_back(std::move(table));
}

void TestServerState::AlterTable(Cursor& c) {
  Table& table = RequireTable(c.Name());
  // SQL Server: WITH CHECK / WITH NOCHECK before ADD says whether present rows are checked.
  if (!oracle && !c.TakeAll({"WITH", "CHECK"})) c.TakeAll({"WITH", "NOCHECK"});
  if (c.Take("ADD")) {
    if (c.Peek() != nullptr && c.Peek()->text == "(") {  // Oracle: ADD (a INT, b INT)
      c.Skip();
      while (!c.Take(")")) {
        if (c.AtEnd()) break;
        if (c.Take(",")) continue;
        AddTableItem(table, c, false);
      }
      return;
    }
    for (;;) {
      AddTableItem(table, c, false);
      if (!c.Take(",")) break;
    }
  } else if (c.Take("DROP")) {
    if (c.Take("CONSTRAINT")) {
      std::string name = c.Name();
      if (os::EqualsNoCase(table.pk_name, name)) {
        table.pk_name.clear();
        table.pk_columns.clear();
        for (Column& col : table.columns) {
          if (oracle && col.key_not_null) col.not_null = false;
          col.key_not_null = false;
        }
        return;
      }
      auto drop = [&](auto& list) {
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& item) { return os::EqualsNoCase(item.name, name); });
        if (it == list.end()) return false;
        list.erase(it);
        return true;
      };
      if (!drop(table.indexes) && !drop(table.fks)) throw Missing("constraint", name);
    } else {
      c.Take("COLUMN");
      std::string name = c.Name();
      auto it = std::find_if(table.columns.begin(), table.columns.end(),
                             [&](const Column& col) { return os::EqualsNoCase(col.name, name); });
      if (it == table.columns.end()) throw Missing("column", name);
      table.columns.erase(it);
    }
  } else if (c.TakeAll({"ALTER", "COLUMN"}) || c.Take("MODIFY")) {
    bool parenthesised = c.Take("(");
    Column col = ParseColumn(c, /*type_optional=*/oracle);
    if (parenthesised) c.Take(")");
    for (Column& existing : table.columns) {
      if (!os::EqualsNoCase(existing.name, col.name)) continue;
      if (oracle) {
        // Oracle's MODIFY changes what it names and keeps the rest.
        if (col.has_type) {
          existing.type = col.type;
          existing.has_size = col.has_size;
          existing.size = col.size;
          existing.has_scale = col.has_scale;
          existing.scale = col.scale;
        }
        if (col.null_given) {
          existing.not_null = col.not_null;
          existing.key_not_null = false;
        }
        if (col.has_default) {
          existing.has_default = true;
          existing.default_text = col.default_text;
        }
        return;
      }
      // SQL Server's ALTER COLUMN gives type and nullability; the default is a constraint of
      // its own and stays.
      col.identity = existing.identity;
      col.has_default = existing.has_default;
      col.default_text = existing.default_text;
      existing = col;
      return;
    }
    throw Missing("column", col.name);
  }
}

bool TestServerState::ApplyDdl(const std::string& sql) {
  struct TextScope {
    std::string_view& text;
    ~TextScope() { text = {}; }
  } scope{ddl_text};
  ddl_text = sql;
  std::vector<Token> tokens = Tokenize(sql);
  Cursor c(tokens, oracle);
  // Oracle before 12.2 refuses a name of more than 30 bytes, from 12.2 of more than 128.
  if (oracle && (c.Peek() != nullptr && (os::EqualsNoCase(c.Peek()->text, "CREATE") ||
                                         os::EqualsNoCase(c.Peek()->text, "ALTER")))) {
    const size_t limit = version < 1202000000 ? 30 : 128;
    for (const Token& t : tokens)
      if ((t.kind == Token::kWord || t.kind == Token::kQuoted) && t.text.size() > limit)
        throw DacError(ErrorKind::kOther, "ORA-00972: identifier is too long", 972, "42000");
  }
  if (c.Take("CREATE")) {
    c.TakeAll({"OR", "REPLACE"});
    bool unique = c.Take("UNIQUE");
    c.Take("CLUSTERED");
    c.Take("NONCLUSTERED");
    c.Take("PUBLIC");
    if (c.Take("TABLE")) {
      CreateTable(c);
    } else if (c.Take("INDEX")) {
      Index index;
      index.name = c.Name();
      index.unique = unique;
      if (!c.Take("ON")) throw DacError(ErrorKind::kOther, "ON missing");
      Table& table = RequireTable(c.Name());
      index.columns = KeyColumns(c);
      for (const Table& t : tables) {
        for (const Index& i : t.indexes) {
          if (os::EqualsNoCase(i.name, index.name) && (oracle || os::EqualsNoCase(t.name, table.name)))
            throw oracle ? Exists(index.name)
                         : DacError(ErrorKind::kObjectExists,
                                    "The operation failed because an index or statistics with "
                                    "name '" + index.name + "' already exists on table '" +
                                        table.name + "'.",
                                    1913, "42S11");
        }
      }
      table.indexes.push_back(std::move(index));
    } else if (c.Take("SEQUENCE")) {
      std::string name = c.Name();
      if (NameInUse(name)) throw Exists(name);
      sequences.push_back(name);
    } else if (c.Take("TRIGGER")) {
      Trigger trigger{c.Name(), {}, sql};
      while (!c.AtEnd() && !c.Take("ON")) c.Skip();
      if (!c.AtEnd()) trigger.table = c.Name();
      auto it = std::find_if(triggers.begin(), triggers.end(),
                             [&](const Trigger& t) { return os::EqualsNoCase(t.name, trigger.name); });
      if (it != triggers.end()) *it = trigger; else triggers.push_back(trigger);
    } else if (c.Take("PROCEDURE") || c.Take("PROC") || c.Take("FUNCTION")) {
      bool function = os::EqualsNoCase(tokens[c.pos() - 1].text, "FUNCTION");
      Routine routine{c.Name(), function ? "FUNCTION" : "PROCEDURE", sql};
      auto it = std::find_if(routines.begin(), routines.end(),
                             [&](const Routine& r) { return os::EqualsNoCase(r.name, routine.name); });
      if (it != routines.end()) {
        if (!os::StartsWithNoCase(os::Trim(sql), "CREATE OR")) throw Exists(routine.name);
        *it = routine;
      } else {
        routines.push_back(routine);
      }
    } else if (c.Take("VIEW") || c.Take("SYNONYM")) {
      bool view = os::EqualsNoCase(tokens[c.pos() - 1].text, "VIEW");
      Table table;
      table.name = c.Name();
      table.kind = view ? tkView : tkSynonym;
      table.text = sql;
      if (Table* existing = FindTable(table.name)) {
        if (!os::StartsWithNoCase(os::Trim(sql), "CREATE OR")) throw Exists(table.name);
        *existing = table;
      } else {
        tables.push_back(std::move(table));
      }
    } else {
      return false;
    }
    return true;
  }
  if (c.TakeAll({"ALTER", "TABLE"})) {
    AlterTable(c);
    return true;
  }
  if (c.Take("DROP")) {
    c.Take("PUBLIC");
    auto erase = [&](auto& list, const std::string& name, const char* what, auto key) {
      auto it = std::find_if(list.begin(), list.end(),
                             [&](const auto& item) { return os::EqualsNoCase(key(item), name); });
      if (it == list.end()) throw Missing(what, name);
      list.erase(it);
    };
    if (c.Take("TABLE") || c.Take("VIEW") || c.Take("SYNONYM")) {
      erase(tables, c.Name(), "table", [](const Table& t) -> const std::string& { return t.name; });
    } else if (c.Take("SEQUENCE")) {
      erase(sequences, c.Name(), "sequence", [](const std::string& s) -> const std::string& { return s; });
    } else if (c.Take("TRIGGER")) {
      erase(triggers, c.Name(), "trigger", [](const Trigger& t) -> const std::string& { return t.name; });
    } else if (c.Take("PROCEDURE") || c.Take("PROC") || c.Take("FUNCTION")) {
      erase(routines, c.Name(), "procedure", [](const Routine& r) -> const std::string& { return r.name; });
    } else if (c.Take("INDEX")) {
      std::string name = c.Name();
      std::string on_table;
      if (c.Take("ON")) on_table = c.Name();
      for (Table& t : tables) {
        if (!on_table.empty() && !os::EqualsNoCase(t.name, on_table)) continue;
        auto it = std::find_if(t.indexes.begin(), t.indexes.end(),
                               [&](const Index& i) { return os::EqualsNoCase(i.name, name); });
        if (it != t.indexes.end()) {
          t.indexes.erase(it);
          return true;
        }
      }
      throw Missing("index", name);
    } else {
      return false;
    }
    return true;
  }
  return false;
}

}  // namespace lorvik::dac
