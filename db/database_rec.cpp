#include "db/database_rec.h"

#include "db/query_wrappers.h"

namespace lorvik {

void FreeResultsQuerys(DataBase_Rec_t* Session) {
  if (!Session || !Session->pDbResultsQuerys) return;
  Session->pDbResultsQuerys->Clear();
  Session->pDbResultsQuerys.reset();
}

bool IsSessionUsable(const DataBase_Rec_t* Session) {
  return Session && Session->DatabaseType != -1 && Session->DatabaseType != -2;
}

void SetMSSQLSessionDefaults(DataBase_Rec_t* Session) {
  if (!Session || Session->DatabaseType != 2 || !Session->pDBLORVIKConnection) return;
  for (const char* sql : {"SET DATEFORMAT ymd", "SET DATEFIRST 7"}) {
    try {
      TLORVIKADOCommand cmd(Session->pDBLORVIKConnection.get());
      cmd.SetCommandText(sql);
      cmd.Execute();
    } catch (...) {
      // A session that refuses a setting keeps the server's; the next one is still tried.
    }
  }
}

}  // namespace lorvik
