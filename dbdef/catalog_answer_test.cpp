// The check that a catalog's table list can be the database of a definition.
#include "dbdef/catalog_answer.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(CatalogAnswer, EmptyAndForeignListsCannotBeTheDatabase) {
  const std::vector<std::string> defined = {"TEIL", "MERKMAL", "WERTEVAR"};
  struct Case {
    std::vector<std::string> listed, definition;
    std::string problem;
  };
  const Case cases[] = {
      {{}, defined,
       "The database lists no tables, but the definition of DATA has 3: the database is damaged or not the one "
       "meant, or the login sees none of its tables"},
      {{"PLANTED"}, defined,
       "The database lists 1 table (PLANTED), but none of the 3 of the definition of DATA: it is not a DATA database"},
      {{"TXTAVAIL", "CZE"}, defined,
       "The database lists 2 tables (TXTAVAIL, ...), but none of the 3 of the definition of DATA: it is not a DATA "
       "database"},
      {{"CZE", "teil"}, defined, ""},  // an older database that holds some of them, in its own case
      {{"TEIL", "MERKMAL", "WERTEVAR"}, defined, ""},
      {{}, {}, ""},  // nothing defined, nothing to miss
  };
  for (const Case& c : cases) EXPECT_EQ(CatalogAnswerProblem(c.listed, c.definition, "DATA"), c.problem);
}

}  // namespace
}  // namespace lorvik
