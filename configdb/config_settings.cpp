// Levelled system and graphic settings, their deletes, and the menu rows.
#include "configdb/config_stores.h"
#include "core/exception_log.h"

#include <algorithm>
#include <iterator>

#include "configdb/query_values.h"
#include "db/query_wrappers.h"
#include "platform/os/ascii.h"
#include "platform/dac/sql_text.h"

namespace lorvik {

namespace {

// The keys of the system rows that are read at the global level only; a write also treats
// kSettingKeyGlobalOnWrite so.
constexpr int kGlobalOnlySettingKeys[] = {100, 101, 102, 103, 380};
constexpr int kSettingKeyGlobalOnWrite = 390;
constexpr int kSettingKeyFieldLists = 100;  // holds, among other entries, the AV field lists

bool IsGlobalOnlySettingKey(int Key) {
  return std::ranges::find(kGlobalOnlySettingKeys, Key) != std::end(kGlobalOnlySettingKeys);
}

// These entries keep their sub key in Q_CONTEXT, not in Q_SUBKEY. SettingFilter and the append in
// WriteLevelledString both ask here, so a row is looked up in the same layout it was stored in.
// The comparison is case-sensitive.
bool IsAVFieldList(int Key, const std::string& Ident) {
  return Key == kSettingKeyFieldLists && (Ident == "AV_FIELD_LIST" || Ident == "AVV_FIELD_LIST");
}

// Opens the menu query on the rows of a group, module and product; the filter of the entry.
std::string OpenMenu(dac::Query& q, int Key, const std::string& Ident, int InGroupKey, int InModulKey,
                     uint32_t InProductKey) {
  // Closed first, as the new parameters only take effect at the next open. The old filter is
  // dropped so that it cannot hide rows; setting the returned filter is left to the caller.
  q.Close();
  SetParams(&q, {InGroupKey, InModulKey, static_cast<int>(InProductKey)});
  q.SetFilter("");
  q.SetFiltered(false);
  q.Open();
  return "Q_KEY = " + std::to_string(Key) + " AND Q_ENTRY = " + dac::SqlStringLiteral(Ident) +
         " AND Q_CONTEXT = 0 AND Q_SUBCONTEXT = 0";
}

}  // namespace

// The module normally restricts the rows through a query parameter. Callers do not move that
// parameter for module 0, so the filter has to name Q_MODUL = 0 itself. Key 60, sub key 2, entry X
// and module 0 give: Q_MODUL = 0 AND Q_KEY = 60 AND Q_SUBKEY = 2 AND Q_ENTRY = 'X'.
std::string TConfigSettingsStore::SettingFilter(int Key, int SubKey, const std::string& Ident, int InModulKey,
                                                bool graphics) const {
  std::string f = InModulKey != 0 ? "Q_KEY = " + std::to_string(Key) : "Q_MODUL = 0 AND Q_KEY = " + std::to_string(Key);
  f += (IsAVFieldList(Key, Ident) ? " AND Q_CONTEXT = " : " AND Q_SUBKEY = ") + std::to_string(SubKey);
  // The entry name is a literal with its quotes doubled: a crafted name cannot widen the match.
  f += " AND Q_ENTRY = " + dac::SqlStringLiteral(Ident);
  // Graphic rows also depend on the session's context keys, which must therefore be set before a
  // graphic setting is read or written.
  if (graphics)
    f += " AND Q_CONTEXT = " + std::to_string(s_.FContextKey) +
         " AND Q_SUBCONTEXT = " + std::to_string(s_.FContextSubKey);
  return f;
}

// On a miss both `result` and FReadLevel stay as they were. Callers rely on this: they put the
// default into `result` beforehand and try the next level. The value is taken by position, so
// column 9 of each level query has to stay the value column; the writes use the same index.
bool TConfigSettingsStore::FindRow(dac::Query& q, TReadLevel level, std::string& result) {
  if (s_.OpenFilteredFirst(q)) return false;
  FReadLevel = level;
  dac::Field v = q.Fields(9);
  result = v.AsString();
  return true;
}

// Tries the user's row, then the group's, then the general one, and stops at the first hit,
// leaving its level in FReadLevel. Returns false with `result` untouched when no level has the
// row. An error marks the connection offline and is not passed on.
bool TConfigSettingsStore::ReadLevelledString(dac::Query& QU, dac::Query& QG, dac::Query& QA, int Key,
                                              const std::string& Ident, int InModulKey, int InUserKey, int InGroupKey,
                                              int InSubKey, std::string& result) {
  bool found = false;
  // The graphic queries take the setting key as one more parameter after the module, so the kind
  // of query decides which parameters are bound below.
  const bool graphics = &QU == s_.ADOLORVIK_GRAPHICSUSER.get();
  FReadLevel = rlNone;
  if (HoldsNul(Ident)) return false;
  try {
    auto entry = std::make_unique<TEntryObj>();
    entry->Key = Key;
    entry->Entry = Ident;
    (void)FEntryList.add(entry);
    // A key of 0 stands for the session's current user or group. The save keys further down
    // override even keys the caller gave, and with both set the save group wins because it is
    // applied last.
    if (InUserKey == 0) InUserKey = s_.FUserKey;
    if (InGroupKey == 0) InGroupKey = s_.FSystemGroupKey;
    if (s_.FSaveUserKey >= 0) {
      InUserKey = s_.FSaveUserKey;
      InGroupKey = s_.FSaveUserKeyGroup;
    }
    if (s_.FSaveGroupKey >= 0) {
      // The user becomes -1 rather than 0 on purpose: the user level needs a key above 0 and is
      // skipped, while the group level only needs a user other than 0 and still runs. With save
      // group 5 the search is group 5, then the general rows.
      InUserKey = -1;
      InGroupKey = s_.FSaveGroupKey;
    }
    // Zeroing both keys makes the user and group steps below fall through, so a system key such as
    // 380 is read from the general rows alone. Graphic settings with the same key number keep all
    // their levels.
    if (&QU == s_.ADOLORVIK_SYSTEMUSER.get() && IsGlobalOnlySettingKey(Key))
      InUserKey = InGroupKey = 0;
    const std::string filter = SettingFilter(Key, InSubKey, Ident, InModulKey, graphics);
    auto level = [&](dac::Query& q, int who, TReadLevel lv) {
      s_.ResetQuery(q);
      // An open query is reused as long as its parameters already fit, and only its filter
      // changes. It is closed just when a parameter has to move, which spares a new fetch for each
      // setting read.
      if (ParamInt(q, 0) != who || (InModulKey != 0 && ParamInt(q, 1) != InModulKey)) {
        q.Close();
        SetParam(q, 0, who);
        SetParam(q, 1, InModulKey);
      }
      if (graphics && ParamInt(q, 2) != Key) {
        q.Close();
        SetParam(q, 2, Key);
      }
      q.SetFilter(filter);
      return FindRow(q, lv, result);
    };
    if (InUserKey > 0 && !s_.Fignore_user_settings) found = level(QU, InUserKey, rlUser);
    // Without a group (0) the group query would only meet the global rows: they are read as such.
    if (!found && InUserKey != 0 && InGroupKey > 0) found = level(QG, InGroupKey, rlUserGroup);
    // The general query has no user or group parameter, so its module is parameter 0 and its
    // graphic key parameter 1, one place lower than in the two queries above.
    if (!found) {
      s_.ResetQuery(QA);
      if (InModulKey != 0 && ParamInt(QA, 0) != InModulKey) {
        QA.Close();
        SetParam(QA, 0, InModulKey);
      }
      if (graphics && ParamInt(QA, 1) != Key) {
        QA.Close();
        SetParam(QA, 1, Key);
      }
      QA.SetFilter(filter);
      found = FindRow(QA, rlConfigUser, result);
    }
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
  }
  s_.GiveBack();
  return found;
}

std::string TConfigSettingsStore::ReadSystemString(int Key, const std::string& Ident, const std::string& Default,
                                                   int InModulKey, int InUserKey, int InGroupKey, int InSubKey,
                                                   bool ignoresavelist) {
  std::string result;
  // Values still waiting in the save list come before the database. An empty answer counts as not
  // waiting, and the search goes on. The default is one of the parts the ID is built from, so a
  // reader should pass the same default the writer gave as DefaultForRead.
  if (!ignoresavelist && !s_.SystemSaver.SaveList.empty())
    result = s_.SystemSaver.GetFromToList(TKoKoSystemSaver::GetID(Key, InSubKey, Ident, Default, InModulKey));
  if (result.empty()) {
    // The default is set before the lookup because a miss, an error or an offline database leaves
    // `result` alone.
    result = Default;
    FReadLevel = rlNone;
    if (!s_.CheckDBOffline())
      ReadLevelledString(*s_.ADOLORVIK_SYSTEMUSER, *s_.ADOLORVIK_SYSTEMGROUP, *s_.ADOLORVIK_SYSTEMGES, Key, Ident,
                         InModulKey, InUserKey, InGroupKey, InSubKey, result);
  }
  RememberReadValue({Key, InSubKey, InModulKey, Ident}, result);
  return result;
}

// True only for a non-empty value: a stored row without text counts as not stored and yields the
// default. `pResultStr` may be nil when the caller only wants to know whether a value exists.
bool TConfigSettingsStore::ReadGraphicString(int Key, int SubKey, const std::string& Ident, const std::string& Default,
                                             int InModulKey, int InUserKey, std::string* pResultStr,
                                             bool ignoresavelist) {
  std::string value;
  if (!ignoresavelist)
    value = s_.GraphicSaver.GetFromToList(
        TKoKoGraphicSaver::GetID(Key, SubKey, s_.FContextKey, s_.FContextSubKey, Ident, InModulKey));
  if (value.empty() && !s_.CheckDBOffline())
    ReadLevelledString(*s_.ADOLORVIK_GRAPHICSUSER, *s_.ADOLORVIK_GRAPHICSGROUP, *s_.ADOLORVIK_GRAPHICSGES, Key, Ident,
                       InModulKey, InUserKey, 0, SubKey, value);
  if (!value.empty()) {
    if (pResultStr) *pResultStr = value;
    return true;
  }
  // Needed because an empty row that was found has already set FReadLevel to its level, although
  // the default is returned.
  FReadLevel = rlNone;
  if (pResultStr) *pResultStr = Default;
  return false;
}

// Returns the query the row was written through, or nil when nothing was written. A nil result
// with `failed` false means the write was skipped, because user settings are ignored or the value
// is unchanged. `QM` only tells graphic from system settings; the row itself goes through a level
// query.
dac::Query* TConfigSettingsStore::WriteLevelledString(dac::Query& QM, int Key, const std::string& Ident,
                                                      const std::string& Value, const std::string& DefaultForRead,
                                                      int InModulKey, int InUserKey, int InGroupKey, int InSubKey,
                                                      bool* failed) {
  const bool graphics = &QM == s_.ADOLORVIK_GRAPHICSMODUL.get();
  if (failed) *failed = false;
  // Offline, the value is queued in the matching save list, yet `failed` is still set, since the
  // database has not taken it.
  if (s_.CheckDBOffline()) {
    if (graphics)
      s_.GraphicSaver.AddToList(Key, InSubKey, s_.FContextKey, s_.FContextSubKey, Ident, InModulKey, Value);
    else
      s_.SystemSaver.AddToList(Key, InSubKey, Ident, DefaultForRead, InModulKey, Value);
    if (failed) *failed = true;
    return nullptr;
  }
  if (s_.Fignore_user_settings) return nullptr;
  if (HoldsNul(Ident)) {
    if (failed) *failed = true;
    return nullptr;
  }
  dac::Query* result = nullptr;
  try {
    if (InUserKey == 0) InUserKey = s_.FUserKey;
    InGroupKey = 0;
    std::string current;
    const ReadKey rk{Key, InSubKey, InModulKey, Ident};
    // Only what the database holds now tells an unchanged value: another connection, another
    // program or this one for another user may have written the row since it was last read, so
    // the level queries are fetched afresh, never the remembered values.
    for (dac::Query* q : LevelQueries(graphics)) s_.FreshQuery(*q);
    // The final `true` bypasses the save list. Otherwise a queued value equal to `Value` would
    // make the write look unchanged and it would never reach the database.
    if (graphics) {
      // Found or not, `current` holds what a read gives (the default when nothing is stored).
      (void)ReadGraphicString(Key, InSubKey, Ident, DefaultForRead, InModulKey, InUserKey, &current, true);
    } else {
      current = ReadSystemString(Key, Ident, DefaultForRead, InModulKey, InUserKey, 0, InSubKey, true);
    }
    // The comparison is with the effective value, whichever level it came from. If the group row
    // holds "1" and the user has none, writing "1" for the user adds no row; the same goes for a
    // value equal to the default when nothing is stored.
    if (current == Value) return nullptr;
    if (s_.FSaveUserKey >= 0) InUserKey = s_.FSaveUserKey;
    if (s_.FSaveGroupKey >= 0) {
      InUserKey = 0;
      InGroupKey = s_.FSaveGroupKey;
    }
    // Key 60 depends on the entry name. With save group 5, an entry starting with SYS_MAIL_ in any
    // case is written for group 5, while any other entry under key 60 goes to the general row.
    if (!graphics && (IsGlobalOnlySettingKey(Key) || Key == kSettingKeyGlobalOnWrite ||
                      (Key == 60 && InUserKey == 0 && !os::StartsWithNoCase(Ident, "SYS_MAIL_")))) {
      InUserKey = 0;
      InGroupKey = 0;
    }
    dac::Query* Q;
    int who;
    // Picks the level to write: user 12 gives the user query, user 0 with group 5 the group query,
    // and 0 with 0 the general query. There `who` is -1, which tells the binding below that the
    // query has no owner parameter.
    if (InUserKey >= 1) {
      Q = graphics ? s_.ADOLORVIK_GRAPHICSUSER.get() : s_.ADOLORVIK_SYSTEMUSER.get();
      who = InUserKey;
    } else if (InGroupKey < 1) {
      Q = graphics ? s_.ADOLORVIK_GRAPHICSGES.get() : s_.ADOLORVIK_SYSTEMGES.get();
      who = -1;
    } else {
      Q = graphics ? s_.ADOLORVIK_GRAPHICSGROUP.get() : s_.ADOLORVIK_SYSTEMGROUP.get();
      who = InGroupKey;
    }
    s_.ResetQuery(*Q);
    if (who >= 0) {
      if (ParamInt(*Q, 0) != who || (InModulKey != 0 && ParamInt(*Q, 1) != InModulKey)) {
        Q->Close();
        SetParam(*Q, 0, who);
        SetParam(*Q, 1, InModulKey);
      }
      if (graphics && ParamInt(*Q, 2) != Key) {
        Q->Close();
        SetParam(*Q, 2, Key);
      }
    } else {
      if (InModulKey != 0 && ParamInt(*Q, 0) != InModulKey) {
        Q->Close();
        SetParam(*Q, 0, InModulKey);
      }
      if (graphics && ParamInt(*Q, 1) != Key) {
        Q->Close();
        SetParam(*Q, 1, Key);
      }
    }
    Q->SetFilter(SettingFilter(Key, InSubKey, Ident, InModulKey, graphics));
    // The earlier read may have found its value at another level, so the row is looked up again at
    // the chosen one. Only a row of that level is edited; otherwise a new one is appended.
    if (s_.OpenFilteredFirst(*Q)) {
      const bool av = IsAVFieldList(Key, Ident);
      Q->Append();
      Q->FieldByName("Q_USERKEY").SetValue(InUserKey);
      Q->FieldByName("Q_GROUPKEY").SetValue(InGroupKey);
      Q->FieldByName("Q_MODUL").SetValue(InModulKey);
      Q->FieldByName("Q_KEY").SetValue(Key);
      // For an AV field list with sub key 7 the row gets Q_SUBKEY 0 and Q_CONTEXT 7, just as
      // SettingFilter searches for it. Were the two to differ, each later write would miss the row
      // and append another.
      Q->FieldByName("Q_SUBKEY").SetValue(av ? 0 : InSubKey);
      Q->FieldByName("Q_CONTEXT").SetValue(graphics ? s_.FContextKey : av ? InSubKey : 0);
      Q->FieldByName("Q_SUBCONTEXT").SetValue(graphics ? s_.FContextSubKey : 0);
      Q->FieldByName("Q_HISTORYKEY").SetValue(0);
      Q->FieldByName("Q_ENTRY").SetValue(Ident);
    } else {
      Q->Edit();
    }
    Q->Fields(9).SetValue(Value.empty() ? dac::Value() : dac::Value(Value));
    s_.StampChange(*Q);
    // The pending row is cancelled before the error goes on, so the shared query is not left in
    // the middle of an edit. The outer handler then marks the connection offline.
    try {
      Q->Post();
    } catch (...) {
      Q->Cancel();
      throw;
    }
    // What was written is now the value a later write compares with.
    if (!graphics) RememberReadValue(rk, Value);
    result = Q;
  } catch (const std::exception& e) {
    NotifyHandledException();
    s_.SetDBOffline(kDBExcUnclassified, &e);
    if (failed) *failed = true;
    result = nullptr;
  }
  s_.GiveBack();
  return result;
}

void TConfigSettingsStore::WriteSystemString(int Key, const std::string& Ident, const std::string& Value,
                                             const std::string& DefaultForRead, int InModulKey, int InUserKey,
                                             int InGroupKey, int InSubKey) {
  // With SaveNow off the value is only queued, and ReadSystemString finds it there before it asks
  // the database.
  if (s_.SystemSaver.SaveNow)
    WriteLevelledString(*s_.ADOLORVIK_SYSTEMMODUL, Key, Ident, Value, DefaultForRead, InModulKey, InUserKey, InGroupKey,
                        InSubKey);
  else
    s_.SystemSaver.AddToList(Key, InSubKey, Ident, DefaultForRead, InModulKey, Value);
}

void TConfigSettingsStore::WriteGraphicString(int Key, int SubKey, const std::string& Ident, const std::string& Value,
                                              int InModulKey) {
  // The default passed for the comparison is empty, so writing an empty value where nothing is
  // stored adds no row. The zero keys stand for the current user, unless a save key redirects the
  // write.
  if (s_.GraphicSaver.SaveNow)
    WriteLevelledString(*s_.ADOLORVIK_GRAPHICSMODUL, Key, Ident, Value, "", InModulKey, 0, 0, SubKey);
  else
    s_.GraphicSaver.AddToList(Key, SubKey, s_.FContextKey, s_.FContextSubKey, Ident, InModulKey, Value);
}

std::vector<dac::Query*> TConfigSettingsStore::LevelQueries(bool graphics) const {
  if (graphics)
    return {s_.ADOLORVIK_GRAPHICSUSER.get(), s_.ADOLORVIK_GRAPHICSGROUP.get(), s_.ADOLORVIK_GRAPHICSGES.get()};
  return {s_.ADOLORVIK_SYSTEMUSER.get(), s_.ADOLORVIK_SYSTEMGROUP.get(), s_.ADOLORVIK_SYSTEMGES.get()};
}

void TConfigSettingsStore::DeleteGraphicString(int Key, int SubKey, const std::string& Ident, int InModulKey) {
  if (s_.CheckDBOffline() || HoldsNul(Ident)) return;
  dac::Query& q = *s_.ADOLORVIK_GRAPHICSMODUL;
  try {
    DeleteGraphicRow(q, Key, SubKey, Ident, InModulKey);
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
  }
  s_.GiveBack();
}

void TConfigSettingsStore::DeleteGraphicRow(dac::Query& q, int Key, int SubKey, const std::string& Ident,
                                            int InModulKey) {
  // Fetched afresh: rows written since the query was last opened went through the level queries.
  s_.FreshQuery(q);
  // Moving to another module also changes the session's current module, which stays changed after
  // the delete. Module 0 leaves the query on the module it already has.
  if (InModulKey != 0 && (InModulKey != s_.FModulKey || ParamInt(q, 0) != InModulKey)) {
    q.Close();
    SetParam(q, 0, InModulKey);
    s_.FModulKey = InModulKey;
  }
  // Chooses the owner as a graphic write does: the save group beats the save user, which beats the
  // current user. Rows of other levels stay, so a later read can fall back to a group or general
  // value.
  int user = s_.FSaveUserKey >= 0 ? s_.FSaveUserKey : s_.FUserKey;
  int group = 0;
  if (s_.FSaveGroupKey >= 0) {
    group = s_.FSaveGroupKey;
    user = 0;
  }
  q.SetFilter("Q_USERKEY = " + std::to_string(user) + " AND Q_GROUPKEY = " + std::to_string(group) +
              " AND Q_KEY = " + std::to_string(Key) + " AND Q_SUBKEY = " + std::to_string(SubKey) +
              " AND Q_ENTRY = " + dac::SqlStringLiteral(Ident));
  if (!s_.OpenFilteredFirst(q)) {
    q.Delete();
    // The level queries may still hold the deleted row among their fetched rows, and a read reuses
    // an open query whose parameters fit. Closing them forces a new fetch.
    s_.ADOLORVIK_GRAPHICSUSER->Close();
    s_.ADOLORVIK_GRAPHICSGROUP->Close();
    s_.ADOLORVIK_GRAPHICSGES->Close();
  }
}

int TConfigSettingsStore::ReadSystemIdentList(int Key, int SubKey, TSysIdentList* IdentList, int InModulKey,
                                              int InUserKey, int InGroupKey, bool Add_U_G_Keys) {
  if (!IdentList) return -1;
  int user = InUserKey, group = InGroupKey;
  // The session's keys are used only when both arguments are 0. A user given with group 0 is taken
  // as it is, and the statement then covers that user's rows and the general ones.
  if (InUserKey == 0 && InGroupKey == 0) {
    user = s_.FSaveUserKey >= 0 ? s_.FSaveUserKey : s_.FUserKey;
    group = 0;
    if (s_.FSaveGroupKey >= 0) {
      group = s_.FSaveGroupKey;
      user = 0;
    }
  }
  try {
    // The list is emptied before the query runs, so after an error it holds no old entries but may
    // be incomplete.
    IdentList->Clear();
    TLORVIKADOQuery q(s_.LORVIKADOConfig.get());
    q.SetSQL("SELECT Q_ENTRY, Q_USERKEY, Q_GROUPKEY FROM LORVIK_SYSTEM WHERE (Q_USERKEY = " + std::to_string(user) +
             " OR Q_USERKEY = 0) AND " + "(Q_GROUPKEY = " + std::to_string(group) + " OR Q_GROUPKEY = 0) AND " +
             "Q_MODUL = " + std::to_string(InModulKey) + " AND " + "Q_KEY = " + std::to_string(Key) + " AND " +
             "Q_SUBKEY = " + std::to_string(SubKey) + " ORDER BY Q_ENTRY");
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      auto ident = std::make_unique<TSysIdent>();
      ident->Ident = q.Fields(0).AsString();
      if (Add_U_G_Keys) {
        ident->UserKey = q.Fields(1).IsNull() ? 0 : q.Fields(1).AsInteger();
        ident->GroupKey = q.Fields(2).IsNull() ? 0 : q.Fields(2).AsInteger();
      }
      // An entry stored at several levels is listed once, with the keys of the first row met.
      if (IdentList->IndexOf(ident->Ident) < 0) IdentList->Add(std::move(ident));
    }
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
  return 0;
}

// ---------------------------------------------------------------- deletes and menu strings

int TConfigSettingsStore::DeleteSystemString(int Key, const std::string& Ident, int InModulKey, int InUserKey,
                                             int InGroupKey, int InSubKey) {
  if (s_.CheckDBOffline()) return kOffline;
  if (HoldsNul(Ident)) return 0;
  int result = 0;
  const int savedUser = s_.FUserKey;
  try {
    // No user key is handed to DeleteKeyedRows, so it travels through the session. The field is
    // set directly, not with SetUserKey, which would also move the query parameters. A user key
    // takes precedence: with user 12 and group 5 only the user branch runs.
    s_.FUserKey = InUserKey;
    if (InUserKey != 0) {
      result = rows_.DeleteKeyedRows(*s_.ADOLORVIK_System, Key, InSubKey, Ident, InModulKey, nullptr, false);
    } else if (InGroupKey != 0) {
      s_.SetGroupKey(InGroupKey);
      const std::string filter = "Q_USERKEY = 0 AND Q_GROUPKEY = " + std::to_string(InGroupKey) +
                                 " AND Q_KEY = " + std::to_string(Key) + " AND Q_SUBKEY = " +
                                 std::to_string(InSubKey) + " AND Q_ENTRY = " + dac::SqlStringLiteral(Ident);
      result = rows_.DeleteKeyedRows(*s_.ADOLORVIK_System, Key, InSubKey, Ident, InModulKey, &filter, false);
      s_.SetGroupKey(0);
    } else {
      result = rows_.DeleteKeyedRows(*s_.ADOLORVIK_SYSTEMGLOBAL, Key, InSubKey, Ident, InModulKey, nullptr, false);
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    s_.SetDBOffline(kDBExcUnclassified, &e);
    result = -1;
  }
  // Placed after the handler so that the session gets its own user back even when the delete
  // raised.
  s_.FUserKey = savedUser;
  ForgetAfterDelete();
  return result;
}

void TConfigSettingsStore::DeleteSystemStrings(int Key, int InModulKey, int InUserKey, int /*InGroupKey*/,
                                               int InSubKey) {
  if (s_.CheckDBOffline()) return;
  const int savedUser = s_.FUserKey;
  try {
    s_.FUserKey = InUserKey;
    if (InUserKey != 0) {
      // The filter names no Q_ENTRY, so it covers all of the user's entries under this key and sub
      // key. With user 0 nothing is deleted.
      const std::string filter = "Q_USERKEY = " + std::to_string(InUserKey) + " AND Q_GROUPKEY = 0 AND Q_KEY = " +
                                 std::to_string(Key) + " AND Q_SUBKEY = " + std::to_string(InSubKey);
      // A delete that raised has marked the connection offline, which the caller can ask.
      (void)rows_.DeleteKeyedRows(*s_.ADOLORVIK_System, Key, InSubKey, "", InModulKey, &filter, true);
    }
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
  }
  s_.FUserKey = savedUser;
  ForgetAfterDelete();
}

// Runs after failed deletes too. Each system query is closed because it may still hold deleted
// rows; the next use opens it again.
void TConfigSettingsStore::ForgetAfterDelete() {
  for (dac::Query* q : {s_.ADOLORVIK_System.get(), s_.ADOLORVIK_SYSTEMGLOBAL.get(), s_.ADOLORVIK_SYSTEMGES.get(),
                        s_.ADOLORVIK_SYSTEMGROUP.get(), s_.ADOLORVIK_SYSTEMUSER.get()})
    q->Close();
  // The remembered values of the deleted rows are no longer what the database holds.
  ReadList.clear();
}

std::string TConfigSettingsStore::ReadMenuString(int Key, const std::string& Ident, const std::string& Default,
                                                 int InModulKey, int InGroupKey, uint32_t InProductKey) {
  std::string result;
  // Offline gives an empty string, not the default, so a caller can get "" although it passed a
  // default.
  if (s_.CheckDBOffline()) return result;
  if (HoldsNul(Ident)) return Default;
  dac::Query& q = *s_.ADOLORVIK_MENU;
  try {
    q.SetFilter(OpenMenu(q, Key, Ident, InGroupKey, InModulKey, InProductKey));
    q.SetFiltered(true);
    // More than one row can match, since general rows with group or product 0 may be among them;
    // the last one in the query's order supplies the value.
    q.Last();
    if (q.IsEmpty())
      result = Default;
    else
      result = q.Fields(9).AsString();
    q.Close();
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
  }
  s_.GiveBack();
  return result;
}

void TConfigSettingsStore::WriteMenuString(int Key, const std::string& Ident, const std::string& Value, int InModulKey,
                                           int InGroupKey, uint32_t InProductKey) {
  if (s_.CheckDBOffline() || HoldsNul(Ident)) return;
  dac::Query& q = *s_.ADOLORVIK_MENU;
  try {
    std::string filter = OpenMenu(q, Key, Ident, InGroupKey, InModulKey, InProductKey);
    // Keeps a specific write off the general rows. For group 5 and product 0, a matching row with
    // Q_GROUPKEY 0 is passed over and a new row for group 5 is appended, so the general text stays
    // for the other groups.
    if (InGroupKey > 0) filter += " AND Q_GROUPKEY <> 0";
    if (InProductKey != 0) filter += " AND Q_SUBKEY <> 0";
    q.SetFilter(filter);
    if (s_.OpenFilteredFirst(q)) {
      q.Append();
      q.FieldByName("Q_USERKEY").SetValue(0);
      q.FieldByName("Q_GROUPKEY").SetValue(InGroupKey);
      q.FieldByName("Q_MODUL").SetValue(InModulKey);
      q.FieldByName("Q_KEY").SetValue(Key);
      q.FieldByName("Q_SUBKEY").SetValue(static_cast<int>(InProductKey));
      q.FieldByName("Q_CONTEXT").SetValue(0);
      q.FieldByName("Q_SUBCONTEXT").SetValue(0);
      q.FieldByName("Q_HISTORYKEY").SetValue(0);
      q.FieldByName("Q_ENTRY").SetValue(Ident);
    } else {
      q.Edit();
    }
    q.Fields(9).SetValue(Value.empty() ? dac::Value() : dac::Value(Value));
    PostOrCancel(q);
    q.Close();
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
  }
  s_.GiveBack();
}

void TConfigSettingsStore::RefreshSystemQuerys(bool QF) {
  // Reopening fetches rows that were written elsewhere in the meantime. All the queries share one
  // handler, so the first error marks the connection offline and leaves the remaining ones as they
  // were.
  try {
    for (dac::Query* q : {s_.ADOLORVIK_System.get(), s_.ADOLORVIK_SYSTEMUSER.get(), s_.ADOLORVIK_SYSTEMGROUP.get(),
                          s_.ADOLORVIK_SYSTEMGES.get()}) {
      q->Close();
      q->Open();
    }
    if (QF) {
      s_.ADOQuickFilters->Close();
      s_.ADOQuickFilters->Open();
    }
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
  }
}

}  // namespace lorvik
