// What the text module reads and writes in a TEXT database: the language list TXTAVAIL and one
// text table per language. One implementation runs on the data-access layer; tests may use
// their own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dac/conn_def.h"
#include "text/text_cache.h"

namespace lorvik {

class TConnTXTModulBasis;

// One row of TXTAVAIL.
struct TextLanguageRow {
  int32_t intkey = 0;
  std::string tablename;
  std::string extname;
  int32_t free = 0;
  int32_t winkey = 0;
  int32_t codepage = 0;
  int32_t charset = 0;
  int32_t iso3166 = 0;  // from an eighth column when the table has one
};

// Every call throws std::exception (dac::DacError on the data-access layer) when the database
// fails; texts that are NULL come back empty. Not thread-safe.
class TextStore {
 public:
  virtual ~TextStore() = default;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual bool Connected() const = 0;
  // The driver identifier of the connection ("MSAcc", "MSSQL", "Ora").
  virtual std::string DriverID() const = 0;
  // The system of the open connection, as its server reports it.
  virtual dac::DatabaseSystem System() const = 0;
  // The connection string the store was made from.
  virtual std::string ConnectionString() const = 0;

  // "SELECT * FROM TXTAVAIL ORDER BY INTKEY".
  virtual std::vector<TextLanguageRow> ReadLanguages() = 0;
  // All rows of a language table, ordered by group, key, subkey.
  virtual std::vector<TextRow> ReadTexts(const std::string& table) = 0;
  // The rows of one group, ordered by key and subkey.
  virtual std::vector<TextRow> ReadGroup(const std::string& table, int32_t group) = 0;
  // One text of a table, or nothing.
  virtual std::optional<TextRow> ReadText(const std::string& table, int32_t group, int32_t key,
                                          int32_t subkey) = 0;
  // Deletes the row of group, key, subkey from a table.
  virtual void DeleteText(const std::string& table, int32_t group, int32_t key, int32_t subkey) = 0;
  // Writes the change stamp row (INTKEY -2, "Changed", the ISO text, FREE 0).
  virtual void WriteChangeStamp(const std::string& iso_text) = 0;
  // Receiver of the connection's lost, restored and recover notifications (not owned); takes
  // effect at the next Open.
  virtual void SetConnectionEvents(TConnTXTModulBasis* /*events*/) {}
  // True when a second, fresh connection to the same database answers a query; never throws.
  virtual bool Probe() = 0;
};

// The store on the data-access layer for a connection string (not opened yet).
std::unique_ptr<TextStore> MakeDacTextStore(const std::string& connection_string);

// A language table name is used as an SQL identifier: true for plain names only (letters,
// digits, "_", "$", "#", ".", not starting with a digit), so that a row of TXTAVAIL cannot
// smuggle SQL into the statements built from it.
bool IsPlainTableName(const std::string& name);

}  // namespace lorvik
