// Enumerations of the input configuration and the numbers stored for them in configuration
// texts.
#pragma once

#include <cstdint>

namespace lorvik {

// Input direction: when the input moves on. Records hold the ordinal.
enum TEingabeRichtung : uint8_t { egManuell, egWert, egNWerte, egStichpr, egNStichpr };

enum TDynamicSamplingVerfahren : uint8_t {
  dsvPreControl, dsvControlChart, dsvBenutzerdefiniert, dsvSequential, dsvNone
};

// Points of the measurement sequence.
enum TAnfangEndeStatus : uint8_t {
  sfImmer, sfMessungsanfang, sfMessungsende, sfPruefungsanfang, sfPruefungsende,
  sfStichprobenanfang, sfStichprobenende, sfTeileanfang, sfTeileende, sfGruppenanfang,
  sfGruppenende, sfZyklusanfang, sfZyklusende, sfPrueflosanfang, sfPrueflosende
};

enum TPruefungsAbschluss : uint8_t { paNone, paAutomatisch, paManuellerAbschluss };

enum TLosgroesseErreicht : uint8_t { leMerkmalSperren, leGruppeSperren, leTeilSperren };

enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

// egManuell 0, egWert 1, egStichpr 2, egNWerte 3, egNStichpr 4; codes outside 1..4 read egManuell.
int32_t EingabeRichtungToCode(TEingabeRichtung Value);
TEingabeRichtung CodeToEingabeRichtung(int32_t Code);

// dsvControlChart 1, dsvBenutzerdefiniert 2, dsvSequential 3, the others 0; codes other than
// 1..3 read dsvPreControl.
int32_t DynSamplingVerfahrenToCode(TDynamicSamplingVerfahren Value);
TDynamicSamplingVerfahren CodeToDynSamplingVerfahren(int32_t Code);

}  // namespace lorvik
