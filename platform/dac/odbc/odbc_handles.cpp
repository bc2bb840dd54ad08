// ODBC handle ownership, UTF-16 conversion and diagnostics.
#include "platform/dac/odbc/odbc_handles.h"


#include <algorithm>
#include <mutex>

#include "platform/os/codepage.h"

namespace lorvik::dac::odbc {

WideString ToWide(std::string_view utf8) {
  std::u16string wide = os::Utf8ToUtf16(utf8);
  return WideString(wide.begin(), wide.end());
}

std::string FromWide(const SQLWCHAR* text, std::ptrdiff_t count) {
  if (text == nullptr) return {};
  if (count == SQL_NTS) {
    count = 0;
    while (text[count] != 0) ++count;
  }
  if (count <= 0) return {};
  return os::Utf16ToUtf8(std::u16string(text, text + count));
}

std::vector<Diagnostic> ReadDiagnostics(SQLSMALLINT handle_type, SQLHANDLE handle, DriverText form) {
  std::vector<Diagnostic> result;
  if (handle == SQL_NULL_HANDLE) return result;
  for (SQLSMALLINT record = 1;; ++record) {
    if (form == DriverText::kBytes) {
      SQLCHAR state[6] = {};
      SQLINTEGER native = 0;
      SQLSMALLINT length = 0;
      SQLRETURN rc = Odbc().SQLGetDiagRec(handle_type, handle, record, state, &native, nullptr, 0, &length);
      if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
      std::string message(static_cast<size_t>(length) + 1, '\0');
      rc = Odbc().SQLGetDiagRec(handle_type, handle, record, state, &native, reinterpret_cast<SQLCHAR*>(message.data()),
                         static_cast<SQLSMALLINT>(message.size()), &length);
      if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
      message.resize(std::min(static_cast<size_t>(length), message.size() - 1));
      result.push_back({reinterpret_cast<const char*>(state), native, std::move(message)});
      continue;
    }
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // Ask for the length first: server messages may be longer than any fixed buffer.
    SQLRETURN rc = Odbc().SQLGetDiagRecW(handle_type, handle, record, state, &native, nullptr, 0, &length);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
    WideString message(static_cast<size_t>(length) + 1, 0);
    rc = Odbc().SQLGetDiagRecW(handle_type, handle, record, state, &native, message.data(),
                        static_cast<SQLSMALLINT>(message.size()), &length);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
    message.resize(std::min(static_cast<size_t>(length), message.size() - 1));
    result.push_back({FromWide(state, SQL_NTS), native, FromWide(message)});
  }
  return result;
}

namespace {

struct NativeCodeKind {
  ServerFamily family;
  int32_t code;
  ErrorKind kind;
};

// Native codes whose SQLSTATE is too general (42000, HY000) to tell the kind.
constexpr NativeCodeKind kNativeKinds[] = {
    {ServerFamily::kSqlServer, 207, ErrorKind::kObjectMissing},     // invalid column name
    {ServerFamily::kSqlServer, 208, ErrorKind::kObjectMissing},     // invalid object name
    {ServerFamily::kSqlServer, 2812, ErrorKind::kObjectMissing},    // procedure not found
    {ServerFamily::kSqlServer, 3701, ErrorKind::kObjectMissing},    // cannot drop, not there
    {ServerFamily::kSqlServer, 3728, ErrorKind::kObjectMissing},    // not a constraint
    {ServerFamily::kSqlServer, 4902, ErrorKind::kObjectMissing},    // cannot find the object
    {ServerFamily::kSqlServer, 1779, ErrorKind::kObjectExists},     // has a primary key already
    {ServerFamily::kSqlServer, 1913, ErrorKind::kObjectExists},     // index exists
    {ServerFamily::kSqlServer, 2705, ErrorKind::kObjectExists},     // column names not unique
    {ServerFamily::kSqlServer, 2714, ErrorKind::kObjectExists},     // object exists
    {ServerFamily::kSqlServer, 515, ErrorKind::kConstraintViolated},   // NULL not allowed
    {ServerFamily::kSqlServer, 547, ErrorKind::kConstraintViolated},   // FK or check
    {ServerFamily::kSqlServer, 2601, ErrorKind::kConstraintViolated},  // unique index
    {ServerFamily::kSqlServer, 2627, ErrorKind::kConstraintViolated},  // unique or PK
    {ServerFamily::kSqlServer, 233, ErrorKind::kConnectionLost},    // no process on the pipe
    {ServerFamily::kSqlServer, 10053, ErrorKind::kConnectionLost},  // aborted by the host
    {ServerFamily::kSqlServer, 10054, ErrorKind::kConnectionLost},  // reset by peer
    {ServerFamily::kOracle, 904, ErrorKind::kObjectMissing},       // invalid identifier
    {ServerFamily::kOracle, 942, ErrorKind::kObjectMissing},       // table or view missing
    {ServerFamily::kOracle, 1418, ErrorKind::kObjectMissing},      // index missing
    {ServerFamily::kOracle, 2289, ErrorKind::kObjectMissing},      // sequence missing
    {ServerFamily::kOracle, 2443, ErrorKind::kObjectMissing},      // constraint missing
    {ServerFamily::kOracle, 4043, ErrorKind::kObjectMissing},      // object missing
    {ServerFamily::kOracle, 4080, ErrorKind::kObjectMissing},      // trigger missing
    {ServerFamily::kOracle, 955, ErrorKind::kObjectExists},        // name in use
    {ServerFamily::kOracle, 1408, ErrorKind::kObjectExists},       // column list indexed
    {ServerFamily::kOracle, 1430, ErrorKind::kObjectExists},       // column exists
    {ServerFamily::kOracle, 2260, ErrorKind::kObjectExists},       // one primary key only
    {ServerFamily::kOracle, 2264, ErrorKind::kObjectExists},       // constraint name in use
    {ServerFamily::kOracle, 2275, ErrorKind::kObjectExists},       // FK exists
    {ServerFamily::kOracle, 1, ErrorKind::kConstraintViolated},    // unique constraint
    {ServerFamily::kOracle, 1400, ErrorKind::kConstraintViolated}, // NULL not allowed
    {ServerFamily::kOracle, 2290, ErrorKind::kConstraintViolated}, // check constraint
    {ServerFamily::kOracle, 2291, ErrorKind::kConstraintViolated}, // parent key missing
    {ServerFamily::kOracle, 2292, ErrorKind::kConstraintViolated}, // child rows exist
    {ServerFamily::kOracle, 28, ErrorKind::kConnectionLost},       // session killed
    {ServerFamily::kOracle, 1012, ErrorKind::kConnectionLost},     // not logged on
    {ServerFamily::kOracle, 1092, ErrorKind::kConnectionLost},     // instance terminated
    {ServerFamily::kOracle, 2396, ErrorKind::kConnectionLost},     // idle time exceeded
    {ServerFamily::kOracle, 3113, ErrorKind::kConnectionLost},     // end-of-file on channel
    {ServerFamily::kOracle, 3114, ErrorKind::kConnectionLost},     // not connected
    {ServerFamily::kOracle, 3135, ErrorKind::kConnectionLost},     // connection lost contact
    {ServerFamily::kOracle, 12170, ErrorKind::kConnectionLost},    // connect timeout
    {ServerFamily::kOracle, 12541, ErrorKind::kConnectionLost},    // no listener
    {ServerFamily::kOracle, 12560, ErrorKind::kConnectionLost},    // protocol adapter error
    {ServerFamily::kOracle, 12571, ErrorKind::kConnectionLost},    // packet writer failure
};

struct StateKind {
  std::string_view state;  // a full SQLSTATE, or a two-character class
  ErrorKind kind;
};

constexpr StateKind kStateKinds[] = {
    {"08S01", ErrorKind::kConnectionLost},  // communication link failure
    {"08003", ErrorKind::kConnectionLost},  // connection not open
    {"08007", ErrorKind::kConnectionLost},  // failure during transaction
    {"42S01", ErrorKind::kObjectExists},    // table or view exists
    {"42S11", ErrorKind::kObjectExists},    // index exists
    {"42S21", ErrorKind::kObjectExists},    // column exists
    {"42S02", ErrorKind::kObjectMissing},   // table or view not found
    {"42S12", ErrorKind::kObjectMissing},   // index not found
    {"42S22", ErrorKind::kObjectMissing},   // column not found
    {"40002", ErrorKind::kConstraintViolated},
    {"23", ErrorKind::kConstraintViolated},  // integrity constraint violation class
};

}  // namespace

ErrorKind ClassifyError(std::string_view sqlstate, int32_t native_code, ServerFamily family) {
  for (const auto& entry : kNativeKinds) {
    if (entry.family == family && entry.code == native_code) return entry.kind;
  }
  for (const auto& entry : kStateKinds) {
    if (sqlstate.substr(0, entry.state.size()) == entry.state) return entry.kind;
  }
  return ErrorKind::kOther;
}

const DriverManager& Odbc() {
  static const DriverManager functions;
  return functions;
}

Handle::Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
  // Every ODBC road starts with an environment: a missing driver manager is told there.
  if (parent == SQL_NULL_HANDLE && !Odbc().Complete())
    throw DacError(ErrorKind::kOther, "The ODBC driver manager cannot be loaded: " + os::LateLibraryError(kDriverManager));
  SQLRETURN rc = Odbc().SQLAllocHandle(type, parent, &handle_);
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
    handle_ = SQL_NULL_HANDLE;
    // The parent tells why: a statement cannot be made on a connection that is gone (08003).
    SQLSMALLINT parent_type = type == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV;
    std::vector<Diagnostic> diagnostics =
        parent == SQL_NULL_HANDLE ? std::vector<Diagnostic>{} : ReadDiagnostics(parent_type, parent);
    if (diagnostics.empty()) throw DacError(ErrorKind::kOther, "ODBC handle cannot be allocated");
    const Diagnostic& d = diagnostics.front();
    throw DacError(ClassifyError(d.sqlstate, d.native_code, ServerFamily::kOther), d.message,
                   d.native_code, d.sqlstate);
  }
}

Handle::~Handle() { reset(); }

Handle::Handle(Handle&& other) noexcept : type_(other.type_), handle_(other.handle_) {
  other.handle_ = SQL_NULL_HANDLE;
}

Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    reset();
    type_ = other.type_;
    handle_ = other.handle_;
    other.handle_ = SQL_NULL_HANDLE;
  }
  return *this;
}

void Handle::reset() {
  if (handle_ != SQL_NULL_HANDLE) {
    Odbc().SQLFreeHandle(type_, handle_);
    handle_ = SQL_NULL_HANDLE;
  }
}

std::shared_ptr<const Handle> SharedEnvironment() {
  static std::mutex mutex;
  static std::weak_ptr<const Handle> current;
  std::lock_guard lock(mutex);
  if (auto env = current.lock()) return env;
  auto env = std::make_shared<Handle>(SQL_HANDLE_ENV, static_cast<SQLHANDLE>(nullptr));
  SQLRETURN rc = Odbc().SQLSetEnvAttr(env->get(), SQL_ATTR_ODBC_VERSION,
                               reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  Check(rc, *env, "SQLSetEnvAttr(ODBC version)");
  current = env;
  return env;
}

DacError MakeError(const Handle& handle, std::string_view what, ServerFamily family, DriverText form) {
  std::vector<Diagnostic> diagnostics = ReadDiagnostics(handle.type(), handle.get(), form);
  if (diagnostics.empty()) {
    return DacError(ErrorKind::kOther, std::string(what) + " failed without a diagnostic");
  }
  // The first record names the cause; further records add context (statement terminated...).
  const Diagnostic* main = &diagnostics.front();
  for (const auto& d : diagnostics) {
    if (d.sqlstate.rfind("01", 0) != 0) {  // skip warnings ahead of the error
      main = &d;
      break;
    }
  }
  std::string message = main->message;
  for (const auto& d : diagnostics) {
    if (&d != main && !d.message.empty() && d.message != main->message &&
        d.sqlstate.rfind("01", 0) != 0) {
      message += "\n" + d.message;
    }
  }
  return DacError(ClassifyError(main->sqlstate, main->native_code, family), message,
                  main->native_code, main->sqlstate);
}

SQLRETURN Check(SQLRETURN rc, const Handle& handle, std::string_view what, ServerFamily family) {
  if (rc == SQL_ERROR) throw MakeError(handle, what, family);
  if (rc == SQL_INVALID_HANDLE) {
    throw DacError(ErrorKind::kOther, std::string(what) + ": invalid ODBC handle");
  }
  return rc;
}

}  // namespace lorvik::dac::odbc
