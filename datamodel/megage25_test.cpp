/*
 * Exercises the MEGAGE25 text in both directions on zeroed or deliberately dirtied records. The
 * tests cover defaults, a full round trip, access to single items, tokens that do not fit their
 * field, and shortening to the column width. Records are mostly compared through the text they
 * build, and once byte by byte to show that parsing one item leaves the others alone.
 */
#include "datamodel/megage25.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "graphics/font_info.h"

namespace lorvik {
namespace {

// The memset clears padding too, which the memcmp of whole records in ItemCases depends on.
std::unique_ptr<merkmal_rec_t> ZeroMerkmal() {
  auto m = std::make_unique<merkmal_rec_t>();
  std::memset(static_cast<void*>(m.get()), 0, sizeof(merkmal_rec_t));
  return m;
}

// Parsing an empty text writes the default of every item. This differs from a zeroed record in
// items 13 and 17, whose default is 1.
void DefaultStatus(merkmal_rec_t& m) { ParseMeGage25("", &m, 0); }

std::string Events(const merkmal_rec_t& m) {
  std::string t;
  CharArrayToStr(m.Merkmal_Status_rec.pending_events, 254, t);
  return t;
}

// The double slash encloses the empty item 7, the two ones are items 13 and 17, and the final
// slash stands before the empty tail. That makes 17 digits and 18 slashes, 35 characters.
constexpr const char* kDefaultText = "0/0/0/0/0/0//0/0/0/0/0/1/0/0/0/1/0/";

TEST(MeGage25, EmptyTextGivesDefaultsAndBuildsTheDefaultText) {
  auto m = ZeroMerkmal();
  // Dirty memory shows that the defaults are really written and do not just happen to be there.
  std::memset(static_cast<void*>(m.get()), 0x5A, sizeof(merkmal_rec_t));
  EXPECT_EQ(ParseMeGage25("", m.get(), 0), 0);
  std::string text;
  EXPECT_EQ(BuildMeGage25(text, m.get(), 0), 0);
  EXPECT_EQ(text, kDefaultText);
  EXPECT_EQ(m->Merkmal_Status_rec.PrueflosStartwert, 1);
  EXPECT_EQ(m->Merkmal_Status_rec.Messen, 1);
  EXPECT_FALSE(m->Merkmal_Status_rec.SyncCounter);
}

TEST(MeGage25, EveryItemRoundTrips) {
  auto a = ZeroMerkmal();
  DefaultStatus(*a);
  auto& s = a->Merkmal_Status_rec;
  s.Stichprobenstatus_rec.Stichprobe_Status = 200;
  s.Stichprobenstatus_rec.Stichprobe_StartWert_int = -5;
  s.Stichprobenstatus_rec.Stichprobe_StartWert_DB = 77;
  s.Stichprobenstatus_rec.MessungStatus = 3;
  // Written as 2147483649; read through a signed 32-bit number it would turn negative.
  s.open_alarm_typ = 0x80000001u;  // above 2^31
  s.open_alarm_code = 4294967295u;
  StrToCharArray("E1/E2 50%", s.pending_events, 254);
  s.open_Alarm_Time = 123456;
  a->DT_LetztePruefungStpr = -3;
  s.AktuelleHaeufigkeitDyn = 4;
  s.ZustandDyn = 5;
  s.PrueffrequenzDyn = 6;
  s.PrueflosStartwert = 7;
  s.AnzahlSondermessungen = 8;
  s.AnzahlWiederholungsmessungen = 9;
  s.AktuellerZaehlerDyn = 10;
  s.Messen = 0;
  s.SyncCounter = true;
  StrToCharArray("19/20", a->Konfig.CompatStr_K2996, 254);
  std::string text;
  BuildMeGage25(text, a.get(), 0);
  // Inside item 7 the slash and the percent sign are masked, since a bare slash would start item
  // 8. The tail "19/20" keeps its slash unmasked.
  EXPECT_EQ(text, "200/-5/77/3/2147483649/4294967295/E1%2FE2 50%25/123456/-3/4/5/6/7/8/9/10/0/1/19/20");
  auto b = ZeroMerkmal();
  std::memset(static_cast<void*>(b.get()), 0x33, sizeof(merkmal_rec_t));
  ParseMeGage25(text, b.get(), 0);
  std::string again;
  BuildMeGage25(again, b.get(), 0);
  EXPECT_EQ(again, text);
  EXPECT_EQ(b->Merkmal_Status_rec.open_alarm_typ, 0x80000001u);
  EXPECT_EQ(Events(*b), "E1/E2 50%");
  // One item at a time gives the same tokens.
  for (int item = 1; item <= 18; ++item) {
    std::string token;
    BuildMeGage25(token, a.get(), item);
    // A fresh record for each pass, so a token cannot profit from an earlier item.
    auto c = ZeroMerkmal();
    DefaultStatus(*c);
    ParseMeGage25(token, c.get(), item);
    std::string back;
    BuildMeGage25(back, c.get(), item);
    EXPECT_EQ(back, token) << "item " << item;
  }
}

TEST(MeGage25, ItemCases) {
  auto m = ZeroMerkmal();
  DefaultStatus(*m);
  std::string t;
  // Any non-zero number sets the flag, and it is written back as 1.
  ParseMeGage25("5", m.get(), 18);
  BuildMeGage25(t, m.get(), 18);
  EXPECT_EQ(t, "1");
  m->Merkmal_Status_rec.Stichprobenstatus_rec.Stichprobe_Status = 9;
  // A number outside 0..255 leaves the field as it was, whereas text that is no number, as with
  // "x" below, resets it to the default.
  ParseMeGage25("256", m.get(), 1);
  EXPECT_EQ(m->Merkmal_Status_rec.Stichprobenstatus_rec.Stichprobe_Status, 9);
  m->Merkmal_Status_rec.open_alarm_typ = 4;
  ParseMeGage25("-1", m.get(), 5);
  EXPECT_EQ(m->Merkmal_Status_rec.open_alarm_typ, 4u);
  ParseMeGage25("x", m.get(), 5);  // a bad token reads the default
  EXPECT_EQ(m->Merkmal_Status_rec.open_alarm_typ, 0u);

  auto before = ZeroMerkmal();
  DefaultStatus(*before);
  auto after = ZeroMerkmal();
  DefaultStatus(*after);
  ParseMeGage25("-3", after.get(), 9);
  EXPECT_EQ(after->DT_LetztePruefungStpr, -3);
  // With the one parsed field put back, the two records must match in every byte.
  after->DT_LetztePruefungStpr = before->DT_LetztePruefungStpr;
  EXPECT_EQ(std::memcmp(before.get(), after.get(), sizeof(merkmal_rec_t)), 0);

  BuildMeGage25(t, m.get(), 19);
  EXPECT_EQ(t, "0");
  EXPECT_EQ(ParseMeGage25("1", nullptr, 0), 32);
  t = "kept";
  EXPECT_EQ(BuildMeGage25(t, nullptr, 0), 32);
  EXPECT_EQ(t, "kept");
}

TEST(MeGage25, OutOfRangeAndLongTokensNeverStopTheParse) {
  auto m = ZeroMerkmal();
  DefaultStatus(*m);
  const std::string longEvents(400, 'e');
  // Items 1, 4 and 5 are out of range and item 7 is too long, yet items 2, 6 and 8 behind or
  // between them are still read.
  ParseMeGage25("300/1/2/999/-4/5/" + longEvents + "/8", m.get(), 0);
  EXPECT_EQ(m->Merkmal_Status_rec.Stichprobenstatus_rec.Stichprobe_Status, 0);
  EXPECT_EQ(m->Merkmal_Status_rec.Stichprobenstatus_rec.Stichprobe_StartWert_int, 1);
  EXPECT_EQ(m->Merkmal_Status_rec.open_alarm_code, 5u);
  // The bound 254 lets 255 characters through, so it acts as a last index and not as a count.
  EXPECT_EQ(Events(*m), std::string(255, 'e'));
  EXPECT_EQ(m->Merkmal_Status_rec.open_Alarm_Time, 8);
  EXPECT_EQ(m->Merkmal_Status_rec.Messen, 1);
}

TEST(MeGage25, FitsTheColumnKeepingItemsEightToEighteen) {
  auto m = ZeroMerkmal();
  DefaultStatus(*m);
  StrToCharArray(std::string(60, 'p'), m->Merkmal_Status_rec.pending_events, 254);
  std::string t;
  // Starts as true so that the check below proves the builder resets it. The text has 35 + 60 = 95
  // characters and fits.
  bool shortened = true;
  BuildMeGage25(t, m.get(), 0, kMeGage25ColumnChars, &shortened);
  EXPECT_FALSE(shortened);
  EXPECT_LE(t.size(), kMeGage25ColumnChars);

  StrToCharArray("77/88/99", m->Konfig.CompatStr_K2996, 254);
  m->Merkmal_Status_rec.Messen = 0;
  StrToCharArray(std::string(40, 'p') + "/" + std::string(100, 'q'), m->Merkmal_Status_rec.pending_events, 254);
  BuildMeGage25(t, m.get(), 0, kMeGage25ColumnChars, &shortened);
  EXPECT_TRUE(shortened);
  // Without the tail the text has 178 characters: 35 plus 143 for the masked events. The surplus
  // of 68 leaves 75 of those 143, which gives exactly 110.
  EXPECT_EQ(t.size(), kMeGage25ColumnChars);
  auto back = ZeroMerkmal();
  ParseMeGage25(t, back.get(), 0);
  // The value 0 is not the default of item 17, so it can only have come from the text.
  EXPECT_EQ(back->Merkmal_Status_rec.Messen, 0);  // item 17 survived
  EXPECT_EQ(back->Merkmal_Status_rec.PrueflosStartwert, 1);
  std::string compat;
  CharArrayToStr(back->Konfig.CompatStr_K2996, 254, compat);
  EXPECT_EQ(compat, "");
  EXPECT_EQ(Events(*back).substr(0, 41), std::string(40, 'p') + "/");
}

}  // namespace
}  // namespace lorvik
