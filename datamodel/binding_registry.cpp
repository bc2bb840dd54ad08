// The binding registry and the registration of the custom methods and converters.
#include "datamodel/binding_registry.h"

#include <algorithm>

#include "datamodel/binding_converters.h"
#include "platform/os/ascii.h"

namespace lorvik {
namespace {

// Folds ASCII letters only, which also serves class property names and converter type names.
bool SameID(std::string_view a, std::string_view b) { return os::AsciiUpper(a) == os::AsciiUpper(b); }

// Replacing in place keeps the entry's position, so the order of the ID lists and of the lookups
// stays as it was. IDs within a list are therefore unique without regard to ASCII case.
template <class Info>
void Put(std::vector<Info>& list, Info info) {
  for (Info& existing : list)
    if (SameID(existing.ID, info.ID)) {
      existing = std::move(info);
      return;
    }
  list.push_back(std::move(info));
}

// Removes the entry of this ID, keeping the order of the rest; an unknown ID changes nothing. The
// id must not be a view of an ID stored in the list, because the strings move during the removal.
template <class Info>
void Remove(std::vector<Info>& list, std::string_view id) {
  list.erase(std::remove_if(list.begin(), list.end(), [id](const Info& i) { return SameID(i.ID, id); }),
             list.end());
}

template <class Info>
std::vector<std::string> IDs(const std::vector<Info>& list) {
  std::vector<std::string> ids;
  for (const Info& i : list) ids.push_back(i.ID);
  return ids;
}

// The name serves as both ID and display name, and is the name that expressions must use.
TBindMethodInfo Method(const char* name, TBindMethod fn) { return {name, name, "", true, "", fn}; }

struct ConverterRow {
  const char* id;
  const char* from;
  const char* to;
  TBindConverter fn;
};
// The type names form the key for FindConverter, which takes the first match, so a second row with
// the same pair would not be reached through it.
constexpr ConverterRow kConverters[] = {
    {"IntToEingabeRichtung", "Int64", "TEingabeRichtung", IntToEingabeRichtung},
    {"QDateTimeToLong", "TDateTime", "Integer", QDateTimeToLong},
    {"QLongToDateTime", "Integer", "TDateTime", QLongToDateTime},
    {"IntToAnfangEndeStatus", "Integer", "TAnfangEndeStatus", IntToAnfangEndeStatus},
    {"AnfangEndeStatusToInt", "TAnfangEndeStatus", "Integer", AnfangEndeStatusToInt},
};

constexpr const char* kCustomMethods[] = {"IfThenElseInt", "BoolOr", "EnumToInt", "FindPosInList",
                                          "FindEntryInList", "FindStringEntryInList",
                                          "FindItemIndexByString"};

}  // namespace

void TBindingRegistry::RegisterMethod(TBindMethodInfo info) { Put(methods_, std::move(info)); }
void TBindingRegistry::UnregisterMethod(std::string_view id) { Remove(methods_, id); }
std::vector<std::string> TBindingRegistry::MethodIDs() const { return IDs(methods_); }

// Returns a plain function pointer, which stays usable even if the entry is replaced or removed
// later.
TBindMethod TBindingRegistry::FindMethod(std::string_view id) const {
  for (const TBindMethodInfo& m : methods_)
    if (SameID(m.ID, id)) return m.Method;
  return nullptr;
}

void TBindingRegistry::RegisterConverter(TOutputConverterInfo info) { Put(converters_, std::move(info)); }
void TBindingRegistry::UnregisterConverter(std::string_view id) { Remove(converters_, id); }
std::vector<std::string> TBindingRegistry::ConverterIDs() const { return IDs(converters_); }

// The result points into the vector, so registering or unregistering a converter may invalidate
// it. Use it at once and do not store it.
const TOutputConverterInfo* TBindingRegistry::FindConverter(std::string_view fromType,
                                                            std::string_view toType) const {
  for (const TOutputConverterInfo& c : converters_)
    if (SameID(c.FromType, fromType) && SameID(c.ToType, toType)) return &c;
  return nullptr;
}

// Appends without looking for duplicates, unlike methods and converters: registering the same
// callback twice makes two entries.
void TBindingRegistry::RegisterPropertyCallback(std::vector<std::string> classNames,
                                                std::string property, TPropertyCallback callback) {
  callbacks_.push_back({std::move(classNames), std::move(property), std::move(callback)});
}

bool TBindingRegistry::CallPropertyCallbacks(TBindControl& control, std::string_view property,
                                             const TBindValue& value) const {
  for (const Callback& c : callbacks_) {
    // An empty std::function is skipped, as calling it would throw std::bad_function_call.
    if (!SameID(c.property, property) || !c.fn) continue;
    const bool ofClass = std::any_of(c.classNames.begin(), c.classNames.end(),
                                     [&control](const std::string& n) { return control.InheritsFrom(n); });
    // Callbacks run in registration order until one returns true. One that returns false leaves
    // the value to the next entry.
    if (ofClass && c.fn(control, value)) return true;
  }
  return false;
}

TBindingRegistry& BindingRegistry() {
  // The static is initialised once, even when several threads arrive together. The registration
  // functions get the local r as a parameter; calling BindingRegistry() from them would re-enter
  // this unfinished initialisation.
  static TBindingRegistry registry = [] {
    TBindingRegistry r;
    r.RegisterMethod(Method("Round", Round));  // the engine's own, not unregistered at shutdown
    RegisterCustomMethods(r);
    RegisterCustomOutputConverters(r);
    return r;
  }();
  return registry;
}

void RegisterCustomMethods(TBindingRegistry& registry) {
  // Paired with kCustomMethods by index, so both lists must keep the same order and length.
  // Swapping two entries in one of them would bind names to the wrong functions without a compile
  // error.
  static const TBindMethod kFns[] = {IfThenElseInt, BoolOr, EnumToInt, FindPosInList,
                                     FindEntryInList, FindStringEntryInList, FindItemIndexByString};
  for (size_t i = 0; i < std::size(kCustomMethods); ++i)
    registry.RegisterMethod(Method(kCustomMethods[i], kFns[i]));
}

void RegisterCustomOutputConverters(TBindingRegistry& registry) {
  for (const ConverterRow& c : kConverters)
    registry.RegisterConverter({c.id, c.id, c.from, c.to, "", true, "", c.fn});
}

// BindingRegistry() does not call this, so the "Tag" callback exists only after an explicit call;
// a second call adds another entry.
void RegisterCustomCallbackFunctions(TBindingRegistry& registry, std::vector<std::string> classNames,
                                     TPropertyCallback TagToFrameColor) {
  registry.RegisterPropertyCallback(std::move(classNames), "Tag", std::move(TagToFrameColor));
}

void UnregisterCustomOutputConverters(TBindingRegistry& registry) {
  // The IDs are listed here apart from kConverters, so a converter added to that table must be
  // added here too, or it stays registered after shutdown.
  for (const char* id : {"IntToEingabeRichtung", "QLongToDateTime", "QDateTimeToLong",
                         "IntToAnfangEndeStatus", "AnfangEndeStatusToInt"})
    registry.UnregisterConverter(id);
}

void UnregisterCustomMethods(TBindingRegistry& registry) {
  for (const char* id : kCustomMethods) registry.UnregisterMethod(id);
}

// Round remains registered, since it is not in kCustomMethods. A repeated call finds nothing left
// to remove and changes nothing.
void ShutdownBindingRegistry(TBindingRegistry& registry) {
  UnregisterCustomOutputConverters(registry);
  UnregisterCustomMethods(registry);
}

}  // namespace lorvik
