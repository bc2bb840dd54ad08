// The data-dictionary SELECTs with which an Oracle connection answers meta-information requests.
#include <string>
#include <vector>

#include "db/ddl_oracle.h"
#include "platform/dac/oracle_types.h"
#include "platform/dac/sql_text.h"

namespace lorvik {


namespace {

// Appends conditions: the first after " WHERE ", the others after " AND ".
class Conditions {
 public:
  explicit Conditions(std::string& sql) : sql_(sql) {}
  void Add(const std::string& condition) {
    if (condition.empty()) return;
    sql_ += started_ ? " AND " : " WHERE ";
    sql_ += condition;
    started_ = true;
  }

 private:
  std::string& sql_;
  bool started_ = false;
};

constexpr int kBaseBit = dac::kOracleBaseAttributes;  // caBase: set for table columns only

// T(X): the data type number of an Oracle type name.
[[nodiscard]] std::string TypeDecode(const std::string& column) {
  std::string s = "DECODE(" + column;
  for (const dac::OracleTypeRow& r : dac::OracleTypesBeforeTimestamps()) {
    s += ", '" + std::string(r.name) + "', " + std::to_string(r.data_type);
  }
  for (int n = 1; n <= 9; ++n) s += ", 'TIMESTAMP(" + std::to_string(n) + ")', 19";
  for (const dac::OracleTypeRow& r : dac::OracleTypesAfterTimestamps()) {
    s += ", '" + std::string(r.name) + "', " + std::to_string(r.data_type);
  }
  return s + ", 0)";
}

// A: the attribute bits of a column (with caBase) or of a procedure argument (without).
[[nodiscard]] std::string AttributeDecode(bool for_columns, uint64_t version) {
  auto value = [&](int bits) { return std::to_string(for_columns ? bits : bits & ~kBaseBit); };
  std::string s = "DECODE(DATA_TYPE";
  for (const dac::OracleTypeRow& r : dac::OracleTypesBeforeTimestamps()) {
    s += ", '" + std::string(r.name) + "', " + value(r.attributes);
  }
  for (const dac::OracleTypeRow& r : dac::OracleTypesAfterTimestamps()) {
    s += ", '" + std::string(r.name) + "', " + value(r.attributes);
  }
  s += ", " + value(kBaseBit) + ") + ";
  if (!for_columns) return s + "2";
  s += "DECODE(NULLABLE, 'Y', 2, 0) + DECODE(DEFAULT_LENGTH, NULL, 0, 128)";
  if (version >= 1200000000) s += " + DECODE(IDENTITY_COLUMN, 'YES', 32, 0)";
  return s;
}

}  // namespace

std::string TFDPhysOraCommandGenerator::BuildMetaInfoSelect(
    const OraMetaInfoRequest& request, std::vector<MetaInfoParam>& params) const {
  const uint64_t v = meta_.ServerVersion();
  const bool v815 = v > 801049999;
  const bool v81 = v > 800999999;
  const bool after9011 = v > 900010100;
  const std::string P = use_dba_views_ ? "SYS.DBA" : "SYS.ALL";
  const std::string C = v815 ? "SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')" : "USER";
  const std::string S = request.schema.empty() ? C : dac::SqlStringLiteral(request.schema);
  const std::string L = after9011 ? "CHAR_LENGTH" : "DATA_LENGTH";
  const std::string length = "DECODE(DATA_TYPE, 'CHAR', " + L + ", 'VARCHAR', " + L +
                             ", 'VARCHAR2', " + L + ", 'NCHAR', " + L + ", 'NCHAR VARYING', " + L +
                             ", 'NVARCHAR2', " + L + ", 'RAW', DATA_LENGTH, 'ROWID', 18, NULL)";
  // A FLOAT's precision is in bits, up to 126: read as it is, NUMBER's digits capped.
  const std::string precision = "DECODE(DATA_TYPE, 'FLOAT', DATA_PRECISION, LEAST(DATA_PRECISION, " +
                                std::to_string(dac::kOracleCatalogPrecisionCap) + "))";
  const bool wildcard = !request.wildcard.empty();
  const std::string head = "SELECT TO_NUMBER(NULL) AS RECNO, TO_CHAR(NULL) AS CATALOG_NAME, ";

  auto scope = [&](const std::string& x) {
    return "DECODE(" + x + ", " + C + ", 0, 'SYS', 2, 'SYSTEM', 2, 'INFORMATION_SCHEMA', 2, 1)";
  };
  auto scope_filter = [&](const std::string& x) -> std::string {
    // The schema is escaped like every other literal, so a quote in it cannot end the string.
    if (!request.schema.empty()) return x + " = " + dac::SqlStringLiteral(request.schema);
    const dac::TFDPhysObjectScopes s = request.scopes & dac::kAllObjectScopes;
    if (s == dac::kAllObjectScopes || s == 0) return {};
    std::string parts;
    auto add = [&](const std::string& p) { parts += (parts.empty() ? "" : " OR ") + p; };
    if (s & (1u << dac::osMy)) add(x + " = " + C);
    if (s & (1u << dac::osSystem)) add(x + " IN ('SYS', 'SYSTEM', 'INFORMATION_SCHEMA')");
    if (s & (1u << dac::osOther)) add(x + " NOT IN ('SYS', 'SYSTEM', 'INFORMATION_SCHEMA', " + C + ")");
    return "(" + parts + ")";
  };
  std::string sql;
  Conditions where(sql);
  auto param = [&](const char* name) {
    MetaInfoParam p;
    p.name = name;
    if (p.name == "OVE") {
      p.data_type = dac::dtInt32;
      p.size = 0;
    }
    params.push_back(p);
  };
  auto bound = [&](const std::string& condition, const char* name) {
    where.Add(condition);
    param(name);
  };
  auto wild = [&](const std::string& column) {
    if (wildcard) bound(column + " LIKE :WIL", "WIL");
  };
  // Index-owner pieces of a constraint alias.
  auto index_of = [&](const std::string& k) {
    return after9011 ? k + ".INDEX_NAME" : k + ".CONSTRAINT_NAME";
  };
  auto owner_of = [&](const std::string& k) {
    return after9011 ? "NVL(" + k + ".INDEX_OWNER, " + k + ".OWNER)" : k + ".OWNER";
  };
  const std::string cast_open = after9011 ? "TO_CHAR(" : "(";

  switch (request.kind) {
    case dac::mkSchemas:
      sql = head + "USERNAME AS SCHEMA_NAME FROM " + P + "_USERS";
      wild("USERNAME");
      sql += " ORDER BY 3";
      break;

    case dac::mkTables: {
      sql = head + "OWNER AS SCHEMA_NAME, OBJECT_NAME AS TABLE_NAME, DECODE(TEMPORARY, 'Y', 3, "
                   "DECODE(OBJECT_TYPE, 'TABLE', 1, 'SYNONYM', 0, 2)) AS TABLE_TYPE, " +
            scope("OWNER") + " AS TABLE_SCOPE FROM " + P + "_OBJECTS";
      const dac::TFDPhysTableKinds k = request.table_kinds;
      const bool tables = k & (1u << dac::tkTable);
      const bool temp = k & (1u << dac::tkTempTable);
      std::string types;
      auto add_type = [&](const char* t) { types += (types.empty() ? "" : ", ") + std::string(t); };
      if (tables || temp) add_type("'TABLE'");
      if (k & (1u << dac::tkView)) add_type("'VIEW', 'MATERIALIZED VIEW'");
      if (k & (1u << dac::tkSynonym)) add_type("'SYNONYM'");
      where.Add(types.empty() ? "0 = 1" : "OBJECT_TYPE IN (" + types + ")");
      wild("OBJECT_NAME");
      where.Add(scope_filter("OWNER"));
      if (v815) {
        if (!temp) {
          where.Add("TEMPORARY = 'N'");
        } else if ((k & ~(1u << dac::tkTempTable)) == 0) {
          where.Add("TEMPORARY = 'Y'");
        }
      }
      if (v > 999999999) where.Add("OBJECT_NAME NOT LIKE 'BIN$%'");
      sql += " ORDER BY 3, 4";
      break;
    }

    case dac::mkTableFields:
      sql = head + "OWNER AS SCHEMA_NAME, TABLE_NAME, COLUMN_NAME, COLUMN_ID AS COLUMN_POSITION, " +
            TypeDecode("DATA_TYPE") +
            " AS COLUMN_DATATYPE, DECODE(DATA_TYPE_OWNER, NULL, DATA_TYPE, '\"' || "
            "DATA_TYPE_OWNER || '\".\"' || DATA_TYPE || '\"') AS COLUMN_TYPENAME, " +
            AttributeDecode(true, v) +
            " AS COLUMN_ATTRIBUTES, " + precision + " AS COLUMN_PRECISION, "
            "GREATEST(DATA_SCALE, 0) AS COLUMN_SCALE, " +
            length + " AS COLUMN_LENGTH FROM " + P + "_TAB_COLUMNS";
      where.Add("OWNER = " + S);
      bound("TABLE_NAME = :OBJ", "OBJ");
      wild("COLUMN_NAME");
      sql += " ORDER BY 6";
      break;

    case dac::mkIndexes:
      sql = head + "I.OWNER AS SCHEMA_NAME, I.TABLE_NAME, I.INDEX_NAME, ";
      if (v81) {
        sql += cast_open + "(SELECT C.CONSTRAINT_NAME FROM " + P + "_CONSTRAINTS C WHERE " +
               owner_of("C") + " = I.OWNER AND C.TABLE_NAME = I.TABLE_NAME AND " + index_of("C") +
               " = I.INDEX_NAME)) AS CONSTRAINT_NAME, DECODE(UNIQUENESS, 'NONUNIQUE', 0, "
               "'UNIQUE', NVL((SELECT DECODE(CONSTRAINT_TYPE, 'P', 2, 1) FROM " +
               P + "_CONSTRAINTS C WHERE " + owner_of("C") +
               " = I.OWNER AND C.TABLE_NAME = I.TABLE_NAME AND " + index_of("C") +
               " = I.INDEX_NAME AND C.CONSTRAINT_TYPE = 'P'), 1)) INDEX_TYPE ";
      } else {
        sql += "C.CONSTRAINT_NAME, DECODE(I.UNIQUENESS, 'NONUNIQUE', 0, 'UNIQUE', "
               "NVL(DECODE(C.CONSTRAINT_TYPE, 'P', 2, 1), 1)) INDEX_TYPE ";
      }
      sql += "FROM " + P + "_INDEXES I";
      if (!v81) sql += ", " + P + "_CONSTRAINTS C";
      where.Add("I.TABLE_OWNER = " + S);
      bound("I.TABLE_NAME = :OBJ", "OBJ");
      if (!v81) {
        where.Add("I.OWNER = C.OWNER (+)");
        where.Add("I.INDEX_NAME = C.CONSTRAINT_NAME (+)");
      }
      where.Add("I.INDEX_TYPE <> 'LOB'");
      wild("I.INDEX_NAME");
      sql += " ORDER BY 7 DESC, 5 ASC";
      break;

    case dac::mkIndexFields:
      sql = head +
            "C.INDEX_OWNER AS SCHEMA_NAME, C.TABLE_NAME, C.INDEX_NAME, SUBSTR(C.COLUMN_NAME, 1, "
            "30) AS COLUMN_NAME, C.COLUMN_POSITION, " +
            std::string(v815 ? "DECODE(C.DESCEND, 'ASC', 'A', 'D') AS SORT_ORDER, "
                             : "'A' AS SORT_ORDER, ") +
            "TO_CHAR(NULL) AS FILTER, " +
            (v815 ? "E.COLUMN_EXPRESSION " : "NULL AS COLUMN_EXPRESSION ") + "FROM " + P +
            "_IND_COLUMNS C" + (v815 ? ", " + P + "_IND_EXPRESSIONS E" : "");
      where.Add("C.TABLE_OWNER = " + S);
      bound("C.TABLE_NAME = :BAS", "BAS");
      bound("C.INDEX_NAME = :OBJ", "OBJ");
      if (v815) {
        where.Add("C.TABLE_OWNER = E.TABLE_OWNER (+)");
        where.Add("C.TABLE_NAME = E.TABLE_NAME (+)");
        where.Add("C.INDEX_OWNER = E.INDEX_OWNER (+)");
        where.Add("C.INDEX_NAME = E.INDEX_NAME (+)");
        where.Add("C.COLUMN_POSITION = E.COLUMN_POSITION (+)");
      }
      wild("C.COLUMN_NAME");
      sql += " ORDER BY 7";
      break;

    case dac::mkPrimaryKey:
      sql = head + owner_of("C") + " AS SCHEMA_NAME, C.TABLE_NAME, " + index_of("C") +
            ", C.CONSTRAINT_NAME, 2 AS INDEX_TYPE FROM " + P + "_CONSTRAINTS C";
      where.Add("C.CONSTRAINT_TYPE = 'P'");
      where.Add(owner_of("C") + " = " + S);
      bound("C.TABLE_NAME = :OBJ", "OBJ");
      wild("C.CONSTRAINT_NAME");
      sql += " ORDER BY 5";
      break;

    case dac::mkPrimaryKeyFields:
      sql = head +
            "INDEX_OWNER AS SCHEMA_NAME, TABLE_NAME, INDEX_NAME, SUBSTR(COLUMN_NAME, 1, 30) AS "
            "COLUMN_NAME, COLUMN_POSITION, " +
            std::string(v815 ? "DECODE(DESCEND, 'ASC', 'A', 'D') AS SORT_ORDER, "
                             : "'A' AS SORT_ORDER, ") +
            "TO_CHAR(NULL) AS FILTER FROM " + P +
            "_IND_COLUMNS WHERE (INDEX_OWNER, INDEX_NAME, TABLE_OWNER, TABLE_NAME) = (SELECT " +
            owner_of("C") + ", " + index_of("C") + ", " + owner_of("C") + ", C.TABLE_NAME FROM " +
            P + "_CONSTRAINTS C";
      where.Add("C.CONSTRAINT_TYPE = 'P'");
      where.Add(owner_of("C") + " = " + S);
      bound("C.TABLE_NAME = :BAS)", "BAS");
      wild("COLUMN_NAME");
      sql += " ORDER BY 7";
      break;

    case dac::mkForeignKeys:
      sql = head + owner_of("C") +
            " AS SCHEMA_NAME, C.TABLE_NAME, C.CONSTRAINT_NAME AS FKEY_NAME, TO_CHAR(NULL) AS "
            "PKEY_CATALOG_NAME, " +
            owner_of("C2") +
            " AS PKEY_SCHEMA_NAME, C2.TABLE_NAME AS PKEY_TABLE_NAME, DECODE(C.DELETE_RULE, "
            "'CASCADE', 1, 'SET NULL', 3, 2) AS DELETE_RULE, 2 AS UPDATE_RULE FROM " +
            P + "_CONSTRAINTS C, " + P + "_CONSTRAINTS C2";
      where.Add("C.R_OWNER = C2.OWNER");
      where.Add("C.R_CONSTRAINT_NAME = C2.CONSTRAINT_NAME");
      where.Add("C.CONSTRAINT_TYPE = 'R'");
      where.Add("C.OWNER = " + S);
      bound("C.TABLE_NAME = :OBJ", "OBJ");
      wild("C.CONSTRAINT_NAME");
      sql += " ORDER BY 5";
      break;

    case dac::mkForeignKeyFields:
      sql = head + owner_of("C") +
            " AS SCHEMA_NAME, C.TABLE_NAME, C.CONSTRAINT_NAME AS FKEY_NAME, L.COLUMN_NAME, "
            "L2.COLUMN_NAME AS PKEY_COLUMN_NAME, NVL(L.POSITION, 1) AS COLUMN_POSITION FROM " +
            P + "_CONSTRAINTS C, " + P + "_CONSTRAINTS C2, " + P + "_CONS_COLUMNS L, " + P +
            "_CONS_COLUMNS L2";
      for (const char* c :
           {"C.R_OWNER = C2.OWNER", "C.R_CONSTRAINT_NAME = C2.CONSTRAINT_NAME",
            "C.CONSTRAINT_TYPE = 'R'", "C.OWNER = L.OWNER", "C.TABLE_NAME = L.TABLE_NAME",
            "C.CONSTRAINT_NAME = L.CONSTRAINT_NAME", "C2.OWNER = L2.OWNER",
            "C2.TABLE_NAME = L2.TABLE_NAME", "C2.CONSTRAINT_NAME = L2.CONSTRAINT_NAME",
            "NVL(L.POSITION, 1) = NVL(L2.POSITION, 1)"}) {
        where.Add(c);
      }
      where.Add(owner_of("C") + " = " + S);
      bound("C.TABLE_NAME = :BAS", "BAS");
      bound("C.CONSTRAINT_NAME = :OBJ", "OBJ");
      wild("L.COLUMN_NAME");
      sql += " ORDER BY 8";
      break;

    case dac::mkPackages:
      sql = head + "OWNER AS SCHEMA_NAME, OBJECT_NAME AS PACKAGE_NAME, " + scope("OWNER") +
            " AS PACKAGE_SCOPE FROM " + P + "_OBJECTS";
      where.Add("OBJECT_TYPE = 'PACKAGE'");
      where.Add(scope_filter("OWNER"));
      wild("OBJECT_NAME");
      sql += " ORDER BY 3, 4";
      break;

    case dac::mkProcs:
      if (!request.base_object.empty()) {
        sql = head +
              "A.* FROM ( SELECT OWNER AS SCHEMA_NAME, PACKAGE_NAME AS PACK_NAME, OBJECT_NAME AS "
              "PROC_NAME, TO_NUMBER(OVERLOAD) AS OVERLOAD, DECODE(COUNT(DECODE(ARGUMENT_NAME, "
              "NULL, 1, NULL)), 1, 1, 0) AS PROC_TYPE, " +
              scope("OWNER") +
              " AS PROC_SCOPE, COUNT(DECODE(IN_OUT, 'IN', DECODE(DATA_TYPE, NULL, NULL, 1), "
              "'IN/OUT', 1, NULL)) AS IN_PARAMS, COUNT(DECODE(IN_OUT, 'OUT', 1, 'IN/OUT', 1, "
              "NULL)) AS OUT_PARAMS FROM ALL_ARGUMENTS";
        bound("PACKAGE_NAME = :BAS", "BAS");
        where.Add("OWNER = " + S);
        wild("OBJECT_NAME");
        where.Add("DATA_LEVEL = 0");
        sql += " GROUP BY OWNER, PACKAGE_NAME, OBJECT_NAME, OVERLOAD ) A ORDER BY 3, 4, 5, 6";
      } else {
        sql = head +
              "OWNER AS SCHEMA_NAME, TO_CHAR(NULL) AS PACK_NAME, OBJECT_NAME AS PROC_NAME, "
              "TO_NUMBER(NULL) AS OVERLOAD, DECODE(OBJECT_TYPE, 'FUNCTION', 1, 'PROCEDURE', 0) AS "
              "PROC_TYPE, " +
              scope("OWNER") +
              " AS PROC_SCOPE, TO_NUMBER(NULL) AS IN_PARAMS, TO_NUMBER(NULL) AS OUT_PARAMS FROM " +
              P + "_OBJECTS";
        where.Add("OBJECT_TYPE IN ('PROCEDURE', 'FUNCTION')");
        where.Add(scope_filter("OWNER"));
        wild("OBJECT_NAME");
        sql += " ORDER BY 3, 5";
      }
      break;

    case dac::mkProcArgs:
      sql = head +
            "OWNER AS SCHEMA_NAME, PACKAGE_NAME AS PACK_NAME, OBJECT_NAME AS PROC_NAME, OVERLOAD, "
            "NVL(ARGUMENT_NAME, 'Result') AS PARAM_NAME, POSITION AS PARAM_POSITION, "
            "DECODE(IN_OUT, 'IN', 1, 'IN/OUT', 3, 'OUT', DECODE(ARGUMENT_NAME, NULL, 4, 2)) AS "
            "PARAM_TYPE, " +
            TypeDecode("DATA_TYPE") +
            " AS PARAM_DATATYPE, DECODE(DATA_TYPE, 'UNDEFINED', '\"' || TYPE_OWNER || '\".\"' || "
            "TYPE_NAME || '\"' || DECODE(TYPE_SUBNAME, NULL, NULL, '.\"' || TYPE_SUBNAME || "
            "'\"'), DATA_TYPE) AS PARAM_TYPENAME, " +
            AttributeDecode(false, v) +
            " AS PARAM_ATTRIBUTES, " + precision + " AS PARAM_PRECISION, "
            "GREATEST(DATA_SCALE, 0) AS PARAM_SCALE, " +
            length + " AS PARAM_LENGTH FROM ALL_ARGUMENTS";
      if (!request.base_object.empty()) {
        bound("PACKAGE_NAME = :BAS", "BAS");
      } else {
        where.Add("PACKAGE_NAME IS NULL");
      }
      where.Add("OWNER = " + S);
      bound("OBJECT_NAME = :OBJ", "OBJ");
      wild("ARGUMENT_NAME");
      if (request.overload != 0) {
        where.Add("OVERLOAD = :OVE");
        param("OVE");
      } else {
        where.Add("OVERLOAD IS NULL");
      }
      where.Add("DATA_LEVEL = 0");
      where.Add("DATA_TYPE IS NOT NULL");
      sql += " ORDER BY 8";
      break;

    case dac::mkGenerators:
      sql = head + "SEQUENCE_OWNER AS SCHEMA_NAME, SEQUENCE_NAME AS GENERATOR_NAME, " +
            scope("SEQUENCE_OWNER") + " AS GENERATOR_SCOPE FROM " + P + "_SEQUENCES";
      wild("SEQUENCE_NAME");
      where.Add(scope_filter("SEQUENCE_OWNER"));
      sql += " ORDER BY 3, 4";
      break;

    default:  // catalogs, result-set and table-type fields: no query
      return {};
  }
  return sql;
}

}  // namespace lorvik

namespace lorvik {

OracleMetaInfoQuery BuildOracleMetaInfoQuery(const dac::MetaInfoRequest& request,
                                             const dac::ServerInfo& server, bool use_dba_views) {
  TFDPhysOraMetadata meta(server.server_version, server.client_version, true);
  TFDPhysOraCommandGenerator gen(meta, use_dba_views);
  // The layer names the table of columns, indexes and keys as the base object; the queries of
  // those kinds bind it as :OBJ.
  const bool table_is_object = request.kind == dac::mkTableFields || request.kind == dac::mkIndexes ||
                               request.kind == dac::mkPrimaryKey || request.kind == dac::mkForeignKeys;
  OraMetaInfoRequest r;
  r.kind = request.kind;
  // The names come as the catalog holds them (the connection has folded them): taken exactly.
  r.schema = request.schema;
  r.base_object = table_is_object ? std::string() : request.base_object;
  r.object = table_is_object && request.object.empty() ? request.base_object : request.object;
  r.wildcard = request.wildcard;
  r.scopes = request.scopes;
  r.table_kinds = request.table_kinds;
  r.overload = request.overload;

  std::vector<MetaInfoParam> names;
  OracleMetaInfoQuery out;
  out.text = gen.BuildMetaInfoSelect(r, names);
  for (const MetaInfoParam& n : names) {
    dac::Param p;
    p.name = n.name;
    p.data_type = n.data_type;
    p.size = n.size;
    if (n.name == "OBJ") p.value = r.object;
    if (n.name == "BAS") p.value = r.base_object;
    if (n.name == "WIL") p.value = r.wildcard;
    if (n.name == "OVE") p.value = r.overload;
    out.params.push_back(std::move(p));
  }
  return out;
}

}  // namespace lorvik
