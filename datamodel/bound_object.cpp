// Bindings, frame marking and the deep comparison of bound objects.
#include "datamodel/bound_object.h"

#include "core/exception_log.h"
#include "datamodel/binding_expression.h"
#include "datamodel/binding_methods.h"
#include "datamodel/binding_registry.h"
#include "datamodel/zusatzdaten.h"
#include "platform/os/ascii.h"

namespace lorvik {
namespace {

// Compares upper-cased copies, so "tag" and "Tag" are the same name. Property lookup and the names
// passed over in the comparison both rest on this.
bool SameName(std::string_view a, std::string_view b) {
  return os::AsciiUpper(a) == os::AsciiUpper(b);
}

// An unknown property counts as not enum-like instead of failing here; Bind runs into the error
// later, when the property is read.
bool IsEnumLike(const TPropInfo* p) {
  return p != nullptr && (p->kind == TPropKind::Enumeration || p->kind == TPropKind::Boolean);
}

// The items' values joined by ",": integers for the integer kinds, GUID texts for strings.
std::string ValueList(TBindControl* control, TCombo_Items_Interpretation cii) {
  std::string list;
  // A flag and not list.empty(), because the first text may itself be empty: the texts "" and
  // "{A}" must give ",{A}", so that each entry keeps the position of its item.
  bool first = true;
  for (const TControlItem& item : control->Items()) {
    if (!first) list += ',';
    first = false;
    list += cii == CII_OBJECTASSTRING ? item.GuidText : std::to_string(item.Value);
  }
  return list;
}

// The list is passed as one quoted argument; its commas would otherwise separate arguments.
// Call("FindPosInList", "src.X", "5,7") gives FindPosInList(src.X,"5,7").
std::string Call(const char* method, const std::string& s, const std::string& list) {
  return std::string(method) + "(" + s + ",\"" + list + "\")";
}

}  // namespace

TBoundObject::TBoundObject(TBoundObject* DefaultBoundObject_in)
    : FDefaultBoundObject(DefaultBoundObject_in) {}

// The change listeners hold a plain pointer to this object, so they must be removed before it
// goes.
TBoundObject::~TBoundObject() { ClearBindings(); }

void TBoundObject::SetDefaultBoundObject(TBoundObject* Source) { FDefaultBoundObject = Source; }

void TBoundObject::ClearBindings() {
  // Only backward bindings have a listener id other than 0. The lifetime token is tested before
  // the control is touched, since a control may be destroyed before the object bound to it.
  for (const auto& b : FBindings)
    if (b->listenerId != 0 && !b->inputs.empty() && b->inputs[0].control != nullptr &&
        !b->inputs[0].controlLife.expired())
      b->inputs[0].control->RemoveChangeListener(b->listenerId);
  FBindings.clear();
}

const TPropTable& TBoundObject::Properties() const {
  // Built once, on the first call, and shared by all objects; the accessors therefore take the
  // object as an argument.
  static const TPropTable table = {
      {"Herkunft_BoundObject", TPropKind::String, false,
       [](TBoundObject& o) { return TBindValue::Str(o.Herkunft_BoundObject); },
       [](TBoundObject& o, const TBindValue& v) { o.Herkunft_BoundObject = v.ToText(); }},
  };
  return table;
}

TPropTable ExtendTable(const TPropTable& base, TPropTable rows) {
  // Works on a copy, so the table of the base class stays as it is. Inherited rows come first, and
  // FindProperty returns the first match, so an added row with an inherited name would not be
  // found.
  TPropTable t = base;
  for (TPropInfo& r : rows) t.push_back(std::move(r));
  return t;
}

const TPropInfo* TBoundObject::FindProperty(std::string_view name) const {
  for (const TPropInfo& p : Properties())
    if (SameName(p.name, name)) return &p;
  return nullptr;
}

TBindValue TBoundObject::GetPropertyValue(std::string_view name) {
  const TPropInfo* p = FindProperty(name);
  // A row without a getter, such as one made by OpaqueProp, fails in the same way as an unknown
  // name.
  if (p == nullptr || !p->get) throw TBindingError("Unknown property " + std::string(name));
  return p->get(*this);
}

void TBoundObject::SetPropertyValue(std::string_view name, const TBindValue& value) {
  const TPropInfo* p = FindProperty(name);
  if (p == nullptr || !p->set) throw TBindingError("Property cannot be written: " + std::string(name));
  p->set(*this, value);
}

void TBoundObject::ApplyModifiedRule(TBoundObject* Source, TConfigurationMode Mode, bool& Modified) {
  // Modified is only ever raised here, and a target already marked skips the comparison. Callers
  // have to apply the rule before copying the values, as afterwards both sides would be equal.
  if (Mode == cmYes) Modified = Modified || !BoundObjectsEqual(this, Source);
}

std::string TBoundObject::Get_To_COB_CompareString(const std::string& S, TBindControl* c,
                                                   TCombo_Items_Interpretation cii) const {
  // Turns the property's value into the position of its item: with the list "5,7,9" the value 7
  // gives index 1. The list is a snapshot taken now, so items added to the control later are
  // unknown to the expression.
  if (c != nullptr && (cii == CII_OBJECTASINTEGER || cii == CII_PINTEGER))
    return Call("FindPosInList", S, ValueList(c, cii));
  if (c != nullptr && cii == CII_OBJECTASSTRING)
    return Call("FindStringEntryInList", S, ValueList(c, cii));
  return S;
}

std::string TBoundObject::Get_From_COB_CompareString(const std::string& S, TBindControl* c,
                                                     TCombo_Items_Interpretation cii) const {
  // The way back, from item index to value: index 2 of "5,7,9" gives 9. Without a control, or for
  // the other interpretations, the string is returned unchanged.
  if (c != nullptr && (cii == CII_OBJECTASINTEGER || cii == CII_PINTEGER))
    return Call("FindEntryInList", S, ValueList(c, cii));
  if (c != nullptr && cii == CII_OBJECTASSTRING)
    return Call("FindItemIndexByString", S, ValueList(c, cii));
  return S;
}

std::string TBoundObject::Get_To_CLB_CompareString(const std::string& S, TBindControl* c,
                                                   TCombo_Items_Interpretation cii) const {
  // Only the integer kinds are translated for check lists; GUID items leave the string unchanged,
  // unlike in the combo box variants.
  if (c != nullptr && (cii == CII_OBJECTASINTEGER || cii == CII_PINTEGER))
    return Call("FindPosInList", S, ValueList(c, cii));
  return S;
}

std::string TBoundObject::Get_From_CLB_CompareString(const std::string& S, TBindControl* c,
                                                     TCombo_Items_Interpretation cii) const {
  if (c != nullptr && (cii == CII_OBJECTASINTEGER || cii == CII_PINTEGER))
    return Call("FindEntryInList", S, ValueList(c, cii));
  return S;
}

void TBoundObject::Bind(const std::string& P, TBindControl* ABindToObject, const std::string& Q,
                        int32_t RefValue, TCombo_Items_Interpretation cii,
                        TBindCreateOptions ACreateOptions, const std::string&) {
  // The decimal text is never empty, so this overload always takes the path with a reference
  // value, where the frame compares P itself and needs no compare property.
  Bind(P, ABindToObject, Q, std::to_string(RefValue), cii, ACreateOptions, std::string());
}

void TBoundObject::Bind(const std::string& P, TBindControl* ABindToObject, const std::string& Q,
                        const std::string& R, TCombo_Items_Interpretation cii,
                        TBindCreateOptions ACreateOptions, const std::string& ACompareProperty) {
  try {
    if (ABindToObject == nullptr) return;
    TBindControl* target = ABindToObject;
    // A shape is bound through its brush, which then takes both the forward and the backward
    // binding; the frame further down is still written to the control passed in.
    if (target->Kind() == TControlKind::Shape && target->Brush() != nullptr) target = target->Brush();
    const bool isEnum = IsEnumLike(FindProperty(P));

    auto forward = std::make_unique<TBindingExpression>();
    forward->inputs.push_back({"src", this, nullptr, {}});
    // With a reference value the control receives a truth: for R = "2" it is checked exactly when
    // the property equals 2. Enumerations pass through EnumToInt so that they can be compared with
    // a number.
    if (!R.empty())
      forward->sourceExpression = isEnum ? "EnumToInt(src." + P + ") = " + R : "src." + P + " = " + R;
    else if (target->Kind() == TControlKind::ComboBox)
      forward->sourceExpression = Get_To_COB_CompareString("src." + P, target, cii);
    else
      forward->sourceExpression = "src." + P;
    forward->outControl = target;
    forward->outControlLife = target->Lifetime();
    forward->outputExpression = "dst." + Q;
    forward->options = ACreateOptions;
    forward->role = TBindingExpression::Role::Forward;
    // Stored before the backward binding is built, so it remains when reading the property below
    // throws.
    FBindings.push_back(std::move(forward));

    auto backward = std::make_unique<TBindingExpression>();
    backward->inputs.push_back({"src", nullptr, target, target->Lifetime()});
    if (!R.empty()) {
      // The value at the time of binding is written into the expression as the "else" value. With
      // a value of 0 and R = "2", checking the control stores 2 and unchecking it brings back 0.
      // An unknown property throws here.
      const TBindValue current = GetPropertyValue(P);
      int64_t ordinal = 0;
      const std::string c = current.ToInt64(ordinal) ? std::to_string(ordinal) : current.ToText();
      backward->sourceExpression = "IfThenElseInt(src." + Q + "," + R + "," + c + ")";
    } else if (SameName(Q, "ItemIndex") && target->Kind() == TControlKind::ComboBox) {
      backward->sourceExpression = Get_From_COB_CompareString("src." + Q, target, cii);
    } else if (SameName(Q, "Value") && target->Kind() == TControlKind::SpinEdit) {
      backward->sourceExpression = "Round(src." + Q + ")";
    } else {
      backward->sourceExpression = "src." + Q;
    }
    backward->outObject = this;
    backward->outputExpression = "dst." + P;
    backward->options = ACreateOptions;
    backward->role = TBindingExpression::Role::Backward;
    backward->listenerId = target->AddChangeListener([this, target] { ControlChanged(target); });
    FBindings.push_back(std::move(backward));

    // Frames need a default object at this moment: set it before binding, since the pointer is
    // copied into the frame's inputs and a later SetDefaultBoundObject does not reach them.
    if (!target->HasProperty("FrameColor") || FDefaultBoundObject == nullptr) return;
    auto frame = std::make_unique<TBindingExpression>();
    frame->inputs.push_back({"src", this, nullptr, {}});
    frame->inputs.push_back({"default", FDefaultBoundObject, nullptr, {}});
    const bool checkList = target->Kind() == TControlKind::CheckListBox;
    if (checkList) frame->inputs.push_back({ACompareProperty, nullptr, target, target->Lifetime()});
    const std::string z = "0", f = "255";
    // The frame gets 255 only if the property holds R and the default does not. With value 2 and
    // default 1, the control for R = 2 gets 255, while the control for R = 1 gets 0 because 2 <>
    // 1.
    if (!R.empty()) {
      frame->sourceExpression =
          isEnum ? "IfThenElseInt(BoolOr(EnumToInt(src." + P + ") = EnumToInt(default." + P +
                       "),EnumToInt(src." + P + ") <> " + R + ")," + z + "," + f + ")"
                 : "IfThenElseInt(BoolOr(src." + P + " = default." + P + ",src." + P + " <> " + R +
                       ")," + z + "," + f + ")";
    } else {
      // A check list is marked by the property named in ACompareProperty, so the enumeration test
      // has to be made again for that one.
      const std::string p = checkList ? ACompareProperty : P;
      const bool enumP = checkList ? IsEnumLike(FindProperty(p)) : isEnum;
      frame->sourceExpression =
          enumP ? "IfThenElseInt(EnumToInt(src." + p + ") = EnumToInt(default." + p + ")," + z +
                      "," + f + ")"
                : "IfThenElseInt(src." + p + " = default." + p + "," + z + "," + f + ")";
    }
    frame->outControl = ABindToObject;
    frame->outControlLife = ABindToObject->Lifetime();
    frame->outputExpression = "dst.FrameColor";
    frame->options = ACreateOptions;
    frame->role = TBindingExpression::Role::Frame;
    FBindings.push_back(std::move(frame));
  } catch (...) {
    // A property that cannot be bound is left out; the bindings made so far stay.
    NotifyHandledException();
  }
}

// Gives each input a scope that reads its properties by name, computes the expression and writes
// the result. The scopes hold plain pointers but live only for this call. Errors are passed on to
// the callers, which handle them per binding.
void TBoundObject::Evaluate(TBindingExpression& b) {
  std::vector<TBindScope> scopes;
  for (const TBindingExpression::Input& in : b.inputs) {
    if (in.object != nullptr) {
      TBoundObject* o = in.object;
      scopes.push_back({in.name, [o](std::string_view p) { return o->GetPropertyValue(p); }});
    } else {
      if (in.controlLife.expired()) return;  // the control is gone
      TBindControl* c = in.control;
      scopes.push_back({in.name, [c](std::string_view p) { return c->GetProperty(p); }});
    }
  }
  const TBindValue value = EvaluateBindingExpression(b.sourceExpression, scopes);
  // An empty result writes nothing, so the output keeps its value.
  if (value.IsEmpty()) return;
  const std::string property = b.outputExpression.substr(4);  // after "dst."
  // For a control, the lifetime is tested first, then the registered callbacks are asked; a
  // callback that returns true has dealt with the value, and the plain assignment is skipped.
  if (b.outObject != nullptr)
    b.outObject->SetPropertyValue(property, value);
  else if (b.outControl != nullptr && !b.outControlLife.expired() &&
           !BindingRegistry().CallPropertyCallbacks(*b.outControl, property, value))
    b.outControl->SetProperty(property, value);
}

void TBoundObject::EvaluateOutputs() {
  // Bind adds forward, backward, frame in that order, so the backward binding reads back what the
  // forward one has just put into the control. The try inside the loop lets the remaining bindings
  // run after a failure.
  for (const auto& b : FBindings) {
    try {
      Evaluate(*b);
    } catch (const std::exception&) {
      NotifyHandledException();  // the output of a failed binding stays as it was
    }
  }
}

void TBoundObject::ControlChanged(TBindControl* control) {
  for (const auto& b : FBindings) {
    // Forward bindings are not run here, so the user's entry is not written over. A backward
    // binding has its control as the first and only input.
    if (b->role != TBindingExpression::Role::Backward || b->inputs[0].control != control) continue;
    try {
      Evaluate(*b);
    } catch (const std::exception&) {
      NotifyHandledException();
    }
  }
  // Runs after the loop above because frames compare the values just stored. All frames are
  // refreshed, not just this control's, since one setter may change several properties.
  for (const auto& b : FBindings) {
    if (b->role != TBindingExpression::Role::Frame) continue;
    try {
      Evaluate(*b);
    } catch (const std::exception&) {
      NotifyHandledException();
    }
  }
}

bool BoundObjectsEqual(TBoundObject* lhs, TBoundObject* rhs) {
  if (lhs == rhs) return true;
  if (lhs == nullptr || rhs == nullptr) return false;
  // The exact classes must match, not just a common base. Both objects then share one table, and
  // its getters may cast either of them to that class.
  if (typeid(*lhs) != typeid(*rhs)) return false;
  const bool einstellung = dynamic_cast<TZusatzdatenEinstellung*>(lhs) != nullptr;
  for (const TPropInfo& p : lhs->Properties()) {
    if (SameName(p.name, "FDefaultBoundObject") || SameName(p.name, "Herkunft_BoundObject") ||
        SameName(p.name, "dummymethod"))
      continue;
    if (einstellung && std::string_view(p.name) == "Width") continue;
    if (!p.get) continue;
    // Comes before the switch on the kind, so a byte switch is compared by its byte and not by the
    // truth its getter gives.
    if (p.stored) {
      if (p.stored(*lhs) != p.stored(*rhs)) return false;
      continue;
    }
    switch (p.kind) {
      case TPropKind::Object: {
        TBoundObject* a = p.get(*lhs).obj;
        TBoundObject* b = p.get(*rhs).obj;
        // Sub-objects are compared only when both are present; one missing side does not make the
        // owners differ.
        if (a != nullptr && b != nullptr && !BoundObjectsEqual(a, b)) return false;
        break;
      }
      case TPropKind::Color:
      case TPropKind::Set:
      case TPropKind::Array:
      case TPropKind::Record:
      case TPropKind::Pointer:
        break;
      case TPropKind::Float:
      case TPropKind::DateTime:
        // Exact comparison without tolerance: 0 and 1e-15 differ, and a NaN differs even from
        // another NaN.
        if (p.get(*lhs).f != p.get(*rhs).f) return false;
        break;
      case TPropKind::Enumeration:
      case TPropKind::Boolean:
        // The mark itself is not a setting. Other enumerations and Booleans go on to the integer
        // comparison, as their values are held in the same field.
        if (SameName(p.name, "Modified")) break;
        [[fallthrough]];
      case TPropKind::Integer:
      case TPropKind::Int64:
        if (p.get(*lhs).i != p.get(*rhs).i) return false;
        break;
      case TPropKind::String:
        if (p.get(*lhs).s != p.get(*rhs).s) return false;
        break;
    }
  }
  return true;
}

}  // namespace lorvik
