#include "configdb/user_names.h"

#include <map>

#include "platform/os/text_case.h"

namespace lorvik {
namespace {

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string QuotedList(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += "\"" + names[i] + "\"";
  }
  return text;
}

}  // namespace

UserNameMatch MatchUserName(const std::vector<std::string>& stored, std::string_view typed) {
  UserNameMatch m;
  for (size_t i = 0; i < stored.size(); ++i)
    if (stored[i] == typed) {
      m.index = static_cast<int>(i);
      return m;
    }
  const std::string folded = os::FoldCase(typed);
  int alike = -1;
  for (size_t i = 0; i < stored.size(); ++i) {
    if (!os::EqualsFolded(stored[i], folded)) continue;
    if (alike < 0) alike = static_cast<int>(i);
    m.clash.push_back(stored[i]);
  }
  if (m.clash.size() == 1) {
    m.index = alike;
    m.clash.clear();
  }
  return m;
}

std::string UserNameClashText(std::string_view typed, const std::vector<std::string>& clash) {
  return "The user name \"" + std::string(typed) + "\" matches the users " + QuotedList(clash) +
         " alike in letter case and none exactly; log in with the exact name.";
}

std::vector<std::vector<std::string>> FoldAlikeUserNames(const std::vector<std::string>& stored) {
  std::map<std::string, std::vector<std::string>> by_folded;
  std::vector<std::string> order;
  for (const std::string& name : stored) {
    auto& names = by_folded[os::FoldCase(name)];
    if (names.empty()) order.push_back(os::FoldCase(name));
    names.push_back(name);
  }
  std::vector<std::vector<std::string>> groups;
  for (const std::string& folded : order)
    if (by_folded[folded].size() > 1) groups.push_back(by_folded[folded]);
  return groups;
}

std::string FoldAlikeUserNamesLine(const std::vector<std::string>& names) {
  return "The users " + QuotedList(names) +
         " differ in letter case only: each logs in by its exact name, any other spelling logs in nobody.";
}

bool SystemLogonFits(std::string_view account, std::string_view stored) {
  if (account == stored) return true;
  if (IsAscii(account)) return IsAscii(stored) && os::EqualsNoCase(account, stored);
  return os::EqualsFoldCase(account, stored);
}

}  // namespace lorvik
