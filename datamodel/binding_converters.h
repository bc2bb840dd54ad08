// Output converters of the binding layer between the system's value types and plain integers.
#pragma once

#include "datamodel/bind_value.h"

namespace lorvik {

// Each answers Empty for an Empty value or one that does not convert.
// 64-bit integer -> TEingabeRichtung: the lowest 8 bits of the value taken as Integer.
TBindValue IntToEingabeRichtung(const TBindValue& v);
// date-time -> Integer seconds since 1970 (DateTimeToLong).
TBindValue QDateTimeToLong(const TBindValue& v);
// Integer seconds since 1970 -> date-time as a floating value (LongToDateTime).
TBindValue QLongToDateTime(const TBindValue& v);
// Integer -> TAnfangEndeStatus: the lowest 8 bits.
TBindValue IntToAnfangEndeStatus(const TBindValue& v);
// TAnfangEndeStatus -> Integer: the ordinal's lowest 8 bits.
TBindValue AnfangEndeStatusToInt(const TBindValue& v);

}  // namespace lorvik
