// The callback walk over the part/characteristic/group tree and the study steps built on it.
// Callbacks run synchronously; an exception in one is logged, its flags are cleared, it counts
// as 0 and the walk goes on. Not thread-safe (see tmg_navigation.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "datamodel/tmg_navigation.h"

namespace lorvik {

// Parts and groups: Stop ends the walk, SkipChildren (parts) passes over what follows up to the
// next part. Each callback exists as a plain function and as a bound member.
using TMGNodeCallback = int32_t (*)(TTMGNode* Node, bool& Stop, bool& SkipChildren, void* UserData);
using TMGMerkmalCallback = int32_t (*)(TTMGNode* Node, bool& Stop, void* UserData);
using TMGNodeMethod = std::function<int32_t(TTMGNode* Node, bool& Stop, bool& SkipChildren, void* UserData)>;
using TMGMerkmalMethod = std::function<int32_t(TTMGNode* Node, bool& Stop, void* UserData)>;

// The callbacks of one walk; any may be absent.
struct TMGWalkCallbacks {
  TMGNodeCallback TeilFunc = nullptr;
  TMGMerkmalCallback MerkmalFunc = nullptr;
  TMGNodeCallback GruppeFunc = nullptr;
  TMGNodeMethod TeilMethod;
  TMGMerkmalMethod MerkmalMethod;
  TMGNodeMethod GruppeMethod;
};

// An entry of mode 8: the first node decides, the second and third are further characteristics.
using TMGNodeEntry = std::array<TTMGNode*, 3>;

// Walk modes.
enum : int32_t {
  kWalkAll = 1,
  kWalkTeil = 2,
  kWalkNodeList = 4,
  kWalkEntryList = 8,
  kWalkTeilMerkmal = 16,
  kWalkGroupMembers = 32,
  kWalkRange = 64,
  kWalkTeilOnly = 256,
  kWalkTeile = 512,
  kWalkCircular = 1024,
  kWalkAll2 = 4096,
  kWalkTeilMerkmalDirect = 8192,
  kWalkFrom = 16384,
};

// The OR of all callback results; 4006 for an unknown mode.
int TMGForEachNode(TMGList_rec_t* List, int32_t Mode, int32_t N, int32_t MerkmalNr,
                   int32_t GruppeNr, const std::vector<TTMGNode*>* NodeList,
                   const std::vector<TMGNodeEntry*>* EntryList, const TMGWalkCallbacks& Callbacks,
                   void* UserData, const list_search_rec_t* Search, int32_t Status,
                   bool PartsUnfiltered);
// The subtree walks (modes 1, 2, 4096, 16384).
int TMGWalkFromStart(TMGList_rec_t* List, int32_t Mode, int32_t N, int32_t MerkmalNr,
                     int32_t GruppeNr, const TMGWalkCallbacks& Callbacks, void* UserData,
                     const list_search_rec_t* Search, int32_t Status, bool PartsUnfiltered);
// The selective modes; EndN and EndMerkmalNr close the range of mode 64.
int TMGForEachNodeByMode(TMGList_rec_t* List, int32_t Mode, int32_t N, int32_t MerkmalNr,
                         int32_t GruppeNr, const std::vector<TTMGNode*>* NodeList,
                         const std::vector<TMGNodeEntry*>* EntryList,
                         const TMGWalkCallbacks& Callbacks, void* UserData,
                         const list_search_rec_t* Search, int32_t Status, bool PartsUnfiltered,
                         int32_t EndN, int32_t EndMerkmalNr);
int TMGWalkSubtree(TMGList_rec_t* List, TTMGNode* Node, bool& Stop, bool& SkipChildren,
                   const TMGWalkCallbacks& Callbacks, void* UserData,
                   const list_search_rec_t* Search, int32_t PartStatus, int32_t CharStatus);
int TMGVisitTeil(TTMGNode* Node, bool& SkipChildren, bool& Stop, TMGNodeCallback TeilFunc,
                 const TMGNodeMethod& TeilMethod, void* UserData);
int TMGVisitMerkmal(TTMGNode* Node, bool& Stop, TMGMerkmalCallback MerkmalFunc,
                    const TMGMerkmalMethod& MerkmalMethod, void* UserData,
                    const list_search_rec_t* Search);
int TMGVisitGruppe(TTMGNode* Node, bool& SkipChildren, bool& Stop, TMGNodeCallback GruppeFunc,
                   const TMGNodeMethod& GruppeMethod, void* UserData,
                   const list_search_rec_t* Search);

// Studies: nodes of Gruppen_typ 14. A study start is a characteristic (group) node of type 14
// with Status bit 0 set below a parent that is not of type 14. Each gives 0 and the node, or -1
// and nil.
int TMGGetFirstVD5Study(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr);
int TMGGetLastVD5Study(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr);
int TMGGetNextVD5Study(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* StartNode, int32_t TeilNr);
int TMGGetPrevVD5Study(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* StartNode, int32_t TeilNr);
// The outermost node of type 14 among StartNode and its ancestors.
int TMGGetVD5StudyOfNode(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* StartNode);

}  // namespace lorvik
