// The inspection-plan section.
#include "datamodel/pruef_plan.h"

#include "core/conversions.h"

namespace lorvik {

// 255 is neither of the two modes, so no pair is filled and the frequency reads as 0 until a mode
// is chosen.
TPruefPlan::TPruefPlan(TPruefPlan* Default) : TBoundObject(Default) { SetPrueffrequenzArt(255); }

// Only the pair of the active mode counts. In mode 1 with a fixed interval of 2 and unit 2 (hours)
// the result is 7200 seconds, whatever the other pair holds.
int32_t TPruefPlan::Computed() const {
  if (fPrueffrequenzArt == 0) return TimeUnitToSeconds(fBezugLetzteMessung, fArtBezugLetzteMessung);
  if (fPrueffrequenzArt == 1) return TimeUnitToSeconds(fFesteIntervalle, fArtFesteIntervalle);
  return 0;
}

// Reading recomputes from the pair and overwrites the stored seconds. A value given to
// SetPrueffrequenz therefore lasts only until the next read or pair write, unless
// SetPrueffrequenzArt has first split it into the pair.
int32_t TPruefPlan::GetPrueffrequenz() {
  fPrueffrequenz = Computed();
  return fPrueffrequenz;
}

// Each pair write checks its own product first, so an overflowing pair is never stored.
void TPruefPlan::SetPairValue(int32_t& field, int32_t value, int32_t count, int32_t unit) {
  // Called only for its overflow exception; the result is dropped because the pair being written
  // may belong to the inactive mode.
  TimeUnitToSeconds(count, unit);
  field = value;
  // Taken from the active mode's pair, so writing the inactive pair does not change the frequency.
  fPrueffrequenz = Computed();
}
void TPruefPlan::SetPrueffrequenzBezugLetzteMessung(int32_t v) {
  SetPairValue(fBezugLetzteMessung, v, v, fArtBezugLetzteMessung);
}
// The new unit is checked against the stored count, while the count setter checks the new count
// against the stored unit. When both change, the mixed pair in between must fit into 32 bits as
// well.
void TPruefPlan::SetPrueffreqArtBezugLetzteMessung(int32_t v) {
  SetPairValue(fArtBezugLetzteMessung, v, fBezugLetzteMessung, v);
}
void TPruefPlan::SetPrueffrequenzFesteIntervalle(int32_t v) {
  SetPairValue(fFesteIntervalle, v, v, fArtFesteIntervalle);
}
void TPruefPlan::SetPrueffreqArtFesteIntervalle(int32_t v) {
  SetPairValue(fArtFesteIntervalle, v, fFesteIntervalle, v);
}

// Works on the seconds stored last, so they must be set before the mode. With 7200 seconds, mode 1
// stores count 2 and unit 2 (hours); with 5400 it stores 90 and unit 1 (minutes). The other mode's
// pair keeps its old values, and a mode above 1 touches neither pair.
void TPruefPlan::SetPrueffrequenzArt(uint8_t a) {
  fPrueffrequenzArt = a;
  int unit = 0;
  if (a == 0) {
    GetLargestTimeUnit(fPrueffrequenz, unit);
    fArtBezugLetzteMessung = unit;
    fBezugLetzteMessung = SecondsToTimeUnit(fPrueffrequenz, unit);
  } else if (a == 1) {
    GetLargestTimeUnit(fPrueffrequenz, unit);
    fArtFesteIntervalle = unit;
    fFesteIntervalle = SecondsToTimeUnit(fPrueffrequenz, unit);
  }
}

int32_t TPruefPlan::GetPrueffreqArtVorwarnfrequenz() {
  int unit = 0;
  GetLargestTimeUnit(Vorwarnfrequenz, unit);
  fVorwarnUnit = unit;
  return fVorwarnUnit;
}

// The unit is derived first, since the count is meaningful only in that unit and Vorwarnfrequenz
// can be written directly.
int32_t TPruefPlan::GetVorwarnfrequenzSE() {
  GetPrueffreqArtVorwarnfrequenz();
  return SecondsToTimeUnit(Vorwarnfrequenz, fVorwarnUnit);
}

void TPruefPlan::SetVorwarnfrequenzSE(int32_t n) {
  // Converted before anything is stored, so an overflow leaves count, unit and seconds as they
  // were. A pair may read back in another form: 120 with unit 1 is stored as 7200 seconds and then
  // reads as 2 with unit 2.
  const int32_t seconds = TimeUnitToSeconds(n, fVorwarnUnit);
  fVorwarnCount = n;
  Vorwarnfrequenz = seconds;
}

void TPruefPlan::SetPrueffreqArtVorwarnfrequenz(int32_t u) {
  const int32_t seconds = TimeUnitToSeconds(fVorwarnCount, u);
  fVorwarnUnit = u;
  Vorwarnfrequenz = seconds;
}

const TPropTable& TPruefPlan::Properties() const {
  using C = TPruefPlan;
  // Built on the first call and shared by all instances, so rows may hold member pointers but
  // nothing taken from one object.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {FieldProp("DummyHaveToShowCalib", &C::DummyHaveToShowCalib),
       FieldProp("DummyAnzMessungen", &C::DummyAnzMessungen),
       FieldProp("DummyCalibTime", &C::DummyCalibTime),
       AccessorProp("Prueffrequenz", &C::GetPrueffrequenz, &C::SetPrueffrequenz),
       AccessorProp("PrueffrequenzBezugLetzteMessung", &C::GetPrueffrequenzBezugLetzteMessung,
                    &C::SetPrueffrequenzBezugLetzteMessung),
       AccessorProp("PrueffreqArtBezugLetzteMessung", &C::GetPrueffreqArtBezugLetzteMessung,
                    &C::SetPrueffreqArtBezugLetzteMessung),
       AccessorProp("PrueffrequenzFesteIntervalle", &C::GetPrueffrequenzFesteIntervalle,
                    &C::SetPrueffrequenzFesteIntervalle),
       AccessorProp("PrueffreqArtFesteIntervalle", &C::GetPrueffreqArtFesteIntervalle,
                    &C::SetPrueffreqArtFesteIntervalle),
       FieldProp("Vorwarnfrequenz", &C::Vorwarnfrequenz),
       AccessorProp("PrueffreqArtVorwarnfrequenz", &C::GetPrueffreqArtVorwarnfrequenz,
                    &C::SetPrueffreqArtVorwarnfrequenz),
       AccessorProp("VorwarnfrequenzSE", &C::GetVorwarnfrequenzSE, &C::SetVorwarnfrequenzSE),
       AccessorProp("PrueffrequenzArt", &C::GetPrueffrequenzArt, &C::SetPrueffrequenzArt),
       FieldProp("AnzProSchicht", &C::AnzProSchicht),
       FieldProp("PrueffreqStart", &C::PrueffreqStart),
       FieldProp("PrueffreqEnd", &C::PrueffreqEnd),
       BoolByteProp("PrueffrequenzBezugStichprobe", &C::PrueffrequenzBezugStichprobe),
       BoolByteProp("UseInheritedSettings", &C::UseInheritedSettings),
       FieldProp("Modified", &C::Modified, false)});
  return table;
}

// A null source or one of another type changes nothing.
void TPruefPlan::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TPruefPlan*>(Source);
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  DummyHaveToShowCalib = s->DummyHaveToShowCalib;
  DummyAnzMessungen = s->DummyAnzMessungen;
  DummyCalibTime = s->DummyCalibTime;
  // The seconds must come before the mode, because SetPrueffrequenzArt splits them into the pair.
  // The pair is rebuilt rather than copied: 120 minutes in the source arrive as 2 hours.
  SetPrueffrequenz(s->GetPrueffrequenz());
  SetPrueffrequenzArt(s->GetPrueffrequenzArt());
  AnzProSchicht = s->AnzProSchicht;
  PrueffreqStart = s->PrueffreqStart;
  PrueffreqEnd = s->PrueffreqEnd;
  Vorwarnfrequenz = s->Vorwarnfrequenz;
  PrueffrequenzBezugStichprobe = s->PrueffrequenzBezugStichprobe;
  UseInheritedSettings = s->UseInheritedSettings;
}

void TPruefPlan::RecordToClass(const PruefPlan_rec_t* P) {
  if (P == nullptr) return;
  DummyHaveToShowCalib = P->DummyHaveToShowCalib;
  DummyAnzMessungen = P->DummyAnzMessungen;
  DummyCalibTime = P->DummyCalibTime;
  // Same order as in Assign: seconds first, then the mode that splits them. Reversed, the old
  // seconds would be split and the loaded ones lost at the next read.
  SetPrueffrequenz(P->Prueffrequenz);
  SetPrueffrequenzArt(P->PrueffrequenzArt);
  AnzProSchicht = P->AnzProSchicht;
  PrueffreqStart = P->PrueffreqStart;
  PrueffreqEnd = P->PrueffreqEnd;
  Vorwarnfrequenz = P->Vorwarnfrequenz;
  PrueffrequenzBezugStichprobe = P->PrueffrequenzBezugStichprobe;
  UseInheritedSettings = P->UseInheritedSettings;
  Modified = P->Modified;
}

// Not const, because reading the frequency also stores it. With a mode other than 0 or 1 the
// record receives 0 seconds, whatever was loaded.
void TPruefPlan::ClassToRecord(PruefPlan_rec_t* P) {
  if (P == nullptr) return;
  P->DummyHaveToShowCalib = DummyHaveToShowCalib;
  P->DummyAnzMessungen = DummyAnzMessungen;
  P->DummyCalibTime = DummyCalibTime;
  P->Prueffrequenz = GetPrueffrequenz();
  P->PrueffrequenzArt = GetPrueffrequenzArt();
  P->AnzProSchicht = AnzProSchicht;
  P->PrueffreqStart = PrueffreqStart;
  P->PrueffreqEnd = PrueffreqEnd;
  P->Vorwarnfrequenz = Vorwarnfrequenz;
  P->PrueffrequenzBezugStichprobe = PrueffrequenzBezugStichprobe;
  P->UseInheritedSettings = UseInheritedSettings;
  P->Modified = Modified;
}

}  // namespace lorvik
