// A typed database value (parameter or field): NULL, integer, float, decimal, text, date-time,
// GUID, blob or Boolean, with the conversions the callers need.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lorvik::dac {

using Bytes = std::vector<uint8_t>;

// Exact decimal number kept as its text ("-12.50"), so no digits are lost on the way.
struct Decimal {
  std::string text;
  bool operator==(const Decimal&) const = default;
};

// Date-time as days since 1899-12-30 (fraction = time of day), the system's date-time double.
struct DateTime {
  double days = 0;
  bool operator==(const DateTime&) const = default;
};

// GUID in its braced upper-case text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
struct Guid {
  std::string text;
  bool operator==(const Guid&) const = default;
};

enum class ValueType { kNull, kBool, kInt, kFloat, kDecimal, kText, kDateTime, kGuid, kBlob };

// Value semantics; cheap to move. Not thread-safe for concurrent mutation (plain value type).
class Value {
 public:
  Value() = default;
  Value(bool v) : v_(v) {}
  Value(int v) : v_(int64_t{v}) {}
  Value(int64_t v) : v_(v) {}
  Value(double v) : v_(v) {}
  Value(Decimal v) : v_(std::move(v)) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(DateTime v) : v_(v) {}
  Value(Guid v) : v_(std::move(v)) {}
  Value(Bytes v) : v_(std::move(v)) {}

  static Value Null() { return Value(); }

  // Replace the value in place. A text reuses the storage of the text held before, so that a
  // parameter set row after row allocates nothing once its storage is large enough.
  void SetInt(int64_t v) { v_ = v; }
  void SetFloat(double v) { v_ = v; }
  void SetText(std::string_view v) {
    if (auto* s = std::get_if<std::string>(&v_))
      s->assign(v.data(), v.size());
    else
      v_.emplace<std::string>(v);
  }

  ValueType type() const { return static_cast<ValueType>(v_.index()); }
  bool IsNull() const { return v_.index() == 0; }

  // Conversions. Each throws DacError (kOther) when the value cannot be converted (text that is
  // no number, a blob asked as a number ...). NULL converts to 0, 0.0, "", false, empty bytes.
  int64_t AsInt64() const;
  int32_t AsInteger() const;  // also throws when out of 32-bit range
  double AsFloat() const;
  bool AsBoolean() const;
  std::string AsString() const;  // date-time as "yyyy-mm-dd hh:nn:ss[.zzz]"
  DateTime AsDateTime() const;   // accepts date-time texts as AsString writes them
  Bytes AsBytes() const;

  // Typed access without conversion; nullptr when the value holds another type.
  template <class T>
  const T* Get() const { return std::get_if<T>(&v_); }

  bool operator==(const Value& o) const { return v_ == o.v_; }

 private:
  std::variant<std::monostate, bool, int64_t, double, Decimal, std::string, DateTime, Guid, Bytes>
      v_;
};

// Orders values for sorting and filters: NULL first, numbers numerically (across integer, float
// and decimal), texts by bytes (or without regard to ASCII case when case_insensitive).
int CompareValues(const Value& a, const Value& b, bool case_insensitive = false);

// Date-time helpers (proleptic Gregorian, no time zone).
DateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                        int second = 0, int msec = 0);
void DecodeDateTime(DateTime dt, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& msec);
// Parses "yyyy-mm-dd[ hh:nn[:ss[.zzz]]]" (also "/" as date separator and "T" between date and
// time); returns false on anything else.
bool ParseDateTimeText(const std::string& text, DateTime& out);
std::string FormatDateTimeText(DateTime dt);  // "yyyy-mm-dd hh:nn:ss" plus ".zzz" when needed

// Canonical braced upper-case form of a GUID text given with or without braces; false when the
// text is not a GUID.
bool NormalizeGuidText(const std::string& text, std::string& out);

}  // namespace lorvik::dac
