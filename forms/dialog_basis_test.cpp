#include "forms/dialog_basis.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <cmath>

#include "core/sys_record.h"
#include "forms/adapt_class.h"
#include "forms/dialog_tools.h"
#include "forms/gui_records.h"
#include "forms/qt_test_app.h"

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
  ASSERT_NE(d.AdaptClass, nullptr);
  EXPECT_EQ(d.AdaptClass->TMSStyle, 4);
  EXPECT_EQ(d.AdaptClass->AdvPanelStyler, &env.styler);
  EXPECT_EQ(d.AdaptClass->path_hlp, "https://help.example/");
  EXPECT_TRUE(d.AdaptClass->help_active);
  EXPECT_TRUE(d.AdaptClass->GlyphOff);
  EXPECT_TRUE(d.AdaptClass->DebugMode);
  EXPECT_TRUE(static_cast<bool>(d.AdaptClass->ReadText));
  EXPECT_EQ(d.AdaptClass->p_gr_handle_ges, d.p_gr_handle_ges);
  EXPECT_NE(d.p_gr_handle_ges, nullptr);  // the dialog made its own graphic records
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

TEST(DialogBasis, NumericEditFiltersTypedKeys) {
  DialogEnv env;
  SmallDialog d(&env.sys, true);
  Type(*d.edit, QStringLiteral("-12a.5-"));
  EXPECT_EQ(d.edit->text(), QStringLiteral("-125"));
  // A second call changes the kind instead of stacking filters.
  d.NumFieldKeyPressUInt(d.edit);
  d.edit->clear();
  Type(*d.edit, QStringLiteral("-7"));
  EXPECT_EQ(d.edit->text(), QStringLiteral("7"));
  d.NumFieldKeyPressFloat(d.edit);
  d.edit->clear();
  Type(*d.edit, QStringLiteral("1.5e-3e"));
  EXPECT_EQ(d.edit->text(), QStringLiteral("1") + QChar(d.DecimalSeparator()) + QStringLiteral("5e-3"));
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

}  // namespace
}  // namespace lorvik
