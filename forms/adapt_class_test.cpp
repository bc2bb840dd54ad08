// The control adapter and the hint controls: captions by object name, state colours, numeric
// marks, painters kept or installed and removed, caption boxes, help paths, gradient bands,
// office hints and the replacement of plain controls.
#include "forms/adapt_class.h"

#include <gtest/gtest.h>
#include <QFrame>
#include <QTabWidget>
#include <QListWidget>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <functional>
#include <memory>
#include <QFontInfo>
#include <map>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <filesystem>
#include <fstream>

#include "charts/qt_canvas.h"
#include "core/sys_record.h"
#include "forms/form_level1.h"
#include "forms/gui_records.h"
#include "forms/office_hint.h"
#include "forms/qt_test_app.h"
#include "platform/os/numeric_locale_for_tests.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

// The caption boxes on a form (the class has no meta object of its own, so no qobject_cast).
int CaptionBoxes(const QWidget& form) {
  int n = 0;
  // Searches children at every depth. The cast result counts as 1 or 0, so a widget that is no
  // caption box adds nothing.
  for (QWidget* w : form.findChildren<QWidget*>()) n += dynamic_cast<TQOfficeHintPaintBox*>(w) != nullptr;
  return n;
}

// The next widget after w that Tab reaches.
QWidget* NextTabStop(QWidget* w) {
  // The focus chain is a ring, so the walk ends when it is back at w; nullptr means no other
  // widget in it takes Tab. Labels and the form itself are passed over by their focus policy.
  // Visibility and enabled state are not looked at, so this also works on a form that was never
  // shown.
  for (QWidget* n = w->nextInFocusChain(); n != w; n = n->nextInFocusChain())
    if (n->focusPolicy() & Qt::TabFocus) return n;
  return nullptr;
}

// A text reader that answers "g/k/s" for every key, so the test sees which key was read.
TReadText KeyEcho() {
  // The text record, the text kind and FailEmpty are ignored. A caption of "3/280/1" therefore
  // says that the adapter asked for group 3, key 280, subkey 1, without a text database behind it.
  return [](DB_text_t*, int32_t g, int32_t k, int32_t s, int32_t, bool) {
    return std::to_string(g) + "/" + std::to_string(k) + "/" + std::to_string(s);
  };
}

TEST(Adapter, BitButtonCaptionsByObjectName) {
  QtTestApp();
  struct Case {
    const char* name;
    const char* caption;  // what the button reads afterwards
  };
  // "BB_Ok" and "bb_ok" expect the same text because names are matched without regard to case.
  // "BB_Store" is the one case with subkey 0, and "BB_Other" shows that an unknown name leaves the
  // form's own caption alone.
  const Case cases[] = {{"BB_Ok", "3/280/1"},     {"bb_ok", "3/280/1"},     {"BB_Cancel", "3/290/1"},
                        {"BB_Help", "3/320/1"},   {"BB_Print", "2/20001/1"}, {"BB_change", "3/400/1"},
                        {"BB_Abort", "2/1900/1"}, {"BB_Store", "2/1250/0"},  {"BB_Close", "2/1200/1"},
                        {"BB_Other", "mine"}};
  QWidget form;
  for (const Case& c : cases) {
    auto* b = new QPushButton(QStringLiteral("mine"), &form);
    b->setObjectName(QString::fromLatin1(c.name));
  }
  DB_text_t text;
  TAdaptClassDialog a;
  a.DoSprachwechsel(&form);  // without a text reader no caption changes
  EXPECT_EQ(form.findChild<QPushButton*>("BB_Ok")->text(), QStringLiteral("mine"));
  a.ReadText = KeyEcho();
  a.p_DB_text = &text;
  // Filled from the second walk only, because the callback is set after the first one. That is why
  // the size can be compared with the number of buttons directly.
  std::vector<std::pair<QObject*, bool>> callbacks;
  a.DialogCallBack = [&](QObject* o, bool h) { callbacks.emplace_back(o, h); };
  a.DoSprachwechsel(&form);
  // findChild compares names exactly, so "BB_Ok" and "bb_ok" are found as two separate buttons
  // although the adapter treats them alike.
  for (const Case& c : cases)
    EXPECT_EQ(form.findChild<QPushButton*>(c.name)->text().toStdString(), c.caption) << c.name;
  // One call per button, including "BB_Other": the callback does not depend on the caption having
  // been replaced.
  ASSERT_EQ(callbacks.size(), std::size(cases));
  EXPECT_TRUE(callbacks[0].second);  // bit buttons pass HeightAdapt
  EXPECT_EQ(form.findChild<QPushButton*>("BB_Ok")->height(), 22);
}

// Mark and button names are ASCII and are recognised for a Turkish user too.
TEST(Adapter, MarksAndButtonNamesUnderTurkishLocale) {
  QtTestApp();
  // In a Turkish locale the lower case of "I" is a dotless letter, so a locale-dependent
  // comparison would no longer match "VSI" with "vsi" or "BB_PRINT" with "bb_print". The scope
  // object must live until the end of the test, because both the marks and the walk are checked
  // under it.
  os::ScopedLocale turkish(os::kTurkishLocale);
  // The skip leaves the test at once; without the locale the checks below would pass without
  // having tried the Turkish case.
  if (!turkish.Active()) GTEST_SKIP() << "tr_TR.UTF-8 is not generated (scripts/setup generates it)";
  const struct {
    const char* text;
    int32_t tag;
  } marks[] = {{"VSI", kTagSignedInt}, {"VI", kTagSignedInt}, {"vsI", kTagSignedInt},
               {"VUI", kTagUnsignedInt}, {"VUF", kTagUnsignedFloat}, {"VSF", kTagSignedFloat}};
  for (const auto& m : marks) EXPECT_EQ(NumericMarkOfText(m.text), m.tag) << m.text;

  const struct {
    const char* name;
    const char* caption;
  } buttons[] = {{"BB_PRINT", "2/20001/1"}, {"BB_HELP", "3/320/1"}, {"BB_CLOSE", "2/1200/1"}};
  QWidget form;
  for (const auto& c : buttons) {
    auto* b = new QPushButton(QStringLiteral("mine"), &form);
    b->setObjectName(QString::fromLatin1(c.name));
  }
  DB_text_t text;
  TAdaptClassDialog a;
  a.ReadText = KeyEcho();
  a.p_DB_text = &text;
  a.DoSprachwechsel(&form);
  for (const auto& c : buttons)
    EXPECT_EQ(form.findChild<QPushButton*>(c.name)->text().toStdString(), c.caption) << c.name;
}

// Clicks three buttons after two walks: one that must open the help, one that must close the form,
// and one whose form claims the click for itself. Opened paths are collected in a list in place of
// the desktop's handler, so their number shows how often a click was wired.
TEST(Adapter, CloseAndHelpButtonsGetTheirActions) {
  QtTestApp();
  QWidget form;
  form.setProperty("HelpContext", 0);
  auto* panel = new QWidget(&form);
  // The button itself carries no help context. The search starts there and goes up the parents, so
  // it meets the panel's 500 before it reaches the form's 0.
  panel->setProperty("HelpContext", 500);
  auto* help = new QPushButton(panel);
  help->setObjectName(QStringLiteral("BB_help"));
  auto* close = new QPushButton(&form);
  close->setObjectName(QStringLiteral("BB_Close"));
  auto* own = new QPushButton(&form);
  own->setObjectName(QStringLiteral("bb_close"));
  // The name would make this a close button, but the property tells the adapter that the form has
  // its own click handler. Without it the click further down would close the form.
  own->setProperty("OnClickAssigned", true);
  const lorvik::testing::TestFolder dir_folder("lorvik_help_btn");
  const fs::path dir = dir_folder.path();
  TAdaptClassDialog a;
  a.path_hlp = dir.string();
  a.help_active = true;
  std::vector<std::string> opened;
  a.OpenHelp = [&](const std::string& path, const std::string& query) {
    opened.push_back(path + query);
    return true;
  };
  a.DoSprachwechsel(&form);
  a.DoSprachwechsel(&form);  // a second walk wires nothing twice
  form.show();
  help->click();
  ASSERT_EQ(opened.size(), 1u);  // the panel's context 500: its NetHelp page, else the default page
  EXPECT_EQ(opened[0], (dir / "ENG/NetHelp/default.htm").string());
  // Must come before the click on the real close button: the form has to be still visible to show
  // that this one does nothing.
  own->click();
  EXPECT_TRUE(form.isVisible());
  close->click();
  EXPECT_FALSE(form.isVisible());
  fs::remove_all(dir);
}

// Files are added to the folder step by step, from the weakest target to the strongest, and the
// same call is repeated after each. The order matters, because a stronger file hides the weaker
// ones from then on.
TEST(Adapter, WebHelpPaths) {
  const lorvik::testing::TestFolder dir_folder("lorvik_webhelp");
  const fs::path dir = dir_folder.path();
  fs::create_directories(dir / "ENG" / "NetHelp");
  const std::string base = dir.string();
  // At this point neither index.html nor 1234.htm exists, so the default page is returned. It is
  // not created by the test either: the default is returned without the file having to be there.
  EXPECT_EQ(WebHelpTarget(base, "GER", 1234).path, base + "/ENG/NetHelp/default.htm");
  std::ofstream(dir / "ENG" / "NetHelp" / "1234.htm") << "x";
  // The trailing slash of the folder must not lead to a double slash in the result.
  EXPECT_EQ(WebHelpTarget(base + "/", "GER", 1234).path, base + "/ENG/NetHelp/1234.htm");
  EXPECT_EQ(WebHelpTarget(base, "GER", 0).path, base + "/ENG/NetHelp/default.htm");
  // An address has no files to look up on disk, so even context 1234 ends at the default page.
  EXPECT_EQ(WebHelpTarget("https://help.example/lorvik", "ENG", 1234).path,
            "https://help.example/lorvik/ENG/NetHelp/default.htm");
  // Written last because it wins over the context page: with it in place, context 1234 no longer
  // leads to 1234.htm, though that file still exists.
  std::ofstream(dir / "index.html") << "x";
  struct Case {
    const char* lang;
    const char* query;
  };
  // German has a query of its own; French stands for the languages that fall back to English.
  for (const Case& c : {Case{"GER", "?lang=de"}, Case{"ENG", "?lang=en"}, Case{"FRA", "?lang=en"}}) {
    const THelpTarget t = WebHelpTarget(base, c.lang, 1234);
    EXPECT_EQ(t.path, base + "/index.html");
    EXPECT_EQ(t.query, c.query);
  }
  // Web help off: the local help file, else the error text; opened as a file, never through a shell.
  TAdaptClassDialog a;
  std::vector<std::string> opened;
  a.OpenHelp = [&](const std::string& p, const std::string&) {
    opened.push_back(p);
    return true;
  };
  // help_active is false by default, which selects the local help file. The folder holds none yet,
  // so OpenHelp must not be reached.
  a.CheckShowWebHelp(base, "GER", 10, true, 15);
  EXPECT_TRUE(opened.empty());
  std::ofstream(dir / "LorvikENG.chm") << "x";
  // The language is still "GER" but the folder has only the English file, and that is the one
  // opened.
  a.CheckShowWebHelp(base, "GER", 10, true, 15);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], base + "/LorvikENG.chm");
  fs::remove_all(dir);
}

TEST(Adapter, StateColoursAndNumericMarks) {
  QtTestApp();
  QWidget form;
  auto* combo = new QComboBox(&form);
  auto* label = new QLabel(&form);
  auto* edit = new QLineEdit(&form);
  auto* check = new QCheckBox(&form);
  TAdaptClassDialog d;
  // The same label is asked of both adapters, because GetVariableColor is virtual and the dialog
  // adapter answers differently for it.
  TAdaptClass plain;
  EXPECT_EQ(d.GetVariableColor(combo), clWindowText);
  combo->setEnabled(false);
  EXPECT_EQ(d.GetVariableColor(combo), clBtnShadow);
  EXPECT_EQ(d.GetVariableColor(label), 11);
  EXPECT_EQ(d.GetVariableColor(edit), clWindow);
  edit->setEnabled(false);
  // A disabled edit changes its background colour, whereas the disabled combo box above changes
  // its text colour.
  EXPECT_EQ(d.GetVariableColor(edit), clBtnFace);
  EXPECT_EQ(d.GetVariableColor(check), clWindowText);
  EXPECT_EQ(plain.GetVariableColor(label), clWindowText);

  struct Mark {
    const char* text;
    int32_t tag;
  };
  // The whole text has to match, not its beginning: "value" starts with a "v" and still gives 0.
  // An empty text gives 0 as well.
  const Mark marks[] = {{"vi", kTagSignedInt},     {"VSI", kTagSignedInt},    {"vui", kTagUnsignedInt},
                        {"vf", kTagSignedFloat},   {"vsf", kTagSignedFloat},  {"0", kTagSignedFloat},
                        {"VUF", kTagUnsignedFloat}, {"value", 0},             {"", 0}};
  for (const Mark& m : marks) EXPECT_EQ(NumericMarkOfText(m.text), m.tag) << m.text;
  auto* numeric = new QLineEdit(QStringLiteral("VUF"), &form);
  auto* other = new QLineEdit(QStringLiteral("name"), &form);
  // A tag the form has set itself. The text "name" is no mark, so the walk must neither overwrite
  // the 7 nor reset it to 0.
  other->setProperty("Tag", 7);
  d.DoSprachwechsel(&form);
  EXPECT_EQ(numeric->property("Tag").toInt(), kTagUnsignedFloat);
  EXPECT_TRUE(numeric->inputMethodHints() & Qt::ImhFormattedNumbersOnly);
  EXPECT_EQ(other->property("Tag").toInt(), 7);
  EXPECT_EQ(other->inputMethodHints(), Qt::ImhNone);
}

// The adapter's painter is recognised by its object name, which the form's own delegate does not
// share. One walk must install it on the plain controls and pass over the combo box with its own
// delegate; ResetEvents must undo exactly that.
TEST(Adapter, PaintersKeptInstalledAndRemoved) {
  QtTestApp();
  QWidget form;
  auto* plainCombo = new QComboBox(&form);
  auto* ownCombo = new QComboBox(&form);
  auto* ownDelegate = new QStyledItemDelegate(ownCombo);
  ownDelegate->setObjectName(QStringLiteral("own"));
  // setItemDelegate does not take ownership, so the delegate is parented to the combo box to be
  // freed with it.
  ownCombo->setItemDelegate(ownDelegate);
  auto* grid = new QTableWidget(2, 2, &form);
  auto* list = new QListWidget(&form);
  list->addItems({QStringLiteral("one"), QStringLiteral("two")});
  list->setGeometry(0, 100, 100, 60);
  auto* a = CreateAdaptClassDialog(&form);
  a->DoSprachwechsel(&form);
  EXPECT_EQ(ownCombo->itemDelegate(), ownDelegate);
  for (QAbstractItemView* v : {plainCombo->view(), static_cast<QAbstractItemView*>(grid),
                               static_cast<QAbstractItemView*>(list)})
    EXPECT_EQ(v->itemDelegate()->objectName(), QStringLiteral("lorvik_item_painter")) << v->metaObject()->className();
  a->ResetEvents(&form);
  for (QAbstractItemView* v : {plainCombo->view(), static_cast<QAbstractItemView*>(grid),
                               static_cast<QAbstractItemView*>(list)})
    EXPECT_NE(v->itemDelegate()->objectName(), QStringLiteral("lorvik_item_painter")) << v->metaObject()->className();
  EXPECT_EQ(ownCombo->itemDelegate(), ownDelegate);
  // The adapter from CreateAdaptClassDialog belongs to the caller. It is deleted while the form
  // lives on, so that the grab below paints the views without it.
  delete a;
  // Painted after ResetEvents, no view reaches the freed adapter.
  grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("x")));
  form.resize(200, 200);
  form.grab();
  // Nor does a painter whose adapter went without ResetEvents: Qt paints the items then.
  QWidget other;
  auto* kept = new QListWidget(&other);
  kept->addItems({QStringLiteral("one"), QStringLiteral("two")});
  auto* b = CreateAdaptClassDialog(&other);
  b->DoSprachwechsel(&other);
  ASSERT_EQ(kept->itemDelegate()->objectName(), QStringLiteral("lorvik_item_painter"));
  // Deleted on purpose without ResetEvents. The installed painter stays on the list and has to
  // notice by itself that its adapter is gone when the next grab asks it to paint.
  delete b;
  other.resize(120, 120);
  EXPECT_FALSE(other.grab().isNull());
}

// Three walks over the same group box, in this order: plain adapter with a styler, dialog adapter
// without one, dialog adapter with one. The first two must leave the box untouched, or the check
// after the third would prove nothing.
TEST(Adapter, PanelStylerColoursOnlyTheDialogLook) {
  QtTestApp();
  QWidget form;
  auto* group = new QGroupBox(&form);
  TAdvPanelStyler styler;
  styler.SettingsColor = RGBColor(200, 210, 220);
  TAdaptClass plain;
  plain.AdvPanelStyler = &styler;
  plain.DoSprachwechsel(&form);
  EXPECT_FALSE(group->autoFillBackground());
  TAdaptClassDialog dialog;
  dialog.DoSprachwechsel(&form);  // no styler, no colour
  EXPECT_FALSE(group->autoFillBackground());
  dialog.AdvPanelStyler = &styler;
  dialog.DoSprachwechsel(&form);
  EXPECT_TRUE(group->autoFillBackground());
  EXPECT_EQ(group->palette().color(group->backgroundRole()), QColor(200, 210, 220));
}

TEST(Adapter, CaptionBoxBesideCheckBoxOnce) {
  QtTestApp();
  QWidget form;
  auto* box = new QCheckBox(QStringLiteral("Caption"), &form);
  box->setGeometry(10, 10, 100, 20);
  auto* empty = new QRadioButton(&form);
  empty->setGeometry(10, 40, 100, 20);
  TAdaptClassDialog a;
  a.DoSprachwechsel(&form);
  const int W = box->width();
  // The caption box begins at 0.9 of the shrunken button's width and ends where the button ended
  // before. With W = 20, O would be 18: the box starts at x = 28, is 82 wide and ends at 110,
  // which is the 10 + 100 of the original geometry.
  const int O = static_cast<int>(std::lround(0.9 * W));
  EXPECT_LT(W, 30);
  QWidget* pb = TAdaptClass::GetPaintbox(box);
  ASSERT_NE(pb, nullptr);
  EXPECT_EQ(pb->objectName(), QStringLiteral("PB_dyn1"));
  EXPECT_EQ(pb->geometry(), QRect(10 + O, 10, 100 - O, 20));
  // The button is still cut down to its indicator, to the same width as the one with a caption.
  EXPECT_EQ(empty->width(), W);  // an empty caption gets no box
  EXPECT_EQ(TAdaptClass::GetPaintbox(empty), nullptr);
  a.DoSprachwechsel(&form);
  // The first walk already narrowed the button and made its box. The second must find that box
  // again and not add another.
  EXPECT_EQ(CaptionBoxes(form), 1);
  form.show();
  QApplication::processEvents();
  // Grabbing paints the form and its children. The caption moves from the button into the box
  // during that paint, so the checks on the texts may only follow here.
  const QImage shot = form.grab().toImage();
  EXPECT_TRUE(box->text().isEmpty());  // moved into the box by its first paint
  EXPECT_EQ(static_cast<TQOfficeHintPaintBox*>(pb)->CaptionText, "Caption");
  bool dark = false;  // the caption's pixels are drawn in the box
  // The box is a child of the form, so its geometry can be used directly as pixel positions in the
  // form's picture. Both loops stop at the first dark pixel.
  for (int x = pb->x(); x < pb->x() + pb->width() && !dark; ++x)
    for (int y = pb->y(); y < pb->y() + pb->height() && !dark; ++y) dark = qGray(shot.pixel(x, y)) < 100;
  EXPECT_TRUE(dark);
  // A left-button release alone is sent, without a press before it: the box reacts to the release.
  QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(pb, &click);
  EXPECT_TRUE(box->isChecked());  // a click on the caption toggles the box
  delete box;
  // No event loop runs in the test, so deletions posted with deleteLater are carried out here by
  // hand before the boxes are counted again.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(CaptionBoxes(form), 0);
}

TEST(Adapter, CaptionBoxFocusFrameFollowsTheFocus) {
  QtTestApp();
  QWidget form;
  form.resize(200, 80);
  auto* box = new QCheckBox(QStringLiteral("Caption"), &form);
  box->setGeometry(10, 10, 120, 20);
  auto* other = new QLineEdit(&form);
  other->setGeometry(10, 40, 100, 22);
  TAdaptClassDialog a;
  a.DoSprachwechsel(&form);
  form.show();
  // Puts the focus elsewhere first, so that the picture taken next is certain to show the caption
  // box without a frame. It is the reference for both comparisons that follow.
  other->setFocus();
  QApplication::processEvents();
  QWidget* pb = TAdaptClass::GetPaintbox(box);
  ASSERT_NE(pb, nullptr);
  const QImage without = pb->grab().toImage();
  // Entering the button draws the frame at once; leaving it takes it away.
  box->setFocus();
  QApplication::processEvents();
  const QImage with = pb->grab().toImage();
  EXPECT_NE(with, without);
  other->setFocus();
  QApplication::processEvents();
  // Compares whole pictures, so taking the frame away must also leave no stray pixels behind.
  EXPECT_EQ(pb->grab().toImage(), without);

  // The box follows its button's place, visibility and tool tip.
  box->setToolTip(QStringLiteral("tip"));
  TAdaptClass::SetHintPaintbox(box);
  EXPECT_EQ(pb->toolTip(), QStringLiteral("tip"));
  box->move(30, 50);
  TAdaptClass::SetLeftTopOfPaintbox(box);
  // The offset is the font's pixel size plus 3: with 13-pixel characters the box would stand at x
  // = 30 + 13 + 3 = 46. Its top is the button's top.
  EXPECT_EQ(pb->pos(), QPoint(30 + QFontInfo(box->font()).pixelSize() + 3, 50));
  box->hide();
  TAdaptClass::RepaintPaintbox(box);
  EXPECT_FALSE(pb->isVisible());
}

TEST(Adapter, InputMethodOfTheEastAsianLanguages) {
  QtTestApp();
  QWidget form;
  auto* edit = new QLineEdit(&form);
  TAdaptClassDialog a;
  std::map<std::string, std::string> env{{"XMODIFIERS", "@im=ibus"}};
  // Holds the map by reference, so later changes to env are seen without setting the reader again.
  // An unset name is answered with an empty string, and the count test keeps the lookup from
  // adding it to the map.
  a.ReadEnvironment = [&env](const char* name) { return env.count(name) ? env[name] : std::string(); };
  a.CxDefaultIME = "kept";
  a.Sprache_key = 49;  // not an East Asian language: nothing changes
  a.DoSprachwechsel(&form);
  EXPECT_EQ(a.CxDefaultIME, "kept");
  a.Sprache_key = 86;
  // The walk looks up the input method itself and then hands its name to the edits, which is why
  // the edit's "ImeName" is checked too. From the value "@im=ibus" only the part after the equals
  // sign is used.
  a.DoSprachwechsel(&form);
  EXPECT_EQ(a.CxDefaultIME, "ibus");
  EXPECT_EQ(edit->property("ImeName").toString(), QStringLiteral("ibus"));
  // XMODIFIERS is still set to ibus, so the result shows which of the two variables has
  // precedence.
  env["QT_IM_MODULE"] = "fcitx";  // the module Qt is told to use comes first
  a.DetermineDefaultIME();
  EXPECT_EQ(a.CxDefaultIME, "fcitx");
  env.clear();  // no input method found: no name
  a.Sprache_key = 82;
  a.DetermineDefaultIME();
  EXPECT_EQ(a.CxDefaultIME, "");
}

TEST(Adapter, BoundHelpClickOutlivesNoAdapter) {
  QtTestApp();
  QWidget form;
  form.setProperty("HelpContext", 12);
  auto* button = new QPushButton(&form);
  // Declared outside the block, so the bound click outlives the adapter it came from.
  std::function<void(QObject*)> click;
  {
    TAdaptClassDialog a;
    int opened = 0;
    a.help_active = true;
    a.path_hlp = "/nonexistent-help";
    // Counts the call and reports success: the incremented counter is always above 0.
    a.OpenHelp = [&opened](const std::string&, const std::string&) { return ++opened > 0; };
    click = a.GetBB_HelpClick();
    click(button);
    // The button has no context of its own, so the form's 12 is taken; the adapter keeps it as its
    // HelpContext.
    EXPECT_EQ(a.HelpContext, 12);
    EXPECT_EQ(opened, 1);
  }
  click(button);  // the adapter is gone: nothing happens
}

TEST(Adapter, ListsComboItemsPanelsAndTabSheets) {
  QtTestApp();
  QWidget form;
  auto* combo = new QComboBox(&form);
  QFont big = combo->font();
  big.setPixelSize(22);
  combo->setFont(big);
  combo->addItems({"a", "b"});
  auto* list = new QListWidget(&form);
  list->addItem(QStringLiteral("one"));
  auto* panel = new QFrame(&form);
  panel->setFrameShape(QFrame::Panel);
  auto* line = new QFrame(&form);
  line->setFrameShape(QFrame::HLine);
  auto* tabs = new QTabWidget(&form);
  auto* sheet = new QWidget;
  // The sheet is created without a parent; addTab makes it a child of the tab widget, which then
  // frees it. It must be added before the walk, or the adapter would not come across it.
  tabs->addTab(sheet, QStringLiteral("Sheet"));
  TAdvPanelStyler styler;
  // The expectations convert this value with ToQColor as well, so they hold whatever the byte
  // order of a TColor is.
  styler.SettingsColor = 0x00336699;
  TAdaptClassDialog a;
  a.AdvPanelStyler = &styler;
  a.DoSprachwechsel(&form);
  // Combo items at least as high as the characters and 5; lists drawn by the adapter.
  EXPECT_GE(combo->view()->itemDelegate()->sizeHint(QStyleOptionViewItem(), combo->model()->index(0, 0)).height(),
            22 + 5);
  EXPECT_NE(list->itemDelegate(), nullptr);
  EXPECT_NE(dynamic_cast<QStyledItemDelegate*>(list->itemDelegate()), nullptr);
  EXPECT_FALSE(list->itemDelegate()->objectName().isEmpty());
  // A panel loses its frame and takes the styler's colour; a line stays a line.
  EXPECT_EQ(panel->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(panel->palette().color(panel->backgroundRole()), ToQColor(styler.SettingsColor));
  EXPECT_EQ(line->frameShape(), QFrame::HLine);
  EXPECT_EQ(sheet->palette().color(sheet->backgroundRole()), ToQColor(styler.SettingsColor));
}

TEST(Adapter, EveryComboBoxGetsTheItemHeight) {
  QtTestApp();
  QWidget form;
  auto* plain = new QComboBox(&form);
  auto* own = new QComboBox(&form);
  auto* ownDelegate = new QStyledItemDelegate(own);
  ownDelegate->setObjectName(QStringLiteral("own"));
  own->setItemDelegate(ownDelegate);
  QFont big = own->font();
  big.setPixelSize(22);
  for (QComboBox* c : {plain, own}) {
    c->setFont(big);
    c->addItems({"a", "b"});
  }
  TAdaptClassDialog a;
  a.DoSprachwechsel(&form);
  // The height an item of the list asks for, as the list lays it out.
  const auto itemHeight = [](QComboBox* c) {
    QStyleOptionViewItem opt;
    opt.widget = c->view();
    opt.font = QApplication::font();
    return c->view()->itemDelegate()->sizeHint(opt, c->model()->index(0, 0)).height();
  };
  for (QComboBox* c : {plain, own}) {
    EXPECT_EQ(c->property("ItemHeight").toInt(), 22 + 5);
    // At least 27 and not exactly 27, because the delegate or style may ask for more.
    EXPECT_GE(itemHeight(c), 22 + 5) << c->itemDelegate()->objectName().toStdString();
  }
  EXPECT_EQ(own->itemDelegate(), ownDelegate);  // its own painter stays
  // A smaller font later never lowers the height.
  big.setPixelSize(10);
  own->setFont(big);
  a.DoSprachwechsel(&form);
  // A 10-pixel font alone would give 10 + 5 = 15, but the 27 from the first walk stays.
  EXPECT_EQ(own->property("ItemHeight").toInt(), 22 + 5);
  EXPECT_GE(itemHeight(own), 22 + 5);
}

// The bounds of the pixels in `area` that `ink` picks; empty when there are none.
QRect InkBounds(const QImage& image, const QRect& area, const std::function<bool(QColor)>& ink) {
  // Starts as a null rectangle; uniting it with a pixel's rectangle gives that pixel, so the first
  // hit needs no special case. The loops include bottom() and right(), which in Qt are the last
  // row and column inside the rectangle.
  QRect bounds;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (ink(image.pixelColor(x, y))) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

// The margin of 60 also accepts smoothed glyph edges: three quarters red on the green fill is
// about (191, 50, 0) and counts. The fill (0, 200, 0), yellow (255, 255, 0) and black do not.
bool Reddish(QColor c) { return c.red() > c.green() + 60 && c.red() > c.blue() + 60; }

TEST(Adapter, TabCaptionsHeaderSectionsAndStatusPanelsAreOwnerDrawn) {
  QtTestApp();
  const QColor fill(0, 200, 0), text(255, 0, 0), other(255, 255, 0);
  QPalette pal = QApplication::palette();
  // Both background roles get the fill and both text roles the red, because the controls tested
  // here may draw from either pair.
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button}) pal.setColor(role, fill);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) pal.setColor(role, text);
  QWidget form;
  auto* tabs = new QTabBar(&form);
  // Both tabs carry the same text on purpose: their ink then has the same shape, so the tops can
  // be compared to the pixel.
  tabs->addTab(QStringLiteral("Aaa"));
  tabs->addTab(QStringLiteral("Aaa"));
  tabs->setPalette(pal);
  tabs->setCurrentIndex(0);
  QStandardItemModel model(1, 2);
  model.setHorizontalHeaderLabels({QStringLiteral("Left"), QStringLiteral("Right")});
  model.setHeaderData(0, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
  model.setHeaderData(1, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
  auto* header = new QHeaderView(Qt::Horizontal, &form);
  header->setModel(&model);
  header->setPalette(pal);
  header->setGeometry(0, 40, 200, 24);
  header->resizeSection(0, 100);
  header->resizeSection(1, 100);
  auto* bar = new QStatusBar(&form);
  bar->setPalette(pal);
  QLabel* panels[3] = {new QLabel(QStringLiteral("Left")), new QLabel(QStringLiteral("Right")), new QLabel};
  panels[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette own = pal;  // a panel's colours are the bar's
  own.setColor(QPalette::Window, other);
  own.setColor(QPalette::WindowText, Qt::black);
  // The labels get yellow and black while the bar has green and red. Any green in a label's
  // picture must then come from the adapter drawing with the bar's colours.
  for (QLabel* p : panels) {
    p->setPalette(own);
    p->setFixedSize(80, 20);
    bar->addWidget(p);
  }
  form.resize(300, 200);
  bar->setGeometry(0, 100, 300, 24);
  // Held by pointer so that it can be destroyed in the middle of the test while the form is still
  // there.
  auto a = std::make_unique<TAdaptClass>();
  a->DoSprachwechsel(&form);

  // Tabs: the active one filled to its edges, the inactive one's caption 2 pixels lower; both centred.
  const QImage tabImage = tabs->grab().toImage();
  const QRect active = tabs->tabRect(0), inactive = tabs->tabRect(1);
  for (const QPoint p : {active.topLeft(), active.bottomRight(), QPoint(active.left(), active.center().y())})
    EXPECT_EQ(tabImage.pixelColor(p), fill) << p.x() << "," << p.y();
  const QRect activeInk = InkBounds(tabImage, active, Reddish), inactiveInk = InkBounds(tabImage, inactive, Reddish);
  ASSERT_FALSE(activeInk.isEmpty());
  ASSERT_FALSE(inactiveInk.isEmpty());
  // Each top is measured from its own tab's rectangle, because a style may place active and
  // inactive tabs at different heights.
  EXPECT_EQ(inactiveInk.top() - inactive.top(), activeInk.top() - active.top() + 2);
  EXPECT_NEAR(activeInk.center().x(), active.center().x(), 1.5);

  // Header sections: filled, the caption aligned as the section says, 2 pixels in.
  const QImage headerImage = header->grab().toImage();
  const int h = header->height();
  for (int section : {0, 1}) {
    const int x0 = header->sectionViewportPosition(section);
    EXPECT_EQ(headerImage.pixelColor(x0 + 2, 1), fill) << section;
    // The section is 100 pixels wide and the fill leaves out 2 on the right, so 97 is the last
    // filled column. The upper bound of 4 and the lower bound of 94 below leave room for the blank
    // margin of a glyph.
    EXPECT_EQ(headerImage.pixelColor(x0 + 97, h - 2), fill) << section;
    const QRect ink = InkBounds(headerImage, QRect(x0, 0, 100, h), Reddish);
    ASSERT_FALSE(ink.isEmpty()) << section;
    if (section == 0) {
      EXPECT_LE(ink.left(), x0 + 4);
    } else {
      EXPECT_GE(ink.right(), x0 + 94);
    }
    EXPECT_NEAR(ink.center().y(), h / 2.0, 3);
  }

  // Status-bar panels: the bar's brush and text colour, 2 pixels in from left and right.
  for (int i = 0; i < 3; ++i) {
    const QImage image = panels[i]->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 1), other) << i;  // outside the panel's rectangle
    EXPECT_EQ(image.pixelColor(2, 1), fill) << i;
    // The label is 80 pixels wide: less 2 on each side, columns 2 to 77 are filled. Column 0
    // therefore still shows the label's own yellow.
    EXPECT_EQ(image.pixelColor(77, 18), fill) << i;
    const QRect ink = InkBounds(image, image.rect(), Reddish);
    if (i == 2) {
      EXPECT_TRUE(ink.isEmpty());  // an empty text shows nothing
      continue;
    }
    ASSERT_FALSE(ink.isEmpty()) << i;
    if (i == 0) {
      EXPECT_GE(ink.left(), 2);
      EXPECT_LE(ink.left(), 4);
    } else {
      EXPECT_LE(ink.right(), 77);
      EXPECT_GE(ink.right(), 75);
    }
  }

  // After ResetEvents the style draws them again; nothing reaches the adapter once it is gone.
  a->ResetEvents(&form);
  EXPECT_NE(tabs->style()->objectName(), QStringLiteral("lorvik_item_painter"));
  EXPECT_NE(header->style()->objectName(), QStringLiteral("lorvik_item_painter"));
  EXPECT_TRUE(panels[0]->findChildren<QObject*>(QStringLiteral("lorvik_item_painter")).isEmpty());
  EXPECT_EQ(panels[0]->grab().toImage().pixelColor(2, 1), other);
  // Installs the painters again, so that this time the adapter goes while they are in place.
  a->DoSprachwechsel(&form);
  a.reset();  // gone without ResetEvents: the style and the label paint
  EXPECT_FALSE(form.grab().isNull());
  EXPECT_EQ(panels[0]->grab().toImage().pixelColor(2, 1), other);
}

TEST(Adapter, GradientBands) {
  QImage img(10, 64, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QtCanvas c(img);
    // With clNone as the second colour there is no gradient: the whole area takes the first
    // colour. The block ends the canvas before the image is read.
    DrawGradientPart(c, RGBColor(0, 0, 0), clNone, 64, TRect{0, 0, 10, 64}, TRect{0, 0, 10, 64}, TPoint{0, 0});
  }
  EXPECT_EQ(img.pixelColor(5, 0), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(9, 63), QColor(0, 0, 0));
  {
    QtCanvas c(img);
    // 64 steps over 64 rows give a new band per row. Row 10 has blue 10 * 252 / 64 = 39.4, rounded
    // to 39, and row 63 has 248: the last band stays just short of the end colour 252.
    DrawGradientPart(c, RGBColor(0, 0, 0), RGBColor(0, 0, 252), 64, TRect{0, 0, 10, 64}, TRect{0, 0, 10, 64},
                     TPoint{0, 0});
  }
  // Band i has blue Round(i * 252 / 64) and covers rows i..i+1; the next band starts on its last row.
  for (int row : {0, 10, 31, 63}) EXPECT_EQ(img.pixelColor(5, row).blue(), std::lround(row * 252.0 / 64)) << row;
  // Only the part inside Part is painted, its corner at Origin.
  QImage part(10, 16, QImage::Format_RGB32);
  part.fill(Qt::white);
  {
    QtCanvas c(part);
    // Rows 32 to 47 of the area land on rows 0 to 15 of the image. The colours still belong to the
    // full area: image row 0 has blue 126 and row 15 has 185, so a gradient painted in pieces
    // shows no seams.
    DrawGradientPart(c, RGBColor(0, 0, 0), RGBColor(0, 0, 252), 64, TRect{0, 0, 10, 64}, TRect{0, 32, 10, 48},
                     TPoint{0, 0});
  }
  EXPECT_EQ(part.pixelColor(5, 0).blue(), std::lround(32 * 252.0 / 64));
  EXPECT_EQ(part.pixelColor(5, 15).blue(), std::lround(47 * 252.0 / 64));
}

TEST(OfficeHints, TitleNotesAndReplacement) {
  QtTestApp();
  TQOfficeHintCheckBox box;
  box.HintTitle = "Title";
  TAdvHintInfo* info = nullptr;
  box.GetOfficeHint(QPoint(), info);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Title, "Title");
  EXPECT_TRUE(info->Notes.empty());
  // Changing the text after the first call shows that the notes are built anew on each call. The
  // text is split at the line break into one note per line.
  box.HintText = "one\r\ntwo";
  TAdvHintInfo* again = nullptr;
  box.GetOfficeHint(QPoint(), again);
  EXPECT_EQ(again, info);  // the same object, refilled
  EXPECT_EQ(info->Notes, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(OfficeHintHtml(*info), QStringLiteral("<b>Title</b><br>one<br>two"));

  Tf_form_level1 form(nullptr);
  auto* first = new QLineEdit(&form);
  QCheckBox* check = new QCheckBox(QStringLiteral("Option"), &form);
  check->setObjectName(QStringLiteral("CB_Option"));
  check->setGeometry(10, 30, 120, 20);
  auto* last = new QLineEdit(&form);
  int clicks = 0;
  // Connected to the plain check box before it is replaced; the handler has to be carried over for
  // the click at the end to be counted.
  QObject::connect(check, &QCheckBox::clicked, [&clicks] { ++clicks; });
  QCheckBox* const original = check;
  // The pointer is passed by reference and afterwards points to the new control. Other copies of
  // it, such as `original`, are not updated and serve here for comparison only.
  form.SetOfficeHint(check, "Hint", "first");
  ASSERT_NE(check, original);
  QCheckBox* const replaced = check;
  form.SetOfficeHint(check, "Hint 2", "second");
  EXPECT_EQ(check, replaced);  // replaced once
  auto* h = dynamic_cast<TQOfficeHintCheckBox*>(check);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->HintTitle, "Hint 2");
  EXPECT_EQ(h->HintText, "second");
  EXPECT_EQ(check->objectName(), QStringLiteral("CB_Option"));
  EXPECT_EQ(form.findChild<QCheckBox*>("CB_Option"), check);
  EXPECT_EQ(check->pos(), QPoint(10, 30));
  EXPECT_EQ(NextTabStop(first), check);  // the tab position stays
  EXPECT_EQ(NextTabStop(check), last);
  check->click();
  EXPECT_EQ(clicks, 1);  // the handler wired to the plain box still runs

  QLineEdit* edit = first;
  form.SetOfficeHint(edit, "Edit", "line 1");
  // For an edit, a second hint under the same title adds a line to the notes, whereas for the
  // check box above it replaced the text.
  form.SetOfficeHint(edit, "Edit", "line 2");
  auto* he = dynamic_cast<TQOfficeHintEdit*>(edit);
  ASSERT_NE(he, nullptr);
  EXPECT_EQ(he->HintInfo().Notes, (std::vector<std::string>{"line 1", "line 2"}));
}

TEST(OfficeHints, StyleTests) {
  QtTestApp();
  EXPECT_FALSE(IsCustomStyleActive());  // the platform's plain look
  qApp->setStyleSheet(QStringLiteral("QWidget { color: black; }"));
  EXPECT_TRUE(IsCustomStyleActive());
  // The style sheet belongs to the application object and not to this test, so it is cleared
  // again; otherwise later tests in the same process would run with a custom style.
  qApp->setStyleSheet(QString());
  EXPECT_FALSE(IsWindows10StyleActive());
}

}  // namespace
}  // namespace lorvik
