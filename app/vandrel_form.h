// The main form's behaviour: command line, the three buttons, results, log and exit codes. The
// window (`VandrelWindow`) is a thin view over this class; tests drive it through a fake view.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/progress.h"
#include "platform/os/file_identity.h"
#include "platform/os/stop_cleanup.h"

namespace lorvik {

class DADIREZOZAdavizerov;
namespace dac {
struct AccessStorageFaults;
}

// The tool's result log: VANDREL.TXT in $TMPDIR when that is a full path, else in /tmp.
std::string VandrelLogFileName();

// What a stop signal does before the button's action (while the program starts, or while the
// window waits for a person): it ends the process with the failure code of the BUTTON given (-6
// when none names a button), and a run that reports to the log (`headless`, or a command line
// with TYPE, CONN and BUTTON) writes "failed : stopped by <signal>" and the command line there.
struct VandrelStopBeforeAction {
  int code = -6;
  os::StopReport report;
};
VandrelStopBeforeAction StopBeforeTheAction(const std::vector<std::string>& argv, bool headless);

// The five database kinds in the order of the kind list.
const std::vector<std::string>& VandrelKindNames();

// What the form needs of its window. Every call comes from the main thread.
class VandrelView {
 public:
  virtual ~VandrelView() = default;
  virtual void SetKindList(const std::vector<std::string>& kinds) = 0;
  virtual int SelectedKind() const = 0;  // index into the kind list, -1 when none
  virtual void SelectKind(int index) = 0;
  virtual void SetControlsEnabled(bool createDb, bool updateScript, bool unicodeScript, bool kinds) = 0;
  virtual bool IsComponentEnabled(const std::string& name) const = 0;
  virtual void SetVersionTexts(const std::string& fileVersion, const std::string& productVersion) = 0;
  virtual void SetBusy(bool busy) = 0;
  virtual ProgressLabel* StepLabel() = 0;      // LA_PB
  virtual ProgressBar* TableProgress() = 0;    // PB
  virtual ProgressBar* RowProgress() = 0;      // PBD
  virtual void ShowMessage(const std::string& text) = 0;
  // Modal yes/no question; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // The connection dialog; empty when cancelled.
  virtual std::string ChooseConnection(bool newMdb) = 0;
  // The save dialog preset with `suggested`; empty when cancelled.
  virtual std::string ChooseScriptFile(const std::string& suggested) = 0;
  // The Oracle tablespaces for tables and indexes among `names`; both empty when none is chosen.
  virtual void ChooseTablespaces(const std::vector<std::string>& /*names*/, std::string& table_space,
                                 std::string& index_space) {
    table_space.clear();
    index_space.clear();
  }
  // Ends the program's event loop with `exitCode`.
  virtual void Quit(int exitCode) = 0;
  // True when nobody can answer a dialog (no display); dialogs then take fixed answers.
  virtual bool Headless() const = 0;
};

// The buttons that BUTTON may name.
namespace vandrel_components {
inline constexpr const char* B_CREATE_DB = "B_CREATE_DB";
inline constexpr const char* B_CREATE_UPDATE_SCRIPT = "B_CREATE_UPDATE_SCRIPT";
inline constexpr const char* B_CREATE_UNICODE_SCRIPT = "B_CREATE_UNICODE_SCRIPT";
}  // namespace vandrel_components
// The button that BUTTON names, compared without regard to case: one of the three names above,
// or "" for any other text (other components of the form are no buttons to press).
std::string VandrelButtonOfName(const std::string& name);

class TF_Vandrel {
 public:
  // `argv` is the whole process command line, program first. `storage` is given to the builder
  // of each Access file the form creates: a test's failure seam (not owned); programs pass none.
  TF_Vandrel(VandrelView& view, std::vector<std::string> argv, dac::AccessStorageFaults* storage = nullptr);
  ~TF_Vandrel();

  void FormCreate();
  void FormShow();
  void FormClose();
  void COB_DB_TYPEClick();
  void B_CREATE_DBClick(const std::string& sender);

  // One result: unattended it sets the exit code and goes to the log (and with quitNow ends the
  // run); interactive it is shown in a message box.
  void Report(int32_t& exitCodeVar, bool quitNow, const std::string& text, int32_t exitCode);
  // Appends one UTF-8 line to the result log; write errors are swallowed.
  void WriteToLog(const std::string& text) const;
  // Script engine output: errors go to the log.
  void ConsoleOutput(const std::string& message, bool isError) const;

  bool Unattended() const { return auto_; }
  const std::string& LogFileName() const { return LogFileName_; }
  const VandrelCommandLine& CommandLine() const { return cl_; }
  std::optional<int> FinishedWith() const { return finished_; }

 private:
  void SetControlsEnabled(bool enable, int32_t exitCode);
  void EndRun(int32_t exitCode);
  // What a stop signal writes to the log for this run.
  os::StopReport StopReportOfRun() const;
  // False, with the reason logged and the failure reported, when one of `outputs` (the logs are
  // added) would write one of `inputs` or another output.
  bool OutputsAreNoInputs(std::vector<os::RunFile> outputs, const std::vector<os::RunFile>& inputs,
                          int32_t failureCode, int32_t& exitCode);
  bool ConfirmExecuteScript();
  void ExecuteScriptFile(const std::string& scriptFile, int32_t& exitCode);
  std::string PresetScriptFileName(bool unicode = false) const;
  void RunCreate(int32_t& exitCode);
  void RunUpdateScript(int32_t& exitCode);
  void RunUnicodeScript(int32_t& exitCode);

  VandrelView& view_;
  std::vector<std::string> argv_;
  dac::AccessStorageFaults* const storage_;  // the constructor's `storage`
  VandrelCommandLine cl_;
  std::string LogFileName_;
  // Why the log takes no line of this run (it is one of the run's inputs); empty when it does.
  std::string logRefused_;
  dac::ConnectionDefinition conn_;  // the connection of the running action
  std::unique_ptr<class TJvDebugHandler> DebugHandler;
  std::unique_ptr<DADIREZOZAdavizerov> Connection;
  bool auto_ = false;
  int32_t kindCode_ = 0;
  std::optional<int> finished_;
};

}  // namespace lorvik
