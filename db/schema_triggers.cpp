// Trigger and identity questions on Oracle and SQL Server tables.
#include "db/schema_triggers.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "core/exception_log.h"
#include "db/db_dialect.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"
#include "platform/dac/sql_text.h"

namespace lorvik {

namespace {

const char kCrLf[] = "\r\n";

// A name as Oracle's dictionary holds it.
[[nodiscard]] std::string OraHeldName(const std::string& name) { return DialectOf(TDBSystem::kOracle).held_name(name); }

}  // namespace

bool GetOraTableTriggers(dac::Connection& Conn, const std::string& Table, std::vector<TTrigg>& List) {
  bool found = false;
  try {
    dac::Query q(&Conn);
    // Columns by name: the views' layouts differ between versions and from ALL_ to USER_.
    q.SetSQL("SELECT TRIGGER_NAME, STATUS FROM USER_TRIGGERS WHERE TABLE_NAME = " +
             dac::SqlStringLiteral(OraHeldName(Table)));
    q.Open();
    for (; !q.Eof(); q.Next()) {
      TTrigg t;
      t.name = q.FieldByName("TRIGGER_NAME").AsString();
      t.enabled = q.FieldByName("STATUS").AsString() != "DISABLED";
      dac::Query s(&Conn);
      s.SetSQL("SELECT LINE, TEXT FROM USER_SOURCE WHERE NAME = " + dac::SqlStringLiteral(t.name) +
               " AND TYPE = 'TRIGGER' ORDER BY LINE");
      s.Open();
      for (; !s.Eof(); s.Next()) {
        t.Text += s.FieldByName("TEXT").AsString();
        t.Text += kCrLf;
        found = true;
      }
      List.push_back(std::move(t));
    }
  } catch (const std::exception&) {
    NotifyHandledException();
    // An unreadable dictionary ends the list; what was read stays.
  }
  return found;
}

bool GetMSSQLTableTriggers(dac::Connection& Conn, const std::string& Table, std::vector<TTrigg>& List) {
  bool found = false;
  try {
    dac::Query q(&Conn);
    // The triggers of the table the bare name reaches: another schema's table of the name has its own.
    const std::string parent = MSSQLObjectIdOf(Table);
    q.SetSQL("SELECT name, is_disabled FROM sys.triggers WHERE parent_id = " + parent);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      TTrigg t;
      t.name = q.FieldByName("name").AsString();
      t.enabled = !q.FieldByName("is_disabled").AsBoolean();
      dac::Query s(&Conn);
      s.SetSQL(
          "SELECT o.[name],c.[text] FROM sys.objects AS o INNER JOIN sys.syscomments AS c ON o.object_id = c.id "
          "WHERE o.[type] = 'TR' AND o.[name] = " +
          MSSQLNameLiteral(t.name) + " AND o.[parent_object_id] = " + parent);
      s.Open();
      if (!s.Eof() && s.FieldCount() > 1) {
        t.Text = s.Fields(1).AsString();
        found = found || !t.Text.empty();
      }
      List.push_back(std::move(t));
    }
  } catch (const std::exception&) {
    NotifyHandledException();
    // As above: the listing ends.
  }
  return found;
}

namespace {

// The words of PL/SQL text: names as Oracle holds them (a bare one upper-cased, a quoted one
// exact), literals (their text after a leading quote; '' in Oracle is NULL), ":=" and single
// signs; blanks, line breaks and comments are skipped.
struct PlSqlToken {
  std::string text;
  bool name = false;
  bool quoted = false;  // a quoted name, never a keyword
  size_t begin = 0, end = 0;  // where it stands in the text
};

// Where an alternative-quoting literal (q'[...]', nq'{...}') starts at i: the index of its opening
// sign, or npos.
[[nodiscard]] size_t QuoteLiteralOpening(std::string_view text, size_t i) {
  if (i < text.size() && (text[i] == 'n' || text[i] == 'N')) ++i;
  if (i + 2 < text.size() && (text[i] == 'q' || text[i] == 'Q') && text[i + 1] == '\'') return i + 2;
  return std::string_view::npos;
}

[[nodiscard]] std::vector<PlSqlToken> PlSqlTokens(std::string_view text) {
  const auto bare = [](unsigned char c) { return os::IsAsciiAlnum(static_cast<char>(c)) || c == '_' || c == '$' || c == '#' || c >= 0x80; };
  std::vector<PlSqlToken> out;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const size_t at = i;
    const size_t count = out.size();
    if (text.substr(i, 2) == "--") {
      i = std::min(text.find('\n', i), text.size());
    } else if (text.substr(i, 2) == "/*") {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 2;
    } else if (c == '\'') {
      // '' inside a literal is one quote.
      std::string literal = "'";
      for (++i; i < text.size(); ++i) {
        if (text[i] == '\'' && (i + 1 >= text.size() || text[i + 1] != '\'')) break;
        if (text[i] == '\'') ++i;
        literal += text[i];
      }
      i = std::min(i + 1, text.size());
      out.push_back({std::move(literal), false});
    } else if (const size_t open = QuoteLiteralOpening(text, i); open != std::string_view::npos) {
      // The literal ends only at its closing sign followed by a quote: quotes inside are text.
      const char o = text[open];
      const char closing = o == '[' ? ']' : o == '{' ? '}' : o == '(' ? ')' : o == '<' ? '>' : o;
      const size_t end = std::min(text.find(std::string{closing, '\''}, open + 1), text.size());
      out.push_back({"'" + std::string(text.substr(open + 1, end - open - 1)), false});
      i = end == text.size() ? end : end + 2;
    } else if (c == '"') {
      const size_t end = text.find('"', i + 1);
      if (end == std::string_view::npos) break;
      out.push_back({std::string(text.substr(i + 1, end - i - 1)), true, true});
      i = end + 1;
    } else if (bare(static_cast<unsigned char>(c))) {
      const size_t start = i;
      while (i < text.size() && bare(static_cast<unsigned char>(text[i]))) ++i;
      out.push_back({os::SimpleUpperCase(text.substr(start, i - start)), true});
    } else if (text.substr(i, 2) == ":=") {
      out.push_back({":=", false});
      i += 2;
    } else {
      if (!os::IsAsciiSpace(c)) out.push_back({std::string(1, c), false});
      ++i;
    }
    if (out.size() > count) {
      out.back().begin = at;
      out.back().end = i;
    }
  }
  return out;
}

// Reads whether a trigger gives one column a sequence's next value when the row arrives without
// a value for it (the column null). The code is read for such a row: an assignment counts when it
// may be reached (an IF whose condition cannot be decided may be) and its value may be the
// sequence's next value there. So NVL, COALESCE, NVL2, DECODE and CASE need no rule each, and a
// form that takes the sequence only for a given value, or for another column, does not count.
// Where the text has its header (TRIGGER name ... ON table ... BEGIN), a trigger that does not
// fire on INSERT, or whose WHEN clause keeps such a row out, feeds nothing.
class SequenceFeedReader {
 public:
  SequenceFeedReader(std::string_view text, std::string column) : t_(PlSqlTokens(text)), column_(std::move(column)) {
    FindRowName();
    FindBody();
    end_ = std::min(end_, t_.size());
  }

  // The sequence, as Oracle holds its name, or "".
  [[nodiscard]] std::string Sequence() {
    if (!FiresForRowWithoutValue()) return {};
    std::string out;
    (void)Walk([&](size_t b, size_t e) { return !(out = SequenceIn(b, e)).empty(); });
    return out;
  }

  // Whether the code gives the column the table's maximum, NVL(MAX(<column>), 0) ..., by
  // SELECT ... INTO, for a row arriving without a value.
  [[nodiscard]] bool Maximum() {
    return FiresForRowWithoutValue() && Walk([&](size_t b, size_t e) {
             return e - b >= 9 && Is(b, "NVL", true) && Is(b + 1, "(", false) && Is(b + 2, "MAX", true) &&
                    Is(b + 3, "(", false) && Is(b + 4, column_, true) && Is(b + 5, ")", false) &&
                    Is(b + 6, ",", false) && Is(b + 7, "0", true) && Is(b + 8, ")", false);
           });
  }

  // Whether the body does nothing but give the column a value: each statement an assignment to
  // it (":=", or SELECT ... INTO it alone FROM DUAL), NULL, or an IF whose branches hold only
  // such, with no call but NVL, COALESCE, NVL2, DECODE and a sequence's next value. A declaration,
  // an exception handler, a compound trigger's sections, or a value given on an UPDATE the
  // trigger also fires on (or a sequence taken on a DELETE) is other work.
  [[nodiscard]] bool OnlyFeeds() {
    size_t i = body_;
    if (compound_ != kNone || !Keyword(i, "BEGIN")) return false;
    i = OnlyAssignments(i + 1);
    if (i == kNone || !Keyword(i, "END") || Keyword(i + 1, "IF")) return false;
    if (body_ == 0) return true;
    // The other events, each read for its own row: an UPDATE's column holds a value, a DELETE's
    // new row none.
    for (const Event other : {Event::kUpdate, Event::kDelete}) {
      event_ = other;
      const bool fires = FiresForRowWithoutValue();
      const bool works = fires && Walk([&](size_t b, size_t e) {
        return Any(Value(b, e), other == Event::kUpdate ? std::initializer_list<Val::Kind>{Val::kNull, Val::kLiteral, Val::kSequence, Val::kOther}
                                                        : std::initializer_list<Val::Kind>{Val::kSequence, Val::kOther});
      });
      event_ = Event::kInsert;
      if (works) return false;
    }
    return true;
  }

 private:
  // What an expression may give: null, a literal, a sequence's next value, the column's own
  // value (on an UPDATE, never null), or something else.
  struct Val {
    enum Kind { kNull, kLiteral, kSequence, kOwn, kOther } kind = kOther;
    std::string text;
  };
  // The statement the row is read for.
  enum class Event { kInsert, kUpdate, kDelete };
  using Vals = std::vector<Val>;
  // kNull is SQL's unknown truth (a comparison with null): like false, no branch is taken on it.
  // kMaybe: the reader cannot decide.
  enum class Truth { kTrue, kFalse, kNull, kMaybe };
  // An IF or CASE the walk is inside, with the truth of the IF's branches so far.
  struct Block {
    bool is_if = false;
    std::vector<Truth> conditions;
    Truth reached = Truth::kTrue;
  };

  [[nodiscard]] bool Is(size_t i, std::string_view word, bool name) const {
    return i < t_.size() && t_[i].name == name && t_[i].text == word;
  }
  [[nodiscard]] bool Keyword(size_t i, std::string_view word) const { return Is(i, word, true) && !t_[i].quoted; }
  [[nodiscard]] bool IsLiteral(size_t i) const { return !t_[i].name && t_[i].text.starts_with('\''); }

  // The new row's name: NEW unless the REFERENCING clause renames it.
  void FindRowName() {
    size_t j = 0;
    while (j < t_.size() && !Is(j, "REFERENCING", true)) ++j;
    for (++j; Is(j, "NEW", true) || Is(j, "OLD", true) || Is(j, "PARENT", true);) {
      const bool is_new = t_[j].text == "NEW";
      j += Is(j + 1, "AS", true) ? 2 : 1;
      if (j >= t_.size() || !t_[j].name) break;
      if (is_new) row_ = t_[j].text;
      ++j;
    }
  }

  static constexpr size_t kNone = static_cast<size_t>(-1);

  // The body: from the first DECLARE or BEGIN after a header (TRIGGER name ...), else the text.
  // A compound trigger's body is its BEFORE EACH ROW section, the one that may change the new
  // row; one without that section has none.
  void FindBody() {
    while (body_ < t_.size() && !Keyword(body_, "BEGIN") && !Keyword(body_, "DECLARE")) ++body_;
    while (header_ < body_ && !Keyword(header_, "TRIGGER")) ++header_;
    if (header_ == body_) {
      header_ = body_ = 0;
      return;
    }
    size_t k = header_ + 1;
    while (k + 1 < body_ && !(Keyword(k, "COMPOUND") && Keyword(k + 1, "TRIGGER"))) ++k;
    if (k + 1 >= body_) return;
    compound_ = k;
    const auto section = [&](size_t i) { return Keyword(i, "BEFORE") && Keyword(i + 1, "EACH") && Keyword(i + 2, "ROW"); };
    for (body_ = k + 2; body_ < t_.size() && !(section(body_) && Keyword(body_ + 3, "IS")); ++body_) {
    }
    body_ = std::min(body_ + 4, t_.size());
    for (end_ = body_; end_ < t_.size() && !(Keyword(end_, "END") && section(end_ + 1)); ++end_) {
    }
  }

  // Statements from i up to the END, ELSE or ELSIF that closes their block; kNone at one that
  // does more than give the column a value.
  [[nodiscard]] size_t OnlyAssignments(size_t i) const {
    while (i < t_.size()) {
      if (Keyword(i, "END") || Keyword(i, "ELSE") || Keyword(i, "ELSIF")) return i;
      if (Keyword(i, "IF")) {
        do {
          const size_t then = Next(i + 1, t_.size(), {"THEN"});
          if (then == t_.size() || !Plain(i + 1, then) || (i = OnlyAssignments(then + 1)) == kNone) return kNone;
        } while (Keyword(i, "ELSIF"));
        if (Keyword(i, "ELSE") && (i = OnlyAssignments(i + 1)) == kNone) return kNone;
        if (!Keyword(i, "END") || !Keyword(i + 1, "IF") || !Is(i + 2, ";", false)) return kNone;
        i += 3;
        continue;
      }
      const size_t end = Next(i, t_.size(), {";"});
      if (end == t_.size() || !AssignsTheColumn(i, end)) return kNone;
      i = end + 1;
    }
    return kNone;
  }

  // Whether the statement [b, e) is NULL or gives the column, and nothing else, a value.
  [[nodiscard]] bool AssignsTheColumn(size_t b, size_t e) const {
    const auto column = [&](size_t i) { return NewColumn(i) != nullptr && *NewColumn(i) == column_; };
    if (e == b + 1 && Keyword(b, "NULL")) return true;
    if (column(b)) return Is(b + 4, ":=", false) && Plain(b + 5, e);
    if (!Keyword(b, "SELECT")) return false;
    const size_t into = Next(b + 1, e, {"INTO"});
    const size_t from = Next(into, e, {"FROM"});
    if (from != into + 5 || !column(into + 1) || !Plain(b + 1, into)) return false;
    const size_t dual = Keyword(from + 1, "SYS") && Is(from + 2, ".", false) ? from + 3 : from + 1;
    return dual + 1 == e && Keyword(dual, "DUAL");
  }

  // Whether the expression [b, e) calls nothing but NVL, COALESCE, NVL2, DECODE and a sequence's
  // next value: any other name (a function, with or without arguments, maybe of a package) may do
  // other work. Literals, numbers, signs, :<row>.<column> and CASE's words are plain.
  [[nodiscard]] bool Plain(size_t b, size_t e) const {
    static constexpr std::string_view kWords[] = {"NULL", "CASE", "WHEN", "THEN", "ELSE", "END", "IS", "NOT", "AND",
                                                  "OR", "INSERTING", "UPDATING", "DELETING"};
    static constexpr std::string_view kCalls[] = {"NVL", "COALESCE", "NVL2", "DECODE"};
    for (size_t i = b; i < e; ++i) {
      const PlSqlToken& w = t_[i];
      if (Is(i, ":", false) && i + 3 < e && t_[i + 1].name && Is(i + 2, ".", false) && t_[i + 3].name) {
        i += 3;  // a row's column
      } else if (!w.name) {
        if (w.text == ";") return false;
      } else if (os::IsAsciiDigit(w.text.front()) && !w.quoted) {
        if (Is(i + 1, ".", false) && i + 2 < e && t_[i + 2].name && os::IsAsciiDigit(t_[i + 2].text.front())) i += 2;
      } else if (!w.quoted && std::find(std::begin(kWords), std::end(kWords), w.text) != std::end(kWords)) {
      } else if (!w.quoted && std::find(std::begin(kCalls), std::end(kCalls), w.text) != std::end(kCalls) &&
                 Is(i + 1, "(", false)) {
      } else {
        // [owner.]sequence.NEXTVAL
        size_t k = i;
        while (k + 2 < e && Is(k + 1, ".", false) && t_[k + 2].name && !Is(k + 2, "NEXTVAL", true)) k += 2;
        if (!(k + 2 < e && Is(k + 1, ".", false) && Keyword(k + 2, "NEXTVAL"))) return false;
        i = k + 2;
      }
    }
    return true;
  }

  // Whether the trigger fires on the event read for (for an INSERT, for a row arriving without
  // the column's value) and may give the column a value. Without a header the text is a body
  // alone, which does.
  [[nodiscard]] bool FiresForRowWithoutValue() {
    if (body_ == 0) return true;
    // TRIGGER [schema.]name timing event [OR event ...] ON table ...
    size_t k = header_ + 2;
    while (Is(k, ".", false) && k + 1 < body_ && t_[k + 1].name) k += 2;
    // Only a BEFORE row trigger, or a compound one's BEFORE EACH ROW section, may change the new
    // row: the server keeps any other that does with its errors (AFTER, INSTEAD OF, a statement
    // trigger), and it runs on no row.
    if (!Keyword(k++, compound_ == kNone ? "BEFORE" : "FOR")) return false;
    bool fires = false;
    for (;; ++k) {
      if (Keyword(k, "INSERT")) {
        fires = fires || event_ == Event::kInsert;
        ++k;
      } else if (Keyword(k, "DELETE")) {
        fires = fires || event_ == Event::kDelete;
        ++k;
      } else if (Keyword(k, "UPDATE")) {
        fires = fires || event_ == Event::kUpdate;
        ++k;
        // UPDATE OF a, b: names of columns, whatever they spell.
        if (Keyword(k, "OF"))
          for (k += 2; Is(k, ",", false); k += 2) {
          }
      } else {
        return false;  // a schema or database event
      }
      if (!Keyword(k, "OR")) break;
    }
    if (!fires || !Keyword(k, "ON")) return false;
    const size_t head_end = compound_ == kNone ? body_ : compound_;
    const size_t when = Next(k, head_end, {"WHEN"});
    bool row = compound_ != kNone && body_ < t_.size();
    for (size_t r = k; r + 2 < when; ++r) row = row || (Keyword(r, "FOR") && Keyword(r + 1, "EACH") && Keyword(r + 2, "ROW"));
    if (!row) return false;
    // WHEN (condition), the last clause before the body; it names the row without a colon.
    if (when == head_end) return true;
    in_when_ = true;
    const Truth passes = Condition(when + 1, head_end);
    in_when_ = false;
    return passes == Truth::kTrue || passes == Truth::kMaybe;
  }

  // The column of :<row>.<column> at i (<row>.<column> in the WHEN clause), or nullptr.
  [[nodiscard]] const std::string* NewColumn(size_t i) const {
    const size_t row = in_when_ ? i : i + 1;
    const bool at = (in_when_ || Is(i, ":", false)) && Is(row, row_, true) && Is(row + 1, ".", false);
    return at && row + 2 < t_.size() && t_[row + 2].name ? &t_[row + 2].text : nullptr;
  }

  // The first of words in [i, e) outside parentheses and nested CASE ... END; e when none.
  [[nodiscard]] size_t Next(size_t i, size_t e, std::initializer_list<std::string_view> words) const {
    int depth = 0;
    for (; i < e; ++i) {
      if (Is(i, "(", false) || Is(i, "CASE", true)) {
        ++depth;
      } else if (depth > 0) {
        if (Is(i, ")", false) || Is(i, "END", true)) --depth;
      } else if (!IsLiteral(i) && !t_[i].quoted && std::find(words.begin(), words.end(), t_[i].text) != words.end()) {
        return i;
      }
    }
    return e;
  }

  // The items of a list from i, split at its commas, up to the ")", ";", INTO or FROM that ends
  // it (the index of which goes to `past`); each item as [begin, end).
  [[nodiscard]] std::vector<std::pair<size_t, size_t>> Items(size_t i, size_t& past) const {
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t end = 0;; i = end + 1) {
      end = Next(i, t_.size(), {",", ")", ";", "INTO", "FROM"});
      out.emplace_back(i, end);
      if (!Is(end, ",", false)) {
        past = end;
        return out;
      }
    }
  }

  // The function arguments of NAME ( ... ) spanning [b, e), or none when [b, e) is no call.
  [[nodiscard]] std::vector<std::pair<size_t, size_t>> Arguments(size_t b, size_t e) const {
    size_t past = 0;
    if (e - b < 3 || !Is(b + 1, "(", false)) return {};
    auto args = Items(b + 2, past);
    if (past + 1 != e || !Is(past, ")", false)) return {};
    return args;
  }

  static void Append(Vals& to, const Vals& from) { to.insert(to.end(), from.begin(), from.end()); }
  // True when some value of v is of one of the kinds.
  [[nodiscard]] static bool Any(const Vals& v, std::initializer_list<Val::Kind> kinds) {
    const auto of = [&](const Val& x) { return std::find(kinds.begin(), kinds.end(), x.kind) != kinds.end(); };
    return std::any_of(v.begin(), v.end(), of);
  }

  [[nodiscard]] Vals Value(size_t b, size_t e) {
    if (b >= e) return {Val{}};
    if (Is(b, "(", false) && Next(b + 1, e, {")"}) == e - 1) return Value(b + 1, e - 1);
    if (e - b == 1) {
      const std::string& w = t_[b].text;
      if (Is(b, "NULL", true) || (IsLiteral(b) && w.size() == 1)) return {Val{Val::kNull, {}}};
      if (IsLiteral(b) || (t_[b].name && os::IsAsciiDigit(w.front()))) return {Val{Val::kLiteral, w}};
    }
    // <sequence>.NEXTVAL, the name maybe with its owner.
    if (e - b >= 3 && t_[b].name && Is(e - 1, "NEXTVAL", true)) {
      size_t i = b + 1;
      while (i + 1 < e && Is(i, ".", false) && t_[i + 1].name) i += 2;
      if (i == e) return {Val{Val::kSequence, t_[e - 3].text}};
    }
    if (e - b == (in_when_ ? 3 : 4) && NewColumn(b) != nullptr && *NewColumn(b) == column_)
      return {Val{event_ == Event::kUpdate ? Val::kOwn : Val::kNull, {}}};
    if (Is(b, "CASE", true) && Is(e - 1, "END", true)) return Case(b + 1, e - 1);
    const auto args = Arguments(b, e);
    if (args.empty()) return {Val{}};
    if (Is(b, "NVL", true) || Is(b, "COALESCE", true)) return Coalesce(args, 0);
    if (Is(b, "NVL2", true) && args.size() == 3) {
      Vals out;
      for (const Val& v : Value(args[0].first, args[0].second)) {
        if (v.kind != Val::kNull) Append(out, Value(args[1].first, args[1].second));
        if (v.kind == Val::kNull || v.kind == Val::kOther) Append(out, Value(args[2].first, args[2].second));
      }
      return out;
    }
    if (Is(b, "DECODE", true) && args.size() >= 3) {
      // DECODE takes a null search as matching a null subject.
      const Vals subject = Value(args[0].first, args[0].second);
      std::vector<std::pair<Truth, std::pair<size_t, size_t>>> branches;
      size_t k = 1;
      for (; k + 1 < args.size(); k += 2)
        branches.push_back({Equal(subject, Value(args[k].first, args[k].second), true), args[k + 1]});
      return Choose(branches, k < args.size() ? args[k] : std::pair<size_t, size_t>{0, 0});
    }
    return {Val{}};
  }

  // NVL and COALESCE: the first argument from k that is not null.
  [[nodiscard]] Vals Coalesce(const std::vector<std::pair<size_t, size_t>>& args, size_t k) {
    Vals out;
    for (const Val& v : Value(args[k].first, args[k].second)) {
      if (v.kind != Val::kNull || k + 1 == args.size()) out.push_back(v);
      if ((v.kind == Val::kNull || v.kind == Val::kOther) && k + 1 < args.size()) Append(out, Coalesce(args, k + 1));
    }
    return out;
  }

  // The value of the first branch whose truth holds, and of every one before it that may; the
  // otherwise-branch (null when [0, 0)) when none surely holds.
  [[nodiscard]] Vals Choose(const std::vector<std::pair<Truth, std::pair<size_t, size_t>>>& branches,
                            std::pair<size_t, size_t> otherwise) {
    Vals out;
    for (const auto& [truth, value] : branches) {
      if (truth == Truth::kTrue || truth == Truth::kMaybe) Append(out, Value(value.first, value.second));
      if (truth == Truth::kTrue) return out;
    }
    Append(out, otherwise.second == 0 ? Vals{Val{Val::kNull, {}}} : Value(otherwise.first, otherwise.second));
    return out;
  }

  // CASE [subject] WHEN ... THEN ... [ELSE ...] between CASE and END.
  [[nodiscard]] Vals Case(size_t b, size_t e) {
    size_t w = Next(b, e, {"WHEN"});
    const bool simple = w != b;
    const Vals subject = simple ? Value(b, w) : Vals{};
    std::vector<std::pair<Truth, std::pair<size_t, size_t>>> branches;
    while (w < e && Is(w, "WHEN", true)) {
      const size_t then = Next(w + 1, e, {"THEN"});
      const size_t end = Next(then + 1, e, {"WHEN", "ELSE"});
      const Truth holds = simple ? Equal(subject, Value(w + 1, then), false) : Condition(w + 1, then);
      branches.push_back({holds, {then + 1, end}});
      w = end;
    }
    return Choose(branches, w < e ? std::pair<size_t, size_t>{w + 1, e} : std::pair<size_t, size_t>{0, 0});
  }

  // Whether a and b are equal; null_matches as DECODE compares (a simple CASE compares with "=",
  // so a null subject takes none of its WHEN branches).
  [[nodiscard]] Truth Equal(const Vals& a, const Vals& b, bool null_matches) {
    std::optional<Truth> all;
    for (const Val& x : a) {
      for (const Val& y : b) {
        Truth one = Truth::kMaybe;
        if (x.kind == Val::kNull || y.kind == Val::kNull) {
          if (!null_matches) one = Truth::kNull;
          else if (x.kind == y.kind) one = Truth::kTrue;
          else if (x.kind != Val::kOther && y.kind != Val::kOther) one = Truth::kFalse;
        } else if (x.kind == Val::kLiteral && y.kind == Val::kLiteral) {
          one = x.text == y.text ? Truth::kTrue : Truth::kFalse;
        }
        all = !all || *all == one ? one : Truth::kMaybe;
      }
    }
    return all.value_or(Truth::kMaybe);
  }

  [[nodiscard]] static Truth Not(Truth a) {
    return a == Truth::kTrue ? Truth::kFalse : a == Truth::kFalse ? Truth::kTrue : a;
  }
  // Three-valued AND (OR through Not); kMaybe where the parts leave the answer open.
  [[nodiscard]] static Truth And(Truth a, Truth b) {
    if (a == Truth::kFalse || b == Truth::kFalse) return Truth::kFalse;
    if (a == Truth::kMaybe || b == Truth::kMaybe) return Truth::kMaybe;
    return a == Truth::kNull || b == Truth::kNull ? Truth::kNull : Truth::kTrue;
  }

  [[nodiscard]] Truth Condition(size_t b, size_t e) {
    if (b >= e) return Truth::kMaybe;
    if (const size_t k = Next(b, e, {"OR"}); k < e) return Not(And(Not(Condition(b, k)), Not(Condition(k + 1, e))));
    if (const size_t k = Next(b, e, {"AND"}); k < e) return And(Condition(b, k), Condition(k + 1, e));
    if (Is(b, "NOT", true)) return Not(Condition(b + 1, e));
    // The predicates naming the statement that fired the trigger.
    if (e == b + 1 && (Keyword(b, "INSERTING") || Keyword(b, "UPDATING") || Keyword(b, "DELETING")))
      return t_[b].text == (event_ == Event::kInsert ? "INSERTING" : event_ == Event::kUpdate ? "UPDATING" : "DELETING")
                 ? Truth::kTrue
                 : Truth::kFalse;
    if (Is(b, "(", false) && Next(b + 1, e, {")"}) == e - 1) return Condition(b + 1, e - 1);
    if (const size_t k = Next(b, e, {"IS"}); k < e) {
      const bool negated = Is(k + 1, "NOT", true);
      if (!Is(k + (negated ? 2 : 1), "NULL", true)) return Truth::kMaybe;
      const Vals v = Value(b, k);
      const bool may_null = Any(v, {Val::kNull, Val::kOther});
      const bool may_value = Any(v, {Val::kLiteral, Val::kSequence, Val::kOwn, Val::kOther});
      const Truth null = may_null && may_value ? Truth::kMaybe : may_null ? Truth::kTrue : Truth::kFalse;
      return negated ? Not(null) : null;
    }
    const size_t k = Next(b, e, {"=", "<", ">", "!", "^"});
    if (k >= e) return Truth::kMaybe;
    // =, <>, !=, ^=, <, >, <=, >=: one sign or two.
    const bool two = t_[k].text != "=" && (Is(k + 1, "=", false) || Is(k + 1, ">", false));
    const std::string op = t_[k].text + (two ? t_[k + 1].text : "");
    const Vals l = Value(b, k);
    const Vals r = Value(k + op.size(), e);
    if (op == "=") return Equal(l, r, false);
    if (op == "<>" || op == "!=" || op == "^=") return Not(Equal(l, r, false));
    // An order against a surely null side is unknown truth.
    const auto surely_null = [](const Vals& v) { return !Any(v, {Val::kLiteral, Val::kSequence, Val::kOwn, Val::kOther}); };
    return surely_null(l) || surely_null(r) ? Truth::kNull : Truth::kMaybe;
  }

  // The sequence an assignment's value [b, e) may be, or "".
  [[nodiscard]] std::string SequenceIn(size_t b, size_t e) {
    for (const Val& v : Value(b, e))
      if (v.kind == Val::kSequence) return v.text;
    return {};
  }

  // One reading of the code: whether `found` holds for the value [b, e) of an assignment to the
  // column that may be reached.
  template <typename Found>
  [[nodiscard]] bool Walk(Found found) {
    std::vector<Block> blocks;
    const auto reachable = [&] {
      return std::none_of(blocks.begin(), blocks.end(),
                          [](const Block& k) { return k.reached == Truth::kFalse || k.reached == Truth::kNull; });
    };
    // The truth of the branch after `conditions`: none of them held (an unknown truth did not).
    const auto after = [](const std::vector<Truth>& conditions) {
      Truth out = Truth::kTrue;
      for (const Truth c : conditions) out = And(out, c == Truth::kNull ? Truth::kTrue : Not(c));
      return out;
    };
    for (size_t i = body_; i < end_; ++i) {
      const bool in_if = !blocks.empty() && blocks.back().is_if;
      if (Is(i, "CASE", true)) {
        blocks.push_back({});
      } else if (Is(i, "IF", true) || (in_if && Is(i, "ELSIF", true))) {
        const size_t then = Next(i + 1, t_.size(), {"THEN"});
        const Truth c = Condition(i + 1, then);
        if (Is(i, "IF", true)) blocks.push_back({true, {}, Truth::kTrue});
        blocks.back().reached = And(after(blocks.back().conditions), c);
        blocks.back().conditions.push_back(c);
        i = then;
        continue;
      } else if (in_if && Is(i, "ELSE", true)) {
        blocks.back().reached = after(blocks.back().conditions);
      } else if (Is(i, "END", true)) {
        // END IF closes an IF, END or END CASE a CASE; END LOOP and a block's END close neither.
        if (Is(i + 1, "IF", true) ? in_if : !Is(i + 1, "LOOP", true) && !blocks.empty() && !in_if) blocks.pop_back();
        if (Is(i + 1, "IF", true) || Is(i + 1, "CASE", true) || Is(i + 1, "LOOP", true)) ++i;
        continue;
      }
      if (!reachable()) continue;
      size_t past = 0;
      // :NEW.<column> := <value>
      if (const std::string* column = NewColumn(i); column != nullptr && *column == column_ && Is(i + 4, ":=", false)) {
        const auto value = Items(i + 5, past);
        if (value.size() == 1 && found(value[0].first, value[0].second)) return true;
      }
      // SELECT <value>, ... INTO <target>, ...: each value goes to the target in its place.
      if (Is(i, "SELECT", true)) {
        const auto values = Items(i + 1, past);
        if (!Is(past, "INTO", true)) continue;
        const auto targets = Items(past + 1, past);
        for (size_t k = 0; k < targets.size() && k < values.size(); ++k) {
          const std::string* column = targets[k].second - targets[k].first == 4 ? NewColumn(targets[k].first) : nullptr;
          if (column == nullptr || *column != column_) continue;
          if (found(values[k].first, values[k].second)) return true;
        }
      }
    }
    return false;
  }

  const std::vector<PlSqlToken> t_;
  const std::string column_;
  std::string row_ = "NEW";
  // Where the header and the body start (both 0 for a text without header).
  size_t header_ = 0;
  size_t body_ = 0;
  // Where the code read ends: a compound trigger's END BEFORE EACH ROW, else the text's end.
  size_t end_ = static_cast<size_t>(-1);
  // A compound trigger's word COMPOUND, else kNone.
  size_t compound_ = kNone;
  Event event_ = Event::kInsert;
  // Reading the WHEN clause, where the row is named without a colon.
  bool in_when_ = false;
};

}  // namespace

std::string OraTriggerSequenceOfColumn(std::string_view TriggerText, const std::string& Column) {
  return SequenceFeedReader(TriggerText, OraHeldName(Column)).Sequence();
}

bool OraTriggerOnlyFeedsColumn(std::string_view TriggerText, const std::string& Column) {
  return SequenceFeedReader(TriggerText, OraHeldName(Column)).OnlyFeeds();
}

bool OraTriggerFeedsColumnFromSequence(std::string_view TriggerText, const std::string& Column) {
  return !OraTriggerSequenceOfColumn(TriggerText, Column).empty();
}

bool OraTriggerTakesSequence(std::string_view TriggerText, const std::string& Sequence) {
  const std::vector<PlSqlToken> t = PlSqlTokens(TriggerText);
  for (size_t i = 0; i + 2 < t.size(); ++i)
    if (t[i].name && t[i].text == Sequence && t[i + 1].text == "." && t[i + 2].name && t[i + 2].text == "NEXTVAL")
      return true;
  return false;
}

namespace {

// The first enabled trigger of the list that `feeds`.
template <typename Feeds>
[[nodiscard]] bool FindIdentityTrigger(const std::vector<TTrigg>& list, Feeds feeds, std::string& TriggerText,
                                       std::string& TriggerName) {
  for (const auto& t : list) {
    if (!t.enabled) continue;
    if (feeds(t.Text)) {
      TriggerText = t.Text;
      TriggerName = t.name;
      return true;
    }
  }
  return false;
}

}  // namespace

bool FindOraIdentityTrigger(dac::Connection& Conn, const std::string& Table, std::string& TriggerText,
                            std::string& TriggerName, const std::string& Column) {
  std::vector<TTrigg> list;
  (void)GetOraTableTriggers(Conn, Table, list);  // the list itself tells what was read
  // One that does not compile (INVALID) feeds nothing: enabled, it fails every insert (ORA-04098).
  for (TTrigg& t : list)
    if (t.enabled && Conn.ExecSQLScalar("SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_TYPE = 'TRIGGER' AND STATUS = "
                                        "'INVALID' AND OBJECT_NAME = " + dac::SqlStringLiteral(t.name)).AsInt64() > 0)
      t.enabled = false;
  const auto feeds = [&](const std::string& text) {
    SequenceFeedReader reader(text, OraHeldName(Column));
    return !reader.Sequence().empty() || reader.Maximum();
  };
  return FindIdentityTrigger(list, feeds, TriggerText, TriggerName);
}

bool FindMSSQLIdentityTrigger(dac::Connection& Conn, const std::string& Table, std::string& TriggerText,
                              std::string& TriggerName, const std::string& Column) {
  std::vector<TTrigg> list;
  (void)GetMSSQLTableTriggers(Conn, Table, list);  // the list itself tells what was read
  // Upper-cased by one rule, every letter: the text may write max(länge) for LÄNGE.
  const std::string pattern = "SELECT ISNULL(MAX(" + os::SimpleUpperCase(Column) + "), 0)";
  const auto feeds = [&](const std::string& text) {
    return OraTriggerFeedsColumnFromSequence(text, Column) || os::SimpleUpperCase(text).find(pattern) != std::string::npos;
  };
  return FindIdentityTrigger(list, feeds, TriggerText, TriggerName);
}

bool OraColumnHasDefault(dac::Connection& Conn, const std::string& Table, const std::string& Column) {
  dac::Query q(&Conn);
  q.SetSQL(DialectOf(TDBSystem::kOracle).column_default_sql(OraHeldName(Table), OraHeldName(Column)));
  q.Open();
  return !q.Eof();
}

std::string SequenceOfDefault(std::string_view Default) {
  const std::string upper = os::AsciiUpper(Default);
  size_t at = upper.find("NEXTVAL");
  if (at == std::string::npos) return {};
  if (at > 0 && upper[at - 1] == '"') --at;
  if (at == 0 || upper[at - 1] != '.') return {};
  const size_t end = at - 1;  // just past the sequence's name
  if (end > 0 && upper[end - 1] == '"') {
    const size_t close = end - 1;
    const size_t open = close == 0 ? std::string::npos : upper.rfind('"', close - 1);
    if (open == std::string::npos) return {};
    return std::string(Default.substr(open + 1, close - open - 1));
  }
  size_t start = end;
  auto part = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#' || c >= 0x80;
  };
  while (start > 0 && part(static_cast<unsigned char>(upper[start - 1]))) --start;
  return upper.substr(start, end - start);
}

std::string OraColumnDefaultSequence(dac::Connection& Conn, const std::string& Table, const std::string& Column) {
  dac::Query q(&Conn);
  q.SetSQL(DialectOf(TDBSystem::kOracle).column_default_sql(OraHeldName(Table), OraHeldName(Column)));
  q.Open();
  return q.Eof() ? std::string() : SequenceOfDefault(q.Fields(0).AsString());
}

bool IsAutoIncField(dac::Connection& Conn, const std::string& Table, const std::string& Column) {
  try {
    dac::Query q(&Conn);
    q.SetSQL("SELECT " + Column + " FROM " + Table + " WHERE 1=2");
    q.Open();
    return q.FieldCount() > 0 && (q.FieldDefs()[0].attributes & dac::caAutoInc) != 0;
  } catch (const std::exception&) {
    return CodeForException(false);
  }
}

namespace {

// A header as OraTriggerHeaderOn gives it, cut after the name: the name as written, and the rest.
struct HeaderParts {
  std::string name;
  std::string rest;
};

[[nodiscard]] HeaderParts OraTriggerHeaderParts(std::string_view Description, const std::string& Table) {
  const std::vector<PlSqlToken> t = PlSqlTokens(Description);
  const auto written = [&](size_t from, size_t to) { return std::string(Description.substr(from, to - from)); };
  const auto keyword = [&](size_t i, std::string_view w) { return i < t.size() && t[i].name && !t[i].quoted && t[i].text == w; };
  // The last part of the name [schema.]name starting at i.
  const auto lastPart = [&](size_t i) {
    while (i + 2 < t.size() && t[i + 1].text == "." && !t[i + 1].name && t[i + 2].name) i += 2;
    return i;
  };
  if (t.empty() || !t[0].name) return {{}, std::string(Description)};
  const size_t name = lastPart(0);
  HeaderParts out{written(t[name].begin, t[name].end), {}};
  size_t on = name + 1;
  while (on < t.size() && !keyword(on, "ON")) ++on;
  const size_t table = on + 1;
  // A schema or database event, or a nested table's column, names no table of its own.
  if (table >= t.size() || !t[table].name || keyword(table, "SCHEMA") || keyword(table, "DATABASE") ||
      keyword(table, "NESTED")) {
    out.rest = written(t[name].end, Description.size());
    return out;
  }
  const size_t last = lastPart(table);
  const std::string onTable = t[last].text == OraHeldName(Table) ? written(t[last].begin, t[last].end) : Table;
  out.rest = written(t[name].end, t[table].begin) + onTable + written(t[last].end, Description.size());
  return out;
}

// The statement's parts for the trigger of `row` on Table: the name as written and what follows
// it (header, WHEN clause, body). A row without a header gets one from its type and event.
[[nodiscard]] HeaderParts OraTriggerStatementParts(const TOraTriggerRow& row, const std::string& Table) {
  HeaderParts out = OraTriggerHeaderParts(row.description, Table);
  if (out.name.empty() && out.rest.empty()) {
    out.name = row.name;
    out.rest = " " + row.type.substr(0, row.type.find(' ')) + " " + row.event + " ON " + Table +
               (row.type.ends_with("EACH ROW") ? " FOR EACH ROW" : "");
  }
  const std::string& tail = out.rest.empty() ? out.name : out.rest;
  if (!tail.empty() && !os::IsAsciiSpace(tail.back())) out.rest += ' ';
  if (!row.when.empty()) out.rest += "WHEN (" + row.when + ") ";
  out.rest += row.body;
  return out;
}

}  // namespace

std::string OraTriggerHeaderOn(std::string_view Description, const std::string& Table) {
  const HeaderParts p = OraTriggerHeaderParts(Description, Table);
  return p.name + p.rest;
}

TOraTriggerRow OraTriggerRowOf(dac::Query& q) {
  return {q.FieldByName("TRIGGER_NAME").AsString(),     q.FieldByName("TRIGGER_TYPE").AsString(),
          q.FieldByName("TRIGGERING_EVENT").AsString(), q.FieldByName("DESCRIPTION").AsString(),
          q.FieldByName("WHEN_CLAUSE").AsString(),      q.FieldByName("TRIGGER_BODY").AsString()};
}

std::string OraTriggerAfterName(const TOraTriggerRow& Row, const std::string& Table) {
  const std::string rest = OraTriggerStatementParts(Row, Table).rest;
  // Without the blanks after the name, so that the text starts with the timing.
  size_t first = 0;
  while (first < rest.size() && os::IsAsciiSpace(rest[first])) ++first;
  return rest.substr(first);
}

bool OraSameCode(std::string_view A, std::string_view B) {
  const std::vector<PlSqlToken> a = PlSqlTokens(A), b = PlSqlTokens(B);
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PlSqlToken& x, const PlSqlToken& y) {
    return x.text == y.text && x.name == y.name && x.quoted == y.quoted;
  });
}

std::string OraTriggerEvents(std::string_view AfterName) {
  const std::vector<PlSqlToken> t = PlSqlTokens(AfterName);
  const auto keyword = [&](size_t i, std::string_view w) { return i < t.size() && t[i].name && !t[i].quoted && t[i].text == w; };
  size_t i = keyword(0, "INSTEAD") && keyword(1, "OF") ? 2 : 1;
  std::string events;
  while (keyword(i, "INSERT") || keyword(i, "UPDATE") || keyword(i, "DELETE")) {
    events += (events.empty() ? "" : " OR ") + t[i].text;
    ++i;
    // UPDATE OF a, b: the columns are no event.
    if (keyword(i, "OF"))
      for (i += 2; i < t.size() && t[i].text == "," && !t[i].name; i += 2) {
      }
    if (!keyword(i, "OR")) break;
    ++i;
  }
  return events;
}

void GetOraTriggerScripts(dac::Connection& Conn, const std::string& Table, std::vector<TOraTriggerEntry>& List,
                          bool Objects) {
  dac::Query q(&Conn);
  q.SetSQL(
      "select TRIGGER_NAME, TRIGGERING_EVENT, TRIGGER_BODY, TRIGGER_TYPE, STATUS, DESCRIPTION, WHEN_CLAUSE from "
      "USER_TRIGGERS where TABLE_NAME = " +
      dac::SqlStringLiteral(OraHeldName(Table)) + " order by TRIGGER_NAME");
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const std::string name = q.FieldByName("TRIGGER_NAME").AsString();
    const std::string event = q.FieldByName("TRIGGERING_EVENT").AsString();
    const std::string key = Table + "." + event;
    const bool enabled = q.FieldByName("STATUS").AsString() != "DISABLED";
    const auto kept = std::find_if(List.begin(), List.end(), [&](const TOraTriggerEntry& e) { return e.key == key; });
    // An enabled trigger goes before a disabled one of the same event: it is the one that runs.
    if (kept != List.end() && (kept->trigger.enabled || !enabled)) continue;
    TOraTriggerEntry e;
    e.key = key;
    e.trigger.enabled = enabled;
    if (Objects) {
      e.trigger.name = name;
      const HeaderParts parts = OraTriggerStatementParts(OraTriggerRowOf(q), Table);
      e.trigger.Text = "create or replace TRIGGER " + parts.name + parts.rest + kCrLf + "/";
    }
    if (kept != List.end()) *kept = std::move(e);
    else List.push_back(std::move(e));
  }
}

}  // namespace lorvik
