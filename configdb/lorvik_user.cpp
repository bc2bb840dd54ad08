// The user database class: its queries, the login and the look-ups of a user.
#include "configdb/lorvik_user.h"

#include "configdb/query_values.h"
#include "configdb/user_names.h"
#include "core/exception_log.h"
#include "core/lorvik_ini.h"
#include "core/passwords.h"
#include "core/system_info.h"
#include "db/db_dialect.h"
#include "db/sql_dialect.h"
#include "platform/os/guid.h"
#include "platform/os/text_case.h"
#include "platform/dac/sql_text.h"

#include <iostream>

namespace lorvik {

namespace {

const char kFirstUserSQL[] =
    "SELECT USERNO,USERGROUP,UCASE(USERNAME) AS UPPERUSERNAME,USERNAME,PASSWORD,USINIDAT,USHIERA,USBEREICH,USABT,"
    "USWERKSTATT,USNAME,USFIRMA,USABTNAME,USFON,USFAX,USMAIL,USZUS FROM LORVIK_USER ORDER BY USERNAME";
const char kFirstRightsSQL[] =
    "SELECT LORVIK_USERRIGHTS.*, LORVIK_USERGROUP.GROUPNAME FROM LORVIK_USERGROUP INNER JOIN LORVIK_USERRIGHTS ON "
    "LORVIK_USERGROUP.GROUPNO = LORVIK_USERRIGHTS.ZRUSERGROUP";

std::string TextOf(dac::Query& q, const char* column) { return q.ValueOf(column).AsString(); }

int IntOf(dac::Query& q, const char* column, int none) {
  const dac::Value v = q.ValueOf(column);
  return v.IsNull() ? none : v.AsInteger();
}

}  // namespace

TDBLORVIKUser::TDBLORVIKUser(const std::string& LORVIKConnect, const TTableName* TableNames_in,
                             const std::string& _ini_file_path)
    : ini_file_path(_ini_file_path) {
  ADOUser = MakeFetchAllQuery(kFirstUserSQL);
  ADOUserRights = MakeFetchAllQuery(kFirstRightsSQL);
  ADOGroup = MakeFetchAllQuery("SELECT * FROM LORVIK_USERGROUP ORDER BY GROUPNAME");
  // Edits through the user query (also when it joins the rights) go to LORVIK_USER only.
  ADOUser->SetUpdateTable("LORVIK_USER");
  if (TableNames_in) {
    TableNames = std::make_unique<TTableName>();
    for (const auto& t : *TableNames_in) TableNames->Add(t->Entry(), t->TableType());
  }
  InitDBUserRec(&User_rec);
  InitFDARec(&FDA_rec);
  try {
    LORVIKADOConfig = CreateDBConnection(LORVIKConnect, "DBUSER", "", 0, false);
    if (LORVIKADOConfig) LORVIKADOConfig->SetLoginPrompt(false);
  } catch (const std::exception&) {
    // reason: no connection then: `OpenDB` answers 1 without it, which its caller reports
    LORVIKADOConfig.reset();
  }
}

TDBLORVIKUser::~TDBLORVIKUser() {
  for (dac::Query* q : {ADOUser.get(), ADOUserRights.get(), ADOGroup.get()}) q->SetConnection(nullptr);
  if (TableNames) TableNames->Clear();
}

int TDBLORVIKUser::OpenDB() {
  if (!TableNames || !LORVIKADOConfig) return 1;
  try {
    bool msProv = false;
    std::string schema;
    GetDBTypeOfOpenConnection(*LORVIKADOConfig, DatabaseType, msProv, schema, nullptr);
    const bool plusJoins = DialectOf(DatabaseType).plus_outer_joins;
    const bool rights = IsInTableNames(TableNames.get(), "LORVIK_USERRIGHTS");
    if (IsInTableNames(TableNames.get(), "LORVIK_USER")) {
      dac::Query probe(LORVIKADOConfig.get());
      probe.SetSQL("SELECT * FROM LORVIK_USER");
      probe.Open();
      auto has = [&](const char* c) { return probe.FindFieldIndex(c) >= 0; };
      LoginColumnsExist = has("USLOGIN") && has("USLOGINIP") && has("USLOGINPC");
      LogoutColumnsExist = has("USLOGOUT") && has("USLOGOUTIP") && has("USLOGOUTPC");
      GUserNoExist = has("GUSERNO");
      FUserFlagsExist = has("USERFLAGS");
      UserDomainExist = has("USERDOMAIN");
      UserGUIDExist = has("USERGUID");
      MitUserSignatur = has("USSIGNATURE") && has("USSIGNATUREFILEXT");
      const int pw = probe.FindFieldIndex("PASSWORD");
      if (pw >= 0 && probe.FieldDefs()[static_cast<size_t>(pw)].size > 0)
        MaxEncrPwdSize = probe.FieldDefs()[static_cast<size_t>(pw)].size - 3;
      probe.Close();

      ADOUser->SetConnection(LORVIKADOConfig.get());
      ADOGroup->SetConnection(LORVIKADOConfig.get());
      std::string sql = kFirstUserSQL;
      if (rights) {
        sql =
            "SELECT LORVIK_USER.USERNO,LORVIK_USER.USERGROUP,LORVIK_USER.USERNAME,LORVIK_USER.PASSWORD,"
            "LORVIK_USER.USINIDAT,LORVIK_USER.USHIERA,LORVIK_USER.USBEREICH,LORVIK_USER.USABT,"
            "LORVIK_USER.USWERKSTATT,LORVIK_USER.USNAME,LORVIK_USER.USFIRMA,LORVIK_USER.USABTNAME,"
            "LORVIK_USER.USFON,LORVIK_USER.USFAX,LORVIK_USER.USMAIL,LORVIK_USER.USZUS";
        if (LoginColumnsExist && LogoutColumnsExist)
          sql +=
              ", LORVIK_USER.USLOGIN, LORVIK_USER.USLOGOUT, LORVIK_USER.USLOGINIP, LORVIK_USER.USLOGOUTIP, "
              "LORVIK_USER.USLOGINPC, LORVIK_USER.USLOGOUTPC";
        if (FUserFlagsExist) sql += ", USERFLAGS";
        if (UserDomainExist) sql += ", USERDOMAIN";
        if (UserGUIDExist) sql += ", USERGUID";
        if (GUserNoExist) sql += ", GUSERNO";
        sql += ", LORVIK_USERRIGHTS.* FROM LORVIK_USER";
        if (plusJoins)
          sql += ", LORVIK_USERRIGHTS WHERE LORVIK_USER.USERGROUP = LORVIK_USERRIGHTS.ZRUSERGROUP(+)";
        else
          sql += " LEFT JOIN LORVIK_USERRIGHTS ON LORVIK_USER.USERGROUP = LORVIK_USERRIGHTS.ZRUSERGROUP";
        sql += " ORDER BY USERNAME";
      }
      ReplaceUCaseByUpper(sql, DatabaseType);
      ADOUser->Close();
      ADOUser->SetSQL(sql);
      ADOUser->Open();
      LogFoldAlikeNames();
      ADOUser->First();
      ADOGroup->Close();
      ADOGroup->Open();
    }
    if (rights) {
      ADOUserRights->SetConnection(LORVIKADOConfig.get());
      std::string sql = "SELECT LORVIK_USERRIGHTS.*, LORVIK_USERGROUP.GROUPNAME FROM LORVIK_USERGROUP ";
      sql += plusJoins ? ", LORVIK_USERRIGHTS WHERE LORVIK_USERGROUP.GROUPNO = LORVIK_USERRIGHTS.ZRUSERGROUP"
                    : "INNER JOIN LORVIK_USERRIGHTS ON LORVIK_USERGROUP.GROUPNO = LORVIK_USERRIGHTS.ZRUSERGROUP";
      ReplaceUCaseByUpper(sql, DatabaseType);
      ADOUserRights->Close();
      ADOUserRights->SetSQL(sql);
      ADOUserRights->Open();
      ADOUserRights->First();
    }
  } catch (const std::exception&) {
    return CodeForException(1);
  }
  return 0;
}

void TDBLORVIKUser::LogFoldAlikeNames() {
  std::vector<std::string> names;
  for (ADOUser->First(); !ADOUser->Eof(); ADOUser->Next())
    if (!ADOUser->ValueOf("USERNAME").IsNull()) names.push_back(TextOf(*ADOUser, "USERNAME"));
  NameClashLog.clear();
  for (const auto& group : FoldAlikeUserNames(names)) {
    NameClashLog.push_back(FoldAlikeUserNamesLine(group));
    std::cerr << NameClashLog.back() << "\n";
  }
}

int TDBLORVIKUser::ReloadDB() {
  if (!TableNames) return 1;
  try {
    if (IsInTableNames(TableNames.get(), "LORVIK_USER")) ADOUser->Refresh();
    if (IsInTableNames(TableNames.get(), "LORVIK_USERRIGHTS")) ADOUserRights->Refresh();
    if (IsInTableNames(TableNames.get(), "LORVIK_USERGROUP")) ADOGroup->Refresh();
  } catch (const std::exception&) {
    return CodeForException(1);
  }
  return 0;
}

int TDBLORVIKUser::CloseDB() {
  try {
    for (dac::Query* q : {ADOUser.get(), ADOUserRights.get(), ADOGroup.get()}) q->Close();
  } catch (const std::exception&) {
    return CodeForException(1);
  }
  return 0;
}

// ---------------------------------------------------------------- filters and look-ups

void TDBLORVIKUser::SetUserFilter(const std::string& filter, bool case_insensitive) {
  Was_Filtered = ADOUser->Filtered();
  Tmp_Last_Filter = ADOUser->Filter();
  ApplyUserFilter(filter, case_insensitive);
}

void TDBLORVIKUser::ApplyUserFilter(const std::string& filter, bool case_insensitive) {
  if (!ADOUser->Active()) ADOUser->Open();
  ADOUser->SetFiltered(false);
  ADOUser->SetFilterCaseInsensitive(case_insensitive);
  ADOUser->SetFilter(filter);
  ADOUser->SetFiltered(true);
}

void TDBLORVIKUser::RestoreUserFilter() {
  if (!Was_Filtered) return;
  try {
    ADOUser->SetFiltered(false);
    ADOUser->SetFilter(Tmp_Last_Filter);
    ADOUser->SetFiltered(true);
  } catch (const std::exception&) {
    NotifyHandledException();  // the user list stays unfiltered
  }
}

bool TDBLORVIKUser::FindUserRow(int UserNo) {
  SetUserFilter("USERNO = " + std::to_string(UserNo));
  ADOUser->First();
  return !ADOUser->Eof();
}

bool TDBLORVIKUser::FindUserRow(const std::string& UserName) {
  FNameClash.clear();
  if (HoldsNul(UserName)) return false;
  // The name is a literal with its quotes doubled: a crafted name matches no other user.
  const std::string filter = "USERNAME = " + dac::SqlStringLiteral(UserName);
  SetUserFilter(filter, false);
  ADOUser->First();
  if (!ADOUser->Eof()) return true;  // the exact name wins
  ApplyUserFilter(filter, true);
  std::vector<std::string> names;
  for (ADOUser->First(); !ADOUser->Eof(); ADOUser->Next()) names.push_back(TextOf(*ADOUser, "USERNAME"));
  const UserNameMatch m = MatchUserName(names, UserName);
  if (m.index < 0) {
    FNameClash = m.clash;
    return false;
  }
  ADOUser->First();
  for (int i = 0; i < m.index; ++i) ADOUser->Next();
  return true;
}

std::string TDBLORVIKUser::LookUpText(int UserNo, const char* column) {
  std::string result;
  try {
    if (FindUserRow(UserNo)) result = TextOf(*ADOUser, column);
  } catch (const std::exception&) {
    result.clear();
  }
  RestoreUserFilter();
  return result;
}

std::string TDBLORVIKUser::InternalGetUserNameViaNR(int UserNo) { return LookUpText(UserNo, "USERNAME"); }

int TDBLORVIKUser::InternalGetUserNrViaName(const std::string& UserName) {
  int result = -1;
  try {
    if (FindUserRow(UserName)) result = IntOf(*ADOUser, "USERNO", -1);
  } catch (const std::exception&) {
    NotifyHandledException();
    result = -1;
  }
  RestoreUserFilter();
  return result;
}

int TDBLORVIKUser::InternalGetUserType(int UserNo) {
  if (!FUserFlagsExist) return 0;
  int result = 0;
  try {
    if (FindUserRow(UserNo)) result = IntOf(*ADOUser, "USERFLAGS", 0);
  } catch (const std::exception&) {
    NotifyHandledException();
    result = 0;
  }
  RestoreUserFilter();
  return result;
}

std::string TDBLORVIKUser::InternalGetUserDomain(int UserNo) {
  return UserDomainExist ? LookUpText(UserNo, "USERDOMAIN") : std::string();
}

std::string TDBLORVIKUser::InternalGetUserGUID(int UserNo) {
  return UserGUIDExist ? LookUpText(UserNo, "USERGUID") : std::string();
}

std::string TDBLORVIKUser::InternalGetPasswortViaNR(int UserNo) { return LookUpText(UserNo, "PASSWORD"); }

// ---------------------------------------------------------------- login

int TDBLORVIKUser::InternalUserConnect(const std::string& UserId, const std::string& PassWort, bool CheckPassword,
                                       int32_t* pUsZus) {
  int result = kLoginFailed;
  Was_Filtered = ADOUser->Filtered();
  Tmp_Last_Filter = ADOUser->Filter();
  const bool was_filtered = Was_Filtered;
  const std::string last_filter = Tmp_Last_Filter;
  LastLoginError.clear();
  try {
    // The password is checked against what the database holds now: rows that could not be read
    // afresh let nobody in.
    const bool fresh = ReloadDB() == 0;
    FUserKey = -1;
    if (!fresh) {
      result = kLoginFailed;
    } else if (!FindUserRow(UserId)) {
      result = kLoginUnknownUser;
      if (!FNameClash.empty()) {
        result = kLoginNameClash;
        LastLoginError = UserNameClashText(UserId, FNameClash);
      }
    } else {
      User_rec.UserName = TextOf(*ADOUser, "USERNAME");
      const std::string stored = TextOf(*ADOUser, "PASSWORD");
      bool same;
      if (!IsScrambledPassword(stored) && IsProtectedPassword(stored, true)) {
        // A hashed password matches only the exact text typed.
        std::string typed;
        HashPassword(PassWort, typed);
        same = SamePassword(typed, stored);
      } else {
        // Both plain: the typed text is compared as text, never read as a stored form.
        std::string plain;
        UnscramblePassword(stored, plain);
        same = FDA_rec.FDA_PWD_CaseSensitive ? PassWort == plain : os::EqualsFoldCase(PassWort, plain);
        // A stored empty password is no password: it lets nobody in unless that is allowed.
        if (plain.empty() && LOGIN_WITHOUT_PW_ALLOWED == 0) same = false;
      }
      if (pUsZus) *pUsZus = IntOf(*ADOUser, "USZUS", 0);
      bool allowed = !CheckPassword || same;
      if (!allowed && SystemLogonFits(UserId, User_rec.UserName)) {
        std::string domain;
        GetAccountDomain(WinUser, domain);
        allowed = CheckWindowsLogon(WinUser, UserId, PassWort, ReadWinLogonSettings(ini_file_path), domain);
      }
      if (!allowed) {
        User_rec.PasswortCLEAR.clear();
        User_rec.PasswortCRY.clear();
        User_rec.PWD_IS_HASH = false;
        result = kLoginWrongPassword;
      } else {
        // A record that could not be filled (its rights unread) lets nobody in.
        if (Fill_UserRec() != 0) {
          result = kLoginFailed;
        } else {
          result = IntOf(*ADOUser, "USERNO", -1);
          LastUserConnected = User_rec.UserName;
          FUserKey = result;
        }
      }
    }
  } catch (const std::exception&) {
    NotifyHandledException();
    result = kLoginFailed;
  }
  Was_Filtered = was_filtered;
  Tmp_Last_Filter = last_filter;
  RestoreUserFilter();
  return result;
}

void TDBLORVIKUser::FillBasics() {
  DB_User_rec_t& r = User_rec;
  r.UserNo = IntOf(*ADOUser, "USERNO", 0);
  r.G_UserNo = GUserNoExist ? IntOf(*ADOUser, "GUSERNO", -1) : -1;
  r.UserGroup = IntOf(*ADOUser, "USERGROUP", 0);
  r.UserName = TextOf(*ADOUser, "USERNAME");
  struct NameTable {
    const char* table;
    const char* column;
    std::string* field;
  };
  const NameTable names[] = {{"LORVIK_AREA", "USBEREICH", &r.Bereich},
                             {"LORVIK_DEPT", "USABT", &r.Abteilung},
                             {"LORVIK_WORKSHOP", "USWERKSTATT", &r.Werkstatt},
                             {"LORVIK_COST", "USHIERA", &r.Kostenstelle}};
  for (const NameTable& n : names) {
    if (!IsInTableNames(TableNames.get(), n.table)) continue;
    dac::Query q(LORVIKADOConfig.get());
    q.SetSQL(std::string("SELECT ") + n.table + ".Q_NAME FROM " + n.table + " WHERE Q_KEY = " +
             std::to_string(IntOf(*ADOUser, n.column, 0)));
    q.Open();
    // A missing row leaves the field as it was.
    if (!q.Eof()) *n.field = q.Fields(0).AsString();
  }
  r.Name = TextOf(*ADOUser, "USNAME");
  r.Firma = TextOf(*ADOUser, "USFIRMA");
  r.Telefon = TextOf(*ADOUser, "USFON");
  r.Fax = TextOf(*ADOUser, "USFAX");
  r.Mail = TextOf(*ADOUser, "USMAIL");
  r.UserFlags = FUserFlagsExist ? IntOf(*ADOUser, "USERFLAGS", 0) : 0;
}

int TDBLORVIKUser::Fill_UserRec() {
  try {
    DB_User_rec_t& r = User_rec;
    const std::string stored = TextOf(*ADOUser, "PASSWORD");
    r.PasswortCLEAR = stored;
    r.PWD_IS_HASH = IsHashedPassword(stored);
    r.PasswortCRY.clear();
    if (IsScrambledPassword(stored)) {
      r.PasswortCRY = stored;
      UnscramblePassword(stored, r.PasswortCLEAR);
    } else if (r.PWD_IS_HASH) {
      r.PasswortCRY = stored;
    }
    FillBasics();
    // A group without a rights row has the rights of none: nothing of the user before stays.
    if (IsInTableNames(TableNames.get(), "LORVIK_USERRIGHTS") && GetUserRights(r.UserGroup, &r.Rights) == kRightsNoRow)
      InitUserGroupRightRec(&r.Rights);
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
  return 0;
}

void TDBLORVIKUser::Fill_User_Rec_light(int UserId) {
  if (UserId == -1) {
    InitDBUserRec(&User_rec);
    return;
  }
  try {
    if (FindUserRow(UserId)) FillBasics();
  } catch (const std::exception&) {
    NotifyHandledException();  // the record keeps its defaults
  }
  RestoreUserFilter();
}

int TDBLORVIKUser::Internal_Insert_New_Windows_User(const std::string& UserName) {
  LastLoginError.clear();
  if (UserName.empty() || HoldsNul(UserName)) return -1;
  try {
    // A name equal to a stored one by the case rule would take that user's logins.
    dac::Query names(LORVIKADOConfig.get());
    names.SetSQL("SELECT USERNAME FROM LORVIK_USER");
    names.Open();
    for (; !names.Eof(); names.Next()) {
      if (names.Fields(0).IsNull() || !os::EqualsFoldCase(names.Fields(0).AsString(), UserName)) continue;
      LastLoginError = "A user named \"" + names.Fields(0).AsString() + "\" already exists.";
      return -1;
    }
    names.Close();
    dac::Query max(LORVIKADOConfig.get());
    max.SetSQL("SELECT MAX(USERNO) FROM LORVIK_USER");
    max.Open();
    const int next = (max.Eof() || max.Fields(0).IsNull() ? 0 : max.Fields(0).AsInteger()) + 1;
    max.Close();
    // Nobody knows this secret: such a user logs in through the system logon only.
    std::string secret;
    HashPassword(os::NewGuidString() + os::NewGuidString(), secret);
    if (!ADOUser->Active()) ADOUser->Open();
    ADOUser->Append();
    ADOUser->FieldByName("USERNO").SetValue(next);
    ADOUser->FieldByName("USERGROUP").SetValue(kSystemLogonGroup);
    ADOUser->FieldByName("USERNAME").SetValue(UserName);
    ADOUser->FieldByName("USNAME").SetValue(UserName);
    ADOUser->FieldByName("PASSWORD").SetValue(secret);
    ADOUser->FieldByName("USFIRMA").SetValue(dac::Value());
    ADOUser->FieldByName("USZUS").SetValue(0);
    if (FUserFlagsExist && ADOUser->FindFieldIndex("USERFLAGS") >= 0) ADOUser->FieldByName("USERFLAGS").SetValue(2);
    if (UserDomainExist && ADOUser->FindFieldIndex("USERDOMAIN") >= 0) {
      std::string domain;
      GetAccountDomain(UserName, domain);
      ADOUser->FieldByName("USERDOMAIN").SetValue(domain.empty() ? dac::Value() : dac::Value(domain));
    }
    PostOrCancel(*ADOUser);
    return next;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

}  // namespace lorvik
