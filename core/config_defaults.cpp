// Reset-to-defaults procedures of the configuration sub-records.
#include "core/config_defaults.h"


#include "core/passwords.h"

#include <utility>

namespace lorvik {

void InitPrinterRec(konf_printer_rec_t* rec) {
  if (rec == nullptr) return;
  *rec = konf_printer_rec_t{};
  rec->Color_art = 2;
  rec->Out_art = 33;
  rec->printer_pen = 2;
}

int InitGlobalGrafikRec(Global_grafik_rec_t* rec, Owned<color_gw_rec_t> colour) {
  if (rec == nullptr) return -1;
  rec->p_color_gw_rec = std::move(colour);
  rec->zg3 = kRecordCheckWord;
  return 0;
}

int FreeGlobalGrafikRec(Global_grafik_rec_t* rec) {
  if (rec == nullptr) return -1;
  rec->p_color_gw_rec.reset();
  return 0;
}

void InitKonfGrafRec(konf_graf_B_rec_t* rec, Owned<color_gw_rec_t> colour) {
  if (rec == nullptr) return;
  rec->bk_color_mode = 0;
  rec->CustomerColor_Array.fill(0);
  rec->Global_grafik_rec.zg3 = 0;
  InitGlobalGrafikRec(&rec->Global_grafik_rec, std::move(colour));
}

void InitFormatStrucInst(format_struc_inst_t* rec) {
  if (rec == nullptr) return;
  *rec = format_struc_inst_t{1, 5, 2, 2, 5, 2, 2, 1, 2, 0, false, false};
}

void InitQccLimitKFieldList(Owned<std::vector<int32_t>>& list) {
  if (!list) list = MakeOwned<std::vector<int32_t>>();
  *list = {8011, 8012, 8013, 8014, 8015, 8111, 8112, 8113, 8114, 8115};
}

int InitKatalogRec(Katalog_rec_t* rec) {
  if (rec == nullptr) return -1;
  *rec = Katalog_rec_t{};
  rec->PersonsFromUsersGroup = -1;
  rec->MassnahmeStartKey = 10000;
  rec->UrsacheStartKey = 20000;
  rec->FileEncoding = TFileEncoding::Ansi;
  return 0;
}

void InitDbSaveOptionRec(db_save_option_rec_t& rec) { rec = db_save_option_rec_t{}; }

void InitDBLesenKonfRechte(DBLesenKonfRechte_rec_t* rec) {
  if (rec == nullptr) return;
  *rec = DBLesenKonfRechte_rec_t{3, 2, 3, 3, 3, 1, 3, 3, 3, 3, 3, 2, 3, 3, 2, 1, 1, 2};
}

void InitSysKonfigRechte(SysKonfigRechte_rec_t* rec) {
  if (rec == nullptr) return;
  *rec = SysKonfigRechte_rec_t{2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                               1, 1, 1, 1, 2, 3, 3, 3, 3, 3};
}

int InitMMPConfigRec(MMP_config_rec_t* rec) {
  if (rec == nullptr) return 32;
  *rec = MMP_config_rec_t{};
  rec->KFeld_Bonus = 60;
  rec->CharClass_NormalizedChar = -1;
  return 0;
}

int InitUserGroupRightRec(DB_UserGroup_Right_rec_t* rec) {
  if (rec == nullptr) return -1;
  *rec = DB_UserGroup_Right_rec_t{};
  rec->UserGroup = 999;
  rec->GroupName = "NN";
  rec->PROTECT_VERTEILUNG_BERECHNEN = true;
  rec->PROTECT_RFDB_Cfg_Light = true;
  return 0;
}

int InitFDARec(FDA_rec_t* rec) {
  if (rec == nullptr) return -1;
  *rec = FDA_rec_t{};
  return 0;
}

namespace {
UserRecordDefaults& user_defaults() {
  // A fixed two-character password, and the same password in the scrambled form.
  static UserRecordDefaults d = [] {
    std::string body;
    ScramblePassword("NN", 1, body);
    return UserRecordDefaults{"NN", kScrambledPasswordMark + body + kScrambledPasswordMark};
  }();
  return d;
}
}  // namespace

const UserRecordDefaults& GetUserRecordDefaults() { return user_defaults(); }
void SetUserRecordDefaults(const UserRecordDefaults& defaults) { user_defaults() = defaults; }

int InitDBUserRec(DB_User_rec_t* rec) {
  if (rec == nullptr) return -1;
  *rec = DB_User_rec_t{};
  rec->UserNo = -1;
  rec->G_UserNo = 0;
  rec->UserGroup = -1;
  rec->UserName = "NN";
  rec->PasswortCLEAR = user_defaults().PasswortCLEAR;
  rec->PasswortCRY = user_defaults().PasswortCRY;
  for (std::string* s : {&rec->Bereich, &rec->Abteilung, &rec->Werkstatt, &rec->Kostenstelle,
                         &rec->Name, &rec->Firma, &rec->Telefon, &rec->Fax, &rec->Mail,
                         &rec->ADGroups})
    *s = "NN";
  InitUserGroupRightRec(&rec->Rights);
  return 0;
}

void InitWorkstationRec(Workstation_rec_t* rec) {
  if (rec == nullptr) return;
  *rec = Workstation_rec_t{};
  os::TryStringToGuid("{00000000-0000-0000-0000-000000000000}", rec->STATION_GUID);
}

void ClearWorkstationTexts(Workstation_rec_t* rec) {
  if (rec == nullptr) return;
  for (std::string* s : {&rec->STATION_NO, &rec->STATION_DESC, &rec->STATION_IP,
                         &rec->STATION_PATH, &rec->STATION_SORT})
    s->clear();
}

namespace {
// Flag of each K-number in the value-store selection; 97 stands for UseWZR.
struct SwapFlag {
  int32_t kfeld;
  bool konfig_swap_urwerte_rec_t::*flag;
};
using R = konfig_swap_urwerte_rec_t;
constexpr SwapFlag kSwapFlags[] = {
    {97, &R::UseWZR},   {6, &R::UseK0006},  {7, &R::UseK0007},  {8, &R::UseK0008},
    {9, &R::UseK0009},  {10, &R::UseK0010}, {11, &R::UseK0011}, {12, &R::UseK0012},
    {14, &R::UseK0014}, {15, &R::UseK0015}, {16, &R::UseK0016}, {17, &R::UseK0017},
    {53, &R::UseK0053}, {54, &R::UseK0054}, {55, &R::UseK0055}, {56, &R::UseK0056},
    {57, &R::UseK0057}, {58, &R::UseK0058}, {59, &R::UseK0059}, {60, &R::UseK0060},
    {61, &R::UseK0061}, {62, &R::UseK0062}, {63, &R::UseK0063}, {80, &R::UseK0080},
    {81, &R::UseK0081},
};
}  // namespace

int InitSwapUrwerteAll(konfig_swap_urwerte_rec_t* rec) {
  if (rec == nullptr) return 32;
  for (const auto& f : kSwapFlags)
    if (f.kfeld != 9) rec->*f.flag = true;
  return 0;
}

int InitSwapUrwerteStandard(konfig_swap_urwerte_rec_t* rec) {
  if (rec == nullptr) return 32;
  static constexpr int32_t kStandard[] = {97, 6, 7, 8, 9, 10, 11, 12, 53};
  for (const auto& f : kSwapFlags) {
    bool on = false;
    for (int32_t k : kStandard) on |= (k == f.kfeld);
    rec->*f.flag = on;
  }
  return 0;
}

bool SwapUrwerteUsesKFeld(int32_t kfeld, const konfig_swap_urwerte_rec_t& rec) {
  if (kfeld == 2 || kfeld == 4 || kfeld == 5) return true;
  for (const auto& f : kSwapFlags)
    if (f.kfeld == kfeld) return rec.*f.flag;
  return false;
}

int InitSysMemoryRec(konfig_sys_memory_rec_t* rec, bool large) {
  if (rec == nullptr) return 32;
  rec->swap_breite_urwerte = large ? 1250 : 16;
  rec->swap_breite_kennwerte = large ? 512 : 16;
  rec->swap_ram_size = 65000;
  rec->swap_ram_size_urwerte = 65000;
  rec->swap_merkmal_anz = large ? 1 : 0;
  rec->swap_in_memory = 0;
  rec->MerkmalCacheSize = large ? 10 : 0;
  rec->swap_breite_urwerte_neu = rec->swap_breite_urwerte;
  rec->swap_breite_kennwerte_neu = rec->swap_breite_kennwerte;
  rec->swap_ram_size_neu = rec->swap_ram_size;
  rec->swap_ram_size_urwerte_neu = rec->swap_ram_size_urwerte;
  rec->swap_merkmal_anz_neu = rec->swap_merkmal_anz;
  rec->MerkmalCacheSize_Neu = rec->MerkmalCacheSize;
  return 0;
}

}  // namespace lorvik
