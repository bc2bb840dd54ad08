// Layout and widget plumbing of the main window.
#include "app/vandrel_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>

#include "core/progress.h"
#include "forms/db_conn_dialog.h"
#include "forms/dialog_box_qt.h"
#include "forms/tablespace_dialog.h"

namespace lorvik {

class VandrelWindow::Bar : public ProgressBar {
 public:
  explicit Bar(QProgressBar* bar) : bar_(bar) {}
  void SetRange(int minimum, int maximum) override { bar_->setRange(minimum, std::max(minimum, maximum)); }
  void SetPosition(int position) override { bar_->setValue(position); }
  int Position() const override { return bar_->value(); }

 private:
  QProgressBar* bar_;
};

class VandrelWindow::Label : public ProgressLabel {
 public:
  explicit Label(QLabel* label) : label_(label) {}
  void SetCaption(const std::string& text) override { label_->setText(QString::fromStdString(text)); }
  void Repaint() override { label_->repaint(); }

 private:
  QLabel* label_;
};

namespace {
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}
}  // namespace

VandrelWindow::VandrelWindow(std::vector<std::string> argv, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("CREATE/UPDATE DB"));
  setObjectName(QStringLiteral("F_Vandrel"));
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  setFont(f);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Named(new QLabel(QStringLiteral("DB TYPE")), "Label2"));
  COB_DB_TYPE = Named(new QComboBox, "COB_DB_TYPE");
  layout->addWidget(COB_DB_TYPE);
  B_CREATE_DB = Named(new QPushButton(QStringLiteral("CREATE DB")), vandrel_components::B_CREATE_DB);
  B_CREATE_UPDATE_SCRIPT =
      Named(new QPushButton(QStringLiteral("CREATE UPDATE-SCRIPT")), vandrel_components::B_CREATE_UPDATE_SCRIPT);
  B_CREATE_UNICODE_SCRIPT =
      Named(new QPushButton(QStringLiteral("CREATE UNICODE-SCRIPT")), vandrel_components::B_CREATE_UNICODE_SCRIPT);
  for (auto* b : {B_CREATE_DB, B_CREATE_UPDATE_SCRIPT, B_CREATE_UNICODE_SCRIPT}) {
    b->setMinimumHeight(36);
    layout->addWidget(b);
  }
  LA_PB = Named(new QLabel(QStringLiteral("Progress")), "LA_PB");
  layout->addWidget(LA_PB);
  PB = Named(new QProgressBar, "PB");
  PBD = Named(new QProgressBar, "PBD");
  for (auto* bar : {PB, PBD}) {
    bar->setTextVisible(false);
    bar->setRange(0, 0);  // marquee until an action sets a range
    layout->addWidget(bar);
  }
  auto* versionRow = new QHBoxLayout;
  versionRow->addWidget(Named(new QLabel(QStringLiteral("Version : ")), "Label1"));
  e_version = Named(new QLineEdit, "e_version");
  Edit1 = Named(new QLineEdit, "Edit1");
  for (auto* e : {e_version, Edit1}) {
    e->setReadOnly(true);
    e->setFrame(false);
  }
  versionRow->addWidget(e_version);
  layout->addLayout(versionRow);
  layout->addWidget(Edit1);
  setFixedSize(203, 297);

  tableBar_ = std::make_unique<Bar>(PB);
  rowBar_ = std::make_unique<Bar>(PBD);
  stepLabel_ = std::make_unique<Label>(LA_PB);

  form_ = std::make_unique<TF_Vandrel>(*this, std::move(argv));
  connect(COB_DB_TYPE, qOverload<int>(&QComboBox::activated), this, [this](int) { form_->COB_DB_TYPEClick(); });
  connect(B_CREATE_DB, &QPushButton::clicked, this, [this] { form_->B_CREATE_DBClick(vandrel_components::B_CREATE_DB); });
  connect(B_CREATE_UPDATE_SCRIPT, &QPushButton::clicked, this,
          [this] { form_->B_CREATE_DBClick(vandrel_components::B_CREATE_UPDATE_SCRIPT); });
  connect(B_CREATE_UNICODE_SCRIPT, &QPushButton::clicked, this,
          [this] { form_->B_CREATE_DBClick(vandrel_components::B_CREATE_UNICODE_SCRIPT); });
  form_->FormCreate();
  COB_DB_TYPE->setFocus();
}

VandrelWindow::~VandrelWindow() = default;

void VandrelWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // Press the named button once the window is on screen, as a person would.
  QTimer::singleShot(0, this, [this] { form_->FormShow(); });
}

void VandrelWindow::closeEvent(QCloseEvent* event) {
  form_->FormClose();
  QDialog::closeEvent(event);
}

void VandrelWindow::SetKindList(const std::vector<std::string>& kinds) {
  COB_DB_TYPE->clear();
  for (const auto& k : kinds) COB_DB_TYPE->addItem(QString::fromStdString(k));
}

int VandrelWindow::SelectedKind() const { return COB_DB_TYPE->currentIndex(); }

void VandrelWindow::SelectKind(int index) { COB_DB_TYPE->setCurrentIndex(index); }

void VandrelWindow::SetControlsEnabled(bool createDb, bool updateScript, bool unicodeScript, bool kinds) {
  B_CREATE_DB->setEnabled(createDb);
  B_CREATE_UPDATE_SCRIPT->setEnabled(updateScript);
  B_CREATE_UNICODE_SCRIPT->setEnabled(unicodeScript);
  COB_DB_TYPE->setEnabled(kinds);
}

bool VandrelWindow::IsComponentEnabled(const std::string& name) const {
  const auto* w = findChild<QWidget*>(QString::fromStdString(name));
  return w && w->isEnabled();
}

void VandrelWindow::SetVersionTexts(const std::string& fileVersion, const std::string& productVersion) {
  e_version->setText(QString::fromStdString(fileVersion));
  Edit1->setText(QString::fromStdString(productVersion));
}

void VandrelWindow::SetBusy(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

ProgressLabel* VandrelWindow::StepLabel() { return stepLabel_.get(); }
ProgressBar* VandrelWindow::TableProgress() { return tableBar_.get(); }
ProgressBar* VandrelWindow::RowProgress() { return rowBar_.get(); }

void VandrelWindow::ShowMessage(const std::string& text) {
  QMessageBox::information(this, windowTitle(), QString::fromStdString(text));
}

bool VandrelWindow::AskYesNo(const std::string& text) {
  return QMessageBox::question(this, windowTitle(), QString::fromStdString(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void VandrelWindow::ChooseTablespaces(const std::vector<std::string>& names, std::string& table_space,
                                      std::string& index_space) {
  ChooseTablespacesDialog(names, table_space, index_space, this);
}

std::string VandrelWindow::ChooseConnection(bool newMdb) {
  TF_DBConn dlg(this);
  dlg.conn.clear();
  dlg.setWindowTitle(QStringLiteral("DB-Connection"));
  dlg.GB_Type->setTitle(QStringLiteral("DB-Type"));
  dlg.GB_Server->setTitle(QStringLiteral("Server"));
  dlg.GB_Login->setTitle(QStringLiteral("Login"));
  dlg.rb_osauth->setText(QStringLiteral("OS-Auth"));
  dlg.rb_user_pwd->setText(QStringLiteral("Username/Password"));
  dlg.lb_user->setText(QStringLiteral("Username"));
  dlg.usr = "Username";
  dlg.orausr = "Username ( uppercase )";
  dlg.lb_pwd->setText(QStringLiteral("Password"));
  dlg.gb_database->setTitle(QStringLiteral("Database"));
  dlg.b_test->setText(QStringLiteral("Test Connection"));
  dlg.od_title = "Open MDB-Datebase";
  dlg.c_succ = "successfully";
  dlg.c_fail = "failed";
  dlg.c_forbidden_sign = "Forbidden characters recognized in the database name, these can cause problems";
  dlg.db = "Server";
  dlg.ora_db = "DB-Instance instead Service";
  dlg.sb_sql_refresh->setToolTip(QStringLiteral("Refresh"));
  dlg.SD_ = newMdb;  // a new Access file is named with a save dialog
  if (dlg.exec() != QDialog::Accepted) return {};
  return dlg.conn;
}

std::string VandrelWindow::ChooseScriptFile(const std::string& suggested) {
  QFileDialog sd(this, QStringLiteral("SCRIPTFILE"), QString::fromStdString(suggested), QStringLiteral("SQL (*.SQL)"));
  sd.setObjectName(QStringLiteral("SD"));
  sd.setAcceptMode(QFileDialog::AcceptSave);
  sd.setDefaultSuffix(QStringLiteral("SQL"));
  sd.selectFile(QString::fromStdString(suggested));
  if (sd.exec() != QDialog::Accepted || sd.selectedFiles().isEmpty()) return {};
  return sd.selectedFiles().front().toStdString();
}

void VandrelWindow::Quit(int exitCode) {
  QCoreApplication::exit(exitCode);
}

bool VandrelWindow::Headless() const {
  const QString p = QGuiApplication::platformName();
  return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

int RunVandrelWindow(std::vector<std::string> argv, const std::function<void()>& shown) {
  VandrelWindow window(std::move(argv));
  // Declared after the window, so that it goes first.
  const TQtDialogBoxScope box(&window, window.Headless(),
                              [&window](const std::string& text) { window.Form().WriteToLog(text); });
  SetEventPump([] { QCoreApplication::processEvents(); });
  window.show();
  if (shown) shown();
  return QApplication::exec();
}

}  // namespace lorvik
