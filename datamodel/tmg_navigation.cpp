/*
 * Finds parts, characteristics and groups by counting matching nodes depth first, and builds the
 * first, last, next, previous and status-filtered lookups on that count. A lookup by number goes
 * through CountSearch to a resumable walk kept per thread, which is dropped as soon as the tree
 * generation changes. The status variants repeat the plain steps until a node passes the mask and
 * the search record. Numbers are positions in the count, so the steps rely on a tree numbered
 * consecutively from 1. A successful characteristic count also moves the list's current node.
 */
#include "datamodel/tmg_navigation.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "datamodel/tmg_node_fields.h"

namespace lorvik {

namespace {

// The flag is tested first, so the node is read only when auxiliary nodes are to be skipped.
bool IsAux(const TTMGNode* n, bool SkipAuxNodes) { return SkipAuxNodes && n->IsHilfsknoten; }

// The number after (before) `nr`; false where it leaves the 32-bit range.
bool Succ(int32_t nr, int32_t& out) {
  // Tested before the addition, because signed overflow is undefined behaviour.
  if (nr == INT32_MAX) return false;
  out = nr + 1;
  return true;
}

// Chooses the match test of a walk: a part is recognised by its element type, a characteristic or
// group by a number above 0 in its record.
enum class CountKind { Teil, Merkmal, Gruppe };

// The three counting searches: depth first below StartNode (the root alone for nil), each child
// tested and then searched; a search that finds ends everything with 0, any other code becomes
// the level's result. An explicit stack keeps deep trees off the call stack. The walk stops only
// where it is asked to, so it can be resumed: the matches it has met stay in order.
class CountWalk {
 public:
  CountWalk(TMGList_rec_t* List, TTMGNode* StartNode, CountKind kind, bool SkipParts)
      : root_(List != nullptr ? List->RootNode : nullptr), kind_(kind), skip_parts_(SkipParts) {
    // The first frame stands for the children of StartNode, so StartNode itself is never counted.
    // With nil the frame's only child is the root, which is then tested like any other node.
    stack_.push_back({StartNode, 0, kNavNotFound});
  }

  // Walks on until `want` matches are known or the walk has ended.
  void ExtendTo(size_t want) {
    while (matches_.size() < want && !stack_.empty()) Step();
  }
  const std::vector<TTMGNode*>& Matches() const { return matches_; }
  bool Done() const { return stack_.empty(); }
  int EndCode() const { return end_code_; }

  // The position (1-based) of `target` among the matches; 0 when it is none of them.
  int64_t PositionOf(const TTMGNode* target) {
    // Matches are entered in the map in order and only once, indexed_ marking how far that has
    // got. While the target is missing, the walk goes on to just one more match, so a node near
    // the front does not cost the whole tree and later queries reuse the map.
    while (true) {
      for (; indexed_ < matches_.size(); ++indexed_) position_.emplace(matches_[indexed_], indexed_ + 1);
      auto it = position_.find(target);
      if (it != position_.end()) return static_cast<int64_t>(it->second);
      if (Done()) return 0;
      ExtendTo(matches_.size() + 1);
    }
  }

 private:
  struct Frame {
    TQNode* node;  // nil: the level whose only child is the root
    int index;
    // The code this level ends with: that of the last child searched, or 4002 while no child has
    // ended.
    int result;
  };

  int ChildCount(const Frame& f) const {
    return f.node != nullptr ? f.node->NodeList.Count() : (root_ != nullptr ? 1 : 0);
  }

  // One child tested, or one level ended.
  void Step() {
    Frame& f = stack_.back();
    int end_code = 0;
    if (f.index >= ChildCount(f)) {
      end_code = f.result;
    } else {
      TQNode* c = f.node != nullptr ? f.node->NodeList.Items(f.index) : root_;
      // The index moves on before a child frame is pushed, since push_back may reallocate the
      // stack and leave the reference f dangling.
      ++f.index;
      auto* tmg = dynamic_cast<TTMGNode*>(c);
      const TMG_rec_t* d = TMGDataOf(tmg);
      bool descend = true;
      // A child without a record is not tested, but its own children are still searched.
      if (d != nullptr) {
        if (kind_ == CountKind::Teil) {
          if (d->Merkmal_Nr != 0) {
            // Ends the level holding this node, so its later siblings are not looked at for parts.
            // The code goes to the level above, where a later child can replace it: a part with
            // characteristics followed by an empty part ends in 4002, the reverse order in 4004.
            end_code = kNavCharLevel;  // no parts lie at or below characteristic level
          } else if (d->ElementTyp == kElementTeil) {
            matches_.push_back(tmg);
          }
        } else if (kind_ == CountKind::Merkmal) {
          if (d->Merkmal_Nr > 0) matches_.push_back(tmg);
        } else {
          if (d->Gruppe_Nr > 0) matches_.push_back(tmg);
          // The node itself may still count as a group; only what lies below a node with a part
          // number is left out.
          descend = !(skip_parts_ && d->Teil_Nr > 0);
        }
      }
      // Code 0 means the level goes on. Returning after each child lets ExtendTo stop right behind
      // a match and resume there later.
      if (end_code == 0) {
        if (descend) stack_.push_back({c, 0, kNavNotFound});
        return;
      }
    }
    stack_.pop_back();
    if (stack_.empty()) {
      end_code_ = end_code;
      return;
    }
    // Overwrites what earlier children left, so the last child decides the level's result.
    stack_.back().result = end_code;
  }

  TQNode* root_;
  CountKind kind_;
  bool skip_parts_;
  std::vector<Frame> stack_;
  std::vector<TTMGNode*> matches_;
  int end_code_ = kNavNotFound;
  size_t indexed_ = 0;
  std::unordered_map<const TTMGNode*, size_t> position_;
};

// The walks met so far, per list, start node and kind, while no tree has changed: walking the
// parts or characteristics by number costs one walk of the tree, not one per step. Per thread,
// as each thread navigates its own trees.
class CountWalkCache {
 public:
  CountWalk& For(TMGList_rec_t* List, TTMGNode* StartNode, CountKind kind, bool SkipParts) {
    const uint64_t generation = TreeGeneration();
    // The walks hold raw node pointers, so they must be dropped before use once the generation has
    // moved. A reference returned earlier dies with them and must not be kept across tree changes.
    if (generation != generation_) {
      walks_.clear();
      generation_ = generation;
    }
    // The root is part of the key beside the list, so a list record that is given another root
    // does not get the walk of the former one.
    const Key key{List, List != nullptr ? List->RootNode : nullptr, StartNode, kind, SkipParts};
    auto it = walks_.find(key);
    if (it == walks_.end())
      it = walks_.emplace(key, std::make_unique<CountWalk>(List, StartNode, kind, SkipParts)).first;
    return *it->second;
  }

 private:
  struct Key {
    const TMGList_rec_t* list;
    const TTMGNode* root;
    const TTMGNode* start;
    CountKind kind;
    bool skip_parts;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      size_t h = std::hash<const void*>()(k.list);
      for (const void* p : {static_cast<const void*>(k.root), static_cast<const void*>(k.start)})
        h = h * 1000003u ^ std::hash<const void*>()(p);
      // Kind and flag together give 0 to 5, for example 3 for a characteristic walk with the flag
      // set. That stays below the factor 31, so the six combinations never coincide for the same
      // pointers.
      return h * 31u + static_cast<size_t>(k.kind) * 2u + (k.skip_parts ? 1u : 0u);
    }
  };
  uint64_t generation_ = 0;
  std::unordered_map<Key, std::unique_ptr<CountWalk>, KeyHash> walks_;
};

CountWalk& WalkFor(TMGList_rec_t* List, TTMGNode* StartNode, CountKind kind, bool SkipParts) {
  // The returned walk belongs to the calling thread's cache and must not be handed to another
  // thread.
  thread_local CountWalkCache cache;
  return cache.For(List, StartNode, kind, SkipParts);
}

// The match with number N when the count starts at Count; the walk's end code (Count then
// holds every match) where there is none.
int CountSearch(TMGList_rec_t* List, int32_t& Count, TTMGNode*& Node, TTMGNode* StartNode, int32_t N,
                CountKind kind, bool SkipParts) {
  CountWalk& walk = WalkFor(List, StartNode, kind, SkipParts);
  // The difference is taken in 64 bits, as N minus a negative Count can leave the 32-bit range.
  // With Count 2 and N 5, k is 3 and the third match is the answer; k below 1 asks for no match at
  // all.
  const int64_t k = static_cast<int64_t>(N) - Count;
  if (k >= 1) {
    walk.ExtendTo(static_cast<size_t>(k));
    if (static_cast<size_t>(k) <= walk.Matches().size()) {
      Count = N;
      Node = walk.Matches()[static_cast<size_t>(k - 1)];
      // Only a characteristic found by number becomes the current node; part and group searches
      // leave the current node as it was.
      if (kind == CountKind::Merkmal) TMGSetCurrent(List, Node->PTMGData->Teil_Nr, Node->PTMGData->Merkmal_Nr, Node);
      return kNavFound;
    }
  }
  // Without a hit the walk must run to its end, because both the total and the end code are known
  // only there. Count 0 with seven matches becomes 7, and Node keeps its former value.
  walk.ExtendTo(SIZE_MAX);
  Count = static_cast<int32_t>(Count + static_cast<int64_t>(walk.Matches().size()));
  return walk.EndCode();
}

// The area of the group operations: below part TeilNr, the whole tree, or outside the parts.
int GruppeInArea(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t GruppeNr) {
  // The flag is false below a part, since every node there that carries the part number would
  // otherwise be closed to the search.
  if (TeilNr > 0) return TMGGetGruppe(List, Node, TeilNr, GruppeNr, nullptr, false);
  return TMGGetGruppe(List, Node, 0, GruppeNr, nullptr, TeilNr < 0);
}

// The position of `target` among the characteristics of the whole tree, counted like
// TMGFindMerkmal; 0 when it is not one of them.
int32_t WholeTreePosition(TMGList_rec_t* List, const TTMGNode* target) {
  if (List == nullptr || List->RootNode == nullptr || target == nullptr) return 0;
  // Uses the same key as the whole-tree count by number, so both share one walk. Being a query on
  // the walk alone, it does not change the current node.
  return static_cast<int32_t>(WalkFor(List, nullptr, CountKind::Merkmal, false).PositionOf(target));
}

}  // namespace

bool TMGNodePasses(const TTMGNode* Node, int32_t Status, const list_search_rec_t* Search) {
  // The record is tested first, as CheckStatus is called through the node pointer. The cast turns
  // a mask of -1 into one with all bits set.
  return TMGDataOf(Node) != nullptr && Node->CheckStatus(static_cast<uint32_t>(Status), Search);
}

bool TMGNodeMatchesSearch(const TTMGNode* Node, const list_search_rec_t* Search) {
  // Without a search record even a nil node matches; with one, mask 0 leaves the decision to the
  // search alone.
  if (Search == nullptr) return true;
  return TMGNodePasses(Node, 0, Search);
}

// ---- basic lookups and steps ----

void TMGSetCurrent(TMGList_rec_t* List, int32_t TeilNr, int32_t MerkmalNr, TTMGNode* Node) {
  if (List == nullptr) return;
  List->CurrentNode = Node;
  List->CurrentTeilNr = TeilNr;
  List->CurrentMerkmalNr = MerkmalNr;
}

bool TMGFindCachedMerkmal(TMGList_rec_t*, int32_t, int32_t, TTMGNode*&) { return false; }

int TMGFindTeil(TMGList_rec_t* List, int32_t& Count, TTMGNode*& Node, TTMGNode* StartNode,
                int32_t N) {
  // Part number 0 is taken as 1, so every lookup that passes 0 through here gets the first part.
  return CountSearch(List, Count, Node, StartNode, N == 0 ? 1 : N, CountKind::Teil, false);
}

int TMGFindMerkmal(TMGList_rec_t* List, int32_t& Count, TTMGNode*& Node, TTMGNode* StartNode,
                   int32_t N) {
  return CountSearch(List, Count, Node, StartNode, N, CountKind::Merkmal, false);
}

int TMGFindGruppe(TMGList_rec_t* List, int32_t& Count, TTMGNode*& Node, TTMGNode* StartNode,
                  int32_t N, bool SkipParts) {
  return CountSearch(List, Count, Node, StartNode, N, CountKind::Gruppe, SkipParts);
}

// Returns the TeilNr-th part met, counting from 0; the part's own number is not compared. That
// number and the position agree only while the tree's numbering holds.
int TMGGetTeil(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr) {
  Node = nullptr;
  int32_t count = 0;
  return TMGFindTeil(List, count, Node, nullptr, TeilNr);
}

// Counts below the part's node, not over the tree. In a part holding characteristic 1, a
// characteristic group 2 with 3 and 4 inside, and then 5, number 4 is the second node in the
// group, as the group counts too.
int TMGGetMerkmal(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t MerkmalNr) {
  Node = nullptr;
  if (MerkmalNr <= 0) return kNavNotFound;
  TTMGNode* teil = nullptr;
  int r = TMGGetTeil(List, teil, TeilNr);
  if (r != kNavFound) return r;
  int32_t count = 0;
  return TMGFindMerkmal(List, count, Node, teil, MerkmalNr);
}

int TMGGetGruppe(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t GruppeNr,
                 TTMGNode* StartNode, bool SkipParts) {
  Node = nullptr;
  // A given StartNode takes precedence and TeilNr is then ignored. Without one, a TeilNr of 0 or
  // below searches from the root.
  if (StartNode == nullptr && TeilNr > 0) {
    int r = TMGGetTeil(List, StartNode, TeilNr);
    if (r != kNavFound) return r;
  }
  int32_t count = 0;
  return TMGFindGruppe(List, count, Node, StartNode, GruppeNr, SkipParts);
}

int TMGGetUpperNode(TMGList_rec_t*, TTMGNode*& Node, TTMGNode* StartNode) {
  Node = nullptr;
  if (StartNode == nullptr) return kNavNotFound;
  // A node with nothing above it gives 0 together with a nil Node, so callers have to test Node as
  // well.
  Node = dynamic_cast<TTMGNode*>(StartNode->GetUpperNode());
  return kNavFound;
}

int TMGGetNextChild(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* Parent, TTMGNode* Current) {
  Node = nullptr;
  // A nil parent means the level above the root. Its only child is the root, so a step on from any
  // Current finds nothing.
  if (Parent == nullptr) {
    if (Current != nullptr) return kNavNotFound;
    Node = List != nullptr ? List->RootNode : nullptr;
    return Node != nullptr ? kNavFound : kNavNotFound;
  }
  return Parent->GetNextChild(Node, Current);
}

int TMGGetPrevChild(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* Parent, TTMGNode* Current) {
  Node = nullptr;
  if (Parent == nullptr) {
    if (Current != nullptr) return kNavNotFound;
    // An empty tree gives 0 with a nil Node here, so the result code alone does not show that a
    // node was found.
    Node = List != nullptr ? List->RootNode : nullptr;
    return kNavFound;
  }
  return Parent->GetPrevChild(Node, Current);
}

int TMGGetLastDescendant(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* StartNode, bool OneLevel) {
  Node = nullptr;
  // A nil start yields the root itself; the descent to a last descendant happens only from a given
  // node.
  if (StartNode == nullptr) {
    Node = List != nullptr ? List->RootNode : nullptr;
    return kNavFound;
  }
  TTMGNode* n = nullptr;
  int r = StartNode->GetLastChild(n);
  if (r != kNavFound) return r;
  // Follows the last child of each last child down to a leaf. With OneLevel the direct last child
  // is the result, even if it has children.
  while (!OneLevel && n != nullptr && n->HasChildren()) {
    TTMGNode* last = nullptr;
    r = n->GetLastChild(last);
    if (r != kNavFound) return r;
    n = last;
  }
  Node = n;
  return n != nullptr ? kNavFound : kNavNotFound;
}

int TMGGetNextNodePreorder(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* StartNode,
                           bool SkipChildren) {
  Node = nullptr;
  // With a nil start the walk begins at the root, so the first node returned is the root's first
  // child and not the root. The walk is not confined to StartNode's subtree.
  TQNode* n = StartNode != nullptr ? StartNode : (List != nullptr ? List->RootNode : nullptr);
  if (n == nullptr) return kNavOutOfRange;
  bool skip = SkipChildren;
  while (true) {
    TQNode* next = nullptr;
    if (!skip && n->NodeList.GetFirstNode(next) == kNodeOk) {
      Node = dynamic_cast<TTMGNode*>(next);
      return kNavFound;
    }
    TQNode* parent = n->GetUpperNode();
    if (parent == nullptr) return kNavNotFound;
    if (parent->GetNextChild(next, n) == kNodeOk && next != nullptr) {
      Node = dynamic_cast<TTMGNode*>(next);
      return kNavFound;
    }
    // Nothing follows at this level, so the search moves up. skip is set because the parent's
    // children have just been passed and would otherwise be entered again. After the last node in
    // a group this finds the group's next sibling.
    n = parent;
    skip = true;
  }
}

int TMGGetPrevNodePreorder(TMGList_rec_t*, TTMGNode*& Node, TTMGNode* StartNode, bool OneLevel) {
  Node = nullptr;
  if (StartNode == nullptr) return kNavOutOfRange;
  TQNode* parent = StartNode->GetUpperNode();
  if (parent == nullptr) return kNavNotFound;
  TQNode* prev = nullptr;
  // The first child is preceded by its parent, so the step upwards ends here. Otherwise the
  // predecessor is the deepest last node below the previous sibling, or that sibling itself with
  // OneLevel.
  if (parent->NodeList.GetPrevNode(prev, StartNode) != kNodeOk || prev == nullptr) {
    Node = dynamic_cast<TTMGNode*>(parent);
    return kNavFound;
  }
  while (!OneLevel && prev->NodeList.Count() > 0) {
    TQNode* last = nullptr;
    prev->NodeList.GetLastNode(last);
    prev = last;
  }
  Node = dynamic_cast<TTMGNode*>(prev);
  return kNavFound;
}

int GetMerkmalSwapHandle(const TTMGNode* Node, swap_handle_t* Handle) {
  if (Node == nullptr || Handle == nullptr) return kNavNoHandle;
  // A node of another type resets the handle, whereas a missing node or output returns earlier
  // without touching it.
  if (!IsMerkmalTyp(Node)) {
    *Handle = swap_handle_t{};
    return kNavNotAMerkmal;
  }
  *Handle = Node->PTMGData->Swap_handle;
  return kNavFound;
}

// ---- parts, characteristics, groups ----

int TMGGetFirstTeil(TMGList_rec_t* List, TTMGNode*& Node) { return TMGGetTeil(List, Node, 1); }

int TMGGetLastTeil(TMGList_rec_t* List, TTMGNode*& Node) {
  Node = nullptr;
  TTMGNode* found = nullptr;
  int r = kNavNotFound;
  // Asks for 1, 2, 3 and so on until a lookup fails; the cached walk only continues each time.
  // Breaking at INT32_MAX keeps ++nr from overflowing. If not even part 1 exists, the failing
  // lookup's code is returned.
  for (int32_t nr = 1;; ++nr) {
    TTMGNode* n = nullptr;
    r = TMGGetTeil(List, n, nr);
    if (r != kNavFound || nr == INT32_MAX) break;
    found = n;
  }
  Node = found;
  return found != nullptr ? kNavFound : r;
}

int TMGGetNextTeil(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr) {
  int32_t next = 0;
  if (!Succ(TeilNr, next)) {
    Node = nullptr;
    return kNavNotFound;
  }
  return TMGGetTeil(List, Node, next);
}

int TMGGetPrevTeil(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr) {
  if (TeilNr < 2) {
    Node = nullptr;
    return kNavNotFound;
  }
  return TMGGetTeil(List, Node, TeilNr - 1);
}

int TMGGetFirstMerkmal(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr) {
  Node = nullptr;
  int32_t p = TeilNr <= 0 ? 1 : TeilNr;
  TTMGNode* teil = nullptr;
  int r = TMGGetTeil(List, teil, p);
  if (r == kNavFound) r = TMGGetMerkmal(List, Node, p, 1);
  // Only TeilNr 0 goes on to later parts. If parts 1 and 2 have no characteristic and part 3 has,
  // p runs 1, 2 and the step after 2 reaches part 3. A negative TeilNr stops at part 1.
  if (r != kNavFound && TeilNr == 0) {
    while (r != kNavFound) {
      if (TMGGetNextTeil(List, teil, p) != kNavFound) {
        Node = nullptr;
        return kNavNoFurtherPart;
      }
      r = TMGGetMerkmal(List, Node, TeilNrOf(teil), 1);
      ++p;
    }
  }
  // Parts are found by position, so the number on the characteristic's record is compared with the
  // one asked for.
  if (r == kNavFound && TeilNr > 0 && TeilNrOf(Node) != TeilNr) return kNavNotFound;
  return r;
}

int TMGGetLastMerkmal(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, bool OneLevel) {
  Node = nullptr;
  TTMGNode* teil = nullptr;
  // For 0 or below only the last part is examined; earlier parts are not tried when it has no
  // characteristic.
  int r = TeilNr <= 0 ? TMGGetLastTeil(List, teil) : TMGGetTeil(List, teil, TeilNr);
  if (r != kNavFound) return r;
  TTMGNode* n = nullptr;
  r = TMGGetLastDescendant(List, n, teil, OneLevel);
  if (r != kNavFound) return r;
  // Nodes without a characteristic number, such as groups, are stepped over backwards.
  while (MerkmalNrOf(n) <= 0) {
    TTMGNode* prev = nullptr;
    r = TMGGetPrevChild(List, prev, teil, n);
    if (r != kNavFound || prev == nullptr) return r != kNavFound ? r : kNavNotFound;
    n = prev;
  }
  Node = n;
  return kNavFound;
}

namespace {

int SiblingStep(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t MerkmalNr,
                bool forward) {
  if (TeilNr <= 0) return kNavSiblingWithoutPart;
  TTMGNode* teil = nullptr;
  int r = TMGGetTeil(List, teil, TeilNr);
  if (r != kNavFound) return r;
  TTMGNode* m = nullptr;
  r = TMGGetMerkmal(List, m, TeilNr, MerkmalNr);
  if (r != kNavFound) return r;
  // The step runs in the part's child list rather than by number. With a characteristic group 2
  // holding 3 and 4, the sibling after 2 is 5, while the step by number gives 3.
  r = forward ? teil->GetNextChild(Node, m) : teil->GetPrevChild(Node, m);
  if (r != kNavFound) Node = nullptr;
  return r;
}

int MerkmalAt(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t MerkmalNr) {
  // Within a part the number counts from that part's start; otherwise it is a position in the
  // whole tree. If part 1 has five characteristics, position 6 is number 1 of part 2.
  if (TeilNr > 0) return TMGGetMerkmal(List, Node, TeilNr, MerkmalNr);
  Node = nullptr;
  int32_t count = 0;
  return TMGFindMerkmal(List, count, Node, nullptr, MerkmalNr);
}

}  // namespace

int TMGGetNextMerkmal(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t MerkmalNr,
                      bool AsSibling) {
  Node = nullptr;
  int32_t next = 0;
  // Number 0 is allowed and leads to the first characteristic when stepping by number.
  if (MerkmalNr < 0 || !Succ(MerkmalNr, next)) return kNavOutOfRange;
  if (AsSibling) return SiblingStep(List, Node, TeilNr, MerkmalNr, true);
  return MerkmalAt(List, Node, TeilNr, next);
}

int TMGGetPrevMerkmal(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t MerkmalNr,
                      bool AsSibling) {
  Node = nullptr;
  if (MerkmalNr <= 1) return kNavOutOfRange;
  if (AsSibling) return SiblingStep(List, Node, TeilNr, MerkmalNr, false);
  return MerkmalAt(List, Node, TeilNr, MerkmalNr - 1);
}

int TMGGetFirstGruppe(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr) {
  return GruppeInArea(List, Node, TeilNr, 1);
}

int TMGGetLastGruppe(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr) {
  TTMGNode* found = nullptr;
  int r = kNavNotFound;
  // Counts upwards like TMGGetLastTeil, but within the area chosen by TeilNr; the last hit is kept
  // when the next number fails.
  for (int32_t nr = 1;; ++nr) {
    TTMGNode* n = nullptr;
    r = GruppeInArea(List, n, TeilNr, nr);
    if (r != kNavFound || nr == INT32_MAX) break;
    found = n;
  }
  Node = found;
  return found != nullptr ? kNavFound : r;
}

int TMGGetNextGruppe(TMGList_rec_t* List, TTMGNode*& Node, int32_t GruppeNr, int32_t TeilNr) {
  int32_t next = 0;
  if (!Succ(GruppeNr, next)) {
    Node = nullptr;
    return kNavOutOfRange;
  }
  return GruppeInArea(List, Node, TeilNr, next);
}

int TMGGetPrevGruppe(TMGList_rec_t* List, TTMGNode*& Node, int32_t GruppeNr, int32_t TeilNr) {
  if (GruppeNr <= 1) {
    Node = nullptr;
    return kNavOutOfRange;
  }
  return GruppeInArea(List, Node, TeilNr, GruppeNr - 1);
}

// ---- status variants ----
// Every stepping loop below requires the numbers it continues from to move on; a node whose
// number does not (a tree numbered against the invariant) ends the loop with 4002 instead of
// stepping to the same place again.

int TMGGetFirstTeilStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t Status) {
  int r = TMGGetFirstTeil(List, Node);
  int32_t last = 0;
  while (r == kNavFound && !TMGNodePasses(Node, Status, nullptr)) {
    // The number must rise with every rejected part. The assignment inside the following call both
    // passes the number on and remembers it for this test.
    if (TeilNrOf(Node) <= last) r = kNavNotFound;
    else r = TMGGetNextTeil(List, Node, last = TeilNrOf(Node));
  }
  if (r != kNavFound) Node = nullptr;
  return r;
}

int TMGGetLastTeilStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t Status) {
  int r = TMGGetLastTeil(List, Node);
  // Starts at the largest value so that the first part tested lies below it; from there the
  // numbers must fall.
  int32_t last = INT32_MAX;
  while (r == kNavFound && !TMGNodePasses(Node, Status, nullptr)) {
    if (Node->GetNummer() >= last) r = kNavNotFound;
    else r = TMGGetPrevTeil(List, Node, last = Node->GetNummer());
  }
  if (r != kNavFound) Node = nullptr;
  return r;
}

int TMGGetNextTeilStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t Status) {
  int32_t last = TeilNr;
  int r = TMGGetNextTeil(List, Node, TeilNr);
  while (r == kNavFound && !TMGNodePasses(Node, Status, nullptr)) {
    if (TeilNrOf(Node) <= last) r = kNavNotFound;
    else r = TMGGetNextTeil(List, Node, last = TeilNrOf(Node));
  }
  if (r != kNavFound) Node = nullptr;
  return r;
}

int TMGGetPrevTeilStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t Status) {
  int32_t last = TeilNr;
  int r = TMGGetPrevTeil(List, Node, TeilNr);
  while (r == kNavFound && !TMGNodePasses(Node, Status, nullptr)) {
    if (TeilNrOf(Node) >= last) r = kNavNotFound;
    else r = TMGGetPrevTeil(List, Node, last = TeilNrOf(Node));
  }
  if (r != kNavFound) Node = nullptr;
  return r;
}

int TMGGetNthTeilStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t Count, int32_t Status) {
  int r = TMGGetFirstTeilStatus(List, Node, Status);
  int32_t found = 1;
  // Count 1 is the first passing part. A Count of 0 or below is never met, so the steps run on
  // until one fails and its code is returned.
  while (r == kNavFound && found != Count) {
    r = TMGGetNextTeilStatus(List, Node, TeilNrOf(Node), Status);
    ++found;
  }
  if (r != kNavFound) Node = nullptr;
  return r;
}

int TMGGetFirstMerkmalStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t Status,
                             const list_search_rec_t* Search) {
  int r = TMGGetFirstMerkmal(List, Node, TeilNr);
  // Over the whole tree a characteristic's own number counts within its part; the step goes on
  // from the position the count reached instead.
  int32_t pos = (r == kNavFound && TeilNr <= 0) ? WholeTreePosition(List, Node) : 0;
  while (r == kNavFound && !TMGNodePasses(Node, Status, Search)) {
    // In the whole tree the first characteristic of part 2 has own number 1; stepping from that 1
    // would lead back into part 1. pos rises by one per step, so only the stepping inside a part
    // needs the check that numbers increase.
    const int32_t from = TeilNr <= 0 ? pos : MerkmalNrOf(Node);
    r = TMGGetNextMerkmal(List, Node, TeilNr, from, false);
    if (r == kNavFound && TeilNr > 0 && MerkmalNrOf(Node) <= from) r = kNavNotFound;
    ++pos;
  }
  if (r != kNavFound) Node = nullptr;
  return r;
}

int TMGGetNextMerkmalStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr,
                            int32_t MerkmalNr, bool AsSibling, int32_t Status,
                            const list_search_rec_t* Search, bool SkipAuxNodes) {
  // Number 0 means no predecessor, so the search starts with the first passing characteristic.
  if (MerkmalNr == 0) return TMGGetFirstMerkmalStatus(List, Node, TeilNr, Status, Search);
  int32_t current = MerkmalNr;
  while (true) {
    int r = TMGGetNextMerkmal(List, Node, TeilNr, current, AsSibling);
    if (r != kNavFound) {
      Node = nullptr;
      return r;
    }
    if (TMGNodePasses(Node, Status, Search) && !IsAux(Node, SkipAuxNodes)) return kNavFound;
    // Over the whole tree MerkmalNr is a running position, not the number on a node, and advances
    // by one. Otherwise the rejected node's own number is used, which for siblings may jump from 2
    // to 5.
    const int32_t next = (TeilNr <= 0 && !AsSibling) ? current + 1 : MerkmalNrOf(Node);
    if (next <= current) {
      Node = nullptr;
      return kNavNotFound;
    }
    current = next;
  }
}

int TMGGetPrevMerkmalStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr,
                            int32_t MerkmalNr, bool AsSibling, int32_t Status,
                            const list_search_rec_t* Search, bool SkipAuxNodes) {
  int32_t current = MerkmalNr;
  while (true) {
    int r = TMGGetPrevMerkmal(List, Node, TeilNr, current, AsSibling);
    if (r != kNavFound) {
      Node = nullptr;
      return r;
    }
    if (TMGNodePasses(Node, Status, Search) && !IsAux(Node, SkipAuxNodes)) return kNavFound;
    // Mirrors the forward step: the position falls by one over the whole tree, else the node's own
    // number counts and has to be smaller than the last.
    const int32_t next = (TeilNr <= 0 && !AsSibling) ? current - 1 : MerkmalNrOf(Node);
    if (next >= current) {
      Node = nullptr;
      return kNavNotFound;
    }
    current = next;
  }
}

int TMGGetLastMerkmalStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t Status,
                            const list_search_rec_t* Search, bool SkipAuxNodes) {
  int r = TMGGetLastMerkmal(List, Node, TeilNr, false);
  // Gives the number the backward step expects: the position for the whole tree, the own number
  // inside a part.
  auto number = [&](const TTMGNode* n) {
    return TeilNr <= 0 ? WholeTreePosition(List, n) : MerkmalNrOf(n);
  };
  while (r == kNavFound && !TMGNodePasses(Node, Status, Search)) {
    const int32_t from = number(Node);
    r = TMGGetPrevMerkmal(List, Node, TeilNr, from, false);
    if (r == kNavFound && number(Node) >= from) r = kNavNotFound;
  }
  // The loop above does not look at auxiliary nodes. If it ended on one, the backward variant goes
  // on from there and applies mask, search and the auxiliary test together.
  if (r == kNavFound && IsAux(Node, SkipAuxNodes))
    return TMGGetPrevMerkmalStatus(List, Node, TeilNr, number(Node), false, Status, Search,
                                   SkipAuxNodes);
  if (r != kNavFound) Node = nullptr;
  return r;
}

int TMGGetNthMerkmalStatus(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr, int32_t Count,
                           int32_t Status) {
  int r = TMGGetNthTeilStatus(List, Node, TeilNr, Status);
  // Fails early when fewer than TeilNr parts pass the mask, before any characteristic is looked
  // at.
  if (r != kNavFound) return r;
  r = TMGGetFirstMerkmalStatus(List, Node, TeilNr, Status, nullptr);
  int32_t found = 1;
  while (r == kNavFound && found != Count) {
    r = TMGGetNextMerkmalStatus(List, Node, TeilNr, MerkmalNrOf(Node), false, Status, nullptr,
                                false);
    ++found;
  }
  if (r != kNavFound) Node = nullptr;
  return r;
}

int TMGGetNthMerkmalStatusDirect(TMGList_rec_t* List, TTMGNode*& Node, int32_t TeilNr,
                                 int32_t Count, int32_t Status) {
  int r = TMGGetNthTeilStatus(List, Node, TeilNr, Status);
  if (r != kNavFound) return r;
  r = TMGGetFirstMerkmal(List, Node, TeilNr);
  int32_t found = 0;
  // k is the characteristic's place in the part and moves on with every step, passing or not,
  // while found counts the passing ones. If 1 and 3 pass, Count 2 is met at k 3.
  for (int32_t k = 1; r == kNavFound; ++k) {
    if (TMGNodePasses(Node, Status, nullptr) && ++found == Count) return kNavFound;
    r = TMGGetNextMerkmal(List, Node, TeilNr, k, false);
  }
  Node = nullptr;
  return r;
}

int TMGGetNextMerkmalInTree(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* StartNode,
                            bool SkipChildren, int32_t Status, bool SkipAuxNodes) {
  // Without a start node the first characteristic of the tree is looked up with mask 1, not with
  // Status.
  if (StartNode == nullptr) return TMGGetFirstMerkmalStatus(List, Node, 0, 1, nullptr);
  TTMGNode* n = StartNode;
  while (true) {
    TTMGNode* next = nullptr;
    // SkipChildren applies to every step, not just the first, so the walk then moves only along
    // siblings and upwards. StartNode itself is never returned.
    if (TMGGetNextNodePreorder(List, next, n, SkipChildren) != kNavFound || next == nullptr) {
      Node = nullptr;
      return kNavNotFound;
    }
    n = next;
    if (IsMerkmalTyp(n) && TMGNodePasses(n, Status, nullptr) && !IsAux(n, SkipAuxNodes)) {
      Node = n;
      return kNavFound;
    }
  }
}

int TMGGetPrevMerkmalInTree(TMGList_rec_t* List, TTMGNode*& Node, TTMGNode* StartNode,
                            bool OneLevel, int32_t Status) {
  Node = nullptr;
  if (StartNode == nullptr) return kNavOutOfRange;
  TTMGNode* n = StartNode;
  int32_t mask = Status;
  while (true) {
    TTMGNode* prev = nullptr;
    if (TMGGetPrevNodePreorder(List, prev, n, OneLevel) != kNavFound || prev == nullptr)
      return kNavNotFound;
    n = prev;
    if (IsMerkmalTyp(n) && TMGNodePasses(n, mask, nullptr)) {
      Node = n;
      return kNavFound;
    }
    // Status is the mask for the first node stepped to; each node after it is tested with mask 1.
    mask = 1;
  }
}

}  // namespace lorvik
