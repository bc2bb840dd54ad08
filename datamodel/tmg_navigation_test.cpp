#include "datamodel/tmg_navigation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datamodel/swap_refs.h"
#include "datamodel/testing/tmg_fixture.h"

namespace lorvik {
namespace {

using tree_fixture::MainTree;
using tree_fixture::Name;
using tree_fixture::TreeFixture;

struct NavCase {
  const char* call;
  std::function<int(MainTree&, TTMGNode*&)> run;
  int code;
  const char* node;
};

void RunTable(const std::vector<NavCase>& cases, const std::function<void(MainTree&)>& prepare = {}) {
  for (const NavCase& c : cases) {
    SCOPED_TRACE(c.call);
    MainTree t;
    if (prepare) prepare(t);
    TTMGNode* n = t.P3;  // a stale value the call must overwrite
    EXPECT_EQ(c.run(t, n), c.code);
    EXPECT_EQ(Name(n), c.node);
  }
}

TEST(TMGNavigation, LookupsAndSteps) {
  using T = MainTree&;
  using N = TTMGNode*&;
  RunTable({
      {"GetTeil 0", [](T t, N n) { return TMGGetTeil(&t.list, n, 0); }, 0, "P1"},
      {"GetTeil 3", [](T t, N n) { return TMGGetTeil(&t.list, n, 3); }, 0, "P3"},
      {"GetTeil 4", [](T t, N n) { return TMGGetTeil(&t.list, n, 4); }, 4002, "nil"},
      {"GetPrevTeil 1", [](T t, N n) { return TMGGetPrevTeil(&t.list, n, 1); }, 4002, "nil"},
      {"GetNextTeil 1", [](T t, N n) { return TMGGetNextTeil(&t.list, n, 1); }, 0, "P2"},
      {"GetNextTeil max", [](T t, N n) { return TMGGetNextTeil(&t.list, n, INT32_MAX); }, 4002, "nil"},
      {"GetLastTeil", [](T t, N n) { return TMGGetLastTeil(&t.list, n); }, 0, "P3"},
      {"GetMerkmal 1/0", [](T t, N n) { return TMGGetMerkmal(&t.list, n, 1, 0); }, 4002, "nil"},
      {"GetMerkmal 1/3", [](T t, N n) { return TMGGetMerkmal(&t.list, n, 1, 3); }, 0, "C3"},
      {"GetMerkmal 2/2", [](T t, N n) { return TMGGetMerkmal(&t.list, n, 2, 2); }, 0, "D2"},
      {"GetMerkmal 2/3", [](T t, N n) { return TMGGetMerkmal(&t.list, n, 2, 3); }, 4002, "nil"},
      {"NextMerkmal -1", [](T t, N n) { return TMGGetNextMerkmal(&t.list, n, 1, -1, false); }, 4006, "nil"},
      {"PrevMerkmal 1", [](T t, N n) { return TMGGetPrevMerkmal(&t.list, n, 1, 1, false); }, 4006, "nil"},
      {"NextMerkmal 1/2", [](T t, N n) { return TMGGetNextMerkmal(&t.list, n, 1, 2, false); }, 0, "C3"},
      {"NextMerkmal whole 5", [](T t, N n) { return TMGGetNextMerkmal(&t.list, n, 0, 5, false); }, 0, "D1"},
      {"NextMerkmal sibling 1/2", [](T t, N n) { return TMGGetNextMerkmal(&t.list, n, 1, 2, true); }, 0, "C5"},
      {"NextMerkmal sibling 1/3", [](T t, N n) { return TMGGetNextMerkmal(&t.list, n, 1, 3, true); }, 4002, "nil"},
      {"NextMerkmal sibling no part", [](T t, N n) { return TMGGetNextMerkmal(&t.list, n, 0, 1, true); }, -999, "nil"},
      {"PrevMerkmal sibling 1/5", [](T t, N n) { return TMGGetPrevMerkmal(&t.list, n, 1, 5, true); }, 0, "CG"},
      {"FirstMerkmal 2", [](T t, N n) { return TMGGetFirstMerkmal(&t.list, n, 2); }, 0, "D1"},
      {"FirstMerkmal 3", [](T t, N n) { return TMGGetFirstMerkmal(&t.list, n, 3); }, 4002, "nil"},
      {"LastMerkmal 1", [](T t, N n) { return TMGGetLastMerkmal(&t.list, n, 1, false); }, 0, "C5"},
      {"LastMerkmal 2", [](T t, N n) { return TMGGetLastMerkmal(&t.list, n, 2, false); }, 0, "D2"},
      {"LastMerkmal 2 one level", [](T t, N n) { return TMGGetLastMerkmal(&t.list, n, 2, true); }, 0, "D1"},
      {"FirstGruppe whole", [](T t, N n) { return TMGGetFirstGruppe(&t.list, n, 0); }, 0, "G1"},
      {"FirstGruppe outside parts", [](T t, N n) { return TMGGetFirstGruppe(&t.list, n, -1); }, 0, "G2"},
      {"FirstGruppe part 2", [](T t, N n) { return TMGGetFirstGruppe(&t.list, n, 2); }, 0, "G1"},
      {"NextGruppe 1 whole", [](T t, N n) { return TMGGetNextGruppe(&t.list, n, 1, 0); }, 0, "G2"},
      {"NextGruppe 1 part 2", [](T t, N n) { return TMGGetNextGruppe(&t.list, n, 1, 2); }, 4002, "nil"},
      {"LastGruppe whole", [](T t, N n) { return TMGGetLastGruppe(&t.list, n, 0); }, 0, "G2"},
      {"PrevGruppe 1", [](T t, N n) { return TMGGetPrevGruppe(&t.list, n, 1, 0); }, 4006, "nil"},
      {"FirstGruppe part 7", [](T t, N n) { return TMGGetFirstGruppe(&t.list, n, 7); }, 4002, "nil"},
      {"UpperNode C3", [](T t, N n) { return TMGGetUpperNode(&t.list, n, t.C3); }, 0, "CG"},
      {"UpperNode nil", [](T t, N n) { return TMGGetUpperNode(&t.list, n, nullptr); }, 4002, "nil"},
      {"NextChild nil/nil", [](T t, N n) { return TMGGetNextChild(&t.list, n, nullptr, nullptr); }, 0, "R"},
      {"NextChild nil/C1", [](T t, N n) { return TMGGetNextChild(&t.list, n, nullptr, t.C1); }, 4002, "nil"},
      {"NextChild P1/C5", [](T t, N n) { return TMGGetNextChild(&t.list, n, t.P1, t.C5); }, 4001, "nil"},
      {"NextChild P1/C3", [](T t, N n) { return TMGGetNextChild(&t.list, n, t.P1, t.C3); }, 4002, "nil"},
      {"PrevChild P1/nil", [](T t, N n) { return TMGGetPrevChild(&t.list, n, t.P1, nullptr); }, 0, "C5"},
      {"LastDescendant P1", [](T t, N n) { return TMGGetLastDescendant(&t.list, n, t.P1, false); }, 0, "C5"},
      {"LastDescendant P2", [](T t, N n) { return TMGGetLastDescendant(&t.list, n, t.P2, false); }, 0, "D2"},
      {"LastDescendant leaf", [](T t, N n) { return TMGGetLastDescendant(&t.list, n, t.C1, false); }, 4001, "nil"},
      {"Preorder next nil", [](T t, N n) { return TMGGetNextNodePreorder(&t.list, n, nullptr, false); }, 0, "P1"},
      {"Preorder next C5", [](T t, N n) { return TMGGetNextNodePreorder(&t.list, n, t.C5, false); }, 0, "P2"},
      {"Preorder next P1 skip", [](T t, N n) { return TMGGetNextNodePreorder(&t.list, n, t.P1, true); }, 0, "P2"},
      {"Preorder next last", [](T t, N n) { return TMGGetNextNodePreorder(&t.list, n, t.G2, false); }, 4002, "nil"},
      {"Preorder prev P1", [](T t, N n) { return TMGGetPrevNodePreorder(&t.list, n, t.P1, false); }, 0, "R"},
      {"Preorder prev P2", [](T t, N n) { return TMGGetPrevNodePreorder(&t.list, n, t.P2, false); }, 0, "C5"},
      {"Preorder prev P2 one level", [](T t, N n) { return TMGGetPrevNodePreorder(&t.list, n, t.P2, true); }, 0, "P1"},
      {"Preorder prev root", [](T t, N n) { return TMGGetPrevNodePreorder(&t.list, n, t.root.get(), false); }, 4002, "nil"},
      {"Preorder prev nil", [](T t, N n) { return TMGGetPrevNodePreorder(&t.list, n, nullptr, false); }, 4006, "nil"},
  });
}

TEST(TMGNavigation, StatusSteps) {
  using T = MainTree&;
  using N = TTMGNode*&;
  // C1 and C5 deselected, C3 an auxiliary node, P2 deselected.
  auto prepare = [](MainTree& t) {
    t.C1->ToggleNode(2);
    t.C5->ToggleNode(2);
    t.P2->ToggleNode(2);
    t.C3->SetIsHilfsknoten(true);
  };
  RunTable(
      {
          {"FirstTeilStatus", [](T t, N n) { return TMGGetFirstTeilStatus(&t.list, n, 1); }, 0, "P1"},
          {"NextTeilStatus 1", [](T t, N n) { return TMGGetNextTeilStatus(&t.list, n, 1, 1); }, 0, "P3"},
          {"PrevTeilStatus 3", [](T t, N n) { return TMGGetPrevTeilStatus(&t.list, n, 3, 1); }, 0, "P1"},
          {"LastTeilStatus deselected", [](T t, N n) { return TMGGetLastTeilStatus(&t.list, n, 0x10000000); }, 0, "P2"},
          {"NthTeilStatus 2", [](T t, N n) { return TMGGetNthTeilStatus(&t.list, n, 2, 1); }, 0, "P3"},
          {"NthTeilStatus 0", [](T t, N n) { return TMGGetNthTeilStatus(&t.list, n, 0, 1); }, 4002, "nil"},
          {"FirstMerkmalStatus 1", [](T t, N n) { return TMGGetFirstMerkmalStatus(&t.list, n, 1, 1, nullptr); }, 0, "CG"},
          {"FirstMerkmalStatus whole", [](T t, N n) { return TMGGetFirstMerkmalStatus(&t.list, n, 0, 1, nullptr); }, 0, "CG"},
          {"NextMerkmalStatus 1/2 aux", [](T t, N n) { return TMGGetNextMerkmalStatus(&t.list, n, 1, 2, false, 1, nullptr, true); }, 0, "C4"},
          {"NextMerkmalStatus 1/2", [](T t, N n) { return TMGGetNextMerkmalStatus(&t.list, n, 1, 2, false, 1, nullptr, false); }, 0, "C3"},
          {"NextMerkmalStatus 1/4 end", [](T t, N n) { return TMGGetNextMerkmalStatus(&t.list, n, 1, 4, false, 1, nullptr, false); }, 4002, "nil"},
          {"NextMerkmalStatus 1/0", [](T t, N n) { return TMGGetNextMerkmalStatus(&t.list, n, 1, 0, false, 1, nullptr, false); }, 0, "CG"},
          {"PrevMerkmalStatus 1/5 aux", [](T t, N n) { return TMGGetPrevMerkmalStatus(&t.list, n, 1, 5, false, 1, nullptr, true); }, 0, "C4"},
          {"PrevMerkmalStatus 1/3", [](T t, N n) { return TMGGetPrevMerkmalStatus(&t.list, n, 1, 3, false, 1, nullptr, false); }, 0, "CG"},
          {"LastMerkmalStatus 1", [](T t, N n) { return TMGGetLastMerkmalStatus(&t.list, n, 1, 1, nullptr, false); }, 0, "C4"},
          // the last part has no characteristics
          {"LastMerkmalStatus whole", [](T t, N n) { return TMGGetLastMerkmalStatus(&t.list, n, 0, 0x10000000, nullptr, false); }, 4001, "nil"},
          {"NthMerkmalStatus 1/2", [](T t, N n) { return TMGGetNthMerkmalStatus(&t.list, n, 1, 2, 1); }, 0, "C3"},
          {"NthMerkmalStatusDirect 1/3", [](T t, N n) { return TMGGetNthMerkmalStatusDirect(&t.list, n, 1, 3, 1); }, 0, "C4"},
          {"NthMerkmalStatus no third part", [](T t, N n) { return TMGGetNthMerkmalStatus(&t.list, n, 3, 1, 1); }, 4002, "nil"},
          {"NextMerkmalInTree C4", [](T t, N n) { return TMGGetNextMerkmalInTree(&t.list, n, t.C4, false, 1, false); }, 0, "D1"},
          {"NextMerkmalInTree nil", [](T t, N n) { return TMGGetNextMerkmalInTree(&t.list, n, nullptr, false, 1, false); }, 0, "CG"},
          {"NextMerkmalInTree CG aux", [](T t, N n) { return TMGGetNextMerkmalInTree(&t.list, n, t.CG, false, 1, true); }, 0, "C4"},
          {"NextMerkmalInTree D2 end", [](T t, N n) { return TMGGetNextMerkmalInTree(&t.list, n, t.D2, false, 1, false); }, 4002, "nil"},
          {"PrevMerkmalInTree D1", [](T t, N n) { return TMGGetPrevMerkmalInTree(&t.list, n, t.D1, false, 0); }, 0, "C4"},
          // only the first node tested takes the given mask
          {"PrevMerkmalInTree D1 deselected", [](T t, N n) { return TMGGetPrevMerkmalInTree(&t.list, n, t.D1, false, 0x10000000); }, 0, "C4"},
          {"PrevMerkmalInTree P2 deselected", [](T t, N n) { return TMGGetPrevMerkmalInTree(&t.list, n, t.P2, false, 0x10000000); }, 0, "C5"},
          {"PrevMerkmalInTree C1", [](T t, N n) { return TMGGetPrevMerkmalInTree(&t.list, n, t.C1, false, 1); }, 4002, "nil"},
          {"PrevMerkmalInTree nil", [](T t, N n) { return TMGGetPrevMerkmalInTree(&t.list, n, nullptr, false, 1); }, 4006, "nil"},
      },
      prepare);
}

TEST(TMGNavigation, CurrentNodeFollowsOnlySuccessfulCounts) {
  MainTree t;
  TTMGNode* n = nullptr;
  ASSERT_EQ(TMGGetMerkmal(&t.list, n, 2, 2), 0);
  EXPECT_EQ(t.list.CurrentNode, t.D2);
  EXPECT_EQ(t.list.CurrentTeilNr, 2);
  EXPECT_EQ(t.list.CurrentMerkmalNr, 2);
  EXPECT_EQ(TMGGetMerkmal(&t.list, n, 1, 9), 4002);
  EXPECT_EQ(t.list.CurrentNode, t.D2);
  EXPECT_FALSE(TMGFindCachedMerkmal(&t.list, 2, 2, n));
}

// Steps by number remember the walk; every change to the tree must be seen by the next step.
TEST(TMGNavigation, StepsSeeEveryChangeOfTheTree) {
  // The parts in order, then the characteristics of the whole tree in order.
  auto order = [](MainTree& t) {
    std::string out;
    TTMGNode* n = nullptr;
    for (int32_t nr = 1; TMGGetTeil(&t.list, n, nr) == 0; ++nr) out += Name(n) + " ";
    out += "|";
    for (int32_t nr = 1; TMGGetNextMerkmal(&t.list, n, 0, nr - 1, false) == 0; ++nr) out += " " + Name(n);
    if (TMGGetLastTeil(&t.list, n) == 0) out += " last " + Name(n);
    return out;
  };
  struct Change {
    const char* what;
    std::function<void(MainTree&)> change;
    const char* after;
  };
  const std::vector<Change> changes = {
      {"add a part", [](MainTree& t) { t.Add(t.root.get(), "P4", kElementTeil, 4); },
       "P1 P2 P3 P4 | C1 CG C3 C4 C5 D1 D2 last P4"},
      {"remove a part", [](MainTree& t) { delete t.P2; }, "P1 P3 | C1 CG C3 C4 C5 last P3"},
      {"insert before", [](MainTree& t) {
         TMG_rec_t r;
         r.ElementTyp = kElementMerkmal;
         r.Teil_Nr = 1;
         r.Merkmal_Nr = 9;
         TTMGNode* x = t.P1->CreateNode(&r, 0, nullptr);
         x->SetDummyName("X");
         t.P1->InsertNode(x, t.C1, false);
       },
       "P1 P2 P3 | X C1 CG C3 C4 C5 D1 D2 last P3"},
      {"sort", [](MainTree& t) {
         t.root->SortNodes([](TQNode* a, TQNode* b) {
           return Name(dynamic_cast<TTMGNode*>(b)).compare(Name(dynamic_cast<TTMGNode*>(a)));
         }, false);
       },
       "P3 P2 P1 | D1 D2 C1 CG C3 C4 C5 last P1"},
      {"list taken", [](MainTree& t) { std::swap(t.P1->NodeList.Items()[0], t.P1->NodeList.Items()[2]); },
       "P1 P2 P3 | C5 CG C3 C4 C1 D1 D2 last P3"},
      {"number set", [](MainTree& t) { t.P3->SetMerkmalNummer(7); }, "P1 P2 | C1 CG C3 C4 C5 D1 D2 P3 last P2"},
      // the record is written only through the node, which tells the walks
      {"record written", [](MainTree& t) { t.D1->EditTMGData()->Merkmal_Nr = 0; },
       "P1 P2 P3 | C1 CG C3 C4 C5 D2 last P3"},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    MainTree t;
    ASSERT_EQ(order(t), "P1 P2 P3 | C1 CG C3 C4 C5 D1 D2 last P3");
    c.change(t);
    EXPECT_EQ(order(t), c.after);
  }
  // A step read from the remembered walk sets the current node as a count does.
  MainTree t;
  TTMGNode* n = nullptr;
  ASSERT_EQ(TMGGetNextMerkmal(&t.list, n, 0, 5, false), 0);
  ASSERT_EQ(TMGGetPrevMerkmal(&t.list, n, 0, 5, false), 0);
  EXPECT_EQ(t.list.CurrentNode, t.C4);
  EXPECT_EQ(t.list.CurrentTeilNr, 1);
  EXPECT_EQ(t.list.CurrentMerkmalNr, 4);
}

TEST(TMGNavigation, EdgesOfOtherTrees) {
  TTMGNode* n = nullptr;
  {  // empty tree
    TMGList_rec_t empty;
    EXPECT_EQ(TMGGetNextNodePreorder(&empty, n, nullptr, false), 4006);
    EXPECT_EQ(TMGGetNextChild(&empty, n, nullptr, nullptr), 4002);
    TTMGNode stale(nullptr, false, "");
    n = &stale;
    EXPECT_EQ(TMGGetPrevChild(&empty, n, nullptr, nullptr), 0);
    EXPECT_EQ(n, nullptr);
  }
  {  // the last part holds characteristics: the count ends at characteristic level
    TreeFixture t;
    TTMGNode* p = t.Add(t.root.get(), "P1", kElementTeil, 1);
    t.Add(p, "C1", kElementMerkmal, 1, 1);
    EXPECT_EQ(TMGGetTeil(&t.list, n, 2), 4004);
    EXPECT_EQ(n, nullptr);
    // no part with a characteristic after the first
    TreeFixture bare;
    bare.Add(bare.root.get(), "P1", kElementTeil, 1);
    bare.Add(bare.root.get(), "P2", kElementTeil, 2);
    EXPECT_EQ(TMGGetFirstMerkmal(&bare.list, n, 0), 2);
    EXPECT_EQ(n, nullptr);
  }
  {  // parts 3 and 5 pass mask 1
    TreeFixture t;
    for (int i = 1; i <= 5; ++i)
      t.Add(t.root.get(), "P" + std::to_string(i), kElementTeil, i, 0, 0,
            i == 3 || i == 5 ? kStatusSelected : kStatusDeselected);
    EXPECT_EQ(TMGGetNthTeilStatus(&t.list, n, 2, 1), 0);
    EXPECT_EQ(Name(n), "P5");
  }
  {  // the first characteristic under part 3 carries another part number
    TreeFixture t;
    for (int i = 1; i <= 3; ++i) t.Add(t.root.get(), "P" + std::to_string(i), kElementTeil, i);
    TMGList_rec_t& l = t.list;
    TTMGNode* p3 = nullptr;
    ASSERT_EQ(TMGGetTeil(&l, p3, 3), 0);
    t.Add(p3, "X", kElementMerkmal, 2, 1);
    EXPECT_EQ(TMGGetFirstMerkmal(&l, n, 3), 4002);
  }
}

TEST(TMGNavigation, SwapHandles) {
  MainTree t;
  swap_ref_rec_t stale;
  swap_handle_t h{5, 6, &stale};
  t.CG->EditTMGData()->Swap_handle = {7, 8, nullptr};
  EXPECT_EQ(GetMerkmalSwapHandle(t.P1, &h), -990);
  EXPECT_EQ(h.swap_nr, 0);
  EXPECT_EQ(h.swap_id, 0);
  EXPECT_EQ(h.p_swap_ref_rec, nullptr);
  EXPECT_EQ(GetMerkmalSwapHandle(t.CG, &h), 0);
  EXPECT_EQ(h.swap_nr, 7);
  EXPECT_EQ(h.swap_id, 8);
  EXPECT_EQ(GetMerkmalSwapHandle(nullptr, &h), 32);
  EXPECT_EQ(GetMerkmalSwapHandle(t.CG, nullptr), 32);
}

// Whole-tree steps go on from the running position: characteristic numbers restart in every
// part, so a step from a node's own number would go back or stop.
TEST(TMGNavigation, WholeTreeStepsKeepTheirRunningPosition) {
  MainTree t;
  for (TTMGNode* n : {t.CG, t.C3, t.C4, t.C5}) n->ToggleNode(2);
  TTMGNode* n = nullptr;
  EXPECT_EQ(TMGGetNextMerkmalStatus(&t.list, n, 0, 1, false, 1, nullptr, false), 0);
  EXPECT_EQ(Name(n), "D1");
  EXPECT_EQ(TMGGetPrevMerkmalStatus(&t.list, n, 0, 6, false, 1, nullptr, false), 0);
  EXPECT_EQ(Name(n), "C1");
  t.C1->ToggleNode(2);
  EXPECT_EQ(TMGGetFirstMerkmalStatus(&t.list, n, 0, 1, nullptr), 0);
  EXPECT_EQ(Name(n), "D1");
  // The last part must hold characteristics for the whole-tree backward search.
  delete t.P3;
  delete t.G2;
  t.D1->ToggleNode(2);
  t.D2->ToggleNode(2);
  t.C4->ToggleNode(1);
  EXPECT_EQ(TMGGetLastMerkmalStatus(&t.list, n, 0, 1, nullptr, false), 0);
  EXPECT_EQ(Name(n), "C4");
}

TEST(TMGNavigation, NodesWithoutDataNeverMatch) {
  MainTree t;
  t.C3->PTMGData = nullptr;
  t.P3->PTMGData = nullptr;
  TTMGNode* n = nullptr;
  EXPECT_EQ(TMGGetMerkmal(&t.list, n, 1, 3), 0);
  EXPECT_EQ(Name(n), "C4");
  EXPECT_EQ(TMGGetLastTeil(&t.list, n), 0);
  EXPECT_EQ(Name(n), "P2");
  EXPECT_EQ(TMGGetNextMerkmalInTree(&t.list, n, t.CG, false, 0, false), 0);
  EXPECT_EQ(Name(n), "C4");
  swap_handle_t h{};
  EXPECT_EQ(GetMerkmalSwapHandle(t.C3, &h), -990);
  EXPECT_TRUE(TMGNodeMatchesSearch(t.C3, nullptr));
  list_search_rec_t s;
  EXPECT_FALSE(TMGNodeMatchesSearch(t.C3, &s));
}

// A flat part of 100,000 characteristics where only the last passes the mask: the counts and
// tree-order steps loop instead of recursing per node.
TEST(TMGNavigation, LargeTreeWhereMostNodesFailTheMask) {
  constexpr int kCount = 100000;
  TreeFixture t;
  TTMGNode* p = t.Add(t.root.get(), "P1", kElementTeil, 1);
  TTMGNode* last = nullptr;
  for (int i = 1; i <= kCount; ++i)
    last = t.Add(p, "", kElementMerkmal, 1, i, 0, i == kCount ? kStatusSelected : kStatusDeselected);
  last->SetDummyName("last");
  TTMGNode* first = nullptr;
  ASSERT_EQ(TMGGetMerkmal(&t.list, first, 1, 1), 0);
  TTMGNode* n = nullptr;
  EXPECT_EQ(TMGGetNextMerkmalInTree(&t.list, n, first, false, 1, false), 0);
  EXPECT_EQ(n, last);
  EXPECT_EQ(TMGGetPrevMerkmalInTree(&t.list, n, last, false, 1), 4002);
  EXPECT_EQ(TMGGetMerkmal(&t.list, n, 1, kCount), 0);
  EXPECT_EQ(n, last);
  EXPECT_EQ(TMGGetNextNodePreorder(&t.list, n, last, false), 4002);
}

}  // namespace
}  // namespace lorvik
