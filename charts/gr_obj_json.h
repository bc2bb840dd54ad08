// The JSON side of a graphic object: the type information of the graphic settings, the chart
// display settings and their sub-records, and the write and read of a graphic object's two
// settings records (its other fields are never marshalled). Derived graphics use
// GrObjSettingsToJson / GrObjSettingsFromJson for their JSON transfer operations.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "charts/graf_rec.h"
#include "charts/gr_records.h"
#include "core/kfield_types.h"
#include "core/list_search_rec.h"
#include "datainterface/transfer_classes.h"  // pen_rec_t and frame_rec_t are registered there
#include "json/json_marshal.h"
#include "json/json_unmarshal.h"
#include "json/type_info.h"

namespace lorvik {

class ref_gr_obj_t;

// A set of small integers 0..N-1 kept as a bitset of at most 64 bits: a set type of the
// registry. Larger bitsets take the set-literal text converters below.
template <size_t N>
struct TypeOfImpl<std::bitset<N>> {
  static_assert(N <= 64 && sizeof(std::bitset<N>) == sizeof(uint64_t),
                "the marshaller reads and writes a set as one 64-bit word");
  static const TTypeInfo* Get() {
    static const TTypeInfo* info = [] {
      auto i = std::make_unique<TTypeInfo>();
      i->Kind = TTypeKind::tkSet;
      i->UnitName = "System";
      i->ElementType = type_detail::Builtin(TTypeKind::tkInteger, ("0.." + std::to_string(N - 1)).c_str(),
                                            TOrdType::otUByte, 0, static_cast<int64_t>(N) - 1);
      i->Name = "set of " + i->ElementType->Name;
      return type_detail::Register(std::move(i));
    }();
    return info;
  }
};

#define LORVIK_GR_JSON_TYPE(T) \
  template <> struct TypeOfImpl<T> { static const TTypeInfo* Get(); };
LORVIK_GR_JSON_TYPE(T_bg_art)
LORVIK_GR_JSON_TYPE(T_bg_pic_art)
LORVIK_GR_JSON_TYPE(TAufteilung)
LORVIK_GR_JSON_TYPE(tSpiegelung)
LORVIK_GR_JSON_TYPE(TActionFunctionType)
LORVIK_GR_JSON_TYPE(brush_rec_t)
LORVIK_GR_JSON_TYPE(font_rec_t)
LORVIK_GR_JSON_TYPE(color_gw_rec_t)
LORVIK_GR_JSON_TYPE(KR_Feld_rec_t)
LORVIK_GR_JSON_TYPE(SelectByField_rec_t)
LORVIK_GR_JSON_TYPE(list_search_rec_t)
LORVIK_GR_JSON_TYPE(KeyInfo_t)
LORVIK_GR_JSON_TYPE(back_ground_rec_t)
LORVIK_GR_JSON_TYPE(pic_frame_t)
LORVIK_GR_JSON_TYPE(wall_rec_t)
LORVIK_GR_JSON_TYPE(sub_format_123_t)
LORVIK_GR_JSON_TYPE(format_123_t)
LORVIK_GR_JSON_TYPE(header_bottom_rec_t)
LORVIK_GR_JSON_TYPE(tree_rec_t)
LORVIK_GR_JSON_TYPE(print_settings_rec_t)
LORVIK_GR_JSON_TYPE(hintergrund_2_rec_t)
LORVIK_GR_JSON_TYPE(hintergrund_rec_t)
LORVIK_GR_JSON_TYPE(MatrixAufteilung_rec_t)
LORVIK_GR_JSON_TYPE(bild_aufteilungs_rec_t)
LORVIK_GR_JSON_TYPE(gr_ini_t)
LORVIK_GR_JSON_TYPE(symbol_rec_t)
LORVIK_GR_JSON_TYPE(anzeige_rec_t)
LORVIK_GR_JSON_TYPE(beschr_ag_rec_t)
LORVIK_GR_JSON_TYPE(beschr_art_rec_t)
LORVIK_GR_JSON_TYPE(MmLegende_beschr_art_rec_t)
LORVIK_GR_JSON_TYPE(achsen_ini_t)
LORVIK_GR_JSON_TYPE(achse_abstand_rec_t)
LORVIK_GR_JSON_TYPE(value_select_rec_t)
LORVIK_GR_JSON_TYPE(gr_ver_t)
LORVIK_GR_JSON_TYPE(graf_rec_t)
// The tree's node filters: an owned list that may be nil, written as an array (nil as the empty one).
LORVIK_GR_JSON_TYPE(std::unique_ptr<std::vector<list_search_rec_t>>)
#undef LORVIK_GR_JSON_TYPE

// The converters and reverters of the bitsets wider than 64 (module keys, gauge-capability
// types): their set literal, "[1,10,99]", as a JSON string. Every pass over these records needs
// them; without them those fields are left out.
void RegisterGrSettingsConverters(TJSONMarshal& marshal);
void RegisterGrSettingsReverters(TJSONUnMarshal& unmarshal);

// The graphic object as compact JSON text: its class with the fields gr_ini and graf_rec.
// Short type names. Throws EConversionError.
std::string GrObjSettingsToJson(const ref_gr_obj_t& obj);
// Reads the two settings records of `json` (text written by GrObjSettingsToJson; fields it
// lacks take their reset values) into obj. 0, or kGrObjJsonFail with the reason in *error and
// obj unchanged.
inline constexpr int32_t kGrObjJsonFail = static_cast<int32_t>(0x80004005u);  // E_FAIL
int32_t GrObjSettingsFromJson(ref_gr_obj_t& obj, const std::string& json, std::string* error = nullptr);

}  // namespace lorvik
