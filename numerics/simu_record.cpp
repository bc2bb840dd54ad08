// Defaults of the simulation settings.
#include "numerics/simu_record.h"

namespace lorvik {

void InitSimuRec(simu_rec_t* rec) {
  if (rec == nullptr) return;
  *rec = simu_rec_t{};
  // The reset above has zeroed the numbers and emptied both texts; gen_ver_rec_end stays that way,
  // and only gen_ver_rec_anf gets start values.
  rec->simu_anz_teile = 1;
  rec->simu_anz_mm = 1;
  rec->simu_n = -999;
  rec->nst = 5;
  rec->nkst = 3;
  rec->gen_ver_rec_anf.verteilung = 1;
  rec->gen_ver_rec_anf.nst = 5;
  rec->gen_ver_rec_anf.params[0].wert = 0.0;
  rec->gen_ver_rec_anf.params[1].wert = 1.0;
}

}  // namespace lorvik
