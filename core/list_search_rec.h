// The node filter every search over the part/characteristic/group tree takes: switches and sets
// that select nodes, selections by K-field value, filter scripts and the sort keys of node lists.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/kfield_types.h"  // the applicability sets of the K-fields

namespace lorvik {

using Groupings_set_t = std::bitset<5>;           // positions in the grouping 0..4
using merkmalsart_attr_set_t = std::bitset<3>;    // attribute kinds 0..2
using dokupflicht_set_t = std::bitset<30>;        // documentation duty 0..29
using merkm_klasse_set_t = std::bitset<5>;        // characteristic classes 0..4
using beurt_set_t = std::bitset<4>;               // assessments 0..3
using Alarms_set_t = std::bitset<32>;             // alarm kinds
using trend_set_t = std::bitset<3>;               // trends 0..2
using HunPro_set_t = std::bitset<2>;
using wert_in_toleranz_set_t = std::bitset<2>;

struct KR_Feld_rec_t {
  uint16_t KR_Key = 0;
  uint16_t Key = 0;
  uint32_t Subkey1 = 0;
  uint16_t Subkey2 = 0;
};

// One selection by the value of a K-field.
struct SelectByField_rec_t {
  bool use_field_select = false;
  int32_t select_field_key = 0;
  int32_t select_rField_subkey = 0;
  std::string select_field_cont;
  bool field_select_exclude = false;
  bool field_select_regex = false;
  double select_rField_limit1 = 0;
  double select_rField_limit2 = 0;
  uint8_t select_rField_operator = 0;
};

struct list_search_rec_t {
  bool use_grouping = false;
  Groupings_set_t Groupings_set;
  bool use_Gruppentyp_Parent = false;
  gruppen_typ_set_t gruppentyp_set_Parent;
  bool use_GrpTyp_UpprParent = false;
  gruppen_typ_set_t grptyp_set_UpprParent;
  bool use_GrpTyp_LowrParent = false;
  gruppen_typ_set_t grptyp_set_LowrParent;
  bool use_Gruppentyp_Child = false;
  gruppen_typ_set_t gruppentyp_set_Child;
  bool AllowTrueGroups = false;
  bool use_merkmalsart = false;
  merkmalsart_set_t merkmalsart_set;
  merkmalsart_attr_set_t merkmalsart_attr_set;
  bool use_dokupflicht = false;
  dokupflicht_set_t dokupflicht_set;
  bool use_gc_typ = false;
  gc_typ_set_t gc_typ_set;
  bool use_merkm_klasse = false;
  merkm_klasse_set_t merkm_klasse_set;
  bool use_ges_beurt = false;
  beurt_set_t ges_beurt_set;
  bool use_Alarms = false;
  Alarms_set_t Alarms_set;
  bool use_ein_teil_beurt = false;
  beurt_set_t ein_teil_beurt_set;
  bool use_fuenf_teil_beurt = false;
  beurt_set_t fuenf_teil_beurt_set;
  bool use_toolchange_beurt = false;
  beurt_set_t toolchange_beurt_set;
  bool use_vda5_2008 = false;
  bool use_Trend = false;
  trend_set_t trend_set;
  bool use_100Pro = false;
  HunPro_set_t HunPro_set;
  bool use_tol_ausn = false;
  int32_t sort_art_TeilFeld = 0;
  KR_Feld_rec_t sort_field_TeilFeld;
  int32_t sort_art_MerkmalFeld = 0;
  KR_Feld_rec_t sort_field_MerkmFeld;
  int32_t sort_art_MerkmalFeld2 = 0;
  KR_Feld_rec_t sort_field_MerkmFeld2;
  int32_t sort_art_CWert = 0;
  int32_t sort_art_MMKlasse = 0;
  int32_t sort_art_Alarms = 0;
  bool keepGroupsTogether = false;
  bool nur_teile_daten = false;
  bool ShowHilfsknoten = false;
  std::array<SelectByField_rec_t, 3> teil_select;
  std::array<SelectByField_rec_t, 3> merkmal_select;
  std::array<SelectByField_rec_t, 3> agp_select;
  bool use_PartFilterScript = false;
  int32_t PartFilterFuncNo = 0;
  int32_t PartFilterFuncSubNo = 0;
  bool use_CharFilterScript = false;
  int32_t CharFilterFuncNo = 0;
  int32_t CharFilterFuncSubNo = 0;
  int32_t k_r_key = 0;
  int32_t ausgabepunkt = 0;
  int32_t ausgabe_sub_punkt_1 = 0;
  int32_t ausgabe_sub_punkt_2 = 0;
  int32_t wert_st_nr_ist = 0;
  uint8_t wert_st_nr_pos = 0;
  bool use_wert_in_toleranz = false;
  wert_in_toleranz_set_t wert_in_toleranz_set;
};

// Frees a record made with new and clears the caller's pointer; nothing for a nil pointer.
inline void DisposeListSearchRec(list_search_rec_t*& rec) {
  const std::unique_ptr<list_search_rec_t> owned(std::exchange(rec, nullptr));
}

}  // namespace lorvik
