// Small records shared by every graphic setting: pen, brush, frame and font.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/config_defaults.h"
#include "core/owned.h"

namespace lorvik {

using TColor = int32_t;  // 0x00BBGGRR; negative values are system colours

struct pen_rec_t {
  int32_t k_ident = 0;
  TColor Color = 0;
  int32_t Width = 0;
  uint8_t Style = 0;  // solid 0, dash 1, dot 2, dash-dot 3, dash-dot-dot 4, clear 5
  bool visible = false;
  int32_t zg3 = 0;
};

inline void InitPenRec(pen_rec_t& r) { r = pen_rec_t{0, 0, 1, 0, true, 0}; }
inline void InitPenRecDefault(pen_rec_t& r) { r = pen_rec_t{0, 0x008000, 1, 0, true, 0x014FE030}; }

struct brush_rec_t {
  TColor Color = 0;
  uint8_t Style = 0;
  int32_t zg3 = 0;
};

struct frame_rec_t {
  int32_t style = 0;
  pen_rec_t pen_rec;
  TColor bk_Color_start = 0;
  TColor bk_Color_end = 0;
  int32_t bk_style = 0;
  int32_t bk_color_change_mode = 0;
  int32_t farb_nr = 0;
  bool forceColoredBackgr = false;
  int32_t zg3 = 0;
};

inline void InitFrameRec(frame_rec_t& r) {
  r = frame_rec_t{};
  InitPenRec(r.pen_rec);
  r.bk_Color_start = 0xE6F0F0;
  r.bk_Color_end = 0xF0F0F0;
  r.bk_style = 103;
}

using Char_Array_32_t = char16_t[32];

struct font_rec_t {
  uint8_t Charset = 0;
  TColor Color = 0;
  int32_t Height_l = 0;
  int32_t Size = 0;
  Char_Array_32_t Name{};
  uint8_t Style = 0;  // bold bit 0, italic bit 1, underline bit 2, strike-out bit 3
  uint8_t Pitch = 0;  // default 0, variable 1, fixed 2
  int32_t Orientation = 0;
  int32_t Alignment = 0;
  uint8_t PitchAndFamilyFound = 0;
  uint8_t CharSetFound = 0;
  int32_t zg3 = 0;
};

// Colouring of values by their position to the limits.
struct color_gw_rec_t {
  int32_t art = 0;
  int32_t gw_art = 0;
  double toleranz_factor = 0;
  int32_t hi_start = 0;
  int32_t si = 0;
  int32_t vi = 0;
  double grenz_wert = 0;
  TColor color_green = 0;
  TColor color_yellow_in = 0;
  TColor color_yellow_out = 0;
  TColor color_red = 0;
  TColor color_plausi = 0;
  TColor color_nat_grenzen = 0;
  TColor color_akzeptanz = 0;
  TColor color_schrott = 0;
  TColor color_spc_ew_alarm_grenzen = 0;
  TColor color_spc_ew_warn_grenzen = 0;
  double gelb_zweis_tol_innen = 0;
  double gelb_zweis_tol_aussen = 0;
  double gelb_eins_tol_innen = 0;
  double gelb_eins_tol_aussen = 0;
  int32_t gelb_art = 0;
  frame_rec_t frame_rec;
  int32_t zg3 = 0;
};

// Stored layouts keep this copy of font_rec_t without the character set.
struct font_ohne_cs_rec_t {
  TColor Color = 0;
  int32_t Height_l = 0;
  int32_t size = 0;
  Char_Array_32_t name{};
  uint8_t style = 0;
  uint8_t Pitch = 0;
  int32_t orientation = 0;
  int32_t Alignment = 0;
  uint8_t PitchAndFamilyFound = 0;
  uint8_t CharSetFound = 0;
  int32_t zg3 = 0;
};

// Traffic-light colours: green inside, yellow near and red beyond the limits.
inline void InitColorGwRec(color_gw_rec_t& r) {
  r = color_gw_rec_t{};
  r.art = 1;
  r.toleranz_factor = 0.86;
  r.hi_start = 256;
  r.si = 250;
  r.vi = 250;
  r.color_green = 0x00FA00;
  r.color_yellow_in = 0x00FFFF;
  r.color_yellow_out = 0x00FFFF;
  r.color_red = 0x0000FA;
  r.color_plausi = 0xFF0000;
  r.color_nat_grenzen = 0xFF0000;
  r.color_akzeptanz = 0xFF0000;
  r.color_schrott = 0xFF0000;
  r.color_spc_ew_alarm_grenzen = 0x0000FF;
  r.color_spc_ew_warn_grenzen = 0x00FFFF;
  InitFrameRec(r.frame_rec);
  r.frame_rec.style = 2;
  r.frame_rec.bk_Color_start = r.color_green;
  r.frame_rec.bk_Color_end = 0xFFFFFF;
  r.zg3 = kRecordCheckWord;
}

static_assert(std::is_trivially_copyable_v<frame_rec_t>);
static_assert(std::is_trivially_copyable_v<font_ohne_cs_rec_t>);
static_assert(std::is_trivially_copyable_v<color_gw_rec_t>);
static_assert(std::is_trivially_copyable_v<font_rec_t>);

// A new zero-filled colour record, freed by whoever holds it.
inline Owned<color_gw_rec_t> NewColorGwRec() { return MakeOwned<color_gw_rec_t>(); }

}  // namespace lorvik
