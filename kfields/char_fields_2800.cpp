// Characteristic free fields K2800-K2899: ten user fields of description, type and content.
#include "kfields/char_fields_rows.h"
#include "kfields/kfeld_frame.h"

namespace lorvik {
namespace {

// K2832: the content shows "-12300" for "12300" under the uncertainty components that count
// that value negatively; the stored text stays.
void Field2832(FieldCase& fc) {
  // Must run first: on a get it fills fc.c.value, which the comparison below needs. The other nine
  // content fields use this function directly as their handler.
  CharLongTextField(fc);
  const mfa_fix_rec_t* fix = Recs(fc).fix;
  // The match is on the exact text, so "12300.0" or "12300 " stays as it is. A characteristic
  // without a fix record has no component kind and keeps the plain text.
  if (!Value(fc) || fix == nullptr || fc.c.value != "12300") return;
  // The component kind is the value of K2646, so what this field shows can change although its own
  // content did not.
  switch (fix->Komponente_art_2646) {
    case 7405:
    case 7415:
    case 7455:
    case 7766:
    case 7768: fc.c.value = "-12300"; break;
    default: break;
  }
}

// One use expands to three rows, for G, G + 1 and G + 2; 2830 gives K2830, K2831 and K2832. FN
// handles only the content row, and the last row has no comma because the table adds it.
#define FREE_FIELD(G, NAME, TYPE, CONTENT, FN)                                                               \
  CTXT(G, NAME, 50, kKFNoColumnName).Table(kKFTableNoColumn),                                                \
      CTXT(G + 1, TYPE, 1, kKFNoColumnName).Table(kKFTableNoColumn),                                         \
      CFN(G + 2, kKFNoColumnName, kKFTypeText, -1, FN, ME_FIELD(CONTENT), KStore::I32, kHolderMerkmal)       \
          .Table(kKFTableNoColumn)

// clang-format off
constexpr auto kChar2800 = std::to_array<FieldDef>({
  FREE_FIELD(2800, Feldname_2800, Feldtyp_2801, Feldinhalt_2802, CharLongTextField),
  FREE_FIELD(2810, Feldname_2810, Feldtyp_2811, Feldinhalt_2812, CharLongTextField),
  FREE_FIELD(2820, Feldname_2820, Feldtyp_2821, Feldinhalt_2822, CharLongTextField),
  FREE_FIELD(2830, Feldname_2830, Feldtyp_2831, Feldinhalt_2832, Field2832),
  FREE_FIELD(2840, Feldname_2840, Feldtyp_2841, Feldinhalt_2842, CharLongTextField),
  FREE_FIELD(2850, Feldname_2850, Feldtyp_2851, Feldinhalt_2852, CharLongTextField),
  FREE_FIELD(2860, Feldname_2860, Feldtyp_2861, Feldinhalt_2862, CharLongTextField),
  FREE_FIELD(2870, Feldname_2870, Feldtyp_2871, Feldinhalt_2872, CharLongTextField),
  FREE_FIELD(2880, Feldname_2880, Feldtyp_2881, Feldinhalt_2882, CharLongTextField),
  FREE_FIELD(2890, Feldname_2890, Feldtyp_2891, Feldinhalt_2892, CharLongTextField),
});
// clang-format on

constexpr FieldIndex<100> kIndex2800 = MakeFieldIndex<100>(2800, kChar2800);

}  // namespace

// Each group of ten fills only its first three numbers, so K2803 to K2809 have no row.
const FieldDef* FindChar2800(int32_t k) { return kIndex2800.Find(k); }

// Yields 30 rows, with name, type and content of a group next to each other.
void AppendChar2800Rows(std::vector<const FieldDef*>& rows) {
  for (const FieldDef& r : kChar2800) rows.push_back(&r);
}

}  // namespace lorvik

#undef FREE_FIELD
