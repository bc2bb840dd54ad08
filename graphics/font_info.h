// Language keys and their character sets and code pages, the process-wide table of installed
// fonts per character set, and the fixed wide-character name arrays.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/owned.h"
#include "graphics/graphic_records.h"

namespace lorvik {

struct FontInfoEntry {
  int32_t CharSet = 0;
  bool HasArial = false;
  bool HasMicrosoftSansSerif = false;
  bool HasMSSansSerif = false;
  bool HasArialUnicodeMS = false;
  bool HasMicrosoftJhengHei = false;
  bool HasMicrosoftYaHei = false;
  bool HasGulim = false;
  bool HasBatang = false;
  bool HasAngsanaNew = false;
  bool HasBitstreamCyberbit = false;
  bool HasCalibri = false;
  int32_t MSSansSerifMinSize = 0;
  int32_t MSSansSerifMaxSize = 0;
};

struct FontInfoRec_t {
  std::mutex CS_GlobalFontInfo;
  std::vector<FontInfoEntry> GlobalFontInfoList;  // one per character set, in creation order
};

// Where the installed fonts come from. The form layer installs the real ones; without them no
// face counts as installed and every size probe fails.
struct FontSource {
  // Face names installed for a character set.
  std::function<std::vector<std::string>(int32_t charset)> families;
  // Whether the face renders true at that point size in that character set.
  std::function<bool(const std::string& face, int32_t charset, int32_t size)> probe_size;
  // The character sets a face is installed in, one per installed font, as an enumeration over
  // all character sets reports them. Unset: fonts are not enumerated (no display), as when
  // the program has no main window.
  std::function<std::vector<int32_t>(const std::string& face)> face_charsets;
};
void SetFontSource(FontSource source);

// 1 when the table exists (nothing done); else creates it with entries for the character sets
// 0, 128, 129, 134, 162, 238, 204, 161, 222 and returns 0.
int CreateGlobalFontInfo(Owned<FontInfoRec_t>& info);
// 1 when nil; else frees the table, info := nil, 0.
int FreeGlobalFontInfo(Owned<FontInfoRec_t>& info);
// Adds the entry of a character set unless it is there; serialised by the table's lock.
void AddFontInfoEntry(FontInfoRec_t& info, int32_t charSet);
// The first entry of the character set; nil for a nil list or no match. Owned by the list.
const FontInfoEntry* FindFontInfoByCharSet(const std::vector<FontInfoEntry>* list,
                                           int32_t charSet);
// True for the character sets 1 and 2 at once; else asks the font source.
bool ProbeFontSize(const std::string& faceName, int32_t charSet, int32_t size);

// Sets rec.Charset for a language key (from the language when useLangCharset, else 0, and the
// face's own set for langKey <= 0) and then replaces a face that cannot show the language.
// Symbol faces keep their symbol set and the system's own symbol font character set 1.
void AdaptFontRecToLangKey(const std::vector<FontInfoEntry>* fontList, font_rec_t& rec,
                           int32_t langKey, bool useLangCharset);
// Replaces the faces of the Arial, Calibri and MS Sans Serif groups by an installed face of
// rec.Charset that suits the language; a leading "_" or the letter case "aRIAL uNICODE ms"
// marks a face chosen here, so that a later call chooses again. Other faces stay.
void SubstituteFontFace(const std::vector<FontInfoEntry>* fontList, font_rec_t& rec,
                        int32_t langKey);

// 8-bit text of a code page to UTF-16; empty for an empty text. False (and empty) for a code
// page this system does not convert.
bool AnsiToWideCodePage(int codePage, const std::string& ansiText, std::u16string& wideText);

int32_t LangKeyToCharSet(int32_t langKey);
int32_t LangKeyToCodePage(int32_t langKey);

struct TSysLocale {
  int32_t DefaultLCID = 0;
  int32_t PriLangID = 0;
  int32_t SubLangID = 0;
  bool FarEast = false;
  bool MiddleEast = false;
};
int32_t LangKeyFromSysLocale(const TSysLocale& sysLocale);  // 0 when not listed
bool IsFarEastLangKey(int32_t langKey);
bool IsWesternAnsiCodePage();  // the system ANSI code page is 1250 or 1252

// Elements 0..highIndex: the text's UTF-16 units, then zeros (no terminator when full).
void StrToCharArray(const std::string& text, char16_t* array, int highIndex);
// Elements 0..highIndex up to the first zero, as UTF-8.
void CharArrayToStr(const char16_t* array, int highIndex, std::string& text);
void CopyCharArray(const char16_t* source, int sourceHighIndex, char16_t* target,
                   int targetHighIndex);

}  // namespace lorvik
