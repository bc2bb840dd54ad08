// The RFC layer the SAP connector stands on: a connection with its logon parameters, one
// function object that calls function modules, import parameter sets and the tables of a call
// read like data sets. The SAP side itself is reached through an RfcBackend; a program supplies
// the one that talks to its RFC library, tests supply a fake.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lorvik::sap {

// A failure of the RFC layer or of the SAP side.
class ERfcError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TRfcFunction;

// One table of a function call: named fields and rows of texts, with a cursor.
class TRfcTable {
 public:
  explicit TRfcTable(std::string table_name) : TableName(std::move(table_name)) {}

  std::string TableName;
  TRfcFunction* Func = nullptr;  // the function object the table is bound to
  bool Active = false;

  std::vector<std::string> FieldNames;
  std::vector<std::vector<std::string>> Rows;

  void Close() { pos_ = 0; open_ = false; }
  void Open() { pos_ = 0; open_ = true; }
  void First() { pos_ = 0; }
  void Next() { if (pos_ < Rows.size()) ++pos_; }
  bool Eof() const { return !open_ || pos_ >= Rows.size(); }
  // Current row from 1; 0 when there is none.
  int RecNo() const { return Eof() ? 0 : static_cast<int>(pos_) + 1; }
  int FieldCount() const { return static_cast<int>(FieldNames.size()); }
  // The current row's value of a field; throws ERfcError for an unknown field or no row.
  std::string FieldText(int index) const;
  std::string FieldText(const std::string& name) const;

 private:
  size_t pos_ = 0;
  bool open_ = false;
};

// The import parameters of one function module, as texts by parameter name (a component of a
// structure is "STRUCT.COMPONENT").
class TRfcParameters {
 public:
  TRfcFunction* Func = nullptr;
  bool Active = false;
  std::map<std::string, std::string> Values;

  void Edit() { editing_ = true; }
  void SetField(const std::string& name, const std::string& text);
  void Post() { editing_ = false; }

 private:
  bool editing_ = false;
};

// The SAP side: logon, the interface of a function module, and its execution.
class RfcBackend {
 public:
  virtual ~RfcBackend() = default;
  // Throws ERfcError when the logon fails.
  virtual void Open(const std::map<std::string, std::string>& params) = 0;
  virtual void Close() = 0;
  // The names of the function's tables, in the function's order. Throws ERfcError.
  virtual std::vector<std::string> TableNames(const std::string& function) = 0;
  // Runs the function with these imports and fills the bound tables (by the function's table
  // name). False when the function reports a failure; throws ERfcError on a call error.
  virtual bool Execute(const std::string& function, const std::map<std::string, std::string>& imports,
                       const std::map<std::string, TRfcTable*>& tables) = 0;
};

class TRfcConnection {
 public:
  explicit TRfcConnection(std::shared_ptr<RfcBackend> backend) : backend_(std::move(backend)) {}
  // USER, PASSWD, LANG, ASHOST, CLIENT, SYSNR.
  std::map<std::string, std::string> Params;
  bool LoginPrompt = true;
  bool Active() const { return active_; }
  // Opens or closes the RFC connection; throws ERfcError on failure.
  void SetActive(bool active);
  RfcBackend& Backend() { return *backend_; }

 private:
  std::shared_ptr<RfcBackend> backend_;
  bool active_ = false;
};

// The function object: calls one function module at a time.
class TRfcFunction {
 public:
  using TErrorHandler = std::function<void(TRfcFunction* sender, const std::exception& error)>;

  TRfcConnection* Connection = nullptr;
  std::string ObjName;
  TErrorHandler OnError;

  // Reads the function's interface: its table names. Reports and rethrows failures.
  void Prepare();
  void Unprepare();
  bool Prepared() const { return prepared_; }
  const std::vector<std::string>& Tables() const { return tables_; }
  // Binds a table object for the function's table of that name.
  void BindTable(const std::string& name, TRfcTable* table);
  void BindParameters(TRfcParameters* params) { params_ = params; }
  // Runs the function; true on success. Reports and rethrows failures of the call.
  bool ExecFunction();

 private:
  void Report(const std::exception& e);

  bool prepared_ = false;
  std::vector<std::string> tables_;
  std::map<std::string, TRfcTable*> bound_;
  TRfcParameters* params_ = nullptr;
};

}  // namespace lorvik::sap
