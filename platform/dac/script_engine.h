// The SQL script engine: splits a script at its terminators, validates it, and runs it
// statement by statement on a connection, reporting through an output callback.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dac/connection.h"
#include "platform/dac/sql_scanner.h"

namespace lorvik::dac {

// How a script separates its statements.
enum class ScriptDialect {
  kGoLines,    // SQL Server: a line "GO" ends a statement; ";" is part of the text
  kSemicolon,  // Oracle and Access: a line ";" or "/" ends a statement, and so does a ";" at
               // the end of a statement outside literals; a PL/SQL block (CREATE TRIGGER,
               // PROCEDURE, FUNCTION, PACKAGE, TYPE, BEGIN, DECLARE) ends only at a "/" line
};

// The dialect of a system: SQL Server kGoLines, everything else kSemicolon.
ScriptDialect ScriptDialectOf(DatabaseSystem system);

struct ScriptStatement {
  std::string sql;  // without its terminator; inner line breaks kept as "\r\n"
  int line = 0;     // line of the script where it starts, from 1
};

// Splits script lines into statements. Blank statements and "--" comment lines between
// statements are dropped. Returns false and fills error ("line N: ...") for a literal or
// comment left open at the end, or a PL/SQL block without its "/"; statements found so far
// are in out. With alternative quoting (Oracle's) a q'[...]' literal is one literal.
bool SplitScript(const std::vector<std::string>& lines, ScriptDialect dialect,
                 std::vector<ScriptStatement>& out, std::string& error,
                 SqlQuoting quoting = SqlQuoting::kStandard);

// The script lines without their comments ("--" to the line end, "/* */" also over several
// lines), read by the SQL scanner that runs the script: a line left blank by a comment goes
// whole, a line keeps what stands outside its comments (a comment between two words leaves a
// blank); comment marks inside a string literal or a quoted name stay.
std::vector<std::string> StripScriptComments(const std::vector<std::string>& lines,
                                             SqlQuoting quoting = SqlQuoting::kStandard);

// Makes a PL/SQL block statement followed by its "/" line (text, lines broken by CR LF or LF) one
// the execute step (comments stripped, then split) takes as one statement: a line of the block
// whose code is only "/" (a division) would end it there, so it is joined to the line before
// (the code stays the same). False, text unchanged, when the step would still not take the block
// whole (such a line after a "--" comment, a literal the scanner cannot read).
bool MakeBlockWholeForScript(std::string& text);

// Not thread-safe. Borrows its connection.
class ScriptEngine {
 public:
  enum class OutputKind { kInfo, kCommand, kError };
  using Output = std::function<void(ScriptEngine& engine, const std::string& message, OutputKind kind)>;

  explicit ScriptEngine(Connection* connection = nullptr) : connection_(connection) {}

  void SetConnection(Connection* connection) { connection_ = connection; }
  Connection* connection() const { return connection_; }
  // Receives every message: the statement text before it runs (kCommand), errors (kError)
  // and a summary (kInfo).
  Output OnOutput;
  // Stop at the first failing statement (default: run on and count errors).
  bool BreakOnError = false;
  // Dialect; by default taken from the connection's DriverID when the script runs.
  void SetDialect(ScriptDialect dialect) { dialect_ = dialect, dialect_set_ = true; }

  // Adds a script (its lines); scripts run in the order they were added.
  void AddScript(const std::vector<std::string>& lines);
  // Adds a script given as one text (split at line breaks).
  void AddScriptText(const std::string& text);
  void ClearScripts();

  // Splits every script; reports each problem through OnOutput (kError). True when all split
  // and a connection is set and open.
  bool ValidateAll();
  // Runs every statement in order (validating first when not done); COMMIT and ROLLBACK
  // statements end the connection's transaction through the connection. Each failing
  // statement is reported (kError) with its text and the database message. True when none
  // failed. Never throws for statement errors.
  bool ExecuteAll();

  int TotalErrors() const { return errors_; }
  // The statements of the last validation, in run order.
  const std::vector<ScriptStatement>& Statements() const { return statements_; }

 private:
  void Emit(const std::string& message, OutputKind kind);

  Connection* connection_ = nullptr;
  ScriptDialect dialect_ = ScriptDialect::kSemicolon;
  bool dialect_set_ = false;
  std::vector<std::vector<std::string>> scripts_;
  std::vector<ScriptStatement> statements_;
  bool validated_ = false;
  int errors_ = 0;
};

}  // namespace lorvik::dac
