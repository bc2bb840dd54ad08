// Trigger and identity questions on Oracle and SQL Server tables.
#include "db/schema_triggers.h"

#include <algorithm>

#include "core/exception_log.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"
#include "platform/dac/sql_text.h"

namespace lorvik {

namespace {

const char kCrLf[] = "\r\n";

// A name as Oracle's dictionary holds it: a quoted one exact, a bare one upper-cased letter by
// letter (teil and Teil are TEIL, länge is LÄNGE).
[[nodiscard]] std::string OraHeldName(const std::string& name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return name.substr(1, name.size() - 2);
  return os::SimpleUpperCase(name);
}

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
    q.SetSQL("SELECT name, is_disabled FROM sys.triggers where parent_id IN (Select Object_ID from sys.objects where name = " +
             dac::SqlStringLiteral(Table) + ")");
    q.Open();
    for (; !q.Eof(); q.Next()) {
      TTrigg t;
      t.name = q.FieldByName("name").AsString();
      t.enabled = !q.FieldByName("is_disabled").AsBoolean();
      dac::Query s(&Conn);
      s.SetSQL(
          "SELECT o.[name],c.[text] FROM sys.objects AS o INNER JOIN sys.syscomments AS c ON o.object_id = c.id "
          "WHERE o.[type] = 'TR' AND o.[name] = " +
          dac::SqlStringLiteral(t.name));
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
// exact), ":=" and single signs; blanks, line breaks, comments and string literals are skipped.
struct PlSqlToken {
  std::string text;
  bool name = false;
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
    if (text.substr(i, 2) == "--") {
      i = std::min(text.find('\n', i), text.size());
    } else if (text.substr(i, 2) == "/*") {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 2;
    } else if (c == '\'') {
      // '' inside a literal is one quote: the scan goes on from the next one.
      const size_t end = text.find('\'', i + 1);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (const size_t open = QuoteLiteralOpening(text, i); open != std::string_view::npos) {
      // The literal ends only at its closing sign followed by a quote: quotes inside are text.
      const char o = text[open];
      const char closing = o == '[' ? ']' : o == '{' ? '}' : o == '(' ? ')' : o == '<' ? '>' : o;
      const size_t end = text.find(std::string{closing, '\''}, open + 1);
      i = end == std::string_view::npos ? text.size() : end + 2;
    } else if (c == '"') {
      const size_t end = text.find('"', i + 1);
      if (end == std::string_view::npos) break;
      out.push_back({std::string(text.substr(i + 1, end - i - 1)), true});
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
  }
  return out;
}

}  // namespace

namespace {

// One assignment of a sequence's next value to a column of the new row, both names as Oracle
// holds them.
struct SequenceFeed {
  std::string column;
  std::string sequence;
};

// Every column the trigger text gives a sequence's next value, with that sequence, in the order
// of the text.
[[nodiscard]] std::vector<SequenceFeed> OraTriggerSequenceFeeds(std::string_view TriggerText) {
  const std::vector<PlSqlToken> t = PlSqlTokens(TriggerText);
  const auto is = [&](size_t i, std::string_view word, bool name) {
    return i < t.size() && t[i].name == name && t[i].text == word;
  };
  // The new row's name: NEW unless the REFERENCING clause renames it.
  std::string row = "NEW";
  if (const auto ref = std::find_if(t.begin(), t.end(), [](const PlSqlToken& k) { return k.name && k.text == "REFERENCING"; });
      ref != t.end()) {
    for (size_t j = static_cast<size_t>(ref - t.begin()) + 1; is(j, "NEW", true) || is(j, "OLD", true) || is(j, "PARENT", true);) {
      const bool is_new = t[j].text == "NEW";
      j += is(j + 1, "AS", true) ? 2 : 1;
      if (j >= t.size() || !t[j].name) break;
      if (is_new) row = t[j].text;
      ++j;
    }
  }
  // The column of :<row>.<column> at i, or nullptr.
  const auto new_column = [&](size_t i) -> const std::string* {
    const bool at = is(i, ":", false) && is(i + 1, row, true) && is(i + 2, ".", false) && i + 3 < t.size() && t[i + 3].name;
    return at ? &t[i + 3].text : nullptr;
  };
  // The items of a list from i, split at its commas, up to the ")", ";", INTO or FROM that ends
  // it (the index of which goes to `past`); each item as [begin, end).
  const auto items = [&](size_t i, size_t& past) {
    std::vector<std::pair<size_t, size_t>> out;
    size_t begin = i;
    int depth = 0;
    for (; i < t.size(); ++i) {
      if (is(i, "(", false)) {
        ++depth;
      } else if (depth > 0) {
        if (is(i, ")", false)) --depth;
      } else if (is(i, ",", false)) {
        out.emplace_back(begin, i);
        begin = i + 1;
      } else if (is(i, ")", false) || is(i, ";", false) || is(i, "INTO", true) || is(i, "FROM", true)) {
        break;
      }
    }
    out.emplace_back(begin, i);
    past = i;
    return out;
  };
  // The sequence when [b, e) is <sequence>.NEXTVAL (the name maybe with its owner), or NVL or
  // COALESCE with such a value among its arguments; "" otherwise.
  const auto fed = [&](const auto& self, size_t b, size_t e) -> std::string {
    if (e - b >= 3 && t[b].name && is(e - 1, "NEXTVAL", true)) {
      size_t i = b + 1;
      while (i + 1 < e && is(i, ".", false) && t[i + 1].name) i += 2;
      if (i == e) return t[e - 3].text;
    }
    if ((is(b, "NVL", true) || is(b, "COALESCE", true)) && is(b + 1, "(", false)) {
      size_t past = 0;
      const auto args = items(b + 2, past);
      if (past + 1 != e || !is(past, ")", false)) return {};
      for (const auto& [first, last] : args)
        if (std::string sequence = self(self, first, last); !sequence.empty()) return sequence;
    }
    return {};
  };
  std::vector<SequenceFeed> out;
  const auto note = [&](const std::string* column, std::string sequence) {
    if (column != nullptr && !sequence.empty()) out.push_back({*column, std::move(sequence)});
  };
  for (size_t i = 0; i < t.size(); ++i) {
    size_t past = 0;
    // :NEW.<column> := <sequence>.NEXTVAL
    if (const std::string* column = new_column(i); column != nullptr && is(i + 4, ":=", false)) {
      const auto value = items(i + 5, past);
      if (value.size() == 1) note(column, fed(fed, value[0].first, value[0].second));
    }
    // SELECT <value>, ... INTO <target>, ...: each value goes to the target in its place.
    if (is(i, "SELECT", true)) {
      const auto values = items(i + 1, past);
      if (!is(past, "INTO", true)) continue;
      const auto targets = items(past + 1, past);
      for (size_t k = 0; k < targets.size() && k < values.size(); ++k)
        if (targets[k].second - targets[k].first == 4)
          note(new_column(targets[k].first), fed(fed, values[k].first, values[k].second));
    }
  }
  return out;
}

}  // namespace

std::string OraTriggerSequenceOfColumn(std::string_view TriggerText, const std::string& Column) {
  const std::string column = OraHeldName(Column);
  for (SequenceFeed& f : OraTriggerSequenceFeeds(TriggerText))
    if (f.column == column) return std::move(f.sequence);
  return {};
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

[[nodiscard]] bool FindIdentityTrigger(const std::vector<TTrigg>& list, const std::string& maxPattern, const std::string& Column,
                         std::string& TriggerText, std::string& TriggerName) {
  for (const auto& t : list) {
    if (!t.enabled) continue;
    // Upper-cased by one rule, every letter: the text may write max(länge) for LÄNGE.
    const std::string u = os::SimpleUpperCase(t.Text);
    if (OraTriggerFeedsColumnFromSequence(t.Text, Column) || u.find(maxPattern) != std::string::npos) {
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
  return FindIdentityTrigger(list, "SELECT NVL(MAX(" + os::SimpleUpperCase(OraHeldName(Column)) + "),0)", Column, TriggerText,
                             TriggerName);
}

bool FindMSSQLIdentityTrigger(dac::Connection& Conn, const std::string& Table, std::string& TriggerText,
                              std::string& TriggerName, const std::string& Column) {
  std::vector<TTrigg> list;
  (void)GetMSSQLTableTriggers(Conn, Table, list);  // the list itself tells what was read
  return FindIdentityTrigger(list, "SELECT ISNULL(MAX(" + os::SimpleUpperCase(Column) + "), 0)", Column, TriggerText,
                             TriggerName);
}

bool OraColumnHasDefault(dac::Connection& Conn, const std::string& Table, const std::string& Column) {
  dac::Query q(&Conn);
  q.SetSQL("SELECT DATA_DEFAULT FROM USER_TAB_COLUMNS WHERE TABLE_NAME = " + dac::SqlStringLiteral(OraHeldName(Table)) +
           " AND COLUMN_NAME = " + dac::SqlStringLiteral(OraHeldName(Column)) + " AND DATA_DEFAULT IS NOT NULL");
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
  q.SetSQL("SELECT DATA_DEFAULT FROM USER_TAB_COLUMNS WHERE TABLE_NAME = " + dac::SqlStringLiteral(OraHeldName(Table)) +
           " AND COLUMN_NAME = " + dac::SqlStringLiteral(OraHeldName(Column)) + " AND DATA_DEFAULT IS NOT NULL");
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

void GetOraTriggerScripts(dac::Connection& Conn, const std::string& Table, std::vector<TOraTriggerEntry>& List,
                          bool Objects) {
  dac::Query q(&Conn);
  q.SetSQL(
      "select TRIGGER_NAME, TRIGGERING_EVENT, TRIGGER_BODY, TRIGGER_TYPE, STATUS from USER_TRIGGERS where TABLE_NAME = " +
      dac::SqlStringLiteral(OraHeldName(Table)) + " order by TRIGGER_NAME");
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const std::string name = q.FieldByName("TRIGGER_NAME").AsString();
    const std::string event = q.FieldByName("TRIGGERING_EVENT").AsString();
    const std::string body = q.FieldByName("TRIGGER_BODY").AsString();
    const std::string type = q.FieldByName("TRIGGER_TYPE").AsString();
    const std::string timing = type.substr(0, type.find(' '));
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
      e.trigger.Text = "create or replace TRIGGER " + name + " " + timing + " " + event + " ON " + Table +
                       " FOR EACH ROW " + body + kCrLf + "/";
    }
    if (kept != List.end()) *kept = std::move(e);
    else List.push_back(std::move(e));
  }
}

}  // namespace lorvik
