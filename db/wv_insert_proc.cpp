// The value-insert stored procedures of a data database.
#include "db/wv_insert_proc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "core/exception_log.h"
#include "core/format.h"
#include "db/database_rec.h"
#include "db/db_dialect.h"
#include "db/query_wrappers.h"
#include "db/schema_maintenance.h"
#include "db/sql_dialect.h"
#include "platform/dac/connection.h"
#include "platform/dac/mem_table.h"
#include "platform/os/ascii.h"
#include "platform/os/file_writes.h"
#include "platform/os/private_files.h"

namespace lorvik {

namespace {

struct WVColumn {
  int32_t number;
  TWVColumnKind kind;
  int32_t width;
  bool new_fields_only;
};

// The optional value columns, in ascending order.
constexpr WVColumn kWVColumns[] = {
    {5, TWVColumnKind::wvkText, 35, false},     {9, TWVColumnKind::wvkText, 50, false},
    {11, TWVColumnKind::wvkText, 50, false},    {14, TWVColumnKind::wvkText, 100, false},
    {15, TWVColumnKind::wvkInteger, 0, false},  {16, TWVColumnKind::wvkText, 32, false},
    {17, TWVColumnKind::wvkText, 32, false},    {31, TWVColumnKind::wvkGuid, 0, false},
    {34, TWVColumnKind::wvkInteger, 0, false},  {54, TWVColumnKind::wvkText, 32, true},
    {55, TWVColumnKind::wvkText, 80, true},     {56, TWVColumnKind::wvkText, 80, true},
    {57, TWVColumnKind::wvkText, 80, true},     {58, TWVColumnKind::wvkText, 80, true},
    {59, TWVColumnKind::wvkText, 32, true},     {60, TWVColumnKind::wvkText, 32, true},
    {61, TWVColumnKind::wvkInteger, 0, true},   {62, TWVColumnKind::wvkInteger, 0, true},
    {63, TWVColumnKind::wvkInteger, 0, true},   {80, TWVColumnKind::wvkText, 64, true},
    {81, TWVColumnKind::wvkInteger, 0, true},   {97, TWVColumnKind::wvkGuid, 0, false},
};

const WVColumn* FindColumn(int32_t number) {
  for (const WVColumn& c : kWVColumns)
    if (c.number == number) return &c;
  return nullptr;
}

std::string Four(int32_t n) {
  std::string s = std::to_string(n);
  while (s.size() < 4) s.insert(s.begin(), '0');
  return s;
}

std::string ColumnName(int32_t n) { return "WV" + Four(n); }

std::string Lower(std::string s) {
  for (char& c : s) c = os::AsciiLowerChar(c);
  return s;
}

int32_t Support(const DataBase_Rec_t* R, int32_t n, bool transmit) {
  if (!transmit) return SupportOfWertevarColumn(*R, n);
  switch (n) {
    case 5: return R->SupportTransWV0005;
    case 9: return R->SupportTransWV0009;
    case 11: return R->SupportTransWV0011;
    case 14: return R->SupportTransWV0014;
    case 15: return R->SupportTransWV0015;
    case 16: return R->SupportTransWV0016;
    case 17: return R->SupportTransWV0017;
    case 31: return R->SupportTransWV0031;
    case 34: return R->SupportTransWV0034;
    case 54: return R->SupportTransWV0054;
    case 55: return R->SupportTransWV0055;
    case 56: return R->SupportTransWV0056;
    case 57: return R->SupportTransWV0057;
    case 58: return R->SupportTransWV0058;
    case 59: return R->SupportTransWV0059;
    case 60: return R->SupportTransWV0060;
    case 61: return R->SupportTransWV0061;
    case 62: return R->SupportTransWV0062;
    case 63: return R->SupportTransWV0063;
    case 80: return R->SupportTransWV0080;
    case 81: return R->SupportTransWV0081;
    case 97: return R->SupportTransWV0097;
    default: return -1;
  }
}

// Character width of a column from a cache (its entry's text length), else Default.
int32_t CacheWidth(const TDBFieldCache* Cache, const std::string& Column, int32_t Default) {
  if (!Cache) return Default;
  const int i = Cache->IndexOf(Column);
  if (i < 0 || !Cache->Objects(i)) return Default;
  const DBFieldCache_Rec_t* e = Cache->Objects(i);
  return e->FieldLen > 0 ? e->FieldLen : Default;
}

std::string TextType(const DataBase_Rec_t* R, TDBSystem db) {
  const TDBFieldCache* c = R->pDbWertevarCache.get();
  if (!c) return "VARCHAR";
  const int i = c->IndexOf("WVAUFTRAG");
  if (i < 0 || !c->Objects(i)) return "VARCHAR";
  const TDBDialect& d = DialectOf(db);
  return std::string(R->WVIsUnicode ? d.wide_text_type : d.text_type);
}

// ",name type" of a text parameter of the given width in a procedure's declaration.
std::string TextParam(const TDBDialect& d, const std::string& name, const std::string& type, int32_t width) {
  // Appended in place: GCC 12 warns falsely (-Wrestrict) on a literal plus a temporary here.
  std::string text = ",";
  text.append(name).append(" ").append(d.proc_param_mode).append(type);
  if (d.proc_text_params_sized) text.append("(").append(std::to_string(width)).append(")");
  return text;
}

// Whether the column takes part for this procedure.
bool TakesPart(const DataBase_Rec_t* R, int32_t n, bool new_fields, bool transmit) {
  int32_t width = 0;
  TWVColumnKind kind = TWVColumnKind::wvkNone;
  return GetWVColumnInfo(R, n, new_fields, nullptr, width, kind, transmit) > 0;
}

std::unique_ptr<dac::MemTable> Meta(dac::Connection* C, dac::TFDPhysMetaInfoKind kind, const std::string& schema,
                                    const std::string& object = {}) {
  dac::MetaInfoRequest req;
  req.kind = kind;
  req.schema = schema;
  req.object = object;
  return C->GetMetaInfo(req);
}

// Access, SQL Server and PostgreSQL: the catalog of procedures and their arguments.
bool FindByCatalog(dac::Connection* C, DataBase_Rec_t* R, TDBSystem db, bool transmit, bool new_fields,
                   std::string& name, int32_t& next) {
  const TDBDialect& d = DialectOf(db);
  const std::string schema = d.objects_in_schema ? R->DBSchema : std::string();
  auto procs = Meta(C, dac::mkProcs, schema);
  const std::string name_field = d.lower_case_names ? "proc_name" : "PROC_NAME";
  int pn = procs->FindFieldIndex(name_field);
  if (pn < 0) pn = procs->FindFieldIndex("PROC_NAME");
  if (pn < 0) return false;
  const std::string arg_prefix = std::string(d.catalog_param_prefix) + (d.lower_case_names ? "wv" : "WV");
  for (procs->First(); !procs->Eof(); procs->Next()) {
    std::string found = procs->Fields(pn).AsString();
    // SQL Server reports numbered procedures as "name;1".
    const size_t semi = found.find(';');
    const std::string base = semi == std::string::npos ? found : found.substr(0, semi);
    if (!new_fields) {
      if (os::EqualsNoCase(base, name)) return true;
      continue;
    }
    if (base.size() < name.size() || !os::EqualsNoCase(base.substr(0, name.size()), name)) continue;
    const int32_t number = StrToIntDef(base.substr(name.size(), 4), 0);
    if (number + 1 > next) next = number + 1;
    auto args = Meta(C, dac::mkProcArgs, schema, found);
    const int an = args->FindFieldIndex("PARAM_NAME");
    bool fits = an >= 0;
    for (int32_t n = 5; fits && n <= 97; ++n) {
      const std::string param = arg_prefix + Four(n);
      bool has = false;
      for (args->First(); !args->Eof() && !has; args->Next())
        has = os::EqualsNoCase(args->Fields(an).AsString(), param);
      if (has != TakesPart(R, n, true, transmit)) fits = false;
    }
    if (fits) {
      name = base;
      return true;
    }
  }
  return false;
}

// The failing create statement goes to WVINSERT.SQL in the temporary folder: created 0600,
// never written through a link.
void KeepFailedCreate(const std::string& TempFolder, const std::string& Statement, bool Fresh) {
  std::string folder = TempFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string file = (folder.empty() ? std::string(".") : folder) + "/WVINSERT.SQL";
  if (Fresh) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) os::RemoveFile(file);
  }
  (void)os::AppendLineNoFollow(file, Statement);
}

}  // namespace

int32_t GetWVColumnInfo(const DataBase_Rec_t* Rec, int32_t Number, bool NewFields, DBFieldCache_Rec_t** Entry,
                        int32_t& Width, TWVColumnKind& Kind, bool Transmit) {
  if (Entry) *Entry = nullptr;
  Width = 0;
  Kind = TWVColumnKind::wvkNone;
  const WVColumn* c = FindColumn(Number);
  if (!c || !Rec) return -1;
  Kind = c->kind;
  Width = c->width;
  if (c->new_fields_only && !NewFields) return 0;
  const TDBFieldCache* cache = Rec->pDbWertevarCache.get();
  if (cache) {
    const int i = cache->IndexOf(ColumnName(Number));
    if (i >= 0 && cache->Objects(i)) {
      if (Entry) *Entry = cache->Objects(i);
      if (Kind == TWVColumnKind::wvkText && cache->Objects(i)->FieldLen > 0) Width = cache->Objects(i)->FieldLen;
    }
  }
  return Support(Rec, Number, Transmit);
}

void AddProcParam(const DataBase_Rec_t* Rec, int32_t Number, bool NewFields, std::string& Decl, std::string& Cols,
                  std::string& Vals, std::string& OraDecl, std::string& OraAssign, bool Transmit,
                  const std::string& TextType) {
  int32_t width = 0;
  TWVColumnKind kind = TWVColumnKind::wvkNone;
  if (GetWVColumnInfo(Rec, Number, NewFields, nullptr, width, kind, Transmit) <= 0) return;
  const TDBDialect& d = DialectOf(Rec->DatabaseType);
  const std::string c = d.lower_case_names ? Lower(ColumnName(Number)) : ColumnName(Number);
  const std::string p = std::string(d.proc_param_prefix) + c;
  switch (kind) {
    case TWVColumnKind::wvkText: Decl += TextParam(d, p, TextType, width); break;
    case TWVColumnKind::wvkInteger: Decl += "," + p + " " + std::string(d.proc_param_mode) + std::string(d.proc_int_type); break;
    case TWVColumnKind::wvkGuid: Decl += TextParam(d, p, TextType, 38); break;
    case TWVColumnKind::wvkNone: return;
  }
  Cols += "," + c;
  if (kind == TWVColumnKind::wvkGuid && d.guid_storage == TGuidStorage::kRaw16) {
    Vals += ",HEXTORAW(GUID" + c + ")";
    OraDecl += "GUID" + c + " " + TextType + "(38);";
    OraAssign += "GUID" + c + " :=REPLACE(REPLACE(REPLACE(" + p + ",'{'),'}'),'-');";
  } else if (kind == TWVColumnKind::wvkGuid && d.guid_storage == TGuidStorage::kUuid) {
    Vals += ",uuid(substring(" + p + ", 2, 36))";
  } else {
    Vals += "," + p;
  }
}

void AddInsertColumn(const DataBase_Rec_t* Rec, int32_t Number, std::string& Cols, std::string& Params,
                     bool Transmit) {
  if (!TakesPart(Rec, Number, true, Transmit)) return;
  const std::string c = ColumnName(Number);
  Cols += ", " + c;
  Params += ", :PARA_" + c;
}

std::string BuildCreateProcedureSQL(const DataBase_Rec_t* R, TDBSystem db, const std::string& Name, bool Transmit,
                                    bool NewFields) {
  const TDBDialect& d = DialectOf(db);
  const std::string t = TextType(R, db);
  const std::string w13 = std::to_string(CacheWidth(R->pDbWertevarCache.get(), "WVCHARGE", 30));
  const std::string w14 = std::to_string(CacheWidth(R->pDbWertevarCache.get(), "WVAUFTRAG", 20));
  std::string decl, cols, vals, ora_decl, ora_assign;
  for (const WVColumn& c : kWVColumns)
    AddProcParam(R, c.number, NewFields, decl, cols, vals, ora_decl, ora_assign, Transmit, t);
  if (Transmit) {
    const auto cased = [&](const std::string& n) { return d.lower_case_names ? Lower(n) : n; };
    if (R->SupportTransAENDDAT > 0) {
      const std::string p = std::string(d.proc_param_prefix) + cased("WVAENDDAT");
      decl += "," + p + " " + std::string(d.proc_param_mode) + std::string(d.proc_date_type);
      cols += "," + cased("WVAENDDAT");
      vals += "," + p;
    }
    if (R->SupportTransAENDUSER > 0) {
      const std::string p = std::string(d.proc_param_prefix) + cased("WVAENDUSER");
      decl += TextParam(d, p, t, CacheWidth(R->pDbWerteVarTransmitCache.get(), "WVAENDUSER", 50));
      cols += "," + cased("WVAENDUSER");
      vals += "," + p;
    }
  }
  if (d.proc_language == TProcLanguage::kPlSql) {
    std::string s = " CREATE OR REPLACE PROCEDURE " + Name + "(";
    s += Transmit ? " PARA1 IN " + t + "," + " PARA2 IN " + t + "," : std::string(" PARA1 IN NUMBER, PARA2 IN NUMBER,");
    s += " PARA3 IN NUMBER, PARA4 IN NUMBER, PARA5 IN FLOAT, PARA6 IN NUMBER, PARA7 IN NUMBER, PARA8 IN NUMBER,"
         " PARA9 IN NUMBER, PARA10 IN NUMBER, PARA11 IN DATE, PARA12 IN NUMBER,";
    s += " PARA13 IN " + t + "," + " PARA14 IN " + t;
    if (Transmit) s += ", PARA15 IN NUMBER";
    s += decl + ") AS " + ora_decl;
    if (Transmit) s += "TEILGUID " + t + "(38);" + "MERKMALGUID " + t + "(38);";
    s += "BEGIN " + ora_assign;
    if (Transmit)
      s += "TEILGUID :=REPLACE(REPLACE(REPLACE(PARA1,'{'),'}'),'-');"
           "MERKMALGUID :=REPLACE(REPLACE(REPLACE(PARA2,'{'),'}'),'-');";
    if (Transmit)
      s += "INSERT INTO TRANSMIT_WERTEVAR ( WVTEILGUID, WVMERKMALGUID, WVUNTERS, WVWERTNR, WVWERT,"
           "WVATTRIBUT,WVPRUEFER,WVPRUEFMIT,WVMASCHINE,WVNEST,WVDATZEIT,WVSTIANF,WVCHARGE,WVAUFTRAG,WVSTATUS " +
           cols + ") " +
           "VALUES (HEXTORAW(TEILGUID), HEXTORAW(MERKMALGUID), PARA3, PARA4, PARA5, PARA6, PARA7, PARA8, PARA9, "
           "PARA10,PARA11, PARA12, PARA13, PARA14, PARA15" +
           vals + ");END;";
    else
      s += "INSERT INTO WERTEVAR ( WVTEIL, WVMERKMAL, WVUNTERS, WVWERTNR, WVWERT,"
           "WVATTRIBUT,WVPRUEFER,WVPRUEFMIT,WVMASCHINE,WVNEST,WVDATZEIT,WVSTIANF,WVCHARGE,WVAUFTRAG " +
           cols + ") " +
           "VALUES (PARA1, PARA2, PARA3, PARA4, PARA5, PARA6, PARA7, PARA8, PARA9, PARA10,"
           "PARA11, PARA12, PARA13, PARA14" +
           vals + ");END;";
    return s;
  }
  if (d.proc_language == TProcLanguage::kSqlBody) {
    std::string s = " CREATE PROCEDURE " + Lower(Name) + "(";
    s += Transmit ? " para1 " + t + "(38)," + " para2 " + t + "(38)," : std::string(" para1 integer, para2 smallint,");
    s += " para3 smallint, para4 integer, para5 double precision, para6 smallint, para7 integer, para8 integer,"
         " para9 integer, para10 integer, para11 timestamp, para12 smallint,";
    s += " para13 " + t + "(" + w13 + ")," + " para14 " + t + "(" + w14 + ")";
    if (Transmit) s += ", para15 integer";
    s += decl + ") language sql AS $$ ";
    if (Transmit)
      s += "INSERT INTO transmit_wertevar (wvteilguid, wvmerkmalguid, wvunters, wvwertnr, wvwert, "
           "wvattribut, wvpruefer, wvpruefmit, wvmaschine, wvnest, wvdatzeit, wvstianf, wvcharge, wvauftrag, wvstatus " +
           cols + ") " +
           "VALUES(uuid(substring(para1, 2, 36)), uuid(substring(para2, 2, 36)), "
           "para3, para4, para5, para6, para7, para8, para9, para10, para11, para12, para13, para14, para15" +
           vals + "); $$";
    else
      s += "INSERT INTO wertevar (wvteil, wvmerkmal, wvunters, wvwertnr, wvwert, "
           "wvattribut, wvpruefer, wvpruefmit, wvmaschine, wvnest, wvdatzeit, wvstianf, wvcharge, wvauftrag " +
           cols + ") " +
           "VALUES (para1, para2, para3, para4, para5, para6, para7, para8, para9, para10, "
           "para11, para12, para13, para14" +
           vals + "); $$";
    return s;
  }
  // Access and SQL Server.
  const bool transact = d.proc_language == TProcLanguage::kTransactSql;
  std::string schema = d.objects_in_schema ? std::string(os::Trim(R->DBSchema)) : std::string();
  std::string s = " CREATE PROCEDURE " + (schema.empty() ? std::string() : schema + ".") + Name + "(";
  s += Transmit ? " @PARA1 " + t + "(38)," + " @PARA2 " + t + "(38)," : std::string(" @PARA1 int, @PARA2 smallint,");
  s += " @PARA3 smallint, @PARA4 int, @PARA5 FLOAT, @PARA6 smallint, @PARA7 int, @PARA8 int, @PARA9 int,"
       " @PARA10 int, @PARA11 DATEtime, @PARA12 tinyint,";
  s += " @PARA13 " + t + "(" + w13 + ")," + " @PARA14 " + t + "(" + w14 + ")";
  if (Transmit) s += ", @PARA15 int";
  s += decl + ") AS ";
  if (transact) s += "BEGIN ";
  if (Transmit)
    s += "INSERT INTO TRANSMIT_WERTEVAR ( WVTEILGUID, WVMERKMALGUID, WVUNTERS, WVWERTNR, WVWERT,"
         "WVATTRIBUT,WVPRUEFER,WVPRUEFMIT,WVMASCHINE,WVNEST,WVDATZEIT,WVSTIANF,WVCHARGE,WVAUFTRAG,WVSTATUS " +
         cols + ") " +
         "VALUES (@PARA1, @PARA2, @PARA3, @PARA4, @PARA5, @PARA6, @PARA7, @PARA8, @PARA9, @PARA10,"
         "@PARA11, @PARA12, @PARA13, @PARA14, @PARA15" +
         vals + ");";
  else
    s += "INSERT INTO WERTEVAR ( WVTEIL, WVMERKMAL, WVUNTERS, WVWERTNR, WVWERT,"
         "WVATTRIBUT,WVPRUEFER,WVPRUEFMIT,WVMASCHINE,WVNEST,WVDATZEIT,WVSTIANF,WVCHARGE,WVAUFTRAG " +
         cols + ") " +
         "VALUES (@PARA1, @PARA2, @PARA3, @PARA4, @PARA5, @PARA6, @PARA7, @PARA8, @PARA9, @PARA10,"
         "@PARA11, @PARA12, @PARA13, @PARA14" +
         vals + ");";
  if (transact) s += "END";
  return s;
}

std::string BuildPlainInsertSQL(const DataBase_Rec_t* Rec, bool Transmit) {
  std::string cols = Transmit ? "WVTEILGUID, WVMERKMALGUID, WVUNTERS, WVWERTNR, WVWERT, WVATTRIBUT, WVPRUEFER, "
                                "WVPRUEFMIT, WVMASCHINE, WVNEST, WVDATZEIT, WVSTIANF, WVCHARGE, WVAUFTRAG, WVSTATUS"
                              : "WVTEIL, WVMERKMAL, WVUNTERS, WVWERTNR, WVWERT, WVATTRIBUT, WVPRUEFER, WVPRUEFMIT, "
                                "WVMASCHINE, WVNEST, WVDATZEIT, WVSTIANF, WVCHARGE, WVAUFTRAG";
  std::string params =
      ":PARA1, :PARA2, :PARA3, :PARA4, :PARA5, :PARA6, :PARA7, :PARA8, :PARA9, :PARA10, :PARA11, :PARA12, :PARA13, "
      ":PARA14";
  if (Transmit) params += ", :PARA15";
  for (int32_t n = 5; n <= 97; ++n) AddInsertColumn(Rec, n, cols, params, Transmit);
  if (Transmit) {
    if (Rec->SupportTransAENDDAT > 0) {
      cols += ", WVAENDDAT";
      params += ", :PARA_WVAENDDAT";
    }
    if (Rec->SupportTransAENDUSER > 0) {
      cols += ", WVAENDUSER";
      params += ", :PARA_WVAENDUSER";
    }
  }
  return std::string(Transmit ? "INSERT INTO TRANSMIT_WERTEVAR ( " : "INSERT INTO WERTEVAR ( ") + cols +
         " ) VALUES  ( " + params + " )";
}

bool FindExistingProc(const DataBase_Rec_t* Rec, const std::string& NameColumn, const std::string& View,
                      const std::string& SourceView, bool Prefix, dac::Connection* Connection, std::string& Name,
                      int32_t& NextNumber, bool Transmit, bool WithStatus) {
  try {
    TLORVIKADOQuery q;
    q.SetConnection(Connection);
    q.SetSQL("SELECT " + NameColumn + (WithStatus ? ", STATUS" : "") + " FROM " + View + " WHERE " + NameColumn +
             " LIKE 'WVINSERT%'");
    q.Open();
    auto status_of = [&]() { return WithStatus ? q.FieldByName("STATUS").AsString() : std::string(); };
    if (!Prefix) {
      for (q.First(); !q.Eof(); q.Next())
        if (os::EqualsNoCase(q.FieldByName(NameColumn).AsString(), Name)) return status_of() != "INVALID";
      return false;
    }
    for (q.First(); !q.Eof(); q.Next()) {
      const std::string found = q.FieldByName(NameColumn).AsString();
      if (found.size() < Name.size() || !os::EqualsNoCase(found.substr(0, Name.size()), Name)) continue;
      const int32_t number = StrToIntDef(found.substr(Name.size(), 4), 0);
      if (number + 1 > NextNumber) NextNumber = number + 1;
      TLORVIKADOQuery src;
      src.SetConnection(Connection);
      src.SetSQL("SELECT TEXT FROM " + SourceView + " WHERE NAME = '" + found + "'");
      src.Open();
      bool fits = true;
      for (int32_t n = 5; fits && n <= 97; ++n) {
        const std::string needle = "PARA_WV" + Four(n);
        bool has = false;
        for (src.First(); !src.Eof() && !has; src.Next())
          has = src.Fields(0).AsString().find(needle) != std::string::npos;
        if (has != TakesPart(Rec, n, true, Transmit)) fits = false;
      }
      if (fits && status_of() == "INVALID") {
        NextNumber = number;  // the new procedure replaces the invalid one under its number
        fits = false;
      }
      if (fits) {
        Name = found;
        return true;
      }
    }
  } catch (const std::exception&) {
    NotifyHandledException();  // no usable procedure
  }
  return false;
}

bool HasCreateProcedurePrivilege(dac::Connection* Connection) {
  for (const char* view : {"ROLE_SYS_PRIVS", "USER_SYS_PRIVS"}) {
    try {
      TLORVIKADOQuery q;
    q.SetConnection(Connection);
      q.SetSQL(std::string("SELECT PRIVILEGE FROM ") + view);
      q.Open();
      for (q.First(); !q.Eof(); q.Next())
        if (q.Fields(0).AsString() == "CREATE PROCEDURE") return true;
    } catch (const std::exception&) {
      NotifyHandledException();  // the right is taken as missing
    }
  }
  return false;
}

void CheckStoredProcedure(dac::Connection* Connection, DataBase_Rec_t* Rec, TDBSystem DatabaseType, bool Transmit,
                          bool CheckOnly, bool Drop2, const std::string& TempFolder, bool ServerMode, bool NewFields,
                          TDialogBoxFunction Dialog, bool Drop1) {
  if (!Rec || !Connection) return;
  bool& valid = Transmit ? Rec->WVInsertTransmitValid : Rec->WVInsertValid;
  std::string& stored_name = Transmit ? Rec->WVInsertTransmitName : Rec->WVInsertName;
  valid = false;
  const TDBSystem db = DatabaseType;
  const TDBDialect& d = DialectOf(db);
  const std::string prefix = Transmit ? "WVINSERTME8TR_" : "WVINSERTME8_";
  bool new_fields = NewFields;
  std::string name = new_fields ? prefix : stored_name;
  if (d.name_bytes > 0 && !new_fields && name.size() > d.name_bytes) {
    new_fields = true;
    name = prefix;
  }
  if (d.lower_case_names) name = Lower(name);
  std::string create;
  try {
    if (Drop1 || Drop2) {
      try {
        Connection->ExecSQL("DROP PROCEDURE " + name);
      } catch (const std::exception&) {
        // expected where the procedure does not exist yet; the creation below (`ExecSQL`) reports real trouble
      }
    }
    int32_t next = 1;
    bool found = false;
    bool may_create = true;
    if (d.procs_in_dictionary) {
      const bool old_enough = OraVersionAtLeast(Rec, "9.0.1");
      found = FindExistingProc(Rec, "OBJECT_NAME", "USER_OBJECTS", "USER_SOURCE", new_fields, Connection, name,
                               next, Transmit, true) ||
              (old_enough && FindExistingProc(Rec, "PROCEDURE_NAME", "USER_PROCEDURES", "USER_SOURCE", new_fields,
                                              Connection, name, next, Transmit, false)) ||
              FindExistingProc(Rec, "OBJECT_NAME", "ALL_OBJECTS", "ALL_SOURCE", new_fields, Connection, name, next,
                               Transmit, true) ||
              (old_enough && FindExistingProc(Rec, "PROCEDURE_NAME", "ALL_PROCEDURES", "ALL_SOURCE", new_fields,
                                              Connection, name, next, Transmit, false));
      if (!found && !CheckOnly) may_create = HasCreateProcedurePrivilege(Connection);
    } else {
      found = FindByCatalog(Connection, Rec, db, Transmit, new_fields, name, next);
    }
    if (found) {
      valid = true;
      stored_name = name;
    } else if (!CheckOnly && may_create) {
      std::string create_name = name;
      if (new_fields) create_name = name + Four(next);
      create = BuildCreateProcedureSQL(Rec, db, create_name, Transmit, new_fields);
      Connection->ExecSQL(create);
      create.clear();
      stored_name = create_name;
      CheckStoredProcedure(Connection, Rec, DatabaseType, Transmit, true, false, TempFolder, ServerMode, NewFields,
                           Dialog, false);
    }
    (Transmit ? Rec->WVTransmitCommandText : Rec->WVCommandText) = BuildPlainInsertSQL(Rec, Transmit);
  } catch (const std::exception&) {
    // reason: `WVInsertValid` stays false (set above), so the archive writes its values by plain
    // inserts instead; on the servers that keep it, the failed text goes to a file and the user's
    // dialog
    // system: which systems keep the failed statement in a file is the tool's choice, not a
    // dialect property
    if (!create.empty() && (IsSystem(db, TDBSystem::kMSSQL) || IsSystem(db, TDBSystem::kPostgres))) {
      try {
        KeepFailedCreate(TempFolder, create, !Transmit);
        if (Transmit && !ServerMode && Dialog)
          Dialog({.message = "Creation of stored procedure failed => See " + TempFolder + "/WVINSERT.SQL",
                  .type = DialogType::Warning});
      } catch (const std::exception&) {
        NotifyHandledException();  // the creation's failure is already the result; keeping its text is extra
      }
    }
  }
}

}  // namespace lorvik
