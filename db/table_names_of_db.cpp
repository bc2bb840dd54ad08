// Table-name lists from the meta information of a connection.
#include "db/table_names_of_db.h"

#include "db/table_names.h"
#include "platform/dac/connection.h"
#include "platform/dac/driver.h"
#include "platform/dac/mem_table.h"

namespace lorvik {

void GetTableNamesOfConnection(dac::Connection& Connection, const std::string& Schema, TTableName& List) {
  List.Clear();
  dac::MetaInfoRequest req;
  req.kind = dac::mkTables;
  req.schema = Schema;
  req.table_kinds = (1u << dac::tkSynonym) | (1u << dac::tkTable) | (1u << dac::tkView);
  req.scopes = (1u << dac::osMy) | (1u << dac::osOther);
  auto rows = Connection.GetMetaInfo(req);
  static const char* const types[] = {"LINK", "TABLE", "VIEW"};
  for (rows->First(); !rows->Eof(); rows->Next()) {
    const int32_t t = rows->FieldByName("TABLE_TYPE").AsInteger();
    if (t < 0 || t > 2) continue;
    List.Add(rows->FieldByName("TABLE_NAME").AsString(), types[t]);
  }
}

void GetLORVIKTableNames(const std::string& ConnectionString, TDBSystem /*DBSystem*/, TTableName& List, bool /*Flag1*/,
                         const std::string& Schema, int /*Flag2*/) {
  dac::Connection c(ConnectionString);
  c.SetLoginPrompt(false);
  c.Open();
  GetTableNamesOfConnection(c, Schema, List);
}

}  // namespace lorvik
