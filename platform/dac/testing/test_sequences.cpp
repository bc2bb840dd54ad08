// The test server's sequences and the row triggers that take their values.
#include <algorithm>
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

OracleTriggerParts test_server::ReadOracleTrigger(std::string_view text) {
  OracleTriggerParts p;
  const std::vector<Token> t = Tokenize(text, SqlQuoting::kAlternative);
  const auto word = [&](size_t i, std::string_view w) {
    return i < t.size() && (t[i].kind == Token::kWord || t[i].kind == Token::kPunct) && os::EqualsNoCase(t[i].text, w);
  };
  const auto name = [&](size_t i) { return i < t.size() && (t[i].kind == Token::kWord || t[i].kind == Token::kQuoted); };
  size_t i = 0;
  while (i < t.size() && !word(i, "TRIGGER")) ++i;
  if (i == t.size()) return p;
  p.trigger = t[i].begin;
  if (++i < t.size()) p.name = t[i].begin;
  for (++i; word(i, ".") && name(i + 1);) i += 2;
  if (word(i, "INSTEAD") && word(i + 1, "OF")) {
    p.timing = "INSTEAD OF";
    i += 2;
  } else if (word(i, "BEFORE") || word(i, "AFTER") || word(i, "FOR")) {
    p.timing = os::AsciiUpper(t[i++].text);
  }
  for (;;) {
    if (!word(i, "INSERT") && !word(i, "UPDATE") && !word(i, "DELETE")) break;
    p.events.push_back(os::AsciiUpper(t[i++].text));
    // UPDATE OF a, b names columns, whatever they spell.
    if (p.events.back() == "UPDATE" && word(i, "OF"))
      for (i += 2; word(i, ","); i += 2) {
      }
    if (!word(i, "OR")) break;
    ++i;
  }
  // The clauses up to WHEN or the body, which starts with DECLARE, BEGIN, CALL or COMPOUND.
  for (; i < t.size(); ++i) {
    if (word(i, "REFERENCING")) {
      while (word(i + 1, "NEW") || word(i + 1, "OLD") || word(i + 1, "PARENT")) {
        const std::string which = os::AsciiUpper(t[i + 1].text);
        i += word(i + 2, "AS") ? 3 : 2;
        if (!name(i)) break;
        const std::string as = t[i].kind == Token::kWord ? os::AsciiUpper(t[i].text) : t[i].text;
        if (which == "NEW") p.new_name = as;
        if (which == "OLD") p.old_name = as;
      }
    } else if (word(i, "FOR") && word(i + 1, "EACH") && word(i + 2, "ROW")) {
      p.row = true;
    } else if (word(i, "WHEN") || word(i, "DECLARE") || word(i, "BEGIN") || word(i, "CALL") || word(i, "COMPOUND")) {
      break;
    }
  }
  if (i == t.size()) return p;
  p.header_end = t[i].begin;
  if (word(i, "WHEN") && word(i + 1, "(")) {
    int depth = 0;
    size_t k = i + 1;
    for (; k < t.size(); ++k) {
      if (word(k, "(")) ++depth;
      if (word(k, ")") && --depth == 0) break;
    }
    if (k == t.size()) return p;
    p.when = t[i + 1].begin + 1;
    p.when_end = t[k].begin;
    i = k + 1;
  }
  if (i < t.size()) p.body = t[i].begin;
  return p;
}

std::string test_server::OracleTriggerError(std::string_view text) {
  const OracleTriggerParts p = ReadOracleTrigger(text);
  if (p.body == std::string::npos || p.timing == "FOR") return {};
  const std::vector<Token> t = Tokenize(text.substr(p.body), SqlQuoting::kAlternative);
  const auto word = [&](size_t i, std::string_view w) {
    return i < t.size() && t[i].kind != Token::kString && t[i].kind != Token::kQuoted && os::EqualsNoCase(t[i].text, w);
  };
  const auto row_name = [&](size_t i, const std::string& n) {
    return i < t.size() && (t[i].kind == Token::kQuoted ? t[i].text == n : t[i].kind == Token::kWord && os::EqualsNoCase(t[i].text, n));
  };
  // Only a BEFORE row trigger on INSERT or UPDATE may change the new row.
  const bool changes = p.timing == "BEFORE" && std::any_of(p.events.begin(), p.events.end(), [](const std::string& e) {
    return e == "INSERT" || e == "UPDATE";
  });
  bool into = false;  // within the targets of SELECT ... INTO
  for (size_t i = 0; i < t.size(); ++i) {
    if (word(i, "INTO")) into = true;
    if (word(i, "FROM") || word(i, ";")) into = false;
    if (!word(i, ":") || !word(i + 2, ".")) continue;
    const bool is_new = row_name(i + 1, p.new_name);
    if (!is_new && !row_name(i + 1, p.old_name)) continue;
    if (!p.row) return "ORA-04082: NEW or OLD references not allowed in table level triggers";
    const bool assigned = into || (word(i + 4, ":") && word(i + 5, "="));
    if (is_new && assigned && !changes) return "ORA-04084: cannot change NEW values for this trigger type";
  }
  return {};
}

std::string TestServerState::OracleTriggerMissingSequence(std::string_view text) const {
  const OracleTriggerParts p = ReadOracleTrigger(text);
  if (p.body == std::string::npos) return {};
  const std::vector<Token> t = Tokenize(text.substr(p.body), SqlQuoting::kAlternative);
  for (size_t i = 0; i + 2 < t.size(); ++i) {
    if (t[i].kind != Token::kWord && t[i].kind != Token::kQuoted) continue;
    // :NEW.NEXTVAL is the row's column of that name.
    if (i > 0 && t[i - 1].kind == Token::kPunct && t[i - 1].text == ":") continue;
    if (t[i + 1].kind != Token::kPunct || t[i + 1].text != ".") continue;
    if (t[i + 2].kind != Token::kWord ||
        !(os::EqualsNoCase(t[i + 2].text, "NEXTVAL") || os::EqualsNoCase(t[i + 2].text, "CURRVAL")))
      continue;
    const std::string name = t[i].kind == Token::kWord ? test_server::OracleBareName(t[i].text) : t[i].text;
    if (std::none_of(sequences.begin(), sequences.end(), [&](const std::string& s) { return SameName(s, name); }))
      return "ORA-02289: sequence does not exist";
  }
  return {};
}

void TestServerState::FireInsertTriggers(const Table& table, std::vector<Value>& row) {
  for (Trigger& trigger : triggers) {
    // A disabled trigger fires on no statement.
    if (!SameName(trigger.table, table.name) || !trigger.enabled) continue;
    const std::vector<Token> tokens = Tokenize(trigger.text, oracle ? SqlQuoting::kAlternative : SqlQuoting::kStandard);
    Cursor c(tokens, oracle);
    const NotModelledBy refuse{trigger.name};
    // CREATE [OR REPLACE] TRIGGER name timing event [OR event ...] ON table
    while (!c.AtEnd() && !c.Take("TRIGGER")) c.Skip();
    c.Name();
    bool before = false, on_insert = false, compound = false;
    if (oracle) {
      // FOR: a compound trigger, of which only a lone BEFORE EACH ROW section is run.
      before = c.Take("BEFORE") || (compound = c.Take("FOR"));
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
    const auto invalid = [&] {
      return DacError(ErrorKind::kOther,
                      "ORA-04098: trigger '" + schema + "." + trigger.name + "' is invalid and failed re-validation", 4098,
                      "42000");
    };
    // A trigger stored with its errors is compiled again when it fires: it runs once the sequence
    // it missed is there, and else fails every statement it fires on.
    if (!trigger.error.empty()) {
      if (trigger.error.starts_with("ORA-02289") && OracleTriggerMissingSequence(trigger.text).empty())
        trigger.error.clear();
      else
        throw invalid();
    }
    // SQL Server runs Transact-SQL after AS; Oracle anything but a row trigger of this shape.
    if (!oracle || !before || !c.Take("ON")) throw refuse("its body");
    c.Name();
    // REFERENCING NEW AS n names the new row n.
    const std::string new_row = ReadOracleTrigger(trigger.text).new_name;
    // A compound trigger's clauses end at WHEN or COMPOUND, a row trigger's at FOR EACH ROW.
    const auto clauses_end = [&] {
      const size_t at = c.pos();
      const bool end = compound ? c.Take("WHEN") || c.Take("COMPOUND") : c.TakeAll({"FOR", "EACH", "ROW"});
      if (compound || !end) c.set_pos(at);
      return end;
    };
    if (c.Take("REFERENCING"))
      while (!c.AtEnd() && !clauses_end()) c.Skip();
    else if (!clauses_end())
      throw refuse("its body");
    // :NEW.column (NEW.column in the WHEN clause), its position in the row.
    auto new_column = [&](bool colon = true) -> size_t {
      if ((colon && !c.Take(":")) || !c.Take(new_row) || !c.Take(".")) throw refuse("its body");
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
    if (compound && !c.TakeAll({"COMPOUND", "TRIGGER", "BEFORE", "EACH", "ROW", "IS"})) throw refuse("its sections");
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
      if (!known) throw invalid();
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
    // END BEFORE EACH ROW; END [name]: any other section is beyond this server.
    if (compound) {
      bool whole = c.TakeAll({"BEFORE", "EACH", "ROW", ";", "END"});
      if (whole && c.Peek() != nullptr && c.Peek()->kind != Token::kPunct) c.Name();
      c.Take(";");
      if (!whole || !c.AtEnd()) throw refuse("its sections");
    }
  }
}

}  // namespace lorvik::dac
