// TTreeA<T>: the numeric library's generic ordered tree. A node owns its children; its parent
// link P and its position I among the parent's children are plain back links that the editing
// operations keep (or, where they say so, leave for ReParent/ReIndex/ReBoth to repair).
//
// Walks take a callback (value, node) -> code: negative stops the walk at that node, 0 goes on,
// 1 skips the node's children, 2 also skips its remaining siblings. A tree is used by one thread
// at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "numerics/function_types.h"
#include "numerics/generic_maps.h"

namespace lorvik {

template <class T>
class TTreeA {
 public:
  using Ptr = std::unique_ptr<TTreeA>;
  // The walk callback: the node's value and the node, both by reference; it may replace the node.
  using TWalk = TFuncVar<T, TTreeA*, int32_t>;

  T K{};                // the node's value
  std::vector<Ptr> C;   // the children, in order
  TTreeA* P = nullptr;  // the parent; nullptr for a root or an unlinked node
  int32_t I = -1;       // the position in the parent's C; -1 for a root or an unlinked node
  TProcVar<T> F;        // finaliser of values, called on K when the node is destroyed

  TTreeA() = default;
  explicit TTreeA(T X) : K(std::move(X)) {}
  TTreeA(const TTreeA&) = delete;
  TTreeA& operator=(const TTreeA&) = delete;

  // Finalises K with F, then destroys every child with F as its finaliser, so the finaliser of
  // the destroyed node governs its whole subtree. F must not throw.
  ~TTreeA() {
    if (F) F(K);
    for (Ptr& child : C) {
      if (!child) continue;
      child->F = F;
      child.reset();
    }
  }

  static Ptr Create() { return std::make_unique<TTreeA>(); }
  static Ptr Create(T X) { return std::make_unique<TTreeA>(std::move(X)); }

  // ---- editing the child list ----

  // Appends Y and links it. Refuses a node that already has a parent, or Self and its ancestors.
  void AddT(Ptr Y) {
    CheckAdoptable(Y);
    Y->P = this;
    Y->I = Count32(C);
    C.push_back(std::move(Y));
  }
  void AddT(T X) { AddT(Create(std::move(X))); }

  // Appends all of YA in order; links them only with Updating.
  void AddT(std::vector<Ptr> YA, bool Updating) {
    for (const Ptr& y : YA) CheckAdoptable(y);
    for (Ptr& y : YA) {
      if (Updating) {
        y->P = this;
        y->I = Count32(C);
      }
      C.push_back(std::move(y));
    }
  }
  void AddT(const std::vector<T>& XA, bool Updating) { AddT(CreateAll(XA), Updating); }

  // Inserts Y at Index clamped into 0..n; with Updating links it and renumbers the children after it.
  void InsertT(Ptr Y, int32_t Index, bool Updating) {
    std::vector<Ptr> block;
    block.push_back(std::move(Y));
    InsertT(std::move(block), Index, true, Updating);
  }
  void InsertT(T X, int32_t Index) { InsertT(Create(std::move(X)), Index, true); }

  // Inserts YA as one block at the clamped Index, keeping its order (slicing or one at a time
  // give the same order); with Updating links every child from that position to the end.
  void InsertT(std::vector<Ptr> YA, int32_t Index, bool /*slicing*/, bool Updating) {
    for (const Ptr& y : YA) CheckAdoptable(y);
    const int32_t at = Clamp(Index);
    C.insert(C.begin() + at, std::make_move_iterator(YA.begin()), std::make_move_iterator(YA.end()));
    if (Updating) Relink(at);
  }
  void InsertT(const std::vector<T>& XA, int32_t Index, bool slicing, bool Updating) {
    InsertT(CreateAll(XA), Index, slicing, Updating);
  }

  // Removes up to Count children from the clamped Index. With DeleteSubTree they are destroyed
  // with FreeT as their finaliser and nothing is returned; otherwise the removed subtrees are
  // handed back, unlinked (P nullptr, I -1). With Updating the following children are renumbered.
  std::vector<Ptr> DeleteT(int32_t Index, int32_t Count, TProcVar<T> FreeT, bool DeleteSubTree, bool Updating) {
    std::vector<Ptr> removed;
    const int32_t at = Clamp(Index);
    const int32_t n = Count32(C);
    if (Count <= 0 || at == n) return removed;
    const int32_t k = std::min<int64_t>(Count, n - at);
    for (int32_t i = at; i < at + k; ++i) {
      Ptr& child = C[static_cast<size_t>(i)];
      if (DeleteSubTree) {
        child->F = FreeT;
        child.reset();
      } else {
        child->P = nullptr;
        child->I = -1;
        removed.push_back(std::move(child));
      }
    }
    C.erase(C.begin() + at, C.begin() + at + k);
    if (Updating)
      for (int32_t i = at; i < Count32(C); ++i) C[static_cast<size_t>(i)]->I = i;
    return removed;
  }

  // Swaps two children and renumbers them; ERangeError before anything changes for a bad position.
  void ExchangeT(int32_t Index1, int32_t Index2) {
    Ptr& a = ArrayAt(C, Index1);
    Ptr& b = ArrayAt(C, Index2);
    std::swap(a, b);
    a->I = Index1;
    b->I = Index2;
  }

  // Moves the listed children by the position map p: forward the child at e goes to p(e),
  // backward position e receives the child at p(e). IndexA and p must map the listed positions
  // onto themselves; anything else is an ERangeError before a child or link is touched.
  void ExchangeT(const std::vector<int32_t>& IndexA, const TFunc<int32_t, int32_t>& p, bool GoForward) {
    const int32_t n = Count32(C);
    std::vector<int32_t> target(IndexA.size());
    std::vector<char> isSource(static_cast<size_t>(n), 0), isTarget(static_cast<size_t>(n), 0);
    for (size_t k = 0; k < IndexA.size(); ++k) {
      const int32_t e = IndexA[k], j = p(e);
      if (e < 0 || e >= n || j < 0 || j >= n || isSource[static_cast<size_t>(e)] || isTarget[static_cast<size_t>(j)])
        throw ERangeError();
      isSource[static_cast<size_t>(e)] = isTarget[static_cast<size_t>(j)] = 1;
      target[k] = j;
    }
    if (isSource != isTarget) throw ERangeError();
    std::vector<TTreeA*> moved(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) moved[static_cast<size_t>(i)] = C[static_cast<size_t>(i)].get();
    for (size_t k = 0; k < IndexA.size(); ++k) {
      const int32_t e = IndexA[k], j = target[k];
      TTreeA* child = C[static_cast<size_t>(GoForward ? e : j)].get();
      const int32_t to = GoForward ? j : e;
      moved[static_cast<size_t>(to)] = child;
      child->I = to;
    }
    Reseat(moved);
  }

  // ---- navigation ----

  // The number of ancestors up to the top root.
  int32_t GetDepth() const {
    int32_t depth = 0;
    for (const TTreeA* x = P; x; x = x->P) ++depth;
    return depth;
  }

  // RefTree = the parent (MoveType < 0), the first or last child (> 0), or the next or previous
  // sibling (0); nullptr where there is none.
  void Navigate(TTreeA*& RefTree, bool GoForward, int32_t MoveType) {
    RefTree = nullptr;
    if (MoveType < 0) {
      RefTree = P;
    } else if (MoveType > 0) {
      if (!C.empty()) RefTree = (GoForward ? C.front() : C.back()).get();
    } else if (P) {
      const int32_t n = Count32(P->C);
      if (GoForward) {
        if (I < n - 1) RefTree = ArrayAt(P->C, int64_t{I} + 1).get();
      } else if (I > 0) {
        RefTree = ArrayAt(P->C, int64_t{I} - 1).get();
      }
    }
  }

  // One step forward in pre-order; arriving at a node without parent marks the end of a walk.
  static void GetNextElement(TTreeA*& RefTree, bool IgnoreSubTree, bool JumpOutSubTree) {
    TTreeA* x = RefTree;
    if (!x->C.empty() && !IgnoreSubTree && !JumpOutSubTree) {
      RefTree = x->C.front().get();
      return;
    }
    if (!x->P) return;
    if (!JumpOutSubTree && x->I < Count32(x->P->C) - 1) {
      RefTree = ArrayAt(x->P->C, int64_t{x->I} + 1).get();
      return;
    }
    if (JumpOutSubTree) x = ArrayAt(x->P->C, Count32(x->P->C) - 1).get();
    for (;;) {
      if (!x->P) {
        RefTree = x;
        return;
      }
      if (x->I != Count32(x->P->C) - 1) {
        RefTree = ArrayAt(x->P->C, int64_t{x->I} + 1).get();
        return;
      }
      x = x->P;
    }
  }

  // One step backward in pre-order; from the top root to the last node of the whole tree.
  static void GetPreviousElement(TTreeA*& RefTree, bool IgnoreSubTree, bool JumpOutSubTree) {
    TTreeA* x = RefTree;
    if (x->P && (x->I <= 0 || JumpOutSubTree)) {
      RefTree = x->P;
    } else if (x->P) {
      RefTree = ArrayAt(x->P->C, int64_t{x->I} - 1).get();
      if (!IgnoreSubTree) GetLastChildofLastChild(true, RefTree);
    } else if (!IgnoreSubTree && !JumpOutSubTree) {
      GetLastChildofLastChild(true, RefTree);
    }
  }

  // With DoIt, moves InRefTree to its last child until it reaches a node without children.
  static void GetLastChildofLastChild(bool DoIt, TTreeA*& InRefTree) {
    if (!DoIt) return;
    while (!InRefTree->C.empty()) InRefTree = InRefTree->C.back().get();
  }

  // ---- walks ----

  // Walks from FirstTree, depth-first (DB_Mode 1) or breadth-first by absolute depth (any other
  // mode), forward or backward, and ends at the first node without parent. ExitTree receives the
  // node at which f returned a negative code and is left alone when the walk runs to its end.
  static void ForEachNode_DB_X(int32_t DB_Mode, TTreeA* FirstTree, const TWalk& f, TTreeA*& ExitTree,
                               bool goforward) {
    auto step = [goforward](TTreeA*& x, bool ignore, bool jump) {
      if (goforward) {
        GetNextElement(x, ignore, jump);
      } else {
        GetPreviousElement(x, ignore, jump);
      }
    };
    TTreeA* current = FirstTree;
    int32_t r = f(current->K, current);
    if (DB_Mode == 1) {
      while (r >= 0) {
        step(current, r == 1, r == 2);
        if (!current->P) break;
        r = f(current->K, current);
      }
      if (r < 0) ExitTree = current;
      return;
    }
    TTreeA* start = FirstTree;
    for (int32_t level = 1;; ++level) {
      current = start;
      bool found = false;
      while (r >= 0) {
        bool ignore = r == 1, jump = r == 2;
        const int32_t depth = current->GetDepth();
        if (depth == level && r == 0) ignore = true;
        if (depth > level) {
          ignore = false;
          jump = true;
        }
        step(current, ignore, jump);
        if (!current->P) break;
        if (current->GetDepth() != level) continue;
        if (!found && !current->C.empty()) {
          found = true;
          start = current;
        }
        r = f(current->K, current);
      }
      if (r < 0) {
        ExitTree = current;
        return;
      }
      if (!found) return;
    }
  }

  // Recursive walk of Self's subtree: pre-order forward, post-order backward. ExitTree is the
  // node at which f returned a negative code, or nullptr.
  void ForEach(const TWalk& f, TTreeA*& ExitTree, bool goforward) {
    ExitTree = nullptr;
    WalkRecursive(this, f, ExitTree, goforward);
  }

  // pInit(Self), then p(node, i) for every child position i of every node of Self's subtree, in
  // pre-order. The walk follows the child lists, not the links it may be repairing.
  void ReFunc(const TProc<TTreeA*>& pInit, const TProc<TTreeA*, int32_t>& p) {
    pInit(this);
    std::vector<TTreeA*> stack{this};
    while (!stack.empty()) {
      TTreeA* node = stack.back();
      stack.pop_back();
      for (int32_t i = 0; i < Count32(node->C); ++i) p(node, i);
      for (auto it = node->C.rbegin(); it != node->C.rend(); ++it)
        if (*it) stack.push_back(it->get());
    }
  }

  // Self becomes a root and every child's P its node.
  void ReParent() {
    ReFunc([](TTreeA* const& self) { self->P = nullptr; },
           [](TTreeA* const& node, const int32_t& i) { node->C[static_cast<size_t>(i)]->P = node; });
  }
  // Self's I becomes -1 and every child's I its position.
  void ReIndex() {
    ReFunc([](TTreeA* const& self) { self->I = -1; },
           [](TTreeA* const& node, const int32_t& i) { node->C[static_cast<size_t>(i)]->I = i; });
  }
  // Both of the above.
  void ReBoth() {
    ReFunc(
        [](TTreeA* const& self) {
          self->P = nullptr;
          self->I = -1;
        },
        [](TTreeA* const& node, const int32_t& i) {
          TTreeA* child = node->C[static_cast<size_t>(i)].get();
          child->I = i;
          child->P = node;
        });
  }

  // Reorders the children of every node by the permutation f computes from their values: forward
  // the child at i goes to perm[i], backward position i receives the child at perm[i]. GoForward
  // applies to Self's children; deeper levels go forward. A perm that is not a permutation of the
  // child positions is an ERangeError before this node's children are touched.
  void ArrayToTree(const TFunc<std::vector<T>, std::vector<int32_t>>& f, bool GoForward) {
    const int32_t n = Count32(C);
    std::vector<T> values;
    values.reserve(static_cast<size_t>(n));
    for (const Ptr& child : C) values.push_back(child->K);
    const std::vector<int32_t> perm = f(values);
    std::vector<char> seen(static_cast<size_t>(n), 0);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t j = ArrayAt(perm, i);
      if (j < 0 || j >= n || seen[static_cast<size_t>(j)]) throw ERangeError();
      seen[static_cast<size_t>(j)] = 1;
    }
    std::vector<TTreeA*> moved(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      const int32_t j = perm[static_cast<size_t>(i)];
      TTreeA* child = C[static_cast<size_t>(GoForward ? i : j)].get();
      const int32_t to = GoForward ? j : i;
      moved[static_cast<size_t>(to)] = child;
      child->I = to;
    }
    Reseat(moved);
    for (Ptr& child : C) child->ArrayToTree(f, true);
  }

  // ---- derived trees and values ----

  // Bottom-up evaluation: a node's result is Phi(K, results of its children, depth); FreeT, when
  // assigned, then releases the children's results.
  T RecursiveEval(const TFunc<T, std::vector<T>, int32_t, T>& Phi, int32_t depth, const TProcVar<T>& FreeT) {
    std::vector<T> R(C.size());
    for (size_t i = 0; i < C.size(); ++i) R[i] = C[i]->RecursiveEval(Phi, depth + 1, FreeT);
    T result = Phi(K, R, depth);
    if (FreeT) TDC::ToArrayProcedure<T>(FreeT, true)(R);
    return result;
  }

  // Phi(node, depth) on every node of the subtree in post-order.
  void RecursiveEval(const TProc<TTreeA*, int32_t>& Phi, int32_t depth) {
    for (Ptr& child : C) child->RecursiveEval(Phi, depth + 1);
    Phi(this, depth);
  }

  // A function of a node: CopyT of the values of the walk from it. With NodeNumber >= 0 the
  // result has NodeNumber entries filled from the front (ERangeError for a node beyond them).
  static TFunc<TTreeA*, std::vector<T>> FlattenTree(int32_t DB_Mode, TFunc<T, T> CopyT, int32_t NodeNumber) {
    if (!CopyT) CopyT = TDC0::GetDummyCopy<T>();
    return [DB_Mode, CopyT = std::move(CopyT), NodeNumber](TTreeA* const& tree) {
      std::vector<T> result(NodeNumber >= 0 ? static_cast<size_t>(NodeNumber) : 0);
      int32_t next = 0;
      TTreeA* exitTree = nullptr;
      ForEachNode_DB_X(DB_Mode, tree, [&](T& value, TTreeA*&) {
        if (NodeNumber < 0) {
          result.push_back(CopyT(value));
        } else {
          ArrayAt(result, next++) = CopyT(value);
        }
        return 0;
      }, exitTree, true);
      return result;
    };
  }

  // A function of (tree, a): the first node of the walk whose value matches a, or nullptr.
  static TFunc<TTreeA*, T, TTreeA*> SearchNode(int32_t DB_Mode, TFunc<T, T, bool> EqT) {
    return [DB_Mode, EqT = std::move(EqT)](TTreeA* const& tree, const T& a) {
      TTreeA* exitTree = nullptr;
      ForEachNode_DB_X(DB_Mode, tree, [&](T& value, TTreeA*&) { return EqT(a, value) ? -1 : 0; }, exitTree, true);
      return exitTree;
    };
  }

  // A function of a node: a tree of the same shape with values f(value, node), links set.
  template <class T2>
  static TFunc<TTreeA*, std::unique_ptr<TTreeA<T2>>> MapT(TFunc<T, TTreeA*, T2> f, bool /*Updating*/) {
    return [f = std::move(f)](TTreeA* const& tree) { return MapNode<T2>(tree, f); };
  }
  template <class T2>
  static TFunc<TTreeA*, std::unique_ptr<TTreeA<T2>>> MapT(TFunc<T, T2> f, bool Updating) {
    return MapT<T2>(TFunc<T, TTreeA*, T2>([f = std::move(f)](const T& value, TTreeA* const&) { return f(value); }),
                    Updating);
  }

  // A deep copy with values passed through CopyT (the identity when unassigned), links set.
  static TFunc<TTreeA*, Ptr> GetCopy(TFunc<T, T> CopyT) {
    if (!CopyT) CopyT = TDC0::GetDummyCopy<T>();
    return MapT<T>(std::move(CopyT), true);
  }

  // A function of a node: nullptr when f rejects it, else a copy with the filtered copies of the
  // children f accepts, assigned directly (their P and I not set).
  static TFunc<TTreeA*, Ptr> FilterT(TFunc<T, TTreeA*, bool> f, TFunc<T, T> CopyT) {
    if (!CopyT) CopyT = TDC0::GetDummyCopy<T>();
    return [f = std::move(f), CopyT = std::move(CopyT)](TTreeA* const& tree) { return FilterNode(tree, f, CopyT); };
  }
  static TFunc<TTreeA*, Ptr> FilterT(TFunc<T, bool> f, TFunc<T, T> CopyT) {
    return FilterT(TFunc<T, TTreeA*, bool>([f = std::move(f)](const T& value, TTreeA* const&) { return f(value); }),
                   std::move(CopyT));
  }

  using TArrayFunc = TFunc<std::vector<T>, T>;
  // A function of (X, XA): args -> X(R) with R[i] = XA[i](args); FreeT, when assigned, releases R
  // afterwards. With XA empty, args -> X(args).
  static TFunc<TArrayFunc, std::vector<TArrayFunc>, TArrayFunc> Get_Phi_f(TProcVar<T> FreeT) {
    return [FreeT = std::move(FreeT)](const TArrayFunc& X, const std::vector<TArrayFunc>& XA) {
      if (XA.empty()) return X;
      return TArrayFunc([X, XA, FreeT](const std::vector<T>& args) {
        std::vector<T> R(XA.size());
        for (size_t i = 0; i < XA.size(); ++i) R[i] = XA[i](args);
        T result = X(R);
        if (FreeT) TDC::ToArrayProcedure<T>(FreeT, true)(R);
        return result;
      });
    };
  }

  // A balanced binary search tree of A's values: the root holds the middle (upper middle for even
  // counts), the left part is the first child. Unless sorted, A itself is sorted first.
  static Ptr ArrayToBinarySearchTree(std::vector<T>& A, const TFunc<T, T, int32_t>& fCompare, bool sorted,
                                     TFunc<T, T> CopyT) {
    if (!CopyT) CopyT = TDC0::GetDummyCopy<T>();
    Ptr node = Create();
    if (A.empty()) return node;
    if (!sorted) TDC::QuickSortA<T>(A, fCompare, 0, Count32(A) - 1);
    const size_t m = A.size() / 2;
    node->K = CopyT(A[m]);
    std::vector<T> left, right;
    for (size_t i = 0; i < m; ++i) left.push_back(CopyT(A[i]));
    for (size_t i = m + 1; i < A.size(); ++i) right.push_back(CopyT(A[i]));
    if (!left.empty()) node->AddT(ArrayToBinarySearchTree(left, fCompare, true, CopyT));
    if (!right.empty()) node->AddT(ArrayToBinarySearchTree(right, fCompare, true, CopyT));
    return node;
  }

 private:
  template <class>
  friend class TTreeA;

  int32_t Clamp(int32_t Index) const {
    const int32_t n = Count32(C);
    if (Index >= n) return n;
    if (Index < 1) return 0;
    return Index;
  }

  void Relink(int32_t from) {
    for (int32_t i = from; i < Count32(C); ++i) {
      C[static_cast<size_t>(i)]->P = this;
      C[static_cast<size_t>(i)]->I = i;
    }
  }

  // Puts the children back in the order of moved, a permutation of the current children.
  void Reseat(const std::vector<TTreeA*>& moved) {
    for (Ptr& child : C) static_cast<void>(child.release());
    for (size_t i = 0; i < moved.size(); ++i) C[i].reset(moved[i]);
  }

  void CheckAdoptable(const Ptr& Y) const {
    if (!Y) throw std::invalid_argument("No node to add");
    if (Y->P) throw std::invalid_argument("The node already has a parent");
    for (const TTreeA* x = this; x; x = x->P)
      if (x == Y.get()) throw std::invalid_argument("A node cannot become its own descendant");
  }

  static std::vector<Ptr> CreateAll(const std::vector<T>& XA) {
    std::vector<Ptr> nodes;
    nodes.reserve(XA.size());
    for (const T& x : XA) nodes.push_back(Create(x));
    return nodes;
  }

  static void WalkRecursive(TTreeA* node, const TWalk& f, TTreeA*& ExitTree, bool goforward) {
    if (goforward) {
      // The children walked are those of the node the callback leaves in its argument.
      if (f(node->K, node) < 0) {
        ExitTree = node;
        return;
      }
      for (size_t i = 0; i < node->C.size() && !ExitTree; ++i) WalkRecursive(node->C[i].get(), f, ExitTree, true);
      return;
    }
    for (size_t k = node->C.size(); k > 0 && !ExitTree; --k) WalkRecursive(node->C[k - 1].get(), f, ExitTree, false);
    TTreeA* self = node;
    if (f(node->K, self) < 0) ExitTree = self;
  }

  template <class T2>
  static std::unique_ptr<TTreeA<T2>> MapNode(TTreeA* x, const TFunc<T, TTreeA*, T2>& f) {
    auto mapped = std::make_unique<TTreeA<T2>>(f(x->K, x));
    for (Ptr& child : x->C) {
      auto sub = MapNode<T2>(child.get(), f);
      sub->P = mapped.get();
      sub->I = Count32(mapped->C);
      mapped->C.push_back(std::move(sub));
    }
    return mapped;
  }

  static Ptr FilterNode(TTreeA* x, const TFunc<T, TTreeA*, bool>& f, const TFunc<T, T>& CopyT) {
    if (!f(x->K, x)) return nullptr;
    Ptr copy = Create(CopyT(x->K));
    std::vector<TTreeA*> kept;
    for (Ptr& child : x->C)
      if (f(child->K, child.get())) kept.push_back(child.get());
    // The test runs again for every kept child; one that now fails is left out, not listed empty.
    for (TTreeA* child : kept)
      if (Ptr sub = FilterNode(child, f, CopyT)) copy->C.push_back(std::move(sub));
    return copy;
  }
};

}  // namespace lorvik
