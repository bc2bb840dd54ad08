// The process-wide table of drivers by DriverID.
#include <map>
#include <mutex>

#include "platform/dac/driver.h"
#include "platform/dac/error.h"
#include "platform/os/ascii.h"

namespace lorvik::dac {

bool g_oracle_native_timeout = true;

namespace {

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}

// The physical drivers linked into this program, by kind.
std::map<PhysicalDriver, DriverFactory>& Physical() {
  static std::map<PhysicalDriver, DriverFactory> table;
  return table;
}

DriverFactory PhysicalFactory(PhysicalDriver which) {
  std::lock_guard lock(RegistryMutex());
  auto it = Physical().find(which);
  return it == Physical().end() ? DriverFactory() : it->second;
}

std::unique_ptr<DriverConnection> OpenWith(PhysicalDriver which, const ConnectionDefinition& def) {
  DriverFactory factory = PhysicalFactory(which);
  if (!factory)
    throw DacError(ErrorKind::kOther,
                   std::string("The ") + (which == PhysicalDriver::kEmbedded ? "embedded" : "ODBC") +
                       " driver for '" + def.DriverID() + "' is not part of this program");
  return factory(def);
}

std::unique_ptr<DriverConnection> OpenUnsupported(const ConnectionDefinition& def) {
  throw DacError(ErrorKind::kOther,
                 "The driver '" + def.DriverID() + "' is not supported by this system");
}

// "MSAcc" goes through ODBC when the connection names an Access ODBC driver or data source.
std::unique_ptr<DriverConnection> OpenAccess(const ConnectionDefinition& def) {
  if (!def.Get("ODBCDriver").empty() || !def.Get("DataSource").empty())
    return OpenWith(PhysicalDriver::kOdbc, def);
  return OpenWith(PhysicalDriver::kEmbedded, def);
}

std::unique_ptr<DriverConnection> OpenServer(const ConnectionDefinition& def) {
  return OpenWith(PhysicalDriver::kOdbc, def);
}

// Drivers every program knows by name; a registration overrides them.
const std::map<std::string, DriverFactory, os::LessNoCase>& BuiltIns() {
  // system: the data-access layer lies below the dialect records; each DriverID's driver
  static const std::map<std::string, DriverFactory, os::LessNoCase> table = {
      {"MSAcc", &OpenAccess},
      {"MSSQL", &OpenServer},
      {"Ora", &OpenServer},
      {"PG", &OpenUnsupported},
  };
  return table;
}

std::map<std::string, DriverFactory, os::LessNoCase>& Registered() {
  static std::map<std::string, DriverFactory, os::LessNoCase> table;
  return table;
}

}  // namespace

std::unique_ptr<DriverStatement> DriverConnection::PrepareProc(const std::string& name,
                                                               const std::vector<Param>&) {
  throw DacError(ErrorKind::kOther,
                 "Stored procedures are not supported by this driver: " + name);
}

void ProvidePhysicalDriver(PhysicalDriver which, DriverFactory factory) {
  std::lock_guard lock(RegistryMutex());
  Physical()[which] = std::move(factory);
}

DriverFactory RegisterDriver(const std::string& driver_id, DriverFactory factory) {
  std::lock_guard lock(RegistryMutex());
  auto& reg = Registered();
  DriverFactory previous;
  if (auto it = reg.find(driver_id); it != reg.end()) previous = it->second;
  reg[driver_id] = std::move(factory);
  return previous;
}

void UnregisterDriver(const std::string& driver_id) {
  std::lock_guard lock(RegistryMutex());
  Registered().erase(driver_id);
}

DriverFactory FindDriver(const std::string& driver_id) {
  {
    std::lock_guard lock(RegistryMutex());
    auto& reg = Registered();
    if (auto it = reg.find(driver_id); it != reg.end() && it->second) return it->second;
  }
  if (auto it = BuiltIns().find(driver_id); it != BuiltIns().end()) return it->second;
  throw DacError(ErrorKind::kOther,
                 driver_id.empty() ? std::string("The connection definition has no DriverID")
                                   : "Unknown DriverID '" + driver_id + "'");
}

ScopedDriver::ScopedDriver(std::string driver_id, DriverFactory factory)
    : id_(std::move(driver_id)), previous_(RegisterDriver(id_, std::move(factory))) {}

ScopedDriver::~ScopedDriver() {
  if (previous_)
    RegisterDriver(id_, std::move(previous_));
  else
    UnregisterDriver(id_);
}

}  // namespace lorvik::dac
