// Table description and the conversion of field and index definitions into it.
#include "db/ddl_table.h"

#include <algorithm>
#include <cctype>

#include "platform/os/ascii.h"

namespace lorvik {

namespace {

using namespace dac;

[[nodiscard]] bool InList(std::string_view list, std::string_view name) {
  for (const std::string& n : SplitFieldList(list)) {
    if (os::EqualsNoCase(n, name)) return true;
  }
  return false;
}

// How sizes carry over from a field definition to its column.
enum class SizeRule { kNone, kSize, kPrecision, kCurrency, kDecimal };

struct FieldTypeRow {
  TFieldType field_type;
  TFDDataType data_type;
  SizeRule sizes;
  TFDDataAttributes attributes;
};

constexpr FieldTypeRow kFieldTypes[] = {
    {ftString, dtAnsiString, SizeRule::kSize, 0},
    {ftFixedChar, dtAnsiString, SizeRule::kSize, caFixedLen},
    {ftWideString, dtWideString, SizeRule::kSize, 0},
    {ftFixedWideChar, dtWideString, SizeRule::kSize, caFixedLen},
    {ftShortint, dtSByte, SizeRule::kNone, 0},
    {ftByte, dtByte, SizeRule::kNone, 0},
    {ftSmallint, dtInt16, SizeRule::kNone, 0},
    {ftWord, dtUInt16, SizeRule::kNone, 0},
    {ftInteger, dtInt32, SizeRule::kNone, 0},
    {ftLongWord, dtUInt32, SizeRule::kNone, 0},
    {ftLargeint, dtInt64, SizeRule::kNone, 0},
    {ftAutoInc, dtInt32, SizeRule::kNone, caAutoInc},
    {ftBoolean, dtBoolean, SizeRule::kNone, 0},
    {ftSingle, dtSingle, SizeRule::kPrecision, 0},
    {ftFloat, dtDouble, SizeRule::kPrecision, 0},
    {ftExtended, dtExtended, SizeRule::kPrecision, 0},
    {ftCurrency, dtCurrency, SizeRule::kCurrency, 0},
    {ftBCD, dtBCD, SizeRule::kDecimal, 0},
    {ftFMTBcd, dtFmtBCD, SizeRule::kDecimal, 0},
    {ftDate, dtDate, SizeRule::kNone, 0},
    {ftTime, dtTime, SizeRule::kNone, 0},
    {ftDateTime, dtDateTime, SizeRule::kNone, 0},
    {ftTimeStamp, dtDateTimeStamp, SizeRule::kNone, 0},
    {ftParadoxOle, dtTimeIntervalDS, SizeRule::kNone, 0},
    {ftOraInterval, dtTimeIntervalDS, SizeRule::kNone, 0},
    {ftBytes, dtByteString, SizeRule::kSize, caFixedLen},
    {ftVarBytes, dtByteString, SizeRule::kSize, 0},
    {ftBlob, dtBlob, SizeRule::kNone, caBlobData},
    {ftGraphic, dtBlob, SizeRule::kNone, caBlobData},
    {ftTypedBinary, dtBlob, SizeRule::kNone, caBlobData},
    {ftMemo, dtMemo, SizeRule::kNone, caBlobData},
    {ftFmtMemo, dtWideMemo, SizeRule::kNone, caBlobData},
    {ftWideMemo, dtWideMemo, SizeRule::kNone, caBlobData},
    {ftDBaseOle, dtXML, SizeRule::kNone, caBlobData},
    {ftOraBlob, dtHBlob, SizeRule::kNone, caBlobData},
    {ftOraClob, dtHMemo, SizeRule::kNone, caBlobData},
    {ftStream, dtHBlob, SizeRule::kNone, 0},
    {ftGuid, dtGUID, SizeRule::kNone, 0},
    {ftCursor, dtCursorRef, SizeRule::kNone, 0},
    {ftDataSet, dtRowSetRef, SizeRule::kNone, 0},
    {ftADT, dtRowRef, SizeRule::kNone, 0},
    {ftArray, dtArrayRef, SizeRule::kNone, 0},
    {ftInterface, dtObject, SizeRule::kNone, 0},
    {ftIDispatch, dtObject, SizeRule::kNone, 0},
};  // every other field type becomes dtUnknown

}  // namespace

std::vector<std::string> SplitFieldList(std::string_view list) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view item = list.substr(start, end - start);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty()) out.emplace_back(item);
    start = end + 1;
  }
  return out;
}

std::string DdlTable::PrimaryKey() const {
  if (!primary_key_fields.empty()) return primary_key_fields;
  for (const DdlIndex& ix : indexes) {
    if (ix.primary && !ix.fields.empty()) return ix.fields;
  }
  std::string keys;
  for (const DdlColumn& c : columns) {
    if (c.options & coInKey) {
      if (!keys.empty()) keys += ';';
      keys += c.name;
    }
  }
  return keys;
}

DdlColumn* DdlTable::FindColumn(std::string_view name) {
  for (DdlColumn& c : columns) {
    if (os::EqualsNoCase(c.name, name)) return &c;
  }
  return nullptr;
}

const DdlColumn* DdlTable::FindColumn(std::string_view name) const {
  return const_cast<DdlTable*>(this)->FindColumn(name);
}

DdlColumn FieldDefToColumn(const TableFieldDef& field, const TableUpdateOptions& update, int field_no) {
  DdlColumn col;
  col.name = field.name;
  col.source_field_no = field_no;
  col.default_expression = field.default_expression;
  col.attributes = 0;
  const FieldTypeRow* row = nullptr;
  for (const FieldTypeRow& r : kFieldTypes) {
    if (r.field_type == field.type) row = &r;
  }
  if (row) {
    col.data_type = row->data_type;
    col.attributes = row->attributes;
    switch (row->sizes) {
      case SizeRule::kNone: break;
      case SizeRule::kSize: col.size = field.size; break;
      case SizeRule::kPrecision: col.precision = field.precision; break;
      case SizeRule::kCurrency:
        col.precision = field.precision == 0 ? 19 : field.precision;
        col.scale = 4;
        break;
      case SizeRule::kDecimal:
        col.precision = field.precision;
        col.scale = field.size;
        break;
    }
  }
  if (!field.required) col.attributes |= caAllowNull;
  if (field.read_only) col.attributes |= caReadOnly;
  if (field.hidden) col.attributes |= caInternal;
  if (field.unnamed) col.attributes |= caUnnamed;
  col.attributes |= field.internal_calc ? caCalculated : caBase;
  const bool reference = col.data_type == dtCursorRef || col.data_type == dtRowSetRef ||
                         col.data_type == dtRowRef || col.data_type == dtArrayRef;
  if (!reference) col.attributes |= caSearchable;
  // An auto-increment column is filled by the database, so its required flag gives no NOT NULL.
  if (field.type == ftAutoInc || InList(update.auto_inc_fields, field.name)) {
    col.attributes |= caAutoInc | caAllowNull;
  }
  col.options = coInUpdate;
  if (InList(update.key_fields, field.name)) col.options |= coInKey;
  return col;
}

DdlTable BuildTableDescription(const TableDefinition& def) {
  DdlTable table;
  int field_no = 0;
  for (const TableFieldDef& f : def.fields) {
    table.columns.push_back(FieldDefToColumn(f, def.update, ++field_no));
  }
  for (const TableIndexDef& d : def.indexes) {
    DdlIndex ix;
    ix.name = d.name;
    ix.fields = d.fields;
    ix.primary = (d.options & ixPrimary) != 0;
    ix.unique = ix.primary || (d.options & ixUnique) != 0;
    ix.descending = (d.options & ixDescending) != 0;
    ix.case_insensitive = (d.options & ixCaseInsensitive) != 0;
    ix.active = (d.options & ixNonMaintained) == 0;
    table.indexes.push_back(std::move(ix));
  }
  return table;
}

}  // namespace lorvik
