// Shared state of the marshaller and unmarshaller: field registry, warnings, short type names.
#include "json/marshal_base.h"

#include "json/json_unmarshal.h"

namespace lorvik {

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

void TMarshalUnmarshalBase::RegisterJSONMarshalled(const TTypeInfo* clazz, const std::string& Field, bool Marshal) {
  FMarshalled[ComposeKey(clazz, Field)] = Marshal;
}

void TMarshalUnmarshalBase::UnregisterJSONMarshalled(const TTypeInfo* clazz, const std::string& Field) {
  FMarshalled.erase(ComposeKey(clazz, Field));
}

bool TMarshalUnmarshalBase::ShouldMarshal(const TObject* Data, const TFieldInfo& Field) const {
  auto it = FMarshalled.find(ComposeKey(Data->ClassInfo(), Field.Name));
  if (it != FMarshalled.end()) return it->second;
  return Field.JSONMarshalled;
}

void TMarshalUnmarshalBase::CreateTypeUnitDict() {
  if (FTypeUnitDict) return;
  std::map<std::string, std::string> dict;
  for (const TTypeInfo* t : RegisteredTypes()) {
    const std::string q = t->QualifiedName();
    const std::string& n = t->Name;
    // The prefix is what stands in front of the name, so that prefix + name gives the
    // qualified name back.
    std::string prefix = q.substr(0, q.size() - n.size());
    auto it = dict.find(n);
    if (it == dict.end()) {
      dict.emplace(n, prefix);
    } else {
      it->second.clear();
    }
  }
  FTypeUnitDict = std::move(dict);
}

std::string TMarshalUnmarshalBase::TryGetSingleName(const std::string& QualifiedName) const {
  if (!FTypeUnitDict) return QualifiedName;
  const size_t dot = QualifiedName.rfind('.');
  const std::string single = dot == std::string::npos ? QualifiedName : QualifiedName.substr(dot + 1);
  auto it = FTypeUnitDict->find(single);
  if (it != FTypeUnitDict->end() && !it->second.empty()) return single;
  return QualifiedName;
}

std::string TMarshalUnmarshalBase::TryGetQualifiedName(const std::string& SingleName) {
  if (FTypeUnitDict) {
    auto it = FTypeUnitDict->find(SingleName);
    if (it != FTypeUnitDict->end() && !it->second.empty()) {
      FShortNameFound = true;
      return it->second + SingleName;
    }
  }
  return SingleName;
}

}  // namespace lorvik
