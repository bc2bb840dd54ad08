// The structure comparison on real embedded databases made by database creation: a fresh
// database of every kind compares clean, and each kind of damage is found with its exact text.
#include "dbdef/db_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/db_connection.h"
#include "dbdef/testing/created_db.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "platform/dac/testing/test_db.h"

namespace lorvik {
namespace {

using lorvik::testing::CreatedDb;

struct CompareRun {
  int result = 0;
  TDiffTree tree = TDiffTree::WithStandardRoots();
  std::string diffprot;
  bool srcUnicode = false, dstUnicode = false;
};

CompareRun Compare(const CreatedDb& db, const std::string& kind, bool wvplus = true) {
  CompareRun run;
  const std::string prot = db.dir() + "/diff.txt";
  run.result = CompareDBStructure(nullptr, kind, false, db.ConnectionString(), true, run.tree, nullptr, nullptr,
                                  nullptr, run.srcUnicode, run.dstUnicode, prot, true, wvplus);
  std::ifstream in(prot, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  run.diffprot = ss.str();
  return run;
}

const char kCleanProt[] =
    "Fehlende Tabellen\nFehlende Tabellenspalten\nFehlender Unique Index\nFehlender Fremdschl\xC3\xBCssel\n"
    "Fehlende Sequence\nFehlender Trigger\n";

TEST(StructureCompareEmbedded, EveryFreshKindComparesClean) {
  for (const char* kind : {"TEXT", "CONFIG", "DATA", "MONITORING", "CACHE"}) {
    CreatedDb db(kind);
    CompareRun run = Compare(db, kind);
    EXPECT_EQ(run.result, 0) << kind << "\n" << run.diffprot;
    EXPECT_EQ(run.diffprot, kCleanProt) << kind;
  }
}

TEST(StructureCompareEmbedded, EachDamageIsFoundWithItsText) {
  CreatedDb db("DATA");
  for (const char* sql : {"DROP TABLE ABT", "ALTER TABLE TEIL DROP COLUMN TEBEM",
                          "ALTER TABLE TEIL ALTER COLUMN TETEILNR TEXT(20)",
                          "ALTER TABLE TEIL ALTER COLUMN TEKUNDEKEY TEXT(10)",
                          "ALTER TABLE EG_AEND_ZD ALTER COLUMN EGZ_ID INTEGER", "DROP INDEX WVTMW ON WERTEVAR",
                          "ALTER TABLE EG_AEND DROP CONSTRAINT PK_EG_AEND"})
    db.Exec(sql);
  CompareRun run = Compare(db, "DATA");
  EXPECT_EQ(run.result, -31);
  EXPECT_EQ(run.diffprot,
            "Fehlende Tabellen\n"
            "\tABT\n"
            "Fehlende Tabellenspalten\n"
            "\tEG_AEND_ZD\n"
            "\t\tDifferent field types : EGZ_ID AUTOINC\n"
            "\tTEIL\n"
            "\t\tField too small : TETEILNR Length : 20 < 40\n"
            "\t\tMissing : TEBEM\n"
            "\t\tDifferent field types : TEKUNDEKEY WideString <> Int32\n"
            "Fehlender Unique Index\n"
            "\tEG_AEND\n"
            "\t\tPK_EG_AEND\n"
            "\tWERTEVAR\n"
            "\t\tWVTMW\n"
            "Fehlender Fremdschl\xC3\xBCssel\n"
            "Fehlende Sequence\n"
            "Fehlender Trigger\n");
  // The column node carries its pairing record.
  const TDiffNode& teil = run.tree[drMissingColumns][1];
  ASSERT_TRUE(teil[0].Data);
  EXPECT_EQ(teil[0].Data->FieldName, "TETEILNR");
  EXPECT_EQ(teil[0].Data->DestLen, 20u);
  EXPECT_EQ(teil[0].Data->SourceLen, 40u);
  EXPECT_EQ(teil[1].Data->DestPos, -1);
  EXPECT_TRUE(run.srcUnicode);
  EXPECT_TRUE(run.dstUnicode);
}

TEST(StructureCompareEmbedded, MissingSideGivesMinusTwoNeverUpToDate) {
  CreatedDb db("CACHE");
  CompareRun run;
  // "data" is no kind name: it is taken for data.UDL, which does not exist.
  EXPECT_EQ(CompareDBStructure(nullptr, "data", false, db.ConnectionString(), true, run.tree, nullptr, nullptr,
                               nullptr, run.srcUnicode, run.dstUnicode, {}, true, true),
            -2);
  // Without SkipFileCheck a source or destination that is no file fails the existence test:
  // nothing is compared, and that is never reported as "no differences".
  EXPECT_EQ(CompareDBStructure(nullptr, "/nonexistent/x.mdb", false, db.ConnectionString(), true, run.tree, nullptr,
                               nullptr, nullptr, run.srcUnicode, run.dstUnicode, {}, false, true),
            -2);
  EXPECT_EQ(CompareDBStructure(nullptr, "CACHE", false, "/nonexistent/x.udl", false, run.tree, nullptr, nullptr,
                               nullptr, run.srcUnicode, run.dstUnicode, {}, false, true),
            -2);
  // A kind name needs no flag: it selects the built-in definition.
  EXPECT_EQ(CompareDBStructure(nullptr, "CACHE", false, db.ConnectionString(), true, run.tree, nullptr, nullptr,
                               nullptr, run.srcUnicode, run.dstUnicode, {}, false, true),
            0);
}

}  // namespace
}  // namespace lorvik
