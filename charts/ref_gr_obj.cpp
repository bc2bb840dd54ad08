/*
 * Keeps the settings of one chart together with a map that leads from its pixels to hint texts.
 * The map is a buffer of one number per pixel, made of a text index and a two-bit priority;
 * SetHintArraySize must create it before the Set...Hint methods have any effect. Those methods
 * mark cells and also record each area as a shape. GetHintNo searches the cells around a position
 * and remembers the index it found, which SetHighLight then uses to invert that hint's pixels on
 * an image. HintsToSVG goes by the recorded shapes instead of the cells and writes them as
 * invisible elements carrying the split-up text.
 */
#include "charts/ref_gr_obj.h"

#include <QImage>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "charts/draw_ops.h"
#include "charts/svg_text.h"
#include "core/bits.h"
#include "core/exception_log.h"

namespace lorvik {

void InitCharSettingRec(char_setting_rec_t& rec) {
  // The whole record is reset first, so nothing of its old content survives beside the two values
  // set below.
  rec = char_setting_rec_t{};
  rec.ChangeModeChar = 16;
  rec.MerkmalsartFilter = 3;
}

void InitValueSettingRec(value_setting_rec_t& rec) { rec = value_setting_rec_t{}; }

// A null list counts as success. On every path List is null afterwards, so the caller never holds
// a half-freed one.
int32_t FreeSubFormList(std::unique_ptr<TSubFormList>& List) {
  if (!List) return 0;
  try {
    for (auto& entry : *List) {
      if (!entry) continue;
      entry->Connectors.clear();
      entry->Filename.clear();
      // Has to go before the entry is released, as the entry holds the only pointer used here to
      // reach the record.
      if (entry->p_ausgabe_rec) DisposeAusgabeRec(entry->p_ausgabe_rec);
      entry.reset();
    }
    List.reset();
    return 0;
  } catch (...) {
    List.reset();
    return CodeForException(-1);
  }
}

ref_gr_obj_t::ref_gr_obj_t() {
  InitCharSettingRec(char_setting_rec);
  InitValueSettingRec(value_setting_rec);
  InitGraphicRecords();
}

ref_gr_obj_t::~ref_gr_obj_t() {
  FreeGrafRecContent(graf_rec);
  FreeGrIniContent(gr_ini);
  FreeHintBuffer();
  ClearHintLists();
}

void ref_gr_obj_t::ResetObject() {
  ClearObjectStrings();
  fButtonList = std::make_unique<TButtonList>("");
  fButtonList->FontName.clear();
}

void ref_gr_obj_t::ClearObjectStrings() {
  FCompatStr_XYZ.clear();
  FCompatStr_Keys.clear();
  fFunctionList.clear();
}

void ref_gr_obj_t::InitGraphicRecords() {
  InitGrIni(gr_ini);
  InitGrafRec(graf_rec, true);
}

// The resets come first: run after InitForGraphic, they would wipe what it sets in the records and
// strings.
void ref_gr_obj_t::init_first_all(int32_t grafik_key, int32_t grafik_sub_key, bool Bool1, int32_t Int1) {
  InitGraphicRecords();
  ResetObject();
  InitForGraphic(grafik_key, grafik_sub_key, Bool1, Int1);
}

void ref_gr_obj_t::CopySettingsFrom(const ref_gr_obj_t& other) {
  // More than a shortcut: the button list is replaced before it is copied, so copying an object
  // onto itself would lose its buttons. The hint map and the highlight are not part of the
  // settings and stay with each object.
  if (&other == this) return;
  gr_ini = other.gr_ini;
  graf_rec = other.graf_rec;
  FCompatStr_XYZ = other.FCompatStr_XYZ;
  FCompatStr_Keys = other.FCompatStr_Keys;
  SetFunctionList(other.fFunctionList);
  fButtonList = std::make_unique<TButtonList>("");
  fButtonList->Copy(other.fButtonList.get());
  char_setting_rec = other.char_setting_rec;
  value_setting_rec = other.value_setting_rec;
}

// Adds the report parts and the style sheet state, which CopySettingsFrom leaves alone.
void ref_gr_obj_t::GetAllPropsFrom(const ref_gr_obj_t& ref_gr_obj_in) {
  CopySettingsFrom(ref_gr_obj_in);
  GrafRecAusReport = ref_gr_obj_in.GrafRecAusReport;
  GrIniAusReport = ref_gr_obj_in.GrIniAusReport;
  GrXyzAusReport = ref_gr_obj_in.GrXyzAusReport;
  DefStyleSheetApplied = ref_gr_obj_in.DefStyleSheetApplied;
  DefStyleDiffStr = ref_gr_obj_in.DefStyleDiffStr;
}

void ref_gr_obj_t::SetCharSettingRec(const ref_gr_obj_t* Aref_gr_obj) {
  // Without a source object the present settings are kept.
  if (Aref_gr_obj) char_setting_rec = Aref_gr_obj->char_setting_rec;
}

void ref_gr_obj_t::SetValueSettingRec(const ref_gr_obj_t* Aref_gr_obj) {
  if (Aref_gr_obj) value_setting_rec = Aref_gr_obj->value_setting_rec;
}

bool ref_gr_obj_t::IsUsedAsDesigner() const {
  switch (graf_rec.KeyInfo.grafik_key) {
    case 1710: case 1713: case 1714: case 1715: case 1790: return true;
    default: return false;
  }
}

void ref_gr_obj_t::SetCompatStr_XYZ(const std::string& Value) {
  // While the strings are ignored, setting one also clears the value stored before.
  FCompatStr_XYZ = IgnoreCompatStrings ? std::string() : Value;
}

void ref_gr_obj_t::SetCompatStr_Keys(const std::string& Value) {
  FCompatStr_Keys = IgnoreCompatStrings ? std::string() : Value;
}

// The cache has fields of its own: the graphic's keys must survive a reset of the cache.
void ref_gr_obj_t::SetCache_keys(int32_t Grafik_Key, int32_t Grafik_Sub_Key, int32_t Config_key,
                                 int32_t Config_sub_key) {
  graf_rec.Grafik_Key_Cache = Grafik_Key;
  graf_rec.Grafik_Sub_Key_Cache = Grafik_Sub_Key;
  graf_rec.Config_key_Cache = Config_key;
  graf_rec.Config_sub_key_Cache = Config_sub_key;
}

// Afterwards only a request whose four keys are all 0 would match.
void ref_gr_obj_t::ResetCache_keys() { SetCache_keys(0, 0, 0, 0); }

bool ref_gr_obj_t::LoadFromCache(int32_t Grafik_Key, int32_t Grafik_Sub_Key, int32_t Config_key,
                                 int32_t Config_sub_key, const uint64_t* p_to_do_param) const {
  // Without the parameter nothing tells whether a reload is forced, so the cache is not used.
  if (!p_to_do_param || HasAllBits64(*p_to_do_param, kToDoForcedReload)) return false;
  return Grafik_Key == graf_rec.Grafik_Key_Cache && Grafik_Sub_Key == graf_rec.Grafik_Sub_Key_Cache &&
         Config_key == graf_rec.Config_key_Cache && Config_sub_key == graf_rec.Config_sub_key_Cache;
}

// --- hint map ---

void ref_gr_obj_t::PutHintLists() {
  if (!FHintList) FHintList = std::make_unique<std::vector<std::string>>();
  if (!FHintObjectList) FHintObjectList = std::make_unique<std::vector<std::unique_ptr<T_Hint_Object>>>();
  ClearHintLists();
  // Index 0 is taken by an empty text and a null object. Real hints therefore start at 1, and a
  // cell of 0 can mean "no hint".
  FHintList->emplace_back();
  FHintObjectList->emplace_back();
}

void ref_gr_obj_t::SetHintArraySize(int32_t Width_in, int32_t Height_in) {
  FreeHintBuffer();
  // Counted in 64 bits, with a negative side taken as 0.
  const int64_t cells = int64_t{std::max(Width_in, 0)} * std::max(Height_in, 0);
  // The buffer's size in bytes must fit 32 bits as well: 30000 x 30000 gives 900,000,000 cells,
  // which fits, but 3,600,000,000 bytes, which throws. The first test also keeps cells * 4 from
  // overflowing. After the throw the object has no buffer and its sizes are 0.
  if (cells > std::numeric_limits<int32_t>::max() || cells * 4 > std::numeric_limits<int32_t>::max())
    throw std::overflow_error("Integer overflow");
  HintArrayWidth = Width_in;
  HintArrayHeight = Height_in;
  HintArraySize = static_cast<int32_t>(cells);
  // make_unique zeroes the array, so every cell starts without a hint.
  pHintBuffer = std::make_unique<uint32_t[]>(static_cast<size_t>(cells));
  PutHintLists();
}

bool ref_gr_obj_t::ArraySizeOK(int32_t Width_in, int32_t Height_in) const {
  return pHintBuffer && HintArrayWidth == Width_in && HintArrayHeight == Height_in;
}

void ref_gr_obj_t::ClearAllHints() {
  if (!pHintBuffer || !FHintList || !FHintObjectList) return;
  try {
    // Cells are emptied before the lists start again, so none keeps an index into the old texts.
    std::fill_n(pHintBuffer.get(), HintArraySize, 0u);
    PutHintLists();
  } catch (...) {
    NotifyHandledException();  // the hints stay as they were
  }
}

void ref_gr_obj_t::ClearHintLists() {
  if (FHintObjectList) FHintObjectList->clear();
  if (FHintList) FHintList->clear();
  // The remembered index would point into a list that is now empty.
  FLastHintIndex = -1;
}

void ref_gr_obj_t::FreeHintBuffer() {
  pHintBuffer.reset();
  // Sizes of 0 make the bounds checks turn away every coordinate while there is no buffer.
  HintArrayWidth = HintArrayHeight = HintArraySize = 0;
}

int32_t ref_gr_obj_t::AddHintToHintList(const std::string& Hint) {
  // A new list starts with one empty text, so the first hint gets index 1.
  if (!FHintList) FHintList = std::make_unique<std::vector<std::string>>(1);
  FHintList->push_back(Hint);
  return static_cast<int32_t>(FHintList->size()) - 1;
}

// Registers an area and returns the number to write into its cells, or 0 when no hint can be set.
// Marking the cells is left to the caller.
uint32_t ref_gr_obj_t::BeginArea(int32_t kind, const TPoint* points, int count, const std::string& Hint,
                                 uint8_t Value) {
  if (HintArrayWidth <= 0 || HintArrayHeight <= 0 || !pHintBuffer || !FHintList || Hint.empty()) return 0;
  // A text equal to the last one is shared, so neighbouring parts of one element get one index and
  // are highlighted together: "A", "A", "B" give 1, 1, 2. Each call still records a shape of its
  // own.
  if (FHintList->empty() || FHintList->back() != Hint) FHintList->push_back(Hint);
  const int32_t index = static_cast<int32_t>(FHintList->size()) - 1;
  auto obj = std::make_unique<T_Hint_Object>();
  obj->HintType = kind;
  // The shape keeps no more than the first 10 points.
  obj->PointCount = std::min(count, 10);
  std::copy_n(points, obj->PointCount, obj->Points.begin());
  obj->HintIndex = index;
  if (!FHintObjectList) FHintObjectList = std::make_unique<std::vector<std::unique_ptr<T_Hint_Object>>>();
  FHintObjectList->push_back(std::move(obj));
  // Index 3 with Value 2 gives 14; reading takes it apart again as 14 >> 2 = 3 and 14 & 3 = 2.
  // Value must be 0 to 3, or it would spill into the index.
  return static_cast<uint32_t>(index) * 4 + Value;
}

void ref_gr_obj_t::SetCell(int32_t x, int32_t y, uint32_t value) {
  // Shapes may reach over the border; their outer cells are dropped here. Inside, a later hint
  // replaces an earlier one.
  if (x < 0 || y < 0 || x >= HintArrayWidth || y >= HintArrayHeight) return;
  pHintBuffer[static_cast<size_t>(y) * HintArrayWidth + x] = value;
}

void ref_gr_obj_t::SetPointHint(int32_t x1, int32_t y1, const std::string& Hint, uint8_t Value) {
  // Checked here although BeginArea checks the same: its 0 would otherwise be written into the
  // cells and erase the hints there.
  if (HintArrayWidth <= 0 || HintArrayHeight <= 0 || !pHintBuffer || !FHintList || Hint.empty()) return;
  const TPoint p{x1, y1};
  const uint32_t v = BeginArea(kHintPoint, &p, 1, Hint, Value);
  // A single pixel is hard to hit, so the 3 x 3 cells around it are marked.
  for (int32_t y = y1 - 1; y <= y1 + 1; ++y)
    for (int32_t x = x1 - 1; x <= x1 + 1; ++x) SetCell(x, y, v);
}

void ref_gr_obj_t::SetRectHint(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& Hint,
                               uint8_t Value) {
  if (HintArrayWidth <= 0 || HintArrayHeight <= 0 || !pHintBuffer || !FHintList || Hint.empty()) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Larger rectangles give up one cell on each side: 10 to 14 becomes 11 to 13, while 10 to 13
  // stays as it is. The corners must be in order by now, or the differences would be negative.
  if (x2 - x1 > 3) { ++x1; --x2; }
  if (y2 - y1 > 3) { ++y1; --y2; }
  // Clamping before BeginArea limits both the loops and the recorded shape to the map.
  x1 = std::clamp(x1, 0, HintArrayWidth - 1);
  x2 = std::clamp(x2, 0, HintArrayWidth - 1);
  y1 = std::clamp(y1, 0, HintArrayHeight - 1);
  y2 = std::clamp(y2, 0, HintArrayHeight - 1);
  const TPoint pts[2] = {{x1, y1}, {x2, y2}};
  const uint32_t v = BeginArea(kHintRect, pts, 2, Hint, Value);
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1; x <= x2; ++x) SetCell(x, y, v);
}

namespace {

// The cells of a line without its end point: one step along the longer axis at a time, the
// other coordinate rounded to the nearest cell.
template <class Visit>
void WalkLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit visit) {
  // In 64 bits, since the difference of two 32-bit coordinates may not fit 32. Equal end points
  // give 0 steps and no cell at all.
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
  for (int64_t i = 0; i < steps; ++i) {
    // Rounded half away from zero, in integers.
    auto step = [&](int64_t d) {
      // Adding half the divisor with the sign of d rounds the quotient: for d = 2 and 5 steps, i =
      // 1 gives 9 / 10 = 0 and i = 2 gives 13 / 10 = 1. With d = -1 and 2 steps, i = 1 gives -4 /
      // 4 = -1.
      const int64_t num = 2 * d * i + (d >= 0 ? steps : -steps);
      return num / (2 * steps);
    };
    visit(static_cast<int32_t>(x1 + step(dx)), static_cast<int32_t>(y1 + step(dy)));
  }
}

}  // namespace

void ref_gr_obj_t::SetLineHint(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& Hint,
                               bool gedreht, uint8_t Value) {
  if (HintArrayWidth <= 0 || HintArrayHeight <= 0 || !pHintBuffer || !FHintList || Hint.empty()) return;
  const TPoint pts[2] = {{x1, y1}, {x2, y2}};
  const uint32_t v = BeginArea(kHintLine, pts, 2, Hint, Value);
  // With gedreht the cells are marked with x and y exchanged, so (10, 2) lands on (2, 10).
  if (gedreht)
    WalkLine(y1, x1, y2, x2, [&](int32_t x, int32_t y) { SetCell(x, y, v); });
  else
    WalkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) { SetCell(x, y, v); });
}

void ref_gr_obj_t::SetLineHint_hor_p(const gr_handle_ges_t* p_gr_handle_ges, void* /*P_gr_handle*/, int32_t x1_p,
                                     int32_t x2_p, int32_t y_p, bool delta_ob, const std::string& HintText) {
  const int32_t n = p_gr_handle_ges ? GetPenWidth(*p_gr_handle_ges) : 1;
  if (n <= 1) {
    SetLineHint(x1_p, y_p, x2_p, y_p, HintText, false, 2);
    return;
  }
  // A line n pixels wide is marked as n lines of one pixel. Odd widths lie evenly about y_p; for
  // even ones delta_ob decides the side of the extra row: n = 4 covers y_p - 2 to y_p + 1 with it
  // and y_p - 1 to y_p + 2 without. The rows share one text index, because the text repeats the
  // last one.
  int32_t d = n / 2;
  if (n % 2 == 0 && !delta_ob) --d;
  for (int32_t y = y_p - d; y <= y_p - d + n - 1; ++y) SetLineHint(x1_p, y, x2_p, y, HintText, false, 2);
}

void ref_gr_obj_t::SetLineHint_ver_p(const gr_handle_ges_t* p_gr_handle_ges, void* /*P_gr_handle*/, int32_t x_p,
                                     int32_t y1_p, int32_t y2_p, bool delta_re, const std::string& HintText) {
  const int32_t n = p_gr_handle_ges ? GetPenWidth(*p_gr_handle_ges) : 1;
  if (n <= 1) {
    SetLineHint(x_p, y1_p, x_p, y2_p, HintText, false, 2);
    return;
  }
  // The flag works the other way round than for horizontal lines: with n = 4, delta_re gives x_p -
  // 1 to x_p + 2, and without it the columns are x_p - 2 to x_p + 1.
  int32_t d = n / 2;
  if (n % 2 == 0 && delta_re) --d;
  for (int32_t x = x_p - d; x <= x_p - d + n - 1; ++x) SetLineHint(x, y1_p, x, y2_p, HintText, false, 2);
}

void ref_gr_obj_t::SetPolygonHint(const std::vector<TPoint>& Points, const std::string& Hint, uint8_t Value) {
  if (HintArrayWidth <= 0 || HintArrayHeight <= 0 || !pHintBuffer || !FHintList || Hint.empty()) return;
  const uint32_t v = BeginArea(kHintPolygon, Points.data(), static_cast<int>(Points.size()), Hint, Value);
  // Fewer than three points enclose nothing; the shape is recorded, but no cell is marked.
  if (Points.size() < 3) return;
  // The fill takes a plain function and a data pointer, so the object and the cell value travel in
  // this struct. It lives on the stack and is valid during the call only.
  struct Ctx {
    ref_gr_obj_t* self;
    uint32_t v;
  } ctx{this, v};
  const TRect area{0, 0, HintArrayWidth - 1, HintArrayHeight - 1};
  ScanFillPolygon(Points.data(), static_cast<int>(Points.size()) - 1, area,
                  [](int32_t x, int32_t y, void* data) {
                    auto* c = static_cast<Ctx*>(data);
                    c->self->SetCell(x, y, c->v);
                  },
                  &ctx);
}

uint32_t ref_gr_obj_t::GetHint1Pix(int32_t x, int32_t y) const {
  if (!pHintBuffer || x < 0 || y < 0 || x >= HintArrayWidth || y >= HintArrayHeight) return 0;
  const uint32_t cell = pHintBuffer[static_cast<size_t>(y) * HintArrayWidth + x];
  // A number with the top bit set is read as no hint.
  return static_cast<int32_t>(cell) < 0 ? 0 : cell;
}

// Looks for the hint with the highest priority within 5 pixels and remembers it in FLastHintIndex
// for SetHighLight. Returns 0, with -1 remembered, when there is none.
int32_t ref_gr_obj_t::GetHintNo(int32_t x, int32_t y) {
  FLastHintIndex = -1;
  if (!pHintBuffer || !FHintList) return 0;
  uint32_t best = GetHint1Pix(x, y);
  auto visit = [&](int32_t cx, int32_t cy) {
    const uint32_t cell = GetHint1Pix(cx, cy);
    // Only a strictly higher priority replaces the best so far, so among equals the nearer ring
    // wins. If the position holds 6 (hint 1, priority 2) and a cell three pixels away holds 15
    // (hint 3, priority 3), the answer is 3.
    if ((cell & 3) > (best & 3)) best = cell;
  };
  // Nothing beats priority 3, so the search ends once it is found.
  for (int32_t r = 1; r <= 5 && (best & 3) != 3; ++r) {
    // The four loops go round the square at distance r: top row, right column, bottom row, left
    // column. Each starts one cell after a corner, so every cell is met once; r = 1 visits 8.
    for (int32_t cx = x - r + 1; cx <= x + r; ++cx) visit(cx, y - r);
    for (int32_t cy = y - r + 1; cy <= y + r; ++cy) visit(x + r, cy);
    for (int32_t cx = x + r - 1; cx >= x - r; --cx) visit(cx, y + r);
    for (int32_t cy = y + r - 1; cy >= y - r; --cy) visit(x - r, cy);
  }
  const auto index = static_cast<int32_t>(best >> 2);
  // Priority 0 is never reported, and the index is checked against the list before it is handed
  // out.
  if ((best & 3) > 0 && index < static_cast<int32_t>(FHintList->size())) {
    FLastHintIndex = index;
    return index;
  }
  return 0;
}

std::string ref_gr_obj_t::GetHintByNo(int32_t HintNo) const {
  // Index 0 is only the empty entry, so it gives an empty text like any index out of range.
  if (!FHintList || HintNo <= 0 || HintNo >= static_cast<int32_t>(FHintList->size())) return {};
  return (*FHintList)[HintNo];
}

// Callers must have checked that the image and the buffer exist.
void ref_gr_obj_t::InvertIndex(int32_t index) {
  QImage& img = *HighLightCanvas;
  // The image and the map may differ in size; only their common part is touched.
  const int32_t w = std::min(HintArrayWidth, img.width()), h = std::min(HintArrayHeight, img.height());
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* row = &pHintBuffer[static_cast<size_t>(y) * HintArrayWidth];
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t cell = row[x];
      // Flipping the colour bits is its own reverse: 0x123456 becomes 0xEDCBA9 and a second pass
      // restores it, so no copy of the image is needed. Alpha is left alone.
      if (cell > 0 && static_cast<int32_t>(cell >> 2) == index) img.setPixel(x, y, img.pixel(x, y) ^ 0xFFFFFFu);
    }
  }
}

void ref_gr_obj_t::SetHighLight() {
  if (FHighlightedIndex == FLastHintIndex) return;
  FHighlighting = true;
  // The old highlight has to be undone first. That works only while the image and the cells are
  // still those that were inverted.
  ResetHighLight(true);
  // When the last search found nothing, the index is -1 and undoing the old highlight was all
  // there is to do.
  if (HighLightCanvas && FLastHintIndex >= 0 && FHighlightedIndex < 0 && pHintBuffer) {
    InvertIndex(FLastHintIndex);
    FHighlightedIndex = FLastHintIndex;
  }
  FHighlighting = false;
}

void ref_gr_obj_t::ResetHighLight(bool FromSetHighLight) {
  if (HighLightCanvas && FHighlightedIndex >= 0 && pHintBuffer) {
    InvertIndex(FHighlightedIndex);
    FHighlightedIndex = -1;
  }
  // When called from SetHighLight the flag stays on, since that method is still at work and clears
  // it itself.
  if (HighLightCanvas && !FromSetHighLight) FHighlighting = false;
}

namespace {

void SetAttr(pugi::xml_node el, const std::string& name, const std::string& value) {
  // An attribute already there is overwritten, so no name occurs twice through this function.
  pugi::xml_attribute a = el.attribute(name.c_str());
  if (!a) a = el.append_attribute(name.c_str());
  a.set_value(value.c_str());
}

// The const char* name makes this the better match for a literal 0, which could otherwise become a
// null pointer and then a std::string.
void SetAttr(pugi::xml_node el, const char* name, int64_t value) {
  SetAttr(el, name, std::to_string(value));
}

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

// Line groups nest without a limit: the conversion walks a stack of pending ranges of the one
// text instead of recursing on copies, and finds the separators of a group through tables of
// their next positions, so that deep nesting costs linear time and memory.
void HintTextToSVG(pugi::xml_node element, const std::string& text, int32_t CodePage, int32_t& line_count,
                   int32_t& span_count) {
  (void)CodePage;
  // The names written are "hintText_<k>" and "textSpan_<k>" for the current span count k, which
  // never falls, and each "hintText_" raises it: so a name written earlier in this call comes back
  // only as the last "textSpan_" while k stays. Other names that may come back are those the
  // element held before: they are sorted by k once and met by a cursor that only moves forward,
  // so that every name costs the same however many the element holds.
  static constexpr std::string_view kHintText = "hintText_", kTextSpan = "textSpan_";
  // Lets one remove_prefix cut off either name.
  static_assert(kHintText.size() == kTextSpan.size());
  struct Held {
    int32_t k;
    pugi::xml_attribute a;
  };
  struct HeldNames {
    std::vector<Held> list;
    size_t at = 0;
  } held_hint, held_span;
  for (pugi::xml_attribute a : element.attributes()) {
    std::string_view held_name(a.name());
    const bool is_span = held_name.starts_with(kTextSpan);
    if (!is_span && !held_name.starts_with(kHintText)) continue;
    held_name.remove_prefix(kTextSpan.size());
    int32_t k = 0;
    const char* const held_end = held_name.data() + held_name.size();
    const auto [read_end, error] = std::from_chars(held_name.data(), held_end, k);
    // Skips names whose rest is not wholly a number or does not fit 32 bits, such as
    // "textSpan_3x".
    if (error != std::errc{} || read_end != held_end) continue;
    // only the number as it is written can come back ("_07" never does)
    char digits[16];
    const char* const end = std::to_chars(digits, digits + sizeof digits, k).ptr;
    if (held_name != std::string_view(digits, static_cast<size_t>(end - digits))) continue;
    (is_span ? held_span : held_hint).list.push_back({k, a});
  }
  for (HeldNames* names : {&held_hint, &held_span}) {
    const auto by_k = [](const Held& x, const Held& y) { return x.k < y.k; };
    // stable, so that of a name held twice the first is set, as pugixml's lookup would find
    if (!std::is_sorted(names->list.begin(), names->list.end(), by_k))
      std::stable_sort(names->list.begin(), names->list.end(), by_k);
  }
  pugi::xml_attribute last_span;
  int32_t last_span_count = 0;
  std::string name;
  auto set = [&](std::string_view prefix, const char* value) {
    const bool is_span = prefix == kTextSpan;
    pugi::xml_attribute a;
    // Two codes without text between them share k, so in "#(T)#(H)x" the "H" replaces the "T" in
    // textSpan_0, and "x" becomes hintText_0.
    if (is_span && last_span && last_span_count == span_count) {
      a = last_span;
    } else {
      HeldNames& names = is_span ? held_span : held_hint;
      while (names.at < names.list.size() && names.list[names.at].k < span_count) ++names.at;
      if (names.at < names.list.size() && names.list[names.at].k == span_count) {
        a = names.list[names.at].a;
      } else {
        char digits[16];
        const char* const end = std::to_chars(digits, digits + sizeof digits, span_count).ptr;
        name.assign(prefix).append(digits, static_cast<size_t>(end - digits));
        a = element.append_attribute(name.c_str());
      }
    }
    a.set_value(value);
    if (is_span) last_span = a, last_span_count = span_count;
  };
  // Raising the count after the text gives a code and the text behind it the same number.
  auto piece = [&](std::string_view p) {
    set(kHintText, SvgTextRefs(p).c_str());
    ++span_count;
  };
  const size_t n = text.size();
  const std::string_view all(text);
  // next_sep[i] / next_close[i]: the first ")(" / "))" at i or after, n when there is none; made
  // at the first line group, as only groups need them
  std::vector<size_t> next_sep, next_close;
  auto make_tables = [&] {
    // One entry more than the text has characters, so that a range starting at the very end can be
    // looked up too.
    next_sep.assign(n + 1, n);
    next_close.assign(n + 1, n);
    // Filled from the back, as each entry falls back on its right neighbour. For "a)(b))",
    // next_sep[0] is 1 and next_close[0] is 4.
    for (size_t i = n; i-- > 0;) {
      const bool pair = i + 1 < n && text[i] == ')';
      next_sep[i] = pair && text[i + 1] == '(' ? i : next_sep[i + 1];
      next_close[i] = pair && text[i + 1] == ')' ? i : next_close[i + 1];
    }
  };
  // kText converts text[b, e); kLines is the rest of a line group after "#(L(": its next line,
  // then (kBreakThenLines) a line break and the lines after it.
  enum Kind : uint8_t { kText, kLines, kBreakThenLines };
  struct Task {
    Kind kind;
    size_t b, e;
  };
  std::vector<Task> tasks{{kText, 0, n}};
  while (!tasks.empty()) {
    Task t = tasks.back();
    tasks.pop_back();
    if (t.kind == kBreakThenLines) {
      // "#(L(a)(b))" gives hintText_0 = "a", then textSpan_2 = "CRLF" and hintText_2 = "b", with
      // two lines and a span count of 3. Number 1 is passed over here.
      ++span_count;
      set(kTextSpan, "CRLF");
      ++line_count;
      t.kind = kLines;
    }
    if (t.kind == kLines) {
      if (next_sep.empty()) make_tables();
      const size_t q = next_sep[t.b];
      // The tables cover the whole text, so a pair counts only if it lies fully inside this range.
      if (q + 2 <= t.e) {
        // The stack takes the last task first: the rest of the group is pushed below the current
        // line, so that line and the groups nested in it are finished before the break is written.
        tasks.push_back({kBreakThenLines, q + 2, t.e});
        tasks.push_back({kText, t.b, q});
      } else {
        const size_t end = next_close[t.b];  // text behind the closing "))" is dropped
        // A group that is never closed runs to the end of its range.
        tasks.push_back({kText, t.b, end + 2 <= t.e ? end : t.e});
      }
      continue;
    }
    std::string_view S = all.substr(t.b, t.e - t.b);
    size_t p;
    while ((p = S.find("#(")) != std::string_view::npos) {
      if (p > 0) piece(S.substr(0, p));
      S.remove_prefix(p);
      const std::string head = UpperAscii(std::string(S.substr(0, 4)));
      if (head == "#(L(") {
        // Tasks hold offsets into the whole text, so the position of S is turned back into one,
        // past the four characters of "#(L(".
        const size_t at = static_cast<size_t>(S.data() - all.data()) + 4;
        tasks.push_back({kLines, at, at + S.size() - 4});
        S = {};
      } else if (head == "#(T)" || head == "#(H)" || head == "#(N)") {
        const char code[2] = {head[2], '\0'};
        set(kTextSpan, code);
        S.remove_prefix(4);
      } else {
        // An unknown code is plain text: "a#(b" yields the pieces "a", "#(" and "b". Stepping over
        // the two characters keeps the loop moving.
        piece("#(");
        S.remove_prefix(2);
      }
    }
    if (!S.empty()) piece(S);
  }
}

void ref_gr_obj_t::HintsToSVG(pugi::xml_node SVGElement, int32_t CountryCode) const {
  if (!FHintObjectList) return;
  for (const auto& obj : *FHintObjectList) {
    // The first entry of the list is null by design.
    if (!obj) continue;
    const TPoint& p0 = obj->Points[0];
    const TPoint& p1 = obj->Points[1];
    pugi::xml_node el;
    switch (obj->HintType) {
      case kHintPoint:
        el = SVGElement.append_child("circle");
        SetAttr(el, "cx", p0.x), SetAttr(el, "cy", p0.y), SetAttr(el, "r", 3);
        SetAttr(el, "fill", "black"), SetAttr(el, "stroke", "none");
        break;
      case kHintLine:
        el = SVGElement.append_child("line");
        SetAttr(el, "x1", p0.x), SetAttr(el, "y1", p0.y), SetAttr(el, "x2", p1.x), SetAttr(el, "y2", p1.y);
        // The wide stroke gives the mouse more than a hairline to hit.
        SetAttr(el, "fill", "none"), SetAttr(el, "stroke", "black"), SetAttr(el, "stroke-width", 4);
        break;
      case kHintRect:
        el = SVGElement.append_child("rect");
        SetAttr(el, "x", p0.x), SetAttr(el, "y", p0.y);
        SetAttr(el, "width", int64_t{p1.x} - p0.x), SetAttr(el, "height", int64_t{p1.y} - p0.y);
        SetAttr(el, "fill", "black"), SetAttr(el, "stroke", "none");
        break;
      case kHintPolygon: {
        el = SVGElement.append_child("polygon");
        std::string points;
        for (int32_t i = 0; i < obj->PointCount; ++i) {
          if (i > 0) points += ',';
          points += std::to_string(obj->Points[i].x) + ' ' + std::to_string(obj->Points[i].y);
        }
        SetAttr(el, "points", points);
        SetAttr(el, "fill", "black"), SetAttr(el, "stroke", "none");
        break;
      }
      default:
        continue;
    }
    // Opacity 0 hides the shape but still lets it receive mouse events, which is also why it needs
    // a fill or a stroke.
    SetAttr(el, "opacity", 0);
    // A text without breaks is one line, so counting starts at 1.
    int32_t lines = 1, spans = 0;
    HintTextToSVG(el, GetHintByNo(obj->HintIndex), CountryCode, lines, spans);
    SetAttr(el, "hintLineCount", lines);
    SetAttr(el, "hintTSpanCount", spans);
    if (CountryCode != 1252) SetAttr(el, "hintUniCode", 1);
    // Both handlers must be provided by a script in the SVG or its page.
    SetAttr(el, "onmouseover", "hintMouseOver(evt)");
    SetAttr(el, "onmouseout", "hintMouseOut(evt)");
  }
}

}  // namespace lorvik
