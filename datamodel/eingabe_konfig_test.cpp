/*
 * Tests the input configuration as a whole: its sections must survive the way into the record and
 * back, and must be copied by Assign with and without marking modifications. A table holds one
 * change per section; one test applies the changes singly, so a failure names its section, and
 * another applies them together. Further tests cover the modification flags, the initialised
 * record, null arguments, and lists or texts that do not fit. Refused writes are checked by
 * comparing the record's bytes before and after.
 */
#include "datamodel/eingabe_konfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace lorvik {
namespace {

// The record is value-initialised, and the check that CalibPMAuswahlFilter is still zero after
// initialising relies on this.
std::unique_ptr<Eingabekonfig_rec_t> NewRecord() { return std::make_unique<Eingabekonfig_rec_t>(); }

// Finds a section by its property name, so the names in the change table must match the property
// table. The pointer returned still belongs to the configuration.
TBoundObject* Section(TEingabeKonfig& k, const char* name) {
  return k.GetPropertyValue(name).obj;
}

// One change per section, of a value that the record holds and the comparison sees.
struct SectionChange {
  const char* section;
  std::function<void(TEingabeKonfig&)> change;
  // False for Spezial and Sondermessungen: after an Assign with cmYes the whole configuration is
  // marked, but the section's own flag stays clear.
  bool assignMarksSection = true;  // the section's own Assign applies the modification rule
};

// The changes must not depend on or undo each other, because the byte copy test applies all of
// them to one object.
const std::vector<SectionChange>& Changes() {
  static const std::vector<SectionChange> changes = {
      {"TemplateAuswahl", [](TEingabeKonfig& k) { k.TemplateAuswahl()->TemplateUeEi = 5; }},
      {"GlobalAblaufStrg", [](TEingabeKonfig& k) { k.GlobalAblaufStrg()->DefaultEreignis = 3; }},
      {"AblaufStrg", [](TEingabeKonfig& k) { k.AblaufStrg()->ChangeMerkmal = egStichpr; }},
      {"Zusatzdaten",
       [](TEingabeKonfig& k) {
         k.Zusatzdaten()->ResetOptionen()->ZusatzMode = 2;
         // The change sits several levels down, so comparison, record conversion and Assign must
         // all descend into the nested parts to pass.
         k.Zusatzdaten()->ResetOptionen()->ZusatzdatenEinzeln->K0081()->Show = true;
       }},
      {"Calib", [](TEingabeKonfig& k) { k.Calib()->SetCalibTime(7200); }},
      {"QRKAnzeige",
       [](TEingabeKonfig& k) { k.QRKAnzeige()->Nachbehandlung()->Mailadresse = "qa@example.org"; }},
      {"PruefPlan",
       [](TEingabeKonfig& k) {
         k.PruefPlan()->SetPrueffrequenzArt(0);
         k.PruefPlan()->SetPrueffrequenzBezugLetzteMessung(2);
         k.PruefPlan()->SetPrueffreqArtBezugLetzteMessung(2);
       }},
      {"HinweiseKonfig",
       [](TEingabeKonfig& k) {
         k.HinweiseKonfig()->SetToDoAction(2);
         k.HinweiseKonfig()->KFeld2Export = 17;
       }},
      {"WerteEingabe",
       [](TEingabeKonfig& k) {
         k.WerteEingabe()->MultFactor = 0.001;
         k.WerteEingabe()->SetBar_Art(2);
       }},
      {"SpeicherOption", [](TEingabeKonfig& k) { k.SpeicherOption()->SaveAfterNRuns = 4; }},
      {"RS232", [](TEingabeKonfig& k) { k.RS232()->RepaintMode = 200; }},
      {"Grenzwert", [](TEingabeKonfig& k) { k.Grenzwert()->CheckNIO = 2; }},
      {"MessSystem", [](TEingabeKonfig& k) { k.MessSystem()->AnzModeGCGONOGO = 3; }},
      {"MessungsAbschluss",
       [](TEingabeKonfig& k) {
         k.MessungsAbschluss()->OrdNomKlassen()->K2005Kritisch()->Attribut = 7;
         k.MessungsAbschluss()->ScriptNachMessungIOFile = "after.sh";
       }},
      {"PruefplanSchliessen", [](TEingabeKonfig& k) { k.PruefplanSchliessen()->AutomBeendenNach = 10; }},
      {"Wiederholmessung",
       [](TEingabeKonfig& k) {
         k.Wiederholmessung()->SetIsALARM_L_RTM(true);
         k.Wiederholmessung()->Nachbehandlung()->SetBerichtdrucken(true);
       }},
      {"Spezial", [](TEingabeKonfig& k) { k.Spezial()->KFeld4VorgabeAusSignatur = 9; }, false},
      {"UebersichtEingabe", [](TEingabeKonfig& k) { k.UebersichtEingabe()->DLLStartDelay = 250; }},
      {"Pruefintervall",
       [](TEingabeKonfig& k) {
         k.Pruefintervall()->Teilefelder = "K1001";
         // Reaches a single sampling class through three nested objects, which again tests that no
         // level is skipped.
         k.Pruefintervall()->Pruefintervalldyn()->DynSamplingClasses()->Sequential()->Standard = 9;
         k.Pruefintervall()->SetWertSelectInterval(0.5);
       }},
      {"Sondermessungen",
       [](TEingabeKonfig& k) {
         auto e = std::make_unique<TSondermessungListElement>();
         e->Bezeichnung = "Start";
         e->DurchfuehrenAm = sfPruefungsanfang;
         // The list takes over the element through the moved pointer.
         k.Sondermessungen()->Add(std::move(e));
       },
       false},
      {"PrueflosMessung",
       [](TEingabeKonfig& k) {
         k.PrueflosMessung()->LosgroesseErreichtArray[0] = {12, leTeilSperren, true};
       }},
      {"PVUndCMM",
       [](TEingabeKonfig& k) {
         k.PVUndCMM()->VerzeichnisUeberwachen = true;
         PfadFuerCMM_rec_t p{};
         SetFixedText(p.Pfad, "/data/cmm");
         p.UnterverzeichnisseUeberwachen = true;
         k.PVUndCMM()->Pfade.push_back(p);
       }},
  };
  return changes;
}

TEST(EingabeKonfig, EverySectionSurvivesTheRecordAndIsAssignedInBothModes) {
  // Fails when a section is added without a change for it, which would otherwise go untested.
  ASSERT_EQ(Changes().size(), 22u);
  TEingabeKonfig fresh;
  for (const SectionChange& c : Changes()) {
    SCOPED_TRACE(c.section);
    TEingabeKonfig changed;
    c.change(changed);
    // Makes sure the comparison sees the change at all. If it did not, the equality checks below
    // would pass even if the section were never copied.
    ASSERT_FALSE(BoundObjectsEqual(&changed, &fresh));

    auto rec = NewRecord();
    EXPECT_EQ(changed.ClassToRecord(rec.get()), 0);
    TEingabeKonfig read;
    EXPECT_EQ(read.RecordToClass(rec.get()), 0);
    EXPECT_TRUE(BoundObjectsEqual(&read, &changed));

    TEingabeKonfig plain;
    // Starts as true so that the false expected below must have been written by Assign.
    bool m = true;
    plain.Assign(&changed, cmNo, m);
    EXPECT_FALSE(m);
    EXPECT_TRUE(BoundObjectsEqual(&plain, &changed));
    // With cmNo the values arrive but the section is not marked as modified.
    EXPECT_FALSE(Section(plain, c.section)->GetPropertyValue("Modified").i);

    TEingabeKonfig marked;
    // The variable still holds false from the call before, so a true result can only come from
    // this one.
    marked.Assign(&changed, cmYes, m);
    EXPECT_TRUE(m);
    EXPECT_TRUE(marked.GetModified());
    // The two count as equal although only one of them carries the Modified flag, so the
    // comparison must leave that flag out.
    EXPECT_TRUE(BoundObjectsEqual(&marked, &changed));
    EXPECT_EQ(Section(marked, c.section)->GetPropertyValue("Modified").i != 0, c.assignMarksSection);
  }
}

TEST(EingabeKonfig, FreshObjectsRoundTripAndSectionFlagsTravel) {
  TEingabeKonfig a;
  // Walks the property table and not a list of names, so a new section is covered without changing
  // the test. The flags are set by hand, as no value has been changed.
  for (const TPropInfo& p : a.Properties())
    if (p.kind == TPropKind::Object) Section(a, p.name)->SetPropertyValue("Modified", TBindValue::Bool(true));
  auto rec = NewRecord();
  a.ClassToRecord(rec.get());
  TEingabeKonfig b;
  b.RecordToClass(rec.get());
  EXPECT_TRUE(BoundObjectsEqual(&a, &b));
  for (const TPropInfo& p : b.Properties()) {
    if (p.kind != TPropKind::Object) continue;
    // The additional-data section leaves its record flag alone; its parts carry their own.
    const bool expected = std::string(p.name) != "Zusatzdaten";
    EXPECT_EQ(Section(b, p.name)->GetPropertyValue("Modified").i != 0, expected) << p.name;
  }
}

TEST(EingabeKonfig, ModifiedOnlyEverGoesUp) {
  TEingabeKonfig k;
  k.SetModified(true);
  k.SetModified(false);
  EXPECT_TRUE(k.GetModified());

  TEingabeKonfig other;
  // A bound object of another type: Assign ignores it without marking anything, while
  // SetDefaultBoundObject rejects it with an exception.
  TCalib notAConfiguration;
  bool m = true;
  other.Assign(&notAConfiguration, cmYes, m);
  EXPECT_FALSE(m);
  EXPECT_FALSE(other.GetModified());
  EXPECT_THROW(other.SetDefaultBoundObject(&notAConfiguration), std::invalid_argument);
}

TEST(EingabeKonfig, InitialisedRecordHasClassDefaultsAndInheritedFlags) {
  EXPECT_EQ(InitEingabeKonfigRec(nullptr), 1);
  auto rec = NewRecord();
  EXPECT_EQ(InitEingabeKonfigRec(rec.get()), 0);
  EXPECT_TRUE(rec->AblaufStrg.UseInheritedSettings);
  EXPECT_TRUE(rec->GlobalAblaufStrg.UseInheritedSettings);
  EXPECT_EQ(rec->Zusatzdaten.EingabeOptionen.UseInheritedSettings, 1);
  EXPECT_EQ(rec->Zusatzdaten.ResetOptionen.UseInheritedSettings, 1);
  EXPECT_EQ(rec->Zusatzdaten.UebernahmeOptionen.UseInheritedSettings, 1);
  EXPECT_TRUE(rec->PruefPlan.UseInheritedSettings && rec->MessungsAbschluss.UseInheritedSettings &&
              rec->QRKAnzeige.UseInheritedSettings && rec->SpeicherOption.UseInheritedSettings &&
              rec->PruefplanSchliessen.UseInheritedSettings &&
              rec->PrueflosMessung.UseInheritedSettings);
  // ClassToRecord does not write this field, so it must still hold the zeros from NewRecord.
  const CalibPMAuswahlFilter_rec_t zero{};
  EXPECT_EQ(std::memcmp(&rec->CalibPMAuswahlFilter, &zero, sizeof zero), 0);
  // These expected values differ from zero, so they show that class defaults were written and the
  // record was not merely left cleared.
  EXPECT_EQ(rec->UebersichtEingabe.DLLStartDelay, 100);
  EXPECT_EQ(rec->PruefplanSchliessen.AutomBeendenNach, -1);
  EXPECT_EQ(rec->PVUndCMM.Farbe, 16711935);
  EXPECT_EQ(rec->Pruefintervall.Pruefintervalldyn.DynSamplingArray[0].Initial, 5);
  EXPECT_EQ(GetFixedText(rec->MessungsAbschluss.AttrString),
            "(4,0,0,0,)(3,0,0,0,)(2,0,0,0,)(1,0,0,0,)(0,0,0,0,)");
  // Setting the inherited flags does not count as a modification.
  EXPECT_FALSE(rec->Modified);
}

TEST(EingabeKonfig, RecordsCopiedByteForByteReadBackTheSame) {
  TEingabeKonfig a;
  for (const SectionChange& c : Changes()) c.change(a);
  auto rec = NewRecord();
  a.ClassToRecord(rec.get());
  // What a record store does with a swap file: the bytes, and nothing they point to.
  std::vector<unsigned char> bytes(sizeof(Eingabekonfig_rec_t));
  std::memcpy(bytes.data(), rec.get(), bytes.size());
  // The source record is destroyed before the copy is read, so whatever is read back must come
  // from the copied bytes alone. List elements and texts therefore have to lie inside the record
  // itself.
  rec.reset();
  auto copy = NewRecord();
  std::memcpy(copy.get(), bytes.data(), bytes.size());
  TEingabeKonfig b;
  b.RecordToClass(copy.get());
  EXPECT_TRUE(BoundObjectsEqual(&a, &b));
  // Looks at the lists directly as well, so the result does not rest only on the property
  // comparison.
  ASSERT_EQ(b.Sondermessungen()->Count(), 1);
  EXPECT_EQ(b.Sondermessungen()->GetItem(0)->Bezeichnung, "Start");
  ASSERT_EQ(b.PVUndCMM()->Pfade.size(), 1u);
  EXPECT_EQ(GetFixedText(b.PVUndCMM()->Pfade[0].Pfad), "/data/cmm");
}

TEST(EingabeKonfig, ListsBeyondTheRecordAreRefusedAndTheRecordKept) {
  auto rec = NewRecord();
  // Fills the record with defaults first, so the snapshot holds real values that an unwanted write
  // would disturb.
  InitEingabeKonfigRec(rec.get());
  std::vector<unsigned char> before(sizeof(Eingabekonfig_rec_t));
  std::memcpy(before.data(), rec.get(), before.size());

  TEingabeKonfig many;
  // Calib stands before Sondermessungen in the section order. If the list were checked only when
  // its turn came, the new time would already be in the record and the byte comparison would fail.
  many.Calib()->SetCalibTime(60);
  // The loop includes the upper bound and so adds one element more than the record can hold.
  for (int k = 0; k <= kMaxSondermessungen; ++k)
    many.Sondermessungen()->Add(std::make_unique<TSondermessungListElement>());
  EXPECT_THROW(many.ClassToRecord(rec.get()), EInputConfigBoundError);
  EXPECT_EQ(std::memcmp(before.data(), rec.get(), before.size()), 0);

  TEingabeKonfig paths;
  paths.PVUndCMM()->Pfade.resize(kMaxPfadeFuerCMM + 1);
  EXPECT_THROW(paths.ClassToRecord(rec.get()), EInputConfigBoundError);
  EXPECT_EQ(std::memcmp(before.data(), rec.get(), before.size()), 0);

  TEingabeKonfig longText;
  auto e = std::make_unique<TSondermessungListElement>();
  // The list has a single element, so the count fits and the refusal must come from the length of
  // the text.
  e->FilterListe = std::string(256, 'x');
  longText.Sondermessungen()->Add(std::move(e));
  EXPECT_THROW(longText.ClassToRecord(rec.get()), EInputConfigBoundError);
  EXPECT_EQ(std::memcmp(before.data(), rec.get(), before.size()), 0);

  // Written straight into the record, because ClassToRecord refuses a list of this size and so
  // cannot produce such a count.
  rec->Sondermessungen.Count = kMaxSondermessungen + 1;  // a damaged record
  TEingabeKonfig reader;
  EXPECT_THROW(reader.RecordToClass(rec.get()), EInputConfigBoundError);
}

TEST(EingabeKonfig, NilRecordsChangeNothing) {
  TEingabeKonfig k;
  // A value other than the initial one would reveal a reset; it must still be 60 after both calls
  // with null.
  k.Calib()->SetCalibTime(60);
  EXPECT_EQ(k.RecordToClass(nullptr), 0);
  EXPECT_EQ(k.ClassToRecord(nullptr), 0);
  EXPECT_EQ(k.Calib()->GetCalibTime(), 60);
}

}  // namespace
}  // namespace lorvik
