// Host, version, logon, time-zone and environment facts in the shape the system's code asks for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lorvik {

// The host name; empty when it cannot be read.
void GetLocalComputerName(std::string& name);
// The computer of the session's user: the local host name on Linux.
void GetClientComputerName(std::string& name);

// caption + " ( " + product version + " )"; only the bracketed part for an empty caption.
void AddProductVersion(std::string_view caption, std::string& result);

// With an empty `module`: the program's file version as four numbers joined by ".". With a
// module: the named value of the program's version table (one table per program here), empty
// when it has none.
void GetVersionInfoString(std::string_view module, std::string_view name, std::string& value);

// The domain of a local account: the host name; empty for an unknown account.
void GetAccountDomain(std::string_view account, std::string& domain);
// True when the account is local and `domain` is the host name (case ignored).
bool AccountInDomain(std::string_view account, std::string_view domain);

// The logon check at login. `settings` holds lines "ForeignLDAPCheck=..." (Boolean, default
// False) and "WinLogonType=..." (kept for settings written elsewhere; PAM decides the kind).
// True when the password is not empty, the login is the session user (case ignored) or
// ForeignLDAPCheck is set, the account is in `domain`, and PAM accepts the password.
bool CheckWindowsLogon(std::string_view win_user, std::string_view login, std::string_view password,
                       std::string_view settings, std::string_view domain);

// The time-zone bias now, in days (UTC = local time + bias).
double GetTimeZoneBiasDays();

// `path` with its %VAR% references expanded; empty for an empty path. A path or expansion
// longer than kMaxExpandedPath bytes comes back unexpanded.
inline constexpr size_t kMaxExpandedPath = 4095;
void ExpandEnvPath(std::string_view path, std::string& result);

struct MonitorRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// Moves a rectangle whose top-left point lies strictly inside the monitor nearest that point
// so that it ends inside it: returns 0 with the new position. A point not strictly inside
// gives that monitor's left and top and -1; no monitor gives 0, 0 and -1.
int FitRectToMonitor(const std::vector<MonitorRect>& monitors, int left, int top, int width, int height,
                     int& new_left, int& new_top);

}  // namespace lorvik
