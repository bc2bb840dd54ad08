// SET IDENTITY_INSERT held for one load into a table of a SQL Server session.
#pragma once

#include <exception>
#include <string>

#include "platform/dac/connection.h"

namespace lorvik::dac {

// A session has IDENTITY_INSERT on for one table at a time: a load that leaves it on makes the
// next table's ON fail. So the switch goes off on every way out: Off() after the work,
// OffAfterFailure() in the failure's handler, the destructor on any other way out.
class IdentityInsertSwitch {
 public:
  // `table` is the quoted name. Switches it on; a refusal throws and nothing is held.
  IdentityInsertSwitch(Connection& connection, std::string table);
  ~IdentityInsertSwitch();
  IdentityInsertSwitch(const IdentityInsertSwitch&) = delete;
  IdentityInsertSwitch& operator=(const IdentityInsertSwitch&) = delete;

  // Switches it off; a refusal throws. Nothing is held afterwards either way.
  void Off();
  // Switches it off after `first` failed the work. When that is refused as well, the session
  // keeps it on: throws a DacError of `first`'s kind naming both failures.
  void OffAfterFailure(const std::exception& first);

 private:
  Connection& connection_;
  std::string table_;
  bool on_ = false;
};

}  // namespace lorvik::dac
