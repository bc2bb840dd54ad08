#include "db/order_list.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(OrderList, AddsThreeFormsPerColumn) {
  TOrderList l;
  l.add("T", "B");
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.items()[0].FFld, "B ASC");
  EXPECT_EQ(l.items()[1].FFld, "B DESC");
  EXPECT_EQ(l.items()[2].FFld, "B");
  EXPECT_TRUE(l.CheckTabFld("T", "B DESC"));
  EXPECT_FALSE(l.CheckTabFld("t", "B"));
  EXPECT_FALSE(l.CheckTabFld("T", "b"));
}

TEST(OrderList, FiltersEncryptedOrderItems) {
  TOrderList enc;
  enc.add("T", "B");
  enc.add("T", "C");
  enc.add("U", "X");
  struct {
    const char* sql;
    const char* want;
  } cases[] = {
      {"SELECT A, B FROM T ORDER BY B ASC, A", "SELECT A, B FROM T ORDER BY A"},
      {"SELECT A, B FROM T WHERE A > 1 ORDER BY B, C", "SELECT A, B FROM T WHERE A > 1 "},
      {"SELECT * FROM T, U WHERE T.K = U.K ORDER BY X", "SELECT * FROM T, U WHERE T.K = U.K "},
      {"SELECT * FROM T,U ORDER BY A,X DESC", "SELECT * FROM T,U ORDER BY A"},
      {"SELECT * FROM T ORDER BY T.B DESC, A", "SELECT * FROM T ORDER BY A"},
      {"SELECT * FROM T ORDER BY dbo.T.B DESC", "SELECT * FROM T "},
      {"SELECT * FROM t ORDER BY B", "SELECT * FROM t ORDER BY B"},
      {"SELECT * FROM T ORDER BY b", "SELECT * FROM T ORDER BY b"},
      {"select a from T order by C, a", "select a from T ORDER BY a"},
      {"UPDATE T SET A = 1 ORDER BY B", "UPDATE T SET A = 1 ORDER BY B"},
      {"SELECT A FROM T", "SELECT A FROM T"},
  };
  for (const auto& c : cases) EXPECT_EQ(FilterOrderByEncrypted(c.sql, enc), c.want) << c.sql;
}

TEST(OrderList, IndexFieldNames) {
  EXPECT_EQ(OrderByToIndexFieldNames("A ASC,B DESC,C"), "A:A;B:D;C");
}

}  // namespace
}  // namespace lorvik
