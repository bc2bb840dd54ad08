// The catalog K-field table and the text conversions of its fields.
#include "catalogs/catalog_kfields.h"

#include <array>
#include <cstring>
#include <vector>

#include "catalogs/catalog_numbers.h"
#include "core/date_time.h"
#include "core/format.h"
#include "platform/os/codepage.h"

namespace lorvik {
namespace {

// Tells how the bytes of a field are read and written. Text and TrimmedText are stored alike and
// differ only in reading, where the latter drops trailing blanks. Byte and State differ in width,
// 8 against 16 bits, and in how 0 reads: "0" for a Byte, an empty text for a State.
enum class Kind : uint8_t { None, Text, TrimmedText, Real, Date, Int, IntOr0, Byte, State };

// A default-made definition has Kind::None, which marks a number without a field in the lookup
// table. The width is needed for the text kinds only and is 0 for the others, whose size follows
// from their kind.
struct CatalogFieldDef {
  Kind kind = Kind::None;
  uint16_t offset = 0;
  uint16_t width = 0;  // text units
  bool read_only = false;
};

// Several numbers share one definition because the catalogs share one record type: 4000, 4010 and
// 4020 all lead to FName1.
struct Row {
  std::vector<uint16_t> numbers;
  CatalogFieldDef def;
};

// KF is a byte offset while KW counts char16_t units, so a width must be multiplied by
// sizeof(char16_t) before it goes to memcpy or memset. The macros are undefined again right after
// the table.
#define KF(field) static_cast<uint16_t>(offsetof(eg_file_rec_t, field))
#define KW(field) static_cast<uint16_t>(sizeof(eg_file_rec_t::field) / sizeof(char16_t))
#define TEXT(field) CatalogFieldDef{Kind::Text, KF(field), KW(field), false}
#define TEXT_RO(field) CatalogFieldDef{Kind::Text, KF(field), KW(field), true}

// The kind given here must match the type of the member, because the offset is later read and
// written with the size that belongs to the kind and nothing checks it. The upper numbers belong
// to the catalog 500 below them, so 4575 and 4576 continue the fields 4070 to 4079.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {{4000, 4003, 4010, 4013, 4020, 4023}, TEXT(FName1)},
      {{4004, 4014, 4024}, TEXT(FName2)},
      {{4005, 4015, 4025}, TEXT(FAbt)},
      {{4006, 4016, 4026}, TEXT(FWerk)},
      {{4007, 4017, 4027}, TEXT(FStrPostf)},
      {{4008, 4018, 4028}, TEXT(FPLZOrt)},
      {{4009, 4019, 4029}, TEXT(FLand)},
      {{4002, 4012, 4022, 4032, 4042, 4052, 4062, 4072, 4082, 4092, 4102, 4112, 4115, 4122, 4222, 4232,
        4242, 4245, 4252, 4272, 4282, 4292},
       TEXT(NrText)},
      {{4262}, TEXT_RO(NrText)},
      {{4030, 4033, 4050, 4053, 4080, 4083, 4100, 4103, 4110, 4113, 4116, 4220, 4223, 4253, 4270, 4273, 4280,
        4283, 4290, 4293},
       TEXT(Text)},
      {{4250, 4260, 4263}, TEXT_RO(Text)},
      {{4040, 4043}, TEXT(WsBezeich)},
      {{4044}, CatalogFieldDef{Kind::Real, KF(WsAlpha), 0, false}},
      {{4045}, CatalogFieldDef{Kind::Real, KF(WsUnsAlpha), 0, false}},
      {{4060, 4063}, TEXT(MaschBez)},
      {{4064}, TEXT(MBereich)},
      {{4065}, TEXT(MAbt)},
      {{4066}, TEXT(MOpNr)},
      {{4067}, TEXT(MExtRefNr)},
      {{4070, 4073}, TEXT(Bezeichnung)},
      {{4074}, TEXT(Gruppe)},
      {{4075}, CatalogFieldDef{Kind::Date, KF(LastCalib), 0, false}},
      {{4076}, CatalogFieldDef{Kind::Date, KF(NextCalib), 0, false}},
      {{4077}, TEXT(PMIPAddr)},
      {{4078}, TEXT(PMOrt)},
      {{4079}, TEXT(PMCompModel)},
      {{4575}, TEXT(PMLorvikVers)},
      {{4576}, TEXT(PMSoftware)},
      {{4090, 4093, 4120, 4123}, TEXT(Name2)},
      {{4094, 4124}, TEXT(Abt)},
      {{4095, 4125}, TEXT(Telefon)},
      {{4096, 4126}, TEXT(Fax)},
      {{4097, 4127}, TEXT(EMail)},
      {{4098, 4128}, TEXT(Position)},
      {{4099, 4129}, TEXT(Anrede)},
      {{4114, 4224}, CatalogFieldDef{Kind::Int, KF(Attr), 0, false}},
      {{4230, 4233}, CatalogFieldDef{Kind::TrimmedText, KF(OKLangText), KW(OKLangText), false}},
      {{4234}, CatalogFieldDef{Kind::TrimmedText, KF(OKKurzText), KW(OKKurzText), false}},
      {{4235}, CatalogFieldDef{Kind::IntOr0, KF(OKRang), 0, false}},
      {{4236}, CatalogFieldDef{Kind::Byte, KF(OKBewert), 0, false}},
      {{4237}, CatalogFieldDef{Kind::Byte, KF(OKInvalid), 0, false}},
      {{4739}, CatalogFieldDef{Kind::Byte, KF(Default), 0, false}},
      {{4240, 4243, 4246}, TEXT(PPLangText)},
      {{4244}, TEXT(PPKurzText)},
      {{4501, 4511, 4521, 4531, 4541, 4551, 4561, 4571, 4581, 4591, 4601, 4611, 4621, 4721, 4731, 4741, 4751,
        4771, 4781, 4791},
       CatalogFieldDef{Kind::State, KF(State), 0, false}},
      {{4502, 4512, 4522, 4532, 4542, 4552, 4562, 4572, 4582, 4592, 4602, 4612, 4622, 4722, 4732, 4742, 4752,
        4772, 4782, 4792},
       TEXT(Comment)},
  };
  return rows;
}

#undef TEXT_RO
#undef TEXT
#undef KW
#undef KF

// Spreads the rows once, on first use, over an array indexed by number minus 4000, so that a
// lookup is a single access. The fill does not check its index, so each number in Rows() must lie
// in 4000 to 4999; if a number stood in two rows, the later row would win. The range test on KNr
// has to come before the array access. Null stands for both an outside number and a gap.
const CatalogFieldDef* Lookup(uint16_t KNr) {
  static const std::array<CatalogFieldDef, 1000> table = [] {
    std::array<CatalogFieldDef, 1000> t{};
    for (const Row& row : Rows())
      for (uint16_t k : row.numbers) t[k - 4000] = row.def;
    return t;
  }();
  if (KNr < kCatKFieldFirst || KNr > kCatKFieldLast) return nullptr;
  const CatalogFieldDef& def = table[KNr - 4000];
  return def.kind == Kind::None ? nullptr : &def;
}

// Copies the bytes instead of casting the pointer, which needs neither alignment nor a matching
// type at the offset. T decides how many bytes are taken and so has to be the type of the member.
template <typename T>
T Load(const eg_file_rec_t* e, uint16_t offset) {
  T v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(e) + offset, sizeof v);
  return v;
}

// Writes exactly sizeof(T) bytes, so the type given by the caller keeps the neighbouring members
// intact.
template <typename T>
void Store(eg_file_rec_t* e, uint16_t offset, T v) {
  std::memcpy(reinterpret_cast<uint8_t*>(e) + offset, &v, sizeof v);
}

// The result points into the record and may have no terminator when the field is full. It must
// therefore be used together with the width of the definition.
char16_t* TextAt(eg_file_rec_t* e, uint16_t offset) {
  return reinterpret_cast<char16_t*>(reinterpret_cast<uint8_t*>(e) + offset);
}
const char16_t* TextAt(const eg_file_rec_t* e, uint16_t offset) {
  return reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(e) + offset);
}

// ASCII digits and signs only matter below; anything else makes the number unreadable.
std::string Narrow(std::u16string_view v) {
  // Characters beyond ASCII become 0x7F instead of being cut to eight bits: U+0131 would otherwise
  // turn into 0x31, the digit "1".
  std::string s;
  s.reserve(v.size());
  for (char16_t c : v) s += c < 128 ? static_cast<char>(c) : '\x7F';
  return s;
}

bool ReadInt(std::u16string_view v, int32_t& out) { return TryStrToInt(Narrow(v), out); }

// Returns the number of digits, which lets a caller tell "0" from no digit at all. Reading stops
// at max_digits and leaves i on the surplus digit, so "123" read with 2 leaves the "3", and the
// caller's test for a separator or the end then fails. With at most four digits the value cannot
// overflow.
int ReadDigits(std::string_view t, size_t& i, int max_digits, int& value) {
  int n = 0;
  value = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9' && n < max_digits) {
    value = value * 10 + (t[i] - '0');
    ++i;
    ++n;
  }
  return n;
}

// Fixed separators keep the text independent of the regional settings, and ParseCatalogDateTime,
// which insists on "." and ":", can read it back.
const FormatSettings& DateSettings() {
  static const FormatSettings fs = [] {
    FormatSettings s = FormatSettings::Invariant();
    s.date_separator = '.';
    s.time_separator = ':';
    s.short_date_format = "dd.mm.yyyy";
    s.long_time_format = "hh:nn:ss";
    return s;
  }();
  return fs;
}

}  // namespace

// Moves one index through the text and assigns value only at the very end, so a failed parse
// leaves the caller's number alone. For "31.12.2023 14:05:00" in day order a, b and c become 31,
// 12 and 2023, then h, n and s become 14, 5 and 0.
bool ParseCatalogDateTime(std::string_view t, CatalogDateOrder order, double& value) {
  const char sep = order == CatalogDateOrder::DayMonthYear ? '.' : '-';
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  int a = 0, b = 0, c = 0;
  // Up to four digits are read in both orders, since a is the year in one and the day in the
  // other. A day that is too large is caught later by TryEncodeDate.
  if (ReadDigits(t, i, 4, a) == 0 || i >= t.size() || t[i] != sep) return false;
  ++i;
  if (ReadDigits(t, i, 2, b) == 0 || i >= t.size() || t[i] != sep) return false;
  ++i;
  const int c_digits = ReadDigits(t, i, 4, c);
  if (c_digits == 0) return false;
  int year = order == CatalogDateOrder::DayMonthYear ? c : a;
  const int year_digits = order == CatalogDateOrder::DayMonthYear ? c_digits : 4;
  const int day = order == CatalogDateOrder::DayMonthYear ? a : c;
  // Short years below 50 go to this century: 49 becomes 2049 and 50 becomes 1950. In year-first
  // order year_digits is fixed at 4, so the year is taken as written.
  if (year_digits <= 2) year += year < 50 ? 2000 : 1900;
  TDateTime date = 0;
  if (!TryEncodeDate(year, b, day, date)) return false;
  TDateTime time = 0;
  size_t blanks = 0;
  while (i < t.size() && t[i] == ' ') ++i, ++blanks;
  if (i < t.size()) {
    // Anything directly behind the year is refused, as in "31.12.2023x". Blanks with nothing after
    // them are accepted and leave the time at midnight.
    if (blanks == 0) return false;
    int h = 0, n = 0, s = 0;
    if (ReadDigits(t, i, 2, h) == 0 || i >= t.size() || t[i] != ':') return false;
    ++i;
    if (ReadDigits(t, i, 2, n) == 0) return false;
    // Without a second colon the seconds stay 0, so "08:30" reads as 08:30:00.
    if (i < t.size() && t[i] == ':') {
      ++i;
      if (ReadDigits(t, i, 2, s) == 0) return false;
    }
    while (i < t.size() && t[i] == ' ') ++i;
    if (i < t.size() || !TryEncodeTime(h, n, s, 0, time)) return false;
  }
  value = CombineDateTime(date, time);
  return true;
}

std::string CatalogRealText(double value) {
  std::string s = FloatToStrF(value, FloatFormat::Exponent, 15, 4, FormatSettings::Invariant());
  // The sign always takes one place, so positive and negative numbers have the same length: 1 for
  // the sign, 16 for the digits and point, 6 for the exponent, 23 in all.
  if (s.empty() || s[0] != '-') s.insert(s.begin(), ' ');
  return s;
}

void KatEntryGetField(uint16_t KNr, const eg_file_rec_t* Entry, std::string& Value) {
  // Clearing first means that each early return and each missing value below yields an empty text
  // and never the caller's old one.
  Value.clear();
  const CatalogFieldDef* def = Lookup(KNr);
  if (Entry == nullptr || def == nullptr) return;
  switch (def->kind) {
    case Kind::Text:
      Value = EntryText(TextAt(Entry, def->offset), def->width);
      break;
    case Kind::TrimmedText: {
      Value = EntryText(TextAt(Entry, def->offset), def->width);
      // Drops blanks and control characters such as tabs from the end. The cast to unsigned
      // matters: the bytes of a UTF-8 sequence lie above 127 and could count as negative, hence as
      // blanks, where char is signed.
      size_t n = Value.size();
      while (n > 0 && static_cast<unsigned char>(Value[n - 1]) <= ' ') --n;
      Value.resize(n);
      break;
    }
    case Kind::Real: {
      const double v = Load<double>(Entry, def->offset);
      if (!std::isnan(v)) Value = CatalogRealText(v);
      break;
    }
    case Kind::Date: {
      // 0 is "never"; showing it as 1970-01-01 would claim a calibration that did not happen.
      const int32_t v = Load<int32_t>(Entry, def->offset);
      if (v != 0) Value = FormatDateTime("dd.mm.yyyy hh:nn:ss", LongToDateTime(v), DateSettings());
      break;
    }
    case Kind::Int:
    case Kind::IntOr0:
      Value = std::to_string(Load<int32_t>(Entry, def->offset));
      break;
    case Kind::Byte:
      Value = std::to_string(Load<uint8_t>(Entry, def->offset));
      break;
    // 0 reads as empty here, whereas the integer and byte kinds show "0".
    case Kind::State: {
      const uint16_t v = Load<uint16_t>(Entry, def->offset);
      if (v != 0) Value = std::to_string(v);
      break;
    }
    case Kind::None:
      break;
  }
}

// Each kind checks its value completely before its first write; that is what keeps a refused value
// from changing the entry. A new kind has to keep this order.
int KatEntrySetField16(uint16_t KNr, eg_file_rec_t* Entry, std::u16string_view Value) {
  if (Entry == nullptr) return kKatFieldNoEntry;
  const CatalogFieldDef* def = Lookup(KNr);
  if (def == nullptr || def->read_only) return kKatFieldNotSettable;
  switch (def->kind) {
    case Kind::Text:
    case Kind::TrimmedText: {
      // A text longer than the field is cut without an error, and a text that fills it gets no
      // terminator. The rest is zeroed, so nothing of a longer earlier text remains: 49 characters
      // written over 50 leave a zero in the last place.
      const size_t n = Value.size() < def->width ? Value.size() : def->width;
      char16_t* field = TextAt(Entry, def->offset);
      std::memcpy(field, Value.data(), n * sizeof(char16_t));
      std::memset(field + n, 0, (def->width - n) * sizeof(char16_t));
      break;
    }
    case Kind::Real: {
      // An empty or unreadable text leaves the value missing rather than some number.
      double v = CatalogMissingValue();
      // An empty text skips the conversion because v already holds the mark. After a failed
      // conversion the mark is set again, so the result does not hang on what the attempt left in
      // v.
      if (!Value.empty() && !TryStrToFloat(Narrow(Value), v, FormatSettings::Invariant()))
        v = CatalogMissingValue();
      Store<double>(Entry, def->offset, v);
      break;
    }
    case Kind::Date: {
      // An empty text stores 0, which the getter shows as empty again.
      int32_t seconds = 0;
      if (!Value.empty()) {
        // The stored form may put "/" between date and time, but the parser knows only blanks
        // there.
        std::string text = Narrow(Value);
        for (char& c : text)
          if (c == '/') c = ' ';
        double dt = 0;
        if (!ParseCatalogDateTime(text, CatalogDateOrder::DayMonthYear, dt)) return kKatFieldRefused;
        // Before 1970 or beyond 2038 the field cannot count the seconds.
        if (dt < kUnixDateDelta) return kKatFieldRefused;
        // The seconds have to fit 31 bits. 01.01.2040 would be 2208988800, above the limit of
        // 2147483647, and the negative result is what gives it away.
        seconds = DateTimeToLong(dt);
        if (seconds < 0) return kKatFieldRefused;
      }
      Store<int32_t>(Entry, def->offset, seconds);
      break;
    }
    case Kind::Int:
    case Kind::IntOr0: {
      int32_t v = 0;
      // Text that is no number, or a number beyond 32 bits, stores 0 and still counts as stored.
      if (!ReadInt(Value, v)) v = 0;
      Store<int32_t>(Entry, def->offset, v);
      break;
    }
    case Kind::Byte:
    case Kind::State: {
      // Not a number stores 0; a value the field cannot hold is refused, never cut.
      int32_t v = 0;
      if (!ReadInt(Value, v)) v = 0;
      const bool byte = def->kind == Kind::Byte;
      // The limits are tested on the 32-bit value, before the narrowing casts: 256 would become 0
      // in a byte, and 70000 would become 4464 in a state.
      if (v < 0 || v > (byte ? 255 : 65535)) return kKatFieldRefused;
      if (byte)
        Store<uint8_t>(Entry, def->offset, static_cast<uint8_t>(v));
      else
        Store<uint16_t>(Entry, def->offset, static_cast<uint16_t>(v));
      break;
    }
    case Kind::None:
      return kKatFieldNotSettable;
  }
  return kKatFieldStored;
}

int KatEntrySetField(uint16_t KNr, eg_file_rec_t* Entry, const std::string& Value) {
  // The conversion comes first because the widths of the text fields count UTF-16 units, not UTF-8
  // bytes.
  return KatEntrySetField16(KNr, Entry, os::Utf8ToUtf16(Value));
}

bool IsSettableCatalogField(uint16_t KNr) {
  const CatalogFieldDef* def = Lookup(KNr);
  return def != nullptr && !def->read_only;
}

}  // namespace lorvik
