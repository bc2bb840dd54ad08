// Characteristic fields K2500-K2599: drawing attributes, sheet and field, references and the
// CAD position of a characteristic's description.
#include "kfields/char_fields_rows.h"
#include "kfields/code_texts.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_frame.h"

namespace lorvik {
namespace {

// Supplies the fields of the hundred from 2500 as a compile-time table of rows, plus the few
// functions the shared row builders do not cover. FindChar2500 looks up one row by number and
// AppendChar2500Rows collects them all; both hand out pointers into tables that live as long as
// the program. Coded rows carry a Display function that turns the number into a text, while the
// three direction rows send get and set alike through Direction.
void Display2501(FieldCase& fc, int64_t code) { GetK2501Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value); }
void Display2502(FieldCase& fc, int64_t code) { GetK2502Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value); }
void Display2503(FieldCase& fc, int64_t code) { GetK2503Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value); }
void Display2504(FieldCase& fc, int64_t code) { GetK2504Text(fc.a.DB_text, static_cast<int32_t>(code), fc.c.value); }

// K2521-K2523: directions shown with 0 decimals; blank at or below 0 in the storage format.
void Direction(FieldCase& fc) {
  if (!Value(fc)) return;
  double& field = *static_cast<double*>(fc.row.field(fc.rec));
  if (!fc.Set()) {
    if (fc.Has(kKFStorageFormat) && field <= 0) {
      fc.c.value.clear();
      return;
    }
    std::string text;
    VariantToKFeldText(KFeldValue(field), fc.mode, fc.a.global, fc.a.DB_text, 0, std::string(), text);
    fc.c.value = std::move(text);
    return;
  }
  // Empty input stores the 0.0 given here, which the storage format shows as blank again, so an
  // empty direction survives a round trip.
  SetDouble(fc, field, 0.0);
}

// EmptyIsZero and KEmpty::LE0 belong together: an empty text becomes 0, and 0 counts as empty on
// the way out.
#define CODE(K, F, HI, COL, DISPLAY)                                                            \
  CNUM(K, BeschrDaten.F, kKFTypeByte, 0, KStore::I32, kKFTypeInteger3, COL).Accept(InRange<0, HI>) \
      .EmptyIsZero().Empty(KEmpty::LE0).Display(DISPLAY)
#define ZTXT(K, F, LEN, COL) CTXT(K, BeschrDaten.F, LEN, COL).Table(kKFTableMerkmalZus)
#define ZINT(K, F, COL) \
  CNUM(K, BeschrDaten.F, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, COL).EmptyIsZero().Empty(KEmpty::LE0).Table(kKFTableMerkmalZus)
// Direction casts the pointer from ME_FIELD to double, so F must name a double member.
#define ZDIR(K, F, COL) \
  CFN(K, COL, kKFTypeDouble, 8, Direction, ME_FIELD(BeschrDaten.F), KStore::F64, kHolderMerkmal).Table(kKFTableMerkmalZus)

// clang-format off
constexpr auto kChar2500 = std::to_array<FieldDef>({
  CODE(2501, BemassAttr_2501, 2, "MEATTR", Display2501),
  CODE(2502, DarstFormTol_2502, 3, "MEAUSWART", Display2502),
  CODE(2503, BemassTyp_2503, 3, "MEAUTOERKENNUNG", Display2503),
  CODE(2504, AenderungStatZeichnung_2504, 3, "MEFSK", Display2504),
  ZTXT(2505, Ansichtsname_2505, 20, "ME_2505"),
  ZINT(2506, BlattNr_2506, "ME_2506"),
  ZTXT(2507, FeldBuchstZeichng_2507, 2, "ME_2507"),
  ZINT(2508, FeldzZeichng_2508, "ME_2508"),
  ZTXT(2509, Blattbezeichnung_2509, 40, "ME_2509"),
  ZTXT(2511, Bezug1_2511, 20, "ME_2511"),
  ZTXT(2512, Bezug2_2512, 20, "ME_2512"),
  ZTXT(2513, Bezug3_2513, 20, "ME_2513"),
  ZTXT(2514, Bezug4_2514, 20, "ME_2514"),
  ZTXT(2515, Bezug5_2515, 20, "ME_2515"),
  ZTXT(2516, Bezug6_2516, 20, "ME_2516"),
  ZTXT(2517, Bezug7_2517, 20, "ME_2517"),
  ZTXT(2518, Bezug8_2518, 20, "ME_2518"),
  ZTXT(2519, Bezug9_2519, 20, "ME_2519"),
  ZTXT(2520, Bezugssystem_2520, 20, "ME_2520"),
  ZDIR(2521, BezugXRichtung_2521, "ME_2521"),
  ZDIR(2522, BezugYRichtung_2522, "ME_2522"),
  ZDIR(2523, BezugZRichtung_2523, "ME_2523"),
  ZTXT(2524, CADInternerBezug_2524, 20, "ME_2524"),
  ZTXT(2525, CADRotation_2525, 255, "ME_2525"),
  ZTXT(2526, CADScale_Position_2526, 255, "ME_2526"),
});
// clang-format on

constexpr FieldIndex<100> kIndex2500 = MakeFieldIndex<100>(2500, kChar2500);

}  // namespace

// The index has 100 slots from base 2500, so a row numbered outside 2500-2599 has no place in it.
// Numbers inside may lack a row, K2510 for one.
const FieldDef* FindChar2500(int32_t k) { return kIndex2500.Find(k); }

// Appends in table order and leaves rows already in the vector alone.
void AppendChar2500Rows(std::vector<const FieldDef*>& rows) {
  for (const FieldDef& r : kChar2500) rows.push_back(&r);
}

}  // namespace lorvik

#undef CODE
#undef ZDIR
#undef ZINT
#undef ZTXT
