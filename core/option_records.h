// Records of the transfer-file options, the alarm-message sender and the inspection order that
// the settings and run-control records hold by value. Their reset routines live with the folder
// that uses them (fileio, alarms, datamodel).
#pragma once

#include <cstdint>
#include <string>

#include "core/owned.h"

namespace lorvik {

class TKFeldList;
class TResultKeyList;
class TDBInfoKeyList;

struct FIOSaveOption_t {
  uint32_t SaveMode = 0;
  int32_t WBufsize = 0;
  int32_t StorePrecision = 0;
  uint8_t OEM_Zeichen = 0;
  bool VergissDieOptimierung = false;
  bool KatalogInDFDUseSystemState = false;
  bool KatalogInDFD = false;
  bool KatalogRefAlsText = false;
  uint8_t Sepa_add = 0;
  uint8_t Sepa_mm = 0;
  uint8_t DFXSaveModeValues = 0;
  uint8_t DefaultEncoding = 0;
  uint8_t sepa_dec = 0;
  uint8_t qrk_save_option = 0;
  uint8_t verteilung_save_option = 0;
  uint8_t klassierungung_save_option = 0;
  uint8_t trendkomp_save_option = 0;
  int32_t deselekt_save_attr = 0;
  uint8_t Fio_saveWertMode = 0;
  int32_t Fio_saveWertAnzahl = 0, Fio_saveWertNrStart = 0, Fio_saveWertNrEnd = 0;
  uint8_t Fio_saveMerkmalMode = 0;
  bool UplSave_active = false;
  std::string UplSave_BaseDir, UplSave_Email, UplSave_Email_zus_info;
  bool EmergUplChecked = false;
  std::string ExternalUploadCMD;
  bool AlwaysUpperCaseFilename = false;
  bool AutoUpload_active = false;
  std::string AutoUpload_baseDir, AutoUpload_zus_info;
  uint8_t AutoUpload_mode = 0;
  int32_t AutoUploadFilenameGeneration = 0;
  std::string AutoUploadFilenameGenerationFormatstring;
  bool DoNotSaveTeilGuid = false, SaveStrategyinK1300 = false, SuppressEncodingMsg = false;
};

struct FIOLoadOption_t {
  int32_t RBufSize = 0;
  uint8_t DefaultCharClass = 0;
  int32_t Default_nst_8500 = 0;
  uint8_t Default_StprArt_8501 = 0;
  uint8_t OEM_Zeichen = 0;
  bool UseSystemSeparator = false;
  bool EnableLargeStrings = false;
  int32_t LanguageOnAnsiFile = 0;
  bool ZusatzdatenUbernahmeBeiK000x = false;
  bool LeerzeichenFiltern = false;
  bool CreateFileErrorLog = false;
  bool useAPI = false;
  int32_t Protokoll_ZD = 0;
  bool Arrange_K0080_K0081 = false;
  bool Use_KFieldKombi = false;
  std::string KFieldKombi_Text;
};

enum DefaultSaveMode_t : uint8_t { dsmFile, dsmDatabase };

struct FileNewSaveOptions_t {
  DefaultSaveMode_t DefaultSaveMode = dsmFile;
  Owned<TKFeldList> KFeldList4FileName;  // owned; freed with the settings record
  char Separator = 0;
  bool UpperCaseFileName = false;
  std::string SavePath;
  int32_t DefaultSaveFormat = 0;
  std::string CompatStr;
};

struct save_xml_control_rec_t {
  Owned<TKFeldList> PartKeyList, CharKeyList, GroupKeyList, K9000KeyList;
  Owned<TDBInfoKeyList> DBInfoKeyList;
  Owned<TKFeldList> DefaultCharKeyList;
  bool SaveDefaultTagsOnly = false, SaveGuid = false, SaveDBKey = false, SaveGlobalInfo = false;
  Owned<TResultKeyList> ResultKeyList;
  bool ResultExportViaConverter = false;
  int32_t ResultExportConverterID = 0;
  std::string ResultExportConverterName;
};

enum TSPM99QuittungsTyp : uint8_t { SMPqtNone, SMPqtNetz, SMPqtZustellung };

struct SMS_Controller_config_rec_t {
  uint8_t ProtokollTyp = 0;
  uint16_t NUM_PORT = 0;
  std::string NOM_NS;
  uint8_t NB_MSG_STOCK = 0;
  uint8_t LG_NUMERO_BIP = 0;
  uint8_t LG_LIBELLE_BIP = 0;
  uint32_t TIMEOUT_REEMIS = 0;
  uint32_t TEMPO_ACQU = 0;
  uint8_t TYPE_ACQUIT = 0;
  TSPM99QuittungsTyp QuittungsTyp = SMPqtNone;
  int32_t MaxNrOfRetries = 0;
  int32_t NrOfEntries = 0;
  std::string TraceDir;
  bool TracingOn = false;
  char Separator = 0;
  bool FilterStatus20 = false, FilterStatus21 = false, FilterStatus30 = false,
       FilterStatus40 = false;
  std::string CompatStr, CompatStr1001, CompatStr1002, CompatStr2001;
};

struct PruefauftragCfg_rec_t {
  int32_t PruefauftragArt = 0;
  int32_t Werkstatt = 0;
  int32_t Maschine = 0;
  int32_t Teil = 0;
  int32_t Werkzeug = 0;

  void SetFactoryDefaults() { *this = PruefauftragCfg_rec_t{1, 0, 0, 0, 0}; }
  void Construct() { SetFactoryDefaults(); }
  void Init_0() { *this = PruefauftragCfg_rec_t{}; }
  void Destruct() { Init_0(); }
  void Copy(PruefauftragCfg_rec_t* pDest) const {
    if (pDest != nullptr) *pDest = *this;
  }
};

}  // namespace lorvik
