// Configuration sub-records of the settings record and the user administration, and the
// procedures that reset them to their defaults.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/file_encoding.h"
#include "core/owned.h"
#include "platform/os/guid.h"

namespace lorvik {

inline constexpr int32_t kRecordCheckWord = 0x014FE030;  // zg3 of an initialised record

struct color_gw_rec_t;  // graphics layer

// Output kinds (Out_art of the printer settings, out_art of a drawing context): where a painting goes.
inline constexpr int32_t kOutArtImage = 0;            // the form's own image
inline constexpr int32_t kOutArtForeignCanvas = 1;    // a caller's canvas: no output of the form's own
inline constexpr int32_t kOutArtClipboard = 12;       // an enhanced metafile on the clipboard
inline constexpr int32_t kOutArtWmfFile = 21;         // a (not enhanced) metafile file
inline constexpr int32_t kOutArtEmfFile = 22;         // an enhanced metafile file
inline constexpr int32_t kOutArtBitmapFile = 23;
inline constexpr int32_t kOutArtJpegFile = 24;
inline constexpr int32_t kOutArtSvgFile = 26;
inline constexpr int32_t kOutArtLangCharset = 27;     // fonts take the character set of the language key
inline constexpr int32_t kOutArtPrintMetafile = 31;   // the printer, through a metafile
inline constexpr int32_t kOutArtPrintBitmap = 32;     // the printer, through a bitmap
inline constexpr int32_t kOutArtPrinterCanvas = 33;   // the printer's own canvas

// Colour kinds (Color_art): every pen black or every pen white; other values keep the colours.
inline constexpr int32_t kColorArtKeep = 1;
inline constexpr int32_t kColorArtBlack = 2;
inline constexpr int32_t kColorArtWhite = 3;

struct konf_printer_rec_t {
  int32_t Color_art = 0;
  int32_t Out_art = 0;
  int32_t printer_pen = 0;
  std::string PDFDefDriver;
  bool PDFScreenRes = false;
  std::string PDFDateiName;
  bool DirectPdf = false;
  bool PdfA = false;
  int32_t PdfConverterTimeout = 120;  // seconds a PDF converter may run before it is stopped
};
void InitPrinterRec(konf_printer_rec_t* rec);

struct Global_grafik_rec_t {
  Owned<color_gw_rec_t> p_color_gw_rec;
  int32_t zg3 = 0;
};

struct konf_graf_B_rec_t {
  int32_t bk_color_mode = 0;
  Global_grafik_rec_t Global_grafik_rec;
  std::array<uint32_t, 16> CustomerColor_Array{};
};
// -1 for nil, else 0. The colour record is made by the graphics layer (NewColorGwRec) and
// handed in; the record takes it over.
int InitGlobalGrafikRec(Global_grafik_rec_t* rec, Owned<color_gw_rec_t> colour = nullptr);
int FreeGlobalGrafikRec(Global_grafik_rec_t* rec);
void InitKonfGrafRec(konf_graf_B_rec_t* rec, Owned<color_gw_rec_t> colour = nullptr);

struct format_struc_inst_t {
  int32_t Format = 0;
  int32_t sig_stellen = 0;
  int32_t mw_nkst_add = 0;
  int32_t quantile_nkst_add = 0;
  int32_t anteile_nkst_prozent = 0;
  int32_t anteile_nkst_ppm = 0;
  int32_t c_werte_nkst = 0;
  int32_t erfuellungsgrad_nkst = 0;
  int32_t tol_aus_nkst_prozent = 0;
  int32_t tol_aus_nkst_ppm = 0;
  bool AusgabepunkteFDA = false;
  bool global_stellen_bypass = false;
};
void InitFormatStrucInst(format_struc_inst_t* rec);

// Creates the list when missing, else empties it, then appends the ten QCC limit K-fields.
void InitQccLimitKFieldList(Owned<std::vector<int32_t>>& list);


struct Katalog_rec_t {
  std::string DefKatalogname;
  double KatalogDateiDatum = 0;
  uint8_t From_DB = 0;
  bool From_DB_tmp = false;
  bool PersonsFromUsers = false;
  int32_t PersonsFromUsersGroup = 0;
  int32_t MassnahmeStartKey = 0;
  int32_t UrsacheStartKey = 0;
  std::optional<TFileEncoding> FileEncoding;  // empty: no encoding chosen
  bool ExternPMKatalog = false;
};
int InitKatalogRec(Katalog_rec_t* rec);  // -1 for nil, else 0

struct db_save_option_rec_t {
  bool TeileMessung = false;
  bool CopyNewCharsToChildPP = true;
  bool DeleteCharsInChildPP = false;
};
// Resets the record to its defaults (False, True, False).
void InitDbSaveOptionRec(db_save_option_rec_t& rec);

struct DBLesenKonfRechte_rec_t {
  uint8_t CreateEditQueries = 0, ChangeDisplFields = 0, SelectValues = 0, AutomaticQuery = 0,
          ComparePartsOrPeriods = 0, ShowFilters = 0, ConfigDialog = 0, SavePartsToFiles = 0,
          CreateEditFilters = 0, ChangeQuickfColumns = 0, ChangeQuickfPlacehldr = 0,
          ChangeQuickfContent = 0, ImExportQuickfilters = 0, SaveSettings = 0, RemoveFilters = 0,
          ActivateSimpleFilters = 0, ChangeSimpleFilters = 0, ShowBlockedParts = 0;
};
void InitDBLesenKonfRechte(DBLesenKonfRechte_rec_t* rec);

struct SysKonfigRechte_rec_t {
  uint8_t RibbonConfig = 0, RibbonConfForGroups = 0, StyleDefinition = 0, AlarmConfig = 0,
          AlarmPriority = 0, MeasQuantities = 0, Paths = 0, ImageStorage = 0, ExcelExport = 0,
          ArchSyst = 0, ExternalFiles = 0, ReportingRepAssignmt = 0, ReportingDivAssignmt = 0,
          ReportingConfig = 0, UploadConfig = 0, WindowLayout = 0, FieldDefinitions = 0,
          EmailConfig = 0, GlobalColorSettings = 0, DataRecordConfig = 0, GeneralSettings = 0;
};
void InitSysKonfigRechte(SysKonfigRechte_rec_t* rec);

struct MMP_config_rec_t {
  bool EnableMMPCalc = false;
  int32_t KFeld_Bonus = 0;
  int32_t MMP_DatamodelMode = 0;
  int32_t CharClass_NormalizedChar = 0;
  std::string compatStr;
};
int InitMMPConfigRec(MMP_config_rec_t* rec);  // 32 for nil, else 0

struct DB_UserGroup_Right_rec_t {
  int32_t UserGroup = 0;
  std::string GroupName;
  bool Messw_Eingabe = false, Messw_Aendern = false, ZusDat_Aendern = false,
       Pplan_Eingabe = false, Pplan_Aendern = false, UserQueries = false, KatEdit = false,
       SubKatEdit = false, DBSave = false, ChangeStrategy = false, Syskonfig = false,
       PROTECT_AUSWAHLSTRATEGY = false, PROTECT_DELETE_TEILAUSDB = false,
       PROTECT_SELEKTION_INGRAFIK = false, PROTECT_AUSREISSER_ENTFERNEN = false,
       PROTECT_VERTEILUNG_AENDERN = false, PROTECT_ANALYSE_QRK_AENDERN = false,
       PROTECT_SPC_QRK_AENDERN = false, PROTECT_AUSGABEPUNKT_AENDERN = false, DB_Admin = false,
       PROTECT_SIGNATUR_VIEW = false, PROTECT_SIGNATUR_CREATE = false,
       PROTECT_PRUEFERNAME_EINGABE = false, PROTECT_SEEALLPARTS = false,
       EXTENDED_MMSELECT = false, USERADMIN = false, PROTECT_SEE_CHANGE_HISTORY = false,
       PROTECT_PROCMAN = false, PROTECT_IMPORT = false, PROTECT_EXPORT = false,
       PROTECT_CONFIG_WS = false, PROTECT_MANAGE_REP = false, PROTECT_EXEMPTCHARS = false,
       PROTECT_MODIFYDISTNO = false, PROTECT_CREATEMAINNODE = false,
       PROTECT_CHANGE_DBCONN = false, PROTECT_VERTEILUNG_BERECHNEN = false,
       PROTECT_AUSWAHLGCSUBSTRATEGY = false, Close_PDCA = false,
       DENIED_LOADSAVE_USER_CFG = false, PROTECT_Lock_TestPlan = false,
       Create_DBConnection = false, Syskonfig_Light = false, PROTECT_RFDB_Cfg_Light = false,
       PROTECT_RFDB_Cfg_Full = false, Remove_UserLock = false, PROTECT_WebStart_Hesket = false,
       PROTECT_WebStart_Garnow = false, PROTECT_WebStart_Calvex = false,
       PROTECT_WebStart_Orvane = false;
};
int InitUserGroupRightRec(DB_UserGroup_Right_rec_t* rec);  // -1 for nil, else 0

struct FDA_rec_t {
  int32_t FDA_PWD_Length = 0, FDA_PWD_Max_Days = 0, FDA_PWD_Anz_Sonder_Char = 0,
          FDA_PWD_Anz_Num_Char = 0, FDA_Zyklus_Same_PWD = 0;
  bool FDA_LOG_Rights_Changes = false, FDA_LOG_User_Drag_Drop = false,
       FDA_PWD_Change_At_First = false;
  int32_t FDA_Lock_UnLock_User_Day = 0;
  bool FDA_Lock_New_Part = false, FDA_LOG_User_Log = false;
  int32_t FDA_PWD_Anz_Big_Char = 0, FDA_PWD_Anz_Small_Char = 0;
  bool FDA_CAN_NOT_USER_DELETE = false, FDA_PWD_CaseSensitive = false;
};
int InitFDARec(FDA_rec_t* rec);  // -1 for nil, else 0

struct DB_User_rec_t {
  int32_t UserNo = 0;
  int32_t G_UserNo = 0;
  int32_t UserGroup = 0;
  std::string UserName, PasswortCLEAR, PasswortCRY, Bereich, Abteilung, Werkstatt, Kostenstelle,
      Name, Firma, Telefon, Fax, Mail, ADGroups;
  int32_t UserFlags = 0;
  std::string UserDomain;
  bool PWD_IS_HASH = false;
  DB_UserGroup_Right_rec_t Rights;
};

// The passwords a fresh user record carries. They are a setting of the program (it may set
// them from its configuration before any user record is made); not thread-safe to change.
struct UserRecordDefaults {
  std::string PasswortCLEAR;  // two characters
  std::string PasswortCRY;    // chr(4), scrambled characters, chr(4)
};
const UserRecordDefaults& GetUserRecordDefaults();
void SetUserRecordDefaults(const UserRecordDefaults& defaults);
int InitDBUserRec(DB_User_rec_t* rec);  // -1 for nil, else 0

using TGUID = os::Guid;  // Windows field layout

struct Workstation_rec_t {
  TGUID STATION_GUID{};
  std::string STATION_NO, STATION_DESC, STATION_IP, STATION_PATH, STATION_SORT;
};
void InitWorkstationRec(Workstation_rec_t* rec);
void ClearWorkstationTexts(Workstation_rec_t* rec);

struct konfig_swap_urwerte_rec_t {
  bool UseWZR = false, UseK0006 = false, UseK0007 = false, UseK0008 = false, UseK0009 = false,
       UseK0010 = false, UseK0011 = false, UseK0012 = false, UseK0014 = false, UseK0015 = false,
       UseK0016 = false, UseK0017 = false, UseK0053 = false, UseK0054 = false, UseK0055 = false,
       UseK0056 = false, UseK0057 = false, UseK0058 = false, UseK0059 = false, UseK0060 = false,
       UseK0061 = false, UseK0062 = false, UseK0063 = false, UseK0080 = false, UseK0081 = false;
};
int InitSwapUrwerteAll(konfig_swap_urwerte_rec_t* rec);       // 32 for nil, else 0
int InitSwapUrwerteStandard(konfig_swap_urwerte_rec_t* rec);  // 32 for nil, else 0
bool SwapUrwerteUsesKFeld(int32_t kfeld, const konfig_swap_urwerte_rec_t& rec);

struct konfig_sys_memory_rec_t {
  int32_t swap_breite_urwerte = 0, swap_breite_kennwerte = 0, swap_ram_size = 0,
          swap_ram_size_urwerte = 0, swap_merkmal_anz = 0, swap_in_memory = 0,
          MerkmalCacheSize = 0;
  int32_t swap_breite_urwerte_neu = 0, swap_breite_kennwerte_neu = 0, swap_ram_size_neu = 0,
          swap_ram_size_urwerte_neu = 0, swap_merkmal_anz_neu = 0, MerkmalCacheSize_Neu = 0;
  int32_t swap_fifo_size_neu = 0;
};
int InitSysMemoryRec(konfig_sys_memory_rec_t* rec, bool large);  // 32 for nil, else 0

}  // namespace lorvik
