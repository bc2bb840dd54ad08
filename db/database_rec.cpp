#include "db/database_rec.h"

#include "db/db_dialect.h"
#include "db/query_wrappers.h"
#include "db/sql_dialect.h"

namespace lorvik {

void FreeResultsQuerys(DataBase_Rec_t* Session) {
  if (!Session || !Session->pDbResultsQuerys) return;
  Session->pDbResultsQuerys->Clear();
  Session->pDbResultsQuerys.reset();
}

bool IsSessionUsable(const DataBase_Rec_t* Session) {
  return Session && Session->SessionState == TSessionState::Open;
}

void SetMSSQLSessionDefaults(DataBase_Rec_t* Session) {
  if (!Session || !Session->pDBLORVIKConnection) return;
  for (std::string_view sql : DialectOf(Session->DatabaseType).session_settings) {
    try {
      TLORVIKADOCommand cmd(Session->pDBLORVIKConnection.get());
      cmd.SetCommandText(std::string(sql));
      cmd.Execute();
    } catch (...) {
      // A session that refuses a setting keeps the server's; the loop over `session_settings` tries the next.
    }
  }
}



[[nodiscard]] int32_t SupportOfWertevarColumn(const DataBase_Rec_t& Rec, int Number) {
  switch (Number) {
    case 5: return Rec.SupportWV0005;
    case 9: return Rec.SupportWV0009;
    case 11: return Rec.SupportWV0011;
    case 14: return Rec.SupportWV0014;
    case 15: return Rec.SupportWV0015;
    case 16: return Rec.SupportWV0016;
    case 17: return Rec.SupportWV0017;
    case 31: return Rec.SupportWV0031;
    case 34: return Rec.SupportWV0034;
    case 54: return Rec.SupportWV0054;
    case 55: return Rec.SupportWV0055;
    case 56: return Rec.SupportWV0056;
    case 57: return Rec.SupportWV0057;
    case 58: return Rec.SupportWV0058;
    case 59: return Rec.SupportWV0059;
    case 60: return Rec.SupportWV0060;
    case 61: return Rec.SupportWV0061;
    case 62: return Rec.SupportWV0062;
    case 63: return Rec.SupportWV0063;
    case 80: return Rec.SupportWV0080;
    case 81: return Rec.SupportWV0081;
    case 97: return Rec.SupportWV0097;
    default: return 0;
  }
}

}  // namespace lorvik
