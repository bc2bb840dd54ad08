// The test server's answers to queries: scripted answers, server properties, routine texts and
// SELECTs on its system views.
#include <algorithm>
#include <regex>

#include "platform/dac/testing/test_server_state.h"
#include "platform/os/text_case.h"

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

std::optional<ResultSet> TestServerState::Query(const std::string& sql) {
  static const std::regex kServerProperty(R"(^\s*select\s+serverproperty\s*\(\s*'productversion')",
                                          std::regex::icase);
  static const std::regex kHelpText(R"(^\s*exec(ute)?\s+sp_helptext\s+N?'([^']*)')",
                                    std::regex::icase);
  static const std::regex kTableTriggers(
      R"(from\s+sys\.triggers\s+where\s+parent_id\s+in\s*\(\s*select\s+object_id\s+from\s+sys\.objects\s+where\s+name\s*=\s*'([^']*)')",
      std::regex::icase);
  static const std::regex kTriggerText(
      R"(sys\.syscomments.*o\.\[?name\]?\s*=\s*'([^']*)')", std::regex::icase);
  static const std::regex kBanner(R"(^\s*select\s+banner\s+from\s+v\$version)", std::regex::icase);
  std::smatch m;
  if (!oracle && std::regex_search(sql, m, kServerProperty)) {
    return ResultSet{{"", "", ""}, {{version_text, "RTM", edition}}, {}};
  }
  if (!oracle && std::regex_search(sql, m, kHelpText)) {
    std::string name = m[2];
    for (const Routine& r : routines) if (os::EqualsNoCase(r.name, name)) return HelpText(r.text);
    for (const Trigger& t : triggers) if (os::EqualsNoCase(t.name, name)) return HelpText(t.text);
    for (const Table& t : tables) if (t.kind == tkView && os::EqualsNoCase(t.name, name)) return HelpText(t.text);
    throw DacError(ErrorKind::kObjectMissing,
                   "The object '" + name + "' does not exist in database '" + catalog +
                       "' or is invalid for this operation.",
                   15009, "42000");
  }
  if (!oracle && std::regex_search(sql, m, kTableTriggers)) {
    ResultSet r{{"name"}, {}, {}};
    for (const Trigger& t : triggers) if (os::EqualsNoCase(t.table, m[1].str())) r.rows.push_back({t.name});
    return r;
  }
  if (!oracle && std::regex_search(sql, m, kTriggerText)) {
    ResultSet r{{"name", "text"}, {}, {}};
    for (const Trigger& t : triggers) if (os::EqualsNoCase(t.name, m[1].str())) r.rows.push_back({t.name, t.text});
    return r;
  }
  if (oracle && std::regex_search(sql, m, kBanner)) {
    std::string banner = edition.empty() ? "Oracle Database Release " + version_text : edition;
    return ResultSet{{"BANNER"}, {{banner}}, {}};
  }

  // SELECT <list> FROM <view> [WHERE c = 'x' [AND ...]] [ORDER BY ...] over a system view.
  std::vector<Token> tokens = Tokenize(sql);
  Cursor c(tokens, false);
  if (!c.Take("SELECT")) return std::nullopt;
  std::vector<std::string> select;
  bool count = false;
  while (!c.AtEnd() && !c.Take("FROM")) {
    if (c.TakeAll({"COUNT", "(", "*", ")"})) {
      count = true;
      continue;
    }
    const Token* t = c.Peek();
    if (t->kind == Token::kPunct && t->text == "*") select.push_back("*");
    else if (t->kind == Token::kWord || t->kind == Token::kQuoted) {
      // "o.name" -> "name"; aliases are not renamed.
      if (!(c.Peek(1) != nullptr && c.Peek(1)->text == ".")) select.push_back(t->text);
    }
    c.Skip();
  }
  if (c.AtEnd()) return std::nullopt;
  std::string view = c.Peek()->text;
  c.Skip();
  while (c.Take(".")) {
    if (c.AtEnd()) return std::nullopt;
    view += "." + c.Peek()->text;
    c.Skip();
  }
  std::optional<ResultSet> source = SystemView(view);
  if (!source) {
    // A table of the catalog: its columns, without rows (rows come from Answer).
    std::string name = view.substr(view.rfind('.') + 1);
    const Table* table = FindTable(name);
    if (table == nullptr || table->kind == tkSynonym) return std::nullopt;
    ResultSet empty;
    for (const std::string& wanted : select) {
      for (const Column& col : table->columns) {
        if (wanted == "*" || os::EqualsNoCase(wanted, col.name)) {
          empty.columns.push_back(col.name);
          empty.types.push_back(Facts(col).data_type);
        }
      }
    }
    // A count over no rows is one row of 0; grouped, there is no group and so no row.
    const bool grouped = std::adjacent_find(tokens.begin(), tokens.end(), [](const Token& a, const Token& b) {
                           return os::EqualsNoCase(a.text, "GROUP") && os::EqualsNoCase(b.text, "BY");
                         }) != tokens.end();
    if (count && !grouped) return ResultSet{{"COUNT(*)"}, {{int64_t{0}}}, {dtInt32}};
    if (count) {
      empty.columns.push_back("COUNT(*)");
      empty.types.push_back(dtInt32);
    }
    return empty;
  }

  struct Condition {
    size_t column;
    std::string op;
    Value value;
  };
  std::vector<Condition> conditions;
  if (c.Take("WHERE")) {
    for (;;) {
      const Token* name = c.Peek();
      if (name == nullptr) break;
      c.Skip();
      auto col = std::find_if(source->columns.begin(), source->columns.end(),
                              [&](const std::string& s) { return os::EqualsNoCase(s, name->text); });
      if (col == source->columns.end()) return std::nullopt;  // beyond this little engine
      std::string op;
      if (c.Take("=")) op = "=";
      else if (c.TakeAll({"<", ">"}) || c.TakeAll({"!", "="})) op = "<>";
      else if (c.Take("LIKE")) op = "LIKE";
      else if (c.TakeAll({"IS", "NOT", "NULL"})) op = "IS NOT NULL";
      else if (c.TakeAll({"IS", "NULL"})) op = "IS NULL";
      else return std::nullopt;
      Value value;
      if (op == "=" || op == "<>" || op == "LIKE") {
        const Token* v = c.Peek();
        if (v == nullptr) return std::nullopt;
        if (v->kind == Token::kString) value = v->text;
        else if (v->kind == Token::kNumber) value = static_cast<int64_t>(std::stoll(v->text));
        else return std::nullopt;
        c.Skip();
      }
      conditions.push_back({static_cast<size_t>(col - source->columns.begin()), op, value});
      if (!c.Take("AND")) break;
    }
  }
  ResultSet result;
  std::vector<size_t> projection;
  for (const std::string& s : select) {
    if (s == "*") {
      for (size_t i = 0; i < source->columns.size(); ++i) projection.push_back(i);
      continue;
    }
    auto col = std::find_if(source->columns.begin(), source->columns.end(),
                            [&](const std::string& n) { return os::EqualsNoCase(n, s); });
    if (col == source->columns.end()) return std::nullopt;
    projection.push_back(static_cast<size_t>(col - source->columns.begin()));
  }
  for (size_t i : projection) result.columns.push_back(source->columns[i]);
  int64_t matched = 0;
  for (const auto& row : source->rows) {
    bool ok = true;
    for (const Condition& cond : conditions) {
      const Value& v = row[cond.column];
      if (cond.op == "IS NULL") ok = v.IsNull();
      else if (cond.op == "IS NOT NULL") ok = !v.IsNull();
      else if (v.IsNull()) ok = false;
      else if (cond.op == "LIKE") ok = LikeNoCase(v.AsString(), cond.value.AsString());
      else {
        // Dictionary names compare as stored: exactly on Oracle, without case on SQL Server.
        bool equal = oracle ? v.AsString() == cond.value.AsString()
                            : os::EqualsNoCase(v.AsString(), cond.value.AsString());
        ok = cond.op == "=" ? equal : !equal;
      }
      if (!ok) break;
    }
    if (!ok) continue;
    ++matched;
    if (count) continue;
    std::vector<Value> out;
    for (size_t i : projection) out.push_back(row[i]);
    result.rows.push_back(std::move(out));
  }
  if (count) {
    result.columns.insert(result.columns.begin(), "COUNT(*)");
    result.rows = {{matched}};
  }
  return result;
}

}  // namespace lorvik::dac
