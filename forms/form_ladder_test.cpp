// The form ladder offscreen: placement, keys, text keys, tab captions, moves over a node tree,
// the destruction order, the output kinds, and screenshots of real forms over a TEXT database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <pugixml.hpp>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QSpinBox>
#include <QMdiArea>
#include <QMoveEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QProgressBar>
#include <QTabBar>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "charts/gr_records.h"
#include "charts/graf_rec.h"
#include "charts/emf_records.h"
#include "charts/qt_canvas.h"
#include "charts/svg_file.h"
#include "core/exception_log.h"
#include "core/owned.h"
#include "core/sys_record.h"
#include "datamodel/kernel_data.h"
#include "dbdef/testing/created_db.h"
#include "platform/os/testing/test_folder.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "datamodel/testing/tmg_fixture.h"
#include "fileio/monitoring_records.h"
#include "forms/adapt_class.h"
#include "forms/cx_dialog_box.h"
#include "forms/form_level1.h"
#include "forms/gui_records.h"
#include "forms/lorvik_printer.h"
#include "forms/pdf_test_tools.h"
#include "kfields/hierarchy_info.h"
#include "kfields/kfeld_operation.h"
#include "kfields/node_access.h"
#include "kfields/system_fields.h"
#include "datamodel/kernel_records.h"
#include "numerics/stat_records.h"
#include "graphics/font_info.h"
#include "forms/qt_test_app.h"
#include "platform/dac/connection.h"
#include "text/db_text.h"
#include "text/text_module.h"
#include "lorvik_test_paths.h"

namespace lorvik {
namespace {

using tree_fixture::MainTree;
using tree_fixture::Name;

// A system record for the form tests: a text module over a TEXT database made by TDB_Create in a
// folder of its own, a global record and a GUI record.
struct FormTestEnv {
  testing::CreatedDb db{"TEXT"};
  std::filesystem::path file{db.path()};
  DB_text_t text;
  global_rec_t global;
  sys_B_rec_t sys;
  steuer_B_rec_t* steuer = nullptr;
  std::unique_ptr<system_GUI_rec_t> gui = NewSystemGUIRec();
  system_rec_t rec;

  // `rows`: INSERT statements run on the new database before the module opens it.
  explicit FormTestEnv(const std::vector<std::string>& rows) {
    QtTestApp();
    {
      dac::Connection c("DriverID=MSAcc;Database=" + file.string());
      c.Open();
      for (const auto& sql : rows) c.ExecSQL(sql);
      // Latin-script languages only: measuring other scripts leaves font caches the leak checker reports.
      c.ExecSQL("UPDATE TXTAVAIL SET FREE = 0 WHERE CODEPAGE NOT IN (1250, 1252)");
    }
    text.pDBTextModule = MakeOwned<TDBTextModule>();
    std::string err;
    EXPECT_EQ(text.pDBTextModule->OpenDB(49, file.string(), "", "", &err, true, 0), 0) << err;
    text.fCurrLang = 49;
    text.fSysLang = 49;
    rec.p_DB_text = &text;
    rec.P_sys_rec = &sys;
    rec.p_global_rec = &global;
    rec.p_system_GUI_rec = gui.get();
  }
  ~FormTestEnv() {
    text.pDBTextModule->CloseDB();
  }
};


TEST(FormPlacement, PlacementRecordTable) {
  struct Case {
    int style, left, top, border;
    bool owner;
    int children;
    TFormStyle want_style;
    bool has_pos;
    int want_left, want_top;
    TFormBorderStyle want_border;
  };
  const Case cases[] = {
      {2, -99, -99, 1, true, 13, fsMDIChild, true, 60, 60, bsSingle},  // cascade (13 mod 10) x 20
      {2, -98, -98, 2, true, 13, fsMDIChild, true, -98, -98, bsSizeable},
      {2, -99, -99, 2, false, 0, fsNormal, true, 0, 0, bsSizeable},    // no owner: a normal form
      {1, -5, 40, 7, false, 0, fsNormal, false, 0, 0, bsSizeable},     // border 7 is sizeable
      {3, 10, 10, 3, false, 0, fsMDIForm, false, 0, 0, bsDialog},
      {4, 30, 0, 0, true, 0, fsStayOnTop, false, 0, 0, bsNone},
  };
  for (const Case& c : cases) {
    form_rec_t r;
    r.form_style = c.style;
    r.form_left = c.left;
    r.form_top = c.top;
    r.Border_style = c.border;
    r.form_width = 300;
    r.form_height = 200;
    const troja_t t = PlaceForm(r, c.owner, c.children);
    SCOPED_TRACE(::testing::Message() << "style " << c.style << " left " << c.left);
    EXPECT_EQ(t.form_style, c.want_style);
    EXPECT_EQ(t.border_style, c.want_border);
    EXPECT_EQ(t.width, 300);
    if (c.has_pos) {
      EXPECT_TRUE(t.has_left && t.has_top);
      EXPECT_EQ(t.left, c.want_left);
      EXPECT_EQ(t.top, c.want_top);
    }
  }
  form_rec_t r;
  r.form_style = 1;
  r.form_left = -5;
  r.form_top = 40;
  const troja_t t = PlaceForm(r, false, 0);
  EXPECT_FALSE(t.has_left);  // only positive positions are taken
  EXPECT_TRUE(t.has_top);
  r.w_state = 2;
  EXPECT_TRUE(PlaceForm(r, false, 0).maximized);
}

TEST(FormBasis, CutLastWordAndTabCaption) {
  QtTestApp();
  EXPECT_EQ(CutLastWord("Chart of values"), "Chart of");
  EXPECT_EQ(CutLastWord("Word"), "Wor");
  EXPECT_EQ(CutLastWord(""), "");
  EXPECT_EQ(CutLastWord("Ma\xc3\x9f"), "Ma");  // a whole character goes
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  EXPECT_EQ(ShortTabCaption("", font), "");
  EXPECT_EQ(ShortTabCaption("Short caption", font), "Short caption");
  const std::string longWord(80, 'W');
  const std::string cut = ShortTabCaption(longWord, font);
  ASSERT_GT(cut.size(), 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_EQ(cut.substr(0, cut.size() - 3), longWord.substr(0, cut.size() - 3));
  EXPECT_LE(QFontMetrics(font).horizontalAdvance(QString::fromStdString(cut)), 250);
  EXPECT_GT(QFontMetrics(font).horizontalAdvance(QString::fromStdString(cut.substr(0, cut.size() - 3) + "W...")), 250);
  const std::string words = "Measured values of the characteristic over the whole production of the year";
  const std::string byWord = ShortTabCaption(words, font);
  EXPECT_EQ(words.compare(0, byWord.size() - 3, byWord.substr(0, byWord.size() - 3)), 0);
  EXPECT_EQ(words[byWord.size() - 3], ' ');  // cut at a blank
  font.setPixelSize(400);
  EXPECT_EQ(ShortTabCaption("AB", font), "...");  // cannot fit at all
}

TEST(FormBasis, MenuItemsDrawTheirCheckImage) {
  const TMenuItemInfo checked{"Item", "", false, true, true}, unchecked{"Item", "", false, false, true};
  EXPECT_EQ(TF_Form_basis::MenuImageIndex(checked, true), 1);
  EXPECT_EQ(TF_Form_basis::MenuImageIndex(checked, false), 0);
  EXPECT_EQ(TF_Form_basis::MenuImageIndex(unchecked, true), -1);
  QtTestApp();
  TF_Form_basis form;
  int w = 50, h = 20;
  form.xMeasureMenueItem(w, h);
  EXPECT_EQ(w, 64);
  std::vector<QIcon> images(2);
  form.ImageListMenueItem = &images;
  form.xMeasureMenueItem(w, h);
  EXPECT_EQ(w, 92);
  EXPECT_EQ(h, 20);
  QRect r;
  EXPECT_FALSE(form.GetCaptionRECT(r));  // the window manager draws captions
  EXPECT_EQ(form.GetCaptionWidth(), -1);
}

// Typed characters and released keys reach the base form's hooks; a zeroed key goes no further.
TEST(FormBasis, TypedAndReleasedKeysReachTheirHooks) {
  QtTestApp();
  struct Parent : QWidget {
    std::string got;
    void keyPressEvent(QKeyEvent* e) override { got += e->text().toStdString(); }
  } parent;
  struct KeyForm : TF_Form_basis {
    using TF_Form_basis::TF_Form_basis;
    std::u16string typed;
    std::vector<uint16_t> released;
    void FormKeyPress(QObject*, char16_t& k) override {
      typed += k;
      if (k == u'x') k = 0;
    }
    void FormKeyUp(QObject*, uint16_t& k, TShiftState) override { released.push_back(k); }
  };
  auto* f = new KeyForm(&parent);
  QTest::keyClicks(f, QStringLiteral("axb"));
  EXPECT_EQ(f->typed, u"axb");
  EXPECT_EQ(f->released, (std::vector<uint16_t>{'A', 'X', 'B'}));
  EXPECT_EQ(parent.got, "ab");
}

// A handler that throws neither leaves the event loop nor is lost: it reaches the exception log,
// and the next event is served.
TEST(FormBasis, FailingEventHandlerIsReported) {
  QtTestApp();
  TJvDebugHandler log;
  log.LogToFile = false;
  log.SetStackTrackingEnable(false);
  std::vector<std::string> reported;
  log.OnException = [&](TJvDebugHandler&, const ExceptionInfo& e) { reported.push_back(e.message); };
  struct FailingForm : TF_Form_basis {
    using TF_Form_basis::TF_Form_basis;
    std::u16string typed;
    void FormKeyPress(QObject*, char16_t& k) override {
      if (k == u'x') throw std::runtime_error("key handler failed");
      typed += k;
    }
  } form(nullptr);
  QTest::keyClicks(&form, QStringLiteral("axb"));
  EXPECT_EQ(reported, (std::vector<std::string>{"key handler failed"}));
  EXPECT_EQ(form.typed, u"ab");
}

// A level-0 form that records the moves it is asked for and the changes it gets.
class ProbeForm : public Tf_form_level1 {
 public:
  using Tf_form_level1::Tf_form_level1;
  // The ladder's state the tests drive and look at.
  using Tf_form_level1::Adapter;
  using Tf_form_level1::bmp_emf_jpg_file_name;
  using Tf_form_level1::IsInAppClosing;
  using Tf_form_level1::ImageLabel;
  using Tf_form_level1::SetImageLabel;
  using Tf_form_level1::SetPainting;
  using Tf_form_level1::SetAdapter;
  using Tf_form_level1::SetInAppClosing;
  std::vector<std::string> calls;
  std::vector<std::string> changes;
  bool refuse = false;
  bool throw_in_kern = false;
  TMGList_rec_t* list = nullptr;

  void merkmal_wechsel_v(QObject* s, int32_t step, bool y, const list_search_rec_t* f) override {
    calls.push_back("merkmal_v");
    Tf_form_level1::merkmal_wechsel_v(s, step, y, f);
  }
  void merkmal_wechsel_r(QObject* s, int32_t step, bool y, const list_search_rec_t* f) override {
    calls.push_back("merkmal_r");
    Tf_form_level1::merkmal_wechsel_r(s, step, y, f);
  }
  void gruppe_wechsel_v(QObject* s, int32_t step) override {
    calls.push_back("gruppe_v");
    Tf_form_level1::gruppe_wechsel_v(s, step);
  }
  void gruppe_wechsel_r(QObject* s, int32_t step) override {
    calls.push_back("gruppe_r");
    Tf_form_level1::gruppe_wechsel_r(s, step);
  }
  bool Teil_merkmal_wechsel_erlaubt(QObject*, TTMGNode*, TTMGNode*, bool) override { return !refuse; }
  void SetBedienleisteKonfig() override { ++bedienleiste; }
  int bedienleiste = 0;
  // What the drawing saw: output kind, colour kind and the frame.
  struct Seen {
    int32_t out_art, color_art, left, top, width, height;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  void Teil_merkmal_wechsel(QObject*, TTMGNode* x, TTMGNode*, bool, void*) override {
    changes.push_back(Name(x));
    GrHandle()->TMGNode_x = x;
  }
  TMGList_rec_t* TMGList() const override { return list; }
  void Paint_kern(QObject*, bool) override {
    if (nest_foreign && !nesting) {  // a part of itself drawn into another canvas first
      nesting = true;
      QImage part(10, 10, QImage::Format_RGB32);
      QtCanvas c(part);
      Paint_In_Foreign_Canvas_ges(this, GrHandleGes()->out_art, &c, TRect{0, 0, 10, 10});
      nesting = false;
    }
    const gr_handle_ges_t& g = *GrHandleGes();
    seen.push_back({g.out_art, g.gr_ini.Color_art, g.Pic_ge_left, g.Pic_ge_top, g.Pic_ge_width, g.Pic_ge_height});
    auto* c = dynamic_cast<TCanvas*>(GrHandleGes()->P_canvas);
    ASSERT_NE(c, nullptr);
    c->SetBrushColor(RGBColor(255, 0, 0));
    c->SetBrushStyle(bsSolid);
    c->FillRect(TRect{0, 0, GrHandleGes()->Pic_ge_width, GrHandleGes()->Pic_ge_height});
    if (draw_line) {
      c->SetPenColor(RGBColor(0, 0, 255));
      c->MoveTo(2, 3);
      c->LineTo(31, 17);
    }
    if (throw_in_kern) throw std::runtime_error("drawing failed");
  }
  bool draw_line = false;
  bool nest_foreign = false, nesting = false;
};

struct Probe {
  system_rec_t sys_rec;
  sys_B_rec_t sys;
  graf_rec_t graf;
  std::unique_ptr<ProbeForm> form;
  explicit Probe(int32_t modul = 10) {
    QtTestApp();
    sys_rec.P_sys_rec = &sys;
    sys_rec.modul_key = modul;
    form = std::make_unique<ProbeForm>(nullptr, &sys_rec, true, nullptr, nullptr, &graf);
  }
};

TEST(FormKeys, NavigationKeysByModifier) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    const char* call;  // nullptr: nothing moves
  };
  const Case cases[] = {
      {Qt::Key_Down, Qt::NoModifier, "merkmal_v"},     {Qt::Key_Up, Qt::NoModifier, "merkmal_r"},
      {Qt::Key_PageDown, Qt::NoModifier, "merkmal_v"}, {Qt::Key_PageUp, Qt::NoModifier, "merkmal_r"},
      {Qt::Key_PageDown, Qt::ControlModifier, "gruppe_v"}, {Qt::Key_PageUp, Qt::ControlModifier, "gruppe_r"},
      {Qt::Key_PageDown, Qt::ShiftModifier, nullptr},  {Qt::Key_PageDown, Qt::AltModifier, nullptr},
      {Qt::Key_Down, Qt::ShiftModifier, nullptr},
  };
  for (const Case& c : cases) {
    Probe p;
    QTest::keyClick(p.form.get(), static_cast<Qt::Key>(c.key), c.mods);
    SCOPED_TRACE(::testing::Message() << "key " << c.key << " mods " << c.mods.toInt());
    if (c.call != nullptr) EXPECT_EQ(p.form->calls, std::vector<std::string>{c.call});
    else EXPECT_TRUE(p.form->calls.empty());
    p.form->calls.clear();
    p.form->SetPainting(true);
    QTest::keyClick(p.form.get(), static_cast<Qt::Key>(c.key), c.mods);
    EXPECT_TRUE(p.form->calls.empty());  // nothing moves while painting
  }
}

TEST(FormKeys, TheFormSeesTheKeysOfItsControlsFirst) {
  Probe p;
  EXPECT_TRUE(p.form->KeyPreview());
  auto* spin = new QSpinBox(p.form.get());
  spin->setRange(0, 10);
  spin->setValue(5);
  auto* combo = new QComboBox(p.form.get());
  combo->addItems({"a", "b", "c"});
  auto* edit = new QLineEdit(p.form.get());
  p.form->show();
  QApplication::processEvents();

  // Controls that take the key still let the form move first; the key is not swallowed.
  spin->setFocus();
  QTest::keyClick(spin, Qt::Key_Down);
  EXPECT_EQ(p.form->calls, std::vector<std::string>{"merkmal_v"});
  EXPECT_EQ(spin->value(), 4);
  p.form->calls.clear();
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_PageDown);
  QTest::keyClick(combo, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(p.form->calls, (std::vector<std::string>{"merkmal_v", "gruppe_r"}));
  // A key the control leaves travels up to the form, which does not act on it a second time.
  p.form->calls.clear();
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Up);
  EXPECT_EQ(p.form->calls, std::vector<std::string>{"merkmal_r"});
  p.form->hide();
}

TEST(FormKeys, ASwallowedKeyNeverReachesTheControl) {
  QtTestApp();
  struct KeyForm : TF_Form_basis {
    using TF_Form_basis::TF_Form_basis;
    std::u16string typed;
    void FormKeyPress(QObject*, char16_t& k) override {
      typed += k;
      if (k == u'x') k = 0;
    }
  } form;
  auto* edit = new QLineEdit(&form);
  QTest::keyClicks(edit, QStringLiteral("axb"));
  EXPECT_EQ(edit->text(), "axb");  // no key preview: the form does not see them
  EXPECT_EQ(form.typed, u"");
  edit->clear();
  form.SetKeyPreview(true);
  QTest::keyClicks(edit, QStringLiteral("axb"));
  EXPECT_EQ(form.typed, u"axb");
  EXPECT_EQ(edit->text(), "ab");
}

TEST(FormKeys, EscapeClosesF1IsConsumedWheelPagesOutsideModule26) {
  Probe p;
  p.form->show();
  QApplication::processEvents();
  // F1 without an adapter is consumed all the same.
  p.form->SetAdapter(nullptr);
  uint16_t key = vk::F1;
  p.form->FormKeyDown(p.form.get(), key, 0);
  EXPECT_EQ(key, 0);

  QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(p.form.get(), &up);
  EXPECT_EQ(p.form->calls, std::vector<std::string>{"merkmal_v"});  // one notch, one move
  p.sys_rec.modul_key = 26;
  QApplication::sendEvent(p.form.get(), &up);
  p.sys_rec.modul_key = 70;
  QApplication::sendEvent(p.form.get(), &up);
  EXPECT_EQ(p.form->calls.size(), 1u);

  QTest::keyClick(p.form.get(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(p.form->isVisible());
}

// Receives what forms post to the main MDI form.
class MainFormProbe : public QWidget {
 public:
  std::vector<DoActionParams_rec_t> actions;
  bool event(QEvent* e) override {
    if (e->type() == FormEventType(FormEventKind::DoAction)) {
      actions.push_back(static_cast<TDoActionEvent*>(e)->Params());
      return true;
    }
    return QWidget::event(e);
  }
};

TEST(FormKeys, FunctionKeysReachTheMainForm) {
  Probe p;
  MainFormProbe main;
  // The control record has no definition in this system; the form only asks whether there is one.
  alignas(8) static char control_record;
  steuer_B_rec_t* steuer = reinterpret_cast<steuer_B_rec_t*>(&control_record);
  auto gui = NewSystemGUIRec();
  gui->P_steuer_GUI_rec->p_mdi_form = &main;
  gui->P_sys_GUI_rec->konf_bottom_button_rec.F_Tasten = std::make_unique<TTastaturStrgList>();
  gui->P_sys_GUI_rec->konf_bottom_button_rec.F_Tasten->Add(
      TTastaturStrgList::NewTastaturStrg_rec(1, 0, 1, 1110, 2, 113, 0, true));
  p.sys_rec.P_steuer_rec = steuer;
  p.sys_rec.p_system_GUI_rec = gui.get();
  p.form->SetSystemRec(&p.sys_rec);
  QTest::keyClick(p.form.get(), Qt::Key_F2);
  QTest::keyClick(p.form.get(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
  QApplication::processEvents();
  ASSERT_EQ(main.actions.size(), 2u);
  EXPECT_EQ(main.actions[0].Fkt_group, 1);
  EXPECT_EQ(main.actions[0].Fkt_nummer, 1110);
  EXPECT_EQ(main.actions[0].Fkt_sub_nummer, 2);
  EXPECT_EQ(main.actions[0].ToDoParam, 0xC100);
  EXPECT_EQ(main.actions[1].Fkt_group, 5);
  EXPECT_EQ(main.actions[1].Fkt_nummer, 9383);
  EXPECT_EQ(main.actions[1].ToDoParam, 0);
  // A record posted to a receiver that is gone goes with its event.
  {
    auto gone = std::make_unique<MainFormProbe>();
    gui->P_steuer_GUI_rec->p_mdi_form = gone.get();
    QTest::keyClick(p.form.get(), Qt::Key_F2);
  }
  QApplication::processEvents();
  EXPECT_EQ(main.actions.size(), 2u);
  // A GUI record without its settings part has no function keys.
  gui->P_steuer_GUI_rec->p_mdi_form = &main;
  gui->P_sys_GUI_rec.reset();
  QTest::keyClick(p.form.get(), Qt::Key_F2);
  QApplication::processEvents();
  EXPECT_EQ(main.actions.size(), 2u);
  p.form.reset();  // before the GUI record goes
}

TEST(FormKeys, FrameKeyMessageIgnoresCodesPast16Bits) {
  QtTestApp();
  system_rec_t sys_rec;
  sys_B_rec_t sys;
  sys_rec.P_sys_rec = &sys;
  form_rec_t r;
  r.form_style = 3;
  ProbeForm frame(nullptr, &sys_rec, r, true, nullptr, nullptr, nullptr);
  // The frame reads the keyboard's modifiers; a simulated click with Shift leaves them held (its
  // release carries Shift), so an earlier test would turn Next into Shift+Next.
  QWidget keyboard;
  QTest::keyRelease(&keyboard, Qt::Key_Shift);
  QCoreApplication::postEvent(&frame, new TFormEvent(FormEventKind::FrameKeyDown, 65536 + vk::Next));
  QApplication::processEvents();
  EXPECT_TRUE(frame.calls.empty());
  QCoreApplication::postEvent(&frame, new TFormEvent(FormEventKind::FrameKeyDown, vk::Next));
  QApplication::processEvents();
  EXPECT_EQ(frame.calls, std::vector<std::string>{"merkmal_v"});
}

// A level-0 form that writes the keys its FormKeyDown gets, and its forward moves, into a log.
class KeyLogForm : public TF_form_level0 {
 public:
  KeyLogForm(QWidget* owner, system_rec_t* sys, const form_rec_t& r, std::string name, std::vector<std::string>& log)
      : TF_form_level0(owner, sys, r, true, nullptr, nullptr, nullptr), name_(std::move(name)), log_(log) {}
  void FormKeyDown(QObject* Sender, uint16_t& Key, TShiftState Shift) override {
    log_.push_back(name_ + ":" + std::to_string(Key));
    TF_form_level0::FormKeyDown(Sender, Key, Shift);
  }
  void merkmal_wechsel_v(QObject*, int32_t, bool, const list_search_rec_t*) override { log_.push_back(name_ + ":next"); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

TEST(FormKeys, AnMdiChildKeepsItsKeysFromTheFrame) {
  QtTestApp();
  system_rec_t sys_rec;
  sys_B_rec_t sys;
  sys_rec.P_sys_rec = &sys;
  form_rec_t frameRec;
  frameRec.form_style = 3;
  frameRec.form_width = 500;
  frameRec.form_height = 400;
  form_rec_t childRec;
  childRec.form_style = 2;
  childRec.form_width = 300;
  childRec.form_height = 200;
  struct Case {
    bool edit;     // the child has a line edit with the focus; else no control that takes it
    bool preview;  // key preview on both forms
    Qt::Key key;
    std::vector<std::string> log;
    bool childCloses;
  };
  const Case cases[] = {
      {true, true, Qt::Key_Escape, {"child:27"}, true},
      {true, false, Qt::Key_Escape, {"child:27"}, true},
      {true, true, Qt::Key_Down, {"child:40", "child:next"}, false},
      {false, true, Qt::Key_Escape, {"child:27"}, true},
      {false, true, Qt::Key_Down, {"child:40", "child:next"}, false},
      {false, false, Qt::Key_PageDown, {"child:34", "child:next"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "edit " << c.edit << " preview " << c.preview << " key " << c.key);
    std::vector<std::string> log;
    KeyLogForm frame(nullptr, &sys_rec, frameRec, "frame", log);
    QPointer<KeyLogForm> child = new KeyLogForm(&frame, &sys_rec, childRec, "child", log);
    ASSERT_NE(child->SubWindow(), nullptr);
    QLineEdit* edit = c.edit ? new QLineEdit(child) : nullptr;
    frame.SetKeyPreview(c.preview);
    child->SetKeyPreview(c.preview);
    frame.show();
    child->SubWindow()->show();
    frame.MdiArea()->setActiveSubWindow(child->SubWindow());
    QApplication::processEvents();
    // The key goes where the focus is: the edit, or the child's sub-window when its form has no
    // control that takes the focus.
    if (edit != nullptr) edit->setFocus();
    else child->SubWindow()->setFocus();
    QTest::keyClick(edit != nullptr ? static_cast<QWidget*>(edit) : child->SubWindow(), c.key);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(log, c.log);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(child.isNull(), c.childCloses);
  }
}

TEST(FormLifecycle, ModalListCloseActionAndForwardedMessages) {
  auto gui = NewSystemGUIRec();
  Probe p;
  p.sys_rec.p_system_GUI_rec = gui.get();
  p.form->SetSystemRec(&p.sys_rec);
  std::vector<int32_t> actions;
  p.sys_rec.DoAction = [&](const DoActionArgs_t& a) -> int {
    actions.push_back(a.Action);
    throw std::runtime_error("host failed");  // closing completes all the same
  };
  p.form->setWindowModality(Qt::ApplicationModal);
  p.form->show();
  QApplication::processEvents();
  auto& open = gui->P_steuer_GUI_rec->OpenModalDialogList;
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0], p.form.get());
  EXPECT_TRUE(p.form->close());
  EXPECT_EQ(actions, std::vector<int32_t>{5});
  p.form.reset();
  EXPECT_TRUE(open.empty());  // off the list when destroyed
}

TEST(FormLevel1, CodePagesFromTheTextModule) {
  FormTestEnv env({});
  Tf_form_level1 form(nullptr, &env.rec, false, nullptr, nullptr, nullptr);
  const int tm = env.text.pDBTextModule->TM_Codepage_from_key(49, false);
  ASSERT_NE(tm, 0);
  EXPECT_EQ(form.GetCodePageFromLangKey(49), tm);
  EXPECT_EQ(form.GetCodePageFromLangKey(99999), LangKeyToCodePage(99999));  // unknown to the module
  Tf_form_level1 bare(nullptr);
  EXPECT_EQ(bare.GetCodePageFromLangKey(49), 0);  // no text access record
  EXPECT_EQ(bare.GetCharSetFromLangKey(49), 0);
}

TEST(FormTextKeys, CollectedOnceInTheirFormat) {
  FormTestEnv env({});
  TF_form_level0 form(nullptr, &env.rec, false, nullptr, nullptr, nullptr);
  form.CollectTextKeys(2, 23581, 1, 0);
  form.CollectTextKeys(5, 13001, 1, 1);
  form.CollectTextKeys(5, 13001, 1, 1);
  ASSERT_NE(form.TextKeyList(), nullptr);
  EXPECT_EQ(std::vector<std::string>(form.TextKeyList()->begin(), form.TextKeyList()->end()),
            (std::vector<std::string>{"002;023581;000001;0", "005;013001;000001;1"}));
  ASSERT_EQ(env.text.TextListForms.size(), 1u);
  EXPECT_EQ(env.text.TextListForms[0], static_cast<void*>(&form));
}

// The keys come from the form's own text lookups: the ladder installs the collector of the text
// access record while text-list forms are registered, and takes it away with the last of them.
TEST(FormTextKeys, TheFormsLookupsFillItsKeyList) {
  FormTestEnv env({});
  {
    TF_form_level0 form(nullptr, &env.rec, false, nullptr, nullptr, nullptr);
    ASSERT_NE(env.text.CollectTextKeysProc, nullptr);
    form.SetCaptionFromText(2, 23581, 1);
    (void)GetDBText(&env.text, 5, 13001, 1, 1);
    ASSERT_NE(form.TextKeyList(), nullptr);
    EXPECT_EQ(std::vector<std::string>(form.TextKeyList()->begin(), form.TextKeyList()->end()),
              (std::vector<std::string>{"002;023581;000001;0", "005;013001;000001;1"}));
  }
  EXPECT_TRUE(env.text.TextListForms.empty());
  EXPECT_EQ(env.text.CollectTextKeysProc, nullptr);
  (void)GetDBText(&env.text, 2, 23581, 1);  // no form left to collect into
}

// A level-0 form that counts the configurations it passes.
class ConfigForm : public TF_form_level0 {
 public:
  using TF_form_level0::TF_form_level0;
  using TF_form_level0::SetConfigTarget;
  using TF_form_level0::SetIndivCaption;
  using TF_form_level0::SetSaveConfigOnClose;
  using TF_form_level0::SavesConfigOnClose;
  void PassConfig() override { ++passed; }
  int passed = 0;
};

// Closing passes the configuration when a procedure and its object are both set, and once when a
// save on close was asked for.
TEST(FormClose, PassesTheConfigurationToASetTarget) {
  QtTestApp();
  system_rec_t sys_rec;
  sys_B_rec_t sys;
  sys_rec.P_sys_rec = &sys;
  int object = 0;
  const auto proc = [](const std::string&) {};
  struct Case {
    const char* name;
    bool proc, object, save;
    int passed_after_two_closes;
  };
  const Case cases[] = {
      {"nothing set", false, false, false, 0},
      {"procedure and object", true, true, false, 2},
      {"procedure alone", true, false, false, 0},
      {"object alone", false, true, false, 0},
      {"save on close", false, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigForm form(nullptr, &sys_rec, false, nullptr, nullptr, nullptr);
    form.SetConfigTarget(c.proc ? std::function<void(const std::string&)>(proc) : nullptr,
                         c.object ? &object : nullptr);
    form.SetSaveConfigOnClose(c.save);
    TCloseAction action = TCloseAction::caHide;
    form.FormClose(&form, action);
    EXPECT_FALSE(form.SavesConfigOnClose());
    form.FormClose(&form, action);
    EXPECT_EQ(form.passed, c.passed_after_two_closes);
  }
}

// An individual caption replaces the graphic record's on a language change while its group and
// key are set; the move handler hears of moves once the form is built.
TEST(FormCaption, AnIndividualCaptionTakesOverOnALanguageChange) {
  FormTestEnv env({"INSERT INTO GER (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR) VALUES (2, 4100, 0, 'Regelkarte')",
                   "INSERT INTO GER (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR) VALUES (5, 300, 1, 'Eigene')"});
  graf_rec_t graf;
  graf.KeyInfo.text_group = 2;
  graf.KeyInfo.text_key = 4100;
  ConfigForm form(nullptr, &env.rec, true, nullptr, nullptr, &graf);
  form.sprach_wechsel(&form, 49);
  EXPECT_EQ(form.GetCxCaption(), "Regelkarte");
  form.SetIndivCaption(5, 300, 1, 0);
  form.sprach_wechsel(&form, 49);
  EXPECT_EQ(form.GetCxCaption(), "Eigene");
  form.SetIndivCaption(0, 300, 1, 0);  // no group: the graphic record's caption again
  form.sprach_wechsel(&form, 49);
  EXPECT_EQ(form.GetCxCaption(), "Regelkarte");

  int moves = 0;
  form.SetOnFormMove([&](TF_form_level0* f) { moves += f == &form ? 1 : 100; });
  QMoveEvent move(QPoint(10, 20), QPoint(0, 0));
  QCoreApplication::sendEvent(&form, &move);
  EXPECT_EQ(moves, 1);
}

struct TreeProbe : Probe {
  MainTree tree;
  TreeProbe() {
    form->list = &tree.list;
    form->GrHandle()->TMGNode_x = tree.C5;
  }
};

TEST(FormMoves, AcrossPartsGroupsAndRefusals) {
  {
    TreeProbe p;  // the last characteristic of part 1 moves on to the first of part 2
    p.form->merkmal_wechsel_v(p.form.get(), 1, false, nullptr);
    EXPECT_EQ(p.form->changes, std::vector<std::string>{"D1"});
    EXPECT_EQ(p.form->Richtung(), 1);
    p.form->merkmal_wechsel_r(p.form.get(), 1, false, nullptr);
    EXPECT_EQ(p.form->changes.back(), "C5");
  }
  {
    TreeProbe p;  // unless the settings keep moves inside the part
    p.sys.teil_mm_wechsel = true;
    p.form->merkmal_wechsel_v(p.form.get(), 1, false, nullptr);
    EXPECT_TRUE(p.form->changes.empty());
  }
  {
    TreeProbe p;  // "to the last" goes to the last part, which has no characteristic here
    p.form->GrHandle()->TMGNode_x = p.tree.C1;
    p.form->merkmal_wechsel_v(p.form.get(), kStepToEnd, false, nullptr);
    EXPECT_TRUE(p.form->changes.empty());
    p.sys.teil_mm_wechsel = true;  // inside the part: its last characteristic
    p.form->merkmal_wechsel_v(p.form.get(), kStepToEnd, false, nullptr);
    EXPECT_EQ(p.form->changes, std::vector<std::string>{"C5"});
    p.sys.teil_mm_wechsel = false;
    p.form->GrHandle()->TMGNode_x = p.tree.D2;
    p.form->merkmal_wechsel_r(p.form.get(), kStepToStart, false, nullptr);
    EXPECT_EQ(p.form->changes.back(), "C1");
  }
  {
    TreeProbe p;  // a group move lands on the group's first child
    p.form->GrHandle()->TMGNode_x = p.tree.D1;
    p.form->gruppe_wechsel_v(p.form.get(), 1);
    EXPECT_EQ(p.form->changes, std::vector<std::string>{"D2"});
    EXPECT_EQ(TF_form_level0::FirstChildOfGroup(p.tree.G1), p.tree.D2);
    EXPECT_EQ(TF_form_level0::FirstChildOfGroup(p.tree.D1), p.tree.D1);
  }
  {
    TreeProbe p;
    p.form->teil_wechsel_v(p.form.get(), 1);
    EXPECT_EQ(p.form->changes, std::vector<std::string>{"D1"});
    p.form->teil_wechsel_v(p.form.get(), 1);
    EXPECT_EQ(p.form->changes.back(), "P3");  // a part without characteristics is itself the target
    p.form->teil_wechsel_r(p.form.get(), kStepToStart);
    EXPECT_EQ(p.form->changes.back(), "C1");
  }
  {
    TreeProbe p;  // a refused list change neither reaches the form nor moves its node
    p.form->refuse = true;
    p.form->Teil_merkm_wechsel_liste(p.form.get(), p.tree.D1, false);
    EXPECT_TRUE(p.form->changes.empty());
    EXPECT_EQ(p.form->GrHandle()->TMGNode_x, p.tree.C5);
    p.form->refuse = false;
    p.form->Teil_merkm_wechsel_liste(p.form.get(), p.tree.C1, true);  // direction only
    EXPECT_EQ(p.form->Richtung(), -1);
    EXPECT_EQ(p.form->GrHandle()->TMGNode_x, p.tree.C5);
    p.form->Teil_merkm_wechsel_liste(p.form.get(), p.tree.D1, false);
    EXPECT_EQ(p.form->Richtung(), -1);  // the characteristic numbers decide over the parts (1 < 5)
    EXPECT_EQ(p.form->changes, std::vector<std::string>{"D1"});
    EXPECT_EQ(p.form->GrHandle()->TMGNode_x, p.tree.D1);
  }
  {
    TreeProbe p;  // without an x node a pick is not handed over; it only becomes the x node
    p.form->GrHandle()->TMGNode_x = nullptr;
    p.form->Teil_merkm_wechsel_liste(p.form.get(), p.tree.D1, true);
    EXPECT_EQ(p.form->GrHandle()->TMGNode_x, nullptr);
    p.form->Teil_merkm_wechsel_liste(p.form.get(), p.tree.D1, false);
    EXPECT_TRUE(p.form->changes.empty());
    EXPECT_EQ(p.form->GrHandle()->TMGNode_x, p.tree.D1);
  }
  {
    TreeProbe p;  // the deleted characteristic gives way to the one before it, also as the system's node
    tm_num_rec_t nodes;
    p.sys_rec.p_tm_num_rec = &nodes;
    p.form->NotifyNodeDelete(p.form.get(), 1, 5, 0);
    EXPECT_EQ(p.form->changes, std::vector<std::string>{"C4"});
    EXPECT_EQ(nodes.FTMGNode_x, p.tree.C4);
  }
}

TEST(FormDestruction, ReleasingADataRootFreesTheFormsOfItsPart) {
  QtTestApp();
  MainTree tree;
  tree.P2->EditTMGData()->SourceID = 7;
  kernel_data_rec_t kernel;
  kernel.P_TMGList = &tree.list;
  auto info = std::make_unique<THierarchieInfo>();
  info->SourceID = 7;
  tree.list.HierarchyList.push_back(std::move(info));
  system_rec_t sys_rec;
  sys_rec.p_kernel_data_rec = &kernel;
  std::vector<int32_t> key;
  int answer = 1;
  sys_rec.DoAction = [&](const DoActionArgs_t& a) {
    EXPECT_EQ(a.Action, 4);
    EXPECT_EQ(a.Param1, 12104);
    EXPECT_EQ(a.Param3, 7);
    const auto* k = static_cast<const int32_t*>(a.P[1]);
    key.assign(k, k + 3);
    return answer;
  };
  form_rec_t frameRec;
  frameRec.form_style = 3;
  TF_form_level0 frame(nullptr, &sys_rec, frameRec, false, nullptr, nullptr, nullptr);
  form_rec_t childRec;
  childRec.form_style = 2;
  auto* loader = new TF_form_level0(&frame, &sys_rec, childRec, true, nullptr, nullptr, nullptr);
  QPointer<TF_form_level0> samePart = new TF_form_level0(&frame, &sys_rec, childRec, true, nullptr, nullptr, nullptr);
  QPointer<TF_form_level0> otherPart = new TF_form_level0(&frame, &sys_rec, childRec, true, nullptr, nullptr, nullptr);
  samePart->GrHandle()->TMGNode_x = tree.D1;
  otherPart->GrHandle()->TMGNode_x = tree.C1;
  loader->SetDataRoot(tree.P2);
  loader->ReleaseDataRootNode();  // the host keeps the data: the entry and the root stay
  EXPECT_EQ(key, (std::vector<int32_t>{2, 0, 0}));
  EXPECT_EQ(loader->DataRoot(), tree.P2);
  EXPECT_EQ(tree.list.HierarchyList.size(), 1u);
  EXPECT_TRUE(samePart.isNull());  // the forms showing the part go in any case
  EXPECT_FALSE(otherPart.isNull());
  answer = 0;
  loader->ReleaseDataRootNode();
  EXPECT_EQ(loader->DataRoot(), nullptr);
  EXPECT_TRUE(tree.list.HierarchyList.empty());
}

TEST(FormDestruction, ChildFormsGoBeforeTheirMdiParent) {
  QtTestApp();
  system_rec_t sys_rec;
  form_rec_t frameRec;
  frameRec.form_style = 3;
  auto* frame = new TF_form_level0(nullptr, &sys_rec, frameRec, false, nullptr, nullptr, nullptr);
  form_rec_t childRec;
  childRec.form_style = 2;
  childRec.form_left = childRec.form_top = -99;
  auto* child = new TF_form_level0(frame, &sys_rec, childRec, false, nullptr, nullptr, nullptr);
  ASSERT_EQ(child->SubWindow()->widget(), child);
  std::vector<std::string> order;
  form_rec_t subRec;
  subRec.form_style = 2;
  subRec.calvex_parent = child;
  for (const char* name : {"A", "B"}) {
    auto* f = new TF_form_level0(frame, &sys_rec, subRec, false, nullptr, nullptr, nullptr);
    QObject::connect(f, &QObject::destroyed, [&order, name] { order.push_back(name); });
  }
  QObject::connect(child, &QObject::destroyed, [&order] { order.push_back("child"); });
  EXPECT_EQ(child->ChildList().size(), 2u);
  delete child->SubWindow();
  EXPECT_EQ(order, (std::vector<std::string>{"B", "A", "child"}));
  EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 0);
  delete frame;
}

TEST(FormOutput, BitmapAndJpegFilesScreenAndRestoredState) {
  Probe p;
  p.form->SetImageLabel(new QLabel(p.form.get()));
  p.form->resize(40, 30);
  QImage before(4, 4, QImage::Format_RGB32);
  QtCanvas beforeCanvas(before);
  SetGrHandleGesCanvas(*p.form->GrHandleGes(), &beforeCanvas);
  const std::string dir = LORVIK_BINARY_DIR;
  for (int kind : {23, 24}) {
    const std::string file = dir + (kind == 23 ? "/form_out.bmp" : "/form_out.jpg");
    p.form->bmp_emf_jpg_file_name = file;
    p.form->GrHandleGes()->out_art = kind;
    p.form->Paint_ges(p.form.get());
    EXPECT_EQ(p.form->GrHandleGes()->out_art, 0);
    EXPECT_EQ(p.form->GrHandleGes()->P_canvas, &beforeCanvas);
    const QImage back(QString::fromStdString(file));
    ASSERT_EQ(back.size(), QSize(40, 30)) << kind;
    EXPECT_NEAR(back.pixelColor(20, 15).red(), 255, 8);
    EXPECT_NEAR(back.pixelColor(20, 15).green(), 0, 8);
  }
  p.form->GrHandleGes()->out_art = 0;
  p.form->Paint_ges(p.form.get());
  EXPECT_EQ(p.form->ScreenImage().pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_EQ(p.form->ImageLabel()->pixmap().size(), QSize(40, 30));

  // That one form keeps its picture's own width, whatever the frame or the last bitmap.
  p.form->setObjectName(QStringLiteral("F_cx_mdi"));
  p.form->ImageLabel()->resize(25, 30);
  p.form->resize(60, 30);
  p.form->Paint_ges(p.form.get());
  EXPECT_EQ(p.form->ScreenImage().size(), QSize(25, 30));
  EXPECT_EQ(p.form->ImageLabel()->width(), 25);

  SetGrHandleGesCanvas(*p.form->GrHandleGes(), nullptr);
}

// A form that draws a part of itself into another canvas while its own file output is pending
// still delivers that output whole.
TEST(FormOutput, ForeignCanvasInsideAPendingOutput) {
  Probe p;
  p.form->SetImageLabel(new QLabel(p.form.get()));
  p.form->resize(40, 30);
  p.form->nest_foreign = true;
  const std::string file = std::string(LORVIK_BINARY_DIR) + "/form_nested.bmp";
  p.form->bmp_emf_jpg_file_name = file;
  p.form->GrHandleGes()->out_art = 23;
  p.form->Paint_ges(p.form.get());
  EXPECT_EQ(p.form->seen.size(), 2u);
  const QImage back(QString::fromStdString(file));
  ASSERT_EQ(back.size(), QSize(40, 30));
  EXPECT_EQ(back.pixelColor(20, 15), QColor(255, 0, 0));
  EXPECT_EQ(p.form->GrHandleGes()->out_art, 0);
}

// The recorded kinds: an SVG file holding the drawn line, the enhanced metafile as a file and on
// the clipboard; a failed write or the Windows metafile leave the screen state and no file.
TEST(FormOutput, SvgMetafileAndClipboard) {
  Probe p;
  p.form->SetImageLabel(new QLabel(p.form.get()));
  p.form->resize(40, 30);
  p.form->draw_line = true;
  QImage before(4, 4, QImage::Format_RGB32);
  QtCanvas beforeCanvas(before);
  gr_handle_ges_t& ctx = *p.form->GrHandleGes();
  const std::string dir = LORVIK_BINARY_DIR;
  auto paint = [&](int kind, const std::string& file) {
    SetGrHandleGesCanvas(ctx, &beforeCanvas);
    p.form->bmp_emf_jpg_file_name = file;
    ctx.out_art = kind;
    p.form->Paint_ges(p.form.get());
  };
  auto isEmf = [](const QByteArray& b) {
    return b.size() > 88 && EmfGet<uint32_t>(reinterpret_cast<const uint8_t*>(b.data())) == EMR_HEADER &&
           EmfGet<uint32_t>(reinterpret_cast<const uint8_t*>(b.data()) + 40) == kEmfSignature;
  };

  const std::string svg = dir + "/form_out.svg";
  paint(26, svg);
  EXPECT_EQ(ctx.out_art, 0);
  EXPECT_EQ(ctx.P_canvas, &beforeCanvas);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(svg.c_str())) << svg;
  EXPECT_STREQ(doc.document_element().name(), "svg");
  const pugi::xpath_node line = doc.select_node("//*[local-name()='path'][@d='M2,3 L31,17']");
  EXPECT_TRUE(line) << svg;

  const std::string emf = dir + "/form_out.emf";
  paint(22, emf);
  EXPECT_EQ(ctx.out_art, 0);
  EXPECT_EQ(ctx.P_canvas, &beforeCanvas);
  QFile emfFile(QString::fromStdString(emf));
  ASSERT_TRUE(emfFile.open(QIODevice::ReadOnly));
  const QByteArray emfBytes = emfFile.readAll();
  EXPECT_TRUE(isEmf(emfBytes));
  EXPECT_EQ(EmfGet<uint32_t>(reinterpret_cast<const uint8_t*>(emfBytes.data()) + 48),
            static_cast<uint32_t>(emfBytes.size()));  // the header's byte count

  QGuiApplication::clipboard()->clear();
  paint(12, "");
  EXPECT_EQ(ctx.out_art, 0);
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->data(kEmfMimeType), emfBytes);  // the same drawing as the file
  EXPECT_TRUE(mime->data(kSvgMimeType).contains("<svg"));

  for (int kind : {21, 22, 26}) {
    const std::string bad = dir + "/no_such_folder/out";
    EXPECT_THROW(paint(kind, bad), std::runtime_error) << kind;
    EXPECT_EQ(ctx.out_art, 0);
    EXPECT_EQ(ctx.P_canvas, &beforeCanvas);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(bad)));
  }
  SetGrHandleGesCanvas(ctx, nullptr);
}

// The file kinds replace a link at the name (or at the old side name "<name>.part") and never
// write through it.
TEST(FormOutput, FileKindsNeverWriteThroughALink) {
  const lorvik::testing::TestFolder folder;
  const std::filesystem::path dir = folder.path();
  Probe p;
  p.form->SetImageLabel(new QLabel(p.form.get()));
  p.form->resize(40, 30);
  p.form->draw_line = true;
  gr_handle_ges_t& ctx = *p.form->GrHandleGes();
  const std::filesystem::path victim = dir / "victim";
  for (const auto& [kind, name, link] : {std::tuple{22, "out.emf", "out.emf.part"}, std::tuple{22, "b.emf", "b.emf"},
                                         std::tuple{23, "out.bmp", "out.bmp"}, std::tuple{24, "out.jpg", "out.jpg"}}) {
    std::ofstream(victim) << "keep";
    std::filesystem::remove(dir / link);
    std::filesystem::create_symlink(victim, dir / link);
    p.form->bmp_emf_jpg_file_name = (dir / name).string();
    ctx.out_art = kind;
    p.form->Paint_ges(p.form.get());
    std::ifstream in(victim, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep") << kind << " " << link;
    EXPECT_FALSE(std::filesystem::is_symlink(dir / name)) << name;
    EXPECT_GT(std::filesystem::file_size(dir / name), 50u) << name;
  }
  SetGrHandleGesCanvas(ctx, nullptr);
}

// The print kinds go through the print preparation to the settings printer, here its PDF file.
TEST(FormOutput, PrintKindsReachThePrinter) {
  const lorvik::testing::TestFolder folder;
  const std::filesystem::path dir = folder.path();
  for (int kind : {31, 32, 33}) {
    Probe p;
    p.form->SetImageLabel(new QLabel(p.form.get()));
    p.form->resize(40, 30);
    p.form->draw_line = true;
    p.sys.konf_printer_rec.Out_art = kind;
    struct FreePrinter {
      sys_B_rec_t& s;
      ~FreePrinter() { FreeSettingsPrinter(&s); }
    } freePrinter{p.sys};
    TLORVIKPrinter* printer = GetSettingsPrinter(&p.sys);
    printer->SetLORVIKPrinterIndex(static_cast<int32_t>(printer->LORVIKPrinters().size()) - 1);
    const std::filesystem::path pdf = dir / ("kind" + std::to_string(kind) + ".pdf");
    printer->OutputFile = pdf.string();
    gr_handle_ges_t& ctx = *p.form->GrHandleGes();
    ctx.out_art = 5;
    p.form->Print_Paint_ges(p.form.get(), kind);
    EXPECT_EQ(ctx.out_art, 5);
    EXPECT_EQ(ctx.P_canvas, nullptr);
    EXPECT_FALSE(printer->Printing()) << kind;
    ASSERT_TRUE(std::filesystem::exists(pdf)) << kind;
    EXPECT_GT(std::filesystem::file_size(pdf), 500u) << kind;
    // The red the form drew is on the page.
    const std::filesystem::path page = dir / ("page" + std::to_string(kind));
    CommandOutput("pdftoppm -r 20 -singlefile " + ShellQuoted(pdf.string()) + " " + ShellQuoted(page.string()));
    std::ifstream in(page.string() + ".ppm", std::ios::binary);
    const std::string ppm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    for (int lines = 0; lines < 3 && start != std::string::npos; ++lines) start = ppm.find('\n', start) + 1;
    ASSERT_TRUE(ppm.starts_with("P6") && start > 0 && start < ppm.size()) << kind;
    bool red = false;
    for (size_t i = start; i + 2 < ppm.size(); i += 3)
      red |= static_cast<uint8_t>(ppm[i]) > 200 && static_cast<uint8_t>(ppm[i + 1]) < 60 &&
             static_cast<uint8_t>(ppm[i + 2]) < 60;
    EXPECT_TRUE(red) << kind;

    // A drawing that fails leaves no job running and the settings as they were.
    p.form->throw_in_kern = true;
    EXPECT_THROW(p.form->Print_Paint_ges(p.form.get(), kind), std::runtime_error) << kind;
    EXPECT_FALSE(printer->Printing()) << kind;
    EXPECT_EQ(ctx.out_art, 5);
    EXPECT_EQ(ctx.P_canvas, nullptr);

    // Painted directly, a print kind stays set after printing.
    p.form->throw_in_kern = false;
    ctx.out_art = kind;
    p.form->Paint_ges(p.form.get());
    EXPECT_EQ(ctx.out_art, kind);
    EXPECT_EQ(ctx.P_canvas, nullptr);
    EXPECT_FALSE(printer->Printing()) << kind;
  }
}

TEST(FormOutput, PrintPaintRestoresEverythingWhenDrawingFails) {
  Probe p;
  gr_handle_ges_t& ctx = *p.form->GrHandleGes();
  QImage img(4, 4, QImage::Format_RGB32);
  QtCanvas canvas(img);
  SetGrHandleGesCanvas(ctx, &canvas);
  ctx.out_art = 7;
  ctx.gr_ini.zoom = 3;
  ctx.gr_ini.Color_art = 2;
  ctx.Pic_ge_width = 11;
  p.form->throw_in_kern = true;
  p.form->bmp_emf_jpg_file_name = std::string(LORVIK_BINARY_DIR) + "/never.bmp";
  EXPECT_THROW(p.form->Print_Paint_ges(p.form.get(), 23), std::runtime_error);
  EXPECT_EQ(ctx.out_art, 7);
  EXPECT_EQ(ctx.P_canvas, &canvas);
  EXPECT_EQ(ctx.gr_ini.zoom, 3);
  EXPECT_EQ(ctx.gr_ini.Color_art, 2);
  EXPECT_EQ(ctx.Pic_ge_width, 11);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(p.form->bmp_emf_jpg_file_name)));
  SetGrHandleGesCanvas(ctx, nullptr);
}

// Real forms over a TEXT database: a level-0 MDI child in its frame and an adapted level-1
// dialog whose standard buttons take their captions from the database, saved as screenshots.
TEST(FormScreens, MdiChildAndAdaptedDialog) {
  FormTestEnv env(
                  {"INSERT INTO GER (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR) VALUES (2, 4100, 0, 'Regelkarte')",
                   "INSERT INTO GER (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR) VALUES (3, 280, 1, 'Übernehmen')",
                   "INSERT INTO GER (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR) VALUES (3, 290, 1, 'Abbrechen')",
                   "INSERT INTO GER (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR) VALUES (3, 320, 1, 'Hilfe')",
                   "INSERT INTO GER (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR) VALUES (2, 1200, 1, 'Schließen')"});
  form_rec_t frameRec;
  frameRec.form_style = 3;
  frameRec.form_width = 640;
  frameRec.form_height = 420;
  TF_form_level0 frame(nullptr, &env.rec, frameRec, false, nullptr, nullptr, nullptr);
  frame.SetCxCaption("CREATE/UPDATE DB");
  for (int i = 0; i < 13; ++i) {
    form_rec_t r;
    r.form_style = 2;
    r.form_width = 120;
    r.form_height = 60;
    r.form_left = 330 + i * 8;
    r.form_top = 5 + i * 8;
    r.Border_style = 2;
    new TF_form_level0(&frame, &env.rec, r, false, nullptr, nullptr, nullptr);
  }
  graf_rec_t graf;
  graf.KeyInfo.text_group = 2;
  form_rec_t childRec;
  childRec.form_style = 2;
  childRec.form_left = childRec.form_top = -99;
  childRec.form_width = 300;
  childRec.form_height = 200;
  childRec.form_text_key = 4100;
  childRec.Border_style = 2;
  auto* child = new TF_form_level0(&frame, &env.rec, childRec, true, nullptr, nullptr, &graf);
  EXPECT_EQ(child->GetCxCaption(), "Regelkarte");
  EXPECT_EQ(child->CxTabCaption(), "Regelkarte");
  EXPECT_EQ(child->SubWindow()->pos(), QPoint(60, 60));
  frame.show();
  QApplication::processEvents();
  EXPECT_TRUE(frame.grab().save(QStringLiteral(LORVIK_BINARY_DIR "/form_level0_mdi_child.png")));

  Tf_form_level1 dialog(nullptr, &env.rec, false, nullptr, nullptr, nullptr);
  dialog.resize(360, 160);
  auto* box = new QCheckBox(QStringLiteral("Werte übernehmen"), &dialog);
  box->setGeometry(10, 10, 200, 20);
  auto* edit = new QLineEdit(QStringLiteral("VUF"), &dialog);
  edit->setGeometry(10, 40, 120, 22);
  int x = 10;
  for (const char* name : {"BB_Ok", "bb_cancel", "BB_Help", "BB_Close"}) {
    auto* b = new QPushButton(&dialog);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 120, 80, 30);
    x += 86;
  }
  dialog.AdaptControls();
  EXPECT_EQ(dialog.findChild<QPushButton*>("BB_Ok")->text(), QStringLiteral("Übernehmen"));
  EXPECT_EQ(dialog.findChild<QPushButton*>("bb_cancel")->text(), QStringLiteral("Abbrechen"));
  EXPECT_EQ(dialog.findChild<QPushButton*>("BB_Help")->text(), QStringLiteral("Hilfe"));
  EXPECT_EQ(dialog.findChild<QPushButton*>("BB_Close")->text(), QStringLiteral("Schließen"));
  EXPECT_EQ(dialog.findChild<QPushButton*>("BB_Ok")->height(), 22);
  EXPECT_EQ(edit->property("Tag").toInt(), kTagUnsignedFloat);
  ASSERT_NE(TAdaptClass::GetPaintbox(box), nullptr);
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QStringLiteral(LORVIK_BINARY_DIR "/form_level1_dialog.png")));
  EXPECT_TRUE(box->text().isEmpty());  // the caption moved into its paint box when painted

  dialog.sprach_wechsel(&dialog, 44);  // the captions follow the language (the definition's English)
  EXPECT_EQ(dialog.Sprache_key(), 44);
  EXPECT_EQ(dialog.findChild<QPushButton*>("BB_Ok")->text(), QStringLiteral("OK"));
  EXPECT_EQ(dialog.findChild<QPushButton*>("BB_Close")->text(), QStringLiteral("Close"));
  EXPECT_EQ(env.text.fCurrLang, 44);
}


// The hooks whose default is more than nothing, each asked once on a bare level-1 form.
TEST(FormHooks, StatedDefaults) {
  Probe p;
  ProbeForm& f = *p.form;
  MainTree tree;
  alignas(8) static char slot;  // a non-nil pointer the hooks must clear; never read
  struct Case {
    const char* hook;
    std::function<bool()> holds;
  };
  const Case cases[] = {
      {"GetScreenlist clears", [&] {
         auto* s = reinterpret_cast<TPVScreenListBasis*>(&slot);
         f.GetScreenlist(s);
         return s == nullptr;
       }},
      {"GetProgressBars clears", [&] {
         QProgressBar bar;
         QLabel label;
         QProgressBar *b1 = &bar, *b2 = &bar;
         QLabel *l1 = &label, *l2 = &label;
         f.GetProgressBars(b1, l1, b2, l2);
         return b1 == nullptr && l1 == nullptr && b2 == nullptr && l2 == nullptr;
       }},
      {"GetPositionAndSize of the graphic object", [&] {
         auto* o = reinterpret_cast<ref_gr_obj_t*>(&slot);
         return f.GetPositionAndSize(o) == 0 && o == nullptr;
       }},
      {"CxMDI_ButtonLeiste", [&] { return f.CxMDI_ButtonLeiste() == nullptr; }},
      {"KeyToButtonClick", [&] { return !f.KeyToButtonClick(vk::F1, 0, true); }},
      {"IsSpecifiedButtonInButtonLeiste", [&] {
         const int32_t sub = 1;
         return !f.IsSpecifiedButtonInButtonLeiste(1, 1110, &sub);
       }},
      {"IsPVIn", [&] { return !f.IsPVIn(); }},
      {"Show_Upload, Show_RS, Aktualisiere", [&] {
         return f.Show_Upload("upload") == 0 && f.Show_RS() == 0 && f.Aktualisiere(1, 2) == 0;
       }},
      {"GetKeepOpenOnModuleOrDataChange", [&] { return !f.GetKeepOpenOnModuleOrDataChange(true); }},
      {"Teil_merkmal_wechsel_erlaubt", [&] {
         return f.TF_form_level0::Teil_merkmal_wechsel_erlaubt(&f, tree.C1, nullptr, false);
       }},
      {"RequiresGUIRecord outside a service", [&] {
         const bool normal = f.RequiresGUIRecord();
         p.sys.IsService = true;
         const bool service = f.RequiresGUIRecord();
         p.sys.IsService = false;
         return normal && !service;
       }},
      {"NotifyMDIChildClose", [&] {
         f.SetInAppClosing(false);
         f.NotifyMDIChildClose(&f);
         return f.IsInAppClosing();
       }},
      {"OptionsChanged", [&] {
         f.OptionsChanged();
         return f.bedienleiste == 1;
       }},
      {"GetRemainingClientSize", [&] {
         f.resize(210, 120);
         int32_t w = 0, h = 0;
         f.GetRemainingClientSize(w, h);
         return w == 210 && h == 120;
       }},
      {"Reset_TMGNodes", [&] {
         gr_handle_t& g = *f.GrHandle();
         g.TMGNode_grp = g.TMGNode_x = g.TMGNode_y = g.TMGNode_z = tree.C1;
         f.Reset_TMGNodes();
         return g.TMGNode_grp == nullptr && g.TMGNode_x == nullptr && g.TMGNode_y == nullptr &&
                g.TMGNode_z == nullptr;
       }},
      {"GetCurrentNodeInfo without a node", [&] {
         f.GrHandle()->TMGNode_x = nullptr;
         TTMGNode* n = tree.C1;
         int32_t typ = 9, teil = 9, merkmal = 9, gruppe = 9;
         return f.GetCurrentNodeInfo(n) == 1 && n == nullptr &&
                f.GetCurrentNodeInfo(typ, teil, merkmal, gruppe) == 1 && typ == 0 && teil == 0 && merkmal == 0 &&
                gruppe == 0;
       }},
      {"GetCurrentNodeInfo of the x node", [&] {
         f.GrHandle()->TMGNode_x = tree.D2;
         TTMGNode* n = nullptr;
         int32_t typ = 0, teil = 0, merkmal = 0, gruppe = 0, wert = 9, k = 9, sk = 9;
         const bool ok = f.GetCurrentNodeInfo(n) == 0 && n == tree.D2 &&
                         f.GetCurrentNodeInfo(typ, teil, merkmal, gruppe, wert, k, sk) == 0 && teil == 2 &&
                         merkmal == 2 && gruppe == 0 && typ == tree.D2->GetTyp() && wert == 0 && k == 0 && sk == 0;
         f.GrHandle()->TMGNode_x = nullptr;
         return ok;
       }},
      {"level 1: no xy plot, no output test", [&] { return !f.IsXyPlot() && !f.IsAusgabeTest_FtTest2Mm(); }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.holds()) << c.hook;
}

// The start record: where the window is (or goes back to), the graphic's keys, no sub-forms.
TEST(FormHooks, PositionAndSizeForTheNextStart) {
  Probe p;
  p.graf.KeyInfo.grafik_key = 4100;
  p.graf.KeyInfo.grafik_sub_key = 3;
  auto withSubForm = [] {
    start_form_rec_t r;
    r.SubFormsList = std::make_unique<TSubFormList>();
    r.SubFormsList->push_back(std::make_unique<sub_form_rec_t>());
    return r;
  };
  p.form->move(40, 50);
  p.form->resize(300, 200);
  start_form_rec_t r = withSubForm();
  EXPECT_EQ(p.form->GetPositionAndSize(r, false, false), "");
  EXPECT_EQ((std::vector<int32_t>{r.w_state, r.form_left, r.form_top, r.form_width, r.form_height, r.grafik_key,
                                  r.grafik_sub_key}),
            (std::vector<int32_t>{1, 40, 50, 300, 200, 4100, 3}));
  EXPECT_EQ(r.SubFormsList, nullptr);

  // Without a graphic nothing is recorded.
  Tf_form_level1 plain(nullptr, &p.sys_rec, false, nullptr, nullptr, nullptr);
  start_form_rec_t untouched = withSubForm();
  EXPECT_EQ(plain.GetPositionAndSize(untouched, false, false), "");
  EXPECT_EQ(untouched.w_state, 0);
  EXPECT_NE(untouched.SubFormsList, nullptr);

  // A maximised MDI child records the rectangle it is restored to.
  form_rec_t frameRec;
  frameRec.form_style = 3;
  frameRec.form_width = 640;
  frameRec.form_height = 480;
  TF_form_level0 frame(nullptr, &p.sys_rec, frameRec, false, nullptr, nullptr, nullptr);
  form_rec_t childRec;
  childRec.form_style = 2;
  childRec.form_left = 30;
  childRec.form_top = 20;
  childRec.form_width = 200;
  childRec.form_height = 150;
  auto* child = new TF_form_level0(&frame, &p.sys_rec, childRec, true, nullptr, nullptr, &p.graf);
  frame.show();
  QApplication::processEvents();
  child->SubWindow()->showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(child->SubWindow()->isMaximized());
  start_form_rec_t m;
  child->GetPositionAndSize(m, true, false);
  EXPECT_EQ((std::vector<int32_t>{m.w_state, m.form_left, m.form_top, m.form_width, m.form_height}),
            (std::vector<int32_t>{2, 30, 20, 200, 150}));
}

// The form's tab in a tab bar shows the caption cut to the tab's 250 pixels.
TEST(FormHooks, OfficeTabShowsTheShortCaption) {
  Probe p;
  QTabBar bar;
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  bar.setFont(font);
  bar.addTab(QStringLiteral("other"));
  bar.addTab(QString());
  const std::string caption = "Measured values of the characteristic over the whole production of the year";
  p.form->SetCxCaption(caption);
  p.form->SetOfficeTab({&bar, 1});
  EXPECT_EQ(bar.tabText(1).toStdString(), ShortTabCaption(caption, font));
  EXPECT_EQ(p.form->CxTabCaption(), ShortTabCaption(caption, font));
  EXPECT_TRUE(p.form->CxTabCaption().ends_with("..."));
  EXPECT_EQ(bar.tabText(0), QStringLiteral("other"));
  p.form->SetCxCaption("Chart");
  p.form->ReSetOfficeTab();
  EXPECT_EQ(bar.tabText(1), QStringLiteral("Chart"));
  p.form->SetOfficeTab({&bar, 5});  // no such tab: nothing to show it on
  EXPECT_EQ(bar.tabText(1), QStringLiteral("Chart"));
}

TEST(FormHooks, ExternalGraphicObjectCopiedWhole) {
  ref_gr_obj_t source, dest;
  source.p_graf_rec()->KeyInfo.grafik_key = 3610;
  source.GrafRecAusReport = true;
  source.DefStyleDiffStr = "diff";
  TF_form_level0::ExternalGrec2InternalGrec(&dest, &source);
  EXPECT_EQ(dest.p_graf_rec()->KeyInfo.grafik_key, 3610);
  EXPECT_TRUE(dest.GrafRecAusReport);
  EXPECT_EQ(dest.DefStyleDiffStr, "diff");
  TF_form_level0::ExternalGrec2InternalGrec(nullptr, &source);  // nothing to copy into or from
  TF_form_level0::ExternalGrec2InternalGrec(&dest, nullptr);
  EXPECT_EQ(dest.DefStyleDiffStr, "diff");
}

// The project a form opens in, and the CMM handler around modal forms of module 70.
struct ProjectObject : TKFeldProjectObject {
  os::Guid guid{};
  const TKFeldProjectObject* id = nullptr;
  std::string FirstText() const override { return {}; }
  std::string SecondText() const override { return {}; }
  os::Guid GUID() const override { return guid; }
  const TKFeldProjectObject* Identifier() const override { return id; }
};
struct Project : TKFeldProject {
  ProjectObject session, identifier, source;
  bool with_source = true;
  std::string FirstText() const override { return {}; }
  std::string SecondText() const override { return {}; }
  TKFeldProjectObject* CurrentPhase() const override { return nullptr; }
  TKFeldProjectObject* CurrentWorkSpace() const override { return nullptr; }
  TKFeldProjectObject* CurrentSession() const override { return const_cast<ProjectObject*>(&session); }
  TKFeldProjectObject* CurrentResponse() const override { return nullptr; }
  TKFeldProjectObject* CurrentDataSource() const override {
    return with_source ? const_cast<ProjectObject*>(&source) : nullptr;
  }
};
struct CMMHandler : TCMMHandlerIntf {
  bool uploading = false;
  std::vector<std::string> calls;
  bool UploadRunning() const override { return uploading; }
  void ModalFormShown(int32_t a, bool b) override { calls.push_back("shown " + std::to_string(a) + (b ? " true" : "")); }
  void LastModalFormClosed(int32_t a, bool b) override {
    calls.push_back("closed " + std::to_string(a) + (b ? " true" : ""));
  }
};

TEST(FormHooks, ProjectGuidsAndCmmHandler) {
  QtTestApp();
  Project project;
  project.session.guid = os::NewGuid();
  project.identifier.guid = os::NewGuid();
  project.session.id = &project.identifier;
  project.source.guid = os::NewGuid();
  system_rec_t sys_rec;
  sys_B_rec_t sys;
  sys_rec.P_sys_rec = &sys;
  {
    TF_form_level0 bare(nullptr, &sys_rec, false, nullptr, nullptr, nullptr);
    EXPECT_EQ(bare.GUID_Session(), os::Guid{});
    EXPECT_EQ(bare.GUID_DataSrc(), os::Guid{});
  }
  sys_rec.LORVIK_Project = &project;
  {
    TF_form_level0 f(nullptr, &sys_rec, false, nullptr, nullptr, nullptr);
    EXPECT_EQ(f.GUID_Session(), project.session.guid);
    EXPECT_EQ(f.GUID_LM_Y(), project.identifier.guid);
    EXPECT_EQ(f.GUID_DataSrc(), project.source.guid);
  }
  project.session.id = nullptr;
  project.with_source = false;
  {
    TF_form_level0 f(nullptr, &sys_rec, false, nullptr, nullptr, nullptr);
    EXPECT_EQ(f.GUID_Session(), project.session.guid);
    EXPECT_EQ(f.GUID_LM_Y(), os::Guid{});
    EXPECT_EQ(f.GUID_DataSrc(), os::Guid{});
  }

  CMMHandler cmm;
  sys_rec.CMMHandler = &cmm;
  struct Case {
    int32_t modul;
    bool uploading, can_start;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {70, true, true, {"shown 0 true", "closed 0 true"}},
      {70, false, true, {"shown 0 true"}},  // no upload was interrupted
      {70, true, false, {"shown 0 true"}},  // the form may not resume it
      {10, true, true, {}},
  };
  for (const Case& c : cases) {
    sys_rec.modul_key = c.modul;
    cmm.uploading = c.uploading;
    cmm.calls.clear();
    auto f = std::make_unique<TF_form_level0>(nullptr, &sys_rec, false, nullptr, nullptr, nullptr);
    f->SetCanStartCmm(c.can_start);
    f->setWindowModality(Qt::ApplicationModal);
    f->show();
    QApplication::processEvents();
    f.reset();
    EXPECT_EQ(cmm.calls, c.calls) << c.modul << " " << c.uploading << " " << c.can_start;
  }
  // The message box is a modal form of the ladder too, but never tells the handler.
  sys_rec.modul_key = 70;
  cmm.uploading = true;
  cmm.calls.clear();
  auto box = std::make_unique<TCxDialogBox>(DialogBoxRequest{.message = "x", .systemRec = &sys_rec});
  box->setWindowModality(Qt::ApplicationModal);
  box->show();
  QApplication::processEvents();
  box.reset();
  EXPECT_TRUE(cmm.calls.empty());
}

// Studies: P1 holds S1(A1 B1) S2(A2 B2), P2 holds S3(A3 B3); the A nodes carry K2646 7755, the
// B nodes 7760, in the characteristic records of a kernel's record stores.
struct StudyProbe : Probe {
  tree_fixture::TreeFixture tree;
  kernel_data_rec_t kernel;
  std::vector<int32_t> k2646;  // by record number - 1
  TTMGNode* P1 = tree.Add(tree.root.get(), "P1", kElementTeil, 1);
  TTMGNode* S1 = Study(P1, "S1", 1, 1);
  TTMGNode* A1 = Char(S1, "A1", 1, 2, 7755);
  TTMGNode* B1 = Char(S1, "B1", 1, 3, 7760);
  TTMGNode* S2 = Study(P1, "S2", 1, 4);
  TTMGNode* A2 = Char(S2, "A2", 1, 5, 7755);
  TTMGNode* B2 = Char(S2, "B2", 1, 6, 7760);
  TTMGNode* P2 = tree.Add(tree.root.get(), "P2", kElementTeil, 2);
  TTMGNode* S3 = Study(P2, "S3", 2, 1);
  TTMGNode* A3 = Char(S3, "A3", 2, 2, 7755);
  TTMGNode* B3 = Char(S3, "B3", 2, 3, 7760);

  StudyProbe() {
    for (TTMGNode* part : {P1, P2}) part->EditTMGData()->TeilNrDataAbs = part->PTMGData->Teil_Nr;
    kernel.P_TMGList = &tree.list;
    const int count = static_cast<int>(k2646.size());
    Store(kernel.P_teil_rec_file, sizeof(teil_rec_t), 2);
    Store(kernel.P_merkmal_rec_file, sizeof(merkmal_rec_t), count);
    Store(kernel.P_mfa_rec_file, sizeof(mfa_rec_t), count);
    Store(kernel.P_mfa_recnt_file, sizeof(mfa_rec_t), count);
    Store(kernel.P_mfa_fix_rec_file, sizeof(mfa_fix_rec_t), count);
    auto fix = std::make_unique<mfa_fix_rec_t>();
    for (int i = 0; i < count; ++i) {
      InitMfaFixRec(fix.get());
      fix->Komponente_art_2646 = k2646[static_cast<size_t>(i)];
      EXPECT_EQ(::pwrite(kernel.P_mfa_fix_rec_file->TmpFile.Get(), fix.get(), sizeof(mfa_fix_rec_t),
                         static_cast<off_t>(i * sizeof(mfa_fix_rec_t))),
                static_cast<ssize_t>(sizeof(mfa_fix_rec_t)));
    }
    sys_rec.p_kernel_data_rec = &kernel;
    form->list = &tree.list;
  }
  TTMGNode* Char(TTMGNode* parent, const char* name, int32_t teil, int32_t merkmal, int32_t k,
                 uint8_t typ = kElementMerkmal) {
    TTMGNode* n = tree.Add(parent, name, typ, teil, merkmal);
    k2646.push_back(k);
    n->EditTMGData()->TeilNrDataAbs = teil;
    n->EditTMGData()->MerkmalNrDataAbs = static_cast<int32_t>(k2646.size());
    return n;
  }
  TTMGNode* Study(TTMGNode* parent, const char* name, int32_t teil, int32_t merkmal) {
    TTMGNode* n = Char(parent, name, teil, merkmal, 0, kElementMerkmalGruppe);
    n->EditTMGData()->Gruppen_typ = 14;
    return n;
  }
  // An unnamed file of `count` zeroed records.
  template <typename S>
  static void Store(std::unique_ptr<S>& store, size_t size, int count) {
    store = std::make_unique<S>();
    store->memoryMode = kStoreTypedFile;
    store->TmpFile.Reset(::open(std::filesystem::temp_directory_path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    ASSERT_GE(store->TmpFile.Get(), 0);
    ASSERT_EQ(::ftruncate(store->TmpFile.Get(), static_cast<off_t>(size * static_cast<size_t>(count))), 0);
  }
  std::string Moved(void (TF_form_level0::*move)(QObject*, int32_t), TTMGNode* from, int32_t step) {
    form->changes.clear();
    form->GrHandle()->TMGNode_x = from;
    (form.get()->*move)(form.get(), step);
    return form->changes.empty() ? "-" : form->changes.back();
  }
};

TEST(FormMoves, StudiesKeepTheKindOfTheStartNode) {
  StudyProbe p;
  std::string text;
  GetKFeldTextOfNode(&p.kernel, nullptr, nullptr, nullptr, p.sys_rec.modul_key, p.B2, 2646, 0, text);
  ASSERT_EQ(text, "7760");
  const auto v = &TF_form_level0::vd5study_wechsel_v;
  const auto r = &TF_form_level0::vd5study_wechsel_r;
  struct Case {
    void (TF_form_level0::*move)(QObject*, int32_t);
    TTMGNode* from;
    int32_t step;
    TTMGNode* to;  // nullptr: no move
  };
  const Case cases[] = {
      {v, p.B1, 1, p.B2},                 // the next study's node of the same kind
      {v, p.A2, 1, p.A3},                 // across parts
      {v, p.S1, 1, p.S2},                 // a study without a kind: the study itself
      {v, p.A1, kStepToEnd, p.A3},        // the last study of the last part
      {v, p.B3, 1, nullptr},              // nothing after the last
      {r, p.B3, 2, p.B1},                 // two back: the study two before
      {r, p.A2, 1, p.A1},
      {r, p.B3, kStepToStart, p.B1},      // the first study of the first part
      {r, p.A1, 1, nullptr},
  };
  for (const Case& c : cases) {
    const std::string got = p.Moved(c.move, c.from, c.step);
    EXPECT_EQ(got, c.to != nullptr ? Name(c.to) : "-")
        << (c.move == v ? "forward " : "backward ") << Name(c.from) << " step " << c.step;
    if (c.to != nullptr) {
      EXPECT_EQ(p.form->Richtung(), c.step);
    }
  }
  // Forwards asks about the nodes it leaves; a refusal keeps the form where it is.
  p.form->refuse = true;
  EXPECT_EQ(p.Moved(v, p.B1, 1), "-");
  EXPECT_EQ(p.Moved(r, p.B2, 1), "-");
}

// Drawn into a caller's canvas, every output kind only draws: no file, no clipboard, and the
// form's canvas, kind, colours and frame are back afterwards, also when the drawing fails.
TEST(FormOutput, ForeignCanvasDrawsOnlyThereForEveryKind) {
  Probe p;
  p.form->SetImageLabel(new QLabel(p.form.get()));
  p.form->resize(40, 30);
  p.sys.konf_printer_rec.Color_art = 1;
  gr_handle_ges_t& ctx = *p.form->GrHandleGes();
  QImage before(4, 4, QImage::Format_RGB32);
  QtCanvas beforeCanvas(before);
  const std::string file = std::string(LORVIK_BINARY_DIR) + "/foreign_never.out";
  p.form->bmp_emf_jpg_file_name = file;
  for (int kind : {0, 12, 21, 22, 23, 24, 26, 31, 32, 33}) {
    for (bool fails : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "kind " << kind << (fails ? " failing" : ""));
      SetGrHandleGesCanvas(ctx, &beforeCanvas);
      ctx.out_art = 7;
      ctx.gr_ini.Color_art = 2;
      ctx.Pic_ge_left = 1, ctx.Pic_ge_top = 2, ctx.Pic_ge_width = 40, ctx.Pic_ge_height = 30;
      p.form->GrHandle()->data.Pic_in_width = 40;
      QGuiApplication::clipboard()->clear();
      QImage foreign(40, 30, QImage::Format_RGB32);
      foreign.fill(Qt::white);
      {
        QtCanvas canvas(foreign);
        p.form->seen.clear();
        p.form->throw_in_kern = fails;
        if (fails) {
          EXPECT_THROW(p.form->Paint_In_Foreign_Canvas_ges(p.form.get(), kind, &canvas, TRect{5, 6, 25, 21}),
                       std::runtime_error);
        } else {
          p.form->Paint_In_Foreign_Canvas_ges(p.form.get(), kind, &canvas, TRect{5, 6, 25, 21});
        }
      }
      ASSERT_EQ(p.form->seen.size(), 1u);
      EXPECT_EQ(p.form->seen[0], (ProbeForm::Seen{kind, 1, 5, 6, 20, 15}));
      EXPECT_EQ(foreign.pixelColor(10, 10), QColor(255, 0, 0));
      EXPECT_EQ(foreign.pixelColor(30, 25), QColor(255, 255, 255));
      EXPECT_EQ(ctx.P_canvas, &beforeCanvas);
      EXPECT_EQ(ctx.out_art, 7);
      EXPECT_EQ(ctx.gr_ini.Color_art, 2);
      EXPECT_EQ((std::vector<int32_t>{ctx.Pic_ge_left, ctx.Pic_ge_top, ctx.Pic_ge_width, ctx.Pic_ge_height}),
                (std::vector<int32_t>{1, 2, 40, 30}));
      EXPECT_EQ(p.form->GrHandle()->data.Pic_in_width, 40);
      EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
      const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
      EXPECT_TRUE(mime == nullptr || mime->formats().isEmpty());
      EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
  }
  p.form->throw_in_kern = false;

  // Another form's SVG export takes this form's drawing into its own document.
  p.form->draw_line = true;
  TSVGfile doc(&p.sys_rec, p.form.get(), 0);
  doc.Width = 40;
  doc.Height = 30;
  {
    TSVGCanvas svgCanvas(&doc);
    p.form->Paint_In_Foreign_Canvas_ges(p.form.get(), 26, &svgCanvas, TRect{0, 0, 40, 30});
  }
  EXPECT_NE(doc.DocumentText().find("M2,3 L31,17"), std::string::npos);
  EXPECT_EQ(ctx.P_canvas, &beforeCanvas);
  SetGrHandleGesCanvas(ctx, nullptr);
}

}  // namespace
}  // namespace lorvik
