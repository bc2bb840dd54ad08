#include "charts/pv_basis.h"

#include "core/sys_record.h"

namespace lorvik {

TPVBasis::TPVBasis(TPVBasis* AOwner, TPVParentControl* AParent, system_rec_t* p_system_rec_in)
    : Owner(AOwner), p_system_rec(p_system_rec_in), FParent(AParent) {
  if (p_system_rec) {
    p_system_GUI_rec = p_system_rec->p_system_GUI_rec;
    p_DB_text = p_system_rec->p_DB_text;
  }
}

bool TPVBasis::IsAParent(const TPVBasis* Data) const {
  if (!Data) return false;
  // An owner chain is short; the step bound keeps a cycle from hanging the caller.
  int steps = 0;
  for (const TPVBasis* p = this; p && steps < 10000; p = p->Owner, ++steps)
    if (p == Data) return true;
  return false;
}

}  // namespace lorvik
