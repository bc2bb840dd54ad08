// Configuration records of the part-selection dialogs and their configuration texts: nested
// bracket lists of comma-terminated items, Booleans as 1/0, texts that may hold separators in
// double quotes (inner quotes doubled), tagged parts as brace items "{n,item}". Each record keeps
// its factory text in fDefaultConfig (the two dialog records their factory user settings in
// fDefaultUserCfg) and ends with CompatStr, kept for items a reader does not know.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "charts/werte_search.h"
#include "core/counting_list.h"
#include "graphics/graphic_records.h"

namespace lorvik {

struct ParseRule_rec_t {
  std::string fDefaultConfig;
  int32_t KField = 0, Pos1 = 0, Pos2 = 0;
  void Clear() { KField = Pos1 = Pos2 = 0; }
  void SetFactoryDefaults() { fDefaultConfig.clear(); }
};

struct MultiInput_rec_t {
  std::string fDefaultConfig;
  bool UseMultiInp = false;
  uint8_t SepMode = 0;
  char16_t Separator = 0;
  uint8_t TriggerMode = 0;
  char16_t EndChar = 0;
  int32_t SepCount = 0, CharCount = 0;
  std::array<ParseRule_rec_t, 10> ParseRuleArray;  // rules 1..10
  std::string CompatStr;
  void Construct() { Init_0(); }
  void Init_0();
  void SetFactoryDefaults();
  void Copy(MultiInput_rec_t& dst) const { dst = *this; }
  void Destruct() { Init_0(); }
};

struct Result_Cfg_rec_t {
  std::string fDefaultConfig;
  std::vector<int32_t> ResultFieldList, SortFieldList;  // K-field numbers
  int32_t SortByKFeldOrDT = 0;
  bool LetztePruefung = false, NaechstePruefung = false, NaechstePrAbsolut = false,
       SortLetztePrDesc = false, MarkLastOpenedPart = false;
  int32_t LastOpenedPart = 0;
  std::string CompatStr;
  void Construct() { Init_0(); }
  void Init_0();
  void SetFactoryDefaults();  // appends 1001, 1002, 1086 to the result fields
  void Copy(Result_Cfg_rec_t& dst) const;
  void Destruct() { Init_0(); }
};

struct Filter_rec_t {
  int32_t KFeld = 0, SubKey = 0, CatColNr = 0;
  std::string Vorgabe;  // the preset value
  bool ExternalVorg = false, BFixedVorgabe = false, BStdVorgabe = false;
  std::string StdVorgabe;
  std::string CompatStr;
  void Clear() { *this = Filter_rec_t{}; }
};

struct Filter_Cfg_rec_t {
  std::string fDefaultConfig;
  std::vector<Filter_rec_t> FilterList, CharFilterList;
  bool UserGroupFilter = false;
  SavedFilter_rec_t SavedFilter_rec, SavedMerkmalFilter_rec;
  uint8_t PPlanLockedFilter = 0;
  bool PartFilterExactMatch = false;
  std::string CompatStr;
  void Construct() { Init_0(); }
  void Init_0();  // keeps PartFilterExactMatch
  void SetFactoryDefaults();
  void Copy(Filter_Cfg_rec_t& dst) const;
  void Destruct() { Init_0(); }
};

struct ZusDat_rec_t {
  int32_t KFeld = 0, SubKey = 0;
  bool Filter = false, Fixed = false;
  std::string Vorgabe;
  int32_t SubKatalog = 0;
  bool ExternalVorg = false;
  std::string CompatStr;
  void Clear() { *this = ZusDat_rec_t{}; }
};

struct ZusDat_Cfg_rec_t {
  std::string fDefaultConfig;
  std::vector<ZusDat_rec_t> ZusDatList;
  std::string CompatStr;
  void Construct() { Init_0(); }
  void Init_0();
  void SetFactoryDefaults();
  void Copy(ZusDat_Cfg_rec_t& dst) const;
  void Destruct() { Init_0(); }
};

struct DBOReadOptions_rec_t {
  std::string fDefaultConfig;
  bool Begrenzen = false;  // limit the values read
  int32_t AnzWerte = 0, AnzWerteArt = 0;
  bool SortValuesByDateTime = false;
  std::string CompatStr;
  void SetFactoryDefaults();  // the text of the current values
};

struct Miscell_Cfg_rec_t {
  std::string fDefaultConfig;
  DBOReadOptions_rec_t DBOReadOptions_rec;
  bool BlankFields = false, AutoReadTimer = false;
  int32_t AutoReadInterval = 0;
  font_ohne_cs_rec_t SG_Font_rec;  // the grid font
  TColor SG_SecondColor = 0;
  bool ShowPreview = false;
  int32_t PreviewWidth = 0;
  bool ZuletztGeprueftesMerkmalanzeigen = false;
  std::string CompatStr;
  void Construct() { Init_0(); }
  void Init_0();
  void SetFactoryDefaults();
  void Copy(Miscell_Cfg_rec_t& dst) const { dst = *this; }
  void Destruct() { Init_0(); }
};

struct DBOZD_rec_t {
  std::string fDefaultConfig, fDefaultUserCfg;
  Mini_Form_rec_t Mini_Form_rec;
  Filter_Cfg_rec_t FilterCfg_rec;
  Miscell_Cfg_rec_t MiscellCfg_rec;
  ZusDat_Cfg_rec_t ZusDatCfg_rec;
  Result_Cfg_rec_t ResultCfg_rec;
  MultiInput_rec_t MultiInCfg_rec;
  std::string CompatStr;
  void Construct();
  void Init_0();
  void SetFactoryDefaults();
  void Copy(DBOZD_rec_t& dst) const;
  void Destruct();
};

struct TeileauswahlKonfig_rec_t {
  std::string fDefaultConfig, fDefaultUserCfg;
  Mini_Form_rec_t MiniFormRec;
  int32_t WindowState = 0, RowHeight = 0;
  std::vector<std::string> SearchKeyList;  // K-field names
  std::vector<int32_t> ColWidthList;
  bool SearchActive = false;
  int32_t SearchKey = 0;
  std::string SortBy;
  bool AutoRead = false, AutoReadTimer = false;
  int32_t AutoReadInterval = 0;
  bool LetztePruefung = false, NaechstePruefung = false, NaechstePrAbsolut = false;
  font_ohne_cs_rec_t SG_Font_rec;
  TColor SG_SecondColor = 0;
  bool ShowPreview = false;
  std::string SearchPath;
  bool IncludeSubDir = false, AllowDirSelect = false;
  uint8_t PPlanLockedFilter = 0;
  bool SONotFoundMsg = false, SOExactMatch = false, Konfig_V11_Read = false;
  std::string CompatStr;
  void Construct() { Init_0(); }
  void Init_0() { *this = TeileauswahlKonfig_rec_t{}; }
  void SetFactoryDefaults();
  void Copy(TeileauswahlKonfig_rec_t* dst) const;
  void Destruct() { Init_0(); }
};

struct bfm_konf_rec_t {
  int32_t AnzahlGruppen = 0;
  bool NurGruppeAnlegen = false, UseDetectedPosTol = false;
  int32_t AnzahlPostionstoleranzen = 0;
  bool ShowPosTolOnly = false, CreateBFM = false, CreatePT = false, CreateStdGrp = false;
  std::string BFMNamePraefix, StdGrpNamePraefix, PosTolNamePraefix;
};
bfm_konf_rec_t& BfmKonfRec();  // the one instance of the process

struct K1163_Dlg_user_Rec_t {
  Mini_Form_rec_t MiniFormRec;
  std::string compatStr;
};

// The standard grid font: colour 0, height 0, size 8, "ARIAL", no style.
font_ohne_cs_rec_t StandardGridFont();

std::string ResultCfgToText(const Result_Cfg_rec_t* rec);
std::string MultiInputToText(const MultiInput_rec_t* rec);
std::string FilterCfgToText(const Filter_Cfg_rec_t* rec);
std::string ZusDatCfgToText(const ZusDat_Cfg_rec_t* rec);
std::string DBOReadOptionsToText(const DBOReadOptions_rec_t* rec);
std::string MiscellCfgToText(const Miscell_Cfg_rec_t* rec);
std::string FilterVorgabenToText(const DBOZD_rec_t* rec);
std::string ZusDatVorgabenToText(const DBOZD_rec_t* rec);
std::string DBOZDCfgToText(const DBOZD_rec_t* rec);
std::string DBOZDUserCfgToText(const DBOZD_rec_t* rec);
std::string TeileauswahlCfgToText(const TeileauswahlKonfig_rec_t* rec);
std::string TeileauswahlUserCfgToText(const TeileauswahlKonfig_rec_t* rec);

// A text in double quotes, inner quotes doubled.
std::string QuotedText(const std::string& s);
// Entries joined by ","; an entry holding "," or a double quote is quoted; one empty entry
// gives two double quotes; no entry the empty text.
std::string CommaText(const std::vector<std::string>& list);

// Font text "(1,(r,g,b),height,size,(name),(styles),pitch,orientation,alignment,zg3)".
std::string AddBrackets(const std::string& s);
// r := s without a leading "(" and, only then, a trailing ")"; s := "" (all handed over).
int RemoveBrackets(std::string& s, std::string& r);
std::string FontStyleToText(uint8_t style);  // "(fsBold,fsItalic,)" ...
// The style group (without its brackets) to a style; unknown names are ignored; s := "".
int TextToFontStyle(std::string& s, uint8_t& style);
// "(r,g,b)" of the font colour; a system colour is resolved to its RGB first.
std::string ColorToText(const font_ohne_cs_rec_t& font);
// "r,g,b" (without brackets) into the font colour; missing or bad parts 0; s := "".
int TextToColor(std::string& s, font_ohne_cs_rec_t& font);
std::string FontToText(const font_ohne_cs_rec_t& font);
// Reads a font text into font; fields whose item is not a number keep their value; s := the
// text after the items.
int TextToFont(std::string& s, font_ohne_cs_rec_t& font);

}  // namespace lorvik
