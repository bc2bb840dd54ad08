// Transfer keys, catalog keys of K-fields, event part ends and filling entries from request texts.
#include "catalogs/catalog_keys.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "catalogs/catalog_kfields.h"
#include "catalogs/catalog_numbers.h"
#include "core/date_time.h"
#include "core/format.h"
#include "core/sys_record.h"

namespace lorvik {

int32_t TKeyTransferList::FindNewEntryNo(int32_t OldEntryNo) const {
  if (OldEntryNo <= 0) return 0;
  for (const auto& key : TransferKeys)
    if (key && key->KeyInSource == OldEntryNo) return key->KeyInDest;
  return 0;
}

int32_t CatalogKeyOfKField(int32_t K) {
  if (K < kCatKFieldFirst || K > kCatKFieldLast) return 0;
  return K < kCatKFieldSecondHalf ? K / 10 * 10 : K / 10 * 10 - 500;
}

std::vector<std::unique_ptr<eg_file_rec_t>>* FreeEntryList(std::vector<std::unique_ptr<eg_file_rec_t>>* List) {
  if (List == nullptr) return nullptr;
  List->clear();
  return List;
}

void CheckEventRangeEnd(const sys_B_rec_t* p_sys_rec, int32_t CatalogKey, const eg_file_rec_t* pEntry,
                        int32_t& Marker, int32_t StartKey) {
  if (p_sys_rec == nullptr || pEntry == nullptr || CatalogKey != kCatEvents) return;
  const int32_t k = pEntry->Key2;
  if (k < StartKey) return;
  // A start key below 1 means the catalog has no such part: it ends nothing.
  const int32_t M = p_sys_rec->KatalogRec.MassnahmeStartKey < 1 ? INT32_MAX : p_sys_rec->KatalogRec.MassnahmeStartKey;
  const int32_t U = p_sys_rec->KatalogRec.UrsacheStartKey < 1 ? INT32_MAX : p_sys_rec->KatalogRec.UrsacheStartKey;
  if (StartKey == 1 && (k >= M || k >= U)) {
    Marker = -1;
    return;
  }
  if (StartKey == M && U > M && k >= U) {
    Marker = -1;
    return;
  }
  if (StartKey == U && M > U && k >= M) Marker = -1;
}

namespace {

// Empty: 0. Unreadable: false. Day 1 of the scale or earlier: 0; otherwise seconds since 1970.
bool DateField(const std::string& text, int32_t& out) {
  out = 0;
  if (text.empty()) return true;
  double dt = 0;
  if (!ParseCatalogDateTime(text, CatalogDateOrder::YearMonthDay, dt)) return false;
  if (dt <= 1.1) return true;
  const int32_t seconds = DateTimeToLong(dt);
  if (seconds < 0 || dt < kUnixDateDelta) return false;
  out = seconds;
  return true;
}

enum class Slot : uint8_t { None, Text, Date, Int, Byte };

struct Target {
  Slot slot = Slot::None;
  uint16_t offset = 0;
  uint16_t width = 0;
};

#define T(field) Target{Slot::Text, offsetof(eg_file_rec_t, field), sizeof(eg_file_rec_t::field) / 2}
#define D(field) Target{Slot::Date, offsetof(eg_file_rec_t, field), 0}
#define I(field) Target{Slot::Int, offsetof(eg_file_rec_t, field), 0}
#define B(field) Target{Slot::Byte, offsetof(eg_file_rec_t, field), 0}

// Where NameStr and String3 to String10 of a request go, by catalog key.
struct RequestRow {
  std::vector<int32_t> keys;
  std::array<Target, 9> targets;
};

const std::vector<RequestRow>& RequestRows() {
  static const std::vector<RequestRow> rows = {
      {{4000, 4010, 4020}, {T(FName1), T(FName2), T(FAbt), T(FWerk), T(FStrPostf), T(FPLZOrt), T(FLand)}},
      {{4060}, {T(MaschBez), T(MBereich), T(MAbt), T(MOpNr), T(MExtRefNr)}},
      {{4070},
       {T(Bezeichnung), T(Gruppe), D(LastCalib), D(NextCalib), T(PMIPAddr), T(PMOrt), T(PMCompModel),
        T(PMLorvikVers), T(PMSoftware)}},
      {{4090, 4120}, {T(Name2), T(Abt), T(Telefon), T(Fax), T(EMail), T(Position), T(Anrede)}},
      // No catalog has the key 4200 (events are 4220 and take the last row); the row stays as the
      // request table has it, String3 converted and then overwritten by String4.
      {{4200}, {T(Text), I(Attr), I(Attr)}},
      {{4230}, {T(OKLangText), T(OKKurzText), I(OKRang), B(OKBewert), B(OKInvalid)}},
      {{4240}, {T(PPLangText), T(PPKurzText)}},
      {{4241, 4247}, {T(PPLangText)}},
  };
  return rows;
}

#undef B
#undef I
#undef D
#undef T

const std::array<Target, 9>& TargetsOf(int32_t key1) {
  static const std::array<Target, 9> other = {Target{Slot::Text, offsetof(eg_file_rec_t, Text), 100}};
  for (const RequestRow& row : RequestRows())
    for (int32_t k : row.keys)
      if (k == key1) return row.targets;
  return other;
}

}  // namespace

int32_t FillEntryFromTexts(eg_file_rec_t& Entry, const std::string& NumberStr, const std::string& NameStr,
                           const std::string& String3, const std::string& String4, const std::string& String5,
                           const std::string& String6, const std::string& String7, const std::string& String8,
                           const std::string& String9, const std::string& String10, const std::string& Comment,
                           int32_t State, int32_t Default, uint32_t Present) {
  auto given = [Present](int bit) { return (Present >> bit) & 1u; };
  if (given(kFillState)) Entry.State = static_cast<uint16_t>(State & 0xFFFF);
  if (given(kFillComment)) SetEntryText(Entry.Comment, Comment);
  if (given(kFillNumber)) SetEntryText(Entry.NrText, NumberStr);
  if (given(kFillDefault)) Entry.Default = static_cast<uint8_t>(Default & 0xFF);
  const std::string* texts[9] = {&NameStr, &String3, &String4, &String5, &String6,
                                 &String7, &String8, &String9, &String10};
  const std::array<Target, 9>& targets = TargetsOf(Entry.Key1);
  auto* bytes = reinterpret_cast<uint8_t*>(&Entry);
  for (size_t i = 0; i < targets.size(); ++i) {
    const Target& t = targets[i];
    const std::string& text = *texts[i];
    if (!given(kFillName + static_cast<int>(i))) continue;
    int32_t v = 0;
    switch (t.slot) {
      case Slot::None:
        break;
      case Slot::Text:
        SetEntryText(reinterpret_cast<char16_t*>(bytes + t.offset), t.width, text);
        break;
      case Slot::Date:
        // An unreadable date is refused, not stored as "never".
        if (!DateField(text, v)) return kCatalogEInvalidArg;
        std::memcpy(bytes + t.offset, &v, sizeof v);
        break;
      case Slot::Int:
        v = StrToIntDef(text, 0);
        std::memcpy(bytes + t.offset, &v, sizeof v);
        break;
      case Slot::Byte:
        v = StrToIntDef(text, 0);
        if (v < 0 || v > 255) return kCatalogEFail;
        bytes[t.offset] = static_cast<uint8_t>(v);
        break;
    }
  }
  return 0;
}

}  // namespace lorvik
