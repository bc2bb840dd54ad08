// The test server's CHECK constraints and computed columns: the columns they name, the rows a
// condition refuses, and the text the catalog shows.
#include <algorithm>
#include <optional>

#include "platform/dac/sql_text.h"
#include "platform/dac/testing/test_server_state.h"
#include "platform/os/number_text.h"

namespace lorvik::dac {
namespace {

constexpr std::string_view kConditionWords[] = {"AND",  "OR",   "NOT",  "NULL", "IS",  "IN",     "LIKE",
                                                 "BETWEEN", "CASE", "WHEN", "THEN", "ELSE", "END", "ESCAPE"};

bool IsConditionWord(const Token& t) {
  return t.kind == Token::kWord && std::any_of(std::begin(kConditionWords), std::end(kConditionWords),
                                               [&](std::string_view w) { return os::EqualsNoCase(t.text, w); });
}

// A literal of a condition: a number (with its sign) or a string.
std::optional<Value> Literal(const Token& t, bool negative) {
  if (t.kind == Token::kString && !negative) return Value(t.text);
  if (t.kind != Token::kNumber) return std::nullopt;
  if (const auto i = os::ReadInt64(t.text)) return Value(negative ? -*i : *i);
  if (const auto d = os::ParseDouble(t.text)) return Value(negative ? -*d : *d);
  return std::nullopt;
}

}  // namespace

std::vector<std::string> TestServerState::NamedColumns(const Table& table, const std::string& text) const {
  const std::vector<Token> tokens = Tokenize(text);
  std::vector<std::string> names;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if ((t.kind != Token::kWord && t.kind != Token::kQuoted) || IsConditionWord(t)) continue;
    // A function's name is followed by its arguments.
    if (t.kind == Token::kWord && i + 1 < tokens.size() && tokens[i + 1].text == "(") continue;
    const std::string name = t.kind == Token::kWord && oracle ? os::AsciiUpper(t.text) : t.text;
    const int at = ColumnIndex(table, name);
    if (at < 0) throw InvalidColumn(name);
    const std::string& held = table.columns[static_cast<size_t>(at)].name;
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return n == held; })) names.push_back(held);
  }
  return names;
}

namespace {

// Whether row meets the condition: false only where a comparison of the condition's AND-ed
// comparisons ("A > 0", "A <> B") is false; a NULL or a condition of another form passes, as an
// unknown condition passes on both servers.
bool Meets(const TestServerState& s, const Table& table, const CheckConstraint& check, const std::vector<Value>& row) {
  // Parentheses change nothing in comparisons joined by AND (SQL Server keeps "([A]>(0))").
  std::vector<Token> tokens = Tokenize(check.text);
  std::erase_if(tokens, [](const Token& t) { return t.kind == Token::kPunct && (t.text == "(" || t.text == ")"); });
  size_t i = 0;
  auto operand = [&]() -> std::optional<Value> {
    if (i >= tokens.size()) return std::nullopt;
    const bool negative = tokens[i].kind == Token::kPunct && tokens[i].text == "-";
    if (negative) ++i;
    if (i >= tokens.size()) return std::nullopt;
    const Token& t = tokens[i++];
    if (t.kind == Token::kWord || t.kind == Token::kQuoted) {
      const int at = s.ColumnIndex(table, t.kind == Token::kWord && s.oracle ? os::AsciiUpper(t.text) : t.text);
      if (at < 0 || negative || IsConditionWord(t)) return std::nullopt;
      return row[static_cast<size_t>(at)];
    }
    return Literal(t, negative);
  };
  while (i < tokens.size()) {
    const std::optional<Value> left = operand();
    std::string op;
    while (i < tokens.size() && tokens[i].kind == Token::kPunct && op.size() < 2 &&
           std::string_view("<>=!").find(tokens[i].text) != std::string_view::npos)
      op += tokens[i++].text;
    const std::optional<Value> right = operand();
    if (!left || !right || op.empty()) return true;
    if (!left->IsNull() && !right->IsNull()) {
      const bool text = left->type() == ValueType::kText || right->type() == ValueType::kText;
      const bool both_text = left->type() == ValueType::kText && right->type() == ValueType::kText;
      // A text against a number converts; one that is no number leaves the condition unknown here.
      if (text && !both_text) return true;
      const int c = CompareValues(*left, *right, !s.oracle);
      const bool holds = op == "=" ? c == 0 : op == "<>" || op == "!=" ? c != 0 : op == "<" ? c < 0
                         : op == "<=" ? c <= 0 : op == ">" ? c > 0 : op == ">=" ? c >= 0 : true;
      if (!holds) return false;
    }
    if (i < tokens.size() && !(tokens[i].kind == Token::kWord && os::EqualsNoCase(tokens[i].text, "AND"))) return true;
    ++i;
  }
  return true;
}

}  // namespace

void TestServerState::AddCheck(Table& table, const std::string& name, const std::string& text, bool in_create) {
  CheckConstraint check;
  check.text = std::string(os::Trim(text));
  check.columns = NamedColumns(table, check.text);
  check.id = next_object_id++;
  // Both servers name a constraint given none: SQL Server CK__<table>__<column>__<id>, Oracle SYS_C<n>.
  check.name = !name.empty() ? name
               : oracle      ? "SYS_C" + std::to_string(check.id)
                             : "CK__" + table.name.substr(0, 9) + "__" +
                              (check.columns.empty() ? std::string() : check.columns.front().substr(0, 9)) + "__" +
                              std::to_string(check.id);
  table.checks.push_back(check);
  if (in_create || with_nocheck) return;
  for (const auto& row : table.rows) {
    if (Meets(*this, table, check, row)) continue;
    table.checks.pop_back();
    throw oracle ? DacError(ErrorKind::kConstraintViolated,
                            "ORA-02293: cannot validate (" + (schema.empty() ? user : schema) + "." + check.name +
                                ") - check constraint violated",
                            2293, "23000")
                 : DacError(ErrorKind::kConstraintViolated,
                            "The ALTER TABLE statement conflicted with the CHECK constraint \"" + check.name +
                                "\". The conflict occurred in database \"" + catalog + "\", table \"" + schema + "." +
                                table.name + "\"" +
                                (check.columns.size() == 1 ? ", column '" + check.columns.front() + "'." : "."),
                            547, "23000");
  }
}

void TestServerState::CheckCheckRows(const Table& table, const std::vector<std::vector<Value>>& rows, size_t first,
                                     const std::string& statement) const {
  for (size_t r = first; r < rows.size(); ++r)
    for (const CheckConstraint& check : table.checks) {
      if (Meets(*this, table, check, rows[r])) continue;
      throw oracle ? DacError(ErrorKind::kConstraintViolated,
                              "ORA-02290: check constraint (" + (schema.empty() ? user : schema) + "." + check.name +
                                  ") violated",
                              2290, "23000")
                   : DacError(ErrorKind::kConstraintViolated,
                              "The " + statement + " statement conflicted with the CHECK constraint \"" + check.name +
                                  "\". The conflict occurred in database \"" + catalog + "\", table \"" + schema +
                                  "." + table.name + "\"" +
                                  (check.columns.size() == 1 ? ", column '" + check.columns.front() + "'." : "."),
                              547, "23000");
    }
}

std::string TestServerState::CheckDependents(const Table& table, const std::string& column) const {
  auto names = [&](const std::vector<std::string>& cols) {
    return std::any_of(cols.begin(), cols.end(), [&](const std::string& c) { return SameName(c, column); });
  };
  std::string lines;
  for (const CheckConstraint& check : table.checks)
    if (names(check.columns)) lines += "The object '" + check.name + "' is dependent on column '" + column + "'.\n";
  for (const Column& col : table.columns)
    if (!col.computed.empty() && names(col.computed_from))
      lines += "The column '" + col.name + "' is dependent on column '" + column + "'.\n";
  return lines;
}

std::string TestServerState::SqlServerDefinition(const std::string& text) const {
  // The server keeps a condition in a form of its own: names in brackets, numbers in
  // parentheses, no blanks but around words.
  std::string out = "(";
  for (const Token& t : Tokenize(text)) {
    if (t.kind == Token::kQuoted || (t.kind == Token::kWord && !IsConditionWord(t))) out += "[" + t.text + "]";
    else if (t.kind == Token::kWord) out += " " + os::AsciiUpper(t.text) + " ";
    else if (t.kind == Token::kNumber) out += "(" + t.text + ")";
    else if (t.kind == Token::kString) out += SqlStringLiteral(t.text);
    else out += t.text;
  }
  return out + ")";
}

void TestServerState::RenameInChecks(Table& table, const std::string& from, const std::string& to) {
  auto rename = [&](std::string& text) {
    const std::vector<Token> tokens = Tokenize(text);
    const std::string bare = oracle ? os::AsciiUpper(to) : to;
    const std::string written = bare == to ? to : "\"" + to + "\"";
    for (size_t i = tokens.size(); i-- > 0;) {
      const Token& t = tokens[i];
      if (t.kind != Token::kWord && t.kind != Token::kQuoted) continue;
      if (!SameName(t.kind == Token::kWord && oracle ? os::AsciiUpper(t.text) : t.text, from)) continue;
      const size_t length = t.kind == Token::kQuoted ? t.text.size() + 2 : t.text.size();
      text.replace(t.begin, length, written);
    }
  };
  auto follow = [&](std::vector<std::string>& names) {
    for (std::string& n : names)
      if (SameName(n, from)) n = to;
  };
  for (CheckConstraint& check : table.checks) {
    rename(check.text);
    follow(check.columns);
  }
  for (Column& col : table.columns)
    if (!col.computed.empty()) {
      rename(col.computed);
      follow(col.computed_from);
    }
}

}  // namespace lorvik::dac
