// The tool's command line: arguments split at NUL bytes, read and written for the log.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/os/ascii.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += static_cast<char>(data[i]);
    }
  }
  args.push_back(arg);
  const lorvik::VandrelCommandLine cl = lorvik::ReadCommandLine(args);
  std::vector<std::string> argv = {"vandrel"};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string log = lorvik::CommandLineForLog(argv, cl);
  // A password the connection read never reaches the log as an item of its own.
  for (const auto& [key, value] : cl.CONN.pairs()) {
    if (value.size() < 8 || value == "XXXXXX") continue;
    if (lorvik::os::EqualsNoCase(key, "Password") || lorvik::os::EqualsNoCase(key, "Pwd")) {
      bool elsewhere = false;  // the same text given outside the CONN argument
      for (const std::string& a : args)
        if (a.find(value) != std::string::npos && a.find("CONN=") == std::string::npos &&
            a.find("conn=") == std::string::npos)
          elsewhere = true;
      if (!elsewhere && log.find(key + "=" + value) != std::string::npos) std::abort();
    }
  }
  return 0;
}
