// Batch moves into a table.
#include "platform/dac/batch_move.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/dac/command.h"
#include "platform/dac/error.h"
#include "platform/dac/identity_insert.h"
#include "platform/dac/sql_text.h"
#include "platform/os/text_case.h"

namespace lorvik::dac {
std::vector<int> PairColumnsByName(const std::vector<std::string>& source, const std::vector<std::string>& held,
                                   const Connection& dest) {
  std::vector<int> paired(held.size(), -1);
  std::vector<bool> taken(source.size());
  // Each pass pairs only what the ones before left free, so a case-sensitive server's "a_col" beside
  // A_COL never gets the value meant for A_COL.
  const auto pass = [&](const auto& same) {
    for (size_t s = 0; s < source.size(); ++s) {
      if (taken[s]) continue;
      for (size_t h = 0; h < held.size(); ++h)
        if (paired[h] < 0 && same(source[s], held[h])) {
          paired[h] = static_cast<int>(s);
          taken[s] = true;
          break;
        }
    }
  };
  // A name the server keeps as it is written (bare, on Oracle upper case) first; then the column a
  // name without quotes reaches (Oracle: "a_col" and "A_Col" are made as A_COL, so they fill it
  // rather than a quoted "a_col" beside it); then a quoted name spelled exactly; then any case.
  pass([&](const std::string& s, const std::string& h) { return s == h && dest.CatalogNameOf(s) == s; });
  pass([&](const std::string& s, const std::string& h) { return dest.CatalogNameOf(s) == h; });
  pass([](const std::string& s, const std::string& h) { return s == h; });
  pass([](const std::string& s, const std::string& h) { return os::EqualsFoldCase(s, h); });
  // Last, a name the server takes for the held one by its own rule (SQL Server: ß for ss, œ for oe).
  pass([&](const std::string& s, const std::string& h) { return dest.SameCatalogName(dest.CatalogNameOf(s), h); });
  return paired;
}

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
  const std::vector<FieldDef>& fields = source.FieldDefs();
  std::vector<std::string> held_names;
  for (const auto& h : held) held_names.push_back(h.first);
  std::vector<std::string> source_names;
  for (const FieldDef& f : fields) source_names.push_back(f.name);
  if (options.names_in_held) source_names = options.names_in_held(source_names, held_names);
  if (source_names.size() != fields.size())
    throw DacError(ErrorKind::kOther, "The source's columns of table '" + table + "' are not all named");
  const std::vector<int> paired = PairColumnsByName(source_names, held_names, dest);
  for (size_t h = 0; h < held.size(); ++h) {
    const auto& [name, autoinc] = held[h];
    const int idx = paired[h];
    if (idx < 0) continue;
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
