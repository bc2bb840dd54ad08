// What the JSON marshaller and unmarshaller share: the failure class, the warnings about fields
// left out, the per-field on/off registry, the type-unit dictionary of short type names, the
// JSONReflect attribute and the interceptor base.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "json/type_info.h"

namespace lorvik {

// Every failure of marshalling and unmarshalling.
class EConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FormatSettings;
// Numbers are written and read in the invariant format, whatever the machine's settings are.
const FormatSettings& JsonNumberSettings();
[[noreturn]] void ThrowConversionError(const std::string& text);

// A value whose class does not fit where it is put ("Invalid class typecast").
class EInvalidCast : public std::runtime_error {
 public:
  EInvalidCast() : std::runtime_error("Invalid class typecast") {}
};

// Deepest nesting of objects, records and arrays that one marshal or unmarshal pass follows
// (an object node takes two levels of JSON nesting, so this stays below the parser's limit).
inline constexpr int kMaxMarshalDepth = 200;

using TListOfObjects = std::vector<std::shared_ptr<TObject>>;
using TListOfStrings = std::vector<std::string>;

enum class TConverterType { ctObjects, ctStrings, ctTypeObjects, ctTypeStrings, ctObject, ctString, ctTypeObject, ctTypeString };
enum class TReverterType { rtObjects, rtStrings, rtTypeObjects, rtTypeStrings, rtObject, rtString, rtTypeObject, rtTypeString };
const char* ConverterTypeName(TConverterType t);
const char* ReverterTypeName(TReverterType t);
inline bool IsTypeConverter(TConverterType t) { return t == TConverterType::ctTypeObjects || t == TConverterType::ctTypeStrings || t == TConverterType::ctTypeObject || t == TConverterType::ctTypeString; }
inline bool IsTypeReverter(TReverterType t) { return t == TReverterType::rtTypeObjects || t == TReverterType::rtTypeStrings || t == TReverterType::rtTypeObject || t == TReverterType::rtTypeString; }

// One field left out of a pass.
struct TTransientField {
  std::string ClassUnitName;
  std::string ClassTypeName;
  std::string UnitName;  // always empty
  std::string TypeName;  // empty when the field has no type information
  std::string FieldName;
  TObject* TypeInstance = nullptr;  // not owned
};

// Base of user interceptors: each operation has the signature of the callback of the same
// name; the base returns empty results and does nothing.
class TJSONInterceptor {
 public:
  virtual ~TJSONInterceptor() = default;
  TConverterType ConverterType = TConverterType::ctObjects;
  TReverterType ReverterType = TReverterType::rtObjects;
  bool IsTypeConverter() const { return lorvik::IsTypeConverter(ConverterType); }
  bool IsTypeReverter() const { return lorvik::IsTypeReverter(ReverterType); }

  virtual TListOfObjects ObjectsConverter(TObject*, const std::string&) { return {}; }
  virtual TListOfStrings StringsConverter(TObject*, const std::string&) { return {}; }
  virtual TListOfObjects TypeObjectsConverter(TObject*) { return {}; }
  virtual TListOfStrings TypeStringsConverter(TObject*) { return {}; }
  virtual std::shared_ptr<TObject> ObjectConverter(TObject*, const std::string&) { return nullptr; }
  virtual std::string StringConverter(TObject*, const std::string&) { return {}; }
  virtual std::shared_ptr<TObject> TypeObjectConverter(TObject*) { return nullptr; }
  virtual std::string TypeStringConverter(TObject*) { return {}; }
  virtual void ObjectsReverter(TObject*, const std::string&, const TListOfObjects&) {}
  virtual void StringsReverter(TObject*, const std::string&, const TListOfStrings&) {}
  virtual std::shared_ptr<TObject> TypeObjectsReverter(const TListOfObjects&) { return nullptr; }
  virtual std::shared_ptr<TObject> TypeStringsReverter(const TListOfStrings&) { return nullptr; }
  virtual void ObjectReverter(TObject*, const std::string&, std::shared_ptr<TObject>) {}
  virtual void StringReverter(TObject*, const std::string&, const std::string&) {}
  virtual std::shared_ptr<TObject> TypeObjectReverter(std::shared_ptr<TObject>) { return nullptr; }
  virtual std::shared_ptr<TObject> TypeStringReverter(const std::string&) { return nullptr; }
};

class TJSONPopulationCustomizer;

// The JSONReflect attribute of a class or field.
struct JSONReflect {
  bool MarshalOwner = false;
  TConverterType FConverterType = TConverterType::ctObjects;
  TReverterType FReverterType = TReverterType::rtObjects;
  std::function<std::unique_ptr<TJSONInterceptor>()> FInterceptor;
  std::function<std::unique_ptr<TJSONPopulationCustomizer>()> FPopulationCustomizer;

  // A new interceptor with the attribute's converter and reverter types (nullptr without class).
  std::unique_ptr<TJSONInterceptor> JSONInterceptor() const;
  // A new customizer, or nullptr when the attribute names none.
  std::unique_ptr<TJSONPopulationCustomizer> JSONPopulationCustomizer() const;
};

// "<module>.<class>.<field>", or "" without class.
std::string ComposeKey(const TTypeInfo* clazz, const std::string& field);

class TMarshalUnmarshalBase {
 public:
  virtual ~TMarshalUnmarshalBase() = default;

  const std::vector<TTransientField>& Warnings() const { return FWarnings; }
  bool HasWarnings() const { return !FWarnings.empty(); }
  void ClearWarnings(bool OwnWarningObject = true);

  bool NoReferences() const { return FNoReferences; }
  void SetNoReferences(bool on) { FNoReferences = on; }

  void RegisterJSONMarshalled(const TTypeInfo* clazz, const std::string& Field, bool Marshal);
  void UnregisterJSONMarshalled(const TTypeInfo* clazz, const std::string& Field);
  // The registry entry for the object's own class and the field, else the field's attribute.
  bool ShouldMarshal(const TObject* Data, const TFieldInfo& Field) const;
  static bool ShouldMarshalRecField(const TFieldInfo& Field) { return Field.JSONMarshalled; }

  // Turns on short type names: from now on a type's name is written and read without its
  // module when no other registered type has the same name. The dictionary is the registry's
  // own, so types registered later take part too.
  void CreateTypeUnitDict() { FTypeUnitDict = true; }
  bool HasTypeUnitDict() const { return FTypeUnitDict; }
  std::string TryGetSingleName(const std::string& QualifiedName) const;
  std::string TryGetQualifiedName(const std::string& SingleName);

 protected:
  void AddWarning(TTransientField warning) { FWarnings.push_back(std::move(warning)); }

  std::vector<TTransientField> FWarnings;
  std::map<std::string, bool> FMarshalled;
  bool FTypeUnitDict = false;
  bool FNoReferences = false;
  bool FShortNameFound = false;
};

}  // namespace lorvik
