/*
 * Exercises trees of TTMGNode objects and the TQList that holds a node's children, on small trees
 * built in memory. Most cases start from the same four-node Tree, change it through one node and
 * check the effect on that node, its parent or its children. The list and navigation calls return
 * 0 for success or a code in the 4000 range and hand the node found back through a reference.
 * Clones, inherited settings and memory growth are checked on nodes built through the fixture or
 * directly on the stack.
 */
#include "datamodel/tq_nodes.h"

#include <gtest/gtest.h>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "datamodel/testing/tmg_fixture.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

// Builds the record a node is constructed from. MerkmalNrDataAbs repeats merkmal, so both numbers
// agree from the start.
TMG_rec_t Rec(uint8_t typ, int32_t teil, int32_t merkmal = 0, int32_t gruppe = 0) {
  TMG_rec_t r;
  r.ElementTyp = typ;
  r.Teil_Nr = teil;
  r.Merkmal_Nr = merkmal;
  r.Gruppe_Nr = gruppe;
  r.MerkmalNrDataAbs = merkmal;
  r.Dynamisiert = true;  // the virtual constructor takes the flag from the record
  return r;
}

using tree_fixture::AddBuilt;

// Members initialise in declaration order, and the order matters: root takes the address of
// root_rec, and each AddBuilt needs its parent to exist. Only root is held by a smart pointer; the
// raw pointers refer to nodes the tree itself frees. The IDs run from 1 for the root to 4 for m2.
struct Tree {
  TMG_rec_t root_rec = Rec(kElementRoot, 0);
  std::unique_ptr<TTMGNode> root{new TTMGNode(&root_rec, 1, nullptr)};
  TTMGNode* teil = AddBuilt(*root, Rec(kElementTeil, 1), 2);
  TTMGNode* m1 = AddBuilt(*teil, Rec(kElementMerkmal, 1, 1), 3);
  TTMGNode* m2 = AddBuilt(*teil, Rec(kElementMerkmal, 1, 2), 4);
};

TEST(NodeTree, SaveToFileWritesTheWholeTree) {
  Tree t;
  const testing::TestFolder folder("node_tree");
  const auto path = folder / "node_tree_save.txt";
  {
    // The inner block ends the stream's life, so its buffer is flushed and the file closed before
    // it is read back.
    std::ofstream f(path);
    EXPECT_EQ(t.root->SaveToFile(f), 0);
  }
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(),
            "User,ID: 1\n"
            "\tPart,ID: 2\n"
            "\t\tCharacteristic,ID: 3\n"
            "\t\tCharacteristic,ID: 4\n");

  std::ofstream bad;  // not open: a write error is raised, never swallowed
  EXPECT_THROW(t.root->SaveToFile(bad), std::runtime_error);
}

TEST(NodeTree, NodeTextsAndNumbers) {
  Tree t;
  // A root carries no part or characteristic number and answers -1.
  EXPECT_EQ(t.root->GetNummer(), -1);
  EXPECT_EQ(t.teil->GetNummer(), 1);
  EXPECT_EQ(t.m2->GetNummer(), 2);
  EXPECT_EQ(t.m2->GetName(), "G: 0 T: 1 M: 2 ID: 4");
  // Part number 0 is refused with 4005 and the old number 1 stays in place.
  EXPECT_EQ(t.teil->SetTeilNummer(0), 4005);
  EXPECT_EQ(t.teil->GetNummer(), 1);
  EXPECT_EQ(t.teil->SetTeilNummer(7), 0);
  EXPECT_EQ(t.teil->GetNummer(), 7);
  swap_handle_t h;
  // Both a node that is a part and a null target give -1; a characteristic with a target copies
  // its handle out.
  EXPECT_EQ(t.teil->GetSwapHandle(&h), -1);
  EXPECT_EQ(t.m1->GetSwapHandle(nullptr), -1);
  t.m1->EditTMGData()->Swap_handle.swap_nr = 12;
  EXPECT_EQ(t.m1->GetSwapHandle(&h), 0);
  EXPECT_EQ(h.swap_nr, 12);

  // Each row pairs a stored type byte with the text expected for ID 5. The last row, type 3, shows
  // that a type without a text gives an empty string, without the ID.
  struct {
    uint8_t typ;
    const char* text;
  } const kinds[] = {{1, "Part,ID: 5"}, {2, "Characteristic,ID: 5"}, {10, "Group,ID: 5"},
                     {11, "Part - group,ID: 5"}, {12, "Characteristic - group,ID: 5"},
                     {20, "User,ID: 5"}, {30, "Superuser,ID: 5"}, {3, ""}};
  for (const auto& k : kinds) {
    TMG_rec_t r = Rec(k.typ, 0);
    TTMGNode n(&r, 5, nullptr);
    EXPECT_EQ(n.GetNodeText(), k.text) << int(k.typ);
  }
}

// Zero and negative IDs are ignored, and once a positive ID is set it is final: 7 is taken, the
// later 9 is not.
TEST(NodeTree, SetIdOnlyOnceAndAboveZero) {
  TTMGNode n(nullptr, false, "");
  n.SetID(0);
  n.SetID(-5);
  EXPECT_EQ(n.ID(), 0);
  n.SetID(7);
  n.SetID(9);
  EXPECT_EQ(n.ID(), 7);
}

TEST(NodeTree, CharacteristicBelowCharacteristicMakesAGroup) {
  Tree t;
  EXPECT_EQ(t.teil->GetTyp(), kElementTeil);
  // a stored byte other than 1 is handed down as it is
  t.m1->pEingabeKonfig_rec()->GlobalAblaufStrg.AlwaysUseMO = 5;
  // Adding a characteristic below m1 changes the type of m1 itself to a characteristic group,
  // while its number stays 1.
  TTMGNode* sub = AddBuilt(*t.m1, Rec(kElementMerkmal, 1, 5), 6);
  EXPECT_EQ(t.m1->GetTyp(), kElementMerkmalGruppe);
  EXPECT_EQ(sub->pEingabeKonfig_rec()->GlobalAblaufStrg.AlwaysUseMO, 5);
  EXPECT_EQ(t.m1->GetNummer(), 1);
  // The search upwards includes the node itself, so m1 is its own topmost characteristic. A part
  // has no characteristic on its way up and gets null.
  EXPECT_EQ(sub->GetTopMostMerkmal(), t.m1);
  EXPECT_EQ(t.m1->GetTopMostMerkmal(), t.m1);
  EXPECT_EQ(t.teil->GetTopMostMerkmal(), nullptr);
  EXPECT_EQ(sub->GetTopMostTeil(), t.teil);
}

// Heap bytes in use now.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer replaces malloc with its own allocator, so the glibc counters would not show
  // these allocations.
  return __sanitizer_get_current_allocated_bytes();
#else
  // uordblks leaves out blocks that malloc maps separately. At glibc's default threshold of 128
  // KB, a configuration of about 72 KB still comes from the arena and is counted.
  return mallinfo2().uordblks;
#endif
}

TEST(NodeTree, AddingCharacteristicsCreatesNoInputConfigurations) {
  Tree t;
  const size_t before = HeapInUse();
  // IDs and numbers run from 10 to 1009, clear of the IDs 1 to 4 of Tree and of the 5000 used
  // below.
  for (int32_t i = 0; i < 1000; ++i) AddBuilt(*t.teil, Rec(kElementMerkmal, 1, 10 + i), 10 + i);
  // The growth is averaged over the 1000 nodes and compared with an eighth of a configuration,
  // about 9 KB. That leaves room for the nodes and the growth of the child list, but not for a
  // configuration per node.
  const size_t grown = HeapInUse() - before;
  // A configuration is about 72 KB; a node without one is a few hundred bytes.
  EXPECT_LT(grown / 1000, sizeof(Eingabekonfig_rec_t) / 8) << grown;
  // Still handed down when the parent's differs from the default.
  t.teil->pEingabeKonfig_rec()->GlobalAblaufStrg.AlwaysUseMO =
      !t.m2->pEingabeKonfig_rec()->GlobalAblaufStrg.AlwaysUseMO;
  // The parent now holds the opposite of what m2 holds, so a new child that merely took the
  // default would fail the comparison.
  TTMGNode* late = AddBuilt(*t.teil, Rec(kElementMerkmal, 1, 5000), 5000);
  EXPECT_EQ(late->pEingabeKonfig_rec()->GlobalAblaufStrg.AlwaysUseMO,
            t.teil->pEingabeKonfig_rec()->GlobalAblaufStrg.AlwaysUseMO);
}

TEST(NodeTree, PositionedListSteps) {
  Tree t;
  TQList& l = t.teil->NodeList;
  TQNode* n = nullptr;
  EXPECT_EQ(l.GetFirstNode(n), 0);
  EXPECT_EQ(n, t.m1);
  // A null reference node means stepping from the position the list remembers, here the one set by
  // GetFirstNode.
  EXPECT_EQ(l.GetNextNode(n, nullptr), 0);
  EXPECT_EQ(n, t.m2);
  // Stepping beyond the last node gives 4001 and clears n. The following step back lands on m2,
  // not on m1.
  EXPECT_EQ(l.GetNextNode(n, nullptr), 4001);
  EXPECT_EQ(n, nullptr);
  EXPECT_EQ(l.GetPrevNode(n, nullptr), 0);
  EXPECT_EQ(n, t.m2);
  TTMGNode stranger(nullptr, false, "");
  // A node that is not in the list gives 4002 and clears n, but the remembered position stays at
  // index 1, that of m2.
  EXPECT_EQ(l.GetNextNode(n, &stranger), 4002);
  EXPECT_EQ(n, nullptr);
  EXPECT_EQ(l.LastUsedNode, 1);
  EXPECT_EQ(l.AddNode(nullptr), 4001);
  EXPECT_EQ(l.RemoveNode(&stranger), 4002);

  TQList empty;
  EXPECT_EQ(empty.GetFirstNode(n), 4001);
  EXPECT_EQ(empty.GetLastNode(n), 4001);

  // inserting: after the last appends, nil appends, before a node goes before it
  TQList ins;
  TTMGNode a(nullptr, false, ""), b(nullptr, false, ""), c(nullptr, false, ""), d(nullptr, false, "");
  ins.AddNode(&a);
  EXPECT_EQ(ins.InsertNode(&b, &a, true), 0);
  EXPECT_EQ(ins.InsertNode(&c, nullptr, false), 0);
  // The third argument chooses after (true) or before (false) the reference node. The list grows
  // from a to a, b, then a, b, c, and now to d, a, b, c.
  EXPECT_EQ(ins.InsertNode(&d, &a, false), 0);
  // A reference node outside the list, or a null node to insert, gives 4001 and leaves the count
  // at 4.
  EXPECT_EQ(ins.InsertNode(&d, &stranger, false), 4001);
  EXPECT_EQ(ins.InsertNode(nullptr, &a, false), 4001);
  ASSERT_EQ(ins.Count(), 4);
  EXPECT_EQ(ins.Items(0), &d);
  EXPECT_EQ(ins.Items(1), &a);
  EXPECT_EQ(ins.Items(2), &b);
  EXPECT_EQ(ins.Items(3), &c);
}

TEST(NodeTree, ChildNavigation) {
  Tree t;
  TQNode* p = nullptr;
  EXPECT_EQ(t.teil->GetPrevNodeDirect(p, t.m1), 4002);
  EXPECT_EQ(t.teil->GetNextNodeDirect(p, t.m2), 4002);
  // Two failures are told apart: 4002 for a child without a neighbour on that side, 4006 for a
  // node that is not a child of teil at all.
  EXPECT_EQ(t.teil->GetPrevNodeDirect(p, t.root.get()), 4006);
  EXPECT_EQ(t.teil->GetNextNodeDirect(p, t.m1), 0);
  EXPECT_EQ(p, t.m2);
  EXPECT_EQ(t.m1->GetFirstNodeDirect(p), 4002);

  TTMGNode* c = nullptr;
  // With a null reference, stepping forward starts at the first child and stepping back at the
  // last, whatever was returned before.
  EXPECT_EQ(t.teil->GetNextChild(c, nullptr), 0);
  EXPECT_EQ(c, t.m1);
  EXPECT_EQ(t.teil->GetPrevChild(c, nullptr), 0);
  EXPECT_EQ(c, t.m2);

  TTMGNode* a1 = AddBuilt(*t.m1, Rec(kElementMerkmal, 1, 9), 9);
  std::vector<TQNode*> all{t.root.get()};
  // The recursive form appends to what the vector holds, so the root put in beforehand stays, and
  // each node comes before its own children. The flat form below replaces the contents.
  t.teil->GetChildren(all, true);
  EXPECT_EQ(all, (std::vector<TQNode*>{t.root.get(), t.m1, a1, t.m2}));
  t.teil->GetChildren(all, false);
  EXPECT_EQ(all, (std::vector<TQNode*>{t.m1, t.m2}));

  // The height counts the steps up to the root: m1, teil, root make 3.
  EXPECT_EQ(a1->GetHeight(), 3);
  EXPECT_TRUE(a1->IsAParentNode(t.root.get()));
  EXPECT_FALSE(a1->IsAParentNode(a1));
  std::vector<TQNode*> parents;
  // Parents are listed from the nearest up to the root, without the node itself.
  a1->GetParents(&parents);
  EXPECT_EQ(parents, (std::vector<TQNode*>{t.m1, t.teil, t.root.get()}));
}

// The destructor has to unlink the node from its parent; otherwise freeing the tree at the end of
// the test would delete m1 a second time.
TEST(NodeTree, FreeingANodeTakesItOutOfItsParent) {
  Tree t;
  delete t.m1;  // the parent must not free it again
  ASSERT_EQ(t.teil->GetChildrenCount(), 1);
  TQNode* first = nullptr;
  t.teil->GetFirstNodeDirect(first);
  EXPECT_EQ(first, t.m2);
}

TEST(NodeTree, CloneCopiesSubtreeAndConfigurations) {
  Tree t;
  t.teil->EditTMGData()->SPP = 5;
  t.teil->EditTMGData()->GroupNodeInfo = "x";
  t.teil->EditTMGData()->MarkComment = "kept";
  t.teil->pEingabeKonfig_rec()->GlobalAblaufStrg.AlwaysUseMO = true;
  t.teil->pEingabeKonfigTemplate_rec()->GlobalAblaufStrg.KeinManuellerWechsel = true;
  t.m2->Cloning = true;  // kept out of the clone
  // False clones the children as well, true the node alone. SPP and GroupNodeInfo start afresh in
  // the clone, while the ID, MarkComment and both configurations are carried over.
  std::unique_ptr<TTMGNode> c(t.teil->Clone(false));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->Cloned);
  EXPECT_EQ(c->CloneRoot, t.teil);
  EXPECT_EQ(c->ID(), 2);
  EXPECT_EQ(c->PTMGData->SPP, 0);
  EXPECT_EQ(c->PTMGData->GroupNodeInfo, "");
  EXPECT_EQ(c->PTMGData->MarkComment, "kept");
  EXPECT_TRUE(c->pEingabeKonfig_rec()->GlobalAblaufStrg.AlwaysUseMO);
  EXPECT_TRUE(c->pEingabeKonfigTemplate_rec()->GlobalAblaufStrg.KeinManuellerWechsel);
  ASSERT_EQ(c->GetChildrenCount(), 1);
  TQNode* child = nullptr;
  c->GetFirstNodeDirect(child);
  EXPECT_EQ(child->ID(), 3);
  // The cloned child must point to the cloned parent; a pointer to the original would tie the two
  // trees together.
  EXPECT_EQ(child->UpperNode, c.get());

  std::unique_ptr<TTMGNode> alone(t.teil->Clone(true));
  EXPECT_EQ(alone->GetChildrenCount(), 0);
}

// A node class whose construction fails for one id: the clone of its parent keeps what was built.
class TFailingNode : public TTMGNode {
 public:
  using TTMGNode::TTMGNode;
  // Clone creates its nodes through this virtual method and passes the source node's ID, so a test
  // picks the node that fails by giving it ID 13.
  TTMGNode* CreateNode(const TMG_rec_t* rec, int32_t id,
                       const Eingabekonfig_rec_t* def) const override {
    if (id == 13) throw std::runtime_error("no memory");
    return new TFailingNode(rec, id, def);
  }
};

TEST(NodeTree, FailedCloneGivesNilOrThePartBuilt) {
  TMG_rec_t r = Rec(kElementTeil, 1);
  TFailingNode failing_root(&r, 13, nullptr);
  // When the top node itself cannot be built, the exception does not reach the caller; the result
  // is null.
  EXPECT_EQ(failing_root.Clone(false), nullptr);

  TFailingNode root(&r, 1, nullptr);
  // These nodes are constructed directly rather than through CreateNode, so building the source
  // node with ID 13 does not throw. Only cloning it does, and the clone is left with the child of
  // ID 2.
  root.AddNode(new TFailingNode(&r, 2, nullptr));
  root.AddNode(new TFailingNode(&r, 13, nullptr));
  std::unique_ptr<TTMGNode> c(root.Clone(false));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetChildrenCount(), 1);
}

TEST(NodeTree, DynamicSamplingReachesDirectChildrenOnly) {
  Tree t;
  TTMGNode* sub = AddBuilt(*t.m1, Rec(kElementMerkmal, 1, 5), 6);
  EXPECT_TRUE(sub->Dynamisiert());
  // The change covers teil and its direct child m1; sub lies two levels below and keeps its flag.
  t.teil->SetDynamisiert(false);
  EXPECT_FALSE(t.teil->Dynamisiert());
  EXPECT_FALSE(t.m1->Dynamisiert());
  EXPECT_TRUE(sub->Dynamisiert());
}

TEST(NodeTree, ValueCacheReplacesRecomputedValues) {
  Tree t;
  double v = 0;
  bool ok = false;
  int32_t n = 0;
  EXPECT_FALSE(t.m1->GetValueFromCache(1, 2, 3, v, ok, n));
  EXPECT_TRUE(t.m1->AddValueToCache(1, 2, 3, 1.0, true, 10));
  // The three leading numbers form the key. The second call with 1, 2, 3 overwrites value, flag
  // and count, and 1, 2, 4 adds an entry, so the list holds two.
  EXPECT_TRUE(t.m1->AddValueToCache(1, 2, 3, 2.0, false, 11));
  EXPECT_TRUE(t.m1->AddValueToCache(1, 2, 4, 9.0, true, 1));
  ASSERT_TRUE(t.m1->GetValueFromCache(1, 2, 3, v, ok, n));
  EXPECT_EQ(v, 2.0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(n, 11);
  EXPECT_EQ(t.m1->CharCache()->CacheList.size(), 2u);
  // Values cached before an evaluation must not be found after it has started.
  t.m1->DoBeforeEvaluation();
  EXPECT_FALSE(t.m1->GetValueFromCache(1, 2, 3, v, ok, n));
}

TEST(NodeTree, OriginalKeysSaveFilterAndSaving) {
  Tree t;
  EXPECT_FALSE(t.m1->ContainsOriginalPartDBKey(1));
  t.m1->AddOriginalDBKeys(1, 2);
  t.m1->AddOriginalDBKeys(1, 2);
  EXPECT_TRUE(t.m1->ContainsOriginalDBKeys(1, 2));
  EXPECT_FALSE(t.m1->ContainsOriginalDBKeys(1, 3));
  EXPECT_TRUE(t.m1->ContainsOriginalPartDBKey(1));
  t.m1->RemoveOriginalDBKeys();
  EXPECT_FALSE(t.m1->ContainsOriginalDBKeys(1, 2));

  // A negative start leaves the filter inactive even with a valid end.
  t.m1->SetSaveFiler(-1, 5);
  EXPECT_FALSE(t.m1->IsSaveFilterActive());
  t.m1->SetSaveFiler(2, 5);
  EXPECT_TRUE(t.m1->IsSaveFilterActive());
  EXPECT_EQ(t.m1->PTMGData->FilterWertNrEnd, 5);
  t.m1->ResetSaveFilter();
  EXPECT_FALSE(t.m1->IsSaveFilterActive());

  for (int gc : {55, 56, 65, 66, 84, 91, 98, 99}) {
    t.m1->EditTMGData()->GC_Typ = gc;
    EXPECT_FALSE(t.m1->HaveToSaveValues()) << gc;
  }
  t.m1->EditTMGData()->GC_Typ = 57;
  EXPECT_TRUE(t.m1->HaveToSaveValues());
  // Gruppen_typ 3 rules out saving even though GC_Typ 57 alone allows it.
  t.m1->EditTMGData()->Gruppen_typ = 3;
  EXPECT_FALSE(t.m1->HaveToSaveValues());
}

TEST(NodeTree, SortNodesRecursively) {
  Tree t;
  TTMGNode* a = AddBuilt(*t.m2, Rec(kElementMerkmal, 1, 8), 8);
  TTMGNode* b = AddBuilt(*t.m2, Rec(kElementMerkmal, 1, 7), 7);
  // The comparator returns a negative, zero or positive number; y minus x puts higher IDs first.
  // Sorting from the root with recursion gives the order 4, 8, 7, 3 below teil, with 8 and 7 as
  // children of m2.
  auto by_id_desc = [](TQNode* x, TQNode* y) { return y->ID() - x->ID(); };
  t.root->SortNodes(by_id_desc, true);
  std::vector<TQNode*> all;
  t.teil->GetChildren(all, true);
  EXPECT_EQ(all, (std::vector<TQNode*>{t.m2, a, b, t.m1}));
}

TEST(NodeTree, VirtualConstructorConfigurations) {
  Eingabekonfig_rec_t def;
  std::memset(static_cast<void*>(&def), 0, sizeof(def));
  InitEingabeKonfigRec(&def);
  def.GlobalAblaufStrg.KeinManuellerWechsel = true;
  TMG_rec_t r = Rec(kElementTeil, 1);
  // The configuration passed in becomes the node's template only; the node's own configuration
  // does not take over the flag.
  TTMGNode n(&r, 3, &def);
  EXPECT_TRUE(n.pEingabeKonfigTemplate_rec()->GlobalAblaufStrg.KeinManuellerWechsel);
  EXPECT_FALSE(n.pEingabeKonfig_rec()->GlobalAblaufStrg.KeinManuellerWechsel);
  EXPECT_GT(n.PTMGData->DT_Create, 0);
  // Both pointers must refer to the same record, so a change through one is seen through the
  // other.
  EXPECT_EQ(n.PData, n.PTMGData);
  EXPECT_TRUE(n.Dynamisiert());
  EXPECT_EQ(n.ID(), 3);
}

}  // namespace
}  // namespace lorvik
