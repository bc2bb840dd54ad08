// The value-batch list of a data database.
#include "db/query_add_fields.h"

#include "db/db_dialect.h"
#include "db/sql_dialect.h"

namespace lorvik {

namespace {

// Lines as a multi-line query text holds them: each followed by a line break.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

void BindTeilKey(dac::Query& q, int32_t key) {
  dac::Param& p = q.ParamByName("TEILKEY");
  p.direction = dac::ParamDirection::kInput;
  p.value = dac::Value(key);
}

}  // namespace

TQueryAddFields::TQueryAddFields(void* AOwner, DADIREZOZAdavizerov* Lorvikconnect, DataBase_Rec_t* p_database_rec_in)
    : LORVIK_ADOConnection(Lorvikconnect), p_database_rec(p_database_rec_in) {
  (void)AOwner;
  ADO_DB_ID = std::make_unique<dac::Query>(Lorvikconnect);
  ADO_DB_ID->SetSQL("SELECT * FROM ZYKLUS WHERE ZYNR = 0");
  ADOPARTCONFIG = std::make_unique<dac::Query>(Lorvikconnect);
  ADOPARTCONFIG->SetSQL("SELECT * FROM PARTCONFIG WHERE PARTID =  :TEILKEY");
  ADOMEASVALUES_CHARGE = std::make_unique<dac::Query>(Lorvikconnect);
  ADOMEASVALUES_CHARGE->SetSQL(
      "SELECT * FROM (SELECT MV_BATCHSTART, MAX(MV_MEASSTARTDATETIME) AS MAXDAT FROM MEASVALUES WHERE "
      "MV_PARTID=:TEILKEY GROUP BY MV_BATCHSTART) ORDER BY MAXDAT DESC");
  ADOWERTEVAR_CHARGE = std::make_unique<dac::Query>(Lorvikconnect);
  ADOWERTEVAR_CHARGE->SetSQL(
      "SELECT * FROM (SELECT WERTEVAR.WVCHARGE, Max(WERTEVAR.WVDATZEIT) AS MAXDAT FROM WERTEVAR WHERE "
      "(((WERTEVAR.WVTEIL)=:TEILKEY)) GROUP BY WERTEVAR.WVCHARGE) ORDER BY MAXDAT DESC");
  ADOCommand1 = std::make_unique<dac::Command>(Lorvikconnect);
}

TQueryAddFields::~TQueryAddFields() { CloseDB(); }

int TQueryAddFields::OpenDB() {
  if (DBIsOpen) return 0;
  if (LORVIK_ADOConnection == nullptr)
    throw dac::DacError(dac::ErrorKind::kOther, "The batch queries cannot be opened: no connection was given");
  if (!LORVIK_ADOConnection->Connected()) {
    LORVIK_ADOConnection->Open();
    ConnectedHere_ = true;
  }
  GetOldNewFormat();
  // Without PARTCONFIG the query would fail and take the database ID with it.
  const bool has_partconfig = p_database_rec ? IsInTableNames(&p_database_rec->TableNames, "PARTCONFIG")
                                             : !LORVIK_ADOConnection->GetTableNames("PARTCONFIG").empty();
  if (!IsOldFormat && has_partconfig) {
    ADOPARTCONFIG->SetConnection(LORVIK_ADOConnection);
    ADOPARTCONFIG->Unprepare();
    BindTeilKey(*ADOPARTCONFIG, 1);
    ADOPARTCONFIG->Open();
  }
  // The constructor's queries read from an unnamed subquery.
  if (p_database_rec && DialectOf(p_database_rec->DatabaseType).derived_table_named) {
    ADOWERTEVAR_CHARGE->SetSQL(Lines({"SELECT WERTEVAR.WVCHARGE, Max(WERTEVAR.WVDATZEIT) AS MAXDAT", "FROM WERTEVAR",
                                      "WHERE (WERTEVAR.WVTEIL)=:TEILKEY", "GROUP BY WERTEVAR.WVCHARGE",
                                      "ORDER BY MAXDAT DESC"}));
    ADOMEASVALUES_CHARGE->SetSQL(Lines({"SELECT MV_BATCHSTART, Max(MV_MEASSTARTDATETIME) AS MAXDAT", "FROM MEASVALUES",
                                        "WHERE MV_PARTID=:TEILKEY", "GROUP BY MV_BATCHSTART", "ORDER BY MAXDAT DESC"}));
  }
  if (CheckWerteVarTable()) {
    ADOWERTEVAR_CHARGE->SetConnection(LORVIK_ADOConnection);
  } else {
    ADOMEASVALUES_CHARGE->SetConnection(LORVIK_ADOConnection);
  }
  BindTeilKey(*CurrentQuery, CurrentPartDBKey);
  ADO_DB_ID->SetConnection(LORVIK_ADOConnection);
  ADOCommand1->SetConnection(LORVIK_ADOConnection);
  DBIsOpen = true;
  return 0;
}

int TQueryAddFields::CloseDB() {
  if (!IsOldFormat) {
    ADOPARTCONFIG->Close();
    ADOMEASVALUES_CHARGE->Close();
  }
  ADOWERTEVAR_CHARGE->Close();
  if (ConnectedHere_ && LORVIK_ADOConnection && LORVIK_ADOConnection->Connected()) {
    LORVIK_ADOConnection->Close();
    ConnectedHere_ = false;
  }
  DBIsOpen = false;
  return 0;
}

bool TQueryAddFields::CheckWerteVarTable() {
  CurrentQuery = ADOWERTEVAR_CHARGE.get();
  return true;
}

int TQueryAddFields::GetFirstCharge(std::string& Charge) {
  Charge.clear();
  if (!CurrentQuery) return -1;
  CurrentQuery->Close();
  BindTeilKey(*CurrentQuery, CurrentPartDBKey);
  CurrentQuery->Open();
  if (CurrentQuery->Eof()) return -2;
  Charge = CurrentQuery->Fields(0).AsString();
  return 0;
}

int TQueryAddFields::GetNextCharge(std::string& Charge) {
  Charge.clear();
  if (!CurrentQuery || !CurrentQuery->Active()) return -1;
  CurrentQuery->Next();
  if (CurrentQuery->Eof()) return -2;
  Charge = CurrentQuery->Fields(0).AsString();
  return 0;
}

}  // namespace lorvik
