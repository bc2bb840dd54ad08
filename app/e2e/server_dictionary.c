/* Tests only: a loadable SQLite extension giving an SQLite file the SQL Server dictionary views (INFORMATION_SCHEMA, sysobjects, syscolumns) read live from main's catalog. */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

/* SQL Server's columns, filled from what SQLite keeps: a table's id is its root page, a key or
   unique constraint is named by the index SQLite made for it (SQLite keeps no constraint names),
   a foreign key FK_<table>_<n>, and no default is a named object (cdefault 0). */
static const char kViews[] =
    "ATTACH ':memory:' AS INFORMATION_SCHEMA;"
    "CREATE VIEW INFORMATION_SCHEMA.TABLES AS SELECT 'main' AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA,"
    " name AS TABLE_NAME, CASE type WHEN 'view' THEN 'VIEW' ELSE 'BASE TABLE' END AS TABLE_TYPE"
    " FROM pragma_table_list WHERE schema = 'main' AND type IN ('table', 'view') AND name NOT LIKE 'sqlite%';"
    "CREATE VIEW INFORMATION_SCHEMA.COLUMNS AS SELECT 'main' AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA,"
    " t.TABLE_NAME, c.name AS COLUMN_NAME, c.cid + 1 AS ORDINAL_POSITION,"
    " CASE WHEN c.dflt_value IS NULL THEN NULL ELSE '(' || c.dflt_value || ')' END AS COLUMN_DEFAULT,"
    " CASE WHEN c.\"notnull\" OR c.pk THEN 'NO' ELSE 'YES' END AS IS_NULLABLE,"
    " lower(trim(CASE WHEN instr(c.type, '(') THEN substr(c.type, 1, instr(c.type, '(') - 1) ELSE c.type END))"
    "  AS DATA_TYPE,"
    " CASE WHEN c.type LIKE '%CHAR%' OR c.type LIKE '%BINARY%' OR c.type LIKE '%TEXT%' THEN"
    "  CASE WHEN instr(c.type, '(') THEN CAST(substr(c.type, instr(c.type, '(') + 1) AS INTEGER) ELSE -1 END"
    " END AS CHARACTER_MAXIMUM_LENGTH,"
    " CASE WHEN c.type LIKE 'DECIMAL%' OR c.type LIKE 'NUMERIC%' THEN"
    "  CASE WHEN instr(c.type, '(') THEN CAST(substr(c.type, instr(c.type, '(') + 1) AS INTEGER) ELSE 18 END"
    " END AS NUMERIC_PRECISION,"
    " CASE WHEN c.type LIKE 'DECIMAL%' OR c.type LIKE 'NUMERIC%' THEN"
    "  CASE WHEN instr(c.type, ',') THEN CAST(substr(c.type, instr(c.type, ',') + 1) AS INTEGER) ELSE 0 END"
    " END AS NUMERIC_SCALE"
    " FROM INFORMATION_SCHEMA.TABLES t, pragma_table_info(t.TABLE_NAME, 'main') c;"
    /* Keys and unique constraints: the index SQLite made for each (origin 'pk' or 'u'). */
    "CREATE VIEW INFORMATION_SCHEMA.KEYS AS SELECT t.TABLE_NAME, i.name AS INDEX_NAME,"
    " CASE i.origin WHEN 'pk' THEN 'PRIMARY KEY' ELSE 'UNIQUE' END AS CONSTRAINT_TYPE"
    " FROM INFORMATION_SCHEMA.TABLES t, pragma_index_list(t.TABLE_NAME, 'main') i"
    " WHERE t.TABLE_TYPE = 'BASE TABLE' AND i.origin IN ('pk', 'u');"
    "CREATE VIEW INFORMATION_SCHEMA.TABLE_CONSTRAINTS AS SELECT 'main' AS CONSTRAINT_CATALOG,"
    " 'dbo' AS CONSTRAINT_SCHEMA, INDEX_NAME AS CONSTRAINT_NAME, 'main' AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA,"
    " TABLE_NAME, CONSTRAINT_TYPE, 'NO' AS IS_DEFERRABLE, 'NO' AS INITIALLY_DEFERRED FROM INFORMATION_SCHEMA.KEYS"
    " UNION ALL SELECT 'main', 'dbo', 'FK_' || t.TABLE_NAME || '_' || f.id, 'main', 'dbo', t.TABLE_NAME,"
    " 'FOREIGN KEY', 'NO', 'NO' FROM INFORMATION_SCHEMA.TABLES t, pragma_foreign_key_list(t.TABLE_NAME, 'main') f"
    " WHERE f.seq = 0;"
    "CREATE VIEW INFORMATION_SCHEMA.KEY_COLUMN_USAGE AS SELECT 'main' AS CONSTRAINT_CATALOG,"
    " 'dbo' AS CONSTRAINT_SCHEMA, k.INDEX_NAME AS CONSTRAINT_NAME, 'main' AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA,"
    " k.TABLE_NAME, c.name AS COLUMN_NAME, c.seqno + 1 AS ORDINAL_POSITION"
    " FROM INFORMATION_SCHEMA.KEYS k, pragma_index_info(k.INDEX_NAME, 'main') c"
    " UNION ALL SELECT 'main', 'dbo', 'FK_' || t.TABLE_NAME || '_' || f.id, 'main', 'dbo', t.TABLE_NAME,"
    " f.\"from\", f.seq + 1 FROM INFORMATION_SCHEMA.TABLES t, pragma_foreign_key_list(t.TABLE_NAME, 'main') f;"
    "CREATE VIEW INFORMATION_SCHEMA.CONSTRAINT_COLUMN_USAGE AS SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME,"
    " COLUMN_NAME, CONSTRAINT_CATALOG, CONSTRAINT_SCHEMA, CONSTRAINT_NAME FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE;"
    "CREATE VIEW INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS AS SELECT 'main' AS CONSTRAINT_CATALOG,"
    " 'dbo' AS CONSTRAINT_SCHEMA, 'FK_' || t.TABLE_NAME || '_' || f.id AS CONSTRAINT_NAME,"
    " 'main' AS UNIQUE_CONSTRAINT_CATALOG, 'dbo' AS UNIQUE_CONSTRAINT_SCHEMA,"
    " (SELECT k.INDEX_NAME FROM INFORMATION_SCHEMA.KEYS k WHERE k.TABLE_NAME = f.\"table\""
    "  AND k.CONSTRAINT_TYPE = 'PRIMARY KEY') AS UNIQUE_CONSTRAINT_NAME, 'SIMPLE' AS MATCH_OPTION,"
    " CASE f.on_update WHEN 'CASCADE' THEN 'CASCADE' WHEN 'SET NULL' THEN 'SET NULL' ELSE 'NO ACTION' END AS UPDATE_RULE,"
    " CASE f.on_delete WHEN 'CASCADE' THEN 'CASCADE' WHEN 'SET NULL' THEN 'SET NULL' ELSE 'NO ACTION' END AS DELETE_RULE"
    " FROM INFORMATION_SCHEMA.TABLES t, pragma_foreign_key_list(t.TABLE_NAME, 'main') f WHERE f.seq = 0;"
    "CREATE TEMP VIEW sysobjects AS SELECT t.name AS name, t.rootpage AS id,"
    " CASE t.type WHEN 'view' THEN 'V' ELSE 'U' END AS xtype, CASE t.type WHEN 'view' THEN 'V' ELSE 'U' END AS type,"
    " 0 AS parent_obj, 1 AS uid FROM main.sqlite_master t WHERE t.type IN ('table', 'view') AND t.name NOT LIKE 'sqlite%';"
    /* One owner, dbo, as on a login that is the database's owner. */
    "CREATE TEMP VIEW sysusers AS SELECT 1 AS uid, 'dbo' AS name;"
    "CREATE TEMP VIEW syscolumns AS SELECT o.id AS id, c.name AS name, c.cid + 1 AS colid, 0 AS cdefault,"
    " 0 AS iscomputed FROM temp.sysobjects o, pragma_table_info(o.name, 'main') c;"
    /* The engine computes no column: SQL Server 2000's texts of computed columns are none. */
    "CREATE TEMP VIEW syscomments AS SELECT 0 AS id, 0 AS number, '' AS text WHERE 0;";

/* SQL Server's DATALENGTH: a blob's bytes, a text's as a national text keeps them (two a UTF-16
   unit: the road's texts are NVARCHAR), a number's 8. */
static void DataLength(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  (void)argc;
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_BLOB: sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0])); return;
    case SQLITE_TEXT: sqlite3_result_int64(ctx, sqlite3_value_bytes16(argv[0])); return;
    default: sqlite3_result_int64(ctx, 8); return;
  }
}

/* SQL Server's LEN: characters without trailing blanks. */
static void Len(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  (void)argc;
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const unsigned char* text = sqlite3_value_text(argv[0]);
  int end = sqlite3_value_bytes(argv[0]);
  while (end > 0 && text[end - 1] == ' ') --end;
  sqlite3_int64 n = 0;
  for (int i = 0; i < end; ++i) n += (text[i] & 0xC0) != 0x80;
  sqlite3_result_int64(ctx, n);
}

/* SQL Server's OBJECT_ID: the id (root page) of main's table or view the name, bracketed or not,
   reaches; NULL where none does. */
/* USER_ID() and SCHEMA_ID() without an argument: the session's user's and default schema's id,
   dbo's (1) for the one owner here. */
static void OwnerId(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  (void)argc;
  (void)argv;
  sqlite3_result_int(ctx, 1);
}

static void ObjectId(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  (void)argc;
  const unsigned char* name = sqlite3_value_text(argv[0]);
  if (name == 0) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_stmt* q = 0;
  if (sqlite3_prepare_v2(sqlite3_context_db_handle(ctx),
                         "SELECT rootpage FROM main.sqlite_master WHERE type IN ('table', 'view') AND name = "
                         "CASE WHEN substr(?1, 1, 1) = '[' AND substr(?1, -1) = ']'"
                         " THEN replace(substr(?1, 2, length(?1) - 2), ']]', ']') ELSE ?1 END COLLATE NOCASE",
                         -1, &q, 0) != SQLITE_OK) {
    sqlite3_result_error(ctx, "OBJECT_ID: the catalog cannot be read", -1);
    return;
  }
  sqlite3_bind_text(q, 1, (const char*)name, -1, SQLITE_TRANSIENT);
  if (sqlite3_step(q) == SQLITE_ROW)
    sqlite3_result_int64(ctx, sqlite3_column_int64(q, 0));
  else
    sqlite3_result_null(ctx);
  sqlite3_finalize(q);
}

#ifdef _WIN32
__declspec(dllexport)
#endif
int sqlite3_extension_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  (void)error;
  /* A file that cannot be read fails later, at the reader's own check: the connection opens. */
  sqlite3_exec(db, kViews, 0, 0, 0);
  sqlite3_create_function(db, "DATALENGTH", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, 0, DataLength, 0, 0);
  sqlite3_create_function(db, "LEN", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, 0, Len, 0, 0);
  sqlite3_create_function(db, "OBJECT_ID", 1, SQLITE_UTF8, 0, ObjectId, 0, 0);
  sqlite3_create_function(db, "USER_ID", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, 0, OwnerId, 0, 0);
  sqlite3_create_function(db, "SCHEMA_ID", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, 0, OwnerId, 0, 0);
  return SQLITE_OK;
}
