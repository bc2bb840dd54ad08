// The output element of a chart page and lists of them. The element carries its plain layout
// data and the optional sub-records it owns; the chart code that fills it lives elsewhere.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/list_search_rec.h"
#include "graphics/graphic_records.h"

namespace lorvik {

struct rect_rec_t {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool operator==(const rect_rec_t&) const = default;
};

// Sub-records an element may own; each comes with a flag that says whether it does.
struct ausgabe_tests_rec_t {
  std::vector<int32_t> TestNumbers;
  std::vector<double> Results;
};
struct ausgabe_bar_rec_t {
  int32_t bar_art = 0;
  std::vector<double> Values;
  std::string Caption;
};
struct ausgabe_smiley_arrow_rec_t {
  int32_t arrow_art = 0;
  int32_t smiley_art = 0;
};

struct ausgabe_rec_t {
  int32_t status = 0;
  int32_t code = 0;
  rect_rec_t rect_log;  // logical units
  rect_rec_t rect_pix;  // pixels
  frame_rec_t frame_rec;
  pen_rec_t pen_rec;
  int32_t symbol = 0;
  int32_t font_nr = 0;
  TColor font_color = 0;
  int32_t justification = 0;
  bool clipping = false;
  int32_t direction = 0;
  int32_t knoten_nr = 0;
  int32_t teil_nr = 0;
  int32_t merkmal_nr = 0;
  int32_t gruppe_nr = 0;
  int32_t ausgabe_punkt = 0;
  int32_t ausgabe_art = 0;
  std::string header_text;
  std::string header_format;
  std::vector<int32_t> wert_nr;
  double grenze_un = 0;
  double grenze_ob = 0;
  int32_t bar_art = 0;
  int32_t arrow_art = 0;
  color_gw_rec_t color_gw_rec;
  int32_t config_key = 0;
  int32_t config_sub_key = 0;
  std::shared_ptr<ausgabe_tests_rec_t> p_ausgabe_tests;
  bool dispose_ausgabe_tests = false;
  std::shared_ptr<ausgabe_bar_rec_t> p_ausgabe_bar;
  bool dispose_ausgabe_bar = false;
  std::shared_ptr<ausgabe_smiley_arrow_rec_t> p_ausgabe_Smiley_arrow;
  bool dispose_ausgabe_Smiley_arrow = false;
  std::shared_ptr<list_search_rec_t> p_list_search_rec;  // node filter of the element
  bool dispose_list_search_rec = false;
  std::string Ident_GUID;
  int32_t pic_art = 0;
  int32_t layout_nr = 0;
  std::string CompatStrings;
  int32_t zg3 = 0;
};

// A list of output elements, each allocated on its own.
using TAusgabeRecList = std::vector<std::unique_ptr<ausgabe_rec_t>>;

// Releases the sub-records the element owns (pointer set and flag true) and clears the flags.
void FreeAusgabeSubRecs(ausgabe_rec_t& rec);

// Releases the element's owned sub-records and the element; nothing for an empty pointer. A
// failure is swallowed: the caller releases lists of elements and goes on with the next one.
void DisposeAusgabeRec(std::unique_ptr<ausgabe_rec_t>& rec);

// Releases every element of the list (an element's failure does not stop the others), then
// the list; `list` is empty afterwards. Nothing happens for an empty pointer.
void FreeAusgabeRecList(std::shared_ptr<TAusgabeRecList>& list);

}  // namespace lorvik
