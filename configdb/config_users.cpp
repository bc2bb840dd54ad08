// Users and user groups of the configuration database: lists, look-ups and administration.
#include <algorithm>

#include "configdb/db_lorvik_config.h"
#include "configdb/query_values.h"
#include "configdb/user_names.h"
#include "core/exception_log.h"
#include "core/passwords.h"
#include "db/query_wrappers.h"
#include "platform/os/ascii.h"
#include "platform/os/guid.h"
#include "platform/dac/sql_text.h"

namespace lorvik {

namespace {

// Lists, finds and administers the users and user groups. Reading goes through two shared queries,
// ADOUsers and ADOUserGroups: the First and Next methods walk them, while look-ups and changes put
// their own filter on them, so none of these may run in the middle of a walk. Changes to an
// existing row pass through AdminOnUser or AdminOnGroup, which check the state and the number,
// place the cursor on the row, run the given edit and turn exceptions into an error text. Side
// questions, such as name checks, counts and department names, use queries of their own and leave
// the shared cursors where they are.
constexpr int kAdminFailed = -20006;
// The request was refused by a check: a number out of range, no such row, a name already taken, a
// wrong old password, or a group that is reserved or still has users.
constexpr int kCheckFailed = -990;
// Given by SetUserFlag when the flag already has the wanted value. It is not 0, so callers can
// tell it from a change that was made.
constexpr int kNothingChanged = 116;

const char kOfflineText[] = "Configuration database is offline.";

// The stored form of a password the system writes: hashed; no password stays empty (NULL).
std::string StoredPassword(const std::string& plain) {
  if (plain.empty()) return {};
  std::string hashed;
  HashPassword(plain, hashed);
  return hashed;
}

// Gives the first column of the first row, with NULL read as 0. SELECT MAX over an empty table
// still yields one row holding NULL, so found is true and the result 0.
int ScalarInt(DADIREZOZAdavizerov* conn, const std::string& sql, bool& found) {
  TLORVIKADOQuery q(conn);
  q.SetSQL(sql);
  q.Open();
  found = !q.Eof();
  return found && !q.Fields(0).IsNull() ? q.Fields(0).AsInteger() : 0;
}

}  // namespace

// ---------------------------------------------------------------- reading

int TDBLORVIKConfig::GetFirstUserGroup(std::unique_ptr<TEntryObj>& s) {
  s.reset();
  if (CheckDBOffline()) return kOffline;
  const std::function<void(dac::Query&)> first = [this](dac::Query& q) { ResetQuery(q); };
  // The setup passed here makes WalkStep start a new walk. GetNextUserGroup passes none and goes
  // on from the current row.
  return WalkStep(*ADOUserGroups, &first, [&](dac::Query& q) {
    s = std::make_unique<TEntryObj>();
    s->Key = FieldInt(q, "GROUPNO");
    s->Entry = q.FieldByName("GROUPNAME").AsString();
  });
}

int TDBLORVIKConfig::GetNextUserGroup(std::unique_ptr<TEntryObj>& s) {
  s.reset();
  if (CheckDBOffline()) return kOffline;
  return WalkStep(*ADOUserGroups, nullptr, [&](dac::Query& q) {
    s = std::make_unique<TEntryObj>();
    s->Key = FieldInt(q, "GROUPNO");
    s->Entry = q.FieldByName("GROUPNAME").AsString();
  });
}

// Returns the code of the first step. The code that ends the loop later is not reported, so a list
// with at least one group gives 0.
int TDBLORVIKConfig::GetUserGroups(TGroupObjList* GroupObjList) {
  if (!GroupObjList) return 32;
  GroupObjList->Clear();
  if (CheckDBOffline()) return kOffline;
  std::unique_ptr<TEntryObj> s;
  int result = GetFirstUserGroup(s);
  const int first = result;
  while (result == 0) {
    // The entry moves into the list, and GetNextUserGroup then fills s with a new object.
    GroupObjList->Add(std::move(s));
    result = GetNextUserGroup(s);
  }
  return first;
}

// GroupName is written just when the group is found. A missing group and a failed read both give
// -1, but the failure also goes to SetDBOffline.
int TDBLORVIKConfig::GetUserGroup(int GroupKey, std::string& GroupName) {
  if (CheckDBOffline()) return kOffline;
  int result = -1;
  dac::Query& q = *ADOUserGroups;
  try {
    ResetQuery(q);
    q.SetFilter("GROUPNO = " + std::to_string(GroupKey));
    if (!OpenFilteredFirst(q)) {
      GroupName = q.FieldByName("GROUPNAME").AsString();
      result = 0;
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    SetDBOffline(kDBExcUnclassified, &e);
    result = -1;
  }
  GiveBack();
  return result;
}

// The department name is delivered in p_user_rec->Abt, and the returned string is empty in every
// case. With Abt 0 or no matching row the record keeps the text it had, which FillUserFromRow took
// from USABTNAME.
std::string TDBLORVIKConfig::GetAbt(calvex_user_rec_t* p_user_rec, int Abt) {
  if (Abt > 0 && p_user_rec) {
    TLORVIKADOQuery q(LORVIKADOConfig.get());
    q.SetSQL("SELECT Q_NAME FROM LORVIK_DEPT WHERE Q_KEY = :DEPTKEY");
    q.ParamByName("DEPTKEY").value = dac::Value(Abt);
    q.Open();
    if (!q.Eof()) p_user_rec->Abt = q.Fields(0).AsString();
  }
  return {};
}

// Tells whether a user, or else a group, has settings rows of its own. User_key goes first:
// Group_key counts just when User_key is 0 or less, and with neither above 0 there is nothing to
// count and the answer is false. Q_KEY 1710 in LORVIK_GRAPHICS and 30 and 31 in LORVIK_SYSTEM are
// left out of the count.
bool TDBLORVIKConfig::Check_User_Group_Settings(int User_key, int Group_key) {
  std::vector<std::string> counts;
  if (User_key > 0) {
    const std::string u = std::to_string(User_key);
    counts = {"SELECT COUNT(*) FROM LORVIK_GRAPHICS WHERE ( Q_USERKEY = " + u + " AND Q_GROUPKEY = 0 ) AND ( Q_KEY<>1710 )",
              "SELECT COUNT(*) FROM LORVIK_SYSTEM WHERE ( Q_USERKEY = " + u +
                  " AND Q_GROUPKEY = 0 ) AND Q_KEY<>31 AND Q_KEY<>30",
              "SELECT COUNT(*) FROM LORVIK_QUICKFILTERS WHERE Q_USERKEY = " + u};
  } else if (Group_key > 0) {
    const std::string g = std::to_string(Group_key);
    counts = {"SELECT COUNT(*) FROM LORVIK_GRAPHICS WHERE ( Q_GROUPKEY = " + g + " AND Q_USERKEY = 0 ) AND ( Q_KEY<>1710 )",
              "SELECT COUNT(*) FROM LORVIK_SYSTEM WHERE ( Q_GROUPKEY = " + g +
                  " AND Q_USERKEY = 0 ) AND Q_KEY <> 31 AND Q_KEY <> 30",
              "SELECT COUNT(*) FROM LORVIK_QUICKFILTERS WHERE ( Q_GROUPKEY = " + g + " AND Q_USERKEY = 0 )"};
  }
  for (const std::string& sql : counts) {
    bool found = false;
    // The first table with a counted row settles the answer, and the others are not queried.
    if (ScalarInt(LORVIKADOConfig.get(), sql, found) > 0) return true;
  }
  return false;
}

// Copies the row under the cursor of ADOUsers, so the caller must have placed it on a user.
// p_user_rec must not be null, while each of the other pointers may be. p_Login and p_Logout are
// left untouched when the position of their column is negative.
void TDBLORVIKConfig::FillUserFromRow(calvex_user_rec_t* p_user_rec, int32_t* p_UsZusValue, std::string* pPassw,
                                      double* p_Login, double* p_Logout, bool* p_HasSettings) {
  dac::Query& q = *ADOUsers;
  calvex_user_rec_t& r = *p_user_rec;
  r.Nr = FieldInt(q, "USERNO");
  r.Name1 = q.FieldByName("USERNAME").AsString();
  r.Name2 = q.FieldByName("USNAME").AsString();
  r.Abt = q.FieldByName("USABTNAME").AsString();
  r.Fon = q.FieldByName("USFON").AsString();
  r.Fax = q.FieldByName("USFAX").AsString();
  r.EMail = q.FieldByName("USMAIL").AsString();
  r.Pos.clear();
  r.Anrede.clear();
  r.UserGroup = FieldInt(q, "USERGROUP");
  r.UsZusValue = FieldInt(q, "USZUS");
  // Must come after Abt was set from USABTNAME: the name found in LORVIK_DEPT replaces that text.
  GetAbt(p_user_rec, FieldInt(q, "USABT"));
  if (p_UsZusValue) *p_UsZusValue = r.UsZusValue;
  // This is the stored form of the password, not the text the user types.
  if (pPassw) *pPassw = q.FieldByName("PASSWORD").AsString();
  if (p_Login && FUSLoginPos >= 0) *p_Login = FieldDate(q, "USLOGIN");
  if (p_Logout && FUSLogoutPos >= 0) *p_Logout = FieldDate(q, "USLOGOUT");
  // Runs up to three counting queries per user, so callers pass the pointer just when they need
  // the answer.
  if (p_HasSettings) *p_HasSettings = Check_User_Group_Settings(r.Nr, 0);
}

int TDBLORVIKConfig::GetFirstUser(calvex_user_rec_t* p_user_rec, int32_t* p_UsZusValue, const int32_t* p_GroupFilter,
                                  std::string* pPassw, double* p_Login, double* p_Logout, bool* p_HasSettings,
                                  bool /*Refresh*/) {
  if (CheckDBOffline()) return kOffline;
  if (!p_user_rec) return kEFail;
  const std::function<void(dac::Query&)> first = [&](dac::Query& q) {
    ResetQuery(q);
    // A null pointer or a group of 0 or less means users of all groups.
    if (p_GroupFilter && *p_GroupFilter > 0) q.SetFilter("USERGROUP=" + std::to_string(*p_GroupFilter));
  };
  const int r = WalkStep(*ADOUsers, &first, [&](dac::Query&) {
    FillUserFromRow(p_user_rec, p_UsZusValue, pPassw, p_Login, p_Logout, p_HasSettings);
  });
  // The end of the rows and a failed step give the same code, so a caller's loop stops on either.
  return r == 0 ? 0 : kEFail;
}

int TDBLORVIKConfig::GetNextUser(calvex_user_rec_t* p_user_rec, int32_t* p_UsZusValue, std::string* pPassw,
                                 double* p_Login, double* p_Logout, bool* p_HasSettings) {
  if (CheckDBOffline()) return kOffline;
  if (!p_user_rec) return kEFail;
  const int r = WalkStep(*ADOUsers, nullptr, [&](dac::Query&) {
    FillUserFromRow(p_user_rec, p_UsZusValue, pPassw, p_Login, p_Logout, p_HasSettings);
  });
  return r == 0 ? 0 : kEFail;
}

// Returns 32 without a list, kOffline when offline at the start, 0 with at least one user, and -1
// otherwise. If a later step fails, the users read so far stay in the list and the result is still
// 0.
int TDBLORVIKConfig::GetUsers(TUserObjList* UserObjList, int32_t* p_UsZusValue, int32_t* p_GroupFilter) {
  if (!UserObjList) return 32;
  UserObjList->Clear();
  if (CheckDBOffline()) return kOffline;
  auto entry = std::make_unique<TUserObj>();
  int step = GetFirstUser(entry->p_user_rec.get(), p_UsZusValue, p_GroupFilter, nullptr, nullptr, nullptr, nullptr,
                          false);
  if (step == kOffline) return kOffline;
  const int result = step == 0 ? 0 : -1;
  bool firstEntry = true;
  while (step == 0) {
    // Every entry shares the caller's pointer; its own record keeps its user's value too.
    entry->p_UsZusValue = p_UsZusValue;
    // The filter pointer goes into the first entry alone, the one whose record GetFirstUser filled
    // with it.
    if (firstEntry) entry->p_GroupFilter = p_GroupFilter;
    firstEntry = false;
    UserObjList->Add(std::move(entry));
    // The next record is made before the step that fills it. When that step finds no user, this
    // spare entry is dropped at the end.
    entry = std::make_unique<TUserObj>();
    step = GetNextUser(entry->p_user_rec.get(), p_UsZusValue, nullptr, nullptr, nullptr, nullptr);
  }
  return result;
}

// Leaves ADOUsers on the row when it returns true. It catches nothing and does not give the query
// back: both are left to the caller, as GetUser and AdminOnUser do.
bool TDBLORVIKConfig::FindUserRowByNo(int UserNo) {
  dac::Query& q = *ADOUsers;
  ResetQuery(q);
  q.SetFilter("USERNO = " + std::to_string(UserNo));
  return !OpenFilteredFirst(q);
}

int TDBLORVIKConfig::GetUser(int Nr, calvex_user_rec_t* p_user_rec, int32_t* p_UsZusValue, double* p_Login,
                             double* p_Logout, bool* p_HasSettings, bool /*Refresh*/) {
  if (CheckDBOffline()) return kOffline;
  if (!p_user_rec) return kEFail;
  int result = kEFail;
  try {
    if (FindUserRowByNo(Nr)) {
      FillUserFromRow(p_user_rec, p_UsZusValue, nullptr, p_Login, p_Logout, p_HasSettings);
      result = 0;
    } else {
      // An unknown number has its own code here, apart from kEFail for a failed read. The look-up
      // by name below gives kEFail for both.
      result = kEInvalidArg;
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    SetDBOffline(kDBExcUnclassified, &e);
    result = kEFail;
  }
  GiveBack();
  return result;
}

int TDBLORVIKConfig::GetUser(const std::string& Name, calvex_user_rec_t* p_user_rec, int32_t* p_UsZusValue) {
  if (CheckDBOffline()) return kOffline;
  if (!p_user_rec || HoldsNul(Name)) return kEFail;
  int result = kEFail;
  dac::Query& q = *ADOUsers;
  try {
    ResetQuery(q);
    // The name is a literal with its quotes doubled. The exact name wins; else the one name equal
    // by the case rule, never one of several (user_names.h).
    const std::string filter = "USERNAME = " + dac::SqlStringLiteral(Name);
    // The first pass regards case. With users "Anna" and "ANNA", the name "ANNA" finds its own row
    // here and the second pass is not run.
    q.SetFilterCaseInsensitive(false);
    q.SetFilter(filter);
    bool found = !OpenFilteredFirst(q);
    if (!found) {
      // The filter is switched off while the case rule changes, then OpenFilteredFirst applies the
      // same text under the new rule.
      q.SetFiltered(false);
      q.SetFilterCaseInsensitive(true);
      q.SetFilter(filter);
      std::vector<std::string> names;
      for (bool eof = OpenFilteredFirst(q); !eof; q.Next(), eof = q.Eof())
        names.push_back(q.FieldByName("USERNAME").AsString());
      // The names stand in the order of the filtered rows, so the index of the match is also the
      // number of steps from the first row.
      const UserNameMatch m = MatchUserName(names, Name);
      if (m.index >= 0) {
        q.First();
        // With index 2, First and two Next calls reach the third row, which FillUserFromRow then
        // reads.
        for (int i = 0; i < m.index; ++i) q.Next();
        found = true;
      }
    }
    if (found) {
      FillUserFromRow(p_user_rec, p_UsZusValue, nullptr, nullptr, nullptr, nullptr);
      result = 0;
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    SetDBOffline(kDBExcUnclassified, &e);
    result = kEFail;
  }
  // Stands after the catch so that a failed look-up also leaves the shared query comparing with
  // regard to case.
  q.SetFilterCaseInsensitive(false);
  GiveBack();
  return result;
}

// Looks without regard to case, so "anna" exists if "Anna" does. Existing is false on each path
// that does not reach a result, so the return code must be checked before it is trusted.
int TDBLORVIKConfig::UserNameExists(const std::string& Name, bool& Existing) {
  Existing = false;
  if (CheckDBOffline()) return kOffline;
  // NameRefused turns such names away, so the answer is no, without a query.
  if (HoldsNul(Name)) return 0;
  int result = 0;
  dac::Query& q = *ADOUsers;
  try {
    ResetQuery(q);
    q.SetFilterCaseInsensitive(true);
    q.SetFilter("USERNAME = " + dac::SqlStringLiteral(Name));
    Existing = !OpenFilteredFirst(q);
  } catch (const std::exception& e) {
    NotifyHandledException();
    SetDBOffline(kDBExcUnclassified, &e);
    result = kEFail;
  }
  q.SetFilterCaseInsensitive(false);
  GiveBack();
  return result;
}

// Uses its own query, so it can be called during a walk over the users. UGrNo keeps its value
// unless the user is found, and kEFail stands for both a missing user and a failure.
int TDBLORVIKConfig::GetUsersGroupNo(int UNr, int& UGrNo) {
  if (CheckDBOffline()) return kOffline;
  int result = kEFail;
  try {
    TLORVIKADOQuery q(LORVIKADOConfig.get());
    q.SetSQL("SELECT USERNO,USERGROUP FROM LORVIK_USER");
    q.Open();
    q.SetFilter("USERNO = " + std::to_string(UNr));
    q.SetFiltered(true);
    q.First();
    if (!q.Eof()) {
      UGrNo = FieldInt(q, "USERGROUP");
      result = 0;
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    SetDBOffline(kDBExcUnclassified, &e);
    result = kEFail;
  }
  return result;
}

// ---------------------------------------------------------------- administration

// Every look-up and the login compare names without regard to case: a name another row has in
// any letter case, or one holding a NUL, would name a row that can never be reached by it.
bool TDBLORVIKConfig::NameRefused(const char* table, const char* keyColumn, const char* nameColumn,
                                  const char* what, const std::string& name, int ownKey, std::string& ErrorText) {
  if (HoldsNul(name)) {
    ErrorText = std::string("A ") + what + " name must not hold a NUL character.";
    return true;
  }
  if (name.empty()) return false;  // stored as NULL, which names nothing
  TLORVIKADOQuery q(LORVIKADOConfig.get());
  q.SetSQL(std::string("SELECT ") + keyColumn + ", " + nameColumn + " FROM " + table);
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    // Rows without a name cannot clash. The row with ownKey is the one being edited, so a user may
    // keep his name or change just its letter case, as from "anna" to "Anna".
    if (q.Fields(1).IsNull() || (!q.Fields(0).IsNull() && q.Fields(0).AsInteger() == ownKey)) continue;
    if (os::EqualsFoldCase(q.Fields(1).AsString(), name)) {
      ErrorText = std::string("A ") + what + " named \"" + q.Fields(1).AsString() + "\" already exists.";
      return true;
    }
  }
  return false;
}

// The common start of the administration methods: clears the old error text and, when offline,
// sets both the text and the result the caller has to return.
bool TDBLORVIKConfig::AdminOnline(std::string& ErrorText, int& result) {
  ErrorText.clear();
  if (!CheckDBOffline()) return true;
  ErrorText = kOfflineText;
  result = kOffline;
  return false;
}

int TDBLORVIKConfig::AddUser(calvex_user_rec_t* p_user_rec, const std::string& Password, std::string& ErrorText,
                             bool /*HashPWD*/) {
  int result = 0;
  if (!AdminOnline(ErrorText, result)) return result;
  if (!p_user_rec) {
    ErrorText = "Pointer is NIL.";
    return 32;
  }
  dac::Query& q = *ADOUsers;
  try {
    // A number of 0 or less asks for a new one: the highest number plus 1, so 41 gives 42. It is
    // written into the caller's record, which is how the caller learns it.
    if (p_user_rec->Nr <= 0) {
      bool found = false;
      const int max = ScalarInt(LORVIKADOConfig.get(), "SELECT MAX(USERNO) FROM LORVIK_USER", found);
      if (!found) {
        ErrorText = "Table LORVIK_USER is empty.";
        return kAdminFailed;
      }
      p_user_rec->Nr = max + 1;
    }
    // Checked before ADOUsers is touched, so the return needs no GiveBack.
    if (NameRefused("LORVIK_USER", "USERNO", "USERNAME", "user", p_user_rec->Name1, p_user_rec->Nr, ErrorText))
      return kCheckFailed;
    ResetQuery(q);
    q.SetFilter("1=2");
    (void)OpenFilteredFirst(q);  // opened to append: the filter matches no row
    q.Append();
    const calvex_user_rec_t& r = *p_user_rec;
    q.FieldByName("USERNO").SetValue(r.Nr);
    q.FieldByName("USERNAME").SetValue(TextOrNull(r.Name1));
    q.FieldByName("USNAME").SetValue(TextOrNull(r.Name2));
    q.FieldByName("USABTNAME").SetValue(TextOrNull(r.Abt));
    q.FieldByName("USFON").SetValue(TextOrNull(r.Fon));
    q.FieldByName("USFAX").SetValue(TextOrNull(r.Fax));
    q.FieldByName("USMAIL").SetValue(TextOrNull(r.EMail));
    // These columns get 0 rather than NULL. USZUS is the flag that SetUserFlag changes later, and
    // USABT = 0 makes GetAbt leave the department text alone.
    for (const char* c : {"USZUS", "USHIERA", "USBEREICH", "USABT", "USWERKSTATT"}) q.FieldByName(c).SetValue(0);
    q.FieldByName("USERGROUP").SetValue(r.UserGroup);
    // The HashPWD argument has no effect: a password that is not empty is stored hashed in any
    // case.
    q.FieldByName("PASSWORD").SetValue(TextOrNull(StoredPassword(Password)));
    if (FUserGuidPos >= 0) q.FieldByName("USERGUID").SetValue(os::NewGuidString());
    if (FUserFlagsPos >= 0) q.FieldByName("USERFLAGS").SetValue(1);
    PostOrCancel(q);
  } catch (const std::exception& e) {
    NotifyHandledException();
    ErrorText = std::string("Exception: ") + e.what();
    result = kAdminFailed;
  }
  GiveBack();
  return result;
}

namespace {
std::string NoUserText(int nr) { return "Did not find a user having id = " + std::to_string(nr) + "."; }
std::string NoGroupText(int nr) { return "Did not find a user group having id = " + std::to_string(nr) + "."; }
}  // namespace

// The frame for changes to one user. Lowest is the smallest number allowed: 1 for EditUser and
// DeleteUser, 0 for SetUserFlag and ChangePassword. The edit gets ADOUsers placed on the user's
// row, and its return value becomes the result. It may throw, because the exception is caught here
// and its text handed to the caller, and GiveBack runs in both cases.
int TDBLORVIKConfig::AdminOnUser(int UserNo, int Lowest, std::string& ErrorText,
                                 const std::function<int(dac::Query&)>& edit) {
  int result = 0;
  if (!AdminOnline(ErrorText, result)) return result;
  if (UserNo < Lowest) {
    ErrorText = "User id must be greater than 0.";
    return kCheckFailed;
  }
  try {
    if (!FindUserRowByNo(UserNo)) {
      ErrorText = NoUserText(UserNo);
      result = kCheckFailed;
    } else {
      result = edit(*ADOUsers);
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    ErrorText = std::string("Exception: ") + e.what();
    result = kAdminFailed;
  }
  GiveBack();
  return result;
}

int TDBLORVIKConfig::EditUser(calvex_user_rec_t* p_user_rec, const FDA_rec_t* p_FDA_Rec, std::string& ErrorText,
                              int ModifiedByUser) {
  // The number for AdminOnUser comes from the record, so null must be handled first. Offline is
  // still reported ahead of the missing record, as in AddUser.
  if (!p_user_rec) {
    int result = 0;
    if (!AdminOnline(ErrorText, result)) return result;
    ErrorText = "Pointer is NIL.";
    return 32;
  }
  const calvex_user_rec_t& r = *p_user_rec;
  return AdminOnUser(r.Nr, 1, ErrorText, [&](dac::Query& q) {
    // Asked before Edit, so a refused name leaves the row out of edit mode.
    if (NameRefused("LORVIK_USER", "USERNO", "USERNAME", "user", r.Name1, r.Nr, ErrorText)) return kCheckFailed;
    // Read before the edit, because the field holds the new group afterwards and the log entry
    // needs both.
    const int oldGroup = FieldInt(q, "USERGROUP");
    q.Edit();
    q.FieldByName("USERNAME").SetValue(TextOrNull(r.Name1));
    q.FieldByName("USNAME").SetValue(TextOrNull(r.Name2));
    q.FieldByName("USABTNAME").SetValue(TextOrNull(r.Abt));
    q.FieldByName("USFON").SetValue(TextOrNull(r.Fon));
    q.FieldByName("USFAX").SetValue(TextOrNull(r.Fax));
    q.FieldByName("USMAIL").SetValue(TextOrNull(r.EMail));
    q.FieldByName("USERGROUP").SetValue(r.UserGroup);
    PostOrCancel(q);
    // A log entry is made just for a real change of group, and only if the caller passed a record
    // that asks for it. It follows the post, so an exception from the post leaves no entry.
    if (p_FDA_Rec && p_FDA_Rec->FDA_LOG_User_Drag_Drop && oldGroup != r.UserGroup)
      DoProtocol(p_FDA_Rec->FDA_PWD_Change_At_First, p_FDA_Rec->FDA_Zyklus_Same_PWD, 3, std::to_string(oldGroup),
                 std::to_string(r.UserGroup), r.Nr, "USERDRAGDROP", ModifiedByUser);
    return 0;
  });
}

// Sets USZUS of one user. With LogUserLog the old and the new value are logged after the post, and
// an unchanged value is neither written nor logged.
int TDBLORVIKConfig::SetUserFlag(int UserNo, int FlagValue, bool LogUserLog, int ModifiedByUser,
                                 std::string& ErrorText) {
  return AdminOnUser(UserNo, 0, ErrorText, [&](dac::Query& q) {
    // A NULL flag reads as 0, as everywhere else: setting 0 changes nothing.
    const int old = FieldInt(q, "USZUS");
    if (old == FlagValue) {
      ErrorText = "Nothing changed.";
      return kNothingChanged;
    }
    q.Edit();
    q.FieldByName("USZUS").SetValue(FlagValue);
    PostOrCancel(q);
    if (LogUserLog)
      DoProtocol(false, 0, 5, std::to_string(old), std::to_string(FlagValue), UserNo, "LOG", ModifiedByUser);
    return 0;
  });
}

int TDBLORVIKConfig::ChangePassword(const FDA_rec_t* p_FDA_Rec, int UserKey, bool NeedOldPassword,
                                    const std::string& OldPassword, const std::string& NewPassword,
                                    std::string& ErrorText, int ModifiedByUser, bool /*HashPWD*/) {
  return AdminOnUser(UserKey, 0, ErrorText, [&](dac::Query& q) {
    // Taken before the edit for two uses: the check of the old password and the log entry.
    const std::string stored = q.FieldByName("PASSWORD").AsString();
    // Without NeedOldPassword the old password is not looked at, so the caller must decide who may
    // change it that way.
    if (NeedOldPassword && !SamePassword(OldPassword, stored)) {
      ErrorText = "The old password is not correct.";
      return kCheckFailed;
    }
    const std::string newStored = StoredPassword(NewPassword);
    q.Edit();
    q.FieldByName("PASSWORD").SetValue(TextOrNull(newStored));
    PostOrCancel(q);
    FDA_rec_t defaults;
    // Without a record from the caller, the values of a default FDA_rec_t go into the log call.
    const FDA_rec_t& fda = p_FDA_Rec ? *p_FDA_Rec : defaults;
    // The log gets the stored forms, so a new password goes there hashed and not as typed.
    DoProtocol(fda.FDA_PWD_Change_At_First, fda.FDA_Zyklus_Same_PWD, 1, stored, newStored, UserKey, "PWD",
               ModifiedByUser);
    return 0;
  });
}

int TDBLORVIKConfig::DeleteUser(int UserKey, std::string& ErrorText) {
  return AdminOnUser(UserKey, 1, ErrorText, [](dac::Query& q) {
    // AdminOnUser has already placed the cursor, so this removes the row of UserKey.
    q.Delete();
    return 0;
  });
}

int TDBLORVIKConfig::AddUserGroup(int& GroupKey, const std::string& GroupName, std::string& ErrorText) {
  int result = 0;
  if (!AdminOnline(ErrorText, result)) return result;
  dac::Query& q = *ADOUserGroups;
  try {
    if (GroupKey <= 0) {
      bool found = false;
      // Numbers from 900 to 999 are left out of the maximum. Otherwise one reserved group 950
      // would make 951 the next number, although lower ones are in use.
      const int max = ScalarInt(LORVIKADOConfig.get(),
                                "SELECT MAX(GROUPNO) FROM LORVIK_USERGROUP WHERE GROUPNO < 900 OR GROUPNO > 999", found);
      GroupKey = !found ? 1 : max + 1;
      // With 899 as the highest number, 900 would fall into the reserved range and becomes 1000.
      // The next group then gets 1001, since 1000 counts in the maximum again.
      if (GroupKey >= 900 && GroupKey <= 999) GroupKey = 1000;  // the reserved range is skipped
    }
    if (NameRefused("LORVIK_USERGROUP", "GROUPNO", "GROUPNAME", "user group", GroupName, GroupKey, ErrorText))
      return kCheckFailed;
    ResetQuery(q);
    q.SetFilter("1=2");
    (void)OpenFilteredFirst(q);  // opened to append: the filter matches no row
    q.Append();
    q.FieldByName("GROUPNO").SetValue(GroupKey);
    q.FieldByName("GROUPNAME").SetValue(TextOrNull(GroupName));
    PostOrCancel(q);
    GiveBack();

    // The new group's rights grant nothing and protect everything that can be protected.
    TLORVIKADOQuery rights(LORVIKADOConfig.get());
    rights.SetSQL("SELECT * FROM LORVIK_USERRIGHTS WHERE ZRUSERGROUP = :GRNO");
    rights.ParamByName("GRNO").value = dac::Value(GroupKey);
    rights.Open();
    // A rights row already there for this number is kept as it is.
    if (rights.Eof()) {
      rights.Append();
      for (int i = 0; i < rights.FieldCount(); ++i) {
        // The columns are taken from the table itself, so a new right needs no change here as long
        // as its name follows the pattern. Upper case makes the comparison independent of how the
        // database spells the names.
        const std::string name = os::AsciiUpper(rights.FieldDefs()[static_cast<size_t>(i)].name);
        if (name == "ZRUSERGROUP")
          rights.Fields(i).SetValue(GroupKey);
        else if (name.find("ZRPROTECT_") != std::string::npos || name == "ZR_DENIED_LOADSAVE_USER_CFG")
          rights.Fields(i).SetValue(1);
        else
          rights.Fields(i).SetValue(0);
      }
      PostOrCancel(rights);
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    ErrorText = std::string("Exception: ") + e.what();
    result = kAdminFailed;
  }
  GiveBack();
  return result;
}

// The counterpart of AdminOnUser for ADOUserGroups, with 1 as the fixed lowest number. The edit
// runs with the cursor on the group's row and inside the try, so it may throw.
int TDBLORVIKConfig::AdminOnGroup(int GroupKey, std::string& ErrorText,
                                  const std::function<int(dac::Query&)>& edit) {
  int result = 0;
  if (!AdminOnline(ErrorText, result)) return result;
  if (GroupKey < 1) {
    ErrorText = "Group id must be greater than 0.";
    return kCheckFailed;
  }
  dac::Query& q = *ADOUserGroups;
  try {
    ResetQuery(q);
    q.SetFilter("GROUPNO = " + std::to_string(GroupKey));
    // True means that no row matched, so the edit runs in the other branch.
    if (OpenFilteredFirst(q)) {
      ErrorText = NoGroupText(GroupKey);
      result = kCheckFailed;
    } else {
      result = edit(q);
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    ErrorText = std::string("Exception: ") + e.what();
    result = kAdminFailed;
  }
  GiveBack();
  return result;
}

int TDBLORVIKConfig::EditUserGroup(int GroupKey, const std::string& GroupName, std::string& ErrorText) {
  return AdminOnGroup(GroupKey, ErrorText, [&](dac::Query& q) {
    // The group's own number is passed, so a group may change just the letter case of its name.
    if (NameRefused("LORVIK_USERGROUP", "GROUPNO", "GROUPNAME", "user group", GroupName, GroupKey, ErrorText))
      return kCheckFailed;
    q.Edit();
    q.FieldByName("GROUPNAME").SetValue(TextOrNull(GroupName));
    PostOrCancel(q);
    return 0;
  });
}

int TDBLORVIKConfig::DeleteUserGroup(int GroupKey, std::string& ErrorText) {
  int result = 0;
  // Asked here as well as in AdminOnGroup, so that offline is reported ahead of the reserved
  // range.
  if (!AdminOnline(ErrorText, result)) return result;
  if (GroupKey >= 900 && GroupKey <= 999) {
    ErrorText = "Group ids from 900 to 999 are reserved and must not be deleted.";
    return kCheckFailed;
  }
  return AdminOnGroup(GroupKey, ErrorText, [&](dac::Query& q) {
    TLORVIKADOQuery users(LORVIKADOConfig.get());
    users.SetSQL("SELECT USERNO FROM LORVIK_USER WHERE USERGROUP = :UGROUP");
    users.ParamByName("UGROUP").value = dac::Value(GroupKey);
    users.Open();
    // One user is enough to refuse. Without this check users would be left pointing to a group
    // that no longer exists.
    if (!users.Eof()) {
      ErrorText = "The user group with id = " + std::to_string(GroupKey) +
                  " cannot be deleted because it still contains users.";
      return kCheckFailed;
    }
    q.Delete();
    // The rights row must go with the group, because numbers can come back: after deleting the
    // highest group, 12, with 11 below it, AddUserGroup gives out 12 again. It would find the old
    // row and keep its rights for the new group.
    LORVIKADOConfig->ExecSQL("DELETE FROM LORVIK_USERRIGHTS WHERE ZRUSERGROUP = " + std::to_string(GroupKey), false);
    return 0;
  });
}

}  // namespace lorvik
