// Reading a definition and building its tables, rows, constraints, procedures and sequences.
#include "dbdef/db_xml.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/base64.h"
#include "core/exception_log.h"
#include "core/passwords.h"
#include "db/db_dialect.h"
#include "db/schema_triggers.h"
#include "db/sql_dialect.h"
#include "db/table_create.h"
#include "db/table_names.h"
#include "dbdef/builtin_definitions.h"
#include "dbdef/db_xml_stream.h"
#include "dbdef/db_xml_values.h"
#include "dbdef/definition_names.h"
#include "dbdef/packed_definition.h"
#include "platform/dac/command.h"
#include "platform/dac/error.h"
#include "platform/dac/identity_insert.h"
#include "platform/dac/query.h"
#include "platform/dac/sql_scanner.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"
#include "platform/os/guid.h"
#include "platform/os/text_case.h"
#include "platform/xml/xml_document.h"

namespace lorvik {
namespace {

constexpr const char* kCrLf = "\r\n";

// The name TableNames lists a table element under; FindTable finds an element by it.
std::string ListedTableName(std::string_view name) { return os::AsciiUpper(name); }

// Two tables of the definition whose names differ by case only ("teil" and "TEIL"): the tool finds
// its tables by name without regard to case, so it cannot tell them apart, whatever the server
// would take. Empty when there are none.
[[nodiscard]] std::string TablesOfOneName(pugi::xml_node root) {
  std::vector<std::pair<std::string, std::string>> seen;  // folded, as written
  // The elements TableNames lists.
  const pugi::xml_node first = root.first_child();
  for (pugi::xml_node t = std::strcmp(first.name(), "TABLES") == 0 ? first.first_child() : first; t; t = t.next_sibling()) {
    if (t.type() != pugi::node_element) continue;
    std::string name = DefinitionName(t), folded = os::FoldCase(name);
    for (const auto& [f, written] : seen)
      if (f == folded)
        return "The definition holds the tables " + written + " and " + name +
               ", whose names differ by case only: the tool finds tables by name without regard to case and "
               "cannot tell them apart";
    seen.emplace_back(std::move(folded), std::move(name));
  }
  return {};
}

// Parts of a ";"-separated list, trimmed, empty parts skipped.
[[nodiscard]] std::vector<std::string> SplitList(std::string_view list) {
  std::vector<std::string> out;
  while (!list.empty()) {
    auto pos = list.find(';');
    std::string part(os::Trim(list.substr(0, pos)));
    if (!part.empty()) out.push_back(part);
    if (pos == std::string_view::npos) break;
    list.remove_prefix(pos + 1);
  }
  return out;
}

// A column list of the definition ("A; B") as SQL writes it ("A, B"), each name through `name`.
template <typename Name>
[[nodiscard]] std::string SqlColumnList(std::string_view list, const Name& name) {
  std::string out;
  for (const auto& part : SplitList(list)) out += (out.empty() ? "" : ", ") + name(part);
  return out;
}

// Integer attribute; a missing or bad one leaves def.
[[nodiscard]] int IntAttr(pugi::xml_node node, const char* name, int def) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) return def;
  const char* v = a.value();
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  return (end == v || *end != '\0') ? def : static_cast<int>(n);
}

[[nodiscard]] std::string ExceptionClass(const std::exception& e) {
  return dynamic_cast<const dac::DacError*>(&e) ? "EFDDBEngineException" : "Exception";
}

[[nodiscard]] dac::FieldDef SchemaField(const char* name, dac::TFDDataType type, int size = 0) {
  dac::FieldDef f;
  f.name = name;
  f.data_type = type;
  f.size = size;
  return f;
}

// Bits of the schema tables in TDB_XML::schema_used_.
constexpr unsigned kSchemaFields = 1, kSchemaIndexes = 2, kSchemaIndexFields = 4, kSchemaForeignKeys = 8,
                   kSchemaForeignKeyFields = 16;

[[nodiscard]] std::unique_ptr<dac::MemTable> NewSchemaTable(std::initializer_list<dac::FieldDef> extra) {
  auto t = std::make_unique<dac::MemTable>();
  t->AddField(SchemaField("ROW_TYPE", dac::dtInt32));  // the metadata kind the row answers
  t->AddField(SchemaField("TABLE_NAME", dac::dtWideString, 255));
  for (const auto& f : extra) t->AddField(f);
  t->CreateDataSet();
  return t;
}

// The kind and name a routine's statement states (CREATE [OR REPLACE | OR ALTER] [EDITIONABLE]
// PROCEDURE | PROC | FUNCTION [schema.]name): what the server makes, whatever the definition's
// proc_type says. An empty kind for a text that is no such statement.
struct StatedRoutine {
  std::string kind, name;
  bool quoted = false;
};
[[nodiscard]] StatedRoutine RoutineStatedBy(std::string_view text) {
  const std::vector<dac::SqlToken> t = dac::SqlTokens(text, dac::SqlQuoting::kAlternative);
  const auto word = [&](size_t i, std::string_view w) {
    return i < t.size() && t[i].Is(dac::SqlTokenKind::kWord) && os::EqualsNoCase(t[i].text, w);
  };
  StatedRoutine r;
  size_t i = 0;
  if (!word(i++, "CREATE")) return r;
  if (word(i, "OR") && (word(i + 1, "REPLACE") || word(i + 1, "ALTER"))) i += 2;
  if (word(i, "EDITIONABLE") || word(i, "NONEDITIONABLE")) ++i;
  if (word(i, "FUNCTION")) r.kind = "FUNCTION";
  else if (word(i, "PROCEDURE") || word(i, "PROC")) r.kind = "PROCEDURE";
  else return r;
  for (++i; i < t.size() && (t[i].Is(dac::SqlTokenKind::kWord) || t[i].Is(dac::SqlTokenKind::kQuotedName)); i += 2) {
    r.quoted = t[i].Is(dac::SqlTokenKind::kQuotedName);
    r.name = t[i].Unquoted();
    if (i + 1 >= t.size() || t[i + 1].text != ".") break;
  }
  if (r.name.empty()) r.kind.clear();
  return r;
}

}  // namespace

TDB_XML::TDB_XML(dac::Connection* AConn_in, const std::string& Conn, const std::string& _db_type)
    : dbtype(_db_type) {
  DefaultUserPassword = StartingUserPassword();
  if (AConn_in) {
    FDConnection = AConn_in;
  } else {
    own_connection_ = std::make_unique<dac::Connection>(Conn);
    own_connection_->SetLoginPrompt(false);
    own_connection_->Open();
    FDConnection = own_connection_.get();
  }
  ResetSchemaTables();
}

TDB_XML::~TDB_XML() {
  MTab_.reset();
  if (own_connection_) own_connection_->Close();
}

void TDB_XML::Log(const std::string& text) {
  last_error_ = text;
  if (LogMemo) LogMemo->push_back(text);
}

TDBSystem TDB_XML::DatabaseSystem() const {
  const TDBSystem system = FDConnection->System();
  // system: definitions exist for Access, SQL Server and Oracle only, a property of the definition
  // files, not of a system's SQL
  return IsSystem(system, TDBSystem::kPostgres) ? TDBSystem::kUnknown : system;
}

std::string TDB_XML::QuoteName(const std::string& name) const {
  if (!meta_) meta_ = ConnectionMetadataOf(*FDConnection);
  return meta_->QuoteBareNamePartIfNeeded(name, npObject);
}

pugi::xml_node TDB_XML::Root() const { return XmlDoc.document_element(); }

pugi::xml_node TDB_XML::FindTable(const std::string& TableName) const {
  const pugi::xml_node tables = Root().child("TABLES");
  if (pugi::xml_node exact = DefinitionChild(tables, TableName)) return exact;
  // A table the file names in lower or mixed case, asked for as listed.
  const std::string listed = ListedTableName(TableName);
  for (pugi::xml_node t : tables.children())
    if (t.type() == pugi::node_element && ListedTableName(DefinitionName(t)) == listed) return t;
  return {};
}

// --- loading ------------------------------------------------------------------------------

int TDB_XML::LoadFromRes(bool DoCreateIfNotExist) {
  std::string_view packed = BuiltinDefinition(dbtype);
  if (packed.empty()) {
    XmlDoc.reset();
    ClearStreamed();
    last_error_ = "no built-in definition named " + dbtype;
    return -1;
  }
  return LoadPacked(packed, DoCreateIfNotExist);
}

int TDB_XML::LoadPacked(std::string_view packed, bool DoCreateIfNotExist) {
  std::string why;
  XmlDoc.reset();
  ClearStreamed();
  xml_text_ = UnpackedText();
  if (LoadStreamed(packed)) {
    PrepareLoad(DoCreateIfNotExist);
    return Root() ? RefuseTablesOfOneName() : -3;
  }
  if (!UnpackDefinition(packed, xml_text_, &why)) {
    Log("Definition " + dbtype + " cannot be unpacked: " + why);
    return -2;
  }
  PrepareLoad(DoCreateIfNotExist);
  // Large definitions are parsed where they were unpacked; the text stays with the document.
  if (!ParseXmlInPlace(XmlDoc, xml_text_.data(), xml_text_.size())) {
    std::string xml;
    (void)UnpackDefinition(packed, xml);  // unpacked once above: the same text again, for the message
    LogParseError(xml);
    xml_text_ = UnpackedText();
    return -3;
  }
  return Root() ? RefuseTablesOfOneName() : -3;
}

int TDB_XML::RefuseTablesOfOneName() {
  const std::string twins = TablesOfOneName(Root());
  if (twins.empty()) return 0;
  Log(twins);
  return -4;
}

bool TDB_XML::LoadStreamed(std::string_view packed) {
  auto def = std::make_unique<StreamedDefinition>();
  if (!ReadDefinitionStreamed(packed, *def)) return false;
  if (!ParseXmlInPlace(XmlDoc, def->skeleton.data(), def->skeleton.size())) {
    XmlDoc.reset();
    return false;
  }
  // The reader and the parser must agree on the row sections, one for one.
  std::vector<std::pair<const void*, std::size_t>> index;
  for (pugi::xml_node t : Root().child("TABLES").children())
    for (pugi::xml_node r : t.children("ROWS")) index.emplace_back(r.internal_object(), index.size());
  if (index.size() != def->sections.size()) {
    XmlDoc.reset();
    return false;
  }
  std::sort(index.begin(), index.end());
  streamed_ = std::move(def);
  streamed_index_ = std::move(index);
  return true;
}

void TDB_XML::ClearStreamed() {
  streamed_index_.clear();
  streamed_.reset();
}

const StreamedRows* TDB_XML::StreamedSection(pugi::xml_node rows) const {
  const void* key = rows.internal_object();
  auto it = std::lower_bound(streamed_index_.begin(), streamed_index_.end(), std::make_pair(key, std::size_t{0}));
  if (it == streamed_index_.end() || it->first != key || !streamed_) return nullptr;
  return &streamed_->sections[it->second];
}

void TDB_XML::PrepareLoad(bool DoCreateIfNotExist) {
  Main_PF_S_List.clear();
  TTabS.clear();
  ITabS.clear();
  AktTab_.clear();
  MTab_.reset();
  if (DoCreateIfNotExist && DialectOf(DatabaseSystem()).has_tablespaces) AskTablespaces();
}

void TDB_XML::AskTablespaces() {
  TTabS.clear();
  ITabS.clear();
  if (!DialectOf(DatabaseSystem()).has_tablespaces) return;
  dac::Query q(FDConnection);
  q.SetSQL(
      "SELECT TABLESPACE_NAME FROM USER_TABLESPACES WHERE STATUS = 'ONLINE' AND CONTENTS = 'PERMANENT' AND "
      "TABLESPACE_NAME <> 'SYSTEM'");
  std::vector<std::string> names;
  try {
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) names.push_back(q.Fields(0).AsString());
  } catch (const std::exception& e) {
    // reason: `Log` keeps the error for the run's log and the caller's `last_error_`
    Log(std::string("Error at : USER_TABLESPACES") + kCrLf + e.what());
  }
  if (ChooseTablespaces) ChooseTablespaces(names, TTabS, ITabS);
  // The names go into the statements unquoted: only an offered one is taken.
  auto offered = [&](std::string& chosen) {
    if (!chosen.empty() && std::find(names.begin(), names.end(), chosen) == names.end()) {
      Log("Tablespace not offered by the server, not used : " + chosen);
      chosen.clear();
    }
  };
  offered(TTabS);
  offered(ITabS);
  if (TTabS.empty() && ITabS.empty() && LogMemo) {
    std::string list;
    for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
    LogMemo->push_back("No tablespace chosen, tables and indexes go to the user's default tablespace. Offered : " +
                       (list.empty() ? std::string("none") : list));
  }
}

void TDB_XML::LogParseError(std::string_view f) {
  pugi::xml_document scratch;
  XmlParseError err;
  ParseXml(scratch, f, &err);
  Log(err.reason + "errorcode : " + std::to_string(err.code) + kCrLf + "line : " + std::to_string(err.line) + kCrLf +
      "linepos : " + std::to_string(err.column) + kCrLf + "filepos : " + std::to_string(err.offset) + kCrLf +
      err.source_line);
}

pugi::xml_node TDB_XML::LoadXML(std::string_view f, bool DoCreateIfNotExist) {
  PrepareLoad(DoCreateIfNotExist);
  ClearStreamed();
  xml_text_ = UnpackedText();
  if (!ParseXml(XmlDoc, f)) {
    LogParseError(f);
    return {};
  }
  if (f.empty()) EnsureXmlDeclaration(XmlDoc);
  for (pugi::xml_node n : XmlDoc.children())
    if (n.type() == pugi::node_element && dbtype == n.attribute("dbType").value()) {
      if (const std::string twins = TablesOfOneName(n); !twins.empty()) {
        Log(twins);
        return {};
      }
      return n;
    }
  return {};
}

void TDB_XML::TableNames(TTableName* Sl) const {
  pugi::xml_node root = Root();
  if (!Sl || !root) return;
  Sl->Clear();
  pugi::xml_node first = root.first_child();
  pugi::xml_node tables = std::strcmp(first.name(), "TABLES") == 0 ? first.first_child() : first;
  for (pugi::xml_node t = tables; t; t = t.next_sibling())
    if (t.type() == pugi::node_element) Sl->Add(ListedTableName(DefinitionName(t)), "TABLE");
}

std::vector<std::string> TDB_XML::NamesTooLong(TDBSystem System, uint64_t ServerVersion,
                                               const std::vector<std::string>& Names) {
  const size_t limit = ServerNameLimit(System, ServerVersion);
  std::vector<std::string> tooLong;
  if (limit == 0) return tooLong;
  for (const std::string& name : Names)
    if (ServerNameLength(System, name) > limit && std::find(tooLong.begin(), tooLong.end(), name) == tooLong.end())
      tooLong.push_back(name);
  return tooLong;
}

std::vector<std::string> TDB_XML::LiveNamesTooLong(TDBSystem System, uint64_t ServerVersion, const TTableName& Tables,
                                                   const std::string& Suffix, bool Constraints) {
  std::vector<std::string> names;
  for (const auto& e : Tables) {
    names.push_back(e->Entry() + Suffix);
    if (e->TableType() != "TABLE") continue;
    const TFKMemTab* tab = ReadTableShape(e->Entry());
    if (!tab) continue;
    // Columns are made under ColumnNameFromSource, within every limit; names that meet after it
    // are LiveNamesThatMeet's.
    for (const auto& i : tab->Definition.indexes) names.push_back(i.name);
    if (Constraints)
      for (const auto& c : tab->FKList) names.push_back(c.first);
  }
  return NamesTooLong(System, ServerVersion, names);
}

std::vector<std::string> TDB_XML::LiveNamesThatMeet(
    const dac::Connection& Dest, TDBSystem System, uint64_t ServerVersion, const TTableName& Tables,
    const std::string& Suffix, bool Constraints,
    const std::map<std::string, std::vector<std::pair<std::string, std::string>>>& Added,
    const std::vector<std::string>* AllTables) {
  std::vector<std::string> meetings;
  // Each name as (the source's, the one written bare, as the creation and the script write it):
  // two source names meet where the written ones are held as one.
  using Named = std::vector<std::pair<std::string, std::string>>;
  const auto pairs = [&](const Named& names, const std::string& kind, const std::string& where) {
    for (size_t i = 0; i < names.size(); ++i)
      for (size_t j = i + 1; j < names.size(); ++j)
        if (names[i].first != names[j].first &&
            Dest.SameCatalogName(Dest.CatalogNameOf(names[i].second), Dest.CatalogNameOf(names[j].second)))
          if (std::string m = kind + " " + names[i].first + " and " + names[j].first + where;
              std::find(meetings.begin(), meetings.end(), m) == meetings.end())
            meetings.push_back(std::move(m));
  };
  const auto same = [](const std::string& n) { return std::pair(n, n); };
  Named tables, allIndexes, keys;
  std::vector<std::pair<std::string, std::string>> constraints;  // (name, its table)
  for (const auto& e : Tables) {
    if (!AllTables) tables.push_back(same(e->Entry() + Suffix));
    if (e->TableType() != "TABLE") continue;
    const TFKMemTab* tab = ReadTableShape(e->Entry());
    if (!tab) continue;
    Named columns, indexes;
    for (const auto& f : tab->Definition.fields)
      columns.emplace_back(f.name, ColumnNameFromSource(f.name, System, ServerVersion));
    for (const auto& i : tab->Definition.indexes) indexes.push_back(same(i.name));
    pairs(columns, "columns", " of table " + e->Entry());
    if (!DialectOf(System).folds_bare_names_upper) pairs(indexes, "indexes", " of table " + e->Entry());
    allIndexes.insert(allIndexes.end(), indexes.begin(), indexes.end());
    for (const auto& i : tab->Definition.indexes)
      if (i.options & ixPrimary) constraints.emplace_back(i.name, e->Entry());
    if (Constraints)
      for (const auto& c : tab->FKList) {
        keys.push_back(same(c.first));
        constraints.emplace_back(c.first, e->Entry());
      }
  }
  for (const auto& [table, columns] : Added) pairs(columns, "columns", " of table " + table);
  if (AllTables)
    for (const std::string& t : *AllTables) {
      tables.push_back(same(t + Suffix));
      // A held table's constraints the script adds meet a new table's as well.
      if (!Constraints || Tables.IndexOf(t, [](std::string_view h, std::string_view n) { return h == n; }) >= 0) continue;
      if (const TFKMemTab* tab = ReadTableShape(t))
        for (const auto& c : tab->FKList) {
          keys.push_back(same(c.first));
          constraints.emplace_back(c.first, t);
        }
    }
  pairs(tables, "tables", "");
  // An index name is the schema's on a server that keeps one name space for them, the table's elsewhere.
  if (DialectOf(System).folds_bare_names_upper) pairs(allIndexes, "indexes", "");
  pairs(keys, "foreign keys", "");
  // SQL Server keeps tables and constraints in one name space (2714), the same spelling too.
  if (DialectOf(System).name_objects_sql)
    for (const auto& [table, written] : tables)
      for (const auto& [name, of] : constraints)
        if (Dest.SameCatalogName(Dest.CatalogNameOf(written), Dest.CatalogNameOf(name)))
          if (std::string m = "table " + table + " and constraint " + name + " of table " + of;
              std::find(meetings.begin(), meetings.end(), m) == meetings.end())
            meetings.push_back(std::move(m));
  return meetings;
}

std::vector<std::string> TDB_XML::NamesHeldByConstraints(dac::Connection& Dest, TDBSystem System,
                                                         const std::vector<std::string>& Names) {
  std::vector<std::string> held;
  const TDBDialect& d = DialectOf(System);
  if (!d.name_objects_sql || !d.name_holders_sql) return held;
  for (const std::string& n : Names) {
    const std::string name = Dest.CatalogNameOf(n);
    dac::Query q(&Dest);
    q.SetSQL(d.name_holders_sql(name, false, name, Dest.ServerVersion()));
    q.Open();
    if (!q.Eof()) held.push_back(n + " (a constraint of table " + q.ValueOf("TABLE_NAME").AsString() + ")");
  }
  return held;
}

std::string TDB_XML::NamesHeldText(const std::vector<std::string>& Held) {
  std::string text = "The destination holds the names of tables to be made: ";
  for (size_t i = 0; i < Held.size(); ++i) text += (i ? "; " : "") + Held[i];
  return text;
}

std::string TDB_XML::NamesMeetText(const std::vector<std::string>& Meetings, const std::string& Holder) {
  std::string text = Holder + " holds names apart that the destination takes for one: ";
  for (size_t i = 0; i < Meetings.size(); ++i) text += (i ? "; " : "") + Meetings[i];
  return text;
}

std::vector<std::string> TDB_XML::NamesTooLong(TDBSystem System, uint64_t ServerVersion, const TTableName& Tables) const {
  if (!Root()) return {};
  std::vector<std::string> names;
  auto check = [&](const std::string& name) { names.push_back(name); };
  for (const auto& e : Tables) {
    const pugi::xml_node table = FindTable(e->Entry());
    if (!table) continue;
    check(DefinitionName(table));
    for (const char* section : {"FIELDS", "INDEXES", "CONSTRAINTS"})
      for (pugi::xml_node n : table.child(section).children())
        if (n.type() == pugi::node_element) check(DefinitionName(n));
    // The key named after the table is the tool's own name, cut to the limit where it is made.
  }
  for (pugi::xml_node n : Root().child("FUNCPROCS").children())
    if (n.type() == pugi::node_element) check(DefinitionName(n));
  return NamesTooLong(System, ServerVersion, names);
}

std::string TDB_XML::NameLimitText(TDBSystem System, uint64_t ServerVersion, const std::vector<std::string>& Names,
                                   const std::string& Holder) {
  const TDBDialect& d = DialectOf(System);
  const std::string unit = d.name_units > 0 ? " characters" : " bytes";
  std::string list;
  for (const auto& n : Names)
    list += (list.empty() ? "" : ", ") + n + " (" + std::to_string(ServerNameLength(System, n)) + unit + ")";
  // The version that takes longer names, as major.minor.
  const std::string before = d.long_name_bytes > 0 && ServerVersion < d.long_names_from
                                 ? " before " + std::to_string(d.long_names_from / 100000000) + "." +
                                       std::to_string(d.long_names_from / 1000000 % 100)
                                 : "";
  return std::string(d.display_name) + before + " takes names of at most " +
         std::to_string(ServerNameLimit(System, ServerVersion)) + unit + "; " + Holder + " has longer ones: " + list;
}

// --- one table ----------------------------------------------------------------------------

void TDB_XML::ResetSchemaTables() {
  // Made anew only when used: every table load asks twice, and most tables fill two of them.
  const unsigned used = FSchemaTab ? schema_used_ : ~0u;
  schema_used_ = 0;
  if (used & kSchemaFields)
    FSchemaTab = NewSchemaTable({SchemaField("RECNO", dac::dtInt32), SchemaField("COLUMN_NAME", dac::dtWideString, 128),
                                 SchemaField("COLUMN_POSITION", dac::dtInt32), SchemaField("COLUMN_DATATYPE", dac::dtInt32),
                                 SchemaField("COLUMN_ATTRIBUTES", dac::dtUInt32), SchemaField("COLUMN_PRECISION", dac::dtInt32),
                                 SchemaField("COLUMN_SCALE", dac::dtInt32), SchemaField("COLUMN_LENGTH", dac::dtInt32)});
  if (used & kSchemaIndexes)
    KSchemaTab = NewSchemaTable({SchemaField("RECNO", dac::dtInt32), SchemaField("INDEX_NAME", dac::dtWideString, 128),
                                 SchemaField("INDEX_TYPE", dac::dtInt32)});
  if (used & kSchemaIndexFields)
    KFSchemaTab = NewSchemaTable({SchemaField("RECNO", dac::dtInt32), SchemaField("INDEX_NAME", dac::dtWideString, 128),
                                  SchemaField("COLUMN_NAME", dac::dtWideString, 128)});
  if (used & kSchemaForeignKeys)
    FKSchemaTab = NewSchemaTable({SchemaField("FKEY_NAME", dac::dtWideString, 128),
                                  SchemaField("PKEY_TABLE_NAME", dac::dtWideString, 128)});
  if (used & kSchemaForeignKeyFields)
    FKFSchemaTab = NewSchemaTable({SchemaField("FKEY_NAME", dac::dtWideString, 128),
                                   SchemaField("COLUMN_NAME", dac::dtWideString, 255),
                                   SchemaField("PKEY_COLUMN_NAME", dac::dtWideString, 128)});
}

void TDB_XML::MakeTabAdapter(const std::string& Tab, bool forwrite, TFKMemTab*& MTab, const std::string& where) {
  (void)where;
  MTab_ = std::make_unique<TFKMemTab>();
  MTab_->Definition.name = Tab;
  MTab_->Definition.format.max_bcd_scale = 0;
  ResetSchemaTables();
  MTab = MTab_.get();
  if (forwrite) ReadLiveTable(Tab, *MTab_);
}

int TDB_XML::MissingTable(const std::string& TableName, bool DoCreateIfNotExist) {
  // Reading asks about tables the definition may not hold; a creation was asked to make it.
  if (!DoCreateIfNotExist) return 0;
  Log("Error at : " + TableName + kCrLf + "The definition holds no table of that name");
  return -1;
}

bool TDB_XML::TableExists(const std::string& TableName) { return !HeldTableName(TableName).empty(); }

std::string TDB_XML::HeldTableName(const std::string& TableName) {
  // The one name: a driver that can look a single table up does; the others list the tables
  // the name matches as a pattern.
  const std::string held = CatalogNameOf(TableName);
  dac::MetaInfoRequest req;
  req.kind = dac::mkTables;
  req.object = held;
  req.wildcard = held;
  req.table_kinds = 1u << dac::tkTable;
  const auto tables = FDConnection->GetMetaInfo(req);
  const int col = tables->FindFieldIndex("TABLE_NAME");
  for (const auto& row : tables->AllRows())
    if (FDConnection->SameCatalogName(row[static_cast<size_t>(col)].AsString(), held))
      return row[static_cast<size_t>(col)].AsString();
  return {};
}

std::string TDB_XML::SqlNameOf(const std::string& Name) {
  if (!meta_) meta_ = ConnectionMetadataOf(*FDConnection);
  if (meta_->IsPlainIdentifier(Name) && !meta_->IsReservedWord(Name)) return Name;
  return meta_->QuoteBareNamePart(CatalogNameOf(Name), npObject);
}

std::string TDB_XML::CatalogNameOf(const std::string& Name) {
  // Made bare where it stands bare, so folded as the server folds a bare name (on Oracle teil is
  // TEIL); made quoted otherwise, so held as written.
  if (!meta_) meta_ = ConnectionMetadataOf(*FDConnection);
  return meta_->IsPlainIdentifier(Name) ? FDConnection->CatalogNameOf(Name) : Name;
}

std::vector<std::string> TDB_XML::LiveCheckNames(const std::string& HeldTable) {
  const TDBDialect& d = DialectOf(DatabaseSystem());
  if (!d.check_names_sql) return {};
  const std::string sql = d.check_names_sql(HeldTable, FDConnection->ServerVersion());
  dac::Query q(FDConnection);
  q.SetSQL(sql);
  q.Open();
  std::vector<std::string> names;
  for (const auto& r : q.VisibleRows()) names.push_back(r[0].AsString());
  return names;
}

int TDB_XML::LoadTable(const std::string& TableName, TFKMemTab*& MTab, bool DoCreateIfNotExist,
                       bool CreateUserGuid, bool CheckLoad, const std::function<void(int, int)>& Progress_in) {
  if (CheckLoad && AktTab_ == TableName && MTab_) {
    MTab = MTab_.get();
    return 0;
  }
  pugi::xml_node table = FindTable(TableName);
  if (!table) return MissingTable(TableName, DoCreateIfNotExist);
  if (TabLabel) TabLabel(DefinitionName(table));
  MakeTabAdapter(TableName, false, MTab, {});
  TFKMemTab& tab = *MTab_;
  int result = 0;
  bool created_by_rows = false;
  for (pugi::xml_node section : table.children()) {
    std::string kind = section.name();
    if (kind == "FIELDS") {
      if (ActLabel) ActLabel("FIELDS");
      for (pugi::xml_node col : section.children()) {
        std::string name = DefinitionName(col);
        auto& fields = tab.Definition.fields;
        if (std::any_of(fields.begin(), fields.end(), [&](const TableFieldDef& f) { return f.name == name; })) continue;
        TableFieldDef fd;
        fd.name = name;
        fd.type = static_cast<TFieldType>(IntAttr(col, "dataType", ftUnknown));
        fd.size = IntAttr(col, "size", 0);
        fd.precision = IntAttr(col, "prec", 0);
        fd.required = std::strcmp(col.attribute("notnull").value(), "1") == 0;
        int scale = IntAttr(col, "scale", 0);
        fields.push_back(fd);
        tab.MemoList.push_back(fd.size);
        bool identity = fd.type == ftAutoInc;
        if (identity) tab.IdentityColumn = name;
        DdlColumn c = FieldDefToColumn(fd, tab.Definition.update, static_cast<int>(fields.size()));
        tab.AddField(name, c.data_type, fd.size, fd.required && !identity);
        dac::TFDDataAttributes attrs = c.attributes;
        if (fd.required && !identity)
          attrs &= ~static_cast<uint32_t>(dac::caAllowNull);
        else
          attrs |= dac::caAllowNull;
        schema_used_ |= kSchemaFields;
        // A currency column's places are those creation gives it (19 and 4 unless the definition
        // names others): the scripts write its type from them.
        const bool currency = c.data_type == dac::dtCurrency;
        FSchemaTab->AppendRecord({int64_t{dac::mkTableFields}, TableName, int64_t(fields.size()), name, int64_t(fields.size()),
                                  int64_t{c.data_type}, int64_t{attrs}, int64_t{currency ? c.precision : fd.precision},
                                  int64_t{currency ? c.scale : scale != 0 ? scale : fd.size}, int64_t{fd.size}});
      }
    } else if (kind == "INDEXES") {
      if (ActLabel) ActLabel("INDEXES");
      for (pugi::xml_node idx : section.children()) {
        std::string name = DefinitionName(idx);
        auto& indexes = tab.Definition.indexes;
        if (std::any_of(indexes.begin(), indexes.end(), [&](const TableIndexDef& i) { return i.name == name; })) continue;
        TableIndexDef id;
        id.name = name;
        id.fields = idx.attribute("fields").value();
        int type = dac::ikNonUnique;
        if (std::strcmp(idx.attribute("unique").value(), "1") == 0) {
          id.options |= ixUnique;
          type = dac::ikUnique;
        }
        if (std::strcmp(idx.attribute("primary").value(), "1") == 0) {
          id.options |= ixPrimary;
          type = dac::ikPrimaryKey;
        }
        indexes.push_back(id);
        tab.IndexDefs().push_back({name, id.fields, (id.options & ixUnique) != 0, (id.options & ixPrimary) != 0, false});
        schema_used_ |= kSchemaIndexes | kSchemaIndexFields;
        KSchemaTab->AppendRecord({int64_t{dac::mkIndexes}, TableName, int64_t(indexes.size()), name, int64_t{type}});
        int n = 0;
        for (const auto& col : SplitList(id.fields))
          KFSchemaTab->AppendRecord({int64_t{dac::mkIndexFields}, TableName, int64_t{++n}, name, col});
      }
    } else if (kind == "ROWS") {
      if (ActLabel) ActLabel("ROWS");
      if (loaddata && DoCreateIfNotExist) created_by_rows = CreateWithRows(table, section, tab, CreateUserGuid,
                                                                           Progress_in, result);
    }
  }
  if (DoCreateIfNotExist && !created_by_rows) (void)CreateTableNow(table, tab, result);  // a failure is in result
  AktTab_ = TableName;
  return result;
}

// On the embedded database a new table and its rows go in as one transaction, not one each
// for the table, its key and its rows. When the rows fail, the table is still left created
// and empty, as when each step commits on its own.
bool TDB_XML::CreateWithRows(pugi::xml_node table, pugi::xml_node rows, TFKMemTab& MTab, bool CreateUserGuid,
                             const std::function<void(int, int)>& Progress_in, int& result) {
  bool joint = DialectOf(DatabaseSystem()).file_database && !FDConnection->InTransaction();
  if (joint) {
    try {
      FDConnection->StartTransaction();
    } catch (const std::exception&) {
      NotifyHandledException();
      joint = false;  // each step then reports for itself, as without the transaction
    }
  }
  if (!joint) {
    if (!CreateTableNow(table, MTab, result)) return false;
    if (!InsertRows(table, rows, MTab, CreateUserGuid, Progress_in)) result = -1;
    return true;
  }
  const bool created = CreateTableNow(table, MTab, result);
  bool rows_in = false;
  if (created) rows_in = InsertRows(table, rows, MTab, CreateUserGuid, Progress_in);
  if (created && !rows_in) {
    result = -1;
    try {
      FDConnection->Rollback();
    } catch (const std::exception&) {
      // the failed rows are the error reported (`result` is -1); `CreateTableNow` makes the table again below
    }
    (void)CreateTableNow(table, MTab, result);
    return true;
  }
  try {
    FDConnection->Commit();  // also what a failed creation did make, as without the transaction
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log(std::string("Error at : ") + "ROWS : " + DefinitionName(table) + kCrLf + e.what() + kCrLf + ExceptionClass(e));
    result = -1;
    try {
      FDConnection->Rollback();
    } catch (const std::exception&) {
      // the failure above is the one `Log` keeps and `result` returns
    }
  }
  return created;
}

std::vector<std::pair<std::string, std::string>> TDB_XML::IdentityColumns() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (pugi::xml_node t : Root().child("TABLES").children())
    for (pugi::xml_node f : t.child("FIELDS").children())
      if (IntAttr(f, "dataType", 0) == ftAutoInc) out.emplace_back(DefinitionName(t), DefinitionName(f));
  return out;
}

std::string TDB_XML::MadeColumnName(const std::string& Column) const {
  return ColumnNameFromSource(Column, DatabaseSystem(), FDConnection->ServerVersion());
}

std::map<std::string, std::string> TDB_XML::HeldColumns(const std::string& HeldTable, pugi::xml_node Table) {
  std::map<std::string, std::string> out;
  if (HeldTable.empty() || !Table) return out;
  dac::MetaInfoRequest req;
  req.kind = dac::mkTableFields;
  req.base_object = HeldTable;
  std::vector<std::string> held, written;
  try {
    auto cols = FDConnection->GetMetaInfo(req);
    const int col = cols->FindFieldIndex("COLUMN_NAME");
    for (const auto& row : cols->AllRows())
      if (col >= 0) held.push_back(row[static_cast<std::size_t>(col)].AsString());
  } catch (const dac::DacError&) {
    NotifyHandledException();  // columns not read are named as made
    return out;
  }
  for (pugi::xml_node f : Table.child("FIELDS").children()) written.push_back(DefinitionName(f));
  const std::vector<std::string> names =
      ColumnNamesInHeldTable(written, held, DatabaseSystem(), FDConnection->ServerVersion());
  for (size_t i = 0; i < written.size(); ++i) out.emplace(os::FoldCase(written[i]), names[i]);
  return out;
}

bool TDB_XML::CreateTableNow(pugi::xml_node table, TFKMemTab& MTab, int& result) {
  std::string name = DefinitionName(table);
  std::string failing;
  try {
    if (TableExists(name)) return false;
    const bool sequences = DialectOf(DatabaseSystem()).counters_by_sequence;
    if (sequences && !MTab.IdentityColumn.empty()) {
      // A sequence the definition lists under the name an earlier cut gave stays the counter's
      // own, as databases made from this definition have it: no second sequence beside it.
      // A counter whose joined name another table's counter makes too takes a name of its own.
      std::vector<std::pair<std::string, std::string>> counters = IdentityColumns();
      for (auto& counter : counters) counter.second = MadeColumnName(counter.second);
      const std::string column = MadeColumnName(MTab.IdentityColumn);
      const bool apart = IdentityNamesYield(name, column, counters);
      std::string sequence = IdentitySequenceName(name, column, apart);
      const std::string earlier = EarlierIdentitySequenceName(name, column);
      pugi::xml_node listed = Root() ? DefinitionChild(Root().child("FUNCPROCS"), earlier) : pugi::xml_node();
      if (!apart && earlier != sequence && listed && !listed.first_child()) sequence = earlier;
      MTab.Definition.update.generator_name = sequence;
    }
    CreateTableOptions options;
    options.parts = tpTable | tpPrimaryKey | tpIndexes;
    // Oracle before 12 gets a counter's sequence and trigger only from these parts (from 12 the
    // sequence comes whatever the parts): a counter of another kind would be made without them,
    // and the comparison would then find the counter missing.
    if (dbtype == "DATA" || (sequences && !MTab.IdentityColumn.empty()))
      options.parts |= tpGenerators | tpTriggers;
    options.table_tablespace = TTabS;
    options.index_tablespace = ITabS;
    // The statements take the table's name as SQL text: one that cannot stand bare goes quoted,
    // so a quote or a point in it is part of the name.
    if (!meta_) meta_ = ConnectionMetadataOf(*FDConnection);
    MTab.Definition.name = meta_->IsPlainIdentifier(name) ? name : meta_->QuoteBareNamePart(name, npObject);
    TableDefinition made = MTab.Definition;
    for (TableFieldDef& f : made.fields) f.name = MadeColumnName(f.name);
    for (TableIndexDef& i : made.indexes) {
      std::string fields;
      for (const std::string& n : SplitFieldList(i.fields)) {
        if (!fields.empty()) fields += ';';
        fields += MadeColumnName(n);
      }
      i.fields = fields;
    }
    CreateTable(*FDConnection, made, options, &failing);
    return TableExists(name);
  } catch (const std::exception& e) {
    Log(std::string("Error at : ") + "CreataTable : " + name + kCrLf + e.what() + kCrLf + ExceptionClass(e) + kCrLf +
        failing);
    result = -1;
    return CodeForException(false);
  }
}

// All rows of a table go in through one prepared INSERT inside one transaction: the same rows as
// posting them one by one, without a round of statement preparation per row. The rows come from
// the document, or decoded already when the definition was read streamed.
bool TDB_XML::InsertRows(pugi::xml_node table, pugi::xml_node rows, TFKMemTab& MTab, bool CreateUserGuid,
                         const std::function<void(int, int)>& Progress_in) {
  const std::string name = DefinitionName(table);
  const auto& fields = MTab.Definition.fields;
  if (fields.empty()) return true;
  const StreamedRows* streamed = StreamedSection(rows);
  int count = 0;
  if (streamed)
    count = streamed->count();
  else
    for (pugi::xml_node r = rows.child("ROW"); r; r = r.next_sibling("ROW")) ++count;
  if (Progress_in) Progress_in(0, count);
  if (count == 0) return true;

  const bool user_table = name == "LORVIK_USER";
  int guid_column = -1, password_column = -1;
  std::string columns, markers;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    columns += (i ? "," : "") + QuoteName(MadeColumnName(fields[i].name));
    markers += (i ? ",:P" : ":P") + std::to_string(i);
    if (user_table && fields[i].name == "USERGUID") guid_column = static_cast<int>(i);
    if (user_table && fields[i].name == "PASSWORD") password_column = static_cast<int>(i);
  }
  const bool identity_insert = DialectOf(DatabaseSystem()).identity_insert_switch && !MTab.IdentityColumn.empty();
  const bool own_transaction = !FDConnection->InTransaction();
  std::string statement = "INSERT INTO " + QuoteName(name) + " (" + columns + ") VALUES (" + markers + ")";
  int row_no = 0;
  // Each column's value of the current row; from the document, the decoded texts live in dom_bytes.
  std::vector<RowCell> cells(fields.size());
  std::vector<std::string> dom_bytes(streamed ? 0 : fields.size());
  std::vector<const char*> texts(fields.size());
  std::optional<StreamedRows::Cursor> cursor;
  if (streamed) cursor.emplace(*streamed);
  pugi::xml_node r = streamed ? pugi::xml_node() : rows.child("ROW");
  auto next_row = [&]() -> bool {
    if (cursor) return cursor->Next(cells);
    if (!r) return false;
    // One walk over a row's attributes finds every column's value ("c<n>", the first one counts),
    // in place of a search by name per column.
    std::fill(texts.begin(), texts.end(), nullptr);
    for (pugi::xml_attribute a = r.first_attribute(); a; a = a.next_attribute()) {
      std::size_t i = 0;
      if (RowColumnIndex(a.name(), i) && i < fields.size() && !texts[i]) texts[i] = a.value();
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      RowCell& cell = cells[i];
      cell = RowCell{};
      if (!texts[i] || *texts[i] == '\0') continue;
      cell.null = false;
      cell.invalid = !Base64Decode(texts[i], dom_bytes[i], Base64Padding::kRequired);
      cell.bytes = dom_bytes[i];
    }
    r = r.next_sibling("ROW");
    return true;
  };
  try {
    std::optional<dac::IdentityInsertSwitch> identity;
    if (identity_insert) identity.emplace(*FDConnection, QuoteName(name));
    try {
      if (own_transaction) FDConnection->StartTransaction();
      dac::Command insert(FDConnection);
      insert.SetCommandText(statement);
      auto& params = insert.Params();
      for (std::size_t i = 0; i < fields.size() && i < params.size(); ++i)
        params[i].data_type = FieldDefToColumn(fields[i], MTab.Definition.update, static_cast<int>(i + 1)).data_type;
      insert.Prepare();
      while (next_row()) {
        ++row_no;
        for (std::size_t i = 0; i < fields.size(); ++i) {
          const RowCell& cell = cells[i];
          int col = static_cast<int>(i);
          if (cell.null && CreateUserGuid && col == guid_column) {
            params[i].value = dac::Value(os::NewGuidString());
            continue;
          }
          if (cell.null && col == password_column && !DefaultUserPassword.empty()) {
            std::string hashed;
            HashPassword(DefaultUserPassword, hashed);
            params[i].value = dac::Value(hashed);
            continue;
          }
          if (cell.invalid)
            throw dac::DacError(dac::ErrorKind::kOther, "row " + std::to_string(row_no) + ", column " + fields[i].name +
                                                            ": value is not valid Base64");
          if (cell.null)
            params[i].value = dac::Value();
          else
            AssignRowTextValue(cell.bytes, fields[i].type, params[i].value);  // reuses the text storage
        }
        insert.Execute();
        if (Progress_in) Progress_in(row_no, count);
      }
      insert.Unprepare();
      if (own_transaction) FDConnection->Commit();
    } catch (const std::exception& e) {
      if (own_transaction && FDConnection->InTransaction()) {
        try {
          FDConnection->Rollback();
        } catch (const std::exception&) {
          // the failure rethrown below is the one `Log` keeps and the caller is answered
        }
      }
      // The session holds IDENTITY_INSERT for one table: left on, the next table's rows fail too.
      if (identity) identity->OffAfterFailure(e);
      throw;
    }
    if (identity) identity->Off();
    return true;
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log(std::string("Error at : ") + "ROWS : " + name + " (row " + std::to_string(row_no) + ")" + kCrLf + e.what() +
        kCrLf + ExceptionClass(e) + kCrLf + statement);
    return false;
  }
}

// --- constraints ----------------------------------------------------------------------------

int TDB_XML::DoFKList(const std::string& TableName, bool DoCreateIfNotExist, std::vector<std::string>* script) {
  pugi::xml_node table = FindTable(TableName);
  if (!table) return MissingTable(TableName, DoCreateIfNotExist);
  if (TabLabel) TabLabel(DefinitionName(table));
  TFKMemTab* tab = nullptr;
  MakeTabAdapter(TableName, false, tab, {});
  AktTab_.clear();  // the fields of this table are not loaded
  const TDBDialect& d = DialectOf(DatabaseSystem());
  if (!d.takes_constraints) return 0;
  pugi::xml_node cons = table.child("CONSTRAINTS");
  if (ActLabel) ActLabel("CONSTRAINTS");
  for (pugi::xml_node c : cons.children()) {
    TFKItem item{c.attribute("pkey_table_name").value(), c.attribute("column_name").value(),
                 c.attribute("pkey_column_name").value(), c.attribute("check").value(),
                 c.attribute("constraint_type").value(), c.attribute("delete_rule").value(),
                 c.attribute("update_rule").value()};
    item.DISABLED = std::string_view(c.attribute("disabled").value()) == "1";
    if (item.CONSTRAINT_TYPE == "R") {
      schema_used_ |= kSchemaForeignKeys | kSchemaForeignKeyFields;
      FKSchemaTab->AppendRecord({int64_t{dac::mkForeignKeys}, TableName, std::string(DefinitionName(c)), item.PKEY_TABLE_NAME});
      // One row a column pair, as a catalog lists them.
      const std::vector<std::string> from = SplitList(item.COLUMN_NAME), to = SplitList(item.PKEY_COLUMN_NAME);
      for (size_t k = 0; k < to.size(); ++k)
        FKFSchemaTab->AppendRecord({int64_t{dac::mkForeignKeyFields}, TableName, std::string(DefinitionName(c)),
                                    from.size() == to.size() ? from[k] : item.COLUMN_NAME, to[k]});
    }
    tab->FKList.emplace_back(DefinitionName(c), std::move(item));
  }
  if (!DoCreateIfNotExist || tab->FKList.empty()) return 0;
  std::string first, second;
  int result = 0;
  try {
    // The name the table was made by: the listed one may differ from it beyond ASCII.
    const std::string held = HeldTableName(DefinitionName(table));
    // A table the system keeps otherwise (a sequence's table) is not made: it gets no constraints.
    if (held.empty()) return 0;
    std::vector<std::string> existing, checks;
    try {
      checks = LiveCheckNames(held);
    } catch (const dac::DacError&) {
      NotifyHandledException();  // checks not known are added, and a refusal reported, as before
    }
    dac::MetaInfoRequest req;
    req.kind = dac::mkForeignKeys;
    req.base_object = held;
    auto fks = FDConnection->GetMetaInfo(req);
    int name_col = fks->FindFieldIndex("FKEY_NAME");
    for (const auto& row : fks->AllRows())
      if (name_col >= 0) existing.push_back(row[static_cast<std::size_t>(name_col)].AsString());
    // From that version the counter's sequence is its default, and the old trigger is kept off.
    const bool sequence_default = d.sequence_default_from > 0 && FDConnection->ServerVersion() >= d.sequence_default_from;
    std::string identity;
    for (pugi::xml_node f : table.child("FIELDS").children())
      if (IntAttr(f, "dataType", 0) == ftAutoInc) identity = DefinitionName(f);
    // Table and constraint names as the table was made: one that cannot stand bare goes quoted (a
    // blank or a bracket in it would make another statement, and a failing key is passed over).
    if (!meta_) meta_ = ConnectionMetadataOf(*FDConnection);
    const auto sql_name = [this](const std::string& bare) { return SqlNameOf(bare); };
    // Columns as the table's creation made and wrote them (a blank as "_", a reserved word quoted
    // as the server folds it); a table an earlier version made holds a column by its earlier name.
    std::map<std::string, std::map<std::string, std::string>> held_columns;  // table -> folded -> held
    const auto column_name = [&](const std::string& table, const std::string& definition, const std::string& written) {
      std::string bare = MadeColumnName(written);
      const std::vector<std::string> earlier = EarlierColumnNames(written);
      if (earlier.size() > 1 || earlier.front() != bare) {
        auto [at, fresh] = held_columns.try_emplace(table);
        if (fresh) at->second = HeldColumns(table, FindTable(definition));
        if (const auto it = at->second.find(os::FoldCase(written)); it != at->second.end()) bare = it->second;
      }
      return meta_->ReadsAsOneBareName(bare) && !meta_->IsReservedWord(bare) ? bare : SqlNameOf(bare);
    };
    // The referenced table as it is held, so a name made quoted is named so.
    const auto table_name = [&](const std::string& bare) {
      const std::string parent = HeldTableName(bare);
      return parent.empty() ? SqlNameOf(bare) : meta_->QuoteBareNamePartIfNeeded(parent, npObject);
    };
    const std::string held_sql = meta_->QuoteBareNamePartIfNeeded(held, npObject);
    for (const auto& [name, item] : tab->FKList) {
      first.clear();
      second.clear();
      // The definitions' trigger texts are PL/SQL.
      if (item.CONSTRAINT_TYPE == "T" && !item.CHECK.empty() && d.proc_language == TProcLanguage::kPlSql) {
        first = "CREATE OR REPLACE TRIGGER " + QuoteName(name) + " " + item.CHECK + " ";
        auto at = item.CHECK.find(":new.");
        auto dual = item.CHECK.find("FROM DUAL");
        // A trigger the source held disabled is made disabled.
        if (item.DISABLED ||
            (sequence_default && item.CHECK.find("BEFORE INSERT") != std::string::npos && at != std::string::npos &&
             dual != std::string::npos && dual > at &&
             os::EqualsNoCase(os::Trim(item.CHECK.substr(at + 5, dual - at - 5)), identity)))
          second = "ALTER TRIGGER " + QuoteName(name) + " DISABLE";
      } else if (item.CONSTRAINT_TYPE == "C" && !item.CHECK.empty()) {
        first = "ALTER TABLE " + held_sql + " ADD CONSTRAINT " + sql_name(name) + " CHECK(" + item.CHECK + ")";
      } else if (item.CONSTRAINT_TYPE == "R") {
        const std::string parent = HeldTableName(item.PKEY_TABLE_NAME);
        first = "ALTER TABLE " + held_sql + " ADD CONSTRAINT " + sql_name(name) + " FOREIGN KEY(" +
                SqlColumnList(item.COLUMN_NAME, [&](const std::string& c) { return column_name(held, DefinitionName(table), c); }) +
                ") REFERENCES " + table_name(item.PKEY_TABLE_NAME) + " (" +
                SqlColumnList(item.PKEY_COLUMN_NAME, [&](const std::string& c) { return column_name(parent, item.PKEY_TABLE_NAME, c); }) +
                ")" + item.UPDATE_RULE + item.DELETE_RULE;
      }
      if (first.empty()) continue;
      const std::string held_name = CatalogNameOf(name);
      const auto named = [&](const std::vector<std::string>& names) {
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& n) { return FDConnection->SameCatalogName(n, held_name); });
      };
      // A check already on the table is there as a foreign key is (a second creation).
      const bool present = named(existing) || (item.CONSTRAINT_TYPE == "C" && named(checks));
      if (!present) {
        // One refused object leaves the table's others to be made.
        try {
          FDConnection->ExecSQL(first);
          if (!second.empty()) FDConnection->ExecSQL(second);
        } catch (const std::exception& e) {
          NotifyHandledException();
          // A refused foreign key is passed over, as a definition's keys to tables of another kind
          // are, but named in the log so that its loss is seen.
          Log(std::string("Error at : ") + first + kCrLf + second + kCrLf + e.what() + kCrLf + ExceptionClass(e));
          if (item.CONSTRAINT_TYPE != "R") result = -1;
        }
      } else if (script) {
        script->push_back(item.CONSTRAINT_TYPE == "T" ? first + kCrLf + "/" : first);
        if (!second.empty()) script->push_back(second);
      }
    }
  } catch (const std::exception& e) {
    NotifyHandledException();
    Log(std::string("Error at : ") + first + kCrLf + second + kCrLf + e.what() + kCrLf + ExceptionClass(e));
    return -1;
  }
  return result;
}

// --- procedures and sequences -------------------------------------------------------------

void TDB_XML::DoGlobal(bool DoCreateIfNotExist) {
  std::vector<std::string> list;
  GetSequenceList(list, DoCreateIfNotExist);
}

void TDB_XML::GetSequenceList(std::vector<std::string>& List, bool DoCreateIfNotExist) {
  List.clear();
  if (!Root()) return;
  for (pugi::xml_node f : Root().child("FUNCPROCS").children()) {
    std::string name = DefinitionName(f);
    if (std::any_of(Main_PF_S_List.begin(), Main_PF_S_List.end(), [&](const ProcEntry& p) { return p.name == name; }))
      continue;
    ProcEntry entry{name, !f.first_child(), {}};
    for (pugi::xml_node para : f.children())
      entry.items.push_back({f.attribute("proc_type").value(), para.attribute("ora").value(),
                             para.attribute("sql").value(), para.attribute("acc").value()});
    Main_PF_S_List.push_back(std::move(entry));
  }
  const TDBSystem system = DatabaseSystem();
  for (const ProcEntry& entry : Main_PF_S_List) {
    std::string statement;
    try {
      if (entry.is_sequence) {
        if (!DialectOf(system).counters_by_sequence) continue;
        dac::Query q(FDConnection);
        q.SetSQL("select SEQUENCE_NAME from USER_SEQUENCES where SEQUENCE_NAME=" +
                 dac::SqlStringLiteral(CatalogNameOf(entry.name)));
        q.Open();
        if (!q.IsEmpty()) continue;
        statement = "CREATE SEQUENCE " + SqlNameOf(entry.name);
        List.push_back(statement + ";");
        if (DoCreateIfNotExist) FDConnection->ExecSQL(statement);
        continue;
      }
      for (const TPFItem& item : entry.items) {
        // system: the definition keeps one text per system, which one is a property of the files
        statement = IsSystem(system, TDBSystem::kOracle)   ? item.ORATEXT
                    : IsSystem(system, TDBSystem::kMSSQL)  ? item.SQLTEXT
                    : IsSystem(system, TDBSystem::kAccess) ? item.ACCTEXT
                                                           : "";
        // Without a text for this system nothing is created, so existence need not be asked.
        if (statement.empty()) continue;
        const StatedRoutine stated = RoutineStatedBy(statement);
        if (stated.kind.empty() ? ProcedureExists(entry.name, item.PROC_TYPE, false)
                                : ProcedureExists(stated.name, stated.kind, stated.quoted))
          continue;
        List.push_back(statement);
        if (DoCreateIfNotExist) FDConnection->ExecSQL(statement);
      }
    } catch (const std::exception& e) {
      // reason: `Log` keeps the error for the run's log and the caller's `last_error_`
      Log(std::string("Error at : ") + statement + kCrLf + e.what() + kCrLf + ExceptionClass(e));
    }
  }
}

bool TDB_XML::ProcedureExists(const std::string& name, const std::string& kind, bool quoted) {
  const TDBDialect& d = DialectOf(DatabaseSystem());
  // A bare name is held as the server folds it (on Oracle cleanup is CLEANUP).
  if (!meta_) meta_ = ConnectionMetadataOf(*FDConnection);
  const std::string held = !quoted && meta_->ReadsAsOneBareName(name) ? FDConnection->CatalogNameOf(name) : name;
  if (d.procedure_text_sql) {
    try {
      dac::Query q(FDConnection);
      q.SetSQL(d.procedure_text_sql(held, kind));
      q.Open();
      return !q.IsEmpty();
    } catch (const dac::DacError&) {
      if (!d.procedure_text_refuses_missing) throw;
      return CodeForException(false);
    }
  }
  dac::MetaInfoRequest req;
  req.kind = dac::mkProcs;
  auto procs = FDConnection->GetMetaInfo(req);
  int col = procs->FindFieldIndex("PROC_NAME");
  for (const auto& row : procs->AllRows())
    if (col >= 0 && FDConnection->SameCatalogName(row[static_cast<std::size_t>(col)].AsString(), held))
      return true;
  return false;
}

// --- triggers and schema tables -------------------------------------------------------------

void TDB_XML::GetTrigger(const std::string& TableName, std::vector<TriggerInfo>& STriggerList, bool full) {
  TFKMemTab* tab = nullptr;
  // Reading only (nothing is created): neither fails.
  (void)LoadTable(TableName, tab, false, false, false);
  (void)DoFKList(TableName, false, nullptr);
  // The definitions' trigger texts are PL/SQL.
  if (DialectOf(DatabaseSystem()).proc_language != TProcLanguage::kPlSql || !MTab_) return;
  for (const auto& [name, item] : MTab_->FKList) {
    // A disabled trigger runs on no statement: it asks the database for none, as a source's does.
    if (item.CONSTRAINT_TYPE != "T" || item.CHECK.empty() || item.DISABLED) continue;
    TriggerInfo info{TableName + "." + OraTriggerEvents(item.CHECK), {}, {}};
    if (full) {
      info.name = name;
      info.text = "CREATE OR REPLACE TRIGGER " + QuoteName(name) + " " + item.CHECK + " " + kCrLf + "/";
    }
    STriggerList.push_back(std::move(info));
  }
}

dac::MemTable* TDB_XML::Getschema(int MetaInfoKind, const std::string& TableName, const std::string& Filter) {
  dac::MemTable* t = nullptr;
  switch (MetaInfoKind) {
    case dac::mkTableFields: t = FSchemaTab.get(); schema_used_ |= kSchemaFields; break;
    case dac::mkIndexes: t = KSchemaTab.get(); schema_used_ |= kSchemaIndexes; break;
    case dac::mkIndexFields: t = KFSchemaTab.get(); schema_used_ |= kSchemaIndexFields; break;
    case dac::mkForeignKeys: t = FKSchemaTab.get(); schema_used_ |= kSchemaForeignKeys; break;
    case dac::mkForeignKeyFields: t = FKFSchemaTab.get(); schema_used_ |= kSchemaForeignKeyFields; break;
    default: return nullptr;
  }
  std::string filter =
      "ROW_TYPE=" + std::to_string(MetaInfoKind) + " AND TABLE_NAME=" + dac::SqlStringLiteral(TableName);
  if (!Filter.empty()) filter += " AND " + Filter;
  t->SetFilter(filter);
  t->SetFiltered(true);
  t->First();
  return t;
}

}  // namespace lorvik
