// Small questions about the database server behind a connection, and the message pump of long
// loops.
#pragma once

#include <cstdint>
#include <string>

#include "db/sql_dialect.h"

namespace lorvik {

namespace dac { class Connection; }
struct meldungs_rec_t;
struct DataBase_Rec_t;
struct Workstation_rec_t;

// The server's version text: SQL Server "version level edition " (each followed by a blank),
// the Oracle banner, empty for other systems, a
// null connection or any error.
void GetServerVersion(dac::Connection* Connection, TDBSystem DatabaseType, std::string& Text);

// Lets waiting user-interface events run when the message record asks for it.
void PumpMessages(const meldungs_rec_t* Messages);

// True when the Access file is below its size limit (2086666 KB, or 1881866 KB with Warning); a
// file that cannot be read counts as full. The whole size counts, also beyond 4 GB.
[[nodiscard]] bool CheckAccessFileSize(const std::string& FileName, bool Warning);

// --- questions about the server behind a data-database session. None throws; a null record
// answers as noted.

// True when DB_VERSION holds a row whose key (the text before its first "=", or all of it)
// equals Key without regard to case; Value (may be null) gets the text after the "=" ("" when
// none). False without the table, without such a row, or on an error (Value then "").
[[nodiscard]] bool ReadDBVersionValue(DataBase_Rec_t* Rec, const std::string& Key, std::string* Value);
// DatabaseVersion := GetServerVersion of the record's connection and system.
void ReadServerVersion(DataBase_Rec_t* Rec);
// True on SQL Server and Oracle when the version text holds "Express Edition".
[[nodiscard]] bool IsExpressEdition(DataBase_Rec_t* Rec);
// The Access file of the record's connection (its Database parameter).
[[nodiscard]] bool CheckAccessFileSize(DataBase_Rec_t* Rec, bool Warning);
// Size and maximum size in MB (pages of 8 KB over 1000) of the first database file; a maximum
// of -1 (unlimited) stays -1. 0, or -1 when not read (both then -1).
[[nodiscard]] int GetMSSQLDatabaseSize(DataBase_Rec_t* Rec, double& SizeMB, double& MaxSizeMB);
// True when more than 10 MB (100 MB with Warning) are free; an unlimited maximum counts as
// 10240 MB; true when the sizes cannot be read.
[[nodiscard]] bool CheckMSSQLFreeSpace(DataBase_Rec_t* Rec, bool Warning);
// False when an Access file or a SQL Server Express database is at its limit; true otherwise.
[[nodiscard]] bool CheckDatabaseSpace(DataBase_Rec_t* Rec, bool Warning);
// Finds this workstation in STATION by number, else by GUID, and appends it when missing. A row
// found by number hands back its GUID, description and path. Nothing without the table.
void RegisterStation(DataBase_Rec_t* Rec, Workstation_rec_t* Station);
// True when DB_VERSION holds the row "SERVER_DB"; the answer is kept in the record and asked
// once. False without the table or on an error (then not kept).
[[nodiscard]] bool CheckIsServerDb(DataBase_Rec_t* Rec);

}  // namespace lorvik
