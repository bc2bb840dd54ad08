// Text lookups on the text access record DB_text_t: the one lookup GetDBText with its
// fallbacks, its "#" formatting form, and the language helpers.
#pragma once

#include <cstdint>
#include <string>

#include "core/sys_record.h"

namespace lorvik {

// Stores the language in fCurrLang and switches the record's module to it.
void SetDBTextLanguage(DB_text_t* p_DB_text, int32_t Language);

// The module's lookup in fCurrLang (the record method GetText): 0 found, -1 missing, -20006
// offline or no module; text is the code text unless 0.
int DBTextGetText(DB_text_t* p_DB_text, int32_t group, int32_t key, int32_t subkey, int32_t plural,
                  std::string& text, bool FailEmpty);
// Enumerates a group in fCurrLang (the record method GetTexts): 0 while a text is delivered.
int DBTextGetTexts(DB_text_t* p_DB_text, int32_t group, bool First, int32_t& key, int32_t& subkey,
                   std::string& singular, std::string& plural);

// The lookup with fallbacks; result is never empty (the code text "F,g,k,s,p" at worst). The
// collector of the record, when set, gets the keys finally used. Never throws.
void GetDBText(DB_text_t* p_DB_text, int32_t group, int32_t key, int32_t subkey, int32_t plural, bool FailEmpty,
               std::string& result);
std::string GetDBText(DB_text_t* p_DB_text, int32_t group, int32_t key, int32_t subkey, int32_t plural = 0);

// The text in English (44); false when not found or the current language already is English.
bool GetDBTextEnglish(DB_text_t* p_DB_text, int32_t group, int32_t key, int32_t subkey, int32_t plural,
                      std::string& result);

// GetDBText with its "#" marks filled from args: with AllMarks each "#" takes the next
// "#"-separated argument (left-overs are appended); without, the whole of args replaces the
// first "#" and later marks vanish.
void GetDBTextFmt(DB_text_t* p_DB_text, int32_t group, int32_t key, int32_t subkey, int32_t plural,
                  const std::string& args, bool AllMarks, std::string& result);
// The filling step of GetDBTextFmt on a given text.
std::string FillTextMarks(std::string text, std::string args, bool AllMarks);

// The language's own name, or "---" when the key is not in the module's list.
void GetLanguageNameByKey(DB_text_t* p_DB_text, int32_t key, std::string& name);

}  // namespace lorvik
