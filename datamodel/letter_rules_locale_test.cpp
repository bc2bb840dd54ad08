// Letters, digits and blanks of names, formats and SQL are judged by ASCII rules, and texts are
// cut between whole UTF-8 characters, under every locale of a user: under a single-byte locale
// such as tr_TR.ISO-8859-9 the C library counts 65 bytes above 127 as letters, so a locale-bound
// test takes the lead byte of "ä" or "µ" for a letter and splits the character.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/text_utils.h"
#include "datamodel/binding_expression.h"
#include "datamodel/binding_methods.h"
#include "platform/dac/command.h"
#include "platform/dac/error.h"
#include "platform/dac/query.h"
#include "platform/dac/sql_params.h"
#include "platform/dac/testing/test_db.h"
#include "platform/os/numeric_locale_for_tests.h"

namespace lorvik {
namespace {

std::string WithoutPart(std::string_view format, char letter) {
  std::string out;
  RemoveFormatPart(format, letter, out);
  return out;
}

std::string ParamNames(const std::string& sql) {
  std::string out;
  for (const std::string& name : dac::ParseSqlParams(sql).param_names) out += (out.empty() ? "" : ",") + name;
  return out;
}

std::string FirstValue(dac::Connection& c, const char* sql) {
  dac::Query q(&c);
  q.SetSQL(sql);
  q.Open();
  return q.Fields(0).AsString();
}

// A column and its parameter named beyond ASCII, written and read back on the embedded database.
std::string ParamRoundTrip() {
  dac::testing::TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE T (LÄNGE INTEGER)");
  dac::Command ins(c.get());
  ins.SetCommandText("INSERT INTO T (LÄNGE) VALUES (:NEW_LÄNGE)");
  ins.ParamByName("NEW_LÄNGE").value = dac::Value(7);
  ins.Execute();
  return FirstValue(*c, "SELECT LÄNGE FROM T");
}

// A stored procedure and its parameter named beyond ASCII, kept and called by name.
std::string ProcedureRoundTrip() {
  dac::testing::TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE T (A INTEGER)");
  c->ExecSQL("CREATE PROCEDURE Maß_Einfügen (@Länge int) AS INSERT INTO T (A) VALUES (@Länge)");
  dac::Command call(c.get());
  call.SetStoredProcName("Maß_Einfügen");
  call.AddParam("@Länge").value = dac::Value(5);
  call.Execute();
  return FirstValue(*c, "SELECT A FROM T");
}

// Names of binding expressions are ASCII by nature: a name ends before the first other byte.
std::string BindingError(const std::string& expression) {
  const std::vector<TBindScope> scopes = {{"src", [](std::string_view) { return TBindValue::Int(1); }}};
  try {
    EvaluateBindingExpression(expression, scopes);
  } catch (const TBindingError& e) {
    return e.what();
  }
  return "no error";
}

TEST(LetterRules, TheSameUnderEveryLocale) {
  struct Place {
    const char* what;
    std::function<std::string()> run;
    std::string expected;
  };
  const std::vector<Place> places = {
      {"format part before a sign", [] { return WithoutPart("yyyyµ", 'y'); }, ""},
      {"format part before a wide separator", [] { return WithoutPart("yyyy年mm月dd日", 'y'); }, "mm月dd日"},
      {"format part after a wide separator", [] { return WithoutPart("hh時nn", 'n'); }, "hh"},
      {"SQL parameter names", [] { return ParamNames("UPDATE T SET LÄNGE = :NEW_LÄNGE WHERE A=:µm"); },
       "NEW_LÄNGE,µm"},
      {"SQL parameter on the database", ParamRoundTrip, "7"},
      {"stored procedure names", ProcedureRoundTrip, "5"},
      {"binding expression names", [] { return BindingError("src.Größe = 1"); },
       "Binding expression \"src.Größe = 1\": unexpected text at 7"},
  };
  std::string missing;
  for (const char* locale : {"C", "de_DE.UTF-8", "tr_TR.UTF-8", "tr_TR.ISO-8859-9"}) {
    os::ScopedLocale scope(locale);
    if (!scope.Active()) {
      missing += std::string(" ") + locale;
      continue;
    }
    for (const Place& p : places) {
      std::string got;
      try {
        got = p.run();
      } catch (const std::exception& e) {
        got = std::string("error: ") + e.what();
      }
      EXPECT_EQ(got, p.expected) << p.what << " under " << locale;
    }
  }
  if (!missing.empty()) GTEST_SKIP() << "locales missing (scripts/setup makes them):" << missing;
}

}  // namespace
}  // namespace lorvik
