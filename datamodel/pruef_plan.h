// The inspection-plan section: the inspection frequency, held in seconds and shown as a count
// with a time unit (0 seconds, 1 minutes, 2 hours, 3 days, 4 weeks).
#pragma once

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

// A count and unit whose seconds leave 32 bits are refused: the writing accessor throws
// IntOverflowError and the old values stay.
class TPruefPlan : public TBoundObject {
 public:
  explicit TPruefPlan(TPruefPlan* DefaultPruefPlan = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  // The record's two pairs and its pre-warning count and unit are neither read nor written.
  void RecordToClass(const PruefPlan_rec_t* P);
  void ClassToRecord(PruefPlan_rec_t* P);
  const TPropTable& Properties() const override;

  int32_t DummyHaveToShowCalib = 0, DummyAnzMessungen = 0, DummyCalibTime = 0;
  // Computed from the active mode's pair (0 for another mode) and stored.
  int32_t GetPrueffrequenz();
  void SetPrueffrequenz(int32_t v) { fPrueffrequenz = v; }
  int32_t GetPrueffrequenzBezugLetzteMessung() const { return fBezugLetzteMessung; }
  void SetPrueffrequenzBezugLetzteMessung(int32_t v);
  int32_t GetPrueffreqArtBezugLetzteMessung() const { return fArtBezugLetzteMessung; }
  void SetPrueffreqArtBezugLetzteMessung(int32_t v);
  int32_t GetPrueffrequenzFesteIntervalle() const { return fFesteIntervalle; }
  void SetPrueffrequenzFesteIntervalle(int32_t v);
  int32_t GetPrueffreqArtFesteIntervalle() const { return fArtFesteIntervalle; }
  void SetPrueffreqArtFesteIntervalle(int32_t v);
  int32_t Vorwarnfrequenz = 0;
  // The largest whole unit of Vorwarnfrequenz (stored).
  int32_t GetPrueffreqArtVorwarnfrequenz();
  void SetPrueffreqArtVorwarnfrequenz(int32_t u);
  int32_t GetVorwarnfrequenzSE();
  void SetVorwarnfrequenzSE(int32_t n);
  // 0 from the last measurement, 1 fixed intervals, else none; writing splits the stored
  // frequency into the new mode's pair.
  uint8_t GetPrueffrequenzArt() const { return fPrueffrequenzArt; }
  void SetPrueffrequenzArt(uint8_t a);
  int32_t AnzProSchicht = -1, PrueffreqStart = 0, PrueffreqEnd = 0;
  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte PrueffrequenzBezugStichprobe = 0, UseInheritedSettings = 1;
  bool Modified = false;

 private:
  int32_t Computed() const;
  void SetPairValue(int32_t& field, int32_t value, int32_t count, int32_t unit);
  int32_t fPrueffrequenz = -1;
  int32_t fBezugLetzteMessung = 0, fArtBezugLetzteMessung = 0;
  int32_t fFesteIntervalle = 0, fArtFesteIntervalle = 0;
  int32_t fVorwarnUnit = 0, fVorwarnCount = 0;
  uint8_t fPrueffrequenzArt = 255;
};

}  // namespace lorvik
