// Opening and closing the data-database session: the session record with its connection,
// structure caches, switches and value-insert procedures, and the kernel's catalog interface and
// general query object that live beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/sys_record.h"
#include "db/db_roles.h"
#include "db/structure_caches.h"

namespace lorvik {

struct sys_B_rec_t;
struct steuer_B_rec_t;
struct ConfigDB_rec_t;
struct kernel_data_rec_t;
struct DB_text_t;
struct tm_num_rec_t;
class TConnTXTModulBasis;

// Whatever a program synchronises with the session; close_db frees it.
class TDBSynchObject {
 public:
  virtual ~TDBSynchObject() = default;
};

// The arguments of init_db, in the order the session start has always taken them.
struct TInitDbArgs {
  void* Application = nullptr;                         // 1 owner of the connections (untyped, unused here)
  sys_B_rec_t* sys_B = nullptr;                        // 2 settings (may be null)
  steuer_B_rec_t* steuer_B = nullptr;                  // 3 run control: LoggedOutUsers
  std::unique_ptr<TDBSynchObject>* SynchObject = nullptr;  // 4 freed by close_db
  void* Window = nullptr;                              // 5 told when synchronisation stops (opaque to the hook)
  TConnTXTModulBasis* ConnTXTModul = nullptr;          // 6
  std::string ConnectionsIniFile;                      // 7
  void* Product = nullptr;                             // 8 untyped: only whether it is set counts
  ConfigDB_rec_t* ConfigDB = nullptr;                  // 9
  kernel_data_rec_t* Kernel = nullptr;                 // 10
  DB_text_t* DB_text = nullptr;                        // 11
  DoActionFunc_t DoAction;                             // 12 handed on to the catalog interface
  TDialogBoxFunction DialogBox = nullptr;              // 13 warnings of the loaders
  tm_num_rec_t* NumRec = nullptr;                      // 14
  const std::string* IniFilePath = nullptr;            // 15
  bool UseReportingDB = false;                         // 16
  int32_t ProductNumber = 0;                           // 17
  int32_t ModeCode = 0;                                // 18
  DataBase_Rec_t** DataBase = nullptr;                 // 19 in and out; owned by the caller
  std::string ConnectionString;                        // 20 an OLE DB string or .UDL file
  bool Debug = false;                                  // 21
  DBRole RequestedRole = DBRole::kData;                // 22
  bool DropProcedures = false;                         // 23
  bool Unused24 = false;                               // 24
  bool TestQuery = false;                              // 25
  std::string FDConnectionName;                        // 26
  int32_t Unused27 = 0;                                // 27
  std::string FDConnectionString;                      // 28 a data-access string ("DriverID=...")
  bool DropProcedures2 = false;                        // 29
};

// Opens (or re-checks) the session of *Args.DataBase. 0 success (also when the ini says
// "NoDatabase": the record then has no connection), -1 TEIL or MERKMAL missing (everything else
// still ran), -5000 the database did not open or an error ended the start (the partly built
// record is then freed and *Args.DataBase is null). A second call on an open record of the same
// role only re-runs the after-open settings, the catalog objects and the logged-out users.
// Main thread only.
[[nodiscard]] int init_db(const TInitDbArgs& Args);

// Frees the synchronisation object, tells the window that synchronisation stopped, and frees the
// record with everything it owns (*DataBase := null). 0 when a record was freed, -1 without one
// or when freeing failed.
int close_db(DataBase_Rec_t** DataBase, std::unique_ptr<TDBSynchObject>* SynchObject, void* Window);

// Receives "WM_DB_SYNCH_STOPPED" for a window; the program installs it. Returns the previous one.
using TSynchStoppedHook = std::function<void(void* Window, const std::string& Message)>;
TSynchStoppedHook SetSynchStoppedHook(TSynchStoppedHook Hook);

// Creates the kernel's catalog interface and, on an open session, its general query object,
// when missing. 0, 1 on an error. Nothing for a null kernel (0).
int CreateCatalogInterface(const TInitDbArgs& Args, DataBase_Rec_t* Session);
// Frees both objects of the kernel and clears their fields. 0, 1 on an error, 0 for no kernel.
int FreeCatalogInterface(kernel_data_rec_t* Kernel);

// DatabaseID from the ZYKLUS row 0, writing a new one (the current time as seconds since 1970)
// when the row is missing; 0 when the text is no number, on errors or without ZYKLUS.
void GetOrSetDatabaseID(DataBase_Rec_t* Session);

// Follows the CAD flag of the settings with the session: with Result 0, 2 becomes 1 when the
// session has a connection and MERKMAL has ME_5010, 1 stays only with a table list and ME_5010
// (else 2); a failed start turns 1 into 2.
void UpdateCADAvailable(const DataBase_Rec_t* Session, int Result, int32_t& CADAvailable);

// Writes, once per database, the characteristics a report selection leaves out into the
// configuration database's MERKMAL_REPORT_NO_SELECT. True when that list already had rows for
// the database or rows were written now; false otherwise and on errors.
[[nodiscard]] bool FillMerkmalReportNoSelect(DataBase_Rec_t* Session, ConfigDB_rec_t* Config);

}  // namespace lorvik
