// What a bound object needs of a dialog control: its properties by name, its items, and a
// notice when the user changed it. Forms implement it on their widgets; tests on a fake.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datamodel/bind_value.h"

namespace lorvik {

// The kinds that binding treats specially; everything else is Other.
enum class TControlKind { Other, ComboBox, CheckListBox, SpinEdit, Shape };

// One item of a combo box or list box: the integer its object stands for, and the GUID text of
// an item object that holds a GUID (empty when the item has no object).
struct TControlItem {
  std::string Text;
  int64_t Value = 0;
  std::string GuidText;
};

// Not thread-safe: used on the thread that owns the dialog.
class TBindControl {
 public:
  virtual ~TBindControl() = default;
  virtual TControlKind Kind() const = 0;
  // True for a published property of that name (e.g. "FrameColor").
  virtual bool HasProperty(std::string_view name) const = 0;
  // True when the control is of that class or derives from it (the registry's callbacks are
  // registered by class name).
  virtual bool InheritsFrom(std::string_view className) const {
    (void)className;
    return false;
  }
  // Throws TBindingError for an unknown property.
  virtual TBindValue GetProperty(std::string_view name) const = 0;
  virtual void SetProperty(std::string_view name, const TBindValue& value) = 0;
  virtual std::vector<TControlItem> Items() const { return {}; }
  // The brush of a shape (bound in its place), else nullptr.
  virtual TBindControl* Brush() { return nullptr; }

  // Change notification: the control calls NotifyChanged after the user changed its value.
  int AddChangeListener(std::function<void()> listener);
  void RemoveChangeListener(int id);
  void NotifyChanged();

  // Expires when the control is destroyed, so that bindings never reach a freed control.
  std::weak_ptr<void> Lifetime() const { return life_; }

 private:
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  struct Listener {
    int id;
    std::function<void()> fn;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 1;
};

}  // namespace lorvik
