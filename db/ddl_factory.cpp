// Picks the dialect and generator of a database system.
#include <cctype>

#include "db/ddl_access.h"
#include "db/ddl_generator.h"
#include "db/ddl_mssql.h"
#include "db/ddl_oracle.h"
#include "platform/os/ascii.h"

namespace lorvik {

std::unique_ptr<TFDPhysConnectionMetadata> CreateConnectionMetadata(
    const std::string& driver_id, uint64_t server_version, uint64_t client_version,
    MetaConnectionContext context, const std::string& keywords) {
  if (os::EqualsNoCase(driver_id, "MSAcc")) {
    return std::make_unique<TFDPhysMSAccMetadata>(server_version, client_version, keywords,
                                                  std::move(context));
  }
  if (os::EqualsNoCase(driver_id, "MSSQL")) {
    return std::make_unique<TFDPhysMSSQLMetadata>(server_version, client_version,
                                                  MSSQLMetadataOptions{}, std::move(context));
  }
  if (os::EqualsNoCase(driver_id, "Ora")) {
    return std::make_unique<TFDPhysOraMetadata>(server_version, client_version, true,
                                                std::move(context));
  }
  return std::make_unique<TFDPhysConnectionMetadata>(server_version, client_version, false,
                                                     std::move(context));
}

std::unique_ptr<TFDPhysCommandGenerator> CreateCommandGenerator(
    const TFDPhysConnectionMetadata& metadata) {
  switch (metadata.DatabaseKind()) {
    case 1: return std::make_unique<TFDPhysOraCommandGenerator>(metadata);
    case 2: return std::make_unique<TFDPhysMSSQLCommandGenerator>(metadata);
    case 3: return std::make_unique<TFDPhysMSAccCommandGenerator>(metadata);
    default: return std::make_unique<TFDPhysCommandGenerator>(metadata);
  }
}

}  // namespace lorvik
