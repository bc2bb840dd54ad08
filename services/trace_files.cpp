// Private trace files under the temporary folder.
#include "services/trace_files.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/os/file_writes.h"
#include "platform/os/private_files.h"
#include "platform/os/unique_fd.h"

namespace lorvik {

std::string TraceFolderPath(const std::string& folder_name) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp && *tmp ? tmp : "/tmp";
  return base + "/" + folder_name + "_" + std::to_string(getuid());
}

void WriteTraceFile(const std::string& folder_name, const std::string& file_name, const std::string& content) {
  const std::string folder = TraceFolderPath(folder_name);
  const std::string path = folder + "/" + file_name;
  std::string why;
  if (!os::EnsurePrivateFolder(folder, &why)) throw std::runtime_error("Cannot create file " + path + ": " + why);
  os::RemoveFile(path);  // the folder is ours alone, so nobody can put a link back in between
  os::UniqueFd fd(os::CreatePrivateFile(path));
  if (!fd) throw std::runtime_error("Cannot create file " + path);
  const bool ok = write(fd.Get(), content.data(), content.size()) == static_cast<ssize_t>(content.size());
  fd.Reset();
  if (!ok) throw std::runtime_error("Cannot write file " + path);
}

}  // namespace lorvik
