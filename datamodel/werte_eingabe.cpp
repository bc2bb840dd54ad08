// The value-input section.
#include "datamodel/werte_eingabe.h"

#include <cmath>

#include "core/format.h"
#include "datamodel/section_copy.h"

namespace lorvik {
namespace {

// The tolerance absorbs only tiny remainders near zero: 1e-17 passes as whole, 2.5 does not.
// Infinity and NaN are refused first.
bool IsWhole(double v) { return std::isfinite(v) && std::fabs(v - std::trunc(v)) <= 1e-16; }

}  // namespace

TWerteEingabe::TWerteEingabe(TWerteEingabe* Default) : TBoundObject(Default) {
  SetAnz_Bar(false);
  SetBar_Art(0);
}

void TWerteEingabe::SetAnz_Bar(bool b) {
  fAnz_Bar = b;
  // SetBar_Art writes both fields directly, so the two setters do not call each other endlessly.
  // Switching on leaves the bar kind as it is.
  if (!b) SetBar_Art(0);
}

void TWerteEingabe::SetBar_Art(int32_t v) {
  fBar_Art = v;
  fAnz_Bar = v != 0;
}

void TWerteEingabe::SetLinTransf(bool v) {
  if (v) return;
  MultFactor = 1.0;
  BezugsWert = 0.0;
}

std::string TWerteEingabe::GetBezugsWert_String() const {
  if (!IsWhole(BezugsWert)) return "---";
  return FloatToStr(BezugsWert, ProcessFormatSettings());
}

void TWerteEingabe::SetBezugsWert_String(const std::string& t) {
  if (t == "---") return;
  BezugsWert = StrToFloatDef(t, 0.0, ProcessFormatSettings());
}

std::string TWerteEingabe::GetMultFactor_String() const {
  if (IsWhole(MultFactor) || !(MultFactor > 0.0)) return "---";
  // Factor 0.001 gives 3. Narrowing to float rounds away the small error of the logarithm, so the
  // text shows a plain exponent.
  const float n = static_cast<float>(-std::log10(MultFactor));
  if (!std::isfinite(n)) return "---";
  return FloatToStr(static_cast<double>(n), ProcessFormatSettings());
}

void TWerteEingabe::SetMultFactor_String(const std::string& t) {
  if (t == "---") {
    MultFactor = 1.0;
    return;
  }
  const double a = StrToFloatDef(t, 0.0, ProcessFormatSettings());
  // Beyond 300 the power leaves the double range (0 or infinity): treated like a non-whole input.
  if (!IsWhole(a) || std::fabs(a) > 300 || a == 0.0) {
    MultFactor = 1.0;
    return;
  }
  // Exponent 3 gives 0.001 and -2 gives 100; the latter is whole and reads back as "---".
  MultFactor = std::pow(10.0, -a);
}

const TPropTable& TWerteEingabe::Properties() const {
  using C = TWerteEingabe;
  // Built on the first call and shared by all instances. Coupled values go through their
  // accessors, so setting one by name also adjusts its partner.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {AccessorProp("Anz_Bar", &C::GetAnz_Bar, &C::SetAnz_Bar),
       FieldProp("Bar_Scale", &C::Bar_Scale),
       AccessorProp("Bar_Art", &C::GetBar_Art, &C::SetBar_Art),
       AccessorProp("LinTransf", &C::GetLinTransf, &C::SetLinTransf),
       FieldProp("BezugsWert", &C::BezugsWert), FieldProp("MultFactor", &C::MultFactor),
       FieldProp("BreiteK0001", &C::BreiteK0001),
       BoolByteProp("Betragsbildung", &C::Betragsbildung),
       FieldProp("Eingabeschema", &C::Eingabeschema),
       BoolByteProp("DataCrossLink", &C::DataCrossLink),
       AccessorProp("BezugsWert_String", &C::GetBezugsWert_String, &C::SetBezugsWert_String),
       AccessorProp("MultFactor_String", &C::GetMultFactor_String, &C::SetMultFactor_String),
       FieldProp("Modified", &C::Modified, false)});
  return table;
}

// The fields that are copied one to one. Assign, RecordToClass and ClassToRecord all expand this
// list, so a field added here must exist under the same name in class and record. The bar pair and
// Modified are handled separately.
#define LORVIK_WERTE_FIELDS(X)                                                      \
  X(Bar_Scale) X(BezugsWert) X(MultFactor) X(BreiteK0001) X(Betragsbildung)        \
  X(Eingabeschema) X(DataCrossLink)

void TWerteEingabe::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  // A null source or one of another class ends the call without a change.
  auto* s = dynamic_cast<TWerteEingabe*>(Source);
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  SetAnz_Bar(s->GetAnz_Bar());
  // This second call settles both fields: Anz_Bar follows from Bar_Art, so true combined with kind
  // 0 ends up as false.
  SetBar_Art(s->GetBar_Art());
  LORVIK_WERTE_FIELDS(LORVIK_COPY_FROM_SOURCE)
}

void TWerteEingabe::RecordToClass(const WerteEingabe_rec_t* P) {
  if (P == nullptr) return;
  // As in Assign, the bar kind comes last and decides whether the bar is shown.
  SetAnz_Bar(P->Anz_Bar);
  SetBar_Art(P->Bar_Art);
  LORVIK_WERTE_FIELDS(LORVIK_COPY_FROM_RECORD)
  Modified = P->Modified;
}

void TWerteEingabe::ClassToRecord(WerteEingabe_rec_t* P) const {
  if (P == nullptr) return;
  P->Anz_Bar = fAnz_Bar;
  P->Bar_Art = fBar_Art;
  LORVIK_WERTE_FIELDS(LORVIK_COPY_TO_RECORD)
  P->Modified = Modified;
}

}  // namespace lorvik

#undef LORVIK_WERTE_FIELDS
