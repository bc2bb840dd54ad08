#include "db/oracle_services.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(OracleServices, ParsesTnsNames) {
  const char* text = R"(# local services
ORCL =
  (DESCRIPTION =
    (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1521))
    (CONNECT_DATA = (SERVICE_NAME = orcl.example)))

QS1, QS1.WORLD=(DESCRIPTION=(ADDRESS=(HOST=x))(CONNECT_DATA=(SID=qs)))
IFILE = /etc/oracle/other.ora
orcl=(DESCRIPTION=(ADDRESS=(HOST=y)))  # duplicate in another case stays
)";
  std::vector<std::string> want = {"ORCL", "QS1", "QS1.WORLD", "orcl"};
  EXPECT_EQ(ParseTnsNames(text), want);
  EXPECT_TRUE(ParseTnsNames("").empty());
}

}  // namespace
}  // namespace lorvik
