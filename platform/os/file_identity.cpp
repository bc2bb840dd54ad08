// Whether two names reach one file.
#include "platform/os/file_identity.h"

#include <sys/stat.h>

#include <filesystem>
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

}  // namespace

bool WritesOnto(const std::string& output, const std::string& input) {
  if (output.empty() || input.empty()) return false;
  if (NameResolved(output) == NameResolved(input)) return true;
  struct stat out {}, in {};
  const bool outExists = ::lstat(output.c_str(), &out) == 0;
  if (outExists && S_ISLNK(out.st_mode)) return false;  // the link is replaced, its target stays
  const bool inExists = ::stat(input.c_str(), &in) == 0;
  if (outExists && inExists) return out.st_dev == in.st_dev && out.st_ino == in.st_ino;
  if (outExists || inExists) return false;
  return NameResolved(output) == FullyResolved(input);
}

std::string OutputOntoInputProblem(const std::vector<RunFile>& outputs, const std::vector<RunFile>& inputs) {
  const auto clash = [](const RunFile& output, const RunFile& other) {
    return "the " + output.role + " \"" + output.path + "\" is the " + other.role + " \"" + other.path + "\"";
  };
  for (size_t o = 0; o < outputs.size(); ++o) {
    if (outputs[o].path.empty()) continue;
    for (const RunFile& input : inputs)
      if (!input.path.empty() && WritesOnto(outputs[o].path, input.path)) return clash(outputs[o], input);
    for (size_t other = o + 1; other < outputs.size(); ++other)
      if (!outputs[other].path.empty() && (WritesOnto(outputs[o].path, outputs[other].path) ||
                                           WritesOnto(outputs[other].path, outputs[o].path)))
        return clash(outputs[o], outputs[other]);
  }
  return {};
}

}  // namespace lorvik::os
