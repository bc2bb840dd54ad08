// A level-1 dialog of 300 controls built and shown offscreen through the system-record
// constructor (adapter walk, captions from a real TEXT database), then switched to another
// language; beside plain Qt building the same widgets and setting the same texts and fonts.
// Both sides: build 300 widgets, caption them from the TEXT database in German and paint; then,
// in rounds of their own, switch every caption from German to English and paint again. Each step
// ends with a painted window. The two sides alternate over batches; prints the median times of
// each step, the medians of the batches' ratios and the worst batch.
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/alternate.h"
#include "core/owned.h"
#include "core/sys_record.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "forms/adapt_class.h"
#include "forms/form_level1.h"
#include "forms/gui_records.h"
#include "platform/dac/connection.h"
#include "text/db_text.h"
#include "text/text_module.h"
#include "system/system_start.h"
#include "forms/qt_start.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kControls = 300;  // 100 labels, 100 check boxes, 50 edits, 50 buttons
constexpr int kBatches = 8;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

const char* const kButtonNames[] = {"BB_Ok", "BB_Cancel", "BB_Help", "BB_Print", "BB_Close"};

// The captions every control takes: (group, key, subkey) of the text database.
struct Caption {
  int32_t g, k, s;
};
Caption CaptionOf(int i) {
  if (i >= 250) {
    static const Caption b[] = {{3, 280, 1}, {3, 290, 1}, {3, 320, 1}, {2, 20001, 1}, {2, 1200, 1}};
    return b[i % 5];
  }
  return {2, 5000 + i, 0};
}

// Builds the 300 widgets on a parent: labels and check boxes with captions, edits, buttons.
void BuildWidgets(QWidget* parent) {
  for (int i = 0; i < kControls; ++i) {
    const int x = 10 + (i % 10) * 90, y = 10 + (i / 10) * 24;
    QWidget* w = nullptr;
    if (i < 100) w = new QLabel(parent);
    else if (i < 200) w = new QCheckBox(parent);
    else if (i < 250) w = new QLineEdit(parent);
    else {
      w = new QPushButton(parent);
      w->setObjectName(QString::fromLatin1(kButtonNames[i % 5]));
    }
    w->setGeometry(x, y, 86, 20);
  }
}

// What the plain Qt reference does per language: every caption read and set, every font set.
void PlainTexts(QWidget* parent, lorvik::DB_text_t* text) {
  const auto children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  QFont f = parent->font();
  f.setPointSize(8);
  int i = 0;
  for (QWidget* w : children) {
    const Caption c = CaptionOf(i++);
    std::string s;
    if (!qobject_cast<QLineEdit*>(w)) lorvik::GetDBText(text, c.g, c.k, c.s, 0, false, s);
    const QString q = QString::fromStdString(s);
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(q);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(q);
    w->setFont(f);
  }
}

// The ladder's form: its labels and check boxes take their captions in its language switch.
class BenchDialog : public lorvik::Tf_form_level1 {
 public:
  using Tf_form_level1::Tf_form_level1;
  void form_sprach_wechsel(QObject* Sender) override {
    int i = 0;
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const Caption c = CaptionOf(i++);
      if (i > 200) break;
      std::string s;
      lorvik::GetDBText(DBText(), c.g, c.k, c.s, 0, false, s);
      if (auto* l = qobject_cast<QLabel*>(w)) l->setText(QString::fromStdString(s));
      else if (auto* b = qobject_cast<QCheckBox*>(w)) lorvik::TAdaptClass::SetButtonCaption(b, s);
    }
    Tf_form_level1::form_sprach_wechsel(Sender);
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const lorvik::TLorvikSystemScope system;
  const lorvik::TLorvikQtScope qt;
  namespace fs = std::filesystem;
  const fs::path file = fs::temp_directory_path() / ("lorvik_form_bench_" + std::to_string(::getpid()) + ".mdb");
  fs::remove(file);
  {
    lorvik::TDB_Create create(nullptr, "", 0, lorvik::TOperationType::otCopy, nullptr, nullptr, false, "", false,
                              "TEXT", nullptr);
    lorvik::TTableName tables;
    if (create.CreateAccessDatabase(file.string()) != 0) return 1;
    create.Definition()->TableNames(&tables);
    if (create.CreateTables(&tables) != 0 || create.FinishAccessDatabase(true) != 0) return 1;
  }
  {
    lorvik::dac::Connection c("DriverID=MSAcc;Database=" + file.string());
    c.Open();
    for (const char* lang : {"GER", "ENG"}) {
      for (int i = 0; i < 250; ++i) {
        const Caption k = CaptionOf(i);
        c.ExecSQL(std::string("INSERT INTO ") + lang + " (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR) VALUES (" +
                  std::to_string(k.g) + ", " + std::to_string(k.k) + ", " + std::to_string(k.s) + ", '" + lang +
                  " text " + std::to_string(i) + "')");
      }
    }
    c.ExecSQL("UPDATE TXTAVAIL SET FREE = 0 WHERE CODEPAGE NOT IN (1250, 1252)");
  }
  lorvik::DB_text_t text;
  text.pDBTextModule = lorvik::MakeOwned<lorvik::TDBTextModule>();
  std::string err;
  if (text.pDBTextModule->OpenDB(49, file.string(), "", "", &err, true, 0) != 0) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  text.fCurrLang = text.fSysLang = 49;
  lorvik::sys_B_rec_t sys;
  lorvik::global_rec_t global;
  auto gui = lorvik::NewSystemGUIRec();
  lorvik::system_rec_t rec;
  rec.p_DB_text = &text;
  rec.P_sys_rec = &sys;
  rec.p_global_rec = &global;
  rec.p_system_GUI_rec = gui.get();

  // Ladder and plain Qt in alternating batches: each side builds its dialog in German and shows
  // it. The language switch has rounds of its own: each side builds and shows its dialog untimed,
  // then is timed switching it to English, so every switch changes every caption.
  constexpr int kShown = 49, kSwitchedTo = 44;
  const auto ladder = [&](bool timeSwitch) {
    auto t = Clock::now();
    BenchDialog dlg(nullptr, &rec, false, nullptr, nullptr, nullptr);
    BuildWidgets(&dlg);
    dlg.AdaptControls();
    dlg.show();
    QApplication::processEvents();
    dlg.repaint();
    double seconds = Seconds(t);
    if (timeSwitch) {
      t = Clock::now();
      dlg.sprach_wechsel(&dlg, kSwitchedTo);
      QApplication::processEvents();
      dlg.repaint();  // painted now, not when the platform's next frame comes
      seconds = Seconds(t);
    }
    lorvik::SetDBTextLanguage(&text, kShown);
    return seconds;
  };
  const auto plainQt = [&](bool timeSwitch) {
    auto t = Clock::now();
    QWidget plain;
    BuildWidgets(&plain);
    PlainTexts(&plain, &text);
    plain.show();
    QApplication::processEvents();
    plain.repaint();
    double seconds = Seconds(t);
    if (timeSwitch) {
      t = Clock::now();
      lorvik::SetDBTextLanguage(&text, kSwitchedTo);
      PlainTexts(&plain, &text);
      QApplication::processEvents();
      plain.repaint();
      seconds = Seconds(t);
    }
    lorvik::SetDBTextLanguage(&text, kShown);
    return seconds;
  };
  const lorvik::bench::Alternated build =
      lorvik::bench::AlternateRounds(kBatches, [&] { return ladder(false); }, [&] { return plainQt(false); });
  const lorvik::bench::Alternated change =
      lorvik::bench::AlternateRounds(kBatches, [&] { return ladder(true); }, [&] { return plainQt(true); });
  std::printf("build and show %d controls (ladder: dialog, adapt and show; plain Qt: the same widgets, captions and "
              "fonts set, shown): ladder %.2f ms, plain Qt %.2f ms (medians); ",
              kControls, build.ours * 1e3, build.reference * 1e3);
  lorvik::bench::PrintRatio("ratio ", build);
  std::printf("language switch German to English (ladder: its language switch; plain Qt: every caption read and "
              "set, every font set, repainted): ladder %.2f ms, plain Qt %.2f ms (medians); ",
              change.ours * 1e3, change.reference * 1e3);
  lorvik::bench::PrintRatio("ratio ", change);
  text.pDBTextModule->CloseDB();
  fs::remove(file);
  return 0;
}
