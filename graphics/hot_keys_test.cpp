/*
 * Checks the hot-key list, its text form and its lookups. Text is read into entries, the entries
 * are compared through Show, and the list is written back so that the result can be compared as
 * one string. The cases go from the records and their initialiser, through reading and writing, to
 * finding a function by key and a key by function. Shift states have two forms that are easy to
 * mix up: the text holds codes such as 1 for Ctrl, while the records hold bit values such as 4.
 * The tests share nothing but constants and Show, so they can run in any order.
 */
#include "graphics/hot_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvik {
namespace {

// The tail of a written entry whose kind is 0 and whose groups have no content. An empty group
// still keeps its tag, so 16, 4 and 3 appear in this order before the closing comma and slash.
const std::string kBare = "{16,}{4,}{3,},/";

// The entry numbers that the hot-key text carries, as one line for comparisons.
std::string Show(const TastaturStrg_rec_t& r) {
  const rueckgabe_rec_t& f = r.fkt_rueckgabe_rec;
  // Shift is printed as the bit value in the record, so Ctrl shows as 4 here although the entry's
  // text says 1.
  return std::to_string(r.FunktionsNr) + "/" + std::to_string(r.SubNr) + " fkt " +
         std::to_string(f.Art) + ":" + std::to_string(f.FktGruppe) + "," + std::to_string(f.FktNummer) +
         "," + std::to_string(f.FktSubNummer) + "," + std::to_string(f.FktZusNummer) + " key " +
         std::to_string(r.Key) + " shift " + std::to_string(r.Shift) + " activ " +
         std::to_string(r.Activ) + " art " + std::to_string(r.Art);
}

TEST(HotKeys, RecordsAndInitialiser) {
  rueckgabe_rec_t probe;
  probe.G_Ausgabe_Art = -1;
  probe = rueckgabe_rec_t{};
  EXPECT_EQ(probe.G_Ausgabe_Art, 0);  // a fresh record has the whole variant part zero

  TastaturStrg_rec_t r;
  // Values are set beforehand so that the checks below prove that the initialiser overwrites old
  // contents, not merely that a new record is clear.
  r.Key = 5;
  r.fkt_rueckgabe_rec.Text = "x";
  r.grafik_rueckgabe_rec.Art = 3;
  InitTastaturStrgRec(r);
  EXPECT_EQ(r.Key, 0);
  EXPECT_EQ(r.fkt_rueckgabe_rec.Text, "");
  // The initialiser does not simply zero the record: the function part gets kind 16 and
  // ResourceKey -1, the text part kind 4. Entries read from text start from zero instead, which is
  // why their groups come out empty when written.
  EXPECT_EQ(r.fkt_rueckgabe_rec.Art, 16);
  EXPECT_EQ(r.fkt_rueckgabe_rec.ResourceKey, -1);
  EXPECT_EQ(r.text_rueckgabe_rec.Art, 4);
  EXPECT_EQ(r.grafik_rueckgabe_rec.Art, 0);
}

TEST(HotKeys, DefaultTextReadsFifteenEntriesAndWritesBack) {
  TTastaturStrgList empty(false);
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(empty.ConfigStr, "");

  TTastaturStrgList l(true);
  EXPECT_EQ(l.ConfigStr, kDefaultHotKeyText);
  ASSERT_EQ(l.Count(), 15);
  EXPECT_EQ(Show(*l.Items(0)), "14010/0 fkt 0:5,1110,0,0 key 113 shift 0 activ 1 art 0");
  EXPECT_EQ(Show(*l.Items(7)), "14110/0 fkt 0:4,12310,100,0 key 120 shift 0 activ 1 art 0");
  EXPECT_EQ(Show(*l.Items(9)), "14211/0 fkt 0:0,0,0,0 key 121 shift 0 activ 0 art 0");
  EXPECT_EQ(Show(*l.Items(13)), "14999/0 fkt 0:5,1900,0,0 key 88 shift 4 activ 1 art 0");  // Ctrl
  EXPECT_EQ(l.Items(0)->fkt_rueckgabe_rec.ResourceKey, 0);  // read entries start from zero

  const std::string written = l.TastaturStrgListeToString();
  // The cut ends just after the first slash, so a wrong entry layout shows up here on one short
  // entry before the whole text is compared.
  EXPECT_EQ(written.substr(0, written.find('/') + 1), "14010,0,5,1110,0,113,0,1,0," + kBare);
  // The entries for keys 88 and 83 carry shift code 1 in the text, although their records hold 4
  // for Ctrl.
  EXPECT_EQ(written,
            "14010,0,5,1110,0,113,0,1,0," + kBare + "14006,0,5,1155,0,114,0,1,0," + kBare +
                "14020,0,3,35,0,115,0,1,0," + kBare + "14320,0,1,7411,0,116,0,1,0," + kBare +
                "14311,0,5,1720,0,117,0,1,0," + kBare + "14400,0,1,12330,0,118,0,1,0," + kBare +
                "14200,0,0,0,0,119,0,1,0," + kBare + "14110,0,4,12310,100,120,0,1,0," + kBare +
                "14210,0,0,0,0,121,0,1,0," + kBare + "14211,0,0,0,0,121,0,0,0," + kBare +
                "14220,0,0,0,0,122,0,1,0," + kBare + "14221,0,0,0,0,122,0,0,0," + kBare +
                "14998,0,5,1901,0,123,0,1,0," + kBare + "14999,0,5,1900,0,88,1,1,0," + kBare +
                "12500,0,5,1250,0,83,1,1,0," + kBare);

  // Written text read again gives the same entries.
  TTastaturStrgList again;
  again.StringToTastaturStrgListe(written);
  EXPECT_EQ(again.TastaturStrgListeToString(), written);

  // An empty text loads the default table.
  again.StringToTastaturStrgListe("");
  // The list already held 15 entries from the text before, so 15 and not 30 shows that reading
  // replaces the contents.
  EXPECT_EQ(again.Count(), 15);
}

// Each case stands between a good entry before and after it, so that a dropped or misread
// entry cannot take its neighbours along.
TEST(HotKeys, ReadingCases) {
  struct Case {
    const char* what;
    std::string entry;
    const char* expected;  // nullptr: dropped
    std::string written;   // the entry written back, when read
  };
  // An entry needs eight whole numbers, each followed by a comma; a ninth, the kind, may be absent
  // and then counts as 0. The key must fit 16 bits, so 70000 and -1 drop the entry. Numbers inside
  // a group are read more loosely: 2.5 and 3.5 round to the even neighbours 2 and 4, and x gives
  // 0, but a value of 2^32 or 300 digits still drops the entry. With kind 0 the fourth function
  // number, 10, is read but lost on writing, because the group is then written empty.
  const Case cases[] = {
      {"seven numbers", "5,0,0,0,0,70,0,/", nullptr, ""},
      {"eighth lacks its comma", "5,0,0,0,0,70,0,1/", nullptr, ""},
      {"not an integer", "5,0,x,0,0,70,0,1,/", nullptr, ""},
      {"group as ninth item", "5,0,0,0,0,70,0,1,{16,7,8,9,10,}/", nullptr, ""},
      {"function group of kind 16", "5,0,0,0,0,70,0,1,16,{16,7,8,9,10,}/",
       "5/0 fkt 16:7,8,9,10 key 70 shift 0 activ 1 art 16", "5,0,7,8,9,70,0,1,16,{16,7,8,9,10,}{4,}{3,},/"},
      {"function group of kind 0", "5,0,0,0,0,70,0,1,0,{16,7,8,9,10,}/",
       "5/0 fkt 0:7,8,9,10 key 70 shift 0 activ 1 art 0", "5,0,7,8,9,70,0,1,0," + kBare},
      {"Alt+Shift", "5,0,0,0,0,70,6,1,/", "5/0 fkt 0:0,0,0,0 key 70 shift 3 activ 1 art 0",
       "5,0,0,0,0,70,6,1,0," + kBare},
      {"Activ kept as read", "5,0,0,0,0,70,0,7,/", "5/0 fkt 0:0,0,0,0 key 70 shift 0 activ 7 art 0",
       "5,0,0,0,0,70,0,7,0," + kBare},
      {"key beyond a word", "5,0,0,0,0,70000,0,1,/", nullptr, ""},
      {"negative key", "5,0,0,0,0,-1,0,1,/", nullptr, ""},
      {"group number of 300 digits", "5,0,0,0,0,70,0,1,16,{16," + std::string(300, '1') + ",}/",
       nullptr, ""},
      {"group number beyond 32 bits", "5,0,0,0,0,70,0,1,16,{16,1,2,3,4294967296,}/", nullptr, ""},
      {"rounded group numbers, tag 0 passed over", "5,0,0,0,0,70,0,1,16,{0,x}{16,2.5,3.5,x,}/",
       "5/0 fkt 16:2,4,0,0 key 70 shift 0 activ 1 art 16", "5,0,2,4,0,70,0,1,16,{16,2,4,0,0,}{4,}{3,},/"},
  };
  const std::string before = "1,0,0,0,0,113,0,1,/", after = "2,0,0,0,0,114,1,0,/";
  for (const Case& c : cases) {
    TTastaturStrgList l;
    // The result is 0 even when an entry is dropped, so only the count tells that something is
    // missing.
    EXPECT_EQ(l.StringToTastaturStrgListe(before + c.entry + after), 0) << c.what;
    const int n = c.expected != nullptr ? 3 : 2;
    ASSERT_EQ(l.Count(), n) << c.what;
    EXPECT_EQ(Show(*l.Items(0)), "1/0 fkt 0:0,0,0,0 key 113 shift 0 activ 1 art 0") << c.what;
    // The last good entry moves from index 2 to 1 when the middle one is dropped. Its shift code 1
    // must arrive as 4.
    EXPECT_EQ(Show(*l.Items(n - 1)), "2/0 fkt 0:0,0,0,0 key 114 shift 4 activ 0 art 0") << c.what;
    if (c.expected == nullptr) continue;
    EXPECT_EQ(Show(*l.Items(1)), c.expected) << c.what;
    const std::string w = l.TastaturStrgListeToString();
    // Skips the entry before, then takes everything up to and including the next slash, which is
    // the entry under test.
    const size_t first = w.find('/') + 1;
    EXPECT_EQ(w.substr(first, w.find('/', first) + 1 - first), c.written) << c.what;
  }
}

TEST(HotKeys, GroupsOfTextGraphicAndResourceFile) {
  TastaturStrg_rec_t r;
  InitTastaturStrgRec(r);
  r.Art = 3;
  // The tags choose the target: 4 text, 3 graphic, 99 the resource file. The fourth graphic number
  // is 2^33, so it must survive without being cut to 32 bits.
  std::string_view rest = "{4,1,2,3,4,}{3,5,6,7,8589934592,}{99,dlg.res}{-1,}{16,9,9,9,9,}";
  ReadRueckgabeGroups(rest, r);
  EXPECT_EQ(r.text_rueckgabe_rec.Art, 4);  // the text reader leaves the kind
  EXPECT_EQ(TextRueckgabeToString(r.text_rueckgabe_rec), "1,2,3,4,");
  // The initialiser left this kind at 0, so the 3 comes from reading the group.
  EXPECT_EQ(r.grafik_rueckgabe_rec.Art, 3);
  EXPECT_EQ(GrafikRueckgabeToString(r.grafik_rueckgabe_rec), "5,6,7,8589934592,");
  EXPECT_EQ(r.fkt_rueckgabe_rec.ResourceFile, "dlg.res");
  EXPECT_EQ(r.fkt_rueckgabe_rec.FktNummer, 0);  // a negative tag ended the groups
  // The view is moved past the groups that were used, the one with the negative tag included; what
  // follows is left for the caller.
  EXPECT_EQ(rest, "{16,9,9,9,9,}");

  // Empty content keeps the numbers but sets the kind; missing parts become 0.
  rueckgabe_rec_t f;
  f.FktGruppe = 7;
  StringToFktRueckgabe("", f, 16);
  EXPECT_EQ(FktRueckgabeToString(f), "7,0,0,0,");
  StringToFktRueckgabe("1,2", f, 16);
  EXPECT_EQ(FktRueckgabeToString(f), "1,2,0,0,");
  // With a kind other than 16 the function part is written as no text at all, even though numbers
  // were passed in.
  StringToFktRueckgabe("1,2", f, 5);
  EXPECT_EQ(FktRueckgabeToString(f), "");
}

TEST(HotKeys, Lookups) {
  TTastaturStrgList l(true);
  TastaturStrg_rec_t found;
  // The lookup returns 0 when it finds an entry, which is copied to the last argument, and -1 when
  // it finds none.
  ASSERT_EQ(l.FindFktNrByHotKey(121, 0, found), 0);
  EXPECT_EQ(found.FunktionsNr, 14210);  // the inactive 14211 is passed over
  EXPECT_EQ(l.FindFktNrByHotKey(83, ssCtrl, found), 0);
  EXPECT_EQ(found.FunktionsNr, 12500);
  EXPECT_EQ(l.FindFktNrByHotKey(83, ssCtrl | ssLeft, found), -1);  // a mouse button prevents it
  // The shift state has to match exactly, so a missing Ctrl fails just as an extra button does.
  EXPECT_EQ(l.FindFktNrByHotKey(83, 0, found), -1);

  // Unlike the lookup by key, this one also answers for an inactive entry. The sign of the
  // function number is ignored, while the sub-number must match.
  EXPECT_EQ(l.GetHotKeyText(14211, 0), " (F10)");
  EXPECT_EQ(l.GetHotKeyText(-14010, 0), " (F2)");
  EXPECT_EQ(l.GetHotKeyText(12500, 0), " (Ctrl+S)");
  EXPECT_EQ(l.GetHotKeyText(12500, 1), "");

  // Entries of kind 16 answer by their function numbers; an entry without a key is passed over.
  l.Add(TTastaturStrgList::NewTastaturStrg_rec(1, 0, 5, 777, 2, 0, 0, true));
  l.Add(TTastaturStrgList::NewTastaturStrg_rec(1, 0, 5, 777, 2, 70, ssAlt | ssShift, true));
  // The default table fills indexes 0 to 14, so the two added entries are 15 and 16. They are
  // created with kind 0 and would otherwise be compared by FunktionsNr.
  l.Items(15)->Art = 16;
  l.Items(16)->Art = 16;
  EXPECT_EQ(l.GetHotKeyText(777, 2), " (Alt+Shift+F)");

  TastaturStrg_rec_t probe;
  probe.FunktionsNr = -14010;
  EXPECT_TRUE(TTastaturStrgList::Vergleiche(&probe, l.Items(0)));
  EXPECT_FALSE(TTastaturStrgList::Vergleiche(&probe, nullptr));
  // The probe's kind selects what is compared: with 0 it is FunktionsNr and SubNr, with 16 the
  // numbers in the function part.
  ASSERT_EQ(l.FindHotKeyByFktNr(&probe, found), 0);
  EXPECT_EQ(found.Key, 113);
  probe.Art = 16;
  probe.fkt_rueckgabe_rec.FktGruppe = 5;
  probe.fkt_rueckgabe_rec.FktNummer = 777;
  probe.fkt_rueckgabe_rec.FktSubNummer = 2;
  ASSERT_EQ(l.FindHotKeyByFktNr(&probe, found), 0);
  EXPECT_EQ(found.Key, 0);  // the first of the two, key or not
  probe.fkt_rueckgabe_rec.FktSubNummer = 3;
  EXPECT_EQ(l.FindHotKeyByFktNr(&probe, found), -1);

  const std::string before = l.TastaturStrgListeToString();
  // The function numbers must match as well; 9, 9, 9 fits no entry, so the list stays as it was.
  l.HotKeyEnable(14211, 0, 9, 9, 9, true);
  EXPECT_EQ(l.TastaturStrgListeToString(), before);
  l.HotKeyEnable(14211, 0, 0, 0, 0, true);
  ASSERT_EQ(l.FindFktNrByHotKey(121, 0, found), 0);
  // Both entries for key 121 are active now, and the one that comes first in the list still wins.
  EXPECT_EQ(found.FunktionsNr, 14210);
  EXPECT_EQ(l.Items(9)->Activ, 1);
}

TEST(HotKeys, CopiesCarryTextsAndWritingKeepsGroupsApart) {
  TastaturStrg_rec_t src;
  InitTastaturStrgRec(src);
  src.fkt_rueckgabe_rec.ResourceFile = "a.res";
  src.text_rueckgabe_rec.TextKey = 12;
  std::unique_ptr<TastaturStrg_rec_t> copy(TTastaturStrgList::NewTastaturStrg_rec(&src));
  EXPECT_EQ(copy->fkt_rueckgabe_rec.ResourceFile, "a.res");
  EXPECT_EQ(copy->text_rueckgabe_rec.TextKey, 12);
  // A null source gives a freshly initialised record, recognisable by ResourceKey -1, and not a
  // null pointer.
  std::unique_ptr<TastaturStrg_rec_t> fresh(TTastaturStrgList::NewTastaturStrg_rec(nullptr));
  EXPECT_EQ(fresh->fkt_rueckgabe_rec.ResourceKey, -1);

  TTastaturStrgList l;
  l.Add(TTastaturStrgList::NewTastaturStrg_rec(1, 0, 1, 2, 3, 113, 0, true));
  l.Add(nullptr);
  l.Add(TTastaturStrgList::NewTastaturStrg_rec(2, 0, 4, 5, 6, 114, ssCtrl | ssShift, false));
  // The null that was added leaves no trace in the text. New records carry the initialiser's
  // kinds, so groups 16 and 4 are written with numbers and group 3 stays empty, although the
  // entry's own kind is 0. Ctrl+Shift becomes code 5.
  EXPECT_EQ(l.TastaturStrgListeToString(),
            "1,0,1,2,3,113,0,1,0,{16,1,2,3,0,}{4,0,0,0,0,}{3,},/"
            "2,0,4,5,6,114,5,0,0,{16,4,5,6,0,}{4,0,0,0,0,}{3,},/");
}

TEST(HotKeys, KeyTextsOfTheBuiltInTable) {
  struct Case { uint16_t key; TShiftState shift; const char* text; };
  // Function keys lie 111 above their number, so 113 is F2 and 123 is F12. A key without a name
  // gives an empty text.
  const Case cases[] = {
      {113, 0, "F2"}, {123, 0, "F12"}, {88, ssCtrl, "Ctrl+X"}, {46, ssShift, "Shift+Del"},
      {33, ssCtrl | ssAlt, "Ctrl+Alt+PgUp"}, {13, 0, "Return"}, {48, 0, "0"}, {999, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultHotKeyText(c.key, c.shift), c.text) << c.key;
}

}  // namespace
}  // namespace lorvik
