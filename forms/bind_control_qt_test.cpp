/*
 * Checks bound controls against real Qt widgets and real data objects, in both directions. Values
 * travel from an object to its widget through EvaluateOutputs, and back when a widget's change
 * signal reaches the binding. The last test leaves data objects out and sends "Tag" straight
 * through the shared registry's callbacks. Each test calls App() first, since widgets need a
 * QApplication.
 */
#include "forms/bind_control_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <memory>

#include "datamodel/ablauf_strg.h"
#include "datamodel/binding_methods.h"
#include "datamodel/binding_registry.h"
#include "datamodel/werte_eingabe.h"
#include "forms/qt_start.h"
#include "forms/qt_test_app.h"

namespace lorvik {
namespace {

QApplication& App() { return QtTestApp(); }

TEST(QtBindControl, ComboBoxWithItemDataFollowsAndEditsTheObject) {
  App();
  QComboBox combo;
  combo.addItem("five", 5);
  combo.addItem("seven", 7);
  combo.addItem("nine", 9);
  TQtBindControl control(&combo);
  TAblaufStrg def;
  TAblaufStrg src(&def);
  src.AnzChange = 9;
  src.Bind("AnzChange", &control, "ItemIndex", "", CII_OBJECTASINTEGER, 0, "");
  // The search list comes from the item data in row order, so 9 is found at index 2, the row
  // expected after EvaluateOutputs.
  EXPECT_EQ(src.Bindings()[0]->sourceExpression, "FindPosInList(src.AnzChange,\"5,7,9\")");
  src.EvaluateOutputs();
  EXPECT_EQ(combo.currentIndex(), 2);
  EXPECT_EQ(src.AnzChange, 9);  // a value set by the binding is not taken for a user's edit
  EXPECT_TRUE(combo.styleSheet().contains("rgb(255,0,0)"));

  combo.setCurrentIndex(0);  // the user picks "five"
  EXPECT_EQ(src.AnzChange, 5);
  src.ClearBindings();
  // Row 1 carries 7; the object staying at 5 shows that the cleared binding no longer writes.
  combo.setCurrentIndex(1);
  EXPECT_EQ(src.AnzChange, 5);
}

TEST(QtBindControl, CheckBoxSpinBoxAndAVanishedWidget) {
  App();
  TWerteEingabe w;
  // Created on the heap so that it can be deleted below while checkControl still exists.
  auto* check = new QCheckBox;
  TQtBindControl checkControl(check);
  w.Bind("Betragsbildung", &checkControl, "Checked", "", CII_NONE, 0, "");
  check->setChecked(true);
  EXPECT_TRUE(w.Betragsbildung);

  QSpinBox spin;
  spin.setRange(0, 100);
  TQtBindControl spinControl(&spin);
  EXPECT_EQ(spinControl.Kind(), TControlKind::SpinEdit);
  w.Bind("BreiteK0001", &spinControl, "Value", "", CII_NONE, 0, "");
  spin.setValue(12);
  EXPECT_EQ(w.BreiteK0001, 12);

  delete check;
  EXPECT_THROW(checkControl.GetProperty("Checked"), TBindingError);
  w.EvaluateOutputs();  // the binding to the vanished box fails alone
  EXPECT_EQ(spin.value(), 12);
}

TEST(QtBindControl, TagPaintsTheFrameColourOfTheRegisteredClasses) {
  App();
  // Registered by the program's start; a nested start and its shutdown register nothing twice.
  StartLorvikQtServices();
  ShutdownLorvikQtServices();
  // The registry is shared by the whole process, so a second registration would show up here as a
  // count of 2.
  EXPECT_EQ(BindingRegistry().PropertyCallbackCount(), 1u);
  struct Case {
    const char* what;
    std::unique_ptr<QWidget> widget;
    bool framed;
  };
  Case cases[] = {
      {"check box", std::make_unique<QCheckBox>(), true},
      {"radio button", std::make_unique<QRadioButton>(), true},
      {"line edit", std::make_unique<QLineEdit>(), true},
      {"spin box", std::make_unique<QSpinBox>(), true},
      {"double spin box", std::make_unique<QDoubleSpinBox>(), true},
      {"date edit (a date-time edit)", std::make_unique<QDateEdit>(), true},
      {"list widget", std::make_unique<QListWidget>(), true},
      {"push button", std::make_unique<QPushButton>(), false},
      {"combo box", std::make_unique<QComboBox>(), false},
  };
  for (Case& c : cases) {
    c.widget->show();
    TQtBindControl control(c.widget.get());
    // The low byte is red, so 0x0000FF must appear as rgb(255,0,0). The result is false even for
    // framed classes, because the callback leaves the assignment of "Tag" to the binding.
    EXPECT_FALSE(BindingRegistry().CallPropertyCallbacks(control, "Tag", TBindValue::Int(0x0000FF)))
        << c.what;
    EXPECT_EQ(c.widget->styleSheet().contains("rgb(255,0,0)"), c.framed) << c.what;
    // The push button and the combo box also have a "FrameColor", but no callback is registered
    // for them, so it stays 0.
    EXPECT_EQ(control.GetProperty("FrameColor").i, c.framed ? 255 : 0) << c.what;
    // Writing the property directly bypasses the callbacks, and it works for unframed classes too.
    control.SetProperty("Tag", TBindValue::Int(255));  // the binding then assigns Tag itself
    EXPECT_EQ(control.GetProperty("Tag").i, 255) << c.what;
  }
}

}  // namespace
}  // namespace lorvik
