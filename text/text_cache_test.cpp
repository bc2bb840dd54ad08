#include "text/text_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "platform/os/text_case.h"
#include "text/iso_stamp.h"

namespace lorvik {
namespace {

struct Found {
  bool ok;
  std::string text;
};

Found Lookup(const TDBTextCache& c, int g, int k, int s, int p) {
  Found f{false, "unchanged"};
  f.ok = c.FindText(g, k, s, p, f.text);
  return f;
}

TEST(TextCache, FreshCacheFindsNothingAndCarriesThe1980Stamp) {
  TDBTextCache c(49, "DEU");
  EXPECT_FALSE(Lookup(c, 1, 1, 0, 0).ok);
  EXPECT_DOUBLE_EQ(c.FActualized, 29221.0);
  EXPECT_EQ(c.FLanguage, 49);
  EXPECT_EQ(c.FTableName, "DEU");
}

TEST(TextCache, FillStoresSingularAlwaysAndPluralOnlyWhenGiven) {
  TDBTextCache c(44, "ENG");
  c.FIncomplete = true;
  c.FillAllTexts({{1, 10, 0, "Part", "Parts"}, {1, 10, 1, "", ""}, {1, 11, 0, "Value", ""}});
  EXPECT_FALSE(c.FIncomplete);
  struct Case { int k, s, p; bool ok; const char* text; };
  const Case cases[] = {
      {10, 0, 0, true, "Part"}, {10, 0, 1, true, "Parts"},
      {10, 1, 0, true, ""},  // empty singular is still stored
      {11, 0, 1, true, ""},  // plural never stored: found, empty
      {11, 1, 0, false, ""}, {12, 0, 0, false, ""},
  };
  for (const Case& t : cases) {
    Found f = Lookup(c, 1, t.k, t.s, t.p);
    EXPECT_EQ(f.ok, t.ok) << t.k << "," << t.s << "," << t.p;
    if (t.ok) {
      EXPECT_EQ(f.text, t.text);
    }
  }
}

TEST(TextCache, NegativeAndTextOrderedNumbersStayDistinct) {
  TDBTextCache c(49, "DEU");
  c.FillAllTexts({{1, -1, 0, "minus one", ""}, {1, 1, 0, "one", ""}, {1, 10, 0, "ten", ""},
                  {1, 2, 0, "two", ""}, {1, 999, -1, "sub -1", ""}, {1, 999, 1, "sub 1", ""}});
  EXPECT_EQ(Lookup(c, 1, -1, 0, 0).text, "minus one");
  EXPECT_EQ(Lookup(c, 1, 1, 0, 0).text, "one");
  EXPECT_EQ(Lookup(c, 1, 2, 0, 0).text, "two");
  EXPECT_EQ(Lookup(c, 1, 10, 0, 0).text, "ten");
  EXPECT_EQ(Lookup(c, 1, 999, -1, 0).text, "sub -1");
  EXPECT_EQ(Lookup(c, 1, 999, 1, 0).text, "sub 1");
}

TEST(TextCache, GroupTwoSubstitutes) {
  TDBTextCache c(49, "DEU");
  c.FillAllTexts({{2, 4105, 0, "t4105", ""}, {2, 3300, 0, "t3300", ""}, {2, 50, 0, "sub0", ""},
                  {3, 4105, 0, "g3", ""}, {2, 4000, 0, "t4000", ""}, {2, 3000, 0, "t3000", ""}});
  struct Case { int g, k, s; bool ok; const char* text; };
  const Case cases[] = {
      {2, 4205, 0, true, "t4105"},   // key mod 100 + 4100
      {2, 4300, 0, true, "t3300"},   // key - 1000 when key mod 100 is 0
      {3, 4205, 0, false, ""},       // only group 2 substitutes
      {2, 50, 1, true, "sub0"},      // subkey 1 falls back to subkey 0
      {2, 50, 2, false, ""},
      {2, 4000, 0, true, "t4000"},   // 4000 itself is no substitute case
      {2, 5000, 0, false, ""},
      {2, 4305, 1, false, ""},       // substitute 4105 has no subkey 1, and only one retry
  };
  for (const Case& t : cases) {
    Found f = Lookup(c, t.g, t.k, t.s, 0);
    EXPECT_EQ(f.ok, t.ok) << t.g << "," << t.k << "," << t.s;
    if (t.ok) {
      EXPECT_EQ(f.text, t.text);
    }
  }
}

TEST(TextCache, EnumerationFollowsTextOrderAcrossBlocksAndRestarts) {
  TDBTextCache c(49, "DEU");
  c.FillAllTexts({{5, 1, 1, "a", ""}, {5, 1, 2, "b", "bb"}, {5, 1, 10, "c", ""}, {5, 2000, 0, "d", ""},
                  {5, 300, 0, "e", ""}, {6, 1, 0, "other", ""}});
  std::vector<std::string> seen;
  int32_t k = 0, s = 0;
  std::string si, pl;
  for (int r = c.GetFirstTextOfGroup(5, k, s, si, pl); r == 0; r = c.GetNextTextOfGroup(k, s, si, pl))
    seen.push_back(std::to_string(k) + "/" + std::to_string(s) + "=" + si + "|" + pl);
  // blocks "0" then "2000"; keys "1" before "300"; subkeys "1", "10", "2"
  const std::vector<std::string> expected = {"1/1=a|", "1/10=c|", "1/2=b|bb", "300/0=e|", "2000/0=d|"};
  EXPECT_EQ(seen, expected);
  // After the end the next call starts again from the first text.
  ASSERT_EQ(c.GetNextTextOfGroup(k, s, si, pl), 0);
  EXPECT_EQ(si, "a");
  EXPECT_EQ(c.GetFirstTextOfGroup(7, k, s, si, pl), -1);
}

TEST(TextCache, UnorderedRowsUnderOrderedAppendStillLandInOneChild) {
  TDBTextCache c(49, "DEU");
  // group falls back (9 after 10), key and subkey repeat after other numbers
  c.FillAllTexts({{10, 5, 1, "a", ""}, {10, 7, 0, "b", ""}, {10, 5, 2, "c", ""}, {9, 1, 0, "d", ""},
                  {10, 5, 1, "a2", ""}});
  EXPECT_EQ(Lookup(c, 10, 5, 1, 0).text, "a2");
  EXPECT_EQ(Lookup(c, 10, 5, 2, 0).text, "c");
  EXPECT_EQ(Lookup(c, 9, 1, 0, 0).text, "d");
  int32_t k, s;
  std::string si, pl;
  int n = 0;
  for (int r = c.GetFirstTextOfGroup(10, k, s, si, pl); r == 0; r = c.GetNextTextOfGroup(k, s, si, pl)) ++n;
  EXPECT_EQ(n, 3);
}

TEST(TextCache, AddsAndDeletesAgreeWithAPlainMapInLookupAndOrder) {
  // Thousands of random adds and deletes, well past the few children a level keeps in place.
  TDBTextCache c(49, "DEU");
  std::map<std::tuple<int, int, int>, std::string> ref;
  std::mt19937 rng(11);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto any_id = [&] {
    int g = pick(-2, 5);
    if (g == 2) g = 12;  // group 2 looks up substitutes
    return std::make_tuple(g, pick(-40, 40) * 53, pick(-3, 14));
  };
  for (int op = 0; op < 6000; ++op) {
    auto id = any_id();
    if (pick(0, 9) < 7) {
      const std::string text = "t" + std::to_string(op);
      c.AddText(std::get<0>(id), std::get<1>(id), std::get<2>(id), 0, text);
      ref[id] = text;
      continue;
    }
    if (!ref.empty() && pick(0, 1)) id = std::next(ref.begin(), pick(0, static_cast<int>(ref.size()) - 1))->first;
    EXPECT_EQ(c.DeleteText(std::get<0>(id), std::get<1>(id), std::get<2>(id), 0), ref.erase(id) ? 0 : 1);
  }
  for (const auto& [id, text] : ref) {
    const auto [g, k, s] = id;
    EXPECT_EQ(Lookup(c, g, k, s, 0).text, text) << g << "," << k << "," << s;
  }
  for (int probe = 0; probe < 2000; ++probe) {
    const auto id = any_id();
    if (!ref.count(id)) {
      EXPECT_FALSE(Lookup(c, std::get<0>(id), std::get<1>(id), std::get<2>(id), 0).ok);
    }
  }
  // Each group lists its texts ordered by the decimal texts of block, key and subkey.
  auto text_order = [](const std::tuple<int, int, int>& a, const std::tuple<int, int, int>& b) {
    auto texts = [](const std::tuple<int, int, int>& t) {
      const int k = std::get<1>(t);
      return std::make_tuple(std::to_string(k - k % 1000), std::to_string(k), std::to_string(std::get<2>(t)));
    };
    return texts(a) < texts(b);
  };
  for (int g = -2; g <= 12; ++g) {
    std::vector<std::tuple<int, int, int>> expected;
    for (const auto& [id, text] : ref)
      if (std::get<0>(id) == g) expected.push_back(id);
    std::sort(expected.begin(), expected.end(), text_order);
    std::vector<std::tuple<int, int, int>> seen;
    int32_t k = 0, s = 0;
    std::string si, pl;
    for (int r = c.GetFirstTextOfGroup(g, k, s, si, pl); r == 0; r = c.GetNextTextOfGroup(k, s, si, pl))
      seen.emplace_back(g, k, s);
    EXPECT_EQ(seen, expected) << "group " << g;
  }
}

TEST(TextCache, ReverseLookup) {
  TDBTextCache c(49, "DEU");
  c.FillAllTexts({{1, 5, 0, "Mutter", "Muttern"}, {8, 3, 0, "Ärger", ""}, {8, 4, 0, "mutter", ""}});
  int32_t g = -9, k = -9, s = -9, p = -9;
  EXPECT_FALSE(c.FindTextKeys("", g, k, s, p, false));
  EXPECT_EQ(g, -9);
  ASSERT_TRUE(c.FindTextKeys("MUTTERN", g, k, s, p, false));
  EXPECT_EQ((std::vector<int>{g, k, s, p}), (std::vector<int>{1, 5, 0, 1}));
  ASSERT_TRUE(c.FindTextKeys("mutter", g, k, s, p, true));
  EXPECT_EQ((std::vector<int>{g, k, s, p}), (std::vector<int>{8, 4, 0, 0}));
  ASSERT_TRUE(c.FindTextKeys("ärger", g, k, s, p, false));  // lower case beyond ASCII
  EXPECT_EQ(k, 3);
  EXPECT_FALSE(c.FindTextKeys("ärger", g, k, s, p, true));
}

// The folded index answers as a walk over every text in list order would, through replaced,
// emptied and deleted texts: the reference here is that walk.
TEST(TextCache, ReverseLookupAnswersAsTheWalkInListOrder) {
  const std::vector<std::string> words = {"Maße", "MASSE", "masse", "MAẞE", "Straße", "x", "X", ""};
  const int keys[] = {1, 2, 10, 999, 1000, 1001, 2000, -1};
  TDBTextCache c(49, "DEU");
  std::mt19937 rng(11);
  auto pick = [&](auto& range) { return range[rng() % std::size(range)]; };
  for (int step = 0; step < 600; ++step) {
    const int g = 1 + static_cast<int>(rng() % 3), k = pick(keys), s = static_cast<int>(rng() % 3) * 9;
    if (rng() % 5 == 0) (void)c.DeleteText(g, k, s, 0);
    else c.AddText(g, k, s, static_cast<int>(rng() % 2), pick(words));
    for (const std::string& w : words) {
      for (bool case_sens : {false, true}) {
        std::vector<int> walked;
        bool stop = false;
        c.ForEachText([&](int32_t tg, int32_t tk, int32_t ts, const std::string& si, const std::string& pl, void*,
                          bool& abort) {
          const auto same = [&](const std::string& t) {
            return !t.empty() && (case_sens ? t == w : os::FoldCase(t) == os::FoldCase(w));
          };
          if (same(si) || same(pl)) walked = {tg, tk, ts, same(si) ? 0 : 1}, abort = true;
        }, nullptr, stop);
        int32_t fg = 0, fk = 0, fs = 0, fp = 0;
        std::vector<int> found;
        if (c.FindTextKeys(w, fg, fk, fs, fp, case_sens)) found = {fg, fk, fs, fp};
        ASSERT_EQ(found, walked) << "step " << step << " word " << w << " case " << case_sens;
      }
    }
  }
}

// The same walk as reference at the size where the index's slots grow, runs of probed slots wrap
// and deletes shift them back: thousands of texts over negative and positive groups, replaced,
// deleted and refilled after Clear, asked of the whole cache and of each group.
TEST(TextCache, ReverseLookupOfManyTextsAnswersAsTheWalkThroughDeletesAndRefills) {
  std::mt19937 rng(85);
  std::vector<std::string> words;
  for (int i = 0; i < 400; ++i) {
    const std::string n = std::to_string(i);
    const std::string forms[] = {"w" + n, "W" + n, "ä" + n, "Ä" + n, "\xFC" + n, "ß" + n, "SS" + n, std::string(125, 'q') + n};
    words.push_back(forms[rng() % std::size(forms)]);
  }
  const int groups[] = {-3, -1, 0, 1, 7, 10};
  TDBTextCache c(49, "DEU");
  auto pick_group = [&] { return groups[rng() % std::size(groups)]; };
  auto check = [&](int step) {
    for (int probe = 0; probe < 40; ++probe) {
      const std::string& w = words[rng() % words.size()];
      const bool case_sens = rng() % 2 == 0;
      const auto same = [&](const std::string& t) {
        return !t.empty() && (case_sens ? t == w : os::FoldCase(t) == os::FoldCase(w));
      };
      const int only = pick_group();
      std::vector<int> walked, walked_in_group;
      bool stop = false;
      c.ForEachText([&](int32_t tg, int32_t tk, int32_t ts, const std::string& si, const std::string& pl, void*,
                        bool&) {
        if (!same(si) && !same(pl)) return;
        const std::vector<int> at = {tg, tk, ts, same(si) ? 0 : 1};
        if (walked.empty()) walked = at;
        if (walked_in_group.empty() && tg == only) walked_in_group = at;
      }, nullptr, stop);
      int32_t g = 0, k = 0, s = 0, p = 0;
      std::vector<int> found, found_in_group;
      if (c.FindTextKeys(w, g, k, s, p, case_sens)) found = {g, k, s, p};
      ASSERT_EQ(found, walked) << "step " << step << " word " << w << " case " << case_sens;
      if (const TTextGroupObj* group = c.FGroupList.Find(only);
          group != nullptr && group->FindTextKeys(w, g, k, s, p, case_sens))
        found_in_group = {g, k, s, p};
      ASSERT_EQ(found_in_group, walked_in_group) << "step " << step << " group " << only << " word " << w;
    }
  };
  for (int step = 0; step < 4000; ++step) {
    const int g = pick_group(), k = static_cast<int>(rng() % 3000) - 500, s = static_cast<int>(rng() % 4);
    const unsigned op = rng() % 100;
    if (op < 25) {
      (void)c.DeleteText(g, k % 40, s, 0);
    } else if (op == 25 && step > 2000) {
      c.Clear();
      check(step);
      std::vector<TextRow> rows;
      for (int i = 0; i < 1500; ++i)
        rows.push_back({groups[i % std::size(groups)], i * 7 % 2000, i % 3, words[(i * 13) % words.size()],
                        i % 4 == 0 ? words[(i * 17) % words.size()] : ""});
      c.FillAllTexts(rows);
    } else {
      c.AddText(g, op < 60 ? k % 40 : k, s, static_cast<int>(rng() % 2), op % 9 == 0 ? "" : words[rng() % words.size()]);
    }
    if (step % 97 == 0) check(step);
  }
  check(-1);
}

// A group on its own (a field dictionary) keeps an index of its own, built by its first reverse
// lookup: adds, replacements and deletes after that answer as the walk in list order.
TEST(TextCache, GroupOfItsOwnAnswersAsTheWalkAfterItsIndexIsBuilt) {
  const std::vector<std::string> words = {"Länge", "LÄNGE", "länge", "Breite", "BREITE", "\xFC", "\xDC", "ß", "SS"};
  std::mt19937 rng(7);
  TTextGroupObj group(3);
  for (int step = 0; step < 800; ++step) {
    const int k = static_cast<int>(rng() % 2500) - 200, s = static_cast<int>(rng() % 3);
    if (rng() % 4 == 0) {
      (void)group.DeleteText(k % 30, s, 0);
    } else {
      TTextKey1000Obj* b = nullptr;
      TTextKeyObj* key = nullptr;
      TTextSubKeyObj* sub = nullptr;
      group.AddText(rng() % 2 ? k % 30 : k, s, static_cast<int>(rng() % 2), words[rng() % words.size()], false, b,
                    key, sub);
    }
    if (step % 10 != 9) continue;
    for (const std::string& w : words) {
      for (bool case_sens : {false, true}) {
        std::vector<int> walked;
        bool stop = false;
        group.ForEachText([&](int32_t tg, int32_t tk, int32_t ts, const std::string& si, const std::string& pl, void*,
                              bool& abort) {
          const auto same = [&](const std::string& t) {
            return !t.empty() && (case_sens ? t == w : os::FoldCase(t) == os::FoldCase(w));
          };
          if (same(si) || same(pl)) walked = {tg, tk, ts, same(si) ? 0 : 1}, abort = true;
        }, nullptr, stop);
        int32_t g = 0, fk = 0, fs = 0, fp = 0;
        std::vector<int> found;
        if (group.FindTextKeys(w, g, fk, fs, fp, case_sens)) found = {g, fk, fs, fp};
        ASSERT_EQ(found, walked) << "step " << step << " word " << w << " case " << case_sens;
      }
    }
  }
}

// The reverse lookup finds a text exactly when the case rule folds both alike, whichever way the
// texts fold (ASCII words, two-byte letters, longer ones, bytes that are not UTF-8, texts longer
// than the short ones folded in place, lengths around the eight-byte words of the hash), and
// whether the index was built from a fill or kept up to date as the texts came one by one.
TEST(TextCache, ReverseLookupFindsWhatTheCaseRuleFoldsAlike) {
  const std::string long_text(130, 'x');
  struct Case {
    std::string stored, asked;
  };
  const Case cases[] = {
      {"Mutter", "MUTTER"},          {"Mutter", "Mutte"},          {"abcdefgh", "ABCDEFGH"},
      {"abcdefghi", "ABCDEFGHI"},    {"abcdefgh", "ABCDEFGHI"},    {"abcdefghijklmnop", "ABCDEFGHIJKLMNOp"},
      {"Größe", "GRÖẞE"},            {"Maße", "MASSE"},            {"straße", "STRASSE"},
      {"ſ", "S"},                    {"ſ", "s"},                   {"\u212Aelvin", "KELVIN"},
      {"µm", "ΜM"},                  {"İ", "i"},                   {"M\xFCller", "m\xFCLLER"},
      {"M\xFCller", "M\xDCller"},    {"\xC3", "\xC3"},             {"Ärger\xC3", "ärger\xC3"},
      {long_text, std::string(130, 'X')}, {long_text + "Ü", std::string(130, 'X') + "ü"},
      {long_text, std::string(129, 'X')},
  };
  for (bool fill : {true, false}) {
    TDBTextCache c(49, "DEU");
    std::vector<TextRow> rows;
    for (size_t i = 0; i < std::size(cases); ++i) rows.push_back({1, static_cast<int32_t>(i), 0, cases[i].stored, ""});
    int32_t g = 0, k = -1, s = 0, p = 0;
    if (fill) c.FillAllTexts(rows);
    else (void)c.FindTextKeys("x", g, k, s, p, false);  // the index is built now and kept up to date by each add
    for (const TextRow& row : rows)
      if (!fill) c.AddText(row.group, row.key, row.subkey, 0, row.singular);
    for (const Case& t : cases) {
      // The first key, in list order (by the decimal texts), whose text folds as the asked one.
      std::string first;
      for (size_t j = 0; j < std::size(cases); ++j)
        if (os::FoldCase(cases[j].stored) == os::FoldCase(t.asked) && (first.empty() || std::to_string(j) < first))
          first = std::to_string(j);
      const bool found = c.FindTextKeys(t.asked, g, k, s, p, false);
      EXPECT_EQ(found ? std::to_string(k) : "", first) << t.stored << " / " << t.asked << (fill ? " filled" : " added");
    }
  }
}

// A fill whose rows repeat a place (a later row replaces the text) or repeat a text in other
// case answers as the same texts added one by one.
TEST(TextCache, FillWithRepeatedPlacesAndTextsAnswersAsAddingOneByOne) {
  const std::vector<TextRow> rows = {
      {1, 5, 0, "Alpha", "Alphas"}, {1, 5, 0, "Beta", ""},   {1, 6, 0, "ALPHA", ""}, {1, 7, 1, "beta", "x"},
      {2, 1, 0, "alpha", ""},       {1, 5, 1, "Gamma", ""},  {1, 7, 1, "delta", ""}, {1, 2000, 0, "Beta", ""},
  };
  TDBTextCache filled(49, "DEU"), added(49, "DEU");
  filled.FillAllTexts(rows);
  for (const TextRow& r : rows) {
    added.AddText(r.group, r.key, r.subkey, 0, r.singular);
    if (!r.plural.empty()) added.AddText(r.group, r.key, r.subkey, 1, r.plural);
  }
  for (const char* word : {"alpha", "ALPHAS", "beta", "Gamma", "delta", "x", "epsilon"}) {
    for (bool case_sens : {false, true}) {
      int32_t g1 = 0, k1 = 0, s1 = 0, p1 = 0, g2 = 0, k2 = 0, s2 = 0, p2 = 0;
      const bool f1 = filled.FindTextKeys(word, g1, k1, s1, p1, case_sens);
      const bool f2 = added.FindTextKeys(word, g2, k2, s2, p2, case_sens);
      EXPECT_EQ(std::vector<int>({f1, g1, k1, s1, p1}), std::vector<int>({f2, g2, k2, s2, p2}))
          << word << " " << case_sens;
    }
  }
  int32_t g = 0, k = 0, s = 0, p = 0;
  ASSERT_TRUE(filled.FindTextKeys("ALPHA", g, k, s, p, false));  // "Alpha" of 1/5/0 was replaced by "Beta"
  EXPECT_EQ(std::vector<int>({g, k, s, p}), std::vector<int>({1, 6, 0, 0}));
  EXPECT_FALSE(filled.FindTextKeys("Alphas", g, k, s, p, true) && s != 0);
}

TEST(TextCache, DeleteRemovesBothTextsOfTheSubkey) {
  TDBTextCache c(49, "DEU");
  c.FillAllTexts({{1, 5, 0, "x", "xs"}});
  EXPECT_EQ(c.DeleteText(1, 5, 0, 1), 0);
  EXPECT_FALSE(Lookup(c, 1, 5, 0, 0).ok);
  EXPECT_EQ(c.DeleteText(1, 5, 0, 0), 1);
  EXPECT_EQ(c.DeleteText(2, 5, 0, 0), 1);
  EXPECT_EQ(c.DeleteText(1, 7005, 0, 0), 1);
}

TEST(TextCache, MarkerRowSetsTheStamp) {
  TDBTextCache c(49, "DEU");
  c.FillAllTexts({{0, 111, 222, "updated", "2024-05-01T10:00:00.500Z"}});
  double expected = 0;
  ASSERT_TRUE(TryIso8601ToUtc("2024-05-01T10:00:00.500Z", expected));
  EXPECT_DOUBLE_EQ(c.FActualized, expected);
  c.AddText(0, 111, 222, 1, "not a time");
  EXPECT_DOUBLE_EQ(c.FActualized, expected);
}

TEST(TextCache, ForEachVisitsInOrderAndStops) {
  TDBTextCache c(49, "DEU");
  c.FillAllTexts({{1, 1, 0, "a", ""}, {1, 1, 1, "b", ""}, {2, 1, 0, "c", ""}});
  std::string seen;
  bool stop = false;
  c.ForEachText([&](int32_t g, int32_t, int32_t, const std::string& si, const std::string&, void* data, bool& ab) {
    seen += si + std::to_string(g);
    if (si == "b") ab = true;
    EXPECT_EQ(data, &seen);
  }, &seen, stop);
  EXPECT_EQ(seen, "a1b1");
  EXPECT_TRUE(stop);
}

TEST(IsoStamp, ParsesAndWritesUtc) {
  double d = 0;
  ASSERT_TRUE(TryIso8601ToUtc("1970-01-01T00:00:00Z", d));
  EXPECT_DOUBLE_EQ(d, 25569.0);
  ASSERT_TRUE(TryIso8601ToUtc("2024-02-29T23:59:59.250Z", d));
  EXPECT_EQ(UtcToIso8601(d), "2024-02-29T23:59:59.250Z");
  ASSERT_TRUE(TryIso8601ToUtc("2024-03-01T01:00:00+02:00", d));
  EXPECT_EQ(UtcToIso8601(d), "2024-02-29T23:00:00.000Z");
  for (const char* bad : {"", "2023-02-29", "2024-13-01", "2024-01-01T25:00", "2024-01-01X", "updated"})
    EXPECT_FALSE(TryIso8601ToUtc(bad, d)) << bad;
}

}  // namespace
}  // namespace lorvik
