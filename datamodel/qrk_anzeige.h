// The post-treatment settings (what happens after an event that needs treatment) and the
// QRK display section that owns one.
#pragma once

#include <memory>
#include <string>

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

class TNachbehandlung : public TBoundObject {
 public:
  explicit TNachbehandlung(TNachbehandlung* DefaultNachbehandlung = nullptr,
                           const std::string& Herkunft = std::string());
  // Copies the values; Modified stays, whatever the mode.
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const Nachbehandlung_rec_t* P);
  void ClassToRecord(Nachbehandlung_rec_t* P) const;
  const TPropTable& Properties() const override;

  // Action bits: 1 mail, 2 print report, 4 lock plan, 8 attach report, 16 mail depending on the
  // alarms, 32 mail also without events.
  uint8_t AktionNachbehandlung = 0;
  bool GetMailsendenalarmabhaengig() const { return Bit(16); }
  void SetMailsendenalarmabhaengig(bool v);  // True clears bit 1
  bool GetMailsenden() const { return Bit(1); }
  void SetMailsenden(bool v);  // True clears bit 16
  bool GetBerichtdrucken() const { return Bit(2); }
  void SetBerichtdrucken(bool v) { SetBit(2, v); }
  bool GetBerichtanhaengen() const { return Bit(8); }
  void SetBerichtanhaengen(bool v) { SetBit(8, v); }
  bool GetMailsendenohneereignisse() const { return Bit(32); }
  void SetMailsendenohneereignisse(bool v) { SetBit(32, v); }
  bool GetKeineaktion() const { return AktionNachbehandlung == 0; }
  void SetKeineaktion(bool v) {
    if (v) AktionNachbehandlung = 0;
  }
  bool GetPruefplanSperren() const { return Bit(4); }
  void SetPruefplanSperren(bool v) { SetBit(4, v); }
  std::string Berichtsdatei, Mailadresse, Signaturdatei;
  bool Modified = false;

 private:
  bool Bit(uint8_t b) const { return (AktionNachbehandlung & b) != 0; }
  void SetBit(uint8_t b, bool v) {
    AktionNachbehandlung = v ? (AktionNachbehandlung | b) : (AktionNachbehandlung & ~b);
  }
};

class TQRKAnzeige : public TBoundObject {
 public:
  explicit TQRKAnzeige(TQRKAnzeige* DefaultQRKAnzeige = nullptr,
                       const std::string& Herkunft = std::string());
  void SetDefaultBoundObject(TBoundObject* Source) override;
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const QRKAnzeige_rec_t* P);
  void ClassToRecord(QRKAnzeige_rec_t* P) const;
  const TPropTable& Properties() const override;

  int32_t QRK_Anzeige = 0;
  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte Teilemessung = 0, Gruppenmessung = 0, Stichprobenmessung = 0;
  TNachbehandlung* Nachbehandlung() const { return fNachbehandlung.get(); }
  TBoolByte EingabePflichtEreignis = 0;
  uint8_t EingabePflichtMassnahme = 0, EingabePflichtUrsache = 0;
  TBoolByte AlarmeLoeschen = 0;
  int32_t DefaultEreignis = 0;
  TBoolByte EreignisFortschreiben = 0;
  std::string GoodValueSound, BadValueSound;
  TBoolByte UseInheritedSettings = 1;
  int32_t GetIsMessungAsInt() const;
  void SetIsMessungAsInt(int32_t v);
  bool Modified = false;

 private:
  std::unique_ptr<TNachbehandlung> fNachbehandlung;
};

}  // namespace lorvik
