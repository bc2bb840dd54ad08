// Picks the dialect and generator of a database system: each system has classes of its own, so
// the choice is by system here (the classes then read what differs from the dialect record).
#include "db/ddl_access.h"
#include "db/ddl_generator.h"
#include "db/ddl_mssql.h"
#include "db/ddl_oracle.h"

namespace lorvik {

std::unique_ptr<TFDPhysConnectionMetadata> CreateConnectionMetadata(
    dac::DatabaseSystem system, uint64_t server_version, uint64_t client_version,
    MetaConnectionContext context, const std::string& keywords) {
  // system: the factory maps each system to its metadata class, as DialectOf maps it to its record
  switch (system) {
    case dac::DatabaseSystem::kAccess:
      return std::make_unique<TFDPhysMSAccMetadata>(server_version, client_version, keywords,
                                                    std::move(context));
    case dac::DatabaseSystem::kMSSQL:
      return std::make_unique<TFDPhysMSSQLMetadata>(server_version, client_version,
                                                    MSSQLMetadataOptions{}, std::move(context));
    case dac::DatabaseSystem::kOracle:
      return std::make_unique<TFDPhysOraMetadata>(server_version, client_version, true,
                                                  std::move(context));
    case dac::DatabaseSystem::kPostgres:
    case dac::DatabaseSystem::kUnknown: break;
  }
  return std::make_unique<TFDPhysConnectionMetadata>(server_version, client_version, false,
                                                     std::move(context));
}

std::unique_ptr<TFDPhysCommandGenerator> CreateCommandGenerator(
    const TFDPhysConnectionMetadata& metadata) {
  // system: the factory maps each system to its generator class, as DialectOf maps it to its record
  switch (metadata.System()) {
    case dac::DatabaseSystem::kOracle: return std::make_unique<TFDPhysOraCommandGenerator>(metadata);
    case dac::DatabaseSystem::kMSSQL: return std::make_unique<TFDPhysMSSQLCommandGenerator>(metadata);
    case dac::DatabaseSystem::kAccess: return std::make_unique<TFDPhysMSAccCommandGenerator>(metadata);
    case dac::DatabaseSystem::kPostgres:
    case dac::DatabaseSystem::kUnknown: break;
  }
  return std::make_unique<TFDPhysCommandGenerator>(metadata);
}

}  // namespace lorvik
