// The ODBC catalog functions laid out as the layer's meta-information results.
#include "platform/dac/odbc/odbc_catalog.h"

#include <algorithm>
#include <optional>
#include <map>

#include "platform/dac/filter_expr.h"
#include "platform/dac/meta_info.h"
#include "platform/dac/odbc/odbc_statement.h"
#include "platform/dac/odbc/odbc_types.h"
#include "platform/dac/sql_params.h"
#include "platform/os/ascii.h"
#include "platform/os/number_text.h"
#include "platform/os/text_case.h"

namespace lorvik::dac::odbc {

namespace {

struct TableTypeRow {
  std::string_view odbc_type;
  TFDPhysTableKind kind;
  bool system;
};

constexpr TableTypeRow kTableTypes[] = {
    {"TABLE", tkTable, false},
    {"VIEW", tkView, false},
    {"SYNONYM", tkSynonym, false},
    {"ALIAS", tkSynonym, false},
    {"GLOBAL TEMPORARY", tkTempTable, false},
    {"LOCAL TEMPORARY", tkTempTable, false},
    {"SYSTEM TABLE", tkTable, true},
    {"SYSTEM VIEW", tkView, true},
};

// Schemas that hold the server's own objects.
constexpr std::string_view kSystemSchemas[] = {"sys", "INFORMATION_SCHEMA", "SYS", "SYSTEM"};

bool LikeNoCase(const std::string& text, const std::string& pattern) {
  return LikeMatch(text, pattern, /*case_insensitive=*/true);
}

int64_t Int(const Value& v) {
  try {
    return v.AsInt64();
  } catch (const DacError&) {
    // reason: below the exception log; `Int` answers 0 for a catalog column that holds no number
    return 0;
  }
}

Value TextOrNull(const Value& v) { return v.IsNull() ? Value::Null() : Value(v.AsString()); }

// A name argument of a catalog function in the driver's form: it goes as the pointer of the wide
// function and of the narrow one.
class CatalogArg {
 public:
  CatalogArg() = default;
  explicit CatalogArg(void* p) : p_(p) {}
  operator SQLWCHAR*() const { return static_cast<SQLWCHAR*>(p_); }
  operator SQLCHAR*() const { return static_cast<SQLCHAR*>(p_); }
  bool null() const { return p_ == nullptr; }

 private:
  void* p_ = nullptr;
};

// Rows of a catalog function, all fetched.
class CatalogCall {
 public:
  explicit CatalogCall(const std::shared_ptr<ConnectionState>& state) : state_(state) {}

  // A name argument: NULL for empty, else the text kept alive for the call.
  CatalogArg Arg(const std::string& text) { return text.empty() ? CatalogArg() : Text(text); }
  // The text as it stands, also when empty.
  CatalogArg Text(const std::string& text) {
    if (state_->text_form == DriverText::kBytes) {
      narrow_args_.push_back(std::make_unique<std::string>(text));
      return CatalogArg(narrow_args_.back()->data());
    }
    args_.push_back(std::make_unique<WideString>(ToWide(text)));
    return CatalogArg(args_.back()->data());
  }
  // The narrow function for a driver that has only those, else the wide one: the driver
  // manager would cut each wide character of a name to one byte.
  template <typename Narrow, typename Wide, typename... Args>
  SQLRETURN Call(Narrow narrow, Wide wide, Args... args) const {
    return state_->text_form == DriverText::kBytes ? narrow(args...) : wide(args...);
  }
  // A name that goes into a pattern argument but must match exactly.
  CatalogArg ExactPatternArg(const std::string& text) {
    const std::string& escape = state_->search_escape;
    if (escape.empty()) return Arg(text);
    std::string escaped;
    for (char c : text) {
      if (c == '%' || c == '_' || escape.find(c) != std::string::npos) escaped += escape;
      escaped += c;
    }
    return Arg(escaped);
  }
  static SQLSMALLINT Len(CatalogArg arg) { return arg.null() ? 0 : SQL_NTS; }

  std::vector<std::vector<Value>> Run(const std::function<SQLRETURN(SQLHSTMT)>& call,
                                      std::string_view what, bool optional = false, bool probed = false) {
    std::vector<std::vector<Value>> rows;
    OdbcStatement statement(state_, /*escapes=*/true);
    try {
      statement.RunCatalog(call, what);
    } catch (const DacError& e) {
      // reason: below the exception log; a driver without this optional catalog function
      // (HYC00, IM001) answers no rows, which the caller asked for by passing `optional`
      if (optional && (e.sqlstate() == "HYC00" || e.sqlstate() == "IM001")) return rows;
      throw;
    }
    std::vector<Value> row;
    while (statement.Fetch(row)) rows.push_back(row);
    if (rows.empty() && state_->sqlite_file && !probed) {
      // The SQLite driver answers a file another writer holds locked with no rows, where a
      // read waits for the lock and then names it: an empty answer is asked again after one.
      OdbcStatement probe(state_);
      probe.Prepare("SELECT count(*) FROM sqlite_master");
      std::vector<Param> none;
      std::vector<Value> count;
      if (probe.Execute(none)) probe.Fetch(count);
      return Run(call, what, optional, /*probed=*/true);
    }
    return rows;
  }

 private:
  std::shared_ptr<ConnectionState> state_;
  std::vector<std::unique_ptr<WideString>> args_;
  std::vector<std::unique_ptr<std::string>> narrow_args_;
};

TFDPhysObjectScope ScopeOf(const std::string& schema, bool system_type, const ServerInfo& info) {
  if (system_type) return osSystem;
  for (std::string_view s : kSystemSchemas) {
    if (schema == s) return osSystem;
  }
  if (schema.empty() || os::EqualsFoldCase(schema, info.schema) || os::EqualsFoldCase(schema, info.user))
    return osMy;
  return osOther;
}

bool Wanted(uint32_t set, int bit) { return (set & (1u << bit)) != 0; }

void Tables(const std::shared_ptr<ConnectionState>& state, const ServerInfo& info,
            const MetaInfoRequest& req, const std::string& schema,
            std::vector<std::vector<Value>>& rows) {
  std::string types;
  for (const TableTypeRow& t : kTableTypes) {
    if (!Wanted(req.table_kinds, t.kind)) continue;
    if (t.system && !Wanted(req.scopes, osSystem)) continue;
    types += (types.empty() ? "'" : ",'") + std::string(t.odbc_type) + "'";
  }
  if (types.empty()) return;
  CatalogCall call(state);
  CatalogArg cat = call.Arg(req.catalog);
  CatalogArg sch = call.ExactPatternArg(schema);
  CatalogArg tab = call.Arg(req.wildcard.empty() ? "%" : req.wildcard);
  CatalogArg typ = call.Arg(types);
  auto result = call.Run(
      [&](SQLHSTMT h) {
        return call.Call(Odbc().SQLTables, Odbc().SQLTablesW, h, cat, CatalogCall::Len(cat), sch, CatalogCall::Len(sch), tab,
                          SQL_NTS, typ, SQL_NTS);
      },
      "SQLTables");
  for (auto& r : result) {
    std::string type = r[3].AsString();
    const TableTypeRow* match = nullptr;
    for (const TableTypeRow& t : kTableTypes) {
      if (os::EqualsNoCase(type, t.odbc_type)) match = &t;
    }
    if (match == nullptr || !Wanted(req.table_kinds, match->kind)) continue;
    TFDPhysObjectScope scope = ScopeOf(r[1].AsString(), match->system, info);
    if (!Wanted(req.scopes, scope)) continue;
    rows.push_back({Value::Null(), TextOrNull(r[0]), TextOrNull(r[1]), TextOrNull(r[2]),
                    Value(int64_t{match->kind}), Value(int64_t{scope})});
  }
}

void TableFields(const std::shared_ptr<ConnectionState>& state, const MetaInfoRequest& req,
                 const std::string& schema, std::vector<std::vector<Value>>& rows) {
  CatalogCall call(state);
  CatalogArg cat = call.Arg(req.catalog);
  CatalogArg sch = call.ExactPatternArg(schema);
  CatalogArg tab = call.ExactPatternArg(req.base_object);
  CatalogArg col = call.Arg(req.wildcard.empty() ? "%" : req.wildcard);
  auto result = call.Run(
      [&](SQLHSTMT h) {
        return call.Call(Odbc().SQLColumns, Odbc().SQLColumnsW, h, cat, CatalogCall::Len(cat), sch, CatalogCall::Len(sch), tab,
                           CatalogCall::Len(tab), col, SQL_NTS);
      },
      "SQLColumns");
  for (auto& r : result) {
    // Unescaped underscores may have matched other tables.
    if (!req.base_object.empty() && !os::EqualsFoldCase(r[2].AsString(), req.base_object)) continue;
    std::string type_name = r[5].AsString();
    SqlTypeInfo t{static_cast<SQLSMALLINT>(Int(r[4])), static_cast<SQLULEN>(Int(r[6])),
                  static_cast<SQLSMALLINT>(Int(r[8])), type_name,
                  os::EqualsNoCase(type_name, "tinyint") || os::EqualsNoCase(type_name, "byte")};
    TFDDataType data_type = DataTypeOf(t);
    TFDDataAttributes attributes = TypeAttributesOf(t);
    if (Int(r[10]) != SQL_NO_NULLS) attributes |= caAllowNull;
    if (r.size() > 12 && !r[12].IsNull()) attributes |= caDefault;
    int64_t precision = 0, scale = 0, length = 0;
    if (data_type == dtBCD || data_type == dtFmtBCD || data_type == dtCurrency ||
        data_type == dtSingle || data_type == dtDouble) {
      precision = Int(r[6]);
      scale = data_type == dtSingle || data_type == dtDouble ? 0 : Int(r[8]);
    } else if (data_type == dtDateTime || data_type == dtDateTimeStamp || data_type == dtTime) {
      scale = Int(r[8]);  // the digits of a second: 0 in DATETIME2(0), 3 in DATETIME
    } else if (HasLength(data_type) && Int(r[6]) < (int64_t{1} << 30)) {
      length = Int(r[6]);
    }
    rows.push_back({Value::Null(), TextOrNull(r[0]), TextOrNull(r[1]), TextOrNull(r[2]),
                    TextOrNull(r[3]), Value(r.size() > 16 ? Int(r[16]) : int64_t{0}),
                    Value(int64_t{data_type}), Value(type_name), Value(int64_t{attributes}),
                    Value(precision), Value(scale), Value(length)});
  }
}

struct KeyColumn {
  std::string name;
  int64_t position;
};

// Primary key of a table: its name ("" when the driver gives none) and columns by position.
std::string PrimaryKey(const std::shared_ptr<ConnectionState>& state, const MetaInfoRequest& req,
                       const std::string& schema, std::vector<KeyColumn>& columns,
                       std::vector<Value>* first_row) {
  CatalogCall call(state);
  CatalogArg cat = call.Arg(req.catalog);
  CatalogArg sch = call.Arg(schema);
  CatalogArg tab = call.Arg(req.base_object);
  auto result = call.Run(
      [&](SQLHSTMT h) {
        return call.Call(Odbc().SQLPrimaryKeys, Odbc().SQLPrimaryKeysW, h, cat, CatalogCall::Len(cat), sch, CatalogCall::Len(sch), tab,
                               CatalogCall::Len(tab));
      },
      "SQLPrimaryKeys", /*optional=*/true);
  std::string name;
  for (auto& r : result) {
    if (first_row != nullptr && first_row->empty()) *first_row = r;
    name = r[5].AsString();
    columns.push_back({r[3].AsString(), Int(r[4])});
  }
  std::sort(columns.begin(), columns.end(),
            [](const KeyColumn& a, const KeyColumn& b) { return a.position < b.position; });
  return name;
}

void PrimaryKeyRows(const std::shared_ptr<ConnectionState>& state, const MetaInfoRequest& req,
                    const std::string& schema, std::vector<std::vector<Value>>& rows) {
  std::vector<KeyColumn> columns;
  std::vector<Value> first;
  std::string name = PrimaryKey(state, req, schema, columns, &first);
  if (columns.empty()) return;
  Value key_name = name.empty() ? Value::Null() : Value(name);
  if (!req.object.empty() && !os::EqualsFoldCase(name, req.object)) return;
  if (req.kind == mkPrimaryKey) {
    if (!req.wildcard.empty() && !LikeNoCase(name, req.wildcard)) return;
    rows.push_back({Value::Null(), TextOrNull(first[0]), TextOrNull(first[1]),
                    TextOrNull(first[2]), key_name, key_name, Value(int64_t{ikPrimaryKey})});
    return;
  }
  for (const KeyColumn& c : columns) {
    if (!req.wildcard.empty() && !LikeNoCase(c.name, req.wildcard)) continue;
    rows.push_back({Value::Null(), TextOrNull(first[0]), TextOrNull(first[1]),
                    TextOrNull(first[2]), key_name, Value(c.name), Value(c.position), Value("A"),
                    Value::Null()});
  }
}

void Indexes(const std::shared_ptr<ConnectionState>& state, const MetaInfoRequest& req,
             const std::string& schema, std::vector<std::vector<Value>>& rows) {
  std::vector<KeyColumn> pk_columns;
  std::string pk_name = PrimaryKey(state, req, schema, pk_columns, nullptr);

  CatalogCall call(state);
  CatalogArg cat = call.Arg(req.catalog);
  CatalogArg sch = call.Arg(schema);
  CatalogArg tab = call.Arg(req.base_object);
  auto result = call.Run(
      [&](SQLHSTMT h) {
        return call.Call(Odbc().SQLStatistics, Odbc().SQLStatisticsW, h, cat, CatalogCall::Len(cat), sch, CatalogCall::Len(sch), tab,
                              CatalogCall::Len(tab), SQL_INDEX_ALL, SQL_QUICK);
      },
      "SQLStatistics");

  // One entry per index in the order the driver reports them, with its columns.
  struct Index {
    std::vector<Value> head;  // catalog, schema, table
    std::string name;
    bool unique = false;
    std::vector<std::vector<Value>> columns;  // name, position, order, filter
  };
  std::vector<Index> indexes;
  for (auto& r : result) {
    if (Int(r[6]) == SQL_TABLE_STAT || r[5].IsNull()) continue;
    std::string name = r[5].AsString();
    auto it = std::find_if(indexes.begin(), indexes.end(),
                           [&](const Index& i) { return i.name == name; });
    if (it == indexes.end()) {
      indexes.push_back({{TextOrNull(r[0]), TextOrNull(r[1]), TextOrNull(r[2])}, name,
                         Int(r[3]) == SQL_FALSE, {}});
      it = indexes.end() - 1;
    }
    std::string order = r[9].AsString();
    it->columns.push_back({TextOrNull(r[8]), Value(Int(r[7])),
                           Value(order == "D" ? std::string("D") : std::string("A")),
                           r.size() > 12 ? TextOrNull(r[12]) : Value::Null()});
  }

  for (Index& index : indexes) {
    std::sort(index.columns.begin(), index.columns.end(),
              [](const auto& a, const auto& b) { return Int(a[1]) < Int(b[1]); });
    bool primary = !pk_name.empty() ? os::EqualsFoldCase(index.name, pk_name) : false;
    if (pk_name.empty() && index.unique && index.columns.size() == pk_columns.size()) {
      // Drivers that name no key: the unique index over exactly the key columns is the key.
      primary = std::equal(index.columns.begin(), index.columns.end(), pk_columns.begin(),
                           [](const auto& c, const KeyColumn& k) {
                             return os::EqualsFoldCase(c[0].AsString(), k.name);
                           });
    }
    if (req.kind == mkIndexes) {
      if (!req.wildcard.empty() && !LikeNoCase(index.name, req.wildcard)) continue;
      if (!req.object.empty() && !os::EqualsFoldCase(index.name, req.object)) continue;
      int64_t type = primary ? ikPrimaryKey : index.unique ? ikUnique : ikNonUnique;
      rows.push_back({Value::Null(), index.head[0], index.head[1], index.head[2],
                      Value(index.name), primary ? Value(index.name) : Value::Null(),
                      Value(type)});
    } else {
      if (!req.object.empty() && !os::EqualsFoldCase(index.name, req.object)) continue;
      for (auto& c : index.columns) {
        if (!req.wildcard.empty() && !LikeNoCase(c[0].AsString(), req.wildcard)) continue;
        rows.push_back({Value::Null(), index.head[0], index.head[1], index.head[2],
                        Value(index.name), c[0], c[1], c[2], c[3]});
      }
    }
  }
}

int64_t RuleOf(const Value& v) {
  if (v.IsNull()) return frNone;
  switch (Int(v)) {
    case SQL_CASCADE: return frCascade;
    case SQL_RESTRICT: return frRestrict;
    case SQL_SET_NULL: return frSetNull;
    default: return frNone;
  }
}

void ForeignKeys(const std::shared_ptr<ConnectionState>& state, const MetaInfoRequest& req,
                 const std::string& schema, std::vector<std::vector<Value>>& rows) {
  CatalogCall call(state);
  CatalogArg cat = call.Arg(req.catalog);
  CatalogArg sch = call.Arg(schema);
  CatalogArg tab = call.Arg(req.base_object);
  auto result = call.Run(
      [&](SQLHSTMT h) {
        return call.Call(Odbc().SQLForeignKeys, Odbc().SQLForeignKeysW, h, nullptr, 0, nullptr, 0, nullptr, 0, cat, CatalogCall::Len(cat),
                               sch, CatalogCall::Len(sch), tab, CatalogCall::Len(tab));
      },
      "SQLForeignKeys", /*optional=*/true);
  std::vector<std::string> seen;
  for (auto& r : result) {
    std::string name = r[11].AsString();
    if (!req.object.empty() && !os::EqualsFoldCase(name, req.object)) continue;
    Value fk_name = r[11].IsNull() ? Value::Null() : Value(name);
    if (req.kind == mkForeignKeys) {
      if (!req.wildcard.empty() && !LikeNoCase(name, req.wildcard)) continue;
      if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
      seen.push_back(name);
      rows.push_back({Value::Null(), TextOrNull(r[4]), TextOrNull(r[5]), TextOrNull(r[6]),
                      fk_name, TextOrNull(r[0]), TextOrNull(r[1]), TextOrNull(r[2]),
                      Value(RuleOf(r[10])), Value(RuleOf(r[9]))});
    } else {
      if (!req.wildcard.empty() && !LikeNoCase(r[7].AsString(), req.wildcard)) continue;
      rows.push_back({Value::Null(), TextOrNull(r[4]), TextOrNull(r[5]), TextOrNull(r[6]),
                      fk_name, TextOrNull(r[7]), TextOrNull(r[3]), Value(Int(r[8]))});
    }
  }
}

// "NAME;1" -> "NAME" and 1; names without a number stay as they are.
std::pair<std::string, Value> SplitProcNumber(const std::string& name) {
  size_t semi = name.rfind(';');
  if (semi == std::string::npos || semi + 1 == name.size()) return {name, Value::Null()};
  for (size_t i = semi + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return {name, Value::Null()};
  }
  // A number beyond 64 bits is no procedure number either.
  const std::optional<int64_t> number = os::ReadInt64(std::string_view(name).substr(semi + 1));
  if (!number) return {name, Value::Null()};
  return {name.substr(0, semi), Value(*number)};
}

void Procs(const std::shared_ptr<ConnectionState>& state, const ServerInfo& info,
           const MetaInfoRequest& req, const std::string& schema,
           std::vector<std::vector<Value>>& rows) {
  CatalogCall call(state);
  CatalogArg cat = call.Arg(req.catalog);
  CatalogArg sch = call.ExactPatternArg(schema);
  CatalogArg proc = call.Arg(req.wildcard.empty() ? "%" : req.wildcard);
  auto result = call.Run(
      [&](SQLHSTMT h) {
        return call.Call(Odbc().SQLProcedures, Odbc().SQLProceduresW, h, cat, CatalogCall::Len(cat), sch, CatalogCall::Len(sch), proc,
                              SQL_NTS);
      },
      "SQLProcedures", /*optional=*/true);
  for (auto& r : result) {
    TFDPhysObjectScope scope = ScopeOf(r[1].AsString(), false, info);
    if (!Wanted(req.scopes, scope)) continue;
    auto [name, overload] = SplitProcNumber(r[2].AsString());
    int64_t type = Int(r[7]) == SQL_PT_FUNCTION ? 1 : 0;
    rows.push_back({Value::Null(), TextOrNull(r[0]), TextOrNull(r[1]), Value::Null(), Value(name),
                    overload, Value(type), Value(int64_t{scope}),
                    r[3].IsNull() ? Value::Null() : Value(Int(r[3])),
                    r[4].IsNull() ? Value::Null() : Value(Int(r[4]))});
  }
}

int64_t ParamTypeOf(int64_t odbc_column_type) {
  switch (odbc_column_type) {
    case SQL_PARAM_INPUT: return 1;
    case SQL_PARAM_OUTPUT: return 2;
    case SQL_PARAM_INPUT_OUTPUT: return 3;
    case SQL_RETURN_VALUE: return 4;
    default: return 0;  // result-set columns are no parameters
  }
}

void ProcArgs(const std::shared_ptr<ConnectionState>& state, const MetaInfoRequest& req,
              const std::string& schema, std::vector<std::vector<Value>>& rows) {
  CatalogCall call(state);
  CatalogArg cat = call.Arg(req.catalog);
  CatalogArg sch = call.ExactPatternArg(schema);
  CatalogArg proc = call.ExactPatternArg(req.object);
  CatalogArg col = call.Arg(req.wildcard.empty() ? "%" : req.wildcard);
  auto result = call.Run(
      [&](SQLHSTMT h) {
        return call.Call(Odbc().SQLProcedureColumns, Odbc().SQLProcedureColumnsW, h, cat, CatalogCall::Len(cat), sch, CatalogCall::Len(sch),
                                    proc, CatalogCall::Len(proc), col, SQL_NTS);
      },
      "SQLProcedureColumns", /*optional=*/true);
  for (auto& r : result) {
    int64_t type = ParamTypeOf(Int(r[4]));
    if (type == 0) continue;
    std::string type_name = r[6].AsString();
    SqlTypeInfo t{static_cast<SQLSMALLINT>(Int(r[5])), static_cast<SQLULEN>(Int(r[7])),
                  static_cast<SQLSMALLINT>(Int(r[9])), type_name, false};
    TFDDataType data_type = DataTypeOf(t);
    TFDDataAttributes attributes = TypeAttributesOf(t);
    if (Int(r[11]) != SQL_NO_NULLS) attributes |= caAllowNull;
    bool numeric = data_type == dtBCD || data_type == dtFmtBCD || data_type == dtCurrency;
    rows.push_back({Value::Null(), TextOrNull(r[0]), TextOrNull(r[1]), Value::Null(),
                    TextOrNull(r[2]), Value::Null(), TextOrNull(r[3]),
                    Value(r.size() > 17 ? Int(r[17]) : int64_t{0}), Value(type),
                    Value(int64_t{data_type}), Value(type_name), Value(int64_t{attributes}),
                    Value(numeric ? Int(r[7]) : int64_t{0}), Value(numeric ? Int(r[9]) : 0),
                    Value(HasLength(data_type) ? Int(r[7]) : int64_t{0})});
  }
}

void Catalogs(const std::shared_ptr<ConnectionState>& state, const MetaInfoRequest& req,
              std::vector<std::vector<Value>>& rows) {
  CatalogCall call(state);
  const bool catalogs = req.kind == mkCatalogs;
  // The special forms of SQLTables: "%" with the other names empty lists catalogs or schemas.
  CatalogArg all = call.Text("%");
  CatalogArg none = call.Text("");
  auto result = call.Run(
      [&](SQLHSTMT h) {
        return catalogs ? call.Call(Odbc().SQLTables, Odbc().SQLTablesW, h, all, SQL_NTS, none, 0, none, 0, nullptr, 0)
                        : call.Call(Odbc().SQLTables, Odbc().SQLTablesW, h, none, 0, all, SQL_NTS, none, 0, nullptr, 0);
      },
      "SQLTables", /*optional=*/true);
  for (auto& r : result) {
    if (catalogs) {
      if (!req.wildcard.empty() && !LikeNoCase(r[0].AsString(), req.wildcard)) continue;
      rows.push_back({Value::Null(), TextOrNull(r[0])});
    } else {
      if (!req.wildcard.empty() && !LikeNoCase(r[1].AsString(), req.wildcard)) continue;
      rows.push_back({Value::Null(), TextOrNull(r[0]), TextOrNull(r[1])});
    }
  }
}

}  // namespace

void CatalogMetaInfo(const std::shared_ptr<ConnectionState>& state, const ServerInfo& info,
                     const MetaInfoRequest& req, std::vector<std::vector<Value>>& rows) {
  const std::string& schema = req.schema.empty() ? info.schema : req.schema;
  switch (req.kind) {
    case mkCatalogs:
    case mkSchemas:
      Catalogs(state, req, rows);
      break;
    case mkTables:
      Tables(state, info, req, schema, rows);
      break;
    case mkTableFields:
      TableFields(state, req, schema, rows);
      break;
    case mkIndexes:
    case mkIndexFields:
      Indexes(state, req, schema, rows);
      break;
    case mkPrimaryKey:
    case mkPrimaryKeyFields:
      PrimaryKeyRows(state, req, schema, rows);
      break;
    case mkForeignKeys:
    case mkForeignKeyFields:
      ForeignKeys(state, req, schema, rows);
      break;
    case mkProcs:
      if (req.base_object.empty()) Procs(state, info, req, schema, rows);  // no packages
      break;
    case mkProcArgs:
      ProcArgs(state, req, schema, rows);
      break;
    default:
      break;  // generators, packages, result-set and table-type fields: none over ODBC
  }
}

void RunMetaInfoSql(const std::shared_ptr<ConnectionState>& state, TFDPhysMetaInfoKind kind,
                    const std::string& text, const std::vector<Param>& params,
                    std::vector<std::vector<Value>>& rows) {
  DriverSql sql = ParseSqlParams(text);
  std::vector<Param> bound;
  for (const std::string& name : sql.param_names) {
    auto it = std::find_if(params.begin(), params.end(),
                           [&](const Param& p) { return os::EqualsFoldCase(p.name, name); });
    if (it == params.end()) {
      throw DacError(ErrorKind::kOther, "meta-information query lacks parameter :" + name);
    }
    bound.push_back(*it);
  }
  OdbcStatement statement(state);
  statement.Prepare(sql.native);
  if (!statement.Execute(bound)) return;
  const size_t width = MetaInfoColumns(kind).size();
  std::vector<Value> row;
  while (statement.Fetch(row)) {
    std::vector<Value> out(width);
    for (size_t i = 1; i < width && i < row.size(); ++i) {
      Value& v = row[i];
      if (const double* d = v.Get<double>(); d != nullptr && *d == static_cast<double>(
                                                                      static_cast<int64_t>(*d))) {
        out[i] = Value(static_cast<int64_t>(*d));
      } else if (const Decimal* dec = v.Get<Decimal>();
                 dec != nullptr && dec->text.find_first_of(".eE") == std::string::npos) {
        out[i] = Value(v.AsInt64());
      } else {
        out[i] = std::move(v);
      }
    }
    rows.push_back(std::move(out));
  }
}

}  // namespace lorvik::dac::odbc
