// Debug and trace files of the service clients: written into a folder of the current user's
// own under the temporary folder, replacing an earlier file of the same name, never following
// a link planted in its place.
#pragma once

#include <string>

namespace lorvik {

// "$TMPDIR/<folder_name>_<uid>" ("/tmp" when TMPDIR is not set).
std::string TraceFolderPath(const std::string& folder_name);

// Writes `content` as file `file_name` of the trace folder. Throws std::runtime_error
// ("Cannot create file ...") when the folder is not private or the file cannot be written.
void WriteTraceFile(const std::string& folder_name, const std::string& file_name, const std::string& content);

}  // namespace lorvik
