// The tool's command line: arguments split at NUL bytes, read and written for the log.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/dac/conn_def.h"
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
  const std::string log = lorvik::CommandLineForLog(argv);
  // A password the connection read never reaches the log as an item of its own, unless the
  // same text stands in an argument that holds no password key or in another item.
  auto holds_password_key = [](const std::string& a) {
    return lorvik::os::ContainsNoCase(a, "pwd") || lorvik::os::ContainsNoCase(a, "password");
  };
  for (const auto& [key, value] : cl.CONN.pairs()) {
    // Short values, and values made of the mask or the log's own quotes, occur in the log anyway.
    if (value.size() < 8 || value.find("XXXXXX") != std::string::npos ||
        value.find('"') != std::string::npos)
      continue;
    if (lorvik::os::EqualsNoCase(key, "Password") || lorvik::os::EqualsNoCase(key, "Pwd")) {
      bool elsewhere = false;
      // The connection read is the last CONN argument; an earlier one is logged (and masked) on
      // its own, so the same text under another key there is no password of this connection.
      size_t last_conn = args.size();
      for (size_t i = 0; i < args.size(); ++i)
        if (args[i].size() > 5 && (args[i][0] == '-' || args[i][0] == '/') &&
            lorvik::os::StartsWithNoCase(std::string_view(args[i]).substr(1), "CONN="))
          last_conn = i;
      for (size_t i = 0; i < args.size(); ++i)
        if (args[i].find(value) != std::string::npos && (i != last_conn || !holds_password_key(args[i])))
          elsewhere = true;
      // The same text in a name or another value of the connection is no password there; a
      // repeated key's later items count too (pairs() holds the first of each key only).
      for (const auto& item : lorvik::dac::ReadConnectionItems(cl.CONN.ToString(), lorvik::dac::ConnReading::kTolerant))
        if (!(item.key == key && item.value == value) && (item.key + "=" + item.value).find(value) != std::string::npos)
          elsewhere = true;
      if (!elsewhere && log.find(key + "=" + value) != std::string::npos) {
        std::fprintf(stderr, "password in the log line: %s\n", log.c_str());
        std::abort();
      }
    }
  }
  return 0;
}
