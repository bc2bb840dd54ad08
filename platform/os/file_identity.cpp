// Whether two names reach one file.
#include "platform/os/file_identity.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace lorvik::os {
namespace fs = std::filesystem;

namespace {

// The path with its folder resolved (links followed, "." and ".." gone) and its last part as
// written: the name a writer that replaces it takes.
std::string NameResolved(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) return path;
  const fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
  return ec ? p.lexically_normal().string() : (folder / p.filename()).string();
}

// The path with every link followed, as far as its parts exist.
std::string FullyResolved(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
  return ec ? NameResolved(path) : p.string();
}

// A name with its resolutions, each made once however many names it is held against (resolving
// takes the file system's word on every folder of the path).
class Resolved {
 public:
  explicit Resolved(const std::string& path) : path_(&path) {}
  const std::string& Path() const { return *path_; }
  const std::string& Name() {
    if (!name_) name_ = NameResolved(*path_);
    return *name_;
  }
  const std::string& Full() {
    if (!full_) full_ = FullyResolved(*path_);
    return *full_;
  }

 private:
  const std::string* path_;
  std::optional<std::string> name_, full_;
};

bool Onto(Resolved& output, Resolved& input) {
  if (output.Path().empty() || input.Path().empty()) return false;
  if (output.Name() == input.Name()) return true;
  struct stat out {}, in {};
  const bool outExists = ::lstat(output.Path().c_str(), &out) == 0;
  if (outExists && S_ISLNK(out.st_mode)) return false;  // the link is replaced, its target stays
  const bool inExists = ::stat(input.Path().c_str(), &in) == 0;
  if (outExists && inExists) return out.st_dev == in.st_dev && out.st_ino == in.st_ino;
  if (outExists || inExists) return false;
  return output.Name() == input.Full();
}

}  // namespace

bool WritesOnto(const std::string& output, const std::string& input) {
  Resolved out(output), in(input);
  return Onto(out, in);
}

std::string OutputOntoInputProblem(const std::vector<RunFile>& outputs, const std::vector<RunFile>& inputs) {
  const auto clash = [](const RunFile& output, const RunFile& other) {
    return "the " + output.role + " \"" + output.path + "\" is the " + other.role + " \"" + other.path + "\"";
  };
  std::vector<Resolved> outs, ins;
  outs.reserve(outputs.size());
  ins.reserve(inputs.size());
  for (const RunFile& f : outputs) outs.emplace_back(f.path);
  for (const RunFile& f : inputs) ins.emplace_back(f.path);
  for (size_t o = 0; o < outputs.size(); ++o) {
    if (outputs[o].path.empty()) continue;
    for (size_t i = 0; i < inputs.size(); ++i)
      if (!inputs[i].path.empty() && Onto(outs[o], ins[i])) return clash(outputs[o], inputs[i]);
    for (size_t other = o + 1; other < outputs.size(); ++other)
      if (!outputs[other].path.empty() && (Onto(outs[o], outs[other]) || Onto(outs[other], outs[o])))
        return clash(outputs[o], outputs[other]);
  }
  return {};
}

bool NamesOpenFile(const std::string& path, int fd) { return NamesOpenFileAt(AT_FDCWD, path, fd); }

bool ProcessHasFileOpen(int folder_fd, const std::string& name) {
  struct stat named {};
  if (::fstatat(folder_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return false;
  DIR* fds = ::opendir("/proc/self/fd");
  if (!fds) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(fds)) {
    int fd = 0;
    const char* end = entry->d_name + std::strlen(entry->d_name);
    if (std::from_chars(entry->d_name, end, fd).ptr != end || entry->d_name == end) continue;
    struct stat open {};
    if (::fstat(fd, &open) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino) found = true;
  }
  ::closedir(fds);
  return found;
}

bool NamesOpenFileAt(int folder_fd, const std::string& name, int fd) {
  struct stat named {}, open {};
  return ::fstat(fd, &open) == 0 && ::fstatat(folder_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace lorvik::os
