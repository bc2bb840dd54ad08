// The filter field list: its content text both ways and the used-field answers.
#include "db/filter_field_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvik {
namespace {

using P = TFilterFieldList::TPoint;
constexpr const char* kExample = "(F1,),((1000,((1001,0,),(1002,3,),),(ABC,),),(2000,(),(),),(3000,(),(),),),";

TEST(FilterFieldList, WritesTheExampleText) {
  TFilterFieldList list("F1", "", false);
  list.SetKFieldUsed(1001, 0, true);
  list.SetKFieldUsed(1002, 3, true);
  list.SetAFieldUsed(1000, "ABC", true);
  EXPECT_EQ(list.ContentStr(), kExample);
  EXPECT_FALSE(list.Changed);
  EXPECT_FALSE(list.ChangeMode());
}

struct ReadCase {
  const char* what;
  std::string content;
  std::string name;  // after reading, starting from "Start"
  std::vector<P> points[3];
  std::vector<std::string> strings[3];
};

TEST(FilterFieldList, ReadsContentTexts) {
  const ReadCase cases[] = {
      {"example", kExample, "F1", {{{1001, 0}, {1002, 3}}, {}, {}}, {{"ABC"}, {}, {}}},
      {"empty text keeps the name", "", "Start", {}, {}},
      {"empty name keeps the name", "(,),((2000,((2001,4,),),(),),),", "Start", {{}, {{2001, 4}}, {}}, {}},
      {"masked name", "(A%2CB%28C%29%25,),", "A,B(C)%", {}, {}},
      {"every range",
       "(X,),((3000,((3001,1,),),(PRUEFER,),),(2000,((8010,0,),),(MERKMAL,NENNMASS,),),(1000,(),(TEIL,),),),",
       "X",
       {{}, {{8010, 0}}, {{3001, 1}}},
       {{"TEIL"}, {"MERKMAL", "NENNMASS"}, {"PRUEFER"}}},
      {"X of 0 or below dropped", "(N,),((1000,((0,5,),(-3,1,),(1001,1,),),(),),),", "N", {{{1001, 1}}, {}, {}}, {}},
      {"numbers rounded half to even, others 0",
       "(N,),((1000,((1001.5,2.5,),(1000.5,3.5,),(abc,1,),(1003,x,),(1e3,0,),),(),),),",
       "N",
       {{{1002, 2}, {1000, 4}, {1003, 0}, {1000, 0}}, {}, {}},
       {}},
      {"beyond the Integer range counts as 0", "(N,),((1000,((99999999999,1,),(1001,99999999999,),),(),),),", "N",
       {{{1001, 0}}, {}, {}}, {}},
      {"unknown range skipped", "(N,),((4000,((4001,0,),),(Q,),),(1000,((1001,0,),),(),),),", "N",
       {{{1001, 0}}, {}, {}}, {}},
      {"empty strings skipped", "(N,),((2000,(),(,A,,B,),),),", "N", {}, {{}, {"A", "B"}, {}}},
      {"unmatched parentheses read to the end", "(N,),((1000,((1001,0,),(1002,1", "N",
       {{{1001, 0}, {1002, 1}}, {}, {}}, {}},
      {"text outside parentheses dropped", "(N,),junk((1000,((1001,0,)x,junk),(A,)),tail),more", "N",
       {{{1001, 0}}, {}, {}}, {{"A"}, {}, {}}},
      {"no parentheses at all", "just text, no groups", "Start", {}, {}},
      {"only closing parentheses", ")))),,,", "Start", {}, {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    TFilterFieldList list("Start", c.content, false);
    EXPECT_EQ(list.Name(), c.name);
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(list.Points((r + 1) * 1000), c.points[r]) << "range " << (r + 1) * 1000;
      EXPECT_EQ(list.Strings((r + 1) * 1000), c.strings[r]) << "range " << (r + 1) * 1000;
    }
  }
}

TEST(FilterFieldList, RoundTripKeepsListsAndName) {
  for (const char* name : {"F1", "A,B", "(x)", "50% (alt), \"neu\"; a=b", "Pr\xC3\xBC" "fung"}) {
    SCOPED_TRACE(name);
    TFilterFieldList list(name, "", true);
    list.SetKFieldUsed(1001, 0, true);
    list.SetKFieldUsed(2002, 7, true);
    list.SetKFieldUsed(8500, 1, true);
    list.SetKFieldUsed(3999, 2, true);
    list.SetAFieldUsed(2000, "NENNMASS", true);
    list.SetAFieldUsed(3000, "PRUEFER", true);
    const std::string text = list.ContentStr();
    TFilterFieldList back("", text, true);
    EXPECT_EQ(back.Name(), name);
    EXPECT_EQ(back.ContentStr(), text);
    for (int32_t range : {1000, 2000, 3000}) {
      EXPECT_EQ(back.Points(range), list.Points(range));
      EXPECT_EQ(back.Strings(range), list.Strings(range));
    }
  }
}

TEST(FilterFieldList, ReadingAddsToTheLists) {
  TFilterFieldList list("N", "(N,),((1000,((1001,0,),),(),),),", false);
  list.SetContentStr("(,),((1000,((1002,0,),),(),),),");
  EXPECT_EQ(list.Points(1000), (std::vector<P>{{1001, 0}, {1002, 0}}));
  EXPECT_EQ(list.Name(), "N");
}

TEST(FilterFieldList, EmptyListUsesEverythingUnlessInChangeMode) {
  TFilterFieldList normal("N", "", false);
  TFilterFieldList change("N", "", true);
  for (int32_t key : {1001, 2500, 8010, 3001}) {
    EXPECT_TRUE(normal.KFieldIsUsed(key, 0)) << key;
    EXPECT_FALSE(change.KFieldIsUsed(key, 0)) << key;
  }
  for (int32_t range : {1000, 2000, 3000}) {
    EXPECT_TRUE(normal.AFieldIsUsed(range, "ANY")) << range;
    EXPECT_FALSE(change.AFieldIsUsed(range, "ANY")) << range;
  }
  // Outside the ranges everything counts as used, in change mode too.
  for (int32_t key : {0, 999, 4000, 7999, 9000, -1}) EXPECT_TRUE(change.KFieldIsUsed(key, 0)) << key;
  EXPECT_TRUE(change.AFieldIsUsed(4000, "ANY"));
}

TEST(FilterFieldList, UsedFieldsPerRange) {
  TFilterFieldList list("N", "", false);
  list.SetKFieldUsed(2001, 0, true);
  EXPECT_FALSE(list.KFieldIsUsed(8010, 0));  // range 2000 is not empty
  EXPECT_TRUE(list.KFieldIsUsed(2001, 0));
  EXPECT_FALSE(list.KFieldIsUsed(2001, 1));  // the sub-key counts
  EXPECT_TRUE(list.KFieldIsUsed(1001, 0));   // range 1000 is empty
  EXPECT_FALSE(list.AFieldIsUsed(2000, "MERKMAL"));  // a point alone makes the range non-empty
  EXPECT_TRUE(list.AFieldIsUsed(1000, "TEIL"));

  list.SetAFieldUsed(1000, "Teil", true);
  EXPECT_TRUE(list.AFieldIsUsed(1000, "TEIL"));  // case-blind
  EXPECT_FALSE(list.KFieldIsUsed(1001, 0));      // a string alone makes the range non-empty
  list.SetAFieldUsed(1000, "TEIL", true);
  EXPECT_EQ(list.Strings(1000), std::vector<std::string>{"Teil"});
  list.SetAFieldUsed(1000, "teil", false);
  EXPECT_TRUE(list.Strings(1000).empty());
  list.SetAFieldUsed(4000, "X", true);  // no such range: nothing
  EXPECT_EQ(list.ContentStr(), "(N,),((1000,(),(),),(2000,((2001,0,),),(),),(3000,(),(),),),");
}

TEST(FilterFieldList, SettingAPointTwiceKeepsOneAndRemovingDropsIt) {
  TFilterFieldList list("N", "", true);
  list.SetKFieldUsed(1005, 2, true);
  list.SetKFieldUsed(1005, 2, true);
  list.SetKFieldUsed(8001, 0, true);
  list.SetKFieldUsed(5000, 0, true);  // no range: nothing
  EXPECT_EQ(list.Points(1000), (std::vector<P>{P{1005, 2}}));
  EXPECT_EQ(list.Points(2000), (std::vector<P>{P{8001, 0}}));
  list.SetKFieldUsed(1005, 2, false);
  list.SetKFieldUsed(1005, 2, false);
  EXPECT_TRUE(list.Points(1000).empty());
  EXPECT_FALSE(list.KFieldIsUsed(1005, 2));  // change mode: empty means none
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// Whatever a content text holds, writing what was read and reading it again gives the same
// lists: the stored selection never changes by being opened and saved.
TEST(FilterFieldList, ReadingIsAFixedPoint) {
  for (const char* content : {
           "(N,),((1000,(),(A((11,(),),",             // unbalanced: read as "A((11", which splits again
           "(N,),((1000,(),(((,A(,A1),),",
           "(N,),((1000,(),(A(B),),),),",            // balanced parentheses in a name
           "(N,),((1000,(),(A(B,C),),),),",          // a name cut by a comma inside parentheses
           "(N,),((2000,(),(X),Y(,Z,),),),",         // a group closed early
           "(N,),((1000,((1001,0,),),(A,),),(1000,((1001,0,),),(A,),),),",  // one range twice
           "((,),),((1000,(((1002,1,),),),),),",     // nested point groups
           "(%ZZ,),((3000,((3001,(1),),),(),),),",
       }) {
    SCOPED_TRACE(content);
    TFilterFieldList first("Start", content, false);
    TFilterFieldList second("Start", first.ContentStr(), false);
    EXPECT_EQ(second.ContentStr(), first.ContentStr());
    EXPECT_EQ(second.Name(), first.Name());
    for (int32_t range : {1000, 2000, 3000}) {
      EXPECT_EQ(second.Points(range), first.Points(range));
      EXPECT_EQ(second.Strings(range), first.Strings(range));
      for (const std::string& s : first.Strings(range)) EXPECT_EQ(s.find_first_of(",()"), std::string::npos) << s;
    }
  }
}

TEST(FilterFieldList, ANameTheTextCannotHoldIsRefused) {
  TFilterFieldList list("N", "", true);
  for (const char* name : {"A,B", "F(1)", "X)"}) {
    EXPECT_THROW(list.SetAFieldUsed(1000, name, true), std::invalid_argument) << name;
    list.SetAFieldUsed(1000, name, false);  // removing is harmless
  }
  EXPECT_TRUE(list.Strings(1000).empty());
  list.SetAFieldUsed(1000, "PLAIN_NAME", true);
  EXPECT_EQ(list.Strings(1000), std::vector<std::string>{"PLAIN_NAME"});
}

}  // namespace
}  // namespace lorvik
