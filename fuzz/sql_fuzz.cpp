// SQL texts: the scanner, the script splitter in both dialects, and the embedded database's
// statement adapter.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dac/error.h"
#include "platform/dac/script_engine.h"
#include "platform/dac/sql_scanner.h"
#include "platform/dac/sqlite/access_sql.h"

using namespace lorvik::dac;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)SqlTokens(text);
  std::vector<std::string> lines;
  size_t b = 0;
  for (size_t e; (e = text.find('\n', b)) != std::string::npos; b = e + 1) lines.push_back(text.substr(b, e - b));
  lines.push_back(text.substr(b));
  for (ScriptDialect d : {ScriptDialect::kSemicolon, ScriptDialect::kGoLines}) {
    std::vector<ScriptStatement> out;
    std::string error;
    (void)SplitScript(lines, d, out, error);
  }
  try {
    AccessDdl ddl;
    (void)ParseAccessDdl(text, ddl);
  } catch (const DacError&) {
    // rejected input is an expected outcome here
  }
  try {
    (void)TranslateAccessSql(text);
  } catch (const DacError&) {
    // rejected input is an expected outcome here
  }
  return 0;
}
