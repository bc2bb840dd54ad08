// Writing and deleting entries, sub-catalogs and assignments; ranks; committing, emptying and
// reloading the file catalogs.
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <stdexcept>

#include "catalogs/catalog_access.h"
#include "catalogs/catalog_kfields.h"
#include "catalogs/catalog_numbers.h"
#include "catalogs/catalog_rows.h"
#include "catalogs/catalog_store.h"
#include "catalogs/catalog_text_file.h"
#include "core/date_time.h"
#include "core/exception_log.h"
#include "datamodel/kernel_data.h"
#include "graphics/font_info.h"

namespace lorvik {

namespace {


// Takes the text only if all of it is a number. "12" gives 12, while "12a", " 12", an empty text
// and a number too large for 32 bits all give 0.
int32_t WholeIntOr0(const std::string& t) {
  int32_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && p == t.data() + t.size() ? v : 0;
}

// Parameters and their values share one store. The alias number is not known here and would end up
// in the general store, so callers that may hold it translate it first.
TCatalogType StoreTypeOf(int32_t key) {
  if (key == kCatProcessParams || key == kCatProcessParamValues) return ctPParam;
  return key == kCatEvents ? ctEreignis : key == kCatOrderClasses ? ctOrdKlass : ctGeneral;
}

std::string Keys(const CatalogTableRow& r) { return r.KeyCol; }
std::string SubKeys(const CatalogTableRow& r) { return r.SKey; }
// Assignment rows are identified by entry and sub-catalog together, joined with a semicolon as in
// "PMKEY;PMKNR".
std::string AssignKeys(const CatalogTableRow& r) { return std::string(r.AEntry) + ";" + r.ASub; }

}  // namespace

// There is one query object, and every call closes its previous result. References from earlier
// calls then point at the new result, so a value still needed must be read, and a change posted,
// before the next call.
TLORVIKADOQuery& TCatalogInterface::OpenForEdit(const TCatalogSql& sql, const std::string& keys) {
  TLORVIKADOQuery& q = *ADO_DB_Kataloge->ADOQuery_Katalog;
  q.Close();
  q.SetSQL(sql.Text);
  q.Params().clear();
  // The statement has to name this parameter :NR. Statements without it pass no Nr.
  if (sql.Nr) q.AddParam("NR", dac::dtWideString).value = dac::Value(*sql.Nr);
  q.SetUpdateTable("");
  q.SetKeyFields(keys);
  q.Open();
  q.First();
  return q;
}

// Sends the record to the store or to the database, depending on the current source. The sort keys
// are reset first, even for a null entry. A read-only or unavailable catalog gives 1, and a source
// that is neither file nor database gives kCatNoSource.
int32_t TCatalogInterface::WriteEntry(eg_file_rec_t* pEntry) {
  SortKey = SortSubKey = SortStartKey = 0;
  if (!pEntry) return kCatNoCatalogData;
  if (ReadOnly(pEntry->Key1)) return 1;
  if (IsFileCatalogSource(fCurrentKatalogSource)) {
    // Changes the caller's record: an entry passed in with the alias comes back with the real
    // catalog number.
    if (pEntry->Key1 == kCatProcessParamValuesAlias) pEntry->Key1 = kCatProcessParamValues;
    katalog_file_t* store = GetKatalog(StoreTypeOf(pEntry->Key1));
    return store ? store->KatFileWriteEntry(pEntry) : kCatNoCatalogData;
  }
  if (fCurrentKatalogSource == kCatSourceDB) {
    if (!CatalogAvailDB(pEntry->Key1)) return 1;
    const int32_t rc = WriteDbEntry(pEntry);
    // The buffer is dropped whatever code came back, as a write that reports an error may still
    // have changed something.
    ForgetBuffer(pEntry->Key1);
    return rc;
  }
  return kCatNoSource;
}

void TCatalogInterface::ForgetBuffer(int32_t key) {
  // The object's own changes are seen by its next look-up, not ten minutes later.
  auto it = KatalogPuffer.find(std::to_string(key == kCatProcessParamValuesAlias ? kCatProcessParamValues : key));
  // The date 1.0 lies so far back that the buffer counts as outdated and is read again. The buffer
  // itself is not destroyed here.
  if (it != KatalogPuffer.end()) it->second->Updated = 1.0;
}

// Subkey1 and Key2 decide what is written: (3, 17) assigns entry 17 to sub-catalog 3, (3, 0) is
// the header of sub-catalog 3, and (0, 17) is the entry itself.
int32_t TCatalogInterface::WriteDbEntry(eg_file_rec_t* e) {
  const int32_t key = e->Key1 == kCatProcessParamValuesAlias ? kCatProcessParamValues : e->Key1;
  const CatalogTableRow* row = CatalogTables(key);
  if (!row || !ADO_DB_Kataloge) return 1;
  const CatalogSqlContext ctx = SqlContext();
  if (e->Subkey1 != 0 && e->Key2 > 0) {  // an assignment, or a process parameter value
    TCatalogSql sql;
    std::string keys;
    if (key == kCatProcessParamValues) {
      // A value is found by its own number alone, and its parameter is an ordinary column. Writing
      // value 1 with Subkey1 7 therefore sets PPWPPNR to 7, whichever parameter it had before.
      sql.Text = "SELECT PPWNR, PPWPPNR, PPWNRTEXT, PPWERTTEXT FROM PROZPARAMWERT WHERE PPWNR = " + std::to_string(e->Key2);
      keys = "PPWNR";
    } else if (SubKatAvailDB(key)) {
      GetSQLAssignments(ctx, key, e->Key2, e->Subkey1, sql);
      keys = AssignKeys(*row);
    } else {
      return 1;
    }
    TLORVIKADOQuery& q = OpenForEdit(sql, keys);
    const bool fresh = q.Eof();
    // An existing assignment has nothing to update, so it is left as it is and writing it again
    // adds no second row. A parameter value has texts and is rewritten.
    if (fresh || key == kCatProcessParamValues) {
      fresh ? q.Append() : q.Edit();
      q.Fields(0).SetValue(dac::Value(int64_t{e->Key2}));
      q.Fields(1).SetValue(dac::Value(int64_t{e->Subkey1}));
      if (key == kCatProcessParamValues) {
        SetTextColumn(q.Fields(2), EntryText(e->NrText));
        SetTextColumn(q.Fields(3), EntryText(e->PPLangText));
      }
      q.Post();
    }
    q.Close();
    return 0;
  }
  if (e->Subkey1 != 0) {  // a sub-catalog header
    if (!SubKatAvailDB(key)) return 1;
    TCatalogSql sql;
    GetSQLSubKatByNo(ctx, key, e->Subkey1, sql);
    TLORVIKADOQuery& q = OpenForEdit(sql, SubKeys(*row));
    q.Eof() ? q.Append() : q.Edit();
    q.Fields(0).SetValue(dac::Value(int64_t{e->Subkey1}));
    q.Fields(1).SetValue(dac::Value(SubKatNameFromEntry(e)));
    // Only order classes carry a default in their header, and only if the statement delivered a
    // third column for it.
    if (key == kCatOrderClasses && q.FieldCount() > 2) q.Fields(2).SetValue(dac::Value(int64_t{e->Default}));
    q.Post();
    q.Close();
    return 0;
  }
  // These two catalogs span two tables each and need their own writers. The test comes after the
  // Subkey1 branches, so their assignments and headers take the common path.
  if (key == kCatCavities) return WriteCavityEntry(*e);
  if (key == kCatGauges) return WriteGaugeEntry(*e);
  if (key == kCatProcessParamValues) return 0;  // a value needs its parameter
  TCatalogSql sql;
  GetSQLEntries(ctx, key, 0, socNone, e->Key2, false, sql);
  // An entry needs a positive key. Without it the statement would not pick out one row, and Edit
  // would change whichever came first.
  if (sql.Empty() || e->Key2 <= 0) return 1;
  try {
    TLORVIKADOQuery& q = OpenForEdit(sql, Keys(*row));
    q.Eof() ? q.Append() : q.Edit();
    WriteEntryToRow(q, *e);
    q.Post();
    q.Close();
    return 0;
  } catch (const std::exception&) {
    // The shared query is closed first so that the next user does not start with a half-finished
    // edit. The argument 1 is the code meant for the caller, and the reason goes to the exception
    // log.
    ADO_DB_Kataloge->CloseQuery();
    return CodeForException(1);
  }
}

// Mirrors WriteEntry in choosing the source. Deleting an entry from its catalog also takes its
// memberships, while deleting with a Subkey1 removes only that membership or header.
int32_t TCatalogInterface::DeleteEntry(eg_file_rec_t* pEntry) {
  if (!pEntry) return kCatNoCatalogData;
  if (ReadOnly(pEntry->Key1)) return 1;
  if (IsFileCatalogSource(fCurrentKatalogSource)) {
    const int32_t key = pEntry->Key1 == kCatProcessParamValuesAlias ? kCatProcessParamValues : pEntry->Key1;
    katalog_file_t* store = GetKatalog(StoreTypeOf(key));
    if (!store) return kCatNoCatalogData;
    // Works on a copy, so the alias is translated without changing the caller's record.
    eg_file_rec_t target = *pEntry;
    target.Key1 = key;
    const int rc = store->KatFileDeleteEntry(&target);
    // An entry leaves its sub-catalogs with it: its memberships carry copies that would keep
    // listing it.
    if (rc == 0 && target.Subkey1 == 0 && target.Key2 > 0 && key != kCatProcessParamValues) {
      // The members are collected first and deleted afterwards, since deleting during the walk
      // could upset the store's reading position.
      std::vector<eg_file_rec_t> members;
      eg_file_rec_t rec;
      // Starts at sub-catalog 1, past the plain entries, and stops at the first record of another
      // catalog.
      for (int r = store->FindFirst(rec, key, 1); r == 0 && rec.Key1 == key; r = store->KatFileReadNext(&rec))
        if (rec.Subkey1 > 0 && rec.Key2 == target.Key2) members.push_back(rec);
      for (const eg_file_rec_t& m : members) store->KatFileDeleteEntry(&m);
    }
    return rc;
  }
  if (fCurrentKatalogSource == kCatSourceDB) {
    if (!ADO_DB_Kataloge || !CatalogAvailDB(pEntry->Key1)) return 1;
    const int32_t rc = DeleteDbEntry(*pEntry);
    ForgetBuffer(pEntry->Key1);
    return rc;
  }
  return kCatNoSource;
}

// Returns 0 if a row was found and deleted and 1 if there was none. Gauges and cavities go to
// their own methods, which report 0 for a missing row too.
int32_t TCatalogInterface::DeleteDbEntry(const eg_file_rec_t& e) {
  const int32_t key = e.Key1 == kCatProcessParamValuesAlias ? kCatProcessParamValues : e.Key1;
  const CatalogTableRow* row = CatalogTables(key);
  if (!row) return 1;
  const CatalogSqlContext ctx = SqlContext();
  try {
    // Removes the header row only. Assignments to the sub-catalog are not touched here.
    if (e.Subkey1 > 0 && e.Key2 == 0) {
      if (!SubKatAvailDB(key)) return 1;
      TCatalogSql sql;
      GetSQLSubKatByNo(ctx, key, e.Subkey1, sql);
      TLORVIKADOQuery& q = OpenForEdit(sql, SubKeys(*row));
      // Kept in a variable because after Delete and Close the query can no longer tell whether
      // there was a row.
      const bool found = !q.Eof();
      if (found) q.Delete();
      q.Close();
      return found ? 0 : 1;
    }
    // A value without its parameter is not deleted. This gives 0 and changes nothing, just as
    // WriteDbEntry does for the same record.
    if (key == kCatProcessParamValues && e.Subkey1 == 0 && e.Key2 > 0) return 0;
    if (key == kCatGauges && e.Subkey1 == 0) return DeleteGaugeEntry(e);
    if (key == kCatCavities && e.Subkey1 == 0) return DeleteCavityEntry(e);
    TCatalogSql sql;
    std::string keys = Keys(*row);
    // Picks the table: the entry itself and parameter values come from the entries statement,
    // anything with a sub-catalog from the assignment table. A catalog without sub-catalogs leaves
    // the statement empty and is refused below.
    if (e.Subkey1 <= 0 || e.Key2 <= 0 || key == kCatProcessParamValues) {
      GetSQLEntries(ctx, key, e.Subkey1, socNone, e.Key2, false, sql);
    } else if (SubKatAvailDB(key)) {
      GetSQLAssignments(ctx, key, e.Key2, e.Subkey1, sql);
      keys = AssignKeys(*row);
    }
    if (sql.Empty() || e.Key2 <= 0) return 1;
    TLORVIKADOQuery& q = OpenForEdit(sql, keys);
    const bool found = !q.Eof();
    if (found) q.Delete();
    if (e.Subkey1 == 0 && SubKatAvailDB(key)) {
      // Sub-catalog 0 asks for the assignments of the entry in all sub-catalogs. This reuses the
      // query behind q, so the entry must be deleted and found must be set before it.
      GetSQLAssignments(ctx, key, e.Key2, 0, sql);
      TLORVIKADOQuery& a = OpenForEdit(sql, AssignKeys(*row));
      while (!a.Eof()) a.Delete();
    }
    ADO_DB_Kataloge->CloseQuery();
    return found ? 0 : 1;
  } catch (const std::exception&) {
    ADO_DB_Kataloge->CloseQuery();
    return CodeForException(1);
  }
}

// Finds or creates the group row first, because the gauge row stores the group's number and not
// its text.
int32_t TCatalogInterface::WriteGaugeEntry(const eg_file_rec_t& e) {
  if (!DatabaseOK()) return -5000;
  try {
    const std::string group = EntryText(e.Gruppe);
    TLORVIKADOQuery& g = OpenForEdit({"SELECT PGGRUPPE FROM PMGRUPPE WHERE PGBEZ = :NR", group}, "PGGRUPPE");
    int64_t number = 0;
    if (g.Eof()) {
      TLORVIKADOQuery& all = OpenForEdit({"SELECT PGGRUPPE, PGBEZ FROM PMGRUPPE ORDER BY PGGRUPPE DESC", {}}, "PGGRUPPE");
      // Sorted downwards, the first row holds the highest number. Groups 1 and 3 give 4, and an
      // empty table gives 1.
      number = all.Eof() ? 1 : all.Fields(0).AsInt64() + 1;
      all.Append();
      all.Fields(0).SetValue(dac::Value(number));
      all.Fields(1).SetValue(dac::Value(group));
      all.Post();
    } else {
      // The number is copied out here because opening the gauge row below replaces this result.
      number = g.Fields(0).AsInt64();
    }
    TLORVIKADOQuery& q =
        OpenForEdit({"SELECT * FROM PRUEFMIT WHERE PMPRUEFMIT = " + std::to_string(e.Key2), {}}, "PMPRUEFMIT");
    if (q.Eof()) {
      q.Append();
      q.FieldByName("PMPRUEFMIT").SetValue(dac::Value(int64_t{e.Key2}));
    } else {
      q.Edit();
    }
    auto text = [&](const char* col, const std::string& v) { SetTextColumn(q.FieldByName(col), v); };
    // A date of 0 or less means that none is set. It is cleared to NULL, so that it does not
    // appear as a date in 1970.
    auto date = [&](const char* col, int32_t v) {
      if (v <= 0)
        q.FieldByName(col).Clear();
      else
        q.FieldByName(col).SetValue(dac::Value(dac::DateTime{LongToDateTime(v)}));
    };
    text("PMNR", EntryText(e.NrText));
    text("PMBEZ", EntryText(e.Bezeichnung));
    q.FieldByName("PMGRUPPE").SetValue(dac::Value(number));
    date("PMLETZTDAT", e.LastCalib);
    date("PMNAECHDAT", e.NextCalib);
    text("PM_BESCH", EntryText(e.Comment));
    // The width of the table tells which columns it has. With 18 columns or fewer PMSTATE is
    // skipped, and the device columns need more than 22.
    if (q.FieldCount() > 18) q.FieldByName("PMSTATE").SetValue(dac::Value(int64_t{e.State}));
    if (q.FieldCount() > 22) {
      text("PMIPADDR", EntryText(e.PMIPAddr));
      text("PMEINSORT", EntryText(e.PMOrt));
      text("PMCOMP", EntryText(e.PMCompModel));
      text("PMQVERS", EntryText(e.PMLorvikVers));
      text("PMSOFTW", EntryText(e.PMSoftware));
    }
    q.Post();
    q.Close();
    return 0;
  } catch (const std::exception&) {
    ADO_DB_Kataloge->CloseQuery();
    return CodeForException(1);
  }
}

// Writes the cavity and its tool as a pair under one key. Both rows are updated if they exist and
// added if not.
int32_t TCatalogInterface::WriteCavityEntry(const eg_file_rec_t& e) {
  if (!DatabaseOK()) return -1;
  try {
    const std::string k = std::to_string(e.Key2);
    TLORVIKADOQuery& n = OpenForEdit({"SELECT * FROM NEST WHERE NENEST = " + k, {}}, "NENEST");
    n.Eof() ? n.Append() : n.Edit();
    n.Fields(0).SetValue(dac::Value(int64_t{e.Key2}));
    // The tool number is the cavity's own key, which is how the WERKZEUG row written below belongs
    // to this cavity.
    n.Fields(1).SetValue(dac::Value(int64_t{e.Key2}));
    SetTextColumn(n.Fields(2), EntryText(e.NrText));
    if (n.FieldCount() > 3) n.Fields(3).SetValue(dac::Value(int64_t{e.State}));
    if (n.FieldCount() > 4) SetTextColumn(n.Fields(4), EntryText(e.Comment));
    n.Post();
    // Uses the same query as n, so the NEST row has to be posted before this line.
    TLORVIKADOQuery& w = OpenForEdit({"SELECT WEWERKZ, WENR FROM WERKZEUG WHERE WEWERKZ = " + k, {}}, "WEWERKZ");
    w.Eof() ? w.Append() : w.Edit();
    w.Fields(0).SetValue(dac::Value(int64_t{e.Key2}));
    SetTextColumn(w.Fields(1), EntryText(e.Text));
    w.Post();
    w.Close();
    return 0;
  } catch (const std::exception&) {
    ADO_DB_Kataloge->CloseQuery();
    return CodeForException(-1);
  }
}

// Deletes the NEST row, then its tool, then the assignments. A cavity that does not exist leaves
// everything alone and still gives 0.
int32_t TCatalogInterface::DeleteCavityEntry(const eg_file_rec_t& e) {
  if (!DatabaseOK()) return -1;
  try {
    const std::string k = std::to_string(e.Key2);
    TLORVIKADOQuery& n = OpenForEdit({"SELECT NENEST, NEWERKZ, NEBESCH FROM NEST WHERE NENEST = " + k, {}}, "NENEST");
    if (!n.Eof()) {
      // The tool is taken from the row and not assumed to equal the cavity's key. It must be read
      // before the delete, while the row is still current.
      const int64_t tool = n.Fields(1).AsInt64();
      n.Delete();
      TLORVIKADOQuery& w =
          OpenForEdit({"SELECT WEWERKZ, WENR FROM WERKZEUG WHERE WEWERKZ = " + std::to_string(tool), {}}, "WEWERKZ");
      if (!w.Eof()) w.Delete();
      if (SubKatAvailDB(4250)) {
        TLORVIKADOQuery& a = OpenForEdit({"SELECT NEKEY, NEKNR FROM ZU_NE_NEK WHERE NEKEY = " + k, {}}, "NEKEY;NEKNR");
        while (!a.Eof()) a.Delete();
      }
    }
    ADO_DB_Kataloge->CloseQuery();
    return 0;
  } catch (const std::exception&) {
    ADO_DB_Kataloge->CloseQuery();
    return CodeForException(-1);
  }
}

// Deletes the gauge, then its group if nobody else uses it, then its assignments. A missing gauge
// gives 0.
int32_t TCatalogInterface::DeleteGaugeEntry(const eg_file_rec_t& e) {
  if (!DatabaseOK()) return 1;
  try {
    const std::string k = std::to_string(e.Key2);
    TLORVIKADOQuery& p = OpenForEdit(
        {"SELECT PMPRUEFMIT, PMNR, PMBEZ, PMGRUPPE FROM PRUEFMIT WHERE PMPRUEFMIT = " + k, {}}, "PMPRUEFMIT");
    if (!p.Eof()) {
      // A NULL group counts as 0, so the queries below still get a valid number. It has to be read
      // before the row is deleted.
      const int64_t group = p.Fields(3).IsNull() ? 0 : p.Fields(3).AsInt64();
      p.Delete();
      // Gauges share their group row: it goes only with the last gauge that names it.
      const std::string g = std::to_string(group);
      // Runs after the gauge is gone, so any row found belongs to another gauge. If gauges 2 and 3
      // share group 2, deleting 2 still finds 3 and the group stays.
      TLORVIKADOQuery& users = OpenForEdit({"SELECT PMPRUEFMIT FROM PRUEFMIT WHERE PMGRUPPE = " + g, {}}, "PMPRUEFMIT");
      if (users.Eof()) {
        TLORVIKADOQuery& r = OpenForEdit({"SELECT PGGRUPPE, PGBEZ FROM PMGRUPPE WHERE PGGRUPPE = " + g, {}}, "PGGRUPPE");
        if (!r.Eof()) r.Delete();
      }
      if (SubKatAvailDB(4070)) {
        TLORVIKADOQuery& a = OpenForEdit({"SELECT PMKEY, PMKNR FROM ZU_PM_PMK WHERE PMKEY = " + k, {}}, "PMKEY;PMKNR");
        while (!a.Eof()) a.Delete();
      }
    }
    ADO_DB_Kataloge->CloseQuery();
    return 0;
  } catch (const std::exception&) {
    ADO_DB_Kataloge->CloseQuery();
    return CodeForException(1);
  }
}

// Walks the whole catalog, as sorting by key is not assumed. An empty catalog gives 0, so the
// first new key becomes 1.
int32_t TCatalogInterface::GetMaxEntryKey(int32_t KatalogKey) {
  int32_t highest = 0;
  eg_file_rec_t e;
  for (int32_t rc = GetFirstEntry(KatalogKey, 0, &e, socNone, 0, nullptr); rc == 0; rc = GetNextEntry(&e, socNone))
    highest = std::max(highest, e.Key2);
  return highest;
}

// Each call of the walk puts the next sub-catalog number into sub. A catalog without sub-catalogs
// gives 0, which makes the first new number 1.
int32_t TCatalogInterface::GetMaxSubKatalogKey(int32_t key) {
  int32_t highest = 0, sub = 0, def = 0;
  std::string name;
  for (int32_t rc = GetFirstSubCatalog(key, sub, name, def, socNone, 0); rc == 0;
       rc = GetNextSubCatalog(key, sub, name, def, socNone, 0))
    highest = std::max(highest, sub);
  return highest;
}

// Tells whether the file store already has a record of this catalog outside any sub-catalog. Other
// sources need no such record and always give true.
bool TCatalogInterface::FileCatalogPresent(int32_t key) {
  if (!IsFileCatalogSource(fCurrentKatalogSource)) return true;
  katalog_file_t* store = GetKatalog(key);
  if (!store) return false;
  eg_file_rec_t rec;
  return store->FindFirst(rec, key, 0) == 0 && rec.Key1 == key && rec.Subkey1 == 0;
}

// Returns 0 both for a new entry and for an existing one of the same name, with its key in
// NewEntryKey. On failure NewEntryKey is -1.
int32_t TCatalogInterface::AddNewEntryToSubKatalog(int32_t KatalogKey, int32_t SubKatalogKey, int32_t ColumnKey,
                                                   const std::string& EntryName, int32_t& NewEntryKey,
                                                   bool IgnoreExistingEntryKatalog) {
  NewEntryKey = -1;
  eg_file_rec_t e = ZeroEntry(KatalogKey, 0, 0);
  if (int rc = KatEntrySetField(static_cast<uint16_t>(ColumnKey), &e, EntryName); rc != 0) return rc;
  if (!IgnoreExistingEntryKatalog) {
    int32_t found = 0;
    if (FindEntry(KatalogKey, SubKatalogKey, socNone, ColumnKey, false, EntryName, found)) {
      NewEntryKey = found;
      return 0;
    }
  }
  // The highest key of the whole catalog counts, not that of the sub-catalog, since the entry is
  // also written to the catalog itself.
  const int32_t key = GetMaxEntryKey(KatalogKey) + 1;
  int32_t rc = 0;
  e.Key1 = KatalogKey;
  e.Key2 = key;
  if (SubKatalogKey <= 0) {
    if (KatalogKey == kCatOrderClasses) e.OKRang = key;
  } else {
    // A new order class goes to the end of its sub-catalog: with ranks 1 and 2 present it gets 3.
    if (KatalogKey == kCatOrderClasses) e.OKRang = GetMaxRangfolgeFoSubkatalog(SubKatalogKey) + 1;
    e.Subkey1 = SubKatalogKey;
    // Writes the membership with Subkey1 set. The entry itself follows with Subkey1 0, and only if
    // this write succeeded.
    rc = WriteEntry(&e);
  }
  if (rc == 0) {
    e.Subkey1 = 0;
    rc = WriteEntry(&e);
  }
  if (rc == 0) NewEntryKey = key;
  return rc;
}

// Works like AddNewEntryToSubKatalog for headers, but NewSubKatalogKey keeps the caller's value
// when the call fails.
int32_t TCatalogInterface::AddNewSubKatalog(int32_t KatalogKey, const std::string& SubKatalogName,
                                            int32_t& NewSubKatalogKey, bool IgnoreExistingSubKatalog) {
  eg_file_rec_t e = ZeroEntry(KatalogKey, 0, 0);
  // The catalog number itself serves as the field number under which the sub-catalog's name is
  // set.
  if (int rc = KatEntrySetField(static_cast<uint16_t>(KatalogKey), &e, SubKatalogName); rc != 0) return rc;
  e.Key1 = KatalogKey;
  e.Subkey1 = GetMaxSubKatalogKey(KatalogKey) + 1;
  e.Key2 = 0;
  if (!IgnoreExistingSubKatalog) {
    int32_t found = -1;
    if (FindSubKatalog(KatalogKey, socNone, SubKatalogName, found)) {
      NewSubKatalogKey = found;
      return 0;
    }
  }
  // A file catalog with no records of its own first gets a root record (key, 0, 0), so that the
  // sub-catalog does not stand there without its catalog.
  if (!FileCatalogPresent(KatalogKey)) {
    eg_file_rec_t root = ZeroEntry(KatalogKey, 0, 0);
    WriteEntry(&root);
  }
  const int32_t rc = WriteEntry(&e);
  if (rc == 0) NewSubKatalogKey = e.Subkey1;
  return rc;
}

// Writes the header record again with the new name. The number and the assignments stay, so
// members need no change.
int32_t TCatalogInterface::RenameSubkatalog(int32_t KatalogKey, int32_t SubKatalogKey,
                                            const std::string& NewSubakatalogName) {
  eg_file_rec_t e = ZeroEntry(KatalogKey, 0, 0);
  if (int rc = KatEntrySetField(static_cast<uint16_t>(KatalogKey), &e, NewSubakatalogName); rc != 0) return rc;
  e.Key1 = KatalogKey;
  e.Subkey1 = SubKatalogKey;
  e.Key2 = 0;
  return WriteEntry(&e);
}

// The rank is read as text through field 4235. A text that is not a whole number counts as 0, and
// so does a sub-catalog without members.
int32_t TCatalogInterface::GetMaxRangfolgeFoSubkatalog(int32_t SubKatalogKey) {
  int32_t highest = 0;
  eg_file_rec_t e;
  for (int32_t rc = GetFirstEntry(4230, SubKatalogKey, &e, socNone, 0, nullptr); rc == 0;
       rc = GetNextEntry(&e, socNone)) {
    std::string rank;
    KatEntryGetField(4235, &e, rank);
    highest = std::max(highest, WholeIntOr0(rank));
  }
  return highest;
}

// Numbers the members 1, 2, 3 and so on in list order. An empty sub-catalog gives -990.
int32_t TCatalogInterface::SetRangfolgeToSubkatalog(int32_t SubKatalogKey) {
  // The whole list first: the writes share the query an unsorted database list reads from.
  std::vector<std::unique_ptr<eg_file_rec_t>> list;
  GetAllEntries(list, 4230, SubKatalogKey, false, socNone);
  int32_t rc = -990, i = 0;
  for (auto& e : list) {
    rc = 0;
    KatEntrySetField(4235, e.get(), std::to_string(++i));
    // Each class is written twice, once as a member and once as the entry itself, because in a
    // file store the membership is a separate copy with its own rank.
    e->Subkey1 = SubKatalogKey;
    WriteEntry(e.get());
    e->Subkey1 = 0;
    WriteEntry(e.get());
  }
  return rc;
}

// Writes the file catalogs to their file. Database writes take effect at once, so for that source
// there is nothing left to do and the result is 0.
int32_t TCatalogInterface::CommitCatalog() {
  if (IsFileCatalogSource(fCurrentKatalogSource)) {
    const int32_t rc = Katalog2DFD(nullptr, std::string(), 0);
    struct stat st{};
    // Records the time of the file just written, as days with a fraction: 43200 seconds add half a
    // day. Only source 1 belongs to the file named in the settings.
    if (fCurrentKatalogSource == kCatSourceStd && p_sys_rec && ::stat(GetCatalogFilePath().c_str(), &st) == 0)
      p_sys_rec->KatalogRec.KatalogDateiDatum = kUnixDateDelta + static_cast<double>(st.st_mtime) / 86400.0;
    return rc;
  }
  return fCurrentKatalogSource == kCatSourceDB ? 0 : kCatNoSource;
}

// Empties the stores in memory and leaves the file alone. A source that is not a file source gives
// 850, and a file source without stores gives kCatNoCatalogData.
int32_t TCatalogInterface::ResetFileKatalog() {
  katalog_data_rec_t* data = nullptr;
  if (fCurrentKatalogSource == kCatSourceStd && p_kernel_data_rec) data = p_kernel_data_rec->p_katalog_data_std;
  else if (fCurrentKatalogSource == kCatSourceVrk && p_kernel_data_rec) data = p_kernel_data_rec->p_katalog_data_vrk;
  else if (!IsFileCatalogSource(fCurrentKatalogSource)) return 850;
  if (!data) return kCatNoCatalogData;
  for (TCatalogType t : {ctOrdKlass, ctPParam, ctEreignis, ctGeneral})
    if (katalog_file_t* s = data->Store(t)) s->KatFileClear();
  return 0;
}

std::string TCatalogInterface::GetCatalogFilePath() const {
  if (!p_sys_rec) return {};
  const std::string& name = p_sys_rec->KatalogRec.DefKatalogname;
  // A name that starts with a slash is used as it stands. Otherwise "cat.txt" with the folder
  // "/data" becomes "/data/cat.txt".
  if (!name.empty() && name.front() == '/') return name;
  std::string dir = p_sys_rec->path_kataloge;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + name;
}

// Reads the named file into the stores of source 1, whichever source is current. Unless From_DB is
// 1 and a file is named it returns 0 and reads nothing.
int32_t TCatalogInterface::ReloadCatalogFile() {
  if (!p_sys_rec) return kCatNoCatalogData;
  Katalog_rec_t& k = p_sys_rec->KatalogRec;
  if (k.From_DB != 1 || k.DefKatalogname.empty()) return 0;
  const std::string path = GetCatalogFilePath();
  struct stat st{};
  // All checks come before the stores are cleared, so a missing file leaves the loaded catalogs
  // usable.
  if (::stat(path.c_str(), &st) != 0) return 708;
  if (!p_kernel_data_rec || !p_kernel_data_rec->p_katalog_data_std) return kCatNoCatalogData;
  k.KatalogDateiDatum = kUnixDateDelta + static_cast<double>(st.st_mtime) / 86400.0;
  katalog_data_rec_t* data = p_kernel_data_rec->p_katalog_data_std;
  for (TCatalogType t : {ctOrdKlass, ctPParam, ctEreignis, ctGeneral})
    if (katalog_file_t* s = data->Store(t)) s->KatFileClear();
  int32_t lang = p_sys_rec->FIOLoadOption.LanguageOnAnsiFile;
  // A positive setting is used directly. With -1, or without a text database, the system's
  // language decides; with 0 and a text database, that one's language does.
  if (lang <= 0) lang = lang == -1 || !p_DB_text ? LangKeyFromSysLocale(TSysLocale{}) : p_DB_text->fSysLang;
  const int32_t code_page = LangKeyToCodePage(lang);
  TFileEncoding encoding = TFileEncoding::Ansi;
  // The encoding goes in as ANSI, and what stands in it after the read is kept. The code page
  // matters for files that turn out to be ANSI.
  const int32_t rc = ReadCatalogFile(data, p_sys_rec->FIOLoadOption, path, code_page, encoding);
  k.FileEncoding = encoding;
  // Sprachwechsel compares against these two, so they must describe the read that filled the
  // stores.
  FLastUsedCodePage = code_page;
  FLastUsedEncoding = encoding;
  return rc;
}

// Reads the file again after a language change, but only if source 1 is current, the last read was
// ANSI and the code page really differs. The reload replaces the contents of the stores.
void TCatalogInterface::Sprachwechsel() {
  if (fCurrentKatalogSource != kCatSourceStd || FLastUsedEncoding != TFileEncoding::Ansi || !p_sys_rec) return;
  int32_t lang = p_sys_rec->FIOLoadOption.LanguageOnAnsiFile;
  // Must choose the language by the same rule as ReloadCatalogFile. If the two differed, the code
  // pages could stay unequal and every call would read the file again.
  if (lang <= 0) lang = lang == -1 || !p_DB_text ? LangKeyFromSysLocale(TSysLocale{}) : p_DB_text->fSysLang;
  if (LangKeyToCodePage(lang) != FLastUsedCodePage) ReloadCatalogFile();
}

}  // namespace lorvik
