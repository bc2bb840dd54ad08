/*
 * Checks TDummyClass by calling its static helpers on small inputs and comparing exact results.
 * One group composes functions, or lifts a function on single elements to arrays and lists; the
 * other resizes, filters, copies, sorts and multiplies. The lambdas below are shared, while each
 * test builds its own data. Within a test, later checks often reuse a list, target or log changed
 * by earlier ones, so the order of statements matters. Failure cases tell the containers apart: a
 * bad list index is expected to raise EArgumentOutOfRangeException, a bad array index ERangeError.
 */
#include "numerics/dummy_class.h"

#include <gtest/gtest.h>

#include <string>

namespace lorvik {
namespace {

using D = TDummyClass<double>;
using Vec = std::vector<double>;
using F1 = TFunc<double, double>;
// These two do not commute, so a result reveals which ran first: from 3, adding then doubling
// gives 8, doubling then adding gives 7.
const F1 kAddOne = [](double x) { return x + 1; };
const F1 kDouble = [](double x) { return 2 * x; };
const TFunc<double, double, double> kSum = [](double a, double b) { return a + b; };

TEST(FunctionToolkit, CompositionAndSelection) {
  EXPECT_EQ(D::Compound(kAddOne, kDouble)(3), 8);
  EXPECT_EQ(D::Compound(kDouble, kAddOne)(3), 7);
  const TList<F1> none;
  EXPECT_EQ(D::ListCompound(none)(3), 3);
  TList<F1> fList{kAddOne, kDouble};
  EXPECT_EQ(D::ListCompound(fList)(3), 8);
  const TList<int32_t> emptyIndex, reversed{1, 0}, repeat{1, 1};
  EXPECT_EQ(D::PartialListCompound(fList, &emptyIndex)(3), 3);            // an empty list selects none
  EXPECT_EQ(D::PartialListCompound(fList, std::vector<int32_t>{})(3), 8);  // an empty array selects all
  EXPECT_EQ(D::PartialListCompound(fList, &reversed)(3), 7);
  // An index may repeat, and the function then runs once per mention: 3 becomes 6, then 12.
  EXPECT_EQ(D::PartialListCompound(fList, &repeat)(3), 12);
  EXPECT_EQ(D::PartialArrayCompound({kAddOne, kDouble}, std::vector<int32_t>{1, 1, 0})(1), 5);
  EXPECT_EQ(D::ArrayCompound({kAddOne, kDouble})(3), 8);
  // Both functions get the same input and kSum joins their results: 4 + 6 = 10.
  EXPECT_EQ(D::BinaryCompound(kAddOne, kDouble, kSum)(3), 10);
  // The list is read when the function runs, not when it is built.
  const auto chain = D::ListCompound(fList);
  // chain refers to fList rather than to a snapshot, so the list must outlive it. The third step
  // turns 8 into 9.
  fList.push_back(kAddOne);
  EXPECT_EQ(chain(3), 9);
  const TList<int32_t> outside{2};
  EXPECT_THROW(D::PartialListCompound(TList<F1>{kAddOne}, &outside)(0), EArgumentOutOfRangeException);
  EXPECT_THROW(D::PartialArrayCompound({kAddOne}, &outside)(0), ERangeError);
}

TEST(FunctionToolkit, BinaryAccumulation) {
  const F1 identity = D::GetDummyCopy();
  struct Case { bool forward, useX; double expected; };
  // With useX each function sees the original 3: 3 + 4 + 6 = 13. Without it each sees the running
  // value: 3 + 4 = 7, then 7 + 14 = 21. Backwards the doubling goes first: 3 + 6 = 9, then 9 + 10
  // = 19.
  for (const Case& c : {Case{true, true, 13}, Case{true, false, 21}, Case{false, false, 19}}) {
    EXPECT_EQ(D::BinaryAcc(c.forward, c.useX, identity, std::vector<F1>{kAddOne, kDouble}, kSum)(3), c.expected)
        << c.forward << c.useX;
    const TList<F1> fList{kAddOne, kDouble};
    EXPECT_EQ(D::BinaryAcc(c.forward, c.useX, identity, fList, kSum)(3), c.expected) << "list";
  }
}

TEST(FunctionToolkit, ProcedureListsAndLifting) {
  std::vector<std::string> calls;
  TList<TProcVar<double>> pList{[&](double& x) { calls.push_back("a"); x += 1; },
                                [&](double& x) { calls.push_back("b"); x *= 10; }};
  double x = 1;
  D::ListEvaluate(pList)(x);
  EXPECT_EQ(x, 20);
  const TList<int32_t> second{1};
  // x still holds 20 from the full run, and only the second procedure is selected, hence 200 and a
  // single extra "b".
  D::PartialListEvaluate(pList, &second)(x);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));

  EXPECT_EQ(D::ToArrayFunction(kDouble)({1, 2}), (Vec{2, 4}));
  // Changes its argument as well as returning a value, which shows whether elements reach the
  // function by reference.
  const TFuncVar<double, double> bump = [](double& v) { v += 1; return v * 10; };
  Vec changed{1, 2};
  EXPECT_EQ(D::ToArrayFunction(bump)(changed), (Vec{20, 30}));
  EXPECT_EQ(changed, (Vec{2, 3}));
  // The first array sets the length: the surplus 30 is ignored, whereas a second array that is too
  // short raises.
  EXPECT_EQ(D::ToBinaryArrayFunction(kSum)({1, 2}, {10, 20, 30}), (Vec{11, 22}));
  EXPECT_THROW(D::ToBinaryArrayFunction(kSum)({1, 2}, {10}), ERangeError);

  auto target = std::make_shared<TList<double>>(TList<double>{7, 8});
  // With false the results go behind the 7 and 8 already in target, and the same pointer comes
  // back; with true the old content is dropped first.
  const auto appended = D::ToListFunction(kDouble, false, target)(TList<double>{1, 2, 3});
  EXPECT_EQ(appended, target);
  EXPECT_EQ(*appended, (TList<double>{7, 8, 2, 4, 6}));
  EXPECT_EQ(*D::ToListFunction(kDouble, true, target)(TList<double>{1}), (TList<double>{2}));
  TList<double> source{1, 2};
  // Without a target a new list is made. For the element 1, bump leaves 2 and returns 20: the
  // result list gets 20, the source gets 2 * 100 = 200.
  const auto results = D::ToListFunction(bump, false, nullptr, [](double v) { return v * 100; })(source);
  EXPECT_EQ(*results, (TList<double>{20, 30}));
  EXPECT_EQ(source, (TList<double>{200, 300}));  // CopyT of the element as f left it
}

TEST(FunctionToolkit, ArrayAndListProcedures) {
  std::vector<double> order;
  const TProcVar<double> record = [&order](double& v) { order.push_back(v); v = -v; };
  Vec a{1, 2, 3};
  // The false flag walks from the last element to the first; record logs each value before
  // negating it.
  D::ToArrayProcedure(record, false)(a);
  EXPECT_EQ(order, (Vec{3, 2, 1}));
  EXPECT_EQ(a, (Vec{-1, -2, -3}));
  const TList<int32_t> picks{2, 0, 2};
  order.clear();
  // Position 2 is visited twice, so -3 becomes 3 and then -3 again; the second visit logs the
  // value already changed by the first.
  D::ToPartialArrayProcedure(record, &picks)(a);
  EXPECT_EQ(order, (Vec{-3, -1, 3}));
  EXPECT_EQ(a, (Vec{1, -2, -3}));
  TList<double> l{1, 2};
  D::ToListProcedure([](double& v) { v *= 3; }, true)(l);
  EXPECT_EQ(l, (TList<double>{3, 6}));
  D::ToPartialListProcedure([](double& v) { v += 1; }, &picks)(l = {0, 0, 0});
  EXPECT_EQ(l, (TList<double>{1, 0, 2}));
  EXPECT_THROW(D::ToPartialListProcedure([](double&) {}, &picks)(l = {0}), EArgumentOutOfRangeException);

  auto owned = std::make_unique<TList<double>>(TList<double>{1, 2});
  double sum = 0;
  // Takes the owning pointer itself, so that it can be reset to null once the procedure has seen
  // the elements.
  D::ToListProcedureFree([&sum](double& v) { sum += v; }, true)(owned);
  EXPECT_EQ(sum, 3);
  EXPECT_EQ(owned, nullptr);
  // An exception in p leaves the list alive.
  owned = std::make_unique<TList<double>>(TList<double>{1});
  // A null index list means the whole list, so the procedure does run here and throws on the first
  // element.
  EXPECT_THROW(D::ToPartialListProcedureFree([](double&) { throw std::runtime_error("p"); }, nullptr)(owned),
               std::runtime_error);
  EXPECT_NE(owned, nullptr);
}

TEST(FunctionToolkit, Adapters) {
  EXPECT_EQ(D::ProcedureToFunction1dVarREF([](double& v) { v *= 5; })(2), 10);
  using VT = TDummyClass<Vec>;
  // The copy function gives each call its own vector, so writing 99 into the first result does not
  // reach the next. The argument passed to constant has no effect.
  const auto constant = VT::ToConstFunction({1, 2}, [](const Vec& v) { return Vec(v); });
  Vec first = constant({});
  first[0] = 99;
  EXPECT_EQ(constant({9}), (Vec{1, 2}));
  // The nil procedure is an empty function that tests false; the dummy one can be called and
  // leaves its argument alone.
  EXPECT_FALSE(D::GetNilProc());
  double v = 4;
  D::GetDummyProc()(v);
  EXPECT_EQ(v, 4);
  EXPECT_EQ(TDummyClass<std::string>::GetDummyCopy()("s"), "s");
}

TEST(ArrayToolkit, Sizing) {
  using I = TDummyClass<int32_t>;
  std::vector<std::vector<int32_t>> m{{1}};
  int32_t n = -1, cols = -1, depth = -1;
  // Growing keeps the existing 1 and fills the new cells with zero.
  I::SetLength2DArray(m, 2, 3);
  EXPECT_EQ(m, (std::vector<std::vector<int32_t>>{{1, 0, 0}, {0, 0, 0}}));
  I::SetLength2DArray(m, 0, 3);
  // The column count is read from the first row, so with no rows the 3 requested above is lost and
  // 0 is reported.
  I::GetLength2DArray(m, n, cols);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(cols, 0);
  I::GetLength2DArray({{1, 2, 3}, {1, 2, 3, 4, 5}}, n, cols);
  EXPECT_EQ(cols, 3);  // a ragged array reports its first row
  std::vector<std::vector<std::vector<int32_t>>> cube;
  I::SetLength3DArray(cube, 2, 3, 4);
  I::GetLength3DArray(cube, n, cols, depth);
  EXPECT_EQ((std::vector<int32_t>{n, cols, depth}), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(cube[1][2].size(), 4u);
  I::GetLength3DArray({}, n, cols, depth);
  EXPECT_EQ((std::vector<int32_t>{n, cols, depth}), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_THROW(I::SetLength2DArray(m, -1, 2), ERangeError);
  std::vector<int32_t> x{1};
  I::SetLengthZero(x);
  EXPECT_TRUE(x.empty());
  EXPECT_EQ(I::QuestionMark(true, 1, 2), 1);
  EXPECT_EQ(I::QuestionMark(false, 1, 2), 2);
}

TEST(ArrayToolkit, FiltersReleaseAndCopy) {
  using S = TDummyClass<std::string>;
  std::vector<std::string> released;
  const TProcVar<std::string> release = [&released](std::string& s) { released.push_back(s); s.clear(); };
  const TFunc<std::string, std::string> mark = [](const std::string& s) { return s + "'"; };
  const TList<std::string> src{"apple", "fig", "avocado"};
  TList<std::string> tgt{"old1", "old2"};
  // The old target entries go through release, in order, before the marked matches are stored.
  S::Filter(src, tgt, [](const std::string& s) { return s[0] == 'a'; }, mark, release);
  EXPECT_EQ(released, (std::vector<std::string>{"old1", "old2"}));
  EXPECT_EQ(tgt, (TList<std::string>{"apple'", "avocado'"}));
  S::Filter(src, tgt, [](const std::string&) { return false; }, mark, release);
  EXPECT_TRUE(tgt.empty());
  EXPECT_EQ(S::Filter([](const std::string& s) { return s.size() == 3; }, nullptr)(src), (TList<std::string>{"fig"}));

  TList<int32_t> out{9};
  const TList<int32_t> none, twice{2, 2}, bad{5};
  const auto isLong = [](const std::string& s) { return s.size() > 3; };
  // A pointer to an empty index list selects nothing, while a null pointer further down examines
  // every element. Either way the earlier content of out is replaced.
  S::FilterIndex(src, &none, out, isLong);
  EXPECT_TRUE(out.empty());
  // Each mention of an index is tested and kept separately, so the duplicate survives.
  S::FilterIndex(src, &twice, out, isLong);
  EXPECT_EQ(out, (TList<int32_t>{2, 2}));
  S::FilterIndex(src, nullptr, out, isLong);
  EXPECT_EQ(out, (TList<int32_t>{0, 2}));
  const std::vector<std::string> arr(src.begin(), src.end());
  S::FilterIndex(arr, nullptr, out, isLong);
  EXPECT_EQ(out, (TList<int32_t>{0, 2}));
  EXPECT_THROW(S::FilterIndex(src, &bad, out, isLong), EArgumentOutOfRangeException);
  EXPECT_THROW(S::FilterIndex(arr, &bad, out, isLong), ERangeError);

  std::vector<std::string> target{"x"};
  released.clear();
  S::ArrayCopyClosure(arr, target, mark, true, release);
  EXPECT_EQ(released, (std::vector<std::string>{"x"}));
  EXPECT_EQ(target, (std::vector<std::string>{"apple'", "fig'", "avocado'"}));
  TList<std::string> list{"p", "q"};
  // The false flag keeps "p" and "q" and appends the three source strings, giving five. A null
  // copy function passes elements on unchanged.
  S::ListCopyClosure(src, list, nullptr, false, release);
  EXPECT_EQ(list.size(), 5u);
  S::ListCopyClosure(src, list, nullptr, true, release);
  EXPECT_EQ(list, src);
  // A list copied onto itself doubles once.
  S::ListCopyClosure(list, list, nullptr, false, release);
  EXPECT_EQ(list.size(), 6u);
  EXPECT_EQ(list[5], "avocado");
}

TEST(ArrayToolkit, QuicksortBothForms) {
  const TFunc<double, double, int32_t> ascending = [](double a, double b) { return a < b ? -1 : a > b ? 1 : 0; };
  TList<double> list{3, 1, 2};
  D::Quicksort(list, ascending, 0, 2);
  EXPECT_EQ(list, (TList<double>{1, 2, 3}));
  Vec arr{3, 1, 2};
  // Both bounds are inclusive, so 1 to 1 is a single element and nothing moves.
  D::Quicksort(arr, ascending, 1, 1);
  EXPECT_EQ(arr, (Vec{3, 1, 2}));
  D::Quicksort(arr, ascending, 0, 2);
  EXPECT_EQ(arr, (Vec{1, 2, 3}));
  EXPECT_THROW(D::Quicksort(list, ascending, -1, 2), EArgumentOutOfRangeException);
  EXPECT_THROW(D::Quicksort(arr, ascending, 0, 5), ERangeError);
  // Vertices sorted by their first coordinate, as the simplex keeps them.
  using V = TDummyClass<Vec>;
  std::vector<Vec> simplex{{3, 0}, {1, 5}, {2, 2}};
  V::Quicksort(simplex, [](const Vec& a, const Vec& b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; }, 0, 2);
  EXPECT_EQ(simplex, (std::vector<Vec>{{1, 5}, {2, 2}, {3, 0}}));
}

TEST(ArrayToolkit, MatrixOperations) {
  using V = TDummyClass<double>;
  const TFunc<Vec, Vec, double> dot = [](const Vec& a, const Vec& b) {
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i) s += a[i] * ArrayAt(b, static_cast<int64_t>(i));
    return s;
  };
  int calls = 0;
  EXPECT_TRUE(V::MatrixOnArray([&calls](const Vec&, const Vec&) { ++calls; return 0.0; })({}, {1}).empty());
  EXPECT_EQ(calls, 0);
  // One dot product per row: 1 + 2 = 3 and 3 + 4 = 7.
  EXPECT_EQ(V::MatrixOnArray(dot)({{1, 2}, {3, 4}}, {1, 1}), (Vec{3, 7}));
  // A = [[1,2],[3,4]], B = [[5,6],[7,8]]: AB = [[19,22],[43,50]], columns as rows.
  std::vector<Vec> tC;
  // The second factor is passed as its columns and the result comes back the same way: tC[0][1]
  // joins row {3, 4} with column {5, 7}, 15 + 28 = 43.
  V::GeneralMatrixMult({{1, 2}, {3, 4}}, {{5, 7}, {6, 8}}, tC, dot);
  EXPECT_EQ(tC, (std::vector<Vec>{{19, 43}, {22, 50}}));
  V::GeneralMatrixMult({{1, 2}}, {}, tC, dot);
  EXPECT_TRUE(tC.empty());
  tC = {{9}};
  V::GeneralMatrixMult({}, {{1}, {2}}, tC, dot);
  EXPECT_EQ(tC, (std::vector<Vec>{{9}, {}}));  // only resized
  EXPECT_EQ(V::GetArrayMixture(kSum)({1, 2}, {3, 4}), (Vec{4, 6}));
  EXPECT_TRUE(V::GetArrayMixture(kSum)({}, {}).empty());
  // Unequal lengths yield an empty result here instead of an exception.
  EXPECT_TRUE(V::GetArrayMixture(kSum)({1}, {1, 2}).empty());
}

}  // namespace
}  // namespace lorvik
