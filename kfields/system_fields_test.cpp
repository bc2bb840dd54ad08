/*
 * Drives the system-field handlers and the date formatter, comparing result codes and texts with
 * fixed expectations. The fixture wires real records, a fake catalog and a fake project into one
 * KFeldArgs, and its tests send that through KFeldOperation and read the answer from KeyInfo or
 * the name strings. The text module is not opened, so names come back as code texts such as
 * "F,5,19500,1,0". The formatter is called directly, with its own sys_B record and one fixed
 * moment. The last test builds a hierarchy list, reads the file fields through it and then removes
 * an entry.
 */
#include "kfields/system_fields.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>

#include "configdb/config_db_rec.h"
#include "configdb/lorvik_user.h"
#include "core/format.h"
#include "core/steuer_record.h"
#include "core/sys_record.h"
#include "datamodel/catalog_interface.h"
#include "datamodel/kernel_data.h"
#include "datamodel/tmg_list.h"
#include "datamodel/zusatzdaten_vorgabe.h"
#include "db/database_rec.h"
#include "kfields/hierarchy_info.h"
#include "kfields/kfeld_operation.h"

namespace lorvik {
namespace {

// A catalog of fixed texts by (catalog, entry, field key); every other slot answers "none".
class FakeCatalog : public TCatalogInterface_Basis {
 public:
  // The key order is catalog, entry, field key, so {4220, 3, 4222} holds the text of entry 3 of
  // catalog 4220 under field key 4222.
  std::map<std::tuple<int32_t, int32_t, int32_t>, std::string> texts;
  int calls = 0;

  // A miss returns -1 and leaves Entry as the caller passed it; a hit copies the text and returns
  // 0. The unnamed second argument and the source take no part in the lookup, so a test can't tell
  // from the answer which values were passed there.
  int32_t GetEntryByNo(int32_t CatalogKey, int32_t, int32_t EntryKey, int32_t ColumKey, std::string& Entry,
                       TSAPorCAQ) override {
    ++calls;
    auto it = texts.find({CatalogKey, EntryKey, ColumKey});
    if (it == texts.end()) return -1;
    Entry = it->second;
    return 0;
  }
  void setCurrentKatalogSource(uint8_t value) override { fCurrentKatalogSource = value; }
  void Sprachwechsel() override {}
  std::string GetCatalogName(int32_t, TSAPorCAQ, uint8_t) override { return {}; }
  std::string GetCatalogName(int32_t, int32_t, TSAPorCAQ) override { return {}; }
  void GetCatalogName(int32_t, int32_t, std::string& Text, int32_t) override { Text.clear(); }
  int32_t GetFirstSubCatalog(int32_t, int32_t&, std::string&, int32_t&, TSAPorCAQ, uint8_t) override { return -1; }
  int32_t GetNextSubCatalog(int32_t, int32_t&, std::string&, int32_t&, TSAPorCAQ, uint8_t) override { return -1; }
  int32_t GetFirstEntry(int32_t, int32_t, eg_file_rec_t_p, TSAPorCAQ, uint8_t, int32_t*) override { return -1; }
  int32_t GetNextEntry(eg_file_rec_t_p, TSAPorCAQ) override { return -1; }
  int32_t GetAllEntries(std::vector<std::unique_ptr<eg_file_rec_t>>&, int32_t, int32_t, bool, TSAPorCAQ) override {
    return -1;
  }
  int32_t GetNrOfEntries(int32_t, int32_t, TSAPorCAQ, bool) override { return 0; }
  void MergeContent(uint8_t, uint8_t, std::vector<std::unique_ptr<TKeyTransferList>>&, int32_t) override {}
  int32_t GetFirstCatalog(int32_t&, std::vector<int32_t>*, int32_t&, std::string&, TSAPorCAQ&) override { return -1; }
  int32_t GetNextCatalog(int32_t&, std::vector<int32_t>*, int32_t&, std::string&, TSAPorCAQ&) override { return -1; }
  int32_t GetEntryByNo(int32_t, int32_t, int32_t, const std::string&, eg_file_rec_t_p, TSAPorCAQ) override {
    return -1;
  }
  int32_t Transfer_DB2DFD(TBufferedFileHandler*, int32_t) override { return -1; }
  int32_t Transfer_DB2DFD(TBufferedFileHandler*, int32_t, int32_t) override { return -1; }
  int32_t GetColumnKeyList(std::vector<int32_t>&, int32_t) override { return -1; }
  void ClearColumnKeyList(std::vector<int32_t>& l) override { l.clear(); }
  int32_t GetStartKey(uint8_t) override { return 1; }
  bool CheckeStartKeysForEMU(int32_t, int32_t, int32_t) override { return true; }
  bool FindEntry(int32_t, int32_t, TSAPorCAQ, int32_t, bool, const std::string&, int32_t&) override { return false; }
  std::string ColumnKeyListToString(int32_t) override { return {}; }
  bool ShallIUseExternCatalog() override { return false; }
  bool IsEntryObsolete(eg_file_rec_t_p) override { return false; }
  bool IsSortedBy(int32_t) override { return false; }
  int32_t GetEntryForAxis(int32_t, int32_t, int32_t, int32_t, int32_t, std::string&) override { return -1; }
};

// GUID and Identifier are not overridden, so an Obj answers the base class's empty GUID and a nil
// identifier.
struct Obj : TKFeldProjectObject {
  std::string first, second;
  Obj(std::string f, std::string s) : first(std::move(f)), second(std::move(s)) {}
  std::string FirstText() const override { return first; }
  std::string SecondText() const override { return second; }
};
// Has a phase but no work space, session or response. That gives the tests both outcomes: 9604
// with sub-key 2 shows "P1", while 9605 and 9607 show "---" with result 0.
struct Project : TKFeldProject {
  Obj phase{"Phase 1", "P1"};
  std::string FirstText() const override { return "Launch"; }
  std::string SecondText() const override { return "L"; }
  // The interface hands out a non-const pointer from a const method, hence the cast. The object
  // stays a member of the project, so the caller must not delete it.
  TKFeldProjectObject* CurrentPhase() const override { return const_cast<Obj*>(&phase); }
  TKFeldProjectObject* CurrentWorkSpace() const override { return nullptr; }
  TKFeldProjectObject* CurrentSession() const override { return nullptr; }
  TKFeldProjectObject* CurrentResponse() const override { return nullptr; }
};

// Real records around one system-field call.
struct SystemFieldsTest : ::testing::Test {
  sys_B_rec_t sys;
  DB_text_t text;  // a text module that is not opened: every text is its code text
  steuer_B_rec_t steuer;
  ZusatzdatenVorgabe_rec_t vorgaben;
  kernel_data_rec_t kernel;
  TMGList_rec_t tree;
  FakeCatalog catalog;
  // Args does not pass this record on; a test that needs it sets a.teil itself. That way the same
  // field can be asked with and without it.
  std::unique_ptr<teil_rec_t> teil = std::make_unique<teil_rec_t>();
  std::unique_ptr<merkmal_rec_t> merkmal = std::make_unique<merkmal_rec_t>();
  std::unique_ptr<mfa_rec_t> mfa = std::make_unique<mfa_rec_t>();
  // Declared before config, which keeps a plain pointer to it. Members are destroyed in reverse
  // order, so config goes first and its pointer does not outlive the user.
  std::unique_ptr<TDBLORVIKUser> user = std::make_unique<TDBLORVIKUser>("", nullptr, "");
  ConfigDB_rec_t config;
  Project project;

  // The records are linked by plain pointers to other fixture members, so a test may replace a
  // link, for instance set the catalog to nullptr, without freeing anything. The formats set here
  // decide the date texts: 9704 with sub-key 2 gives "03.01.2021" from "dd.MM.yyyy".
  void SetUp() override {
    kernel.P_TMGList = &tree;
    kernel.p_Katalog_IF_Modul = &catalog;
    config.pDBLORVIKUser = user.get();
    sys.DateFormatStr = "dd.MM.yyyy";
    sys.TimeFormatStr = "HH:mm:ss";
    sys.DateTimeTrenner = " ";
    sys.DateFormatSep = '.';
    sys.TimeFormatSep = ':';
    sys.TimeAMStr = "am";
    sys.TimePMStr = "pm";
  }
  // Builds a request that points at the fixture's records, so a change to a record after this call
  // is still seen by the operation. KeyInfo, the name strings, teil, DataBase, Merkmal_Nr and
  // Direction keep their defaults; the caller must set KeyInfo and whatever else its case needs
  // before calling KFeldOperation.
  KFeldArgs Args(int32_t k, int32_t sub, uint64_t flags) {
    KFeldArgs a;
    a.KFeldNr = k;
    a.KFeldSubkey = sub;
    a.Flags = flags;
    a.sys_B = &sys;
    a.DB_text = &text;
    a.steuer = &steuer;
    a.Vorgaben = &vorgaben;
    a.kernel = &kernel;
    a.ConfigDB = &config;
    a.Project = &project;
    a.merkmal = merkmal.get();
    a.mfa = mfa.get();
    return a;
  }
  // A get of the value; returns the result, `out` the value text.
  int32_t Get(int32_t k, int32_t sub, std::string& out, const std::string& caller = "caller") {
    KFeldArgs a = Args(k, sub, kKFValue);
    KeyInfo_t info;
    // The two texts differ on purpose of the check: "caller" afterwards means the field value was
    // left alone, "default" that the default value was put in its place.
    info.FieldValue = caller;
    info.DefaultValue = "default";
    a.KeyInfo = &info;
    const int32_t r = KFeldOperation(a);
    // Copied on failure too, so after an error code `out` shows what the operation left in the
    // field.
    out = info.FieldValue;
    return r;
  }
  int32_t Set(int32_t k, const std::string& value) {
    KFeldArgs a = Args(k, 0, kKFValue);
    // Direction 1 turns the request into a write of FieldValue; Get leaves the direction at its
    // default.
    a.Direction = 1;
    KeyInfo_t info;
    info.FieldValue = value;
    a.KeyInfo = &info;
    return KFeldOperation(a);
  }
};

TEST_F(SystemFieldsTest, ValuesOfTheSituation) {
  // Together with Merkmal_Nr 3, set in the loop below, this makes 9400 read "3 / 12". Without teil
  // the same field shows "---", although the number is still set.
  teil->Merkm_anz = 12;
  vorgaben.IsValidNest = true;
  vorgaben.Nest = 5;
  vorgaben.IsValidEreignis = true;
  // The blank and the 0 test the list reader. Sub-key 0 returns the string unchanged; sub-key 1
  // skips the 0 and looks up 3 and 7, giving "Tool change,Shift start".
  vorgaben.EreignisStr = "3, 0,7";
  vorgaben.IsValidPParam = true;
  // Three pairs of parameter and value. 12 and 4 become "Pressure/high", 13 and 2 become
  // "Speed/low", and the pair "0 0" adds neither a text nor an extra comma.
  vorgaben.PParam = "[12 4,0 0,13 2]";
  vorgaben.IsValidDatum = true;
  vorgaben.Datum = 1609678800;  // 3 Jan 2021 13:00:00
  vorgaben.K0016State.SetValid(true);
  vorgaben.K0016 = "PN-7";
  // K0017 gets a text but no valid state, unlike K0016 above. So 9716 shows "PN-7", while 9717
  // returns 0 with an empty text instead of the stored one.
  vorgaben.K0017 = "not valid";
  catalog.texts[{4220, 3, 4222}] = "Tool change";
  catalog.texts[{4220, 7, 4222}] = "Shift start";
  catalog.texts[{4240, 12, 4243}] = "Pressure";
  catalog.texts[{4241, 4, 4245}] = "high";
  catalog.texts[{4240, 13, 4243}] = "Speed";
  catalog.texts[{4241, 2, 4245}] = "low";
  // Field key 4252 answers sub-key 1 of 9707. Nothing is stored for 4253, so sub-key 2 falls back
  // to the number in brackets, "[5]".
  catalog.texts[{4250, 5, 4252}] = "Cavity five";
  sys.firmenname1 = "Lorvik";
  sys.firmenname2 = "Works";
  sys.version_l_x = "7.1";
  steuer.Bericht_FileName = "/srv/q/forms/report.frm";
  steuer.Bericht_Bezeich = "Weekly";

  // Each row is one read: field, sub-key, whether teil is supplied, expected result code and the
  // field value afterwards. The code and the text are checked separately because 0 can go with an
  // unchanged "caller", as for 9602, and kKFUnknown with "default", as for 10001.
  const struct {
    int32_t k, sub;
    bool with_teil;
    int32_t result;
    const char* text;
  } cases[] = {
      {9400, 0, false, 0, "---"},
      {9400, 0, true, 0, "3 / 12"},
      {9500, 0, false, 0, "Lorvik Works"},
      {9510, 0, false, 0, "NN"},
      {9603, 0, false, 0, "Launch"},
      {9603, 3, false, 0, "Launch / L"},
      {9604, 2, false, 0, "P1"},
      {9605, 0, false, 0, "---"},
      {9607, 0, false, 0, "---"},
      {9704, 2, false, 0, "03.01.2021"},
      {9705, 0, false, 0, "3, 0,7"},
      {9705, 1, false, 0, "Tool change,Shift start"},
      {9707, 0, false, 0, "5"},
      {9707, 1, false, 0, "Cavity five"},
      {9707, 2, false, 0, "[5]"},  // field key 4253 has no text
      {9707, 3, false, kKFUnknownSubkey, "caller"},
      {9708, 1, false, 0, "caller"},  // no default operator: the caller's text stays
      {9711, 1, false, 0, "Pressure/high,Speed/low"},
      {9716, 0, false, 0, "PN-7"},
      {9717, 0, false, 0, ""},
      {9715, 0, false, kKFMissing, "caller"},  // an unset reason for test
      {9980, 3, false, 0, "0"},
      {9980, 4, false, 0, "Win32"},
      {9980, 0, false, 0, "7.1"},
      {9982, 0, false, 0, "X.X.X.X"},
      {9984, 0, false, 0, "F,1,4870,101,0"},
      {9992, 0, false, 0, "F,2,19116,301,0"},
      {9996, 1, false, 0, "report.frm"},
      {9996, 3, false, 0, "Weekly"},
      {9996, 0, false, 0, "7.1 report.frm"},
      {9997, 10, false, kKFUnknown, "caller"},
      {9602, 0, false, 0, "caller"},
      {9601, 0, false, 0, "caller"},
      {9713, 0, false, kKFUnknown, "caller"},  // an unknown field writes nothing
      {10000, 0, false, 0, "caller"},
      {10001, 0, false, kKFUnknown, "default"},
  };
  for (const auto& c : cases) {
    // Arguments and KeyInfo are built anew for each row, so a text written by one field can't make
    // the next row pass.
    KFeldArgs a = Args(c.k, c.sub, kKFValue);
    a.Merkmal_Nr = 3;
    if (c.with_teil) a.teil = teil.get();
    KeyInfo_t info;
    info.FieldValue = "caller";
    info.DefaultValue = "default";
    a.KeyInfo = &info;
    EXPECT_EQ(KFeldOperation(a), c.result) << c.k << "/" << c.sub;
    EXPECT_EQ(info.FieldValue, c.text) << c.k << "/" << c.sub;
  }

  // without a catalog the event list shows its numbers
  kernel.p_Katalog_IF_Modul = nullptr;
  std::string out;
  // The numbers stand in for the texts and the 0 is still skipped: "3, 0,7" gives "[3],[7]".
  EXPECT_EQ(Get(9705, 1, out), 0);
  EXPECT_EQ(out, "[3],[7]");
  // The nest text treats a missing catalog differently from a missing entry: no catalog is
  // kKFMissing, whereas an entry without text gave "[5]" and 0 above.
  EXPECT_EQ(Get(9707, 1, out), kKFMissing);
  // Datum still holds its number here. The validity flag alone turns the output into "---", and
  // the result stays 0.
  vorgaben.IsValidDatum = false;
  EXPECT_EQ(Get(9704, 2, out), 0);
  EXPECT_EQ(out, "---");
}

TEST_F(SystemFieldsTest, WritesOnlyTheUserReportIdentityAndPdfName) {
  std::string out;
  // The write goes through ConfigDB to the user record, which is checked directly before the value
  // is read back through the same field.
  EXPECT_EQ(Set(9511, "Assembly"), 0);
  EXPECT_EQ(user->User_rec.Bereich, "Assembly");
  EXPECT_EQ(Get(9511, 0, out), 0);
  EXPECT_EQ(out, "Assembly");
  EXPECT_EQ(Set(9400, "1 / 2"), kKFNotAvailable);  // read only
  // Three outcomes of a write are told apart: 9511 stores the text, 9400 refuses with
  // kKFNotAvailable, and 9500 returns 0 although "Other" does not reach firmenname1.
  EXPECT_EQ(Set(9500, "Other"), 0);
  EXPECT_EQ(sys.firmenname1, "");

  std::string first, second;
  // Two reads in a row must give the same identity, so it has to be kept after it is first made.
  // The text is 32 hexadecimal digits, without braces or hyphens.
  EXPECT_EQ(Get(9990, 0, first), 0);
  EXPECT_EQ(Get(9990, 0, second), 0);
  EXPECT_EQ(first, second);
  ASSERT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos);

  EXPECT_EQ(Get(9991, 0, out), kKFMissing);  // no PDF-name procedure
  // Captured by reference in a procedure that steuer keeps. steuer belongs to the fixture and
  // outlives this local, so the procedure must not be called once the test body has ended.
  int asked = 0;
  steuer.Bericht_Bezeich = "Weekly";
  steuer.DO_PrePrintToPDF = [&](void*, const std::string& report) {
    ++asked;
    return "/tmp/" + report + ".pdf";
  };
  EXPECT_EQ(Get(9991, 0, out), 0);
  EXPECT_EQ(Get(9991, 0, out), 0);
  EXPECT_EQ(out, "/tmp/Weekly.pdf");
  // Two reads, one call: the name from the first is kept and answers the second. Asking again
  // would call the procedure a second time.
  EXPECT_EQ(asked, 1);
}

TEST_F(SystemFieldsTest, NamesDefinitionAndMissingSources) {
  // a name asked without a text access record: 32 before any case
  KFeldArgs a = Args(9500, 0, kKFLongName | kKFValue);
  a.DB_text = nullptr;
  std::string long_name, short_name;
  a.LongName = &long_name;
  KeyInfo_t info;
  // The value is requested along with the name. It must remain "kept", which shows that the call
  // stops before the value part as well.
  info.FieldValue = "kept";
  a.KeyInfo = &info;
  EXPECT_EQ(KFeldOperation(a), kKFMissing);
  EXPECT_EQ(info.FieldValue, "kept");

  // Expected names are the code texts of the unopened text module. For 9996 with sub-key 0 two
  // texts are joined by " / ", 9997 with sub-key 13 has the same long and short name, and 9980
  // with sub-key 7 succeeds with both names empty.
  const struct {
    int32_t k, sub;
    const char *long_name, *short_name;
  } names[] = {
      {9500, 0, "F,5,19500,1,0", "F,5,19500,2,0"},   {9400, 0, "F,2,19107,1,0", "F,5,12001,0,0"},
      {9602, 1, "F,2,23676,51,0", "F,2,23676,1,0"},  {9704, 2, "F,5,19704,5,0", "F,5,19704,6,0"},
      {9980, 4, "F,3,11001,11,0", "F,3,11001,15,0"}, {9980, 7, "", ""},
      {9997, 13, "F,2,21820,202,0", "F,2,21820,202,0"}, {9996, 0, "F,5,19996,1,0 / F,2,23451,20,0",
                                                         "F,5,19996,2,0 / F,2,25260,1,0"},
  };
  for (const auto& n : names) {
    KFeldArgs b = Args(n.k, n.sub, kKFLongName | kKFShortName);
    // The two strings are shared by the rows, so they are emptied first; otherwise the name of the
    // previous row could remain.
    long_name.clear();
    short_name.clear();
    b.LongName = &long_name;
    b.ShortName = &short_name;
    KeyInfo_t i;
    b.KeyInfo = &i;
    EXPECT_EQ(KFeldOperation(b), 0) << n.k;
    EXPECT_EQ(long_name, n.long_name) << n.k << "/" << n.sub;
    EXPECT_EQ(short_name, n.short_name) << n.k << "/" << n.sub;
  }

  // the definition of a system field
  KFeldArgs d = Args(9400, 0, kKFDefinition | kKFAvailable);
  // The definition is returned in KeyInfo rather than in a text. Editierbar must be false for
  // 9400, in line with the refused write to that field in the test above.
  KeyInfo_t def;
  d.KeyInfo = &def;
  EXPECT_EQ(KFeldOperation(d), 0);
  EXPECT_TRUE(def.IsFieldAvailable);
  EXPECT_EQ(def.NameOfField, "XXXXXXXX");
  EXPECT_EQ(def.FieldType, 16);
  EXPECT_EQ(def.FieldLength, 21);
  EXPECT_FALSE(def.Editierbar);

  // a missing source record
  std::string out;
  // 9989 depends on steuer. Without that record the answer is kKFMissing, not a crash or an empty
  // text.
  KFeldArgs m = Args(9989, 0, kKFValue);
  m.steuer = nullptr;
  KeyInfo_t mi;
  m.KeyInfo = &mi;
  EXPECT_EQ(KFeldOperation(m), kKFMissing);
}

// The connection field shows a name or a source, never the connection text or its password.
TEST_F(SystemFieldsTest, ConnectionShowsNoSecret) {
  DataBase_Rec_t db;
  // The database record owns the connection. Later steps change it through a reference, so db must
  // keep this same object until the test ends.
  db.pDBLORVIKConnection = std::make_unique<DADIREZOZAdavizerov>();
  db.pDBLORVIKConnection->SetConnectionString(
      "DriverID=MSSQL;Server=qhost;Database=QDATA;User_Name=q;Password=S3cret;Name=Quality data");
  std::string shown, source;
  KFeldArgs a = Args(9984, 0, kKFValue);
  a.DataBase = &db;
  KeyInfo_t info;
  a.KeyInfo = &info;
  ASSERT_EQ(KFeldOperation(a), 0);
  // Sub-key 0 prefers the Name entry of the connection string, sub-key 2 gives its Database entry.
  // Server, user and password do not appear in either.
  EXPECT_EQ(info.FieldValue, "Quality data");
  a.KFeldSubkey = 2;
  ASSERT_EQ(KFeldOperation(a), 0);
  EXPECT_EQ(info.FieldValue, "QDATA");

  // a .UDL connection whose OLE DB string holds a password, and one without a data source
  DADIREZOZAdavizerov& c = *db.pDBLORVIKConnection;
  // From here the source is looked up in the OLE DB text of fConnectionString. The string set
  // earlier still matters, as its Database entry is the fallback further down.
  c.OrigConnectionIsUdl = true;
  // The password itself looks like a data source entry. A plain search for "Data Source=" would
  // stop inside it and show "x", part of the password; expecting qhost\inst requires the key to be
  // matched at the start of a ";" section.
  c.fConnectionString = "Provider=SQLOLEDB;Password=Data Source=x;Data Source=qhost\\inst;User ID=q";
  a.KFeldSubkey = 0;
  ASSERT_EQ(KFeldOperation(a), 0);
  EXPECT_EQ(info.FieldValue, "inst");  // the file name part of the data source
  a.KFeldSubkey = 2;
  ASSERT_EQ(KFeldOperation(a), 0);
  EXPECT_EQ(info.FieldValue, "qhost\\inst");
  c.fConnectionString = "Provider=SQLOLEDB;Password=S3cret;Data Source=/srv/q/data.mdb";
  a.KFeldSubkey = 0;
  ASSERT_EQ(KFeldOperation(a), 0);
  // The forward slash separates folders just as the backslash did above, so "/srv/q/data.mdb" is
  // cut to "data.mdb".
  EXPECT_EQ(info.FieldValue, "data.mdb");
  c.fConnectionString = "Provider=SQLOLEDB;Password=S3cret";
  ASSERT_EQ(KFeldOperation(a), 0);
  // With no data source entry and no UDL file name yet, the Database entry of the first connection
  // string is shown.
  EXPECT_EQ(info.FieldValue, "QDATA");
  c.UDLFileName = "/srv/q/conn/quality.udl";
  ASSERT_EQ(KFeldOperation(a), 0);
  // Once a UDL file name is set, it takes the place of that fallback: sub-key 0 shows the bare
  // file name, sub-key 2 the full path.
  EXPECT_EQ(info.FieldValue, "quality.udl");
  a.KFeldSubkey = 2;
  ASSERT_EQ(KFeldOperation(a), 0);
  EXPECT_EQ(info.FieldValue, "/srv/q/conn/quality.udl");
}

TEST(FormatDateTimeKFeld, EverySubKeyOnAFixedDate) {
  sys_B_rec_t sys;
  // The "/" in the format is a placeholder for DateFormatSep, and ":" one for TimeFormatSep. The
  // separators here differ from the characters in the formats, so "03-01-2021 - 13.04.05" proves
  // that sys_B's own were used. DateTimeTrenner is inserted as it stands.
  sys.DateFormatStr = "dd/MM/yyyy";
  sys.TimeFormatStr = "hh:nn:ss";
  sys.DateTimeTrenner = " - ";
  sys.DateFormatSep = '-';
  sys.TimeFormatSep = '.';
  sys.TimeAMStr = "vorm";
  sys.TimePMStr = "nachm";
  DB_text_t text;
  // A copy, not a reference, so that the comparison at the end sets the state before the calls
  // against the live settings after them.
  const FormatSettings before = ProcessFormatSettings();
  // By ISO rules a week belongs to the year of its Thursday, here 31 December 2020. The week forms
  // therefore show 2020 (sub-key 16 gives "53/2020") while sub-key 7 shows the calendar year 2021.
  // The small numbers also expose zero padding: 78 milliseconds become "078".
  const TDateTime when = EncodeDateTime(2021, 1, 3, 13, 4, 5, 78);  // a Sunday: week 53 of 2020
  const struct {
    int32_t sub;
    const char* text;
  } forms[] = {
      {0, "03-01-2021 - 13.04.05"},
      {1, "13.04.05"},
      {2, "03-01-2021"},
      {3, "03-01-2021 - 13.04.05"},
      {4, "13.04"},
      {5, "03-01-2021 - 13.04"},
      {6, "01-2021"},
      {7, "2021"},
      {8, "03-01-"},  // a removed year keeps its separator
      {9, "03-01-21"},
      {11, "03-01-2021 - 13.04"},
      {12, "01-"},
      {13, "F,2,21820,202,0 53/2020"},
      {14, "F,2,21820,202,0 53/20"},
      {15, "F,2,21820,202,0 53"},
      {16, "53/2020"},
      {17, "53/20"},
      {18, "53"},
      {20, "03-"},
      {21, "3/2021"},
      {22, "03/2021"},
      {23, "3/21"},
      {24, "03/21"},
      {25, "3"},
      {26, "03"},
      {27, "F,3,2001,3,0 1/2021"},
      {28, "F,3,2001,3,0 1/21"},
      {29, "F,3,2001,3,0 1"},
      {30, "1/2021"},
      {31, "1/21"},
      {32, "1"},
      {33, "2021"},
      {34, "01"},
      {35, "03"},
      {36, "13"},
      {37, "04"},
      {38, "05"},
      {39, "078"},
  };
  for (const auto& f : forms) {
    // Starting from a non-empty text shows that the formatter replaces it instead of appending.
    std::string out = "old";
    EXPECT_EQ(FormatDateTimeKFeld(&sys, &text, 9997, out, when, 4, f.sub), 0) << f.sub;
    EXPECT_EQ(out, f.text) << f.sub;
  }
  // 10 and 19 are gaps within the range, 40 and -1 lie just outside it. An unknown sub-key still
  // clears the text, so "old" must not survive, and mode 512 has to refuse it just as mode 4
  // would.
  for (int32_t bad : {10, 19, 40, -1}) {
    std::string out = "old";
    EXPECT_EQ(FormatDateTimeKFeld(&sys, &text, 9997, out, when, 512, bad), kKFUnknown) << bad;
    EXPECT_EQ(out, "") << bad;
  }
  // the settings' day halves
  sys.TimeFormatStr = "hh:nn ampm";
  // With "ampm" in the format, hh counts in twelve hours: 13:04 becomes "01.04", followed by
  // TimePMStr.
  std::string half;
  EXPECT_EQ(FormatDateTimeKFeld(&sys, &text, 9997, half, when, 4, 1), 0);
  EXPECT_EQ(half, "01.04 nachm");
  // 31 Dec 2024 (a Tuesday) is in week 1 of 2025
  std::string out;
  // The Thursday of that week is 2 January 2025, so both week and year come from 2025. The week is
  // padded to two digits.
  EXPECT_EQ(FormatDateTimeKFeld(&sys, &text, 9997, out, EncodeDate(2024, 12, 31), 4, 16), 0);
  EXPECT_EQ(out, "01/2025");
  // names
  EXPECT_EQ(FormatDateTimeKFeld(&sys, &text, 9997, out, when, 1, 39), 0);
  EXPECT_EQ(out, "F,2,21820,81,0");
  EXPECT_EQ(FormatDateTimeKFeld(&sys, &text, 9997, out, when, 2, 39), 0);
  EXPECT_EQ(out, "F,2,21820,83,0");
  // Sub-key 19 is refused when a name is asked as well, not just when a value is formatted.
  EXPECT_EQ(FormatDateTimeKFeld(&sys, &text, 9997, out, when, 1, 19), kKFUnknown);
  // the process's own formats are untouched
  const FormatSettings& after = ProcessFormatSettings();
  EXPECT_EQ(after.date_separator, before.date_separator);
  EXPECT_EQ(after.time_separator, before.time_separator);
  EXPECT_EQ(after.time_am, before.time_am);
  EXPECT_EQ(after.time_pm, before.time_pm);
}

// ---- hierarchy information ----

std::unique_ptr<THierarchieInfo> Entry(int32_t id, const std::string& path) {
  // The list takes ownership of the returned entry. Rec is left empty; the removal part fills it
  // for the entry that needs one.
  auto e = std::make_unique<THierarchieInfo>();
  e->SourceID = id;
  e->FilePath = path;
  return e;
}

TEST_F(SystemFieldsTest, HierarchyEntriesAndTheFileFields) {
  // An empty slot at the front: the search has to step over it instead of reading its SourceID.
  tree.HierarchyList.push_back(nullptr);
  tree.HierarchyList.push_back(Entry(1, "/srv/q/data/run 7.dfq"));
  tree.HierarchyList.push_back(Entry(4, "/srv/q/other/near.dfq"));
  // Same SourceID as the entry before it. The search returns the first match in list order, so
  // this one can be found only after the nearer entry is removed.
  tree.HierarchyList.push_back(Entry(4, "/srv/q/other/far.dfq"));
  EXPECT_EQ(FindHierarchieInfo(&kernel, 4)->FilePath, "/srv/q/other/near.dfq");
  EXPECT_EQ(FindHierarchieInfo(&kernel, 9), nullptr);
  kernel_data_rec_t no_tree;
  EXPECT_EQ(FindHierarchieInfo(&no_tree, 1), nullptr);
  EXPECT_EQ(FindHierarchieInfo(nullptr, 1), nullptr);

  // DSID selects the entry when teil is passed: 9965 gives "near" with it and "run 7", from entry
  // 1, without it. A sub-key of 4 reaches entry 4 without teil, and sub-key 2 matches no entry and
  // gives "---".
  teil->DSID = 4;
  const struct {
    int32_t k, sub;
    bool with_teil;
    const char* text;
  } cases[] = {
      {9965, 0, false, "run 7"},        {9965, 0, true, "near"},
      {9995, 0, true, "near.dfq"},      {9995, 4, false, "near.dfq"},
      {9993, 0, false, "/srv/q/data/"}, {9994, 0, false, "/srv/q/data/run 7.dfq"},
      {9994, 4, false, "/srv/q/other/near.dfq"}, {9993, 2, false, "---"},
  };
  for (const auto& c : cases) {
    KFeldArgs a = Args(c.k, c.sub, kKFValue);
    if (c.with_teil) a.teil = teil.get();
    KeyInfo_t info;
    a.KeyInfo = &info;
    EXPECT_EQ(KFeldOperation(a), 0) << c.k;
    EXPECT_EQ(info.FieldValue, c.text) << c.k << "/" << c.sub;
  }

  // removal: nil does nothing; the nearer entry goes, with everything it owns
  EXPECT_EQ(RemoveHierarchieInfo(&kernel, nullptr), 0);
  // The count of 4 includes the empty slot.
  EXPECT_EQ(tree.HierarchyList.size(), 4u);
  THierarchieInfo* near = FindHierarchieInfo(&kernel, 4);
  near->Rec = std::make_unique<THierarchieInfoRec>();
  near->Rec->Elements1.resize(3);
  near->Rec->Elements2.resize(2);
  THierarchieListNode* tail = nullptr;
  for (int i = 0; i < 200000; ++i) {  // a list long enough that a recursive free would overflow
    // Rec owns the first node and each node owns the next. The raw tail pointer just marks the
    // end, so appending does not walk the list again.
    auto n = std::make_unique<THierarchieListNode>();
    if (tail == nullptr) {
      near->Rec->ListHead = std::move(n);
      tail = near->Rec->ListHead.get();
    } else {
      tail->Next = std::move(n);
      tail = tail->Next.get();
    }
  }
  // The entry is destroyed here, so `near` dangles from now on and must not be used again.
  EXPECT_EQ(RemoveHierarchieInfo(&kernel, near), 0);
  EXPECT_EQ(tree.HierarchyList.size(), 3u);
  // The other entry with SourceID 4 is still there, so removal goes by the pointer given and not
  // by the ID.
  EXPECT_EQ(FindHierarchieInfo(&kernel, 4)->FilePath, "/srv/q/other/far.dfq");
  // The function takes the record over and answers nil, which lets a caller assign the result back
  // to its own pointer. A nil record and one without a list are both accepted.
  EXPECT_EQ(FreeHierarchieInfoRec(nullptr), nullptr);
  EXPECT_EQ(FreeHierarchieInfoRec(std::make_unique<THierarchieInfoRec>()), nullptr);
}

}  // namespace
}  // namespace lorvik
