// Host name, temp folder and %VAR% expansion on Linux.
#include "platform/os/host.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include "platform/os/ascii.h"

namespace lorvik::os {

namespace {

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string UserName() {
  std::string user = EnvOrEmpty("USER");
  if (!user.empty()) return user;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found) return pw.pw_name;
  return {};
}

std::string HomeFolder() {
  std::string home = EnvOrEmpty("HOME");
  return home.empty() ? std::string("/") : home;
}

struct WindowsName {
  const char* name;
  std::string (*value)();
};

// Windows variables that Windows-era settings still use, with their Linux meaning.
const WindowsName kWindowsNames[] = {
    {"TEMP", TempFolder},
    {"TMP", TempFolder},
    {"COMPUTERNAME", LocalHostName},
    {"USERNAME", UserName},
    {"USERPROFILE", HomeFolder},
};

}  // namespace

std::string LocalHostName() {
  char buf[256] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

std::string SessionClientName() { return LocalHostName(); }

std::string TempFolder() {
  std::string dir = EnvOrEmpty("TMPDIR");
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir.empty() ? std::string("/tmp") : dir;
}

bool LookupEnvironmentVariable(std::string_view name, std::string& value) {
  if (name.empty()) return false;
  std::string key(name);
  if (const char* v = std::getenv(key.c_str())) {
    value = v;
    return true;
  }
  // Windows names are case-insensitive; settings written there may spell them either way.
  for (char** env = environ; *env; ++env) {
    std::string_view entry(*env);
    size_t eq = entry.find('=');
    if (eq != std::string_view::npos && EqualsNoCase(entry.substr(0, eq), name)) {
      value = std::string(entry.substr(eq + 1));
      return true;
    }
  }
  for (const auto& w : kWindowsNames) {
    if (EqualsNoCase(name, w.name)) {
      value = w.value();
      return true;
    }
  }
  return false;
}

std::string ExpandEnvironmentVariables(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '%') {
      out += text[i++];
      continue;
    }
    size_t close = text.find('%', i + 1);
    if (close == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    std::string value;
    if (LookupEnvironmentVariable(text.substr(i + 1, close - i - 1), value)) {
      out += value;
      i = close + 1;
    } else {
      // The closing mark may open the next reference, as Windows reads it.
      out.append(text.substr(i, close - i));
      i = close;
    }
  }
  return out;
}

int TimeZoneBiasMinutes() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  return static_cast<int>(-local.tm_gmtoff / 60);
}

}  // namespace lorvik::os
