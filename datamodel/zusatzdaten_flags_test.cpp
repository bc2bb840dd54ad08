/*
 * Checks packing, unpacking and the mask functions on a record and on an object side by side. The
 * tables start from a plain Flags5 value, turn it into a record, load the object from that record
 * and expect the same result from both. Further tests cover stored bytes other than 0 and 1, kinds
 * that must change nothing, and the different treatment of a null object and a null record.
 */
#include "datamodel/zusatzdaten_flags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "datamodel/zusatzdaten.h"

namespace lorvik {
namespace {

// The order of the fields matters, as the tables fill them by position. The input mask is not
// included, so comparing two values says nothing about it.
struct Flags5 {
  bool Show, Eingabepflicht, Aenderungspflicht, Manuell;
  int32_t Width;
  bool Ruecksetzen, Uebernahme;
};

ZusatzdatenEinstellung_rec_t RecOf(const Flags5& f) {
  ZusatzdatenEinstellung_rec_t r;
  // Clears everything that is not set below, including the mask, which therefore reads back as
  // empty text.
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  r.Show = f.Show;
  r.Eingabepflicht = f.Eingabepflicht;
  r.Aenderungspflicht = f.Aenderungspflicht;
  r.Manuell = f.Manuell;
  r.Width = f.Width;
  r.Ruecksetzen = f.Ruecksetzen;
  r.Uebernahme = f.Uebernahme;
  return r;
}

// Record and object alike.
template <class S>
Flags5 Of(const S& r) {
  // IsTrue reduces the stored bytes to Booleans, so this comparison cannot tell a 5 from a 1. The
  // test of the stored bytes looks at the fields directly for that reason.
  return {IsTrue(r.Show),    IsTrue(r.Eingabepflicht), IsTrue(r.Aenderungspflicht), IsTrue(r.Manuell),
          r.Width,           IsTrue(r.Ruecksetzen),    IsTrue(r.Uebernahme)};
}

bool operator==(const Flags5& a, const Flags5& b) {
  return a.Show == b.Show && a.Eingabepflicht == b.Eingabepflicht &&
         a.Aenderungspflicht == b.Aenderungspflicht && a.Manuell == b.Manuell && a.Width == b.Width &&
         a.Ruecksetzen == b.Ruecksetzen && a.Uebernahme == b.Uebernahme;
}

constexpr Flags5 kNone{false, false, false, false, 0, false, false};
// All switches are on but the width stays 0, so the flag kinds can be checked without a width
// playing a part.
constexpr Flags5 kAll{true, true, true, true, 0, true, true};

TEST(ZusatzdatenFlags, PackTableForRecordAndObject) {
  struct Case {
    Flags5 in;
    uint8_t kind;
    int32_t packed;
  };
  // The first five rows cover the width: 0 becomes 1 when shown, a hidden 25 and a hidden -25 both
  // give -25, and the smallest integer clamps to the largest. In the kAll rows kind 1 gives 775 -
  // 2 = 773, as the reset is left out, and kind 6 stands for an unknown kind.
  const Case cases[] = {
      {{true, false, false, false, 0, false, false}, 0, 1},
      {{true, false, false, false, 25, false, false}, 0, 25},
      {{false, false, false, false, 25, false, false}, 0, -25},
      {{false, false, false, false, -25, false, false}, 0, -25},
      {{true, false, false, false, std::numeric_limits<int32_t>::min(), false, false}, 0,
       std::numeric_limits<int32_t>::max()},
      {kAll, 1, 773},
      {kAll, 2, 0},
      {kAll, 3, 2},
      {kAll, 4, 775},
      {kAll, 5, 0},
      {kAll, 6, 0},
      {kNone, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << int(c.kind) << " packed " << c.packed);
    ZusatzdatenEinstellung_rec_t rec = RecOf(c.in);
    // The odd start value shows that the function really writes its output, also where the
    // expected result is 0.
    int32_t flags = 12345;
    ZusatzdatenRecToFlags(&rec, c.kind, flags);
    EXPECT_EQ(flags, c.packed);
    TZusatzdatenEinstellung obj;
    obj.RecordToClass(&rec);
    flags = 12345;
    ZusatzdatenEinstellungToFlags(&obj, c.kind, flags);
    EXPECT_EQ(flags, c.packed);
  }
  int32_t flags = 7;
  ZusatzdatenEinstellungToFlags(nullptr, 1, flags);
  EXPECT_EQ(flags, 0);
  flags = 7;
  ZusatzdatenRecToFlags(nullptr, 1, flags);
  EXPECT_EQ(flags, 7);  // a missing record leaves the output
}

// Stored bytes other than 1 pack as set, and a kind that does not touch a switch leaves its byte.
TEST(ZusatzdatenFlags, StoredBytesPackAsSetAndSurviveOtherKinds) {
  ZusatzdatenEinstellung_rec_t rec{};
  rec.Show = rec.Eingabepflicht = rec.Aenderungspflicht = rec.Manuell = 5;
  rec.Ruecksetzen = rec.Uebernahme = 5;
  TZusatzdatenEinstellung obj;
  // The object must be loaded before the unpacking below, so that it also starts with the bytes at
  // 5.
  obj.RecordToClass(&rec);
  int32_t flags = 0;
  ZusatzdatenRecToFlags(&rec, 4, flags);
  EXPECT_EQ(flags, 775);
  ZusatzdatenEinstellungToFlags(&obj, 4, flags);
  EXPECT_EQ(flags, 775);
  // Kind 1 with no bits set clears Manuell but does not include the reset, whose byte must stay 5
  // and not become 1 or 0.
  FlagsToZusatzdatenRec(0, 1, &rec);
  FlagsToZusatzdatenEinstellung(0, 1, &obj);
  EXPECT_EQ(rec.Ruecksetzen, 5);
  EXPECT_EQ(obj.Ruecksetzen, 5);
  EXPECT_EQ(rec.Manuell, 0);
  EXPECT_EQ(obj.Manuell, 0);
}

TEST(ZusatzdatenFlags, UnpackTableForRecordAndObject) {
  struct Case {
    Flags5 before;
    int32_t flags;
    uint8_t kind;
    Flags5 after;
  };
  const Flags5 resetOnly{false, false, false, false, 0, true, false};
  // The before value shows which fields a kind leaves alone. The row with 0x7FFFF800 has only bits
  // from 2048 upwards, none of them a known flag, so kind 4 clears its five switches and keeps
  // Show.
  const Case cases[] = {
      {kNone, -25, 0, {false, false, false, false, 25, false, false}},
      {kAll, 0, 0, {false, true, true, true, 0, true, true}},
      {kNone, 30, 0, {true, false, false, false, 30, false, false}},
      {resetOnly, 773, 1, {false, true, true, true, 0, true, true}},   // reset untouched
      {kNone, 773, 1, {false, true, true, true, 0, false, true}},
      {kNone, 775, 2, {false, false, false, false, 0, false, true}},   // only take-over
      {kNone, 1, 3, resetOnly},                                        // 1 reads as 2
      {kNone, 2, 3, resetOnly},
      {resetOnly, 4, 3, kNone},
      {kNone, 775, 4, {false, true, true, true, 0, true, true}},
      {kAll, 0x7FFFF800, 4, {true, false, false, false, 0, false, false}},  // other bits ignored
      {kNone, 775, 6, kNone},
      {kNone, 775, 5, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << int(c.kind) << " flags " << c.flags);
    ZusatzdatenEinstellung_rec_t rec = RecOf(c.before);
    TZusatzdatenEinstellung obj;
    obj.RecordToClass(&rec);
    FlagsToZusatzdatenRec(c.flags, c.kind, &rec);
    FlagsToZusatzdatenEinstellung(c.flags, c.kind, &obj);
    EXPECT_TRUE(Of(rec) == c.after);
    EXPECT_TRUE(Of(obj) == c.after);
  }
  // These calls have no result to compare; they pass if a null target is simply skipped.
  FlagsToZusatzdatenRec(1, 1, nullptr);
  FlagsToZusatzdatenEinstellung(1, 1, nullptr);
}

TEST(ZusatzdatenFlags, MaskMovesOnlyWithKindFive) {
  ZusatzdatenEinstellung_rec_t rec = RecOf(kNone);
  TZusatzdatenEinstellung obj;
  // None of these kinds is the mask kind, so both masks must still be empty after the loop.
  for (uint8_t kind : {0, 4, 6}) {
    ZusatzdatenRecSetMaske("##.##", kind, &rec);
    ZusatzdatenEinstellungSetMaske("##.##", kind, &obj);
  }
  EXPECT_EQ(GetFixedText(rec.EingabeMaske), "");
  EXPECT_EQ(obj.EingabeMaske, "");
  // The text contains a letter outside ASCII, which has to survive the way into the record's fixed
  // text and back.
  ZusatzdatenRecSetMaske("Prüf-##", 5, &rec);
  ZusatzdatenEinstellungSetMaske("Prüf-##", 5, &obj);
  std::string t = "x";
  ZusatzdatenRecGetMaske(&rec, 5, t);
  EXPECT_EQ(t, "Prüf-##");
  // A kind other than 5 does not leave the old text standing but empties it.
  ZusatzdatenRecGetMaske(&rec, 4, t);
  EXPECT_EQ(t, "");
  t = "x";
  ZusatzdatenEinstellungGetMaske(&obj, 5, t);
  EXPECT_EQ(t, "Prüf-##");
  ZusatzdatenEinstellungGetMaske(nullptr, 5, t);
  EXPECT_EQ(t, "");
  t = "kept";
  ZusatzdatenRecGetMaske(nullptr, 5, t);
  EXPECT_EQ(t, "kept");
}

}  // namespace
}  // namespace lorvik
