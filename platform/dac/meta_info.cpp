// The meta-information result layouts, one row per kind.
#include "platform/dac/meta_info.h"

#include <map>
#include <string>

namespace lorvik::dac {
namespace {

struct LayoutRow {
  TFDPhysMetaInfoKind kind;
  const char* suffix;
  // Columns after RECNO: name and type letter (t text, i int, u attribute set, k long text).
  std::vector<std::pair<const char*, char>> columns;
};

const std::vector<LayoutRow>& Layouts() {
  static const std::vector<LayoutRow> rows = {
      {mkCatalogs, "#CATALOGS", {{"CATALOG_NAME", 't'}}},
      {mkSchemas, "#SCHEMAS", {{"CATALOG_NAME", 't'}, {"SCHEMA_NAME", 't'}}},
      {mkTables, "#TABLES", {{"CATALOG_NAME", 't'}, {"SCHEMA_NAME", 't'}, {"TABLE_NAME", 't'}, {"TABLE_TYPE", 'i'}, {"TABLE_SCOPE", 'i'}}},
      {mkTableFields, "#TABLEFIELDS", {{"CATALOG_NAME", 't'}, {"SCHEMA_NAME", 't'}, {"TABLE_NAME", 't'}, {"COLUMN_NAME", 't'}, {"COLUMN_POSITION", 'i'}, {"COLUMN_DATATYPE", 'i'}, {"COLUMN_TYPENAME", 't'}, {"COLUMN_ATTRIBUTES", 'u'}, {"COLUMN_PRECISION", 'i'}, {"COLUMN_SCALE", 'i'}, {"COLUMN_LENGTH", 'i'}}},
      {mkIndexes, "#INDEXES", {{"CATALOG_NAME", 't'}, {"SCHEMA_NAME", 't'}, {"TABLE_NAME", 't'}, {"INDEX_NAME", 't'}, {"CONSTRAINT_NAME", 't'}, {"INDEX_TYPE", 'i'}}},
      {mkIndexFields, "#INDEXFIELDS", {{"CATALOG_NAME", 't'}, {"SCHEMA_NAME", 't'}, {"TABLE_NAME", 't'}, {"INDEX_NAME", 't'}, {"COLUMN_NAME", 't'}, {"COLUMN_POSITION", 'i'}, {"SORT_ORDER", 't'}, {"FILTER", 't'}}},
      {mkPrimaryKey, "#PRIMARYKEYS", {{"CATALOG_NAME", 't'}, {"SCHEMA_NAME", 't'}, {"TABLE_NAME", 't'}, {"INDEX_NAME", 't'}, {"CONSTRAINT_NAME", 't'}, {"INDEX_TYPE", 'i'}}},
      {mkPrimaryKeyFields, "#PRIMARYKEYFIELDS", {{"CATALOG_NAME", 't'}, {"SCHEMA_NAME", 't'}, {"TABLE_NAME", 't'}, {"INDEX_NAME", 't'}, {"COLUMN_NAME", 't'}, {"COLUMN_POSITION", 'i'}, {"SORT_ORDER", 't'}, {"FILTER", 't'}}},
      {mkForeignKeys, "#FOREIGNKEYS", {{"CATALOG_NAME", 't'}, {"SCHEMA_NAME", 't'}, {"TABLE_NAME", 't'}, {"FKEY_NAME", 't'}, {"PKEY_CATALOG_NAME", 't'}, {"PKEY_SCHEMA_NAME", 't'}, {"PKEY_TABLE_NAME", 't'}, {"DELETE_RULE", 'i'}, {"UPDATE_RULE", 'i'}}},
      {mkForeignKeyFields, "#FOREIGNKEYFIELDS", {{"CATALOG_NAME", 't'}, {"SCHEMA_NAME", 't'}, {"TABLE_NAME", 't'}, {"FKEY_NAME", 't'}, {"COLUMN_NAME", 't'}, {"PKEY_COLUMN_NAME", 't'}, {"COLUMN_POSITION", 'i'}}},
      {mkPackages, "#PACKAGES", {{"CATALOG_NAME", 't'}, {"SCHEMA_NAME", 't'}, {"PACKAGE_NAME", 't'}, {"PACKAGE_SCOPE", 'i'}}},
      {mkProcs, "#PROCS", {{"CATALOG_NAME", 't'}, {"SCHEMA_NAME", 't'}, {"PACK_NAME", 't'}, {"PROC_NAME", 't'}, {"OVERLOAD", 'i'}, {"PROC_TYPE", 'i'}, {"PROC_SCOPE", 'i'}, {"IN_PARAMS", 'i'}, {"OUT_PARAMS", 'i'}}},
      {mkProcArgs, "#PROCARGS", {{"CATALOG_NAME", 't'}, {"SCHEMA_NAME", 't'}, {"PACK_NAME", 't'}, {"PROC_NAME", 't'}, {"OVERLOAD", 'i'}, {"PARAM_NAME", 't'}, {"PARAM_POSITION", 'i'}, {"PARAM_TYPE", 'i'}, {"PARAM_DATATYPE", 'i'}, {"PARAM_TYPENAME", 't'}, {"PARAM_ATTRIBUTES", 'u'}, {"PARAM_PRECISION", 'i'}, {"PARAM_SCALE", 'i'}, {"PARAM_LENGTH", 'i'}}},
      {mkGenerators, "#GENERATORS", {{"CATALOG_NAME", 't'}, {"SCHEMA_NAME", 't'}, {"GENERATOR_NAME", 't'}, {"GENERATOR_SCOPE", 'i'}}},
      {mkResultSetFields, "#RESULTSETFIELDS", {{"RESULTSET_KEY", 'k'}}},
      {mkTableTypeFields, "#TABLETYPEFIELDS", {{"CATALOG_NAME", 't'}, {"SCHEMA_NAME", 't'}, {"TABLE_NAME", 't'}, {"COLUMN_NAME", 't'}, {"COLUMN_POSITION", 'i'}, {"COLUMN_DATATYPE", 'i'}, {"COLUMN_TYPENAME", 't'}, {"COLUMN_ATTRIBUTES", 'u'}, {"COLUMN_PRECISION", 'i'}, {"COLUMN_SCALE", 'i'}, {"COLUMN_LENGTH", 'i'}}},
  };
  return rows;
}

FieldDef MetaColumn(const char* name, char type) {
  FieldDef f;
  f.name = name;
  f.attributes = caAllowNull | caReadOnly | caSearchable;
  switch (type) {
    case 't': f.data_type = dtWideString; f.size = 128; break;
    case 'k': f.data_type = dtWideString; f.size = 1024; break;
    case 'u': f.data_type = dtUInt32; break;
    default: f.data_type = dtInt32; break;
  }
  return f;
}

}  // namespace

const std::vector<FieldDef>& MetaInfoColumns(TFDPhysMetaInfoKind kind) {
  static const std::map<int, std::vector<FieldDef>> built = [] {
    std::map<int, std::vector<FieldDef>> m;
    m[mkNone] = {};
    for (const LayoutRow& row : Layouts()) {
      std::vector<FieldDef> cols{MetaColumn("RECNO", 'i')};
      for (const auto& [name, type] : row.columns) cols.push_back(MetaColumn(name, type));
      m[row.kind] = std::move(cols);
    }
    return m;
  }();
  auto it = built.find(kind);
  return it == built.end() ? built.at(mkNone) : it->second;
}

const char* MetaInfoCacheSuffix(TFDPhysMetaInfoKind kind) {
  for (const LayoutRow& row : Layouts())
    if (row.kind == kind) return row.suffix;
  return "";
}

}  // namespace lorvik::dac
