// Copying catalogs between sources, merging them, and writing the file catalogs out as catalog
// lines.
#include <cerrno>
#include <exception>
#include <tuple>
#include <vector>

#include "catalogs/catalog_access.h"
#include "catalogs/catalog_numbers.h"
#include "catalogs/catalog_store.h"
#include "catalogs/catalog_text_file.h"
#include "core/exception_log.h"
#include "datamodel/kernel_data.h"
#include "fileio/buffered_file_handler.h"
#include "platform/os/file_writes.h"

namespace lorvik {

namespace {

// Writes every record of the four stores, in their fixed order, through the handler.
void WriteStores(const sys_B_rec_t* sys, const katalog_data_rec_t& data, TBufferedFileHandler& h) {
  for (TCatalogType t : {ctGeneral, ctEreignis, ctPParam, ctOrdKlass}) {
    katalog_file_t* store = data.Store(t);
    // A source may lack a store; the others are still written.
    if (!store) continue;
    eg_file_rec_t rec;
    for (int rc = store->KatFileReadFirst(&rec); rc == 0; rc = store->KatFileReadNext(&rec))
      WriteEntryAsCatalogLines(sys, h, rec);
  }
}

// The entries of one (sub-)catalog, read whole before any is written: writing reuses the query
// the walk reads from.
std::vector<eg_file_rec_t> Entries(TCatalogInterface& c, int32_t key, int32_t sub, TSAPorCAQ soc, uint8_t which) {
  std::vector<eg_file_rec_t> entries;
  eg_file_rec_t e;
  // The walk stops at the first answer other than 0, so the end of the catalog and a failed read
  // both return the entries gathered so far.
  for (int32_t rc = c.GetFirstEntry(key, sub, &e, soc, which, nullptr); rc == 0; rc = c.GetNextEntry(&e, soc))
    entries.push_back(e);
  return entries;
}

// The bytes into a new file beside `path`, renamed over it when complete (the platform's
// replacement, which keeps the mode of the file it replaces and syncs the folder): 0, the
// creation's errno, or 510.
int32_t ReplaceFile(const std::string& path, const std::string& bytes) {
  os::FileReplacement file(path);
  // Cleared so that an old error is not reported as the reason when the creation fails without
  // setting one; 510 is returned then.
  errno = 0;
  if (!file.Open()) return errno != 0 ? errno : 510;
  // The commit is reached only after a complete write, so a failed write leaves the target file as
  // it was.
  if (!file.Write(bytes) || !file.Commit()) return 510;
  return 0;
}

}  // namespace

int32_t TCatalogInterface::Katalog2DFD(TBufferedFileHandler* FileHandlerIn, const std::string& DestFilename,
                                       uint8_t OpenMode) {
  // Stays null for a source other than these two, such as the database, and without kernel data.
  katalog_data_rec_t* data = nullptr;
  if (p_kernel_data_rec && fCurrentKatalogSource == kCatSourceStd) data = p_kernel_data_rec->p_katalog_data_std;
  if (p_kernel_data_rec && fCurrentKatalogSource == kCatSourceVrk) data = p_kernel_data_rec->p_katalog_data_vrk;
  // Nothing is opened without data to write: a new file would empty the user's catalog file.
  if (!data) return kCatNoCatalogData;
  // With a handler from the caller, file name and mode play no part. The handler stays open, and
  // write errors reach the caller when it flushes or closes.
  if (FileHandlerIn) {
    WriteStores(p_sys_rec, *data, *FileHandlerIn);
    return 0;
  }
  // The catalog file is the one a reload reads: a plain name lies in the catalog folder.
  const std::string path = !DestFilename.empty()                                  ? DestFilename
                           : p_sys_rec && !p_sys_rec->KatalogRec.DefKatalogname.empty() ? GetCatalogFilePath()
                                                                                        : std::string();
  if (path.empty()) return 2;
  // This mode works on the target file itself, without the detour through memory used for mode 0.
  if (OpenMode == 1) {
    TBufferedFileHandler h(0x4000);
    int32_t rc = h.AssignAndOpenFile(path, 1, data->FileEncoding);
    if (rc == 0) WriteStores(p_sys_rec, *data, h);
    // Lines may still be buffered, so the result of closing has to be checked as well; a failure
    // here takes precedence over the earlier code.
    if (h.closeFile() != 0) rc = 510;
    return rc;
  }
  if (OpenMode != 0) return 506;
  // A new file is written beside the target and replaces it only once it is complete.
  std::string bytes;
  {
    TBufferedFileHandler h(0x4000, &bytes);
    h.AssignAndOpenFile(std::string(), 0, data->FileEncoding);
    WriteStores(p_sys_rec, *data, h);
    // The text counts as complete only after the close. On failure the function returns before the
    // target has been touched.
    if (h.closeFile() != 0) return 510;
  }
  return ReplaceFile(path, bytes);
}

int32_t TCatalogInterface::Katalog2DFD(TBufferedFileHandler* FileHandlerIn, const std::string& DestFilename,
                                       uint8_t OpenMode, uint8_t WhichCatalogue) {
  // The overload called below picks its data by the current source, so the source is switched for
  // the call and put back on the normal path and when an exception passes through.
  const uint8_t kept = fCurrentKatalogSource;
  setCurrentKatalogSource(WhichCatalogue);
  int32_t rc;
  try {
    rc = Katalog2DFD(FileHandlerIn, DestFilename, OpenMode);
  } catch (...) {
    setCurrentKatalogSource(kept);
    throw;
  }
  setCurrentKatalogSource(kept);
  return rc;
}

void TCatalogInterface::WriteEntryToDest(uint8_t src, uint8_t dst, eg_file_rec_t* e) {
  // Writing goes to the current source. Setting it back to src afterwards lets the callers go on
  // reading from there without a switch of their own.
  setCurrentKatalogSource(dst);
  WriteEntry(e);
  setCurrentKatalogSource(src);
}

void TCatalogInterface::FindOrWriteEntryToDest(uint8_t src, uint8_t dst, eg_file_rec_t* e, TKeyTransferList& list) {
  setCurrentKatalogSource(dst);
  // Whatever stands here after the search is both recorded and used for writing.
  int32_t key = 0;
  FindEntryExt(e->Key1, socNone, e, key);
  // The pair of old and new key must be stored before Key2 is overwritten, or the source key would
  // be lost.
  list.TransferKeys.push_back(std::make_unique<TTransferKey>(e->Key2, key));
  e->Key2 = key;
  // Runs whether or not the search found a match, so an entry already in the destination is
  // written again under its key there.
  WriteEntry(e);
  setCurrentKatalogSource(src);
}

void TCatalogInterface::TransferSubKataloge(int32_t key, uint8_t src, uint8_t dst, uint8_t which) {
  // The headers first: the entry walk below reuses the sub-catalog query of the walk.
  std::vector<std::pair<int32_t, std::string>> subs;
  int32_t sub = 0, def = 0;
  std::string name;
  // Number 0 is the catalog itself and not a sub-catalog, so it is left out of the list.
  for (int32_t rc = GetFirstSubCatalog(key, sub, name, def, socNone, which); rc == 0;
       rc = GetNextSubCatalog(key, sub, name, def, socNone, which))
    if (sub > 0) subs.emplace_back(sub, name);
  for (const auto& [s, n] : subs) {
    // Second key 0 marks the record as the header. It is written before the members of its
    // sub-catalog.
    eg_file_rec_t head = ZeroEntry(key, s, 0);
    SubKatNameToEntry(key, head, n);
    WriteEntryToDest(src, dst, &head);
    for (eg_file_rec_t& m : Entries(*this, key, s, socNone, which)) WriteEntryToDest(src, dst, &m);
  }
}

namespace {

// The catalogs a transfer walks: 4241, 4247 and the SAP order classes are never copied alone.
template <class Fn>
void WalkTransferCatalogs(TCatalogInterface& c, Fn fn) {
  int32_t key = 0, subs = 0;
  std::string name;
  TSAPorCAQ soc = socNone;
  std::vector<int32_t> cols;
  // The catalogs are collected before fn runs, because fn switches the source and starts walks of
  // its own, which would disturb this one.
  std::vector<std::tuple<int32_t, int32_t, TSAPorCAQ>> catalogs;
  int32_t rc = c.GetFirstCatalog(key, &cols, subs, name, soc);
  while (rc == 0) {
    catalogs.emplace_back(key, subs, soc);
    rc = c.GetNextCatalog(key, &cols, subs, name, soc);
    // Loops rather than tests once, since several unwanted catalogs can follow one another.
    while (rc == 0 && (key == kCatProcessParamValues || key == kCatProcessParamValuesAlias || soc == socSAP))
      rc = c.GetNextCatalog(key, &cols, subs, name, soc);
  }
  for (auto [k, s, o] : catalogs) fn(k, s, o);
}

}  // namespace

void TCatalogInterface::DoTransfer(uint8_t SourceKat_in, uint8_t DestKat_in, const TProgressbarObjProc& DoProgress,
                                   int32_t TransferCatKey) {
  setCurrentKatalogSource(SourceKat_in);
  // 2 is the database. When it is on either side, catalogs and sub-catalogs it does not provide
  // are skipped.
  const bool db = SourceKat_in == 2 || DestKat_in == 2;
  int32_t progress = 0;
  WalkTransferCatalogs(*this, [&](int32_t key, int32_t subs, TSAPorCAQ soc) {
    // Key 0 means no restriction. Catalogs filtered out here do not advance the progress, whereas
    // those the database lacks do.
    if (TransferCatKey != 0 && key != TransferCatKey) return;
    setCurrentKatalogSource(SourceKat_in);
    if (!(db && !CatalogAvailDB(key))) {
      // The events catalog is walked once for each of its three parts; other catalogs take a
      // single pass.
      const std::vector<uint8_t> parts =
          key == kCatEvents ? std::vector<uint8_t>{kEventPartEvents, kEventPartMeasures, kEventPartCauses}
                            : std::vector<uint8_t>{kEventPartAll};
      for (uint8_t part : parts) {
        if (subs > 0 && (!db || SubKatAvailDB(key))) TransferSubKataloge(key, SourceKat_in, DestKat_in, part);
        std::vector<eg_file_rec_t> entries = Entries(*this, key, 0, soc, part);
        for (eg_file_rec_t& x : entries) WriteEntryToDest(SourceKat_in, DestKat_in, &x);
        if (key != kCatProcessParams) continue;
        for (const eg_file_rec_t& param : entries) {
          // The walk leaves catalog 4241 out, so its values are copied here with their parameter,
          // whose key is their sub-catalog number.
          for (eg_file_rec_t& v : Entries(*this, 4241, param.Key2, socNone, 0)) {
            // Outside the database a value is stored twice. Value 9 of parameter 6 is written as
            // (4241, 0, 9) and then as (4241, 6, 9); the database gets just the second.
            if (DestKat_in != 2) {
              v.Subkey1 = 0;
              WriteEntryToDest(SourceKat_in, DestKat_in, &v);
            }
            v.Subkey1 = param.Key2;
            WriteEntryToDest(SourceKat_in, DestKat_in, &v);
          }
        }
      }
    }
    if (DoProgress) {
      // Stops at 21, so the bar does not pass its end when more catalogs are walked.
      if (progress < 21) ++progress;
      DoProgress(progress, 21, "", 0, 0, "", 0, 0, "");
    }
  });
  setCurrentKatalogSource(SourceKat_in);
}

void TCatalogInterface::MergeContent(uint8_t SourceKat_in, uint8_t DestKat_in,
                                     std::vector<std::unique_ptr<TKeyTransferList>>& KeyTransfLists,
                                     int32_t TransferCatKey) {
  KeyTransfLists.clear();
  setCurrentKatalogSource(SourceKat_in);
  const bool db = SourceKat_in == 2 || DestKat_in == 2;
  WalkTransferCatalogs(*this, [&](int32_t key, int32_t, TSAPorCAQ soc) {
    if (TransferCatKey != 0 && key != TransferCatKey) return;
    setCurrentKatalogSource(SourceKat_in);
    if (db && !CatalogAvailDB(key)) return;
    // Created with the first entry, so an empty catalog leaves no list behind. The three event
    // parts share one list.
    TKeyTransferList* list = nullptr;
    const std::vector<uint8_t> parts =
        key == kCatEvents ? std::vector<uint8_t>{kEventPartEvents, kEventPartMeasures, kEventPartCauses}
                          : std::vector<uint8_t>{kEventPartAll};
    for (uint8_t part : parts) {
      // Reads sub-catalog 0 alone: merging covers the entries themselves, not headers or
      // memberships.
      for (eg_file_rec_t& x : Entries(*this, key, 0, soc, part)) {
        if (!list) {
          KeyTransfLists.push_back(std::make_unique<TKeyTransferList>(key));
          list = KeyTransfLists.back().get();
        }
        FindOrWriteEntryToDest(SourceKat_in, DestKat_in, &x, *list);
      }
    }
  });
  setCurrentKatalogSource(SourceKat_in);
}

int32_t TCatalogInterface::Transfer_DB2DFD(TBufferedFileHandler* FileHandler, int32_t DestCatalogIn) {
  // A file source needs no transfer and is written straight to its own catalog file.
  if (fCurrentKatalogSource != kCatSourceDB) return Katalog2DFD(FileHandler, std::string(), 0);
  if (!FDBConnection || !FDBConnection->Connected()) return -5000;
  if (!p_kernel_data_rec || !p_sys_rec || (DestCatalogIn != 1 && DestCatalogIn != 3)) return 510;
  // The database catalogs go into scratch stores that are written and dropped: the live file
  // catalogs, with their unsaved edits, stay as they are.
  katalog_data_rec_t scratch;
  if (OpenKatalogData(scratch) != 0) return 510;
  // A reference to the pointer in the kernel data, so assigning to it redirects the code that
  // looks up the stores there, including Katalog2DFD.
  katalog_data_rec_t*& slot =
      DestCatalogIn == 1 ? p_kernel_data_rec->p_katalog_data_std : p_kernel_data_rec->p_katalog_data_vrk;
  katalog_data_rec_t* const kept_data = slot;
  const uint8_t kept_source = fCurrentKatalogSource;
  // Copied whole, because From_DB is changed below and the transfer runs with the changed record.
  const Katalog_rec_t kept_rec = p_sys_rec->KatalogRec;
  int32_t rc;
  try {
    slot = &scratch;
    p_sys_rec->KatalogRec.From_DB = 1;
    if (!ADO_DB_Kataloge) ADO_DB_Kataloge = std::make_unique<TDBLORVIKKataloge>(FDBConnection);
    setCurrentKatalogSource(kCatSourceDB);
    DoTransfer(2, static_cast<uint8_t>(DestCatalogIn), nullptr, 0);
    // DoTransfer leaves the database selected. Katalog2DFD needs the destination selected, or it
    // would find no data to write.
    setCurrentKatalogSource(static_cast<uint8_t>(DestCatalogIn));
    rc = Katalog2DFD(FileHandler, std::string(), 0);
  } catch (const std::exception&) {
    NotifyHandledException();
    rc = 510;
  }
  // Must happen before scratch goes out of scope, otherwise the kernel data would point to a
  // destroyed object. The handler above does not return, so this is reached after a failure too.
  slot = kept_data;
  p_sys_rec->KatalogRec = kept_rec;
  setCurrentKatalogSource(kept_source);
  return rc;
}

int32_t TCatalogInterface::Transfer_DB2DFD(TBufferedFileHandler* FileHandler, int32_t DestCatalogIn,
                                           int32_t WhichCatalog) {
  // Refused before the source is switched, so there is nothing to restore.
  if (WhichCatalog > 3) return -1;
  const uint8_t kept = fCurrentKatalogSource;
  // The transfer reads this setting to decide between the database path and the plain file path.
  setCurrentKatalogSource(static_cast<uint8_t>(WhichCatalog));
  int32_t rc;
  try {
    rc = Transfer_DB2DFD(FileHandler, DestCatalogIn);
  } catch (...) {
    setCurrentKatalogSource(kept);
    throw;
  }
  setCurrentKatalogSource(kept);
  return rc;
}

}  // namespace lorvik
