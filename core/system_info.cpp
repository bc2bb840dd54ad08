// Host and program facts for the shared code.
#include "core/system_info.h"

#include <cmath>
#include <limits>

#include "core/format.h"
#include "platform/os/ascii.h"
#include "platform/os/host.h"
#include "platform/os/logon.h"
#include "platform/os/version.h"

namespace lorvik {

namespace {

// The value of `name` in "Name=Value" lines; false when no line has it.
bool SettingValue(std::string_view settings, std::string_view name, std::string& value) {
  while (!settings.empty()) {
    size_t eol = settings.find('\n');
    std::string_view line = settings.substr(0, eol);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t eq = line.find('=');
    if (eq != std::string_view::npos && os::EqualsNoCase(line.substr(0, eq), name)) {
      value = std::string(line.substr(eq + 1));
      return true;
    }
    if (eol == std::string_view::npos) break;
    settings.remove_prefix(eol + 1);
  }
  return false;
}

double DistanceToRect(const MonitorRect& m, int x, int y) {
  double dx = x < m.left ? m.left - x : (x > m.left + m.width ? x - (m.left + m.width) : 0);
  double dy = y < m.top ? m.top - y : (y > m.top + m.height ? y - (m.top + m.height) : 0);
  return std::hypot(dx, dy);
}

}  // namespace

void GetLocalComputerName(std::string& name) { name = os::LocalHostName(); }

void GetClientComputerName(std::string& name) { name = os::SessionClientName(); }

void AddProductVersion(std::string_view caption, std::string& result) {
  std::string bracket = "( " + os::ProgramVersionValue("ProductVersion") + " )";
  result = caption.empty() ? bracket : std::string(caption) + " " + bracket;
}

void GetVersionInfoString(std::string_view module, std::string_view name, std::string& value) {
  value = module.empty() ? os::ProgramFileVersionText() : os::ProgramVersionValue(name);
}

void GetAccountDomain(std::string_view account, std::string& domain) {
  domain = os::LocalAccountExists(std::string(account)) ? os::LocalHostName() : std::string();
}

bool AccountInDomain(std::string_view account, std::string_view domain) {
  std::string own;
  GetAccountDomain(account, own);
  return !own.empty() && os::EqualsNoCase(own, domain);
}

bool CheckWindowsLogon(std::string_view win_user, std::string_view login, std::string_view password,
                       std::string_view settings, std::string_view domain) {
  if (password.empty()) return false;
  bool foreign_check = false;
  std::string text;
  if (SettingValue(settings, "ForeignLDAPCheck", text)) foreign_check = StrToBoolDef(text, false);
  if (!(os::EqualsNoCase(login, win_user) || foreign_check)) return false;
  if (!AccountInDomain(login, domain)) return false;
  return os::CheckSystemLogon(std::string(login), std::string(password));
}

double GetTimeZoneBiasDays() { return os::TimeZoneBiasMinutes() / 1440.0; }

void ExpandEnvPath(std::string_view path, std::string& result) {
  if (path.empty() || path.size() > kMaxExpandedPath) {
    result = std::string(path);
    return;
  }
  std::string expanded = os::ExpandEnvironmentVariables(path);
  result = expanded.size() > kMaxExpandedPath ? std::string(path) : std::move(expanded);
}

int FitRectToMonitor(const std::vector<MonitorRect>& monitors, int left, int top, int width, int height,
                     int& new_left, int& new_top) {
  const MonitorRect* best = nullptr;
  double best_distance = std::numeric_limits<double>::infinity();
  for (const MonitorRect& m : monitors) {
    double d = DistanceToRect(m, left, top);
    if (d < best_distance) best = &m, best_distance = d;
  }
  if (!best) {
    new_left = new_top = 0;
    return -1;
  }
  const MonitorRect& m = *best;
  const bool inside = m.left < left && left < m.left + m.width && m.top < top && top < m.top + m.height;
  if (!inside) {
    new_left = m.left;
    new_top = m.top;
    return -1;
  }
  new_left = left;
  if (left + width > m.left + m.width) new_left = std::max(m.left + m.width - width, m.left);
  new_top = top;
  if (top + height > m.top + m.height) new_top = std::max(m.top + m.height - height, m.top);
  return 0;
}


}  // namespace lorvik
