#include "catalogs/catalog_access.h"

#include <exception>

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
  return (key >= 4000 && key <= 4120 && key % 10 == 0) || key == 4220 || key == 4230 || key == 4240 ||
         key == 4250 || key == 4260 || key == 4270 || key == 4280 || key == 4290;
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
    if (key == 4070) return IsInTableNames(names, "PMGRUPPE");
    if (key == 4250) return IsInTableNames(names, "WERKZEUG");
    return true;
  }
  if (key == 4241 || key == 4247) return IsInTableNames(names, "PROZPARAMWERT");
  return key == 4260;
}

bool TCatalogInterface::SubKatAvailDB(int32_t key) const {
  if (!DatabaseOK()) return false;
  const TTableName* names = &p_DataBase_Rec->TableNames;
  std::string e, s, a;
  if (!GetCatalogTableNames(key, e, s, a) || !IsInTableNames(names, s) || !IsInTableNames(names, a)) return false;
  if (key == 4090 || key == 4120) return !(p_sys_rec && p_sys_rec->KatalogRec.PersonsFromUsers);
  if (key == 4230) return FOrdKlassAvailDB;
  return true;
}

bool TCatalogInterface::CatalogAvail(int32_t KatKey) const {
  if (fCurrentKatalogSource == 2) return CatalogAvailDB(KatKey);
  return InFileCatalogs(KatKey);
}

bool TCatalogInterface::SubKatAvail(int32_t KatKey) const {
  if (fCurrentKatalogSource == 2) return DatabaseOK() && SubKatAvailDB(KatKey);
  if (!InFileCatalogs(KatKey) || KatKey == 4260) return false;
  return !IsPersonsFromUsersCatalog(KatKey);
}

bool TCatalogInterface::IsPersonsFromUsersCatalog(int32_t key) const {
  return (key == 4090 || key == 4120) && p_sys_rec && p_sys_rec->KatalogRec.PersonsFromUsers;
}

bool TCatalogInterface::ShallIUseExternCatalog() { return p_sys_rec && p_sys_rec->KatalogRec.ExternPMKatalog; }

bool TCatalogInterface::ReadOnly(int32_t CatalogKey) {
  return IsPersonsFromUsersCatalog(CatalogKey) || (CatalogKey == 4070 && ShallIUseExternCatalog()) ||
         CatalogKey == 4260;
}

katalog_file_t* TCatalogInterface::GetKatalog(TCatalogType KatType) const {
  if (!p_kernel_data_rec) return nullptr;
  katalog_data_rec_t* data = fCurrentKatalogSource == 1   ? p_kernel_data_rec->p_katalog_data_std
                             : fCurrentKatalogSource == 3 ? p_kernel_data_rec->p_katalog_data_vrk
                                                          : nullptr;
  return data ? data->Store(KatType) : nullptr;
}

katalog_file_t* TCatalogInterface::GetKatalog(int32_t KatKey) const {
  return GetKatalog(KatKey == 4220 ? ctEreignis : KatKey == 4230 ? ctOrdKlass : KatKey == 4240 ? ctPParam : ctGeneral);
}

int32_t TCatalogInterface::GetColumnKeyList(std::vector<int32_t>& L, int32_t k) {
  ClearColumnKeyList(L);
  auto range = [&](int32_t from, int32_t to) {
    for (int32_t i = from; i <= to; ++i) L.push_back(i);
  };
  switch (k) {
    case 4000: case 4010: case 4020: case 4090: case 4120: range(k + 2, k + 9); L.push_back(k + 502); break;
    case 4070: range(4072, 4079); L.insert(L.end(), {4575, 4576, 4572}); break;
    case 4040: case 4200: range(k + 2, k + 5); L.push_back(k + 502); break;
    case 4060: range(4062, 4067); L.push_back(4562); break;
    case 4230: range(4232, 4237); L.insert(L.end(), {4739, 4732}); break;
    case 4080: L = {4083, 4582}; break;
    case 4240: L = {4242, 4243, 4244, 4742}; break;
    case 4241: case 4247: L = {4245, 4246, 4249}; break;
    case 4260: L = {4262, 4263}; break;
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
    case 4000: return T(5, 11060, 1);
    case 4010: return T(5, 11020, 1);
    case 4020: return T(5, 11070, 1);
    case 4030: return T(5, 12320, 5);
    case 4040: return T(5, 11030, 1);
    case 4050: return T(5, 11040, 1);
    case 4060: return T(5, 11080, 1);
    case 4070: return T(5, 12400, 1);
    case 4080: return T(5, 12141, 5);
    case 4090: return T(5, 12420, 1);
    case 4100: return T(5, 11050, 1);
    case 4110: return T(5, 10500, 1);
    case 4120: return T(2, 9379, 1);
    case 4220:
      return WhichCatalog_4220 == 2 ? T(2, 9370, 25) : WhichCatalog_4220 == 3 ? T(2, 9370, 30) : T(5, 12060, 1);
    case 4230:
      if (SAPorCAQ == socSAP && OrdKlassAvailSAP()) return T(5, 12019, 1) + " SAP";
      if (!OrdKlassAvailDB() && !IsFileCatalogSource(fCurrentKatalogSource)) return {};
      return T(5, 12019, 1);
    case 4240: return T(2, 19180, 2);
    case 4241: case 4247: return T(2, 19180, 5, 1);
    case 4250: return T(5, 10007, 5);
    case 4260: return T(5, 10015, 1);
    case 4270: return T(5, 10061, 1);
    case 4280: return T(5, 10062, 1);
    case 4290: return T(5, 10063, 1);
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
    case 0: sub = 110; break;
    case 10: sub = 3; break;
    case 20: sub = 150; break;
    case 30: sub = 201; break;
    case 40: sub = 301; break;
    case 50: sub = 401; break;
    default: return "---";
  }
  return GetDBText(p_DB_text, 2, 19169, sub);
}

void SubKatNameToEntry(int32_t CatalogKey, eg_file_rec_t& e, const std::string& Name) {
  switch (CatalogKey) {
    case 4000: case 4010: case 4020: SetEntryText(e.FName1, Name); break;
    case 4070: SetEntryText(e.Bezeichnung, Name); break;
    case 4090: case 4120: SetEntryText(e.Name2, Name); break;
    case 4230: SetEntryText(e.OKLangText, Name); break;
    case 4240: SetEntryText(e.PPLangText, Name); break;
    default: SetEntryText(e.Text, Name); break;
  }
}

std::string SubKatNameFromEntry(const eg_file_rec_t* e) {
  if (!e) return {};
  switch (e->Key1) {
    case 4000: case 4010: case 4020: return EntryText(e->FName1);
    case 4070: return EntryText(e->Bezeichnung);
    case 4090: case 4120: return EntryText(e->Name2);
    case 4230: {
      std::string s = EntryText(e->OKLangText);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s;
    }
    case 4240: return EntryText(e->PPLangText);
    default: return EntryText(e->Text);
  }
}

}  // namespace lorvik
