// Custom symbols: for each configured evaluation field a default symbol and an ordered list of
// contents rules (a text, a numeric range or a limit relation) naming the symbol to paint. The
// whole configuration is one XML text. These are the abstract bases: the programs that paint
// symbols derive the text reader, the default colour, the limit lookups and the painting.
//
// The constructors cannot reach the derived class's virtual operations, so the derived class
// passes its default colour to the element readers and reads the configuration text itself
// (SetConfigString) at the end of its constructor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "graphics/graphic_records.h"

namespace lorvik {

struct system_rec_t;
struct gr_handle_ges_t;
struct TRect;

enum TCompareKind : int32_t { ckStringCompare, ckFloatCompare, ckLimitsCompare };
enum TSymbolKind : int32_t { skNone, skSelfPainted, skResource, skCharacter, skImage, skColouredBackgr };
enum TSelfPaintedSymbol : int32_t {
  spNone, spChecked, spCross, spPaperClip, spQuestionMark, sp3Dots, spSmiley, spArrow
};
enum TLimitKind : int32_t { lkNone, lkExclude, lkInclude };
enum TGrenzeArt : int32_t { ga_Keine, gaSpezGr, gaAkzGr, gaSchrottGr, gaEingrGr };

struct AGP_rec_t {
  int32_t KR_Key = 0, Key = 0, Subkey = 0;
};

// One contents rule.
class TContentsSymbol_Basis {
 public:
  // Reads the rule from a "ContSymbol" element; a null element gives the defaults.
  TContentsSymbol_Basis(pugi::xml_node ContElement, TColor defaultColor);
  virtual ~TContentsSymbol_Basis() = default;

  virtual TColor GetDefaultColor() const = 0;
  // The value of the lower or upper limit field for a part, characteristic and group.
  virtual double GetLimitValue(system_rec_t* p_system_rec, int32_t TeilNr, int32_t MerkmalNr, int32_t GruppeNr,
                               bool Upper) = 0;
  virtual bool MatchLimits(system_rec_t* p_system_rec, int32_t TeilNr, int32_t MerkmalNr, int32_t GruppeNr,
                           double ContentsFloat, double& PosInGrenzen) = 0;
  TColor DefaultColor() const { return GetDefaultColor(); }

  void EncodeToXml(pugi::xml_node KRFieldElement, TCompareKind CompareKind) const;
  bool Match(system_rec_t* p_system_rec, TCompareKind CompareKind, const std::string& ContentsStr,
             double ContentsFloat, int32_t anz_werte_aus, int32_t TeilNr, int32_t MerkmalNr, int32_t GruppeNr,
             double& PosInGrenzen);
  bool IsDefaultColor() const { return DefaultColor() == ContCharColor; }

  std::string ContStr;
  double ContLowerLimit = 0;
  AGP_rec_t ContLowerLimitField;
  TLimitKind LowerLimitKind = lkNone;
  double ContUpperLimit = 0;
  AGP_rec_t ContUpperLimitField;
  TLimitKind UpperLimitKind = lkNone;
  bool NoValue = false;
  TGrenzeArt QLimitArt = ga_Keine;
  double QLimitProz = 1;
  TLimitKind QLimitKind = lkExclude;
  TSymbolKind ContSymbolKind = skNone;
  bool ContGrayedSymbol = false;
  TSelfPaintedSymbol SelfPaintedSymbol = spNone;
  int32_t spsSubkey = 0;
  std::string ResourceName;
  std::string ContCharText;
  std::string ContCharFontName;
  TColor ContCharColor = 0;
  uint8_t ContCharCharset = 0;
  std::string ImageFileName;
};

// The rules of one field.
class T_KR_Field_Symbols_Basis {
 public:
  // Reads the field's attributes from a "KRField" element (nothing for a null element); the
  // derived class adds the rules from its "ContSymbol" children.
  T_KR_Field_Symbols_Basis(pugi::xml_node KRFieldElement, TColor defaultColor);
  virtual ~T_KR_Field_Symbols_Basis() = default;

  virtual TColor GetDefaultColor() const = 0;
  TColor DefaultColor() const { return GetDefaultColor(); }

  void EncodeToXml(pugi::xml_node MainElement) const;
  bool KeysOK(int32_t KRKey_in, int32_t Key_in, int32_t SubKey_in, bool SubkeyMustMatch) const;
  bool IsDefaultColor() const { return DefaultColor() == DefCharColor; }
  int ContentsCount() const { return static_cast<int>(F_ContentsList.size()); }
  TContentsSymbol_Basis* Content(int index) const;
  // Removes and frees the rule when it is one of this field's; ContentsSymbol is nil afterwards.
  void DeleteContent(TContentsSymbol_Basis*& ContentsSymbol);
  void AddContent(std::unique_ptr<TContentsSymbol_Basis> rule) { F_ContentsList.push_back(std::move(rule)); }

  int32_t KR_Key = 0, FieldKey = 0, SubKey = 0;
  bool AllSubKeys = false;
  TCompareKind CompareKind = ckStringCompare;
  bool DefGrayedSymbol = false;
  TSymbolKind DefaultSymbolKind = skNone;
  TSelfPaintedSymbol DefSelfPaintedSymbol = spNone;
  int32_t DefSpsSubkey = 0;
  std::string DefResourceName;
  std::string DefCharText, DefCharFontName;
  TColor DefCharColor = 0;
  uint8_t DefCharCharset = 0;
  std::string DefImageFileName;
  bool UseColourGradient = false, FillCompleteFrame = false;

 private:
  std::vector<std::unique_ptr<TContentsSymbol_Basis>> F_ContentsList;
};

// The whole configuration.
class TCustomSymbolConfig_Basis {
 public:
  TCustomSymbolConfig_Basis() = default;
  virtual ~TCustomSymbolConfig_Basis() { Clear(); }
  TCustomSymbolConfig_Basis(const TCustomSymbolConfig_Basis&) = delete;
  TCustomSymbolConfig_Basis& operator=(const TCustomSymbolConfig_Basis&) = delete;

  // Builds the objects from the XML text.
  virtual void SetConfigString(const std::string& Value) = 0;
  virtual void PaintSymbol(system_rec_t* p_system_rec, gr_handle_ges_t* p_gr_handle_ges, TRect& DestRect,
                           const TRect* p_FrameRect, int32_t hor_justify, int32_t ver_justify, int32_t KRKey,
                           int32_t Key, int32_t SubKey, const std::string& ContentsStr, double ContentsFloat,
                           int32_t anz_werte_aus, int32_t TeilNr, int32_t MerkmalNr, int32_t GruppeNr) = 0;

  // The XML text; empty without fields.
  std::string ConfigString() const;
  void Clear() { FieldList.clear(); }
  int FieldCount() const { return static_cast<int>(FieldList.size()); }
  T_KR_Field_Symbols_Basis* KRFields(int index) const;
  bool SymbolExists(int32_t KRKey, int32_t Key, int32_t SubKey, bool SubkeyMustMatch) const;
  void DeleteField(T_KR_Field_Symbols_Basis*& KRField);
  void AddField(std::unique_ptr<T_KR_Field_Symbols_Basis> field) { FieldList.push_back(std::move(field)); }
  bool ConfigStrChanged() const { return FConfigStrChanged; }
  void SetConfigStrChanged(bool v) { FConfigStrChanged = v; }

 protected:
  std::vector<std::unique_ptr<T_KR_Field_Symbols_Basis>> FieldList;
  bool FConfigStrChanged = false;
};

}  // namespace lorvik
