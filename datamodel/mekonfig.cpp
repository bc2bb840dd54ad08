/*
 * Reads and writes the configuration of a characteristic as a text of 162 slash-separated items
 * plus a tail. A table of rows ties every item number to a field, a constant or a small piece of
 * custom code, and the shared codec walks that table for parsing and building alike. ParseMeKonfig
 * stores what follows the last item in CompatStr_K2998, and BuildMeKonfig appends it again. The
 * larger part of the code above the table writes Bar_Scale in a fixed-width scientific notation,
 * with a fast integer path and std::to_chars for the values that path declines.
 */
#include "datamodel/mekonfig.h"

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "datamodel/config_text_codec.h"
#include "datamodel/zusatzdaten_flags.h"
#include "graphics/font_info.h"
#include "platform/os/number_text.h"

namespace lorvik {

namespace {

using Row = TConfigItem<merkmal_rec_t>;
using K = TConfigItemKind;

// The number of a token that reads as a whole 32-bit integer ("." or "," allowed).
std::optional<int32_t> WholeNumber(const std::optional<std::string_view>& t) {
  if (!t) return std::nullopt;
  // The plain integer form is tried first; the real parser then catches forms such as "3.0", which
  // gives 3, while "3.5" gives nothing.
  if (auto n = ParseConfigInt32(*t)) return n;
  auto d = ParseConfigReal(*t);
  // The range is checked before the cast, because converting a double outside the range of int32_t
  // is undefined. NaN fails the comparison with its own truncation, and infinity fails the range
  // check.
  if (!d || std::trunc(*d) != *d || *d < INT32_MIN || *d > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*d);
}

// Bar_Scale as " 1.50000000000000E+0000": sign or blank, 15 significant digits, a four-digit
// exponent; always with ".".
struct BarScale {
  // A type of its own makes `out +=` in the rows pick the operator below. A bare double would be
  // converted to a single char by std::string.
  double Value;
};
// The 15 significant digits of |v| (1e-7 <= |v| < 1e15) rounded as to_chars rounds them, and the
// decimal exponent: the value scaled to 15 integer digits by one exact power of ten, rounded.
// False where the scaled value lies too near a rounding midpoint for the product's error (within
// 2^-53 of it, relatively) to leave the answer sure; to_chars decides those.
bool FifteenDigits(double v, uint64_t& digits, int& exponent) {
  // Writes digits and exponent only when it returns true. For 0.25 it gives 250000000000000 and
  // -1, which is printed as " 2.50000000000000E-0001".
  const double a = std::fabs(v);
  // Written as a negation so that NaN is refused as well. Zero falls below the lower bound and is
  // left to to_chars. The bounds keep the scaling power between 10^0 and 10^21, and powers of ten
  // are exact in a double up to 10^22.
  if (!(a >= 1e-7 && a < 1e15)) return false;
  // the exponent of a, or of a times 1e7 below 1 (the scaled value's range check catches a
  // guess that the rounding of that product put off by one)
  const double probe = a >= 1 ? a : a * 1e7;
  // Finds the largest e up to 14 with 10^e <= probe. For 0.25 the probe is 2500000, so e is 6, and
  // taking off the 7 that the probe added gives -1.
  int e = 0;
  while (e < 14 && probe >= os::ExactPow10(e + 1)) ++e;
  if (a < 1) e -= 7;
  // One multiplication by an exact power means one rounding error only. 0.25 * 10^15 is
  // 250000000000000, an integer of 15 digits.
  const double x = a * os::ExactPow10(14 - e);
  // A product on the wrong side of a decade by its error still rounds to the power of ten there,
  // which is what the value rounds to.
  if (!(x >= 1e14 && x < 1e15)) return false;
  const std::optional<uint64_t> rounded = os::SureRound(x);
  if (!rounded) return false;
  digits = *rounded;
  exponent = e;
  // Rounding up can produce a sixteenth digit: 9.999999999999996 scales to about 999999999999999.6
  // and rounds to 10^15. The digits go back to 1 followed by 14 zeros and the exponent rises by
  // one, so the text reads 1.00000000000000E+0001.
  if (digits == 1000000000000000) {
    digits = 100000000000000;
    ++exponent;
  }
  return true;
}

std::string& operator+=(std::string& out, BarScale b) {
  // Infinity and NaN are written as 1.0, the same value that item 36 takes when its token is
  // missing or unreadable.
  const double v = std::isfinite(b.Value) ? b.Value : 1.0;
  char buf[40];
  uint64_t digits = 0;
  int exponent = 0;
  // Both branches must produce the same text for the same value, so a change to the layout has to
  // be made in each of them.
  if (FifteenDigits(v, digits, exponent)) {
    char* p = buf;
    *p++ = v < 0 ? '-' : ' ';
    // the 15 digits, the point after the first
    p[1] = '.';
    // Fills from the right: the 14 low digits go to positions 15 down to 2, past the point at
    // position 1, and the leading digit that remains goes to position 0. 150000000000000 becomes
    // "1.50000000000000".
    for (int i = 15; i >= 2; --i, digits /= 10) p[i] = static_cast<char>('0' + digits % 10);
    p[0] = static_cast<char>('0' + digits);
    p += 16;
    *p++ = 'E';
    *p++ = exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    // Division and remainder run from left to right, so each pass isolates one decimal place: an
    // exponent of 12 gives 0, 0, 1, 2. Leading zeros are kept because the width is fixed.
    for (int unit = 1000; unit > 0; unit /= 10) *p++ = static_cast<char>('0' + e / unit % 10);
    return out.append(buf, p);
  }
  // Precision 14 counts the digits after the point, which makes 15 significant ones. to_chars
  // ignores the locale, so the separator is a point for every user.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  const std::string_view s(buf, ec == std::errc() ? static_cast<size_t>(end - buf) : 0);
  const size_t e = s.find('e');  // 1.50000000000000e+00
  // Without an exponent in the result there is nothing to rearrange, so the text for 1.0 is
  // written.
  if (e == std::string_view::npos) return out += " 1.00000000000000E+0000";
  if (s.front() != '-') out += ' ';
  out.append(s.substr(0, e));
  out += 'E';
  out += s[e + 1];
  const std::string_view exp = s.substr(e + 2);
  // to_chars writes at least two exponent digits, and zeros fill them up to four: "07" becomes
  // "0007" and "100" becomes "0100". Without the test on the size, the unsigned subtraction could
  // wrap.
  out.append(exp.size() < 4 ? 4 - exp.size() : 0, '0');
  return out.append(exp);
}

// Shortens the paths in the rows: m.E.PruefPlan stands for m.Konfig.Eingabekonfig_rec.PruefPlan.
// Any separate identifier E is replaced while this is defined, so it is removed after the table.
#define E Konfig.Eingabekonfig_rec
#define LORVIK_NUM(item, kind, def, lo, hi, field) \
  LORVIK_CONFIG_NUM_ROW(merkmal_rec_t, item, kind, def, lo, hi, field)
// Enum fields go through a pair of conversion functions, so the number in the text is the code
// they define and does not depend on how the enum is numbered in memory.
#define LORVIK_ENUM(item, field)                                                                   \
  Row {                                                                                            \
    item, K::Int, 0, 0, 0, [](const merkmal_rec_t& m) -> int64_t { return EingabeRichtungToCode(m.field); }, \
        [](merkmal_rec_t& m, int64_t v) { m.field = CodeToEingabeRichtung(static_cast<int32_t>(v)); },      \
        nullptr, nullptr, nullptr, nullptr                                                         \
  }
// One member of ZusatzdatenEinzeln is spread over several items that differ in kind. Pruefer, for
// instance, is item 3 with kind 0, item 4 with kind 1 and item 91 with kind 3, so these items
// share one field and have to be changed together.
#define LORVIK_ZD(item, name, kind) \
  LORVIK_CONFIG_ZD_ROW(merkmal_rec_t, item, E.Zusatzdaten.ZusatzdatenEinzeln.name, kind)
// For items with rules of their own. The read part sees the record m, the raw token t, which is
// empty when the item is absent, and v, the token as an integer or empty if it is not one. The
// write part is an expression appended to out, so it may be text, a TConfigNum or a BarScale.
// Braces do not protect commas from the preprocessor: a comma outside parentheses in either part
// would split the macro argument.
#define CUSTOM_ROW(item, read, write)                                                          \
  Row {                                                                                        \
    item, K::Custom, 0, 0, 0, nullptr, nullptr, nullptr, nullptr,                              \
        []([[maybe_unused]] merkmal_rec_t& m, const std::optional<std::string_view>& t) {                        \
          [[maybe_unused]] std::optional<int64_t> v = t ? ParseConfigInt32(*t) : std::nullopt; \
          read                                                                                 \
        },                                                                                     \
        [](std::string& out, [[maybe_unused]] const merkmal_rec_t& m, [[maybe_unused]] uint64_t flags) { out += write; }          \
  }
// Holds a place in the text without a field behind it: there are no accessors, and the number sits
// in the column that other rows use for the default.
#define LORVIK_CONST(item, number) \
  Row { item, K::Const, number, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }

// Created on the first call and shared by parsing and building. The text carries no names, only
// positions, so the item numbers are the format: inserting or renumbering a row would shift every
// later value in texts already stored. The columns after the kind are the default, the lower and
// the upper bound.
const std::vector<Row>& MeKonfigRows() {
  // Several items treat odd input in their own way. Item 22 accepts 0, 1, 2 and 4 and turns
  // anything else into 0. Item 33 becomes -1 without a whole number. Item 34 keeps its field on a
  // decimal such as "1.5" but clears it when the token is no number. Item 55 is written as "=" and
  // always reads as false. Item 77 is true when the token is missing or unreadable, and item 82
  // caps numbers above 1 at 1. Item 158 is written as 0 when all bits of kMeKonfigStorageFormat
  // are set.
  static const std::vector<Row> rows = CompileConfigRows<merkmal_rec_t>({
      LORVIK_NUM(1, K::Checked, 1, 0, 255, Konfig.aufruf_berech),
      LORVIK_NUM(2, K::Int, 0, 0, 0, Konfig.be_aktiv),
      LORVIK_ZD(3, Pruefer, 0),
      LORVIK_ZD(4, Pruefer, 1),
      LORVIK_ZD(5, Maschine, 0),
      LORVIK_ZD(6, Maschine, 1),
      LORVIK_ZD(7, Text, 0),
      LORVIK_ZD(8, Text, 1),
      LORVIK_NUM(9, K::IntOrKeep, 0, 0, 0, Konfig.SpaltenbreiteMMTab),
      LORVIK_NUM(10, K::Int, 1, 0, 0, E.WerteEingabe.BreiteK0001),
      LORVIK_ZD(11, Datum, 0),
      LORVIK_ZD(12, Zeit, 0),
      LORVIK_ZD(13, Attr, 0),
      LORVIK_ZD(14, Ereignis, 0),
      LORVIK_ZD(15, Charge, 0),
      LORVIK_NUM(16, K::BoolEq1, 0, 0, 0, E.Zusatzdaten.UebernahmeOptionen.VorgabeWertNeu),
      LORVIK_ZD(17, Datum, 1),
      LORVIK_ZD(18, Zeit, 1),
      LORVIK_ZD(19, Attr, 1),
      LORVIK_ZD(20, Ereignis, 1),
      LORVIK_ZD(21, Charge, 1),
      CUSTOM_ROW(22, { m.E.PruefPlan.PrueffrequenzArt = v && (*v == 0 || *v == 1 || *v == 2 || *v == 4) ? uint8_t(*v) : 0; }, TConfigNum{m.E.PruefPlan.PrueffrequenzArt}),
      LORVIK_ZD(23, Nest, 0),
      LORVIK_ZD(24, Nest, 1),
      LORVIK_ZD(25, Pruefmittel, 0),
      LORVIK_ZD(26, Pruefmittel, 1),
      LORVIK_ZD(27, PParam, 0),
      LORVIK_ZD(28, PParam, 1),
      LORVIK_ZD(29, Auftrag, 0),
      LORVIK_ZD(30, Auftrag, 1),
      LORVIK_ZD(31, Massnahme, 0),
      LORVIK_ZD(32, Massnahme, 1),
      CUSTOM_ROW(33, { auto n = WholeNumber(t); m.Konfig.qrktime = n ? *n : -1; }, TConfigNum{m.Konfig.qrktime}),
      CUSTOM_ROW(34, {
        auto d = t ? ParseConfigReal(*t) : std::nullopt;
        auto& f = m.E.Zusatzdaten.UebernahmeOptionen.FillToAktuellemWert;
        if (!d) f = false;
        else if (auto n = WholeNumber(t)) f = *n > 0;  // with decimals the field stays
      }, TConfigNum{m.E.Zusatzdaten.UebernahmeOptionen.FillToAktuellemWert}),
      CUSTOM_ROW(35, {
        auto d = t ? ParseConfigReal(*t) : std::nullopt;
        const bool on = d && std::trunc(*d) != 0;
        m.E.Zusatzdaten.UebernahmeOptionen.VorgabeWertNeu = on;
        if (on) {
          // Switching the option on also resets the two cursor fields; switching it off leaves
          // them as they are. The token is truncated first, so "0.5" counts as off and "1.5" as
          // on.
          m.Konfig.wert_ueb_stelle_b = false;
          m.Konfig.wert_cursorPos = 0;
        }
      }, (m.E.Zusatzdaten.UebernahmeOptionen.VorgabeWertNeu ? "1" : "0")),
      CUSTOM_ROW(36, {
        auto d = t ? ParseConfigReal(*t) : std::nullopt;
        m.E.WerteEingabe.Bar_Scale = d ? *d : 1.0;
      }, BarScale{m.E.WerteEingabe.Bar_Scale}),
      CUSTOM_ROW(37, { auto n = WholeNumber(t); m.E.WerteEingabe.Bar_Art = n ? *n : 0; }, TConfigNum{m.E.WerteEingabe.Bar_Art}),
      LORVIK_ZD(38, Ursache, 0),
      LORVIK_ZD(39, Ursache, 1),
      LORVIK_NUM(40, K::Int, 1, 0, 0, Konfig.LastWertNr),
      LORVIK_NUM(41, K::BoolEq1, 0, 0, 0, E.WerteEingabe.Betragsbildung),
      LORVIK_NUM(42, K::Int, 0, 0, 0, DT_LetztePruefung),
      LORVIK_NUM(43, K::Int, 0, 0, 0, E.PruefPlan.Prueffrequenz),
      LORVIK_NUM(44, K::LowByte, 0, 0, 0, E.AblaufStrg.WechselInnerhalbMerkmalsgruppen),
      LORVIK_ENUM(45, E.AblaufStrg.ChangeMerkmal),
      LORVIK_NUM(46, K::Int, 1, 0, 0, E.AblaufStrg.AnzChange),
      LORVIK_NUM(47, K::Int, 1, 0, 0, E.AblaufStrg.AnzChangeStpr),
      LORVIK_ENUM(48, E.AblaufStrg.GrpChangeMerkmal),
      LORVIK_NUM(49, K::Int, 1, 0, 0, E.AblaufStrg.GrpAnzChange),
      LORVIK_NUM(50, K::Int, 1, 0, 0, E.AblaufStrg.GrpAnzChangeStpr),
      LORVIK_NUM(51, K::LowByte, 0, 0, 0, E.AblaufStrg.IsTeilemessung),
      LORVIK_NUM(52, K::LowByte, 0, 0, 0, E.AblaufStrg.IsGruppenmessung),
      LORVIK_NUM(53, K::LowByte, 0, 0, 0, E.AblaufStrg.ZusatzdatenUeberspringen),
      LORVIK_NUM(54, K::LowByte, 0, 0, 0, E.AblaufStrg.AutoMMZuKanalSuchen),
      CUSTOM_ROW(55, { m.E.AblaufStrg.UebKanalBeiWdhMessung = false; }, "="),
      LORVIK_NUM(56, K::Int, 0, 0, 0, WerteZaehlerKalib),
      LORVIK_ENUM(57, E.HinweiseKonfig.egShowHinweis),
      LORVIK_NUM(58, K::Int, 0, 0, 0, E.HinweiseKonfig.AnzWerte),
      LORVIK_NUM(59, K::Int, 0, 0, 0, E.HinweiseKonfig.AnzStichproben),
      LORVIK_NUM(60, K::Int, 0, 0, 0, E.HinweiseKonfig.KFeld2Show),
      LORVIK_NUM(61, K::Checked, 0, 0, 255, E.HinweiseKonfig.ToDoAction),
      LORVIK_NUM(62, K::LowByte, 0, 0, 0, E.HinweiseKonfig.MessungUeberspringen),
      LORVIK_NUM(63, K::LowByteBool, 0, 0, 0, E.HinweiseKonfig.ExportFeldinhalt),
      LORVIK_NUM(64, K::Int, 0, 0, 0, E.HinweiseKonfig.KFeld2Export),
      LORVIK_ZD(65, K0014, 0),
      LORVIK_ZD(66, K0014, 1),
      LORVIK_ZD(67, K0015, 0),
      LORVIK_ZD(68, K0015, 1),
      LORVIK_ZD(69, K0016, 0),
      LORVIK_ZD(70, K0016, 1),
      LORVIK_ZD(71, K0017, 0),
      LORVIK_ZD(72, K0017, 1),
      LORVIK_NUM(73, K::IntOrKeep, 0, 0, 0, Konfig.dummy_SK73),
      LORVIK_NUM(74, K::IntOrKeep, 0, 0, 0, Konfig.dummy_SK74),
      LORVIK_NUM(75, K::BoolEq1, 0, 0, 0, DataCrossLink),
      LORVIK_NUM(76, K::BoolEq1, 0, 0, 0, E.AblaufStrg.MessungAbschlussBestaetigen),
      CUSTOM_ROW(77, { m.E.AblaufStrg.UseInheritedSettings = !v || *v == 1; }, (m.E.AblaufStrg.UseInheritedSettings ? "1" : "0")),
      LORVIK_NUM(78, K::Checked, 0, 0, 255, E.Zusatzdaten.EingabeOptionen.ZusatzMode),
      LORVIK_NUM(79, K::Checked, 0, 0, 255, E.Zusatzdaten.EingabeOptionen.IsTeileMessung),
      LORVIK_NUM(80, K::Checked, 0, 0, 255, E.Zusatzdaten.EingabeOptionen.IsGruppenmessung),
      LORVIK_NUM(81, K::LowByte, 0, 0, 0, E.Zusatzdaten.EingabeOptionen.ZDBeiManuellWechsel),
      CUSTOM_ROW(82, { m.E.Zusatzdaten.EingabeOptionen.UseInheritedSettings = v ? (*v > 1 ? 1 : int32_t(*v)) : 1; }, TConfigNum{m.E.Zusatzdaten.EingabeOptionen.UseInheritedSettings}),
      LORVIK_NUM(83, K::Int, 0, 0, 0, E.WerteEingabe.Eingabeschema),
      LORVIK_NUM(84, K::LowByte, 0, 0, 0, E.PruefPlan.PrueffrequenzBezugStichprobe),
      LORVIK_NUM(85, K::IntOrKeep, 0, 0, 0, Konfig.dummy_Sk85),
      LORVIK_NUM(86, K::IntOrKeep, 0, 0, 0, Konfig.dummy_sk86),
      LORVIK_ZD(87, Datum, 3),
      LORVIK_ZD(88, Zeit, 3),
      LORVIK_ZD(89, Charge, 3),
      LORVIK_ZD(90, Nest, 3),
      LORVIK_ZD(91, Pruefer, 3),
      LORVIK_ZD(92, Maschine, 3),
      LORVIK_ZD(93, Auftrag, 3),
      LORVIK_ZD(94, Pruefmittel, 3),
      LORVIK_ZD(95, Text, 3),
      LORVIK_ZD(96, PParam, 3),
      LORVIK_NUM(97, K::InRange, 0, 0, 255, E.Zusatzdaten.ResetOptionen.ZusatzMode),
      LORVIK_NUM(98, K::InRange, 0, 0, 255, E.Zusatzdaten.ResetOptionen.IsTeileMessung),
      LORVIK_ZD(99, Ereignis, 3),
      LORVIK_NUM(100, K::InRange, 0, 0, 255, E.Zusatzdaten.ResetOptionen.IsGruppenmessung),
      LORVIK_ZD(101, Massnahme, 3),
      LORVIK_ZD(102, Ursache, 3),
      LORVIK_ZD(103, K0014, 3),
      LORVIK_ZD(104, K0015, 3),
      LORVIK_ZD(105, K0016, 3),
      LORVIK_ZD(106, K0017, 3),
      LORVIK_NUM(107, K::IntOrKeep, 0, 0, 0, Konfig.dummy_sk107),
      LORVIK_NUM(108, K::Int, 1, 0, 0, E.Zusatzdaten.ResetOptionen.UseInheritedSettings),
      LORVIK_NUM(109, K::InRange, 0, 0, 65534, E.PruefPlan.AnzProSchicht),
      LORVIK_NUM(110, K::InRange, 0, 0, 86399, E.PruefPlan.PrueffreqStart),
      LORVIK_NUM(111, K::InRange, 0, 0, 86399, E.PruefPlan.PrueffreqEnd),
      LORVIK_NUM(112, K::LowByte, 1, 0, 0, E.PruefPlan.UseInheritedSettings),
      LORVIK_NUM(113, K::Int, 0, 0, 0, E.PruefPlan.Vorwarnfrequenz),
      LORVIK_ZD(114, K0054, 0),
      LORVIK_ZD(115, K0054, 4),
      LORVIK_ZD(116, K0055, 0),
      LORVIK_ZD(117, K0055, 4),
      LORVIK_ZD(118, K0056, 0),
      LORVIK_ZD(119, K0056, 4),
      LORVIK_ZD(120, K0057, 0),
      LORVIK_ZD(121, K0057, 4),
      LORVIK_ZD(122, K0058, 0),
      LORVIK_ZD(123, K0058, 4),
      LORVIK_ZD(124, K0059, 0),
      LORVIK_ZD(125, K0059, 4),
      LORVIK_ZD(126, K0060, 0),
      LORVIK_ZD(127, K0060, 4),
      LORVIK_ZD(128, K0061, 0),
      LORVIK_ZD(129, K0061, 4),
      LORVIK_ZD(130, K0062, 0),
      LORVIK_ZD(131, K0062, 4),
      LORVIK_ZD(132, K0063, 0),
      LORVIK_ZD(133, K0063, 4),
      LORVIK_ZD(134, K0080, 0),
      LORVIK_ZD(135, K0080, 4),
      LORVIK_ZD(136, K0081, 0),
      LORVIK_ZD(137, K0081, 4),
      LORVIK_NUM(138, K::Int, 0, 0, 0, E.Pruefintervall.Pruefintervalldyn.PruefintervalleDynamisieren),
      LORVIK_CONST(139, 0),
      LORVIK_CONST(140, 1),
      LORVIK_CONST(141, 0),
      LORVIK_CONST(142, 0),
      LORVIK_CONST(143, 1),
      LORVIK_NUM(144, K::Int, 0, 0, 0, E.Pruefintervall.Pruefintervalldyn.PruefintervallAutoVeraendern),
      LORVIK_NUM(145, K::Int, 0, 0, 0, E.CalibPMAuswahlFilter.GroupId),
      LORVIK_NUM(146, K::Int, 0, 0, 0, E.CalibPMAuswahlFilter.ClassId),
      LORVIK_NUM(147, K::Int, 0, 0, 0, E.CalibPMAuswahlFilter.ManufacId),
      LORVIK_NUM(148, K::Int, 0, 0, 0, E.CalibPMAuswahlFilter.DivisionId),
      Row{149, K::Fixed, 0, 0, 39, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
          [](const merkmal_rec_t& m) -> const char16_t* { return m.E.CalibPMAuswahlFilter.HomeLocation; }},
      LORVIK_NUM(150, K::LowByte, 1, 0, 0, E.PrueflosMessung.UseInheritedSettings),
      LORVIK_NUM(151, K::LowByte, 1, 0, 0, E.PrueflosMessung.KeineSondermessungAmAnfang),
      LORVIK_NUM(152, K::LowByte, 1, 0, 0, E.PrueflosMessung.KeineSondermessungAmEnde),
      LORVIK_NUM(153, K::Int, 0, 0, 0, E.PrueflosMessung.KFeld4Prueflos),
      LORVIK_NUM(154, K::Int, 0, 0, 0, E.PrueflosMessung.AttributFuerMastermessung),
      LORVIK_NUM(155, K::LowByte, 0, 0, 0, E.PrueflosMessung.MeldungAusgebenMastermessung),
      LORVIK_NUM(156, K::LowByte, 0, 0, 0, E.PrueflosMessung.MeldungAusgebenLosende),
      LORVIK_NUM(157, K::Int, 0, 0, 0, DT_NaechstePruefung),
      CUSTOM_ROW(158, { m.TheoDimId_DataSrvr = v ? int32_t(*v) : 0; }, TConfigNum{(flags & kMeKonfigStorageFormat) == kMeKonfigStorageFormat ? 0 : m.TheoDimId_DataSrvr}),
      LORVIK_CONST(159, 0),
      LORVIK_NUM(160, K::LowByte, 0, 0, 0, Gage.GageSetting.OnlineAnzeige),
      LORVIK_NUM(161, K::Int, 0, 0, 0, VDA51_InitialVersuchsTyp),
      LORVIK_NUM(162, K::Int, -1, 0, 0, VDA51_InitalMethode),

  });
  return rows;
}

#undef LORVIK_CONST
#undef CUSTOM_ROW
#undef LORVIK_ZD
#undef LORVIK_ENUM
#undef LORVIK_NUM
#undef E

}  // namespace

// Returns 0 whatever the text holds; only a missing record gives 32. Unreadable tokens are settled
// by the rule of their row and are not reported.
int ParseMeKonfig(const std::string& Text, merkmal_rec_t* Merkmal, int Item) {
  if (!Merkmal) return 32;
  ParseConfigText(Text, *Merkmal, Item, MeKonfigRows(), [](merkmal_rec_t& m, std::string_view tail) {
    SetConfigTail(tail, m.Konfig.CompatStr_K2998, 254);
  });
  return 0;
}

int BuildMeKonfig(std::string& Text, const merkmal_rec_t* Merkmal, int Item, uint64_t Flags, const DB_text_t* DBText) {
  if (!Merkmal) return 32;
  // Cleared after the record check but before the one for DBText, so a missing record leaves the
  // old text in place while a missing DBText leaves it empty.
  Text.clear();
  // Either of the two lowest flag bits makes DBText mandatory. Flags of 0 or 4 pass without it,
  // while 1, 2, 3 or 5 return 32 when it is null.
  if ((Flags & 1) != 0 || (Flags & 2) != 0) {
    if (!DBText) return 32;
  }
  // The tail is appended straight into Text through the callback, with no string in between. Flags
  // travel along to the writers of the custom rows, where item 158 looks at them.
  BuildConfigTextInto(
      Text, *Merkmal, Item, MeKonfigRows(),
      [Merkmal](std::string& out) { AppendConfigTail(out, Merkmal->Konfig.CompatStr_K2998, 254); }, Flags);
  return 0;
}

}  // namespace lorvik
