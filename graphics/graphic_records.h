// Small records shared by every graphic setting: pen, brush, frame and font.
#pragma once

#include <cstdint>
#include <type_traits>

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

static_assert(std::is_trivially_copyable_v<frame_rec_t>);
static_assert(std::is_trivially_copyable_v<font_rec_t>);

}  // namespace lorvik
