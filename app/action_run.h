// One action of the tool from the button press to its result code: the system record of the
// action, database creation, the update and Unicode scripts, and running a written script in
// one transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/progress.h"
#include "db/sql_dialect.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/script_engine.h"

namespace lorvik {

struct system_rec_t;
class DADIREZOZAdavizerov;
namespace dac {
class Connection;
struct AccessStorageFaults;
}  // namespace dac

// What an action hands to the objects it runs: progress displays and the tablespace question.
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
// creation: it is opened (on the new file) and used throughout, never a second one.
// Without a KindName the command's TRANSFER_STRUCTURE, TRANSFER_CONTENT or TRANSFER_COMPLETE
// transfers SourceConnection's database (SourceUDL: the same as a connection string, a file or
// OLE DB text; empty takes SourceConnection's string) to DestUDL (an .MDB file to create, a
// .UDL file or a connection string) or DestConnection: its tables and views, then its rows.
// Progress lines go to LogFile. `storage` is given to the builder of a new Access file (a test's
// failure seam, not owned; programs pass none). Returns 0, the creation's code (-33 the Access
// file exists or the name is no .MDB, -1 not connected, OR of the table results), the copy's, or
// -1 on an exception.
int32_t CreateOrTransferDatabase(const std::string& Command, const std::string& LogFile,
                                 dac::Connection* SourceConnection, DADIREZOZAdavizerov* DestConnection,
                                 const std::string& SourceUDL, const std::string& DestUDL,
                                 const std::string& IniPath, const std::string& KindName,
                                 const VandrelProgress& progress, dac::AccessStorageFaults* storage = nullptr);

// Options of MakeUpdateScript.
struct UpdateScriptOptions {
  bool Unicode = false;
  std::string Output;    // script file
  std::string DiffProt;  // difference protocol file
};
UpdateScriptOptions ParseUpdateScriptOptions(const std::string& Command);

// Compares the database with the built-in definition of KindName and, when they differ and a
// script file is given, writes the update script. The script file is ScriptFile, or the
// "OUTPUT" option of Command when ScriptFile is empty. -31 when differences were found (and the
// script written), 0 when none, else a failure code (-31 OR the writer's -1 is -1).
int32_t MakeUpdateScript(const std::string& Command, const std::string& KindName,
                         const dac::ConnectionDefinition& Connection,
                         bool IsFDString, bool SkipFileCheck, const VandrelProgress& progress,
                         const std::string& LogFile, const std::string& ScriptFile = {});

// Writes the Unicode conversion script to FileName: 0 written, 1 nothing to convert (an empty
// file is written), -1 a failure (also a connection that cannot be opened; the reason goes to
// LogFile).
int32_t MakeUnicodeScript(int32_t KindCode, std::string& FileName, dac::Connection& Connection, TDBSystem DBSystem,
                          const std::string& Owner, const std::string& LogFile);

// The script without its comments, as the execute step runs it (dac::StripScriptComments).
using dac::StripScriptComments;

struct ScriptRunResult {
  enum class Kind { Success, ValidationError, ExecutionError, Exception } kind = Kind::Success;
  std::string message;  // the exception's message
};

// Runs a script file on a new connection to `Connection` inside one transaction, committed when
// every statement succeeded and rolled back otherwise. Comments are removed first. Errors of the
// engine go to onError. On Oracle, where every DDL statement commits by itself, the run stops at
// the first failing statement and onError also names the statements that ran before it and stay.
ScriptRunResult ExecuteScript(const dac::ConnectionDefinition& Connection, const std::string& ScriptFile,
                              const std::function<void(const std::string&)>& onError);

}  // namespace lorvik
