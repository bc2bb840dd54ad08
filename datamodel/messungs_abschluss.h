// The measurement-completion section, and the per-characteristic-class settings for incomplete
// attributive input that it holds twice (attributive, and ordinal/nominal characteristics).
#pragma once

#include <memory>
#include <string>

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

// The settings of one characteristic class; Assign copies them whatever the mode.
class TAttributiveVollstaendig : public TBoundObject {
 public:
  explicit TAttributiveVollstaendig(TAttributiveVollstaendig* Default = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const AttributiveVollstaendig_rec_t* P);
  void ClassToRecord(AttributiveVollstaendig_rec_t* P) const;
  const TPropTable& Properties() const override;

  int32_t Merkmalsklasse = 0;
  TBoolByte AcceptUnvollstaendigAttr = 0;  // the stored byte (see TBoolByte)
  int32_t ArtEintragUnvollstaendigAttr = 0, Attribut = 0;
};

// The five classes, each preset to its class number.
#define LORVIK_K2005_CLASS(name, number)                                       \
  class name : public TAttributiveVollstaendig {                               \
   public:                                                                     \
    explicit name(TAttributiveVollstaendig* Default = nullptr)                 \
        : TAttributiveVollstaendig(Default) {                                  \
      Merkmalsklasse = number;                                                 \
    }                                                                          \
  };
LORVIK_K2005_CLASS(T2005Unwichtig, 0)
LORVIK_K2005_CLASS(T2005WenigWichtig, 1)
LORVIK_K2005_CLASS(T2005Wichtig, 2)
LORVIK_K2005_CLASS(T2005Signifikant, 3)
LORVIK_K2005_CLASS(T2005Kritisch, 4)
#undef LORVIK_K2005_CLASS

class TAttrKlassen : public TBoundObject {
 public:
  explicit TAttrKlassen(TAttrKlassen* DefaultAttrKlassen = nullptr);
  void SetDefaultBoundObject(TBoundObject* Source) override;
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const AttrKlassen_rec_t* P);
  void ClassToRecord(AttrKlassen_rec_t* P) const;
  const TPropTable& Properties() const override;

  T2005Kritisch* K2005Kritisch() const { return fKritisch.get(); }
  T2005Signifikant* K2005Signifikant() const { return fSignifikant.get(); }
  T2005Wichtig* K2005Wichtig() const { return fWichtig.get(); }
  T2005WenigWichtig* K2005WenigWichtig() const { return fWenigWichtig.get(); }
  T2005Unwichtig* K2005Unwichtig() const { return fUnwichtig.get(); }
  // The object of class index 0..4 (Unwichtig..Kritisch), else nullptr.
  TAttributiveVollstaendig* ByIndex(int index) const;

  // Five items "(class,accept 1/0,kind,attribute,)" from Kritisch down to Unwichtig.
  std::string AsText() const;
  // Reads items as the configuration text gives them; an empty text stands for the default.
  void FromText(std::string text);

 private:
  std::unique_ptr<T2005Unwichtig> fUnwichtig;
  std::unique_ptr<T2005WenigWichtig> fWenigWichtig;
  std::unique_ptr<T2005Wichtig> fWichtig;
  std::unique_ptr<T2005Signifikant> fSignifikant;
  std::unique_ptr<T2005Kritisch> fKritisch;
};

// The default class-list text.
inline constexpr const char* kAttrKlassenDefaultText =
    "(4,1,0,255,)(3,1,0,255,)(2,1,0,255,)(1,1,0,255,)(0,1,0,255,)";

class TMessungsAbschluss : public TBoundObject {
 public:
  explicit TMessungsAbschluss(TMessungsAbschluss* DefaultMessungsAbschluss = nullptr);
  void SetDefaultBoundObject(TBoundObject* Source) override;
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  // The class lists travel as the texts; the record's two class-list members are not used.
  void RecordToClass(const MessungsAbschluss_rec_t* P);
  void ClassToRecord(MessungsAbschluss_rec_t* P) const;
  const TPropTable& Properties() const override;

  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte UseInheritedSettings = 1, RueckfrageBeiAbschluss = 1,
            RueckfrageBeiUnvollstaendigerMessung = 1, AcceptUnvollstaendigVari = 1;
  int32_t K0002UnvollstaendigVari = 255;
  TBoolByte AcceptUnvollstaendigAttr = 1;
  uint8_t ArtEintragUnvollstaendigAttr = 0;
  int32_t K0002UnvollstaendigAttr = 255;
  std::string GetAttrString() const { return fAttrKlassen->AsText(); }
  void SetAttrString(const std::string& t) { fAttrKlassen->FromText(t); }
  TAttrKlassen* AttrKlassen() const { return fAttrKlassen.get(); }
  std::string GetOrdNomString() const { return fOrdNomKlassen->AsText(); }
  void SetOrdNomString(const std::string& t) { fOrdNomKlassen->FromText(t); }
  TAttrKlassen* OrdNomKlassen() const { return fOrdNomKlassen.get(); }
  int32_t UnvollstaendigeMessungenZulassen = 1, ScriptAmPruefungsendeStarten = 0;
  bool GetScriptAmPruefungsendeStartenAsBool() const { return ScriptAmPruefungsendeStarten == 1; }
  void SetScriptAmPruefungsendeStartenAsBool(bool v) { ScriptAmPruefungsendeStarten = v ? 1 : 0; }
  uint8_t ScriptNachMessungIO = 0;
  bool GetScriptNachMessungIOAsBool() const { return ScriptNachMessungIO == 1; }
  void SetScriptNachMessungIOAsBool(bool v) { ScriptNachMessungIO = v ? 1 : 0; }
  std::string ScriptNachMessungIOFile;
  uint8_t ScriptNachMessungNIO = 0;
  bool GetScriptNachMessungNIOAsBool() const { return ScriptNachMessungNIO == 1; }
  void SetScriptNachMessungNIOAsBool(bool v) { ScriptNachMessungNIO = v ? 1 : 0; }
  std::string ScriptNachMessungNIOFile;
  bool Modified = false;

 private:
  std::unique_ptr<TAttrKlassen> fAttrKlassen;
  std::unique_ptr<TAttrKlassen> fOrdNomKlassen;
};

}  // namespace lorvik
