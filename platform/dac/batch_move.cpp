// Batch moves into a table.
#include "platform/dac/batch_move.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/dac/command.h"
#include "platform/dac/error.h"
#include "platform/dac/identity_insert.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"

namespace lorvik::dac {
int64_t BatchMoveToTable(DataSet& source, Connection& dest, const std::string& table,
                         const BatchMoveOptions& options) {
  MetaInfoRequest req;
  req.kind = mkTableFields;
  req.base_object = table;
  auto columns = dest.GetMetaInfo(req);
  if (columns->IsEmpty())
    throw DacError(ErrorKind::kObjectMissing, "Table '" + table + "' does not exist or has no columns");
  const NameQuote quote = NameQuoteOf(dest.System());
  std::vector<int> source_index;
  std::vector<std::string> names;
  std::string cols, marks;
  bool writes_identity = false;
  std::vector<std::pair<std::string, bool>> held;
  for (columns->First(); !columns->Eof(); columns->Next())
    held.emplace_back(columns->FieldByName("COLUMN_NAME").AsString(),
                      (columns->FieldByName("COLUMN_ATTRIBUTES").AsInt64() & caAutoInc) != 0);
  const auto holds = [&](const std::string& n) {
    return std::any_of(held.begin(), held.end(), [&](const auto& h) { return h.first == n; });
  };
  const std::vector<FieldDef>& fields = source.FieldDefs();
  for (const auto& [name, autoinc] : held) {
    // A name in another case pairs only with a source column no destination column holds as it
    // is: a case-sensitive server may hold "a_col" beside A_COL, another column.
    auto at = std::find_if(fields.begin(), fields.end(), [&](const FieldDef& f) { return f.name == name; });
    int idx = at == fields.end() ? source.FindFieldIndex(name) : static_cast<int>(at - fields.begin());
    if (idx < 0 || (at == fields.end() && holds(fields[static_cast<size_t>(idx)].name))) continue;
    if (autoinc && !options.identity_insert) continue;
    writes_identity = writes_identity || autoinc;
    cols += (cols.empty() ? "" : ", ") + QuoteSqlName(name, quote);
    marks += (marks.empty() ? ":P" : ", :P") + std::to_string(names.size() + 1);
    source_index.push_back(idx);
    names.push_back(name);
  }
  if (names.empty())
    throw DacError(ErrorKind::kObjectMissing, "Table '" + table + "' shares no column with the source");

  // system: the data-access layer lies below the dialect records (db/db_dialect.h)
  const bool identity_switch = writes_identity && IsSystem(dest.System(), DatabaseSystem::kMSSQL);
  const std::string target = QuoteSqlName(table, quote);
  std::optional<IdentityInsertSwitch> identity;
  if (identity_switch) identity.emplace(dest, target);
  int64_t written = 0;
  try {
    Command ins(&dest);
    ins.SetCommandText("INSERT INTO " + target + " (" + cols + ") VALUES (" + marks + ")");
    ins.Prepare();
    const int64_t total = source.RecordCount();
    for (source.First(); !source.Eof(); source.Next()) {
      const Row& row = source.CurrentRow();
      for (size_t i = 0; i < names.size(); ++i) {
        Value v = row[static_cast<size_t>(source_index[i])];
        if (options.on_write_value) options.on_write_value(names[i], v);
        ins.Params()[i].value = std::move(v);
      }
      ins.Execute();
      ++written;
      if (options.on_progress) options.on_progress(written, total);
    }
  } catch (const std::exception& e) {
    if (identity) identity->OffAfterFailure(e);
    throw;
  }
  if (identity) identity->Off();
  return written;
}

}  // namespace lorvik::dac
