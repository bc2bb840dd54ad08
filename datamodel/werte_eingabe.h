// The value-input section: bar display, a linear transformation of entered values, the width of
// the value field and the input scheme.
#pragma once

#include <string>

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

class TWerteEingabe : public TBoundObject {
 public:
  explicit TWerteEingabe(TWerteEingabe* DefaultWerteEingabe = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const WerteEingabe_rec_t* P);
  void ClassToRecord(WerteEingabe_rec_t* P) const;
  const TPropTable& Properties() const override;

  bool GetAnz_Bar() const { return fAnz_Bar; }
  void SetAnz_Bar(bool b);  // False also sets Bar_Art 0
  double Bar_Scale = 0.0;
  int32_t GetBar_Art() const { return fBar_Art; }
  void SetBar_Art(int32_t v);  // Anz_Bar := v <> 0
  // True when MultFactor <> 1 or BezugsWert <> 0; writing False resets both, True nothing.
  bool GetLinTransf() const { return MultFactor != 1.0 || BezugsWert != 0.0; }
  void SetLinTransf(bool v);
  double BezugsWert = 0.0, MultFactor = 1.0;
  int32_t BreiteK0001 = 1;
  TBoolByte Betragsbildung = 0;  // the stored byte, as DataCrossLink (see TBoolByte)
  int32_t Eingabeschema = 0;
  TBoolByte DataCrossLink = 0;
  // The whole reference value in the general number format, else "---"; writing "---"
  // changes nothing, another text sets the number (0 when it is none).
  std::string GetBezugsWert_String() const;
  void SetBezugsWert_String(const std::string& t);
  // The factor as a decimal exponent (-log10), "---" for a whole or non-positive factor;
  // writing a whole exponent a sets 10^-a, anything else (also |a| > 300) sets 1.0.
  std::string GetMultFactor_String() const;
  void SetMultFactor_String(const std::string& t);
  bool Modified = false;

 private:
  bool fAnz_Bar = false;
  int32_t fBar_Art = 0;
};

}  // namespace lorvik
