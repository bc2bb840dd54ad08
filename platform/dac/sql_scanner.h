// The one lexical scanner of SQL texts in the layer: literals, quoted names, comments and
// parameter markers, so that every reader of SQL agrees on where a literal or comment ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lorvik::dac {

enum class SqlTokenKind {
  kSpace,       // blanks and line breaks
  kComment,     // "-- ..." to the end of the line (line break not included), "/* ... */"
  kString,      // '...' (a doubled quote stays inside); with alternative quoting also q'[...]'
                // and nq'[...]' in any case, which end at the closing delimiter and a quote
  kQuotedName,  // "...", [...], `...` (a doubled closing character stays inside)
  kWord,        // a name or keyword: a letter, "_", "@", "#" or a non-ASCII byte first, then
                // also digits and "$"
  kNumber,      // digits and "."
  kParam,       // ":NAME" (not after a name character) or "?"
  kPunct,       // one character; "::" and ":=" as one token
};

struct SqlToken {
  SqlTokenKind kind = SqlTokenKind::kSpace;
  std::string_view text;  // as written, quotes and comment marks included
  size_t begin = 0;       // offset in the scanned text
  bool closed = true;     // false for a literal, quoted name or /* comment open at the end

  bool Is(SqlTokenKind k) const { return kind == k; }
  // A literal or quoted name without its quotes (doubled closers made single), a parameter's
  // name without the colon ("" for "?"), else the text.
  std::string Unquoted() const;
};

// What a text ends inside, so that scanning can go on in the next piece (a script's next line).
struct SqlScanState {
  char close = 0;  // the closing character of an open literal or quoted name, '*' for an open
                   // block comment, 0 outside
  std::string delimiter;  // of an open alternative-quoted literal (close is then the quote)
};

// Whether q'<delimiter>...<delimiter>' is a literal, as on Oracle.
enum class SqlQuoting { kStandard, kAlternative };

class SqlScanner {
 public:
  explicit SqlScanner(std::string_view text, SqlScanState state = {}, SqlQuoting quoting = SqlQuoting::kStandard)
      : text_(text), state_(std::move(state)), quoting_(quoting) {}

  // The next token; false at the end of the text.
  bool Next(SqlToken& out);
  // Goes on scanning at offset pos (outside any literal).
  void Seek(size_t pos) {
    pos_ = pos;
    state_ = {};
  }
  // Where the text ended after the last token.
  SqlScanState State() const { return state_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  SqlScanState state_;
  SqlQuoting quoting_;
};

// Every token of a text except blanks and comments.
std::vector<SqlToken> SqlTokens(std::string_view text, SqlQuoting quoting = SqlQuoting::kStandard);

// Characters of a name.
bool IsSqlWordStart(char c);
bool IsSqlWordChar(char c);

}  // namespace lorvik::dac
