// The five output converters.
#include "datamodel/binding_converters.h"

#include <cmath>

#include "core/date_time.h"

namespace lorvik {
namespace {

// The value taken as a 32-bit Integer; false when it is no ordinal value.
bool AsInteger(const TBindValue& v, int32_t& out) {
  // ToInt64 also takes whole floats and texts, so those pass here as well as ordinals.
  int64_t x = 0;
  if (v.IsEmpty() || !v.ToInt64(x)) return false;
  // Keeps the low 32 bits instead of refusing larger values: 4294967297 becomes 1.
  out = static_cast<int32_t>(static_cast<uint32_t>(x));
  return true;
}

TBindValue LowByteEnum(const TBindValue& v) {
  int32_t x = 0;
  if (!AsInteger(v, x)) return TBindValue::Empty();
  // The mask makes the ordinal 0 to 255 whatever the sign: 257 gives 1 and -1 gives 255.
  return TBindValue::Enum(x & 0xFF);
}

}  // namespace

TBindValue IntToEingabeRichtung(const TBindValue& v) { return LowByteEnum(v); }

TBindValue IntToAnfangEndeStatus(const TBindValue& v) { return LowByteEnum(v); }

TBindValue AnfangEndeStatusToInt(const TBindValue& v) {
  int32_t x = 0;
  if (!AsInteger(v, x)) return TBindValue::Empty();
  return TBindValue::Int(x & 0xFF);
}

TBindValue QDateTimeToLong(const TBindValue& v) {
  double d = 0;
  // ToFloat passes NaN and infinity through, so they are stopped here before the conversion to
  // whole seconds.
  if (v.IsEmpty() || !v.ToFloat(d) || !std::isfinite(d)) return TBindValue::Empty();
  return TBindValue::Int(DateTimeToLong(d));
}

TBindValue QLongToDateTime(const TBindValue& v) {
  int32_t x = 0;
  if (!AsInteger(v, x)) return TBindValue::Empty();
  return TBindValue::Float(LongToDateTime(x));
}

}  // namespace lorvik
