// Keyed rows of one prepared query: read, write and delete by key, subkey and entry.
#include "configdb/config_stores.h"
#include "core/exception_log.h"

#include "configdb/query_values.h"
#include "platform/dac/sql_text.h"

namespace lorvik {

std::vector<std::string> SplitRowLines(const std::string& value) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = value.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(value.substr(start, end - start));
  if (start < value.size()) lines.push_back(value.substr(start));
  return lines;
}

bool TConfigKeyedRows::ReadKeyedRow(dac::Query& q, int Key, int SubKey, const std::string& Ident,
                                    const std::string& Default, int InModulKey, std::string& result,
                                    std::vector<std::string>* List, bool OnlyKey, const std::string* pFilter) {
  if (s_.CheckDBOffline()) return false;
  if (HoldsNul(Ident)) {
    result = Default;
    return false;
  }
  bool found = false;
  try {
    s_.ResetQuery(q);
    result = Default;
    s_.ModulParamStep(q, s_.ModulParamIndex(q), InModulKey);
    std::string filter;
    if (pFilter)
      filter = *pFilter;
    else if (OnlyKey)
      filter = "Q_KEY = " + std::to_string(Key);
    else
      filter = "Q_KEY = " + std::to_string(Key) + " AND Q_SUBKEY = " + std::to_string(SubKey) +
               " AND Q_ENTRY = " + dac::SqlStringLiteral(Ident) + " AND Q_CONTEXT = " + std::to_string(s_.FContextKey) +
               " AND Q_SUBCONTEXT = " + std::to_string(s_.FContextSubKey);
    q.SetFilter(filter);
    q.SetFiltered(true);
    if (!q.Active()) q.Open();
    q.Last();
    if (!q.IsEmpty() && !q.Fields(9).IsNull()) {
      const std::string value = q.Fields(9).AsString();
      if (!List) {
        result = value;
      } else {
        *List = SplitRowLines(value);
        result.clear();
      }
      found = true;
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    s_.SetDBOffline(kDBExcUnclassified, &e);
    found = false;
  }
  s_.GiveBack();
  return found;
}

void TConfigKeyedRows::WriteKeyedRow(dac::Query& q, int Key, int SubKey, const std::string& Ident,
                                     const std::string& Value, int InModulKey, const std::vector<std::string>* List,
                                     const std::string* pFilter) {
  if (s_.CheckDBOffline() || HoldsNul(Ident)) return;
  try {
    s_.FreshQuery(q);
    const bool writing = !Value.empty() || List;
    if (s_.WriteRefused()) {
      s_.GiveBack();
      return;
    }
    s_.ModulParamStep(q, s_.ModulParamIndex(q), InModulKey);
    std::string filter;
    if (pFilter) {
      filter = *pFilter;
    } else {
      filter = "Q_USERKEY = " + std::to_string(s_.FUserKey) + " AND Q_KEY = " + std::to_string(Key);
      if (!List)
        filter += " AND Q_SUBKEY = " + std::to_string(SubKey) + " AND Q_ENTRY = " + dac::SqlStringLiteral(Ident) +
                  " AND Q_CONTEXT = " + std::to_string(s_.FContextKey) + " AND Q_SUBCONTEXT = " +
                  std::to_string(s_.FContextSubKey);
      if (InModulKey != 0) filter += " AND Q_MODUL = " + std::to_string(InModulKey);
      if (&q == s_.ADOQuickFilters.get() && s_.FGroupKey != 0)
        filter += " AND Q_GROUPKEY = " + std::to_string(s_.FGroupKey);
    }
    q.SetFilter(filter);
    if (!s_.OpenFilteredFirst(q)) {
      if (writing)
        q.Edit();
      else
        q.Delete();
    } else if (writing) {
      q.Append();
      q.FieldByName("Q_USERKEY").SetValue(s_.FUserKey);
      q.FieldByName("Q_GROUPKEY").SetValue(s_.FGroupKey);
      q.FieldByName("Q_MODUL").SetValue(s_.FModulKey);
      q.FieldByName("Q_KEY").SetValue(Key);
      q.FieldByName("Q_SUBKEY").SetValue(SubKey);
      q.FieldByName("Q_CONTEXT").SetValue(s_.FContextKey);
      q.FieldByName("Q_SUBCONTEXT").SetValue(s_.FContextSubKey);
      q.FieldByName("Q_HISTORYKEY").SetValue(0);
      q.FieldByName("Q_ENTRY").SetValue(Ident);
    }
    if (writing) {
      if (List) {
        std::string joined;
        for (const std::string& line : *List) joined += line + "\r\n";
        q.FieldByName("Q_GROUPKEY").SetValue(s_.FGroupKey);
        q.FieldByName("Q_SUBKEY").SetValue(SubKey);
        q.FieldByName("Q_ENTRY").SetValue(Ident.empty() ? dac::Value() : dac::Value(Ident));
        q.Fields(9).SetValue(List->empty() ? dac::Value() : dac::Value(joined));
      } else {
        q.Fields(9).SetValue(Value);
      }
      s_.StampChange(q);
      PostOrCancel(q);
    }
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
  }
  s_.GiveBack();
}

int TConfigKeyedRows::DeleteKeyedRows(dac::Query& q, int Key, int SubKey, const std::string& Ident, int InModulKey,
                                      const std::string* pFilter, bool All) {
  if (s_.CheckDBOffline()) return kOffline;
  if (HoldsNul(Ident)) return 0;
  int result = 0;
  try {
    s_.FreshQuery(q);
    if (s_.IsConnectionWriteProtected()) {
      s_.GiveBack();
      return result;
    }
    s_.ModulParamStep(q, s_.ModulParamIndex(q), InModulKey);
    q.SetFilter(pFilter ? *pFilter
                        : "Q_USERKEY = " + std::to_string(s_.FUserKey) + " AND Q_KEY = " + std::to_string(Key) +
                              " AND Q_SUBKEY = " + std::to_string(SubKey) + " AND Q_ENTRY = " +
                              dac::SqlStringLiteral(Ident));
    if (!s_.OpenFilteredFirst(q)) {
      if (All)
        while (!q.IsEmpty()) {
          q.First();
          q.Delete();
        }
      else
        q.Delete();
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    s_.SetDBOffline(kDBExcUnclassified, &e);
    result = -1;  // a delete that raised did not happen
  }
  s_.GiveBack();
  return result;
}

}  // namespace lorvik
