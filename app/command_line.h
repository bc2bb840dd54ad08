// The tool's command line: -KEY=VALUE or /KEY=VALUE arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dac/conn_def.h"

namespace lorvik {

struct VandrelCommandLine {
  std::string BUTTON_P;          // component name of the button to press
  std::string SCRIPTFILENAME_P;  // script file to write, no save dialog
  std::string DB_TYPE_P;         // database kind to select
  std::string CONN_P;            // connection string as given
  dac::ConnectionDefinition CONN;  // CONN_P parsed once, password resolved
  std::string CONN_ERROR;        // why CONN_P cannot be read; empty when it can
  int32_t DH = -1;               // exception log switch; -1: none
  int32_t EXEC_P = -1;           // run the written script: 1 yes, -1 ask, else no
  std::string EXEC_TEXT;         // the EXEC value as given; empty when not given
  bool EXEC_GIVEN = false;
  bool EXEC_IS_NUMBER = false;   // EXEC_TEXT read as a whole number
  std::vector<std::string> UNREAD;  // arguments that are no -KEY=VALUE of a known key
};

// Reads the arguments after the program name (as the operating system split them). Keys are
// matched without regard to case, values keep theirs; unknown keys and malformed arguments are
// ignored; a key given twice keeps its last value. The CONN value is parsed here, once;
// `resolvePassword` then fills in a stored password of the definition.
VandrelCommandLine ReadCommandLine(const std::vector<std::string>& args,
                                   const std::function<void(dac::ConnectionDefinition&)>& resolvePassword = {});

// The process command line as one text for the log: arguments joined by blanks, those with blanks
// in double quotes, and every CONN value replaced by its own masked form (names only when it does
// not read), so that no part of a password reaches the log. Any other argument holding a password
// key followed by "=" ("--CONN=...;Pwd=x", a mistyped option the tool did not read) ends after
// that "=" with "XXXXXX".
std::string CommandLineForLog(const std::vector<std::string>& argv);

}  // namespace lorvik
