// Evaluation strategies of the configuration database: the settings of the current strategy,
// the default strategy of a module, and finding, storing, deleting and listing strategies.
#include "configdb/db_lorvik_config.h"
#include "configdb/query_values.h"
#include "core/exception_log.h"
#include "core/module_keys.h"
#include "core/text_utils.h"
#include "db/like_pattern.h"
#include "db/query_wrappers.h"
#include "platform/os/ascii.h"
#include "platform/dac/sql_text.h"

namespace lorvik {

namespace {

// The module whose strategies a module uses.
int StrategyModule(int InModulKey) {
  switch (InModulKey) {
    case 26:
    case 27:
    case 40:
    case kModulCMM:
    case 80:
    case 90:
      return kModulProcessCapability;
    case 60:
      return kModulSampleAnalysis;
    default:
      return InModulKey;
  }
}

}  // namespace

std::string TDBLORVIKConfig::StrategyKeyFilter(const std::string& Ident, int SubType, int ActNo) {
  std::string f = "SUBTYPE = " + std::to_string(SubType) + " AND ";
  if (SubType != 0) f += " ActNo = " + std::to_string(ActNo) + " AND ";
  // The entry is a literal with its quotes doubled: exact match, no other row.
  return f + " ENTRY = " + dac::SqlStringLiteral(Ident);
}

// ---------------------------------------------------------------- settings of a strategy

std::string TDBLORVIKConfig::ReadStrategyString(const std::string& Ident, const std::string& Default, int SubType,
                                                int ActNo) {
  if (CheckDBOffline()) return "end";
  if (HoldsNul(Ident)) return Default;
  std::string result;
  dac::Query& q = *ADOStrategyKeys;
  try {
    ResetQuery(q);
    q.SetFilter(StrategyKeyFilter(Ident, SubType, ActNo));
    if (!q.Active()) q.Open();
    q.SetFiltered(true);
    result = OpenFilteredFirst(q) ? Default : q.FieldByName("VALUE").AsString();
  } catch (const std::exception& e) {
    NotifyHandledException();
    SetDBOffline(kDBExcUnclassified, &e);
    result = "end";
  }
  GiveBack();
  return result;
}

std::string TDBLORVIKConfig::ReadStrategyString(int InModulKey, const std::string& Ident, const std::string& Default,
                                                int SubType, int ActNo) {
  SetModulKey(InModulKey);
  return ReadStrategyString(Ident, Default, SubType, ActNo);
}

void TDBLORVIKConfig::WriteStrategyString(const std::string& Ident, const std::string& Value, int SubType,
                                          int ActNo) {
  if (CheckDBOffline() || HoldsNul(Ident)) return;
  if (!IsConnectionWriteProtected()) {
    dac::Query& q = *ADOStrategyKeys;
    try {
      FreshQuery(q);
      q.SetFilter(StrategyKeyFilter(Ident, SubType, ActNo));
      if (OpenFilteredFirst(q)) {
        q.Append();
        q.FieldByName("USERKEY").SetValue(0);
        q.FieldByName("COMPANYKEY").SetValue(FCompanyKey);
        q.FieldByName("MODUL").SetValue(FModulKey);
        q.FieldByName("SUBTYPE").SetValue(SubType);
        q.FieldByName("ACTNO").SetValue(ActNo);
        q.FieldByName("ENTRY").SetValue(Ident);
      } else {
        q.Edit();
      }
      q.FieldByName("VALUE").SetValue(Value);
      StampChange(q);
      PostOrCancel(q);
    } catch (const std::exception& e) {
      SetDBOffline(kDBExcUnclassified, &e);
    }
  }
  GiveBack();
}

void TDBLORVIKConfig::WriteStrategyString(int InModulKey, const std::string& Ident, const std::string& Value,
                                          int SubType, int ActNo) {
  SetModulKey(InModulKey);
  WriteStrategyString(Ident, Value, SubType, ActNo);
}

// ---------------------------------------------------------------- default strategy

std::string TDBLORVIKConfig::GetDefaultMarkField(int InModulKey) {
  if (CheckDBOffline()) return {};
  std::string result = "STANDARDSTRATEGY";
  try {
    dac::Query& q = *ADOStrategy;
    ResetQuery(q);
    if (MurendMode) {
      q.SetFilter("MODUL = " + std::to_string(InModulKey) + " AND STRATEGYCHANGED = 1");
      if (!OpenFilteredFirst(q)) result = "STRATEGYCHANGED";
    }
  } catch (const std::exception& e) {
    SetDBOffline(kDBExcUnclassified, &e);
  }
  STDStratFieldName = result;
  return result;
}

namespace {
std::string DefaultTail(int SubType, int CompanyKey) {
  return SubType == 0 ? std::string(" AND ACTNO = 0") : " AND COMPANYKEY = " + std::to_string(CompanyKey);
}
}  // namespace

int TDBLORVIKConfig::ReadDefaultStrategy(int InModulKey, int SubType) {
  if (CheckDBOffline()) return -1;
  int result = -1;
  dac::Query& q = *ADOStrategy;
  try {
    const std::string mark = GetDefaultMarkField(InModulKey);
    ResetQuery(q);
    const std::string modul = "MODUL = " + std::to_string(InModulKey);
    const std::string sub = " AND SUBTYPE = " + std::to_string(SubType) + DefaultTail(SubType, FCompanyKey);
    q.SetFilter(modul + " AND " + mark + " = 1" + sub);
    bool none = OpenFilteredFirst(q);
    if (none) {
      ResetQuery(q);
      q.SetFilter(modul + sub);
      none = OpenFilteredFirst(q);
    }
    if (none) {
      result = ServerMode ? -1 : 0;
    } else {
      const int company = FieldInt(q, "COMPANYKEY");
      result = SubType == 0 ? company : FieldInt(q, "ACTNO");
      SetModulKey(InModulKey);
      if (SubType == 0) SetCompanyKey(company);
      dac::Query& keys = *ADOStrategyKeys;
      keys.Close();
      keys.ParamByName("PARA_COMPANY").value = dac::Value(company);
      keys.ParamByName("PARA_MODUL").value = dac::Value(InModulKey);
      keys.Open();
      keys.First();
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    SetDBOffline(kDBExcUnclassified, &e);
    result = -1;
  }
  GiveBack();
  return result;
}

bool TDBLORVIKConfig::GetDefaultStrategy(int InModulKey, int SubType, int /*ActNo*/, int& StratKey,
                                         std::string& StratName) {
  StratName.clear();
  if (CheckDBOffline()) return false;
  bool result = false;
  try {
    dac::Query& q = *ADOStrategy;
    ResetQuery(q);
    StratKey = -1;
    const int modul = StrategyModule(InModulKey);
    const std::string mark = GetDefaultMarkField(modul);
    ResetQuery(q);
    q.SetFilter("MODUL = " + std::to_string(modul) + " AND " + mark + " = 1 AND SUBTYPE = " +
                std::to_string(SubType) + DefaultTail(SubType, FCompanyKey));
    if (!OpenFilteredFirst(q)) {
      StratKey = SubType != 0 ? FieldInt(q, "ACTNO") : FieldInt(q, "COMPANYKEY");
      StratName = q.FieldByName("COMPANYNAME").AsString();
      result = true;
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    SetDBOffline(kDBExcUnclassified, &e);
    result = false;
  }
  GiveBack();
  return result;
}

bool TDBLORVIKConfig::GetDefaultStrategy(int InModulKey, int& StratKey, std::string& StratName) {
  return GetDefaultStrategy(InModulKey, 0, 0, StratKey, StratName);
}

int TDBLORVIKConfig::WriteDefaultStrategy(int InModulKey, int StrategyKey, int SubType, int ActNo) {
  if (CheckDBOffline()) return -1;
  if (IsConnectionWriteProtected()) return -2;
  int result = -1;
  dac::Query& q = *ADOStrategy;
  try {
    ResetQuery(q);
    std::string base = "MODUL = " + std::to_string(InModulKey) + " AND SUBTYPE = " + std::to_string(SubType);
    base += SubType == 0 ? std::string(" AND ACTNO = 0") : " AND COMPANYKEY = " + std::to_string(StrategyKey);
    const char* mark = MurendMode ? "STRATEGYCHANGED" : "STANDARDSTRATEGY";
    q.SetFilter(base + " AND " + mark + " = 1");
    result = 0;
    bool write = true;
    if (!OpenFilteredFirst(q)) {
      const bool other = SubType == 0 ? FieldInt(q, "COMPANYKEY") != StrategyKey : FieldInt(q, "ACTNO") != ActNo;
      if (!other) {
        write = false;  // already the default: nothing changes
      } else {
        const int oldCompany = FieldInt(q, "COMPANYKEY");
        q.Edit();
        if (!MurendMode)
          q.FieldByName("STANDARDSTRATEGY").SetValue(0);
        else
          q.FieldByName("STRATEGYCHANGED").SetValue(SubType != 0 && InModulKey == kModulMeasurementSystem ? 2 : 0);
        StampChange(q);
        PostOrCancel(q);
        if (MurendMode && InModulKey == kModulMeasurementSystem && SubType == 0) {
          ResetQuery(q);
          q.SetFilter("MODUL = 30 AND COMPANYKEY = " + std::to_string(oldCompany));
          for (bool eof = OpenFilteredFirst(q); !eof; q.Next(), eof = q.Eof()) {
            q.Edit();
            q.FieldByName("STRATEGYCHANGED").SetValue(0);
            StampChange(q);
            PostOrCancel(q);
          }
        }
      }
    }
    if (write) {
      ResetQuery(q);
      q.SetFilter(base + (SubType == 0 ? " AND COMPANYKEY = " + std::to_string(StrategyKey)
                                       : " AND ACTNO = " + std::to_string(ActNo)));
      if (!OpenFilteredFirst(q)) {
        q.Edit();
        q.FieldByName(mark).SetValue(1);
        StampChange(q);
        PostOrCancel(q);
        result = 0;
      } else {
        result = -1;  // no such strategy; the old default stays cleared
      }
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    SetDBOffline(kDBExcUnclassified, &e);
    result = -1;
  }
  GiveBack();
  return result;
}

// ---------------------------------------------------------------- single strategies

int TDBLORVIKConfig::ReadStrategyRow(DB_Strategy_rec_t& rec) {
  if (CheckDBOffline()) return kOffline;
  dac::Query& q = *ADOStrategy;
  if (!q.Active() || q.Eof()) return -1;
  try {
    rec.CompanyKey = FieldInt(q, "COMPANYKEY");
    rec.Modul = FieldInt(q, "MODUL");
    rec.SubType = FieldInt(q, "SUBTYPE");
    rec.ActNo = FieldInt(q, "ACTNO");
    rec.StrategyName = q.FieldByName("COMPANYNAME").AsString();
    const std::string mark = STDStratFieldName.empty() ? std::string("STANDARDSTRATEGY") : STDStratFieldName;
    rec.StandardStrategy = FieldInt(q, mark.c_str()) != 0;
    rec.Visible = FieldInt(q, "STRATEGYVISIBLE") != 0;
    rec.Status = FieldInt(q, "STRATEGYSTATUS");
    rec.ChangeKeyOrMurendSTD = FieldInt(q, "STRATEGYCHANGED");
    rec.ChangeDate = FieldDate(q, "CHANGEDATE");
    rec.ChangeUser = q.FieldByName("CHANGEUSER").AsString();
  } catch (const std::exception& e) {
    SetDBOffline(kDBExcUnclassified, &e);
    return CodeForException(-1);
  }
  return 0;
}

namespace {

std::string StrategyFilter(int Modul, int CompanyKey, int SubType, int ActNo) {
  std::string f = "MODUL = " + std::to_string(Modul) + " AND COMPANYKEY = " + std::to_string(CompanyKey) +
                  " AND SUBTYPE = " + std::to_string(SubType);
  if (SubType > 0) f += " AND ACTNO = " + std::to_string(ActNo);
  return f;
}

// Puts a filter text back as FindStrategy and SetStrategy leave it: off, text, on.
void RestoreFilter(dac::Query& q, const std::string& text) {
  q.SetFiltered(false);
  q.SetFilter(text);
  q.SetFiltered(true);
}

}  // namespace

int TDBLORVIKConfig::FindStrategy(std::unique_ptr<DB_Strategy_rec_t>& rec, int InModulKey, int InCompanyKey,
                                  int InSubType, int InActNo) {
  rec = std::make_unique<DB_Strategy_rec_t>();
  if (CheckDBOffline()) return kOffline;
  int result = -1;
  dac::Query& q = *ADOStrategy;
  try {
    if (!q.Active()) q.Open();
    const auto mark = q.GetBookmark();
    const std::string kept = q.Filter();
    q.SetFiltered(false);
    q.SetFilter(StrategyFilter(InModulKey, InCompanyKey, InSubType, InActNo));
    q.SetFiltered(true);
    q.First();
    result = ReadStrategyRow(*rec);
    RestoreFilter(q, kept);
    q.GotoBookmark(mark);
  } catch (const std::exception& e) {
    NotifyHandledException();
    SetDBOffline(kDBExcUnclassified, &e);
    result = -1;
  }
  GiveBack();
  return result;
}

int TDBLORVIKConfig::SetStrategy(const DB_Strategy_rec_t* rec) {
  if (CheckDBOffline()) return kOffline;
  if (IsConnectionWriteProtected() || !rec) return -2;
  int result = -1;
  dac::Query& q = *ADOStrategy;
  dac::DataSet::Bookmark mark = 0;
  try {
    if (!q.Active()) q.Open();
    mark = q.GetBookmark();
    const std::string kept = q.Filter();
    q.SetFiltered(false);
    q.SetFilter(StrategyFilter(rec->Modul, rec->CompanyKey, rec->SubType, rec->ActNo));
    q.SetFiltered(true);
    q.First();
    const char* marker = MurendMode ? "STRATEGYCHANGED" : "STANDARDSTRATEGY";
    if (q.Eof()) {
      SetCompanyKey(rec->CompanyKey);
      q.Append();
      q.FieldByName("COMPANYKEY").SetValue(rec->CompanyKey);
      q.FieldByName("MODUL").SetValue(rec->Modul);
      q.FieldByName("SUBTYPE").SetValue(rec->SubType);
      q.FieldByName("ACTNO").SetValue(rec->ActNo);
      q.FieldByName("COMPANYNAME").SetValue(TextOrNull(rec->StrategyName));
      if (rec->Modul == kModulMeasurementSystem) q.FieldByName(marker).SetValue(rec->SubType > 0 && rec->StandardStrategy ? 1 : 0);
      q.FieldByName("STRATEGYVISIBLE").SetValue(rec->Visible ? 1 : 0);
      q.FieldByName("STRATEGYSTATUS").SetValue(rec->Status);
      q.FieldByName("STRATEGYCHANGED")
          .SetValue(MurendMode && (rec->Modul == kModulProcessCapability || rec->Modul == kModulMeasurementSystem) ? 1 : rec->ChangeKeyOrMurendSTD);
    } else {
      q.Edit();
      q.FieldByName("COMPANYNAME").SetValue(TextOrNull(rec->StrategyName));
      if (rec->Modul != kModulMeasurementSystem) {
        q.FieldByName("STANDARDSTRATEGY").SetValue(0);
      } else if (rec->SubType > 0) {
        if (MurendMode)
          q.FieldByName("STRATEGYCHANGED").SetValue(rec->ChangeKeyOrMurendSTD);
        else
          q.FieldByName("STANDARDSTRATEGY").SetValue(rec->StandardStrategy ? 1 : 0);
      }
      q.FieldByName("STRATEGYVISIBLE").SetValue(rec->Visible ? 1 : 0);
    }
    StampChange(q);
    PostOrCancel(q);
    RestoreFilter(q, kept);
    result = 0;
  } catch (const std::exception& e) {
    NotifyHandledException();
    SetDBOffline(kDBExcUnclassified, &e);
    result = -1;
  }
  try {
    if (q.Active() && !q.IsEmpty()) q.GotoBookmark(mark);
  } catch (const std::exception&) {
    NotifyHandledException();  // the cursor stays where it is
  }
  GiveBack();
  return result;
}

int TDBLORVIKConfig::DeleteStrategyAndStrings(int InModulKey, int CompanyKey, int SubType, int ActNo) {
  if (CheckDBOffline()) return kOffline;
  try {
    if (IsConnectionWriteProtected()) return -2;
    std::string c = "MODUL = " + std::to_string(InModulKey) + " AND SUBTYPE = " + std::to_string(SubType) +
                    " AND COMPANYKEY = " + std::to_string(CompanyKey);
    if (SubType != 0) c += " AND ACTNO = " + std::to_string(ActNo);
    LORVIKADOConfig->ExecSQL("DELETE FROM LORVIK_STRATEGY WHERE " + c, false);
    LORVIKADOConfig->ExecSQL("DELETE FROM LORVIK_STRATEGYKEYS_NEW WHERE " + c, false);
    if (InModulKey == kModulMeasurementSystem && SubType == 0) {
      // A main strategy of module 30 takes its sub-strategies with it.
      c = "MODUL = " + std::to_string(InModulKey) + " AND COMPANYKEY = " + std::to_string(CompanyKey);
      LORVIKADOConfig->ExecSQL("DELETE FROM LORVIK_STRATEGY WHERE " + c, false);
      LORVIKADOConfig->ExecSQL("DELETE FROM LORVIK_STRATEGYKEYS_NEW WHERE " + c, false);
    }
    ADOStrategy->Close();
    ADOStrategyKeys->Close();
  } catch (const std::exception& e) {
    SetDBOffline(kDBExcUnclassified, &e);
    return CodeForException(-1);
  }
  return 0;
}

int TDBLORVIKConfig::DeleteStrategyKeyEntry(int InModulKey, int CompanyKey, const std::string& InEntry, int SubType,
                                            int ActNo) {
  if (CheckDBOffline()) return kOffline;
  if (HoldsNul(InEntry)) return -1;
  int result = -1;
  try {
    if (IsConnectionWriteProtected()) return -2;
    // The prefix is bound, with its wildcard characters escaped: it deletes its own entries only.
    std::string c = "MODUL = " + std::to_string(InModulKey) + " AND SUBTYPE = " + std::to_string(SubType) +
                    " AND COMPANYKEY = " + std::to_string(CompanyKey) + " AND ENTRY LIKE :ENTRY ESCAPE '!'";
    if (SubType != 0) c += " AND ACTNO = " + std::to_string(ActNo);
    const std::string pattern = LikePrefixPattern(InEntry, LORVIKADOConfig->System());
    dac::Command del(LORVIKADOConfig.get());
    del.SetCommandText("DELETE FROM LORVIK_STRATEGYKEYS_NEW WHERE " + c);
    del.ParamByName("ENTRY").value = dac::Value(pattern);
    del.Execute();
    TLORVIKADOQuery left(LORVIKADOConfig.get());
    left.SetSQL("SELECT * FROM LORVIK_STRATEGYKEYS_NEW WHERE " + c);
    left.ParamByName("ENTRY").value = dac::Value(pattern);
    left.Open();
    result = left.Eof() ? 1 : -1;
    ADOStrategyKeys->Close();
  } catch (const std::exception& e) {
    NotifyHandledException();
    SetDBOffline(kDBExcUnclassified, &e);
    result = -1;
  }
  return result;
}

// ---------------------------------------------------------------- lists

int TDBLORVIKConfig::GetFirstStrategy(std::unique_ptr<DB_Strategy_rec_t>& rec, int InModulKey,
                                      bool OnlyVisibleStrategys, int InSubType, bool freerec) {
  rec = std::make_unique<DB_Strategy_rec_t>();
  if (CheckDBOffline()) {
    if (freerec) rec.reset();
    return kOffline;
  }
  std::string filter;
  auto add = [&](const std::string& part) { filter += (filter.empty() ? "" : " AND ") + part; };
  if (InModulKey != 0) add("MODUL = " + std::to_string(InModulKey));
  if (OnlyVisibleStrategys) add("STRATEGYVISIBLE = 1");
  add("SUBTYPE = " + std::to_string(InSubType));
  if (InSubType > 0) add("COMPANYKEY = " + std::to_string(FCompanyKey));
  const std::function<void(dac::Query&)> first = [&](dac::Query& q) {
    ResetQuery(q);
    q.SetFilter(filter);
  };
  int result = WalkStep(*ADOStrategy, &first, [&](dac::Query&) {
    if (ReadStrategyRow(*rec) != 0) throw std::runtime_error("the strategy row cannot be read");
  });
  if (result != 0 && freerec) rec.reset();
  return result;
}

int TDBLORVIKConfig::GetNextStrategy(std::unique_ptr<DB_Strategy_rec_t>& rec, bool freerec) {
  rec = std::make_unique<DB_Strategy_rec_t>();
  if (CheckDBOffline()) {
    if (freerec) rec.reset();
    return kOffline;
  }
  int result = WalkStep(*ADOStrategy, nullptr, [&](dac::Query&) {
    if (ReadStrategyRow(*rec) != 0) throw std::runtime_error("the strategy row cannot be read");
  });
  if (result != 0 && freerec) rec.reset();
  return result;
}

int TDBLORVIKConfig::GetStrategys(TStrategyObjList* list, int InModulKey, bool OnlyVisibleStrategys,
                                  int InSubType) {
  if (!list) return 32;
  list->Clear();
  if (CheckDBOffline()) return kOffline;
  std::unique_ptr<DB_Strategy_rec_t> rec;
  int step = GetFirstStrategy(rec, InModulKey, OnlyVisibleStrategys, InSubType, true);
  const int result = step == 0 ? 0 : -1;
  while (step == 0) {
    list->Add(std::move(rec));
    step = GetNextStrategy(rec, true);
  }
  list->ModulKey = InModulKey;
  list->OnlyVisibleStrategys = OnlyVisibleStrategys;
  list->SubType = InSubType;
  return result;
}

bool TDBLORVIKConfig::IsNameAcceptable(int InModulKey, const std::string& name) {
  std::unique_ptr<DB_Strategy_rec_t> rec;
  for (int step = GetFirstStrategy(rec, InModulKey, true, 0, false); step == 0; step = GetNextStrategy(rec, true))
    if (SameTextIgnoreBlanks(rec->StrategyName, name)) return false;
  return true;
}

void TDBLORVIKConfig::SwitchStrategyKeys(bool to_new) {
  dac::Query& q = *ADOStrategyKeys;
  q.Close();
  std::string sql = q.SQL();
  const std::string upper = os::AsciiUpper(sql);
  if (to_new) {
    const size_t pos = upper.find("LORVIK_STRATEGYKEYS");
    if (!os::ContainsNoCase(sql, "LORVIK_STRATEGYKEYS_NEW") && pos != std::string::npos)
      sql.replace(pos, 19, "LORVIK_STRATEGYKEYS_NEW");
  } else {
    const size_t pos = upper.find("LORVIK_STRATEGYKEYS_NEW");
    if (pos != std::string::npos) sql.replace(pos, 23, "LORVIK_STRATEGYKEYS");
  }
  q.SetSQL(sql);
  q.Open();
}

}  // namespace lorvik
