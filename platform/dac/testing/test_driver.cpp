// The in-memory test server: its sessions, which record every statement and answer from the
// catalog, and its registration as a driver.
#include "platform/dac/testing/test_driver.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "platform/dac/conn_def.h"
#include "platform/dac/filter_expr.h"
#include "platform/dac/oracle_types.h"
#include "platform/dac/sql_scanner.h"
#include "platform/dac/odbc/odbc_driver.h"
#include "platform/dac/odbc/odbc_handles.h"
#include "platform/dac/odbc/odbc_types.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"
#include "platform/dac/testing/test_server_state.h"

namespace lorvik::dac {

// ---- sessions

namespace {

// Oracle's call interface takes one SQL statement without its terminator: a ";" outside a
// literal is ORA-00911. A PL/SQL block or stored code keeps its ";" (they end its statements).
void RefuseOracleTerminator(const std::string& sql) {
  const std::vector<Token> tokens = Tokenize(sql, SqlQuoting::kAlternative);
  auto word = [&](size_t k, std::string_view w) {
    return k < tokens.size() && tokens[k].kind == Token::kWord && os::EqualsNoCase(tokens[k].text, w);
  };
  if (word(0, "BEGIN") || word(0, "DECLARE")) return;
  if (word(0, "CREATE")) {
    const size_t k = word(1, "OR") && word(2, "REPLACE") ? 3 : 1;
    for (const char* code : {"TRIGGER", "PROCEDURE", "FUNCTION", "PACKAGE", "TYPE"})
      if (word(k, code)) return;
  }
  for (const Token& t : tokens)
    if (t.kind == Token::kPunct && t.text == ";")
      throw DacError(ErrorKind::kOther, "ORA-00911: invalid character", 911, "42000");
}

// A literal or a delimited name that never closes, or a delimited name of no characters, is refused
// before the statement is read (SQL Server 105 and 1038, ORA-01756, ORA-01740 and ORA-01741).
void RefuseOpenQuotes(const std::string& sql, bool oracle) {
  for (const SqlToken& t : SqlTokens(sql, oracle ? SqlQuoting::kAlternative : SqlQuoting::kStandard)) {
    if (t.kind != SqlTokenKind::kString && t.kind != SqlTokenKind::kQuotedName) continue;
    if (!t.closed) {
      if (!oracle)
        throw DacError(ErrorKind::kOther,
                       "Unclosed quotation mark after the character string '" + std::string(t.text.substr(1)) + "'.", 105,
                       "42000");
      if (t.kind == SqlTokenKind::kString)
        throw DacError(ErrorKind::kOther, "ORA-01756: quoted string not properly terminated", 1756, "42000");
      throw DacError(ErrorKind::kOther, "ORA-01740: missing double quote in identifier", 1740, "42000");
    }
    if (t.kind == SqlTokenKind::kQuotedName && t.text.size() == 2) {
      if (oracle) throw DacError(ErrorKind::kOther, "ORA-01741: illegal zero-length identifier", 1741, "42000");
      throw DacError(ErrorKind::kOther, "An object or column name is missing or empty.", 1038, "42000");
    }
  }
}

// Whether the character at text[i] (bytes len) may stand in a bare name beyond ASCII. Oracle takes
// any letter. SQL Server takes the letters of Unicode 3.2 and, after the first character, decimal
// digits of any script.
bool BareNameCharacter(std::string_view text, size_t i, size_t& len, bool oracle) {
  int32_t at = static_cast<int32_t>(i);
  UChar32 c = 0;
  U8_NEXT(text.data(), at, static_cast<int32_t>(text.size()), c);
  len = static_cast<size_t>(at) - i;
  if (c < 0) return false;
  if (oracle) return u_isalpha(c);
  UVersionInfo age;
  u_charAge(c, age);
  if (age[0] > 3 || (age[0] == 3 && age[1] > 2)) return false;
  const int8_t type = u_charType(c);
  if (type == U_DECIMAL_DIGIT_NUMBER) return i > 0;
  return type == U_UPPERCASE_LETTER || type == U_LOWERCASE_LETTER || type == U_TITLECASE_LETTER ||
         type == U_MODIFIER_LETTER || type == U_OTHER_LETTER;
}

// A bare name holds letters beyond ASCII (SQL Server also digits) but no other character beyond
// it: a sign such as "€" or "×" ends the name and is refused (ORA-00911; SQL Server reads it as a
// syntax error, 102).
void RefuseBareNonLetters(const std::string& sql, bool oracle) {
  for (const SqlToken& t : SqlTokens(sql, oracle ? SqlQuoting::kAlternative : SqlQuoting::kStandard)) {
    if (t.kind != SqlTokenKind::kWord) continue;
    for (size_t i = 0; i < t.text.size();) {
      if (static_cast<unsigned char>(t.text[i]) < 0x80) {
        ++i;
        continue;
      }
      size_t len = 0;
      if (BareNameCharacter(t.text, i, len, oracle)) {
        i += len;
        continue;
      }
      if (oracle) throw DacError(ErrorKind::kOther, "ORA-00911: invalid character", 911, "42000");
      throw DacError(ErrorKind::kOther, "Incorrect syntax near '" + std::string(t.text.substr(i, len)) + "'.", 102,
                     "42000");
    }
  }
}

// "SELECT @@IDENTITY", as a program asks for the value its INSERT made.
bool IsSelectIdentity(std::string_view text) {
  const std::vector<SqlToken> tokens = SqlTokens(text, SqlQuoting::kStandard);
  return tokens.size() == 2 && os::EqualsNoCase(tokens[0].text, "SELECT") && os::EqualsNoCase(tokens[1].text, "@@IDENTITY");
}

class TestStatement : public DriverStatement {
 public:
  TestStatement(std::shared_ptr<TestServerState> state, uint64_t generation, DriverSql sql,
                std::shared_ptr<Value> session_identity)
      : state_(std::move(state)),
        generation_(generation),
        sql_(std::move(sql)),
        session_identity_(std::move(session_identity)) {}

  bool Execute(std::vector<Param>& params) override {
    std::lock_guard lock(state_->mutex);
    result_ = {};
    next_ = 0;
    rows_affected_ = -1;
    if (generation_ != state_->generation) {
      throw DacError(ErrorKind::kConnectionLost, "the connection to the server was lost", 0,
                     "08S01");
    }
    state_->calls.push_back({sql_.text, params});
    state_->events.push_back(sql_.text);
    for (const ScriptedFailure& f : state_->failures) {
      if (os::StartsWithNoCase(os::Trim(sql_.text), f.start))
        throw DacError(f.kind, f.message, f.native_code, f.sqlstate);
    }
    std::string text(os::Trim(sql_.text));
    for (const ScriptedAnswer& a : state_->answers) {
      if (os::EqualsNoCase(os::Trim(a.sql), text)) return Open({a.columns, a.rows, {}});
    }
    RefuseOpenQuotes(text, state_->oracle);
    RefuseBareNonLetters(text, state_->oracle);
    if (state_->oracle) RefuseOracleTerminator(text);
    // SQL Server takes a statement's terminator.
    if (!state_->oracle && !text.empty() && text.back() == ';') text = std::string(os::Trim(text.substr(0, text.size() - 1)));
    if (state_->ApplyDdl(text)) {
      rows_affected_ = 0;
      if (state_->oracle && state_->transaction_start) state_->transaction_start = state_->Now();
      return false;
    }
    if (IsSelectIdentity(text)) {
      // Oracle numbers rows through sequences and knows no @@ variables.
      if (state_->oracle) throw DacError(ErrorKind::kOther, "ORA-00936: missing expression", 936, "42000");
      const Value& made = *session_identity_;  // numeric(38,0)
      return Open({{""}, {{made.IsNull() ? made : Value(Decimal{std::to_string(made.AsInt64())})}}, {dtFmtBCD}});
    }
    state_->insert_ran = false;
    state_->insert_identity = Value();
    if (state_->ApplyDml(text, params)) {
      rows_affected_ = state_->rows_affected;
      // An INSERT sets the session's @@IDENTITY, to NULL when it made no identity value.
      if (state_->insert_ran) *session_identity_ = state_->insert_identity;
      return false;
    }
    if (auto result = state_->Query(text, params)) return Open(std::move(*result));
    throw TestServerState::NotModelled(text);
  }

  const std::vector<ColumnDesc>& Columns() const override { return columns_; }

  bool Fetch(std::vector<Value>& row) override {
    if (next_ >= result_.rows.size()) return false;
    row = result_.rows[next_++];
    row.resize(columns_.size());
    return true;
  }

  int64_t RowsAffected() const override { return rows_affected_; }
  void CloseCursor() override { next_ = result_.rows.size(); }

 private:
  bool Open(ResultSet result) {
    result_ = std::move(result);
    columns_.clear();
    for (size_t i = 0; i < result_.columns.size(); ++i) {
      ColumnDesc c;
      c.name = result_.columns[i];
      c.data_type = dtWideString;
      // The driver marks an identity column auto-incrementing (ODBC's SQL_DESC_AUTO_UNIQUE_VALUE).
      if (i < result_.identity.size() && result_.identity[i]) c.attributes |= caAutoInc;
      if (i < result_.types.size()) {
        c.data_type = result_.types[i];
        columns_.push_back(std::move(c));
        continue;
      }
      // Column types follow the first row's values.
      for (const auto& r : result_.rows) {
        if (i >= r.size() || r[i].IsNull()) continue;
        switch (r[i].type()) {
          case ValueType::kInt: c.data_type = dtInt64; break;
          case ValueType::kFloat: c.data_type = dtDouble; break;
          case ValueType::kDecimal: c.data_type = dtFmtBCD; break;
          case ValueType::kBool: c.data_type = dtBoolean; break;
          case ValueType::kDateTime: c.data_type = dtDateTime; break;
          case ValueType::kBlob: c.data_type = dtBlob; break;
          case ValueType::kGuid: c.data_type = dtGUID; break;
          default: break;
        }
        break;
      }
      columns_.push_back(std::move(c));
    }
    return true;
  }

  std::shared_ptr<TestServerState> state_;
  uint64_t generation_;
  DriverSql sql_;
  std::shared_ptr<Value> session_identity_;
  ResultSet result_;
  std::vector<ColumnDesc> columns_;
  size_t next_ = 0;
  int64_t rows_affected_ = -1;
};

class TestConnection : public DriverConnection {
 public:
  explicit TestConnection(std::shared_ptr<TestServerState> state)
      : state_(std::move(state)), generation_(state_->generation) {}
  ~TestConnection() override {
    std::lock_guard lock(state_->mutex);
    state_->events.push_back("DISCONNECT");
  }

  std::unique_ptr<DriverStatement> Prepare(const DriverSql& sql) override {
    CheckAlive();
    return std::make_unique<TestStatement>(state_, generation_, sql, session_identity_);
  }

  std::unique_ptr<DriverStatement> PrepareProc(const std::string& name,
                                               const std::vector<Param>& params) override {
    DriverSql sql;
    sql.text = "{call " + name + "(";
    for (size_t i = 0; i < params.size(); ++i) {
      sql.text += (i == 0 ? ":" : ", :") + params[i].name;
      sql.param_names.push_back(params[i].name);
    }
    sql.text += ")}";
    sql.native = sql.text;
    return Prepare(sql);
  }

  void StartTransaction() override {
    Event("START TRANSACTION");
    std::lock_guard lock(state_->mutex);
    state_->transaction_start = state_->Now();
  }
  void Commit() override {
    Event("COMMIT");
    std::lock_guard lock(state_->mutex);
    state_->transaction_start.reset();
  }
  void Rollback() override {
    Event("ROLLBACK");
    std::lock_guard lock(state_->mutex);
    state_->RollBack();
  }

  ServerInfo Info() override {
    std::lock_guard lock(state_->mutex);
    ServerInfo info;
    info.server_version = state_->version;
    info.client_version = state_->version;
    info.catalog = state_->catalog;
    info.schema = state_->schema;
    info.user = state_->user;
    info.driver_name = state_->driver_name;
    info.identifier_quote = state_->identifier_quote;
    info.identifier_case = state_->identifier_case;
    info.collation = state_->collation;
    info.system = state_->system;
    return info;
  }

  void MetaInfo(const MetaInfoRequest& req, std::vector<std::vector<Value>>& rows) override {
    CheckAlive();
    std::lock_guard lock(state_->mutex);
    const std::string event = "META " + std::to_string(static_cast<int>(req.kind)) + " " +
                              (req.base_object.empty() ? req.object : req.base_object);
    state_->events.push_back(event);
    for (const ScriptedFailure& f : state_->failures)
      if (os::StartsWithNoCase(event, f.start)) throw DacError(f.kind, f.message, f.native_code, f.sqlstate);
    state_->MetaInfo(req, rows);
  }

  bool Ping() override {
    std::lock_guard lock(state_->mutex);
    return generation_ == state_->generation;
  }

 private:
  void CheckAlive() {
    std::lock_guard lock(state_->mutex);
    if (generation_ != state_->generation)
      throw DacError(ErrorKind::kConnectionLost, "the connection to the server was lost", 0,
                     "08S01");
  }
  void Event(const char* what) {
    CheckAlive();
    std::lock_guard lock(state_->mutex);
    state_->events.push_back(what);
  }

  std::shared_ptr<TestServerState> state_;
  uint64_t generation_;
  std::shared_ptr<Value> session_identity_ = std::make_shared<Value>();  // @@IDENTITY
};

}  // namespace

TestServer::TestServer(std::string driver_id, std::string_view fixture)
    : state_(std::make_shared<TestServerState>()) {
  state_->driver_id = std::move(driver_id);
  state_->oracle = os::EqualsNoCase(state_->driver_id, "Ora");
  state_->version_text = state_->oracle ? "19.0.0.0.0" : "15.0.2000.5";
  state_->version = odbc::VersionNumber(state_->version_text);
  SetSystemDefaults(*state_);
  Load(fixture);
}

void SetSystemDefaults(TestServerState& state) {
  state.edition = state.oracle ? "" : "Developer Edition (64-bit)";
  state.schema = state.oracle ? "QS" : "dbo";
  state.user = state.oracle ? "QS" : "dbo";
  state.catalog = state.oracle ? "" : "QS";
}

TestServer::~TestServer() { Uninstall(); }

void TestServer::Install() {
  if (installed_) return;
  previous_ = RegisterDriver(state_->driver_id, [this](const ConnectionDefinition& def) {
    return Connect(def);
  });
  installed_ = true;
}

void TestServer::Uninstall() {
  if (!installed_) return;
  if (previous_) RegisterDriver(state_->driver_id, std::move(previous_));
  else UnregisterDriver(state_->driver_id);
  previous_ = nullptr;
  installed_ = false;
}

std::unique_ptr<DriverConnection> TestServer::Connect(const ConnectionDefinition& def) {
  std::lock_guard lock(state_->mutex);
  if (state_->refuse_connections) {
    throw DacError(ErrorKind::kConnectionLost, "the server cannot be reached", 0, "08001");
  }
  state_->connections.push_back(def.ToMaskedString());
  state_->events.push_back("CONNECT");
  return std::make_unique<TestConnection>(state_);
}

std::vector<std::string> TestServer::Statements() const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  for (const auto& c : state_->calls) out.push_back(c.sql);
  return out;
}

std::vector<RecordedStatement> TestServer::Calls() const {
  std::lock_guard lock(state_->mutex);
  return state_->calls;
}

std::vector<std::string> TestServer::Events() const {
  std::lock_guard lock(state_->mutex);
  return state_->events;
}

std::vector<std::string> TestServer::Connections() const {
  std::lock_guard lock(state_->mutex);
  return state_->connections;
}

void TestServer::ClearRecord() {
  std::lock_guard lock(state_->mutex);
  state_->calls.clear();
  state_->events.clear();
  state_->connections.clear();
}

void TestServer::Answer(const std::string& sql, std::vector<std::string> columns,
                        std::vector<std::vector<Value>> rows) {
  std::lock_guard lock(state_->mutex);
  state_->answers.push_back({sql, std::move(columns), std::move(rows)});
}

void TestServer::FailOn(const std::string& sql_start, ErrorKind kind, const std::string& message,
                        int native_code, const std::string& sqlstate) {
  std::lock_guard lock(state_->mutex);
  state_->failures.push_back({sql_start, kind, message, native_code, sqlstate});
}

void TestServer::DropConnections() {
  std::lock_guard lock(state_->mutex);
  ++state_->generation;
  state_->refuse_connections = true;
}

void TestServer::Reconnectable() {
  std::lock_guard lock(state_->mutex);
  state_->refuse_connections = false;
}

bool TestServer::HasTable(const std::string& name) const {
  std::lock_guard lock(state_->mutex);
  return state_->FindTable(name) != nullptr;
}

bool TestServer::HasSequence(const std::string& name) const {
  std::lock_guard lock(state_->mutex);
  for (const auto& s : state_->sequences) if (os::EqualsNoCase(s, name)) return true;
  return false;
}

std::vector<std::string> TestServer::ColumnNames(const std::string& table) const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  if (const Table* t = state_->FindTable(table)) {
    for (const Column& c : t->columns) out.push_back(c.name);
  }
  return out;
}

std::vector<std::vector<Value>> TestServer::Rows(const std::string& table) const {
  std::lock_guard lock(state_->mutex);
  const Table* t = state_->FindTable(table);
  return t != nullptr ? t->rows : std::vector<std::vector<Value>>();
}

}  // namespace lorvik::dac
