// The registry of the binding layer: the methods that binding expressions call, the output
// converters between value types, and callbacks run before a property of a control class is
// assigned. Registration happens at program start-up and shutdown on the main thread; lookups
// may run wherever bindings are evaluated, but not while the registry changes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datamodel/bind_control.h"
#include "datamodel/bind_value.h"
#include "datamodel/binding_methods.h"

namespace lorvik {

struct TBindMethodInfo {
  std::string ID;
  std::string DisplayName;
  std::string UnitName;
  bool DefaultEnabled = true;
  std::string Description;
  TBindMethod Method = nullptr;
};

using TBindConverter = TBindValue (*)(const TBindValue&);
struct TOutputConverterInfo {
  std::string ID;
  std::string DisplayName;
  std::string FromType;  // type names: "Integer", "Int64", "TDateTime", "TEingabeRichtung", ...
  std::string ToType;
  std::string UnitName;
  bool DefaultEnabled = true;
  std::string Description;
  TBindConverter Convert = nullptr;
};

// Runs before `property` of a control of a registered class is assigned; true when it assigned
// the value itself, so that the binding does not.
using TPropertyCallback = std::function<bool(TBindControl& control, const TBindValue& value)>;

class TBindingRegistry {
 public:
  // A method or converter of an ID that is registered already replaces it in its place.
  void RegisterMethod(TBindMethodInfo info);
  void UnregisterMethod(std::string_view id);
  // By ID, case-insensitive; nullptr when none is registered.
  TBindMethod FindMethod(std::string_view id) const;
  std::vector<std::string> MethodIDs() const;  // in registration order

  void RegisterConverter(TOutputConverterInfo info);
  void UnregisterConverter(std::string_view id);
  // The converter between the two type names, or nullptr.
  const TOutputConverterInfo* FindConverter(std::string_view fromType, std::string_view toType) const;
  std::vector<std::string> ConverterIDs() const;

  void RegisterPropertyCallback(std::vector<std::string> classNames, std::string property,
                                TPropertyCallback callback);
  // Runs the callbacks registered for the property and a class the control is (or derives
  // from); true when one of them assigned the value.
  bool CallPropertyCallbacks(TBindControl& control, std::string_view property,
                             const TBindValue& value) const;
  size_t PropertyCallbackCount() const { return callbacks_.size(); }

 private:
  struct Callback {
    std::vector<std::string> classNames;
    std::string property;
    TPropertyCallback fn;
  };
  std::vector<TBindMethodInfo> methods_;
  std::vector<TOutputConverterInfo> converters_;
  std::vector<Callback> callbacks_;
};

// The program's registry. Its first use registers the engine's own methods (Round), then runs
// RegisterCustomMethods and RegisterCustomOutputConverters.
TBindingRegistry& BindingRegistry();

// The seven expression methods, in this order: IfThenElseInt, BoolOr, EnumToInt, FindPosInList,
// FindEntryInList, FindStringEntryInList, FindItemIndexByString.
void RegisterCustomMethods(TBindingRegistry& registry);
// The five converters: IntToEingabeRichtung, QDateTimeToLong, QLongToDateTime,
// IntToAnfangEndeStatus, AnfangEndeStatusToInt.
void RegisterCustomOutputConverters(TBindingRegistry& registry);
// The "Tag" callback (TagToFrameColor of the widget layer) for the given control classes.
void RegisterCustomCallbackFunctions(TBindingRegistry& registry, std::vector<std::string> classNames,
                                     TPropertyCallback TagToFrameColor);
void UnregisterCustomOutputConverters(TBindingRegistry& registry);
void UnregisterCustomMethods(TBindingRegistry& registry);
// The shutdown: converters, then methods; the callbacks stay registered.
void ShutdownBindingRegistry(TBindingRegistry& registry);

}  // namespace lorvik
