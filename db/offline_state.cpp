// Offline state and lost-connection event of a connection.
#include "db/offline_state.h"

#include <cstdio>
#include <utility>

#include "core/exception_log.h"
#include "db/db_connection.h"
#include "db/db_dialect.h"
#include "db/db_roles.h"
#include "db/query_wrappers.h"
#include "db/sql_dialect.h"

namespace lorvik {

namespace {

constexpr std::pair<int, const char*> kFacilities[] = {
    {0, "Null"},       {1, "RPC"},          {2, "Dispatch"},      {3, "Storage"},
    {4, "ITF"},        {7, "Win32"},        {8, "Windows"},       {9, "SSPI"},
    {10, "Control"},   {11, "Cert"},        {12, "Internet"},     {13, "Media Server"},
    {14, "MSMQ"},      {15, "Setup API"},   {16, "SCard"},        {17, "MTS (?)"},
    {109, "Visual C++"}, {119, "VDI (?)"}, {769, "IC"},       {2047, "Backup"},
    {2048, "EDB"},     {2304, "MDSI"},
};

}  // namespace

std::string OleFacilityText(int32_t code) {
  const int facility = (static_cast<uint32_t>(code) >> 16) & 0x1FFF;
  char buf[96];
  for (const auto& [number, name] : kFacilities)
    if (number == facility) {
      std::snprintf(buf, sizeof buf, "Facility: %s Code: %d", name, facility);
      return buf;
    }
  std::snprintf(buf, sizeof buf, "Facility: %4.4X Code: %d", facility, facility);
  return buf;
}

std::string GetOleExceptionText(const EOleException& e) {
  std::string text = std::string(e.what()) + "\r\n\r\n";
  if (!e.Source.empty()) text += "Source: " + e.Source + "\r\n";
  char buf[64];
  std::snprintf(buf, sizeof buf, "Error Code: %d [%.8X]", e.ErrorCode,
                static_cast<uint32_t>(e.ErrorCode));
  return text + buf + "\r\n" + OleFacilityText(e.ErrorCode);
}

bool DADIREZOZAdavizerov::CheckDatabaseAvail() {
  if (fDBOffline) return false;
  try {
    TLORVIKADOQuery probe(this);
    // The configuration databases answer from their system table; the others from a
    // statement without a table, since no table is common to every kind of database.
    if (FDB_Type == DBRole::kConfig || FDB_Type == DBRole::kGlobalConfig || GLOBAL)
      probe.SetSQL("SELECT Q_USERKEY FROM LORVIK_SYSTEM WHERE Q_USERKEY = -1");
    else
      probe.SetSQL(std::string(DialectOf(System()).constant_select));
    probe.Open();
    return true;
  } catch (...) {
    return CodeForException(false);
  }
}

void DADIREZOZAdavizerov::SetDBOffline(int exceptionType, const std::exception* e) {
  if (fDBOffline || CheckDatabaseAvail()) return;
  FireConnectionLostEvent(exceptionType, e, false);
  fDBOffline = true;
}

void DADIREZOZAdavizerov::FireConnectionLostEvent(int exceptionType, const std::exception* e,
                                                  bool Restored) {
  if (exceptionType == kDBExcUnclassified && e) {
    if (dynamic_cast<const EOleException*>(e))
      exceptionType = kDBExcOle;
    else if (dynamic_cast<const dac::DacError*>(e))
      exceptionType = kDBExcDatabase;
  }
  const TLORVIKDBType which = GLOBAL ? qdbtGlobalConfigDB : qdbtConfigDB;
  if (!OnDatabaseConnectionLostEvent) return;
  std::string message;
  if (exceptionType == kDBExcOle && e) {
    if (auto* ole = dynamic_cast<const EOleException*>(e)) message = GetOleExceptionText(*ole);
  } else if (exceptionType != kDBExcClosing && exceptionType != kDBExcUnclassified && e) {
    message = e->what();
  }
  OnDatabaseConnectionLostEvent(this, which, message, !Restored);
}

}  // namespace lorvik
