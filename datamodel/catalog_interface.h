// What every catalog access object offers, whatever store its catalogs come from. The kernel
// record holds its catalog object through this base, so that the K-fields below the catalogs
// reach catalog texts without linking them; the catalog layer implements it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lorvik {

struct eg_file_rec_t;         // one catalog entry (catalog layer)
class TBufferedFileHandler;   // buffered file writer (file layer)
class TKeyTransferList;       // key changes of one catalog after a merge (catalog layer)

using eg_file_rec_t_p = eg_file_rec_t*;

// The outside catalog a call addresses.
enum TSAPorCAQ : uint8_t { socNone = 0, socSAP = 1, socCAQ = 2 };

// The four file catalog stores.
enum TCatalogType : uint8_t { ctGeneral = 0, ctPParam = 1, ctEreignis = 2, ctOrdKlass = 3 };

// The catalog access object. Integer results are result codes the implementation defines.
// Used from the thread that owns the kernel record; not synchronised.
class TCatalogInterface_Basis {
 public:
  virtual ~TCatalogInterface_Basis() = default;

  // 1 catalog file, 2 database, 3 catalog carried by a transfer file.
  uint8_t CurrentKatalogSource() const { return fCurrentKatalogSource; }
  void SetCurrentKatalogSource(uint8_t value) { setCurrentKatalogSource(value); }

  // ---- the 27 slots, in their order ----
  virtual void setCurrentKatalogSource(uint8_t value) = 0;
  // Language change: takes language-dependent catalog texts anew.
  virtual void Sprachwechsel() = 0;
  // Display name of a catalog.
  virtual std::string GetCatalogName(int32_t CatalogKey, TSAPorCAQ SAPorCAQ, uint8_t WhichCatalog_4220) = 0;
  // Name of a sub-catalog.
  virtual std::string GetCatalogName(int32_t CatalogKey, int32_t SubCatalogKey, TSAPorCAQ SAPorCAQ) = 0;
  virtual int32_t GetFirstSubCatalog(int32_t CatalogKey, int32_t& SubCatalogKey, std::string& SubCatalogName,
                                     int32_t& DefaultWert, TSAPorCAQ SAPorCAQ, uint8_t WhichCatalog) = 0;
  virtual int32_t GetNextSubCatalog(int32_t CatalogKey, int32_t& SubCatalogKey, std::string& SubCatalogName,
                                    int32_t& DefaultWert, TSAPorCAQ SAPorCAQ, uint8_t WhichCatalog) = 0;
  // First entry of a catalog or sub-catalog into pEntry (caller's record).
  virtual int32_t GetFirstEntry(int32_t CatalogKey, int32_t SubCatalog, eg_file_rec_t_p pEntry, TSAPorCAQ SAPorCAQ,
                                uint8_t WhichCatalog, int32_t* pColumnCount) = 0;
  virtual int32_t GetNextEntry(eg_file_rec_t_p pEntry, TSAPorCAQ SAPorCAQ) = 0;
  // Appends every entry as a record of its own; the list owns them.
  virtual int32_t GetAllEntries(std::vector<std::unique_ptr<eg_file_rec_t>>& EntryList, int32_t CatalogKey,
                                int32_t SubKatalogKey, bool FilterInvalidEntries, TSAPorCAQ SAPorCAQ) = 0;
  virtual int32_t GetNrOfEntries(int32_t CatalogKey, int32_t SubCatalog, TSAPorCAQ SAPNode, bool ActiveOnly) = 0;
  // Merges the catalogs of one source into another; KeyTransfLists receives the key changes.
  virtual void MergeContent(uint8_t SourceKat_in, uint8_t DestKat_in,
                            std::vector<std::unique_ptr<TKeyTransferList>>& KeyTransfLists,
                            int32_t TransferCatKey) = 0;
  // ColumnKeyList receives the K-numbers of the catalog's columns.
  virtual int32_t GetFirstCatalog(int32_t& CatalogKey, std::vector<int32_t>* ColumnKeyList, int32_t& SubCatalogs,
                                  std::string& CatalogName, TSAPorCAQ& SAPorCAQ) = 0;
  virtual int32_t GetNextCatalog(int32_t& CatalogKey, std::vector<int32_t>* ColumnKeyList, int32_t& SubCatalogs,
                                 std::string& CatalogName, TSAPorCAQ& SAPorCAQ) = 0;
  // One entry by key or number text into pEntry.
  virtual int32_t GetEntryByNo(int32_t CatalogKey, int32_t SubCatalog, int32_t EntryKey, const std::string& EntryNrStr,
                               eg_file_rec_t_p pEntry, TSAPorCAQ SAPorCAQ) = 0;
  // One column of one entry as text; 0 with the text, non-zero when there is no such entry.
  virtual int32_t GetEntryByNo(int32_t CatalogKey, int32_t SubCatalog, int32_t EntryKey, int32_t ColumKey,
                               std::string& Entry, TSAPorCAQ SAPorCAQ) = 0;
  virtual int32_t Transfer_DB2DFD(TBufferedFileHandler* FileHandler, int32_t DestCatalogIn) = 0;
  virtual int32_t Transfer_DB2DFD(TBufferedFileHandler* FileHandler, int32_t DestCatalogIn, int32_t WhichCatalog) = 0;
  virtual int32_t GetColumnKeyList(std::vector<int32_t>& ColumnKeyList, int32_t CatalogKey) = 0;
  virtual void ClearColumnKeyList(std::vector<int32_t>& ColumnKeyList) = 0;
  // First entry key of a part of the event catalog.
  virtual int32_t GetStartKey(uint8_t WhichCatalog_4220) = 0;
  virtual bool CheckeStartKeysForEMU(int32_t KatKey, int32_t Key2Check, int32_t WhichCatalog) = 0;
  virtual bool FindEntry(int32_t CatalogKey, int32_t SubCatalog, TSAPorCAQ SAPorCAQ, int32_t ColumnKey,
                         bool IsInternalKey, const std::string& Value, int32_t& InternalKey) = 0;
  // The column key list as K-field list text.
  virtual std::string ColumnKeyListToString(int32_t CatalogKey) = 0;
  virtual bool ShallIUseExternCatalog() = 0;
  virtual bool IsEntryObsolete(eg_file_rec_t_p pEntry) = 0;
  virtual bool IsSortedBy(int32_t KatKey) = 0;
  virtual int32_t GetEntryForAxis(int32_t KatalogKey, int32_t SubKatalog, int32_t KatalogColumnKey, int32_t KatEntry1,
                                  int32_t KatEntry2, std::string& AText) = 0;

  // ---- beyond the slots: what the characteristic fields ask ----
  // The display name of entry EntryNo of catalog CatalogKey in the current source; Text is
  // cleared first. SourceFlag 1 with catalog 4230 selects the SAP order classes.
  virtual void GetCatalogName(int32_t CatalogKey, int32_t EntryNo, std::string& Text, int32_t SourceFlag) = 0;

 protected:
  uint8_t fCurrentKatalogSource = 0;
};

}  // namespace lorvik
