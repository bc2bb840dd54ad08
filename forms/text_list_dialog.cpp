// The text-list editor window.
#include "forms/text_list_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/dialog_box.h"

namespace lorvik {
namespace {

constexpr int kColumns = 6;
// Columns 0 to 3 are read-only and shown in the button colour; 4 and 5 can be edited.
constexpr int kFixedColumns = 4;

QString ToQString(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Builds the widgets, connects their signals and creates form_ last, because it is handed the
// finished window. Until that assignment form_ is null, so combo and cell changes raised while
// TFO_TextList is being constructed are dropped by the checks in the handlers. The widgets belong
// to their Qt parents and need no delete.
TextListDialog::TextListDialog(system_rec_t* p_system_rec_in, const std::vector<std::string>* TextKeyList_in,
                               QWidget* parent)
    : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("FO_TextList"));
  resize(658, 476);

  PA_ges = new QFrame(this);
  LA_Lang1 = new QLabel(PA_ges);
  LA_Lang2 = new QLabel(PA_ges);
  COB_Lang1 = new QComboBox(PA_ges);
  COB_Lang2 = new QComboBox(PA_ges);
  LA_Grid = new QLabel(PA_ges);
  SG_TextKeys = new QTableWidget(0, kColumns, PA_ges);
  SG_TextKeys->verticalHeader()->hide();
  SG_TextKeys->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  SG_TextKeys->setGridStyle(Qt::SolidLine);
  auto* languages = new QGridLayout;
  languages->addWidget(LA_Lang1, 0, 0);
  languages->addWidget(COB_Lang1, 0, 1);
  languages->addWidget(LA_Lang2, 1, 0);
  languages->addWidget(COB_Lang2, 1, 1);
  languages->setColumnStretch(2, 1);
  auto* ges = new QVBoxLayout(PA_ges);
  ges->addLayout(languages);
  ges->addWidget(LA_Grid);
  ges->addWidget(SG_TextKeys, 1);

  PA_BottomWithLine = new QFrame(this);
  PA_BottomWithLine->setFixedHeight(41);
  auto* line = new QFrame(PA_BottomWithLine);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  BB_ok = new QPushButton(PA_BottomWithLine);
  BB_ok->setDefault(true);
  BB_cancel = new QPushButton(PA_BottomWithLine);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BB_ok);
  buttons->addWidget(BB_cancel);
  auto* bottom = new QVBoxLayout(PA_BottomWithLine);
  bottom->setContentsMargins(6, 0, 6, 4);
  bottom->addWidget(line);
  bottom->addLayout(buttons);

  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(0, 0, 0, 0);
  all->setSpacing(0);
  all->addWidget(PA_ges, 1);
  all->addWidget(PA_BottomWithLine);

  const std::pair<QWidget*, const char*> names[] = {
      {PA_ges, "PA_ges"},       {LA_Lang1, "LA_Lang1"},   {LA_Lang2, "LA_Lang2"},
      {COB_Lang1, "COB_Lang1"}, {COB_Lang2, "COB_Lang2"}, {LA_Grid, "LA_Grid"},
      {SG_TextKeys, "SG_TextKeys"}, {PA_BottomWithLine, "PA_BottomWithLine"},
      {BB_ok, "BB_ok"},         {BB_cancel, "BB_cancel"}};
  for (const auto& [w, n] : names) w->setObjectName(QString::fromLatin1(n));

  connect(COB_Lang1, &QComboBox::currentIndexChanged, this, [this] {
    if (form_) form_->COB_Lang_Change(TextListCombo::COB_Lang1);
  });
  connect(COB_Lang2, &QComboBox::currentIndexChanged, this, [this] {
    if (form_) form_->COB_Lang_Change(TextListCombo::COB_Lang2);
  });
  // The form counts the header as row 0 and takes the column first, so table row 0 arrives as row
  // 1. filling_ keeps texts written by SetCell from coming back as user edits.
  connect(SG_TextKeys, &QTableWidget::cellChanged, this, [this](int row, int col) {
    if (form_ && !filling_) form_->SG_TextKeysEditCellDone(col, row + 1);
  });
  connect(BB_ok, &QPushButton::clicked, this, [this] { form_->BB_okClick(); });
  connect(BB_cancel, &QPushButton::clicked, this, &QDialog::reject);

  form_ = std::make_unique<TFO_TextList>(*this, p_system_rec_in, TextKeyList_in);
}

// form_ is destroyed before the QDialog base deletes the child widgets, so it does not outlive
// them.
TextListDialog::~TextListDialog() = default;

void TextListDialog::SetCaption(TextListControl control, const std::string& text) {
  switch (control) {
    case TextListControl::FO_TextList: setWindowTitle(ToQString(text)); break;
    case TextListControl::LA_Grid: LA_Grid->setText(ToQString(text)); break;
    case TextListControl::LA_Lang1: LA_Lang1->setText(ToQString(text)); break;
    case TextListControl::LA_Lang2: LA_Lang2->setText(ToQString(text)); break;
    case TextListControl::BB_ok: BB_ok->setText(ToQString(text)); break;
    case TextListControl::BB_cancel: BB_cancel->setText(ToQString(text)); break;
  }
}

// A short list leaves the remaining columns as they are; widths beyond the sixth are ignored.
void TextListDialog::SetColWidths(const std::vector<int>& widths) {
  for (int c = 0; c < kColumns && c < static_cast<int>(widths.size()); ++c)
    SG_TextKeys->setColumnWidth(c, widths[static_cast<size_t>(c)]);
}

// Counts the header as row 0, so an empty table reports 1.
int TextListDialog::RowCount() const { return SG_TextKeys->rowCount() + 1; }

// The header is not a table row: 5 gives 4 table rows, while 0 and 1 both give none.
void TextListDialog::SetRowCount(int rows) { SG_TextKeys->setRowCount(std::max(rows - 1, 0)); }

// Row 0 reads the header, row n the table's row n - 1. A cell that has no item yet, or lies
// outside the table, reads as empty.
std::string TextListDialog::Cell(int col, int row) const {
  if (col < 0 || col >= kColumns) return std::string();
  const QTableWidgetItem* item = row == 0 ? SG_TextKeys->horizontalHeaderItem(col) : SG_TextKeys->item(row - 1, col);
  return item ? item->text().toStdString() : std::string();
}

// Positions outside the grid are ignored, so SetRowCount has to come before the cells are filled.
// Changing an item's text or placing a new item raises cellChanged; filling_ is on meanwhile so
// the handler does not report it to the form.
void TextListDialog::SetCell(int col, int row, const std::string& text) {
  if (col < 0 || col >= kColumns || row < 0 || row >= RowCount()) return;
  filling_ = true;
  if (row == 0) {
    SG_TextKeys->setHorizontalHeaderItem(col, new QTableWidgetItem(ToQString(text)));
  } else if (QTableWidgetItem* item = SG_TextKeys->item(row - 1, col)) {
    item->setText(ToQString(text));
  } else {
    // item is the null pointer from the condition above, reused for the new cell. Flags and
    // background are set only here; a later SetCell changes the text of the same item and keeps
    // them.
    item = new QTableWidgetItem(ToQString(text));
    if (col < kFixedColumns) {
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      item->setBackground(palette().button());
    }
    SG_TextKeys->setItem(row - 1, col, item);
  }
  filling_ = false;
}

QComboBox* TextListDialog::Combo(TextListCombo combo) const {
  return combo == TextListCombo::COB_Lang1 ? COB_Lang1 : COB_Lang2;
}

// Clearing a combo that has a current entry raises currentIndexChanged, so once form_ exists its
// COB_Lang_Change runs as for a user's choice.
void TextListDialog::ClearCombo(TextListCombo combo) { Combo(combo)->clear(); }

// The key is stored as item data for ComboKey. The first item added to an empty combo becomes
// current, which also raises the change signal.
void TextListDialog::AddComboItem(TextListCombo combo, const std::string& name, int32_t key) {
  Combo(combo)->addItem(ToQString(name), key);
}

int TextListDialog::ComboCount(TextListCombo combo) const { return Combo(combo)->count(); }

// An index without an item, such as -1 from ComboIndex with nothing selected, gives 0.
int32_t TextListDialog::ComboKey(TextListCombo combo, int index) const {
  return Combo(combo)->itemData(index).toInt();
}

std::string TextListDialog::ComboName(TextListCombo combo, int index) const {
  return Combo(combo)->itemText(index).toStdString();
}

int TextListDialog::ComboIndex(TextListCombo combo) const { return Combo(combo)->currentIndex(); }

// Raises the change signal only when the index differs from the current one.
void TextListDialog::SetComboIndex(TextListCombo combo, int index) { Combo(combo)->setCurrentIndex(index); }

void TextListDialog::ShowMessage(const std::string& text) {
  ShowDialogBox({.owner = this, .message = text, .type = DialogType::Warning});
}

void TextListDialog::CloseOk() { accept(); }

}  // namespace lorvik
