// The SAP QM-IDI connector.
#include "services/sap_idi.h"

#include "core/date_time.h"
#include "core/exception_log.h"
#include "core/format.h"
#include "platform/os/ascii.h"
#include "platform/dac/sql_text.h"
#include "services/trace_files.h"

namespace lorvik {

namespace {

constexpr char kRequirements[] = "QIRF_SEND_INSP_REQUIRMENTS";
constexpr char kData[] = "QIRF_SEND_INSP_DATA_FOR_WL2";
constexpr char kCommit[] = "QIRF_SEND_COMMIT_TO_QM";
constexpr char kCatalog[] = "QIRF_SEND_CATALOG_DATA2";
constexpr char kYes[] = "'X'";
constexpr char kNo[] = "SPACE";
constexpr char kTraceFolder[] = "lorvik_sap_trace";

bool IsIntegerType(dac::TFDDataType t) {
  return t == dac::dtInt16 || t == dac::dtInt32 || t == dac::dtUInt16 || t == dac::dtInt64;
}

bool IsDateType(dac::TFDDataType t) {
  return t == dac::dtDate || t == dac::dtTime || t == dac::dtDateTime || t == dac::dtDateTimeStamp;
}

int32_t DigitsOf(const std::string& text, size_t from, size_t count) {
  int32_t v = 0;
  int code = 0;
  Val(text.substr(from, count), v, code);
  if (code != 0) throw std::invalid_argument("not a number: " + text);
  return v;
}

// One SAP text into one query field by the field's data type. A date or time that cannot be read
// leaves the field empty and throws: SAP's value is then not in the database.
void TransferField(const std::string& sap, dac::Field field) {
  const dac::TFDDataType type = field.data_type();
  if (IsIntegerType(type)) {
    const std::string t(os::Trim(sap));
    if (type == dac::dtInt64) {
      field.SetValue(dac::Value(StrToInt64Def(t, 0)));
    } else {
      field.SetValue(dac::Value(StrToIntDef(t, 0)));
    }
    return;
  }
  if (IsDateType(type)) {
    try {
      if (StrToInt64Def(os::Trim(sap), 0) <= 0) {
        if (!field.IsNull()) field.Clear();
        return;
      }
      if (sap.size() == 6) {
        TDateTime time = 0;
        if (!TryEncodeTime(DigitsOf(sap, 0, 2), DigitsOf(sap, 2, 2), DigitsOf(sap, 4, 2), 0, time)) {
          throw std::invalid_argument("not a time: " + sap);
        }
        field.SetValue(dac::Value(dac::DateTime{time}));
      } else if (sap.size() == 8) {
        TDateTime date = 0;
        if (!TryEncodeDate(DigitsOf(sap, 0, 4), DigitsOf(sap, 4, 2), DigitsOf(sap, 6, 2), date)) {
          throw std::invalid_argument("not a date: " + sap);
        }
        const dac::Value current = field.value();
        if (current.IsNull() || current.AsDateTime().days != date) field.SetValue(dac::Value(dac::DateTime{date}));
      }
    } catch (const std::exception&) {
      field.Clear();
      throw;  // the caller reports the value that was not stored
    }
    return;
  }
  if (field.IsNull() || field.AsString() != sap) field.SetValue(dac::Value(sap));
}

}  // namespace

// ---- table objects ----

TLORVIKSAP_Table::TLORVIKSAP_Table(const std::string& sap_table_name)
    : LORVIKTableName(MapNameSAP_LORVIK(sap_table_name)), SAPTable(std::make_unique<sap::TRfcTable>(sap_table_name)) {}

std::string TLORVIKSAP_Table::MapNameSAP_LORVIK(const std::string& name) {
  static const std::pair<const char*, const char*> kMap[] = {
      {"T_QAIVCTAB", "SAP_QAIVC"},
      {"T_QAIMVTAB", "SAP_QAIMV"},
      {"T_QAICATAB", "SAP_QAICA"},
      {"T_QIWLTAB", "SAP_QIWLR"},
  };
  for (const auto& [sap, lorvik] : kMap) {
    if (name == sap) return lorvik;
  }
  return {};
}

void TLORVIKSAP_Table::CheckIfDataExist(dac::DataSet& query) {
  query.SetFiltered(false);
  std::string filter;
  if (KeyList) {
    bool first = true;
    for (const auto& key : *KeyList) {
      filter += first ? " " : " AND ";
      first = false;
      const std::string value = SAPTable->FieldText(key.FieldName);
      filter += key.FieldName;
      if (query.Fields(key.Position).data_type() == dac::dtInt32) {
        filter += " = " + std::to_string(StrToIntDef(os::Trim(value), 0));
      } else {
        // Quotes in the value are doubled so that it stays one text literal.
        filter += " = " + dac::SqlStringLiteral(value);
      }
    }
  }
  query.SetFilter(filter);
  query.SetFiltered(true);
}

// ---- connector ----

TLORVIKSAP_IDI_Connection::TLORVIKSAP_IDI_Connection(std::shared_ptr<sap::RfcBackend> backend)
    : IDIConnection(std::make_unique<sap::TRfcConnection>(std::move(backend))),
      RFCFunctionCall(std::make_unique<sap::TRfcFunction>()),
      GET_UD_Parameter(std::make_unique<sap::TRfcParameters>()),
      GET_FV_Parameter(std::make_unique<sap::TRfcParameters>()),
      GET_OV_Parameter(std::make_unique<sap::TRfcParameters>()),
      INSP_REQ_Parameter(std::make_unique<sap::TRfcParameters>()),
      INSP_DATA_Parameter(std::make_unique<sap::TRfcParameters>()) {
  RFCFunctionCall->Connection = IDIConnection.get();
  RFCFunctionCall->OnError = [this](sap::TRfcFunction* sender, const std::exception& e) { ErrorEvent(sender, e); };
  for (const char* name : {"T_QIWLTAB", "T_QAIMVTAB", "T_QAICATAB", "T_QAIVCTAB", "T_QAIVETAB"}) FindOrInitTable(name);
}

void TLORVIKSAP_IDI_Connection::SetParameter(const std::string& user, const std::string& password,
                                             const std::string& language, const std::string& hostname,
                                             const std::string& client, const std::string& sysnr) {
  auto& p = IDIConnection->Params;
  p["USER"] = user;
  p["PASSWD"] = password;
  p["LANG"] = language;
  p["ASHOST"] = hostname;
  p["CLIENT"] = client;
  p["SYSNR"] = sysnr;
}

int TLORVIKSAP_IDI_Connection::Connect() {
  try {
    IDIConnection->LoginPrompt = false;
    IDIConnection->SetActive(true);
    fConnected = true;
    return 0;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

int TLORVIKSAP_IDI_Connection::Disconnect() {
  try {
    IDIConnection->SetActive(false);
    fConnected = false;
    return 0;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

TLORVIKSAP_Table* TLORVIKSAP_IDI_Connection::FindOrInitTable(const std::string& name) {
  if (!TableDict) TableDict = std::make_unique<std::map<std::string, std::unique_ptr<TLORVIKSAP_Table>>>();
  auto& slot = (*TableDict)[name];
  if (!slot) slot = std::make_unique<TLORVIKSAP_Table>(name);
  return slot.get();
}

void TLORVIKSAP_IDI_Connection::FillParameters(const std::string& name, sap::TRfcParameters& p, int filter_mode,
                                               bool lock) {
  p.Edit();
  if (name == kRequirements) {
    p.SetField("I_QAILS.SUBSYS", SubSys);
    if (filter_mode > 1) {
      p.SetField("I_QAILS.PRUEFLOS", PrueflosFilter);
      p.SetField("I_QAILS.VORNR", VorgangFilter);
    }
    p.SetField("I_IND_MULTI_TRANSFER_POSSIBLE", MultiTransfer);
  } else if (name == kData) {
    p.SetField("I_IND_MULTI_TRANSFER_POSSIBLE", MultiTransfer);
    p.SetField("I_IND_TRANSFER_CHAR_CODES", kYes);
    p.SetField("I_IND_EVALUATE_CHARACTERISTIC", kYes);
    p.SetField("I_IND_TRANSFER_USAGE_DEC_CODES", kYes);
    p.SetField("I_IND_SET_BLOCK_INDICATORS", lock ? kYes : kNo);
  } else if (name == "QIRF_GET_USAGE_DECISION2") {
    p.SetField("I_STOCK_POSTING", kYes);
    p.SetField("I_SEND_PROTOCOL_MAIL", kYes);
    p.SetField("I_SUBSYS", SubSys);
  } else if (name == "QIRF_GET_ORIGINAL_VALUES2" || name == "QIRF_GET_FEATURE_VALUES2") {
    p.SetField("I_IND_POSTING_KZ", kYes);
    p.SetField("I_IND_PROC_COMMIT_WORK", kYes);
    p.SetField("I_IND_CLOSE_PROCESSING", kYes);
    p.SetField("I_SUBSYS", SubSys);
  }
  p.Post();
}

int TLORVIKSAP_IDI_Connection::CallFunction(const std::string& name, sap::TRfcParameters* params, int filter_mode,
                                            bool lock) {
  RFCFunctionCall->ObjName = name;
  RFCFunctionCall->Prepare();
  if (params) {
    params->Func = RFCFunctionCall.get();
    RFCFunctionCall->BindParameters(params);
    params->Active = true;
    FillParameters(name, *params, filter_mode, lock);
  }
  for (const std::string& table_name : RFCFunctionCall->Tables()) {
    TLORVIKSAP_Table* table = FindOrInitTable(table_name);
    RFCFunctionCall->BindTable(table_name, table->SAPTable.get());
    table->SAPTable->Active = true;
    DumpTable(*table->SAPTable);
  }
  return RFCFunctionCall->ExecFunction() ? 0 : -1;
}

int TLORVIKSAP_IDI_Connection::GetALLTableEntry(const std::string& SAPTableName, int32_t ForceReload, int32_t,
                                                int32_t, dac::DataSet& Query, std::vector<std::string>* LockList) {
  int result = 0;
  if (SAPTableName == "ALL_QAICA") {
    result = GetALLCatalogEntry();
  } else if (firstRun || ForceReload == 1) {
    result = CallFunction(kRequirements, INSP_REQ_Parameter.get(), 0, false);
    if (result == 0) {
      result = CallFunction(kData, INSP_DATA_Parameter.get(), 0, false);
      firstRun = false;
    }
  }
  if (result != 0) return result;

  TLORVIKSAP_Table* table = FindOrInitTable(SAPTableName);
  sap::TRfcTable& sap_table = *table->SAPTable;
  sap_table.Close();
  sap_table.Open();
  sap_table.First();
  std::string last_lot, last_op;
  bool have_last = false;
  // A row that could not be stored is left out, a field that could not be written or a mark that
  // could not be set is left empty, and the next fields and rows still load; the download then
  // reports -1 (each failure in the exception log): the database lacks what SAP sent.
  int incomplete = 0;
  while (!sap_table.Eof()) {
    // Without key fields there is nothing to find a row by, so every SAP row is a new row.
    if (table->KeyList) table->CheckIfDataExist(Query);
    if (!table->KeyList || Query.Eof()) {
      Query.Append();
    } else {
      Query.Edit();
    }
    for (int i = 0; i < sap_table.FieldCount(); ++i) {
      try {
        TransferField(sap_table.FieldText(i), Query.Fields(i));
      } catch (const std::exception&) {
        incomplete = CodeForException(-1);  // the next fields still load
      }
    }
    try {
      if (SAPTableName == "ALL_QAICA") Query.FieldByName("KATALOG_ENTRY").SetValue(dac::Value(sap_table.RecNo()));
      if (SAPTableName == "ET_LTEXT") Query.FieldByName("TXTPOS").SetValue(dac::Value(sap_table.RecNo()));
      if (NurModifzierteUebertragen && (SAPTableName == "QAIMV" || SAPTableName == "QAIVC")) {
        try {
          if (Query.FindFieldIndex("MODIFIED") >= 0) Query.FieldByName("MODIFIED").SetValue(dac::Value(1));
        } catch (const std::exception&) {
          incomplete = CodeForException(-1);  // the row is stored without its mark
        }
      }
      Query.Post();
    } catch (const std::exception&) {
      incomplete = CodeForException(-1);
      if (Query.State() == dac::DataSetState::kEdit || Query.State() == dac::DataSetState::kInsert) Query.Cancel();
    }
    if (Prueflos_bei_download_sperren && LockList) {
      const std::string lot = Query.FieldByName("PRUEFLOS").AsString();
      const std::string op = Query.FieldByName("VORNR").AsString();
      if (!have_last || lot != last_lot || op != last_op) {
        last_lot = lot;
        last_op = op;
        have_last = true;
        LockList->push_back(lot + ";" + op);
      }
    }
    sap_table.Next();
  }
  return incomplete;
}

int TLORVIKSAP_IDI_Connection::GetALLCatalogEntry() {
  RFCFunctionCall->ObjName = kCatalog;
  struct Unprepare {
    sap::TRfcFunction* f;
    ~Unprepare() { f->Unprepare(); }
  } unprepare{RFCFunctionCall.get()};
  RFCFunctionCall->Prepare();
  for (const std::string& name : RFCFunctionCall->Tables()) {
    TLORVIKSAP_Table* table = FindOrInitTable(name == "T_QAICATAB" ? "ALL_QAICA" : name);
    RFCFunctionCall->BindTable(name, table->SAPTable.get());
    table->SAPTable->Active = true;
  }
  return RFCFunctionCall->ExecFunction() ? 0 : -1;
}

int TLORVIKSAP_IDI_Connection::LockPruelosAndVorgang(int32_t) {
  int result;
  try {
    result = CallFunction(kRequirements, INSP_REQ_Parameter.get(), 2, true);
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
  if (result != 0) return result;
  result = CallFunction(kData, INSP_DATA_Parameter.get(), 0, true);
  if (result != 0) return result;
  // A commit that SAP refuses is a failure, not a success.
  return CallFunction(kCommit, nullptr, 0, false);
}

int TLORVIKSAP_IDI_Connection::IDI_QIRF_GET_USAGE_DESICION2() {
  return CallFunction("QIRF_GET_USAGE_DECISION2", GET_UD_Parameter.get(), 0, false);
}

int TLORVIKSAP_IDI_Connection::IDI_QIRF_Get_Original_Values() {
  return CallFunction("QIRF_GET_ORIGINAL_VALUES2", GET_OV_Parameter.get(), 0, false);
}

int TLORVIKSAP_IDI_Connection::IDI_QIRF_Get_Feature_Values() {
  return CallFunction("QIRF_GET_FEATURE_VALUES2", GET_FV_Parameter.get(), 0, false);
}

// ---- trace files ----

std::string TLORVIKSAP_IDI_Connection::TraceFolder() { return TraceFolderPath(kTraceFolder); }

std::string TLORVIKSAP_IDI_Connection::Masked(std::string text) const {
  auto it = IDIConnection->Params.find("PASSWD");
  if (it == IDIConnection->Params.end() || it->second.empty()) return text;
  const std::string& secret = it->second;
  for (size_t pos = text.find(secret); pos != std::string::npos; pos = text.find(secret, pos + 6)) {
    text.replace(pos, secret.size(), "XXXXXX");
  }
  return text;
}

void TLORVIKSAP_IDI_Connection::WriteTrace(const std::string& file_name, const std::string& content) {
  WriteTraceFile(kTraceFolder, file_name, Masked(content));
}

void TLORVIKSAP_IDI_Connection::DumpTable(const sap::TRfcTable& table) {
  if (!TraceFiles) return;
  std::string out;
  for (int i = 0; i < table.FieldCount(); ++i) out += (i ? ";" : "") + table.FieldNames[i];
  out += "\r\n";
  for (const auto& row : table.Rows) {
    for (size_t i = 0; i < row.size(); ++i) out += (i ? ";" : "") + row[i];
    out += "\r\n";
  }
  WriteTrace("sap_" + table.TableName + ".csv", out);
}

void TLORVIKSAP_IDI_Connection::ErrorEvent(sap::TRfcFunction* sender, const std::exception& error) {
  if (!TraceFiles) return;
  std::string out;
  if (sender == RFCFunctionCall.get()) out += sender->ObjName + "\r\n";
  out += std::string(error.what()) + "\r\n";
  WriteTrace("SAP_error.txt", out);
}

}  // namespace lorvik
