#include "forms/dialog_basis.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QHeaderView>
#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "charts/qt_canvas.h"
#include "core/sys_record.h"
#include "forms/adapt_class.h"
#include "forms/dialog_tools.h"
#include "forms/gui_records.h"
#include "graphics/draw_helpers.h"
#include "forms/lorvik_printer.h"
#include "forms/pdf_test_tools.h"
#include "forms/qt_test_app.h"
#include "lorvik_test_paths.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

// A system record with settings and GUI records, no database.
struct DialogEnv {
  sys_B_rec_t settings;
  std::unique_ptr<system_GUI_rec_t> gui = NewSystemGUIRec();
  TAdvPanelStyler styler;
  system_rec_t sys;
  DialogEnv() {
    QtTestApp();
    settings.Debug_Mode = true;
    gui->P_sys_GUI_rec->konf_bottom_button_rec.TMSStyle = 4;
    gui->P_sys_GUI_rec->konf_path_G_rec.path_WEB_hlp = "https://help.example/";
    gui->P_sys_GUI_rec->konf_path_G_rec.WEB_help_active = true;
    sys.P_sys_rec = &settings;
    sys.p_system_GUI_rec = gui.get();
  }
};

void Type(QLineEdit& edit, const QString& keys) {
  for (QChar c : keys) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(&edit, &press);
  }
}

// A small dialog: a numeric edit, a check box and a heading label, built as dialogs build theirs.
class SmallDialog : public TF_dialog_basis {
 public:
  using TF_dialog_basis::Adapter;
  SmallDialog(system_rec_t* sys, bool changeMode) : TF_dialog_basis(nullptr, sys, true, changeMode) {
    edit = new QLineEdit(this);
    check = new QCheckBox(this);
    heading = new QLabel(QStringLiteral("Limits"), this);
    heading->move(40, 30);
    resize(300, 200);
    NumFieldKeyPressInt(edit);
    InitializeWinControls();
  }
  QLineEdit* edit;
  QCheckBox* check;
  QLabel* heading;
};

TEST(DialogBasis, AdapterIsSetUpFromTheRecords) {
  DialogEnv env;
  env.gui->P_steuer_GUI_rec->AdvPanelStyler = &env.styler;
  SmallDialog d(&env.sys, true);
  ASSERT_NE(d.Adapter(), nullptr);
  EXPECT_EQ(d.Adapter()->TMSStyle, 4);
  EXPECT_EQ(d.Adapter()->AdvPanelStyler, &env.styler);
  EXPECT_EQ(d.Adapter()->path_hlp, "https://help.example/");
  EXPECT_TRUE(d.Adapter()->help_active);
  EXPECT_TRUE(d.Adapter()->GlyphOff);
  EXPECT_TRUE(d.Adapter()->DebugMode);
  EXPECT_TRUE(static_cast<bool>(d.Adapter()->ReadText));
  EXPECT_EQ(d.Adapter()->p_gr_handle_ges, d.GrHandleGes());
  EXPECT_NE(d.GrHandleGes(), nullptr);  // the dialog made its own graphic records
  EXPECT_NE(d.Aligner(), nullptr);
}

TEST(DialogBasis, PlainConstructorMakesNoAligner) {
  QtTestApp();
  TF_dialog_basis d(nullptr);
  EXPECT_EQ(d.Aligner(), nullptr);
  d.CreateButtonAusrichtung();  // still none without a system record
  EXPECT_EQ(d.Aligner(), nullptr);
}

TEST(DialogBasis, ChangeModeSwitchesTheDataControls) {
  DialogEnv env;
  for (bool mode : {false, true}) {
    SmallDialog d(&env.sys, mode);
    EXPECT_EQ(d.edit->isEnabled(), mode);
    EXPECT_EQ(d.check->isEnabled(), mode);
    EXPECT_TRUE(d.heading->isEnabled());
    // Read-only edits take the adapter's colour for disabled fields.
    EXPECT_EQ(d.edit->palette().color(QPalette::Base), ToQColor(mode ? clWindow : clBtnFace)) << mode;
  }
}

// A dialog with a control of every kind, its groups as dialogs nest them.
class AllControlsDialog : public TF_dialog_basis {
 public:
  AllControlsDialog(system_rec_t* sys, bool changeMode) : TF_dialog_basis(nullptr, sys, true, changeMode) {
    group = new QGroupBox(QStringLiteral("Plain"), this);
    button = new QPushButton(QStringLiteral("Go"), group);
    grid = new QTableWidget(2, 2, group);
    radios = new QGroupBox(QStringLiteral("Choice"), this);
    MarkRadioGroup(radios);
    radio = new QRadioButton(QStringLiteral("one"), radios);
    masked = new QLineEdit(this);
    masked->setInputMask(QStringLiteral("999"));
    spin = new QDoubleSpinBox(this);
    view = new QTableView(this);
    view->setModel(new QStandardItemModel(2, 2, view));
    list = new QListWidget(this);
    list->addItem(QStringLiteral("a"));
    checks = new QListWidget(this);
    auto* item = new QListWidgetItem(QStringLiteral("b"), checks);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    bar = new QToolBar(this);
    InitializeWinControls();
  }
  void SetChangeMaskEdit(QLineEdit* w) override {
    seen.push_back("mask");
    TF_dialog_basis::SetChangeMaskEdit(w);
  }
  void SetChangeJvSpinEdit(QDoubleSpinBox* w) override {
    seen.push_back("float spin");
    TF_dialog_basis::SetChangeJvSpinEdit(w);
  }
  void SetChangeCheckListBox(QListView* w) override {
    seen.push_back("check list");
    TF_dialog_basis::SetChangeCheckListBox(w);
  }
  void SetChangeStringGrid(QTableWidget* w) override {
    seen.push_back("string grid");
    TF_dialog_basis::SetChangeStringGrid(w);
  }
  void SetChangeAdvStringGrid(QTableView* w) override {
    seen.push_back("grid");
    TF_dialog_basis::SetChangeAdvStringGrid(w);
  }
  std::vector<std::string> seen;
  QGroupBox *group, *radios;
  QPushButton* button;
  QTableWidget* grid;
  QRadioButton* radio;
  QLineEdit* masked;
  QDoubleSpinBox* spin;
  QTableView* view;
  QListWidget *list, *checks;
  QToolBar* bar;
};

TEST(DialogBasis, ReadOnlyDialogKeepsPlainGroupsAndTheirButtons) {
  DialogEnv env;
  AllControlsDialog d(&env.sys, false);
  d.show();
  QApplication::processEvents();
  // The plain group and what is in it but data controls stay usable; the grid only reads.
  EXPECT_TRUE(d.group->isEnabled());
  EXPECT_TRUE(d.button->isEnabled());
  EXPECT_TRUE(d.grid->isEnabled());
  EXPECT_EQ(d.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(d.view->editTriggers(), QAbstractItemView::NoEditTriggers);
  QTest::mouseClick(d.button, Qt::LeftButton);
  // The radio group goes as a whole; the other data controls each.
  EXPECT_FALSE(d.radios->isEnabled());
  EXPECT_FALSE(d.radio->isEnabled());
  for (QWidget* w : std::initializer_list<QWidget*>{d.masked, d.spin, d.list, d.checks})
    EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
  // Each kind reached its own operation, once.
  std::vector<std::string> seen = d.seen;
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"check list", "float spin", "grid", "mask", "string grid"}));
  // The plain grid takes the adapter's colour for fields that cannot be changed.
  EXPECT_EQ(d.grid->palette().color(QPalette::Base), ToQColor(clBtnFace));
  EXPECT_NE(d.bar->styleSheet().indexOf(QStringLiteral("qlineargradient")), -1);

  AllControlsDialog e(&env.sys, true);
  EXPECT_TRUE(e.radios->isEnabled());
  EXPECT_NE(e.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// A dialog as dialogs are laid out, with the adapter and the panel styler applied; saved for the eye.
TEST(DialogBasis, AdaptedDialogScreenshot) {
  DialogEnv env;
  env.styler.SettingsColor = 0x00F5E8DC;  // a light blue-grey (blue in the high byte)
  env.styler.Caption.Color = 0x00C08040;
  env.styler.Caption.ColorTo = 0x00F5E8DC;
  env.gui->P_steuer_GUI_rec->AdvPanelStyler = &env.styler;
  TF_dialog_basis d(nullptr, &env.sys, true, true);
  d.resize(380, 200);
  auto* limits = new QGroupBox(QStringLiteral("Limits"), &d);
  limits->setGeometry(10, 10, 200, 110);
  auto* check = new QCheckBox(QStringLiteral("Use the limits"), limits);
  check->setGeometry(10, 25, 180, 20);
  auto* edit = new QLineEdit(QStringLiteral("vf"), limits);
  edit->setGeometry(10, 55, 100, 22);
  auto* kind = new QGroupBox(QStringLiteral("Kind"), &d);
  MarkRadioGroup(kind);
  kind->setGeometry(220, 10, 150, 110);
  auto* one = new QRadioButton(QStringLiteral("Upper"), kind);
  one->setGeometry(10, 25, 130, 20);
  one->setChecked(true);
  auto* two = new QRadioButton(QStringLiteral("Lower"), kind);
  two->setGeometry(10, 55, 130, 20);
  auto* bottom = new QFrame(&d);
  bottom->setObjectName(QStringLiteral("PA_BottomWithLine"));
  bottom->setGeometry(0, 150, 380, 50);
  auto* ok = new QPushButton(bottom);
  ok->setObjectName(QStringLiteral("BB_Ok"));
  auto* cancel = new QPushButton(bottom);
  cancel->setObjectName(QStringLiteral("BB_Cancel"));
  d.AdaptControls();
  d.InitializeWinControls();
  d.AlignButtonsAtBottom(ok, cancel, nullptr, nullptr, nullptr, nullptr, nullptr, true, 0);
  // Without a text module the adapter finds no captions; these stand for the module's.
  ok->setText(QStringLiteral("OK"));
  cancel->setText(QStringLiteral("Cancel"));
  d.show();
  QApplication::processEvents();
  EXPECT_EQ(ok->x(), 380 - 6 - 80 - 86);
  EXPECT_TRUE(d.grab().save(QStringLiteral(LORVIK_BINARY_DIR "/dialog_basis_adapted.png")));
}

TEST(DialogBasis, NumericEditFiltersTypedKeys) {
  DialogEnv env;
  SmallDialog d(&env.sys, true);
  Type(*d.edit, QStringLiteral("-12a.5-"));
  EXPECT_EQ(d.edit->text(), QStringLiteral("-125"));
  // A second call changes the kind instead of stacking filters.
  d.NumFieldKeyPressUInt(d.edit);
  d.edit->setText(QStringLiteral("7"));
  d.edit->setCursorPosition(0);
  Type(*d.edit, QStringLiteral("-"));
  EXPECT_EQ(d.edit->text(), QStringLiteral("7"));  // a signed field would take the sign here
  d.NumFieldKeyPressFloat(d.edit);
  d.edit->clear();
  Type(*d.edit, QStringLiteral("1.5e-3e"));
  EXPECT_EQ(d.edit->text(), QStringLiteral("1") + QChar(d.DecimalSeparator()) + QStringLiteral("5e-3"));
  // Every key, a rejected one too, gives the field the adapter's colour again.
  for (const char* key : {"7", "x"}) {
    QPalette pal = d.edit->palette();
    pal.setColor(QPalette::Base, Qt::red);
    d.edit->setPalette(pal);
    Type(*d.edit, QString::fromLatin1(key));
    EXPECT_EQ(d.edit->palette().color(QPalette::Base), ToQColor(clWindow)) << key;
  }
}

// A dialog whose key hook changes the field's kind: the filter running the hook is replaced.
class KindSwitchingDialog : public SmallDialog {
 public:
  using SmallDialog::SmallDialog;
  void NumFieldKeyPress(QLineEdit* e) override {
    SmallDialog::NumFieldKeyPress(e);
    if (switches-- > 0) NumFieldKeyPressUInt(e);
  }
  int switches = 1;
};

TEST(DialogBasis, TheKeyHookMayChangeTheKindOfItsOwnField) {
  DialogEnv env;
  KindSwitchingDialog d(&env.sys, true);
  d.edit->clear();
  Type(*d.edit, QStringLiteral("5"));  // the signed filter finishes this key, freed only afterwards
  EXPECT_EQ(d.edit->text(), QStringLiteral("5"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  int filters = 0;
  for (QObject* child : d.edit->children()) filters += dynamic_cast<NumFieldFilter*>(child) != nullptr;
  EXPECT_EQ(filters, 1);
  d.edit->setCursorPosition(0);
  Type(*d.edit, QStringLiteral("-"));
  EXPECT_EQ(d.edit->text(), QStringLiteral("5"));  // the unsigned kind holds from the next key
}

TEST(DialogBasis, HeadingFormFollowsTheStyler) {
  DialogEnv env;
  {  // without a panel styler: the line form
    SmallDialog d(&env.sys, true);
    d.AdaptBreak_pre(d.heading, QStringLiteral("Limits"), true);
    EXPECT_EQ(d.findChildren<QFrame*>(QRegularExpression("^Be_dyn")).size(), 2);
    EXPECT_EQ(d.heading->parentWidget(), &d);
  }
  env.gui->P_steuer_GUI_rec->AdvPanelStyler = &env.styler;
  for (int style : {3, 6, 4}) {
    env.gui->P_sys_GUI_rec->konf_bottom_button_rec.TMSStyle = style;
    SmallDialog d(&env.sys, true);
    d.AdaptBreak(d.heading, 0, 0, 0, 0, false);  // group 0 keeps the label's text
    EXPECT_EQ(d.heading->text(), QStringLiteral("Limits"));
    const bool shaded = d.heading->parentWidget()->objectName().startsWith("Sh_dyn");
    EXPECT_EQ(shaded, style == 4) << style;
  }
  SmallDialog d(&env.sys, true);
  d.AdaptBreak(d.heading, -1, 0, 0, 0, false);  // a negative group empties the text: a thin bar
  EXPECT_TRUE(d.heading->text().isEmpty());
  EXPECT_EQ(d.heading->parentWidget()->height(), 4);
}

TEST(DialogBasis, ShadedHeadingTakesANewLook) {
  DialogEnv env;
  env.gui->P_steuer_GUI_rec->AdvPanelStyler = &env.styler;
  env.styler.Caption = {0x000080, 0x000080, 0x00FF00, 2};  // TColor: red in the low byte
  SmallDialog d(&env.sys, true);
  d.AdaptBreak_pre(d.heading, QStringLiteral("Limits"), true);
  QWidget* bar = d.heading->parentWidget();
  auto* other = new QFrame(&d);  // a frame that is no heading bar
  other->setObjectName(QStringLiteral("Other"));
  auto* otherLabel = new QLabel(QStringLiteral("x"), other);
  const QColor otherInk = otherLabel->palette().color(QPalette::WindowText);
  // The fill where the label does not cover the bar.
  const auto fill = [bar] {
    const QImage img = bar->grab().toImage();
    return img.pixelColor(img.width() - 3, img.height() / 2);
  };
  EXPECT_EQ(fill(), QColor(0x80, 0, 0));
  EXPECT_EQ(d.heading->palette().color(QPalette::WindowText), QColor(0, 0xFF, 0));
  EXPECT_TRUE(d.heading->font().italic());

  env.styler.Caption = {0x800000, 0x800000, 0x0000FF, 4};
  d.AdaptShaderStyle(bar);
  d.AdaptShaderStyle(other);
  EXPECT_EQ(fill(), QColor(0, 0, 0x80));
  EXPECT_EQ(d.heading->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
  EXPECT_TRUE(d.heading->font().bold());
  EXPECT_TRUE(d.heading->font().underline());
  EXPECT_FALSE(d.heading->font().italic());
  EXPECT_EQ(otherLabel->palette().color(QPalette::WindowText), otherInk);
  EXPECT_TRUE(other->styleSheet().isEmpty());

  // A custom style gives its panel colour, darkened, and its text colour.
  qApp->setStyleSheet(QStringLiteral("QPushButton { margin: 0; }"));
  d.AdaptShaderStyle(bar);
  const QColor panel = QApplication::palette().color(QPalette::Window);
  const TColor dark =
      ChangeColorBrightness(static_cast<TColor>(panel.red() | panel.green() << 8 | panel.blue() << 16), -30);
  EXPECT_EQ(fill(), ToQColor(dark));
  EXPECT_NE(fill(), panel);
  EXPECT_EQ(d.heading->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
  qApp->setStyleSheet(QString());
}

TEST(DialogBasis, PlacementFollowsTheDialogRule) {
  DialogEnv env;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  std::vector<MonitorRect> monitors;
  for (QScreen* s : QGuiApplication::screens())
    monitors.push_back({s->geometry().x(), s->geometry().y(), s->geometry().width(), s->geometry().height()});
  const MonitorRect centre{screen.x(), screen.y(), screen.width(), screen.height()};
  const int left = 20, low = screen.height() - 10;
  struct Case {
    const int* l;
    const int* t;
  } cases[] = {{&left, &left}, {&left, &low}, {nullptr, &low}, {nullptr, nullptr}};
  for (const Case& c : cases) {
    TF_dialog_basis d(nullptr, &env.sys, c.l, c.t, false, true);
    const DialogPlacement want = PlaceDialog(c.l, c.t, d.width(), d.height(), monitors, centre, screen.height());
    EXPECT_EQ(d.pos(), QPoint(want.left, want.top));
    // Within 95 % of the screen height, never above it.
    EXPECT_LE(d.y() + d.height(), std::max(d.height(), int(std::lround(0.95 * screen.height()))));
    EXPECT_GE(d.y(), 0);
  }
  TF_dialog_basis d(nullptr, &env.sys, &left, &left, false, true);
  EXPECT_EQ(d.pos(), QPoint(20, 20));  // a point on the monitor stays
  TF_dialog_basis low_d(nullptr, &env.sys, &left, &low, false, true);
  ASSERT_LT(low_d.height(), screen.height() * 95 / 100);
  EXPECT_EQ(low_d.y(), int(std::lround(0.95 * screen.height())) - low_d.height());  // moved up
}

TEST(DialogBasis, ShowColoursPanelsAndGridHeaders) {
  DialogEnv env;
  env.styler.SettingsColor = 0x00405060;  // TColor: red in the low byte
  env.gui->P_steuer_GUI_rec->AdvPanelStyler = &env.styler;
  env.gui->P_sys_GUI_rec->konf_bottom_button_rec.TMSStyle = 0;
  SmallDialog d(&env.sys, true);
  auto* panel = new QFrame(&d);
  panel->setGeometry(0, 100, 300, 100);
  auto* table = new QTableWidget(2, 2, panel);
  table->setGeometry(0, 0, 300, 100);
  d.AdaptBreak_pre(d.heading, QStringLiteral("Limits"), false);
  QWidget* bar = d.heading->parentWidget();
  d.show();
  QCoreApplication::processEvents();
  const QColor settings(0x60, 0x50, 0x40);
  EXPECT_EQ(d.palette().color(d.backgroundRole()), settings);
  EXPECT_EQ(panel->palette().color(panel->backgroundRole()), settings);
  EXPECT_NE(bar->palette().color(bar->backgroundRole()), settings);  // the heading bar keeps its look
  const QImage header = table->horizontalHeader()->grab().toImage();
  // The style shades the section a little; the fixed-cell colour is what shows.
  const QColor cell = header.pixelColor(header.width() / 4, header.height() / 2);
  EXPECT_NEAR(cell.red(), 203, 20);
  EXPECT_NEAR(cell.green(), 225, 20);
  EXPECT_NEAR(cell.blue(), 252, 20);
}

TEST(DialogBasis, HelpContextFollowsTheCurrentTab) {
  DialogEnv env;
  SmallDialog d(&env.sys, true);
  auto* tabs = new QTabWidget(&d);
  for (int context : {110, 120}) {
    auto* page = new QWidget;
    page->setProperty("HelpContext", context);
    tabs->addTab(page, QString::number(context));
  }
  auto* help = new QPushButton(&d);
  help->setObjectName(QStringLiteral("BB_help"));
  tabs->setCurrentIndex(1);
  d.SetHelpContextFromTab(tabs);
  EXPECT_EQ(d.property("HelpContext").toInt(), 120);
  EXPECT_EQ(help->property("HelpContext").toInt(), 120);
  QTabWidget foreign;  // a tab widget of another window is ignored
  auto* page = new QWidget;
  page->setProperty("HelpContext", 7);
  foreign.addTab(page, "x");
  d.SetHelpContextFromTab(&foreign);
  EXPECT_EQ(d.property("HelpContext").toInt(), 120);
}

TEST(DialogBasis, PrintsItselfOnOnePage) {
  DialogEnv env;
  SmallDialog d(&env.sys, true);
  TLORVIKPrinter* printer = GetSettingsPrinter(&env.settings);
  printer->SetLORVIKPrinterIndex(static_cast<int32_t>(printer->LORVIKPrinters().size()) - 1);
  lorvik::testing::TestFolder pdf_folder("lorvik_dialogprint");
  const auto pdf = pdf_folder / "lorvik_dialogprint.pdf";
  printer->OutputFile = pdf.string();
  d.show();
  const QSize size = d.size();
  EXPECT_TRUE(d.FormPrint(&d));
  EXPECT_EQ(d.size(), size);
  EXPECT_FALSE(env.gui->P_steuer_GUI_rec->IsFormPrint);
  EXPECT_NE(CommandOutput("pdfinfo " + ShellQuoted(pdf.string())).find("Pages:           1\n"), std::string::npos);
  // The widgets stand at the top of the fitted page (its text is drawn as outlines); the
  // lower half stays blank.
  const std::string png = pdf.string() + ".png";
  CommandOutput("pdftoppm -r 30 -png -singlefile " + ShellQuoted(pdf.string()) + " " + ShellQuoted(pdf.string()));
  const QImage page(QString::fromStdString(png));
  ASSERT_FALSE(page.isNull());
  int top = 0, bottom = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) ++(y < page.height() / 4 ? top : bottom);
  EXPECT_GT(top, 20);
  EXPECT_EQ(bottom, 0);
  std::filesystem::remove(png);
  if (getenv("KEEP_PDF") != nullptr) pdf_folder.Keep();
  FreeSettingsPrinter(&env.settings);
}

// Records the largest size a widget was given.
class LargestSize : public QObject {
 public:
  explicit LargestSize(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize) largest = largest.expandedTo(static_cast<QWidget*>(o)->size());
    return false;
  }
  QSize largest;
};

TEST(DialogBasis, PrintingShowsAllOfAScrolledDialog) {
  DialogEnv env;
  TLORVIKPrinter* printer = GetSettingsPrinter(&env.settings);
  printer->SetLORVIKPrinterIndex(static_cast<int32_t>(printer->LORVIKPrinters().size()) - 1);
  const lorvik::testing::TestFolder pdf_folder("lorvik_scrollprint");
  const auto pdf = pdf_folder / "lorvik_scrollprint.pdf";
  // Printed, and with the built-in printer lacking its file (the job fails: the dialog is restored
  // all the same); the area in a layout, and outside one (where it does not follow the dialog).
  struct Case {
    bool prints, inLayout;
  };
  for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
    printer->OutputFile = c.prints ? pdf.string() : std::string();
    SmallDialog d(&env.sys, true);
    auto* area = new QScrollArea(&d);
    if (c.inLayout) {
      auto* layout = new QVBoxLayout(&d);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(area);
    } else {
      area->setGeometry(0, 0, 300, 200);
    }
    auto* content = new QWidget;
    content->resize(400, 300);
    auto* tail = new QLabel(QStringLiteral("Tail"), content);
    tail->setGeometry(500, 350, 60, 20);  // a child reaching past its parent's edges
    area->setWidget(content);
    d.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(area->size(), QSize(300, 200));
    area->horizontalScrollBar()->setValue(50);
    area->verticalScrollBar()->setValue(30);
    const QSize client = area->viewport()->size();
    const QPoint pos = d.pos();
    LargestSize seen(&d), shown(area->viewport());
    EXPECT_EQ(d.FormPrint(&d), c.prints);
    EXPECT_EQ(seen.largest, QSize(300 + 560 - client.width() + 10, 200 + 370 - client.height() + 10)) << c.inLayout;
    EXPECT_GE(shown.largest.width(), 560) << c.inLayout;  // all of the content was in view
    EXPECT_GE(shown.largest.height(), 370) << c.inLayout;
    EXPECT_EQ(d.size(), QSize(300, 200));
    EXPECT_EQ(area->size(), QSize(300, 200));
    EXPECT_EQ(d.pos(), pos);
    EXPECT_EQ(area->horizontalScrollBar()->value(), 50);
    EXPECT_EQ(area->verticalScrollBar()->value(), 30);
  }
  FreeSettingsPrinter(&env.settings);
}

TEST(DialogBasis, ImageBesideACheckBoxClicksLikeIt) {
  DialogEnv env;
  for (bool mode : {true, false}) {
    SmallDialog d(&env.sys, mode);
    d.check->setGeometry(10, 60, 20, 18);
    d.check->setProperty("Tag", 42);
    auto* image = new QLabel(&d);
    image->setGeometry(40, 50, 32, 32);
    int clicks = 0;
    QWidget* box = d.AdaptSelectBoxWithImage(d.check, image, [&](QWidget*) { ++clicks; });
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->objectName().startsWith("PB_dyn"));
    EXPECT_EQ(box->geometry(), QRect(40, 60, 32, 18));
    EXPECT_EQ(box->property("Tag").toInt(), 42);
    d.show();
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(clicks, mode ? 1 : 0) << mode;  // a read-only dialog takes no clicks
  }
}

TEST(DialogBasis, ListItemHeightFollowsTheFont) {
  QtTestApp();
  QListWidget list;
  QFont f = list.font();
  f.setPixelSize(22);
  list.setFont(f);
  list.addItem("one");
  list.resize(200, 200);
  TF_dialog_basis::AdaptListboxItemHeight(&list);
  list.show();
  QCoreApplication::processEvents();
  // The characters' 22 pixels, not the line height, times 13/11.
  EXPECT_EQ(list.visualItemRect(list.item(0)).height(), 26);
  // A size in points: 12 pt at 96 dpi are 16 pixels, 19 after rounding up.
  f.setPointSize(12);
  EXPECT_EQ(FontPixelHeight(f, nullptr), 16);
}

}  // namespace
}  // namespace lorvik
