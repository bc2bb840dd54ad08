/*
 * Checks the JSON writer and reader against each other and against exact texts. A set of small
 * classes and records is described through type-info functions, RegisterAll makes them findable by
 * name, and the tests then push objects through Marshal, Unmarshal or both. The expected strings
 * are compared character by character, so the order of registered fields, the numbering of ids and
 * the wording of errors are all part of what is fixed here. The small text helpers create a fresh
 * marshaller or reader per call, while tests that build their own show what carries over between
 * passes.
 */
#include "json/json_marshal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/errors.h"
#include "json/json_unmarshal.h"
#include "platform/os/text_case.h"

namespace lorvik {

// Test types of a module named "MarshalTest".
enum class TShade : uint8_t { shLight, shDark, shGrey };
// The specialization stands before the classes that use TShade, because C++ requires it to be
// declared before the first use that would instantiate the general template. The static local
// creates the type once and hands out the same pointer afterwards. Names follow the order of the
// enum values, so shGrey, value 2, is the third string.
template <> struct TypeOfImpl<TShade> {
  static const TTypeInfo* Get() {
    static const TTypeInfo* t = MakeEnumType<TShade>("MarshalTest", "TShade", {"shLight", "shDark", "shGrey"});
    return t;
  }
};

namespace {

// Written as a nested node with a type and fields but no id: a record is held by value, so there
// is no identity that a reference could point to.
struct TSpot {
  int32_t X = 0;
  double Y = 0;
  std::string Tag;
  static const TTypeInfo* StaticTypeInfo() {
    return MakeRecordType<TSpot>("MarshalTest", "TSpot",
        [] { return std::vector<TFieldInfo>{Field<&TSpot::X>("X"), Field<&TSpot::Y>("Y"), Field<&TSpot::Tag>("Tag")}; });
  }
};

// The element-count part of a generic list: written as its count alone.
struct TListHelper {
  int32_t FCount = 0;
  // Registered, yet absent from the output: a helper of {2, 8} is written as the plain number 2.
  // The capacity therefore cannot be recovered by reading.
  int32_t FCapacity = 0;
  static const TTypeInfo* StaticTypeInfo() {
    return MakeRecordType<TListHelper>("MarshalTest", "TListHelper",
        [] { return std::vector<TFieldInfo>{Field<&TListHelper::FCount>("FCount"), Field<&TListHelper::FCapacity>("FCapacity")}; });
  }
};

class TNode : public TObject {
 public:
  std::string Name;
  // Owning pointer, so two nodes that point at each other keep each other alive until one link is
  // reset, and a long chain is destroyed recursively unless it is unlinked step by step.
  std::shared_ptr<TNode> Next;
  LORVIK_CLASS_INFO()
};
const TTypeInfo* TNode::StaticClassInfo() {
  return MakeClassType<TNode, TObject>("MarshalTest", "TNode",
      [] { return std::vector<TFieldInfo>{Field<&TNode::Name>("Name"), Field<&TNode::Next>("Next")}; });
}

class TEmpty : public TObject {
 public:
  LORVIK_CLASS_INFO()
};
const TTypeInfo* TEmpty::StaticClassInfo() {
  // An empty field list is still a valid description; the object is written with "fields":{} and
  // not without that member.
  return MakeClassType<TEmpty, TObject>("MarshalTest", "TEmpty", [] { return std::vector<TFieldInfo>{}; });
}

// Holds one field for each kind of value the format handles, plus a null object and a method
// pointer. A new kind needs a member here, an entry in the field list, a value in MakeSample and
// its text in kSampleJson.
class TSample : public TObject {
 public:
  int32_t Count = 0;
  int64_t Big = 0;
  double Ratio = 0;
  bool Active = false;
  TShade Shade = TShade::shLight;
  char16_t Letter = 0;
  std::string Text;
  TSet<TShade> Shades;
  TSet<uint8_t> Numbers;
  std::vector<std::vector<int32_t>> HintArray;
  std::array<int16_t, 3> Triple{};
  TSpot Spot;
  TListHelper FListHelper;
  std::shared_ptr<TNode> Node;
  std::shared_ptr<TNode> Missing;
  // Has no JSON form: the writer skips it and records a warning, which is why it is missing from
  // kSampleJson.
  TNotifyEvent OnChange;
  LORVIK_CLASS_INFO()
};
const TTypeInfo* TSample::StaticClassInfo() {
  // Members appear in the JSON in the order of this list, so moving an entry changes the text that
  // kSampleJson must match.
  return MakeClassType<TSample, TObject>("MarshalTest", "TSample", [] { return std::vector<TFieldInfo>{
      Field<&TSample::Count>("Count"), Field<&TSample::Big>("Big"), Field<&TSample::Ratio>("Ratio"),
      Field<&TSample::Active>("Active"), Field<&TSample::Shade>("Shade"), Field<&TSample::Letter>("Letter"),
      Field<&TSample::Text>("Text"), Field<&TSample::Shades>("Shades"), Field<&TSample::Numbers>("Numbers"),
      Field<&TSample::HintArray>("HintArray"), Field<&TSample::Triple>("Triple"), Field<&TSample::Spot>("Spot"),
      Field<&TSample::FListHelper>("FListHelper"), Field<&TSample::Node>("Node"),
      Field<&TSample::Missing>("Missing"), Field<&TSample::OnChange>("OnChange")}; });
}

// A derived class: own fields come before the inherited ones.
class TDerived : public TNode {
 public:
  // The non-zero default makes the field recognisable in the output without the test setting it.
  int32_t Extra = 7;
  LORVIK_CLASS_INFO()
};
const TTypeInfo* TDerived::StaticClassInfo() {
  // Lists just the class's own field; Name and Next come in through the TNode base given as the
  // second template argument.
  return MakeClassType<TDerived, TNode>("MarshalTest", "TDerived", [] { return std::vector<TFieldInfo>{Field<&TDerived::Extra>("Extra")}; });
}

// Two classes of the same short name in different modules.
class TTwin : public TObject {
 public:
  int32_t A = 0;
  LORVIK_CLASS_INFO()
};
const TTypeInfo* TTwin::StaticClassInfo() {
  return MakeClassType<TTwin, TObject>("MarshalTest", "TTwin", [] { return std::vector<TFieldInfo>{Field<&TTwin::A>("A")}; });
}
class TTwin2 : public TObject {
 public:
  LORVIK_CLASS_INFO()
};
const TTypeInfo* TTwin2::StaticClassInfo() {
  // Same short name as TTwin but another module. The clash makes "TTwin" ambiguous, so the writer
  // has to keep the module prefix.
  return MakeClassType<TTwin2, TObject>("OtherModule", "TTwin", [] { return std::vector<TFieldInfo>{}; });
}

// A class without a parameterless constructor.
class TFixed : public TObject {
 public:
  LORVIK_CLASS_INFO()
};
const TTypeInfo* TFixed::StaticClassInfo() {
  // The trailing false marks the class as not creatable. C++ itself could default-construct it, so
  // this flag alone produces the refusals that the reader tests expect.
  return MakeClassType<TFixed, TObject>("MarshalTest", "TFixed", [] { return std::vector<TFieldInfo>{}; }, false);
}

// A holder whose constructor creates the owned object.
class THolder : public TObject {
 public:
  // Created by the member initializer, which runs before the constructor body, so the constructor
  // can set the name without a null check. A reader that creates a THolder therefore starts with
  // this object in place.
  std::shared_ptr<TNode> Owned = std::make_shared<TNode>();
  std::string Label;
  std::shared_ptr<TFixed> Fixed;
  THolder() { Owned->Name = "made by constructor"; }
  LORVIK_CLASS_INFO()
};
const TTypeInfo* THolder::StaticClassInfo() {
  return MakeClassType<THolder, TObject>("MarshalTest", "THolder",
      [] { return std::vector<TFieldInfo>{Field<&THolder::Owned>("Owned"), Field<&THolder::Label>("Label"), Field<&THolder::Fixed>("Fixed")}; });
}

// An interceptor that writes a text field upper-cased and reads it back lower-cased.
class TCaseInterceptor : public TJSONInterceptor {
 public:
  // Receives the object that holds the field, not the field's value, so the interceptor must fetch
  // the value itself; the reverter likewise stores its result itself.
  std::string StringConverter(TObject* data, const std::string&) override;
  void StringReverter(TObject* data, const std::string&, const std::string& arg) override;
};

class TTagged : public TObject {
 public:
  std::string Code;
  LORVIK_CLASS_INFO()
};
const TTypeInfo* TTagged::StaticClassInfo() {
  return MakeClassType<TTagged, TObject>("MarshalTest", "TTagged", [] {
    // The two type settings say which pair of interceptor methods applies, here the string ones,
    // and they must agree with what TCaseInterceptor overrides. The interceptor is given as a
    // factory that builds a new instance on each call.
    auto reflect = std::make_shared<JSONReflect>();
    reflect->FConverterType = TConverterType::ctString;
    reflect->FReverterType = TReverterType::rtString;
    reflect->FInterceptor = [] { return std::make_unique<TCaseInterceptor>(); };
    return std::vector<TFieldInfo>{Field<&TTagged::Code>("Code").WithReflect(reflect)};
  });
}

// Defined after TTagged because the cast and the access to Code need the complete class. The
// unchecked cast holds as long as the interceptor is attached to fields of TTagged alone.
std::string TCaseInterceptor::StringConverter(TObject* data, const std::string&) {
  return os::AsciiUpper(static_cast<TTagged*>(data)->Code);
}
void TCaseInterceptor::StringReverter(TObject* data, const std::string&, const std::string& arg) {
  static_cast<TTagged*>(data)->Code = os::AsciiLower(arg);
}

// A list of objects and a record holding an object, each read from a JSON array.
struct TLink {
  // First in the field list, so the first element of an array given for a TLink lands here; a
  // TEmpty in that place must fail the class check.
  std::shared_ptr<TNode> Target;
  int32_t Weight = 0;
  static const TTypeInfo* StaticTypeInfo() {
    return MakeRecordType<TLink>("MarshalTest", "TLink",
        [] { return std::vector<TFieldInfo>{Field<&TLink::Target>("Target"), Field<&TLink::Weight>("Weight")}; });
  }
};

class TNodeList : public TObject {
 public:
  // Gives the malformed cases a legal place to create a TEmpty with an id, so that a later
  // reference to it from Head or Items has an existing object of the wrong class.
  std::shared_ptr<TEmpty> Other;
  std::shared_ptr<TNode> Head;
  std::vector<std::shared_ptr<TNode>> Items;
  TLink Link;
  LORVIK_CLASS_INFO()
};
const TTypeInfo* TNodeList::StaticClassInfo() {
  return MakeClassType<TNodeList, TObject>("MarshalTest", "TNodeList",
      [] { return std::vector<TFieldInfo>{Field<&TNodeList::Other>("Other"), Field<&TNodeList::Head>("Head"),
                                         Field<&TNodeList::Items>("Items"), Field<&TNodeList::Link>("Link")}; });
}

// The reader meets a class just as a name in the JSON, so its type info must exist beforehand.
// Each test calls this first and thus also works when run alone. TNode and TFixed are not listed
// but are reached as the base or field types of classes that are.
void RegisterAll() {
  TTagged::StaticClassInfo();
  TSample::StaticClassInfo();
  TDerived::StaticClassInfo();
  TEmpty::StaticClassInfo();
  TTwin::StaticClassInfo();
  TTwin2::StaticClassInfo();
  THolder::StaticClassInfo();
  TNodeList::StaticClassInfo();
}

std::shared_ptr<TSample> MakeSample() {
  auto s = std::make_shared<TSample>();
  s->Count = -42;
  // Equals 2^53 + 1, the first positive integer a double cannot hold. A path through double would
  // turn the final 3 into a 2.
  s->Big = 9007199254740993LL;
  s->Ratio = 1e-5;
  s->Active = true;
  s->Shade = TShade::shGrey;
  // One UTF-16 unit, U+00E9, which becomes the two bytes C3 A9 in the output.
  s->Letter = u'\u00e9';
  s->Text = "quote \" and \xE2\x82\xAC";
  // Leaves out the middle value, so the set has a gap and the output must name just the first and
  // third.
  s->Shades.Include(TShade::shLight).Include(TShade::shGrey);
  s->Numbers.Include(1).Include(3);
  // The empty inner array checks that nesting and commas stay right when a list has no elements.
  s->HintArray = {{1, 2}, {}, {-3}};
  s->Triple = {1, 2, 3};
  s->Spot = {5, 0.5, "tag"};
  s->FListHelper = {2, 8};
  // Missing is left null on purpose, so the sample shows both a nested object and a null one.
  s->Node = std::make_shared<TNode>();
  s->Node->Name = "n";
  return s;
}

const char kSampleJson[] =
    R"({"type":"TSample","id":1,"fields":{"Count":-42,"Big":9007199254740993,"Ratio":1E-5,"Active":true,)"
    R"("Shade":"shGrey","Letter":"\u00e9","Text":"quote \" and \u20ac","Shades":["shLight","shGrey"],)"
    R"("Numbers":[1,3],"HintArray":[[1,2],[],[-3]],"Triple":[1,2,3],)"
    R"("Spot":{"type":"TSpot","fields":{"X":5,"Y":0.5,"Tag":"tag"}},"FListHelper":2,)"
    R"("Node":{"type":"TNode","id":2,"fields":{"Name":"n","Next":null}},"Missing":null}})";

std::string Unescape(std::string s) {
  // The expected text above spells two characters as escapes; the writer puts them as UTF-8.
  auto replace = [&](const std::string& from, const std::string& to) { s.replace(s.find(from), from.size(), to); };
  // Replaces the first occurrence and relies on there being one: if the text is not found,
  // std::string::replace throws std::out_of_range.
  replace("\\u00e9", "\xC3\xA9");
  replace("\\u20ac", "\xE2\x82\xAC");
  return s;
}

// A new marshaller per call means ids start at 1 and no registrations or warnings carry over. With
// dict false, type names keep their module prefix.
std::string MarshalText(const TObject* o, bool dict = true) {
  TJSONMarshal m;
  if (dict) m.CreateTypeUnitDict();
  return m.Marshal(o)->ToString();
}

std::shared_ptr<TObject> UnmarshalText(const std::string& text, bool dict = true) {
  auto v = ParseJSONValue(text);
  // Broken test input gets its own message, so it cannot be mistaken for an error from the reader.
  // The parsed tree stays alive in v until Unmarshal has returned.
  if (!v) throw std::runtime_error("not JSON: " + text);
  TJSONUnMarshal u;
  if (dict) u.CreateTypeUnitDict();
  return u.Unmarshal(v.get());
}

// Turns an expected exception into a string that can be compared. Exceptions not derived from
// std::exception pass through.
template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  // Reached when nothing was thrown; the comparison then fails with a readable text.
  return "no error";
}

TEST(JsonMarshal, WritesEveryKindInTheObjectFormat) {
  RegisterAll();
  auto s = MakeSample();
  // One marshaller serves all the passes below, since the point is also that no state leaks from
  // one to the next.
  TJSONMarshal m;
  m.CreateTypeUnitDict();
  auto tree = m.Marshal(s.get());
  EXPECT_EQ(tree->ToString(), Unescape(kSampleJson));
  // The method pointer is left out with one warning naming it.
  ASSERT_EQ(m.Warnings().size(), 1u);
  EXPECT_EQ(m.Warnings()[0].FieldName, "OnChange");
  EXPECT_EQ(m.Warnings()[0].ClassTypeName, "TSample");
  EXPECT_EQ(m.Warnings()[0].TypeName, "TNotifyEvent");
  // A second pass starts its numbers at 1 again and clears the warnings first.
  EXPECT_EQ(m.Marshal(s.get())->ToString(), Unescape(kSampleJson));
  // Would be 2 if the warnings of the first pass were kept.
  EXPECT_EQ(m.Warnings().size(), 1u);
  // Written straight to text, the pass gives the same text.
  EXPECT_EQ(m.MarshalToString(s.get()), Unescape(kSampleJson));
  EXPECT_EQ(m.MarshalToString(nullptr), "null");
  // Back to a tree after two text passes, to show that writing text leaves the marshaller able to
  // build trees as before.
  EXPECT_EQ(m.Marshal(s.get())->ToString(), Unescape(kSampleJson));
}

TEST(JsonMarshal, RoundTripsEveryKind) {
  RegisterAll();
  auto s = MakeSample();
  const std::string text = MarshalText(s.get());
  auto back = std::dynamic_pointer_cast<TSample>(UnmarshalText(text));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Count, -42);
  EXPECT_EQ(back->Big, 9007199254740993LL);
  EXPECT_EQ(back->Ratio, 1e-5);
  EXPECT_TRUE(back->Active);
  EXPECT_EQ(back->Shade, TShade::shGrey);
  EXPECT_EQ(back->Letter, u'\u00e9');
  EXPECT_EQ(back->Text, s->Text);
  EXPECT_EQ(back->Shades, s->Shades);
  EXPECT_EQ(back->Numbers, s->Numbers);
  EXPECT_EQ(back->HintArray, s->HintArray);
  EXPECT_EQ(back->Triple, s->Triple);
  EXPECT_EQ(back->Spot.X, 5);
  EXPECT_EQ(back->Spot.Tag, "tag");
  // FCapacity is not compared, because the text holds the count alone.
  EXPECT_EQ(back->FListHelper.FCount, 2);
  ASSERT_TRUE(back->Node);
  EXPECT_EQ(back->Node->Name, "n");
  EXPECT_EQ(back->Missing, nullptr);
  // Writing the result again also covers what is not compared above, such as Spot.Y.
  EXPECT_EQ(MarshalText(back.get()), text);
}

// Numbers are written with 15 significant digits. The largest double, 1.7976931348623157E308, is
// thus rounded up to 1.79769313486232E308, which lies beyond the double range; the reader must
// still bring it back as the maximum and not as infinity or an error.
TEST(JsonMarshal, RoundTripsEveryDoubleIncludingTheSpecialOnes) {
  RegisterAll();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {std::numeric_limits<double>::max(), "1.79769313486232E308"},
      {-std::numeric_limits<double>::max(), "-1.79769313486232E308"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {inf, "INF"},
      {-inf, "-INF"},
      {-0.0, "-0"},
      {0.0, "0"},
  };
  for (const auto& c : cases) {
    TSample s;
    s.Ratio = c.value;
    const std::string text = MarshalText(&s);
    // The closing comma makes the match cover the whole number, so "0" cannot match the start of a
    // longer value. It works because Ratio is not the last field.
    EXPECT_NE(text.find(std::string("\"Ratio\":") + c.text + ","), std::string::npos) << text;
    auto back = std::dynamic_pointer_cast<TSample>(UnmarshalText(text));
    ASSERT_TRUE(back) << text;
    // NaN is unequal to itself, so it needs its own check.
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(back->Ratio));
    } else {
      EXPECT_EQ(back->Ratio, c.value) << c.text;
      // -0.0 == 0.0 holds, so the comparison above cannot see a lost sign.
      EXPECT_EQ(std::signbit(back->Ratio), std::signbit(c.value)) << c.text;
    }
  }
  // An integer field reads "-0" as 0.
  auto s = std::dynamic_pointer_cast<TSample>(UnmarshalText(R"({"type":"TSample","id":1,"fields":{"Count":-0}})"));
  EXPECT_EQ(s->Count, 0);
}

TEST(JsonMarshal, EmptyObjectsNilAndDerivedFieldOrder) {
  RegisterAll();
  TEmpty e;
  EXPECT_EQ(MarshalText(&e), R"({"type":"TEmpty","id":1,"fields":{}})");
  // Works without the type dictionary, as null carries no type name.
  EXPECT_EQ(TJSONMarshal().Marshal(nullptr)->ToString(), "null");
  TDerived d;
  d.Name = "d";
  EXPECT_EQ(MarshalText(&d), R"({"type":"TDerived","id":1,"fields":{"Extra":7,"Name":"d","Next":null}})");
  auto back = std::dynamic_pointer_cast<TDerived>(UnmarshalText(MarshalText(&d)));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Name, "d");
}

TEST(JsonMarshal, SharedObjectsAndCyclesBecomeReferenceNodes) {
  RegisterAll();
  auto a = std::make_shared<TNode>();
  auto b = std::make_shared<TNode>();
  a->Name = "A";
  b->Name = "B";
  a->Next = b;
  b->Next = a;
  // The first node has its id before its fields are written, so when the walk comes back to it
  // through B it finds id 1 and writes a reference instead of descending again.
  const std::string expected =
      R"({"type":"TNode","id":1,"fields":{"Name":"A","Next":{"type":"TNode","id":2,"fields":{"Name":"B","Next":{"type":"TNode","ref":1}}}}})";
  TJSONMarshal m;
  m.CreateTypeUnitDict();
  EXPECT_EQ(m.Marshal(a.get())->ToString(), expected);
  EXPECT_EQ(m.MarshalToString(a.get()), expected);
  // Without references the cycle cannot be written and is refused.
  m.SetNoReferences(true);
  EXPECT_EQ(ErrorOf([&] { m.Marshal(a.get()); }),
            "Internal: Object of type MarshalTest.TNode refers to itself; it cannot be written without references");
  // Needed twice over: the nodes would otherwise never be freed, and the reader used below refuses
  // cyclic graphs.
  b->Next.reset();  // break the cycle

  // The same object twice from one object: a reference node; read back it is one object.
  auto h = std::make_shared<TSample>();
  h->Node = a;
  h->Missing = a;
  // The holder is 1, a is 2 and b, reached through a, is 3; the second field that points to a
  // therefore becomes "ref":2.
  const std::string text = MarshalText(h.get());
  EXPECT_NE(text.find(R"("Missing":{"type":"TNode","ref":2})"), std::string::npos) << text;
  auto back = std::dynamic_pointer_cast<TSample>(UnmarshalText(text));
  ASSERT_TRUE(back);
  // Compares pointers: two equal copies would fail.
  EXPECT_EQ(back->Node, back->Missing);
}

TEST(JsonUnmarshal, RefusesCyclicAndDeepInput) {
  RegisterAll();
  // The same text the writer produces for a two-node cycle; the reader refuses it, so cyclic
  // graphs can be written but not read back.
  const std::string cyclic =
      R"({"type":"TNode","id":1,"fields":{"Name":"A","Next":{"type":"TNode","id":2,"fields":{"Name":"B","Next":{"type":"TNode","ref":1}}}}})";
  EXPECT_EQ(ErrorOf([&] { UnmarshalText(cyclic); }),
            "Internal: Object type MarshalTest.TNode with id 1 refers to itself; cyclic graphs are not accepted");
  // A chain deeper than the limit, built as text (within the parser's depth).
  std::string deep;
  const int levels = kMaxMarshalDepth + 5;
  // Each level opens two JSON objects, the node and its "fields", so the text nests twice as deep
  // as the object chain. The loop below closes both with "}}".
  for (int i = 0; i < levels; ++i) deep += R"({"type":"TNode","id":)" + std::to_string(i + 1) + R"(,"fields":{"Next":)";
  deep += "null";
  for (int i = 0; i < levels; ++i) deep += "}}";
  // Proves that the parser accepts the text, so the error that follows comes from the reader's own
  // depth limit.
  ASSERT_TRUE(ParseJSONValue(deep));
  EXPECT_EQ(ErrorOf([&] { UnmarshalText(deep); }), "Internal: JSON nested deeper than 200 levels");
  // And the same depth as objects is refused by the writer.
  auto head = std::make_shared<TNode>();
  auto cur = head;
  for (int i = 0; i < levels; ++i) {
    cur->Next = std::make_shared<TNode>();
    cur = cur->Next;
  }
  EXPECT_EQ(ErrorOf([&] { MarshalText(head.get()); }), "Internal: Object graph nested deeper than 200 levels");
  while (head) head = std::move(head->Next);  // unlink iteratively
}

TEST(JsonUnmarshal, ReportsMalformedNodes) {
  RegisterAll();
  // Several cases sit right at a limit: 64 is one past the set range 0..63, and four values meet
  // an array of three. The number -1.7976931348624E308 is refused although the slightly smaller
  // rounded maximum from the double test is accepted.
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {"[1]", "The input value is not a valid Object"},
      {R"({"type":"TNode","ref":9})", "Internal: Object type MarshalTest.TNode not found for id: 9"},
      {R"({"type":"TNode"})", R"(Internal: Invalid pair name {"type":"TNode"}: expected type or ref)"},
      {R"({"type":"TNowhere","id":1,"fields":{}})", "Internal: Cannot instantiate type TNowhere"},
      {R"({"type":"TFixed","id":1,"fields":{}})", "Internal: Cannot instantiate type MarshalTest.TFixed"},
      {R"({"type":"TNode","id":1})", "Internal: Object node of type TNode has no fields"},
      {R"({"type":"TNode","id":1,"fields":{"Next":{"type":"TNode","id":1,"fields":{}}}})", "Internal: Duplicate id 1"},
      {R"({"type":"TSample","id":1,"fields":{"Node":5}})",
       "Internal: Value 5 cannot be converted to be assigned to field Node in type TSample"},
      {R"({"type":"TSample","id":1,"fields":{"Count":"x"}})", "'x' is not a valid integer value"},
      {R"({"type":"TSample","id":1,"fields":{"Shade":"shBlue"}})", "'shBlue' is not a valid value of TShade"},
      {R"({"type":"TSample","id":1,"fields":{"Count":[1]}})",
       "Cannot set value for field Count as it is expected to be an array instead of Integer"},
      {R"({"type":"TSample","id":1,"fields":{"Shades":["shBlue"]}})",
       "StringToSet: 'shBlue' not a valid literal for the set type"},
      {R"({"type":"TSample","id":1,"fields":{"Numbers":[64]}})", "StringToSet: 64 is out of range [0..63]"},
      {R"({"type":"TSample","id":1,"fields":{"Triple":[1,2,3,4]}})",
       "Internal: 4 values do not fit into array[0..2] of SmallInt"},
      {R"({"type":"TSample","id":1,"fields":{"Node":{"type":"TSample","id":2,"fields":{}}}})", "Invalid class typecast"},
      // An object of the wrong class by reference, in a list of objects, in a record read from an array.
      {R"({"type":"TNodeList","id":1,"fields":{"Other":{"type":"TEmpty","id":2,"fields":{}},"Head":{"type":"TEmpty","ref":2}}})",
       "Invalid class typecast"},
      {R"({"type":"TNodeList","id":1,"fields":{"Items":[{"type":"TEmpty","id":2,"fields":{}}]}})",
       "Invalid class typecast"},
      {R"({"type":"TNodeList","id":1,"fields":{"Other":{"type":"TEmpty","id":2,"fields":{}},"Items":[{"type":"TEmpty","ref":2}]}})",
       "Invalid class typecast"},
      {R"({"type":"TNodeList","id":1,"fields":{"Link":[{"type":"TEmpty","id":2,"fields":{}},3]}})",
       "Invalid class typecast"},
      {R"({"type":"TSample","id":1,"fields":{"Ratio":1E309}})", "'1E309' is not a valid floating point value"},
      {R"({"type":"TSample","id":1,"fields":{"Ratio":-1.7976931348624E308}})",
       "'-1.7976931348624E308' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    auto v = ParseJSONValue(c.json);
    ASSERT_TRUE(v) << c.json;
    // A fresh reader per case, so ids seen in one case cannot cause a duplicate or a match in
    // another.
    TJSONUnMarshal u;
    u.CreateTypeUnitDict();
    EXPECT_EQ(ErrorOf([&] { u.Unmarshal(v.get()); }), c.error) << c.json;
  }
}

TEST(JsonUnmarshal, ReadsLooseInputAsTheFormatSays) {
  RegisterAll();
  // Unknown members are ignored, numbers read with "." whatever the locale, a class that
  // cannot be created for a field becomes a warning.
  TJSONUnMarshal u;
  u.CreateTypeUnitDict();
  auto v = ParseJSONValue(
      R"({"type":"THolder","id":1,"fields":{"Nope":null,"Label":"x","Fixed":{"type":"TFixed","id":2,"fields":{}}}})");
  auto h = std::dynamic_pointer_cast<THolder>(u.Unmarshal(v.get()));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->Label, "x");
  // As a field, the uncreatable class leaves a null pointer and a warning; as the root, in the
  // malformed cases, it is an error.
  EXPECT_EQ(h->Fixed, nullptr);
  ASSERT_EQ(u.Warnings().size(), 1u);
  EXPECT_EQ(u.Warnings()[0].FieldName, "Fixed");
  // The constructor's object stays when the member is missing, and is replaced when present.
  EXPECT_EQ(h->Owned->Name, "made by constructor");
  auto h2 = std::dynamic_pointer_cast<THolder>(
      UnmarshalText(R"({"type":"THolder","id":1,"fields":{"Owned":{"type":"TNode","id":2,"fields":{"Name":"new"}}}})"));
  EXPECT_EQ(h2->Owned->Name, "new");
  auto s = std::dynamic_pointer_cast<TSample>(UnmarshalText(R"({"type":"TSample","id":1,"fields":{"Ratio":1.5}})"));
  EXPECT_EQ(s->Ratio, 1.5);
}

TEST(JsonTypeNames, ShortNamesOnlyWithTheDictionaryAndWhenUnique) {
  RegisterAll();
  TTwin t;
  // The dictionary is in use here, yet the name stays long, because two modules define a TTwin.
  EXPECT_EQ(MarshalText(&t), R"({"type":"MarshalTest.TTwin","id":1,"fields":{"A":0}})");
  TNode n;
  EXPECT_EQ(MarshalText(&n, false), R"({"type":"MarshalTest.TNode","id":1,"fields":{"Name":"","Next":null}})");

  const std::string short_text = R"({"type":"TNode","id":1,"fields":{"Name":"s"}})";
  const std::string long_text = R"({"type":"MarshalTest.TNode","id":1,"fields":{"Name":"s"}})";
  {
    TJSONUnMarshal u;
    u.CreateTypeUnitDict();
    u.CreateTypeUnitDict();  // a second call changes nothing
    // The temporary tree lives until the end of the full expression, so the raw pointer is valid
    // throughout the call. The long name is read first to see the flag still false before the
    // short name sets it.
    EXPECT_TRUE(u.Unmarshal(ParseJSONValue(long_text).get()));
    EXPECT_FALSE(u.TypesWithoutUnits());
    EXPECT_TRUE(u.Unmarshal(ParseJSONValue(short_text).get()));
    EXPECT_TRUE(u.TypesWithoutUnits());
    // One stale module segment is dropped when the short name is unique; two are not.
    EXPECT_TRUE(u.Unmarshal(ParseJSONValue(R"({"type":"OldUnit.TNode","id":1,"fields":{}})").get()));
    // One segment is dropped, "A.", and the remaining "B.TNode" matches no type; the message shows
    // the name after that step.
    EXPECT_EQ(ErrorOf([&] { u.Unmarshal(ParseJSONValue(R"({"type":"A.B.TNode","id":1,"fields":{}})").get()); }),
              "Internal: Cannot instantiate type B.TNode");
  }
  TJSONUnMarshal plain;
  EXPECT_EQ(ErrorOf([&] { plain.Unmarshal(ParseJSONValue(short_text).get()); }), "Internal: Cannot instantiate type TNode");
  EXPECT_TRUE(plain.Unmarshal(ParseJSONValue(long_text).get()));
}

TEST(JsonMarshal, FieldSwitchesAndConverters) {
  RegisterAll();
  TNode n;
  n.Name = "x";
  TJSONMarshal m;
  m.CreateTypeUnitDict();
  // The entry belongs to this marshaller, and setting it to true further down brings the field
  // back.
  m.RegisterJSONMarshalled(TNode::StaticClassInfo(), "Next", false);
  EXPECT_EQ(m.Marshal(&n)->ToString(), R"({"type":"TNode","id":1,"fields":{"Name":"x"}})");
  TDerived d;  // an entry for the base class does not touch a derived class
  EXPECT_EQ(m.Marshal(&d)->ToString(), R"({"type":"TDerived","id":1,"fields":{"Extra":7,"Name":"","Next":null}})");
  m.RegisterJSONMarshalled(TNode::StaticClassInfo(), "Next", true);
  EXPECT_EQ(m.Marshal(&n)->ToString(), R"({"type":"TNode","id":1,"fields":{"Name":"x","Next":null}})");

  // The converter gets the node and the field name, and its string replaces the field's value in
  // the output; n.Name itself stays "x".
  m.RegisterConverter(TNode::StaticClassInfo(), "Name",
                      TStringConverter([](TObject* o, const std::string&) { return static_cast<TNode*>(o)->Name + "!"; }));
  EXPECT_EQ(m.Marshal(&n)->ToString(), R"({"type":"TNode","id":1,"fields":{"Name":"x!","Next":null}})");
  auto type_event = std::make_shared<TConverterEvent>();
  // Setting this callback marks the event as a type converter. Registering it for a field is
  // accepted, and the mismatch comes to light when Marshal reaches the field.
  type_event->SetTypeStringConverter([](TObject*) { return std::string("t"); });
  m.RegisterConverter(TNode::StaticClassInfo(), "Next", type_event);
  EXPECT_EQ(ErrorOf([&] { m.Marshal(&n); }),
            "Field attribute should provide a field interceptor instead of a type one on field TNode");
  // A type converter of a class replaces the whole node wherever an object of it stands.
  TJSONMarshal m2;
  m2.CreateTypeUnitDict();
  m2.RegisterConverter(TNode::StaticClassInfo(), TTypeStringsConverter([](TObject*) { return TListOfStrings{"a", "b"}; }));
  auto s = MakeSample();
  const std::string text = m2.Marshal(s.get())->ToString();
  EXPECT_NE(text.find(R"("Node":["a","b"])"), std::string::npos) << text;
}

TEST(JsonReverters, InterceptorAttributeAndNullForAStringReverter) {
  RegisterAll();
  TTagged t;
  t.Code = "abc";
  const std::string text = MarshalText(&t);
  EXPECT_EQ(text, R"({"type":"TTagged","id":1,"fields":{"Code":"ABC"}})");
  auto back = std::dynamic_pointer_cast<TTagged>(UnmarshalText(text));
  ASSERT_TRUE(back);
  // Would be "ABC" if the reverter were skipped, as the text holds the upper-case form.
  EXPECT_EQ(back->Code, "abc");

  TJSONUnMarshal u;
  u.CreateTypeUnitDict();
  // Records each argument the reverter receives, so the test can tell one call with an empty
  // string from no call at all.
  std::vector<std::string> seen;
  u.RegisterReverter(TNode::StaticClassInfo(), "Name",
                     TStringReverter([&](TObject* o, const std::string&, const std::string& arg) {
                       seen.push_back(arg);
                       static_cast<TNode*>(o)->Name = "<" + arg + ">";
                     }));
  auto n = std::dynamic_pointer_cast<TNode>(
      u.Unmarshal(ParseJSONValue(R"({"type":"TNode","id":1,"fields":{"Name":null}})").get()));
  EXPECT_EQ(seen, std::vector<std::string>{""});
  EXPECT_EQ(n->Name, "<>");
  // Null is passed on as an empty string, but a number is refused and not turned into text.
  EXPECT_EQ(ErrorOf([&] { u.Unmarshal(ParseJSONValue(R"({"type":"TNode","id":1,"fields":{"Name":5}})").get()); }),
            "JSON object expected for field Name in JSON 5");
}

}  // namespace
}  // namespace lorvik
