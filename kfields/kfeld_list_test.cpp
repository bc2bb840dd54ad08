/*
 * Checks the K-field lists, the filter list and the paired string lists mainly through their text
 * forms: a list is built from a text, changed or copied, written back, and the result compared
 * with the expected text. Table-driven cases pin down how malformed, duplicate and out-of-range
 * input is read. The remaining tests follow one list through a sequence of calls, so their later
 * expectations depend on the order of the earlier steps.
 */
#include "kfields/kfeld_list.h"

#include <gtest/gtest.h>

#include "kfields/sollfelder_filter_list.h"

namespace lorvik {
namespace {

TEST(KFeldList, SimpleTextForm) {
  struct Case { const char* text; const char* written; };
  // Duplicates are judged by K-number and sub-key together, so (1001,1) survives beside (1001,0).
  // A lone number counts as the sub-key here: "(7)" becomes (-2,7), while (x,0) leaves no entry.
  // An item without its closing bracket is dropped.
  const Case cases[] = {
      {"(1001,0)(1002,0)(1053,0)", "(1001,0)(1002,0)(1053,0)"},
      {"(5,0)(11,3)(4,2)", "(5,-1)(11,-1)(4,2)"},  // K5 and K11 always have sub-key -1
      {"(1001,0)(1001,0)(1001,1)", "(1001,0)(1001,1)"},
      {"(x,0)(x,3)(7)", "(-2,3)(-2,7)"},  // a part that is no number reads as -2
      {"(1,0) (2,0)", "(1,0)"},           // a blank between items joins the next item
      {"(1,0)(2,0", "(1,0)"},
      {"no brackets", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    TKFeldList l(c.text);
    EXPECT_EQ(l.FelderListeToString(), c.written) << c.text;
    EXPECT_EQ(l.Subkatalog(), -1);
  }
}

TEST(KFeldList, DefaultsOfTheDescendants) {
  TWerteKFeldList werte("");
  // The default text lacks K80 and K81; they are appended behind it as missing fields.
  EXPECT_EQ(werte.FelderListeToString(), std::string(TWerteKFeldList::kDefault) + "(80,0)(81,0)");
  TWerteKFeldList short_list("(1,0)(14,0)");
  // K14 is already there and keeps its place. The other required fields follow in ascending order,
  // and the gap from 18 to 53 is not filled.
  EXPECT_EQ(short_list.FelderListeToString(),
            "(1,0)(14,0)(15,0)(16,0)(17,0)(54,0)(55,0)(56,0)(57,0)(58,0)(59,0)(60,0)(61,0)"
            "(62,0)(63,0)(80,0)(81,0)");
  TMessgroesseList mg("");
  EXPECT_EQ(mg.Count(), 118);
  EXPECT_EQ(mg.FelderListeToString(), TMessgroesseList::kDefault);
  // K118 stands directly before K113, so the default order is not numeric and a position can't be
  // worked out from the K-number.
  EXPECT_EQ(mg.FindIndex(118, 0, false) + 1, mg.FindIndex(113, 0, false));
  EXPECT_EQ(TResultKeyList("").FelderListeToString(), TResultKeyList::kDefault);
  EXPECT_EQ(TResultKeyList("(1,0)").FelderListeToString(), "(1,0)");
  EXPECT_EQ(TDBInfoKeyList("").Count(), 0);
}

TEST(KFeldList, SearchAndWalk) {
  TKFeldList l("(1001,0)(1001,2)(1002,0)(1003,1)");
  EXPECT_TRUE(l.IsInList(1001, 2));
  EXPECT_FALSE(l.IsInList(1003, 0));
  // Finds (1003,1) although sub-key 0 was asked for, because the sub-key is ignored.
  EXPECT_EQ(l.FindIndex(1003, 0, true), 3);
  EXPECT_EQ(l.FindIndex(1004, 0, true), -1);
  KFeldInfo_t* e = l.GetFirst();
  EXPECT_EQ(l.GetNext(e, false)->KFeld, 1002);  // sub-divisions passed over
  EXPECT_EQ(l.GetNext(e, true)->KFeldSubkey, 2);
  EXPECT_EQ(l.GetNext(l.GetLast(), true), nullptr);
  // A null start gives null, not the first entry, so a walk has to begin with GetFirst.
  EXPECT_EQ(l.GetNext(nullptr, true), nullptr);
  EXPECT_EQ(TKFeldList("").GetFirst(), nullptr);

  EXPECT_EQ(l.ExchangeFields(1001, 0, 1002, 0), 0);
  // The entries at positions 0 and 2 changed places; (1001,2) between them did not move.
  EXPECT_EQ(l.FelderListeToString(), "(1002,0)(1001,2)(1001,0)(1003,1)");
  EXPECT_EQ(l.ExchangeFields(1001, 0, 9, 0), -1);

  TWerteKFeldList w("(1,0)(2,0)");
  EXPECT_EQ(w.ExchangeFields(20, 0, 2, 0), 0);  // 20 and 21 stand for K1
  EXPECT_EQ(w.Items(0)->KFeld, 2);
}

TEST(KFeldList, CopyFilterAndSort) {
  TKFeldList src("(1001,0)(2001,0)(3001,0)(8001,0)(5,0)");
  TKFeldList dst("(9,0)");
  EXPECT_EQ(src.CopyList(nullptr), 1);
  EXPECT_EQ(src.CopyFields(nullptr, true, cfmAllFields), 1);
  ASSERT_EQ(src.CopyList(&dst), 0);
  EXPECT_EQ(dst.FelderListeToString(), src.FelderListeToString());
  // The part mode admits 1001 and 3001; the clear removes the five entries left by CopyList.
  ASSERT_EQ(src.CopyFields(&dst, true, cfmPartFields), 0);
  EXPECT_EQ(dst.FelderListeToString(), "(1001,0)(3001,0)");
  // Without the clear, 2001 and 8001 are appended behind the part fields already there.
  ASSERT_EQ(src.CopyFields(&dst, false, cfmCharFields), 0);
  EXPECT_EQ(dst.FelderListeToString(), "(1001,0)(3001,0)(2001,0)(8001,0)");

  TWerteKFeldList w("(1,0)(2,0)(4,1)(4,2)(6,0)");
  // Filtering goes by K-number alone, so both (4,1) and (4,2) disappear. K15 goes too, although it
  // is otherwise always present; the filter must not refill it.
  w.FilterForDisabledFields({4, 15});
  EXPECT_FALSE(w.IsInList(4, 1));
  EXPECT_FALSE(w.IsInList(15, 0));
  // The list's default text now equals what is left after filtering, no longer the class's
  // kDefault.
  EXPECT_EQ(w.GetDefaultString(), w.FelderListeToString());
  TKFeldList order("(6,0)(2,0)(99,0)");
  w.SortListBy(order);
  // Listed fields come first in the order given, the rest keep their former sequence: 6, 2, then
  // 1, 14. K99 is not in the list and gets no place at the front.
  EXPECT_EQ(w.FelderListeToString().substr(0, 18), "(6,0)(2,0)(1,0)(14");

  TKFeldKatalogSpaltenList k("(4010,3)(4020,5)");
  EXPECT_EQ(k.GetKatalogSpalteByKFeld(4020), 5);
  EXPECT_EQ(k.GetKatalogSpalteByKFeld(4030), 0);
  // The simple text form carries no sub-catalog, so the entry still has 0 although the K-field is
  // found.
  EXPECT_EQ(k.GetSubKatalogByKFeld(4010), 0);
}

TEST(KFeldList, BracketItemsAndRoundedNumbers) {
  std::string text = "(1,a(2,b)),(3,c)";
  std::string item;
  ASSERT_TRUE(CutBracketItem(text, item));
  EXPECT_EQ(item, "1,a(2,b)");
  EXPECT_EQ(text, "(3,c)");
  text = "(5,abc";
  ASSERT_TRUE(CutBracketItem(text, item));
  // With no closing bracket the item ends one character before the end of the text, so the "c" is
  // lost and the text is used up.
  EXPECT_EQ(item, "5,ab");
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(CutBracketItem(text, item));

  struct Case { const char* text; bool ok; int32_t value; };
  for (auto c : std::initializer_list<Case>{{"2.5", true, 2}, {"3.5", true, 4}, {"1.6", true, 2},
                                            {"-2", true, -2}, {"1e2", true, 100}, {"x", false, 0},
                                            {"", false, 0}, {"1e20", false, 0}}) {
    int32_t v = 0;
    EXPECT_EQ(ReadRoundedNumber(c.text, v), c.ok) << c.text;
    // The value is compared only on success; what a failed call leaves in it is not part of the
    // check.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(SollFelderFilterList, TextFormAndParser) {
  struct Case { const char* text; size_t entries; const char* written; };
  // Entry count and written text are checked separately because an entry whose two sets are empty
  // stays in the list but writes nothing, as with "(2001)". A K-number that can't be read creates
  // no entry. In the 2004 case 111, 300, -1 and 7 are left out and just the 3 remains.
  const Case cases[] = {
      {"(2110,(1,2,)())", 1, "(2110,(1,2,)())"},
      {"(2110,()())", 1, ""},
      {"(2110,(1,2,)())(2110,(5,)())", 2, "(2110,(1,2,)())(2110,(5,)())"},
      {"(abc,(1,)())", 0, ""},
      {"(2004,(111,300,-1,)(7,3,))", 1, "(2004,()(3,))"},
      {"(2001)", 1, ""},
      {"no brackets", 0, ""},
  };
  for (const Case& c : cases) {
    TSollFelderFilterList f;
    EXPECT_EQ(f.StringToFilterListe(c.text), 0);
    EXPECT_EQ(f.SollFelderFilterList().size(), c.entries) << c.text;
    EXPECT_EQ(f.FilterListeToString(), c.written) << c.text;
  }
  TSollFelderFilterList f;
  // A null source is reported by the non-zero code 32.
  EXPECT_EQ(f.CopyFilterList(nullptr), 32);
  std::vector<SollFelderFilterRec_t> src(1);
  src[0].KFeld = 2004;
  src[0].ExcludeMA.set(3);
  EXPECT_EQ(f.CopyFilterList(&src), 0);
  EXPECT_EQ(f.FilterListeToString(), "(2004,()(3,))");
  f.Init();
  // Init leaves one blank entry with K-number 0, not an empty list.
  EXPECT_EQ(f.SollFelderFilterList().size(), 1u);
  EXPECT_EQ(f.SollFelderFilterList()[0].KFeld, 0);
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

TEST(KFeldList, ExtendedTextForm) {
  TKFeldList l("");
  l.AddKFeldInfo(2001, 0, true, 1, "A,B", 0);
  l.AddKFeldInfo(1002, 3, false, 0, "ignored", 7);
  // The comma inside the search text is masked as %2C, since a bare comma separates the parts.
  // "ignored" is still written for search kind 0; it is dropped on reading.
  EXPECT_EQ(l.FelderListeToStringExt(), "(2001,0,1,1,\"A%2CB\",0,)(1002,3,0,0,\"ignored\",7,)");

  TKFeldList back("");
  back.StringToFelderlisteExt(l.FelderListeToStringExt());
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Items(0)->SuchStr, "A,B");
  EXPECT_TRUE(back.Items(0)->Available);
  EXPECT_EQ(back.Items(1)->SuchStr, "");  // search kind 0: no search text
  EXPECT_FALSE(back.Items(1)->Available);
  EXPECT_EQ(back.Items(1)->SubKatKey, 7);

  struct Case { const char* text; const char* simple; };
  // Unlike in the simple form, a lone number is the K-number here and the sub-key becomes -2. Of
  // the unreadable items (x,2) stays as (-2,2), while (x,0) and (-1,0) are dropped. Halves round
  // to even, so 2.5 gives 2, and 0.6 gives 1.
  const Case cases[] = {
      {"(2001)", "(2001,-2)"},
      {"(2001,0),(2002,0)", "(2001,0)(2002,0)"},
      {"(2001,0)(2001,0)", "(2001,0)(2001,0)"},  // no duplicate check
      {"(x,0)(x,2)(-1,0)", "(-2,2)"},
      {"(5,0,1,0,\"\",0,)(11,2)", "(5,-1)(11,-1)"},
      {"(2.5,0.6)", "(2,1)"},
  };
  for (const Case& c : cases) {
    TKFeldList k("");
    EXPECT_EQ(k.StringToFelderlisteExt(c.text), 0);
    EXPECT_EQ(k.FelderListeToString(), c.simple) << c.text;
  }
  TKFeldList compat("");
  // %29 stands for ")", which would otherwise count as a bracket. Whatever follows the sixth comma
  // is kept whole as CompatStr, including its own commas.
  compat.StringToFelderlisteExt("(2001,0,1,2,\"x%29y\",4,tail,more)");
  ASSERT_EQ(compat.Count(), 1);
  EXPECT_EQ(compat.Items(0)->SuchStr, "x)y");
  EXPECT_EQ(compat.Items(0)->SubKatKey, 4);
  EXPECT_EQ(compat.Items(0)->CompatStr, "tail,more");
}

TEST(DoubleStringList, PairsStayTogether) {
  TDoubleStringList d;
  int obj = 0;
  d.Add("a", "1", &obj);
  d.Add("b", "2");
  // Adding to NameList directly leaves three names against two values; Validate restores the
  // pairing with one empty value.
  d.NameList.push_back("c");
  d.Validate();
  std::string n, v;
  void* o = nullptr;
  ASSERT_TRUE(d.Get(2, n, v));
  EXPECT_EQ(n, "c");
  EXPECT_EQ(v, "");
  ASSERT_TRUE(d.Get(0, n, v, o));
  EXPECT_EQ(o, &obj);
  EXPECT_FALSE(d.Get(3, n, v));
  TDoubleStringList copy;
  copy.Add("x", "y");
  d.Copy(&copy);
  // Three and not four: the pair ("x","y") is replaced, not added to.
  EXPECT_EQ(copy.count(), 3);
  d.clear();
  EXPECT_EQ(d.count(), 0);
}

}  // namespace
}  // namespace lorvik
