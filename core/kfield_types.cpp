// The K-field services seam.
#include "core/kfield_types.h"

namespace lorvik {

// The function-local static is built on first call, so even code running during static
// initialisation can install its entries through the returned reference.
KFieldServices& GetKFieldServices() {
  static KFieldServices services;
  return services;
}

int32_t CallKFeldOperation(KFeldArgs& args) {
  auto fn = GetKFieldServices().KFeldOperation;
  return fn != nullptr ? fn(args) : kKFMissing;
}

int32_t CallGetFieldInfoOfKFeld(int32_t KFeldNr, KeyInfo_t& info) {
  auto fn = GetKFieldServices().GetFieldInfoOfKFeld;
  return fn != nullptr ? fn(KFeldNr, info) : kKFMissing;
}

}  // namespace lorvik
