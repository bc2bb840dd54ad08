// Host, session and environment facts of the running process.
#pragma once

#include <string>
#include <string_view>

namespace lorvik::os {

// The local host name (gethostname); empty when it cannot be read.
std::string LocalHostName();

// The name of the client machine of the current session. Linux has no remote-desktop
// sessions of its own, so this is the local host name.
std::string SessionClientName();

// The temporary folder: $TMPDIR when set and not empty, else "/tmp"; never ends with "/".
std::string TempFolder();

// The value of an environment variable (the exact name first, then the name without regard to
// case, as Windows reads it), or of one of the Windows names that have a Linux counterpart here
// (TEMP, TMP, COMPUTERNAME, USERNAME, USERPROFILE). Returns false when neither knows the name.
bool LookupEnvironmentVariable(std::string_view name, std::string& value);

// Replaces every %NAME% whose name LookupEnvironmentVariable knows by its value; unknown names,
// "%%" and a lone "%" stay as written.
std::string ExpandEnvironmentVariables(std::string_view text);

// The local time zone's bias in minutes at this moment, daylight saving included
// (UTC = local time + bias), as the Windows time-zone information reports it.
int TimeZoneBiasMinutes();

}  // namespace lorvik::os
