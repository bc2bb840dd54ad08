// The JSON unmarshaller, the population customizers and the set-literal parser.
#include "json/json_unmarshal.h"

#include <algorithm>
#include <limits>

#include "core/errors.h"
#include "core/format.h"
#include "core/text_utils.h"
#include "platform/os/ascii.h"

namespace lorvik {

namespace {

// These four kinds share one storage form here: TextToValue writes through a std::string pointer
// for each of them.
bool IsTextKind(TTypeKind k) {
  return k == TTypeKind::tkString || k == TTypeKind::tkLString || k == TTypeKind::tkWString || k == TTypeKind::tkUString;
}

// First code point of a UTF-8 text (0 when empty).
uint32_t FirstCodePoint(const std::string& s) {
  if (s.empty()) return 0;
  const auto c = static_cast<unsigned char>(s[0]);
  if (c < 0x80) return c;
  // The lead byte gives the number of continuation bytes, and 0x3F shifted right by that number
  // masks off the length bits. For E2 82 AC, extra is 2 and the mask 0x0F leaves 2; adding 0x02
  // gives 130, then adding 0x2C gives 8364, which is U+20AC.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  uint32_t cp = c & (0x3F >> extra);
  // The size test ends the loop early on a truncated sequence, so the result is then built from
  // the bytes present and nothing past the end is read.
  for (int i = 1; i <= extra && i < static_cast<int>(s.size()); ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return cp;
}

// The ordinal is the position in Identifiers, compared without regard to case, and the first match
// wins. Text that matches no identifier throws instead of falling back to ordinal 0.
int EnumOrdinal(const TTypeInfo* t, const std::string& s) {
  for (size_t i = 0; i < t->Identifiers.size(); ++i) {
    if (os::EqualsNoCase(t->Identifiers[i], s)) return static_cast<int>(i);
  }
  throw ConvertError("'" + s + "' is not a valid value of " + t->Name);
}

// Is the kind one that the text conversion can fill?
bool TextConvertible(TTypeKind k) {
  // Keep this list in step with the cases of TextToValue. AssignValue uses it to refuse a field
  // with a message that names it, and SetEmpty uses it to leave other kinds untouched.
  return k == TTypeKind::tkInteger || k == TTypeKind::tkInt64 || k == TTypeKind::tkChar || k == TTypeKind::tkWChar ||
         k == TTypeKind::tkEnumeration || k == TTypeKind::tkFloat || IsTextKind(k);
}

// Text conversion: S to a value of T stored at `address`.
void TextToValue(const std::string& S, const TTypeInfo* T, void* address) {
  // The caller must pass an address whose storage matches T->Kind, since nothing here can check
  // it. Empty text counts as 0 for the integer and character kinds, but an enumeration still looks
  // it up as an identifier.
  switch (T->Kind) {
    case TTypeKind::tkInteger: {
      int64_t v = 0;
      if (!S.empty()) {
        v = StrToInt64(S);
        // The type's own limits are checked before the store, so 300 for a type with the range
        // 0..255 is an error and not a truncated value.
        if (v < T->MinValue || v > T->MaxValue) throw ConvertError("'" + S + "' is not a valid integer value");
      }
      SetOrdValue(T, address, v);
      return;
    }
    case TTypeKind::tkInt64: {
      const int64_t v = S.empty() ? 0 : StrToInt64(S);
      std::memcpy(address, &v, sizeof v);
      return;
    }
    case TTypeKind::tkChar: {
      uint32_t cp = FirstCodePoint(S);
      // A one-byte character cannot hold a code point above 255, so such text is stored as a
      // question mark. Only the first character of a longer text is used.
      SetOrdValue(T, address, cp > 255 ? '?' : cp);
      return;
    }
    case TTypeKind::tkWChar: {
      uint32_t cp = FirstCodePoint(S);
      // A code point beyond the 16-bit range becomes U+FFFD, the Unicode replacement character,
      // and is not split into a surrogate pair.
      SetOrdValue(T, address, cp > 0xFFFF ? 0xFFFD : cp);
      return;
    }
    case TTypeKind::tkEnumeration:
      SetOrdValue(T, address, EnumOrdinal(T, S));
      return;
    case TTypeKind::tkFloat: {
      // The writer's forms of the values that have no number text.
      double v;
      // These three spellings are matched exactly, case included; other text goes to StrToFloat
      // with the JSON number settings, so the decimal separator does not follow the user's locale.
      if (S == "NAN") v = std::numeric_limits<double>::quiet_NaN();
      else if (S == "INF") v = std::numeric_limits<double>::infinity();
      else if (S == "-INF") v = -std::numeric_limits<double>::infinity();
      else v = StrToFloat(S, JsonNumberSettings());
      std::memcpy(address, &v, sizeof v);
      return;
    }
    case TTypeKind::tkString:
      *static_cast<std::string*>(address) = std::string(Utf8LeftBytes(S, 255));  // a short string: 255 bytes
      return;
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      *static_cast<std::string*>(address) = S;
      return;
    default:
      // Reached for classes, records, sets and arrays, among others. ValueConversion relies on
      // this throw because it does not test the kind before it passes text on.
      ThrowConversionError("Value " + S + " cannot be converted into " + T->Name + ". You may use a user-defined reverter");
  }
}

// The empty value of T at `address`.
void SetEmpty(const TTypeInfo* T, void* address) {
  // Used for JSON null and for a missing value. Kinds that are neither listed here nor text
  // convertible keep what they hold.
  switch (T->Kind) {
    case TTypeKind::tkClass: T->SetRef(address, nullptr); return;
    case TTypeKind::tkDynArray: T->DynSetLength(address, 0); return;
    // Sets are stored as a full 64-bit mask, the same eight bytes that StringToSet writes, so the
    // storage behind a set field must be that large.
    case TTypeKind::tkSet: { uint64_t z = 0; std::memcpy(address, &z, sizeof z); return; }
    case TTypeKind::tkRecord: {
      // A newly made record serves as the source of empty values, and CopyRecord carries them
      // over, so this code needs no knowledge of the record's fields.
      void* zero = T->NewRecord();
      T->CopyRecord(address, zero);
      T->DeleteRecord(zero);
      return;
    }
    case TTypeKind::tkArray:
      // A fixed array keeps its length, so each element is emptied in place. With an ElementSize
      // of 8, element 2 lies 16 bytes from the start.
      for (size_t i = 0; i < T->ElementCount; ++i) SetEmpty(T->ElementType, static_cast<char*>(address) + i * T->ElementSize);
      return;
    default:
      // An enumeration has no identifier for empty text, so its first one is used, which gives
      // ordinal 0. The other convertible kinds get the empty string.
      if (TextConvertible(T->Kind)) TextToValue(T->Kind == TTypeKind::tkEnumeration ? T->Identifiers.at(0) : "", T, address);
  }
}

// Stores `obj` in a field of class type T; an object of another class is refused as the
// direct-field path refuses it, so no std::bad_cast leaves the unmarshaller.
void AssignObject(const TTypeInfo* T, void* address, std::shared_ptr<TObject> obj) {
  // A null object passes the class test and clears the reference, which is how the type reverters
  // handle JSON null. The kind is checked first, because SetRef is meaningful only for a class
  // field.
  if (T->Kind != TTypeKind::tkClass || (obj && !obj->InheritsFrom(T))) throw EInvalidCast();
  T->SetRef(address, std::move(obj));
}

void SetBoolean(const TTypeInfo* T, void* address, bool value) {
  // A boolean is modelled as an enumeration with false at 0 and true at 1. JSON true or false for
  // a number or text field is therefore refused, not converted.
  if (T->Kind != TTypeKind::tkEnumeration) throw EInvalidCast();
  SetOrdValue(T, address, value ? 1 : 0);
}

// The record is recognised by its type name and by its first field, because callers write the
// count straight into Fields[0].
bool IsListCountRecord(const TTypeInfo* T) {
  return T->Kind == TTypeKind::tkRecord && T->Name == "TListHelper" && T->Fields.size() > 1 &&
         T->Fields[0].Name == "FCount";
}

// Owns a temporary record for the length of a scope. Records are filled recursively and any level
// may throw, so the destructor is what frees the record on that path.
struct RecordHolder {
  const TTypeInfo* type;
  void* rec;
  explicit RecordHolder(const TTypeInfo* t) : type(t), rec(t->NewRecord()) {}
  ~RecordHolder() { type->DeleteRecord(rec); }
};

}  // namespace

// ---- set literal ----

void StringToSet(const TTypeInfo* set_type, const std::string& text, void* address) {
  // The text is split into runs of letters, digits and underscores, and other characters merely
  // separate them. That is why both a plain literal such as [a, b] and the text of a JSON array
  // can be read.
  if (set_type->Kind != TTypeKind::tkSet) {
    throw ConvertError(std::string("argument must be a set type; ") + TypeKindName(set_type->Kind) + " not allowed");
  }
  const TTypeInfo* elem = set_type->ElementType;
  uint64_t bits = 0;
  // The target is emptied before parsing and written again only at the end, so a bad element
  // leaves an empty set and not a half-filled one.
  std::memcpy(address, &bits, sizeof bits);
  auto is_ident = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  // The mask has 64 bits, so the element range is cut to 0..63. An element type of 1..200 accepts
  // ordinals 1 to 63 here.
  const int64_t lo = std::max<int64_t>(elem->MinValue, 0);
  const int64_t hi = std::min<int64_t>(elem->MaxValue, 63);
  size_t i = 0;
  const size_t n = text.size();
  while (true) {
    while (i < n && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    if (i >= n) break;
    if (!is_ident(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < n && is_ident(text[i])) ++i;
    const std::string run = text.substr(start, i - start);
    int64_t ord = 0;
    if (elem->Kind == TTypeKind::tkEnumeration) {
      ord = -1;
      // The loop does not stop at a match, so if two identifiers differ only in case, the later
      // one wins, unlike in EnumOrdinal.
      for (size_t k = 0; k < elem->Identifiers.size(); ++k) {
        if (os::EqualsNoCase(elem->Identifiers[k], run)) ord = static_cast<int64_t>(k);
      }
      if (ord < 0) throw ConvertError("StringToSet: '" + run + "' not a valid literal for the set type");
    } else {
      int code = 0;
      // Val reports a bad character through code and does not throw, so a run such as 12x is
      // caught by the test that follows.
      Val(run, ord, code);
      if (code != 0) throw ConvertError("StringToSet: '" + run + "' not a valid literal for the set type");
    }
    // This check also protects the shift below, since shifting a 64-bit value by 64 or more, or by
    // a negative count, is undefined.
    if (ord < lo || ord > hi) {
      throw ConvertError("StringToSet: " + std::to_string(ord) + " is out of range [" + std::to_string(lo) + ".." +
                         std::to_string(hi) + "]");
    }
    // Repeated elements are harmless because the bit is merely set again. The text [1, 3, 3] gives
    // 2 | 8, so the mask is 10.
    bits |= uint64_t{1} << ord;
  }
  std::memcpy(address, &bits, sizeof bits);
}

// ---- customizers ----

bool TJSONPopulationCustomizer::CanPopulate(TObject* Data, const TFieldInfo& Field) {
  // A supplied predicate replaces the field's own JSONMarshalled flag entirely; the two are not
  // combined.
  if (FCanPopulate) return FCanPopulate(Data, Field);
  return Field.JSONMarshalled;
}

void TJSONPopulationCustomizer::DoFieldPopulated(TObject* Data, const TFieldInfo* Field) {
  // The base version drops the old object for good. The internal customizer keeps it in a cache so
  // that it can be put back.
  if (Field && CanPopulate(Data, *Field)) Field->FieldType->SetRef(Field->Address(static_cast<void*>(Data)), nullptr);
}

void TJSONPopulationCustomizer::FieldRead(TObject*, const TFieldInfo*) {}

// Clears owned object fields before the JSON is read, so a new object does not meet the one the
// constructor made. A field qualifies if it has a class type, is marked JSONOwned, may be
// populated and holds an object at this moment.
void TJSONPopulationCustomizer::PrePopulate(TObject* Data) {
  for (const TFieldInfo* f : Data->ClassInfo()->AllFields()) {
    if (!f->FieldType || f->FieldType->Kind != TTypeKind::tkClass || !f->JSONOwned) continue;
    if (!CanPopulate(Data, *f)) continue;
    if (f->FieldType->GetRef(f->Address(static_cast<void*>(Data)))) DoFieldPopulated(Data, f);
  }
}

void TJSONPopulationCustomizer::PostPopulate(TObject*) {}

void TInternalJSONPopulationCustomizer::DoFieldPopulated(TObject* Data, const TFieldInfo* Field) {
  if (!Field) return;
  void* address = Field->Address(static_cast<void*>(Data));
  // The reference must be saved before the field is set to null on the next line. CanPopulate is
  // not asked again, since PrePopulate has already done so.
  FBackupCache[Field] = Field->FieldType->GetRef(address);
  Field->FieldType->SetRef(address, nullptr);
}

// Once the JSON has supplied a value, the saved object is forgotten, so PostPopulate cannot
// overwrite the new value. This holds for JSON null too: the field stays null.
void TInternalJSONPopulationCustomizer::FieldRead(TObject*, const TFieldInfo* Field) { FBackupCache.erase(Field); }

void TInternalJSONPopulationCustomizer::PostPopulate(TObject* Data) {
  // What is left in the cache are the fields that the JSON did not supply, and they get their
  // earlier objects back. The cache is then cleared because its entries belong to this one Data
  // object.
  for (auto& [field, object] : FBackupCache) field->FieldType->SetRef(field->Address(static_cast<void*>(Data)), object);
  FBackupCache.clear();
}

// ---- reverter dictionary ----

void TReverterDictionary::Put(const std::string& key, std::shared_ptr<TReverterEvent> event) {
  // A second registration under the same key replaces the first.
  std::lock_guard lock(mutex_);
  events_[key] = std::move(event);
  empty_ = false;
}

std::shared_ptr<TReverterEvent> TReverterDictionary::Find(const std::string& key) const {
  // Lets an unmarshaller without reverters skip the lock on each field. The result is a shared
  // pointer, so an event in use stays alive even if Put replaces it meanwhile.
  if (empty_) return nullptr;
  std::lock_guard lock(mutex_);
  auto it = events_.find(key);
  return it == events_.end() ? nullptr : it->second;
}

// ---- the unmarshaller ----

TJSONUnMarshal::TJSONUnMarshal() : FReverters(std::make_shared<TReverterDictionary>()) {}

// The dictionary is shared, not copied, so a reverter registered through one unmarshaller is also
// seen by the others that hold the same dictionary.
TJSONUnMarshal::TJSONUnMarshal(std::shared_ptr<TReverterDictionary> Reverters) : FReverters(std::move(Reverters)) {}

// Returns null for an unknown name, a type that is not a class, or a class without a factory, and
// leaves the reaction to the caller: CreateObject throws, while AssignValue records a warning.
std::shared_ptr<TObject> TJSONUnMarshal::ObjectInstance(const std::string& TypeName) {
  const TTypeInfo* t = FindTypeInfo(TypeName);
  if (!t || t->Kind != TTypeKind::tkClass || !t->Create) return nullptr;
  return t->Create();
}

std::shared_ptr<TObject> TJSONUnMarshal::Unmarshal(const TJSONValue* Data) {
  const auto* J = JSONAs<TJSONObject>(Data);
  if (!J) ThrowConversionError("The input value is not a valid Object");
  // Warnings are cleared at the start and not by the reset at the end, so the caller can still
  // read them after this call.
  ClearWarnings(true);
  // Runs on return and on throw. An exception skips the matching FDepth decrements and FInProgress
  // pops further down, so without this reset the next call would start with a false depth and
  // stale ids.
  struct Reset {
    TJSONUnMarshal* u;
    ~Reset() {
      u->FObjectHash.clear();
      u->FInProgress.clear();
      u->FDepth = 0;
    }
  } reset{this};
  return CreateObject(J);
}

// Limits recursion, so deeply nested input ends in an exception and not in stack exhaustion. Each
// successful call needs one --FDepth on the normal way out; after a throw, the reset in Unmarshal
// restores the count.
void TJSONUnMarshal::EnterLevel() {
  if (++FDepth > kMaxMarshalDepth) {
    ThrowConversionError("Internal: JSON nested deeper than " + std::to_string(kMaxMarshalDepth) + " levels");
  }
}

// An empty result covers both a missing type and one that is not a string. CreateObject treats it
// as an error, AssignValue as a null reference.
std::string TJSONUnMarshal::TypeNameOf(const TJSONObject* J) {
  const auto* t = JSONAs<TJSONString>(J->GetValue("type"));
  return t ? t->Value() : std::string();
}

std::shared_ptr<TObject> TJSONUnMarshal::ResolveRef(const TJSONObject* J, const std::string& type_name) {
  // Callers test for the "ref" pair first, because the value is dereferenced here without a check.
  const TJSONValue* ref = J->GetValue("ref");
  const std::string key = ref->ToString();
  auto it = FObjectHash.find(key);
  // Ids are entered as their nodes are reached, so a reference works only if the object it names
  // came earlier in the document.
  if (it == FObjectHash.end()) ThrowConversionError("Internal: Object type " + type_name + " not found for id: " + key);
  // An object still being filled is already in the hash, and a reference to it would close a
  // cycle. If the object with id 1 has a child whose field holds ref 1, object 1 is still in
  // FInProgress and the call throws.
  if (std::find(FInProgress.begin(), FInProgress.end(), it->second.get()) != FInProgress.end()) {
    ThrowConversionError("Internal: Object type " + type_name + " with id " + key + " refers to itself; cyclic graphs are not accepted");
  }
  return it->second;
}

void TJSONUnMarshal::Populate(const std::shared_ptr<TObject>& O, const TJSONValue* fields) {
  const auto* F = JSONAs<TJSONObject>(fields);
  if (!F) ThrowConversionError("Internal: Object node of type " + O->ClassInfo()->Name + " has no fields");
  std::unique_ptr<TJSONPopulationCustomizer> own;
  const auto& reflect = O->ClassInfo()->Reflect;
  // Only the last attribute of the class is asked for a customizer. If there is none, or it
  // supplies none, the internal one is used, with ShouldMarshal as its predicate.
  if (!reflect.empty() && reflect.back()) own = reflect.back()->JSONPopulationCustomizer();
  TInternalJSONPopulationCustomizer internal(
      [this](TObject* Data, const TFieldInfo& Field) { return ShouldMarshal(Data, Field); });
  TJSONPopulationCustomizer& C = own ? *own : internal;
  // FInProgress works as a stack around the three steps below. PrePopulate has to come before the
  // fields and PostPopulate after them, because the latter decides by what FieldRead was told in
  // between.
  FInProgress.push_back(O.get());
  C.PrePopulate(O.get());
  PopulateFields(F, O.get(), C);
  C.PostPopulate(O.get());
  FInProgress.pop_back();
}

std::shared_ptr<TObject> TJSONUnMarshal::CreateObject(const TJSONObject* J) {
  EnterLevel();
  std::shared_ptr<TObject> result;
  const TJSONValue* id = J->GetValue("id");
  // An id marks a full object node. With FNoReferences on, a node without an id is read as a full
  // object as well, and "ref" is not looked at.
  if (id || FNoReferences) {
    const std::string raw_name = TypeNameOf(J);
    if (raw_name.empty()) ThrowConversionError("Internal: Object node without type: " + J->ToString());
    std::string name = TryGetQualifiedName(raw_name);
    auto obj = ObjectInstance(name);
    if (!obj) {
      // If the qualified name is unknown, the part up to the first dot is dropped and the rest is
      // tried: Shapes.TCircle is looked up again as TCircle, and A.B.TCircle as B.TCircle.
      const size_t dot = name.find('.');
      if (dot != std::string::npos) {
        name = TryGetQualifiedName(name.substr(dot + 1));
        obj = ObjectInstance(name);
      }
    }
    if (!obj) ThrowConversionError("Internal: Cannot instantiate type " + name);
    const std::string key = FNoReferences || !id ? std::string() : id->ToString();
    if (!key.empty()) {
      // The id is entered before the fields are read, so nested nodes that refer to this object
      // get the cycle error and not the one for an unknown id. A repeated id is refused, as later
      // references would be ambiguous.
      if (!FObjectHash.emplace(key, obj).second) ThrowConversionError("Internal: Duplicate id " + key);
    }
    try {
      Populate(obj, J->GetValue("fields"));
    } catch (...) {
      // A half-filled object must not remain reachable through its id, so the entry is removed
      // before the exception goes on.
      if (!key.empty()) FObjectHash.erase(key);
      throw;
    }
    result = std::move(obj);
  } else if (J->Get("ref")) {
    result = ResolveRef(J, TryGetQualifiedName(TypeNameOf(J)));
  } else {
    ThrowConversionError("Internal: Invalid pair name " + J->ToString() + ": expected type or ref");
  }
  --FDepth;
  return result;
}

// Calls the one callback that ev.ReverterType selects, after checking that the JSON has the shape
// this callback takes. Field reverters store the result themselves; type reverters return an
// object, which is stored here in the field of owner, be that an object or a record. JSON null
// becomes an empty list, a null object or an empty string for the first group and a null reference
// for the second.
void TJSONUnMarshal::ApplyReverter(const TReverterEvent& ev, TObject* O, void* rec, const TTypeInfo* rec_type,
                                   const std::string& N, const TJSONValue* V, const TFieldInfo* field, void* owner) {
  const bool is_null = JSONAs<TJSONNull>(V) != nullptr;
  const auto* A = JSONAs<TJSONArray>(V);
  const auto* Obj = JSONAs<TJSONObject>(V);
  const auto* Str = JSONAs<TJSONString>(V);
  auto array_expected = [&] { ThrowConversionError("JSON array expected for field " + N + " in JSON " + V->ToString()); };
  auto object_expected = [&] { ThrowConversionError("JSON object expected for field " + N + " in JSON " + V->ToString()); };
  auto objects = [&] {
    TListOfObjects list;
    for (size_t i = 0; i < A->Count(); ++i) {
      const auto* e = JSONAs<TJSONObject>(A->Items(i));
      if (!e) ThrowConversionError("Object expected at position " + std::to_string(i) + " in JSON array " + A->ToString());
      // Elements go through CreateObject, so they may carry ids or be references to earlier
      // objects. A null element is not accepted in such a list.
      list.push_back(CreateObject(e));
    }
    return list;
  };
  auto strings = [&] {
    TListOfStrings list;
    for (size_t i = 0; i < A->Count(); ++i) {
      const auto* e = JSONAs<TJSONString>(A->Items(i));
      if (!e) ThrowConversionError("String expected at position " + std::to_string(i) + " in JSON array " + A->ToString());
      list.push_back(e->Value());
    }
    return list;
  };
  auto assign = [&](std::shared_ptr<TObject> o) {
    // A reverter can be registered for a name that has no field. The returned object then has
    // nowhere to go and is dropped.
    if (!field || !field->FieldType) return;
    AssignObject(field->FieldType, field->Address(owner), std::move(o));
  };
  // A non-null rec_type selects the record callbacks, which receive rec in place of O. Type
  // reverters ignore this and use field and owner.
  const bool as_record = rec_type != nullptr;
  switch (ev.ReverterType) {
    case TReverterType::rtObjects: {
      if (!A && !is_null) array_expected();
      TListOfObjects list = A ? objects() : TListOfObjects{};
      if (as_record) ev.RecObjectsReverter(rec, rec_type, N, list); else ev.ObjectsReverter(O, N, list);
      break;
    }
    case TReverterType::rtStrings: {
      if (!A && !is_null) array_expected();
      TListOfStrings list = A ? strings() : TListOfStrings{};
      if (as_record) ev.RecStringsReverter(rec, rec_type, N, list); else ev.StringsReverter(O, N, list);
      break;
    }
    case TReverterType::rtTypeObjects:
      if (A) assign(ev.TypeObjectsReverter(objects()));
      else if (is_null) assign(nullptr);
      else array_expected();
      break;
    case TReverterType::rtTypeStrings:
      if (A) assign(ev.TypeStringsReverter(strings()));
      else if (is_null) assign(nullptr);
      else array_expected();
      break;
    case TReverterType::rtObject: {
      if (!Obj && !is_null) object_expected();
      std::shared_ptr<TObject> arg = Obj ? CreateObject(Obj) : nullptr;
      if (as_record) ev.RecObjectReverter(rec, rec_type, N, arg); else ev.ObjectReverter(O, N, arg);
      break;
    }
    case TReverterType::rtString: {
      if (!Str && !is_null) object_expected();
      const std::string arg = Str ? Str->Value() : std::string();
      if (as_record) ev.RecStringReverter(rec, rec_type, N, arg); else ev.StringReverter(O, N, arg);
      break;
    }
    case TReverterType::rtTypeObject:
      if (Obj) assign(ev.TypeObjectReverter(CreateObject(Obj)));
      else if (is_null) assign(nullptr);
      else object_expected();
      break;
    case TReverterType::rtTypeString:
      if (Str) assign(ev.TypeStringReverter(Str->Value()));
      else if (is_null) assign(nullptr);
      else object_expected();
      break;
  }
}

namespace {
// A reverter event whose callbacks are those of an interceptor.
TReverterEvent ReverterEventOf(TJSONInterceptor& i) {
  // The callbacks hold the interceptor by reference, so the event must not outlive it.
  // PopulateFields passes the event as a temporary while its unique_ptr still owns the
  // interceptor. The record callbacks stay unset, since interceptors are applied here to object
  // fields alone.
  TReverterEvent ev;
  ev.ObjectsReverter = [&i](TObject* d, const std::string& f, const TListOfObjects& a) { i.ObjectsReverter(d, f, a); };
  ev.StringsReverter = [&i](TObject* d, const std::string& f, const TListOfStrings& a) { i.StringsReverter(d, f, a); };
  ev.TypeObjectsReverter = [&i](const TListOfObjects& a) { return i.TypeObjectsReverter(a); };
  ev.TypeStringsReverter = [&i](const TListOfStrings& a) { return i.TypeStringsReverter(a); };
  ev.ObjectReverter = [&i](TObject* d, const std::string& f, std::shared_ptr<TObject> a) { i.ObjectReverter(d, f, std::move(a)); };
  ev.StringReverter = [&i](TObject* d, const std::string& f, const std::string& a) { i.StringReverter(d, f, a); };
  ev.TypeObjectReverter = [&i](std::shared_ptr<TObject> a) { return i.TypeObjectReverter(std::move(a)); };
  ev.TypeStringReverter = [&i](const std::string& a) { return i.TypeStringReverter(a); };
  ev.ReverterType = i.ReverterType;
  return ev;
}
}  // namespace

// Walks the pairs in JSON order and not the fields of the class, so a field that the JSON lacks is
// never touched here. For each pair the first match decides: a reverter for this field, a reverter
// for the field's class under "*", an interceptor attribute, then plain assignment.
void TJSONUnMarshal::PopulateFields(const TJSONObject* F, TObject* O, TJSONPopulationCustomizer& C) {
  const TTypeInfo* cls = O->ClassInfo();
  void* owner = static_cast<void*>(O);
  for (size_t k = 0; k < F->Count(); ++k) {
    const TJSONPair* pair = F->Pairs(k);
    const std::string& N = pair->Name();
    const TJSONValue* V = pair->Value();
    const TFieldInfo* field = cls->FindField(N);
    bool read = true;
    if (auto ev = FReverters->Empty() ? nullptr : FReverters->Find(ComposeKey(cls, N))) {
      ApplyReverter(*ev, O, nullptr, nullptr, N, V, field, owner);
    } else if (!field || !field->FieldType) {
      continue;  // not a field of this class
    } else if (auto tev = field->FieldType->Kind == TTypeKind::tkClass && !FReverters->Empty()
                              ? FReverters->Find(ComposeKey(field->FieldType, "*"))
                              : nullptr) {
      // An entry under "*" has to return an object, because the call is made without the name of a
      // field to fill by hand in its key.
      if (!tev->IsTypeReverter()) ThrowConversionError(std::string("Internal: No conversion possible for type: ") + ReverterTypeName(tev->ReverterType));
      ApplyReverter(*tev, O, nullptr, nullptr, N, V, field, owner);
    } else {
      std::unique_ptr<TJSONInterceptor> interceptor;
      // An interceptor on the field itself takes precedence over one on its class. Among the class
      // attributes the last one with an interceptor is used, as the loop keeps overwriting.
      if (field->Reflect && field->Reflect->FInterceptor) {
        interceptor = field->Reflect->JSONInterceptor();
      } else if (field->FieldType->Kind == TTypeKind::tkClass) {
        for (const auto& r : field->FieldType->Reflect) {
          if (r && r->FInterceptor) interceptor = r->JSONInterceptor();
        }
      }
      if (interceptor) {
        ApplyReverter(ReverterEventOf(*interceptor), O, nullptr, nullptr, N, V, field, owner);
      } else {
        // A false result means that the class could not be instantiated. FieldRead is then
        // skipped, so the internal customizer puts the field's earlier object back.
        read = AssignValue(N, V, *field, field->Address(owner), O, nullptr);
      }
    }
    if (read && field) C.FieldRead(O, field);
  }
}

// Exactly one owner is given: O for a field of an object, R for a field of a record. R is tested
// first when the name is built because O is null in the record case.
bool TJSONUnMarshal::AssignValue(const std::string& N, const TJSONValue* V, const TFieldInfo& field, void* address,
                                 TObject* O, const TTypeInfo* R) {
  const TTypeInfo* T = field.FieldType;
  const std::string owner_name = R ? R->QualifiedName() : O->ClassInfo()->Name;
  if (const auto* num = JSONAs<TJSONNumber>(V); num || JSONAs<TJSONString>(V)) {
    const std::string S = num ? num->Value() : static_cast<const TJSONString*>(V)->Value();
    if (num && IsListCountRecord(T)) {
      // The writer puts a list's count record as its count alone; read it back the same way.
      const TFieldInfo& first = T->Fields[0];
      // A plain 3 goes into the first field, the count, and the other fields of the record keep
      // their values.
      TextToValue(S, first.FieldType, first.Address(address));
      return true;
    }
    if (!TextConvertible(T->Kind)) {
      ThrowConversionError("Internal: Value " + S + " cannot be converted to be assigned to field " + N + " in type " + owner_name);
    }
    TextToValue(S, T, address);
  } else if (JSONAs<TJSONTrue>(V)) {
    SetBoolean(T, address, true);
  } else if (JSONAs<TJSONFalse>(V)) {
    SetBoolean(T, address, false);
  } else if (!V || JSONAs<TJSONNull>(V)) {
    SetEmpty(T, address);
  } else if (const auto* J = JSONAs<TJSONObject>(V)) {
    // This branch builds objects itself and does not go through CreateObject, so it has to count
    // its own level.
    EnterLevel();
    std::string name = TryGetQualifiedName(TypeNameOf(J));
    const TTypeInfo* type = FindTypeInfo(name);
    if (!type && name.find('.') != std::string::npos) {
      name = TryGetQualifiedName(name.substr(name.find('.') + 1));
      type = FindTypeInfo(name);
    }
    const TJSONValue* id = J->GetValue("id");
    // Record nodes are values and cannot be referred to, so they need no id. An object node
    // without one is accepted only when references are off.
    if (id || FNoReferences || (type && type->Kind == TTypeKind::tkRecord)) {
      if (type && type->Kind == TTypeKind::tkRecord) {
        // The type must be the very same one, since records have no inheritance to fall back on.
        // The fields are then written straight into the target, so those absent from the JSON keep
        // their values.
        if (T != type) throw EInvalidCast();
        const auto* fields = JSONAs<TJSONObject>(J->GetValue("fields"));
        if (!fields) ThrowConversionError("Internal: Record node of type " + name + " has no fields");
        PopulateRecord(fields, type, address);
      } else if (TypeNameOf(J).empty()) {
        if (T->Kind != TTypeKind::tkClass) throw EInvalidCast();
        T->SetRef(address, nullptr);
      } else {
        auto obj = ObjectInstance(name);
        // An unknown class in a field is not fatal, unlike in CreateObject: the field is noted as
        // a warning and the rest of the document is still read. The level must be given back here
        // because this return bypasses the decrement at the end.
        if (!obj) {
          TTransientField w;
          w.ClassTypeName = name;
          w.TypeName = name;
          w.FieldName = N;
          w.TypeInstance = O;
          AddWarning(std::move(w));
          --FDepth;
          return false;
        }
        // The class is checked before the id is entered, so an object that cannot be stored in
        // this field never becomes a target for references.
        if (T->Kind != TTypeKind::tkClass || !obj->InheritsFrom(T)) throw EInvalidCast();
        const std::string key = FNoReferences || !id ? std::string() : id->ToString();
        if (!key.empty() && !FObjectHash.emplace(key, obj).second) ThrowConversionError("Internal: Duplicate id " + key);
        Populate(obj, J->GetValue("fields"));
        // The reference is set only after Populate has returned, so the field does not point at a
        // partly read object.
        T->SetRef(address, obj);
      }
    } else if (J->Get("ref")) {
      AssignObject(T, address, ResolveRef(J, name));
    } else {
      ThrowConversionError("Internal: Invalid pair name " + J->ToString() + ": expected type or ref");
    }
    --FDepth;
  } else if (const auto* A = JSONAs<TJSONArray>(V)) {
    AssignArray(N, A, field, address, R != nullptr);
  } else {
    ThrowConversionError("Un-marshaled array cannot be set as a field value. A reverter may be missing for field " + N + " of " + owner_name);
  }
  return true;
}

void TJSONUnMarshal::AssignArray(const std::string& N, const TJSONArray* A, const TFieldInfo& field, void* address,
                                 bool in_record) {
  const TTypeInfo* T = field.FieldType;
  if (T->Kind == TTypeKind::tkArray || T->Kind == TTypeKind::tkDynArray) {
    // Inside a record, an empty array leaves the field as it is, whereas in an object it sets a
    // dynamic array to length 0. The same goes for an array made up of object nodes when the
    // elements are neither classes nor records.
    if (in_record) {
      bool has_plain = false;
      for (size_t i = 0; i < A->Count(); ++i) has_plain |= JSONAs<TJSONObject>(A->Items(i)) == nullptr;
      if (A->Count() == 0 || (!has_plain && T->ElementType->Kind != TTypeKind::tkClass &&
                              T->ElementType->Kind != TTypeKind::tkRecord)) {
        return;
      }
    }
    ValueConversion(A, T, address);
  } else if (T->Kind == TTypeKind::tkRecord) {
    // Here the list's count record arrives as an array of one, so [3] puts 3 into the first field.
    // Other records are filled by position.
    if (N == "FListHelper" && A->Count() == 1 && IsListCountRecord(T)) {
      const TFieldInfo& first = T->Fields[0];
      ValueConversion(A->Items(0), first.FieldType, first.Address(address));
    } else {
      ValueConversion(A, T, address);
    }
  } else if (T->Kind == TTypeKind::tkSet) {
    // The JSON text of the array is parsed as a set literal, with brackets, commas and quotes
    // acting as separators. [0,2] sets bits 0 and 2, which gives the mask 5.
    StringToSet(T, A->ToString(), address);
  } else {
    ThrowConversionError("Cannot set value for field " + N + " as it is expected to be an array instead of " + T->Name);
  }
}

// The record counterpart of PopulateFields. It looks for a reverter by qualified record name and
// field, and otherwise assigns directly; customizers, interceptors and "*" entries play no part
// here.
void TJSONUnMarshal::PopulateRecord(const TJSONObject* F, const TTypeInfo* R, void* rec) {
  const std::string qualified = R->QualifiedName();
  for (size_t k = 0; k < F->Count(); ++k) {
    const TJSONPair* pair = F->Pairs(k);
    const std::string& N = pair->Name();
    const TJSONValue* V = pair->Value();
    const TFieldInfo* field = R->FindField(N);
    if (auto ev = FReverters->Find(qualified + "." + N)) {
      // A type reverter gets no record, because its result is stored through field and rec as the
      // owner. The other reverters get the record and its type and fill it themselves.
      ApplyReverter(*ev, nullptr, ev->IsTypeReverter() ? nullptr : rec, ev->IsTypeReverter() ? nullptr : R, N, V,
                    field, rec);
      continue;
    }
    if (!field || !field->FieldType) continue;
    AssignValue(N, V, *field, field->Address(rec), nullptr, R);
  }
}

// Converts a value that has no field of its own, such as an array element, and calls itself for
// nested arrays. Errors therefore cannot name a field.
void TJSONUnMarshal::ValueConversion(const TJSONValue* V, const TTypeInfo* T, void* address) {
  if (!V || JSONAs<TJSONNull>(V)) {
    SetEmpty(T, address);
    return;
  }
  if (const auto* num = JSONAs<TJSONNumber>(V)) {
    TextToValue(num->Value(), T, address);
    return;
  }
  if (const auto* str = JSONAs<TJSONString>(V)) {
    TextToValue(str->Value(), T, address);
    return;
  }
  if (JSONAs<TJSONTrue>(V) || JSONAs<TJSONFalse>(V)) {
    SetBoolean(T, address, JSONAs<TJSONTrue>(V) != nullptr);
    return;
  }
  if (const auto* J = JSONAs<TJSONObject>(V)) {
    if (T->Kind == TTypeKind::tkRecord) {
      // A record node where a record stands: filled in place.
      const auto* fields = JSONAs<TJSONObject>(J->GetValue("fields"));
      if (!fields) ThrowConversionError("Internal: Record node of type " + T->Name + " has no fields");
      EnterLevel();
      // The fields are read into a fresh record and copied over in one step. If one of them
      // throws, the target is unchanged, and fields absent from the JSON get the values of a new
      // record.
      RecordHolder fresh(T);
      PopulateRecord(fields, T, fresh.rec);
      T->CopyRecord(address, fresh.rec);
      --FDepth;
      return;
    }
    if (T->Kind == TTypeKind::tkClass) {
      // No EnterLevel here, since CreateObject counts the level itself.
      AssignObject(T, address, CreateObject(J));
      return;
    }
    throw EInvalidCast();
  }
  const auto* A = JSONAs<TJSONArray>(V);
  if (!A) throw EInvalidCast();
  EnterLevel();
  if (T->Kind == TTypeKind::tkDynArray) {
    // The length is set before the loop because DynElement needs the storage to exist. It also
    // discards surplus elements from an earlier, longer value.
    T->DynSetLength(address, A->Count());
    for (size_t i = 0; i < A->Count(); ++i) ValueConversion(A->Items(i), T->ElementType, T->DynElement(address, i));
  } else if (T->Kind == TTypeKind::tkArray) {
    // The count is checked before the first write, so too long an array changes nothing. A shorter
    // one is accepted and leaves the remaining elements as they were.
    if (A->Count() > T->ElementCount) {
      ThrowConversionError("Internal: " + std::to_string(A->Count()) + " values do not fit into " + T->Name);
    }
    for (size_t i = 0; i < A->Count(); ++i) {
      ValueConversion(A->Items(i), T->ElementType, static_cast<char*>(address) + i * T->ElementSize);
    }
  } else if (T->Kind == TTypeKind::tkRecord) {
    RecordHolder fresh(T);
    // Items match fields by position. With [1, 2] and three fields, the third keeps its value from
    // the new record; items beyond the last field are ignored.
    for (size_t i = 0; i < A->Count() && i < T->Fields.size(); ++i) {
      const TFieldInfo& f = T->Fields[i];
      if (!f.FieldType) continue;
      void* faddr = f.Address(fresh.rec);
      if (f.FieldType->Kind == TTypeKind::tkClass) {
        // A class field first gets the chance of a type reverter, whose object is stored in the
        // fresh record and reaches the target with the copy below.
        if (auto tev = FReverters->Find(ComposeKey(f.FieldType, "*")); tev && tev->IsTypeReverter()) {
          TFieldInfo tmp = f;
          ApplyReverter(*tev, nullptr, nullptr, nullptr, f.Name, A->Items(i), &tmp, fresh.rec);
          continue;
        }
      }
      ValueConversion(A->Items(i), f.FieldType, faddr);
    }
    T->CopyRecord(address, fresh.rec);
  } else {
    TextToValue("", T, address);
  }
  --FDepth;
}

// ---- registration ----

void TJSONUnMarshal::RegisterReverter(const TTypeInfo* clazz, const std::string& Field, std::shared_ptr<TReverterEvent> event) {
  // The key must be composed just as PopulateFields composes it, or the event is never found. The
  // field "*" stands for the class as a whole.
  FReverters->Put(ComposeKey(clazz, Field), std::move(event));
}

// Defines one overload for each callback type, so the type of the argument selects the setter.
// Each overload wraps the callback in an event and passes it to the general RegisterReverter
// above.
#define LORVIK_REG_FIELD(Type, Setter)                                                            \
  void TJSONUnMarshal::RegisterReverter(const TTypeInfo* clazz, const std::string& Field, Type r) { \
    auto ev = std::make_shared<TReverterEvent>(clazz, Field);                                     \
    ev->Setter(std::move(r));                                                                     \
    RegisterReverter(clazz, Field, std::move(ev));                                                \
  }
LORVIK_REG_FIELD(TObjectsReverter, SetObjectsReverter)
LORVIK_REG_FIELD(TObjectReverter, SetObjectReverter)
LORVIK_REG_FIELD(TStringsReverter, SetStringsReverter)
LORVIK_REG_FIELD(TStringReverter, SetStringReverter)
#undef LORVIK_REG_FIELD

#define LORVIK_REG_TYPE(Type, Setter)                                      \
  void TJSONUnMarshal::RegisterReverter(const TTypeInfo* clazz, Type r) { \
    auto ev = std::make_shared<TReverterEvent>(clazz, "*");                \
    ev->Setter(std::move(r));                                              \
    RegisterReverter(clazz, "*", std::move(ev));                           \
  }
LORVIK_REG_TYPE(TTypeObjectsReverter, SetTypeObjectsReverter)
LORVIK_REG_TYPE(TTypeObjectReverter, SetTypeObjectReverter)
LORVIK_REG_TYPE(TTypeStringsReverter, SetTypeStringsReverter)
LORVIK_REG_TYPE(TTypeStringReverter, SetTypeStringReverter)
#undef LORVIK_REG_TYPE

void TJSONUnMarshal::RegisterRecReverter(const TTypeInfo* rec_type, const std::string& Field,
                                         std::shared_ptr<TReverterEvent> event) {
  // PopulateRecord builds its key by the same joining of qualified name, dot and field, without
  // ComposeKey; change both together.
  FReverters->Put(rec_type->QualifiedName() + "." + Field, std::move(event));
}

// The record forms make an event without a class and fill in the record and field names by hand.
// Their parameters differ from the class forms only in the callback type, which is what keeps the
// overloads apart.
#define LORVIK_REG_REC(Type, Setter)                                                                  \
  void TJSONUnMarshal::RegisterReverter(const TTypeInfo* rec_type, const std::string& Field, Type r) { \
    auto ev = std::make_shared<TReverterEvent>();                                                     \
    ev->FieldRecordName = rec_type->QualifiedName();                                                  \
    ev->FieldName = Field;                                                                            \
    ev->Setter(std::move(r));                                                                         \
    RegisterRecReverter(rec_type, Field, std::move(ev));                                              \
  }
LORVIK_REG_REC(TRecObjectsReverter, SetRecObjectsReverter)
LORVIK_REG_REC(TRecObjectReverter, SetRecObjectReverter)
LORVIK_REG_REC(TRecStringsReverter, SetRecStringsReverter)
LORVIK_REG_REC(TRecStringReverter, SetRecStringReverter)
#undef LORVIK_REG_REC

}  // namespace lorvik
