// Connection dialog widget; the string logic lives in db/db_conn_string.
#include "forms/db_conn_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "core/exception_log.h"
#include "db/db_connection.h"
#include "db/db_dialect.h"
#include "db/oracle_services.h"
#include "forms/wait_cursor.h"

namespace lorvik {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
// A field's text, or the bytes it was filled from when unchanged: a value that is not UTF-8
// shows with replacement signs, and must not be saved as them.
std::string Kept(const QString& shown, const std::string& read) { return shown == Q(read) ? read : S(shown); }

// What OK cannot go on without, as one line; empty when nothing is missing.
std::string MissingConnectionFields(const DBConnDialogFields& f) {
  std::string missing;
  const auto need = [&](bool given, const char* what) {
    if (!given) missing += (missing.empty() ? "" : ", ") + std::string(what);
  };
  // The fields of the items the system's connection takes.
  need(DialogPositionOf(f.system) >= 0, "the DB-Type");
  const TConnectionItems& items = DialectOf(f.system).connection;
  if (items.server) need(!f.server.empty(), "the server");
  switch (items.database) {
    case TDatabaseItem::kFile: need(!f.database.empty(), "the database file"); break;
    case TDatabaseItem::kDatabase: need(!f.database.empty(), "the database"); break;
    case TDatabaseItem::kService: need(!f.database.empty(), "the DB-Instance or service"); break;
    case TDatabaseItem::kNone: break;
  }
  return missing.empty() ? missing : "The connection is not complete: missing " + missing;
}

// A combo box that tells before its list drops down, so that the list can be filled then.
class DropDownCombo : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> before_popup;
  void showPopup() override {
    if (before_popup) before_popup();
    QComboBox::showPopup();
  }
};

}  // namespace

TF_DBConn::TF_DBConn(QWidget* parent) : QDialog(parent) {
  setObjectName("F_DBConn");
  setWindowTitle("DB-Connection");
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
  setFont(QFont("Tahoma", 8));

  auto* root = new QVBoxLayout(this);

  GB_Type = new QGroupBox("DB-Type", this);
  auto* type_layout = new QHBoxLayout(GB_Type);
  cob_DBType = new QComboBox(GB_Type);
  cob_DBType->setObjectName("cob_DBType");
  for (TDBSystem system : kDialogSystems) cob_DBType->addItem(Q(std::string(DialectOf(system).driver_id)));
  cob_DBType->setCurrentIndex(-1);
  type_layout->addWidget(cob_DBType);
  root->addWidget(GB_Type);

  GB_Server = new QGroupBox("Server", this);
  auto* server_layout = new QVBoxLayout(GB_Server);
  PA_ACCDB = new QWidget(GB_Server);
  auto* acc_layout = new QHBoxLayout(PA_ACCDB);
  acc_layout->setContentsMargins(0, 0, 0, 0);
  ed_MDB = new QLineEdit(PA_ACCDB);
  ed_MDB->setObjectName("ed_MDB");
  SpeedButton1 = new QToolButton(PA_ACCDB);
  SpeedButton1->setText("...");
  acc_layout->addWidget(ed_MDB);
  acc_layout->addWidget(SpeedButton1);
  PA_SQLDB = new QWidget(GB_Server);
  auto* sql_layout = new QHBoxLayout(PA_SQLDB);
  sql_layout->setContentsMargins(0, 0, 0, 0);
  cob_SQLServer = new QComboBox(PA_SQLDB);
  cob_SQLServer->setEditable(true);
  cob_SQLServer->setObjectName("cob_SQLServer");
  sb_sql_refresh = new QToolButton(PA_SQLDB);
  sb_sql_refresh->setText("↻");
  sb_sql_refresh->setToolTip("Refresh");
  sql_layout->addWidget(cob_SQLServer, 1);
  sql_layout->addWidget(sb_sql_refresh);
  PA_ORADB = new QWidget(GB_Server);
  auto* ora_layout = new QHBoxLayout(PA_ORADB);
  ora_layout->setContentsMargins(0, 0, 0, 0);
  cob_ora = new QComboBox(PA_ORADB);
  cob_ora->setEditable(true);
  cob_ora->setObjectName("cob_ora");
  ora_layout->addWidget(cob_ora);
  for (QWidget* w : {PA_ACCDB, PA_SQLDB, PA_ORADB}) {
    server_layout->addWidget(w);
    w->setVisible(false);
  }
  root->addWidget(GB_Server);

  GB_Login = new QGroupBox("Login", this);
  auto* login_layout = new QFormLayout(GB_Login);
  rb_osauth = new QRadioButton("OS-Auth", GB_Login);
  rb_user_pwd = new QRadioButton("User-Password", GB_Login);
  rb_user_pwd->setChecked(true);
  auto* radios = new QHBoxLayout;
  radios->addWidget(rb_osauth);
  radios->addWidget(rb_user_pwd);
  login_layout->addRow(radios);
  lb_user = new QLabel("User", GB_Login);
  le_user = new QLineEdit(GB_Login);
  le_user->setObjectName("le_user");
  lb_pwd = new QLabel("Password", GB_Login);
  le_pwd = new QLineEdit(GB_Login);
  le_pwd->setObjectName("le_pwd");
  le_pwd->setEchoMode(QLineEdit::Password);
  login_layout->addRow(lb_user, le_user);
  login_layout->addRow(lb_pwd, le_pwd);
  root->addWidget(GB_Login);

  gb_database = new QGroupBox("Database", this);
  auto* db_layout = new QVBoxLayout(gb_database);
  auto* dbcombo = new DropDownCombo(gb_database);
  dbcombo->before_popup = [this] { cob_sqldbDropDown(); };
  cob_sqldb = dbcombo;
  cob_sqldb->setEditable(true);
  cob_sqldb->setObjectName("cob_sqldb");
  CB_Encrypt = new QCheckBox("Encryption", gb_database);
  CB_MultiSubnetFailover = new QCheckBox("MultiSubnetFailover", gb_database);
  cb_col_encr = new QCheckBox("ColumnEncryption", gb_database);
  db_layout->addWidget(cob_sqldb);
  db_layout->addWidget(CB_Encrypt);
  db_layout->addWidget(CB_MultiSubnetFailover);
  db_layout->addWidget(cb_col_encr);
  CB_MultiSubnetFailover->setVisible(false);
  cb_col_encr->setVisible(false);
  gb_database->setVisible(false);
  root->addWidget(gb_database);

  auto* buttons = new QHBoxLayout;
  b_test = new QPushButton("Test Connction", this);
  Button1 = new QPushButton("OK", this);
  Button1->setDefault(true);
  Button2 = new QPushButton("Cancel", this);
  buttons->addWidget(b_test);
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  root->addLayout(buttons);
  root->addStretch();

  connect(cob_DBType, &QComboBox::currentIndexChanged, this, [this] { cob_DBTypeChange(); });
  connect(rb_user_pwd, &QRadioButton::toggled, this, [this] { rb_user_pwdClick(); });
  connect(rb_osauth, &QRadioButton::toggled, this, [this] { rb_user_pwdClick(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(sb_sql_refresh, &QToolButton::clicked, this, [this] { sb_sql_refreshClick(); });
  connect(b_test, &QPushButton::clicked, this, [this] { b_testClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
  connect(Button2, &QPushButton::clicked, this, [this] { reject(); });

  show_message = [this](const std::string& text) {
    QMessageBox::information(this, windowTitle(), Q(text));
  };
  choose_file = [this](bool new_file) {
    QString f = new_file
                    ? QFileDialog::getSaveFileName(this, Q(sd_title), {}, "MDB (*.MDB *.mdb)",
                                                   nullptr, QFileDialog::DontConfirmOverwrite)
                    : QFileDialog::getOpenFileName(this, Q(od_title), {}, "MDB (*.MDB *.mdb)");
    if (!f.isEmpty() && QFileInfo(f).suffix().isEmpty()) f += ".MDB";
    return S(f);
  };
  try_connect = [](const std::string& conn_str) {
    DADIREZOZAdavizerov c;
    c.SetConnectionString(conn_str);
    c.Open();
  };
  list_databases = [](const std::string& conn_str) {
    DADIREZOZAdavizerov c;
    c.SetConnectionString(conn_str);
    c.Open();
    return c.QueryStrings("SELECT name FROM sys.databases where database_id>4 order by name");
  };
  list_oracle_services = [] { return ReadOracleServiceNames(); };

  rb_user_pwdClick();
}

TF_DBConn::~TF_DBConn() = default;

void TF_DBConn::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TF_DBConn::FormShow() {
  if (conn.empty()) return;
  TWaitCursor wait;
  DBConnDialogFields f;
  if (!ParseDBConnString(conn, f)) return;
  read_ = f;
  _name = f.name;
  cob_DBType->setCurrentIndex(DialogPositionOf(f.system));
  cob_DBTypeChange();
  le_user->setText(Q(f.user));
  le_pwd->setText(Q(f.password));
  rb_osauth->setChecked(f.os_auth);
  rb_user_pwd->setChecked(!f.os_auth);
  rb_user_pwdClick();
  // The database goes to the field of what it names.
  const TConnectionItems& items = DialectOf(f.system).connection;
  switch (items.database) {
    case TDatabaseItem::kFile: ed_MDB->setText(Q(f.database)); break;
    case TDatabaseItem::kDatabase: cob_sqldb->setCurrentText(Q(f.database)); break;
    case TDatabaseItem::kService: cob_ora->setCurrentText(Q(f.database)); break;
    case TDatabaseItem::kNone: break;
  }
  if (items.server) cob_SQLServer->setCurrentText(Q(f.server));
  CB_Encrypt->setChecked(f.encrypt);
  CB_MultiSubnetFailover->setChecked(f.multi_subnet_failover);
  cb_col_encr->setChecked(f.column_encryption);
}

void TF_DBConn::cob_DBTypeChange() {
  // The fields of the items the system's connection takes: a file, a server and its database
  // (with OS logins and the driver's options), or a service.
  const TConnectionItems& items = DialectOf(DialogSystemAt(cob_DBType->currentIndex())).connection;
  PA_ACCDB->setVisible(items.database == TDatabaseItem::kFile);
  PA_SQLDB->setVisible(items.server);
  PA_ORADB->setVisible(items.database == TDatabaseItem::kService);
  for (QWidget* w : {PA_ACCDB, PA_SQLDB, PA_ORADB})
    if (!w->isHidden()) w->raise();
  gb_database->setVisible(items.database == TDatabaseItem::kDatabase);
  rb_osauth->setEnabled(items.os_login);
  CB_MultiSubnetFailover->setEnabled(items.driver_options);
  cb_col_encr->setEnabled(items.driver_options);
  CB_MultiSubnetFailover->setVisible(false);
  cb_col_encr->setVisible(false);
  if (!rb_osauth->isEnabled()) rb_user_pwd->setChecked(true);
  if (items.database == TDatabaseItem::kFile) GB_Server->setTitle(gb_database->title());
  if (items.server) GB_Server->setTitle(Q(db));
  if (items.database == TDatabaseItem::kService) GB_Server->setTitle(Q(ora_db));
  if (!usr.empty()) lb_user->setText(Q(usr));
  if (items.database == TDatabaseItem::kService) {
    try {
      auto names = list_oracle_services ? list_oracle_services() : std::vector<std::string>{};
      const QString typed = cob_ora->currentText();
      cob_ora->clear();
      for (const auto& n : names) cob_ora->addItem(Q(n));
      cob_ora->setCurrentText(typed);
    } catch (...) {
      // the list stays as it was
      NotifyHandledException();
    }
    if (!orausr.empty()) lb_user->setText(Q(orausr));
  }
}

void TF_DBConn::rb_user_pwdClick() {
  const bool on = rb_user_pwd->isChecked();
  le_user->setEnabled(on);
  le_pwd->setEnabled(on);
}

void TF_DBConn::SpeedButton1Click() {
  if (!choose_file) return;
  std::string file = choose_file(SD_);
  if (file.empty()) return;
  QFileInfo info(Q(file));
  if (SD_ && info.exists()) {
    show_message(file + " allready exists");
    return;
  }
  ed_MDB->setText(info.absoluteFilePath());
}

void TF_DBConn::sb_sql_refreshClick() {
  // No network enumeration of SQL Server instances here: the list keeps typed names only.
  TWaitCursor wait;
  const QString typed = cob_SQLServer->currentText();
  cob_SQLServer->clear();
  cob_SQLServer->setCurrentText(typed);
}

void TF_DBConn::cob_sqldbDropDown() {
  const std::string server = S(cob_SQLServer->currentText());
  if (server.empty()) return;
  // The driver options the connection would be saved with.
  DBConnDialogFields f = CurrentFields();
  f.system = TDBSystem::kMSSQL;
  const QString typed = cob_sqldb->currentText();
  cob_sqldb->clear();
  try {
    TWaitCursor wait;
    auto names = list_databases ? list_databases(ComposeDBListConnString(f))
                                : std::vector<std::string>{};
    for (const auto& n : names) cob_sqldb->addItem(Q(n));
  } catch (...) {
    // a server that does not answer leaves the list empty
    NotifyHandledException();
  }
  cob_sqldb->setCurrentText(typed);
}

DBConnDialogFields TF_DBConn::CurrentFields() const {
  DBConnDialogFields f;
  f.name = _name;
  f.system = DialogSystemAt(cob_DBType->currentIndex());
  f.server = Kept(cob_SQLServer->currentText(), read_.server);
  // The database field of what the system's Database names.
  switch (DialectOf(f.system).connection.database) {
    case TDatabaseItem::kFile: f.database = Kept(ed_MDB->text(), read_.database); break;
    case TDatabaseItem::kDatabase: f.database = Kept(cob_sqldb->currentText(), read_.database); break;
    case TDatabaseItem::kService: f.database = Kept(cob_ora->currentText(), read_.database); break;
    case TDatabaseItem::kNone: break;
  }
  f.os_auth = rb_osauth->isChecked();
  f.user = Kept(le_user->text(), read_.user);
  f.password = Kept(le_pwd->text(), read_.password);
  f.encrypt = CB_Encrypt->isChecked();
  // A box that is hidden or disabled stands for the option as it was read.
  auto counts = [](const QCheckBox* b) { return !b->isHidden() && b->isEnabled(); };
  f.multi_subnet_failover = counts(CB_MultiSubnetFailover) ? CB_MultiSubnetFailover->isChecked() : read_.multi_subnet_failover;
  f.column_encryption = counts(cb_col_encr) ? cb_col_encr->isChecked() : read_.column_encryption;
  f.read_from = read_.read_from;
  return f;
}

void TF_DBConn::Button1Click(QObject* sender) {
  const DBConnDialogFields f = CurrentFields();
  conn = ComposeDBConnString(f);
  forb_s = HasForbiddenNameChar(f);
  if (forb_s) show_message(c_forbidden_sign + "\r\n" + std::string(ForbiddenNameChars(f.system)));
  if (sender == Button1) {
    // Nothing to connect to: the dialog stays open and says what to fill in.
    if (const std::string missing = MissingConnectionFields(f); !missing.empty() && !forb_s) {
      show_message(missing);
      return;
    }
    if (forb_s || test == 0)
      reject();
    else
      accept();
  }
}

void TF_DBConn::b_testClick() {
  test = -1;
  Button1Click(this);
  if (forb_s || conn.empty()) return;
  try {
    TWaitCursor wait;
    try_connect(conn);
    test = 1;
    show_message(c_succ);
  } catch (const std::exception& e) {
    NotifyHandledException();
    test = 0;
    show_message(c_fail + "\r\n" + e.what());
  } catch (...) {
    NotifyHandledException();
    test = 0;
    show_message(c_fail);
  }
}

}  // namespace lorvik
