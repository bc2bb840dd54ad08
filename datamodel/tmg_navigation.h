// Navigation over the part/characteristic/group tree: lookups by number, first/last/next/previous
// part, characteristic and group (also filtered by a status mask and a search record), and single
// pre-order steps. Found nodes come back through `Node`; the result is 0 or one of the codes below.
// A node without a node record never matches a lookup or a mask. Numbers follow the tree's
// numbering: consecutive from 1 in depth-first order.
// Not thread-safe: the child-list cursors and the current node of the record change.
#pragma once

#include <cstdint>

#include "core/list_search_rec.h"
#include "datamodel/tmg_list.h"
#include "datamodel/tq_nodes.h"

namespace lorvik {

inline constexpr int kNavFound = 0;
inline constexpr int kNavNoFurtherPart = 2;     // no later part has a characteristic
inline constexpr int kNavNoHandle = 32;         // swap handle: node or output missing
inline constexpr int kNavNoChildList = 4001;    // past the last or first child
inline constexpr int kNavNotFound = 4002;
inline constexpr int kNavCharLevel = 4004;      // a part count met a characteristic-level node
inline constexpr int kNavOutOfRange = 4006;     // number outside a step's range, empty tree, bad mode
inline constexpr int kNavNotAMerkmal = -990;
inline constexpr int kNavSiblingWithoutPart = -999;

// A node passes a mask M when M is 0 or its Status shares a bit with M, and then the search record.
bool TMGNodePasses(const TTMGNode* Node, int32_t Status, const list_search_rec_t* Search);
// The search filter alone: true without a search record.
bool TMGNodeMatchesSearch(const TTMGNode* Node, const list_search_rec_t* Search);

// ---- basic lookups and steps ----
void TMGSetCurrent(TMGList_rec_t* List, int32_t TeilNr, int32_t MerkmalNr, TTMGNode* Node);
// No position cache is kept: always false, Node untouched.
bool TMGFindCachedMerkmal(TMGList_rec_t* List, int32_t TeilNr, int32_t MerkmalNr, TTMGNode*& Node);
int TMGFindTeil(TMGList_rec_t* List, int32_t& Count, TTMGNode*& Node, TTMGNode* StartNode, int32_t N);
int TMGFindMerkmal(TMGList_rec_t* List, int32_t& Count, TTMGNode*& Node, TTMGNode* StartNode,
                   int32_t N);
int TMGFindGruppe(TMGList_rec_t* List, int32_t& Count, TTMGNode*& Node, TTMGNode* StartNode,
                  int32_t N, bool SkipParts);
int TMGGetTeil(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr);
int TMGGetMerkmal(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t MerkmalNr);
int TMGGetGruppe(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t GruppeNr,
                 TTMGNode* StartNode, bool SkipParts);
int TMGGetUpperNode(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* StartNode);
int TMGGetNextChild(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* Parent, TTMGNode* Current);
int TMGGetPrevChild(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* Parent, TTMGNode* Current);
int TMGGetLastDescendant(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* StartNode, bool OneLevel);
int TMGGetNextNodePreorder(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* StartNode,
                           bool SkipChildren);
int TMGGetPrevNodePreorder(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* StartNode,
                           bool OneLevel);
int GetMerkmalSwapHandle(const TTMGNode* Node, swap_handle_t* Handle);

// ---- parts, characteristics, groups ----
int TMGGetFirstTeil(TMGList_rec_t* List, TTMGNode*& Node);
int TMGGetLastTeil(TMGList_rec_t* List, TTMGNode*& Node);
int TMGGetNextTeil(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr);
int TMGGetPrevTeil(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr);
int TMGGetFirstMerkmal(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr);
int TMGGetLastMerkmal(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, bool OneLevel);
int TMGGetNextMerkmal(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t MerkmalNr,
                      bool AsSibling);
int TMGGetPrevMerkmal(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t MerkmalNr,
                      bool AsSibling);
// Groups below part TeilNr (> 0), of the whole tree (0), or outside every part (< 0).
int TMGGetFirstGruppe(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr);
int TMGGetLastGruppe(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr);
int TMGGetNextGruppe(TMGList_rec_t* List, TTMGNode*& Node, int32_t GruppeNr, int32_t TeilNr);
int TMGGetPrevGruppe(TMGList_rec_t* List, TTMGNode*& Node, int32_t GruppeNr, int32_t TeilNr);

// ---- status variants ----
int TMGGetFirstTeilStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t Status);
int TMGGetLastTeilStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t Status);
int TMGGetNextTeilStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t Status);
int TMGGetPrevTeilStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t Status);
int TMGGetNthTeilStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t Count, int32_t Status);
// TeilNr 0 (or below) steps over the whole tree by the characteristics' running position there.
int TMGGetFirstMerkmalStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t Status,
                             const list_search_rec_t* Search);
int TMGGetLastMerkmalStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t Status,
                            const list_search_rec_t* Search, bool SkipAuxNodes);
int TMGGetNextMerkmalStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr,
                            int32_t MerkmalNr, bool AsSibling, int32_t Status,
                            const list_search_rec_t* Search, bool SkipAuxNodes);
int TMGGetPrevMerkmalStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr,
                            int32_t MerkmalNr, bool AsSibling, int32_t Status,
                            const list_search_rec_t* Search, bool SkipAuxNodes);
int TMGGetNthMerkmalStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t Count,
                           int32_t Status);
int TMGGetNthMerkmalStatusDirect(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr,
                                 int32_t Count, int32_t Status);
int TMGGetNextMerkmalInTree(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* StartNode,
                            bool SkipChildren, int32_t Status, bool SkipAuxNodes);
int TMGGetPrevMerkmalInTree(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* StartNode,
                            bool OneLevel, int32_t Status);

}  // namespace lorvik
