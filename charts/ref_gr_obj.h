// The base of every graphic object: the graphic's settings, its selection of characteristics
// and values, its button layout, compatibility strings, load cache and the hint map, a per-pixel
// map of the drawn picture that tells which hint text belongs to which pixel. The map answers
// mouse-over queries, drives the highlight of the hovered area on the screen image and becomes
// the invisible mouse-over elements of an SVG export.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "charts/gr_records.h"
#include "charts/graf_rec.h"
#include "graphics/ausgabe_rec.h"
#include "graphics/button_list.h"
#include "graphics/draw_helpers.h"
#include "json/type_info.h"

class QImage;

namespace lorvik {

struct char_setting_rec_t {
  int32_t ChangeModeChar = 0, MerkmalsartFilter = 0, StartTeilNr = 0, StartMerkmalNr = 0, StartGruppeNr = 0,
          EndeTeilNr = 0, EndeMerkmalNr = 0, EndeGruppeNr = 0;
  bool AusBeiFalschK2004 = false, FilternSortierenVerwenden = false, Modified = false;
};
void InitCharSettingRec(char_setting_rec_t& rec);  // zero, then ChangeModeChar 16, filter 3

struct value_setting_rec_t {
  int32_t ChangeModeValue = 0;
  bool StichprobenorientierteWertezuordnung = false;
  bool Modified = false;
};
void InitValueSettingRec(value_setting_rec_t& rec);

// Kinds of hint area.
inline constexpr int32_t kHintPoint = 1, kHintLine = 2, kHintRect = 3, kHintPolygon = 4;

// One hint area as drawn.
class T_Hint_Object {
 public:
  int32_t HintType = 0;
  int32_t PointCount = 0;  // at most 10
  std::array<TPoint, 10> Points{};
  int32_t HintIndex = 0;  // into HintList
};

// One graphic embedded in another.
class TEmbeddedGraphicInfo {
 public:
  int32_t GrKey = 0, GrSubKey = 0, CfgIdxGraf = 0, CfgIdxIni = 0, CfgIdxXyz = 0;
};
using TEmbeddedGraphicList = std::vector<std::unique_ptr<TEmbeddedGraphicInfo>>;

enum TEChartsGrObjType : int32_t {
  ecgotNone, ecgotAusgabe, ecgotVerl, ecgotWStrahl, ecgotHisto, ecgotXyPlot, ecgotAlarmBar, ecgotQrk
};

// The stored layout of one sub-form of a graphic window.
struct sub_form_rec_t {
  int32_t form_left = 0, form_top = 0, form_width = 0, form_height = 0, config_key = 0, config_sub_key = 0,
          grafik_key = 0, grafik_sub_key = 0, grafik_art = 0, Art = 0, CfgId = 0;
  uint8_t ChangeModeChar = 0, ChangeModeValue = 0;
  bool StichprobenorientierteWertezuordnung = false, FilternSortierenVerwenden = false;
  int32_t MerkmalsartFilter = 0;
  bool AusBeiFalschK2004 = false;
  int32_t TeilNrStart = 0, MerkmalNrStart = 0, GrpNrStart = 0, TeilNrEnd = 0, MerkmalNrEnd = 0, GrpNrEnd = 0;
  std::string Connectors;
  int32_t FesteMerkmale = 0, pvGrafSaveVers = 0;
  std::string Filename;
  std::unique_ptr<ausgabe_rec_t> p_ausgabe_rec;  // owned
  void* PtrZusParam = nullptr;                   // not owned; no type is defined for it; unused here
  bool Modified = false;
};
using TSubFormList = std::vector<std::unique_ptr<sub_form_rec_t>>;
// Releases every record and the list; List is nil afterwards. 0, or -1 when releasing failed.
int32_t FreeSubFormList(std::unique_ptr<TSubFormList>& List);

inline constexpr int32_t E_NOTIMPL = static_cast<int32_t>(0x80004001u);
inline constexpr uint64_t kToDoForcedReload = 0x200;

// A marshalled graphic object carries only gr_ini and graf_rec (charts/gr_obj_json.h).
class ref_gr_obj_t : public TObject {
 public:
  LORVIK_CLASS_INFO()
  ref_gr_obj_t();
  ~ref_gr_obj_t() override;
  ref_gr_obj_t(const ref_gr_obj_t&) = delete;
  ref_gr_obj_t& operator=(const ref_gr_obj_t&) = delete;

  // Optional abilities: the base answers no and does nothing.
  virtual void ResetObject();
  virtual void ClearObjectStrings();
  virtual void InitForGraphic(int32_t /*grafik_key*/, int32_t /*grafik_sub_key*/, bool /*Bool1*/,
                              int32_t /*Int1*/) {}
  virtual void GetAllPropsFrom(const ref_gr_obj_t& ref_gr_obj_in);
  virtual int32_t SetAllPropsToJson(std::string& /*JsonString*/) { return E_NOTIMPL; }
  virtual int32_t GetAllPropsFromJson(const std::string& /*JsonString*/) { return E_NOTIMPL; }
  virtual bool GetEmbeddedGraphInfo(TEmbeddedGraphicList& /*EmbeddedGraphList*/) { return false; }
  virtual void SetEmbeddedGraphInfo(const TEmbeddedGraphicList& /*EmbeddedGraphList*/) {}
  virtual bool CanUseECharts() { return false; }
  virtual bool IsEchartsDiagr() { return false; }
  virtual bool IsEchartsTable() { return false; }
  virtual TEChartsGrObjType EChartsGrObjType() { return ecgotNone; }
  virtual void UebertrageHintergrundRec() {}

  void InitGraphicRecords();
  void init_first_all(int32_t grafik_key, int32_t grafik_sub_key, bool Bool1, int32_t Int1);
  void CopySettingsFrom(const ref_gr_obj_t& other);
  void SetCharSettingRec(const ref_gr_obj_t* Aref_gr_obj);
  void SetValueSettingRec(const ref_gr_obj_t* Aref_gr_obj);

  gr_ini_t* p_gr_ini() { return &gr_ini; }
  graf_rec_t* p_graf_rec() { return &graf_rec; }
  const char_setting_rec_t& CharSettingRec() const { return char_setting_rec; }
  char_setting_rec_t& CharSettingRec() { return char_setting_rec; }
  const value_setting_rec_t& ValueSettingRec() const { return value_setting_rec; }
  value_setting_rec_t& ValueSettingRec() { return value_setting_rec; }
  bool IsUsedAsDesigner() const;
  bool Highlighting() const { return FHighlighting; }
  TButtonList* ButtonList() const { return fButtonList.get(); }
  void SetButtonList(std::unique_ptr<TButtonList> list) { fButtonList = std::move(list); }
  const std::string& FunctionList() const { return fFunctionList; }
  const std::string& CompatStr_XYZ() const { return FCompatStr_XYZ; }
  const std::string& CompatStr_Keys() const { return FCompatStr_Keys; }
  void SetFunctionList(const std::string& Value) { fFunctionList = Value; }
  void SetCompatStr_XYZ(const std::string& Value);
  void SetCompatStr_Keys(const std::string& Value);

  // Load cache: the four keys of the last load, kept apart from the graphic's own keys.
  void SetCache_keys(int32_t Grafik_Key, int32_t Grafik_Sub_Key, int32_t Config_key, int32_t Config_sub_key);
  void ResetCache_keys();
  bool LoadFromCache(int32_t Grafik_Key, int32_t Grafik_Sub_Key, int32_t Config_key, int32_t Config_sub_key,
                     const uint64_t* p_to_do_param) const;

  // Hint map. Throws std::overflow_error when the cell or byte count leaves 32 bits.
  void SetHintArraySize(int32_t Width_in, int32_t Height_in);
  bool ArraySizeOK(int32_t Width_in, int32_t Height_in) const;
  void ClearAllHints();
  void ClearHintLists();
  void FreeHintBuffer();
  int32_t AddHintToHintList(const std::string& Hint);
  void SetPointHint(int32_t x1, int32_t y1, const std::string& Hint, uint8_t Value);
  void SetRectHint(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& Hint, uint8_t Value);
  void SetLineHint(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& Hint, bool gedreht,
                   uint8_t Value);
  // Thick lines in the pen width of the context, priority 2.
  void SetLineHint_hor_p(const gr_handle_ges_t* p_gr_handle_ges, void* P_gr_handle, int32_t x1_p, int32_t x2_p,
                         int32_t y_p, bool delta_ob, const std::string& HintText);
  void SetLineHint_ver_p(const gr_handle_ges_t* p_gr_handle_ges, void* P_gr_handle, int32_t x_p, int32_t y1_p,
                         int32_t y2_p, bool delta_re, const std::string& HintText);
  void SetPolygonHint(const std::vector<TPoint>& Points, const std::string& Hint, uint8_t Value);
  uint32_t GetHint1Pix(int32_t x, int32_t y) const;
  int32_t GetHintNo(int32_t x, int32_t y);
  std::string GetHintByNo(int32_t HintNo) const;
  std::string GetHint(int32_t x, int32_t y) { return GetHintByNo(GetHintNo(x, y)); }

  // The screen image on which the hovered area is highlighted (not owned).
  void AddHighLightImage(QImage* PaintCanvas) { HighLightCanvas = PaintCanvas; }
  virtual void SetHighLightImageBounds(const TRect& /*BoundsRect*/) {}
  void SetHighLight();
  void ResetHighLight(bool FromSetHighLight);

  // One invisible element per hint area, appended to SVGElement.
  void HintsToSVG(pugi::xml_node SVGElement, int32_t CountryCode) const;

  const std::vector<std::string>* HintList() const { return FHintList.get(); }
  const std::vector<std::unique_ptr<T_Hint_Object>>* HintObjectList() const { return FHintObjectList.get(); }
  int32_t LastHintIndex() const { return FLastHintIndex; }
  int32_t HighlightedIndex() const { return FHighlightedIndex; }

  bool GrafRecAusReport = false, GrIniAusReport = false, GrXyzAusReport = false;
  int32_t HintArrayWidth = 0, HintArrayHeight = 0;
  std::unique_ptr<uint32_t[]> pHintBuffer;
  int32_t HintArraySize = 0;
  bool IgnoreCompatStrings = false;
  bool DefStyleSheetApplied = false;
  std::string DefStyleDiffStr;
  bool DefInfoKonfigApplied = false;

 protected:
  gr_ini_t gr_ini;
  graf_rec_t graf_rec;
  std::unique_ptr<std::vector<std::unique_ptr<T_Hint_Object>>> FHintObjectList;
  QImage* HighLightCanvas = nullptr;
  int32_t FLastHintIndex = -1;
  int32_t FHighlightedIndex = -1;

 private:
  void PutHintLists();
  // Start of every marking: adds the hint text (unless it repeats the last) and its hint object;
  // returns the cell value (hint index * 4 + Value), or 0 when nothing is to be marked.
  uint32_t BeginArea(int32_t kind, const TPoint* points, int count, const std::string& Hint, uint8_t Value);
  void SetCell(int32_t x, int32_t y, uint32_t value);
  void InvertIndex(int32_t index);

  char_setting_rec_t char_setting_rec;
  value_setting_rec_t value_setting_rec;
  bool FHighlighting = false;
  std::string FCompatStr_XYZ, FCompatStr_Keys;
  std::unique_ptr<TButtonList> fButtonList;
  std::string fFunctionList;
  std::unique_ptr<std::vector<std::string>> FHintList;
};

// The hint text as attributes of an SVG element: pieces "hintText_N", styles and line breaks
// "textSpan_N"; line_count and span_count run on.
void HintTextToSVG(pugi::xml_node element, const std::string& S, int32_t CodePage, int32_t& line_count,
                   int32_t& span_count);

}  // namespace lorvik
