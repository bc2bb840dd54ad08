// The connection dialog: composes a data-access connection string for an Access file, a SQL
// Server database or an Oracle database. The string itself is made by ComposeDBConnString.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "db/db_conn_string.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace lorvik {

class TF_DBConn : public QDialog {
 public:
  // The dialog owns its controls; the caller owns the dialog. GUI thread only.
  explicit TF_DBConn(QWidget* parent = nullptr);
  ~TF_DBConn() override;

  // In: the string to show; out (after OK): the composed string.
  std::string conn;
  std::string c_forbidden_sign = "Forbidden characters recognized in the database name, these can cause problems";
  std::string c_succ = "successfully";
  std::string c_fail = "failed";
  std::string db = "Server";
  std::string usr;
  std::string orausr;
  std::string ora_db = "DB-Instance instead Service";
  int test = -1;        // -1 not tested, 1 succeeded, 0 failed
  bool forb_s = false;  // the last check found a forbidden character
  bool SD_ = false;     // the browse button asks for a new Access file

  // Seams for what needs a person or a database; the defaults use message boxes, file
  // dialogs and the data-access layer.
  std::function<void(const std::string& text)> show_message;
  // Returns the chosen file or "" when cancelled.
  std::function<std::string(bool new_file)> choose_file;
  // Connects with the string; throws std::exception with the reason on failure.
  std::function<void(const std::string& conn_str)> try_connect;
  // Database names of the server that `conn_str` reaches (SQL Server); throws on failure.
  std::function<std::vector<std::string>(const std::string& conn_str)> list_databases;
  // Oracle service names the client knows.
  std::function<std::vector<std::string>()> list_oracle_services;

  // Event handlers, public so that the caller and tests can drive the form.
  void FormShow();
  void cob_DBTypeChange();
  void rb_user_pwdClick();
  void SpeedButton1Click();
  void sb_sql_refreshClick();
  void cob_sqldbDropDown();
  void b_testClick();
  void Button1Click(QObject* sender);

  // Controls.
  QGroupBox* GB_Type;
  QComboBox* cob_DBType;
  QGroupBox* GB_Server;
  QWidget* PA_ACCDB;
  QLineEdit* ed_MDB;
  QToolButton* SpeedButton1;
  QWidget* PA_SQLDB;
  QComboBox* cob_SQLServer;
  QToolButton* sb_sql_refresh;
  QWidget* PA_ORADB;
  QComboBox* cob_ora;
  QGroupBox* GB_Login;
  QRadioButton* rb_osauth;
  QRadioButton* rb_user_pwd;
  QLabel* lb_user;
  QLineEdit* le_user;
  QLabel* lb_pwd;
  QLineEdit* le_pwd;
  QGroupBox* gb_database;
  QComboBox* cob_sqldb;
  QCheckBox* CB_Encrypt;
  QCheckBox* CB_MultiSubnetFailover;
  QCheckBox* cb_col_encr;
  QPushButton* b_test;
  QPushButton* Button1;
  QPushButton* Button2;
  std::string od_title = "Select MDB-DB";
  std::string sd_title = "New MDB-DB";

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  DBConnDialogFields CurrentFields() const;

  std::string _name;
  DBConnDialogFields read_;  // as FormShow read `conn`: what saving changes only where edited
  bool shown_ = false;
};

}  // namespace lorvik
