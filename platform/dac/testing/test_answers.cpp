// The test server's answers to queries: scripted answers, server properties, routine texts and
// SELECTs on its system views.
#include <regex>

#include "platform/os/number_text.h"

#include "platform/dac/testing/test_server_state.h"

namespace lorvik::dac {

// Texts of a routine, view or trigger as sp_helptext lists them: one row per line.
static ResultSet HelpText(const std::string& text) {
  ResultSet r;
  r.columns = {"Text"};
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    end = end == std::string::npos ? text.size() : end + 1;
    r.rows.push_back({text.substr(begin, end - begin)});
    begin = end;
  }
  return r;
}

bool TestServerState::SystemObjectName(const std::string& dotted) const {
  const std::string upper = os::AsciiUpper(dotted);
  const size_t dot = upper.rfind('.');
  const std::string name = upper.substr(dot == std::string::npos ? 0 : dot + 1);
  for (const char* qualifier : {"SYS.", "INFORMATION_SCHEMA.", "MASTER.", "MSDB."})
    if (upper.rfind(qualifier, 0) == 0 || upper.find(std::string(".") + qualifier) != std::string::npos) return true;
  // The servers' own names only: a table of the database may start like one (USER_DEFINED_...).
  if (!oracle) {
    static constexpr std::string_view kSqlServer[] = {
        "SYSOBJECTS", "SYSCOLUMNS", "SYSCOMMENTS", "SYSINDEXES", "SYSINDEXKEYS", "SYSUSERS", "SYSTYPES",
        "SYSREFERENCES", "SYSCONSTRAINTS", "SYSFOREIGNKEYS", "SYSFILES", "SYSFILEGROUPS", "SYSDEPENDS",
        "SYSPROTECTS", "SYSPERMISSIONS", "SYSDATABASES", "SYSLOGINS", "SYSSERVERS", "SYSPROCESSES"};
    return std::find(std::begin(kSqlServer), std::end(kSqlServer), name) != std::end(kSqlServer);
  }
  if (name == "DUAL" || name.rfind("V$", 0) == 0 || name.rfind("GV$", 0) == 0 || name.rfind("NLS_", 0) == 0) return true;
  static constexpr std::string_view kViews[] = {
      "TABLES", "TAB_COLUMNS", "TAB_COLS", "VIEWS", "SYNONYMS", "SEQUENCES", "TRIGGERS", "CONSTRAINTS", "CONS_COLUMNS",
      "INDEXES", "IND_COLUMNS", "IND_EXPRESSIONS", "OBJECTS", "SOURCE", "TAB_COMMENTS", "COL_COMMENTS", "USERS",
      "TABLESPACES", "LOBS", "TAB_PRIVS", "ROLE_PRIVS", "SYS_PRIVS", "PROCEDURES", "DEPENDENCIES", "ERRORS",
      "PART_TABLES", "TAB_PARTITIONS", "TYPES", "SEGMENTS", "DB_LINKS", "MVIEWS", "ARGUMENTS", "RECYCLEBIN",
      "SCHEDULER_JOBS", "JOBS"};
  for (const char* prefix : {"USER_", "ALL_", "DBA_"})
    if (name.rfind(prefix, 0) == 0 &&
        std::find(std::begin(kViews), std::end(kViews), std::string_view(name).substr(std::string_view(prefix).size())) !=
            std::end(kViews))
      return true;
  return false;
}

void TestServerState::RefuseMissingSources(const std::vector<Token>& tokens) {
  auto word = [&](size_t k, std::initializer_list<std::string_view> words) {
    return k < tokens.size() && tokens[k].kind == Token::kWord &&
           std::any_of(words.begin(), words.end(), [&](std::string_view w) { return os::EqualsNoCase(tokens[k].text, w); });
  };
  // Whether each open parenthesis is a subquery's: a FROM there names tables, elsewhere
  // (EXTRACT(YEAR FROM D), TRIM(' ' FROM C)) a value.
  std::vector<bool> subquery{true};
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == Token::kPunct && tokens[i].text == "(") {
      subquery.push_back(word(i + 1, {"SELECT"}));
      continue;
    }
    if (tokens[i].kind == Token::kPunct && tokens[i].text == ")") {
      if (subquery.size() > 1) subquery.pop_back();
      continue;
    }
    if (!subquery.back() || !word(i, {"FROM", "JOIN"})) continue;
    size_t k = i + 1;
    for (;;) {
      if (k + 1 >= tokens.size() || tokens[k + 1].text != "(") {  // TABLE(...) is a function's rows
        Cursor at(tokens, oracle);
        at.set_pos(k);
        RefuseReservedName(at, true);
      }
      std::string dotted, name;
      while (k < tokens.size() && (tokens[k].kind == Token::kWord || tokens[k].kind == Token::kQuoted)) {
        name = tokens[k].kind == Token::kWord && oracle ? test_server::OracleBareName(tokens[k].text) : tokens[k].text;
        dotted += (dotted.empty() ? "" : ".") + tokens[k].text;
        if (++k < tokens.size() && tokens[k].text == ".") ++k;
        else break;
      }
      if (name.empty()) break;
      if (!SystemObjectName(dotted) && FindTable(name) == nullptr)
        throw oracle ? Missing("table", name) : InvalidObject(dotted);
      // An alias, then the next table of a FROM list.
      if (word(k, {"AS"})) ++k;
      if (k < tokens.size() && (tokens[k].kind == Token::kQuoted || tokens[k].kind == Token::kWord) &&
          !word(k, {"WHERE", "ORDER", "GROUP", "HAVING", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "OUTER",
                    "ON", "WITH", "UNION", "MINUS", "EXCEPT", "INTERSECT", "FOR", "CONNECT", "START"}))
        ++k;
      if (k < tokens.size() && tokens[k].text == ",") {
        ++k;
        continue;
      }
      break;
    }
  }
}

std::optional<Value> TestServerState::TakeLiteral(Cursor& c, const std::vector<Param>& params, size_t& next_param,
                                                  const std::string& sql) const {
  const bool national = c.Peek() != nullptr && c.Peek()->kind == Token::kWord && os::EqualsNoCase(c.Peek()->text, "N") &&
                        c.Peek(1) != nullptr && c.Peek(1)->kind == Token::kString;
  if (national) c.Skip();
  const Token* v = c.Peek();
  if (v == nullptr) return std::nullopt;
  if (v->kind == Token::kPunct && (v->text == ":" || v->text == "?")) {
    if (v->text == ":") c.Skip();
    c.Skip();
    if (next_param >= params.size()) throw NotModelled("a marker without its value: " + sql);
    return params[next_param++].value;
  }
  const bool minus = v->text == "-" && c.Peek(1) != nullptr && c.Peek(1)->kind == Token::kNumber;
  if (minus) {
    c.Skip();
    v = c.Peek();
  }
  if (v->kind == Token::kString) {
    c.Skip();
    return TextValue(national ? v->text : PlainLiteralText(v->text));
  }
  if (v->kind == Token::kNumber) {
    c.Skip();
    const std::string text = (minus ? "-" : "") + v->text;
    if (auto i = os::ReadInt64(text)) return Value(*i);
    return Value(Decimal{text});
  }
  return std::nullopt;
}

const Table* TestServerState::ObjectIdTable(const std::string& text) {
  // [database.][schema.]name, each part bare, [bracketed] or "quoted"; anything else names nothing.
  std::vector<std::string> parts;
  const std::vector<Token> t = Tokenize(text);
  for (size_t i = 0; i < t.size(); i += 2) {
    if (t[i].kind != Token::kWord && t[i].kind != Token::kQuoted) return nullptr;
    parts.push_back(t[i].text);
    if (i + 1 < t.size() && t[i + 1].text != ".") return nullptr;
    if (i + 1 == t.size() - 1) return nullptr;
  }
  if (parts.empty() || parts.size() > 3) return nullptr;
  if (parts.size() == 3 && !SameName(parts[0], catalog)) return nullptr;
  if (parts.size() == 1) return FindTable(parts[0]);
  const std::string& owner = parts[parts.size() - 2];
  const std::string& name = parts.back();
  if (SameName(owner, schema)) return FindOwnTable(name);
  for (auto& [other, held] : other_schemas)
    if (SameName(other, owner))
      for (const Table& table : held)
        if (SameName(table.name, name)) return &table;
  return nullptr;
}

std::optional<ResultSet> TestServerState::Query(const std::string& sql, const std::vector<Param>& params) {
  static const std::regex kServerProperty(R"(^\s*select\s+serverproperty\s*\(\s*'productversion')",
                                          std::regex::icase);
  // Literals read whole: '' is one quote inside.
  static const std::regex kHelpText(R"(^\s*exec(ute)?\s+sp_helptext\s+(N?)'((?:[^']|'')*)')",
                                    std::regex::icase);
  static const std::regex kTableTriggers(
      R"(from\s+sys\.triggers\s+where\s+parent_id\s+in\s*\(\s*select\s+object_id\s+from\s+sys\.objects\s+where\s+name\s*=\s*(N?)'((?:[^']|'')*)')",
      std::regex::icase);
  static const std::regex kTriggerText(
      R"(sys\.syscomments.*o\.\[?name\]?\s*=\s*(N?)'((?:[^']|'')*)')", std::regex::icase);
  static const std::regex kParentObject(
      R"(parent_object_id\]?\s*=\s*OBJECT_ID\s*\(\s*(N?)'((?:[^']|'')*)'\s*\))", std::regex::icase);
  // A literal's text: N'..' as written, '..' through the code page.
  const auto unquoted = [this](const std::string& n, const std::string& inside) {
    std::string v;
    for (size_t i = 0; i < inside.size(); ++i) {
      v += inside[i];
      if (inside[i] == '\'') ++i;
    }
    return n.empty() ? PlainLiteralText(v) : v;
  };
  static const std::regex kBanner(R"(^\s*select\s+banner\s+from\s+v\$version)", std::regex::icase);
  // Each pattern runs only on a text holding its fixed word: a search of every statement costs
  // much under the sanitizers, and a text without the word cannot match.
  const bool property = !oracle && os::ContainsNoCase(sql, "serverproperty");
  const bool help_text = !oracle && os::ContainsNoCase(sql, "sp_helptext");
  const bool table_triggers = !oracle && os::ContainsNoCase(sql, "sys.triggers");
  const bool trigger_text = !oracle && os::ContainsNoCase(sql, "sys.syscomments");
  const bool banner = oracle && os::ContainsNoCase(sql, "banner");
  std::smatch m;
  if (property && std::regex_search(sql, m, kServerProperty)) {
    return ResultSet{{"", "", ""}, {{version_text, "RTM", edition}}, {}};
  }
  if (help_text && std::regex_search(sql, m, kHelpText)) {
    const std::string name = unquoted(m[2], m[3]);
    for (const Routine& r : routines) if (SameName(r.name, name)) return HelpText(r.text);
    for (const Trigger& t : triggers) if (SameName(t.name, name)) return HelpText(t.text);
    for (const Table& t : tables) if (t.kind == tkView && SameName(t.name, name)) return HelpText(t.text);
    throw DacError(ErrorKind::kObjectMissing,
                   "The object '" + name + "' does not exist in database '" + catalog +
                       "' or is invalid for this operation.",
                   15009, "42000");
  }
  constexpr uint64_t kSqlServer2005 = 900000000;  // the sys catalog views came with version 9
  if (!oracle && version < kSqlServer2005 && ((table_triggers && std::regex_search(sql, m, kTableTriggers)) ||
                                               (trigger_text && std::regex_search(sql, m, kTriggerText))))
    throw InvalidObject(table_triggers && std::regex_search(sql, m, kTableTriggers) ? "sys.triggers" : "sys.objects");
  if (table_triggers && std::regex_search(sql, m, kTableTriggers)) {
    // sys.objects lists every schema's tables of the name.
    ResultSet r{{"name", "is_disabled"}, {}, {}};
    for (const Trigger& t : triggers)
      if (const Table* on = TriggerTable(t); on != nullptr && SameName(on->name, unquoted(m[1], m[2])))
        r.rows.push_back({t.name, Value(!t.enabled)});
    return r;
  }
  if (trigger_text && std::regex_search(sql, m, kTriggerText)) {
    const std::string name = unquoted(m[1], m[2]);
    // o.parent_object_id = OBJECT_ID(...): the trigger of the table the name reaches only.
    const bool by_parent = std::regex_search(sql, m, kParentObject);
    const Table* parent = by_parent ? ObjectIdTable(unquoted(m[1], m[2])) : nullptr;
    ResultSet r{{"name", "text"}, {}, {}};
    for (const Trigger& t : triggers)
      if (SameName(t.name, name) && (!by_parent || (parent != nullptr && TriggerTable(t) == parent)))
        r.rows.push_back({t.name, t.text});
    return r;
  }
  if (banner && std::regex_search(sql, m, kBanner)) {
    std::string banner = edition.empty() ? "Oracle Database Release " + version_text : edition;
    return ResultSet{{"BANNER"}, {{banner}}, {}};
  }

  // SELECT <list> FROM <view or table> [alias] [WHERE c = 'x' [AND ...]] [ORDER BY ...].
  std::vector<Token> tokens = Tokenize(sql);
  Cursor c(tokens, false);
  if (!c.Take("SELECT")) return std::nullopt;
  RefuseMissingSources(tokens);
  // Oracle's ROWID, the pseudocolumn of every table, is no column of this catalog.
  if (oracle && std::any_of(tokens.begin(), tokens.end(),
                            [](const Token& t) { return t.kind == Token::kWord && os::EqualsNoCase(t.text, "ROWID"); }))
    throw NotModelled("the ROWID pseudocolumn: " + sql);
  {
    // Values of no table: Oracle's SELECT ... FROM DUAL, SQL Server's SELECT without FROM.
    size_t end = tokens.size();
    int depth = 0;
    for (size_t k = 0; k < tokens.size(); ++k) {
      if (tokens[k].text == "(") ++depth;
      if (tokens[k].text == ")") --depth;
      if (depth == 0 && tokens[k].kind == Token::kWord && os::EqualsNoCase(tokens[k].text, "FROM")) end = k;
    }
    const bool dual = oracle && end + 2 == tokens.size() && os::EqualsNoCase(tokens[end + 1].text, "DUAL");
    if (dual || (!oracle && end == tokens.size())) {
      const Table none;
      Cursor vc(tokens, oracle);
      vc.set_pos(1);
      ResultSet r;
      r.rows.emplace_back();
      for (;;) {
        std::string type;
        const size_t from = vc.pos();
        const auto value_of = RowExpression(vc, none, &type);
        std::string name = sql.substr(tokens[from].begin, vc.BeginOf(vc.pos(), sql.size()) - tokens[from].begin);
        if (vc.Take("AS") && vc.Peek() != nullptr) {
          name = vc.Peek()->text;
          vc.Skip();
        }
        r.columns.push_back(std::string(os::Trim(name)));
        r.rows[0].push_back(value_of({}));
        if (!vc.Take(",")) break;
      }
      if (vc.pos() != end) throw NotModelled("a SELECT of values: " + sql);
      return r;
    }
  }
  const bool distinct = c.Take("DISTINCT");
  // TOP is a keyword, no column of the list: beyond this engine.
  if (!oracle && c.Peek() != nullptr && os::EqualsNoCase(c.Peek()->text, "TOP")) throw NotModelled("SELECT TOP: " + sql);
  // The select list: "*", COUNT(*), or [qualifier.]column [[AS] alias]; anything else is beyond
  // this little engine.
  std::vector<std::string> select;
  bool count = false, computed = false;
  std::string aggregate;  // MAX or MIN of the one selected column of a view
  struct Measure {
    std::string function;  // MAX or MIN
    size_t at;             // its argument's first token
    std::string argument;  // the argument's tokens joined
  };
  std::vector<Measure> measures;
  // The select list's items in order (a measure's index, or a column's in select) and their aliases.
  struct Item {
    bool measure;
    size_t index;
    std::string alias;
  };
  std::vector<Item> items;
  std::vector<std::string> quoted;  // names given in quotes (Oracle: in their case)
  // Functions of a row's columns in the select list (UPPER(N) AS U): their first token and item.
  std::vector<std::pair<size_t, size_t>> expressions;
  for (;;) {
    if (c.AtEnd()) return std::nullopt;
    const size_t item_start = c.pos();
    if (c.TakeAll({"COUNT", "(", "*", ")"})) {
      count = true;
    } else if (c.Take("*")) {
      select.push_back("*");
    } else if (const Token* t = c.Peek(); t->kind == Token::kWord || t->kind == Token::kQuoted) {
      std::string name;
      for (;;) {
        RefuseReservedColumn(c, 936);
        name = c.Peek()->text;
        if (c.Peek()->kind == Token::kQuoted) quoted.push_back(name);
        c.Skip();
        if (!c.Take(".")) break;
        if (c.Take("*")) {
          name = "*";
          break;
        }
        if (c.AtEnd()) return std::nullopt;
      }
      if (c.Peek() != nullptr && c.Peek()->text == "(") {  // a function: MAX or MIN of a column
        // A quoted argument is read as written, as a quoted column of the select list.
        for (size_t k = 1; c.Peek(k) != nullptr && c.Peek(k)->text != ")"; ++k)
          if (c.Peek(k)->kind == Token::kQuoted) quoted.push_back(c.Peek(k)->text);
        const size_t at = c.pos() + 1;
        const std::vector<std::string> args = c.Parenthesised();
        const bool extreme = os::EqualsNoCase(name, "MAX") || os::EqualsNoCase(name, "MIN");
        if (extreme && args.size() == 1 && !args[0].empty()) {
          measures.push_back({os::AsciiUpper(name), at, args[0]});
          items.push_back({true, measures.size() - 1, {}});
        } else {
          select.push_back({});  // filled once the table is known
          items.push_back({false, select.size() - 1, {}});
          expressions.emplace_back(item_start, items.size() - 1);
        }
      } else {
        select.push_back(name);
        items.push_back({false, select.size() - 1, {}});
      }
    } else {
      computed = true;
    }
    // An alias, or the rest of an expression.
    while (const Token* t = c.Peek()) {
      if (t->text == "," || (t->kind == Token::kWord && os::EqualsNoCase(t->text, "FROM"))) break;
      if (t->kind == Token::kWord && os::EqualsNoCase(t->text, "AS")) {
        c.Skip();
        if (c.Peek() != nullptr && !items.empty()) items.back().alias = c.Peek()->text;
        if (c.Peek() != nullptr) c.Skip();
        continue;
      }
      if (t->kind == Token::kWord || t->kind == Token::kQuoted) {
        if (!items.empty()) items.back().alias = t->text;
        c.Skip();  // an alias without AS
        continue;
      }
      computed = true;
      if (t->text == "(") c.Parenthesised();
      else c.Skip();
    }
    if (!c.Take(",")) break;
  }
  if (!c.Take("FROM") || c.AtEnd()) return std::nullopt;
  std::string view = c.Peek()->text;
  c.Skip();
  while (c.Take(".")) {
    if (c.AtEnd()) return std::nullopt;
    view += "." + c.Peek()->text;
    c.Skip();
  }
  // An alias; a join or a second table is beyond this engine.
  if (const Token* t = c.Peek(); t != nullptr && (t->kind == Token::kWord || t->kind == Token::kQuoted) &&
                                 !os::EqualsNoCase(t->text, "WHERE") && !os::EqualsNoCase(t->text, "ORDER") &&
                                 !os::EqualsNoCase(t->text, "GROUP") && !os::EqualsNoCase(t->text, "WITH") &&
                                 !os::EqualsNoCase(t->text, "JOIN") &&
                                 !os::EqualsNoCase(t->text, "INNER") && !os::EqualsNoCase(t->text, "LEFT") &&
                                 !os::EqualsNoCase(t->text, "RIGHT") && !os::EqualsNoCase(t->text, "FULL") &&
                                 !os::EqualsNoCase(t->text, "CROSS")) {
    c.Take("AS");
    c.Skip();
  }
  if (const Token* t = c.Peek(); t != nullptr && (t->text == "," || os::EqualsNoCase(t->text, "JOIN") ||
                                                 os::EqualsNoCase(t->text, "INNER") || os::EqualsNoCase(t->text, "LEFT")))
    return JoinQuery(tokens, sql, params);
  if (c.Take("RIGHT") || c.Take("FULL") || c.Take("CROSS")) throw NotModelled("a join: " + sql);
  if (c.Take("WITH")) c.Parenthesised();  // SQL Server's table hints: (NOLOCK) ...
  // Only where the view's own WHERE joins its conditions by AND and TABLE_NAME = 'x' is one of
  // them can no other table's row match, and the view need not be built for every table; a name
  // after an OR, in parentheses or in a subquery leaves the whole view.
  std::string only_table;
  if (c.Peek() != nullptr && os::EqualsNoCase(c.Peek()->text, "WHERE")) {
    int depth = 0;
    for (size_t i = c.pos(); i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      if (t.text == "(") ++depth;
      else if (t.text == ")") --depth;
      if (depth != 0 || t.kind != Token::kWord) continue;
      if (os::EqualsNoCase(t.text, "ORDER") || os::EqualsNoCase(t.text, "GROUP")) break;
      if (os::EqualsNoCase(t.text, "OR") || os::EqualsNoCase(t.text, "UNION") || os::EqualsNoCase(t.text, "MINUS") ||
          os::EqualsNoCase(t.text, "EXCEPT") || os::EqualsNoCase(t.text, "INTERSECT")) {
        only_table.clear();
        break;
      }
      if (only_table.empty() && i + 2 < tokens.size() && os::EqualsNoCase(t.text, "TABLE_NAME") &&
          tokens[i + 1].text == "=" && tokens[i + 2].kind == Token::kString &&
          (os::EqualsNoCase(tokens[i - 1].text, "WHERE") || os::EqualsNoCase(tokens[i - 1].text, "AND")))
        only_table = tokens[i + 2].text;
    }
  }
  std::optional<ResultSet> source = SystemView(view, only_table);
  const Table* measured = nullptr;  // the table whose rows MAX and MIN read
  const bool table_source = !source.has_value();
  if (table_source) {
    // A table of the catalog, with the rows it holds.
    std::string name = view.substr(view.rfind('.') + 1);
    const Table* table = FindTable(name);
    if (table == nullptr && SystemObjectName(view)) throw NotModelled("the system view " + view);
    if (table == nullptr) throw oracle ? Missing("table", name) : InvalidObject(view);
    if (table->kind == tkSynonym) throw NotModelled("a SELECT through a synonym");
    measured = table;
    source.emplace();
    for (const Column& col : table->columns) {
      source->columns.push_back(col.name);
      source->types.push_back(Facts(col).data_type);
      source->identity.push_back(col.identity);
    }
    source->rows = table->rows;
  }
  // Oracle reads an unquoted name of a table's column in upper case and a quoted one as written.
  const bool exact = oracle && table_source;
  auto column_of = [&](const std::string& name) -> size_t {
    const bool as_written = std::find(quoted.begin(), quoted.end(), name) != quoted.end();
    const std::string want = exact && !as_written ? test_server::OracleBareName(name) : name;
    auto col = std::find_if(source->columns.begin(), source->columns.end(),
                            [&](const std::string& s) {
                              // A table's columns by the server's name rule; a view's by its ASCII names.
                              return exact ? s == want : table_source ? SameName(s, name) : os::EqualsNoCase(s, name);
                            });
    if (col == source->columns.end()) throw InvalidColumn(oracle ? test_server::OracleBareName(name) : name);
    return static_cast<size_t>(col - source->columns.begin());
  };
  const bool grouped = std::adjacent_find(tokens.begin(), tokens.end(), [](const Token& a, const Token& b) {
                         return os::EqualsNoCase(a.text, "GROUP") && os::EqualsNoCase(b.text, "BY");
                       }) != tokens.end();
  // MAX and MIN of a table read any expression of its row; of a view one column.
  if (!measures.empty() && (count || (!select.empty() && !grouped) ||
                            std::find(select.begin(), select.end(), "*") != select.end()))
    computed = true;
  if (!measures.empty() && !table_source) {
    const std::string& argument = measures[0].argument;
    if (measures.size() != 1 ||
        argument.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_$#.") != std::string::npos)
      computed = true;
    aggregate = measures[0].function;
    select.push_back(argument.substr(argument.rfind('.') + 1));
    measures.clear();
  }
  if (!expressions.empty() && (!table_source || count || !measures.empty() || grouped)) computed = true;
  if (computed) throw NotModelled("a select list beyond columns, COUNT(*), MAX and MIN: " + sql);
  // Each function of the select list becomes a column of the source, named by its alias or text.
  std::vector<size_t> computed_at(select.size(), source->columns.size());
  for (const auto& [start, item] : expressions) {
    Cursor ec(tokens, oracle);
    ec.set_pos(start);
    std::string type;
    const auto value_of = RowExpression(ec, *measured, &type);
    const Token* after = ec.Peek();
    if (after != nullptr && after->text != "," && !os::EqualsNoCase(after->text, "FROM") &&
        !os::EqualsNoCase(after->text, "AS") && after->kind != Token::kWord && after->kind != Token::kQuoted)
      throw NotModelled("an expression of the select list: " + sql);
    const size_t end = after != nullptr ? after->begin : sql.size();
    const std::string text(os::Trim(sql.substr(tokens[start].begin, end - tokens[start].begin)));
    computed_at[items[item].index] = source->columns.size();
    source->columns.push_back(items[item].alias.empty() ? text : items[item].alias);
    source->types.push_back(type == "INT" || type == "NUMBER" ? dtInt64 : dtWideString);
    for (auto& row : source->rows) row.push_back(value_of(row));
  }
  std::vector<size_t> projection;
  for (size_t n = 0; n < select.size(); ++n) {
    const std::string& s = select[n];
    if (s.empty()) {
      projection.push_back(computed_at[n]);
      continue;
    }
    if (s == "*") {
      for (size_t i = 0; i < source->columns.size(); ++i) projection.push_back(i);
      continue;
    }
    projection.push_back(column_of(s));
  }
  // A column's alias names it in the answer (name AS TABLE_NAME), as the servers do.
  std::vector<std::string> projected(projection.size());
  if (projection.size() == select.size())
    for (const Item& item : items)
      if (!item.measure && !item.alias.empty() && item.index < projected.size()) projected[item.index] = item.alias;
  auto columns_only = [&]() -> std::optional<ResultSet> {
    throw NotModelled("a WHERE, GROUP BY or HAVING beyond this server: " + sql);
  };

  // WHERE: conditions of a column ("=", "<>", "<", ">", "<=", ">=", LIKE [ESCAPE], IN (a list or a
  // subquery), IS [NOT] NULL) against a literal, a bound value or OBJECT_ID('table'), and of two
  // numbers ("1 = 0"), joined by AND, OR and NOT, in parentheses. A condition over NULL is
  // unknown (-1 beside 1 and 0), and so is NOT of it: a row is taken only where the WHERE is true.
  using RowTest = std::function<int(const std::vector<Value>&)>;
  size_t next_param = 0;
  // Dictionary names compare as stored: exactly on Oracle, without case in every letter on SQL
  // Server (its collation).
  // Values too: SQL Server's collation passes over trailing blanks.
  auto same_text = [this](const Value& a, const Value& b) {
    std::string x = a.AsString(), y = b.AsString();
    if (!oracle && a.type() == ValueType::kText) x.erase(x.find_last_not_of(' ') + 1);
    if (!oracle && b.type() == ValueType::kText) y.erase(y.find_last_not_of(' ') + 1);
    return SameName(x, y);
  };
  auto literal = [&]() -> Value {
    if (std::optional<Value> v = TakeLiteral(c, params, next_param, sql)) return *v;
    if (!oracle && c.TakeAll({"OBJECT_ID", "("})) {  // a table's object id, NULL for none
      const bool national = c.Take("N");
      const Token* name = c.Peek();
      if (name == nullptr || name->kind != Token::kString) throw NotModelled("a WHERE: " + sql);
      const Table* t = ObjectIdTable(national ? name->text : PlainLiteralText(name->text));
      c.Skip();
      if (!c.Take(")")) throw NotModelled("a WHERE: " + sql);
      return t != nullptr ? Value(t->id) : Value::Null();
    }
    // A schema's id by its name (SQL Server 2005 on), an owner's (a database user's) on 2000 too.
    const bool schema_id = !oracle && c.TakeAll({"SCHEMA_ID", "("});
    if (schema_id && version < 900000000)
      throw DacError(ErrorKind::kOther, "'SCHEMA_ID' is not a recognized built-in function name.", 195, "42000");
    if (schema_id || (!oracle && c.TakeAll({"USER_ID", "("}))) {
      // None named: the session's default schema (2000: its user).
      if (c.Take(")")) return SchemaId(schema);
      c.Take("N");
      const Token* name = c.Peek();
      if (name == nullptr || name->kind != Token::kString) throw NotModelled("a WHERE: " + sql);
      c.Skip();
      if (!c.Take(")")) throw NotModelled("a WHERE: " + sql);
      return SchemaId(name->text);
    }
    throw NotModelled("a value of a WHERE: " + sql);
  };
  std::function<RowTest()> any_of;
  auto condition = [&]() -> RowTest {
    if (c.Peek() != nullptr && c.Peek()->kind == Token::kNumber && c.Peek(1) != nullptr && c.Peek(1)->text == "=" &&
        c.Peek(2) != nullptr && c.Peek(2)->kind == Token::kNumber) {
      const bool same = c.Peek()->text == c.Peek(2)->text;
      c.set_pos(c.pos() + 3);
      return [same](const std::vector<Value>&) { return same ? 1 : 0; };
    }
    // OBJECT_ID(...) IS [NOT] NULL: whether the name reaches an object, the same for every row.
    if (!oracle && c.Peek() != nullptr && os::EqualsNoCase(c.Peek()->text, "OBJECT_ID") && c.Peek(1) != nullptr &&
        c.Peek(1)->text == "(") {
      const bool none = literal().IsNull();
      const bool not_null = c.TakeAll({"IS", "NOT", "NULL"});
      if (!not_null && !c.TakeAll({"IS", "NULL"})) throw NotModelled("a condition of a WHERE: " + sql);
      return [held = none != not_null](const std::vector<Value>&) { return held ? 1 : 0; };
    }
    const bool paren = c.Peek() != nullptr && c.Peek()->text == "(";  // "(T.C) = ...": the column in parentheses
    if (paren) c.Skip();
    const Token* name = c.Peek();
    if (name == nullptr || (name->kind != Token::kWord && name->kind != Token::kQuoted)) throw NotModelled("a WHERE: " + sql);
    RefuseReservedColumn(c, 936);
    std::string column = name->text;
    bool column_quoted = name->kind == Token::kQuoted;
    c.Skip();
    while (c.Take(".")) {
      if (c.AtEnd()) throw NotModelled("a WHERE: " + sql);
      RefuseReservedColumn(c, 936);
      column = c.Peek()->text;
      column_quoted = c.Peek()->kind == Token::kQuoted;
      c.Skip();
    }
    if (column_quoted) quoted.push_back(column);
    if (c.Peek() != nullptr && c.Peek()->text == "(") throw NotModelled("a function in a WHERE: " + sql);
    const size_t col = column_of(column);
    if (paren && !c.Take(")")) throw NotModelled("a WHERE: " + sql);
    if (c.TakeAll({"IS", "NOT", "NULL"})) return [col](const std::vector<Value>& r) { return r[col].IsNull() ? 0 : 1; };
    if (c.TakeAll({"IS", "NULL"})) return [col](const std::vector<Value>& r) { return r[col].IsNull() ? 1 : 0; };
    const bool negated = c.Take("NOT");
    if (c.Take("IN")) {
      // IN (literals) or IN (SELECT one column ...), the subquery answered as a query of its own.
      std::vector<Value> values;
      if (!c.Take("(")) throw NotModelled("a WHERE: " + sql);
      if (c.Peek() != nullptr && os::EqualsNoCase(c.Peek()->text, "SELECT")) {
        size_t depth = 1, k = c.pos();
        for (; k < tokens.size(); ++k) {
          if (tokens[k].kind != Token::kPunct) continue;
          if (tokens[k].text == "(") ++depth;
          if (tokens[k].text == ")" && --depth == 0) break;
        }
        if (k >= tokens.size()) throw NotModelled("a WHERE: " + sql);
        const std::string inner = sql.substr(tokens[c.pos()].begin, tokens[k].begin - tokens[c.pos()].begin);
        const std::optional<ResultSet> answer = Query(inner);
        if (!answer || answer->columns.size() != 1) throw NotModelled("a subquery: " + inner);
        for (const auto& r : answer->rows) values.push_back(r[0]);
        c.set_pos(k + 1);
      } else {
        while (!c.Take(")")) {
          c.Take(",");
          values.push_back(literal());
        }
      }
      return [col, values, negated, same_text](const std::vector<Value>& r) {
        if (r[col].IsNull()) return -1;
        if (std::any_of(values.begin(), values.end(), [&](const Value& x) { return !x.IsNull() && same_text(r[col], x); }))
          return negated ? 0 : 1;
        // No match beside a NULL of the list is unknown.
        if (std::any_of(values.begin(), values.end(), [](const Value& x) { return x.IsNull(); })) return -1;
        return negated ? 1 : 0;
      };
    }
    std::string op;
    for (const char* o : {"<=", ">=", "<>", "!=", "="}) {
      if (op.empty() && std::string_view(o).size() == 2 && c.TakeAll({std::string_view(o, 1), std::string_view(o + 1, 1)})) op = o;
    }
    if (op.empty() && c.Take("=")) op = "=";
    if (op.empty() && c.Take("<")) op = "<";
    if (op.empty() && c.Take(">")) op = ">";
    if (op.empty() && c.Take("LIKE")) op = "LIKE";
    if (op.empty() || (negated && op != "LIKE")) throw NotModelled("a condition of a WHERE: " + sql);
    // Oracle compares a CHAR column with a text literal (a CHAR too) blank-padded; with a bound
    // value (a VARCHAR2) exactly.
    const bool blank_padded = oracle && c.Peek() != nullptr && c.Peek()->kind == Token::kString && measured != nullptr &&
                              col < measured->columns.size() && BlankPaddedType(measured->columns[col].type);
    const Value value = literal();
    // LIKE ... ESCAPE 'c': a NULL escape character makes the condition unknown.
    const std::optional<Value> escape = op == "LIKE" && c.Take("ESCAPE") ? std::optional<Value>(literal()) : std::nullopt;
    auto same = [same_text, blank_padded, this](const Value& a, const Value& b) {
      return blank_padded ? CompareAsServer(a, b, true) == 0 : same_text(a, b);
    };
    // A view's names are national texts.
    const std::string type = measured != nullptr && col < measured->columns.size() ? measured->columns[col].type : "";
    return [col, op, value, escape, negated, same, type, ora = oracle](const std::vector<Value>& r) {
      const Value& v = r[col];
      if (v.IsNull() || value.IsNull() || (escape && escape->IsNull())) return -1;
      if (op == "LIKE")
        return test_server::ColumnLike(v.AsString(), type, value.AsString(), ora,
                                       escape ? std::optional<std::string>(escape->AsString()) : std::nullopt) != negated
                   ? 1
                   : 0;
      if (op == "=") return same(v, value) ? 1 : 0;
      if (op == "<>" || op == "!=") return same(v, value) ? 0 : 1;
      const int order = CompareValues(v, value);
      return (op == "<" ? order < 0 : op == ">" ? order > 0 : op == "<=" ? order <= 0 : order >= 0) ? 1 : 0;
    };
  };
  std::function<RowTest()> factor = [&]() -> RowTest {
    if (c.Take("NOT")) {
      RowTest inner = factor();
      return [inner](const std::vector<Value>& r) {
        const int v = inner(r);
        return v < 0 ? v : 1 - v;
      };
    }
    // A parenthesis around conditions, unless it holds only a column name.
    if (c.Peek() != nullptr && c.Peek()->text == "(" &&
        !(c.Peek(1) != nullptr && (c.Peek(1)->kind == Token::kWord || c.Peek(1)->kind == Token::kQuoted) &&
          c.Peek(2) != nullptr && (c.Peek(2)->text == ")" || c.Peek(2)->text == "."))) {
      c.Skip();
      RowTest inner = any_of();
      if (!c.Take(")")) throw NotModelled("a WHERE: " + sql);
      return inner;
    }
    return condition();
  };
  // AND (`decisive` 0) or OR (`decisive` 1): the decisive value where a part has it, else
  // unknown where a part is unknown, else the other value.
  auto joined = [](std::vector<RowTest> parts, int decisive) -> RowTest {
    return [parts = std::move(parts), decisive](const std::vector<Value>& r) {
      int out = 1 - decisive;
      for (const RowTest& t : parts) {
        const int v = t(r);
        if (v == decisive) return decisive;
        if (v < 0) out = -1;
      }
      return out;
    };
  };
  auto all_of = [&]() -> RowTest {
    std::vector<RowTest> parts{factor()};
    while (c.Take("AND")) parts.push_back(factor());
    return joined(std::move(parts), 0);
  };
  any_of = [&]() -> RowTest {
    std::vector<RowTest> parts{all_of()};
    while (c.Take("OR")) parts.push_back(all_of());
    return joined(std::move(parts), 1);
  };
  RowTest where = [](const std::vector<Value>&) { return 1; };
  if (c.Take("WHERE")) {
    where = any_of();
    if (!c.AtEnd() && !(c.Peek()->kind == Token::kWord && (os::EqualsNoCase(c.Peek()->text, "ORDER") ||
                                                           os::EqualsNoCase(c.Peek()->text, "GROUP"))))
      return columns_only();  // a subquery ...
  } else if (!c.AtEnd() && !(c.Peek()->kind == Token::kWord && (os::EqualsNoCase(c.Peek()->text, "ORDER") ||
                                                                os::EqualsNoCase(c.Peek()->text, "GROUP") ||
                                                                os::EqualsNoCase(c.Peek()->text, "WITH")))) {
    return columns_only();  // a join's ON, a second table ...
  }
  // GROUP BY <the selected columns> [HAVING [(]COUNT(*) > n[)]]: the duplicate-key question.
  std::vector<size_t> group;
  int64_t having_more_than = -1;
  if (c.TakeAll({"GROUP", "BY"})) {
    for (;;) {
      const Token* name = c.Peek();
      if (name == nullptr || (name->kind != Token::kWord && name->kind != Token::kQuoted)) return columns_only();
      RefuseReservedColumn(c, 936);
      std::string column = name->text;
      c.Skip();
      while (c.Take(".") && c.Peek() != nullptr) {  // a qualified name: its last part
        column = c.Peek()->text;
        c.Skip();
      }
      group.push_back(column_of(column));
      if (!c.Take(",")) break;
    }
    if (c.Take("HAVING")) {
      const bool paren = c.Take("(");
      if (!c.TakeAll({"COUNT", "(", "*", ")", ">"})) return columns_only();
      const Token* n = c.Peek();
      if (n == nullptr || n->kind != Token::kNumber) return columns_only();
      having_more_than = std::stoll(n->text);
      c.Skip();
      if (paren && !c.Take(")")) return columns_only();
    }
    std::vector<size_t> sorted_group = group, sorted_projection = projection;
    std::sort(sorted_group.begin(), sorted_group.end());
    std::sort(sorted_projection.begin(), sorted_projection.end());
    if (sorted_group != sorted_projection || !aggregate.empty()) return columns_only();
  }
  // ORDER BY names of the result (an alias or a column) [ASC | DESC].
  std::vector<std::pair<std::string, bool>> order_by;
  if (c.TakeAll({"ORDER", "BY"})) {
    for (;;) {
      const Token* name = c.Peek();
      if (name == nullptr || (name->kind != Token::kWord && name->kind != Token::kQuoted)) return columns_only();
      // A name of the result's own (an alias) is judged where the list gives it.
      if (std::none_of(items.begin(), items.end(), [&](const Item& i) { return SameName(i.alias, name->text); }))
        RefuseReservedColumn(c, 936);
      std::string key = name->text;
      c.Skip();
      while (c.Take(".") && c.Peek() != nullptr) {
        key = c.Peek()->text;
        c.Skip();
      }
      const bool desc = c.Take("DESC");
      if (!desc) c.Take("ASC");
      order_by.emplace_back(key, desc);
      if (!c.Take(",")) break;
    }
  }
  if (!c.AtEnd()) return columns_only();
  ResultSet result;
  for (size_t n = 0; n < projection.size(); ++n) {
    const size_t i = projection[n];
    result.columns.push_back(projected[n].empty() ? source->columns[i] : projected[n]);
    if (table_source) {
      result.types.push_back(source->types[i]);
      result.identity.push_back(source->identity[i]);
    }
  }
  // A plain SELECT may order by a column of its source it does not list (ORDER BY LINE under
  // SELECT TEXT): such a column rides along each row until sorted.
  std::vector<std::pair<std::string, size_t>> hidden;
  if (!count && !grouped && !distinct && aggregate.empty() && measures.empty())
    for (const auto& [name, desc] : order_by) {
      const bool listed = std::any_of(result.columns.begin(), result.columns.end(),
                                      [&](const std::string& col) { return os::EqualsNoCase(col, name); }) ||
                          std::any_of(items.begin(), items.end(),
                                      [&](const Item& i) { return !i.measure && os::EqualsNoCase(i.alias, name); });
      if (!listed) hidden.emplace_back(name, column_of(name));
    }
  int64_t matched = 0;
  std::vector<const std::vector<Value>*> matched_rows;
  for (const auto& row : source->rows) {
    if (where(row) != 1) continue;
    ++matched;
    matched_rows.push_back(&row);
    if (count && !grouped) continue;
    std::vector<Value> out;
    for (size_t i : projection) out.push_back(row[i]);
    for (const auto& h : hidden) out.push_back(row[h.second]);
    result.rows.push_back(std::move(out));
  }
  if (count && grouped) {
    // One row a group, in the order the groups first appear: its values and its count. SQL Server
    // groups texts by its collation, blind to case, as its unique keys compare them.
    std::vector<std::vector<Value>> keys;
    std::vector<int64_t> counts;
    for (const auto& row : result.rows) {
      auto same = [&](const std::vector<Value>& k) {
        for (size_t i = 0; i < k.size(); ++i)
          if (k[i].IsNull() != row[i].IsNull() || (!k[i].IsNull() && CompareAsServer(k[i], row[i]) != 0)) return false;
        return true;
      };
      auto at = std::find_if(keys.begin(), keys.end(), same);
      if (at == keys.end()) {
        keys.push_back(row);
        counts.push_back(1);
      } else {
        ++counts[static_cast<size_t>(at - keys.begin())];
      }
    }
    result.columns.push_back("COUNT(*)");
    result.types.push_back(dtInt32);
    result.rows.clear();
    for (size_t i = 0; i < keys.size(); ++i) {
      if (counts[i] <= having_more_than) continue;
      keys[i].push_back(Value(counts[i]));
      result.rows.push_back(std::move(keys[i]));
    }
  } else if (count) {
    result.columns.insert(result.columns.begin(), "COUNT(*)");
    result.rows = {{matched}};
  }
  if (!measures.empty()) {
    // A row a group (of the selected columns' values; one group without GROUP BY): its columns and
    // each MAX or MIN over its rows, NULLs taking no part (no values give NULL).
    std::vector<std::vector<const std::vector<Value>*>> groups;
    std::vector<std::vector<Value>> keys;
    for (const auto* row : matched_rows) {
      std::vector<Value> key;
      for (size_t i : projection) key.push_back((*row)[i]);
      auto same = [&](const std::vector<Value>& k) {
        for (size_t i = 0; i < k.size(); ++i)
          if (k[i].IsNull() != key[i].IsNull() || (!k[i].IsNull() && CompareAsServer(k[i], key[i]) != 0)) return false;
        return true;
      };
      auto at = std::find_if(keys.begin(), keys.end(), same);
      if (at == keys.end()) {
        keys.push_back(key);
        groups.emplace_back();
        at = keys.end() - 1;
      }
      groups[static_cast<size_t>(at - keys.begin())].push_back(row);
    }
    if (!grouped && groups.empty()) {
      groups.emplace_back();
      keys.emplace_back();
    }
    std::vector<std::vector<Value>> bests(groups.size());
    std::vector<std::string> names(measures.size());
    std::vector<TFDDataType> kinds(measures.size());
    for (size_t n = 0; n < measures.size(); ++n) {
      const Measure& m = measures[n];
      Cursor mc(tokens, oracle);
      mc.set_pos(m.at);
      std::string type;
      const auto value_of = RowExpression(mc, *measured, &type);
      if (!mc.Take(")")) throw NotModelled("MAX or MIN of " + m.argument);
      for (size_t g = 0; g < groups.size(); ++g) {
        Value best = Value::Null();
        for (const auto* row : groups[g]) {
          const Value v = value_of(*row);
          if (v.IsNull()) continue;
          const int order = best.IsNull() ? 0 : CompareValues(v, best);
          if (best.IsNull() || (m.function == "MAX" ? order > 0 : order < 0)) best = v;
        }
        bests[g].push_back(best);
      }
      const std::string plain = m.argument.substr(m.argument.rfind('.') + 1);
      const int column = ColumnIndex(*measured, oracle && std::find(quoted.begin(), quoted.end(), plain) == quoted.end()
                                                    ? test_server::OracleBareName(plain)
                                                    : plain);
      names[n] = m.function + "(" + m.argument + ")";
      kinds[n] = column >= 0 ? Facts(measured->columns[static_cast<size_t>(column)]).data_type
                 : type == "INT" || type == "NUMBER" ? dtInt64
                                                     : dtWideString;
    }
    result = {};
    for (const Item& item : items) {
      const std::string name = item.measure ? names[item.index] : source->columns[projection[item.index]];
      result.columns.push_back(item.alias.empty() ? name : item.alias);
      result.types.push_back(item.measure ? kinds[item.index] : source->types[projection[item.index]]);
    }
    for (size_t g = 0; g < groups.size(); ++g) {
      std::vector<Value> row;
      for (const Item& item : items) row.push_back(item.measure ? bests[g][item.index] : keys[g][item.index]);
      result.rows.push_back(std::move(row));
    }
  }
  if (!aggregate.empty()) {
    // NULLs take no part; no values give NULL.
    Value best = Value::Null();
    for (const auto& row : result.rows) {
      if (row[0].IsNull()) continue;
      const int order = best.IsNull() ? 0 : CompareValues(row[0], best);
      if (best.IsNull() || (aggregate == "MAX" ? order > 0 : order < 0)) best = row[0];
    }
    result.columns = {aggregate + "(" + result.columns[0] + ")"};
    result.rows = {{best}};
  }
  if (distinct) {
    // One row of each set of equal rows (NULLs equal here; texts by the server's collation).
    std::vector<std::vector<Value>> unique;
    for (auto& row : result.rows) {
      const bool seen = std::any_of(unique.begin(), unique.end(), [&](const std::vector<Value>& u) {
        for (size_t i = 0; i < u.size(); ++i)
          if (u[i].IsNull() != row[i].IsNull() || (!u[i].IsNull() && CompareAsServer(u[i], row[i]) != 0)) return false;
        return true;
      });
      if (!seen) unique.push_back(std::move(row));
    }
    result.rows = std::move(unique);
  }
  if (!order_by.empty()) {
    // NULLs come first in an ascending order on SQL Server, last on Oracle.
    std::vector<std::pair<size_t, bool>> keys;
    for (const auto& [name, desc] : order_by) {
      auto at = std::find_if(result.columns.begin(), result.columns.end(),
                             [&](const std::string& col) { return os::EqualsNoCase(col, name); });
      size_t index = static_cast<size_t>(at - result.columns.begin());
      // An alias of a column of the select list (without "*", the result's columns are its own).
      if (at == result.columns.end() && measures.empty() && std::find(select.begin(), select.end(), "*") == select.end()) {
        auto item = std::find_if(items.begin(), items.end(),
                                 [&](const Item& i) { return !i.measure && os::EqualsNoCase(i.alias, name); });
        if (item != items.end()) index = item->index + (count && !grouped ? 1 : 0);
      }
      for (size_t h = 0; index >= result.columns.size() && h < hidden.size(); ++h)
        if (os::EqualsNoCase(hidden[h].first, name)) index = result.columns.size() + h;
      if (index >= result.columns.size() + hidden.size()) throw NotModelled("ORDER BY a name the result lacks: " + sql);
      keys.emplace_back(index, desc);
    }
    SortRows(result.rows, keys);
    for (auto& row : result.rows) row.resize(result.columns.size());
  }
  return result;
}

// ORDER BY over rows by (index, descending) keys: NULLs come first in an ascending order on SQL
// Server, last on Oracle.
void TestServerState::SortRows(std::vector<std::vector<Value>>& rows,
                               const std::vector<std::pair<size_t, bool>>& keys) const {
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
    for (const auto& [k, desc] : keys) {
      if (a[k].IsNull() && b[k].IsNull()) continue;
      int order = a[k].IsNull() ? (oracle ? 1 : -1) : b[k].IsNull() ? (oracle ? -1 : 1) : CompareValues(a[k], b[k]);
      if (desc) order = -order;
      if (order != 0) return order < 0;
    }
    return false;
  });
}

}  // namespace lorvik::dac
