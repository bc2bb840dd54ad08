// Factories of the higher layers that the core records create, reset and free.
//
// The settings and run-control records hold objects whose classes live in folders above core
// (alarm lists, K-field lists, file options, service settings). Each of those folders installs
// its entries here; a step whose entry is not installed is skipped and its field stays nil.
#pragma once

#include <string>

#include "core/owned.h"

namespace lorvik {

struct color_gw_rec_t;
class TSMP99Controller;
struct SMS_Controller_config_rec_t;
class TAlarmColorList;
class TAlarmRangfolgeList;
class TAlarmGroups;
struct FIOSaveOption_t;
struct FIOLoadOption_t;
struct FileNewSaveOptions_t;
struct save_xml_control_rec_t;
struct FontInfoRec_t;
class TKFeldList;
class TWerteKFeldList;
class TMessgroesseList;
class TResultKeyList;
class TDBInfoKeyList;
class TSollFelderFilterList;
struct simu_rec_t;
struct PruefauftragCfg_rec_t;
struct sap_connection_rec_t;
struct sap_IDI_settings_rec_t;
class TIQSConnectionParam;
class TIQSSettingsParam;
class TDBTextModule;

struct RecordServices {
  // graphics
  Owned<color_gw_rec_t> (*NewColorGwRec)() = nullptr;
  int (*CreateGlobalFontInfo)(Owned<FontInfoRec_t>& info) = nullptr;
  int (*FreeGlobalFontInfo)(Owned<FontInfoRec_t>& info) = nullptr;
  // alarms
  int (*CreateSMP99Controller)(Owned<TSMP99Controller>& controller) = nullptr;
  int (*FreeSMP99Controller)(Owned<TSMP99Controller>& controller) = nullptr;
  void (*InitSMSControllerConfig)(SMS_Controller_config_rec_t* rec) = nullptr;
  Owned<TAlarmColorList> (*NewAlarmColorList)() = nullptr;
  Owned<TAlarmRangfolgeList> (*NewAlarmRangfolgeList)() = nullptr;
  Owned<TAlarmGroups> (*NewAlarmGroups)() = nullptr;
  // file options
  int (*InitFIOSaveOption)(FIOSaveOption_t* rec) = nullptr;
  int (*FinalizeFIOSaveOption)(FIOSaveOption_t* rec) = nullptr;
  int (*InitFIOLoadOption)(FIOLoadOption_t* rec) = nullptr;
  int (*InitFileNewSaveOptions)(FileNewSaveOptions_t* rec) = nullptr;
  int (*NewSaveXmlControl)(Owned<save_xml_control_rec_t>& p) = nullptr;
  int (*DisposeSaveXmlControl)(Owned<save_xml_control_rec_t>& p) = nullptr;
  int (*NewSaveXmlControlEx)(Owned<save_xml_control_rec_t>& p, const std::string& part_keys,
                             const std::string& char_keys, const std::string& group_keys,
                             const std::string& result_keys, const std::string& default_char_keys,
                             const std::string& k9000_keys,
                             const std::string& db_info_keys) = nullptr;
  int (*DisposeSaveXmlControlEx)(Owned<save_xml_control_rec_t>& p) = nullptr;
  // K-field lists: each is filled from its list text ("(1001,0)(1002,0)").
  Owned<TKFeldList> (*NewKFeldList)(const std::string& text) = nullptr;
  Owned<TWerteKFeldList> (*NewWerteKFeldList)(const std::string& text) = nullptr;
  Owned<TMessgroesseList> (*NewMessgroesseList)(const std::string& text) = nullptr;
  Owned<TResultKeyList> (*NewResultKeyList)(const std::string& text) = nullptr;
  Owned<TDBInfoKeyList> (*NewDBInfoKeyList)(const std::string& text) = nullptr;
  Owned<TSollFelderFilterList> (*NewSollFelderFilterList)() = nullptr;
  // numerics
  Owned<simu_rec_t> (*NewSimuRec)() = nullptr;  // reset to its defaults
  // part data model
  int (*InitPruefauftragCfg)(PruefauftragCfg_rec_t* rec) = nullptr;
  // service clients
  int (*NewSapConnectionRec)(Owned<sap_connection_rec_t>& p) = nullptr;
  int (*FreeSapConnectionRec)(Owned<sap_connection_rec_t>& p) = nullptr;
  int (*NewSapIDISettingsRec)(Owned<sap_IDI_settings_rec_t>& p) = nullptr;
  int (*FreeSapIDISettingsRec)(Owned<sap_IDI_settings_rec_t>& p) = nullptr;
  int (*NewIQSConnectionParam)(Owned<TIQSConnectionParam>& p) = nullptr;
  int (*FreeIQSConnectionParam)(Owned<TIQSConnectionParam>& p) = nullptr;
  int (*NewIQSSettingsParam)(Owned<TIQSSettingsParam>& p) = nullptr;
  int (*FreeIQSSettingsParam)(Owned<TIQSSettingsParam>& p) = nullptr;
  // text module: a module that is constructed but not opened
  Owned<TDBTextModule> (*NewDBTextModule)() = nullptr;
};

// The process-wide table. Folders install their entries at start-up, before records are
// built; not safe to change while another thread builds records.
RecordServices& GetRecordServices();

}  // namespace lorvik
