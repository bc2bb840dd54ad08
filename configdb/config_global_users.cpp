// Global users: every local user linked to a user of the global database by its GUID.
#include "configdb/config_stores.h"

#include "core/exception_log.h"
#include "db/sql_dialect.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <typeinfo>

#include "configdb/query_values.h"
#include "db/db_log.h"
#include "db/query_wrappers.h"
#include "platform/os/ascii.h"
#include "platform/os/guid.h"

namespace lorvik {

namespace {

std::string ExceptionClassName(const std::exception& e) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                              std::free);
  std::string s = status == 0 && name ? name.get() : typeid(e).name();
  const size_t colon = s.rfind("::");
  return colon == std::string::npos ? s : s.substr(colon + 2);
}

}  // namespace

int TConfigGlobalUsers::GetUserKeyOverGlobalUserKey(int G_UserKey) {
  if (s_.CheckDBOffline()) return kOffline;
  if (!s_.GUSERKEYEXISTS) return -1;
  try {
    return FirstNumberOf(*s_.LORVIKADOConfig,
                         "SELECT USERNO FROM LORVIK_USER WHERE GUSERNO = " + std::to_string(G_UserKey));
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
    return CodeForException(-1);
  }
}

bool TConfigGlobalUsers::MakeGlobalUsers(std::string& GError) {
  if (s_.CheckDBOffline()) return false;
  GError.clear();
  const bool globalOn = s_.LORVIKADOConfigGLOBAL && s_.GCheckON() && s_.LORVIKADOConfigGLOBAL->Connected();
  const bool globalTable = s_.FGTableNames && IsInTableNames(s_.FGTableNames.get(), "LORVIK_USER");
  if (!globalOn || !s_.GUSERKEYEXISTS || !globalTable) {
    if (globalOn) {
      if (!s_.GUSERKEYEXISTS) GError = "GUSERKEY(GUID) does not exist";
      if (!globalTable) GError = "Table LORVIK_USER does not exist";
    }
    return false;
  }
  auto log = [&](const std::string& text) {
    s_.GlobalUserLog.push_back(text);
    WriteNamedLogFile(s_.p_sys_rec, s_.GlobalUserLogName, text);
  };
  try {
    TLORVIKADOQuery local(s_.LORVIKADOConfig.get());
    local.SetSQL("SELECT * FROM LORVIK_USER");
    local.Open();
    try {
      TLORVIKADOQuery dup(s_.LORVIKADOConfigGLOBAL.get());
      dup.SetSQL("SELECT USERGUID, COUNT(*) AS TEST  FROM LORVIK_USER GROUP BY USERGUID HAVING COUNT(*) > 1");
      dup.Open();
      for (dup.First(); !dup.Eof(); dup.Next())
        log("MakeGlobalUsers: Duplicate user GUID: " + dup.FieldByName("USERGUID").AsString());
    } catch (const std::exception&) {
      // the duplicate GUID lines are only hints in `GlobalUserLog`; the copy below reads
      // LORVIK_USER on the same connection, and its failure goes to `GError` and the log
    }
    TLORVIKADOQuery global(s_.LORVIKADOConfigGLOBAL.get());
    global.SetSQL("SELECT * FROM LORVIK_USER");
    global.Open();
    if (local.FindFieldIndex("USERGUID") < 0 || local.FindFieldIndex("GUSERNO") < 0 ||
        local.FindFieldIndex("USERNO") < 0 || global.FindFieldIndex("USERGUID") < 0 ||
        global.FindFieldIndex("USERNO") < 0) {
      GError = "some Fields does not exist";
      return false;
    }
    // GUID (upper case) -> global number; the first of duplicated GUIDs counts.
    std::map<std::string, int> numbers;
    for (global.First(); !global.Eof(); global.Next()) {
      const std::string guid = os::AsciiUpper(global.FieldByName("USERGUID").AsString());
      if (!guid.empty()) numbers.emplace(guid, FieldInt(global, "USERNO"));
    }
    global.Close();
    for (local.First(); !local.Eof(); local.Next()) {
      std::string guid = local.FieldByName("USERGUID").AsString();
      if (guid.empty()) {
        guid = os::NewGuidString();
        local.Edit();
        local.FieldByName("USERGUID").SetValue(guid);
        local.Post();
      }
      const auto it = numbers.find(os::AsciiUpper(guid));
      const bool linked = !local.FieldByName("GUSERNO").IsNull();
      if (it != numbers.end()) {
        if (!linked || FieldInt(local, "GUSERNO") != it->second) {
          log("MakeGlobalUsers: Change of global user number: " + local.FieldByName("GUSERNO").AsString() + " --> " +
              std::to_string(it->second));
          local.Edit();
          local.FieldByName("GUSERNO").SetValue(it->second);
          local.Post();
        }
      } else if (FieldInt(local, "USERNO") >= 0) {
        // CopyUserToGlobal: the next global number, a row with only the number and the GUID.
        int next = FirstNumberOf(*s_.LORVIKADOConfigGLOBAL, "SELECT MAX(USERNO) FROM LORVIK_USER");
        next = next < 0 ? 1 : next + 1;
        s_.LORVIKADOConfigGLOBAL->dac::Connection::ExecSQL(
            "INSERT INTO LORVIK_USER (USERNO, USERGUID) VALUES (:USERNO, :USERGUID)",
            {dac::Value(next), dac::Value(guid)});
        numbers.emplace(os::AsciiUpper(guid), next);
        local.Edit();
        local.FieldByName("GUSERNO").SetValue(next);
        local.Post();
      }
    }
    local.Close();
  } catch (const std::exception& e) {
    GError = "exception at copy User : " + ExceptionClassName(e) + " --> " + e.what();
    log("MakeGlobalUsers: " + GError);
    s_.SetDBOffline(kDBExcUnclassified, &e);
    s_.GSetDBOffline(kDBExcUnclassified, &e);
    return CodeForException(false);
  }
  return true;
}

void TConfigGlobalUsers::MakeLocalCryptCopy() {
  if (s_.CheckDBOffline()) return;
  try {
    s_.Execute("DELETE FROM LORVIK_SYSTEM WHERE Q_USERKEY = 0 AND Q_GROUPKEY = 0 AND Q_KEY = " + std::to_string(29) +
            " AND Q_CONTEXT=" + std::to_string(5));
  } catch (const std::exception&) {
    NotifyHandledException();  // the copy below is made all the same
  }
  if (!s_.GCheckON() || !s_.FGTableNames || !IsInTableNames(s_.FGTableNames.get(), "LORVIK_SYSTEM")) return;
  const std::string where =
      " FROM LORVIK_SYSTEM WHERE Q_USERKEY = 0 AND Q_GROUPKEY = 0 AND Q_KEY = 0 AND Q_CONTEXT= 0 AND "
      "Q_ENTRY='LDAPFN'";
  try {
    TLORVIKADOQuery global(s_.LORVIKADOConfigGLOBAL.get());
    global.SetSQL("SELECT *" + where);
    global.Open();
    if (global.Eof()) return;
    s_.Execute("DELETE" + where);
    TLORVIKADOQuery local(s_.LORVIKADOConfig.get());
    local.SetSQL("SELECT *" + where);
    local.Open();
    local.Append();
    for (int i = 0; i < global.FieldCount() && i < local.FieldCount(); ++i)
      local.Fields(i).SetValue(global.Fields(i).value());
    local.Post();
  } catch (const std::exception& e) {
    s_.SetDBOffline(kDBExcUnclassified, &e);
    s_.GSetDBOffline(kDBExcUnclassified, &e);
  }
}

}  // namespace lorvik
