// Test driver for "MSSQL" and "Ora", for tests only: a server that lives in memory. Its catalog
// (tables, columns and their types, keys, indexes, foreign keys, sequences, triggers,
// procedures, version) comes from a fixture of DDL lines; it answers the layer's
// meta-information requests and the system queries the tool sends (sp_helptext, all_source,
// USER_SEQUENCES, USER_TRIGGERS, server version ...), keeps the DDL it is sent in its catalog,
// and records every statement, in order, as the exact text it received.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dac/driver.h"
#include "platform/dac/error.h"

namespace lorvik::dac {

// One statement as the test server received it.
struct RecordedStatement {
  std::string sql;            // the caller's text, as written
  std::vector<Param> params;  // bound values, in marker order
};

struct TestServerState;

// A fake server of one DriverID. Every connection opened on it while it is installed shares its
// catalog and its record. Thread-safe.
//
// Fixture: one item per line; a line that starts with a blank continues the line before
// (CR LF kept as LF); blank lines and lines starting with "#" are skipped. Items:
//   version 15.0.4153.1              server version (Info, serverproperty, V$VERSION)
//   edition Express Edition          SQL Server edition / Oracle banner text after the version
//   schema dbo / user QS / catalog QDAS
//   driver libmsodbcsql-18.so / quote " / idcase mixed (upper, lower, sensitive) / collation Latin1_General_CS_AS
//                                    what the ODBC driver says of itself and its names
//   system Ora (MSSQL)               the system the server reports, reached through another DriverID
//   in other CREATE TABLE T (...)    SQL Server: a table of another schema (2000: owner) of the
//                                    database, seen in the catalog views (INFORMATION_SCHEMA,
//                                    sysobjects and its neighbours, sys.*), never by its bare name
//   tablespaces DATA2 "Lower"        the tablespaces (filegroups) the database has; without the
//                                    line Oracle's SYSTEM, SYSAUX, USERS, QS_DATA, INDX or PRIMARY
//   CREATE TABLE T (A INT IDENTITY(1,1) NOT NULL, B NVARCHAR(40) DEFAULT 'x',
//                   CONSTRAINT PK_T PRIMARY KEY (A))
//   ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (A)    (also FOREIGN KEY ... REFERENCES,
//                                                         UNIQUE (...), ADD column)
//   CREATE [UNIQUE] INDEX I ON T (B DESC)     CREATE VIEW V AS ...     CREATE SYNONYM S FOR T
//   CREATE SEQUENCE S     CREATE [OR REPLACE] TRIGGER TR ... ON T ...
//   CREATE [OR REPLACE] PROCEDURE P ... / FUNCTION F ...     (the whole text is kept)
// The same DDL, sent as statements, changes the catalog; DROP TABLE/INDEX/SEQUENCE/TRIGGER/
// PROCEDURE/VIEW remove. Creating what exists fails with kObjectExists, dropping what does not
// with kObjectMissing. SELECTs on the dictionary views it keeps (USER_TABLES, USER_/ALL_/DBA_
// TAB_COLUMNS, USER_SEQUENCES, USER_TRIGGERS, USER_CONSTRAINTS, USER_CONS_COLUMNS, USER_INDEXES,
// USER_IND_COLUMNS, USER_OBJECTS, ALL_SOURCE/USER_SOURCE; INFORMATION_SCHEMA TABLES, COLUMNS,
// TABLE_CONSTRAINTS, CONSTRAINT_COLUMN_USAGE, KEY_COLUMN_USAGE, REFERENTIAL_CONSTRAINTS, ROUTINES,
// also under a database prefix; sys.objects, sys.sequences) are laid out as the servers document
// them and answered with "=", "<>", LIKE, IN (a list or a subquery) and IS [NOT] NULL conditions
// joined by AND and OR, bound values, COUNT(*), GROUP BY and ORDER BY; a column the view does not have fails (ORA-00904, SQL Server 207), USER_ views have
// no OWNER, and SQL Server before 9 has sysobjects and syscolumns but no sys. views (208;
// sys.sequences from 11); a default's name is found there (also in sys.default_constraints) by
// OBJECT_ID('table').
// Tables hold rows: INSERT (VALUES or SELECT from a table), UPDATE ... SET col = value / other
// column / a converting call (CAST, CONVERT, TO_CHAR, TO_CLOB ...), DELETE, with simple WHERE
// conditions; values are stored as the column's type takes them (conversion and length errors as
// the servers give them), column changes carry them, and a SELECT on a table answers them, with
// MAX and MIN of a column or of a length function (DATALENGTH, LEN; LENGTH, LENGTHB,
// DBMS_LOB.GETLENGTH, UTL_RAW.LENGTH), per group too. A SELECT or row statement on a table the
// catalog lacks, in any FROM, JOIN or subquery, is refused (208 / ORA-00942); a statement, value,
// condition or query beyond this engine is refused with an error no server gives ("stand-in: not
// modelled: ...", native code -1), never run without effect. Dates are kept in their type's
// precision (DATETIME 1/300 s, SMALLDATETIME minutes, Oracle's DATE seconds); CONVERT lays out a
// date, FLOAT or MONEY by its style (281 for a style the type lacks; the Hijri ones are not
// modelled) and an explicit conversion cuts a text or bytes to its length (an integer too long
// for the text "*", another number 8115; Oracle's CAST ORA-25137, SUBSTR cuts), and an implicit conversion by style 0; a CHECK comparing a text with a number
// converts the text (245/8114, ORA-01722 for one that is no number); an updated key carries to
// its children under ON UPDATE CASCADE or SET NULL (Oracle has no ON UPDATE: ORA-00905). Column changes follow the servers' documentation: named
// defaults (SQL Server names an unnamed one itself) are dropped by name, sp_rename and Oracle's
// RENAME rename with keys and indexes following, SQL Server refuses to drop or retype a column an
// object depends on (5074), Oracle drops a column's indexes with it (ORA-12991/12992 without
// CASCADE CONSTRAINTS), refuses a MODIFY into or out of a LOB (ORA-22858/22859) and a type,
// precision or length change a filled column cannot take (ORA-01439/01440/01441), and a sequence
// default before 12c (ORA-00984). DDL is further refused where the server refuses it (Oracle: a
// key's TABLESPACE outside USING INDEX, a name over 30 bytes before 12.2 (in every statement), a trigger
// name taken (ORA-04081, ORA-04095 with OR REPLACE on another table); SQL Server: a name over 128
// characters (103, in every statement; sp_rename cuts a new name to 128), a key added on a nullable column, a (MAX) type before version 9, ALTER COLUMN
// of a text column on version 8; both: an empty column list of a key, index or foreign key, a NOT
// NULL column added to a filled table without a default, a tablespace or filegroup the database
// lacks (ORA-00959 / 1921)). sp_rename renames a column or an index named 'table.name' (15248
// when the table lacks it). Keys, indexes and values as the servers refuse them: a foreign key to
// a table the catalog lacks (1767 / ORA-00942) or no key (1776 / ORA-02270) or with another type (1778, 1753 / ORA-02267), dropping a referenced
// key or table (3725, 3726 / ORA-02273, ORA-02449), an index or key on a long text, image, (MAX)
// type, LOB or LONG (1919 / ORA-02327, ORA-00997; a key or unique constraint ORA-02329, ORA-02269),
// Oracle's second index on a column list (ORA-01408), a unique index or key over duplicates (1505
// / ORA-01452, 02437, 02299), a duplicate key written (2627, 2601 / ORA-00001), DROP INDEX of a key's index (3723 / ORA-02429), SQL
// Server's DROP INDEX without its table (159) or with ON before 2005 (156), a length of 0 or beyond
// the type (1001, 131 / ORA-01723, ORA-00910), identity columns on Oracle before 12c (ORA-02000),
// SET IDENTITY_INSERT without one (8106), and conversions: SQL Server's implicit ones it only
// does explicitly (257) or not at all (206, explicit 529), a text no date (241) or one rounded past
// DATETIME's or SMALLDATETIME's last day (242), an integer constant beyond SMALLINT or TINYINT
// (220); Oracle's VARCHAR2 and CHAR lengths in bytes unless given in characters (ORA-12899); its text
// into a DATE by NLS_DATE_FORMAT only (ORA-01861), across number, date and BLOB (ORA-00932), a
// RAW from hexadecimal digits (ORA-01465). Values written through TO_DATE, TO_CHAR with a format,
// DATE '...', SYSDATE, HEXTORAW, RAWTOHEX, UTL_RAW, DBMS_LOB.SUBSTR, CONVERT, CAST and 0x... are
// kept; Oracle's quoted names keep their case. SQL Server's SET options are accepted; any other
// statement is not modelled unless Answer or FailOn says else.
class TestServer {
 public:
  // driver_id "MSSQL" or "Ora". Throws DacError (kOther) on a fixture line it cannot read; the
  // message quotes the line.
  explicit TestServer(std::string driver_id, std::string_view fixture = {});
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // Adds fixture lines. Throws like the constructor.
  void Load(std::string_view fixture);

  // Registers the server for its DriverID until Uninstall or destruction, putting the previous
  // driver back then.
  void Install();
  void Uninstall();
  // Opens a session directly (what the registry does once installed).
  std::unique_ptr<DriverConnection> Connect(const ConnectionDefinition& def);

  // --- record
  // Texts of the statements received, in order.
  std::vector<std::string> Statements() const;
  // Statements with their parameters.
  std::vector<RecordedStatement> Calls() const;
  // Statements and the other things sessions did, in order: "START TRANSACTION", "COMMIT",
  // "ROLLBACK", "CONNECT", "DISCONNECT", and "META <kind number> <table>".
  std::vector<std::string> Events() const;
  // The definitions sessions were opened with, masked ("Password=XXXXXX").
  std::vector<std::string> Connections() const;
  void ClearRecord();

  // --- scripted answers
  // A statement whose text equals sql (without regard to case and surrounding blanks) returns
  // these columns and rows, before any built-in answer.
  void Answer(const std::string& sql, std::vector<std::string> columns,
              std::vector<std::vector<Value>> rows);
  // A statement whose text starts with sql_start (without regard to case) fails with this
  // error. Recorded all the same. A catalog request fails the same way when its event text
  // ("META <kind number> <table>") starts with sql_start.
  void FailOn(const std::string& sql_start, ErrorKind kind, const std::string& message,
              int native_code = 0, const std::string& sqlstate = "HY000");
  // Drops every session: later statements fail with kConnectionLost and Ping answers false,
  // until Reconnectable, after which new sessions open normally.
  void DropConnections();
  void Reconnectable();

  // --- catalog questions for tests
  bool HasTable(const std::string& name) const;
  bool HasSequence(const std::string& name) const;
  // Column names of a table in order; empty when the table is missing.
  std::vector<std::string> ColumnNames(const std::string& table) const;
  // The rows the table holds, one value per column in column order.
  std::vector<std::vector<Value>> Rows(const std::string& table) const;

 private:
  std::shared_ptr<TestServerState> state_;
  bool installed_ = false;
  DriverFactory previous_;
};

}  // namespace lorvik::dac
