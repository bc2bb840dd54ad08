/*
 * Checks the binding methods directly, the comma list splitting, and whole expressions run through
 * the evaluator. The method cases sit in one table, and their results are compared as text through
 * Show. The expression tests supply their own scopes as lambdas but find their methods in the
 * program's shared registry, so they also depend on its registration at first use.
 */
#include "datamodel/binding_methods.h"

#include <gtest/gtest.h>

#include "datamodel/binding_expression.h"

namespace lorvik {
namespace {

using V = TBindValue;
// Spelled out again because the constant in the implementation has internal linkage; a change
// there makes the table cases fail.
const std::string kNullGuid = "{00000000-0000-0000-0000-000000000000}";

// Marks Empty explicitly, since ToText gives an empty string both for it and for an empty text.
// The kind is lost: Int(2) and Str("2") both show as 2.
std::string Show(const TBindValue& v) {
  if (v.IsEmpty()) return "<empty>";
  return v.ToText();
}

TEST(BindingMethods, ResultsOfTheMethodTable) {
  struct Case {
    const char* what;
    TBindMethod method;
    std::vector<TBindValue> args;
    std::string expected;
  };
  // Near-identical rows differ in the kind of the argument: Int(3) is found in "1,2,3", while
  // Int64(3) and Bool(true) give -1. Changing V::Int to V::Int64 in a row therefore changes what
  // it tests.
  const Case cases[] = {
      {"then", IfThenElseInt, {V::Bool(true), V::Int(1), V::Int(2)}, "1"},
      {"else", IfThenElseInt, {V::Bool(false), V::Int(1), V::Int(2)}, "2"},
      {"empty condition", IfThenElseInt, {V::Empty(), V::Int(1), V::Int(2)}, "<empty>"},
      {"no Boolean", IfThenElseInt, {V::Str("maybe"), V::Int(1), V::Int(2)}, "<empty>"},
      {"or false", BoolOr, {V::Bool(false), V::Bool(false)}, "False"},
      {"or true", BoolOr, {V::Bool(false), V::Bool(true)}, "True"},
      {"ordinal", EnumToInt, {V::Enum(3)}, "3"},
      {"ordinal above a byte", EnumToInt, {V::Enum(256)}, "<empty>"},
      {"found", FindPosInList, {V::Int(3), V::Str("1,2,3")}, "2"},
      {"absent", FindPosInList, {V::Int(4), V::Str("1,2,3")}, "-1"},
      {"Boolean sought", FindPosInList, {V::Bool(true), V::Str("1,2,3")}, "-1"},
      {"64-bit sought", FindPosInList, {V::Int64(3), V::Str("1,2,3")}, "-1"},
      {"text any case", FindPosInList, {V::Str("B"), V::Str("a,b")}, "1"},
      {"blanks split", FindPosInList, {V::Str("c"), V::Str("a b,c")}, "2"},
      {"entry", FindEntryInList, {V::Int(1), V::Str("10,20,30")}, "20"},
      {"entry beyond", FindEntryInList, {V::Int(3), V::Str("10,20,30")}, "-1"},
      {"entry negative", FindEntryInList, {V::Int(-1), V::Str("10,20,30")}, "-1"},
      {"entry no integer", FindEntryInList, {V::Int(0), V::Str("x,20")}, "<empty>"},
      {"string found", FindStringEntryInList, {V::Str("{B}"), V::Str("{A},{b}")}, "1"},
      {"string absent", FindStringEntryInList, {V::Str("{C}"), V::Str("{A},{B}")}, "-1"},
      {"string of integer", FindStringEntryInList, {V::Int(1), V::Str("{A},{B}")}, "0"},
      {"item", FindItemIndexByString, {V::Int(1), V::Str("a,b")}, "b"},
      {"item beyond", FindItemIndexByString, {V::Int(2), V::Str("a,b")}, kNullGuid},
      {"item by text", FindItemIndexByString, {V::Str("1"), V::Str("a,b")}, kNullGuid},
      {"round half even", Round, {V::Float(2.5)}, "2"},
  };
  // The label names the failing row, and EXPECT lets the remaining rows run.
  for (const Case& c : cases) EXPECT_EQ(Show(c.method(c.args)), c.expected) << c.what;
}

TEST(BindingMethods, WrongArgumentCountRaisesTheEngineMessage) {
  try {
    IfThenElseInt({V::Bool(true), V::Int(1)});
    // Reached only when the call returns normally, so a missing exception cannot pass unnoticed.
    FAIL() << "no error";
  } catch (const TBindingError& e) {
    EXPECT_STREQ(e.what(), "Expected 3 arguments, but received 2");
  }
  EXPECT_THROW(FindPosInList({V::Int(1)}), TBindingError);
}

TEST(BindingMethods, CommaListsSplitLikeACommaText) {
  // Six items: the blanks around b are dropped, the quotes keep "c d" together, the double comma
  // gives an empty item and the final comma another.
  EXPECT_EQ(SplitCommaList("a, b ,\"c d\",,e,"),
            (std::vector<std::string>{"a", "b", "c d", "", "e", ""}));
  EXPECT_EQ(SplitCommaList(",{A}"), (std::vector<std::string>{"", "{A}"}));
  // Without the C++ escapes the input is "say ""hi""", one quoted item in which each doubled quote
  // becomes a single one.
  EXPECT_EQ(SplitCommaList("\"say \"\"hi\"\"\""), (std::vector<std::string>{"say \"hi\""}));
}

TEST(BindingExpression, EvaluatesScopesComparisonsAndCalls) {
  // The src scope answers 2 for Mode and true for any other property; default answers 0 for
  // everything.
  const std::vector<TBindScope> scopes = {
      {"src", [](std::string_view p) { return p == "Mode" ? V::Int(2) : V::Bool(true); }},
      {"default", [](std::string_view) { return V::Int(0); }}};
  EXPECT_EQ(Show(EvaluateBindingExpression("src.Mode = 2", scopes)), "True");
  EXPECT_EQ(Show(EvaluateBindingExpression("src.Mode <> 2", scopes)), "False");
  EXPECT_EQ(Show(EvaluateBindingExpression("IfThenElseInt(src.Checked,2,-7)", scopes)), "2");
  // With Mode 2 against 0, both comparisons are False, so BoolOr gives False and the third
  // argument, 255, is chosen.
  EXPECT_EQ(Show(EvaluateBindingExpression(
                "IfThenElseInt(BoolOr(src.Mode = default.Mode,src.Mode <> 2),0,255)", scopes)),
            "255");
  // Works because the scope gives an Integer; the 2 is the second item, at position 1.
  EXPECT_EQ(Show(EvaluateBindingExpression("FindPosInList(src.Mode,\"5,2,9\")", scopes)), "1");
  EXPECT_THROW(EvaluateBindingExpression("nowhere.Mode", scopes), TBindingError);
  EXPECT_THROW(EvaluateBindingExpression("Unknown(src.Mode)", scopes), TBindingError);
  // The missing right side fails in the parser with "value expected"; it does not count as Empty.
  EXPECT_THROW(EvaluateBindingExpression("src.Mode = ", scopes), TBindingError);
}

}  // namespace
}  // namespace lorvik
