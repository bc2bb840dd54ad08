// The table description that the DDL generators read: columns, primary key and indexes. It is
// filled either directly (DdlTable) or, as a table component would, from field and index
// definitions (TableDefinition, converted by BuildTableDescription).
//
// Filling a table for creation, the usual way:
//   TableDefinition def;
//   def.name = "TEIL";
//   def.fields.push_back({.name = "TETEIL", .type = ftAutoInc});
//   def.fields.push_back({.name = "TENAME", .type = ftWideString, .size = 80, .required = true});
//   def.indexes.push_back({.name = "PK_TEIL", .fields = "TETEIL", .options = ixPrimary});
//   def.format.max_bcd_scale = 0;          // decimals without scale get none
//   def.update.generator_name = "...";     // Oracle: the sequence of the identity column
// and then CreateTable (db/table_create.h) with the parts wanted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dac/data_types.h"

namespace lorvik {

// --- Column description ----------------------------------------------------------------------

// Column options (bits).
enum TFDDataOption : uint32_t {
  coInUpdate = 1u << 0,         // written by INSERT and UPDATE
  coInWhere = 1u << 1,
  coInKey = 1u << 2,            // part of the key; never NULL
  coAfterInsChanged = 1u << 3,  // changed by the server on INSERT: read back
  coAfterUpdChanged = 1u << 4,
};
using TFDDataOptions = uint32_t;

struct DdlColumn {
  std::string name;
  dac::TFDDataType data_type = dac::dtUnknown;
  int size = 0;
  int precision = 0;
  int scale = 0;
  dac::TFDDataAttributes attributes = dac::caBase | dac::caAllowNull | dac::caSearchable;
  TFDDataOptions options = coInUpdate;
  std::string default_expression;  // DEFAULT text; for a caExpr column its expression
  std::string generator_name;      // the sequence that feeds the column (filled by generators)
  std::string source_type_name;    // e.g. the XML schema collection of an XML column
  int source_field_no = 0;

  [[nodiscard]] bool Has(dac::TFDDataAttribute a) const { return (attributes & a) != 0; }
};

struct DdlIndex {
  std::string name;
  std::string fields;  // column names joined with ";"
  bool unique = false;
  bool primary = false;  // implies unique
  bool descending = false;
  bool case_insensitive = false;
  bool active = true;
};

struct DdlTable {
  std::string source_name;  // name of the table as the connection writes it (may hold a schema)
  std::vector<DdlColumn> columns;
  std::vector<DdlIndex> indexes;
  std::string primary_key_fields;  // explicit key constraint (";"-joined); usually empty

  // The key: the explicit constraint, else the first primary index's fields, else the coInKey
  // columns, joined with ";"; empty when the table has none.
  [[nodiscard]] std::string PrimaryKey() const;
  // The column of that name (without regard to case, every letter), or null.
  [[nodiscard]] DdlColumn* FindColumn(std::string_view name);
  [[nodiscard]] const DdlColumn* FindColumn(std::string_view name) const;
};

// --- Field and index definitions (a table component's view) ----------------------------------

// Field types by their fixed ordinals (the numbers stored in the packed definitions).
enum TFieldType : int {
  ftUnknown = 0, ftString = 1, ftSmallint = 2, ftInteger = 3, ftWord = 4, ftBoolean = 5,
  ftFloat = 6, ftCurrency = 7, ftBCD = 8, ftDate = 9, ftTime = 10, ftDateTime = 11, ftBytes = 12,
  ftVarBytes = 13, ftAutoInc = 14, ftBlob = 15, ftMemo = 16, ftGraphic = 17, ftFmtMemo = 18,
  ftParadoxOle = 19, ftDBaseOle = 20, ftTypedBinary = 21, ftCursor = 22, ftFixedChar = 23,
  ftWideString = 24, ftLargeint = 25, ftADT = 26, ftArray = 27, ftReference = 28, ftDataSet = 29,
  ftOraBlob = 30, ftOraClob = 31, ftVariant = 32, ftInterface = 33, ftIDispatch = 34, ftGuid = 35,
  ftTimeStamp = 36, ftFMTBcd = 37, ftFixedWideChar = 38, ftWideMemo = 39, ftOraTimeStamp = 40,
  ftOraInterval = 41, ftLongWord = 42, ftShortint = 43, ftByte = 44, ftExtended = 45,
  ftConnection = 46, ftParams = 47, ftStream = 48, ftTimeStampOffset = 49, ftObject = 50,
  ftSingle = 51,
};

struct TableFieldDef {
  std::string name{};
  TFieldType type = ftUnknown;
  int size = 0;       // length of texts and binaries; scale of ftBCD / ftFMTBcd
  int precision = 0;  // digits of decimals
  bool required = false;
  bool read_only = false;
  bool hidden = false;
  bool unnamed = false;
  bool internal_calc = false;
  std::string default_expression{};
};

// Index options (bits).
enum TIndexOption : uint32_t {
  ixPrimary = 1u << 0,
  ixUnique = 1u << 1,
  ixDescending = 1u << 2,
  ixCaseInsensitive = 1u << 3,
  ixNonMaintained = 1u << 4,
};

struct TableIndexDef {
  std::string name{};
  std::string fields{};  // names separated by ";"
  uint32_t options = 0;
};

// Format options that shape type texts and names.
struct TableFormatOptions {
  int max_bcd_precision = 18;  // default precision of decimals without one
  int max_bcd_scale = 4;       // default scale; table creation of definitions sets 0
  bool quote_identifiers = false;
};

// Update options the generators read.
struct TableUpdateOptions {
  std::string generator_name;   // sequence of auto-increment columns without their own
  std::string auto_inc_fields;  // further auto-increment fields, ";"-separated
  std::string key_fields;       // key fields, ";"-separated (coInKey)
  // The key constraint's name as the server holds it; empty: PK_ and the table's name.
  std::string primary_key_name;
  // Read-only columns stay out of an INSERT; off, a read-only column that is no auto-increment
  // column is written like any other.
  bool check_read_only = true;
};

struct TableDefinition {
  std::string name;     // table name; may carry schema (and catalog) parts
  std::string catalog;  // used where `name` has no catalog part
  std::string schema;   // used where `name` has no schema part
  std::vector<TableFieldDef> fields;
  std::vector<TableIndexDef> indexes;
  TableFormatOptions format;
  TableUpdateOptions update;
};

// The column a field definition becomes (type, size, attributes; see the conversion table).
[[nodiscard]] DdlColumn FieldDefToColumn(const TableFieldDef& field, const TableUpdateOptions& update, int field_no);

// The table description of a definition: one column per field, one index per index definition.
// `source_name` is left empty; table creation fills it from the connection's name rules.
[[nodiscard]] DdlTable BuildTableDescription(const TableDefinition& def);

// Splits a ";"-separated list into trimmed, non-empty names.
[[nodiscard]] std::vector<std::string> SplitFieldList(std::string_view list);

}  // namespace lorvik
