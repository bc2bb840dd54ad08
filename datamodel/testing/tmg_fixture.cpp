/*
 * Builds small node trees for tests: the constructor makes an unnamed-part root and registers it
 * with the list, and further nodes are made by their parent and appended at once, so call order
 * sets sibling order.
 */
#include "datamodel/testing/tmg_fixture.h"

#include <stdexcept>

namespace lorvik::tree_fixture {

TreeFixture::TreeFixture() {
  TMG_rec_t r;
  r.ElementTyp = kElementRoot;
  root = std::make_unique<TTMGNode>(&r, 0, nullptr);
  root->SetDummyName("R");
  // The list only borrows the root; the fixture's unique_ptr owns it, so the list must not be used
  // after the fixture is gone.
  list.RootNode = root.get();
}

TTMGNode* TreeFixture::Add(TTMGNode* parent, const std::string& name, uint8_t typ, int32_t teil, int32_t merkmal,
                           int32_t gruppe, uint32_t status) {
  TMG_rec_t r;
  r.ElementTyp = typ;
  r.Teil_Nr = teil;
  r.Merkmal_Nr = merkmal;
  r.Gruppe_Nr = gruppe;
  r.Status = status;
  TTMGNode* n = parent->CreateNode(&r, 0, nullptr);
  parent->AddNode(n);
  n->SetDummyName(name);
  return n;
}

std::string Name(const TTMGNode* n) { return n != nullptr ? n->DummyName() : "nil"; }

TTMGNode* AddBuilt(TTMGNode& parent, const TMG_rec_t& rec, int32_t id) {
  TTMGNode* node = parent.CreateNode(&rec, id, nullptr);
  const int code = parent.AddNode(node);
  if (code != 0) throw std::runtime_error("AddNode refused a node: " + std::to_string(code));
  return node;
}

}  // namespace lorvik::tree_fixture
