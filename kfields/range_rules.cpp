// Value rules shared by the report, group and chart ranges.
#include "kfields/range_rules.h"

#include "kfields/kfeld_conversions.h"

namespace lorvik {

// Moves values between a record's field and the call's text: each rule first asks WantsValue, then
// a set writes the record and a get fills the text. RunRangeRow goes through RunFieldRow first and
// overwrites the length afterwards, so the two steps must keep their order. Doubles are read into
// a local value, and a text that does not convert leaves the field as it was.
void RunRangeRow(const FieldDef* row, KFeldArgs& a, uint64_t flags, uint8_t mode, void* rec, KFeldCells& c) {
  RunFieldRow(row, a, flags, mode, rec, c);
  if (row != nullptr && row->type != kKFTypeText && (flags & kKFDefinition) != 0 && c.result != kKFUnknown)
    c.length = row->len;
}

void TextLessOneRule(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  auto* field = static_cast<char16_t*>(fc.row.field(fc.rec));
  // An array of 21 characters passes 21 as its size and 20 as the most to store.
  GetSetFixedText(fc.c.value, field, fc.row.chars, fc.Set() ? 1 : 0, fc.row.chars - 1);
}

void NumberOrDisplayRule(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  if (!fc.Set() && fc.row.display != nullptr && fc.Has(kKFDisplayText)) {
    const void* p = fc.row.field(fc.rec);
    int64_t code = 0;
    // Reads the field at its own width; a store without a case here shows the display text of 0.
    switch (fc.row.store) {
      case KStore::I32: code = *static_cast<const int32_t*>(p); break;
      case KStore::U8: code = *static_cast<const uint8_t*>(p); break;
      case KStore::U16: code = *static_cast<const uint16_t*>(p); break;
      default: break;
    }
    fc.row.display(fc, code);
    return;
  }
  ServeNumberRow(fc);
}

std::string DoubleText(const FieldCase& fc, double value, int32_t Decimals) {
  std::string text;
  VariantToKFeldText(KFeldValue(value), fc.mode, fc.a.global, fc.a.DB_text, Decimals, std::string(), text);
  return text;
}

void SetDoubleOrEmpty(FieldCase& fc, double& field, double empty) {
  if (fc.c.value.empty()) {
    field = empty;
    return;
  }
  double v = 0;
  fc.c.result = ReadDouble(fc.c.value, v);
  // An error code is already in the result; the field changes only after a full conversion.
  if (fc.c.result == kKFOk) field = v;
}

void ServeDouble(FieldCase& fc, double empty, std::string (*show)(const FieldCase& fc, double value)) {
  if (!WantsValue(fc)) return;
  double& field = *static_cast<double*>(fc.row.field(fc.rec));
  if (fc.Set())
    SetDoubleOrEmpty(fc, field, empty);
  else
    fc.c.value = show(fc, field);
}

int32_t ReadDouble(const std::string& text, double& value) {
  KFeldValue v;
  const int32_t code = KFeldTextToVariant(text, v, kKFTypeDouble);
  if (code == kKFOk) value = std::get<double>(v);
  return code;
}

}  // namespace lorvik
