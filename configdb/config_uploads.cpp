// Upload configurations: their values, names, children and property rows.
#include "configdb/config_stores.h"
#include "core/exception_log.h"

#include "configdb/query_values.h"
#include "db/query_wrappers.h"
#include "platform/dac/sql_text.h"

namespace lorvik {

// Reads, writes, lists and clears the rows of upload configurations, which are told apart by
// Q_KEY, Q_SUBKEY and Q_ENTRY. Single values and the clearing go through the shared query
// s_.ADOUpload, opened for one key at a time by its parameter 0 and narrowed by a filter. The name
// and child walks share the cursor of s_.ADOUploadChild, so a Next call must follow its own First
// with no other walk or FindUploadConfigName between. LoadUploadStrings and GetNewUploadConfigKey
// use queries of their own and disturb neither.
bool TConfigUploadStore::ReadUploadValue(int Key, int SubKey, const std::string& Ident, const std::string& Default,
                                         std::string& result) {
  // Set before the first check, so the caller holds Default when the database is offline, the row
  // is missing or the read fails.
  result = Default;
  if (s_.CheckDBOffline() || HoldsNul(Ident)) return false;
  bool found = false;
  dac::Query& q = *s_.ADOUpload;
  try {
    s_.ResetQuery(q);
    // A new parameter value takes effect at the next opening. With the same key the query may stay
    // open, and a run of reads for one configuration changes just the filter.
    if (ParamInt(q, 0) != Key) {
      q.Close();
      SetParam(q, 0, Key);
    }
    q.SetFilter("Q_SUBKEY = " + std::to_string(SubKey) + " AND Q_ENTRY = " + dac::SqlStringLiteral(Ident) +
                " AND Q_CONTEXT = 0 AND Q_SUBCONTEXT = 0");
    q.SetFiltered(true);
    if (!q.Active()) q.Open();
    // If several rows match, the last one counts.
    q.Last();
    // Field 9 is the value column, the one WriteUploadValue fills. A NULL there counts as not
    // found and leaves Default in place.
    if (!q.IsEmpty() && !q.Fields(9).IsNull()) {
      result = q.Fields(9).AsString();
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

// An empty Value removes the row, any other text changes the row or adds it. Nothing is returned:
// offline, a NUL in Ident and a refused write all end without a change.
void TConfigUploadStore::WriteUploadValue(int Key, int SubKey, const std::string& Ident, const std::string& Value) {
  if (s_.CheckDBOffline() || HoldsNul(Ident)) return;
  dac::Query& q = *s_.ADOUpload;
  try {
    s_.FreshQuery(q);
    if (s_.WriteRefused()) {
      s_.GiveBack();
      return;
    }
    if (ParamInt(q, 0) != Key) {
      q.Close();
      SetParam(q, 0, Key);
    }
    // The same conditions as in ReadUploadValue, so that a write meets the row a read would see.
    q.SetFilter("Q_SUBKEY = " + std::to_string(SubKey) + " AND Q_ENTRY = " + dac::SqlStringLiteral(Ident) +
                " AND Q_CONTEXT = 0 AND Q_SUBCONTEXT = 0");
    // OpenFilteredFirst gives true when no row matches, so this branch has an existing row under
    // the cursor.
    if (!s_.OpenFilteredFirst(q)) {
      if (!Value.empty())
        q.Edit();
      else
        q.Delete();
    } else if (!Value.empty()) {
      q.Append();
      // The zeros are needed to find the row again: the filters above ask for Q_CONTEXT and
      // Q_SUBCONTEXT = 0, and LoadUploadStrings for user, group and module 0 or NULL.
      for (const char* f : {"Q_USERKEY", "Q_GROUPKEY", "Q_MODUL", "Q_CONTEXT", "Q_SUBCONTEXT", "Q_HISTORYKEY"})
        q.FieldByName(f).SetValue(0);
      q.FieldByName("Q_KEY").SetValue(Key);
      q.FieldByName("Q_SUBKEY").SetValue(SubKey);
      q.FieldByName("Q_ENTRY").SetValue(Ident);
    }
    if (!Value.empty()) {
      // Reached by the changed and the appended row alike. The delete above needs no post.
      q.Fields(9).SetValue(Value);
      PostOrCancel(q);
    }
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
  }
  s_.GiveBack();
}

int TConfigUploadStore::GetFirstUploadConfigName(std::string& UploadConfigName, int& UploadConfigKey,
                                                 int /*LorvikTool*/) {
  if (s_.CheckDBOffline()) return kOffline;
  const std::function<void(dac::Query&)> setup = [&](dac::Query& q) {
    s_.ResetQuery(q);
    q.SetIndexFieldNames("Q_KEY");
    // A configuration's name is the value of its entry '4000' under sub-key 0, so the walk meets
    // one such row per named configuration.
    q.SetFilter("Q_SUBKEY = 0 AND Q_ENTRY = '4000'");
  };
  return s_.WalkStep(*s_.ADOUploadChild, &setup, [&](dac::Query& q) {
    UploadConfigKey = FieldInt(q, "Q_KEY");
    UploadConfigName = q.FieldByName("Q_VALUE").AsString();
  });
}

int TConfigUploadStore::GetNextUploadConfigName(std::string& UploadConfigName, int& UploadConfigKey,
                                                int /*LorvikTool*/) {
  if (s_.CheckDBOffline()) return kOffline;
  // Without a setup the walk goes on from where GetFirstUploadConfigName or the last call left the
  // cursor.
  return s_.WalkStep(*s_.ADOUploadChild, nullptr, [&](dac::Query& q) {
    UploadConfigKey = FieldInt(q, "Q_KEY");
    UploadConfigName = q.FieldByName("Q_VALUE").AsString();
  });
}

int TConfigUploadStore::GetUploadConfigNames(TUploadObjList* UploadObjList, int LorvikTool) {
  return FillWalkList<TUploadObjList, TUploadObj>(
      UploadObjList,
      [&](TUploadObj& e) { return GetFirstUploadConfigName(e.UploadConfigName, e.UploadConfigKey, LorvikTool); },
      [&](TUploadObj& e) { return GetNextUploadConfigName(e.UploadConfigName, e.UploadConfigKey, LorvikTool); });
}

// Compares the names here, with regard to case, and stops at the first equal one. If none is equal
// the result is -1 and UploadConfigKey keeps its value.
int TConfigUploadStore::FindUploadConfigName(const std::string& UploadConfigName, int& UploadConfigKey) {
  if (s_.CheckDBOffline()) return kOffline;
  dac::Query& q = *s_.ADOUploadChild;
  int result = -1;
  try {
    s_.ResetQuery(q);
    q.SetFilter("Q_SUBKEY = 0 AND Q_ENTRY = '4000'");
    for (bool eof = s_.OpenFilteredFirst(q); !eof; q.Next(), eof = q.Eof())
      if (q.FieldByName("Q_VALUE").AsString() == UploadConfigName) {
        UploadConfigKey = FieldInt(q, "Q_KEY");
        result = 0;
        break;
      }
  } catch (const std::exception& e) {
    NotifyHandledException();
    s_.SetDBOffline(kDBExcUnclassified, &e);
    result = -1;
  }
  s_.GiveBack(&q);
  return result;
}

int TConfigUploadStore::GetFirstUploadConfigChild(int UploadConfigKey, int& UploadChildKey) {
  if (s_.CheckDBOffline()) return kOffline;
  const std::function<void(dac::Query&)> setup = [&](dac::Query& q) {
    s_.ResetQuery(q);
    q.SetIndexFieldNames("Q_SUBKEY");
    // Each sub-key of the configuration that has an entry '4002' is a child. The index delivers
    // them in the order of their numbers.
    q.SetFilter("Q_KEY = " + std::to_string(UploadConfigKey) + " AND Q_ENTRY = '4002'");
  };
  return s_.WalkStep(*s_.ADOUploadChild, &setup, [&](dac::Query& q) { UploadChildKey = FieldInt(q, "Q_SUBKEY"); });
}

int TConfigUploadStore::GetNextUploadConfigChild(int& UploadChildKey) {
  if (s_.CheckDBOffline()) return kOffline;
  return s_.WalkStep(*s_.ADOUploadChild, nullptr, [&](dac::Query& q) { UploadChildKey = FieldInt(q, "Q_SUBKEY"); });
}

int TConfigUploadStore::GetUploadConfigChilds(TUploadChildObjList* UploadChildObjList, int UploadConfigKey) {
  return FillWalkList<TUploadChildObjList, TUploadChildObj>(
      UploadChildObjList,
      [&](TUploadChildObj& e) { return GetFirstUploadConfigChild(UploadConfigKey, e.UploadChildKey); },
      [&](TUploadChildObj& e) { return GetNextUploadConfigChild(e.UploadChildKey); });
}

// Appends to Strings without clearing it. The result is 0 once a row was read, and -1 for no rows
// or a failure, where rows added before the failure stay in the list.
int TConfigUploadStore::LoadUploadStrings(
    int Key, int SubKey, std::vector<std::pair<std::string, std::unique_ptr<TUploadPropObj>>>* Strings) {
  if (!Strings || !s_.LORVIKADOConfig) return -1;
  int result = -1;
  try {
    TLORVIKADOQuery q(s_.LORVIKADOConfig.get());
    q.SetSQL(
        "SELECT Q_ENTRY, Q_VALUE FROM LORVIK_UPLOAD WHERE (Q_USERKEY = 0 OR Q_USERKEY IS NULL) AND (Q_GROUPKEY = 0 "
        "OR Q_GROUPKEY IS NULL) AND (Q_MODUL=0 OR Q_MODUL IS NULL) AND Q_KEY = :PARAKEY AND Q_SUBKEY = :PARASUBKEY "
        "ORDER BY Q_ENTRY");
    SetParams(&q, {Key, SubKey});
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      auto prop = std::make_unique<TUploadPropObj>();
      prop->UplKey = Key;
      prop->UplSubKey = SubKey;
      prop->PropKey = q.FieldByName("Q_ENTRY").AsString();
      prop->PropValue = q.FieldByName("Q_VALUE").AsString();
      // The name is copied out first, because prop is moved into the same pair.
      std::string text = prop->PropKey;
      Strings->emplace_back(std::move(text), std::move(prop));
      result = 0;
    }
  } catch (const std::exception&) {
    NotifyHandledException();
    result = -1;
  }
  return result;
}

int TConfigUploadStore::ClearUploadString(int Key, const std::string& ExcludeSubKeyList) {
  if (s_.CheckDBOffline()) return kOffline;
  dac::Query& q = *s_.ADOUpload;
  int result = 0;
  try {
    s_.ResetQuery(q);
    if (ParamInt(q, 0) != Key) {
      q.Close();
      SetParam(q, 0, Key);
    }
    std::string filter = "Q_KEY = " + std::to_string(Key);
    // Sub-keys to keep, from the left up to the first item that is no number.
    size_t start = 0;
    // Each number adds one condition: for Key 5 and the list "3,7" the filter becomes "Q_KEY = 5
    // AND Q_SUBKEY <> 3 AND Q_SUBKEY <> 7".
    while (true) {
      const size_t comma = ExcludeSubKeyList.find(',', start);
      const std::string item = ExcludeSubKeyList.substr(start, comma == std::string::npos ? comma : comma - start);
      size_t used = 0;
      int sub = 0;
      try {
        sub = std::stoi(item, &used);
      } catch (const std::exception&) {
        NotifyHandledException();
        used = 0;
      }
      // std::stoi accepts "7x" as 7 with used = 1. Comparing used with the length of 2 tells that
      // the item is no plain number.
      if (item.empty() || used != item.size()) break;
      filter += " AND Q_SUBKEY <> " + std::to_string(sub);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    q.SetFilter(filter);
    if (!s_.WriteRefused() && !s_.OpenFilteredFirst(q))
      while (!q.IsEmpty()) {
        // Each delete shrinks the filtered set, so the loop starts again at its first row until
        // none is left.
        q.First();
        q.Delete();
      }
  } catch (const std::exception& e) {
    NotifyHandledException();
    s_.SetDBOffline(kDBExcUnclassified, &e);
    result = -1;
  }
  s_.GiveBack();
  return result;
}

int TConfigUploadStore::GetNewUploadConfigKey(int& Key) {
  if (s_.CheckDBOffline()) return kOffline;
  try {
    TLORVIKADOQuery q(s_.LORVIKADOConfig.get());
    q.SetSQL("SELECT MAX(Q_KEY) FROM LORVIK_UPLOAD");
    q.Open();
    // MAX over an empty table gives one row holding NULL, which counts as 0 and makes the first
    // key 1. With 41 as the highest key the next is 42. The number is not reserved until a row is
    // written with it.
    Key = q.Eof() ? 1 : (q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger()) + 1;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
  return 0;
}

void TConfigUploadStore::RefreshADOUpload() {
  // A closed query needs no refresh, as its next opening reads the rows anew.
  if (!s_.ADOUpload->Active()) return;
  try {
    s_.ADOUpload->Close();
    s_.ADOUpload->Open();
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
  }
}

}  // namespace lorvik
