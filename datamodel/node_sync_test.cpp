/*
 * Drives a characteristic node through keyed text updates and checks the record fields each update
 * leaves behind. MerkmalNode builds the shared starting state, so an expected value can be either
 * newly written or one that survived from that state. A table covers the keys whose effect shows
 * in one number, and separate tests cover updates that depend on earlier ones, on the extra factor
 * argument or on the input configuration. The last test turns to the node itself: the members it
 * owns, its dummy name and its input-lock flags.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/date_time.h"
#include "core/errors.h"
#include "datamodel/tq_nodes.h"
#include "platform/os/guid.h"

namespace lorvik {
namespace {

// The non-zero values act as markers: a case expecting 7, 9 or 41-based numbers depends on them,
// so changing one here means revisiting the expectations below. KanalNr and KanalNrUeber differ on
// purpose, which lets a test tell which of the two was written.
std::unique_ptr<TTMGNode> MerkmalNode() {
  TMG_rec_t r;
  r.ElementTyp = kElementMerkmal;
  r.Teil_Nr = 1;
  r.Merkmal_Nr = 1;
  r.KanalNr = 4;
  r.KanalNrUeber = 9;  // not a take-over channel
  r.Nst = 3;
  r.MessungsArt = 7;
  r.AnzWerte = 41;
  r.Status = kStatusSelected;
  return std::make_unique<TTMGNode>(&r, 1, nullptr);
}

struct SyncCase {
  int32_t key;
  int32_t sub_key;
  const char* value;
  // Returning int64_t lets one signature serve fields of different widths. A lambda can also pack
  // two fields into one number, so that a single comparison checks both.
  std::function<int64_t(const TMG_rec_t&)> field;
  int64_t expected;  // the field afterwards; the value it had for a case that throws
  bool throws;
};

// Packed expectations read by digits: key 2045 gives 12 * 100 + 9 = 1209, so the channel changed
// and KanalNrUeber kept its 9. Key 2160 gives 5 * 100 + 42 = 542, where 42 is one more than the 41
// values set by MerkmalNode. Key 8507 with "4" gives 4 * 10 + 1 = 41, so a non-zero step also sets
// Dynamisiert, and "0" clears both.
TEST(MerkmalSynchronisation, Table) {
  using R = const TMG_rec_t&;
  // Bad text is not treated alike by all keys. For 2046, "255" is stored while "256" throws and
  // leaves the 7, but for 8501 "300" ends as 0 without an exception, and 2080 keeps the selected
  // status on "junk". An unknown key such as 9999 leaves the status alone.
  const SyncCase cases[] = {
      {2004, 0, "3", [](R r) { return r.MerkmalsArt; }, 3, false},
      {2004, 0, "x", [](R r) { return r.MerkmalsArt; }, 0, true},
      {2004, 0, "", [](R r) { return r.MerkmalsArt; }, 0, false},
      {2021, 0, "=K2001*2", [](R r) { return r.Berechnet; }, 1, false},
      {2021, 0, "", [](R r) { return r.Berechnet; }, 0, false},
      {2045, 0, "12", [](R r) { return r.KanalNr * 100 + r.KanalNrUeber; }, 1209, false},
      {2046, 0, "255", [](R r) { return r.MessungsArt; }, 255, false},
      {2046, 0, "256", [](R r) { return r.MessungsArt; }, 7, true},
      {2048, 0, "1", [](R r) { return r.KanalNrUeber; }, 4, false},
      {2048, 0, "17", [](R r) { return r.KanalNrUeber; }, 17, false},
      {2076, 0, "", [](R r) { return r.DT_Kalib; }, 0, false},
      {2076, 0, "123456", [](R r) { return r.DT_Kalib; }, 123456, false},
      {2076, 0, "not a date", [](R r) { return r.DT_Kalib; }, 0, false},
      {2080, 0, "1", [](R r) { return r.Status; }, kStatusDeselected, false},
      {2080, 0, "junk", [](R r) { return r.Status; }, kStatusSelected, false},
      {2160, 0, "5", [](R r) { return r.K2160 * 100 + r.PrueflosStartwert; }, 542, false},
      {2202, 0, "55", [](R r) { return r.GC_Typ; }, 55, false},
      {2202, 0, "5x", [](R r) { return r.GC_Typ; }, 0, false},
      {2996, 1, "300", [](R r) { return r.Stichprobenstatus_rec.Stichprobe_Status; }, 0, true},
      {2996, 4, "2", [](R r) { return r.Stichprobenstatus_rec.MessungStatus; }, 2, false},
      {2996, 5, "-1", [](R r) { return r.open_alarm_typ; }, 0, true},
      {2996, 11, "3", [](R r) { return static_cast<int64_t>(r.fZustandDyn); },
       static_cast<int64_t>(TDynState::dsSkipLot), false},
      {2996, 13, "", [](R r) { return r.PrueflosStartwert; }, 0, true},
      {2996, 18, "True", [](R r) { return r.SyncCounter; }, 1, false},
      {2996, 19, "", [](R r) { return r.Messen; }, 0, false},
      {8500, 0, "x", [](R r) { return r.Nst; }, 3, true},
      {8501, 0, "300", [](R r) { return r.NstArt; }, 0, false},
      {8503, 0, "2", [](R r) { return r.NstArtAttr; }, 2, false},
      {8507, 0, "4", [](R r) { return r.SchrittweiteSkiplot_8507 * 10 + r.Dynamisiert; }, 41,
       false},
      {8507, 0, "0", [](R r) { return r.SchrittweiteSkiplot_8507 * 10 + r.Dynamisiert; }, 0,
       false},
      {9999, 0, "1", [](R r) { return r.Status; }, kStatusSelected, false},
  };
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + "/" + std::to_string(c.sub_key) + " '" + c.value + "'");
    // A fresh node for each row keeps the rows independent, so they can be reordered or extended
    // freely.
    auto n = MerkmalNode();
    if (c.throws)
      EXPECT_THROW(n->MerkmalSynchronisation(c.key, c.sub_key, c.value, ""), ConvertError);
    else
      n->MerkmalSynchronisation(c.key, c.sub_key, c.value, "");
    // Runs after a throwing call too, which proves that the refused update did not alter the field
    // before the exception left.
    EXPECT_EQ(c.field(*n->PTMGData), c.expected);
  }
}

// The table shows the opposite case, where a KanalNrUeber of 9 is left alone by key 2045; here the
// negative value makes it follow to 12. The unreadable factor for key 2072 must leave 1.0, which
// keeps a multiplication neutral.
TEST(MerkmalSynchronisation, ChannelTakeOverAndDecimals) {
  auto n = MerkmalNode();
  n->EditTMGData()->KanalNrUeber = -1;  // a take-over channel follows its channel
  n->MerkmalSynchronisation(2045, 0, "12", "");
  EXPECT_EQ(n->PTMGData->KanalNrUeber, 12);
  n->MerkmalSynchronisation(2071, 0, "2.5", "");
  n->MerkmalSynchronisation(2072, 0, "bad", "");
  EXPECT_EQ(n->pEingabeKonfig_rec()->WerteEingabe.BezugsWert, 2.5);
  EXPECT_EQ(n->pEingabeKonfig_rec()->WerteEingabe.MultFactor, 1.0);
}

TEST(MerkmalSynchronisation, DateAndLotStart) {
  auto n = MerkmalNode();
  // Day 14 cannot be a month, so this text parses only if the month comes first.
  n->MerkmalSynchronisation(2076, 0, "12/14/2026 13:05", "");
  EXPECT_EQ(n->PTMGData->DT_Kalib, DateTimeToLong(EncodeDateTime(2026, 12, 14, 13, 5, 0, 0)));

  n->MerkmalSynchronisation(2160, 0, "5", "");
  EXPECT_EQ(n->PTMGData->PrueflosStartwert, 42);
  n->EditTMGData()->PrueflosStartwert = 7;
  n->MerkmalSynchronisation(2160, 0, "6", "");  // was not 0: the start stays
  EXPECT_EQ(n->PTMGData->PrueflosStartwert, 7);
  // A negative number clears the start even though it was 7, so the rule that keeps a non-zero
  // start holds only for the non-negative numbers tried above.
  n->MerkmalSynchronisation(2160, 0, "-1", "");
  EXPECT_EQ(n->PTMGData->PrueflosStartwert, 0);
}

TEST(MerkmalSynchronisation, SampleFrequencyResetsDynamicCountersOnlyOnChange) {
  auto n = MerkmalNode();
  // The reference is kept across later updates, so the checks also rely on the node keeping its
  // record at the same address.
  TMG_rec_t& r = *n->EditTMGData();
  n->MerkmalSynchronisation(8504, 0, "4", "");
  r.AktuelleHaeufigkeitDyn = 8;
  r.AktuellerZaehlerDyn = 2;
  r.fZustandDyn = TDynState::dsSkipLot;
  r.Messen = 0;
  r.SyncCounter = true;
  // The fourth argument is a factor on the frequency: 5 * 3 = 15 goes into PruefFrequenzDyn. The
  // change from 4 to 5 is what triggers the reset of the counters filled above.
  n->MerkmalSynchronisation(8504, 0, "5", "3");
  EXPECT_EQ(r.StprHaeufig_8504, 5);
  EXPECT_EQ(r.PruefFrequenzDyn, 15);
  EXPECT_EQ(r.AktuelleHaeufigkeitDyn, 0);
  EXPECT_EQ(r.AktuellerZaehlerDyn, 0);
  EXPECT_EQ(r.fZustandDyn, TDynState::dsNone);
  EXPECT_EQ(r.Messen, 1);
  EXPECT_FALSE(r.SyncCounter);

  r.AktuellerZaehlerDyn = 2;
  // Only the frequency is compared, not the factor. Otherwise PruefFrequenzDyn would become 5 * 7
  // = 35.
  n->MerkmalSynchronisation(8504, 0, "5", "7");  // the same value: nothing changes
  EXPECT_EQ(r.PruefFrequenzDyn, 15);
  EXPECT_EQ(r.AktuellerZaehlerDyn, 2);
  n->MerkmalSynchronisation(8504, 0, "2", "bad");  // an unreadable factor counts as 1
  EXPECT_EQ(r.PruefFrequenzDyn, 2);
}

TEST(TeilSynchronisation, TemplateFieldsOfTheOwnConfiguration) {
  auto n = MerkmalNode();
  auto& t = n->pEingabeKonfig_rec()->TemplateAuswahl;
  n->TeilSynchronisation(1996, 0, "12", "");
  EXPECT_EQ(t.TemplateUeEi, 12);
  n->TeilSynchronisation(1996, 0, "x", "");
  EXPECT_EQ(t.TemplateUeEi, 0);
  const std::string text = "{01234567-89AB-CDEF-0123-456789ABCDEF}";
  n->TeilSynchronisation(1995, 0, text, "");
  EXPECT_EQ(os::GuidToString(t.TemplateEingabeReihenfolge), text);
  n->TeilSynchronisation(1995, 0, "not a guid", "");  // swallowed, unchanged
  n->TeilSynchronisation(1995, 0, "", "");
  EXPECT_EQ(os::GuidToString(t.TemplateEingabeReihenfolge), text);
}

TEST(TTMGNode, OwnedMembersAndProperties) {
  auto n = MerkmalNode();
  ASSERT_NE(n->HistAlarmList, nullptr);
  ASSERT_NE(n->OrdKlassList, nullptr);  // the virtual constructor's
  ASSERT_NE(n->pCalibPMAuswahlFilter_rec, nullptr);
  EXPECT_EQ(n->pCalibPMAuswahlFilter_rec->GageId, 0);
  TTMGNode plain(nullptr, false, "");
  EXPECT_NE(plain.HistAlarmList, nullptr);
  EXPECT_EQ(plain.OrdKlassList, nullptr);

  // Set members are freed with the node (the sanitizer build reports a leak otherwise).
  n->BowkerTests = std::make_unique<T_BowkerTestListBase>();
  n->BowkerTests->push_back(std::make_unique<TResultListItem>());
  n->KappaCohenTest = std::make_unique<TAgreeAppraiserListBase>();
  n->DuplCountStringListContainer = std::make_unique<TDuplCountStringListContainer>();
  n->DuplCountStringListKombiContainer = std::make_unique<TDuplCountStringListKombiContainer>();
  n->TreeEinstellmessungen = std::make_unique<TObject>();
  alarm_struc_t a;
  a.alarm_ew = 4;
  n->HistAlarmList->AddAlarm(1, 1, a, "1", 1);
  EXPECT_EQ(n->HistAlarmList->Count(), 1);

  EXPECT_FALSE(n->DummyNameSet());
  n->SetDummyName("Bore");
  EXPECT_TRUE(n->DummyNameSet());
  EXPECT_EQ(n->DummyName(), "Bore");
  n->SetDummyName("");
  EXPECT_FALSE(n->DummyNameSet());

  // The input-lock properties read the status bits, not what their setters wrote.
  n->SetEingabeGesperrt(true);
  EXPECT_FALSE(n->GetEingabeGesperrt());
  // The bits are OR-ed in so that the selected status from MerkmalNode survives.
  n->EditTMGData()->Status |= kStatusInputLocked | kStatusInputLockedButAttr;
  n->SetEingabeGesperrtAberAttribut(false);
  EXPECT_TRUE(n->GetEingabeGesperrt());
  EXPECT_TRUE(n->GetEingabeGesperrtAberAttribut());
}

}  // namespace
}  // namespace lorvik
