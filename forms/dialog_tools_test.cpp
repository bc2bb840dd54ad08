#include "forms/dialog_tools.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QKeyEvent>

#include "forms/pdf_test_tools.h"
#include "forms/qt_test_app.h"

namespace lorvik {
namespace {

TEST(NumFieldKeyPressEx, FiltersByKindAndTextBeforeTheCaret) {
  using namespace num_field;
  struct Case {
    const char16_t* text;
    int caret;
    char16_t key;
    int flags;
    char16_t expected;  // 0: rejected
  };
  const Case cases[] = {
      {u"12", 0, u'-', UInt, 0},        // no sign in an unsigned field
      {u"12", 0, u'-', Int, u'-'},      // a leading sign in a signed one
      {u"12", 1, u'-', Int, 0},         // not inside the number
      {u"1e", 2, u'-', UFloat, u'-'},   // exponent sign in every float kind
      {u"1e", 2, u'+', Float, u'+'},
      {u"1e", 2, u'E', Float, u'E'},    // the check is case-sensitive
      {u"1e", 2, u'e', Float, 0},
      {u"12", 2, u'e', Int, 0},         // integers take no exponent
      {u"12", 2, u'E', UInt, 0},
      {u"1e5", 3, u',', Float, 0},      // no separator after the exponent
      {u"1,5", 3, u',', Float, 0},      // nor a second one
      {u"1", 1, u',', Float, u','},
      {u"1", 1, u'.', UFloat, u','},    // a full stop becomes the separator
      {u"1", 1, u',', Int, 0},
      {u"12", 1, u'7', UInt, u'7'},
      {u"12", 1, u'a', Float, 0},
      {u"12", 1, 8, UInt, 8},           // backspace, line feed, return
      {u"12", 1, 13, UInt, 13},
      // In an empty field every key passes; a full stop still becomes the separator.
      {u"", 0, u'a', Float, u'a'},
      {u"", 0, u'-', UInt, u'-'},
      {u"", 0, u'e', Int, u'e'},
      {u"", 0, u',', UInt, u','},
      {u"", 0, u'.', Int, u','},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NumFieldKeyPressEx(c.text, c.caret, c.key, c.flags, u','), c.expected)
        << std::string(QString::fromStdU16String(c.text).toStdString()) << " key " << int(c.key) << " flags "
        << c.flags;
}

TEST(NumFieldKeyPressEx, FilterOnALineEdit) {
  QtTestApp();
  QLineEdit edit;
  new NumFieldFilter(&edit, num_field::UFloat, u',');
  for (char c : std::string("-1a.5e.x")) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(c)));
    QCoreApplication::sendEvent(&edit, &press);
  }
  EXPECT_EQ(edit.text(), QStringLiteral("-1,5e"));  // the first key meets an empty field
  edit.setText(QStringLiteral("2"));
  edit.setCursorPosition(0);
  QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
  QCoreApplication::sendEvent(&edit, &minus);
  EXPECT_EQ(edit.text(), QStringLiteral("2"));  // no sign once the field holds a number
}

TEST(PlaceDialog, MonitorFitCentringAndThe95PercentRule) {
  const std::vector<MonitorRect> monitors{{0, 0, 1000, 800}};
  const MonitorRect main{100, 100, 600, 400};
  const int left = 50, top = 60, offLeft = 5000;
  DialogPlacement p = PlaceDialog(&left, &top, 200, 100, monitors, main, 800);
  EXPECT_TRUE(p.designedPosition);
  EXPECT_EQ(p.left, 50);
  EXPECT_EQ(p.top, 60);

  p = PlaceDialog(nullptr, &top, 200, 100, monitors, main, 800);  // either missing: centred
  EXPECT_FALSE(p.designedPosition);
  EXPECT_EQ(p.left, 300);
  EXPECT_EQ(p.top, 250);

  p = PlaceDialog(&offLeft, &top, 200, 100, monitors, main, 800);  // on no monitor
  EXPECT_FALSE(p.designedPosition);

  const int low = 700;
  p = PlaceDialog(&left, &low, 200, 100, {{0, 0, 1000, 2000}}, main, 750);
  EXPECT_EQ(p.top, 612);  // round(712.5) - 100, halves to even
  p = PlaceDialog(&left, &low, 200, 900, {{0, 0, 1000, 2000}}, main, 750);
  EXPECT_EQ(p.top, 0);  // never above the screen
}

TEST(FixedCellColor, ByStyle) {
  EXPECT_EQ(FixedCellColorOfStyle(0, 1), 0xFCE1CBu);
  EXPECT_EQ(FixedCellColorOfStyle(4, 1), 0xFBF9F6u);
  EXPECT_EQ(FixedCellColorOfStyle(6, 0x123456u), 0x123456u);
  EXPECT_EQ(FixedCellColorOfStyle(10, 1), 0xFFFFFFu);
  EXPECT_FALSE(FixedCellColorOfStyle(8, 1).has_value());
  EXPECT_FALSE(FixedCellColorOfStyle(12, 1).has_value());
}

}  // namespace
}  // namespace lorvik

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QImage>
#include <QRegularExpression>
#include <QTableWidget>

namespace lorvik {
namespace {

// A 300 x 100 panel with a label at (40, 30), for the headings.
struct HeadingPanel {
  QWidget form;
  QFrame* panel;
  QLabel* label;
  HeadingPanel() {
    QtTestApp();
    panel = new QFrame(&form);
    panel->setGeometry(0, 0, 300, 100);
    label = new QLabel(panel);
    label->move(40, 30);
  }
};

TEST(DialogControls, LineHeading) {
  HeadingPanel h;
  QFrame* panel = h.panel;
  QLabel* label = h.label;
  AdaptBreakLine(label, QStringLiteral("Limits"), true);
  const auto lines = panel->findChildren<QFrame*>(QRegularExpression("^Be_dyn"));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0]->x(), 5);
  EXPECT_EQ(lines[0]->width(), 10);
  EXPECT_EQ(label->x(), 23);
  EXPECT_EQ(label->y(), 5);
  EXPECT_EQ(lines[1]->x(), 23 + label->width() + 8);
  EXPECT_EQ(lines[1]->x() + lines[1]->width(), 295);
  EXPECT_EQ(lines[0]->y(), 5 + label->height() / 2);

  auto* empty = new QLabel(panel);
  empty->move(40, 60);
  AdaptBreakLine(empty, QString(), false);
  const auto all = panel->findChildren<QFrame*>(QRegularExpression("^Be_dyn"));
  ASSERT_EQ(all.size(), 3);
  EXPECT_EQ(all[2]->geometry().left(), 5);
  EXPECT_EQ(all[2]->width(), 290);  // one line across the parent
}

}  // namespace
}  // namespace lorvik

#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "core/sys_record.h"
#include "forms/gui_records.h"
#include "forms/lorvik_printer.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

TEST(DialogControls, ShadedHeading) {
  HeadingPanel h;
  QFrame* panel = h.panel;
  QLabel* label = h.label;
  TAdvPanelStyler styler;
  styler.Caption.Color = 0x0000FF;
  styler.Caption.ColorTo = 0xFF0000;
  styler.Caption.FontStyle = 2;
  AdaptBreakShaded(label, QStringLiteral("Limits"), false, styler);
  auto* shader = qobject_cast<QFrame*>(label->parentWidget());
  ASSERT_NE(shader, nullptr);
  EXPECT_TRUE(shader->objectName().startsWith("Sh_dyn"));
  EXPECT_EQ(shader->geometry(), QRect(5, 30, 290, label->height() + 2));
  EXPECT_EQ(label->pos(), QPoint(10, 1));
  EXPECT_TRUE(label->font().bold());
  EXPECT_TRUE(label->font().italic());
  // Again, without a text: the same bar, now a thin one.
  AdaptBreakShaded(label, QString(), false, styler);
  EXPECT_EQ(label->parentWidget(), shader);
  EXPECT_EQ(panel->findChildren<QFrame*>(QRegularExpression("^Sh_dyn")).size(), 1);
  EXPECT_EQ(shader->height(), 4);
  h.form.show();
  const QImage shot = h.form.grab().toImage();
  const QColor start = shot.pixelColor(6, 31);  // the gradient starts in the caption colour
  EXPECT_GT(start.red(), 240);
  EXPECT_LT(start.blue(), 20);
}

TEST(DialogControls, FormPrintPutsTheFormOnOnePage) {
  QtTestApp();
  QWidget form;
  form.resize(400, 300);
  auto* label = new QLabel(QStringLiteral("Characteristic limits"), &form);
  label->adjustSize();
  sys_B_rec_t settings;
  system_rec_t sys;
  sys.P_sys_rec = &settings;
  auto gui = NewSystemGUIRec();
  sys.p_system_GUI_rec = gui.get();
  TLORVIKPrinter* printer = GetSettingsPrinter(&settings);
  printer->SetLORVIKPrinterIndex(static_cast<int32_t>(printer->LORVIKPrinters().size()) - 1);
  lorvik::testing::TestFolder pdf_folder("lorvik_formprint");
  const auto pdf = pdf_folder / "lorvik_formprint.pdf";
  printer->OutputFile = pdf.string();
  EXPECT_TRUE(FormPrint(&form, &sys));
  EXPECT_FALSE(gui->P_steuer_GUI_rec->IsFormPrint);
  EXPECT_NE(CommandOutput("pdfinfo " + ShellQuoted(pdf.string())).find("Pages:           1\n"), std::string::npos);
  // The label stands at the top left of the fitted form; the rest of the page stays blank.
  const std::string png = pdf.string() + ".png";
  CommandOutput("pdftoppm -r 30 -png -singlefile " + ShellQuoted(pdf.string()) + " " +
                ShellQuoted(pdf.string()));
  const QImage page(QString::fromStdString(png));
  ASSERT_FALSE(page.isNull());
  int top = 0, bottom = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) ++(y < page.height() / 8 && x < page.width() / 2 ? top : bottom);
  EXPECT_GT(top, 20);
  EXPECT_EQ(bottom, 0);
  std::filesystem::remove(png);
  if (getenv("KEEP_PDF") != nullptr) pdf_folder.Keep();
  FreeSettingsPrinter(&settings);
}

}  // namespace
}  // namespace lorvik
