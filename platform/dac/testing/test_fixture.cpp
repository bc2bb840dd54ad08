// The test server's fixture: the catalog a test starts from, read as statements of its dialect.
#include "platform/dac/odbc/odbc_driver.h"
#include "platform/dac/testing/test_server_state.h"

namespace lorvik::dac {
namespace test_server {

std::vector<Token> Tokenize(std::string_view sql, SqlQuoting quoting) {
  std::vector<Token> out;
  for (const SqlToken& t : SqlTokens(sql, quoting)) {
    switch (t.kind) {
      case SqlTokenKind::kString: out.push_back({Token::kString, t.Unquoted(), t.begin}); break;
      case SqlTokenKind::kQuotedName: out.push_back({Token::kQuoted, t.Unquoted(), t.begin}); break;
      case SqlTokenKind::kNumber: out.push_back({Token::kNumber, std::string(t.text), t.begin}); break;
      case SqlTokenKind::kWord: out.push_back({Token::kWord, std::string(t.text), t.begin}); break;
      case SqlTokenKind::kParam:  // ":NAME" as ":" and the name
        out.push_back({Token::kPunct, std::string(1, t.text[0]), t.begin});
        if (t.text.size() > 1) out.push_back({Token::kWord, t.Unquoted(), t.begin + 1});
        break;
      default:  // "::" and ":=" one character each
        for (size_t k = 0; k < t.text.size(); ++k)
          out.push_back({Token::kPunct, std::string(1, t.text[k]), t.begin + k});
        break;
    }
  }
  return out;
}

}  // namespace test_server

void TestServer::Load(std::string_view fixture) {
  // Join continuation lines (starting with a blank) to the item before them.
  std::vector<std::string> items;
  size_t begin = 0;
  while (begin <= fixture.size()) {
    size_t end = fixture.find('\n', begin);
    if (end == std::string_view::npos) end = fixture.size();
    std::string_view line = fixture.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    begin = end + 1;
    if (os::Trim(line).empty() || os::Trim(line).front() == '#') continue;
    if ((line.front() == ' ' || line.front() == '\t') && !items.empty()) {
      items.back() += "\n" + std::string(line);
    } else {
      items.emplace_back(line);
    }
  }
  std::lock_guard lock(state_->mutex);
  for (const std::string& item : items) {
    std::string_view text = os::Trim(item);
    size_t blank = text.find_first_of(" \t");
    std::string_view word = text.substr(0, blank);
    std::string value(blank == std::string_view::npos ? std::string_view() : os::Trim(text.substr(blank)));
    try {
      if (os::EqualsNoCase(word, "version")) {
        state_->version_text = value;
        state_->version = odbc::VersionNumber(value);
      } else if (os::EqualsNoCase(word, "edition")) {
        state_->edition = value;
      } else if (os::EqualsNoCase(word, "schema")) {
        state_->schema = value;
      } else if (os::EqualsNoCase(word, "user")) {
        state_->user = value;
      } else if (os::EqualsNoCase(word, "catalog")) {
        state_->catalog = value;
      } else if (os::EqualsNoCase(word, "system")) {
        // A server reached through another DriverID (ODBC) reports its own system, by its
        // product name as ODBC gives it, or by the DriverID's name.
        state_->system = DatabaseSystemOfProduct(value);
        if (IsSystem(state_->system, DatabaseSystem::kUnknown)) state_->system = DatabaseSystemOf(value);
        if (IsSystem(state_->system, DatabaseSystem::kUnknown))
          throw DacError(ErrorKind::kOther, "system is a product name, MSSQL or Ora");
        state_->oracle = IsSystem(state_->system, DatabaseSystem::kOracle);
        // The server's own owner and catalog, as for that system's DriverID; later lines override.
        SetSystemDefaults(*state_);
      } else if (os::EqualsNoCase(word, "driver")) {
        state_->driver_name = value;
      } else if (os::EqualsNoCase(word, "quote")) {
        state_->identifier_quote = value;
      } else if (os::EqualsNoCase(word, "idcase")) {
        static const char* const kCases[] = {"", "upper", "lower", "sensitive", "mixed"};
        const auto* it = std::find_if(std::begin(kCases) + 1, std::end(kCases),
                                      [&](const char* c) { return os::EqualsNoCase(value, c); });
        if (it == std::end(kCases)) throw DacError(ErrorKind::kOther, "idcase is upper, lower, sensitive or mixed");
        state_->identifier_case = static_cast<int>(it - std::begin(kCases));
      } else if (os::EqualsNoCase(word, "tablespaces")) {
        state_->tablespaces.clear();
        for (const Token& t : Tokenize(value))
          state_->tablespaces.push_back(state_->oracle && t.kind == Token::kWord ? test_server::OracleBareName(t.text) : t.text);
      } else if (os::EqualsNoCase(word, "in")) {
        // "in SCHEMA STATEMENT": a definition made in another schema of the database.
        const size_t gap = value.find_first_of(" \t");
        if (gap == std::string::npos) throw DacError(ErrorKind::kOther, "in is followed by a schema and a statement");
        std::vector<Table>& held = state_->other_schemas[value.substr(0, gap)];
        std::swap(held, state_->tables);
        state_->fixture_in_other_schema = true;
        state_->fixture_schema = value.substr(0, gap);
        bool made = false;
        try {
          made = state_->ApplyDdl(std::string(os::Trim(std::string_view(value).substr(gap))));
        } catch (...) {
          std::swap(held, state_->tables);
          state_->fixture_in_other_schema = false;
          throw;
        }
        std::swap(held, state_->tables);
        state_->fixture_in_other_schema = false;
        if (!made) throw DacError(ErrorKind::kOther, "not a definition");
      } else if (os::EqualsNoCase(word, "collation")) {
        state_->collation = value;
      } else if (!state_->ApplyDdl(std::string(text))) {
        throw DacError(ErrorKind::kOther, "not a fixture item");
      }
    } catch (const DacError& e) {
      throw DacError(ErrorKind::kOther,
                     "test server fixture line \"" + std::string(text) + "\": " + e.what());
    }
  }
}

}  // namespace lorvik::dac
