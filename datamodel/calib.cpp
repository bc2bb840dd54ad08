// The calibration section.
#include "datamodel/calib.h"

#include "core/conversions.h"

namespace lorvik {

TCalib::TCalib(TCalib* Default) : TBoundObject(Default) { SetCalibTime(0); }

// The seconds are the master value and the unit and count follow from them, so a unit chosen
// earlier through SetCalibTimeArt is replaced by the derived one.
void TCalib::SetCalibTime(int32_t s) {
  fCalibTime = s;
  int unit = 0;
  GetLargestTimeUnit(s, unit);
  fUnit = unit;
  fCount = SecondsToTimeUnit(s, fUnit);
}

// Not const: the unit derived from the seconds overwrites the stored one, and a later
// GetCalibTimeValue converts with it. fCount is left alone.
int32_t TCalib::GetCalibTimeArt() {
  int unit = 0;
  GetLargestTimeUnit(fCalibTime, unit);
  fUnit = unit;
  return fUnit;
}

void TCalib::SetCalibTimeArt(int32_t u) {
  // The count stays and the seconds change: with a count of 5, they become five of the new unit.
  // Converting before either member is written keeps the old state if the conversion throws.
  const int32_t seconds = TimeUnitToSeconds(fCount, u);
  fUnit = u;
  fCalibTime = seconds;
}

// Worked out from the seconds and the stored unit, not read from fCount.
int32_t TCalib::GetCalibTimeValue() const { return SecondsToTimeUnit(fCalibTime, fUnit); }

void TCalib::SetCalibTimeValue(int32_t n) {
  // Converted first for the same reason as in SetCalibTimeArt: a throw must leave count and
  // seconds matching.
  const int32_t seconds = TimeUnitToSeconds(n, fUnit);
  fCount = n;
  fCalibTime = seconds;
}

const TPropTable& TCalib::Properties() const {
  using C = TCalib;
  // Built on the first call and shared by all instances, so it holds member pointers and no object
  // state.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {FieldProp("HaveToShowCalib", &C::HaveToShowCalib),
       FieldProp("HaveToShowCalibBeimStart", &C::HaveToShowCalibBeimStart),
       AccessorProp("HaveToShowCalibBeimStartBoolean", &C::GetHaveToShowCalibBeimStartBoolean,
                    &C::SetHaveToShowCalibBeimStartBoolean),
       FieldProp("AnzMessungen", &C::AnzMessungen),
       AccessorProp("CalibTime", &C::GetCalibTime, &C::SetCalibTime),
       AccessorProp("CalibTimeArt", &C::GetCalibTimeArt, &C::SetCalibTimeArt),
       AccessorProp("CalibTimeValue", &C::GetCalibTimeValue, &C::SetCalibTimeValue),
       FieldProp("CalibMessung", &C::CalibMessung), BoolByteProp("CalibAlarme", &C::CalibAlarme),
       BoolByteProp("CalibStartMitXBeiAlarm", &C::CalibStartMitXBeiAlarm),
       FieldProp("Modified", &C::Modified, false)});
  return table;
}

void TCalib::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  // The cast gives null for a null Source as well as for an object of another class; either way
  // nothing changes.
  auto* s = dynamic_cast<TCalib*>(Source);
  if (s == nullptr) return;
  // Modified is settled by the rule for Mode, not copied outright as RecordToClass does.
  ApplyModifiedRule(s, Mode, Modified);
  HaveToShowCalib = s->HaveToShowCalib;
  HaveToShowCalibBeimStart = s->HaveToShowCalibBeimStart;
  AnzMessungen = s->AnzMessungen;
  // Through the setter, so unit and count are derived here and not taken from the source.
  SetCalibTime(s->GetCalibTime());
  CalibMessung = s->CalibMessung;
  CalibAlarme = s->CalibAlarme;
  CalibStartMitXBeiAlarm = s->CalibStartMitXBeiAlarm;
}

void TCalib::RecordToClass(const Calib_rec_t* P) {
  if (P == nullptr) return;
  HaveToShowCalib = P->HaveToShowCalib;
  HaveToShowCalibBeimStart = P->HaveToShowCalibBeimStart;
  AnzMessungen = P->AnzMessungen;
  SetCalibTime(P->CalibTime);
  CalibMessung = P->CalibMessung;
  CalibAlarme = P->CalibAlarme;
  CalibStartMitXBeiAlarm = P->CalibStartMitXBeiAlarm;
  Modified = P->Modified;
}

void TCalib::ClassToRecord(Calib_rec_t* P) const {
  if (P == nullptr) return;
  P->HaveToShowCalib = HaveToShowCalib;
  P->HaveToShowCalibBeimStart = HaveToShowCalibBeimStart;
  P->AnzMessungen = AnzMessungen;
  // The seconds alone carry the time; RecordToClass derives unit and count from them again.
  P->CalibTime = fCalibTime;
  P->CalibMessung = CalibMessung;
  P->CalibAlarme = CalibAlarme;
  P->CalibStartMitXBeiAlarm = CalibStartMitXBeiAlarm;
  P->Modified = Modified;
}

}  // namespace lorvik
