// RAII owners of ODBC handles, UTF-8/UTF-16 conversion for the wide entry points, and the
// diagnostics of a failed call turned into the layer's error. Used by the ODBC driver files only;
// it pulls in the unixODBC headers, so nothing outside the driver should include it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dac/error.h"
#include "platform/dac/odbc/odbc_api.h"

namespace lorvik::dac::odbc {

// The wide entry points take SQLWCHAR, which is 16 bits wide in unixODBC builds.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
using WideString = std::basic_string<SQLWCHAR>;

// UTF-8 to the driver manager's UTF-16; invalid sequences become U+FFFD.
WideString ToWide(std::string_view utf8);
// UTF-16 (count code units, or up to the terminator when count is SQL_NTS) to UTF-8.
std::string FromWide(const SQLWCHAR* text, std::ptrdiff_t count);
inline std::string FromWide(const WideString& text) {
  return FromWide(text.data(), static_cast<std::ptrdiff_t>(text.size()));
}

// How texts (statements, names, messages) travel to a driver and back: through the wide entry
// points as UTF-16, or, for a driver with narrow functions only, through the narrow ones as
// their UTF-8 bytes (kBytes): the driver manager would cut each wide character to one byte on
// the way to such a driver, or convert by the process locale.
enum class DriverText { kUtf16, kBytes };

// One diagnostic record of a handle.
struct Diagnostic {
  std::string sqlstate;  // five characters, "HY000"
  int32_t native_code = 0;
  std::string message;
};

// All diagnostic records of a handle, first one first; empty when there are none.
std::vector<Diagnostic> ReadDiagnostics(SQLSMALLINT handle_type, SQLHANDLE handle,
                                        DriverText form = DriverText::kUtf16);

// The database family decides how native codes are read: they overlap between servers.
enum class ServerFamily { kOther, kSqlServer, kOracle };

// Kind of an error from its SQLSTATE and native code (a table of known codes); kOther when
// nothing matches.
ErrorKind ClassifyError(std::string_view sqlstate, int32_t native_code, ServerFamily family);

// Owns one ODBC handle and frees it on destruction. Move-only. Not thread-safe.
class Handle {
 public:
  Handle() = default;
  // Allocates a handle of the type under the parent; throws DacError when it cannot.
  Handle(SQLSMALLINT type, SQLHANDLE parent);
  ~Handle();
  Handle(Handle&& other) noexcept;
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  SQLHANDLE get() const { return handle_; }
  SQLSMALLINT type() const { return type_; }
  explicit operator bool() const { return handle_ != SQL_NULL_HANDLE; }
  void reset();

 private:
  SQLSMALLINT type_ = 0;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// The process-wide ODBC 3 environment; created on first use, shared by all connections.
// Thread-safe.
std::shared_ptr<const Handle> SharedEnvironment();

// Builds the layer's error from the handle's diagnostics. `what` says which call failed and
// heads the message when the driver left no diagnostic. `family` picks the native-code table.
DacError MakeError(const Handle& handle, std::string_view what,
                   ServerFamily family = ServerFamily::kOther, DriverText form = DriverText::kUtf16);

// Returns rc when it is a success (with or without info), SQL_NO_DATA or SQL_NEED_DATA;
// throws MakeError(...) on SQL_ERROR and SQL_INVALID_HANDLE.
SQLRETURN Check(SQLRETURN rc, const Handle& handle, std::string_view what,
                ServerFamily family = ServerFamily::kOther);

}  // namespace lorvik::dac::odbc
