#include "graphics/button_list.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvik {
namespace {

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// The places of the layout's elements, column by column: "s1:1,2 s2:1".
std::string Places(const TButtonList& b) {
  std::string s;
  for (int c = 0; c < b.Count(); ++c) {
    s += (c ? " s" : "s") + std::to_string(b.Column(c)->Spalte) + ":";
    for (int i = 0; i < b.Column(c)->Count(); ++i) {
      const TastaturStrg_rec_t* e = b.Column(c)->Items(i);
      s += (i ? "," : "") + std::to_string(e->Zeile);
      if (e->Spalte != b.Column(c)->Spalte) s += "!";  // an element in the wrong column
    }
  }
  return s;
}

TastaturStrg_rec_t Element(int32_t spalte, int32_t zeile, int32_t nr) {
  TastaturStrg_rec_t e;
  InitTastaturStrgRec(e);
  e.Spalte = spalte;
  e.Zeile = zeile;
  e.FunktionsNr = nr;
  e.Width = 40;
  e.Height = 20;
  return e;
}

// Counts every element reported through OnDeleteItem; a second report of one is a fault. A
// reported element is marked in its user slot, not remembered by address: a freed element's
// address comes back for the next one.
struct DeleteLog {
  int total = 0;
  bool twice = false;
  TDeleteEvent Handler() {
    return [this](TZeilenList*, TastaturStrg_rec_t_p p) {
      ++total;
      if (p->GetPVScreen() == this) twice = true;
      p->SetPVScreen(this);
    };
  }
};

TEST(ButtonList, DefaultsAndEmptyTexts) {
  TButtonList b;
  EXPECT_EQ(b.Count(), 0);
  EXPECT_EQ(b.MaxZeilen(), 1);
  EXPECT_EQ(b.AnzahlButtons(), 0);
  EXPECT_EQ(b.Width, 152);
  EXPECT_EQ(b.Height, 52);
  EXPECT_EQ(b.FontName, "Arial");
  EXPECT_EQ(b.FontSize, 8);
  EXPECT_EQ(b.Align, alBottom);
  EXPECT_EQ(b.ShowIconsText, 2);
  EXPECT_EQ(b.Separator(), 2);
  EXPECT_FALSE(b.Visible());

  const std::string oldText = b.Buttons2String(true);
  EXPECT_EQ(oldText, Repeat("0,0,0,0,0,0,0,0,0,0,0,", 24));
  EXPECT_EQ(b.Buttons2String(false), "{1,}");
  for (const std::string& text : {oldText, std::string("{1,}")}) {
    TButtonList back(text);
    EXPECT_EQ(back.Count(), 0) << text;
  }
}

TEST(ButtonList, NewFormRoundTripCarriesNumbersAndGroups) {
  TButtonList b;
  TastaturStrg_rec_t e = Element(1, 1, 14010);
  e.Art = 16;
  e.fkt_rueckgabe_rec.FktGruppe = 5;
  e.fkt_rueckgabe_rec.FktNummer = 1110;
  e.fkt_rueckgabe_rec.FktZusNummer = 3;
  e.fkt_rueckgabe_rec.ResourceKey = 42;
  e.fkt_rueckgabe_rec.ResourceFile = "icons.res";
  e.text_rueckgabe_rec.TextGroup = 2;
  e.text_rueckgabe_rec.TextKey = 1750;
  b.CreateElement(1, 1, &e);
  TastaturStrg_rec_t g = Element(2, 1, 0);
  g.Art = 3;
  g.fkt_rueckgabe_rec.Art = 3;
  g.grafik_rueckgabe_rec.Art = 3;
  g.grafik_rueckgabe_rec.Graphik_Nr = 7;
  g.grafik_rueckgabe_rec.G_Ausgabe_Art = 8589934592;
  b.CreateElement(2, 1, &g);
  const std::string text = b.Buttons2String(false);
  EXPECT_EQ(text,
            "{1,(16,0,40,20,1,1,14010,0,5,1110,0,42,{99,icons.res}{16,5,1110,0,3,}{4,2,1750,0,0,}{3,})"
            "(3,0,40,20,1,2,0,0,0,0,0,-1,{99,}{16,}{4,0,0,0,0,}{3,7,0,0,8589934592,})}");

  TButtonList back;
  back.Align = alRight;
  back.SetVersion("v7");
  std::string in = text;
  back.String2Buttons(in);
  EXPECT_EQ(in, "");
  EXPECT_EQ(back.Buttons2String(false), text);
  EXPECT_EQ(back.Align, alRight);  // layout fields are not part of the text
  EXPECT_EQ(back.Version(), "v7");
  const TastaturStrg_rec_t* graphic = back.GetButton(2, 1);
  ASSERT_NE(graphic, nullptr);
  EXPECT_EQ(graphic->fkt_rueckgabe_rec.Art, 3);  // function and graphic kinds follow Art
  EXPECT_EQ(graphic->grafik_rueckgabe_rec.Art, 3);
  EXPECT_EQ(graphic->text_rueckgabe_rec.Art, 4);

  // The old form keeps the first 11 numbers; read back it gets the initialiser's kinds.
  const std::string old = b.Buttons2String(true);
  EXPECT_EQ(old, "16,0,40,20,1,1,14010,0,5,1110,0,3,0,40,20,1,2,0,0,0,0,0," +
                     Repeat("0,0,0,0,0,0,0,0,0,0,0,", 22));
  TButtonList fromOld(old);
  EXPECT_EQ(Places(fromOld), "s1:1 s2:1");
  EXPECT_EQ(fromOld.GetButton(1, 1)->fkt_rueckgabe_rec.ResourceKey, -1);
  EXPECT_EQ(fromOld.GetButton(2, 1)->fkt_rueckgabe_rec.Art, 16);
}

TEST(ButtonList, LayoutGroupsAndMalformedElements) {
  struct Case {
    const char* what;
    std::string text;
    const char* places;
    TAlign align;
    int32_t icons;
    const char* version;
    const char* rest;
  };
  const std::string el = "(0,0,1,1,1,1,5,0,0,0,0,-1,)";
  const Case cases[] = {
      {"align left, mode 4", "{1," + el + "}{2,3,4}", "s1:1", alLeft, 4, "", ""},
      {"unknown code, no mode", "{1," + el + "}{2,9}", "s1:1", alBottom, 3, "", ""},
      {"mode masked", "{1," + el + "}{2,1,7}", "s1:1", alTop, 6, "", ""},
      {"version up to its comma", "{1," + el + "}{5,x}{99,2.1,old}{0,}{2,4,2}", "s1:1", alRight, 2,
       "2.1", "{2,4,2}"},
      {"text but no further element", "{1," + el + ",junk}", "s1:1", alRight, 2, "", ""},
      {"unclosed element", "{1,(0,0,1,1,2,1,5,0,0,0,0,-1,)(0,0,1,1,3,1,5,x}", "s1:2,3", alRight, 2, "",
       ""},
      {"element numbers round", "{1,(0,0,1,1,1.5,2.5,5,0,0,0,0,-1,)}", "s2:2", alRight, 2, "", ""},
      {"key beyond 32 bits dropped, next read",
       "{1,(0,0,1,1,1,1,4294967296,0,0,0,0,-1,)(0,0,1,1,2,1,5,0,0,0,0,-1,)}", "s1:2", alRight, 2, "", ""},
      {"group number of 300 digits dropped",
       "{1,(5,0,1,1,1,1,5,0,0,0,0,-1,{16," + std::string(300, '9') + ",})" + el + "}", "s1:1",
       alRight, 2, "", ""},
      {"old form with rest", Repeat("0,0,1,1,1,1,5,0,0,0,0,", 2) + Repeat("0,0,0,0,0,0,0,0,0,0,0,", 22) + "9,",
       "s1:1", alRight, 2, "", "9,"},
  };
  for (const Case& c : cases) {
    TButtonList b;
    b.Align = alRight;
    std::string in = c.text;
    b.String2Buttons(in);
    EXPECT_EQ(Places(b), c.places) << c.what;
    EXPECT_EQ(b.Align, c.align) << c.what;
    EXPECT_EQ(b.ShowIconsText, c.icons) << c.what;
    EXPECT_EQ(b.Version(), c.version) << c.what;
    EXPECT_EQ(in, c.rest) << c.what;
  }
}

TEST(ButtonList, VertauschenCopyAndRemovalReports) {
  DeleteLog log;
  TButtonList b;
  b.OnDeleteItem = log.Handler();
  for (int z = 1; z <= 3; ++z) {
    const TastaturStrg_rec_t e = Element(1, z, z);
    b.CreateElement(1, z, &e);
  }
  b.SetZeilen(3);  // stored count 0 -> 3 on a column that already has 3 rows: adds 3 empties
  EXPECT_EQ(Places(b), "s1:1,2,3,4,5,6");
  b.SetZeilen(3);  // stored count 6 -> 3: removes 3 from the end
  EXPECT_EQ(Places(b), "s1:1,2,3");
  EXPECT_EQ(log.total, 3);
  EXPECT_EQ(b.Zeilen(), 3);

  b.Vertauschen();
  EXPECT_EQ(Places(b), "s1:1 s2:1 s3:1");
  EXPECT_EQ(b.Spalten(), 3);
  EXPECT_EQ(b.MaxZeilen(), 1);
  EXPECT_EQ(b.Zeilen(), 3);  // the stored row count stays
  EXPECT_EQ(b.GetButton(3, 1)->FunktionsNr, 3);
  EXPECT_EQ(log.total, 6);  // the three elements before the exchange

  // Copy from a layout without columns changes nothing.
  TButtonList none;
  none.Width = 999;
  b.Copy(&none);
  EXPECT_EQ(b.Width, 152);
  EXPECT_EQ(b.Count(), 3);

  // Copy from a source with columns takes layout and elements, raising OnChange once first.
  TButtonList src;
  src.Width = 300;
  src.FontName = "Courier";
  src.SetSeparator(5);
  src.SetVersion("v2");
  const TastaturStrg_rec_t a = Element(4, 2, 44);
  src.CreateElement(4, 2, &a);
  int changes = 0;
  b.OnChange = [&] { ++changes; };
  b.Copy(&src);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Places(b), "s4:2");
  EXPECT_EQ(b.Width, 300);
  EXPECT_EQ(b.FontName, "Courier");
  EXPECT_EQ(b.Separator(), 5);
  EXPECT_EQ(b.Version(), "v2");
  EXPECT_EQ(log.total, 9);

  // Reading a text reports what it replaces; so do deleting columns and destruction.
  std::string text = "{1,(0,0,1,1,1,1,5,0,0,0,0,-1,)(0,0,1,1,1,2,6,0,0,0,0,-1,)}";
  b.String2Buttons(text);
  EXPECT_EQ(log.total, 10);
  b.SetSpalten(1);  // stored column count from the copy is 1: deletes nothing
  EXPECT_EQ(b.Count(), 2);
  b.SetSpalten(1);  // now from 2: the last column goes
  EXPECT_EQ(Places(b), "s1:1");
  EXPECT_EQ(log.total, 11);
  {
    TButtonList gone;
    gone.OnDeleteItem = log.Handler();
    gone.Copy(&b);
    gone.SetSpalten(3);  // adds two columns of MaxZeilen empty elements
    EXPECT_EQ(Places(gone), "s1:1 s2:1 s3:1");
  }
  EXPECT_EQ(log.total, 14);
  EXPECT_FALSE(log.twice);
}

TEST(ButtonList, ReadingOverAnotherLayoutMatchesAFreshRead) {
  // The records of the elements a text replaces hold the elements read next: nothing of them may
  // show, and each replaced element is reported once.
  const std::string el = "(0,0,1,1,1,1,5,0,0,0,0,-1,)";
  const std::string texts[] = {
      "{1,(16,0,40,20,2,1,5,0,5,7,0,3,{99,a.res}{16,5,7,0,1,}{4,2,9,0,0,})(0,0,1,1,2,1,6,0,0,0,0,-1,)}",
      "{1,(0,0,1,1,1,1,4294967296,0,0,0,0,-1,)" + el + "(3,0,1,1,1,2,8,0,0,0,0,-1,{3,4,0,0,5,})}",
      Repeat("0,0,1,1,1,1,5,0,0,0,0,", 2) + Repeat("0,0,0,0,0,0,0,0,0,0,0,", 22),
  };
  for (const std::string& text : texts) {
    TButtonList fresh;
    std::string freshRest = text;
    fresh.String2Buttons(freshRest);

    TButtonList reused;
    for (int i = 0; i < 12; ++i) {
      TastaturStrg_rec_t e = Element(i % 3 + 1, i / 3 + 1, 100 + i);
      e.Art = 3;
      e.fkt_rueckgabe_rec.ResourceFile = "a resource file name past the short-string room.res";
      e.fkt_rueckgabe_rec.Text = e.text_rueckgabe_rec.FileName = "left over";
      e.grafik_rueckgabe_rec.Art = 3;
      e.grafik_rueckgabe_rec.G_Ausgabe_Art = 77;
      reused.CreateElement(e.Spalte, e.Zeile, &e);
    }
    DeleteLog log;
    reused.OnDeleteItem = log.Handler();
    std::string rest = text;
    reused.String2Buttons(rest);
    EXPECT_EQ(log.total, 12) << text;
    EXPECT_FALSE(log.twice) << text;
    EXPECT_EQ(rest, freshRest) << text;
    EXPECT_EQ(Places(reused), Places(fresh)) << text;
    EXPECT_EQ(reused.Buttons2String(false), fresh.Buttons2String(false)) << text;
    for (int c = 0; c < reused.Count(); ++c)
      for (int i = 0; i < reused.Column(c)->Count(); ++i) {
        const TastaturStrg_rec_t* e = reused.Column(c)->Items(i);
        EXPECT_EQ(e->GetPVScreen(), nullptr) << text;
        EXPECT_EQ(e->fkt_rueckgabe_rec.Text, "") << text;
        EXPECT_EQ(e->text_rueckgabe_rec.FileName, "") << text;
      }
  }
}

TEST(ButtonList, ZeilenOnRaggedColumns) {
  TButtonList b;
  for (const auto& [s, z] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 1}, {3, 2}}) {
    const TastaturStrg_rec_t e = Element(s, z, 1);
    b.CreateElement(s, z, &e);
  }
  const TastaturStrg_rec_t row0 = Element(4, 0, 1);
  b.CreateElement(4, 0, &row0);  // row 0: ignored
  EXPECT_EQ(b.AnzahlButtons(), 5);
  b.SetZeilen(2);  // each column grows below its own last element
  EXPECT_EQ(Places(b), "s1:1,2,3,4,5 s2:1,2,3 s3:2,3,4");
  EXPECT_EQ(b.Zeilen(), 5);
  EXPECT_EQ(b.AnzahlButtons(), 5);  // the added elements are empty
  b.SetZeilen(5);                   // the stored value: nothing added or removed
  EXPECT_EQ(b.Zeilen(), 5);
  EXPECT_EQ(Places(b), "s1:1,2,3,4,5 s2:1,2,3 s3:2,3,4");

  TButtonList empty;
  empty.SetZeilen(3);  // the first column's own row counts as one of the three
  EXPECT_EQ(Places(empty), "s1:1,2,3");
  EXPECT_EQ(empty.Zeilen(), 3);
  EXPECT_EQ(empty.Spalten(), 1);

  TZeilenList* first = nullptr;
  EXPECT_EQ(b.GetFirst(first), 0);
  TZeilenList* next = nullptr;
  EXPECT_EQ(b.GetNext(first, next), 0);
  EXPECT_EQ(next->Spalte, 2);
  EXPECT_EQ(b.GetNext(empty.Column(0), next), 0);  // a column of another layout
  EXPECT_EQ(next, first);
  EXPECT_EQ(b.GetNext(b.Column(2), next), 1);
  EXPECT_EQ(next, nullptr);
  EXPECT_EQ(b.GetButton(0, 1), nullptr);
  EXPECT_EQ(b.GetButton(2, 4), nullptr);
}

}  // namespace
}  // namespace lorvik
