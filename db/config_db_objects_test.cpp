// The configuration database's entry lists: ownership, look-ups and the first/next filling.
#include "db/config_db_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvik {
namespace {

std::unique_ptr<TEntryObj> Entry(int32_t key, const std::string& text) {
  auto e = std::make_unique<TEntryObj>();
  e->Key = key;
  e->Entry = text;
  return e;
}

TEST(SysIdentList, IndexOfIgnoresTheCaseOfAsciiLettersOnly) {
  TSysIdentList list;
  for (const char* ident : {"PC-HALLE-1", "", "STATION_\xC3\x84"}) {  // the last ends in a capital A umlaut
    auto s = std::make_unique<TSysIdent>();
    s->Ident = ident;
    list.Add(std::move(s));
  }
  EXPECT_EQ(list.IndexOf("pc-halle-1"), 0);
  EXPECT_EQ(list.IndexOf("Pc-Halle-1"), 0);
  EXPECT_EQ(list.IndexOf(""), 1);
  EXPECT_EQ(list.IndexOf("station_\xC3\x84"), 2);
  EXPECT_EQ(list.IndexOf("STATION_\xC3\xA4"), -1);  // small a umlaut: only A-Z fold
  EXPECT_EQ(list.IndexOf("PC-HALLE"), -1);
}

TEST(EntryObjList, AddKeepsPairsDistinctAndLeavesRefusedEntriesWithTheCaller) {
  TEntryObjList list;
  auto first = Entry(1, "Linie");
  EXPECT_EQ(list.add(first), -1);
  EXPECT_EQ(first, nullptr);  // taken by the list
  ASSERT_EQ(list.Count(), 1);

  auto same = Entry(1, "Linie");
  EXPECT_TRUE(list.contains(same.get()));
  EXPECT_EQ(list.add(same), -1);
  ASSERT_NE(same, nullptr);  // still the caller's
  EXPECT_EQ(list.Count(), 1);

  // A different case or a different key is another pair.
  auto other_case = Entry(1, "LINIE");
  auto other_key = Entry(2, "Linie");
  EXPECT_FALSE(list.contains(other_case.get()));
  EXPECT_FALSE(list.contains(other_key.get()));
  list.add(other_case);
  list.add(other_key);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list[1]->Entry, "LINIE");
  EXPECT_EQ(list[2]->Key, 2);
  EXPECT_FALSE(list.contains(nullptr));
}

// Counts how many probes live and the order in which they are freed.
struct Probe {
  static inline std::vector<int> freed;
  int id;
  explicit Probe(int i = 0) : id(i) {}
  ~Probe() { freed.push_back(id); }
};

TEST(OwningObjectList, ClearFreesEveryEntryLastFirst) {
  Probe::freed.clear();
  {
    TOwningObjectList<Probe> list;
    for (int i = 1; i <= 3; ++i) list.Add(std::make_unique<Probe>(i));
    Probe* held_elsewhere = list[1];
    EXPECT_EQ(held_elsewhere->id, 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Probe::freed, (std::vector<int>{3, 2, 1}));
    list.Add(std::make_unique<Probe>(4));
    auto taken = list.Extract(0);
    EXPECT_EQ(taken->id, 4);
    EXPECT_EQ(list.Count(), 0);
  }
  EXPECT_EQ(Probe::freed, (std::vector<int>{3, 2, 1, 4}));  // the list's end freed nothing twice
}

TEST(UserObj, OwnsItsRecordButNotTheCallersValues) {
  int32_t zus = 7, group_filter = 3;
  {
    TUserObjList users;
    auto u = std::make_unique<TUserObj>();
    ASSERT_NE(u->p_user_rec, nullptr);
    EXPECT_EQ(u->p_user_rec->Nr, 0);
    EXPECT_EQ(u->p_user_rec->Name1, "");
    u->p_user_rec->Name1 = "Meier";
    u->p_UsZusValue = &zus;
    u->p_GroupFilter = &group_filter;
    users.Add(std::move(u));
    users.Clear();
  }
  EXPECT_EQ(zus, 7);
  EXPECT_EQ(group_filter, 3);
}

// A result walked with first/next as the configuration class does it: 0 while a row comes.
struct Walk {
  std::vector<std::string> names;
  size_t pos = 0;
  int Step(TFilterObj& f) {
    if (pos >= names.size()) return -1;
    f.FilterIdent = static_cast<int32_t>(pos + 1);
    f.FilterName = names[pos++];
    return 0;
  }
};

TEST(FillListFirstNext, EmptiesTheListAndAppendsEveryDeliveredEntry) {
  struct Case {
    std::vector<std::string> rows;
    int result;
  };
  const Case cases[] = {{{"A", "B", "C"}, 0}, {{"Only"}, 0}, {{}, -1}};
  for (const Case& c : cases) {
    TFilterObjList list;
    list.Add(std::make_unique<TFilterObj>());  // left from an earlier call
    Walk walk{c.rows};
    const int r = FillListFirstNext<TFilterObjList, TFilterObj>(
        list, [&](TFilterObj& f) { return walk.Step(f); }, [&](TFilterObj& f) { return walk.Step(f); });
    EXPECT_EQ(r, c.result);
    ASSERT_EQ(list.Count(), static_cast<int>(c.rows.size()));
    for (int i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list[i]->FilterName, c.rows[static_cast<size_t>(i)]);
      EXPECT_EQ(list[i]->FilterIdent, i + 1);
    }
  }
}

}  // namespace
}  // namespace lorvik
