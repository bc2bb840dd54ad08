// Configuration records of the part-selection dialogs and their configuration texts.
#include "charts/dialog_config.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/brace_items.h"
#include "graphics/draw_helpers.h"
#include "graphics/font_info.h"
#include "platform/os/codepage.h"
#include "platform/os/number_text.h"

namespace lorvik {

namespace {

std::string B(bool b) { return b ? "1" : "0"; }
std::string N(int64_t v) { return std::to_string(v); }

std::string FilterItem(const Filter_rec_t& f) {
  return "(" + N(f.KFeld) + "," + N(f.SubKey) + "," + N(f.CatColNr) + "," + B(f.BFixedVorgabe) + "," +
         B(f.BStdVorgabe) + "," + QuotedText(f.StdVorgabe) + "," + f.CompatStr + ")";
}

}  // namespace

std::string QuotedText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string CommaText(const std::vector<std::string>& list) {
  if (list.size() == 1 && list[0].empty()) return "\"\"";
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ",";
    const std::string& e = list[i];
    out += e.find_first_of(",\"") != std::string::npos ? QuotedText(e) : e;
  }
  return out;
}

font_ohne_cs_rec_t StandardGridFont() {
  font_ohne_cs_rec_t f;
  f.Color = 0;
  f.Height_l = 0;
  f.size = 8;
  StrToCharArray("ARIAL", f.name, 31);
  f.style = 0;
  return f;
}

void MultiInput_rec_t::Init_0() { *this = MultiInput_rec_t{}; }

void MultiInput_rec_t::SetFactoryDefaults() { fDefaultConfig = MultiInputToText(this); }

void Result_Cfg_rec_t::Init_0() { *this = Result_Cfg_rec_t{}; }

void Result_Cfg_rec_t::SetFactoryDefaults() {
  for (int32_t k : {1001, 1002, 1086}) ResultFieldList.push_back(k);
  fDefaultConfig = ResultCfgToText(this);
}

void Result_Cfg_rec_t::Copy(Result_Cfg_rec_t& dst) const {
  const std::string keep = dst.fDefaultConfig;
  dst = *this;
  dst.fDefaultConfig = keep;
}

void Filter_Cfg_rec_t::Init_0() {
  const bool exact = PartFilterExactMatch;
  *this = Filter_Cfg_rec_t{};
  InitSavedFilterRec(&SavedFilter_rec);
  InitSavedFilterRec(&SavedMerkmalFilter_rec);
  PartFilterExactMatch = exact;
}

void Filter_Cfg_rec_t::SetFactoryDefaults() {
  for (int32_t k : {1001, 1002, 1086}) {
    Filter_rec_t f;
    f.KFeld = k;
    FilterList.push_back(f);
  }
  fDefaultConfig = FilterCfgToText(this);
}

void Filter_Cfg_rec_t::Copy(Filter_Cfg_rec_t& dst) const {
  const std::string keep = dst.fDefaultConfig;
  dst = *this;
  dst.fDefaultConfig = keep;
}

void ZusDat_Cfg_rec_t::Init_0() { *this = ZusDat_Cfg_rec_t{}; }

void ZusDat_Cfg_rec_t::SetFactoryDefaults() {
  ZusDat_rec_t z;
  z.KFeld = 10;
  ZusDatList.push_back(z);
  fDefaultConfig = ZusDatCfgToText(this);
}

void ZusDat_Cfg_rec_t::Copy(ZusDat_Cfg_rec_t& dst) const {
  dst.ZusDatList = ZusDatList;
  dst.CompatStr = CompatStr;
}

void DBOReadOptions_rec_t::SetFactoryDefaults() { fDefaultConfig = DBOReadOptionsToText(this); }

void Miscell_Cfg_rec_t::Init_0() {
  *this = Miscell_Cfg_rec_t{};
  SG_Font_rec = StandardGridFont();
  SG_SecondColor = clWindow;
}

void Miscell_Cfg_rec_t::SetFactoryDefaults() {
  DBOReadOptions_rec.Begrenzen = true;
  DBOReadOptions_rec.AnzWerte = 125;
  DBOReadOptions_rec.AnzWerteArt = 7;
  DBOReadOptions_rec.SortValuesByDateTime = false;
  DBOReadOptions_rec.CompatStr.clear();
  std::string font = "(1,(0,0,0),0,8,(ARIAL),(),0,0,0,0,)/";
  TextToFont(font, SG_Font_rec);
  SG_SecondColor = 0xC0FFFF;
  fDefaultConfig = MiscellCfgToText(this);
}

void DBOZD_rec_t::Construct() {
  fDefaultConfig.clear();
  fDefaultUserCfg.clear();
  FilterCfg_rec.Construct();
  MiscellCfg_rec.Construct();
  ZusDatCfg_rec.Construct();
  ResultCfg_rec.Construct();
  MultiInCfg_rec.Construct();
  CompatStr.clear();
}

void DBOZD_rec_t::Init_0() {
  fDefaultConfig.clear();
  fDefaultUserCfg.clear();
  FilterCfg_rec.Init_0();
  MiscellCfg_rec.Init_0();
  ZusDatCfg_rec.Init_0();
  ResultCfg_rec.Init_0();
  MultiInCfg_rec.Init_0();
  CompatStr.clear();
}

void DBOZD_rec_t::SetFactoryDefaults() {
  Init_0();
  FilterCfg_rec.SetFactoryDefaults();
  ZusDatCfg_rec.SetFactoryDefaults();
  ResultCfg_rec.SetFactoryDefaults();
  MiscellCfg_rec.SetFactoryDefaults();
  MultiInCfg_rec.SetFactoryDefaults();
  fDefaultConfig = DBOZDCfgToText(this);
  Mini_Form_rec.Dlg_Left = 0;
  Mini_Form_rec.Dlg_Top = 0;
  Mini_Form_rec.Dlg_Width = 640;
  Mini_Form_rec.Dlg_Heigth = 480;
  fDefaultUserCfg = DBOZDUserCfgToText(this);
}

void DBOZD_rec_t::Copy(DBOZD_rec_t& dst) const {
  if (&dst == this) return;
  dst.fDefaultConfig = fDefaultConfig;
  dst.fDefaultUserCfg = fDefaultUserCfg;
  dst.Mini_Form_rec = Mini_Form_rec;
  FilterCfg_rec.Copy(dst.FilterCfg_rec);
  MiscellCfg_rec.Copy(dst.MiscellCfg_rec);
  ZusDatCfg_rec.Copy(dst.ZusDatCfg_rec);
  ResultCfg_rec.Copy(dst.ResultCfg_rec);
  MultiInCfg_rec.Copy(dst.MultiInCfg_rec);
}

void DBOZD_rec_t::Destruct() {
  FilterCfg_rec.Destruct();
  MiscellCfg_rec.Destruct();
  ZusDatCfg_rec.Destruct();
  ResultCfg_rec.Destruct();
  MultiInCfg_rec.Destruct();
  CompatStr.clear();
}

void TeileauswahlKonfig_rec_t::SetFactoryDefaults() {
  ColWidthList.assign(6, 125);
  MiniFormRec.Dlg_Left = 0;
  MiniFormRec.Dlg_Top = 0;
  MiniFormRec.Dlg_Width = 800;
  MiniFormRec.Dlg_Heigth = 600;
  WindowState = 0;
  RowHeight = 24;
  SortBy = "K1001";
  SearchKeyList = {"K1001", "K1002", "K1004", "K1086", "K1203", "K1046"};
  SG_Font_rec = StandardGridFont();
  SG_SecondColor = clWindow;
  fDefaultConfig = TeileauswahlCfgToText(this);
  fDefaultUserCfg = TeileauswahlUserCfgToText(this);
}

void TeileauswahlKonfig_rec_t::Copy(TeileauswahlKonfig_rec_t* dst) const {
  if (dst != nullptr && dst != this) *dst = *this;
}

bfm_konf_rec_t& BfmKonfRec() {
  static bfm_konf_rec_t rec;
  return rec;
}

std::string ResultCfgToText(const Result_Cfg_rec_t* r) {
  if (r == nullptr) return {};
  std::string t = "(";
  for (int32_t k : r->ResultFieldList) t += N(k) + ",";
  t += ")(";
  for (int32_t k : r->SortFieldList) t += N(k) + ",";
  t += ")";
  t += N(r->SortByKFeldOrDT) + "," + B(r->LetztePruefung) + "," + B(r->NaechstePruefung) + "," +
       B(r->NaechstePrAbsolut) + "," + B(r->SortLetztePrDesc) + "," + B(r->MarkLastOpenedPart) + "," +
       N(r->LastOpenedPart) + "," + r->CompatStr;
  return t;
}

std::string MultiInputToText(const MultiInput_rec_t* r) {
  if (r == nullptr) return {};
  std::string t = "(" + B(r->UseMultiInp) + "," + N(r->CharCount) + "," + N(r->SepMode) + "," +
                  N(r->Separator) + "," + N(r->TriggerMode) + "," + N(r->EndChar) + "," +
                  N(r->SepCount) + ",)";
  for (const ParseRule_rec_t& p : r->ParseRuleArray)
    t += "(" + N(p.KField) + "," + N(p.Pos1) + "," + N(p.Pos2) + ",)";
  return t;
}

std::string FilterCfgToText(const Filter_Cfg_rec_t* r) {
  if (r == nullptr) return {};
  std::string t = "(";
  for (const Filter_rec_t& f : r->FilterList) t += FilterItem(f);
  t += ")";
  t += B(r->UserGroupFilter) + "," + N(r->SavedFilter_rec.GrpNo) + "," + N(r->SavedFilter_rec.UserNo) +
       "," + N(r->SavedFilter_rec.ID) + "," + N(r->SavedMerkmalFilter_rec.ID) + "," +
       N(r->PPlanLockedFilter) + "," + N(r->SavedMerkmalFilter_rec.GrpNo) + "," +
       N(r->SavedMerkmalFilter_rec.UserNo) + "," + B(r->PartFilterExactMatch) + "," + r->CompatStr;
  t += "(";
  for (const Filter_rec_t& f : r->CharFilterList) t += FilterItem(f);
  return t + ")";
}

std::string ZusDatCfgToText(const ZusDat_Cfg_rec_t* r) {
  if (r == nullptr) return {};
  std::string t = "(";
  for (const ZusDat_rec_t& z : r->ZusDatList)
    t += "(" + N(z.KFeld) + "," + N(z.SubKey) + "," + B(z.Filter) + "," + B(z.Fixed) + "," +
         N(z.SubKatalog) + "," + z.CompatStr + ")";
  return t + r->CompatStr + ")";
}

std::string DBOReadOptionsToText(const DBOReadOptions_rec_t* r) {
  if (r == nullptr) return {};
  return "(" + B(r->Begrenzen) + "," + N(r->AnzWerte) + "," + N(r->AnzWerteArt) + "," +
         B(r->SortValuesByDateTime) + "," + r->CompatStr + ")";
}

std::string MiscellCfgToText(const Miscell_Cfg_rec_t* r) {
  if (r == nullptr) return {};
  return DBOReadOptionsToText(&r->DBOReadOptions_rec) + "(" + B(r->AutoReadTimer) + "," +
         N(r->AutoReadInterval) + "," + FontToText(r->SG_Font_rec) + "," + N(r->SG_SecondColor) + "," +
         B(r->ShowPreview) + "," + N(r->PreviewWidth) + "," + B(r->BlankFields) + "," +
         B(r->ZuletztGeprueftesMerkmalanzeigen) + ",)" + r->CompatStr;
}

std::string FilterVorgabenToText(const DBOZD_rec_t* r) {
  if (r == nullptr) return {};
  std::vector<std::string> part, chr;
  for (const auto& f : r->FilterCfg_rec.FilterList) part.push_back(f.Vorgabe);
  for (const auto& f : r->FilterCfg_rec.CharFilterList) chr.push_back(f.Vorgabe);
  return "(" + CommaText(part) + ")(" + CommaText(chr) + ")";
}

std::string ZusDatVorgabenToText(const DBOZD_rec_t* r) {
  if (r == nullptr) return {};
  std::vector<std::string> v;
  for (const auto& z : r->ZusDatCfg_rec.ZusDatList) v.push_back(z.Vorgabe);
  return "(" + CommaText(v) + ")";
}

std::string DBOZDCfgToText(const DBOZD_rec_t* r) {
  if (r == nullptr) return {};
  std::string t;
  AddBraceItem(1, t, FilterCfgToText(&r->FilterCfg_rec));
  AddBraceItem(2, t, ZusDatCfgToText(&r->ZusDatCfg_rec));
  AddBraceItem(3, t, ResultCfgToText(&r->ResultCfg_rec));
  AddBraceItem(4, t, MiscellCfgToText(&r->MiscellCfg_rec));
  AddBraceItem(5, t, MultiInputToText(&r->MultiInCfg_rec));
  return t + r->CompatStr;
}

std::string DBOZDUserCfgToText(const DBOZD_rec_t* r) {
  if (r == nullptr) return {};
  std::string t, mini;
  MiniFormRecToStr(&r->Mini_Form_rec, mini);
  AddBraceItem(1000, t, mini);
  AddBraceItem(1, t, FilterVorgabenToText(r));
  AddBraceItem(2, t, ZusDatVorgabenToText(r));
  return t + r->CompatStr;
}

std::string TeileauswahlCfgToText(const TeileauswahlKonfig_rec_t* r) {
  if (r == nullptr) return {};
  std::string t, item = "(";
  for (const std::string& k : r->SearchKeyList) item += k + ",";
  item += ")(";
  for (int32_t w : r->ColWidthList) item += N(w) + ",";
  item += ")";
  AddBraceItem(1, t, item);
  item = "(" + r->SortBy + "," + B(r->SearchActive) + "," + N(r->SearchKey) + "," + B(r->AutoRead) + "," +
         B(r->AutoReadTimer) + "," + N(r->AutoReadInterval) + "," + B(r->LetztePruefung) + "," +
         B(r->NaechstePruefung) + "," + B(r->NaechstePrAbsolut) + "," + FontToText(r->SG_Font_rec) + "," +
         N(r->SG_SecondColor) + "," + B(r->ShowPreview) + "," + B(r->IncludeSubDir) + "," +
         B(r->AllowDirSelect) + "," + N(r->PPlanLockedFilter) + "," + B(r->SONotFoundMsg) + "," +
         B(r->SOExactMatch) + "," + B(r->Konfig_V11_Read) + ",)";
  AddBraceItem(2, t, item);
  // Linux paths have no UNC form: the path is written as it is.
  AddBraceItem(3, t, "(" + r->SearchPath + ")");
  return t;
}

std::string TeileauswahlUserCfgToText(const TeileauswahlKonfig_rec_t* r) {
  if (r == nullptr) return {};
  std::string t, mini;
  MiniFormRecToStr(&r->MiniFormRec, mini);
  AddBraceItem(1000, t, mini);
  AddBraceItem(1, t, "(" + N(r->WindowState) + "," + N(r->RowHeight) + ",)");
  return t;
}

// ---- font texts -------------------------------------------------------------------------------

namespace {

constexpr size_t kMaxItem = 254;

// A plain item: up to the next "," (consumed), at most 254 characters.
std::string TakePlain(std::string& s) {
  const size_t comma = s.find(',');
  std::string item = s.substr(0, comma);
  s.erase(0, comma == std::string::npos ? s.size() : comma + 1);
  if (item.size() > kMaxItem) item.resize(kMaxItem);
  return item;
}

// A bracketed item: from the next "(" to its matching ")" (nested pairs counted), without the
// brackets; a "," right after it is consumed. Nothing left: the empty text.
std::string TakeBracketed(std::string& s) {
  const size_t open = s.find('(');
  if (open == std::string::npos) {
    s.clear();
    return {};
  }
  const size_t close = FindClosing(s, open, '(', ')');
  std::string item;
  if (close == std::string::npos) {
    item = s.substr(open + 1);
    s.clear();
  } else {
    item = s.substr(open + 1, close - open - 1);
    s.erase(0, close + 1);
    if (!s.empty() && s[0] == ',') s.erase(0, 1);
  }
  if (item.size() > kMaxItem) item.resize(kMaxItem);
  return item;
}

// A decimal number rounded to the nearest integer, halves to even; false when it is none.
bool ReadNumber(const std::string& item, int32_t& out) {
  // Leading blanks were always let through; the rest must be the number.
  const size_t first = item.find_first_not_of(" \t\n\v\f\r");
  if (first == std::string::npos) return false;
  double d = 0;
  const os::NumberRead status = os::ReadDouble(std::string_view(item).substr(first), d);
  if (status != os::NumberRead::Ok && status != os::NumberRead::Underflow) return false;
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(d);
  std::fesetround(saved);
  if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(r);
  return true;
}

void ReadInto(std::string& s, int32_t& field) {
  int32_t v;
  if (ReadNumber(TakePlain(s), v)) field = v;
}

}  // namespace

std::string AddBrackets(const std::string& s) { return "(" + s + ")"; }

int RemoveBrackets(std::string& s, std::string& r) {
  r = s;
  if (!r.empty() && r.front() == '(') {
    r.erase(0, 1);
    if (!r.empty() && r.back() == ')') r.pop_back();
  }
  s.clear();
  return 0;
}

std::string FontStyleToText(uint8_t style) {
  std::string t = "(";
  if (style & 1) t += "fsBold,";
  if (style & 2) t += "fsItalic,";
  if (style & 4) t += "fsUnderline,";
  if (style & 8) t += "fsStrikeOut,";
  return t + ")";
}

int TextToFontStyle(std::string& s, uint8_t& style) {
  style = 0;
  while (!s.empty()) {
    const std::string item = TakePlain(s);
    if (item == "fsBold") style |= 1;
    else if (item == "fsItalic") style |= 2;
    else if (item == "fsUnderline") style |= 4;
    else if (item == "fsStrikeOut") style |= 8;
  }
  return 0;
}

std::string ColorToText(const font_ohne_cs_rec_t& font) {
  const TColor c = ColorToRGB(font.Color);
  return "(" + N(GetRValue(c)) + "," + N(GetGValue(c)) + "," + N(GetBValue(c)) + ")";
}

int TextToColor(std::string& s, font_ohne_cs_rec_t& font) {
  int32_t part[3] = {0, 0, 0};
  for (int32_t& p : part) {
    int32_t v = 0;
    p = !s.empty() && ReadNumber(TakePlain(s), v) ? ((v % 256) + 256) % 256 : 0;
  }
  s.clear();
  font.Color = part[0] + 256 * part[1] + 65536 * part[2];
  return 0;
}

std::string FontToText(const font_ohne_cs_rec_t& font) {
  std::string name;
  CharArrayToStr(font.name, 31, name);
  return "(1," + ColorToText(font) + "," + N(font.Height_l) + "," + N(font.size) + ",(" + name + ")," +
         FontStyleToText(font.style) + "," + N(font.Pitch) + "," + N(font.orientation) + "," +
         N(font.Alignment) + "," + N(font.zg3) + ")";
}

int TextToFont(std::string& s, font_ohne_cs_rec_t& font) {
  if (!s.empty() && s.front() == '(') {
    s.erase(0, 1);
    if (!s.empty() && s.back() == ')') s.pop_back();
  }
  TakePlain(s);  // the format version
  std::string color = TakeBracketed(s);
  TextToColor(color, font);
  ReadInto(s, font.Height_l);
  ReadInto(s, font.size);
  std::string name = TakeBracketed(s);
  std::u16string wide = os::Utf8ToUtf16(name);
  if (wide.size() > 31) name = os::Utf16ToUtf8(os::Utf16LeftUnits(wide, 31));
  StrToCharArray(name, font.name, 31);
  std::string style = TakeBracketed(s);
  TextToFontStyle(style, font.style);
  int32_t pitch = font.Pitch;
  ReadInto(s, pitch);
  font.Pitch = static_cast<uint8_t>(pitch & 0xFF);
  ReadInto(s, font.orientation);
  ReadInto(s, font.Alignment);
  ReadInto(s, font.zg3);
  return 0;
}

}  // namespace lorvik
