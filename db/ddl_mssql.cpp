// SQL Server names and column types.
#include "db/ddl_mssql.h"

#include "db/db_dialect.h"
#include "platform/os/ascii.h"

namespace lorvik {


// "WITHIN GROUP" is one entry of the server's list; blanks separate words, so WITHIN is its own.
const char* const kMSSQLReservedWords =
    "ADD,ALL,ALTER,AND,ANY,AS,ASC,AUTHORIZATION,BACKUP,BEGIN,BETWEEN,BREAK,BROWSE,BULK,BY,"
    "CASCADE,CASE,CHECK,CHECKPOINT,CLOSE,CLUSTERED,COALESCE,COLLATE,COLUMN,COMMIT,COMPUTE,"
    "CONSTRAINT,CONTAINS,CONTAINSTABLE,CONTINUE,CONVERT,CREATE,CROSS,CURRENT,CURRENT_DATE,"
    "CURRENT_TIME,CURRENT_TIMESTAMP,CURRENT_USER,CURSOR,DATABASE,DBCC,DEALLOCATE,DECLARE,"
    "DEFAULT,DELETE,DENY,DESC,DISK,DISTINCT,DISTRIBUTED,DOUBLE,DROP,DUMP,ELSE,END,ERRLVL,"
    "ESCAPE,EXCEPT,EXEC,EXECUTE,EXISTS,EXIT,EXTERNAL,FETCH,FILE,FILLFACTOR,FOR,FOREIGN,"
    "FREETEXT,FREETEXTTABLE,FROM,FULL,FUNCTION,GOTO,GRANT,GROUP,HAVING,HOLDLOCK,IDENTITY,"
    "IDENTITYCOL,IDENTITY_INSERT,IF,IN,INDEX,INNER,INSERT,INTERSECT,INTO,IS,JOIN,KEY,KILL,LEFT,"
    "LIKE,LINENO,LOAD,MERGE,NATIONAL,NOCHECK,NONCLUSTERED,NOT,NULL,NULLIF,OF,OFF,OFFSETS,ON,"
    "OPEN,OPENDATASOURCE,OPENQUERY,OPENROWSET,OPENXML,OPTION,OR,ORDER,OUTER,OVER,PERCENT,PIVOT,"
    "PLAN,PRECISION,PRIMARY,PRINT,PROC,PROCEDURE,PUBLIC,RAISERROR,READ,READTEXT,RECONFIGURE,"
    "REFERENCES,REPLICATION,RESTORE,RESTRICT,RETURN,REVERT,REVOKE,RIGHT,ROLLBACK,ROWCOUNT,"
    "ROWGUIDCOL,RULE,SAVE,SCHEMA,SECURITYAUDIT,SELECT,SEMANTICKEYPHRASETABLE,"
    "SEMANTICSIMILARITYDETAILSTABLE,SEMANTICSIMILARITYTABLE,SESSION_USER,SET,SETUSER,SHUTDOWN,"
    "SOME,STATISTICS,SYSTEM_USER,TABLE,TABLESAMPLE,TEXTSIZE,THEN,TO,TOP,TRAN,TRANSACTION,"
    "TRIGGER,TRUNCATE,TRY_CONVERT,TSEQUAL,UNION,UNIQUE,UNPIVOT,UPDATE,UPDATETEXT,USE,USER,"
    "VALUES,VARYING,VIEW,WAITFOR,WHEN,WHERE,WHILE,WITH,WITHIN GROUP,WRITETEXT";

MSSQLMetadataOptions MSSQLOptionsOf(const dac::ServerInfo& info, bool extended_metadata,
                                    const std::string& meta_case_ins_cat) {
  MSSQLMetadataOptions o;
  o.column_origin_provided = extended_metadata;
  // Microsoft's drivers: the old system driver, Native Client, ODBC Driver nn for SQL Server.
  const std::string driver = os::AsciiUpper(info.driver_name);
  o.ms_driver = driver == "SQLSRV32.DLL" || driver.find("SQLNCLI") != std::string::npos ||
                driver.find("MSODBCSQL") != std::string::npos;
  if (!info.identifier_quote.empty()) o.name_double_quote = info.identifier_quote == "\"";
  if (info.identifier_case != 0) {
    constexpr int kSensitive = 3, kMixed = 4;
    o.case_insensitive_search = info.identifier_case == kMixed;
    o.schema_case_sensitive = info.identifier_case == kSensitive || info.identifier_case == kMixed;
  }
  if (os::EqualsNoCase(meta_case_ins_cat, "False"))
    o.catalog_case_sensitive = true;
  else if (os::EqualsNoCase(meta_case_ins_cat, "Choose"))
    o.catalog_case_sensitive = os::AsciiUpper(info.collation).find("_CI_") == std::string::npos;
  return o;
}

TFDPhysMSSQLMetadata::TFDPhysMSSQLMetadata(uint64_t server_version, uint64_t client_version,
                                           const MSSQLMetadataOptions& options,
                                           MetaConnectionContext context)
    : TFDPhysConnectionMetadata(server_version, client_version, false, std::move(context)),
      options_(options) {
  if (options_.catalog_case_sensitive) case_sens_parts_ |= NamePartBit(npCatalog);
  if (options_.schema_case_sensitive) {
    case_sens_parts_ |= NamePartBit(npSchema) | NamePartBit(npBaseObject) | NamePartBit(npObject);
  }
  if (options_.case_insensitive_search) SetCaseInsensitiveSearch(true);
  Setup();  // the quote characters depend on the double-quote flag
  SetReservedWords(kMSSQLReservedWords);
}

char TFDPhysMSSQLMetadata::QuoteChar(TFDPhysNameQuoteLevel level,
                                     TFDPhysNameQuoteSide side) const {
  if (level == ncDefault) return side == nsLeft ? '[' : ']';
  if (level == ncSecond && options_.name_double_quote) return '"';
  return '\0';
}

std::string TFDPhysMSSQLCommandGenerator::InlineRefreshText(const std::string& statement) {
  // No row-refresh SELECT is built here, so the statement goes as it is.
  return statement;
}

std::string TFDPhysMSSQLCommandGenerator::IdentityInsertText(const std::string& table,
                                                             const std::string& statement) {
  return "SET IDENTITY_INSERT " + table + " ON;" + LineBreak() + statement + ";" + LineBreak() +
         "SET IDENTITY_INSERT " + table + " OFF";
}

std::string TFDPhysMSSQLCommandGenerator::IdentityValueText(bool separate_query) {
  const uint64_t v = meta_.ServerVersion();
  if (separate_query || (v != 0 && v < VersionNumber(8))) return "@@IDENTITY";
  return "SCOPE_IDENTITY()";
}

namespace {

// Type texts by data type: before version 9 (or 10 for dates) and from then on.
struct MSSQLType {
  dac::TFDDataType type;
  const char* text;
  const char* newer_text;  // null: same text on every version
  uint64_t newer_from;
};
constexpr uint64_t k2005 = 900000000;   // version 9 or later
constexpr uint64_t k2008 = 1000000000;  // version 10 or later
constexpr MSSQLType kMSSQLTypes[] = {
    {dac::dtBoolean, "BIT", nullptr, 0},
    {dac::dtSByte, "SMALLINT", nullptr, 0}, {dac::dtInt16, "SMALLINT", nullptr, 0},
    {dac::dtInt32, "INT", nullptr, 0}, {dac::dtUInt16, "INT", nullptr, 0},
    {dac::dtInt64, "BIGINT", nullptr, 0}, {dac::dtUInt32, "BIGINT", nullptr, 0},
    {dac::dtUInt64, "BIGINT", nullptr, 0},
    {dac::dtByte, "TINYINT", nullptr, 0},
    {dac::dtSingle, "REAL", nullptr, 0},
    {dac::dtDouble, "FLOAT", nullptr, 0}, {dac::dtExtended, "FLOAT", nullptr, 0},
    {dac::dtCurrency, "MONEY", nullptr, 0},
    {dac::dtDateTime, "DATETIME", nullptr, 0}, {dac::dtDateTimeStamp, "DATETIME", nullptr, 0},
    {dac::dtTime, "DATETIME", "TIME", k2008},
    {dac::dtDate, "DATETIME", "DATE", k2008},
    {dac::dtBlob, "IMAGE", "VARBINARY(MAX)", k2005}, {dac::dtHBlob, "IMAGE", "VARBINARY(MAX)", k2005},
    {dac::dtMemo, "TEXT", "VARCHAR(MAX)", k2005}, {dac::dtHMemo, "TEXT", "VARCHAR(MAX)", k2005},
    {dac::dtWideMemo, "NTEXT", "NVARCHAR(MAX)", k2005}, {dac::dtWideHMemo, "NTEXT", "NVARCHAR(MAX)", k2005},
    {dac::dtHBFile, "IMAGE", "VARBINARY(MAX) FILESTREAM", k2005},
    {dac::dtGUID, "UNIQUEIDENTIFIER", nullptr, 0},
};

}  // namespace

std::string MSSQLVersionTypeText(dac::TFDDataType type, uint64_t server_version) {
  std::string text;
  for (const MSSQLType& t : kMSSQLTypes) {
    if (t.type == type) text = (t.newer_text && server_version >= t.newer_from) ? t.newer_text : t.text;
  }
  return text;
}

std::string TFDPhysMSSQLCommandGenerator::ColumnTypeText(DdlColumn& column) {
  if (column.Has(dac::caExpr)) return " AS " + column.default_expression;
  const uint64_t v = meta_.ServerVersion();
  const bool fixed = column.Has(dac::caFixedLen);
  const TDBDialect& dialect = DialectOf(TDBSystem::kMSSQL);
  std::string type = MSSQLVersionTypeText(column.data_type, v);
  if (type.empty()) {
    switch (column.data_type) {
      case dac::dtBCD:
      case dac::dtFmtBCD:
        type = "DECIMAL" + SizeClause(0, column.precision, column.scale,
                                      format_.max_bcd_precision, format_.max_bcd_scale);
        break;
      case dac::dtAnsiString:
        type = std::string(fixed ? dialect.fixed_text_type : dialect.text_type) + SizeClause(column.size, 0, 0, 0, 0);
        break;
      case dac::dtWideString:
        type = std::string(fixed ? dialect.wide_fixed_text_type : dialect.wide_text_type) +
               SizeClause(column.size, 0, 0, 0, 0);
        break;
      case dac::dtByteString:
        type = (fixed ? "BINARY" : "VARBINARY") + SizeClause(column.size, 0, 0, 0, 0);
        break;
      case dac::dtXML:
        if (v >= k2005) {
          type = "XML";
          if (!column.source_type_name.empty()) type += "(" + column.source_type_name + ")";
        } else {
          type = "NTEXT";
        }
        break;
      default:
        return {};
    }
  }
  if (column.Has(dac::caAutoInc)) type += " IDENTITY(1,1)";
  return type;
}

}  // namespace lorvik
