// Parsing of the tool's command line.
#include "app/command_line.h"
#include "core/exception_log.h"
#include "platform/dac/error.h"
#include "platform/os/ascii.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace lorvik {
namespace {

// Whole-text integer; leading blanks and a sign allowed, anything else makes it no integer. A
// number outside the range of `out` is still a number: `out` then gets `beyond`.
bool ParseInt(const std::string& text, int32_t& out, int32_t beyond = 0) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t j = i;
  if (j < text.size() && text[j] == '+') {
    ++j;
    if (j < text.size() && text[j] == '-') return false;  // one sign only
  }
  const char* first = text.data() + j;
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, out);
  if (ec == std::errc::result_out_of_range && ptr == last) {
    out = beyond;
    return true;
  }
  return ec == std::errc() && ptr == last && first != last;
}

// Splits "-KEY=VALUE" into key and value; false when the argument is not of that form.
bool SplitArgument(std::string arg, std::string& key, std::string& value) {
  if (!arg.empty() && arg[0] == '/') arg[0] = '-';
  const size_t eq = arg.find('=');
  if (arg.empty() || arg[0] != '-' || eq == std::string::npos || eq < 2) return false;
  key = os::AsciiUpper(arg.substr(1, eq - 1));
  value = arg.substr(eq + 1);
  return true;
}

}  // namespace

VandrelCommandLine ReadCommandLine(const std::vector<std::string>& args,
                                   const std::function<void(dac::ConnectionDefinition&)>& resolvePassword) {
  VandrelCommandLine cl;
  for (const auto& arg : args) {
    std::string key, value;
    if (!SplitArgument(arg, key, value)) {
      cl.UNREAD.push_back(arg);
      continue;
    }
    if (key == "BUTTON") {
      cl.BUTTON_P = value;
    } else if (key == "TYPE") {
      cl.DB_TYPE_P = value;
    } else if (key == "SCRIPTFILENAME") {
      cl.SCRIPTFILENAME_P = value;
    } else if (key == "EXEC") {
      cl.EXEC_IS_NUMBER = ParseInt(value, cl.EXEC_P);
      if (!cl.EXEC_IS_NUMBER) cl.EXEC_P = -1;
      cl.EXEC_TEXT = value;
      cl.EXEC_GIVEN = true;
    } else if (key == "DH") {
      if (!ParseInt(value, cl.DH, 1)) cl.DH = 1;
    } else if (key == "CONN") {
      cl.CONN_P = value;
    } else {
      cl.UNREAD.push_back(arg);
    }
  }
  if (!cl.CONN_P.empty()) {
    try {
      cl.CONN = dac::ConnectionDefinition::Parse(cl.CONN_P);
      if (resolvePassword) resolvePassword(cl.CONN);
    } catch (const dac::DacError& e) {
      NotifyHandledException();
      cl.CONN.Clear();
      cl.CONN_ERROR = e.what();
    }
  }
  return cl;
}

namespace {

// One connection string for the log: read, its passwords masked; unreadable, its names only.
std::string MaskedConnection(const std::string& text) {
  try {
    return dac::ConnectionDefinition::Parse(text).ToMaskedString();
  } catch (const dac::DacError&) {
    return CodeForException(dac::ConnectionDefinition::MaskedText(text));
  }
}

}  // namespace

std::string CommandLineForLog(const std::vector<std::string>& argv) {
  std::string out;
  for (size_t i = 0; i < argv.size(); ++i) {
    std::string arg = argv[i];
    std::string key, value;
    // Every CONN is shown masked as it was given, not as the one that took effect.
    if (i > 0 && SplitArgument(arg, key, value) && key == "CONN")
      arg = arg.substr(0, arg.find('=') + 1) + MaskedConnection(value);
    else if (i > 0)
      arg = dac::MaskedFreeText(arg);  // a mistyped option may still hold a connection
    if (!out.empty()) out += ' ';
    if (arg.find(' ') != std::string::npos || arg.empty())
      out += '"' + arg + '"';
    else
      out += arg;
  }
  return out;
}

}  // namespace lorvik
