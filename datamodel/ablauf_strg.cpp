// The flow-control sections.
#include "datamodel/ablauf_strg.h"

#include "datamodel/section_copy.h"

namespace lorvik {

// Holds the two flow-control sections and moves their values between objects, stored records and a
// table of named properties. One field-list macro per section drives Assign, RecordToClass and
// ClassToRecord, so the three copy the same fields. Modified stays out of those lists because each
// of these methods treats it separately. The property tables are written out by hand, so a new
// field has to be entered both in the macro and in the table.
TAblaufStrg::TAblaufStrg(TAblaufStrg* Default) : TBoundObject(Default) {}

int32_t TAblaufStrg::GetIsMessungAsInt() const {
  // The first flag set wins, in the order part, group, sample. With both the part and the group
  // flag set the result is kMessungPart, and writing that value back clears the group flag.
  if (IsTeilemessung) return kMessungPart;
  if (IsGruppenmessung) return kMessungGroup;
  return IsStichprobenmessung ? kMessungSample : kMessungNone;
}

void TAblaufStrg::SetIsMessungAsInt(int32_t v) {
  // Each flag is rewritten, so at most one is set afterwards. A value that matches none of the
  // three codes, such as kMessungNone, clears them all.
  IsTeilemessung = v == kMessungPart ? 1 : 0;
  IsGruppenmessung = v == kMessungGroup ? 1 : 0;
  IsStichprobenmessung = v == kMessungSample ? 1 : 0;
}

const TPropTable& TAblaufStrg::Properties() const {
  using C = TAblaufStrg;
  // Built on the first call and shared by all objects of the class, which works because the
  // entries name members rather than addresses in one object. The base call must stay qualified:
  // an unqualified Properties() would be a virtual call back into this function while the table is
  // still being built.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {FieldProp("ChangeMerkmal", &C::ChangeMerkmal),
       AccessorProp("ChangeMerkmalAsInt", &C::GetChangeMerkmalAsInt, &C::SetChangeMerkmalAsInt),
       FieldProp("AnzChange", &C::AnzChange), FieldProp("AnzChangeStpr", &C::AnzChangeStpr),
       FieldProp("GrpChangeMerkmal", &C::GrpChangeMerkmal),
       AccessorProp("GrpChangeMerkmalAsInt", &C::GetGrpChangeMerkmalAsInt,
                    &C::SetGrpChangeMerkmalAsInt),
       FieldProp("GrpAnzChange", &C::GrpAnzChange),
       FieldProp("GrpAnzChangeStpr", &C::GrpAnzChangeStpr),
       BoolByteProp("IsTeilemessung", &C::IsTeilemessung),
       BoolByteProp("IsGruppenmessung", &C::IsGruppenmessung),
       BoolByteProp("IsStichprobenmessung", &C::IsStichprobenmessung),
       BoolByteProp("WechselInnerhalbMerkmalsgruppen", &C::WechselInnerhalbMerkmalsgruppen),
       BoolByteProp("UseInheritedSettings", &C::UseInheritedSettings),
       BoolByteProp("MessungAbschlussBestaetigen", &C::MessungAbschlussBestaetigen),
       BoolByteProp("ZusatzdatenUeberspringen", &C::ZusatzdatenUeberspringen),
       BoolByteProp("AutoMMZuKanalSuchen", &C::AutoMMZuKanalSuchen),
       BoolByteProp("UebKanalBeiWdhMessung", &C::UebKanalBeiWdhMessung),
       BoolByteProp("FSKSpaeteEingabe", &C::FSKSpaeteEingabe),
       AccessorProp("IsMessungAsInt", &C::GetIsMessungAsInt, &C::SetIsMessungAsInt),
       FieldProp("Modified", &C::Modified, false)});
  return table;
}

// Fields copied one to one, each name being handed to the macro X. The AsInt properties are absent
// because they are only another view of fields listed here.
#define LORVIK_ABLAUF_FIELDS(X)                                                               \
  X(ChangeMerkmal) X(AnzChange) X(AnzChangeStpr) X(GrpChangeMerkmal) X(GrpAnzChange)         \
  X(GrpAnzChangeStpr) X(IsTeilemessung) X(IsGruppenmessung) X(IsStichprobenmessung)          \
  X(WechselInnerhalbMerkmalsgruppen) X(UseInheritedSettings) X(MessungAbschlussBestaetigen)  \
  X(ZusatzdatenUeberspringen) X(AutoMMZuKanalSuchen) X(UebKanalBeiWdhMessung) X(FSKSpaeteEingabe)


void TAblaufStrg::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  // The cast gives null for a null Source as well as for an object of another class; in both cases
  // this object stays as it was.
  auto* s = dynamic_cast<TAblaufStrg*>(Source);
  if (s == nullptr) return;
  // Modified is not among the copied fields, so this call is the one place in Assign that deals
  // with it.
  ApplyModifiedRule(s, Mode, Modified);
  LORVIK_ABLAUF_FIELDS(LORVIK_COPY_FROM_SOURCE)
}

void TAblaufStrg::RecordToClass(const AblaufStrg_rec_t* P) {
  // Without a record the current values stay; they are not reset to their initial ones.
  if (P == nullptr) return;
  LORVIK_ABLAUF_FIELDS(LORVIK_COPY_FROM_RECORD)
  Modified = IsTrue(P->Modified);
}

void TAblaufStrg::ClassToRecord(AblaufStrg_rec_t* P) const {
  // Past this check only the listed fields and Modified are written, so anything else in the
  // record keeps what the caller put there.
  if (P == nullptr) return;
  LORVIK_ABLAUF_FIELDS(LORVIK_COPY_TO_RECORD)
  P->Modified = Modified ? 1 : 0;
}

// ---- TGlobalAblaufStrg ----

#define LORVIK_GLOBAL_ABLAUF_FIELDS(X)                                                          \
  X(MessablaufImmerEinhalten) X(UseStichprobenhaeufigkeiten) X(UseStichprobenhaeufigkeitenSaved) \
  X(AlwaysUseMO) X(UseInheritedSettings) X(ResetALSPosition) X(VollstaendigAmZyklusende)        \
  X(RundlaufBeimAblauf) X(ManuellerWechelInAktuellerPruefung) X(KeinManuellerWechsel)           \
  X(MessungVollstaendig) X(PruefungVollstaendig) X(KFeldGleicherFeldinhalt) X(KFeld2Select)     \
  X(NichtErfassteMerkmaleAuffuellen) X(DefaultEreignis) X(ZuletztGeladeneDateiOeffnen)

// Default goes to the base class only. The members are initialised after it with the values from
// the class definition, so a new object starts with AlwaysUseMO at 1 and its other switches at 0,
// whatever Default holds.
TGlobalAblaufStrg::TGlobalAblaufStrg(TGlobalAblaufStrg* Default) : TBoundObject(Default) {}

const TPropTable& TGlobalAblaufStrg::Properties() const {
  using C = TGlobalAblaufStrg;
  // KFeld2Select and DefaultEreignis are integers and therefore use FieldProp; the switches use
  // BoolByteProp, which shows the stored byte as a Boolean.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {BoolByteProp("MessablaufImmerEinhalten", &C::MessablaufImmerEinhalten),
       BoolByteProp("UseStichprobenhaeufigkeiten", &C::UseStichprobenhaeufigkeiten),
       BoolByteProp("UseStichprobenhaeufigkeitenSaved", &C::UseStichprobenhaeufigkeitenSaved),
       BoolByteProp("AlwaysUseMO", &C::AlwaysUseMO),
       BoolByteProp("UseInheritedSettings", &C::UseInheritedSettings),
       BoolByteProp("ResetALSPosition", &C::ResetALSPosition),
       BoolByteProp("VollstaendigAmZyklusende", &C::VollstaendigAmZyklusende),
       BoolByteProp("RundlaufBeimAblauf", &C::RundlaufBeimAblauf),
       BoolByteProp("ManuellerWechelInAktuellerPruefung", &C::ManuellerWechelInAktuellerPruefung),
       BoolByteProp("KeinManuellerWechsel", &C::KeinManuellerWechsel),
       BoolByteProp("MessungVollstaendig", &C::MessungVollstaendig),
       BoolByteProp("PruefungVollstaendig", &C::PruefungVollstaendig),
       BoolByteProp("KFeldGleicherFeldinhalt", &C::KFeldGleicherFeldinhalt),
       FieldProp("KFeld2Select", &C::KFeld2Select),
       BoolByteProp("NichtErfassteMerkmaleAuffuellen", &C::NichtErfassteMerkmaleAuffuellen),
       FieldProp("DefaultEreignis", &C::DefaultEreignis),
       BoolByteProp("ZuletztGeladeneDateiOeffnen", &C::ZuletztGeladeneDateiOeffnen),
       FieldProp("Modified", &C::Modified, false)});
  return table;
}

void TGlobalAblaufStrg::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  // A TAblaufStrg passed here fails the cast as well, since the two sections share only their base
  // class.
  auto* s = dynamic_cast<TGlobalAblaufStrg*>(Source);
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  LORVIK_GLOBAL_ABLAUF_FIELDS(LORVIK_COPY_FROM_SOURCE)
}

void TGlobalAblaufStrg::RecordToClass(const GlobalAblaufStrg_rec_t* P) {
  if (P == nullptr) return;
  // Copies the switches and the two integers; Modified follows on its own because it is a bool
  // here and is converted with IsTrue.
  LORVIK_GLOBAL_ABLAUF_FIELDS(LORVIK_COPY_FROM_RECORD)
  Modified = IsTrue(P->Modified);
}

void TGlobalAblaufStrg::ClassToRecord(GlobalAblaufStrg_rec_t* P) const {
  if (P == nullptr) return;
  // Counterpart of RecordToClass over the same list, so a field missing from the macro would be
  // lost in both directions. Modified is written as 1 or 0.
  LORVIK_GLOBAL_ABLAUF_FIELDS(LORVIK_COPY_TO_RECORD)
  P->Modified = Modified ? 1 : 0;
}

}  // namespace lorvik

#undef LORVIK_ABLAUF_FIELDS
#undef LORVIK_GLOBAL_ABLAUF_FIELDS
