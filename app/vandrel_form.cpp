// The main form's behaviour, independent of the widgets.
#include "app/vandrel_form.h"
#include "platform/os/ascii.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/action_run.h"
#include "core/exception_log.h"
#include "core/utils.h"
#include "core/conn_string.h"
#include "core/db_kind.h"
#include "core/dialog_box.h"
#include "db/db_connection.h"
#include "db/db_dialect.h"
#include "db/db_log.h"
#include "db/sql_dialect.h"
#include "dbdef/catalog_answer.h"
#include "dbdef/db_copy.h"
#include "dbdef/unicode_script.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/error.h"
#include "platform/os/file_identity.h"
#include "platform/os/private_files.h"
#include "platform/os/stop_cleanup.h"

namespace lorvik {
namespace {

// The tool's log folder: $TMPDIR when it names a folder by its full path, else /tmp.
std::string TempPath(const std::string& fileName) {
  const char* env = std::getenv("TMPDIR");
  std::string dir = env && env[0] == '/' ? env : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir + fileName;
}

}  // namespace

namespace {

// The code of a failed action of the button.
int32_t FailureCodeOf(const std::string& sender) {
  return sender == vandrel_components::B_CREATE_DB ? -6 : sender == vandrel_components::B_CREATE_UPDATE_SCRIPT ? -8 : -11;
}

// The database file of a connection whose database is a file (the embedded engine, an Access or
// SQLite ODBC driver), with the side files the engine opens beside it; none for a server.
std::vector<os::RunFile> DatabaseFilesOf(const dac::ConnectionDefinition& conn) {
  const std::string db = conn.Database();
  const bool file = DialectOf(conn.System()).file_database || IsEngineFileConnection(conn);
  if (!file || db.empty()) return {};
  std::vector<os::RunFile> files{{"database", db}};
  // The engine opens its side files beside the file a linked name leads to, links followed.
  std::vector<std::string> bases{db};
  std::error_code ec;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(db, ec))) {
    const std::string target = std::filesystem::canonical(db, ec).string();
    if (!ec) bases.push_back(target);
  }
  for (const std::string& base : bases) {
    files.push_back({"database's WAL file", base + "-wal"});
    files.push_back({"database's journal", base + "-journal"});
    files.push_back({"database's shared-memory file", base + "-shm"});
  }
  return files;
}

}  // namespace

std::string VandrelLogFileName() { return TempPath("VANDREL.TXT"); }

VandrelStopBeforeAction StopBeforeTheAction(const std::vector<std::string>& argv, bool headless) {
  const VandrelCommandLine cl = ReadCommandLine(std::vector<std::string>(argv.begin() + (argv.empty() ? 0 : 1), argv.end()));
  const std::string button = VandrelButtonOfName(cl.BUTTON_P);
  VandrelStopBeforeAction stop;
  stop.code = button.empty() ? -6 : FailureCodeOf(button);
  if (!headless && (cl.DB_TYPE_P.empty() || cl.CONN_P.empty() || cl.BUTTON_P.empty())) return stop;
  stop.report.log = VandrelLogFileName();
  stop.report.stopped = "failed : stopped by";
  stop.report.done = "successfully";
  stop.report.trailer = os::EscapeControlChars(CommandLineForLog(argv));
  return stop;
}

const std::vector<std::string>& VandrelKindNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const DBKindInfo& kind : DBKinds()) v.emplace_back(kind.name);
    return v;
  }();
  return names;
}

std::string VandrelButtonOfName(const std::string& name) {
  for (const char* button : {vandrel_components::B_CREATE_DB, vandrel_components::B_CREATE_UPDATE_SCRIPT,
                             vandrel_components::B_CREATE_UNICODE_SCRIPT})
    if (os::EqualsNoCase(name, button)) return button;
  return {};
}

TF_Vandrel::TF_Vandrel(VandrelView& view, std::vector<std::string> argv, dac::AccessStorageFaults* storage)
    : view_(view), argv_(std::move(argv)), storage_(storage) {}

TF_Vandrel::~TF_Vandrel() = default;

void TF_Vandrel::FormCreate() {
  cl_ = ReadCommandLine(std::vector<std::string>(argv_.begin() + (argv_.empty() ? 0 : 1), argv_.end()),
                        [](dac::ConnectionDefinition& d) { ResolveConnectionPassword(d); });
  if (cl_.DH >= 0) {
    try {
      DebugHandler = std::make_unique<TJvDebugHandler>();
      DebugHandler->ExceptionLogging = true;
      DebugHandler->SetStackTrackingEnable(true);
      DebugHandler->SetUnhandledExceptionsOnly(cl_.DH == 0);
      DebugHandler->LogToFile = true;
      DebugHandler->AppendLogFile = true;
      DebugHandler->LogFileName = TempPath("VANDREL.LOG");
    } catch (...) {
      NotifyHandledException();
      DebugHandler.reset();
    }
    // The command line was read before the exception log existed: a connection string that did
    // not read is parsed once more so that the log gets its exception.
    if (!cl_.CONN_ERROR.empty()) {
      try {
        dac::ConnectionDefinition::Parse(cl_.CONN_P);
      } catch (const dac::DacError&) {
        NotifyHandledException();
      }
    }
  }
  view_.StepLabel()->SetCaption("");
  LogFileName_ = VandrelLogFileName();
  view_.SetKindList(VandrelKindNames());
  Connection.reset();
  std::string fileVersion, product;
  GetVersionInfoString("", "", fileVersion);
  AddProductVersion("", product);
  view_.SetVersionTexts(fileVersion + "(0)", product);
  const auto& kinds = VandrelKindNames();
  int sel = -1;
  for (size_t i = 0; i < kinds.size(); ++i)
    if (!cl_.DB_TYPE_P.empty() && os::AsciiUpper(cl_.DB_TYPE_P) == kinds[i]) sel = static_cast<int>(i);
  view_.SelectKind(sel);
  COB_DB_TYPEClick();
}

void TF_Vandrel::COB_DB_TYPEClick() {
  const int sel = view_.SelectedKind();
  const bool data = sel >= 0 && VandrelKindNames()[sel] == "DATA";
  view_.SetControlsEnabled(view_.IsComponentEnabled(vandrel_components::B_CREATE_DB),
                           view_.IsComponentEnabled(vandrel_components::B_CREATE_UPDATE_SCRIPT), data,
                           view_.IsComponentEnabled("COB_DB_TYPE"));
}

void TF_Vandrel::FormShow() {
  const std::string button = VandrelButtonOfName(cl_.BUTTON_P);
  const bool exists = !button.empty();
  auto_ = view_.SelectedKind() >= 0 && !cl_.CONN_P.empty() && exists;
  if (auto_ && view_.IsComponentEnabled(button)) {
    B_CREATE_DBClick(button);
    return;
  }
  if (!view_.Headless()) return;  // a person can take over
  // Nobody can press a button: end with the reason instead of waiting for ever. A person at a
  // terminal reads it on stderr too, with the value that was read.
  int32_t exitCode = 0;
  auto_ = true;
  std::string line, detail;
  int32_t code = -9;
  if (view_.SelectedKind() < 0) {
    line = "Select DB-Type", code = -4;
    std::string kinds;
    for (const std::string& k : VandrelKindNames()) kinds += (kinds.empty() ? "" : ", ") + k;
    detail = cl_.DB_TYPE_P.empty() ? "no TYPE given; one of " + kinds
                                   : "TYPE \"" + dac::MaskedFreeText(cl_.DB_TYPE_P) + "\" is none of " + kinds;
  } else if (cl_.CONN_P.empty()) {
    line = "Choose Connection", code = -5;
    detail = "no CONN given";
  } else if (!exists) {
    line = "parameter error: BUTTON \"" + dac::MaskedFreeText(cl_.BUTTON_P) + "\" names no button";
  } else {
    line = "parameter error: " + button + " is not available for TYPE " + VandrelKindNames()[view_.SelectedKind()];
  }
  std::string unread;
  for (const std::string& arg : cl_.UNREAD) unread += " " + dac::MaskedFreeText(arg);
  if (!unread.empty()) detail += (detail.empty() ? "" : "; ") + std::string("not read:") + unread;
  const std::string shown =
      (detail.empty() ? line : line + " (" + detail + ")") + " (exit code " + std::to_string(code) + ")";
  std::fprintf(stderr, "vandrel: %s\n", os::EscapeControlChars(shown).c_str());
  Report(exitCode, true, line, code);
}

void TF_Vandrel::FormClose() { DebugHandler.reset(); }

void TF_Vandrel::Report(int32_t& exitCodeVar, bool quitNow, const std::string& text, int32_t exitCode) {
  if (auto_) {
    os::PauseForTest("result-line");
    {
      // The line and the stop decision together: a stop after it writes no result again.
      const os::StopSignalsHeld held;
      exitCodeVar = exitCode;
      WriteToLog(text);
      os::StopFindsRunReported(exitCode);
    }
    if (quitNow) EndRun(exitCode);
  } else {
    view_.ShowMessage(text);
  }
}

void TF_Vandrel::EndRun(int32_t exitCode) {
  os::PauseForTest("end");
  {
    // The result is in the log: a stop from here on adds nothing but the command line, and once
    // that is written nothing at all (the run ends with its code).
    const os::StopSignalsHeld held;
    os::StopFindsRunReported(exitCode);
    WriteToLog(CommandLineForLog(argv_));
    os::HoldStopSignalsForGood();
  }
  finished_ = exitCode;
  view_.Quit(exitCode);
}

// A log that cannot be written (a link, another user's file, a FIFO) sends the line to stderr with
// the reason; the exit code still tells the result.
void TF_Vandrel::WriteToLog(const std::string& text) const {
  if (!logRefused_.empty()) {
    os::UnloggedLineToStderr(LogFileName_, logRefused_, text);
    return;
  }
  AppendToLogFileOrStderr(LogFileName_, text);
}

void TF_Vandrel::ConsoleOutput(const std::string& message, bool isError) const {
  if (isError) WriteToLog(message);
}

void TF_Vandrel::SetControlsEnabled(bool enable, int32_t exitCode) {
  view_.SetControlsEnabled(enable, enable, enable, enable);
  view_.StepLabel()->SetCaption("");
  view_.TableProgress()->SetPosition(0);
  view_.RowProgress()->SetPosition(0);
  if (!enable) {
    kindCode_ = 0;
    const int sel = view_.SelectedKind();
    if (sel >= 0)
      if (const DBKindInfo* kind = DBKindOfName(VandrelKindNames()[sel])) kindCode_ = kind->code;
    view_.SetBusy(true);
    return;
  }
  Connection.reset();
  view_.SelectKind(-1);
  COB_DB_TYPEClick();
  view_.SetBusy(false);
  if (auto_) EndRun(exitCode);
}

void TF_Vandrel::B_CREATE_DBClick(const std::string& sender) {
  // A stop signal during the action removes the unfinished files (the hidden database or script)
  // and ends the run with the button's failure code and a result line; one that comes after the
  // new database took its name ends the run as done.
  const os::StopCleanup stop(FailureCodeOf(sender), StopReportOfRun());
  int32_t exitCode = 0;
  if (view_.SelectedKind() < 0) {
    Report(exitCode, true, "Select DB-Type", -4);
    return;
  }
  // The connection text as given or chosen; it is parsed once, below or when the command line
  // was read, and every step works on that one definition.
  const bool fromCommandLine = !cl_.CONN_P.empty();
  std::string chosen;
  if (!fromCommandLine && !view_.Headless()) chosen = view_.ChooseConnection(sender == vandrel_components::B_CREATE_DB);
  if (!fromCommandLine && chosen.empty()) {
    Report(exitCode, true, "Choose Connection", -5);
    return;
  }
  SetControlsEnabled(false, 0);
  // A connection string that does not read is a parameter error of the caller; the text names
  // keys only, never a value.
  std::string connError = fromCommandLine ? cl_.CONN_ERROR : std::string();
  if (!fromCommandLine) {
    try {
      conn_ = dac::ConnectionDefinition::Parse(chosen);
    } catch (const dac::DacError& e) {
      NotifyHandledException();
      connError = e.what();
    }
  } else if (connError.empty()) {
    conn_ = cl_.CONN;
  }
  if (!connError.empty()) {
    Report(exitCode, false, "parameter error: " + connError, -9);
    SetControlsEnabled(true, exitCode);
    return;
  }
  // An unattended action never waits on a question: it takes the cautious answer and logs it.
  DialogBoxHook interactiveHook;
  if (auto_)
    interactiveHook = SetDialogBoxHook([this](const DialogBoxRequest& r) {
      const int32_t answer = NonInteractiveAnswer(r);
      WriteToLog(DialogTextPlain(r.message) + " -> answered " + std::to_string(answer) + " (unattended)");
      return answer;
    });
  os::PauseForTest("action");
  try {
    Connection = std::make_unique<DADIREZOZAdavizerov>();
    Connection->Params() = conn_;
    Connection->SetLoginPrompt(false);
    if (sender == vandrel_components::B_CREATE_DB)
      RunCreate(exitCode);
    else if (sender == vandrel_components::B_CREATE_UPDATE_SCRIPT)
      RunUpdateScript(exitCode);
    else if (sender == vandrel_components::B_CREATE_UNICODE_SCRIPT)
      RunUnicodeScript(exitCode);
  } catch (const std::exception& e) {
    NotifyHandledException();
    // An action that raises still ends with its button's failure text and code.
    Report(exitCode, false, std::string("failed : ") + e.what(), FailureCodeOf(sender));
  }
  if (auto_) SetDialogBoxHook(std::move(interactiveHook));
  SetControlsEnabled(true, exitCode);
}

bool TF_Vandrel::OutputsAreNoInputs(std::vector<os::RunFile> outputs, const std::vector<os::RunFile>& inputs,
                                    int32_t failureCode, int32_t& exitCode) {
  outputs.push_back({"log", LogFileName_});
  if (DebugHandler) outputs.push_back({"exception log", DebugHandler->LogFileName});
  const std::string problem = os::OutputOntoInputProblem(outputs, inputs);
  if (problem.empty()) return true;
  // A log that is one of the inputs takes none of the run's lines: they go to stderr.
  for (const os::RunFile& input : inputs)
    if (os::WritesOnto(LogFileName_, input.path)) logRefused_ = "it is the " + input.role;
  const std::string reason = "Error: " + problem + ", nothing written";
  if (!auto_) {
    Report(exitCode, false, reason, failureCode);
    return false;
  }
  WriteToLog(reason);
  Report(exitCode, false, "failed : " + std::to_string(failureCode), failureCode);
  return false;
}

void TF_Vandrel::RunCreate(int32_t& exitCode) {
  const std::string db =
      DialectOf(Connection->System()).file_database ? Connection->Params().Database() : std::string();
  std::vector<os::RunFile> made = DatabaseFilesOf(Connection->Params());
  for (os::RunFile& f : made) f.role = "new " + f.role;
  if (!OutputsAreNoInputs(made, {}, -6, exitCode)) return;
  VandrelProgress progress{view_.TableProgress(), view_.StepLabel(), view_.RowProgress(), {}};
  // Unattended nobody answers: no tablespace is chosen and the log names the offered ones.
  if (!auto_ && !view_.Headless())
    progress.ChooseTablespaces = [this](const std::vector<std::string>& names, std::string& table_space,
                                        std::string& index_space) {
      view_.ChooseTablespaces(names, table_space, index_space);
    };
  const int32_t r = CreateOrTransferDatabase("", LogFileName_, nullptr, Connection.get(), "", db, "",
                                             VandrelKindNames()[view_.SelectedKind()], progress, storage_);
  if (r == 0)
    Report(exitCode, false, "successfully", 0);
  else
    Report(exitCode, false, "failed : " + std::to_string(r), -6);
}

void TF_Vandrel::RunUpdateScript(int32_t& exitCode) {
  if (DialectOf(Connection->System()).file_database) {
    Report(exitCode, false, "not available for access", -7);
    return;
  }
  std::string file = cl_.SCRIPTFILENAME_P;
  if (file.empty()) {
    if (view_.Headless()) {
      Report(exitCode, false, "failed : no SCRIPTFILENAME given, no script written", -8);
      return;
    }
    file = view_.ChooseScriptFile(PresetScriptFileName());
    if (file.empty()) return;
  }
  if (const std::string problem = os::ReplaceableFileProblem(file); !problem.empty()) {
    Report(exitCode, false, "failed : " + problem + ", no script written", -8);
    return;
  }
  if (!OutputsAreNoInputs({{"script file", file}}, DatabaseFilesOf(conn_), -8, exitCode)) return;
  VandrelProgress progress{view_.TableProgress(), view_.StepLabel(), view_.RowProgress(), {}};
  // The script at its name is the run's result: a stop after that rename is the success.
  if (auto_) os::ReplacementEndsRun(file);
  // The file name travels on its own: a "," or "=" in it must not cut or change it.
  const int32_t r = MakeUpdateScript("UNICODE", VandrelKindNames()[view_.SelectedKind()], conn_, true, false,
                                     progress, LogFileName_, file);
  if (r == kCompareDifferences && std::filesystem::exists(file)) {
    Report(exitCode, false, "successfully", 0);
    ExecuteScriptFile(file, exitCode);
  } else if (r != 0) {
    Report(exitCode, false, "failed : " + std::to_string(r), -8);
  } else {
    Report(exitCode, false, "db is up to date", 0);
  }
}

void TF_Vandrel::RunUnicodeScript(int32_t& exitCode) {
  const TDBSystem system = Connection->System();
  const TDBDialect& d = DialectOf(system);
  // The file database is refused on its own; the other systems without the script as unknown.
  const bool known = d.unicode_script || d.file_database;
  if (!known || kindCode_ == 0) {
    Report(exitCode, false,
           !known ? "parameter error: Unicode scripts are made for SQL Server and Oracle only"
                  : "parameter error: no TYPE selected",
           -9);
    return;
  }
  const std::string owner = d.schema_parameter.empty() ? "" : Connection->Params().Get(std::string(d.schema_parameter));
  if (!d.unicode_script) {
    Report(exitCode, false, "not available for access", -10);
    return;
  }
  std::string file = cl_.SCRIPTFILENAME_P;
  if (file.empty()) {
    if (view_.Headless()) {
      Report(exitCode, false, "failed : no SCRIPTFILENAME given, no script written", -11);
      return;
    }
    file = view_.ChooseScriptFile(PresetScriptFileName(true));
    if (file.empty()) return;
  }
  if (const std::string problem = os::ReplaceableFileProblem(file); !problem.empty()) {
    Report(exitCode, false, "failed : " + problem + ", no script written", -11);
    return;
  }
  if (!OutputsAreNoInputs({{"script file", file}}, DatabaseFilesOf(conn_), -11, exitCode)) return;
  if (auto_) os::ReplacementEndsRun(file);
  const int32_t r = MakeUnicodeScript(kindCode_, file, *Connection, system, owner, LogFileName_);
  if (r == 0 && std::filesystem::exists(file)) {
    Report(exitCode, false, "successfully", 0);
    ExecuteScriptFile(file, exitCode);
  } else if (r == 1) {
    Report(exitCode, false, "db is up to date", 0);
  } else {
    Report(exitCode, false, "failed : " + std::to_string(r), -11);
  }
}

os::StopReport TF_Vandrel::StopReportOfRun() const {
  os::StopReport report;
  // A run with a person at the window shows its results instead of logging them.
  if (!auto_) return report;
  report.log = LogFileName_;
  report.stopped = "failed : stopped by";
  report.done = "successfully";
  report.done_code = 0;
  report.trailer = os::EscapeControlChars(CommandLineForLog(argv_));
  return report;
}

bool TF_Vandrel::ConfirmExecuteScript() {
  if (cl_.EXEC_P == 1) return true;
  // Every script left unexecuted says why, naming the value read.
  const std::string given = "EXEC=" + dac::MaskedFreeText(cl_.EXEC_TEXT);
  if (cl_.EXEC_P != -1) {
    if (auto_ || view_.Headless()) WriteToLog(given + " is not 1: the script was not executed");
    return false;
  }
  if (view_.Headless()) {
    WriteToLog(!cl_.EXEC_GIVEN      ? std::string("EXEC not given: the script was not executed")
               : cl_.EXEC_IS_NUMBER ? given + " asks, and nobody can answer: the script was not executed"
                                    : given + " is no number: the script was not executed");
    return false;
  }
  return view_.AskYesNo("Do you want to execute the script now?");
}

void TF_Vandrel::ExecuteScriptFile(const std::string& scriptFile, int32_t& exitCode) {
  if (!ConfirmExecuteScript()) return;
  const ScriptRunResult r = ExecuteScript(conn_, scriptFile, [this](const std::string& m) { ConsoleOutput(m, true); });
  switch (r.kind) {
    case ScriptRunResult::Kind::Success: Report(exitCode, false, "successfully", 0); break;
    case ScriptRunResult::Kind::ValidationError: Report(exitCode, false, "validation error", -2); break;
    case ScriptRunResult::Kind::ExecutionError: Report(exitCode, false, "execution error", -1); break;
    case ScriptRunResult::Kind::Exception:
      Report(exitCode, false, "Error on execute script : " + r.message, -3);
      break;
  }
}

std::string TF_Vandrel::PresetScriptFileName(bool unicode) const {
  if (unicode) return (std::filesystem::current_path() / UnicodeScriptFileName(kindCode_)).string();
  static const std::pair<int32_t, const char*> names[] = {{1, "Text_Update.sql"},   {2, "Config_Update.sql"},
                                                          {3, "Values_Update.sql"}, {6, "Moni_Update.sql"},
                                                          {21, "Cache_Update.sql"}};
  std::string name = "Update.sql";
  for (const auto& [code, n] : names)
    if (code == kindCode_) name = n;
  return (std::filesystem::current_path() / name).string();
}

}  // namespace lorvik
