// The general query object of a data-database session: one query and one command on the
// session's connection, kept by the kernel data record for ad-hoc statements.
#pragma once

#include <memory>

#include "db/query_wrappers.h"

namespace lorvik {

// Owns its query and command; borrows the connection. Not thread-safe.
class TDB_Query_Cmd_Allg {
 public:
  // Both objects fetch all rows and are bound to Lorvikconnect (may be null: then unbound).
  // AOwner is kept for callers that pass one and is not used.
  TDB_Query_Cmd_Allg(void* AOwner, DADIREZOZAdavizerov* Lorvikconnect);
  TDB_Query_Cmd_Allg(const TDB_Query_Cmd_Allg&) = delete;
  TDB_Query_Cmd_Allg& operator=(const TDB_Query_Cmd_Allg&) = delete;

  DADIREZOZAdavizerov* LORVIK_ADOConnection;  // not owned
  std::unique_ptr<TLORVIKADOQuery> ADOQuery_Allgemein;
  std::unique_ptr<TLORVIKADOCommand> ADOCommand_Allgemein;
};

}  // namespace lorvik
