// How a data-database connection is named for users: its display name and its data source.
// Neither ever shows the connection text itself or a password.
#pragma once

#include <string>

namespace lorvik {

class DADIREZOZAdavizerov;

// The database name shown to users. A connection opened from a .UDL file: the file name part
// of UDLFileName, else of the "Data Source" of its OLE DB string, else of its Database; any
// other connection: its parameter Name, else the file name part of its Database. "" for nil.
std::string GetDBDisplayName(const DADIREZOZAdavizerov* Connection);

// UDLFileName when set (whole path), else the "Data Source" of the connection's OLE DB string
// (to the next ";" or the end), else its Database. "" for nil.
std::string GetDBDataSource(const DADIREZOZAdavizerov* Connection);

}  // namespace lorvik
