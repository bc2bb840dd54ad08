// Trees for the navigation and walk tests, built the way the kernel builders build them: the
// virtual constructor and AddNode. Each node carries its name as its dummy name.
#pragma once

#include <memory>
#include <string>

#include "datamodel/tmg_list.h"
#include "datamodel/tq_nodes.h"

namespace lorvik::tree_fixture {

struct TreeFixture {
  std::unique_ptr<TTMGNode> root;
  TMGList_rec_t list;

  TreeFixture();
  TTMGNode* Add(TTMGNode* parent, const std::string& name, uint8_t typ, int32_t teil, int32_t merkmal = 0,
                int32_t gruppe = 0, uint32_t status = kStatusSelected);
};

std::string Name(const TTMGNode* n);

// A child of `parent` made as the builders make it: the virtual constructor, then AddNode.
// Throws std::runtime_error when AddNode refuses it.
TTMGNode* AddBuilt(TTMGNode& parent, const TMG_rec_t& rec, int32_t id);

// R
//   P1                 part 1
//     C1  CG(C3 C4)  C5  characteristics 1..5 of part 1 (CG a characteristic group)
//   P2                 part 2
//     D1  G1(D2)       characteristics 1, 2 of part 2; G1 group 1
//   P3                 part 3, no characteristics
//   G2                 group 2, outside the parts
struct MainTree : TreeFixture {
  TTMGNode* P1 = Add(root.get(), "P1", kElementTeil, 1);
  TTMGNode* C1 = Add(P1, "C1", kElementMerkmal, 1, 1);
  TTMGNode* CG = Add(P1, "CG", kElementMerkmalGruppe, 1, 2);
  TTMGNode* C3 = Add(CG, "C3", kElementMerkmal, 1, 3);
  TTMGNode* C4 = Add(CG, "C4", kElementMerkmal, 1, 4);
  TTMGNode* C5 = Add(P1, "C5", kElementMerkmal, 1, 5);
  TTMGNode* P2 = Add(root.get(), "P2", kElementTeil, 2);
  TTMGNode* D1 = Add(P2, "D1", kElementMerkmal, 2, 1);
  TTMGNode* G1 = Add(P2, "G1", kElementGruppe, 2, 0, 1);
  TTMGNode* D2 = Add(G1, "D2", kElementMerkmal, 2, 2);
  TTMGNode* P3 = Add(root.get(), "P3", kElementTeil, 3);
  TTMGNode* G2 = Add(root.get(), "G2", kElementGruppe, 0, 0, 2);
};

}  // namespace lorvik::tree_fixture
