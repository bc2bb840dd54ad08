// The three queries through which the catalog access object reads the catalog tables: entries,
// sub-catalogs and names. They run on the data-database connection, which they do not own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "catalogs/catalog_sql.h"
#include "db/query_wrappers.h"

namespace lorvik {

class TDBLORVIKKataloge {
 public:
  explicit TDBLORVIKKataloge(DADIREZOZAdavizerovBase* Lorvikconnect);
  ~TDBLORVIKKataloge();
  TDBLORVIKKataloge(const TDBLORVIKKataloge&) = delete;
  TDBLORVIKKataloge& operator=(const TDBLORVIKKataloge&) = delete;

  // Opens QueryString on ADO_Q (nil: the entry query) on its first row: 0, or 1 when anything
  // failed (the error is swallowed; the query is then closed). Access runs without time-out.
  int32_t OpenQuery(const std::string& QueryString, TLORVIKADOQuery* ADO_Q = nullptr);
  // The same with the number text of the statement bound to its marker.
  int32_t OpenQuery(const TCatalogSql& Sql, TLORVIKADOQuery* ADO_Q = nullptr);
  // Closes ADO_Q (nil: the entry query): 0, or 1 when closing failed.
  int32_t CloseQuery(TLORVIKADOQuery* ADO_Q = nullptr);

  DADIREZOZAdavizerovBase* Connection() const { return FLorvikConnect; }

  std::unique_ptr<TLORVIKADOQuery> ADOQuery_Katalog;
  std::unique_ptr<TLORVIKADOQuery> ADOQuery_SubKat;
  std::unique_ptr<TLORVIKADOQuery> ADOQuery_KatName;
  bool KatDbIsOpen = false;

 private:
  DADIREZOZAdavizerovBase* FLorvikConnect;
};

}  // namespace lorvik
