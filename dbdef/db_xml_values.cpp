// Conversion of definition row values between their attribute text and typed column values.
#include "dbdef/db_xml_values.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/base64.h"
#include "core/text_utils.h"
#include "db/ddl_table.h"
#include "dbdef/packed_definition.h"
#include "platform/os/ascii.h"

namespace lorvik {
namespace {

// UTF-8 to UTF-16 code units; invalid sequences become U+FFFD.
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    uint8_t c = static_cast<uint8_t>(s[i]);
    uint32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 6 && i + 1 < s.size()) {
      cp = ((c & 0x1Fu) << 6) | (uint8_t(s[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((c >> 4) == 14 && i + 2 < s.size()) {
      cp = ((c & 0x0Fu) << 12) | ((uint8_t(s[i + 1]) & 0x3Fu) << 6) | (uint8_t(s[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((c >> 3) == 30 && i + 3 < s.size()) {
      cp = ((c & 0x07u) << 18) | ((uint8_t(s[i + 1]) & 0x3Fu) << 12) | ((uint8_t(s[i + 2]) & 0x3Fu) << 6) |
           (uint8_t(s[i + 3]) & 0x3Fu);
      len = 4;
    }
    i += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

// Bytes read as UTF-16 little-endian text, two bytes per character. A lone surrogate is
// written as its own three-byte form so that the bytes survive the way back.
[[nodiscard]] std::string BytesToUtf16Text(const dac::Bytes& bytes) {
  std::string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t u = bytes[i] | (uint32_t(bytes[i + 1]) << 8);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      uint32_t lo = bytes[i + 2] | (uint32_t(bytes[i + 3]) << 8);
      if (lo >= 0xDC00 && lo < 0xE000) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, u);
  }
  return out;
}

[[nodiscard]] dac::Bytes Utf16TextToBytes(std::string_view text) {
  dac::Bytes out;
  for (char16_t u : Utf8ToUtf16(text)) {
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
  }
  return out;
}

}  // namespace

bool IsDateTimeFieldType(int t) {
  return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp || t == ftTimeStampOffset;
}

bool IsNumberTextFieldType(int t) {
  return (t >= ftFloat && t <= ftDateTime) || t == ftTimeStamp || t == ftFMTBcd || t == ftExtended ||
         t == ftTimeStampOffset;
}

bool IsBinaryFieldType(int t) {
  return t == ftBytes || t == ftVarBytes || t == ftBlob || t == ftGraphic || t == ftParadoxOle || t == ftDBaseOle ||
         t == ftTypedBinary || t == ftOraBlob;
}

bool IsIntegerFieldType(int t) {
  return t == ftSmallint || t == ftInteger || t == ftWord || t == ftBoolean || t == ftAutoInc || t == ftLargeint ||
         t == ftLongWord || t == ftShortint || t == ftByte;
}

double ParseDefinitionNumber(std::string_view text) {
  text = os::Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
  return v;
}

std::string FormatDefinitionNumber(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(value));
    (void)ec;
    return std::string(buf, end);
  }
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  return std::string(buf, end);
}

void AssignRowTextValue(std::string_view text, int field_type, dac::Value& out) {
  if (IsDateTimeFieldType(field_type)) {
    out = dac::Value(dac::DateTime{ParseDefinitionNumber(text)});
  } else if (IsNumberTextFieldType(field_type)) {
    out.SetFloat(ParseDefinitionNumber(text));
  } else if (IsIntegerFieldType(field_type)) {
    std::string_view t = os::Trim(text);
    if (field_type == ftBoolean && (t == "True" || t == "true" || t == "TRUE")) return out.SetInt(1);
    if (field_type == ftBoolean && (t == "False" || t == "false" || t == "FALSE")) return out.SetInt(0);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int64_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec == std::errc() && end == t.data() + t.size() && !t.empty()) return out.SetInt(v);
    out.SetText(text);  // let the database judge it
  } else if (field_type == ftGuid) {
    std::string norm;
    if (dac::NormalizeGuidText(std::string(text), norm))
      out = dac::Value(dac::Guid{std::move(norm)});
    else
      out.SetText(text);
  } else if (IsBinaryFieldType(field_type)) {
    out = dac::Value(Utf16TextToBytes(text));
  } else {
    out.SetText(text);
  }
}

std::string RowValueText(const dac::Value& value, int field_type) {
  if (value.IsNull()) return {};
  if (IsNumberTextFieldType(field_type)) {
    if (auto* dt = value.Get<dac::DateTime>()) return FormatDefinitionNumber(dt->days);
    if (auto* d = value.Get<dac::Decimal>()) return d->text;
    if (value.Get<std::string>()) {
      dac::DateTime dt;
      if (dac::ParseDateTimeText(*value.Get<std::string>(), dt)) return FormatDefinitionNumber(dt.days);
    }
    return FormatDefinitionNumber(value.AsFloat());
  }
  if (auto* g = value.Get<dac::Guid>()) return g->text;
  if (IsBinaryFieldType(field_type) || value.Get<dac::Bytes>()) return BytesToUtf16Text(value.AsBytes());
  return value.AsString();
}

std::string EncodeRowValue(const dac::Value& value, int field_type) {
  if (value.IsNull()) return {};
  return Base64Encode(RowValueText(value, field_type));
}

}  // namespace lorvik
