// Oracle names, column types, sequences, identity trigger and tablespace clauses.
#include "db/ddl_oracle.h"

#include "db/db_dialect.h"
#include "db/sql_dialect.h"
#include "platform/dac/error.h"

namespace lorvik {


bool& OraNativeTimeout = dac::g_oracle_native_timeout;
bool OraNativeTimeoutSaved = true;

const char* const kOracleReservedWords =
    "ABORT,ACCEPT,ACCESS,ADD,ADMIN,AFTER,ALL,ALLOCATE,ALTER,ANALYZE,AND,ANY,ARCHIVE,ARCHIVELOG,"
    "ARRAY,ARRAYLEN,AS,ASC,ASSERT,ASSIGN,AT,AUDIT,AUTHORIZATION,AVG,BACKUP,BASE_TABLE,BECOME,"
    "BEFORE,BEGIN,BETWEEN,BINARY_INTEGER,BLOCK,BODY,BOOLEAN,BY,CACHE,CANCEL,CASCADE,CASE,"
    "CHANGE,CHAR,CHARACTER,CHAR_BASE,CHECK,CHECKPOINT,CLOSE,CLUSTER,CLUSTERS,COBOL,COLAUTH,"
    "COLUMN,COLUMNS,COMMENT,COMMIT,COMPILE,COMPRESS,CONNECT,CONSTANT,CONSTRAINT,CONSTRAINTS,"
    "CONTENTS,CONTINUE,CONTROLFILE,COUNT,CRASH,CREATE,CURRENT,CURRVAL,CURSOR,CYCLE,DATABASE,"
    "DATAFILE,DATA_BASE,DATE,DBA,DEBUGOFF,DEBUGON,DEC,DECIMAL,DECLARE,DEFAULT,DEFINITION,DELAY,"
    "DELETE,DELTA,DESC,DIGITS,DISABLE,DISMOUNT,DISPOSE,DISTINCT,DO,DOUBLE,DROP,DUMP,EACH,ELSE,"
    "ELSIF,ENABLE,END,ENTRY,ESCAPE,EVENTS,EXCEPT,EXCEPTION,EXCEPTIONS,EXCEPTION_INIT,EXCLUSIVE,"
    "EXEC,EXECUTE,EXISTS,EXIT,EXPLAIN,EXTENT,EXTERNALLY,FALSE,FETCH,FILE,FLOAT,FLUSH,FOR,FORCE,"
    "FOREIGN,FORM,FORTRAN,FOUND,FREELIST,FREELISTS,FROM,FUNCTION,GENERIC,GO,GOTO,GRANT,GROUP,"
    "GROUPS,HAVING,IDENTIFIED,IF,IMMEDIATE,IN,INCLUDING,INCREMENT,INDEX,INDEXES,INDICATOR,"
    "INITIAL,INITRANS,INSERT,INSTANCE,INT,INTEGER,INTERSECT,INTO,IS,KEY,LANGUAGE,LAYER,LEVEL,"
    "LIKE,LIMITED,LINK,LISTS,LOCK,LOGFILE,LONG,LOOP,MANAGE,MANUAL,MAX,MAXDATAFILES,MAXEXTENTS,"
    "MAXINSTANCES,MAXLOGFILES,MAXLOGHISTORY,MAXLOGMEMBERS,MAXTRANS,MAXVALUE,MIN,MINEXTENTS,"
    "MINUS,MINVALUE,MLSLABEL,MOD,MODE,MODIFY,MODULE,MOUNT,NATURAL,NEW,NEXT,NEXTVAL,"
    "NOARCHIVELOG,NOAUDIT,NOCACHE,NOCOMPRESS,NOCYCLE,NOMAXVALUE,NOMINVALUE,NONE,NOORDER,"
    "NORESETLOGS,NORMAL,NOSORT,NOT,NOTFOUND,NOWAIT,NULL,NUMBER,NUMBER_BASE,NUMERIC,OF,OFF,"
    "OFFLINE,OLD,ON,ONLINE,ONLY,OPEN,OPTIMAL,OPTION,OR,ORDER,OTHERS,OUT,OWN,PACKAGE,PARALLEL,"
    "PARTITION,PCTFREE,PCTINCREASE,PCTUSED,PLAN,PLI,POSITIVE,PRAGMA,PRECISION,PRIMARY,PRIOR,"
    "PRIVATE,PRIVILEGES,PROCEDURE,PROFILE,PUBLIC,QUOTA,RAISE,RANGE,RAW,READ,REAL,RECORD,"
    "RECOVER,REFERENCES,REFERENCING,RELEASE,REMR,RENAME,RESETLOGS,RESOURCE,RESTRICTED,RETURN,"
    "REUSE,REVERSE,REVOKE,ROLE,ROLES,ROLLBACK,ROW,ROWID,ROWLABEL,ROWNUM,ROWS,ROWTYPE,RUN,"
    "SAVEPOINT,SCHEMA,SCN,SECTION,SEGMENT,SELECT,SEPARATE,SEQUENCE,SESSION,SET,SHARE,SHARED,"
    "SIZE,SMALLINT,SNAPSHOT,SOME,SORT,SPACE,SQL,SQLBUF,SQLCODE,SQLERRM,SQLERROR,SQLSTATE,START,"
    "STATEMENT,STATEMENT_ID,STATISTICS,STDDEV,STOP,STORAGE,SUBTYPE,SUCCESSFUL,SUM,SWITCH,"
    "SYNONYM,SYSDATE,SYSTEM,TABAUTH,TABLE,TABLES,TABLESPACE,TASK,TEMPORARY,TERMINATE,THEN,"
    "THREAD,TIME,TO,TRACING,TRANSACTION,TRIGGER,TRIGGERS,TRUE,TRUNCATE,TYPE,UID,UNDER,UNION,"
    "UNIQUE,UNLIMITED,UNTIL,UPDATE,USE,USER,USING,VALIDATE,VALUES,VARCHAR,VARCHAR2,VARIANCE,"
    "VIEW,VIEWS,WHEN,WHENEVER,WHERE,WHILE,WITH,WORK,WRITE,XOR";

namespace {

constexpr uint64_t kOra10 = 1000000000;  // 10 or later
constexpr uint64_t kOra11 = 1100000000;  // 11 or later
constexpr uint64_t kOra12 = 1200000000;  // 12 or later

}  // namespace

TFDPhysOraMetadata::TFDPhysOraMetadata(uint64_t server_version, uint64_t client_version,
                                       bool is_unicode, MetaConnectionContext context)
    : TFDPhysConnectionMetadata(server_version, client_version, is_unicode, std::move(context)) {
  Setup();
  SetReservedWords(kOracleReservedWords);
}

bool TFDPhysOraMetadata::IdentitySupported() const {
  return ServerVersion() >= kOra12 && ClientVersion() >= kOra12;
}

int TFDPhysOraMetadata::LargeObjectInsertMode() const {
  const uint64_t c = ClientVersion();
  return (c > 799999999 && c <= 800999999) ? 2 : 0;
}

DefaultValuesStyle TFDPhysOraMetadata::DefaultValues() const {
  return ServerVersion() > 900010100 ? DefaultValuesStyle::kValuesDefault
                                     : DefaultValuesStyle::kValuesNull;
}

TFDPhysOraCommandGenerator::TFDPhysOraCommandGenerator(const TFDPhysConnectionMetadata& metadata,
                                                       bool use_dba_views)
    : TFDPhysCommandGenerator(metadata), use_dba_views_(use_dba_views) {}

namespace {

[[nodiscard]] bool ValidTablespace(const TFDPhysConnectionMetadata& meta, const std::string& name) {
  if (name.empty()) return true;
  if (name.size() >= 3 && name.front() == '"' && name.back() == '"') {
    return name.find('"', 1) == name.size() - 1;
  }
  return meta.IsPlainIdentifier(name);
}

}  // namespace

void TFDPhysOraCommandGenerator::SetTablespaces(const std::string& table_tablespace,
                                                const std::string& index_tablespace) {
  for (const std::string* ts : {&table_tablespace, &index_tablespace}) {
    if (!ValidTablespace(meta_, *ts)) {
      throw dac::DacError(dac::ErrorKind::kOther, "Invalid tablespace name [" + *ts + "]");
    }
  }
  table_tablespace_ = table_tablespace;
  index_tablespace_ = index_tablespace;
}

std::string TFDPhysOraCommandGenerator::TablespaceClause(const std::string& tablespace) const {
  return tablespace.empty() ? std::string() : LineBreak() + " TABLESPACE " + tablespace;
}

std::string TFDPhysOraCommandGenerator::InlineRefreshText(const std::string& statement) {
  if (!insert_params_) return statement;
  return statement + ReturningClause(*insert_params_);
}

namespace {

struct OraType {
  dac::TFDDataType type;
  const char* text;
  const char* older_text;  // before server 10; null: same text
};
constexpr OraType kOraTypes[] = {
    {dac::dtBoolean, "NUMBER(1, 0)", nullptr},
    {dac::dtSByte, "NUMBER(3, 0)", nullptr}, {dac::dtByte, "NUMBER(3, 0)", nullptr},
    {dac::dtInt16, "NUMBER(5, 0)", nullptr}, {dac::dtUInt16, "NUMBER(5, 0)", nullptr},
    {dac::dtInt32, "NUMBER(10, 0)", nullptr}, {dac::dtUInt32, "NUMBER(10, 0)", nullptr},
    {dac::dtInt64, "NUMBER(19, 0)", nullptr},
    {dac::dtUInt64, "NUMBER(20, 0)", nullptr},
    {dac::dtSingle, "BINARY_FLOAT", "NUMBER(*, 8)"},
    {dac::dtDouble, "FLOAT", "NUMBER(*, 16)"}, {dac::dtExtended, "FLOAT", "NUMBER(*, 16)"},
    {dac::dtDateTime, "DATE", nullptr}, {dac::dtTime, "DATE", nullptr}, {dac::dtDate, "DATE", nullptr},
    {dac::dtDateTimeStamp, "DATE", nullptr},
    {dac::dtTimeIntervalFull, "INTERVAL DAY TO SECOND", nullptr},
    {dac::dtTimeIntervalDS, "INTERVAL DAY TO SECOND", nullptr},
    {dac::dtTimeIntervalYM, "INTERVAL YEAR TO MONTH", nullptr},
    {dac::dtBlob, "LONG RAW", nullptr},
    {dac::dtMemo, "LONG", nullptr},
    {dac::dtWideMemo, "NCLOB", nullptr}, {dac::dtWideHMemo, "NCLOB", nullptr},
    {dac::dtXML, "NCLOB", nullptr},  // kept as text: the dictionary decode knows no XML type
    {dac::dtHMemo, "CLOB", nullptr},
    {dac::dtHBlob, "BLOB", nullptr}, {dac::dtHBFile, "BLOB", nullptr},
    {dac::dtGUID, "RAW(16)", nullptr},
};

}  // namespace

std::string OracleVersionTypeText(dac::TFDDataType type, uint64_t server_version, int precision, int scale) {
  if (type == dac::dtCurrency) return "NUMBER" + TFDPhysCommandGenerator::SizeClause(0, precision, scale, 18, 4);
  for (const OraType& t : kOraTypes) {
    if (t.type == type) return (t.older_text && server_version < kOra10) ? t.older_text : t.text;
  }
  return {};
}

std::string TFDPhysOraCommandGenerator::ColumnTypeText(DdlColumn& column) {
  const uint64_t v = meta_.ServerVersion();
  const bool short_fixed = column.Has(dac::caFixedLen) && column.size <= 2000;
  const TDBDialect& dialect = DialectOf(TDBSystem::kOracle);
  std::string type;
  if (column.Has(dac::caROWID)) {
    type = "ROWID";
  } else {
    type = OracleVersionTypeText(column.data_type, v, column.precision, column.scale);
    if (type.empty()) {
      switch (column.data_type) {
        case dac::dtBCD:
        case dac::dtFmtBCD:
          type = "NUMBER" + SizeClause(0, column.precision, column.scale,
                                       format_.max_bcd_precision, format_.max_bcd_scale);
          break;
        case dac::dtAnsiString:
          // VARCHAR, the ANSI name Oracle reads as VARCHAR2, is what this generator has always written.
          type = std::string(short_fixed ? dialect.fixed_text_type : "VARCHAR") + SizeClause(column.size, 0, 0, 0, 0);
          break;
        case dac::dtWideString:
          type = std::string(short_fixed ? dialect.wide_fixed_text_type : dialect.wide_text_type) +
                 SizeClause(column.size, 0, 0, 0, 0);
          break;
        case dac::dtByteString:
          type = "RAW" + SizeClause(column.size, 0, 0, 0, 0);
          break;
        default:
          return {};
      }
    }
  }
  if (column.Has(dac::caAutoInc)) {
    if (v >= kOra12) {
      if (!(meta_.GeneratorsSupported() && !ColumnGeneratorName(column).empty())) {
        type += " GENERATED BY DEFAULT AS IDENTITY";
      }
    } else {
      flags_ |= gfCreateIdentityGenerator | gfCreateIdentityTrigger;
    }
  } else if (column.Has(dac::caExpr) && v >= kOra11) {
    type += " GENERATED ALWAYS AS (" + column.default_expression + ") VIRTUAL";
  }
  return type;
}

std::string TFDPhysOraCommandGenerator::CreateTableText(const std::string& table,
                                                        const std::string& columns) {
  return TFDPhysCommandGenerator::CreateTableText(table, columns) +
         TablespaceClause(table_tablespace_);
}

std::string TFDPhysOraCommandGenerator::PrimaryKeyText(const std::string& keys) {
  // The server takes a storage clause in a key constraint only inside USING INDEX; a bare
  // TABLESPACE after the column list is refused.
  if (index_tablespace_.empty()) return TFDPhysCommandGenerator::PrimaryKeyText(keys);
  return TFDPhysCommandGenerator::PrimaryKeyText(keys) + LineBreak() + " USING INDEX TABLESPACE " +
         index_tablespace_;
}

std::string TFDPhysOraCommandGenerator::CreateIndexText(const std::string& name,
                                                        const std::string& columns, bool unique) {
  return TFDPhysCommandGenerator::CreateIndexText(name, columns, unique) +
         TablespaceClause(index_tablespace_);
}

std::string TFDPhysOraCommandGenerator::CreateSequenceText(const std::string& sequence) {
  return "CREATE SEQUENCE " + SequenceText(sequence);
}

std::string TFDPhysOraCommandGenerator::DropSequenceText(const std::string& sequence) {
  return "DROP SEQUENCE " + SequenceText(sequence);
}

std::string TFDPhysOraCommandGenerator::IdentityTriggerText() {
  std::string body;
  for (const DdlColumn& col : Table().columns) {
    if (!IsStoredColumn(col) || !col.Has(dac::caAutoInc)) continue;
    const std::string sequence = ColumnGeneratorName(col);
    if (sequence.empty()) continue;
    const std::string column = ColumnNameText(col);
    body += Indent() + "IF :NEW." + column + " IS NULL THEN" + LineBreak() + Indent() + Indent() +
            "SELECT " + SequenceText(sequence) + ".NEXTVAL INTO :NEW." + column +
            " FROM SYS.DUAL;" + LineBreak() + Indent() + "END IF;" + LineBreak();
  }
  if (body.empty()) return {};
  const std::string table = TableNameText();
  return "CREATE TRIGGER " + DerivedName("TR_", "_BI", true) + LineBreak() + "BEFORE INSERT ON " +
         table + " FOR EACH ROW " + LineBreak() + "BEGIN" + LineBreak() + body + "END;" +
         LineBreak();
}

}  // namespace lorvik
