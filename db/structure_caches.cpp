// Column caches of TEIL, EMPB_3000, MERKMAL and the two value tables.
#include "db/structure_caches.h"

#include <iostream>
#include <limits>

#include "core/config_defaults.h"
#include "core/exception_log.h"
#include "core/kfield_types.h"
#include "core/sys_record.h"
#include "db/db_log.h"
#include "db/oracle_synonym.h"
#include "db/db_dialect.h"
#include "db/sql_dialect.h"
#include "platform/dac/mem_table.h"
#include "platform/os/ascii.h"

namespace lorvik {

namespace {

constexpr int32_t kUnlimitedLength = std::numeric_limits<int32_t>::max();

bool ServerMode(const sys_B_rec_t* Settings) { return Settings && Settings->ServerMode; }

bool IsWideType(int32_t data_type) {
  return data_type == dac::dtWideString || data_type == dac::dtWideMemo || data_type == dac::dtWideHMemo;
}

bool IsLargeText(int32_t data_type) {
  return data_type == dac::dtMemo || data_type == dac::dtWideMemo || data_type == dac::dtHMemo ||
         data_type == dac::dtWideHMemo;
}

// The meta-information rows of a table's columns, the schema and name resolved on Oracle.
dac::MetaInfoRows TableFields(DataBase_Rec_t& Rec, std::string& Schema, std::string& Table, bool TablesOnly) {
  auto& conn = *Rec.pDBLORVIKConnection;
  Schema = Rec.DBSchema;
  if (DialectOf(Rec.DatabaseType).has_synonyms) ResolveOracleSynonym(conn, Rec.DatabaseType, Schema, Table);
  dac::MetaInfoRequest req;
  req.kind = dac::mkTableFields;
  req.schema = Schema;
  req.base_object = Table;
  if (TablesOnly) req.table_kinds = 1u << dac::tkTable;
  return conn.GetCachedMetaInfoRows(req);
}

// The places of the fields a column entry is read from.
struct ColumnPlaces {
  int name, type, length, type_name, precision, position;
};

template <class FieldIndexOf>
ColumnPlaces PlacesOf(const FieldIndexOf& index) {
  return {index("COLUMN_NAME"),      index("COLUMN_DATATYPE"),  index("COLUMN_LENGTH"),
          index("COLUMN_TYPENAME"),  index("COLUMN_PRECISION"), index("COLUMN_POSITION")};
}

void AddColumnInfo(const dac::Row& row, const ColumnPlaces& at, TColumnInfoList& List) {
  const auto value = [&row](int index) -> const dac::Value& { return MetaValueAt(row, index); };
  const auto number = [&value](int index, int32_t none) {
    const dac::Value& v = value(index);
    return v.IsNull() ? none : v.AsInteger();
  };
  auto info = std::make_unique<field_info_rec_t>();
  info->FS_DataType = number(at.type, 0);
  info->FS_CharMaxLength = number(at.length, 0);
  const dac::Value& native = value(at.type_name);
  if (const std::string* text = native.Get<std::string>()) info->FS_NativeTypeName = *text;
  else if (!native.IsNull()) info->FS_NativeTypeName = native.AsString();
  info->FS_Precision = number(at.precision, 0);
  info->ColumnIndex = number(at.position, 0) - 1;
  const dac::Value& column = value(at.name);
  const std::string* text = column.Get<std::string>();
  List.AddObject(text ? *text : column.AsString(), std::move(info));
}

void ReadColumnInfoRows(const dac::MetaInfoRows& Meta, TColumnInfoList& List) {
  const ColumnPlaces at = PlacesOf([&Meta](const char* name) { return Meta.FieldIndex(name); });
  for (const dac::Row& row : *Meta.rows) AddColumnInfo(row, at, List);
}

void ReadColumns(DataBase_Rec_t& Rec, std::string Table, TColumnInfoList& List, bool TablesOnly = false) {
  std::string schema;
  ReadColumnInfoRows(TableFields(Rec, schema, Table, TablesOnly), List);
}

// The Oracle warning for a table of which no column was read.
void WarnNoColumns(DataBase_Rec_t& Rec, const sys_B_rec_t* Settings, TDialogBoxFunction Dialog,
                   const std::string& Table, const std::string& Schema) {
  // Where bare names are read in upper case, a table made in quotes in another case is not found.
  if (!DialectOf(Rec.DatabaseType).folds_bare_names_upper || ServerMode(Settings) || !Dialog) return;
  Dialog({.message = "Could not find any columns of table \"" + Table + "\" in schema \"" + Schema +
                     "\". Please check if the table exists and the name of the schema is written in correct case.",
          .type = DialogType::Warning});
}

// False, logged, when no K-number map is installed: a cache without claims would pass for a
// database without K-field columns.
bool MapInstalled(const sys_B_rec_t* Settings, const char* Loader) {
  if (GetKFieldServices().GetFieldInfoOfKFeld) return true;
  const std::string text = std::string(Loader) + ": the K-number to column map is not installed; no column claimed";
  WriteNamedLogFile(Settings, "DBINIT", text);
  std::cerr << text << "\n";
  return false;
}

int32_t TextByteSize(const field_info_rec_t& c) {
  int bytes = 0;
  (void)DataTypeToKFieldType(c.FS_DataType, c.FS_CharMaxLength, c.FS_Precision, bytes);
  return bytes;
}

uint8_t TypeCode(const field_info_rec_t& c) {
  int bytes = 0;
  return static_cast<uint8_t>(DataTypeToKFieldType(c.FS_DataType, c.FS_CharMaxLength, c.FS_Precision, bytes));
}

// The character length of a column as the size checks count it: a long text is unlimited.
int32_t CharLength(const field_info_rec_t& c) {
  return IsLargeText(c.FS_DataType) ? kUnlimitedLength : c.FS_CharMaxLength;
}

void AddMemoEntry(TDBFieldCache& Cache, int32_t K, const KeyInfo_t& Info) {
  auto e = std::make_unique<DBFieldCache_Rec_t>();
  e->KField_No = K;
  e->DBField_No = -1;
  e->FieldType = Info.FieldType;
  e->Table = 2;
  e->IsUsed = true;
  e->FieldLen = Info.FieldLength;
  Cache.AddObject(Info.NameOfField, std::move(e));
}

// A claimed column's entry; WithTypeFacts adds the Unicode kind and the text byte length.
void AddClaimedEntry(TDBFieldCache& Cache, int32_t K, const KeyInfo_t& Info, const field_info_rec_t& Col,
                     uint8_t Table, bool WithTypeFacts) {
  auto e = std::make_unique<DBFieldCache_Rec_t>();
  e->KField_No = K;
  e->DBField_No = Col.ColumnIndex;
  e->FieldType = Info.FieldType;
  e->Table = Table;
  e->IsUsed = true;
  e->FieldLen = Info.FieldLength;
  if (WithTypeFacts) {
    e->IsWideChar = IsWideType(Col.FS_DataType);
    if (Info.FieldType == 16) e->DBFieldLen = std::max(TextByteSize(Col) - 1, 0);
  }
  e->NativeTypeName = Col.FS_NativeTypeName;
  Cache.AddObject(Info.NameOfField, std::move(e));
}

void AddUnclaimedEntry(TDBFieldCache& Cache, const std::string& Name, const field_info_rec_t& Col, uint8_t Table,
                       bool IsUsed, bool WithNativeName) {
  auto e = std::make_unique<DBFieldCache_Rec_t>();
  e->KField_No = -1;
  e->DBField_No = Col.ColumnIndex;
  e->FieldType = TypeCode(Col);
  e->Table = Table;
  e->IsUsed = IsUsed;
  e->FieldLen = 0;
  if (WithNativeName) e->NativeTypeName = Col.FS_NativeTypeName;
  Cache.AddObject(Name, std::move(e));
}

// The "too small" warning of TEKONFIG / MEKONFIG; Size gets the column's character length.
void CheckConfigColumn(const char* Column, const field_info_rec_t& Col, const KeyInfo_t& Info, int32_t& Size,
                       const sys_B_rec_t* Settings, TDialogBoxFunction Dialog) {
  Size = CharLength(Col);
  if (Size >= Info.FieldLength || ServerMode(Settings) || !Dialog) return;
  Dialog({.message = std::string("Field ") + Column + " is too small. Required: " + std::to_string(Info.FieldLength) +
                     " - found: " + std::to_string(Size) + ".",
          .type = DialogType::Warning});
}

// The column of that name by the server's rule, or -1. The list finds names blind to ASCII case;
// Oracle holds a quoted "teteil" apart from TETEIL, so there the one held so is looked for.
template <class T>
int ColumnAt(const TOwnedStringList<T>& cols, std::string_view name, const dac::Connection& conn) {
  const int first = cols.IndexOf(name);
  if (first < 0 || cols.Strings(first) == name) return first;  // the usual case, asked no rule
  for (int i = first; i < cols.Count(); ++i)
    if (conn.SameCatalogName(cols.Strings(i), name)) return i;
  return -1;
}

bool HasColumn(const TColumnInfoList& cols, std::string_view name, const dac::Connection& conn) {
  return ColumnAt(cols, name, conn) >= 0;
}

}  // namespace

const dac::Value& MetaValueAt(const dac::Row& Row, int index) {
  static const dac::Value kNull;
  return index < 0 || static_cast<size_t>(index) >= Row.size() ? kNull : Row[static_cast<size_t>(index)];
}

void ReadColumnInfoList(dac::DataSet& Meta, TColumnInfoList& List) {
  const ColumnPlaces at = PlacesOf([&Meta](const char* name) { return Meta.FindFieldIndex(name); });
  // Read in place, the row found once: every loader passes each column of its tables here.
  for (Meta.First(); !Meta.Eof(); Meta.Next()) AddColumnInfo(Meta.CurrentRow(), at, List);
}

void FreeColumnInfoList(TColumnInfoList& List) { List.Clear(); }

void FreeDBFieldCache(std::unique_ptr<TDBFieldCache>& Cache) { Cache.reset(); }

uint8_t GetKeyInfoTable(const KeyInfo_t* Info, const DataBase_Rec_t* Rec) {
  if (!Info) return 0;
  if (Info->Table == 6 && Rec && Rec->Merkmal_ZusAvail == TMerkmalZusAvail::mzaFieldsInMerkmal) return 1;
  return Info->Table;
}

int LoadDBTeileStruct_IntoCache(DataBase_Rec_t* Rec, const sys_B_rec_t* Settings, TDialogBoxFunction Dialog) {
  if (!Rec || !Rec->pDBLORVIKConnection) return -1;
  FreeDBFieldCache(Rec->pDbTeileCache);
  Rec->pDbTeileCache = std::make_unique<TDBFieldCache>();
  TDBFieldCache& cache = *Rec->pDbTeileCache;
  try {
    std::string schema, table = "TEIL";
    TColumnInfoList cols;
    ReadColumnInfoRows(TableFields(*Rec, schema, table, true), cols);
    if (cols.Count() == 0) WarnNoColumns(*Rec, Settings, Dialog, table, schema);
    if (!MapInstalled(Settings, "LoadDBTeileStruct_IntoCache")) return -1;
    const bool memo = IsInTableNames(&Rec->TableNames, "MEMO_FIELDS");
    KeyInfo_t info;
    for (int32_t k = 1000; k <= 1999; ++k) {
      if (CallGetFieldInfoOfKFeld(k, info) != 0) continue;
      if (info.Table == kKFTableNoColumn) {
        if (memo) AddMemoEntry(cache, k, info);
        continue;
      }
      const int at = ColumnAt(cols, info.NameOfField, *Rec->pDBLORVIKConnection);
      if (at < 0) continue;
      field_info_rec_t& col = *cols.Objects(at);
      col.KField = k;
      if (col.ColumnIndex >= 0) AddClaimedEntry(cache, k, info, col, 0, true);
      if (k == 1998) CheckConfigColumn("TEIL.TEKONFIG", col, info, Rec->K1998Size, Settings, Dialog);
    }
    for (int i = 0; i < cols.Count(); ++i) {
      const field_info_rec_t& col = *cols.Objects(i);
      if (col.KField < 0 && col.ColumnIndex >= 0) AddUnclaimedEntry(cache, cols.Strings(i), col, 0, true, true);
    }
    return 0;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

int LoadDBEmpbStruct_IntoCache(DataBase_Rec_t* Rec, const sys_B_rec_t* Settings) {
  if (!Rec || !Rec->pDBLORVIKConnection) return -1;
  FreeDBFieldCache(Rec->pDbEmpbCache);
  Rec->pDbEmpbCache = std::make_unique<TDBFieldCache>();
  TDBFieldCache& cache = *Rec->pDbEmpbCache;
  try {
    TColumnInfoList cols, zus;
    ReadColumns(*Rec, "EMPB_3000", cols);
    if (cols.Count() == 0) return 0;
    if (!MapInstalled(Settings, "LoadDBEmpbStruct_IntoCache")) return -1;
    const bool has_zus = IsInTableNames(&Rec->TableNames, "EMPB_3000_ZUS");
    if (has_zus) ReadColumns(*Rec, "EMPB_3000_ZUS", zus);
    const bool memo = IsInTableNames(&Rec->TableNames, "MEMO_FIELDS");
    KeyInfo_t info;
    for (int32_t k = 3000; k <= 3999; ++k) {
      if (CallGetFieldInfoOfKFeld(k, info) != 0) continue;
      if (info.Table == kKFTableNoColumn) {
        if (memo) AddMemoEntry(cache, k, info);
        continue;
      }
      // without EMPB_3000_ZUS its fields are looked for in the main table
      const bool in_zus = info.Table == kKFTableEmpbZus && has_zus;
      TColumnInfoList& from = in_zus ? zus : cols;
      const int at = ColumnAt(from, info.NameOfField, *Rec->pDBLORVIKConnection);
      if (at < 0) continue;
      field_info_rec_t& col = *from.Objects(at);
      col.KField = k;
      if (col.ColumnIndex >= 0) AddClaimedEntry(cache, k, info, col, in_zus ? 8 : 0, true);
    }
    for (int i = 0; i < cols.Count(); ++i) {
      const field_info_rec_t& col = *cols.Objects(i);
      if (col.KField < 0 && col.ColumnIndex >= 0) AddUnclaimedEntry(cache, cols.Strings(i), col, 0, true, false);
    }
    return 0;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

namespace {

bool UsedUnclaimedMerkmal(std::string_view name) {
  return name == "METEIL" || name == "MENLINKSMA" || name == "MEZYKLUS" || name == "MEPMGRUPPE" ||
         name == "MEPRUEFZST";
}

bool UsedUnclaimedMerkmalZus(std::string_view name) {
  if (name == "METEIL") return true;
  return name.size() == 7 && name.substr(0, 6) == "ME_501" && name[6] >= '0' && name[6] <= '5';
}

}  // namespace

int LoadDBMerkmalStruct_IntoCache(DataBase_Rec_t* Rec, const sys_B_rec_t* Settings, TDialogBoxFunction Dialog) {
  if (!Rec || !Rec->pDBLORVIKConnection) return -1;
  FreeDBFieldCache(Rec->pDbMerkmalCache);
  Rec->pDbMerkmalCache = std::make_unique<TDBFieldCache>();
  TDBFieldCache& cache = *Rec->pDbMerkmalCache;
  const dac::Connection& conn = *Rec->pDBLORVIKConnection;
  try {
    std::string schema, table = "MERKMAL";
    TColumnInfoList cols, zus, eg;
    ReadColumnInfoRows(TableFields(*Rec, schema, table, false), cols);
    if (cols.Count() == 0) WarnNoColumns(*Rec, Settings, Dialog, table, schema);

    if (HasColumn(cols, "ME_2601", conn)) Rec->Merkmal_ZusAvail = TMerkmalZusAvail::mzaFieldsInMerkmal;
    const bool zus_read = Rec->Merkmal_ZusAvail == TMerkmalZusAvail::mzaFieldsInMerkmalZus;
    if (zus_read) ReadColumns(*Rec, "MERKMAL_ZUS", zus);
    if (IsInTableNames(&Rec->TableNames, "EG_AEND")) ReadColumns(*Rec, "EG_AEND", eg);

    Rec->GroupFields = HasColumn(cols, "MEZYKLUS", conn) && HasColumn(cols, "MEPRUEFZST", conn) ? 2 : 0;
    if (HasColumn(cols, "MEUPPERMERKMAL", conn) && HasColumn(cols, "MEAUGROUP", conn)) Rec->GroupFields += 1;

    Rec->NennmassNormiert = 0;
    TColumnInfoList nennmass;
    if (IsInTableNames(&Rec->TableNames, "NENNMASS")) ReadColumns(*Rec, "NENNMASS", nennmass);
    if (nennmass.Count() > 0) {
      const dac::Value rows = Rec->pDBLORVIKConnection->ExecSQLScalar("SELECT COUNT(*) FROM NENNMASS");
      if (!rows.IsNull() && rows.AsInt64() > 0) Rec->NennmassNormiert += 1;
      if (HasColumn(nennmass, "NMTEIL", conn)) Rec->NennmassNormiert += 2;
      if (HasColumn(nennmass, "NMOGW", conn)) Rec->NennmassNormiert += 4;
    }

    if (!MapInstalled(Settings, "LoadDBMerkmalStruct_IntoCache")) return -1;
    const bool memo = IsInTableNames(&Rec->TableNames, "MEMO_FIELDS");
    KeyInfo_t info;
    auto claim = [&](int32_t k) {
      if (CallGetFieldInfoOfKFeld(k, info) != 0) return;
      uint8_t code = GetKeyInfoTable(&info, Rec);
      if (code == 2) {
        if (memo) AddMemoEntry(cache, k, info);
        return;
      }
      if (code == 6 && !zus_read) code = 1;  // MERKMAL_ZUS not read: its fields are looked for in MERKMAL
      TColumnInfoList& from = code == 5 ? eg : code == 6 ? zus : cols;
      const int at = ColumnAt(from, info.NameOfField, *Rec->pDBLORVIKConnection);
      if (at < 0) return;
      field_info_rec_t& col = *from.Objects(at);
      col.KField = k;
      if (col.ColumnIndex >= 0) AddClaimedEntry(cache, k, info, col, code == 5 || code == 6 ? code : 1, code != 5);
      if (k == 2998) CheckConfigColumn("MERKMAL.MEKONFIG", col, info, Rec->K2998Size, Settings, Dialog);
    };
    for (int32_t k = 2000; k <= 2999; ++k) claim(k);
    for (int32_t k = 8000; k <= 8999; ++k) claim(k);

    for (int i = 0; i < cols.Count(); ++i) {
      const field_info_rec_t& col = *cols.Objects(i);
      if (col.KField < 0 && col.ColumnIndex >= 0)
        AddUnclaimedEntry(cache, cols.Strings(i), col, 1, UsedUnclaimedMerkmal(os::AsciiUpper(cols.Strings(i))), true);
    }
    for (int i = 0; i < zus.Count(); ++i) {
      const field_info_rec_t& col = *zus.Objects(i);
      if (col.KField < 0 && col.ColumnIndex >= 0)
        AddUnclaimedEntry(cache, zus.Strings(i), col, 6, UsedUnclaimedMerkmalZus(os::AsciiUpper(zus.Strings(i))), true);
    }
    return 0;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

namespace {

// The WERTEVAR (or transmit) switch of an optional value column; null for other numbers.
int32_t* SupportField(DataBase_Rec_t& r, int32_t k, bool transmit) {
  switch (k) {
    case 5: return transmit ? &r.SupportTransWV0005 : &r.SupportWV0005;
    case 9: return transmit ? &r.SupportTransWV0009 : &r.SupportWV0009;
    case 11: return transmit ? &r.SupportTransWV0011 : &r.SupportWV0011;
    case 14: return transmit ? &r.SupportTransWV0014 : &r.SupportWV0014;
    case 15: return transmit ? &r.SupportTransWV0015 : &r.SupportWV0015;
    case 16: return transmit ? &r.SupportTransWV0016 : &r.SupportWV0016;
    case 17: return transmit ? &r.SupportTransWV0017 : &r.SupportWV0017;
    case 31: return transmit ? &r.SupportTransWV0031 : &r.SupportWV0031;
    case 34: return transmit ? &r.SupportTransWV0034 : &r.SupportWV0034;
    case 54: return transmit ? &r.SupportTransWV0054 : &r.SupportWV0054;
    case 55: return transmit ? &r.SupportTransWV0055 : &r.SupportWV0055;
    case 56: return transmit ? &r.SupportTransWV0056 : &r.SupportWV0056;
    case 57: return transmit ? &r.SupportTransWV0057 : &r.SupportWV0057;
    case 58: return transmit ? &r.SupportTransWV0058 : &r.SupportWV0058;
    case 59: return transmit ? &r.SupportTransWV0059 : &r.SupportWV0059;
    case 60: return transmit ? &r.SupportTransWV0060 : &r.SupportWV0060;
    case 61: return transmit ? &r.SupportTransWV0061 : &r.SupportWV0061;
    case 62: return transmit ? &r.SupportTransWV0062 : &r.SupportWV0062;
    case 63: return transmit ? &r.SupportTransWV0063 : &r.SupportWV0063;
    case 80: return transmit ? &r.SupportTransWV0080 : &r.SupportWV0080;
    case 81: return transmit ? &r.SupportTransWV0081 : &r.SupportWV0081;
    case 97: return transmit ? &r.SupportTransWV0097 : &r.SupportWV0097;
    default: return nullptr;
  }
}

bool NamedInInsertName(int32_t k) {
  return k == 5 || k == 9 || k == 11 || (k >= 14 && k <= 17) || k == 31 || k == 34 || k == 97;
}

bool NewFieldOfMe8(int32_t k) { return (k >= 54 && k <= 63) || k == 80 || k == 81; }

// K14-K17, K54-K63, K80 and K81 are stored only when the value store keeps them.
bool SkippedBySwap(int32_t k, const sys_B_rec_t* Settings) {
  if (!((k >= 14 && k <= 17) || NewFieldOfMe8(k))) return false;
  const konfig_swap_urwerte_rec_t none{};
  return !SwapUrwerteUsesKFeld(k, Settings ? Settings->swap_urwerte_config : none);
}

bool IsValueKeyColumn(std::string_view n) {
  return n == "WVTEIL" || n == "WVMERKMAL" || n == "WVUNTERS" || n == "WVWERTNR" || n == "WVSTIANF";
}

std::string TwoDigits(int32_t k) { return (k < 10 ? "0" : "") + std::to_string(k); }

}  // namespace

int LoadDBWerteVarStruct_IntoCache(DataBase_Rec_t* Rec, std::unique_ptr<TDBFieldCache>& Cache,
                                   const std::string& Table, const sys_B_rec_t* Settings) {
  if (!Rec || !Rec->pDBLORVIKConnection) return -1;
  const bool transmit = os::AsciiUpper(Table) != "WERTEVAR";
  FreeDBFieldCache(Cache);
  Cache = std::make_unique<TDBFieldCache>();
  TDBFieldCache& cache = *Cache;
  Rec->Zusatz_DBFelder_Start = 0;
  Rec->Zusatz_DBFelder_Size = 0;
  try {
    std::string schema, table = Table;
    auto meta = TableFields(*Rec, schema, table, false);
    TColumnInfoList cols;
    ReadColumnInfoRows(meta, cols);
    const int owner_at = meta.FieldIndex("SCHEMA_NAME");
    if (!transmit && DialectOf(Rec->DatabaseType).objects_in_schema && owner_at >= 0 && !meta.rows->empty()) {
      const dac::Value& owner = MetaValueAt(meta.rows->front(), owner_at);
      Rec->WerteVarOwner = owner.IsNull() ? "" : owner.AsString();
    }
    if (!MapInstalled(Settings, "LoadDBWerteVarStruct_IntoCache")) return -1;
    std::string& insert_name = transmit ? Rec->WVInsertTransmitName : Rec->WVInsertName;
    bool& new_fields = transmit ? Rec->WVInsertNewFieldsTRMe8 : Rec->WVInsertNewFieldsMe8;

    KeyInfo_t info;
    for (int32_t k = 1; k <= 99; ++k) {
      const int32_t found = CallGetFieldInfoOfKFeld(k, info);
      if (k == 13 || k == 31 || k == 34) {
        info.NameOfField = k == 13 ? "WVWERTNR" : k == 31 ? "WV0031" : "WV0034";
        info.FieldType = k == 31 ? 30 : 3;
        if (found != 0) info.FieldLength = k == 31 ? 16 : 4;
      } else if (found != 0) {
        continue;
      }
      if (SkippedBySwap(k, Settings) || info.NameOfField.empty()) continue;
      std::string name = info.NameOfField;
      if (DialectOf(Rec->DatabaseType).lower_case_names) name = os::AsciiLower(name);
      const int at = ColumnAt(cols, name, *Rec->pDBLORVIKConnection);
      if (at < 0) continue;
      const field_info_rec_t& col = *cols.Objects(at);
      if (col.ColumnIndex >= 0) {
        auto e = std::make_unique<DBFieldCache_Rec_t>();
        int bytes = 0;
        e->KField_No = k;
        e->DBField_No = col.ColumnIndex;
        e->Table = 0;
        e->IsUsed = true;
        e->FieldType = info.FieldType;
        e->FieldTypeDB = static_cast<uint8_t>(
            DataTypeToKFieldType(col.FS_DataType, col.FS_CharMaxLength, col.FS_Precision, bytes));
        e->FieldByteSize = bytes;
        e->WertZusatzOffsetPos = 0;
        e->FieldLen = info.FieldType == 16 ? col.FS_CharMaxLength : info.FieldLength;
        if (!transmit) {
          e->IsWideChar = IsWideType(col.FS_DataType);
          if (k == 53) Rec->WVIsUnicode = col.FS_DataType == dac::dtWideString;
        }
        if (info.FieldType == 16) e->DBFieldLen = std::max(bytes - 1, 0);
        e->NativeTypeName = col.FS_NativeTypeName;
        cache.AddObject(cols.Strings(at), std::move(e));
      }
      if (col.ColumnIndex < 0) continue;
      if (int32_t* support = SupportField(*Rec, k, transmit)) {
        *support = col.ColumnIndex;
        if (NamedInInsertName(k)) insert_name += TwoDigits(k);
        if (NewFieldOfMe8(k)) new_fields = true;
      }
    }

    int32_t offset = 0;
    bool first_extra = true;
    for (int i = 0; i < cols.Count(); ++i) {
      const std::string& name = cols.Strings(i);
      if (ColumnAt(cache, name, *Rec->pDBLORVIKConnection) >= 0) continue;
      const field_info_rec_t& col = *cols.Objects(i);
      if (col.ColumnIndex < 0) continue;
      if (first_extra) {
        Rec->Zusatz_DBFelder_Start = cache.Count();
        first_extra = false;
      }
      int bytes = 0;
      auto e = std::make_unique<DBFieldCache_Rec_t>();
      e->KField_No = -1;
      e->DBField_No = col.ColumnIndex;
      e->Table = 0;
      e->IsUsed = true;
      e->FieldType = e->FieldTypeDB =
          static_cast<uint8_t>(DataTypeToKFieldType(col.FS_DataType, col.FS_CharMaxLength, col.FS_Precision, bytes));
      e->FieldByteSize = bytes;
      e->FieldLen = e->FieldType == 16 ? col.FS_CharMaxLength : 0;
      const std::string upper = os::AsciiUpper(name);
      if (!IsValueKeyColumn(upper)) {
        e->WertZusatzOffsetPos = offset;
        offset += bytes;
      }
      if (!transmit) {
        if (upper == "WV0034") Rec->SupportWV0034 = col.ColumnIndex;
        if (upper == "WVSTATUS") Rec->SupportWVSTATUS = col.ColumnIndex;
        if (upper == "WVLOCKED") Rec->SupportWVLocked = col.ColumnIndex;
      } else {
        if (upper == "WVLOCKED") Rec->SupportTransWVLocked = col.ColumnIndex;
        if (upper == "WVAENDDAT") {
          Rec->SupportTransAENDDAT = col.ColumnIndex;
          insert_name += "D";
        }
        if (upper == "WVAENDUSER") {
          Rec->SupportTransAENDUSER = col.ColumnIndex;
          e->FieldLen = col.FS_CharMaxLength;
          insert_name += "U";
        }
      }
      cache.AddObject(name, std::move(e));
    }
    Rec->Zusatz_DBFelder_Size = offset;
    if (const size_t most = DialectOf(Rec->DatabaseType).name_bytes; transmit && most > 0 && insert_name.size() > most)
      new_fields = true;
    return 0;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

bool GetKFeldColumnFromCache(const DataBase_Rec_t* Rec, int32_t KFeldNr, int32_t Kind, std::string& ColumnName) {
  ColumnName.clear();
  if (!Rec) return false;
  if (Kind == 2) {
    if (!Rec->pDBResultsCache) return false;
    const TResultColumnList& list = Rec->pDBResultsCache->ResultFields;
    for (int i = 0; i < list.Count(); ++i)
      if (list.Objects(i)->KFeldNo == KFeldNr) {
        ColumnName = list.Strings(i);
        return true;
      }
    return false;
  }
  if (Kind != 1) return false;
  const TDBFieldCache* cache = nullptr;
  if (KFeldNr >= 1 && KFeldNr <= 99) cache = Rec->pDbWertevarCache.get();
  else if (KFeldNr >= 1000 && KFeldNr <= 1999) cache = Rec->pDbTeileCache.get();
  else if ((KFeldNr >= 2000 && KFeldNr <= 2999) || (KFeldNr >= 8000 && KFeldNr <= 8999)) cache = Rec->pDbMerkmalCache.get();
  else if (KFeldNr >= 3000 && KFeldNr <= 3999) cache = Rec->pDbEmpbCache.get();
  if (!cache) return false;
  for (int i = 0; i < cache->Count(); ++i)
    if (cache->Objects(i)->KField_No == KFeldNr) {
      ColumnName = cache->Strings(i);
      return true;
    }
  return false;
}

bool IsKFeldInDBCache(const DataBase_Rec_t* Rec, int32_t KFeldNr, int32_t Kind) {
  std::string ignored;
  return GetKFeldColumnFromCache(Rec, KFeldNr, Kind, ignored);
}

}  // namespace lorvik
