// The repeat-measurement section: appending, marking and counting repeats, four alarm bit sets
// with views of their alarm groups, and the post-treatment that follows.
#pragma once

#include <memory>
#include <string>

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"
#include "datamodel/qrk_anzeige.h"

namespace lorvik {

class TWiederholmessung : public TBoundObject {
 public:
  explicit TWiederholmessung(TWiederholmessung* DefaultWiederholmessung = nullptr);
  void SetDefaultBoundObject(TBoundObject* Source) override;
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  // The record's AlarmStructAsString is neither read nor written.
  void RecordToClass(const Wiederholmessung_rec_t* P);
  void ClassToRecord(Wiederholmessung_rec_t* P) const;
  const TPropTable& Properties() const override;

  int32_t WdhWertStpr = 0;
  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte WiederholungsmessungAnhaengen = 0, WdhMessungAttribut = 0;
  int32_t WdhMessungAttributValue = 0;
  TBoolByte KeineZDBeiWiederholungsmessung = 0, ZaehleWiederholungsmessung = 0;
  int32_t AnzahlWiederholungen = 0;
  TNachbehandlung* Nachbehandlung() const { return fNachbehandlung.get(); }
  TBoolByte UseStateDiagram = 0;
  uint32_t AlarmStructEW = 0, AlarmStructQRKL = 0, AlarmStructQRKS = 0, AlarmStructCP = 0,
           AlarmStructNone = 0;
  // The views of the alarm groups: True when every bit of the mask is set.
#define LORVIK_ALARM_VIEWS(X)                                                                  \
  X(IsALARM_EW_nSG, AlarmStructEW, 0x3u) X(IsALARM_EW_nSchG, AlarmStructEW, 0xCu)             \
  X(IsALARM_EW_STRATEGIE, AlarmStructEW, 0x100u) X(IsALARM_EW_nAKG, AlarmStructEW, 0xC0u)     \
  X(IsALARM_EW_ATTR_ET, AlarmStructEW, 0x10000u) X(IsALARM_L_EG, AlarmStructQRKL, 0x300u)     \
  X(IsALARM_L_AG, AlarmStructQRKL, 0x30u) X(IsALARM_L_WG, AlarmStructQRKL, 0x3u)              \
  X(IsALARM_L_RTM, AlarmStructQRKL, 0xFC00u) X(IsALARM_L_SG, AlarmStructQRKL, 0xCu)           \
  X(IsALARM_S_EG, AlarmStructQRKS, 0x300u) X(IsALARM_S_WG, AlarmStructQRKS, 0x3u)             \
  X(IsALARM_S_RTM, AlarmStructQRKS, 0xFC00u)
#define LORVIK_ALARM_ACCESSORS(name, set, mask)                   \
  bool Get##name() const { return (set & (mask)) == (mask); }    \
  void Set##name(bool v) { set = v ? (set | (mask)) : (set & ~(mask)); }
  LORVIK_ALARM_VIEWS(LORVIK_ALARM_ACCESSORS)
#undef LORVIK_ALARM_ACCESSORS
  // The four alarm sets EW, QRKL, QRKS, CP as unsigned decimals joined by ","; a write is
  // ignored.
  std::string GetAlarmStructAsString() const;
  void SetAlarmStructAsString(const std::string&) {}
  bool Modified = false;

 private:
  std::unique_ptr<TNachbehandlung> fNachbehandlung;
};

}  // namespace lorvik
