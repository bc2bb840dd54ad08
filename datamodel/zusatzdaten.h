// The additional-data section: settings of the thirty additional-data items and the option
// sets for their input, reset and take-over.
#pragma once

#include <memory>
#include <string>

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

// The settings of one additional-data item.
class TZusatzdatenEinstellung : public TBoundObject {
 public:
  explicit TZusatzdatenEinstellung(TZusatzdatenEinstellung* DefaultZusatzdatenEinstellung = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const ZusatzdatenEinstellung_rec_t* P);
  void ClassToRecord(ZusatzdatenEinstellung_rec_t* P) const;
  const TPropTable& Properties() const override;

  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte Show = 0;
  int32_t Width = 0;
  TBoolByte Eingabepflicht = 0, Aenderungspflicht = 0, Manuell = 0;
  std::string EingabeMaske;
  TBoolByte Ruecksetzen = 0, Uebernahme = 0;
  bool Modified = false;
};

// The thirty items, each owned.
class TZusatzdatenEinzeln : public TBoundObject {
 public:
  explicit TZusatzdatenEinzeln(TZusatzdatenEinzeln* DefaultZusatzdatenEinzeln = nullptr);
  void SetDefaultBoundObject(TBoundObject* Source) override;
  // ClearBindings on each item; the own bindings stay.
  void ClearChildBindings();
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const ZusatzdatenEinzeln_rec_t* P);
  void ClassToRecord(ZusatzdatenEinzeln_rec_t* P) const;
  const TPropTable& Properties() const override;

#define LORVIK_ITEM_GETTER(name) \
  TZusatzdatenEinstellung* name() const { return f##name.get(); }
  LORVIK_ZUSATZDATEN_ITEMS(LORVIK_ITEM_GETTER)
#undef LORVIK_ITEM_GETTER

  std::string ColWidthCompatStr;
  bool Modified = false;

 private:
#define LORVIK_ITEM_MEMBER(name) std::unique_ptr<TZusatzdatenEinstellung> f##name;
  LORVIK_ZUSATZDATEN_ITEMS(LORVIK_ITEM_MEMBER)
#undef LORVIK_ITEM_MEMBER
};

// One option set; it points to the items of its section without owning them.
class TOptionen : public TBoundObject {
 public:
  explicit TOptionen(TOptionen* DefaultOptionen = nullptr);
  void SetDefaultBoundObject(TBoundObject* Source) override;
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const optionen_rec_t* P);
  void ClassToRecord(optionen_rec_t* P) const;
  const TPropTable& Properties() const override;

  // Above 0 inherited, 0 own settings, below 0 the grayed third state.
  int32_t UseInheritedSettings = 0;
  bool GetUseInheritedSettingsAsBool() const { return UseInheritedSettings > 0; }
  void SetUseInheritedSettingsAsBool(bool v) { UseInheritedSettings = v ? 1 : 0; }
  TCheckBoxState GetUseInheritedSettingsCBState() const;
  void SetUseInheritedSettingsCBState(TCheckBoxState v);
  uint8_t ZusatzMode = 0, IsTeileMessung = 0, IsGruppenmessung = 0;
  bool GetIsTeileMessungAsBool() const { return IsTeileMessung == 1; }
  void SetIsTeileMessungAsBool(bool v) { IsTeileMessung = v ? 1 : 0; }
  bool GetIsGruppenmessungAsBool() const { return IsGruppenmessung == 1; }
  void SetIsGruppenmessungAsBool(bool v) { IsGruppenmessung = v ? 1 : 0; }
  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte GemeinsameZusatzdaten = 0, ShowKatalogAsCOB = 0, ZDBeiManuellWechsel = 0,
            UseCharSettings = 0;
  int32_t ZD_ColorEingPflicht = 0, ZD_ColorAendPflicht = 0;
  TBoolByte FillToAktuellemWert = 0, VorgabeWertNeu = 0;
  TZusatzdatenEinzeln* ZusatzdatenEinzeln = nullptr;  // link, not owned
  TZusatzdatenEinzeln* GetZusatzdatenEinzeln() const { return ZusatzdatenEinzeln; }
  bool Modified = false;
};

class TEingabeOptionen : public TOptionen {
 public:
  using TOptionen::TOptionen;
};
class TResetOptionen : public TOptionen {
 public:
  using TOptionen::TOptionen;
};
class TUebernahmeOptionen : public TOptionen {
 public:
  using TOptionen::TOptionen;
};

// The section.
class TZusatzdaten : public TBoundObject {
 public:
  explicit TZusatzdaten(TZusatzdaten* DefaultZusatzdaten = nullptr);
  ~TZusatzdaten() override;
  void SetDefaultBoundObject(TBoundObject* Source) override;
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  // The record's fModified is left alone.
  void RecordToClass(const Zusatzdaten_rec_t* P);
  void ClassToRecord(Zusatzdaten_rec_t* P) const;
  const TPropTable& Properties() const override;

  TEingabeOptionen* EingabeOptionen() const { return fEingabeOptionen.get(); }
  TResetOptionen* ResetOptionen() const { return fResetOptionen.get(); }
  TUebernahmeOptionen* UebernahmeOptionen() const { return fUebernahmeOptionen.get(); }
  bool Modified = false;

 private:
  std::unique_ptr<TZusatzdatenEinzeln> ZusatzdatenEinzeln;
  std::unique_ptr<TEingabeOptionen> fEingabeOptionen;
  std::unique_ptr<TResetOptionen> fResetOptionen;
  std::unique_ptr<TUebernahmeOptionen> fUebernahmeOptionen;
};

}  // namespace lorvik
