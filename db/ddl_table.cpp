// Table description and the conversion of field and index definitions into it.
#include "db/ddl_table.h"

#include <algorithm>

#include "platform/os/text_case.h"

namespace lorvik {

namespace {


// The lists and the fields name one column in any case, whatever the letters: SQL Server's
// collation takes them as one, Oracle and the embedded engine's generator upper-case both.
[[nodiscard]] bool InList(std::string_view list, std::string_view name) {
  for (const std::string& n : SplitFieldList(list)) {
    if (os::EqualsFoldCase(n, name)) return true;
  }
  return false;
}

// How sizes carry over from a field definition to its column.
enum class SizeRule { kNone, kSize, kPrecision, kCurrency, kDecimal };

struct FieldTypeRow {
  TFieldType field_type;
  dac::TFDDataType data_type;
  SizeRule sizes;
  dac::TFDDataAttributes attributes;
};

constexpr FieldTypeRow kFieldTypes[] = {
    {ftString, dac::dtAnsiString, SizeRule::kSize, 0},
    {ftFixedChar, dac::dtAnsiString, SizeRule::kSize, dac::caFixedLen},
    {ftWideString, dac::dtWideString, SizeRule::kSize, 0},
    {ftFixedWideChar, dac::dtWideString, SizeRule::kSize, dac::caFixedLen},
    {ftShortint, dac::dtSByte, SizeRule::kNone, 0},
    {ftByte, dac::dtByte, SizeRule::kNone, 0},
    {ftSmallint, dac::dtInt16, SizeRule::kNone, 0},
    {ftWord, dac::dtUInt16, SizeRule::kNone, 0},
    {ftInteger, dac::dtInt32, SizeRule::kNone, 0},
    {ftLongWord, dac::dtUInt32, SizeRule::kNone, 0},
    {ftLargeint, dac::dtInt64, SizeRule::kNone, 0},
    {ftAutoInc, dac::dtInt32, SizeRule::kNone, dac::caAutoInc},
    {ftBoolean, dac::dtBoolean, SizeRule::kNone, 0},
    {ftSingle, dac::dtSingle, SizeRule::kPrecision, 0},
    {ftFloat, dac::dtDouble, SizeRule::kPrecision, 0},
    {ftExtended, dac::dtExtended, SizeRule::kPrecision, 0},
    {ftCurrency, dac::dtCurrency, SizeRule::kCurrency, 0},
    {ftBCD, dac::dtBCD, SizeRule::kDecimal, 0},
    {ftFMTBcd, dac::dtFmtBCD, SizeRule::kDecimal, 0},
    {ftDate, dac::dtDate, SizeRule::kNone, 0},
    {ftTime, dac::dtTime, SizeRule::kNone, 0},
    {ftDateTime, dac::dtDateTime, SizeRule::kNone, 0},
    {ftTimeStamp, dac::dtDateTimeStamp, SizeRule::kNone, 0},
    {ftParadoxOle, dac::dtTimeIntervalDS, SizeRule::kNone, 0},
    {ftOraInterval, dac::dtTimeIntervalDS, SizeRule::kNone, 0},
    {ftBytes, dac::dtByteString, SizeRule::kSize, dac::caFixedLen},
    {ftVarBytes, dac::dtByteString, SizeRule::kSize, 0},
    {ftBlob, dac::dtBlob, SizeRule::kNone, dac::caBlobData},
    {ftGraphic, dac::dtBlob, SizeRule::kNone, dac::caBlobData},
    {ftTypedBinary, dac::dtBlob, SizeRule::kNone, dac::caBlobData},
    {ftMemo, dac::dtMemo, SizeRule::kNone, dac::caBlobData},
    {ftFmtMemo, dac::dtWideMemo, SizeRule::kNone, dac::caBlobData},
    {ftWideMemo, dac::dtWideMemo, SizeRule::kNone, dac::caBlobData},
    {ftDBaseOle, dac::dtXML, SizeRule::kNone, dac::caBlobData},
    {ftOraBlob, dac::dtHBlob, SizeRule::kNone, dac::caBlobData},
    {ftOraClob, dac::dtHMemo, SizeRule::kNone, dac::caBlobData},
    {ftStream, dac::dtHBlob, SizeRule::kNone, 0},
    {ftGuid, dac::dtGUID, SizeRule::kNone, 0},
    {ftCursor, dac::dtCursorRef, SizeRule::kNone, 0},
    {ftDataSet, dac::dtRowSetRef, SizeRule::kNone, 0},
    {ftADT, dac::dtRowRef, SizeRule::kNone, 0},
    {ftArray, dac::dtArrayRef, SizeRule::kNone, 0},
    {ftInterface, dac::dtObject, SizeRule::kNone, 0},
    {ftIDispatch, dac::dtObject, SizeRule::kNone, 0},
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
    if (os::EqualsFoldCase(c.name, name)) return &c;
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
  if (!field.required) col.attributes |= dac::caAllowNull;
  if (field.read_only) col.attributes |= dac::caReadOnly;
  if (field.hidden) col.attributes |= dac::caInternal;
  if (field.unnamed) col.attributes |= dac::caUnnamed;
  col.attributes |= field.internal_calc ? dac::caCalculated : dac::caBase;
  const bool reference = col.data_type == dac::dtCursorRef || col.data_type == dac::dtRowSetRef ||
                         col.data_type == dac::dtRowRef || col.data_type == dac::dtArrayRef;
  if (!reference) col.attributes |= dac::caSearchable;
  // An auto-increment column is filled by the database, so its required flag gives no NOT NULL.
  if (field.type == ftAutoInc || InList(update.auto_inc_fields, field.name)) {
    col.attributes |= dac::caAutoInc | dac::caAllowNull;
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
