// The record a program keeps for its configuration database (the configuration and user
// classes, database kind, LDAP mapping, usage tracking) and the usage counter itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/refresh_timer.h"
#include "db/sql_dialect.h"

namespace lorvik {

class TDBLORVIKConfig;
class TDBLORVIKUser;

// Attribute names, positions and values of the LDAP mapping; filled by the programs.
class LDAP_rec_t {
 public:
  std::string udl, d1, d2, d3, d4, d5, d6, u;
  std::string DeptFN, WorkshopFN, AreaFN, CostFN, PlantFN, NameFN, TelFN, FaxFN, EMailFN, GroupFN, AltUNameFN;
  int32_t DeptFNP = 0, WorkshopFNP = 0, AreaFNP = 0, CostFNP = 0, PlantFNP = 0, NameFNP = 0, TelFNP = 0, FaxFNP = 0,
          EMailFNP = 0, GroupFNP = 0, AltUNameFNP = 0;
  std::string Dept, Workshop, Area, Cost, Plant, Name, Tel, Fax, EMail, Group, AltUName;
  bool API = false;
};

// Counts how often values of named properties were used, until they are taken as ini text.
// Used from one thread.
class TUserTracking {
 public:
  TUserTracking() = default;
  ~TUserTracking() = default;

  // Keeps the machine identifier; counting starts only once this was called.
  void ConnectDB(const std::string& MAC_EX_in);
  void LogOn(const std::string& User_GUID_in);
  void LogOff();
  // One more use of Value under Prop; nothing before ConnectDB.
  void SetProp(const std::string& Prop, const std::string& Value);
  // The counts as ini text (CR LF lines, a [CUSTNO] section last) and the four values; the
  // counts start again afterwards. Empty (and the values unchanged) before ConnectDB.
  [[nodiscard]] std::string GetEntryString(std::string& _MAC_EX, std::string& _User_GUID, double& _LogIn,
                                           double& _LogOut);

  double LogIn = 0, LogOut = 0;
  std::string MAC_EX;
  std::string User_GUID;
  // Property name -> entries "value" chr(4) "count", in the order the properties came.
  std::vector<std::pair<std::string, std::vector<std::string>>> PropLists;
  bool OK = false;
  int32_t CustomerNo = 0;
};

struct ConfigDB_rec_t {
  TDBLORVIKConfig* pDBLORVIKConfig = nullptr;  // not owned: the program builds and frees both
  TDBLORVIKUser* pDBLORVIKUser = nullptr;
  TDBSystem DatabaseType = TDBSystem::kUnknown;
  bool MsProvForOra = false;
  std::string DBSchema;
  TRefreshTimer RefreshTimer;
  LDAP_rec_t* p_LDAP_rec = nullptr;
  const std::string* p_Ini_FilePath = nullptr;
  TUserTracking* UserTracking = nullptr;
};

// The user name of a user number through the record's user class; empty without one.
void GetUserNameViaNR(const ConfigDB_rec_t* rec, int UserNo, std::string& name);

}  // namespace lorvik
