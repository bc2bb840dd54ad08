/*
 * Puts catalog lines as bytes into a real file, reads them into stores and checks what arrived.
 * The fixture's Put creates the file, Read fills four fresh stores from it, and the tests then
 * look up single records, compare the raw bytes of two reads through Dump, or turn the stores back
 * into lines with WriteBack. The reads share the fixture's options and encoding, so a test that
 * changes the options does so before the read it concerns. Further tests hand single entries
 * straight to the line writer, or replace a store by one whose write fails.
 */
#include "catalogs/catalog_text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "catalogs/catalog_store.h"
#include "core/option_records.h"
#include "core/sys_record.h"
#include "platform/os/testing/test_folder.h"
#include "fileio/buffered_file_handler.h"
#include "lorvik_test_paths.h"
#include "platform/os/codepage.h"

namespace lorvik {
namespace {

// Binary mode keeps CR LF and byte-order marks as they are. A file that cannot be opened gives an
// empty string, which is why tests that load sample data check for emptiness first.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CatalogTextFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a path that
    // starts with a bare slash.
    ASSERT_FALSE(dir.empty());
    options.OEM_Zeichen = 1;  // 8-bit files in the code page given
  }

  std::string Put(const std::string& bytes, const std::string& name = "cat.txt") {
    const std::string path = dir + "/" + name;
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the path is returned. A second call with the same name replaces the content.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Fresh stores with the file read into them; the answer in rc.
  katalog_data_rec_t Read(const std::string& bytes, int32_t& rc, int32_t code_page = 1252) {
    katalog_data_rec_t data;
    EXPECT_EQ(OpenKatalogData(data, dir), 0);
    rc = ReadCatalogFile(&data, options, Put(bytes), code_page, encoding);
    return data;
  }
  katalog_data_rec_t Read(const std::string& bytes) {
    // Starts at a value other than 0, so the check below passes only when the read has really
    // answered.
    int32_t rc = -1;
    katalog_data_rec_t data = Read(bytes, rc);
    EXPECT_EQ(rc, 0);
    return data;
  }

  // Every store walked from first to last as the catalog file writer walks them.
  static std::string WriteBack(const katalog_data_rec_t& data, const sys_B_rec_t* sys = nullptr,
                               TFileEncoding enc = TFileEncoding::UTF8) {
    std::string stream;
    {
      // The handler writes into stream through a pointer, so stream is declared outside this scope
      // and outlives it. The explicit flush at the end moves the buffered lines there before the
      // string is returned.
      TBufferedFileHandler h(0, &stream);
      h.AssignAndOpenFile("", 0, enc);
      for (TCatalogType t : {ctGeneral, ctEreignis, ctPParam, ctOrdKlass}) {
        eg_file_rec_t rec;
        for (int rc = KatFileGetFirst(data.Store(t), &rec); rc == 0; rc = KatFileGetNext(data.Store(t), &rec))
          WriteEntryAsCatalogLines(sys, h, rec);
      }
      h.FlushBuffer();
    }
    return stream;
  }

  // The raw records of every store, to compare two reads.
  static std::string Dump(const katalog_data_rec_t& data) {
    std::string all;
    // The bar marks the end of each store, so a record that moved from the end of one store to the
    // start of the next still changes the dump.
    for (TCatalogType t : {ctGeneral, ctEreignis, ctPParam, ctOrdKlass}) all += ReadAll(data.Store(t)->FileName()) + "|";
    return all;
  }

  // Must stay declared before dir, which is initialised from its path; members are initialised in
  // the order of declaration.
  lorvik::testing::TestFolder folder;
  const std::string dir = folder.path();
  FIOLoadOption_t options;
  TFileEncoding encoding = TFileEncoding::Ansi;
};

const char kBom8[] = "\xEF\xBB\xBF";

TEST_F(CatalogTextFile, TheExampleReadsIntoEntryHeaderAndMembershipAndWritesBack) {
  // The first two entry lines fill one record, (4000, 0, 17). The last line puts that entry into
  // sub-catalog 2 as a record of its own, (4000, 2, 17), which carries the entry's name too.
  katalog_data_rec_t data = Read("K4000/2 Key customers\r\nK4002/17 C-17\r\nK4003/17 Example Ltd\r\nK4001/2 17\r\n");
  eg_file_rec_t rec;
  ASSERT_EQ(KatFileRead(data.P_Katalog.get(), 4000, 0, 17, &rec), 0);
  EXPECT_EQ(EntryText(rec.NrText), "C-17");
  EXPECT_EQ(EntryText(rec.FName1), "Example Ltd");
  ASSERT_EQ(KatFileRead(data.P_Katalog.get(), 4000, 2, 17, &rec), 0);
  EXPECT_EQ(EntryText(rec.FName1), "Example Ltd");
  std::string name;
  data.P_Katalog->SubCatalogName(4000, 2, name);
  EXPECT_EQ(name, "Key customers");
  // The lines come back in store order, not in file order: entries of sub-catalog 0 first, then
  // the header of sub-catalog 2 and its member. The byte-order mark comes from the handler's UTF-8
  // encoding.
  EXPECT_EQ(WriteBack(data), std::string(kBom8) +
                                 "K4002/17 C-17\r\nK4003/17 Example Ltd\r\nK4000/2 Key customers\r\nK4001/2 17\r\n");
}

TEST_F(CatalogTextFile, EveryCatalogKindWrittenBackLineForLine) {
  const std::string text = ReadAll(LORVIK_TESTDATA_DIR "/catalog_utf8.txt");
  ASSERT_FALSE(text.empty());
  katalog_data_rec_t data = Read(std::string(kBom8) + text);
  // Equality line for line holds only while the sample file itself is in the order in which the
  // stores are walked; a line added to it must go where the writer would put it.
  EXPECT_EQ(WriteBack(data), std::string(kBom8) + text);

  eg_file_rec_t rec;
  ASSERT_EQ(KatFileRead(data.P_Katalog.get(), 4070, 0, 5, &rec), 0);
  EXPECT_EQ(rec.LastCalib, 1704031500);
  EXPECT_EQ(rec.NextCalib, 0);
  ASSERT_EQ(KatFileRead(data.P_PParam_Kat.get(), 4241, 6, 9, &rec), 0);
  EXPECT_EQ(EntryText(rec.PPLangText), "180 °C");
  // Second key 0 addresses the header of sub-catalog 5, not an entry in it.
  ASSERT_EQ(KatFileRead(data.P_ordklass_kat.get(), 4230, 5, 0, &rec), 0);
  EXPECT_EQ(rec.Default, 4);
}

TEST_F(CatalogTextFile, EncodingsGiveEqualStores) {
  const std::string text = ReadAll(LORVIK_TESTDATA_DIR "/catalog_utf8.txt");
  // The UTF-8 read is the yardstick: the stores must hold the same bytes whichever encoding the
  // text came in.
  const std::string reference = Dump(Read(std::string(kBom8) + text));
  EXPECT_EQ(encoding, TFileEncoding::UTF8);

  const std::u16string units = os::Utf8ToUtf16(text);
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  // Splits each 16-bit unit into its low and high byte. For example, ü is U+00FC and becomes FC 00
  // in the little-endian text and 00 FC in the big-endian one.
  for (char16_t u : units) {
    le += static_cast<char>(u & 0xFF);
    le += static_cast<char>(u >> 8);
    be += static_cast<char>(u >> 8);
    be += static_cast<char>(u & 0xFF);
  }
  EXPECT_EQ(Dump(Read(le)), reference);
  EXPECT_EQ(encoding, TFileEncoding::UTF16LE);
  EXPECT_EQ(Dump(Read(be)), reference);
  EXPECT_EQ(encoding, TFileEncoding::UTF16BE);

  // Without a byte-order mark the bytes are taken in the code page passed, which is 1252 by
  // default in Read. The assertion below makes sure the sample has a letter whose byte differs
  // from its UTF-8 form.
  const std::string cp1252 = os::Utf8ToCodePage(text, 1252);
  ASSERT_NE(cp1252.find("M\xFCller"), std::string::npos);
  EXPECT_EQ(Dump(Read(cp1252)), reference);

  const std::string cp850 = os::Utf8ToCodePage(text, 850);
  ASSERT_NE(cp850.find("M\x81ller"), std::string::npos);  // DOS bytes, not ANSI ones
  // From here on the DOS code page applies, although Read still passes 1252.
  options.OEM_Zeichen = 0;
  EXPECT_EQ(Dump(Read(cp850)), reference);
}

// The lines of 60 entries of four store kinds (with a field given twice) and of the lines that
// assign them to sub-catalogs, each part in the order asked for.
std::string EntriesFile(const std::vector<int>& order) {
  // Kept apart so that the assignments follow all the entries; an assignment read before its entry
  // would have no effect.
  std::string entries, assignments;
  for (int v : order) {
    const std::string k = std::to_string(v);
    entries += "K4002/" + k + " C-" + k + "\r\nK4003/" + k + " first " + k + "\r\nK4042/" + k + " M-" + k +
               "\r\nK4003/" + k + " second " + k + "\r\nK4222/" + k + " E-" + k + "\r\nK4223/" + k +
               " event " + k + "\r\nK4232/" + k + " OK-" + k + "\r\nK4242/" + k + " PP-" + k + "\r\n";
    // Spreads the entries over sub-catalogs 1 to 4: 7 % 4 + 1 gives 4, 8 % 4 + 1 gives 1. With
    // keys 1 to 60 each sub-catalog gets 15 members, and its header line is repeated 15 times.
    const std::string sub = std::to_string(v % 4 + 1);
    assignments += "K4001/" + sub + " " + k + "\r\nK4221/" + sub + " " + k + "\r\nK4231/" + sub + " " + k +
                   "\r\nK4241/" + sub + " " + k + "\r\nK4000/" + sub + " Group " + sub + "\r\n";
  }
  return entries + assignments;
}

TEST_F(CatalogTextFile, LinesInAnyKeyOrderGiveTheSameStoreBytes) {
  std::vector<int> keys;
  for (int v = 1; v <= 60; ++v) keys.push_back(v);
  katalog_data_rec_t ascending = Read(EntriesFile(keys));
  const std::string reference = Dump(ascending);
  // 60 entries each from the K4002 and K4042 lines, 60 memberships from the K4001 lines and 4
  // headers. The repeated K4003 and K4000 lines change existing records and add none.
  EXPECT_EQ(ascending.P_Katalog->KatFileRecordCount(), 60 + 60 + 60 + 4);

  std::vector<int> descending(keys.rbegin(), keys.rend());
  EXPECT_EQ(Dump(Read(EntriesFile(descending))), reference);
  std::vector<int> shuffled = keys;
  // The fixed seed gives the same order on each run with the same standard library, so a failure
  // can be repeated.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  katalog_data_rec_t data = Read(EntriesFile(shuffled));
  EXPECT_EQ(Dump(data), reference);

  eg_file_rec_t rec;
  ASSERT_EQ(KatFileRead(data.P_Katalog.get(), 4000, 4, 7, &rec), 0);  // the later line won
  EXPECT_EQ(EntryText(rec.NrText) + "|" + EntryText(rec.FName1), "C-7|second 7");
  ASSERT_EQ(KatFileRead(data.P_ereignis_kat.get(), 4220, 4, 7, &rec), 0);
  EXPECT_EQ(EntryText(rec.NrText) + "|" + EntryText(rec.Text), "E-7|event 7");
  // Second key -1 asks the store to choose the key, and the write puts the choice back into rec:
  // 61 after 1 to 60, although the shuffled file need not have ended with 60.
  rec = ZeroEntry(4040, 0, -1);  // a new key follows the highest read
  ASSERT_EQ(data.P_Katalog->KatFileWriteEntry(&rec), 0);
  EXPECT_EQ(rec.Key2, 61);
}

TEST_F(CatalogTextFile, LinesChangeAndAssignWhatTheStoresAlreadyHold) {
  katalog_data_rec_t data;
  ASSERT_EQ(OpenKatalogData(data, dir), 0);
  // Written to the store directly, so the file read below meets records it did not create.
  eg_file_rec_t five = ZeroEntry(4000, 0, 5), nine = ZeroEntry(4000, 0, 9);
  SetEntryText(five.NrText, std::string("C-5"));
  SetEntryText(five.FName1, std::string("old name"));
  SetEntryText(nine.NrText, std::string("C-9"));
  ASSERT_EQ(data.P_Katalog->KatFileWriteEntry(&five), 0);
  ASSERT_EQ(data.P_Katalog->KatFileWriteEntry(&nine), 0);
  int32_t rc = ReadCatalogFile(&data, options, Put("K4003/5 new name\r\nK4002/1 C-1\r\nK4001/2 9\r\n"), 1252,
                               encoding);
  ASSERT_EQ(rc, 0);
  // Entry 5 keeps its number because its line set just the name. Key 1 is sorted in before it, and
  // the membership of 9 stands without a header line, since none was given for sub-catalog 2.
  EXPECT_EQ(WriteBack(data), std::string(kBom8) +
                                 "K4002/1 C-1\r\nK4002/5 C-5\r\nK4003/5 new name\r\nK4002/9 C-9\r\nK4001/2 9\r\n");
}

// A store whose first write after Arm transfers no byte.
class StoreFailingOnce : public katalog_file_t {
 public:
  void Arm() { armed_ = true; }

 protected:
  ssize_t WriteBytes(const void* buffer, size_t size, off_t offset) override {
    // Reads and clears the flag in one step, so a single write fails and the following ones reach
    // the real store. Nothing is passed to the base class in the failing case, so the file stays
    // as it was.
    if (std::exchange(armed_, false)) return -1;
    return katalog_file_t::WriteBytes(buffer, size, offset);
  }

 private:
  bool armed_ = false;
};

TEST_F(CatalogTextFile, AFailedMergeOfNewKeysStillWritesThemOneByOne) {
  katalog_data_rec_t data;
  ASSERT_EQ(OpenKatalogData(data, dir), 0);
  auto store = std::make_unique<StoreFailingOnce>();
  ASSERT_EQ(store->OpenTemporary(dir), 0);
  // Taken before the move below, which hands ownership to data; the pointer is valid as long as
  // data keeps this store.
  StoreFailingOnce* failing = store.get();
  data.P_Katalog = std::move(store);
  eg_file_rec_t five = ZeroEntry(4000, 0, 5), nine = ZeroEntry(4000, 0, 9);
  SetEntryText(five.NrText, std::string("C-5"));
  SetEntryText(nine.NrText, std::string("C-9"));
  ASSERT_EQ(data.P_Katalog->KatFileWriteEntry(&five), 0);
  ASSERT_EQ(data.P_Katalog->KatFileWriteEntry(&nine), 0);
  // Armed after the two direct writes, which would otherwise use up the failure.
  failing->Arm();  // the merge of the keys that fall between 5 and 9 fails at its first write
  ASSERT_EQ(ReadCatalogFile(&data, options, Put("K4002/7 C-7\r\nK4002/6 C-6\r\n"), 1252, encoding), 0);
  EXPECT_EQ(WriteBack(data), std::string(kBom8) + "K4002/5 C-5\r\nK4002/6 C-6\r\nK4002/7 C-7\r\nK4002/9 C-9\r\n");
}

TEST_F(CatalogTextFile, WritesDosBytesWhenTheOptionAsksForThem) {
  // The literal is UTF-8 in the source and is converted first, because Read takes unmarked bytes
  // in code page 1252.
  katalog_data_rec_t data = Read(os::Utf8ToCodePage("K4002/17 C-17\r\nK4003/17 Kåre Müller\r\n", 1252));
  sys_B_rec_t sys;
  sys.FIOLoadOption.OEM_Zeichen = 0;
  // In the DOS code page å is 86 and ü is 81; in 1252, checked below, they are E5 and FC. An 8-bit
  // handler puts no byte-order mark in front.
  EXPECT_EQ(WriteBack(data, &sys, TFileEncoding::Ansi), "K4002/17 C-17\r\nK4003/17 K\x86re M\x81ller\r\n");
  sys.FIOLoadOption.OEM_Zeichen = 1;
  EXPECT_EQ(WriteBack(data, &sys, TFileEncoding::Ansi), "K4002/17 C-17\r\nK4003/17 K\xE5re M\xFCller\r\n");
}

TEST_F(CatalogTextFile, LineRules) {
  struct Case {
    const char* file;
    const char* number_text;  // NrText of (4000, 0, 17) afterwards; nullptr: no such entry
  };
  // An empty expected text and a null one differ: the first demands an entry 17 with an empty
  // number, the second that no entry 17 exists.
  const Case cases[] = {
      {"K4002/17 old\r\nK4002/17\r\n", "old"},                 // key and line end: ignored
      {"K4002/17 old\r\nK4002/17 \r\n", ""},                   // key, blank, line end: empty
      {"K4002/17 C-17", "C-17"},                               // no final line end
      {"k4002/17   C 17  \n", "C 17  "},                       // lower case, blanks kept inside and after
      {"R4002/17 C-17\rK4003/17 x\r", "C-17"},                 // "R" lines; lone CRs
      {"K4002/17 C-17\x0Fignored\r\n", "C-17"},                // a value ends at code 15
      {"/K4002/17 C-17\r\nX4002/17 C\r\nK5002/17 C\r\n", nullptr},  // comment, other starts, range
      {"K4002 C-1\r\n", nullptr},                              // no index is index 1
      {"K4002/x C\r\nK/17 C\r\n", nullptr},                    // malformed keys
      {"\r\n\r\n K4002/17 C-17\r\n\n", "C-17"},                // empty lines, leading blanks
  };
  for (const Case& c : cases) {
    // Fresh stores for each case, so an entry made by one line set cannot satisfy the next.
    katalog_data_rec_t data = Read(c.file);
    eg_file_rec_t rec;
    const int rc = KatFileRead(data.P_Katalog.get(), 4000, 0, 17, &rec);
    if (c.number_text == nullptr) {
      EXPECT_NE(rc, 0) << c.file;
    } else {
      ASSERT_EQ(rc, 0) << c.file;
      EXPECT_EQ(EntryText(rec.NrText), c.number_text) << c.file;
    }
  }
  // The other half of the case without an index: the table shows that key 17 is not created, this
  // shows that key 1 is.
  katalog_data_rec_t data = Read("K4002 C-1\r\n");
  eg_file_rec_t rec;
  EXPECT_EQ(KatFileRead(data.P_Katalog.get(), 4000, 0, 1, &rec), 0);
}

TEST_F(CatalogTextFile, LinesThatCannotBeAppliedChangeNothing) {
  katalog_data_rec_t data = Read(
      "K4001/2 17\r\n"            // an assignment before its entry
      "K4002/17 C-17\r\n"
      "K4001/3 x\r\n"             // no integer
      "K4001/4 0\r\n"             // no entry key
      "K4231/5 4\r\n"             // order class 4 does not exist
      "K4222/1 E-1\r\n"
      "K4721/1 70000\r\n"         // a state a Word cannot hold
      "K4721/1 x\r\n"             // not a number: 0
      "K4232/4 OK-4\r\n"
      "K4236/4 300\r\n"           // a byte out of range
      "K4075/5 2023-12-31\r\n");  // an unreadable date creates no gauge
  eg_file_rec_t rec;
  std::vector<int32_t> subs;
  for (int rc = KatFileGetFirst(data.P_Katalog.get(), &rec); rc == 0; rc = KatFileGetNext(data.P_Katalog.get(), &rec))
    subs.push_back(rec.Subkey1 * 1000000 + rec.Key1 * 100 + rec.Key2);
  EXPECT_EQ(subs, (std::vector<int32_t>{400017}));
  // The one record is entry 4. Its assignment line came before it in the file and left nothing
  // behind.
  EXPECT_EQ(data.P_ordklass_kat->KatFileRecordCount(), 1);
  ASSERT_EQ(KatFileRead(data.P_ordklass_kat.get(), 4230, 0, 4, &rec), 0);
  EXPECT_EQ(rec.OKBewert, 0);
  ASSERT_EQ(KatFileRead(data.P_ereignis_kat.get(), 4220, 0, 1, &rec), 0);
  // 70000 exceeds the 65535 a 16-bit field can hold.
  EXPECT_EQ(rec.State, 0);
}

TEST_F(CatalogTextFile, WriterLinesByKind) {
  std::string stream;
  {
    TBufferedFileHandler h(0, &stream);
    h.AssignAndOpenFile("", 0, TFileEncoding::Ansi);
    eg_file_rec_t m = ZeroEntry(4040, 0, 3);
    SetEntryText(m.WsBezeich, std::string("Steel"));
    // A missing value yields no line, unlike the integer zeros of the order class further down.
    m.WsAlpha = m.WsUnsAlpha = CatalogMissingValue();
    WriteEntryAsCatalogLines(nullptr, h, m);
    // Both keys 0 make this the header of the whole catalog, which is written with a blank line in
    // front.
    eg_file_rec_t header = ZeroEntry(4230, 0, 0);
    SetEntryText(header.OKLangText, std::string("All classes"));
    header.Default = 2;
    WriteEntryAsCatalogLines(nullptr, h, header);
    // A record with a sub-catalog and an entry key is an assignment: sub-catalog 6 becomes the
    // index and entry 9 the value.
    eg_file_rec_t value_member = ZeroEntry(4241, 6, 9);
    WriteEntryAsCatalogLines(nullptr, h, value_member);
    eg_file_rec_t ok = ZeroEntry(4230, 0, 4);
    WriteEntryAsCatalogLines(nullptr, h, ok);  // integers are written also when 0
    eg_file_rec_t free_catalog = ZeroEntry(4260, 0, 4);
    SetEntryText(free_catalog.Text, std::string("no lines for this key"));
    WriteEntryAsCatalogLines(nullptr, h, free_catalog);
    h.FlushBuffer();
  }
  EXPECT_EQ(stream,
            "K4043/3 Steel\r\n"
            "\r\nK4230/0 All classes\r\nK4739/0 2\r\n"
            "K4249/6 9\r\n"
            "K4235/4 0\r\nK4236/4 0\r\nK4237/4 0\r\n");
}

TEST_F(CatalogTextFile, FileErrorsAndEmptyFiles) {
  katalog_data_rec_t data;
  ASSERT_EQ(OpenKatalogData(data, dir), 0);
  EXPECT_EQ(ReadCatalogFile(&data, options, dir + "/missing.txt", 1252, encoding), ENOENT);
  EXPECT_EQ(ReadCatalogFile(nullptr, options, Put("K4002/1 x\r\n"), 1252, encoding), EINVAL);
  EXPECT_EQ(ReadCatalogFile(&data, options, Put("K4002/1 x\r\n"), 1, encoding), EINVAL);
  // The length is given because a plain C string would end at the first zero byte and leave just
  // the mark of UTF-16.
  EXPECT_EQ(ReadCatalogFile(&data, options, Put(std::string("\xFF\xFE\0\0", 4)), 1252, encoding), 633);
  // A value other than the default run of these tests, so that the check below shows the empty
  // file left it alone.
  data.FileEncoding = TFileEncoding::UTF16BE;
  EXPECT_EQ(ReadCatalogFile(&data, options, Put(""), 1252, encoding), 0);
  EXPECT_EQ(data.FileEncoding, TFileEncoding::UTF16BE);
  // None of the refused reads above stored its line.
  EXPECT_EQ(data.P_Katalog->KatFileRecordCount(), 0);
}

}  // namespace
}  // namespace lorvik
