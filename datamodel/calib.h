// The calibration section: when a calibration has to be shown or run. The calibration time is
// held in seconds and shown as a count with a time unit.
#pragma once

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

// A count and unit whose seconds leave 32 bits are refused: the writing accessor throws
// IntOverflowError and the old values stay.
class TCalib : public TBoundObject {
 public:
  explicit TCalib(TCalib* DefaultCalib = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  // The record's CalibTimeArt and CalibTimeValue are neither read nor written.
  void RecordToClass(const Calib_rec_t* P);
  void ClassToRecord(Calib_rec_t* P) const;
  const TPropTable& Properties() const override;

  int32_t HaveToShowCalib = 0, HaveToShowCalibBeimStart = 0;
  bool GetHaveToShowCalibBeimStartBoolean() const { return HaveToShowCalibBeimStart != 0; }
  void SetHaveToShowCalibBeimStartBoolean(bool v) { HaveToShowCalibBeimStart = v ? 16 : 0; }
  int32_t AnzMessungen = 0;
  int32_t GetCalibTime() const { return fCalibTime; }
  void SetCalibTime(int32_t s);  // derives unit and count
  int32_t GetCalibTimeArt();     // derives the unit anew and stores it
  void SetCalibTimeArt(int32_t u);
  int32_t GetCalibTimeValue() const;
  void SetCalibTimeValue(int32_t n);
  TAnfangEndeStatus CalibMessung = sfImmer;
  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte CalibAlarme = 0, CalibStartMitXBeiAlarm = 0;
  bool Modified = false;

 private:
  int32_t fCalibTime = 0, fUnit = 1, fCount = 0;
};

}  // namespace lorvik
