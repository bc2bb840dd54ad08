// The test server's sequences and the row triggers that take their values.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/dac/testing/test_server_state.h"
#include "platform/os/number_text.h"

namespace lorvik::dac {

namespace {

// A signed whole number of the statement ("-5", "10").
std::optional<int64_t> TakeWhole(Cursor& c) {
  const bool minus = c.Take("-");
  const Token* t = c.Peek();
  if (t == nullptr || t->kind != Token::kNumber) return std::nullopt;
  c.Skip();
  return os::ReadInt64((minus ? "-" : "") + t->text);
}

// A trigger's part beyond what this server runs.
struct NotModelledBy {
  std::string trigger;
  DacError operator()(const std::string& what) const {
    return TestServerState::NotModelled("the trigger " + trigger + ", " + what);
  }
};

// "seq.NEXTVAL": the sequence's name (folded as the server folds it), else empty.
std::string TakeNextval(Cursor& c, bool fold_upper) {
  const Token* t = c.Peek();
  if (t == nullptr || (t->kind != Token::kWord && t->kind != Token::kQuoted)) return {};
  const size_t at = c.pos();
  c.Skip();
  if (c.Take(".") && c.Take("NEXTVAL")) return t->kind == Token::kWord && fold_upper ? test_server::OracleBareName(t->text) : t->text;
  c.set_pos(at);
  return {};
}

}  // namespace

void TestServerState::CreateSequence(const std::string& name, Cursor& c) {
  int64_t start = 1, step = 1;
  bool started = false;
  while (!c.AtEnd()) {
    const size_t at = c.pos();
    if (c.Take(";") && c.AtEnd()) break;  // a fixture line's end
    c.set_pos(at);
    if (c.TakeAll({"START", "WITH"})) {
      const auto n = TakeWhole(c);
      if (!n) throw NotModelled("a sequence's START WITH value");
      start = *n;
      started = true;
    } else if (c.TakeAll({"INCREMENT", "BY"})) {
      const auto n = TakeWhole(c);
      if (!n) throw NotModelled("a sequence's INCREMENT BY value");
      if (*n == 0) throw NotModelled("a sequence's INCREMENT BY 0");
      step = *n;
    } else {
      const size_t from = c.BeginOf(c.pos(), ddl_text.size());
      throw NotModelled("a sequence option: " +
                        (from < ddl_text.size() ? std::string(os::Trim(ddl_text.substr(from))) : std::string()));
    }
  }
  // A descending sequence without START WITH starts at its MAXVALUE, which is not modelled;
  // SQL Server's ascending one at its type's least value (BIGINT's by default).
  if (step < 0 && !started) throw NotModelled("a descending sequence without START WITH");
  if (!oracle && !started) start = std::numeric_limits<int64_t>::min();
  // Oracle's bounds by default: MINVALUE 1 ascending, MAXVALUE -1 descending; START WITH lies
  // within them.
  if (oracle && step > 0 && start < 1)
    throw DacError(ErrorKind::kOther, "ORA-04006: START WITH cannot be less than MINVALUE", 4006, "42000");
  if (oracle && step < 0 && start > -1)
    throw DacError(ErrorKind::kOther, "ORA-04008: START WITH cannot be more than MAXVALUE", 4008, "42000");
  sequence_values[name] = {start, step};
}

int64_t TestServerState::NextValue(const std::string& sequence) {
  for (const std::string& s : sequences) {
    if (!SameName(s, sequence)) continue;
    auto& [next, step] = sequence_values.try_emplace(s, 1, 1).first->second;
    const int64_t value = next;
    next += step;
    return value;
  }
  throw Missing("sequence", sequence);
}

std::string TestServerState::NextvalOf(const std::string& text) {
  const std::vector<Token> tokens = Tokenize(text);
  Cursor c(tokens, true);
  while (c.Take("(")) {
  }
  std::string sequence = TakeNextval(c, true);
  while (c.Take(")")) {
  }
  return c.AtEnd() ? sequence : std::string();
}

void TestServerState::FireInsertTriggers(const Table& table, std::vector<Value>& row) {
  for (const Trigger& trigger : triggers) {
    // A disabled trigger fires on no statement.
    if (!SameName(trigger.table, table.name) || !trigger.enabled) continue;
    const std::vector<Token> tokens = Tokenize(trigger.text);
    Cursor c(tokens, oracle);
    const NotModelledBy refuse{trigger.name};
    // CREATE [OR REPLACE] TRIGGER name timing event [OR event ...] ON table
    while (!c.AtEnd() && !c.Take("TRIGGER")) c.Skip();
    c.Name();
    bool before = false, on_insert = false;
    if (oracle) {
      before = c.Take("BEFORE");
      if (!before && !c.Take("AFTER") && !c.TakeAll({"INSTEAD", "OF"})) throw refuse("its timing");
    } else if (c.Take("ON")) {
      c.Name();
      if (!c.Take("FOR") && !c.Take("AFTER") && !c.TakeAll({"INSTEAD", "OF"})) throw refuse("its timing");
    }
    for (;;) {
      if (c.Take("INSERT")) on_insert = true;
      else if (c.Take("UPDATE")) {
        if (c.Take("OF"))
          do c.Name(); while (c.Take(","));
      } else if (!c.Take("DELETE")) throw refuse("its events");
      if (!c.Take(oracle ? "OR" : ",")) break;
    }
    if (!on_insert) continue;
    // SQL Server runs Transact-SQL after AS; Oracle anything but a row trigger of this shape.
    if (!oracle || !before || !c.Take("ON")) throw refuse("its body");
    c.Name();
    if (!c.TakeAll({"FOR", "EACH", "ROW"})) throw refuse("its body");
    // :NEW.column (NEW.column in the WHEN clause), its position in the row.
    auto new_column = [&](bool colon = true) -> size_t {
      if ((colon && !c.Take(":")) || !c.Take("NEW") || !c.Take(".")) throw refuse("its body");
      const std::string name = c.Name();
      const int at = ColumnIndex(table, name);
      if (at < 0) throw refuse("its column " + name);
      return static_cast<size_t>(at);
    };
    // WHEN (NEW.column IS [NOT] NULL): the body runs only for the rows it lets through.
    bool fires = true;
    if (c.Take("WHEN")) {
      if (!c.Take("(")) throw refuse("its WHEN clause");
      const size_t column = new_column(false);
      if (!c.Take("IS")) throw refuse("its WHEN clause");
      const bool negated = c.Take("NOT");
      if (!c.Take("NULL") || !c.Take(")")) throw refuse("its WHEN clause");
      fires = row[column].IsNull() != negated;
    }
    if (!c.Take("BEGIN")) throw refuse("its body");
    // SELECT seq.NEXTVAL INTO :NEW.c FROM [SYS.]DUAL;  or  :NEW.c := seq.NEXTVAL;
    auto assignment = [&](bool run) {
      std::string sequence;
      size_t column = 0;
      if (c.Take("SELECT")) {
        sequence = TakeNextval(c, oracle);
        if (sequence.empty() || !c.Take("INTO")) throw refuse("its body");
        column = new_column();
        if (!c.Take("FROM") || !os::EqualsNoCase(c.Name(), "DUAL")) throw refuse("its body");
      } else {
        column = new_column();
        if (!c.Take(":") || !c.Take("=")) throw refuse("its body");
        sequence = TakeNextval(c, oracle);
        if (sequence.empty()) throw refuse("its body");
      }
      if (!c.Take(";")) throw refuse("its body");
      bool known = false;
      for (const std::string& s : sequences) known = known || SameName(s, sequence);
      // A trigger naming a sequence that is not there was stored with its errors.
      if (!known)
        throw DacError(ErrorKind::kOther,
                       "ORA-04098: trigger '" + schema + "." + trigger.name + "' is invalid and failed re-validation",
                       4098, "42000");
      if (run) row[column] = StoreAs(table, table.columns[column], Value(NextValue(sequence)), "");
    };
    while (!c.Take("END")) {
      if (c.AtEnd()) throw refuse("its body");
      if (c.Take("IF")) {
        const size_t column = new_column();
        if (!c.TakeAll({"IS", "NULL", "THEN"})) throw refuse("its condition");
        const bool run = fires && row[column].IsNull();
        while (!c.TakeAll({"END", "IF"})) {
          if (c.AtEnd()) throw refuse("its body");
          assignment(run);
        }
        if (!c.Take(";")) throw refuse("its body");
      } else {
        assignment(fires);
      }
    }
  }
}

}  // namespace lorvik::dac
