// Lists of entries, single look-ups, sorted lists and the catalog buffers.
#include <algorithm>
#include <charconv>
#include <exception>

#include "catalogs/catalog_access.h"
#include "catalogs/catalog_kfields.h"
#include "catalogs/catalog_numbers.h"
#include "catalogs/catalog_rows.h"
#include "catalogs/catalog_store.h"
#include "configdb/config_db_rec.h"
#include "configdb/db_lorvik_config.h"
#include "core/exception_log.h"
#include "db/config_db_objects.h"
#include "platform/os/text_case.h"
#include "text/db_text.h"

namespace lorvik {

namespace {

// A catalog key as the sort text names it: "K" and the key's first three digits.
std::string SortByItem(int32_t key) {
  std::string item(1, 'K');
  item += std::to_string(key).substr(0, 3);
  return item;
}

int32_t Norm(int32_t key) { return key == kCatProcessParamValuesAlias ? kCatProcessParamValues : key; }

std::string ColumnText(int32_t col, const eg_file_rec_t* e) {
  std::string s;
  KatEntryGetField(static_cast<uint16_t>(col), e, s);
  return s;
}


}  // namespace

bool TCatalogInterface::UsesDatabaseList(int32_t key, TSAPorCAQ soc) const {
  return (fCurrentKatalogSource == kCatSourceDB && CatalogAvailDB(key)) ||
         (key == kCatOrderClasses && soc == socSAP && FOrdKlassAvailSAP);
}

int32_t TCatalogInterface::StartKeyOf(int32_t key, uint8_t which) const {
  if (key == kCatReasonsForTest) return 0;
  if (key != kCatEvents) return 1;
  const Katalog_rec_t* k = p_sys_rec ? &p_sys_rec->KatalogRec : nullptr;
  switch (which) {
    case kEventPartAll: return 0;
    case kEventPartMeasures: return k && k->MassnahmeStartKey >= 1 ? k->MassnahmeStartKey : 1;
    case kEventPartCauses: return k && k->UrsacheStartKey >= 1 ? k->UrsacheStartKey : 1;
    default: return 1;
  }
}

void TCatalogInterface::ApplyEventEnd(int32_t key, const eg_file_rec_t* e, int32_t& result, int32_t start) const {
  if (result == 0) CheckEventRangeEnd(p_sys_rec, key, e, result, start);
}

int32_t TCatalogInterface::FirstUser(eg_file_rec_t* e) {
  *e = ZeroEntry();
  if (!p_ConfigDB_Rec || !p_ConfigDB_Rec->pDBLORVIKConfig) return 1;
  calvex_user_rec_t user;
  int32_t zus = 0;
  const int32_t group = p_sys_rec ? p_sys_rec->KatalogRec.PersonsFromUsersGroup : 0;
  const int rc = p_ConfigDB_Rec->pDBLORVIKConfig->GetFirstUser(&user, &zus, group > 0 ? &group : nullptr, nullptr,
                                                               nullptr, nullptr, nullptr, false);
  if (rc == 0) UserToEntry(ActualCatalog, &user, zus, e);
  return rc;
}

int32_t TCatalogInterface::NextUser(eg_file_rec_t* e) {
  *e = ZeroEntry();
  if (!p_ConfigDB_Rec || !p_ConfigDB_Rec->pDBLORVIKConfig) return 1;
  calvex_user_rec_t user;
  int32_t zus = 0;
  const int rc = p_ConfigDB_Rec->pDBLORVIKConfig->GetNextUser(&user, &zus, nullptr, nullptr, nullptr, nullptr);
  if (rc == 0) UserToEntry(ActualCatalog, &user, zus, e);
  return rc;
}

int32_t TCatalogInterface::GetFirstEntryOfSource(int32_t key, int32_t sub, int32_t* pColumnCount, TSAPorCAQ soc,
                                                 int32_t start, eg_file_rec_t* out) {
  key = Norm(key);
  ActualCatalog = key;
  ActualStartKey = start;
  ActualCatalogSAP = soc == socSAP && key == kCatOrderClasses;
  ActualSubCatalog = sub;
  if (key == kCatGauges && ShallIUseExternCatalog()) return -1;
  int32_t rc;
  if (IsPersonsFromUsersCatalog(key)) {
    rc = FirstUser(p_Entry.get());
  } else if ((ListFromDB = UsesDatabaseList(key, soc))) {
    ListSource = fCurrentKatalogSource;
    if (!DatabaseOK()) return 1;
    TCatalogSql sql;
    GetSQLEntries(SqlContext(), key, sub, soc, start, true, sql);
    rc = 1;
    *p_Entry = ZeroEntry(key, sub, 0);
    if (!sql.Empty()) {
      TDBLORVIKKataloge& h = *ADO_DB_Kataloge;
      h.CloseQuery();
      if (h.OpenQuery(sql) != 0) {
        rc = kCatalogEFail;
      } else {
        TLORVIKADOQuery& q = *h.ADOQuery_Katalog;
        if (pColumnCount) *pColumnCount = q.FieldCount();
        try {
          if (q.Eof()) {
            h.CloseQuery();
          } else {
            ReadEntryFromRow(q, key, sub, ActualCatalogSAP, *p_Entry);
            rc = 0;
          }
        } catch (const std::exception&) {
          NotifyHandledException();
          rc = kCatalogEFail;
        }
      }
    }
  } else if (IsFileCatalogSource(fCurrentKatalogSource)) {
    katalog_file_t* store = GetKatalog(CatalogTypeOfKey(key));
    eg_file_rec_t& e = *p_Entry;
    rc = store ? store->FindFirst(e, key, sub) : 1;
    while (rc == 0 && e.Key2 < start && e.Key1 == key && e.Subkey1 == sub) rc = store->KatFileReadNext(&e);
    if (rc == 0 && (e.Key1 != key || e.Subkey1 != sub)) rc = 1;
  } else if (key == kCatReasonsForTest) {
    rc = kCatNoSource;  // the built-in catalog answers below in every source
  } else {
    return kCatNoSource;
  }
  if (key == kCatReasonsForTest) {
    *p_Entry = ZeroEntry(kCatReasonsForTest, 0, kReasonOngoing);
    SetEntryText(p_Entry->NrText, std::string("0"));
    SetEntryText(p_Entry->Text, GetTestReasonText(p_DB_text, kReasonOngoing));
    rc = 0;
  }
  if (out) *out = *p_Entry;
  return rc;
}

int32_t TCatalogInterface::GetNextEntryOfSource(eg_file_rec_t* out, TSAPorCAQ soc) {
  const int32_t key = ActualCatalog;
  if (key == kCatGauges && ShallIUseExternCatalog()) return -1;
  int32_t rc;
  if (IsPersonsFromUsersCatalog(key)) {
    rc = NextUser(p_Entry.get());
  } else if (key == kCatReasonsForTest) {
    const int32_t next = p_Entry->Key2 + 10;
    if (p_Entry->Key1 != kCatReasonsForTest || p_Entry->Key2 < 0 || next > 50 || p_Entry->Key2 % 10 != 0) return 1;
    *p_Entry = ZeroEntry(4260, 0, next);
    SetEntryText(p_Entry->NrText, std::to_string(next));
    SetEntryText(p_Entry->Text, GetTestReasonText(p_DB_text, next));
    rc = 0;
  } else if (ListSource == fCurrentKatalogSource ? ListFromDB
                                                 : UsesDatabaseList(key, ActualCatalogSAP ? socSAP : soc)) {
    if (!ADO_DB_Kataloge) return 1;
    TLORVIKADOQuery& q = *ADO_DB_Kataloge->ADOQuery_Katalog;
    try {
      if (!q.Active()) return 1;
      q.Next();
      if (q.Eof()) {
        ADO_DB_Kataloge->CloseQuery();
        return 1;
      }
      ReadEntryFromRow(q, key, ActualSubCatalog, ActualCatalogSAP, *p_Entry);
      rc = 0;
    } catch (const std::exception&) {
      return CodeForException(1);
    }
  } else if (IsFileCatalogSource(fCurrentKatalogSource)) {
    katalog_file_t* store = GetKatalog(CatalogTypeOfKey(key));
    eg_file_rec_t& e = *p_Entry;
    rc = store ? store->KatFileReadNext(&e) : 1;
    if (rc == 0 && e.Key2 == 0) rc = store->KatFileReadNext(&e);
    if (rc == 0 && (e.Key1 != key || e.Subkey1 != ActualSubCatalog)) rc = 1;
  } else {
    return kCatNoSource;
  }
  if (out) *out = *p_Entry;
  return rc;
}

bool TCatalogInterface::PrepareSortList(int32_t key, int32_t sub, TSAPorCAQ soc, int32_t start) {
  int32_t col = key;
  const std::string item = SortByItem(key);
  if (const size_t p = FSortBy.find(item); p != std::string::npos && p + 5 <= FSortBy.size()) {
    int32_t v = 0;
    const char* b = FSortBy.data() + p + 1;
    if (auto [end, ec] = std::from_chars(b, b + 4, v); ec == std::errc() && end == b + 4) col = v;
  }
  if (SortListExists && col == SortKey && sub == SortSubKey && start == SortStartKey && soc != socSAP) return false;
  SortKey = col;
  SortSubKey = sub;
  SortStartKey = start;
  SortList.clear();
  SortListExists = true;
  SortListPos = -1;
  return true;
}

int32_t TCatalogInterface::GetFirstEntry(int32_t CatalogKey, int32_t SubCatalog, eg_file_rec_t_p pEntry,
                                         TSAPorCAQ SAPorCAQ, uint8_t WhichCatalog, int32_t* pColumnCount) {
  const int32_t start = StartKeyOf(CatalogKey, WhichCatalog);
  if ((WhichCatalog == kEventPartMeasures || WhichCatalog == kEventPartCauses) && SubCatalog == start) SubCatalog = 0;
  eg_file_rec_t local;
  eg_file_rec_t* out = pEntry ? pEntry : &local;
  if (!FSorted) {
    int32_t rc = GetFirstEntryOfSource(CatalogKey, SubCatalog, pColumnCount, SAPorCAQ, start, out);
    ApplyEventEnd(Norm(CatalogKey), out, rc, start);
    *p_Entry = *out;
    return rc;
  }
  if (PrepareSortList(CatalogKey, SubCatalog, SAPorCAQ, start)) {
    eg_file_rec_t e;
    int32_t rc = GetFirstEntryOfSource(CatalogKey, SubCatalog, pColumnCount, SAPorCAQ, start, &e);
    ApplyEventEnd(Norm(CatalogKey), &e, rc, start);
    while (rc == 0) {
      SortList.emplace_back(ColumnText(SortKey, &e), std::make_unique<eg_file_rec_t>(e));
      rc = GetNextEntryOfSource(&e, SAPorCAQ);
      ApplyEventEnd(Norm(CatalogKey), &e, rc, start);
    }
    if (SortKey % 10 > 0 && SortKey != kCatProcessParamValues) {
      const os::LocaleNoCaseOrder order;
      std::stable_sort(SortList.begin(), SortList.end(),
                       [&order](const auto& a, const auto& b) { return order.Compare(a.first, b.first) < 0; });
    }
  }
  if (SortList.empty()) {
    SortListPos = -1;
    *out = ZeroEntry();
    *p_Entry = *out;
    return 1;
  }
  *out = *SortList.front().second;
  SortListPos = 1;
  *p_Entry = *out;
  return 0;
}

int32_t TCatalogInterface::GetNextEntry(eg_file_rec_t_p pEntry, TSAPorCAQ SAPorCAQ) {
  eg_file_rec_t local;
  eg_file_rec_t* out = pEntry ? pEntry : &local;
  int32_t rc;
  if (FSorted) {
    if (SortListPos >= 0 && SortListPos < static_cast<int32_t>(SortList.size())) {
      *out = *SortList[static_cast<size_t>(SortListPos++)].second;
      rc = 0;
    } else {
      SortListPos = -1;
      *out = ZeroEntry();
      rc = 1;
    }
  } else {
    rc = GetNextEntryOfSource(out, SAPorCAQ);  // p_Entry holds the entry too
    ApplyEventEnd(ActualCatalog, out, rc, ActualStartKey);
    return rc;
  }
  *p_Entry = *out;
  return rc;
}

void TCatalogInterface::WriteSorted(bool Value) {
  if (Value != FSorted) {
    SortKey = SortSubKey = 0;
    SortStartKey = 1;
    SortListPos = -1;
    SortList.clear();
  }
  FSorted = Value;
  if (!Value) SortListExists = false;
}

bool TCatalogInterface::IsSortedBy(int32_t KatKey) {
  return FSorted && FSortBy.find(SortByItem(KatKey)) != std::string::npos;
}

int32_t TCatalogInterface::GetAllEntries(std::vector<std::unique_ptr<eg_file_rec_t>>& EntryList, int32_t CatalogKey,
                                         int32_t SubKatalogKey, bool FilterInvalidEntries, TSAPorCAQ SAPorCAQ) {
  EntryList.clear();
  eg_file_rec_t e;
  for (int32_t rc = GetFirstEntry(CatalogKey, SubKatalogKey, &e, SAPorCAQ, 0, nullptr); rc == 0;
       rc = GetNextEntry(&e, SAPorCAQ))
    if (!(FilterInvalidEntries && IsEntryObsolete(&e))) EntryList.push_back(std::make_unique<eg_file_rec_t>(e));
  return 0;
}

int32_t TCatalogInterface::GetNrOfEntries(int32_t CatalogKey, int32_t SubCatalog, TSAPorCAQ SAPNode, bool ActiveOnly) {
  int32_t n = 0;
  try {
    eg_file_rec_t e;
    for (int32_t rc = GetFirstEntry(CatalogKey, SubCatalog, &e, SAPNode, 0, nullptr); rc == 0;
         rc = GetNextEntry(&e, SAPNode))
      if (!(ActiveOnly && IsEntryObsolete(&e))) ++n;
  } catch (const std::exception&) {
    NotifyHandledException();  // the entries counted so far
  }
  return n;
}

bool TCatalogInterface::HasEntries(int32_t CatalogKey, int32_t SubCatalog, TSAPorCAQ SAPorCAQ) {
  eg_file_rec_t e;
  int32_t rc = GetFirstEntry(CatalogKey, SubCatalog, &e, SAPorCAQ, 0, nullptr);
  if (rc == 0 && e.Key2 == 0) rc = GetNextEntry(&e, SAPorCAQ);
  return rc == 0;
}

int32_t TCatalogInterface::GetCurrentEntry(eg_file_rec_t* pEntry) const {
  if (!p_Entry || !pEntry) return 1;
  *pEntry = *p_Entry;
  return 0;
}

bool TCatalogInterface::IsEntryObsolete(eg_file_rec_t_p pEntry) { return pEntry && (pEntry->State & 1) != 0; }

bool TCatalogInterface::LoadKatalogPuffer(int32_t key, TSAPorCAQ soc) {
  key = Norm(key);
  if (soc != socNone) return false;
  auto& slot = KatalogPuffer[std::to_string(key)];
  if (!slot) slot = std::make_unique<TKatalogPufferObj>(key);
  const TDateTime now = Clock();
  if (now - 1.0 / 144.0 > slot->Updated) {
    slot->Clear();
    eg_file_rec_t e;
    for (int32_t rc = GetFirstEntryOfSource(key, 0, nullptr, socNone, -1, &e); rc == 0;
         rc = GetNextEntryOfSource(&e, socNone))
      slot->Add(e);
    slot->Updated = now;
  }
  return true;
}

int32_t TCatalogInterface::FindInKatalogPuffer(int32_t key, eg_file_rec_t* e, const std::string& nr,
                                               int32_t entry_key, TSAPorCAQ soc) {
  key = Norm(key);
  if (soc != socNone || !e) return 1;
  auto it = KatalogPuffer.find(std::to_string(key));
  if (it == KatalogPuffer.end()) return 1;
  const eg_file_rec_t* found = it->second->Find(nr, entry_key);
  if (!found) return 1;
  *e = *found;
  return 0;
}

void TKatalogPufferObj::Clear() {
  ByNr.clear();
  ByKey.clear();
  EntryList.clear();
}

void TKatalogPufferObj::Add(const eg_file_rec_t& e) {
  EntryList.push_back(std::make_unique<eg_file_rec_t>(e));
  const eg_file_rec_t* added = EntryList.back().get();
  // emplace keeps an earlier entry of the same number or key: the first one answers.
  ByNr.emplace(EntryText(added->NrText), added);
  ByKey.emplace(added->Key2, added);
}

const eg_file_rec_t* TKatalogPufferObj::Find(const std::string& nr, int32_t entry_key) const {
  if (entry_key == -1) {
    auto it = ByNr.find(nr);
    return it == ByNr.end() ? nullptr : it->second;
  }
  auto it = ByKey.find(entry_key);
  return it == ByKey.end() ? nullptr : it->second;
}

void TCatalogInterface::InvalidateKatalogPuffer() {
  for (auto& [k, b] : KatalogPuffer) b->Updated = 1.0;
}

int32_t TCatalogInterface::GetEntryByNo(int32_t CatalogKey, int32_t SubCatalog, int32_t EntryKey,
                                        const std::string& EntryNrStr, eg_file_rec_t_p pEntry, TSAPorCAQ SAPorCAQ) {
  ActualCatalog = CatalogKey;
  ActualCatalogSAP = SAPorCAQ == socSAP && CatalogKey == kCatOrderClasses;
  ActualSubCatalog = SubCatalog;
  *p_Entry = ZeroEntry();
  int32_t rc;
  if (IsPersonsFromUsersCatalog(CatalogKey)) {
    rc = 1;
    if (p_ConfigDB_Rec && p_ConfigDB_Rec->pDBLORVIKConfig) {
      calvex_user_rec_t user;
      int32_t zus = 0;
      rc = EntryKey == -1 ? p_ConfigDB_Rec->pDBLORVIKConfig->GetUser(EntryNrStr, &user, &zus)
                          : p_ConfigDB_Rec->pDBLORVIKConfig->GetUser(EntryKey, &user, &zus, nullptr, nullptr,
                                                                      nullptr, false);
      if (rc == 0) UserToEntry(CatalogKey, &user, zus, p_Entry.get());
    }
  } else if (CatalogKey == kCatGauges && ShallIUseExternCatalog()) {
    return -1;
  } else if (UsesDatabaseList(CatalogKey, SAPorCAQ)) {
    if (!DatabaseOK()) return 1;
    if (LoadKatalogPuffer(CatalogKey, SAPorCAQ)) {
      rc = FindInKatalogPuffer(CatalogKey, p_Entry.get(), EntryNrStr, EntryKey, SAPorCAQ);
    } else {
      TCatalogSql sql;
      if (EntryKey == -1)
        GetSQLEntryByNr(SqlContext(), CatalogKey, SubCatalog, EntryNrStr, SAPorCAQ, sql);
      else
        GetSQLEntries(SqlContext(), CatalogKey, SubCatalog, SAPorCAQ, EntryKey, false, sql);
      rc = 1;
      if (!sql.Empty()) {
        TDBLORVIKKataloge& h = *ADO_DB_Kataloge;
        h.CloseQuery();
        try {
          if (h.OpenQuery(sql) == 0 && !h.ADOQuery_Katalog->Eof()) {
            ReadEntryFromRow(*h.ADOQuery_Katalog, Norm(CatalogKey), SubCatalog, ActualCatalogSAP, *p_Entry);
            rc = 0;
          }
        } catch (const std::exception&) {
          NotifyHandledException();
          rc = 1;
        }
        h.CloseQuery();
      }
    }
  } else if (IsFileCatalogSource(fCurrentKatalogSource)) {
    const int32_t key = Norm(CatalogKey);
    katalog_file_t* store = GetKatalog(CatalogTypeOfKey(key));
    rc = KatFileRead(store, key, SubCatalog, EntryKey, p_Entry.get());
    if (rc == 0 && (p_Entry->Key1 != key || p_Entry->Subkey1 != SubCatalog)) rc = 1;
  } else if (CatalogKey == kCatReasonsForTest) {
    rc = kCatNoSource;  // the built-in catalog answers below in every source
  } else {
    return kCatNoSource;
  }
  if (CatalogKey == kCatReasonsForTest) {
    const std::string text = GetTestReasonText(p_DB_text, EntryKey);
    if (text == "---" || EntryKey < 0) {
      rc = -1;
    } else {
      *p_Entry = ZeroEntry(4260, 0, EntryKey);
      SetEntryText(p_Entry->NrText, std::to_string(EntryKey));
      SetEntryText(p_Entry->Text, text);
      rc = 0;
    }
  }
  if (pEntry) *pEntry = *p_Entry;
  return rc;
}

int32_t TCatalogInterface::GetEntryByNo(int32_t CatalogKey, int32_t SubCatalog, int32_t EntryKey, int32_t ColumKey,
                                        std::string& Entry, TSAPorCAQ SAPorCAQ) {
  if (CatalogKey == kCatEvents && SubCatalog >= 1 && SubCatalog <= 9999) SubCatalog = EntryKey / 10000 * 10000 + SubCatalog;
  eg_file_rec_t e;
  int32_t rc = GetEntryByNo(CatalogKey, SubCatalog, EntryKey, std::string(), &e, SAPorCAQ);
  if (rc == 0) {
    Entry = ColumnText(ColumKey, &e);
    return rc;
  }
  Entry.clear();
  if (SubCatalog > 0) {
    rc = GetEntryByNo(CatalogKey, 0, EntryKey, std::string(), &e, SAPorCAQ);
    if (rc == 0) Entry = ColumnText(ColumKey, &e);
  }
  return rc;
}

void TCatalogInterface::GetCatalogName(int32_t CatalogKey, int32_t EntryNo, std::string& Text, int32_t SourceFlag) {
  Text.clear();
  const TSAPorCAQ soc = SourceFlag == 1 && CatalogKey == kCatOrderClasses ? socSAP : socNone;
  eg_file_rec_t e;
  if (GetEntryByNo(CatalogKey, 0, EntryNo, std::string(), &e, soc) == 0) Text = EntryText(e.NrText);
}

bool TCatalogInterface::FindEntry(int32_t CatalogKey, int32_t SubCatalog, TSAPorCAQ SAPorCAQ, int32_t ColumnKey,
                                  bool IsInternalKey, const std::string& Value, int32_t& InternalKey) {
  InternalKey = 0;
  int32_t wanted = -1;
  if (IsInternalKey) {
    auto [p, ec] = std::from_chars(Value.data(), Value.data() + Value.size(), wanted);
    if (ec != std::errc() || p != Value.data() + Value.size()) wanted = -1;
  }
  const std::string folded = IsInternalKey ? std::string() : os::FoldCase(Value);  // once, not per entry
  eg_file_rec_t e;
  for (int32_t rc = GetFirstEntry(CatalogKey, SubCatalog, &e, SAPorCAQ, 0, nullptr); rc == 0;
       rc = GetNextEntry(&e, SAPorCAQ)) {
    const bool match =
        IsInternalKey ? (wanted >= 0 && e.Key2 == wanted) : os::EqualsFolded(ColumnText(ColumnKey, &e), folded);
    if (match) {
      InternalKey = e.Key2;
      return true;
    }
  }
  return false;
}

bool TCatalogInterface::FindEntryExt(int32_t CatalogKey, TSAPorCAQ SAPorCAQ, const eg_file_rec_t* p_Entry_in,
                                     int32_t& InternalKey) {
  InternalKey = 0;
  if (!p_Entry_in) return false;
  const std::string nr = os::FoldCase(ColumnText(CatalogKey + 2, p_Entry_in));
  const std::string name = os::FoldCase(ColumnText(CatalogKey + 3, p_Entry_in));
  int32_t highest = 0;
  eg_file_rec_t e;
  for (int32_t rc = GetFirstEntry(CatalogKey, 0, &e, SAPorCAQ, 0, nullptr); rc == 0; rc = GetNextEntry(&e, SAPorCAQ)) {
    if (os::EqualsFolded(ColumnText(CatalogKey + 2, &e), nr) && os::EqualsFolded(ColumnText(CatalogKey + 3, &e), name)) {
      InternalKey = e.Key2;
      return true;
    }
    highest = std::max(highest, e.Key2);
  }
  InternalKey = highest + 1;
  return false;
}

bool TCatalogInterface::FindSubKatalog(int32_t CatalogKey, TSAPorCAQ SAPorCAQ, const std::string& Value,
                                       int32_t& SubKatalogKey) {
  SubKatalogKey = -1;
  int32_t sub = 0, def = 0;
  std::string name;
  for (int32_t rc = GetFirstSubCatalog(CatalogKey, sub, name, def, SAPorCAQ, 0); rc == 0;
       rc = GetNextSubCatalog(CatalogKey, sub, name, def, SAPorCAQ, 0)) {
    if (name == Value) {
      SubKatalogKey = sub;
      return true;
    }
  }
  return false;
}

bool TCatalogInterface::IsEntryInSubkatalog(int32_t CatalogKey, int32_t SubCatalog, int32_t EntryKey) {
  if (CatalogKey < 1 || SubCatalog < 1) return true;
  if (CatalogKey == kCatGauges && ShallIUseExternCatalog()) return false;
  // The buffered look-up of the database source knows no memberships: ask the assignment table.
  if (UsesDatabaseList(CatalogKey, socNone) && Norm(CatalogKey) != kCatProcessParamValues) {
    if (!DatabaseOK() || !SubKatAvailDB(CatalogKey)) return false;
    TCatalogSql sql;
    GetSQLAssignments(SqlContext(), CatalogKey, EntryKey, SubCatalog, sql);
    if (sql.Empty()) return false;
    TDBLORVIKKataloge& h = *ADO_DB_Kataloge;
    h.CloseQuery();
    const bool found = h.OpenQuery(sql) == 0 && !h.ADOQuery_Katalog->Eof();
    h.CloseQuery();
    return found;
  }
  eg_file_rec_t e;
  return GetEntryByNo(CatalogKey, SubCatalog, EntryKey, std::string(), &e, socNone) == 0 && e.Subkey1 == SubCatalog;
}

std::string TCatalogInterface::Get_NoEntry_Text(int32_t CatalogKey) {
  auto T = [&](int32_t g, int32_t k, int32_t s) { return GetDBText(p_DB_text, g, k, s); };
  auto without = [&](int32_t kfield) {
    std::string s;
    GetDBTextFmt(p_DB_text, 2, 32004, 5600, 0, GetDBText(p_DB_text, 5, kfield + 10000, 1), false, s);
    return s;
  };
  switch (CatalogKey) {
    case 6: return T(5, 1615, 4);
    case 14: return T(5, 1626, 22);
    case 16: return T(5, 1628, 22);
    case 17: return T(5, 1629, 22);
    case 53: return T(5, 1621, 4);
    case kCatMachines: return T(5, 1400, 2);
    case kCatGauges: return T(5, 1500, 3);
    case kCatInspectors: return T(5, 1617, 2);
    case kCatEvents: return T(5, 1614, 2);
    case kCatProcessParams: return T(5, 1620, 3);
    case kCatCavities: return T(2, 28070, 2);
    case kCatReasonsForTest: return T(2, 19169, 110);
    case kCatFree1: return without(61);
    case kCatFree2: return without(62);
    case kCatFree3: return without(63);
    default:
      if (CatalogKey >= 54 && CatalogKey <= 60) return without(CatalogKey);
      return "---";
  }
}

int32_t TCatalogInterface::GetEntryForAxis(int32_t KatalogKey, int32_t SubKatalog, int32_t KatalogColumnKey,
                                           int32_t KatEntry1, int32_t KatEntry2, std::string& AText) {
  AText.clear();
  if (KatalogKey <= 0 || KatalogColumnKey <= 0) return -1;
  std::string text;
  int32_t rc = GetEntryByNo(KatalogKey, SubKatalog, KatEntry1, KatalogColumnKey, text, socNone);
  if (KatalogKey == kCatProcessParams) {
    std::string second;
    rc = GetEntryByNo(4241, SubKatalog, KatEntry2, KatalogColumnKey, second, socNone);
    text += "/" + second;
  }
  if (rc == 0)
    AText = text;
  else if (KatalogKey == kCatProcessParams)
    AText = '[' + std::to_string(KatEntry1) + "/" + std::to_string(KatEntry2) + "]";
  else
    AText = '[' + std::to_string(KatEntry1) + "]";
  return 0;
}


}  // namespace lorvik
