// The RFC layer: connection, function object, parameters and tables.
#include "services/sap_rfc.h"

namespace lorvik::sap {

std::string TRfcTable::FieldText(int index) const {
  if (Eof()) throw ERfcError("Table " + TableName + " has no current row");
  if (index < 0 || index >= FieldCount()) throw ERfcError("Table " + TableName + " has no field " + std::to_string(index));
  const auto& row = Rows[pos_];
  return static_cast<size_t>(index) < row.size() ? row[index] : std::string();
}

std::string TRfcTable::FieldText(const std::string& name) const {
  for (int i = 0; i < FieldCount(); ++i) {
    if (FieldNames[i] == name) return FieldText(i);
  }
  throw ERfcError("Table " + TableName + " has no field " + name);
}

void TRfcParameters::SetField(const std::string& name, const std::string& text) {
  if (!editing_) throw ERfcError("Parameters not in edit state");
  Values[name] = text;
}

void TRfcConnection::SetActive(bool active) {
  if (active == active_) return;
  if (active) {
    backend_->Open(Params);
  } else {
    backend_->Close();
  }
  active_ = active;
}

void TRfcFunction::Report(const std::exception& e) {
  if (OnError) OnError(this, e);
}

void TRfcFunction::Prepare() {
  try {
    if (!Connection || !Connection->Active()) throw ERfcError("RFC connection is not open");
    tables_ = Connection->Backend().TableNames(ObjName);
    bound_.clear();
    params_ = nullptr;
    prepared_ = true;
  } catch (const std::exception& e) {
    Report(e);
    throw;
  }
}

void TRfcFunction::Unprepare() {
  prepared_ = false;
  tables_.clear();
  bound_.clear();
  params_ = nullptr;
}

void TRfcFunction::BindTable(const std::string& name, TRfcTable* table) {
  bound_[name] = table;
  table->Func = this;
}

bool TRfcFunction::ExecFunction() {
  try {
    if (!prepared_) throw ERfcError("Function " + ObjName + " is not prepared");
    static const std::map<std::string, std::string> kNoImports;
    return Connection->Backend().Execute(ObjName, params_ ? params_->Values : kNoImports, bound_);
  } catch (const std::exception& e) {
    Report(e);
    throw;
  }
}

}  // namespace lorvik::sap
