// Packing an additional-data setting into the integer flag words of the configuration texts,
// by kind, and back. Kind 5 is the input mask, carried as text. Each operation exists for the
// bound object and for the record; the record variants work on the record directly and give
// the same results.
#pragma once

#include <cstdint>
#include <string>

#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

class TZusatzdatenEinstellung;

// The kinds of a packed setting.
inline constexpr uint8_t kZdKindWidth = 0;         // column width and shown
inline constexpr uint8_t kZdKindFlags = 1;         // the flags without reset
inline constexpr uint8_t kZdKindUebernahme = 2;    // used by no text: packs to 0, unpacks the take-over flag
inline constexpr uint8_t kZdKindRuecksetzen = 3;   // the reset flag only
inline constexpr uint8_t kZdKindAllFlags = 4;
inline constexpr uint8_t kZdKindMaske = 5;         // the input mask, as text

// Flags := 0, then the packed value of the kind; no setting or another kind leaves 0.
void ZusatzdatenEinstellungToFlags(const TZusatzdatenEinstellung* Setting, uint8_t Kind, int32_t& Flags);
// Unpacks; no setting or another kind changes nothing.
void FlagsToZusatzdatenEinstellung(int32_t Flags, uint8_t Kind, TZusatzdatenEinstellung* Setting);
// Text := empty, then the input mask when Kind is 5.
void ZusatzdatenEinstellungGetMaske(const TZusatzdatenEinstellung* Setting, uint8_t Kind, std::string& Text);
void ZusatzdatenEinstellungSetMaske(const std::string& Text, uint8_t Kind, TZusatzdatenEinstellung* Setting);

// The same on a record; a null record leaves the output as it was.
void ZusatzdatenRecToFlags(const ZusatzdatenEinstellung_rec_t* Rec, uint8_t Kind, int32_t& Flags);
void FlagsToZusatzdatenRec(int32_t Flags, uint8_t Kind, ZusatzdatenEinstellung_rec_t* Rec);
void ZusatzdatenRecGetMaske(const ZusatzdatenEinstellung_rec_t* Rec, uint8_t Kind, std::string& Text);
void ZusatzdatenRecSetMaske(const std::string& Text, uint8_t Kind, ZusatzdatenEinstellung_rec_t* Rec);

}  // namespace lorvik
