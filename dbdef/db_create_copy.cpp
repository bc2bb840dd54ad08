// Copy mode of database creation: tables with the structure of a source database's tables,
// the known view, the identity tables of archives and the archive suffix.
#include <algorithm>
#include <cstdio>

#include "core/db_kind.h"
#include "core/exception_log.h"
#include "core/format.h"
#include "core/sys_record.h"
#include "core/text_utils.h"
#include "db/database_rec.h"
#include "db/db_connection.h"
#include "db/db_log.h"
#include "db/db_dialect.h"
#include "db/sql_dialect.h"
#include "db/table_create.h"
#include "db/table_names.h"
#include "db/table_names_of_db.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "dbdef/meta_fields.h"
#include "platform/dac/error.h"
#include "platform/dac/query.h"
#include "platform/os/ascii.h"

namespace lorvik {

namespace {

[[nodiscard]] bool IsTextField(TFieldType t) {
  return t == ftString || t == ftFixedChar || t == ftWideString || t == ftFixedWideChar;
}

}  // namespace

std::string CopyGeneratorName(const std::string& TableName) {
  return CutObjectName("GEN_", TableName, "", kOracleNameBytes);
}

int32_t TDB_Create::CreateCopyTable(const std::string& TableName) {
  const std::string dest = Dest_DB_User + TableName + FTable_Suffix;
  try {
    if (!SourceADOConnection || !DestADOConnection)
      throw dac::DacError(dac::ErrorKind::kOther, "the source database is not open");
    const std::string up = os::AsciiUpper(TableName);
    if (MerkmalIstBreit && !DialectOf(Dest_DB_Type).file_database) {
      if (up == "MERKMAL_ZUS_OLD") return 0;
      // A wide source's own MERKMAL_ZUS is a leftover: the split has made the table already.
      if (up == "MERKMAL_ZUS" && split_made_zus_) return 0;
      if (up == "MERKMAL" || up == "MERKMAL_MASTER") return Create_Merkmal_MerkmalZus(TableName);
    }
    TDB_XML shape(SourceADOConnection, std::string(), KindNameOfDBUsage(DBUsage));
    TFKMemTab* tab = shape.ReadTableShape(TableName);
    if (!tab || tab->Definition.fields.empty())
      throw dac::DacError(dac::ErrorKind::kObjectMissing, "Table '" + TableName + "' has no columns in the source");
    TableDefinition def = tab->Definition;
    def.name = dest;
    // The columns named as the comparison, the update script and the copy of the rows name them.
    for (TableFieldDef& f : def.fields) f.name = ColumnNameFromSource(f.name, Dest_DB_Type, DestADOConnection->ServerVersion());
    for (TableIndexDef& i : def.indexes) {
      std::string fields;
      for (const std::string& n : SplitFieldList(i.fields)) {
        if (!fields.empty()) fields += ';';
        fields += ColumnNameFromSource(n, Dest_DB_Type, DestADOConnection->ServerVersion());
      }
      i.fields = fields;
    }
    // A name another table holds stays that table's (a key's among the constraints, an index's
    // among the indexes where those are the schema's): this one is left unmade, as the update
    // script leaves it (else 2714 or ORA-00955 half-way), and the run says so.
    const std::string own = DestADOConnection->CatalogNameOf(TableName + FTable_Suffix);
    if (const TDBDialect& d = DialectOf(Dest_DB_Type); d.name_holders_sql) {
      // The key is made under the name the update script gives it (else PK_ and the table's name,
      // which the check below never judged: 2714 or ORA-02264 half-way).
      for (TableIndexDef& i : def.indexes)
        if ((i.options & ixPrimary) != 0 && !i.name.empty()) {
          if (os::AsciiUpper(i.name) == "PRIMARYKEY") i.name = ServerObjectName(Dest_DB_Type, 0, "PK_", TableName);
          def.update.primary_key_name = DestADOConnection->CatalogNameOf(i.name);
        }
      std::erase_if(def.indexes, [&](const TableIndexDef& i) {
        const bool primary = (i.options & ixPrimary) != 0;
        for (const bool index : {false, true}) {
          if (!index && !primary) continue;
          const std::string sql = d.name_holders_sql(DestADOConnection->CatalogNameOf(i.name), index, dest,
                                                     DestADOConnection->ServerVersion());
          if (sql.empty()) continue;
          dac::Query q(DestADOConnection);
          q.SetSQL(sql);
          q.Open();
          for (; !q.Eof(); q.Next())
            if (const std::string holder = meta_fields::TextOf(q, "TABLE_NAME");
                !DestADOConnection->SameCatalogName(holder, own)) {
              const std::string note = std::string(primary ? "Key " : "Index ") + i.name + " on " + TableName +
                                       " is not made: table " + holder + " holds the name";
              Log(note);
              left_unmade_.push_back(note);
              return true;
            }
        }
        // Where keys share the tables' name space, a held table or other object holds it too.
        if (!primary || !d.name_objects_sql) return false;
        const std::string objects = d.name_objects_sql(DestADOConnection->CatalogNameOf(i.name), false, dest,
                                                       DestADOConnection->ServerVersion());
        if (objects.empty()) return false;
        dac::Query o(DestADOConnection);
        o.SetSQL(objects);
        o.Open();
        if (o.Eof()) return false;
        const std::string note =
            "Key " + i.name + " on " + TableName + " is not made: object " + meta_fields::TextOf(o, "OBJECT_NAME") + " holds the name";
        Log(note);
        left_unmade_.push_back(note);
        return true;
      });
    }
    def.update.generator_name = CopyGeneratorName(dest);
    lorvik::CreateTable(*DestADOConnection, def);
    return DialectOf(Dest_DB_Type).file_database ? CopyModeAccessColumnStep(dest, tab->Definition) : 0;
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log("Error Creating Table : " + TableName + " --> " + e.what());
    return -1;
  }
}

int32_t TDB_Create::CopyModeAccessColumnStep(const std::string& DestTable, const TableDefinition& Source) {
  const auto& fields = Source.fields;
  return AlterAccessTextColumns(DestTable, fields, [&](size_t i) {
    return IsTextField(fields[i].type) ? static_cast<int>(fields[i].size) : -1;
  });
}

int32_t TDB_Create::CreateViews(const TTableName* ViewNames_in) {
  int32_t result = 0;
  try {
    TTableName views;
    if (ViewNames_in)
      for (const auto& e : *ViewNames_in)
        if (IsValidTable(e->Entry()) && e->TableType() == "VIEW") views.Add(e->Entry(), e->TableType());
    if (Progress && !views.Empty()) {
      Progress->SetRange(0, std::max(0, views.Count() - 1));
      Progress->SetPosition(0);
    }
    for (const auto& e : views) {
      ShowTable(e->Entry());
      Log("Creating View : " + e->Entry());
      result |= CreateView(e->Entry());
      if (Progress) Progress->StepIt();
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log("Error creating views: " + std::string(e.what()));
    return -1;
  }
  return result;
}

int32_t TDB_Create::CreateView(const std::string& ViewName) {
  if (os::AsciiUpper(ViewName) != "V_WERKZEUGNEST" || DBUsage != kDBUsageData) return 0;
  if (!DestADOConnection) return -1;
  try {
    DestADOConnection->ExecSQL("DROP VIEW V_WERKZEUGNEST");
  } catch (const std::exception&) {
    // The view is missing on a new database; the CREATE VIEW below (`ExecSQL`) reports real trouble.
  }
  const std::string join =
      "CREATE VIEW V_WERKZEUGNEST AS SELECT NEST.NENEST, WERKZEUG.WENR, NEST.NEBESCH FROM NEST LEFT JOIN WERKZEUG ON "
      "NEST.NEWERKZ = WERKZEUG.WEWERKZ";
  const TDBDialect& d = DialectOf(Dest_DB_Type);
  std::string sql;
  if (d.file_database)
    sql = join + ";";
  else if (d.plus_outer_joins)
    sql = "CREATE VIEW V_WERKZEUGNEST AS SELECT NEST.NENEST, WERKZEUG.WENR, NEST.NEBESCH FROM NEST,WERKZEUG WHERE "
          "NEST.NEWERKZ = WERKZEUG.WEWERKZ(+)";
  // system: of the other servers the tool makes the view here alone
  else if (IsSystem(Dest_DB_Type, TDBSystem::kMSSQL))
    sql = join;
  try {
    if (sql.empty()) throw dac::DacError(dac::ErrorKind::kOther, "no view text for this database system");
    DestADOConnection->ExecSQL(sql);
    return 0;
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log("Error Creating View : " + ViewName + " --> " + e.what());
    return -1;
  }
}

int32_t TDB_Create::FindOrCreateIDTables(const std::string& /*DestUDLFileName*/) {
  try {
    if (!DestADOConnection || !SourceADOConnection) return -1;
    TTableName tables;
    GetTableNamesOfConnection(*DestADOConnection, Dest_DB_Schema, tables);
    const bool hasVersion = tables.IndexOf("DB_VERSION") >= 0, hasCycle = tables.IndexOf("ZYKLUS") >= 0;
    if (!hasVersion && !hasCycle) {
      const int32_t result = CreateTable("DB_VERSION") | CreateTable("ZYKLUS");
      // The copied texts are bound, never pasted into the statement.
      dac::Query versions(SourceADOConnection);
      versions.SetSQL("SELECT * FROM DB_VERSION");
      versions.Open();
      for (; !versions.Eof(); versions.Next())
        DestADOConnection->ExecSQL("INSERT INTO DB_VERSION (VERSION) VALUES(:VERSION)",
                                   {versions.FieldByName("VERSION").value()});
      DestADOConnection->ExecSQL("INSERT INTO DB_VERSION (VERSION) VALUES('ARCMODE=1')");
      dac::Query cycles(SourceADOConnection);
      cycles.SetSQL("SELECT * FROM ZYKLUS");
      cycles.Open();
      for (; !cycles.Eof(); cycles.Next())
        DestADOConnection->ExecSQL("INSERT INTO ZYKLUS (ZYNR,ZYTXT) VALUES(:ZYNR,:ZYTXT)",
                                   {cycles.FieldByName("ZYNR").value(), cycles.FieldByName("ZYTXT").value()});
      return result;
    }
    if (hasVersion && hasCycle) {
      dac::Query mark(DestADOConnection);
      mark.SetSQL("SELECT * FROM DB_VERSION WHERE VERSION ='ARCMODE=1'");
      mark.Open();
      if (mark.IsEmpty()) return 225;
      dac::Query cycle(DestADOConnection);
      cycle.SetSQL("SELECT * FROM ZYKLUS WHERE ZYNR = 0");
      cycle.Open();
      const std::string id = p_system_rec && p_system_rec->P_DataBase_Rec
                                 ? std::to_string(p_system_rec->P_DataBase_Rec->DatabaseID)
                                 : std::string();
      for (; !cycle.Eof(); cycle.Next())
        if (cycle.FieldCount() > 1 && !cycle.Fields(1).IsNull() &&
            std::string(os::Trim(cycle.Fields(1).AsString())) == id)
          return 0;
      return 225;
    }
    return -31;
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log("Error creating the identity tables: " + std::string(e.what()));
    return -1;
  }
}

int32_t TDB_Create::GetHighestSuffix_in_DestDB() {
  try {
    Highest_Suffix_Found = 0;
    if (!DestADOConnection) return -1;
    TTableName tables;
    GetTableNamesOfConnection(*DestADOConnection, Dest_DB_Schema, tables);
    for (const auto& e : tables) {
      const std::string up = os::AsciiUpper(e->Entry());
      if (up.rfind("EG_AEND_", 0) != 0) continue;
      Highest_Suffix_Found = std::max(Highest_Suffix_Found, StrToIntDef(up.substr(8, 10), 0));
    }
    return 0;
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log("Error reading the archive suffixes: " + std::string(e.what()));
    return -1;
  }
}

int32_t TDB_Create::Set_Table_Suffix(std::string& ArchivSuffix) {
  const int32_t n = ArchivSuffix.size() > 1 ? StrToIntDef(ArchivSuffix.substr(1), 0) : 0;
  char text[16];
  std::snprintf(text, sizeof text, "_%04d", std::max(n, Highest_Suffix_Found + 1));
  ArchivSuffix = text;
  FTable_Suffix = ArchivSuffix;
  return 0;
}

}  // namespace lorvik
