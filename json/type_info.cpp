// The type registry and the ordinal accessors.
#include "json/type_info.h"

#include <map>
#include <mutex>

namespace lorvik {

namespace {

// The mutex guards all the other members. Types that come through Register are kept alive by
// owned, while order and the maps hold plain pointers, also to types passed directly to
// RegisterTypeInfo. The std::less<> comparators allow a lookup by string_view without building a
// string.
struct Registry {
  std::mutex mutex;
  std::vector<std::unique_ptr<TTypeInfo>> owned;
  std::vector<const TTypeInfo*> order;
  std::map<std::string, const TTypeInfo*, std::less<>> by_name;
  std::map<std::string, std::string, std::less<>> unit_prefix;  // short name -> prefix or ""
};

// Since the registry is never destroyed, type pointers it owns stay usable even in destructors
// that run at process exit.
Registry& TheRegistry() {
  static Registry* registry = new Registry();  // lives until the process ends
  return *registry;
}

}  // namespace

const char* TypeKindName(TTypeKind kind) {
  static const char* const kNames[] = {
      "tkUnknown", "tkInteger", "tkChar",  "tkEnumeration", "tkFloat",  "tkString",    "tkSet",
      "tkClass",   "tkMethod",  "tkWChar", "tkLString",     "tkWString", "tkVariant",  "tkArray",
      "tkRecord",  "tkInterface", "tkInt64", "tkDynArray",  "tkUString", "tkClassRef", "tkPointer",
      "tkProcedure"};
  return kNames[static_cast<int>(kind)];
}

// Lists the type's own fields first, then those of each ancestor for a class; other kinds stop
// after their own. The list is built once and holds pointers into Fields, so the Fields of the
// type and its ancestors must be complete before the first call and must not change afterwards.
const std::vector<const TFieldInfo*>& TTypeInfo::AllFields() const {
  std::call_once(all_fields_once_, [this] {
    for (const TTypeInfo* t = this; t; t = (Kind == TTypeKind::tkClass ? t->Parent : nullptr)) {
      for (const auto& f : t->Fields) all_fields_.push_back(&f);
    }
  });
  return all_fields_;
}

// Because the nearest class comes first, a field redeclared in a descendant hides the ancestor's
// field of the same name.
const TFieldInfo* TTypeInfo::FindField(std::string_view name) const {
  for (const TFieldInfo* f : AllFields()) {
    if (f->Name == name) return f;
  }
  return nullptr;
}

// A type counts as inheriting from itself, and a null ancestor gives false.
bool TTypeInfo::InheritsFrom(const TTypeInfo* ancestor) const {
  for (const TTypeInfo* t = this; t; t = t->Parent) {
    if (t == ancestor) return true;
  }
  return false;
}

// OrdType decides both the width and the sign: the byte 0xFF reads as -1 for otSByte and as 255
// for otUByte. Copying with memcpy puts no alignment demand on the address.
int64_t GetOrdValue(const TTypeInfo* type, const void* address) {
  switch (type->OrdType) {
    case TOrdType::otSByte: { int8_t v; std::memcpy(&v, address, 1); return v; }
    case TOrdType::otUByte: { uint8_t v; std::memcpy(&v, address, 1); return v; }
    case TOrdType::otSWord: { int16_t v; std::memcpy(&v, address, 2); return v; }
    case TOrdType::otUWord: { uint16_t v; std::memcpy(&v, address, 2); return v; }
    case TOrdType::otSLong: { int32_t v; std::memcpy(&v, address, 4); return v; }
    case TOrdType::otULong: { uint32_t v; std::memcpy(&v, address, 4); return v; }
  }
  return 0;
}

// Only the low bytes that fit the width are stored, so 300 written to an otUByte becomes 44.
// MinValue and MaxValue are not consulted here; range checks belong to the caller.
void SetOrdValue(const TTypeInfo* type, void* address, int64_t value) {
  switch (type->OrdType) {
    case TOrdType::otSByte: { auto v = static_cast<int8_t>(value); std::memcpy(address, &v, 1); break; }
    case TOrdType::otUByte: { auto v = static_cast<uint8_t>(value); std::memcpy(address, &v, 1); break; }
    case TOrdType::otSWord: { auto v = static_cast<int16_t>(value); std::memcpy(address, &v, 2); break; }
    case TOrdType::otUWord: { auto v = static_cast<uint16_t>(value); std::memcpy(address, &v, 2); break; }
    case TOrdType::otSLong: { auto v = static_cast<int32_t>(value); std::memcpy(address, &v, 4); break; }
    case TOrdType::otULong: { auto v = static_cast<uint32_t>(value); std::memcpy(address, &v, 4); break; }
  }
}

// The pointer is stored without taking ownership, so the type must outlive its use through the
// registry. For a repeated qualified name, by_name keeps the first type, while order receives
// every registration.
void RegisterTypeInfo(const TTypeInfo* type) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.order.push_back(type);
  const std::string q = type->QualifiedName();
  r.by_name.emplace(q, type);
  // The prefix is what stands in front of the name, so that prefix + name gives the qualified
  // name back; a second type of the same name makes the short name unusable.
  auto [it, added] = r.unit_prefix.emplace(type->Name, q.substr(0, q.size() - type->Name.size()));
  // "Shop.TOrder" less the six characters of "TOrder" leaves "Shop.". If "Stock.TOrder" follows,
  // the prefix is cleared, and it stays empty for later types of that name.
  if (!added) it->second.clear();
}

// False means the name is unknown and leaves prefix untouched; true with an empty prefix means the
// short name cannot be used. The prefix is copied under the lock because a later registration may
// clear the stored one.
bool TypeUnitPrefix(const std::string& short_name, std::string& prefix) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.unit_prefix.find(short_name);
  if (it == r.unit_prefix.end()) return false;
  prefix = it->second;
  return true;
}

// Returns a copy, so the caller can iterate without the lock while other threads register types.
std::vector<const TTypeInfo*> RegisteredTypes() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.order;
}

const TTypeInfo* FindTypeInfo(std::string_view qualified_name) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.by_name.find(qualified_name);
  return it == r.by_name.end() ? nullptr : it->second;
}

namespace type_detail {

std::recursive_mutex& BuildMutex() {
  static std::recursive_mutex* mutex = new std::recursive_mutex();
  return *mutex;
}

const TTypeInfo* Register(std::unique_ptr<TTypeInfo> info) {
  const TTypeInfo* raw = info.get();
  {
    // This scope ends the lock before RegisterTypeInfo takes the same mutex, which is not
    // recursive; holding it across that call would deadlock.
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.owned.push_back(std::move(info));
  }
  RegisterTypeInfo(raw);
  return raw;
}

// The name alone is the key: a second call with the same name returns the first entry and ignores
// its other arguments. The local lock is held through Register, so two threads cannot both create
// and register one name.
const TTypeInfo* Builtin(TTypeKind kind, const char* name, TOrdType ord, int64_t min, int64_t max) {
  // One entry per name; built-in types are few, so a small locked map does.
  static std::mutex mutex;
  static std::map<std::string, const TTypeInfo*>* made = new std::map<std::string, const TTypeInfo*>();
  std::lock_guard lock(mutex);
  auto it = made->find(name);
  if (it != made->end()) return it->second;
  auto info = std::make_unique<TTypeInfo>();
  info->Kind = kind;
  info->Name = name;
  info->UnitName = "System";
  info->OrdType = ord;
  info->MinValue = min;
  info->MaxValue = max;
  const TTypeInfo* raw = Register(std::move(info));
  made->emplace(name, raw);
  return raw;
}

const TTypeInfo* BooleanType() {
  // The static initializer registers the type just once; a second registration would clear its
  // prefix and make the short name "Boolean" unusable. The identifiers are listed in ordinal
  // order, False as 0 and True as 1.
  static const TTypeInfo* info = [] {
    auto i = std::make_unique<TTypeInfo>();
    i->Kind = TTypeKind::tkEnumeration;
    i->Name = "Boolean";
    i->UnitName = "System";
    i->OrdType = TOrdType::otUByte;
    i->MinValue = 0;
    i->MaxValue = 1;
    i->Identifiers = {"False", "True"};
    return Register(std::move(i));
  }();
  return info;
}

}  // namespace type_detail

const TTypeInfo* TObject::StaticClassInfo() {
  static const TTypeInfo* info = [] {
    auto i = std::make_unique<TTypeInfo>();
    i->Kind = TTypeKind::tkClass;
    i->Name = "TObject";
    i->UnitName = "System";
    i->Create = [] { return std::make_shared<TObject>(); };
    // The address must be that of a std::shared_ptr<TObject> exactly, since the cast is unchecked.
    // Reading returns a further owner of the object; SetRef drops the field's previous reference
    // when it stores the new one.
    i->GetRef = [](const void* field) { return *static_cast<const std::shared_ptr<TObject>*>(field); };
    i->SetRef = [](void* field, std::shared_ptr<TObject> object) {
      *static_cast<std::shared_ptr<TObject>*>(field) = std::move(object);
    };
    return type_detail::Register(std::move(i));
  }();
  return info;
}

}  // namespace lorvik
