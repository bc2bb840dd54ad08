// Version facts baked in from the build's project version.
#include "platform/os/version.h"


#include "platform/os/ascii.h"
#include "platform/os/version_config.h"

namespace lorvik::os {

namespace {

struct VersionValue {
  const char* name;
  const char* value;
};

const VersionValue kVersionValues[] = {
    {"FileVersion", LORVIK_VERSION_TEXT},
    {"ProductVersion", LORVIK_VERSION_TEXT},
    {"ProductName", "vandrel"},
    {"FileDescription", "CREATE/UPDATE DB"},
    {"CompanyName", ""},
    {"InternalName", "vandrel"},
    {"OriginalFilename", "vandrel"},
    {"LegalCopyright", ""},
};

}  // namespace

FileVersion ProgramFileVersion() {
  return FileVersion{LORVIK_VERSION_MAJOR, LORVIK_VERSION_MINOR, LORVIK_VERSION_PATCH,
                     LORVIK_VERSION_BUILD};
}

std::string ProgramFileVersionText() {
  FileVersion v = ProgramFileVersion();
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
         std::to_string(v.release) + "." + std::to_string(v.build);
}

std::string ProgramVersionValue(std::string_view name) {
  for (const auto& v : kVersionValues)
    if (EqualsNoCase(name, v.name)) return v.value;
  return {};
}

}  // namespace lorvik::os
