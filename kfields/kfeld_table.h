// The row form of the K-field tables and the working cells of one operation. Each range writes
// its fields as rows (column, type, length, table, rule, accessor, definition extras) and the
// generic frame serves them; odd fields name a function of their own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "core/kfield_types.h"

namespace lorvik {

// The output kind every field starts from.
inline constexpr int64_t kKFStartOutputKind = 8199;

// The working cells a case reads and fills; the frame copies them into KeyInfo_t.
struct KFeldCells {
  std::string value;         // the value text (in: the caller's, out: the formatted)
  std::string input;         // the caller's text, kept for the length test
  const std::string* default_text = nullptr;  // KeyInfo_t.DefaultValue
  bool available = true;
  bool editable = true;
  int32_t result = kKFOk;
  bool value_cut = false;    // a get's value text was shortened to fit: the result gets kKFTooLong
  const char* column = "";
  uint8_t type = 0;
  int32_t length = 0;
  int64_t output_kind = kKFStartOutputKind;
  uint8_t table = kKFTableMain;
  modul_key_set_t modul;
  merkmalsart_set_t merkmal_art;
  gc_typ_set_t sub_types;
  uint16_t k2610_types = 511;
  bool reset_auswertung = false;
  bool reset_ablaufsteuerung = false;
  int32_t default_key = 0;
  int32_t default_catalog = 0;
  int32_t format_type = 0;
  bool number_present = false;
  double number = 0;
  // ---- cells of the characteristic range ----
  K2175_set_t k2175_types;
  int32_t k2176 = -1;
  int32_t sub_points = 0;
};

// How a row's value is kept and served.
enum class KRule : uint8_t {
  Text,      // fixed wide-character field
  Number,    // number field with a conversion type code
  LongText,  // block number into the kernel's long-text file
  ListText,  // index into the kernel's list texts
  Custom,    // the row's own function serves value and definition
};

// Width of a number field in the record.
enum class KStore : uint8_t { None, I32, U8, U16, F64, Bool };

// What a plain value get (the value alone, no definition, status or names) of a row serves
// without the frame, beside the integer and double rows of the number rule: a double by its
// own rule, or a date whose part (time, date or both) is fixed or the K sub-key.
enum class KPlain : uint8_t { None, Double, DateBoth, DateBySubkey };

// Under the storage format a number shows "" when: Never; LE0 at 0 or less; EQ0 at 0; Always.
enum class KEmpty : uint8_t { Default, Never, LE0, EQ0, Always };

struct FieldCase;
using FieldFn = void (*)(FieldCase&);
using DisplayFn = void (*)(FieldCase&, int64_t code);
using AcceptFn = bool (*)(int64_t code);

// One K-field. `field` returns the address of the value in the range's record.
struct FieldDef {
  int32_t k = 0;
  const char* column = "";
  uint8_t type = 0;
  int32_t len = 0;    // characters of a text; -1: the settings' long-text size
  int32_t chars = 0;  // array size of a text field in the record
  uint8_t table = kKFTableMain;
  KRule rule = KRule::Custom;
  KStore store = KStore::None;
  void* (*field)(void* rec) = nullptr;
  uint8_t conv_type = 0;  // conversion type code of a number (0: the type code)
  KEmpty empty = KEmpty::Default;
  AcceptFn accept = nullptr;   // accepted codes of a set (else 4)
  bool empty_sets_zero = false;  // an empty text stores 0 with result 0
  DisplayFn display = nullptr;   // the text of flag 512
  FieldFn custom = nullptr;      // value branch of a Custom row
  // definition extras (-1: keep the start value)
  int32_t default_key = -1;
  int32_t default_catalog = -1;
  int32_t format_type = -1;
  int8_t editable = -1;
  int64_t output_bits = 0;  // added to the output kind on every call
  // ---- characteristic range ----
  uint8_t holder = 0;           // record of the field: 0 the range's own, 1 mfa_fix, 2 mfa
  uint8_t reset = 0;            // KReset bits
  bool neg_to_zero = false;     // a negative number stores 0 (result 0)
  uint8_t dec = 0;              // KDec: decimals of a double
  void* (*presence)(void* rec) = nullptr;  // presence byte of a double (a plain double shows "" at 0)
  FieldFn def_extra = nullptr;  // further outputs of the definition
  bool plain_get = false;       // a Custom integer row whose plain value get is the number rule's
  KPlain plain = KPlain::None;  // a Custom double or date row whose plain value get needs no frame
  int8_t plain_decimals = -1;   // a plain double: fixed decimals (< 0: the shortest text)
  bool plain_blank = false;     // a plain double shows "" at or below plain_blank_at in every format
  double plain_blank_at = 0;

  // row modifiers, so that a row reads as the tables are written
  constexpr FieldDef Key(int32_t v) const { FieldDef d = *this; d.default_key = v; return d; }
  constexpr FieldDef Cat(int32_t v) const { FieldDef d = *this; d.default_catalog = v; return d; }
  constexpr FieldDef Fmt(int32_t v) const { FieldDef d = *this; d.format_type = v; return d; }
  constexpr FieldDef ReadOnly() const { FieldDef d = *this; d.editable = 0; return d; }
  constexpr FieldDef Out(int64_t bits) const { FieldDef d = *this; d.output_bits = bits; return d; }
  constexpr FieldDef Conv(uint8_t t) const { FieldDef d = *this; d.conv_type = t; return d; }
  constexpr FieldDef Empty(KEmpty e) const { FieldDef d = *this; d.empty = e; return d; }
  constexpr FieldDef Accept(AcceptFn f) const { FieldDef d = *this; d.accept = f; return d; }
  constexpr FieldDef EmptyIsZero() const { FieldDef d = *this; d.empty_sets_zero = true; return d; }
  constexpr FieldDef Display(DisplayFn f) const { FieldDef d = *this; d.display = f; return d; }
  constexpr FieldDef Custom(FieldFn f) const { FieldDef d = *this; d.rule = KRule::Custom; d.custom = f; return d; }
  constexpr FieldDef Table(uint8_t t) const { FieldDef d = *this; d.table = t; return d; }
  // ---- characteristic range ----
  constexpr FieldDef Holder(uint8_t h) const { FieldDef d = *this; d.holder = h; return d; }
  constexpr FieldDef Reset(uint8_t r) const { FieldDef d = *this; d.reset = r; return d; }
  constexpr FieldDef NegZero() const { FieldDef d = *this; d.neg_to_zero = true; return d; }
  constexpr FieldDef Dec(uint8_t k) const { FieldDef d = *this; d.dec = k; return d; }
  constexpr FieldDef Presence(void* (*p)(void*)) const { FieldDef d = *this; d.presence = p; return d; }
  constexpr FieldDef Def(FieldFn f) const { FieldDef d = *this; d.def_extra = f; return d; }
  constexpr FieldDef PlainGet() const { FieldDef d = *this; d.plain_get = true; return d; }
  constexpr FieldDef PlainDouble(int8_t decimals = -1) const {
    FieldDef d = *this; d.plain = KPlain::Double; d.plain_decimals = decimals; return d;
  }
  constexpr FieldDef PlainBlankAtOrBelow(double v) const {
    FieldDef d = *this; d.plain_blank = true; d.plain_blank_at = v; return d;
  }
  constexpr FieldDef PlainDate(bool part_by_subkey) const {
    FieldDef d = *this; d.plain = part_by_subkey ? KPlain::DateBySubkey : KPlain::DateBoth; return d;
  }
};

// ---- characteristic range ----
// Reset cells a row sets: after a set ending with 0, and (Def) under flag 256 as well.
enum KReset : uint8_t { kResetESet = 1, kResetSSet = 2, kResetEDef = 4, kResetSDef = 8 };
// Decimals of a double: automatic; nkst of mfa; nkst when nkstb (dec); dec with significant
// decimals under the storage format (limit); limit with the degree display (nominal);
// the allowance rule.
enum KDec : uint8_t { kDecAuto = 0, kDecNkst, kDecN, kDecLimit, kDecNominal, kDecAllowance };

// Everything a case sees.
struct FieldCase {
  KFeldArgs& a;
  uint64_t flags;
  uint8_t mode;  // format mode
  void* rec;     // the range's record (a zero temporary for a definition without data), or nil
  KFeldCells& c;
  const FieldDef& row;
  bool Has(uint64_t mask) const { return (flags & mask) == mask; }
  bool Set() const { return a.Direction != 0; }
};

// Index of a range: the row of K (lo <= K < lo + N), or nil.
template <int N>
struct FieldIndex {
  int32_t lo = 0;
  std::array<const FieldDef*, N> rows{};
  const FieldDef* Find(int32_t k) const {
    const int32_t i = k - lo;
    return i >= 0 && i < N ? rows[static_cast<size_t>(i)] : nullptr;
  }
};
template <int N, size_t M>
constexpr FieldIndex<N> MakeFieldIndex(int32_t lo, const std::array<FieldDef, M>& table) {
  FieldIndex<N> index;
  index.lo = lo;
  for (const FieldDef& row : table) index.rows[static_cast<size_t>(row.k - lo)] = &row;
  return index;
}

// Length of a row checked against its array at compile time.
template <int Len, size_t Chars>
consteval int32_t CheckedLen() {
  static_assert(Len >= 0 && static_cast<size_t>(Len) <= Chars, "a row's length exceeds its array");
  return Len;
}

// ---- the generic value and definition branches of a row ----
void ServeTextRow(FieldCase& fc);
void ServeNumberRow(FieldCase& fc);
void ServeDefinition(FieldCase& fc);

}  // namespace lorvik
