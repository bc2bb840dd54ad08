// The control-chart and capability fields K8000-K8999 through the K-field operation: the value
// rules as one table of cases, the limit order, the definition and its extras, names, the
// loaded bit and the length test.
#include "kfields/chart_fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/sys_record.h"
#include "datamodel/kernel_records.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_operation.h"
#include "numerics/stat_records.h"
#include "text/text_module.h"
#include "kfields/test_flags.h"

namespace lorvik {
namespace {

// The short names are known in this file's namespace only.
namespace chart_fields_test {
using namespace kfield_test_flags;

// Shared frame for all tests here: it owns the records, the text source and the key info that Run
// hands to KFeldOperation. Whatever one call writes stays for the next call of the same test, so a
// test that needs a clean start replaces the records or the key info itself.
class ChartFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected names are keys such as "F,5,18012,1,0", so the names test checks which text is
    // asked for, not a wording.
    text.pDBTextModule = MakeOwned<TDBTextModule>();
    // The lock is held by pointer, so it has to be created before the first Run passes `global`
    // on.
    global.CS_formatLock = std::make_unique<std::recursive_mutex>();
  }
  // Direction 1 writes `value` into the records, direction 0 reads from them. The arguments are
  // built anew for each call, so a change to `variant`, `context`, `with_info` or a record pointer
  // takes effect at the next Run.
  int32_t Run(int32_t k, uint64_t flags, uint8_t direction = 0, const std::string& value = "") {
    // FieldValue is both input and output: it is overwritten here before the call, and a get
    // leaves its text in the same place. The other members of `info` keep what an earlier call
    // left, which is why tests assign a new KeyInfo_t between calls.
    info.FieldValue = value;
    KFeldArgs a;
    a.merkmal = m.get();
    a.mfa_fix = f.get();
    a.mfa = mfa.get();
    a.global = &global;
    a.DB_text = &text;
    a.modul_key = context;
    a.KFeldNr = k;
    a.NameVariant = variant;
    a.Flags = flags;
    a.LongName = &long_name;
    a.ShortName = &short_name;
    a.FurtherName = &further;
    a.Direction = direction;
    a.KeyInfo = with_info ? &info : nullptr;
    return KFeldOperation(a);
  }
  // Held by pointer so that a test can swap in a default record between cases, or reset one to
  // null to run without it.
  std::unique_ptr<merkmal_rec_t> m = std::make_unique<merkmal_rec_t>();
  std::unique_ptr<mfa_fix_rec_t> f = std::make_unique<mfa_fix_rec_t>();
  std::unique_ptr<mfa_rec_t> mfa = std::make_unique<mfa_rec_t>();
  global_rec_t global;
  DB_text_t text;
  KeyInfo_t info;
  // When false, Run passes a null KeyInfo; results can then be seen only in the return value, the
  // name strings and the records.
  bool with_info = true;
  int32_t context = 0;
  uint8_t variant = 0;
  std::string long_name, short_name, further;
};

// One row of the ValueRules table: `setup` prepares fresh records, the call runs with `flags`,
// `dir` and `text`, then `result` and `check` are compared.
struct ValueCase {
  const char* what;
  int32_t k;
  uint64_t flags;
  uint8_t dir;
  const char* text;
  std::function<void(merkmal_rec_t&, mfa_fix_rec_t&, mfa_rec_t&)> setup;
  int32_t result;
  // Gets the records and the FieldValue text as they stand after the call. A nullptr means that
  // the return code alone is tested.
  std::function<void(const merkmal_rec_t&, const mfa_fix_rec_t&, const std::string&)> check;
};

TEST_F(ChartFieldsTest, ValueRules) {
  using M = merkmal_rec_t;
  using F = mfa_fix_rec_t;
  using R = mfa_rec_t;
  auto none = [](M&, F&, R&) {};
  // Builds a setup function for the two location control limits, their validity flags and the
  // chart type. The inner lambda captures by value because it runs later in the case loop, when
  // the parameters of this call are gone.
  auto location = [](double ueg, bool ueg_valid, double oeg, bool oeg_valid, uint8_t art) {
    return [=](M&, F& f, R&) {
      f.ueg_f = ueg;
      f.uegb_f = ueg_valid;
      f.oeg_f = oeg;
      f.oegb_f = oeg_valid;
      f.lagekarte_art_f = art;
    };
  };
  // Both correction limits valid, lower 1 and upper 4, so a lower limit of 5 or an upper limit of
  // 0 breaks the order unless the flags switch the test off.
  auto correction = [](M& m, F&, R&) {
    m.UKG_8610 = 1;
    m.UKGB = 1;
    m.OKG_8611 = 4;
    m.OKGB = 1;
  };
  const ValueCase cases[] = {
      // limit order: a lower limit at or above its partner, an upper at or below, is refused
      {"lower above upper", 8012, V, 1, "5", location(1, true, 4, true, 0), 64,
       [](auto&, auto& f, auto&) { EXPECT_EQ(f.ueg_f, 1); }},
      {"chart type 20 skips", 8012, V, 1, "5", location(1, true, 4, true, 20), 0,
       [](auto&, auto& f, auto&) { EXPECT_EQ(f.ueg_f, 5); }},
      {"chart type 10 skips", 8013, V, 1, "0.5", location(1, true, 4, true, 10), 0,
       [](auto&, auto& f, auto&) { EXPECT_EQ(f.oeg_f, 0.5); }},
      {"lower equal upper", 8012, V, 1, "4", location(1, true, 4, true, 0), 64, nullptr},
      {"upper equal lower", 8013, V, 1, "1", location(1, true, 4, true, 0), 64, nullptr},
      {"partner not valid", 8013, V, 1, "-3", location(1, false, 4, true, 0), 0,
       [](auto&, auto& f, auto&) {
         // -3 lies below the stored lower limit of 1 but is accepted, because that limit's
         // validity flag is false. The set also turns on the validity flag of the limit it writes.
         EXPECT_EQ(f.oeg_f, -3);
         EXPECT_EQ(f.oegb_f, 1);
       }},
      {"warning limits always", 8014, V, 1, "5",
       [](M&, F& f, R&) {
         // Chart type 20 lets the control limit 8012 pass in a case above, but gives no exemption
         // here: a lower warning limit of 5 against the upper 4 is still refused.
         f.owg_f = 4;
         f.owgb_f = 1;
         f.lagekarte_art_f = 20;
       },
       64, nullptr},
      {"variation control limits", 8113, V, 1, "2",
       [](M&, F& f, R&) {
         // The partner equals the new value, so this case pins the boundary: 2 against 2 is
         // refused just as a crossed pair is.
         f.ueg_s_f = 2;
         f.uegb_s_f = 1;
       },
       64, nullptr},
      {"correction order", 8610, V, 1, "5", correction, 64,
       [](auto& m, auto&, auto&) { EXPECT_EQ(m.UKG_8610, 1); }},
      {"correction, bit 39", 8610, V | B39, 1, "5", correction, 0,
       [](auto& m, auto&, auto&) { EXPECT_EQ(m.UKG_8610, 5); }},
      {"correction, storage format", 8611, V | S, 1, "0", correction, 0,
       [](auto& m, auto&, auto&) { EXPECT_EQ(m.OKG_8611, 0); }},
      // empty texts and texts that are no number
      {"empty clears", 8011, V, 1, "",
       [](M&, F& f, R&) {
         f.mwline_f = 3;
         f.mwlineb_f = true;
       },
       0,
       [](auto&, auto& f, auto&) {
         EXPECT_EQ(f.mwline_f, 0);
         EXPECT_FALSE(f.mwlineb_f);
       }},
      {"variation centre empty", 8111, V, 1, "",
       [](M&, F& f, R&) {
         // Same start as the case before, and the value and flag are cleared in the same way, but
         // the variation centre reports 1 where the location centre reports 0.
         f.mwline_s_f = 3;
         f.mwlineb_s_f = true;
       },
       1,
       [](auto&, auto& f, auto&) {
         EXPECT_EQ(f.mwline_s_f, 0);
         EXPECT_FALSE(f.mwlineb_s_f);
       }},
      {"variation centre no number", 8111, V, 1, "abc",
       [](M&, F& f, R&) {
         // Text that is no number differs from empty text: it returns 0x10000 and leaves both the
         // value and its validity flag alone.
         f.mwline_s_f = 3;
         f.mwlineb_s_f = true;
       },
       0x10000,
       [](auto&, auto& f, auto&) {
         EXPECT_EQ(f.mwline_s_f, 3);
         EXPECT_TRUE(f.mwlineb_s_f);
       }},
      {"location centre no number", 8011, V, 1, "abc",
       [](M&, F& f, R&) {
         f.mwline_f = 3;
         f.mwlineb_f = true;
       },
       0x10000, [](auto&, auto& f, auto&) { EXPECT_EQ(f.mwline_f, 3); }},
      {"set in user format", 8006, V | kKFUserLanguage, 1, "2,5", none, 0,
       [](auto&, auto& f, auto&) {
         // The comma of "2,5" is read as the decimal separator under the user language flag,
         // giving 2.5, and the limit becomes valid.
         EXPECT_EQ(f.uag_f, 2.5);
         EXPECT_EQ(f.uagb_f, 1);
       }},
      // gets
      {"limit not valid", 8006, V, 0, "", [](M&, F& f, R&) { f.uag_f = 3; }, 0,
       [](auto&, auto&, auto& t) { EXPECT_EQ(t, ""); }},
      {"limit automatic decimals", 8007, V | S, 0, "",
       [](M&, F& f, R&) {
         f.oag_f = 1.25;
         f.oagb_f = 1;
       },
       0, [](auto&, auto&, auto& t) { EXPECT_EQ(t, "1.25"); }},
      {"target three decimals", 8613, V | S, 0, "",
       [](M& m, F&, R&) {
         m.Korr_zielwert_8613 = 2.5;
         m.Korr_zielwertB = 1;
       },
       0, [](auto&, auto&, auto& t) { EXPECT_EQ(t, "2.500"); }},
      {"correction decimals", 8610, V, 0, "",
       [](M& m, F&, R& r) {
         // The characteristic's own decimals apply outside the storage format: nkst is 2 and
         // marked valid by nkstb, so 1.23456 reads as "1.23".
         m.UKG_8610 = 1.23456;
         m.UKGB = 1;
         r.nkstb = true;
         r.nkst = 2;
       },
       0, [](auto&, auto&, auto& t) { EXPECT_EQ(t, "1.23"); }},
      {"correction decimals, storage", 8610, V | S, 0, "",
       [](M& m, F&, R& r) {
         // The same record in storage format ignores nkst and is written with four decimals, so
         // 1.23456 rounds to "1.2346".
         m.UKG_8610 = 1.23456;
         m.UKGB = 1;
         r.nkstb = true;
         r.nkst = 2;
       },
       0, [](auto&, auto&, auto& t) { EXPECT_EQ(t, "1.2346"); }},
      // subgroup fields
      {"size 0", 8500, V, 1, "0", [](M&, F& f, R&) { f.nst = 5; }, 4,
       [](auto&, auto& f, auto&) { EXPECT_EQ(f.nst, 5); }},
      {"size -3", 8500, V, 1, "-3", none, 4, nullptr},
      {"size 12", 8500, V, 1, "12", none, 0,
       [](auto&, auto& f, auto&) {
         // A size set through 8500 lands in both nst and nst_8500_f. The 8505 case below writes
         // nst alone and also takes a negative number.
         EXPECT_EQ(f.nst, 12);
         EXPECT_EQ(f.nst_8500_f, 12);
       }},
      {"size empty", 8500, V, 1, "", [](M&, F& f, R&) { f.nst = 5; }, 1,
       [](auto&, auto& f, auto&) { EXPECT_EQ(f.nst, 5); }},
      {"parts -3", 8505, V, 1, "-3", [](M&, F& f, R&) { f.nst_8500_f = 7; }, 0,
       [](auto&, auto& f, auto&) {
         EXPECT_EQ(f.nst, -3);
         EXPECT_EQ(f.nst_8500_f, 7);
       }},
      {"type 10", 8501, V, 1, "10", none, 0,
       [](auto&, auto& f, auto&) { EXPECT_EQ(f.stichpr_art_8501_f, 10); }},
      {"type 2", 8501, V, 1, "2",
       [](M&, F& f, R&) {
         // The two copies start out different, 1 and 0, so the check can show that a refused type
         // still brings stichpr_art_8501_f into line with the kept stichpr_art_8501.
         f.stichpr_art_8501 = 1;
         f.stichpr_art_8501_f = 0;
       },
       4,
       [](auto&, auto& f, auto&) {
         EXPECT_EQ(f.stichpr_art_8501, 1);
         EXPECT_EQ(f.stichpr_art_8501_f, 1);
       }},
      {"attribute type 3", 8503, V | X, 1, "3", none, 4, nullptr},
      {"incidence -1", 8504, V | S, 0, "", [](M& m, F&, R&) { m.StprHaeufig_8504 = -1; }, 0,
       [](auto&, auto&, auto& t) { EXPECT_EQ(t, "-1"); }},
      {"incidence -2", 8504, V | S, 0, "", [](M& m, F&, R&) { m.StprHaeufig_8504 = -2; }, 0,
       [](auto&, auto&, auto& t) { EXPECT_EQ(t, ""); }},
      {"skip lot empty", 8507, V, 1, "", none, 0,
       [](auto& m, auto&, auto&) { EXPECT_EQ(m.SchrittweiteSkipLot_8507, -1); }},
      {"skip lot -1 stored", 8507, V | S, 0, "", [](M& m, F&, R&) { m.SchrittweiteSkipLot_8507 = -1; }, 0,
       [](auto&, auto&, auto& t) { EXPECT_EQ(t, ""); }},
      // fine tolerance and capability
      {"fine tolerance 1", 8519, V, 1, "1", none, 0,
       [](auto&, auto& f, auto&) { EXPECT_EQ(f.ft_regel_aktiv_8519, 1); }},
      {"fine tolerance 5", 8519, V, 1, "5", none, 4,
       [](auto&, auto& f, auto&) { EXPECT_EQ(f.ft_regel_aktiv_8519, 0); }},
      {"fine tolerance 0, storage", 8519, V | S, 0, "", none, 0,
       [](auto&, auto&, auto& t) { EXPECT_EQ(t, ""); }},
      {"fine tolerance 0", 8519, V, 0, "", none, 0, [](auto&, auto&, auto& t) { EXPECT_EQ(t, "0"); }},
      {"capability 0", 8520, V, 0, "", none, 0, [](auto&, auto&, auto& t) { EXPECT_EQ(t, ""); }},
      {"capability 1.33", 8521, V, 0, "", [](M&, F& f, R&) { f.ck_soll_f = 1.33; }, 0,
       [](auto&, auto&, auto& t) { EXPECT_EQ(t, "1.33"); }},
      {"capability empty", 8524, V, 1, "", [](M&, F& f, R&) { f.ci_soll_f = 2; }, 0,
       [](auto&, auto& f, auto&) { EXPECT_EQ(f.ci_soll_f, 0); }},
      {"marker shows empty", 8526, V, 0, "", [](M&, F& f, R&) { f.ft_eignungs_grenzwert_8526 = -1e307; }, 0,
       [](auto&, auto&, auto& t) { EXPECT_EQ(t, ""); }},
      {"empty sets the marker", 8527, V, 1, "", none, 0,
       [](auto&, auto& f, auto&) { EXPECT_EQ(f.ft_grenzwert_8527, -1e307); }},
      {"marker field value", 8528, V, 0, "", [](M&, F& f, R&) { f.ft_grenz_korr_koeff_8528 = -2; }, 0,
       [](auto&, auto&, auto& t) { EXPECT_EQ(t, "-2"); }},
      {"stability 3", 8530, V, 1, "3", none, 4, nullptr},
      {"evaluation 2", 8540, V, 1, "2", none, 0,
       [](auto& m, auto&, auto&) { EXPECT_EQ(m.EMPB_Zus_Daten_rec.Bewertung_8540, 2); }},
      {"recorded Cp", 8531, V | S, 0, "", [](M& m, F&, R&) { m.EMPB_Zus_Daten_rec.Cp_EMPB_8531 = 1.5; }, 0,
       [](auto&, auto&, auto& t) { EXPECT_EQ(t, "1.50"); }},
      {"strategy 0, storage", 8600, V | S, 0, "", none, 0, [](auto&, auto&, auto& t) { EXPECT_EQ(t, ""); }},
      {"strategy 0", 8600, V, 0, "", none, 0, [](auto&, auto&, auto& t) { EXPECT_EQ(t, "0"); }},
      {"strategy empty", 8600, V, 1, "", [](M& m, F&, R&) { m.Korr_strat_8600 = 3; }, 0,
       [](auto& m, auto&, auto&) { EXPECT_EQ(m.Korr_strat_8600, 0); }},
      {"buffer 0", 8612, V, 0, "", none, 0, [](auto&, auto&, auto& t) { EXPECT_EQ(t, ""); }},
      {"frequency", 8502, V, 1, "every hour", none, 0,
       [](auto& m, auto&, auto&) { EXPECT_EQ(m.stichpr_freq_8502[0], u'e'); }},
      // chart types
      {"chart type empty", 8010, V, 1, "", [](M&, F& f, R&) { f.lagekarte_art_f = 20; }, 0,
       [](auto&, auto& f, auto&) { EXPECT_EQ(f.lagekarte_art_f, 20); }},
      {"chart type byte 300", 8110, V, 1, "300 1 0 0 () 1", [](M&, F& f, R&) { f.streuungskarte_art_f = 4; }, 4,
       [](auto&, auto& f, auto&) { EXPECT_EQ(f.streuungskarte_art_f, 4); }},
      {"chart type get", 8110, V | S, 0, "", [](M&, F& f, R&) { f.streuungskarte_art_f = 4; }, 0,
       [](auto&, auto&, auto& t) { EXPECT_EQ(t, "4 0 0 0 (0 0 0 0 0 0 0 0 0 0 0 0 0 0 ) 0"); }},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    // New records for each case, so neither values nor loaded bits carry over; otherwise the
    // loaded-bit test below could pass on the bit of an earlier case.
    m = std::make_unique<merkmal_rec_t>();
    f = std::make_unique<mfa_fix_rec_t>();
    mfa = std::make_unique<mfa_rec_t>();
    c.setup(*m, *f, *mfa);
    info = KeyInfo_t{};
    EXPECT_EQ(Run(c.k, c.flags, c.dir, c.text), c.result);
    // every set marks the loaded bit, also a refused one
    if (c.dir == 1) {
      EXPECT_TRUE(IsFieldLoaded(c.k, m->FieldLoaded_8000));
    }
    // Must come after Run, which replaces FieldValue: for a get it now holds the text produced.
    if (c.check) c.check(*m, *f, info.FieldValue);
  }
}

// A number a byte field cannot hold is refused (4) and the field keeps its value; it is never cut
// to 8 bits (266 would be 10).
TEST_F(ChartFieldsTest, ByteFieldsRefuseNumbersTheyCannotHold) {
  struct Case {
    int32_t k;
    const char* text;
    int32_t result;
    int32_t stored;  // what the field holds afterwards (it held 1 before)
  };
  // Reads back the stored byte as int32_t, so it compares as a number with `stored`. The default
  // branch serves 8612, the one remaining field in the table.
  auto field = [this](int32_t k) -> int32_t {
    switch (k) {
      case 8501: return f->stichpr_art_8501;
      case 8503: return f->stichpr_art_attr_8503;
      case 8530: return m->EMPB_Zus_Daten_rec.Prozess_8530;
      case 8600: return m->Korr_strat_8600;
      default: return m->Puffer_8612;
    }
  };
  const Case cases[] = {
      {8501, "266", 4, 1}, {8501, "10", 0, 10}, {8501, "-246", 4, 1}, {8503, "258", 4, 1}, {8503, "2", 0, 2},
      {8530, "257", 4, 1}, {8530, "-255", 4, 1}, {8530, "2", 0, 2}, {8600, "300", 4, 1}, {8600, "255", 0, 255},
      {8600, "-1", 4, 1},  {8612, "256", 4, 1},  {8612, "7", 0, 7},
  };
  for (const Case& c : cases) {
    // Every field goes back to 1 before each case, since accepted cases change it. For 257 and
    // -255 the low 8 bits are also 1, so there the return code alone shows the refusal; 258 would
    // be cut to 2, which 8503 accepts, and there both checks count.
    f->stichpr_art_8501 = f->stichpr_art_attr_8503 = 1;
    m->EMPB_Zus_Daten_rec.Prozess_8530 = 1;
    m->Korr_strat_8600 = m->Puffer_8612 = 1;
    EXPECT_EQ(Run(c.k, V, 1, c.text), c.result) << c.k << " " << c.text;
    EXPECT_EQ(field(c.k), c.stored) << c.k << " " << c.text;
  }
}

TEST_F(ChartFieldsTest, DefinitionWithItsExtras) {
  struct Case {
    int32_t k;
    const char* column;
    uint8_t type;
    int32_t len;
    uint8_t table;
    int32_t aft;
    bool reset_eval, reset_ctrl;
  };
  const Case cases[] = {
      {8006, "EGLAGUIG", 13, 8, 5, 0, true, false},   {8010, "EGLAGART", 9, 1, 5, 2, true, false},
      {8500, "MEUMFPROZ", 4, 4, 1, 1, true, true},    {8504, "MESTIFREQ", 3, 4, 1, 2, false, true},
      {8502, "MESTIFREQT", 16, 80, 1, 2, false, false}, {8519, "ME_8519", 9, 1, 6, 0, false, false},
      {8524, "ME_8524", 13, 8, 6, 0, false, false},   {8528, "ME_8528", 13, 8, 6, 0, false, false},
      {8530, "ME_8530", 9, 2, 1, 0, true, false},     {8612, "MEPUFFERSIZE", 9, 1, 1, 2, false, false},
  };
  for (const Case& c : cases) {
    // A fresh key info per row, so that no definition value can be left over from the row before.
    info = KeyInfo_t{};
    ASSERT_EQ(Run(c.k, D), 0) << c.k;
    EXPECT_EQ(info.NameOfField, c.column) << c.k;
    EXPECT_EQ(info.FieldType, c.type) << c.k;
    EXPECT_EQ(info.FieldLength, c.len) << c.k;
    EXPECT_EQ(info.Table, c.table) << c.k;
    EXPECT_EQ(info.AutomotiveFormatType, c.aft) << c.k;
    EXPECT_EQ(info.ResetAuswertung, c.reset_eval) << c.k;
    EXPECT_EQ(info.ResetAblaufsteuerung, c.reset_ctrl) << c.k;
    EXPECT_EQ(info.OutputLevel, 3) << c.k;
    EXPECT_TRUE(info.Editierbar) << c.k;
    EXPECT_EQ(info.K2610Types, 511) << c.k;
  }
  info = KeyInfo_t{};
  ASSERT_EQ(Run(8500, D), 0);
  modul_key_set_t modules;
  for (int k : {1, 10, 20, 26, 27, 30, 40, 60, 70, 80, 90}) modules.set(static_cast<size_t>(k));
  EXPECT_EQ(info.Modul, modules);
  gc_typ_set_t studies;
  studies.set(93);
  studies.set(100);
  // Compared as a whole set: 8500 replaces the start set with exactly 93 and 100, while 8503 below
  // still has 90 from it.
  EXPECT_EQ(info.SubTypes, studies);
  EXPECT_EQ(info.MerkmalArt, merkmalsart_set_t(0x7F));
  info = KeyInfo_t{};
  ASSERT_EQ(Run(8503, D), 0);
  EXPECT_EQ(info.MerkmalArt, merkmalsart_set_t(0b1011010));  // types 1, 3, 4, 6
  EXPECT_EQ(info.Modul, AllModulKeys() & ~modul_key_set_t().set(1).set(30).set(50).set(99));
  EXPECT_TRUE(info.SubTypes.test(90));  // the start set
  // a successful set writes the reset flags too
  info = KeyInfo_t{};
  // No definition flag is passed, so the two reset values checked next can come only from the set
  // itself.
  ASSERT_EQ(Run(8507, V, 1, "3"), 0);
  EXPECT_FALSE(info.ResetAuswertung);
  EXPECT_TRUE(info.ResetAblaufsteuerung);
}

TEST_F(ChartFieldsTest, UnknownNumbers) {
  for (int32_t k : {8106, 8107, 8506, 8510, 8511, 8999}) {
    info = KeyInfo_t{};
    // Preset to values an unknown number must clear; with a default key info the three checks
    // below could not tell clearing from doing nothing.
    info.IsFieldAvailable = info.Editierbar = true;
    info.FieldLength = 5;
    EXPECT_EQ(Run(k, V | D | 8), 16) << k;
    EXPECT_FALSE(info.IsFieldAvailable) << k;
    EXPECT_FALSE(info.Editierbar) << k;
    EXPECT_EQ(info.FieldLength, 0) << k;
  }
}

TEST_F(ChartFieldsTest, LoadStatusAndMissingRecords) {
  // The bit is set directly in the record, without a set operation, so the status read below
  // depends on this bit alone.
  SetFieldLoaded(8011, m->FieldLoaded_8000);
  info = KeyInfo_t{};
  ASSERT_EQ(Run(8011, V | kKFLoadStatus), 0);
  EXPECT_EQ(info.FieldLoadStatus, 1);
  // without mfa the value is not served, the definition is
  mfa.reset();
  info = KeyInfo_t{};
  ASSERT_EQ(Run(8012, V | D, 0, "kept"), 0);
  EXPECT_EQ(info.NameOfField, "EGLAGUEG");
  EXPECT_EQ(info.FieldValue, "kept");
}

TEST_F(ChartFieldsTest, StorageFormatLengthTest) {
  const std::string t81(81, 'x'), t80(80, 'y');
  // The length test reports but does not block: 81 characters return 0x400000, yet the text is
  // stored, cut to 79. With 80 characters the result is 0 and 79 are kept as well, so the reported
  // limit is 80, not the stored length.
  ASSERT_EQ(Run(8502, V | D | S, 1, t81), 0x400000);
  std::string stored;
  GetSetFixedText(stored, m->stichpr_freq_8502, 80, 0);
  EXPECT_EQ(stored, std::string(79, 'x'));
  ASSERT_EQ(Run(8502, V | D | S, 1, t80), 0);
  GetSetFixedText(stored, m->stichpr_freq_8502, 80, 0);
  EXPECT_EQ(stored, std::string(79, 'y'));
}

TEST_F(ChartFieldsTest, NamesAndTheCapabilityContext) {
  with_info = false;  // a temporary key info stands in
  ASSERT_EQ(Run(8012, 1 | 2), 0);
  // The third number is the field number plus 10000, so 8012 gives 18012; the fourth is 1 for the
  // long name and 2 for the short one.
  EXPECT_EQ(long_name, "F,5,18012,1,0");
  EXPECT_EQ(short_name, "F,5,18012,2,0");

  // Context 30 together with gc_VDA52_c moves the fourth number up by 100000, from 1 and 2 to
  // 100001 and 100002. The steps below change one condition at a time, so their order matters.
  context = 30;
  f->gc_VDA5Type = gc_VDA52_c;
  ASSERT_EQ(Run(8520, 1 | 2), 0);
  EXPECT_EQ(long_name, "F,5,18520,100001,0");
  EXPECT_EQ(short_name, "F,5,18520,100002,0");
  variant = 3;
  ASSERT_EQ(Run(8520, 1 | 128), 0);  // the further name keeps the ordinary names
  EXPECT_EQ(long_name, "F,5,18520,1,0");
  EXPECT_EQ(further, "F,5,18520,3,0");
  // Back to 0, so that the next call differs from the first one in this context by the record type
  // alone: gc_VDA5_c keeps the ordinary name.
  variant = 0;
  f->gc_VDA5Type = gc_VDA5_c;
  ASSERT_EQ(Run(8520, 1), 0);
  EXPECT_EQ(long_name, "F,5,18520,1,0");
  // Now the context is the ordinary one, and type gc_VDA51_c does not bring in the special names
  // by itself.
  context = 0;
  f->gc_VDA5Type = gc_VDA51_c;
  ASSERT_EQ(Run(8520, 1), 0);
  EXPECT_EQ(long_name, "F,5,18520,1,0");
}

}  // namespace chart_fields_test
}  // namespace
}  // namespace lorvik
