// Walking the catalogs of the current source and the sub-catalogs of one catalog.
#include <exception>

#include "catalogs/catalog_access.h"
#include "catalogs/catalog_numbers.h"
#include "catalogs/catalog_store.h"
#include "core/exception_log.h"
#include "text/db_text.h"

namespace lorvik {

namespace {


// The store whose headers are a catalog's sub-catalogs: three catalogs have their own, every other
// one (the parameter values too) lives in the general store.
TCatalogType SubCatalogStore(int32_t key) {
  return key == kCatEvents          ? ctEreignis
         : key == kCatOrderClasses  ? ctOrdKlass
         : key == kCatProcessParams ? ctPParam
                                    : ctGeneral;
}

// First column of the open query's row as integer, 0 without a row.
int32_t FirstInt(TLORVIKADOQuery& q) { return q.Eof() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger(); }

// The number a counting statement answers on the catalog query; 0 when it fails.
template <class Statement>
int32_t CountOf(TDBLORVIKKataloge& h, const Statement& statement) {
  // The catalog query is shared, so it is closed before use, and again at the end on the failing
  // paths too. A count of 0 can therefore mean an empty catalog as well as a failed statement.
  h.CloseQuery();
  int32_t n = 0;
  try {
    if (h.OpenQuery(statement) == 0) n = FirstInt(*h.ADOQuery_Katalog);
  } catch (const std::exception&) {
    NotifyHandledException();
    n = 0;
  }
  h.CloseQuery();
  return n;
}

// Joins three neighbouring columns into "a / b / c", starting at from. The name statement has them
// from column 0; the list statement has the key in front and so starts at 1.
std::string Joined(TLORVIKADOQuery& q, int from) {
  std::string s;
  for (int i = from; i < from + 3; ++i) s += (i > from ? " / " : "") + q.Fields(i).AsString();
  return s;
}

// Opens a sub-catalog list on its own query: 0 at its first row, kCatEndOfList when it is empty
// (closed again), kCatalogEFail when it does not open.
int32_t OpenSubKatList(TDBLORVIKKataloge& h, const TCatalogSql& sql) {
  // On success the query stays open on its first row, because NextSubCatalogOfSource goes on from
  // there. It has to be a query of its own, or the counting and name lookups between two steps
  // would close the list.
  TLORVIKADOQuery* q = h.ADOQuery_SubKat.get();
  h.CloseQuery(q);
  if (h.OpenQuery(sql, q) != 0) return kCatalogEFail;
  if (!q->Eof()) return 0;
  h.CloseQuery(q);
  return kCatEndOfList;
}

}  // namespace

// The common end of both catalog walks. It records the key and whether the SAP list was meant, and
// GetNextCatalog works out its next step from these two alone. cols may be null when the caller
// does not want the columns. The alias of the process parameter values reports 0 sub-catalogs
// without asking the source.
int32_t TCatalogInterface::DeliverCatalog(int32_t key, bool sap, int32_t& CatalogKey, std::vector<int32_t>* cols,
                                          int32_t& SubCatalogs, std::string& CatalogName, TSAPorCAQ& soc) {
  ActualCatalog = key;
  ActualCatalogSAP = sap;
  CatalogKey = key;
  if (cols) GetColumnKeyList(*cols, key);
  SubCatalogs = key == kCatProcessParamValuesAlias ? 0 : GetMaxSubCatalog(key, soc);
  (void)CatalogName;
  return 0;
}

// Tries the catalogs in steps of ten and delivers the first that is available and has a name. When
// none is found, key has run past kCatFree3, and that value is given back and remembered.
int32_t TCatalogInterface::GetFirstCatalog(int32_t& CatalogKey, std::vector<int32_t>* ColumnKeyList,
                                           int32_t& SubCatalogs, std::string& CatalogName, TSAPorCAQ& SAPorCAQ) {
  CatalogName.clear();
  SAPorCAQ = socNone;
  int32_t key = 4000;
  for (; key <= kCatFree3; key += 10) {
    if (!CatalogAvail(key)) continue;
    CatalogName = GetCatalogName(key, socNone, 0);
    if (!CatalogName.empty()) return DeliverCatalog(key, false, CatalogKey, ColumnKeyList, SubCatalogs, CatalogName, SAPorCAQ);
  }
  CatalogKey = ActualCatalog = key;
  SubCatalogs = 0;
  return kCatalogEFail;
}

int32_t TCatalogInterface::GetNextCatalog(int32_t& CatalogKey, std::vector<int32_t>* ColumnKeyList,
                                          int32_t& SubCatalogs, std::string& CatalogName, TSAPorCAQ& SAPorCAQ) {
  CatalogName.clear();
  SAPorCAQ = socNone;
  // The order classes can exist twice under the key 4230, in the current source and in SAP. The
  // SAP list follows the source's own list, or comes directly after the events when the database
  // has none. Once it has been delivered ActualCatalogSAP is true, so the second condition fails
  // and the walk moves on to 4240 instead of repeating it.
  if ((ActualCatalog == kCatEvents && fCurrentKatalogSource == kCatSourceDB && !FOrdKlassAvailDB && FOrdKlassAvailSAP) ||
      (ActualCatalog == kCatOrderClasses && !ActualCatalogSAP && FOrdKlassAvailSAP)) {
    SAPorCAQ = socSAP;
    CatalogName = GetCatalogName(4230, socSAP, 0);
    return DeliverCatalog(4230, true, CatalogKey, ColumnKeyList, SubCatalogs, CatalogName, SAPorCAQ);
  }
  // The parameter values are slipped in behind the process parameters under 4247, which the steps
  // of ten would never reach. Their name is a program text and does not come from the catalog
  // source.
  if (ActualCatalog == kCatProcessParams) {
    CatalogName = GetDBText(p_DB_text, 2, 19180, 5, 1);
    return DeliverCatalog(4247, false, CatalogKey, ColumnKeyList, SubCatalogs, CatalogName, SAPorCAQ);
  }
  int32_t key = 0;
  // Rounds the last key down to its catalog before the loop adds ten: 4247 gives 4240 and goes on
  // with 4250. A key of the upper half first loses 500, so 4575 gives 4070 and goes on with 4080.
  if (ActualCatalog >= kCatKFieldFirst && ActualCatalog < kCatKFieldSecondHalf) key = ActualCatalog / 10 * 10;
  else if (ActualCatalog >= kCatKFieldSecondHalf && ActualCatalog <= kCatKFieldLast) key = (ActualCatalog - 500) / 10 * 10;
  for (key += 10; key <= kCatFree3; key += 10) {
    if (!CatalogAvail(key)) continue;
    CatalogName = GetCatalogName(key, socNone, 0);
    if (!CatalogName.empty()) return DeliverCatalog(key, false, CatalogKey, ColumnKeyList, SubCatalogs, CatalogName, SAPorCAQ);
  }
  CatalogKey = ActualCatalog = key;
  SubCatalogs = 0;
  return kCatalogEFail;
}

// Gives the number of sub-catalogs, not the highest key. -1 says that the catalog has no
// sub-catalogs in this source, while 0 also covers a store or an SAP list that cannot be reached.
int32_t TCatalogInterface::GetMaxSubCatalog(int32_t CatalogKey, TSAPorCAQ SAPorCAQ) {
  if (SAPorCAQ == socSAP && CatalogKey == kCatOrderClasses) {
    if (!OrdKlassAvailSAP()) return 0;
    return CountOf(*ADO_DB_Kataloge, kSqlSapMaxSubKat);
  }
  if (IsFileCatalogSource(fCurrentKatalogSource)) {
    const TCatalogType type = SubCatalogStore(CatalogKey);
    if (type == ctGeneral && !SubKatAvail(CatalogKey)) return -1;
    katalog_file_t* store = GetKatalog(type);
    if (!store) return 0;
    eg_file_rec_t rec;
    int32_t count = 0, last = -1;
    // Counts the changes of Subkey1 while the entries of the catalog pass by, so it relies on
    // entries of one sub-catalog standing together. Subkeys 0, 0, 1, 1, 2 give 2, since 0 belongs
    // to the catalog itself.
    for (int rc = store->FindFirst(rec, CatalogKey, 0); rc == 0 && rec.Key1 == CatalogKey;
         rc = store->KatFileReadNext(&rec)) {
      if (rec.Subkey1 > 0 && rec.Subkey1 != last) ++count;
      last = rec.Subkey1;
    }
    return count;
  }
  if (fCurrentKatalogSource == kCatSourceDB) {
    // Without usable tables the answer is 1, not an error code.
    if (!FKatalogTablesOK || !ADO_DB_Kataloge) return 1;
    if (!SubKatAvailDB(CatalogKey)) return -1;
    TCatalogSql sql;
    GetSQLSubKatCount(SqlContext(), CatalogKey, sql);
    return CountOf(*ADO_DB_Kataloge, sql);
  }
  return kCatalogEFail;
}

// An empty result stands for "not found" as well as for a failed read. Both catalog walks use it
// to skip a catalog, except for the SAP order classes and 4247, which are delivered whatever their
// name.
std::string TCatalogInterface::GetCatalogName(int32_t CatalogKey, int32_t SubCatalogKey, TSAPorCAQ SAPorCAQ) {
  std::string name;
  try {
    if (SAPorCAQ == socSAP && CatalogKey == kCatOrderClasses) {
      if (!OrdKlassAvailSAP()) return name;
      TDBLORVIKKataloge& h = *ADO_DB_Kataloge;
      // The name has its own query, so a sub-catalog list that is open at the same moment keeps
      // its row.
      TLORVIKADOQuery* q = h.ADOQuery_KatName.get();
      h.CloseQuery(q);
      if (h.OpenQuery(kSqlSapSubKatName + std::to_string(SubCatalogKey), q) == 0 && !q->Eof()) name = Joined(*q, 0);
      h.CloseQuery(q);
      return name;
    }
    if (IsFileCatalogSource(fCurrentKatalogSource)) {
      if (CatalogKey == kCatGauges && ShallIUseExternCatalog() && SubCatalogKey > 0) return name;
      katalog_file_t* store = GetKatalog(CatalogKey);
      if (!store) return name;
      // The order classes build the name from the header entry, the same way WalkFileHeaders does,
      // so a sub-catalog has one name in the list and in a single lookup.
      if (CatalogKey == kCatOrderClasses) {
        eg_file_rec_t head;
        if (store->ReadSubCatalogHeader(CatalogKey, SubCatalogKey, head)) name = SubKatNameFromEntry(&head);
      } else if (CatalogKey == kCatEvents || CatalogKey == kCatProcessParams || SubKatAvail(CatalogKey)) {
        store->SubCatalogName(CatalogKey, SubCatalogKey, name);
      }
      return name;
    }
    if (fCurrentKatalogSource == kCatSourceDB) {
      if (CatalogKey == kCatGauges && ShallIUseExternCatalog()) return name;
      if (!ADO_DB_Kataloge) return name;
      if (SubKatAvailDB(CatalogKey)) {
        TCatalogSql sql;
        GetSQLSubKatName(SqlContext(), CatalogKey, SubCatalogKey, sql);
        TDBLORVIKKataloge& h = *ADO_DB_Kataloge;
        TLORVIKADOQuery* q = h.ADOQuery_KatName.get();
        h.CloseQuery(q);
        if (h.OpenQuery(sql, q) == 0 && !q->Eof()) name = q->Fields(0).AsString();
        h.CloseQuery(q);
      }
      // This substitute keeps the order classes in the catalog walk when the database has no name
      // for them, because a nameless catalog would be skipped.
      if (CatalogKey == kCatOrderClasses && SubCatalogKey == 0 && name.empty()) name = GetDBText(p_DB_text, 5, 12019, 1);
    }
  } catch (const std::exception&) {
    NotifyHandledException();  // the entry is listed without its name
  }
  return name;
}

// Looks for the next header, an entry with Key2 0 and a Subkey1 above 0, and remembers its number
// in LastSubKat. The first call takes any header that differs from LastSubKat, which the caller
// has set to -1; later calls take only larger numbers. def is set for the order classes alone, so
// the caller must have initialised it.
int32_t TCatalogInterface::WalkFileHeaders(katalog_file_t* store, int32_t key, int32_t from_sub, bool first,
                                           int32_t& sub, std::string& name, int32_t& def) {
  eg_file_rec_t rec;
  // The remembered place saves reading the catalog from its start for each step. It holds only
  // while store, change count, key and last number are all the same; a changed store could have
  // moved the entries, so the search then begins anew.
  const HeaderWalkPoint& at = header_walk_;
  // No header between the walk's start and the last one found lies above it: going on after it
  // finds what a new walk from the start would.
  const bool resume = !first && from_sub == 0 && at.store == store && at.changes == store->Changes() &&
                      at.key == key && at.sub == LastSubKat && at.pos >= 0;
  int rc = 0;
  if (resume) {
    // Putting the cursor back on the last header makes the next read deliver the entry behind it,
    // even if other reads moved the cursor meanwhile.
    store->Cursor = at.pos;
    rc = store->KatFileReadNext(&rec);
  } else {
    rc = store->FindFirst(rec, key, from_sub);
  }
  for (; rc == 0 && rec.Key1 == key; rc = store->KatFileReadNext(&rec)) {
    const bool header = rec.Key2 == 0 && rec.Subkey1 > 0;
    if (header && (first ? rec.Subkey1 != LastSubKat : rec.Subkey1 > LastSubKat)) {
      LastSubKat = sub = rec.Subkey1;
      name = SubKatNameFromEntry(&rec);
      if (key == kCatOrderClasses) def = rec.Default;
      // Only walks from the start are remembered, because a walk is resumed only when from_sub is
      // 0.
      if (from_sub == 0) header_walk_ = {store, store->Changes(), key, LastSubKat, store->Cursor};
      return 0;
    }
  }
  // LastSubKat keeps its number, so a further call searches once more from the start, finds
  // nothing larger and reports the end again.
  header_walk_ = {};
  return kCatEndOfList;
}

int32_t TCatalogInterface::FirstSubCatalogOfSource(int32_t key, int32_t& sub, std::string& name, int32_t& def,
                                                   TSAPorCAQ soc) {
  // Stands before the tests of the current source, because the SAP list is read through the
  // database object even while the catalogs come from files.
  if (soc == socSAP && key == kCatOrderClasses) {
    if (!OrdKlassAvailSAP()) return kCatEndOfList;
    if (const int32_t rc = OpenSubKatList(*ADO_DB_Kataloge, TCatalogSql{kSqlSapSubKatList, std::nullopt}); rc != 0)
      return rc;
    TLORVIKADOQuery* q = ADO_DB_Kataloge->ADOQuery_SubKat.get();
    try {
      sub = q->Fields(0).AsInteger();
      name = Joined(*q, 1);
    } catch (const std::exception&) {
      sub = 0;
      return CodeForException(kCatalogEFail);
    }
    return 0;
  }
  if (key == kCatGauges && ShallIUseExternCatalog()) return kCatEndOfList;
  if (IsFileCatalogSource(fCurrentKatalogSource)) {
    // Starts a new walk. Without it the first header would be passed over if its number were the
    // one the previous walk ended on.
    LastSubKat = -1;
    const TCatalogType type = SubCatalogStore(key);
    if (type == ctGeneral && !SubKatAvail(key)) return kCatalogEInvalidArg;
    katalog_file_t* store = GetKatalog(type);
    if (!store) return kCatEndOfList;
    return WalkFileHeaders(store, key, 0, true, sub, name, def);
  }
  if (fCurrentKatalogSource == kCatSourceDB) {
    if (!ADO_DB_Kataloge) return kCatalogEFail;
    if (!SubKatAvailDB(key)) return kCatalogEInvalidArg;
    TCatalogSql sql;
    GetSQLSubKatList(SqlContext(), key, sql);
    if (const int32_t rc = OpenSubKatList(*ADO_DB_Kataloge, sql); rc != 0) return rc;
    TLORVIKADOQuery* q = ADO_DB_Kataloge->ADOQuery_SubKat.get();
    try {
      sub = q->Fields(0).AsInteger();
      name = q->Fields(1).AsString();
      // The default is read only when the statement delivers a third column; otherwise def keeps
      // the caller's value.
      if (key == kCatOrderClasses && q->FieldCount() >= 3) def = q->Fields(2).AsInteger();
    } catch (const std::exception&) {
      sub = 0;
      return CodeForException(kCatalogEFail);
    }
    return 0;
  }
  return kCatNoSource;
}

// Continues what FirstSubCatalogOfSource began and must follow it: the database keeps its place in
// the open query, the file source in LastSubKat.
int32_t TCatalogInterface::NextSubCatalogOfSource(int32_t key, int32_t& sub, std::string& name, int32_t& def,
                                                  TSAPorCAQ soc) {
  if (key == kCatGauges && ShallIUseExternCatalog()) return kCatEndOfList;
  const bool sap = soc == socSAP && key == kCatOrderClasses;
  // The SAP list takes the query path whatever the current source is, since it was opened on that
  // same query.
  if (fCurrentKatalogSource == kCatSourceDB || (sap && FOrdKlassAvailSAP)) {
    if (!ADO_DB_Kataloge) return kCatalogEFail;
    if (sap ? !OrdKlassAvailSAP() : (!SubKatAvailDB(key) || (key == kCatOrderClasses && !OrdKlassAvailDB())))
      return kCatalogEInvalidArg;
    TLORVIKADOQuery* q = ADO_DB_Kataloge->ADOQuery_SubKat.get();
    try {
      // The query is closed once its end is reached, so calling again after the end reports the
      // end instead of failing.
      if (!q->Active()) return kCatEndOfList;
      q->Next();
      if (q->Eof()) {
        ADO_DB_Kataloge->CloseQuery(q);
        return kCatEndOfList;
      }
      sub = q->Fields(0).AsInteger();
      if (sap)
        name = Joined(*q, 1);
      else {
        name = q->Fields(1).AsString();
        if (key == kCatOrderClasses && q->FieldCount() > 2) def = q->Fields(2).AsInteger();
      }
    } catch (const std::exception&) {
      sub = 0;
      return CodeForException(kCatalogEFail);
    }
    return 0;
  }
  if (IsFileCatalogSource(fCurrentKatalogSource)) {
    const TCatalogType type = SubCatalogStore(key);
    if (type == ctGeneral && !SubKatAvail(key)) return kCatalogEInvalidArg;
    katalog_file_t* store = GetKatalog(type);
    if (!store) return kCatEndOfList;
    // The separate stores can begin the search at the last number, and 0 stands in while there is
    // none. The general store always passes 0, which is also what allows WalkFileHeaders to
    // resume.
    const int32_t from = type == ctGeneral ? 0 : (LastSubKat < 0 ? 0 : LastSubKat);
    return WalkFileHeaders(store, key, from, false, sub, name, def);
  }
  return kCatNoSource;
}

// Goes on until a sub-catalog belongs to the wanted part of the events or the list ends. With
// measures from 1000 and causes from 2000, a request for the measures passes over 1 and 500 and
// delivers 1000. Other catalogs pass the check at once. The outputs are cleared before each step,
// so no name of a skipped sub-catalog remains.
int32_t TCatalogInterface::DeliverSubCatalog(int32_t key, int32_t code, int32_t& sub, std::string& name, int32_t& def,
                                             TSAPorCAQ soc, uint8_t which) {
  while (code == 0 && !CheckeStartKeysForEMU(key, sub, which)) {
    name.clear();
    sub = def = 0;
    code = NextSubCatalogOfSource(key, sub, name, def, soc);
  }
  return code;
}

int32_t TCatalogInterface::GetFirstSubCatalog(int32_t CatalogKey, int32_t& SubCatalogKey, std::string& SubCatalogName,
                                              int32_t& DefaultWert, TSAPorCAQ SAPorCAQ, uint8_t WhichCatalog) {
  SubCatalogName.clear();
  // The source routines set just what they find, so the outputs need a defined start for empty
  // lists and errors.
  SubCatalogKey = DefaultWert = 0;
  const int32_t code = FirstSubCatalogOfSource(CatalogKey, SubCatalogKey, SubCatalogName, DefaultWert, SAPorCAQ);
  return DeliverSubCatalog(CatalogKey, code, SubCatalogKey, SubCatalogName, DefaultWert, SAPorCAQ, WhichCatalog);
}

// Needs a preceding GetFirstSubCatalog with the same catalog, source and part, since the position
// is kept in the object and not in the arguments.
int32_t TCatalogInterface::GetNextSubCatalog(int32_t CatalogKey, int32_t& SubCatalogKey, std::string& SubCatalogName,
                                             int32_t& DefaultWert, TSAPorCAQ SAPorCAQ, uint8_t WhichCatalog) {
  SubCatalogName.clear();
  SubCatalogKey = DefaultWert = 0;
  const int32_t code = NextSubCatalogOfSource(CatalogKey, SubCatalogKey, SubCatalogName, DefaultWert, SAPorCAQ);
  return DeliverSubCatalog(CatalogKey, code, SubCatalogKey, SubCatalogName, DefaultWert, SAPorCAQ, WhichCatalog);
}

// 0 serves both for a part without a start key and for missing system data; CheckeStartKeysForEMU
// treats anything below 1 as "no such part".
int32_t TCatalogInterface::GetStartKey(uint8_t WhichCatalog_4220) {
  if (!p_sys_rec) return 0;
  if (WhichCatalog_4220 == kEventPartMeasures) return p_sys_rec->KatalogRec.MassnahmeStartKey;
  if (WhichCatalog_4220 == kEventPartCauses) return p_sys_rec->KatalogRec.UrsacheStartKey;
  return 0;
}

bool TCatalogInterface::CheckeStartKeysForEMU(int32_t KatKey, int32_t Key2Check, int32_t WhichCatalog) {
  if (KatKey != kCatEvents) return true;
  int32_t M = p_sys_rec ? p_sys_rec->KatalogRec.MassnahmeStartKey : 0;
  int32_t U = p_sys_rec ? p_sys_rec->KatalogRec.UrsacheStartKey : 0;
  // A part that is not set up is moved to the end of the number range, so the comparisons below
  // need no special case. With M = 0 and U = 2000 the events run up to 1999.
  if (M < 1) M = INT32_MAX;
  if (U < 1) U = INT32_MAX;
  switch (WhichCatalog) {
    case kEventPartEvents: return Key2Check < M && Key2Check < U;
    // A part is bounded above only by one that starts later. With M = 1000 and U = 2000, key 1500
    // is a measure and 2500 a cause; with M = 3000 and U = 2000, key 2500 is a cause and 3500 a
    // measure.
    case kEventPartMeasures: return Key2Check >= M && (M >= U || Key2Check < U);
    case kEventPartCauses: return Key2Check >= U && (U >= M || Key2Check < M);
    default: return true;
  }
}

}  // namespace lorvik
