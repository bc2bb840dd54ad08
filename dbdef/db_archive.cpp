// Archiving measured values: copying the values of a date range into another data database
// through its value-insert procedure, removing a range from the source, and the electronic
// signatures of a range.
#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "core/exception_log.h"
#include "core/format.h"
#include "core/steuer_record.h"
#include "core/sys_record.h"
#include "db/database_rec.h"
#include "db/query_wrappers.h"
#include "db/server_routines.h"
#include "db/db_dialect.h"
#include "db/sql_dialect.h"
#include "db/table_names_of_db.h"
#include "dbdef/db_copy.h"
#include "dbdef/event_texts.h"
#include "platform/dac/command.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/os/ascii.h"
#include "platform/os/guid.h"
#include "system/data_db_session.h"
#include "text/db_text.h"

namespace lorvik {

namespace {

constexpr const char* kMarker = "999";

std::string DateLiteral(TDateTime value) {
  return "#" + FormatDateTime("yyyy/mm/dd hh:nn:ss", value, FormatSettings::Invariant()) + "#";
}

std::string Translated(std::string text, TDBSystem system) {
  TranslateSQLFunctions(text, system, false);
  return text;
}

// "(WVDATZEIT >= #b# AND WVDATZEIT < #e#)" for a system.
std::string RangeCondition(const char* column, TDateTime begin, TDateTime end, TDBSystem system) {
  return Translated(std::string("(") + column + " >= " + DateLiteral(begin) + " " + "AND " + column + " < " +
                        DateLiteral(end) + ")",
                    system);
}

void PlainMessage(const std::string& text) { ShowDialogBox({.message = text, .type = DialogType::Information}); }

// The parameter of the value-insert procedure a WERTEVAR column goes to; "" for none.
std::string InsertParamName(const std::string& column, const DataBase_Rec_t* session) {
  static const char* const kFixed[] = {"WVTEIL",     "WVMERKMAL", "WVUNTERS",  "WVWERTNR", "WVWERT",
                                       "WVATTRIBUT", "WVPRUEFER", "WVPRUEFMIT", "WVMASCHINE", "WVNEST",
                                       "WVDATZEIT",  "WVSTIANF",  "WVCHARGE",  "WVAUFTRAG"};
  const std::string upper = os::AsciiUpper(column);
  for (int i = 0; i < 14; ++i)
    if (upper == kFixed[i]) return "PARA" + std::to_string(i + 1);
  if (!session || !session->WVInsertValid || upper.size() != 6 || upper.rfind("WV", 0) != 0) return {};
  const int number = StrToIntDef(upper.substr(2), -1);
  if (number < 5 || SupportOfWertevarColumn(*session, number) <= 0) return {};
  return "PARA_" + upper;
}

}  // namespace

int TDB_Copy::OpenDestSession(bool DropProcedures) {
  try {
    TInitDbArgs a;
    system_rec_t* sys = p_system_rec;
    if (sys) {
      a.sys_B = sys->P_sys_rec;
      a.steuer_B = sys->P_steuer_rec;
      a.DB_text = sys->p_DB_text;
      a.NumRec = sys->p_tm_num_rec;
      a.Kernel = static_cast<kernel_data_rec_t*>(sys->p_kernel_data_rec);
      a.ConfigDB = sys->p_ConfigDB_Rec;
      a.ConnTXTModul = sys->ConnTXTModul;
      a.DoAction = sys->DoAction;
    }
    a.DataBase = &p_destdatabase_rec;
    if (OrigDestConnectionIsFD)
      a.FDConnectionString = OrigDestConnectionString;
    else
      a.ConnectionString = OrigDestConnectionString;
    a.FDConnectionName = OrigDestConnectionIsFD ? OrigDestConnectionFDConnID : std::string();
    a.Debug = a.sys_B && a.sys_B->Debug_Mode;
    a.DropProcedures = DropProcedures;
    a.DialogBox = &ShowDialogBox;
    const int result = init_db(a);
    if (result != 0 || !p_destdatabase_rec || !p_destdatabase_rec->pDBLORVIKConnection) return result;
    DADIREZOZAdavizerov* conn = p_destdatabase_rec->pDBLORVIKConnection.get();
    Dest_WVInsertProc = std::make_unique<TLORVIKStoredProc>();
    auto& proc = Dest_WVInsertProc->FDStoredProc;
    proc = std::make_unique<TLORVIKFDStoredProc>(conn);
    const bool access = DialectOf(conn->System()).file_database;
    // system: the tool's own choice of no time limit for the procedure on Oracle, as on the file
    // database; no property of Oracle's SQL
    const bool ora = IsSystem(conn->System(), TDBSystem::kOracle);
    proc->SetCommandTimeout(access || ora ? 0xFFFFFFFFu : conn->CommandTimeout());
    std::string name = p_destdatabase_rec->WVInsertValid ? p_destdatabase_rec->WVInsertName : "WVINSERT";
    if (access) name = "\"" + name + "\"";
    proc->SetStoredProcName(name);
    DefineInsertParams(*proc, p_destdatabase_rec);
    return result;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

void TDB_Copy::DefineInsertParams(dac::Command& Proc, const DataBase_Rec_t* Session) {
  using namespace dac;
  Proc.Params().clear();
  const TFDDataType fixed[] = {dtInt32, dtInt16, dtInt16, dtInt32, dtDouble, dtInt16,   dtInt32,
                               dtInt32, dtInt32, dtInt32, dtDateTimeStamp, dtSByte, dtWideString, dtWideString};
  for (int i = 0; i < 14; ++i) Proc.AddParam("PARA" + std::to_string(i + 1), fixed[i]);
  if (!Session || !Session->WVInsertValid) return;
  static const int kOptional[] = {5, 9, 11, 14, 15, 16, 17, 31, 34, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 80, 81, 97};
  static const int kIntegerColumns[] = {15, 34, 61, 62, 63, 81};  // of the optional columns; the rest are texts
  for (int n : kOptional) {
    if (SupportOfWertevarColumn(*Session, n) <= 0) continue;
    const bool integer = std::ranges::find(kIntegerColumns, n) != std::end(kIntegerColumns);
    std::string p = std::to_string(n);
    while (p.size() < 4) p.insert(p.begin(), '0');
    Proc.AddParam("PARA_WV" + p, integer ? dtInt32 : dtWideString);
  }
}

int TDB_Copy::InsertValueRow(const TFieldMap& Map, dac::DataSet& Row) {
  try {
    dac::Command* proc = Dest_WVInsertProc ? static_cast<dac::Command*>(Dest_WVInsertProc->FDStoredProc.get()) : nullptr;
    if (!proc && Dest_WVInsertProc) proc = Dest_WVInsertProc->ADOStoredProc.get();
    if (!proc) return -1;
    // Every parameter is set on every row: one the row has no value for is NULL, never the
    // previous row's value.
    std::vector<dac::Param>& params = proc->Params();
    for (dac::Param& p : params) p.value = dac::Value();
    // Which parameter each column goes to is worked out once per map and procedure.
    if (insert_slots_map_ != &Map || insert_slots_proc_ != proc) {
      insert_slots_.clear();
      for (size_t i = 0; i < Map.size(); ++i) {
        const std::string name = InsertParamName(Map[i]->FieldName, p_destdatabase_rec);
        const dac::Param* param = name.empty() ? nullptr : proc->FindParam(name);
        if (param) insert_slots_.emplace_back(i, static_cast<size_t>(param - params.data()));
      }
      insert_slots_map_ = &Map;
      insert_slots_proc_ = proc;
    }
    for (const auto& [entry, index] : insert_slots_) {
      const auto& f = Map[entry];
      dac::Param* param = &params[index];
      const dac::Value v = Row.Fields(f->SourcePos).value();
      if (v.IsNull()) continue;
      switch (f->SourceType) {
        case dac::dtDateTime:
        case dac::dtTime:
        case dac::dtDate:
        case dac::dtDateTimeStamp:
          param->value = dac::Value(Row.Fields(f->SourcePos).AsDateTime());
          break;
        case dac::dtAnsiString:
        case dac::dtWideString: {
          const std::string text = v.AsString();
          if (!text.empty()) param->value = dac::Value(text);
          break;
        }
        case dac::dtGUID:
        case dac::dtByteString: {
          os::Guid g{};
          std::string text;
          if (v.type() == dac::ValueType::kBlob) {
            if (VarBytesToGUID(v.AsBytes(), g)) text = os::GuidToString(g);
          } else {
            text = v.AsString();
          }
          if (!text.empty() && text != "{00000000-0000-0000-0000-000000000000}") param->value = dac::Value(text);
          break;
        }
        case dac::dtSingle:
        case dac::dtDouble:
        case dac::dtExtended:
        case dac::dtBCD:
        case dac::dtFmtBCD:
          param->value = dac::Value(v.AsFloat());
          break;
        default:
          param->value = dac::Value(static_cast<int64_t>(v.AsInteger()));
          break;
      }
    }
    proc->Execute();
    return 0;
  } catch (const std::exception& e) {
    PlainMessage(e.what());
    return CodeForException(-1);
  }
}

DADIREZOZAdavizerov* TDB_Copy::ValueDest() const {
  // The values go through the session's connection: its transaction must hold them.
  if (p_destdatabase_rec && p_destdatabase_rec->pDBLORVIKConnection) return p_destdatabase_rec->pDBLORVIKConnection.get();
  return DestConnection;
}

int TDB_Copy::ConvertEventTexts() {
  if (!SourceConnection || !ValueDest()) return 0;
  switch (OperationType) {
    case TOperationType::otArchivate:
      if (UseDestEreig) return -31;  // an archive keeps its event texts in WV0005
      if (UseSourceEreig)
        return ConvertEreigToWV0005(*SourceConnection, Source_DB_Type, *ValueDest(), Dest_DB_Type, nullptr);
      return 0;
    case TOperationType::otCopy:
      if (UseSourceEreig && !UseDestEreig)
        return ConvertEreigToWV0005(*SourceConnection, Source_DB_Type, *ValueDest(), Dest_DB_Type, nullptr);
      if (!UseSourceEreig && UseDestEreig)
        return ConvertWV0005ToEreig(*SourceConnection, *ValueDest(), Dest_DB_Type, nullptr);
      return 0;
    case TOperationType::otReload:
      if (UseSourceEreig) return -31;
      if (UseDestEreig) return ConvertWV0005ToEreig(*SourceConnection, *ValueDest(), Dest_DB_Type, nullptr);
      return 0;
    default:
      return 0;
  }
}

int TDB_Copy::DeleteReloadMarkers(TDateTime BeginDate, TDateTime EndDate) {
  try {
    ValueDest()->ExecSQL("DELETE FROM WERTEVAR WHERE " + RangeCondition("WVDATZEIT", BeginDate, EndDate, Dest_DB_Type) +
                            " AND WVATTRIBUT = " + kMarker);
    return 0;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

void TDB_Copy::StartValueProgress() {
  if (ProgressDetail) {
    ProgressDetail->SetRange(0, 1000);
    ProgressDetail->SetPosition(0);
  }
  if (ProgressDetail_LABEL && p_system_rec)
    ProgressDetail_LABEL->SetCaption(GetDBText(p_system_rec->p_DB_text, 2, 19113, 16, 1));
}

void TDB_Copy::StepValueProgress() {
  if (!ProgressDetail) return;
  ProgressDetail->StepIt();
  if (ProgressDetail->Position() >= 1000) ProgressDetail->SetPosition(0);
}

int TDB_Copy::CopyValueRange(TFieldMap& Map, TDateTime BeginDate, TDateTime EndDate) {
  bool started = false;
  try {
    TLORVIKADOQuery src(SourceConnection);
    src.SetSQL(Translated("SELECT * FROM WERTEVAR WHERE " + std::string("(WVDATZEIT >= ") + DateLiteral(BeginDate) +
                              " " + "AND WVDATZEIT < " + DateLiteral(EndDate) +
                              ") ORDER BY WVTEIL,WVMERKMAL,WVUNTERS,WVWERTNR",
                          Source_DB_Type));
    // Read forward only on every system: the embedded file needs no client cursor either.
    src.Open(true);
    ValueDest()->StartTransaction();
    started = true;
    if (OperationType == TOperationType::otReload) (void)DeleteReloadMarkers(BeginDate, EndDate);
    StartValueProgress();
    int loop = 0;
    for (src.First(); !src.Eof() && loop == 0; src.Next()) {
      loop = InsertValueRow(Map, src);
      StepValueProgress();
    }
    src.Close();
    const int conversion = ConvertEventTexts();
    if (loop != 0 || conversion != 0)
      ValueDest()->Rollback();
    else
      ValueDest()->Commit();
    return loop | conversion;
  } catch (const std::exception& e) {
    PlainMessage(e.what());
    if (started && ValueDest()->InTransaction()) ValueDest()->Rollback();
    return CodeForException(-1);
  }
}

int TDB_Copy::AppendValuesToArchive(TFieldMap& Map, TDateTime BeginDate, TDateTime EndDate) {
  bool started = false;
  try {
    TLORVIKADOQuery chars(SourceConnection);
    chars.SetSQL("SELECT METEIL, MEMERKMAL FROM MERKMAL ORDER BY METEIL, MEMERKMAL");
    TLORVIKADOQuery values(SourceConnection);
    values.SetSQL(Translated("SELECT * FROM WERTEVAR WHERE WVTEIL = :TEILKEY AND WVUNTERS >= 0 AND " +
                                 std::string("(WVDATZEIT >= ") + DateLiteral(BeginDate) + " " + "AND WVDATZEIT < " +
                                 DateLiteral(EndDate) + ") ORDER BY WVTEIL,WVMERKMAL,WVUNTERS,WVWERTNR",
                             Source_DB_Type));
    TLORVIKADOQuery newest(ValueDest());
    ValueDest()->StartTransaction();
    started = true;
    chars.Open(!DialectOf(Source_DB_Type).file_database);
    StartValueProgress();
    int failed = 0;
    bool first = true;
    int32_t part = 0;
    for (chars.First(); !chars.Eof() && failed == 0; chars.Next()) {
      const int32_t p = chars.Fields(0).AsInteger();
      const int32_t m = chars.Fields(1).AsInteger();
      if (first || p != part) {
        part = p;
        newest.Close();
        newest.SetFiltered(false);
        newest.SetSQL("SELECT WVMERKMAL,MAX(WVWERTNR) FROM WERTEVAR WHERE WVTEIL = " + std::to_string(p) +
                      " GROUP BY WVMERKMAL");
        newest.Open();
        values.Close();
        values.ParamByName("TEILKEY").value = dac::Value(p);
        values.Open();
        first = false;
      }
      newest.SetFilter("WVMERKMAL = " + std::to_string(m));
      newest.SetFiltered(true);
      newest.First();
      const std::string above = newest.Eof() ? "0" : std::to_string(newest.Fields(1).AsInteger());
      values.SetFilter("WVMERKMAL = " + std::to_string(m) + " AND WVWERTNR > " + above);
      values.SetFiltered(true);
      for (values.First(); !values.Eof() && failed == 0; values.Next()) {
        failed |= InsertValueRow(Map, values);
        StepValueProgress();
      }
    }
    const int conversion = ConvertEventTexts();
    if (failed != 0 || conversion != 0)
      ValueDest()->Rollback();
    else
      ValueDest()->Commit();
    return conversion | failed;
  } catch (const std::exception&) {
    if (started && ValueDest()->InTransaction()) ValueDest()->Rollback();
    return CodeForException(-1);
  }
}

int TDB_Copy::CopyValues(TDateTime BeginDate, TDateTime EndDate) {
  try {
    const auto wait = [this](int ms) {
      if (WaitMs)
        WaitMs(ms);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    int result = 0;
    if (!p_destdatabase_rec) {
      if (DestConnection && DialectOf(DestConnection->System()).file_database) {
        // The session opens the file itself.
        DestConnection->Close();
        wait(1000);
      }
      result |= OpenDestSession(true);
      wait(10000);
      if (p_system_rec && p_system_rec->P_steuer_rec) PumpMessages(&p_system_rec->P_steuer_rec->meldungs_rec);
    }
    if (!DestConnection->Connected()) DestConnection->Open();
    TFieldMap map;
    result |= BuildFieldMap("WERTEVAR", map, false, false);
    ShowProgressText("WERTEVAR");
    if (DestIsArchivated)
      result |= AppendValuesToArchive(map, BeginDate, EndDate);
    else
      result |= CopyValueRange(map, BeginDate, EndDate);
    if (ProgressDetail) ProgressDetail->SetPosition(1000);
    return result;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

int TDB_Copy::DeleteValues(TDateTime BeginDate, TDateTime EndDate) {
  if (!SourceConnection) return -1;
  const std::string R = RangeCondition("WVDATZEIT", BeginDate, EndDate, Source_DB_Type);
  const std::string B = Translated("(WVDATZEIT < " + DateLiteral(BeginDate) + ") ", Source_DB_Type);
  const std::string key = "WVTEIL = :TEIL AND WVMERKMAL = :MM AND WVUNTERS >= 0 AND ";
  auto command = [this](const std::string& sql) {
    auto c = std::make_unique<TLORVIKADOCommand>(SourceConnection);
    c->SetCommandText(sql);
    return c;
  };
  auto d1 = command("DELETE FROM WERTEVAR WHERE " + key + R);
  auto d2 = command("DELETE FROM WERTEVAR WHERE " + key + R + " AND WVATTRIBUT <> " + kMarker);
  auto d3 = command("DELETE FROM WERTEVAR WHERE " + key + B + " AND WVATTRIBUT = " + kMarker);
  auto u = command(std::string("UPDATE WERTEVAR SET WVATTRIBUT = ") + kMarker + " WHERE " + key + "WVWERTNR = :WERT");
  // After an archive run only what the archive holds goes: one value deleted by key at a time.
  auto one = command("DELETE FROM WERTEVAR WHERE WVTEIL = :TEIL AND WVMERKMAL = :MM AND WVUNTERS = :UN AND "
                     "WVWERTNR = :WERT");
  int result = 0;
  bool started = false;
  try {
    TLORVIKADOQuery groups(SourceConnection);
    groups.SetSQL("SELECT WVTEIL,WVMERKMAL,WVUNTERS,MAX(WVWERTNR) FROM WERTEVAR WHERE " + R +
                  " GROUP BY WVTEIL,WVMERKMAL,WVUNTERS");
    // system: a client cursor on SQL Server too, the tool's choice for this query, not a property of
    // the dialect
    groups.Open(!DialectOf(Source_DB_Type).file_database && !IsSystem(Source_DB_Type, TDBSystem::kMSSQL));
    std::vector<std::array<int32_t, 4>> rows;
    for (groups.First(); !groups.Eof(); groups.Next())
      rows.push_back({groups.Fields(0).AsInteger(), groups.Fields(1).AsInteger(), groups.Fields(2).AsInteger(),
                      groups.Fields(3).AsInteger()});
    groups.Close();
    if (ProgressDetail) {
      ProgressDetail->SetRange(0, static_cast<int>(rows.size()));
      ProgressDetail->SetPosition(0);
    }
    TLORVIKADOQuery newest(SourceConnection);
    newest.SetSQL("SELECT ROUND(MAX(WVWERTNR)*1.0, 0) AS WERTEKEY FROM WERTEVAR WHERE " + key + "WVWERTNR > 0");
    for (const auto& g : rows) {
      SourceConnection->StartTransaction();
      started = true;
      newest.Close();
      newest.ParamByName("TEIL").value = dac::Value(g[0]);
      newest.ParamByName("MM").value = dac::Value(g[1]);
      newest.Open();
      const dac::Value top = newest.IsEmpty() ? dac::Value() : newest.Fields(0).value();
      const bool marked = !top.IsNull() && static_cast<int64_t>(top.AsFloat()) == g[3];
      auto bind = [&](dac::Command& c) {
        c.ParamByName("TEIL").value = dac::Value(g[0]);
        c.ParamByName("MM").value = dac::Value(g[1]);
      };
      if (marked) {
        bind(*u);
        u->ParamByName("WERT").value = dac::Value(g[3]);
        u->Execute();
      }
      bind(*d3);
      d3->Execute();
      if (p_destdatabase_rec) {
        DeleteValuesHeldByDest(*one, g[0], g[1], g[2], R, marked ? g[3] : -1);
      } else {
        dac::Command& d = marked ? *d2 : *d1;
        bind(d);
        d.Execute();
      }
      SourceConnection->Commit();
      started = false;
      if (ProgressDetail) ProgressDetail->StepIt();
    }
  } catch (const std::exception&) {
    NotifyHandledException();
    if (started && SourceConnection->InTransaction()) SourceConnection->Rollback();
    result = -1;
  }
  return result;
}

void TDB_Copy::DeleteValuesHeldByDest(dac::Command& Delete, int32_t Part, int32_t Char, int32_t Unters,
                                      const std::string& Range, int32_t Kept) {
  std::set<int32_t> held;
  TLORVIKADOQuery dest(ValueDest());
  dest.SetSQL("SELECT WVWERTNR FROM WERTEVAR WHERE WVTEIL = " + std::to_string(Part) + " AND WVMERKMAL = " +
              std::to_string(Char) + " AND WVUNTERS = " + std::to_string(Unters));
  dest.Open();
  for (dest.First(); !dest.Eof(); dest.Next()) held.insert(dest.Fields(0).AsInteger());
  TLORVIKADOQuery src(SourceConnection);
  src.SetSQL("SELECT WVWERTNR FROM WERTEVAR WHERE WVTEIL = " + std::to_string(Part) + " AND WVMERKMAL = " +
             std::to_string(Char) + " AND WVUNTERS = " + std::to_string(Unters) + " AND " + Range);
  src.Open();
  std::vector<int32_t> gone;
  for (src.First(); !src.Eof(); src.Next()) {
    const int32_t n = src.Fields(0).AsInteger();
    if (n != Kept && held.count(n)) gone.push_back(n);
  }
  src.Close();
  for (int32_t n : gone) {
    Delete.ParamByName("TEIL").value = dac::Value(Part);
    Delete.ParamByName("MM").value = dac::Value(Char);
    Delete.ParamByName("UN").value = dac::Value(Unters);
    Delete.ParamByName("WERT").value = dac::Value(n);
    Delete.Execute();
  }
}

bool TDB_Copy::CheckSignatureTables() {
  if (!SourceConnection) return false;
  try {
    TTableName list;
    GetLORVIKTableNames(SourceConnection->ConnectionString(), Source_DB_Type, list, false, SourceSchema, 0);
    int count = 0;
    for (const auto& t : list) {
      if (t->TableType() != "TABLE") continue;
      const std::string n = os::AsciiUpper(t->Entry());
      if (n == "SIGNATUR" || n == "SIGNATUR_MASTER" || n == "SIGNATUR_FILES") ++count;
    }
    return count == 3;
  } catch (const std::exception&) {
    return CodeForException(false);
  }
}

std::string TDB_Copy::GetMinMaxSignatureSQL(TDateTime BeginDate, TDateTime EndDate) {
  try {
    int64_t top = 2147483647;
    {
      TLORVIKADOQuery q(SourceConnection);
      q.SetSQL("SELECT ROUND(MAX(SIGNATUR_ID)*1.0, 0) AS MAXID FROM SIGNATUR_MASTER");
      q.Open();
      if (!q.IsEmpty() && !q.Fields(0).IsNull() && static_cast<int64_t>(q.Fields(0).AsFloat()) != 0)
        top = static_cast<int64_t>(q.Fields(0).AsFloat());
    }
    TLORVIKADOQuery ids(SourceConnection);
    ids.SetSQL("SELECT SIGNATUR_ID FROM SIGNATUR_MASTER WHERE " +
               RangeCondition("SIGNATUR_DATE", BeginDate, EndDate, Source_DB_Type) + " ORDER BY SIGNATUR_ID");
    ids.Open();
    int64_t low = -1, high = 1;
    if (!ids.IsEmpty()) {
      ids.First();
      low = ids.Fields(0).AsInt64() - 1;
      ids.Last();
      high = ids.Fields(0).AsInt64() + 1;
    }
    return " WHERE SIGNATUR_ID > " + std::to_string(low) + " AND SIGNATUR_ID < " + std::to_string(std::min(top, high));
  } catch (const std::exception&) {
    NotifyHandledException();
    return {};
  }
}

int TDB_Copy::CopySignatures(TDateTime BeginDate, TDateTime EndDate) {
  try {
    const std::string where = GetMinMaxSignatureSQL(BeginDate, EndDate);
    if (where.empty()) return -1;
    int result = 0;
    for (const char* t : {"SIGNATUR", "SIGNATUR_MASTER", "SIGNATUR_FILES"})
      if (CopyTable(t, where, false, false, false) != 0) result = -1;
    return result;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

int TDB_Copy::DeleteSignatures(TDateTime BeginDate, TDateTime EndDate) {
  bool started = false;
  try {
    const std::string where = GetMinMaxSignatureSQL(BeginDate, EndDate);
    if (where.empty()) return -1;
    std::vector<std::unique_ptr<TLORVIKADOCommand>> deletes;
    for (const char* t : {"SIGNATUR", "SIGNATUR_MASTER", "SIGNATUR_FILES"}) {
      deletes.push_back(std::make_unique<TLORVIKADOCommand>(SourceConnection));
      deletes.back()->SetCommandText(std::string("DELETE FROM ") + t + " WHERE SIGNATUR_ID = :ID");
    }
    TLORVIKADOQuery ids(SourceConnection);
    ids.SetSQL("SELECT SIGNATUR_ID FROM SIGNATUR_MASTER" + where);
    ids.Open();
    std::vector<int64_t> list;
    for (ids.First(); !ids.Eof(); ids.Next()) list.push_back(ids.Fields(0).AsInt64());
    ids.Close();
    if (ProgressDetail) {
      ProgressDetail->SetRange(0, static_cast<int>(list.size()));
      ProgressDetail->SetPosition(0);
    }
    for (int64_t id : list) {
      SourceConnection->StartTransaction();
      started = true;
      for (auto& d : deletes) {
        d->ParamByName("ID").value = dac::Value(id);
        d->Execute();
      }
      SourceConnection->Commit();
      started = false;
      if (ProgressDetail) ProgressDetail->StepIt();
    }
    return 0;
  } catch (const std::exception&) {
    if (started && SourceConnection->InTransaction()) SourceConnection->Rollback();
    return CodeForException(-1);
  }
}

int TDB_Copy::ArchivateTables(TDateTime BeginDate, TDateTime EndDate, bool DeleteSourceValues) {
  try {
    int result = CopyAllTablesWithoutValues(false, false);
    if (result != 0) return result;
    result = CopyValues(BeginDate, EndDate);
    if (result == 0 && DeleteSourceValues) {
      result = DeleteValues(BeginDate, EndDate);
      if (result == 0 && UseSourceEreig) result = DeleteEreigOfWV0005(*SourceConnection, *ValueDest(), nullptr);
    }
    return result;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

}  // namespace lorvik
