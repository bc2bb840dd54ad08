// The value holder of the binding layer: what a property or a control gives and takes.
#pragma once

#include <cstdint>
#include <string>

namespace lorvik {

class TBoundObject;

enum class TBindKind : uint8_t { Empty, Boolean, Integer, Int64, Enumeration, Float, String, Object };

// A tagged value; Empty stands for "no value" (an empty argument or a result not given).
struct TBindValue {
  TBindKind kind = TBindKind::Empty;
  int64_t i = 0;
  double f = 0.0;
  std::string s;
  TBoundObject* obj = nullptr;

  static TBindValue Empty() { return {}; }
  static TBindValue Bool(bool b);
  static TBindValue Int(int64_t v);  // 32-bit integer kind (Integer, Byte, Cardinal)
  static TBindValue Int64(int64_t v);
  static TBindValue Enum(int64_t ordinal);
  static TBindValue Float(double v);
  static TBindValue Str(std::string v);
  static TBindValue Obj(TBoundObject* o);

  bool IsEmpty() const { return kind == TBindKind::Empty; }
  bool IsOrdinal() const {
    return kind == TBindKind::Boolean || kind == TBindKind::Integer || kind == TBindKind::Int64 ||
           kind == TBindKind::Enumeration;
  }
  // Conversions; false (out untouched) when the value does not convert.
  bool ToBool(bool& out) const;
  bool ToInt64(int64_t& out) const;
  bool ToFloat(double& out) const;
  // Text form: decimal numbers, "True"/"False", floats in the general format of the current
  // format settings; empty for Empty and objects.
  std::string ToText() const;
};

// Equality as the binding expressions compare: texts case-sensitively when either side is a
// text, floats exactly when either is a float, else the ordinal values. Empty sides: empty.
TBindValue BindValuesEqual(const TBindValue& a, const TBindValue& b);

}  // namespace lorvik
