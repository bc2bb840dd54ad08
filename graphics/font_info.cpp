// Language-key conversions and the table of installed fonts per character set.
#include "graphics/font_info.h"

#include <algorithm>

#include "core/language_keys.h"
#include "core/text_utils.h"
#include "platform/os/codepage.h"
#include "platform/os/text_case.h"

namespace lorvik {

namespace {

FontSource& font_source() {
  static FontSource source;
  return source;
}

struct KeyValue {
  int32_t key;
  int32_t value;
};

// Keys not listed give 1 (character set) or 1252 (code page); the western keys depend on the
// system code page.
constexpr KeyValue kCharSets[] = {
    {36, 238}, {38, 238}, {40, 238}, {42, 238}, {48, 238}, {421, 238}, {7, 204},
    {359, 204}, {30, 161}, {66, 222}, {81, 128}, {82, 129}, {86, 134}, {90, 162}, {886, 136},
};
constexpr int32_t kWesternKeys[] = {1, 31, 33, 34, 39, 44, 45, 46, 49, 55, 351};
constexpr KeyValue kCodePages[] = {
    {7, 1251},  {359, 1251}, {30, 1253}, {36, 1250}, {38, 1250}, {40, 1250},
    {42, 1250}, {48, 1250},  {421, 1250}, {66, 874}, {81, 932},  {82, 949},
    {86, 936},  {90, 1254},  {886, 950},
};

// Primary language id -> key; a sub-language rule, when given, picks another key.
struct LocaleKey {
  int32_t primary;
  int32_t key;
  int32_t sub;      // -1: no rule
  int32_t sub_key;  // key when the sub-language equals sub
};
constexpr LocaleKey kLocaleKeys[] = {
    {0x02, 359, -1, 0}, {0x04, 86, 1, 886}, {0x05, 42, -1, 0}, {0x06, 45, -1, 0},
    {0x07, 49, -1, 0},  {0x08, 30, -1, 0},  {0x09, 44, 1, 1},  {0x0A, 34, -1, 0},
    {0x0B, 35, -1, 0},  {0x0C, 33, 3, 2},   {0x0D, 97, -1, 0}, {0x0E, 36, -1, 0},
    {0x10, 39, -1, 0},  {0x11, 81, -1, 0},  {0x12, 82, -1, 0}, {0x13, 31, -1, 0},
    {0x14, 47, 2, 79},  {0x15, 48, -1, 0},  {0x16, 55, 2, 351}, {0x18, 40, -1, 0},
    {0x19, 7, -1, 0},   {0x1B, 421, -1, 0}, {0x1D, 46, -1, 0}, {0x1E, 66, -1, 0},
    {0x1F, 90, -1, 0},  {0x22, 80, -1, 0},  {0x24, 38, -1, 0}, {0x25, 77, -1, 0},
    {0x27, 58, -1, 0},  {0x36, 27, -1, 0},
};

// Face flags of an entry; `skip` lists the character sets for which the face is not looked up.
struct FaceFlag {
  const char* face;
  bool FontInfoEntry::*flag;
  int32_t skip[2];
};
constexpr FaceFlag kFaces[] = {
    {"Arial", &FontInfoEntry::HasArial, {-1, -1}},
    {"Microsoft Sans Serif", &FontInfoEntry::HasMicrosoftSansSerif, {222, -1}},
    {"MS Sans Serif", &FontInfoEntry::HasMSSansSerif, {222, -1}},
    {"Arial Unicode MS", &FontInfoEntry::HasArialUnicodeMS, {-1, -1}},
    {"Microsoft JhengHei", &FontInfoEntry::HasMicrosoftJhengHei, {129, 222}},
    {"Microsoft YaHei", &FontInfoEntry::HasMicrosoftYaHei, {129, 222}},
    {"Gulim", &FontInfoEntry::HasGulim, {222, -1}},
    {"Batang", &FontInfoEntry::HasBatang, {222, -1}},
    {"Angsana New", &FontInfoEntry::HasAngsanaNew, {-1, -1}},
    {"Bitstream Cyberbit", &FontInfoEntry::HasBitstreamCyberbit, {-1, -1}},
    {"Calibri", &FontInfoEntry::HasCalibri, {-1, -1}},
};

constexpr int32_t kTableCharSets[] = {0, 128, 129, 134, 162, 238, 204, 161, 222};

}  // namespace

void SetFontSource(FontSource source) { font_source() = std::move(source); }

bool ProbeFontSize(const std::string& faceName, int32_t charSet, int32_t size) {
  if (charSet == 1 || charSet == 2) return true;
  const auto& probe = font_source().probe_size;
  return probe && probe(faceName, charSet, size);
}

const FontInfoEntry* FindFontInfoByCharSet(const std::vector<FontInfoEntry>* list,
                                           int32_t charSet) {
  if (list == nullptr) return nullptr;
  for (const auto& e : *list)
    if (e.CharSet == charSet) return &e;
  return nullptr;
}

void AddFontInfoEntry(FontInfoRec_t& info, int32_t charSet) {
  std::lock_guard<std::mutex> lock(info.CS_GlobalFontInfo);
  if (FindFontInfoByCharSet(&info.GlobalFontInfoList, charSet) != nullptr) return;
  FontInfoEntry e;
  e.CharSet = charSet;
  std::vector<std::string> faces;
  if (font_source().families) faces = font_source().families(charSet);
  for (auto& f : faces)
    f = std::string(Utf8Left(f, 32));
  for (const auto& ff : kFaces) {
    if (charSet == ff.skip[0] || charSet == ff.skip[1]) continue;
    e.*ff.flag = std::find(faces.begin(), faces.end(), ff.face) != faces.end();
  }
  e.MSSansSerifMinSize = 12;
  e.MSSansSerifMaxSize = 12;
  if (e.HasMSSansSerif) {
    while (e.MSSansSerifMinSize > 3 &&
           ProbeFontSize("MS Sans Serif", charSet, e.MSSansSerifMinSize - 1))
      --e.MSSansSerifMinSize;
    while (e.MSSansSerifMaxSize < 100 &&
           ProbeFontSize("MS Sans Serif", charSet, e.MSSansSerifMaxSize + 1))
      ++e.MSSansSerifMaxSize;
  }
  info.GlobalFontInfoList.push_back(e);
}

int CreateGlobalFontInfo(Owned<FontInfoRec_t>& info) {
  if (info) return 1;
  info = MakeOwned<FontInfoRec_t>();
  for (int32_t cs : kTableCharSets) AddFontInfoEntry(*info, cs);
  return 0;
}

int FreeGlobalFontInfo(Owned<FontInfoRec_t>& info) {
  if (!info) return 1;
  info.reset();
  return 0;
}

bool IsWesternAnsiCodePage() {
  int cp = os::SystemAnsiCodePage();
  return cp == 1250 || cp == 1252;
}

int32_t LangKeyToCharSet(int32_t langKey) {
  for (int32_t k : kWesternKeys)
    if (k == langKey) return IsWesternAnsiCodePage() ? 0 : 238;
  for (const auto& kv : kCharSets)
    if (kv.key == langKey) return kv.value;
  return 1;
}

int32_t LangKeyToCodePage(int32_t langKey) {
  for (const auto& kv : kCodePages)
    if (kv.key == langKey) return kv.value;
  return 1252;
}

int32_t LangKeyFromSysLocale(const TSysLocale& sysLocale) {
  if (sysLocale.PriLangID == 0x1A) {  // Croatian and Serbian by sub-language
    switch (sysLocale.SubLangID) {
      case 2: return 52;
      case 3: return 51;
      case 5: return 59;
      default: return 78;
    }
  }
  for (const auto& lk : kLocaleKeys)
    if (lk.primary == sysLocale.PriLangID)
      return lk.sub >= 0 && sysLocale.SubLangID == lk.sub ? lk.sub_key : lk.key;
  return 0;
}

bool IsFarEastLangKey(int32_t langKey) {
  return langKey == kLangThai || langKey == kLangJapanese || langKey == kLangKorean || langKey == kLangChinese ||
         langKey == kLangTradChinese;
}

namespace {

bool SameText(const std::string& a, const char* b) { return os::EqualsNoCase(a, b); }

}  // namespace

void SubstituteFontFace(const std::vector<FontInfoEntry>* fontList, font_rec_t& rec,
                        int32_t langKey) {
  std::string name;
  CharArrayToStr(rec.Name, 31, name);
  enum { kArial, kCalibri, kMSSansSerif, kNone } group = kNone;
  if (SameText(name, "Arial") || SameText(name, "_Arial") || SameText(name, "aRIAL uNICODE ms"))
    group = kArial;
  else if (SameText(name, "Calibri") || SameText(name, "_Calibri"))
    group = kCalibri;
  else if (SameText(name, "MS Sans Serif") || SameText(name, "_MS Sans Serif"))
    group = kMSSansSerif;
  if (group == kNone) return;
  const FontInfoEntry* e = FindFontInfoByCharSet(fontList, rec.Charset);
  if (e == nullptr) return;
  const bool farEast = IsFarEastLangKey(langKey);
  // The faces every group falls back to, in order of preference.
  auto eastern = [&]() -> const char* {
    if (e->HasMicrosoftJhengHei) return "Microsoft JhengHei";
    if (e->HasMicrosoftYaHei) return "Microsoft YaHei";
    if (e->HasGulim) return "Gulim";
    if (e->HasBatang) return "Batang";
    if (e->HasAngsanaNew) return "Angsana New";
    return nullptr;
  };
  const char* face = nullptr;
  switch (group) {
    case kArial:
      if (SameText(name, "aRIAL uNICODE ms") && name != "aRIAL uNICODE ms" && e->HasArialUnicodeMS)
        return;  // the user chose Arial Unicode MS
      if (e->HasArial && !farEast) face = "Arial";
      else if (e->HasArialUnicodeMS) face = "aRIAL uNICODE ms";
      else face = eastern();
      if (face == nullptr) face = "_Arial";
      break;
    case kCalibri:
      if (e->HasCalibri && !farEast) face = "Calibri";
      else if (e->HasArialUnicodeMS) face = "aRIAL uNICODE ms";
      else face = eastern();
      if (face == nullptr) face = "_Calibri";
      break;
    case kMSSansSerif:
      if (e->HasMicrosoftSansSerif && !farEast) face = "Microsoft Sans Serif";
      else if (e->HasMSSansSerif && e->MSSansSerifMinSize <= rec.Size &&
               rec.Size <= e->MSSansSerifMaxSize && !farEast)
        face = "MS Sans Serif";
      else if (e->HasArialUnicodeMS) face = "Arial Unicode MS";
      else face = eastern();
      if (face == nullptr) face = "_MS Sans Serif";
      break;
    case kNone:
      return;
  }
  StrToCharArray(face, rec.Name, 31);
}

void AdaptFontRecToLangKey(const std::vector<FontInfoEntry>* fontList, font_rec_t& rec,
                           int32_t langKey, bool useLangCharset) {
  std::string name;
  CharArrayToStr(rec.Name, 31, name);
  // The first set reported other than 1 is recorded; every font in another set than the
  // recorded one counts.
  int32_t recorded = 1;
  int count = 0;
  if (font_source().face_charsets) {
    for (int32_t cs : font_source().face_charsets(name)) {
      if (cs == recorded) continue;
      if (count == 0) recorded = cs;
      ++count;
    }
  }
  if (recorded == 2 && count == 1) {
    rec.Charset = 2;
    return;
  }
  if (SameText(name, "Lorvik TTF Symbols")) {
    rec.Charset = 1;
    return;
  }
  if (langKey <= 0) {
    rec.Charset = static_cast<uint8_t>(recorded);
  } else {
    const int32_t c = useLangCharset ? LangKeyToCharSet(langKey) : 0;
    rec.Charset = static_cast<uint8_t>(recorded == 255 && count == 1 && c == 0 ? 255 : c);
  }
  SubstituteFontFace(fontList, rec, langKey);
}

bool AnsiToWideCodePage(int codePage, const std::string& ansiText, std::u16string& wideText) {
  wideText.clear();
  if (!os::IsCodePageSupported(codePage)) return false;
  if (!ansiText.empty()) wideText = os::Utf8ToUtf16(os::CodePageToUtf8(ansiText, codePage));
  return true;
}

void StrToCharArray(const std::string& text, char16_t* array, int highIndex) {
  const std::u16string full = os::Utf8ToUtf16(text);
  const std::u16string_view w = os::Utf16LeftUnits(full, static_cast<size_t>(highIndex) + 1);
  for (int i = 0; i <= highIndex; ++i)
    array[i] = static_cast<size_t>(i) < w.size() ? w[static_cast<size_t>(i)] : u'\0';
}

void CharArrayToStr(const char16_t* array, int highIndex, std::string& text) {
  std::u16string w;
  for (int i = 0; i <= highIndex && array[i] != u'\0'; ++i) w += array[i];
  text = os::Utf16ToUtf8(w);
}

void CopyCharArray(const char16_t* source, int sourceHighIndex, char16_t* target,
                   int targetHighIndex) {
  for (int i = 0; i <= targetHighIndex; ++i) target[i] = i <= sourceHighIndex ? source[i] : u'\0';
}

}  // namespace lorvik
