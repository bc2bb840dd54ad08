// Private trace files under the temporary folder.
#include "services/trace_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace lorvik {

std::string TraceFolderPath(const std::string& folder_name) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp && *tmp ? tmp : "/tmp";
  return base + "/" + folder_name + "_" + std::to_string(getuid());
}

void WriteTraceFile(const std::string& folder_name, const std::string& file_name, const std::string& content) {
  const std::string folder = TraceFolderPath(folder_name);
  const std::string path = folder + "/" + file_name;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw std::runtime_error("Cannot create file " + path);
  struct stat st{};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
    throw std::runtime_error("Cannot create file " + path + ": the folder is not private");
  }
  unlink(path.c_str());  // the folder is ours alone, so nobody can put a link back in between
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("Cannot create file " + path);
  const bool ok = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  close(fd);
  if (!ok) throw std::runtime_error("Cannot write file " + path);
}

}  // namespace lorvik
