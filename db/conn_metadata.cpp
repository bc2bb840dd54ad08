// The generic dialect's answers and the name rules shared by every database system.
#include "db/conn_metadata.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "platform/dac/error.h"
#include "platform/dac/meta_info.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik {

const char* const kBaseReservedWords =
    "ABSOLUTE,ACTION,ADA,ADD,ALL,ALLOCATE,ALTER,AND,ANY,ARE,AS,ASC,ASSERTION,AT,AUTHORIZATION,"
    "AVG,BEGIN,BETWEEN,BIT,BIT_LENGTH,BOTH,BY,CASCADE,CASCADED,CASE,CAST,CATALOG,CHAR,"
    "CHAR_LENGTH,CHARACTER,CHARACTER_LENGTH,CHECK,CLOSE,COALESCE,COLLATE,COLLATION,COLUMN,"
    "COMMIT,CONNECT,CONNECTION,CONSTRAINT,CONSTRAINTS,CONTINUE,CONVERT,CORRESPONDING,COUNT,"
    "CREATE,CROSS,CURRENT,CURRENT_DATE,CURRENT_TIME,CURRENT_TIMESTAMP,CURRENT_USER,CURSOR,DATE,"
    "DAY,DEALLOCATE,DEC,DECIMAL,DECLARE,DEFAULT,DEFERRABLE,DEFERRED,DELETE,DESC,DESCRIBE,"
    "DESCRIPTOR,DIAGNOSTICS,DISCONNECT,DISTINCT,DOMAIN,DOUBLE,DROP,ELSE,END,END-EXEC,ESCAPE,"
    "EXCEPT,EXCEPTION,EXEC,EXECUTE,EXISTS,EXTERNAL,EXTRACT,FALSE,FETCH,FIRST,FLOAT,FOR,FOREIGN,"
    "FORTRAN,FOUND,FROM,FULL,GET,GLOBAL,GO,GOTO,GRANT,GROUP,HAVING,HOUR,IDENTITY,IMMEDIATE,IN,"
    "INCLUDE,INDEX,INDICATOR,INITIALLY,INNER,INPUT,INSENSITIVE,INSERT,INT,INTEGER,INTERSECT,"
    "INTERVAL,INTO,IS,ISOLATION,JOIN,KEY,LANGUAGE,LAST,LEADING,LEFT,LEVEL,LIKE,LOCAL,LOWER,"
    "MATCH,MAX,MIN,MINUTE,MODULE,MONTH,NAMES,NATIONAL,NATURAL,NCHAR,NEXT,NO,NONE,NOT,NULL,"
    "NULLIF,NUMERIC,OCTET_LENGTH,OF,ON,ONLY,OPEN,OPTION,OR,ORDER,OUTER,OUTPUT,OVERLAPS,PAD,"
    "PARTIAL,PASCAL,PLI,POSITION,PRECISION,PREPARE,PRESERVE,PRIMARY,PRIOR,PRIVILEGES,PROCEDURE,"
    "PUBLIC,READ,REAL,REFERENCES,RELATIVE,RESTRICT,REVOKE,RIGHT,ROLLBACK,ROWS,SCHEMA,SCROLL,"
    "SECOND,SECTION,SELECT,SESSION,SESSION_USER,SET,SIZE,SMALLINT,SOME,SPACE,SQL,SQLCA,SQLCODE,"
    "SQLERROR,SQLSTATE,SQLWARNING,SUBSTRING,SUM,SYSTEM_USER,TABLE,TEMPORARY,THEN,TIME,"
    "TIMESTAMP,TIMEZONE_HOUR,TIMEZONE_MINUTE,TO,TRAILING,TRANSACTION,TRANSLATE,TRANSLATION,"
    "TRIM,TRUE,UNION,UNIQUE,UNKNOWN,UPDATE,UPPER,USAGE,USER,USING,VALUE,VALUES,VARCHAR,VARYING,"
    "VIEW,WHEN,WHENEVER,WHERE,WITH,WORK,WRITE,YEAR,ZONE";

namespace {

bool Has(TFDPhysNameParts set, TFDPhysNamePart part) { return (set & NamePartBit(part)) != 0; }

}  // namespace

TFDPhysConnectionMetadata::TFDPhysConnectionMetadata(uint64_t server_version,
                                                     uint64_t client_version, bool is_unicode,
                                                     MetaConnectionContext context)
    : server_version_(server_version),
      client_version_(client_version),
      is_unicode_(is_unicode),
      context_(std::move(context)) {
  SetReservedWords(kBaseReservedWords);
  ci_search_ = context_.meta_case_ins;
  Setup();
}

void TFDPhysConnectionMetadata::Setup() {
  const TFDPhysNameParts parts = NameParts();
  maximum_name_parts_ = 0;
  for (TFDPhysNamePart p : {npCatalog, npSchema, npBaseObject, npObject}) {
    if (Has(parts, p)) ++maximum_name_parts_;
  }
  quote_chars_.clear();
  for (auto level : {ncDefault, ncSecond, ncThird}) {
    for (auto side : {nsLeft, nsRight}) {
      const char c = QuoteChar(level, side);
      if (IsQuoteAvailable(c)) quote_chars_.insert(c);
    }
  }
}

char TFDPhysConnectionMetadata::QuoteChar(TFDPhysNameQuoteLevel level, TFDPhysNameQuoteSide) const {
  return level == ncDefault ? '"' : '\0';
}

bool TFDPhysConnectionMetadata::IsReservedWord(std::string_view word) const {
  return keywords_->count(os::AsciiUpper(word)) != 0;
}

void TFDPhysConnectionMetadata::SetReservedWords(std::string_view csv) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const std::set<std::string>>, std::less<>> parsed;
  const std::lock_guard<std::mutex> lock(mutex);
  if (const auto it = parsed.find(csv); it != parsed.end()) {
    keywords_ = it->second;
    return;
  }
  auto words = std::make_shared<std::set<std::string>>();
  std::string word;
  for (char c : csv) {
    if (c == ',' || c == ' ') {
      if (!word.empty()) words->insert(os::AsciiUpper(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words->insert(os::AsciiUpper(word));
  keywords_ = words;
  parsed.emplace(std::string(csv), std::move(words));
}

bool TFDPhysConnectionMetadata::IsPlainIdentifier(std::string_view name) const {
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool ok = os::IsAsciiLetter(c) || c == '_' ||
                    (i > 0 && (os::IsAsciiDigit(c) || c == '#' || c == '$'));
    if (!ok) return false;
  }
  return true;
}

bool TFDPhysConnectionMetadata::ReadsAsOneBareName(std::string_view name) const {
  if (IsPlainIdentifier(name)) return true;
  // Letters beyond ASCII stand bare; any other character beyond it (a sign such as "€") ends a bare
  // name, so such a name is quoted wherever it is named. SQL Server's letters are those of Unicode
  // 3.2: a later one ("ẞ") is quoted on every server, so one rule holds wherever the name is named.
  for (size_t i = 0; i < name.size();) {
    const char c = name[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      const size_t letter = os::LetterLengthAt(name, i);
      if (letter == 0) return false;
      int32_t at = static_cast<int32_t>(i);
      UChar32 code = 0;
      U8_NEXT(name.data(), at, static_cast<int32_t>(name.size()), code);
      UVersionInfo age;
      u_charAge(code, age);
      if (age[0] > 3 || (age[0] == 3 && age[1] > 2)) return false;
      i += letter;
      continue;
    }
    const bool ok = os::IsAsciiLetter(c) || c == '_' || (i > 0 && (os::IsAsciiDigit(c) || c == '#' || c == '$'));
    if (!ok) return false;
    ++i;
  }
  return true;
}

namespace {

// Whether `inner` may stand between the quotes as it is: every closing character doubled where the
// server reads two as one, none at all where it does not.
bool QuotableAsIs(std::string_view inner, char close, bool doubled) {
  for (size_t i = 0; i < inner.size(); ++i)
    if (inner[i] == close && (!doubled || i + 1 == inner.size() || inner[++i] != close)) return false;
  return true;
}

}  // namespace

bool TFDPhysConnectionMetadata::IsQuotedName(std::string_view name) const {
  if (name.size() < 3 || !InQuoteChars(name.front())) return false;
  for (auto level : {ncDefault, ncSecond, ncThird}) {
    const char open = QuoteChar(level, nsLeft);
    const char close = QuoteChar(level, nsRight);
    if (IsQuoteAvailable(open) && IsQuoteAvailable(close) && name.front() == open &&
        name.back() == close && QuotableAsIs(name.substr(1, name.size() - 2), close, DoublesCloseQuote())) {
      return true;
    }
  }
  return false;
}

std::string TFDPhysConnectionMetadata::UnquoteName(std::string_view name) const {
  if (!IsQuotedName(name)) return std::string(name);
  const char close = name.back();
  std::string out;
  for (size_t i = 1; i + 1 < name.size(); ++i) {
    out += name[i];
    if (name[i] == close) ++i;
  }
  return out;
}

std::string TFDPhysConnectionMetadata::QuoteNamePart(std::string_view name,
                                                     TFDPhysNamePart part) const {
  return IsQuotedName(name) ? std::string(name) : QuoteBareNamePart(name, part);
}

std::string TFDPhysConnectionMetadata::QuoteBareNamePart(std::string_view name, TFDPhysNamePart part) const {
  if (name.empty() || !Has(QuotedNameParts(), part)) return std::string(name);
  // A level whose characters the name does not hold first; else the first level, its closing
  // character doubled.
  char first_open = 0, first_close = 0;
  for (auto level : {ncDefault, ncSecond, ncThird}) {
    const char open = QuoteChar(level, nsLeft);
    const char close = QuoteChar(level, nsRight);
    if (!IsQuoteAvailable(open) || !IsQuoteAvailable(close)) continue;
    if (first_open == 0) first_open = open, first_close = close;
    if (name.find(open) != std::string_view::npos || name.find(close) != std::string_view::npos) {
      continue;
    }
    return open + std::string(name) + close;
  }
  if (first_open == 0) return std::string(name);
  if (!DoublesCloseQuote() && name.find(first_close) != std::string_view::npos) {
    // Written bare, the quote in it would open a name that never closes.
    throw dac::DacError(dac::ErrorKind::kOther, "The name " + std::string(name) +
                                                    " holds a quote character, which no name of this server can hold");
  }
  return dac::Enclosed(name, first_open, first_close);
}

std::string TFDPhysConnectionMetadata::FoldNamePart(std::string_view name,
                                                    TFDPhysNamePart part) const {
  // Root (language-neutral) Unicode rules, not the user's locale: a Turkish locale would make
  // "teil" into "TEİL", which names another object on every server ("Länge" still becomes "LÄNGE").
  // Upper case letter by letter, as a server that folds a bare name holds it (maße is MAßE).
  return Has(LowerCaseParts(), part) ? os::LowerCase(name) : os::SimpleUpperCase(name);
}

std::string TFDPhysConnectionMetadata::NormalizeNamePart(std::string_view name,
                                                         TFDPhysNamePart part) const {
  if (name.empty()) return {};
  if (IsQuotedName(name)) {
    if (Has(QuotedCaseSensitiveParts(), part)) return std::string(name);
    return FoldNamePart(name, part);
  }
  return NormalizeBareNamePart(name, part);
}

std::string TFDPhysConnectionMetadata::NormalizeBareNamePart(std::string_view name, TFDPhysNamePart part) const {
  std::string text = Has(CaseSensitiveParts(), part) ? std::string(name) : FoldNamePart(name, part);
  if (!IsPlainIdentifier(text) || IsReservedWord(text)) return QuoteBareNamePart(text, part);
  return text;
}

std::string TFDPhysConnectionMetadata::QuoteNamePartIfNeeded(std::string_view name,
                                                             TFDPhysNamePart part) const {
  return IsQuotedName(name) ? std::string(name) : QuoteBareNamePartIfNeeded(name, part);
}

std::string TFDPhysConnectionMetadata::QuoteBareNamePartIfNeeded(std::string_view name, TFDPhysNamePart part) const {
  if (name.empty()) return {};
  if (!IsPlainIdentifier(name) || IsReservedWord(name)) return QuoteBareNamePart(name, part);
  if (Has(CaseSensitiveParts(), part) || !Has(QuotedCaseSensitiveParts(), part)) {
    return std::string(name);
  }
  // Quoted names keep their case here, so a name that folding would change must be quoted.
  if (FoldNamePart(name, part) == name) return std::string(name);
  return QuoteBareNamePart(name, part);
}

bool TFDPhysConnectionMetadata::SplitObjectName(std::string_view name, TFDPhysParsedName& out,
                                                bool raise) const {
  out = TFDPhysParsedName{};
  const TFDPhysNameParts parts = NameParts();
  const char cat_sep = CatalogSeparator();
  const char sch_sep = SchemaSeparator();
  std::vector<std::string> pieces;
  bool cat_sep_seen = false;
  bool failed = false;
  int open_level = -1;
  size_t start = 0;
  bool at_link = false;

  auto store = [&](size_t end) {
    pieces.emplace_back(os::Trim(name.substr(start, end - start)));
    if (static_cast<int>(pieces.size()) > maximum_name_parts_) failed = true;
  };

  for (size_t i = 0; i < name.size() && !failed; ++i) {
    const char c = name[i];
    if (InQuoteChars(c)) {
      for (auto level : {ncDefault, ncSecond, ncThird}) {
        const char open = QuoteChar(level, nsLeft);
        const char close = QuoteChar(level, nsRight);
        if (!IsQuoteAvailable(open) || !IsQuoteAvailable(close)) continue;
        if (c == open && (open_level == -1 || open_level == level)) {
          open_level = (open == close && open_level == level) ? -1 : level;
          break;
        }
        if (c == close && open_level == level) {
          open_level = -1;
          break;
        }
      }
      continue;
    }
    if (open_level != -1) continue;
    const bool separator = (c == cat_sep && Has(parts, npCatalog)) ||
                           (c == sch_sep && Has(parts, npSchema)) ||
                           (c == '.' && Has(parts, npBaseObject));
    if (separator) {
      store(i);
      start = i + 1;
      if (c == cat_sep && cat_sep != sch_sep) cat_sep_seen = true;
    } else if (c == '@') {
      store(i);
      out.FLink = std::string(name.substr(i + 1));
      at_link = true;
      break;
    }
  }
  if (!failed && !at_link) store(name.size());
  if (open_level != -1) failed = true;

  if (!failed) {
    int idx = static_cast<int>(pieces.size()) - 1;
    out.FObject = pieces[idx--];
    if (static_cast<int>(pieces.size()) == maximum_name_parts_ && idx >= 0) {
      out.FBaseObject = pieces[idx--];
    }
    if (Has(parts, npSchema) && idx >= 0 && (idx + 1 > 1 || !cat_sep_seen)) {
      out.FSchema = pieces[idx--];
    }
    if (Has(parts, npCatalog) && idx >= 0) out.FCatalog = pieces[idx--];
    if (idx >= 0) failed = true;
  }
  if (failed) {
    out = TFDPhysParsedName{};
    if (raise) {
      throw dac::DacError(dac::ErrorKind::kOther,
                          "Cannot parse object name - [" + std::string(name) + "]",
                          kNameParseErrorCode);
    }
    return false;
  }
  return true;
}

std::string TFDPhysConnectionMetadata::JoinObjectName(const TFDPhysParsedName& name) const {
  const TFDPhysNameParts parts = NameParts();
  const char cat_sep = CatalogSeparator();
  const char sch_sep = SchemaSeparator();
  std::string r;
  bool catalog_written = false;
  if (Has(parts, npCatalog) && !name.FCatalog.empty() && !IsFileBased()) {
    r += name.FCatalog + cat_sep;
    catalog_written = true;
  }
  if (Has(parts, npSchema) && (!name.FSchema.empty() || (catalog_written && cat_sep == sch_sep))) {
    r += name.FSchema + sch_sep;
  }
  if (Has(parts, npBaseObject) && !name.FBaseObject.empty()) r += name.FBaseObject + sch_sep;
  if (!name.FObject.empty()) r += name.FObject + sch_sep;
  while (!r.empty() && (r.back() == sch_sep || r.back() == cat_sep)) r.pop_back();
  if (Has(parts, npDBLink) && !name.FLink.empty()) r += "@" + name.FLink;
  return r;
}

bool TFDPhysConnectionMetadata::ParseObjectName(std::string_view name, TFDPhysParsedName& out,
                                                unsigned options,
                                                const NameDefaults* defaults) const {
  if (options & kParseWholeObject) {
    out = TFDPhysParsedName{};
    out.FObject = std::string(name);
    if (options & kParseNormalize) out.FObject = NormalizeNamePart(out.FObject, npObject);
    if (options & kParseUnquote) out.FObject = UnquoteName(out.FObject);
    return true;
  }
  if (!SplitObjectName(name, out, (options & kParseNoRaise) == 0)) return false;
  if (defaults) {
    if (out.FCatalog.empty()) out.FCatalog = defaults->catalog;
    if (out.FSchema.empty()) out.FSchema = defaults->schema;
    if (out.FBaseObject.empty() && !defaults->base_object.empty()) {
      const std::string& base = defaults->base_object;
      if (base.find(CatalogSeparator()) != std::string::npos ||
          base.find(SchemaSeparator()) != std::string::npos) {
        TFDPhysParsedName b;
        if (SplitObjectName(base, b, false)) {
          if (!b.FCatalog.empty()) out.FCatalog = b.FCatalog;
          if (!b.FSchema.empty()) out.FSchema = b.FSchema;
          if (!b.FObject.empty()) out.FBaseObject = b.FObject;
        }
      } else {
        out.FBaseObject = base;
      }
    }
  }
  const TFDPhysNameParts parts = NameParts();
  if (out.FCatalog.empty() && Has(parts, npCatalog)) out.FCatalog = context_.current_catalog;
  if (out.FSchema.empty() && Has(parts, npSchema)) out.FSchema = context_.current_schema;
  if (options & kParseNormalize) {
    out.FCatalog = NormalizeNamePart(out.FCatalog, npCatalog);
    out.FSchema = NormalizeNamePart(out.FSchema, npSchema);
    out.FBaseObject = NormalizeNamePart(out.FBaseObject, npBaseObject);
    out.FObject = NormalizeNamePart(out.FObject, npObject);
  }
  if (options & kParseUnquote) {
    out.FCatalog = UnquoteName(out.FCatalog);
    out.FSchema = UnquoteName(out.FSchema);
    out.FBaseObject = UnquoteName(out.FBaseObject);
    out.FObject = UnquoteName(out.FObject);
  }
  if (!(options & kParseKeepContext) && out.FBaseObject.empty() && out.FObject.empty()) {
    out.FCatalog.clear();
    out.FSchema.clear();
    out.FLink.clear();
  }
  return true;
}

std::string TFDPhysConnectionMetadata::BuildObjectName(const TFDPhysParsedName& name,
                                                       unsigned options) const {
  TFDPhysParsedName n = name;
  if (options & kBuildBeautify) {
    auto same = [this](const std::string& a, const std::string& b) {
      return !b.empty() && FoldNamePart(UnquoteName(a), npObject) ==
                               FoldNamePart(UnquoteName(b), npObject);
    };
    if (!(NameParts() & NamePartBit(npCatalog)) || context_.leave_out_catalog ||
        n.FCatalog == "*" || same(n.FCatalog, context_.default_catalog)) {
      n.FCatalog.clear();
    }
    if (!(NameParts() & NamePartBit(npSchema)) || context_.leave_out_schema ||
        n.FSchema == "*" || same(n.FSchema, context_.default_schema)) {
      n.FSchema.clear();
    }
    if (n.FBaseObject == "*") n.FBaseObject.clear();
    if (n.FObject == "*") n.FObject.clear();
    if (!(options & kBuildQuote)) {
      n.FCatalog = QuoteNamePartIfNeeded(n.FCatalog, npCatalog);
      n.FSchema = QuoteNamePartIfNeeded(n.FSchema, npSchema);
      n.FBaseObject = QuoteNamePartIfNeeded(n.FBaseObject, npBaseObject);
      n.FObject = QuoteNamePartIfNeeded(n.FObject, npObject);
    }
  } else if (options & kBuildNormalize) {
    n.FCatalog = NormalizeNamePart(n.FCatalog, npCatalog);
    n.FSchema = NormalizeNamePart(n.FSchema, npSchema);
    n.FBaseObject = NormalizeNamePart(n.FBaseObject, npBaseObject);
    n.FObject = NormalizeNamePart(n.FObject, npObject);
  }
  if (options & kBuildQuote) {
    n.FCatalog = QuoteNamePart(n.FCatalog, npCatalog);
    n.FSchema = QuoteNamePart(n.FSchema, npSchema);
    n.FBaseObject = QuoteNamePart(n.FBaseObject, npBaseObject);
    n.FObject = QuoteNamePart(n.FObject, npObject);
  }
  return JoinObjectName(n);
}

std::string TFDPhysConnectionMetadata::MetaInfoCacheName(int kind, std::string_view database) {
  const std::string suffix = dac::MetaInfoCacheSuffix(static_cast<dac::TFDPhysMetaInfoKind>(kind));
  if (suffix.empty()) return {};
  return "_FD_#" + std::string(database) + suffix;
}

}  // namespace lorvik
