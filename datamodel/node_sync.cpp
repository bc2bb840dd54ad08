// Brings a node record into line with a new value of a part or characteristic K-field.
#include <string>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/format.h"
#include "datamodel/tq_nodes.h"
#include "platform/os/guid.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik {

namespace {

[[noreturn]] void Fail(const std::string& text) {
  throw ConvertError("'" + text + "' is not a valid integer value");
}

// Strict reading: the integer or a ConvertError.
int32_t Strict(const std::string& text) { return StrToInt(text); }

// Strict reading of a field that holds lo..hi.
int32_t StrictRange(const std::string& text, int32_t lo, int32_t hi) {
  const int32_t v = StrToInt(text);
  if (v < lo || v > hi) Fail(text);
  return v;
}

// A date (and optional time) in the order of the process settings' short date format, with its
// separators: "14/12/2026", "14/12/2026 13:05", "14/12/2026 13:05:09".
bool TryTextToDateTime(const std::string& text, TDateTime& value) {
  const FormatSettings& fs = ProcessFormatSettings();
  std::string order;
  for (char c : fs.short_date_format) {
    const char l = os::AsciiLowerChar(c);
    if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
  }
  if (order.size() != 3) order = "mdy";
  size_t pos = 0;
  auto number = [&](int& out, size_t max_digits) {
    size_t start = pos;
    out = 0;
    while (pos < text.size() && pos - start < max_digits &&
           os::IsAsciiDigit(text[pos]))
      out = out * 10 + (text[pos++] - '0');
    return pos > start;
  };
  while (pos < text.size() && text[pos] == ' ') ++pos;
  int parts[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != fs.date_separator) return false;
      ++pos;
    }
    if (!number(parts[i], 4)) return false;
  }
  int year = 0, month = 0, day = 0;
  for (int i = 0; i < 3; ++i) {
    if (order[i] == 'y') year = parts[i];
    if (order[i] == 'm') month = parts[i];
    if (order[i] == 'd') day = parts[i];
  }
  if (year < 100) year += 2000;
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date)) return false;
  int hour = 0, minute = 0, second = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos < text.size()) {
    if (!number(hour, 2) || pos >= text.size() || text[pos++] != fs.time_separator ||
        !number(minute, 2))
      return false;
    if (pos < text.size() && text[pos] == fs.time_separator) {
      ++pos;
      if (!number(second, 2)) return false;
    }
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos != text.size()) return false;
  }
  TDateTime time = 0;
  if (!TryEncodeTime(hour, minute, second, 0, time)) return false;
  value = date + time;
  return true;
}

// The characteristic status items of K2996, by sub-key.
void SyncK2996(TMG_rec_t& r, int32_t SubKey, const std::string& v) {
  if (SubKey < 1 || SubKey > 18) return;
  if (v.empty()) Fail(v);
  switch (SubKey) {
    case 1: r.Stichprobenstatus_rec.Stichprobe_Status = static_cast<uint8_t>(StrictRange(v, 0, 255)); break;
    case 2: r.Stichprobenstatus_rec.Stichprobe_StartWert_int = Strict(v); break;
    case 3: r.Stichprobenstatus_rec.Stichprobe_StartWert_DB = Strict(v); break;
    case 4: r.Stichprobenstatus_rec.MessungStatus = static_cast<uint8_t>(StrictRange(v, 0, 255)); break;
    case 5: r.open_alarm_typ = static_cast<uint32_t>(StrictRange(v, 0, INT32_MAX)); break;
    case 6: r.open_alarm_code = static_cast<uint32_t>(StrictRange(v, 0, INT32_MAX)); break;
    case 7: r.pending_events = v; break;
    case 8: r.open_Alarm_Time = Strict(v); break;
    case 9: r.DT_LetztePruefungStpr = Strict(v); break;
    case 10: r.AktuelleHaeufigkeitDyn = Strict(v); break;
    case 11: r.fZustandDyn = CodeToDynState(Strict(v)); break;
    case 12: r.PruefFrequenzDyn = Strict(v); break;
    case 13: r.PrueflosStartwert = Strict(v); break;
    case 14: r.AnzahlSondermessungen = Strict(v); break;
    case 15: r.AnzahlWiederholungsmessungen = Strict(v); break;
    case 16: r.AktuellerZaehlerDyn = Strict(v); break;
    case 17: r.Messen = Strict(v); break;
    case 18: r.SyncCounter = StrToBool(v); break;
    default: break;
  }
}

}  // namespace

void TTMGNode::TeilSynchronisation(int32_t Key, int32_t /*SubKey*/, const std::string& Value,
                                   const std::string& /*DefaultValue*/) {
  Eingabekonfig_rec_t* konfig = pEingabeKonfig_rec();
  if (konfig == nullptr || Value.empty()) return;
  try {
    if (Key == 1995) {
      TGUID guid{};
      if (os::TryStringToGuid(Value, guid)) konfig->TemplateAuswahl.TemplateEingabeReihenfolge = guid;
    } else if (Key == 1996) {
      konfig->TemplateAuswahl.TemplateUeEi = StrToIntDef(Value, 0);
    }
  } catch (const std::exception&) {
    // `konfig` stays as it was: a part field that cannot be taken over changes nothing.
  }
}

void TTMGNode::MerkmalSynchronisation(int32_t Key, int32_t SubKey, const std::string& value,
                                      const std::string& DefaultValue) {
  if (PTMGData == nullptr) return;
  TMG_rec_t& r = *OwnData();
  int32_t v = 0;
  // Tolerant entries: the integer when readable and within lo..hi, else no change.
  auto tolerant = [&](int32_t lo = INT32_MIN, int32_t hi = INT32_MAX) {
    return !value.empty() && TryStrToInt(value, v) && v >= lo && v <= hi;
  };

  switch (Key) {
    case 2021: r.Berechnet = value.empty() ? 0 : 1; return;
    case 2076: {
      if (value.empty()) {
        r.DT_Kalib = 0;
      } else if (TDateTime dt = 0; TryTextToDateTime(value, dt)) {
        r.DT_Kalib = DateTimeToLong(dt);
      } else if (TryStrToInt(value, v)) {
        r.DT_Kalib = v;
      }
      return;
    }
    case 2996: SyncK2996(r, SubKey, value); return;
    case 2080: if (tolerant()) r.Status = K2080ToStatus(static_cast<uint32_t>(v)); return;
    case 2160: {
      if (value.empty()) return;
      const int32_t neu = StrToIntDef(value, 0);
      if (neu != r.K2160) {
        if (neu <= 0)
          r.PrueflosStartwert = 0;
        else if (r.K2160 == 0)
          r.PrueflosStartwert = r.AnzWerte + 1;
      }
      r.K2160 = neu;
      return;
    }
    case 2175: if (tolerant()) r.K2175 = v; return;
    case 2176: if (tolerant()) r.K2176 = v; return;
    case 2190: if (tolerant()) r.FMEA_RPZ_K2190 = v; return;
    case 2202: if (tolerant()) r.GC_Typ = v; return;
    case 2610: if (tolerant()) r.K2610 = v; return;
    case 2646: if (tolerant()) r.GC_KompArt_K2646 = v; return;
    case 8501: if (tolerant(0, 255)) r.NstArt = static_cast<uint8_t>(v); return;
    case 8503: if (tolerant(0, 255)) r.NstArtAttr = static_cast<uint8_t>(v); return;
    case 8504: {
      if (!tolerant()) return;
      if (v != r.StprHaeufig_8504) {
        r.AktuelleHaeufigkeitDyn = 0;
        r.fZustandDyn = TDynState::dsNone;
        r.AktuellerZaehlerDyn = 0;
        r.Messen = 1;
        r.SyncCounter = false;
        r.PruefFrequenzDyn = v * StrToIntDef(DefaultValue, 1);
      }
      r.StprHaeufig_8504 = v;
      return;
    }
    case 8507:
      if (tolerant()) {
        r.SchrittweiteSkiplot_8507 = v;
        r.Dynamisiert = v > 0;
      }
      return;
    default: break;
  }

  // Decimal entries of the own input configuration.
  if (Key == 2071 || Key == 2072) {
    Eingabekonfig_rec_t* konfig = pEingabeKonfig_rec();
    if (konfig == nullptr || value.empty()) return;
    const FormatSettings& fs = ProcessFormatSettings();
    if (Key == 2071)
      konfig->WerteEingabe.BezugsWert = StrToFloatDef(value, 0, fs);
    else
      konfig->WerteEingabe.MultFactor = StrToFloatDef(value, 1, fs);
    return;
  }

  // Strict entries; an empty value changes nothing.
  if (value.empty()) return;
  switch (Key) {
    case 2004: r.MerkmalsArt = Strict(value); break;
    case 2005: r.Merkmalsklasse = Strict(value); break;
    case 2008: r.Gruppen_typ = Strict(value); break;
    case 2009: r.Messgroesse = Strict(value); break;
    case 2041: r.ErfassArt = Strict(value); break;
    case 2045: {
      v = Strict(value);
      if (IsUebernahmeKanal()) r.KanalNrUeber = v;
      r.KanalNr = v;
      break;
    }
    case 2046: r.MessungsArt = static_cast<uint8_t>(StrictRange(value, 0, 255)); break;
    case 2047: r.Kanal_SWIndex = static_cast<uint8_t>(StrictRange(value, 0, 255)); break;
    case 2048: r.KanalNrUeber = value == "1" ? r.KanalNr : Strict(value); break;
    case 2049: r.Kanal_IniIndex = static_cast<uint8_t>(StrictRange(value, 0, 255)); break;
    case 2051: r.ComPort = Strict(value); break;
    case 8500: r.Nst = Strict(value); break;
    default: break;
  }
}

}  // namespace lorvik
