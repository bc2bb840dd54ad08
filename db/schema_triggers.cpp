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
    q.SetSQL("SELECT * FROM USER_TRIGGERS WHERE TABLE_NAME = " + dac::SqlStringLiteral(OraHeldName(Table)));
    q.Open();
    for (; !q.Eof(); q.Next()) {
      TTrigg t;
      t.name = q.Fields(0).AsString();
      dac::Query s(&Conn);
      s.SetSQL("SELECT * FROM USER_SOURCE WHERE NAME = " + dac::SqlStringLiteral(t.name) + " AND TYPE = 'TRIGGER'");
      s.Open();
      for (; !s.Eof(); s.Next()) {
        if (s.FieldCount() > 3) t.Text += s.Fields(3).AsString();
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
    q.SetSQL("SELECT name FROM sys.triggers where parent_id IN (Select Object_ID from sys.objects where name = " +
             dac::SqlStringLiteral(Table) + ")");
    q.Open();
    for (; !q.Eof(); q.Next()) {
      TTrigg t;
      t.name = q.Fields(0).AsString();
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

[[nodiscard]] bool FindIdentityTrigger(const std::vector<TTrigg>& list, const std::string& maxPattern, const std::string& Column,
                         std::string& TriggerText, std::string& TriggerName) {
  // Both sides upper-cased by one rule, every letter: the text may write :new.länge for LÄNGE.
  const std::string newCol = ":NEW." + os::SimpleUpperCase(Column) + " ";
  for (const auto& t : list) {
    const std::string u = os::SimpleUpperCase(t.Text);
    const bool fromSequence = u.find(".NEXTVAL") != std::string::npos && u.find(newCol) != std::string::npos;
    if (fromSequence || u.find(maxPattern) != std::string::npos) {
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
  return FindIdentityTrigger(list, "SELECT NVL(MAX(" + os::SimpleUpperCase(Column) + "),0)", Column, TriggerText, TriggerName);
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
      "select TRIGGER_NAME, TRIGGERING_EVENT, TRIGGER_BODY, TRIGGER_TYPE from USER_TRIGGERS where TABLE_NAME = " +
      dac::SqlStringLiteral(OraHeldName(Table)) + " order by TRIGGER_NAME");
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const std::string name = q.FieldByName("TRIGGER_NAME").AsString();
    const std::string event = q.FieldByName("TRIGGERING_EVENT").AsString();
    const std::string body = q.FieldByName("TRIGGER_BODY").AsString();
    const std::string type = q.FieldByName("TRIGGER_TYPE").AsString();
    const std::string timing = type.substr(0, type.find(' '));
    const std::string key = Table + "." + event;
    if (std::any_of(List.begin(), List.end(), [&](const TOraTriggerEntry& e) { return e.key == key; })) continue;
    TOraTriggerEntry e;
    e.key = key;
    if (Objects) {
      e.trigger.name = name;
      e.trigger.Text = "create or replace TRIGGER " + name + " " + timing + " " + event + " ON " + Table +
                       " FOR EACH ROW " + body + kCrLf + "/";
    }
    List.push_back(std::move(e));
  }
}

}  // namespace lorvik
