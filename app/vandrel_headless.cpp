// The form over a view without widgets.
#include "app/vandrel_headless.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "app/vandrel_form.h"
#include "core/dialog_box.h"

namespace lorvik {
namespace {

class Bar : public ProgressBar {
 public:
  void SetRange(int, int) override {}
  void SetPosition(int position) override { position_ = position; }
  int Position() const override { return position_; }

 private:
  int position_ = 0;
};

class Label : public ProgressLabel {
 public:
  void SetCaption(const std::string&) override {}
};

// Holds what the window's controls would hold; nobody can answer, so every question gets the
// answer of a closed dialog.
class HeadlessView : public VandrelView {
 public:
  void SetKindList(const std::vector<std::string>& kinds) override {
    kinds_ = kinds;
    selected_ = -1;
  }
  int SelectedKind() const override { return selected_; }
  void SelectKind(int index) override { selected_ = index >= 0 && index < static_cast<int>(kinds_.size()) ? index : -1; }
  void SetControlsEnabled(bool createDb, bool updateScript, bool unicodeScript, bool kinds) override {
    enabled_[vandrel_components::B_CREATE_DB] = createDb;
    enabled_[vandrel_components::B_CREATE_UPDATE_SCRIPT] = updateScript;
    enabled_[vandrel_components::B_CREATE_UNICODE_SCRIPT] = unicodeScript;
    enabled_["COB_DB_TYPE"] = kinds;
  }
  bool IsComponentEnabled(const std::string& name) const override {
    const auto it = enabled_.find(name);
    return it != enabled_.end() && it->second;
  }
  void SetVersionTexts(const std::string&, const std::string&) override {}
  void SetBusy(bool) override {}
  ProgressLabel* StepLabel() override { return &label_; }
  ProgressBar* TableProgress() override { return &tables_; }
  ProgressBar* RowProgress() override { return &rows_; }
  void ShowMessage(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
  std::string ChooseConnection(bool) override { return {}; }
  std::string ChooseScriptFile(const std::string&) override { return {}; }
  void Quit(int exitCode) override { exitCode_ = exitCode; }
  bool Headless() const override { return true; }

  std::optional<int> ExitCode() const { return exitCode_; }

 private:
  std::vector<std::string> kinds_;
  int selected_ = -1;
  // The components of the window, all enabled as the window starts.
  std::map<std::string, bool> enabled_{{vandrel_components::B_CREATE_DB, true},
                                       {vandrel_components::B_CREATE_UPDATE_SCRIPT, true},
                                       {vandrel_components::B_CREATE_UNICODE_SCRIPT, true},
                                       {"COB_DB_TYPE", true}};
  Bar tables_, rows_;
  Label label_;
  std::optional<int> exitCode_;
};

}  // namespace

bool VandrelRunsHeadless(const std::vector<std::string>& argv) {
  for (const std::string& a : argv)
    if (a == "-platform" || a == "--platform") return false;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || !*platform) return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
  // The plugin name stands before its options ("offscreen:fontengine=...").
  const std::string name = std::string(platform).substr(0, std::string(platform).find(':'));
  return name == "offscreen" || name == "minimal";
}

std::string VandrelWindowProgram() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ((ec ? std::filesystem::path() : self.parent_path()) / "vandrel-window").string();
}

int RunVandrelHeadless(std::vector<std::string> argv) {
  HeadlessView view;
  TF_Vandrel form(view, std::move(argv));
  const DialogBoxHook previous =
      InstallUnattendedDialogBox([&form](const std::string& text) { form.WriteToLog(text); });
  form.FormCreate();
  form.FormShow();
  SetDialogBoxHook(previous);
  // The form ends every headless run through Quit; a run that did not is no success.
  return view.ExitCode().value_or(-1);
}

}  // namespace lorvik
