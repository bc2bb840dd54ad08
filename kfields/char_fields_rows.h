// What the row tables of the characteristic range share: the records of one call, the row
// builders and the helpers of the recurring rules. Internal to the characteristic range.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "datamodel/kernel_records.h"
#include "kfields/char_fields.h"
#include "kfields/kfeld_table.h"
#include "numerics/stat_records.h"

namespace lorvik {

// The records of one call. merkmal is never nil inside a case: a zero record stands in for a
// definition without data.
struct CharRecs {
  merkmal_rec_t* merkmal = nullptr;
  mfa_fix_rec_t* fix = nullptr;
  mfa_rec_t* nom = nullptr;
  const TAcquisitionContext* acquisition = nullptr;
  bool merkmal_given = true;  // false: a zero record stands in for the definition
};
inline CharRecs& Recs(void* rec) { return *static_cast<CharRecs*>(rec); }
inline CharRecs& Recs(const FieldCase& fc) { return Recs(fc.rec); }
inline mfa_fix_rec_t& Fix(FieldCase& fc) { return *Recs(fc).fix; }
// The value that stands for "no value" in the characteristic's double fields.
inline constexpr double kCharMissingValue = -1e77;

// The record a row's field lies in, for the width its definition reports: a field of the
// characteristic record reports it always, except kHolderGivenMerkmal (only with the record).
enum : uint8_t { kHolderMerkmal = 0, kHolderFix = 1, kHolderNom = 2, kHolderGivenMerkmal = 3 };

#define ME_FIELD(F) [](void* r) -> void* { return &Recs(r).merkmal->F; }
#define FIX_FIELD(F)                                                 \
  [](void* r) -> void* {                                             \
    mfa_fix_rec_t* p = Recs(r).fix;                                  \
    return p != nullptr ? static_cast<void*>(&p->F) : nullptr;       \
  }
#define NOM_FIELD(F)                                                 \
  [](void* r) -> void* {                                             \
    mfa_rec_t* p = Recs(r).nom;                                      \
    return p != nullptr ? static_cast<void*>(&p->F) : nullptr;       \
  }
#define ME_CHARS(F) (sizeof(std::declval<merkmal_rec_t&>().F) / sizeof(char16_t))
#define FIX_CHARS(F) (sizeof(std::declval<mfa_fix_rec_t&>().F) / sizeof(char16_t))

constexpr FieldDef CharRow(int32_t k, const char* column, uint8_t type, int32_t len, KRule rule, KStore store,
                           void* (*field)(void*), uint8_t holder) {
  FieldDef d;
  d.k = k;
  d.column = column;
  d.type = type;
  d.len = len;
  d.rule = rule;
  d.store = store;
  d.field = field;
  d.holder = holder;
  d.empty = KEmpty::Never;  // the tables name every blank of the storage format
  return d;
}

// Fixed text of the characteristic record, its length checked against the array.
#define CTXT(K, F, LEN, COL)                                                                          \
  [] {                                                                                                \
    FieldDef d = CharRow(K, COL, kKFTypeText, CheckedLen<LEN, ME_CHARS(F)>(), KRule::Text, KStore::None, \
                         ME_FIELD(F), kHolderMerkmal);                                                \
    d.chars = ME_CHARS(F);                                                                            \
    return d;                                                                                         \
  }()
// Numbers: type code, store, and conversion type code of a set (the tables' "num c").
#define CNUM(K, F, TYPE, LEN, STORE, CONV, COL) \
  CharRow(K, COL, TYPE, LEN, KRule::Number, STORE, ME_FIELD(F), kHolderMerkmal).Conv(CONV)
#define FNUM(K, F, TYPE, LEN, STORE, CONV, COL) \
  CharRow(K, COL, TYPE, LEN, KRule::Number, STORE, FIX_FIELD(F), kHolderFix).Conv(CONV)
#define NNUM(K, F, TYPE, LEN, STORE, CONV, COL) \
  CharRow(K, COL, TYPE, LEN, KRule::Number, STORE, NOM_FIELD(F), kHolderNom).Conv(CONV)
// A row served by its own function.
#define CFN(K, COL, TYPE, LEN, FN, FIELD, STORE, HOLDER) \
  CharRow(K, COL, TYPE, LEN, KRule::Custom, STORE, FIELD, HOLDER).Custom(FN)
// Not available (result 128).
#define CNA(K) CharRow(K, kKFNoColumnName, 0, 0, KRule::Custom, KStore::None, nullptr, 0).Custom(NotAvailableField)

template <int64_t Lo, int64_t Hi>
bool InRange(int64_t code) {
  return code >= Lo && code <= Hi;
}

// ---- helpers of the recurring rules (char_fields.cpp) ----
bool Value(const FieldCase& fc);
void NotAvailableField(FieldCase& fc);
// A double with the row's decimal rule, into the value text.
void PutDoubleText(FieldCase& fc, double value, uint8_t dec);
// Reads the working text of a set as a number of the type code; 0, 1 (empty) or the error.
int32_t ReadNumber(FieldCase& fc, uint8_t type, double& value);
// A set of a double: a number is stored, an empty text stores EmptyValue with result 0, any
// other result leaves the field. Returns the result.
int32_t SetDouble(FieldCase& fc, double& field, double EmptyValue);
// The number rule with the number cell filled on a get.
void NumCellField(FieldCase& fc);
// Long text in the kernel's block file, its block number in the row's field.
void CharLongTextField(FieldCase& fc);
// Integers that show "" below 1 in every format; a set is the number rule.
void IntBlankBelowOne(FieldCase& fc);
// Definition extras.
void StudyTypes(FieldCase& fc, std::initializer_list<int> members);
void ModulesThirty(FieldCase& fc);
void LimitStudyTypes(FieldCase& fc);
void ModulesOne(FieldCase& fc);

// ---- the ten handlers' tables ----
const FieldDef* FindChar2000(int32_t k);
const FieldDef* FindChar2100(int32_t k);
const FieldDef* FindChar2200(int32_t k);
const FieldDef* FindChar2300(int32_t k);
const FieldDef* FindChar2400(int32_t k);
const FieldDef* FindChar2500(int32_t k);
const FieldDef* FindChar2600(int32_t k);
const FieldDef* FindChar2700(int32_t k);
const FieldDef* FindChar2800(int32_t k);
const FieldDef* FindChar2900(int32_t k);
void AppendChar2000Rows(std::vector<const FieldDef*>& rows);
void AppendChar2100Rows(std::vector<const FieldDef*>& rows);
void AppendChar2200Rows(std::vector<const FieldDef*>& rows);
void AppendChar2300Rows(std::vector<const FieldDef*>& rows);
void AppendChar2400Rows(std::vector<const FieldDef*>& rows);
void AppendChar2500Rows(std::vector<const FieldDef*>& rows);
void AppendChar2600Rows(std::vector<const FieldDef*>& rows);
void AppendChar2700Rows(std::vector<const FieldDef*>& rows);
void AppendChar2800Rows(std::vector<const FieldDef*>& rows);
void AppendChar2900Rows(std::vector<const FieldDef*>& rows);

}  // namespace lorvik
