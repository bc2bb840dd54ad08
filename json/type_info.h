// The type registry that stands in for run-time type information: for each class, record,
// enumeration, set and array type that takes part in JSON marshalling, its kind, names, fields
// in declaration order, attributes and a parameterless factory. Types register themselves the
// first time their information is asked for; only registered types can be named in JSON.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>
#include <array>
#include <atomic>
#include <mutex>
#include <typeinfo>

namespace lorvik {

enum class TTypeKind {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
  tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray,
  tkUString, tkClassRef, tkPointer, tkProcedure
};

// "tkInteger", "tkMethod", ...
const char* TypeKindName(TTypeKind kind);

// Storage of an ordinal value: 1, 2 or 4 bytes, signed or not.
enum class TOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };

class TObject;
struct TTypeInfo;
struct JSONReflect;

// One field of a class or record.
struct TFieldInfo {
  std::string Name;
  const TTypeInfo* FieldType = nullptr;  // nullptr: the field has no type information
  // Address of the field inside its owner: the object (passed as TObject*) or the record.
  void* (*Address)(void* owner) = nullptr;
  bool JSONMarshalled = true;  // the JSONMarshalled attribute; true when absent
  bool JSONOwned = true;       // the JSONOwned attribute; true when absent
  std::shared_ptr<const JSONReflect> Reflect;  // the JSONReflect attribute, if any

  TFieldInfo& Marshalled(bool on) { JSONMarshalled = on; return *this; }
  TFieldInfo& Owned(bool on) { JSONOwned = on; return *this; }
  TFieldInfo& WithReflect(std::shared_ptr<const JSONReflect> r) { Reflect = std::move(r); return *this; }
};

struct TTypeInfo {
  TTypeKind Kind = TTypeKind::tkUnknown;
  std::string Name;      // the type's own name
  std::string UnitName;  // module (and enclosing types) in front of the name; may be empty
  std::string QualifiedName() const { return UnitName.empty() ? Name : UnitName + "." + Name; }

  // Ordinals (integers, characters, enumerations; set elements through ElementType).
  TOrdType OrdType = TOrdType::otSLong;
  int64_t MinValue = 0;
  int64_t MaxValue = 0;
  std::vector<std::string> Identifiers;  // enumeration identifiers by ordinal

  // Sets (bit i of a 64-bit mask is ordinal i), fixed and dynamic arrays.
  const TTypeInfo* ElementType = nullptr;
  size_t ElementCount = 0;  // fixed arrays
  size_t ElementSize = 0;   // fixed arrays
  size_t (*DynLength)(const void* array) = nullptr;
  void (*DynSetLength)(void* array, size_t length) = nullptr;
  void* (*DynElement)(void* array, size_t index) = nullptr;

  // Classes and records.
  const TTypeInfo* Parent = nullptr;  // classes: the ancestor (nullptr for TObject)
  std::vector<TFieldInfo> Fields;     // classes: own fields; records: all fields
  // Classes: the parameterless constructor, empty when the class has none.
  std::function<std::shared_ptr<TObject>()> Create;
  // Classes: read and write a field declared as std::shared_ptr of this class. SetRef throws
  // std::bad_cast when the object is not of this class.
  std::shared_ptr<TObject> (*GetRef)(const void* field) = nullptr;
  void (*SetRef)(void* field, std::shared_ptr<TObject> object) = nullptr;
  std::vector<std::shared_ptr<const JSONReflect>> Reflect;  // JSONReflect attributes of a class
  // Records: a new zeroed record, its release, and whole-record copy.
  void* (*NewRecord)() = nullptr;
  void (*DeleteRecord)(void* rec) = nullptr;
  void (*CopyRecord)(void* dst, const void* src) = nullptr;

  // Classes: own fields first, then those of each ancestor; records: Fields. Built on first
  // use, once the type and its ancestors are complete.
  const std::vector<const TFieldInfo*>& AllFields() const;
  // Classes: the field of that name (case-sensitive) in AllFields order, or nullptr.
  const TFieldInfo* FindField(std::string_view name) const;
  bool InheritsFrom(const TTypeInfo* ancestor) const;

 private:
  mutable std::once_flag all_fields_once_;
  mutable std::vector<const TFieldInfo*> all_fields_;
};

// Ordinal read and write by storage kind.
int64_t GetOrdValue(const TTypeInfo* type, const void* address);
void SetOrdValue(const TTypeInfo* type, void* address, int64_t value);

// The registry, in registration order. Safe from several threads.
void RegisterTypeInfo(const TTypeInfo* type);
std::vector<const TTypeInfo*> RegisteredTypes();
// The type-unit dictionary: for a short type name, the prefix in front of it in the qualified
// name ("Module."), or the empty text when several registered types have that name. False when
// no registered type has it.
bool TypeUnitPrefix(const std::string& short_name, std::string& prefix);
// The type of that qualified name, or nullptr.
const TTypeInfo* FindTypeInfo(std::string_view qualified_name);

// Base of every class that takes part in marshalling.
class TObject {
 public:
  virtual ~TObject() = default;
  static const TTypeInfo* StaticClassInfo();
  virtual const TTypeInfo* ClassInfo() const { return StaticClassInfo(); }
  bool InheritsFrom(const TTypeInfo* type) const { return ClassInfo()->InheritsFrom(type); }
};

#define LORVIK_CLASS_INFO()                    \
  static const ::lorvik::TTypeInfo* StaticClassInfo(); \
  const ::lorvik::TTypeInfo* ClassInfo() const override { return StaticClassInfo(); }

// A set of enumeration elements or of small integers (ordinals 0..63).
template <class E>
struct TSet {
  uint64_t Bits = 0;
  static int Ord(E e) { return static_cast<int>(e); }
  TSet& Include(E e) { Bits |= uint64_t{1} << Ord(e); return *this; }
  bool Contains(E e) const { return (Bits >> Ord(e)) & 1; }
  bool operator==(const TSet&) const = default;
};

// Type information of a C++ type. Specialise TypeOfImpl for enumerations; records and classes
// provide a static StaticTypeInfo() / StaticClassInfo().
template <class T, class = void>
struct TypeOfImpl;

template <class T>
const TTypeInfo* TypeOf() {
  return TypeOfImpl<T>::Get();
}

namespace type_detail {
const TTypeInfo* Builtin(TTypeKind kind, const char* name, TOrdType ord, int64_t min, int64_t max);
const TTypeInfo* BooleanType();
const TTypeInfo* Register(std::unique_ptr<TTypeInfo> info);  // registers and keeps it for good

template <class T>
constexpr TOrdType OrdTypeOf() {
  if constexpr (sizeof(T) == 1) return std::is_signed_v<T> ? TOrdType::otSByte : TOrdType::otUByte;
  else if constexpr (sizeof(T) == 2) return std::is_signed_v<T> ? TOrdType::otSWord : TOrdType::otUWord;
  else return std::is_signed_v<T> ? TOrdType::otSLong : TOrdType::otULong;
}

template <class T> struct member_pointer;
template <class C, class M> struct member_pointer<M C::*> {
  using owner = C;
  using type = M;
};

template <auto M>
void* FieldAddress(void* owner) {
  using Owner = typename member_pointer<decltype(M)>::owner;
  if constexpr (std::is_base_of_v<TObject, Owner>) {
    return &(static_cast<Owner*>(static_cast<TObject*>(owner))->*M);
  } else {
    return &(static_cast<Owner*>(owner)->*M);
  }
}
}  // namespace type_detail

// Field description from a pointer to member: Field<&TFoo::bar>("bar").
template <auto M>
TFieldInfo Field(std::string name) {
  TFieldInfo f;
  f.Name = std::move(name);
  f.FieldType = TypeOf<typename type_detail::member_pointer<decltype(M)>::type>();
  f.Address = &type_detail::FieldAddress<M>;
  return f;
}

// A field without type information (left out with a warning when written).
template <auto M>
TFieldInfo UntypedField(std::string name) {
  TFieldInfo f;
  f.Name = std::move(name);
  f.Address = &type_detail::FieldAddress<M>;
  return f;
}

namespace type_detail {
// Type information under construction may be asked for again while its fields are described
// (a class with a field of its own class); this lock and the per-type slot make that work.
std::recursive_mutex& BuildMutex();
template <class T>
struct Slot {
  static inline TTypeInfo* info = nullptr;                // set while building, for recursion
  static inline std::atomic<const TTypeInfo*> ready{nullptr};  // set once complete
};
}  // namespace type_detail

// The information of class C derived from Base, registered on the first call; `fields` lists
// the class's own fields. `with_factory` false models a class without a parameterless
// constructor. Call it from C::StaticClassInfo().
template <class C, class Base>
const TTypeInfo* MakeClassType(std::string unit, std::string name,
                               const std::function<std::vector<TFieldInfo>()>& fields,
                               bool with_factory = true,
                               std::vector<std::shared_ptr<const JSONReflect>> reflect = {}) {
  if (const TTypeInfo* done = type_detail::Slot<C>::ready.load(std::memory_order_acquire)) return done;
  std::lock_guard lock(type_detail::BuildMutex());
  TTypeInfo*& slot = type_detail::Slot<C>::info;
  if (slot) return slot;
  auto info = std::make_unique<TTypeInfo>();
  info->Kind = TTypeKind::tkClass;
  info->UnitName = std::move(unit);
  info->Name = std::move(name);
  info->Parent = Base::StaticClassInfo();
  if constexpr (std::is_default_constructible_v<C>) {
    if (with_factory) info->Create = [] { return std::shared_ptr<TObject>(std::make_shared<C>()); };
  }
  info->GetRef = [](const void* field) -> std::shared_ptr<TObject> {
    return *static_cast<const std::shared_ptr<C>*>(field);
  };
  info->SetRef = [](void* field, std::shared_ptr<TObject> object) {
    auto& target = *static_cast<std::shared_ptr<C>*>(field);
    if (!object) {
      target.reset();
      return;
    }
    auto typed = std::dynamic_pointer_cast<C>(object);
    if (!typed) throw std::bad_cast();
    target = std::move(typed);
  };
  info->Reflect = std::move(reflect);
  slot = info.get();
  slot->Fields = fields();
  type_detail::Register(std::move(info));
  type_detail::Slot<C>::ready.store(slot, std::memory_order_release);
  return slot;
}

// The information of record R, registered on the first call. Call it from R::StaticTypeInfo().
template <class R>
const TTypeInfo* MakeRecordType(std::string unit, std::string name,
                                const std::function<std::vector<TFieldInfo>()>& fields) {
  if (const TTypeInfo* done = type_detail::Slot<R>::ready.load(std::memory_order_acquire)) return done;
  std::lock_guard lock(type_detail::BuildMutex());
  TTypeInfo*& slot = type_detail::Slot<R>::info;
  if (slot) return slot;
  auto info = std::make_unique<TTypeInfo>();
  info->Kind = TTypeKind::tkRecord;
  info->UnitName = std::move(unit);
  info->Name = std::move(name);
  info->NewRecord = []() -> void* { return new R{}; };
  // A type-erased handle: only R's own lambda knows the type to free.
  info->DeleteRecord = [](void* rec) { delete static_cast<R*>(rec); };
  info->CopyRecord = [](void* dst, const void* src) { *static_cast<R*>(dst) = *static_cast<const R*>(src); };
  slot = info.get();
  slot->Fields = fields();
  type_detail::Register(std::move(info));
  type_detail::Slot<R>::ready.store(slot, std::memory_order_release);
  return slot;
}

// Builds and registers the information of enumeration E (ordinals 0..n-1).
template <class E>
const TTypeInfo* MakeEnumType(std::string unit, std::string name, std::vector<std::string> identifiers) {
  auto info = std::make_unique<TTypeInfo>();
  info->Kind = TTypeKind::tkEnumeration;
  info->UnitName = std::move(unit);
  info->Name = std::move(name);
  info->OrdType = type_detail::OrdTypeOf<std::underlying_type_t<E>>();
  info->MinValue = 0;
  info->MaxValue = static_cast<int64_t>(identifiers.size()) - 1;
  info->Identifiers = std::move(identifiers);
  return type_detail::Register(std::move(info));
}

template <> struct TypeOfImpl<int32_t> {
  static const TTypeInfo* Get() { return type_detail::Builtin(TTypeKind::tkInteger, "Integer", TOrdType::otSLong, INT32_MIN, INT32_MAX); }
};
template <> struct TypeOfImpl<uint32_t> {
  static const TTypeInfo* Get() { return type_detail::Builtin(TTypeKind::tkInteger, "Cardinal", TOrdType::otULong, 0, UINT32_MAX); }
};
template <> struct TypeOfImpl<int16_t> {
  static const TTypeInfo* Get() { return type_detail::Builtin(TTypeKind::tkInteger, "SmallInt", TOrdType::otSWord, INT16_MIN, INT16_MAX); }
};
template <> struct TypeOfImpl<uint16_t> {
  static const TTypeInfo* Get() { return type_detail::Builtin(TTypeKind::tkInteger, "Word", TOrdType::otUWord, 0, UINT16_MAX); }
};
template <> struct TypeOfImpl<uint8_t> {
  static const TTypeInfo* Get() { return type_detail::Builtin(TTypeKind::tkInteger, "Byte", TOrdType::otUByte, 0, UINT8_MAX); }
};
template <> struct TypeOfImpl<int64_t> {
  static const TTypeInfo* Get() { return type_detail::Builtin(TTypeKind::tkInt64, "Int64", TOrdType::otSLong, INT64_MIN, INT64_MAX); }
};
template <> struct TypeOfImpl<double> {
  static const TTypeInfo* Get() { return type_detail::Builtin(TTypeKind::tkFloat, "Double", TOrdType::otSLong, 0, 0); }
};
template <> struct TypeOfImpl<bool> {
  static const TTypeInfo* Get() { return type_detail::BooleanType(); }
};
template <> struct TypeOfImpl<char> {
  static const TTypeInfo* Get() { return type_detail::Builtin(TTypeKind::tkChar, "AnsiChar", TOrdType::otUByte, 0, 255); }
};
template <> struct TypeOfImpl<char16_t> {
  static const TTypeInfo* Get() { return type_detail::Builtin(TTypeKind::tkWChar, "Char", TOrdType::otUWord, 0, 65535); }
};
template <> struct TypeOfImpl<std::string> {
  static const TTypeInfo* Get() { return type_detail::Builtin(TTypeKind::tkUString, "string", TOrdType::otSLong, 0, 0); }
};
// Kinds that are never written: a method pointer and a plain pointer.
using TNotifyEvent = std::function<void(TObject*)>;
template <> struct TypeOfImpl<TNotifyEvent> {
  static const TTypeInfo* Get() { return type_detail::Builtin(TTypeKind::tkMethod, "TNotifyEvent", TOrdType::otSLong, 0, 0); }
};
template <> struct TypeOfImpl<void*> {
  static const TTypeInfo* Get() { return type_detail::Builtin(TTypeKind::tkPointer, "Pointer", TOrdType::otSLong, 0, 0); }
};

template <class C>
struct TypeOfImpl<std::shared_ptr<C>, std::enable_if_t<std::is_base_of_v<TObject, C>>> {
  static const TTypeInfo* Get() { return C::StaticClassInfo(); }
};

template <class R>
struct TypeOfImpl<R, std::void_t<decltype(R::StaticTypeInfo())>> {
  static const TTypeInfo* Get() { return R::StaticTypeInfo(); }
};

template <class T>
struct TypeOfImpl<std::vector<T>> {
  static const TTypeInfo* Get() {
    static const TTypeInfo* info = [] {
      auto i = std::make_unique<TTypeInfo>();
      i->Kind = TTypeKind::tkDynArray;
      i->UnitName = "System";
      i->ElementType = TypeOf<T>();
      i->Name = "TArray<" + i->ElementType->QualifiedName() + ">";
      i->DynLength = [](const void* a) { return static_cast<const std::vector<T>*>(a)->size(); };
      i->DynSetLength = [](void* a, size_t n) { static_cast<std::vector<T>*>(a)->resize(n); };
      i->DynElement = [](void* a, size_t k) -> void* { return &(*static_cast<std::vector<T>*>(a))[k]; };
      return type_detail::Register(std::move(i));
    }();
    return info;
  }
};

template <class T, size_t N>
struct TypeOfImpl<std::array<T, N>> {
  static const TTypeInfo* Get() {
    static const TTypeInfo* info = [] {
      auto i = std::make_unique<TTypeInfo>();
      i->Kind = TTypeKind::tkArray;
      i->UnitName = "System";
      i->ElementType = TypeOf<T>();
      i->Name = "array[0.." + std::to_string(N - 1) + "] of " + i->ElementType->Name;
      i->ElementCount = N;
      i->ElementSize = sizeof(T);
      return type_detail::Register(std::move(i));
    }();
    return info;
  }
};

template <class T, size_t N>
struct TypeOfImpl<T[N]> {
  static const TTypeInfo* Get() { return TypeOf<std::array<T, N>>(); }
};
static_assert(sizeof(std::array<char16_t, 4>) == sizeof(char16_t[4]));

template <class E>
struct TypeOfImpl<TSet<E>> {
  static const TTypeInfo* Get() {
    static const TTypeInfo* info = [] {
      auto i = std::make_unique<TTypeInfo>();
      i->Kind = TTypeKind::tkSet;
      i->UnitName = "System";
      i->ElementType = TypeOf<E>();
      i->Name = "set of " + i->ElementType->Name;
      return type_detail::Register(std::move(i));
    }();
    return info;
  }
};

}  // namespace lorvik
