// The JSON marshaller: walks an object graph through the type registry and builds the JSON tree
// of the marshalled object format (object, reference and record nodes), steered by registered
// converters, interceptor attributes and the per-field on/off registry.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "json/json_value.h"
#include "json/marshal_base.h"

namespace lorvik {

using TObjectsConverter = std::function<TListOfObjects(TObject* Data, const std::string& Field)>;
using TStringsConverter = std::function<TListOfStrings(TObject* Data, const std::string& Field)>;
using TTypeObjectsConverter = std::function<TListOfObjects(TObject* Data)>;
using TTypeStringsConverter = std::function<TListOfStrings(TObject* Data)>;
using TObjectConverter = std::function<std::shared_ptr<TObject>(TObject* Data, const std::string& Field)>;
using TStringConverter = std::function<std::string(TObject* Data, const std::string& Field)>;
using TTypeObjectConverter = std::function<std::shared_ptr<TObject>(TObject* Data)>;
using TTypeStringConverter = std::function<std::string(TObject* Data)>;
using TRecObjectsConverter = std::function<TListOfObjects(void* Data, const TTypeInfo* RecType, const std::string& Field)>;
using TRecStringsConverter = std::function<TListOfStrings(void* Data, const TTypeInfo* RecType, const std::string& Field)>;
using TRecObjectConverter = std::function<std::shared_ptr<TObject>(void* Data, const TTypeInfo* RecType, const std::string& Field)>;
using TRecStringConverter = std::function<std::string(void* Data, const TTypeInfo* RecType, const std::string& Field)>;

// The set literal of a set value: "[1,3]" for integers, "[\"a\",\"c\"]" for identifiers.
std::string SetToLiteral(const TTypeInfo* set_type, uint64_t bits);

// One registered converter; setting a callback also sets ConverterType.
class TConverterEvent {
 public:
  TConverterEvent() = default;
  TConverterEvent(const TTypeInfo* FieldClassType, std::string FieldName)
      : FieldClassType(FieldClassType), FieldName(std::move(FieldName)) {}

  const TTypeInfo* FieldClassType = nullptr;
  std::string FieldRecordName;
  std::string FieldName;
  TConverterType ConverterType = TConverterType::ctObjects;

  void SetObjectsConverter(TObjectsConverter c) { ObjectsConverter = std::move(c); ConverterType = TConverterType::ctObjects; }
  void SetStringsConverter(TStringsConverter c) { StringsConverter = std::move(c); ConverterType = TConverterType::ctStrings; }
  void SetTypeObjectsConverter(TTypeObjectsConverter c) { TypeObjectsConverter = std::move(c); ConverterType = TConverterType::ctTypeObjects; }
  void SetTypeStringsConverter(TTypeStringsConverter c) { TypeStringsConverter = std::move(c); ConverterType = TConverterType::ctTypeStrings; }
  void SetObjectConverter(TObjectConverter c) { ObjectConverter = std::move(c); ConverterType = TConverterType::ctObject; }
  void SetStringConverter(TStringConverter c) { StringConverter = std::move(c); ConverterType = TConverterType::ctString; }
  void SetTypeObjectConverter(TTypeObjectConverter c) { TypeObjectConverter = std::move(c); ConverterType = TConverterType::ctTypeObject; }
  void SetTypeStringConverter(TTypeStringConverter c) { TypeStringConverter = std::move(c); ConverterType = TConverterType::ctTypeString; }
  void SetRecObjectsConverter(TRecObjectsConverter c) { RecObjectsConverter = std::move(c); ConverterType = TConverterType::ctObjects; }
  void SetRecStringsConverter(TRecStringsConverter c) { RecStringsConverter = std::move(c); ConverterType = TConverterType::ctStrings; }
  void SetRecObjectConverter(TRecObjectConverter c) { RecObjectConverter = std::move(c); ConverterType = TConverterType::ctObject; }
  void SetRecStringConverter(TRecStringConverter c) { RecStringConverter = std::move(c); ConverterType = TConverterType::ctString; }
  bool IsTypeConverter() const { return lorvik::IsTypeConverter(ConverterType); }

  TObjectsConverter ObjectsConverter;
  TStringsConverter StringsConverter;
  TTypeObjectsConverter TypeObjectsConverter;
  TTypeStringsConverter TypeStringsConverter;
  TObjectConverter ObjectConverter;
  TStringConverter StringConverter;
  TTypeObjectConverter TypeObjectConverter;
  TTypeStringConverter TypeStringConverter;
  TRecObjectsConverter RecObjectsConverter;
  TRecStringsConverter RecStringsConverter;
  TRecObjectConverter RecObjectConverter;
  TRecStringConverter RecStringConverter;
};

// A converter dictionary; its lock makes registration safe while marshallers that share it run.
class TConverterDictionary {
 public:
  void Put(const std::string& key, std::shared_ptr<TConverterEvent> event);
  std::shared_ptr<TConverterEvent> Find(const std::string& key) const;
  bool Contains(const std::string& key) const { return Find(key) != nullptr; }
  bool Empty() const { return empty_; }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<TConverterEvent>> events_;
  std::atomic<bool> empty_{true};
};

// The event sink that builds the output.
class TConverter {
 public:
  virtual ~TConverter() = default;
  virtual std::unique_ptr<TJSONValue> GetSerializedData() = 0;
  virtual void Clear() = 0;
  virtual void OnRefType(const std::string& TypeName, int Id) = 0;
  virtual void OnTypeStart(const std::string& TypeName, int Id) = 0;
  virtual void OnTypeEnd(const std::string& TypeName, int Id) = 0;
  virtual void OnFieldStart(const std::string& FieldName) = 0;
  virtual void OnFieldEnd(const std::string& FieldName) = 0;
  virtual void OnListStart() = 0;
  virtual void OnListEnd() = 0;
  virtual void OnString(const std::string& Data) = 0;
  virtual void OnNumber(const std::string& Data) = 0;
  virtual void OnBoolean(bool Data) = 0;
  virtual void OnNull() = 0;
  virtual bool IsConsistent() const = 0;
  virtual void SetCurrentValue(std::unique_ptr<TJSONValue> Data) = 0;
};

// The sink that builds a JSON tree. GetSerializedData hands the tree over to the caller.
class TJSONConverter : public TConverter {
 public:
  std::unique_ptr<TJSONValue> GetSerializedData() override;
  void Clear() override;
  void OnRefType(const std::string& TypeName, int Id) override;
  void OnTypeStart(const std::string& TypeName, int Id) override;
  void OnTypeEnd(const std::string& TypeName, int Id) override;
  void OnFieldStart(const std::string& FieldName) override;
  void OnFieldEnd(const std::string& FieldName) override;
  void OnListStart() override;
  void OnListEnd() override;
  void OnString(const std::string& Data) override;
  void OnNumber(const std::string& Data) override;
  void OnBoolean(bool Data) override;
  void OnNull() override;
  bool IsConsistent() const override;
  void SetCurrentValue(std::unique_ptr<TJSONValue> Data) override;

 private:
  // Places a new value: becomes the root or the value of the open pair or array; objects and
  // arrays stay open. Returns the value.
  TJSONValue* AppendNode(std::unique_ptr<TJSONValue> node);
  // Adds a pair without value to the open object and keeps it open.
  TJSONPair* AppendPair(std::string name);

  std::unique_ptr<TJSONValue> FRoot;
  std::vector<TJSONAncestor*> FStack;
};

// A sink that writes the compact JSON text directly, the same text the tree's ToString gives.
// GetSerializedData returns nullptr; Text hands the text over.
class TJSONTextConverter : public TConverter {
 public:
  std::unique_ptr<TJSONValue> GetSerializedData() override { return nullptr; }
  std::string Text() { return std::move(out_); }
  void Clear() override;
  void OnRefType(const std::string& TypeName, int Id) override;
  void OnTypeStart(const std::string& TypeName, int Id) override;
  void OnTypeEnd(const std::string& TypeName, int Id) override;
  void OnFieldStart(const std::string& FieldName) override;
  void OnFieldEnd(const std::string& FieldName) override;
  void OnListStart() override;
  void OnListEnd() override;
  void OnString(const std::string& Data) override;
  void OnNumber(const std::string& Data) override;
  void OnBoolean(bool Data) override;
  void OnNull() override;
  bool IsConsistent() const override { return written_ && open_.empty(); }
  void SetCurrentValue(std::unique_ptr<TJSONValue> Data) override;

 private:
  // Before a value: the comma between array elements, and the check that a value may stand here.
  void BeginValue();

  enum class Open : uint8_t { kObject, kArray, kPairEmpty, kPairFull };
  std::string out_;
  std::vector<Open> open_;
  std::vector<bool> has_items_;  // per open object or array
  bool written_ = false;
};

// Marshals objects to JSON trees. One marshaller serves many passes; not thread-safe.
class TJSONMarshal : public TMarshalUnmarshalBase {
 public:
  TJSONMarshal();
  TJSONMarshal(std::unique_ptr<TConverter> Converter);
  // Uses a shared converter dictionary that it neither fills nor frees.
  TJSONMarshal(std::unique_ptr<TConverter> Converter, std::shared_ptr<TConverterDictionary> Converters);

  // Writes Data (an object or nullptr) and returns the finished tree, owned by the caller.
  // Throws EConversionError (and what converters throw); the pass is then abandoned.
  std::unique_ptr<TJSONValue> Marshal(const TObject* Data);
  // The same pass written straight to compact JSON text (what Marshal(Data)->ToString() gives),
  // without building the tree.
  std::string MarshalToString(const TObject* Data);

  void RegisterConverter(const TTypeInfo* clazz, const std::string& Field, std::shared_ptr<TConverterEvent> event);
  void RegisterConverter(const TTypeInfo* clazz, const std::string& Field, TObjectsConverter c);
  void RegisterConverter(const TTypeInfo* clazz, const std::string& Field, TObjectConverter c);
  void RegisterConverter(const TTypeInfo* clazz, const std::string& Field, TStringsConverter c);
  void RegisterConverter(const TTypeInfo* clazz, const std::string& Field, TStringConverter c);
  void RegisterConverter(const TTypeInfo* clazz, TTypeObjectsConverter c);
  void RegisterConverter(const TTypeInfo* clazz, TTypeObjectConverter c);
  void RegisterConverter(const TTypeInfo* clazz, TTypeStringsConverter c);
  void RegisterConverter(const TTypeInfo* clazz, TTypeStringConverter c);
  // Record forms: `rec_type` must be a record type.
  void RegisterRecConverter(const TTypeInfo* rec_type, const std::string& Field, std::shared_ptr<TConverterEvent> event);
  void RegisterConverter(const TTypeInfo* rec_type, const std::string& Field, TRecObjectsConverter c);
  void RegisterConverter(const TTypeInfo* rec_type, const std::string& Field, TRecObjectConverter c);
  void RegisterConverter(const TTypeInfo* rec_type, const std::string& Field, TRecStringsConverter c);
  void RegisterConverter(const TTypeInfo* rec_type, const std::string& Field, TRecStringConverter c);

  void SetId(int Value) { FId = Value; }

 private:
  // One pass: walk, check, hand the result over through `take`, then reset for the next pass.
  void Pass(const TObject* Data, const std::function<void()>& take);
  void MarshalObject(const TObject* Data);
  void MarshalField(TObject* Data, const TFieldInfo& F);
  bool WriteField(TObject* Data, const TFieldInfo& F, const void* address);  // false: declined
  void MarshalValue(const TTypeInfo* type, const void* address, const TFieldInfo* context);
  void MarshalRecord(const TTypeInfo* type, const void* address);
  void FieldConverterOutput(const TConverterEvent& ev, TObject* Data, const std::string& Field);
  void WriteFieldOutput(const TConverterEvent& ev, TObject* Data, const std::string& Field);
  void RecFieldConverterOutput(const TConverterEvent& ev, void* rec, const TTypeInfo* rec_type, const std::string& Field);
  void TypeConverterOutput(const TConverterEvent& ev, TObject* X);
  void FieldInterceptorOutput(TJSONInterceptor& i, TObject* Data, const std::string& Field);
  void TypeInterceptorOutput(TJSONInterceptor& i, TObject* X);
  void WriteObjects(const TListOfObjects& list);
  void WriteStrings(const TListOfStrings& list);
  void AddWarning(TObject* Data, const TFieldInfo& F);
  const std::string& ClassName(const TObject* o);
  const std::string& TypeName(const TTypeInfo* t);
  std::shared_ptr<TConverterEvent> FindConverter(const TTypeInfo* t, const std::string& field) const;

  std::unordered_map<const TObject*, int> FObjectHash;
  std::vector<const TObject*> FInProgress;  // objects whose fields are being written, outermost first
  int FId = 1;
  int FDepth = 0;
  std::unique_ptr<TConverter> FConverter;
  std::shared_ptr<TConverterDictionary> FConverters;
  std::unordered_map<const TTypeInfo*, std::string> FNameCache;  // written type names, per pass
};

}  // namespace lorvik
