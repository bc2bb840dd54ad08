// Error kinds and the layer's exception type.
#include "platform/dac/error.h"

namespace lorvik::dac {

const char* ErrorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kObjectMissing: return "object missing";
    case ErrorKind::kObjectExists: return "object exists";
    case ErrorKind::kConnectionLost: return "connection lost";
    case ErrorKind::kConstraintViolated: return "constraint violated";
    case ErrorKind::kOther: break;
  }
  return "other";
}

DacError::DacError(ErrorKind kind, const std::string& message, int native_code,
                   std::string sqlstate)
    : std::runtime_error(message), kind_(kind), native_code_(native_code),
      sqlstate_(std::move(sqlstate)) {}

}  // namespace lorvik::dac
