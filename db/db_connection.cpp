// Connection by role, OLE DB string mapping, connect hooks, write test and helpers.
#include "db/db_connection.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "core/base64.h"
#include "core/date_time.h"
#include "core/exception_log.h"
#include "core/passwords.h"
#include "core/system_info.h"
#include "core/lorvik_ini.h"
#include "db/db_conn_string.h"
#include "db/db_dialect.h"
#include "db/db_roles.h"
#include "db/sql_dialect.h"
#include "platform/dac/command.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/error.h"
#include "platform/dac/odbc/odbc_connection_string.h"
#include "platform/dac/odbc/odbc_driver_list.h"
#include "platform/os/ascii.h"
#include "platform/os/codepage.h"

namespace lorvik {

namespace {

[[nodiscard]] std::string Expand(std::string_view s) {
  std::string out;
  ExpandEnvPath(s, out);
  return out;
}

// File extension including the dot, upper-cased.
[[nodiscard]] std::string UpperExt(std::string_view path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return os::AsciiUpper(path.substr(dot));
}

[[nodiscard]] std::string FileNameOnly(std::string_view path) {
  size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::function<void(const std::string&)>& DebugHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

void ShowDebug(const std::string& text) {
  if (DebugHandler())
    DebugHandler()(text);
  else
    std::cerr << text << "\n";
}

// An ODBC option without the quotes and braces it may be written with.
[[nodiscard]] std::string BareOption(std::string_view option) {
  std::string out;
  for (char c : option)
    if (c != '"' && c != '{' && c != '}') out += c;
  return out;
}

// The key of an ODBC option as written ("{Encrypt} = Yes" is Encrypt), blanks and quotes dropped.
[[nodiscard]] std::string OptionKey(std::string_view option) {
  const std::string bare = BareOption(option);
  return std::string(os::Trim(std::string_view(bare).substr(0, bare.find('='))));
}

[[nodiscard]] const char* BoolText(bool b) { return b ? "-1" : "0"; }

// The role's ini keys in section SYSTEM.
constexpr DBRoleKeys kRoleKeys[] = {
    {DBRole::kText, "sys_lang_db", "sys_lang_db", "sys_lang_connection", "sys_lang_FDDBConn"},
    {DBRole::kConfig, "sys_config_db", "sys_config_db", "sys_config_connection", "sys_config_FDDBConn"},
    {DBRole::kData, "sys_db", "sys_db", "sys_db_connection", "sys_data_FDDBConn"},
    {DBRole::kReportingCentral, "sys_reporting_central_db", "sys_reporting_central_db",
     "sys_reporting_central_db_connection", "sys_rpt_central_FDDBConn"},
    {DBRole::kReportingLocal, "sys_reporting_local_db", "sys_reporting_local_db", "sys_reporting_local_db_connection",
     "sys_rpt_local_FDDBConn"},
    {DBRole::kMonitoring, "sys_monitoring_db", "sys_monitoring_db", "sys_monitoring_db_connection",
     "sys_monitoring_FDDBConn"},
    {DBRole::kGlobalConfig, "sys_config_global_db", "", "sys_config_global_connection",
     "sys_config_global_FDDBConn"},
};

constexpr const char* kWriteTestDelete =
    "DELETE FROM LORVIK_SYSTEM WHERE Q_USERKEY = -1 AND Q_GROUPKEY = -1 AND Q_MODUL = -1 AND "
    "Q_KEY = -1 AND Q_ENTRY = ";
constexpr const char* kSystemInsertColumns =
    "INSERT INTO LORVIK_SYSTEM(Q_USERKEY,Q_GROUPKEY,Q_MODUL,Q_KEY,Q_SUBKEY,Q_CONTEXT,"
    "Q_SUBCONTEXT,Q_HISTORYKEY,Q_ENTRY,Q_VALUE)";

}  // namespace

// --- receiver base ------------------------------------------------------------------------

void TConnTXTModulBasis::ConnectionLost(DADIREZOZAdavizerovBase*) {}
void TConnTXTModulBasis::ConnectionRestored(DADIREZOZAdavizerovBase*) {}
void TConnTXTModulBasis::ConnectionRecover(DADIREZOZAdavizerovBase*, const dac::DacError&,
                                           dac::RecoverAction&) {}

// --- free helpers ---------------------------------------------------------------------------

const DBRoleKeys* FindDBRoleKeys(DBRole role) {
  for (const auto& k : kRoleKeys)
    if (k.role == role) return &k;
  return nullptr;
}

std::string ReadUDLConnectionString(const std::string& FileName) {
  try {
    std::ifstream in(FileName, std::ios::binary);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    std::string text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
      std::u16string wide;
      for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
      text = os::Utf16ToUtf8(wide);
    } else {
      text = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
    }
    // "[oledb]", comment lines beginning with ";", then the init string.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      size_t b = line.find_first_not_of(" \t");
      if (b == std::string::npos) continue;
      line.erase(0, b);
      if (line[0] == ';' || os::EqualsNoCase(line, "[oledb]")) continue;
      return line;
    }
  } catch (...) {
    NotifyHandledException();  // the caller reports the file as unreadable
  }
  return {};
}

std::string GetJetConnectionString(const std::string& FileName, bool ReadOnly) {
  dac::ConnectionDefinition def;
  def.Set("Provider", "Microsoft.Jet.OLEDB.4.0");
  def.Set("Mode", ReadOnly ? "Read" : "ReadWrite");
  def.Set("Persist Security Info", "False");
  def.Set("Data Source", FileName);  // a name holding ";" or "=" is quoted
  return def.ToString();
}

std::string MaskConnectionStringPassword(const std::string& ConnStr) {
  try {
    dac::ConnectionDefinition def = dac::ConnectionDefinition::Parse(ConnStr);
    def.Set("Password", "XXXXXX");
    return def.ToMaskedString();
  } catch (const dac::DacError&) {
    return CodeForException(dac::ConnectionDefinition::MaskedText(ConnStr));
  }
}

namespace {

// The password an OLE DB provider string keeps scrambled in its extended properties; nullopt
// when the string names no such password.
[[nodiscard]] std::optional<std::string> StoredPassword(const dac::ConnectionDefinition& OleDB) {
  const std::string provider = OleDB.Get("Provider");
  if (!os::ContainsNoCase(provider, "SQLOLEDB") && !os::ContainsNoCase(provider, "ORAOLEDB") &&
      !os::ContainsNoCase(provider, "MSDAORA"))
    return std::nullopt;
  if (!OleDB.Get("Password").empty()) return std::nullopt;
  if (!os::EqualsNoCase(OleDB.Get("Persist Security Info"), "FALSE")) return std::nullopt;
  const std::string ext = OleDB.Get("Extended Properties");
  const dac::ConnectionDefinition properties = dac::ConnectionDefinition::Parse(ext, dac::ConnReading::kTolerant);
  std::string scrambled;
  if (os::ContainsNoCase(ext, "QENCRYPTED PASSWORD BASE64")) {
    std::string b64 = properties.Get("QEncrypted Password Base64");
    while (b64.size() % 4) b64 += '=';
    std::string bytes;
    if (!Base64Decode(b64, bytes)) return std::nullopt;
    scrambled = os::CodePageToUtf8(bytes, os::SystemAnsiCodePage());
  } else if (os::ContainsNoCase(ext, "QENCRYPTED PASSWORD")) {
    scrambled = properties.Get("QEncrypted Password");
  } else {
    return std::nullopt;
  }
  std::string password;
  UnscramblePassword(scrambled, password);
  return password;
}

}  // namespace

std::string ResolveConnectionStringPassword(const std::string& ConnStr) {
  try {
    dac::ConnectionDefinition OleDB = dac::ConnectionDefinition::Parse(ConnStr, dac::ConnReading::kTolerant);
    return ResolveConnectionPassword(OleDB) ? OleDB.ToString() : ConnStr;
  } catch (const std::exception&) {
    return CodeForException(ConnStr);
  }
}

bool ResolveConnectionPassword(dac::ConnectionDefinition& Definition) {
  const std::optional<std::string> password = StoredPassword(Definition);
  if (!password) return false;
  Definition.Set("Password", *password);
  Definition.Set("Persist Security Info", "True");
  return true;
}

std::string GetUniqueConnectionName(const std::string& Base) {
  if (!dac::Connection::IsNameInUse(Base)) return Base;
  for (int i = 1;; ++i) {
    std::string name = Base + std::to_string(i);
    if (!dac::Connection::IsNameInUse(name)) return name;
  }
}

std::unique_ptr<DADIREZOZAdavizerov> CreateDBConnection(const std::string& ConnectionString,
                                                        const std::string& NameBase,
                                                        const std::string& UDLString,
                                                        int LoginTimeout, bool DoNotConnect) {
  auto c = std::make_unique<DADIREZOZAdavizerov>();
  c->SetName(GetUniqueConnectionName(NameBase));
  if (!UDLString.empty())
    c->SetUDLConnectionString(UDLString);
  else
    c->SetConnectionString(ConnectionString);
  if (LoginTimeout > 0) c->Params().Set("LoginTimeout", std::to_string(LoginTimeout));
  c->SetLoginPrompt(false);
  if ((!ConnectionString.empty() || !UDLString.empty()) && !DoNotConnect) c->Open();
  c->DetermineDatabaseType();
  return c;
}

DBRole ChooseDataDBRole(bool UseReportingDB, int ProductNumber, int ModeCode, DBRole RequestedRole) {
  if (RequestedRole == DBRole::kMonitoring) return DBRole::kMonitoring;
  if (ModeCode == kModeCodeF) return DBRole::kReportingLocal;
  if (UseReportingDB) {
    if (ProductNumber == kProductOpeningRole4) return DBRole::kReportingCentral;
    if (ProductNumber == kProductOpeningRole5) return DBRole::kReportingLocal;
  }
  return DBRole::kData;
}

std::recursive_mutex& DBConnectionLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::function<bool()>& SqlServerDriverProbe() {
  static std::function<bool()> probe = [] {
    try {
      return dac::odbc::BestSqlServerOdbcDriver().has_value();
    } catch (const dac::DacError&) {
      return CodeForException(false);  // no driver manager: no usable driver either
    }
  };
  return probe;
}

void SetDBDebugMessageHandler(std::function<void(const std::string&)> handler) {
  DebugHandler() = std::move(handler);
}

// --- ini resolution -------------------------------------------------------------------------

namespace {

// Reads out.FDDBConnStr, the one time it is read: its definition, or why it does not read.
void ReadFDConnectionString(DBConnectionFromIni& out) {
  out.FDDBConn.reset();
  out.FDDBConnError.clear();
  if (out.FDDBConnStr.empty()) return;
  try {
    out.FDDBConn = dac::ConnectionDefinition::Parse(out.FDDBConnStr);
  } catch (const dac::DacError& e) {
    out.FDDBConnError = e.what();  // reason: kept for `OpenDB`, which fails with it as its error
  }
}

// The named connection of the data-access ini: its string and its display name.
void ReadNamedFDConnection(const std::string& FD_Ini_File, const std::string& FDDBConn,
                           DBConnectionFromIni& out) {
  out.FDDBConnName.clear();
  out.FDDBConnStr.clear();
  ReadFDConnectionString(out);
  if (FDDBConn.empty()) return;
  TLorvikIni ini(FD_Ini_File, false, false);
  out.FDDBConnStr = ini.ReadString("FDDBConnections", FDDBConn, "");
  ReadFDConnectionString(out);
  // An unreadable string is shown as it stands.
  const std::string name = out.FDDBConn ? out.FDDBConn->Get("Name") : std::string();
  out.FDDBConnName = name.empty() ? out.FDDBConnStr : name;
}

// The masked form of a connection text for the debug lines: from its definition when it read.
[[nodiscard]] std::string MaskedForLog(const std::string& text, const dac::ConnectionDefinition* read) {
  return read ? read->ToMaskedString() : dac::ConnectionDefinition::MaskedText(text);
}

}  // namespace

void ReadDBConnectionFromIni(const std::string* p_Ini_FilePath, DBRole DB_Type,
                             const std::string& FD_Ini_File, const std::string& Connect_String,
                             const std::string& FDDBConn_in, DBConnectionFromIni& out) {
  try {
    std::string FDDBConn = FDDBConn_in;
    out.DBValEx = false;
    out.UDLFileName.clear();
    ReadNamedFDConnection(FD_Ini_File, FDDBConn, out);

    std::string conn_value;
    const DBRoleKeys* keys = FindDBRoleKeys(DB_Type);
    if (!Connect_String.empty()) {
      conn_value = Expand(Connect_String);
    } else if (p_Ini_FilePath) {
      if (FDDBConn.empty() && keys) {
        TLorvikIni ini(*p_Ini_FilePath, false, false);
        out.DB_name = ini.ReadString("SYSTEM", keys->database_key, keys->database_default);
        conn_value = ini.ReadString("SYSTEM", keys->connection_key, "");
        FDDBConn = ini.ReadString("SYSTEM", keys->named_connection_key, "");
        out.DBValEx = out.DB_name != keys->database_default || !conn_value.empty() ||
                      !FDDBConn.empty();
      }
      out.DB_name = Expand(out.DB_name);
      conn_value = Expand(conn_value);
    }

    if (!FDDBConn.empty()) {
      if (FDDBConn == "NoDatabase") {
        out.ConnectionStringBeforeConnect.clear();
        out.OrigConnectionIsUdl = false;
        out.FDConnectionIniEntry = "NoDatabase";
        return;
      }
      ReadNamedFDConnection(FD_Ini_File, FDDBConn, out);
    } else {
      if (!conn_value.empty()) {
        if (UpperExt(conn_value) == ".UDL") {
          std::string file = FileNameOnly(conn_value);
          out.FDDBConnName = file.substr(0, file.size() - 4);
          out.UDLFileName = conn_value;
          out.UdlString = Expand(ReadUDLConnectionString(conn_value));
        } else {
          out.UdlString = conn_value;
        }
      } else if (!out.DB_name.empty()) {
        if (UpperExt(out.DB_name) == ".MDB") {
          std::string file = FileNameOnly(out.DB_name);
          out.FDDBConnName = file.substr(0, file.size() - 4);
          out.UdlString = GetJetConnectionString(out.DB_name, false);
        } else {
          dac::ConnectionDefinition odbc;
          odbc.Set("Provider", "MSDASQL.1");
          odbc.Set("Persist Security Info", "False");
          odbc.Set("Data Source", out.DB_name);
          out.UdlString = odbc.ToString();
        }
      }
      // The OLE DB string is read here, once; its stored password is filled in on the read form.
      out.Udl = dac::ConnectionDefinition::Parse(out.UdlString, dac::ConnReading::kTolerant);
      if (ResolveConnectionPassword(out.Udl)) out.UdlString = out.Udl.ToString();
    }

    if (!out.FDDBConnStr.empty()) {
      out.ConnectionStringBeforeConnect = out.FDDBConnStr;
      out.UDLFileName.clear();
      out.OrigConnectionIsUdl = false;
      out.FDConnectionIniEntry = FDDBConn;
    } else {
      out.ConnectionStringBeforeConnect = out.UdlString;
      out.OrigConnectionIsUdl = true;
      out.FDConnectionIniEntry.clear();
    }
  } catch (...) {
    // what was resolved so far stands
    NotifyHandledException();
  }
}

// --- the connection ---------------------------------------------------------------------------

DADIREZOZAdavizerov::DADIREZOZAdavizerov() {
  SetLoginPrompt(false);
  BeforeConnect = [this](dac::Connection&) { BeforConn(); };
  AfterConnect = [this](dac::Connection&) { AfterConn(); };
}

DADIREZOZAdavizerov::~DADIREZOZAdavizerov() = default;

int DADIREZOZAdavizerov::OpenDB(const std::string* p_Ini_FilePath, const std::string& FD_Ini_File,
                                DBRole DB_Type, bool Debug_Mode, const std::string& Connect_String,
                                const std::string& FDDBConn, const std::string& FDDBConnStr_in) {
  int result = 0;
  try {
    ErrorCode.clear();
    DBOffLine = true;
    SetLoginPrompt(false);
    DBIDENT = 0;
    FDB_Type = DB_Type;
    F_FD_Ini_File = FD_Ini_File;

    DBConnectionFromIni r;
    r.FDDBConnStr = FDDBConnStr_in;
    if (FDDBConnStr_in.empty()) {
      ReadDBConnectionFromIni(p_Ini_FilePath, DB_Type, FD_Ini_File, Connect_String, FDDBConn, r);
    } else {
      ReadFDConnectionString(r);
      r.ConnectionStringBeforeConnect = FDDBConnStr_in;
      r.FDConnectionIniEntry = FDDBConn;
    }
    const dac::ConnectionDefinition* fd_read = r.FDDBConn ? &*r.FDDBConn : nullptr;
    UDLFileName = r.UDLFileName;
    OrigConnectionIsUdl = r.OrigConnectionIsUdl;
    FDConnectionIniEntry = r.FDConnectionIniEntry;
    ConnectionStringBeforeConnect = r.ConnectionStringBeforeConnect;
    DBValEx = r.DBValEx;

    if (Debug_Mode) {
      // Every text that may hold a password is shown masked; a text without one stays as it is.
      const std::pair<const char*, std::string> lines[] = {
          {"p_Ini_FilePath:", p_Ini_FilePath ? *p_Ini_FilePath : ""},
          {"FDB_Type:", std::to_string(static_cast<int>(FDB_Type))},
          {"UDLFileName:", UDLFileName},
          {"FD_Ini_File:", FD_Ini_File},
          {"FDDBConnStr:", MaskedForLog(r.FDDBConnStr, fd_read)},
          {"FDDBConnName:", r.FDDBConnName},
          {"OrigConnectionIsUdl:", BoolText(OrigConnectionIsUdl)},
          {"FDConnectionIniEntry:", FDConnectionIniEntry},
          {"ConnectionStringBeforeConnect:",
           r.FDDBConnStr.empty() ? MaskedForLog(r.UdlString, &r.Udl) : MaskedForLog(r.FDDBConnStr, fd_read)},
          {"UdlString:", MaskedForLog(r.UdlString, &r.Udl)},
          {"DBValEx:", BoolText(DBValEx)},
          {"DB_name:", r.DB_name},
          // As given: a file name, or a text read above.
          {"Connect_String:", dac::ConnectionDefinition::MaskedText(Connect_String)},
          {"FDDBConn:", FDDBConn},
      };
      std::string text;
      for (const auto& [label, value] : lines)
        text += (text.empty() ? "" : "\r\n") + std::string(label) + " " + value;
      ShowDebug(text);
    }

    if (FDConnectionIniEntry == "NoDatabase") {
      result = kOpenDBNoDatabase;
    } else if (r.FDDBConnStr.empty() && r.UdlString.empty()) {
      ErrorCode = !UDLFileName.empty()
                      ? "The data-link file " + UDLFileName + " cannot be read"
                      : "No connection is configured for database role " + std::to_string(static_cast<int>(DB_Type));
      result = -1;
    } else if (r.FDDBConnStr.empty() && !ApplyOleDBConnection(r.Udl, "")) {
      FUDLConnectionString = r.UdlString;
      ErrorCode = "Unknown OLE DB provider '" + r.Udl.Get("Provider") + "'";
      result = -1;
    } else {
      if (!r.FDDBConnStr.empty()) {
        if (!fd_read) throw dac::DacError(dac::ErrorKind::kOther, r.FDDBConnError);
        Params() = *fd_read;
      } else {
        FUDLConnectionString = r.UdlString;
        if (!r.FDDBConnName.empty()) Params().Set("Name", r.FDDBConnName);
      }
      Open();
      // system: whether SQL Server's ODBC driver is installed, a question about a driver, not the
      // dialect
      if (IsDataSideRole(DB_Type) && IsSystem(Params().System(), dac::DatabaseSystem::kMSSQL) &&
          SqlServerDriverProbe() && !SqlServerDriverProbe()()) {
        Close();
        result = kOpenDBNoSqlServerDriver;
      } else {
        DBOffLine = false;
        fDBOffline = false;
        if (!CheckSchreibberechtigung(DB_Type)) {
          Close();
          result = kOpenDBNoWritePermission;
        }
      }
    }
    if (Connected() && (DB_Type == DBRole::kConfig || DB_Type == DBRole::kGlobalConfig)) {
      try {
        ReadOrCreateDBIDENT();
      } catch (...) {
        Close();  // a failed open leaves no connection behind
        throw;
      }
    }
    if (Connected()) {
      AutoReconnect = true;
      if (ConnTXTModul) {
        OnLost = [this](dac::Connection&) { ConnTXTModul->ConnectionLost(this); };
        OnRestored = [this](dac::Connection&) { ConnTXTModul->ConnectionRestored(this); };
        OnRecover = [this](dac::Connection&, const dac::DacError& e, dac::RecoverAction& a) {
          ConnTXTModul->ConnectionRecover(this, e, a);
        };
      }
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    ErrorCode = std::string(e.what()) + " / " +
                (dynamic_cast<const dac::DacError*>(&e) ? "EDacError" : "Exception");
    if (Debug_Mode) ShowDebug(std::string(e.what()) + "\n\r" + ErrorCode);
    result = -1;
  }
  if (result == 0) {
    if (p_Ini_FilePath) fIniFilePath = *p_Ini_FilePath;
    FDB_Type = DB_Type;
    fDebugMode = Debug_Mode;
    fConnectionString = Connect_String;
  }
  return result;
}

int DADIREZOZAdavizerov::CloseDB() {
  try {
    Close();
    return 0;
  } catch (...) {
    return CodeForException(1);
  }
}

int DADIREZOZAdavizerov::SaveConnection(const std::string* p_Ini_FilePath) {
  try {
    const DBRoleKeys* keys = FindDBRoleKeys(FDB_Type);
    if (!p_Ini_FilePath || !keys || FDB_Type == DBRole::kGlobalConfig) return 0;
    TLorvikIni ini(*p_Ini_FilePath, true, false);
    if (!FDConnectionIniEntry.empty())
      ini.WriteString("SYSTEM", keys->named_connection_key, FDConnectionIniEntry);
    else if (!UDLFileName.empty())
      ini.WriteString("SYSTEM", keys->connection_key, UDLFileName);
    return 0;
  } catch (...) {
    return CodeForException(-1);
  }
}

int DADIREZOZAdavizerov::ExecSQL(const std::string& ASQL, bool /*AIgnoreObjNotExists*/) {
  dac::Command cmd(this);
  cmd.SetCommandText(ColumnEncryption ? FilterOrderByEncrypted(ASQL, ServerOrderList) : ASQL);
  cmd.Execute();
  return 0;
}

int DADIREZOZAdavizerov::ExecSQL(const std::string& ASQL,
                                 std::unique_ptr<dac::Query>& AResultSet) {
  AResultSet = std::make_unique<dac::Query>(this);
  AResultSet->SetSQL(ColumnEncryption ? FilterOrderByEncrypted(ASQL, ServerOrderList) : ASQL);
  AResultSet->Open();
  return AResultSet->RecordCount();
}

std::vector<std::string> DADIREZOZAdavizerov::QueryStrings(const std::string& sql) {
  std::unique_ptr<dac::Query> q;
  ExecSQL(sql, q);
  std::vector<std::string> out;
  for (q->First(); !q->Eof(); q->Next()) out.push_back(q->Fields(0).AsString());
  return out;
}

bool DADIREZOZAdavizerov::CheckSchreibberechtigung(DBRole DB_Type) {
  if (DB_Type != DBRole::kConfig) return true;
  try {
    StartTransaction();
    for (const char* entry : {"'TEST INSERT'", "'TEST UPDATE'"}) {
      try {
        ExecSQL(std::string(kWriteTestDelete) + entry, false);
      } catch (...) {
        NotifyHandledException();  // the insert below tells whether writing works
      }
    }
    // A fixed value through a parameter: the row must not carry the connection string.
    dac::Command insert(this);
    insert.SetCommandText(std::string(kSystemInsertColumns) +
                          " VALUES (-1, -1, -1, -1, -1, -1, -1, -1, 'TEST INSERT', :Q_VALUE)");
    insert.ParamByName("Q_VALUE").value = dac::Value(std::string("WRITE TEST"));
    insert.Execute();
    ExecSQL("UPDATE LORVIK_SYSTEM SET Q_ENTRY = 'TEST UPDATE' WHERE Q_USERKEY = -1 AND "
            "Q_GROUPKEY = -1 AND Q_MODUL = -1 AND Q_KEY = -1 AND Q_ENTRY = 'TEST INSERT'",
            false);
    ExecSQL(std::string(kWriteTestDelete) + "'TEST UPDATE'", false);
    Rollback();
    return true;
  } catch (...) {
    // reason: false is the write test's answer: `OpenDB` then closes the connection and returns
    // `kOpenDBNoWritePermission` to its caller
    if (InTransaction()) {
      try {
        Rollback();
      } catch (...) {
        NotifyHandledException();
      }
    }
    return false;
  }
}

// Errors propagate: a database whose identity cannot be read or stored would get a new one on
// every open.
void DADIREZOZAdavizerov::ReadOrCreateDBIDENT() {
  DBIDENT = 0;
  std::unique_ptr<dac::Query> q;
  ExecSQL("SELECT Q_VALUE FROM LORVIK_SYSTEM WHERE Q_ENTRY = 'DBIDENT'", q);
  q->First();
  const int32_t stored = !q->Eof() && !q->Fields(0).IsNull() ? q->Fields(0).AsInteger() : 0;
  q.reset();
  if (stored != 0) {
    DBIDENT = stored;
    return;
  }
  const int32_t made = DateTimeToLong(Now());
  ExecSQL(std::string(kSystemInsertColumns) + " VALUES(0,0,0,0,0,0,0,0,'DBIDENT','" +
              std::to_string(made) + "')",
          false);
  DBIDENT = made;
}

void DADIREZOZAdavizerov::BeforConn() {
  SetConnectionString(Expand(ConnectionString()));
  ReadODBCAdvanced();
  // Chosen before the connection opens, so by the connection text's system. Logins travel
  // encrypted unless the connection's own Encrypt entry relaxes it (one of the driver's options the
  // connection takes, or a connection parameter the options would override). The ODBC DriverID
  // names no system, so nothing is added there: its data source and options decide, as written.
  if (DialectOf(Params().System()).connection.driver_options && !Params().Has("Encrypt") &&
      std::none_of(ODBCAdv.begin(), ODBCAdv.end(),
                   [](const std::string& e) { return os::EqualsNoCase(OptionKey(e), "Encrypt"); }))
    ODBCAdv.push_back("Encrypt=Yes");
  WriteODBCAdvanced();
}

void DADIREZOZAdavizerov::AfterConn() {
  // Runs on the open connection: the system its server reports decides (a SQL Server reached
  // through the ODBC DriverID takes the driver's column encryption as well).
  if (!DialectOf(System()).connection.driver_options) return;
  // The driver reads the first item of a key given twice, whatever the key's case.
  ColumnEncryption = false;
  for (const dac::ConnectionItem& item : dac::odbc::ReadOdbcAttributes(Params().Get("ODBCAdvanced"))) {
    if (!os::EqualsNoCase(OptionKey(item.key), "ColumnEncryption")) continue;
    ColumnEncryption = os::EqualsNoCase(os::Trim(item.value), "Enabled");
    break;
  }
  // The list of an earlier session must not stand for this one.
  ServerOrderList.Clear();
  try {
    std::unique_ptr<dac::Query> q;
    ExecSQL("SELECT t.name AS TableName, c.name AS ColumnName FROM sys.columns c INNER JOIN "
            "sys.column_encryption_keys k ON c.column_encryption_key_id = "
            "k.column_encryption_key_id INNER JOIN sys.tables t ON c.object_id = t.object_id "
            "WHERE encryption_type IS NOT NULL",
            q);
    for (q->First(); !q->Eof(); q->Next()) {
      std::string tab = q->FieldByName("TableName").AsString();
      std::string col = q->FieldByName("ColumnName").AsString();
      if (!ServerOrderList.CheckTabFld(tab, col)) ServerOrderList.add(tab, col);
    }
  } catch (...) {
    // With encryption on, queries would sort on columns the server cannot sort: the connect
    // fails. Without it the list is not used (and a server too old for the catalog views has
    // no encrypted columns).
    if (ColumnEncryption) throw;
    NotifyHandledException();
  }
}

bool DADIREZOZAdavizerov::HasODBCAdv(const std::string& entry) const {
  for (const auto& e : ODBCAdv)
    if (os::EqualsNoCase(BareOption(e), BareOption(entry))) return true;
  return false;
}

void DADIREZOZAdavizerov::ReadODBCAdvanced() {
  ODBCAdv.clear();
  // Items are parted at ";" only (a value may hold "," as in host,port; braces keep a ";"), each
  // kept as written and in its place: of a key given twice the driver reads the first item, so
  // a later one is dropped rather than let it come first.
  for (const std::string& t : OdbcOptionTexts(Params().Get("ODBCAdvanced"))) {
    if (t.empty() || HasODBCAdv(t)) continue;
    const std::string key = OptionKey(t);
    if (!key.empty() && std::any_of(ODBCAdv.begin(), ODBCAdv.end(),
                                    [&](const std::string& e) { return os::EqualsNoCase(OptionKey(e), key); }))
      continue;
    ODBCAdv.push_back(t);
  }
}

void DADIREZOZAdavizerov::WriteODBCAdvanced() {
  if (ODBCAdv.empty()) return;
  // Each option as written, in its place.
  dac::ConnectionDefinition options;
  for (const auto& e : ODBCAdv)
    for (dac::ConnectionItem& item : dac::ReadConnectionItems(e, dac::ConnReading::kTolerant)) options.Add(std::move(item));
  Params().Set("ODBCAdvanced", options.ToString());
}

void DADIREZOZAdavizerov::DetermineDatabaseType() {
  // An open connection's system is the one its server reports; a closed one's, its DriverID's.
  DatabaseType = System();
}

bool DADIREZOZAdavizerov::ColumnIsEncrypted(const std::string& Table,
                                            const std::string& Column) const {
  if (!ColumnEncryption || Table.empty() || Column.empty()) return false;
  return ServerOrderList.CheckTabFld(Table, Column);
}

void DADIREZOZAdavizerov::SetMaxLockACC(int max) {
  // system: the lock limit is an option of the Access driver (Jet OLEDB), not of the file
  // database's SQL
  if (!IsSystem(Params().System(), dac::DatabaseSystem::kAccess)) return;
  SetConnectionString(Expand(ConnectionString()));
  const bool was_open = Connected();
  ReadODBCAdvanced();
  const std::string option = "Jet OLEDB:Max Locks Per File=" + std::to_string(max);
  if (!HasODBCAdv(option)) {
    ODBCAdv.push_back("\"{" + option + "}\"");
    WriteODBCAdvanced();
  }
  if (was_open) {
    Close();
    Open();
  }
}

void DADIREZOZAdavizerov::ReSetMaxLockACC(int max) {
  if (!IsSystem(Params().System(), dac::DatabaseSystem::kAccess)) return;  // system: an Access driver option, as above
  SetConnectionString(Expand(ConnectionString()));
  const bool was_open = Connected();
  ReadODBCAdvanced();
  const std::string option = "Jet OLEDB:Max Locks Per File=" + std::to_string(max);
  auto it = std::find_if(ODBCAdv.begin(), ODBCAdv.end(),
                         [&](const std::string& e) { return os::EqualsNoCase(BareOption(e), option); });
  if (it == ODBCAdv.end()) return;
  ODBCAdv.erase(it);
  if (ODBCAdv.empty())
    Params().Remove("ODBCAdvanced");
  else
    WriteODBCAdvanced();
  if (was_open) {
    Close();
    Open();
  }
}

void DADIREZOZAdavizerov::Proc_RefreshORA() {
  try {
    std::unique_ptr<dac::Query> q;
    ExecSQL("SELECT SYSDATE FROM DUAL", q);
  } catch (...) {
    NotifyHandledException();  // a keep-alive; the next statement meets a lost session anyway
  }
}

void DADIREZOZAdavizerov::SetUDLConnectionString(const std::string& value) {
  FUDLConnectionString = value;
  // Another provider's string leaves the parameters as they are: connecting with them reports.
  (void)ApplyOleDBConnectionString(value, "");
}

bool DADIREZOZAdavizerov::ApplyOleDBConnectionString(const std::string& Value,
                                                     const std::string& Name) {
  return ApplyOleDBConnection(dac::ConnectionDefinition::Parse(Value, dac::ConnReading::kTolerant), Name);
}

bool DADIREZOZAdavizerov::ApplyOleDBConnection(const dac::ConnectionDefinition& OleDB,
                                               const std::string& Name) {
  const auto ListValue = [&OleDB](const char* key) { return OleDB.Get(key); };
  const std::string provider = os::AsciiUpper(ListValue("Provider"));
  const bool persist = os::EqualsNoCase(ListValue("Persist Security Info"), "TRUE");
  dac::ConnectionDefinition& p = Params();
  if (provider == "MICROSOFT.JET.OLEDB.4.0" || provider == "MICROSOFT.ACE.OLEDB.12.0") {
    p.Clear();
    p.Set("DriverID", "MSAcc");
    p.Set("Database", Expand(ListValue("Data Source")));
    SetLoginPrompt(false);
  } else if (provider == "SQLOLEDB.1") {
    p.Clear();
    p.Set("DriverID", "MSSQL");
    p.Set("Server", ListValue("Data Source"));
    p.Set("Database", ListValue("Initial Catalog"));
    if (os::EqualsNoCase(ListValue("Integrated Security"), "SSPI")) {
      p.Set("OSAuthent", "Yes");
      SetLoginPrompt(false);
    } else {
      p.Set("OSAuthent", "No");
      p.Set("User_Name", ListValue("User ID"));
      p.Set("Password", ListValue("Password"));
      SetLoginPrompt(!persist);
    }
  } else if (provider == "MSDAORA.1" || provider == "ORAOLEDB.ORACLE.1") {
    p.Clear();
    p.Set("DriverID", "Ora");
    p.Set("Database", ListValue("Data Source"));
    p.Set("User_Name", ListValue("User ID"));
    p.Set("Password", ListValue("Password"));
    p.Set("AuthMode", "Normal");
    SetLoginPrompt(!persist);
  } else {
    return false;
  }
  if (!Name.empty()) p.Set("Name", Name);
  return true;
}

}  // namespace lorvik
