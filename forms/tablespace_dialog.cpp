/*
 * Lets the user pick one tablespace for tables and one for indexes from the same list of names, in
 * a small modal window whose two choices are copied to the caller once it closes.
 */
#include "forms/tablespace_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace lorvik {

namespace {

QComboBox* MakeList(const std::vector<std::string>& names, QWidget* parent) {
  auto* c = new QComboBox(parent);
  // Only offered names: the choice goes into the statements as it stands.
  c->setEditable(false);
  for (const auto& n : names) c->addItem(QString::fromStdString(n));
  // Adding the first item to an empty combo box selects it; -1 undoes that, so an untouched list
  // reads as empty text instead of the first name.
  c->setCurrentIndex(-1);
  return c;
}

}  // namespace

TF_Tablespaces::TF_Tablespaces(const std::vector<std::string>& names, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("TABELSPACES"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  setFixedSize(240, 160);
  auto* grid = new QGridLayout(this);
  LA_Table = new QLabel(QStringLiteral("TABLE"), this);
  COB_Table = MakeList(names, this);
  LA_Index = new QLabel(QStringLiteral("INDEX"), this);
  COB_Index = MakeList(names, this);
  grid->addWidget(LA_Table, 0, 0);
  grid->addWidget(COB_Table, 1, 0);
  grid->addWidget(LA_Index, 2, 0);
  grid->addWidget(COB_Index, 3, 0);
}

std::string TF_Tablespaces::TableSpace() const { return COB_Table->currentText().toStdString(); }
std::string TF_Tablespaces::IndexSpace() const { return COB_Index->currentText().toStdString(); }

void ChooseTablespacesDialog(const std::vector<std::string>& names, std::string& table_space,
                             std::string& index_space, QWidget* parent) {
  TF_Tablespaces dlg(names, parent);
  dlg.exec();
  // The result of exec is not looked at, as the window has no OK or Cancel: the caller's old
  // values are replaced either way, by empty strings where nothing was chosen.
  table_space = dlg.TableSpace();
  index_space = dlg.IndexSpace();
}

}  // namespace lorvik
