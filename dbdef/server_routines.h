// Small questions about the database server behind a connection, and the message pump of long
// loops.
#pragma once

#include <cstdint>
#include <string>

namespace lorvik {

namespace dac { class Connection; }
struct meldungs_rec_t;

// The server's version text: SQL Server "version level edition " (each followed by a blank),
// the Oracle banner, empty for other systems (DatabaseType 1 Access, 2 SQL Server, 3 Oracle), a
// null connection or any error.
void GetServerVersion(dac::Connection* Connection, int32_t DatabaseType, std::string& Text);

// Lets waiting user-interface events run when the message record asks for it.
void PumpMessages(const meldungs_rec_t* Messages);

// True when the Access file is below its size limit (2086666 KB, or 1881866 KB with Warning); a
// file that cannot be read counts as full.
[[nodiscard]] bool CheckAccessFileSize(const std::string& FileName, bool Warning);

}  // namespace lorvik
