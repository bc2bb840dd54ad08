#include "catalogs/catalog_queries.h"

#include <exception>

#include "core/exception_log.h"
#include "db/db_dialect.h"

namespace lorvik {

TDBLORVIKKataloge::TDBLORVIKKataloge(DADIREZOZAdavizerovBase* Lorvikconnect) : FLorvikConnect(Lorvikconnect) {
  for (auto* q : {&ADOQuery_Katalog, &ADOQuery_SubKat, &ADOQuery_KatName}) {
    *q = std::make_unique<TLORVIKADOQuery>(Lorvikconnect);
    if (Lorvikconnect) (*q)->SetCommandTimeout(Lorvikconnect->CommandTimeout());
  }
}

TDBLORVIKKataloge::~TDBLORVIKKataloge() = default;

int32_t TDBLORVIKKataloge::OpenQuery(const std::string& QueryString, TLORVIKADOQuery* ADO_Q) {
  return OpenQuery(TCatalogSql{QueryString, std::nullopt}, ADO_Q);
}

int32_t TDBLORVIKKataloge::OpenQuery(const TCatalogSql& Sql, TLORVIKADOQuery* ADO_Q) {
  TLORVIKADOQuery* q = ADO_Q ? ADO_Q : ADOQuery_Katalog.get();
  try {
    if (!q->connection()) q->SetConnection(FLorvikConnect);
    if (FLorvikConnect) {
      q->SetCommandTimeout(FLorvikConnect->CommandTimeout());
      // Catalog reads on the embedded database may take long on big catalogs: no limit there.
      if (DialectOf(FLorvikConnect->System()).file_database) q->SetCommandTimeout(dac::kUnlimitedTimeout);
    }
    q->Close();
    q->SetSQL(Sql.Text);
    q->Params().clear();
    if (Sql.Nr) q->AddParam("NR", dac::dtWideString).value = dac::Value(*Sql.Nr);
    // Every row at once, not forward only: the entry and sub-catalog walks keep the query open
    // between calls and may stop early, and a cursor left open would hold the database's read
    // lock (and an ODBC connection) until the next open or close.
    q->Open();
    q->First();
    return 0;
  } catch (const std::exception&) {
    NotifyHandledException();
    try {
      q->Close();
    } catch (const std::exception&) {
      // `NotifyHandledException` above reports the failed open, the caller hears 1; a close after it adds nothing
    }
    return 1;
  }
}

int32_t TDBLORVIKKataloge::CloseQuery(TLORVIKADOQuery* ADO_Q) {
  try {
    (ADO_Q ? ADO_Q : ADOQuery_Katalog.get())->Close();
    return 0;
  } catch (const std::exception&) {
    return CodeForException(1);
  }
}

}  // namespace lorvik
