#include "core/config_defaults.h"

#include <gtest/gtest.h>

#include "core/passwords.h"

namespace lorvik {
namespace {

TEST(ConfigDefaults, KatalogRecResetsAndRefusesNil) {
  EXPECT_EQ(InitKatalogRec(nullptr), -1);
  Katalog_rec_t k;
  k.DefKatalogname = "old.kat";
  k.From_DB = 2;
  ASSERT_EQ(InitKatalogRec(&k), 0);
  EXPECT_EQ(k.DefKatalogname, "");
  EXPECT_EQ(k.From_DB, 0);
  EXPECT_EQ(k.PersonsFromUsersGroup, -1);
  EXPECT_EQ(k.MassnahmeStartKey, 10000);
  EXPECT_EQ(k.UrsacheStartKey, 20000);
  EXPECT_EQ(k.FileEncoding, TFileEncoding::Ansi);
}

TEST(ConfigDefaults, QccLimitListIsCreatedOrRefilled) {
  const std::vector<int32_t> ten = {8011, 8012, 8013, 8014, 8015, 8111, 8112, 8113, 8114, 8115};
  Owned<std::vector<int32_t>> list;
  InitQccLimitKFieldList(list);
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, ten);
  list->push_back(1);
  InitQccLimitKFieldList(list);
  EXPECT_EQ(*list, ten);
}

TEST(ConfigDefaults, SwapSelections) {
  konfig_swap_urwerte_rec_t r;
  r.UseK0009 = false;
  ASSERT_EQ(InitSwapUrwerteAll(&r), 0);
  EXPECT_TRUE(r.UseWZR && r.UseK0081 && r.UseK0053);
  EXPECT_FALSE(r.UseK0009);  // keeps its value
  ASSERT_EQ(InitSwapUrwerteStandard(&r), 0);
  struct Case { int32_t k; bool used; };
  for (auto c : std::initializer_list<Case>{{2, true}, {4, true}, {5, true}, {6, true},
                                            {9, true}, {12, true}, {13, false}, {14, false},
                                            {53, true}, {54, false}, {81, false}, {97, true},
                                            {98, false}, {0, false}})
    EXPECT_EQ(SwapUrwerteUsesKFeld(c.k, r), c.used) << "K" << c.k;
  r.UseWZR = false;
  EXPECT_FALSE(SwapUrwerteUsesKFeld(97, r));
  EXPECT_EQ(InitSwapUrwerteAll(nullptr), 32);
  EXPECT_EQ(InitSwapUrwerteStandard(nullptr), 32);
}

TEST(ConfigDefaults, SysMemoryRecLargeAndSmall) {
  konfig_sys_memory_rec_t m;
  m.swap_fifo_size_neu = 77;
  ASSERT_EQ(InitSysMemoryRec(&m, false), 0);
  EXPECT_EQ(m.swap_breite_urwerte, 16);
  EXPECT_EQ(m.swap_breite_kennwerte_neu, 16);
  EXPECT_EQ(m.swap_ram_size_urwerte_neu, 65000);
  EXPECT_EQ(m.MerkmalCacheSize_Neu, 0);
  EXPECT_EQ(m.swap_fifo_size_neu, 77);
  ASSERT_EQ(InitSysMemoryRec(&m, true), 0);
  EXPECT_EQ(m.swap_breite_urwerte_neu, 1250);
  EXPECT_EQ(m.swap_breite_kennwerte, 512);
  EXPECT_EQ(m.swap_merkmal_anz_neu, 1);
  EXPECT_EQ(m.MerkmalCacheSize, 10);
  EXPECT_EQ(InitSysMemoryRec(nullptr, true), 32);
}

TEST(ConfigDefaults, RightsTables) {
  DBLesenKonfRechte_rec_t l;
  InitDBLesenKonfRechte(&l);
  const uint8_t expected_l[] = {3, 2, 3, 3, 3, 1, 3, 3, 3, 3, 3, 2, 3, 3, 2, 1, 1, 2};
  const uint8_t got_l[] = {l.CreateEditQueries, l.ChangeDisplFields, l.SelectValues,
                           l.AutomaticQuery, l.ComparePartsOrPeriods, l.ShowFilters,
                           l.ConfigDialog, l.SavePartsToFiles, l.CreateEditFilters,
                           l.ChangeQuickfColumns, l.ChangeQuickfPlacehldr, l.ChangeQuickfContent,
                           l.ImExportQuickfilters, l.SaveSettings, l.RemoveFilters,
                           l.ActivateSimpleFilters, l.ChangeSimpleFilters, l.ShowBlockedParts};
  for (size_t i = 0; i < std::size(got_l); ++i) EXPECT_EQ(got_l[i], expected_l[i]) << i;

  SysKonfigRechte_rec_t s;
  InitSysKonfigRechte(&s);
  EXPECT_EQ(s.RibbonConfig, 2);
  EXPECT_EQ(s.RibbonConfForGroups, 3);
  EXPECT_EQ(s.UploadConfig, 1);
  EXPECT_EQ(s.WindowLayout, 2);
  EXPECT_EQ(s.FieldDefinitions, 3);
  EXPECT_EQ(s.GeneralSettings, 3);
  EXPECT_EQ(s.StyleDefinition, 1);
}

TEST(ConfigDefaults, SmallRecords) {
  konf_printer_rec_t p;
  p.PdfA = true;
  InitPrinterRec(&p);
  EXPECT_EQ(p.Color_art, 2);
  EXPECT_EQ(p.Out_art, 33);
  EXPECT_EQ(p.printer_pen, 2);
  EXPECT_FALSE(p.PdfA);

  format_struc_inst_t f;
  InitFormatStrucInst(&f);
  const int32_t got_f[] = {f.Format, f.sig_stellen, f.mw_nkst_add, f.quantile_nkst_add,
                           f.anteile_nkst_prozent, f.anteile_nkst_ppm, f.c_werte_nkst,
                           f.erfuellungsgrad_nkst, f.tol_aus_nkst_prozent, f.tol_aus_nkst_ppm};
  const int32_t expected_f[] = {1, 5, 2, 2, 5, 2, 2, 1, 2, 0};
  for (size_t i = 0; i < std::size(got_f); ++i) EXPECT_EQ(got_f[i], expected_f[i]) << i;

  MMP_config_rec_t m;
  EXPECT_EQ(InitMMPConfigRec(nullptr), 32);
  ASSERT_EQ(InitMMPConfigRec(&m), 0);
  EXPECT_EQ(m.KFeld_Bonus, 60);
  EXPECT_EQ(m.CharClass_NormalizedChar, -1);

  konf_graf_B_rec_t g;
  InitKonfGrafRec(&g);
  EXPECT_EQ(g.Global_grafik_rec.zg3, kRecordCheckWord);
  EXPECT_EQ(InitGlobalGrafikRec(nullptr), -1);
  EXPECT_EQ(FreeGlobalGrafikRec(nullptr), -1);
}

TEST(ConfigDefaults, UserRecords) {
  EXPECT_EQ(InitDBUserRec(nullptr), -1);
  EXPECT_EQ(InitUserGroupRightRec(nullptr), -1);
  EXPECT_EQ(InitFDARec(nullptr), -1);
  DB_User_rec_t u;
  u.Rights.DB_Admin = true;
  u.UserDomain = "x";
  ASSERT_EQ(InitDBUserRec(&u), 0);
  EXPECT_EQ(u.UserNo, -1);
  EXPECT_EQ(u.UserGroup, -1);
  EXPECT_EQ(u.UserName, "NN");
  EXPECT_EQ(u.ADGroups, "NN");
  EXPECT_EQ(u.UserDomain, "");
  EXPECT_EQ(u.Rights.UserGroup, 999);
  EXPECT_EQ(u.Rights.GroupName, "NN");
  EXPECT_FALSE(u.Rights.DB_Admin);
  EXPECT_TRUE(u.Rights.PROTECT_VERTEILUNG_BERECHNEN);
  EXPECT_TRUE(u.Rights.PROTECT_RFDB_Cfg_Light);
  EXPECT_EQ(u.PasswortCLEAR.size(), 2u);
  EXPECT_TRUE(IsScrambledPassword(u.PasswortCRY));
  std::string clear;
  UnscramblePassword(u.PasswortCRY, clear);
  EXPECT_EQ(clear, u.PasswortCLEAR);

  // The default passwords are a setting: a program can replace them.
  const UserRecordDefaults saved = GetUserRecordDefaults();
  SetUserRecordDefaults({"ab", "\x04xyz\x04"});
  InitDBUserRec(&u);
  EXPECT_EQ(u.PasswortCLEAR, "ab");
  EXPECT_EQ(u.PasswortCRY, "\x04xyz\x04");
  SetUserRecordDefaults(saved);
}

TEST(ConfigDefaults, Workstation) {
  TGUID g{};
  g[0] = 7;
  Workstation_rec_t w;
  w.STATION_GUID = g;
  EXPECT_NE(os::GuidToString(w.STATION_GUID), "{00000000-0000-0000-0000-000000000000}");
  w.STATION_NO = "7";
  InitWorkstationRec(&w);
  EXPECT_EQ(os::GuidToString(w.STATION_GUID), "{00000000-0000-0000-0000-000000000000}");
  EXPECT_EQ(w.STATION_NO, "");
}

}  // namespace
}  // namespace lorvik
