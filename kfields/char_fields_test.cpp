// The characteristic fields K2000-K2199: the frame (names, loaded bit, definition outputs), the
// rows' rules on real records, and the rows against the columns of a created DATA database.
#include "kfields/char_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <memory>

#include "core/lorvik_ini.h"
#include "core/sys_record.h"
#include "datamodel/catalog_interface.h"
#include "datamodel/kernel_data.h"
#include "datamodel/kernel_records.h"
#include "datamodel/megage25.h"
#include "graphics/font_info.h"
#include "dbdef/testing/created_db.h"
#include "kfields/column_map.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_operation.h"
#include "kfields/long_text_file.h"
#include "numerics/stat_records.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/os/numeric_locale_for_tests.h"
#include "platform/os/testing/test_folder.h"
#include "text/text_module.h"
#include "kfields/test_flags.h"

namespace lorvik {
namespace {

// The short names are known in this file's namespace only.
namespace char_fields_test {
using namespace kfield_test_flags;

class CharFieldsTest : public ::testing::Test {
 protected:
  // Every characteristic field reads and writes its texts under a decimal comma as under C.
  os::ScopedNumericLocale comma_locale;
  void SetUp() override {
    text.pDBTextModule = MakeOwned<TDBTextModule>();
    global.CS_formatLock = std::make_unique<std::recursive_mutex>();
    InitMerkmalRec(merkmal.get());
    InitMfaFixRec(fix.get());
    InitMfaRec(nom.get());
  }
  int32_t Run(int32_t k, uint64_t flags, uint8_t direction = 0, const std::string& value = "", int32_t sub = 0) {
    info = KeyInfo_t{};
    info.FieldValue = value;
    long_name = short_name = further = "";
    KFeldArgs a;
    a.merkmal = with_records ? merkmal.get() : nullptr;
    a.mfa_fix = with_records ? fix.get() : nullptr;
    a.mfa = with_records ? nom.get() : nullptr;
    a.Teil_Nr = 3;
    a.Merkmal_Nr = 12;
    a.global = &global;
    a.DB_text = &text;
    a.sys_B = with_sys ? &sys : nullptr;
    a.modul_key = modul_key;
    a.KFeldNr = k;
    a.KFeldSubkey = sub;
    a.NameVariant = 0;
    a.Flags = flags;
    a.LongName = &long_name;
    a.ShortName = &short_name;
    a.FurtherName = &further;
    a.Direction = direction;
    a.KeyInfo = &info;
    a.kernel = kernel;
    return KFeldOperation(a);
  }
  // A block file of long texts, in a folder of its own, as the kernel's memo file until the test ends.
  void UseLongTextFile() {
    memo_folder = std::make_unique<lorvik::testing::TestFolder>("lorvik_charfields");
    std::string error;
    memo_file = TLongTextFile::Create(memo_folder->path(), 256, 100, error);
    ASSERT_TRUE(memo_file) << error;
    memo_kernel = std::make_unique<kernel_data_rec_t>();
    memo_kernel->p_TM_Memo = memo_file->Handle();
    kernel = memo_kernel.get();
  }
  // A set, then the value as a get in the same flags shows it.
  std::string Get(int32_t k, uint64_t flags = V, int32_t sub = 0) {
    Run(k, flags, 0, "", sub);
    return info.FieldValue;
  }

  std::unique_ptr<merkmal_rec_t> merkmal = std::make_unique<merkmal_rec_t>();
  std::unique_ptr<mfa_fix_rec_t> fix = std::make_unique<mfa_fix_rec_t>();
  std::unique_ptr<mfa_rec_t> nom = std::make_unique<mfa_rec_t>();
  bool with_records = true;
  int32_t modul_key = 10;
  global_rec_t global;
  DB_text_t text;
  sys_B_rec_t sys;
  bool with_sys = true;
  kernel_data_rec_t* kernel = nullptr;
  // UseLongTextFile's, in this order: the file closes before its folder goes.
  std::unique_ptr<lorvik::testing::TestFolder> memo_folder;
  std::unique_ptr<TLongTextFile> memo_file;
  std::unique_ptr<kernel_data_rec_t> memo_kernel;
  KeyInfo_t info;
  std::string long_name, short_name, further;
};

// ---- the frame ----

TEST_F(CharFieldsTest, FrameOutputsOfTheDefinition) {
  with_records = false;
  EXPECT_EQ(Run(2001, D), 0);
  EXPECT_EQ(info.NameOfField, "MEMERKNR");
  EXPECT_EQ(info.FieldType, 16);
  EXPECT_EQ(info.FieldLength, 40);
  EXPECT_EQ(info.Table, 1);
  EXPECT_EQ(info.OutputLevel, 3);
  EXPECT_EQ(info.K2176, -1);
  EXPECT_EQ(info.K2175Types, K2175_set_t(0x1F));
  EXPECT_EQ(info.K2610Types, 511);
  EXPECT_TRUE(info.Modul.test(99));
  // a field of the fixed evaluation record reports no width without it
  EXPECT_EQ(Run(2008, D), 0);
  EXPECT_EQ(info.FieldLength, 0);
  with_records = true;
  EXPECT_EQ(Run(2008, D), 0);
  EXPECT_EQ(info.FieldLength, 4);
  // unknown and not available
  for (int32_t k : {2029, 2099, 2106, 2191, 2250, 2310, 2414, 2803, 2893, 2991}) {
    EXPECT_EQ(Run(k, V | D, 0, "caller"), 16) << k;
    EXPECT_FALSE(info.IsFieldAvailable) << k;
  }
  for (int32_t k : {2010, 2012, 2014, 2053}) EXPECT_EQ(Run(k, V | D), 128) << k;
}

TEST_F(CharFieldsTest, LoadedBitIsMarkedEvenWhenASetIsRefused) {
  EXPECT_EQ(Run(2004, V, 1, "7"), 4);
  EXPECT_TRUE(IsFieldLoaded(2004, merkmal->FieldLoaded_2000));
  EXPECT_FALSE(IsFieldLoaded(2005, merkmal->FieldLoaded_2000));
  EXPECT_EQ(Run(2004, kKFLoadStatus), 0);
  EXPECT_EQ(info.FieldLoadStatus, 1);
}

TEST_F(CharFieldsTest, NameSubkeysOfTheMeasurementSystemAnalysis) {
  modul_key = 30;
  fix->gc_VDA5Type = gc_VDA52_c;
  fix->Komponente_art_2646 = 0;
  EXPECT_EQ(Run(2110, 1 | 2), 0);
  EXPECT_EQ(long_name, "F,5,12110,100001,0");
  EXPECT_EQ(short_name, "F,5,12110,100002,0");
  EXPECT_EQ(Run(2110, 1 | 128), 0);  // the further name asks for the plain keys
  EXPECT_EQ(long_name, "F,5,12110,1,0");
  EXPECT_EQ(Run(2101, 1), 0);  // not in the list
  EXPECT_EQ(long_name, "F,5,12101,1,0");
  fix->Komponente_art_2646 = 7780;
  EXPECT_EQ(Run(2110, 1), 0);
  EXPECT_EQ(long_name, "F,5,12110,1,0");
  modul_key = 10;
  fix->Komponente_art_2646 = 0;
  EXPECT_EQ(Run(2110, 1), 0);
  EXPECT_EQ(long_name, "F,5,12110,1,0");
}

// ---- K2000-K2099 ----

TEST_F(CharFieldsTest, SequenceNumberBySubkey) {
  merkmal->Merkmal_DBKey = 44;
  EXPECT_EQ(Get(2000, V, 2), "3.12");
  EXPECT_EQ(Get(2000, V, 1), "12");
  EXPECT_EQ(Get(2000, V, 0), "44");
  EXPECT_EQ(Run(2000, V, 1, "9", 2), 0);
  EXPECT_EQ(merkmal->Merkmal_DBKey, 44);
  EXPECT_EQ(Run(2000, V, 1, "9", 0), 0);
  EXPECT_EQ(merkmal->Merkmal_DBKey, 9);
}

TEST_F(CharFieldsTest, KindClassAndDistribution) {
  fix->gruppen_typ_2008 = 0;
  EXPECT_EQ(Run(2004, V, 1, "6"), 0);
  EXPECT_EQ(fix->merkm_art_2004, 6);
  EXPECT_EQ(fix->gruppen_typ_2008, 6);
  EXPECT_TRUE(info.ResetAuswertung);
  EXPECT_TRUE(info.ResetAblaufsteuerung);
  EXPECT_EQ(Run(2005, V, 1, "3"), 0);
  EXPECT_EQ(fix->merkm_klasse_f, 3);
  EXPECT_EQ(Run(2005, V), 0);
  EXPECT_TRUE(info.FieldDblValue_b == false);  // the number cell reaches the caller with the definition
  EXPECT_EQ(Run(2005, V | D), 0);
  EXPECT_TRUE(info.FieldDblValue_b);
  EXPECT_EQ(info.FieldDblValue, 3);

  fix->merkm_art_2004 = 0;
  fix->verteilung_nat_2028 = 1;
  EXPECT_EQ(Run(2011, V, 1, "100"), kKFWrongKind);
  EXPECT_EQ(fix->verteilung_f, 100);
  EXPECT_EQ(fix->verteilung_f_write, 100);
  EXPECT_EQ(Run(2028, V, 1, "100"), 0);
  EXPECT_EQ(fix->verteilung_nat_2028, 1);
  EXPECT_EQ(Run(2011, V, 1, "77"), 4);
  EXPECT_EQ(fix->verteilung_f, 100);
  EXPECT_EQ(Run(2011, V, 1, ""), 0);
  EXPECT_EQ(fix->verteilung_f, 0);
}

TEST_F(CharFieldsTest, DecimalsAndGroupNumbers) {
  struct Case {
    const char* in;
    int nkst;
  };
  for (const Case& c : {Case{"20", 15}, Case{"-2", 3}, Case{"", 3}, Case{"7", 7}}) {
    nom->nkstb = false;
    EXPECT_EQ(Run(2022, V, 1, c.in), 0) << c.in;
    EXPECT_EQ(nom->nkst, c.nkst) << c.in;
    EXPECT_TRUE(nom->nkstb) << c.in;
  }
  // a get only reads: a negative group number stays, the storage format answers 1 and ""
  merkmal->GruppeNr = -4;
  EXPECT_EQ(Get(2030), "-4");
  EXPECT_EQ(merkmal->GruppeNr, -4);
  EXPECT_EQ(Run(2030, V | S), 1);
  EXPECT_EQ(info.FieldValue, "");
  EXPECT_EQ(merkmal->GruppeNr, -4);
  EXPECT_EQ(Run(2031, V, 1, "-3"), 0);
  EXPECT_EQ(merkmal->Gruppe, 0);
}

TEST_F(CharFieldsTest, InputCorrectionAndStatusMask) {
  EXPECT_EQ(Run(2072, V, 1, "0"), 0);
  EXPECT_EQ(merkmal->Konfig.Eingabekonfig_rec.WerteEingabe.MultFactor, 1.0);
  EXPECT_EQ(Run(2073, V, 1, ""), 0);
  EXPECT_LE(merkmal->Gage.GageSetting.calib_Mass, -1e77);
  EXPECT_EQ(Get(2073), "");
  EXPECT_EQ(Run(2073, V, 1, "2.5"), 0);
  EXPECT_EQ(Get(2073), "2.5");
  merkmal->exclude_2080 = 5;
  EXPECT_EQ(Get(2080, V, 1), "1");
  EXPECT_EQ(Get(2080, V, 2), "0");
  EXPECT_EQ(Get(2080, V, 3), "1");
  EXPECT_EQ(Get(2080, V, 0), "5");
  EXPECT_EQ(Run(2080, V, 1, "-1"), 0);
  EXPECT_EQ(merkmal->exclude_2080, 0);
}

// Without a catalogue interface (or a gauge context) the number shows in brackets.
TEST_F(CharFieldsTest, DisplayTextsWithoutTheirServices) {
  merkmal->Erfassungsart = 7;
  EXPECT_EQ(Get(2041, V | X), "[7]");
  merkmal->EreigKatGrpNr = 3;
  EXPECT_EQ(Get(2060, V | X), "[3]");
  merkmal->OrdKlasKat = 0;
  EXPECT_EQ(Get(2019, V | X), "");
  EXPECT_EQ(Run(2041, V, 1, "-5"), 0);
  EXPECT_EQ(merkmal->Erfassungsart, 7);
  EXPECT_EQ(Run(2060, V, 1, "-5"), 0);
  EXPECT_EQ(merkmal->EreigKatGrpNr, 0);
  EXPECT_EQ(Run(2060, V, 1, ""), 1);  // plain: the empty text changes nothing
}

// K2041 with an acquisition context names the kind by the gauge interface definitions.
TEST_F(CharFieldsTest, AcquisitionKindThroughTheGaugeDefinitions) {
  const lorvik::testing::TestFolder ini_path_folder("lorvik_gauges");
  const auto ini_path = ini_path_folder / "lorvik_gauges.ini";
  {
    std::ofstream out(ini_path);
    out << "[Bore gauge]\nid=7\n";
  }
  TLorvikIni ini(ini_path.string(), false, true);
  TAcquisitionContext context;
  context.RS232DefIni = &ini;
  merkmal->Erfassungsart = 7;
  KeyInfo_t key;
  KFeldArgs a;
  a.merkmal = merkmal.get();
  a.mfa_fix = fix.get();
  a.mfa = nom.get();
  a.DB_text = &text;
  a.KFeldNr = 2041;
  a.KeyInfo = &key;
  EXPECT_EQ(KFeld2000Operation(a, V | X, 0, &context), 0);
  EXPECT_EQ(key.FieldValue, "Bore gauge");
  merkmal->Erfassungsart = 8;
  EXPECT_EQ(KFeld2000Operation(a, V | X, 0, &context), 0);
  EXPECT_EQ(key.FieldValue, "[8]");
  std::filesystem::remove(ini_path);
}

class FakeCatalogs : public TCatalogInterface_Basis {
 public:
  void GetCatalogName(int32_t CatalogKey, int32_t EntryNo, std::string& Text, int32_t SourceFlag) override {
    Text = std::to_string(CatalogKey) + ":" + std::to_string(EntryNo) + ":" + std::to_string(SourceFlag);
  }
  // the rest is not asked by the characteristic fields
  void setCurrentKatalogSource(uint8_t) override {}
  void Sprachwechsel() override {}
  std::string GetCatalogName(int32_t, TSAPorCAQ, uint8_t) override { return {}; }
  std::string GetCatalogName(int32_t, int32_t, TSAPorCAQ) override { return {}; }
  int32_t GetFirstSubCatalog(int32_t, int32_t&, std::string&, int32_t&, TSAPorCAQ, uint8_t) override { return 0; }
  int32_t GetNextSubCatalog(int32_t, int32_t&, std::string&, int32_t&, TSAPorCAQ, uint8_t) override { return 0; }
  int32_t GetFirstEntry(int32_t, int32_t, eg_file_rec_t_p, TSAPorCAQ, uint8_t, int32_t*) override { return 0; }
  int32_t GetNextEntry(eg_file_rec_t_p, TSAPorCAQ) override { return 0; }
  int32_t GetAllEntries(std::vector<std::unique_ptr<eg_file_rec_t>>&, int32_t, int32_t, bool, TSAPorCAQ) override {
    return 0;
  }
  int32_t GetNrOfEntries(int32_t, int32_t, TSAPorCAQ, bool) override { return 0; }
  void MergeContent(uint8_t, uint8_t, std::vector<std::unique_ptr<TKeyTransferList>>&, int32_t) override {}
  int32_t GetFirstCatalog(int32_t&, std::vector<int32_t>*, int32_t&, std::string&, TSAPorCAQ&) override { return 0; }
  int32_t GetNextCatalog(int32_t&, std::vector<int32_t>*, int32_t&, std::string&, TSAPorCAQ&) override { return 0; }
  int32_t GetEntryByNo(int32_t, int32_t, int32_t, const std::string&, eg_file_rec_t_p, TSAPorCAQ) override {
    return 0;
  }
  int32_t GetEntryByNo(int32_t, int32_t, int32_t, int32_t, std::string&, TSAPorCAQ) override { return 0; }
  int32_t Transfer_DB2DFD(TBufferedFileHandler*, int32_t) override { return 0; }
  int32_t Transfer_DB2DFD(TBufferedFileHandler*, int32_t, int32_t) override { return 0; }
  int32_t GetColumnKeyList(std::vector<int32_t>&, int32_t) override { return 0; }
  void ClearColumnKeyList(std::vector<int32_t>&) override {}
  int32_t GetStartKey(uint8_t) override { return 0; }
  bool CheckeStartKeysForEMU(int32_t, int32_t, int32_t) override { return false; }
  bool FindEntry(int32_t, int32_t, TSAPorCAQ, int32_t, bool, const std::string&, int32_t&) override { return false; }
  std::string ColumnKeyListToString(int32_t) override { return {}; }
  bool ShallIUseExternCatalog() override { return false; }
  bool IsEntryObsolete(eg_file_rec_t_p) override { return false; }
  bool IsSortedBy(int32_t) override { return false; }
  int32_t GetEntryForAxis(int32_t, int32_t, int32_t, int32_t, int32_t, std::string&) override { return 0; }
};

TEST_F(CharFieldsTest, CatalogueNamesThroughTheInterface) {
  auto k = std::make_unique<kernel_data_rec_t>();
  FakeCatalogs catalogs;
  k->p_Katalog_IF_Modul = &catalogs;
  kernel = k.get();
  merkmal->OrdKlasKat = 5;
  merkmal->IsSapNode = true;
  EXPECT_EQ(Get(2019, V | X), "4230:5:1");
  merkmal->K63_SubkatalogNr_2068 = 2;
  EXPECT_EQ(Get(2068, V | X), "4290:2:0");
  merkmal->K63_SubkatalogNr_2068 = 0;
  EXPECT_EQ(Get(2068, V | X | S), "");
  kernel = nullptr;
}

// A long-text set without the kernel record fails as one without a block file does.
TEST_F(CharFieldsTest, LongTextSetsFailWithoutTheirKernel) {
  kernel = nullptr;
  for (int32_t k : {2900, 2021}) {
    EXPECT_EQ(Run(k, V, 1, "note"), kKFMissing) << k;
    EXPECT_EQ(Run(k, V, 0, "caller"), 0) << k;
    EXPECT_EQ(info.FieldValue, "caller") << k;
  }
  EXPECT_EQ(merkmal->BeschrDaten.Bemerkung_2900, 0);
  kernel_data_rec_t no_file;
  kernel = &no_file;
  EXPECT_EQ(Run(2900, V, 1, "note"), kKFMissing);
  kernel = nullptr;
}

TEST_F(CharFieldsTest, LongTextInARealBlockFile) {
  ASSERT_NO_FATAL_FAILURE(UseLongTextFile());
  EXPECT_EQ(Run(2021, V, 1, "A1 + A2\r\nB"), 0);
  EXPECT_GE(merkmal->verknuepfung_long, 1);
  EXPECT_EQ(Get(2021), "A1 + A2\tB");
}

// ---- K2100-K2199 ----

TEST_F(CharFieldsTest, NominalMovesItsLimits) {
  nom->nennmass = 10;
  nom->nennmass_b = 1;
  nom->ugw = 9.9;
  nom->ugwb = 1;
  nom->ogw = 10.1;
  nom->ogwb = 2;
  EXPECT_EQ(Run(2101, V, 1, "12"), 0);
  EXPECT_DOUBLE_EQ(nom->ugw, 11.9);
  EXPECT_DOUBLE_EQ(nom->ogw, 12.1);
  EXPECT_EQ(nom->ugwb, 1);
  EXPECT_EQ(nom->ogwb, 2);
  EXPECT_EQ(Run(2101, V | S, 1, "20"), 0);  // the storage format moves nothing
  EXPECT_DOUBLE_EQ(nom->ugw, 11.9);
  nom->nennmass_b = 0;  // a first nominal moves nothing either
  EXPECT_EQ(Run(2101, V, 1, "30"), 0);
  EXPECT_DOUBLE_EQ(nom->ogw, 12.1);
  EXPECT_EQ(nom->nennmass_b, 1);
}

TEST_F(CharFieldsTest, LimitsKeepTheirOrder) {
  nom->ogw = 10.1;
  nom->ogwb = 1;
  nom->ugw = 1;
  nom->ugwb = 0;
  EXPECT_EQ(Run(2110, V, 1, "10.2"), 64);
  EXPECT_EQ(nom->ugw, 1);
  EXPECT_EQ(Run(2110, V | S, 1, "10.2"), 0);
  EXPECT_EQ(nom->ugw, 10.2);
  EXPECT_EQ(nom->ugwb, 1);
  // K2120: -1 only in the storage form; then K2110 is absent, a K2110 set raises it, K2112 not
  EXPECT_EQ(Run(2120, V, 1, "-1"), 4);
  EXPECT_EQ(Run(2120, V | S, 1, "-1"), 0);
  EXPECT_EQ(nom->ugwb, -1);
  EXPECT_EQ(Get(2110), "");
  nom->nennmass = 10;
  nom->nennmass_b = 1;
  nom->ogwb = 0;
  EXPECT_EQ(Run(2112, V, 1, "-0.1"), 0);
  EXPECT_EQ(nom->ugw, 9.9);
  EXPECT_EQ(nom->ugwb, -1);
  EXPECT_EQ(Run(2110, V, 1, "9"), 0);
  EXPECT_EQ(nom->ugwb, 1);
}

TEST_F(CharFieldsTest, AllowancesStoreWhatTheirTextReadsBack) {
  nom->nennmass = 10;
  nom->nennmass_b = 1;
  nom->ugwb = 0;
  EXPECT_EQ(Run(2112, V, 1, "-0.1"), 0);
  EXPECT_EQ(nom->ugw, 9.9);  // exactly, no residue of 10 + (-0.1)
  EXPECT_EQ(nom->ugwb, 1);
  EXPECT_EQ(Get(2112), "-0.100");  // nkst 3 of a fresh record
  nom->nkstb = false;
  EXPECT_EQ(Get(2112), "-0.0999999999999996");  // automatic decimals show the difference as it is
  nom->nennmass_b = 0;
  nom->ogwb = 0;
  EXPECT_EQ(Run(2113, V, 1, "0.2"), 0);
  EXPECT_EQ(nom->ogwb, 0);
}

TEST_F(CharFieldsTest, PresenceRowsKeepTheirValueOnANonNumber) {
  struct Case {
    int32_t k;
    double* field;
    uint8_t* present;
  };
  for (const Case& c : {Case{2100, &nom->sollwert_2100, &nom->sollwert_2100_b},
                        Case{2109, &nom->sollwert_2109, &nom->sollwert_2109_b},
                        Case{2114, &nom->ug_schrott, &nom->ug_schrott_b},
                        Case{2117, &nom->og_akg, &nom->og_akg_b}}) {
    EXPECT_EQ(Run(c.k, V, 1, "4.5"), 0) << c.k;
    EXPECT_EQ(*c.field, 4.5);
    EXPECT_EQ(*c.present, 1);
    EXPECT_EQ(Run(c.k, V, 1, "abc"), kKFNotANumber) << c.k;
    EXPECT_EQ(*c.field, 4.5) << c.k;
    EXPECT_EQ(*c.present, 1) << c.k;
    EXPECT_EQ(Run(c.k, V, 1, ""), 0) << c.k;
    EXPECT_EQ(*c.present, 0) << c.k;
    EXPECT_EQ(Get(c.k), "") << c.k;
  }
  fix->zensorisierung_b = true;
  fix->zensorisierung = 8;
  EXPECT_EQ(Run(2170, V, 1, "x"), kKFNotANumber);
  EXPECT_TRUE(fix->zensorisierung_b);
  fix->RB_Option = 0;
  EXPECT_EQ(Run(2174, V, 1, "4"), 0);
  EXPECT_EQ(fix->RB_Option, 2);
  EXPECT_EQ(Run(2174, V, 1, "y"), kKFNotANumber);
  EXPECT_TRUE(fix->suddenDeath_b);
}

TEST_F(CharFieldsTest, TargetValueAndToolChange) {
  nom->sollwert_2100 = 7;
  nom->sollwert_2100_b = 1;
  nom->mw = 1.25;
  sys.tool_change_save = true;
  fix->ausw = 0xA00;
  EXPECT_EQ(Get(2100), "1.25");
  fix->ausw = 0x800;
  EXPECT_EQ(Get(2100), "");
  sys.tool_change_save = false;
  EXPECT_EQ(Get(2100), "7.000");
  nom->nkstb = false;
  EXPECT_EQ(Get(2100), "7");
}

TEST_F(CharFieldsTest, OddFieldsOfTheHundred) {
  // Pmax only for attribute characteristics; an empty set leaves the marker and answers 1
  fix->merkm_art_2004 = 0;
  fix->p_max_2102 = 0.5;
  nom->nkstb = true;
  EXPECT_EQ(Get(2102), "");
  EXPECT_EQ(Run(2102, V, 1, ""), 1);
  EXPECT_EQ(fix->p_max_2102, -9.0);
  // class limits
  fix->klass_grenze_un_2135 = -1e77;
  fix->klass_grenze_ob_2136 = 4;
  EXPECT_EQ(Get(2135), "");
  EXPECT_EQ(Run(2135, V, 1, "5"), 64);
  EXPECT_EQ(Run(2135, V, 1, ""), 0);
  EXPECT_EQ(fix->klass_grenze_un_2135, -1e77);
  // the unit keeps its code on an empty text
  merkmal->BeschrDaten.Einheit_2141 = 6;
  EXPECT_EQ(Run(2141, V, 1, ""), 1);
  EXPECT_EQ(merkmal->BeschrDaten.Einheit_2141, 6);
  // calculated tolerance: read only
  nom->ugw = 1;
  nom->ugwb = 1;
  nom->ogw = 3.5;
  nom->ogwb = 1;
  nom->nkstb = false;
  EXPECT_EQ(Get(2152), "2.5");
  EXPECT_EQ(Run(2152, V, 1, "9"), 0);
  EXPECT_EQ(Run(2152, D), 0);
  EXPECT_FALSE(info.Editierbar);
  // K2175: the code's text with flag 512, and a set with that flag stores
  EXPECT_EQ(Run(2175, V | X, 1, "2"), 0);
  EXPECT_EQ(fix->RB_Option, 2);
}

// K2103 holds two UTF-16 units: a longer text is cut between characters, never inside a pair.
TEST_F(CharFieldsTest, ToleranceClassIsCutBetweenCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"AB", "AB"},
      {"ABC", "AB"},
      {"\xC3\x84\xC3\x96x", "\xC3\x84\xC3\x96"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80"},
      {"A\xF0\x9F\x98\x80", "A"},
  };
  for (const auto& [set, stored] : cases) {
    EXPECT_EQ(Run(2103, V, 1, set), 0) << set;
    EXPECT_EQ(fix->ToleranzKl_2103.Get(), stored) << set;
  }
}

TEST_F(CharFieldsTest, DegreeDisplay) {
  std::string t;
  sys.useZimmer_Grad_str = "008263";
  FormatValueTextByMeasurand(&sys, 203, 3, t, 12.5);
  EXPECT_EQ(t, "12°30'");
  sys.useZimmer_Grad_str = "1";
  FormatValueTextByMeasurand(&sys, 203, 3, t, 12.5);
  EXPECT_EQ(t, "12.500");
  // through K2101 with sub-key 1, and the sub-point count of its definition
  sys.useZimmer_Grad_str = "008263";
  fix->merkm_subart_2009 = 203;
  nom->nennmass = 12.5;
  nom->nennmass_b = 1;
  nom->nkstb = true;
  nom->nkst = 2;
  EXPECT_EQ(Get(2101, V, 1), "12°30'");
  EXPECT_EQ(Get(2101, V | S, 1), "12.5000");
  EXPECT_EQ(Run(2101, D), 0);
  EXPECT_EQ(info.max_sub_punkt, 1);
  sys.useZimmer_Grad_str.clear();
  EXPECT_EQ(Run(2112, D), 0);
  EXPECT_EQ(info.max_sub_punkt, 0);
}

// ---- K2200-K2299 ----

TEST_F(CharFieldsTest, K2247TextBuildsAndParses) {
  Skizze_Rec_t& p = merkmal->BeschrDaten.SkizzeRec;
  p.RefPkt_x1 = p.RefPkt_y1 = p.RefPkt_z1 = p.RefPkt_x2 = p.RefPkt_y2 = p.RefPkt_z2 = 0;
  EXPECT_EQ(Get(2247), "(0,0,0),(0,0,0),");
  EXPECT_EQ(Get(2247, V | S), "");
  p.RefPkt_x1 = 5;
  p.RefPkt_z2 = -3;
  EXPECT_EQ(Get(2247), "(5,0,0),(0,0,-3),");
  struct Case {
    const char* text;
    std::array<int32_t, 6> points;
  };
  const Case cases[] = {
      {"(1,2,3),(4,5,6)", {1, 2, 3, 4, 5, 6}},     {"(1.5,2.5,-0.5)", {2, 2, 0, 0, 0, 0}},
      {"(1,x,3),(7,8,9),", {1, 0, 3, 7, 8, 9}},    {"(1,2,3", {1, 2, 0, 0, 0, 0}},
      {"(1,(2),3)", {1, 0, 3, 0, 0, 0}},           {"1,2,3", {0, 0, 0, 0, 0, 0}},
      {"(1,2,3,4),(1e1)", {1, 2, 3, 10, 0, 0}},    {"(+2.5,1e400,-3.5)", {2, 0, -4, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    p.RefPkt_x1 = p.RefPkt_y1 = p.RefPkt_z1 = p.RefPkt_x2 = p.RefPkt_y2 = p.RefPkt_z2 = 99;
    EXPECT_EQ(Run(2247, V, 1, c.text), 0) << c.text;
    EXPECT_EQ((std::array<int32_t, 6>{p.RefPkt_x1, p.RefPkt_y1, p.RefPkt_z1, p.RefPkt_x2, p.RefPkt_y2, p.RefPkt_z2}),
              c.points)
        << c.text;
  }
  p.RefPkt_x1 = 99;
  EXPECT_EQ(Run(2247, V, 1, ""), 0);  // an empty text keeps the points
  EXPECT_EQ(p.RefPkt_x1, 99);
}

TEST_F(CharFieldsTest, GaugeStudySettings) {
  fix->gc_typ = 3;
  EXPECT_EQ(Run(2202, V, 1, "109"), kKFBadEvaluationType);
  EXPECT_EQ(Run(2202, V, 1, "65"), 0);  // valid, but without a text: not stored
  EXPECT_EQ(fix->gc_typ, 3);
  EXPECT_EQ(Run(2202, V, 1, ""), 0);
  EXPECT_EQ(fix->gc_typ, 1);
  fix->operators_k = 1;
  EXPECT_EQ(Run(2220, V, 1, "0"), 4);
  EXPECT_EQ(fix->operators_k, 1);
  EXPECT_EQ(Run(2222, V, 1, "-2"), 0);
  EXPECT_EQ(fix->reference_l, 0);
  fix->cg_T1 = 1.5;
  fix->cgk_T1 = 1.2;
  EXPECT_EQ(Run(2226, V, 1, ""), 0);
  EXPECT_EQ(fix->cg_T1, -9999.0);
  EXPECT_EQ(fix->cgk_T1, -9999.0);
  EXPECT_EQ(Get(2225), "");
  EXPECT_EQ(Get(2226), "");
  EXPECT_EQ(Run(2204, V, 1, ""), 0);
  EXPECT_EQ(fix->mue_prozess, kNotEntered);
  EXPECT_EQ(Get(2204), "");
  EXPECT_EQ(Run(2204, V, 1, "-0.5"), 4);
  // K2213 on sub-key 1: the longer of the automatic and the nkst text
  fix->istwertnormal = 1.5;
  fix->istwertnormal_b = true;
  nom->nkstb = true;
  nom->nkst = 4;
  EXPECT_EQ(Get(2213, V, 1), "1.5000");
  EXPECT_EQ(Get(2213, V, 0), "1.5");
  // K2213 without the value flag, or without records, changes nothing
  EXPECT_EQ(Run(2213, D, 1, "3"), 0);
  EXPECT_EQ(fix->istwertnormal, 1.5);
  with_records = false;
  EXPECT_EQ(Run(2213, V | D, 1, "3"), 0);
  with_records = true;
  EXPECT_EQ(fix->istwertnormal, 1.5);
  // K2229: set only
  EXPECT_EQ(Run(2229, V), 16);
  EXPECT_EQ(info.FieldValue, "");
  EXPECT_EQ(Run(2229, V, 1, "0.002"), 0);
  EXPECT_EQ(fix->U_cal_2630, 0.002);
  EXPECT_TRUE(fix->U_cal_2630_b);
  // drawing
  EXPECT_EQ(Run(2243, kKFLongName), 0);
  EXPECT_EQ(info.AusgabeArt & 0x2000000, 0x2000000);
  EXPECT_EQ(Run(2244, V, 1, "-1"), 0);
  EXPECT_EQ(Run(2244, V, 1, "-2"), 4);
  EXPECT_EQ(Run(2246, V, 1, "-1"), 4);
  with_sys = false;
  EXPECT_EQ(Run(2242, D), 0);  // no long-text size without settings
  EXPECT_EQ(info.FieldLength, 0);
  with_sys = true;
}

// ---- K2300-K2499 ----

TEST_F(CharFieldsTest, OrderContextAndGage) {
  merkmal->BeschrDaten.Maschine_2305 = 0;
  EXPECT_EQ(Get(2305), "");
  EXPECT_EQ(Get(2305, V | S), "");
  EXPECT_EQ(Run(2305, V, 1, "x"), kKFNotANumber);
  EXPECT_EQ(Run(2305, V, 1, "8"), 0);
  EXPECT_EQ(Run(2305, V, 1, ""), 0);
  EXPECT_EQ(merkmal->BeschrDaten.Maschine_2305, 0);
  EXPECT_EQ(Run(2301, D), 0);
  EXPECT_EQ(info.DefaultIntKey, 2305);
  EXPECT_EQ(info.DefaultCatalog, 4060);
  EXPECT_EQ(Run(2304, D), 0);
  EXPECT_EQ(info.DefaultIntKey, 0);
  EXPECT_EQ(Run(2321, V, 1, std::string(30, 'k')), 0);
  EXPECT_EQ(Get(2321), std::string(20, 'k'));
  EXPECT_EQ(Run(2310, V), 16);
  // the gage resolution
  struct Case {
    double v;
    const char* text;
  };
  for (const Case& c : {Case{0.00005, "0.00005"}, Case{0.5, "0.5"}, Case{0, ""}, Case{0.000123, "0.000123"}}) {
    merkmal->PruefDaten.PruefMittAufl_2404 = c.v;
    EXPECT_EQ(Get(2404), c.text) << c.v;
  }
  EXPECT_EQ(Run(2404, V, 1, "0.01"), 0);
  EXPECT_TRUE(info.ResetAuswertung);
  // part submission codes
  merkmal->EMPB_Zus_Daten_rec.BemustArt_2430 = 0;
  EXPECT_EQ(Get(2430, V | S), "");
  EXPECT_EQ(Get(2430), "0");
  merkmal->EMPB_Zus_Daten_rec.EinzelwertAusg_2432 = 0;
  EXPECT_EQ(Run(2432, V, 1, "2"), 4);
  EXPECT_EQ(Run(2432, V, 1, "257"), 4);  // never cut to 1
  EXPECT_EQ(merkmal->EMPB_Zus_Daten_rec.EinzelwertAusg_2432, 0);
  EXPECT_EQ(Run(2432, V, 1, "1"), 0);
  EXPECT_EQ(merkmal->EMPB_Zus_Daten_rec.EinzelwertAusg_2432, 1);
  EXPECT_EQ(Get(2432, V | X), "F,3,730,1,0");
  merkmal->PruefDaten.PruefOrt = 4;
  EXPECT_EQ(Run(2417, V, 1, "9"), 0);
  EXPECT_EQ(merkmal->PruefDaten.PruefOrt, 4);
  EXPECT_EQ(Run(2413, D), 0);
  EXPECT_EQ(info.FieldLength, 80);
  with_sys = false;
  EXPECT_EQ(Run(2413, D), 0);
  EXPECT_EQ(info.FieldLength, 0);
  with_sys = true;
  EXPECT_EQ(Run(2414, V, 0, "caller"), 16);
}

// ---- K2700-K2799 ----

TEST_F(CharFieldsTest, DistributionAndRegressionSettings) {
  EXPECT_EQ(Run(2700, V, 1, "30"), 0);
  EXPECT_EQ(Run(2700, V, 1, "3"), 4);
  EXPECT_EQ(fix->gen_ver_rec.verteilung, 30);
  EXPECT_EQ(Run(2700, V, 1, ""), 0);
  EXPECT_EQ(fix->gen_ver_rec.verteilung, 0);
  fix->gen_ver_rec.params[1].wert = 2.5;
  EXPECT_EQ(Get(2712), "");
  EXPECT_EQ(Get(2712, V | kKFAltValue), "2.5");
  EXPECT_EQ(Run(2712, V, 1, "4"), 0);
  EXPECT_EQ(fix->gen_ver_rec.params[1].attr, 1);
  EXPECT_EQ(Run(2711, D), 0);
  EXPECT_EQ(info.NameOfField, "ME_2711");
  EXPECT_EQ(info.FieldLength, 8);
  nom->nkst = 3;
  EXPECT_EQ(Run(2724, V, 1, ""), 0);
  EXPECT_EQ(fix->MM_REG_rec.Eun_f, 1.1e307);
  EXPECT_EQ(Get(2724, V | S), "");
  fix->MM_REG_rec.Eun_f = 0.00012;
  EXPECT_EQ(Get(2724, V | S), "0.00012000");
  EXPECT_EQ(Run(2738, V, 1, ""), 0);
  EXPECT_EQ(Get(2738, V | S), "");
  EXPECT_EQ(Run(2741, V, 1, "23"), 4);
  EXPECT_EQ(Run(2741, V, 1, "22"), 0);
  EXPECT_EQ(Run(2740, V, 1, "2.6"), 0);
  EXPECT_EQ(fix->MM_REG_rec.poly_exponent_max, 3);
  EXPECT_EQ(Run(2720, D), 0);
  EXPECT_EQ(info.Modul, modul_key_set_t().set(50));
  EXPECT_EQ(Run(2701, V), 16);
}

// ---- K2800-K2999 ----

TEST_F(CharFieldsTest, FreeFieldsAndTheSignOfK2832) {
  EXPECT_EQ(Run(2801, V, 1, "AB"), 0);
  EXPECT_EQ(Get(2801), "A");
  EXPECT_EQ(Run(2803, D), 16);
  EXPECT_EQ(Run(2800, D), 0);
  EXPECT_EQ(info.Table, 2);
  EXPECT_EQ(info.NameOfField, "XXXXXXXX");
  with_sys = false;
  EXPECT_EQ(Run(2802, D), 0);
  EXPECT_EQ(info.FieldLength, 0);
  with_sys = true;
  ASSERT_NO_FATAL_FAILURE(UseLongTextFile());
  EXPECT_EQ(Run(2802, V, 1, "one\r\ntwo"), 0);
  EXPECT_EQ(Get(2802), "one\ttwo");
  EXPECT_EQ(Run(2802, V, 1, ""), 0);
  EXPECT_EQ(merkmal->Feldinhalt_2802, 0);
  EXPECT_EQ(Get(2802), "");
  EXPECT_EQ(Run(2832, V, 1, "12300"), 0);
  fix->Komponente_art_2646 = 7415;
  EXPECT_EQ(Get(2832), "-12300");
  fix->Komponente_art_2646 = 7780;
  EXPECT_EQ(Get(2832), "12300");
  // the remark and the functional configuration use the same file
  EXPECT_EQ(Run(2900, V, 1, "note"), 0);
  EXPECT_EQ(Get(2900), "note");
}

TEST_F(CharFieldsTest, GuidsAndOddFieldsOfTheLastHundred) {
  merkmal->MerkmalGUID_2997 = TGUID{};
  merkmal->MasterGUID_2995 = TGUID{};
  EXPECT_EQ(Run(2997, V), kKFNotANumber);
  EXPECT_EQ(info.FieldValue, "");
  EXPECT_EQ(Run(2995, V), 0);
  const std::string zero = "{00000000-0000-0000-0000-000000000000}";
  EXPECT_EQ(Run(2997, V, 1, zero), 0);
  const std::string some = "{01234567-89AB-CDEF-0123-456789ABCDEF}";
  EXPECT_EQ(Run(2997, V, 1, some), 0);
  EXPECT_EQ(Get(2997), some);
  // a malformed text keeps the GUID; an empty one clears it
  for (int32_t k : {2995, 2997}) {
    EXPECT_EQ(Run(k, V, 1, some), 0) << k;
    EXPECT_EQ(Run(k, V, 1, "{nonsense}"), kKFNotANumber) << k;
    EXPECT_EQ(Get(k), some) << k;
    Run(k, V, 1, "");
    EXPECT_EQ(Get(k), "") << k;
  }
  // the functional-characteristic kind
  EXPECT_EQ(Run(2992, V, 1, ""), 0);
  EXPECT_EQ(static_cast<int>(merkmal->FunctionalCharKind), 1);
  EXPECT_EQ(Run(2992, V, 1, "13"), 4);
  EXPECT_EQ(Run(2992, V, 1, "257"), 4);  // never cut to kind 1
  EXPECT_EQ(Run(2992, V, 1, "3"), 0);
  EXPECT_EQ(Run(2992, V, 1, "259"), 4);
  EXPECT_EQ(static_cast<int>(merkmal->FunctionalCharKind), 3);
  // the class text: missing in the text module, and always empty under the storage format
  fix->merkm_klasse = 2;
  EXPECT_EQ(Get(2902), "");
  EXPECT_EQ(Get(2902, V | S), "");
  // test conditions: line breaks become TABs, cut to 255
  EXPECT_EQ(Run(2901, V, 1, "a\r\nb" + std::string(300, 'c')), 0);
  EXPECT_EQ(Get(2901), "a\tb" + std::string(252, 'c'));
  // the configuration texts through their codecs
  std::string item3, whole;
  BuildMeGage25(item3, merkmal.get(), 3);
  EXPECT_EQ(Get(2996, V, 3), item3);
  BuildMeGage25(whole, merkmal.get(), 0, kMeGage25ColumnChars);
  EXPECT_EQ(Get(2996, V | S), whole);
  EXPECT_EQ(Run(2996, V | S), 0);
  // Pending events too long for the column: the text is cut to fit, and the result says so.
  StrToCharArray(std::string(200, 'p'), merkmal->Merkmal_Status_rec.pending_events, 254);
  EXPECT_EQ(Run(2996, V | S), kKFTooLong);
  EXPECT_EQ(info.FieldValue.size(), size_t{kMeGage25ColumnChars});
  EXPECT_EQ(Run(2996, V), 0);  // uncut without the storage format
  EXPECT_NE(info.FieldValue.find(std::string(200, 'p')), std::string::npos);
  StrToCharArray("", merkmal->Merkmal_Status_rec.pending_events, 254);
  merkmal->Konfig.qrktime = 1234;
  const std::string konfig = Get(2998, V | S);
  merkmal->Konfig.qrktime = 0;
  EXPECT_EQ(Run(2998, V | S, 1, konfig), 0);
  EXPECT_EQ(merkmal->Konfig.qrktime, 1234);
  // MEANZSTICH: an empty text leaves the number
  fix->CryptTest = 5;
  EXPECT_EQ(Run(2999, V, 1, ""), 1);
  EXPECT_EQ(fix->CryptTest, 5);
  // definitions given on a get only: no length test on a set (without a kernel the set answers 32,
  // never the too-long flag)
  EXPECT_EQ(Run(2993, V | D | S, 1, std::string(50, 'x')), kKFMissing);
  // the map's answers from these rows
  KeyInfo_t mapped;
  ASSERT_EQ(GetFieldInfoK2000(2999, mapped), 0);
  EXPECT_EQ(mapped.NameOfField, "MEANZSTICH");
  EXPECT_EQ(mapped.FieldType, 4);
  EXPECT_EQ(mapped.FieldLength, 0);
  EXPECT_EQ(mapped.Table, 1);
  ASSERT_EQ(GetFieldInfoK2000(2998, mapped), 0);
  EXPECT_EQ(mapped.FieldLength, 2000);
}

// ---- K2500-K2599 ----

TEST_F(CharFieldsTest, DrawingAttributesAndDirections) {
  EXPECT_EQ(Run(2501, V, 1, "3"), 4);
  EXPECT_EQ(Run(2502, V, 1, "3"), 0);
  EXPECT_EQ(merkmal->BeschrDaten.DarstFormTol_2502, 3);
  merkmal->BeschrDaten.BemassTyp_2503 = 0;
  EXPECT_EQ(Get(2503, V | S), "");
  EXPECT_EQ(Get(2503), "0");
  EXPECT_EQ(Get(2501, V | X), "F,3,12501,0,0");
  merkmal->BeschrDaten.BezugXRichtung_2521 = -1;
  EXPECT_EQ(Get(2521), "-1");
  EXPECT_EQ(Get(2521, V | S), "");
  merkmal->BeschrDaten.BezugXRichtung_2521 = 0.7;
  EXPECT_EQ(Get(2521), "1");
  EXPECT_EQ(Run(2511, V, 1, std::string(21, 'r')), 0);
  EXPECT_EQ(Get(2511), std::string(20, 'r'));
  EXPECT_EQ(Run(2510, V, 0, "caller"), 16);
  EXPECT_EQ(info.FieldValue, "caller");
}

// ---- K2600-K2699 ----

TEST_F(CharFieldsTest, DeductionTableText) {
  int32_t* e = fix->gc_VDA5_substr_komponeneten_array_2605;
  const int32_t init[5] = {0, 4, 0, 0, 9};
  std::copy(init, init + 5, e);
  EXPECT_EQ(Get(2605), "4/9");
  e[0] = 7, e[1] = 0, e[2] = 3, e[3] = 0, e[4] = 12;
  EXPECT_EQ(Get(2605), "7/3/12");
  EXPECT_EQ(Run(2605, V, 1, "2/x/-3/5.5"), 0);
  EXPECT_EQ((std::array<int32_t, 5>{e[0], e[1], e[2], e[3], e[4]}), (std::array<int32_t, 5>{2, 6, 3, 0, 12}));
  EXPECT_EQ(Run(2605, V, 1, ""), 0);
  EXPECT_EQ(e[0], 2);
  // a sixth item has no entry: ignored, nothing written past the table
  EXPECT_EQ(Run(2605, V, 1, "1/2/3/4/5/6/7"), 0);
  EXPECT_EQ((std::array<int32_t, 5>{e[0], e[1], e[2], e[3], e[4]}), (std::array<int32_t, 5>{1, 2, 3, 4, 5}));
}

TEST_F(CharFieldsTest, UncertaintySettings) {
  fix->T_alpha_teil_2611 = kNotEntered;
  EXPECT_EQ(Get(2611), "");
  EXPECT_EQ(Run(2611, V, 1, "0.0000115"), 0);
  EXPECT_EQ(Get(2611), "0.0000115000");
  EXPECT_EQ(Run(2611, V, 1, ""), 0);
  EXPECT_EQ(fix->T_alpha_teil_2611, kNotEntered);
  EXPECT_EQ(Run(2617, V, 1, ""), 0);
  EXPECT_EQ(Get(2617), "0");
  fix->T_u_T_teil_2623 = 1;
  EXPECT_EQ(Get(2623, V | S), "");
  EXPECT_EQ(Get(2623), "1.0000000000");
  fix->k_cal_2631_b = false;
  fix->k_cal_2631 = 3;
  EXPECT_EQ(Get(2631), "");
  fix->k_cal_2631_b = true;
  fix->k_cal_2631 = 2;
  EXPECT_EQ(Get(2631, V | S), "");
  fix->quantil_x00135_K2662 = 4;
  fix->quantil_x00135_K2662_b = true;
  EXPECT_EQ(Run(2662, V, 1, ""), 0);
  EXPECT_FALSE(fix->quantil_x00135_K2662_b);
  EXPECT_EQ(fix->quantil_x00135_K2662, 4);
  EXPECT_EQ(Get(2662), "");
  EXPECT_EQ(Run(2645, V, 1, "5"), 0);
  EXPECT_EQ(fix->k_Faktor_ErwMessunsicherheit_2641, 1.0);
  EXPECT_EQ(Run(2610, V | X, 1, "16"), 0);
  EXPECT_EQ(fix->T_u_methode_2610, 16);
  EXPECT_EQ(Run(2657, V, 1, "0"), 4);
  EXPECT_EQ(fix->gc_VDA51.Exp.addNRuns, 0);
  EXPECT_EQ(Run(2602, V), 16);
  // the VDA 5 version: 0..3, a negative value restores the original, anything above is refused
  fix->gc_VDA5Type_org = gc_VDA51_c;
  fix->gc_VDA5Type = gc_VDA52_c;
  EXPECT_EQ(Run(2654, V, 1, "-1"), 0);
  EXPECT_EQ(fix->gc_VDA5Type, gc_VDA51_c);
  EXPECT_EQ(Run(2654, V, 1, "7"), 4);
  EXPECT_EQ(fix->gc_VDA5Type, gc_VDA51_c);
  EXPECT_EQ(Run(2654, V | S, 1, "3"), 0);
  EXPECT_EQ(fix->gc_VDA5Type_org, gc_VDA52_c);
}

TEST_F(CharFieldsTest, NumbersOfRuns) {
  fix->parts_n = 10;
  fix->operators_k = 3;
  fix->gage_n = 2;
  fix->stab_n = 1;
  EXPECT_EQ(Get(2656), "42");
  EXPECT_EQ(fix->gc_VDA51.Exp.minNRuns, 42);
  fix->gc_VDA51.Exp.mode = 1;
  fix->gc_VDA51.Exp.addNRuns = 8;
  EXPECT_EQ(Get(2658), "50");
  fix->gc_VDA51.Exp.mode = 0;
  fix->trials_r = 2;
  EXPECT_EQ(Get(2658), "120");
  EXPECT_EQ(Get(2658, V | S), "");
  EXPECT_EQ(Run(2656, V, 1, "7"), 0);
  EXPECT_EQ(fix->gc_VDA51.Exp.minNRuns, 42);
  // counts whose products leave the Integer range clamp instead of wrapping
  fix->parts_n = fix->operators_k = fix->gage_n = fix->stab_n = 100000;
  EXPECT_EQ(Get(2656), "2147483647");
  fix->trials_r = 100000;
  EXPECT_EQ(Get(2658), "2147483647");
}

// ---- definition extras as the tables give them ----

TEST_F(CharFieldsTest, DefinitionExtras) {
  struct Case {
    int32_t k;
    int32_t format;
    bool editable;
    uint8_t table;
    int module_out;   // a module key that must not be in the set (-1: none)
    int kind_out;     // a characteristic kind that must not be in the set (-1: none)
    int study_in;     // a study type that must be in the set (-1: none)
    int study_out;    // one that must not (-1: none)
    int32_t k2176;
  };
  const Case cases[] = {
      {2000, 0, false, 1, -1, -1, 1, -1, -1},    {2001, 1, true, 1, -1, -1, -1, -1, -1},
      {2004, 1, true, 1, 99, -1, 95, 1, -1},     {2011, 0, true, 1, -1, -1, 52, 1, -1},
      {2013, 0, true, 1, -1, 0, -1, -1, -1},     {2015, 2, true, 1, -1, 1, -1, -1, -1},
      {2019, 0, true, 1, -1, 0, -1, -1, -1},     {2022, 1, true, 1, -1, -1, 1, 52, -1},
      {2028, 0, true, 6, -1, -1, -1, -1, -1},    {2030, 2, false, 1, -1, -1, -1, -1, -1},
      {2062, 0, true, 6, -1, -1, -1, -1, -1},    {2093, 2, true, 1, -1, -1, -1, -1, -1},
      {2101, 1, true, 1, -1, -1, 1, 55, -1},     {2102, 0, true, 1, -1, 0, -1, -1, -1},
      {2109, 2, true, 6, -1, -1, -1, -1, -1},    {2130, 2, true, 1, -1, 1, -1, 56, -1},
      {2170, 0, true, 1, 10, -1, -1, -1, -1},    {2177, 0, true, 6, 10, -1, -1, -1, 0},
      {2180, 0, true, 6, 10, -1, -1, -1, 1},     {2186, 0, true, 6, 10, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run(c.k, D), 0) << c.k;
    EXPECT_EQ(info.AutomotiveFormatType, c.format) << c.k;
    EXPECT_EQ(info.Editierbar, c.editable) << c.k;
    EXPECT_EQ(info.Table, c.table) << c.k;
    if (c.module_out >= 0) {
      EXPECT_FALSE(info.Modul.test(static_cast<size_t>(c.module_out))) << c.k;
    }
    if (c.kind_out >= 0) {
      EXPECT_FALSE(info.MerkmalArt.test(static_cast<size_t>(c.kind_out))) << c.k;
    }
    if (c.study_in >= 0) {
      EXPECT_TRUE(info.SubTypes.test(static_cast<size_t>(c.study_in))) << c.k;
    }
    if (c.study_out >= 0) {
      EXPECT_FALSE(info.SubTypes.test(static_cast<size_t>(c.study_out))) << c.k;
    }
    EXPECT_EQ(info.K2176, c.k2176) << c.k;
  }
  modul_key = 30;
  ASSERT_EQ(Run(2013, D), 0);
  EXPECT_EQ(info.MerkmalArt, merkmalsart_set_t(0b101));
  ASSERT_EQ(Run(2174, D), 0);
  EXPECT_EQ(info.K2175Types, K2175_set_t(0b100));
  EXPECT_TRUE(info.ResetAuswertung);
  ASSERT_EQ(Run(2160, D), 0);
  EXPECT_TRUE(info.ResetAblaufsteuerung);
  EXPECT_FALSE(info.ResetAuswertung);
}

// ---- the rows against a created DATA database ----

TEST(CharFieldRows, AgreeWithTheLiveDataColumns) {
  testing::CreatedDb db("DATA");
  dac::Connection conn(db.ConnectionString());
  conn.Open();
  std::map<uint8_t, std::map<std::string, dac::ColumnDesc>> tables;
  for (const auto& [table, name] : {std::pair<uint8_t, const char*>{1, "MERKMAL"}, {6, "MERKMAL_ZUS"}, {5, "EG_AEND"}}) {
    dac::Query q(&conn);
    q.SetSQL(std::string("SELECT * FROM ") + name + " WHERE 1 = 0");
    q.Open();
    for (const dac::ColumnDesc& d : q.FieldDefs()) tables[table][d.name] = d;
  }
  // Where the definition holds a column as another type than the field's rows give it.
  const std::set<std::string> expected = {"K2045 type", "K2046 type", "K2060 type", "K2137 type", "K2661 type"};
  std::set<std::string> found;
  int checked = 0;
  for (const FieldDef* row : CharFieldRows()) {
    const std::string column = row->column;
    if (column == kKFNoColumnName || column.empty()) continue;
    auto t = tables.find(row->table);
    ASSERT_NE(t, tables.end()) << "K" << row->k;
    auto col = t->second.find(column);
    ASSERT_NE(col, t->second.end()) << "K" << row->k << " " << column;
    const dac::TFDDataType dt = col->second.data_type;
    const bool text = dt == dac::dtWideString || dt == dac::dtWideMemo || dt == dac::dtAnsiString || dt == dac::dtMemo;
    const bool real = dt == dac::dtDouble || dt == dac::dtSingle || dt == dac::dtDateTime;
    const bool integer = dt == dac::dtInt32 || dt == dac::dtInt16 || dt == dac::dtByte || dt == dac::dtUInt16 ||
                         dt == dac::dtSByte || dt == dac::dtUInt32 || dt == dac::dtInt64;
    const bool fits = row->type == kKFTypeText                                     ? text
                      : row->type == kKFTypeGuid                                     ? dt == dac::dtGUID || text
                      : row->type == kKFTypeDouble || row->type == kKFTypeDateTime   ? real
                                                                                     : integer;
    if (!fits) found.insert("K" + std::to_string(row->k) + " type");
    if (row->type == kKFTypeText && row->len > 0 && col->second.size > 0 &&
        (dt == dac::dtWideString || dt == dac::dtAnsiString) && row->len > col->second.size)
      found.insert("K" + std::to_string(row->k) + " short");
    ++checked;
    // the map answers from the same row
    KeyInfo_t mapped;
    ASSERT_EQ(GetFieldInfoK2000(row->k, mapped), 0) << row->k;
    EXPECT_EQ(mapped.NameOfField, column) << row->k;
    EXPECT_EQ(mapped.Table, row->table) << row->k;
    EXPECT_EQ(mapped.FieldType, row->type) << row->k;
  }
  EXPECT_EQ(found, expected);
  EXPECT_GT(checked, 100);
  // The column map's answers through the registered rows: the fields without a column of their
  // own are unknown to it, and K2633 answers the length of its double.
  for (int32_t k : {2010, 2012, 2014, 2053, 2251, 2252}) {
    KeyInfo_t info;
    info.IsFieldAvailable = true;
    EXPECT_EQ(GetFieldInfoOfKFeld(k, info), 16) << k;
    EXPECT_FALSE(info.IsFieldAvailable) << k;
    EXPECT_EQ(GetFieldInfoK2000(k, info), 16) << k;
  }
  KeyInfo_t k2633;
  k2633.FieldLength = 99;  // a length left over from an earlier answer
  ASSERT_EQ(GetFieldInfoOfKFeld(2633, k2633), 0);
  EXPECT_EQ(k2633.NameOfField, "ME_2633");
  EXPECT_EQ(k2633.FieldType, kKFTypeDouble);
  EXPECT_EQ(k2633.FieldLength, 8);
  EXPECT_EQ(k2633.Table, kKFTableMerkmalZus);
}

}  // namespace char_fields_test
}  // namespace
}  // namespace lorvik
