// Memory tables.
#include "platform/dac/mem_table.h"

#include "platform/dac/error.h"

namespace lorvik::dac {

FieldDef& MemTable::AddField(const std::string& name, TFDDataType type, int size,
                             bool required) {
  FieldDef f;
  f.name = name;
  f.data_type = type;
  f.size = size;
  f.attributes = caSearchable | caBase | (required ? 0u : static_cast<uint32_t>(caAllowNull));
  AddField(f);
  return fields_.back();
}

void MemTable::AddField(const FieldDef& def) {
  if (Active()) throw DacError(ErrorKind::kOther, "Fields cannot be added to an open table");
  if (FindFieldIndex(def.name) >= 0)
    throw DacError(ErrorKind::kObjectExists, "Field '" + def.name + "' exists already");
  fields_.push_back(def);
}

void MemTable::CreateDataSet() {
  if (fields_.empty()) throw DacError(ErrorKind::kOther, "The table has no fields");
  DataSet::Close();
  Activate(false);
}

void MemTable::Open() {
  if (!Active()) CreateDataSet();
}

void MemTable::EmptyDataSet() {
  Cancel();
  rows_.clear();
  if (Active()) {
    RebuildView();
    First();
  }
}

void MemTable::CopyDataSet(const DataSet& source) {
  if (fields_.empty()) fields_ = source.FieldDefs();
  if (!Active()) CreateDataSet();
  std::vector<int> map;
  for (const FieldDef& f : fields_) map.push_back(source.FindFieldIndex(f.name));
  for (const Row& src : source.VisibleRows()) {
    Row r(fields_.size());
    for (size_t i = 0; i < map.size(); ++i)
      if (map[i] >= 0) r[i] = src[static_cast<size_t>(map[i])];
    rows_.push_back(std::move(r));
  }
  RebuildView();
  First();
}

void MemTable::Load(std::vector<FieldDef> fields, std::vector<Row> rows) {
  DataSet::Close();
  SetStructure(std::move(fields));
  SetRows(std::move(rows));
  Activate(false);
}

}  // namespace lorvik::dac
