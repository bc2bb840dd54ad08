#include <gtest/gtest.h>

#include <memory>

#include "datamodel/tq_nodes.h"

namespace lorvik {
namespace {

TTMGNode* AddTyped(TTMGNode& parent, uint8_t typ, int32_t nr, int32_t gruppen_typ = 0) {
  TMG_rec_t r;
  r.ElementTyp = typ;
  r.Teil_Nr = 1;
  r.Merkmal_Nr = typ == kElementTeil ? 0 : nr;
  r.Gruppe_Nr = typ == kElementGruppe ? nr : 0;
  r.Gruppen_typ = gruppen_typ;
  r.Status = kStatusSelected;
  TTMGNode* n = parent.CreateNode(&r, nr, nullptr);
  parent.AddNode(n);
  return n;
}

struct StatusTree {
  std::unique_ptr<TTMGNode> root{new TTMGNode(nullptr, false, "")};
  TTMGNode* teil = AddTyped(*root, kElementTeil, 1);
  TTMGNode* plain = AddTyped(*teil, kElementMerkmal, 2);
  TTMGNode* group = AddTyped(*teil, kElementMerkmalGruppe, 3, 2);
  TTMGNode* sub1 = AddTyped(*group, kElementMerkmal, 4);
  TTMGNode* sub2 = AddTyped(*group, kElementMerkmal, 5);
  TTMGNode* sub3 = AddTyped(*group, kElementMerkmal, 6);
};

TEST(NodeStatus, GroupingTable) {
  StatusTree t;
  list_search_rec_t s;
  s.use_grouping = true;
  s.Groupings_set.set(0);
  EXPECT_TRUE(t.plain->CheckStatus(1, &s));
  EXPECT_FALSE(t.sub1->CheckStatus(1, &s));
  EXPECT_FALSE(t.group->CheckStatus(1, &s));

  s.Groupings_set.reset();
  s.Groupings_set.set(1);
  s.use_Gruppentyp_Parent = true;
  EXPECT_EQ(t.group->EffectiveGroupType(), 10);
  s.gruppentyp_set_Parent.set(10);
  EXPECT_TRUE(t.group->CheckStatus(1, &s));
  s.gruppentyp_set_Parent.reset();
  s.gruppentyp_set_Parent.set(2);
  EXPECT_FALSE(t.group->CheckStatus(1, &s));
  t.sub3->IsVirtualMerkmal = true;  // only two real sub-characteristics: its own type counts
  EXPECT_EQ(t.group->EffectiveGroupType(), 2);
  EXPECT_TRUE(t.group->CheckStatus(1, &s));

  // {2}: characteristics inside a group; {3}: top-level groups
  s.Groupings_set.reset();
  s.Groupings_set.set(2);
  EXPECT_TRUE(t.sub1->CheckStatus(1, &s));
  EXPECT_FALSE(t.plain->CheckStatus(1, &s));
  s.Groupings_set.set(3);
  EXPECT_TRUE(t.group->CheckStatus(1, &s));
  s.use_GrpTyp_UpprParent = true;  // its effective type 2 is not in the empty set
  EXPECT_FALSE(t.group->CheckStatus(1, &s));
  s.grptyp_set_UpprParent.set(2);
  EXPECT_TRUE(t.group->CheckStatus(1, &s));
}

TEST(NodeStatus, FilterSteps) {
  StatusTree t;
  EXPECT_TRUE(t.plain->CheckStatus(0, nullptr));
  list_search_rec_t s;
  s.ShowHilfsknoten = true;
  t.plain->ToggleNode(2);
  EXPECT_FALSE(t.plain->CheckStatus(1, &s));
  EXPECT_TRUE(t.plain->CheckStatus(0, &s));

  TTMGNode* g = AddTyped(*t.teil, kElementGruppe, 7);
  EXPECT_FALSE(g->CheckStatus(0, &s));  // true groups only when allowed
  s.AllowTrueGroups = true;
  EXPECT_TRUE(g->CheckStatus(0, &s));

  s.use_merkmalsart = true;
  s.merkmalsart_set.set(1);
  s.merkmalsart_attr_set.set(0);
  t.sub1->EditTMGData()->MerkmalsArt = 1;
  t.sub1->EditTMGData()->NstArtAttr = 2;
  EXPECT_FALSE(t.sub1->CheckStatus(0, &s));
  t.sub1->EditTMGData()->NstArtAttr = 0;
  EXPECT_TRUE(t.sub1->CheckStatus(0, &s));
  t.sub1->EditTMGData()->MerkmalsArt = 9;
  EXPECT_FALSE(t.sub1->CheckStatus(0, &s));
  s.use_merkmalsart = false;

  s.use_gc_typ = true;
  s.gc_typ_set.set(110);
  t.sub1->EditTMGData()->GC_Typ = 110;
  EXPECT_TRUE(t.sub1->CheckStatus(0, &s));
  t.sub1->EditTMGData()->GC_Typ = 200;
  EXPECT_FALSE(t.sub1->CheckStatus(0, &s));
  s.use_gc_typ = false;

  t.sub1->SetIsHilfsknoten(true);
  EXPECT_EQ(t.sub1->PTMGData->Status & kStatusHilfsknoten, kStatusHilfsknoten);
  s.ShowHilfsknoten = false;
  EXPECT_FALSE(t.sub1->CheckStatus(0, &s));
}

TEST(NodeStatus, ToggleAndDeleteCodes) {
  StatusTree t;
  EXPECT_EQ(t.plain->ToggleNode(3), -999);
  EXPECT_EQ(t.plain->ToggleNodeInputDeact(0), -999);
  EXPECT_EQ(t.plain->ToggleNode(0), 0);
  EXPECT_FALSE(t.plain->IsSelected());
  EXPECT_EQ(t.plain->PTMGData->Status, kStatusDeselected);
  EXPECT_EQ(t.plain->ToggleNode(0), 0);
  EXPECT_EQ(t.plain->PTMGData->Status, kStatusSelected);
  EXPECT_EQ(t.plain->ToggleNodeInputDeact(2), 0);
  EXPECT_TRUE(t.plain->GetEingabeGesperrt());

  TTMGNode bare(nullptr, false, "");
  bare.EditTMGData()->ElementTyp = kElementMerkmal;
  EXPECT_EQ(bare.ToggleNode(1), 4007);
  EXPECT_EQ(bare.DeleteMerkmalNode(false), 4007);

  EXPECT_EQ(t.sub1->DeleteMerkmalNode(false), 0);
  EXPECT_TRUE(t.sub1->IsDeleted());
  EXPECT_FALSE(t.sub1->IsSelected());
  EXPECT_EQ(t.sub1->ToggleNode(1), 4007);
  EXPECT_EQ(t.group->PTMGData->fChangeStatus & kChangeChild, kChangeChild);
  EXPECT_EQ(t.teil->PTMGData->fChangeStatus & kChangeChild, kChangeChild);
  EXPECT_EQ(t.sub1->DeleteMerkmalNode(true), 0);
  EXPECT_TRUE(t.sub1->IsSelected());
  EXPECT_EQ(t.teil->PTMGData->fChangeStatus & kChangeChild, kChangeChild);
}

TEST(NodeStatus, K2080Conversions) {
  EXPECT_EQ(K2080ToStatus(0), 0x1u);
  EXPECT_EQ(K2080ToStatus(1), 0x10000000u);
  EXPECT_EQ(K2080ToStatus(0x1 | 0x4 | 0x40 | 0x800), 0x10000804u);
  EXPECT_EQ(StatusToK2080(0x1), 0u);
  EXPECT_EQ(StatusToK2080(0x10000004), 0x5u);
  EXPECT_EQ(CodeToDynState(3), TDynState::dsSkipLot);
  EXPECT_EQ(CodeToDynState(7), TDynState::dsNone);
}

TEST(NodeStatus, ValueChangeRange) {
  struct {
    int32_t wertnr, insert, before, after;
  } const cases[] = {{10, 3, 5, 12}, {10, 3, 20, 23}, {10, -2, 11, 9}, {10, -2, 15, 13},
                     {10, 0, 5, 10}, {10, 0, 20, 20}};
  for (const auto& c : cases) {
    StatusTree t;
    t.sub1->EditTMGData()->n_max_change = c.before;
    t.sub1->EditTMGData()->n_min_change = 100;
    t.sub1->NotifyWertChange(c.wertnr, false, c.insert);
    EXPECT_EQ(t.sub1->PTMGData->n_max_change, c.after) << c.before << " " << c.insert;
    EXPECT_EQ(t.sub1->PTMGData->n_min_change, c.wertnr);
    EXPECT_EQ(t.group->PTMGData->fChangeStatus & kChangeChildValues, kChangeChildValues);
  }
}

TEST(NodeStatus, LocksAndEditability) {
  StatusTree t;
  EXPECT_TRUE(t.plain->IsMerkmalEditierbar());
  t.plain->EditTMGData()->Gruppen_typ = 19;
  EXPECT_FALSE(t.plain->IsMerkmalEditierbar());
  t.plain->EditTMGData()->Gruppen_typ = 0;
  t.plain->EditTMGData()->MerkmalsArt = 6;
  t.plain->EditTMGData()->NstArtAttr = 2;
  EXPECT_FALSE(t.plain->IsMerkmalEditierbar());

  t.teil->EditTMGData()->StatusEx = kStatusExLockPasses | kStatusExValueLocked;
  t.plain->LockNodeFromParent(t.teil);
  EXPECT_TRUE(t.plain->IsLocked());
  EXPECT_TRUE(t.plain->IsValueLocked());
  t.teil->ChangeNodeStatusForAllNodes(~kStatusExLocked);
  EXPECT_FALSE(t.plain->IsLocked());
  EXPECT_TRUE(t.plain->IsValueLocked());
}

}  // namespace
}  // namespace lorvik
