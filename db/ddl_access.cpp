// Access names and column types.
#include "db/ddl_access.h"

#include <algorithm>

namespace lorvik {

using namespace dac;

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
  TFDDataType type;
  const char* text;
};
constexpr AccessType kAccessTypes[] = {
    {dtBoolean, "BIT"},
    {dtSByte, "SMALLINT"}, {dtInt16, "SMALLINT"},
    {dtInt32, "INTEGER"}, {dtUInt16, "INTEGER"},
    {dtInt64, "DECIMAL"}, {dtUInt32, "DECIMAL"}, {dtUInt64, "DECIMAL"},
    {dtByte, "TINYINT"},
    {dtSingle, "REAL"},
    {dtDouble, "FLOAT"}, {dtExtended, "FLOAT"},
    {dtCurrency, "MONEY"},
    {dtDateTime, "DATETIME"}, {dtTime, "DATETIME"}, {dtDate, "DATETIME"},
    {dtDateTimeStamp, "DATETIME"},
    {dtBlob, "IMAGE"}, {dtHBlob, "IMAGE"}, {dtHBFile, "IMAGE"},
    {dtMemo, "TEXT"}, {dtWideMemo, "TEXT"}, {dtXML, "TEXT"}, {dtHMemo, "TEXT"},
    {dtWideHMemo, "TEXT"},
    {dtGUID, "UNIQUEIDENTIFIER"},
};

}  // namespace

std::string TFDPhysMSAccCommandGenerator::ColumnTypeText(DdlColumn& column) {
  if (column.Has(caAutoInc)) return "COUNTER";
  for (const AccessType& t : kAccessTypes) {
    if (t.type == column.data_type) return t.text;
  }
  switch (column.data_type) {
    case dtBCD:
    case dtFmtBCD:
      return "DECIMAL" + SizeClause(0, std::min(column.precision, 28),
                                    std::min(column.scale, 28), format_.max_bcd_precision,
                                    format_.max_bcd_scale);
    case dtAnsiString:
    case dtWideString:
      if (column.Has(caFixedLen) && column.size <= 255) {
        return "CHAR" + SizeClause(column.size, 0, 0, 0, 0);
      }
      return "TEXT";
    case dtByteString:
      return "BINARY" + SizeClause(column.size, 0, 0, 0, 0);
    default:
      return {};
  }
}

}  // namespace lorvik
