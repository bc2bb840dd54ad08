// Conversions of the binding value holder.
#include "datamodel/bind_value.h"

#include <cmath>

#include "core/format.h"

namespace lorvik {

namespace {

// Boolean, Integer, Int64 and Enumeration all keep their number in i, so the conversions read that
// one field after an IsOrdinal check.
TBindValue Ordinal(TBindKind kind, int64_t x) {
  TBindValue v;
  v.kind = kind;
  v.i = x;
  return v;
}

}  // namespace

TBindValue TBindValue::Bool(bool b) { return Ordinal(TBindKind::Boolean, b ? 1 : 0); }
TBindValue TBindValue::Int(int64_t x) { return Ordinal(TBindKind::Integer, x); }
TBindValue TBindValue::Int64(int64_t x) { return Ordinal(TBindKind::Int64, x); }
TBindValue TBindValue::Enum(int64_t ordinal) { return Ordinal(TBindKind::Enumeration, ordinal); }
TBindValue TBindValue::Float(double x) {
  TBindValue v;
  v.kind = TBindKind::Float;
  v.f = x;
  return v;
}
TBindValue TBindValue::Str(std::string x) {
  TBindValue v;
  v.kind = TBindKind::String;
  v.s = std::move(x);
  return v;
}
TBindValue TBindValue::Obj(TBoundObject* o) {
  TBindValue v;
  v.kind = TBindKind::Object;
  v.obj = o;
  return v;
}

// The text branch leaves the verdict to TryStrToBool; Empty and objects reach the last return and
// convert to nothing.
bool TBindValue::ToBool(bool& out) const {
  if (IsOrdinal()) {
    out = i != 0;
    return true;
  }
  if (kind == TBindKind::Float) {
    out = f != 0.0;
    return true;
  }
  if (kind == TBindKind::String) return TryStrToBool(s, out);
  return false;
}

bool TBindValue::ToInt64(int64_t& out) const {
  if (IsOrdinal()) {
    out = i;
    return true;
  }
  if (kind == TBindKind::Float) {
    // Only a whole number within range may reach the cast: 3.0 gives 3, while 2.5, NaN and
    // infinity fail. The bound lies just below 2^63 (about 9.223e18), because casting a double
    // outside the int64_t range is undefined.
    if (!std::isfinite(f) || std::trunc(f) != f || std::fabs(f) > 9.2e18) return false;
    out = static_cast<int64_t>(f);
    return true;
  }
  if (kind == TBindKind::String) return TryStrToInt64(s, out);
  return false;
}

bool TBindValue::ToFloat(double& out) const {
  if (IsOrdinal()) {
    // Ordinals beyond 2^53 may lose their last digits here, since a double has a 53-bit mantissa.
    out = static_cast<double>(i);
    return true;
  }
  if (kind == TBindKind::Float) {
    out = f;
    return true;
  }
  if (kind == TBindKind::String) return TryStrToFloat(s, out, ProcessFormatSettings());
  return false;
}

std::string TBindValue::ToText() const {
  switch (kind) {
    case TBindKind::Boolean:
      return i != 0 ? "True" : "False";
    case TBindKind::Integer:
    case TBindKind::Int64:
    case TBindKind::Enumeration:
      // An enumeration shows its ordinal as a number, not a name.
      return std::to_string(i);
    case TBindKind::Float:
      return FloatToStr(f, ProcessFormatSettings());
    case TBindKind::String:
      return s;
    default:
      return {};
  }
}

TBindValue BindValuesEqual(const TBindValue& a, const TBindValue& b) {
  if (a.IsEmpty() || b.IsEmpty()) return TBindValue::Empty();
  // Text takes precedence over the other kinds, so Int(2) equals Str("2") but not Str("02"), and
  // Bool(true) equals Str("True").
  if (a.kind == TBindKind::String || b.kind == TBindKind::String)
    return TBindValue::Bool(a.ToText() == b.ToText());
  if (a.kind == TBindKind::Float || b.kind == TBindKind::Float) {
    double x = 0, y = 0;
    // A float against an object ends here with no value, as an object has no float form.
    if (!a.ToFloat(x) || !b.ToFloat(y)) return TBindValue::Empty();
    return TBindValue::Bool(x == y);
  }
  if (a.kind == TBindKind::Object || b.kind == TBindKind::Object)
    return TBindValue::Bool(a.obj == b.obj);
  // Both sides are ordinals by now and their kinds may differ: Bool(true) equals Int(1).
  return TBindValue::Bool(a.i == b.i);
}

}  // namespace lorvik
