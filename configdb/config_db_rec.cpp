// The usage counter of the configuration database record and the user-name look-up.
#include "configdb/config_db_rec.h"

#include "configdb/lorvik_user.h"
#include "core/date_time.h"
#include "core/exception_log.h"
#include "platform/os/ascii.h"

namespace lorvik {

namespace {
constexpr char kCountMark = '\x04';
}

void TUserTracking::ConnectDB(const std::string& MAC_EX_in) {
  MAC_EX = MAC_EX_in;
  OK = true;
}

void TUserTracking::LogOn(const std::string& User_GUID_in) {
  LogIn = Now();
  User_GUID = User_GUID_in;
}

void TUserTracking::LogOff() { LogOut = Now(); }

void TUserTracking::SetProp(const std::string& Prop, const std::string& Value) {
  if (!OK) return;
  std::vector<std::string>* list = nullptr;
  for (auto& [name, entries] : PropLists)
    if (name == Prop) list = &entries;
  if (!list) list = &PropLists.emplace_back(Prop, std::vector<std::string>()).second;
  // The whole value before the first mark must match: "ain" is not counted as "Main".
  for (std::string& entry : *list) {
    const size_t mark = entry.find(kCountMark);
    if (mark == std::string::npos || entry.compare(0, mark, Value) != 0) continue;
    int count = 0;
    try {
      count = std::stoi(entry.substr(mark + 1));
    } catch (const std::exception&) {
      NotifyHandledException();
      count = 0;
    }
    entry = Value + kCountMark + std::to_string(count + 1);
    return;
  }
  list->push_back(Value + kCountMark + "1");
}

std::string TUserTracking::GetEntryString(std::string& _MAC_EX, std::string& _User_GUID, double& _LogIn,
                                          double& _LogOut) {
  if (!OK) return {};
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections;
  for (const auto& [name, entries] : PropLists) {
    auto& keys = sections.emplace_back(name, std::vector<std::pair<std::string, std::string>>()).second;
    for (const std::string& entry : entries) {
      const size_t mark = entry.find(kCountMark);
      std::string key;
      for (char c : entry.substr(0, mark))
        if (c != '[' && c != ']' && c != '=') key += c;
      const std::string count = mark == std::string::npos ? std::string() : entry.substr(mark + 1);
      bool replaced = false;
      for (auto& kv : keys)
        if (os::EqualsNoCase(kv.first, key)) {
          kv.second = count;
          replaced = true;
        }
      if (!replaced) keys.emplace_back(key, count);
    }
  }
  sections.emplace_back("CUSTNO", std::vector<std::pair<std::string, std::string>>{{"NR", std::to_string(CustomerNo)}});
  PropLists.clear();
  std::string text;
  for (const auto& [name, keys] : sections) {
    text += "[" + name + "]\r\n";
    for (const auto& [key, value] : keys) text += key + "=" + value + "\r\n";
    text += "\r\n";
  }
  _MAC_EX = MAC_EX;
  _User_GUID = User_GUID;
  _LogIn = LogIn;
  _LogOut = LogOut;
  return text;
}

void GetUserNameViaNR(const ConfigDB_rec_t* rec, int UserNo, std::string& name) {
  name.clear();
  if (rec && rec->pDBLORVIKUser) name = rec->pDBLORVIKUser->InternalGetUserNameViaNR(UserNo);
}

}  // namespace lorvik
