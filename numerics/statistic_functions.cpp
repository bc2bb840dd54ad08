// Statistic function objects and the string-tree parser.
#include "numerics/statistic_functions.h"

#include <cmath>
#include <cstdint>

namespace lorvik {

// Ignores its input, so even an empty array gives 0 instead of an exception.
TStatFunc TBaseHelp::getfdummy() {
  return [](std::vector<double>&) { return 0.0; };
}

namespace {

// A compensated sum: with a large common offset a plain sum loses the small parts.
double Mean(const std::vector<double>& x) {
  // carry collects what rounding drops from sum. For 1e16, 1, -1e16 the 1 vanishes from sum but
  // lands in carry, so the total is 1 and not 0.
  double sum = 0, carry = 0;
  for (double v : x) {
    const double t = sum + v;
    // The lost part comes out right only if the larger operand is subtracted from first. Compiler
    // options that reorder floating-point arithmetic would cancel this term.
    carry += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
    sum = t;
  }
  return (sum + carry) / static_cast<double>(x.size());
}

}  // namespace

TStatFunc TBaseHelp::getfmean() {
  return [](std::vector<double>& x) {
    // Mean divides by the size, so an empty array would give NaN; it is refused here.
    if (x.empty()) throw EInvalidOp();
    return Mean(x);
  };
}

TStatFunc TBaseHelp::getfvariance() {
  return [](std::vector<double>& x) {
    if (x.size() < 2) throw EInvalidOp();
    const double mu = Mean(x);
    // Two passes; the sum of the deviations corrects what rounding left in the mean.
    double squares = 0, deviations = 0;
    for (double v : x) {
      const double d = v - mu;
      squares += d * d;
      deviations += d;
    }
    const double n = static_cast<double>(x.size());
    // Divides by n - 1, hence the minimum of two values. For 1, 2, 3, 4 squares is 5 and
    // deviations 0, giving 5/3.
    return (squares - deviations * deviations / n) / (n - 1);
  };
}

TStatFunc TBaseHelp::getfsd() {
  return [](std::vector<double>& x) { return std::sqrt(getfvariance()(x)); };
}

TStatFunc TBaseHelp::getfquantile(double q) {
  return [q](std::vector<double>& x) {
    // NaN sorts after every number and takes no part in the quantile.
    const TFunc<double, double, int32_t> compare = [](double a, double b) {
      // Without this case NaN would compare equal to every number, which is no consistent order to
      // sort by.
      if (std::isnan(a) || std::isnan(b)) return std::isnan(a) == std::isnan(b) ? 0 : std::isnan(a) ? 1 : -1;
      return a < b ? -1 : a > b ? 1 : 0;
    };
    // Sorts the caller's own array, which stays reordered after the call.
    TDC::QuickSortA<double>(x, compare, 0, Count32(x) - 1);
    int64_t numbers = static_cast<int64_t>(x.size());
    while (numbers > 0 && std::isnan(x[static_cast<size_t>(numbers - 1)])) --numbers;
    // For 1, 2, 3, 4 and q = 0.25, h is 0.75, so the result is 0.25 * 1 + 0.75 * 2 = 1.75.
    const double h = static_cast<double>(numbers - 1) * q;
    // The negated test also catches a NaN h. With no numbers left, h is -q, and one of the two
    // conditions holds for any q.
    if (!(h >= 0) || h >= static_cast<double>(numbers)) throw ERangeError();
    const double i = std::floor(h), f = h - i;
    const int64_t at = static_cast<int64_t>(i);
    // At q = 1 there is no next element to blend with, so a whole position returns early.
    if (f < 1e-12) return ArrayAt(x, at);
    return (1 - f) * ArrayAt(x, at) + f * ArrayAt(x, at + 1);
  };
}

TStatFunc TBaseHelp::getfmin() {
  auto fold = TDC0::ReduceA<double, double>(
      true, 1e300, nullptr, [](double acc, double v) { return acc < v ? acc : v; }, nullptr);
  return [fold](std::vector<double>& x) { return fold(x); };
}

TStatFunc TBaseHelp::getfmax() {
  auto fold = TDC0::ReduceA<double, double>(
      true, -1e300, nullptr, [](double acc, double v) { return acc > v ? acc : v; }, nullptr);
  return [fold](std::vector<double>& x) { return fold(x); };
}

TStatFunc TBaseHelp::getfrange() {
  // An empty array gives -1e300 - 1e300 = -2e300, not 0.
  return [](std::vector<double>& x) { return getfmax()(x) - getfmin()(x); };
}

namespace {

// The text cut into its characters (UTF-8 sequences), so that a marker is compared with one
// character at a time.
std::vector<std::string> Characters(const std::string& t) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < t.size();) {
    const auto lead = static_cast<unsigned char>(t[i]);
    size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A sequence cut off at the end of the text keeps the bytes it has, so the pieces still join
    // up to t.
    if (i + len > t.size()) len = t.size() - i;
    chars.push_back(t.substr(i, len));
    i += len;
  }
  return chars;
}

std::string TrimControl(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

}  // namespace

std::unique_ptr<TTreeA<std::string>> TBaseHelp::StringToStringTree(const std::string& s, const std::string& sep,
                                                                   const std::string& l, const std::string& r) {
  auto node = TTreeA<std::string>::Create();
  const std::string t = TrimControl(s);
  const std::vector<std::string> chars = Characters(t);
  const size_t m = chars.size();
  // The emptiness test must come first, as front() and back() need an element. A marker of several
  // characters matches no single one, so such text becomes a leaf.
  if (m == 0 || chars.front() != l || chars.back() != r) {
    node->K = t;
    return node;
  }
  // Positions are 0-based here: the inside runs from 1 to m - 2.
  std::vector<std::string> pieces;
  int64_t depth = 0;
  size_t start = 1;
  auto piece = [&chars](size_t from, size_t to) {
    std::string text;
    for (size_t k = from; k < to; ++k) text += chars[k];
    return text;
  };
  for (size_t p = 1; p + 1 < m; ++p) {
    if (chars[p] == l) ++depth;
    if (chars[p] == r) --depth;
    // Brackets are counted before this test, so separators inside nested brackets do not split.
    if (chars[p] == sep && depth == 0) {
      pieces.push_back(piece(start, p));
      start = p + 1;
    }
    // Runs after the separator test, so "(a,)" yields "a" and an empty piece; for "()" the loop is
    // not entered and no child arises.
    if (p == m - 2) pieces.push_back(piece(start, m - 1));
  }
  // Each piece is trimmed and parsed again, so nested brackets become subtrees.
  for (const std::string& text : pieces) node->C.push_back(StringToStringTree(text, sep, l, r));
  return node;
}

}  // namespace lorvik
