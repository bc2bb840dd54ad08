// Oracle net service names from tnsnames.ora.
#include "db/oracle_services.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lorvik {

std::vector<std::string> ParseTnsNames(std::string_view text) {
  // An entry begins in the first column of a line outside any parentheses; its aliases run to
  // the "=". Continuation lines are indented or inside the parenthesised description.
  std::vector<std::string> names;
  int depth = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    std::string_view line = text.substr(pos, eol == std::string_view::npos ? text.npos : eol - pos);
    pos = eol == std::string_view::npos ? text.size() : eol + 1;
    size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    if (depth == 0 && !line.empty() && static_cast<unsigned char>(line[0]) > ' ' &&
        line[0] != '(' && line[0] != ')') {
      size_t eq = line.find('=');
      std::string_view aliases = line.substr(0, eq);
      std::string cur;
      auto push = [&] {  // IFILE includes another file and names no service
        bool directive = cur.size() == 5 && (cur[0] | 0x20) == 'i' && (cur[1] | 0x20) == 'f' &&
                         (cur[2] | 0x20) == 'i' && (cur[3] | 0x20) == 'l' && (cur[4] | 0x20) == 'e';
        if (!cur.empty() && !directive && std::find(names.begin(), names.end(), cur) == names.end())
          names.push_back(cur);
        cur.clear();
      };
      for (char c : aliases) {
        if (c == ',')
          push();
        else if (static_cast<unsigned char>(c) > ' ')
          cur += c;
      }
      push();
    }
    for (char c : line) {
      if (c == '(') ++depth;
      if (c == ')') depth = std::max(0, depth - 1);
    }
  }
  return names;
}

std::vector<std::string> ReadOracleServiceNames() {
  std::vector<std::string> candidates;
  if (const char* tns = std::getenv("TNS_ADMIN"); tns && *tns)
    candidates.push_back(std::string(tns) + "/tnsnames.ora");
  if (const char* home = std::getenv("ORACLE_HOME"); home && *home)
    candidates.push_back(std::string(home) + "/network/admin/tnsnames.ora");
  for (const auto& path : candidates) {
    std::ifstream in(path);
    if (!in) continue;
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseTnsNames(ss.str());
  }
  return {};
}

}  // namespace lorvik
