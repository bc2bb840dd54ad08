// The JSON unmarshaller: rebuilds an object graph from a tree in the marshalled object format.
// It creates only classes known to the type registry, resolves "ref" nodes to objects built
// earlier in the same call, and lets reverters, interceptors and population customizers take
// over fields that plain assignment cannot fill.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "json/json_value.h"
#include "json/marshal_base.h"

namespace lorvik {

using TObjectsReverter = std::function<void(TObject* Data, const std::string& Field, const TListOfObjects& Args)>;
using TStringsReverter = std::function<void(TObject* Data, const std::string& Field, const TListOfStrings& Args)>;
using TTypeObjectsReverter = std::function<std::shared_ptr<TObject>(const TListOfObjects& Data)>;
using TTypeStringsReverter = std::function<std::shared_ptr<TObject>(const TListOfStrings& Data)>;
using TObjectReverter = std::function<void(TObject* Data, const std::string& Field, std::shared_ptr<TObject> Arg)>;
using TStringReverter = std::function<void(TObject* Data, const std::string& Field, const std::string& Arg)>;
using TTypeObjectReverter = std::function<std::shared_ptr<TObject>(std::shared_ptr<TObject> Data)>;
using TTypeStringReverter = std::function<std::shared_ptr<TObject>(const std::string& Data)>;
using TRecObjectsReverter = std::function<void(void* Data, const TTypeInfo* RecType, const std::string& Field, const TListOfObjects& Args)>;
using TRecStringsReverter = std::function<void(void* Data, const TTypeInfo* RecType, const std::string& Field, const TListOfStrings& Args)>;
using TRecObjectReverter = std::function<void(void* Data, const TTypeInfo* RecType, const std::string& Field, std::shared_ptr<TObject> Arg)>;
using TRecStringReverter = std::function<void(void* Data, const TTypeInfo* RecType, const std::string& Field, const std::string& Arg)>;

// One registered reverter; setting a callback also sets ReverterType.
class TReverterEvent {
 public:
  TReverterEvent() = default;
  TReverterEvent(const TTypeInfo* FieldClassType, std::string FieldName)
      : FieldClassType(FieldClassType), FieldName(std::move(FieldName)) {}

  const TTypeInfo* FieldClassType = nullptr;
  std::string FieldRecordName;
  std::string FieldName;
  TReverterType ReverterType = TReverterType::rtObjects;

  void SetObjectsReverter(TObjectsReverter r) { ObjectsReverter = std::move(r); ReverterType = TReverterType::rtObjects; }
  void SetStringsReverter(TStringsReverter r) { StringsReverter = std::move(r); ReverterType = TReverterType::rtStrings; }
  void SetTypeObjectsReverter(TTypeObjectsReverter r) { TypeObjectsReverter = std::move(r); ReverterType = TReverterType::rtTypeObjects; }
  void SetTypeStringsReverter(TTypeStringsReverter r) { TypeStringsReverter = std::move(r); ReverterType = TReverterType::rtTypeStrings; }
  void SetObjectReverter(TObjectReverter r) { ObjectReverter = std::move(r); ReverterType = TReverterType::rtObject; }
  void SetStringReverter(TStringReverter r) { StringReverter = std::move(r); ReverterType = TReverterType::rtString; }
  void SetTypeObjectReverter(TTypeObjectReverter r) { TypeObjectReverter = std::move(r); ReverterType = TReverterType::rtTypeObject; }
  void SetTypeStringReverter(TTypeStringReverter r) { TypeStringReverter = std::move(r); ReverterType = TReverterType::rtTypeString; }
  void SetRecObjectsReverter(TRecObjectsReverter r) { RecObjectsReverter = std::move(r); ReverterType = TReverterType::rtObjects; }
  void SetRecStringsReverter(TRecStringsReverter r) { RecStringsReverter = std::move(r); ReverterType = TReverterType::rtStrings; }
  void SetRecObjectReverter(TRecObjectReverter r) { RecObjectReverter = std::move(r); ReverterType = TReverterType::rtObject; }
  void SetRecStringReverter(TRecStringReverter r) { RecStringReverter = std::move(r); ReverterType = TReverterType::rtString; }
  bool IsTypeReverter() const { return lorvik::IsTypeReverter(ReverterType); }

  TObjectsReverter ObjectsReverter;
  TStringsReverter StringsReverter;
  TTypeObjectsReverter TypeObjectsReverter;
  TTypeStringsReverter TypeStringsReverter;
  TObjectReverter ObjectReverter;
  TStringReverter StringReverter;
  TTypeObjectReverter TypeObjectReverter;
  TTypeStringReverter TypeStringReverter;
  TRecObjectsReverter RecObjectsReverter;
  TRecStringsReverter RecStringsReverter;
  TRecObjectReverter RecObjectReverter;
  TRecStringReverter RecStringReverter;
};

// A reverter dictionary; its lock makes registration safe while unmarshallers that share it run.
class TReverterDictionary {
 public:
  void Put(const std::string& key, std::shared_ptr<TReverterEvent> event);
  std::shared_ptr<TReverterEvent> Find(const std::string& key) const;
  bool Empty() const { return empty_; }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<TReverterEvent>> events_;
  std::atomic<bool> empty_{true};
};

// Prepares and finishes the filling of one object.
class TJSONPopulationCustomizer {
 public:
  using TCanPopulate = std::function<bool(TObject* Data, const TFieldInfo& Field)>;
  explicit TJSONPopulationCustomizer(TCanPopulate can_populate = nullptr) : FCanPopulate(std::move(can_populate)) {}
  virtual ~TJSONPopulationCustomizer() = default;

  virtual bool CanPopulate(TObject* Data, const TFieldInfo& Field);
  // Frees the object held in the field and empties it, when the field passes CanPopulate.
  virtual void DoFieldPopulated(TObject* Data, const TFieldInfo* Field);
  // The field has just been read from the JSON.
  virtual void FieldRead(TObject* Data, const TFieldInfo* Field);
  virtual void PrePopulate(TObject* Data);
  virtual void PostPopulate(TObject* Data);

 protected:
  TCanPopulate FCanPopulate;
};

// The default customizer: objects the constructor put into owned fields are set aside before
// the fields are read and put back afterwards unless the JSON gave the field a new value.
class TInternalJSONPopulationCustomizer : public TJSONPopulationCustomizer {
 public:
  using TJSONPopulationCustomizer::TJSONPopulationCustomizer;
  void DoFieldPopulated(TObject* Data, const TFieldInfo* Field) override;
  void FieldRead(TObject* Data, const TFieldInfo* Field) override;
  void PostPopulate(TObject* Data) override;

 private:
  std::map<const TFieldInfo*, std::shared_ptr<TObject>> FBackupCache;
};

// Parses a set literal into the 64-bit set at `address`. Throws ConvertError with the
// "StringToSet: ..." texts.
void StringToSet(const TTypeInfo* set_type, const std::string& text, void* address);

// Rebuilds objects. Not thread-safe (the shared reverter dictionary excepted).
class TJSONUnMarshal : public TMarshalUnmarshalBase {
 public:
  TJSONUnMarshal();
  explicit TJSONUnMarshal(std::shared_ptr<TReverterDictionary> Reverters);

  // Data must be a JSON object in the marshalled format. Returns the new object (the caller's).
  // Throws EConversionError, ConvertError or EInvalidCast; nothing built is then kept.
  // A "ref" to an object whose own fields are still being read is refused: the graphs built
  // here own their objects, and a cycle would never be released.
  std::shared_ptr<TObject> Unmarshal(const TJSONValue* Data);

  bool TypesWithoutUnits() const { return FShortNameFound; }

  void RegisterReverter(const TTypeInfo* clazz, const std::string& Field, std::shared_ptr<TReverterEvent> event);
  void RegisterReverter(const TTypeInfo* clazz, const std::string& Field, TObjectsReverter r);
  void RegisterReverter(const TTypeInfo* clazz, const std::string& Field, TObjectReverter r);
  void RegisterReverter(const TTypeInfo* clazz, const std::string& Field, TStringsReverter r);
  void RegisterReverter(const TTypeInfo* clazz, const std::string& Field, TStringReverter r);
  void RegisterReverter(const TTypeInfo* clazz, TTypeObjectsReverter r);
  void RegisterReverter(const TTypeInfo* clazz, TTypeObjectReverter r);
  void RegisterReverter(const TTypeInfo* clazz, TTypeStringsReverter r);
  void RegisterReverter(const TTypeInfo* clazz, TTypeStringReverter r);
  void RegisterRecReverter(const TTypeInfo* rec_type, const std::string& Field, std::shared_ptr<TReverterEvent> event);
  void RegisterReverter(const TTypeInfo* rec_type, const std::string& Field, TRecObjectsReverter r);
  void RegisterReverter(const TTypeInfo* rec_type, const std::string& Field, TRecObjectReverter r);
  void RegisterReverter(const TTypeInfo* rec_type, const std::string& Field, TRecStringsReverter r);
  void RegisterReverter(const TTypeInfo* rec_type, const std::string& Field, TRecStringReverter r);

  // A new object of the registered class of that qualified name, or nullptr when there is no
  // such class or it has no parameterless constructor.
  static std::shared_ptr<TObject> ObjectInstance(const std::string& TypeName);

 private:
  std::shared_ptr<TObject> CreateObject(const TJSONObject* J);
  void Populate(const std::shared_ptr<TObject>& O, const TJSONValue* fields);
  void PopulateFields(const TJSONObject* F, TObject* O, TJSONPopulationCustomizer& C);
  void PopulateRecord(const TJSONObject* F, const TTypeInfo* R, void* rec);
  void ApplyReverter(const TReverterEvent& ev, TObject* O, void* rec, const TTypeInfo* rec_type,
                     const std::string& N, const TJSONValue* V, const TFieldInfo* field, void* owner);
  // Returns false when a nested object could not be instantiated (the member was skipped).
  bool AssignValue(const std::string& N, const TJSONValue* V, const TFieldInfo& field, void* address,
                   TObject* O, const TTypeInfo* R);
  void ValueConversion(const TJSONValue* V, const TTypeInfo* T, void* address);
  void AssignArray(const std::string& N, const TJSONArray* A, const TFieldInfo& field, void* address, bool in_record);
  std::shared_ptr<TObject> ResolveRef(const TJSONObject* J, const std::string& type_name);
  std::string TypeNameOf(const TJSONObject* J);
  void EnterLevel();

  std::unordered_map<std::string, std::shared_ptr<TObject>> FObjectHash;
  std::vector<const TObject*> FInProgress;  // objects whose fields are being read, outermost first
  std::shared_ptr<TReverterDictionary> FReverters;
  int FDepth = 0;
};

}  // namespace lorvik
