// The thirteen converter/reverter pairs.
#include "datainterface/custom_converters.h"

#include <zlib.h>

#include "core/base64.h"
#include "core/errors.h"
#include "core/format.h"
#include "datainterface/transfer_classes.h"
#include "platform/os/codepage.h"
#include "platform/os/guid.h"
#include "text/iso_stamp.h"

namespace lorvik {

namespace {

// The field of that name of an object: its information and address. Throws EConversionError
// when the class has no such field.
struct FieldRef {
  // Not null, and its FieldType is not null either: both lookups below throw before they build a
  // FieldRef without them.
  const TFieldInfo* info;
  // Points into the object or record itself, so a write through it changes the field; it is valid
  // only while the owner lives.
  void* address;
};

// The lookup goes through the object's own class information, so a field is found by its
// registered name and not by a C++ member name.
FieldRef ObjectField(TObject* data, const std::string& field) {
  const TFieldInfo* f = data->ClassInfo()->FindField(field);
  if (!f || !f->FieldType) throw EConversionError("Field " + field + " not found in " + data->ClassInfo()->Name);
  return {f, f->Address(static_cast<void*>(data))};
}

// A raw record pointer carries no type of its own, so rec_type must describe exactly what rec
// points to; the field address is computed from it unchecked.
FieldRef RecordField(void* rec, const TTypeInfo* rec_type, const std::string& field) {
  const TFieldInfo* f = rec_type->FindField(field);
  if (!f || !f->FieldType) throw EConversionError("Field " + field + " not found in " + rec_type->QualifiedName());
  return {f, f->Address(rec)};
}

// Several converters below keep just the raw pointer after the returned shared_ptr is gone, so the
// field must go on holding the object until such a converter has finished.
std::shared_ptr<TObject> FieldObject(TObject* data, const std::string& field) {
  FieldRef r = ObjectField(data, field);
  if (r.info->FieldType->Kind != TTypeKind::tkClass) throw EInvalidCast();
  return r.info->FieldType->GetRef(r.address);
}

// SetRef reports an object of the wrong class as std::bad_cast; it is translated so that a wrong
// field kind and a wrong object class reach the caller as the same EInvalidCast. A null object
// clears the field.
void SetFieldObject(TObject* data, const std::string& field, std::shared_ptr<TObject> object) {
  FieldRef r = ObjectField(data, field);
  if (r.info->FieldType->Kind != TTypeKind::tkClass) throw EInvalidCast();
  try {
    r.info->FieldType->SetRef(r.address, std::move(object));
  } catch (const std::bad_cast&) {
    throw EInvalidCast();
  }
}

// Fields of the four string kinds are accessed as std::string. The result is a reference into the
// object, which lets the reverters assign through it.
std::string& FieldText(TObject* data, const std::string& field) {
  FieldRef r = ObjectField(data, field);
  const TTypeKind k = r.info->FieldType->Kind;
  if (k != TTypeKind::tkUString && k != TTypeKind::tkString && k != TTypeKind::tkLString && k != TTypeKind::tkWString) {
    throw EInvalidCast();
  }
  return *static_cast<std::string*>(r.address);
}

// The kind check does not look at the width, and the field is accessed as a double, so register
// these converters for fields stored as double.
double& FieldFloat(TObject* data, const std::string& field) {
  FieldRef r = ObjectField(data, field);
  if (r.info->FieldType->Kind != TTypeKind::tkFloat) throw EInvalidCast();
  return *static_cast<double*>(r.address);
}

os::Guid& FieldGuid(TObject* data, const std::string& field) {
  FieldRef r = ObjectField(data, field);
  // Compares type information by address, which needs TypeOf to return the same object for the
  // same type.
  if (r.info->FieldType != TypeOf<os::Guid>()) throw EInvalidCast();
  return *static_cast<os::Guid*>(r.address);
}

// Turns the decoder's false into an exception, so a reverter stops before it stores partly decoded
// bytes.
std::string DecodeBase64(const std::string& text) {
  std::string bytes;
  if (!Base64Decode(text, bytes)) throw ConvertError("Text is not valid Base64");
  return bytes;
}

std::shared_ptr<TMemoryStream> NewStream(std::string bytes) {
  auto s = std::make_shared<TMemoryStream>();
  s->Assign(std::move(bytes));
  return s;
}

// The stream is read from position 0 and left at its end.
std::string ReadWholeStream(TMemoryStream& s) {
  // The bytes are taken from the buffer whatever the position was; moving it to the end gives the
  // stream the state it would have after a real read.
  s.Position = s.Size();
  return s.Bytes;
}

std::string Deflate(const std::string& bytes) {
  // compressBound gives the worst-case size, so the output buffer cannot be too small for
  // compress2.
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw EConversionError("Internal: zlib compression failed");
  }
  // compress2 has replaced size by the number of bytes written; the unused tail must go, or it
  // would be encoded too.
  out.resize(size);
  return out;
}

// Inflates a whole zlib stream; false for anything that is not one or grows past the cap.
bool Inflate(const std::string& packed, std::string& out) {
  // Zeroing the structure selects zlib's default allocators and gives inflateInit a defined, empty
  // input.
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  // next_in is not const in zlib's interface, but inflate does not write to its input.
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  zs.avail_in = static_cast<uInt>(packed.size());
  std::string result;
  char buffer[64 * 1024];
  int rc = Z_OK;
  // Each round unpacks at most 64 KiB and goes on while zlib reports Z_OK, so memory grows with
  // the real output and not with a size claimed by the input.
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    result.append(buffer, sizeof buffer - zs.avail_out);
    // Checked after each block, so the result passes the cap by less than one buffer before it is
    // dropped. The error code only has to differ from Z_STREAM_END.
    if (result.size() > kMaxInflatedStreamSize) {
      rc = Z_MEM_ERROR;
      break;
    }
    // A full output buffer may mean that more output is pending, so only used-up input together
    // with free room proves that the end is missing.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
      rc = Z_DATA_ERROR;  // truncated stream
      break;
    }
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return false;
  // The output is assigned on success alone; a failed call leaves it as it was.
  out = std::move(result);
  return true;
}

int Digits(const std::string& text, size_t from, size_t count) {
  // Must come before substr, which throws std::out_of_range instead of ConvertError when the start
  // lies beyond the text.
  if (text.size() < from + count) throw ConvertError("'" + text + "' is not a valid date and time");
  int32_t v = 0;
  int code = 0;
  Val(text.substr(from, count), v, code);
  if (code != 0) throw ConvertError("'" + text + "' is not a valid date and time");
  return v;
}

}  // namespace

std::string TextToBase64Utf16(const std::string& text) {
  const std::u16string units = os::Utf8ToUtf16(text);
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t u : units) {
    // Low byte first, whatever the machine's own byte order: the euro sign U+20AC becomes AC 20.
    // No byte order mark is written.
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return Base64Encode(bytes);
}

std::string TextFromBase64Utf16(const std::string& base64) {
  const std::string bytes = DecodeBase64(base64);
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // Bytes are joined in pairs, and an odd last byte is dropped. The unsigned casts keep bytes from
  // 0x80 up from being sign-extended into the other half of the unit.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return os::Utf16ToUtf8(units);
}

// 1
const TStringConverter StreamToBase64Converter = [](TObject* data, const std::string& field) -> std::string {
  auto obj = FieldObject(data, field);
  if (!obj) return {};
  auto* s = dynamic_cast<TMemoryStream*>(obj.get());
  if (!s) throw EInvalidCast();
  // A missing and an empty stream are both written as empty text; the reverter turns that into an
  // empty stream, so a missing one does not stay missing.
  if (s->Size() == 0) return {};
  return Base64Encode(ReadWholeStream(*s));
};
const TStringReverter Base64ToStreamReverter = [](TObject* data, const std::string& field, const std::string& arg) {
  SetFieldObject(data, field, NewStream(arg.empty() ? std::string() : DecodeBase64(arg)));
};

// 2
const TTypeStringsConverter StringsToBase64ListConverter = [](TObject* data) -> TListOfStrings {
  // Registered for a type and not for a field, so it receives the list itself. Lines are encoded
  // one by one, which keeps a line break inside a line from splitting it.
  auto* list = dynamic_cast<TStringList*>(data);
  if (!list) throw EInvalidCast();
  TListOfStrings out;
  for (const auto& l : list->Lines) out.push_back(TextToBase64Utf16(l));
  return out;
};
const TTypeStringsReverter Base64ListToStringsReverter = [](const TListOfStrings& data) -> std::shared_ptr<TObject> {
  auto list = std::make_shared<TStringList>();
  for (const auto& e : data) list->Lines.push_back(TextFromBase64Utf16(e));
  return list;
};

// 3
const TStringConverter TextToBase64Converter = [](TObject* data, const std::string& field) -> std::string {
  const std::string& text = FieldText(data, field);
  return text.empty() ? std::string() : TextToBase64Utf16(text);
};
const TStringReverter Base64ToTextReverter = [](TObject* data, const std::string& field, const std::string& arg) {
  // The decoding runs before the assignment, so text that is not Base64 throws and leaves the
  // field unchanged.
  FieldText(data, field) = arg.empty() ? std::string() : TextFromBase64Utf16(arg);
};

// 4
const TStringConverter StringsTextToBase64Converter = [](TObject* data, const std::string& field) -> std::string {
  // Unlike pair 2, the whole list becomes one text and one Base64 string. A missing list gives
  // empty text, as does an object of another class.
  auto* list = dynamic_cast<TStringList*>(FieldObject(data, field).get());
  return list ? TextToBase64Utf16(list->Text()) : std::string();
};
const TStringReverter Base64ToStringsTextReverter = [](TObject* data, const std::string& field, const std::string& arg) {
  // The new list is complete before it replaces the old one, so a decoding error keeps the old
  // list.
  auto list = std::make_shared<TStringList>();
  list->SetText(arg.empty() ? std::string() : TextFromBase64Utf16(arg));
  SetFieldObject(data, field, list);
};

// 5
const TStringConverter StringsCommaTextConverter = [](TObject* data, const std::string& field) -> std::string {
  // Not Base64 but readable text; entries with spaces or quotes are quoted, so that the list
  // splits again at the same places.
  auto* list = dynamic_cast<TStringList*>(FieldObject(data, field).get());
  return list ? list->CommaText() : std::string();
};
const TStringReverter StringsCommaTextReverter = [](TObject* data, const std::string& field, const std::string& arg) {
  auto list = std::make_shared<TStringList>();
  list->SetCommaText(arg);
  SetFieldObject(data, field, list);
};

// 6
const TStringConverter DateTimeTextConverter = [](TObject* data, const std::string& field) -> std::string {
  // nn stands for minutes, since mm is the month. The colon is replaced by the process's time
  // separator, which the reverter tolerates because it reads by position.
  return FormatDateTime("yyyy-mm-dd hh:nn:ss", FieldFloat(data, field), ProcessFormatSettings());
};
const TStringReverter DateTimeTextReverter = [](TObject* data, const std::string& field, const std::string& arg) {
  double& target = FieldFloat(data, field);
  TDateTime value = 0;
  // For "2024-01-02 03:04:05" the year starts at 0, the month at 5, the day at 8, the hour at 11,
  // the minute at 14 and the second at 17. At least 19 characters are needed; what follows them is
  // ignored.
  if (!TryEncodeDate(Digits(arg, 0, 4), Digits(arg, 5, 2), Digits(arg, 8, 2), value)) {
    throw ConvertError("'" + arg + "' is not a valid date and time");
  }
  TDateTime time = 0;
  if (!TryEncodeTime(Digits(arg, 11, 2), Digits(arg, 14, 2), Digits(arg, 17, 2), 0, time)) {
    throw ConvertError("'" + arg + "' is not a valid date and time");
  }
  // Plain addition would be wrong before 1899-12-30, where the day number is negative and the time
  // counts away from zero: 06:00 on day -1 is -1.25, not -0.75. The field is written only here,
  // after both parts were accepted.
  target = CombineDateTime(value, time);
};

// 7
const TStringConverter GuidConverter = [](TObject* data, const std::string& field) -> std::string {
  return os::GuidToString(FieldGuid(data, field));
};
const TStringReverter GuidReverter = [](TObject* data, const std::string& field, const std::string& arg) {
  os::Guid& target = FieldGuid(data, field);
  if (arg.empty()) {
    target = os::Guid{};
    return;
  }
  // Parsed into a local first, so a broken text leaves the field's old GUID in place.
  os::Guid parsed;
  if (!os::TryStringToGuid(arg, parsed)) throw ConvertError("'" + arg + "' is not a valid GUID value");
  target = parsed;
};

// 8
const TStringConverter PathSlashConverter = [](TObject* data, const std::string& field) -> std::string {
  // Works on a copy; the field keeps its backslashes.
  std::string text = FieldText(data, field);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
};
const TStringReverter PathSlashReverter = [](TObject* data, const std::string& field, const std::string& arg) {
  std::string text = arg;
  for (char& c : text) {
    // Turns every slash back, so a path that held forward slashes from the start returns with
    // backslashes: "a/b" becomes "a\b".
    if (c == '/') c = '\\';
  }
  FieldText(data, field) = text;
};

// 9
const TStringConverter DateTimeISO8601Converter = [](TObject* data, const std::string& field) -> std::string {
  const double value = FieldFloat(data, field);
  // Day 1 and anything earlier count as no date and are written empty.
  if (value <= 1.0) return {};
  // The quoted separators are literals and the settings invariant, so the process's format has no
  // influence here. Z is appended without conversion, so the field must already hold UTC.
  return FormatDateTime("yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz'Z'", value, FormatSettings::Invariant());
};
const TStringReverter DateTimeISO8601Reverter = [](TObject* data, const std::string& field, const std::string& arg) {
  double& target = FieldFloat(data, field);
  // Empty text leaves the field as it is, so a date already in the object is not reset to zero.
  if (arg.empty()) return;
  double value = 0;
  if (!TryIso8601ToUtc(arg, value)) throw ConvertError("'" + arg + "' is not a valid ISO 8601 date and time");
  target = value;
};

// 10
const TStringConverter ZippedStreamConverter = [](TObject* data, const std::string& field) -> std::string {
  auto* s = dynamic_cast<TMemoryStream*>(FieldObject(data, field).get());
  if (!s) return {};
  // An empty stream still packs to a non-empty zlib text, so it stays distinct from a missing one,
  // which gives empty text.
  return Base64Encode(Deflate(ReadWholeStream(*s)));
};
const TStringReverter ZippedStreamReverter = [](TObject* data, const std::string& field, const std::string& arg) {
  // The old stream goes first: if the Base64 is broken, the exception leaves the field null and
  // not with outdated content.
  SetFieldObject(data, field, nullptr);
  if (arg.empty()) return;  // a missing stream is written empty and stays missing
  std::string bytes = DecodeBase64(arg);
  std::string inflated;
  // When Inflate refuses, the decoded bytes are stored as they are. This accepts unpacked content,
  // and a stream past the cap arrives still packed.
  SetFieldObject(data, field, NewStream(Inflate(bytes, inflated) ? std::move(inflated) : std::move(bytes)));
};

// 11
const TStringConverter MemoryStreamConverter = [](TObject* data, const std::string& field) -> std::string {
  auto* s = dynamic_cast<TMemoryStream*>(FieldObject(data, field).get());
  if (!s) return {};
  return Base64Encode(ReadWholeStream(*s));
};
const TStringReverter MemoryStreamReverter = [](TObject* data, const std::string& field, const std::string& arg) {
  // Cleared before decoding, so a failure leaves null. On success there is always a stream, empty
  // for an empty text.
  SetFieldObject(data, field, nullptr);
  SetFieldObject(data, field, NewStream(arg.empty() ? std::string() : DecodeBase64(arg)));
};

// 12
namespace {
// Returns the address of the record's own shared_ptr and not a copy, because the reverter has to
// replace the list in the record.
std::shared_ptr<TAusgabeRecList>* RecordList(void* rec, const TTypeInfo* rec_type, const std::string& field) {
  FieldRef r = RecordField(rec, rec_type, field);
  if (r.info->FieldType != TypeOf<std::shared_ptr<TAusgabeRecList>>()) throw EInvalidCast();
  return static_cast<std::shared_ptr<TAusgabeRecList>*>(r.address);
}
}  // namespace

const TRecObjectsConverter OutputRecListConverter = [](void* rec, const TTypeInfo* rec_type,
                                                       const std::string& field) -> TListOfObjects {
  TListOfObjects out;
  const auto& list = *RecordList(rec, rec_type, field);
  if (!list) return out;
  for (const auto& item : *list) {
    auto f = std::make_shared<TOutputField>();
    // A null entry still yields an output field with default content, which keeps the count and
    // the order of the list. Elements are copied, so the result shares nothing through this
    // assignment.
    if (item) f->ausgabe_rec = *item;
    out.push_back(std::move(f));
  }
  return out;
};
const TRecObjectsReverter OutputRecListReverter = [](void* rec, const TTypeInfo* rec_type, const std::string& field,
                                                     const TListOfObjects& args) {
  auto& list = *RecordList(rec, rec_type, field);
  // Releases the old elements first. With no arguments the field then stays null, so an empty list
  // is read back as a missing one.
  FreeAusgabeRecList(list);
  if (args.empty()) return;
  list = std::make_shared<TAusgabeRecList>();
  for (const auto& o : args) {
    if (auto* f = dynamic_cast<TOutputField*>(o.get())) list->push_back(std::make_unique<ausgabe_rec_t>(f->ausgabe_rec));
  }
};

// 13
namespace {
// A view of an array inside a record; length counts UTF-16 units, and the array need not end with
// a zero.
struct CharArray {
  char16_t* chars;
  size_t length;
};
CharArray RecordCharArray(void* rec, const TTypeInfo* rec_type, const std::string& field) {
  FieldRef r = RecordField(rec, rec_type, field);
  const TTypeInfo* t = r.info->FieldType;
  // The kind is tested first because ElementType is meaningful for arrays.
  if (t->Kind != TTypeKind::tkArray || t->ElementType->Kind != TTypeKind::tkWChar) throw EInvalidCast();
  return {static_cast<char16_t*>(r.address), t->ElementCount};
}
}  // namespace

const TRecStringConverter CharArrayConverter = [](void* rec, const TTypeInfo* rec_type,
                                                  const std::string& field) -> std::string {
  CharArray a = RecordCharArray(rec, rec_type, field);
  // Stops at the first zero or at the array's end, as a completely filled array has no terminator.
  size_t n = 0;
  while (n < a.length && a.chars[n] != 0) ++n;
  return os::Utf16ToUtf8(std::u16string_view(a.chars, n));
};
const TRecStringReverter CharArrayReverter = [](void* rec, const TTypeInfo* rec_type, const std::string& field,
                                                const std::string& arg) {
  CharArray a = RecordCharArray(rec, rec_type, field);
  const std::u16string units = os::Utf8ToUtf16(arg);
  // Writes all elements, so a shorter text wipes the rest of a longer old one. A longer text is
  // cut: ten units into eight elements keep the first eight, without a terminating zero.
  for (size_t i = 0; i < a.length; ++i) a.chars[i] = i < units.size() ? units[i] : u'\0';
};

}  // namespace lorvik
