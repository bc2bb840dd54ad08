// The definition maintenance tool: writes a definition from a live database, packs readable
// sources and unpacks definition files. The command-line program is a thin wrapper around it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lorvik {

// Runs one command (args without the program name) and returns the process exit code: 0 done,
// 1 failed (reason on err), 2 bad usage (usage on err). Commands:
//   write CONNECTION KIND FILE [--rows] [--indent]   packed definition from a live database
//   source CONNECTION KIND FILE.xml [--rows]         readable (indented) source from a live database
//   pack SOURCE.xml FILE                             packs a readable source
//   unpack FILE OUT.xml                              the plain XML of a packed file
// CONNECTION is a data-access connection string; passwords in it never reach the output.
[[nodiscard]] int RunDefinitionTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace lorvik
