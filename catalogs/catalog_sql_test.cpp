#include "catalogs/catalog_sql.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lorvik {
namespace {

CatalogSqlContext Ctx(std::set<int32_t> without_subs = {}) {
  CatalogSqlContext c;
  c.KatalogTablesOK = true;
  c.OrdKlassAvailSAP = true;
  c.MassnahmeStartKey = 1000;
  c.UrsacheStartKey = 2000;
  c.SubKatAvailDB = [without_subs](int32_t k) { return !without_subs.count(k); };
  return c;
}

std::string Entries(const CatalogSqlContext& c, int32_t key, int32_t s, int32_t k, bool from,
                    TSAPorCAQ soc = socNone) {
  TCatalogSql sql;
  GetSQLEntries(c, key, s, soc, k, from, sql);
  EXPECT_FALSE(sql.Nr.has_value());
  return sql.Text;
}

TCatalogSql ByNr(const CatalogSqlContext& c, int32_t key, int32_t s, TSAPorCAQ soc = socNone) {
  TCatalogSql sql;
  GetSQLEntryByNr(c, key, s, "A'1", soc, sql);
  return sql;
}

TEST(CatalogSql, EntryListsAndEntriesByKey) {
  const auto c = Ctx();
  const std::string sap =
      "SELECT KATALOG_ENTRY, CODE, KURZTEXT, BEWERTUNG, FEHLKLASSE, CODEGRUPPE, MUSSTEXTKZ, BB_VORSCH  FROM "
      "SAP_ALL_QAICA WHERE ";
  const std::string ppw = "SELECT PPWNR, PPWNRTEXT, PPWERTTEXT, PPWPPNR FROM PROZPARAMWERT WHERE ";
  struct Case {
    int32_t key, s, k;
    bool from;
    TSAPorCAQ soc;
    std::string expected;
  };
  const Case cases[] = {
      {4000, 7, -1, true, socNone,
       "SELECT KUNDE.* FROM KUNDE, ZU_KU_KUK WHERE KUNDE.KULFDNR = ZU_KU_KUK.KUKEY AND ZU_KU_KUK.KUKNR = 7 ORDER BY "
       "KUNDE.KULFDNR"},
      {4000, 0, -1, true, socNone, "SELECT * FROM KUNDE WHERE KULFDNR > 0 ORDER BY KULFDNR"},
      {4000, 0, 12, true, socNone, "SELECT * FROM KUNDE WHERE KULFDNR >= 12 ORDER BY KULFDNR"},
      {4000, 0, 12, false, socNone, "SELECT * FROM KUNDE WHERE KULFDNR = 12 ORDER BY KULFDNR"},
      {4000, 7, 12, false, socNone,
       "SELECT KUNDE.* FROM KUNDE, ZU_KU_KUK WHERE KUNDE.KULFDNR = ZU_KU_KUK.KUKEY AND ZU_KU_KUK.KUKNR = 7 AND "
       "KUNDE.KULFDNR = 12 ORDER BY KUNDE.KULFDNR"},
      {4030, 0, -1, true, socNone,
       "SELECT * FROM PAUFTRAG WHERE (PAPLAN = 0 OR PAPLAN IS NULL) AND PAAUFTRAG > 0 ORDER BY PAAUFTRAG"},
      {4030, 0, 3, true, socNone,
       "SELECT * FROM PAUFTRAG WHERE (PAPLAN = 0 OR PAPLAN IS NULL) AND PAAUFTRAG >= 3 ORDER BY PAAUFTRAG"},
      {4030, 2, -1, true, socNone,
       "SELECT PAUFTRAG.* FROM PAUFTRAG, ZU_PA_PAK WHERE (PAUFTRAG.PAPLAN = 0 OR PAUFTRAG.PAPLAN IS NULL) AND "
       "PAUFTRAG.PAAUFTRAG = ZU_PA_PAK.PAKEY AND ZU_PA_PAK.PAKNR = 2 ORDER BY PAUFTRAG.PAAUFTRAG"},
      {4070, 0, -1, true, socNone,
       "SELECT PMGRUPPE.PGBEZ, PRUEFMIT.* FROM PRUEFMIT, PMGRUPPE WHERE PRUEFMIT.PMGRUPPE = PMGRUPPE.PGGRUPPE AND "
       "PRUEFMIT.PMPRUEFMIT > 0 ORDER BY PRUEFMIT.PMPRUEFMIT"},
      {4070, 0, 4, false, socNone,
       "SELECT PMGRUPPE.PGBEZ, PRUEFMIT.* FROM PRUEFMIT, PMGRUPPE WHERE PRUEFMIT.PMGRUPPE = PMGRUPPE.PGGRUPPE AND "
       "PRUEFMIT.PMPRUEFMIT = 4 ORDER BY PRUEFMIT.PMPRUEFMIT"},
      {4070, 3, -1, true, socNone,
       "SELECT PMGRUPPE.PGBEZ, PRUEFMIT.*  FROM PRUEFMIT, PMGRUPPE, ZU_PM_PMK WHERE PRUEFMIT.PMGRUPPE = "
       "PMGRUPPE.PGGRUPPE AND PRUEFMIT.PMPRUEFMIT = ZU_PM_PMK.PMKEY AND ZU_PM_PMK.PMKNR = 3 ORDER BY "
       "PRUEFMIT.PMPRUEFMIT"},
      {4220, 0, -1, true, socNone, "SELECT * FROM EREIGTXT WHERE (ETTEXTNR > 0) ORDER BY ETTEXTNR"},
      {4220, 0, 1000, true, socNone, "SELECT * FROM EREIGTXT WHERE (ETTEXTNR >= 1000) ORDER BY ETTEXTNR"},
      {4220, 1000, -1, true, socNone, "SELECT * FROM EREIGTXT WHERE (ETTEXTNR > 0) ORDER BY ETTEXTNR"},
      {4220, 1001, -1, true, socNone,
       "SELECT EREIGTXT.* FROM EREIGTXT, ZU_ET_EK WHERE EREIGTXT.ETTEXTNR = ZU_ET_EK.ETTEXTNR AND ZU_ET_EK.EKNR = "
       "1001 AND (EREIGTXT.ETTEXTNR > 0) ORDER BY EREIGTXT.ETTEXTNR"},
      {4230, 1, -1, true, socNone,
       "SELECT ORDKLASS.* FROM ORDKLASS, ZU_OK_OKK WHERE ORDKLASS.OKKEY = ZU_OK_OKK.OKKEY AND ZU_OK_OKK.OKKKEY = 1 "
       "AND ORDKLASS.OKKEY > 0 ORDER BY ORDKLASS.OKKEY"},
      {4230, 1, -1, true, socSAP, sap + "KATALOG_ID = 1 ORDER BY KATALOG_ENTRY"},
      {4230, 1, 5, true, socSAP, sap + "KATALOG_ID = 1 AND KATALOG_ENTRY >= 5 ORDER BY KATALOG_ENTRY"},
      {4230, 0, -1, true, socSAP, sap + "KATALOG_ID > 0 ORDER BY KATALOG_ENTRY"},
      {4230, 0, 5, false, socSAP, sap + "KATALOG_ID > 0 AND KATALOG_ENTRY = 5 ORDER BY KATALOG_ENTRY"},
      {4240, 2, -1, true, socNone,
       "SELECT PROZPARAMTXT.* FROM PROZPARAMTXT, ZU_PP_PPK WHERE PROZPARAMTXT.PPNR = ZU_PP_PPK.PPNR AND "
       "ZU_PP_PPK.PPKATNR = 2 AND PROZPARAMTXT.PPNR > 0 ORDER BY PROZPARAMTXT.PPNR"},
      {4241, 5, -1, true, socNone, ppw + "PPWNR > 0 AND PPWPPNR = 5 ORDER BY PPWNR"},
      {4247, 5, -1, true, socNone, ppw + "PPWNR > 0 AND PPWPPNR = 5 ORDER BY PPWNR"},
      {4241, 0, -1, true, socNone, ppw + "PPWNR > 0 ORDER BY PPWPPNR, PPWNR"},
      {4241, 5, 2, false, socNone, ppw + "PPWNR = 2 AND PPWPPNR = 5 ORDER BY PPWNR"},
      {4241, 0, 2, true, socNone, ppw + "PPWNR >= 2 ORDER BY PPWNR"},
      {4250, 0, -1, true, socNone,
       "SELECT WERKZEUG.WENR, NEST.* FROM NEST, WERKZEUG WHERE NEST.NEWERKZ = WERKZEUG.WEWERKZ AND NEST.NENEST > 0 "
       "ORDER BY NEST.NENEST"},
      {4250, 4, -1, true, socNone,
       "SELECT WERKZEUG.WENR, NEST.* FROM NEST, WERKZEUG, ZU_NE_NEK WHERE NEST.NEWERKZ = WERKZEUG.WEWERKZ AND "
       "NEST.NENEST = ZU_NE_NEK.NEKEY AND ZU_NE_NEK.NEKNR = 4 ORDER BY NEST.NENEST"},
      {4270, 0, 2, false, socNone, "SELECT * FROM KAT_4270 WHERE KATKEY = 2 ORDER BY KATKEY"},
      {4260, 0, -1, true, socNone, ""},
      {4300, 0, -1, true, socNone, ""},
  };
  for (const Case& t : cases)
    EXPECT_EQ(Entries(c, t.key, t.s, t.k, t.from, t.soc), t.expected) << t.key << " s " << t.s << " k " << t.k;
  // Without sub-catalog tables the sub-catalog is ignored.
  EXPECT_EQ(Entries(Ctx({4000}), 4000, 7, -1, true), "SELECT * FROM KUNDE WHERE KULFDNR > 0 ORDER BY KULFDNR");
}

TEST(CatalogSql, EntriesByNumberBindTheText) {
  const auto c = Ctx();
  struct Case {
    int32_t key, s;
    TSAPorCAQ soc;
    std::string expected;
  };
  const Case cases[] = {
      {4000, 0, socNone, "SELECT * FROM KUNDE WHERE KUNR = :NR"},
      {4000, 3, socNone,
       "SELECT KUNDE.* FROM KUNDE, ZU_KU_KUK WHERE KUNDE.KULFDNR = ZU_KU_KUK.KUKEY AND ZU_KU_KUK.KUKNR = 3 AND "
       "KUNDE.KUNR = :NR"},
      {4030, 0, socNone, "SELECT * FROM PAUFTRAG WHERE (PAPLAN = 0 OR PAPLAN IS NULL) AND PAAUFTRAGNR = :NR"},
      {4070, 2, socNone,
       "SELECT PMGRUPPE.PGBEZ, PRUEFMIT.*  FROM PRUEFMIT, PMGRUPPE, ZU_PM_PMK WHERE PRUEFMIT.PMGRUPPE = "
       "PMGRUPPE.PGGRUPPE AND PRUEFMIT.PMPRUEFMIT = ZU_PM_PMK.PMKEY AND ZU_PM_PMK.PMKNR = 2 AND PRUEFMIT.PMNR = :NR"},
      {4070, 0, socNone,
       "SELECT PMGRUPPE.PGBEZ, PRUEFMIT.* FROM PRUEFMIT, PMGRUPPE WHERE PRUEFMIT.PMGRUPPE = PMGRUPPE.PGGRUPPE AND "
       "PRUEFMIT.PMNR = :NR"},
      {4110, 0, socNone, "SELECT * FROM ERZEUGNIS WHERE EZNUMMER = :NR"},
      {4220, 0, socNone, "SELECT * FROM EREIGTXT WHERE ETCODE = :NR"},
      {4220, 0, socCAQ, ""},
      {4220, 3, socCAQ,
       "SELECT EREIGTXT.* FROM EREIGTXT, ZU_ET_EK WHERE EREIGTXT.ETTEXTNR = ZU_ET_EK.ETTEXTNR AND ZU_ET_EK.EKNR = 3 "
       "AND EREIGTXT.ETCODE = :NR"},
      {4230, 2, socSAP,
       "SELECT KATALOG_ENTRY, CODE, KURZTEXT, BEWERTUNG, FEHLKLASSE, CODEGRUPPE, MUSSTEXTKZ, BB_VORSCH  FROM "
       "SAP_ALL_QAICA WHERE KATALOG_ID = 2 AND CODE = :NR"},
      {4247, 9, socNone, "SELECT PPWNR, PPWNRTEXT, PPWERTTEXT, PPWPPNR FROM PROZPARAMWERT WHERE PPWNRTEXT = :NR"},
      {4250, 1, socNone,
       "SELECT WERKZEUG.WENR, NEST.*  FROM NEST, WERKZEUG, ZU_NE_NEK WHERE NEST.NEWERKZ = WERKZEUG.WEWERKZ AND "
       "NEST.NENEST = ZU_NE_NEK.NEKEY AND ZU_NE_NEK.NEKNR = 1 AND NEST.NEBESCH = :NR"},
      {4250, 0, socNone,
       "SELECT WERKZEUG.WENR, NEST.* FROM NEST, WERKZEUG WHERE NEST.NEWERKZ = WERKZEUG.WEWERKZ AND NEST.NEBESCH = "
       ":NR"},
  };
  for (const Case& t : cases) {
    const TCatalogSql sql = ByNr(c, t.key, t.s, t.soc);
    EXPECT_EQ(sql.Text, t.expected) << t.key << " s " << t.s;
    if (!t.expected.empty()) {
      EXPECT_EQ(sql.Nr.value_or("none"), "A'1") << t.key;
    }
  }
}

TEST(CatalogSql, SubCatalogsAndAssignments) {
  const auto c = Ctx();
  TCatalogSql sql;
  GetSQLSubKatName(c, 4270, 4, sql);
  EXPECT_EQ(sql.Text, "SELECT SUBKATNAME FROM KAT_4270KAT WHERE SUBKATKEY = 4");
  GetSQLSubKatCount(c, 4000, sql);
  EXPECT_EQ(sql.Text, "SELECT COUNT(*) FROM KUNDEKAT WHERE KUKNR > 0");
  GetSQLSubKatList(c, 4000, sql);
  EXPECT_EQ(sql.Text, "SELECT KUKNR, KUKBEZ FROM KUNDEKAT WHERE KUKNR > 0 ORDER BY KUKNR");
  GetSQLSubKatList(c, 4230, sql);
  EXPECT_EQ(sql.Text, "SELECT * FROM ORDKLASSKAT WHERE OKKKEY > 0 ORDER BY OKKKEY");
  GetSQLSubKatByNo(c, 4100, 2, sql);
  EXPECT_EQ(sql.Text, "SELECT AUGKNR, AUGKBEZ FROM AUFTRGEBKAT WHERE AUGKNR = 2");
  GetSQLSubKatByNo(c, 4230, 2, sql);
  EXPECT_EQ(sql.Text, "SELECT * FROM ORDKLASSKAT WHERE OKKKEY = 2");
  GetSQLAssignments(c, 4000, 17, 3, sql);
  EXPECT_EQ(sql.Text, "SELECT KUKEY, KUKNR FROM ZU_KU_KUK WHERE KUKEY = 17 AND KUKNR = 3");
  GetSQLAssignments(c, 4000, 17, 0, sql);
  EXPECT_EQ(sql.Text, "SELECT KUKEY, KUKNR FROM ZU_KU_KUK WHERE KUKEY = 17");
  GetSQLAssignments(c, 4030, 5, 2, sql);
  EXPECT_EQ(sql.Text, "SELECT PAKEY, PAKNR  FROM ZU_PA_PAK WHERE PAKEY = 5 AND PAKNR  = 2");
  GetSQLAssignments(c, 4220, 5, 2000, sql);
  EXPECT_EQ(sql.Text, "SELECT ETTEXTNR, EKNR FROM ZU_ET_EK WHERE ETTEXTNR = 5");
  for (int32_t key : {4241, 4247, 4260}) {
    GetSQLSubKatList(c, key, sql);
    EXPECT_TRUE(sql.Empty()) << key;
    GetSQLAssignments(c, key, 1, 1, sql);
    EXPECT_TRUE(sql.Empty()) << key;
  }
}

TEST(CatalogSql, NothingWhileTheCatalogTablesAreUnusable) {
  auto c = Ctx();
  c.KatalogTablesOK = false;
  TCatalogSql sql{"old", std::string("x")};
  for (int32_t key : {4000, 4070, 4220, 4230, 4241, 4250}) {
    GetSQLEntries(c, key, 0, socNone, -1, true, sql);
    EXPECT_TRUE(sql.Empty() && !sql.Nr) << key;
    GetSQLEntryByNr(c, key, 0, "1", socNone, sql);
    EXPECT_TRUE(sql.Empty() && !sql.Nr) << key;
    GetSQLSubKatCount(c, key, sql);
    EXPECT_TRUE(sql.Empty()) << key;
  }
}

}  // namespace
}  // namespace lorvik
