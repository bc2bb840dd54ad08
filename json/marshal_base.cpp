// Shared state of the marshaller and unmarshaller: field registry, warnings, short type names.
#include "json/marshal_base.h"

#include "core/format.h"

#include "json/json_unmarshal.h"

namespace lorvik {

// The local static is built on the first call, also when several threads arrive together, and the
// reference stays valid for later calls.
const FormatSettings& JsonNumberSettings() {
  static const FormatSettings settings = FormatSettings::Invariant();
  return settings;
}

void ThrowConversionError(const std::string& text) { throw EConversionError(text); }

// The enumerator's value is the index, so the names must stay in the order of TConverterType.
const char* ConverterTypeName(TConverterType t) {
  static const char* const kNames[] = {"ctObjects", "ctStrings", "ctTypeObjects", "ctTypeStrings",
                                       "ctObject",  "ctString",  "ctTypeObject",  "ctTypeString"};
  return kNames[static_cast<int>(t)];
}

const char* ReverterTypeName(TReverterType t) {
  static const char* const kNames[] = {"rtObjects", "rtStrings", "rtTypeObjects", "rtTypeStrings",
                                       "rtObject",  "rtString",  "rtTypeObject",  "rtTypeString"};
  return kNames[static_cast<int>(t)];
}

// The types are assigned after the factory has run, so the attribute's settings replace those the
// interceptor's constructor chose. The factory must return an object, as the result is used
// unchecked.
std::unique_ptr<TJSONInterceptor> JSONReflect::JSONInterceptor() const {
  if (!FInterceptor) return nullptr;
  auto i = FInterceptor();
  i->ConverterType = FConverterType;
  i->ReverterType = FReverterType;
  return i;
}

std::unique_ptr<TJSONPopulationCustomizer> JSONReflect::JSONPopulationCustomizer() const {
  if (!FPopulationCustomizer) return nullptr;
  return FPopulationCustomizer();
}

std::string ComposeKey(const TTypeInfo* clazz, const std::string& field) {
  if (!clazz) return {};
  return clazz->QualifiedName() + "." + field;
}

void TMarshalUnmarshalBase::ClearWarnings(bool) { FWarnings.clear(); }

// Registering the same class and field again overwrites the earlier setting.
void TMarshalUnmarshalBase::RegisterJSONMarshalled(const TTypeInfo* clazz, const std::string& Field, bool Marshal) {
  FMarshalled[ComposeKey(clazz, Field)] = Marshal;
}

void TMarshalUnmarshalBase::UnregisterJSONMarshalled(const TTypeInfo* clazz, const std::string& Field) {
  FMarshalled.erase(ComposeKey(clazz, Field));
}

// An entry is found only under the object's own class: one made for an ancestor does not affect an
// inherited field of a descendant. With an empty registry no key is built and Data is not touched.
bool TMarshalUnmarshalBase::ShouldMarshal(const TObject* Data, const TFieldInfo& Field) const {
  if (FMarshalled.empty()) return Field.JSONMarshalled;
  auto it = FMarshalled.find(ComposeKey(Data->ClassInfo(), Field.Name));
  if (it != FMarshalled.end()) return it->second;
  return Field.JSONMarshalled;
}

// With the dictionary on, "Shop.TOrder" is cut after its last dot to "TOrder", and that is used
// only if the registry has a non-empty prefix for it. An empty prefix means the name is ambiguous,
// so the qualified name is kept.
std::string TMarshalUnmarshalBase::TryGetSingleName(const std::string& QualifiedName) const {
  if (!FTypeUnitDict) return QualifiedName;
  const size_t dot = QualifiedName.rfind('.');
  const std::string single = dot == std::string::npos ? QualifiedName : QualifiedName.substr(dot + 1);
  std::string prefix;
  if (TypeUnitPrefix(single, prefix) && !prefix.empty()) return single;
  return QualifiedName;
}

// The reverse step: "TOrder" with the prefix "Shop." gives "Shop.TOrder". A name that is unknown
// or ambiguous comes back unchanged and leaves FShortNameFound as it was.
std::string TMarshalUnmarshalBase::TryGetQualifiedName(const std::string& SingleName) {
  std::string prefix;
  if (FTypeUnitDict && TypeUnitPrefix(SingleName, prefix) && !prefix.empty()) {
    FShortNameFound = true;
    return prefix + SingleName;
  }
  return SingleName;
}

}  // namespace lorvik
