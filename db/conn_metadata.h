// Connection metadata: what a database dialect says about object names (parts, quoting, case
// folding, reserved words) and the one implementation of splitting, normalising, quoting and
// joining names that every DDL and meta-information statement writes names through.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/dac/conn_def.h"

namespace lorvik {

// Parts of an object name; used as bit positions in a TFDPhysNameParts set.
enum TFDPhysNamePart : int { npCatalog = 0, npSchema = 1, npDBLink = 2, npBaseObject = 3, npObject = 4 };
using TFDPhysNameParts = uint32_t;
[[nodiscard]] constexpr TFDPhysNameParts NamePartBit(TFDPhysNamePart part) { return 1u << part; }

enum TFDPhysNameQuoteLevel : int { ncDefault = 0, ncSecond = 1, ncThird = 2 };
enum TFDPhysNameQuoteSide : int { nsLeft = 0, nsRight = 1 };

// A name split into its parts; empty strings for absent parts.
struct TFDPhysParsedName {
  std::string FCatalog;
  std::string FSchema;
  std::string FBaseObject;  // table of an index or key, package of a procedure
  std::string FObject;
  std::string FLink;  // database link, the text after "@"

  bool operator==(const TFDPhysParsedName&) const = default;
};

// Options of ParseObjectName.
inline constexpr unsigned kParseUnquote = 1;
inline constexpr unsigned kParseNormalize = 2;
inline constexpr unsigned kParseWholeObject = 4;  // the text is the object part (column names)
inline constexpr unsigned kParseNoRaise = 8;
inline constexpr unsigned kParseKeepContext = 16;  // keep catalog/schema/link without an object

// Options of BuildObjectName.
inline constexpr unsigned kBuildQuote = 1;
inline constexpr unsigned kBuildNormalize = 2;
inline constexpr unsigned kBuildBeautify = 4;  // drop default catalog/schema, quote only if needed

// Error code carried by a name that cannot be parsed.
inline constexpr int kNameParseErrorCode = 331;

// What the owning connection contributes to name handling. Everything is empty by default:
// no implicit catalog or schema is filled in and none is dropped as the default one.
struct MetaConnectionContext {
  std::string current_catalog;  // fills an empty catalog when a name is parsed
  std::string current_schema;   // fills an empty schema when a name is parsed
  std::string default_catalog;  // dropped by BuildObjectName's beautify option
  std::string default_schema;
  bool leave_out_catalog = false;  // beautify always drops the catalog
  bool leave_out_schema = false;
  bool meta_case_ins = false;  // the connection parameter "MetaCaseIns"
};

// Defaults that a command gives to the parts a parsed name lacks.
struct NameDefaults {
  std::string catalog;
  std::string schema;
  std::string base_object;
};

// How an INSERT that writes no column is written.
enum class DefaultValuesStyle : int {
  kValuesNull = 0,     // "(" + column + ") VALUES (NULL)"
  kDefaultValues = 1,  // "DEFAULT VALUES"
  kValuesDefault = 2,  // "(" + column + ") VALUES (DEFAULT)"
};

// Marker style of parameters in generated statements.
enum class ParamMarkerStyle : int {
  kQuestion = 0,        // ?
  kColonName = 1,       // :NAME
  kColonNumber = 2,     // :0, :1 ...
  kDollarNumber = 3,    // $1, $2 ...
  kQuestionNumber = 4,  // ?1, ?2 ...
};

// Base dialect: the answers of a generic SQL database. One object per connection, used from the
// connection's thread; holds no lock. Subclasses override the virtual answers and must call
// Setup() at the end of their constructor so that the name-part count and quote characters
// reflect their answers.
class TFDPhysConnectionMetadata {
 public:
  TFDPhysConnectionMetadata(uint64_t server_version, uint64_t client_version, bool is_unicode,
                            MetaConnectionContext context = {});
  virtual ~TFDPhysConnectionMetadata() = default;
  TFDPhysConnectionMetadata(const TFDPhysConnectionMetadata&) = delete;
  TFDPhysConnectionMetadata& operator=(const TFDPhysConnectionMetadata&) = delete;

  // --- Dialect answers -------------------------------------------------------------------------
  // The system whose dialect this is; kUnknown for the generic one.
  [[nodiscard]] virtual dac::DatabaseSystem System() const { return dac::DatabaseSystem::kUnknown; }
  [[nodiscard]] uint64_t ServerVersion() const { return server_version_; }
  [[nodiscard]] uint64_t ClientVersion() const { return client_version_; }
  [[nodiscard]] bool IsUnicode() const { return is_unicode_; }
  [[nodiscard]] virtual bool IsFileBased() const { return false; }
  [[nodiscard]] virtual TFDPhysNameParts NameParts() const { return NamePartBit(npBaseObject) | NamePartBit(npObject); }
  [[nodiscard]] virtual TFDPhysNameParts QuotedNameParts() const { return NameParts(); }
  [[nodiscard]] virtual TFDPhysNameParts QuotedCaseSensitiveParts() const { return NameParts(); }
  [[nodiscard]] virtual TFDPhysNameParts CaseSensitiveParts() const { return 0; }
  [[nodiscard]] virtual TFDPhysNameParts LowerCaseParts() const { return 0; }
  // The quote character of a level and side; '\0' when the level does not exist.
  [[nodiscard]] virtual char QuoteChar(TFDPhysNameQuoteLevel level, TFDPhysNameQuoteSide side) const;
  // Whether a closing quote character inside a quoted name is written twice; where it is not, no
  // name can hold one.
  [[nodiscard]] virtual bool DoublesCloseQuote() const { return true; }
  [[nodiscard]] virtual char CatalogSeparator() const { return '.'; }
  [[nodiscard]] virtual char SchemaSeparator() const { return '.'; }
  [[nodiscard]] virtual bool GeneratorsSupported() const { return false; }
  [[nodiscard]] virtual bool NativeTimeout() const { return false; }
  [[nodiscard]] virtual std::string CommandSeparator() const { return ";"; }
  [[nodiscard]] virtual bool DefaultBeforeNotNull() const { return true; }
  [[nodiscard]] virtual bool PrimaryKeyInCreateTable() const { return false; }
  [[nodiscard]] virtual bool IdentitySupported() const { return true; }
  [[nodiscard]] virtual bool IdentityInsertSupported() const { return false; }
  [[nodiscard]] virtual int LargeObjectInsertMode() const { return 0; }
  [[nodiscard]] virtual bool InlineRefresh() const { return false; }
  [[nodiscard]] virtual bool IdentityInWhere() const { return true; }
  [[nodiscard]] virtual DefaultValuesStyle DefaultValues() const { return DefaultValuesStyle::kValuesDefault; }
  [[nodiscard]] virtual ParamMarkerStyle NamedParamMarker() const { return ParamMarkerStyle::kQuestion; }
  [[nodiscard]] virtual ParamMarkerStyle PositionalParamMarker() const { return NamedParamMarker(); }
  [[nodiscard]] virtual bool TruncateSupported() const { return true; }

  [[nodiscard]] int MaximumNameParts() const { return maximum_name_parts_; }
  [[nodiscard]] bool CaseInsensitiveSearch() const { return ci_search_; }
  [[nodiscard]] const MetaConnectionContext& Context() const { return context_; }
  void SetContext(MetaConnectionContext context) { context_ = std::move(context); }

  // --- Reserved words ----------------------------------------------------------------------------
  // True when `word` is reserved, compared without regard to case.
  [[nodiscard]] bool IsReservedWord(std::string_view word) const;
  // Replaces the word list by the words of `csv` (commas and blanks separate words).
  void SetReservedWords(std::string_view csv);
  [[nodiscard]] size_t ReservedWordCount() const { return keywords_->size(); }

  // --- Name operations ---------------------------------------------------------------------------
  // True when the text could stand unquoted: a letter or "_" first, then letters, digits, "_",
  // "#" or "$" (ASCII only). The empty text is plain.
  [[nodiscard]] virtual bool IsPlainIdentifier(std::string_view name) const;
  // True when SQL text reads the name as one bare name, as it is: a plain identifier, or one whose
  // other characters are letters beyond ASCII (which a server folding bare names folds too).
  [[nodiscard]] bool ReadsAsOneBareName(std::string_view name) const;
  [[nodiscard]] bool IsQuotedName(std::string_view name) const;
  [[nodiscard]] std::string UnquoteName(std::string_view name) const;
  // The part of a name as SQL text: one already quoted stays as it is. A name from the catalog, a
  // definition or the user is bare ("[X]" is an ordinary SQL Server name): the Bare forms quote it
  // as it is.
  [[nodiscard]] std::string QuoteNamePart(std::string_view name, TFDPhysNamePart part) const;
  [[nodiscard]] std::string QuoteBareNamePart(std::string_view name, TFDPhysNamePart part) const;
  [[nodiscard]] std::string NormalizeNamePart(std::string_view name, TFDPhysNamePart part) const;
  [[nodiscard]] std::string NormalizeBareNamePart(std::string_view name, TFDPhysNamePart part) const;
  [[nodiscard]] std::string QuoteNamePartIfNeeded(std::string_view name, TFDPhysNamePart part) const;
  [[nodiscard]] std::string QuoteBareNamePartIfNeeded(std::string_view name, TFDPhysNamePart part) const;
  // Upper case, or lower case for the dialect's lower-case parts (Unicode-aware).
  [[nodiscard]] std::string FoldNamePart(std::string_view name, TFDPhysNamePart part) const;

  // Splits `name` into its parts. On a parse error the record is cleared and the result is
  // false, or, with `raise`, a dac::DacError with code 331 "Cannot parse object name - [name]".
  [[nodiscard]] bool SplitObjectName(std::string_view name, TFDPhysParsedName& out, bool raise) const;
  [[nodiscard]] std::string JoinObjectName(const TFDPhysParsedName& name) const;
  // Parses with the kParse* options; `defaults` (may be null) fills missing parts.
  [[nodiscard]] bool ParseObjectName(std::string_view name, TFDPhysParsedName& out, unsigned options,
                                     const NameDefaults* defaults = nullptr) const;
  // Writes a name record back as text with the kBuild* options.
  [[nodiscard]] std::string BuildObjectName(const TFDPhysParsedName& name, unsigned options) const;

  // "_FD_#" + database + the suffix of a meta-information kind (dac::TFDPhysMetaInfoKind);
  // empty for a kind without a cache table.
  [[nodiscard]] static std::string MetaInfoCacheName(int kind, std::string_view database);

 protected:
  // Recomputes the name-part count and the quote characters from the virtual answers.
  void Setup();
  void SetCaseInsensitiveSearch(bool on) { ci_search_ = on; }

 private:
  [[nodiscard]] bool IsQuoteAvailable(char c) const { return c != '\0' && c != ' '; }
  [[nodiscard]] bool InQuoteChars(char c) const { return quote_chars_.count(c) != 0; }

  uint64_t server_version_;
  uint64_t client_version_;
  bool is_unicode_;
  MetaConnectionContext context_;
  bool ci_search_ = false;
  int maximum_name_parts_ = 0;
  std::set<char> quote_chars_;
  // Upper case; one set per word list, shared by every object (one is made per statement).
  std::shared_ptr<const std::set<std::string>> keywords_;
};

// The 236 reserved words of the generic dialect, comma-separated.
extern const char* const kBaseReservedWords;

// Version integer a*100000000 + b*1000000 + c*10000 + d*100 + e of the release a.b.c.d.e.
[[nodiscard]] constexpr uint64_t VersionNumber(int a, int b = 0, int c = 0, int d = 0, int e = 0) {
  return uint64_t(a) * 100000000u + uint64_t(b) * 1000000u + uint64_t(c) * 10000u +
         uint64_t(d) * 100u + uint64_t(e);
}

}  // namespace lorvik
