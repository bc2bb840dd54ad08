// Queries: a statement whose result set is read into a data set (all rows, or forward only),
// and whose edits are written back to one table by its key.
#pragma once

#include <string>
#include <vector>

#include "platform/dac/command.h"
#include "platform/dac/dataset.h"
#include "platform/dac/sql_text.h"

namespace lorvik::dac {

enum class FetchMode {
  kAll,          // Open reads every row; the data set can be filtered, sorted and edited
  kForwardOnly,  // rows are read as Next moves; read-only, no filter or sort
};

// Not thread-safe. Borrows its connection (see Command).
class Query : public DataSet, public Command {
 public:
  explicit Query(Connection* connection = nullptr);
  ~Query() override;

  void SetSQL(const std::string& sql) { SetCommandText(sql); }
  const std::string& SQL() const { return CommandText(); }

  void SetFetchMode(FetchMode mode) { fetch_mode_ = mode; }
  FetchMode GetFetchMode() const { return fetch_mode_; }

  // Runs the statement and reads its result set. Throws DacError (then the query stays
  // closed); a statement without a result set gives an empty data set with no fields.
  void Open();
  // Close then Open.
  void Refresh();
  void Close() override;
  // Runs a statement without reading a result set; returns rows affected.
  int64_t ExecSQL() { return Execute(); }

  // Where Post and Delete write: the table (default: the single table after FROM of a
  // SELECT) and the key fields separated by ";" (default: the table's primary key from the
  // catalog). Edits use parameterised INSERT, UPDATE and DELETE statements on these. With an
  // update table set explicitly (a join), only the fields of that table are written: those
  // the driver reports from it, or, where it reports no origin, those the table has by name.
  void SetUpdateTable(const std::string& table) {
    update_table_ = table;
    writable_.clear();
  }
  const std::string& UpdateTable() const { return update_table_; }
  void SetKeyFields(const std::string& fields) { key_fields_ = fields; }
  const std::string& KeyFields() const { return key_fields_; }
  // The table and key the next edit would use; throws DacError when none can be found.
  std::string ResolvedUpdateTable() const;
  std::vector<std::string> ResolvedKeyFields();

  void ConnectionClosing() override;

 protected:
  void WriteInsert(Row& row) override;
  void WriteUpdate(const Row& old_row, Row& row) override;
  void WriteDelete(const Row& row) override;
  bool FetchNext(Row& row) override;

 private:
  NameQuote NameStyle() const;
  // Throws when the connection's updates are read-only.
  void RefuseReadOnly() const;
  // "K1 = :Pn AND K2 IS NULL ..." over the key of row; appends the bound values.
  std::string KeyCondition(const Row& row, std::vector<Value>& values);
  int64_t RunEdit(const std::string& sql, const std::vector<Value>& values);

  FetchMode fetch_mode_ = FetchMode::kAll;
  std::string update_table_;
  std::string key_fields_;
  std::vector<std::string> resolved_keys_;
  bool cursor_open_ = false;

  // Whether field i is written by Post (see SetUpdateTable); worked out once per open.
  bool Writable(size_t i);
  std::vector<bool> writable_;
};

// Table name of "SELECT ... FROM name [alias] [WHERE ...]" with exactly one table; "" for
// anything else (joins, several tables, sub-selects). Brackets and quotes are removed.
std::string SingleTableOfSelect(const std::string& sql);

}  // namespace lorvik::dac
