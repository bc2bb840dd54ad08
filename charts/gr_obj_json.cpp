// Type information of the graphic settings records and the JSON write and read of a graphic
// object's settings.
#include "charts/gr_obj_json.h"

#include <cstring>
#include <exception>
#include <utility>

#include "charts/ref_gr_obj.h"
#include "core/exception_log.h"
#include "json/json_value.h"

namespace lorvik {

namespace {

// The unit is given with each type registered below. Four records and one enumeration belong to
// the core unit, the others to the graphics unit.
constexpr char kGraphicsUnit[] = "LorvikGraphics";
constexpr char kCoreUnit[] = "LorvikCore";

// A pointer or procedure field: listed, never written.
template <auto M>
TFieldInfo PointerField(std::string name) {
  // UntypedField leaves the type out, and KeepPointerFields passes over a field without one.
  // Giving the field the pointer type is what lets that function find it and carry the live
  // pointer over; listed with UntypedField alone, the pointer would be lost on reading.
  TFieldInfo f = UntypedField<M>(std::move(name));
  f.FieldType = TypeOf<void*>();
  return f;
}

// The member's own name becomes the field's name, so renaming a member of these records also
// renames its field, and text written under the old name no longer matches it.
#define F(R, name) Field<&R::name>(#name)

// Describes one element of the hintergrund_rec array as a field. K counts from 0 and the name from
// 1: K = 0 gives hintergrund_1_rec, K = 13 gives hintergrund_14_rec. The type is stated by hand
// and the address leaves as void*, so the compiler does not check that the element really is a
// hintergrund_2_rec_t.
template <size_t K>
TFieldInfo HintergrundField() {
  TFieldInfo f;
  f.Name = "hintergrund_" + std::to_string(K + 1) + "_rec";
  f.FieldType = TypeOf<hintergrund_2_rec_t>();
  f.Address = [](void* owner) -> void* { return &static_cast<hintergrund_rec_t*>(owner)->hintergrund_rec[K]; };
  return f;
}

}  // namespace

// ---- enumerations ----

const TTypeInfo* TypeOfImpl<T_bg_art>::Get() {
  // The local static makes the type information once, on the first call, and later calls return
  // the same pointer; C++ makes this initialisation thread-safe. The names come as a bare list, so
  // only their position ties them to the values: a new enumerator needs its name at the same place
  // here.
  static const TTypeInfo* t =
      MakeEnumType<T_bg_art>(kGraphicsUnit, "T_bg_art", {"no_bg_c", "color_c", "pic_c", "color_and_pic_c"});
  return t;
}

const TTypeInfo* TypeOfImpl<T_bg_pic_art>::Get() {
  static const TTypeInfo* t = MakeEnumType<T_bg_pic_art>(
      kGraphicsUnit, "T_bg_pic_art", {"no_pic_c", "stretch_c", "full_c", "center_c", "stretch_wh_c", "stretch_wh_lt_c"});
  return t;
}

const TTypeInfo* TypeOfImpl<TAufteilung>::Get() {
  static const TTypeInfo* t = MakeEnumType<TAufteilung>(kGraphicsUnit, "TAufteilung", {"aHorizontal", "aVertikal"});
  return t;
}

const TTypeInfo* TypeOfImpl<tSpiegelung>::Get() {
  static const TTypeInfo* t =
      MakeEnumType<tSpiegelung>(kGraphicsUnit, "tSpiegelung", {"spNoMirror", "spMirror", "spMirrorOnK2203"});
  return t;
}

const TTypeInfo* TypeOfImpl<TActionFunctionType>::Get() {
  static const TTypeInfo* t = MakeEnumType<TActionFunctionType>(
      kCoreUnit, "TActionFunctionType", {"aftUnknown", "aftGraphic", "aftMdiWindow", "aftDialog", "aftNoDialog"});
  return t;
}

// ---- records of the lower folders ----

const TTypeInfo* TypeOfImpl<brush_rec_t>::Get() {
  using R = brush_rec_t;
  // A member that is missing from such a list is not merely left out of the text.
  // GrObjSettingsFromJson reads into a new object and then assigns the whole settings records, so
  // the unlisted member of the target would be replaced by the new object's value. A member added
  // to one of these records therefore needs its entry in the list.
  return MakeRecordType<R>(kGraphicsUnit, "brush_rec_t",
                           [] { return std::vector<TFieldInfo>{F(R, Color), F(R, Style), F(R, zg3)}; });
}

const TTypeInfo* TypeOfImpl<font_rec_t>::Get() {
  using R = font_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "font_rec_t", [] {
    return std::vector<TFieldInfo>{F(R, Charset),     F(R, Color),     F(R, Height_l),
                                   F(R, Size),        F(R, Name),      F(R, Style),
                                   F(R, Pitch),       F(R, Orientation), F(R, Alignment),
                                   F(R, PitchAndFamilyFound), F(R, CharSetFound), F(R, zg3)};
  });
}

const TTypeInfo* TypeOfImpl<color_gw_rec_t>::Get() {
  using R = color_gw_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "color_gw_rec_t", [] {
    return std::vector<TFieldInfo>{
        F(R, art),          F(R, gw_art),         F(R, toleranz_factor),     F(R, hi_start),
        F(R, si),           F(R, vi),             F(R, grenz_wert),          F(R, color_green),
        F(R, color_yellow_in), F(R, color_yellow_out), F(R, color_red),     F(R, color_plausi),
        F(R, color_nat_grenzen), F(R, color_akzeptanz), F(R, color_schrott), F(R, color_spc_ew_alarm_grenzen),
        F(R, color_spc_ew_warn_grenzen), F(R, gelb_zweis_tol_innen), F(R, gelb_zweis_tol_aussen),
        F(R, gelb_eins_tol_innen), F(R, gelb_eins_tol_aussen), F(R, gelb_art), F(R, frame_rec), F(R, zg3)};
  });
}

const TTypeInfo* TypeOfImpl<KR_Feld_rec_t>::Get() {
  using R = KR_Feld_rec_t;
  return MakeRecordType<R>(kCoreUnit, "KR_Feld_rec_t", [] {
    return std::vector<TFieldInfo>{F(R, KR_Key), F(R, Key), F(R, Subkey1), F(R, Subkey2)};
  });
}

const TTypeInfo* TypeOfImpl<SelectByField_rec_t>::Get() {
  using R = SelectByField_rec_t;
  return MakeRecordType<R>(kCoreUnit, "SelectByField_rec_t", [] {
    return std::vector<TFieldInfo>{F(R, use_field_select),     F(R, select_field_key),     F(R, select_rField_subkey),
                                   F(R, select_field_cont),    F(R, field_select_exclude), F(R, field_select_regex),
                                   F(R, select_rField_limit1), F(R, select_rField_limit2), F(R, select_rField_operator)};
  });
}

const TTypeInfo* TypeOfImpl<list_search_rec_t>::Get() {
  using R = list_search_rec_t;
  // gc_typ_set is a wide set without type information of its own and is therefore listed untyped.
  // Its text comes from the converter that RegisterWideSets registers for this record under the
  // same name, so the string here and the string there have to agree. The other sets in the list
  // go through the ordinary typed fields.
  return MakeRecordType<R>(kCoreUnit, "list_search_rec_t", [] {
    return std::vector<TFieldInfo>{
        F(R, use_grouping), F(R, Groupings_set), F(R, use_Gruppentyp_Parent), F(R, gruppentyp_set_Parent),
        F(R, use_GrpTyp_UpprParent), F(R, grptyp_set_UpprParent), F(R, use_GrpTyp_LowrParent),
        F(R, grptyp_set_LowrParent), F(R, use_Gruppentyp_Child), F(R, gruppentyp_set_Child), F(R, AllowTrueGroups),
        F(R, use_merkmalsart), F(R, merkmalsart_set), F(R, merkmalsart_attr_set), F(R, use_dokupflicht),
        F(R, dokupflicht_set), F(R, use_gc_typ), UntypedField<&R::gc_typ_set>("gc_typ_set"), F(R, use_merkm_klasse),
        F(R, merkm_klasse_set), F(R, use_ges_beurt), F(R, ges_beurt_set), F(R, use_Alarms), F(R, Alarms_set),
        F(R, use_ein_teil_beurt), F(R, ein_teil_beurt_set), F(R, use_fuenf_teil_beurt), F(R, fuenf_teil_beurt_set),
        F(R, use_toolchange_beurt), F(R, toolchange_beurt_set), F(R, use_vda5_2008), F(R, use_Trend),
        F(R, trend_set), F(R, use_100Pro), F(R, HunPro_set), F(R, use_tol_ausn), F(R, sort_art_TeilFeld),
        F(R, sort_field_TeilFeld), F(R, sort_art_MerkmalFeld), F(R, sort_field_MerkmFeld),
        F(R, sort_art_MerkmalFeld2), F(R, sort_field_MerkmFeld2), F(R, sort_art_CWert), F(R, sort_art_MMKlasse),
        F(R, sort_art_Alarms), F(R, keepGroupsTogether), F(R, nur_teile_daten), F(R, ShowHilfsknoten),
        F(R, teil_select), F(R, merkmal_select), F(R, agp_select), F(R, use_PartFilterScript),
        F(R, PartFilterFuncNo), F(R, PartFilterFuncSubNo), F(R, use_CharFilterScript), F(R, CharFilterFuncNo),
        F(R, CharFilterFuncSubNo), F(R, k_r_key), F(R, ausgabepunkt), F(R, ausgabe_sub_punkt_1),
        F(R, ausgabe_sub_punkt_2), F(R, wert_st_nr_ist), F(R, wert_st_nr_pos), F(R, use_wert_in_toleranz),
        F(R, wert_in_toleranz_set)};
  });
}

const TTypeInfo* TypeOfImpl<KeyInfo_t>::Get() {
  using R = KeyInfo_t;
  // Modul and SubTypes are bitsets like gc_typ_set above and depend in the same way on the
  // converters and reverters registered for them by name.
  return MakeRecordType<R>(kCoreUnit, "KeyInfo_t", [] {
    return std::vector<TFieldInfo>{
        F(R, IsFieldAvailable), F(R, NameOfField), F(R, FieldValue), F(R, FieldDblValue_b), F(R, FieldDblValue),
        F(R, TMG_grafik_typ), F(R, DefaultValue), F(R, FieldType), F(R, FieldLength), F(R, FieldLoadStatus),
        F(R, Table), UntypedField<&R::Modul>("Modul"), F(R, MerkmalArt), UntypedField<&R::SubTypes>("SubTypes"),
        F(R, gruppen_typ_set), F(R, K2610Types), F(R, K2175Types), F(R, K2176), F(R, AutomotiveFormatType),
        F(R, retransformierbar), F(R, vb_available), F(R, max_sub_punkt), F(R, SubKeyList), F(R, anz_werte_aus),
        F(R, AusgabeArt), F(R, ResetAuswertung), F(R, ResetAblaufsteuerung), F(R, not_for_report),
        F(R, only_for_report), F(R, not_for_lite_b), F(R, not_for_extern_use), F(R, OutputLevel),
        F(R, ToolBarGroup), F(R, Editierbar), F(R, DefaultIntKey), F(R, DefaultCatalog), F(R, helpContext),
        F(R, grafik_gruppen_key), F(R, grafik_key), F(R, grafik_sub_key), F(R, gra_ersatz_key),
        F(R, gra_ers_sub_key), F(R, graChangeCaption), F(R, Formula), F(R, Fkt_zus_nummer), F(R, ResourceKey),
        F(R, text_group), F(R, text_key), F(R, text_sub_key), F(R, IsMMUebersichtGrafik),
        F(R, IsTeilUebersichtGrafik), F(R, AutomatischeAufteilung), F(R, KannMMUeberlagern), F(R, ZweiMMGrafik),
        F(R, IsEinzelwertGraf), F(R, IsStichprobenGraf), F(R, IsAusdruckTeilbar), F(R, IsDialog),
        F(R, WithoutTMGNode), F(R, drei_D_b), F(R, drehbar_b), F(R, netz_b), F(R, limit_lines_b), F(R, Up_Op_b),
        F(R, x_scale_b), F(R, y_scale_b), F(R, transformiert_b), F(R, info_header_b), F(R, info_legende_b),
        F(R, info_bottom_b), F(R, info_tree_b), F(R, multi_pic_b), F(R, lines_symbols_b), F(R, gedreht_standard),
        F(R, zoom_b), F(R, hint_werte_b), F(R, ImageListName), F(R, Description), F(R, DescriptionHint),
        F(R, ExternAvail), F(R, FktGrp), F(R, FktNr), F(R, FktSubNr), F(R, FunctionType), F(R, IsGrafikInteraktiv),
        F(R, LtContentAvail), F(R, UsesPython)};
  });
}

// ---- graphic settings ----

const TTypeInfo* TypeOfImpl<back_ground_rec_t>::Get() {
  using R = back_ground_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "back_ground_rec_t", [] {
    return std::vector<TFieldInfo>{F(R, art),        F(R, color_start), F(R, color_end),    F(R, style),
                                   F(R, color_change_mode), F(R, BrushStyle), F(R, pic_file_name), F(R, pic_art),
                                   F(R, breite),     F(R, zg3)};
  });
}

const TTypeInfo* TypeOfImpl<pic_frame_t>::Get() {
  using R = pic_frame_t;
  return MakeRecordType<R>(kGraphicsUnit, "pic_frame_t", [] {
    return std::vector<TFieldInfo>{F(R, art), F(R, pen_frame), F(R, back_ground), F(R, zg3)};
  });
}

const TTypeInfo* TypeOfImpl<wall_rec_t>::Get() {
  using R = wall_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "wall_rec_t", [] {
    return std::vector<TFieldInfo>{F(R, Size), F(R, pen_frame), F(R, back_ground), F(R, zg3)};
  });
}

const TTypeInfo* TypeOfImpl<sub_format_123_t>::Get() {
  using R = sub_format_123_t;
  return MakeRecordType<R>(kGraphicsUnit, "sub_format_123_t", [] {
    return std::vector<TFieldInfo>{F(R, rel_len), F(R, hor_justify), F(R, AusgabeArt)};
  });
}

const TTypeInfo* TypeOfImpl<format_123_t>::Get() {
  using R = format_123_t;
  return MakeRecordType<R>(kGraphicsUnit, "format_123_t", [] {
    return std::vector<TFieldInfo>{F(R, art), F(R, trenn_char_1), F(R, trenn_char_2), F(R, sub_format_array)};
  });
}

const TTypeInfo* TypeOfImpl<header_bottom_rec_t>::Get() {
  using R = header_bottom_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "header_bottom_rec_t", [] {
    return std::vector<TFieldInfo>{F(R, visible),         F(R, pic_frame_ges),   F(R, frame_rec), F(R, font_rec),
                                   F(R, legende_rel_width), F(R, hor_pos_legende), F(R, ag_str),    F(R, height),
                                   F(R, width),           F(R, format_123),      F(R, zg3)};
  });
}

// Built by hand because the list is held through a unique_ptr: a null pointer has to count as an
// array of length 0. The three Dyn functions get the address of the unique_ptr, not of the vector,
// which lets DynSetLength create and drop the vector itself. The lambda runs once, for the
// static's first initialisation.
const TTypeInfo* TypeOfImpl<std::unique_ptr<std::vector<list_search_rec_t>>>::Get() {
  using L = std::unique_ptr<std::vector<list_search_rec_t>>;
  static const TTypeInfo* info = [] {
    auto i = std::make_unique<TTypeInfo>();
    i->Kind = TTypeKind::tkDynArray;
    i->UnitName = kGraphicsUnit;
    i->ElementType = TypeOf<list_search_rec_t>();
    i->Name = "TList<" + i->ElementType->QualifiedName() + ">";
    i->DynLength = [](const void* a) -> size_t {
      const auto& list = *static_cast<const L*>(a);
      return list ? list->size() : 0;
    };
    // No entries is no list, as after the reset.
    i->DynSetLength = [](void* a, size_t n) {
      auto& list = *static_cast<L*>(a);
      if (n == 0) {
        list.reset();
        return;
      }
      // A list that exists keeps its first entries when resized; new ones are value-initialised.
      // Length 3 on a null pointer makes a vector of three fresh entries, length 0 later drops the
      // vector altogether.
      if (!list) list = std::make_unique<std::vector<list_search_rec_t>>();
      list->resize(n);
    };
    // The caller sees to a list that exists and to k below the length DynLength reports. The
    // address holds only until the next DynSetLength, since a resize may move the entries.
    i->DynElement = [](void* a, size_t k) -> void* { return &(**static_cast<L*>(a))[k]; };
    return type_detail::Register(std::move(i));
  }();
  return info;
}

const TTypeInfo* TypeOfImpl<tree_rec_t>::Get() {
  using R = tree_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "tree_rec_t", [] {
    return std::vector<TFieldInfo>{F(R, visible), F(R, width),   F(R, tree_color),
                                   F(R, tree_font), F(R, lsrList), F(R, zg3)};
  });
}

const TTypeInfo* TypeOfImpl<print_settings_rec_t>::Get() {
  using R = print_settings_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "print_settings_rec_t",
                           [] { return std::vector<TFieldInfo>{F(R, Hardcopy_Format), F(R, Hardcopy_Ratio)}; });
}

const TTypeInfo* TypeOfImpl<hintergrund_2_rec_t>::Get() {
  using R = hintergrund_2_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "hintergrund_2_rec_t", [] {
    return std::vector<TFieldInfo>{F(R, hintergrund_markiert_rec), F(R, hintergrund_nicht_markiert_rec)};
  });
}

const TTypeInfo* TypeOfImpl<hintergrund_rec_t>::Get() {
  using R = hintergrund_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "hintergrund_rec_t", [] {
    // The fourteen records are fields of their own, hintergrund_1_rec to hintergrund_14_rec.
    std::vector<TFieldInfo> fields;
    // The index count comes from the array type itself, so a longer array gets more numbered
    // fields without a change here. The fold over the comma operator runs from left to right,
    // which puts the fields in the order of the array.
    [&]<size_t... K>(std::index_sequence<K...>) {
      (fields.push_back(HintergrundField<K>()), ...);
    }(std::make_index_sequence<std::tuple_size_v<decltype(R::hintergrund_rec)>>{});
    // Elements of an initialiser list are const and cannot be moved from. Taking f by value makes
    // a copy, and that copy is then moved into the vector.
    for (TFieldInfo f : {F(R, NumberOfUsedRecs), F(R, UseNichtMarkiertRec), F(R, GelesenAus_gr_ini),
                         F(R, GelesenAus_grec)}) {
      fields.push_back(std::move(f));
    }
    return fields;
  });
}

const TTypeInfo* TypeOfImpl<MatrixAufteilung_rec_t>::Get() {
  using R = MatrixAufteilung_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "MatrixAufteilung_rec_t", [] {
    return std::vector<TFieldInfo>{F(R, AufteilungHorzVertVari), F(R, AufteilungZeilenSpalten), F(R, Zeilen),
                                   F(R, Spalten),   F(R, FesteMerkmale), F(R, PositionBreite), F(R, PositionFarbe),
                                   F(R, NavigationSichtbar), F(R, DatenGelesen), F(R, Abstand), F(R, Radius)};
  });
}

const TTypeInfo* TypeOfImpl<bild_aufteilungs_rec_t>::Get() {
  using R = bild_aufteilungs_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "bild_aufteilungs_rec_t", [] {
    return std::vector<TFieldInfo>{
        F(R, ein_bild),         F(R, anz_zeilen),           F(R, anz_spalten),          F(R, richtung),
        F(R, multi_picture_b),  F(R, multi_picture_search_b), F(R, ueberlagert_b),      F(R, ueberlagert_I_b),
        F(R, ueberlagert_search_b), F(R, ueberlagert_I_search_b), F(R, ueberlagert_gc_part_b),
        F(R, hintereinander_b), F(R, hintereinander_search_b), F(R, HideLegend),       F(R, Merkmalliste)};
  });
}

const TTypeInfo* TypeOfImpl<gr_ini_t>::Get() {
  using R = gr_ini_t;
  // One of the two records that ref_gr_obj_t lets travel. Its fields lead on to nested records,
  // such as tree_rec and hintergrund_rec, whose own descriptions are above, so the writer and
  // KeepPointerFields reach the inner values by following the field types from here.
  return MakeRecordType<R>(kGraphicsUnit, "gr_ini_t", [] {
    return std::vector<TFieldInfo>{
        F(R, form_width), F(R, form_height), F(R, zoom), F(R, gedreht), F(R, transformiert), F(R, kein_skalen_text),
        F(R, alpha_1), F(R, beta_1), F(R, fac_z), F(R, rotation_art), F(R, alpha_rotation), F(R, beta_rotation),
        F(R, Color_art), F(R, printer_pen_width), F(R, pic_frame_ges), F(R, pic_frame_in),
        F(R, pic_frame_mark_values), F(R, pic_frame_mark_values_2), F(R, BackWall), F(R, LeftWall),
        F(R, BottomWall), F(R, header_rec), F(R, legende_rec), F(R, bottom_rec), F(R, tree_rec), F(R, font_rec),
        F(R, font_info_rec), F(R, font_Element_rec), F(R, font_Grid_rec), F(R, font_Grid_Kat_rec),
        F(R, print_settings_rec), F(R, scroller), F(R, hintergrund_rec), F(R, MatrixAufteilung_rec),
        F(R, pic_frame_gc_messsystem), F(R, pic_frame_gc_messprozess), F(R, pic_frame_WM_KatFields),
        F(R, bild_aufteilungs_rec), F(R, CompatStr), F(R, CompatStr_Keys), F(R, zg3)};
  });
}

// ---- chart display settings ----

const TTypeInfo* TypeOfImpl<symbol_rec_t>::Get() {
  using R = symbol_rec_t;
  // A procedure address and a borrowed text mean something only inside the running program, so
  // these two are listed as pointers. KeepPointerFields takes them from the object being read
  // into, which is how a symbol keeps its drawing procedure across a read.
  return MakeRecordType<R>(kGraphicsUnit, "symbol_rec_t", [] {
    return std::vector<TFieldInfo>{F(R, style),     F(R, size),  F(R, pen_rec),
                                   F(R, brush_rec), F(R, color_art), F(R, frame_rec),
                                   F(R, aktiv),     PointerField<&R::symbol_procedure>("symbol_procedure"),
                                   PointerField<&R::p_Text>("p_Text")};
  });
}

const TTypeInfo* TypeOfImpl<anzeige_rec_t>::Get() {
  using R = anzeige_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "anzeige_rec_t", [] {
    return std::vector<TFieldInfo>{F(R, ausgabe_kennung), F(R, ausgabe_sub_kennung), F(R, ausgabe_art),
                                   F(R, darstellung_art), F(R, text_pos_art), F(R, pen_line),
                                   F(R, symbol),          F(R, zg3)};
  });
}

const TTypeInfo* TypeOfImpl<beschr_ag_rec_t>::Get() {
  using R = beschr_ag_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "beschr_ag_rec_t", [] {
    return std::vector<TFieldInfo>{F(R, k_r_v_key), F(R, AusgabePunkt), F(R, AusgabeSubPunkt), F(R, AusgabeArt)};
  });
}

const TTypeInfo* TypeOfImpl<beschr_art_rec_t>::Get() {
  using R = beschr_art_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "beschr_art_rec_t", [] {
    return std::vector<TFieldInfo>{F(R, skala_zeichnen), F(R, art),          F(R, AnzahlZusatzdatenfelder),
                                   F(R, SpaltennummerImKatalog), F(R, direction), F(R, trennzeichen),
                                   F(R, k_fields),       F(R, MitAusgabepunktName), F(R, SkalaAusrichten)};
  });
}

const TTypeInfo* TypeOfImpl<MmLegende_beschr_art_rec_t>::Get() {
  using R = MmLegende_beschr_art_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "MmLegende_beschr_art_rec_t",
                           [] { return std::vector<TFieldInfo>{F(R, Art), F(R, trennzeichen), F(R, k_fields)}; });
}

const TTypeInfo* TypeOfImpl<achsen_ini_t>::Get() {
  using R = achsen_ini_t;
  return MakeRecordType<R>(kGraphicsUnit, "achsen_ini_t", [] {
    return std::vector<TFieldInfo>{F(R, skalen_werte), F(R, achsen_pos), F(R, beschr_stil), F(R, skala_art),
                                   F(R, skala_visible)};
  });
}

const TTypeInfo* TypeOfImpl<achse_abstand_rec_t>::Get() {
  using R = achse_abstand_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "achse_abstand_rec_t",
                           [] { return std::vector<TFieldInfo>{F(R, fix), F(R, abstand)}; });
}

const TTypeInfo* TypeOfImpl<value_select_rec_t>::Get() {
  using R = value_select_rec_t;
  return MakeRecordType<R>(kGraphicsUnit, "value_select_rec_t", [] {
    return std::vector<TFieldInfo>{F(R, use_in_tol),      F(R, use_out_tol),     F(R, with_events),
                                   F(R, by_measure_tol),  F(R, by_point_rating), F(R, rating_set),
                                   F(R, WertNrZuordList), F(R, IdZusatzdatenFeld)};
  });
}

const TTypeInfo* TypeOfImpl<gr_ver_t>::Get() {
  using R = gr_ver_t;
  return MakeRecordType<R>(kGraphicsUnit, "gr_ver_t",
                           [] { return std::vector<TFieldInfo>{F(R, selected), F(R, offset_mode)}; });
}

const TTypeInfo* TypeOfImpl<graf_rec_t>::Get() {
  using R = graf_rec_t;
  // The other record that travels. The order of the entries is no layout rule, since each one
  // finds its member through a member pointer.
  return MakeRecordType<R>(kGraphicsUnit, "graf_rec_t", [] {
    return std::vector<TFieldInfo>{
        F(R, gw_anzeigen_art), F(R, u_innen_anzeigen_art), F(R, u_aussen_anzeigen_art), F(R, nat_gw_anzeigen_art),
        F(R, schrott_gw_anzeigen_art), F(R, nat_schrott_gw_anzeigen_art), F(R, up_op_anzeigen_art),
        F(R, up_op_zw_anzeigen_art), F(R, sollwert_anzeigen_art), F(R, nennmass_anzeigen_art),
        F(R, mw_anzeigen_art), F(R, med_anzeigen_art), F(R, T_anzeigen_art), F(R, gc_x_anzeigen_art),
        F(R, gc_bereiche_anzeigen_art), F(R, xmin_anzeigen_art), F(R, xmax_anzeigen_art),
        F(R, wert_un_ob_anzeigen_art), F(R, t0_anzeigen_art), F(R, one_part_gw_anzeigen_art),
        F(R, five_part_gw_anzeigen_art), F(R, plausi_gw_anzeigen_art), F(R, k_L10Cond_gw_art),
        F(R, k_stat_tol_gw_art), F(R, spc_ew_alarm_grenzen_anzeigen_art), F(R, spc_ew_warn_grenzen_anzeigen_art),
        F(R, anforderung_grenzen_anzeigen_art), F(R, T_mitte_anzeigen_art), F(R, akg_gw_anzeigen_art),
        F(R, fence_anzeigen_art), F(R, CustomLimits_anzeigen_art), F(R, CustomCenter_anzeigen_art),
        F(R, q50_anzeigen_art), F(R, scale_line_pen), F(R, netz_line_pen), F(R, netz_line_pen_zw),
        F(R, netz_art_x_y), F(R, Spiegeln_X), F(R, Spiegeln_Y), F(R, Spiegeln_Z), F(R, w_achsen_ini_a),
        F(R, beschr_art_rec_1), F(R, beschr_art_rec_2), F(R, beschr_art_rec_2_verwenden), F(R, beschr_art_rec_3),
        F(R, beschr_art_rec_3_verwenden), F(R, beschr_art_rec_h), F(R, beschr_art_rec_h_verwenden),
        F(R, pen_lines), F(R, pen_line_verteilung_or_ma), F(R, symbols), F(R, symbol_ogw), F(R, symbol_ugw),
        F(R, symbol_og_spc_ew_alarm), F(R, symbol_ug_spc_ew_alarm), F(R, symbol_og_schrott),
        F(R, symbol_ug_schrott), F(R, symbol_mark), F(R, symbols_zus), F(R, beschr_art_rec_MmLegende),
        F(R, darstellung_art), F(R, relativ_absolut_skala_init), F(R, skalierungs_art),
        F(R, absolut_keine_beschriftung), F(R, Achsen_links_fix), F(R, Achsen_rechts_fix),
        F(R, ordinalkatalag_komplett_anzeigen), F(R, symbol_size_ur), F(R, ver_darstellung), F(R, gr_ver),
        F(R, regression_anzeigen), F(R, quantile_anzeigen), F(R, prozent_ppm_absolut),
        F(R, anzeige_begrenzung_art_tol), F(R, AusreisserBeruecksichtigen), F(R, anzeige_begrenzung_art_qrk_l),
        F(R, anzeige_begrenzung_art_qrk_s), F(R, anzeige_begrenzung_art_ext), F(R, anzeige_begrenzung_abs_un),
        F(R, anzeige_begrenzung_abs_ob), F(R, anzeige_begrenzung_rel_un), F(R, anzeige_begrenzung_rel_ob),
        F(R, angleichung_x_achsen_b), F(R, angleichung_y_achsen_b), F(R, AchsenSkalaMaxStellen),
        F(R, n_k_char_zoom), F(R, n_k_char_zoom_laenge), F(R, n_k_char_zoom_anf), F(R, min_max_werte_achse_b),
        F(R, min_werte_achse), F(R, max_werte_achse), F(R, anz_mm_per_page), F(R, list_search_rec),
        F(R, value_select_rec), F(R, normiert_b), F(R, SollwertSource), F(R, gruppe_darstellen),
        F(R, use_global_color_gw_rec_b), F(R, color_gw_rec), F(R, report_mode), F(R, n_k_char_zoom_max),
        F(R, config_key), F(R, config_sub_key), F(R, gc_typ_4_ausgabe), F(R, relativ_absolut_skala_int),
        F(R, KeyInfo), F(R, Grafik_Key_Cache), F(R, Grafik_Sub_Key_Cache), F(R, Config_key_Cache),
        F(R, Config_sub_key_Cache), F(R, CompatStr), F(R, CompatStr_Keys), F(R, areabrush), F(R, areabrush_bw),
        F(R, areabrush_so), F(R, KonfigInfo), F(R, up_op_schaetzer_anzeigen_art),
        F(R, up_op_schaetzer_zw_anzeigen_art), F(R, zg3)};
  });
}

#undef F

// ---- the graphic object ----

const TTypeInfo* ref_gr_obj_t::StaticClassInfo() {
  using C = ref_gr_obj_t;
  // Only the two settings records travel; everything else belongs to the window that shows the graphic.
  return MakeClassType<C, TObject>(kGraphicsUnit, "ref_gr_obj_t", [] {
    // Marks a field as not to be written. Such fields stay in the list, so the type information
    // still names them; only gr_ini and graf_rec are passed without it.
    auto off = [](TFieldInfo f) { return f.Marshalled(false); };
    // Names are spelled out rather than taken through F, because several differ from the member:
    // FHintObjectList is listed as HintObjectList, FLastHintIndex as LastHintIndex, while
    // FHighlighting keeps its F. Members given with UntypedField carry a name and an address but
    // no type.
    return std::vector<TFieldInfo>{
        off(UntypedField<&C::char_setting_rec>("char_setting_rec")),
        off(UntypedField<&C::value_setting_rec>("value_setting_rec")),
        off(Field<&C::FHighlighting>("FHighlighting")),
        off(Field<&C::FCompatStr_XYZ>("FCompatStr_XYZ")),
        off(Field<&C::FCompatStr_Keys>("FCompatStr_Keys")),
        off(UntypedField<&C::fButtonList>("fButtonList")),
        off(Field<&C::fFunctionList>("fFunctionList")),
        Field<&C::gr_ini>("gr_ini"),
        Field<&C::graf_rec>("graf_rec"),
        off(UntypedField<&C::FHintObjectList>("HintObjectList")),
        off(UntypedField<&C::HighLightCanvas>("HighLightCanvas")),
        off(Field<&C::FLastHintIndex>("LastHintIndex")),
        off(Field<&C::FHighlightedIndex>("HighlightedIndex")),
        off(Field<&C::GrafRecAusReport>("GrafRecAusReport")),
        off(Field<&C::GrIniAusReport>("GrIniAusReport")),
        off(Field<&C::GrXyzAusReport>("GrXyzAusReport")),
        off(Field<&C::HintArrayWidth>("HintArrayWidth")),
        off(Field<&C::HintArrayHeight>("HintArrayHeight")),
        off(UntypedField<&C::pHintBuffer>("pHintBuffer")),
        off(Field<&C::HintArraySize>("HintArraySize")),
        off(UntypedField<&C::FHintList>("HintList")),
        off(Field<&C::IgnoreCompatStrings>("IgnoreCompatStrings")),
        off(Field<&C::DefStyleSheetApplied>("DefStyleSheetApplied")),
        off(Field<&C::DefStyleDiffStr>("DefStyleDiffStr")),
        off(Field<&C::DefInfoKonfigApplied>("DefInfoKonfigApplied"))};
  });
}

// Registered at program start, not at first use: reading graphic settings finds the class by the
// name in the text, also in a process that has written none.
namespace {
// Nothing reads the variable; the call in its initialiser is what counts, hence maybe_unused.
// Removing it as dead code would put the registration off until something else asks for the class.
[[maybe_unused]] const TTypeInfo* const kGrObjRegistered = ref_gr_obj_t::StaticClassInfo();
}  // namespace

// ---- the wide sets ----

namespace {

// Writes the members by number in rising order, since the untyped sets have no element names to
// offer: bits 0, 3 and 64 give "[0,3,64]", an empty set gives "[]".
template <size_t N>
std::string WideSetLiteral(const std::bitset<N>& set) {
  std::string out = "[";
  for (size_t i = 0; i < N; ++i) {
    if (!set.test(i)) continue;
    if (out.size() > 1) out += ',';
    out += std::to_string(i);
  }
  return out + "]";
}

// The set-literal rules of the set fields: runs of letters, digits and "_" are the elements, one
// other character before each is passed over; every element is a number inside the set.
template <size_t N>
std::bitset<N> ParseWideSetLiteral(const std::string& text) {
  // Brackets, commas and blanks are all just separators, and any number of them may stand
  // together: "[0, 3,64]" gives 0, 3 and 64, while "[]" gives the empty set. There are no ranges:
  // "3-5" gives 3 and 5, not 4.
  std::bitset<N> set;
  auto is_ident = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  size_t i = 0;
  while (i < text.size()) {
    if (!is_ident(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && is_ident(text[i])) ++i;
    const std::string run = text.substr(start, i - start);
    // Names are refused, only numbers count. The limit of nine characters comes before stoul so
    // that it cannot overflow: 999999999 still fits a 32-bit unsigned long. It counts leading
    // zeros too, so 0000000003 with ten digits is refused.
    const bool digits = run.size() <= 9 && run.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) throw EConversionError("StringToSet: '" + run + "' not a valid literal for the set type");
    const size_t ord = std::stoul(run);
    if (ord >= N) {
      throw EConversionError("StringToSet: " + run + " is out of range [0.." + std::to_string(N - 1) + "]");
    }
    set.set(ord);
  }
  return set;
}

// The writing half. R and N are deduced from the member pointer, so the record type registered and
// the cast inside the converter cannot drift apart; rec is the address of the record that holds
// the set, not of the set. The lambda keeps the member pointer by value.
template <class R, size_t N>
void RegisterWideSet(TJSONMarshal& m, std::bitset<N> R::*member, const std::string& name) {
  m.RegisterConverter(TypeOf<R>(), name, TRecStringConverter([member](void* rec, const TTypeInfo*, const std::string&) {
                        return WideSetLiteral(static_cast<R*>(rec)->*member);
                      }));
}

// The reading half, chosen by overload when RegisterWideSets is given an unmarshaller. N has to be
// named for the parser, as its argument is only text. The text is parsed before anything is
// assigned, so a bad element throws and leaves the set as it was.
template <class R, size_t N>
void RegisterWideSet(TJSONUnMarshal& u, std::bitset<N> R::*member, const std::string& name) {
  u.RegisterReverter(TypeOf<R>(), name,
                     TRecStringReverter([member](void* rec, const TTypeInfo*, const std::string&, const std::string& arg) {
                       static_cast<R*>(rec)->*member = ParseWideSetLiteral<N>(arg);
                     }));
}

// One list serves both directions: M picks the marshalling or the unmarshalling overload, so a set
// added here is both written and read. The strings have to match the names given to UntypedField
// in the type information of the two records.
template <class M>
void RegisterWideSets(M& m) {
  RegisterWideSet(m, &KeyInfo_t::Modul, "Modul");
  RegisterWideSet(m, &KeyInfo_t::SubTypes, "SubTypes");
  RegisterWideSet(m, &list_search_rec_t::gc_typ_set, "gc_typ_set");
}

// Pointer fields never travel, and a record read inside an array starts from zero: the drawing
// procedures and borrowed texts of `from` are put back into `to`, record by record.
void KeepPointerFields(const TTypeInfo* t, void* to, const void* from) {
  // Both addresses hold values of the same type t, so equal offsets name equal parts: element i
  // lies at i * ElementSize on either side. The recursion lets arrays of records lead down to the
  // pointers in them.
  if (t->Kind == TTypeKind::tkArray) {
    for (size_t i = 0; i < t->ElementCount; ++i) {
      KeepPointerFields(t->ElementType, static_cast<char*>(to) + i * t->ElementSize,
                        static_cast<const char*>(from) + i * t->ElementSize);
    }
    return;
  }
  // Plain values keep what was read, and so do dynamic arrays: their length may differ between the
  // two sides, so there is no partner for each element. Entries of such a list are therefore not
  // visited for pointers.
  if (t->Kind != TTypeKind::tkRecord) return;
  for (const TFieldInfo& f : t->Fields) {
    // Untyped fields, such as the wide sets, have no type to follow; they too keep the value they
    // have after reading.
    if (!f.FieldType) continue;
    void* a = f.Address(to);
    const void* b = f.Address(const_cast<void*>(from));
    if (f.FieldType->Kind == TTypeKind::tkPointer) {
      // Copied as bytes, because the field may be a function pointer or a pointer to a text and
      // only its size matters here. Only the pointer is taken over: the text behind p_Text stays
      // with its owner and has to outlive the settings that point to it.
      std::memcpy(a, b, sizeof(void*));
    } else {
      KeepPointerFields(f.FieldType, a, b);
    }
  }
}
// The memcpy above moves sizeof(void*) bytes, and C++ does not promise that a function pointer has
// that size, so it is checked here for both kinds of pointer field.
static_assert(sizeof(symbol_procedure_t) == sizeof(void*) && sizeof(const std::string*) == sizeof(void*));

}  // namespace

void RegisterGrSettingsConverters(TJSONMarshal& marshal) { RegisterWideSets(marshal); }
void RegisterGrSettingsReverters(TJSONUnMarshal& unmarshal) { RegisterWideSets(unmarshal); }

// Makes a marshaller for each call, so nothing registered or collected in it carries over from one
// object to the next. The converters have to be registered before the marshalling, since the wide
// sets inside the records need them then.
std::string GrObjSettingsToJson(const ref_gr_obj_t& obj) {
  TJSONMarshal marshal(std::make_unique<TJSONTextConverter>());
  marshal.CreateTypeUnitDict();
  RegisterGrSettingsConverters(marshal);
  return marshal.MarshalToString(&obj);
}

// Reads into a new object first and touches obj only at the end, so an exception from the parsing,
// the class check or the reading leaves its settings as they were. Returns 0 on success, otherwise
// the code made from the exception, with its message in error when the caller gave a string. On
// success error is not written, so an old message in it stays.
int32_t GrObjSettingsFromJson(ref_gr_obj_t& obj, const std::string& json, std::string* error) {
  try {
    std::unique_ptr<TJSONValue> tree = ParseJSONValue(json);
    if (!tree) throw EConversionError("The text is no JSON value.");
    TJSONUnMarshal unmarshal;
    unmarshal.CreateTypeUnitDict();
    RegisterGrSettingsReverters(unmarshal);
    std::shared_ptr<TObject> read = unmarshal.Unmarshal(tree.get());
    // The text decides which class is made, so the cast is checked; it gives null both for another
    // class and for no object at all. read has to live until the copies below are done, since
    // graphic only points to its object.
    auto* graphic = dynamic_cast<ref_gr_obj_t*>(read.get());
    if (!graphic) throw EConversionError("The JSON holds no graphic object.");
    // The pointers go from obj into the new object first, and then the records are assigned back
    // whole. In the other order the assignment would already have replaced obj's drawing
    // procedures and texts by those of the new object, with nothing left to restore them from.
    KeepPointerFields(TypeOf<gr_ini_t>(), graphic->p_gr_ini(), obj.p_gr_ini());
    KeepPointerFields(TypeOf<graf_rec_t>(), graphic->p_graf_rec(), obj.p_graf_rec());
    *obj.p_gr_ini() = *graphic->p_gr_ini();
    *obj.p_graf_rec() = *graphic->p_graf_rec();
    return 0;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return CodeForException(kGrObjJsonFail);
  }
}

}  // namespace lorvik
