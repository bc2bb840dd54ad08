// Characteristic group fields K5000-K5099: the rows, the packed CAD properties and the packed
// input configuration of a group.
#include "kfields/group_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>
#include <limits>

#include "core/sys_record.h"
#include "datamodel/config_text_codec.h"
#include "datamodel/kernel_records.h"
#include "datamodel/zusatzdaten_flags.h"
#include "kfields/code_texts.h"
#include "kfields/kernel_texts.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_frame.h"
#include "kfields/range_rules.h"

namespace lorvik {
namespace {

// The record arrives as an untyped pointer and must be a gruppen_rec_t. KFeld5000Operation puts
// a.gruppen into the frame and clears the value flags when it is null, so the value branches,
// which dereference it, are not asked for without a group.
gruppen_rec_t& Group(void* rec) { return *static_cast<gruppen_rec_t*>(rec); }
gruppen_rec_t& Group(const FieldCase& fc) { return Group(fc.rec); }

// ---- K5022: CAD feature properties ----

std::string CutSlashToken(std::string& rest) {
  // Takes the text before the first slash and removes it together with the slash: "8/1/0.5" gives
  // "8" and leaves "1/0.5". Without a slash the whole rest is the token and nothing remains, so
  // further calls return empty tokens.
  const size_t slash = rest.find('/');
  std::string token = rest.substr(0, slash);
  rest.erase(0, slash == std::string::npos ? std::string::npos : slash + 1);
  return token;
}

// Reads one item of the CAD text into its member. The token is tried as an integer and as a real
// number beforehand; one that can't be read stores 0 or false, and an unknown item number changes
// nothing.
void ReadCADItem(CAD3D_AddFeatureProps_rec_t& p, int item, const std::string& token) {
  const std::optional<int64_t> whole = ParseConfigInt(token);
  const std::optional<double> real = ParseConfigReal(token);
  switch (item) {
    // The cast keeps the low eight bits, so 300 is stored as 44.
    case 1: p.NoOfPolygonSlides = static_cast<uint8_t>(whole ? *whole : 0); break;
    // Only the low byte decides: 1 gives true, while 256 gives false.
    case 2: p.InnerMeasure = whole && (*whole & 0xFF) != 0; break;
    case 3: p.axis_x = real ? *real : 0.0; break;
    case 4: p.axis_y = real ? *real : 0.0; break;
    case 5: p.axis_z = real ? *real : 0.0; break;
    case 6: {
      // an integer token keeps all 64 bits; only a real one is rounded
      uint64_t id = 0;
      // Tried as an unsigned number first, because identifiers above the signed 64-bit range would
      // not fit the integer reading. The token must be used up to its end; an empty one would pass
      // that test as well and is excluded. Digits too large for 64 bits leave id at 0. A negative
      // integer takes the second way and wraps around, and a real number is rounded only below
      // 9.2e18, where llround still has a result in range.
      const char* end = token.data() + token.size();
      if (std::from_chars(token.data(), end, id).ptr == end && !token.empty())
        p.CadObjId = id;
      else if (whole)
        p.CadObjId = static_cast<uint64_t>(*whole);
      else
        p.CadObjId = real && std::fabs(*real) < 9.2e18 ? static_cast<uint64_t>(std::llround(*real)) : 0;
      break;
    }
    default: break;
  }
}

// The counterpart of ReadCADItem. The item numbers in both switches have to stay the same, or a
// text would be read back into other members. An unknown item gives an empty text.
std::string CADItemText(const CAD3D_AddFeatureProps_rec_t& p, int item) {
  switch (item) {
    case 1: return std::to_string(p.NoOfPolygonSlides);
    case 2: return p.InnerMeasure ? "1" : "0";
    case 3: return CADRealText(p.axis_x);
    case 4: return CADRealText(p.axis_y);
    case 5: return CADRealText(p.axis_z);
    case 6: return std::to_string(p.CadObjId);
    default: return std::string();
  }
}

// ---- K5098: the input configuration, one row per item ----

using Row = TConfigItem<gruppen_rec_t>;
using K = TConfigItemKind;

// Shortens the member paths in the rows below. It is a plain text replacement, so it works inside
// g.GK and is undefined again at the end.
#define GK EingabeKonfig_rec
// Makes a row from an item number, a kind, a default and a member path. The getter widens the
// member to 64 bits and the setter casts back to the member's own type, so the path is written
// once and a changed member type is followed. The four null entries are the places that custom
// items such as 12 and 66 fill in part.
#define G_NUM(item, kind, def, field)                                                    \
  Row {                                                                                  \
    item, kind, def, 0, 0, [](const gruppen_rec_t& g) -> int64_t { return g.field; },    \
        [](gruppen_rec_t& g, int64_t v) { g.field = static_cast<decltype(g.field)>(v); }, \
        nullptr, nullptr, nullptr, nullptr                                               \
  }
// Like G_NUM, but with limits passed on in the row and a default of 0. Item 68, for example, has
// the limits 0 and 86399.
#define G_RANGE(item, lo, hi, field)                                                     \
  Row {                                                                                  \
    item, K::InRange, 0, lo, hi, [](const gruppen_rec_t& g) -> int64_t { return g.field; }, \
        [](gruppen_rec_t& g, int64_t v) { g.field = static_cast<decltype(g.field)>(v); }, \
        nullptr, nullptr, nullptr, nullptr                                               \
  }
#define G_BYTE(item, def, field) G_NUM(item, K::LowByte, def, field)
#define G_INT(item, def, field) G_NUM(item, K::Int, def, field)
// Here the text holds the code from EingabeRichtungToCode and not the enumerator's own value.
// Reading and writing must use this pair of functions together.
#define G_ENUM(item, field)                                                                           \
  Row {                                                                                               \
    item, K::Int, 0, 0, 0, [](const gruppen_rec_t& g) -> int64_t { return EingabeRichtungToCode(g.field); }, \
        [](gruppen_rec_t& g, int64_t v) { g.field = CodeToEingabeRichtung(static_cast<int32_t>(v)); },      \
        nullptr, nullptr, nullptr, nullptr                                                            \
  }
// Packs settings of one additional-data record into a single integer. The kind chooses which of
// them, so one record can stand behind several items: Datum is item 15 with kind 0, item 42 with
// kind 3 and item 71 with kind 1. Getter and setter must get the same kind.
#define G_ZD(item, name, kind)                                                                    \
  Row {                                                                                           \
    item, K::Int, 0, 0, 0,                                                                        \
        [](const gruppen_rec_t& g) -> int64_t {                                                   \
          int32_t f = 0;                                                                          \
          ZusatzdatenRecToFlags(&g.GK.Zusatzdaten.ZusatzdatenEinzeln.name, kind, f);              \
          return f;                                                                               \
        },                                                                                        \
        [](gruppen_rec_t& g, int64_t v) {                                                         \
          FlagsToZusatzdatenRec(static_cast<int32_t>(v), kind, &g.GK.Zusatzdaten.ZusatzdatenEinzeln.name); \
        },                                                                                        \
        nullptr, nullptr, nullptr, nullptr                                                        \
  }
// A reserved item: written 0, its token read and ignored.
#define G_RESERVED(item)                                                                          \
  Row {                                                                                           \
    item, K::Custom, 0, 0, 0, nullptr, nullptr, nullptr, nullptr,                                 \
        [](gruppen_rec_t&, const std::optional<std::string_view>&) {},                            \
        [](std::string& out, const gruppen_rec_t&, uint64_t) { out += '0'; }                      \
  }

// The item table shared by BuildGroupKonfig and ParseGroupKonfig, built on the first call and
// kept. The numbers run from 1 to 124 without a gap and belong to the stored format, so an item no
// longer used should become a reserved one rather than be removed, which would shift those after
// it.
const std::vector<Row>& KonfigRows() {
  static const std::vector<Row> rows = {
      G_BYTE(1, 0, GK.AblaufStrg.WechselInnerhalbMerkmalsgruppen),
      G_ENUM(2, GK.AblaufStrg.ChangeMerkmal),
      G_INT(3, 1, GK.AblaufStrg.AnzChange),
      G_INT(4, 1, GK.AblaufStrg.AnzChangeStpr),
      G_ENUM(5, GK.AblaufStrg.GrpChangeMerkmal),
      G_INT(6, 1, GK.AblaufStrg.GrpAnzChange),
      G_INT(7, 1, GK.AblaufStrg.GrpAnzChangeStpr),
      G_BYTE(8, 0, GK.AblaufStrg.IsTeilemessung),
      G_BYTE(9, 0, GK.AblaufStrg.IsGruppenmessung),
      G_BYTE(10, 0, GK.AblaufStrg.ZusatzdatenUeberspringen),
      G_BYTE(11, 0, GK.AblaufStrg.AutoMMZuKanalSuchen),
      // written 0; whatever it holds, the channel is not taken over on a repeat measurement
      Row{12, K::Custom, 0, 0, 0, nullptr, nullptr, nullptr, nullptr,
          [](gruppen_rec_t& g, const std::optional<std::string_view>&) { g.GK.AblaufStrg.UebKanalBeiWdhMessung = false; },
          [](std::string& out, const gruppen_rec_t&, uint64_t) { out += '0'; }},
      G_BYTE(13, 0, GK.AblaufStrg.MessungAbschlussBestaetigen),
      G_BYTE(14, 1, GK.AblaufStrg.UseInheritedSettings),
      G_ZD(15, Datum, 0), G_ZD(16, Zeit, 0), G_ZD(17, Charge, 0), G_ZD(18, Auftrag, 0), G_ZD(19, Nest, 0),
      G_ZD(20, Pruefer, 0), G_ZD(21, Maschine, 0), G_ZD(22, Pruefmittel, 0), G_ZD(23, Text, 0),
      G_ZD(24, PParam, 0),
      G_BYTE(25, 0, GK.Zusatzdaten.EingabeOptionen.ZusatzMode),
      G_BYTE(26, 0, GK.Zusatzdaten.EingabeOptionen.IsTeileMessung),
      G_ZD(27, Ereignis, 0),
      G_BYTE(28, 0, GK.Zusatzdaten.EingabeOptionen.IsGruppenmessung),
      G_ZD(29, Massnahme, 0), G_ZD(30, Ursache, 0),
      G_BYTE(31, 0, GK.Zusatzdaten.EingabeOptionen.ZDBeiManuellWechsel),
      G_ZD(32, K0014, 0), G_ZD(33, K0015, 0), G_ZD(34, K0016, 0), G_ZD(35, K0017, 0),
      G_RESERVED(36),
      G_INT(37, 1, GK.Zusatzdaten.EingabeOptionen.UseInheritedSettings),
      G_RESERVED(38), G_RESERVED(39), G_RESERVED(40), G_RESERVED(41),
      G_ZD(42, Datum, 3), G_ZD(43, Zeit, 3), G_ZD(44, Charge, 3), G_ZD(45, Nest, 3), G_ZD(46, Pruefer, 3),
      G_ZD(47, Maschine, 3), G_ZD(48, Auftrag, 3), G_ZD(49, Pruefmittel, 3), G_ZD(50, Text, 3),
      G_ZD(51, PParam, 3),
      G_BYTE(52, 0, GK.Zusatzdaten.ResetOptionen.ZusatzMode),
      G_BYTE(53, 0, GK.Zusatzdaten.ResetOptionen.IsTeileMessung),
      G_ZD(54, Ereignis, 3),
      G_BYTE(55, 0, GK.Zusatzdaten.ResetOptionen.IsGruppenmessung),
      G_ZD(56, Massnahme, 3), G_ZD(57, Ursache, 3), G_ZD(58, K0014, 3), G_ZD(59, K0015, 3), G_ZD(60, K0016, 3),
      G_ZD(61, K0017, 3),
      G_RESERVED(62),
      G_INT(63, 1, GK.Zusatzdaten.ResetOptionen.UseInheritedSettings),
      G_INT(64, 0, DT_LetztePruefung),
      G_INT(65, 0, GK.PruefPlan.Prueffrequenz),
      Row{66, K::Custom, 0, 0, 0, nullptr, nullptr, nullptr, nullptr,
          [](gruppen_rec_t& g, const std::optional<std::string_view>& t) {
            // Accepts 0, 1, 2 and 4. A missing or unreadable token, or another number such as 3,
            // stores 0.
            const std::optional<int64_t> v = t ? ParseConfigInt(*t) : std::nullopt;
            g.GK.PruefPlan.PrueffrequenzArt =
                v && (*v == 0 || *v == 1 || *v == 2 || *v == 4) ? static_cast<uint8_t>(*v) : 0;
          },
          [](std::string& out, const gruppen_rec_t& g, uint64_t) { out += std::to_string(g.GK.PruefPlan.PrueffrequenzArt); }},
      G_RANGE(67, 0, 65534, GK.PruefPlan.AnzProSchicht),
      G_RANGE(68, 0, 86399, GK.PruefPlan.PrueffreqStart),
      G_RANGE(69, 0, 86399, GK.PruefPlan.PrueffreqEnd),
      G_BYTE(70, 1, GK.PruefPlan.UseInheritedSettings),
      G_ZD(71, Datum, 1), G_ZD(72, Zeit, 1), G_ZD(73, Charge, 1), G_ZD(74, Auftrag, 1), G_ZD(75, Nest, 1),
      G_ZD(76, Pruefer, 1), G_ZD(77, Maschine, 1),
      G_ZD(78, Auftrag, 1),  // a second time: read after item 74, so it decides
      G_ZD(79, Pruefmittel, 1), G_ZD(80, Text, 1), G_ZD(81, PParam, 1), G_ZD(82, Ereignis, 1),
      G_ZD(83, Massnahme, 1), G_ZD(84, Ursache, 1), G_ZD(85, K0014, 1), G_ZD(86, K0015, 1), G_ZD(87, K0016, 1),
      G_ZD(88, K0017, 1),
      G_ZD(89, K0054, 0), G_ZD(90, K0055, 0), G_ZD(91, K0056, 0), G_ZD(92, K0057, 0), G_ZD(93, K0058, 0),
      G_ZD(94, K0059, 0), G_ZD(95, K0060, 0), G_ZD(96, K0061, 0), G_ZD(97, K0062, 0), G_ZD(98, K0063, 0),
      G_ZD(99, K0054, 4), G_ZD(100, K0055, 4), G_ZD(101, K0056, 4), G_ZD(102, K0057, 4), G_ZD(103, K0058, 4),
      G_ZD(104, K0059, 4), G_ZD(105, K0060, 4), G_ZD(106, K0061, 4), G_ZD(107, K0062, 4), G_ZD(108, K0063, 4),
      G_ZD(109, K0080, 0), G_ZD(110, K0081, 0), G_ZD(111, K0080, 4), G_ZD(112, K0081, 4),
      G_RESERVED(113), G_RESERVED(114), G_RESERVED(115), G_RESERVED(116), G_RESERVED(117), G_RESERVED(118),
      G_RESERVED(119),
      G_BYTE(120, 0, GK.AblaufStrg.IsStichprobenmessung),
      G_BYTE(121, 1, GK.PrueflosMessung.UseInheritedSettings),
      G_BYTE(122, 1, GK.PrueflosMessung.KeineSondermessungAmAnfang),
      G_BYTE(123, 1, GK.PrueflosMessung.KeineSondermessungAmEnde),
      G_BYTE(124, 0, GK.AblaufStrg.FSKSpaeteEingabe),
  };
  return rows;
}

// ---- the fields ----

// K5000: the continuous group number; negative is refused (4), an empty text too (1).
bool AcceptNotNegative(int64_t v) { return v >= 0; }

// K5008, K5020: coded integers; flag 512 shows the row's display text unless the storage format
// or bit 39 asks for the number. Flag 512 alone also runs the value branch.
void CodedGroupInteger(FieldCase& fc) {
  // Either flag is enough, but a record is needed in both directions, since the lines below take
  // the member's address from it.
  if (!(fc.Has(kKFValue) || fc.Has(kKFDisplayText)) || fc.rec == nullptr) return;
  // The cast is valid only while the row's GRP member is an int32_t, as it is for both rows that
  // use this rule.
  int32_t& v = *static_cast<int32_t*>(fc.row.field(fc.rec));
  KFeldCells& c = fc.c;
  if (!fc.Set()) {
    // The display text is given only if neither the storage format nor the code form is asked for;
    // otherwise the plain number is returned.
    if (fc.Has(kKFDisplayText) && !fc.Has(kKFStorageFormat) && !fc.Has(kKFCodeForm))
      fc.row.display(fc, v);
    else
      c.value = std::to_string(v);
    return;
  }
  // An empty text means 0 and skips the row's accept function.
  if (c.value.empty()) {
    v = 0;
    return;
  }
  KFeldValue read;
  c.result = KFeldTextToVariant(c.value, read, kKFTypeInteger3);
  if (c.result != kKFOk) return;
  const int32_t n = std::get<int32_t>(read);
  // Checked before the assignment, so a refused number leaves the old value in place. K5008
  // refuses -1 this way, while K5020 has no accept function and stores it.
  if (fc.row.accept != nullptr && !fc.row.accept(n)) {
    c.result = kKFOutOfRange;
    return;
  }
  v = n;
}
// Fits the text function to the signature that a row's Display entry needs. The cast back loses
// nothing, as CodedGroupInteger passes an int32_t.
void Display5008(FieldCase& fc, int64_t code) { GetK5008Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value); }
void Display5020(FieldCase& fc, int64_t code) { GetK5020Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value); }

// K5010-K5015: the feature centre, shown for CAD features (type 2) only.
void FeatureCentre(FieldCase& fc) {
  // The lambda only shapes the text: a group of another type reads as empty even when a number is
  // stored in the member.
  ServeDouble(fc, 0, [](const FieldCase& f, double v) {
    return Group(f.rec).GruppenTyp_5008 == 2 ? DoubleText(f, v, 10) : std::string();
  });
}

// K5021: the feature components in the kernel's block file.
void FeatureComponents(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  // One call serves both ways, with a.Direction choosing between reading and writing. Group and
  // part number are passed along with the reference kept in the record.
  const int32_t r = GetSetLongText(fc.a.kernel, Group(fc).RelatedFeatures_5021, fc.c.value, fc.a.Gruppe_Nr,
                                   fc.a.Teil_Nr, fc.a.Direction);
  // The outcome is handed on for a set only; a get keeps the result it had, whatever the read
  // returned.
  if (fc.Set()) fc.c.result = r;
}

// K5022, K5098: the packed texts; the K sub-key picks one item.
template <int32_t (*Parse)(const std::string&, gruppen_rec_t*, int32_t),
          int32_t (*Build)(std::string&, const gruppen_rec_t*, int32_t)>
void PackedText(FieldCase& fc) {
  // Both functions are template arguments, so K5022 and K5098 share this rule. Their results can
  // be dropped, because with a group present the four functions used here return kKFOk in each
  // case. A sub-key of 0 handles the whole text.
  if (!WantsValue(fc)) return;
  if (fc.Set())
    Parse(fc.c.value, &Group(fc), fc.a.KFeldSubkey);
  else
    Build(fc.c.value, &Group(fc), fc.a.KFeldSubkey);
}

// K5023: the 3D view.
void ViewProps(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  gruppen_rec_t& g = Group(fc);
  if (fc.Set()) {
    // Starts false, so the group counts as having a view only if the conversion says so. The flag
    // is stored with the view because a get passes it on to the text function.
    bool valid = false;
    fc.c.result = StringToCADViewProps(fc.c.value, &g.CADViewProps_K5023, valid, fc.flags);
    g.CADViewPropsLoaded = valid;
  } else {
    CADViewPropsToString(fc.c.value, &g.CADViewProps_K5023, g.CADViewPropsLoaded ? 1 : 0, fc.flags);
  }
}

// K5080: the group's status word; a negative number stores 0, an empty text too, one above the
// word is refused (4).
void GroupStatus(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  uint16_t& v = Group(fc).exclude_5080;
  if (!fc.Set()) {
    fc.c.value = std::to_string(v);
  } else if (fc.c.value.empty()) {
    v = 0;
  } else {
    int64_t n = 0;
    // The lower limit is left open so that negative numbers come through and can be turned into 0
    // instead of being refused. -1 stores 0, 65535 is kept, and 65536 is refused with the old
    // value left in place.
    fc.c.result = KFeldTextToIntegerInRange(fc.c.value, std::numeric_limits<int64_t>::min(),
                                            std::numeric_limits<uint16_t>::max(), n);
    if (fc.c.result == kKFOk) v = n < 0 ? 0 : static_cast<uint16_t>(n);
  }
}

// K5097: the group's GUID; a group without one reads as an empty text.
void GroupGuid(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  TGUID& guid = Group(fc).Gruppen_GUID_5097;
  if (!fc.Set()) {
    GUIDToKFeldText(guid, fc.c.value);
    return;
  }
  TGUID read{};
  fc.c.result = KFeldTextToGUID(fc.c.value, read);
  guid = read;
}

// ---- rows ----
#define GRP(F) [](void* r) -> void* { return &Group(r).F; }
// Counts the array's char16_t units from its type, so the figure follows when the member in the
// record is resized.
#define GRP_CHARS(F) (sizeof(gruppen_rec_t::F) / sizeof(char16_t))
// A text row. The length and the array's capacity go to CheckedLen as template arguments, so both
// must be known when compiling, and the capacity is also kept in the row.
#define GTXT(K, F, LEN, COL, TBL) TextRow(K, COL, CheckedLen<LEN, GRP_CHARS(F)>(), GRP_CHARS(F), GRP(F), TBL)
// The six centre coordinates differ in number, member and column only; type, table and rule are
// the same for all of them.
#define CENTRE(K, F, COL) RuleRow(K, COL, kKFTypeDouble, 8, Z, FeatureCentre, GRP(F))

// The rows name their tables by letter; the letters are known inside this namespace only.
namespace group_rows {
using namespace kf_table_letters;

// clang-format off
constexpr auto kGroupRows = std::to_array<FieldDef>({
  RuleRow(5000, "MEMERKMAL", kKFTypeInteger3, 4, M, NumberOrDisplayRule, GRP(Key_5000), KStore::I32)
      .Accept(AcceptNotNegative),
  GTXT(5001, GruppennummerStr_5001, 40, "MEMERKNR", M).Fmt(2),
  GTXT(5002, GruppenBez_5002, 80, "MEMERKBEZ", M).Fmt(2),
  GTXT(5003, GruppenKurzBez_5003, 80, "MEKURZBEZ", M),
  GTXT(5007, GruppenNrKurz_5007, 20, "MEMERKINDEX", M),
  RuleRow(5008, "MEPRUEFORT", kKFTypeInteger3, 4, M, CodedGroupInteger, GRP(GruppenTyp_5008))
      .Accept(AcceptNotNegative).Display(Display5008),
  CENTRE(5010, FeatureCenter_X, "ME_5010"),
  CENTRE(5011, FeatureCenter_Y, "ME_5011"),
  CENTRE(5012, FeatureCenter_Z, "ME_5012"),
  CENTRE(5013, FeatureCenter_I, "ME_5013"),
  CENTRE(5014, FeatureCenter_J, "ME_5014"),
  CENTRE(5015, FeatureCenter_K, "ME_5015"),
  RuleRow(5020, "ME_2992", kKFTypeInteger3, 4, Z, CodedGroupInteger, GRP(FeatureTyp_5020)).Display(Display5020),
  RuleRow(5021, kKFNoColumnName, kKFTypeText, -1, N, FeatureComponents),
  RuleRow(5022, kKFNoColumnName, kKFTypeText, -1, N, PackedText<ParseGroupCADProps, BuildGroupCADProps>),
  RuleRow(5023, kKFNoColumnName, kKFTypeText, -1, N, ViewProps),
  GTXT(5025, CADRotation_5025, 255, "ME_2525", Z),
  GTXT(5045, Gruppenfile_5045, 80, "MEZEICHN", M),
  RuleRow(5080, "MEMASSN", kKFTypeWord, 2, M, GroupStatus),
  GTXT(5090, Bemerkung_5090, 255, "MEBEMERK", M),
  RuleRow(5097, "MEGUID", kKFTypeGuid, 16, M, GroupGuid),
  RuleRow(5098, "MEKONFIG", kKFTypeText, 0, M, PackedText<ParseGroupKonfig, BuildGroupKonfig>),
});
// clang-format on
}  // namespace group_rows

// One slot for each number from 5000 to 5099, so K5022 has slot 22. A row outside these hundred
// numbers would not fit the index.
constexpr FieldIndex<100> kGroupIndex = MakeFieldIndex<100>(5000, group_rows::kGroupRows);

// The fields whose definition is answered in a set too (the others only in a get).
constexpr int32_t kDefinedInBothDirections[] = {5021, 5022, 5023, 5025, 5097, 5098};
bool DefinedInBothDirections(int32_t k) {
  return std::find(std::begin(kDefinedInBothDirections), std::end(kDefinedInBothDirections), k) !=
         std::end(kDefinedInBothDirections);
}

// Called by the range frame for one field. The flags are a copy, so clearing a bit here doesn't
// reach the caller.
void RunGroupCase(KFeldArgs& a, uint64_t flags, uint8_t mode, void* rec, KFeldCells& c) {
  const int32_t k = a.KFeldNr;
  // In a set the definition request is dropped for fields not in the list above: setting K5001
  // stores its text without describing the field, while K5025 still does both.
  if (a.Direction != 0 && !DefinedInBothDirections(k)) flags &= ~kKFDefinition;
  RunRangeRow(kGroupIndex.Find(k), a, flags, mode, rec, c);
  // Has to follow RunRangeRow, which would otherwise put the row's length back. Without a group
  // the definitions of K5080 and K5097 report 0 instead of 2 and 16. The test sees the flags as
  // trimmed above, so it doesn't apply to a set of K5080.
  if ((flags & kKFDefinition) != 0 && a.gruppen == nullptr && (k == 5080 || k == 5097)) c.length = 0;
}

}  // namespace

// With a positive item number the text is that item alone, without a slash. With 0 or less it is
// the six items, each followed by a slash, and then the kept tail.
int32_t BuildGroupCADProps(std::string& Text, const gruppen_rec_t* Group, int32_t Item) {
  if (Group == nullptr) return kKFMissing;
  const CAD3D_AddFeatureProps_rec_t& p = Group->CADAddFeatureProps_5022;
  if (Item > 0) {
    Text = CADItemText(p, Item);
    return kKFOk;
  }
  Text.clear();
  for (int item = 1; item <= 6; ++item) {
    Text += CADItemText(p, item);
    Text += '/';
  }
  std::string compat;
  // The function serves reading and writing through one non-const pointer, hence the cast;
  // direction 0 only reads the member. The tail is what an earlier parse found behind the sixth
  // slash, so it is written back unchanged.
  GetSetFixedText(compat, const_cast<char16_t*>(p.CompatStr_K5022), 256, 0);
  Text += compat;
  return kKFOk;
}

// Reverses BuildGroupCADProps. A text of "8/1/0/0/0/77/x/y" fills the six members, with 77 as the
// identifier, and leaves "x/y" as the tail.
int32_t ParseGroupCADProps(const std::string& Text, gruppen_rec_t* Group, int32_t Item) {
  if (Group == nullptr) return kKFMissing;
  CAD3D_AddFeatureProps_rec_t& p = Group->CADAddFeatureProps_5022;
  std::string rest = Text;
  if (Item > 0) {
    // Only the part before the first slash is read, and the other members keep their values.
    ReadCADItem(p, Item, CutSlashToken(rest));
    return kKFOk;
  }
  // A short text is not refused. Once the rest is used up the tokens are empty, so "8/1" sets
  // items 3 to 6 to 0.
  for (int item = 1; item <= 6; ++item) ReadCADItem(p, item, CutSlashToken(rest));
  // What remains after six cuts is the tail, slashes included. The limit of 255 stays one below
  // the array's 256 units. An empty rest also replaces an older tail.
  GetSetFixedText(rest, p.CompatStr_K5022, 256, 1, 255);
  return kKFOk;
}

int32_t BuildGroupKonfig(std::string& Text, const gruppen_rec_t* Group, int32_t Item) {
  if (Group == nullptr) return kKFMissing;
  // An item number beyond the format is not an error; it reads as an empty text.
  if (Item > kGroupKonfigItems) {
    Text.clear();
    return kKFOk;
  }
  std::string compat;
  // The tail belongs to the whole text only, so it isn't fetched for a single item.
  if (Item <= 0) GetSetFixedText(compat, const_cast<char16_t*>(Group->CompatStr_K5098), 256, 0);
  Text = BuildConfigText(*Group, Item, KonfigRows(), compat);
  return kKFOk;
}

// Returns kKFOk whenever there is a group, so an unreadable item doesn't show in the result.
int32_t ParseGroupKonfig(const std::string& Text, gruppen_rec_t* Group, int32_t Item) {
  if (Group == nullptr) return kKFMissing;
  // Receives the part of the text behind the known items and keeps it in the record, from where
  // BuildGroupKonfig appends it again. The view is copied because GetSetFixedText works on a
  // modifiable string.
  ParseConfigText(Text, *Group, Item, KonfigRows(), [](gruppen_rec_t& g, std::string_view tail_view) {
    std::string tail(tail_view);
    GetSetFixedText(tail, g.CompatStr_K5098, 256, 1, 255);
  });
  return kKFOk;
}

int32_t KFeld5000Operation(KFeldArgs& a, uint64_t flags, uint8_t mode) {
  // Without a group only the value work is dropped. A definition can still be answered, which is
  // how a field list asks for it.
  if (a.gruppen == nullptr) flags &= ~kKFValueFlags;
  // The frame holds the range's behaviour as settings, and RunRangeFrame does the common work and
  // calls RunGroupCase for the field itself. Both the record and run_case must be set before that
  // call.
  RangeFrame range;
  range.rec = a.gruppen;
  range.output_level = 9;
  range.start_table = kKFTableMain;
  range.mark_unknown = false;
  range.writes_reset = false;
  range.writes_output_kind = false;
  range.writes_sets = false;
  range.run_case = RunGroupCase;
  return RunRangeFrame(range, a, flags, mode);
}

// The pointers lead into the constant row array at namespace scope, so they stay valid while the
// program runs and the caller must not free them.
std::vector<const FieldDef*> GroupFieldRows() { return RowPointers(group_rows::kGroupRows); }

}  // namespace lorvik

#undef CENTRE
#undef GK
#undef GRP
#undef GRP_CHARS
#undef GTXT
#undef G_BYTE
#undef G_ENUM
#undef G_INT
#undef G_NUM
#undef G_RANGE
#undef G_RESERVED
#undef G_ZD
