// Parameter binding, execution and fetching of ODBC statements.
#include "platform/dac/odbc/odbc_statement.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <cstring>

#include "platform/dac/odbc/odbc_types.h"
#include "platform/os/number_text.h"

namespace lorvik::dac::odbc {

namespace {

// Longest text SQL Server takes as NVARCHAR(n) and bytes as VARBINARY(n); longer values
// go as the long types.
constexpr size_t kMaxShortWide = 4000;
constexpr size_t kMaxShortBytes = 8000;
// Room for an output text whose size the caller did not give.
constexpr size_t kDefaultOutputChars = 4000;
constexpr size_t kChunkBytes = 8192;

struct NullSqlType {
  TFDDataType data_type;
  SQLSMALLINT sql_type;
};

// SQL type that a NULL of a data type is bound as; a server checks it against the column.
constexpr NullSqlType kNullSqlTypes[] = {
    {dtBoolean, SQL_BIT},          {dtSByte, SQL_SMALLINT},
    {dtInt16, SQL_SMALLINT},       {dtInt32, SQL_INTEGER},
    {dtInt64, SQL_BIGINT},         {dtByte, SQL_SMALLINT},
    {dtUInt16, SQL_INTEGER},       {dtUInt32, SQL_BIGINT},
    {dtUInt64, SQL_BIGINT},        {dtSingle, SQL_REAL},
    {dtDouble, SQL_DOUBLE},        {dtExtended, SQL_DOUBLE},
    {dtCurrency, SQL_DECIMAL},     {dtBCD, SQL_DECIMAL},
    {dtFmtBCD, SQL_DECIMAL},       {dtDateTime, SQL_TYPE_TIMESTAMP},
    {dtDateTimeStamp, SQL_TYPE_TIMESTAMP}, {dtDate, SQL_TYPE_TIMESTAMP},
    {dtTime, SQL_TYPE_TIMESTAMP},  {dtAnsiString, SQL_VARCHAR},
    {dtWideString, SQL_WVARCHAR},  {dtMemo, SQL_LONGVARCHAR},
    {dtWideMemo, SQL_WLONGVARCHAR}, {dtHMemo, SQL_LONGVARCHAR},
    {dtWideHMemo, SQL_WLONGVARCHAR}, {dtXML, SQL_WLONGVARCHAR},
    {dtByteString, SQL_VARBINARY}, {dtBlob, SQL_LONGVARBINARY},
    {dtHBlob, SQL_LONGVARBINARY},  {dtHBFile, SQL_LONGVARBINARY},
    {dtGUID, SQL_GUID},
};

SQLSMALLINT ParamDirectionOf(ParamDirection direction) {
  switch (direction) {
    case ParamDirection::kOutput: return SQL_PARAM_OUTPUT;
    case ParamDirection::kInputOutput: return SQL_PARAM_INPUT_OUTPUT;
    case ParamDirection::kResult: return SQL_PARAM_OUTPUT;
    case ParamDirection::kInput: break;
  }
  return SQL_PARAM_INPUT;
}

bool IsText(TFDDataType t) {
  return t == dtAnsiString || t == dtWideString || t == dtMemo || t == dtWideMemo ||
         t == dtHMemo || t == dtWideHMemo || t == dtXML || t == dtUnknown;
}

bool IsBinary(TFDDataType t) {
  return t == dtByteString || t == dtBlob || t == dtHBlob || t == dtHBFile;
}

bool IsInteger(TFDDataType t) {
  return t == dtSByte || t == dtInt16 || t == dtInt32 || t == dtInt64 || t == dtByte ||
         t == dtUInt16 || t == dtUInt32 || t == dtUInt64;
}

// "12.50" -> precision 4, scale 2 (at least 1 digit).
void DecimalShape(const std::string& text, SQLULEN& precision, SQLSMALLINT& scale) {
  size_t digits = 0, after = 0;
  bool point = false;
  for (char c : text) {
    if (c == '.') point = true;
    if (c >= '0' && c <= '9') {
      ++digits;
      if (point) ++after;
    }
  }
  precision = std::max<size_t>(digits, 1);
  scale = static_cast<SQLSMALLINT>(after);
}

// Drivers write ".5" and "-.5"; the layer's decimals carry the leading zero.
std::string NormalizeDecimalText(const std::string& text) {
  size_t sign = text.rfind("-.", 0) == 0 ? 1 : 0;
  if (text.compare(sign, 1, ".") != 0) return text;
  std::string out = text.substr(0, sign);
  out += '0';
  out.append(text, sign, std::string::npos);
  return out;
}

bool ParseGuid(const std::string& text, SQLGUID& guid) {
  std::string canonical;
  if (!NormalizeGuidText(text, canonical)) return false;
  unsigned long d1 = 0;
  unsigned int d2 = 0, d3 = 0, b[8] = {};
  if (std::sscanf(canonical.c_str(), "{%8lx-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &d1, &d2, &d3,
                  &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7]) != 11)
    return false;
  guid.Data1 = static_cast<decltype(guid.Data1)>(d1);
  guid.Data2 = static_cast<unsigned short>(d2);
  guid.Data3 = static_cast<unsigned short>(d3);
  for (int i = 0; i < 8; ++i) guid.Data4[i] = static_cast<unsigned char>(b[i]);
  return true;
}

SQL_TIMESTAMP_STRUCT ToTimestamp(DateTime dt) {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
  SQL_TIMESTAMP_STRUCT ts{};
  ts.year = static_cast<SQLSMALLINT>(y);
  ts.month = static_cast<SQLUSMALLINT>(mo);
  ts.day = static_cast<SQLUSMALLINT>(d);
  ts.hour = static_cast<SQLUSMALLINT>(h);
  ts.minute = static_cast<SQLUSMALLINT>(mi);
  ts.second = static_cast<SQLUSMALLINT>(s);
  ts.fraction = static_cast<SQLUINTEGER>(ms) * 1000000u;
  return ts;
}

}  // namespace

DacError ConnectionState::Fail(const Handle& handle, std::string_view what) {
  DacError error = MakeError(handle, what, family, text_form);
  if (error.kind() == ErrorKind::kConnectionLost) {
    dead = true;
    return error;
  }
  SQLUINTEGER dead_flag = SQL_CD_FALSE;
  SQLRETURN rc = Odbc().SQLGetConnectAttr(dbc.get(), SQL_ATTR_CONNECTION_DEAD, &dead_flag, 0, nullptr);
  if ((rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) && dead_flag == SQL_CD_TRUE) {
    dead = true;
    return DacError(ErrorKind::kConnectionLost, error.what(), error.native_code(),
                    error.sqlstate());
  }
  return error;
}

// One bound parameter's storage; its address stays fixed while the statement runs.
struct OdbcStatement::ParamBuffer {
  SQLSMALLINT c_type = SQL_C_CHAR;
  SQLSMALLINT sql_type = SQL_VARCHAR;
  SQLULEN column_size = 0;
  SQLSMALLINT digits = 0;
  std::vector<uint8_t> data;
  SQLLEN indicator = 0;
  TFDDataType data_type = dtUnknown;  // what an output value is read back as
};

CancelWatchdog::~CancelWatchdog() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void CancelWatchdog::Arm(SQLHSTMT statement, std::chrono::milliseconds after) {
  std::lock_guard lock(mutex_);
  statement_ = statement;
  deadline_ = std::chrono::steady_clock::now() + after;
  fired_ = false;
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  wake_.notify_all();
}

bool CancelWatchdog::Disarm() {
  std::lock_guard lock(mutex_);
  statement_ = SQL_NULL_HSTMT;
  wake_.notify_all();
  return fired_;
}

void CancelWatchdog::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (statement_ == SQL_NULL_HSTMT) {
      wake_.wait(lock);
      continue;
    }
    if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout &&
        statement_ != SQL_NULL_HSTMT && std::chrono::steady_clock::now() >= deadline_) {
      Odbc().SQLCancel(statement_);
      statement_ = SQL_NULL_HSTMT;
      fired_ = true;
    }
  }
}

OdbcStatement::OdbcStatement(std::shared_ptr<ConnectionState> state, bool escapes)
    : state_(std::move(state)), stmt_(SQL_HANDLE_STMT, state_->dbc.get()) {
  if (!escapes) {
    // The SQL goes to the server as written.
    Odbc().SQLSetStmtAttr(stmt_.get(), SQL_ATTR_NOSCAN, reinterpret_cast<SQLPOINTER>(SQL_NOSCAN_ON), 0);
  }
  uint32_t ms = state_->timeout_ms;
  if (ms != 0 && ms != 0xFFFFFFFFu) {
    SQLULEN seconds = (ms + 999) / 1000;
    // A driver without query time-outs gets them from the watchdog instead.
    if (!SQL_SUCCEEDED(Odbc().SQLSetStmtAttr(stmt_.get(), SQL_ATTR_QUERY_TIMEOUT,
                                      reinterpret_cast<SQLPOINTER>(seconds), 0)))
      state_->driver_keeps_timeouts = false;
  }
}

OdbcStatement::~OdbcStatement() {
  std::lock_guard lock(state_->active_mutex);
  if (state_->active == stmt_.get()) state_->active = SQL_NULL_HSTMT;
}

void OdbcStatement::Prepare(const std::string& native_sql) {
  if (state_->text_form == DriverText::kBytes) {
    std::string text = native_sql;
    state_->Check(Odbc().SQLPrepare(stmt_.get(), reinterpret_cast<SQLCHAR*>(text.data()),
                             static_cast<SQLINTEGER>(text.size())),
                  stmt_, "SQLPrepare");
    return;
  }
  WideString text = ToWide(native_sql);
  state_->Check(Odbc().SQLPrepareW(stmt_.get(), text.data(), static_cast<SQLINTEGER>(text.size())),
                stmt_, "SQLPrepare");
}

void OdbcStatement::RunCatalog(const std::function<SQLRETURN(SQLHSTMT)>& call,
                               std::string_view what) {
  CloseCursor();
  SQLRETURN rc = RunCancellable([&] { return call(stmt_.get()); }, what);
  OpenResult(rc);
}

SQLRETURN OdbcStatement::RunCancellable(const std::function<SQLRETURN()>& call,
                                        std::string_view what) {
  {
    std::lock_guard lock(state_->active_mutex);
    state_->active = stmt_.get();
  }
  const bool watched = state_->LayerKeepsTimeout();
  if (watched) state_->watchdog.Arm(stmt_.get(), std::chrono::milliseconds(state_->timeout_ms));
  SQLRETURN rc = call();
  bool timed_out = watched && state_->watchdog.Disarm();
  {
    std::lock_guard lock(state_->active_mutex);
    state_->active = SQL_NULL_HSTMT;
  }
  if (timed_out && !SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
    throw DacError(ErrorKind::kOther,
                   "the statement ran longer than its time-out of " +
                       std::to_string(state_->timeout_ms) + " ms and was cancelled",
                   0, "HYT00");
  }
  return state_->Check(rc, stmt_, what);
}

void OdbcStatement::BindParams(std::vector<Param>& params) {
  Odbc().SQLFreeStmt(stmt_.get(), SQL_RESET_PARAMS);
  buffers_.clear();
  const bool oracle = state_->family == ServerFamily::kOracle;
  for (size_t i = 0; i < params.size(); ++i) {
    Param& p = params[i];
    auto b = std::make_unique<ParamBuffer>();
    b->data_type = p.data_type;
    const bool output = p.direction != ParamDirection::kInput;
    const Value& v = p.value;
    auto put = [&](const void* src, size_t n) {
      b->data.assign(static_cast<const uint8_t*>(src), static_cast<const uint8_t*>(src) + n);
      b->indicator = static_cast<SQLLEN>(n);
    };
    auto put_wide = [&](const std::string& utf8, TFDDataType declared) {
      WideString w = ToWide(utf8);
      bool ansi = declared == dtAnsiString || declared == dtMemo || declared == dtHMemo;
      bool long_text = w.size() > kMaxShortWide || declared == dtMemo ||
                       declared == dtWideMemo || declared == dtHMemo || declared == dtWideHMemo;
      b->c_type = SQL_C_WCHAR;
      b->sql_type = ansi ? (long_text ? SQL_LONGVARCHAR : SQL_VARCHAR)
                         : (long_text ? SQL_WLONGVARCHAR : SQL_WVARCHAR);
      b->column_size = std::max<SQLULEN>(w.size(), 1);
      put(w.data(), w.size() * sizeof(SQLWCHAR));
    };

    switch (v.type()) {
      case ValueType::kNull: {
        SQLSMALLINT sql_type = SQL_UNKNOWN_TYPE;
        for (const auto& row : kNullSqlTypes) {
          if (row.data_type == p.data_type) sql_type = row.sql_type;
        }
        if (sql_type == SQL_UNKNOWN_TYPE) {
          // Ask the server what the marker stands for; a wrong NULL type fails on binary columns.
          SQLSMALLINT described = 0, digits = 0, nullable = 0;
          SQLULEN size = 0;
          if (SQL_SUCCEEDED(Odbc().SQLDescribeParam(stmt_.get(), static_cast<SQLUSMALLINT>(i + 1),
                                             &described, &size, &digits, &nullable)))
            sql_type = described;
          else
            sql_type = SQL_VARCHAR;
        }
        if (oracle && sql_type == SQL_BIT) sql_type = SQL_INTEGER;
        b->sql_type = sql_type;
        b->c_type = (sql_type == SQL_BINARY || sql_type == SQL_VARBINARY ||
                     sql_type == SQL_LONGVARBINARY)
                        ? SQL_C_BINARY
                        : SQL_C_CHAR;
        b->column_size = 1;
        b->indicator = SQL_NULL_DATA;
        break;
      }
      case ValueType::kBool: {
        if (oracle) {  // no BIT type on Oracle
          SQLINTEGER n = *v.Get<bool>() ? 1 : 0;
          b->c_type = SQL_C_SLONG;
          b->sql_type = SQL_INTEGER;
          put(&n, sizeof n);
        } else {
          unsigned char bit = *v.Get<bool>() ? 1 : 0;
          b->c_type = SQL_C_BIT;
          b->sql_type = SQL_BIT;
          put(&bit, sizeof bit);
        }
        break;
      }
      case ValueType::kInt: {
        int64_t n = *v.Get<int64_t>();
        if (n >= INT32_MIN && n <= INT32_MAX) {
          SQLINTEGER small = static_cast<SQLINTEGER>(n);
          b->c_type = SQL_C_SLONG;
          b->sql_type = SQL_INTEGER;
          put(&small, sizeof small);
        } else {
          SQLBIGINT big = n;
          b->c_type = SQL_C_SBIGINT;
          b->sql_type = SQL_BIGINT;
          put(&big, sizeof big);
        }
        break;
      }
      case ValueType::kFloat: {
        double d = *v.Get<double>();
        b->c_type = SQL_C_DOUBLE;
        b->sql_type = SQL_DOUBLE;
        b->column_size = 15;
        put(&d, sizeof d);
        break;
      }
      case ValueType::kDecimal: {
        const std::string& text = v.Get<Decimal>()->text;
        b->c_type = SQL_C_CHAR;
        b->sql_type = SQL_DECIMAL;
        DecimalShape(text, b->column_size, b->digits);
        put(text.data(), text.size());
        break;
      }
      case ValueType::kText:
        put_wide(*v.Get<std::string>(), p.data_type);
        break;
      case ValueType::kDateTime: {
        SQL_TIMESTAMP_STRUCT ts = ToTimestamp(*v.Get<DateTime>());
        b->c_type = SQL_C_TYPE_TIMESTAMP;
        b->sql_type = SQL_TYPE_TIMESTAMP;
        b->column_size = 23;
        b->digits = 3;
        put(&ts, sizeof ts);
        break;
      }
      case ValueType::kGuid: {
        SQLGUID guid{};
        if (state_->family == ServerFamily::kSqlServer && ParseGuid(v.Get<Guid>()->text, guid)) {
          b->c_type = SQL_C_GUID;
          b->sql_type = SQL_GUID;
          b->column_size = 16;
          put(&guid, sizeof guid);
        } else {
          put_wide(v.Get<Guid>()->text, dtWideString);
        }
        break;
      }
      case ValueType::kBlob: {
        const Bytes& bytes = *v.Get<Bytes>();
        b->c_type = SQL_C_BINARY;
        b->sql_type = bytes.size() > kMaxShortBytes || p.data_type == dtBlob ||
                              p.data_type == dtHBlob
                          ? SQL_LONGVARBINARY
                          : SQL_VARBINARY;
        b->column_size = std::max<SQLULEN>(bytes.size(), 1);
        put(bytes.data(), bytes.size());
        break;
      }
    }

    if (output) {
      // Room for the value coming back, by the declared type.
      TFDDataType t = p.data_type != dtUnknown ? p.data_type : dtWideString;
      size_t bytes = 0;
      if (IsText(t) || t == dtGUID) {
        size_t chars = p.size > 0 ? static_cast<size_t>(p.size) : kDefaultOutputChars;
        b->c_type = SQL_C_WCHAR;
        if (v.IsNull()) b->sql_type = IsText(t) && t != dtAnsiString ? SQL_WVARCHAR : SQL_VARCHAR;
        b->column_size = std::max(b->column_size, static_cast<SQLULEN>(chars));
        bytes = (chars + 1) * sizeof(SQLWCHAR);
      } else if (IsBinary(t)) {
        size_t n = p.size > 0 ? static_cast<size_t>(p.size) : kMaxShortBytes;
        b->c_type = SQL_C_BINARY;
        if (v.IsNull()) b->sql_type = SQL_VARBINARY;
        b->column_size = std::max(b->column_size, static_cast<SQLULEN>(n));
        bytes = n;
      } else {
        bytes = 64;  // every fixed-size C type fits
        if (v.IsNull()) {
          b->c_type = IsInteger(t) ? SQL_C_SBIGINT
                      : t == dtBoolean ? SQL_C_BIT
                      : (t == dtDateTime || t == dtDateTimeStamp || t == dtDate || t == dtTime)
                          ? SQL_C_TYPE_TIMESTAMP
                          : (t == dtBCD || t == dtFmtBCD || t == dtCurrency) ? SQL_C_CHAR
                                                                           : SQL_C_DOUBLE;
          if (b->c_type == SQL_C_SBIGINT) b->sql_type = SQL_BIGINT;
          if (b->c_type == SQL_C_DOUBLE) b->sql_type = SQL_DOUBLE;
          if (b->c_type == SQL_C_CHAR) {
            b->sql_type = SQL_DECIMAL;
            b->column_size = 38;
            b->digits = 10;
          }
          if (b->c_type == SQL_C_TYPE_TIMESTAMP) {
            b->column_size = 23;
            b->digits = 3;
          }
        }
      }
      if (b->data.size() < bytes) b->data.resize(bytes);
    }

    SQLLEN buffer_length = static_cast<SQLLEN>(b->data.size());
    void* data = b->data.empty() ? nullptr : b->data.data();
    if (data == nullptr) {
      // An empty text or blob still needs a valid address.
      b->data.resize(2);
      data = b->data.data();
    }
    state_->Check(Odbc().SQLBindParameter(stmt_.get(), static_cast<SQLUSMALLINT>(i + 1),
                                   ParamDirectionOf(p.direction), b->c_type, b->sql_type,
                                   b->column_size, b->digits, data, buffer_length, &b->indicator),
                  stmt_, "SQLBindParameter");
    buffers_.push_back(std::move(b));
  }
}

void OdbcStatement::ReadOutputParams(std::vector<Param>& params) {
  for (size_t i = 0; i < params.size() && i < buffers_.size(); ++i) {
    Param& p = params[i];
    if (p.direction == ParamDirection::kInput) continue;
    const ParamBuffer& b = *buffers_[i];
    if (b.indicator == SQL_NULL_DATA) {
      p.value = Value::Null();
      continue;
    }
    const void* d = b.data.data();
    switch (b.c_type) {
      case SQL_C_WCHAR: {
        size_t units = b.indicator >= 0 ? static_cast<size_t>(b.indicator) / sizeof(SQLWCHAR) : 0;
        units = std::min(units, b.data.size() / sizeof(SQLWCHAR));
        p.value = FromWide(static_cast<const SQLWCHAR*>(d), static_cast<std::ptrdiff_t>(units));
        break;
      }
      case SQL_C_BINARY: {
        size_t n = std::min(static_cast<size_t>(std::max<SQLLEN>(b.indicator, 0)), b.data.size());
        p.value = Bytes(b.data.begin(), b.data.begin() + static_cast<std::ptrdiff_t>(n));
        break;
      }
      case SQL_C_SLONG: p.value = int64_t{*static_cast<const SQLINTEGER*>(d)}; break;
      case SQL_C_SBIGINT: p.value = int64_t{*static_cast<const SQLBIGINT*>(d)}; break;
      case SQL_C_BIT: p.value = *static_cast<const unsigned char*>(d) != 0; break;
      case SQL_C_DOUBLE: p.value = *static_cast<const double*>(d); break;
      case SQL_C_CHAR: {
        std::string text(static_cast<const char*>(d),
                         strnlen(static_cast<const char*>(d), b.data.size()));
        p.value = Decimal{NormalizeDecimalText(text)};
        break;
      }
      case SQL_C_TYPE_TIMESTAMP: {
        const auto* ts = static_cast<const SQL_TIMESTAMP_STRUCT*>(d);
        p.value = EncodeDateTime(ts->year, ts->month, ts->day, ts->hour, ts->minute, ts->second,
                                 static_cast<int>(ts->fraction / 1000000u));
        break;
      }
      default:
        break;
    }
  }
}

bool OdbcStatement::Execute(std::vector<Param>& params) {
  CloseCursor();
  BindParams(params);
  SQLRETURN rc = RunCancellable([&] { return Odbc().SQLExecute(stmt_.get()); }, "SQLExecute");
  bool rows = OpenResult(rc);
  if (!rows) ReadOutputParams(params);
  return rows;
}

bool OdbcStatement::OpenResult(SQLRETURN rc) {
  rows_affected_ = -1;
  columns_.clear();
  column_sql_types_.clear();
  cursor_open_ = false;
  for (;;) {
    if (rc != SQL_NO_DATA) {
      SQLSMALLINT count = 0;
      state_->Check(Odbc().SQLNumResultCols(stmt_.get(), &count), stmt_, "SQLNumResultCols");
      if (count > 0) {
        DescribeColumns();
        cursor_open_ = true;
        return true;
      }
      SQLLEN changed = -1;
      if (SQL_SUCCEEDED(Odbc().SQLRowCount(stmt_.get(), &changed)) && changed >= 0) {
        rows_affected_ = (rows_affected_ < 0 ? 0 : rows_affected_) + changed;
      }
    } else if (rows_affected_ < 0) {
      rows_affected_ = 0;  // a searched UPDATE or DELETE that met no row
    }
    // A batch may return row counts before its result set (INSERT ...; SELECT ...).
    rc = Odbc().SQLMoreResults(stmt_.get());
    if (rc == SQL_NO_DATA) return false;
    state_->Check(rc, stmt_, "SQLMoreResults");
  }
}

void OdbcStatement::DescribeColumns() {
  SQLSMALLINT count = 0;
  state_->Check(Odbc().SQLNumResultCols(stmt_.get(), &count), stmt_, "SQLNumResultCols");
  // A driver with narrow functions only gets narrow calls: the driver manager would widen each
  // byte of its names.
  const bool narrow = state_->text_form == DriverText::kBytes;
  for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
    SQLSMALLINT name_length = 0, sql_type = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
    SQLULEN size = 0;
    ColumnDesc c;
    if (narrow) {
      SQLCHAR name[1024];
      state_->Check(Odbc().SQLDescribeCol(stmt_.get(), i, name, sizeof name, &name_length, &sql_type, &size,
                                   &digits, &nullable),
                    stmt_, "SQLDescribeCol");
      c.name.assign(reinterpret_cast<const char*>(name), std::clamp<SQLSMALLINT>(name_length, 0, sizeof name - 1));
    } else {
      SQLWCHAR name[512];
      state_->Check(Odbc().SQLDescribeColW(stmt_.get(), i, name, 512, &name_length, &sql_type, &size,
                                    &digits, &nullable),
                    stmt_, "SQLDescribeCol");
      c.name = FromWide(name, std::min<std::ptrdiff_t>(name_length, 511));
    }
    auto text_attribute = [&](SQLUSMALLINT field) {
      SQLSMALLINT length = 0;
      if (narrow) {
        SQLCHAR buffer[1024];
        if (!SQL_SUCCEEDED(Odbc().SQLColAttribute(stmt_.get(), i, field, buffer, sizeof buffer, &length, nullptr)))
          return std::string();
        return std::string(reinterpret_cast<const char*>(buffer), std::clamp<SQLSMALLINT>(length, 0, sizeof buffer - 1));
      }
      SQLWCHAR buffer[512];
      if (!SQL_SUCCEEDED(Odbc().SQLColAttributeW(stmt_.get(), i, field, buffer, sizeof buffer, &length,
                                          nullptr)))
        return std::string();
      return FromWide(buffer, std::min<std::ptrdiff_t>(length / 2, 511));
    };
    auto number_attribute = [&](SQLUSMALLINT field) {
      SQLLEN value = 0;
      if (!SQL_SUCCEEDED(Odbc().SQLColAttributeW(stmt_.get(), i, field, nullptr, 0, nullptr, &value)))
        return SQLLEN{0};
      return value;
    };
    c.type_name = text_attribute(SQL_DESC_TYPE_NAME);
    SqlTypeInfo info{sql_type, size, digits, c.type_name,
                     number_attribute(SQL_DESC_UNSIGNED) == SQL_TRUE};
    c.data_type = DataTypeOf(info);
    c.attributes = TypeAttributesOf(info);
    if (nullable != SQL_NO_NULLS) c.attributes |= caAllowNull;
    if (number_attribute(SQL_DESC_AUTO_UNIQUE_VALUE) == SQL_TRUE) c.attributes |= caAutoInc;
    if (HasLength(c.data_type)) {
      c.size = size >= (1u << 30) ? 0 : static_cast<int>(size);
    } else if (c.data_type == dtBCD || c.data_type == dtFmtBCD || c.data_type == dtCurrency) {
      c.precision = static_cast<int>(size);
      c.scale = digits;
    }
    c.origin_table = text_attribute(SQL_DESC_BASE_TABLE_NAME);
    c.origin_column = text_attribute(SQL_DESC_BASE_COLUMN_NAME);
    columns_.push_back(std::move(c));
    column_sql_types_.push_back(sql_type);
  }
}

Value OdbcStatement::ReadColumn(SQLUSMALLINT index) {
  const ColumnDesc& c = columns_[index - 1];
  SQLLEN indicator = 0;
  auto get = [&](SQLSMALLINT c_type, void* buffer, SQLLEN length) {
    return state_->Check(Odbc().SQLGetData(stmt_.get(), index, c_type, buffer, length, &indicator),
                         stmt_, "SQLGetData");
  };
  switch (c.data_type) {
    case dtBoolean: {
      unsigned char bit = 0;
      get(SQL_C_BIT, &bit, sizeof bit);
      if (indicator == SQL_NULL_DATA) return Value::Null();
      return Value(bit != 0);
    }
    case dtSByte: case dtInt16: case dtInt32: case dtInt64: case dtByte: case dtUInt16:
    case dtUInt32: case dtUInt64: {
      SQLBIGINT n = 0;
      get(SQL_C_SBIGINT, &n, sizeof n);
      if (indicator == SQL_NULL_DATA) return Value::Null();
      return Value(int64_t{n});
    }
    case dtSingle: case dtDouble: case dtExtended: {
      double d = 0;
      get(SQL_C_DOUBLE, &d, sizeof d);
      if (indicator == SQL_NULL_DATA) return Value::Null();
      return Value(d);
    }
    case dtCurrency: case dtBCD: case dtFmtBCD: {
      char text[128] = {};
      get(SQL_C_CHAR, text, sizeof text);
      if (indicator == SQL_NULL_DATA) return Value::Null();
      std::string s = NormalizeDecimalText(text);
      // Whole numbers (Oracle NUMBER(10), COUNT(*)) are more useful as integers.
      if (c.scale == 0 && c.precision > 0 && c.precision <= 18 &&
          s.find_first_of(".eE") == std::string::npos) {
        // Beyond 64 bits it is kept as the decimal below.
        if (const std::optional<int64_t> whole = os::ReadInt64(s)) return Value(*whole);
      }
      return Value(Decimal{s});
    }
    case dtDate: case dtDateTime: case dtDateTimeStamp: {
      SQL_TIMESTAMP_STRUCT ts{};
      get(SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts);
      if (indicator == SQL_NULL_DATA) return Value::Null();
      return Value(EncodeDateTime(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second,
                                  static_cast<int>(ts.fraction / 1000000u)));
    }
    case dtTime: {
      SQL_TIME_STRUCT t{};
      get(SQL_C_TYPE_TIME, &t, sizeof t);
      if (indicator == SQL_NULL_DATA) return Value::Null();
      return Value(EncodeDateTime(1899, 12, 30, t.hour, t.minute, t.second));
    }
    case dtByteString: case dtBlob: case dtHBlob: case dtHBFile: {
      Bytes bytes;
      std::vector<uint8_t> chunk(kChunkBytes);
      for (;;) {
        SQLRETURN rc = get(SQL_C_BINARY, chunk.data(), static_cast<SQLLEN>(chunk.size()));
        if (rc == SQL_NO_DATA) break;
        if (indicator == SQL_NULL_DATA) return Value::Null();
        size_t got = (indicator == SQL_NO_TOTAL || indicator > static_cast<SQLLEN>(chunk.size()))
                         ? chunk.size()
                         : static_cast<size_t>(indicator);
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        if (rc == SQL_SUCCESS) break;
      }
      return Value(std::move(bytes));
    }
    default: {
      // Texts of every kind, GUIDs, XML and whatever else the server sends, read as UTF-16.
      WideString text;
      std::vector<SQLWCHAR> chunk(kChunkBytes / sizeof(SQLWCHAR));
      const size_t room = chunk.size() - 1;  // one unit for the terminator
      for (;;) {
        SQLRETURN rc = get(SQL_C_WCHAR, chunk.data(),
                           static_cast<SQLLEN>(chunk.size() * sizeof(SQLWCHAR)));
        if (rc == SQL_NO_DATA) break;
        if (indicator == SQL_NULL_DATA) return Value::Null();
        size_t got = (indicator == SQL_NO_TOTAL ||
                      indicator / static_cast<SQLLEN>(sizeof(SQLWCHAR)) > static_cast<SQLLEN>(room))
                         ? room
                         : static_cast<size_t>(indicator) / sizeof(SQLWCHAR);
        text.append(chunk.data(), got);
        if (rc == SQL_SUCCESS) break;
      }
      std::string utf8 = FromWide(text);
      if (c.data_type == dtGUID) {
        std::string canonical;
        if (NormalizeGuidText(utf8, canonical)) return Value(Guid{canonical});
      }
      return Value(std::move(utf8));
    }
  }
}

bool OdbcStatement::Fetch(std::vector<Value>& row) {
  if (!cursor_open_) return false;
  SQLRETURN rc = RunCancellable([&] { return Odbc().SQLFetch(stmt_.get()); }, "SQLFetch");
  if (rc == SQL_NO_DATA) {
    CloseCursor();
    return false;
  }
  row.resize(columns_.size());
  for (size_t i = 0; i < columns_.size(); ++i) {
    row[i] = ReadColumn(static_cast<SQLUSMALLINT>(i + 1));
  }
  return true;
}

void OdbcStatement::CloseCursor() {
  if (cursor_open_) {
    Odbc().SQLFreeStmt(stmt_.get(), SQL_CLOSE);
    cursor_open_ = false;
  }
}

}  // namespace lorvik::dac::odbc
