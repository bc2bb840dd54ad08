// The main window "CREATE/UPDATE DB": Qt widgets over TF_Vandrel.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "app/vandrel_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace lorvik {

class VandrelWindow : public QDialog, public VandrelView {
 public:
  explicit VandrelWindow(std::vector<std::string> argv, QWidget* parent = nullptr);
  ~VandrelWindow() override;

  TF_Vandrel& Form() { return *form_; }

  // VandrelView
  void SetKindList(const std::vector<std::string>& kinds) override;
  int SelectedKind() const override;
  void SelectKind(int index) override;
  void SetControlsEnabled(bool createDb, bool updateScript, bool unicodeScript, bool kinds) override;
  bool IsComponentEnabled(const std::string& name) const override;
  void SetVersionTexts(const std::string& fileVersion, const std::string& productVersion) override;
  void SetBusy(bool busy) override;
  ProgressLabel* StepLabel() override;
  ProgressBar* TableProgress() override;
  ProgressBar* RowProgress() override;
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  std::string ChooseConnection(bool newMdb) override;
  std::string ChooseScriptFile(const std::string& suggested) override;
  void ChooseTablespaces(const std::vector<std::string>& names, std::string& table_space,
                         std::string& index_space) override;
  void Quit(int exitCode) override;
  bool Headless() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class Bar;
  class Label;
  QComboBox* COB_DB_TYPE;
  QPushButton* B_CREATE_DB;
  QPushButton* B_CREATE_UPDATE_SCRIPT;
  QPushButton* B_CREATE_UNICODE_SCRIPT;
  QLabel* LA_PB;
  QProgressBar* PB;
  QProgressBar* PBD;
  QLineEdit* e_version;
  QLineEdit* Edit1;
  std::unique_ptr<Bar> tableBar_, rowBar_;
  std::unique_ptr<Label> stepLabel_;
  std::unique_ptr<TF_Vandrel> form_;
  bool shown_ = false;
};

// The window program after its start-up: the window with its dialog box and event pump, shown,
// until the run ends; returns the run's code. The box hook is reset before the window goes, so a
// box asked for afterwards (by a shutdown step) reaches the hook from before. `shown` (when given)
// is called once the window exists on the screen, before the event loop.
int RunVandrelWindow(std::vector<std::string> argv, const std::function<void()>& shown = {});

}  // namespace lorvik
