/*
 * Tests string-valued trees by building small shapes, running one operation and comparing the
 * outcome as text or as a list of names. ExampleTree supplies the common five-node input, Child
 * picks out nodes by position, and Walk records the visits of the iterative walk. Shape turns a
 * tree into text and checks parent and position links on the way, so a string comparison after an
 * edit also covers the links. Trees whose children were assigned without links must go through
 * ReParent and ReIndex, or ReBoth, before Shape accepts them.
 */
#include "numerics/tree.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace lorvik {
namespace {

using Tree = TTreeA<std::string>;
using Names = std::vector<std::string>;

// r(a(a1,a2),b), fully linked.
Tree::Ptr ExampleTree() {
  // The subtree a is finished before r takes it over. Moving the owning pointer leaves the node at
  // its address, so the P links of a1 and a2 stay valid.
  auto r = Tree::Create("r");
  auto a = Tree::Create("a");
  a->AddT(std::string("a1"));
  a->AddT(std::string("a2"));
  r->AddT(std::move(a));
  r->AddT(std::string("b"));
  return r;
}

// Follows child positions down from t, so {0, 1} on the example gives a2 and an empty path gives t
// itself. A position that does not exist throws from at(). The result is borrowed and lives as
// long as the tree.
Tree* Child(Tree* t, std::initializer_list<int> path) {
  for (int i : path) t = t->C.at(static_cast<size_t>(i)).get();
  return t;
}

// The values a walk visits; codes[name] is returned at that node (0 elsewhere).
Names Walk(int mode, Tree* first, bool forward, std::map<std::string, int32_t> codes = {}, Tree** exit = nullptr) {
  Names seen;
  // Must start as nullptr, because a walk that runs to its end does not write it.
  Tree* exitTree = nullptr;
  Tree::ForEachNode_DB_X(mode, first, [&](std::string& k, Tree*&) {
    seen.push_back(k);
    return codes.count(k) ? codes[k] : 0;
  }, exitTree, forward);
  if (exit) *exit = exitTree;
  return seen;
}

// The tree as text, with every link checked against the child lists.
std::string Shape(const Tree* t) {
  // The links of t itself are not checked, so a subtree can be passed too. A leaf yields its bare
  // value, without parentheses.
  std::string s = t->K;
  if (t->C.empty()) return s;
  s += "(";
  for (size_t i = 0; i < t->C.size(); ++i) {
    EXPECT_EQ(t->C[i]->P, t) << t->C[i]->K;
    EXPECT_EQ(t->C[i]->I, static_cast<int32_t>(i)) << t->C[i]->K;
    s += (i ? "," : "") + Shape(t->C[i].get());
  }
  return s + ")";
}

TEST(Tree, WalksDepthAndBreadthFirst) {
  auto r = ExampleTree();
  EXPECT_EQ(Shape(r.get()), "r(a(a1,a2),b)");
  EXPECT_EQ(r->GetDepth(), 0);
  EXPECT_EQ(Child(r.get(), {0, 1})->GetDepth(), 2);
  // The depth-first backward walk still visits its starting node first: from r it jumps to the
  // last node b, then goes a2, a1, a, and ends on returning to r. With code 2 at a1 the walk skips
  // a2, climbs to a and continues with its next sibling b.
  struct Case { const char* name; int mode; bool forward; std::map<std::string, int32_t> codes; Names expected; };
  const Case cases[] = {
      {"DF forward", 1, true, {}, {"r", "a", "a1", "a2", "b"}},
      {"DF backward", 1, false, {}, {"r", "b", "a2", "a1", "a"}},
      {"DF skip children of a", 1, true, {{"a", 1}}, {"r", "a", "b"}},
      {"DF leave a1's parent", 1, true, {{"a1", 2}}, {"r", "a", "a1", "b"}},
      {"BF forward", 0, true, {}, {"r", "a", "b", "a1", "a2"}},
      {"DF stop at a1", 1, true, {{"a1", -1}}, {"r", "a", "a1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.mode, r.get(), c.forward, c.codes), c.expected) << c.name;
  Tree* exit = nullptr;
  Walk(1, r.get(), true, {{"a2", -5}}, &exit);
  EXPECT_EQ(exit, Child(r.get(), {0, 1}));
  // Breadth-first order reaches b before a1 and a2, so the stop falls on the second node of level
  // one.
  Walk(0, r.get(), true, {{"b", -1}}, &exit);
  EXPECT_EQ(exit, Child(r.get(), {1}));
  // Started below the root, the walk runs on through the rest of the whole tree.
  EXPECT_EQ(Walk(1, Child(r.get(), {0}), true), (Names{"a", "a1", "a2", "b"}));
}

TEST(Tree, RecursiveWalkAndRelinking) {
  auto r = ExampleTree();
  for (bool forward : {true, false}) {
    Names seen;
    // Starts non-null to show that ForEach resets its exit argument itself, unlike
    // ForEachNode_DB_X.
    Tree* exit = r.get();
    r->ForEach([&seen](std::string& k, Tree*&) { seen.push_back(k); return 0; }, exit, forward);
    // Backward, the recursive walk is the exact reverse of the forward one, so r comes last here,
    // whereas the iterative backward walk begins with it.
    EXPECT_EQ(seen, forward ? (Names{"r", "a", "a1", "a2", "b"}) : (Names{"b", "a2", "a1", "a", "r"}));
    EXPECT_EQ(exit, nullptr);
  }
  Tree* exit = nullptr;
  r->ForEach([](std::string& k, Tree*&) { return k == "a2" ? -1 : 0; }, exit, true);
  EXPECT_EQ(exit, Child(r.get(), {0, 1}));

  // Children assigned directly are unlinked: the walk ends at the first of them.
  auto loose = Tree::Create("r");
  auto a = Tree::Create("a");
  a->C.push_back(Tree::Create("a1"));
  loose->C.push_back(std::move(a));
  loose->C.push_back(Tree::Create("b"));
  EXPECT_EQ(Walk(1, loose.get(), true), (Names{"r"}));
  // ReParent alone repairs the parents while the positions are still -1; it must still end.
  loose->ReParent();
  loose->ReIndex();
  EXPECT_EQ(Shape(loose.get()), "r(a(a1),b)");
  // Both links are needed here: from a1 the walk climbs through P to a, then uses the position of
  // a to find b.
  EXPECT_EQ(Walk(1, loose.get(), true), (Names{"r", "a", "a1", "b"}));
  // ReIndex below the root stays within that node's subtree.
  Tree* sub = Child(loose.get(), {0});
  sub->C[0]->I = 7;
  sub->ReIndex();
  // ReIndex treats the node it is called on as a root, so the position of sub is cleared although
  // loose still lists it at 0.
  EXPECT_EQ(sub->I, -1);
  EXPECT_EQ(sub->C[0]->I, 0);
  EXPECT_EQ(loose->C[1]->I, 1);
  sub->I = 0;
  // ReBoth makes the node a root; its former parent still lists it.
  sub->ReBoth();
  EXPECT_EQ(sub->P, nullptr);
  EXPECT_EQ(loose->C[0].get(), sub);
}

TEST(Tree, EditingChildLists) {
  auto r = Tree::Create("r");
  EXPECT_EQ(r->P, nullptr);
  EXPECT_EQ(r->I, -1);
  r->AddT(Names{"a", "b"}, true);
  r->InsertT(Names{"x", "y"}, 1, true, true);
  EXPECT_EQ(Shape(r.get()), "r(a,x,y,b)");
  auto s = Tree::Create("s");
  s->AddT(Names{"a", "b"}, true);
  // The slicing flag differs from the call on r, but insertion does not read it, so the order is
  // the same.
  s->InsertT(Names{"x", "y"}, 1, false, true);
  EXPECT_EQ(Shape(s.get()), "s(a,x,y,b)");
  // Positions are clamped: -5 becomes 0, and 99 becomes 5, the child count once "front" is in.
  r->InsertT(std::string("front"), -5);
  r->InsertT(std::string("end"), 99);
  EXPECT_EQ(Shape(r.get()), "r(front,a,x,y,b,end)");
  // Without Updating the new children stay unlinked.
  auto u = Tree::Create("u");
  u->AddT(Names{"p"}, false);
  EXPECT_EQ(u->C[0]->P, nullptr);
  EXPECT_EQ(u->C[0]->I, -1);

  // Deleting past the end removes (and destroys) only what follows Index.
  Names freed;
  const TProcVar<std::string> record = [&freed](std::string& k) { freed.push_back(k); };
  // Six children occupy positions 0 to 5, so index 6 is the end and nothing is removed. From index
  // 4 the count of 10 is cut to the 2 children left.
  EXPECT_TRUE(r->DeleteT(6, 1, record, true, true).empty());
  EXPECT_TRUE(r->DeleteT(4, 10, record, true, true).empty());
  EXPECT_EQ(freed, (Names{"b", "end"}));
  EXPECT_EQ(Shape(r.get()), "r(front,a,x,y)");
  // Removed subtrees that are not destroyed come back unlinked and can be added elsewhere.
  auto removed = r->DeleteT(0, 2, nullptr, false, true);
  ASSERT_EQ(removed.size(), 2u);
  EXPECT_EQ(removed[1]->K, "a");
  EXPECT_EQ(removed[1]->P, nullptr);
  EXPECT_EQ(Shape(r.get()), "r(x,y)");
  // DeleteT cleared the parent link, which is what lets AddT accept the node again. The other
  // removed node stays owned by the vector.
  r->AddT(std::move(removed[1]));
  EXPECT_EQ(Shape(r.get()), "r(x,y,a)");

  // A node with a parent, or an ancestor of the receiver, is refused before anything changes.
  auto linked = Tree::Create("n");
  // Sets a parent link by hand, without r listing the node, since the link alone is what AddT
  // tests. The node has already moved into the parameter of AddT, so it is destroyed when the
  // exception leaves.
  linked->P = r.get();
  EXPECT_THROW(u->AddT(std::move(linked)), std::invalid_argument);
  EXPECT_EQ(u->C.size(), 1u);
}

TEST(Tree, ExchangeAndReorder) {
  auto r = Tree::Create("r");
  r->AddT(Names{"a", "b", "c"}, true);
  r->ExchangeT(0, 2);
  EXPECT_EQ(Shape(r.get()), "r(c,b,a)");
  EXPECT_THROW(r->ExchangeT(0, 3), ERangeError);
  EXPECT_EQ(Shape(r.get()), "r(c,b,a)");
  // Rotate positions 0 -> 1 -> 2 -> 0 forward; backward position e takes the child at p(e).
  const TFunc<int32_t, int32_t> next = [](int32_t e) { return (e + 1) % 3; };
  // Forward from c,b,a: c goes to 1, b to 2 and a to 0, giving a,c,b. The backward call with the
  // same map is the inverse and restores c,b,a.
  r->ExchangeT({0, 1, 2}, next, true);
  EXPECT_EQ(Shape(r.get()), "r(a,c,b)");
  r->ExchangeT({0, 1, 2}, next, false);
  EXPECT_EQ(Shape(r.get()), "r(c,b,a)");
  // A map that is not a permutation is refused before anything is written.
  EXPECT_THROW(r->ExchangeT({0, 1}, [](int32_t) { return 2; }, true), ERangeError);
  // Position 0 maps to 1, which is not in the list, so the sources and targets differ as sets. In
  // the next call position 5 is out of range.
  EXPECT_THROW(r->ExchangeT({0}, next, true), ERangeError);
  EXPECT_THROW(r->ExchangeT({0, 5}, next, true), ERangeError);
  EXPECT_EQ(Shape(r.get()), "r(c,b,a)");

  auto t = Tree::Create("t");
  t->AddT(Names{"c", "a", "b"}, true);
  // Forward sends c to 2, a to 0 and b to 1. Backward, position 0 takes the child at 2, which is
  // b, then c and a follow. The function is also called for the leaves, where its three entries
  // are not read because there are no children.
  const auto perm = [](const Names&) { return std::vector<int32_t>{2, 0, 1}; };
  t->ArrayToTree(perm, true);
  EXPECT_EQ(Shape(t.get()), "t(a,b,c)");
  auto back = Tree::Create("t");
  back->AddT(Names{"c", "a", "b"}, true);
  back->ArrayToTree(perm, false);
  EXPECT_EQ(Shape(back.get()), "t(b,c,a)");
  // Deeper levels are sorted forward, by the values.
  auto deep = ExampleTree();
  Child(deep.get(), {0})->InsertT(std::string("a0"), 0);
  const auto sortByValue = [](const Names& v) {
    std::vector<int32_t> rank(v.size());
    // The rank of a value is the number of larger ones, so a0,a1,a2 get 2,1,0. The values must be
    // distinct: equal ones would share a rank, and ArrayToTree would refuse the result.
    for (size_t i = 0; i < v.size(); ++i)
      for (size_t j = 0; j < v.size(); ++j) rank[i] += v[j] > v[i];
    return rank;  // descending
  };
  deep->ArrayToTree(sortByValue, true);
  EXPECT_EQ(Shape(deep.get()), "r(b,a(a2,a1,a0))");
  // In turn: a repeated target, too few entries, and a target beyond the last child. The check
  // comes before any move, so t keeps its order.
  for (const auto& bad : {std::vector<int32_t>{0, 0, 1}, std::vector<int32_t>{0, 1}, std::vector<int32_t>{0, 1, 3}}) {
    EXPECT_THROW(t->ArrayToTree([&bad](const Names&) { return bad; }, true), ERangeError);
    EXPECT_EQ(Shape(t.get()), "t(a,b,c)");
  }
}

TEST(Tree, NavigationAndFinalisers) {
  auto r = ExampleTree();
  Tree* a = Child(r.get(), {0});
  Tree* b = Child(r.get(), {1});
  // Starts non-null, so the nullptr below proves that Navigate clears it when there is no next
  // sibling.
  Tree* ref = r.get();
  b->Navigate(ref, true, 0);
  EXPECT_EQ(ref, nullptr);
  b->Navigate(ref, false, 0);
  EXPECT_EQ(ref, a);
  r->Navigate(ref, true, 0);
  EXPECT_EQ(ref, nullptr);
  r->Navigate(ref, true, -1);
  EXPECT_EQ(ref, nullptr);
  a->Navigate(ref, false, 1);
  EXPECT_EQ(ref->K, "a2");
  b->Navigate(ref, true, 1);
  EXPECT_EQ(ref, nullptr);
  ref = r.get();
  // Follows last children, not the deepest branch: b is the last child of r and has no children,
  // so the descent ends there.
  Tree::GetLastChildofLastChild(true, ref);
  EXPECT_EQ(ref, b);

  Names finalised;
  r->F = [&finalised](std::string& k) { finalised.push_back(k); };
  // Destroyed explicitly while the finaliser's list still exists, since locals go in reverse order
  // and the list was declared after r. The finaliser is set on r alone and handed down, each value
  // being finalised before those of its children.
  r.reset();
  EXPECT_EQ(finalised, (Names{"r", "a", "a1", "a2", "b"}));
}

TEST(TreeTransforms, EvaluationFlatteningSearch) {
  auto r = ExampleTree();
  std::map<std::string, int32_t> depthOf;
  const TFunc<std::string, std::vector<std::string>, int32_t, std::string> phi =
      [&depthOf](const std::string& k, const std::vector<std::string>& R, int32_t depth) {
        depthOf[k] = depth;
        std::string s = k;
        // The first child result opens the parenthesis and later ones add a comma, so a becomes
        // "a(a1,a2)" before r uses it.
        for (size_t i = 0; i < R.size(); ++i) s += (i ? "," : "(") + R[i];
        return R.empty() ? s : s + ")";
      };
  EXPECT_EQ(r->RecursiveEval(phi, 0, nullptr), "r(a(a1,a2),b)");
  EXPECT_EQ(depthOf, (std::map<std::string, int32_t>{{"r", 0}, {"a", 1}, {"b", 1}, {"a1", 2}, {"a2", 2}}));
  Names post;
  r->RecursiveEval([&post](Tree* const& n, const int32_t&) { post.push_back(n->K); }, 0);
  EXPECT_EQ(post, (Names{"a1", "a2", "a", "b", "r"}));

  EXPECT_EQ(Tree::FlattenTree(1, nullptr, -1)(r.get()), (Names{"r", "a", "a1", "a2", "b"}));
  // Five nodes fill the first five of seven entries, and the other two stay default-constructed.
  // With room for three, the fourth node raises the range error.
  EXPECT_EQ(Tree::FlattenTree(1, nullptr, 7)(r.get()), (Names{"r", "a", "a1", "a2", "b", "", ""}));
  EXPECT_EQ(Tree::FlattenTree(0, [](const std::string& s) { return s + "!"; }, -1)(r.get()),
            (Names{"r!", "a!", "b!", "a1!", "a2!"}));
  EXPECT_THROW(Tree::FlattenTree(1, nullptr, 3)(r.get()), ERangeError);

  // The searched value arrives first and the node's value second. A match stops the walk at that
  // node, and without one the result stays nullptr.
  const auto search = Tree::SearchNode(1, [](const std::string& a, const std::string& v) { return a == v; });
  EXPECT_EQ(search(r.get(), "a2"), Child(r.get(), {0, 1}));
  EXPECT_EQ(search(r.get(), "zz"), nullptr);
}

TEST(TreeTransforms, CopiesMapsAndFilters) {
  auto r = ExampleTree();
  auto copy = Tree::GetCopy(nullptr)(r.get());
  EXPECT_EQ(Shape(copy.get()), "r(a(a1,a2),b)");
  EXPECT_NE(copy->C[0].get(), r->C[0].get());
  copy.reset();
  EXPECT_EQ(Shape(r.get()), "r(a(a1,a2),b)");

  // The explicit TFunc type selects the overload that takes the value alone. The flag is false,
  // yet the links are set, as the parent check below shows.
  auto lengths = Tree::MapT<int>(TFunc<std::string, int>([](const std::string& s) { return int(s.size()); }), false);
  auto mapped = lengths(r.get());
  EXPECT_EQ(mapped->K, 1);
  EXPECT_EQ(mapped->C[0]->C[1]->K, 2);
  EXPECT_EQ(mapped->C[0]->C[1]->P, mapped->C[0].get());
  // The callback receives the source node, so the depth is read from the finished source tree: a1
  // at depth 2 becomes "a12".
  auto withDepth = Tree::MapT<std::string>(
      TFunc<std::string, Tree*, std::string>(
          [](const std::string& s, Tree* const& n) { return s + std::to_string(n->GetDepth()); }),
      true)(r.get());
  EXPECT_EQ(Shape(withDepth.get()), "r0(a1(a12,a22),b1)");

  EXPECT_EQ(Tree::FilterT(TFunc<std::string, bool>([](const std::string& s) { return s != "r"; }), nullptr)(r.get()),
            nullptr);
  // Rejecting a drops its whole subtree, so a1 and a2 are missing although the predicate would
  // accept them.
  auto noA = Tree::FilterT(TFunc<std::string, bool>([](const std::string& s) { return s != "a"; }), nullptr)(r.get());
  ASSERT_EQ(noA->C.size(), 1u);
  EXPECT_EQ(noA->C[0]->K, "b");
  EXPECT_EQ(noA->C[0]->P, nullptr);  // assigned directly
  auto leafA = Tree::FilterT(TFunc<std::string, bool>([](const std::string& s) { return s.size() == 1; }),
                             nullptr)(r.get());
  // Filtered children carry no links, so they are repaired before Shape checks them.
  leafA->ReBoth();
  EXPECT_EQ(Shape(leafA.get()), "r(a,b)");
}

TEST(TreeTransforms, CombinerAndBinarySearchTree) {
  using AF = Tree::TArrayFunc;
  const AF join = [](const Names& v) {
    std::string s;
    for (const auto& x : v) s += x;
    return s;
  };
  const AF first = [](const Names& v) { return v.at(0); };
  const AF last = [](const Names& v) { return v.back(); };
  Names freed;
  const auto combiner = Tree::Get_Phi_f([&freed](std::string& s) { freed.push_back(s); });
  // With no inner functions the combiner returns join itself, so nothing is released.
  EXPECT_EQ(combiner(join, {})({"x", "y"}), "xy");
  // The inner results are y from last and x from first, in list order. They are joined to "yx" and
  // then released in that same order.
  EXPECT_EQ(combiner(join, {last, first})({"x", "y"}), "yx");
  EXPECT_EQ(freed, (Names{"y", "x"}));

  const TFunc<std::string, std::string, int32_t> cmp = [](const std::string& a, const std::string& b) {
    return a.compare(b);
  };
  Names none;
  // An empty array still gives a node, with a default value and no children, rather than nullptr.
  auto empty = Tree::ArrayToBinarySearchTree(none, cmp, false, nullptr);
  EXPECT_EQ(Shape(empty.get()), "");
  Names two{"w2", "w1"};
  EXPECT_EQ(Shape(Tree::ArrayToBinarySearchTree(two, cmp, false, nullptr).get()), "w2(w1)");
  EXPECT_EQ(two, (Names{"w1", "w2"}));  // the caller's array is sorted
  Names four{"w4", "w2", "w1", "w3"};
  // Sorted, the middle index is 4 / 2 = 2, so w3 is the root. The left part w1,w2 has middle index
  // 1, which puts w2 above w1, and w4 is left for the right.
  EXPECT_EQ(Shape(Tree::ArrayToBinarySearchTree(four, cmp, false, nullptr).get()), "w3(w2(w1),w4)");
}

}  // namespace
}  // namespace lorvik
