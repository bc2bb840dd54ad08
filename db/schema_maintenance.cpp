// Schema maintenance of a live data database.
#include "db/schema_maintenance.h"

#include <charconv>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "core/exception_log.h"
#include "db/db_dialect.h"
#include "db/sql_dialect.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/os/private_files.h"

namespace lorvik {

int ModifyTextFieldInTable(dac::Connection* Connection, TDBSystem DatabaseType, const std::string& Table,
                           const std::string& Column, int32_t Length, bool Unicode) {
  try {
    const TDBDialect& d = DialectOf(DatabaseType);
    if (!d.widened_text_type) return 0;
    const std::string sql =
        "ALTER TABLE " + Table + std::string(d.alter_column) + Column + " " + d.widened_text_type(Length, Unicode);
    if (!Connection) return 237;
    try {
      Connection->ExecSQL(sql);
      // Later column questions must see the new width.
      Connection->RefreshMetaInfoCache(Table);
    } catch (const dac::DacError&) {
      NotifyHandledException();  // the column keeps its width; later writes meet it
    }
    return 0;
  } catch (const std::exception&) {
    return CodeForException(237);
  }
}

namespace {

// One default level row: the values of the named columns; an empty text is NULL.
struct LevelRow {
  int32_t id;
  const char* desc;
  std::optional<int32_t> source;
  const char* desc_no;
  const char* type_field_no;
  const char* desc_desc;
  const char* type_field_desc;
  const char* new_text;
  const char* fields[10];  // LEVEL_DESC_FIELD_01, LEVEL_TYPE_FIELD_01, ... _05
};

// clang-format off
const LevelRow kPlantLevels[] = {
  {0, "5,19500,0,0", {}, "5,1001,1,0", "", "5,19500,0,0", "", "3,410,29500,0", {"2,25170,29500,0", "", "", "", "", "", "", "", "", ""}},
  {1, "5,11303,0,0", {}, "5,11303,101,0", "", "5,11303,0,0", "", "3,410,21303,0", {"2,25170,21303,0", "", "5,19515,1,0", "", "5,19513,2,0", "", "", "", "", ""}},
  {2, "5,11101,0,0", {}, "5,1403,101,0", "", "5,11101,0,0", "", "3,410,21101,0", {"2,25170,21101,0", "", "4,7901,11,0", "6050", "", "", "", "", "", ""}},
  {3, "5,11107,0,0", {}, "5,11107,1,0", "", "5,11107,0,0", "", "3,410,21107,0", {"2,25170,21107,0", "", "4,7901,11,0", "6050", "", "", "", "", "", ""}},
  {4, "5,11091,0,0", {}, "5,11091,2,0", "", "5,11091,0,0", "", "3,410,21092,0", {"5,11092,1,0", "", "4,7901,11,0", "6050", "3,500,101,0", "1000", "", "", "", ""}},
  {5, "5,11086,0,0", {}, "5,11086,1,0", "", "5,11086,0,0", "", "3,410,21086,0", {"5,4018,1,0", "", "4,7901,11,0", "6050", "3,3500,1,0", "6001", "3,3500,51,0", "6004", "3,500,101,0", "1000"}},
  {6, "5,11083,0,0", 4060, "5,11083,1,0", "4062", "5,11083,0,0", "4063", "5,1400,11,0", {"3,3500,1,0", "6001", "3,3500,51,0", "6004", "3,500,101,0", "1000", "", "", "", ""}},
  {7, "5,10012,0,0", 4070, "5,10012,1,0", "4072", "5,10012,0,0", "4073", "4,7010,11,0", {"", "", "", "", "", "", "", "", "", ""}},
  {8, "5,12002,0,0", 2995, "5,12001,1,0", "2001", "5,12002,0,0", "2002", "2,32201,8,0", {"4,7901,51,0", "2423", "", "", "", "", "", "", "", ""}},
};
const LevelRow kProductLevels[] = {
  {0, "4,10,1,0", {}, "4,10,101,0", "", "4,10,1,0", "", "4,10,201,0", {}},
  {1, "4,15,1,0", {}, "4,15,101,0", "", "4,15,1,0", "", "4,15,201,0", {}},
  {2, "4,20,1,0", {}, "4,20,101,0", "", "4,20,1,0", "", "4,20,201,0", {}},
  {3, "5,11002,0,0", 1000, "5,11001,2,0", "1001", "5,11002,0,0", "1002", "2,28078,301,0", {}},
  {4, "5,12002,0,0", 2000, "5,12001,1,0", "2001", "5,12002,0,0", "2002", "2,32201,8,0", {}},
  {5, "2,7900,0,0", 0, "2,7900,0,0", "", "2,7900,0,0", "", "4,27800,205,0", {}},
};
// clang-format on

const char* const kLevelColumns =
    "LEVEL_ID, LEVEL_NO, LEVEL_DESC, LEVEL_SOURCE, LEVEL_DESC_NO, LEVEL_TYPE_FIELD_NO, LEVEL_DESC_DESC, "
    "LEVEL_TYPE_FIELD_DESC, LEVEL_IMAGE, LEVEL_NEW_TEXT";
const char* const kPlantFieldColumns[10] = {
    "LEVEL_DESC_FIELD_01", "LEVEL_TYPE_FIELD_01", "LEVEL_DESC_FIELD_02", "LEVEL_TYPE_FIELD_02",
    "LEVEL_DESC_FIELD_03", "LEVEL_TYPE_FIELD_03", "LEVEL_DESC_FIELD_04", "LEVEL_TYPE_FIELD_04",
    "LEVEL_DESC_FIELD_05", "LEVEL_TYPE_FIELD_05"};

std::set<int32_t> PresentIds(dac::Connection& conn, const std::string& table) {
  dac::Query q(&conn);
  q.SetSQL("SELECT LEVEL_ID FROM " + table + " ORDER BY LEVEL_ID");
  q.Open();
  std::set<int32_t> ids;
  for (; !q.Eof(); q.Next()) ids.insert(q.Fields(0).AsInteger());
  return ids;
}

void SetText(dac::Query& q, const char* column, const char* text) {
  if (text && *text) q.FieldByName(column).SetValue(dac::Value(std::string(text)));
}

void AppendLevels(dac::Connection& conn, const std::string& table, const LevelRow* rows, size_t count,
                  const std::set<int32_t>& present, bool with_fields) {
  std::vector<const LevelRow*> missing;
  for (size_t i = 0; i < count; ++i)
    if (!present.count(rows[i].id)) missing.push_back(&rows[i]);
  if (missing.empty()) return;
  std::string columns = kLevelColumns;
  if (with_fields)
    for (const char* c : kPlantFieldColumns) columns += std::string(", ") + c;
  dac::Query q(&conn);
  q.SetSQL("SELECT " + columns + " FROM " + table + " ORDER BY LEVEL_ID");
  q.SetKeyFields("LEVEL_ID");
  q.Open();
  for (const LevelRow* r : missing) {
    q.Append();
    q.FieldByName("LEVEL_ID").SetValue(dac::Value(r->id));
    SetText(q, "LEVEL_DESC", r->desc);
    if (r->source) q.FieldByName("LEVEL_SOURCE").SetValue(dac::Value(*r->source));
    SetText(q, "LEVEL_DESC_NO", r->desc_no);
    SetText(q, "LEVEL_TYPE_FIELD_NO", r->type_field_no);
    SetText(q, "LEVEL_DESC_DESC", r->desc_desc);
    SetText(q, "LEVEL_TYPE_FIELD_DESC", r->type_field_desc);
    SetText(q, "LEVEL_NEW_TEXT", r->new_text);
    if (with_fields)
      for (int i = 0; i < 10; ++i) SetText(q, kPlantFieldColumns[i], r->fields[i]);
    q.Post();
  }
}

}  // namespace

int CheckPlantProductLevels(DataBase_Rec_t* Rec) {
  if (!Rec || !Rec->pDBLORVIKConnection) return 0;
  if (!IsInTableNames(&Rec->TableNames, "PLANT_LEVEL") || !IsInTableNames(&Rec->TableNames, "PRODUCT_LEVEL")) return 0;
  try {
    dac::Connection& conn = *Rec->pDBLORVIKConnection;
    const std::set<int32_t> plant = PresentIds(conn, "PLANT_LEVEL");
    const std::set<int32_t> product = PresentIds(conn, "PRODUCT_LEVEL");
    AppendLevels(conn, "PLANT_LEVEL", kPlantLevels, std::size(kPlantLevels), plant, true);
    AppendLevels(conn, "PRODUCT_LEVEL", kProductLevels, std::size(kProductLevels), product, false);
    return 0;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

void AppendTextLine(const std::string& Line, const std::string& FileName) {
  if (FileName.empty()) return;
  if (!os::AppendLineNoFollow(FileName, Line)) throw std::runtime_error("cannot append to " + FileName);
}

void DropOraPackage(DataBase_Rec_t* Rec) {
  // Packages are PL/SQL's.
  if (!Rec || DialectOf(Rec->DatabaseType).proc_language != TProcLanguage::kPlSql || !Rec->pDBLORVIKConnection)
    return;
  try {
    dac::Query q(Rec->pDBLORVIKConnection.get());
    q.SetSQL("SELECT OBJECT_NAME FROM USER_OBJECTS WHERE OBJECT_TYPE = 'PACKAGE' AND OBJECT_NAME = 'LORVIK'");
    q.Open();
    if (q.Eof()) return;
    q.Close();
    Rec->pDBLORVIKConnection->ExecSQL("DROP PACKAGE LORVIK");
  } catch (const std::exception&) {
    NotifyHandledException();  // the old package stays; its replacement below says whether it matters
  }
}

void CheckQToNumberFunction(DataBase_Rec_t* Rec) {
  if (!Rec) return;
  Rec->Func_Q_TO_NUMBER_Exists = false;
  if (!Rec->pDBLORVIKConnection) return;
  const TDBDialect& d = DialectOf(Rec->DatabaseType);
  if (!d.scalar_functions_sql) return;
  const std::string sql = d.scalar_functions_sql("Q");
  const std::string filter = std::string(d.function_name_column) + " = 'Q_TO_NUMBER'";
  try {
    dac::Query q(Rec->pDBLORVIKConnection.get());
    q.SetSQL(sql);
    q.Open();
    q.SetFilter(filter);
    q.SetFiltered(true);
    Rec->Func_Q_TO_NUMBER_Exists = !q.IsEmpty();
  } catch (const std::exception&) {
    NotifyHandledException();  // the function is taken as missing
  }
}

bool IsDottedNumber(const std::string& Text) {
  if (!Text.empty() && Text[0] == '.') return false;
  for (char c : Text)
    if (!(c >= '0' && c <= '9') && c != '.') return false;
  return true;
}

namespace {

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

std::optional<int64_t> ReadNumber(const std::string& s) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

bool OraVersionAtLeast(const DataBase_Rec_t* Rec, const std::string& Version) {
  // system: reads Oracle's version text, a question about that system, not a dialect property
  if (!Rec || !IsSystem(Rec->DatabaseType, TDBSystem::kOracle) || !IsDottedNumber(Version)) return true;
  for (const std::string& word : Split(Rec->DatabaseVersion, ' ')) {
    if (word.empty() || !IsDottedNumber(word)) continue;
    const std::vector<std::string> have = Split(word, '.'), want = Split(Version, '.');
    for (size_t i = 0; i < have.size() && i < want.size(); ++i) {
      const auto a = ReadNumber(have[i]), b = ReadNumber(want[i]);
      if (!a || !b) return true;
      if (*a < *b) return false;
      if (*a > *b) return true;
    }
    return true;
  }
  return true;
}

}  // namespace lorvik
