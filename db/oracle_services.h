// Oracle net service names that the installed client knows (tnsnames.ora).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lorvik {

// The service names defined in the text of a tnsnames.ora file, in file order, without
// duplicates (a definition may name several aliases separated by ",").
[[nodiscard]] std::vector<std::string> ParseTnsNames(std::string_view text);

// Names from $TNS_ADMIN/tnsnames.ora, else $ORACLE_HOME/network/admin/tnsnames.ora; empty when
// neither can be read.
[[nodiscard]] std::vector<std::string> ReadOracleServiceNames();

}  // namespace lorvik
