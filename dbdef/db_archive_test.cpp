#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/date_time.h"
#include "core/dialog_box.h"
#include "dbdef/db_copy.h"
#include "dbdef/testing/created_db.h"
#include "dbdef/testing/session_db.h"

namespace lorvik {
namespace {

using testing::DataDbCopy;
using testing::Sqlite3Output;

TDateTime Jan(int day) { return EncodeDate(2020, 1, day); }

// Part 1 with characteristics 1 (values 1-4 on 1 to 4 January) and 2 (values 1-2 on 1 and 2
// January); value 1/2 has an empty WV0005 and no measured value.
void FillSource(const DataDbCopy& db) {
  db.Exec("INSERT INTO TEIL (TETEIL) VALUES (1)");
  db.Exec("INSERT INTO MERKMAL (METEIL, MEMERKMAL) VALUES (1, 1)");
  db.Exec("INSERT INTO MERKMAL (METEIL, MEMERKMAL) VALUES (1, 2)");
  for (int n = 1; n <= 4; ++n)
    db.Exec("INSERT INTO WERTEVAR (WVTEIL, WVMERKMAL, WVUNTERS, WVWERTNR, WVWERT, WVATTRIBUT, WVDATZEIT, WV0005) "
            "VALUES (1, 1, 0, " + std::to_string(n) + ", " + std::to_string(n) + ".5, 0, #2020/01/0" +
            std::to_string(n) + " 10:00:00#, 'E" + std::to_string(n) + "')");
  db.Exec("INSERT INTO WERTEVAR (WVTEIL, WVMERKMAL, WVUNTERS, WVWERTNR, WVWERT, WVATTRIBUT, WVDATZEIT, WV0005) "
          "VALUES (1, 2, 0, 1, 7, 0, #2020/01/01 10:00:00#, 'X')");
  db.Exec("INSERT INTO WERTEVAR (WVTEIL, WVMERKMAL, WVUNTERS, WVWERTNR, WVWERT, WVATTRIBUT, WVDATZEIT, WV0005) "
          "VALUES (1, 2, 0, 2, NULL, 0, #2020/01/02 10:00:00#, '')");
}

class ValueArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    FillSource(src_);
    previous_ = InstallUnattendedDialogBox({});
  }
  void TearDown() override { SetDialogBoxHook(previous_); }
  std::unique_ptr<TDB_Copy> Copy(TOperationType op, bool archive) {
    bool text_or_config = false;
    auto c = std::make_unique<TDB_Copy>(nullptr, nullptr, src_.ConnectionString(), true, dst_.ConnectionString(), true,
                                        op, archive, false, text_or_config, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, false);
    c->WaitMs = [](int) {};
    return c;
  }
  std::string Values(const DataDbCopy& db) {
    return Sqlite3Output(db.path(), "SELECT WVMERKMAL, WVWERTNR, WVATTRIBUT, WVWERT, WV0005 FROM WERTEVAR "
                                    "ORDER BY WVMERKMAL, WVWERTNR");
  }

  DataDbCopy src_, dst_;
  DialogBoxHook previous_;
};

TEST_F(ValueArchive, CopyValuesMovesTheRangeThroughTheProcedureWithNullsKept) {
  auto copy = Copy(TOperationType::otCopy, false);
  EXPECT_EQ(copy->CopyValues(Jan(1), Jan(3)), 0);
  ASSERT_NE(copy->p_destdatabase_rec, nullptr);
  EXPECT_TRUE(copy->p_destdatabase_rec->WVInsertValid);
  // The empty text and the missing value arrive as NULL, not as "" or 0.
  EXPECT_EQ(Values(dst_), "1|1|0|1.5|E1\n1|2|0|2.5|E2\n2|1|0|7.0|X\n2|2|0||\n");
  // An empty range copies nothing.
  EXPECT_EQ(copy->CopyValues(Jan(4), Jan(4)), 0);
  EXPECT_EQ(Sqlite3Output(dst_.path(), "SELECT COUNT(*) FROM WERTEVAR"), "4\n");
  // Destroying the object closes the session it opened.
  copy.reset();
}

TEST_F(ValueArchive, ArchivingKeepsTheNewestValueMarkedUntilTheNextRun) {
  auto copy = Copy(TOperationType::otArchivate, true);
  ASSERT_EQ(copy->CopyValues(Jan(1), Jan(3)), 0);
  ASSERT_EQ(copy->DeleteValues(Jan(1), Jan(3)), 0);
  // Characteristic 2's newest value lay in the range: kept, marked 999, for the numbering.
  EXPECT_EQ(Values(src_), "1|3|0|3.5|E3\n1|4|0|4.5|E4\n2|2|999||\n");
  // A new value of characteristic 2; the next run whose begin lies after the marker deletes it.
  src_.Exec("INSERT INTO WERTEVAR (WVTEIL, WVMERKMAL, WVUNTERS, WVWERTNR, WVWERT, WVATTRIBUT, WVDATZEIT, WV0005) "
            "VALUES (1, 2, 0, 3, 1, 0, #2020/01/04 10:00:00#, 'N')");
  ASSERT_EQ(copy->CopyValues(Jan(3), Jan(6)), 0);
  ASSERT_EQ(copy->DeleteValues(Jan(3), Jan(6)), 0);
  EXPECT_EQ(Values(src_), "1|4|999|4.5|E4\n2|3|999|1.0|N\n");
  EXPECT_EQ(Sqlite3Output(dst_.path(), "SELECT WVMERKMAL, WVWERTNR FROM WERTEVAR ORDER BY 1, 2"),
            "1|1\n1|2\n1|3\n1|4\n2|1\n2|2\n2|3\n");
}

TEST_F(ValueArchive, AnOlderRangeAfterANewerOneLosesNothing) {
  auto copy = Copy(TOperationType::otArchivate, true);
  ASSERT_EQ(copy->CopyValues(Jan(3), Jan(5)), 0);
  ASSERT_EQ(copy->DeleteValues(Jan(3), Jan(5)), 0);
  // The archive's newest value of characteristic 1 is 4: values 1 and 2 are not appended ...
  ASSERT_EQ(copy->CopyValues(Jan(1), Jan(3)), 0);
  ASSERT_EQ(copy->DeleteValues(Jan(1), Jan(3)), 0);
  // ... so they stay in the source; characteristic 2's values went to the archive.
  EXPECT_EQ(Sqlite3Output(src_.path(), "SELECT WVMERKMAL, WVWERTNR FROM WERTEVAR ORDER BY 1, 2"),
            "1|1\n1|2\n1|4\n2|2\n");
}

TEST_F(ValueArchive, AnArchiveThatKeepsEventTextsApartRefusesTheValues) {
  auto copy = Copy(TOperationType::otArchivate, true);
  copy->UseDestEreig = true;
  EXPECT_EQ(copy->CopyValues(Jan(1), Jan(5)), -31);
  EXPECT_EQ(Sqlite3Output(dst_.path(), "SELECT COUNT(*) FROM WERTEVAR"), "0\n");
}

TEST_F(ValueArchive, SignatureRangeBoundsAndFailuresAreReported) {
  auto copy = Copy(TOperationType::otArchivate, true);
  EXPECT_TRUE(copy->CheckSignatureTables());
  EXPECT_EQ(copy->GetMinMaxSignatureSQL(Jan(1), Jan(3)), " WHERE SIGNATUR_ID > -1 AND SIGNATUR_ID < 1");
  src_.Exec("INSERT INTO SIGNATUR_MASTER (SIGNATUR_ID, SIGNATUR_DATE) VALUES (5, #2020/01/02 10:00:00#)");
  src_.Exec("INSERT INTO SIGNATUR_MASTER (SIGNATUR_ID, SIGNATUR_DATE) VALUES (9, #2020/02/01 10:00:00#)");
  EXPECT_EQ(copy->GetMinMaxSignatureSQL(Jan(1), Jan(3)), " WHERE SIGNATUR_ID > 4 AND SIGNATUR_ID < 6");
  // The newest signature of the table is never inside a range.
  EXPECT_EQ(copy->GetMinMaxSignatureSQL(Jan(1), EncodeDate(2020, 3, 1)), " WHERE SIGNATUR_ID > 4 AND SIGNATUR_ID < 9");
  src_.Exec("DROP TABLE SIGNATUR_FILES");
  EXPECT_FALSE(copy->CheckSignatureTables());
  EXPECT_EQ(copy->DeleteSignatures(Jan(1), Jan(3)), -1);
  EXPECT_EQ(Sqlite3Output(src_.path(), "SELECT SIGNATUR_ID FROM SIGNATUR_MASTER ORDER BY 1"), "5\n9\n");
}

}  // namespace
}  // namespace lorvik
