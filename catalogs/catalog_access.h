// The catalog access object: one per kernel record, reading, listing and looking up the catalogs
// of the current source - the catalog file (1), the catalog tables of the data database (2) or
// the catalogs carried by a transfer file (3) - and the built-in reasons for test.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogs/catalog_entry.h"
#include "catalogs/catalog_keys.h"
#include "catalogs/catalog_numbers.h"
#include "catalogs/catalog_queries.h"
#include "catalogs/catalog_sql.h"
#include "core/date_time.h"
#include "core/sys_record.h"
#include "datamodel/catalog_interface.h"

namespace lorvik {

struct kernel_data_rec_t;
struct DataBase_Rec_t;
struct ConfigDB_rec_t;
class katalog_file_t;

// Result codes of the catalog operations.
inline constexpr int32_t kCatNoSource = 10005414;          // the source is none of 1, 2, 3
inline constexpr int32_t kCatEndOfList = static_cast<int32_t>(0x800401BFu);
inline constexpr int32_t kCatNoCatalogData = 32;

// What the object is built from; the two callers order these differently, so they are named.
// Sources 1 and 3 keep the catalogs in files, the others in the database.
inline bool IsFileCatalogSource(uint8_t s) { return s == kCatSourceStd || s == kCatSourceVrk; }

struct TCatalogInterfaceArgs {
  sys_B_rec_t* p_sys_rec = nullptr;
  steuer_B_rec_t* p_steuer_rec = nullptr;
  kernel_data_rec_t* p_kernel_data_rec = nullptr;
  DB_text_t* p_DB_text = nullptr;
  DataBase_Rec_t* P_DataBase_Rec = nullptr;
  ConfigDB_rec_t* p_ConfigDB_Rec = nullptr;
  DoActionFunc_t p_DoAction;
  tm_num_rec_t* p_tm_num_rec = nullptr;
  DADIREZOZAdavizerovBase* ExtConnection = nullptr;  // nil: the session's connection
};

// One buffered catalog of the database source. The entries are indexed by number text and by
// key as they are added, so that looking up each of them costs no walk of the whole list.
class TKatalogPufferObj {
 public:
  explicit TKatalogPufferObj(int32_t Key) : CatalogKey(Key) {}
  int32_t CatalogKey;
  TDateTime Updated = 1.0;

  void Clear();
  void Add(const eg_file_rec_t& e);
  // The first entry in the order added whose number text equals nr exactly (entry_key -1) or
  // whose key is entry_key; nullptr when there is none.
  const eg_file_rec_t* Find(const std::string& nr, int32_t entry_key) const;

 private:
  std::vector<std::unique_ptr<eg_file_rec_t>> EntryList;
  std::unordered_map<std::string, const eg_file_rec_t*> ByNr;
  std::unordered_map<int32_t, const eg_file_rec_t*> ByKey;
};

// Used by one thread at a time; enumerations keep their position in the object.
class TCatalogInterface : public TCatalogInterface_Basis {
 public:
  explicit TCatalogInterface(const TCatalogInterfaceArgs& Args);
  ~TCatalogInterface() override;
  TCatalogInterface(const TCatalogInterface&) = delete;
  TCatalogInterface& operator=(const TCatalogInterface&) = delete;

  // ---- the slots ----
  void setCurrentKatalogSource(uint8_t value) override;
  void Sprachwechsel() override;
  std::string GetCatalogName(int32_t CatalogKey, TSAPorCAQ SAPorCAQ, uint8_t WhichCatalog_4220) override;
  std::string GetCatalogName(int32_t CatalogKey, int32_t SubCatalogKey, TSAPorCAQ SAPorCAQ) override;
  int32_t GetFirstSubCatalog(int32_t CatalogKey, int32_t& SubCatalogKey, std::string& SubCatalogName,
                             int32_t& DefaultWert, TSAPorCAQ SAPorCAQ, uint8_t WhichCatalog) override;
  int32_t GetNextSubCatalog(int32_t CatalogKey, int32_t& SubCatalogKey, std::string& SubCatalogName,
                            int32_t& DefaultWert, TSAPorCAQ SAPorCAQ, uint8_t WhichCatalog) override;
  int32_t GetFirstEntry(int32_t CatalogKey, int32_t SubCatalog, eg_file_rec_t_p pEntry, TSAPorCAQ SAPorCAQ,
                        uint8_t WhichCatalog, int32_t* pColumnCount) override;
  int32_t GetNextEntry(eg_file_rec_t_p pEntry, TSAPorCAQ SAPorCAQ) override;
  int32_t GetAllEntries(std::vector<std::unique_ptr<eg_file_rec_t>>& EntryList, int32_t CatalogKey,
                        int32_t SubKatalogKey, bool FilterInvalidEntries, TSAPorCAQ SAPorCAQ) override;
  int32_t GetNrOfEntries(int32_t CatalogKey, int32_t SubCatalog, TSAPorCAQ SAPNode, bool ActiveOnly) override;
  void MergeContent(uint8_t SourceKat_in, uint8_t DestKat_in,
                    std::vector<std::unique_ptr<TKeyTransferList>>& KeyTransfLists,
                    int32_t TransferCatKey) override;
  int32_t GetFirstCatalog(int32_t& CatalogKey, std::vector<int32_t>* ColumnKeyList, int32_t& SubCatalogs,
                          std::string& CatalogName, TSAPorCAQ& SAPorCAQ) override;
  int32_t GetNextCatalog(int32_t& CatalogKey, std::vector<int32_t>* ColumnKeyList, int32_t& SubCatalogs,
                         std::string& CatalogName, TSAPorCAQ& SAPorCAQ) override;
  int32_t GetEntryByNo(int32_t CatalogKey, int32_t SubCatalog, int32_t EntryKey, const std::string& EntryNrStr,
                       eg_file_rec_t_p pEntry, TSAPorCAQ SAPorCAQ) override;
  int32_t GetEntryByNo(int32_t CatalogKey, int32_t SubCatalog, int32_t EntryKey, int32_t ColumKey,
                       std::string& Entry, TSAPorCAQ SAPorCAQ) override;
  int32_t Transfer_DB2DFD(TBufferedFileHandler* FileHandler, int32_t DestCatalogIn) override;
  int32_t Transfer_DB2DFD(TBufferedFileHandler* FileHandler, int32_t DestCatalogIn, int32_t WhichCatalog) override;
  int32_t GetColumnKeyList(std::vector<int32_t>& ColumnKeyList, int32_t CatalogKey) override;
  void ClearColumnKeyList(std::vector<int32_t>& ColumnKeyList) override;
  int32_t GetStartKey(uint8_t WhichCatalog_4220) override;
  bool CheckeStartKeysForEMU(int32_t KatKey, int32_t Key2Check, int32_t WhichCatalog) override;
  bool FindEntry(int32_t CatalogKey, int32_t SubCatalog, TSAPorCAQ SAPorCAQ, int32_t ColumnKey, bool IsInternalKey,
                 const std::string& Value, int32_t& InternalKey) override;
  std::string ColumnKeyListToString(int32_t CatalogKey) override;
  bool ShallIUseExternCatalog() override;
  bool IsEntryObsolete(eg_file_rec_t_p pEntry) override;
  bool IsSortedBy(int32_t KatKey) override;
  int32_t GetEntryForAxis(int32_t KatalogKey, int32_t SubKatalog, int32_t KatalogColumnKey, int32_t KatEntry1,
                          int32_t KatEntry2, std::string& AText) override;
  // The number text of entry EntryNo (cleared first; empty when there is none).
  void GetCatalogName(int32_t CatalogKey, int32_t EntryNo, std::string& Text, int32_t SourceFlag) override;

  // ---- availability ----
  bool DatabaseOK() const;
  bool CatalogAvail(int32_t KatKey) const;
  bool SubKatAvail(int32_t KatKey) const;
  bool ReadOnly(int32_t CatalogKey);
  bool OrdKlassAvailSAP() const { return FOrdKlassAvailSAP && ADO_DB_Kataloge != nullptr; }
  bool OrdKlassAvailDB() const { return FOrdKlassAvailDB && ADO_DB_Kataloge != nullptr; }
  katalog_file_t* GetKatalog(TCatalogType KatType) const;
  katalog_file_t* GetKatalog(int32_t KatKey) const;
  int32_t GetMaxSubCatalog(int32_t CatalogKey, TSAPorCAQ SAPorCAQ);

  // ---- reading ----
  int32_t GetCurrentEntry(eg_file_rec_t* pEntry) const;
  bool HasEntries(int32_t CatalogKey, int32_t SubCatalog, TSAPorCAQ SAPorCAQ);
  bool FindEntryExt(int32_t CatalogKey, TSAPorCAQ SAPorCAQ, const eg_file_rec_t* p_Entry_in, int32_t& InternalKey);
  bool FindSubKatalog(int32_t CatalogKey, TSAPorCAQ SAPorCAQ, const std::string& Value, int32_t& SubKatalogKey);
  bool IsProzesseingriff(const eg_file_rec_t* pEntry) const { return pEntry && (pEntry->State & 2) != 0; }
  bool IsEntryInSubkatalog(int32_t CatalogKey, int32_t SubCatalog, int32_t EntryKey);
  std::string Get_NoEntry_Text(int32_t CatalogKey);
  void InvalidateKatalogPuffer();

  bool Sorted() const { return FSorted; }
  void WriteSorted(bool Value);
  const std::string& SortBy() const { return FSortBy; }
  void SetSortBy(const std::string& Value) { FSortBy = Value; }
  uint8_t MurendKatalogID() const { return fMurendKatalogID; }
  void SetMurendKatalogID(uint8_t v) { fMurendKatalogID = v; }

  // ---- writing ----
  // Entries, sub-catalog headers and assignments by their key triple (see the record).
  int32_t WriteEntry(eg_file_rec_t* pEntry);
  int32_t DeleteEntry(eg_file_rec_t* pEntry);
  int32_t AddNewEntryToSubKatalog(int32_t KatalogKey, int32_t SubKatalogKey, int32_t ColumnKey,
                                  const std::string& EntryName, int32_t& NewEntryKey, bool IgnoreExistingEntryKatalog);
  int32_t AddNewSubKatalog(int32_t KatalogKey, const std::string& SubKatalogName, int32_t& NewSubKatalogKey,
                           bool IgnoreExistingSubKatalog);
  int32_t RenameSubkatalog(int32_t KatalogKey, int32_t SubKatalogKey, const std::string& NewSubakatalogName);
  int32_t GetMaxEntryKey(int32_t KatalogKey);
  int32_t MaxEntryKey(int32_t KatalogKey) { return GetMaxEntryKey(KatalogKey); }
  int32_t GetMaxRangfolgeFoSubkatalog(int32_t SubKatalogKey);
  // Ranks 1, 2 ... in list order; -990 for a sub-catalog without order classes.
  int32_t SetRangfolgeToSubkatalog(int32_t SubKatalogKey);
  int32_t CommitCatalog();
  int32_t ResetFileKatalog();
  // Reads the catalog file of source 1 again: 0, 708 missing file, the reader's code.
  int32_t ReloadCatalogFile();
  std::string GetCatalogFilePath() const;
  int32_t WriteGaugeEntry(const eg_file_rec_t& Entry);
  int32_t WriteCavityEntry(const eg_file_rec_t& Entry);
  int32_t DeleteGaugeEntry(const eg_file_rec_t& Entry);
  int32_t DeleteCavityEntry(const eg_file_rec_t& Entry);

  // ---- editing requests ----
  // One marshalled catalog editing request in, the marshalled result out; answers the result
  // code and, for additions and changes, the key used.
  int32_t EditCatalog(const std::string& CatalogEntryAsJson, int32_t& EntryKey, std::string& OutputValuesAsJson);

  // ---- transfer ----
  using TProgressbarObjProc =
      std::function<void(int32_t, int32_t, const std::string&, int32_t, int32_t, const std::string&, int32_t,
                         int32_t, const std::string&)>;
  // Writes the file catalogs of the current source as catalog lines: 0; 32 no catalog data (no
  // file touched); 510 the own writer failed to finish; the opening's code. The own writer
  // replaces a file in open mode 0 only once everything was written.
  int32_t Katalog2DFD(TBufferedFileHandler* FileHandlerIn, const std::string& DestFilename, uint8_t OpenMode);
  int32_t Katalog2DFD(TBufferedFileHandler* FileHandlerIn, const std::string& DestFilename, uint8_t OpenMode,
                      uint8_t WhichCatalogue);
  void DoTransfer(uint8_t SourceKat_in, uint8_t DestKat_in, const TProgressbarObjProc& DoProgress,
                  int32_t TransferCatKey);

  // The statements the object runs (the database facts and settings filled in).
  CatalogSqlContext SqlContext() const;
  TDBLORVIKKataloge* QueryHolder() const { return ADO_DB_Kataloge.get(); }
  // The clock of the catalog buffers; tests set their own.
  std::function<TDateTime()> Clock = [] { return Now(); };

 private:
  bool CatalogAvailDB(int32_t key) const;
  bool SubKatAvailDB(int32_t key) const;
  bool IsPersonsFromUsersCatalog(int32_t key) const;
  bool UsesDatabaseList(int32_t key, TSAPorCAQ soc) const;
  int32_t StartKeyOf(int32_t key, uint8_t WhichCatalog) const;
  void ApplyEventEnd(int32_t key, const eg_file_rec_t* e, int32_t& result, int32_t start) const;
  int32_t GetFirstEntryOfSource(int32_t key, int32_t sub, int32_t* pColumnCount, TSAPorCAQ soc, int32_t start,
                                eg_file_rec_t* out);
  int32_t GetNextEntryOfSource(eg_file_rec_t* out, TSAPorCAQ soc);
  int32_t DeliverSubCatalog(int32_t key, int32_t code, int32_t& sub, std::string& name, int32_t& def,
                            TSAPorCAQ soc, uint8_t which);
  int32_t FirstSubCatalogOfSource(int32_t key, int32_t& sub, std::string& name, int32_t& def, TSAPorCAQ soc);
  int32_t NextSubCatalogOfSource(int32_t key, int32_t& sub, std::string& name, int32_t& def, TSAPorCAQ soc);
  int32_t WalkFileHeaders(katalog_file_t* store, int32_t key, int32_t from_sub, bool first, int32_t& sub,
                          std::string& name, int32_t& def);
  int32_t DeliverCatalog(int32_t key, bool sap, int32_t& CatalogKey, std::vector<int32_t>* cols,
                         int32_t& SubCatalogs, std::string& CatalogName, TSAPorCAQ& soc);
  bool PrepareSortList(int32_t key, int32_t sub, TSAPorCAQ soc, int32_t start);
  bool LoadKatalogPuffer(int32_t key, TSAPorCAQ soc);
  int32_t FindInKatalogPuffer(int32_t key, eg_file_rec_t* e, const std::string& nr, int32_t entry_key,
                              TSAPorCAQ soc);
  int32_t SourceCode() const;
  int32_t FirstUser(eg_file_rec_t* e);
  void WriteEntryToDest(uint8_t src, uint8_t dst, eg_file_rec_t* e);
  void FindOrWriteEntryToDest(uint8_t src, uint8_t dst, eg_file_rec_t* e, TKeyTransferList& list);
  void TransferSubKataloge(int32_t key, uint8_t src, uint8_t dst, uint8_t which);
  int32_t GetMaxSubKatalogKey(int32_t key);
  bool EntryKeyExists(int32_t key, int32_t k);
  bool EntryKeyInSubKatalog(int32_t key, int32_t sub, int32_t k);
  bool SubKatalogKeyExists(int32_t key, int32_t sub);
  bool FileCatalogPresent(int32_t key);
  // Opens a statement on the entry query for editing, its key columns named; throws on errors.
  TLORVIKADOQuery& OpenForEdit(const TCatalogSql& sql, const std::string& keys);
  int32_t WriteDbEntry(eg_file_rec_t* e);
  void ForgetBuffer(int32_t key);
  int32_t DeleteDbEntry(const eg_file_rec_t& e);
  int32_t NextUser(eg_file_rec_t* e);

  // The records it reads are borrowed from the caller; the cursors of its enumerations and its
  // buffers are its own.
  sys_B_rec_t* p_sys_rec;
  steuer_B_rec_t* p_steuer_rec;
  kernel_data_rec_t* p_kernel_data_rec;
  DataBase_Rec_t* p_DataBase_Rec;
  ConfigDB_rec_t* p_ConfigDB_Rec;
  DB_text_t* p_DB_text;
  DoActionFunc_t p_DoAction;
  tm_num_rec_t* p_tm_num_rec;
  DADIREZOZAdavizerovBase* FDBConnection = nullptr;
  int32_t ActualCatalog = 0;
  int32_t ActualStartKey = 0;
  bool ActualCatalogSAP = false;
  int32_t ActualSubCatalog = 0;
  int32_t LastSubKat = -1;
  // Where the file walk over a general catalog's headers found LastSubKat: the next step goes on
  // from there while the store is unchanged (restarting at the first record gives the same header).
  struct HeaderWalkPoint {
    const katalog_file_t* store = nullptr;
    uint64_t changes = 0;
    int32_t key = 0;
    int32_t sub = -1;
    int32_t pos = -1;
  } header_walk_;
  // Whether the running entry list reads the database, and in which source it was started.
  bool ListFromDB = false;
  uint8_t ListSource = 0;
  std::unique_ptr<eg_file_rec_t> p_Entry;
  uint8_t fMurendKatalogID = 3;
  bool FSorted = false;
  std::string FSortBy;
  std::vector<std::pair<std::string, std::unique_ptr<eg_file_rec_t>>> SortList;
  bool SortListExists = false;
  int32_t SortListPos = -1, SortKey = 0, SortSubKey = 0, SortStartKey = 1;
  bool FOrdKlassAvailSAP = false;
  bool FOrdKlassAvailDB = false;
  bool FKatalogTablesOK = false;
  std::map<std::string, std::unique_ptr<TKatalogPufferObj>> KatalogPuffer;
  int32_t FLastUsedCodePage = 0;
  TFileEncoding FLastUsedEncoding = TFileEncoding::Ansi;
  void CreateFileCatalogStores();
  std::unique_ptr<TDBLORVIKKataloge> ADO_DB_Kataloge;
  // The stores of catalog source 1 when this object made them for the kernel (see the
  // constructor); the kernel's pointer is cleared again when the object goes.
  std::unique_ptr<katalog_data_rec_t> FOwnStdData;
};

// The reason-for-test text of key 0, 10 ... 50; "---" for any other key.
std::string GetTestReasonText(DB_text_t* p_DB_text, int32_t Key);

// The name of a file catalog's sub-catalog kept in its header entry, and back.
void SubKatNameToEntry(int32_t CatalogKey, eg_file_rec_t& Entry, const std::string& Name);
std::string SubKatNameFromEntry(const eg_file_rec_t* Entry);

}  // namespace lorvik
