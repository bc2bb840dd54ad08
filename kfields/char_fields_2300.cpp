// Characteristic fields K2300-K2399: machine, organisation, production type, contract and
// contractor, work piece and test plan of the characteristic's description.
#include "kfields/char_fields_rows.h"
#include "kfields/kfeld_frame.h"

namespace lorvik {
namespace {

// Integer key row in BeschrDaten. Text rows refer to it by number through Key: K2301 and K2302
// name 2305, K2321 and K2322 name 2323. Where a catalogue is given, key and texts carry the same
// Cat number, so edit such a group as a whole.
#define KEY(K, F, COL)                                                                                          \
  CNUM(K, BeschrDaten.F, kKFTypeInteger3, 4, KStore::I32, kKFTypeInteger3, COL).Custom(IntBlankBelowOne).EmptyIsZero()
// Prefixes the member with BeschrDaten, so the rows give just its name and length.
#define BTXT(K, F, LEN, COL) CTXT(K, BeschrDaten.F, LEN, COL)

// clang-format off
constexpr auto kChar2300 = std::to_array<FieldDef>({
  BTXT(2301, MaschineNr_2301, 24, "MEMASCHNR").Fmt(2).Key(2305).Cat(4060),
  BTXT(2302, MaschineBez_2302, 80, "MEMASCHBEZ").Fmt(2).Key(2305).Cat(4060),
  BTXT(2303, Abteilung_2303, 40, "MEABT").Fmt(2),
  BTXT(2304, Standort_2304, 80, "MESTANDORT"),
  KEY(2305, Maschine_2305, "MEMASCHINE").Cat(4060),
  BTXT(2306, Bereich_2306, 40, "MEBEREICH"),
  BTXT(2307, PTM_Nr_2307, 40, "MEPTM"),
  BTXT(2311, FertigungsartNr_2311, 20, "MEFERTARTNR").Fmt(2).Key(2313),
  BTXT(2312, FertigungsartBez_2312, 80, "MEFERTART").Fmt(2).Key(2313),
  KEY(2313, FertigungsArt_2313, "MEFERTARTKEY"),
  BTXT(2320, AuftragNr_2320, 80, "MEAUFTRNR"),
  BTXT(2321, AuftragGb_2321, 20, "MEAUFTRAGGEBNRT").Key(2323).Cat(4100),
  BTXT(2322, AuftragGbName_2322, 80, "MEAUFTRAGGEB").Key(2323).Cat(4100),
  KEY(2323, AuftragGbNr_2323, "MEAUFTRAGGEBNR").Cat(4100),
  BTXT(2331, WerkstckNr_2331, 20, "MEWERKSTCKNR").Key(2333),
  BTXT(2332, WerkstckBez_2332, 80, "MEWERKSTCKTEXT").Key(2333),
  KEY(2333, WerkStck_2333, "MEWERKSTCK"),
  BTXT(2341, PruefplanNr_2341, 20, "MEPPLANNRT"),
  BTXT(2342, PruefplanName_2342, 40, "MEPPLAN"),
  BTXT(2343, PruefplanDatum_2343, 20, "MEPPLANDAT"),
  BTXT(2344, PruefplanErst_2344, 40, "MEPPLANERST"),
});
// clang-format on

constexpr FieldIndex<100> kIndex2300 = MakeFieldIndex<100>(2300, kChar2300);

}  // namespace

// kIndex2300 spans 2300 to 2399; a row outside that span does not belong in this table.
const FieldDef* FindChar2300(int32_t k) { return kIndex2300.Find(k); }

// Hands out pointers into the static table without giving up ownership; entries already in `rows`
// are kept.
void AppendChar2300Rows(std::vector<const FieldDef*>& rows) {
  for (const FieldDef& r : kChar2300) rows.push_back(&r);
}

}  // namespace lorvik

#undef BTXT
#undef KEY
