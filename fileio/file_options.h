// Option records of the transfer-file readers and writers, with their reset and free routines.
//
// Results: 0 success, 501 the variable already holds a record, 502 nil record or variable,
// 503 an exception.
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

int InitFIOSaveOption(FIOSaveOption_t* rec);
int NewFIOSaveOption(Owned<FIOSaveOption_t>& p);
int FinalizeFIOSaveOption(FIOSaveOption_t* rec);
int DisposeFIOSaveOption(Owned<FIOSaveOption_t>& p);
int InitFIOLoadOption(FIOLoadOption_t* rec);
// The file-name K-field list is created through the installed K-field list factory.
int InitFileNewSaveOptions(FileNewSaveOptions_t* rec);
int InitSaveXmlControl(save_xml_control_rec_t* rec);
int NewSaveXmlControl(Owned<save_xml_control_rec_t>& p);
int DisposeSaveXmlControl(Owned<save_xml_control_rec_t>& p);
int InitSaveXmlControlEx(save_xml_control_rec_t* rec, const std::string& part_keys,
                         const std::string& char_keys, const std::string& group_keys,
                         const std::string& result_keys, const std::string& default_char_keys,
                         const std::string& k9000_keys, const std::string& db_info_keys);
int NewSaveXmlControlEx(Owned<save_xml_control_rec_t>& p, const std::string& part_keys,
                        const std::string& char_keys, const std::string& group_keys,
                        const std::string& result_keys, const std::string& default_char_keys,
                        const std::string& k9000_keys, const std::string& db_info_keys);
int DisposeSaveXmlControlEx(Owned<save_xml_control_rec_t>& p);

// Puts the routines above into the core record services.
void InstallFileOptionServices();

}  // namespace lorvik
