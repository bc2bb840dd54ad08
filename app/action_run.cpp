// The action run of the tool.
#include "app/action_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/db_kind.h"
#include "core/exception_log.h"
#include "db/db_connection.h"
#include "db/db_dialect.h"
#include "db/db_log.h"
#include "db/sql_dialect.h"
#include "db/table_names.h"
#include "db/table_names_of_db.h"
#include "dbdef/catalog_answer.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "dbdef/unicode_script.h"
#include "dbdef/update_script.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/script_engine.h"
#include "platform/dac/sql_params.h"
#include "platform/dac/sql_scanner.h"
#include "platform/os/ascii.h"
#include "system/system_record.h"

namespace lorvik {
namespace fs = std::filesystem;

namespace {

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// The progress lines of the creation; a log that cannot be written sends the line to stderr.
void LogLine(const std::string& file, const std::string& text) { AppendToLogFileOrStderr(file, text); }

// Where the option WORD starts: at the start of the text or of a comma-separated item (blanks
// before it allowed), followed by the end, "=", "," or a blank. A word inside another option's
// file name ("DIFFPROT=/x/OUTPUT/p.txt") is not the option.
size_t FindOption(const std::string& text, const char* word) {
  const size_t len = std::char_traits<char>::length(word);
  for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) {
    size_t b = p;
    while (b > 0 && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    if (b != 0 && text[b - 1] != ',') continue;
    const size_t e = p + len;
    if (e == text.size() || text[e] == '=' || text[e] == ',' || text[e] == ' ' || text[e] == '\t') return p;
  }
  return std::string::npos;
}

// The value of "WORD=file": up to the first ",", without "=" and quotes, trimmed.
std::string OptionFile(const std::string& text, const char* word) {
  const size_t p = FindOption(text, word);
  if (p == std::string::npos) return {};
  std::string v = text.substr(p + std::char_traits<char>::length(word));
  if (!v.empty()) v.erase(0, 1);  // the character right after the word
  v = v.substr(0, v.find(','));
  v.erase(std::remove_if(v.begin(), v.end(), [](char c) { return c == '=' || c == '"' || c == '\''; }), v.end());
  return std::string(os::Trim(v));
}

}  // namespace

system_rec_t* CreateSystemRec(const std::string& IniPath) { return CreateSystemRecord(IniPath); }

void FreeSystemRec(system_rec_t*& Rec) { FreeSystemRecord(Rec); }

CreateCommand ParseCreateCommand(const std::string& Command) {
  const std::string c(os::Trim(Command));
  CreateCommand r;
  if (Contains(c, "TRANSFER_STRUCTURE"))
    r.Mode = 1;
  else if (Contains(c, "TRANSFER_CONTENT"))
    r.Mode = 2;
  else if (Contains(c, "TRANSFER_COMPLETE"))
    r.Mode = 3;
  r.Unicode = Contains(c, "UNICODE");
  for (const DBKindInfo& kind : DBKinds())
    if (kind.command_word && Contains(c, kind.command_word)) r.DBUsage = kind.code;
  return r;
}

UpdateScriptOptions ParseUpdateScriptOptions(const std::string& Command) {
  const std::string c(os::Trim(Command));
  UpdateScriptOptions o;
  o.Unicode = FindOption(c, "UNICODE") != std::string::npos;
  o.Output = OptionFile(c, "OUTPUT");
  o.DiffProt = OptionFile(c, "DIFFPROT");
  return o;
}

namespace {

// A side of a transfer: a data-access connection string names its driver; anything else is a
// file or OLE DB text for the copy object to resolve.
bool IsDataAccessString(const std::string& text) {
  return os::AsciiUpper(text).find("DRIVERID=") != std::string::npos;
}

int32_t DoCreateOrTransferDatabase(system_rec_t* System, dac::Connection* SourceConnection,
                                   DADIREZOZAdavizerov* DestConnection, const std::string& SourceUDL,
                                   const std::string& DestUDL_in, bool UnicodeColumns, int32_t DBUsage,
                                   int32_t Mode, const std::string& LogFile, const std::string& KindName,
                                   const VandrelProgress& progress, dac::AccessStorageFaults* storage) {
  std::vector<std::string> messages;
  TTableName tables;
  const std::string SrcText = SourceConnection ? SourceConnection->ConnectionString() : std::string();
  std::string DestUDL = DestUDL_in;
  bool textOrConfig = true;
  if (!KindName.empty()) {
    Mode = 3;
  } else {
    TDBSystem system = TDBSystem::kUnknown;
    bool msProvForOra = false;
    std::string schema;
    if (SourceConnection) GetDBTypeOfOpenConnection(*SourceConnection, system, msProvForOra, schema, nullptr);
    if (!SrcText.empty()) GetLORVIKTableNames(SrcText, system, tables, false, schema, 0);
    textOrConfig = DBUsage != kDBUsageData;
  }
  int32_t result = 0;
  bool structureFailed = false;
  std::vector<std::string> leftUnmade;
  if (Mode & 1) {
    auto makeCreate = [&](bool unicode) {
      return std::make_unique<TDB_Create>(System, SrcText, DBUsage, TOperationType::otCopy, progress.Progress,
                                          progress.ProgressLabel, unicode, LogFile, false, KindName, progress.ProgressD,
                                          storage);
    };
    // The table steps of both roads: the definition's tables, or the source's tables and views.
    auto createTables = [&](TDB_Create& create) {
      if (!KindName.empty()) {
        create.Definition()->ChooseTablespaces = progress.ChooseTablespaces;
        tables.Clear();
        create.Definition()->TableNames(&tables);
      }
      int32_t r = create.CreateTables(&tables);
      if (KindName.empty()) r |= create.CreateViews(&tables);
      return r;
    };
    const bool access = DestConnection ? DialectOf(DestConnection->System()).file_database
                                       : os::EqualsNoCase(fs::path(DestUDL).extension().string(), ".MDB");
    if (access) {
      auto create = makeCreate(false);
      create->LogList = &messages;
      // A creation from a definition ends with the publication; a transfer copies rows after it.
      create->PublicationEndsRun = !KindName.empty();
      result = DestConnection ? create->CreateAccessDatabase(*DestConnection) : create->CreateAccessDatabase(DestUDL);
      if (result == 0) {
        LogLine(LogFile, "Access DB erfolgreich angelegt.");
        result |= createTables(*create);
        // Only a complete database takes the requested name; anything less is removed.
        const int32_t finished = create->FinishAccessDatabase(result == 0);
        if (result == 0) result = finished;
        if (DestConnection) DestUDL = DestConnection->ConnectionString();
      } else {
        LogLine(LogFile, "Access DB konnte nicht angelegt werden.");
      }
    } else if (fs::exists(DestUDL) || !KindName.empty() || DestConnection || IsDataAccessString(DestUDL)) {
      auto create = makeCreate(UnicodeColumns);
      create->LogList = &messages;
      if (DestConnection)
        result = create->ConnectToServerDB(*DestConnection);
      else
        result = create->ConnectToServerDB(DestUDL, !KindName.empty() || IsDataAccessString(DestUDL));
      if (result == 0) result |= createTables(*create);
      leftUnmade = create->LeftUnmade();
      if (create->DestConnection()) DestUDL = create->DestConnection()->ConnectionString();
    } else {
      LogLine(LogFile, "Ung\xC3\xBCltige Datenbank-Verbindung!");
      structureFailed = true;
    }
    // A key or index left unmade is no plain success: the line names each.
    std::string without;
    for (const std::string& note : leftUnmade) without += (without.empty() ? "" : "; ") + note;
    if (!structureFailed && result == 0)
      LogLine(LogFile, without.empty() ? "Tabellen wurden erfolgreich angelegt."
                                       : "Tabellen wurden angelegt, nicht alle Schl\xC3\xBCssel und Indizes: " + without);
  } else if (DestConnection) {
    DestUDL = DestConnection->ConnectionString();
  }
  // Failures inside the definition are worth more in the log than in a list nobody reads.
  for (const auto& m : messages) LogLine(LogFile, m);
  messages.clear();
  if (!KindName.empty() && !structureFailed && result == 0) LogLine(LogFile, "Die Daten wurden erfolgreich kopiert");
  // Rows go only into a database whose structure step succeeded: never into a file that the
  // creation refused (one that existed already) or one left incomplete.
  if (KindName.empty() && !structureFailed && (Mode & 2) && result == 0) {
    const std::string source = SourceUDL.empty() ? SrcText : SourceUDL;
    TDB_Copy copy(nullptr, System, source, IsDataAccessString(source), DestUDL, IsDataAccessString(DestUDL),
                  TOperationType::otCopy, false, true, textOrConfig, progress.Progress, progress.ProgressLabel,
                  progress.ProgressD, nullptr, &messages, false);
    result |= copy.CopyAllTablesWithoutValues(textOrConfig, false);
    if (!textOrConfig) result |= copy.CopyTable("WERTEVAR", {}, textOrConfig, true, true);
    for (const auto& m : messages) LogLine(LogFile, m);
    LogLine(LogFile, result != 0 ? "Es ist ein Fehler beim Kopieren der Daten aufgetreten"
                                 : "Die Daten wurden erfolgreich kopiert");
  }
  if (structureFailed) {
    LogLine(LogFile, "Es ist ein Fehler beim Anlegen der Tabellen aufgetreten");
    return -1;
  }
  return result;
}

}  // namespace

int32_t CreateOrTransferDatabase(const std::string& Command, const std::string& LogFile,
                                 dac::Connection* SourceConnection, DADIREZOZAdavizerov* DestConnection,
                                 const std::string& SourceUDL, const std::string& DestUDL,
                                 const std::string& IniPath, const std::string& KindName,
                                 const VandrelProgress& progress, dac::AccessStorageFaults* storage) {
  system_rec_t* rec = nullptr;
  try {
    const CreateCommand cmd = ParseCreateCommand(Command);
    rec = CreateSystemRec(IniPath);
    const int32_t r = DoCreateOrTransferDatabase(rec, SourceConnection, DestConnection, SourceUDL, DestUDL,
                                                 cmd.Unicode, cmd.DBUsage, cmd.Mode, LogFile, KindName, progress,
                                                 storage);
    FreeSystemRec(rec);
    return r;
  } catch (const std::exception& e) {
    NotifyHandledException();
    LogLine(LogFile, std::string("Error: ") + e.what());
    if (rec) FreeSystemRec(rec);
    return -1;
  }
}

int32_t MakeUpdateScript(const std::string& Command, const std::string& KindName,
                         const dac::ConnectionDefinition& Connection, bool IsFDString, bool SkipFileCheck,
                         const VandrelProgress& progress, const std::string& LogFile, const std::string& ScriptFile) {
  system_rec_t* rec = nullptr;
  try {
    // A damaged file can still list its tables: the engine checks it before its catalog is read.
    if (const std::string damage = DatabaseFileDamage(Connection); !damage.empty()) {
      LogLine(LogFile, "Error: " + damage);
      return -1;
    }
    TDiffTree tree = TDiffTree::WithStandardRoots();
    const UpdateScriptOptions o = ParseUpdateScriptOptions(Command);
    rec = CreateSystemRec({});
    bool sourceUnicode = false, destUnicode = false;
    const bool asString = IsFDString || !o.DiffProt.empty() || SkipFileCheck;
    std::string reason;
    int32_t r = CompareDBStructure(rec, KindName, asString, Connection.ToString(), asString, tree, nullptr,
                                   progress.Progress, progress.ProgressLabel, sourceUnicode, destUnicode, o.DiffProt,
                                   SkipFileCheck, true, &reason);
    const std::string output = ScriptFile.empty() ? o.Output : ScriptFile;
    if (!output.empty() && r == kCompareDifferences) {
      const bool asStrings = IsFDString || SkipFileCheck;
      const int written =
          WriteUpdateScript(rec, KindName, asStrings, Connection.ToString(), asStrings, tree, nullptr,
                            progress.Progress, progress.ProgressLabel, output, sourceUnicode, destUnicode, o.Unicode,
                            SkipFileCheck, &reason);
      // A side that could not be opened writes nothing and says 0: the caller finds no file.
      if (written == 0 && !reason.empty()) r = -2;
      r |= written;
    }
    FreeSystemRec(rec);
    // Every failure says why; differences found and up to date (0) are no failures.
    if (r != 0 && r != kCompareDifferences)
      LogLine(LogFile, "Error: " + (reason.empty() ? "result " + std::to_string(r) : reason));
    return r;
  } catch (const std::exception& e) {
    NotifyHandledException();
    LogLine(LogFile, std::string("Error: ") + e.what());
    if (rec) FreeSystemRec(rec);
    return -1;
  }
}

int32_t MakeUnicodeScript(int32_t KindCode, std::string& FileName, dac::Connection& Connection, TDBSystem DBSystem,
                          const std::string& Owner, const std::string& LogFile) {
  try {
    if (const std::string damage = DatabaseFileDamage(Connection.Params()); !damage.empty()) {
      LogLine(LogFile, "Error: " + damage);
      return -1;
    }
    std::string reason;
    const int32_t r = WriteUnicodeScript(KindCode, nullptr, Connection.Params().ToString(), DBSystem, Owner, FileName,
                                         &reason);
    if (r < 0) LogLine(LogFile, "Error: " + (reason.empty() ? "result " + std::to_string(r) : reason));
    return r;
  } catch (const std::exception& e) {
    // The message names the failure, never the password.
    NotifyHandledException();
    LogLine(LogFile, std::string("Error: ") + e.what());
    return -1;
  }
}

ScriptRunResult ExecuteScript(const dac::ConnectionDefinition& Connection, const std::string& ScriptFile,
                              const std::function<void(const std::string&)>& onError) {
  ScriptRunResult r;
  std::unique_ptr<DADIREZOZAdavizerov> conn;
  bool ok = false;
  try {
    conn = std::make_unique<DADIREZOZAdavizerov>();
    conn->Params() = Connection;
    conn->SetLoginPrompt(false);
    conn->Open();
    conn->StartTransaction();
    std::vector<std::string> lines;
    {
      std::ifstream in(ScriptFile, std::ios::binary);
      if (!in) throw std::runtime_error("cannot read " + ScriptFile);
      std::string line;
      while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
      }
      if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0) lines[0].erase(0, 3);
    }
    lines = StripScriptComments(lines, dac::SqlQuotingOf(conn->System()));
    dac::ScriptEngine engine(conn.get());
    // Where every DDL statement commits by itself (Oracle) nothing after a failure may run, and
    // what ran before it stays.
    const bool selfCommitting = DialectOf(Connection.System()).ddl_commits_itself;
    engine.BreakOnError = selfCommitting;
    std::vector<std::string> ran;
    std::string current;
    bool failed = false;
    engine.OnOutput = [&](dac::ScriptEngine&, const std::string& m, dac::ScriptEngine::OutputKind k) {
      if (k == dac::ScriptEngine::OutputKind::kCommand) {
        if (!current.empty() && !failed) ran.push_back(current);
        current = m;
      }
      if (k == dac::ScriptEngine::OutputKind::kError) {
        failed = true;
        if (onError) onError(m);
      }
    };
    engine.AddScript(lines);
    if (!engine.ValidateAll()) {
      r.kind = ScriptRunResult::Kind::ValidationError;
    } else if (engine.ExecuteAll()) {
      r.kind = ScriptRunResult::Kind::Success;
      ok = true;
    } else {
      r.kind = ScriptRunResult::Kind::ExecutionError;
      if (selfCommitting && onError) {
        onError(ran.empty() ? "No statement ran before the failure; nothing was changed"
                            : "Statements that ran before the failure and stay (Oracle commits DDL at once): " +
                                  std::to_string(ran.size()));
        for (const auto& s : ran) onError(s);
      }
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    r.kind = ScriptRunResult::Kind::Exception;
    r.message = e.what();
  }
  if (conn && conn->Connected() && conn->InTransaction()) {
    try {
      if (ok)
        conn->Commit();
      else
        conn->Rollback();
    } catch (const std::exception& e) {
      NotifyHandledException();
      if (ok) {
        r.kind = ScriptRunResult::Kind::Exception;
        r.message = e.what();
      }
    }
  }
  return r;
}

}  // namespace lorvik
