// The value filter a drawing context can own, and the layout record of the small dialogs with
// its configuration text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphic_records.h"

namespace lorvik {

class T_gr_list_xyz;
class TKFeldList;

// Each filter: a use flag and the accepted values.
struct werte_search_rec_t {
  bool use_nestnr = false;
  std::vector<int32_t> nestnr_array;
  bool use_pruefernr = false;
  std::vector<int32_t> pruefernr_array;
  bool use_maschnr = false;
  std::vector<int32_t> maschnr_array;
  bool use_pruefmit = false;
  std::vector<int32_t> pruefmit_array;
  bool use_PParam = false;
  std::unique_ptr<T_gr_list_xyz> PParam_list;  // owned
  int32_t PParam_pc_nr = 0;
  std::vector<int32_t> PParam_pw_array;
  bool PParam_aufteilung_erfolgt = false;
  int32_t PParam_last_pc_nr = 0;
  bool use_K0014 = false;
  std::vector<std::string> K0014_array;
  bool use_K0015 = false;
  std::vector<int32_t> K0015_array;
  bool use_K0016 = false;
  std::vector<std::string> K0016_array;
  bool use_K0017 = false;
  std::vector<std::string> K0017_array;
  bool use_K0009 = false;
  std::vector<std::string> K0009_array;
  bool use_Zeitraum = false;
  std::vector<std::string> Zeitraum_array;
  uint8_t ZeitEinheit = 0;
  uint8_t AnzEinheiten = 0;
  double ZeitOffset = 0;
  bool use_WiederkZeitr = false;
  std::vector<int32_t> WiederkZeitr_array;
  uint8_t UebergZeitEinh = 0;
  bool use_ChargeNr = false;
  std::vector<std::string> ChargeNr_array;
  bool use_AuftragNr = false;
  std::vector<std::string> AuftragNr_array;
  bool use_K0054 = false, use_K0055 = false, use_K0056 = false, use_K0057 = false,
       use_K0058 = false, use_K0059 = false, use_K0060 = false;
  std::vector<std::string> K0054_array, K0055_array, K0056_array, K0057_array, K0058_array,
      K0059_array, K0060_array;
  bool use_K0061 = false;
  std::vector<int32_t> K0061_array;
  bool use_K0062 = false;
  std::vector<int32_t> K0062_array;
  bool use_K0063 = false;
  std::vector<int32_t> K0063_array;
  bool use_K0080 = false;
  std::vector<std::string> K0080_array;
  bool use_K0081 = false;
  std::vector<int32_t> K0081_array;
  bool MixedSample = false;

  werte_search_rec_t();
  ~werte_search_rec_t();
};

// Frees the filter with its list and arrays; p is nil afterwards, also when it was nil.
void DisposeWerteSearchRec(std::unique_ptr<werte_search_rec_t>& p);

enum TWindowState : int32_t { wsNormal, wsMinimized, wsMaximized };
int32_t WindowStateCode(TWindowState state);  // normal 1, minimized 3, maximized 2

// Layout of a small dialog. The two column lists are shared with the dialog that made them.
struct Mini_Form_rec_t {
  int32_t Dlg_Left = 0, Dlg_Top = 0, Dlg_Width = 0, Dlg_Heigth = 0;
  TWindowState Dlg_WinState = wsNormal;
  std::shared_ptr<TKFeldList> KatInfoColumns, KatSearchColums;
  int32_t SplitterPos = 0;
  std::vector<int32_t> SplitterPosArray;
  std::vector<std::string> ColumnConfig;
  bool SubkatalogFilterVisible = false;
  bool ShortCutsSichtbar = false;
  font_ohne_cs_rec_t Font_rec;
  std::string CompatStr;
};

// "(" left, top, width, height, splitter each with "," then the brace items 1010 (splitters)
// and 1005 (columns, each a brace item numbered from 1), "," shortcuts "," window state ","
// CompatStr ")"; empty for nil. Column texts are written as they are: a "}" in one cannot be
// read back.
void MiniFormRecToStr(const Mini_Form_rec_t* rec, std::string& text);

}  // namespace lorvik
