// The generic DDL and INSERT generator; database systems override its hooks.
#include "db/ddl_generator.h"

#include <algorithm>
#include <set>

#include "core/text_utils.h"
#include "db/db_dialect.h"
#include "db/sql_dialect.h"
#include "platform/dac/error.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

namespace lorvik {


namespace {

// A case-insensitive list of names already handled.
class DoneList {
 public:
  // False when `key` was there already.
  bool Add(std::string_view key) { return keys_.insert(os::FoldCase(key)).second; }
  void Clear() { keys_.clear(); }

 private:
  std::set<std::string> keys_;
};

// "A; b ;C" -> "A;b;C", so that the same columns compare equal however they were written.
[[nodiscard]] std::string NormalizeFieldList(std::string_view list) {
  std::string out;
  for (const std::string& n : SplitFieldList(list)) {
    if (!out.empty()) out += ';';
    out += n;
  }
  return out;
}

const char* DataTypeName(dac::TFDDataType t) {
  static const char* const kNames[] = {
      "dtUnknown",     "dtBoolean",    "dtSByte",        "dtInt16",        "dtInt32",
      "dtInt64",       "dtByte",       "dtUInt16",       "dtUInt32",       "dtUInt64",
      "dtSingle",      "dtDouble",     "dtExtended",     "dtCurrency",     "dtBCD",
      "dtFmtBCD",      "dtDateTime",   "dtTime",         "dtDate",         "dtDateTimeStamp",
      "dtTimeIntervalFull", "dtTimeIntervalYM", "dtTimeIntervalDS", "dtAnsiString",
      "dtWideString",  "dtByteString", "dtBlob",         "dtMemo",         "dtWideMemo",
      "dtXML",         "dtHBlob",      "dtHMemo",        "dtWideHMemo",    "dtHBFile",
      "dtRowSetRef",   "dtCursorRef",  "dtRowRef",       "dtArrayRef",     "dtParentRowRef",
      "dtGUID",        "dtObject"};
  const int i = static_cast<int>(t);
  return i >= 0 && i < static_cast<int>(std::size(kNames)) ? kNames[i] : "dtUnknown";
}

// Type texts of the generic dialect that need no size.
struct TypeText {
  dac::TFDDataType type;
  const char* text;
};
constexpr TypeText kBaseTypes[] = {
    {dac::dtBoolean, "BOOLEAN"},
    {dac::dtSByte, "SMALLINT"}, {dac::dtInt16, "SMALLINT"}, {dac::dtByte, "SMALLINT"}, {dac::dtUInt16, "SMALLINT"},
    {dac::dtInt32, "INTEGER"}, {dac::dtUInt32, "INTEGER"},
    {dac::dtInt64, "BIGINT"}, {dac::dtUInt64, "BIGINT"},
    {dac::dtSingle, "REAL"},
    {dac::dtDouble, "FLOAT"}, {dac::dtExtended, "FLOAT"},
    {dac::dtDateTime, "TIMESTAMP"}, {dac::dtDateTimeStamp, "TIMESTAMP"},
    {dac::dtTime, "TIME"},
    {dac::dtDate, "DATE"},
    {dac::dtTimeIntervalFull, "INTERVAL DAY TO SECOND"}, {dac::dtTimeIntervalDS, "INTERVAL DAY TO SECOND"},
    {dac::dtTimeIntervalYM, "INTERVAL YEAR TO MONTH"},
    {dac::dtBlob, "BLOB"}, {dac::dtHBlob, "BLOB"}, {dac::dtHBFile, "BLOB"},
    {dac::dtMemo, "CLOB"}, {dac::dtHMemo, "CLOB"},
    {dac::dtWideMemo, "NCLOB"}, {dac::dtXML, "NCLOB"}, {dac::dtWideHMemo, "NCLOB"},
    {dac::dtGUID, "CHAR(38)"},
};

}  // namespace

TFDPhysCommandGenerator::TFDPhysCommandGenerator(const TFDPhysConnectionMetadata& metadata)
    : meta_(metadata) {}

DdlTable& TFDPhysCommandGenerator::Table() {
  if (!table_) throw dac::DacError(dac::ErrorKind::kOther, "No table is set for the command generator");
  return *table_;
}

std::string TFDPhysCommandGenerator::LineBreak() const {
  return (gen_options_ & goBeautify) ? "\r\n" : " ";
}

std::string TFDPhysCommandGenerator::Indent() const {
  return (gen_options_ & goBeautify) ? "  " : " ";
}

std::string TFDPhysCommandGenerator::SizeClause(int size, int precision, int scale,
                                                int default_precision, int default_scale) {
  std::string text;
  if (size > 0) {
    text = std::to_string(size);
  } else {
    if (precision > 0) {
      text = std::to_string(precision);
    } else if (default_precision > 0) {
      text = std::to_string(default_precision);
    }
    if (scale > 0 || default_scale > 0) {
      if (text.empty()) text = "*";
      text += ", ";
      if (scale > 0) {
        text += std::to_string(scale);
      } else if (default_precision > 0) {
        text += std::to_string(default_scale);
      }
    }
  }
  return text.empty() ? std::string() : "(" + text + ")";
}

std::string TFDPhysCommandGenerator::EncodeName(const std::string& name, bool is_column,
                                                bool force_quote, bool force_no_quote,
                                                bool beautify) const {
  unsigned parse = kParseNoRaise;
  if (is_column) parse |= kParseWholeObject;
  if (force_no_quote) parse |= kParseUnquote;
  if (!format_.quote_identifiers) parse |= kParseNormalize;
  TFDPhysParsedName rec;
  if (!meta_.ParseObjectName(name, rec, parse)) {
    (void)meta_.ParseObjectName(name, rec, parse & ~kParseNoRaise);  // raises the parse error
  }
  unsigned build = 0;
  if (force_quote || (!force_no_quote && format_.quote_identifiers)) build |= kBuildQuote;
  // Beautifying also under a forced no-quote: the default catalog and schema still go, and a
  // name that cannot stand bare (a reserved word) is still quoted, so the statement runs.
  if ((gen_options_ & goBeautify) && beautify) build |= kBuildBeautify;
  return meta_.BuildObjectName(rec, build);
}

std::string TFDPhysCommandGenerator::TableNameText() {
  const std::string text = EncodeName(Table().source_name, false,
                                      (gen_options_ & goForceQuoteTab) != 0,
                                      (gen_options_ & goForceNoQuoteTab) != 0);
  if (text.empty()) throw dac::DacError(dac::ErrorKind::kOther, "The update table is not defined");
  return text;
}

std::string TFDPhysCommandGenerator::ColumnNameText(const DdlColumn& column) {
  // The row-id pseudo column is a reserved word that must stay bare.
  const bool row_id = column.Has(dac::caInternal) && column.Has(dac::caROWID);
  // A column's name is bare, never SQL text: one that SQL text would read otherwise is quoted as it
  // is, so a bracket, quote, point or blank in it stays part of the name.
  if (!row_id && !column.name.empty() && !meta_.ReadsAsOneBareName(column.name))
    return meta_.QuoteBareNamePart(column.name, npObject);
  return EncodeName(column.name, true, (gen_options_ & goForceQuoteCol) != 0,
                    (gen_options_ & goForceNoQuoteCol) != 0 || row_id, !row_id);
}

std::string TFDPhysCommandGenerator::SequenceText(const std::string& sequence) const {
  TFDPhysParsedName rec;
  rec.FObject = sequence;
  return meta_.BuildObjectName(rec, kBuildQuote | kBuildNormalize);
}

std::string TFDPhysCommandGenerator::DerivedName(const std::string& prefix, const std::string& suffix,
                                                 bool every_version) {
  const uint64_t version = every_version ? 0 : meta_.ServerVersion();
  return NameBesideTable(ServerObjectName(meta_.System(), version, prefix, TableObject(), suffix));
}

std::string TFDPhysCommandGenerator::NameBesideTable(const std::string& object) {
  TFDPhysParsedName rec;
  (void)meta_.ParseObjectName(TableNameText(), rec, kParseUnquote);  // raises on a parse error
  rec.FObject = object;
  return meta_.BuildObjectName(rec, kBuildQuote | kBuildNormalize);
}

std::string TFDPhysCommandGenerator::ObjectOf(const std::string& name) const {
  TFDPhysParsedName rec;
  (void)meta_.ParseObjectName(name, rec, kParseUnquote);  // raises on a parse error
  return rec.FObject;
}

std::string TFDPhysCommandGenerator::TableObject() { return ObjectOf(TableNameText()); }

bool TFDPhysCommandGenerator::IsStoredColumn(const DdlColumn& column) const {
  if (column.Has(dac::caUnnamed) || column.name.empty()) return false;
  if (column.Has(dac::caCalculated) && column.source_field_no <= 0) return false;
  if (column.Has(dac::caInternal) && !column.Has(dac::caROWID)) return false;
  return column.Has(dac::caBase);
}

bool TFDPhysCommandGenerator::IsInsertedColumn(const DdlColumn& column) const {
  if (!IsStoredColumn(column) || !(column.options & coInUpdate)) return false;
  if (column.Has(dac::caInternal) || column.Has(dac::caCalculated)) return false;
  if (column.Has(dac::caReadOnly)) {
    // Read-only identity columns are written only where explicit identity values are allowed.
    if (!column.Has(dac::caAutoInc)) return !update_.check_read_only;
    return meta_.IdentityInsertSupported() || !meta_.IdentitySupported();
  }
  return true;
}

std::string TFDPhysCommandGenerator::ColumnGeneratorName(const DdlColumn& column) const {
  return column.generator_name.empty() ? update_.generator_name : column.generator_name;
}

std::string TFDPhysCommandGenerator::SequenceNameFor(const DdlColumn& column) {
  std::string name = ColumnGeneratorName(column);
  if (name.empty()) name = DerivedSequenceName();
  return name;
}

std::string TFDPhysCommandGenerator::DerivedSequenceName() {
  return DerivedName("GEN_", {}, true);
}

std::string TFDPhysCommandGenerator::InlineRefreshText(const std::string& statement) {
  return statement;
}

std::string TFDPhysCommandGenerator::IdentityInsertText(const std::string&,
                                                        const std::string& statement) {
  return statement;
}

std::string TFDPhysCommandGenerator::IdentityValueText(bool) { return {}; }

std::string TFDPhysCommandGenerator::ColumnTypeText(DdlColumn& column) {
  for (const TypeText& t : kBaseTypes) {
    if (t.type == column.data_type) return t.text;
  }
  const bool fixed = column.Has(dac::caFixedLen);
  switch (column.data_type) {
    case dac::dtCurrency:
      return "DECIMAL" + SizeClause(0, column.precision, column.scale, 18, 4);
    case dac::dtBCD:
    case dac::dtFmtBCD:
      return "DECIMAL" + SizeClause(0, column.precision, column.scale, format_.max_bcd_precision,
                                    format_.max_bcd_scale);
    case dac::dtAnsiString:
      return (fixed ? "CHAR" : "VARCHAR") + SizeClause(column.size, 0, 0, 0, 0);
    case dac::dtWideString:
      return (fixed ? "NCHAR" : "NVARCHAR") + SizeClause(column.size, 0, 0, 0, 0);
    case dac::dtByteString:
      return (fixed ? "BINARY" : "VARBINARY") + SizeClause(column.size, 0, 0, 0, 0);
    default:
      return {};
  }
}

std::string TFDPhysCommandGenerator::ColumnDefinitionText(DdlColumn& column) {
  const std::string type = ColumnTypeText(column);
  if (type.empty()) {
    if (gen_options_ & goSkipUnsupTypes) return {};
    throw dac::DacError(dac::ErrorKind::kOther, "Column [" + column.name + "] has data type [" +
                                          DataTypeName(column.data_type) +
                                          "] that cannot be stored in this database");
  }
  std::string result = ColumnNameText(column) + " " + type;
  std::string default_part;
  if (!column.default_expression.empty() && !column.Has(dac::caExpr)) {
    default_part = " DEFAULT " + column.default_expression;
  }
  const std::string not_null =
      (!column.Has(dac::caAllowNull) || (column.options & coInKey)) ? " NOT NULL" : "";
  if (meta_.DefaultBeforeNotNull()) {
    result += default_part + not_null;
  } else {
    result += not_null + default_part;
  }
  return result;
}

std::string TFDPhysCommandGenerator::CreateTableText(const std::string& table,
                                                     const std::string& columns) {
  return "CREATE TABLE " + table + " (" + LineBreak() + columns + LineBreak() + ")";
}

std::string TFDPhysCommandGenerator::CreateSequenceText(const std::string&) { return {}; }
std::string TFDPhysCommandGenerator::DropSequenceText(const std::string&) { return {}; }
std::string TFDPhysCommandGenerator::IdentityTriggerText() { return {}; }

std::string TFDPhysCommandGenerator::PrimaryKeyText(const std::string& keys) {
  std::string columns;
  for (const std::string& k : SplitFieldList(keys)) {
    if (!columns.empty()) columns += ", ";
    const DdlColumn* col = Table().FindColumn(k);
    DdlColumn named;
    named.name = k;
    columns += ColumnNameText(col ? *col : named);
  }
  const std::string name = update_.primary_key_name.empty() ? DerivedName("PK_") : NameBesideTable(update_.primary_key_name);
  return "ALTER TABLE " + TableNameText() + " ADD CONSTRAINT " + name + " PRIMARY KEY (" + columns + ")";
}

std::string TFDPhysCommandGenerator::CreateIndexText(const std::string& name,
                                                     const std::string& columns, bool unique) {
  std::string index_name = name;
  if (index_name.empty() ||
      (index_name.size() >= 4 && os::AsciiUpper(index_name.substr(0, 4)) == "VIEW")) {
    index_name = DerivedName("I_");
  } else if (!meta_.IsPlainIdentifier(index_name) || meta_.IsReservedWord(index_name)) {
    // A definition's index name is bare: one that cannot stand bare is quoted as it is.
    index_name = meta_.QuoteBareNamePart(index_name, npObject);
  }
  std::string list;
  for (const std::string& c : SplitFieldList(columns)) {
    if (!list.empty()) list += ", ";
    const DdlColumn* col = Table().FindColumn(c);
    DdlColumn named;
    named.name = c;
    list += ColumnNameText(col ? *col : named);
  }
  return std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + index_name + " ON " +
         TableNameText() + " (" + list + ")";
}

std::vector<std::string> TFDPhysCommandGenerator::BuildCreateStatements(
    TFDPhysCreateTableParts parts) {
  command_kind_ = TFDPhysCommandKind::skCreate;
  flags_ = 0;
  std::vector<std::string> result;
  DoneList done;
  DdlTable& table = Table();
  const std::string table_name = TableNameText();

  if (parts & tpTable) {
    std::string columns;
    for (DdlColumn& col : table.columns) {
      if (!IsStoredColumn(col)) continue;
      const std::string def = ColumnDefinitionText(col);
      if (def.empty()) continue;
      columns += (columns.empty() ? "" : "," + LineBreak()) + Indent() + def;
    }
    if (columns.empty()) return {};
    result.push_back(CreateTableText(table_name, columns));
  }

  if (meta_.GeneratorsSupported()) {
    const uint64_t default_from = DialectOf(meta_.System()).sequence_default_from;
    if (default_from != 0 && meta_.ServerVersion() >= default_from) {
      // From Oracle 12 on the sequence becomes the column default, whatever the parts.
      for (DdlColumn& col : table.columns) {
        if (!IsStoredColumn(col) || !col.Has(dac::caAutoInc)) continue;
        const std::string sequence = ColumnGeneratorName(col);
        col.generator_name = sequence;
        const std::string column_text = ColumnNameText(col);
        if (!sequence.empty() && done.Add(sequence)) {
          result.push_back(CreateSequenceText(sequence));
          result.push_back("ALTER TABLE " + table_name + " MODIFY (" + column_text + " DEFAULT " +
                           (meta_.IsPlainIdentifier(sequence) ? sequence : SequenceText(sequence)) + ".nextval)");
        }
        break;
      }
    } else if ((parts & tpGenerators) &&
               (!(parts & tpTable) || (flags_ & gfCreateIdentityGenerator))) {
      for (DdlColumn& col : table.columns) {
        if (!IsStoredColumn(col) || !col.Has(dac::caAutoInc)) continue;
        const std::string sequence = SequenceNameFor(col);
        if (!sequence.empty() && done.Add(sequence)) {
          result.push_back(CreateSequenceText(sequence));
        }
        col.generator_name = sequence;
      }
      if ((parts & tpTriggers) && (!(parts & tpTable) || (flags_ & gfCreateIdentityTrigger))) {
        const std::string trigger = IdentityTriggerText();
        if (!trigger.empty()) result.push_back(trigger);
      }
    }
  }
  done.Clear();

  const std::string keys = NormalizeFieldList(table.PrimaryKey());
  if (parts & tpPrimaryKey) {
    if (!keys.empty() && done.Add(keys) && !meta_.PrimaryKeyInCreateTable()) {
      result.push_back(PrimaryKeyText(keys));
    }
  }
  if (parts & tpIndexes) {
    for (const DdlIndex& ix : table.indexes) {
      const std::string columns = NormalizeFieldList(ix.fields);
      if (!columns.empty() && done.Add(columns)) {
        result.push_back(CreateIndexText(ix.name, columns, ix.unique));
      }
    }
  }
  return result;
}

std::vector<std::string> TFDPhysCommandGenerator::DerivedSequenceObjects() {
  std::vector<std::string> out;
  const bool derived = std::any_of(Table().columns.begin(), Table().columns.end(), [&](const DdlColumn& col) {
    return IsStoredColumn(col) && col.Has(dac::caAutoInc) && ColumnGeneratorName(col).empty();
  });
  if (!derived) return out;
  out.push_back(ObjectOf(DerivedSequenceName()));
  // Only where sequences feed counters did an earlier name exist.
  if (DialectOf(meta_.System()).counters_by_sequence) {
    const std::string earlier = ObjectOf(NameBesideTable(EarlierGeneratorName(TableObject())));
    if (earlier != out.front()) out.push_back(earlier);
  }
  return out;
}

std::vector<std::string> TFDPhysCommandGenerator::BuildDropStatements(
    TFDPhysCreateTableParts parts, const std::string& sequence_object) {
  command_kind_ = TFDPhysCommandKind::skDrop;
  flags_ = 0;
  std::vector<std::string> result;
  if (parts & tpTable) result.push_back("DROP TABLE " + TableNameText());
  if (meta_.GeneratorsSupported() && (parts & tpGenerators)) {
    DoneList done;
    for (const DdlColumn& col : Table().columns) {
      if (!IsStoredColumn(col) || !col.Has(dac::caAutoInc)) continue;
      const std::string sequence = sequence_object.empty() || !ColumnGeneratorName(col).empty()
                                       ? SequenceNameFor(col)
                                       : NameBesideTable(sequence_object);
      if (!sequence.empty() && done.Add(sequence)) {
        const std::string text = DropSequenceText(sequence);
        if (!text.empty()) result.push_back(text);
      }
    }
  }
  return result;
}

std::string TFDPhysCommandGenerator::ParameterMarker(const InsertParam& param,
                                                     size_t position) const {
  if (gen_options_ & goBeautify) return ":" + param.name;
  switch (meta_.PositionalParamMarker()) {
    case ParamMarkerStyle::kQuestion: return "?";
    case ParamMarkerStyle::kColonName: return ":" + param.name;
    case ParamMarkerStyle::kColonNumber: return ":" + std::to_string(position - 1);
    case ParamMarkerStyle::kDollarNumber: return "$" + std::to_string(position);
    case ParamMarkerStyle::kQuestionNumber: return "?" + std::to_string(position);
  }
  return "?";
}

namespace {

// A parameter name not yet in `params`: the base name, else base + "$#" + counter.
[[nodiscard]] std::string UniqueParamName(const std::vector<InsertParam>& params, const std::string& base) {
  auto taken = [&](const std::string& n) {
    return std::any_of(params.begin(), params.end(), [&](const InsertParam& p) {
      return os::EqualsNoCase(p.name, n);
    });
  };
  std::string name = base;
  for (int i = 1; taken(name); ++i) name = base + "$#" + std::to_string(i);
  return name;
}

// The column and marker lists of an INSERT or RETURNING clause, separated by ", ". With `wrap`,
// a list that has grown by 60 characters since its last break gets `line_break` and two blanks
// before its next item.
class ParamLists {
 public:
  ParamLists(bool wrap, std::string line_break) : wrap_(wrap), line_break_(std::move(line_break)) {}
  void Add(const std::string& column, const std::string& marker) {
    Append(columns_, columns_break_, column);
    Append(markers_, markers_break_, marker);
  }
  bool Empty() const { return columns_.empty(); }
  const std::string& Columns() const { return columns_; }
  const std::string& Markers() const { return markers_; }

 private:
  void Append(std::string& list, size_t& last_break, const std::string& item) {
    if (!list.empty()) {
      list += ", ";
      if (wrap_ && list.size() - last_break >= 60) {
        list += line_break_ + "  ";
        last_break = list.size();
      }
    }
    list += item;
  }

  bool wrap_;
  std::string line_break_;
  std::string columns_, markers_;
  size_t columns_break_ = 0, markers_break_ = 0;
};

// Adds the parameter of column `index` under a free name made from `base`.
[[nodiscard]] const InsertParam& AddParam(std::vector<InsertParam>& params, const DdlColumn& col, size_t index,
                            const std::string& base, InsertParam::Direction direction) {
  InsertParam p;
  p.name = UniqueParamName(params, base);
  p.column = static_cast<int>(index);
  p.direction = direction;
  p.data_type = col.data_type;
  p.size = col.size;
  p.precision = col.precision;
  p.scale = col.scale;
  params.push_back(std::move(p));
  return params.back();
}

}  // namespace

std::string TFDPhysCommandGenerator::ReturningClause(std::vector<InsertParam>& params) {
  const DdlTable& table = Table();
  const dac::TFDDataAttributes refreshed =
      dac::caAutoInc | dac::caROWID | dac::caDefault | dac::caRowVersion | dac::caCalculated | dac::caVolatile;
  const std::string prefix = (gen_options_ & goNoVersion) ? "" : "NEW_";
  ParamLists lists((gen_options_ & goBeautify) != 0, LineBreak());
  for (size_t i = 0; i < table.columns.size(); ++i) {
    const DdlColumn& col = table.columns[i];
    if (!IsStoredColumn(col)) continue;
    // A large object inserted empty receives its contents through its returned locator.
    const bool empty_lob = std::find(empty_lob_columns_.begin(), empty_lob_columns_.end(), i) !=
                           empty_lob_columns_.end();
    const bool wanted = refresh_mode_ == RefreshMode::kAll ||
                        (refresh_mode_ == RefreshMode::kOnDemand &&
                         ((col.options & coAfterInsChanged) || (col.attributes & refreshed)));
    if (!wanted && !empty_lob) continue;
    const InsertParam& p =
        AddParam(params, col, i, prefix + col.name,
                 empty_lob ? InsertParam::Direction::kInput : InsertParam::Direction::kOutput);
    lists.Add(ColumnNameText(col), ParameterMarker(p, params.size()));
  }
  if (lists.Empty()) return {};
  return LineBreak() + "RETURNING " + lists.Columns() + " INTO " + lists.Markers();
}

InsertStatement TFDPhysCommandGenerator::BuildInsertStatement(const std::vector<bool>* assigned) {
  flags_ = 0;
  command_kind_ = TFDPhysCommandKind::skUnknown;
  InsertStatement out;
  DdlTable& table = Table();
  const std::string table_name = TableNameText();
  const bool beautify = (gen_options_ & goBeautify) != 0;
  const bool empty_lobs = meta_.LargeObjectInsertMode() == 2;
  empty_lob_columns_.clear();
  ParamLists lists(beautify, LineBreak());
  for (size_t i = 0; i < table.columns.size(); ++i) {
    const DdlColumn& col = table.columns[i];
    if (!IsInsertedColumn(col)) continue;
    if (assigned && (i >= assigned->size() || !(*assigned)[i])) continue;
    if (col.Has(dac::caAutoInc) && ColumnGeneratorName(col).empty()) flags_ |= gfIdentityInsert;
    const bool character_lob = col.data_type == dac::dtHMemo || col.data_type == dac::dtWideHMemo;
    if (character_lob || col.data_type == dac::dtHBlob || col.data_type == dac::dtHBFile) {
      flags_ |= gfHasHBlob;
      if (empty_lobs) {
        // The row gets an empty large object; RETURNING hands its locator to the parameter.
        empty_lob_columns_.push_back(i);
        lists.Add(ColumnNameText(col), character_lob ? "EMPTY_CLOB()" : "EMPTY_BLOB()");
        continue;
      }
    }
    const std::string base = beautify
                                 ? ((gen_options_ & goNoVersion) ? "" : "NEW_") + col.name
                                 : "P$_" + std::to_string(i + 1);
    const InsertParam& p = AddParam(out.params, col, i, base, InsertParam::Direction::kInput);
    lists.Add(ColumnNameText(col), ParameterMarker(p, out.params.size()));
  }
  std::string sql = "INSERT INTO " + table_name + LineBreak();
  if (!lists.Empty()) {
    sql += "(" + lists.Columns() + ")" + LineBreak() + "VALUES (" + lists.Markers() + ")";
  } else {
    std::string first_nullable;
    for (const DdlColumn& col : table.columns) {
      if (IsStoredColumn(col) && col.Has(dac::caAllowNull)) {
        first_nullable = ColumnNameText(col);
        break;
      }
    }
    switch (meta_.DefaultValues()) {
      case DefaultValuesStyle::kValuesNull:
        sql += "(" + first_nullable + ") VALUES (NULL)";
        break;
      case DefaultValuesStyle::kDefaultValues:
        sql += "DEFAULT VALUES";
        break;
      case DefaultValuesStyle::kValuesDefault:
        sql += "(" + first_nullable + ") VALUES (DEFAULT)";
        break;
    }
  }
  if (meta_.InlineRefresh() || ((flags_ & gfHasHBlob) && meta_.LargeObjectInsertMode() == 2)) {
    insert_params_ = &out.params;
    sql = InlineRefreshText(sql);
    insert_params_ = nullptr;
  }
  if ((flags_ & gfIdentityInsert) && meta_.IdentitySupported() &&
      meta_.IdentityInsertSupported()) {
    sql = IdentityInsertText(table_name, sql);
  }
  empty_lob_columns_.clear();
  out.sql = std::move(sql);
  command_kind_ = TFDPhysCommandKind::skInsert;
  return out;
}

}  // namespace lorvik
