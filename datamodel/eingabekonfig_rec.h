// The fixed record of the measurement input configuration and its sub-records. The kernel
// records embed it and the record stores copy it byte for byte, so every type here is
// trivially copyable: texts are fixed UTF-16 arrays, and the two lists of any length (special
// measurements, watched CMM folders) hold a count and a bounded array; a longer list is refused
// when it is written (EInputConfigBoundError), never cut. Each type compares field by field: the
// bytes between fields are undefined after a copy.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "core/config_defaults.h"
#include "datamodel/bool_byte.h"
#include "datamodel/eingabe_codes.h"

namespace lorvik {


// A text field of a sub-record: at most 255 UTF-16 units, no terminator when full.
using TFixedText = char16_t[255];

// Writes the first 255 UTF-16 units of `text`, zero-filled.
void SetFixedText(TFixedText& field, const std::string& text);
// The field up to its first zero, as UTF-8.
std::string GetFixedText(const TFixedText& field);

// A list or text beyond what the fixed record holds; the record is left unchanged.
class EInputConfigBoundError : public std::length_error {
 public:
  using std::length_error::length_error;
};

// Sizes the array in Sondermessungen_rec_t, so raising it enlarges Eingabekonfig_rec_t and shifts
// the sections behind it. Byte images taken with the old value then no longer fit.
inline constexpr int kMaxSondermessungen = 10;
// Sizes Pfade in PVUndCMM_rec_t, with the same effect on the layout. At 510 bytes a path, the 16
// entries take 8,160 bytes for text alone, whether they are in use or not.
inline constexpr int kMaxPfadeFuerCMM = 16;

// The measurement kinds of the IsMessungAsInt views (0: none of the three flags set).
inline constexpr int32_t kMessungNone = 0;
// A code names one kind at a time, while AblaufStrg_rec_t and QRKAnzeige_rec_t hold three
// independent flags. Two flags set together therefore cannot be told apart from one in this form.
inline constexpr int32_t kMessungPart = 1;    // Teilemessung
inline constexpr int32_t kMessungGroup = 2;   // Gruppenmessung
inline constexpr int32_t kMessungSample = 3;  // Stichprobenmessung

struct TemplateAuswahl_rec_t {
  int32_t TemplateUeEi;
  TGUID TemplateEingabeReihenfolge;
  // Takes part in the comparison: two records with the same settings but a different Modified are
  // unequal. This holds for the other sections with such a flag too.
  TBoolByte Modified;
  bool operator==(const TemplateAuswahl_rec_t&) const = default;
};

// Holds two parallel sets of the change rule, the second with the prefix Grp. They are separate
// storage, so writing one leaves the other as it was.
struct AblaufStrg_rec_t {
  TEingabeRichtung ChangeMerkmal;  // the ordinal, not the stored code
  int32_t AnzChange, AnzChangeStpr;
  TEingabeRichtung GrpChangeMerkmal;
  int32_t GrpAnzChange, GrpAnzChangeStpr;
  // The three measurement flags are stored independently and the record does not force them to
  // exclude each other. Code that switches the kind has to clear the other two itself.
  TBoolByte IsTeilemessung, IsGruppenmessung, IsStichprobenmessung, WechselInnerhalbMerkmalsgruppen,
      UseInheritedSettings, MessungAbschlussBestaetigen, ZusatzdatenUeberspringen,
      AutoMMZuKanalSuchen, UebKanalBeiWdhMessung, FSKSpaeteEingabe, Modified;
  bool operator==(const AblaufStrg_rec_t&) const = default;
};

struct Calib_rec_t {
  int32_t HaveToShowCalib, HaveToShowCalibBeimStart, AnzMessungen, CalibTime, CalibTimeArt,
      CalibTimeValue;
  TAnfangEndeStatus CalibMessung;
  TBoolByte CalibAlarme, CalibStartMitXBeiAlarm, Modified;
  bool operator==(const Calib_rec_t&) const = default;
};

// Settings of one additional-data item; ZusatzdatenEinzeln_rec_t embeds it thirty times, so a
// field added here grows the whole record by thirty times its size.
struct ZusatzdatenEinstellung_rec_t {
  TBoolByte Show, Eingabepflicht, Aenderungspflicht, Manuell;
  int32_t Width;
  // The comparison covers the full 255 units, also those behind the first zero. Two masks that
  // read the same but differ in the tail are unequal, which is why writing a text has to zero-fill
  // the rest.
  TFixedText EingabeMaske;
  TBoolByte Ruecksetzen, Uebernahme, Modified;
  bool operator==(const ZusatzdatenEinstellung_rec_t&) const = default;
};

// The thirty additional-data items, in property order.
#define LORVIK_ZUSATZDATEN_ITEMS(X)                                                              \
  X(Datum) X(Zeit) X(Attr) X(Ereignis) X(Charge) X(Auftrag) X(Nest) X(Pruefer) X(Maschine)      \
  X(Pruefmittel) X(PParam) X(Text) X(Massnahme) X(Ursache) X(K0014) X(K0015) X(K0016) X(K0017)  \
  X(K0054) X(K0055) X(K0056) X(K0057) X(K0058) X(K0059) X(K0060) X(K0061) X(K0062) X(K0063)     \
  X(K0080) X(K0081)

// The members come from the item list, so the order of the list is the byte order of the record. A
// new name belongs in the list, and inserting it in the middle moves the items behind it.
struct ZusatzdatenEinzeln_rec_t {
// Turns an entry such as X(Datum) into the member "ZusatzdatenEinstellung_rec_t Datum;". The macro
// is undefined right after use so that the list can be expanded again with another one.
#define LORVIK_ITEM_FIELD(name) ZusatzdatenEinstellung_rec_t name;
  LORVIK_ZUSATZDATEN_ITEMS(LORVIK_ITEM_FIELD)
#undef LORVIK_ITEM_FIELD
  TFixedText ColWidthCompatStr;
  // Separate from the Modified of the thirty items; setting one of those does not set this one.
  TBoolByte Modified;
  bool operator==(const ZusatzdatenEinzeln_rec_t&) const = default;
};

// One layout for three uses: Zusatzdaten_rec_t embeds it for input, reset and takeover, so a field
// added for one of them appears in the other two as well.
struct optionen_rec_t {
  // An int32_t here, where the other sections with this name use TBoolByte. Code that treats the
  // inheritance flags alike must not address this one as a single byte.
  int32_t UseInheritedSettings;
  uint8_t ZusatzMode, IsTeileMessung, IsGruppenmessung;
  TBoolByte GemeinsameZusatzdaten, Modified, ShowKatalogAsCOB, ZDBeiManuellWechsel, UseCharSettings;
  int32_t ZD_ColorEingPflicht, ZD_ColorAendPflicht;
  TBoolByte FillToAktuellemWert, VorgabeWertNeu;
  bool operator==(const optionen_rec_t&) const = default;
};

// Three of the eleven UseInheritedSettings fields of the whole record sit here, one in each option
// block. The blocks can therefore inherit independently of each other.
struct Zusatzdaten_rec_t {
  ZusatzdatenEinzeln_rec_t ZusatzdatenEinzeln;
  optionen_rec_t EingabeOptionen, ResetOptionen, UebernahmeOptionen;
  TBoolByte fModified;
  bool operator==(const Zusatzdaten_rec_t&) const = default;
};

struct GlobalAblaufStrg_rec_t {
  // UseStichprobenhaeufigkeiten and its Saved counterpart are two stored values. Nothing in the
  // record keeps them in step, and a difference in either makes two records unequal.
  TBoolByte MessablaufImmerEinhalten, UseStichprobenhaeufigkeiten, UseStichprobenhaeufigkeitenSaved,
      AlwaysUseMO, UseInheritedSettings, ResetALSPosition, VollstaendigAmZyklusende,
      RundlaufBeimAblauf, ManuellerWechelInAktuellerPruefung, KeinManuellerWechsel,
      MessungVollstaendig, PruefungVollstaendig, KFeldGleicherFeldinhalt;
  int32_t KFeld2Select;
  TBoolByte NichtErfassteMerkmaleAuffuellen;
  int32_t DefaultEreignis;
  TBoolByte ZuletztGeladeneDateiOeffnen, Modified;
  bool operator==(const GlobalAblaufStrg_rec_t&) const = default;
};

// Embedded by value in both QRKAnzeige_rec_t and Wiederholmessung_rec_t. The two copies are
// independent, and a change to this layout moves the fields that follow in both. Its three texts
// take 1,530 bytes each time.
struct Nachbehandlung_rec_t {
  uint8_t AktionNachbehandlung;
  TFixedText Berichtsdatei, Mailadresse, Signaturdatei;
  TBoolByte Modified;
  bool operator==(const Nachbehandlung_rec_t&) const = default;
};

struct QRKAnzeige_rec_t {
  int32_t QRK_Anzeige;
  TBoolByte Teilemessung, Gruppenmessung, Stichprobenmessung;
  Nachbehandlung_rec_t Nachbehandlung;
  TBoolByte UseInheritedSettings, EingabePflichtEreignis;
  // Plain bytes beside the TBoolByte EingabePflichtEreignis, so a value other than 0 or 1 has to
  // be carried through unchanged and not reduced to a flag.
  uint8_t EingabePflichtMassnahme, EingabePflichtUrsache;
  TBoolByte AlarmeLoeschen;
  int32_t DefaultEreignis;
  TBoolByte EreignisFortschreiben;
  TFixedText GoodValueSound, BadValueSound;
  TBoolByte Modified;
  bool operator==(const QRKAnzeige_rec_t&) const = default;
};

struct PruefPlan_rec_t {
  // The three Dummy fields hold their place in the layout and count in the comparison. Removing
  // them would shift Prueffrequenz and everything after it.
  int32_t DummyHaveToShowCalib, DummyAnzMessungen, DummyCalibTime, Prueffrequenz;
  uint8_t PrueffrequenzArt;
  int32_t PrueffreqStart, PrueffreqEnd;
  TBoolByte PrueffrequenzBezugStichprobe, UseInheritedSettings, Modified;
  int32_t PrueffrequenzBezugLetzteMessung, PrueffreqArtBezugLetzteMessung,
      PrueffrequenzFesteIntervalle, PrueffreqArtFesteIntervalle, AnzProSchicht, Vorwarnfrequenz,
      VorwarnfrequenzSE, PrueffreqArtVorwarnfrequenz;
  bool operator==(const PruefPlan_rec_t&) const = default;
};

struct HinweiseKonfig_rec_t {
  TEingabeRichtung egShowHinweis;
  int32_t AnzWerte, AnzStichproben;
  // THinweiseKonfig writes 0, 1 or 2 here. It accepts another byte when loading but then sets
  // neither of its flags: a stored 5 reads back as 0 and is written as 0.
  uint8_t ToDoAction;
  int32_t KFeld2Show;
  TBoolByte ExportFeldinhalt;
  int32_t KFeld2Export;
  TBoolByte MessungUeberspringen, Modified;
  bool operator==(const HinweiseKonfig_rec_t&) const = default;
};

struct WerteEingabe_rec_t {
  TBoolByte Anz_Bar;
  // Doubles compare by value, not by bits: 0.0 equals -0.0, and a NaN makes the record unequal
  // even to its own copy. The same goes for BezugsWert and MultFactor.
  double Bar_Scale;
  int32_t Bar_Art;
  double BezugsWert, MultFactor;
  int32_t BreiteK0001;
  TBoolByte Betragsbildung;
  int32_t Eingabeschema;
  TBoolByte DataCrossLink, Modified;
  bool operator==(const WerteEingabe_rec_t&) const = default;
};

struct SpeicherOption_rec_t {
  TBoolByte UseInheritedSettings, WertSpeichern, StichprobeSpeichern, PruefungSpeichern, LosSpeichern,
      Teilemessung, Gruppenmessung, SaveAtClose;
  int32_t SaveAfterNRuns;
  TBoolByte Modified;
  bool operator==(const SpeicherOption_rec_t&) const = default;
};

// The reference to the gauge-interface store stays in the object: a record that is written to
// swap files holds no pointer.
struct RS232_rec_t {
  TBoolByte TastaturSperre;
  uint8_t RepaintMode;
  int32_t RpMAnzWerte, RpMAnzStichp, RpMAnzMessungen;
  TBoolByte OnlineParser, DontShowOnlineValues, DontTakeoverValues;
  int32_t OnlineValueTransferRate;
  TBoolByte DynamicValuesOnly, PauseAtStartup, SchnittstellenNichtInitialisierenBeimStart, Modified;
  bool operator==(const RS232_rec_t&) const = default;
};

struct Grenzwert_rec_t {
  // Bytes and not flags: TGrenzwert copies them as they are, and its Boolean views count any value
  // other than 0 as True. A stored 3 survives loading and saving as long as no Boolean view is
  // written.
  uint8_t CheckToleranzgr, CheckSchrottGr, CheckPlausigr, CheckNatGr, CheckNIO, CheckVerwerfen,
      WarntonMode;
  TBoolByte Modified;
  bool operator==(const Grenzwert_rec_t&) const = default;
};

struct MessSystem_rec_t {
  TBoolByte AnzOperator, AnzLastValue;
  int32_t AnzModeGCGONOGO;
  TBoolByte Modified;
  bool operator==(const MessSystem_rec_t&) const = default;
};

// Has no Modified of its own, so a change to one class can be marked only in the enclosing
// MessungsAbschluss_rec_t.
struct AttributiveVollstaendig_rec_t {
  int32_t Merkmalsklasse;
  TBoolByte AcceptUnvollstaendigAttr;
  int32_t ArtEintragUnvollstaendigAttr, Attribut;
  bool operator==(const AttributiveVollstaendig_rec_t&) const = default;
};

struct AttrKlassen_rec_t {
  AttributiveVollstaendig_rec_t A2005Unwichtig, A2005WenigWichtig, A2005Wichtig,
      A2005Signifikant, A2005Kritisch;
  bool operator==(const AttrKlassen_rec_t&) const = default;
};

// Holds two full sets of the five classes, AttrKlassen and OrdNomKlassen, each with a text beside
// it. The sets share a type but no storage.
struct MessungsAbschluss_rec_t {
  TBoolByte UseInheritedSettings, RueckfrageBeiAbschluss, RueckfrageBeiUnvollstaendigerMessung,
      AcceptUnvollstaendigVari;
  int32_t K0002UnvollstaendigVari;
  TBoolByte AcceptUnvollstaendigAttr;
  // One byte here, but an int32_t in AttributiveVollstaendig_rec_t. A value copied from there must
  // fit 0..255 or it loses its upper bits.
  uint8_t ArtEintragUnvollstaendigAttr;
  int32_t K0002UnvollstaendigAttr;
  TFixedText AttrString;
  AttrKlassen_rec_t AttrKlassen;
  TFixedText OrdNomString;
  AttrKlassen_rec_t OrdNomKlassen;
  int32_t UnvollstaendigeMessungenZulassen, ScriptAmPruefungsendeStarten;
  uint8_t ScriptNachMessungIO;
  TFixedText ScriptNachMessungIOFile;
  uint8_t ScriptNachMessungNIO;
  TFixedText ScriptNachMessungNIOFile;
  TBoolByte Modified;
  bool operator==(const MessungsAbschluss_rec_t&) const = default;
};

struct PruefplanSchliessen_rec_t {
  TBoolByte UseInheritedSettings, AutoFillIncompleteSubgroups, StichprobeVollstaendigEingeben,
      AskAutoFillIncompleteSubgroups;
  int32_t AutomBeendenNach, AutomBeendenNachNWerten;
  TBoolByte StartDialogKeyBool;
  int32_t StartDialogKey, StartDialogSubKey;
  TBoolByte Modified;
  bool operator==(const PruefplanSchliessen_rec_t&) const = default;
};

struct Wiederholmessung_rec_t {
  // Unsigned masks or codes of full 32-bit width, so they must not pass through a signed or
  // narrower type. AlarmStructAsString is stored beside them and is not derived from them here.
  uint32_t AlarmStructEW, AlarmStructQRKL, AlarmStructQRKS, AlarmStructCP, AlarmStructNone;
  TFixedText AlarmStructAsString;
  int32_t WdhWertStpr;
  TBoolByte WiederholungsmessungAnhaengen, WdhMessungAttribut;
  int32_t WdhMessungAttributValue;
  TBoolByte KeineZDBeiWiederholungsmessung, ZaehleWiederholungsmessung;
  int32_t AnzahlWiederholungen;
  Nachbehandlung_rec_t Nachbehandlung;
  TBoolByte UseStateDiagram, Modified;
  bool operator==(const Wiederholmessung_rec_t&) const = default;
};

struct Spezial_rec_t {
  TBoolByte BerichtsnummerAusSignaturLesenAktiv;
  int32_t KFeld4VorgabeAusSignatur;
  TBoolByte Modified;
  bool operator==(const Spezial_rec_t&) const = default;
};

struct UebersichtEingabe_rec_t {
  int32_t UeEiAuswahl;
  TBoolByte UpdateBars, SynchMitALS, EingabeLoeschenNachFehler, EingabeLoeschenBeiWiederholungsmessung,
      BedienleisteZurMMArtSpeichern, DatensatzSchliessenMitUE;
  int32_t DLLStartDelay;
  TBoolByte Modified;
  bool operator==(const UebersichtEingabe_rec_t&) const = default;
};

// DynSamplingDefaults fills these fields by position: its first entry {5, 2, 2, 1} gives Initial
// 5, Standard 2, FaktorAufweitung 2 and SchrittweiteSkiplot 1. As the types are equal, reordering
// the fields would compile and silently swap the values.
struct DynSampling_rec_t {
  int32_t Initial, Standard, FaktorAufweitung, SchrittweiteSkiplot;
  bool operator==(const DynSampling_rec_t&) const = default;
};
// Indexes 0..3: PreControl, ControlChart, Benutzerdefiniert, Sequential.
using TDynSamplingArray = std::array<DynSampling_rec_t, 4>;
using PDynSamplingArray = TDynSamplingArray*;

// The parameter sets a new inspection-interval section starts with.
extern const TDynSamplingArray DynSamplingDefaults;

struct Pruefintervalldyn_rec_t {
  int32_t PruefintervalleDynamisieren;
  // Stored in addition to the integer above, and the record does not derive one from the other. A
  // writer that changes one has to set the other too.
  TBoolByte PruefintervalleDynamisierenAsBool;
  // This FaktorAufweitung belongs to the section; the four entries of DynSamplingArray each carry
  // their own field of that name.
  int32_t FaktorAufweitung, SchrittweiteSkiplot_8507, AnzStichprobenGQ, AnzStichprobenOP;
  uint8_t AnzSkipLot;
  int32_t PruefintervallAutoVeraendern;
  TDynamicSamplingVerfahren DynamicSamplingVerfahren;
  // Holds the parameter sets of all four procedures at once, so changing DynamicSamplingVerfahren
  // does not discard the values of the others. The index order must match that of
  // DynSamplingDefaults.
  TDynSamplingArray DynSamplingArray;
  int32_t WertefeldStatusDerDynamisierung, WertefeldStatusDerMessung;
  TBoolByte Modified;
  bool operator==(const Pruefintervalldyn_rec_t&) const = default;
};

// Seven field lists are kept as text, 3,570 bytes together. Each is bounded at 255 units,
// separators included.
struct Pruefintervall_rec_t {
  TBoolByte TakeoverStichprobenhaeufigkeitZeiteinheit;
  int32_t UmrechnungStichprobenhaeufigkeitZeiteinheit;
  TBoolByte AlwaysUseGlobaleVorwarnzeit;
  int32_t GlobaleVorwarnzeit;
  uint8_t BezugFuerZeitEinheit;
  Pruefintervalldyn_rec_t Pruefintervalldyn;
  TFixedText Teilefelder, Merkmalsfelder, Wertefelder, TeilefelderAnzeige, WertefelderAnzeige,
      TeilefelderUebernahme, MerkmalsfelderUebernahme;
  double WertSelectInterval;
  int32_t WertSelectIntervalValueCOB, WertSelectIntervalValueSE;
  TBoolByte Modified;
  bool operator==(const Pruefintervall_rec_t&) const = default;
};

// One special measurement. Its seven texts take 3,570 bytes, so the ten array places reserve
// 35,700 bytes for text, about half of the text storage of the whole record.
struct SondermessungElement_rec_t {
  TFixedText Bezeichnung, BezeichnungScriptEnde;
  int32_t FktNummer, FktSubNummer, AttributKFeld, Attribut, MerkmalsFilter, NachMessungVerwerfen;
  TFixedText Katalogeintrag;
  TAnfangEndeStatus DurchfuehrenAm;
  TPruefungsAbschluss PruefungsAbschluss;
  int32_t MitAltemZyklusWeiter;
  TFixedText FilterListe;
  // An int32_t, unlike the TBoolByte of the same name in GlobalAblaufStrg_rec_t; copying between
  // the two needs a conversion.
  int32_t MessablaufImmerEinhalten;
  TBoolByte MussBeendetWerden, AutomatischAusfuehren;
  uint8_t ScriptVorMessung;
  TFixedText ScriptVorMessungFile;
  int32_t ScriptAmPruefungsendeStarten;
  uint8_t ScriptNachMessungIO;
  TFixedText ScriptNachMessungIOFile;
  uint8_t ScriptNachMessungNIO;
  TFixedText ScriptNachMessungNIOFile;
  TBoolByte MerkmaleAblaufsteuerung, MerkmaleFilter;
  int32_t Zusatzdatenfeld;
  TBoolByte SondermessungAlsStichprobe, Modified;
  bool operator==(const SondermessungElement_rec_t&) const = default;
};

// The comparison runs over all ten places, also those from Count on. Two records with the same
// elements in use are unequal when old content is left behind them, so unused places need a
// defined content such as zero.
struct Sondermessungen_rec_t {
  int32_t Count;  // elements in use, 0..kMaxSondermessungen
  SondermessungElement_rec_t SondermessungElementArray[kMaxSondermessungen];
  TBoolByte Modified;
  bool operator==(const Sondermessungen_rec_t&) const = default;
};

// Used six times in PrueflosMessung_rec_t: three times in the array and three times as a named
// field.
struct TLosgroesseErreichtRec {
  int32_t Position;
  TLosgroesseErreicht LosgroesseErreicht;
  TBoolByte Checked;
  bool operator==(const TLosgroesseErreichtRec&) const = default;
};
using TLosgroesseErreichtArray = std::array<TLosgroesseErreichtRec, 3>;

struct PrueflosMessung_rec_t {
  TLosgroesseErreichtArray LosgroesseErreichtArray;
  TBoolByte UseInheritedSettings, KeineSondermessungAmAnfang, KeineSondermessungAmEnde;
  int32_t KFeld4Prueflos, AttributFuerMastermessung;
  TBoolByte MeldungAusgebenMastermessung, MeldungAusgebenLosende;
  // Separate storage from LosgroesseErreichtArray, not views into it. An update to an array entry
  // does not show up here.
  TLosgroesseErreichtRec MerkmalLosgroesseErreicht, GruppeLosgroesseErreicht,
      TeilLosgroesseErreicht;
  TFixedText SperrenAsString;
  TBoolByte Modified;
  bool operator==(const PrueflosMessung_rec_t&) const = default;
};

struct PfadFuerCMM_rec_t {
  TFixedText Pfad;
  TBoolByte UnterverzeichnisseUeberwachen;
  bool operator==(const PfadFuerCMM_rec_t&) const = default;
};

// PfadeCount limits which paths are valid, but the comparison covers all sixteen, as with the
// special measurements. A reader must stop at PfadeCount and not search for an empty path.
struct PVUndCMM_rec_t {
  TBoolByte VerzeichnisUeberwachen;
  int32_t PfadeCount;  // entries in use, 0..kMaxPfadeFuerCMM
  PfadFuerCMM_rec_t Pfade[kMaxPfadeFuerCMM];
  int32_t Farbe;
  TBoolByte Modified;
  bool operator==(const PVUndCMM_rec_t&) const = default;
};

// InitEingabeKonfigRec leaves this section alone, so a newly declared record needs it filled or
// zeroed by the caller before it is read or compared.
struct CalibPMAuswahlFilter_rec_t {
  int32_t GageId, GroupId, ClassId, ManufacId, DivisionId;
  // Forty units and therefore not a TFixedText: SetFixedText and GetFixedText take an array of
  // exactly 255 and do not compile for this field.
  char16_t HomeLocation[40];
  TBoolByte Modified;
  bool operator==(const CalibPMAuswahlFilter_rec_t&) const = default;
};

// No member has an initializer, so a local variable declared without {} holds indeterminate
// values. The 138 texts inside alone take 70,380 bytes, which matters for stack copies and passing
// by value. The order of the sections is the byte layout, so a record saved as bytes can be read
// only with the same definition.
struct Eingabekonfig_rec_t {
  TemplateAuswahl_rec_t TemplateAuswahl;
  AblaufStrg_rec_t AblaufStrg;
  Calib_rec_t Calib;
  Zusatzdaten_rec_t Zusatzdaten;
  GlobalAblaufStrg_rec_t GlobalAblaufStrg;
  QRKAnzeige_rec_t QRKAnzeige;
  PruefPlan_rec_t PruefPlan;
  HinweiseKonfig_rec_t HinweiseKonfig;
  WerteEingabe_rec_t WerteEingabe;
  SpeicherOption_rec_t SpeicherOption;
  RS232_rec_t RS232;
  Grenzwert_rec_t Grenzwert;
  MessSystem_rec_t MessSystem;
  MessungsAbschluss_rec_t MessungsAbschluss;
  PruefplanSchliessen_rec_t PruefplanSchliessen;
  Wiederholmessung_rec_t Wiederholmessung;
  Spezial_rec_t Spezial;
  UebersichtEingabe_rec_t UebersichtEingabe;
  Pruefintervall_rec_t Pruefintervall;
  Sondermessungen_rec_t Sondermessungen;
  PrueflosMessung_rec_t PrueflosMessung;
  PVUndCMM_rec_t PVUndCMM;
  CalibPMAuswahlFilter_rec_t CalibPMAuswahlFilter;
  TBoolByte UseSafedEreignisKatalog;
  // The flag of the record as a whole. The sections carry their own, and setting one of those
  // leaves this one unchanged.
  TBoolByte Modified;
  bool operator==(const Eingabekonfig_rec_t&) const = default;
};

// Covers the sub-records as well, because they are embedded by value: one std::string in any of
// them stops the build. A raw pointer would pass the check, though it is useless once the bytes
// are read back from a file.
static_assert(std::is_trivially_copyable_v<Eingabekonfig_rec_t>);
// Rules out virtual functions and mixed access among the members, so offsets within the record are
// well defined for code that works on its bytes.
static_assert(std::is_standard_layout_v<Eingabekonfig_rec_t>);

// Class defaults into every section, UseSafedEreignisKatalog and Modified False, the eleven
// inherited-settings flags set; CalibPMAuswahlFilter keeps its content. 1 for nil, else 0.
int InitEingabeKonfigRec(Eingabekonfig_rec_t* PEingabekonfig);
// Sets the eleven inherited-settings flags; nothing for nil.
void SetEingabeKonfigInherited(Eingabekonfig_rec_t* PEingabekonfig);

}  // namespace lorvik
