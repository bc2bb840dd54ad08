// Checks of the roads to a database file.
#include "platform/dac/file_database.h"

#include <sys/stat.h>

#include <optional>

#include "platform/dac/conn_def.h"
#include "platform/dac/error.h"
#include "platform/os/ascii.h"
#include "platform/os/number_text.h"

namespace lorvik::dac {

void CheckDatabaseFile(const std::string& path) {
  if (path.empty())
    throw DacError(ErrorKind::kOther, "The connection definition names no Database file", 0, "08001");
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    throw DacError(ErrorKind::kObjectMissing, "The database file does not exist: " + path, 0, "08001");
  if (S_ISDIR(st.st_mode))
    throw DacError(ErrorKind::kOther, "The database path is a folder: " + path, 0, "08001");
}

int BusyTimeoutMs(std::string_view text) {
  const std::string_view trimmed = os::Trim(text);
  if (trimmed.empty()) return kDefaultBusyTimeoutMs;
  const std::optional<int32_t> ms = os::ReadInt32(trimmed);
  if (!ms || *ms < 0)
    throw DacError(ErrorKind::kOther, "BusyTimeout \"" + std::string(text) +
                                          "\" is no number of milliseconds from 0 to 2147483647");
  return *ms;
}

}  // namespace lorvik::dac
