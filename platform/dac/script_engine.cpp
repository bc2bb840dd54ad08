// Splitting scripts at their terminators and running them statement by statement.
#include "platform/dac/script_engine.h"
#include "platform/os/ascii.h"


#include "platform/dac/command.h"
#include "platform/dac/sql_params.h"
#include "platform/dac/sql_scanner.h"

namespace lorvik::dac {
namespace {

// First words of a line, upper-cased and joined by one blank.
std::string FirstWords(const std::string& line, int count) {
  std::string out;
  size_t i = 0;
  for (int w = 0; w < count; ++w) {
    while (i < line.size() && os::IsAsciiSpace(line[i])) ++i;
    size_t b = i;
    while (i < line.size() && (os::IsAsciiAlnum(line[i]) || line[i] == '_'))
      ++i;
    if (b == i) break;
    if (!out.empty()) out += ' ';
    out += os::AsciiUpper(line.substr(b, i - b));
  }
  return out;
}

bool StartsBlock(const std::string& line) {
  std::string w = FirstWords(line, 5);
  if (w.rfind("BEGIN", 0) == 0 || w.rfind("DECLARE", 0) == 0) return true;
  if (w.rfind("CREATE ", 0) != 0) return false;
  w += " ";
  for (const char* kind : {" TRIGGER ", " PROCEDURE ", " FUNCTION ", " PACKAGE ", " TYPE "})
    if (w.find(kind) != std::string::npos) return true;
  return false;
}

class Splitter {
 public:
  Splitter(ScriptDialect d, SqlQuoting quoting, std::vector<ScriptStatement>& out)
      : dialect_(d), quoting_(quoting), out_(out) {}

  void Line(std::string line, int number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string trimmed(os::Trim(line));
    if (state_.close == 0) {
      bool terminator = dialect_ == ScriptDialect::kGoLines
                            ? os::EqualsNoCase(trimmed, "GO")
                            : trimmed == "/" || (trimmed == ";" && !in_block_);
      if (terminator) {
        Finish();
        return;
      }
      if (os::Trim(current_).empty()) {
        if (trimmed.empty() || trimmed.rfind("--", 0) == 0) return;
        current_.clear();
        start_line_ = number;
        in_block_ = dialect_ == ScriptDialect::kSemicolon && StartsBlock(line);
      }
    }
    Scan(line, number);
  }

  // False when a literal or comment is still open.
  bool End(std::string& error) {
    if (state_.close != 0) {
      error = "line " + std::to_string(start_line_) + ": " +
              (state_.close == '*' ? "comment" : "text literal") +
              " not closed at the end of the script";
      return false;
    }
    if (in_block_ && !os::Trim(current_).empty()) {
      error = "line " + std::to_string(start_line_) + ": block not ended by a \"/\" line";
      return false;
    }
    Finish();
    return true;
  }

 private:
  void Scan(const std::string& line, int number) {
    SqlScanner scanner(line, state_, quoting_);
    SqlToken t;
    size_t seg = 0;
    while (scanner.Next(t)) {
      if (t.Is(SqlTokenKind::kComment) && t.text.rfind("--", 0) == 0) break;
      if (t.Is(SqlTokenKind::kPunct) && t.text == ";" &&
          dialect_ == ScriptDialect::kSemicolon && !in_block_) {
        Append(line.substr(seg, t.begin - seg));
        Finish();
        seg = t.begin + 1;
        std::string rest(os::Trim(line.substr(seg)));
        if (rest.empty() || rest.rfind("--", 0) == 0) {
          state_ = scanner.State();
          return;
        }
        start_line_ = number;
        in_block_ = StartsBlock(rest);
      }
    }
    state_ = scanner.State();
    Append(line.substr(seg));
  }

  void Append(const std::string& part) {
    if (!current_.empty()) current_ += "\r\n";
    current_ += part;
  }

  void Finish() {
    std::string sql(os::Trim(current_));
    if (!sql.empty()) out_.push_back({sql, start_line_});
    current_.clear();
    in_block_ = false;
  }

  ScriptDialect dialect_;
  SqlQuoting quoting_;
  std::vector<ScriptStatement>& out_;
  std::string current_;
  int start_line_ = 0;
  bool in_block_ = false;
  SqlScanState state_;  // a literal or comment open at the end of the line before
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t b = 0;
  while (b <= text.size()) {
    size_t e = text.find('\n', b);
    if (e == std::string::npos) {
      if (b < text.size()) lines.push_back(text.substr(b));
      break;
    }
    lines.push_back(text.substr(b, e - b));
    b = e + 1;
  }
  return lines;
}

}  // namespace

std::vector<std::string> StripScriptComments(const std::vector<std::string>& lines, SqlQuoting quoting) {
  std::vector<std::string> out;
  SqlScanState state;  // a literal, name or comment that runs on into the next line
  for (const std::string& line : lines) {
    SqlScanner scanner(line, state, quoting);
    std::string kept;
    bool cut = false;
    bool gap = false;  // a comment was removed since the last kept token
    for (SqlToken t; scanner.Next(t);) {
      if (t.Is(SqlTokenKind::kComment)) {
        cut = gap = true;
        continue;
      }
      if (gap) {
        // A comment between two words leaves one blank: it must not join them.
        const bool blank_before = kept.empty() || kept.back() == ' ' || kept.back() == '\t';
        if (t.Is(SqlTokenKind::kSpace) && blank_before) continue;
        if (!t.Is(SqlTokenKind::kSpace) && !blank_before) kept += ' ';
        gap = false;
      }
      kept.append(t.text);
    }
    state = scanner.State();
    if (cut) {
      while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t')) kept.pop_back();
      if (os::Trim(kept).empty()) continue;  // a comment line goes whole
    }
    out.push_back(kept);
  }
  return out;
}

bool MakeBlockWholeForScript(std::string& text) {
  // A "/" line ends Oracle's blocks only, whose literals include q'[...]'.
  constexpr SqlQuoting kQuoting = SqlQuoting::kAlternative;
  // The lines and their own breaks, which stay as they are (a literal may span them).
  std::vector<std::string> lines, breaks;
  for (size_t b = 0; b < text.size();) {
    size_t e = text.find('\n', b);
    e = e == std::string::npos ? text.size() : e + 1;
    size_t end = e;
    while (end > b && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    lines.push_back(text.substr(b, end - b));
    breaks.push_back(text.substr(end, e - end));
    b = e;
  }
  // Where each line starts: inside a literal or comment or not.
  std::vector<SqlScanState> starts;
  SqlScanState state;
  for (const std::string& line : lines) {
    starts.push_back(state);
    SqlScanner scanner(line, state, kQuoting);
    for (SqlToken t; scanner.Next(t);) {
    }
    state = scanner.State();
  }
  // The code of line i, without comments; whether it ends in a "--" comment.
  const auto code = [&](size_t i, bool& line_comment) {
    std::string out;
    line_comment = false;
    SqlScanner scanner(lines[i], starts[i], kQuoting);
    for (SqlToken t; scanner.Next(t);) {
      if (t.Is(SqlTokenKind::kComment)) line_comment = t.text.starts_with("--");
      else out.append(t.text);
    }
    return std::string(os::Trim(out));
  };
  size_t last = lines.size();
  while (last > 0 && os::Trim(lines[last - 1]).empty()) --last;
  // The block's own "/" line stays; lines before it are joined from the end, so that each
  // index before stays where it was.
  for (size_t i = last == 0 ? 0 : last - 1; i-- > 1;) {
    bool after_comment = false;
    if (starts[i].close != 0 || code(i, after_comment) != "/") continue;
    (void)code(i - 1, after_comment);
    if (after_comment) continue;
    lines[i - 1] += " " + lines[i];
    breaks[i - 1] = breaks[i];
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    breaks.erase(breaks.begin() + static_cast<std::ptrdiff_t>(i));
  }
  std::vector<ScriptStatement> statements;
  std::string error;
  if (!SplitScript(StripScriptComments(lines, kQuoting), ScriptDialect::kSemicolon, statements, error, kQuoting) ||
      statements.size() != 1)
    return false;
  text.clear();
  for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + breaks[i];
  return true;
}

ScriptDialect ScriptDialectOf(DatabaseSystem system) {
  // system: the data-access layer lies below the dialect records (db/db_dialect.h)
  return IsSystem(system, DatabaseSystem::kMSSQL) ? ScriptDialect::kGoLines : ScriptDialect::kSemicolon;
}

bool SplitScript(const std::vector<std::string>& lines, ScriptDialect dialect,
                 std::vector<ScriptStatement>& out, std::string& error, SqlQuoting quoting) {
  Splitter s(dialect, quoting, out);
  int n = 0;
  for (const std::string& line : lines) s.Line(line, ++n);
  return s.End(error);
}

void ScriptEngine::AddScript(const std::vector<std::string>& lines) {
  scripts_.push_back(lines);
  validated_ = false;
}

void ScriptEngine::AddScriptText(const std::string& text) { AddScript(SplitLines(text)); }

void ScriptEngine::ClearScripts() {
  scripts_.clear();
  statements_.clear();
  validated_ = false;
}

void ScriptEngine::Emit(const std::string& message, OutputKind kind) {
  if (OnOutput) OnOutput(*this, message, kind);
}

bool ScriptEngine::ValidateAll() {
  statements_.clear();
  errors_ = 0;
  if (!connection_ || !connection_->Connected()) {
    Emit("The script has no open connection", OutputKind::kError);
    ++errors_;
  }
  ScriptDialect dialect =
      dialect_set_ || !connection_ ? dialect_ : ScriptDialectOf(connection_->System());
  const SqlQuoting quoting = connection_ ? SqlQuotingOf(connection_->System()) : SqlQuoting::kStandard;
  for (size_t i = 0; i < scripts_.size(); ++i) {
    std::string error;
    if (!SplitScript(scripts_[i], dialect, statements_, error, quoting)) {
      Emit("Script " + std::to_string(i + 1) + ", " + error, OutputKind::kError);
      ++errors_;
    }
  }
  validated_ = errors_ == 0;
  return validated_;
}

bool ScriptEngine::ExecuteAll() {
  if (!validated_ && !ValidateAll()) return false;
  errors_ = 0;
  int done = 0;
  for (const ScriptStatement& st : statements_) {
    Emit(st.sql, OutputKind::kCommand);
    std::string word = FirstWords(st.sql, 2);
    try {
      if (word == "COMMIT" || word == "COMMIT WORK" || word == "ROLLBACK" || word == "ROLLBACK WORK") {
        // Ends the connection's own transaction; without one there is nothing to end.
        if (connection_->InTransaction()) {
          if (word.rfind("COMMIT", 0) == 0)
            connection_->Commit();
          else
            connection_->Rollback();
        }
      } else {
        Command cmd(connection_);
        cmd.SetCommandText(st.sql);
        cmd.Execute();
      }
      ++done;
    } catch (const std::exception& e) {
      // reason: `Emit` reports the error in the script's output; `errors_` counts it for the caller
      ++errors_;
      Emit("Error at line " + std::to_string(st.line) + ": " + e.what() + "\r\n" + st.sql,
           OutputKind::kError);
      if (BreakOnError) break;
    }
  }
  Emit(std::to_string(done) + " statements run, " + std::to_string(errors_) + " errors",
       OutputKind::kInfo);
  return errors_ == 0;
}

}  // namespace lorvik::dac
