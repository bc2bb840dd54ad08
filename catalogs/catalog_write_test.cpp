/*
 * Exercises the writing side of the catalog object against a database and against the in-memory
 * file stores. The database tests write through TCatalogInterface and then check the tables with
 * plain SQL, so a wrong row cannot hide behind the object's own look-ups. The file tests put
 * records into a store, commit or reload the catalog file, and compare entries and file contents.
 * Transfers and merges between sources follow, then JSON editing requests with their exact
 * replies. Steps within a test build on the rows and the current source left by earlier steps, so
 * their order matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "catalogs/catalog_access.h"
#include "catalogs/catalog_test_fixture.h"
#include "core/exception_log.h"
#include "fileio/buffered_file_handler.h"
#include "platform/os/private_files.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

// The short names are known in this file's namespace only.
namespace catalog_write_test {
using namespace catalog_testing;

// Collects Key2 in the order the source delivers it, so comparisons check order as well as
// content. The walk ends at the first non-zero code, which means a failing first read looks like
// an empty catalog. With sub left at 0 the catalog itself is listed, otherwise the members of that
// sub-catalog.
std::vector<int32_t> Listed(TCatalogInterface& c, int32_t key, int32_t sub = 0) {
  std::vector<int32_t> keys;
  eg_file_rec_t e;
  for (int32_t rc = c.GetFirstEntry(key, sub, &e, socNone, 0, nullptr); rc == 0; rc = c.GetNextEntry(&e, socNone))
    keys.push_back(e.Key2);
  return keys;
}

// Binary mode keeps the \r\n line ends, so files can be compared byte for byte. A file that cannot
// be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Covers the two tables behind a gauge: PRUEFMIT holds the gauge, and PMGRUPPE holds the group
// text that several gauges may share.
TEST(CatalogWrite, GaugesKeepSharedGroups) {
  DbCopy copy;
  World w(copy.ConnectionString());
  TCatalogInterface& c = w.Make();
  eg_file_rec_t g = ZeroEntry(4070, 0, 2);
  EXPECT_EQ(c.DeleteEntry(&g), 0);
  EXPECT_EQ(Listed(c, 4070), (std::vector<int32_t>{1, 3, 4}));
  // Gauge 3 still names group 2, so deleting gauge 2 must leave the group row. Only the second
  // delete, of gauge 3, takes it away.
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM PMGRUPPE WHERE PGGRUPPE = 2"), 1);
  g.Key2 = 3;
  EXPECT_EQ(c.DeleteEntry(&g), 0);
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM PMGRUPPE WHERE PGGRUPPE = 2"), 0);

  // A new group text gets the highest number + 1; a second gauge of it reuses that number.
  for (int32_t k : {7, 8}) {
    // Gauge 7 finds no row for the text and creates the group. Gauge 8 finds that row and must not
    // create another.
    eg_file_rec_t n = ZeroEntry(4070, 0, k);
    SetEntryText(n.NrText, "G0" + std::to_string(k));
    // The apostrophes check that the group text reaches the database as a parameter and not as
    // part of the SQL text.
    SetEntryText(n.Gruppe, std::string("Gauge blocks 'A'"));
    n.LastCalib = 1700000000;
    ASSERT_EQ(c.WriteEntry(&n), 0) << k;
  }
  // With group 2 gone the highest number left is 3, so the new text gets 3 + 1 = 4. The freed
  // number 2 is not filled.
  EXPECT_EQ(copy.Scalar("SELECT PGGRUPPE FROM PMGRUPPE WHERE PGBEZ = 'Gauge blocks ''A'''"), 4);
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM PRUEFMIT WHERE PMGRUPPE = 4"), 2);
  eg_file_rec_t back;
  ASSERT_EQ(c.GetEntryByNo(4070, 0, 8, "", &back, socCAQ), 0);
  EXPECT_EQ(EntryText(back.Gruppe), "Gauge blocks 'A'");
  EXPECT_EQ(back.LastCalib, 1700000000);
  // A calibration date of 0 is stored as NULL and has to come back as 0, not as some early date.
  EXPECT_EQ(back.NextCalib, 0);
}

// Takes one customer through its life: entry, changed entry, assignment, deletion. Cavities,
// materials and the refused person write follow on the same database.
TEST(CatalogWrite, EntriesAssignmentsAndCavitiesInTheDatabase) {
  DbCopy copy;
  copy.Exec("INSERT INTO KUNDEKAT (KUKNR, KUKBEZ) VALUES (3, 'Key accounts')");
  World w(copy.ConnectionString());
  TCatalogInterface& c = w.Make();
  eg_file_rec_t e = ZeroEntry(4000, 0, 17);
  SetEntryText(e.NrText, std::string("C-17"));
  SetEntryText(e.FName1, std::string("Miller"));
  ASSERT_EQ(c.WriteEntry(&e), 0);
  // The object's own write is seen by its next buffered look-up.
  eg_file_rec_t seen;
  // This look-up comes between two writes on purpose: it can fill the buffer with the old name,
  // which the look-up after the second write must not return.
  ASSERT_EQ(c.GetEntryByNo(4000, 0, 17, "", &seen, socNone), 0);
  SetEntryText(e.FName1, std::string("Miller & Sons"));
  ASSERT_EQ(c.WriteEntry(&e), 0);
  // Key -1 leaves the search to the number text, so this also checks the look-up by "C-17".
  ASSERT_EQ(c.GetEntryByNo(4000, 0, -1, "C-17", &seen, socNone), 0);
  EXPECT_EQ(EntryText(seen.FName1), "Miller & Sons");
  // A Subkey1 together with a Key2 turns the same record into an assignment of entry 17 to
  // sub-catalog 3. Writing it twice must still leave one row.
  e.Subkey1 = 3;
  ASSERT_EQ(c.WriteEntry(&e), 0);
  ASSERT_EQ(c.WriteEntry(&e), 0);
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM ZU_KU_KUK WHERE KUKEY = 17"), 1);
  EXPECT_EQ(Listed(c, 4000, 3), (std::vector<int32_t>{17}));
  EXPECT_TRUE(c.IsEntryInSubkatalog(4000, 3, 17));

  // Subkey1 goes back to 0 so that the entry itself is meant and not its assignment. Its ZU_KU_KUK
  // row has to go along with it.
  e.Subkey1 = 0;
  ASSERT_EQ(c.DeleteEntry(&e), 0);
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM KUNDE WHERE KULFDNR = 17"), 0);
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM ZU_KU_KUK WHERE KUKEY = 17"), 0);
  // Nothing is left to find, so a second delete reports 1 instead of passing as done.
  EXPECT_EQ(c.DeleteEntry(&e), 1);

  // A cavity is spread over NEST and WERKZEUG. Both rows carry the cavity's key, so NEST row 7
  // points at tool 7, and the Text field lands in the tool's WENR.
  eg_file_rec_t cav = ZeroEntry(4250, 0, 7);
  SetEntryText(cav.NrText, std::string("Cavity 7"));
  SetEntryText(cav.Text, std::string("T07"));
  ASSERT_EQ(c.WriteEntry(&cav), 0);
  EXPECT_EQ(copy.Scalar("SELECT NEWERKZ FROM NEST WHERE NENEST = 7"), 7);
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM WERKZEUG WHERE WEWERKZ = 7 AND WENR = 'T07'"), 1);
  ASSERT_EQ(c.DeleteEntry(&cav), 0);
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM WERKZEUG WHERE WEWERKZ = 7"), 0);

  // A material's missing coefficient stays NULL through a read and a write.
  copy.Exec("INSERT INTO WERKSTOF (WSLFDNR, WSNR, WSBEZEICH, WSALPHA) VALUES (5, 'S5', 'Steel', 1.5)");
  // WSUALPHA is not in the insert and is therefore NULL. Written back as 0, it would turn "not
  // known" into a real coefficient.
  eg_file_rec_t m;
  ASSERT_EQ(c.GetEntryByNo(4040, 0, 5, "", &m, socCAQ), 0);
  EXPECT_TRUE(IsCatalogMissing(m.WsUnsAlpha));
  EXPECT_EQ(m.WsAlpha, 1.5);
  ASSERT_EQ(c.WriteEntry(&m), 0);
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM WERKSTOF WHERE WSUALPHA IS NULL AND WSLFDNR = 5"), 1);

  // With PersonsFromUsers set, catalog 4090 takes no entries and the write gives 1.
  w.sys.KatalogRec.PersonsFromUsers = true;
  eg_file_rec_t person = ZeroEntry(4090, 0, 5);
  EXPECT_EQ(c.WriteEntry(&person), 1);
}

// A write the database refuses gives its code, and the reason is in the exception log.
TEST(CatalogWrite, AFailedWriteLeavesItsReasonInTheExceptionLog) {
  DbCopy copy;
  World w(copy.ConnectionString());
  TCatalogInterface& c = w.Make();
  // The table goes only after the catalog object exists, so the failure happens inside the write
  // and not while the object is being made.
  copy.Exec("DROP TABLE KUNDE");
  std::vector<ExceptionInfo> logged;
  const lorvik::testing::TestFolder folder("catalog_log");
  TJvDebugHandler handler;
  handler.LogFileName = (folder / "x.log").string();
  // The reports are copied into a vector, so the checks below can run after the write has
  // returned.
  handler.OnException = [&](TJvDebugHandler&, const ExceptionInfo& e) { logged.push_back(e); };
  eg_file_rec_t e = ZeroEntry(4000, 0, 17);
  SetEntryText(e.NrText, std::string("C-17"));
  EXPECT_EQ(c.WriteEntry(&e), 1);
  // Exactly one report is expected: the exception must be logged where it is caught and not again
  // on the way out.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].class_name, "lorvik::dac::DacError");
  EXPECT_NE(logged[0].message.find("KUNDE"), std::string::npos) << logged[0].message;
  // The logged function has to be the one that did the database work, not the public WriteEntry
  // around it.
  EXPECT_NE(logged[0].function.find("WriteDbEntry"), std::string::npos) << logged[0].function;
}

// Sub-catalog 2 holds classes 3 and 4. Every rank starts at 9, so a changed rank can only come
// from the call under test.
TEST(CatalogWrite, RanksReachEveryClassOfTheSubCatalog) {
  DbCopy copy;
  copy.Exec("UPDATE ORDKLASS SET OKRANG = 9");
  World w(copy.ConnectionString());
  TCatalogInterface& c = w.Make();
  EXPECT_EQ(c.SetRangfolgeToSubkatalog(2), 0);
  EXPECT_EQ(copy.Scalar("SELECT OKRANG FROM ORDKLASS WHERE OKKEY = 3"), 1);
  EXPECT_EQ(copy.Scalar("SELECT OKRANG FROM ORDKLASS WHERE OKKEY = 4"), 2);
  // Class 1 is not in sub-catalog 2 and must keep its 9.
  EXPECT_EQ(copy.Scalar("SELECT OKRANG FROM ORDKLASS WHERE OKKEY = 1"), 9);
  // Sub-catalog 5 has no members, so nothing is renumbered and the start value -990 comes back.
  EXPECT_EQ(c.SetRangfolgeToSubkatalog(5), -990);
  EXPECT_EQ(c.GetMaxRangfolgeFoSubkatalog(2), 2);
  int32_t key = 0;
  // The highest class key is 4, so the new entry becomes 5. Its rank follows the highest one in
  // sub-catalog 2: 2 + 1 = 3.
  EXPECT_EQ(c.AddNewEntryToSubKatalog(4230, 2, 4233, "Rework", key, false), 0);
  EXPECT_EQ(key, 5);
  eg_file_rec_t e;
  ASSERT_EQ(c.GetEntryByNo(4230, 0, 5, "", &e, socCAQ), 0);
  EXPECT_EQ(e.OKRang, 3);
  EXPECT_TRUE(c.IsEntryInSubkatalog(4230, 2, 5));
}

// In a file store one catalog holds three kinds of record: the sub-catalog header (3, 0), the
// entry (0, 17) and its membership (3, 17), which is a full copy of the entry.
TEST(CatalogWrite, FileSourceDeletesMembershipsWithTheEntry) {
  FileWorld w;
  w.Put(4000, 3, 0, "", "Line C");
  w.Put(4000, 0, 17, "C17", "Firm");
  w.Put(4000, 3, 17, "C17", "Firm");
  TCatalogInterface& c = w.Make();
  eg_file_rec_t e = ZeroEntry(4000, 0, 17);
  ASSERT_EQ(c.DeleteEntry(&e), 0);
  // Without the clean-up of memberships the copy under sub-catalog 3 would still list entry 17.
  EXPECT_TRUE(Listed(c, 4000, 3).empty());
  EXPECT_TRUE(Listed(c, 4000).empty());

  // 4247 is an alias of 4241. The write changes Key1 in the caller's own record, and look-ups
  // accept either number.
  eg_file_rec_t v = ZeroEntry(4247, 0, 5);
  ASSERT_EQ(c.WriteEntry(&v), 0);
  EXPECT_EQ(v.Key1, 4241);
  EXPECT_EQ(c.GetEntryByNo(4247, 0, 5, "", &e, socNone), 0);
  // For catalog 4241 the Subkey1 names the parameter a value belongs to, here 7, and must not be
  // counted as a sub-catalog number.
  v.Subkey1 = 7;
  ASSERT_EQ(c.WriteEntry(&v), 0);
  EXPECT_EQ(c.GetMaxSubCatalog(4241, socNone), -1);  // a value's parameter is no sub-catalog

  int32_t sub = 0;
  // Catalog 4100 has no records yet, so the first sub-catalog gets number 1 and the catalog's root
  // record is written along with it. The direct read below finds that root at (4100, 0, 0).
  EXPECT_EQ(c.AddNewSubKatalog(4100, "North", sub, false), 0);
  EXPECT_EQ(sub, 1);
  eg_file_rec_t root;
  EXPECT_EQ(w.std_data.P_Katalog->KatFileReadByKeys(4100, 0, 0, &root), 0);
}

// Follows one catalog file through refused writes, a commit, a reload, a missing file and a name
// without a folder.
TEST(CatalogWrite, TheCatalogFileIsReplacedOnlyWithData) {
  FileWorld w;
  const lorvik::testing::TestFolder path_folder("lorvik_cat");
  const std::string path = (path_folder / "lorvik_cat").string();
  { std::ofstream(path, std::ios::binary) << "K4002/1 old\r\n"; }
  w.sys.KatalogRec.DefKatalogname = path;
  TCatalogInterface& c = w.Make();
  // Source 2 is the database, and this world has none. The export therefore finds no data and must
  // not empty the existing file.
  c.setCurrentKatalogSource(2);
  EXPECT_EQ(c.Katalog2DFD(nullptr, "", 0), kCatNoCatalogData);
  EXPECT_EQ(ReadFile(path), "K4002/1 old\r\n");
  // Emptying applies to file sources only, hence 850. A commit has nothing to do for a database
  // source and reports 0.
  EXPECT_EQ(c.ResetFileKatalog(), 850);
  EXPECT_EQ(c.CommitCatalog(), 0);

  c.setCurrentKatalogSource(1);
  w.Put(4000, 0, 2, "C2", "Two");
  EXPECT_EQ(c.CommitCatalog(), 0);
  const std::string written = ReadFile(path);
  EXPECT_NE(written.find("C2"), std::string::npos);
  EXPECT_EQ(written.find("old"), std::string::npos);
  // The commit also records the written file's modification time in the settings.
  EXPECT_GT(w.sys.KatalogRec.KatalogDateiDatum, 0.0);

  // Reading the file back gives the entry again; a missing file leaves the stores alone.
  EXPECT_EQ(c.ResetFileKatalog(), 0);
  EXPECT_TRUE(Listed(c, 4000).empty());
  // ReloadCatalogFile reads nothing and returns 0 unless From_DB is 1, so the setting has to come
  // before the call.
  w.sys.KatalogRec.From_DB = 1;
  EXPECT_EQ(c.ReloadCatalogFile(), 0);
  EXPECT_EQ(Listed(c, 4000), (std::vector<int32_t>{2}));
  std::filesystem::remove(path);
  // 708 is returned before any store is cleared, so entry 2 must still be listed afterwards.
  EXPECT_EQ(c.ReloadCatalogFile(), 708);
  EXPECT_EQ(Listed(c, 4000), (std::vector<int32_t>{2}));

  // A plain file name lies in the catalog folder, for the commit as for the reload.
  w.sys.path_kataloge = path_folder.path();
  w.sys.KatalogRec.DefKatalogname = std::filesystem::path(path).filename().string();
  EXPECT_EQ(c.CommitCatalog(), 0);
  EXPECT_EQ(ReadFile(path), written);
  EXPECT_EQ(c.ReloadCatalogFile(), 0);
  EXPECT_EQ(Listed(c, 4000), (std::vector<int32_t>{2}));
  std::filesystem::remove(path);
}

// The commit replaces the catalog file through a new file: a link at the name is replaced, never
// written through; a replaced file keeps its mode; a missing folder fails with the file untouched.
TEST(CatalogWrite, TheCatalogFileIsReplacedNeverWrittenThroughALink) {
  FileWorld w;
  const lorvik::testing::TestFolder folder("lorvik_cat_link");
  const std::string path = (folder / "katalog.txt").string(), victim = (folder / "victim").string();
  // The link will point at this file. If the commit opened the link for writing, the text here
  // would be overwritten.
  ASSERT_TRUE(os::ReplaceFileContents(victim, "precious"));
  std::filesystem::create_symlink(victim, path);
  w.sys.KatalogRec.DefKatalogname = path;
  TCatalogInterface& c = w.Make();
  c.setCurrentKatalogSource(1);
  w.Put(4000, 0, 2, "C2", "Two");
  ASSERT_EQ(c.CommitCatalog(), 0);
  EXPECT_EQ(ReadFile(victim), "precious");
  // The name now belongs to a regular file: the link was replaced, not followed.
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_NE(ReadFile(path).find("C2"), std::string::npos);

  // A mode unlike the usual defaults shows that the second commit takes it over from the file it
  // replaces.
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  ASSERT_EQ(c.CommitCatalog(), 0);
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
  // The two files are the victim and the catalog. A third would be a temporary file left by a
  // commit.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);  // nothing left beside

  // The commit must fail without creating the missing folder on its own.
  w.sys.KatalogRec.DefKatalogname = (folder / "missing" / "katalog.txt").string();
  EXPECT_NE(c.CommitCatalog(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

// A kernel without stores gets those of catalog source 1 from the catalog object when the
// settings name a catalog file; they go with the object.
TEST(CatalogWrite, TheCatalogObjectMakesTheStoresOfTheNamedFile) {
  FileWorld w;
  // Takes away the stores the fixture provides, so the catalog object has to decide whether to
  // make its own.
  w.kernel.p_katalog_data_std = nullptr;
  w.Make();
  EXPECT_EQ(w.kernel.p_katalog_data_std, nullptr);  // no file named: nil, as allowed
  const lorvik::testing::TestFolder path_folder("lorvik_own");
  const std::string path = (path_folder / "lorvik_own").string();
  ASSERT_TRUE(os::ReplaceFileContents(path, "K4002/5 Five\r\nK4002/9 Nine\r\n"));
  w.sys.KatalogRec.DefKatalogname = path;
  // Made again now that a file is named: the object creates the stores and has already read both
  // entries, with no reload call here.
  TCatalogInterface& c = w.Make();
  ASSERT_NE(w.kernel.p_katalog_data_std, nullptr);
  EXPECT_EQ(Listed(c, 4000), (std::vector<int32_t>{5, 9}));
  // The object owns the stores it made, so it also has to reset the kernel's pointer, or the
  // kernel would keep pointing at freed memory.
  w.obj.reset();
  EXPECT_EQ(w.kernel.p_katalog_data_std, nullptr);
}

// The single byte C4 is a different letter in code pages 1252 and 1251, so the entry's text tells
// which one the file was last read with.
TEST(CatalogWrite, ALanguageOfAnotherCodePageReadsTheAnsiFileAgain) {
  FileWorld w;
  const lorvik::testing::TestFolder path_folder("lorvik_lang");
  const std::string path = (path_folder / "lorvik_lang").string();
  { std::ofstream(path, std::ios::binary) << "K4002/5 \xC4\r\n"; }  // one byte, read by its code page
  w.sys.KatalogRec.DefKatalogname = path;
  // Sprachwechsel reads through ReloadCatalogFile, which does nothing unless From_DB is 1.
  w.sys.KatalogRec.From_DB = 1;
  w.sys.FIOLoadOption.LanguageOnAnsiFile = 49;
  w.sys.FIOLoadOption.OEM_Zeichen = 1;
  TCatalogInterface& c = w.Make();
  ASSERT_EQ(c.ReloadCatalogFile(), 0);
  eg_file_rec_t e;
  ASSERT_EQ(c.GetEntryByNo(4000, 0, 5, "", &e, socNone), 0);
  EXPECT_EQ(EntryText(e.NrText), "\u00C4");  // 1252
  c.Sprachwechsel();  // same code page: nothing read
  // Changing the setting alone converts nothing. The next Sprachwechsel compares code pages, finds
  // 1251 in place of 1252 and reads the file again.
  w.sys.FIOLoadOption.LanguageOnAnsiFile = 7;
  c.Sprachwechsel();
  ASSERT_EQ(c.GetEntryByNo(4000, 0, 5, "", &e, socNone), 0);
  EXPECT_EQ(EntryText(e.NrText), "\u0414");  // 1251
}

// Copies single catalogs from the database into the stores of source 3, then writes the database
// out as a catalog file. Neither may disturb the stores of source 1.
TEST(CatalogWrite, TransfersCopyWithoutTouchingTheLiveFileCatalogs) {
  DbCopy copy;
  copy.Exec("INSERT INTO PROZPARAMTXT (PPNR, PPNRTEXT, PPKURZTEXT, PPLANGTEXT) VALUES (7, 'P7', 'T', 'Temp')");
  copy.Exec("INSERT INTO PROZPARAMWERT (PPWNR, PPWNRTEXT, PPWERTTEXT, PPWPPNR) VALUES (1, 'V1', 'low', 7)");
  copy.Exec("INSERT INTO PROZPARAMWERT (PPWNR, PPWNRTEXT, PPWERTTEXT, PPWPPNR) VALUES (2, 'V2', 'high', 7)");
  World w(copy.ConnectionString());
  TCatalogInterface& c = w.Make();

  std::vector<std::pair<int32_t, int32_t>> progress;
  c.DoTransfer(2, 3, [&](int32_t p, int32_t max, const std::string&, int32_t, int32_t, const std::string&, int32_t,
                         int32_t, const std::string&) { progress.emplace_back(p, max); },
               4230);
  // One catalog was asked for, so there is one progress call, yet its maximum is still 21.
  EXPECT_EQ(progress, (std::vector<std::pair<int32_t, int32_t>>{{1, 21}}));
  c.setCurrentKatalogSource(3);
  EXPECT_EQ(Listed(c, 4230, 2), (std::vector<int32_t>{3, 4}));

  // Asking for the parameters, 4240, brings their values in 4241 along. Value 1 is found both
  // under 0 and under its parameter 7.
  c.DoTransfer(2, 3, nullptr, 4240);
  eg_file_rec_t e;
  katalog_file_t* pp = w.vrk_data.P_PParam_Kat.get();
  EXPECT_EQ(pp->KatFileReadByKeys(4241, 0, 1, &e), 0);
  EXPECT_EQ(pp->KatFileReadByKeys(4241, 7, 1, &e), 0);
  EXPECT_EQ(pp->KatFileReadByKeys(4241, 7, 2, &e), 0);
  EXPECT_EQ(EntryText(e.PPLangText), "high");

  // The conversion into a catalog file leaves the live catalog file source as it was.
  c.setCurrentKatalogSource(2);
  // Starting with an empty store of source 1 means that a single stray record from the export
  // would show in the count below.
  w.std_data.P_Katalog->KatFileClear();
  std::string out;
  // The handler writes into the string, so the export can be checked without a file on disk.
  TBufferedFileHandler h(0, &out);
  h.AssignAndOpenFile("", 0, TFileEncoding::UTF8);
  EXPECT_EQ(c.Transfer_DB2DFD(&h, 1), 0);
  h.closeFile();
  EXPECT_NE(out.find("Calipers"), std::string::npos);
  EXPECT_EQ(w.std_data.P_Katalog->KatFileRecordCount(), 0);
  // The export may change the source while it works, but the current source and From_DB must read
  // 2 again afterwards.
  EXPECT_EQ(c.CurrentKatalogSource(), 2);
  EXPECT_EQ(w.sys.KatalogRec.From_DB, 2);
  EXPECT_EQ(c.Transfer_DB2DFD(&h, 1, 4), -1);
}

TEST(CatalogWrite, MergeMatchesByNumberAndName) {
  FileWorld w;
  w.Put(4000, 0, 12, "c-1", "MILLER");
  TCatalogInterface& c = w.Make();
  // Writes straight into the stores of source 3, since the catalog object is not working on that
  // source here.
  auto put3 = [&](int32_t k, const std::string& nr, const std::string& name) {
    eg_file_rec_t e = ZeroEntry(4000, 0, k);
    SetEntryText(e.NrText, nr);
    SetEntryText(e.FName1, name);
    ASSERT_EQ(w.vrk_data.P_Katalog->KatFileWriteEntry(&e), 0);
  };
  std::vector<std::unique_ptr<TKeyTransferList>> lists;
  // the built-in reasons for test are merged as every catalog is: each finds itself
  c.MergeContent(3, 1, lists, 0);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0]->CatalogKey, 4260);
  EXPECT_EQ(lists[0]->TransferKeys.size(), 6u);
  EXPECT_EQ(lists[0]->FindNewEntryNo(30), 30);
  put3(1, "C-1", "Miller");
  put3(2, "C-2", "Smith");
  c.MergeContent(3, 1, lists, 0);
  // Two lists and not three: the second merge does not add to the result of the first.
  ASSERT_EQ(lists.size(), 2u);
  ASSERT_EQ(lists[0]->CatalogKey, 4000);
  // "C-1"/"Miller" matches "c-1"/"MILLER" in spite of the case, so source key 1 becomes 12. "C-2"
  // has no partner and gets the next free key, 12 + 1 = 13.
  EXPECT_EQ(lists[0]->FindNewEntryNo(1), 12);
  EXPECT_EQ(lists[0]->FindNewEntryNo(2), 13);
  c.setCurrentKatalogSource(1);
  EXPECT_EQ(Listed(c, 4000), (std::vector<int32_t>{12, 13}));
}

// ---- editing requests ----

std::string Request(const std::string& type, const std::string& action, const std::string& more) {
  return R"({"type":"TCatalogEntryInfo","id":1,"fields":{"EntryInfoType":")" + type +
         R"(","EditCatalogAction":)" + action + R"(,"CatalogKey":4000)" + more + "}}";
}

// Builds the whole expected reply for an exact comparison. The message is not escaped here, so
// quotes in it must already carry their backslash.
std::string Reply(int32_t code, const std::string& msg) {
  return R"({"type":"TDataInterfaceResult","id":1,"fields":{"errorCode":)" + std::to_string(code) +
         R"(,"errorMsg":")" + msg + R"("}})";
}

// Runs the requests in table order against one database, checking return code, key and reply text
// of each.
TEST(CatalogEdit, RequestsAndTheirReplies) {
  DbCopy copy;
  copy.Exec("INSERT INTO KUNDE (KULFDNR, KUNR, KUNAME1) VALUES (7, 'C7', 'Seven')");
  copy.Exec("INSERT INTO KUNDEKAT (KUKNR, KUKBEZ) VALUES (2, 'Two')");
  World w(copy.ConnectionString());
  TCatalogInterface& c = w.Make();
  const std::string invalid = std::to_string(kCatalogEInvalidArg);
  // The key is the one handed back to the caller. It is 0 for refused requests and for
  // assignments, and 51 where the key was chosen but the write then failed.
  struct Case {
    std::string request;
    int32_t code, key;
    std::string msg;
  };
  // The order counts: the first request adds entry 8 after the existing 7, and the assignment of 7
  // to sub-catalog 2 must succeed before the same request can fail as a duplicate.
  const Case cases[] = {
      {Request("ceitCatEntry", R"("ecaAdd")",
               R"(,"SubCatKey":0,"EntryKey":0,"NumberStr":"QwAtADEANwA=","NameStr":"TQBpAGwAbABlAHIA")"),
       0, 8, "Success"},
      {Request("ceitCatEntry", R"("1")", R"(,"EntryKey":7)"), kCatalogEInvalidArg, 0,
       "The entry cannot be added because the key 7 is already in use."},
      {Request("ceitCatEntry", R"("ecaEdit")", R"(,"EntryKey":0)"), kCatalogEInvalidArg, 0,
       "The key of the selected entry must be greater than 0."},
      {Request("ceitCatEntry", R"("ecaDelete")", R"(,"EntryKey":99)"), kCatalogEInvalidArg, 0,
       "The given entry key (99) cannot be found in the catalog."},
      {Request("ceitCatEntry", R"("ECAADD")", ""), kCatalogEInvalidArg, 0,
       R"(The parameter \"EditCatalogAction\" must contain one of the values \"ecaAdd\", \"ecaEdit\", \"ecaDelete\".)"},
      {Request("ceitAssignToSubCat", R"("ecaAdd")", R"(,"SubCatKey":2,"EntryKey":5)"), kCatalogEInvalidArg, 0,
       "Entry 5 does not exist."},
      {Request("ceitAssignToSubCat", R"("ecaAdd")", R"(,"SubCatKey":3,"EntryKey":7)"), kCatalogEInvalidArg, 0,
       "Sub-catalog 3 does not exist."},
      {Request("ceitAssignToSubCat", R"("ecaEdit")", R"(,"SubCatKey":2,"EntryKey":7)"), kCatalogEInvalidArg, 0,
       R"(The assignment of an entry to a sub-catalog  cannot be edited. Possible actions are \"ecaAdd\" and \"ecaDelete\".)"},
      {Request("ceitAssignToSubCat", R"("ecaAdd")", R"(,"SubCatKey":2,"EntryKey":7)"), 0, 0, "Success"},
      {Request("ceitAssignToSubCat", R"("ecaAdd")", R"(,"SubCatKey":2,"EntryKey":7)"), kCatalogEInvalidArg, 0,
       "The assignment of entry 7 to sub-catalog 2 exists already."},
      {Request("ceitSubCat", R"("ecaAdd")", R"(,"NameStr":"TgBvAHIAdABoAA==")"), 0, 3, "Success"},
      {Request("ceitNone", R"("ecaAdd")", ""), kCatalogEInvalidArg, 0,
       R"(The parameter \"EntryInfoType\" must contain one of the values \"ceitCatEntry\", \"ceitSubCat\", \"ceitAssignToSubCat\".)"},
      {R"({"type":"TCatalogEntryInfo","id":1,"fields":{"EntryInfoType":"ceitCatEntry","EditCatalogAction":"ecaAdd","CatalogKey":4260}})",
       1, 51, "An error occurred on writing a catalog entry: 1"},
      // a process-parameter value would be written under no parameter: refused, never "Success"
      {R"({"type":"TCatalogEntryInfo","id":1,"fields":{"EntryInfoType":"ceitCatEntry","EditCatalogAction":"ecaEdit","CatalogKey":4241,"EntryKey":1}})",
       kCatalogEInvalidArg, 0,
       "The entries of catalog 4241 (process-parameter values) belong to a parameter and cannot be edited through this request."},
      {R"({"type":"TCatalogEntryInfo","id":1,"fields":{"EntryInfoType":"ceitCatEntry","EditCatalogAction":"ecaAdd","CatalogKey":4241}})",
       kCatalogEInvalidArg, 0,
       "The entries of catalog 4241 (process-parameter values) belong to a parameter and cannot be edited through this request."},
  };
  for (const Case& t : cases) {
    // Starts at -1, a value no case expects, so a call that never sets the key is noticed.
    int32_t key = -1;
    std::string out;
    EXPECT_EQ(c.EditCatalog(t.request, key, out), t.code) << t.request;
    EXPECT_EQ(key, t.key) << t.request;
    EXPECT_EQ(out, Reply(t.code, t.msg)) << t.request;
  }
  (void)invalid;
  // The number and name arrive encoded in the request. The plain text in the row shows that they
  // were decoded before the write.
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM KUNDE WHERE KULFDNR = 8 AND KUNR = 'C-17' AND KUNAME1 = 'Miller'"), 1);
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM KUNDEKAT WHERE KUKNR = 3 AND KUKBEZ = 'North'"), 1);

  // Requests that cannot be read are refused whole.
  for (const std::string& bad :
       {Request("ceitCatEntry", "1", ""), Request("ceitCatEntry", R"("ecaAdd")", R"(,"NumberStr":"QwAt")"),
        Request("ceitCatEntry", R"("ecaAdd")", R"(,"NumberStr":"Q!==")"), std::string("[1]"), std::string("{")}) {
    // These cover an unquoted action, number texts that do not decode, a JSON array and broken
    // JSON. Each still has to answer with a reply that carries the error code.
    int32_t key = -1;
    std::string out;
    EXPECT_EQ(c.EditCatalog(bad, key, out), kCatalogEInvalidArg) << bad;
    EXPECT_NE(out.find(R"("errorCode":-2147024809)"), std::string::npos) << out;
  }
  // Customer 7 from the set-up and the added 8 are the only ones, so no refused request left a
  // row.
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM KUNDE"), 2);

  // Deleting a sub-catalog takes its assignments, not its entries.
  int32_t key = -1;
  std::string out;
  EXPECT_EQ(c.EditCatalog(Request("ceitSubCat", R"("ecaDelete")", R"(,"SubCatKey":2)"), key, out), 0) << out;
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM ZU_KU_KUK"), 0);
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM KUNDE WHERE KULFDNR = 7"), 1);
}

// Checks that fields absent from a request are neither emptied by an edit nor set to zero by an
// add.
TEST(CatalogEdit, AnEditKeepsWhatTheRequestDoesNotCarry) {
  DbCopy copy;
  copy.Exec("INSERT INTO ERZEUGNIS (EZERZEUGNIS, EZNUMMER, EZBEZ, EZKUNDE) VALUES (4, 'P4', 'Pump', 77)");
  World w(copy.ConnectionString());
  TCatalogInterface& c = w.Make();
  int32_t key = 0;
  std::string out;
  const std::string edit =
      R"({"type":"TCatalogEntryInfo","id":1,"fields":{"EntryInfoType":"ceitCatEntry","EditCatalogAction":"ecaEdit","CatalogKey":4110,"EntryKey":4,"NameStr":"VgBhAGwAdgBlAA=="}})";
  EXPECT_EQ(c.EditCatalog(edit, key, out), 0) << out;
  // EZKUNDE is not in the request, so an edit that wrote a fresh record over the row would lose
  // the 77.
  EXPECT_EQ(copy.Scalar("SELECT EZKUNDE FROM ERZEUGNIS WHERE EZERZEUGNIS = 4"), 77);
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM ERZEUGNIS WHERE EZBEZ = 'Valve' AND EZNUMMER = 'P4'"), 1);

  const std::string add =
      R"({"type":"TCatalogEntryInfo","id":1,"fields":{"EntryInfoType":"ceitCatEntry","EditCatalogAction":"ecaAdd","CatalogKey":4040,"NumberStr":"UwAxAA=="}})";
  EXPECT_EQ(c.EditCatalog(add, key, out), 0) << out;
  // Coefficients the request does not name must be stored as NULL, which means missing, and not as
  // 0.
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM WERKSTOF WHERE WSALPHA IS NULL AND WSUALPHA IS NULL"), 1);

  // A value that does not convert writes nothing.
  const std::string partial =
      R"({"type":"TCatalogEntryInfo","id":1,"fields":{"EntryInfoType":"ceitCatEntry","EditCatalogAction":"ecaAdd","CatalogKey":4230,"NumberStr":"OQA=","String5":"OQA5ADkA"}})";
  // The number text is fine and only String5 does not convert. The whole add is refused, so no
  // class with number 9 may exist.
  EXPECT_EQ(c.EditCatalog(partial, key, out), kCatalogEInvalidArg) << out;
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM ORDKLASS WHERE OKNR = '9'"), 0);
}

}  // namespace catalog_write_test
}  // namespace
}  // namespace lorvik
