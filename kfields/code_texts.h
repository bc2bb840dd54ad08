// Display texts of coded K-fields: one helper per coded field maps its stored code to a text of
// the text module. The maps are data (code -> text address). A helper of the common form empties
// Text and leaves it empty for an unknown code; the helpers with a result say whether the code is
// known and leave the caller's text alone otherwise. A nil DB_text is handed to the lookup as is.
#pragma once

#include <cstdint>
#include <string>

#include "core/sys_record.h"

namespace lorvik {

// A text address of the text module.
struct TextAddr {
  int32_t g, k, s;
  bool plural = false;
};

void GetK1015Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2004Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2005Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2006Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2007Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2015Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2016Text(DB_text_t* DB_text, uint8_t Code, std::string& Text);
void GetK2018Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2020Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2046Text(DB_text_t* DB_text, uint8_t Code, std::string& Text);
void GetK2054Text(DB_text_t* DB_text, uint8_t Code, std::string& Text);
void GetK2120Text(DB_text_t* DB_text, uint8_t Code, std::string& Text);
void GetK2175Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2176Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2430Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2501Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2502Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2503Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2504Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2601Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2610Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2650Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2652Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2655Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2660Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2661Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2992Text(DB_text_t* DB_text, uint8_t Code, std::string& Text);
void GetK5008Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK5020Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK8501Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK8503Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK8519Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
// K8530 and K8540 (by KFeldNr); any other K-number gives "".
void GetK8530Text(DB_text_t* DB_text, int32_t Code, int32_t KFeldNr, std::string& Text);
// K2645 texts are composed of two lookups joined by ", ".
void GetK2645Text(DB_text_t* DB_text, int32_t Code, std::string& Text);
void GetK2645SubText(DB_text_t* DB_text, int32_t TypeB, std::string& Text);
// VDA5Type selects the text of code 7755.
void GetK2646Text(DB_text_t* DB_text, int32_t Code, uint8_t VDA5Type, std::string& Text);

// 0 for a known code (Text, when given, set), 1 otherwise (Text untouched).
int32_t GetK2009Text(DB_text_t* DB_text, int32_t Code, std::string* Text);
int32_t GetK2008Text(DB_text_t* DB_text, int32_t Code, std::string* Text);
// 0 for a known code, -9 otherwise (Text untouched). `reserved` is not read.
int32_t GetK2202Text(DB_text_t* DB_text, int32_t Code, std::string* Text, void* reserved = nullptr);
// Long and short text (each may be nil); 0 for a known code, else -9 with the number fallback.
int32_t GetK2011Text(DB_text_t* DB_text, int32_t Code, std::string* LongText, std::string* ShortText);

}  // namespace lorvik
