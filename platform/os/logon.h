// Local account lookup and the password check of a system logon (PAM).
#pragma once

#include <string>

namespace lorvik::os {

// Which PAM service checks a logon; the configuration folder is empty for the system's own
// (/etc/pam.d). Tests point it at a folder of their own.
struct PamSettings {
  std::string service = "login";
  std::string config_dir;
};

// The process-wide settings CheckSystemLogon uses when none are passed. Not thread-safe to
// change while logons run.
PamSettings& DefaultPamSettings();

// True when `account` names a local account (passwd database).
bool LocalAccountExists(const std::string& account);

// True when PAM authenticates `user` with `password` and allows the account. An empty user or
// password is refused without asking PAM. The password is not kept anywhere.
bool CheckSystemLogon(const std::string& user, const std::string& password,
                      const PamSettings& settings = DefaultPamSettings());

}  // namespace lorvik::os
