// The control interface of bound objects on Qt widgets: check boxes and radio buttons
// ("Checked"), combo boxes and list widgets ("ItemIndex", items with their data), spin boxes
// ("Value"), line edits ("Text"), and on every widget "Enabled", "Tag" and the frame colour that
// marks a value differing from its default.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "datamodel/bind_control.h"

namespace lorvik {

// Wraps a widget it does not own; once the widget is gone every property access throws
// TBindingError. Item data of an integer type is an item's value; a text is its GUID text.
// Used on the GUI thread only.
class TQtBindControl : public TBindControl {
 public:
  explicit TQtBindControl(QWidget* widget);
  ~TQtBindControl() override;
  TQtBindControl(const TQtBindControl&) = delete;
  TQtBindControl& operator=(const TQtBindControl&) = delete;

  TControlKind Kind() const override;
  bool HasProperty(std::string_view name) const override;
  bool InheritsFrom(std::string_view className) const override;
  TBindValue GetProperty(std::string_view name) const override;
  void SetProperty(std::string_view name, const TBindValue& value) override;
  std::vector<TControlItem> Items() const override;

  QWidget* Widget() const { return widget_; }

 private:
  QWidget* Alive() const;
  QPointer<QWidget> widget_;
  int64_t frameColor_ = 0;
  bool setting_ = false;  // a value written by a binding is no change of the user's
  QMetaObject::Connection connection_;
};

// The "Tag" callback: a Qt control with a frame colour gets the value, taken as Integer, as its
// "FrameColor". Always false, so that the binding goes on and assigns "Tag" itself.
bool TagToFrameColor(TBindControl& control, const TBindValue& value);
// Registers TagToFrameColor for the check-list, radio button, check box, edit, spin edit and
// date picker classes of Qt (once; later calls do nothing). Call at program start-up.
void RegisterQtBindingCallbacks();

}  // namespace lorvik
