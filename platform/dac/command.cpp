// Preparing, binding and running commands.
#include "platform/dac/command.h"

#include "platform/dac/error.h"
#include "platform/dac/sql_params.h"
#include "platform/os/ascii.h"

namespace lorvik::dac {

Command::Command(Connection* connection) { SetConnection(connection); }

Command::~Command() {
  stmt_.reset();
  if (connection_) connection_->Detach(this);
}

void Command::SetConnection(Connection* connection) {
  if (connection == connection_) return;
  Unprepare();
  if (connection_) connection_->Detach(this);
  connection_ = connection;
  if (connection_) {
    connection_->Attach(this);
    timeout_ = connection_->CommandTimeout();
  }
}

void Command::SetCommandText(const std::string& sql) {
  Unprepare();
  order_known_ = false;
  proc_name_.clear();
  sql_ = ParseSqlParams(sql, connection_ ? SqlQuotingOf(connection_->System()) : SqlQuoting::kStandard);
  std::vector<Param> params;
  for (const std::string& name : sql_.param_names) {
    bool seen = false;
    for (const Param& p : params)
      if (os::EqualsFoldCase(p.name, name)) seen = true;
    if (seen) continue;
    if (Param* old = FindParam(name))
      params.push_back(*old);
    else
      params.push_back(Param{name, Value(), dtUnknown, ParamDirection::kInput, 0});
  }
  params_ = std::move(params);
}

void Command::SetStoredProcName(const std::string& name) {
  Unprepare();
  order_known_ = false;
  sql_ = DriverSql();
  proc_name_ = name;
}

Param* Command::FindParam(const std::string& name) {
  order_known_ = false;
  for (Param& p : params_)
    if (os::EqualsFoldCase(p.name, name)) return &p;
  return nullptr;
}

Param& Command::ParamByName(const std::string& name) {
  if (Param* p = FindParam(name)) return *p;
  throw DacError(ErrorKind::kObjectMissing, "Parameter '" + name + "' not found");
}

Param& Command::AddParam(const std::string& name, TFDDataType type, ParamDirection dir) {
  Unprepare();
  order_known_ = false;
  params_.push_back(Param{name, Value(), type, dir, 0});
  return params_.back();
}

void Command::Prepare() {
  if (stmt_) return;
  if (!connection_) throw DacError(ErrorKind::kOther, "The command has no connection");
  if (proc_name_.empty() && sql_.text.empty())
    throw DacError(ErrorKind::kOther, "The command has no SQL text");
  connection_->RunWithRecovery([&] {
    DriverConnection& d = connection_->driver();
    d.SetCommandTimeout(timeout_);
    stmt_ = proc_name_.empty() ? d.Prepare(sql_) : d.PrepareProc(proc_name_, params_);
  });
}

void Command::Unprepare() { stmt_.reset(); }

bool Command::ParamsInMarkerOrder() const {
  if (params_.size() != sql_.param_names.size()) return false;
  for (size_t i = 0; i < params_.size(); ++i)
    if (!os::EqualsFoldCase(params_[i].name, sql_.param_names[i])) return false;
  return true;
}

std::vector<Param> Command::BoundParams() const {
  std::vector<Param> bound;
  bound.reserve(sql_.param_names.size());
  for (size_t i = 0; i < sql_.param_names.size(); ++i) {
    const std::string& name = sql_.param_names[i];
    // Markers usually stand in the order of the parameters: try that one first.
    if (i < params_.size() && os::EqualsFoldCase(params_[i].name, name)) {
      bound.push_back(params_[i]);
      continue;
    }
    for (const Param& p : params_)
      if (os::EqualsFoldCase(p.name, name)) {
        bound.push_back(p);
        break;
      }
  }
  return bound;
}

bool Command::RunStatement() {
  bool has_result = false;
  if (!connection_) throw DacError(ErrorKind::kOther, "The command has no connection");
  connection_->RunWithRecovery([&] {
    if (!connection_->Connected()) connection_->driver();  // throws "not open"
    Prepare();
    // A prepared insert run row after row checks the names once, not per row.
    if (!order_known_) {
      in_marker_order_ = ParamsInMarkerOrder();
      order_known_ = true;
    }
    if (proc_name_.empty() && !in_marker_order_) {
      std::vector<Param> bound = BoundParams();
      has_result = stmt_->Execute(bound);
    } else {
      has_result = stmt_->Execute(params_);
    }
    rows_affected_ = stmt_->RowsAffected();
  });
  return has_result;
}

int64_t Command::Execute() {
  if (RunStatement()) stmt_->CloseCursor();
  return rows_affected_;
}

}  // namespace lorvik::dac
