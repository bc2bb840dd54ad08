// Conversions every K-field range shares: value texts in the three format modes, texts and GUIDs,
// fixed wide-character fields, the in-memory list of long texts, loaded-bit sets, field names from
// the text module, the text form of a CAD view position and input-order template names.
// Nothing here changes the process-wide number or date settings.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/config_defaults.h"
#include "core/format.h"
#include "core/kfield_types.h"

namespace lorvik {

struct CADPositionProperties_t;
struct TTemplateEingabereihenfolgeList;

// ---- the value of a field ----
struct KFNull {};
struct KFDateTime {
  double value = 0;
};
// Empty (monostate), null, integers, single, double, date-time, boolean, text.
using KFeldValue = std::variant<std::monostate, KFNull, int8_t, int16_t, int32_t, int64_t, uint8_t, uint16_t,
                                uint32_t, float, double, KFDateTime, bool, std::string>;

// ---- text replacement (case-sensitive) ----
// Result = Text with the first OldText replaced by NewText (Text itself when absent).
void ReplaceFirstText(const std::string& NewText, const std::string& OldText, const std::string& Text,
                      std::string& Result);
// Replaces every OldText left to right, never searching inserted text again; true when any was.
bool ReplaceAllText(const std::string& NewText, const std::string& OldText, std::string& Text);
// Every CR LF becomes one TAB; true when any was replaced.
bool ReplaceCrLfByTab(std::string& Text);

// ---- format settings of a format mode ----
// The settings a conversion formats with in a mode: 2 "." and the fixed storage form; 1 the text
// language's separators and formats (needs `global` and `DB_text`, else mode 0); 0 the process's,
// read under the global record's format lock. Holds that lock while alive.
class KFeldFormat {
 public:
  // Without `dates`, only the number separators of settings() are the mode's.
  KFeldFormat(uint8_t FormatMode, global_rec_t* global, DB_text_t* DB_text, bool dates);
  ~KFeldFormat() {
    if (busy_ != nullptr) *busy_ = false;
  }
  KFeldFormat(const KFeldFormat&) = delete;
  KFeldFormat& operator=(const KFeldFormat&) = delete;
  const FormatSettings& settings() const { return *settings_; }
  uint8_t mode() const { return mode_; }

 private:
  std::unique_lock<std::recursive_mutex> lock_;
  std::optional<FormatSettings> own_;  // mode 1 only: building settings costs
  const FormatSettings* settings_ = nullptr;
  bool* busy_ = nullptr;  // the per-thread number settings this object holds
  uint8_t mode_ = 0;
};

// ---- values and texts ----
// Text of a value: null (and an empty text value) -> NullText; integers, single, date-time and
// boolean their standard text; a double with Decimals < 0 its shortest text of up to 15 digits,
// else fixed with Decimals decimals, in the mode's decimal separator; other kinds leave Text.
void VariantToKFeldText(const KFeldValue& Value, uint8_t FormatMode, global_rec_t* global, DB_text_t* DB_text,
                        int32_t Decimals, const std::string& NullText, std::string& Text);
// The double branch of VariantToKFeldText, written into Text (its buffer reused).
void DoubleToKFeldText(double Value, uint8_t FormatMode, global_rec_t* global, DB_text_t* DB_text, int32_t Decimals,
                       std::string& Text);
// Date-time text: 0 gives ""; DatePart 1 time, 2 date, else both (time left out at midnight);
// mode 2 always "dd.mm.yyyy/hh:nn:ss".
void KFeldDateTimeToText(int32_t DatePart, uint8_t FormatMode, global_rec_t* global, double Value,
                         DB_text_t* DB_text, const std::string& NullText, std::string& Text);
// Reads Text by type code: 1 for an empty text (Value = byte 0), 0x10000 for a text that is not a
// number, 8 for a type code without conversion (Value unchanged), else 0. Integers are cut to
// the type's width without a range check.
int32_t KFeldTextToVariant(const std::string& Text, KFeldValue& Value, uint8_t TypeCode, uint8_t reserved = 0);
// The integers a field of an integer type code holds (byte 0..255, word 0..65535, short -128..127,
// the others the 32-bit range); false for the other type codes.
bool KFeldIntegerRange(uint8_t TypeCode, int64_t& Low, int64_t& High);
// Reads an integer text for a field that holds Low..High, without cutting it: 0 with Value, 1 for
// an empty text, 0x10000 for a text that is not a number, 4 for a number outside Low..High (the
// range checks the conversion above leaves to each field). Value is set only on 0.
int32_t KFeldTextToIntegerInRange(const std::string& Text, int64_t Low, int64_t High, int64_t& Value);
// Reads a date-time text in a mode: 0 with Value 0 for a text without the separators the mode
// needs, 0x10000 with Value 0 for one that does not read.
int32_t KFeldTextToDateTime(const std::string& Text, double& Value, global_rec_t* global, DB_text_t* DB_text,
                            uint8_t FormatMode);
// Result = ValueText; then a set continues with Result = WorkText, a get sets WorkText = ValueText.
void ExchangeKFeldText(std::string& WorkText, const std::string& ValueText, uint8_t Direction,
                       std::string& Result);
// A 38-character braced GUID text: 0; anything else: the null GUID and 0x10000.
int32_t KFeldTextToGUID(const std::string& Text, TGUID& GUID);
// The braced upper-case form; the null GUID gives "".
void GUIDToKFeldText(const TGUID& GUID, std::string& Text);

// ---- record fields ----
// A set stores at most N characters (UTF-16 units) into the N-character field and zero-fills the
// rest (a full field keeps no terminating zero); a get reads up to the first zero or N units.
// Never writes outside the array. `maxChars` limits the set further (< 0: N).
void GetSetFixedText(std::string& Text, char16_t* Field, int N, uint8_t Direction, int maxChars = -1);
template <int N>
inline void GetSetFixedText(std::string& Text, char16_t (&Field)[N], uint8_t Direction) {
  GetSetFixedText(Text, Field, N, Direction);
}

// Loaded-bit sets of 125 bytes: bit K mod 1000. Nil Bits: nothing, false.
inline void SetFieldLoaded(int32_t KFeldNr, uint8_t* Bits) {
  if (Bits == nullptr) return;
  const int b = ((KFeldNr % 1000) + 1000) % 1000;
  Bits[b / 8] = static_cast<uint8_t>(Bits[b / 8] | (1u << (b % 8)));
}
inline bool IsFieldLoaded(int32_t KFeldNr, const uint8_t* Bits) {
  if (Bits == nullptr) return false;
  const int b = ((KFeldNr % 1000) + 1000) % 1000;
  return ((Bits[b / 8] >> (b % 8)) & 1u) != 0;
}

// ---- names and special texts ----
// Names from text group 5 under TextKey: bit 0 sub-key 1 (+NameVariant with UseVariant), bit 1
// sub-key 2 (likewise), bit 7 sub-key NameVariant (or KFeldSubkey when NameVariant is 0 and the
// sub-key > 0). 32 when a requested name has no output (the others are still fetched).
int32_t GetKFeldNameTexts(DB_text_t* DB_text, int32_t TextKey, int32_t NameVariant, uint64_t Flags,
                          std::string* LongName, std::string* ShortName, std::string* FurtherName,
                          uint8_t UseVariant, int32_t KFeldSubkey);
// Reads up to 21 "/"-separated numbers into the view record; Valid only after item 21. 32 for nil.
int32_t StringToCADViewProps(const std::string& Text, CADPositionProperties_t* Props, bool& Valid, uint64_t Flags);
// The 21 items joined with "/" (reals in the 23-character scientific form); "" for status <= 0.
int32_t CADViewPropsToString(std::string& Text, const CADPositionProperties_t* Props, uint8_t Valid, uint64_t Flags);
// Name of the template with the GUID text (long with bit 0, else short with bit 1); a non-empty
// list empties Name first. Always 0.
int32_t GetTemplateName(const std::string& GUIDText, const TTemplateEingabereihenfolgeList* Templates,
                        std::string* Name, uint64_t Flags);

// UTF-16 units of a UTF-8 text (invalid bytes become U+FFFD).
size_t Utf16Length(std::string_view text);

// A real in the 23-character scientific form of the CAD texts: blank or "-", one digit, ".",
// 14 digits, "E", the exponent's sign and four digits.
std::string CADRealText(double value);

}  // namespace lorvik
