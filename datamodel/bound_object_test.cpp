/*
 * Tests two-way binding between configuration objects and a fake control, and the rules of the
 * deep comparison. The binding tests check the expression texts that Bind generates, then run
 * them: EvaluateOutputs carries values to the control, and UserSets plays the user and carries
 * them back through the change listener. Forward, backward and frame bindings are addressed by
 * their index in Bindings(), so these tests depend on the order in which Bind adds them. The
 * comparison tests change one property at a time and check whether it counts.
 */
#include "datamodel/bound_object.h"

#include <gtest/gtest.h>

#include <map>

#include "datamodel/ablauf_strg.h"
#include "datamodel/binding_methods.h"
#include "datamodel/werte_eingabe.h"
#include "datamodel/zusatzdaten.h"

namespace lorvik {
namespace {

// A control with named properties, items, and a kind; a shape holds a brush.
class FakeBoundControl : public TBindControl {
 public:
  explicit FakeBoundControl(TControlKind kind, bool frame = true) : kind_(kind), frame_(frame) {}
  TControlKind Kind() const override { return kind_; }
  // Claims every property but FrameColor, which depends on the constructor flag; without it Bind
  // adds no frame binding.
  bool HasProperty(std::string_view name) const override {
    return name != "FrameColor" || frame_;
  }
  TBindValue GetProperty(std::string_view name) const override {
    auto it = props.find(std::string(name));
    // Reading a property that was not yet set throws, so a backward binding succeeds only after a
    // forward binding or UserSets has filled it.
    if (it == props.end()) throw TBindingError("no property " + std::string(name));
    return it->second;
  }
  // Does not notify, unlike UserSets, so values written by a binding do not start ControlChanged.
  void SetProperty(std::string_view name, const TBindValue& v) override {
    props[std::string(name)] = v;
  }
  std::vector<TControlItem> Items() const override { return items; }
  TBindControl* Brush() override { return brush; }
  // What a user does: change the value, and the control tells its listeners.
  void UserSets(const std::string& name, const TBindValue& v) {
    props[name] = v;
    NotifyChanged();
  }

  std::map<std::string, TBindValue> props;
  std::vector<TControlItem> items;
  TBindControl* brush = nullptr;

 private:
  TControlKind kind_;
  bool frame_;
};

TEST(BoundObject, RadioStyleBindingStoresTheValueAndRestoresTheOldOne) {
  TAblaufStrg src;
  // The value before Bind matters: this 0 becomes the last argument of the backward expression and
  // is what unchecking restores.
  src.SetIsMessungAsInt(0);
  FakeBoundControl radio(TControlKind::Other, false);
  src.Bind("IsMessungAsInt", &radio, "Checked", 2, CII_NONE, 0, "");
  // Two bindings and no frame, as there is neither a default object nor a FrameColor property.
  ASSERT_EQ(src.Bindings().size(), 2u);
  EXPECT_EQ(src.Bindings()[0]->sourceExpression, "src.IsMessungAsInt = 2");
  EXPECT_EQ(src.Bindings()[1]->sourceExpression, "IfThenElseInt(src.Checked,2,0)");

  src.EvaluateOutputs();
  EXPECT_EQ(radio.props["Checked"].ToText(), "False");
  radio.UserSets("Checked", TBindValue::Bool(true));
  EXPECT_EQ(src.GetIsMessungAsInt(), 2);
  // The integer property is an accessor: storing 2 through the binding also sets this flag.
  EXPECT_TRUE(src.IsGruppenmessung);
  radio.UserSets("Checked", TBindValue::Bool(false));
  EXPECT_EQ(src.GetIsMessungAsInt(), 0);
}

TEST(BoundObject, EnumerationPropertiesCompareThroughEnumToInt) {
  TAblaufStrg def;
  // Passing the default object in the constructor puts it in place before Bind, which is what
  // brings the third binding.
  TAblaufStrg src(&def);
  src.ChangeMerkmal = egNWerte;
  FakeBoundControl check(TControlKind::Other);
  src.Bind("ChangeMerkmal", &check, "Checked", "2", CII_NONE, 0, "");
  ASSERT_EQ(src.Bindings().size(), 3u);
  EXPECT_EQ(src.Bindings()[0]->sourceExpression, "EnumToInt(src.ChangeMerkmal) = 2");
  EXPECT_EQ(src.Bindings()[2]->sourceExpression,
            "IfThenElseInt(BoolOr(EnumToInt(src.ChangeMerkmal) = EnumToInt(default.ChangeMerkmal),"
            "EnumToInt(src.ChangeMerkmal) <> 2),0,255)");
  src.EvaluateOutputs();
  EXPECT_EQ(check.props["Checked"].ToText(), "True");
  EXPECT_EQ(check.props["FrameColor"].ToText(), "255");  // this value, and not the default's
}

TEST(BoundObject, ComboBoxWithIntegerItemsTranslatesThroughTheValueList) {
  TAblaufStrg def;
  TAblaufStrg src(&def);
  src.AnzChange = 7;
  FakeBoundControl combo(TControlKind::ComboBox);
  // Captions, values and positions differ, so a mix-up would show: the value 7 stands at index 1,
  // and index 2 holds 9.
  combo.items = {{"five", 5, ""}, {"seven", 7, ""}, {"nine", 9, ""}};
  src.Bind("AnzChange", &combo, "ItemIndex", "", CII_OBJECTASINTEGER, 0, "");
  ASSERT_EQ(src.Bindings().size(), 3u);
  EXPECT_EQ(src.Bindings()[0]->sourceExpression, "FindPosInList(src.AnzChange,\"5,7,9\")");
  EXPECT_EQ(src.Bindings()[1]->sourceExpression, "FindEntryInList(src.ItemIndex,\"5,7,9\")");
  EXPECT_EQ(src.Bindings()[2]->sourceExpression,
            "IfThenElseInt(src.AnzChange = default.AnzChange,0,255)");

  src.EvaluateOutputs();
  EXPECT_EQ(combo.props["ItemIndex"].ToText(), "1");
  EXPECT_EQ(combo.props["FrameColor"].ToText(), "255");  // 7 differs from the default 1
  // Index 2 is translated to 9 and stored; the frame is then computed anew, and 9 still differs
  // from the default 1.
  combo.UserSets("ItemIndex", TBindValue::Int(2));
  EXPECT_EQ(src.AnzChange, 9);
  EXPECT_EQ(combo.props["FrameColor"].ToText(), "255");
}

TEST(BoundObject, GuidItemsShapesAndSpinEdits) {
  TBoundObject helper;
  FakeBoundControl combo(TControlKind::ComboBox);
  // The first item has no GUID text and must still take up a place in the list, hence the leading
  // comma in ",{A}".
  combo.items = {{"none", 0, ""}, {"a", 0, "{A}"}};
  EXPECT_EQ(helper.Get_To_COB_CompareString("src.G", &combo, CII_OBJECTASSTRING),
            "FindStringEntryInList(src.G,\",{A}\")");
  EXPECT_EQ(helper.Get_From_COB_CompareString("src.ItemIndex", &combo, CII_OBJECTASSTRING),
            "FindItemIndexByString(src.ItemIndex,\",{A}\")");
  // Check lists translate neither GUID items nor plain indexes, so the expression comes back
  // unchanged.
  EXPECT_EQ(helper.Get_To_CLB_CompareString("src.G", &combo, CII_OBJECTASSTRING), "src.G");
  EXPECT_EQ(helper.Get_From_CLB_CompareString("src.G", &combo, CII_INDEX), "src.G");

  TWerteEingabe w;
  FakeBoundControl spin(TControlKind::SpinEdit);
  w.Bind("BreiteK0001", &spin, "Value", "", CII_NONE, 0, "");
  EXPECT_EQ(w.Bindings()[1]->sourceExpression, "Round(src.Value)");
  // The property is an integer, so the fraction has to go: 4.5 arrives as 4.
  spin.UserSets("Value", TBindValue::Float(4.5));
  EXPECT_EQ(w.BreiteK0001, 4);

  FakeBoundControl brush(TControlKind::Other, false);
  FakeBoundControl shape(TControlKind::Shape);
  shape.brush = &brush;
  w.Bind("Bar_Art", &shape, "Color", "", CII_NONE, 0, "");
  // Set after binding: the expression reads the property when it is evaluated, so the brush gets
  // 3. The backward binding then finds Color on the brush, because the forward one ran first.
  w.SetBar_Art(3);
  w.EvaluateOutputs();
  EXPECT_EQ(brush.props["Color"].ToText(), "3");
  // The shape itself must stay untouched, as its brush took its place as the target.
  EXPECT_EQ(shape.props.count("Color"), 0u);
}

TEST(BoundObject, CheckListBoxFrameComparesTheNamedProperty) {
  TAblaufStrg def;
  TAblaufStrg src(&def);
  FakeBoundControl list(TControlKind::CheckListBox);
  // AnzChange is bound to the control, but the frame follows AnzChangeStpr; the two names differ
  // so that the test can tell them apart.
  src.Bind("AnzChange", &list, "Checked", "", CII_NONE, 0, "AnzChangeStpr");
  ASSERT_EQ(src.Bindings().size(), 3u);
  const TBindingExpression& frame = *src.Bindings()[2];
  EXPECT_EQ(frame.sourceExpression,
            "IfThenElseInt(src.AnzChangeStpr = default.AnzChangeStpr,0,255)");
  ASSERT_EQ(frame.inputs.size(), 3u);
  EXPECT_EQ(frame.inputs[2].name, "AnzChangeStpr");
  // Only src changes, so it differs from def and the frame gets 255; taking over the default's
  // value below brings it back to 0.
  src.AnzChangeStpr = 4;
  src.EvaluateOutputs();
  EXPECT_EQ(list.props["FrameColor"].ToText(), "255");
  src.AnzChangeStpr = def.AnzChangeStpr;
  src.EvaluateOutputs();
  EXPECT_EQ(list.props["FrameColor"].ToText(), "0");
}

TEST(BoundObject, UnknownPropertiesAreLeftOutAndClearingStopsNotification) {
  TAblaufStrg src;
  FakeBoundControl edit(TControlKind::Other);
  // The reference value makes Bind read the property while building the backward binding, and that
  // read throws. The error does not leave Bind.
  src.Bind("NoSuchProperty", &edit, "Text", "1", CII_NONE, 0, "");
  EXPECT_EQ(src.Bindings().size(), 1u);  // the forward binding only; the rest failed
  src.ClearBindings();
  // This time the binding is complete and has a listener; had clearing left it registered, the
  // "42" below would reach AnzChange.
  src.Bind("AnzChange", &edit, "Text", "", CII_NONE, 0, "");
  src.ClearBindings();
  edit.UserSets("Text", TBindValue::Str("42"));
  EXPECT_EQ(src.AnzChange, 1);
}

TEST(BoundObjectsEqual, ComparisonRules) {
  EXPECT_TRUE(BoundObjectsEqual(nullptr, nullptr));
  TWerteEingabe a, b;
  EXPECT_TRUE(BoundObjectsEqual(&a, &a));
  EXPECT_FALSE(BoundObjectsEqual(&a, nullptr));
  EXPECT_TRUE(BoundObjectsEqual(&a, &b));
  // Even a tiny difference counts, since floats are compared without tolerance.
  b.Bar_Scale = 1e-15;
  EXPECT_FALSE(BoundObjectsEqual(&a, &b));
  b.Bar_Scale = 0;
  // Neither the mark nor the origin text is part of the settings, so the objects stay equal.
  b.Modified = true;
  b.Herkunft_BoundObject = "elsewhere";
  EXPECT_TRUE(BoundObjectsEqual(&a, &b));

  TEingabeOptionen e1, e2;
  TResetOptionen r1;
  EXPECT_FALSE(BoundObjectsEqual(&e1, &r1));  // other class, same values
  e2.ZD_ColorEingPflicht = 255;               // colours are passed over
  EXPECT_TRUE(BoundObjectsEqual(&e1, &e2));
  TZusatzdatenEinzeln items;
  // Makes these items differ from the untouched ones in plain, which shows only once both sides
  // have a sub-object.
  items.Datum()->Show = true;
  e2.ZusatzdatenEinzeln = &items;  // nil on one side counts as equal
  EXPECT_TRUE(BoundObjectsEqual(&e1, &e2));
  TZusatzdatenEinzeln plain;
  e1.ZusatzdatenEinzeln = &plain;
  EXPECT_FALSE(BoundObjectsEqual(&e1, &e2));  // both linked: the items are compared

  TZusatzdatenEinstellung w1, w2;
  w2.Width = 80;  // the width of an item is passed over
  EXPECT_TRUE(BoundObjectsEqual(&w1, &w2));
  // A counter-check that only the width is passed over for this class and other properties still
  // count.
  w2.EingabeMaske = "9";
  EXPECT_FALSE(BoundObjectsEqual(&w1, &w2));
}

// A switch kept as a byte compares its byte: a stored 5 and a 1 both read true, yet differ, so a
// copy of one over the other marks the target modified.
TEST(BoundObjectsEqual, ByteSwitchesCompareTheStoredByte) {
  // The pair 5 and 1 is the telling one: both read true, so comparing truths would call them
  // equal.
  const struct {
    uint8_t lhs, rhs;
    bool equal;
  } cases[] = {{5, 1, false}, {5, 5, true}, {0, 5, false}, {1, 1, true}};
  for (const auto& c : cases) {
    TZusatzdatenEinstellung a, b;
    a.Manuell = c.lhs;
    b.Manuell = c.rhs;
    EXPECT_EQ(BoundObjectsEqual(&a, &b), c.equal) << int(c.lhs) << " " << int(c.rhs);
    // through an owned sub-object as well
    TZusatzdatenEinzeln x, y;
    x.K0081()->Manuell = c.lhs;
    y.K0081()->Manuell = c.rhs;
    EXPECT_EQ(BoundObjectsEqual(&x, &y), c.equal) << int(c.lhs) << " " << int(c.rhs);
    // Assign has to compare before it copies, or the mark would never be set. The byte is copied
    // as it is: for the pair 0 and 5 the target ends up with 5, not 1.
    a.Assign(&b, cmYes);
    EXPECT_EQ(a.Modified, !c.equal);
    EXPECT_EQ(a.Manuell, c.rhs);
  }
}

}  // namespace
}  // namespace lorvik
