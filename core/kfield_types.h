// The shared vocabulary of the K-field operation: the key-info record every operation answers in,
// the operation flag bits, result, type and table codes, and the seam through which layers below
// the K-field dispatcher call it.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "core/module_keys.h"

namespace lorvik {

struct teil_rec_t;
struct merkmal_rec_t;
struct gruppen_rec_t;
struct mfa_rec_t;
struct mfa_fix_rec_t;
struct sys_B_rec_t;
struct global_rec_t;
struct DB_text_t;
struct steuer_B_rec_t;
struct kernel_data_rec_t;
struct ZusatzdatenVorgabe_rec_t;
struct ConfigDB_rec_t;
struct DataBase_Rec_t;
class TKFeldProject;

using modul_key_set_t = std::bitset<256>;   // module keys 0..255
using merkmalsart_set_t = std::bitset<7>;   // characteristic kinds 0..6
using gc_typ_set_t = std::bitset<112>;      // gauge-capability types 0..110
using gruppen_typ_set_t = std::bitset<32>;  // group types 0..22
using K2175_set_t = std::bitset<32>;

// ---- operation flags (64 bits; a flag is set when every bit of its mask is) ----
inline constexpr uint64_t kKFLongName = 1;
inline constexpr uint64_t kKFShortName = 2;
inline constexpr uint64_t kKFValue = 4;
inline constexpr uint64_t kKFAvailable = 8;
inline constexpr uint64_t kKFFurtherName = 128;
inline constexpr uint64_t kKFDefinition = 256;
inline constexpr uint64_t kKFDisplayText = 512;
inline constexpr uint64_t kKFAltValue = 1024;
inline constexpr uint64_t kKFStorageFormat = 0x200000;
inline constexpr uint64_t kKFUserLanguage = 0x400000;
inline constexpr uint64_t kKFCodeForm = 0x8000000000;
inline constexpr uint64_t kKFLoadStatus = 0x10000000000;
inline constexpr uint64_t kKFTranslate = 0x800000000000;
// The value flags dropped when a needed record is missing.
inline constexpr uint64_t kKFValueFlags = kKFValue | kKFDisplayText;

// ---- result codes ----
inline constexpr int32_t kKFOk = 0;
inline constexpr int32_t kKFEmptyInput = 1;
inline constexpr int32_t kKFOutOfRange = 4;
inline constexpr int32_t kKFNoConversion = 8;
inline constexpr int32_t kKFUnknown = 16;
inline constexpr int32_t kKFMissing = 32;
inline constexpr int32_t kKFLimitOrder = 64;
inline constexpr int32_t kKFNotAvailable = 128;
inline constexpr int32_t kKFWrongKind = 0x2000;
inline constexpr int32_t kKFNotANumber = 0x10000;
inline constexpr int32_t kKFUnknownSubkey = 0x80000;
inline constexpr int32_t kKFTooLong = 0x400000;
inline constexpr int32_t kKFBadEvaluationType = 10002113;

// ---- type codes ----
inline constexpr uint8_t kKFTypeNone = 0;
inline constexpr uint8_t kKFTypeSmallInt = 1;
inline constexpr uint8_t kKFTypeShortInt = 2;
inline constexpr uint8_t kKFTypeInteger3 = 3;
inline constexpr uint8_t kKFTypeInteger = 4;
inline constexpr uint8_t kKFTypeWord = 7;
inline constexpr uint8_t kKFTypeInteger8 = 8;
inline constexpr uint8_t kKFTypeByte = 9;
inline constexpr uint8_t kKFTypeSingle = 12;
inline constexpr uint8_t kKFTypeDouble = 13;
inline constexpr uint8_t kKFTypeExtended = 14;
inline constexpr uint8_t kKFTypeText = 16;
inline constexpr uint8_t kKFTypeDateTime = 21;
inline constexpr uint8_t kKFTypeGuid = 30;

// ---- format modes of the value texts ----
inline constexpr uint8_t kFormatProcess = 0;   // the process's settings
inline constexpr uint8_t kFormatLanguage = 1;  // the text language's separators and formats
inline constexpr uint8_t kFormatStorage = 2;   // "." and the fixed storage form

// ---- table codes ----
inline constexpr uint8_t kKFTableWerteVar = 0;
inline constexpr uint8_t kKFTableMain = 1;
inline constexpr uint8_t kKFTableNoColumn = 2;
inline constexpr uint8_t kKFTableEgAend = 5;
inline constexpr uint8_t kKFTableMerkmalZus = 6;
inline constexpr uint8_t kKFTableEmpbZus = 8;

// The column name of a field that has no column of its own.
inline constexpr const char* kKFNoColumnName = "XXXXXXXX";

// The module keys of every program of the family, as a set.
inline modul_key_set_t AllModulKeys() {
  modul_key_set_t s;
  for (int32_t k : kAllModulKeys) s.set(static_cast<size_t>(k));
  return s;
}

enum class TActionFunctionType : uint8_t { aft0, aft1, aft2, aft3, aft4 };

// The description of one K-field, in and out of every K-field operation. The caller owns it and
// clears it before a call; the fields marked "not written" serve the family's function and
// graphic descriptions and are left alone by the K-field operations.
struct KeyInfo_t {
  bool IsFieldAvailable = false;
  std::string NameOfField;
  std::string FieldValue;
  bool FieldDblValue_b = false;
  double FieldDblValue = 0;
  int32_t TMG_grafik_typ = 0;  // not written
  std::string DefaultValue;
  uint8_t FieldType = 0;
  int32_t FieldLength = 0;
  uint8_t FieldLoadStatus = 0;
  uint8_t Table = 0;
  modul_key_set_t Modul;
  merkmalsart_set_t MerkmalArt;
  gc_typ_set_t SubTypes;
  gruppen_typ_set_t gruppen_typ_set;  // not written
  uint16_t K2610Types = 0;
  K2175_set_t K2175Types;
  int32_t K2176 = 0;
  int32_t AutomotiveFormatType = 0;
  int32_t retransformierbar = 0;  // not written
  uint32_t vb_available = 0;      // not written
  int32_t max_sub_punkt = 0;
  std::string SubKeyList;   // not written
  int32_t anz_werte_aus = 0;  // not written
  int64_t AusgabeArt = 0;
  bool ResetAuswertung = false;
  bool ResetAblaufsteuerung = false;
  // Not written by the K-field operations from here on, except OutputLevel, Editierbar,
  // DefaultIntKey and DefaultCatalog.
  bool not_for_report = false, only_for_report = false, not_for_lite_b = false, not_for_extern_use = false;
  int32_t OutputLevel = 0;
  int32_t ToolBarGroup = 0;
  bool Editierbar = false;
  int32_t DefaultIntKey = 0;
  int32_t DefaultCatalog = 0;
  int32_t helpContext = 0;
  int32_t grafik_gruppen_key = 0, grafik_key = 0, grafik_sub_key = 0, gra_ersatz_key = 0, gra_ers_sub_key = 0;
  bool graChangeCaption = false;
  std::string Formula;
  int32_t Fkt_zus_nummer = 0, ResourceKey = 0, text_group = 0, text_key = 0, text_sub_key = 0;
  bool IsMMUebersichtGrafik = false, IsTeilUebersichtGrafik = false, AutomatischeAufteilung = false,
       KannMMUeberlagern = false, ZweiMMGrafik = false, IsEinzelwertGraf = false, IsStichprobenGraf = false,
       IsAusdruckTeilbar = false, IsDialog = false, WithoutTMGNode = false, drei_D_b = false, drehbar_b = false,
       netz_b = false, limit_lines_b = false, Up_Op_b = false, x_scale_b = false, y_scale_b = false,
       transformiert_b = false, info_header_b = false, info_legende_b = false, info_bottom_b = false,
       info_tree_b = false, multi_pic_b = false, lines_symbols_b = false, gedreht_standard = false,
       zoom_b = false, hint_werte_b = false;
  std::string ImageListName, Description, DescriptionHint;
  bool ExternAvail = false;
  int32_t FktGrp = 0, FktNr = 0, FktSubNr = 0;
  TActionFunctionType FunctionType = TActionFunctionType::aft0;
  bool IsGrafikInteraktiv = false, LtContentAvail = false, UsesPython = false;
};

// The records and outputs of one K-field operation; every pointer may be nil and is neither freed
// nor kept. Grouped so that the range handlers receive one argument.
struct KFeldArgs {
  teil_rec_t* teil = nullptr;
  merkmal_rec_t* merkmal = nullptr;
  int32_t Teil_Nr = 0;
  int32_t Merkmal_Nr = 0;
  int32_t Gruppe_Nr = 0;
  gruppen_rec_t* gruppen = nullptr;
  mfa_fix_rec_t* mfa_fix = nullptr;
  mfa_rec_t* mfa = nullptr;
  sys_B_rec_t* sys_B = nullptr;
  global_rec_t* global = nullptr;
  DB_text_t* DB_text = nullptr;
  int32_t modul_key = 0;
  int32_t KFeldNr = 0;
  int32_t KFeldSubkey = 0;
  uint8_t NameVariant = 0;
  uint64_t Flags = 0;
  std::string* LongName = nullptr;
  std::string* ShortName = nullptr;
  std::string* FurtherName = nullptr;
  uint8_t Direction = 0;  // 1 set, 0 get
  KeyInfo_t* KeyInfo = nullptr;
  kernel_data_rec_t* kernel = nullptr;
  ZusatzdatenVorgabe_rec_t* Vorgaben = nullptr;
  ConfigDB_rec_t* ConfigDB = nullptr;
  steuer_B_rec_t* steuer = nullptr;
  TKFeldProject* Project = nullptr;
  DataBase_Rec_t* DataBase = nullptr;
};

// The K-field operations for layers below the dispatcher (the data-database session, the
// database creation). Installed by the K-field layer; an uninstalled entry answers 32.
struct KFieldServices {
  int32_t (*KFeldOperation)(KFeldArgs& args) = nullptr;
  // The K-number to column map: 0 known, 16 unknown in a mapped range, 256 outside them.
  int32_t (*GetFieldInfoOfKFeld)(int32_t KFeldNr, KeyInfo_t& info) = nullptr;
};
KFieldServices& GetKFieldServices();
// KFeldOperation through the installed services; 32 when none are installed.
int32_t CallKFeldOperation(KFeldArgs& args);
// The column map through the installed services; 32 (record untouched) when it is not
// installed, so that a caller can tell a missing map from an unknown K-number.
int32_t CallGetFieldInfoOfKFeld(int32_t KFeldNr, KeyInfo_t& info);

}  // namespace lorvik
