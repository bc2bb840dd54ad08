// Memory tables: data sets made by code, with field definitions, index definitions and rows.
#pragma once

#include <string>
#include <vector>

#include "platform/dac/dataset.h"

namespace lorvik::dac {

// An index definition of a memory table (kept for callers that describe tables with it).
struct IndexDef {
  std::string name;
  std::string fields;  // "A;B"
  bool unique = false;
  bool primary = false;
  bool descending = false;
};

// Not thread-safe.
class MemTable : public DataSet {
 public:
  MemTable() = default;

  // Adds a field definition; only while inactive (throws DacError otherwise).
  FieldDef& AddField(const std::string& name, TFDDataType type, int size = 0,
                     bool required = false);
  void AddField(const FieldDef& def);
  std::vector<IndexDef>& IndexDefs() { return index_defs_; }

  // Opens the table empty with the fields defined; throws DacError when there are none.
  void CreateDataSet();
  // Opens the table (CreateDataSet when inactive).
  void Open();
  // Removes every row; stays open.
  void EmptyDataSet();
  // Copies the fields (when the table has none) and the visible rows of source in their
  // current order; values of fields missing in source stay NULL. Source's cursor is kept.
  void CopyDataSet(const DataSet& source);
  // Fills the table with fields and rows in one go and opens it.
  void Load(std::vector<FieldDef> fields, std::vector<Row> rows);

 private:
  std::vector<IndexDef> index_defs_;
};

}  // namespace lorvik::dac
