// The user database: the login of a user against LORVIK_USER, the current user's record with
// its group rights, the look-ups by user number or name, and new users from the system logon.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/config_defaults.h"
#include "db/db_connection.h"
#include "db/sql_dialect.h"
#include "db/table_names.h"
#include "platform/dac/query.h"

namespace lorvik {

// Results of the login.
inline constexpr int kLoginUnknownUser = -1;
inline constexpr int kLoginWrongPassword = -2;
// No stored name equals the typed one exactly, and several equal it by the case rule.
inline constexpr int kLoginNameClash = -3;
inline constexpr int kLoginFailed = -999;
// GetUserRights: no rights row for the group.
inline constexpr int kRightsNoRow = 6;
// SetUserRights: the administrator group, whose rights are fixed.
inline constexpr int kRightsFixedGroup = -997;
inline constexpr int kAdminGroup = 995;
// The group new users from the system logon join.
inline constexpr int kSystemLogonGroup = 998;

// (column name, value written) of each rights column SetUserRights wrote.
using TRightsLog = std::vector<std::pair<std::string, int>>;

// One object per program run, used from one thread at a time (its queries and the saved filter
// state are not guarded). Create, OpenDB, then the login and the look-ups.
class TDBLORVIKUser {
 public:
  // Creates the connection "DBUSER" from the connection string, connected at once; a failing
  // connect leaves the object without one (OpenDB then returns 1). TableNames_in is copied.
  TDBLORVIKUser(const std::string& LORVIKConnect, const TTableName* TableNames_in,
                const std::string& _ini_file_path);
  ~TDBLORVIKUser();
  TDBLORVIKUser(const TDBLORVIKUser&) = delete;
  TDBLORVIKUser& operator=(const TDBLORVIKUser&) = delete;

  // 0; 1 when anything raised or no table list was given.
  [[nodiscard]] int OpenDB();
  [[nodiscard]] int ReloadDB();
  [[nodiscard]] int CloseDB();

  // The login: the user number; kLoginUnknownUser, kLoginWrongPassword, kLoginNameClash (the
  // reason in LastLoginError), kLoginFailed. An exact name wins, else the one name equal by the
  // case rule (user_names.h). A stored empty password lets nobody in unless
  // LOGIN_WITHOUT_PW_ALLOWED is set; a mismatch is tried against the system logon (PAM), which
  // takes only a name that fits the account (SystemLogonFits).
  [[nodiscard]] int InternalUserConnect(const std::string& UserId, const std::string& PassWort, bool CheckPassword,
                                        int32_t* pUsZus);
  // Fills User_rec from the current row of the user query: 0, or -1 when anything raised.
  [[nodiscard]] int Fill_UserRec();
  // Fills User_rec (no password, no rights) for a user number; -1 resets it. Errors are swallowed.
  void Fill_User_Rec_light(int UserId);

  // Look-ups; errors give the "none" value (empty, -1 or 0).
  [[nodiscard]] std::string InternalGetUserNameViaNR(int UserNo);
  [[nodiscard]] int InternalGetUserNrViaName(const std::string& UserName);
  [[nodiscard]] int InternalGetUserType(int UserNo);
  [[nodiscard]] std::string InternalGetUserDomain(int UserNo);
  [[nodiscard]] std::string InternalGetUserGUID(int UserNo);
  // The password as stored (any of its forms).
  [[nodiscard]] std::string InternalGetPasswortViaNR(int UserNo);
  // A new user of the system logon in group 998 with an unusable random password (such users
  // log in through the system logon only): its number, or -1 (a name equal to a stored one by the
  // case rule is refused, the reason in LastLoginError).
  [[nodiscard]] int Internal_Insert_New_Windows_User(const std::string& UserName);

  // Group rights. 0; 32 for a nil record; kRightsNoRow when the group has no row (the record
  // stays unchanged). The rights query stays filtered to the group.
  [[nodiscard]] int GetUserRights(int UserGroup, DB_UserGroup_Right_rec_t* p_Rights);
  // 0; 32 for a nil record; kRightsFixedGroup for group 995; 0x80004005 when anything raised
  // or a column could not be written (the columns written before stay).
  [[nodiscard]] int SetUserRights(int UserGroup, const DB_UserGroup_Right_rec_t* p_Rights, TRightsLog* LogList);
  // ZREVALCHANGE of the user's group; false when the user or the row is missing or on errors.
  [[nodiscard]] bool InternalCanUserChangeStrategy(int UserNo);

  int UserKey() const { return FUserKey; }
  bool UserFlagsExist() const { return FUserFlagsExist; }

  int FUserKey = 0;
  std::unique_ptr<TTableName> TableNames;
  std::string Tmp_Last_Filter;
  bool Was_Filtered = false;
  bool FUserFlagsExist = false, UserDomainExist = false, UserGUIDExist = false;
  bool GUserNoExist = false, LoginColumnsExist = false, LogoutColumnsExist = false;
  std::unique_ptr<dac::Query> ADOUser, ADOUserRights, ADOGroup;
  std::unique_ptr<DADIREZOZAdavizerov> LORVIKADOConfig;
  DB_User_rec_t User_rec;
  int LoginLevel = 0;
  int PwdCheckForCOMServer = 1;
  int AllowExternalLogin = 1;
  int Default_User = -1;
  int User_can_change_own_data = 0;
  int USER_CANCEL = 0, LOGIN_LOG = 0;
  std::string WinUser;
  std::string ini_file_path;
  std::string LastUserConnected, LastUserConnectedPC;
  int Login_Via_Edit = 0, Login_Windows_User = 0;
  int Create_Windows_User = 1;
  int Login_PC_User = 0, MailAfterFailLog = 0;
  int MailAfterNFailLogs = 1;
  std::string LogFailMailAdress;
  int AnzFailLog = 3;
  double ResetUserLogTime = -1;
  FDA_rec_t FDA_rec;
  int ShowModulAtLogin = 0, ShowAdvSettings = 0;
  int LOGIN_WITHOUT_PW_ALLOWED = 1;
  bool MitUserSignatur = false;
  int LOGIN_WITH_WINPW = 0;
  int ShowUserinfos = 1;
  int MaxEncrPwdSize = 252;
  bool HashPWD = false;
  TDBSystem DatabaseType = TDBSystem::kUnknown;
  // Why the last login or insert was refused, when the reason is more than its code.
  std::string LastLoginError;
  // One line for each group of stored names that differ in letter case only, made by OpenDB
  // (and written to stderr there, once for the opening).
  std::vector<std::string> NameClashLog;

 private:
  // Sets a filter on the user query, keeping the state before it (see RestoreUserFilter).
  void SetUserFilter(const std::string& filter, bool case_insensitive = true);
  void ApplyUserFilter(const std::string& filter, bool case_insensitive);
  // The filter kept by SetUserFilter comes back when the query was filtered before; otherwise
  // the look-up's filter stays in force.
  void RestoreUserFilter();
  // The user query on the row of a user number (or name); false when there is none.
  [[nodiscard]] bool FindUserRow(int UserNo);
  // By name: the exact one, else the one equal by the case rule; several such set FNameClash.
  [[nodiscard]] bool FindUserRow(const std::string& UserName);
  std::vector<std::string> FNameClash;
  // Fills NameClashLog from the opened user query.
  void LogFoldAlikeNames();
  // A text column of a user's row; empty when there is none or on errors.
  [[nodiscard]] std::string LookUpText(int UserNo, const char* column);
  void ReadRightsRow(DB_UserGroup_Right_rec_t& rec);
  // User number, group, name, the names of its area, department, workshop and cost centre,
  // and the contact texts from the current row of the user query.
  void FillBasics();
};

}  // namespace lorvik
