// Column caches of the part, report, characteristic and value tables of a data-database
// session: read once from the connection's meta-information when the session opens, each K-field
// bound to its live column through the K-number map of the K-field services.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/dialog_box.h"
#include "db/database_rec.h"

namespace lorvik {

struct sys_B_rec_t;
struct KeyInfo_t;
namespace dac {
class DataSet;
class Value;
}  // namespace dac

// The dialog function a session start receives (the form of ShowDialogBox); may be null.
using TDialogBoxFunction = decltype(&ShowDialogBox);

// One column while a table is read.
struct field_info_rec_t {
  int32_t FS_DataType = 0;
  int32_t FS_CharMaxLength = 0;
  std::string FS_NativeTypeName;
  int32_t FS_Precision = 0;
  int32_t ColumnIndex = -1;  // position - 1; -1 when the meta-information has none
  int32_t KField = -1;       // -1 until a K-field claims the column
};
using TColumnInfoList = TOwnedStringList<field_info_rec_t>;

// One entry per row of a table-fields meta-information result, keyed by COLUMN_NAME.
void ReadColumnInfoList(dac::DataSet& Meta, TColumnInfoList& List);
// A meta-information row's value of the field at `index`, read in place; NULL for an index of no
// field.
const dac::Value& MetaValueAt(const std::vector<dac::Value>& Row, int index);
void FreeColumnInfoList(TColumnInfoList& List);

// Each loader replaces its cache and returns 0, or -1 when an error ended it (the cache is left
// as far as it was filled) or when the K-number map is not installed (logged; nothing claimed).
// Settings may be null (no ServerMode); ServerMode keeps the dialog function quiet.
[[nodiscard]] int LoadDBTeileStruct_IntoCache(DataBase_Rec_t* Rec, const sys_B_rec_t* Settings,
                                              TDialogBoxFunction Dialog);
[[nodiscard]] int LoadDBEmpbStruct_IntoCache(DataBase_Rec_t* Rec, const sys_B_rec_t* Settings);
[[nodiscard]] int LoadDBMerkmalStruct_IntoCache(DataBase_Rec_t* Rec, const sys_B_rec_t* Settings,
                                                TDialogBoxFunction Dialog);
// Table "WERTEVAR" fills the WERTEVAR switches, any other name the transmit ones.
[[nodiscard]] int LoadDBWerteVarStruct_IntoCache(DataBase_Rec_t* Rec, std::unique_ptr<TDBFieldCache>& Cache,
                                                 const std::string& Table, const sys_B_rec_t* Settings);
// Frees the cache and its entries and leaves the pointer empty.
void FreeDBFieldCache(std::unique_ptr<TDBFieldCache>& Cache);

// The table code a characteristic field is looked up in: 0 without a description; 6 (the
// extension table) counts as 1 when the session keeps those fields in MERKMAL.
[[nodiscard]] uint8_t GetKeyInfoTable(const KeyInfo_t* Info, const DataBase_Rec_t* Rec);

// Kind 1: whether the structure cache of the K-number's range (values 1-99, part 1000-1999,
// characteristic 2000-2999 and 8000-8999, report 3000-3999) holds it; kind 2: whether the
// results cache does. ColumnName gets the cached column name ("" when not found).
[[nodiscard]] bool GetKFeldColumnFromCache(const DataBase_Rec_t* Rec, int32_t KFeldNr, int32_t Kind,
                                           std::string& ColumnName);
[[nodiscard]] bool IsKFeldInDBCache(const DataBase_Rec_t* Rec, int32_t KFeldNr, int32_t Kind);

}  // namespace lorvik
