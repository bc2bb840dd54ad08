// A key the ODBC advanced options give twice: the first item counts, as the connection text's
// reader takes a repeated key and as the ODBC driver manager reads a repeated keyword.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dac/odbc/odbc_connection_string.h"
#include "platform/os/text_case.h"

namespace lorvik::dac::odbc {
namespace {

// The value the driver reads for `key`: its first item in the string sent.
std::string FirstValue(const std::string& text, const char* key) {
  for (const ConnectionItem& item : ReadOdbcAttributes(text))
    if (os::EqualsNoCase(item.key, key)) return item.value;
  return "(none)";
}

// Of a key given twice the first item is sent, also where a derived item takes its place. Sorted as
// the connection keeps its options ("No" before "Yes").
TEST(OdbcRepeatedOption, TheFirstItemOfARepeatedKeyCounts) {
  struct Case {
    const char* advanced;
    const char* key;
    const char* first;
  };
  const Case cases[] = {
      {"TrustServerCertificate=No", "TrustServerCertificate", "No"},  // control: one item
      {"Encrypt=No", "Encrypt", "No"},                                  // control: replaces the derived one
      {"TrustServerCertificate=No;TrustServerCertificate=Yes", "TrustServerCertificate", "No"},
      {"Encrypt=No;Encrypt=Yes", "Encrypt", "No"},
      {"Encrypt=No;encrypt=Yes", "Encrypt", "No"},
      {"PWD=first;PWD=second", "PWD", "first"},
  };
  OdbcConnectParams p;
  p.system = DatabaseSystem::kMSSQL;
  p.server = "db1";
  p.database = "QDAS";
  p.user_name = "sa";
  p.password = "geheim";
  for (const Case& c : cases) {
    p.odbc_advanced = c.advanced;
    const std::string text = BuildOdbcConnectionString(p, {"ODBC Driver 18 for SQL Server"});
    EXPECT_EQ(FirstValue(text, c.key), c.first) << c.advanced << " -> " << text;
  }
}

}  // namespace
}  // namespace lorvik::dac::odbc
