// The general query object of a data-database session.
#include "db/db_query_cmd_allg.h"

namespace lorvik {

TDB_Query_Cmd_Allg::TDB_Query_Cmd_Allg(void* AOwner, DADIREZOZAdavizerov* Lorvikconnect)
    : LORVIK_ADOConnection(Lorvikconnect),
      ADOQuery_Allgemein(std::make_unique<TLORVIKADOQuery>()),
      ADOCommand_Allgemein(std::make_unique<TLORVIKADOCommand>()) {
  (void)AOwner;
  ADOQuery_Allgemein->SetFetchMode(dac::FetchMode::kAll);
  if (Lorvikconnect) {
    ADOQuery_Allgemein->SetConnection(static_cast<DADIREZOZAdavizerovBase*>(Lorvikconnect));
    ADOCommand_Allgemein->SetConnection(Lorvikconnect);
  }
}

}  // namespace lorvik
