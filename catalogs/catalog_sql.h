// The statements that read the catalog tables of a data database: one row of table and column
// names per catalog key, the irregular texts of the joined catalogs, and the seven builders.
// Number texts are never pasted into a statement: the builders put the marker :NR in their place
// and hand the text back to be bound.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "datamodel/catalog_interface.h"

namespace lorvik {

// The tables of one catalog key; empty names for a catalog without sub-catalog tables.
struct CatalogTableRow {
  int32_t Key;
  const char* E;        // entry table
  const char* KeyCol;   // entry key column (Key2)
  const char* NrCol;    // number column (NrText)
  const char* S;        // sub-catalog table
  const char* SKey;
  const char* SName;
  const char* A;        // assignment table
  const char* AEntry;
  const char* ASub;
};

// The row of a catalog key (4247 as 4241); nil for 4260 and unknown keys.
const CatalogTableRow* CatalogTables(int32_t CatalogKey);

// A statement and the number text bound to its marker :NR, when it has one.
struct TCatalogSql {
  std::string Text;
  std::optional<std::string> Nr;
  bool Empty() const { return Text.empty(); }
};

// What the builders need to know of the database and the settings.
struct CatalogSqlContext {
  bool KatalogTablesOK = false;
  bool OrdKlassAvailSAP = false;
  int32_t MassnahmeStartKey = 0;
  int32_t UrsacheStartKey = 0;
  std::function<bool(int32_t)> SubKatAvailDB;  // the catalog has sub-catalog tables
};

// Every builder clears Sql first and leaves it empty for keys it has no statement for and while
// the catalog tables are not usable.
void GetSQLSubKatName(const CatalogSqlContext& ctx, int32_t CatalogKey, int32_t SubCatalogKey, TCatalogSql& Sql);
void GetSQLSubKatCount(const CatalogSqlContext& ctx, int32_t CatalogKey, TCatalogSql& Sql);
void GetSQLSubKatList(const CatalogSqlContext& ctx, int32_t CatalogKey, TCatalogSql& Sql);
void GetSQLSubKatByNo(const CatalogSqlContext& ctx, int32_t CatalogKey, int32_t SubCatalogKey, TCatalogSql& Sql);
void GetSQLAssignments(const CatalogSqlContext& ctx, int32_t CatalogKey, int32_t EntryKey, int32_t SubCatalogKey,
                       TCatalogSql& Sql);
void GetSQLEntryByNr(const CatalogSqlContext& ctx, int32_t CatalogKey, int32_t SubCatalogKey,
                     const std::string& EntryNrStr, TSAPorCAQ SAPorCAQ, TCatalogSql& Sql);
// EntryKey -1: the list; else the entries whose key equals (FromKey false) or is at least EntryKey.
void GetSQLEntries(const CatalogSqlContext& ctx, int32_t CatalogKey, int32_t SubCatalogKey, TSAPorCAQ SAPorCAQ,
                   int32_t EntryKey, bool FromKey, TCatalogSql& Sql);

// The statements of the SAP order classes that no builder makes.
inline constexpr const char* kSqlSapSubKatList =
    "SELECT DISTINCT KATALOG_ID, AUSWMGWRK, AUSWMENGE, CODEGRUPPE FROM SAP_ALL_QAICA WHERE KATALOG_ID > 0";
inline constexpr const char* kSqlSapSubKatName =
    "SELECT AUSWMGWRK, AUSWMENGE, CODEGRUPPE FROM SAP_ALL_QAICA WHERE KATALOG_ID = ";
inline constexpr const char* kSqlSapMaxSubKat = "SELECT MAX(KATALOG_ID) FROM SAP_ALL_QAICA";

}  // namespace lorvik
