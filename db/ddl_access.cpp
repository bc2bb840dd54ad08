// Access names and column types.
#include "db/ddl_access.h"

#include <algorithm>

namespace lorvik {


TFDPhysMSAccMetadata::TFDPhysMSAccMetadata(uint64_t server_version, uint64_t client_version,
                                           const std::string& csv_keywords,
                                           MetaConnectionContext context)
    : TFDPhysConnectionMetadata(server_version, client_version, true, std::move(context)) {
  if (!csv_keywords.empty()) SetReservedWords(csv_keywords + ",PASSWORD,GUID");
  Setup();
}

char TFDPhysMSAccMetadata::QuoteChar(TFDPhysNameQuoteLevel level,
                                     TFDPhysNameQuoteSide side) const {
  switch (level) {
    case ncDefault: return side == nsLeft ? '[' : ']';
    case ncSecond: return '"';
    case ncThird: return '`';
  }
  return '\0';
}

bool TFDPhysMSAccMetadata::IsPlainIdentifier(std::string_view name) const {
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool later = (c >= '0' && c <= '9') || c == '$';
    if (!letter && !(i > 0 && later)) return false;
  }
  return true;
}

std::string TFDPhysMSAccCommandGenerator::IdentityValueText(bool) { return "@@IDENTITY"; }

namespace {

struct AccessType {
  dac::TFDDataType type;
  const char* text;
};
constexpr AccessType kAccessTypes[] = {
    {dac::dtBoolean, "BIT"},
    {dac::dtSByte, "SMALLINT"}, {dac::dtInt16, "SMALLINT"},
    {dac::dtInt32, "INTEGER"}, {dac::dtUInt16, "INTEGER"},
    {dac::dtInt64, "DECIMAL"}, {dac::dtUInt32, "DECIMAL"}, {dac::dtUInt64, "DECIMAL"},
    {dac::dtByte, "TINYINT"},
    {dac::dtSingle, "REAL"},
    {dac::dtDouble, "FLOAT"}, {dac::dtExtended, "FLOAT"},
    {dac::dtCurrency, "MONEY"},
    {dac::dtDateTime, "DATETIME"}, {dac::dtTime, "DATETIME"}, {dac::dtDate, "DATETIME"},
    {dac::dtDateTimeStamp, "DATETIME"},
    {dac::dtBlob, "IMAGE"}, {dac::dtHBlob, "IMAGE"}, {dac::dtHBFile, "IMAGE"},
    {dac::dtMemo, "TEXT"}, {dac::dtWideMemo, "TEXT"}, {dac::dtXML, "TEXT"}, {dac::dtHMemo, "TEXT"},
    {dac::dtWideHMemo, "TEXT"},
    {dac::dtGUID, "UNIQUEIDENTIFIER"},
};

}  // namespace

std::string AccessTypeText(dac::TFDDataType type) {
  for (const AccessType& t : kAccessTypes) {
    if (t.type == type) return t.text;
  }
  return {};
}

std::string TFDPhysMSAccCommandGenerator::ColumnTypeText(DdlColumn& column) {
  if (column.Has(dac::caAutoInc)) return "COUNTER";
  if (std::string type = AccessTypeText(column.data_type); !type.empty()) return type;
  switch (column.data_type) {
    case dac::dtBCD:
    case dac::dtFmtBCD:
      return "DECIMAL" + SizeClause(0, std::min(column.precision, 28),
                                    std::min(column.scale, 28), format_.max_bcd_precision,
                                    format_.max_bcd_scale);
    case dac::dtAnsiString:
    case dac::dtWideString:
      if (column.Has(dac::caFixedLen) && column.size <= 255) {
        return "CHAR" + SizeClause(column.size, 0, 0, 0, 0);
      }
      return "TEXT";
    case dac::dtByteString:
      return "BINARY" + SizeClause(column.size, 0, 0, 0, 0);
    default:
      return {};
  }
}

}  // namespace lorvik
