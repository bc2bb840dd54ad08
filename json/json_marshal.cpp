// The JSON marshaller and the tree-building sink.
#include "json/json_marshal.h"

#include <algorithm>
#include <cmath>

#include "core/format.h"
#include "platform/os/ascii.h"
#include "platform/os/codepage.h"

namespace lorvik {

namespace {

// Booleans arrive as enumerations, so the type's name is what separates them from other
// enumerations; letter case does not matter.
bool IsBooleanName(std::string_view name) { return os::EqualsNoCase(name, "Boolean"); }

std::string NotSupported(const std::string& name) {
  return "Internal: Type " + name + " is not currently supported";
}

// What happens to these kinds depends on the caller: WriteField skips the field and returns false,
// while MarshalValue throws, because an array element cannot be left out without shifting the
// others.
bool IsNeverWrittenKind(TTypeKind k) {
  return k == TTypeKind::tkMethod || k == TTypeKind::tkVariant || k == TTypeKind::tkInterface ||
         k == TTypeKind::tkClassRef || k == TTypeKind::tkPointer || k == TTypeKind::tkProcedure;
}

}  // namespace

// Bit i stands for the element with ordinal i. Bits 0 and 2 of an enumeration with the two names
// red and green give ["red",2]: a bit beyond the names, or an element type that is not an
// enumeration, is written as a bare number. No bits give [].
std::string SetToLiteral(const TTypeInfo* set_type, uint64_t bits) {
  std::string out = "[";
  const TTypeInfo* elem = set_type->ElementType;
  bool first = true;
  for (int i = 0; i < 64; ++i) {
    if (!((bits >> i) & 1)) continue;
    if (!first) out += ',';
    first = false;
    if (elem->Kind == TTypeKind::tkEnumeration && i < static_cast<int>(elem->Identifiers.size())) {
      out += '"' + elem->Identifiers[i] + '"';
    } else {
      out += std::to_string(i);
    }
  }
  return out + "]";
}

// ---- converter dictionary ----

void TConverterDictionary::Put(const std::string& key, std::shared_ptr<TConverterEvent> event) {
  std::lock_guard lock(mutex_);
  events_[key] = std::move(event);
  empty_ = false;
}

// The shared pointer is copied under the lock, so the caller can go on using the event even if
// another thread replaces it meanwhile.
std::shared_ptr<TConverterEvent> TConverterDictionary::Find(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = events_.find(key);
  return it == events_.end() ? nullptr : it->second;
}

// ---- the tree-building sink ----

std::unique_ptr<TJSONValue> TJSONConverter::GetSerializedData() { return std::move(FRoot); }

// FStack holds plain pointers into the tree that FRoot owns, so both have to be emptied together.
void TJSONConverter::Clear() {
  FStack.clear();
  FRoot.reset();
}

// An open container or pair still sits on the stack, so an empty stack with a root means that one
// complete value was built.
bool TJSONConverter::IsConsistent() const { return FRoot && FStack.empty(); }

// Places a node as the root or in the innermost open pair or array. Objects and arrays are then
// pushed and stay open until their end call pops them; simple values are never pushed.
TJSONValue* TJSONConverter::AppendNode(std::unique_ptr<TJSONValue> node) {
  TJSONValue* raw = node.get();
  const TJSONKind kind = raw->Kind();
  if (!FRoot) {
    FRoot = std::move(node);
  } else if (!FStack.empty()) {
    SetCurrentValue(std::move(node));
  } else {
    // The root exists and has been closed, so this would be a second top-level value.
    ThrowConversionError("Internal: Current context cannot accept a value");
  }
  if (kind == TJSONKind::kObject || kind == TJSONKind::kArray) FStack.push_back(raw);
  return raw;
}

// Adds a pair without a value and leaves it open on the stack. The next value fills it through
// SetCurrentValue, and OnFieldEnd closes it.
TJSONPair* TJSONConverter::AppendPair(std::string name) {
  if (!FRoot) ThrowConversionError("Internal: JSON value expected instead of TJSONPair");
  if (FStack.empty()) ThrowConversionError("Internal: Current context cannot accept a pair");
  if (FStack.back()->Kind() != TJSONKind::kObject) ThrowConversionError("Internal: Object context expected when processing a pair");
  TJSONPair* pair = static_cast<TJSONObject*>(FStack.back())->AddPair(std::move(name), nullptr);
  FStack.push_back(pair);
  return pair;
}

// An object on top is refused, because its values must come through a pair. The value is not
// opened for further content here; AppendNode does that.
void TJSONConverter::SetCurrentValue(std::unique_ptr<TJSONValue> Data) {
  if (!FStack.empty()) {
    TJSONAncestor* top = FStack.back();
    if (top->Kind() == TJSONKind::kPair) {
      static_cast<TJSONPair*>(top)->SetValue(std::move(Data));
      return;
    }
    if (top->Kind() == TJSONKind::kArray) {
      static_cast<TJSONArray*>(top)->Add(std::move(Data));
      return;
    }
  }
  ThrowConversionError("Internal: Current context cannot accept a value");
}

// Builds {"type":...,"id":...,"fields":{}} and leaves three levels on the stack: the outer object,
// the "fields" pair and the inner object that receives the field pairs. An Id of 0 means the value
// has no identity, so "id" is left out.
void TJSONConverter::OnTypeStart(const std::string& TypeName, int Id) {
  auto* obj = static_cast<TJSONObject*>(AppendNode(std::make_unique<TJSONObject>()));
  obj->AddPair("type", std::make_unique<TJSONString>(TypeName));
  if (Id > 0) obj->AddPair("id", std::make_unique<TJSONNumber>(std::to_string(Id)));
  AppendPair("fields");
  AppendNode(std::make_unique<TJSONObject>());
}

// Pops the three levels of OnTypeStart in reverse order. If a field pair was left open, the first
// pop removes that pair, the inner object is then on top where the "fields" pair is expected, and
// the call throws.
void TJSONConverter::OnTypeEnd(const std::string&, int) {
  if (!FStack.empty()) FStack.pop_back();
  if (FStack.empty() || FStack.back()->Kind() != TJSONKind::kPair) ThrowConversionError("Internal: Type fields pair expected");
  FStack.pop_back();
  if (FStack.empty() || FStack.back()->Kind() != TJSONKind::kObject) ThrowConversionError("Internal: Type expected");
  FStack.pop_back();
}

void TJSONConverter::OnRefType(const std::string& TypeName, int Id) {
  auto* obj = static_cast<TJSONObject*>(AppendNode(std::make_unique<TJSONObject>()));
  obj->AddPair("type", std::make_unique<TJSONString>(TypeName));
  obj->AddPair("ref", std::make_unique<TJSONNumber>(std::to_string(Id)));
  // A reference has no fields to come, so the object that AppendNode opened is closed at once.
  FStack.pop_back();
}

void TJSONConverter::OnFieldStart(const std::string& FieldName) { AppendPair(FieldName); }

// The pair on top must carry the same name. If the field's value is a list or object that was not
// closed, that container is on top instead and the conversion counts as incomplete. A null written
// by OnNull is a node of its own and so counts as a value.
void TJSONConverter::OnFieldEnd(const std::string& FieldName) {
  auto* pair = FStack.empty() || FStack.back()->Kind() != TJSONKind::kPair ? nullptr : static_cast<TJSONPair*>(FStack.back());
  if (pair && pair->Name() == FieldName) {
    if (!pair->Value()) ThrowConversionError("Internal: Field " + FieldName + " has no serialized value");
    FStack.pop_back();
    return;
  }
  ThrowConversionError("Internal: Field " + FieldName + " conversion is incomplete");
}

void TJSONConverter::OnListStart() { AppendNode(std::make_unique<TJSONArray>()); }

void TJSONConverter::OnListEnd() {
  if (FStack.empty() || FStack.back()->Kind() != TJSONKind::kArray) ThrowConversionError("Internal: Array expected instead of nil");
  FStack.pop_back();
}

void TJSONConverter::OnString(const std::string& Data) { AppendNode(std::make_unique<TJSONString>(Data)); }
// The text goes into the node as it stands, so callers can pass ready-made JSON; MarshalValue does
// so for sets.
void TJSONConverter::OnNumber(const std::string& Data) { AppendNode(std::make_unique<TJSONNumber>(Data)); }
void TJSONConverter::OnBoolean(bool Data) {
  if (Data) {
    AppendNode(std::make_unique<TJSONTrue>());
  } else {
    AppendNode(std::make_unique<TJSONFalse>());
  }
}
void TJSONConverter::OnNull() { AppendNode(std::make_unique<TJSONNull>()); }

// ---- the text sink ----

void TJSONTextConverter::Clear() {
  out_.clear();
  open_.clear();
  has_items_.clear();
  written_ = false;
}

// Every value has to pass through here before its text is appended, as this is where commas are
// written and misplaced values refused. open_ and has_items_ are parallel stacks, so whoever
// pushes or pops one must do the same to the other. At top level written_ lets just one value
// through.
void TJSONTextConverter::BeginValue() {
  if (open_.empty()) {
    if (written_) ThrowConversionError("Internal: Current context cannot accept a value");
    written_ = true;
    return;
  }
  switch (open_.back()) {
    case Open::kPairEmpty:
      // Marking the pair as full makes a second value for the same field fall into the default
      // case and throw.
      open_.back() = Open::kPairFull;
      return;
    case Open::kArray:
      // For the list 1, 2 the flag is false at the first value, which gets no comma, and true at
      // the second, giving 1,2.
      if (has_items_.back()) out_ += ',';
      has_items_.back() = true;
      return;
    default:
      ThrowConversionError("Internal: Current context cannot accept a value");
  }
}

void TJSONTextConverter::OnTypeStart(const std::string& TypeName, int Id) {
  BeginValue();
  out_ += "{\"type\":";
  AppendJSONString(out_, TypeName);
  if (Id > 0) {
    out_ += ",\"id\":";
    out_ += std::to_string(Id);
  }
  out_ += ",\"fields\":{";
  // One stack entry stands for both braces opened here, which is why OnTypeEnd pops once but
  // writes two closing braces. The new flag concerns the fields inside the inner object.
  open_.push_back(Open::kObject);
  has_items_.push_back(false);
}

void TJSONTextConverter::OnTypeEnd(const std::string&, int) {
  if (open_.empty() || open_.back() != Open::kObject) ThrowConversionError("Internal: Type expected");
  open_.pop_back();
  has_items_.pop_back();
  out_ += "}}";
}

// The whole object is written in one go, so nothing is pushed and no end call follows.
void TJSONTextConverter::OnRefType(const std::string& TypeName, int Id) {
  BeginValue();
  out_ += "{\"type\":";
  AppendJSONString(out_, TypeName);
  out_ += ",\"ref\":";
  out_ += std::to_string(Id);
  out_ += '}';
}

void TJSONTextConverter::OnFieldStart(const std::string& FieldName) {
  if (!written_ || open_.empty()) ThrowConversionError("Internal: Current context cannot accept a pair");
  if (open_.back() != Open::kObject) ThrowConversionError("Internal: Object context expected when processing a pair");
  if (has_items_.back()) out_ += ',';
  has_items_.back() = true;
  AppendJSONString(out_, FieldName);
  out_ += ':';
  open_.push_back(Open::kPairEmpty);
  // The flag is not used for a pair; it is pushed to keep the two stacks the same height.
  has_items_.push_back(false);
}

// Goes by the state on top of the stack, not by the name, which serves the messages. A nested
// object or list that is still open hides the pair and so ends in the last error.
void TJSONTextConverter::OnFieldEnd(const std::string& FieldName) {
  if (!open_.empty() && open_.back() == Open::kPairFull) {
    open_.pop_back();
    has_items_.pop_back();
    return;
  }
  if (!open_.empty() && open_.back() == Open::kPairEmpty) ThrowConversionError("Internal: Field " + FieldName + " has no serialized value");
  ThrowConversionError("Internal: Field " + FieldName + " conversion is incomplete");
}

void TJSONTextConverter::OnListStart() {
  BeginValue();
  out_ += '[';
  open_.push_back(Open::kArray);
  has_items_.push_back(false);
}

void TJSONTextConverter::OnListEnd() {
  if (open_.empty() || open_.back() != Open::kArray) ThrowConversionError("Internal: Array expected instead of nil");
  open_.pop_back();
  has_items_.pop_back();
  out_ += ']';
}

void TJSONTextConverter::OnString(const std::string& Data) {
  BeginValue();
  AppendJSONString(out_, Data);
}

// Appended without quotes or escaping, so the caller must supply valid JSON text.
void TJSONTextConverter::OnNumber(const std::string& Data) {
  BeginValue();
  out_ += Data;
}

void TJSONTextConverter::OnBoolean(bool Data) {
  BeginValue();
  out_ += Data ? "true" : "false";
}

void TJSONTextConverter::OnNull() {
  BeginValue();
  out_ += "null";
}

// Goes through BeginValue like the other values, so a ready-made tree gets its comma or fills its
// pair correctly. Data must not be null.
void TJSONTextConverter::SetCurrentValue(std::unique_ptr<TJSONValue> Data) {
  BeginValue();
  Data->AppendTo(out_);
}

// ---- the marshaller ----

TJSONMarshal::TJSONMarshal() : TJSONMarshal(std::make_unique<TJSONConverter>()) {}

TJSONMarshal::TJSONMarshal(std::unique_ptr<TConverter> Converter)
    : FConverter(std::move(Converter)), FConverters(std::make_shared<TConverterDictionary>()) {}

// Several marshallers can share one dictionary this way; a converter registered through one is
// then seen by the others.
TJSONMarshal::TJSONMarshal(std::unique_ptr<TConverter> Converter, std::shared_ptr<TConverterDictionary> Converters)
    : FConverter(std::move(Converter)), FConverters(std::move(Converters)) {}

namespace {
// Objects made by converters during a pass stay alive until the pass ends, so that no later
// object can take over the address of one that was already written.
thread_local std::vector<std::shared_ptr<TObject>>* g_keep_alive = nullptr;
void KeepAlive(const std::shared_ptr<TObject>& o) {
  if (g_keep_alive && o) g_keep_alive->push_back(o);
}
}  // namespace

std::unique_ptr<TJSONValue> TJSONMarshal::Marshal(const TObject* Data) {
  std::unique_ptr<TJSONValue> result;
  // The tree is taken inside the callback, because Pass clears the sink before it returns.
  Pass(Data, [&] { result = FConverter->GetSerializedData(); });
  return result;
}

// Runs the same pass with a text sink in place of the usual one, so no tree is built. The sink
// pointer stays valid through the swap, since the object itself does not move.
std::string TJSONMarshal::MarshalToString(const TObject* Data) {
  std::unique_ptr<TConverter> text_sink = std::make_unique<TJSONTextConverter>();
  auto* sink = static_cast<TJSONTextConverter*>(text_sink.get());
  std::swap(FConverter, text_sink);
  struct Restore {
    TJSONMarshal* m;
    std::unique_ptr<TConverter>& saved;
    ~Restore() { std::swap(m->FConverter, saved); }
  } restore{this, text_sink};
  // Pass clears whichever sink is in FConverter when it ends, and only then does restore put the
  // old one back. The old sink is therefore left untouched, also when an exception is thrown.
  std::string text;
  Pass(Data, [&] { text = sink->Text(); });
  return text;
}

// Runs one complete conversion and calls take while the sink still holds the result. Warnings are
// cleared at the start and not at the end, so the caller can read them afterwards.
void TJSONMarshal::Pass(const TObject* Data, const std::function<void()>& take) {
  ClearWarnings(true);
  std::vector<std::shared_ptr<TObject>> keep_alive;
  auto* outer = g_keep_alive;
  g_keep_alive = &keep_alive;
  // The destructor also resets the state after an exception, which is why the depth counters need
  // no cleanup where errors are thrown. It is declared after keep_alive and so runs first: the
  // address table is emptied before the objects behind it are released. Restoring outer lets a
  // converter run another marshaller on the same thread in the middle of a pass.
  struct Reset {
    TJSONMarshal* m;
    std::vector<std::shared_ptr<TObject>>* outer;
    ~Reset() {
      m->FObjectHash.clear();
      m->FInProgress.clear();
      m->FId = 1;
      m->FDepth = 0;
      m->FConverter->Clear();
      m->FNameCache.clear();
      g_keep_alive = outer;
    }
  } reset{this, outer};
  MarshalObject(Data);
  // Must come before take, otherwise an unfinished result could be handed out.
  if (!FConverter->IsConsistent()) ThrowConversionError("Internal: Conversion failed, converted object is most likely incomplete");
  take();
}

const std::string& TJSONMarshal::ClassName(const TObject* o) { return TypeName(o->ClassInfo()); }

// Callers hold the returned reference while nested objects add more names, so FNameCache must be a
// container whose references survive insertion, and it may be cleared only at the end of a pass.
const std::string& TJSONMarshal::TypeName(const TTypeInfo* t) {
  auto it = FNameCache.find(t);
  if (it == FNameCache.end()) it = FNameCache.emplace(t, TryGetSingleName(t->QualifiedName())).first;
  return it->second;
}

// With nothing registered, the key is not even composed, which saves a string for every field. The
// field name "*" stands for a converter of the whole type.
std::shared_ptr<TConverterEvent> TJSONMarshal::FindConverter(const TTypeInfo* t, const std::string& field) const {
  if (FConverters->Empty()) return nullptr;
  return FConverters->Find(ComposeKey(t, field));
}

// Writes an object in full the first time and as a reference to its id after that. If the first
// object A points to B and B points back to A, A gets id 1, B gets id 2, and inside B the pointer
// to A becomes a "ref" of 1.
void TJSONMarshal::MarshalObject(const TObject* cData) {
  if (!cData) {
    FConverter->OnNull();
    return;
  }
  auto* Data = const_cast<TObject*>(cData);
  auto known = FObjectHash.find(Data);
  if (known != FObjectHash.end()) {
    FConverter->OnRefType(ClassName(Data), known->second);
    return;
  }
  // Without references FObjectHash stays empty, so an object met twice side by side is written
  // twice. Just an object that is still being written further up the path would never end, and
  // that is what this search finds.
  if (FNoReferences && std::find(FInProgress.begin(), FInProgress.end(), Data) != FInProgress.end()) {
    ThrowConversionError("Internal: Object of type " + Data->ClassInfo()->QualifiedName() +
         " refers to itself; it cannot be written without references");
  }
  // Objects, records and arrays count towards the same limit, which ends the recursion with an
  // error before the call stack runs out of control.
  if (++FDepth > kMaxMarshalDepth) ThrowConversionError("Internal: Object graph nested deeper than " + std::to_string(kMaxMarshalDepth) + " levels");
  int n = 0;
  if (!FNoReferences) {
    n = FId++;
    // The object is entered before its fields are written; otherwise a field leading back to it
    // would start it again and never finish.
    FObjectHash[Data] = n;
  }
  FInProgress.push_back(Data);
  const TTypeInfo* cls = Data->ClassInfo();
  const std::string& name = ClassName(Data);
  FConverter->OnTypeStart(name, n);
  for (const TFieldInfo* F : cls->AllFields()) MarshalField(Data, *F);
  FConverter->OnTypeEnd(name, n);
  FInProgress.pop_back();
  --FDepth;
  for (const auto& r : cls->Reflect) {
    // The object is forgotten after its fields are done, so a later occurrence is written in full
    // with a new id, while references from inside it were still resolved.
    if (r && r->MarshalOwner) FObjectHash.erase(Data);
  }
}

// Copies with Data or the field type missing are allowed and leave the matching names empty.
void TJSONMarshal::AddWarning(TObject* Data, const TFieldInfo& F) {
  TTransientField w;
  w.ClassUnitName = Data ? Data->ClassInfo()->UnitName : "";
  w.ClassTypeName = Data ? Data->ClassInfo()->Name : "";
  w.TypeName = F.FieldType ? F.FieldType->Name : "";
  w.FieldName = F.Name;
  w.TypeInstance = Data;
  TMarshalUnmarshalBase::AddWarning(std::move(w));
}

// Tries the ways of writing a field in a fixed order, and the first that applies ends the call: a
// converter registered for this class and field, the field's own interceptor, a converter for the
// value's class, an interceptor on that class, and last the standard form. The later ones for
// classes apply just to a value that is not null.
void TJSONMarshal::MarshalField(TObject* Data, const TFieldInfo& F) {
  if (!ShouldMarshal(Data, F)) return;
  void* address = F.Address(static_cast<void*>(Data));
  const bool is_class = F.FieldType && F.FieldType->Kind == TTypeKind::tkClass;
  // Holding the shared pointer here keeps the object alive while converters and interceptors work
  // on it.
  std::shared_ptr<TObject> X = is_class ? F.FieldType->GetRef(address) : nullptr;
  // Raised when a converter that works on a whole object is attached to a field that has none,
  // because it is not of a class type or is null.
  auto type_needed = [&] {
    ThrowConversionError("Field attribute should provide a field interceptor instead of a type one on field " +
         (F.FieldType ? F.FieldType->Name : std::string()));
  };

  if (auto ev = FindConverter(Data->ClassInfo(), F.Name)) {
    if (!ev->IsTypeConverter()) {
      // FieldConverterOutput opens and closes the field itself; the type variant below does not,
      // so the field has to be opened around it.
      FieldConverterOutput(*ev, Data, F.Name);
    } else {
      if (!X) type_needed();
      FConverter->OnFieldStart(F.Name);
      TypeConverterOutput(*ev, X.get());
      FConverter->OnFieldEnd(F.Name);
    }
    return;
  }
  if (F.Reflect && F.Reflect->FInterceptor) {
    auto interceptor = F.Reflect->JSONInterceptor();
    if (interceptor->IsTypeConverter()) {
      if (!X) type_needed();
      FConverter->OnFieldStart(F.Name);
      TypeInterceptorOutput(*interceptor, X.get());
      FConverter->OnFieldEnd(F.Name);
    } else {
      FConverter->OnFieldStart(F.Name);
      FieldInterceptorOutput(*interceptor, Data, F.Name);
      FConverter->OnFieldEnd(F.Name);
    }
    return;
  }
  if (is_class && X) {
    // The class is asked of the object, not of the field's declaration, so a converter for a
    // derived class is found even if the field is declared with its base.
    if (auto ev = FindConverter(X->ClassInfo(), "*")) {
      FConverter->OnFieldStart(F.Name);
      TypeConverterOutput(*ev, X.get());
      FConverter->OnFieldEnd(F.Name);
      return;
    }
    for (const auto& r : X->ClassInfo()->Reflect) {
      if (r && r->FInterceptor) {
        auto interceptor = r->JSONInterceptor();
        FConverter->OnFieldStart(F.Name);
        TypeInterceptorOutput(*interceptor, X.get());
        FConverter->OnFieldEnd(F.Name);
        return;
      }
    }
  }
  // A field without type information or of a kind that is never written is left out of the result
  // and recorded as a warning instead of stopping the pass.
  if (!F.FieldType || !WriteField(Data, F, address)) AddWarning(Data, F);
}

bool TJSONMarshal::WriteField(TObject*, const TFieldInfo& F, const void* address) {
  const TTypeInfo* t = F.FieldType;
  // Both refusals come before OnFieldStart; a pair opened for a skipped field would remain without
  // a value and make the sink throw.
  if (IsNeverWrittenKind(t->Kind)) return false;
  if (t->Kind == TTypeKind::tkUnknown) ThrowConversionError(NotSupported(t->Name));
  FConverter->OnFieldStart(F.Name);
  if (t->Kind == TTypeKind::tkEnumeration && IsBooleanName(t->Name)) {
    FConverter->OnBoolean(GetOrdValue(t, address) != 0);
  } else {
    MarshalValue(t, address, &F);
  }
  FConverter->OnFieldEnd(F.Name);
  return true;
}

// Writes the value stored at address according to its kind and calls itself for array elements.
// The context is the field the value belongs to; it is null for elements, which therefore take no
// settings from the field around the array.
void TJSONMarshal::MarshalValue(const TTypeInfo* t, const void* address, const TFieldInfo* context) {
  switch (t->Kind) {
    case TTypeKind::tkInteger:
      FConverter->OnNumber(std::to_string(GetOrdValue(t, address)));
      return;
    case TTypeKind::tkInt64: {
      int64_t v;
      std::memcpy(&v, address, sizeof v);
      FConverter->OnNumber(std::to_string(v));
      return;
    }
    case TTypeKind::tkFloat: {
      double v;
      // Reads a full double, so a value of this kind must be stored as one whatever its type is
      // called.
      std::memcpy(&v, address, sizeof v);
      // -0.0 keeps its sign through the text; the general form would write "0".
      FConverter->OnNumber(v == 0 && std::signbit(v) ? std::string("-0") : FloatToStr(v, JsonNumberSettings()));
      return;
    }
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: {
      const auto code = static_cast<char16_t>(GetOrdValue(t, address));
      // Character code 0 becomes an empty string, not a string holding a zero character.
      FConverter->OnString(code == 0 ? std::string() : os::Utf16ToUtf8(std::u16string_view(&code, 1)));
      return;
    }
    case TTypeKind::tkEnumeration: {
      const int64_t ord = GetOrdValue(t, address);
      // For an array element there is no field, so the type's own name decides; an array of
      // Boolean therefore still gives true and false.
      const std::string& test_name = context && context->FieldType ? context->FieldType->Name : t->Name;
      if (IsBooleanName(test_name)) {
        FConverter->OnBoolean(ord != 0);
      } else if (ord >= 0 && ord < static_cast<int64_t>(t->Identifiers.size())) {
        FConverter->OnString(t->Identifiers[ord]);
      } else {
        // A value outside the list of names is kept as its number in a string: ordinal 5 with
        // three names gives "5".
        FConverter->OnString(std::to_string(ord));
      }
      return;
    }
    case TTypeKind::tkSet: {
      uint64_t bits;
      std::memcpy(&bits, address, sizeof bits);
      // Passed as a number so that the literal is not quoted: in the text the set appears as a
      // real array, while the tree holds a number node with the array's text.
      FConverter->OnNumber(SetToLiteral(t, bits));
      return;
    }
    case TTypeKind::tkClass: {
      std::shared_ptr<TObject> X = t->GetRef(address);
      if (!X) {
        FConverter->OnNull();
        return;
      }
      if (auto ev = FindConverter(X->ClassInfo(), "*")) {
        TypeConverterOutput(*ev, X.get());
        return;
      }
      std::unique_ptr<TJSONInterceptor> interceptor;
      for (const auto& r : X->ClassInfo()->Reflect) {
        if (r && r->FInterceptor) interceptor = r->JSONInterceptor();
      }
      // An interceptor on the object's class goes before the one on the field. This fallback
      // matters for record fields, since MarshalField has already dealt with the interceptors of
      // object fields.
      if (!interceptor && context && context->Reflect && context->Reflect->FInterceptor) {
        interceptor = context->Reflect->JSONInterceptor();
      }
      if (interceptor) {
        TypeInterceptorOutput(*interceptor, X.get());
        return;
      }
      MarshalObject(X.get());
      return;
    }
    case TTypeKind::tkArray:
    case TTypeKind::tkDynArray: {
      if (++FDepth > kMaxMarshalDepth) ThrowConversionError("Internal: Object graph nested deeper than " + std::to_string(kMaxMarshalDepth) + " levels");
      FConverter->OnListStart();
      void* a = const_cast<void*>(address);
      // A fixed array lies in one block, so element 2 of size 8 starts at byte 16. A dynamic array
      // is reached through the type's own accessors, because its layout is not known here.
      if (t->Kind == TTypeKind::tkArray) {
        for (size_t i = 0; i < t->ElementCount; ++i) {
          MarshalValue(t->ElementType, static_cast<char*>(a) + i * t->ElementSize, nullptr);
        }
      } else {
        const size_t n = t->DynLength(a);
        for (size_t i = 0; i < n; ++i) MarshalValue(t->ElementType, t->DynElement(a, i), nullptr);
      }
      FConverter->OnListEnd();
      --FDepth;
      return;
    }
    case TTypeKind::tkRecord:
      MarshalRecord(t, address);
      return;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      // Strings of all four kinds must be stored as std::string, as the address is cast without a
      // check.
      FConverter->OnString(*static_cast<const std::string*>(address));
      return;
    default:
      // Fields of these kinds were already turned away by WriteField, so it is for example an
      // array of pointers that ends here.
      if (IsNeverWrittenKind(t->Kind)) ThrowConversionError(NotSupported(TypeKindName(t->Kind)));
      ThrowConversionError(NotSupported(t->Name));
  }
}

void TJSONMarshal::MarshalRecord(const TTypeInfo* t, const void* address) {
  void* rec = const_cast<void*>(address);
  // This record is reduced to its count: with FCount 3 the value is just 3, without type or
  // fields.
  if (t->Name == "TListHelper" && t->Fields.size() > 1 && t->Fields[0].Name == "FCount") {
    const TFieldInfo& first = t->Fields[0];
    MarshalValue(first.FieldType, first.Address(rec), &first);
    return;
  }
  if (++FDepth > kMaxMarshalDepth) ThrowConversionError("Internal: Object graph nested deeper than " + std::to_string(kMaxMarshalDepth) + " levels");
  const std::string qualified = t->QualifiedName();
  const std::string& name = TypeName(t);
  // Records are written with id 0, so they carry no id and are never replaced by a reference;
  // equal records are written out each time.
  FConverter->OnTypeStart(name, 0);
  for (const TFieldInfo& R : t->Fields) {
    if (!ShouldMarshalRecField(R)) continue;
    // The key has the same form as in RegisterRecConverter, qualified type name, dot and field;
    // changing one means changing the other.
    if (auto ev = FConverters->Empty() ? nullptr : FConverters->Find(qualified + "." + R.Name)) {
      if (!ev->IsTypeConverter()) RecFieldConverterOutput(*ev, rec, t, R.Name);
      continue;
    }
    if (R.FieldType) WriteField(nullptr, R, R.Address(rec));
  }
  FConverter->OnTypeEnd(name, 0);
  --FDepth;
}

// A null in the list becomes null, and an object that appears twice is a reference the second
// time, unless references are switched off.
void TJSONMarshal::WriteObjects(const TListOfObjects& list) {
  FConverter->OnListStart();
  for (const auto& o : list) {
    KeepAlive(o);
    MarshalObject(o.get());
  }
  FConverter->OnListEnd();
}

void TJSONMarshal::WriteStrings(const TListOfStrings& list) {
  FConverter->OnListStart();
  for (const auto& s : list) FConverter->OnString(s);
  FConverter->OnListEnd();
}

static void NoConversion(TConverterType t) {
  ThrowConversionError(std::string("Internal: No conversion possible for type: ") + ConverterTypeName(t));
}

// Adds the opening and closing of the field around WriteFieldOutput. Interceptors use
// WriteFieldOutput directly, because MarshalField has opened the field for them.
void TJSONMarshal::FieldConverterOutput(const TConverterEvent& ev, TObject* Data, const std::string& Field) {
  FConverter->OnFieldStart(Field);
  WriteFieldOutput(ev, Data, Field);
  FConverter->OnFieldEnd(Field);
}

void TJSONMarshal::WriteFieldOutput(const TConverterEvent& ev, TObject* Data, const std::string& Field) {
  switch (ev.ConverterType) {
    case TConverterType::ctObjects: WriteObjects(ev.ObjectsConverter(Data, Field)); break;
    case TConverterType::ctStrings: WriteStrings(ev.StringsConverter(Data, Field)); break;
    case TConverterType::ctObject: {
      auto o = ev.ObjectConverter(Data, Field);
      KeepAlive(o);
      MarshalObject(o.get());
      break;
    }
    case TConverterType::ctString: FConverter->OnString(ev.StringConverter(Data, Field)); break;
    default: NoConversion(ev.ConverterType);
  }
}

// Here the callback runs before the field is opened, so a callback that throws, or a converter of
// an unsuitable kind, leaves no half-written pair in the sink.
void TJSONMarshal::RecFieldConverterOutput(const TConverterEvent& ev, void* rec, const TTypeInfo* rec_type,
                                           const std::string& Field) {
  switch (ev.ConverterType) {
    case TConverterType::ctObjects: {
      auto list = ev.RecObjectsConverter(rec, rec_type, Field);
      FConverter->OnFieldStart(Field);
      WriteObjects(list);
      break;
    }
    case TConverterType::ctStrings: {
      auto list = ev.RecStringsConverter(rec, rec_type, Field);
      FConverter->OnFieldStart(Field);
      WriteStrings(list);
      break;
    }
    case TConverterType::ctObject: {
      auto o = ev.RecObjectConverter(rec, rec_type, Field);
      KeepAlive(o);
      FConverter->OnFieldStart(Field);
      MarshalObject(o.get());
      break;
    }
    case TConverterType::ctString: {
      auto s = ev.RecStringConverter(rec, rec_type, Field);
      FConverter->OnFieldStart(Field);
      FConverter->OnString(s);
      break;
    }
    default:
      NoConversion(ev.ConverterType);
  }
  FConverter->OnFieldEnd(Field);
}

// Writes what the converter makes of X, not X itself. X gets no id, so each further occurrence is
// converted again; the caller must have opened a field or list beforehand.
void TJSONMarshal::TypeConverterOutput(const TConverterEvent& ev, TObject* X) {
  switch (ev.ConverterType) {
    case TConverterType::ctTypeObjects: WriteObjects(ev.TypeObjectsConverter(X)); break;
    case TConverterType::ctTypeStrings: WriteStrings(ev.TypeStringsConverter(X)); break;
    case TConverterType::ctTypeObject: {
      auto o = ev.TypeObjectConverter(X);
      KeepAlive(o);
      MarshalObject(o.get());
      break;
    }
    case TConverterType::ctTypeString: FConverter->OnString(ev.TypeStringConverter(X)); break;
    default: NoConversion(ev.ConverterType);
  }
}

namespace {
// A converter event whose callbacks are those of an interceptor.
TConverterEvent EventOf(TJSONInterceptor& i) {
  TConverterEvent ev;
  ev.ObjectsConverter = [&i](TObject* d, const std::string& f) { return i.ObjectsConverter(d, f); };
  ev.StringsConverter = [&i](TObject* d, const std::string& f) { return i.StringsConverter(d, f); };
  ev.TypeObjectsConverter = [&i](TObject* d) { return i.TypeObjectsConverter(d); };
  ev.TypeStringsConverter = [&i](TObject* d) { return i.TypeStringsConverter(d); };
  ev.ObjectConverter = [&i](TObject* d, const std::string& f) { return i.ObjectConverter(d, f); };
  ev.StringConverter = [&i](TObject* d, const std::string& f) { return i.StringConverter(d, f); };
  ev.TypeObjectConverter = [&i](TObject* d) { return i.TypeObjectConverter(d); };
  ev.TypeStringConverter = [&i](TObject* d) { return i.TypeStringConverter(d); };
  // Decides which of the callbacks is called; the others are filled in but stay unused.
  ev.ConverterType = i.ConverterType;
  return ev;
}
}  // namespace

void TJSONMarshal::FieldInterceptorOutput(TJSONInterceptor& i, TObject* Data, const std::string& Field) {
  WriteFieldOutput(EventOf(i), Data, Field);
}

void TJSONMarshal::TypeInterceptorOutput(TJSONInterceptor& i, TObject* X) { TypeConverterOutput(EventOf(i), X); }

// ---- registration ----

void TJSONMarshal::RegisterConverter(const TTypeInfo* clazz, const std::string& Field, std::shared_ptr<TConverterEvent> event) {
  FConverters->Put(ComposeKey(clazz, Field), std::move(event));
}

// Each use defines an overload for one callback type, which wraps the callback in an event and
// passes it to the overload above. The next macro does the same under the field name "*", the key
// under which converters for a whole type are looked up.
#define LORVIK_REG_FIELD(Type, Setter)                                                          \
  void TJSONMarshal::RegisterConverter(const TTypeInfo* clazz, const std::string& Field, Type c) { \
    auto ev = std::make_shared<TConverterEvent>(clazz, Field);                                  \
    ev->Setter(std::move(c));                                                                   \
    RegisterConverter(clazz, Field, std::move(ev));                                             \
  }
LORVIK_REG_FIELD(TObjectsConverter, SetObjectsConverter)
LORVIK_REG_FIELD(TObjectConverter, SetObjectConverter)
LORVIK_REG_FIELD(TStringsConverter, SetStringsConverter)
LORVIK_REG_FIELD(TStringConverter, SetStringConverter)
#undef LORVIK_REG_FIELD

#define LORVIK_REG_TYPE(Type, Setter)                                    \
  void TJSONMarshal::RegisterConverter(const TTypeInfo* clazz, Type c) { \
    auto ev = std::make_shared<TConverterEvent>(clazz, "*");             \
    ev->Setter(std::move(c));                                            \
    RegisterConverter(clazz, "*", std::move(ev));                        \
  }
LORVIK_REG_TYPE(TTypeObjectsConverter, SetTypeObjectsConverter)
LORVIK_REG_TYPE(TTypeObjectConverter, SetTypeObjectConverter)
LORVIK_REG_TYPE(TTypeStringsConverter, SetTypeStringsConverter)
LORVIK_REG_TYPE(TTypeStringConverter, SetTypeStringConverter)
#undef LORVIK_REG_TYPE

void TJSONMarshal::RegisterRecConverter(const TTypeInfo* rec_type, const std::string& Field,
                                        std::shared_ptr<TConverterEvent> event) {
  // Record converters share the dictionary with those for classes and are found again by
  // MarshalRecord.
  FConverters->Put(rec_type->QualifiedName() + "." + Field, std::move(event));
}

// Here the event is made empty and its record and field names are filled in by hand, since it
// belongs to a record type and not to a class.
#define LORVIK_REG_REC(Type, Setter)                                                               \
  void TJSONMarshal::RegisterConverter(const TTypeInfo* rec_type, const std::string& Field, Type c) { \
    auto ev = std::make_shared<TConverterEvent>();                                                 \
    ev->FieldRecordName = rec_type->QualifiedName();                                               \
    ev->FieldName = Field;                                                                         \
    ev->Setter(std::move(c));                                                                      \
    RegisterRecConverter(rec_type, Field, std::move(ev));                                          \
  }
LORVIK_REG_REC(TRecObjectsConverter, SetRecObjectsConverter)
LORVIK_REG_REC(TRecObjectConverter, SetRecObjectConverter)
LORVIK_REG_REC(TRecStringsConverter, SetRecStringsConverter)
LORVIK_REG_REC(TRecStringConverter, SetRecStringConverter)
#undef LORVIK_REG_REC

}  // namespace lorvik
