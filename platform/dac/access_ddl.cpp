// Running the Access DDL forms on the embedded database; placeholder until the rebuilds land.
#include "platform/dac/error.h"
#include "platform/dac/sqlite_session.h"

namespace lorvik::dac {

void SqliteSession::RunDdl(const AccessDdl& ddl) {
  throw DacError(ErrorKind::kOther, "Statement not supported yet: " + ddl.text);
}

}  // namespace lorvik::dac
