// One action of the tool from the button press to its result code: the system record of the
// action, database creation, the update and Unicode scripts, and running a written script in
// one transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/progress.h"
#include "platform/dac/conn_def.h"

namespace lorvik {

struct system_rec_t;
class DADIREZOZAdavizerov;
namespace dac { class Connection; }

struct VandrelProgress {
  ProgressBar* Progress = nullptr;         // tables
  lorvik::ProgressLabel* ProgressLabel = nullptr;  // current step
  ProgressBar* ProgressD = nullptr;        // rows
  // Asks for the Oracle tablespaces of a creation; unset, none is used.
  std::function<void(const std::vector<std::string>& names, std::string& table_space, std::string& index_space)>
      ChooseTablespaces;
};

// The system record of one action: settings with IniPath, run control, process record and a
// text module that is never opened (every text comes back as its code text). Null on failure.
system_rec_t* CreateSystemRec(const std::string& IniPath);
void FreeSystemRec(system_rec_t*& Rec);

// Command words of CreateOrTransferDatabase.
struct CreateCommand {
  int32_t Mode = 0;      // 1 structure, 2 content, 3 both
  bool Unicode = false;
  int32_t DBUsage = 0;
};
CreateCommand ParseCreateCommand(const std::string& Command);

// Creates (KindName given) a database of that kind on DestConnection's database; DestUDL is the
// Access file to create or empty. DestConnection, when given, is the one connection of the
// creation: it is opened (on the new file) and used throughout, never a second one. Progress lines go to LogFile. Returns 0, the creation's code
// (-33 the Access file exists or the name is no .MDB, -1 not connected, OR of the table
// results), or -1 on an exception.
int32_t CreateOrTransferDatabase(const std::string& Command, const std::string& LogFile,
                                 dac::Connection* SourceConnection, DADIREZOZAdavizerov* DestConnection,
                                 const std::string& SourceUDL, const std::string& DestUDL,
                                 const std::string& IniPath, const std::string& KindName,
                                 const VandrelProgress& progress);

// Options of MakeUpdateScript.
struct UpdateScriptOptions {
  bool Unicode = false;
  std::string Output;    // script file
  std::string DiffProt;  // difference protocol file
};
UpdateScriptOptions ParseUpdateScriptOptions(const std::string& Command);

// Compares the database with the built-in definition of KindName and writes the update script.
// -31 when differences were found (and the script written), 0 when none, else a failure code.
int32_t MakeUpdateScript(const std::string& Command, const std::string& KindName,
                         const dac::ConnectionDefinition& Connection,
                         bool IsFDString, bool SkipFileCheck, const VandrelProgress& progress,
                         const std::string& LogFile);

// Writes the Unicode conversion script: 0 written, 1 nothing to convert, else a failure code.
int32_t MakeUnicodeScript(int32_t KindCode, std::string& FileName, dac::Connection& Connection, int32_t DBSystem,
                          const std::string& Owner, const std::string& LogFile);

struct ScriptRunResult {
  enum class Kind { Success, ValidationError, ExecutionError, Exception } kind = Kind::Success;
  std::string message;  // the exception's message
};

// Runs a script file on a new connection to `Connection` inside one transaction, committed when every
// statement succeeded and rolled back otherwise. Lines holding "--" are dropped first. Errors
// of the engine go to onError.
ScriptRunResult ExecuteScript(const dac::ConnectionDefinition& Connection, const std::string& ScriptFile,
                              const std::function<void(const std::string&)>& onError);

}  // namespace lorvik
