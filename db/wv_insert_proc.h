// The value-insert stored procedures of a data database: finding one whose parameters fit the
// session's optional value columns, creating one when none fits, and the plain INSERT that
// matches it.
#pragma once

#include <cstdint>
#include <string>

#include "db/sql_dialect.h"
#include "db/structure_caches.h"

namespace lorvik {

namespace dac { class Connection; }

// Kind of an optional value column.
enum class TWVColumnKind { wvkNone, wvkText, wvkInteger, wvkGuid };

// Finds or creates the procedure for values (Transmit false) or transmission values and stores
// its name, validity and the plain INSERT in the session. Never throws; a failure leaves the
// validity false. A failing create on SQL Server and PostgreSQL is kept in
// TempFolder/WVINSERT.SQL (created 0600, never through a link).
void CheckStoredProcedure(dac::Connection* Connection, DataBase_Rec_t* Rec, TDBSystem DatabaseType, bool Transmit,
                          bool CheckOnly, bool Drop2, const std::string& TempFolder, bool ServerMode, bool NewFields,
                          TDialogBoxFunction Dialog, bool Drop1);

// The support value of optional column Number (5..97; > 0 takes part, -1 no such column), with
// its cache entry (may be null), text width and kind.
int32_t GetWVColumnInfo(const DataBase_Rec_t* Rec, int32_t Number, bool NewFields, DBFieldCache_Rec_t** Entry,
                        int32_t& Width, TWVColumnKind& Kind, bool Transmit);

// Appends one optional column to the texts of a create statement.
void AddProcParam(const DataBase_Rec_t* Rec, int32_t Number, bool NewFields, std::string& Decl, std::string& Cols,
                  std::string& Vals, std::string& OraDecl, std::string& OraAssign, bool Transmit,
                  const std::string& TextType);

// Appends ", WVnnnn" and ", :PARA_WVnnnn" for a supported column.
void AddInsertColumn(const DataBase_Rec_t* Rec, int32_t Number, std::string& Cols, std::string& Params,
                     bool Transmit);

// Oracle: searches NameColumn of View for the procedure (exact name, or the newest fitting one
// of a prefix). True when found; Name gets the fitting name, NextNumber one above the highest
// number seen. False on errors.
[[nodiscard]] bool FindExistingProc(const DataBase_Rec_t* Rec, const std::string& NameColumn,
                                    const std::string& View, const std::string& SourceView, bool Prefix,
                                    dac::Connection* Connection, std::string& Name, int32_t& NextNumber,
                                    bool Transmit, bool WithStatus);

// Oracle: whether the user may create procedures (a role's or the user's own privilege).
[[nodiscard]] bool HasCreateProcedurePrivilege(dac::Connection* Connection);

// The create statement of the procedure Name for the session, on a system.
[[nodiscard]] std::string BuildCreateProcedureSQL(const DataBase_Rec_t* Rec, TDBSystem DatabaseType,
                                                  const std::string& Name, bool Transmit, bool NewFields);
// The plain INSERT equivalent to the procedure.
[[nodiscard]] std::string BuildPlainInsertSQL(const DataBase_Rec_t* Rec, bool Transmit);

}  // namespace lorvik
