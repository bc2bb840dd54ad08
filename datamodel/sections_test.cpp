// The conversions and views of the single sections, with the examples their rules give.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/lorvik_ini.h"
#include "datamodel/eingabe_konfig.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

// The codes are not the enum's ordinals: egNWerte has code 3 here, while the AblaufStrg test below
// finds 2 in the record, its ordinal.
TEST(Codes, InputDirectionAndSamplingProcedure) {
  EXPECT_EQ(EingabeRichtungToCode(egNWerte), 3);
  EXPECT_EQ(CodeToEingabeRichtung(3), egNWerte);
  EXPECT_EQ(EingabeRichtungToCode(egStichpr), 2);
  // An unknown code falls back to egManuell and raises no error.
  EXPECT_EQ(CodeToEingabeRichtung(7), egManuell);
  EXPECT_EQ(DynSamplingVerfahrenToCode(dsvNone), 0);
  // The round trip is not the identity for dsvNone: it is written as 0, and 0 reads back as
  // dsvPreControl.
  EXPECT_EQ(CodeToDynSamplingVerfahren(DynSamplingVerfahrenToCode(dsvNone)), dsvPreControl);
  EXPECT_EQ(CodeToDynSamplingVerfahren(3), dsvSequential);
}

// Checks the three-state view and which differences raise Modified when Assign is called with
// cmYes.
TEST(Zusatzdaten, ViewsAndModifiedRule) {
  TZusatzdaten z;
  EXPECT_EQ(z.EingabeOptionen()->ZusatzdatenEinzeln, z.UebernahmeOptionen()->ZusatzdatenEinzeln);
  TOptionen o;
  // The view reads the number by its sign: -5 is grayed and 7 is checked. Writing grayed stores
  // -1, so the earlier -5 does not come back.
  o.UseInheritedSettings = -5;
  EXPECT_EQ(o.GetUseInheritedSettingsCBState(), cbGrayed);
  o.UseInheritedSettings = 7;
  EXPECT_EQ(o.GetUseInheritedSettingsCBState(), cbChecked);
  o.SetUseInheritedSettingsCBState(cbGrayed);
  EXPECT_EQ(o.UseInheritedSettings, -1);
  // A 2 is not true in this view, whereas the grid of byte switches below reads a 5 as true. The
  // rule differs from field to field.
  o.IsTeileMessung = 2;
  EXPECT_FALSE(o.GetIsTeileMessungAsBool());

  // A difference in one nested section marks that section and its owner, while a sibling without a
  // difference stays unmarked.
  TZusatzdaten a, b;
  b.ResetOptionen()->ZusatzMode = 1;
  a.Assign(&b, cmYes);
  EXPECT_TRUE(a.Modified);
  EXPECT_TRUE(a.ResetOptionen()->Modified);
  EXPECT_FALSE(a.EingabeOptionen()->Modified);

  // The colour is copied but does not count as a change, so Modified alone does not tell whether
  // two objects were equal.
  TOptionen c, d;
  d.ZD_ColorEingPflicht = 255;
  c.Assign(&d, cmYes);
  EXPECT_FALSE(c.Modified);
  EXPECT_EQ(c.ZD_ColorEingPflicht, 255);

  // A column width follows the same rule: copied, yet no change.
  TZusatzdatenEinstellung w1, w2;
  w2.Width = 40;
  w1.Assign(&w2, cmYes);
  EXPECT_FALSE(w1.Modified);
  EXPECT_EQ(w1.Width, 40);
}

// 300 characters go in and 255 come back, so a trip through the record loses the tail without an
// error.
TEST(Zusatzdaten, LongTextsKeepTheirFirst255Characters) {
  TZusatzdatenEinstellung e;
  e.EingabeMaske = std::string(300, 'm');
  ZusatzdatenEinstellung_rec_t r{};
  e.ClassToRecord(&r);
  TZusatzdatenEinstellung back;
  back.RecordToClass(&r);
  EXPECT_EQ(back.EingabeMaske, std::string(255, 'm'));
}

// The measurement kind is one number made from three switches: 0 for none, 1 for part, 2 for group
// and 3 for sample.
TEST(AblaufStrg, CodesAndMeasurementKind) {
  TAblaufStrg a;
  EXPECT_EQ(a.AnzChange, 1);
  EXPECT_EQ(a.GetIsMessungAsInt(), 0);
  a.ChangeMerkmal = egStichpr;
  // The integer view uses the codes of the first test: egStichpr gives 2, and 3 gives egNWerte.
  // The record further down stores the ordinal instead.
  EXPECT_EQ(a.GetChangeMerkmalAsInt(), 2);
  a.SetChangeMerkmalAsInt(3);
  EXPECT_EQ(a.ChangeMerkmal, egNWerte);
  AblaufStrg_rec_t r{};
  a.ClassToRecord(&r);
  EXPECT_EQ(r.ChangeMerkmal, 2);  // the ordinal, not the code
  // With both switches set the part measurement wins, so the kind is 1 and not 3.
  a.IsTeilemessung = a.IsStichprobenmessung = true;
  EXPECT_EQ(a.GetIsMessungAsInt(), 1);
  // Writing a kind also clears the switches of the others, which keeps them exclusive after a
  // write.
  a.SetIsMessungAsInt(3);
  EXPECT_FALSE(a.IsTeilemessung);
  EXPECT_TRUE(a.IsStichprobenmessung);
}

// A switch of record R as its member and its property name.
#define LORVIK_SWITCH(R, f) {&R::f, #f}

// A stored byte other than 1 survives record -> class -> record and a copy by Assign in every
// switch; the Boolean property reads it as true, keeps it when written true and stores 0 or 1 on
// a change of truth.
template <class Rec, class Cls>
void ExpectSwitchesKeepTheirByte(const std::vector<std::pair<TBoolByte Rec::*, const char*>>& switches) {
  // Each round sets one switch in an otherwise zero record and uses new objects, so the switches
  // can't hide each other's errors. The name is added to each failure, since all the switches
  // share these lines.
  for (const auto& [field, name] : switches) {
    Rec in{};
    // 5 is neither 0 nor 1, so any step that passes the value through a plain bool would turn it
    // into 1 and be caught.
    in.*field = 5;
    Cls c;
    c.RecordToClass(&in);
    Rec out{};
    c.ClassToRecord(&out);
    EXPECT_EQ(out.*field, 5) << name;
    Cls copy;
    copy.Assign(&c, cmNo);
    // The copy is read through its own record, because the member pointer in the list belongs to
    // the record type and not to the class.
    Rec copied{};
    copy.ClassToRecord(&copied);
    EXPECT_EQ(copied.*field, 5) << name;
    // Outside the record the switch must look like a Boolean: the property gives 1 although the
    // byte is 5.
    EXPECT_EQ(c.GetPropertyValue(name).kind, TBindKind::Boolean) << name;
    EXPECT_EQ(c.GetPropertyValue(name).i, 1) << name;
    // The three writes build on each other. True on a stored 5 is no change of truth and keeps 5;
    // false stores 0; true after that stores 1, as the 5 is gone by then.
    c.SetPropertyValue(name, TBindValue::Bool(true));
    c.ClassToRecord(&out);
    EXPECT_EQ(out.*field, 5) << name;
    c.SetPropertyValue(name, TBindValue::Bool(false));
    c.ClassToRecord(&out);
    EXPECT_EQ(out.*field, 0) << name;
    c.SetPropertyValue(name, TBindValue::Bool(true));
    c.ClassToRecord(&out);
    EXPECT_EQ(out.*field, 1) << name;
  }
}

TEST(AblaufStrg, SwitchesKeepTheStoredByte) {
  using R = AblaufStrg_rec_t;
  // Both types are spelled out because neither can be deduced: the class appears in no parameter,
  // and a braced list gives no type for the record.
  ExpectSwitchesKeepTheirByte<R, TAblaufStrg>(
      {LORVIK_SWITCH(R, IsTeilemessung),
       LORVIK_SWITCH(R, IsGruppenmessung),
       LORVIK_SWITCH(R, IsStichprobenmessung),
       LORVIK_SWITCH(R, WechselInnerhalbMerkmalsgruppen),
       LORVIK_SWITCH(R, UseInheritedSettings),
       LORVIK_SWITCH(R, MessungAbschlussBestaetigen),
       LORVIK_SWITCH(R, ZusatzdatenUeberspringen),
       LORVIK_SWITCH(R, AutoMMZuKanalSuchen),
       LORVIK_SWITCH(R, UebKanalBeiWdhMessung),
       LORVIK_SWITCH(R, FSKSpaeteEingabe)});
  // a byte other than 1 counts as set in the measurement kind, and a copy keeps it
  AblaufStrg_rec_t r{};
  // The record is otherwise zero, so the kind 2 below can come only from this byte.
  r.IsGruppenmessung = 5;
  TAblaufStrg a, b;
  a.RecordToClass(&r);
  EXPECT_EQ(a.GetIsMessungAsInt(), 2);
  b.Assign(&a, cmNo);
  EXPECT_EQ(b.IsGruppenmessung, 5);
}

TEST(GlobalAblaufStrg, SwitchesKeepTheStoredByte) {
  using R = GlobalAblaufStrg_rec_t;
  ExpectSwitchesKeepTheirByte<R, TGlobalAblaufStrg>(
      {LORVIK_SWITCH(R, MessablaufImmerEinhalten),
       LORVIK_SWITCH(R, UseStichprobenhaeufigkeiten),
       LORVIK_SWITCH(R, UseStichprobenhaeufigkeitenSaved),
       LORVIK_SWITCH(R, AlwaysUseMO),
       LORVIK_SWITCH(R, UseInheritedSettings),
       LORVIK_SWITCH(R, ResetALSPosition),
       LORVIK_SWITCH(R, VollstaendigAmZyklusende),
       LORVIK_SWITCH(R, RundlaufBeimAblauf),
       LORVIK_SWITCH(R, ManuellerWechelInAktuellerPruefung),
       LORVIK_SWITCH(R, KeinManuellerWechsel),
       LORVIK_SWITCH(R, MessungVollstaendig),
       LORVIK_SWITCH(R, PruefungVollstaendig),
       LORVIK_SWITCH(R, KFeldGleicherFeldinhalt),
       LORVIK_SWITCH(R, NichtErfassteMerkmaleAuffuellen),
       LORVIK_SWITCH(R, ZuletztGeladeneDateiOeffnen)});
  // A new object starts with this switch on, and field and property must agree on it. The
  // record-based checks above can't show that, as RecordToClass overwrites the defaults.
  TGlobalAblaufStrg fresh;
  EXPECT_EQ(fresh.AlwaysUseMO, 1);
  EXPECT_EQ(fresh.GetPropertyValue("AlwaysUseMO").i, 1);
}

// Every section switch that the record stores as a byte.
TEST(SectionSwitches, KeepTheStoredByte) {
  // Member and property name come from the same macro token, so a switch published under another
  // property name would fail here.
  ExpectSwitchesKeepTheirByte<Calib_rec_t, TCalib>(
      {LORVIK_SWITCH(Calib_rec_t, CalibAlarme),
       LORVIK_SWITCH(Calib_rec_t, CalibStartMitXBeiAlarm)});
  ExpectSwitchesKeepTheirByte<HinweiseKonfig_rec_t, THinweiseKonfig>(
      {LORVIK_SWITCH(HinweiseKonfig_rec_t, ExportFeldinhalt),
       LORVIK_SWITCH(HinweiseKonfig_rec_t, MessungUeberspringen)});
  ExpectSwitchesKeepTheirByte<AttributiveVollstaendig_rec_t, TAttributiveVollstaendig>(
      {LORVIK_SWITCH(AttributiveVollstaendig_rec_t, AcceptUnvollstaendigAttr)});
  using MA = MessungsAbschluss_rec_t;
  ExpectSwitchesKeepTheirByte<MA, TMessungsAbschluss>(
      {LORVIK_SWITCH(MA, UseInheritedSettings), LORVIK_SWITCH(MA, RueckfrageBeiAbschluss),
       LORVIK_SWITCH(MA, RueckfrageBeiUnvollstaendigerMessung),
       LORVIK_SWITCH(MA, AcceptUnvollstaendigVari), LORVIK_SWITCH(MA, AcceptUnvollstaendigAttr)});
  ExpectSwitchesKeepTheirByte<PruefPlan_rec_t, TPruefPlan>(
      {LORVIK_SWITCH(PruefPlan_rec_t, PrueffrequenzBezugStichprobe),
       LORVIK_SWITCH(PruefPlan_rec_t, UseInheritedSettings)});
  ExpectSwitchesKeepTheirByte<Pruefintervall_rec_t, TPruefintervall>(
      {LORVIK_SWITCH(Pruefintervall_rec_t, TakeoverStichprobenhaeufigkeitZeiteinheit),
       LORVIK_SWITCH(Pruefintervall_rec_t, AlwaysUseGlobaleVorwarnzeit)});
  using PL = PrueflosMessung_rec_t;
  ExpectSwitchesKeepTheirByte<PL, TPrueflosMessung>(
      {LORVIK_SWITCH(PL, UseInheritedSettings), LORVIK_SWITCH(PL, KeineSondermessungAmAnfang),
       LORVIK_SWITCH(PL, KeineSondermessungAmEnde), LORVIK_SWITCH(PL, MeldungAusgebenMastermessung),
       LORVIK_SWITCH(PL, MeldungAusgebenLosende)});
  using PS = PruefplanSchliessen_rec_t;
  ExpectSwitchesKeepTheirByte<PS, TPruefplanSchliessen>(
      {LORVIK_SWITCH(PS, UseInheritedSettings), LORVIK_SWITCH(PS, AutoFillIncompleteSubgroups),
       LORVIK_SWITCH(PS, StichprobeVollstaendigEingeben),
       LORVIK_SWITCH(PS, AskAutoFillIncompleteSubgroups)});
  ExpectSwitchesKeepTheirByte<PVUndCMM_rec_t, TPVUndCMM>(
      {LORVIK_SWITCH(PVUndCMM_rec_t, VerzeichnisUeberwachen)});
  using Q = QRKAnzeige_rec_t;
  ExpectSwitchesKeepTheirByte<Q, TQRKAnzeige>(
      {LORVIK_SWITCH(Q, Teilemessung), LORVIK_SWITCH(Q, Gruppenmessung),
       LORVIK_SWITCH(Q, Stichprobenmessung), LORVIK_SWITCH(Q, UseInheritedSettings),
       LORVIK_SWITCH(Q, EingabePflichtEreignis), LORVIK_SWITCH(Q, AlarmeLoeschen),
       LORVIK_SWITCH(Q, EreignisFortschreiben)});
  ExpectSwitchesKeepTheirByte<RS232_rec_t, TRS232>(
      {LORVIK_SWITCH(RS232_rec_t, TastaturSperre), LORVIK_SWITCH(RS232_rec_t, OnlineParser),
       LORVIK_SWITCH(RS232_rec_t, DontShowOnlineValues),
       LORVIK_SWITCH(RS232_rec_t, DontTakeoverValues),
       LORVIK_SWITCH(RS232_rec_t, DynamicValuesOnly),
       LORVIK_SWITCH(RS232_rec_t, PauseAtStartup),
       LORVIK_SWITCH(RS232_rec_t, SchnittstellenNichtInitialisierenBeimStart)});
  using SE = SondermessungElement_rec_t;
  // The record and class here are those of a single list element; the list around it is covered by
  // the Sondermessungen test at the end.
  ExpectSwitchesKeepTheirByte<SE, TSondermessungListElement>(
      {LORVIK_SWITCH(SE, MussBeendetWerden), LORVIK_SWITCH(SE, AutomatischAusfuehren),
       LORVIK_SWITCH(SE, MerkmaleAblaufsteuerung), LORVIK_SWITCH(SE, MerkmaleFilter),
       LORVIK_SWITCH(SE, SondermessungAlsStichprobe)});
  using SO = SpeicherOption_rec_t;
  ExpectSwitchesKeepTheirByte<SO, TSpeicherOption>(
      {LORVIK_SWITCH(SO, UseInheritedSettings), LORVIK_SWITCH(SO, WertSpeichern),
       LORVIK_SWITCH(SO, StichprobeSpeichern), LORVIK_SWITCH(SO, PruefungSpeichern),
       LORVIK_SWITCH(SO, LosSpeichern), LORVIK_SWITCH(SO, Teilemessung),
       LORVIK_SWITCH(SO, Gruppenmessung), LORVIK_SWITCH(SO, SaveAtClose)});
  ExpectSwitchesKeepTheirByte<MessSystem_rec_t, TMessSystem>(
      {LORVIK_SWITCH(MessSystem_rec_t, AnzOperator),
       LORVIK_SWITCH(MessSystem_rec_t, AnzLastValue)});
  ExpectSwitchesKeepTheirByte<Spezial_rec_t, TSpezial>(
      {LORVIK_SWITCH(Spezial_rec_t, BerichtsnummerAusSignaturLesenAktiv)});
  using UE = UebersichtEingabe_rec_t;
  ExpectSwitchesKeepTheirByte<UE, TUebersichtEingabe>(
      {LORVIK_SWITCH(UE, UpdateBars), LORVIK_SWITCH(UE, SynchMitALS),
       LORVIK_SWITCH(UE, EingabeLoeschenNachFehler),
       LORVIK_SWITCH(UE, EingabeLoeschenBeiWiederholungsmessung),
       LORVIK_SWITCH(UE, BedienleisteZurMMArtSpeichern),
       LORVIK_SWITCH(UE, DatensatzSchliessenMitUE)});
  ExpectSwitchesKeepTheirByte<WerteEingabe_rec_t, TWerteEingabe>(
      {LORVIK_SWITCH(WerteEingabe_rec_t, Betragsbildung),
       LORVIK_SWITCH(WerteEingabe_rec_t, DataCrossLink)});
  using W = Wiederholmessung_rec_t;
  ExpectSwitchesKeepTheirByte<W, TWiederholmessung>(
      {LORVIK_SWITCH(W, WiederholungsmessungAnhaengen), LORVIK_SWITCH(W, WdhMessungAttribut),
       LORVIK_SWITCH(W, KeineZDBeiWiederholungsmessung),
       LORVIK_SWITCH(W, ZaehleWiederholungsmessung), LORVIK_SWITCH(W, UseStateDiagram)});
  using O = optionen_rec_t;
  // UseInheritedSettings is left out of this list because TOptionen keeps it as a number with a
  // third, grayed state, not as a byte switch.
  ExpectSwitchesKeepTheirByte<O, TOptionen>(
      {LORVIK_SWITCH(O, GemeinsameZusatzdaten), LORVIK_SWITCH(O, ShowKatalogAsCOB),
       LORVIK_SWITCH(O, ZDBeiManuellWechsel), LORVIK_SWITCH(O, UseCharSettings),
       LORVIK_SWITCH(O, FillToAktuellemWert), LORVIK_SWITCH(O, VorgabeWertNeu)});
  using ZE = ZusatzdatenEinstellung_rec_t;
  ExpectSwitchesKeepTheirByte<ZE, TZusatzdatenEinstellung>(
      {LORVIK_SWITCH(ZE, Show), LORVIK_SWITCH(ZE, Eingabepflicht),
       LORVIK_SWITCH(ZE, Aenderungspflicht), LORVIK_SWITCH(ZE, Manuell),
       LORVIK_SWITCH(ZE, Ruecksetzen), LORVIK_SWITCH(ZE, Uebernahme)});
}

// The lot rules' Checked bytes and the event-catalog switch of the whole configuration: the
// Boolean views keep a stored 5 when written true.
TEST(SectionSwitches, ViewsAndTheWholeConfigurationKeepTheStoredByte) {
  PrueflosMessung_rec_t r{};
  // Entry 1 of the array is the one behind the IsGruppeSperren view, so this byte must decide what
  // both the getter and the property report.
  r.LosgroesseErreichtArray[1].Checked = 5;
  TPrueflosMessung p;
  p.RecordToClass(&r);
  EXPECT_TRUE(p.GetIsGruppeSperren());
  p.SetPropertyValue("IsGruppeSperren", TBindValue::Bool(true));
  PrueflosMessung_rec_t out{};
  p.ClassToRecord(&out);
  EXPECT_EQ(out.LosgroesseErreichtArray[1].Checked, 5);
  // The text shows 1 for the stored 5. The middle number is 0 in all three groups because the
  // zeroed record replaced the default rules 0, 1 and 2.
  EXPECT_EQ(p.GetSperrenAsString(), "(0,0,0,),(0,0,1,),(0,0,0,),");

  auto rec = std::make_unique<Eingabekonfig_rec_t>();
  // Both configuration records go through this call before a conversion, the one that is read as
  // well as the one that is written.
  InitEingabeKonfigRec(rec.get());
  rec->UseSafedEreignisKatalog = 5;
  TEingabeKonfig k, copy;
  k.RecordToClass(rec.get());
  bool modified = false;
  // Unlike the sections' Assign, this one reports through a third argument. The switch must keep
  // its 5 across the copy and the second record.
  copy.Assign(&k, cmNo, modified);
  auto back = std::make_unique<Eingabekonfig_rec_t>();
  InitEingabeKonfigRec(back.get());
  copy.ClassToRecord(back.get());
  EXPECT_EQ(back->UseSafedEreignisKatalog, 5);
  EXPECT_EQ(copy.GetPropertyValue("UseSafedEreignisKatalog").kind, TBindKind::Boolean);
  EXPECT_EQ(copy.GetPropertyValue("UseSafedEreignisKatalog").i, 1);
}

#undef LORVIK_SWITCH

// The text holds one group per class, from 4 down to 0, each made of class number, accept switch,
// kind and attribute.
TEST(MessungsAbschluss, ClassListTexts) {
  TMessungsAbschluss m;
  EXPECT_EQ(m.GetAttrString(), "(4,0,0,0,)(3,0,0,0,)(2,0,0,0,)(1,0,0,0,)(0,0,0,0,)");
  // An empty text loads the default classes; it does not leave the list as it was.
  m.SetAttrString("");
  EXPECT_EQ(m.GetAttrString(), kAttrKlassenDefaultText);

  struct Case {
    const char* text;
    int index;
    bool accept;
    int kind, attribute;
  };
  // Empty parts have their own defaults: in "(1,,,)" accept becomes true, kind 0 and attribute
  // 255. The comma before the bracket may be missing, as the third text shows. In the last one the
  // dropped character is the 9, so the attribute is empty and again reads 255.
  const Case cases[] = {
      {"(2,0,1,3,)", 2, false, 1, 3},
      {"(1,,,)", 1, true, 0, 255},
      {"(0,2.6,1,3)", 0, true, 1, 3},
      {"(3,0,2,9", 3, false, 2, 255},  // no closing bracket: the last character is dropped
  };
  for (const Case& c : cases) {
    // A new object for each text keeps one case from inheriting the classes set by another.
    TMessungsAbschluss t;
    t.SetAttrString(c.text);
    const TAttributiveVollstaendig* a = t.AttrKlassen()->ByIndex(c.index);
    EXPECT_EQ(a->AcceptUnvollstaendigAttr, c.accept) << c.text;
    EXPECT_EQ(a->ArtEintragUnvollstaendigAttr, c.kind) << c.text;
    EXPECT_EQ(a->Attribut, c.attribute) << c.text;
  }
  TMessungsAbschluss unchanged;
  // There is no class 7, so the group is ignored and the five classes keep their defaults.
  unchanged.SetAttrString("(7,0,1,3,)");
  EXPECT_EQ(unchanged.GetAttrString(), "(4,0,0,0,)(3,0,0,0,)(2,0,0,0,)(1,0,0,0,)(0,0,0,0,)");

  // A difference two levels down must still reach the owner's Modified, and the value must be
  // copied.
  TMessungsAbschluss x, y;
  y.OrdNomKlassen()->K2005Kritisch()->Attribut = 4;
  x.Assign(&y, cmYes);
  EXPECT_TRUE(x.Modified);
  EXPECT_EQ(x.OrdNomKlassen()->K2005Kritisch()->Attribut, 4);
  x.ScriptNachMessungIO = 2;
  EXPECT_FALSE(x.GetScriptNachMessungIOAsBool());
}

// The interval is kept in days and shown as a unit and a count: 0.5 is 12 hours, 2.0 / 1440 is 2
// minutes, 400 days are cut to 365, and 0.00005, about four seconds, is too short for a minute and
// gives 0.
TEST(Pruefintervall, ValueSelectionInterval) {
  TPruefintervall p;
  struct Case {
    double days;
    int unit, count;
  };
  for (const Case& c : {Case{0.5, 2, 12}, Case{2.0 / 1440, 1, 2}, Case{400, 3, 365},
                        Case{0.00005, 0, 0}}) {
    p.SetWertSelectInterval(c.days);
    EXPECT_EQ(p.GetWertSelectIntervalValueCOB(), c.unit) << c.days;
    EXPECT_EQ(p.GetWertSelectIntervalValueSE(), c.count) << c.days;
  }
  p.SetWertSelectInterval(2.0 / 1440);
  // The count is remembered as entered while the interval is limited: 90 minutes are stored as 60
  // / 1440, yet the count still reads 90. Choosing days next uses that 90 and gives 90 days, so
  // the order of these calls matters.
  p.SetWertSelectIntervalValueSE(90);
  EXPECT_DOUBLE_EQ(p.GetWertSelectInterval(), 60.0 / 1440);
  EXPECT_EQ(p.GetWertSelectIntervalValueSE(), 90);
  p.SetWertSelectIntervalValueCOB(3);
  EXPECT_DOUBLE_EQ(p.GetWertSelectInterval(), 90);
  p.SetWertSelectInterval(0.5);
  // An unknown unit leaves the interval alone, whereas unit 0 sets it to zero.
  p.SetWertSelectIntervalValueCOB(7);
  EXPECT_DOUBLE_EQ(p.GetWertSelectInterval(), 0.5);
  p.SetWertSelectIntervalValueCOB(0);
  EXPECT_DOUBLE_EQ(p.GetWertSelectInterval(), 0);

  TPruefintervalldyn* dyn = p.Pruefintervalldyn();
  EXPECT_EQ(dyn->AnzSkipLot, 2);
  EXPECT_EQ(dyn->DynSamplingClasses()->PreControl()->Initial, 5);
  EXPECT_EQ(dyn->DynSamplingClasses()->Sequential()->Standard, 1);
  // As in the first test, dsvNone gives 0 and an unknown number, here 9, gives dsvPreControl.
  dyn->DynamicSamplingVerfahren = dsvNone;
  EXPECT_EQ(dyn->GetDynamicSamplingVerfahrenAsInt(), 0);
  dyn->SetDynamicSamplingVerfahrenAsInt(9);
  EXPECT_EQ(dyn->DynamicSamplingVerfahren, dsvPreControl);

  // The owner is marked but the nested section is not, although its value is copied. Zusatzdaten
  // above marks both.
  TPruefintervall a, b;
  b.Pruefintervalldyn()->FaktorAufweitung = 4;
  a.Assign(&b, cmYes);
  EXPECT_TRUE(a.Modified);
  EXPECT_FALSE(a.Pruefintervalldyn()->Modified);
  EXPECT_EQ(a.Pruefintervalldyn()->FaktorAufweitung, 4);

  TDynSamplingClasses fresh;
  EXPECT_EQ(fresh.PreControl()->Initial, 0);  // defaults arrive only when loaded
}

// A frequency is stored in seconds and edited as a count and a unit: 0 for seconds, 1 for minutes,
// 2 for hours, 4 for weeks. A zero total shows as unit 1 with count 0.
TEST(PruefPlan, FrequencyFromCountAndUnit) {
  TPruefPlan p;
  EXPECT_EQ(p.GetPrueffreqArtVorwarnfrequenz(), 1);
  EXPECT_EQ(p.GetVorwarnfrequenzSE(), 0);
  p.SetPrueffrequenzArt(0);  // splits the stored -1 before any read
  EXPECT_EQ(p.GetPrueffrequenzBezugLetzteMessung(), -1);
  EXPECT_EQ(p.GetPrueffreqArtBezugLetzteMessung(), 0);
  EXPECT_EQ(p.GetPrueffrequenz(), -1);

  TPruefPlan q;
  q.SetPrueffrequenzArt(0);
  // In mode 0 this pair drives the total: 120 times 60 gives 7200 seconds.
  q.SetPrueffreqArtBezugLetzteMessung(1);
  q.SetPrueffrequenzBezugLetzteMessung(120);
  EXPECT_EQ(q.GetPrueffrequenz(), 7200);
  q.SetPrueffreqArtFesteIntervalle(3);  // the other mode's pair: frequency stays
  EXPECT_EQ(q.GetPrueffrequenz(), 7200);
  // The copy has no split of its own yet and makes one from the total. 7200 divides by 3600, so
  // the 120 minutes come back as 2 hours; only the total survives, not the entry.
  TPruefPlan r;
  r.Assign(&q, cmNo);
  EXPECT_EQ(r.GetPrueffrequenzBezugLetzteMessung(), 2);
  EXPECT_EQ(r.GetPrueffreqArtBezugLetzteMessung(), 2);

  // 90000 is no whole number of days, so the largest unit that divides it is the hour, with count
  // 25. The new count keeps that unit: 3 times 3600 is 10800.
  q.Vorwarnfrequenz = 90000;
  EXPECT_EQ(q.GetPrueffreqArtVorwarnfrequenz(), 2);
  EXPECT_EQ(q.GetVorwarnfrequenzSE(), 25);
  q.SetVorwarnfrequenzSE(3);
  EXPECT_EQ(q.Vorwarnfrequenz, 10800);

  TPruefPlan s;
  PruefPlan_rec_t rec{};
  rec.Vorwarnfrequenz = 3600;
  // In contrast to q above, nothing reads the count or unit before the setter runs, so the loaded
  // 3600 has not been split.
  s.RecordToClass(&rec);
  s.SetPrueffreqArtVorwarnfrequenz(3);
  EXPECT_EQ(s.Vorwarnfrequenz, 0);  // the stored count is still 0
}

// A product that does not fit 32 bits must throw before anything is stored, so that count, unit
// and total still match each other afterwards.
TEST(PruefPlan, OverflowingPairsAreRefusedAndTheOldValuesStay) {
  TPruefPlan p;
  p.SetPrueffrequenzArt(0);
  p.SetPrueffreqArtBezugLetzteMessung(4);
  p.SetPrueffrequenzBezugLetzteMessung(2);
  // 10000 weeks are 6,048,000,000 seconds, above the limit of 2,147,483,647.
  EXPECT_THROW(p.SetPrueffrequenzBezugLetzteMessung(10000), IntOverflowError);
  EXPECT_EQ(p.GetPrueffrequenzBezugLetzteMessung(), 2);
  EXPECT_EQ(p.GetPrueffrequenz(), 2 * 604800);
  PruefPlan_rec_t rec{};
  EXPECT_NO_THROW(p.ClassToRecord(&rec));  // the configuration can still be saved

  // 61 does not divide by 60, which leaves the pair in seconds. There a count of 100000000 fits,
  // and only the change to weeks overflows. That number does not divide by 60 either, so a fresh
  // split gives the same count.
  p.Vorwarnfrequenz = 61;
  EXPECT_EQ(p.GetPrueffreqArtVorwarnfrequenz(), 0);
  p.SetVorwarnfrequenzSE(100000000);
  EXPECT_THROW(p.SetPrueffreqArtVorwarnfrequenz(4), IntOverflowError);
  EXPECT_EQ(p.Vorwarnfrequenz, 100000000);
  EXPECT_EQ(p.GetVorwarnfrequenzSE(), 100000000);
}

// The same split into count and unit as in PruefPlan, on a single stored time.
TEST(Calib, TimeCountAndUnit) {
  TCalib c;
  EXPECT_EQ(c.GetCalibTimeArt(), 1);
  EXPECT_EQ(c.GetCalibTimeValue(), 0);
  c.SetCalibTime(7200);
  EXPECT_EQ(c.GetCalibTimeArt(), 2);
  EXPECT_EQ(c.GetCalibTimeValue(), 2);
  // Changing the unit keeps the count and recomputes the time: 2 hours become 2 minutes, or 120
  // seconds.
  c.SetCalibTimeArt(1);
  EXPECT_EQ(c.GetCalibTime(), 120);
  // The largest unit that divides without a rest wins: 90000 is 25 hours because it is no whole
  // day, two weeks are not shown as 14 days, and 61 stays in seconds.
  for (auto [seconds, unit, count] : {std::tuple{90000, 2, 25}, std::tuple{2 * 604800, 4, 2},
                                      std::tuple{61, 0, 61}}) {
    c.SetCalibTime(seconds);
    EXPECT_EQ(c.GetCalibTimeArt(), unit) << seconds;
    EXPECT_EQ(c.GetCalibTimeValue(), count) << seconds;
  }
  // True is stored as 16 and not as 1, so code that reads the field directly must not compare it
  // with 1.
  c.SetHaveToShowCalibBeimStartBoolean(true);
  EXPECT_EQ(c.HaveToShowCalibBeimStart, 16);

  c.SetCalibTime(60);  // unit 1, count 1
  c.SetCalibTimeValue(5);
  // 100000000 minutes are 6,000,000,000 seconds and don't fit, so the 5 minutes set before must
  // remain.
  EXPECT_THROW(c.SetCalibTimeValue(100000000), IntOverflowError);
  EXPECT_EQ(c.GetCalibTime(), 300);
  EXPECT_EQ(c.GetCalibTimeValue(), 5);
}

TEST(Nachbehandlung, ActionBits) {
  TNachbehandlung n;
  EXPECT_TRUE(n.GetKeineaktion());
  n.SetMailsenden(true);
  // The alarm-dependent mail replaces the plain one: after both calls only 16 is left, not a sum
  // of two bits.
  n.SetMailsendenalarmabhaengig(true);
  EXPECT_EQ(n.AktionNachbehandlung, 16);
  n.SetBerichtdrucken(true);
  // Printing and locking are independent of the mail bit and together add 6, which gives 22.
  n.SetPruefplanSperren(true);
  EXPECT_EQ(n.AktionNachbehandlung, 22);
  // Switching "no action" off has nothing to restore and changes nothing; switching it on clears
  // every bit.
  n.SetKeineaktion(false);
  EXPECT_EQ(n.AktionNachbehandlung, 22);
  n.AktionNachbehandlung = 37;
  n.SetKeineaktion(true);
  EXPECT_EQ(n.AktionNachbehandlung, 0);

  TQRKAnzeige a, b;
  // Another nested section whose difference marks the owner but not itself.
  b.Nachbehandlung()->Mailadresse = "x@y";
  a.Assign(&b, cmYes);
  EXPECT_TRUE(a.Modified);
  EXPECT_FALSE(a.Nachbehandlung()->Modified);
  EXPECT_EQ(a.Nachbehandlung()->Mailadresse, "x@y");
  // Here the group measurement wins over the sample, so the kind is 2.
  a.Gruppenmessung = a.Stichprobenmessung = true;
  EXPECT_EQ(a.GetIsMessungAsInt(), 2);
}

TEST(Wiederholmessung, AlarmViewsAndText) {
  TWiederholmessung w;
  EXPECT_EQ(w.GetAlarmStructAsString(), "0,0,0,0");
  // This view covers six bits at once: 64512 is 0xFC00, bits 10 to 15.
  w.SetIsALARM_L_RTM(true);
  EXPECT_EQ(w.AlarmStructQRKL, 64512u);
  EXPECT_EQ(w.GetAlarmStructAsString(), "0,64512,0,0");
  // One bit of the six is not enough for the view to read true, but writing false still clears the
  // bit that was left.
  w.AlarmStructQRKL = 0x400;
  EXPECT_FALSE(w.GetIsALARM_L_RTM());
  w.SetIsALARM_L_RTM(false);
  EXPECT_EQ(w.AlarmStructQRKL, 0u);
  // With all bits set the text must be the unsigned 4294967295 and not -1. The text setter is
  // without effect, so the value stays.
  w.AlarmStructEW = 0xFFFFFFFFu;
  w.SetAlarmStructAsString("anything");
  EXPECT_EQ(w.GetAlarmStructAsString(), "4294967295,0,0,0");

  // Assign copies into the existing nested object and does not replace it, so a pointer taken
  // earlier stays valid and sees the new content.
  TNachbehandlung* own = w.Nachbehandlung();
  TWiederholmessung src;
  src.Nachbehandlung()->Signaturdatei = "sig";
  w.Assign(&src, cmNo);
  EXPECT_EQ(w.Nachbehandlung(), own);
  EXPECT_EQ(own->Signaturdatei, "sig");
}

// The reference value and the factor have text forms that show "---" for what they can't express,
// such as the fractional 12.5.
TEST(WerteEingabe, TransformationTexts) {
  TWerteEingabe w;
  EXPECT_FALSE(w.GetLinTransf());
  EXPECT_EQ(w.GetBezugsWert_String(), "0");
  EXPECT_EQ(w.GetMultFactor_String(), "---");
  w.BezugsWert = 12.5;
  EXPECT_EQ(w.GetBezugsWert_String(), "---");
  w.BezugsWert = 12.0;
  EXPECT_EQ(w.GetBezugsWert_String(), "12");

  struct Case {
    const char* text;
    double factor;
    const char* readBack;
  };
  // The text is a negated power of ten: "3" gives 0.001 and "-2" gives 100. Fractions, letters and
  // exponents as large as 400 give the neutral factor 1. Only the first of these factors reads
  // back as a number; 100 and 1 show as "---".
  for (const Case& c : {Case{"3", 0.001, "3"}, Case{"-2", 100.0, "---"}, Case{"1.5", 1.0, "---"},
                        Case{"abc", 1.0, "---"}, Case{"400", 1.0, "---"},
                        Case{"-400", 1.0, "---"}}) {
    w.SetMultFactor_String(c.text);
    EXPECT_DOUBLE_EQ(w.MultFactor, c.factor) << c.text;
    EXPECT_EQ(w.GetMultFactor_String(), c.readBack) << c.text;
  }
  w.BezugsWert = 5.0;
  w.MultFactor = 0.01;
  // Switching the transformation off resets both parts, the factor to 1 and the reference value to
  // 0.
  w.SetLinTransf(false);
  EXPECT_EQ(w.MultFactor, 1.0);
  EXPECT_EQ(w.BezugsWert, 0.0);

  WerteEingabe_rec_t r{};
  // The record's own switch is not believed: the bar display follows from Bar_Art, which is 0
  // here. Switching the display off therefore sets Bar_Art back to 0.
  r.Anz_Bar = true;
  w.RecordToClass(&r);
  EXPECT_FALSE(w.GetAnz_Bar());
  w.SetBar_Art(2);
  EXPECT_TRUE(w.GetAnz_Bar());
  w.SetAnz_Bar(false);
  EXPECT_EQ(w.GetBar_Art(), 0);
}

// Each group holds position, rule and checked switch. The defaults give the three entries the
// rules 0, 1 and 2, and the text is output only: setting it changes nothing.
TEST(PrueflosMessung, LockRulesAsText) {
  TPrueflosMessung p;
  EXPECT_EQ(p.GetSperrenAsString(), "(0,0,0,),(0,1,0,),(0,2,0,),");
  p.LosgroesseErreichtArray[0] = {12, leTeilSperren, true};
  p.LosgroesseErreichtArray[1].Position = -3;
  p.SetSperrenAsString("ignored");
  EXPECT_EQ(p.GetSperrenAsString(), "(12,2,1,),(-3,1,0,),(0,2,0,),");
  // The view goes by the entry's place and not by its rule: entry 0 is checked, although its rule
  // has just been changed to leTeilSperren.
  EXPECT_TRUE(p.GetIsMerkmalSperren());

  // ClassToRecord leaves these two record fields alone, so a caller who reuses a record keeps what
  // they held.
  PrueflosMessung_rec_t r{};
  SetFixedText(r.SperrenAsString, "kept");
  r.TeilLosgroesseErreicht.Position = 8;
  p.ClassToRecord(&r);
  EXPECT_EQ(GetFixedText(r.SperrenAsString), "kept");
  EXPECT_EQ(r.TeilLosgroesseErreicht.Position, 8);
}

// The record is written to files as bytes: the object's own padding, which no constructor sets,
// must not reach it. The object is built over storage full of other bytes.
TEST(PrueflosMessung, ClassToRecordWritesTheFieldsOnly) {
  // Raw bytes have no alignment of their own; without alignas the object could not be built here.
  alignas(TPrueflosMessung) unsigned char storage[sizeof(TPrueflosMessung)];
  // Volatile keeps these writes from being dropped as dead stores before the object is
  // constructed; without them the padding might be zero by chance and the test would prove
  // nothing.
  volatile unsigned char* fill = storage;
  for (size_t i = 0; i < sizeof(storage); ++i) fill[i] = 0xA5;
  auto* p = new (storage) TPrueflosMessung();
  p->LosgroesseErreichtArray[1] = {7, leTeilSperren, true};
  p->KFeld4Prueflos = 1003;
  PrueflosMessung_rec_t r;
  // Clears the padding as well, which an empty initializer does not promise. The record below
  // needs the same, because the two are compared byte by byte.
  std::memset(static_cast<void*>(&r), 0, sizeof(r));
  p->ClassToRecord(&r);
  // An object made by placement new is not destroyed by its storage, so the destructor is called
  // by hand.
  p->~TPrueflosMessung();

  PrueflosMessung_rec_t expected;
  std::memset(static_cast<void*>(&expected), 0, sizeof(expected));
  TLosgroesseErreichtArray& rules = expected.LosgroesseErreichtArray;
  // A new object already has these rules, so they are expected even though only entry 1 was set
  // above. The three switches further down are defaults too.
  rules[0].LosgroesseErreicht = leMerkmalSperren;
  rules[1].Position = 7;
  rules[1].LosgroesseErreicht = leTeilSperren;
  rules[1].Checked = true;
  rules[2].LosgroesseErreicht = leTeilSperren;
  expected.UseInheritedSettings = expected.KeineSondermessungAmAnfang = expected.KeineSondermessungAmEnde = 1;
  expected.KFeld4Prueflos = 1003;
  const auto* a = reinterpret_cast<const unsigned char*>(&r);
  const auto* b = reinterpret_cast<const unsigned char*>(&expected);
  EXPECT_EQ(std::vector<unsigned char>(a, a + sizeof(r)), std::vector<unsigned char>(b, b + sizeof(expected)));
}

TEST(SmallSections, DefaultsViewsAndCopies) {
  TUebersichtEingabe u;
  EXPECT_TRUE(u.BedienleisteZurMMArtSpeichern);
  EXPECT_EQ(u.DLLStartDelay, 100);
  UebersichtEingabe_rec_t ur{};
  // ClassToRecord does not write this field, so the 4 must survive.
  ur.UeEiAuswahl = 4;
  u.ClassToRecord(&ur);
  EXPECT_EQ(ur.UeEiAuswahl, 4);
  TUebersichtEingabe v;
  v.CompatStr = "x";
  u.Assign(&v, cmYes);
  EXPECT_TRUE(u.Modified);

  TPruefplanSchliessen s;
  EXPECT_EQ(s.AutomBeendenNach, -1);
  s.StartDialogKey = 5;
  s.SetStartDialogKeyBool(false);
  EXPECT_TRUE(s.GetStartDialogKeyBool());

  TSpezial sp, sp2;
  // This default is copied without counting as a change.
  sp2.KFeld4VorgabeAusSignatur = 3;
  sp.Assign(&sp2, cmYes);
  EXPECT_FALSE(sp.Modified);
  EXPECT_EQ(sp.KFeld4VorgabeAusSignatur, 3);

  TGrenzwert g;
  // Here a 2 does read as true and is written back unchanged; setting the other check to true
  // stores a plain 1.
  g.CheckNIO = 2;
  EXPECT_TRUE(g.GetCheckNIOAsBool());
  Grenzwert_rec_t gr{};
  g.ClassToRecord(&gr);
  EXPECT_EQ(gr.CheckNIO, 2);
  g.SetCheckVerwGrAsBool(true);
  EXPECT_EQ(g.CheckVerwerfen, 1);

  // Locals go in reverse order: first the two sections that point to the store, then the store,
  // and the folder last.
  const lorvik::testing::TestFolder ini_folder("lorvik_rs232");
  TLorvikIni store((ini_folder / "gauges.ini").string(), false, true);
  TRS232 a, b;
  b.RS232DefIni = &store;
  a.Assign(&b, cmYes);
  EXPECT_EQ(a.RS232DefIni, &store);
  EXPECT_FALSE(a.Modified);  // the shared definition store is passed over, not copied

  THinweiseKonfig h;
  // 3 is not taken over as an action, so the value stays 0.
  h.SetToDoAction(3);
  EXPECT_EQ(h.GetToDoAction(), 0);
  h.SetToDoAction_1(true);
  h.SetToDoAction_2(true);
  EXPECT_EQ(h.GetToDoAction(), 1);
  h.SetKFeld2Export_String("-5");
  EXPECT_EQ(h.KFeld2Export, -5);
  // Text that is no number stores 0 and does not keep the -5 from before.
  h.SetKFeld2Export_String("x");
  EXPECT_EQ(h.KFeld2Export, 0);

  TPVUndCMM pv, pv2;
  EXPECT_EQ(pv.Farbe, 16711935);
  // Colour and paths are copied without being counted as changes. As Modified is still false after
  // that, the second Assign shows that the switch alone raises it.
  pv2.Farbe = 1;
  pv2.Pfade.resize(2);
  pv.Assign(&pv2, cmYes);
  EXPECT_FALSE(pv.Modified);
  EXPECT_EQ(pv.Pfade.size(), 2u);
  pv2.VerzeichnisUeberwachen = true;
  pv.Assign(&pv2, cmYes);
  EXPECT_TRUE(pv.Modified);
}

TEST(TemplateAuswahl, GuidText) {
  TTemplateAuswahl t;
  EXPECT_EQ(t.GetTemplateEingabeReihenfolgeAsString(), "{00000000-0000-0000-0000-000000000000}");
  // Lower-case digits are accepted, and the text comes back in upper case.
  t.SetTemplateEingabeReihenfolgeAsString("{0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d}");
  EXPECT_EQ(t.GetTemplateEingabeReihenfolgeAsString(), "{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}");
  TTemplateAuswahl other;
  other.TemplateEingabeReihenfolge = t.TemplateEingabeReihenfolge;
  // One flipped bit in the last byte is enough of a difference, so the comparison has to cover all
  // 16 bytes.
  other.TemplateEingabeReihenfolge[15] ^= 1;
  other.Assign(&t, cmYes);
  EXPECT_TRUE(other.Modified);
  // Without the braces the text is no valid GUID, and the earlier value is replaced by zeros and
  // not kept.
  t.SetTemplateEingabeReihenfolgeAsString("0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D");
  EXPECT_EQ(t.TemplateEingabeReihenfolge, TGUID{});
  t.SetTemplateUeEiAsString("x");
  EXPECT_EQ(t.TemplateUeEi, 0);

  TTemplateEingabereihenfolgeList list;
  // The search must step over an empty slot to reach the entry behind it.
  list.Items.push_back(nullptr);
  auto entry = std::make_unique<TTemplateEingabereihenfolgeEntry>();
  // This object still has the parsed GUID from the Assign above, while t has been reset since.
  entry->Guid = other.TemplateEingabeReihenfolge;
  entry->KurzName = "T1";
  list.Items.push_back(std::move(entry));
  EXPECT_EQ(FindGUIDEntry(&list, other.TemplateEingabeReihenfolge)->KurzName, "T1");
  EXPECT_EQ(FindGUIDEntry(&list, TGUID{}), nullptr);
  EXPECT_EQ(FindGUIDEntry(nullptr, TGUID{}), nullptr);
}

TEST(Sondermessungen, ListOperations) {
  TSondermessungenList l;
  EXPECT_EQ(l.GetItem(-1), nullptr);
  // A null element is dropped, so the list does not grow.
  l.Add(nullptr);
  EXPECT_EQ(l.Count(), 0);
  for (int k = 0; k < 3; ++k) {
    auto e = std::make_unique<TSondermessungListElement>();
    e->FktNummer = k;
    e->Modified = true;
    l.Add(std::move(e));
  }
  EXPECT_EQ(l.GetItem(3), nullptr);
  EXPECT_TRUE(l.GetItem(0)->MerkmaleFilter);
  // Index 5 is outside the list, so the element is handed back to the caller, who owns it again,
  // and the count stays 3.
  auto stray = l.SetItem(5, std::make_unique<TSondermessungListElement>());
  EXPECT_NE(stray, nullptr);
  EXPECT_EQ(l.Count(), 3);

  // Assign makes new elements with the same content. The elements' Modified flags are not carried
  // over, and the list itself is not marked either, even with cmYes.
  TSondermessungenList copy;
  copy.Assign(&l, cmYes);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_NE(copy.GetItem(1), l.GetItem(1));
  EXPECT_EQ(copy.GetItem(1)->FktNummer, 1);
  EXPECT_FALSE(copy.GetItem(1)->Modified);
  EXPECT_FALSE(copy.Modified);

  // The way through the record does keep each element's Modified flag, in contrast to Assign.
  auto rec = std::make_unique<Sondermessungen_rec_t>();
  l.ClassToRecord(rec.get());
  TSondermessungenList back;
  back.RecordToClass(rec.get());
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.GetItem(2)->FktNummer, 2);
  EXPECT_TRUE(back.GetItem(2)->Modified);
}

}  // namespace
}  // namespace lorvik
