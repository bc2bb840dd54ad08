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
  bool IsTeilemessung = false, IsGruppenmessung = false, IsStichprobenmessung = false,
       WechselInnerhalbMerkmalsgruppen = false, UseInheritedSettings = false,
       MessungAbschlussBestaetigen = false, ZusatzdatenUeberspringen = false,
       AutoMMZuKanalSuchen = false, UebKanalBeiWdhMessung = false, FSKSpaeteEingabe = false;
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

  bool MessablaufImmerEinhalten = false, UseStichprobenhaeufigkeiten = false,
       UseStichprobenhaeufigkeitenSaved = false, AlwaysUseMO = true, UseInheritedSettings = false,
       ResetALSPosition = false, VollstaendigAmZyklusende = false, RundlaufBeimAblauf = false,
       ManuellerWechelInAktuellerPruefung = false, KeinManuellerWechsel = false,
       MessungVollstaendig = false, PruefungVollstaendig = false, KFeldGleicherFeldinhalt = false;
  int32_t KFeld2Select = 0;
  bool NichtErfassteMerkmaleAuffuellen = false;
  int32_t DefaultEreignis = 0;
  bool ZuletztGeladeneDateiOeffnen = false;
  bool Modified = false;
};

}  // namespace lorvik
