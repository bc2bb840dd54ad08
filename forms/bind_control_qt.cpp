// Bound-object controls on Qt widgets.
#include "forms/bind_control_qt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

#include "datamodel/binding_methods.h"
#include "datamodel/binding_registry.h"

namespace lorvik {
namespace {

// Fills either GuidText or Value, and neither when the item carries no data. The type decides, not
// the content: a QString "5" goes to GuidText, while an int 5 goes to Value.
TControlItem ItemOf(const QString& text, const QVariant& data) {
  TControlItem item;
  item.Text = text.toStdString();
  if (!data.isValid()) return item;
  if (data.typeId() == QMetaType::QString)
    item.GuidText = data.toString().toStdString();
  else
    item.Value = data.toLongLong();
  return item;
}

// Turns a failed conversion into an exception, so a non-integer written to an integer property
// never reaches the widget.
int64_t ToInt(const TBindValue& v) {
  int64_t x = 0;
  if (!v.ToInt64(x)) throw TBindingError("Not an integer: " + v.ToText());
  return x;
}

}  // namespace

// Connects the one signal that fits the widget class; any other widget is accepted but reports no
// changes. The widget is also the context object, so its destruction ends the connection.
TQtBindControl::TQtBindControl(QWidget* widget) : widget_(widget) {
  // The flag is read when the signal arrives. Delivery is direct on the GUI thread, so signals
  // raised inside SetProperty still find it set and are dropped.
  auto changed = [this] {
    if (!setting_) NotifyChanged();
  };
  if (auto* b = qobject_cast<QAbstractButton*>(widget))
    connection_ = QObject::connect(b, &QAbstractButton::toggled, b, changed);
  else if (auto* c = qobject_cast<QComboBox*>(widget))
    connection_ = QObject::connect(c, &QComboBox::currentIndexChanged, c, changed);
  else if (auto* l = qobject_cast<QListWidget*>(widget))
    connection_ = QObject::connect(l, &QListWidget::currentRowChanged, l, changed);
  else if (auto* s = qobject_cast<QSpinBox*>(widget))
    connection_ = QObject::connect(s, &QSpinBox::valueChanged, s, changed);
  else if (auto* d = qobject_cast<QDoubleSpinBox*>(widget))
    connection_ = QObject::connect(d, &QDoubleSpinBox::valueChanged, d, changed);
  else if (auto* e = qobject_cast<QLineEdit*>(widget))
    connection_ = QObject::connect(e, &QLineEdit::textEdited, e, changed);
}

// The widget may outlive this object, and the connected lambda holds this, so the connection has
// to go first.
TQtBindControl::~TQtBindControl() { QObject::disconnect(connection_); }

// The QPointer turns null when the widget is destroyed. GetProperty and SetProperty come through
// here and throw, while Kind, HasProperty, InheritsFrom and Items answer for a missing widget with
// Other, false or an empty list.
QWidget* TQtBindControl::Alive() const {
  if (widget_.isNull()) throw TBindingError("The bound control no longer exists");
  return widget_.data();
}

bool TQtBindControl::InheritsFrom(std::string_view className) const {
  QWidget* w = widget_.data();
  return w != nullptr && w->inherits(std::string(className).c_str());
}

TControlKind TQtBindControl::Kind() const {
  QWidget* w = widget_.data();
  if (qobject_cast<QComboBox*>(w) != nullptr) return TControlKind::ComboBox;
  if (qobject_cast<QListWidget*>(w) != nullptr) return TControlKind::CheckListBox;
  if (qobject_cast<QSpinBox*>(w) != nullptr || qobject_cast<QDoubleSpinBox*>(w) != nullptr)
    return TControlKind::SpinEdit;
  return TControlKind::Other;
}

// Gate for GetProperty and SetProperty: their casts rely on a name being accepted only for a
// widget class that supports it.
bool TQtBindControl::HasProperty(std::string_view name) const {
  QWidget* w = widget_.data();
  if (w == nullptr) return false;
  if (name == "FrameColor" || name == "Enabled" || name == "Tag") return true;
  if (name == "Checked") return qobject_cast<QAbstractButton*>(w) != nullptr;
  if (name == "ItemIndex")
    return qobject_cast<QComboBox*>(w) != nullptr || qobject_cast<QListWidget*>(w) != nullptr;
  if (name == "Value") return Kind() == TControlKind::SpinEdit;
  if (name == "Text")
    return qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr;
  return false;
}

TBindValue TQtBindControl::GetProperty(std::string_view name) const {
  QWidget* w = Alive();
  if (!HasProperty(name)) throw TBindingError("Unknown control property " + std::string(name));
  if (name == "FrameColor") return TBindValue::Int(frameColor_);
  if (name == "Enabled") return TBindValue::Bool(w->isEnabled());
  // A tag that was never set reads as 0, because an invalid QVariant converts to 0.
  if (name == "Tag") return TBindValue::Int(w->property("Tag").toLongLong());
  if (name == "Checked") return TBindValue::Bool(qobject_cast<QAbstractButton*>(w)->isChecked());
  if (auto* c = qobject_cast<QComboBox*>(w))
    return name == "ItemIndex" ? TBindValue::Int(c->currentIndex())
                               : TBindValue::Str(c->currentText().toStdString());
  if (auto* l = qobject_cast<QListWidget*>(w)) return TBindValue::Int(l->currentRow());
  if (auto* s = qobject_cast<QSpinBox*>(w)) return TBindValue::Int(s->value());
  if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) return TBindValue::Float(d->value());
  return TBindValue::Str(qobject_cast<QLineEdit*>(w)->text().toStdString());
}

void TQtBindControl::SetProperty(std::string_view name, const TBindValue& value) {
  QWidget* w = Alive();
  if (!HasProperty(name)) throw TBindingError("Unknown control property " + std::string(name));
  setting_ = true;
  // Clears the flag on every exit, including a throw from ToInt. A flag left set would make the
  // constructor's lambda swallow later user edits.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{setting_};
  if (name == "FrameColor") {
    frameColor_ = ToInt(value);
    // A colour value holds red in its low byte; 0 leaves the widget's own frame.
    const int r = static_cast<int>(frameColor_ & 0xFF), g = static_cast<int>((frameColor_ >> 8) & 0xFF),
              b = static_cast<int>((frameColor_ >> 16) & 0xFF);
    // For 0x0000FF this gives rgb(255,0,0), for 0xFF8000 rgb(0,128,255). The widget's whole style
    // sheet is replaced, so one set elsewhere is lost, also when the colour is 0.
    w->setStyleSheet(frameColor_ == 0 ? QString()
                                      : QStringLiteral("border: 2px solid rgb(%1,%2,%3);")
                                            .arg(r)
                                            .arg(g)
                                            .arg(b));
  } else if (name == "Tag") {
    // Keeps the low 32 bits as a signed number: 4294967295 is stored as -1.
    w->setProperty("Tag", static_cast<qlonglong>(static_cast<int32_t>(ToInt(value))));
  } else if (name == "Enabled") {
    bool on = false;
    // A value that does not convert to a boolean leaves the widget as it is, without an exception.
    if (value.ToBool(on)) w->setEnabled(on);
  } else if (name == "Checked") {
    bool on = false;
    if (value.ToBool(on)) qobject_cast<QAbstractButton*>(w)->setChecked(on);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    if (name == "ItemIndex")
      c->setCurrentIndex(static_cast<int>(ToInt(value)));
    else
      c->setCurrentText(QString::fromStdString(value.ToText()));
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    l->setCurrentRow(static_cast<int>(ToInt(value)));
  } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
    // The widget clamps to its range: with 0 to 100, writing 150 reads back as 100.
    s->setValue(static_cast<int>(ToInt(value)));
  } else if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
    double x = 0;
    if (value.ToFloat(x)) d->setValue(x);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(QString::fromStdString(value.ToText()));
  }
}

// Entries keep the widget's row order, so a position in the result equals the "ItemIndex" of that
// item.
std::vector<TControlItem> TQtBindControl::Items() const {
  std::vector<TControlItem> items;
  QWidget* w = widget_.data();
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    for (int i = 0; i < c->count(); ++i) items.push_back(ItemOf(c->itemText(i), c->itemData(i)));
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    // Qt::UserRole is also the default role of the combo box's itemData, so both widgets store
    // item data alike.
    for (int i = 0; i < l->count(); ++i)
      items.push_back(ItemOf(l->item(i)->text(), l->item(i)->data(Qt::UserRole)));
  }
  return items;
}

// Every condition is tested first, so a foreign control, a vanished widget or a non-integer value
// is passed over without an exception. HasProperty accepts "FrameColor" for any living widget; the
// restriction to certain classes comes from the registration below.
bool TagToFrameColor(TBindControl& control, const TBindValue& value) {
  auto* qt = dynamic_cast<TQtBindControl*>(&control);
  int64_t x = 0;
  if (qt != nullptr && qt->Widget() != nullptr && qt->HasProperty("FrameColor") && value.ToInt64(x))
    qt->SetProperty("FrameColor", TBindValue::Int(static_cast<int32_t>(x)));
  return false;
}

void RegisterQtBindingCallbacks() {
  // The initializer of a function-local static runs once, which keeps repeated calls from adding
  // the callback again.
  static const bool registered = [] {
    RegisterCustomCallbackFunctions(BindingRegistry(),
                                    {"QListWidget", "QRadioButton", "QCheckBox", "QLineEdit",
                                     "QDoubleSpinBox", "QSpinBox", "QDateTimeEdit"},
                                    TagToFrameColor);
    return true;
  }();
  (void)registered;
}

}  // namespace lorvik
