// The node-record fields of a part/characteristic/group tree node as the tree walks read them:
// 0 (false) for a nil node or a node without a node record.
#pragma once

#include <cstdint>

#include "datamodel/tmg_rec.h"
#include "datamodel/tq_nodes.h"

namespace lorvik {

inline const TMG_rec_t* TMGDataOf(const TTMGNode* n) { return n != nullptr ? n->PTMGData : nullptr; }
inline int32_t TeilNrOf(const TTMGNode* n) { return TMGDataOf(n) != nullptr ? TMGDataOf(n)->Teil_Nr : 0; }
inline int32_t MerkmalNrOf(const TTMGNode* n) { return TMGDataOf(n) != nullptr ? TMGDataOf(n)->Merkmal_Nr : 0; }
inline int32_t GruppeNrOf(const TTMGNode* n) { return TMGDataOf(n) != nullptr ? TMGDataOf(n)->Gruppe_Nr : 0; }
inline uint8_t TypOf(const TTMGNode* n) { return TMGDataOf(n) != nullptr ? TMGDataOf(n)->ElementTyp : 0; }
// A part or part group; a characteristic or characteristic group.
inline bool IsTeilTyp(const TTMGNode* n) { return TypOf(n) == kElementTeil || TypOf(n) == kElementTeilGruppe; }
inline bool IsMerkmalTyp(const TTMGNode* n) {
  return TypOf(n) == kElementMerkmal || TypOf(n) == kElementMerkmalGruppe;
}

}  // namespace lorvik
