// The test server's CHECK constraints and computed columns: the columns they name, the rows a
// condition refuses, and the text the catalog shows.
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/dac/sql_text.h"
#include "platform/dac/testing/test_server_state.h"
#include "platform/os/number_text.h"

namespace lorvik::dac {
namespace {

constexpr std::string_view kConditionWords[] = {"AND",  "OR",   "NOT",  "NULL", "IS",  "IN",     "LIKE",
                                                 "BETWEEN", "CASE", "WHEN", "THEN", "ELSE", "END", "ESCAPE", "AS"};

// The number types of both servers, as a text compared with them is converted.
constexpr std::string_view kNumberTypes[] = {"INT",   "INTEGER", "SMALLINT", "TINYINT", "BIGINT",        "BIT",
                                             "DECIMAL", "NUMERIC", "FLOAT",   "REAL",    "NUMBER",        "MONEY",
                                             "SMALLMONEY", "DOUBLE PRECISION", "BINARY_FLOAT", "BINARY_DOUBLE"};

bool IsConditionWord(const Token& t) {
  return t.kind == Token::kWord && std::any_of(std::begin(kConditionWords), std::end(kConditionWords),
                                               [&](std::string_view w) { return os::EqualsNoCase(t.text, w); });
}

// The word at i names a function: its arguments follow, or it is the package of one
// ("DBMS_LOB" of DBMS_LOB.SUBSTR(...)).
bool IsFunctionName(const std::vector<Token>& tokens, size_t i) {
  if (tokens[i].kind != Token::kWord) return false;
  if (i + 1 < tokens.size() && tokens[i + 1].text == "(") return true;
  return i + 3 < tokens.size() && tokens[i + 1].text == "." && tokens[i + 2].kind == Token::kWord &&
         tokens[i + 3].text == "(";
}

// The N of a national literal (N'x'): a word joined to the string after it.
bool IsNationalPrefix(const std::vector<Token>& tokens, size_t i) {
  const Token& t = tokens[i];
  return t.kind == Token::kWord && os::EqualsNoCase(t.text, "N") && i + 1 < tokens.size() &&
         tokens[i + 1].kind == Token::kString && tokens[i + 1].begin == t.begin + 1;
}

// The word at i is the type CONVERT(type, ...) or CAST(... AS type) converts to; SQL Server keeps
// it delimited ([nvarchar]) in the definitions it stores.
bool IsConvertedType(const std::vector<Token>& tokens, size_t i) {
  if (tokens[i].kind != Token::kWord && tokens[i].kind != Token::kQuoted) return false;
  if (i > 0 && tokens[i - 1].kind == Token::kWord && os::EqualsNoCase(tokens[i - 1].text, "AS")) return true;
  return i > 1 && tokens[i - 1].text == "(" && tokens[i - 2].kind == Token::kWord &&
         (os::EqualsNoCase(tokens[i - 2].text, "CONVERT") || os::EqualsNoCase(tokens[i - 2].text, "TRY_CONVERT"));
}

// The MAX of a converted-to type's length: NVARCHAR(MAX).
bool IsMaxLength(const std::vector<Token>& tokens, size_t i) {
  return tokens[i].kind == Token::kWord && os::EqualsNoCase(tokens[i].text, "MAX") && i > 1 &&
         tokens[i - 1].text == "(" && IsConvertedType(tokens, i - 2);
}

// The digits of a binary literal 0x0A1B, read as a word joined to the "0" before it.
bool IsBinaryDigits(const std::vector<Token>& tokens, size_t i) {
  const Token& t = tokens[i];
  return t.kind == Token::kWord && i > 0 && tokens[i - 1].kind == Token::kNumber && tokens[i - 1].text == "0" &&
         t.begin == tokens[i - 1].begin + 1 && (t.text[0] == 'x' || t.text[0] == 'X');
}

// The DATE or TIMESTAMP of a date literal (DATE '2024-01-02').
bool IsDateLiteralPrefix(const std::vector<Token>& tokens, size_t i) {
  const Token& t = tokens[i];
  return t.kind == Token::kWord && (os::EqualsNoCase(t.text, "DATE") || os::EqualsNoCase(t.text, "TIMESTAMP")) &&
         i + 1 < tokens.size() && tokens[i + 1].kind == Token::kString;
}

// A word of a condition that names no column: a keyword, a function, a national literal's N, a
// converted-to type and its MAX length, a binary literal's digits, a date literal's DATE.
bool NamesNoColumn(const std::vector<Token>& tokens, size_t i) {
  return IsConditionWord(tokens[i]) || IsFunctionName(tokens, i) || IsNationalPrefix(tokens, i) ||
         IsConvertedType(tokens, i) || IsMaxLength(tokens, i) || IsBinaryDigits(tokens, i) ||
         IsDateLiteralPrefix(tokens, i);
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
    // SQL Server 2000 knows no (MAX) length, wherever a type is written.
    constexpr uint64_t kSqlServer2005 = 900000000;
    if (!oracle && version < kSqlServer2005 && IsMaxLength(tokens, i))
      throw DacError(ErrorKind::kOther, "Line 1: Incorrect syntax near 'MAX'.", 170, "42000");
    if ((t.kind != Token::kWord && t.kind != Token::kQuoted) || NamesNoColumn(tokens, i)) continue;
    const std::string name = t.kind == Token::kWord && oracle ? test_server::OracleBareName(t.text) : t.text;
    const int at = ColumnIndex(table, name);
    if (at < 0) throw InvalidColumn(name);
    const std::string& held = table.columns[static_cast<size_t>(at)].name;
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return n == held; })) names.push_back(held);
  }
  return names;
}

namespace {

// An operand of a comparison and the type it has on the server: a column's, or a literal's
// (varchar, nvarchar with N, int, numeric or float).
struct Operand {
  Value value;
  std::string type;
};

// Oracle compares two CHARs (a literal is one) blank-padded.
bool Padded(const Operand& a, const Operand& b) {
  return TestServerState::BlankPaddedType(a.type) && TestServerState::BlankPaddedType(b.type);
}

bool IsNumberType(const std::string& t) {
  return std::any_of(std::begin(kNumberTypes), std::end(kNumberTypes), [&](std::string_view n) { return t == n; });
}

bool IsDateType(const TestServerState& s, const std::string& t) {
  if (s.oracle) return t == "DATE" || t.rfind("TIMESTAMP", 0) == 0;
  return t == "DATETIME" || t == "SMALLDATETIME" || t == "DATE" || t == "DATETIME2";
}

// A text compared with a date is converted to the date's type: on SQL Server by data type
// precedence, as the server reads a text without a style ('yyyy-mm-dd hh:mi:ss', 'yyyymmdd' ...;
// 241 for one that is no date); on Oracle by the session's NLS_DATE_FORMAT (DD-MON-RR here, as
// the tool sets none; ORA-01861 and its kin for a text it cannot read).
std::optional<Value> TextAsDate(const TestServerState& s, const Table& table, const Operand& text,
                                const std::string& date_type) {
  Column date;
  date.type = date_type;
  return s.StoreAs(table, date, Value(std::string(os::Trim(text.value.AsString()))), text.type);
}

// Stands for a call the condition's reader computed, its index in Token::begin.
constexpr std::string_view kComputedCall = "\x01";

// A converting call, as one operand: SQL Server's CONVERT and CAST (a date in the styles the
// server reads alike in every language, a number, a text) and GETDATE(), Oracle's TO_DATE with a
// format. Each is
// read as the server reads a row's value; the tokens of each call become one kComputedCall token.
// Any other call, or one whose value the row reader does not compute, stays for the reader to
// refuse.
struct ComputedCall {
  std::function<Value(const std::vector<Value>&)> value;
  std::string type;
};

std::vector<ComputedCall> TakeCalls(const TestServerState& s, const Table& table, std::vector<Token>& tokens,
                                        const std::function<DacError()>& beyond) {
  std::vector<ComputedCall> calls;
  for (size_t k = 0; k + 1 < tokens.size(); ++k) {
    if (tokens[k].kind != Token::kWord) continue;
    const std::string name = os::AsciiUpper(tokens[k].text);
    // Oracle's DATE '...' and TIMESTAMP '...' literals.
    const bool literal = s.oracle && IsDateLiteralPrefix(tokens, k);
    if (!literal && (tokens[k + 1].text != "(" ||
                     (s.oracle ? name != "TO_DATE" : name != "CONVERT" && name != "CAST" && name != "GETDATE")))
      continue;
    size_t end = k + 1, commas = 0;
    for (int depth = 0; !literal && end < tokens.size(); ++end) {
      const std::string& p = tokens[end].kind == Token::kPunct ? tokens[end].text : std::string();
      depth += p == "(" ? 1 : p == ")" ? -1 : 0;
      if (depth == 0) break;
      if (depth == 1 && p == ",") ++commas;
    }
    // TO_DATE without a format reads by the session's NLS_DATE_FORMAT.
    if (end == tokens.size() || (name == "TO_DATE" && commas != 1)) throw beyond();
    const std::vector<Token> call(tokens.begin() + static_cast<std::ptrdiff_t>(k),
                                  tokens.begin() + static_cast<std::ptrdiff_t>(end) + 1);
    Cursor c(call, s.oracle);
    ComputedCall computed;
    try {
      computed.value = s.RowExpression(c, table, &computed.type);
    } catch (const DacError& e) {
      if (e.native_code() == TestServerState::kNotModelledCode) throw beyond();
      throw;
    }
    if (!c.AtEnd() || computed.type.empty() || (s.oracle && !IsDateType(s, computed.type))) throw beyond();
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k) + 1, tokens.begin() + static_cast<std::ptrdiff_t>(end) + 1);
    tokens[k] = Token{Token::kPunct, std::string(kComputedCall), calls.size()};
    calls.push_back(std::move(computed));
  }
  return calls;
}

// A text compared with a number is converted to the number's type (data type precedence on SQL
// Server, Oracle's implicit conversion); one that is no number stops the statement. SQL Server
// takes only an integer into an integer type. MONEY and a number compared with a date are left
// unknown (nullopt).
std::optional<Value> TextAsNumber(const TestServerState& s, const Operand& text, const std::string& number_type) {
  const std::string written = text.value.AsString();
  const std::string t(os::Trim(written));
  const std::string text_type = os::AsciiLower(text.type);
  if (s.oracle) {
    if (const auto d = os::ParseDouble(t)) return Value(*d);
    throw DacError(ErrorKind::kOther, "ORA-01722: invalid number", 1722, "42000");
  }
  const bool integer = number_type == "INT" || number_type == "INTEGER" || number_type == "SMALLINT" ||
                       number_type == "TINYINT" || number_type == "BIGINT" || number_type == "BIT";
  if (integer) {
    if (const auto i = os::ReadInt64(t)) return Value(*i);
    const std::string target = number_type == "INTEGER" ? "int" : os::AsciiLower(number_type);
    // SQL Server 2005 (version 9) changed the wording; the number stayed.
    constexpr uint64_t kSqlServer2005 = 900000000;
    throw DacError(ErrorKind::kOther,
                   s.version >= kSqlServer2005
                       ? "Conversion failed when converting the " + text_type + " value '" + written + "' to data type " +
                             target + "."
                       : "Syntax error converting the " + text_type + " value '" + written + "' to a column of data type " +
                             target + ".",
                   245, "22018");
  }
  const bool floating = number_type == "FLOAT" || number_type == "REAL";
  if (!floating && number_type != "DECIMAL" && number_type != "NUMERIC") return std::nullopt;
  if (const auto d = os::ParseDouble(t)) return Value(*d);
  throw DacError(ErrorKind::kOther,
                 "Error converting data type " + text_type + " to " +
                     (floating ? os::AsciiLower(number_type) : std::string("numeric")) + ".",
                 8114, "22018");
}

// Whether row meets the condition, comparisons ("A > 0", "A <> B") and IS [NOT] NULL joined by
// AND: false only where one of them is false; a comparison with NULL is unknown and passes, as on
// both servers. A text against a number that is no number throws the server's conversion error,
// as does one against a date on SQL Server. A [NOT] LIKE a pattern, IN a list of literals and
// BETWEEN two are matched; a call of TakeCalls is an operand. A condition of another form (OR,
// NOT, IN, another function ...) is refused as not modelled when a row must be judged by it, never
// taken as met.
bool Meets(const TestServerState& s, const Table& table, const CheckConstraint& check, const std::vector<Value>& row) {
  const std::function<DacError()> beyond = [&]() {
    return TestServerState::NotModelled("a CHECK condition: " + check.text);
  };
  // Parentheses change nothing in comparisons joined by AND (SQL Server keeps "([A]>(0))").
  std::vector<Token> tokens = Tokenize(check.text);
  const std::vector<ComputedCall> calls = TakeCalls(s, table, tokens, beyond);
  for (size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    const bool word = t.kind == Token::kWord;
    const bool is_not = word && os::EqualsNoCase(t.text, "NOT") &&
                        ((k > 0 && os::EqualsNoCase(tokens[k - 1].text, "IS")) ||
                         (k + 1 < tokens.size() && (os::EqualsNoCase(tokens[k + 1].text, "IN") ||
                                                    os::EqualsNoCase(tokens[k + 1].text, "LIKE") ||
                                                    os::EqualsNoCase(tokens[k + 1].text, "BETWEEN"))));
    if (word && !IsConditionWord(t) && k + 1 < tokens.size() && tokens[k + 1].text == "(") throw beyond();
    if (word && IsConditionWord(t) && !is_not && !os::EqualsNoCase(t.text, "AND") && !os::EqualsNoCase(t.text, "IS") &&
        !os::EqualsNoCase(t.text, "NULL") && !os::EqualsNoCase(t.text, "LIKE") && !os::EqualsNoCase(t.text, "IN") &&
        !os::EqualsNoCase(t.text, "BETWEEN") && !os::EqualsNoCase(t.text, "ESCAPE"))  // ESCAPE: read after LIKE only
      throw beyond();
  }
  std::erase_if(tokens, [](const Token& t) { return t.kind == Token::kPunct && (t.text == "(" || t.text == ")"); });
  size_t i = 0;
  auto operand = [&]() -> std::optional<Operand> {
    if (i >= tokens.size()) return std::nullopt;
    const bool negative = tokens[i].kind == Token::kPunct && tokens[i].text == "-";
    if (negative) ++i;
    if (i >= tokens.size()) return std::nullopt;
    const bool national = IsNationalPrefix(tokens, i);
    if (national) ++i;
    const Token& t = tokens[i++];
    if (t.kind == Token::kPunct && t.text == kComputedCall) {
      if (negative || national) return std::nullopt;
      const ComputedCall& call = calls[t.begin];
      const Value v = call.value(row);
      // The date as its type keeps it (DATETIME in 1/300 s).
      return Operand{v.type() == ValueType::kDateTime ? Value(StoredDate(s.oracle, call.type, v.AsDateTime())) : v,
                     call.type};
    }
    if (t.kind == Token::kWord || t.kind == Token::kQuoted) {
      const int at = s.ColumnIndex(table, t.kind == Token::kWord && s.oracle ? test_server::OracleBareName(t.text) : t.text);
      if (at < 0 || negative || IsConditionWord(t)) return std::nullopt;
      return Operand{row[static_cast<size_t>(at)], table.columns[static_cast<size_t>(at)].type};
    }
    const std::optional<Value> v = Literal(t, negative);
    if (!v) return std::nullopt;
    if (t.kind == Token::kString)  // Oracle's text literal is a CHAR
      return Operand{s.TextValue(v->AsString()), std::string(national ? "N" : "") + (s.oracle ? "CHAR" : "VARCHAR")};
    const bool exponent = t.text.find_first_of("eE") != std::string::npos;
    return Operand{*v, exponent ? "FLOAT" : v->type() == ValueType::kInt ? "INT" : "NUMERIC"};
  };
  auto word_at = [&](size_t k, std::string_view w) {
    return k < tokens.size() && tokens[k].kind == Token::kWord && os::EqualsNoCase(tokens[k].text, w);
  };
  // The condition ends, or AND joins the next one.
  auto and_next = [&]() {
    if (i < tokens.size() && !word_at(i, "AND")) throw beyond();
    ++i;
  };
  while (i < tokens.size()) {
    std::optional<Operand> left = operand();
    if (word_at(i, "IS")) {
      const bool negated = word_at(i + 1, "NOT");
      const size_t null_at = i + (negated ? 2 : 1);
      if (!left || !word_at(null_at, "NULL")) throw beyond();
      i = null_at + 1;
      if (left->value.IsNull() == negated) return false;
      and_next();
      continue;
    }
    // NOT before IN, LIKE or BETWEEN turns its answer; NULL stays unknown and passes.
    const bool negated = word_at(i, "NOT") && !word_at(i - 1, "IS");
    if (negated) ++i;
    // Two operands of one kind (texts, dates, or numbers), else beyond this reader.
    auto same_kind = [](const Operand& a, const Operand& b) {
      return a.value.IsNull() || ((a.value.type() == ValueType::kText) == (b.value.type() == ValueType::kText) &&
                                  (a.value.type() == ValueType::kDateTime) == (b.value.type() == ValueType::kDateTime));
    };
    if (word_at(i, "BETWEEN")) {
      ++i;
      std::optional<Operand> low = operand();
      if (!word_at(i, "AND")) throw beyond();
      ++i;
      std::optional<Operand> high = operand();
      if (!left || !low || !high || low->value.IsNull() || high->value.IsNull() || !same_kind(*left, *low) ||
          !same_kind(*left, *high))
        throw beyond();
      const bool inside = left->value.IsNull() || (s.CompareAsServer(low->value, left->value, Padded(*low, *left)) <= 0 &&
                                                   s.CompareAsServer(left->value, high->value, Padded(*left, *high)) <= 0);
      if (!left->value.IsNull() && inside == negated) return false;
      and_next();
      continue;
    }
    if (word_at(i, "IN")) {
      // column IN (literals of its kind): NULL is unknown and passes.
      ++i;
      bool found = false;
      for (bool more = true; more;) {
        std::optional<Operand> item = operand();
        if (!left || !item || item->value.IsNull() || !same_kind(*left, *item)) throw beyond();
        found = found || (!left->value.IsNull() && s.CompareAsServer(left->value, item->value, Padded(*left, *item)) == 0);
        more = i < tokens.size() && tokens[i].text == ",";
        if (more) ++i;
      }
      if (!left->value.IsNull() && found == negated) return false;
      and_next();
      continue;
    }
    if (word_at(i, "LIKE")) {
      // column LIKE 'pattern' [ESCAPE 'c']: case by the server's collation; NULL is unknown and passes.
      ++i;
      std::optional<Operand> pattern = operand();
      if (!left || !pattern || pattern->value.type() != ValueType::kText) throw beyond();
      std::optional<std::string> escape;
      if (word_at(i, "ESCAPE")) {
        ++i;
        const std::optional<Operand> e = operand();
        if (!e || e->value.type() != ValueType::kText) throw beyond();
        escape = e->value.AsString();
      }
      if (!left->value.IsNull() &&
          test_server::ColumnLike(left->value.AsString(), left->type, pattern->value.AsString(), s.oracle, escape) ==
              negated)
        return false;
      and_next();
      continue;
    }
    if (negated) throw beyond();
    std::string op;
    while (i < tokens.size() && tokens[i].kind == Token::kPunct && op.size() < 2 &&
           std::string_view("<>=!").find(tokens[i].text) != std::string_view::npos)
      op += tokens[i++].text;
    std::optional<Operand> right = operand();
    if (!left || !right || op.empty()) throw beyond();
    if (!left->value.IsNull() && !right->value.IsNull()) {
      const bool left_text = left->value.type() == ValueType::kText;
      const bool right_text = right->value.type() == ValueType::kText;
      if (left_text != right_text) {
        Operand& text = left_text ? *left : *right;
        const Operand& other = left_text ? *right : *left;
        const std::optional<Value> converted = IsNumberType(other.type) ? TextAsNumber(s, text, other.type)
                                               : IsDateType(s, other.type) ? TextAsDate(s, table, text, other.type)
                                                                           : std::nullopt;
        if (!converted) throw beyond();  // MONEY, bytes
        text.value = *converted;
      }
      // A number against a date (SQL Server counts days from 1900, Oracle refuses it).
      if ((left->value.type() == ValueType::kDateTime) != (right->value.type() == ValueType::kDateTime)) throw beyond();
      const int c = s.CompareAsServer(left->value, right->value, Padded(*left, *right));
      const bool holds = op == "=" ? c == 0 : op == "<>" || op == "!=" ? c != 0 : op == "<" ? c < 0
                         : op == "<=" ? c <= 0 : op == ">" ? c > 0 : op == ">=" ? c >= 0 : true;
      if (!holds) return false;
    }
    and_next();
  }
  return true;
}

}  // namespace

namespace {

bool IsLargeType(const TestServerState& s, const std::string& type) {
  return s.oracle ? type == "CLOB" || type == "NCLOB" || type == "BLOB"
                  : type == "TEXT" || type == "NTEXT" || type == "IMAGE";
}

// The column a name token stands for (not a function's name), or null.
const Column* ColumnOf(const TestServerState& s, const Table& table, const std::vector<Token>& tokens, size_t i) {
  const Token& t = tokens[i];
  if ((t.kind != Token::kWord && t.kind != Token::kQuoted) || NamesNoColumn(tokens, i)) return nullptr;
  const int at = s.ColumnIndex(table, t.kind == Token::kWord && s.oracle ? test_server::OracleBareName(t.text) : t.text);
  return at < 0 ? nullptr : &table.columns[static_cast<size_t>(at)];
}

bool IsComparison(const Token& t) {
  return t.kind == Token::kPunct && std::string_view("<>=!").find(t.text) != std::string_view::npos;
}

bool IsWord(const Token& t, std::string_view w) { return t.kind == Token::kWord && os::EqualsNoCase(t.text, w); }

}  // namespace

void TestServerState::RefuseLargeTypeExpression(const Table& table, const std::string& expression) const {
  const std::vector<Token> tokens = Tokenize(expression);
  if (!oracle) {
    // An operand's type as SQL Server names it in 402.
    auto type_of = [&](size_t i) -> std::string {
      const Token& t = tokens[i];
      if (const Column* col = ColumnOf(*this, table, tokens, i)) return os::AsciiLower(col->type);
      if (t.kind == Token::kString) {
        const bool national = t.begin < expression.size() && (expression[t.begin] == 'N' || expression[t.begin] == 'n');
        return national ? "nvarchar" : "varchar";
      }
      if (t.kind == Token::kNumber) return t.text.find('.') != std::string::npos ? "numeric" : "int";
      return {};
    };
    static const std::pair<const char*, const char*> kOperators[] = {
        {"+", "add"}, {"-", "subtract"}, {"*", "multiply"}, {"/", "divide"}, {"%", "modulo"}};
    for (size_t i = 1; i + 1 < tokens.size(); ++i) {
      if (tokens[i].kind != Token::kPunct) continue;
      for (const auto& [op, word] : kOperators) {
        if (tokens[i].text != op) continue;
        const std::string left = type_of(i - 1), right = type_of(i + 1);
        const bool large = (!left.empty() && IsLargeType(*this, os::AsciiUpper(left))) ||
                           (!right.empty() && IsLargeType(*this, os::AsciiUpper(right)));
        if (large && !left.empty() && !right.empty())
          throw DacError(ErrorKind::kOther,
                         "The data types " + left + " and " + right + " are incompatible in the " + word + " operator.",
                         402, "42000");
      }
    }
    return;
  }
  // Functions that give a number or a VARCHAR2 of a LOB; any other use of one gives a LOB.
  static const std::string_view kToScalar[] = {"LENGTH", "LENGTHB", "INSTR", "GETLENGTH", "TO_CHAR", "TO_NCHAR"};
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Column* col = ColumnOf(*this, table, tokens, i);
    if (col == nullptr || !IsLargeType(*this, col->type)) continue;
    const bool scalar = i >= 2 && tokens[i - 1].text == "(" &&
                        (std::any_of(std::begin(kToScalar), std::end(kToScalar),
                                     [&](std::string_view f) { return IsWord(tokens[i - 2], f); }) ||
                         // DBMS_LOB.SUBSTR gives a VARCHAR2, SUBSTR a LOB.
                         (IsWord(tokens[i - 2], "SUBSTR") && i >= 4 && tokens[i - 3].text == "." &&
                          IsWord(tokens[i - 4], "DBMS_LOB")));
    if (!scalar)
      throw DacError(ErrorKind::kOther, "ORA-54004: resultant data type of virtual column is not supported", 54004,
                     "42000");
  }
}

void TestServerState::AddCheck(Table& table, const std::string& name, const std::string& text, bool in_create) {
  CheckConstraint check;
  check.text = std::string(os::Trim(text));
  // Oracle's CHECK calls no function that is not deterministic (the list of its restrictions).
  static constexpr std::string_view kNotDeterministic[] = {
      "CURRENT_DATE", "CURRENT_TIMESTAMP", "DBTIMEZONE", "LOCALTIMESTAMP", "SESSIONTIMEZONE",
      "SYSDATE",      "SYSTIMESTAMP",      "UID",        "USER",           "USERENV"};
  if (oracle)
    for (const Token& t : Tokenize(check.text))
      if (t.kind == Token::kWord && std::any_of(std::begin(kNotDeterministic), std::end(kNotDeterministic),
                                                [&](std::string_view f) { return os::EqualsNoCase(t.text, f); }))
        throw DacError(ErrorKind::kOther, "ORA-02436: date or system variable wrongly specified in CHECK constraint",
                       2436, "42000");
  check.columns = NamedColumns(table, check.text);
  {
    // A large type is compared only by LIKE and IS NULL (306, ORA-00932).
    const std::vector<Token> tokens = Tokenize(check.text);
    for (size_t i = 0; i < tokens.size(); ++i) {
      const Column* col = ColumnOf(*this, table, tokens, i);
      // Oracle's LONG and LONG RAW appear in no CHECK, not even under IS NULL.
      if (oracle && col != nullptr && (col->type == "LONG" || col->type == "LONG RAW"))
        throw DacError(ErrorKind::kOther, "ORA-00997: illegal use of LONG datatype", 997, "42000");
      if (col == nullptr || !IsLargeType(*this, col->type)) continue;
      size_t next = i + 1;
      if (next < tokens.size() && IsWord(tokens[next], "NOT")) ++next;
      const bool compared = (i > 0 && IsComparison(tokens[i - 1])) ||
                            (i + 1 < tokens.size() && IsComparison(tokens[i + 1])) ||
                            (next < tokens.size() && (IsWord(tokens[next], "IN") || IsWord(tokens[next], "BETWEEN")));
      if (!compared) continue;
      throw oracle ? DacError(ErrorKind::kOther, "ORA-00932: inconsistent datatypes: expected - got " + col->type, 932,
                              "42000")
                   : DacError(ErrorKind::kOther,
                              "The text, ntext, and image data types cannot be compared or sorted, except when using "
                              "IS NULL or LIKE operator.",
                              306, "42000");
    }
  }
  check.id = next_object_id++;
  // Both servers name a constraint given none: SQL Server CK__<table>__<column>__<id>, Oracle SYS_C<n>.
  check.name = !name.empty() ? name
               : oracle      ? "SYS_C" + std::to_string(check.id)
                             : SqlServerConstraintName(
                                   "CK", table.name, check.columns.empty() ? std::string() : check.columns.front(),
                                   check.id);
  table.checks.push_back(check);
  if (in_create || with_nocheck) return;
  try {
    ValidateCheck(table, table.checks.back());
  } catch (...) {
    table.checks.pop_back();  // a conversion error or a row it refuses stops the constraint
    throw;
  }
}

void TestServerState::ValidateCheck(const Table& table, const CheckConstraint& check) const {
  for (const auto& row : table.rows) {
    if (Meets(*this, table, check, row)) continue;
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

void TestServerState::CheckCheckRows(const Table& table, const std::vector<std::vector<Value>>& rows,
                                     const std::vector<bool>& judged, const std::string& statement) const {
  for (size_t r = 0; r < rows.size(); ++r)
    for (const CheckConstraint& check : table.checks) {
      if (!judged[r] || check.disabled || Meets(*this, table, check, rows[r])) continue;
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

std::string TestServerState::CheckDependents(const Table& table, const std::string& column, bool checks) const {
  auto names = [&](const std::vector<std::string>& cols) {
    return std::any_of(cols.begin(), cols.end(), [&](const std::string& c) { return SameName(c, column); });
  };
  std::string lines;
  for (const CheckConstraint& check : table.checks)
    if (checks && names(check.columns)) lines += "The object '" + check.name + "' is dependent on column '" + column + "'.\n";
  for (const Column& col : table.columns)
    if (!col.computed.empty() && names(col.computed_from))
      lines += "The column '" + col.name + "' is dependent on column '" + column + "'.\n";
  return lines;
}

std::string TestServerState::SqlServerDefinition(const std::string& text) const {
  // The server keeps a condition in a form of its own: names in brackets, numbers in
  // parentheses, a function's name in lower case, no blanks but around words.
  std::string out = "(";
  const std::vector<Token> tokens = Tokenize(text);
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    // CONVERT and CAST keep their capitals and give their type in brackets, as a name (unconfirmed
    // beyond the forms seen: CONVERT([datetime],'...',(120))).
    if (IsNationalPrefix(tokens, i)) out += "N";
    else if (IsFunctionName(tokens, i) && (os::EqualsNoCase(t.text, "CONVERT") || os::EqualsNoCase(t.text, "CAST")))
      out += os::AsciiUpper(t.text);
    else if (IsConvertedType(tokens, i)) out += "[" + os::AsciiLower(t.text) + "]";
    else if (IsFunctionName(tokens, i)) out += os::AsciiLower(t.text);
    else if (t.kind == Token::kWord && os::EqualsNoCase(t.text, "AS")) out += " AS ";
    else if (t.kind == Token::kQuoted || (t.kind == Token::kWord && !IsConditionWord(t))) out += "[" + t.text + "]";
    else if (t.kind == Token::kWord) out += " " + os::AsciiUpper(t.text) + " ";
    else if (t.kind == Token::kNumber && !(i > 1 && tokens[i - 1].text == "(" && IsConvertedType(tokens, i - 2)) &&
             !(i > 0 && i + 1 < tokens.size() && tokens[i - 1].text == "(" && tokens[i + 1].text == ")"))
      out += "(" + t.text + ")";  // not a converted-to type's length, nor one in parentheses already
    else if (t.kind == Token::kNumber) out += t.text;
    else if (t.kind == Token::kString) out += SqlStringLiteral(t.text);
    else out += t.text;
  }
  return out + ")";
}

std::string TestServerState::OracleDefinition(const std::string& text) const {
  // Oracle keeps an expression with its column names quoted in capitals and no blanks but
  // around words.
  std::string out;
  const std::vector<Token> tokens = Tokenize(text);
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    // A package's function keeps its name unquoted; how the dictionary spells it (with its owner
    // or not) is unconfirmed here.
    const bool function = IsFunctionName(tokens, i);
    if (IsNationalPrefix(tokens, i)) out += "N";
    else if (IsDateLiteralPrefix(tokens, i)) out += os::AsciiUpper(t.text) + " ";
    else if (t.kind == Token::kQuoted) out += "\"" + t.text + "\"";
    else if (t.kind == Token::kWord && (function || IsConvertedType(tokens, i))) out += os::AsciiUpper(t.text);
    else if (t.kind == Token::kWord && !IsConditionWord(t)) out += "\"" + test_server::OracleBareName(t.text) + "\"";
    else if (t.kind == Token::kWord) out += " " + os::AsciiUpper(t.text) + " ";
    else if (t.kind == Token::kString) out += SqlStringLiteral(t.text);
    else out += t.text;
  }
  return out;
}

void TestServerState::RefuseVirtualDependents(const Table& table, const std::string& column) const {
  for (const Column& col : table.columns)
    if (!col.computed.empty() &&
        std::any_of(col.computed_from.begin(), col.computed_from.end(), [&](const std::string& c) { return SameName(c, column); }))
      throw DacError(ErrorKind::kOther, "ORA-54031: column to be dropped or modified is used by a virtual column expression",
                     54031, "42000");
}

void TestServerState::RefuseComputedTarget(const Column& col, bool insert) const {
  if (col.computed.empty()) return;
  if (oracle)
    throw insert ? DacError(ErrorKind::kOther, "ORA-54013: INSERT operation disallowed on virtual columns", 54013, "42000")
                 : DacError(ErrorKind::kOther, "ORA-54017: UPDATE operation disallowed on virtual columns", 54017, "42000");
  throw DacError(ErrorKind::kOther,
                 "The column \"" + col.name +
                     "\" cannot be modified because it is either a computed column or is the result of a UNION operator.",
                 271, "42000");
}

void TestServerState::RenameInChecks(Table& table, const std::string& from, const std::string& to) {
  auto rename = [&](std::string& text) {
    const std::vector<Token> tokens = Tokenize(text);
    const std::string bare = oracle ? test_server::OracleBareName(to) : to;
    const std::string written = bare == to ? to : "\"" + to + "\"";
    for (size_t i = tokens.size(); i-- > 0;) {
      const Token& t = tokens[i];
      if ((t.kind != Token::kWord && t.kind != Token::kQuoted) || NamesNoColumn(tokens, i)) continue;
      if (!SameName(t.kind == Token::kWord && oracle ? test_server::OracleBareName(t.text) : t.text, from)) continue;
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
