// The K-field operation: routing by range, the frame's filling of the key info, and the part
// fields K1000-K1999 on a real part record.
#include "kfields/kfeld_operation.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>

#include "core/steuer_record.h"
#include "core/testing/start_environment.h"
#include "system/system_start.h"
#include "core/sys_record.h"
#include "datamodel/kernel_data.h"
#include "datamodel/kernel_records.h"
#include "datamodel/tekonfig.h"
#include "dbdef/builtin_definitions.h"
#include "dbdef/packed_definition.h"
#include "datamodel/template_auswahl.h"
#include "kfields/code_texts.h"
#include "kfields/group_fields.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_list.h"
#include "kfields/long_text_file.h"
#include "text/field_translator.h"
#include "kfields/part_fields.h"
#include "numerics/stat_records.h"
#include "text/text_module.h"
#include "kfields/test_flags.h"
#include "kfields/testing/kfield_records.h"

namespace lorvik {

// The program's start-up sequence, as every program of the family runs it (for every test here).
LORVIK_START_TESTS_WITH(StartLorvikSystem, ShutdownLorvikSystem);
namespace {

std::string Get(const char16_t* field, int n) {
  std::string t;
  GetSetFixedText(t, const_cast<char16_t*>(field), n, 0);
  return t;
}

class KFeldOperationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text.pDBTextModule = MakeOwned<TDBTextModule>();
    global.CS_formatLock = std::make_unique<std::recursive_mutex>();
  }
  // One operation on the fixture's records; the key info starts cleared with `value` in it.
  int32_t Run(int32_t k, uint64_t flags, uint8_t direction = 0, const std::string& value = "", int32_t sub = 0) {
    info = KeyInfo_t{};
    info.FieldValue = value;
    long_name = short_name = further = "";
    KFeldArgs a;
    a.teil = teil_given ? teil.get() : nullptr;
    a.Teil_Nr = 3;
    a.global = &global;
    a.DB_text = with_text ? &text : nullptr;
    a.sys_B = &sys;
    a.steuer = steuer;
    a.KFeldNr = k;
    a.KFeldSubkey = sub;
    a.Flags = flags;
    a.LongName = &long_name;
    a.ShortName = &short_name;
    a.FurtherName = &further;
    a.Direction = direction;
    a.KeyInfo = &info;
    a.kernel = kernel;
    return KFeldOperation(a);
  }
  std::unique_ptr<teil_rec_t> teil = std::make_unique<teil_rec_t>();
  bool teil_given = true;
  bool with_text = true;
  global_rec_t global;
  DB_text_t text;
  sys_B_rec_t sys;
  steuer_B_rec_t* steuer = nullptr;
  kernel_data_rec_t* kernel = nullptr;
  KeyInfo_t info;
  std::string long_name, short_name, further;
};

// The short names are known in this file's namespace only.
namespace kfeld_operation_test {
using namespace kfield_test_flags;

int g_handler_calls = 0;
int32_t CountingHandler(KFeldArgs&, uint64_t, uint8_t) {
  ++g_handler_calls;
  return 0;
}

TEST_F(KFeldOperationTest, RoutesByRange) {
  for (int32_t k : {1, 999, 4000, 5100, 7999, 11000, -3}) {
    info.FieldValue = "x";
    EXPECT_EQ(Run(k, V | D), 16) << k;
  }
  EXPECT_EQ(Run(10000, V), 32);  // no characteristic records
  RegisterKFeldRange(KFeldRange::K5000, CountingHandler);
  g_handler_calls = 0;
  EXPECT_EQ(Run(5099, V), 0);
  EXPECT_EQ(Run(5100, V), 16);
  EXPECT_EQ(g_handler_calls, 1);
  RegisterKFeldRange(KFeldRange::K5000, nullptr);
  EXPECT_EQ(Run(5000, V), 16);
  RegisterKFeldRange(KFeldRange::K5000, KFeld5000Operation);  // the group range as installed
  EXPECT_EQ(Run(5099, V), 16);
  EXPECT_EQ(Run(5000, D), 0);
  EXPECT_EQ(KFeldFormatMode(0x600000), 2);
  EXPECT_EQ(KFeldFormatMode(0x400000), 1);
  EXPECT_EQ(KFeldFormatMode(V), 0);
  // through the seam of the lower layers, installed by the program's start
  KFeldArgs a;
  a.KFeldNr = 1001;
  a.Flags = D;
  KeyInfo_t ki;
  a.KeyInfo = &ki;
  EXPECT_EQ(CallKFeldOperation(a), 0);
  EXPECT_EQ(ki.NameOfField, "TETEILNR");
}

TEST_F(KFeldOperationTest, CharacteristicValueFlags) {
  merkmal_rec_t m{};
  uint64_t f = V | X | 1;
  MaskKFeld2000Flags(f, 2092, 0, &m, nullptr, nullptr);
  EXPECT_EQ(f, V | X | 1);
  MaskKFeld2000Flags(f, 2093, 0, &m, nullptr, nullptr);
  EXPECT_EQ(f, 1u);
}

TEST_F(KFeldOperationTest, WithoutAPartOnlyNamesAndDefinition) {
  teil_given = false;
  EXPECT_EQ(Run(1001, V | 1, 0, "caller"), 0);
  EXPECT_EQ(long_name, "F,5,11001,1,0");
  EXPECT_EQ(info.FieldValue, "caller");
  EXPECT_EQ(Run(1001, V | D), 0);
  EXPECT_EQ(info.NameOfField, "TETEILNR");
  EXPECT_EQ(info.FieldType, 16);
  EXPECT_EQ(info.FieldLength, 40);
  EXPECT_EQ(info.Table, 1);
  EXPECT_EQ(info.OutputLevel, 1);
  EXPECT_EQ(info.FieldLoadStatus, 0);
  EXPECT_EQ(info.AutomotiveFormatType, 1);
  EXPECT_TRUE(info.Editierbar);
  EXPECT_EQ(info.AusgabeArt, 8199);
  EXPECT_TRUE(info.Modul.test(99));
  EXPECT_TRUE(info.SubTypes.test(95));
  EXPECT_FALSE(info.SubTypes.test(6));
  EXPECT_EQ(Run(1802, D), 0);
  EXPECT_EQ(info.Table, 2);
  EXPECT_EQ(info.NameOfField, "XXXXXXXX");
  with_text = false;
  EXPECT_EQ(Run(1001, 2), 32);
}

TEST_F(KFeldOperationTest, TextFieldsStoreAtMostTheirLength) {
  const std::string t25(25, 'k');
  EXPECT_EQ(Run(1007, V | D | S, 1, t25), 0x400000);
  EXPECT_EQ(Get(teil->TeilNrKurz_1007, 20), std::string(20, 'k'));
  EXPECT_EQ(teil->TeilTyp_1008[0], 0);  // the next field
  EXPECT_EQ(Run(1007, V | D, 1, t25), 0);
  EXPECT_EQ(Run(1001, V, 1, std::string(45, 'n')), 0);
  EXPECT_EQ(Get(teil->TeilnummerStr_1001, 40), std::string(40, 'n'));
  EXPECT_EQ(Run(1001, V | D | S, 1, std::string(45, 'n')), 0x400000);
  EXPECT_EQ(Run(1801, V, 1, "XYZ"), 0);
  EXPECT_EQ(Get(teil->Feldtyp_1801, 2), "X");
  EXPECT_EQ(Run(1001, V), 0);
  EXPECT_EQ(info.FieldValue, std::string(40, 'n'));
  EXPECT_TRUE(IsFieldLoaded(1801, teil->FieldLoaded_1000));
  EXPECT_EQ(Run(1001, V | D | kKFLoadStatus), 0);
  EXPECT_EQ(info.FieldLoadStatus, 1);
}

TEST_F(KFeldOperationTest, NumberFieldsGetAndSet) {
  struct Case {
    int32_t k;
    uint64_t flags;
    uint8_t dir;
    const char* in;
    int32_t result;
    const char* out;  // the value text after a get
  };
  const Case cases[] = {
      {1023, V, 1, "0", 0, nullptr},      {1023, V | S, 0, "", 0, ""},     {1023, V, 0, "", 0, "0"},
      {1023, V, 1, "12a", 0x10000, nullptr}, {1023, V, 1, "", 1, nullptr}, {1023, V, 0, "", 0, "0"},
      {1010, V, 1, "30", 4, nullptr},     {1010, V, 1, "7", 0, nullptr},  {1010, V, 0, "", 0, "7"},
      {1010, V, 1, "", 0, nullptr},       {1010, V | S, 0, "", 0, "0"},
      {1010, V | X, 0, "", 0, "F,3,740,1,0"},
      {1015, V, 1, "40", 4, nullptr},     {1015, V, 1, "50", 0, nullptr}, {1015, V, 0, "", 0, "50"},
      {1015, V | X, 0, "", 0, "F,2,2050,1,0"},
      {1015, V, 1, "", 0, nullptr},       {1015, V | S, 0, "", 0, ""},
      {1018, V, 1, "5", 0, nullptr},      {1018, V | S, 0, "", 0, ""},    {1018, V, 0, "", 0, "5"},
      {1017, V, 1, "2", 0, nullptr},      {1017, V, 1, "258", 4, nullptr}, {1017, V, 0, "", 0, "2"},      {1017, V | X, 0, "", 0, "F,3,398,1,0"},
      {1017, V, 1, "9", 0, nullptr},      {1017, V | X, 0, "", 0, "9"},
      {1250, V, 1, "49", 0, nullptr},     {1250, V | S, 0, "", 0, "49"},  {1250, V | X, 0, "", 0, "---"},
      {1250, V, 1, "65585", 4, nullptr},  {1250, V | S, 0, "", 0, "49"},
      {1250, V, 1, "0", 0, nullptr},      {1250, V | S, 0, "", 0, ""},    {1250, V, 0, "", 0, "0"},
      {1413, V, 1, "2,75", 0, nullptr},   {1413, V | S, 0, "", 0, "2.75"},
      {1413, V, 1, "-1", 0, nullptr},     {1413, V | S, 0, "", 0, ""},
      {1415, V, 1, "3", 0, nullptr},      {1415, V, 0, "", 0, "1"},
      {1415, V, 1, "0", 0, nullptr},      {1415, V | S, 0, "", 0, ""},
      {1020, V | S, 1, "6", 0, nullptr},  {1020, V | S, 0, "", 0, "6"},   {1020, V | D, 0, "", 16, nullptr},
      {1000, V, 1, "8", 0, nullptr},      {1000, V, 0, "", 0, "8"},       {1000, V, 0, "", 0, nullptr},
      {1117, V, 1, "77", 0, nullptr},     {1117, V, 0, "", 0, "77"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.k, c.flags, c.dir, c.in), c.result) << "K" << c.k << " in '" << c.in << "'";
    if (c.out != nullptr) {
      EXPECT_EQ(info.FieldValue, c.out) << "K" << c.k;
    }
  }
  EXPECT_EQ(teil->Dokupfl_1010, 0);
  EXPECT_EQ(teil->Untersuchungsart_1015, 0);
  // K1000 with sub-key 1 is the node's part number and read only
  EXPECT_EQ(Run(1000, V, 0, "", 1), 0);
  EXPECT_EQ(info.FieldValue, "3");
  EXPECT_EQ(Run(1000, V, 1, "99", 1), 0);
  EXPECT_EQ(teil->Key, 8);
  // a set marks the loaded bit even when refused
  teil = std::make_unique<teil_rec_t>();
  EXPECT_EQ(Run(1010, V, 1, "31"), 4);
  EXPECT_TRUE(IsFieldLoaded(1010, teil->FieldLoaded_1000));
}

TEST_F(KFeldOperationTest, IntegerGetsOfEveryWidthReplaceTheCallersText) {
  const std::string long_text(40, 'x');  // a value the caller left in the key info
  struct Case {
    int32_t k;
    uint64_t flags;
    int32_t stored;
    const char* out;
  };
  const Case cases[] = {
      {1023, V, INT32_MIN, "-2147483648"}, {1023, V | S, INT32_MIN, ""}, {1023, V, INT32_MAX, "2147483647"},
      {1023, V | kKFUserLanguage, -7, "-7"}, {1300, V, 65535, "65535"},    {1300, V | S, 0, ""},
      {1017, V, 255, "255"},                 {1017, V | S, 0, ""},          {1415, V | S, 1, "1"},
  };
  for (const Case& c : cases) {
    teil->BeschrDaten.Hersteller_1023 = c.stored;
    teil->auswerte_methode_1300 = static_cast<uint16_t>(c.stored);
    teil->Teil_gesperrt_1017 = static_cast<uint8_t>(c.stored);
    teil->teil_murend_rec.isCpDesign = c.stored != 0;
    EXPECT_EQ(Run(c.k, c.flags | kKFAvailable, 0, long_text), 0) << "K" << c.k;
    EXPECT_EQ(info.FieldValue, c.out) << "K" << c.k << " " << c.stored;
    EXPECT_TRUE(info.IsFieldAvailable);
    EXPECT_EQ(info.AusgabeArt, 8199);
  }
}

TEST_F(KFeldOperationTest, UnavailableFieldsAreMarked) {
  info.IsFieldAvailable = true;
  EXPECT_EQ(Run(1020, V | D), 16);
  EXPECT_FALSE(info.IsFieldAvailable);
  EXPECT_EQ(info.FieldLength, 0);
  EXPECT_EQ(Run(1006, D), 16);
  EXPECT_EQ(Run(1999, D), 16);
  // an unknown number also clears the reset mark the caller's record carried
  KFeldArgs a;
  KeyInfo_t marked;
  marked.ResetAblaufsteuerung = true;
  a.KFeldNr = 1199;
  a.Flags = V;
  a.KeyInfo = &marked;
  EXPECT_EQ(KFeldOperation(a), 16);
  EXPECT_FALSE(marked.ResetAblaufsteuerung);
  EXPECT_EQ(Run(1998, D), 0);
  EXPECT_EQ(info.NameOfField, "TEKONFIG");
  EXPECT_FALSE(info.Editierbar);
  // the definition of K1010 carries its code as a number
  teil->Dokupfl_1010 = 6;
  EXPECT_EQ(Run(1010, V | D), 0);
  EXPECT_TRUE(info.FieldDblValue_b);
  EXPECT_EQ(info.FieldDblValue, 6);
  EXPECT_EQ(info.AusgabeArt, 8199 | 0x20000000);
  EXPECT_EQ(Run(1010, V | X, 0, "", 1), 0);  // sub-key 1: the documentation requirement itself
  EXPECT_EQ(info.FieldValue, "F,4,8591,6,0");
  EXPECT_EQ(Run(1010, V | X), 0);
  EXPECT_EQ(info.FieldValue, "F,3,730,1,0");
  with_text = false;
  EXPECT_EQ(Run(1010, V | X), 32);
  with_text = true;
  EXPECT_EQ(Run(1022, D), 0);
  EXPECT_EQ(info.DefaultIntKey, 1023);
  EXPECT_EQ(info.DefaultCatalog, 4010);
  EXPECT_EQ(info.AutomotiveFormatType, 2);
}

TEST_F(KFeldOperationTest, Guids) {
  EXPECT_EQ(Run(1997, V), 0x10000);  // a part without GUID
  const std::string g = "{12345678-9ABC-DEF0-1234-56789ABCDEF0}";
  EXPECT_EQ(Run(1997, V, 1, g), 0);
  EXPECT_EQ(Run(1997, V), 0);
  EXPECT_EQ(info.FieldValue, g);
  EXPECT_EQ(Run(1997, V, 1, "{bad}"), 0x10000);
  EXPECT_EQ(Run(1997, V), 0);  // the malformed text kept the GUID
  EXPECT_EQ(info.FieldValue, g);

  EXPECT_EQ(Run(1995, V, 1, g), 0);
  EXPECT_EQ(Run(1995, V, 1, "{bad}"), 0x10000);
  EXPECT_EQ(Run(1995, V | D), 0);
  EXPECT_EQ(info.FieldValue, g);
  EXPECT_TRUE(info.ResetAblaufsteuerung);
  TTemplateEingabereihenfolgeList list;
  auto entry = std::make_unique<TTemplateEingabereihenfolgeEntry>();
  KFeldTextToGUID(g, entry->Guid);
  entry->LangName = "Long template";
  entry->KurzName = "Short";
  list.Items.push_back(std::move(entry));
  steuer_B_rec_t st;
  st.TemplatesEingabereihenfolge =
      Owned<TTemplateEingabereihenfolgeList>(&list, HookDeleter<TTemplateEingabereihenfolgeList>{});
  steuer = &st;
  EXPECT_EQ(Run(1995, V | 1), 0);
  EXPECT_EQ(info.FieldValue, "Long template");
  EXPECT_EQ(Run(1995, V | 2), 0);
  EXPECT_EQ(info.FieldValue, "Short");
  const TGUID kept = teil->Konfig.Eingabekonfig_rec.TemplateAuswahl.TemplateEingabeReihenfolge;
  EXPECT_EQ(Run(1995, V, 1, ""), 0);
  EXPECT_EQ(teil->Konfig.Eingabekonfig_rec.TemplateAuswahl.TemplateEingabeReihenfolge, TGUID{});
  teil->Konfig.Eingabekonfig_rec.TemplateAuswahl.TemplateEingabeReihenfolge = kept;
  teil->Konfig.Eingabekonfig_rec.TemplateAuswahl.TemplateEingabeReihenfolge[0] ^= 1;
  EXPECT_EQ(Run(1995, V | 1), 0);
  EXPECT_EQ(info.FieldValue, "");  // not in the list
  st.TemplatesEingabereihenfolge.release();
}

// K1998: the part's configuration text, whole or one item by sub-key.
TEST_F(KFeldOperationTest, ConfigurationTextOfThePart) {
  StringToTeKonfig("0", teil.get(), 0);
  teil->Konfig.AktivesTeil = 12;
  std::string expected;
  TeKonfigToString(expected, teil.get(), 0, 0, nullptr);
  EXPECT_EQ(Run(1998, V), 0);
  EXPECT_EQ(info.FieldValue, expected);
  EXPECT_EQ(std::count(expected.begin(), expected.end(), '/'), 278);
  EXPECT_EQ(Run(1998, V, 0, "", 16), 0);
  EXPECT_EQ(info.FieldValue, "12");

  // A set writes the item and says whether it belongs to the sequence control.
  EXPECT_EQ(Run(1998, V, 1, "5", 9), 0);
  EXPECT_EQ(teil->Konfig.Eingabekonfig_rec.AblaufStrg.AnzChange, 5);
  EXPECT_TRUE(info.ResetAblaufsteuerung);
  EXPECT_EQ(Run(1998, V, 1, "10", 11), 0);
  EXPECT_TRUE(teil->Konfig.Eingabekonfig_rec.AblaufStrg.IsTeilemessung);
  EXPECT_FALSE(info.ResetAblaufsteuerung);
  EXPECT_EQ(Run(1998, V, 1, "x", 205), 0);  // a bad item takes its default, no error
  EXPECT_EQ(teil->Konfig.Eingabekonfig_rec.PruefplanSchliessen.AutomBeendenNach, -1);
  // A get with the definition reports it too.
  for (int item : {8, 13, 21, 33}) {
    EXPECT_EQ(Run(1998, V | D, 0, "", item), 0);
    EXPECT_TRUE(info.ResetAblaufsteuerung) << item;
  }
  for (int item : {0, 7, 11, 34}) {
    EXPECT_EQ(Run(1998, V | D, 0, "", item), 0);
    EXPECT_FALSE(info.ResetAblaufsteuerung) << item;
  }

  // The whole text set back: the record follows it.
  std::string text;
  TeKonfigToString(text, teil.get(), 0, 0, nullptr);
  const size_t at = text.find("/12/");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 4, "/77/");
  EXPECT_EQ(Run(1998, V, 1, text), 0);
  EXPECT_EQ(teil->Konfig.AktivesTeil, 77);
}

TEST_F(KFeldOperationTest, LongAndListTextsFailWithoutTheirKernel) {
  EXPECT_EQ(Run(1900, V, 1, "remark"), 32);
  EXPECT_EQ(teil->Bemerkung_1900, 0);
  EXPECT_EQ(Run(1900, V, 0, "caller"), 0);
  EXPECT_EQ(info.FieldValue, "caller");
  EXPECT_EQ(Run(1406, V, 1, "list"), 32);
  sys.memo_feld_groesse = 2000;
  EXPECT_EQ(Run(1900, D), 0);
  EXPECT_EQ(info.FieldLength, 2000);
  EXPECT_EQ(info.NameOfField, "TEBEM");
  EXPECT_EQ(Run(1416, D), 0);
  EXPECT_EQ(info.FieldLength, 65535);
  EXPECT_EQ(info.Table, 2);
}

TEST_F(KFeldOperationTest, LongAndListTextsInTheKernel) {
  const std::string folder = ::testing::TempDir() + "lorvik_kfeld_memo_" + std::to_string(::getpid());
  std::string error;
  auto file = TLongTextFile::Create(folder, 1024, 500, error);
  ASSERT_TRUE(file) << error;
  kernel_data_rec_t k;
  k.p_TM_Memo = file->Handle();
  k.LongMemoList = std::make_unique<TLongMemoList>();
  kernel = &k;
  EXPECT_EQ(Run(1802, V, 1, "a\r\nb"), 0);
  EXPECT_EQ(teil->Feldinhalt_1802, 1);
  EXPECT_EQ(Run(1900, V, 1, "remark"), 0);
  EXPECT_EQ(teil->Bemerkung_1900, 2);
  EXPECT_EQ(Run(1802, V), 0);
  EXPECT_EQ(info.FieldValue, "a\tb");
  std::string t;
  int32_t first = 0, second = 0;
  EXPECT_EQ(ReadLongTextBlock(file->Handle(), 2, t, first, second), 0);
  EXPECT_EQ(t, "remark");
  EXPECT_EQ(first, 3);  // the node's part number
  EXPECT_EQ(Run(1802, V, 1, ""), 0);
  EXPECT_EQ(teil->Feldinhalt_1802, 0);
  EXPECT_EQ(Run(1802, V, 0, "x"), 0);
  EXPECT_EQ(info.FieldValue, "");
  EXPECT_EQ(Run(1409, V, 1, "model"), 0);
  EXPECT_EQ(teil->teil_murend_rec.AnovaModell, 1);
  EXPECT_EQ((*k.LongMemoList)[0].First, 3);
  EXPECT_EQ(Run(1409, V), 0);
  EXPECT_EQ(info.FieldValue, "model");
  k.p_TM_Memo = nullptr;
  file.reset();
  std::filesystem::remove_all(folder);
}

// A translatable field is translated from the part's language after the handler.
TEST_F(KFeldOperationTest, TranslatesTranslatableFields) {
  sys.TranslateableFieldList = MakeOwned<TKFeldList>("");
  sys.TranslateableFieldList->ClearList();
  sys.TranslateableFieldList->AddKFeldInfo(1001, 0, true, 0, "", 0);
  sys.FieldTranslator = MakeOwned<TFieldTranslator>("", [](const std::string&, int32_t lang, TTextGroupObj& g) {
    TTextKey1000Obj* b = nullptr;
    TTextKeyObj* k = nullptr;
    TTextSubKeyObj* s = nullptr;
    g.AddText(1, 0, 0, lang == 49 ? "Mutter" : "Nut", true, b, k, s);
    return lang == 49 || lang == 44;
  });
  text.fCurrLang = 44;
  teil->teil_sprache_1250 = 49;
  Run(1001, V, 1, "Mutter M8");
  Run(1002, V, 1, "Mutter M8");
  struct Case {
    int32_t k;
    uint64_t flags;
    const char* out;
  };
  for (const Case& c : {Case{1001, V | kKFTranslate, "Nut M8"}, Case{1001, V, "Mutter M8"},
                        Case{1001, V | kKFTranslate | S, "Mutter M8"},
                        Case{1001, V | kKFTranslate | kKFCodeForm, "Mutter M8"},
                        Case{1002, V | kKFTranslate, "Mutter M8"}}) {
    EXPECT_EQ(Run(c.k, c.flags), 0);
    EXPECT_EQ(info.FieldValue, c.out) << c.k << " " << c.flags;
  }
  teil->teil_sprache_1250 = 44;  // the part's language is the current one
  Run(1001, V | kKFTranslate);
  EXPECT_EQ(info.FieldValue, "Mutter M8");
}

// Catalog links, format types and editability of the part fields K1199-K1999, as the field
// definition gives them.
TEST_F(KFeldOperationTest, DefinitionExtrasOfThePartFields) {
  struct Case {
    int32_t k, key, catalog, format;
    bool editable;
  };
  const Case cases[] = {
      {1201, 1208, 4070, 2, true}, {1202, 1208, 4070, 2, true}, {1203, 0, 0, 2, true},   {1206, 0, 0, 2, true},
      {1209, 0, 0, 2, true},       {1231, 0, 0, 2, true},       {1232, 0, 0, 2, true},   {1303, 0, 0, 2, true},
      {1343, 0, 0, 2, true},       {1344, 0, 0, 2, true},       {1802, 0, 0, 2, true},   {1812, 0, 0, 0, true},
      {1208, 0, 4070, 0, true},    {1211, 1215, 0, 0, true},    {1212, 1215, 0, 0, true}, {1221, 1223, 4090, 0, true},
      {1222, 1223, 4090, 0, true}, {1223, 0, 4090, 0, true},    {1900, 0, 0, 1, true},   {1995, 0, 0, 0, false},
      {1997, 0, 0, 0, false},      {1998, 0, 0, 0, false},      {1230, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run(c.k, D), 0) << c.k;
    EXPECT_EQ(info.DefaultIntKey, c.key) << c.k;
    EXPECT_EQ(info.DefaultCatalog, c.catalog) << c.k;
    EXPECT_EQ(info.AutomotiveFormatType, c.format) << c.k;
    EXPECT_EQ(info.Editierbar, c.editable) << c.k;
  }
}

// Every row against the TEIL table of the built-in DATA definition: the column exists (unless
// the row has none), the type agrees and the row's length fits the column.
TEST(PartFieldRows, AgreeWithTheDataDefinition) {
  std::string xml;
  ASSERT_TRUE(UnpackDefinition(BuiltinDefinition("DATA"), xml));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
  pugi::xml_node fields = doc.select_node("//TEIL/FIELDS").node();
  ASSERT_TRUE(fields);
  int checked = 0;
  for (const FieldDef* row : PartFieldRows()) {
    const std::string column = row->column;
    if (column == kKFNoColumnName) continue;  // free fields, list texts, catalog keys
    pugi::xml_node col = fields.child(column.c_str());
    ASSERT_TRUE(col) << "K" << row->k << " " << column;
    const std::string ft = col.attribute("fieldType").value();
    switch (row->type) {
      case kKFTypeText:
        EXPECT_TRUE(ft == "WideString" || ft == "WideMemo") << row->k << " " << ft;
        if (ft == "WideString") {
          EXPECT_LE(row->len, col.attribute("size").as_int()) << row->k;
        }
        break;
      case kKFTypeGuid:
        EXPECT_EQ(ft, "Guid") << row->k;
        break;
      case kKFTypeDouble:
        EXPECT_EQ(ft, "Float") << row->k;
        break;
      default:
        EXPECT_TRUE(ft == "Integer" || ft == "SmallInt" || ft == "Byte") << row->k << " " << ft;
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// What the frame writes into the caller's key info differs by range: availability under flag 256,
// the reset flags of an unknown number, and the value text under the display flag alone.
TEST(KFeldFrameByRange, KeyInfoOutputsPerRange) {
  kfield_testing::KFieldRecords r;
  sys_B_rec_t sys;
  InitMerkmalRec(r.merkmal.get());
  InitMfaFixRec(r.fix.get());
  InitMfaRec(r.mfa.get());
  std::string k2992_text;
  GetK2992Text(r.text, static_cast<uint8_t>(r.merkmal->FunctionalCharKind), k2992_text);
  ASSERT_NE(k2992_text, "caller");
  struct Case {
    int32_t k;
    uint64_t flags;
    int32_t result;
    bool available;    // IsFieldAvailable after the call; the caller's record starts false
    bool reset_eval;   // the caller's reset flags start true
    bool reset_ctrl;
    std::string value;  // the caller's value text starts "caller"
  };
  using namespace kfield_test_flags;
  const Case cases[] = {
      // report fields: only the last hundreds' handler answers availability with the definition
      {3001, D, 0, false, true, true, "caller"},
      {3505, D, 0, false, true, true, "caller"},
      {3901, D, 0, true, true, true, "caller"},
      // control-chart fields: the definition leaves availability alone; an unknown number keeps
      // the reset flags, a known one writes them
      {8106, D, 16, false, true, true, "caller"},
      {8999, V | D, 16, false, true, true, "caller"},
      {8500, D, 0, false, true, true, "caller"},
      {8006, D, 0, false, true, false, "caller"},
      // group and characteristic fields answer availability with the definition
      {5001, D, 0, true, true, true, "caller"},
      {2002, D, 0, true, false, false, "caller"},
      // an unknown characteristic field keeps the reset flags; the part range writes and clears them
      {2099, D, 16, false, true, true, "caller"},
      {1999, D, 16, false, false, false, "caller"},
      // the display flag alone hands back the characteristic's display text
      {2992, X, 0, false, true, true, k2992_text},
      {8010, X, 0, false, true, true, "caller"},
  };
  for (const Case& c : cases) {
    KeyInfo_t info;
    info.IsFieldAvailable = false;
    info.ResetAuswertung = info.ResetAblaufsteuerung = true;
    info.FieldValue = "caller";
    KFeldArgs a = r.Args(c.k, c.flags, &info);
    a.sys_B = &sys;
    EXPECT_EQ(KFeldOperation(a), c.result) << "K" << c.k;
    EXPECT_EQ(info.IsFieldAvailable, c.available) << "K" << c.k;
    EXPECT_EQ(info.ResetAuswertung, c.reset_eval) << "K" << c.k;
    EXPECT_EQ(info.ResetAblaufsteuerung, c.reset_ctrl) << "K" << c.k;
    EXPECT_EQ(info.FieldValue, c.value) << "K" << c.k;
  }
}

}  // namespace kfeld_operation_test
}  // namespace
}  // namespace lorvik
