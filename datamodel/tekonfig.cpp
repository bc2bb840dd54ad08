/*
 * Converts the configuration part of a teil_rec_t to and from a text of numbered items, and gives
 * the display name or path of an item. One table drives both directions: a row pairs the item's
 * codec with its names, and the shared config codec works on the codec halves, which are copied
 * out once. After parsing, two direction fields are adjusted to their repeat counts; before
 * writing, one stored value is derived afresh from the part-measurement flag. Row order matters,
 * because names are looked up by position and some readers use fields that lower-numbered items
 * set.
 */
#include "datamodel/tekonfig.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "datamodel/config_text_codec.h"
#include "datamodel/zusatzdaten_flags.h"
#include "graphics/font_info.h"

namespace lorvik {

namespace {

using TeilRow = TConfigItem<teil_rec_t>;
using K = TConfigItemKind;
using N = TConfigNameKind;

// One item: how it reads and writes, and its names.
struct TeKonfigRow {
  // How the shared codec parses and writes the item. TeKonfigRows copies this half into a list of
  // its own, so the codec never sees the names.
  TeilRow Codec;
  // Display name and path of the item. TeKonfigToString is the reader of this half, when a caller
  // asks for a name or path instead of values.
  TConfigItemName Name;
};

// Wraps a number for the writers of custom rows, which append their expression with `out += ...`.
// A plain integer or byte there would pick the string's character overload: `out += 5` appends the
// character with code 5, while the wrapped value has a type of its own and can be written as
// digits. Writers whose expression is a string literal, such as "0", don't need it.
constexpr TConfigNum Num(int64_t v) { return TConfigNum{v}; }

// Adds the path to a name built by one of the name macros, which leave Path null. This lets a row
// list name and path as two arguments, and the row macros join them.
constexpr TConfigItemName WithPath(TConfigItemName name, const char* path) {
  // `name` is a by-value copy, so this changes no shared object. Just the pointer is stored: pass
  // a string literal or null, not the buffer of a temporary string, because the table outlives the
  // call.
  name.Path = path;
  return name;
}

// Display names: text g/k/s (pl: plural), with "(*)", "---", none, or "#" taking K-field kf.
#define TXT(g, k, s, pl) (TConfigItemName{N::Text, g, k, s, pl, 0, nullptr})
// The same four numbers as TXT, with another kind. Kind and numbers are stored here and turned
// into text later by ConfigItemDisplayName, so building the table needs no text database.
#define STAR(g, k, s, pl) (TConfigItemName{N::TextStar, g, k, s, pl, 0, nullptr})
// `kf` lets several items share one text. Items 117 to 126 use the same g, k and s and differ just
// in the field number 54 to 63 that is put into it, so a change of that text reaches all ten
// names.
#define FMT(g, k, s, pl, kf) (TConfigItemName{N::FillK, g, k, s, pl, kf, nullptr})
// For items whose name is the fixed dashes. Its numbers are zero because no text is looked up for
// it. Such a row can still read and write a field, as item 2 does.
#define DASH (TConfigItemName{N::Dash, 0, 0, 0, 0, 0, nullptr})
// For items that have no name at all. The rows that use it also pass a null path, so the path
// search in TeKonfigToString steps over them. It says nothing about the codec: item 238 has no
// name but still stores a value.
#define NONAME (TConfigItemName{N::None, 0, 0, 0, 0, 0, nullptr})

// Shortens the long member path in the rows. It expands inside the field arguments, so `m.E.Calib`
// becomes `m.Konfig.Eingabekonfig_rec.Calib`. A one-letter macro would replace a bare E anywhere
// below, hence the #undef after the table; code further down has to write the path in full.
#define E Konfig.Eingabekonfig_rec
// Row for a number kept in one field. `kind` chooses how the token is taken and `def` is handed on
// as the default; items 205 (-1) and 200 (255) show that it need not be 0 or 1. The limits 0 and
// 255 are passed along with each kind, so a field that needs other limits belongs in a RANGE row.
#define NUM(item, kind, def, field, name, path) \
  TeKonfigRow { LORVIK_CONFIG_NUM_ROW(teil_rec_t, item, kind, def, 0, 255, field), WithPath(name, path) }
// Row for a number with its own upper limit; the lower limit and the default are both fixed at 0.
// Item 41 uses it with 65534, items 42 and 43 with 86399. A value that may be negative or needs
// another default can't be expressed with it.
#define RANGE(item, hi, field, name, path) \
  TeKonfigRow { LORVIK_CONFIG_NUM_ROW(teil_rec_t, item, K::InRange, 0, 0, hi, field), WithPath(name, path) }
// Row for one aspect of an additional-data setting. `setting` names the member and `kind` selects
// which part of it the item carries, so several items work on the same member: Datum is used by
// item 45 with kind 0, item 75 with kind 3 and item 99 with kind 1. The K0054 to K0063 and
// K0080/K0081 settings use kind 4 where the older ones use 3. Auftrag appears twice with kind 0
// (items 48 and 52) and twice with kind 1 (102 and 106), so those pairs carry the same value.
#define ZD(item, setting, kind, name, path)                                                        \
  TeKonfigRow {                                                                                    \
    LORVIK_CONFIG_ZD_ROW(teil_rec_t, item, E.Zusatzdaten.ZusatzdatenEinzeln.setting, kind),       \
        WithPath(name, path)                                                                       \
  }
// Input masks and item texts: fixed texts of 255 units.
#define FIXED(item, chars, name, path)                                                               \
  TeKonfigRow {                                                                                      \
    TeilRow{item,    K::Fixed, 0,       0,       254,     nullptr, nullptr, nullptr, nullptr, nullptr,   \
        nullptr, [](const teil_rec_t& m) -> const char16_t* { return chars; }},                      \
        WithPath(name, path)                                                                         \
  }
// Row for the input mask of a setting. The argument starts with `m.` because FIXED pastes it into
// a lambda whose parameter is called m; renaming that parameter would break this macro and TEXT.
// The limit 254 in FIXED leaves one of the 255 units for the terminator.
#define MASK(item, setting, name, path)                                                              \
  FIXED(item, m.E.Zusatzdaten.ZusatzdatenEinzeln.setting.EingabeMaske, name, path)
// Row for a fixed text that lies directly in the record, such as the script file names of items
// 211 and 213. The member must be a char16_t array of the size FIXED expects, as a shorter one
// would not match its limit of 254.
#define TEXT(item, field, name, path) FIXED(item, m.field, name, path)
// v: the token as a 32-bit integer; b: its low 8 bits (a byte token).
#define CUSTOM(item, read, write, name, path)                                                        \
  TeKonfigRow {                                                                                      \
    TeilRow{item, K::Custom, 0, 0, 0, nullptr, nullptr, nullptr, nullptr,                                \
        []([[maybe_unused]] teil_rec_t& m, const std::optional<std::string_view>& t) {                    \
          [[maybe_unused]] const std::optional<int32_t> v = t ? ParseConfigInt32(*t) : std::nullopt; \
          [[maybe_unused]] const std::optional<int32_t> b =                                          \
              v ? std::optional<int32_t>(*v & 0xFF) : std::nullopt;                                  \
          read                                                                                       \
        },                                                                                           \
        [](std::string& out, [[maybe_unused]] const teil_rec_t& m, uint64_t) { out += write; }},                       \
        WithPath(name, path)                                                                         \
  }
// No field: the token is dropped on reading; a constant is written.
#define SKIP(item, token, name, path)                                                                \
  TeKonfigRow {                                                                                      \
    TeilRow{item, std::string_view(token).empty() ? K::Empty : K::Const, 0, 0, 0, nullptr, nullptr,     \
        nullptr, nullptr, nullptr, nullptr},                                                         \
        WithPath(name, path)                                                                         \
  }

// clang-format off
const std::vector<TeKonfigRow>& Table() {
  // Built once, on the first call, and constant afterwards. Item n must stand at index n - 1
  // because TeKonfigToString finds names by position, so an item without a field keeps its place
  // with a SKIP row and a new item goes to the end. The order also carries meaning for reading:
  // items 13, 21 and 24 look at IsTeilemessung, which item 11 sets; items 225 to 227 fall back on
  // the measurement flags of items 11, 24 and 33, and item 228 on that of item 196. Moved ahead of
  // these, they would use values from before the text was read.
  static const std::vector<TeKonfigRow> table = {
      NUM(1, K::LowByte, 0, Konfig.maskentyp, STAR(2, 32003, 5001, 0), "Konfig.maskentyp"),
      CUSTOM(2, { m.Konfig.info_an = b ? *b == 1 : false; }, (m.Konfig.info_an ? "1" : "0"), DASH, "konfig.info_an"),
      NUM(3, K::LowByte, 0, Konfig.eg_richt_reg, STAR(2, 32003, 5021, 0), "Konfig.eg_richt_reg"),
      NUM(4, K::LowByte, 0, Konfig.meld_toleranz, STAR(2, 32003, 5111, 0), "Konfig.meld_toleranz"),
      NUM(5, K::LowByte, 0, Konfig.meld_plausib, STAR(2, 32003, 5121, 0), "Konfig.meld_plausib"),
      NUM(6, K::LowByte, 0, Konfig.AktiveZyklusPosition, TXT(2, 32003, 5131, 0), "Konfig.AktiveZyklusPosition"),
      NUM(7, K::LowByte, 0, Konfig.readonly, TXT(2, 32003, 5141, 0), "Konfig.readonly"),
      CUSTOM(8, { m.E.AblaufStrg.ChangeMerkmal = b && *b <= 4 ? CodeToEingabeRichtung(*b) : egManuell; }, Num(EingabeRichtungToCode(m.E.AblaufStrg.ChangeMerkmal)), TXT(2, 32003, 5201, 0), "Konfig.EingabeKonfig_rec.AblaufStrg.ChangeMerkmal"),
      NUM(9, K::LowByte, 0, E.AblaufStrg.AnzChange, TXT(2, 32003, 5211, 0), "Konfig.EingabeKonfig_rec.AblaufStrg.AnzChange"),
      NUM(10, K::LowByte, 0, E.AblaufStrg.AnzChangeStpr, TXT(2, 32003, 5221, 0), "Konfig.EingabeKonfig_rec.AblaufStrg.AnzChangeStpr"),
      CUSTOM(11, { m.Konfig.NoZusatzDaten = static_cast<uint8_t>(b.value_or(0)); m.E.AblaufStrg.IsTeilemessung = m.Konfig.NoZusatzDaten >= kNoZusatzDatenPartMeasurement; }, Num(m.Konfig.NoZusatzDaten), TXT(2, 32003, 5231, 0), "Konfig.NoZusatzDaten"),
      CUSTOM(12, { int32_t n = b.value_or(0); if (n < 20) n = std::min(n % 10, 8); m.E.QRKAnzeige.QRK_Anzeige = n; }, Num(m.E.QRKAnzeige.QRK_Anzeige), TXT(2, 32003, 5101, 0), "Konfig.QRKAnzeige.QRK_Anzeige"),
      CUSTOM(13, { m.E.AblaufStrg.GrpChangeMerkmal = !m.E.AblaufStrg.IsTeilemessung && b ? CodeToEingabeRichtung(*b) : egManuell; }, Num(EingabeRichtungToCode(m.E.AblaufStrg.GrpChangeMerkmal)), TXT(2, 32003, 5301, 0), "Konfig.EingabeKonfig_rec.AblaufStrg.GrpChangeMerkmal"),
      NUM(14, K::LowByte, 0, E.AblaufStrg.GrpAnzChange, TXT(2, 32003, 5311, 0), "Konfig.EingabeKonfig_rec.AblaufStrg.GrpAnzChange"),
      NUM(15, K::LowByte, 0, E.AblaufStrg.GrpAnzChangeStpr, TXT(2, 32003, 5321, 0), "Konfig.EingabeKonfig_rec.AblaufStrg.GrpAnzChangeStpr"),
      NUM(16, K::Int, 0, Konfig.AktivesTeil, TXT(2, 32003, 5401, 0), "Konfig.AktivesTeil"),
      NUM(17, K::Int, 0, Konfig.AktivesMerkmal, TXT(2, 32003, 5411, 0), "Konfig.AktivesMerkmal"),
      NUM(18, K::Int, 0, Konfig.AktiveGruppe, STAR(2, 32003, 5421, 0), "Konfig.AktiveGruppe"),
      NUM(19, K::LowByte, 0, E.AblaufStrg.AutoMMZuKanalSuchen, TXT(2, 19162, 10, 0), "Konfig.EingabeKonfig_rec.AblaufStrg.AutoMMZuKanalSuchen"),
      CUSTOM(20, { m.E.AblaufStrg.UebKanalBeiWdhMessung = false; }, "0", DASH, ""),
      CUSTOM(21, { if (!b || m.E.AblaufStrg.IsTeilemessung) { m.E.AblaufStrg.WechselInnerhalbMerkmalsgruppen = false; m.E.AblaufStrg.IsGruppenmessung = false; } else { m.E.AblaufStrg.WechselInnerhalbMerkmalsgruppen = static_cast<TBoolByte>(*b); } }, Num(m.E.AblaufStrg.WechselInnerhalbMerkmalsgruppen), TXT(2, 32003, 5331, 0), "Konfig.EingabeKonfig_rec.AblaufStrg.WechselInnerhalbMerkmalsgruppen"),
      NUM(22, K::Int, 0, DT_LetztePruefung, TXT(2, 32003, 5501, 0), "DT_LetztePruefung"),
      NUM(23, K::Int, 0, E.PruefPlan.Prueffrequenz, TXT(2, 32003, 5511, 0), "PruefPlan.Prueffrequenz"),
      CUSTOM(24, { m.E.AblaufStrg.IsGruppenmessung = !m.E.AblaufStrg.IsTeilemessung && b ? static_cast<TBoolByte>(*b) : 0; }, Num(m.E.AblaufStrg.IsGruppenmessung), TXT(2, 19166, 12, 0), "Konfig.EingabeKonfig_rec.AblaufStrg.IsGruppenmessung"),
      NUM(25, K::Eq1Value, 0, E.AblaufStrg.MessungAbschlussBestaetigen, TXT(2, 19350, 1, 0), "Konfig.EingabeKonfig_rec.AblaufStrg.MessungAbschlussBestaetigen"),
      NUM(26, K::LowByte, 0, E.PruefPlan.UseInheritedSettings, DASH, "PruefPlan.UseInheritedSettings"),
      NUM(27, K::LowByte, 1, E.GlobalAblaufStrg.UseInheritedSettings, TXT(2, 32003, 5601, 0), "Konfig.GlobalAblaufStrg.UseInheritedSettings"),
      CUSTOM(28, { const auto on = static_cast<TBoolByte>(b.value_or(1)); m.E.GlobalAblaufStrg.UseStichprobenhaeufigkeitenSaved = on; m.E.GlobalAblaufStrg.UseStichprobenhaeufigkeiten = on; }, Num(m.E.GlobalAblaufStrg.UseStichprobenhaeufigkeitenSaved), TXT(2, 32003, 5611, 0), "Konfig.GlobalAblaufStrg.UseStichprobenhaeufigkeitenSaved"),
      NUM(29, K::LowByte, 1, E.GlobalAblaufStrg.MessablaufImmerEinhalten, TXT(2, 32003, 5621, 0), "Konfig.GlobalAblaufStrg.MessablaufImmerEinhalten"),
      NUM(30, K::Int, 0, E.PruefPlan.Vorwarnfrequenz, TXT(2, 32003, 5521, 0), "PruefPlan.Vorwarnfrequenz"),
      NUM(31, K::LowByte, 0, E.QRKAnzeige.UseInheritedSettings, DASH, "QRK_Anzeige_rec.UseInheritedSettings"),
      NUM(32, K::LowByte, 0, E.PruefPlan.PrueffrequenzBezugStichprobe, TXT(4, 7249, 51, 0), "PruefPlan.PrueffrequenzBezugStichprobe"),
      NUM(33, K::LowByte, 0, E.AblaufStrg.IsStichprobenmessung, TXT(3, 485, 1, 0), "Konfig.EingabeKonfig_rec.AblaufStrg.IsStichprobenmessung"),
      NUM(34, K::LowByte, 0, E.AblaufStrg.ZusatzdatenUeberspringen, TXT(2, 32003, 5631, 0), "Konfig.EingabeKonfig_rec.AblaufStrg.ZusatzdatenUeberspringen"),
      CUSTOM(35, { (void)m; }, Num(m.E.AblaufStrg.AutoMMZuKanalSuchen), TXT(2, 19162, 10, 0), "Konfig.EingabeKonfig_rec.AblaufStrg.AutoMMZuKanalSuchen"),
      CUSTOM(36, { m.E.AblaufStrg.UebKanalBeiWdhMessung = false; }, "0", DASH, "---"),
      CUSTOM(37, { m.E.Calib.HaveToShowCalib = v ? *v & 15 : 0; m.E.Calib.HaveToShowCalibBeimStart = v ? *v & 240 : 0; }, Num(m.E.Calib.HaveToShowCalib | m.E.Calib.HaveToShowCalibBeimStart), TXT(2, 32003, 5701, 0), "Calib.HaveToShowCalib"),
      NUM(38, K::Int, 0, E.Calib.AnzMessungen, TXT(2, 32003, 5711, 0), "Calib.AnzMessungen"),
      NUM(39, K::Int, 0, E.Calib.CalibTime, TXT(2, 32003, 5721, 0), "Calib.CalibTime"),
      CUSTOM(40, { m.E.PruefPlan.PrueffrequenzArt = v && (*v == 0 || *v == 1 || *v == 2 || *v == 4) ? static_cast<uint8_t>(*v) : 0; }, Num(m.E.PruefPlan.PrueffrequenzArt), TXT(2, 32003, 5801, 0), "PruefPlan.PruefFrequenzArt"),
      RANGE(41, 65534, E.PruefPlan.AnzProSchicht, TXT(2, 32003, 5811, 0), "PruefPlan.AnzProSchicht"),
      RANGE(42, 86399, E.PruefPlan.PrueffreqStart, TXT(2, 32003, 5821, 0), "PruefPlan.PruefFreqStart"),
      RANGE(43, 86399, E.PruefPlan.PrueffreqEnd, TXT(2, 32003, 5831, 0), "PruefPlan.PruefFreqEnd"),
      NUM(44, K::Eq1Value, 0, E.AblaufStrg.UseInheritedSettings, TXT(2, 32003, 5841, 0), "Konfig.EingabeKonfig_rec.AblaufStrg.UseInheritedSettings"),
      ZD(45, Datum, 0, TXT(2, 32003, 1101, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.DatumState"),
      ZD(46, Zeit, 0, TXT(2, 32003, 1111, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.ZeitState"),
      ZD(47, Charge, 0, TXT(2, 32003, 1121, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.ChargeState"),
      ZD(48, Auftrag, 0, TXT(2, 32003, 1131, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.AuftragState"),
      ZD(49, Nest, 0, TXT(2, 32003, 1141, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.NestState"),
      ZD(50, Pruefer, 0, TXT(2, 32003, 1151, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.PrueferState"),
      ZD(51, Maschine, 0, TXT(2, 32003, 1161, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.MaschineState"),
      ZD(52, Auftrag, 0, TXT(2, 32003, 1131, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.AuftragState"),
      ZD(53, Pruefmittel, 0, TXT(2, 32003, 1171, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.PruefmittelState"),
      ZD(54, Text, 0, TXT(2, 32003, 1191, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.TextState"),
      ZD(55, PParam, 0, TXT(2, 32003, 1181, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.PParamState"),
      NUM(56, K::Checked, 0, E.Zusatzdaten.EingabeOptionen.ZusatzMode, TXT(2, 32003, 5901, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzMode"),
      NUM(57, K::Checked, 0, E.Zusatzdaten.EingabeOptionen.IsTeileMessung, TXT(2, 32003, 5911, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.IsTeileMessung"),
      NUM(58, K::Int, 1, E.Zusatzdaten.EingabeOptionen.UseInheritedSettings, TXT(2, 32003, 5921, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.UseInheritedSettings"),
      ZD(59, Ereignis, 0, TXT(2, 32003, 1201, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.EreignisState"),
      SKIP(60, "0", DASH, ""),
      NUM(61, K::Checked, 0, E.Zusatzdaten.EingabeOptionen.IsGruppenmessung, TXT(2, 32003, 5931, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.IsGruppenmessung"),
      ZD(62, Massnahme, 0, TXT(2, 32003, 1211, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.MassnahmeState"),
      ZD(63, Ursache, 0, TXT(2, 32003, 1221, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.UrsacheState"),
      NUM(64, K::LowByte, 0, E.Zusatzdaten.EingabeOptionen.ZDBeiManuellWechsel, TXT(2, 32003, 5941, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZDBeiManuellWechsel"),
      SKIP(65, "0", DASH, ""),
      ZD(66, K0014, 0, TXT(2, 32003, 1231, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0014State"),
      ZD(67, K0015, 0, TXT(2, 32003, 1241, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0015State"),
      ZD(68, K0016, 0, TXT(2, 32003, 1251, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0016State"),
      ZD(69, K0017, 0, TXT(2, 32003, 1261, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0017State"),
      SKIP(70, "0", TXT(2, 32003, 1271, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0018State"),
      NUM(71, K::LowByte, 0, E.PruefplanSchliessen.AutoFillIncompleteSubgroups, TXT(2, 19360, 110, 0), "EingabeKonfig_rec.PruefplanSchliessen.AutoFillIncompleteSubgroups"),
      NUM(72, K::LowByte, 0, E.PruefplanSchliessen.AskAutoFillIncompleteSubgroups, TXT(2, 19360, 120, 0), "EingabeKonfig_rec.PruefplanSchliessen.AskAutoFillIncompleteSubgroups"),
      NUM(73, K::LowByte, 0, E.PruefplanSchliessen.StichprobeVollstaendigEingeben, TXT(2, 19360, 110, 0), "EingabeKonfig_rec.PruefplanSchliessen.StichprobeVollstaendigEingeben"),
      SKIP(74, "0", DASH, ""),
      ZD(75, Datum, 3, TXT(2, 32003, 2101, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_DatumState"),
      ZD(76, Zeit, 3, TXT(2, 32003, 2111, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_ZeitState"),
      ZD(77, Charge, 3, TXT(2, 32003, 2121, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_ChargeState"),
      ZD(78, Nest, 3, TXT(2, 32003, 2141, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_NestState"),
      ZD(79, Pruefer, 3, TXT(2, 32003, 2151, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_PrueferState"),
      ZD(80, Maschine, 3, TXT(2, 32003, 2161, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_MaschineState"),
      ZD(81, Auftrag, 3, TXT(2, 32003, 2131, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_AuftragState"),
      ZD(82, Pruefmittel, 3, TXT(2, 32003, 2171, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_PruefmittelState"),
      ZD(83, Text, 3, TXT(2, 32003, 2191, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_TextState"),
      ZD(84, PParam, 3, TXT(2, 32003, 2181, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_PParamState"),
      NUM(85, K::Checked, 0, E.Zusatzdaten.ResetOptionen.ZusatzMode, TXT(2, 32003, 5951, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZusatzMode"),
      NUM(86, K::Checked, 0, E.Zusatzdaten.ResetOptionen.IsTeileMessung, TXT(2, 32003, 5961, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.IsTeileMessung"),
      SKIP(87, "0", DASH, ""),
      ZD(88, Ereignis, 3, TXT(2, 32003, 2201, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_EreignisState"),
      SKIP(89, "0", DASH, ""),
      NUM(90, K::Checked, 0, E.Zusatzdaten.ResetOptionen.IsGruppenmessung, TXT(2, 32003, 5971, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.IsGruppenmessung"),
      ZD(91, Massnahme, 3, TXT(2, 32003, 2211, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_MassnahmeState"),
      ZD(92, Ursache, 3, TXT(2, 32003, 2221, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_UrsacheState"),
      ZD(93, K0014, 3, TXT(2, 32003, 2231, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_K0014State"),
      ZD(94, K0015, 3, TXT(2, 32003, 2241, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_K0015State"),
      ZD(95, K0016, 3, TXT(2, 32003, 2251, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_K0016State"),
      ZD(96, K0017, 3, TXT(2, 32003, 2261, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_K0017State"),
      SKIP(97, "0", TXT(2, 32003, 2271, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.ZD_Konfig.ZD_K0018State"),
      NUM(98, K::Int, 1, E.Zusatzdaten.ResetOptionen.UseInheritedSettings, TXT(2, 32003, 2011, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenReset.UseInheritedSettings"),
      ZD(99, Datum, 1, TXT(2, 32003, 3101, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.DatumState"),
      ZD(100, Zeit, 1, TXT(2, 32003, 3111, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.ZeitState"),
      ZD(101, Charge, 1, TXT(2, 32003, 3121, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.ChargeState"),
      ZD(102, Auftrag, 1, TXT(2, 32003, 3131, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.AuftragState"),
      ZD(103, Nest, 1, TXT(2, 32003, 3141, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.NestState"),
      ZD(104, Pruefer, 1, TXT(2, 32003, 3151, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.PrueferState"),
      ZD(105, Maschine, 1, TXT(2, 32003, 3161, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.MaschineState"),
      ZD(106, Auftrag, 1, TXT(2, 32003, 3131, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.AuftragState"),
      ZD(107, Pruefmittel, 1, TXT(2, 32003, 3171, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.PruefmittelState"),
      ZD(108, Text, 1, TXT(2, 32003, 3191, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.TextState"),
      ZD(109, PParam, 1, TXT(2, 32003, 3181, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.PParamState"),
      ZD(110, Ereignis, 1, TXT(2, 32003, 3201, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.EreignisState"),
      ZD(111, Massnahme, 1, TXT(2, 32003, 3211, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.MassnahmeState"),
      ZD(112, Ursache, 1, TXT(2, 32003, 3221, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.UrsacheState"),
      ZD(113, K0014, 1, TXT(2, 32003, 3231, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0014State"),
      ZD(114, K0015, 1, TXT(2, 32003, 3241, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0015State"),
      ZD(115, K0016, 1, TXT(2, 32003, 3251, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0016State"),
      ZD(116, K0017, 1, TXT(2, 32003, 3261, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0017State"),
      ZD(117, K0054, 0, FMT(2, 32004, 1500, 0, 54), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0054State"),
      ZD(118, K0055, 0, FMT(2, 32004, 1500, 0, 55), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0055State"),
      ZD(119, K0056, 0, FMT(2, 32004, 1500, 0, 56), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0056State"),
      ZD(120, K0057, 0, FMT(2, 32004, 1500, 0, 57), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0057State"),
      ZD(121, K0058, 0, FMT(2, 32004, 1500, 0, 58), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0058State"),
      ZD(122, K0059, 0, FMT(2, 32004, 1500, 0, 59), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0059State"),
      ZD(123, K0060, 0, FMT(2, 32004, 1500, 0, 60), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0060State"),
      ZD(124, K0061, 0, FMT(2, 32004, 1500, 0, 61), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0061State"),
      ZD(125, K0062, 0, FMT(2, 32004, 1500, 0, 62), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0062State"),
      ZD(126, K0063, 0, FMT(2, 32004, 1500, 0, 63), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0063State"),
      ZD(127, K0054, 4, FMT(2, 32004, 3500, 1, 54), "Konfig.ZusatzdatenReset/VorgabeKonfig_rec.ZD_Konfig.ZD_K0054State"),
      ZD(128, K0055, 4, FMT(2, 32004, 3500, 1, 55), "Konfig.ZusatzdatenReset/VorgabeKonfig_rec.ZD_Konfig.ZD_K0055State"),
      ZD(129, K0056, 4, FMT(2, 32004, 3500, 1, 56), "Konfig.ZusatzdatenReset/VorgabeKonfig_rec.ZD_Konfig.ZD_K0056State"),
      ZD(130, K0057, 4, FMT(2, 32004, 3500, 1, 57), "Konfig.ZusatzdatenReset/VorgabeKonfig_rec.ZD_Konfig.ZD_K0057State"),
      ZD(131, K0058, 4, FMT(2, 32004, 3500, 1, 58), "Konfig.ZusatzdatenReset/VorgabeKonfig_rec.ZD_Konfig.ZD_K0058State"),
      ZD(132, K0059, 4, FMT(2, 32004, 3500, 1, 59), "Konfig.ZusatzdatenReset/VorgabeKonfig_recZD_Konfig.ZD_K0059State"),
      ZD(133, K0060, 4, FMT(2, 32004, 3500, 1, 60), "Konfig.ZusatzdatenReset/VorgabeKonfig_rec.ZD_Konfig.ZD_K0060State"),
      ZD(134, K0061, 4, FMT(2, 32004, 3500, 1, 61), "Konfig.ZusatzdatenReset/VorgabeKonfig_rec.ZD_Konfig.ZD_K0061State"),
      ZD(135, K0062, 4, FMT(2, 32004, 3500, 1, 62), "Konfig.ZusatzdatenReset/VorgabeKonfig_rec.ZD_Konfig.ZD_K0062State"),
      ZD(136, K0063, 4, FMT(2, 32004, 3500, 1, 63), "Konfig.ZusatzdatenReset/VorgabeKonfig_rec.ZD_Konfig.ZD_K0063State"),
      SKIP(137, "0", DASH, ""),
      SKIP(138, "0", DASH, ""),
      SKIP(139, "0", DASH, ""),
      SKIP(140, "0", DASH, ""),
      SKIP(141, "0", DASH, ""),
      SKIP(142, "0", DASH, ""),
      SKIP(143, "0", DASH, ""),
      SKIP(144, "0", DASH, ""),
      SKIP(145, "0", DASH, ""),
      SKIP(146, "0", DASH, ""),
      SKIP(147, "0", DASH, ""),
      SKIP(148, "0", DASH, ""),
      SKIP(149, "0", DASH, ""),
      NUM(150, K::LowByte, 0, E.GlobalAblaufStrg.ResetALSPosition, TXT(2, 31210, 201, 0), "Konfig.GlobalAblaufStrg.ResetALSPosition"),
      NUM(151, K::LowByte, 0, E.GlobalAblaufStrg.VollstaendigAmZyklusende, TXT(2, 28330, 401, 0), "Konfig.GlobalAblaufStrg.VollstaendigAmZyklusende"),
      NUM(152, K::LowByte, 1, E.GlobalAblaufStrg.RundlaufBeimAblauf, TXT(2, 19310, 701, 0), "Konfig.GlobalAblaufStrg.RundlaufBeimAblauf"),
      NUM(153, K::LowByte, 0, E.GlobalAblaufStrg.PruefungVollstaendig, TXT(2, 19310, 121, 0), "Konfig.GlobalAblaufStrg.PruefungVollstaendig"),
      NUM(154, K::LowByte, 0, E.GlobalAblaufStrg.ManuellerWechelInAktuellerPruefung, TXT(2, 19032, 301, 0), "Konfig.GlobalAblaufStrg.ManuellerWechelInAktuellerPruefung"),
      NUM(155, K::LowByte, 0, E.GlobalAblaufStrg.KeinManuellerWechsel, TXT(1, 4407, 1, 0), "Konfig.GlobalAblaufStrg.KeinManuellerWechsel"),
      NUM(156, K::LowByte, 0, E.GlobalAblaufStrg.MessungVollstaendig, TXT(2, 19164, 116, 0), "Konfig.GlobalAblaufStrg.MessungVollstaendig"),
      ZD(157, K0080, 0, TXT(2, 32004, 1640, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0080State"),
      ZD(158, K0081, 0, TXT(2, 32004, 1650, 0), "Konfig.EingabeKonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0081State"),
      ZD(159, K0080, 4, TXT(2, 32004, 3640, 1), "Konfig.ZusatzdatenReset/VorgabeKonfig_rec.ZD_Konfig.ZD_K0080State"),
      ZD(160, K0081, 4, TXT(2, 32004, 3650, 1), "Konfig.ZusatzdatenReset/VorgabeKonfig_rec.ZD_Konfig.ZD_K0081State"),
      SKIP(161, "0", NONAME, nullptr),
      SKIP(162, "", NONAME, nullptr),
      SKIP(163, "", NONAME, nullptr),
      SKIP(164, "", NONAME, nullptr),
      MASK(165, Charge, TXT(2, 21311, 21021, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenEingabeMasken.ZD_Konfig.ZD_ChargeState"),
      MASK(166, Auftrag, TXT(2, 21311, 21201, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenEingabeMasken.ZD_Konfig.ZD_AuftragState"),
      SKIP(167, "", NONAME, nullptr),
      SKIP(168, "", NONAME, nullptr),
      SKIP(169, "", NONAME, nullptr),
      SKIP(170, "", NONAME, nullptr),
      SKIP(171, "", NONAME, nullptr),
      MASK(172, Text, TXT(2, 21311, 21051, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenEingabeMasken.ZD_Konfig.ZD_TextState"),
      MASK(173, K0014, TXT(2, 21311, 21101, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenEingabeMasken.ZD_Konfig.ZD_K0014State"),
      SKIP(174, "", NONAME, nullptr),
      MASK(175, K0016, TXT(2, 21311, 21121, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenEingabeMasken.ZD_Konfig.ZD_K0016State"),
      MASK(176, K0017, TXT(2, 21311, 21131, 0), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenEingabeMasken.ZD_Konfig.ZD_K0017State"),
      MASK(177, K0054, FMT(2, 21311, 20031, 0, 54), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenEingabeMasken.ZD_Konfig.ZD_K0054State"),
      MASK(178, K0055, FMT(2, 21311, 20031, 0, 55), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenEingabeMasken.ZD_Konfig.ZD_K0055State"),
      MASK(179, K0056, FMT(2, 21311, 20031, 0, 56), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenEingabeMasken.ZD_Konfig.ZD_K0056State"),
      MASK(180, K0057, FMT(2, 21311, 20031, 0, 57), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenEingabeMasken.ZD_Konfig.ZD_K0057State"),
      MASK(181, K0058, FMT(2, 21311, 20031, 0, 58), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenEingabeMasken.ZD_Konfig.ZD_K0058State"),
      MASK(182, K0059, FMT(2, 21311, 20031, 0, 59), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenEingabeMasken.ZD_Konfig.ZD_K0059State"),
      MASK(183, K0060, FMT(2, 21311, 20031, 0, 60), "Konfig.EingabeKonfig_rec.ZusatzdatenVorgabeKonfig.ZusatzdatenEingabeMasken.ZD_Konfig.ZD_K0060State"),
      SKIP(184, "", NONAME, nullptr),
      SKIP(185, "", NONAME, nullptr),
      SKIP(186, "", NONAME, nullptr),
      SKIP(187, "", NONAME, nullptr),
      SKIP(188, "", NONAME, nullptr),
      NUM(189, K::Int, 0, E.Pruefintervall.Pruefintervalldyn.PruefintervalleDynamisieren, TXT(2, 24350, 1121, 0), "Konfig.PruefPlan.PruefintervallDyn.PruefintervalleDynamisieren"),
      NUM(190, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.FaktorAufweitung, TXT(2, 24350, 1221, 0), "Konfig.PruefPlan.PruefintervallDyn.FaktorAufweitung"),
      NUM(191, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.SchrittweiteSkiplot_8507, TXT(2, 23551, 3101, 0), "Konfig.PruefPlan.PruefintervallDyn.SchrittweiteSkiplot"),
      NUM(192, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.AnzStichprobenGQ, TXT(2, 23551, 1101, 0), "Konfig.PruefPlan.PruefintervallDyn.AnzStichprobenGQ"),
      NUM(193, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.AnzStichprobenOP, TXT(2, 23551, 2101, 0), "Konfig.PruefPlan.PruefintervallDyn.AnzStichprobenOP"),
      CUSTOM(194, { (void)m; }, Num(m.E.Pruefintervall.Pruefintervalldyn.AnzSkipLot), TXT(2, 23551, 3231, 0), "Konfig.PruefPlan.PruefintervallDyn.AnzSkipLot"),
      NUM(195, K::Int, 0, E.Pruefintervall.Pruefintervalldyn.PruefintervallAutoVeraendern, TXT(2, 24350, 1301, 0), "Konfig.PruefPlan.PruefintervallDyn.PruefintervallAutoVeraendern"),
      NUM(196, K::LowByte, 1, E.MessungsAbschluss.UseInheritedSettings, TXT(2, 32320, 231, 1), "Konfig.MessungsAbschluss.UseInheritedSettings"),
      NUM(197, K::LowByte, 0, E.MessungsAbschluss.RueckfrageBeiAbschluss, TXT(2, 19350, 15, 0), "Konfig.MessungsAbschluss.RueckfrageBeiAbschluss"),
      NUM(198, K::LowByte, 0, E.MessungsAbschluss.RueckfrageBeiUnvollstaendigerMessung, TXT(2, 19350, 110, 0), "Konfig.MessungsAbschluss.RueckfrageBeiUnvollstaendigerMessung"),
      NUM(199, K::LowByte, 0, E.MessungsAbschluss.AcceptUnvollstaendigVari, TXT(2, 19350, 120, 0), "Konfig.MessungsAbschluss.AcceptUnvollstaendigVari"),
      NUM(200, K::Int, 255, E.MessungsAbschluss.K0002UnvollstaendigVari, TXT(2, 19350, 160, 0), "Konfig.MessungsAbschluss.K0002UnvollstaendigVari"),
      NUM(201, K::LowByte, 0, E.MessungsAbschluss.AcceptUnvollstaendigAttr, TXT(2, 19350, 125, 0), "Konfig.MessungsAbschluss.AcceptUnvollstaendigAttr"),
      NUM(202, K::Checked, 0, E.MessungsAbschluss.ArtEintragUnvollstaendigAttr, TXT(2, 19350, 140, 0), "Konfig.MessungsAbschluss.ArtEintragUnvollstaendigAttr"),
      NUM(203, K::Int, 1, E.MessungsAbschluss.K0002UnvollstaendigAttr, TXT(2, 19350, 165, 0), "Konfig.MessungsAbschluss.K0002UnvollstaendigAttr"),
      TEXT(204, E.MessungsAbschluss.AttrString, TXT(2, 20015, 1201, 0), "Konfig.MessungsAbschluss.AttrString"),
      NUM(205, K::Int, -1, E.PruefplanSchliessen.AutomBeendenNach, TXT(2, 24312, 101, 0), "Konfig.PruefplanSchliessen.AutomBeendenNach"),
      NUM(206, K::Int, 0, E.PruefplanSchliessen.AutomBeendenNachNWerten, TXT(2, 24312, 121, 0), "Konfig.PruefplanSchliessen.AutomBeendenNachNWerten"),
      NUM(207, K::Int, 0, E.PruefplanSchliessen.StartDialogKey, TXT(2, 32722, 301, 0), "Konfig.PruefplanSchliessen.StartDialogKey"),
      CUSTOM(208, { m.E.MessungsAbschluss.UnvollstaendigeMessungenZulassen = v ? std::max(*v, 1) : 1; }, Num(m.E.MessungsAbschluss.UnvollstaendigeMessungenZulassen), TXT(2, 19350, 30, 0), "Konfig.MessungsAbschluss.UnvollstaendigeMessungenZulassen"),
      NUM(209, K::Int, 0, E.MessungsAbschluss.ScriptAmPruefungsendeStarten, TXT(2, 10610, 10, 0), "Konfig.MessungsAbschluss.ScriptAmPruefungsendeStarten"),
      NUM(210, K::Checked, 0, E.MessungsAbschluss.ScriptNachMessungIO, TXT(2, 9365, 201, 0), "Konfig.MessungsAbschluss.ScriptNachMessungIO"),
      TEXT(211, E.MessungsAbschluss.ScriptNachMessungIOFile, TXT(2, 9365, 301, 0), "Konfig.MessungsAbschluss.ScriptNachMessungIOFile"),
      NUM(212, K::Checked, 0, E.MessungsAbschluss.ScriptNachMessungNIO, TXT(2, 9365, 211, 0), "Konfig.MessungsAbschluss.ScriptNachMessungNIO"),
      TEXT(213, E.MessungsAbschluss.ScriptNachMessungNIOFile, TXT(2, 9365, 311, 0), "Konfig.MessungsAbschluss.ScriptNachMessungNIOFile"),
      NUM(214, K::Int, 0, E.PruefplanSchliessen.StartDialogSubKey, TXT(2, 32722, 311, 0), "Konfig.PruefplanSchliessen.StartDialogSubKey"),
      NUM(215, K::LowByte, 1, E.PrueflosMessung.UseInheritedSettings, TXT(2, 32550, 5101, 0), "EingabeKonfig_rec.PrueflosMessung.UseInheritedSettings"),
      NUM(216, K::LowByte, 1, E.PrueflosMessung.KeineSondermessungAmAnfang, TXT(2, 19345, 701, 0), "EingabeKonfig_rec.PrueflosMessung.KeineSondermessungAmAnfang"),
      NUM(217, K::LowByte, 1, E.PrueflosMessung.KeineSondermessungAmEnde, TXT(2, 19345, 711, 0), "EingabeKonfig_rec.PrueflosMessung.KeineSondermessungAmEnde"),
      NUM(218, K::Int, 0, E.PrueflosMessung.KFeld4Prueflos, TXT(2, 32550, 101, 0), "EingabeKonfig_rec.PrueflosMessung.KFeld4Prueflos"),
      NUM(219, K::Int, 0, E.PrueflosMessung.AttributFuerMastermessung, TXT(2, 23373, 401, 0), "EingabeKonfig_rec.PrueflosMessung.AttributFuerMastermessung"),
      NUM(220, K::LowByte, 0, E.PrueflosMessung.MeldungAusgebenMastermessung, TXT(2, 23373, 501, 0), "EingabeKonfig_rec.PrueflosMessung.MeldungAusgebenMastermessung"),
      NUM(221, K::LowByte, 0, E.PrueflosMessung.MeldungAusgebenLosende, TXT(2, 32550, 1721, 0), "EingabeKonfig_rec.PrueflosMessung.MeldungAusgebenLosende"),
      SKIP(222, "0", NONAME, nullptr),
      SKIP(223, "0", NONAME, nullptr),
      SKIP(224, "0", NONAME, nullptr),
      CUSTOM(225, { m.E.QRKAnzeige.Teilemessung = b ? static_cast<TBoolByte>(*b) : m.E.AblaufStrg.IsTeilemessung; }, Num(m.E.QRKAnzeige.Teilemessung), TXT(2, 24161, 701, 0), "EingabeKonfig_rec.QRKAnzeige.Teilemessung"),
      CUSTOM(226, { m.E.QRKAnzeige.Gruppenmessung = b ? static_cast<TBoolByte>(*b) : m.E.AblaufStrg.IsGruppenmessung; }, Num(m.E.QRKAnzeige.Gruppenmessung), TXT(2, 24161, 721, 0), "EingabeKonfig_rec.QRKAnzeige.Gruppenmessung"),
      CUSTOM(227, { m.E.QRKAnzeige.Stichprobenmessung = b ? static_cast<TBoolByte>(*b) : m.E.AblaufStrg.IsStichprobenmessung; }, Num(m.E.QRKAnzeige.Stichprobenmessung), TXT(2, 24161, 741, 0), "EingabeKonfig_rec.QRKAnzeige.Stichprobenmessung"),
      CUSTOM(228, { m.E.PruefplanSchliessen.UseInheritedSettings = b ? static_cast<TBoolByte>(*b) : m.E.MessungsAbschluss.UseInheritedSettings; }, Num(m.E.PruefplanSchliessen.UseInheritedSettings), TXT(2, 32320, 231, 1), "EingabeKonfig_rec.PruefplanSchliessen.UseInheritedSettings"),
      NUM(229, K::LowByte, 0, E.Calib.CalibMessung, TXT(3, 428, 1, 0), "Calib.CalibMessung"),
      NUM(230, K::Int, 0, DT_NaechstePruefung, TXT(2, 32003, 5551, 0), "DT_NaechstePruefung"),
      NUM(231, K::LowByte, 1, E.SpeicherOption.UseInheritedSettings, TXT(2, 32320, 231, 1), "EingabeKonfig_rec.SpeicherOption.UseInheritedSettings"),
      NUM(232, K::LowByte, 0, E.SpeicherOption.WertSpeichern, TXT(2, 19071, 4, 0), "EingabeKonfig_rec.SpeicherOption.WertSpeichern"),
      NUM(233, K::LowByte, 0, E.SpeicherOption.StichprobeSpeichern, TXT(2, 19071, 5, 0), "EingabeKonfig_rec.SpeicherOption.StichprobeSpeichern"),
      NUM(234, K::LowByte, 0, E.SpeicherOption.Teilemessung, TXT(2, 19166, 13, 0), "EingabeKonfig_rec.SpeicherOption.Teilemessung"),
      SKIP(235, "0", NONAME, nullptr),
      SKIP(236, "0", NONAME, nullptr),
      SKIP(237, "0", NONAME, nullptr),
      NUM(238, K::LowByte, 0, E.SpeicherOption.Gruppenmessung, NONAME, nullptr),
      NUM(239, K::Int, 1, E.SpeicherOption.SaveAfterNRuns, TXT(2, 19166, 35, 0), "EingabeKonfig_rec.SpeicherOption.SaveAfterNRuns"),
      NUM(240, K::LowByte, 0, E.SpeicherOption.SaveAtClose, TXT(2, 19360, 301, 0), "EingabeKonfig_rec.SpeicherOption.SaveAtClose"),
      NUM(241, K::LowByte, 0, E.SpeicherOption.PruefungSpeichern, TXT(2, 19071, 11, 0), "EingabeKonfig_rec.SpeicherOption.PruefungSpeichern"),
      NUM(242, K::LowByte, 0, E.Calib.CalibAlarme, TXT(2, 24161, 81, 1), "EingabeKonfig_rec.Calib.CalibAlarme"),
      NUM(243, K::LowByte, 0, E.Calib.CalibStartMitXBeiAlarm, TXT(2, 24161, 86, 1), "EingabeKonfig_rec.Calib.CalibStartMitXBeiAlarm"),
      NUM(244, K::LowByte, 0, E.GlobalAblaufStrg.KFeldGleicherFeldinhalt, TXT(2, 28000, 10111, 0), "EingabeKonfig_rec.GlobalAblaufStrg.KFeldGleicherFeldinhalt"),
      NUM(245, K::Int, 0, E.GlobalAblaufStrg.KFeld2Select, TXT(2, 11628, 1, 0), "EingabeKonfig_rec.GlobalAblaufStrg.KFeld2Select"),
      NUM(246, K::LowByte, 0, E.GlobalAblaufStrg.NichtErfassteMerkmaleAuffuellen, TXT(2, 28000, 501, 1), "EingabeKonfig_rec.GlobalAblaufStrg.NichtErfassteMerkmaleAuffuellen"),
      NUM(247, K::Int, 0, E.GlobalAblaufStrg.DefaultEreignis, TXT(2, 23675, 15, 0), "EingabeKonfig_rec.GlobalAblaufStrg.DefaultEreignis"),
      NUM(248, K::Int, 0, Konfig.ZuletztAktivesTeil, TXT(3, 910, 211, 0), "PTeilRec^.Konfig.ZuletztAktivesTeil"),
      NUM(249, K::Int, 0, Konfig.ZuletztAktivesMerkmal, TXT(3, 910, 221, 0), "PTeilRec^.Konfig.ZuletztAktivesMerkmal"),
      NUM(250, K::Int, 0, Konfig.ZuletztAktiveGruppe, TXT(3, 910, 231, 0), "PTeilRec^.Konfig.ZuletztAktiveGruppe"),
      NUM(251, K::LowByte, 0, E.SpeicherOption.LosSpeichern, TXT(2, 19071, 21, 0), "EingabeKonfig_rec.SpeicherOption.LosSpeichern"),
      NUM(252, K::LowByte, 0, E.AblaufStrg.FSKSpaeteEingabe, TXT(2, 21311, 701, 0), "EingabeKonfig_rec.AblaufStrg.FSKSpaeteEingabe"),
      NUM(253, K::Checked, 0, ISO2768TolData.TolKlasseMass, TXT(4, 7242, 3121, 0), "ISO 2768 Toleranzklasse für Maße"),
      NUM(254, K::Checked, 0, ISO2768TolData.TolKlasseForm, TXT(4, 7242, 3221, 0), "ISO 2768 Toleranzklasse für Form/Lage"),
      NUM(255, K::Int, 1, ISO2768TolData.LoopMode, TXT(4, 7242, 3321, 0), "ISO 2768 Eingabe übernahmen für"),
      NUM(256, K::LowByte, 0, ISO2768TolData.Overwrite, TXT(4, 7242, 3301, 0), "ISO 2768 Eingabe Vorhandene Grenzen überschreiben"),
      TEXT(257, E.MessungsAbschluss.OrdNomString, TXT(2, 20015, 1241, 0), "Konfig.MessungsAbschluss.OrdNomString"),
      CUSTOM(258, { m.E.Pruefintervall.Pruefintervalldyn.DynamicSamplingVerfahren = CodeToDynSamplingVerfahren(v.value_or(0)); }, Num(DynSamplingVerfahrenToCode(m.E.Pruefintervall.Pruefintervalldyn.DynamicSamplingVerfahren)), TXT(2, 24350, 1421, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynamicSamplingVerfahren"),
      NUM(259, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[0].Initial, TXT(2, 24350, 1511, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[0].Initial"),
      NUM(260, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[0].Standard, TXT(2, 24350, 1521, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[0].Standard"),
      SKIP(261, "0", NONAME, nullptr),
      NUM(262, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[0].FaktorAufweitung, TXT(2, 24350, 1541, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[0].FaktorAufweitung"),
      NUM(263, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[0].SchrittweiteSkiplot, TXT(2, 24350, 1551, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[0].SchrittweiteSkiplot"),
      NUM(264, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[1].Initial, TXT(2, 24350, 1611, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[1].Initial"),
      NUM(265, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[1].Standard, TXT(2, 24350, 1621, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[1].Standard"),
      SKIP(266, "0", NONAME, nullptr),
      NUM(267, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[1].FaktorAufweitung, TXT(2, 24350, 1641, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[1].FaktorAufweitung"),
      NUM(268, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[1].SchrittweiteSkiplot, TXT(2, 24350, 1651, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[1].SchrittweiteSkiplot"),
      NUM(269, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[2].Initial, TXT(2, 24350, 1711, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[2].Initial"),
      NUM(270, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[2].Standard, TXT(2, 24350, 1721, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[2].Standard"),
      SKIP(271, "0", NONAME, nullptr),
      NUM(272, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[2].FaktorAufweitung, TXT(2, 24350, 1741, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[2].FaktorAufweitung"),
      NUM(273, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[2].SchrittweiteSkiplot, TXT(2, 24350, 1701, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[2].SchrittweiteSkiplot"),
      NUM(274, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[3].Initial, TXT(2, 24350, 1811, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[3].Initial"),
      NUM(275, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[3].Standard, TXT(2, 24350, 1821, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[3].Standard"),
      SKIP(276, "0", NONAME, nullptr),
      NUM(277, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[3].FaktorAufweitung, TXT(2, 24350, 1841, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[3].FaktorAufweitung"),
      NUM(278, K::Int, 1, E.Pruefintervall.Pruefintervalldyn.DynSamplingArray[3].SchrittweiteSkiplot, TXT(2, 24350, 1851, 0), "Konfig.EingabeKonfig_rec.Pruefintervall.Pruefintervalldyn.DynSamplingArray[3].SchrittweiteSkiplot"),
  };
  // Some custom rows reshape their token. Item 12 keeps values from 20 up, but reduces smaller
  // ones to their last digit, at most 8: 13 gives 3 and 19 gives 8. Item 37 splits one number over
  // two fields, 53 into 53 & 15 = 5 and 53 & 240 = 48, and writes 5 | 48 = 53 again. Item 40 takes
  // 0, 1, 2 and 4 and turns the rest into 0. Items 35 and 194 write a field but ignore their
  // token; item 35 repeats the field of item 19.
  return table;
}
// clang-format on

#undef SKIP
#undef CUSTOM
#undef TEXT
#undef MASK
#undef FIXED
#undef ZD
#undef RANGE
#undef NUM
#undef E
#undef NONAME
#undef DASH
#undef FMT
#undef STAR
#undef TXT

// Gives the codec halves of the table in the form the shared codec takes. The lambda runs on the
// first call and its result is kept for the rest of the program, so parsing and writing both use
// the same compiled rows and pay for the preparation once. The C++ rules for static locals also
// cover a first call made from two threads at once.
const std::vector<TeilRow>& TeKonfigRows() {
  static const std::vector<TeilRow> rows = [] {
    std::vector<TeilRow> r;
    // The final size is known, so the vector is allocated once and the rows are not moved while it
    // fills.
    r.reserve(Table().size());
    // Copies the rows in table order, which keeps the item order the readers depend on. The copy
    // is needed because the codec takes a plain list of its own row type, without names in
    // between.
    for (const TeKonfigRow& row : Table()) r.push_back(row.Codec);
    // Hands the list over by move, since `r` isn't used again. What comes back, not `r`, is what
    // callers see, so a change to the table has to be made before this call, in the table itself.
    return CompileConfigRows(std::move(r));
  }();
  // A reference to the static list, valid for the rest of the program; callers need no copy.
  return rows;
}

}  // namespace

// Reads configuration text into `Teil`, for one item or for the whole list as `Item` tells the
// codec. The result tells merely whether there was a record to fill: 32 without one, otherwise 0.
// Tokens that can't be read are not reported; the rows settle them, for instance item 8 by falling
// back to egManuell and item 208 by using 1.
int StringToTeKonfig(const std::string& Text, teil_rec_t* Teil, int Item) {
  // Comes before the test for empty text, so a missing record is reported even when there is
  // nothing to read.
  if (!Teil) return 32;
  // Empty text means nothing to read, not a list of empty tokens: the record keeps its values and
  // no defaults are applied. To put defaults into a record, the text has to hold at least
  // something, or the caller resets the record itself.
  if (Text.empty()) return 0;
  // The rows store straight into the record while the text is parsed, so there is no untouched
  // copy to go back to afterwards. A caller who may want to cancel should keep one.
  ParseConfigText(Text, *Teil, Item, TeKonfigRows(), [](teil_rec_t& t, std::string_view tail) {
    // Keeps the part that the codec treats as the tail. TeKonfigToString appends the same field
    // with the same limit of 254, so what this version has no row for is handed on when the text
    // is written again. The two limits have to change together.
    SetConfigTail(tail, t.Konfig.CompatStr_K1998, 254);
  });
  // Several changes in a row mean the N-form of the direction.
  AblaufStrg_rec_t& a = Teil->Konfig.Eingabekonfig_rec.AblaufStrg;
  // Items 8 and 9 arrive separately, so the pair is compared after parsing, when both are in the
  // record. With AnzChange 3, egWert becomes egNWerte; with 1 it stays egWert. The step works one
  // way: an egNWerte that was read with a count of 1 is not turned back. It also runs after
  // reading a single item, because a new count can meet a direction that was stored earlier.
  if (a.AnzChange > 1 && a.ChangeMerkmal == egWert) a.ChangeMerkmal = egNWerte;
  // The same rule for subgroups, using their own count from item 10: AnzChangeStpr 2 turns
  // egStichpr into egNStichpr. A direction changed by the line above is no longer egWert or
  // egStichpr, so at most one of the two rules applies.
  if (a.AnzChangeStpr > 1 && a.ChangeMerkmal == egStichpr) a.ChangeMerkmal = egNStichpr;
  // Reached for each text that was handed to the codec, whatever its tokens held.
  return 0;
}

// Writes one of three things to `Text`: the values, a display name (flag 1) or a path (flag 256).
// An `Item` of 0 or less stands for all items. Returns 0 on success, 32 when the record or a
// needed `DBText` is missing and 256 for an item number beyond the list. `Teil` is not const
// because the call can update one field of the record before writing.
int TeKonfigToString(std::string& Text, teil_rec_t* Teil, int Item, uint64_t Flags, DB_text_t* DBText) {
  // Tested before `Text` is cleared, so without a record the caller's string keeps its old
  // content.
  if (!Teil) return 32;
  // From here on a failing call leaves no old text behind that could be taken for a result.
  Text.clear();
  // Flag 1 needs the text database for looking up names. Flag 2 demands it as well, though it
  // doesn't choose an output here: with flag 2 alone the values are written. A path needs no
  // database, so flag 256 works with a null `DBText`.
  if (((Flags & 1) != 0 || (Flags & 2) != 0) && !DBText) return 32;
  // The lower end needs no such test, as 0 and negative numbers mean the whole list. This check
  // has to stay ahead of the name lookup, which uses the item number as an index into the table
  // without testing it again.
  if (Item > kTeKonfigItems) {
    // the "0" token is replaced by the name or path buffer, which no item filled
    if ((Flags & 1) == 0 && (Flags & 256) == 0) Text = "0";
    // `Text` is already set at this point: "0" for values, which a caller can use like the token
    // of an item without content, and empty for a name or path.
    return 256;
  }
  // Item 11 is written from NoZusatzDaten, while the rest of the program may have changed just
  // IsTeilemessung. Deriving it here keeps the two in step, so reading the text again gives the
  // same flag, since item 11 sets IsTeilemessung by comparing with the same constant. A larger
  // number read earlier is thereby brought down to the constant, and a smaller one to 0. It runs
  // for name and path requests too, so these can also change the record.
  if (Item <= 0 || Item == kTeKonfigItemNoZusatzDaten)
    Teil->Konfig.NoZusatzDaten =
        Teil->Konfig.Eingabekonfig_rec.AblaufStrg.IsTeilemessung ? kNoZusatzDatenPartMeasurement : 0;
  // The flags may be set together. Both searches below then run, and the path is the one returned.
  const bool wantName = (Flags & 1) != 0, wantPath = (Flags & 256) != 0;
  // Values are the default output, used when neither names nor paths are asked for. This branch
  // uses the compiled rows; the code after it works on the full table, because the compiled list
  // has no names.
  if (!wantName && !wantPath) {
    // The mirror of the call in StringToTeKonfig: the same rows and the same tail field, so a text
    // written here can be read there. The tail goes in through a callback, which leaves it to the
    // codec when to add it. `Teil` is captured as a pointer and used during the call, so the
    // record must stay alive just that long.
    BuildConfigTextInto(Text, *Teil, Item, TeKonfigRows(),
                        [Teil](std::string& out) { AppendConfigTail(out, Teil->Konfig.CompatStr_K1998, 254); });
    return 0;
  }
  // Names are meant for one item; over all items they are the last item's that sets one.
  const auto& table = Table();
  // Both start empty and stay so when no row in the range supplies one; that is not treated as an
  // error.
  std::string name, path;
  // A single item gives a range of one, so the same loops serve both cases. For the whole list the
  // search starts at index kTeKonfigItems - 1, so that constant must not exceed the number of rows
  // in the table, which runs to item 278. Raise it together with adding a row.
  const int first = Item <= 0 ? 1 : Item, last = Item <= 0 ? kTeKonfigItems : Item;
  // Goes from the highest item down and stops at the first one that gives a name, which yields the
  // last name of the range without looking up the others. The test of `wantName` in the condition
  // skips the loop, and with it the use of `DBText`, when just a path is wanted.
  for (int i = last; wantName && i >= first; --i)
    if (ConfigItemDisplayName(DBText, table[static_cast<size_t>(i - 1)].Name, name)) break;
  // The same search for paths, where a null pointer means that the row has none: a request for
  // item 161 alone ends with an empty path, while one for item 45 returns its string on the first
  // pass.
  for (int i = last; wantPath && i >= first; --i)
    if (const char* p = table[static_cast<size_t>(i - 1)].Name.Path) {
      // Copies the literal into a string, so the caller gets text of its own and no pointer into
      // the table.
      path = p;
      break;
    }
  // The path wins when both flags are set. Because of this, a caller who wants both has to call
  // twice.
  Text = wantPath ? path : name;
  // A request for the whole list also gets a slash and the stored tail, so its result is a name or
  // path followed by the tail. A single item gets the bare name or path.
  if (Item <= 0) {
    Text += '/';
    AppendConfigTail(Text, Teil->Konfig.CompatStr_K1998, 254);
  }
  // Also returned when the item has neither name nor path, so callers have to look at `Text` to
  // notice that.
  return 0;
}

// Tells whether an item number is in the fixed set 8-10, 13-15, 21 and 24-33. The set follows
// numbers, not structures: besides items stored in AblaufStrg it takes in some of GlobalAblaufStrg
// (27 to 29), PruefPlan (26, 30 and 32) and QRKAnzeige (31), while 19 and 34, which are stored in
// AblaufStrg, lie outside it.
bool IsTeKonfigAblaufItem(int Item) {
  // 11 and 12 fall between the first two ranges and 22 and 23 between 21 and the last one, so
  // these give false, as do 0 and negative numbers. The numbers repeat those of the table by hand;
  // an item that gets a new meaning has to be checked here too.
  return (Item >= 8 && Item <= 10) || (Item >= 13 && Item <= 15) || Item == 21 || (Item >= 24 && Item <= 33);
}

}  // namespace lorvik
