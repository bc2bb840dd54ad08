// The K-field services seam.
#include "core/kfield_types.h"

namespace lorvik {

KFieldServices& GetKFieldServices() {
  static KFieldServices services;
  return services;
}

int32_t CallKFeldOperation(KFeldArgs& args) {
  auto fn = GetKFieldServices().KFeldOperation;
  return fn != nullptr ? fn(args) : kKFMissing;
}

}  // namespace lorvik
