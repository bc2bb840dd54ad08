// The change protocol (password, group and flag changes), password expiry and the user access
// log of the configuration database.
#include <mutex>

#include "configdb/db_lorvik_config.h"
#include "configdb/query_values.h"
#include "core/date_time.h"
#include "core/exception_log.h"
#include "core/format.h"
#include "core/system_info.h"
#include "db/query_wrappers.h"
#include "db/sql_dialect.h"

namespace lorvik {

namespace {

constexpr int kNeverExpires = 2147483647;
constexpr double kOneSecond = 1.0 / 86400.0;

// The password rows of a user, newest first. Values are bound: a stored password never
// becomes SQL text.
const char kPasswordRows[] =
    "SELECT CHANGEDATETIME FROM LORVIK_FDA_PROT WHERE USER_GROUP_NO = :UNO AND TYPE = 1 AND Q_KEY = 'PWD' ORDER BY "
    "CHANGEDATETIME DESC";

std::string DateLiteral(double t) {
  int year, month, day, hour, minute, second, ms;
  DecodeDate(t, year, month, day);
  DecodeTime(t, hour, minute, second, ms);
  std::string literal = "#";
  literal += EncodeSQLDateTimeStr(year, month, day, hour, minute, second);
  literal += '#';
  return literal;
}

}  // namespace

void TDBLORVIKConfig::DoProtocol(bool FDA_PWD_Change_At_First, int FDA_Zyklus_Same_PWD, int Q_FDA_Type,
                                 const std::string& OldValue, const std::string& NewValue, int USER_GROUP_NO,
                                 const std::string& Q_Key, int ChangeUser) {
  try {
    TLORVIKADOQuery q(LORVIKADOConfig.get());
    q.SetSQL(
        "SELECT * FROM LORVIK_FDA_PROT WHERE USER_GROUP_NO = :UNO AND TYPE = :PTYPE AND Q_KEY = :PKEY AND "
        "CHANGEDVALUE = :PVALUE");
    q.ParamByName("UNO").value = dac::Value(USER_GROUP_NO);
    q.ParamByName("PTYPE").value = dac::Value(Q_FDA_Type);
    q.ParamByName("PKEY").value = dac::Value(Q_Key);
    q.ParamByName("PVALUE").value = dac::Value(OldValue);
    q.Open();
    for (const char* c : {"USER_GROUP_NO", "TYPE", "Q_KEY", "CHANGEDVALUE", "CHANGEDATETIME", "CHANGEUSERNO"})
      if (q.FindFieldIndex(c) < 0) return;
    const bool absent = q.Eof();
    const double now = Now();
    auto add = [&](const std::string& value, double when) {
      q.Append();
      q.FieldByName("USER_GROUP_NO").SetValue(USER_GROUP_NO);
      q.FieldByName("TYPE").SetValue(Q_FDA_Type);
      q.FieldByName("Q_KEY").SetValue(TextOrNull(Q_Key));
      q.FieldByName("CHANGEDVALUE").SetValue(TextOrNull(value));
      q.FieldByName("CHANGEDATETIME").SetValue(dac::Value(dac::DateTime{when}));
      q.FieldByName("CHANGEUSERNO").SetValue(ChangeUser);
      PostOrCancel(q);
    };
    // A first change of a group or flag gets its starting point one second before.
    if (Q_FDA_Type != 1 && Q_FDA_Type != 5 && absent) add(OldValue, now - kOneSecond);
    // Every change is recorded, a password change too, so that its age and reuse are known.
    add(NewValue, now);
    if (Q_FDA_Type == 1) PrunePasswordHistory(FDA_PWD_Change_At_First, FDA_Zyklus_Same_PWD, USER_GROUP_NO);
  } catch (const std::exception&) {
    NotifyHandledException();  // the change itself stands; only its record is missing
  }
}

void TDBLORVIKConfig::PrunePasswordHistory(bool ChangeAtFirst, int Count, int UserNo) {
  if (!ChangeAtFirst && Count <= 0) return;
  if (Count <= 0) Count = 1;
  try {
    TLORVIKADOQuery q(LORVIKADOConfig.get());
    q.SetSQL(kPasswordRows);
    q.ParamByName("UNO").value = dac::Value(UserNo);
    q.Open();
    if (q.RecordCount() <= Count) return;
    q.MoveTo(Count + 1);
    std::string sql = "DELETE FROM LORVIK_FDA_PROT WHERE USER_GROUP_NO = " + std::to_string(UserNo) +
                      " AND TYPE = 1 AND Q_KEY = 'PWD' AND (CHANGEDATETIME<=" +
                      DateLiteral(FieldDate(q, "CHANGEDATETIME")) + ")";
    q.Close();
    TranslateSQLFunctions(sql, DatabaseType(), false);
    LORVIKADOConfig->ExecSQL(sql, false);
  } catch (const std::exception&) {
    NotifyHandledException();  // older entries stay in the history
  }
}

bool TDBLORVIKConfig::FindPwdInProt(int UserKey, const std::string& APassword) {
  try {
    TLORVIKADOQuery q(LORVIKADOConfig.get());
    q.SetSQL(
        "SELECT CHANGEDATETIME FROM LORVIK_FDA_PROT WHERE USER_GROUP_NO = :UNO AND TYPE = 1 AND Q_KEY = 'PWD' AND "
        "CHANGEDVALUE = :PVALUE");
    q.ParamByName("UNO").value = dac::Value(UserKey);
    q.ParamByName("PVALUE").value = dac::Value(APassword);
    q.Open();
    return !q.Eof();
  } catch (const std::exception&) {
    return CodeForException(false);
  }
}

int TDBLORVIKConfig::PasswordExpired(int UserKey, int MaxAgeInDays) {
  int result = kNeverExpires;
  try {
    TLORVIKADOQuery q(LORVIKADOConfig.get());
    q.SetSQL(kPasswordRows);
    q.ParamByName("UNO").value = dac::Value(UserKey);
    q.Open();
    if (q.Eof() || q.FieldByName("CHANGEDATETIME").IsNull()) return result;
    const double end = FieldDate(q, "CHANGEDATETIME") + MaxAgeInDays;
    const double now = Now();
    result = now <= end ? static_cast<int>(RoundHalfEven(end - now)) : 0;
  } catch (const std::exception&) {
    NotifyHandledException();  // no age known: nothing left
  }
  return result;
}

// ---------------------------------------------------------------- user access log

TDBLORVIKConfig::UserAccessConnection::~UserAccessConnection() {
  std::lock_guard<std::recursive_mutex> lock(DBConnectionLock());
  conn.reset();
}

DADIREZOZAdavizerov* TDBLORVIKConfig::GetUserAccessConnection() {
  if (!LORVIKADOConfig_UA.conn) {
    try {
      LORVIKADOConfig_UA.conn = CreateDBConnection(LORVIKADOConfig->ConnectionString(), "LUA_UA", "", 0, false);
    } catch (const std::exception&) {
      // reason: no connection then: `WithUserAccess`, its caller, throws that it cannot be made
      LORVIKADOConfig_UA.conn.reset();
    }
  }
  return LORVIKADOConfig_UA.conn.get();
}

std::string TDBLORVIKConfig::UserAccessSQL(bool insert, int UserKey, double LocalNow, double BiasDays,
                                           bool WithOffset, TDBSystem DBType) {
  const std::string date = DateLiteral(LocalNow);
  const std::string offset = FloatToStrF(BiasDays, FloatFormat::General, 18, 0, FormatSettings::Invariant());
  const std::string user = std::to_string(UserKey);
  std::string sql;
  if (insert) {
    sql = WithOffset ? "INSERT INTO LORVIK_USER_ACCESS (Q_USERNO,Q_LAST_ACCESS,UTC_OFFSET) VALUES (" + user + "," +
                           date + "," + offset + ")"
                     : "INSERT INTO LORVIK_USER_ACCESS (Q_USERNO,Q_LAST_ACCESS) VALUES (" + user + "," + date + ")";
    TranslateSQLFunctions(sql, DBType, true);
  } else {
    sql = "UPDATE LORVIK_USER_ACCESS SET Q_LAST_ACCESS=" + date + (WithOffset ? ",UTC_OFFSET=" + offset : "") +
          " WHERE Q_USERNO=" + user;
    TranslateSQLFunctions(sql, DBType, false);
  }
  return sql;
}

namespace {

// Runs `body` on the connected user-access connection under the layer's lock and disconnects
// afterwards on every path. False when `body` raised (the configuration connection is then
// marked offline where it no longer answers).
template <class Body>
bool WithUserAccess(TDBLORVIKConfig& cfg, Body body) {
  std::lock_guard<std::recursive_mutex> lock(DBConnectionLock());
  DADIREZOZAdavizerov* conn = cfg.GetUserAccessConnection();
  bool ok = true;
  try {
    if (!conn) throw std::runtime_error("the user-access connection cannot be made");
    if (!conn->Connected()) conn->Open();
    body(*conn);
  } catch (const std::exception& e) {
    NotifyHandledException();
    cfg.SetDBOffline(kDBExcUnclassified, &e);
    ok = false;
  }
  try {
    if (conn) conn->Close();
  } catch (const std::exception&) {
    NotifyHandledException();  // the connection is dropped with the session; the result above stands
  }
  return ok;
}

}  // namespace

bool TDBLORVIKConfig::LogUserAccess(int UserKey, bool /*GLOBAL*/, TDBSystem DBType) {
  if (!IsInTableNames(FTableNames.get(), "LORVIK_USER_ACCESS")) return true;
  // Nothing was recorded while offline: that is no success.
  if (CheckDBOffline()) return false;
  return WithUserAccess(*this, [&](DADIREZOZAdavizerov& c) {
    TLORVIKADOQuery q(&c);
    q.SetSQL("SELECT * FROM LORVIK_USER_ACCESS WHERE Q_USERNO=" + std::to_string(UserKey));
    q.Open();
    const bool insert = q.Eof();
    q.Close();
    c.ExecSQL(UserAccessSQL(insert, UserKey, Now(), GetTimeZoneBiasDays(), UserAccess_UTC_Ex, DBType), false);
  });
}

double TDBLORVIKConfig::GetLastUserAccess(int UserKey, bool /*GLOBAL*/) {
  if (!IsInTableNames(FTableNames.get(), "LORVIK_USER_ACCESS") || CheckDBOffline()) return 0;
  double result = 0;
  if (!WithUserAccess(*this, [&](DADIREZOZAdavizerov& c) {
        TLORVIKADOQuery q(&c);
        q.SetSQL("SELECT * FROM LORVIK_USER_ACCESS WHERE Q_USERNO=" + std::to_string(UserKey));
        q.Open();
        if (q.Eof()) return;
        result = FieldDate(q, "Q_LAST_ACCESS");
        if (UserAccess_UTC_Ex && q.FindFieldIndex("UTC_OFFSET") >= 0 && !q.FieldByName("UTC_OFFSET").IsNull())
          result += q.FieldByName("UTC_OFFSET").AsFloat();
      }))
    return 0;
  return result;
}

bool TDBLORVIKConfig::DelUserAccess(int UserKey, bool /*GLOBAL*/) {
  if (!IsInTableNames(FTableNames.get(), "LORVIK_USER_ACCESS")) return true;
  if (CheckDBOffline()) return false;
  return WithUserAccess(*this, [&](DADIREZOZAdavizerov& c) {
    c.ExecSQL("DELETE FROM LORVIK_USER_ACCESS WHERE Q_USERNO=" + std::to_string(UserKey), false);
  });
}

}  // namespace lorvik
