// SET IDENTITY_INSERT held for one load into a table.
#include "platform/dac/identity_insert.h"

#include <utility>

#include "platform/dac/error.h"

namespace lorvik::dac {

IdentityInsertSwitch::IdentityInsertSwitch(Connection& connection, std::string table)
    : connection_(connection), table_(std::move(table)) {
  connection_.ExecSQL("SET IDENTITY_INSERT " + table_ + " ON");
  on_ = true;
}

IdentityInsertSwitch::~IdentityInsertSwitch() {
  if (!on_) return;
  try {
    connection_.ExecSQL("SET IDENTITY_INSERT " + table_ + " OFF");
  } catch (const std::exception&) {
    // a destructor cannot throw: this way out reports its own failure, as `OffAfterFailure` would have
  }
}

void IdentityInsertSwitch::Off() {
  if (!on_) return;
  on_ = false;
  connection_.ExecSQL("SET IDENTITY_INSERT " + table_ + " OFF");
}

void IdentityInsertSwitch::OffAfterFailure(const std::exception& first) {
  try {
    Off();
  } catch (const DacError& off) {
    const auto* dac_first = dynamic_cast<const DacError*>(&first);
    throw DacError(dac_first ? dac_first->kind() : ErrorKind::kOther,
                   std::string(first.what()) + "; switching IDENTITY_INSERT off failed as well: " + off.what(),
                   dac_first ? dac_first->native_code() : 0, dac_first ? dac_first->sqlstate() : std::string());
  }
}

}  // namespace lorvik::dac
