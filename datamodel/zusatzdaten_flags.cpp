/*
 * Converts the settings of one item to and from a single integer, or moves its input mask as text,
 * with the kind choosing which fields take part. The public functions only check for null and pass
 * on to the templates Pack and Unpack, so object and record follow the same rules. Pack builds a
 * fresh value, while Unpack writes only the fields of its kind and leaves the rest of the setting
 * alone.
 */
#include "datamodel/zusatzdaten_flags.h"

#include <limits>

#include "datamodel/zusatzdaten.h"

namespace lorvik {

namespace {

// Each flag is a separate bit, so they combine freely: all five together give 1 + 2 + 4 + 256 +
// 512 = 775.
constexpr int32_t kUebernahme = 1, kRuecksetzen = 2, kManuell = 4, kEingabepflicht = 256,
                  kAenderungspflicht = 512;

// |v| for every Integer: the smallest one has no absolute value, so it clamps to the largest.
int32_t ClampedAbs(int32_t v) {
  if (v == std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::max();
  return v < 0 ? -v : v;
}

// Object and record have the same field names, so one codec serves both.
template <typename S>
int32_t Pack(const S& s, uint8_t Kind) {
  auto bit = [](bool on, int32_t v) { return on ? v : 0; };
  switch (Kind) {
    case kZdKindWidth: {
      const int32_t w = ClampedAbs(s.Width);
      // The sign carries Show and the amount carries the width: 25 is shown, -25 hidden. A shown
      // width of 0 is packed as 1, because 0 would unpack as hidden; it comes back as width 1.
      if (s.Show) return w == 0 ? 1 : w;
      return -w;
    }
    case kZdKindFlags:
      return bit(s.Uebernahme, kUebernahme) | bit(s.Manuell, kManuell) |
             bit(s.Eingabepflicht, kEingabepflicht) | bit(s.Aenderungspflicht, kAenderungspflicht);
    case kZdKindRuecksetzen:
      return bit(s.Ruecksetzen, kRuecksetzen);
    case kZdKindAllFlags:
      return bit(s.Uebernahme, kUebernahme) | bit(s.Ruecksetzen, kRuecksetzen) |
             bit(s.Manuell, kManuell) | bit(s.Eingabepflicht, kEingabepflicht) |
             bit(s.Aenderungspflicht, kAenderungspflicht);
    default:
      return 0;  // kZdKindUebernahme is used by no text and packs to nothing
  }
}

template <typename S>
void Unpack(int32_t Flags, uint8_t Kind, S& s) {
  // Flags is captured by reference, so the change from 1 to 2 in the reset case is seen by the
  // test that follows it.
  auto has = [&](int32_t v) { return (Flags & v) != 0; };
  switch (Kind) {
    case kZdKindWidth:
      // Zero counts as hidden: -25 gives hidden with width 25, and 0 gives hidden with width 0.
      s.Show = Flags > 0;
      s.Width = ClampedAbs(Flags);
      break;
    case kZdKindFlags:
      s.Uebernahme = has(kUebernahme);
      s.Manuell = has(kManuell);
      s.Eingabepflicht = has(kEingabepflicht);
      s.Aenderungspflicht = has(kAenderungspflicht);
      break;
    case kZdKindUebernahme:
      s.Uebernahme = has(kUebernahme);
      break;
    case kZdKindRuecksetzen:
      if (Flags == 1) Flags = kRuecksetzen;  // older texts wrote the reset as 1
      s.Ruecksetzen = has(kRuecksetzen);
      break;
    case kZdKindAllFlags:
      s.Uebernahme = has(kUebernahme);
      s.Ruecksetzen = has(kRuecksetzen);
      s.Manuell = has(kManuell);
      s.Eingabepflicht = has(kEingabepflicht);
      s.Aenderungspflicht = has(kAenderungspflicht);
      break;
    default:
      break;
  }
}

}  // namespace

void ZusatzdatenEinstellungToFlags(const TZusatzdatenEinstellung* Setting, uint8_t Kind, int32_t& Flags) {
  Flags = 0;
  if (Setting) Flags = Pack(*Setting, Kind);
}

void FlagsToZusatzdatenEinstellung(int32_t Flags, uint8_t Kind, TZusatzdatenEinstellung* Setting) {
  if (Setting) Unpack(Flags, Kind, *Setting);
}

void ZusatzdatenEinstellungGetMaske(const TZusatzdatenEinstellung* Setting, uint8_t Kind, std::string& Text) {
  Text.clear();
  if (Setting && Kind == kZdKindMaske) Text = Setting->EingabeMaske;
}

void ZusatzdatenEinstellungSetMaske(const std::string& Text, uint8_t Kind, TZusatzdatenEinstellung* Setting) {
  if (Setting && Kind == kZdKindMaske) Setting->EingabeMaske = Text;
}

void ZusatzdatenRecToFlags(const ZusatzdatenEinstellung_rec_t* Rec, uint8_t Kind, int32_t& Flags) {
  if (!Rec) return;
  Flags = Pack(*Rec, Kind);
}

void FlagsToZusatzdatenRec(int32_t Flags, uint8_t Kind, ZusatzdatenEinstellung_rec_t* Rec) {
  if (Rec) Unpack(Flags, Kind, *Rec);
}

void ZusatzdatenRecGetMaske(const ZusatzdatenEinstellung_rec_t* Rec, uint8_t Kind, std::string& Text) {
  // This check must stay before the clear, or a null record would empty the caller's text.
  if (!Rec) return;
  Text.clear();
  if (Kind == kZdKindMaske) Text = GetFixedText(Rec->EingabeMaske);
}

void ZusatzdatenRecSetMaske(const std::string& Text, uint8_t Kind, ZusatzdatenEinstellung_rec_t* Rec) {
  if (Rec && Kind == kZdKindMaske) SetFixedText(Rec->EingabeMaske, Text);
}

}  // namespace lorvik
