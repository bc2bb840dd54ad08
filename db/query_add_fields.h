// The value-batch list of a data database: the batch numbers of a part, newest first, and the
// ZYKLUS row that carries the database ID.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "db/database_rec.h"
#include "platform/dac/command.h"
#include "platform/dac/query.h"

namespace lorvik {

// Holds prepared queries on the session's connection, which it never owns: it connects it only
// when it found it closed, and disconnects only what it connected. Not thread-safe.
class TQueryAddFields {
 public:
  // Builds the queries on the connection (may be null: the queries then have none until
  // OpenDB). Owner is kept for callers that pass one and is not used.
  TQueryAddFields(void* AOwner, DADIREZOZAdavizerov* Lorvikconnect, DataBase_Rec_t* p_database_rec_in);
  // CloseDB.
  ~TQueryAddFields();
  TQueryAddFields(const TQueryAddFields&) = delete;
  TQueryAddFields& operator=(const TQueryAddFields&) = delete;

  // Connects when needed, binds the queries and selects the WERTEVAR batch query; opens the
  // PARTCONFIG query when the database has that table. 0, also when already open. Errors of
  // connecting and opening reach the caller as dac::DacError, and so does a connection still null.
  int OpenDB();
  // Closes the queries; disconnects only a connection that OpenDB connected. 0.
  int CloseDB();
  // Selects the WERTEVAR batch query; true.
  bool CheckWerteVarTable();
  // 0 with the newest batch of CurrentPartDBKey, -2 when the part has none (Charge empty), -1
  // when no batch query is selected. Errors reach the caller as dac::DacError.
  int GetFirstCharge(std::string& Charge);
  // 0 with the next batch, -2 at the end, -1 without a selected query.
  int GetNextCharge(std::string& Charge);
  void GetOldNewFormat() { IsOldFormat = false; }

  DADIREZOZAdavizerov* LORVIK_ADOConnection;  // not owned
  std::unique_ptr<dac::Query> ADO_DB_ID;
  std::unique_ptr<dac::Query> ADOPARTCONFIG;
  std::unique_ptr<dac::Query> ADOMEASVALUES_CHARGE;
  std::unique_ptr<dac::Query> ADOWERTEVAR_CHARGE;
  std::unique_ptr<dac::Command> ADOCommand1;
  bool DBIsOpen = false;
  dac::Query* CurrentQuery = nullptr;
  DataBase_Rec_t* p_database_rec;
  int32_t CurrentPartDBKey = 0;
  bool IsOldFormat = true;

 private:
  bool ConnectedHere_ = false;
};

}  // namespace lorvik
