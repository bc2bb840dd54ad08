// The process-wide table of higher-layer factories used by the core records.
#include "core/record_services.h"

namespace lorvik {

RecordServices& GetRecordServices() {
  static RecordServices services;
  return services;
}

}  // namespace lorvik
