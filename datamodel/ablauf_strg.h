// The flow-control sections: the order in which values are entered (TAblaufStrg) and the
// global settings of the measurement sequence (TGlobalAblaufStrg).
#pragma once

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

class TAblaufStrg : public TBoundObject {
 public:
  explicit TAblaufStrg(TAblaufStrg* DefaultAblaufStrg = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const AblaufStrg_rec_t* P);
  void ClassToRecord(AblaufStrg_rec_t* P) const;
  const TPropTable& Properties() const override;

  TEingabeRichtung ChangeMerkmal = egManuell;
  int32_t GetChangeMerkmalAsInt() const { return EingabeRichtungToCode(ChangeMerkmal); }
  void SetChangeMerkmalAsInt(int32_t code) { ChangeMerkmal = CodeToEingabeRichtung(code); }
  int32_t AnzChange = 1, AnzChangeStpr = 1;
  TEingabeRichtung GrpChangeMerkmal = egManuell;
  int32_t GetGrpChangeMerkmalAsInt() const { return EingabeRichtungToCode(GrpChangeMerkmal); }
  void SetGrpChangeMerkmalAsInt(int32_t code) { GrpChangeMerkmal = CodeToEingabeRichtung(code); }
  int32_t GrpAnzChange = 1, GrpAnzChangeStpr = 1;
  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte IsTeilemessung = 0, IsGruppenmessung = 0, IsStichprobenmessung = 0,
            WechselInnerhalbMerkmalsgruppen = 0, UseInheritedSettings = 0,
            MessungAbschlussBestaetigen = 0, ZusatzdatenUeberspringen = 0, AutoMMZuKanalSuchen = 0,
            UebKanalBeiWdhMessung = 0, FSKSpaeteEingabe = 0;
  // 1 part, 2 group, 3 sample measurement, else 0; writing sets only that flag.
  int32_t GetIsMessungAsInt() const;
  void SetIsMessungAsInt(int32_t v);
  bool Modified = false;
};

class TGlobalAblaufStrg : public TBoundObject {
 public:
  explicit TGlobalAblaufStrg(TGlobalAblaufStrg* DefaultGlobalAblaufStrg = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const GlobalAblaufStrg_rec_t* P);
  void ClassToRecord(GlobalAblaufStrg_rec_t* P) const;
  const TPropTable& Properties() const override;

  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte MessablaufImmerEinhalten = 0, UseStichprobenhaeufigkeiten = 0,
            UseStichprobenhaeufigkeitenSaved = 0, AlwaysUseMO = 1, UseInheritedSettings = 0,
            ResetALSPosition = 0, VollstaendigAmZyklusende = 0, RundlaufBeimAblauf = 0,
            ManuellerWechelInAktuellerPruefung = 0, KeinManuellerWechsel = 0,
            MessungVollstaendig = 0, PruefungVollstaendig = 0, KFeldGleicherFeldinhalt = 0;
  int32_t KFeld2Select = 0;
  TBoolByte NichtErfassteMerkmaleAuffuellen = 0;
  int32_t DefaultEreignis = 0;
  TBoolByte ZuletztGeladeneDateiOeffnen = 0;
  bool Modified = false;
};

}  // namespace lorvik
