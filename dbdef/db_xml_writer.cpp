// The file side of a definition: writing a packed definition file from a live database, reading
// it back, dumping it as plain XML and logging field differences.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "db/db_dialect.h"
#include "db/schema_triggers.h"
#include "db/sql_dialect.h"
#include "db/table_names.h"
#include "core/exception_log.h"
#include "platform/os/ascii.h"
#include "platform/os/private_files.h"
#include "platform/os/text_case.h"
#include "platform/dac/sql_text.h"
#include "dbdef/db_xml.h"
#include "dbdef/db_xml_values.h"
#include "dbdef/definition_names.h"
#include "dbdef/packed_definition.h"
#include "platform/dac/error.h"
#include "platform/dac/query.h"
#include "platform/xml/xml_document.h"

namespace lorvik {
namespace {

constexpr const char* kXmlCrLf = "\r\n";

// Names of the field types by number, as definitions write them.
constexpr std::array<const char*, 52> kFieldTypeNames = {
    "Unknown",   "String",      "SmallInt",     "Integer",     "Word",          "Boolean",     "Float",
    "Currency",  "BCD",         "Date",         "Time",        "DateTime",      "Bytes",       "VarBytes",
    "AutoInc",   "Blob",        "Memo",         "Graphic",     "FmtMemo",       "ParadoxOle",  "dBaseOle",
    "TypedBinary", "Cursor",    "FixedChar",    "WideString",  "LargeInt",      "ADT",         "Array",
    "Reference", "DataSet",     "HugeBlob",     "HugeClob",    "Variant",       "Interface",   "Dispatch",
    "Guid",      "SQLTimeStamp", "FMTBcdField", "FixedWideChar", "WideMemo",    "SQLTimeStamp", "String",
    "LongWord",  "ShortInt",    "Byte",         "Extended",    "Connection",    "Params",      "Stream",
    "SQLTimeStampOffset", "Object", "Single"};

// The field type of a live column, from the data-access layer's data type and attributes.
struct TypeRow {
  dac::TFDDataType data_type;
  TFieldType plain;
  TFieldType fixed;  // with caFixedLen
};
constexpr TypeRow kTypeRows[] = {
    {dac::dtAnsiString, ftString, ftFixedChar},   {dac::dtWideString, ftWideString, ftFixedWideChar},
    {dac::dtSByte, ftShortint, ftShortint},       {dac::dtByte, ftByte, ftByte},
    {dac::dtInt16, ftSmallint, ftSmallint},       {dac::dtUInt16, ftWord, ftWord},
    {dac::dtInt32, ftInteger, ftInteger},         {dac::dtUInt32, ftLongWord, ftLongWord},
    {dac::dtInt64, ftLargeint, ftLargeint},       {dac::dtUInt64, ftLargeint, ftLargeint},
    {dac::dtBoolean, ftBoolean, ftBoolean},       {dac::dtSingle, ftSingle, ftSingle},
    {dac::dtDouble, ftFloat, ftFloat},            {dac::dtExtended, ftExtended, ftExtended},
    {dac::dtCurrency, ftCurrency, ftCurrency},    {dac::dtBCD, ftBCD, ftBCD},
    {dac::dtFmtBCD, ftFMTBcd, ftFMTBcd},          {dac::dtDate, ftDate, ftDate},
    {dac::dtTime, ftTime, ftTime},                {dac::dtDateTime, ftDateTime, ftDateTime},
    {dac::dtDateTimeStamp, ftTimeStamp, ftTimeStamp}, {dac::dtTimeIntervalDS, ftOraInterval, ftOraInterval},
    {dac::dtByteString, ftVarBytes, ftBytes},     {dac::dtBlob, ftBlob, ftBlob},
    {dac::dtMemo, ftMemo, ftMemo},                {dac::dtWideMemo, ftWideMemo, ftWideMemo},
    {dac::dtWideHMemo, ftWideMemo, ftWideMemo},   {dac::dtXML, ftDBaseOle, ftDBaseOle},
    {dac::dtHBlob, ftOraBlob, ftOraBlob},         {dac::dtHMemo, ftOraClob, ftOraClob},
    {dac::dtGUID, ftGuid, ftGuid},
};

[[nodiscard]] TFieldType LiveFieldType(int data_type, uint32_t attributes) {
  if (attributes & dac::caAutoInc) return ftAutoInc;
  for (const auto& row : kTypeRows)
    if (row.data_type == data_type) return (attributes & dac::caFixedLen) ? row.fixed : row.plain;
  return ftUnknown;
}

void WriteFile(const std::string& path, const std::string& text) {
  if (!WriteDefinitionFile(path, text)) throw dac::DacError(dac::ErrorKind::kOther, "cannot write " + path);
}

pugi::xml_node ChildOrNew(pugi::xml_node parent, const std::string& name) {
  pugi::xml_node n = parent.child(name.c_str());
  return n ? n : parent.append_child(name.c_str());
}

// The element of the named object, made when the file holds none. A control character would
// not read back as it was written: such a name stops the writer before any file is written.
pugi::xml_node ObjectOrNew(pugi::xml_node parent, const std::string& name) {
  pugi::xml_node n = DefinitionChild(parent, name);
  if (n) return n;
  if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
    throw dac::DacError(dac::ErrorKind::kOther, std::string("The name \"") + name + "\" in " + parent.name() +
                                                    " holds a control character; a definition file cannot keep it");
  return AppendDefinitionChild(parent, name);
}

void SetAttr(pugi::xml_node node, const char* name, const std::string& value) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) a = node.append_attribute(name);
  a.set_value(value.c_str());
}

[[nodiscard]] std::string RuleText(const char* what, int kind) {
  const char* action = kind == dac::frCascade   ? "CASCADE"
                       : kind == dac::frSetNull ? "SET NULL"
                       : kind == dac::frSetDefault ? "SET DEFAULT"
                                                   : nullptr;
  return action ? std::string(" ON ") + what + " " + action + kXmlCrLf : std::string();
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "; ") + p;
  return out;
}

// Column values of a meta-information answer by column name.
std::string Text(const dac::MemTable& t, const dac::Row& row, const char* column) {
  int i = t.FindFieldIndex(column);
  return i < 0 ? std::string() : row[static_cast<std::size_t>(i)].AsString();
}
[[nodiscard]] int64_t Number(const dac::MemTable& t, const dac::Row& row, const char* column) {
  int i = t.FindFieldIndex(column);
  return i < 0 || row[static_cast<std::size_t>(i)].IsNull() ? 0 : row[static_cast<std::size_t>(i)].AsInt64();
}

[[nodiscard]] bool ExcludedFromWriter(const std::string& name) {
  return name.find("-intern") != std::string::npos || name.find("_intern") != std::string::npos ||
         os::AsciiUpper(name) == "KEY_MEASURED_QUANTITY";
}

}  // namespace

const char* FieldTypeName(int field_type) {
  return field_type >= 0 && field_type < static_cast<int>(kFieldTypeNames.size()) ? kFieldTypeNames[field_type]
                                                                                  : "Unknown";
}

// Reads a live table's columns, indexes, keys and constraints; what fails to read is missing.
void TDB_XML::ReadLiveTable(const std::string& Tab, TFKMemTab& MTab) {
  dac::MetaInfoRequest req;
  req.base_object = Tab;
  try {
    req.kind = dac::mkTableFields;
    auto cols = FDConnection->GetMetaInfo(req);
    for (const auto& row : cols->AllRows()) {
      TableFieldDef f;
      f.name = Text(*cols, row, "COLUMN_NAME");
      uint32_t attrs = static_cast<uint32_t>(Number(*cols, row, "COLUMN_ATTRIBUTES"));
      f.type = LiveFieldType(static_cast<int>(Number(*cols, row, "COLUMN_DATATYPE")), attrs);
      int data_type = static_cast<int>(Number(*cols, row, "COLUMN_DATATYPE"));
      bool decimal = data_type == dac::dtBCD || data_type == dac::dtFmtBCD;
      f.size = decimal ? static_cast<int>(Number(*cols, row, "COLUMN_SCALE"))
                       : static_cast<int>(Number(*cols, row, "COLUMN_LENGTH"));
      f.precision = static_cast<int>(Number(*cols, row, "COLUMN_PRECISION"));
      if (!decimal && f.type != ftFloat && f.type != ftSingle && f.type != ftExtended && f.type != ftCurrency)
        f.precision = 0;
      if (f.type != ftString && f.type != ftFixedChar && f.type != ftWideString && f.type != ftFixedWideChar &&
          f.type != ftBytes && f.type != ftVarBytes && !decimal)
        f.size = 0;
      f.required = (attrs & dac::caAllowNull) == 0;
      MTab.Definition.fields.push_back(f);
      MTab.MemoList.push_back(f.size);
      if (f.type == ftAutoInc) MTab.IdentityColumn = f.name;
    }
  } catch (const std::exception&) {
    NotifyHandledException();  // the fields read so far
  }
  auto add_indexes = [&](dac::TFDPhysMetaInfoKind kind, dac::TFDPhysMetaInfoKind fields_kind) {
    try {
      req.kind = kind;
      req.object.clear();
      auto idx = FDConnection->GetMetaInfo(req);
      for (const auto& row : idx->AllRows()) {
        std::string name = Text(*idx, row, "INDEX_NAME");
        int type = static_cast<int>(Number(*idx, row, "INDEX_TYPE"));
        auto& list = MTab.Definition.indexes;
        if (name.empty() ||
            std::any_of(list.begin(), list.end(), [&](const TableIndexDef& i) { return i.name == name; }))
          continue;
        dac::MetaInfoRequest freq = req;
        freq.kind = fields_kind;
        freq.object = name;
        auto fields = FDConnection->GetMetaInfo(freq);
        std::vector<std::string> cols;
        TableIndexDef def;
        def.name = name;
        for (const auto& f : fields->AllRows()) {
          cols.push_back(Text(*fields, f, "COLUMN_NAME"));
          if (Text(*fields, f, "SORT_ORDER") == "D") def.options |= ixDescending;
        }
        def.fields = Join(cols);
        if (type == dac::ikUnique || kind == dac::mkPrimaryKey) def.options |= ixUnique;
        if (type == dac::ikPrimaryKey || kind == dac::mkPrimaryKey) def.options |= ixPrimary | ixUnique;
        list.push_back(def);
      }
    } catch (const std::exception&) {
      NotifyHandledException();  // the indexes read so far
    }
  };
  add_indexes(dac::mkIndexes, dac::mkIndexFields);
  add_indexes(dac::mkPrimaryKey, dac::mkPrimaryKeyFields);
  try {
    req.kind = dac::mkForeignKeys;
    req.object.clear();
    auto fks = FDConnection->GetMetaInfo(req);
    for (const auto& row : fks->AllRows()) {
      std::string name = Text(*fks, row, "FKEY_NAME");
      dac::MetaInfoRequest freq = req;
      freq.kind = dac::mkForeignKeyFields;
      freq.object = name;
      auto fields = FDConnection->GetMetaInfo(freq);
      std::vector<std::string> cols, pcols;
      for (const auto& f : fields->AllRows()) {
        cols.push_back(Text(*fields, f, "COLUMN_NAME"));
        pcols.push_back(Text(*fields, f, "PKEY_COLUMN_NAME"));
      }
      TFKItem item;
      item.CONSTRAINT_TYPE = "R";
      item.COLUMN_NAME = Join(cols);
      item.PKEY_COLUMN_NAME = Join(pcols);
      item.PKEY_TABLE_NAME = Text(*fks, row, "PKEY_TABLE_NAME");
      item.DELETE_RULE = RuleText("DELETE", static_cast<int>(Number(*fks, row, "DELETE_RULE")));
      item.UPDATE_RULE = RuleText("UPDATE", static_cast<int>(Number(*fks, row, "UPDATE_RULE")));
      MTab.FKList.emplace_back(name, std::move(item));
    }
  } catch (const std::exception&) {
    NotifyHandledException();  // the foreign keys read so far
  }
  ReadLiveConstraints(Tab, MTab);
}

void TDB_XML::ReadLiveConstraints(const std::string& Tab, TFKMemTab& MTab) {
  const TIndexDdl ddl = DialectOf(DatabaseSystem()).index_ddl;
  auto rows = [&](const std::string& sql) {
    dac::Query q(FDConnection);
    q.SetSQL(sql);
    q.Open();
    return q.VisibleRows();
  };
  try {
    if (ddl == TIndexDdl::kTransactSql) {
      // The views list every schema's tables and constraints: ours are those of the table the
      // unqualified name reaches.
      const uint64_t version = FDConnection->ServerVersion();
      const std::string in_table = MSSQLInTableSchema("TABLE_SCHEMA", Tab, version);
      for (const auto& r : rows("SELECT CONSTRAINT_NAME,CONSTRAINT_TYPE FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS "
                                "WHERE CONSTRAINT_TYPE<>'FOREIGN KEY' AND TABLE_NAME =" + MSSQLNameLiteral(Tab) +
                                in_table)) {
        std::string name = r[0].AsString(), type = r[1].AsString();
        TFKItem item;
        item.CONSTRAINT_TYPE = type == "PRIMARY KEY" ? "P" : type == "UNIQUE" ? "U" : type == "CHECK" ? "C" : "";
        if (item.CONSTRAINT_TYPE.empty()) continue;
        if (item.CONSTRAINT_TYPE == "C") {
          for (const auto& c : rows(DialectOf(DatabaseSystem()).check_clause_sql(name, Tab, version)))
            item.CHECK = c[0].AsString();
        } else {
          std::vector<std::string> cols;
          for (const auto& c : rows("SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.CONSTRAINT_COLUMN_USAGE WHERE "
                                    "TABLE_NAME = " + MSSQLNameLiteral(Tab) + in_table +
                                    " AND CONSTRAINT_NAME = " + MSSQLNameLiteral(name)))
            cols.push_back(c[0].AsString());
          item.COLUMN_NAME = Join(cols);
        }
        MTab.FKList.emplace_back(name, std::move(item));
      }
    } else if (ddl == TIndexDdl::kOracle) {
      std::vector<std::pair<std::string, std::string>> checks;
      for (const auto& c : rows("select SEARCH_CONDITION, CONSTRAINT_NAME from USER_CONSTRAINTS where "
                                "GENERATED='USER NAME' and CONSTRAINT_TYPE = 'C' and TABLE_NAME = " + dac::SqlStringLiteral(Tab)))
        checks.emplace_back(c[1].AsString(), c[0].AsString());
      for (const auto& r : rows("select CONSTRAINT_NAME, CONSTRAINT_TYPE from USER_CONSTRAINTS where "
                                "CONSTRAINT_TYPE<>'R' and TABLE_NAME = " + dac::SqlStringLiteral(Tab) +
                                " order by CONSTRAINT_TYPE")) {
        std::string name = r[0].AsString(), type = r[1].AsString();
        TFKItem item;
        item.CONSTRAINT_TYPE = type;
        if (type == "C") {
          auto it = std::find_if(checks.begin(), checks.end(), [&](const auto& c) { return c.first == name; });
          if (it == checks.end()) continue;  // system-generated (NOT NULL) checks are not written
          item.CHECK = it->second;
        } else {
          std::vector<std::string> cols;
          for (const auto& c : rows("select COLUMN_NAME from USER_IND_COLUMNS where INDEX_NAME=" + dac::SqlStringLiteral(name) +
                                    " and TABLE_NAME = " + dac::SqlStringLiteral(Tab)))
            cols.push_back(c[0].AsString());
          item.COLUMN_NAME = Join(cols);
        }
        MTab.FKList.emplace_back(name, std::move(item));
      }
      dac::Query q(FDConnection);
      q.SetSQL("select TRIGGER_NAME, TRIGGERING_EVENT, TRIGGER_BODY, TRIGGER_TYPE, DESCRIPTION, WHEN_CLAUSE, STATUS from "
               "USER_TRIGGERS where TABLE_NAME = " + dac::SqlStringLiteral(Tab) + " order by TRIGGER_NAME");
      q.Open();
      for (; !q.Eof(); q.Next()) {
        const TOraTriggerRow row = OraTriggerRowOf(q);
        TFKItem item;
        item.CONSTRAINT_TYPE = "T";
        // The short form files have always held, where it makes the same trigger; else the whole
        // header (UPDATE OF columns, REFERENCING, level, WHEN, a compound trigger).
        const std::string whole = OraTriggerAfterName(row, Tab);
        const std::string short_form =
            row.type.substr(0, row.type.find(' ')) + " " + row.event + " ON " + Tab + " FOR EACH ROW " + row.body;
        item.CHECK = OraSameCode(whole, short_form) ? short_form : whole;
        item.DISABLED = q.FieldByName("STATUS").AsString() == "DISABLED";
        MTab.FKList.emplace_back(row.name, std::move(item));
      }
    }
  } catch (const std::exception&) {
    NotifyHandledException();  // the constraints read so far
  }
}

void TDB_XML::SaveToFile() {
  if (DefinitionFileName.empty()) throw dac::DacError(dac::ErrorKind::kOther, "no definition file name given");
  std::vector<std::string> tl;
  for (const auto& name : FDConnection->GetTableNames({}, 1u << dac::tkTable))
    if (!ExcludedFromWriter(name)) tl.push_back(name);

  pugi::xml_document doc;
  std::string packed, xml;
  if (std::filesystem::exists(DefinitionFileName)) {
    if (!ReadDefinitionFile(DefinitionFileName, packed)) throw dac::DacError(dac::ErrorKind::kOther, "cannot read " + DefinitionFileName);
    std::string why;
    if (!UnpackDefinition(packed, xml, &why))
      throw dac::DacError(dac::ErrorKind::kOther, DefinitionFileName + ": " + why);
    XmlParseError err;
    if (!ParseXml(doc, xml, &err))
      throw dac::DacError(dac::ErrorKind::kOther, DefinitionFileName + ": " + err.reason + " line " + std::to_string(err.line));
  }
  EnsureXmlDeclaration(doc);
  pugi::xml_node db;
  for (pugi::xml_node n : doc.children("DB"))
    if (dbtype == n.attribute("dbType").value()) db = n;
  if (!db) {
    db = doc.append_child("DB");
    db.append_attribute("dbType") = dbtype.c_str();
  }
  pugi::xml_node tables = ChildOrNew(db, "TABLES");
  run_index_names_.clear();
  for (const std::string& name : tl) {
    TFKMemTab* tab = nullptr;
    MakeTabAdapter(name, true, tab, {});
    std::string element = os::AsciiUpper(name);
    if (TabLabel) TabLabel(element);
    pugi::xml_node t = ObjectOrNew(tables, element);
    if (ActLabel) ActLabel("FIELDS");
    pugi::xml_node fields = ChildOrNew(t, "FIELDS");
    for (const TableFieldDef& f : tab->Definition.fields) {
      pugi::xml_node col = ObjectOrNew(fields, os::AsciiUpper(f.name));
      if (std::strcmp(col.attribute("fieldType").value(), "AutoInc") != 0) {
        SetAttr(col, "dataType", std::to_string(f.type));
        SetAttr(col, "fieldType", FieldTypeName(f.type));
        if (f.required)
          SetAttr(col, "notnull", "1");
        else
          col.remove_attribute("notnull");
      }
      if (f.size != 0) SetAttr(col, "size", std::to_string(f.size));
      if (f.precision != 0) SetAttr(col, "prec", std::to_string(f.precision));
    }
    if (ActLabel) ActLabel("INDEXES");
    pugi::xml_node indexes = ChildOrNew(t, "INDEXES");
    for (const TableIndexDef& i : tab->Definition.indexes) {
      std::string iname = os::AsciiUpper(i.name);
      auto pos = std::lower_bound(run_index_names_.begin(), run_index_names_.end(), iname);
      if (pos != run_index_names_.end() && *pos == iname)
        throw dac::DacError(dac::ErrorKind::kOther, "Duplicate IndexName = " + iname + " in Table = " + name);
      run_index_names_.insert(pos, iname);
      pugi::xml_node idx = ObjectOrNew(indexes, iname);
      SetAttr(idx, "fields", i.fields);
      if (i.options & (ixUnique | ixPrimary)) SetAttr(idx, "unique", "1");
      if (i.options & ixPrimary) SetAttr(idx, "primary", "1");
    }
    if (dbtype == "DATA") {
      if (ActLabel) ActLabel("CONSTRAINS");
      pugi::xml_node cons = ChildOrNew(t, "CONSTRAINTS");
      for (const auto& [cname, item] : tab->FKList) {
        pugi::xml_node c = ObjectOrNew(cons, cname);
        const std::pair<const char*, const std::string*> attrs[] = {
            {"pkey_table_name", &item.PKEY_TABLE_NAME}, {"delete_rule", &item.DELETE_RULE},
            {"update_rule", &item.UPDATE_RULE},         {"column_name", &item.COLUMN_NAME},
            {"pkey_column_name", &item.PKEY_COLUMN_NAME}, {"check", &item.CHECK},
            {"constraint_type", &item.CONSTRAINT_TYPE}};
        for (const auto& [an, av] : attrs)
          if (!av->empty()) SetAttr(c, an, *av);
        // Only where disabled: a file without the mark reads as enabled, as files always have.
        if (item.DISABLED)
          SetAttr(c, "disabled", "1");
        else
          c.remove_attribute("disabled");
      }
    }
    if (loaddata) {
      if (ActLabel) ActLabel("ROWS");
      pugi::xml_node rows = ChildOrNew(t, "ROWS");
      while (rows.first_child()) rows.remove_child(rows.first_child());  // rewritten, not appended
      dac::Query q(FDConnection);
      q.SetFetchMode(dac::FetchMode::kForwardOnly);
      q.SetSQL("SELECT * FROM " + QuoteName(name));
      q.Open();
      const auto& defs = tab->Definition.fields;
      for (; !q.Eof(); q.Next()) {
        pugi::xml_node r = rows.append_child("ROW");
        const dac::Row& values = q.CurrentRow();
        for (std::size_t i = 0; i < values.size(); ++i) {
          if (values[i].IsNull()) continue;
          int type = i < defs.size() ? defs[i].type : ftWideString;
          char attr[24] = {'c'};  // "c" and the column's position
          *std::to_chars(attr + 1, attr + sizeof attr - 1, i).ptr = '\0';
          r.append_attribute(attr) = EncodeRowValue(values[i], type).c_str();
        }
      }
    }
  }
  if (dbtype == "DATA") WriteProcedures(db);
  std::string text = SaveXml(doc, konvertxml);
  WriteFile(DefinitionFileName, text);
  std::string back;
  if (!ReadDefinitionFile(DefinitionFileName, back)) throw dac::DacError(dac::ErrorKind::kOther, "cannot read " + DefinitionFileName);
  WriteFile(DefinitionFileName, PackDefinition(back));
}

void TDB_XML::WriteProcedures(pugi::xml_node db) {
  const TDBDialect& d = DialectOf(DatabaseSystem());
  struct Proc {
    std::string name;
    std::vector<TPFItem> items;
  };
  std::vector<Proc> procs;
  std::vector<std::string> sequences;
  auto text_of = [&](const std::string& sql) {
    dac::Query q(FDConnection);
    q.SetSQL(sql);
    q.Open();
    std::string out;
    for (q.First(); !q.Eof(); q.Next()) {
      if (!out.empty()) out += ' ';
      out += q.Fields(0).AsString();
    }
    return out;
  };
  try {
    dac::MetaInfoRequest req;
    req.kind = dac::mkProcs;
    req.scopes = 1u << dac::osMy;
    auto list = FDConnection->GetMetaInfo(req);
    for (const auto& row : list->AllRows()) {
      if (Number(*list, row, "PROC_SCOPE") != dac::osMy) continue;
      std::string name = Text(*list, row, "PROC_NAME");
      TPFItem item;
      item.PROC_TYPE = Number(*list, row, "PROC_TYPE") == dac::pkFunction ? "FUNCTION" : "PROCEDURE";
      if (d.proc_language == TProcLanguage::kPlSql) {
        item.ORATEXT = text_of("SELECT TEXT FROM user_source WHERE NAME = " + dac::SqlStringLiteral(name) +
                               " AND TYPE = " + dac::SqlStringLiteral(item.PROC_TYPE) + " ORDER BY LINE");
        // The source starts at the kind's word; the file keeps a statement that makes the routine.
        if (!item.ORATEXT.empty() && !os::StartsWithNoCase(os::Trim(item.ORATEXT), "CREATE"))
          item.ORATEXT = "CREATE OR REPLACE " + item.ORATEXT;
      } else if (d.proc_language == TProcLanguage::kTransactSql) {
        std::string t = text_of("EXEC sp_helptext N" + dac::SqlStringLiteral(name));
        std::string cleaned;
        for (std::size_t i = 0; i < t.size();) {
          if (i + 4 <= t.size() && os::AsciiUpper(t.substr(i, 4)) == "DBO.") {
            i += 4;
            continue;
          }
          cleaned += t[i++];
        }
        item.SQLTEXT = cleaned;
        std::string acc = cleaned;
        for (auto [from, to] : {std::pair<std::string, std::string>{"AS BEGIN INSERT INTO", "AS INSERT INTO"},
                                std::pair<std::string, std::string>{");END", ");"}})
          for (auto p = acc.find(from); p != std::string::npos; p = acc.find(from, p + to.size()))
            acc.replace(p, from.size(), to);
        item.ACCTEXT = acc;
      }
      auto it = std::find_if(procs.begin(), procs.end(), [&](const Proc& p) { return p.name == name; });
      if (it == procs.end()) {
        procs.push_back({name, {}});
        it = procs.end() - 1;
      }
      it->items.push_back(item);
    }
    if (d.counters_by_sequence)
      for (const auto& r : [&] {
             dac::Query q(FDConnection);
             q.SetSQL("select SEQUENCE_NAME from USER_SEQUENCES");
             q.Open();
             return q.VisibleRows();
           }())
        sequences.push_back(r[0].AsString());
  } catch (const std::exception&) {
    NotifyHandledException();  // the sequences read so far
  }
  if (ActLabel) ActLabel("FUNCPROCS");
  pugi::xml_node funcs = ChildOrNew(db, "FUNCPROCS");
  for (const auto& s : sequences) ObjectOrNew(funcs, s);
  for (const auto& p : procs) {
    pugi::xml_node node = ObjectOrNew(funcs, p.name);
    while (node.first_child()) node.remove_child(node.first_child());
    SetAttr(node, "proc_type", p.items.front().PROC_TYPE);
    for (const auto& item : p.items) {
      pugi::xml_node para = node.append_child("PARA");
      para.append_attribute("name") = "sqltext";
      if (!item.ORATEXT.empty()) para.append_attribute("ora") = item.ORATEXT.c_str();
      if (!item.SQLTEXT.empty()) para.append_attribute("sql") = item.SQLTEXT.c_str();
      if (!item.ACCTEXT.empty()) para.append_attribute("acc") = item.ACCTEXT.c_str();
    }
  }
}

int TDB_XML::LoadFromFile(bool loadall, bool DoCreateIfNotExist) {
  std::string packed;
  if (DefinitionFileName.empty() || !ReadDefinitionFile(DefinitionFileName, packed)) {
    Log("Definition file " + DefinitionFileName + " cannot be read");
    return -1;
  }
  int rc = LoadPacked(packed, DoCreateIfNotExist);
  if (rc != 0 || !loadall) return rc;
  TTableName names;
  TableNames(&names);
  // A table that could not be created (logged) fails the load; the others are still loaded.
  int result = 0;
  for (const auto& entry : names) {
    TFKMemTab* tab = nullptr;
    if (LoadTable(entry->Entry(), tab, DoCreateIfNotExist, false, true) != 0) result = -1;
  }
  DoGlobal(DoCreateIfNotExist);
  return result;
}

int TDB_XML::SaveTestXML() {
  std::string packed, xml;
  if (!ReadDefinitionFile(DefinitionFileName, packed) || !UnpackDefinition(packed, xml)) return -1;
  try {
    WriteFile(TestXmlFileName, xml);
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
  return 0;
}

void TDB_XML::write_to_diff_log(const std::string& Tab, const std::string& FN, const std::string& OldType,
                                const std::string& NewType, const std::string& OldLength,
                                const std::string& NewLength) {
  std::string line;
  if (OldType.empty())
    line = "NEW FIELD : TAB : " + Tab + " FIELD : " + FN;
  else if (OldType != NewType)
    line = "FIELDTYPE DIFFER : TAB : " + Tab + " FIELD : " + FN + " ( " + OldType + " <> " + NewType + " )";
  else if (OldLength != NewLength)
    line = "FIELDLENGTH DIFFER : TAB : " + Tab + " FIELD : " + FN + " --> " + NewType + " ( " + OldLength + " <> " +
           NewLength + " )";
  else
    return;
  // The diff log is a report beside the work: a line it cannot take loses nothing else.
  (void)os::AppendNoFollow(DiffLogFileName, line + kXmlCrLf);
}

}  // namespace lorvik
