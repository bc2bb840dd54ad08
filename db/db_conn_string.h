// Composing and reading the connection string of the connection dialog, without a window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/sql_dialect.h"

namespace lorvik {

// The systems of the dialog's type list, in its order; the list shows their DriverIDs.
// system: the form's own type list and its order; each entry's fields come from its record
inline constexpr TDBSystem kDialogSystems[] = {TDBSystem::kAccess, TDBSystem::kMSSQL, TDBSystem::kOracle};

// The list's position of a system, -1 for one it does not hold; the system at a position,
// kUnknown for none (-1) or one beyond the list. The position is the list's alone: never stored.
[[nodiscard]] int DialogPositionOf(TDBSystem system);
[[nodiscard]] TDBSystem DialogSystemAt(int position);

// What the dialog's controls hold.
struct DBConnDialogFields {
  std::string name;       // Name parameter of the string the dialog was shown with
  TDBSystem system = TDBSystem::kUnknown;  // one of kDialogSystems, kUnknown when none is selected
  std::string server;     // SQL Server only
  std::string database;   // Access file, SQL Server database or Oracle service
  bool os_auth = false;
  std::string user;
  std::string password;
  bool encrypt = false;
  // The options of the two (normally hidden) check boxes; a hidden box stands for what was read.
  bool multi_subnet_failover = false;
  bool column_encryption = false;
  // The text the fields were read from (ParseDBConnString), empty for a new connection.
  std::string read_from;
};

// The data-access connection string for the fields, each value written by the one writer of
// connection texts (dac::ConnectionValueText): in double quotes when it holds ";" or "=" or would
// not read back plain (a brace or quote first, blanks at its ends), in braces when it holds a
// double quote; the ODBC options in double quotes as the dialog writes them. Fields read
// from a text of the same system change only what differs from what was read, in place: every
// other parameter and ODBC option, and each option of an unchanged box, stay as they were
// written, so the driver gets what it got before. An edited login is written into the
// parameters, and the ODBC options that would override them (UID, PWD, Trusted_Connection) go.
[[nodiscard]] std::string ComposeDBConnString(const DBConnDialogFields& fields);

// The string with which the dialog lists the databases of the SQL Server in `fields`: a one-second
// login, OS or user authentication, and what ComposeDBConnString gives but the name and database.
[[nodiscard]] std::string ComposeDBListConnString(const DBConnDialogFields& fields);

// The characters that database (SQL Server) or service (Oracle) names must not hold; empty for
// other systems.
[[nodiscard]] std::string_view ForbiddenNameChars(TDBSystem system);
// True when the database name of `fields` holds a forbidden character of its system.
[[nodiscard]] bool HasForbiddenNameChar(const DBConnDialogFields& fields);

// The items of an ODBCAdvanced value, each as written but for the double quotes around it: the
// dialog writes all of them in one pair ("a=1;b=2"), a lock limit each in its own ("a=1";"b=2"),
// with bare ones between them too.
[[nodiscard]] std::vector<std::string> OdbcOptionTexts(std::string_view value);

// Reads a connection string into the fields, as the dialog shows it: a driver option and the
// login as the driver gets them, from the ODBC options where they give them. False, with the fields
// left as far as they got, when the string cannot be read.
[[nodiscard]] bool ParseDBConnString(const std::string& conn, DBConnDialogFields& fields);

}  // namespace lorvik
