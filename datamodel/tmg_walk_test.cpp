/*
 * Checks the walk modes and the study steps by comparing the order in which nodes are visited with
 * an expected string. The recording callbacks append the name of each node they get to a log
 * passed as UserData and return one bit per kind of callback, so the OR-ed result shows which
 * kinds ran. Trees come from the fixture types and are built anew for each test, because
 * ToggleNode changes them in place. Later tests replace single callbacks to set flags, throw or
 * change the tree during a walk. The study tests compare a return code and the node handed back.
 */
#include "datamodel/tmg_walk.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/exception_log.h"
#include "datamodel/testing/tmg_fixture.h"

namespace lorvik {
namespace {

using tree_fixture::MainTree;
using tree_fixture::Name;
using tree_fixture::TreeFixture;

// UserData must point to a std::string. The separator goes in before every name but the first, so
// even a visited node with an empty name lengthens a log that already has text.
void Record(TTMGNode* n, void* UserData) {
  auto* log = static_cast<std::string*>(UserData);
  if (!log->empty()) *log += ' ';
  *log += Name(n);
}
// The three recorders return the separate bits 1, 2 and 4, so an OR of 3 means that parts and
// characteristics were reported but no group.
int32_t TeilF(TTMGNode* n, bool&, bool&, void* u) { Record(n, u); return 1; }
int32_t MerkmalF(TTMGNode* n, bool&, void* u) { Record(n, u); return 2; }
int32_t GruppeF(TTMGNode* n, bool&, bool&, void* u) { Record(n, u); return 4; }

TMGWalkCallbacks Recorders() {
  TMGWalkCallbacks cb;
  cb.TeilFunc = TeilF;
  cb.MerkmalFunc = MerkmalF;
  cb.GruppeFunc = GruppeF;
  return cb;
}

// The numbers stand in the order in which the test passes them on; visits is the exact log, and an
// empty string means that no callback ran.
struct WalkCase {
  int32_t mode, n, merkmal, gruppe, status;
  bool parts_unfiltered;
  const char* visits;
  int result;
};

TEST(TMGWalk, VisitSequencesPerMode) {
  // The results follow from the bits: mode 16384 at part 2, group 1 visits G1 and D2, which gives
  // 4 | 2 = 6. CG goes to the characteristic callback, so "CG C3 C4" gives 2 and not 6. The
  // circular walk from C4 runs on into the next part, wraps round to C1 and ends at C3, just
  // before its start. Mode 3 is no single mode and gives 4006 without a visit.
  const WalkCase cases[] = {
      {1, 0, 0, 0, 0, false, "P1 C1 CG C3 C4 C5 P2 D1 G1 D2 P3 G2", 7},
      {4096, 0, 0, 0, 0, false, "P1 C1 CG C3 C4 C5 P2 D1 G1 D2 P3 G2", 7},
      {2, 0, 0, 0, 0, false, "", 0},
      {2, 2, 0, 0, 1, false, "P2 D1 G1 D2", 7},
      {2, 9, 0, 0, 1, false, "", 0},
      {3, 1, 0, 0, 0, false, "", 4006},
      {16384, 1, 2, 0, 0, false, "CG C3 C4", 2},
      {16384, 2, 0, 1, 0, false, "G1 D2", 6},
      {16384, 3, 0, 0, 1, false, "P3", 1},
      {16, 1, 3, 0, 1, false, "P1 C3", 3},
      {8192, 1, 4, 0, 1, false, "P1 C4", 3},
      {256, 2, 0, 0, 1, false, "P2", 1},
      {512, 0, 0, 0, 1, false, "P1 P2 P3", 1},
      {32, 1, 3, 0, 1, false, "CG C3 C4", 2},
      {32, 1, 1, 0, 1, false, "C1", 2},
      {32, 0, 0, 1, 1, false, "D2", 2},
      {1024, 1, 4, 0, 0, false, "C4 C5 D1 D2 C1 CG C3", 2},
      {64, 1, 4, 0, 1, false, "P1 C4", 3},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " N " + std::to_string(c.n));
    MainTree t;
    std::string log;
    int r = TMGForEachNode(&t.list, c.mode, c.n, c.merkmal, c.gruppe, nullptr, nullptr,
                           Recorders(), &log, nullptr, c.status, c.parts_unfiltered);
    EXPECT_EQ(log, c.visits);
    EXPECT_EQ(r, c.result);
  }
}

TEST(TMGWalk, StatusFiltersAndRanges) {
  MainTree t;
  // After these two toggles P2 and D1 fail a mask of 1, while G1 and D2 below P2 still pass it.
  t.P2->ToggleNode(2);
  t.D1->ToggleNode(2);
  auto walk = [&](int32_t mode, int32_t status, bool unfiltered) {
    std::string log;
    TMGForEachNode(&t.list, mode, 0, 0, 0, nullptr, nullptr, Recorders(), &log, nullptr, status,
                   unfiltered);
    return log;
  };
  // A part that fails the mask passes over what follows it up to the next part.
  EXPECT_EQ(walk(1, 1, false), "P1 C1 CG C3 C4 C5 P3 G2");
  // With parts unfiltered P2 is reported although it fails the mask, which opens up what follows
  // it. D1 is still tested on its own and drops out.
  EXPECT_EQ(walk(1, 1, true), "P1 C1 CG C3 C4 C5 P2 G1 D2 P3 G2");
  EXPECT_EQ(walk(512, 1, false), "P1 P3");

  std::string log;
  // The last two arguments close the range at part 2, characteristic 2, and both ends belong to
  // it. C1, CG and C3 lie before the start at characteristic 4, and G1 is passed over while its
  // member D2 is reported.
  TMGForEachNodeByMode(&t.list, 64, 1, 4, 0, nullptr, nullptr, Recorders(), &log, nullptr, 0,
                       false, 2, 2);
  EXPECT_EQ(log, "P1 C4 C5 P2 D1 D2");
}

TEST(TMGWalk, NodeAndEntryLists) {
  MainTree t;
  std::vector<TTMGNode*> nodes{t.P2, t.C3, t.G1, t.D2};
  TMGNodeEntry e1{t.C1, t.C3, nullptr};
  TMGNodeEntry e2{t.P1, t.C5, nullptr};
  std::vector<TMGNodeEntry*> entries{&e1, &e2};
  std::string log;
  // G1 is in the list but gets no callback in this mode, so the result is 1 | 2 = 3 without the
  // group bit.
  EXPECT_EQ(TMGForEachNode(&t.list, 4, 0, 0, 0, &nodes, nullptr, Recorders(), &log, nullptr, 1,
                           false),
            3);
  EXPECT_EQ(log, "P2 C3 D2");
  log.clear();
  // The first node decides what happens to the entry: after the characteristic C1 the second node
  // C3 is reported too, after the part P1 the second node C5 is not.
  TMGForEachNode(&t.list, 8, 0, 0, 0, nullptr, &entries, Recorders(), &log, nullptr, 1, false);
  EXPECT_EQ(log, "C1 C3 P1");
  log.clear();
  // An absent node list counts as an empty one: no visit and result 0.
  EXPECT_EQ(TMGForEachNode(&t.list, 4, 0, 0, 0, nullptr, nullptr, Recorders(), &log, nullptr, 1,
                           false),
            0);
}

TEST(TMGWalk, CallbackFlagsAndResults) {
  MainTree t;
  std::string log;
  TMGWalkCallbacks cb = Recorders();
  // Stop on the first node ends the walk with that callback's result.
  cb.TeilFunc = [](TTMGNode* n, bool& Stop, bool&, void* u) {
    Record(n, u);
    Stop = true;
    return 16;
  };
  EXPECT_EQ(TMGForEachNode(&t.list, 1, 0, 0, 0, nullptr, nullptr, cb, &log, nullptr, 0, false), 16);
  EXPECT_EQ(log, "P1");

  // SkipChildren of a part callback holds up to the next part; the method runs after the
  // function with cleared flags, so only its own flags count, and the results are OR-ed.
  cb.TeilFunc = [](TTMGNode* n, bool&, bool& Skip, void* u) {
    Record(n, u);
    Skip = n->DummyName() == "P1";
    return 1;
  };
  log.clear();
  EXPECT_EQ(TMGForEachNode(&t.list, 1, 0, 0, 0, nullptr, nullptr, cb, &log, nullptr, 0, false), 7);
  EXPECT_EQ(log, "P1 P2 D1 G1 D2 P3 G2");
  // The method leaves its flags alone, and they replace the SkipChildren that the function set for
  // P1, so the contents of P1 are back in the log. The result is 1 | 8 | 2 | 4 = 15.
  cb.TeilMethod = [](TTMGNode*, bool&, bool&, void*) { return 8; };
  log.clear();
  EXPECT_EQ(TMGForEachNode(&t.list, 1, 0, 0, 0, nullptr, nullptr, cb, &log, nullptr, 0, false), 15);
  EXPECT_EQ(log, "P1 C1 CG C3 C4 C5 P2 D1 G1 D2 P3 G2");
}

// A throwing callback is logged, its flags are cleared, it counts as 0 and the walk goes on.
TEST(TMGWalk, ExceptionInACallback) {
  TJvDebugHandler handler;
  handler.LogToFile = false;
  handler.SetStackTrackingEnable(false);
  std::vector<std::string> reported;
  handler.OnException = [&](TJvDebugHandler&, const ExceptionInfo& e) {
    reported.push_back(e.message);
  };
  MainTree t;
  std::string log;
  TMGWalkCallbacks cb = Recorders();
  cb.MerkmalFunc = [](TTMGNode* n, bool& Stop, void* u) -> int32_t {
    Record(n, u);
    if (n->DummyName() == "C3") {
      // Stop is set before the throw to show that the flag is dropped along with the result;
      // otherwise the second walk would end at C3.
      Stop = true;
      throw std::runtime_error("callback failed");
    }
    return 0;
  };
  cb.TeilMethod = [](TTMGNode* n, bool&, bool& Skip, void*) -> int32_t {
    Skip = true;
    if (n->DummyName() == "P2") throw std::runtime_error("method failed");
    return 0;
  };
  // The method's SkipChildren holds for P1 and P3 (and so passes over G2), not for P2.
  int r = TMGForEachNode(&t.list, 1, 0, 0, 0, nullptr, nullptr, cb, &log, nullptr, 0, false);
  EXPECT_EQ(log, "P1 P2 D1 G1 D2 P3");
  // The parts give 1 through TeilF and G1 gives 4; the characteristic callback returns 0 here, so
  // bit 2 is missing.
  EXPECT_EQ(r, 5);
  cb.TeilMethod = nullptr;
  log.clear();
  TMGForEachNode(&t.list, 1, 0, 0, 0, nullptr, nullptr, cb, &log, nullptr, 0, false);
  EXPECT_EQ(log, "P1 C1 CG C3 C4 C5 P2 D1 G1 D2 P3 G2");
  // The first walk passes over the contents of P1 and so does not reach C3; its message comes only
  // from the second walk.
  EXPECT_EQ(reported, (std::vector<std::string>{"method failed", "callback failed"}));
}

// The circular walk ends when it comes back to a node it visited, also when a callback has
// taken the start node out of the mask.
TEST(TMGWalk, CircularWalkThatACallbackChangesEnds) {
  MainTree t;
  std::string log;
  TMGWalkCallbacks cb;
  // The lambda captures the log by reference, which is why this walk can pass nil as UserData.
  cb.MerkmalMethod = [&](TTMGNode* n, bool&, void*) {
    Record(n, &log);
    if (n == t.C4) n->ToggleNode(2);
    return 0;
  };
  TMGForEachNode(&t.list, 1024, 1, 4, 0, nullptr, nullptr, cb, nullptr, nullptr, 0, false);
  EXPECT_EQ(log, "C4 C5 D1 D2 C1 CG C3");
}

// Nested groups: a member with members is handled as a group of its own, one level deeper.
TEST(TMGWalk, GroupMembersOfNestedGroups) {
  TreeFixture t;
  TTMGNode* p = t.Add(t.root.get(), "P1", kElementTeil, 1);
  TTMGNode* g = t.Add(p, "CG", kElementMerkmalGruppe, 1, 1);
  t.Add(g, "A", kElementMerkmal, 1, 2);
  TTMGNode* g2 = t.Add(g, "CG2", kElementMerkmalGruppe, 1, 3);
  t.Add(g2, "B1", kElementMerkmal, 1, 4, 0, kStatusDeselected);
  t.Add(g2, "B2", kElementMerkmal, 1, 5);
  t.Add(g, "C", kElementMerkmal, 1, 6);
  std::string log;
  // The number 2 belongs to the member A, yet the log starts with CG: the walk goes from a member
  // to its group. B1 is missing because it fails the mask.
  TMGForEachNode(&t.list, 32, 1, 2, 0, nullptr, nullptr, Recorders(), &log, nullptr, 1, false);
  EXPECT_EQ(log, "CG A CG2 B2 C");
}

// R - P1 - S1(S1a(X)) Y S2 S3(Z); S1a's parent is a study, S2 has Status bit 0 clear.
struct StudyTree : TreeFixture {
  // Member initialisers run in the order of declaration, and the later ones use the earlier
  // pointers as parents. Moving a line changes the order of siblings or reads a pointer that is
  // not set yet.
  TTMGNode* P1 = Add(root.get(), "P1", kElementTeil, 1);
  TTMGNode* S1 = Study(Add(P1, "S1", kElementMerkmalGruppe, 1, 1));
  TTMGNode* S1a = Study(Add(S1, "S1a", kElementMerkmalGruppe, 1, 2));
  TTMGNode* X = Add(S1a, "X", kElementMerkmal, 1, 3);
  TTMGNode* Y = Add(P1, "Y", kElementMerkmal, 1, 4);
  TTMGNode* S2 = Study(Add(P1, "S2", kElementMerkmal, 1, 5, 0, kStatusDeselected));
  TTMGNode* S3 = Study(Add(P1, "S3", kElementMerkmalGruppe, 1, 6));
  TTMGNode* Z = Add(S3, "Z", kElementMerkmal, 1, 7);
  static TTMGNode* Study(TTMGNode* n) {
    n->EditTMGData()->Gruppen_typ = 14;
    return n;
  }
};

TEST(TMGStudies, Steps) {
  StudyTree t;
  TTMGNode* n = nullptr;
  struct Case {
    const char* call;
    int code;
    const char* node;
  };
  // The call is an argument, so it has already set n when the body reads it. Name gives "nil" for
  // a missing node.
  auto check = [&](const Case& c, int code) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Name(n), c.node);
  };
  check({"first", 0, "S1"}, TMGGetFirstVD5Study(&t.list, n, 0));
  check({"last", 0, "S3"}, TMGGetLastVD5Study(&t.list, n, 0));
  // S1a is passed over because its parent is a study, S2 because its Status bit 0 is clear.
  check({"next S1", 0, "S3"}, TMGGetNextVD5Study(&t.list, n, t.S1, 0));
  check({"next Y", 0, "S3"}, TMGGetNextVD5Study(&t.list, n, t.Y, 0));
  check({"next S3", -1, "nil"}, TMGGetNextVD5Study(&t.list, n, t.S3, 0));
  // A part is no valid starting point for a step, even though studies lie below it.
  check({"next from a part", -1, "nil"}, TMGGetNextVD5Study(&t.list, n, t.P1, 0));
  // Z lies inside S3, so S3 is its own study and not the previous one. The step goes on past S2 to
  // S1.
  check({"prev Z", 0, "S1"}, TMGGetPrevVD5Study(&t.list, n, t.Z, 0));
  check({"prev X", -1, "nil"}, TMGGetPrevVD5Study(&t.list, n, t.X, 0));
  check({"of X", 0, "S1"}, TMGGetVD5StudyOfNode(&t.list, n, t.X));
  check({"of Y", -1, "nil"}, TMGGetVD5StudyOfNode(&t.list, n, t.Y));

  MainTree none;
  check({"no study first", -1, "nil"}, TMGGetFirstVD5Study(&none.list, n, 0));
  check({"no study last", -1, "nil"}, TMGGetLastVD5Study(&none.list, n, 0));
  check({"no study prev", -1, "nil"}, TMGGetPrevVD5Study(&none.list, n, none.C3, 0));
}

// The walk over a flat part of 100,000 characteristics of which most fail the mask.
TEST(TMGWalk, LargeTreeWhereMostNodesFailTheMask) {
  constexpr int kCount = 100000;
  TreeFixture t;
  TTMGNode* p = t.Add(t.root.get(), "P1", kElementTeil, 1);
  // Only the last of the 100,000 siblings passes the mask, so the walk has to get through 99,999
  // failing nodes in a row to reach it.
  for (int i = 1; i <= kCount; ++i)
    t.Add(p, i == kCount ? "last" : "", kElementMerkmal, 1, i, 0,
          i == kCount ? kStatusSelected : kStatusDeselected);
  std::string log;
  TMGForEachNode(&t.list, 1, 0, 0, 0, nullptr, nullptr, Recorders(), &log, nullptr, 1, false);
  EXPECT_EQ(log, "P1 last");
}

}  // namespace
}  // namespace lorvik
