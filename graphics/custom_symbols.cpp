/*
 * Writes symbol configurations as XML, reads their elements back and decides whether a contents
 * rule fits a value. ConfigString walks the fields; each writes its own attributes, then hands its
 * compare kind to its rules, so that a rule saves only the condition this kind uses. The
 * constructors read the same attribute names, and a value left out because it is the default must
 * read back as that default. The configuration owns its fields and a field owns its rules; the
 * accessors lend plain pointers, which die with the owner's entry.
 */
#include "graphics/custom_symbols.h"

#include <charconv>
#include <sstream>

#include "platform/xml/xml_helpers.h"

namespace lorvik {

namespace {

// Gives the shortest text that reads back as the same double, whatever the locale: 0.75 becomes
// "0.75". to_chars adds no terminator, so the end comes from r.ptr.
std::string Num(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

void Set(pugi::xml_node el, const char* name, const std::string& v) { el.append_attribute(name).set_value(v.c_str()); }
// Enums, keys and the uint8_t charset convert to this overload, so charset 2 is written as the
// digit 2 and not as a character.
void Set(pugi::xml_node el, const char* name, int64_t v) { Set(el, name, std::to_string(v)); }

// The attributes of a symbol kind; `def` is the "Def" prefix of the field's default symbol.
void SymbolAttrs(pugi::xml_node el, bool def, TSymbolKind kind, TSelfPaintedSymbol sp, int32_t subkey,
                 const std::string& res, const std::string& text, const std::string& font, TColor color,
                 uint8_t charset, const std::string& image, bool isDefaultColor) {
  // "SymText" becomes "DefSymText" for a default symbol. The returned string is a temporary that
  // lives until the Set call ends, long enough for its c_str().
  auto n = [def](const char* name) { return def ? std::string("Def") + name : std::string(name); };
  // Only the chosen kind's attributes are written; a text or file name still held for another kind
  // is lost on saving and reloading.
  switch (kind) {
    case skSelfPainted:
      Set(el, def ? "DefSymbol" : "Symbol", sp);
      // Sub key 0 and the default colour are left out because the readers supply them. A symbol
      // saved this way takes whatever default colour is passed at the next reading.
      if (subkey != 0) Set(el, n("SymSubKey").c_str(), subkey);
      if (!isDefaultColor) Set(el, n("SymColor").c_str(), color);
      break;
    case skResource: Set(el, def ? "DefSymbolRes" : "SymbolRes", res); break;
    case skCharacter:
      Set(el, n("SymText").c_str(), text);
      Set(el, n("SymFont").c_str(), font);
      // Unlike the self-painted case, the colour is written even when it equals the default, so it
      // stays fixed.
      Set(el, n("SymColor").c_str(), color);
      Set(el, n("SymCharset").c_str(), charset);
      break;
    case skImage: Set(el, def ? "DefImageFile" : "ImageFile", image); break;
    case skColouredBackgr: Set(el, n("SymColor").c_str(), color); break;
    default: break;
  }
}

int Int(pugi::xml_node el, const char* name) { return XmlGetAttrInt(el, name, 0); }

// One limit of a numeric rule: its field's keys, or the fixed value, then its use.
void LimitAttrs(pugi::xml_node e, const std::string& side, TLimitKind kind, const AGP_rec_t& field, double value) {
  if (kind == lkNone) return;
  // A KR_Key of 0 marks a fixed limit. Otherwise side "Upper" with keys 4, 5, 6 gives UpperLKRKey,
  // UpperLKey and UpperLSubKey, and the fixed value is not saved: it reads back as 0.
  if (field.KR_Key != 0) {
    Set(e, (side + "LKRKey").c_str(), field.KR_Key);
    Set(e, (side + "LKey").c_str(), field.Key);
    Set(e, (side + "LSubKey").c_str(), field.Subkey);
  } else {
    Set(e, (side + "Limit").c_str(), Num(value));
  }
  Set(e, (side + "LKind").c_str(), kind);
}

}  // namespace

TContentsSymbol_Basis::TContentsSymbol_Basis(pugi::xml_node e, TColor defaultColor) {
  // Set before the null check, so that a rule without an element also gets the default colour; its
  // other members keep their class initialisers.
  ContCharColor = defaultColor;
  if (!e) return;
  ContStr = XmlGetAttrStr(e, "Contents", "");
  ContLowerLimit = XmlGetAttrFloat(e, "LowerLimit", 0);
  ContLowerLimitField = {Int(e, "LowerLKRKey"), Int(e, "LowerLKey"), Int(e, "LowerLSubKey")};
  LowerLimitKind = static_cast<TLimitKind>(Int(e, "LowerLKind"));
  ContUpperLimit = XmlGetAttrFloat(e, "UpperLimit", 0);
  ContUpperLimitField = {Int(e, "UpperLKRKey"), Int(e, "UpperLKey"), Int(e, "UpperLSubKey")};
  UpperLimitKind = static_cast<TLimitKind>(Int(e, "UpperLKind"));
  NoValue = XmlGetAttrBool(e, "NoValue", false);
  QLimitArt = static_cast<TGrenzeArt>(Int(e, "KindOfLimit"));
  // This fallback of 1, and the one for ExclOrIncl (lkExclude), repeat the class initialisers;
  // with other numbers an empty element and a null one would give different rules.
  QLimitProz = XmlGetAttrFloat(e, "LimitPercent", 1);
  QLimitKind = static_cast<TLimitKind>(XmlGetAttrInt(e, "ExclOrIncl", 1));
  ContSymbolKind = static_cast<TSymbolKind>(Int(e, "SymbolKind"));
  ContGrayedSymbol = XmlGetAttrBool(e, "Gray", false);
  SelfPaintedSymbol = static_cast<TSelfPaintedSymbol>(Int(e, "Symbol"));
  spsSubkey = Int(e, "SymSubKey");
  ResourceName = XmlGetAttrStr(e, "SymbolRes", "");
  ContCharText = XmlGetAttrStr(e, "SymText", "");
  ContCharFontName = XmlGetAttrStr(e, "SymFont", "");
  ContCharColor = XmlGetAttrInt(e, "SymColor", defaultColor);
  ContCharCharset = static_cast<uint8_t>(Int(e, "SymCharset"));
  ImageFileName = XmlGetAttrStr(e, "ImageFile", "");
}

void TContentsSymbol_Basis::EncodeToXml(pugi::xml_node KRFieldElement, TCompareKind CompareKind) const {
  auto e = KRFieldElement.append_child("ContSymbol");
  // The kind comes from the field, so changing it there drops the conditions of the former kind at
  // the next save.
  switch (CompareKind) {
    case ckStringCompare: Set(e, "Contents", ContStr); break;
    case ckFloatCompare:
      LimitAttrs(e, "Lower", LowerLimitKind, ContLowerLimitField, ContLowerLimit);
      LimitAttrs(e, "Upper", UpperLimitKind, ContUpperLimitField, ContUpperLimit);
      if (NoValue) Set(e, "NoValue", 1);
      break;
    case ckLimitsCompare:
      Set(e, "KindOfLimit", QLimitArt);
      Set(e, "LimitPercent", Num(QLimitProz));
      Set(e, "ExclOrIncl", QLimitKind);
      if (NoValue) Set(e, "NoValue", 1);
      break;
  }
  Set(e, "SymbolKind", ContSymbolKind);
  if (ContGrayedSymbol) Set(e, "Gray", 1);
  SymbolAttrs(e, false, ContSymbolKind, SelfPaintedSymbol, spsSubkey, ResourceName, ContCharText, ContCharFontName,
              ContCharColor, ContCharCharset, ImageFileName, IsDefaultColor());
}

// PosInGrenzen is assigned here only for a matching range with two limits, and otherwise left to
// MatchLimits, so the caller must give it a starting value.
bool TContentsSymbol_Basis::Match(system_rec_t* p_system_rec, TCompareKind CompareKind,
                                  const std::string& ContentsStr, double ContentsFloat, int32_t anz_werte_aus,
                                  int32_t TeilNr, int32_t MerkmalNr, int32_t GruppeNr, double& PosInGrenzen) {
  switch (CompareKind) {
    case ckStringCompare: return ContentsStr == ContStr;
    case ckFloatCompare: {
      // A NoValue rule ignores its limits and fits only a count of 0.
      if (NoValue) return anz_werte_aus == 0;
      if (anz_werte_aus <= 0) return false;
      // One side of the range: whether the value lies on its right side, and the limit read.
      auto within = [&](TLimitKind kind, bool upper_side, double& limit) {
        // An open side accepts any value and leaves its limit at 0, which is why the position
        // below asks for both kinds first.
        if (kind == lkNone) return true;
        if (kind != lkExclude && kind != lkInclude) return false;
        limit = GetLimitValue(p_system_rec, TeilNr, MerkmalNr, GruppeNr, upper_side);
        // Equality is settled first: value 2 against limit 2 fits only lkInclude. The strict
        // comparisons then serve both kinds.
        if (ContentsFloat == limit) return kind == lkInclude;
        return upper_side ? ContentsFloat < limit : ContentsFloat > limit;
      };
      double lower = 0, upper = 0;
      if (!within(LowerLimitKind, false, lower)) return false;
      const bool ok = within(UpperLimitKind, true, upper);
      // 1.5 between 1 and 2 gives 0.5. With both limits included and equal, the value can match
      // although the width is 0; the position then stays untouched instead of dividing by zero.
      if (ok && LowerLimitKind != lkNone && UpperLimitKind != lkNone && upper > lower)
        PosInGrenzen = (ContentsFloat - lower) / (upper - lower);
      return ok;
    }
    case ckLimitsCompare:
      // Without a value the flag alone decides, before any limit is looked up.
      if (anz_werte_aus <= 0) return NoValue;
      if (QLimitArt == ga_Keine) return !NoValue;
      return MatchLimits(p_system_rec, TeilNr, MerkmalNr, GruppeNr, ContentsFloat, PosInGrenzen);
  }
  return false;
}

T_KR_Field_Symbols_Basis::T_KR_Field_Symbols_Basis(pugi::xml_node e, TColor defaultColor) {
  DefCharColor = defaultColor;
  if (!e) return;
  KR_Key = Int(e, "KRKey");
  FieldKey = Int(e, "FieldKey");
  SubKey = Int(e, "SubKey");
  AllSubKeys = XmlGetAttrBool(e, "AllSubKeys", false);
  CompareKind = static_cast<TCompareKind>(Int(e, "CompareKind"));
  DefGrayedSymbol = XmlGetAttrBool(e, "DefGray", false);
  DefaultSymbolKind = static_cast<TSymbolKind>(Int(e, "DefSymbolKind"));
  DefSelfPaintedSymbol = static_cast<TSelfPaintedSymbol>(Int(e, "DefSymbol"));
  DefSpsSubkey = Int(e, "DefSymSubKey");
  DefResourceName = XmlGetAttrStr(e, "DefSymbolRes", "");
  DefCharText = XmlGetAttrStr(e, "DefSymText", "");
  DefCharFontName = XmlGetAttrStr(e, "DefSymFont", "");
  DefCharColor = XmlGetAttrInt(e, "DefSymColor", defaultColor);
  DefCharCharset = static_cast<uint8_t>(Int(e, "DefSymCharset"));
  DefImageFileName = XmlGetAttrStr(e, "DefImageFile", "");
  UseColourGradient = XmlGetAttrBool(e, "ColorGradient", false);
  FillCompleteFrame = XmlGetAttrBool(e, "FillCompleteFrame", false);
}

void T_KR_Field_Symbols_Basis::EncodeToXml(pugi::xml_node MainElement) const {
  auto e = MainElement.append_child("KRField");
  Set(e, "KRKey", KR_Key);
  Set(e, "FieldKey", FieldKey);
  Set(e, "SubKey", SubKey);
  // Written for both states, whereas DefGray appears only when set.
  XmlSetAttrBool(e, "AllSubKeys", AllSubKeys);
  Set(e, "CompareKind", CompareKind);
  if (DefGrayedSymbol) Set(e, "DefGray", 1);
  Set(e, "DefSymbolKind", DefaultSymbolKind);
  SymbolAttrs(e, true, DefaultSymbolKind, DefSelfPaintedSymbol, DefSpsSubkey, DefResourceName, DefCharText,
              DefCharFontName, DefCharColor, DefCharCharset, DefImageFileName, IsDefaultColor());
  // For any other default kind the two flags are not saved and read back as false.
  if (DefaultSymbolKind == skColouredBackgr) {
    XmlSetAttrBool(e, "ColorGradient", UseColourGradient);
    XmlSetAttrBool(e, "FillCompleteFrame", FillCompleteFrame);
  }
  // List order is file order, so the rules keep their sequence after reloading.
  for (const auto& rule : F_ContentsList) rule->EncodeToXml(e, CompareKind);
}

bool T_KR_Field_Symbols_Basis::KeysOK(int32_t KRKey_in, int32_t Key_in, int32_t SubKey_in,
                                      bool SubkeyMustMatch) const {
  // A field with SubKey 3 and AllSubKeys accepts sub key 9, but not when SubkeyMustMatch is set.
  return KRKey_in == KR_Key && Key_in == FieldKey && ((AllSubKeys && !SubkeyMustMatch) || SubKey_in == SubKey);
}

TContentsSymbol_Basis* T_KR_Field_Symbols_Basis::Content(int index) const {
  return index >= 0 && index < ContentsCount() ? F_ContentsList[index].get() : nullptr;
}

void T_KR_Field_Symbols_Basis::DeleteContent(TContentsSymbol_Basis*& ContentsSymbol) {
  for (auto it = F_ContentsList.begin(); it != F_ContentsList.end(); ++it)
    if (it->get() == ContentsSymbol) {
      // Erasing frees the rule and invalidates the iterator, so the loop must end here. A pointer
      // that is not found keeps its value.
      F_ContentsList.erase(it);
      ContentsSymbol = nullptr;
      return;
    }
}

std::string TCustomSymbolConfig_Basis::ConfigString() const {
  if (FieldList.empty()) return {};
  pugi::xml_document doc;
  auto root = doc.append_child("CustSymbolConfig");
  for (const auto& f : FieldList) f->EncodeToXml(root);
  XmlIndentDocument(doc);
  std::ostringstream out;
  // The indentation already stands in the tree as text, so the writer must add no layout of its
  // own.
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  // The replacement below needs a raw line feed after the escape. In attribute values pugixml
  // escapes the line feed too, so line breaks inside them stay escaped.
  std::string text = out.str();
  // The indentation's line breaks, which the writer escapes.
  for (size_t p = 0; (p = text.find("&#13;\n", p)) != std::string::npos; p += 2) text.replace(p, 6, "\r\n");
  return text;
}

T_KR_Field_Symbols_Basis* TCustomSymbolConfig_Basis::KRFields(int index) const {
  return index >= 0 && index < FieldCount() ? FieldList[index].get() : nullptr;
}

// Asks only whether a field is configured; it can be true for a field without rules.
bool TCustomSymbolConfig_Basis::SymbolExists(int32_t KRKey, int32_t Key, int32_t SubKey, bool SubkeyMustMatch) const {
  for (const auto& f : FieldList)
    if (f->KeysOK(KRKey, Key, SubKey, SubkeyMustMatch)) return true;
  return false;
}

void TCustomSymbolConfig_Basis::DeleteField(T_KR_Field_Symbols_Basis*& KRField) {
  for (auto it = FieldList.begin(); it != FieldList.end(); ++it)
    if (it->get() == KRField) {
      // The field's rules are freed with it, so pointers obtained from its Content become invalid
      // too.
      FieldList.erase(it);
      KRField = nullptr;
      return;
    }
}

}  // namespace lorvik
