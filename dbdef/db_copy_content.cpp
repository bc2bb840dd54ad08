// The rows of the table copy object: which tables are copied, the batch move of tables with an
// auto-increment column and the record-by-record copy, split by part, of all others.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/dialog_box.h"
#include "core/exception_log.h"
#include "core/steuer_record.h"
#include "core/sys_record.h"
#include "db/db_connection.h"
#include "db/db_dialect.h"
#include "db/offline_state.h"
#include "db/sql_dialect.h"
#include "db/table_create.h"
#include "db/table_names.h"
#include "db/table_names_of_db.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_xml.h"
#include "db/server_routines.h"
#include "platform/dac/batch_move.h"
#include "platform/dac/command.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/os/ascii.h"
#include "platform/os/guid.h"
#include "platform/os/text_case.h"
#include "platform/dac/sql_text.h"
#include "text/text_module.h"

namespace lorvik {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLine = "================================";

// Tables an archive or a reload leaves where they are.
constexpr const char* kNotArchived[] = {"EREIG",           "RESULTS",  "RESULTS_FILES", "SIGNATUR",
                                        "SIGNATUR_FILES",  "SIGNATUR_MASTER", "ARCHIVES",
                                        "ARCHIVEACTIONS",  "LAST_UPLOAD_KEYS"};

// The part key a table is copied by, one part at a time.
struct PartKey {
  const char* table;
  const char* column;
};
constexpr PartKey kPartKeys[] = {{"WERTEVAR", "WVTEIL"},    {"TRANSMIT_WERTEVAR", "WVTEILGUID"},
                                 {"TRANSMIT_HEADER", "TEILGUID"}, {"MERKMAL", "METEIL"},
                                 {"MERKMAL_ZUS", "METEIL"}, {"EG_AEND", "EGTEIL"}};

// A table or column name in a statement: as it stands when it is a plain name, else quoted.
[[nodiscard]] std::string NameText(const std::string& name, TDBSystem dbType) {
  return dac::SqlNameText(name, DialectOf(dbType).name_quote);
}

[[nodiscard]] bool IsGuidValue(const dac::Value& v, int type) { return type == dac::dtGUID || v.type() == dac::ValueType::kGuid; }

// A GUID as the 16-byte value an Oracle RAW(16) column takes; null when it is no GUID.
[[nodiscard]] dac::Value GuidBytes(const dac::Value& v) {
  const dac::Guid* g = v.Get<dac::Guid>();
  os::Guid guid{};
  if (!os::TryStringToGuid(g ? g->text : v.AsString(), guid)) return dac::Value();
  return dac::Value(dac::Bytes(GUIDToVarBytes(guid)));
}

[[nodiscard]] std::string ValueText(const dac::Value& v) {
  try {
    return v.AsString();
  } catch (const std::exception&) {
    return CodeForException("?");
  }
}

}  // namespace

bool IsPasswordColumn(const std::string& ColumnName) {
  const std::string n = os::AsciiUpper(ColumnName);
  return n.find("PASSWORD") != std::string::npos || n.find("PASSWD") != std::string::npos ||
         n.find("PWD") != std::string::npos || n.find("PASSWORT") != std::string::npos;
}

int TDB_Copy::TableToCopy(const std::string& Entry, const std::string& TableType, const TTableName& DestList,
                          bool CopyReallyAllTables) const {
  const std::string n = os::AsciiUpper(Entry);
  if (TableType != "TABLE" || DestIndexOf(DestList, Entry) < 0) return 0;
  if (!CopyReallyAllTables && n == "WERTEVAR") return 0;
  if ((OperationType == TOperationType::otArchivate || OperationType == TOperationType::otReload) &&
      std::any_of(std::begin(kNotArchived), std::end(kNotArchived), [&](const char* t) { return n == t; }))
    return 0;
  if (n.find('-') != std::string::npos) return 0;
  if (CopyReallyAllTables) return 1;
  if (n == "DB_VERSION" || n == "ZYKLUS") return 0;
  if (MerkmalIstBreit && (n == "MERKMAL_ZUS" || n == "MERKMAL_ZUS_OLD")) return 0;
  return 2;
}

int TDB_Copy::DestIndexOf(const TTableName& DestList, const std::string& Name) const {
  if (DestConnection == nullptr) return DestList.IndexOf(Name);
  // A source twin (T beside "t") is its own held name alone: its twin takes the other.
  if (HasTwinTable(Name)) return DestList.IndexOf(Name, [](std::string_view h, std::string_view n) { return h == n; });
  // Oracle may hold the bare name and a quoted one in another case: the bare one is the table.
  const std::string held = DestConnection->CatalogNameOf(Name);
  const int bare = DestList.IndexOf(held, [](std::string_view h, std::string_view n) { return h == n; });
  if (bare >= 0) return bare;
  // system: a quoted name in another case on Oracle is the table, to be renamed back
  if (IsSystem(Dest_DB_Type, TDBSystem::kOracle)) return DestList.IndexOf(Name, os::EqualsFoldCase);
  return DestList.IndexOf(held, [this](std::string_view h, std::string_view n) { return DestConnection->SameCatalogName(h, n); });
}

bool TDB_Copy::SourceHoldsSupplementColumns() {
  TFieldMap toMain, toZus;
  if (BuildFieldMap("MERKMAL", toMain, false, false, "MERKMAL") != 0 ||
      BuildFieldMap("MERKMAL", toZus, false, false, "MERKMAL_ZUS") != 0)
    return false;
  std::set<std::string> inMain;
  for (const auto& f : toMain)
    if (f->DestPos >= 0) inMain.insert(os::FoldCase(f->FieldName));
  return std::any_of(toZus.begin(), toZus.end(), [&](const auto& f) {
    return f->DestPos >= 0 && inMain.count(os::FoldCase(f->FieldName)) == 0;
  });
}

int TDB_Copy::CopyAllTablesWithoutValues(bool TextORConfigDB, bool CopyReallyAllTables) {
  if (!DestConnection || !SourceConnection) return -1;
  if (DestConnection->InTransaction()) return -20;
  int result = 0;
  try {
    DestConnection->StartTransaction();
    inside_copy_all_ = true;
    struct Leave {
      bool& flag;
      ~Leave() { flag = false; }
    } leave{inside_copy_all_};
    TTableName sourceList, destList;
    ReadSourceTableNames(sourceList);
    GetTableNamesOfConnection(*DestConnection, DestSchema, destList);
    int count = 0;
    for (const auto& e : sourceList)
      if (TableToCopy(e->Entry(), e->TableType(), destList, CopyReallyAllTables) != 0) ++count;
    InitTotalProgress(count);
    for (const auto& e : sourceList) {
      const int mode = TableToCopy(e->Entry(), e->TableType(), destList, CopyReallyAllTables);
      if (mode == 0) continue;
      const std::string& name = e->Entry();
      ShowProgressText(name);
      if (mode == 1) {
        const int r = CopyTable(name, {}, true, false, false, {});
        result |= r;
        if (r != 0 && Owner) {
          const int answer = ShowDialogBox({.owner = Owner,
                                            .message = "#(L(An error occurred while copying table " + name + ".)(" +
                                                       LastErrorText + ")(Continue anyway?))",
                                            .type = DialogType::Error,
                                            .buttons = dlg_buttons::Yes | dlg_buttons::Cancel,
                                            .systemRec = p_system_rec});
          if (answer != modal_result::Yes) break;
          result = 0;
        }
        // Without anybody to ask the copy goes on, and the failure stays in the result.
      } else {
        result |= CopyTable(name, {}, TextORConfigDB, false, false, {});
        if (result != 0) break;
        if (MerkmalIstBreit && os::EqualsNoCase(name, "MERKMAL")) {
          if (destList.IndexOf("MERKMAL_ZUS") >= 0 && SourceHoldsSupplementColumns()) {
            // A split destination: the supplement columns of the wide rows would be lost otherwise.
            ShowProgressText("MERKMAL --> MERKMAL_ZUS");
            result |= CopyTable(name, {}, TextORConfigDB, false, false, "MERKMAL_ZUS");
            if (result != 0) break;
          } else if (DialectOf(Dest_DB_Type).file_database) {
            ShowProgressText("MERKMAL --> MERKMAL_ZUS");
          }
        }
      }
      if (ProgressTotal) ProgressTotal->StepIt();
    }
    if (result != 0) {
      DestConnection->Rollback();
      pending_sequences_.clear();
    } else {
      DestConnection->Commit();
      SetPendingSequences();
      if (!pending_sequences_.empty()) result = -1;
    }
    return result;
  } catch (const std::exception& e) {
    NotifyHandledException();
    LastErrorText = e.what();
    if (LogMemo) LogMemo->push_back("An error occurred while copying the tables : " + LastErrorText);
    if (DestConnection->Connected() && DestConnection->InTransaction()) {
      try {
        DestConnection->Rollback();
      } catch (const std::exception&) {
        // The copy's failure is already in `LastErrorText`, the `LogMemo` line and the -1 returned;
        // a failed rollback of it adds nothing the caller could act on.
      }
    }
    pending_sequences_.clear();
    return -1;
  }
}

int TDB_Copy::CopyTable(const std::string& TableName, const std::string& Where, bool TextORConfigDB, bool CheckMissing,
                        bool DirectValueCopy, const std::string& DestTableName) {
  LastErrorText.clear();
  const std::string dest = DestTableName.empty() ? TableName : DestTableName;
  int result = 0;
  TFieldMap map;
  try {
    if (LogMemo) LogMemo->push_back("Copy Table : " + dest);
    result |= BuildFieldMap(TableName, map, false, DirectValueCopy, dest);
    if (CheckMissing) {
      for (const auto& f : map) {
        if (f->DestPos >= 0) continue;
        if (!Owner && LogMemo) {
          LogMemo->push_back("Field " + TableName + "." + f->FieldName + " is missing");
        } else if (ShowDialogBox(
                       {.owner = Owner,
                        .message = "#(L(Field " + TableName + "." + f->FieldName + " is missing.)(Continue anyway?))",
                        .type = DialogType::Error,
                        .buttons = dlg_buttons::Yes | dlg_buttons::Cancel,
                        .systemRec = p_system_rec}) != modal_result::Yes) {
          FreeFieldMap(&map);
          return -56;
        }
        result = 0;
      }
    }
    result |= CopyTableContent(TableName, map, Where, TextORConfigDB, dest);
    FreeFieldMap(&map);
    if (!DestConnection->InTransaction()) {
      if (result == 0) {
        SetPendingSequences();
        if (!pending_sequences_.empty()) result = -1;
      }
      pending_sequences_.clear();
    } else if (!pending_sequences_.empty() && LogMemo && !inside_copy_all_) {
      // The caller's transaction stays open: a sequence change would end it on Oracle.
      for (const auto& [sequence, next] : pending_sequences_)
        LogMemo->push_back("Sequence " + sequence + " must go on from " + std::to_string(next));
      pending_sequences_.clear();
    }
    return result;
  } catch (const dac::DacError& e) {
    // reason: `CopyFailed` reports it
    return CopyFailed(e, "An error occurred while copying table " + TableName + " : " + e.what());
  } catch (const EOleException& e) {
    // reason: `CopyFailed` reports it
    return CopyFailed(e, "An error occurred while copying table " + TableName + " : " + e.what());
  }
  // Anything else is no failure of a table (a fault, no memory): it passes on.
}

int TDB_Copy::CopyFailed(const std::exception& e, const std::string& LogLine) {
  NotifyHandledException();
  LastErrorText = e.what();
  if (LogMemo) LogMemo->push_back(LogLine);
  return -1;
}

int TDB_Copy::CopyTableContent(const std::string& TableName, TFieldMap& Map, const std::string& Where,
                               bool TextORConfigDB, const std::string& DestTableName) {
  const std::string dest = DestTableName.empty() ? TableName : DestTableName;
  std::string where = Where;
  if (TextORConfigDB && os::EqualsNoCase(TableName, "LORVIK_SYSTEM"))
    where = where.empty() ? " WHERE (Q_KEY<>31) AND (Q_KEY<>30)" : where + " AND (Q_KEY<>31) AND (Q_KEY<>30)";
  if (ProgressDetail_LABEL) {
    std::string text = TextCodeText(2, 19113, 10, 1);
    if (p_system_rec && p_system_rec->p_DB_text && p_system_rec->p_DB_text->pDBTextModule)
      p_system_rec->p_DB_text->pDBTextModule->_GetText(2, 19113, 10, 1, text, 0, false);
    ProgressDetail_LABEL->SetCaption(text);
    ProgressDetail_LABEL->Repaint();
  }
  std::string autoInc;
  for (const auto& f : Map)
    if (f->SourceAutoInc) {
      autoInc = f->FieldName;
      break;
    }
  try {
    // With the source file attached, a name missing in the destination would reach the
    // source's table of that name: nothing is written then.
    if (source_attached_) {
      const auto names = DestConnection->GetTableNames(dest, 1u << dac::tkTable);
      if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return os::EqualsNoCase(n, dest); }))
        throw dac::DacError(dac::ErrorKind::kObjectMissing, "Table '" + dest + "' does not exist in the destination");
    }
    if (OperationType == TOperationType::otCopy && !autoInc.empty())
      return CopyByBatchMove(TableName, Map, where, dest, autoInc);
    return CopyByRecords(TableName, Map, where, TextORConfigDB, dest);
  } catch (const dac::DacError& e) {
    // reason: `CopyFailed` reports it
    return CopyFailed(e, "Error at copy content on Table : " + dest + " ( " + e.what() + " )");
  } catch (const EOleException& e) {
    // reason: `CopyFailed` reports it
    return CopyFailed(e, "Error at copy content on Table : " + dest + " ( " + e.what() + " )");
  }
}

int TDB_Copy::CopyByBatchMove(const std::string& TableName, TFieldMap& Map, const std::string& Where,
                              const std::string& DestTableName, const std::string& AutoIncField) {
  const TDBDialect& dest = DialectOf(Dest_DB_Type);
  // A GUID stored as RAW(16) travels as its 16 bytes.
  const bool rawDest = dest.guid_storage == TGuidStorage::kRaw16;
  // Source and destination type of each destination column, for the GUID conversion.
  std::unordered_map<std::string, std::pair<int, int>> types;
  for (const auto& f : Map)
    if (!f->DestName.empty()) types[f->DestName] = {f->SourceType, f->DestType};
  const std::string from = " FROM " + NameText(TableName, Source_DB_Type) + Where;
  int64_t total = 0;
  if (ProgressDetail) {
    const dac::Value n = SourceConnection->ExecSQLScalar("SELECT COUNT(*)" + from);
    total = n.IsNull() ? 0 : n.AsInt64();
    ProgressDetail->SetRange(0, total < 1 ? 0 : static_cast<int>(total));
    ProgressDetail->SetPosition(0);
  }
  dac::Query source(SourceConnection);
  source.SetFetchMode(dac::FetchMode::kForwardOnly);
  source.SetSQL("SELECT *" + from);
  source.Open();
  dac::BatchMoveOptions options;
  options.identity_insert = true;
  options.names_in_held = [this](const std::vector<std::string>& source, const std::vector<std::string>& held) {
    return NamesInHeldTable(source, held);
  };
  options.on_write_value = [&](const std::string& field, dac::Value& value) {
    if (!rawDest || value.IsNull()) return;
    auto it = types.find(field);
    if (it != types.end() && IsGuidValue(value, it->second.first) && it->second.second == dac::dtByteString)
      value = GuidBytes(value);
  };
  const meldungs_rec_t* messages =
      p_system_rec && p_system_rec->P_steuer_rec ? &p_system_rec->P_steuer_rec->meldungs_rec : nullptr;
  if (ProgressDetail)
    options.on_progress = [&](int64_t written, int64_t) {
      ProgressDetail->SetPosition(static_cast<int>(written));
      PumpMessages(messages);
    };
  dac::BatchMoveToTable(source, *DestConnection, DestTableName, options);
  source.Close();
  if (ProgressDetail) ProgressDetail->SetPosition(static_cast<int>(total));

  if (dest.counters_by_sequence) {
    // The destination's sequence must go on after the highest copied value.
    const dac::Value max = DestConnection->ExecSQLScalar("SELECT MAX(" + NameText(AutoIncField, Dest_DB_Type) +
                                                         ") FROM " + NameText(DestTableName, Dest_DB_Type));
    if (!max.IsNull()) {
      // A table made before cut names carried a tag takes the earlier name: that one goes on.
      const std::string made = CopyGeneratorName(DestTableName);
      const std::string held = HeldGeneratorSequence(*DestConnection, DestTableName, {AutoIncField},
                                                     {made, EarlierGeneratorName(DestTableName)}, true);
      // At least 1, an ascending sequence's least value (ORA-04006 below it): keys at or below 0
      // lie under every value it gives, so they stay apart.
      pending_sequences_.emplace_back(held.empty() ? made : held, std::max<int64_t>(max.AsInt64() + 1, 1));
    }
  }
  return 0;
}

void TDB_Copy::SetPendingSequences() {
  auto pending = std::move(pending_sequences_);
  pending_sequences_.clear();
  for (const auto& [sequence, next] : pending) {
    try {
      // A sequence another table shares (tables that shared their first 26 bytes) never goes back
      // below what it gave out already.
      const dac::Value last = DestConnection->ExecSQLScalar(
          "SELECT MAX(LAST_NUMBER) FROM USER_SEQUENCES WHERE SEQUENCE_NAME = " +
          dac::SqlStringLiteral(os::SimpleUpperCase(sequence)));
      int64_t start = next;
      if (!last.IsNull()) {
        start = std::max(start, last.AsInt64());
        DestConnection->ExecSQL("DROP SEQUENCE " + sequence);
      }
      DestConnection->ExecSQL("CREATE SEQUENCE " + sequence + " START WITH " + std::to_string(start));
    } catch (const std::exception& e) {
      NotifyHandledException();
      // Kept: the caller reports a failure while any sequence is left unset.
      pending_sequences_.emplace_back(sequence, next);
      LastErrorText = e.what();
      if (LogMemo) LogMemo->push_back("Error setting sequence " + sequence + " ( " + LastErrorText + " )");
    }
  }
}

namespace {

constexpr const char* kAttachedSource = "LORVIK_COPY_SOURCE";

[[nodiscard]] bool EmbeddedFile(const dac::Connection& c) {
  return EmbeddedEngineServes(c.Params()) && !c.Params().Database().empty();
}

}  // namespace

bool TDB_Copy::AttachSourceFile() {
  source_attached_ = false;
  // Only copy jobs: a comparison must see the destination's catalog alone.
  if (OperationType == TOperationType::otActivateOnly || XML || !SourceConnection || !DestConnection || SourceConnection == DestConnection ||
      !DestConnection->Connected() || DestConnection->InTransaction() || !EmbeddedFile(*SourceConnection) ||
      !EmbeddedFile(*DestConnection))
    return false;
  std::error_code ec;
  const std::string source = SourceConnection->Params().Database(), dest = DestConnection->Params().Database();
  if (fs::equivalent(source, dest, ec) || ec) return false;
  // The engine reads a name that begins with "file:" as a URI, whose parameters may open another
  // file or make one: such a source goes row by row through its own connection.
  if (os::StartsWithNoCase(source, "file:")) return false;
  try {
    DestConnection->ExecSQL("ATTACH DATABASE " + dac::SqlStringLiteral(source) + " AS " + kAttachedSource);
    source_attached_ = true;
  } catch (const std::exception&) {
    // The rows then go row by row: `source_attached_` stays false.
  }
  return source_attached_;
}

// One statement inside the engine; false (nothing changed) when it fails, and the caller copies
// row by row, where each failing row is reported on its own.
bool TDB_Copy::CopyInsideEngine(const std::string& TableName, const std::string& Where,
                                const std::string& DestTableName, const std::string& Columns, bool SameShape) {
  if (!source_attached_) return false;
  const std::string from = std::string(kAttachedSource) + "." + NameText(TableName, Dest_DB_Type);
  // The whole row when both tables have the same shape lets the engine move records as they are.
  const std::string sql = SameShape && Where.empty()
                              ? "INSERT INTO main." + NameText(DestTableName, Dest_DB_Type) + " SELECT * FROM " + from
                              : "INSERT INTO main." + NameText(DestTableName, Dest_DB_Type) + " (" + Columns +
                                    ") SELECT " + Columns + " FROM " + from + Where;
  try {
    DestConnection->ExecSQL(sql);
    return true;
  } catch (const std::exception&) {
    return CodeForException(false);
  }
}

int TDB_Copy::CopyByRecords(const std::string& TableName, TFieldMap& Map, const std::string& Where,
                            bool TextORConfigDB, const std::string& DestTableName) {
  // A GUID stored as RAW(16) travels as its 16 bytes.
  const bool rawDest = DialectOf(Dest_DB_Type).guid_storage == TGuidStorage::kRaw16;
  const bool rawSource = DialectOf(Source_DB_Type).guid_storage == TGuidStorage::kRaw16;
  const bool wertevar = os::EqualsNoCase(TableName, "WERTEVAR");
  std::string keyColumn;
  for (const PartKey& k : kPartKeys)
    if (os::EqualsNoCase(TableName, k.table)) keyColumn = k.column;
  // A table without its part key column (an older layout) is copied in one go.
  if (std::none_of(Map.begin(), Map.end(), [&](const auto& f) { return os::EqualsNoCase(f->FieldName, keyColumn); }))
    keyColumn.clear();

  // Destination columns by folded name: their spelling and type.
  dac::MetaInfoRequest req;
  req.kind = dac::mkTableFields;
  req.schema = DestSchema;
  req.base_object = DestTableName;
  std::unordered_map<std::string, std::string> destNames;
  std::unordered_set<std::string> destExact;
  bool destDefaults = false;
  size_t destCount = 0;
  {
    auto cols = DestConnection->GetMetaInfo(req);
    const size_t nameField = static_cast<size_t>(cols->FindFieldIndex("COLUMN_NAME"));
    const size_t attrField = static_cast<size_t>(cols->FindFieldIndex("COLUMN_ATTRIBUTES"));
    for (const auto& row : cols->AllRows()) {
      const std::string name = row[nameField].AsString();
      destNames.emplace(os::FoldCase(name), name);
      destExact.insert(name);
      destDefaults = destDefaults || (row[attrField].AsInt64() & dac::caDefault) != 0;
      ++destCount;
    }
  }
  // The columns copied: both sides have them and the destination does not number them itself.
  struct Pair {
    int source;
    std::string dest;
    int sourceType, destType;
  };
  std::vector<Pair> pairs;
  for (const auto& f : Map) {
    if (f->SourcePos < 0 || f->DestPos < 0 || f->DestAutoInc) continue;
    // The column the map chose, as held.
    std::string destName = f->DestName;
    if (destName.empty() && DialectOf(Dest_DB_Type).folds_bare_names_upper)
      destName = os::SimpleUpperCase(f->FieldName);
    if (!destExact.count(destName)) {
      auto it = destNames.find(os::FoldCase(f->FNCaseDiff.empty() ? f->FieldName : f->FNCaseDiff));
      if (it == destNames.end()) continue;
      destName = it->second;
    }
    pairs.push_back({f->SourcePos, destName, f->SourceType, f->DestType});
  }
  if (pairs.empty()) return 0;

  // Between two embedded files the rows can move inside the engine, when no value needs a
  // conversion and no column has a default that a missing value would leave to it.
  if (source_attached_ && MoveRowsInsideEngine && !destDefaults &&
      std::all_of(pairs.begin(), pairs.end(),
                  [](const Pair& p) { return (p.sourceType == dac::dtGUID) == (p.destType == dac::dtGUID); })) {
    std::string columns;
    bool sameShape = pairs.size() == destCount && pairs.size() == Map.size();
    for (size_t i = 0; i < pairs.size(); ++i) {
      columns += (i ? ", " : "") + NameText(pairs[i].dest, Dest_DB_Type);
      sameShape = sameShape && pairs[i].source == static_cast<int>(i) && Map[i]->DestPos == static_cast<int>(i) &&
                  os::EqualsNoCase(pairs[i].dest, Map[i]->FieldName);
    }
    if (CopyInsideEngine(TableName, Where, DestTableName, columns, sameShape)) {
      if (ProgressDetail) {
        ProgressDetail->SetRange(0, 100);
        ProgressDetail->SetPosition(100);
      }
      return 0;
    }
  }

  const std::string from = " FROM " + NameText(TableName, Source_DB_Type) + Where;
  std::vector<dac::Value> keys;
  if (!keyColumn.empty()) {
    dac::Query q(SourceConnection);
    q.SetFetchMode(dac::FetchMode::kForwardOnly);
    q.SetSQL("SELECT DISTINCT " + keyColumn + from);
    q.Open();
    for (; !q.Eof(); q.Next()) keys.push_back(q.Fields(0).value());
  } else {
    keys.emplace_back();
  }

  // One prepared insert for each set of columns that carry values; a null source value leaves
  // its column out, so that the destination's default applies.
  std::map<std::vector<bool>, std::unique_ptr<dac::Command>> inserts;
  auto insertFor = [&](const std::vector<bool>& set) -> dac::Command& {
    auto& cmd = inserts[set];
    if (!cmd) {
      std::string cols, marks;
      for (size_t i = 0; i < pairs.size(); ++i) {
        if (!set[i]) continue;
        // A column held so that its bare name reaches another (Oracle's "a_col") goes quoted.
        const std::string& held = pairs[i].dest;
        cols += (cols.empty() ? "" : ", ") + (DestConnection->CatalogNameOf(held) == held
                                                  ? NameText(held, Dest_DB_Type)
                                                  : dac::QuoteSqlName(held, DialectOf(Dest_DB_Type).name_quote));
        marks += (marks.empty() ? ":P" : ", :P") + std::to_string(i);
      }
      cmd = std::make_unique<dac::Command>(DestConnection);
      cmd->SetCommandText("INSERT INTO " + NameText(DestTableName, Dest_DB_Type) + " (" + cols + ") VALUES (" + marks +
                          ")");
      cmd->Prepare();
    }
    return *cmd;
  };

  const meldungs_rec_t* messages =
      p_system_rec && p_system_rec->P_steuer_rec ? &p_system_rec->P_steuer_rec->meldungs_rec : nullptr;
  int result = 0;
  int counter = 0;
  std::vector<bool> set(pairs.size());
  std::vector<dac::Value> values(pairs.size());
  for (const dac::Value& key : keys) {
    dac::Query q(SourceConnection);
    q.SetFetchMode(dac::FetchMode::kForwardOnly);
    std::string sql = "SELECT *" + from;
    std::vector<dac::Value> params;
    if (!keyColumn.empty()) {
      sql += (Where.empty() ? " WHERE " : " AND ") + keyColumn + (key.IsNull() ? " IS NULL" : " = :KEYVALUE");
      if (!key.IsNull()) params.push_back(key);
    }
    q.SetSQL(sql);
    for (size_t i = 0; i < params.size(); ++i) q.Params()[i].value = params[i];
    q.Open();
    if (ProgressDetail) {
      ProgressDetail->SetRange(0, 100);
      ProgressDetail->SetPosition(0);
    }
    for (; !q.Eof(); q.Next()) {
      const dac::Row& row = q.CurrentRow();
      bool any = false;
      for (size_t i = 0; i < pairs.size(); ++i) {
        const Pair& p = pairs[i];
        dac::Value v = static_cast<size_t>(p.source) < row.size() ? row[static_cast<size_t>(p.source)] : dac::Value();
        const bool sourceGuid = !v.IsNull() && IsGuidValue(v, p.sourceType);
        const bool destGuid = p.destType == dac::dtGUID;
        if (!v.IsNull() && sourceGuid && !destGuid) {
          v = rawDest ? GuidBytes(v) : dac::Value();
        } else if (!v.IsNull() && !sourceGuid && destGuid) {
          os::Guid g{};
          if (rawSource && VarBytesToGUID(v.AsBytes(), g))
            v = dac::Value(dac::Guid{os::GuidToString(g)});
          else
            v = dac::Value();
        }
        set[i] = !v.IsNull();
        any = any || set[i];
        values[i] = std::move(v);
      }
      if (!any) std::fill(set.begin(), set.end(), true);  // a row of nulls is still a row
      dac::Command& ins = insertFor(set);
      size_t k = 0;
      for (size_t i = 0; i < pairs.size(); ++i)
        if (set[i]) ins.Params()[k++].value = values[i];
      try {
        ins.Execute();
      } catch (const dac::DacError& e) {
        // reason: `LogMemo` keeps the error and result -1 tells the caller; on a copy the user
        // reads it in the dialog, where Cancel rethrows and Ignore goes on with the next row.
        // The failed row is given up whole: the next one never inherits its values.
        if (OperationType != TOperationType::otCopy) {
          if (LogMemo) LogMemo->push_back("Error copying table " + DestTableName + " : " + e.what());
          result = -1;
          continue;
        }
        if (TextORConfigDB && LogMemo) {
          LogMemo->push_back(kLine);
          LogMemo->push_back("Error copying table " + DestTableName);
          LogMemo->push_back(e.what());
          std::string head;
          const auto& fields = q.FieldDefs();
          for (size_t i = 0; i + 1 < fields.size(); ++i)
            head += (IsPasswordColumn(fields[i].name) ? std::string("XXXXXX") : ValueText(row[i])) + ",";
          LogMemo->push_back(head);
          LogMemo->push_back(fields.empty() ? std::string()
                             : IsPasswordColumn(fields.back().name) ? std::string("XXXXXX")
                                                                    : ValueText(row.back()));
          LogMemo->push_back(kLine);
        }
        if (ShowDialogBox({.owner = Owner,
                           .message = "Error copying database table : " + DestTableName + "\n" + e.what(),
                           .type = DialogType::Error,
                           .buttons = dlg_buttons::Cancel | dlg_buttons::Ignore,
                           .systemRec = p_system_rec}) != modal_result::Ignore)
          throw;
      }
      if (ProgressDetail) {
        bool step = true;
        if (wertevar) {
          counter += 2;
          step = counter > 99;
          if (step) counter = 0;
        }
        if (step) ProgressDetail->SetPosition(ProgressDetail->Position() >= 100 ? 0 : ProgressDetail->Position() + 1);
        PumpMessages(messages);
      }
    }
  }
  return result;
}

}  // namespace lorvik
