// Part fields K1000-K1999: the two row tables and the fields with rules of their own.
#include "kfields/part_fields.h"

#include <limits>

#include <utility>

#include "core/bits.h"
#include "core/steuer_record.h"
#include "core/sys_record.h"
#include "datamodel/kernel_records.h"
#include "datamodel/tekonfig.h"
#include "datamodel/template_auswahl.h"
#include "kfields/code_texts.h"
#include "kfields/kernel_texts.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_frame.h"
#include "kfields/long_text_file.h"
#include "kfields/range_rules.h"
#include "text/db_text.h"

namespace lorvik {
namespace {

// Rows and frame pass the record as an untyped pointer, and this cast checks neither its type nor
// null. The field handlers therefore test fc.rec, mostly through Value, before they call it.
teil_rec_t& Teil(void* rec) { return *static_cast<teil_rec_t*>(rec); }

// ---- row builders ----
#define TEIL_FIELD(F) [](void* r) -> void* { return &Teil(r).F; }
// Counts the char16_t units of an array member at compile time; the declval expression sits inside
// sizeof and is never evaluated. F must be a real array: for a pointer member this would give the
// pointer's size divided by two, and the length check in TXT would compare against that.
#define TEIL_CHARS(F) (sizeof(std::declval<teil_rec_t&>().F) / sizeof(char16_t))

// Being constexpr lets the row tables be built at compile time. The accessor returns void*, so the
// compiler cannot check that store fits the member: K1413 must pair F64 with a double, K1415 Bool
// with a bool. A wrong pair compiles and then reads or writes the wrong number of bytes.
constexpr FieldDef NumberRow(int32_t k, const char* column, uint8_t type, KStore store, void* (*field)(void*)) {
  FieldDef d;
  d.k = k;
  d.column = column;
  d.type = type;
  d.rule = KRule::Number;
  d.store = store;
  d.field = field;
  return d;
}
// The handler fn does the value work of the row. Field and store may be left out when the handler
// reaches the member itself, as for K1995, K1997 and K1998. They are required with LongTextField
// and ListTextField, which call row.field without testing it.
constexpr FieldDef CustomRow(int32_t k, const char* column, uint8_t type, int32_t len, FieldFn fn,
                             void* (*field)(void*) = nullptr, KStore store = KStore::None,
                             uint8_t table = kKFTableMain) {
  FieldDef d;
  d.k = k;
  d.column = column;
  d.type = type;
  d.len = len;
  d.table = table;
  // A custom row can still end in the number rule: Field1000, Field1010 and CatalogKey settle
  // their special cases and then call ServeNumberRow. Their rows therefore carry field and store
  // like a NumberRow does.
  d.rule = KRule::Custom;
  d.custom = fn;
  d.field = field;
  d.store = store;
  return d;
}

// A text row whose length is checked against its array.
#define TXT(K, F, LEN, COL) TextRow(K, COL, CheckedLen<LEN, TEIL_CHARS(F)>(), TEIL_CHARS(F), TEIL_FIELD(F))
// TYPE is only the field type given in the definition; the storage is I32 in either case. K1063
// with kKFTypeInteger and K1083 with kKFTypeInteger3 both need a 32-bit member.
#define INT(K, F, TYPE, COL) NumberRow(K, COL, TYPE, KStore::I32, TEIL_FIELD(F))
#define BYTE(K, F, COL) NumberRow(K, COL, kKFTypeByte, KStore::U8, TEIL_FIELD(F))
#define WORD(K, F, COL) NumberRow(K, COL, kKFTypeWord, KStore::U16, TEIL_FIELD(F))

// The gate for both directions: without kKFValue, or without a record, the handlers neither fill
// c.value nor store it. A set that lacks kKFValue thus changes nothing in the record.
bool Value(const FieldCase& fc) { return fc.Has(kKFValue) && fc.rec != nullptr; }

// ---- accepted codes ----
bool Accept1010(int64_t code) { return code >= 0 && code <= 29; }
// The accepted codes have gaps, so a range test would not do: 30 and 50 pass, 40 does not.
bool Accept1015(int64_t code) {
  return code == 0 || code == 1 || code == 10 || code == 20 || code == 30 || code == 50 || code == 60;
}

// ---- display texts ----
void Display1010(FieldCase& fc, int64_t code) {
  // Without the text source the value stays as it is and only the result tells of it.
  if (fc.a.DB_text == nullptr) {
    fc.c.result = kKFMissing;
    return;
  }
  // Sub-key 1 gives each code a text of its own, the others only tell zero from non-zero. Code 5
  // asks for text 4/8591/5 with sub-key 1, but for 3/730/1 with sub-key 0, the same text as code
  // 29; code 0 then gets 3/740/1.
  if (fc.a.KFeldSubkey == 1)
    GetDBText(fc.a.DB_text, 4, 8591, static_cast<int32_t>(code), 0, false, fc.c.value);
  else if (code == 0)
    GetDBText(fc.a.DB_text, 3, 740, 1, 0, false, fc.c.value);
  else
    GetDBText(fc.a.DB_text, 3, 730, 1, 0, false, fc.c.value);
}

void Display1015(FieldCase& fc, int64_t code) { GetK1015Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value); }

// Looks the code up in a small table of text addresses, since the texts are scattered over groups
// and keys and cannot be computed from the code. Code 2 gives text 3/398/1, code 3 the one in
// group 2.
void Display1017(FieldCase& fc, int64_t code) {
  struct Row {
    int64_t code;
    TextAddr addr;
  };
  static constexpr Row kTexts[] = {{0, {3, 685, 0}}, {1, {3, 688, 1}}, {2, {3, 398, 1}}, {3, {2, 28083, 211}}};
  if (fc.a.DB_text == nullptr) {
    fc.c.result = kKFMissing;
    return;
  }
  for (const Row& r : kTexts)
    if (r.code == code) {
      GetDBText(fc.a.DB_text, r.addr.g, r.addr.k, r.addr.s, 0, false, fc.c.value);
      // Leaves at the first match; going on would reach the fallback below and replace the text
      // with the number.
      return;
    }
  // A code outside the table is shown as its number, so a stored 7 reads "7" and does not fail.
  fc.c.value = std::to_string(code);
}

// ---- fields with rules of their own ----

// K1000: sub-key 1 shows the node's part number and is read only.
void Field1000(FieldCase& fc) {
  if (!Value(fc)) return;
  // The two sub-key cases have different sources. Any sub-key but 1 reads or writes Key in the
  // record through the row, while sub-key 1 shows the Teil_Nr of the call's arguments, so the two
  // numbers may differ. A set with sub-key 1 is passed over without touching the record or the
  // result.
  if (fc.a.KFeldSubkey != 1) {
    ServeNumberRow(fc);
  } else if (!fc.Set()) {
    fc.c.value = std::to_string(fc.a.Teil_Nr);
  }
}

// K1010: the number rule; a get also delivers the code as the number of the definition.
void Field1010(FieldCase& fc) {
  // This comes before the Value gate on purpose of order: a get that asks only for the definition
  // still receives the number, provided there is a record. Below the gate it would be lost for
  // such calls.
  if (!fc.Set() && fc.rec != nullptr) {
    fc.c.number_present = true;
    fc.c.number = Teil(fc.rec).Dokupfl_1010;
  }
  if (!Value(fc)) return;
  // Display text is output only. The return also covers a set, which therefore stores nothing when
  // this flag is given; without it the display text would go on into the number rule.
  if (fc.Has(kKFDisplayText)) {
    if (!fc.Set()) Display1010(fc, Teil(fc.rec).Dokupfl_1010);
    return;
  }
  ServeNumberRow(fc);
}

// K1020, K1030, K1040: catalog keys that exist only in the storage format.
void CatalogKey(FieldCase& fc) {
  // Tested before the record, so a call without the storage format gets the same answer for a get,
  // a set, a definition or a nil record: the field is unknown.
  if (!fc.Has(kKFStorageFormat)) {
    MarkUnknown(fc.c);
    return;
  }
  if (Value(fc)) ServeNumberRow(fc);
}

// K1250: the data language; its display text is the language's name.
void Field1250(FieldCase& fc) {
  if (!Value(fc)) return;
  // A reference into the record, so the assignment in the set branch is the store itself.
  uint16_t& key = Teil(fc.rec).teil_sprache_1250;
  KFeldCells& c = fc.c;
  if (fc.Set()) {
    // Parsed in 64 bits and checked against 0 to 65535 before narrowing. A bare cast would turn
    // 70000 into 4464. The key changes only when the result is kKFOk; otherwise the old language
    // stays and the code goes back in c.result.
    int64_t v = 0;
    c.result = KFeldTextToIntegerInRange(c.value, 0, std::numeric_limits<uint16_t>::max(), v);
    if (c.result == kKFOk) key = static_cast<uint16_t>(v);
  } else if (fc.Has(kKFStorageFormat) || fc.Has(kKFCodeForm)) {
    // A zero key means no language here and becomes an empty text, whereas the plain get at the
    // end shows "0". Key 7 gives "7" in both. This branch stands before the display text, so the
    // storage format and code form win when flags are combined.
    c.value = key == 0 ? std::string() : std::to_string(key);
  } else if (fc.Has(kKFDisplayText)) {
    if (key > 0)
      GetLanguageNameByKey(fc.a.DB_text, key, c.value);
    else
      c.value.clear();
  } else {
    c.value = std::to_string(key);
  }
}

// K1995: the GUID of the chosen input-order template, shown as the template's name on request.
// A malformed text keeps the stored GUID (0x10000); an empty text clears it.
void Field1995(FieldCase& fc) {
  // Set ahead of the Value gate and without looking at the direction, so a get or a call without a
  // value carries it too.
  fc.c.reset_ablaufsteuerung = true;
  if (!Value(fc)) return;
  TGUID& guid = Teil(fc.rec).Konfig.Eingabekonfig_rec.TemplateAuswahl.TemplateEingabeReihenfolge;
  KFeldCells& c = fc.c;
  std::string text, work;
  GUIDToKFeldText(guid, text);
  // The steps after this run in both directions: work is parsed and may be assigned to guid on a
  // get as well. A get leaves the record unchanged only as long as GUIDToKFeldText and
  // KFeldTextToGUID are exact inverses.
  ExchangeKFeldText(c.value, text, fc.a.Direction, work);
  TGUID parsed{};
  // The order separates three cases: a readable GUID is stored, an empty text stores the null
  // GUID, and anything else keeps the old one and reports kKFNotANumber. The parse's own code is
  // not passed on, so unlike K1997 an empty text leaves the result as it was.
  if (KFeldTextToGUID(work, parsed) == kKFOk)
    guid = parsed;
  else if (work.empty())
    guid = TGUID{};
  else
    c.result = kKFNotANumber;
  // Runs last because it replaces c.value, while work still holds the GUID text for the lookup. It
  // is skipped after a malformed text or without steuer, and c.value then stays as exchanged. With
  // both name flags set the long name is asked for.
  if (c.result == kKFOk && fc.a.steuer != nullptr && (fc.Has(kKFLongName) || fc.Has(kKFShortName)))
    GetTemplateName(work, fc.a.steuer->TemplatesEingabereihenfolge.get(), &c.value,
                    fc.Has(kKFLongName) ? kKFLongName : kKFShortName);
}

// K1997: the part's GUID; a null GUID and a malformed text answer 0x10000 (the latter keeps it).
void Field1997(FieldCase& fc) {
  if (!Value(fc)) return;
  TGUID& guid = Teil(fc.rec).TeilGUID_1997;
  KFeldCells& c = fc.c;
  std::string text, work;
  GUIDToKFeldText(guid, text);
  ExchangeKFeldText(c.value, text, fc.a.Direction, work);
  // Starts as the null GUID, which is what an empty text stores below. That relies on a failed
  // parse leaving parsed untouched.
  TGUID parsed{};
  c.result = KFeldTextToGUID(work, parsed);
  // The result was already taken from the parse, so clearing with an empty text stores the null
  // GUID and still reports the parse's code. A malformed text that is not empty skips the
  // assignment.
  if (c.result == kKFOk || work.empty()) guid = parsed;
}

// K1998: the configuration text, all items or the one of the sub-key. The parse's code is not
// passed on: a bad item takes its default. Changing a sequence item resets the sequence.
void Field1998(FieldCase& fc) {
  const int32_t item = fc.a.KFeldSubkey;
  // Decided by the sub-key alone and before the Value gate, so the flag is also set on a get of
  // such an item.
  fc.c.reset_ablaufsteuerung = IsTeKonfigAblaufItem(item);
  if (!Value(fc)) return;
  teil_rec_t& teil = Teil(fc.rec);
  std::string text, work;
  // The current text is built on a set too, because the exchange takes both sides. The same item
  // goes to this call and to the parse below, so both cover the same part of the configuration.
  TeKonfigToString(text, &teil, item, kKFValue, nullptr);
  ExchangeKFeldText(fc.c.value, text, fc.a.Direction, work);
  // Unlike the GUID fields, the text is parsed back only on a set; a get never rewrites the
  // configuration.
  if (fc.Set()) StringToTeKonfig(work, &teil, item);
}

// Long texts: the record keeps the block number in the kernel's block file.
void LongTextField(FieldCase& fc) {
  if (!Value(fc)) return;
  // The row's member must be an int32_t, as LONGTEXT declares with KStore::I32; the cast does not
  // check it.
  auto* block = static_cast<int32_t*>(fc.row.field(fc.rec));
  const int32_t r = GetSetLongText(fc.a.kernel, *block, fc.c.value, fc.a.Teil_Nr, 0, fc.a.Direction);
  // Only a set reports the code of the block file access. A get that fails keeps c.result
  // unchanged, so the caller cannot tell the failure from the result.
  if (fc.Set()) fc.c.result = r;
}

// List texts: the record keeps an index into the kernel's list texts.
void ListTextField(FieldCase& fc) {
  if (!Value(fc)) return;
  auto* index = static_cast<int32_t*>(fc.row.field(fc.rec));
  // One call serves both directions, as with the long texts; a.Direction decides which way the
  // text goes, and the code of a get is dropped in the same manner.
  const int32_t r = GetSetListText(fc.a.kernel, *index, fc.c.value, fc.a.Teil_Nr, 0, fc.a.Direction);
  if (fc.Set()) fc.c.result = r;
}

// KStore::I32 describes the stored block number, not the text. The table is a parameter because
// K1900 has a column in the main table, while the content fields K1802 to K1892 have none.
#define LONGTEXT(K, F, COL, TBL) CustomRow(K, COL, kKFTypeText, -1, LongTextField, TEIL_FIELD(F), KStore::I32, TBL)
#define LISTTEXT(K, F) \
  CustomRow(K, kKFNoColumnName, kKFTypeText, 65535, ListTextField, TEIL_FIELD(F), KStore::I32, kKFTableNoColumn)
// Expands to three rows: G for the name, G + 1 for the type and G + 2 for the content as a long
// text. FREE_FIELD(1810, ...) gives K1810, K1811 and K1812. The last row has no trailing comma, so
// a use reads like one ordinary table entry.
#define FREE_FIELD(G, NAME, TYPE, CONTENT)                                                      \
  TXT(G, NAME, 50, kKFNoColumnName).Table(kKFTableNoColumn),                                    \
      TXT(G + 1, TYPE, 1, kKFNoColumnName).Table(kKFTableNoColumn),                             \
      LONGTEXT(G + 2, CONTENT, kKFNoColumnName, kKFTableNoColumn)

// clang-format off
constexpr auto kPart1000To1198 = std::to_array<FieldDef>({
  CustomRow(1000, "TETEIL", kKFTypeInteger, 0, Field1000, TEIL_FIELD(Key), KStore::I32).Empty(KEmpty::Never).ReadOnly(),
  TXT(1001, TeilnummerStr_1001, 40, "TETEILNR").Fmt(1),
  TXT(1002, TeilBez_1002, 80, "TEBEZEICH").Fmt(1),
  TXT(1003, TeilKurzBez_1003, 80, "TEKURZBEZEICH").Fmt(2),
  TXT(1004, Aenderungsstand_1004, 40, "TEAENDSTAND").Fmt(1),
  TXT(1005, Erzeugnis_1005, 40, "TEERZEUGNIS").Fmt(2),
  TXT(1007, TeilNrKurz_1007, 20, "TENRKURZ"),
  TXT(1008, TeilTyp_1008, 20, "TETYP"),
  TXT(1009, TeilCode_1009, 20, "TECODE"),
  CustomRow(1010, "TEDPFLICHT", kKFTypeByte, 0, Field1010, TEIL_FIELD(Dokupfl_1010), KStore::U8)
      .Empty(KEmpty::Never).Accept(Accept1010).EmptyIsZero().Out(0x20000000),
  TXT(1011, Variante_1011, 20, "TEVARIANTE"),
  TXT(1012, SachnrZusatz_1012, 20, "TESACHNRZUS"),
  TXT(1013, SachnrIndex_1013, 20, "TESACHNRIDX"),
  TXT(1014, TeileIdent_1014, 40, "TETEILIDENT"),
  BYTE(1015, Untersuchungsart_1015, "TE_1015").Accept(Accept1015).EmptyIsZero().Display(Display1015),
  TXT(1016, ZSB_Nr_1016, 30, "TEZSB_1016"),
  BYTE(1017, Teil_gesperrt_1017, "TE_1017").Conv(kKFTypeInteger).Display(Display1017),
  INT(1018, Teil_Master_1018, kKFTypeInteger, "TE_1018").Empty(KEmpty::Always).ReadOnly(),
  CustomRow(1020, "XXXXXXXX", kKFTypeInteger3, 0, CatalogKey, TEIL_FIELD(BeschrDaten.HerstellerKat_1020), KStore::I32),
  TXT(1021, BeschrDaten.HerstellerNr_1021, 20, "TEHERSTELLERNR").Key(1023).Cat(4010),
  TXT(1022, BeschrDaten.HerstellerBez_1022, 80, "TEHERSTELLERBEZ").Key(1023).Cat(4010).Fmt(2),
  INT(1023, BeschrDaten.Hersteller_1023, kKFTypeInteger, "TEHERSTELLERKEY").Cat(4010),
  CustomRow(1030, "XXXXXXXX", kKFTypeInteger3, 0, CatalogKey, TEIL_FIELD(BeschrDaten.WerkstoffKat_1030), KStore::I32),
  TXT(1031, BeschrDaten.WerkstoffNr_1031, 20, "TEWERKSTOFFNR").Key(1033).Cat(4040),
  TXT(1032, BeschrDaten.WerkstoffBez_1032, 80, "TEWERKSTOFFBEZ").Key(1033).Cat(4040),
  INT(1033, BeschrDaten.Werkstoff_1033, kKFTypeInteger, "TEWERKSTOFFKEY").Cat(4040),
  CustomRow(1040, "XXXXXXXX", kKFTypeInteger3, 0, CatalogKey, TEIL_FIELD(BeschrDaten.ZeichnungKat_1040), KStore::I32),
  TXT(1041, BeschrDaten.ZeichnungNr_1041, 30, "TEZEICHNUNGNR").Key(1044).Cat(4050).Fmt(2),
  TXT(1042, BeschrDaten.ZeichnungAend_1042, 20, "TEZEICHNUNGAEND").Key(1044).Cat(4050).Fmt(2),
  TXT(1043, BeschrDaten.ZeichnungIndex_1043, 80, "TEZEICHNUNGINDEX").Key(1044).Cat(4050),
  INT(1044, BeschrDaten.Zeichnung_1044, kKFTypeInteger, "TEZEICHNUNGKEY").Cat(4050),
  TXT(1045, BeschrDaten.ZeichnungsGueltDat_1045, 20, "TE_1045"),
  TXT(1046, BeschrDaten.ZeichnungsName_1046, 80, "TE_1046").Out(0x2000000),
  TXT(1047, BeschrDaten.GrundzeichnNr_1047, 20, "TE_1047"),
  TXT(1048, BeschrDaten.CADFileName_1048, 80, "TE_1048"),
  TXT(1051, BeschrDaten.AuftraggbNr_1051, 20, "TEAUFTRAGGBNR").Key(1054).Cat(4100),
  TXT(1052, BeschrDaten.AuftraggbBez_1052, 80, "TEAUFTRAGGBBEZ").Key(1054).Cat(4100),
  TXT(1053, BeschrDaten.AuftragStr_1053, 40, "TEAUFTRAGSTR").Fmt(2),
  INT(1054, BeschrDaten.Auftraggb_1054, kKFTypeInteger, "TEAUFTRAGGBKEY").Cat(4100),
  TXT(1061, BeschrDaten.KundeNr_1061, 20, "TEKUNDENR").Key(1063).Cat(4000),
  TXT(1062, BeschrDaten.KundeBez_1062, 80, "TEKUNDEBEZ").Key(1063).Cat(4000),
  INT(1063, BeschrDaten.Kunde_1063, kKFTypeInteger, "TEKUNDEKEY").Cat(4000),
  TXT(1071, BeschrDaten.LieferantNr_1071, 20, "TELIEFERANTNR").Key(1073).Cat(4020),
  TXT(1072, BeschrDaten.LieferantBez_1072, 80, "TELIEFERANTBEZ").Key(1073).Cat(4020),
  INT(1073, BeschrDaten.Lieferant_1073, kKFTypeInteger, "TELIEFERANTKEY").Cat(4020),
  TXT(1081, BeschrDaten.MaschineNr_1081, 24, "TEMASCHINENR").Key(1083).Cat(4060).Fmt(2),
  TXT(1082, BeschrDaten.MaschineBez_1082, 40, "TEMASCHINEBEZ").Key(1083).Cat(4060).Fmt(2),
  INT(1083, BeschrDaten.Maschine_1083, kKFTypeInteger3, "TEMASCHINEKEY").Cat(4060),
  TXT(1085, BeschrDaten.Standort_1085, 40, "TEMASCHINEORT").Fmt(2),
  TXT(1086, BeschrDaten.Arbeitsgang_1086, 40, "TEARBEITSGANG").Fmt(2),
  TXT(1087, BeschrDaten.Arbeitsgang_Bez_1087, 40, "TE_1087").Fmt(2),
  TXT(1091, BeschrDaten.LinieNr_1091, 20, "TE_1091"),
  TXT(1092, BeschrDaten.LinieBez_1092, 40, "TE_1092"),
  TXT(1094, BeschrDaten.WerkzeugNr_1094, 24, "TE_1094").Key(1094),
  TXT(1095, BeschrDaten.WerkzeugBez_1095, 40, "TE_1095").Key(1095),
  INT(1096, BeschrDaten.Werkzeug_1096, kKFTypeInteger3, "TE_1096"),
  TXT(1100, BeschrDaten.Bereich_1100, 40, "TEBEREICH").Fmt(2),
  TXT(1101, BeschrDaten.Abteilung_1101, 40, "TEABT").Fmt(2),
  TXT(1102, BeschrDaten.Werkstatt_1102, 40, "TEWERKSTATT"),
  TXT(1103, BeschrDaten.Kostenstelle_teil_1103, 80, "TEKOSTST").Fmt(2),
  TXT(1104, BeschrDaten.Schicht_1104, 20, "TESCHICHT"),
  TXT(1105, BeschrDaten.WerkBereichNr_1105, 20, "TE_1105"),
  TXT(1106, BeschrDaten.AbteilungNr_1106, 20, "TE_1106"),
  TXT(1107, BeschrDaten.WerkstattNr_1107, 20, "TE_1107"),
  TXT(1108, BeschrDaten.KostenstelleNr_1108, 20, "TE_1108"),
  TXT(1110, BeschrDaten.BestellNr_1110, 20, "TEBESTNR"),
  TXT(1111, BeschrDaten.WareneingNr_1111, 20, "TEWARENEINNR"),
  TXT(1112, BeschrDaten.Wuerfel_1112, 20, "TEWUERFEL"),
  TXT(1113, BeschrDaten.Position_1113, 20, "TEPOSITION"),
  TXT(1114, BeschrDaten.Vorrichtung_1114, 40, "TEVORRICHT"),
  TXT(1115, BeschrDaten.FertDatum_1115, 40, "TEFERTDAT"),
  INT(1117, BeschrDaten.Nest_1117, kKFTypeInteger3, "TE_1117").Conv(kKFTypeInteger),
});

// A row belongs in the table of its half: below 1199 above, from 1199 on here. Each half is
// searched only through its own index, so a row put into the wrong table would not be found under
// its number.
constexpr auto kPart1199To1999 = std::to_array<FieldDef>({
  TXT(1201, PruefDaten.PrEinrNr_1201, 24, "TEPREINRNR").Key(1208).Cat(4070).Fmt(2),
  TXT(1202, PruefDaten.PrEinrBez_1202, 80, "TEPREINRBEZ").Key(1208).Cat(4070).Fmt(2),
  TXT(1203, PruefDaten.PrGrundBez_1203, 80, "TEPRGRUNDBEZ").Fmt(2),
  TXT(1204, PruefDaten.PrBeginnStr_1204, 80, "TEPRBEGINNSTR"),
  TXT(1205, PruefDaten.PrEndeStr_1205, 80, "TEPRENDESTR"),
  TXT(1206, PruefDaten.PrPlatz_1206, 40, "TEPRPLATZ").Fmt(2),
  TXT(1207, PruefDaten.PrPlanErst_1207, 40, "TEPPLANERST"),
  INT(1208, PruefDaten.PrEinr_1208, kKFTypeInteger, "TEPREINRKEY").Cat(4070),
  TXT(1209, PruefDaten.Pruefart_1209, 20, "TEPRUEFART").Fmt(2),
  INT(1210, PruefDaten.Messtyp_1210, kKFTypeInteger, "TEMESSTYP"),
  TXT(1211, NormalNrStr_1211, 40, "TENORMNR").Key(1215),
  TXT(1212, NormalBez_1212, 40, "TENORMBEZ").Key(1215),
  INT(1215, NormalNr_1215, kKFTypeInteger3, "TENORMAL"),
  TXT(1221, PruefDaten.PrueferNr_1221, 20, "TEPRUEFERNR").Key(1223).Cat(4090),
  TXT(1222, PruefDaten.PrueferBez_1222, 80, "TEPRUEFERNAME").Key(1223).Cat(4090),
  INT(1223, PruefDaten.Pruefer_1223, kKFTypeInteger, "TEPRUEFERKEY").Cat(4090),
  TXT(1230, PruefDaten.Messraum_1230, 40, "TEMESSRAUM"),
  TXT(1231, PruefDaten.MessprgNr_1231, 80, "TEMESSPROGNR").Fmt(2),
  TXT(1232, PruefDaten.MessPrgVersion_1232, 20, "TEMESSPROGVER").Fmt(2),
  CustomRow(1250, "TE_1250", kKFTypeWord, 0, Field1250, TEIL_FIELD(teil_sprache_1250), KStore::U16),
  WORD(1300, auswerte_methode_1300, "TE_1300"),
  INT(1301, BeschrDaten.Mandant_1301, kKFTypeInteger, "TE_1301"),
  TXT(1302, BeschrDaten.Prueflos_1302, 40, "TE_1302"),
  TXT(1303, BeschrDaten.Werk_1303, 40, "TEWERK").Fmt(2),
  TXT(1304, BeschrDaten.WerkNr_1304, 20, "TE_1304"),
  TXT(1311, BeschrDaten.FertAuftrag_1311, 40, "TE_1311"),
  TXT(1341, BeschrDaten.PruefplanNrText_1341, 20, "TE_1341"),
  TXT(1342, BeschrDaten.PruefplanIndex_1342, 80, "TE_1342"),
  TXT(1343, BeschrDaten.PrErstDat_1343, 20, "TE_1343").Fmt(2),
  TXT(1344, BeschrDaten.PruefplanErsteller_1344, 50, "TE_1344").Fmt(2),
  TXT(1350, Berichtsdatei_1350, 60, "TEREPORTFILE_1350"),
  INT(1401, teil_murend_rec.vp_typ, kKFTypeInteger, "TE_1401"),
  INT(1402, teil_murend_rec.rg_typ, kKFTypeInteger, "TE_1402"),
  INT(1403, teil_murend_rec.va_typ, kKFTypeInteger, "TE_1403"),
  INT(1404, teil_murend_rec.vp_k, kKFTypeInteger, "TE_1404"),
  INT(1405, teil_murend_rec.vp_p, kKFTypeInteger, "TE_1405"),
  LISTTEXT(1406, teil_murend_rec.vp_def_relations),
  INT(1407, teil_murend_rec.rg_polynom, kKFTypeInteger, "TE_1407"),
  INT(1408, teil_murend_rec.rg_ww, kKFTypeInteger, "TE_1408"),
  LISTTEXT(1409, teil_murend_rec.AnovaModell),
  TXT(1410, teil_murend_rec.vp_def_block, 255, "TE_1410"),
  INT(1411, teil_murend_rec.akt_murend_typ, kKFTypeInteger, "TE_1411"),
  INT(1412, teil_murend_rec.DOE_typ, kKFTypeInteger, "TE_1412"),
  NumberRow(1413, "TE_1413", kKFTypeDouble, KStore::F64, TEIL_FIELD(teil_murend_rec.SingleTotalAmount)),
  INT(1414, teil_murend_rec.mixturePolyTyp, kKFTypeInteger, "TE_1414"),
  NumberRow(1415, "TE_1415", kKFTypeByte, KStore::Bool, TEIL_FIELD(teil_murend_rec.isCpDesign)),
  LISTTEXT(1416, teil_murend_rec.DOEDef1416),
  // the first content field alone carries format type 2
  TXT(1800, Feldname_1800, 50, kKFNoColumnName).Table(kKFTableNoColumn),
  TXT(1801, Feldtyp_1801, 1, kKFNoColumnName).Table(kKFTableNoColumn),
  LONGTEXT(1802, Feldinhalt_1802, kKFNoColumnName, kKFTableNoColumn).Fmt(2),
  FREE_FIELD(1810, Feldname_1810, Feldtyp_1811, Feldinhalt_1812),
  FREE_FIELD(1820, Feldname_1820, Feldtyp_1821, Feldinhalt_1822),
  FREE_FIELD(1830, Feldname_1830, Feldtyp_1831, Feldinhalt_1832),
  FREE_FIELD(1840, Feldname_1840, Feldtyp_1841, Feldinhalt_1842),
  FREE_FIELD(1850, Feldname_1850, Feldtyp_1851, Feldinhalt_1852),
  FREE_FIELD(1860, Feldname_1860, Feldtyp_1861, Feldinhalt_1862),
  FREE_FIELD(1870, Feldname_1870, Feldtyp_1871, Feldinhalt_1872),
  FREE_FIELD(1880, Feldname_1880, Feldtyp_1881, Feldinhalt_1882),
  FREE_FIELD(1890, Feldname_1890, Feldtyp_1891, Feldinhalt_1892),
  LONGTEXT(1900, Bemerkung_1900, "TEBEM", kKFTableMain).Fmt(1),
  INT(1994, Konfig.Eingabekonfig_rec.TemplateAuswahl.TemplateUeEi, kKFTypeInteger3, "TE_1994"),
  CustomRow(1995, "TE_1995", kKFTypeText, 38, Field1995).ReadOnly(),
  CustomRow(1997, "TEGUID", kKFTypeGuid, 16, Field1997).ReadOnly(),
  CustomRow(1998, "TEKONFIG", kKFTypeText, 0, Field1998).ReadOnly(),
});
// clang-format on

// Built at compile time: no guard to test on every operation.
constexpr FieldIndex<199> kIndex1000 = MakeFieldIndex<199>(1000, kPart1000To1198);
// The size is the count of K-numbers from the base: 1199 + 801 = 2000, so the index ends at 1999,
// just as 1000 + 199 ends at 1198. Moving the border means changing both indexes, both tables and
// the two comparisons with 1199 below.
constexpr FieldIndex<801> kIndex1199 = MakeFieldIndex<801>(1199, kPart1199To1999);

// Hands the frame the record's own bytes, not a copy, so whatever is written through the pointer
// lands in the record.
uint8_t* LoadedBits1000(void* rec) { return Teil(rec).FieldLoaded_1000; }

// The row straight from the index of its half: one call less on every operation.
void RunPartCase(KFeldArgs& a, uint64_t flags, uint8_t mode, void* rec, KFeldCells& c) {
  const int32_t k = a.KFeldNr;
  // A number inside the range may have no row, for instance 1006. The lookup is passed on
  // untested, and RunFieldRow marks such a field unknown.
  RunFieldRow(k < 1199 ? kIndex1000.Find(k) : kIndex1199.Find(k), a, flags, mode, rec, c);
}

}  // namespace

// For callers that already know the half: it does the same as RunPartCase but looks only in the
// first index, so the K-number must lie in 1000 to 1198.
void KFeld1000To1198(KFeldArgs& a, uint64_t flags, uint8_t mode, void* teil, KFeldCells& c) {
  RunFieldRow(kIndex1000.Find(a.KFeldNr), a, flags, mode, teil, c);
}

// The counterpart for 1199 to 1999; a number of the first half must not be sent here.
void KFeld1199To1999(KFeldArgs& a, uint64_t flags, uint8_t mode, void* teil, KFeldCells& c) {
  RunFieldRow(kIndex1199.Find(a.KFeldNr), a, flags, mode, teil, c);
}

int32_t KFeld1000Operation(KFeldArgs& a, uint64_t flags, uint8_t mode) {
  const int32_t k = a.KFeldNr;
  // Tries the short road first. When it returns true the value is already delivered and the frame
  // is skipped. Sets, definitions and name requests are among the calls it declines, and these go
  // on to the frame with the same arguments. Both roads must give the same text, output kind and
  // availability for a plain get.
  if (ServePlainGet(k < 1199 ? kIndex1000.Find(k) : kIndex1199.Find(k), a, flags, mode, a.teil)) return kKFOk;
  RangeFrame range;
  range.rec = a.teil;
  // The size must be that of the type which LoadedBits1000 and the row accessors cast to, since
  // the frame sees the record only as untyped memory.
  range.rec_size = sizeof(teil_rec_t);
  range.loaded_bits = LoadedBits1000;
  range.output_level = 1;
  // The free fields have no database column, so the frame starts them in the no-column table:
  // K1810 does, K1900 starts in the main table. Rows outside this span that have no column either,
  // such as K1406, say so in their own definition.
  range.start_table = a.KFeldNr >= 1800 && a.KFeldNr <= 1899 ? kKFTableNoColumn : kKFTableMain;
  range.run_case = RunPartCase;
  return RunRangeFrame(range, a, flags, mode);
}

// The pointers refer to the constexpr tables of this file and stay valid for the whole program;
// the caller owns only the vector. The rows come in ascending K-number, first half first.
std::vector<const FieldDef*> PartFieldRows() {
  std::vector<const FieldDef*> rows;
  // The loop variable must be a reference: with a copy the stored address would point to a local
  // that is gone after each turn.
  for (const FieldDef& r : kPart1000To1198) rows.push_back(&r);
  for (const FieldDef& r : kPart1199To1999) rows.push_back(&r);
  return rows;
}

}  // namespace lorvik

#undef BYTE
#undef FREE_FIELD
#undef INT
#undef LISTTEXT
#undef LONGTEXT
#undef TEIL_CHARS
#undef TEIL_FIELD
#undef TXT
#undef WORD
