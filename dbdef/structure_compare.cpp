// The structure comparison: which tables take part, the column comparison, the key, index,
// foreign-key, sequence and trigger checks, and the comparison of two databases (or a built-in
// definition and a database) into a difference tree.
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>

#include "core/exception_log.h"
#include "core/dialog_box.h"
#include "core/sys_record.h"
#include "db/conn_metadata.h"
#include "db/db_connection.h"
#include "db/db_dialect.h"
#include "db/sql_dialect.h"
#include "db/table_create.h"
#include "db/table_names.h"
#include "db/table_names_of_db.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_xml.h"
#include "dbdef/diff_tree.h"
#include "dbdef/meta_fields.h"
#include "dbdef/update_script.h"
#include "db/schema_triggers.h"
#include "platform/dac/mem_table.h"
#include "platform/dac/oracle_types.h"
#include "platform/dac/query.h"
#include "platform/dac/script_engine.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"
#include "platform/dac/sql_text.h"
#include "text/db_text.h"

namespace fs = std::filesystem;

namespace lorvik {

namespace {

// Tables an Access database of the system never holds; looked up without regard to case.
const char* const kAccessSkippedTables[] = {
    "ALIGNMENTS", "BINARY_BLOBS", "CHARACTERISTICS", "CONNECTION_CHECK", "COMMENTS", "DATA_SHIFTS",
    "GENERAL_PARAMETERS", "MEASURED_BINARIES", "MEASURED_DIMENSIONS", "MEASURED_FEATURE_DIMENSIONS",
    "MEASURED_FEATURES", "MEASURED_PART_ATTRIBUTES", "MEASURED_PARTS", "MEASURED_PROFILE_POINTS",
    "MEASURED_RAW_DATA", "POINT3_VALUES", "BRASK_EVENTS", "BRASK_MACHINE_HUBS", "BRASK_MACHINE_SENSORS",
    "BRASK_MACHINES", "SENSOR_DATA", "SOURCES", "STATIC_STATISTICS", "THEORETICAL_BINARIES",
    "THEORETICAL_DIMENSIONS", "THEORETICAL_FEATURE_DIMENSIONS", "THEORETICAL_FEATURES", "THEORETICAL_LIMITS",
    "THEORETICAL_PART_ATTRIBUTES", "THEORETICAL_PARTS", "TRANSFORMATIONS", "USER_DEFINED_ATTRIBUTES",
    "VECTOR3_VALUES", "VERSIONS", "MANUAL_QCC_PRINT", "MANUAL_QCC_PRINT_HISTORY"};

// Tables that never take part (compared exactly).
const char* const kNeverUsedTables[] = {"MEASVALUES", "KEY_Measured_quantity", "UNTERS", "AENDERUNGSSTAND",
                                        "\xC3\x84NDERUNGSSTAND", "WERTTXT", "HIERATEIL"};

// Columns typed in long-text mode.
const char* const kLongTextColumns[] = {"MEKONFIG", "MEFORMEL", "TE_1799", "TEMPLATE_KONFIG",
                                        "TEMPLATE_BESCHREIBUNG_LANG", "RMFA", "TEKONFIG"};

const char* const kDataTypeNames[] = {
    "Unknown",  "Boolean",  "SByte",  "Int16",  "Int32",  "Int64",  "Byte",  "UInt16",  "UInt32",
    "UInt64",   "Single",   "Double", "Extended", "Currency", "BCD", "FmtBCD", "DateTime", "Time",
    "Date",     "DateTimeStamp", "TimeIntervalFull", "TimeIntervalYM", "TimeIntervalDS", "AnsiString",
    "WideString", "ByteString", "Blob", "Memo", "WideMemo", "XML", "HBlob", "HMemo", "WideHMemo", "HBFile",
    "RowSetRef", "CursorRef", "RowRef", "ArrayRef", "ParentRowRef", "GUID", "Object"};

[[nodiscard]] bool IsUnicodeType(int t) { return t == dac::dtWideString || t == dac::dtWideMemo || t == dac::dtWideHMemo; }
[[nodiscard]] bool IsStringType(int t) { return t == dac::dtAnsiString || t == dac::dtWideString; }
[[nodiscard]] bool IsMemoType(int t) {
  return t == dac::dtMemo || t == dac::dtWideMemo || t == dac::dtHMemo || t == dac::dtWideHMemo;
}
[[nodiscard]] bool IsTextType(int t) { return IsStringType(t) || IsMemoType(t); }

using meta_fields::TextOf;

// The node of a table under a category node, made on first use.
[[nodiscard]] TDiffNode& TableNode(TDiffNode& Category, const std::string& TableName) {
  if (TDiffNode* n = Category.FindChild(TableName)) return *n;
  return *Category.Add(TableName);
}

}  // namespace

// --- small rules -----------------------------------------------------------------------------

bool UsedTable(const std::string& TableName, TDBSystem DestDBType) {
  for (const char* t : kNeverUsedTables)
    if (TableName == t) return false;
  if (TableName.find("-intern") != std::string::npos || TableName.find("_intern") != std::string::npos) return false;
  if (TableName.size() >= 8 && os::AsciiUpper(TableName.substr(0, 7)) == "ABFRAGE") return false;
  if (DialectOf(DestDBType).file_database)
    for (const char* t : kAccessSkippedTables)
      if (os::EqualsNoCase(TableName, t)) return false;
  return true;
}

bool IsLongTextColumn(const std::string& UpperName) {
  return std::any_of(std::begin(kLongTextColumns), std::end(kLongTextColumns),
                     [&](const char* c) { return UpperName == c; });
}

int CommonTextLength(bool Choice, int FirstLen, int SecondLen, bool UnicodeUpdate) {
  constexpr int kUnlimited = 2147483647;
  int r;
  if (FirstLen > 4000 && SecondLen > 4000) r = kUnlimited;
  else if (FirstLen > 4000 && SecondLen > 0) r = SecondLen;
  else if (FirstLen > 4000 && SecondLen == 0) r = kUnlimited;
  else if (Choice && FirstLen < 4000 && SecondLen == 0) r = FirstLen;
  else if (SecondLen > 4000 && FirstLen > 0) r = FirstLen;
  else if (SecondLen > 4000 && FirstLen == 0) r = kUnlimited;
  else if (Choice && SecondLen < 4000 && FirstLen == 0) r = SecondLen;
  else r = -1;
  if (!UnicodeUpdate && r >= 2000 && r <= kUnlimited - 1) r = 2000;
  return r;
}

int DataTypeSize(int DataType) {
  switch (DataType) {
    case dac::dtSByte: case dac::dtByte: return 1;
    case dac::dtBoolean: case dac::dtInt16: case dac::dtUInt16: return 2;
    case dac::dtInt32: case dac::dtUInt32: case dac::dtSingle: case dac::dtTime: case dac::dtDate:
    case dac::dtObject: return 4;
    case dac::dtInt64: case dac::dtUInt64: case dac::dtDouble: case dac::dtCurrency: case dac::dtDateTime: return 8;
    case dac::dtExtended: return 10;
    case dac::dtDateTimeStamp: case dac::dtGUID: return 16;
    case dac::dtTimeIntervalFull: case dac::dtTimeIntervalYM: case dac::dtTimeIntervalDS: return 25;
    case dac::dtBCD: case dac::dtFmtBCD: return 34;
    default: return 0;
  }
}

const char* DataTypeName(int DataType) {
  return DataType >= 0 && DataType <= dac::dtObject ? kDataTypeNames[DataType] : "Unknown";
}

// --- key metadata ----------------------------------------------------------------------------

void TDB_Copy::GetUniqueIndex(const std::string& TableName, const std::string& Schema, dac::Connection* Conn,
                              std::vector<std::string>& IL, bool source) {
  try {
    TMetaResult idx = GetMetaInfoQuery(Conn, dac::mkIndexes, TableName, Schema, {}, {}, source, false);
    if (idx)
      for (idx.ds->First(); !idx.ds->Eof(); idx.ds->Next()) {
        const auto type = idx.ds->FieldByName("INDEX_TYPE").AsInteger();
        const std::string name = TextOf(*idx.ds, "INDEX_NAME");
        // By the name as held: Oracle's "u_t_a" and U_T_A are two objects.
        if ((type == dac::ikUnique || type == dac::ikPrimaryKey) && std::find(IL.begin(), IL.end(), name) == IL.end())
          IL.push_back(name);
      }
    // The names of the primary key's constraint and index, from the dictionary that keeps them apart.
    // A definition's keys are its own: its connection is the destination's.
    if (Conn && !(source && XML) && DialectOf(Conn->System()).index_ddl == TIndexDdl::kOracle) {
      dac::Query q(Conn);
      q.SetSQL("select CONSTRAINT_NAME, INDEX_NAME from USER_CONSTRAINTS where CONSTRAINT_TYPE='P' and TABLE_NAME =" +
               dac::SqlStringLiteral(TableName));
      q.Open();
      for (; !q.Eof(); q.Next()) {
        const std::string cn = TextOf(q, "CONSTRAINT_NAME"), in = TextOf(q, "INDEX_NAME");
        // The constraint stands for its index, and for no neighbour named so in another case.
        if (cn != in) std::erase(IL, in);
        if (std::find(IL.begin(), IL.end(), cn) == IL.end()) IL.push_back(cn);
      }
    }
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();
    // The list stays as far as it was filled.
  }
}

bool TDB_Copy::GetCreateConstraintIndexes(const std::string& TableName, const std::string& SourceSchema_,
                                          dac::Connection* SourceConnection_, const std::string& DestSchema_,
                                          dac::Connection* DestConnection_, std::string& ConstraintName,
                                          std::vector<std::string>& ConstraintFields, bool source) {
  ConstraintFields.clear();
  ConstraintName.clear();
  dac::Connection* conn = source ? SourceConnection_ : DestConnection_;
  const std::string& schema = source ? SourceSchema_ : DestSchema_;
  bool result = false;
  try {
    std::string filter;
    bool found = false;
    {
      TMetaResult pk = GetMetaInfoQuery(conn, dac::mkPrimaryKey, TableName, schema, {}, {}, source, false);
      if (pk && !pk.ds->Eof()) {
        std::string name = TextOf(*pk.ds, "INDEX_NAME");
        if (name.empty()) name = TextOf(*pk.ds, "CONSTRAINT_NAME");
        if (name != "SQL_BEST_ROWID") {
          filter = "INDEX_NAME=" + dac::SqlStringLiteral(name);
          found = true;
        } else {
          // A row identifier instead of a declared key: the index with the same columns.
          auto columnsOf = [&](dac::TFDPhysMetaInfoKind kind, const std::string& object, bool backwards) {
            std::vector<std::string> cols;
            TMetaResult f = GetMetaInfoQuery(conn, kind, TableName, schema, {}, object, source, false);
            if (f)
              for (f.ds->First(); !f.ds->Eof(); f.ds->Next()) cols.push_back(TextOf(*f.ds, "COLUMN_NAME"));
            if (backwards) std::reverse(cols.begin(), cols.end());
            std::string joined;
            for (const auto& c : cols) joined += (joined.empty() ? "" : ",") + c;
            return joined;
          };
          const std::string keyCols = columnsOf(dac::mkPrimaryKeyFields, name, true);
          std::vector<std::string> names;
          {
            TMetaResult idx = GetMetaInfoQuery(conn, dac::mkIndexes, TableName, schema, {}, {}, source, false);
            if (idx)
              for (idx.ds->First(); !idx.ds->Eof(); idx.ds->Next()) names.push_back(TextOf(*idx.ds, "INDEX_NAME"));
          }
          for (const auto& n : names)
            if (columnsOf(dac::mkIndexFields, n, false) == keyCols) {
              filter = "INDEX_NAME=" + dac::SqlStringLiteral(n);
              found = true;
              break;
            }
        }
      }
    }
    std::string indexName;
    {
      TMetaResult idx = GetMetaInfoQuery(conn, dac::mkIndexes, TableName, schema, filter, {}, source, false);
      if (idx && !idx.ds->Eof()) {
        indexName = TextOf(*idx.ds, "INDEX_NAME");
        result = idx.ds->FieldByName("INDEX_TYPE").AsInteger() == dac::ikPrimaryKey || found;
      }
    }
    if (result && !indexName.empty()) {
      std::vector<std::string> cols;
      // By the name as held: the object name alone may reach a neighbour named so in another case.
      TMetaResult f = GetMetaInfoQuery(conn, dac::mkIndexFields, TableName, schema,
                                       "INDEX_NAME = " + dac::SqlStringLiteral(indexName), indexName, source, false);
      if (f)
        for (f.ds->First(); !f.ds->Eof(); f.ds->Next()) cols.push_back(os::AsciiUpper(TextOf(*f.ds, "COLUMN_NAME")));
      ConstraintName = indexName;
      ConstraintFields = std::move(cols);
    }
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();
    // What was found before the error stands.
  }
  return result;
}

// --- checks ----------------------------------------------------------------------------------

bool TDB_Copy::PKSameFields(const std::string& TableName, const std::string& SourceSchema_,
                            dac::Connection* SourceConnection_, const std::string& DestSchema_,
                            dac::Connection* DestConnection_) {
  std::string name;
  std::vector<std::string> src, dst;
  if (!GetCreateConstraintIndexes(TableName, SourceSchema_, SourceConnection_, DestSchema_, DestConnection_, name, src,
                                  true) ||
      !GetCreateConstraintIndexes(TableName, SourceSchema_, SourceConnection_, DestSchema_, DestConnection_, name, dst,
                                  false))
    return true;
  auto norm = [this](std::vector<std::string>& v) {
    for (auto& s : v) s = NameKey(s);
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  };
  norm(src);
  norm(dst);
  return src == dst;
}

bool TDB_Copy::CheckUniqueIndex(const std::string& TableName, const std::string& SourceSchema_,
                                dac::Connection* SourceConnection_, const std::string& DestSchema_,
                                dac::Connection* DestConnection_, TDiffNode& Node) {
  bool added = false;
  try {
    std::vector<std::string> src, dst;
    GetUniqueIndex(TableName, SourceSchema_, SourceConnection_, src, true);
    GetUniqueIndex(TableName, DestSchema_, DestConnection_, dst, false);
    int same = -1;  // asked once, when first needed
    std::string pk;
    std::vector<std::string> pkCols;
    const bool hasPK = GetCreateConstraintIndexes(TableName, SourceSchema_, SourceConnection_, DestSchema_,
                                                  DestConnection_, pk, pkCols, true);
    for (const auto& name : src) {
      bool missing = !HoldsName(dst, name);
      // Oracle may hold the name twice, bare and quoted in another case: the bare one is the
      // definition's unless it is over other columns and the quoted one over the definition's.
      std::string heldName = HeldName(dst, name);
      const std::vector<std::string> wanted = KeyColumnSet(SourceConnection_, TableName, SourceSchema_, false, name, true);
      if (!missing && !HeldInOtherCase(heldName, TableName, name) &&
          KeyColumnSet(DestConnection_, TableName, DestSchema_, false, heldName, false) != wanted) {
        for (const std::string& other : dst)
          if (other != heldName && NameKey(other) == NameKey(name) && HeldInOtherCase(other) &&
              KeyColumnSet(DestConnection_, TableName, DestSchema_, false, other, false) == wanted) {
            heldName = other;
            break;
          }
      }
      // Oracle takes no unique key over the primary key's columns: the script leaves it with a comment.
      if (missing && OracleKeepsAsPrimaryKey(TableName, name, wanted)) continue;
      if (!missing) {
        if (same < 0) same = PKSameFields(TableName, SourceSchema_, SourceConnection_, DestSchema_, DestConnection_);
        missing = same == 0;
      }
      // A unique index or constraint of the name over other columns is missing as well; the key's
      // columns were compared above.
      if (!missing && !(hasPK && NameKey(name) == NameKey(pk)))
        missing = wanted != KeyColumnSet(DestConnection_, TableName, DestSchema_, false, heldName, false);
      // The key's name held by a unique one over other columns while the key is under another name:
      // the name is the key's until that one goes.
      // A key's columns are judged in any order (catalogs list them either way).
      if (!missing && hasPK && NameKey(name) == NameKey(pk)) {
        std::vector<std::string> held =
            KeyColumnSet(DestConnection_, TableName, DestSchema_, false, heldName, false);
        std::vector<std::string> sorted = wanted;
        std::sort(held.begin(), held.end());
        std::sort(sorted.begin(), sorted.end());
        missing = !held.empty() && held != sorted;
      }
      if (missing) {
        TableNode(Node, TableName).Add(name);
        added = true;
      } else if (HeldInOtherCase(heldName, TableName, name)) {
        TableNode(Node, TableName).Add(std::string(kKeyCaseDiffers) + heldName);
        added = true;
      }
    }
    // A plain index of the definition's whose name the table gives to an index over other columns
    // or to a unique one: made again, as the name is taken until that one goes.
    std::vector<std::string> plain, held;
    const auto names = [&](dac::Connection* Conn, const std::string& Schema, bool Source, std::vector<std::string>& Out,
                           bool PlainOnly) {
      TMetaResult idx = GetMetaInfoQuery(Conn, dac::mkIndexes, TableName, Schema, {}, {}, Source, false);
      if (idx)
        for (idx.ds->First(); !idx.ds->Eof(); idx.ds->Next())
          if (!PlainOnly || idx.ds->FieldByName("INDEX_TYPE").AsInteger() == dac::ikNonUnique)
            Out.push_back(TextOf(*idx.ds, "INDEX_NAME"));
    };
    names(SourceConnection_, SourceSchema_, true, plain, true);
    names(DestConnection_, DestSchema_, false, held, false);
    for (const auto& name : plain) {
      // A name the server's rule alone finds on the table (SQL Server's collation takes ß for ss):
      // the index is missing, its name held.
      if (!HoldsName(src, name) && !HoldsName(held, name) && DestConnection_ &&
          std::any_of(held.begin(), held.end(), [&](const std::string& h) {
            return DestConnection_->SameCatalogName(DestConnection_->CatalogNameOf(h),
                                                    DestConnection_->CatalogNameOf(name));
          })) {
        TableNode(Node, TableName).Add(name);
        added = true;
        continue;
      }
      if (HoldsName(src, name) || !HoldsName(held, name)) continue;
      // The index the name reaches (on Oracle the bare one before a quoted one) is plain over the
      // definition's columns: in place.
      const std::string h = HeldName(held, name);
      if (std::find(dst.begin(), dst.end(), h) == dst.end() &&
          KeyColumnSet(SourceConnection_, TableName, SourceSchema_, false, name, true) ==
              KeyColumnSet(DestConnection_, TableName, DestSchema_, false, h, false)) {
        if (HeldInOtherCase(h, TableName, name)) {
          TableNode(Node, TableName).Add(std::string(kIndexCaseDiffers) + h);
          added = true;
        }
        continue;
      }
      TableNode(Node, TableName).Add(name);
      added = true;
    }
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();  // what was added so far
  }
  return added;
}

bool TDB_Copy::CheckFK(const std::string& TableName, const std::string& SourceSchema_,
                       dac::Connection* SourceConnection_, const std::string& DestSchema_,
                       dac::Connection* DestConnection_, TDiffNode& Node) {
  bool added = false;
  // Creation and the update script make no foreign keys on Access: nothing to miss there.
  if (!DialectOf(Dest_DB_Type).takes_constraints) return false;
  try {
    std::vector<std::string> names;
    std::map<std::string, std::string> targets;  // the table each references
    {
      TMetaResult fk = GetMetaInfoQuery(SourceConnection_, dac::mkForeignKeys, TableName, SourceSchema_, {}, {}, true,
                                        false);
      if (fk)
        for (fk.ds->First(); !fk.ds->Eof(); fk.ds->Next()) {
          const std::string n = TextOf(*fk.ds, "FKEY_NAME");
          if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
          targets[n] = TextOf(*fk.ds, "PKEY_TABLE_NAME");
        }
    }
    if (names.empty()) return false;
    // The destination's names by its own rule of case, as its indexes and columns.
    std::vector<std::string> held;
    std::map<std::string, std::string> heldTargets;  // by NameKey: the table each references
    {
      TMetaResult dst = GetMetaInfoQuery(DestConnection_, dac::mkForeignKeys, TableName, DestSchema_, {}, {}, false, false);
      if (dst)
        for (dst.ds->First(); !dst.ds->Eof(); dst.ds->Next()) {
          held.push_back(TextOf(*dst.ds, "FKEY_NAME"));
          // By the name as held: Oracle's "fk_t_p" and FK_T_P are two keys.
          heldTargets[held.back()] = NameKey(TextOf(*dst.ds, "PKEY_TABLE_NAME"));
        }
    }
    for (const auto& name : names) {
      // A key of the name from other columns or to another table is missing as well.
      bool missing = !HoldsName(held, name);
      const std::string h = HeldName(held, name);
      if (!missing)
        missing = NameKey(targets[name]) != heldTargets[h] ||
                  KeyColumnSet(SourceConnection_, TableName, SourceSchema_, true, name, true) !=
                      KeyColumnSet(DestConnection_, TableName, DestSchema_, true, h, false);
      if (missing) {
        TableNode(Node, TableName).Add(name);
        added = true;
      } else if (HeldInOtherCase(h, TableName, name)) {
        TableNode(Node, TableName).Add(std::string(kKeyCaseDiffers) + h);
        added = true;
      }
    }
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();  // what was added so far
  }
  return added;
}

bool TDB_Copy::HeldInOtherCase(const std::string& Held) const {
  // Oracle: a quoted name in another case is another name, which every bare name misses.
  return !DialectOf(Dest_DB_Type).BareNameReaches(Held);
}

bool TDB_Copy::HeldInOtherCase(const std::string& Held, const std::string& Table, const std::string& Name) const {
  // The objects of either twin keep the source's names as they are: only another spelling differs.
  return HasTwinTable(Table) ? Held != Name : HeldInOtherCase(Held);
}

std::string TDB_Copy::HeldObjectName(const std::string& Held) const {
  if (!HeldInOtherCase(Held) || renamed_back_.count(Held) > 0) return ScriptName(Held);
  return "\"" + Held + "\"";
}

bool TDB_Copy::CheckSequence(const std::string& /*SourceSchema_*/, dac::Connection* SourceConnection_,
                             const std::string& /*DestSchema_*/, dac::Connection* DestConnection_, TDiffNode& Node) {
  bool added = false;
  if (!DialectOf(Source_DB_Type).counters_by_sequence || !DialectOf(Dest_DB_Type).counters_by_sequence) return false;
  try {
    if (XML && db_xml) {
      std::vector<std::string> list;
      db_xml->GetSequenceList(list, false);
      for (const auto& entry : list) {
        std::string name = entry.size() > 16 ? entry.substr(16) : std::string();
        if (name.find(';') != std::string::npos && !name.empty()) name.pop_back();
        if (!CheckOraDestSequence(name)) {
          Node.Add(entry);
          added = true;
        }
      }
    } else if (SourceConnection_) {
      dac::Query q(SourceConnection_);
      q.SetSQL("SELECT SEQUENCE_NAME FROM USER_SEQUENCES");
      q.Open();
      for (; !q.Eof(); q.Next()) {
        const std::string name = q.Fields(0).AsString();
        (void)DestConnection_;
        if (!CheckOraDestSequence(name)) {
          Node.Add(name);
          added = true;
        }
      }
    }
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();  // what was added so far
  }
  return added;
}

bool TDB_Copy::CheckTrigger(const std::string& TableName, const std::string& /*SourceSchema_*/,
                            dac::Connection* SourceConnection_, const std::string& /*DestSchema_*/,
                            dac::Connection* DestConnection_, TDiffNode& Node) {
  bool added = false;
  // The triggers compared are PL/SQL texts.
  if (DialectOf(Source_DB_Type).proc_language != TProcLanguage::kPlSql ||
      DialectOf(Dest_DB_Type).proc_language != TProcLanguage::kPlSql)
    return false;
  try {
    std::vector<std::string> srcKeys;
    if (XML && db_xml) {
      std::vector<TDB_XML::TriggerInfo> list;
      db_xml->GetTrigger(TableName, list, false);
      for (const auto& t : list) srcKeys.push_back(t.key);
    } else {
      std::vector<TOraTriggerEntry> list;
      GetOraTriggerScripts(*SourceConnection_, TwinReadName(TableName), list, false);
      // A disabled trigger runs on no statement: the destination needs none for it.
      for (const auto& t : list)
        if (t.trigger.enabled) srcKeys.push_back(t.key);
    }
    if (srcKeys.empty()) return false;
    std::vector<TOraTriggerEntry> dst;
    GetOraTriggerScripts(*DestConnection_, TwinReadName(TableName), dst, false);
    for (const auto& key : srcKeys) {
      if (std::none_of(dst.begin(), dst.end(),
                       [&](const TOraTriggerEntry& e) { return e.trigger.enabled && os::EqualsNoCase(e.key, key); })) {
        TableNode(Node, TableName).Add(key);
        added = true;
      }
    }
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();  // what was added so far
  }
  return added;
}

bool TDB_Copy::CheckOraDestSequence(const std::string& SequenceName) {
  try {
    dac::Query q(DestConnection);
    q.SetSQL("SELECT SEQUENCE_NAME FROM USER_SEQUENCES WHERE SEQUENCE_NAME = " + dac::SqlStringLiteral(SequenceName));
    q.Open();
    return !q.Eof();
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    return CodeForException(false);
  }
}

bool TDB_Copy::CheckOraDestInsertTriggerSequence(std::string& TriggerName, std::string& SequenceName,
                                                 const std::string& TableName, const std::string& Column,
                                                 bool* Enabled, std::string* Text) {
  // Every trigger of the table in its whole source (its events and WHEN clause with it), not
  // only the first of each event: the one of this column may sort after another.
  std::vector<TTrigg> triggers;
  (void)GetOraTableTriggers(*DestConnection, DestTableRead(TableName), triggers);  // the list tells what was read
  for (const bool enabled : {true, false}) {
    for (const TTrigg& t : triggers) {
      if (t.enabled != enabled) continue;
      std::string sequence = OraTriggerSequenceOfColumn(t.Text, Column);
      if (sequence.empty()) continue;
      TriggerName = t.name;
      SequenceName = std::move(sequence);
      if (Enabled) *Enabled = enabled;
      if (Text) *Text = t.Text;
      return true;
    }
  }
  return false;
}

namespace {

// The trigger's statement as the execute step takes it whole; a trigger it would cut in two (or
// fail to read) is left out with a comment, never run in part.
void ScriptTrigger(const std::string& Name, const std::string& Table, const std::string& Text,
                   std::vector<std::string>& Script) {
  // Joining lines keeps the code only outside the literals the step's scanner cannot read.
  std::string joined = Text;
  if (dac::MakeBlockWholeForScript(joined) && OraSameCode(joined, Text)) {
    Script.push_back(std::move(joined));
    return;
  }
  Script.push_back("-- The trigger " + Name + " of the table " + Table +
                   " is left out: a line of its text would end the statement in the script. Create it by hand.");
}

}  // namespace

void TDB_Copy::CreateTrigger(const std::string& TableName, const std::string& TriggerKey,
                             std::vector<std::string>& Script) {
  try {
    if (XML && db_xml) {
      std::vector<TDB_XML::TriggerInfo> list;
      db_xml->GetTrigger(TableName, list, true);
      for (const auto& t : list)
        if (t.key == TriggerKey) {
          ScriptTrigger(t.name, TableName, t.text, Script);
          return;
        }
    } else if (SourceConnection) {
      std::vector<TOraTriggerEntry> list;
      GetOraTriggerScripts(*SourceConnection, TwinReadName(TableName), list, true);
      for (const auto& t : list)
        if (t.key == TriggerKey) {
          ScriptTrigger(t.trigger.name, TableName, t.trigger.Text, Script);
          return;
        }
    }
  } catch (const dac::DacError& e) {
    meta_fields::ExpectMissingObject(e);
    NotifyHandledException();  // the script goes without the trigger
  }
}

// --- the comparison --------------------------------------------------------------------------

namespace {

// The digits before the point of the widest value of an integer type; 0 for any other type.
[[nodiscard]] int IntegerDigits(int DataType) {
  switch (DataType) {
    case dac::dtBoolean: return 1;
    case dac::dtSByte: case dac::dtByte: return 3;
    case dac::dtInt16: case dac::dtUInt16: return 5;
    case dac::dtInt32: case dac::dtUInt32: return 10;
    case dac::dtInt64: return 19;
    case dac::dtUInt64: return 20;
    default: return 0;
  }
}

// Whether every value of integer type Inner fits integer type Outer (SMALLINT holds no Word,
// TINYINT no negative byte). No integer type is wider than BIGINT: creation writes it for the
// unsigned 64 bits too. True for a type that is no integer.
[[nodiscard]] bool IntegerRangeHolds(int Outer, int Inner) {
  auto range = [](int t) -> std::pair<int64_t, int64_t> {
    switch (t) {
      case dac::dtBoolean: return {0, 1};
      case dac::dtSByte: return {-128, 127};
      case dac::dtByte: return {0, 255};
      case dac::dtInt16: return {-32768, 32767};
      case dac::dtUInt16: return {0, 65535};
      case dac::dtInt32: return {INT32_MIN, INT32_MAX};
      case dac::dtUInt32: return {0, UINT32_MAX};
      case dac::dtInt64: case dac::dtUInt64: return {INT64_MIN, INT64_MAX};
      default: return {0, 0};
    }
  };
  if (IntegerDigits(Outer) == 0 || IntegerDigits(Inner) == 0) return true;
  const auto [outerMin, outerMax] = range(Outer);
  const auto [innerMin, innerMax] = range(Inner);
  return outerMin <= innerMin && innerMax <= outerMax;
}

// The whole decimal digits every value of which a floating type holds exactly: 7 in single
// precision, 15 in double, an Oracle FLOAT(b) b bits' worth; 0 for a type that is not one.
[[nodiscard]] int FloatWholeDigits(int DataType, int Prec) {
  if (DataType == dac::dtSingle) return 7;
  if (DataType != dac::dtDouble && DataType != dac::dtExtended) return 0;
  return Prec > 0 ? Prec * 30103 / 100000 : 15;
}

// Whether the column there holds not every value of the wanted type, though the comparison of
// sizes or written types would take it: a NUMBER or DECIMAL with fewer digits before or after the
// point than the wanted number, or under a floating number; a floating type under an integer or
// currency of more digits than it keeps (REAL under an Int32, a double under an Int64), under a
// wider floating type or a number of more digits; an integer under a number with a fraction; a
// date without a time, or SMALLDATETIME (whole minutes), under a date with one; a time alone
// under a date, a date under a time.
[[nodiscard]] bool NarrowerThanWanted(const CopyDataFields_Rec_t& R) {
  const int s = R.SourceType, d = R.DestType;
  const bool sourceFloating = s == dac::dtSingle || s == dac::dtDouble || s == dac::dtExtended;
  const bool sourceBcd = s == dac::dtBCD || s == dac::dtFmtBCD;
  // MONEY and SMALLMONEY report their digits as a DECIMAL does (19, 4 and 10, 4).
  if ((d == dac::dtBCD || d == dac::dtFmtBCD || d == dac::dtCurrency) && R.DestPrec > 0) {
    if (const int digits = IntegerDigits(s); digits > 0) return R.DestPrec - R.DestScale < digits;
    // Creation writes a CURRENCY column as NUMBER(18, 4) (DECIMAL(18, 4)): that type fits it.
    if (s == dac::dtCurrency) return R.DestPrec - R.DestScale < 14 || R.DestScale < 4;
    if (sourceBcd && R.SourcePrec > 0)
      return R.DestPrec - R.DestScale < R.SourcePrec - R.SourceScale || R.DestScale < R.SourceScale;
    return sourceFloating;
  }
  if (const int kept = FloatWholeDigits(d, R.DestPrec); kept > 0) {
    if (const int digits = IntegerDigits(s); digits > 0) return digits > kept;
    if (s == dac::dtCurrency) return 18 > kept;  // creation's 18 digits
    if (sourceBcd && R.SourcePrec > 0) return R.SourcePrec > kept;
    return sourceFloating && FloatWholeDigits(s, 0) > kept;
  }
  if (IntegerDigits(d) > 0 && d != dac::dtBoolean)
    return sourceFloating || s == dac::dtCurrency || (sourceBcd && R.SourceScale > 0) || !IntegerRangeHolds(d, s);
  // The digits of a second SQL Server's later date types keep: the field's milliseconds need 3.
  const bool msSource = s == dac::dtDateTime || s == dac::dtDateTimeStamp || s == dac::dtTime;
  if (msSource && R.DestScale < 3 &&
      (os::EqualsNoCase(R.DestTypeName, "datetime2") || os::EqualsNoCase(R.DestTypeName, "datetimeoffset") ||
       (os::EqualsNoCase(R.DestTypeName, "time") && d == dac::dtTime)))
    return true;
  if (s == dac::dtTime) return d == dac::dtDate;
  if (s == dac::dtDate) return d == dac::dtTime;
  if (s != dac::dtDateTime && s != dac::dtDateTimeStamp) return false;
  return d == dac::dtDate || d == dac::dtTime || os::EqualsNoCase(R.DestTypeName, "smalldatetime");
}

}  // namespace

void TDB_Copy::CompareColumn(const std::string& T, const CopyDataFields_Rec_t& R, TDiffNode& Root, int& Result) {
  auto report = [&](const std::string& text) {
    TableNode(Root, T).Add(text, std::make_unique<CopyDataFields_Rec_t>(R));
    Result = kCompareDifferences;
  };
  const std::string& F = R.FieldName;
  if (R.DestPos == -1) {
    if (!WVPlus) {
      const bool wv = (T == "WERTEVAR" || T == "TRANSMIT_WERTEVAR") && F.rfind("WV0", 0) == 0;
      const bool k = (T == "LAST_UPLOAD" || T == "ALARMS" || T == "ALARM_VALUES") && F.rfind("K0", 0) == 0;
      const bool rk = (T == "RESULTS" || T == "RESULTS_FILES") && F.rfind("RK0", 0) == 0;
      if (wv || k || rk) return;
    }
    report("Missing : " + F);
    return;
  }
  const std::string upper = os::AsciiUpper(F);
  const bool longText = IsLongTextColumn(upper);
  const int ltl = CommonTextLength(false, static_cast<int>(R.SourceLen), static_cast<int>(R.DestLen), UnicodeUpdate);
  const std::string S = GetSQLFieldTypeName(Dest_DB_Type, R.SourceType, static_cast<int>(R.SourceLen), R.SourcePrec,
                                            R.SourceScale, UnicodeUpdate, longText, R.SourceAutoInc, ltl, false,
                                            DestServerVersion());
  const std::string D = GetSQLFieldTypeName(Dest_DB_Type, R.DestType, static_cast<int>(R.DestLen), R.DestPrec,
                                            R.DestScale, UnicodeUpdate, longText, R.DestAutoInc, ltl, false,
                                            DestServerVersion());
  // Access holds a text longer than 255 characters in a memo, and its catalog cannot tell a
  // memo from a text column of 255: such a pair matches.
  const bool accessMemo = DialectOf(Dest_DB_Type).file_database && IsTextType(R.SourceType) && IsTextType(R.DestType) &&
                          (IsMemoType(R.SourceType) || R.SourceLen > 255) && (IsMemoType(R.DestType) || R.DestLen >= 255);
  const bool narrower = NarrowerThanWanted(R);
  bool typeDiff = S != D || narrower;
  if (typeDiff && IsTextType(R.SourceType) && IsTextType(R.DestType)) {
    // A text column at least as wide as wanted is no difference.
    bool wideEnough;
    if (IsMemoType(R.DestType) || accessMemo) wideEnough = true;
    else if (IsMemoType(R.SourceType)) wideEnough = false;
    else wideEnough = R.DestLen == 0 || R.DestLen >= R.SourceLen;
    typeDiff = !wideEnough;
  }
  // A truth value is a number to the columns that hold it: Oracle's is NUMBER(1, 0).
  const bool sourceNumeric = meta_fields::IsNumeric(R.SourceType) || R.SourceType == dac::dtBoolean;
  const bool counts = narrower || !(sourceNumeric && meta_fields::IsNumeric(R.DestType) &&
                                    DataTypeSize(R.DestType) >= DataTypeSize(R.SourceType));
  const bool ansiForWide = R.DestType == dac::dtAnsiString && R.SourceType == dac::dtWideString;
  const bool typeReport = (typeDiff && counts && !ansiForWide) || (R.SourceAutoInc && !R.DestAutoInc);
  // The layer reads SQL Server's TEXT, NTEXT and IMAGE as the (MAX) types' data, which a type
  // text cannot tell apart: the catalog's name shows the deprecated type where the definition
  // has the (MAX) one.
  if (const std::string wanted = ScriptColumnType(R, true);
      !typeReport && MSSQLLegacyTypeUnderMax(Dest_DB_Type, DestServerVersion(), R.DestTypeName, wanted)) {
    report("Different field types : " + F + " " + os::AsciiUpper(R.DestTypeName) + " <> " + wanted);
    return;
  }
  if (typeReport) {
    // the type report below
  } else if (!(R.SourceType == dac::dtGUID && S == D) && R.DestLen > 0 && R.DestLen < R.SourceLen &&
             R.DestLen < 0x3FFFFFFFu && R.SourceLen < 0x3FFFFFFFu && !accessMemo) {
    // A GUID column of the very type the definition's GUID is written as is not too small: on
    // Oracle that is RAW(16), which the dictionary reports as 16 bytes against the
    // definition's 38 characters.
    report("Field too small : " + F + " " + std::to_string(R.DestLen) + " < " + std::to_string(R.SourceLen));
    return;
  } else if (R.SourceNotNull && !R.SourceAutoInc && !R.DestNotNull) {
    // NOT NULL lost in the destination, as a lost counter is named: the script makes it NOT NULL
    // again, or leaves it nullable with a comment where rows hold no value for it.
    report(NotNullLostText(F));
    return;
  } else if (!R.FNCaseDiff.empty()) {
    report("Fieldname differ : " + R.FNCaseDiff);
    return;
  } else {
    return;
  }
  if (!typeDiff) {
    if (R.SourceAutoInc && !R.DestAutoInc) report("Different field types : " + F + " AUTOINC");
    return;
  }
  if (R.SourceType != R.DestType) {
    report("Different field types : " + F + " " + DataTypeName(R.DestType) + " <> " + DataTypeName(R.SourceType));
    return;
  }
  if (R.SourceAutoInc && !R.DestAutoInc) {
    report("Different field types : " + F + " AUTOINC");
  } else if (R.DestLen < R.SourceLen &&
             !(meta_fields::IsNumeric(R.SourceType) && (R.DestScale < R.SourceScale || R.DestPrec < R.SourcePrec))) {
    // A decimal's size is its scale, which the catalog gives apart (and as no length): the
    // digits it lacks are named below.
    report("Field too small : " + F + " Length : " + std::to_string(R.DestLen) + " < " + std::to_string(R.SourceLen));
  } else if (meta_fields::IsNumeric(R.SourceType) && R.DestScale < R.SourceScale) {
    // Scale means something for numbers only (a text column's scale is its size).
    report("Field too small : " + F + " Scale : " + std::to_string(R.DestScale) + " < " + std::to_string(R.SourceScale));
  } else if (R.DestPrec < R.SourcePrec) {
    report("Field too small : " + F + " Prec : " + std::to_string(R.DestPrec) + " < " + std::to_string(R.SourcePrec));
  } else if (narrower) {
    // The same type in fewer digits than the wanted one: FLOAT(24) under a double, NUMBER(10, 4)
    // under a number of eight digits before the point.
    std::string now = os::AsciiUpper(R.DestTypeName);
    if (R.DestPrec > 0)
      now += "(" + std::to_string(R.DestPrec) + (meta_fields::IsNumeric(R.DestType) && FloatWholeDigits(R.DestType, 0) == 0
                                                     ? ", " + std::to_string(R.DestScale) : std::string()) + ")";
    report("Field too small : " + F + " " + now + " < " + ScriptColumnType(R, true));
  }
}

std::string TDB_Copy::DestHeldName(const std::string& T, const std::string& C, bool Quoted) const {
  // A column by its exact name, else by its folded one where no twin shares it: a case-sensitive
  // source's twins ("a_col", A_COL) are held apart.
  if (C.empty() && TwinTable(T)) return Quoted ? "\"" + T + "\"" : T;
  const std::string key = HeldTableKey(T) + (C.empty() ? std::string() : "." + C);
  const std::string* held = nullptr;
  if (const auto it = dest_held_names_.find(key); it != dest_held_names_.end()) held = &it->second;
  else if (const auto f = C.empty() ? dest_held_folded_.end() : dest_held_folded_.find(HeldTableKey(T) + "." + os::FoldCase(C));
           f != dest_held_folded_.end() && !f->second.empty())
    held = &f->second;
  if (held) return Quoted ? "\"" + *held + "\"" : *held;
  // Else as the dictionary holds it: made bare where it stands bare, so on Oracle a bare t is T (a
  // statement takes it alike); a name that is no plain word is held as the script writes it, in the
  // folded case ("länge" is made as "LÄNGE").
  const std::string& name = C.empty() ? T : C;
  const TDBDialect& d = DialectOf(Dest_DB_Type);
  if (Quoted || !DestConnection || !d.held_name) return name;
  return d.held_name(name);
}

std::string TDB_Copy::HeldTableKey(const std::string& T) const {
  return TwinTable(T) ? "\"" + T + "\"" : os::FoldCase(T);
}

std::string TDB_Copy::DestReadName(const std::string& T, const std::string& C) const {
  const std::string plain = C.empty() ? T : C;
  const std::string held = DestHeldName(T, C, true);
  return held == plain ? ScriptName(plain) : held;
}

std::string TDB_Copy::DestTableRead(const std::string& T) const {
  return DialectOf(Dest_DB_Type).HeldNameWritten(DestHeldName(T));
}

bool TDB_Copy::IsHeldTable(const std::string& Held, const std::string& T) const {
  if (DialectOf(Dest_DB_Type).held_name) return Held == DestHeldName(T);
  return DestConnection ? DestConnection->SameCatalogName(Held, T) : os::EqualsFoldCase(Held, T);
}

std::string TDB_Copy::NameKey(const std::string& T, const std::string& C) const {
  const bool upper = DialectOf(Dest_DB_Type).folds_bare_names_upper;
  auto key = [upper](const std::string& n) { return upper ? os::SimpleUpperCase(n) : os::FoldCase(n); };
  // A twin no bare name reaches ("t" beside T) is a table of its own in the script's lists too.
  const std::string table = TwinTable(T) ? "\"" + T + "\"" : key(T);
  return C.empty() ? table : table + "." + key(C);
}

bool TDB_Copy::HoldsName(const std::vector<std::string>& Names, const std::string& Name) const {
  const std::string key = NameKey(Name);
  return std::any_of(Names.begin(), Names.end(), [&](const std::string& n) { return NameKey(n) == key; });
}

std::string TDB_Copy::HeldName(const std::vector<std::string>& Names, const std::string& Name) const {
  const std::string key = NameKey(Name);
  // Oracle: the bare name is the object, whatever the catalog lists first; a quoted one in another
  // case stands for it only where the bare one is missing.
  const TDBDialect& d = DialectOf(Dest_DB_Type);
  if (d.held_name)
    if (const std::string bare = d.held_name(Name); std::find(Names.begin(), Names.end(), bare) != Names.end()) return bare;
  const auto at = std::find_if(Names.begin(), Names.end(), [&](const std::string& n) { return NameKey(n) == key; });
  return at == Names.end() ? Name : *at;
}

bool TDB_Copy::HoldsDrop(const std::vector<std::string>& Lines, const std::string& Drop) const {
  auto ascii = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  const bool dropAscii = ascii(Drop);
  std::optional<std::string> key;  // folded only where a letter beyond ASCII is met
  for (const std::string& l : Lines) {
    if (l == Drop) return true;
    // ASCII letters fold alike under either server's rule.
    if (dropAscii && ascii(l)) {
      if (os::EqualsNoCase(l, Drop)) return true;
      continue;
    }
    if (!key) key = NameKey(Drop);
    if (NameKey(l) == *key) return true;
  }
  return false;
}

void TDB_Copy::LearnDestHeldNames(TDiffTree& Tree) {
  dest_held_names_.clear();
  dest_held_folded_.clear();
  if (!DialectOf(Dest_DB_Type).folds_bare_names_upper) return;
  constexpr std::string_view kTable = "Tablename differ : ";
  for (const auto& node : Tree[drMissingTables].Children)
    if (node->Text.rfind(kTable, 0) == 0) {
      const std::string held = node->Text.substr(kTable.size());
      dest_held_names_[os::FoldCase(held)] = held;
    }
  for (const auto& table : Tree[drMissingColumns].Children) {
    std::map<std::string, std::string> fieldOf;  // folded key: the first field name met under it
    for (const auto& n : table->Children) {
      if (!n->Data) continue;
      const std::string folded = HeldTableKey(table->Text) + "." + os::FoldCase(n->Data->FieldName);
      const auto [first, fresh] = fieldOf.emplace(folded, n->Data->FieldName);
      // Twins share the folded key: neither is found by it.
      if (!fresh && first->second != n->Data->FieldName) dest_held_folded_[folded].clear();
      if (n->Data->FNCaseDiff.empty()) continue;
      dest_held_names_[HeldTableKey(table->Text) + "." + n->Data->FieldName] = n->Data->FNCaseDiff;
      if (fresh) dest_held_folded_[folded] = n->Data->FNCaseDiff;
    }
  }
}

void TDB_Copy::ReadSourceTableNames(TTableName& Names) {
  if (XML) {
    if (db_xml) db_xml->TableNames(&Names);
  } else {
    GetTableNamesOfConnection(*SourceConnection, SourceSchema, Names);
  }
}

std::string TDB_Copy::WantedDestTableName(const std::string& T) const {
  // Oracle reads the script's bare name upper-cased; SQL Server keeps the name as the script makes
  // it, the source's spelling, which a case-sensitive collation alone would find.
  const TDBDialect& d = DialectOf(Dest_DB_Type);
  return d.held_name && !TwinTable(T) ? d.held_name(T) : T;
}

std::string TDB_Copy::RenameTargetOf(const std::string& Held, const TTableName& SourceTables) const {
  TTableName held;
  held.Add(Held);
  for (const auto& entry : SourceTables)
    if (DestIndexOf(held, entry->Entry()) == 0) return WantedDestTableName(entry->Entry());
  return os::SimpleUpperCase(Held);
}

int TDB_Copy::CompareTables(TDiffTree& Tree) {
  int result = 0;
  MetaCacheScope cache(*this);
  dest_held_names_.clear();
  dest_held_folded_.clear();
  try {
    TDiffNode& missingTables = Tree[drMissingTables];
    TDiffNode& missingColumns = Tree[drMissingColumns];
    TDiffNode& missingUnique = Tree[drMissingUniqueIndex];
    TDiffNode& missingFK = Tree[drMissingForeignKey];
    TDiffNode& missingSequence = Tree[drMissingSequence];
    TDiffNode& missingTrigger = Tree[drMissingTrigger];
    TTableName sourceTables, destTables;
    ReadSourceTableNames(sourceTables);
    GetTableNamesOfConnection(*DestConnection, DestSchema, destTables);

    auto takesPart = [&](const TStrObj& e) { return UsedTable(e.Entry(), Dest_DB_Type) && e.TableType() != "VIEW"; };
    InitTotalProgress(static_cast<int>(std::count_if(sourceTables.begin(), sourceTables.end(),
                                                     [&](const auto& e) { return takesPart(*e); })));
    for (const auto& entry : sourceTables) {
      if (!takesPart(*entry)) continue;
      const std::string T = entry->Entry();
      const int destIndex = DestIndexOf(destTables, T);
      if (destIndex < 0) {
        TFieldMap map;
        // A table whose columns cannot be read would compare as equal: the comparison fails.
        if (BuildFieldMap(T, map, true, false) != 0) throw std::runtime_error(LastErrorText);
        bool report = true;
        if (DialectOf(Dest_DB_Type).counters_by_sequence && (T == "LAST_UPLOAD_KEYS" || T == "SIGNATURE_KEYS")) {
          // These are sequences when they have a counter.
          report = std::none_of(map.begin(), map.end(), [](const auto& r) { return r->SourceAutoInc; });
        }
        if (report) {
          missingTables.Add(T);
          result = kCompareDifferences;
        }
        if (T == "TEIL")
          for (const auto& r : map)
            if (r->FieldName == "TETEILNR" && IsUnicodeType(r->SourceType)) SourceIsUniCode = true;
      } else {
        const bool compareColumns =
            !((T == "LAST_UPLOAD_KEYS" || T == "SIGNATURE_KEYS") && !DialectOf(Dest_DB_Type).file_database);
        if (compareColumns) {
          const std::string& destName = destTables[destIndex].Entry();
          const TDBDialect& dest = DialectOf(Dest_DB_Type);
          // Oracle reads a quoted name in another case by that name only: the columns, keys and
          // indexes are read there, and the script renames the table back. A name in capitals is
          // such a name too when they are not the source's ("KM" with the Kelvin sign for "KM").
          const bool quotedOther = dest.folds_bare_names_upper && destName != WantedDestTableName(T);
          if (quotedOther) dest_held_names_[os::FoldCase(T)] = destName;
          if ((dest.names_case_sensitive || quotedOther) && destName != WantedDestTableName(T)) {
            missingTables.Add("Tablename differ : " + destName);
            result = kCompareDifferences;
          }
          TFieldMap map;
          if (BuildFieldMap(T, map, true, false) != 0) throw std::runtime_error(LastErrorText);
          ShowProgressText(T);
          for (const auto& r : map) {
            if (T == "TEIL" && r->FieldName == "TETEILNR") {
              if (IsUnicodeType(r->SourceType)) SourceIsUniCode = true;
              if (IsUnicodeType(r->DestType)) DestIsUniCode = true;
            }
            CompareColumn(T, *r, missingColumns, result);
          }
        }
        if (CheckUniqueIndex(T, SourceSchema, SourceConnection, DestSchema, DestConnection, missingUnique))
          result = kCompareDifferences;
        if (CheckFK(T, SourceSchema, SourceConnection, DestSchema, DestConnection, missingFK))
          result = kCompareDifferences;
      }
      if (CheckTrigger(T, SourceSchema, SourceConnection, DestSchema, DestConnection, missingTrigger))
        result = kCompareDifferences;
      if (ProgressTotal) ProgressTotal->StepIt();
    }
    if (CheckSequence(SourceSchema, SourceConnection, DestSchema, DestConnection, missingSequence)) result = kCompareDifferences;
    return result;
  } catch (const std::exception& e) {
    NotifyHandledException();
    LastErrorText = e.what();
    return -1;
  }
}

int CompareDBStructure(system_rec_t* System, const std::string& Source, bool SourceIsFDString,
                       const std::string& Dest, bool DestIsFDString, TDiffTree& Tree, QObject* Owner,
                       ProgressBar* ProgressTotal, ProgressLabel* ProgressTotalLabel, bool& SourceIsUnicode,
                       bool& DestIsUnicode, const std::string& DiffProtFile, bool SkipFileCheck, bool WVPlus,
                       std::string* Error) {
  const auto failed = [&](int code, const std::string& reason) {
    if (Error) *Error = reason;
    return code;
  };
  try {
    Tree.ClearRootChildren();
    std::error_code ec;
    // A kind name selects the built-in definition: it is no file and passes as one.
    const bool sourceOk = fs::is_regular_file(Source, ec) || SourceIsFDString || Source.rfind("VANDREL", 0) == 0 ||
                          IsDefinitionKindName(Source) || SkipFileCheck;
    const bool destOk = DestIsFDString || fs::is_regular_file(Dest, ec) || SkipFileCheck;
    // Nothing compared is no "up to date": a missing side is a missing connection.
    if (!sourceOk) return failed(-2, "The source is no file: " + Source);
    if (!destOk) return failed(-2, "The destination is no file: " + Dest);
    bool isTextOrConfig = false;
    std::vector<std::string> messages;
    TDB_Copy copy(Owner, System, Source, SourceIsFDString, Dest, DestIsFDString, TOperationType::otActivateOnly, false,
                  false, isTextOrConfig, ProgressTotal, ProgressTotalLabel, nullptr, nullptr, &messages, false);
    copy.WVPlus = WVPlus;
    if (!copy.SourceConnection || !copy.DestConnection) {
      if (System && System->p_DB_text && !WVPlus)
        ShowDialogBox({.owner = Owner,
                       .message = GetDBText(System->p_DB_text, 1, 1761, 70),
                       .type = DialogType::Error,
                       .systemRec = System});
      return failed(-2, copy.ConnectionFailure());
    }
    const int r = copy.CompareTables(Tree);
    if (r == -1) failed(r, copy.LastErrorText);
    if (!DiffProtFile.empty()) Tree.SaveToFile(DiffProtFile);
    SourceIsUnicode = copy.SourceIsUniCode;
    DestIsUnicode = copy.DestIsUniCode;
    return r;
  } catch (const std::exception& e) {
    NotifyHandledException();
    return failed(-1, e.what());
  }
}

}  // namespace lorvik
