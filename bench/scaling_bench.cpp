// How the cost of the operations that once grew with the square of their work grows now: each
// is run at sizes at least 100x apart and its fitted exponent printed beside its goal. Exits 1
// when an exponent is over its goal.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/scaling.h"
#include "catalogs/catalog_access.h"
#include "catalogs/catalog_entry.h"
#include "catalogs/catalog_store.h"
#include "catalogs/catalog_text_file.h"
#include "core/option_records.h"
#include "core/sys_record.h"
#include "datamodel/tmg_list.h"
#include "datamodel/tmg_navigation.h"
#include "datamodel/tq_nodes.h"
#include "datamodel/kernel_data.h"
#include "db/database_rec.h"
#include "db/db_caches.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "platform/dac/connection.h"
#include "platform/dac/mem_table.h"
#include "platform/dac/sqlite/access_service.h"
#include "platform/os/file_writes.h"
#include "platform/os/host.h"
#include "platform/os/private_files.h"
#include "system/system_start.h"
#include "text/text_cache.h"

namespace {

using lorvik::bench::ReportScaling;
namespace dac = lorvik::dac;

// Rows appended one by one to a data set that is filtered (every second row passes) or not.
void AppendRows(int n, bool filtered) {
  dac::MemTable t;
  t.AddField("ID", dac::dtInt32);
  t.AddField("GRP", dac::dtInt32);
  t.CreateDataSet();
  if (filtered) {
    t.SetFilter("GRP = 1");
    t.SetFiltered(true);
  }
  for (int i = 0; i < n; ++i) t.AppendRecord({dac::Value(i), dac::Value(i % 2)});
}

// A data set emptied row by row from the front, as catalog writes delete.
void DeleteRows(int n) {
  dac::MemTable t;
  t.AddField("ID", dac::dtInt32);
  t.CreateDataSet();
  for (int i = 0; i < n; ++i) t.AppendRecord({dac::Value(i)});
  t.First();
  while (!t.Eof()) t.Delete();
}

// One key with n subkeys filled in numeric order, then enumerated in the text order.
void FillSubKeys(int n) {
  lorvik::TDBTextCache c(49, "DEU");
  for (int i = 1; i <= n; ++i) c.AddText(1, 7, i, 0, "t");
  int32_t key = 0, sub = 0;
  std::string si, pl;
  int count = 0;
  for (int r = c.GetFirstTextOfGroup(1, key, sub, si, pl); r == 0; r = c.GetNextTextOfGroup(key, sub, si, pl))
    ++count;
  if (count != n) std::printf("text cache: %d of %d subkeys listed\n", count, n);
}

// A sorted owned-name list (a result table's column cache) filled with names out of order.
void FillSortedList(int n) {
  lorvik::TOwnedStringList<int> list(true);
  for (int i = 0; i < n; ++i) list.AddObject("COL_" + std::to_string((i * 7919) % n), std::make_unique<int>(i));
  for (int i = 0; i < n; i += 97) (void)list.IndexOf("col_" + std::to_string(i));
}

// A tree of `parts` parts with `chars` characteristics each, built as the kernel builds it (the
// building is timed with the walk: it is what a walk by number once outgrew by far).
struct Tree {
  std::unique_ptr<lorvik::TTMGNode> root;
  lorvik::TMGList_rec_t list;

  Tree(int parts, int chars) {
    lorvik::TMG_rec_t r;
    r.ElementTyp = lorvik::kElementRoot;
    root = std::make_unique<lorvik::TTMGNode>(&r, 0, nullptr);
    list.RootNode = root.get();
    for (int p = 1; p <= parts; ++p) {
      lorvik::TTMGNode* part = Add(root.get(), lorvik::kElementTeil, p, 0);
      for (int m = 1; m <= chars; ++m) Add(part, lorvik::kElementMerkmal, p, m);
    }
  }
  static lorvik::TTMGNode* Add(lorvik::TTMGNode* parent, uint8_t typ, int32_t teil, int32_t merkmal) {
    lorvik::TMG_rec_t r;
    r.ElementTyp = typ;
    r.Teil_Nr = teil;
    r.Merkmal_Nr = merkmal;
    lorvik::TTMGNode* n = parent->CreateNode(&r, 0, nullptr);
    parent->AddNode(n);
    return n;
  }
};

// The parts walked by First/NextTeil, then the last part asked for.
void WalkParts(int n) {
  Tree t(n, 2);
  lorvik::TTMGNode* node = nullptr;
  int count = 0;
  for (int r = lorvik::TMGGetFirstTeil(&t.list, node); r == lorvik::kNavFound;
       r = lorvik::TMGGetNextTeil(&t.list, node, node->PTMGData->Teil_Nr))
    ++count;
  if (lorvik::TMGGetLastTeil(&t.list, node) != lorvik::kNavFound || count != n)
    std::printf("parts: %d of %d walked\n", count, n);
}

// The characteristics of the whole tree walked by NextMerkmal, ten per part.
void WalkCharacteristics(int n) {
  Tree t(n / 10, 10);
  lorvik::TTMGNode* node = nullptr;
  int32_t nr = 0;
  while (lorvik::TMGGetNextMerkmal(&t.list, node, 0, nr, false) == lorvik::kNavFound) ++nr;
  if (nr != n / 10 * 10) std::printf("characteristics: %d of %d walked\n", nr, n);
}

// The sub-catalogs of a file-source general catalog listed: n entries, ten per sub-catalog.
void ListSubCatalogs(int n) {
  lorvik::sys_B_rec_t sys;
  sys.KatalogRec.From_DB = 1;
  lorvik::katalog_data_rec_t data, vrk;
  lorvik::kernel_data_rec_t kernel;
  if (lorvik::OpenKatalogData(data) != 0 || lorvik::OpenKatalogData(vrk) != 0) {
    std::printf("sub-catalogs: no catalog store\n");
    return;
  }
  kernel.p_katalog_data_std = &data;
  kernel.p_katalog_data_vrk = &vrk;
  const int kSubs = n / 10;
  lorvik::katalog_file_t* store = data.Store(lorvik::CatalogTypeOfKey(4000));
  for (int s = 1; s <= kSubs; ++s)
    for (int k = 0; k < 10; ++k) {
      lorvik::eg_file_rec_t e = lorvik::ZeroEntry(4000, s, k);  // key 0: the sub-catalog's header
      store->KatFileWriteEntry(&e);
    }
  lorvik::TCatalogInterfaceArgs a;
  a.p_sys_rec = &sys;
  a.p_kernel_data_rec = &kernel;
  lorvik::TCatalogInterface c(a);
  int32_t sub = 0, def = 0, count = 0;
  std::string name;
  for (int32_t rc = c.GetFirstSubCatalog(4000, sub, name, def, lorvik::socNone, 0); rc == 0;
       rc = c.GetNextSubCatalog(4000, sub, name, def, lorvik::socNone, 0))
    ++count;
  if (count != kSubs) std::printf("sub-catalogs: %d of %d listed\n", count, kSubs);
}

// Catalog text files of n customers (three lines each) with the keys descending, written before
// the timing; each read into fresh stores, where every entry belongs before all read already.
class DescendingCatalogFiles {
 public:
  explicit DescendingCatalogFiles(const std::vector<int>& sizes)
      : folder_(lorvik::os::TempFolder() + "/lorvik_scaling_" + std::to_string(::getpid())) {
    if (!lorvik::os::EnsurePrivateFolder(folder_)) return;
    for (int n : sizes) {
      std::string text;
      for (int v = n; v >= 1; --v) {
        const std::string k = std::to_string(v);
        text += "K4002/" + k + " C-" + k + "\r\nK4003/" + k + " Customer " + k + "\r\nK4009/" + k + " Norway\r\n";
      }
      if (lorvik::os::WriteWholeFile(PathFor(n), text, lorvik::os::FileAccess::Private)) written_.push_back(n);
    }
  }
  ~DescendingCatalogFiles() {
    for (int n : written_) ::unlink(PathFor(n).c_str());
    ::rmdir(folder_.c_str());
  }

  void Read(int n) const {
    lorvik::katalog_data_rec_t data;
    lorvik::FIOLoadOption_t options;
    options.OEM_Zeichen = 1;
    lorvik::TFileEncoding enc = lorvik::TFileEncoding::Ansi;
    if (lorvik::OpenKatalogData(data, folder_) != 0 || lorvik::ReadCatalogFile(&data, options, PathFor(n), 1252, enc) != 0 ||
        data.P_Katalog->KatFileRecordCount() != n)
      std::printf("catalog text file: %d entries not read\n", n);
  }

 private:
  std::string PathFor(int n) const { return folder_ + "/descending_" + std::to_string(n) + ".txt"; }
  std::string folder_;
  std::vector<int> written_;
};

// Tables of n indexes each on an embedded database, made before the timing; the fields of every
// index of one asked for by its name, as the update script asks them.
class IndexedTables {
 public:
  explicit IndexedTables(const std::vector<int>& sizes)
      : folder_(lorvik::os::TempFolder() + "/lorvik_scaling_ix_" + std::to_string(::getpid())), path_(folder_ + "/ix.mdb") {
    if (!lorvik::os::EnsurePrivateFolder(folder_)) return;
    std::string sql = "BEGIN;";
    for (int n : sizes) {
      sql += "CREATE TABLE T" + std::to_string(n) + " (C0 INTEGER, C1 INTEGER, C2 INTEGER);";
      for (int i = 0; i < n; ++i)
        sql += "CREATE INDEX " + IndexName(n, i) + " ON T" + std::to_string(n) + " (C" + std::to_string(i % 3) +
               ", C" + std::to_string((i + 1) % 3) + ");";
    }
    sql += "COMMIT;";
    sqlite3* db = nullptr;
    try {
      lorvik::dac::CreateAccessDatabase(path_);
      const bool made = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
      sqlite3_close(db);
      db = nullptr;
      if (!made) return;
      // Opened once: the rounds time the questions, not the opening.
      auto c = std::make_unique<dac::Connection>("DriverID=MSAcc;Database=" + path_);
      c->Open();
      connection_ = std::move(c);
    } catch (const std::exception&) {
      sqlite3_close(db);
    }
  }
  ~IndexedTables() {
    connection_.reset();
    for (const char* end : {"", "-journal", "-wal", "-shm"}) ::unlink((path_ + end).c_str());
    ::rmdir(folder_.c_str());
  }

  void AskFields(int n) const {
    int found = 0;
    if (connection_) {
      dac::MetaInfoRequest req;
      req.kind = dac::mkIndexFields;
      req.base_object = std::string("T").append(std::to_string(n));
      for (int i = 0; i < n; ++i) {
        req.object = IndexName(n, i);
        found += connection_->GetMetaInfo(req)->RecordCount() == 2 ? 1 : 0;
      }
    }
    if (found != n) std::printf("index fields: %d of %d indexes answered\n", found, n);
  }

 private:
  static std::string IndexName(int n, int i) {
    std::string name = "I";
    name += std::to_string(n);
    name += '_';
    name += std::to_string(i);
    return name;
  }
  std::string folder_, path_;
  std::unique_ptr<dac::Connection> connection_;
};

// DATA databases of n customers each, made before the timing, with a catalog object of the
// database source on each; every customer looked up by number and by key in the catalog's
// buffer, which is loaded anew each round.
class BufferedCatalogs {
 public:
  explicit BufferedCatalogs(const std::vector<int>& sizes)
      : folder_(lorvik::os::TempFolder() + "/lorvik_scaling_cat_" + std::to_string(::getpid())) {
    if (!lorvik::os::EnsurePrivateFolder(folder_)) return;
    for (int n : sizes) {
      auto w = std::make_unique<World>();
      w->path = folder_ + "/data" + std::to_string(n) + ".mdb";
      paths_.push_back(w->path);
      if (!Create(w->path, n)) continue;
      try {
        w->sys.KatalogRec.From_DB = 2;
        w->db.DatabaseType = lorvik::TDBSystem::kAccess;
        w->db.SessionState = lorvik::TSessionState::Open;
        w->db.pDBLORVIKConnection = std::make_unique<lorvik::DADIREZOZAdavizerov>();
        w->db.pDBLORVIKConnection->SetConnectionString("DriverID=MSAcc;Database=" + w->path);
        w->db.pDBLORVIKConnection->Open();
        for (const std::string& t : w->db.pDBLORVIKConnection->GetTableNames()) w->db.TableNames.Add(t, "TABLE");
        lorvik::TCatalogInterfaceArgs a;
        a.p_sys_rec = &w->sys;
        a.P_DataBase_Rec = &w->db;
        w->cat = std::make_unique<lorvik::TCatalogInterface>(a);
        worlds_[n] = std::move(w);
      } catch (const std::exception&) {
        // the row reports the customers it could not find
      }
    }
  }
  ~BufferedCatalogs() {
    worlds_.clear();
    for (const std::string& p : paths_)
      for (const char* end : {"", "-journal", "-wal", "-shm"}) ::unlink((p + end).c_str());
    ::rmdir(folder_.c_str());
  }

  void LookUpEach(int n) const {
    int found = 0;
    if (auto it = worlds_.find(n); it != worlds_.end()) {
      lorvik::TCatalogInterface& c = *it->second->cat;
      c.InvalidateKatalogPuffer();
      lorvik::eg_file_rec_t e;
      for (int i = 1; i <= n; ++i)
        if (c.GetEntryByNo(4000, 0, -1, Number(i), &e, lorvik::socNone) == 0 && e.Key2 == i &&
            c.GetEntryByNo(4000, 0, i, "", &e, lorvik::socNone) == 0 && e.Key2 == i)
          ++found;
    }
    if (found != n) std::printf("buffered catalog: %d of %d customers found\n", found, n);
  }

 private:
  struct World {
    std::string path;
    lorvik::sys_B_rec_t sys;
    lorvik::DataBase_Rec_t db;
    std::unique_ptr<lorvik::TCatalogInterface> cat;
  };
  static std::string Number(int i) {
    std::string nr = "C";
    nr += std::to_string(i);
    return nr;
  }
  static bool Create(const std::string& file, int n) {
    try {
      lorvik::TDB_Create create(nullptr, "", lorvik::DBUsageOfKindName("DATA"), lorvik::TOperationType::otCopy,
                                nullptr, nullptr, false, "", false, "DATA", nullptr);
      lorvik::TTableName tables;
      if (create.CreateAccessDatabase(file) != 0) return false;
      create.Definition()->TableNames(&tables);
      if (create.CreateTables(&tables) != 0 || create.FinishAccessDatabase(true) != 0) return false;
      dac::Connection c("DriverID=MSAcc;Database=" + file);
      c.Open();
      c.StartTransaction();
      for (int i = 1; i <= n; ++i)
        c.ExecSQL("INSERT INTO KUNDE (KULFDNR, KUNR, KUNAME1) VALUES (:K, :N, 'Customer')",
                  {dac::Value(i), dac::Value(Number(i))});
      c.Commit();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  std::string folder_;
  std::vector<std::string> paths_;
  std::map<int, std::unique_ptr<World>> worlds_;
};

}  // namespace

// A row runs when its name holds the first argument (all rows without one).
int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  const lorvik::TLorvikSystemScope system;
  bool ok = true;
  auto wanted = [&](const std::string& name) { return name.find(only) != std::string::npos; };
  auto run = [&](const std::string& name, const std::vector<int>& sizes, const std::function<void(int)>& fn,
                 double goal) {
    if (wanted(name)) ok &= ReportScaling(name, sizes, fn, goal);
  };
  run("data set: append, unfiltered", {1000, 10000, 100000}, [](int n) { AppendRows(n, false); }, 1.0);
  run("data set: append, filtered", {1000, 10000, 100000}, [](int n) { AppendRows(n, true); }, 1.0);
  run("data set: delete row by row", {1000, 10000, 100000}, DeleteRows, 1.0);
  run("text cache: one key, n subkeys", {4000, 40000, 400000}, FillSubKeys, 1.1);
  run("sorted name list: fill and find", {1000, 10000, 100000}, FillSortedList, 1.1);
  run("tree: parts by number, then the last", {500, 5000, 50000}, WalkParts, 1.0);
  run("tree: characteristics by number", {1000, 10000, 100000}, WalkCharacteristics, 1.0);
  run("file catalog: sub-catalogs of n entries", {1000, 10000, 100000}, ListSubCatalogs, 1.0);
  const std::vector<int> catalog_sizes = {500, 5000, 50000};
  const DescendingCatalogFiles catalog_files(catalog_sizes);
  run("catalog text file: n entries, keys descending", catalog_sizes,
    [&](int n) { catalog_files.Read(n); }, 1.1);
  const std::vector<int> index_counts = {10, 100, 1000};
  const IndexedTables indexed(index_counts);
  run("embedded database: fields of each of n indexes", index_counts,
    [&](int n) { indexed.AskFields(n); }, 1.0);
  const std::string buffered = "buffered catalog: n entries, each looked up";
  if (wanted(buffered)) {
    const std::vector<int> customer_counts = {200, 2000, 20000};
    const BufferedCatalogs catalogs(customer_counts);
    run(buffered, customer_counts, [&](int n) { catalogs.LookUpEach(n); }, 1.0);
  }
  return ok ? 0 : 1;
}
