// Reset of the inspection-order settings.
#include "datamodel/pruefauftrag_cfg.h"

namespace lorvik {

int InitPruefauftragCfg(PruefauftragCfg_rec_t* p) {
  if (p != nullptr) p->Construct();
  return 1;
}

}  // namespace lorvik
