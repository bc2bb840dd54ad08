#include "catalogs/catalog_access.h"

#include <exception>

#include "catalogs/catalog_numbers.h"
#include "catalogs/catalog_store.h"
#include "core/conversions.h"
#include "core/exception_log.h"
#include "datamodel/kernel_data.h"
#include "db/database_rec.h"
#include "db/sql_dialect.h"
#include "graphics/font_info.h"
#include "text/db_text.h"

namespace lorvik {

namespace {


bool InFileCatalogs(int32_t key) {
  return (key >= kCatCustomers && key <= kCatEmployees && key % 10 == 0) || key == kCatEvents ||
         key == kCatOrderClasses || key == kCatProcessParams || key == kCatCavities || key == kCatReasonsForTest ||
         key == kCatFree1 || key == kCatFree2 || key == kCatFree3;
}

}  // namespace

TCatalogInterface::TCatalogInterface(const TCatalogInterfaceArgs& a)
    : p_sys_rec(a.p_sys_rec),
      p_steuer_rec(a.p_steuer_rec),
      p_kernel_data_rec(a.p_kernel_data_rec),
      p_DataBase_Rec(a.P_DataBase_Rec),
      p_ConfigDB_Rec(a.p_ConfigDB_Rec),
      p_DB_text(a.p_DB_text),
      p_DoAction(a.p_DoAction),
      p_tm_num_rec(a.p_tm_num_rec) {
  if (a.ExtConnection)
    FDBConnection = a.ExtConnection;
  else if (p_DataBase_Rec && p_DataBase_Rec->pDBLORVIKConnection)
    FDBConnection = p_DataBase_Rec->pDBLORVIKConnection.get();

  const bool connected = FDBConnection && FDBConnection->Connected();
  if (connected && p_DataBase_Rec) {
    FKatalogTablesOK = true;
    for (const char* t : {"EREIGTXT", "NEST", "PRUEFER", "MASCHINE", "PRUEFMIT"})
      if (!IsInTableNames(&p_DataBase_Rec->TableNames, t)) {
        FKatalogTablesOK = false;
        break;
      }
  }
  p_Entry = std::make_unique<eg_file_rec_t>(ZeroEntry());

  int32_t lang = p_sys_rec ? p_sys_rec->FIOLoadOption.LanguageOnAnsiFile : 0;
  if (lang <= 0) {
    if (lang != -1 && p_DB_text)
      lang = p_DB_text->fSysLang;
    else
      lang = LangKeyFromSysLocale(TSysLocale{});
  }
  FLastUsedCodePage = LangKeyToCodePage(lang);
  FLastUsedEncoding = TFileEncoding::Ansi;
  fCurrentKatalogSource = p_sys_rec ? p_sys_rec->KatalogRec.From_DB : 0;

  if (connected && FKatalogTablesOK) {
    ADO_DB_Kataloge = std::make_unique<TDBLORVIKKataloge>(FDBConnection);
    const TTableName& names = p_DataBase_Rec->TableNames;
    FOrdKlassAvailSAP = names.IndexOf("SAP_ALL_QAICA") >= 0;
    FOrdKlassAvailDB = names.IndexOf("ORDKLASS") >= 0 && names.IndexOf("ORDKLASSKAT") >= 0 &&
                       names.IndexOf("ZU_OK_OKK") >= 0;
    // A database that cannot even run the check query has no usable catalog tables; the object
    // is still made, without query holder.
    try {
      TLORVIKADOQuery check(FDBConnection);
      check.SetSQL("SELECT * FROM EREIGTXT WHERE ETTEXTNR = -10");
      check.Open();
      check.Close();
    } catch (const std::exception&) {
      NotifyHandledException();
      ADO_DB_Kataloge.reset();
      FOrdKlassAvailSAP = FOrdKlassAvailDB = false;
    }
  }
  CreateFileCatalogStores();
}

// Whoever reads the catalog file owns its stores: no other part of the system makes them, so the
// catalog object does, for a kernel that has none while the settings name a catalog file, and
// reads the file into them (source 1). A store that cannot be opened stays nil, as allowed.
void TCatalogInterface::CreateFileCatalogStores() {
  if (!p_kernel_data_rec || p_kernel_data_rec->p_katalog_data_std || !p_sys_rec ||
      p_sys_rec->KatalogRec.DefKatalogname.empty())
    return;
  auto data = std::make_unique<katalog_data_rec_t>();
  if (OpenKatalogData(*data, p_sys_rec->path_tmp) != 0) return;
  FOwnStdData = std::move(data);
  p_kernel_data_rec->p_katalog_data_std = FOwnStdData.get();
  (void)ReloadCatalogFile();  // a missing or bad file leaves the stores empty, as a reload does
}

TCatalogInterface::~TCatalogInterface() {
  if (FOwnStdData && p_kernel_data_rec && p_kernel_data_rec->p_katalog_data_std == FOwnStdData.get())
    p_kernel_data_rec->p_katalog_data_std = nullptr;
}

void TCatalogInterface::setCurrentKatalogSource(uint8_t value) {
  if (value != fCurrentKatalogSource) fCurrentKatalogSource = value;
}

bool TCatalogInterface::DatabaseOK() const {
  return FDBConnection && FDBConnection->Connected() && p_DataBase_Rec && ADO_DB_Kataloge;
}

bool TCatalogInterface::CatalogAvailDB(int32_t key) const {
  if (!DatabaseOK()) return false;
  const TTableName* names = &p_DataBase_Rec->TableNames;
  std::string e, s, a;
  if (GetCatalogTableNames(key, e, s, a) && IsInTableNames(names, e)) {
    if (key == kCatGauges) return IsInTableNames(names, "PMGRUPPE");
    if (key == kCatCavities) return IsInTableNames(names, "WERKZEUG");
    return true;
  }
  if (key == kCatProcessParamValues || key == kCatProcessParamValuesAlias) return IsInTableNames(names, "PROZPARAMWERT");
  return key == kCatReasonsForTest;
}

bool TCatalogInterface::SubKatAvailDB(int32_t key) const {
  if (!DatabaseOK()) return false;
  const TTableName* names = &p_DataBase_Rec->TableNames;
  std::string e, s, a;
  if (!GetCatalogTableNames(key, e, s, a) || !IsInTableNames(names, s) || !IsInTableNames(names, a)) return false;
  if (key == kCatInspectors || key == kCatEmployees) return !(p_sys_rec && p_sys_rec->KatalogRec.PersonsFromUsers);
  if (key == kCatOrderClasses) return FOrdKlassAvailDB;
  return true;
}

bool TCatalogInterface::CatalogAvail(int32_t KatKey) const {
  if (fCurrentKatalogSource == kCatSourceDB) return CatalogAvailDB(KatKey);
  return InFileCatalogs(KatKey);
}

bool TCatalogInterface::SubKatAvail(int32_t KatKey) const {
  if (fCurrentKatalogSource == kCatSourceDB) return DatabaseOK() && SubKatAvailDB(KatKey);
  if (!InFileCatalogs(KatKey) || KatKey == kCatReasonsForTest) return false;
  return !IsPersonsFromUsersCatalog(KatKey);
}

bool TCatalogInterface::IsPersonsFromUsersCatalog(int32_t key) const {
  return (key == kCatInspectors || key == kCatEmployees) && p_sys_rec && p_sys_rec->KatalogRec.PersonsFromUsers;
}

bool TCatalogInterface::ShallIUseExternCatalog() { return p_sys_rec && p_sys_rec->KatalogRec.ExternPMKatalog; }

bool TCatalogInterface::ReadOnly(int32_t CatalogKey) {
  return IsPersonsFromUsersCatalog(CatalogKey) || (CatalogKey == kCatGauges && ShallIUseExternCatalog()) ||
         CatalogKey == kCatReasonsForTest;
}

katalog_file_t* TCatalogInterface::GetKatalog(TCatalogType KatType) const {
  if (!p_kernel_data_rec) return nullptr;
  katalog_data_rec_t* data = fCurrentKatalogSource == kCatSourceStd   ? p_kernel_data_rec->p_katalog_data_std
                             : fCurrentKatalogSource == kCatSourceVrk ? p_kernel_data_rec->p_katalog_data_vrk
                                                          : nullptr;
  return data ? data->Store(KatType) : nullptr;
}

katalog_file_t* TCatalogInterface::GetKatalog(int32_t KatKey) const {
  return GetKatalog(KatKey == kCatEvents         ? ctEreignis
                    : KatKey == kCatOrderClasses ? ctOrdKlass
                    : KatKey == kCatProcessParams ? ctPParam
                                                  : ctGeneral);
}

int32_t TCatalogInterface::GetColumnKeyList(std::vector<int32_t>& L, int32_t k) {
  ClearColumnKeyList(L);
  auto range = [&](int32_t from, int32_t to) {
    for (int32_t i = from; i <= to; ++i) L.push_back(i);
  };
  switch (k) {
    case kCatCustomers: case kCatManufacturers: case kCatSuppliers: case kCatInspectors: case kCatEmployees:
      range(k + 2, k + 9);
      L.push_back(k + 502);
      break;
    case kCatGauges: range(4072, 4079); L.insert(L.end(), {4575, 4576, 4572}); break;
    case kCatMaterials: case 4200: range(k + 2, k + 5); L.push_back(k + 502); break;
    case kCatMachines: range(4062, 4067); L.push_back(4562); break;
    case kCatOrderClasses: range(4232, 4237); L.insert(L.end(), {4739, 4732}); break;
    case kCatUnits: L = {4083, 4582}; break;
    case kCatProcessParams: L = {4242, 4243, 4244, 4742}; break;
    case kCatProcessParamValues: case kCatProcessParamValuesAlias: L = {4245, 4246, 4249}; break;
    case kCatReasonsForTest: L = {4262, 4263}; break;
    default: L = {k + 2, k + 3, k + 502}; break;
  }
  return 0;
}

void TCatalogInterface::ClearColumnKeyList(std::vector<int32_t>& ColumnKeyList) { ColumnKeyList.clear(); }

std::string TCatalogInterface::ColumnKeyListToString(int32_t CatalogKey) {
  std::vector<int32_t> l;
  std::string text;
  if (GetColumnKeyList(l, CatalogKey) == 0)
    for (int32_t k : l) text += '(' + std::to_string(k) + ",0)";
  return text;
}

std::string TCatalogInterface::GetCatalogName(int32_t CatalogKey, TSAPorCAQ SAPorCAQ, uint8_t WhichCatalog_4220) {
  auto T = [&](int32_t g, int32_t k, int32_t s, int32_t plural = 0) { return GetDBText(p_DB_text, g, k, s, plural); };
  switch (CatalogKey) {
    case kCatCustomers: return T(5, 11060, 1);
    case kCatManufacturers: return T(5, 11020, 1);
    case kCatSuppliers: return T(5, 11070, 1);
    case kCatOrders: return T(5, 12320, 5);
    case kCatMaterials: return T(5, 11030, 1);
    case kCatDrawings: return T(5, 11040, 1);
    case kCatMachines: return T(5, 11080, 1);
    case kCatGauges: return T(5, 12400, 1);
    case kCatUnits: return T(5, 12141, 5);
    case kCatInspectors: return T(5, 12420, 1);
    case kCatContractors: return T(5, 11050, 1);
    case kCatProducts: return T(5, 10500, 1);
    case kCatEmployees: return T(2, 9379, 1);
    case kCatEvents:
      return WhichCatalog_4220 == kEventPartMeasures ? T(2, 9370, 25)
             : WhichCatalog_4220 == kEventPartCauses ? T(2, 9370, 30)
                                                     : T(5, 12060, 1);
    case kCatOrderClasses:
      if (SAPorCAQ == socSAP && OrdKlassAvailSAP()) return T(5, 12019, 1) + " SAP";
      if (!OrdKlassAvailDB() && !IsFileCatalogSource(fCurrentKatalogSource)) return {};
      return T(5, 12019, 1);
    case kCatProcessParams: return T(2, 19180, 2);
    case kCatProcessParamValues: case kCatProcessParamValuesAlias: return T(2, 19180, 5, 1);
    case kCatCavities: return T(5, 10007, 5);
    case kCatReasonsForTest: return T(5, 10015, 1);
    case kCatFree1: return T(5, 10061, 1);
    case kCatFree2: return T(5, 10062, 1);
    case kCatFree3: return T(5, 10063, 1);
    default: return {};
  }
}

CatalogSqlContext TCatalogInterface::SqlContext() const {
  CatalogSqlContext c;
  c.KatalogTablesOK = FKatalogTablesOK;
  c.OrdKlassAvailSAP = FOrdKlassAvailSAP;
  if (p_sys_rec) {
    c.MassnahmeStartKey = p_sys_rec->KatalogRec.MassnahmeStartKey;
    c.UrsacheStartKey = p_sys_rec->KatalogRec.UrsacheStartKey;
  }
  c.SubKatAvailDB = [this](int32_t k) { return SubKatAvailDB(k); };
  return c;
}

std::string GetTestReasonText(DB_text_t* p_DB_text, int32_t Key) {
  int32_t sub = 0;
  switch (Key) {
    case kReasonOngoing: sub = 110; break;
    case kReasonSpecial: sub = 3; break;
    case kReasonAudit: sub = 150; break;
    case kReasonFirstPart: sub = 201; break;
    case kReasonRawMaterial: sub = 301; break;
    case kReasonPreRun: sub = 401; break;
    default: return "---";
  }
  return GetDBText(p_DB_text, 2, 19169, sub);
}

void SubKatNameToEntry(int32_t CatalogKey, eg_file_rec_t& e, const std::string& Name) {
  switch (CatalogKey) {
    case kCatCustomers: case kCatManufacturers: case kCatSuppliers: SetEntryText(e.FName1, Name); break;
    case kCatGauges: SetEntryText(e.Bezeichnung, Name); break;
    case kCatInspectors: case kCatEmployees: SetEntryText(e.Name2, Name); break;
    case kCatOrderClasses: SetEntryText(e.OKLangText, Name); break;
    case kCatProcessParams: SetEntryText(e.PPLangText, Name); break;
    default: SetEntryText(e.Text, Name); break;
  }
}

std::string SubKatNameFromEntry(const eg_file_rec_t* e) {
  if (!e) return {};
  switch (e->Key1) {
    case kCatCustomers: case kCatManufacturers: case kCatSuppliers: return EntryText(e->FName1);
    case kCatGauges: return EntryText(e->Bezeichnung);
    case kCatInspectors: case kCatEmployees: return EntryText(e->Name2);
    case kCatOrderClasses: {
      std::string s = EntryText(e->OKLangText);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s;
    }
    case kCatProcessParams: return EntryText(e->PPLangText);
    default: return EntryText(e->Text);
  }
}

}  // namespace lorvik
