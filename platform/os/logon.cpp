// Logon checks through PAM with a conversation that answers the password prompt.
#include "platform/os/logon.h"

#include "platform/os/late_library.h"

#include <pwd.h>
#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace lorvik::os {

namespace {

// Answers every hidden-input prompt with the password; other messages get no answer.
int Converse(int count, const pam_message** messages, pam_response** responses, void* data) {
  if (count <= 0) return PAM_CONV_ERR;
  auto* replies = static_cast<pam_response*>(std::calloc(static_cast<size_t>(count), sizeof(pam_response)));
  if (!replies) return PAM_BUF_ERR;
  const auto* password = static_cast<const std::string*>(data);
  for (int i = 0; i < count; ++i) {
    if (messages[i]->msg_style == PAM_PROMPT_ECHO_OFF) {
      replies[i].resp = strdup(password->c_str());
      if (!replies[i].resp) {
        for (int j = 0; j < i; ++j) std::free(replies[j].resp);
        std::free(replies);
        return PAM_BUF_ERR;
      }
    }
  }
  *responses = replies;
  return PAM_SUCCESS;
}

// PAM (with the audit libraries it brings) is loaded at the first logon check, not at every start.
constexpr const char* kPam = "libpam.so.0";

template <class Fn>
Fn Pam(const char* name) {
  return os::LateFunction<Fn>(kPam, name);
}

}  // namespace

PamSettings& DefaultPamSettings() {
  static PamSettings settings;
  return settings;
}

bool LocalAccountExists(const std::string& account) {
  if (account.empty()) return false;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  return getpwnam_r(account.c_str(), &pw, buf.data(), buf.size(), &found) == 0 && found;
}

bool CheckSystemLogon(const std::string& user, const std::string& password,
                      const PamSettings& settings) {
  if (user.empty() || password.empty()) return false;
  const auto start = Pam<decltype(&pam_start)>("pam_start");
  const auto start_confdir = Pam<decltype(&pam_start_confdir)>("pam_start_confdir");
  const auto authenticate = Pam<decltype(&pam_authenticate)>("pam_authenticate");
  const auto acct_mgmt = Pam<decltype(&pam_acct_mgmt)>("pam_acct_mgmt");
  const auto end = Pam<decltype(&pam_end)>("pam_end");
  // Without the library no logon can be checked: refused, as a failed check.
  if (!start || !start_confdir || !authenticate || !acct_mgmt || !end) return false;
  pam_conv conv{Converse, const_cast<std::string*>(&password)};
  pam_handle_t* handle = nullptr;
  int rc = settings.config_dir.empty()
               ? start(settings.service.c_str(), user.c_str(), &conv, &handle)
               : start_confdir(settings.service.c_str(), user.c_str(), &conv, settings.config_dir.c_str(), &handle);
  if (rc != PAM_SUCCESS) {
    if (handle) end(handle, rc);
    return false;
  }
  rc = authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
  if (rc == PAM_SUCCESS) rc = acct_mgmt(handle, PAM_SILENT);
  end(handle, rc);
  return rc == PAM_SUCCESS;
}

}  // namespace lorvik::os
