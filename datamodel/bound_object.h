// The base of the configuration objects that dialogs edit: a property table per class (name,
// kind, getter, setter, published) in place of run-time type information, two-way bindings of
// properties to dialog controls, frame marking against a default object, and the deep
// comparison BoundObjectsEqual.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "datamodel/bind_control.h"
#include "datamodel/bind_value.h"
#include "datamodel/bool_byte.h"

namespace lorvik {

// The mode of every section's Assign: cmYes marks the target modified when the values differ.
enum TConfigurationMode : uint8_t { cmYes, cmNo };

enum TCombo_Items_Interpretation : uint8_t {
  CII_NONE,
  CII_INDEX,
  CII_OBJECTASINTEGER,
  CII_PINTEGER,
  CII_OBJECTASORDINAL,
  CII_OBJECTASSTRING
};

// Options handed on to the bindings; the binding layer keeps them without reading them.
using TBindCreateOptions = uint32_t;

// The kind of a property as the comparison and the binding see it. DateTime, Color, Set,
// Array, Record and Pointer stand for the type names and kinds that the comparison treats apart.
enum class TPropKind : uint8_t {
  Integer, Int64, Enumeration, Boolean, Float, DateTime, String, Object,
  Color, Set, Array, Record, Pointer
};

// One row of a property table. `get` and `set` may be empty for kinds that are not bound
// (arrays, records, pointers); `set` of an object property is empty.
struct TPropInfo {
  const char* name;
  TPropKind kind;
  bool published;
  std::function<TBindValue(TBoundObject&)> get;
  std::function<void(TBoundObject&, const TBindValue&)> set;
  // The stored value the comparison reads in place of `get`, when the two differ (a switch
  // kept as a byte: 5 and 1 both read true, yet are different settings).
  std::function<int64_t(TBoundObject&)> stored = nullptr;
};
using TPropTable = std::vector<TPropInfo>;

// One binding: an expression over named inputs, written into a property of its output.
struct TBindingExpression {
  struct Input {
    std::string name;
    TBoundObject* object = nullptr;
    TBindControl* control = nullptr;
    std::weak_ptr<void> controlLife;
  };
  std::vector<Input> inputs;
  std::string sourceExpression;
  TBoundObject* outObject = nullptr;
  TBindControl* outControl = nullptr;
  std::weak_ptr<void> outControlLife;
  std::string outputExpression;  // "dst." + property
  TBindCreateOptions options = 0;
  enum class Role { Forward, Backward, Frame } role = Role::Forward;
  int listenerId = 0;  // change listener on the input control (backward bindings)
};

// Not thread-safe; objects live on the dialog's thread.
class TBoundObject {
 public:
  TBoundObject() : TBoundObject(nullptr) {}
  explicit TBoundObject(TBoundObject* DefaultBoundObject_in);
  virtual ~TBoundObject();
  TBoundObject(const TBoundObject&) = delete;
  TBoundObject& operator=(const TBoundObject&) = delete;

  // Copies nothing: each class copies its own properties.
  void Assign(const TBoundObject* Source) { (void)Source; }

  // Stores the default object (not owned); classes with sub-objects pass the matching
  // sub-objects of `Source` on.
  virtual void SetDefaultBoundObject(TBoundObject* Source);
  TBoundObject* DefaultBoundObject() const { return FDefaultBoundObject; }
  // Removes every binding (and its change listener).
  virtual void ClearBindings();
  // Evaluates every binding in list order; a binding whose evaluation fails leaves its output
  // as it was.
  void EvaluateOutputs();

  // Binds property AProperty two ways to ABindToProperty of the control, and marks the
  // control's frame against the default object. A failure leaves out the rest silently.
  void Bind(const std::string& AProperty, TBindControl* ABindToObject,
            const std::string& ABindToProperty, const std::string& RefValue,
            TCombo_Items_Interpretation Combo_Items_Interpretation,
            TBindCreateOptions ACreateOptions, const std::string& ACompareProperty);
  void Bind(const std::string& AProperty, TBindControl* ABindToObject,
            const std::string& ABindToProperty, int32_t RefValue,
            TCombo_Items_Interpretation Combo_Items_Interpretation,
            TBindCreateOptions ACreateOptions, const std::string& ACompareProperty);

  std::string Get_To_COB_CompareString(const std::string& SourceString, TBindControl* ABindToObject,
                                       TCombo_Items_Interpretation cii) const;
  std::string Get_From_COB_CompareString(const std::string& SourceString,
                                         TBindControl* ABindToObject,
                                         TCombo_Items_Interpretation cii) const;
  std::string Get_To_CLB_CompareString(const std::string& SourceString, TBindControl* ABindToObject,
                                       TCombo_Items_Interpretation cii) const;
  std::string Get_From_CLB_CompareString(const std::string& SourceString,
                                         TBindControl* ABindToObject,
                                         TCombo_Items_Interpretation cii) const;

  const std::vector<std::unique_ptr<TBindingExpression>>& Bindings() const { return FBindings; }

  // The property table of the object's class, inherited rows included.
  virtual const TPropTable& Properties() const;
  // The row of that name (case-insensitive), or nullptr.
  const TPropInfo* FindProperty(std::string_view name) const;
  // Throws TBindingError for an unknown or unreadable property.
  TBindValue GetPropertyValue(std::string_view name);
  void SetPropertyValue(std::string_view name, const TBindValue& value);

  std::string Herkunft_BoundObject;

 protected:
  TBoundObject* FDefaultBoundObject = nullptr;
  // cmYes: Modified := Modified or not BoundObjectsEqual(this, Source).
  void ApplyModifiedRule(TBoundObject* Source, TConfigurationMode Mode, bool& Modified);

 private:
  void Evaluate(TBindingExpression& b);
  void ControlChanged(TBindControl* control);
  std::vector<std::unique_ptr<TBindingExpression>> FBindings;
};

// Deep comparison over the property tables: True for the same object or two nils; False for
// one nil or different classes; nil sub-objects count as equal; Modified, colours, sets,
// arrays, records and pointers are passed over, and so is Width of TZusatzdatenEinstellung. A
// property with a stored value compares that value (a switch stored as 5 differs from one of 1).
bool BoundObjectsEqual(TBoundObject* lhs, TBoundObject* rhs);

// ---- helpers to write property tables ----

template <class T>
constexpr TPropKind PropKindOf() {
  if constexpr (std::is_same_v<T, bool>) return TPropKind::Boolean;
  else if constexpr (std::is_enum_v<T>) return TPropKind::Enumeration;
  else if constexpr (std::is_same_v<T, int64_t>) return TPropKind::Int64;
  else if constexpr (std::is_integral_v<T>) return TPropKind::Integer;
  else if constexpr (std::is_floating_point_v<T>) return TPropKind::Float;
  else return TPropKind::String;
}

template <class T>
TBindValue ToBindValue(const T& v) {
  if constexpr (std::is_same_v<T, bool>) return TBindValue::Bool(v);
  else if constexpr (std::is_enum_v<T>) return TBindValue::Enum(static_cast<int64_t>(v));
  else if constexpr (std::is_same_v<T, int64_t>) return TBindValue::Int64(v);
  else if constexpr (std::is_integral_v<T>) return TBindValue::Int(static_cast<int64_t>(v));
  else if constexpr (std::is_floating_point_v<T>) return TBindValue::Float(v);
  else return TBindValue::Str(v);
}

// Converts for a setter; false when the value does not convert (the property stays).
template <class T>
bool FromBindValue(const TBindValue& v, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    return v.ToBool(out);
  } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
    int64_t x = 0;
    if (!v.ToInt64(x)) return false;
    out = static_cast<T>(x);
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    double d = 0;
    if (!v.ToFloat(d)) return false;
    out = static_cast<T>(d);
    return true;
  } else {
    if (v.IsEmpty()) return false;
    out = v.ToText();
    return true;
  }
}

// A property read and written straight through a member.
template <class C, class T>
TPropInfo FieldProp(const char* name, T C::*member, bool published = true,
                    TPropKind kind = PropKindOf<T>()) {
  return {name, kind, published,
          [member](TBoundObject& o) { return ToBindValue(static_cast<C&>(o).*member); },
          [member](TBoundObject& o, const TBindValue& v) {
            T x{};
            if (FromBindValue(v, x)) static_cast<C&>(o).*member = x;
          }};
}

// A Boolean property over a byte that may hold any value (a stored setting): it reads true for
// a byte other than 0; writing the truth the byte already has keeps the byte, else stores 1 or
// 0, so that a binding does not turn a stored 5 into 1. The comparison reads the byte.
template <class C>
TPropInfo BoolByteProp(const char* name, TBoolByte C::*member, bool published = true) {
  return {name, TPropKind::Boolean, published,
          [member](TBoundObject& o) { return TBindValue::Bool(static_cast<C&>(o).*member != 0); },
          [member](TBoundObject& o, const TBindValue& v) {
            bool x = false;
            if (v.ToBool(x)) SetTruth(static_cast<C&>(o).*member, x);
          },
          [member](TBoundObject& o) { return int64_t{static_cast<C&>(o).*member}; }};
}

// A property with a getter (const or not) and a setter member function.
template <class C, class Getter, class S,
          class G = std::decay_t<std::invoke_result_t<Getter, C&>>>
TPropInfo AccessorProp(const char* name, Getter getter, void (C::*setter)(S),
                       bool published = true, TPropKind kind = PropKindOf<G>()) {
  return {name, kind, published,
          [getter](TBoundObject& o) { return ToBindValue(std::invoke(getter, static_cast<C&>(o))); },
          [setter](TBoundObject& o, const TBindValue& v) {
            std::decay_t<S> x{};
            if (FromBindValue(v, x)) (static_cast<C&>(o).*setter)(x);
          }};
}

// An owned or linked sub-object, compared deeply.
template <class C, class O>
TPropInfo ObjectProp(const char* name, O* (C::*getter)() const, bool published = true) {
  return {name, TPropKind::Object, published,
          [getter](TBoundObject& o) {
            return TBindValue::Obj((static_cast<C&>(o).*getter)());
          },
          nullptr};
}

// A property that the comparison passes over and the binding does not reach (lists, records,
// untyped references).
inline TPropInfo OpaqueProp(const char* name, TPropKind kind, bool published = true) {
  return {name, kind, published, nullptr, nullptr};
}

// The base rows followed by `rows`.
TPropTable ExtendTable(const TPropTable& base, TPropTable rows);

}  // namespace lorvik
