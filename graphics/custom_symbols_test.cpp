/*
 * Checks the XML round trip, the defaults, the matching and the deletion through small concrete
 * classes that replace the lookups with fixed answers. A TConfig parses its text into TField
 * objects, which in turn build TRule objects, so the base class readers run on real elements. The
 * matching tests need no XML: they set the members of a rule built from a null node and call Match
 * directly.
 */
#include "graphics/custom_symbols.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

// Differs from the colours in the XML text below, so a colour that was left out can be told from
// one that was written.
constexpr TColor kDefault = 0x00123456;

// Returns the fixed limits even where limit field keys are set, and lets the sign of the value
// decide a limit relation, so no system record is needed and null can be passed.
class TRule : public TContentsSymbol_Basis {
 public:
  explicit TRule(pugi::xml_node e) : TContentsSymbol_Basis(e, kDefault) {}
  TColor GetDefaultColor() const override { return kDefault; }
  double GetLimitValue(system_rec_t*, int32_t, int32_t, int32_t, bool Upper) override {
    return Upper ? ContUpperLimit : ContLowerLimit;
  }
  bool MatchLimits(system_rec_t*, int32_t, int32_t, int32_t, double v, double&) override { return v > 0; }
};

// Adds the rules here because the base constructor reads only the field's own attributes and
// cannot create a concrete rule.
class TField : public T_KR_Field_Symbols_Basis {
 public:
  explicit TField(pugi::xml_node e) : T_KR_Field_Symbols_Basis(e, kDefault) {
    for (auto c = e.child("ContSymbol"); c; c = c.next_sibling("ContSymbol")) AddContent(std::make_unique<TRule>(c));
  }
  TColor GetDefaultColor() const override { return kDefault; }
};

class TConfig : public TCustomSymbolConfig_Basis {
 public:
  // During this constructor the virtual call reaches TConfig's own version, which is the one
  // wanted.
  explicit TConfig(const std::string& text) { SetConfigString(text); }
  void SetConfigString(const std::string& Value) override {
    // Clearing comes first, so a text that fails to parse, such as an empty one, leaves no fields
    // behind.
    Clear();
    pugi::xml_document doc;
    if (!doc.load_string(Value.c_str())) return;
    for (auto f = doc.child("CustSymbolConfig").child("KRField"); f; f = f.next_sibling("KRField"))
      AddField(std::make_unique<TField>(f));
  }
  void PaintSymbol(system_rec_t*, gr_handle_ges_t*, TRect&, const TRect*, int32_t, int32_t, int32_t, int32_t, int32_t,
                   const std::string&, double, int32_t, int32_t, int32_t, int32_t) override {}
};

TEST(CustomSymbols, XmlTextBothWays) {
  EXPECT_EQ(TConfig("").ConfigString(), "");
  // Must match the writer's form exactly, with its attribute order, tabs and CRLF, because the
  // result is compared as a whole string. It covers a fixed limit, a limit taken from a field, a
  // limit relation and four symbol kinds.
  const std::string text =
      "<CustSymbolConfig>\r\n"
      "\t<KRField KRKey=\"1\" FieldKey=\"2\" SubKey=\"3\" AllSubKeys=\"1\" CompareKind=\"1\" DefGray=\"1\" "
      "DefSymbolKind=\"1\" DefSymbol=\"6\" DefSymSubKey=\"2\">\r\n"
      "\t\t<ContSymbol LowerLimit=\"1\" LowerLKind=\"2\" UpperLKRKey=\"4\" UpperLKey=\"5\" UpperLSubKey=\"6\" "
      "UpperLKind=\"1\" SymbolKind=\"3\" SymText=\"&amp;x\" SymFont=\"Wingdings\" SymColor=\"255\" SymCharset=\"2\"/>\r\n"
      "\t\t<ContSymbol LowerLimit=\"0.5\" LowerLKind=\"1\" NoValue=\"1\" SymbolKind=\"1\" Gray=\"1\" Symbol=\"2\" "
      "SymColor=\"65280\"/>\r\n"
      "\t</KRField>\r\n"
      "\t<KRField KRKey=\"7\" FieldKey=\"8\" SubKey=\"0\" AllSubKeys=\"0\" CompareKind=\"2\" DefSymbolKind=\"5\" "
      "DefSymColor=\"16711680\" ColorGradient=\"1\" FillCompleteFrame=\"0\">\r\n"
      "\t\t<ContSymbol KindOfLimit=\"2\" LimitPercent=\"0.75\" ExclOrIncl=\"2\" SymbolKind=\"4\" ImageFile=\"a.png\"/>\r\n"
      "\t</KRField>\r\n"
      "</CustSymbolConfig>";
  TConfig config(text);
  ASSERT_EQ(config.FieldCount(), 2);
  EXPECT_EQ(config.KRFields(0)->DefCharColor, kDefault);  // default colour not written, read back
  EXPECT_EQ(config.KRFields(0)->Content(0)->ContCharText, "&x");
  EXPECT_EQ(config.ConfigString(), text);
  // With two fields, index 2 is the first one past the end.
  EXPECT_EQ(config.KRFields(2), nullptr);
}

TEST(CustomSymbols, MissingAttributesTakeTheirDefaults) {
  pugi::xml_document doc;
  doc.load_string("<ContSymbol/>");
  TRule read(doc.first_child());
  TRule none{pugi::xml_node()};
  // An element without attributes and a null node take different paths through the constructor but
  // must end with the same values.
  for (TRule* r : {&read, &none}) {
    EXPECT_EQ(r->QLimitKind, lkExclude);
    EXPECT_EQ(r->QLimitProz, 1);
    EXPECT_EQ(r->QLimitArt, ga_Keine);
    EXPECT_EQ(r->ContCharColor, kDefault);
    EXPECT_TRUE(r->IsDefaultColor());
  }
}

TEST(CustomSymbols, MatchRules) {
  TRule range{pugi::xml_node()};
  range.ContLowerLimit = 1, range.LowerLimitKind = lkInclude;
  range.ContUpperLimit = 2, range.UpperLimitKind = lkExclude;
  // The range is 1 included to 2 excluded: 1 fits, 2 does not, and 1.5 with a count of 0 fails
  // because there is no value.
  struct Case {
    double v;
    int32_t n;
    bool match;
  } cases[] = {{1, 1, true}, {1.5, 1, true}, {2, 1, false}, {0.99, 1, false}, {1.5, 0, false}};
  for (const auto& c : cases) {
    // A start value outside 0 to 1 shows that Match really assigned the position.
    double pos = -1;
    EXPECT_EQ(range.Match(nullptr, ckFloatCompare, "", c.v, c.n, 0, 0, 0, pos), c.match) << c.v;
    if (c.v == 1.5 && c.n) {
      EXPECT_EQ(pos, 0.5);
    }
  }
  // The other way round: the lower limit left out, the upper one taken in.
  range.LowerLimitKind = lkExclude, range.UpperLimitKind = lkInclude;
  double pos = 0;
  EXPECT_FALSE(range.Match(nullptr, ckFloatCompare, "", 1, 1, 0, 0, 0, pos));
  EXPECT_TRUE(range.Match(nullptr, ckFloatCompare, "", 2, 1, 0, 0, 0, pos));
  range.NoValue = true;
  // 5 lies outside the range, yet the rule fits: with NoValue set and a count of 0 the limits are
  // not consulted.
  EXPECT_TRUE(range.Match(nullptr, ckFloatCompare, "", 5, 0, 0, 0, 0, pos));
  EXPECT_FALSE(range.Match(nullptr, ckFloatCompare, "", 1.5, 1, 0, 0, 0, pos));

  TRule text{pugi::xml_node()};
  text.ContStr = "OK";
  EXPECT_TRUE(text.Match(nullptr, ckStringCompare, "OK", 0, 1, 0, 0, 0, pos));
  EXPECT_FALSE(text.Match(nullptr, ckStringCompare, "ok", 0, 1, 0, 0, 0, pos));

  TRule limits{pugi::xml_node()};
  EXPECT_FALSE(limits.Match(nullptr, ckLimitsCompare, "", 1, 0, 0, 0, 0, pos));  // no value, NoValue false
  EXPECT_TRUE(limits.Match(nullptr, ckLimitsCompare, "", -1, 1, 0, 0, 0, pos));  // ga_Keine
  // From here MatchLimits is asked, so -1, accepted just before, is now refused.
  limits.QLimitArt = gaSpezGr;
  EXPECT_FALSE(limits.Match(nullptr, ckLimitsCompare, "", -1, 1, 0, 0, 0, pos));
  EXPECT_TRUE(limits.Match(nullptr, ckLimitsCompare, "", 1, 1, 0, 0, 0, pos));
}

TEST(CustomSymbols, KeysAndDeletion) {
  TConfig config(
      "<CustSymbolConfig><KRField KRKey=\"1\" FieldKey=\"2\" SubKey=\"3\" AllSubKeys=\"1\"><ContSymbol/></KRField>"
      "</CustSymbolConfig>");
  // Sub key 9 is accepted only through AllSubKeys, as the field itself has 3.
  EXPECT_TRUE(config.SymbolExists(1, 2, 9, false));
  EXPECT_FALSE(config.SymbolExists(1, 2, 9, true));
  EXPECT_TRUE(config.SymbolExists(1, 2, 3, true));
  EXPECT_FALSE(config.SymbolExists(1, 3, 3, false));
  T_KR_Field_Symbols_Basis* field = config.KRFields(0);
  TContentsSymbol_Basis* rule = field->Content(0);
  TContentsSymbol_Basis* stranger = nullptr;
  TRule other{pugi::xml_node()};
  stranger = &other;
  // The field does not own this rule, so the call must neither free it nor clear the pointer.
  field->DeleteContent(stranger);
  EXPECT_EQ(stranger, &other);
  // The rule goes before its field; deleting the field first would free the rule and leave this
  // pointer dangling.
  field->DeleteContent(rule);
  EXPECT_EQ(rule, nullptr);
  EXPECT_EQ(field->ContentsCount(), 0);
  config.DeleteField(field);
  EXPECT_EQ(field, nullptr);
  EXPECT_EQ(config.ConfigString(), "");
}

}  // namespace
}  // namespace lorvik
