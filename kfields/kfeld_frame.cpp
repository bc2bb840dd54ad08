// The shared frame of the record ranges and the generic row branches.
#include "kfields/kfeld_frame.h"

#include <algorithm>
#include <limits>

#include <charconv>
#include <cstring>
#include <memory>

#include "core/bits.h"
#include "core/sys_record.h"
#include "kfields/kfeld_conversions.h"

namespace lorvik {
namespace {

const gc_typ_set_t& StartSubTypes() {
  static const gc_typ_set_t s = [] {
    gc_typ_set_t t;
    for (int v : {1, 2, 3, 4, 5, 22, 42, 51, 52, 55, 56, 57, 65, 66, 72, 73, 81, 82, 83, 84, 103, 104, 108})
      t.set(static_cast<size_t>(v));
    for (int v = 90; v <= 100; ++v) t.set(static_cast<size_t>(v));
    return t;
  }();
  return s;
}

const modul_key_set_t& AllModules() {
  static const modul_key_set_t s = AllModulKeys();
  return s;
}

// The number in the field as a 64-bit integer (doubles truncated).
int64_t ReadCode(const FieldDef& row, void* p) {
  switch (row.store) {
    case KStore::I32: return *static_cast<int32_t*>(p);
    case KStore::U8: return *static_cast<uint8_t*>(p);
    case KStore::U16: return *static_cast<uint16_t*>(p);
    case KStore::Bool: return *static_cast<bool*>(p) ? 1 : 0;
    case KStore::F64: return static_cast<int64_t>(*static_cast<double*>(p));
    case KStore::None: break;
  }
  return 0;
}

}  // namespace

double KFeldValueToDouble(const KFeldValue& v) {
  return std::visit(
      [](const auto& x) -> double {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_arithmetic_v<T>)
          return static_cast<double>(x);
        else
          return 0;
      },
      v);
}

namespace {

// Whether a number shows "" under the storage format.
bool ShowsBlank(const FieldDef& row, double number) {
  KEmpty empty = row.empty;
  if (empty == KEmpty::Default)
    empty = row.store == KStore::I32 || row.store == KStore::F64 ? KEmpty::LE0 : KEmpty::EQ0;
  return empty == KEmpty::Always || (empty == KEmpty::LE0 && number <= 0) || (empty == KEmpty::EQ0 && number == 0);
}

// The text of an integer row on a get: its decimal digits in every mode, or "" where the storage
// format blanks it. Written into `out` in place, so its buffer is reused.
void IntegerRowText(const FieldDef& row, void* p, bool storage_format, std::string& out) {
  const int64_t code = ReadCode(row, p);
  if (storage_format && ShowsBlank(row, static_cast<double>(code))) {
    out.clear();
    return;
  }
  // every integer store holds at most 32 bits, and the 32-bit conversion is the quicker one
  char buf[16];
  char* const end = std::to_chars(buf, buf + sizeof buf, static_cast<int32_t>(code)).ptr;
  out.assign(buf, end);
}

}  // namespace

void MarkUnknown(KFeldCells& c) {
  if (c.default_text != nullptr)
    c.value = *c.default_text;
  else
    c.value.clear();
  c.available = false;
  c.editable = false;
  c.result = kKFUnknown;
}

void ServeTextRow(FieldCase& fc) {
  auto* field = static_cast<char16_t*>(fc.row.field(fc.rec));
  if (fc.Set())
    GetSetFixedText(fc.c.value, field, fc.row.chars, 1, fc.row.len);
  else
    GetSetFixedText(fc.c.value, field, fc.row.chars, 0);  // the exchange of a get
}

namespace {

// The integers a store holds; false for the stores that are no integer.
bool StoreRange(KStore store, int64_t& low, int64_t& high) {
  switch (store) {
    case KStore::U8: low = 0, high = std::numeric_limits<uint8_t>::max(); return true;
    case KStore::U16: low = 0, high = std::numeric_limits<uint16_t>::max(); return true;
    case KStore::I32: low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max(); return true;
    default: return false;
  }
}

}  // namespace

void ServeNumberRow(FieldCase& fc) {
  const FieldDef& row = fc.row;
  void* p = row.field(fc.rec);
  KFeldCells& c = fc.c;
  if (!fc.Set()) {
    if (row.store != KStore::F64) {
      IntegerRowText(row, p, fc.Has(kKFStorageFormat), c.value);
      return;
    }
    const double number = *static_cast<double*>(p);
    if (fc.Has(kKFStorageFormat) && ShowsBlank(row, number)) {
      c.value.clear();
      return;
    }
    // doubles keep their decimals: a fixed 0-decimal text would not read back as stored
    DoubleToKFeldText(number, fc.mode, fc.a.global, fc.a.DB_text, -1, c.value);
    return;
  }
  const std::string& work = c.value;
  if (work.empty() && row.empty_sets_zero) {
    std::memset(p, 0, row.store == KStore::I32 ? 4 : row.store == KStore::U16 ? 2 : row.store == KStore::F64 ? 8 : 1);
    c.result = kKFOk;
    return;
  }
  const uint8_t conv = row.conv_type != 0 ? row.conv_type : row.type;
  double n = 0;
  int64_t store_low = 0, store_high = 0, type_low = 0, type_high = 0;
  if (StoreRange(row.store, store_low, store_high) && KFeldIntegerRange(conv, type_low, type_high)) {
    // A number the field cannot hold is refused, never cut to its width.
    const int64_t low = row.neg_to_zero ? std::numeric_limits<int64_t>::min() : std::max(store_low, type_low);
    int64_t wide = 0;
    c.result = KFeldTextToIntegerInRange(work, low, std::min(store_high, type_high), wide);
    if (c.result != kKFOk) return;
    n = static_cast<double>(row.neg_to_zero && wide < 0 ? 0 : wide);
  } else {
    KFeldValue v;
    c.result = KFeldTextToVariant(work, v, conv, fc.mode);
    if (c.result != kKFOk) return;
    n = KFeldValueToDouble(v);
    if (row.neg_to_zero && n < 0) n = 0;
  }
  if (row.accept != nullptr && !row.accept(static_cast<int64_t>(n))) {
    c.result = kKFOutOfRange;
    return;
  }
  switch (row.store) {
    case KStore::I32: *static_cast<int32_t*>(p) = static_cast<int32_t>(static_cast<int64_t>(n)); break;
    case KStore::U8: *static_cast<uint8_t*>(p) = static_cast<uint8_t>(static_cast<int64_t>(n)); break;
    case KStore::U16: *static_cast<uint16_t*>(p) = static_cast<uint16_t>(static_cast<int64_t>(n)); break;
    case KStore::Bool: *static_cast<bool*>(p) = static_cast<uint8_t>(static_cast<int64_t>(n)) != 0; break;
    case KStore::F64: *static_cast<double*>(p) = n; break;
    case KStore::None: break;
  }
}

void ServeDefinition(FieldCase& fc) {
  const FieldDef& row = fc.row;
  KFeldCells& c = fc.c;
  c.column = row.column;
  c.type = row.type;
  int32_t len = row.len;
  if (len < 0) len = fc.a.sys_B != nullptr ? fc.a.sys_B->memo_feld_groesse : 0;
  c.length = row.type == kKFTypeText ? len : 0;
  c.table = row.table;
  if (row.default_key >= 0) c.default_key = row.default_key;
  if (row.default_catalog >= 0) c.default_catalog = row.default_catalog;
  if (row.format_type >= 0) c.format_type = row.format_type;
  if (row.editable >= 0) c.editable = row.editable != 0;
}

void RunFieldRow(const FieldDef* row, KFeldArgs& a, uint64_t flags, uint8_t mode, void* rec, KFeldCells& c) {
  if (row == nullptr) {
    MarkUnknown(c);
    return;
  }
  FieldCase fc{a, flags, mode, rec, c, *row};
  c.output_kind |= row->output_bits;
  if (row->rule == KRule::Custom) {
    row->custom(fc);  // serves its value and availability itself
  } else if (fc.Has(kKFValue) && rec != nullptr) {
    if (row->display != nullptr && fc.Has(kKFDisplayText)) {
      if (!fc.Set()) row->display(fc, ReadCode(*row, row->field(rec)));
    } else if (row->rule == KRule::Text) {
      ServeTextRow(fc);
    } else if (row->rule == KRule::Number) {
      ServeNumberRow(fc);
    }
  }
  if (c.result == kKFUnknown || c.result == kKFNotAvailable) return;
  if (fc.Has(kKFDefinition)) ServeDefinition(fc);
}

namespace {

// The value text of a plain get of the row, or false when the row has none without the frame.
bool PlainValueText(const FieldDef& row, const KFeldArgs& a, uint64_t flags, uint8_t mode, void* rec,
                    std::string& out) {
  const bool storage_format = HasAllBits64(flags, kKFStorageFormat);
  if (row.plain == KPlain::DateBoth || row.plain == KPlain::DateBySubkey) {
    const double* p = row.field != nullptr ? static_cast<const double*>(row.field(rec)) : nullptr;
    if (p == nullptr) return false;
    KFeldDateTimeToText(row.plain == KPlain::DateBoth ? 0 : a.KFeldSubkey, mode, a.global, *p, a.DB_text,
                        std::string(), out);
    return true;
  }
  if (row.plain == KPlain::Double) {
    const double* p = row.field != nullptr ? static_cast<const double*>(row.field(rec)) : nullptr;
    if (p == nullptr) return false;
    if ((row.plain_blank && *p <= row.plain_blank_at) ||
        (row.presence != nullptr && *static_cast<const uint8_t*>(row.presence(rec)) == 0))
      out.clear();
    else
      DoubleToKFeldText(*p, mode, a.global, a.DB_text, row.plain_decimals, out);
    return true;
  }
  if (row.store == KStore::None || (row.rule != KRule::Number && !row.plain_get)) return false;
  void* p = row.field(rec);
  if (row.store != KStore::F64) {
    IntegerRowText(row, p, storage_format, out);
    return true;
  }
  if (row.rule != KRule::Number) return false;
  const double number = *static_cast<double*>(p);
  if (storage_format && ShowsBlank(row, number))
    out.clear();
  else
    DoubleToKFeldText(number, mode, a.global, a.DB_text, -1, out);
  return true;
}

}  // namespace

bool ServePlainGet(const FieldDef* row, KFeldArgs& a, uint64_t flags, uint8_t mode, void* rec,
                   bool writes_output_kind) {
  constexpr uint64_t kNeedsFrame = kKFDefinition | kKFLoadStatus | kKFLongName | kKFShortName | kKFFurtherName;
  if (row == nullptr || rec == nullptr || a.KeyInfo == nullptr || a.Direction != 0 || (flags & kNeedsFrame) != 0 ||
      !HasAllBits64(flags, kKFValue) || (row->display != nullptr && HasAllBits64(flags, kKFDisplayText)))
    return false;
  KeyInfo_t& info = *a.KeyInfo;
  if (!PlainValueText(*row, a, flags, mode, rec, info.FieldValue)) return false;
  if (HasAllBits64(flags, kKFAvailable)) info.IsFieldAvailable = true;
  if (writes_output_kind) info.AusgabeArt = kKFStartOutputKind | row->output_bits;
  return true;
}

int32_t RunRangeFrame(const RangeFrame& range, KFeldArgs& a, uint64_t flags, uint8_t mode) {
  // a temporary key info when the caller gives none
  std::unique_ptr<KeyInfo_t> own_info;
  KeyInfo_t* info = a.KeyInfo;
  if (info == nullptr) {
    own_info = std::make_unique<KeyInfo_t>();
    info = own_info.get();
    info->Modul = AllModules();
    info->MerkmalArt.set();
    info->IsFieldAvailable = true;
    info->TMG_grafik_typ = 1;
  }
  // the working cells the range's case reads and fills
  KFeldCells c;
  if (!info->FieldValue.empty()) c.value = info->FieldValue;
  const bool set = a.Direction != 0;
  if (set && HasAllBits64(flags, kKFStorageFormat)) c.input = c.value;
  c.default_text = &info->DefaultValue;
  c.table = range.start_table;
  if (HasAllBits64(flags, kKFDefinition)) {  // the sets are read only by a definition
    c.modul = range.start_modules != nullptr ? *range.start_modules : AllModules();
    c.merkmal_art.set();
    c.sub_types = StartSubTypes();
    if (range.char_outputs) c.k2175_types = K2175_set_t(0x1F);  // {0..4}
  }
  // loaded bit, or a zero record standing in for the definition
  void* rec = range.rec;
  bool load_status = false;
  std::unique_ptr<unsigned char[]> temp;
  if (rec != nullptr) {
    // a get reads the bit only when the caller asks for it: most gets want the value alone
    const bool wants_status = !set && (HasAllBits64(flags, kKFLoadStatus) || HasAllBits64(flags, kKFDefinition));
    if ((set || wants_status) && range.loaded_bits != nullptr) {
      uint8_t* bits = range.loaded_bits(rec);
      if (set)
        SetFieldLoaded(a.KFeldNr, bits);
      else
        load_status = IsFieldLoaded(a.KFeldNr, bits);
    }
  } else if (HasAllBits64(flags, kKFDefinition) && range.rec_size > 0) {
    temp.reset(new unsigned char[range.rec_size]());
    rec = temp.get();
  }
  // the range's own case
  range.run_case(a, flags, mode, rec, c);
  temp.reset();  // the stand-in record is not needed past its case
  // the reset flags a successful set (or a definition) hands back
  if (range.writes_reset && (c.available || !range.reset_needs_available) &&
      ((c.result == kKFOk && set) || HasAllBits64(flags, kKFDefinition))) {
    info->ResetAuswertung = c.reset_auswertung;
    info->ResetAblaufsteuerung = c.reset_ablaufsteuerung;
  }
  // an unknown or unavailable field is marked neither available nor editable
  if (range.mark_unknown && (c.result == kKFNotAvailable || c.result == kKFUnknown)) {
    info->IsFieldAvailable = false;
    info->Editierbar = false;
    info->FieldLength = 0;
    if (range.clear_reset_when_unavailable) info->ResetAblaufsteuerung = false;
  }
  // filling the key info
  if (c.result == kKFOk && !set && c.available) {
    if (HasAllBits64(flags, kKFAvailable)) info->IsFieldAvailable = true;
    if (range.writes_sets && (HasAllBits64(flags, kKFLoadStatus) || HasAllBits64(flags, kKFDefinition)))
      info->FieldLoadStatus = load_status ? 1 : 0;
    if (HasAllBits64(flags, kKFDefinition)) {
      if (range.definition_sets_available) info->IsFieldAvailable = c.available;
      info->NameOfField = c.column;
      info->FieldValue = c.value;
      info->FieldType = c.type;
      info->FieldLength = c.length;
      info->Table = c.table;
      if (range.writes_sets) {
        info->Modul = c.modul;
        info->MerkmalArt = c.merkmal_art;
        info->SubTypes = c.sub_types;
        info->K2610Types = c.k2610_types;
      }
      info->Editierbar = c.editable;
      info->DefaultIntKey = c.default_key;
      info->DefaultCatalog = c.default_catalog;
      info->AutomotiveFormatType = c.format_type;
      info->FieldDblValue_b = c.number_present;
      info->FieldDblValue = c.number;
      info->OutputLevel = range.output_level;
      if (range.char_outputs) {
        info->K2175Types = c.k2175_types;
        info->K2176 = c.k2176;
        info->max_sub_punkt = c.sub_points;
      }
    }
    if (range.writes_output_kind) info->AusgabeArt = c.output_kind;
    if (HasAllBits64(flags, kKFValue) || (range.display_flag_copies_value && HasAllBits64(flags, kKFDisplayText)))
      info->FieldValue = std::move(c.value);
    if ((flags & (kKFLongName | kKFShortName | kKFFurtherName)) != 0) {
      if (a.DB_text == nullptr)
        c.result = kKFMissing;
      else {
        int32_t variant = range.name_mark ? range.name_subkey : a.NameVariant;
        uint8_t use_variant = range.name_mark ? 1 : 0;
        if (range.name_variant != nullptr) range.name_variant(a, flags, variant, use_variant);
        c.result = GetKFeldNameTexts(a.DB_text, a.KFeldNr + 10000, variant, flags, a.LongName, a.ShortName,
                                     a.FurtherName, use_variant, range.names_take_subkey ? a.KFeldSubkey : 0);
      }
    }
  }
  // length test of a set in storage format
  if (c.result == kKFOk && set && HasAllBits64(flags, kKFStorageFormat) && c.type == kKFTypeText && c.length > 0 &&
      Utf16Length(c.input) > static_cast<size_t>(c.length))
    c.result = kKFTooLong;
  // A get that had to shorten its text still hands it out, and says so.
  if (c.result == kKFOk && !set && c.value_cut) c.result = kKFTooLong;
  return c.result;
}

}  // namespace lorvik
