/*
 * Checks what a binding registry holds, in which order and how it is looked up, and what the
 * converters make of edge values. The first two tests use the program-wide registry behind
 * BindingRegistry(), while the shutdown test fills a local one, so that emptying it leaves the
 * shared one whole. The converter cases call the functions directly, without a registry. A method
 * added to the shared registry has to be removed again before its test ends.
 */
#include "datamodel/binding_registry.h"

#include <gtest/gtest.h>

#include "datamodel/binding_converters.h"
#include "datamodel/binding_expression.h"

namespace lorvik {
namespace {

using V = TBindValue;
// Order matters here and in kFive: both are compared element by element with what the registry
// returns.
const std::vector<std::string> kSeven = {"IfThenElseInt", "BoolOr", "EnumToInt", "FindPosInList",
                                         "FindEntryInList", "FindStringEntryInList",
                                         "FindItemIndexByString"};
const std::vector<std::string> kFive = {"IntToEingabeRichtung", "QDateTimeToLong", "QLongToDateTime",
                                        "IntToAnfangEndeStatus", "AnfangEndeStatusToInt"};

// A control that knows its class and its base class.
class FakeControl : public TBindControl {
 public:
  explicit FakeControl(std::string cls) : cls_(std::move(cls)) {}
  TControlKind Kind() const override { return TControlKind::Other; }
  bool HasProperty(std::string_view) const override { return true; }
  TBindValue GetProperty(std::string_view) const override { return V::Empty(); }
  void SetProperty(std::string_view, const TBindValue&) override {}
  // Matches the own class or the one fixed base by exact spelling, so a callback registered for
  // TEditLike does not fire for the TButtonLike control.
  bool InheritsFrom(std::string_view c) const override { return c == cls_ || c == "TWinControl"; }

 private:
  std::string cls_;
};

std::string ShowKind(const TBindValue& v) {
  if (v.IsEmpty()) return "<empty>";
  // Indexed by the number of the kind, so the names must stand in the order of that enumeration.
  // The first slot only keeps the others aligned, as empty values have already returned.
  const char* kinds[] = {"empty", "bool", "int", "int64", "enum", "float", "text", "object"};
  return std::string(kinds[static_cast<int>(v.kind)]) + " " + v.ToText();
}

TEST(BindingRegistry, ProgramRegistryHoldsTheMethodsAndConvertersInOrder) {
  std::vector<std::string> methods = {"Round"};
  methods.insert(methods.end(), kSeven.begin(), kSeven.end());
  EXPECT_EQ(BindingRegistry().MethodIDs(), methods);
  EXPECT_EQ(BindingRegistry().ConverterIDs(), kFive);
  // The lower-case spelling shows that method lookup ignores case.
  EXPECT_EQ(BindingRegistry().FindMethod("ifthenelseint"), &IfThenElseInt);
  const TOutputConverterInfo* c = BindingRegistry().FindConverter("Integer", "TDateTime");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->ID, "QLongToDateTime");
  EXPECT_EQ(c->DisplayName, "QLongToDateTime");
  EXPECT_EQ(BindingRegistry().FindConverter("Integer", "Int64"), nullptr);
}

TEST(BindingRegistry, ExpressionsCallWhatIsRegistered) {
  const std::vector<TBindScope> none;
  auto twice = [](const std::vector<TBindValue>& a) { return V::Int(a.at(0).i * 2); };
  BindingRegistry().RegisterMethod({"Twice", "Twice", "", true, "", twice});
  EXPECT_EQ(ShowKind(EvaluateBindingExpression("Twice(21)", none)), "int 42");
  // Without this the extra method would stay in the shared registry and break the exact list that
  // the test above expects, if that one ran later.
  BindingRegistry().UnregisterMethod("Twice");
  EXPECT_THROW(EvaluateBindingExpression("Twice(21)", none), TBindingError);
}

TEST(BindingRegistry, ShutdownRemovesConvertersAndMethodsButKeepsTheCallback) {
  TBindingRegistry r;
  RegisterCustomMethods(r);
  RegisterCustomOutputConverters(r);
  int calls = 0;
  RegisterCustomCallbackFunctions(r, {"TEditLike", "TCheckLike"}, [&calls](TBindControl&, const TBindValue&) {
    ++calls;
    return false;
  });
  EXPECT_EQ(r.MethodIDs(), kSeven);
  EXPECT_EQ(r.ConverterIDs(), kFive);

  FakeControl edit("TEditLike"), button("TButtonLike");
  EXPECT_FALSE(r.CallPropertyCallbacks(edit, "Tag", V::Int(255)));  // the binding still assigns
  EXPECT_FALSE(r.CallPropertyCallbacks(edit, "Text", V::Int(255)));
  EXPECT_FALSE(r.CallPropertyCallbacks(button, "Tag", V::Int(255)));
  // Only the first call counts: the second names another property and the third control has
  // another class.
  EXPECT_EQ(calls, 1);

  ShutdownBindingRegistry(r);
  EXPECT_TRUE(r.MethodIDs().empty());
  EXPECT_TRUE(r.ConverterIDs().empty());
  EXPECT_EQ(r.FindMethod("BoolOr"), nullptr);
  EXPECT_EQ(r.PropertyCallbackCount(), 1u);
  r.CallPropertyCallbacks(edit, "tag", V::Int(1));
  EXPECT_EQ(calls, 2);
}

TEST(BindingRegistry, Converters) {
  struct Case {
    const char* what;
    TBindConverter fn;
    TBindValue in;
    std::string expected;
  };
  // Day 25569 is 1970-01-01, so 25570.5 gives 1.5 * 86400 = 129600 seconds, and 86400 seconds give
  // day 25570. The enumerations keep the low byte: 258 = 256 + 2 gives 2, and -1 gives 255.
  const Case cases[] = {
      {"direction", IntToEingabeRichtung, V::Int64(3), "enum 3"},
      {"direction low byte", IntToEingabeRichtung, V::Int64(258), "enum 2"},
      {"direction of -1", IntToEingabeRichtung, V::Int64(-1), "enum 255"},
      {"direction of empty", IntToEingabeRichtung, V::Empty(), "<empty>"},
      {"date to seconds", QDateTimeToLong, V::Float(25570.5), "int 129600"},
      {"date before 1900", QDateTimeToLong, V::Float(-1.0), "int 0"},
      {"date of text", QDateTimeToLong, V::Str("x"), "<empty>"},
      {"seconds to date", QLongToDateTime, V::Int(86400), "float 25570"},
      {"negative seconds", QLongToDateTime, V::Int(-5), "float 25569"},
      {"status", IntToAnfangEndeStatus, V::Int(14), "enum 14"},
      {"status low byte", IntToAnfangEndeStatus, V::Int(256 + 5), "enum 5"},
      {"status to int", AnfangEndeStatusToInt, V::Enum(3), "int 3"},
      {"status of empty", AnfangEndeStatusToInt, V::Empty(), "<empty>"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShowKind(c.fn(c.in)), c.expected) << c.what;
}

}  // namespace
}  // namespace lorvik
