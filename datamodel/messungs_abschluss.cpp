// The measurement-completion section and its per-class settings.
#include "datamodel/messungs_abschluss.h"

#include <cmath>

#include "core/conversions.h"
#include "core/format.h"
#include "datamodel/section_copy.h"

namespace lorvik {
namespace {

// A field of a class-list item as a rounded number, `def` when missing or malformed.
int32_t ItemField(const std::string& field, int32_t def) {
  // An empty, unreadable or non-finite field gives `def`, and so does one outside plus or minus
  // 2147483647. The range test has to come before the cast, because converting a double that does
  // not fit in an int32_t is undefined. Since the limit is symmetric, -2147483648 also yields
  // `def`.
  double v = 0;
  if (field.empty() || !TryStrToFloat(field, v, FormatSettings::Invariant()) || !std::isfinite(v) ||
      std::fabs(v) > 2147483647.0)
    return def;
  // Fractions round half to even, so "2.5" gives 2 and "3.5" gives 4.
  return static_cast<int32_t>(RoundHalfEven(v));
}

}  // namespace

// ---- TAttributiveVollstaendig ----

TAttributiveVollstaendig::TAttributiveVollstaendig(TAttributiveVollstaendig* Default)
    : TBoundObject(Default) {}

const TPropTable& TAttributiveVollstaendig::Properties() const {
  using C = TAttributiveVollstaendig;
  // Built on the first call and then shared by every instance, including the five class types,
  // which do not override this method.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {FieldProp("Merkmalsklasse", &C::Merkmalsklasse),
       BoolByteProp("AcceptUnvollstaendigAttr", &C::AcceptUnvollstaendigAttr),
       FieldProp("ArtEintragUnvollstaendigAttr", &C::ArtEintragUnvollstaendigAttr),
       FieldProp("Attribut", &C::Attribut)});
  return table;
}

// One list drives Assign, RecordToClass and ClassToRecord, so a field added here is copied by all
// three and must exist under the same name in the record. The property table above is kept
// separately and needs its own entry.
#define LORVIK_ATTR_FIELDS(X) \
  X(Merkmalsklasse) X(AcceptUnvollstaendigAttr) X(ArtEintragUnvollstaendigAttr) X(Attribut)

void TAttributiveVollstaendig::Assign(TBoundObject* Source, TConfigurationMode) {
  // The cast is to the common base, so an object of another class number is accepted as well, and
  // its Merkmalsklasse is copied along with the rest. A null or foreign Source leaves this object
  // unchanged.
  auto* s = dynamic_cast<TAttributiveVollstaendig*>(Source);
  if (s == nullptr) return;
  LORVIK_ATTR_FIELDS(LORVIK_COPY_FROM_SOURCE)
}

void TAttributiveVollstaendig::RecordToClass(const AttributiveVollstaendig_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_ATTR_FIELDS(LORVIK_COPY_FROM_RECORD)
}

void TAttributiveVollstaendig::ClassToRecord(AttributiveVollstaendig_rec_t* P) const {
  if (P == nullptr) return;
  LORVIK_ATTR_FIELDS(LORVIK_COPY_TO_RECORD)
}

// ---- TAttrKlassen ----

TAttrKlassen::TAttrKlassen(TAttrKlassen* Default) : TBoundObject(Default) {
  // Each child takes the child of the same class in Default as its own default, or nullptr when
  // there is no Default.
  fUnwichtig = std::make_unique<T2005Unwichtig>(Default ? Default->K2005Unwichtig() : nullptr);
  fWenigWichtig =
      std::make_unique<T2005WenigWichtig>(Default ? Default->K2005WenigWichtig() : nullptr);
  fWichtig = std::make_unique<T2005Wichtig>(Default ? Default->K2005Wichtig() : nullptr);
  fSignifikant =
      std::make_unique<T2005Signifikant>(Default ? Default->K2005Signifikant() : nullptr);
  fKritisch = std::make_unique<T2005Kritisch>(Default ? Default->K2005Kritisch() : nullptr);
}

// The returned object stays owned by this one. The loops below rely on 0..4 never giving nullptr,
// and FromText relies on nullptr to recognise a class number it must skip.
TAttributiveVollstaendig* TAttrKlassen::ByIndex(int index) const {
  switch (index) {
    case 0: return fUnwichtig.get();
    case 1: return fWenigWichtig.get();
    case 2: return fWichtig.get();
    case 3: return fSignifikant.get();
    case 4: return fKritisch.get();
    default: return nullptr;
  }
}

const TPropTable& TAttrKlassen::Properties() const {
  using C = TAttrKlassen;
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {ObjectProp("K2005Kritisch", &C::K2005Kritisch),
       ObjectProp("K2005Signifikant", &C::K2005Signifikant),
       ObjectProp("K2005Wichtig", &C::K2005Wichtig),
       ObjectProp("K2005WenigWichtig", &C::K2005WenigWichtig),
       ObjectProp("K2005Unwichtig", &C::K2005Unwichtig)});
  return table;
}

void TAttrKlassen::SetDefaultBoundObject(TBoundObject* Source) {
  TBoundObject::SetDefaultBoundObject(Source);
  auto* s = dynamic_cast<TAttrKlassen*>(Source);
  if (s == nullptr) return;
  // Children are paired by index, so each class falls back on its counterpart and not on a
  // neighbouring class.
  for (int k = 0; k < 5; ++k) ByIndex(k)->SetDefaultBoundObject(s->ByIndex(k));
}

void TAttrKlassen::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TAttrKlassen*>(Source);
  if (s == nullptr) return;
  for (int k = 0; k < 5; ++k) ByIndex(k)->Assign(s->ByIndex(k), Mode);
}

// Takes Merkmalsklasse from the record as it stands, without checking it against the child's
// position; FromText, in contrast, picks the child by that number.
void TAttrKlassen::RecordToClass(const AttrKlassen_rec_t* P) {
  if (P == nullptr) return;
  fUnwichtig->RecordToClass(&P->A2005Unwichtig);
  fWenigWichtig->RecordToClass(&P->A2005WenigWichtig);
  fWichtig->RecordToClass(&P->A2005Wichtig);
  fSignifikant->RecordToClass(&P->A2005Signifikant);
  fKritisch->RecordToClass(&P->A2005Kritisch);
}

void TAttrKlassen::ClassToRecord(AttrKlassen_rec_t* P) const {
  if (P == nullptr) return;
  fUnwichtig->ClassToRecord(&P->A2005Unwichtig);
  fWenigWichtig->ClassToRecord(&P->A2005WenigWichtig);
  fWichtig->ClassToRecord(&P->A2005Wichtig);
  fSignifikant->ClassToRecord(&P->A2005Signifikant);
  fKritisch->ClassToRecord(&P->A2005Kritisch);
}

std::string TAttrKlassen::AsText() const {
  std::string text;
  // Counts down because the text lists Kritisch (4) first. The number written is the child's
  // stored Merkmalsklasse, not k, and that number decides which child receives the item when the
  // text is read back.
  for (int k = 4; k >= 0; --k) {
    const TAttributiveVollstaendig* a = ByIndex(k);
    text += '(' + std::to_string(a->Merkmalsklasse) + "," + BoolTo01(a->AcceptUnvollstaendigAttr) +
            "," + std::to_string(a->ArtEintragUnvollstaendigAttr) + "," +
            std::to_string(a->Attribut) + ",)";
  }
  return text;
}

// Works on its own copy of the text, cutting off each item as it is read. Classes that the text
// does not name keep their values, a repeated class takes the last item, and a non-empty text
// without "(" changes nothing.
void TAttrKlassen::FromText(std::string text) {
  if (text.empty()) text = kAttrKlassenDefaultText;
  while (true) {
    const size_t open = text.find('(');
    if (open == std::string::npos) break;
    // Finds the bracket that matches the opening one, so a nested pair stays inside the item.
    int depth = 1;
    size_t close = std::string::npos;
    for (size_t j = open + 1; j < text.size(); ++j) {
      if (text[j] == '(') ++depth;
      if (text[j] == ')' && --depth == 0) {
        close = j;
        break;
      }
    }
    std::string item;
    if (close == std::string::npos) {
      // No closing bracket: the item runs to the second-last character.
      if (text.size() >= open + 2) item = text.substr(open + 1, text.size() - open - 2);
      // Clearing the text ends the loop on the next round. For "(4,1,0,255," the item is
      // "4,1,0,255"; the size test above keeps the unsigned subtraction from wrapping when "(" is
      // the last character.
      text.clear();
    } else {
      item = text.substr(open + 1, close - open - 1);
      text.erase(0, close + 1);
      if (!text.empty() && text[0] == ',') text.erase(0, 1);
    }
    // An empty item such as "()" ends the reading, and whatever follows it is ignored.
    if (item.empty()) break;
    std::string fields[4];
    size_t pos = 0;
    for (std::string& f : fields) {
      // A missing comma sets pos to size + 1, which stops the split here, as substr would throw
      // beyond the end. pos equal to size is still valid and gives an empty field after a trailing
      // comma. Fields not reached stay empty and take their defaults below.
      if (pos > item.size()) break;
      const size_t comma = item.find(',', pos);
      f = item.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
      pos = comma == std::string::npos ? item.size() + 1 : comma + 1;
    }
    // A missing or malformed class number becomes -1, for which ByIndex has no object, so the item
    // is skipped and reading goes on.
    const int32_t index = ItemField(fields[0], -1);
    TAttributiveVollstaendig* a = ByIndex(index);
    if (a == nullptr) continue;
    a->Merkmalsklasse = index;
    // Any number that does not round to 0 is stored as 1, and a missing field also counts as 1.
    // For example, "(3,0,2)" sets class 3 to accept 0, kind 2 and attribute 255.
    a->AcceptUnvollstaendigAttr = ItemField(fields[1], 1) != 0 ? 1 : 0;
    a->ArtEintragUnvollstaendigAttr = ItemField(fields[2], 0);
    a->Attribut = ItemField(fields[3], 255);
  }
}

// ---- TMessungsAbschluss ----

#define LORVIK_ABSCHLUSS_HEAD(X)                                                             \
  X(UseInheritedSettings) X(RueckfrageBeiAbschluss) X(RueckfrageBeiUnvollstaendigerMessung) \
  X(AcceptUnvollstaendigVari) X(K0002UnvollstaendigVari) X(AcceptUnvollstaendigAttr)        \
  X(ArtEintragUnvollstaendigAttr) X(K0002UnvollstaendigAttr)
// The list is split in two so that the class-list texts can be copied in between. The file names
// are left out because the record holds them as fixed text that needs converting.
#define LORVIK_ABSCHLUSS_TAIL(X) \
  X(UnvollstaendigeMessungenZulassen) X(ScriptAmPruefungsendeStarten) X(ScriptNachMessungIO)

TMessungsAbschluss::TMessungsAbschluss(TMessungsAbschluss* Default) : TBoundObject(Default) {
  fAttrKlassen = std::make_unique<TAttrKlassen>(Default ? Default->AttrKlassen() : nullptr);
  fOrdNomKlassen = std::make_unique<TAttrKlassen>(Default ? Default->OrdNomKlassen() : nullptr);
}

const TPropTable& TMessungsAbschluss::Properties() const {
  using C = TMessungsAbschluss;
  // The row macros bring their own commas. Several properties are two views of one value:
  // AttrString and AttrKlassen reach the same objects, and each AsBool property reads true only
  // for 1 and writes 0 or 1 to the field beside it.
  static const TPropTable table = ExtendTable(TBoundObject::Properties(), {
      LORVIK_BOOL_BYTE_ROW(UseInheritedSettings) LORVIK_BOOL_BYTE_ROW(RueckfrageBeiAbschluss)
      LORVIK_BOOL_BYTE_ROW(RueckfrageBeiUnvollstaendigerMessung)
      LORVIK_BOOL_BYTE_ROW(AcceptUnvollstaendigVari) LORVIK_FIELD_ROW(K0002UnvollstaendigVari)
      LORVIK_BOOL_BYTE_ROW(AcceptUnvollstaendigAttr) LORVIK_FIELD_ROW(ArtEintragUnvollstaendigAttr)
      LORVIK_FIELD_ROW(K0002UnvollstaendigAttr)
      AccessorProp("AttrString", &C::GetAttrString, &C::SetAttrString),
      ObjectProp("AttrKlassen", &C::AttrKlassen),
      AccessorProp("OrdNomString", &C::GetOrdNomString, &C::SetOrdNomString),
      ObjectProp("OrdNomKlassen", &C::OrdNomKlassen),
      FieldProp("UnvollstaendigeMessungenZulassen", &C::UnvollstaendigeMessungenZulassen),
      FieldProp("ScriptAmPruefungsendeStarten", &C::ScriptAmPruefungsendeStarten),
      AccessorProp("ScriptAmPruefungsendeStartenAsBool", &C::GetScriptAmPruefungsendeStartenAsBool,
                   &C::SetScriptAmPruefungsendeStartenAsBool),
      FieldProp("ScriptNachMessungIO", &C::ScriptNachMessungIO),
      AccessorProp("ScriptNachMessungIOAsBool", &C::GetScriptNachMessungIOAsBool,
                   &C::SetScriptNachMessungIOAsBool),
      FieldProp("ScriptNachMessungIOFile", &C::ScriptNachMessungIOFile),
      FieldProp("ScriptNachMessungNIO", &C::ScriptNachMessungNIO),
      AccessorProp("ScriptNachMessungNIOAsBool", &C::GetScriptNachMessungNIOAsBool,
                   &C::SetScriptNachMessungNIOAsBool),
      FieldProp("ScriptNachMessungNIOFile", &C::ScriptNachMessungNIOFile),
      FieldProp("Modified", &C::Modified, false)});
  return table;
}

void TMessungsAbschluss::SetDefaultBoundObject(TBoundObject* Source) {
  TBoundObject::SetDefaultBoundObject(Source);
  if (auto* s = dynamic_cast<TMessungsAbschluss*>(Source))
    fAttrKlassen->SetDefaultBoundObject(s->AttrKlassen());
}

void TMessungsAbschluss::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TMessungsAbschluss*>(Source);
  if (s == nullptr) return;
  // Modified is in neither field list, so no later line of this method copies it.
  ApplyModifiedRule(s, Mode, Modified);
  LORVIK_ABSCHLUSS_HEAD(LORVIK_COPY_FROM_SOURCE)
  SetAttrString(s->GetAttrString());
  // The lists are copied as text, so the existing child objects stay in place and pointers to them
  // remain valid. The accept byte passes through as 1 or 0.
  SetOrdNomString(s->GetOrdNomString());
  LORVIK_ABSCHLUSS_TAIL(LORVIK_COPY_FROM_SOURCE)
  ScriptNachMessungIOFile = s->ScriptNachMessungIOFile;
  ScriptNachMessungNIO = s->ScriptNachMessungNIO;
  ScriptNachMessungNIOFile = s->ScriptNachMessungNIOFile;
}

void TMessungsAbschluss::RecordToClass(const MessungsAbschluss_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_ABSCHLUSS_HEAD(LORVIK_COPY_FROM_RECORD)
  SetAttrString(GetFixedText(P->AttrString));
  // An empty text in the record sets all five classes to the default list, as FromText does for
  // any empty text.
  SetOrdNomString(GetFixedText(P->OrdNomString));
  LORVIK_ABSCHLUSS_TAIL(LORVIK_COPY_FROM_RECORD)
  ScriptNachMessungIOFile = GetFixedText(P->ScriptNachMessungIOFile);
  ScriptNachMessungNIO = P->ScriptNachMessungNIO;
  ScriptNachMessungNIOFile = GetFixedText(P->ScriptNachMessungNIOFile);
  // Taken over directly, unlike in Assign, so the flag survives a trip through the record.
  Modified = P->Modified;
}

void TMessungsAbschluss::ClassToRecord(MessungsAbschluss_rec_t* P) const {
  // Only the members named here are written; the record's two class-list members keep whatever the
  // caller had in them.
  if (P == nullptr) return;
  LORVIK_ABSCHLUSS_HEAD(LORVIK_COPY_TO_RECORD)
  SetFixedText(P->AttrString, GetAttrString());
  SetFixedText(P->OrdNomString, GetOrdNomString());
  LORVIK_ABSCHLUSS_TAIL(LORVIK_COPY_TO_RECORD)
  SetFixedText(P->ScriptNachMessungIOFile, ScriptNachMessungIOFile);
  P->ScriptNachMessungNIO = ScriptNachMessungNIO;
  SetFixedText(P->ScriptNachMessungNIOFile, ScriptNachMessungNIOFile);
  P->Modified = Modified;
}

}  // namespace lorvik

#undef LORVIK_ABSCHLUSS_HEAD
#undef LORVIK_ABSCHLUSS_TAIL
#undef LORVIK_ATTR_FIELDS
