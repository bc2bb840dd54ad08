// Database creation from a built-in definition.
#include "dbdef/db_create.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/db_kind.h"
#include "core/exception_log.h"
#include "core/steuer_record.h"
#include "core/sys_record.h"
#include "db/db_connection.h"
#include "db/db_dialect.h"
#include "db/db_log.h"
#include "db/sql_dialect.h"
#include "db/table_names.h"
#include "dbdef/db_xml.h"
#include "db/server_routines.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/sqlite/access_service.h"
#include "platform/dac/error.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"
#include "platform/os/error_text.h"
#include "platform/os/private_files.h"
#include "platform/os/stop_cleanup.h"

namespace lorvik {
namespace fs = std::filesystem;

namespace {

// Tables of the data and monitoring kinds that an Access file cannot hold.
constexpr std::array<const char*, 36> kNotOnAccess = {
    "ALIGNMENTS", "BINARY_BLOBS", "CHARACTERISTICS", "CONNECTION_CHECK", "COMMENTS", "DATA_SHIFTS",
    "GENERAL_PARAMETERS", "MEASURED_BINARIES", "MEASURED_DIMENSIONS", "MEASURED_FEATURE_DIMENSIONS",
    "MEASURED_FEATURES", "MEASURED_PART_ATTRIBUTES", "MEASURED_PARTS", "MEASURED_PROFILE_POINTS",
    "MEASURED_RAW_DATA", "POINT3_VALUES", "BRASK_EVENTS", "BRASK_MACHINE_HUBS", "BRASK_MACHINE_SENSORS",
    "BRASK_MACHINES", "SENSOR_DATA", "SOURCES", "STATIC_STATISTICS", "THEORETICAL_BINARIES",
    "THEORETICAL_DIMENSIONS", "THEORETICAL_FEATURE_DIMENSIONS", "THEORETICAL_FEATURES",
    "THEORETICAL_LIMITS", "THEORETICAL_PART_ATTRIBUTES", "THEORETICAL_PARTS", "TRANSFORMATIONS",
    "USER_DEFINED_ATTRIBUTES", "VECTOR3_VALUES", "VERSIONS", "MANUAL_QCC_PRINT",
    "MANUAL_QCC_PRINT_HISTORY"};

constexpr std::array<const char*, 8> kConfigTables = {
    "AENDERUNGSSTAND", "SAVE_RESULTS", "SR_REPORTS", "SR_MERKMAL_REPORT",
    "MERKMAL_REPORT", "MERKMAL_REPORT_NO_SELECT", "REPORTS", "TMPNODE"};

// Only copied, never created from a definition: their rows belong to the source database.
constexpr std::array<const char*, 5> kCopyOnly = {"EREIG", "DB_VERSION", "AENDERUNGSSTAND",
                                                  "\xC3\x84NDERUNGSSTAND", "ZYKLUS"};

template <size_t N>
[[nodiscard]] bool In(const std::array<const char*, N>& list, const std::string& upperName) {
  return std::any_of(list.begin(), list.end(), [&](const char* n) { return upperName == n; });
}

// Upper-cases ASCII and the umlauts that occur in table names.
[[nodiscard]] std::string UpperName(const std::string& name) {
  std::string s = os::AsciiUpper(name);
  for (size_t p = 0; (p = s.find("\xC3\xA4", p)) != std::string::npos;) s.replace(p, 2, "\xC3\x84");
  for (size_t p = 0; (p = s.find("\xC3\xB6", p)) != std::string::npos;) s.replace(p, 2, "\xC3\x96");
  for (size_t p = 0; (p = s.find("\xC3\xBC", p)) != std::string::npos;) s.replace(p, 2, "\xC3\x9C");
  return s;
}

// Any name in the system's quotes; where a bare name is read in upper case the names stay plain
// (a quoted one would keep its case).
[[nodiscard]] std::string SQLName(const std::string& name, TDBSystem dbType) {
  const TDBDialect& d = DialectOf(dbType);
  return d.folds_bare_names_upper ? name : dac::QuoteSqlName(name, d.name_quote);
}

[[nodiscard]] std::string WithExtension(const std::string& name, const char* ext) {
  return fs::path(name).extension().empty() ? name + ext : name;
}

}  // namespace

int32_t DBUsageOfKindName(const std::string& kindName) {
  const DBKindInfo* kind = DBKindOfName(kindName);
  return kind ? kind->code : kDBUsageMonitoring;
}

std::string KindNameOfDBUsage(int32_t dbUsage) {
  const DBKindInfo* kind = DBKindOfCode(dbUsage);
  return kind ? kind->name : "MONITORING";
}

std::string JetConnectionString(const std::string& fileName) {
  dac::ConnectionDefinition def = dac::ConnectionDefinition::Parse(GetJetConnectionString(fileName, false));
  def.RemoveAll("Mode");  // the file as the provider opens it by default
  return def.ToString();
}

TDB_Create::TDB_Create(system_rec_t* p_system_rec_in, const std::string& Lorvikconnect, int32_t DBUsage_in,
                       TOperationType OperationType_in, ProgressBar* Progress_in, ProgressLabel* Progress_LABEL_in,
                       bool UnicodeColumns, const std::string& LogFileName_in, bool MerkmIstBreit_in,
                       const std::string& Vandrel_db, ProgressBar* ProgressD_in, dac::AccessStorageFaults* storage)
    : LogFileName(LogFileName_in),
      MerkmalIstBreit(MerkmIstBreit_in),
      OperationType(OperationType_in),
      Dest_Unicode(UnicodeColumns),
      p_system_rec(p_system_rec_in),
      Progress(Progress_in),
      Progress_LABEL(Progress_LABEL_in),
      ProgressD(ProgressD_in),
      storage_(storage) {
  // Label refreshes pump events while we work; the flag is restored when we are done.
  if (p_system_rec && p_system_rec->P_steuer_rec) {
    process_old = p_system_rec->P_steuer_rec->meldungs_rec.process_b;
    p_system_rec->P_steuer_rec->meldungs_rec.process_b = true;
  }
  xml = !Vandrel_db.empty();
  DBUsage = xml ? DBUsageOfKindName(Vandrel_db) : DBUsage_in;
  if (!xml) {
    try {
      own_source_ = std::make_unique<DADIREZOZAdavizerov>();
      own_source_->SetConnectionString(Lorvikconnect);
      own_source_->SetLoginPrompt(false);
      own_source_->Open();
      SourceADOConnection = own_source_.get();
      GetDBTypeOfOpenConnection(*own_source_, Source_DB_Type, Source_MsProvForOra, Source_DB_Schema, nullptr);
    } catch (const std::exception& e) {
      NotifyHandledException();
      Log("The source database cannot be opened: " + std::string(e.what()));
      own_source_.reset();
    }
  }
}

TDB_Create::~TDB_Create() {
  db_xml.reset();
  DiscardAccessFile();
  own_dest_.reset();
  own_source_.reset();
  if (p_system_rec && p_system_rec->P_steuer_rec) p_system_rec->P_steuer_rec->meldungs_rec.process_b = process_old;
}

void TDB_Create::Log(const std::string& line) const {
  if (LogFileName.empty()) return;
  try {
    log_.AppendLine(LogFileName, line);
  } catch (const LogWriteError& e) {
    // A log that cannot be written must not stop the creation, nor lose the line.
    NotifyLogWriteErrorOnce();
    os::UnloggedLineToStderr(LogFileName, e.reason(), line);
  } catch (...) {
    NotifyHandledException();
  }
}

int32_t TDB_Create::getProps(bool udl, const std::string& orgdest, const std::string& udlFN) {
  own_dest_ = std::make_unique<DADIREZOZAdavizerov>();
  DestADOConnection = own_dest_.get();
  if (p_system_rec) DestADOConnection->ConnTXTModul = p_system_rec->ConnTXTModul;
  if (!udlFN.empty()) DestADOConnection->UDLFileName = udlFN;
  OrigDestConnectionString = orgdest;
  if (udl) {
    if (!DestADOConnection->ApplyOleDBConnectionString(orgdest, "")) {
      Log("Unknown OLE DB provider: " + MaskConnectionStringPassword(orgdest));
      return kCreateNotConnected;
    }
  } else {
    DestADOConnection->SetConnectionString(orgdest);
  }
  return OpenDestination();
}

int32_t TDB_Create::OpenDestination() {
  DestADOConnection->SetLoginPrompt(false);
  // A failed open raises: the caller reports it (-1) with the server's message.
  if (!DestADOConnection->Connected()) DestADOConnection->Open();
  if (!DestADOConnection->Connected()) return kCreateNotConnected;

  const dac::ConnectionDefinition& params = DestADOConnection->Params();
  Dest_DB_Type = DestADOConnection->System();
  Dest_MsProvForOra = false;
  const TConnectionOwner owner = ConnectionOwnerOf(params, Dest_DB_Type);
  Dest_DB_Schema = owner.schema;
  Dest_DB_User = owner.user.empty() ? owner.user : owner.user + ".";
  GetServerVersion(DestADOConnection, Dest_DB_Type, Dest_DB_Version);

  if (xml) {
    // The definition works on the same connection: one connection per file, never two.
    db_xml = std::make_unique<TDB_XML>(DestADOConnection, std::string(), KindNameOfDBUsage(DBUsage));
    db_xml->loaddata = DBUsage == kDBUsageText || DBUsage == kDBUsageConfig || DBUsage == kDBUsageData;
    db_xml->LogMemo = LogList;
    const int r = db_xml->LoadFromRes(false);
    if (r != 0) {
      Log("The built-in definition " + KindNameOfDBUsage(DBUsage) + " cannot be read: " + db_xml->LastError());
      return r;
    }
  }
  return 0;
}

int32_t TDB_Create::StartAccessFile(const std::string& FileName, DADIREZOZAdavizerov& Connection) {
  // "dir/." and "dir/.." name a folder that exists; an extension must not turn them into a file.
  const std::string last = fs::path(FileName).filename().string();
  if (FileName.empty()) {
    Log("No database file given: the connection's Database is empty or missing");
    return kCreateUnusable;
  }
  if (last.empty()) {
    Log("The destination names a folder, not a file (it ends in \"/\"): " + FileName);
    return kCreateUnusable;
  }
  if (last == "." || last == "..") {
    Log("The destination exists already: " + FileName);
    return kCreateUnusable;
  }
  // ".mdb" or ".accdb" reads as a name without an extension and would become ".accdb.MDB"; a
  // name of dots and blanks before the extension ("..mdb", " .mdb") names no file either.
  const size_t dot = last.rfind('.');
  const std::string stem = dot == std::string::npos ? last : last.substr(0, dot);
  if (stem.find_first_not_of(". ") == std::string::npos) {
    Log("The database file has no name, only the extension: " + FileName);
    return kCreateUnusable;
  }
  const std::string name = WithExtension(FileName, ".MDB");
  if (os::AsciiUpper(fs::path(name).extension().string()) != ".MDB") {
    Log("The new database must be an .MDB file: " + name);
    return kCreateUnusable;
  }
  const fs::path folder = fs::path(name).parent_path();
  const std::string dir = folder.empty() ? std::string(".") : folder.string();
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    Log("The destination folder does not exist: " + dir);
    return kCreateUnusable;
  }
  // Whoever opens the database later needs room for its journal beside it.
  long nameMax = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = 255;
  if (fs::path(name).filename().string().size() + std::strlen("-journal") > static_cast<size_t>(nameMax)) {
    Log("The destination name is too long (its journal must fit " + std::to_string(nameMax) + " bytes): " + name);
    return kCreateUnusable;
  }
  // Whatever has the name already, a link or a device as much as a file, stays as it is.
  if (::lstat(name.c_str(), &st) == 0) {
    Log("The destination exists already: " + name);
    return kCreateUnusable;
  }
  if (errno != ENOENT) {
    Log("The destination cannot be used: " + name + ": " + os::ErrorText(errno));
    return kCreateUnusable;
  }
  // The engine reads a "-wal" or "-journal" left at the name into the new database at its first open.
  if (const std::string side = dac::ExistingSideFile(name); !side.empty()) {
    Log("A file the database engine would read with the new database exists: " + side);
    return kCreateUnusable;
  }
  {
    // A stopped run leaves neither the file nor its journal.
    const os::StopSignalsHeld held;
    build_ = dac::CreateTemporaryAccessDatabase(dir, fs::path(name).filename().string());
    os::RemoveFolderOnStop(build_.folder, build_.lock.Get());
  }
  os::PauseForTest("create-build-folder");
  final_file_ = name;
  DestADOConnection = &Connection;
  if (Connection.Connected()) Connection.Close();
  Connection.Params().Set("DriverID", "MSAcc");
  Connection.Params().Set("Database", build_.path);
  OrigDestConnectionString = Connection.ConnectionString();
  const int32_t result = OpenDestination();
  if (result != 0) {
    DiscardAccessFile();
    return result;
  }
  // Opened by its path, which runs through the build folder's name: nothing is written into a
  // file of a folder put at that name meanwhile.
  if (BuildsEmbeddedFile()) dac::CheckBuildFileOpen(build_);
  SkipSyncWhileBuilding();
  return 0;
}

bool TDB_Create::BuildsEmbeddedFile() const {
  if (build_.path.empty() || !DestADOConnection || !DestADOConnection->Connected()) return false;
  const dac::ConnectionDefinition& params = DestADOConnection->Params();
  return params.Get("ODBCDriver").empty() && params.Get("DataSource").empty();
}

void TDB_Create::SkipSyncWhileBuilding() {
  // The hidden file is thrown away unless it is finished, and publishing it syncs it before it
  // gets its name: a sync per commit and a journal on disk would buy nothing. The settings are
  // the embedded driver's, held by the connection and never stored in the file.
  if (!BuildsEmbeddedFile()) return;
  try {
    DestADOConnection->ExecSQL("PRAGMA synchronous = OFF");
    DestADOConnection->ExecSQL("PRAGMA journal_mode = MEMORY");
  } catch (const std::exception&) {
    NotifyHandledException();  // only slower: the file is built with the usual syncs
  }
}

void TDB_Create::DiscardAccessFile() {
  if (build_.path.empty()) return;
  if (DestADOConnection && DestADOConnection->Connected()) {
    try {
      DestADOConnection->Close();
    } catch (...) {
      NotifyHandledException();  // the file goes all the same
    }
  }
  if (!dac::RemoveBuildFolder(build_)) Log("Cannot remove the unfinished build folder " + build_.folder);
  if (DestADOConnection) DestADOConnection->Params().Set("Database", final_file_);
  ForgetBuild();
}

void TDB_Create::ForgetBuild() {
  // Taken back before the descriptor the stop's removal goes through is closed.
  os::KeepOnStop(build_.folder);
  build_ = {};
}

int32_t TDB_Create::CreateAccessDatabase(const std::string& FileName) {
  try {
    own_dest_ = std::make_unique<DADIREZOZAdavizerov>();
    return StartAccessFile(FileName, *own_dest_);
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log("Error creating " + FileName + ": " + e.what());
    DiscardAccessFile();
    return -1;
  }
}

int32_t TDB_Create::CreateAccessDatabase(DADIREZOZAdavizerov& Connection) {
  const std::string FileName = Connection.Params().Database();
  try {
    own_dest_.reset();
    return StartAccessFile(FileName, Connection);
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log("Error creating " + FileName + ": " + e.what());
    DiscardAccessFile();
    return -1;
  }
}

int32_t TDB_Create::FinishAccessDatabase(bool success) {
  if (build_.path.empty()) return 0;
  if (!success) {
    DiscardAccessFile();
    return 0;
  }
  try {
    // What the build wrote is the file that is published, whatever its folder's name met since.
    if (BuildsEmbeddedFile()) dac::CheckBuildFileOpen(build_);
    if (DestADOConnection->Connected()) DestADOConnection->Close();
    os::PauseForTest("create-before-rename");
    {
      // The name and the stop decision change together: a stop signal after the rename finds a
      // finished run, one before it a build folder to remove.
      const os::StopSignalsHeld held;
      dac::PublishAccessDatabase(build_, final_file_, storage_);
      if (PublicationEndsRun) os::StopFindsWorkDone();
    }
    // Empty now: the database left it.
    dac::RemoveBuildFolder(build_);
    ForgetBuild();
    DestADOConnection->Params().Set("Database", final_file_);
    OrigDestConnectionString = DestADOConnection->ConnectionString();
    return 0;
  } catch (const dac::DacError& e) {
    NotifyHandledException();
    Log("The new database was not given its name: " + std::string(e.what()));
    DiscardAccessFile();
    return e.kind() == dac::ErrorKind::kObjectExists ? kCreateUnusable : -1;
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log("The new database was not given its name: " + std::string(e.what()));
    DiscardAccessFile();
    return -1;
  }
}

int32_t TDB_Create::ConnectToServerDB(DADIREZOZAdavizerov& Connection) {
  int32_t result = -1;
  try {
    own_dest_.reset();
    DestADOConnection = &Connection;
    OrigDestConnectionString = Connection.ConnectionString();
    result = OpenDestination();
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log("Error connecting: " + std::string(e.what()));
    result = -1;
  }
  ApplyCommandTimeout();
  return result;
}

void TDB_Create::ApplyCommandTimeout() {
  if (DestADOConnection && p_system_rec && p_system_rec->P_sys_rec)
    DestADOConnection->SetCommandTimeout(
        static_cast<uint32_t>(std::max(0, p_system_rec->P_sys_rec->Database_CommandTimeout)) * 1000u);
}

int32_t TDB_Create::ConnectToServerDB(const std::string& UDLFileName, bool IsFDString) {
  int32_t result = -1;
  try {
    if (IsFDString) {
      result = getProps(false, UDLFileName, "");
    } else {
      std::string name = UDLFileName;
      std::string compact = os::AsciiUpper(name);
      compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
      if (fs::path(name).extension().empty() && compact.find("PROVIDER=") == std::string::npos) name += ".UDL";
      const std::string ext = os::AsciiUpper(fs::path(name).extension().string());
      if (ext == ".MDB") {
        // A file name handed in stands for the OLE DB string of that file.
        result = fs::exists(name) ? getProps(true, JetConnectionString(name), "") : kCreateUnusable;
      } else if (ext == ".UDL") {
        if (fs::exists(name)) {
          const std::string s = ResolveConnectionStringPassword(ReadUDLConnectionString(name));
          OrigDestConnectionString = s;
          result = getProps(true, s, name);
        } else {
          result = kCreateUnusable;
        }
      } else {
        result = os::AsciiUpper(name).find("PROVIDER") != std::string::npos ? getProps(true, name, "") : kCreateUnusable;
      }
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log("Error connecting: " + std::string(e.what()));
    result = -1;
  }
  ApplyCommandTimeout();
  return result;
}

bool TDB_Create::IsValidTable(const std::string& TableName) const {
  const std::string n = UpperName(TableName);
  switch (DBUsage) {
    case kDBUsageText:
      return n == "TXTAVAIL" || n.size() == 3;
    case kDBUsageConfig:
      return n.rfind("LORVIK_", 0) == 0 || In(kConfigTables, n);
    case kDBUsageData:
    case kDBUsageMonitoring:
      if (In(kCopyOnly, n) && OperationType != TOperationType::otCopy) return false;
      return !(DialectOf(Dest_DB_Type).file_database && In(kNotOnAccess, n));
    case kDBUsageCopyAnyTable:
    case kDBUsageCache:
      return true;
    default:
      return false;
  }
}

void TDB_Create::ShowTable(const std::string& name) {
  if (Progress_LABEL) {
    Progress_LABEL->SetCaption(name);
    Progress_LABEL->Repaint();
  }
  ProcessPendingEvents();
}

int32_t TDB_Create::CreateTables(const TTableName* TableNames_in) {
  int32_t result = 0;
  try {
    TTableName tables;
    // Copy mode keeps each entry's type: a view of the source is made by CreateViews, never
    // copied as a table.
    if (TableNames_in)
      for (const auto& e : *TableNames_in)
        if (IsValidTable(e->Entry())) tables.Add(e->Entry(), xml || e->TableType().empty() ? "TABLE" : e->TableType());
    if (Progress && !tables.Empty()) {
      Progress->SetRange(0, std::max(0, tables.Count() - 1));
      Progress->SetPosition(0);
    }
    // The embedded file takes the whole creation in one transaction (a commit per statement is
    // what costs); the compaction steps close it and open the next.
    // A name the server cannot take stops the creation before its first statement: a server's
    // creation runs statement by statement, so failing at that name would leave a half-made schema.
    if (DestADOConnection && ServerNameLimit(Dest_DB_Type, DestADOConnection->ServerVersion()) > 0 &&
        (xml ? db_xml != nullptr : SourceADOConnection != nullptr)) {
      const uint64_t version = DestADOConnection->ServerVersion();
      const std::vector<std::string> refused =
          xml ? db_xml->NamesTooLong(Dest_DB_Type, version, tables) : CopyNamesTooLong(tables);
      if (!refused.empty()) {
        Log("Error: " + TDB_XML::NameLimitText(Dest_DB_Type, version, refused,
                                               xml ? "the definition" : "the source database"));
        return -1;
      }
    }
    // Names a case-sensitive source holds apart would meet in one CREATE, or the second CREATE.
    if (DestADOConnection && !xml && SourceADOConnection) {
      TDB_XML shape(SourceADOConnection, std::string(), KindNameOfDBUsage(DBUsage));
      const std::vector<std::string> meet = shape.LiveNamesThatMeet(
          *DestADOConnection, Dest_DB_Type, DestADOConnection->ServerVersion(), tables, FTable_Suffix, false);
      if (!meet.empty()) {
        Log("Error: " + TDB_XML::NamesMeetText(meet, "The source database"));
        return -1;
      }
      std::vector<std::string> names;
      for (const auto& e : tables) names.push_back(e->Entry() + FTable_Suffix);
      if (const std::vector<std::string> held = TDB_XML::NamesHeldByConstraints(*DestADOConnection, Dest_DB_Type, names);
          !held.empty()) {
        Log("Error: " + TDB_XML::NamesHeldText(held));
        return -1;
      }
    }
    BeginFileTransaction();
    if (xml && db_xml && DialectOf(Dest_DB_Type).has_tablespaces) db_xml->AskTablespaces();
    for (const auto& e : tables) {
      const std::string& name = e->Entry();
      ShowTable(name);
      Log("Creating Table : " + name);
      const std::string up = UpperName(name);
      // A system of sequences keeps these as sequences, made with the procedures below.
      if (e->TableType() == "TABLE" && !(DialectOf(Dest_DB_Type).counters_by_sequence && (up == "LAST_UPLOAD_KEYS" || up == "SIGNATURE_KEYS")))
        result |= CreateTable(name);
      if (Progress) Progress->StepIt();
    }
    if (xml && db_xml) {
      if (Progress) Progress->SetPosition(0);
      for (const auto& e : tables) {
        ShowTable(e->Entry());
        Log("Creating Constraints : " + e->Entry());
        result |= db_xml->DoFKList(e->Entry(), true, nullptr);
        if (Progress) Progress->StepIt();
      }
      db_xml->DoGlobal(true);
    }
    CommitFileTransaction();
    result |= CompressDataBase();
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log("Error creating tables: " + std::string(e.what()));
    if (DestADOConnection && DestADOConnection->Connected() && DestADOConnection->InTransaction()) {
      try {
        DestADOConnection->Rollback();
      } catch (...) {
        NotifyHandledException();  // the failure above is what the caller hears of
      }
    }
    return -1;
  }
  return result;
}

std::vector<std::string> TDB_Create::CopyNamesTooLong(const TTableName& Tables) {
  TDB_XML shape(SourceADOConnection, std::string(), KindNameOfDBUsage(DBUsage));
  // The copy makes no constraints of the source's: only its tables, columns and indexes are named.
  return shape.LiveNamesTooLong(Dest_DB_Type, DestADOConnection->ServerVersion(), Tables, FTable_Suffix, false);
}

void TDB_Create::BeginFileTransaction() {
  if (DialectOf(Dest_DB_Type).file_database && DestADOConnection && DestADOConnection->Connected() &&
      !DestADOConnection->InTransaction())
    DestADOConnection->StartTransaction();
}

void TDB_Create::CommitFileTransaction() {
  if (DialectOf(Dest_DB_Type).file_database && DestADOConnection && DestADOConnection->Connected() &&
      DestADOConnection->InTransaction())
    DestADOConnection->Commit();
}

int32_t TDB_Create::CreateOraTable(const std::string&) { return -1; }
int32_t TDB_Create::CreateMSSQLTable(const std::string&) { return -1; }

int32_t TDB_Create::CreateTable(const std::string& TableName) {
  if (!xml) return CreateCopyTable(TableName);
  if (!db_xml) {
    Log("Error Creating Table : " + TableName + " --> no definition loaded");
    return -1;
  }
  try {
    TFKMemTab* mtab = nullptr;
    std::function<void(int, int)> rows;
    if (ProgressD)
      rows = [this](int position, int maximum) {
        ProgressD->SetRange(0, maximum);
        ProgressD->SetPosition(position);
        ProcessPendingEvents();
      };
    int32_t r = db_xml->LoadTable(TableName, mtab, true, true, true, rows);
    if (DialectOf(Dest_DB_Type).file_database && mtab) r |= AccessColumnStep(TableName);
    return r;
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log("Error Creating Table : " + TableName + " --> " + e.what());
    return -1;
  }
}

int32_t TDB_Create::AccessColumnStep(const std::string& TableName) {
  TFKMemTab* mtab = nullptr;
  if (db_xml->LoadTable(TableName, mtab, false, false, true) != 0 || !mtab) return 0;
  const auto& fields = mtab->Definition.fields;
  return AlterAccessTextColumns(TableName, fields, [&](size_t i) {
    if (fields[i].type != ftWideMemo) return -1;
    return i < mtab->MemoList.size() ? mtab->MemoList[i] : 0;
  });
}

int32_t TDB_Create::AlterAccessTextColumns(const std::string& TableName, const std::vector<TableFieldDef>& fields,
                                           const std::function<int(size_t)>& SizeOf) {
  DestADOConnection->SetDBOfflineonly();
  // Access counts every altered column against its 255-column limit until the file is
  // compacted; the counter keeps the table below it.
  size_t counter = fields.size();
  int32_t result = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    const int size = SizeOf(i);
    if (size < 0) continue;
    if (counter >= 254) {
      counter = fields.size();
      CommitFileTransaction();
      result |= CompressDataBase();
      BeginFileTransaction();
    }
    ++counter;
    if (size < 1 || size > 255) continue;
    try {
      // A required column stays required: the change of type must not drop its NOT NULL.
      DestADOConnection->ExecSQL("ALTER TABLE " + SQLName(TableName, Dest_DB_Type) + " ALTER COLUMN " +
                                     SQLName(fields[i].name, Dest_DB_Type) + " VARCHAR(" + std::to_string(size) +
                                     ")" + (fields[i].required ? " NOT NULL" : ""),
                                 false);
    } catch (const std::exception& e) {
      NotifyHandledException();
      Log("Error Creating Table : " + TableName + " --> " + e.what());
      result = -1;
    }
  }
  DestADOConnection->SetDBOnline();
  return result;
}

int32_t TDB_Create::CompressDataBase() {
  if (!DestADOConnection || !DialectOf(Dest_DB_Type).file_database) return 0;
  const std::string file = DestADOConnection->Params().Get("Database");
  if (file.empty()) return 0;
  // A file built in one transaction often has nothing a compaction would change. Asked on the
  // open connection: a second one would read the whole schema again.
  try {
    if (!dac::AccessCompactionChangesFile(*DestADOConnection, storage_)) return 0;
  } catch (const dac::DacError& e) {
    NotifyHandledException();
    Log("Compacting " + file + " failed: " + e.what());
    if (dac::IsStorageError(e)) return -1;
  }
  // Compacted in place: SQLite does it atomically, so no side file is made and no file of the
  // user's (a "<name>.CDB" or "<name>.BDM" among them) is renamed, replaced or removed.
  DestADOConnection->Close();
  int32_t result = 0;
  try {
    // The hidden file is synced when it is published.
    dac::CompactAccessDatabase(file, {}, file == build_.path, storage_);
  } catch (const dac::DacError& e) {
    NotifyHandledException();
    Log("Compacting " + file + " failed: " + e.what());
    // A busy file stays as it was; an I/O error or a full disk leaves nothing to trust.
    if (dac::IsStorageError(e)) result = -1;
  }
  DestADOConnection->Open();
  SkipSyncWhileBuilding();
  return result;
}

}  // namespace lorvik
