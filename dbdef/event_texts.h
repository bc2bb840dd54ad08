// Event texts of measured values move between their two forms: the WV0005 column of WERTEVAR
// ("(3)(7)": one group per event, in running order) and the rows of EREIG (one per event).
#pragma once

#include <string>
#include <vector>

#include "core/progress.h"
#include "db/sql_dialect.h"

namespace lorvik {

namespace dac {
class Connection;
}

// Result of every routine here when a statement fails.
inline constexpr int kEventTextsFailed = -19;

// Writes one EREIG row per event of every WV0005 text of WerteVarConnection into
// EreigConnection. A transaction of the EREIG connection that the caller holds is kept open;
// otherwise one is started and committed (rolled back on a failure). 0, or -19.
[[nodiscard]] int ConvertWV0005ToEreig(dac::Connection& WerteVarConnection, dac::Connection& EreigConnection,
                                       TDBSystem DestDBType, ProgressBar* Progress);

// Writes the EREIG rows of each value into its WV0005 (appended to a different text already
// there). With two different connections a value outside the WERTEVAR side's value-number range
// of its part and characteristic is left out. 0, or -19; transactions as above, on the WERTEVAR
// connection.
[[nodiscard]] int ConvertEreigToWV0005(dac::Connection& EreigConnection, TDBSystem SourceDBType,
                                       dac::Connection& WerteVarConnection, TDBSystem DestDBType, ProgressBar* Progress);

// Deletes the EREIG rows of every value that has a WV0005 text. 0, or -19; transactions as
// ConvertWV0005ToEreig.
[[nodiscard]] int DeleteEreigOfWV0005(dac::Connection& EreigConnection, dac::Connection& WerteVarConnection,
                                      ProgressBar* Progress);

// The event numbers of a WV0005 text, in order: groups "(" digits ")" read from the trimmed
// text until one breaks the pattern; a number that does not read counts as 0 and numbers
// below 1 are left out.
[[nodiscard]] std::vector<int> ParseWV0005(const std::string& Text);

}  // namespace lorvik
