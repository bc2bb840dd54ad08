// The test server's SELECT over two or more tables: a FROM list joined by WHERE conditions
// (Oracle's (+) marking the outer side), INNER JOIN ... ON and LEFT [OUTER] JOIN ... ON.
#include <algorithm>

#include "platform/os/number_text.h"

#include "platform/dac/testing/test_server_state.h"

namespace lorvik::dac {

namespace {

bool IsJoinWord(const Token* t, std::string_view word) {
  return t != nullptr && t->kind == Token::kWord && os::EqualsNoCase(t->text, word);
}

// A table of the FROM clause: its rows sit in the joined row from offset on.
struct JoinSource {
  const Table* table;
  std::string name;   // as written, without schema
  std::string alias;  // empty without one
  size_t offset;
  enum Kind { kFirst, kComma, kInner, kLeft } kind;
};

// One side of a condition: a joined row's column, or a value.
struct JoinOperand {
  bool column = false;
  size_t index = 0;
  size_t source = 0;
  bool plus = false;  // Oracle's (+) after the column
  Value value = Value::Null();
};

struct JoinCondition {
  JoinOperand left, right;
  std::string op;  // = <> < > <= >= LIKE, "NULL", "NOT NULL"
  bool on = false;  // of a JOIN's ON, tested while its table is joined
};

}  // namespace

ResultSet TestServerState::JoinQuery(const std::vector<Token>& tokens, const std::string& sql,
                                     const std::vector<Param>& params) {
  Cursor c(tokens, false);
  c.set_pos(1);
  if (IsJoinWord(c.Peek(), "DISTINCT")) throw NotModelled("DISTINCT over a join: " + sql);

  // The select list, kept as token ranges: read once the FROM clause names the tables.
  struct Item {
    std::vector<std::pair<std::string, bool>> parts;  // names, and whether quoted
    bool star = false;
    std::string alias;
    bool alias_quoted = false;
  };
  std::vector<Item> items;
  for (;;) {
    Item item;
    if (c.Take("*")) {
      item.star = true;
    } else {
      for (;;) {
        const Token* t = c.Peek();
        if (t == nullptr || (t->kind != Token::kWord && t->kind != Token::kQuoted))
          throw NotModelled("a select list beyond columns over a join: " + sql);
        RefuseReservedColumn(c, 936);
        item.parts.emplace_back(t->text, t->kind == Token::kQuoted);
        c.Skip();
        if (!c.Take(".")) break;
        if (c.Take("*")) {
          item.star = true;
          break;
        }
      }
      if (c.Peek() != nullptr && c.Peek()->text == "(") throw NotModelled("a function over a join: " + sql);
    }
    if (c.Take("AS") || (c.Peek() != nullptr && (c.Peek()->kind == Token::kWord || c.Peek()->kind == Token::kQuoted) &&
                         !IsJoinWord(c.Peek(), "FROM"))) {
      if (c.Peek() == nullptr || item.star) throw NotModelled("a select list over a join: " + sql);
      item.alias = c.Peek()->text;
      item.alias_quoted = c.Peek()->kind == Token::kQuoted;
      c.Skip();
    }
    items.push_back(std::move(item));
    if (!c.Take(",")) break;
  }
  if (!c.Take("FROM")) throw NotModelled("a select list over a join: " + sql);

  // Names of tables and columns: Oracle folds unquoted ones to upper case.
  auto folded = [&](const Token& t) { return oracle && t.kind == Token::kWord ? test_server::OracleBareName(t.text) : t.text; };
  auto stop_word = [](const Token* t) {
    for (const char* w : {"WHERE", "ORDER", "GROUP", "HAVING", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "OUTER",
                          "ON", "WITH", "UNION", "MINUS", "EXCEPT", "INTERSECT"})
      if (IsJoinWord(t, w)) return true;
    return false;
  };
  std::vector<JoinSource> sources;
  std::vector<JoinCondition> conditions;
  size_t width = 0;
  bool ansi = false;
  auto read_source = [&](JoinSource::Kind kind) {
    const Token* t = c.Peek();
    if (t == nullptr || (t->kind != Token::kWord && t->kind != Token::kQuoted)) throw NotModelled("a FROM: " + sql);
    std::string name = folded(*t);
    c.Skip();
    while (c.Take(".")) {  // a schema before the table
      if (c.AtEnd()) throw NotModelled("a FROM: " + sql);
      name = folded(*c.Peek());
      c.Skip();
    }
    const Table* table = FindTable(name);
    if (table == nullptr) throw oracle ? Missing("table", name) : InvalidObject(name);
    if (table->kind == tkSynonym || table->kind == tkView) throw NotModelled("a join of a view or synonym: " + sql);
    std::string alias;
    // Oracle takes no AS before a table's alias.
    if (oracle && IsJoinWord(c.Peek(), "AS"))
      throw DacError(ErrorKind::kOther, "ORA-00933: SQL command not properly ended", 933, "42000");
    const bool as = c.Take("AS");
    if (c.Peek() != nullptr && (c.Peek()->kind == Token::kWord || c.Peek()->kind == Token::kQuoted) && !stop_word(c.Peek())) {
      alias = folded(*c.Peek());
      c.Skip();
    } else if (as) {
      throw NotModelled("a FROM: " + sql);
    }
    if (c.Peek() != nullptr && (IsJoinWord(c.Peek(), "WITH") || c.Peek()->text == "(")) throw NotModelled("table hints in a join: " + sql);
    sources.push_back({table, name, alias, width, kind});
    width += table->columns.size();
  };

  // A column by [table or alias.]name: SQL Server's 207, 209, 4104 and Oracle's ORA-00904, ORA-00918.
  // Only the tables joined so far are in scope (an ON sees its own join and those before it).
  auto resolve = [&](const std::vector<std::pair<std::string, bool>>& parts, size_t in_scope, size_t* source) -> size_t {
    auto name_of = [&](const std::pair<std::string, bool>& p) { return oracle && !p.second ? test_server::OracleBareName(p.first) : p.first; };
    const std::string column = name_of(parts.back());
    std::string shown;
    for (const auto& p : parts) shown += (shown.empty() ? "" : oracle ? "\".\"" : ".") + name_of(p);
    std::vector<size_t> candidates;
    if (parts.size() >= 2) {
      const std::string qualifier = name_of(parts[parts.size() - 2]);
      for (size_t s = 0; s < in_scope; ++s)
        if (SameName(sources[s].alias.empty() ? sources[s].name : sources[s].alias, qualifier)) candidates.push_back(s);
      if (candidates.empty())
        throw oracle ? InvalidColumn(shown)
                     : DacError(ErrorKind::kOther, "The multi-part identifier \"" + shown + "\" could not be bound.", 4104,
                                "42000");
    } else {
      for (size_t s = 0; s < in_scope; ++s) candidates.push_back(s);
    }
    std::vector<std::pair<size_t, size_t>> found;
    for (size_t s : candidates) {
      const int i = ColumnIndex(*sources[s].table, column);
      if (i >= 0) found.emplace_back(s, sources[s].offset + static_cast<size_t>(i));
    }
    if (found.empty()) throw InvalidColumn(oracle ? shown : column);
    if (found.size() > 1)
      throw oracle ? DacError(ErrorKind::kOther, "ORA-00918: column ambiguously defined", 918, "42000")
                   : DacError(ErrorKind::kOther, "Ambiguous column name '" + column + "'.", 209, "42000");
    if (source != nullptr) *source = found[0].first;
    return found[0].second;
  };
  size_t next_param = 0;
  auto operand = [&]() -> JoinOperand {
    JoinOperand o;
    if (std::optional<Value> v = TakeLiteral(c, params, next_param, sql)) {
      o.value = *v;
      return o;
    }
    const Token* t = c.Peek();
    if (t == nullptr) throw NotModelled("a condition of a join: " + sql);
    if (t->kind != Token::kWord && t->kind != Token::kQuoted) throw NotModelled("a condition of a join: " + sql);
    std::vector<std::pair<std::string, bool>> parts;
    for (;;) {
      RefuseReservedColumn(c, 936);
      parts.emplace_back(c.Peek()->text, c.Peek()->kind == Token::kQuoted);
      c.Skip();
      if (!c.Take(".")) break;
      if (c.AtEnd()) throw NotModelled("a condition of a join: " + sql);
    }
    if (c.TakeAll({"(", "+", ")"})) {
      if (!oracle || ansi) throw NotModelled("(+) outside Oracle's FROM list: " + sql);
      o.plus = true;
    } else if (c.Peek() != nullptr && c.Peek()->text == "(") {
      throw NotModelled("a function in a join's condition: " + sql);
    }
    o.column = true;
    o.index = resolve(parts, sources.size(), &o.source);
    return o;
  };
  // Conditions joined by AND; OR, NOT and parentheses are beyond this server.
  auto read_conditions = [&](bool on) {
    for (;;) {
      JoinCondition k;
      k.on = on;
      if (c.Peek() != nullptr && (c.Peek()->text == "(" || IsJoinWord(c.Peek(), "NOT")))
        throw NotModelled("a condition of a join: " + sql);
      k.left = operand();
      if (c.TakeAll({"IS", "NOT", "NULL"})) k.op = "NOT NULL";
      else if (c.TakeAll({"IS", "NULL"})) k.op = "NULL";
      else {
        for (const char* o : {"<=", ">=", "<>", "!="})
          if (k.op.empty() && c.TakeAll({std::string_view(o, 1), std::string_view(o + 1, 1)})) k.op = o;
        for (const char* o : {"=", "<", ">", "LIKE"})
          if (k.op.empty() && c.Take(o)) k.op = o;
        if (k.op.empty()) throw NotModelled("a condition of a join: " + sql);
        k.right = operand();
      }
      conditions.push_back(std::move(k));
      if (IsJoinWord(c.Peek(), "OR")) throw NotModelled("OR in a join's conditions: " + sql);
      if (!c.Take("AND")) break;
    }
  };

  read_source(JoinSource::kFirst);
  for (;;) {
    if (c.Take(",")) {
      read_source(JoinSource::kComma);
      continue;
    }
    JoinSource::Kind kind;
    if (c.Take("JOIN") || c.TakeAll({"INNER", "JOIN"})) kind = JoinSource::kInner;
    else if (c.TakeAll({"LEFT", "JOIN"}) || c.TakeAll({"LEFT", "OUTER", "JOIN"})) kind = JoinSource::kLeft;
    else break;
    ansi = true;
    read_source(kind);
    if (!c.Take("ON")) throw NotModelled("a join without ON: " + sql);
    read_conditions(true);
  }
  if (IsJoinWord(c.Peek(), "RIGHT") || IsJoinWord(c.Peek(), "FULL") || IsJoinWord(c.Peek(), "CROSS"))
    throw NotModelled("a join: " + sql);
  if (ansi && std::any_of(sources.begin(), sources.end(), [](const JoinSource& s) { return s.kind == JoinSource::kComma; }))
    throw NotModelled("a FROM list mixed with JOIN: " + sql);
  if (c.Take("WHERE")) read_conditions(false);

  // A condition belongs to the join of the last table it reads.
  auto last_source = [&](const JoinCondition& k) {
    size_t last = 0;
    if (k.left.column) last = std::max(last, k.left.source);
    if (k.right.column) last = std::max(last, k.right.source);
    return last;
  };
  // Oracle's (+): the marked table is the outer side of its conditions. Before 12c it is so to one
  // other table only (ORA-01417); from 12c to several, joined to them all at once.
  constexpr uint64_t kOracle12 = 1200000000;
  std::vector<std::vector<size_t>> outer_to(sources.size());
  for (const JoinCondition& k : conditions) {
    const JoinOperand* marked = k.left.plus ? &k.left : k.right.plus ? &k.right : nullptr;
    const JoinOperand& other = marked == &k.left ? k.right : k.left;
    if (marked == nullptr || !other.column || other.source == marked->source) continue;
    std::vector<size_t>& to = outer_to[marked->source];
    if (std::find(to.begin(), to.end(), other.source) == to.end()) to.push_back(other.source);
    if (to.size() > 1 && version < kOracle12)
      throw DacError(ErrorKind::kOther, "ORA-01417: a table may be outer joined to at most one other table", 1417,
                     "42000");
  }
  std::vector<bool> outer(sources.size(), false);
  for (JoinCondition& k : conditions) {
    if (k.left.plus && k.right.plus) throw NotModelled("(+) on both sides: " + sql);
    const JoinOperand* marked = k.left.plus ? &k.left : k.right.plus ? &k.right : nullptr;
    if (marked == nullptr) continue;
    if (marked->source == 0 || marked->source != last_source(k)) throw NotModelled("this (+) join order: " + sql);
    outer[marked->source] = true;
    k.on = true;
  }

  // ORDER BY names (quoted or not), or a position in the select list.
  struct OrderKey {
    std::vector<std::pair<std::string, bool>> parts;
    std::optional<int64_t> position;
    bool desc = false;
  };
  std::vector<OrderKey> order_by;
  if (c.TakeAll({"ORDER", "BY"})) {
    for (;;) {
      OrderKey key;
      if (c.Peek() != nullptr && c.Peek()->kind == Token::kNumber) {
        const std::optional<int64_t> n = os::ReadInt64(c.Peek()->text);
        if (!n) throw NotModelled("an ORDER BY: " + sql);
        key.position = n;
        c.Skip();
      }
      while (!key.position) {
        const Token* t = c.Peek();
        if (t == nullptr || (t->kind != Token::kWord && t->kind != Token::kQuoted)) throw NotModelled("an ORDER BY: " + sql);
        RefuseReservedColumn(c, 936);
        key.parts.emplace_back(t->text, t->kind == Token::kQuoted);
        c.Skip();
        if (!c.Take(".")) break;
      }
      key.desc = c.Take("DESC");
      if (!key.desc) c.Take("ASC");
      order_by.push_back(std::move(key));
      if (!c.Take(",")) break;
    }
  }
  if (!c.AtEnd()) throw NotModelled("a clause over a join: " + sql);

  // The select list's columns in the joined row.
  ResultSet result;
  std::vector<size_t> projection;
  std::vector<bool> by_star;  // the result's column comes of a "*"
  for (const Item& item : items) {
    if (item.star) {
      std::vector<size_t> which;
      if (item.parts.empty()) {
        for (size_t s = 0; s < sources.size(); ++s) which.push_back(s);
      } else {
        const std::string& q = item.parts.back().first;
        const std::string qualifier = oracle && !item.parts.back().second ? test_server::OracleBareName(q) : q;
        for (size_t s = 0; s < sources.size(); ++s)
          if (SameName(sources[s].alias.empty() ? sources[s].name : sources[s].alias, qualifier)) which.push_back(s);
        if (which.empty())
          throw oracle ? InvalidColumn(qualifier)
                       : DacError(ErrorKind::kOther,
                                  "The column prefix '" + q + "' does not match with a table name or alias name used in the query.",
                                  107, "42000");
      }
      for (size_t s : which)
        for (size_t i = 0; i < sources[s].table->columns.size(); ++i) {
          projection.push_back(sources[s].offset + i);
          by_star.push_back(true);
          result.columns.push_back(sources[s].table->columns[i].name);
          result.types.push_back(Facts(sources[s].table->columns[i]).data_type);
        }
      continue;
    }
    size_t s = 0;
    const size_t index = resolve(item.parts, sources.size(), &s);
    const Column& col = sources[s].table->columns[index - sources[s].offset];
    projection.push_back(index);
    by_star.push_back(false);
    result.columns.push_back(item.alias.empty() ? col.name : oracle && !item.alias_quoted ? test_server::OracleBareName(item.alias) : item.alias);
    result.types.push_back(Facts(col).data_type);
  }
  // ORDER BY: a position in the select list; a name the select list gives (an alias or a
  // column's own name), which must be given once (SQL Server's 209, Oracle's ORA-00960); else a
  // column of the joined tables, as a qualified name always is.
  std::vector<std::pair<size_t, bool>> keys;  // index in the joined row
  for (const OrderKey& key : order_by) {
    if (key.position) {
      const int64_t position = *key.position;
      if (position < 1 || static_cast<size_t>(position) > projection.size())
        throw oracle ? DacError(ErrorKind::kOther, "ORA-01785: ORDER BY item must be the number of a SELECT-list expression",
                                1785, "42000")
                     : DacError(ErrorKind::kOther,
                                "The ORDER BY position number " + std::to_string(position) +
                                    " is out of range of the number of items in the select list.",
                                108, "42000");
      keys.emplace_back(projection[static_cast<size_t>(position - 1)], key.desc);
      continue;
    }
    size_t index = width;
    if (key.parts.size() == 1) {
      const std::string name = oracle && !key.parts[0].second ? test_server::OracleBareName(key.parts[0].first) : key.parts[0].first;
      std::vector<size_t> named;
      bool starred = false;
      for (size_t i = 0; i < result.columns.size(); ++i)
        if (SameName(result.columns[i], name)) {
          named.push_back(projection[i]);
          starred = starred || by_star[i];
        }
      if (named.size() > 1 && oracle && starred) throw NotModelled("an ORDER BY name a * of a join gives twice: " + sql);
      if (named.size() > 1)
        throw oracle ? DacError(ErrorKind::kOther, "ORA-00960: ambiguous column naming in select list", 960, "42000")
                     : DacError(ErrorKind::kOther, "Ambiguous column name '" + key.parts[0].first + "'.", 209, "42000");
      if (named.size() == 1) index = named[0];
    }
    if (index == width) index = resolve(key.parts, sources.size(), nullptr);
    keys.emplace_back(index, key.desc);
  }

  // Text compares as the server compares it (SQL Server: without case and trailing blanks).
  auto value_of = [](const JoinOperand& o, const std::vector<Value>& row) -> const Value& { return o.column ? row[o.index] : o.value; };
  auto holds = [&](const JoinCondition& k, const std::vector<Value>& row) {
    const Value& a = value_of(k.left, row);
    if (k.op == "NULL") return a.IsNull();
    if (k.op == "NOT NULL") return !a.IsNull();
    const Value& b = value_of(k.right, row);
    if (a.IsNull() || b.IsNull()) return false;
    if (k.op == "LIKE") {
      // A column's type decides whether SQL Server passes over its trailing blanks.
      const std::string type =
          k.left.column ? sources[k.left.source].table->columns[k.left.index - sources[k.left.source].offset].type : "";
      return k.left.column ? test_server::ColumnLike(a.AsString(), type, b.AsString(), oracle)
                           : test_server::ServerLike(a.AsString(), b.AsString(), oracle);
    }
    const int order = CompareAsServer(a, b);
    if (k.op == "=") return order == 0;
    if (k.op == "<>" || k.op == "!=") return order != 0;
    return k.op == "<" ? order < 0 : k.op == ">" ? order > 0 : k.op == "<=" ? order <= 0 : order >= 0;
  };
  std::vector<std::vector<Value>> rows;
  for (const auto& r : sources[0].table->rows) {
    std::vector<Value> row(width, Value::Null());
    std::copy(r.begin(), r.end(), row.begin());
    rows.push_back(std::move(row));
  }
  for (size_t s = 1; s < sources.size(); ++s) {
    const bool left = sources[s].kind == JoinSource::kLeft || outer[s];
    std::vector<std::vector<Value>> joined;
    for (const auto& row : rows) {
      bool any = false;
      for (const auto& r : sources[s].table->rows) {
        std::vector<Value> next = row;
        std::copy(r.begin(), r.end(), next.begin() + static_cast<std::ptrdiff_t>(sources[s].offset));
        const bool match = std::all_of(conditions.begin(), conditions.end(), [&](const JoinCondition& k) {
          return !k.on || last_source(k) != s || holds(k, next);
        });
        if (!match) continue;
        any = true;
        joined.push_back(std::move(next));
      }
      if (!any && left) joined.push_back(row);
    }
    rows = std::move(joined);
  }
  std::erase_if(rows, [&](const std::vector<Value>& row) {
    return !std::all_of(conditions.begin(), conditions.end(), [&](const JoinCondition& k) { return k.on || holds(k, row); });
  });
  SortRows(rows, keys);
  for (const auto& row : rows) {
    std::vector<Value> out;
    for (size_t i : projection) out.push_back(row[i]);
    result.rows.push_back(std::move(out));
  }
  return result;
}

}  // namespace lorvik::dac
