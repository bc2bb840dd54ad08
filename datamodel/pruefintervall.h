// The inspection-interval sections: the interval settings (TPruefintervall), the settings for
// dynamic inspection intervals (TPruefintervalldyn) and the four parameter sets of dynamic
// sampling (TDynSamplingClass, TDynSamplingClasses).
#pragma once

#include <memory>
#include <string>

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

// One parameter set; Modified is not in the record.
class TDynSamplingClass : public TBoundObject {
 public:
  explicit TDynSamplingClass(TDynSamplingClass* DefaultDynSamplingClass = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const DynSampling_rec_t* P);
  void ClassToRecord(DynSampling_rec_t* P) const;
  const TPropTable& Properties() const override;

  int32_t Initial = 0, Standard = 0, FaktorAufweitung = 0, SchrittweiteSkiplot = 0;
  bool Modified = false;
};

class TDynSamplingClasses : public TBoundObject {
 public:
  explicit TDynSamplingClasses(TDynSamplingClasses* DefaultDynSamplingClasses = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const TDynSamplingArray* APDynSamplingArray);
  void ClassToRecord(TDynSamplingArray* APDynSamplingArray) const;
  const TPropTable& Properties() const override;

  TDynSamplingClass* PreControl() const { return fSets[0].get(); }
  TDynSamplingClass* ControlChart() const { return fSets[1].get(); }
  TDynSamplingClass* Benutzerdefiniert() const { return fSets[2].get(); }
  TDynSamplingClass* Sequential() const { return fSets[3].get(); }
  // Set 0..3 in the order above.
  TDynSamplingClass* Set(int index) const { return fSets[index].get(); }
  // Copies the four values of `value` into set `index`, which stays the same object and keeps
  // its Modified; nil or another class changes nothing.
  void WriteSet(int index, TBoundObject* value);
  bool Modified = false;

 private:
  std::unique_ptr<TDynSamplingClass> fSets[4];
};

class TPruefintervalldyn : public TBoundObject {
 public:
  explicit TPruefintervalldyn(TPruefintervalldyn* DefaultPruefintervalldyn = nullptr);
  // Copies the values; Modified is left alone in either mode.
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const Pruefintervalldyn_rec_t* P);
  void ClassToRecord(Pruefintervalldyn_rec_t* P) const;
  const TPropTable& Properties() const override;

  int32_t PruefintervalleDynamisieren = 0;
  bool GetPruefintervalleDynamisierenAsBool() const { return PruefintervalleDynamisieren == 1; }
  void SetPruefintervalleDynamisierenAsBool(bool v) { PruefintervalleDynamisieren = v ? 1 : 0; }
  int32_t FaktorAufweitung = 1, SchrittweiteSkiplot_8507 = 1, AnzStichprobenGQ = 1,
          AnzStichprobenOP = 1;
  uint8_t AnzSkipLot = 2;
  int32_t PruefintervallAutoVeraendern = 0;
  bool GetPruefintervallAutoVeraendernAsBool() const { return PruefintervallAutoVeraendern == 1; }
  void SetPruefintervallAutoVeraendernAsBool(bool v) { PruefintervallAutoVeraendern = v ? 1 : 0; }
  TDynamicSamplingVerfahren DynamicSamplingVerfahren = dsvPreControl;
  int32_t GetDynamicSamplingVerfahrenAsInt() const {
    return DynSamplingVerfahrenToCode(DynamicSamplingVerfahren);
  }
  void SetDynamicSamplingVerfahrenAsInt(int32_t code) {
    DynamicSamplingVerfahren = CodeToDynSamplingVerfahren(code);
  }
  int32_t WertefeldStatusDerDynamisierung = 0, WertefeldStatusDerMessung = 0;
  TDynSamplingClasses* DynSamplingClasses() const { return fDynSamplingClasses.get(); }
  bool Modified = false;

 private:
  std::unique_ptr<TDynSamplingClasses> fDynSamplingClasses;
};

class TPruefintervall : public TBoundObject {
 public:
  // The four parameter sets start at DynSamplingDefaults.
  explicit TPruefintervall(TPruefintervall* DefaultPruefintervall = nullptr);
  void SetDefaultBoundObject(TBoundObject* Source) override;
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  // The record's count and unit of the value-selection interval are neither read nor written:
  // they follow from the interval. CompatStr is not in the record.
  void RecordToClass(const Pruefintervall_rec_t* P);
  void ClassToRecord(Pruefintervall_rec_t* P) const;
  const TPropTable& Properties() const override;

  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte TakeoverStichprobenhaeufigkeitZeiteinheit = 0;
  int32_t UmrechnungStichprobenhaeufigkeitZeiteinheit = 0;
  TBoolByte AlwaysUseGlobaleVorwarnzeit = 0;
  int32_t GlobaleVorwarnzeit = 0;
  uint8_t BezugFuerZeitEinheit = 0;
  TPruefintervalldyn* Pruefintervalldyn() const { return fPruefintervalldyn.get(); }
  std::string Teilefelder, Merkmalsfelder, Wertefelder, TeilefelderAnzeige, WertefelderAnzeige,
      TeilefelderUebernahme, MerkmalsfelderUebernahme;
  // The units of the interval's count.
  static constexpr int32_t kUnitNone = 0, kUnitMinutes = 1, kUnitHours = 2, kUnitDays = 3;
  // The interval in days; writing splits it into a count and a unit; writing count or unit
  // recomputes the interval without splitting again.
  double GetWertSelectInterval() const { return fInterval; }
  void SetWertSelectInterval(double d);
  int32_t GetWertSelectIntervalValueCOB() const { return fUnit; }
  void SetWertSelectIntervalValueCOB(int32_t u);
  int32_t GetWertSelectIntervalValueSE() const { return fCount; }
  void SetWertSelectIntervalValueSE(int32_t n);
  bool Modified = false;
  std::string CompatStr;

 private:
  void Recompute();
  std::unique_ptr<TPruefintervalldyn> fPruefintervalldyn;
  double fInterval = 0.0;
  int32_t fUnit = 0, fCount = 0;
};

}  // namespace lorvik
