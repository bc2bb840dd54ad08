// The program's file and product version and the other values of its version table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lorvik::os {

struct FileVersion {
  uint16_t major = 0, minor = 0, release = 0, build = 0;
};

// The four numbers the build was made with.
FileVersion ProgramFileVersion();

// The four numbers joined by ".", e.g. "1.0.0.0".
std::string ProgramFileVersionText();

// A named value of the program's version table ("FileVersion", "ProductVersion",
// "ProductName", "FileDescription", "CompanyName", "InternalName", "OriginalFilename",
// "LegalCopyright"), matched without regard to case; empty for any other name.
std::string ProgramVersionValue(std::string_view name);

}  // namespace lorvik::os
