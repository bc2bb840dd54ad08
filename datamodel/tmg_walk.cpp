#include "datamodel/tmg_walk.h"

#include <unordered_set>
#include <utility>

#include "core/exception_log.h"
#include "datamodel/tmg_node_fields.h"

namespace lorvik {

namespace {

// One callback call: an exception is logged and clears the callback's flags; it counts as 0.
template <class Call>
int32_t Guarded(Call&& call, bool& Stop, bool* SkipChildren) {
  try {
    return call();
  } catch (...) {
    NotifyHandledException();
    Stop = false;
    if (SkipChildren != nullptr) *SkipChildren = false;
    return 0;
  }
}

int32_t VisitMerkmalGuarded(TTMGNode* n, bool& Stop, const TMGWalkCallbacks& cb, void* UserData,
                            const list_search_rec_t* Search) {
  return TMGVisitMerkmal(n, Stop, cb.MerkmalFunc, cb.MerkmalMethod, UserData, Search);
}

}  // namespace

int TMGVisitTeil(TTMGNode* Node, bool& SkipChildren, bool& Stop, TMGNodeCallback TeilFunc,
                 const TMGNodeMethod& TeilMethod, void* UserData) {
  int32_t result = 0;
  Stop = false;
  SkipChildren = false;
  if (TeilFunc != nullptr) {
    result = Guarded([&] { return TeilFunc(Node, Stop, SkipChildren, UserData); }, Stop,
                     &SkipChildren);
    if (Stop) return result;
  }
  if (TeilMethod) {
    Stop = false;
    SkipChildren = false;
    result |= Guarded([&] { return TeilMethod(Node, Stop, SkipChildren, UserData); }, Stop,
                      &SkipChildren);
  }
  return result;
}

int TMGVisitMerkmal(TTMGNode* Node, bool& Stop, TMGMerkmalCallback MerkmalFunc,
                    const TMGMerkmalMethod& MerkmalMethod, void* UserData,
                    const list_search_rec_t* Search) {
  if (!TMGNodeMatchesSearch(Node, Search)) return 0;
  int32_t result = 0;
  Stop = false;
  if (MerkmalFunc != nullptr) {
    result = Guarded([&] { return MerkmalFunc(Node, Stop, UserData); }, Stop, nullptr);
    if (Stop) return result;
  }
  if (MerkmalMethod) {
    Stop = false;
    result |= Guarded([&] { return MerkmalMethod(Node, Stop, UserData); }, Stop, nullptr);
  }
  return result;
}

int TMGVisitGruppe(TTMGNode* Node, bool& SkipChildren, bool& Stop, TMGNodeCallback GruppeFunc,
                   const TMGNodeMethod& GruppeMethod, void* UserData,
                   const list_search_rec_t* Search) {
  if (!TMGNodeMatchesSearch(Node, Search)) return 0;
  int32_t result = 0;
  Stop = false;
  if (GruppeFunc != nullptr) {
    result = Guarded([&] { return GruppeFunc(Node, Stop, SkipChildren, UserData); }, Stop, nullptr);
    if (Stop) return result;
  }
  if (GruppeMethod) {
    Stop = false;
    result |= Guarded([&] { return GruppeMethod(Node, Stop, SkipChildren, UserData); }, Stop,
                      nullptr);
  }
  return result;
}

int TMGWalkSubtree(TMGList_rec_t*, TTMGNode* Node, bool& Stop, bool& SkipChildren,
                   const TMGWalkCallbacks& cb, void* UserData, const list_search_rec_t* Search,
                   int32_t PartStatus, int32_t CharStatus) {
  int32_t result = 0;
  // Visits one node; false when its subtree is passed over or the walk stops.
  auto visit = [&](TQNode* q) {
    auto* n = dynamic_cast<TTMGNode*>(q);
    if (n == nullptr || n->PTMGData == nullptr) return true;
    switch (n->PTMGData->ElementTyp) {
      case kElementTeil:
      case kElementTeilGruppe:
        SkipChildren = false;
        if (TMGNodePasses(n, PartStatus, nullptr))
          result |= TMGVisitTeil(n, SkipChildren, Stop, cb.TeilFunc, cb.TeilMethod, UserData);
        else
          SkipChildren = true;
        return !Stop;
      case kElementMerkmal:
      case kElementMerkmalGruppe:
        if (SkipChildren) return false;
        if (TMGNodePasses(n, CharStatus, nullptr))
          result |= VisitMerkmalGuarded(n, Stop, cb, UserData, Search);
        return !Stop;
      case kElementGruppe:
        if (SkipChildren) return false;
        result |= TMGVisitGruppe(n, SkipChildren, Stop, cb.GruppeFunc, cb.GruppeMethod, UserData,
                                 Search);
        return !Stop;
      default:
        return true;
    }
  };
  if (Node == nullptr) return 0;
  if (!visit(Node)) return result;
  // Children in list order, iteratively; the count is read afresh, so a callback that removes
  // nodes never makes the walk read past a list.
  std::vector<std::pair<TQNode*, int>> stack{{Node, 0}};
  while (!stack.empty() && !Stop) {
    auto& [node, index] = stack.back();
    if (index >= node->NodeList.Count()) {
      stack.pop_back();
      continue;
    }
    TQNode* child = node->NodeList.Items(index++);
    if (visit(child)) stack.push_back({child, 0});
  }
  return result;
}

int TMGWalkFromStart(TMGList_rec_t* List, int32_t Mode, int32_t N, int32_t MerkmalNr,
                     int32_t GruppeNr, const TMGWalkCallbacks& cb, void* UserData,
                     const list_search_rec_t* Search, int32_t Status, bool PartsUnfiltered) {
  const int32_t part_status = PartsUnfiltered ? 0 : Status;
  TTMGNode* start = List != nullptr ? List->RootNode : nullptr;
  int r = kNavFound;
  if (Mode == kWalkTeil) {
    if (N <= 0) return 0;
    r = TMGGetNthTeilStatus(List, start, N, part_status);
  } else if (Mode == kWalkFrom && N > 0) {
    if (MerkmalNr > 0)
      r = TMGGetMerkmal(List, start, N, MerkmalNr);
    else if (GruppeNr > 0)
      r = TMGGetGruppe(List, start, N, GruppeNr, nullptr, false);
    else
      r = TMGGetNthTeilStatus(List, start, N, part_status);
  }
  if (r != kNavFound || start == nullptr) return 0;
  bool stop = false;
  bool skip = false;
  return TMGWalkSubtree(List, start, stop, skip, cb, UserData, Search, part_status, Status);
}

namespace {

// Mode 32 for one anchor. A nested run takes the child with children itself as its group, so it
// always goes one level deeper and ends with the tree's depth.
int GroupMembers(TTMGNode* anchor, const TMGWalkCallbacks& cb, void* UserData,
                 const list_search_rec_t* Search, int32_t Status, bool& Stop) {
  TTMGNode* p = dynamic_cast<TTMGNode*>(anchor->GetUpperNode());
  if (p == nullptr || IsTeilTyp(p)) p = anchor;
  int32_t result = 0;
  if (IsMerkmalTyp(p) && TMGNodePasses(p, Status, Search)) {
    result |= VisitMerkmalGuarded(p, Stop, cb, UserData, Search);
    if (Stop) return result;
  }
  for (int i = 0; i < p->NodeList.Count(); ++i) {
    auto* c = dynamic_cast<TTMGNode*>(p->NodeList.Items(i));
    if (c == nullptr || !TMGNodePasses(c, Status, Search)) continue;
    if (!c->HasChildren()) {
      if (IsTeilTyp(c)) {
        bool skip = false;
        result |= TMGVisitTeil(c, skip, Stop, cb.TeilFunc, cb.TeilMethod, UserData);
      } else if (IsMerkmalTyp(c)) {
        result |= VisitMerkmalGuarded(c, Stop, cb, UserData, Search);
      }
      if (Stop) return result;
      continue;
    }
    TTMGNode* first = nullptr;
    for (int k = 0; k < c->NodeList.Count() && first == nullptr; ++k) {
      auto* g = dynamic_cast<TTMGNode*>(c->NodeList.Items(k));
      if (MerkmalNrOf(g) > 0) first = g;
    }
    if (first == nullptr) continue;
    bool nested_stop = false;  // a stop inside the nested run ends only that run
    result = GroupMembers(first, cb, UserData, Search, 1, nested_stop);
  }
  return result;
}

}  // namespace

int TMGForEachNodeByMode(TMGList_rec_t* List, int32_t Mode, int32_t N, int32_t MerkmalNr,
                         int32_t GruppeNr, const std::vector<TTMGNode*>* NodeList,
                         const std::vector<TMGNodeEntry*>* EntryList, const TMGWalkCallbacks& cb,
                         void* UserData, const list_search_rec_t* Search, int32_t Status,
                         bool PartsUnfiltered, int32_t EndN, int32_t EndMerkmalNr) {
  const int32_t part_status = PartsUnfiltered ? 0 : Status;
  int32_t result = 0;
  bool stop = false;
  bool skip = false;
  TTMGNode* teil = nullptr;
  TTMGNode* m = nullptr;
  switch (Mode) {
    case kWalkNodeList:
      if (NodeList == nullptr) return 0;
      for (TTMGNode* n : *NodeList) {
        if (IsTeilTyp(n))
          result |= TMGVisitTeil(n, skip, stop, cb.TeilFunc, cb.TeilMethod, UserData);
        else if (IsMerkmalTyp(n))
          result |= VisitMerkmalGuarded(n, stop, cb, UserData, Search);
        if (stop) break;
      }
      return result;

    case kWalkEntryList:
      if (EntryList == nullptr) return 0;
      for (const TMGNodeEntry* e : *EntryList) {
        if (e == nullptr) continue;
        if (IsTeilTyp((*e)[0])) {
          result |= TMGVisitTeil((*e)[0], skip, stop, cb.TeilFunc, cb.TeilMethod, UserData);
          if (stop) break;
        } else if (IsMerkmalTyp((*e)[0])) {
          for (TTMGNode* n : *e)
            if (n != nullptr) result |= VisitMerkmalGuarded(n, stop, cb, UserData, Search);
          stop = false;
        }
      }
      return result;

    case kWalkTeilMerkmal:
    case kWalkTeilMerkmalDirect:
      if (TMGGetNthTeilStatus(List, teil, N, part_status) != kNavFound) return 0;
      result |= TMGVisitTeil(teil, skip, stop, cb.TeilFunc, cb.TeilMethod, UserData);
      if (stop || skip) return result;
      if ((Mode == kWalkTeilMerkmal ? TMGGetNthMerkmalStatus(List, m, N, MerkmalNr, Status)
                                    : TMGGetNthMerkmalStatusDirect(List, m, N, MerkmalNr, Status)) ==
          kNavFound)
        result |= VisitMerkmalGuarded(m, stop, cb, UserData, Search);
      return result;

    case kWalkGroupMembers: {
      int r = (GruppeNr > 0 && N == 0 && MerkmalNr == 0)
                  ? TMGGetGruppe(List, m, 0, GruppeNr, nullptr, false)
                  : TMGGetNthMerkmalStatus(List, m, N, MerkmalNr, Status);
      if (r != kNavFound || m == nullptr) return 0;
      return GroupMembers(m, cb, UserData, Search, Status, stop);
    }

    case kWalkRange: {
      if (TMGGetNthTeilStatus(List, teil, N, part_status) != kNavFound) return 0;
      if (TMGGetNthMerkmalStatus(List, m, N, MerkmalNr, Status) != kNavFound) m = nullptr;
      while (TeilNrOf(teil) <= EndN) {
        result |= TMGVisitTeil(teil, skip, stop, cb.TeilFunc, cb.TeilMethod, UserData);
        if (stop) return result;
        // The characteristics of this part, in tree order.
        while (m != nullptr && TeilNrOf(m) == TeilNrOf(teil)) {
          if (!skip) {
            result |= VisitMerkmalGuarded(m, stop, cb, UserData, Search);
            if (stop) return result;
          }
          if (TeilNrOf(m) == EndN && MerkmalNrOf(m) == EndMerkmalNr) return result;
          TTMGNode* next = nullptr;
          m = TMGGetNextMerkmalInTree(List, next, m, false, Status, false) == kNavFound ? next
                                                                                       : nullptr;
        }
        TTMGNode* next_teil = nullptr;
        if (TMGGetNextTeilStatus(List, next_teil, TeilNrOf(teil), Status) != kNavFound) break;
        teil = next_teil;
        if (TMGGetFirstMerkmalStatus(List, m, TeilNrOf(teil), Status, nullptr) != kNavFound)
          m = nullptr;
      }
      return result;
    }

    case kWalkTeilOnly:
      if (TMGGetNthTeilStatus(List, teil, N, part_status) != kNavFound) return 0;
      return TMGVisitTeil(teil, skip, stop, cb.TeilFunc, cb.TeilMethod, UserData);

    case kWalkTeile:
      for (int r = TMGGetFirstTeilStatus(List, teil, Status); r == kNavFound && !stop;
           r = TMGGetNextTeilStatus(List, teil, TeilNrOf(teil), Status))
        result |= TMGVisitTeil(teil, skip, stop, cb.TeilFunc, cb.TeilMethod, UserData);
      return result;

    case kWalkCircular: {
      TTMGNode* start = nullptr;
      if (TMGGetNthMerkmalStatus(List, start, N, MerkmalNr, 1) != kNavFound) return 0;
      // Each node at most once: the walk ends when it comes back to a node it visited, even when
      // a callback has changed the start node so that it no longer passes the mask.
      std::unordered_set<const TTMGNode*> visited;
      for (TTMGNode* n = start; n != nullptr && visited.insert(n).second;) {
        result |= VisitMerkmalGuarded(n, stop, cb, UserData, Search);
        if (stop) break;
        TTMGNode* next = nullptr;
        if (TMGGetNextMerkmalInTree(List, next, n, false, 1, false) != kNavFound &&
            TMGGetNextMerkmalInTree(List, next, nullptr, false, 1, false) != kNavFound)
          break;
        if (TeilNrOf(next) == N && MerkmalNrOf(next) == MerkmalNr) break;
        n = next;
      }
      return result;
    }

    default:
      return kNavOutOfRange;
  }
}

int TMGForEachNode(TMGList_rec_t* List, int32_t Mode, int32_t N, int32_t MerkmalNr,
                   int32_t GruppeNr, const std::vector<TTMGNode*>* NodeList,
                   const std::vector<TMGNodeEntry*>* EntryList, const TMGWalkCallbacks& cb,
                   void* UserData, const list_search_rec_t* Search, int32_t Status,
                   bool PartsUnfiltered) {
  switch (Mode) {
    case kWalkAll:
    case kWalkAll2:
    case kWalkTeil:
    case kWalkFrom:
      return TMGWalkFromStart(List, Mode, N, MerkmalNr, GruppeNr, cb, UserData, Search, Status,
                              PartsUnfiltered);
    default: {
      TMGWalkCallbacks no_groups = cb;
      no_groups.GruppeFunc = nullptr;
      no_groups.GruppeMethod = nullptr;
      return TMGForEachNodeByMode(List, Mode, N, MerkmalNr, GruppeNr, NodeList, EntryList,
                                  no_groups, UserData, Search, Status, PartsUnfiltered, N,
                                  MerkmalNr);
    }
  }
}

// ---- studies ----

namespace {

bool IsStudy(const TTMGNode* n) {
  return n != nullptr && n->PTMGData != nullptr && n->PTMGData->Gruppen_typ == kGruppenTypStudy;
}

bool IsStudyStart(const TTMGNode* n) {
  return IsMerkmalTyp(n) && IsStudy(n) && (n->PTMGData->Status & 0x1) != 0 &&
         !IsStudy(dynamic_cast<const TTMGNode*>(n->GetUpperNode()));
}

// Runs the whole-tree walk with `step` as the characteristic method; -1 when it finds nothing
// or fails.
int StudySearch(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr,
                const std::function<bool(TTMGNode*, TTMGNode*&)>& step) {
  Node = nullptr;
  try {
    TTMGNode* found = nullptr;
    TMGWalkCallbacks cb;
    cb.MerkmalMethod = [&](TTMGNode* n, bool& Stop, void*) {
      Stop = step(n, found);
      return 0;
    };
    TMGForEachNode(List, kWalkAll, TeilNr, 0, 0, nullptr, nullptr, cb, nullptr, nullptr, 0, false);
    Node = found;
  } catch (...) {
    NotifyHandledException();
    Node = nullptr;
  }
  return Node != nullptr ? 0 : -1;
}

}  // namespace

int TMGGetFirstVD5Study(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr) {
  return StudySearch(List, Node, TeilNr, [](TTMGNode* n, TTMGNode*& found) {
    if (!IsStudyStart(n)) return false;
    found = n;
    return true;
  });
}

int TMGGetLastVD5Study(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr) {
  return StudySearch(List, Node, TeilNr, [](TTMGNode* n, TTMGNode*& found) {
    if (IsStudyStart(n)) found = n;
    return false;
  });
}

int TMGGetNextVD5Study(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* StartNode, int32_t TeilNr) {
  bool armed = false;
  return StudySearch(List, Node, TeilNr, [&](TTMGNode* n, TTMGNode*& found) {
    if (n == StartNode) {
      armed = true;
      return false;
    }
    if (!armed || !IsStudyStart(n)) return false;
    found = n;
    return true;
  });
}

int TMGGetPrevVD5Study(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* StartNode, int32_t TeilNr) {
  TTMGNode* target = nullptr;
  if (TMGGetVD5StudyOfNode(List, target, StartNode) != 0) target = StartNode;
  TTMGNode* candidate = nullptr;
  return StudySearch(List, Node, TeilNr, [&](TTMGNode* n, TTMGNode*& found) {
    if (n == target) {
      found = candidate;
      return candidate != nullptr;
    }
    if (IsStudyStart(n)) candidate = n;
    return false;
  });
}

int TMGGetVD5StudyOfNode(TMGList_rec_t*, TTMGNode*& Node, TTMGNode* StartNode) {
  Node = nullptr;
  for (TQNode* q = StartNode; q != nullptr; q = q->GetUpperNode()) {
    auto* n = dynamic_cast<TTMGNode*>(q);
    if (IsStudy(n)) Node = n;
  }
  return Node != nullptr ? 0 : -1;
}

}  // namespace lorvik
