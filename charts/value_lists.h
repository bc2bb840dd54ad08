// Value lists of the charts: one entry per shown node with its sort keys, drawing place and the
// computed figures of the chart kind (T_gr_list_mm), the axis lists (T_gr_list_xyz), the entries
// of the timing and alarm overviews, and the key list of an overview (TTMMKeysL).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "charts/gr_records.h"
#include "core/counting_list.h"
#include "numerics/simu_record.h"
#include "numerics/stat_records.h"

namespace lorvik {

class TTMGNode;
class DADIREZOZAdavizerov;

enum TSelectStatus : int32_t { ssNone, ssError, ssNoError, ssInvalid };
enum TSelectedNode : int32_t { snNone, snSelected, snDeSelected };
enum TZeitStatus : int32_t { zsNone, zsGemessen, zsAnstehend, zsUeberschritten, zsBegonnen };
using TZeitStatusSet = uint8_t;  // bit per TZeitStatus
enum TAlarmStatus : int32_t {
  asNoAlarm, asOpenAlarm, asRecognizedAlarm, asConfirmedAlarm, asUnknownAlarm, asUndefined
};

struct boxplot_list_rec_t {
  int32_t n = 0;
  int8_t ugw_b = 0, ogw_b = 0;
  double ugw = 0, ogw = 0, mw = 0, mue_un_95 = 0, mue_un_99 = 0, mue_un_999 = 0, mue_ob_95 = 0,
         mue_ob_99 = 0, mue_ob_999 = 0, med = 0, med_un_95 = 0, med_un_99 = 0, med_un_999 = 0,
         med_ob_95 = 0, med_ob_99 = 0, med_ob_999 = 0, LSM = 0, xmin = 0, xmax = 0, box_ob = 0,
         box_un = 0, up = 0, op = 0, nor_f = 0, ugw_int = 0, xmin_nn = 0, xmax_nn = 0,
         box_ob_nn = 0, box_un_nn = 0, up_nn = 0, op_nn = 0, anlieger_un = 0, anlieger_ob = 0;
  int32_t i_anlieger_un = 0, i_anlieger_ob = 0;
  uint8_t verteilung = 0;
  bool box_un_ob_b = false, up_ob_b = false, merkm_ok = false;
  uint8_t nennmass_b = 0;
  double nennmass = 0, sollwert_2100 = 0;
  uint8_t sollwert_2100_b = 0;
  double abscissa = 0;
  bool abscissaCTRL = false;
  double abscissaDMin = 0;
};

struct cwert_list_sub_rec_t {
  double ist = 0, soll = 0;
  uint8_t attr = 0;
  double ist_vb_ob = 0, ist_vb_un = 0;
  uint8_t attr_vb = 0;
  int32_t farb_nr = 0;
  std::string ist_str;
  bool berechnung_erfolgt = false;
};

struct cwert_list_rec_t {
  cwert_list_sub_rec_t cp_wert, cpk_wert, cnk_wert, ci_wert;
  bool po_merkm_x = false, po_merkm_y = false;
  int32_t merkm_nr_x = 0, merkm_nr_y = 0, c_wert_gueltig = 0, c_werte_qualitaet = 0, n = 0;
  int8_t ugw_b = 0, ogw_b = 0;
  double ugw = 0, ogw = 0;
  uint8_t verteilung = 0;
  double mw = 0, sd = 0, mw_nor = 0, sd_nor = 0;
  int32_t merkm_klasse = 0;
};

struct gc_t2_t3_list_rec_t {
  int32_t merkm_nr = 0;
  double gc_ev_percent = 0, gc_av_percent = 0, gc_rr_percent = 0, gc_pv_percent = 0,
         gc_ia_percent = 0, gc_tv_percent = 0, grenze_g1 = 0, grenze_g2 = 0;
  std::string av_str, ev_str, ia_str, rr_str;
  bool gueltig = false;
};

struct aufloesung_list_rec_t {
  double wert = 0, wert_min = 0, wert_max = 0, grenze_g1 = 0, grenze_g2 = 0;
  bool gueltig = false;
};

struct ErwUnsicherheit_list_rec_t {
  double wert = 0, wert_min = 0, wert_max = 0, wert_sys_add = 0, grenze_g1 = 0, grenze_g2 = 0;
  bool gueltig = false;
  std::vector<gc_u_rec_t> gc_u_array;
};

struct xysum_swap_rec_t {
  double dummy = 0;
};

using text50_t = char16_t[51];  // 50 characters and the terminating zero

struct SkizzeRec_t {
  std::string FileName;
  int32_t Width = 0, Height = 0;
  TColor Color1 = 0, Color2 = 0;
  TRect Dest;
  TPoint Ref1, Ref2;
};

struct ewbar_list_rec_t {
  int32_t n = 0;
  int8_t ugwb = 0, ogwb = 0;
  double ugw_ur = 0, ogw_ur = 0;
  uint8_t uewgb = 0;
  double uewg_ur = 0;
  uint8_t oewgb = 0;
  double oewg_ur = 0;
  uint8_t ug_schrott_b = 0;
  double ug_schrott_ur = 0;
  uint8_t og_schrott_b = 0;
  double og_schrott_ur = 0;
  uint8_t ug_akg_b = 0;
  double ug_akg_ur = 0;
  uint8_t og_akg_b = 0;
  double og_akg_ur = 0;
  uint8_t ug_spc_ew_alarm_b = 0, og_spc_ew_alarm_b = 0;
  double ug_spc_ew_alarm_ur = 0, og_spc_ew_alarm_ur = 0;
  uint8_t uwg_spc_ew_alarm_b = 0;
  double uwg_spc_ew_alarm_ur = 0;
  uint8_t owg_spc_ew_alarm_b = 0;
  double owg_spc_ew_alarm_ur = 0;
  uint8_t ug_smw_percentLimit_b = 0;
  double ug_smw_percentLimit = 0;
  uint8_t og_smw_percentLimit_b = 0;
  double og_smw_percentLimit = 0, ltb = 0, utb = 0;
  bool ltb_valid = false, utb_valid = false;
  double ugw = 0, ogw = 0, uewg = 0, oewg = 0, ug_schrott = 0, og_schrott = 0, ug_akg = 0,
         og_akg = 0, ug_spc_ew_alarm = 0, og_spc_ew_alarm = 0, uwg_spc_ew_alarm = 0,
         owg_spc_ew_alarm = 0;
  text50_t ugw_str{}, ogw_str{}, uewg_str{}, oewg_str{}, ug_schrott_str{}, og_schrott_str{},
      ug_akg_str{}, og_akg_str{}, uwg_spc_ew_alarm_str{}, owg_spc_ew_alarm_str{},
      ug_smw_percentLimit_str{}, og_smw_percentLimit_str{}, ltb_str{}, utb_str{},
      sollwert_str{}, nennmass_str{}, TolMitte_str{};
  uint8_t nkst = 0;
  bool sollwert_b = false;
  double sollwert = 0;
  uint8_t nennmass_b = 0;
  double nennmass = 0;
  uint8_t TolMitte_b = 0;
  double TolMitte = 0, xmin = 0, xmax = 0, wert = 0;
  int32_t attr = 0;
  uint8_t verteilung = 0;
  int32_t merkm_subart_2009 = 0;
  SkizzeRec_t SkizzeRec;
  TPoint ObenLinks, UntenRechts;
};

struct grade_list_rec_t {
  bool teil_b = false;
  int8_t ugwb = 0;
  double ugw = 0;
  int8_t ogwb = 0;
  double ogw = 0;
  uint8_t ug_schrott_b = 0;
  double ug_schrott = 0;
  uint8_t og_schrott_b = 0;
  double og_schrott = 0;
  int32_t n_anf = 0, n_end = 0;
  uint8_t verteilung = 0;
  double ogw_anz_rel = 0, ugw_anz_rel = 0;
  int32_t ogw_anz = 0, ugw_anz = 0, io_anz = 0, anz_teile_io = 0, anz_teile_nio = 0;
  double vb95_un = 0, vb95_ob = 0, vb99_un = 0, vb99_ob = 0, vb999_un = 0, vb999_ob = 0;
};

struct grade_rec_t {
  std::vector<grade_list_rec_t> grade_array;
  int32_t merkm_art_2004 = 0;
  uint8_t del_flag = 0;
};

struct tol_ausn_list_rec_t {
  double wert = 0, wert_min = 0, wert_max = 0, grenze_g1 = 0, grenze_g2 = 0;
  int32_t n = 0, nges = 0;
  int8_t ugwb = 0, ogwb = 0;
  double ugw = 0, ogw = 0;
  int32_t merkm_klasse = 0;
  bool gueltig = false;
};

struct anz_elimi_werte_list_rec_t {
  int32_t anz_werte = 0;
  double wert_rel = 0, wert_min = 0, wert_max = 0, grenze_g1 = 0, grenze_g2 = 0;
  bool gueltig = false;
  double wert_n_ges = 0;
  std::shared_ptr<TDuplCountStringList> K0002List;  // copies get their own list
};

struct benchmark_list_rec_t {
  double klass_un = 0, klass_ob = 0;
  bool NoCalc = false;
  double anz_werte_rel = 0, anz_werte_rel2 = 0;
  int32_t anz_werte_abs = 0, anz_werte_abs2 = 0;
  TColor color = 0;
  bool BadClass = false;
};

struct bench_nio_werte_auft_list_rec_t {
  int32_t ItemNo = 0, anzahl_abs = 0, anzahl_abs2 = 0;
  double anzahl_rel = 0, anzahl_rel2 = 0;
};

struct benchmark_rec_t {
  int32_t anz_cwerte = 0, anz_cwerte2 = 0;
  std::string Aufteilung;
  void* p_BenchmUnterteilung = nullptr;  // not owned; no type is defined for it; unused here
  std::vector<benchmark_list_rec_t> benchmark_array;
  int32_t anz_nio_werte = 0, anz_nio_werte2 = 0;
  std::vector<bench_nio_werte_auft_list_rec_t> anz_nio_werte_aufget;
};

struct events_list_rec_t {
  double klass_un = 0, klass_ob = 0, anz_werte_rel = 0;
  int32_t anz_werte_abs = 0;
  TColor color = 0;
};

struct events_rec_t {
  int32_t anz_cwerte = 0;
  std::string Aufteilung;
  void* p_BenchmUnterteilung = nullptr;  // not owned; no type is defined for it; unused here
  std::vector<events_list_rec_t> events_array;
};

struct VDA5_list_rec_t {
  TTMGNode* PElementNode = nullptr;
  int32_t uebernahme_gc_typ = 0, uebernahme_art = 0;
  uint8_t add_id = 0, add_id2 = 0, gc_typ_UpperNode = 0;
  gc_u_rec_t gc_u_rec;
  gen_ver_rec_t gen_ver_rec;
  std::string GUM_Elem_ID, GUM_Table_ID;
  int32_t GUM_Elem_NodeType = 0, GUM_Elem_NodeDepth = 0;
};

struct achsen_bereich_rec_t {
  double anf_abs_v = 0, end_abs_v = 0;
  bool rel_exists = false;
  double anf_rel_v = 0, end_rel_v = 0;
};

struct TM_list_rec_t {
  TZeitStatusSet ZeitStatus = 0;
  TSelectStatus SelectStatus = ssNone;
  TSelectedNode SelectedNode = snNone;
  int32_t Fehlerart = 0;
  std::string WertStr;
  double WertDbl = 0;
  std::string Text;
  int32_t TextLines = 0;
  int8_t ugwb = 0, ogwb = 0;
  double ugw = 0, ogw = 0;
};

struct Alarm_list_rec_t {
  TZeitStatusSet ZeitStatus = 0;
  uint8_t ShowAlarmByWhat = 0;
  TSelectedNode SelectedNode = snNone;
  std::string Text;
  int32_t TextLines = 0;
  TRect DrawRect;
  int32_t Katalog = 0, KatEntry1 = 0, KatEntry2 = 0, Intervall = 0, Vorwarnzeit = 0;
  std::string SearchString;
  int32_t AlarmId = 0;
  TAlarmStatus AlarmStatus = asNoAlarm;
  double AlarmTime = 0;
  alarm_struc_t AlarmForCell;
  std::string TeilKeys;
  int32_t Teil_Nr_db = 0, Merkmal_Nr_Db = 0, AlarmCount = 0, WertAnzahlFuerAlarm = 0;
  std::string AL_DB_Query;
  bool DB_Q_Ptr_Copy = false;
  std::unique_ptr<std::vector<const void*>> AlarmCounts;  // the list is owned, its items are not
  int32_t zg3 = 0;
};

void InitAlarmListRec(Alarm_list_rec_t& rec);
// 1 when either is nil or not a reset record (zg3); else dst := src with its own count list
// (same items) and 0.
int CopyAlarmListRec(const Alarm_list_rec_t* src, Alarm_list_rec_t* dst);
void FreeAlarmListRec(std::unique_ptr<Alarm_list_rec_t>& rec);

struct gr_list_mm_rec_t {
  TTMGNode *P_TMGNode = nullptr, *P_TMGNode_y = nullptr, *P_TMGNode_z = nullptr;  // not owned
  int32_t WertNr = 0, WertNrPrev = 0;
  void* MO = nullptr;  // copied along; no type is defined for it
  std::unique_ptr<boxplot_list_rec_t> p_data_boxplot;
  std::unique_ptr<cwert_list_rec_t> p_data_cwert;
  std::unique_ptr<gc_t2_t3_list_rec_t> p_data_gc_t2_t3;
  std::unique_ptr<aufloesung_list_rec_t> p_data_aufloesung;
  std::unique_ptr<ErwUnsicherheit_list_rec_t> p_data_ErwUnsicherheit;
  std::unique_ptr<xysum_swap_rec_t> p_data_xysum;
  std::unique_ptr<ewbar_list_rec_t> p_data_ewbar;
  std::unique_ptr<grade_rec_t> p_data_grade;
  std::unique_ptr<tol_ausn_list_rec_t> p_data_tol_ausn;
  std::unique_ptr<anz_elimi_werte_list_rec_t> p_data_anz_elimi_werte;
  std::unique_ptr<benchmark_rec_t> p_data_benchmark;
  std::unique_ptr<VDA5_list_rec_t> p_data_VDA5;
  std::unique_ptr<TM_list_rec_t> p_data_TM_Uebersicht;
  std::unique_ptr<Alarm_list_rec_t> p_data_alarm_Uebersicht;
  std::unique_ptr<events_rec_t> p_data_events;
  double double_for_sort = 0, double_for_sort2 = 0;
  int32_t int_for_sort = 0;
  std::string string_for_sort, string_for_sort2, partstr_for_sort;
  std::string skalen_text;
  int32_t Pic_left = 0, Pic_width = 0, Pic_top = 0, Pic_height = 0;
  int32_t n_k_anf = 0, n_k_end = 0, n_k_offset = 0;
  int32_t pen_rec_nr = 0, symbol_rec_nr = 0;
  int32_t FSK_index = 0;
  int32_t PAA_wert_nr = 0;
  int32_t teile_ueberschrift = 0, gruppen_ueberschrift = 0;
  TRect DrawRect, TrefferPos;
  std::shared_ptr<std::vector<gr_handle_t>> p_gr_handle_array;  // copies share the contents
  std::unique_ptr<achsen_bereich_rec_t> p_achsen_bereich_rec;
};

// A fresh copy of src in dst (see the class comment of T_gr_list_mm); nothing when either is nil.
void CopyListMMRec(gr_list_mm_rec_t* dst, const gr_list_mm_rec_t* src);
void DisposeListMMRec(std::unique_ptr<gr_list_mm_rec_t>& entry);
void DisposeGrHandleArray(std::shared_ptr<std::vector<gr_handle_t>>& p);

// The value list of a chart. Entries are owned; their nodes are not. A copy of an entry holds
// its own data records and never a second owner of anything; only the gr_handle_t array's
// contents are shared, through a reference count.
class T_gr_list_mm {
 public:
  T_gr_list_mm() = default;
  ~T_gr_list_mm() { Clear(); }
  T_gr_list_mm(const T_gr_list_mm&) = delete;
  T_gr_list_mm& operator=(const T_gr_list_mm&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  gr_list_mm_rec_t* Item(int index) const;  // nil outside the list or for a released entry

  gr_list_mm_rec_t* Add_Item(TTMGNode* Node_X, TTMGNode* Node_Y);
  gr_list_mm_rec_t* Insert_Item(int Position, TTMGNode* Node_X, TTMGNode* Node_Y);
  // A new entry (WertNr -1) with the copied content of pInItem, in no list; nil for nil.
  static std::unique_ptr<gr_list_mm_rec_t> Copy_Item(const gr_list_mm_rec_t* pInItem);
  void dispose_item(int Index);  // released, the place stays (nil)
  void Delete_item(int Index);
  void Clear();
  // Empties the list and hands the entries to the caller.
  std::vector<std::unique_ptr<gr_list_mm_rec_t>> ClearWithoutDispose();

  int GetIndexByNode(const TTMGNode* aNode) const;  // -1 when not there
  gr_list_mm_rec_t* GetItemByNode(const TTMGNode* aNode) const;
  TTMGNode* GetFirstItemByNode() const;
  TTMGNode* GetLastItemByNode() const;
  TTMGNode* GetPrevItemByNode(const TTMGNode* aNode) const;
  // For a node not in the list: the first entry's node.
  TTMGNode* GetNextItemByNode(const TTMGNode* aNode) const;
  // "(part,characteristic)," for every entry whose node has both numbers above 0.
  std::string ListeToString() const;
  static int ListSortCompareFunc(const gr_list_mm_rec_t* Item1, const gr_list_mm_rec_t* Item2);

  void SetFiltered(int32_t f) { fFiltered = f; }
  int32_t GetFiltered() const { return fFiltered; }

 private:
  std::vector<std::unique_ptr<gr_list_mm_rec_t>> items_;
  int32_t fFiltered = 0;
};

// An entry of an axis list. The data object is owned only when p_data_obj_owner is set.
struct gr_list_xyz_rec_t {
  std::shared_ptr<void> p_data_obj;
  bool p_data_obj_owner = false;
  std::unique_ptr<benchmark_rec_t> p_benchmark_rec;
  std::unique_ptr<events_rec_t> p_events_rec;
  std::string skalen_text;
  uint32_t darstellung_art = 0;
  TTMGNode* P_TMGNode = nullptr;
};

class T_gr_list_xyz {
 public:
  T_gr_list_xyz() = default;
  ~T_gr_list_xyz() { Clear(); }
  T_gr_list_xyz(const T_gr_list_xyz&) = delete;
  T_gr_list_xyz& operator=(const T_gr_list_xyz&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  gr_list_xyz_rec_t* Item(int index) const;
  gr_list_xyz_rec_t* Add_Item(TTMGNode* node);
  void dispose_item(int Index);
  void Delete_item(int Index);
  void Clear();

 private:
  std::vector<std::unique_ptr<gr_list_xyz_rec_t>> items_;
};

// Keys of the parts and characteristics of an overview: strings with owned objects, and an
// optional temporary filter row in the CHARGE table that Destroy removes.
class TTMMKeysL {
 public:
  TTMMKeysL() = default;
  ~TTMMKeysL();
  TTMMKeysL(const TTMMKeysL&) = delete;
  TTMMKeysL& operator=(const TTMMKeysL&) = delete;

  int32_t RandomFilterKey = 0;
  std::string AV_Charge, WV_Charge;
  bool WithMM = false;
  DADIREZOZAdavizerov* LORVIKCONN = nullptr;  // not owned

  void AddObject(const std::string& s, std::unique_ptr<Alarm_list_rec_t> obj);
  int Count() const { return static_cast<int>(strings_.size()); }
  const std::string& Strings(int i) const { return strings_[static_cast<size_t>(i)]; }
  Alarm_list_rec_t* Objects(int i) const { return objects_[static_cast<size_t>(i)].get(); }

  // Deletes the temporary filter row (a failure is logged) and frees the objects, last first.
  void Free_Alarm_list_rec_TeilKeys();

 private:
  std::vector<std::string> strings_;
  std::vector<std::unique_ptr<Alarm_list_rec_t>> objects_;
};

}  // namespace lorvik
